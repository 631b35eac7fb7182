// The listing of in-house production reports (API) over growing companies: 1,000 and 10,000
// orders of one item with two in-house reports each, in a fresh company "BENCH" whose clock is
// pinned on 15/01/2020 (one product in unit "UN", branch 1), the orders and reports of January
// 2020 written straight into the period files (only the fields the listing reads filled). The
// report object runs as the reports handler runs it, without COM, with the report's, the order's,
// the product's and the branch's columns; each size prints milliseconds per order, and the last
// line the ratio of the larger size's time per order to the smaller's (1 when the listing grows
// linearly, as it does when each order is read once however many of its reports are listed).
//
// Usage: bench_relatorios_apontamentos [smaller size] [larger size]. Defaults 1000 and 10000;
// "bench_relatorios_apontamentos 50 200" is a quick check. Everything is made in fresh directories
// under TMPDIR or /tmp and removed at the end.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/RelatorioBench.h"
#include "bench/RelogioBench.h"
#include "model/CPPDadosFiltroApontamento.h"
#include "platform/win32/path.h"
#include "server/relatorios/CPPRelatorioApontamentoInterno.h"

namespace {

constexpr uint32_t kMaximo = 1000000;
constexpr uint32_t kRelatosPorOrdem = 2;

// `quantidade` open orders of one item, each with its in-house reports of 4 units (1 scrapped).
void GravaMes(const CString& diretorio, uint32_t quantidade) {
  MesOrdens mes;
  for (uint32_t i = 0; i < quantidade; ++i) {
    auto item = Zerado<PPDiscoItem>();
    item.vQuantidadeProgramada = Unidades(10);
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
    op.usDataEmissao = op.usDataPrevisaoInicio = op.usDataPrevisaoConclusao = DiaBench();
    op.cSituacao = 2;
    op.cTipoProdutoServico = 'P';
    const uint32_t registroOP = mes.op.Acrescenta(op);
    for (uint32_t r = 0; r < kRelatosPorOrdem; ++r) {
      auto apontamento = Zerado<PPDiscoApontamento>();
      apontamento.vQuantidadeApontada = Unidades(4);
      apontamento.vQuantidadeBruta = Unidades(4);
      apontamento.vQuantidadeRefugo = Unidades(1);
      apontamento.ulRegistroOP = registroOP;
      apontamento.usDataApontamentoInicio = apontamento.usDataApontamentoFim = DiaBench();
      apontamento.usHoraApontamentoInicio = 8 * 60;
      apontamento.usHoraApontamentoFim = 9 * 60;
      apontamento.usDataGravacao = DiaBench();
      apontamento.cTipoProducao = 1;
      apontamento.cTipoItem = 1;
      mes.apontamento.Acrescenta(apontamento);
    }
  }
  mes.Grava(diretorio, kMesAnoBench);
}

// Milliseconds per order of API over `quantidade` orders.
double Listagem(uint32_t quantidade) {
  char* argv[] = {const_cast<char*>("bench_relatorios_apontamentos")};
  EmpresaBench empresa(1, argv);
  FixaRelogio(15, 1, 2020);
  empresa.IniciaSessoes();
  SemeiaFamiliaBench();
  const std::string raiz = DiretorioDoBench(1, nullptr);
  GravaLayoutBench(raiz, "API", {101, 106, 107, 108, 109, 110, 112, 126, 201, 202, 203, 205, 213, 223, 224, 225});
  GravaMes(empresa.Diretorio(), quantidade);

  auto filtro = Zerado<_REG_VARMO_FILTRO_APONTAMENTOPS>();
  filtro.cProcessoInterno = 1;
  const Relogio::time_point inicio = Relogio::now();
  RodaBench<CPPRelatorioApontamentoInterno, CPPDadosFiltroApontamento>("API", filtro,
                                                                       SystemPathOf(raiz) + "\\relatorio-api");
  const double ms = Segundos(inicio) * 1000 / quantidade;
  std::printf("API over %u orders with %u reports each: %.3f ms per order\n", quantidade, kRelatosPorOrdem, ms);
  std::filesystem::remove_all(raiz);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return ComparaTamanhosBench(argc, argv, 1, 1000, 10000, kMaximo, {{"API", "orders", "order"}},
                              [](uint32_t n) { return std::vector<double>{Listagem(n)}; });
}
