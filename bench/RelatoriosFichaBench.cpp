// The technical-sheet report (FPR) exploding every sheet five levels deep.
//
// Each size is a fresh company "BENCH" (clock pinned on 15/01/2020) with `quantidade` top-level
// sheets at branch 1, each of one process using two of the 20 sub-assemblies of level 1; each
// sub-assembly of levels 1 to 3 has a sheet using two of the 20 of the next level, and the 20
// products of level 4 are bought, with a balance and stock values at branch 1. Every top-level
// sheet therefore explodes into 2 + 4 + 8 + 16 = 30 input lines through sub-assemblies that all the
// sheets share. The report runs with the product, process and input columns and both stock values,
// as the reports handler runs it (without COM), and prints milliseconds per top-level sheet; the
// last line gives the ratio of the larger size's time per sheet to the smaller's (1 when the
// report grows linearly: the shared sheets are asked for once and the stock values read once).
//
// Usage: bench_relatorios_ficha [smaller size] [larger size]. Defaults 100 and 1000;
// "bench_relatorios_ficha 20 100" is a quick check. Everything is made in fresh directories under
// TMPDIR or /tmp and removed at the end.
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
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/win32/path.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/relatorios/CPPRelatorioFichaTecnica.h"

namespace {

constexpr uint32_t kMaximo = 100000;
constexpr int kNiveis = 4;      // levels of sub-assemblies and bought products below the top
constexpr int kLargura = 20;    // products per level
constexpr uint32_t kBaseNivel = 1000000;

uint32_t ProdutoNivel(int nivel, int k) { return kBaseNivel * static_cast<uint32_t>(nivel) + static_cast<uint32_t>(k); }

// The top-level products 1..quantidade and the products of levels 1 to 4, in one unit.
void GravaProdutos(uint32_t quantidade) {
  CadastroProdutosDF cadastro;
  auto unidade = Zerado<_REG_UNIDADES_MEDIDAPS>();
  std::strcpy(unidade.szCodigo, "UN");
  unidade.cCasasDecimais = 2;
  cadastro.unidades = {unidade};
  auto adiciona = [&](uint32_t ponteiro) {
    auto produto = Zerado<_REG_PRODUTOPS>();
    produto.lPonteiroProduto = ponteiro;
    produto.cTipo = 'P';
    produto.iPonteiroUnidadeMedidaEstoque = 1;
    produto.cQuantidadeCasasDecimaisEstoque = 2;
    std::snprintf(produto.szCodigo, sizeof produto.szCodigo, "P%u", ponteiro);
    std::snprintf(produto.szNome, sizeof produto.szNome, "Produto %u", ponteiro);
    cadastro.produtos.push_back(produto);
    for (uint16_t tabela : {0, 1}) cadastro.precos.push_back({'P', 0, ponteiro, tabela, {}});
  };
  for (uint32_t i = 1; i <= quantidade; ++i) adiciona(i);
  for (int nivel = 1; nivel <= kNiveis; ++nivel)
    for (int k = 1; k <= kLargura; ++k) adiciona(ProdutoNivel(nivel, k));
  if (HRESULT hr = GravaCadastroProdutosDF(EmpresaBench::kEmpresa, cadastro)) Falha("GravaCadastroProdutosDF", hr);
}

// One process and a flow through it; the flow's pointer, and the process's in *pProcesso.
int32_t GravaFluxo(int32_t* pProcesso) {
  CPPServidorProcesso processos;
  if (HRESULT hr = processos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the processes' Inicializa", hr);
  auto processo = Zerado<_REG_VARMO_PROCESSOPS>();
  std::strcpy(processo.szCodigo, "MONT");
  processo.cAtivo = 1;
  int32_t ponteiroProcesso = 0;
  if (HRESULT hr = processos.Grava(0, processo, &ponteiroProcesso)) Falha("the processes' Grava", hr);
  *pProcesso = ponteiroProcesso;
  CPPServidorFluxoProcesso fluxos;
  if (HRESULT hr = fluxos.Inicializa(EmpresaBench::Sessao(), 0)) Falha("the flows' Inicializa", hr);
  _REG_VARMO_FLUXO_PROCESSOPS etapa{ponteiroProcesso, 1, {}};
  auto fluxo = Zerado<_REG_VARMO_FLUXOPS>();
  std::strcpy(fluxo.szCodigo, "F1");
  fluxo.cAtivo = 1;
  fluxo.usQtdProcessos = 1;
  fluxo.pregProcessos = &etapa;
  int32_t ponteiroFluxo = 0;
  if (HRESULT hr = fluxos.GravaFluxo(0, fluxo, &ponteiroFluxo)) Falha("GravaFluxo", hr);
  return ponteiroFluxo;
}

// The sheet of `produto`: its flow's process using the two products of the next level.
struct FluxoBench {
  int32_t fluxo;
  int32_t processo;
};

void GravaFicha(CPPServidorFichaTecnica& fichas, const FluxoBench& fluxo, uint32_t produto, uint32_t insumo1,
                uint32_t insumo2) {
  _REG_VARMO_PRODUTO_FICHA_TECNICAPS insumos[2] = {Zerado<_REG_VARMO_PRODUTO_FICHA_TECNICAPS>(),
                                                   Zerado<_REG_VARMO_PRODUTO_FICHA_TECNICAPS>()};
  insumos[0].regPosicaoProduto.lPonteiroProduto = insumo1;
  insumos[1].regPosicaoProduto.lPonteiroProduto = insumo2;
  for (auto& insumo : insumos) {
    insumo.vQuantidade.int64 = 20000;
    insumo.usPercentualQuebra = 500;
  }
  auto processo = Zerado<_REG_VARMO_PROCESSO_FICHA_TECNICAPS>();
  processo.lPonteiroProcesso = fluxo.processo;
  processo.usQuantidadeProdutos = 2;
  processo.pregProdutos = insumos;
  auto ficha = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
  ficha.regPosicaoProdutoServico.lPonteiroProduto = produto;
  ficha.lPonteiroFluxoProcesso = fluxo.fluxo;
  ficha.usPonteiroFilial = kFilialBench;
  ficha.cAtivo = 'A';
  ficha.cTipoProdutoServico = 'P';
  ficha.usQuantidadeProcessos = 1;
  ficha.pregProcessos = &processo;
  int32_t ponteiro = 0;
  if (HRESULT hr = fichas.Grava(0, ficha, &ponteiro)) Falha("Grava", hr);
}

void GravaFichas(uint32_t quantidade) {
  FluxoBench fluxo{};
  fluxo.fluxo = GravaFluxo(&fluxo.processo);
  CPPServidorFichaTecnica fichas;
  if (HRESULT hr = fichas.Inicializa(EmpresaBench::Sessao(), 1)) Falha("the sheets' Inicializa", hr);
  auto filho = [](int nivel, uint32_t i, int lado) { return ProdutoNivel(nivel, static_cast<int>((2 * i + lado) % kLargura) + 1); };
  for (uint32_t i = 1; i <= quantidade; ++i) GravaFicha(fichas, fluxo, i, filho(1, i, 0), filho(1, i, 1));
  for (int nivel = 1; nivel < kNiveis; ++nivel)
    for (int k = 1; k <= kLargura; ++k) {
      const auto i = static_cast<uint32_t>(k);
      GravaFicha(fichas, fluxo, ProdutoNivel(nivel, k), filho(nivel + 1, i, 0), filho(nivel + 1, i, 1));
    }
}

// A balance with two stock values for each bought product at branch 1.
void GravaEstoque() {
  std::vector<SaldoInicialES> saldos;
  for (int k = 1; k <= kLargura; ++k) {
    SaldoInicialES saldo{};
    saldo.regChave.regPosicaoProduto.lPonteiroProduto = ProdutoNivel(kNiveis, k);
    saldo.regChave.iPonteiroFilial = kFilialBench;
    saldo.vQuantidade = Unidades(10);
    saldo.v8ValorUnitario.int64 = 150000000;
    saldo.v8ValorUnitarioAlternativo.int64 = 160000000;
    saldos.push_back(saldo);
  }
  if (HRESULT hr = GravaCadastroEstoqueES(EmpresaBench::kEmpresa, {})) Falha("GravaCadastroEstoqueES", hr);
  if (HRESULT hr = GravaSaldosIniciaisES(EmpresaBench::kEmpresa, saldos)) Falha("GravaSaldosIniciaisES", hr);
}

// Milliseconds per top-level sheet of FPR over `quantidade` of them.
double Ficha(uint32_t quantidade) {
  char* argv[] = {const_cast<char*>("bench_relatorios_ficha")};
  EmpresaBench empresa(1, argv);
  FixaRelogio(15, 1, 2020);
  empresa.IniciaSessoes();
  SemeiaFamiliaBench();
  GravaProdutos(quantidade);
  GravaFichas(quantidade);
  GravaEstoque();
  const std::string raiz = DiretorioDoBench(1, nullptr);
  GravaLayoutBench(raiz, "FPR", {101, 102, 107, 109, 201, 202, 203, 301, 302, 306, 307, 310, 311, 312, 313});

  auto filtro = Zerado<_REG_PP_DET_RELATORIO_FICHA_TECNICAPS>();
  filtro.usPonteiroFilial = kFilialBench;
  filtro.cRecursivo = 1;
  filtro.cFiltroProdutoServico = 1;
  const Relogio::time_point inicio = Relogio::now();
  RodaBench<CPPRelatorioFichaTecnica, CPPDadosDetRelatorioFichaTecnica>("FPR", filtro,
                                                                        SystemPathOf(raiz) + "\\relatorio-fpr");
  const double ms = Segundos(inicio) * 1000 / quantidade;
  std::printf("FPR exploding %u sheets five levels deep (%u input lines): %.3f ms per sheet\n", quantidade,
              quantidade * 30, ms);
  std::filesystem::remove_all(raiz);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return ComparaTamanhosBench(argc, argv, 1, 100, 1000, kMaximo, {{"FPR", "sheets", "sheet"}},
                              [](uint32_t n) { return std::vector<double>{Ficha(n)}; });
}
