// The order-type handler's BuscaPonteiros over a large company, without a filter and by product.
// The product test asks the technical sheets for the product's flows (a scan of every sheet
// header) and reads those flows for their order types: once per search, so the product search
// costs about that question plus the unfiltered scan, not one question per order type.
//
// The company "BENCH" holds T order types (default 1,000), T flows (flow j of order type j, without
// steps) and 20T sheet headers (sheet i of product i % 1000 + 1 and flow (i + i / 1000) % T + 1, so
// that product 1 has sheets of 20 flows, each of another order type), written straight into their
// files in their layouts. The handler is initialised as another handler initialises it (no client
// flag), in a company that opens sessions as a client's does.
//
// Usage: bench_tipo_op [order types] [directory]. The directory (default: a fresh one under TMPDIR
// or /tmp) holds a registry file of its own and the company's directory; all of it is removed at
// the end.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "platform/com/taskmem.h"
#include "server/cadastros/CPPServidorTipoOP.h"
#include "server/cadastros/PPDiscoFichaTecnica.h"

namespace {

constexpr uint32_t kFichasPorTipo = 20;
constexpr uint32_t kProdutos = 1000;
constexpr int32_t kProduto = 1;
constexpr size_t kTamanhoFluxo = 128;
constexpr size_t kTamanhoUsuario = sizeof(PPRegistroTipoOPUsuario);
constexpr size_t kTamanhoEtapa = 16;

template <class T>
void Poe(std::vector<uint8_t>& bytes, size_t deslocamento, T valor) {
  std::memcpy(&bytes[deslocamento], &valor, sizeof valor);
}

// Order type i (1 .. n), active, without users.
void GravaTipos(const CString& diretorio, uint32_t quantidade) {
  std::vector<uint8_t> tipos((quantidade + 1) * sizeof(PPRegistroTipoOP));
  for (uint32_t i = 1; i <= quantidade; ++i) {
    PPRegistroTipoOP tipo{};
    std::snprintf(tipo.szCodigo, sizeof tipo.szCodigo, "T%07u", i);
    std::memcpy(tipo.szDescricao, "Tipo", 4);
    tipo.cAtivo = 1;
    std::memcpy(&tipos[i * sizeof tipo], &tipo, sizeof tipo);
  }
  GravaArquivo(diretorio + CPPNomesArquivos::ArqTipoOPCabecalho(), tipos);
  GravaArquivo(diretorio + CPPNomesArquivos::ArqTipoOPUsuario(), std::vector<uint8_t>(kTamanhoUsuario));
}

// Flow j (1 .. n) of order type j, active, without steps.
void GravaFluxos(const CString& diretorio, uint32_t quantidade) {
  std::vector<uint8_t> fluxos((quantidade + 1) * kTamanhoFluxo);
  for (uint32_t j = 1; j <= quantidade; ++j) {
    const size_t base = j * kTamanhoFluxo;
    Poe(fluxos, base, static_cast<int32_t>(j));
    std::snprintf(reinterpret_cast<char*>(&fluxos[base + 22]), 10, "F%07u", j);
    fluxos[base + 82] = 1;
  }
  GravaArquivo(diretorio + CPPNomesArquivos::ArqFluxoCabecalho(), fluxos);
  GravaArquivo(diretorio + CPPNomesArquivos::ArqFluxoProcesso(), std::vector<uint8_t>(kTamanhoEtapa));
}

uint32_t FluxoDaFicha(uint32_t i, uint32_t fluxos) { return (i + i / kProdutos) % fluxos + 1; }

// Sheet i (1 .. 20n) as said above, active, a product; the flows of product 1's sheets.
std::set<uint32_t> GravaFichas(const CString& diretorio, uint32_t fluxos) {
  const uint32_t quantidade = fluxos * kFichasPorTipo;
  std::vector<uint8_t> fichas((quantidade + 1) * sizeof(PPDiscoFichaCabecalho));
  std::set<uint32_t> doProduto;
  for (uint32_t i = 1; i <= quantidade; ++i) {
    PPDiscoFichaCabecalho ficha{};
    ficha.lPonteiroProduto = static_cast<int32_t>(i % kProdutos + 1);
    ficha.lPonteiroFluxoProcesso = static_cast<int32_t>(FluxoDaFicha(i, fluxos));
    ficha.cAtivo = 'A';
    ficha.cTipoProdutoServico = 'P';
    std::memcpy(&fichas[i * sizeof ficha], &ficha, sizeof ficha);
    if (ficha.lPonteiroProduto == kProduto) doProduto.insert(FluxoDaFicha(i, fluxos));
  }
  GravaArquivo(diretorio + CPPNomesArquivos::ArqFichaTecnicaCabecalho(), fichas);
  return doProduto;
}

uint32_t Busca(CPPServidorTipoOP& tipos, const char* o_que, uint32_t percorridos) {
  _REG_VARMO_PONTEIROSPS lista{};
  const Relogio::time_point inicio = Relogio::now();
  const HRESULT hr = tipos.BuscaPonteiros(&lista);
  Mostra(o_que, percorridos, inicio);
  CoTaskMemFree(lista.plPonteiro);
  if (hr) Falha(o_que, hr);
  return static_cast<uint32_t>(lista.lQtd);
}

void Mede(const CString& diretorio, uint32_t quantidade) {
  const Relogio::time_point inicio = Relogio::now();
  GravaTipos(diretorio, quantidade);
  GravaFluxos(diretorio, quantidade);
  // Flow j is of order type j: the product's order types are its flows.
  const std::set<uint32_t> tiposProduto = GravaFichas(diretorio, quantidade);
  std::printf("%u order types, %u flows and %u sheets written in %.2f s\n\n", quantidade, quantidade,
              quantidade * kFichasPorTipo, Segundos(inicio));

  CPPServidorTipoOP tipos;
  if (const HRESULT hr = tipos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("Inicializa", hr);
  if (Busca(tipos, "BuscaPonteiros, no filter", quantidade) != quantidade) Falha("BuscaPonteiros: count", 0);
  _REG_VARMO_FILTROPS filtro{};
  filtro.regPosicaoProdutoServico.lPonteiroProduto = kProduto;
  if (const HRESULT hr = tipos.SetFiltro(filtro)) Falha("SetFiltro", hr);
  const uint32_t achados = Busca(tipos, "BuscaPonteiros, product", quantidade);
  std::printf("  the product's order types: %zu through its sheets' flows, %u found by the search\n",
              tiposProduto.size(), achados);
  if (achados != tiposProduto.size()) Falha("BuscaPonteiros by product: order types found", static_cast<long>(achados));
  tipos.Finaliza();
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t quantidade = ContagemDoArgumento(argc, argv, 1, 1000, 100000, "order types");
  EmpresaBench empresa(argc, argv);
  empresa.IniciaSessoes();
  Mede(empresa.Diretorio(), quantidade);
  return 0;
}
