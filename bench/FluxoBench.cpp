// The flow handler's searches over a large company: BuscaPntrsFluxo without a filter and by order
// type, the sheets' question for a product's flows alone (BuscaFluxosProduto, a scan of every sheet
// header), and BuscaPntrsFluxo by product, which asks that question once per search and then goes
// through the flows: its time is about the question's plus the unfiltered scan's, not one question
// per flow. The product search starts the sheets with the session's cInicializarCompleto, through
// the master settings and the history service, so the company opens sessions as a client's does.
//
// The company "BENCH" holds N flows (default 5,000) of three steps and 4N sheet headers (product
// i % 1000 + 1, flow i % N + 1, branch 0), written straight into their files in their layouts.
//
// Usage: bench_fluxo_processo [flows] [directory]. The directory (default: a fresh one under TMPDIR
// or /tmp) holds a registry file of its own and the company's directory; all of it is removed at
// the end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "platform/com/taskmem.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/PPDiscoFichaTecnica.h"

namespace {

constexpr uint32_t kFichasPorFluxo = 4;
constexpr uint32_t kProdutos = 1000;
constexpr uint32_t kEtapas = 3;
constexpr size_t kTamanhoFluxo = 128;
constexpr size_t kTamanhoEtapa = 16;

template <class T>
void Poe(std::vector<uint8_t>& bytes, size_t deslocamento, T valor) {
  std::memcpy(&bytes[deslocamento], &valor, sizeof valor);
}

// Flow i (1 .. n) of order type i % 10 + 1, active, with steps 3i - 2 .. 3i naming processes 1 .. 3.
void GravaFluxos(const CString& diretorio, uint32_t quantidade) {
  std::vector<uint8_t> fluxos((quantidade + 1) * kTamanhoFluxo);
  std::vector<uint8_t> etapas((quantidade * kEtapas + 1) * kTamanhoEtapa);
  for (uint32_t i = 1; i <= quantidade; ++i) {
    const size_t base = i * kTamanhoFluxo;
    Poe(fluxos, base, static_cast<int32_t>(i % 10 + 1));
    Poe(fluxos, base + 4, (i - 1) * kEtapas + 1);
    Poe(fluxos, base + 16, static_cast<uint16_t>(kEtapas));
    std::snprintf(reinterpret_cast<char*>(&fluxos[base + 22]), 10, "F%07u", i);
    fluxos[base + 82] = 1;
    for (uint32_t e = 0; e < kEtapas; ++e) Poe(etapas, ((i - 1) * kEtapas + 1 + e) * kTamanhoEtapa, static_cast<int32_t>(e + 1));
  }
  GravaArquivo(diretorio + "PPFLXCAB.DAT", fluxos);
  GravaArquivo(diretorio + "PPFLXPRO.DAT", etapas);
}

// Sheet i (1 .. 4n): product i % 1000 + 1, flow i % n + 1, active, a product.
void GravaFichas(const CString& diretorio, uint32_t fluxos) {
  const uint32_t quantidade = fluxos * kFichasPorFluxo;
  std::vector<uint8_t> fichas((quantidade + 1) * sizeof(PPDiscoFichaCabecalho));
  for (uint32_t i = 1; i <= quantidade; ++i) {
    PPDiscoFichaCabecalho ficha{};
    ficha.lPonteiroProduto = static_cast<int32_t>(i % kProdutos + 1);
    ficha.lPonteiroFluxoProcesso = static_cast<int32_t>(i % fluxos + 1);
    ficha.cAtivo = 'A';
    ficha.cTipoProdutoServico = 'P';
    std::memcpy(&fichas[i * sizeof ficha], &ficha, sizeof ficha);
  }
  GravaArquivo(diretorio + "PPFTCABE.DAT", fichas);
}

uint32_t Busca(CPPServidorFluxoProcesso& fluxos, const char* o_que, uint32_t percorridos) {
  _REG_VARMO_PONTEIROSPS lista{};
  const Relogio::time_point inicio = Relogio::now();
  const HRESULT hr = fluxos.BuscaPntrsFluxo(&lista);
  Mostra(o_que, percorridos, inicio);
  CoTaskMemFree(lista.plPonteiro);
  if (hr) Falha(o_que, hr);
  return static_cast<uint32_t>(lista.lQtd);
}

// The sheets' question alone, as the product search asks it; the product's flows.
uint32_t MedeFluxosProduto(uint32_t quantidade) {
  CPPServidorFichaTecnica fichas;
  if (const HRESULT hr = fichas.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the sheets' Inicializa", hr);
  _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
  chave.regPosicaoProdutoServico.lPonteiroProduto = 1;
  chave.cTipoProdutoServico = 'P';
  _REG_VARMO_PONTEIROSPS lista{};
  const Relogio::time_point inicio = Relogio::now();
  const HRESULT hr = fichas.BuscaFluxosProduto(chave, &lista);
  Mostra("BuscaFluxosProduto alone (sheet headers)", quantidade * kFichasPorFluxo, inicio);
  CoTaskMemFree(lista.plPonteiro);
  if (hr) Falha("BuscaFluxosProduto", hr);
  fichas.Finaliza();
  return static_cast<uint32_t>(lista.lQtd);
}

void Mede(const CString& diretorio, uint32_t quantidade) {
  Relogio::time_point inicio = Relogio::now();
  GravaFluxos(diretorio, quantidade);
  GravaFichas(diretorio, quantidade);
  std::printf("%u flows of %u steps and %u sheets written in %.2f s\n\n", quantidade, kEtapas,
              quantidade * kFichasPorFluxo, Segundos(inicio));

  _REG_VARMO_INICIALIZAPS sessao = EmpresaBench::Sessao();
  CPPServidorFluxoProcesso fluxos;
  if (const HRESULT hr = fluxos.Inicializa(sessao, 0)) Falha("Inicializa", hr);
  if (Busca(fluxos, "BuscaPntrsFluxo, no filter", quantidade) != quantidade) Falha("BuscaPntrsFluxo: count", 0);
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroTipoOP = 1;
  fluxos.SetFiltro(filtro);
  Busca(fluxos, "BuscaPntrsFluxo, order type", quantidade);
  fluxos.Finaliza();

  const uint32_t fluxosProduto = MedeFluxosProduto(quantidade);

  sessao.cInicializarCompleto = 1;
  if (const HRESULT hr = fluxos.Inicializa(sessao, 0)) Falha("Inicializa with the sheets", hr);
  filtro = {};
  filtro.regPosicaoProdutoServico.lPonteiroProduto = 1;
  fluxos.SetFiltro(filtro);
  const uint32_t achados = Busca(fluxos, "BuscaPntrsFluxo, product (one question + the scan)", quantidade);
  std::printf("  the product's flows: %u from the sheets, %u found by the search\n", fluxosProduto, achados);
  if (achados != fluxosProduto) Falha("BuscaPntrsFluxo by product: flows found", static_cast<long>(achados));
  fluxos.Finaliza();
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t quantidade = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 5000;
  if (quantidade == 0 || quantidade > 1000000) Falha("flows (1 to 1000000)", quantidade);
  EmpresaBench empresa(argc, argv);
  empresa.IniciaSessoes();
  Mede(empresa.Diretorio(), quantidade);
  return 0;
}
