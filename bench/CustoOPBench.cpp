// The cost of production orders: the forecast (CalcularPrevisaoCustos) and the realised cost
// (CalcularCustoRealizado of the order's data) of 10,000 orders, with the orders per second and how
// many times the stock balances were loaded into the cache.
//
// The company "BENCH" holds opening balances of 500 products in each of branches 1 and 2. Each order
// has 5 processes of 2 resources (one per unit produced, one fixed) and 3 inputs valued from the
// balances; its realised form adds 2 reports per process with a reported resource, a resource not
// reported and a consumption. The orders come in runs of one branch (1,000 orders by default), so
// the balances are loaded once per run and not per order: the loads are counted as the times the
// calculator's balance branch changed, each of which is one load. The orders are built in memory
// (64 of each branch, cycled), so the figures are the calculator's and the cache's, not the
// reading of orders from their files.
//
// Usage: bench_custo_op [orders] [directory] [orders per branch run].
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "rules/calculo/CPPCalculoCustoOP.h"

namespace {

constexpr int kProdutos = 500;
constexpr int kProcessos = 5;
constexpr uint32_t kModelos = 64;

CY Valor8(int64_t centesimos) {
  CY valor;
  valor.int64 = centesimos * 1000000;
  return valor;
}

void SemeiaSaldos() {
  std::vector<SaldoInicialES> saldos;
  for (uint16_t filial : {1, 2}) {
    for (int p = 1; p <= kProdutos; ++p) {
      SaldoInicialES saldo{};
      saldo.regChave.regPosicaoProduto.lPonteiroProduto = static_cast<uint32_t>(p);
      saldo.regChave.iPonteiroFilial = filial;
      saldo.vQuantidade = Unidades(100);
      saldos.push_back(saldo);
    }
  }
  if (const HRESULT hr = GravaSaldosIniciaisES(EmpresaBench::kEmpresa, saldos); FAILED(hr))
    Falha("GravaSaldosIniciaisES", hr);
}

CPPDadosOP Ordem(uint32_t n, uint16_t filial) {
  CPPDadosOP op;
  op.SetChaveOP(n + 1);
  op.SetPonteiroFilial(filial);
  CPPDadosOPItem item;
  item.SetQuantidadeProgramada(Unidades(10 + n % 7));
  op.AdicionaItem(item);
  for (int p = 0; p < kProcessos; ++p) {
    CPPDadosOPProcesso processo;
    processo.SetPonteiroProcesso(p + 1);
    processo.Setv8CustoDireto(Valor8(150));
    processo.Setv8CustoIndireto(Valor8(20));
    processo.SetCapacidadeProdutiva(Unidades(25));
    processo.SetRecebeApontamento(1);
    processo.SetSituacao(50);
    CPPDadosOPProcessoRecurso porUnidade, fixo;
    porUnidade.Setv8Custo(Valor8(1000));
    porUnidade.SetCustoTempoPorUnidade(1);
    porUnidade.SetTipoCusto(1);
    fixo.Setv8Custo(Valor8(500));
    fixo.SetTipoCusto(2);
    processo.AdicionaRecurso(porUnidade);
    processo.AdicionaRecurso(fixo);
    for (int i = 0; i < 3; ++i) {
      CPPDadosOPProcessoInsumo insumo;
      insumo.SetRegPosicaoProduto({(n * 3 + i) % kProdutos + 1, 0, 0, 0});
      insumo.SetQuantidadeTotal(Unidades(2));
      processo.AdicionaInsumo(insumo);
    }
    op.AdicionaProcesso(processo);
  }
  return op;
}

// The order with two internal reports on each process.
void Reporta(CPPDadosOP& op) {
  for (int p = 0; p < op.GetQuantidadeProcesso(); ++p) {
    for (int a = 0; a < 2; ++a) {
      CPPDadosOPProcessoApontamento apontamento;
      apontamento.SetTipoProducao(1);
      apontamento.SetQuantidadeApontada(Unidades(5));
      apontamento.SetDataApontamentoInicio(35000);
      apontamento.SetHoraApontamentoInicio(8 * 60);
      apontamento.SetDataApontamentoFim(35000);
      apontamento.SetHoraApontamentoFim(9 * 60 + 30);
      CPPDadosApontamentoRecurso apontado, naoApontado;
      apontado.Setv8Custo(Valor8(1000));
      apontado.SetCustoTempoPorUnidade(1);
      apontado.SetTipoCusto(1);
      naoApontado.Setv8Custo(Valor8(300));
      naoApontado.SetCustoTempoPorUnidade(1);
      naoApontado.SetPonteiroProcesso(1);
      apontamento.AdicionaRecurso(apontado);
      apontamento.AdicionaRecursoNaoApontado(naoApontado);
      CPPDadosOPMovimento consumo;
      consumo.SetQuantidade(Unidades(2));
      consumo.Setv8ValorUnitario(Valor8(75));
      apontamento.AdicionaMovimento(consumo);
      op.GetRefProcesso(p).AdicionaApontamento(apontamento);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t ordens = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 10000;
  const uint32_t porFilial = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1000;
  if (ordens == 0 || porFilial == 0) Falha("order count", 0);
  EmpresaBench empresa(argc, argv);
  empresa.IniciaSessoes();
  SemeiaSaldos();

  // Ten thousand orders with their reports do not fit a 32-bit process: the runs cycle through
  // kModelos orders of each branch, built before the clock starts.
  std::vector<CPPDadosOP> modelos[2];
  for (uint16_t f = 0; f < 2; ++f)
    for (uint32_t n = 0; n < kModelos; ++n) modelos[f].push_back(Ordem(n, static_cast<uint16_t>(f + 1)));
  const auto ordem = [&](uint32_t n) -> CPPDadosOP& { return modelos[(n / porFilial) % 2][n % kModelos]; };

  CPPCalculoCustoOP calculo;
  calculo.Inicializa(CString(EmpresaBench::kEmpresa), EmpresaBench::kUsuario, 1);
  uint32_t cargas = 0;
  int64_t total = 0;
  Relogio::time_point inicio = Relogio::now();
  for (uint32_t n = 0; n < ordens; ++n) {
    CPPDadosOP& op = ordem(n);
    const uint16_t antes = calculo.GetFilialSaldos();
    _REG_PP_CUSTO_OPPS custo;
    if (const int32_t hr = calculo.CalcularPrevisaoCustos(&op, &custo); hr < 0) Falha("CalcularPrevisaoCustos", hr);
    if (calculo.GetFilialSaldos() != antes) ++cargas;
    total += custo.v8CustoTotal.int64;
  }
  Mostra("cost forecast", ordens, inicio);
  std::printf("  balance loads: %u for %u orders in runs of %u of one branch; forecast total %.2f\n", cargas,
              ordens, porFilial, static_cast<double>(total) / 1e8);

  for (auto& filial : modelos)
    for (CPPDadosOP& op : filial) Reporta(op);
  total = 0;
  inicio = Relogio::now();
  for (uint32_t n = 0; n < ordens; ++n) {
    CPPDadosOP& op = ordem(n);
    _REG_PP_CUSTO_OPPS custo{};
    if (const int32_t hr = calculo.CalcularCustoRealizado(&op, &custo); hr < 0) Falha("CalcularCustoRealizado", hr);
    total += custo.v8CustoTotal.int64;
  }
  Mostra("realised cost", ordens, inicio);
  std::printf("  realised total %.2f\n", static_cast<double>(total) / 1e8);
  calculo.Finaliza();
  return 0;
}
