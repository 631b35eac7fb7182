// The reports: the report builder alone, then the planned-versus-produced and requirements reports
// over growing companies.
//
// 1. The builder (CMontaRelatorio) fed directly with `linhas` lines of four columns, then its
//    GeraRelatorio writing the HTML and the text; lines per second of each.
// 2. PXP (every column but the order type's and the flow's) over 1,000 and 10,000 concluded orders
//    of one item, and NCP (every column) over as many requirements, each size in a fresh company
//    "BENCH" whose clock is pinned on 15/01/2020: one product in unit "UN", branch 1, and the orders
//    and requirements of January 2020 written straight into the period files (only the fields the
//    reports read filled). The report objects run as the reports handler runs them, without COM;
//    each prints milliseconds per order or requirement, and the last lines the ratio of the larger
//    size's time per record to the smaller's (1 when the report grows linearly).
//
// Usage: bench_relatorios [builder lines] [smaller size] [larger size]. Defaults 100000, 1000 and
// 10000; "bench_relatorios 1000 50 200" is a quick check. Everything is made in fresh directories
// under TMPDIR or /tmp and removed at the end.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/RelatorioBench.h"
#include "bench/RelogioBench.h"
#include "foundation/QVData.h"
#include "model/CPPDadosDetRelatorio.h"
#include "platform/family/gavrel/CMontaRelatorio.h"
#include "platform/win32/path.h"
#include "server/relatorios/CPPRelatorioNecessidade.h"
#include "server/relatorios/CPPRelatorioProgramadoXProduzido.h"

namespace {

constexpr uint32_t kMaximo = 1000000;

void Construtor(uint32_t linhas) {
  const std::string raiz = DiretorioDoBench(1, nullptr);
  setenv("QV_REGISTRY", (raiz + "/registry.reg").c_str(), 1);
  GravaLayoutBench(raiz, "BEN", {1, 2, 3, 4});
  const CString saida = (SystemPathOf(raiz) + "\\saida").c_str();
  {
    CMontaRelatorio montagem;
    if (const int32_t hr = montagem.AbreRelatorio("BENCH", 1, 1, "Bench", "PP", "BEN", saida, "Bench", 0))
      Falha("AbreRelatorio", hr);
    const Relogio::time_point inicio = Relogio::now();
    char texto[32];
    for (uint32_t i = 0; i < linhas; ++i) {
      montagem.InicializaLinha();
      for (uint16_t coluna = 1; coluna <= 4; ++coluna) {
        std::snprintf(texto, sizeof texto, "%u,%04u", i, coluna);
        montagem.Adiciona(texto, 16);
        if (i == 0) montagem.AdicionaDetalhe(coluna, kTipoCampoQuantidade, 16, 0, "", true);
      }
      montagem.FinalizaLinha();
    }
    Mostra("builder: lines added", linhas, inicio);
    const Relogio::time_point geracao = Relogio::now();
    if (const int32_t hr = montagem.GeraRelatorio()) Falha("GeraRelatorio", hr);
    Mostra("builder: GeraRelatorio (HTML and text)", linhas, geracao);
    montagem.FechaRelatorio();
  }
  CadastroRelatorios::LimpaTranscricao();
  std::filesystem::remove_all(raiz);
}

// `quantidade` concluded orders of one item (programmed 10, produced 9,5) and as many requirements.
void GravaMes(const CString& diretorio, uint32_t quantidade) {
  MesOrdens mes;
  ArquivoMes necessidades(CPPNomesArquivos::PrefixoNecessidade(), sizeof(PPDiscoNecessidade));
  for (uint32_t i = 0; i < quantidade; ++i) {
    auto item = Zerado<PPDiscoItem>();
    item.vQuantidadeProgramada = Unidades(10);
    item.vQuantidadeProduzida.int64 = 95000;
    item.lPonteiroProduto = kProdutoBench;
    item.cTipoItem = 1;
    item.cTipoProdutoServico = 'P';
    const uint32_t primeiroItem = mes.item.Acrescenta(item);
    auto op = Zerado<PPDiscoOP>();
    op.lNumeroOP = i + 1;
    op.lPonteiroProduto = kProdutoBench;
    op.ulPrimeiroItem = primeiroItem;
    op.usQtdItens = 1;
    op.usPonteiroFilial = kFilialBench;
    op.usDataEmissao = op.usDataPrevisaoInicio = op.usDataConclusao = DiaBench();
    op.usDataPrevisaoConclusao = DiaBench();
    op.cSituacao = 50;
    op.cTipoProdutoServico = 'P';
    mes.op.Acrescenta(op);

    auto necessidade = Zerado<PPDiscoNecessidade>();
    necessidade.vQtdSolicitada = Unidades(12);
    necessidade.lPonteiroProduto = kProdutoBench;
    necessidade.usPonteiroFilial = kFilialBench;
    necessidade.usDataEmissao = DiaBench();
    necessidades.Acrescenta(necessidade);
  }
  mes.Grava(diretorio, kMesAnoBench);
  necessidades.Grava(diretorio, kMesAnoBench);
}

// Milliseconds per record of PXP and NCP over `quantidade` orders and requirements.
std::vector<double> Relatorios(uint32_t quantidade) {
  EmpresaRelatorioBench bench("bench_relatorios");
  GravaLayoutBench(bench.raiz, "PXP", {101, 102, 103, 104, 105, 106, 107, 108, 113, 114, 115, 116, 117, 118, 119, 120});
  GravaLayoutBench(bench.raiz, "NCP", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113});
  GravaMes(bench.empresa.Diretorio(), quantidade);

  auto pxp = Zerado<_REG_PP_DET_RELATORIO_PROG_X_PRODPS>();
  pxp.usDataEmissaoInicial = pxp.usDataEmissaoFinal = DiaBench();
  const double msPXP = MedeBench<CPPRelatorioProgramadoXProduzido, CPPDadosDetRelatorioProgramadoXProduzido>(
      "PXP", pxp, bench.saida + "-pxp", quantidade, "orders", "order");
  auto ncp = Zerado<_REG_PP_DET_RELATORIO_NECESSIDADEPS>();
  ncp.usDataEmissaoInicial = ncp.usDataEmissaoFinal = DiaBench();
  const double msNCP = MedeBench<CPPRelatorioNecessidade, CPPDadosDetRelatorioNecessidade>(
      "NCP", ncp, bench.saida + "-ncp", quantidade, "requirements", "requirement");
  return {msPXP, msNCP};
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Construtor(ContagemDoArgumento(argc, argv, 1, 100000, kMaximo, "builder lines"));
  return ComparaTamanhosBench(argc, argv, 2, 1000, 10000, kMaximo,
                              {{"PXP", "orders", "order"}, {"NCP", "requirements", "requirement"}}, Relatorios);
}
