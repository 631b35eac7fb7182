// The capacity report ("CPC") over many routing sheets: 100 items (products 1 to 100) against a
// company of `fichas` sheets, one per product 1 to `fichas` (branch 1, one process at 10 units an
// hour), so that every item matches one sheet and the other sheets only have to be passed over.
// Each size in a fresh company "BENCH" pinned on 15/01/2020; the report object runs as the
// reports handler runs it, without COM, over the five days from the pinned one.
//
// Prints milliseconds per sheet of the company at both sizes and the ratio of the larger size's
// time per sheet to the smaller's (1 when the report grows linearly with the sheets).
//
// Usage: bench_relatorios_capacidade [smaller size] [larger size]. Defaults 500 and 5000;
// "bench_relatorios_capacidade 100 400" is a quick check. Everything is made in fresh directories
// under TMPDIR or /tmp and removed at the end.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/RelatorioBench.h"
#include "bench/RelogioBench.h"
#include "model/CPPDadosDetRelatorio.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/win32/path.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/relatorios/CPPRelatorioCapacidade.h"

namespace {

constexpr uint32_t kMaximo = 100000;
constexpr uint32_t kItens = 100;

// Products 1 to kItens, the items of the report.
void GravaProdutos() {
  CadastroProdutosDF c;
  for (uint32_t p = 1; p <= kItens; ++p) {
    auto produto = Zerado<_REG_PRODUTOPS>();
    produto.lPonteiroProduto = p;
    produto.cTipo = 'P';
    produto.iPonteiroUnidadeMedidaEstoque = 1;
    std::snprintf(produto.szCodigo, sizeof produto.szCodigo, "P%u", p);
    c.produtos.push_back(produto);
    c.precos.push_back({'P', 0, p, 1, {}});
  }
  auto unidade = Zerado<_REG_UNIDADES_MEDIDAPS>();
  std::strcpy(unidade.szCodigo, "UN");
  unidade.cCasasDecimais = 2;
  c.unidades = {unidade};
  if (const HRESULT hr = GravaCadastroProdutosDF(EmpresaBench::kEmpresa, c)) Falha("GravaCadastroProdutosDF", hr);
}

void GravaFichas(uint32_t quantidade) {
  CPPServidorProcesso processos;
  if (HRESULT hr = processos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("process handler", hr);
  auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
  std::strcpy(processo.szCodigo, "PR");
  processo.cAtivo = 1;
  int32_t lProcesso = 0;
  if (HRESULT hr = processos.Grava(0, processo, &lProcesso)) Falha("process", hr);

  CPPServidorFichaTecnica fichas;
  if (HRESULT hr = fichas.Inicializa(EmpresaBench::Sessao(), 0)) Falha("sheet handler", hr);
  for (uint32_t p = 1; p <= quantidade; ++p) {
    _REG_VARMO_PROCESSO_FICHA_TECNICAPS etapa{};
    etapa.lPonteiroProcesso = lProcesso;
    etapa.vCapacidadeProdutiva = Unidades(10);
    auto ficha = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
    ficha.regPosicaoProdutoServico.lPonteiroProduto = p;
    ficha.usPonteiroFilial = kFilialBench;
    ficha.cTipoProdutoServico = 'P';
    ficha.cAtivo = 'A';
    ficha.usQuantidadeProcessos = 1;
    ficha.pregProcessos = &etapa;
    int32_t ponteiro = 0;
    if (HRESULT hr = fichas.Grava(0, ficha, &ponteiro)) Falha("sheet", hr);
  }
}

// Milliseconds per sheet of the company.
double Capacidade(uint32_t quantidade) {
  char* argv[] = {const_cast<char*>("bench_relatorios_capacidade")};
  EmpresaBench empresa(1, argv);
  FixaRelogio(15, 1, 2020);
  empresa.IniciaSessoes();
  SemeiaFamiliaBench();
  GravaProdutos();
  GravaFichas(quantidade);
  const std::string raiz = DiretorioDoBench(1, nullptr);
  GravaLayoutBench(raiz, "CPC", {101, 109, 110, 111, 201, 203, 204, 205, 206, 207});

  std::vector<_REG_PP_DET_RELATORIO_CAPACIDADE_PRODUTOPS> itens;
  for (uint32_t p = 1; p <= kItens; ++p) {
    auto item = Zerado<_REG_PP_DET_RELATORIO_CAPACIDADE_PRODUTOPS>();
    item.regPosicaoProdutoServico.lPonteiroProduto = p;
    item.cTipoProdutoServico = 'P';
    itens.push_back(item);
  }
  auto filtro = Zerado<_REG_PP_DET_RELATORIO_CAPACIDADEPS>();
  filtro.usDataInicial = DiaBench();
  filtro.usDataFinal = static_cast<uint16_t>(DiaBench() + 4);
  filtro.usQtdProdutosServicos = kItens;
  filtro.pregProdutosServicos = itens.data();
  const Relogio::time_point inicio = Relogio::now();
  RodaBench<CPPRelatorioCapacidade, CPPDadosDetRelatorioCapacidade>("CPC", filtro,
                                                                    SystemPathOf(raiz) + "\\relatorio-cpc");
  const double ms = Segundos(inicio) * 1000 / quantidade;
  std::printf("CPC of %u items over %u sheets: %.4f ms per sheet\n", kItens, quantidade, ms);
  std::filesystem::remove_all(raiz);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return ComparaTamanhosBench(argc, argv, 1, 500, 5000, kMaximo, {{"CPC", "sheets", "sheet"}}, [](uint32_t n) {
    if (n < kItens) Falha("the sizes must hold the items' sheets", static_cast<long>(n));
    return std::vector<double>{Capacidade(n)};
  });
}
