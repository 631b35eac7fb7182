// The follow-up of sales orders and requirements (APN) and the inputs per order (IOP) over growing
// companies: 1,000 and 10,000 orders of January 2020, each size in a fresh company "BENCH" whose
// clock is pinned on 15/01/2020 (product 1 in unit "UN", branch 1), the order files written straight
// into the period files (only the fields the reports read filled).
//
// Each order has one item that serves a requirement of its own (so APN, grouping by the document
// column, makes one group per order: every group of a fixed table of 17 chains is looked up once
// per item) and one process with two inputs of product 1 (IOP totals them into one line, reading
// every order through the module's order class). The report objects run as the reports handler
// runs them, without COM around them; each prints milliseconds per order, and the last lines the
// ratio of the larger size's time per order to the smaller's (1 when the report grows linearly).
//
// Usage: bench_relatorios_pedidos [smaller size] [larger size]. Defaults 1000 and 10000;
// "bench_relatorios_pedidos 50 200" is a quick check. Everything is made in fresh directories under
// TMPDIR or /tmp and removed at the end.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/RelatorioBench.h"
#include "model/CPPDadosDetRelatorio.h"
#include "server/relatorios/CPPRelatorioAcompanhamentoPedNec.h"
#include "server/relatorios/CPPRelatorioInsumoPorOP.h"

namespace {

constexpr uint32_t kMaximo = 1000000;

// `quantidade` orders, each with its requirement and two inputs; their keys.
std::vector<uint32_t> GravaMes(const CString& diretorio, uint32_t quantidade) {
  MesOrdens mes;
  ArquivoMes insumos(CPPNomesArquivos::PrefixoOPInsumo(), sizeof(PPDiscoInsumo));
  ArquivoMes necessidades(CPPNomesArquivos::PrefixoNecessidade(), sizeof(PPDiscoNecessidade));
  std::vector<uint32_t> chaves;
  for (uint32_t i = 0; i < quantidade; ++i) {
    auto necessidade = Zerado<PPDiscoNecessidade>();
    necessidade.vQtdSolicitada = Unidades(12);
    necessidade.lPonteiroProduto = kProdutoBench;
    necessidade.usPonteiroFilial = kFilialBench;
    necessidade.usDataEmissao = DiaBench();
    const uint32_t registroNecessidade = necessidades.Acrescenta(necessidade);

    auto item = Zerado<PPDiscoItem>();
    item.vQuantidadeProgramada = Unidades(10);
    item.vQuantidadeProduzida.int64 = 95000;
    item.lPonteiroProduto = kProdutoBench;
    item.lPonteiroPedidoNecessidade = registroNecessidade << 12 | kMesAnoBench;
    item.cTipoItem = 2;
    item.cTipoProdutoServico = 'P';
    const uint32_t primeiroItem = mes.item.Acrescenta(item);

    auto insumo = Zerado<PPDiscoInsumo>();
    insumo.vQuantTotalComQuebra = Unidades(3);
    insumo.lPonteiroProduto = kProdutoBench;
    insumo.cCasasDecimais = 2;
    const uint32_t primeiroInsumo = insumos.Acrescenta(insumo);
    insumos.Acrescenta(insumo);
    auto processo = Zerado<PPDiscoProcesso>();
    processo.lPonteiroProcesso = 1;
    processo.ulPrimeiroInsumo = primeiroInsumo;
    processo.usQuantidadeInsumos = 2;
    const uint32_t primeiroProcesso = mes.processo.Acrescenta(processo);

    auto op = Zerado<PPDiscoOP>();
    op.lNumeroOP = i + 1;
    op.lPonteiroProduto = kProdutoBench;
    op.ulPrimeiroItem = primeiroItem;
    op.usQtdItens = 1;
    op.ulPrimeiroProcesso = primeiroProcesso;
    op.usQtdProcessos = 1;
    op.usPonteiroFilial = kFilialBench;
    op.usDataEmissao = op.usDataPrevisaoInicio = op.usDataPrevisaoConclusao = DiaBench();
    op.cSituacao = 2;
    op.cTipoProdutoServico = 'P';
    chaves.push_back(mes.op.Acrescenta(op) << 12 | kMesAnoBench);
  }
  mes.Grava(diretorio, kMesAnoBench);
  insumos.Grava(diretorio, kMesAnoBench);
  necessidades.Grava(diretorio, kMesAnoBench);
  return chaves;
}

// Milliseconds per order of APN and IOP over `quantidade` orders.
std::vector<double> Relatorios(uint32_t quantidade) {
  EmpresaRelatorioBench bench("bench_relatorios_pedidos");
  GravaLayoutBench(bench.raiz, "APN", {103, 104, 111, 113, 114, 121, 124});
  GravaLayoutBench(bench.raiz, "IOP", {101, 102, 103, 114, 115, 116, 117});
  std::vector<uint32_t> chaves = GravaMes(bench.empresa.Diretorio(), quantidade);

  auto apn = Zerado<_REG_PP_DET_RELATORIO_ACOMPANHAMENTO_PED_NECPS>();
  apn.usDataInicial = apn.usDataFinal = DiaBench();
  const double msAPN = MedeBench<CPPRelatorioAcompanhamentoPedNec, CPPDadosDetRelatorioAcompanhamentoPedNec>(
      "APN", apn, bench.saida + "-apn", quantidade, "orders (one group each)", "order");
  auto iop = Zerado<_REG_PP_DET_RELATORIO_INSUMO_POR_OPPS>();
  iop.regListaOP = {static_cast<uint32_t>(chaves.size()), chaves.data()};
  const double msIOP = MedeBench<CPPRelatorioInsumoPorOP, CPPDadosDetRelatorioInsumoPorOP>(
      "IOP", iop, bench.saida + "-iop", quantidade, "orders", "order");
  return {msAPN, msIOP};
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return ComparaTamanhosBench(argc, argv, 1, 1000, 10000, kMaximo,
                              {{"APN", "orders", "order"}, {"IOP", "orders", "order"}}, Relatorios);
}
