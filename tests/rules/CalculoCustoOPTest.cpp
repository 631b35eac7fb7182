/*
 * Checks the production order cost calculator against figures worked out by hand, both the
 * forecast from planned data and the realised cost from reports. Small builders fill orders in
 * memory, the calculator puts its nine values into a cost record, and the record is read back as
 * an array in field order for comparison. The fixture lets one calculator share the hub's cache,
 * so balances and settings placed through the hub reach the next calculation. A forecast clears
 * the record before it starts, while a realised cost adds to what the record holds, so tests of
 * the latter zero it between runs. The last groups go through saved orders read by key and through
 * copies of the calculator, where ownership of the cache matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "rules/calculo/CPPCalculoCustoOP.h"
#include "server/op/CPPServidorOP.h"
#include "server/op/CQVPP_OP.h"
#include "server/op/PPCodigosOP.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/support/EsperaFilhos.h"

namespace {

// An 8-decimal value as a record holds it.
CY V8(double valor) {
  // The CY serves as a plain 64-bit integer scaled by 1e8, not by its usual four decimals, so 1.5
  // is held as 150000000. Rounding rather than truncating keeps a decimal such as 0.3333 from
  // losing its last unit when its double lies just below the exact value.
  CY bruto{};
  bruto.int64 = std::llround(valor * 1e8);
  return bruto;
}

// The nine values of a cost record in their order, as numbers.
std::array<double, 9> Valores(const _REG_PP_CUSTO_OPPS& custo) {
  // The order of this list must match ComTotais and the literal arrays in the tests, because they
  // are compared position by position.
  const CY campos[9] = {custo.v8CustoTotal,          custo.v8CustoDireto,        custo.v8CustoIndireto,
                        custo.v8CustoRecursos,       custo.v8CustoDiretoProcessos, custo.v8CustoIndiretoProcessos,
                        custo.v8CustoInsumos,        custo.v8CustoIndiretoRecursos, custo.v8CustoDiretoRecursos};
  std::array<double, 9> valores{};
  // Dividing the whole scaled integer gives the double nearest to the decimal value, which is also
  // what a literal such as 19.9999 compiles to. That is why tests can compare these arrays exactly
  // for values of ordinary size.
  for (int i = 0; i < 9; ++i) valores[i] = static_cast<double>(campos[i].int64) / 1e8;
  return valores;
}

// The five components (offsets 32 to 64) and the totals they give.
std::array<double, 9> ComTotais(double diretoProcessos, double indiretoProcessos, double insumos,
                                double indiretoRecursos, double diretoRecursos) {
  // Inputs belong to neither the direct nor the indirect subtotal and enter only the total. With
  // 4.5, 2, 0.9999, 5 and 7.5, direct is 12, indirect is 7, resources are 12.5 and the total is
  // 19.9999.
  const double direto = diretoProcessos + diretoRecursos;
  const double indireto = indiretoProcessos + indiretoRecursos;
  return {direto + indireto + insumos, direto, indireto, diretoRecursos + indiretoRecursos, diretoProcessos,
          indiretoProcessos, insumos, indiretoRecursos, diretoRecursos};
}

// A realised cost accumulates, so a record has to start from here, or be set back to it, before
// each independent calculation.
_REG_PP_CUSTO_OPPS Zero() { return Zerado<_REG_PP_CUSTO_OPPS>(); }

// ---- Orders built in memory ----------------------------------------------------------------------

CPPDadosOPItem Item(double programada, double cancelada = 0) {
  // Quantities have four decimals: the second argument of Unidades takes ten-thousandths, so 1.5
  // is passed as 15000. The calculator works on programmed less cancelled quantity, summed over
  // the items.
  CPPDadosOPItem item;
  item.SetQuantidadeProgramada(Unidades(0, std::llround(programada * 10000)));
  item.SetQuantidadeCancelada(Unidades(0, std::llround(cancelada * 10000)));
  return item;
}

// The direct cost is per unit and gets multiplied by a quantity, while the indirect one is added
// once per process, or once per report when the process asks for that. The default status 1 is a
// process still in production, which adds no cost of its own to a realised calculation.
CPPDadosOPProcesso Processo(int32_t ponteiro, double direto, double indireto, double capacidade, char recebe,
                            char situacao = 1) {
  CPPDadosOPProcesso processo;
  processo.SetPonteiroProcesso(ponteiro);
  processo.Setv8CustoDireto(V8(direto));
  processo.Setv8CustoIndireto(V8(indireto));
  processo.SetCapacidadeProdutiva(Unidades(0, std::llround(capacidade * 10000)));
  processo.SetRecebeApontamento(recebe);
  processo.SetSituacao(situacao);
  return processo;
}

// With porUnidade at 1 a planned resource costs quantity x cost / process capacity; at 0 its cost
// is added once. Cost type 1 lands in the direct resource value and type 2 in the indirect one.
CPPDadosOPProcessoRecurso RecursoPrevisto(double custo, uint8_t porUnidade, uint8_t tipoCusto) {
  CPPDadosOPProcessoRecurso recurso;
  recurso.Setv8Custo(V8(custo));
  recurso.SetCustoTempoPorUnidade(porUnidade);
  recurso.SetTipoCusto(tipoCusto);
  return recurso;
}

// Only the product is set in the position and the rest stays zero, which matches the position
// PoeSaldo writes. valorFicha counts only while the master flag takes unit values from the sheet;
// otherwise the balance gives the price. Inputs of a stock type other than 0 are left out of the
// cost.
CPPDadosOPProcessoInsumo Insumo(int32_t produto, double quantidade, double valorFicha, uint8_t tipoEstoque = 0) {
  CPPDadosOPProcessoInsumo insumo;
  insumo.SetRegPosicaoProduto({static_cast<uint32_t>(produto), 0, 0, 0});
  insumo.SetQuantidadeTotal(Unidades(0, std::llround(quantidade * 10000)));
  insumo.SetV8ValorUnitario(V8(valorFicha));
  insumo.SetTipoEstoque(tipoEstoque);
  return insumo;
}

// With porUnidade at 1 a reported resource is charged by the hour, not by quantity and capacity as
// a planned one. The process pointer matters for resources added as not reported, where it names
// the earlier process whose capacity is used.
CPPDadosApontamentoRecurso RecursoApontado(double custo, uint8_t porUnidade, uint8_t tipoCusto, char tipo = 1,
                                          int32_t processo = 0) {
  CPPDadosApontamentoRecurso recurso;
  recurso.Setv8Custo(V8(custo));
  recurso.SetCustoTempoPorUnidade(porUnidade);
  recurso.SetTipoCusto(tipoCusto);
  recurso.SetTipo(tipo);
  recurso.SetPonteiroProcesso(processo);
  return recurso;
}

// Times are minutes since midnight, and both ends fall on the same day. An operation that crosses
// midnight needs its final date moved on afterwards.
CPPDadosApontamentoRecursoOperacao Operacao(uint16_t dia, uint16_t inicio, uint16_t fim, uint8_t tipo) {
  CPPDadosApontamentoRecursoOperacao operacao;
  operacao.SetDataApontamentoInicial(dia);
  operacao.SetHoraApontamentoInicial(inicio);
  operacao.SetDataApontamentoFinal(dia);
  operacao.SetHoraApontamentoFinal(fim);
  operacao.SetTipoOperacaoProducao(tipo);
  return operacao;
}

// A movement adds quantity x unit value to the inputs only with storage type 0, so the tests pass
// another type to show that it is skipped.
CPPDadosOPMovimento Movimento(double quantidade, double valorUnitario, uint8_t armazenagem = 0) {
  CPPDadosOPMovimento movimento;
  movimento.SetQuantidade(Unidades(0, std::llround(quantidade * 10000)));
  movimento.Setv8ValorUnitario(V8(valorUnitario));
  movimento.SetTipoEstoqueArmazenagem(armazenagem);
  return movimento;
}

// An internal report of `quantidade` from 08:00 to 10:00 of day 100.
CPPDadosOPProcessoApontamento Interno(double quantidade) {
  CPPDadosOPProcessoApontamento apontamento;
  apontamento.SetTipoProducao(1);
  apontamento.SetQuantidadeApontada(Unidades(0, std::llround(quantidade * 10000)));
  apontamento.SetDataApontamentoInicio(100);
  apontamento.SetHoraApontamentoInicio(8 * 60);
  apontamento.SetDataApontamentoFim(100);
  apontamento.SetHoraApontamentoFim(10 * 60);
  return apontamento;
}

// Processes keep the order in which they are passed, and that order carries meaning: a process can
// take its base quantity from the one before it, and a non-reported resource only counts on a
// process that precedes its report.
CPPDadosOP Ordem(std::vector<CPPDadosOPItem> itens, std::vector<CPPDadosOPProcesso> processos,
                 uint16_t filial = EmpresaRegras::kFilial) {
  CPPDadosOP op;
  op.SetPonteiroFilial(filial);
  for (const auto& item : itens) op.AdicionaItem(item);
  for (const auto& processo : processos) op.AdicionaProcesso(processo);
  return op;
}

// ---- The fixture -----------------------------------------------------------------------------------

class CalculoCustoOP : public EmpresaRegras {
 protected:
  void SetUp() override {
    EmpresaRegras::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // calculator would be set up on a hub that may not be ready.
    if (HasFatalFailure()) return;
    calculo_.Inicializa(&hub_);
  }
  void TearDown() override {
    // The calculator lets go of the hub's cache before the base class tears its own state down.
    calculo_.Finaliza();
    EmpresaRegras::TearDown();
  }

  // The master flag that takes the technical sheet's unit values into forecasts.
  void UsaValorDaFicha(bool usa) {
    _REG_VARMO_MESTRE mestre;
    // The asserts return from this helper alone, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(hub_.GetIMestrePP()->Le(&mestre), S_OK);
    mestre.cUsarVlrUnitFichaTecnicaEmPrevisoes = usa ? 1 : 0;
    ASSERT_EQ(hub_.GetIMestrePP()->Grava(mestre), S_OK);
    // The hub's buffer is emptied after the save so that the next forecast works with the new flag
    // and not with settings read earlier.
    hub_.LimparBuffer(false);
  }

  // The order of the forecast's figures: Q 3; a process with direct 1.5 and indirect 2 on capacity
  // 4, a resource of 10 per unit (cost type 1) and a fixed one of 5 (cost type 2); an input of 3
  // at the sheet's 0.3333.
  static CPPDadosOP OrdemPrevista(double capacidade = 4, char recebe = 1) {
    // The second item is partly cancelled, so Q is 2 + (1.5 - 0.5) = 3. The per-unit resource then
    // gives 3 x 10 / 4 = 7.5 and the input 3 x 0.3333 = 0.9999.
    CPPDadosOPProcesso processo = Processo(1, 1.5, 2, capacidade, recebe);
    processo.AdicionaRecurso(RecursoPrevisto(10, 1, 1));
    processo.AdicionaRecurso(RecursoPrevisto(5, 0, 2));
    processo.AdicionaInsumo(Insumo(kProdutoSemGrade, 3, 0.3333));
    return Ordem({Item(2), Item(1.5, 0.5)}, {processo});
  }

  // A balance of the product without grids in the shared cache, with its two unit values.
  void PoeSaldo(double valor96, double valor104) {
    // The first value is the one used for pricing, and the second is taken only when the first is
    // zero. Call this after a forecast has loaded the branch: later forecasts for that branch do
    // not load again, so they see the balance put here.
    _REG_ES_SALDOS_PRODUTOSPS registro = Zerado<_REG_ES_SALDOS_PRODUTOSPS>();
    registro.regPosicaoProduto = {kProdutoSemGrade, 0, 0, 0};
    registro.v8ValorUnitario = V8(valor96);
    registro.v8ValorUnitarioAlternativo = V8(valor104);
    CPPDadosSaldoProdutoES saldo;
    saldo.SetSaldoProduto(registro);
    _REG_ES_KEY_SALDOS_PRODUTOSPS chave = Zerado<_REG_ES_KEY_SALDOS_PRODUTOSPS>();
    chave.regPosicaoProduto = registro.regPosicaoProduto;
    hub_.AtualizaBufferSaldosProdutosES(chave, saldo);
  }

  // A resource of the branch saved through the module: fixed cost 5, cost type 2.
  int32_t RecursoCusto5() {
    // The per-unit flag stays zero, so the cost of 5 is added once per report whatever the hours,
    // and type 2 sends it to the indirect resource value.
    auto recurso = Zerado<_REG_PP_RECURSOPS>();
    Texto(recurso.szCodigo, "R5");
    Texto(recurso.szDescricao, "Custo cinco");
    recurso.usPonteiroFilial = kFilial;
    recurso.cAtivo = 'A';
    recurso.v8Custo = V8(5);
    recurso.cTipoCusto = 2;
    int32_t ponteiro = 0;
    // EXPECT is used because ASSERT macros can only return from a void function; on failure the
    // caller still gets a pointer to work with.
    EXPECT_EQ(hub_.GetIRecurso()->Grava(0, recurso, &ponteiro), S_OK);
    return ponteiro;
  }

  // An internal report of 1 on the order's process, on the pinned day, with `recurso` reported.
  static _REG_VARMO_OP_APONTAMENTO Relato(uint32_t op, int32_t processo, _REG_PP_APONTAMENTO_RECURSOPS* recurso) {
    auto relato = Zerado<_REG_VARMO_OP_APONTAMENTO>();
    relato.lPonteiroOP = op;
    relato.lPonteiroProcesso = processo;
    relato.vQuantidadeApontada = Unidades(1);
    relato.cTipoProducao = 1;
    relato.cTipoItem = 1;
    relato.usDataApontamentoInicio = relato.usDataApontamentoFim = DiaFixado();
    relato.usHoraApontamentoInicio = 8 * 60;
    relato.usHoraApontamentoFim = 9 * 60;
    relato.usQtdRecursos = recurso ? 1 : 0;
    // The report only borrows this pointer, so the caller's resource record must stay alive until
    // the report has been saved.
    relato.pregRecursos = recurso;
    return relato;
  }

  // Shares hub_ rather than owning a cache, so whatever a test changes in the hub is visible to
  // it.
  CPPCalculoCustoOP calculo_;
};

// ---- Forecast ---------------------------------------------------------------------------------------

TEST_F(CalculoCustoOP, ForecastGivesTheNineValuesOfTheWorkedExample) {
  ASSERT_NO_FATAL_FAILURE(UsaValorDaFicha(true));
  CPPDadosOP op = OrdemPrevista();
  _REG_PP_CUSTO_OPPS custo = Zero();
  ASSERT_EQ(calculo_.CalcularPrevisaoCustos(&op, &custo), 0);
  // Direct processes are 1.5 x 3 = 4.5 and direct resources 7.5, giving 12. Indirect is 2 + 5 = 7,
  // resources are 5 + 7.5 = 12.5, and 0.9999 of inputs brings the total to 19.9999.
  const std::array<double, 9> esperado = {19.9999, 12, 7, 12.5, 4.5, 2, 0.9999, 5, 7.5};
  EXPECT_EQ(Valores(custo), esperado);
  // The raw integer is checked too, so that the conversion to double cannot hide a difference in
  // the last decimal.
  EXPECT_EQ(custo.v8CustoTotal.int64, 1999990000);
}

// Each case changes one condition of the worked example. With Q at 0 even the fixed resource and
// the indirect cost vanish, whereas a capacity of 0 or below only drops the per-unit resource and
// leaves the other components as they were.
TEST_F(CalculoCustoOP, ForecastVariants) {
  ASSERT_NO_FATAL_FAILURE(UsaValorDaFicha(true));
  struct Caso {
    const char* nome;
    std::function<CPPDadosOP()> ordem;
    std::array<double, 9> esperado;
  };
  const Caso casos[] = {
      {"every item cancelled: all zero",
       [] {
         CPPDadosOP op = OrdemPrevista();
         op.SetItem(0, Item(2, 2));
         op.SetItem(1, Item(1, 1));
         return op;
       },
       {}},
      {"capacity 0: the per-unit resource adds 0", [] { return OrdemPrevista(0); },
       ComTotais(4.5, 2, 0.9999, 5, 0)},
      {"a negative capacity is no division either", [] { return OrdemPrevista(-2); },
       ComTotais(4.5, 2, 0.9999, 5, 0)},
      {"costing only reporting processes: a non-reporting one keeps resources and inputs",
       [] {
         CPPDadosOP op = OrdemPrevista(4, 0);
         op.SetCustearSoProcessoApontado(1);
         return op;
       },
       ComTotais(0, 0, 0.9999, 5, 7.5)},
      {"costing only reporting processes: a reporting one counts whole",
       [] {
         CPPDadosOP op = OrdemPrevista(4, 1);
         op.SetCustearSoProcessoApontado(1);
         return op;
       },
       ComTotais(4.5, 2, 0.9999, 5, 7.5)},
      {"a non-reporting process counts when the order costs every process", [] { return OrdemPrevista(4, 0); },
       ComTotais(4.5, 2, 0.9999, 5, 7.5)},
      {"direct costs of two processes add before they are multiplied by Q",
       [] {
         CPPDadosOP op = OrdemPrevista();
         op.AdicionaProcesso(Processo(2, 0.25, 1, 4, 1));
         return op;
       },
       ComTotais(5.25, 3, 0.9999, 5, 7.5)},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosOP op = caso.ordem();
    _REG_PP_CUSTO_OPPS custo = Zero();
    custo.v8CustoTotal.int64 = 77;  // cleared by the forecast
    EXPECT_EQ(calculo_.CalcularPrevisaoCustos(&op, &custo), 0);
    const std::array<double, 9> valores = Valores(custo);
    // ComTotais adds doubles, whose last bits may differ from a sum of scaled integers. The
    // tolerance of 1e-9 absorbs that and is still smaller than one unit of the eighth decimal.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(valores[i], caso.esperado[i], 1e-9) << "offset " << 8 * i;
  }
}

// A product of quantity and cost is exact up to the largest 8-decimal value and refused past it,
// with the record all zero; worked out on doubles it came back as 0.
TEST_F(CalculoCustoOP, ACostPastItsFieldIsRefusedAndOneJustBelowIsExact) {
  struct Caso {
    const char* nome;
    double quantidade, direto;
    int32_t resultado;
    int64_t total;
  };
  // The field ends near 92233720368.54. A million times 92233.72 is 92233720000, which fits and
  // leaves room for the indirect 1 in the total; one cent more per unit gives 92233730000 and
  // overflows. In the last case 5e10 fits by itself and only the product with 2 does not.
  const Caso casos[] = {
      {"just below", 1000000, 92233.72, 0, 9223372000000000000},
      {"just past", 1000000, 92233.73, CPPCalculoCustoOP::kValorExcedeCampo, 0},
      {"far past", 2, 50000000000, CPPCalculoCustoOP::kValorExcedeCampo, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosOP op = Ordem({Item(caso.quantidade)}, {Processo(1, caso.direto, 1, 4, 1)});
    _REG_PP_CUSTO_OPPS custo = Zero();
    EXPECT_EQ(calculo_.CalcularPrevisaoCustos(&op, &custo), caso.resultado);
    EXPECT_EQ(custo.v8CustoDiretoProcessos.int64, caso.total);
    EXPECT_EQ(custo.v8CustoIndiretoProcessos.int64, caso.resultado == 0 ? V8(1).int64 : 0);
  }
}

// The quantities summed past their field refuse the cost, with the record all zero: the items'
// net quantity (forecast and realised), an ended process's reports, an outside report's returns.
TEST_F(CalculoCustoOP, AQuantitySumPastItsFieldIsRefused) {
  // This is 2^62, so one such quantity fits and two add up to 2^63, exactly one more than
  // INT64_MAX.
  constexpr int64_t kMetade = INT64_MAX / 2 + 1;
  CPPDadosOPItem grande;
  grande.SetQuantidadeProgramada(CYDeInt64(kMetade));
  CPPDadosOPProcessoApontamento interno = Interno(1);
  interno.SetQuantidadeApontada(CYDeInt64(kMetade));
  // Status 50 is a concluded process, whose own cost is based on the quantity it reported, so the
  // two reports have to be summed.
  CPPDadosOPProcesso apontado = Processo(1, 0, 1, 4, 1, 50);
  for (int i = 0; i < 2; ++i) apontado.AdicionaApontamento(interno);
  CPPDadosOPProcessoApontamento fora;
  fora.SetTipoProducao(0);
  CPPDadosRetornoIndustrializacaoExterna retorno;
  retorno.SetQuantidadeRetornada(CYDeInt64(kMetade));
  for (int i = 0; i < 2; ++i) fora.AdicionaRetornoIndustrializacao(retorno);
  CPPDadosOPProcesso terceirizado = Processo(1, 0, 1, 4, 1, 50);
  terceirizado.AdicionaApontamento(fora);
  const struct {
    const char* nome;
    bool previsao;
    CPPDadosOP op;
  } casos[] = {
      {"items, forecast", true, Ordem({grande, grande}, {Processo(1, 0, 1, 4, 1)})},
      {"items, realised", false, Ordem({grande, grande}, {Processo(1, 0, 1, 4, 1)})},
      {"reports", false, Ordem({Item(1)}, {apontado})},
      {"returns", false, Ordem({Item(1)}, {terceirizado})},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosOP op = caso.op;
    _REG_PP_CUSTO_OPPS custo = Zero();
    // A leftover value shows that a refused sum clears the record, even for the realised cost,
    // which otherwise keeps what it finds there.
    custo.v8CustoTotal.int64 = 7;
    EXPECT_EQ(caso.previsao ? calculo_.CalcularPrevisaoCustos(&op, &custo) : calculo_.CalcularCustoRealizado(&op, &custo),
              CPPCalculoCustoOP::kValorExcedeCampo);
    EXPECT_EQ(Valores(custo), Valores(Zero()));
  }
}

// The input's quantity is 3, so a balance of 2 gives 6, and with a zero first value the
// alternative 1.5 gives 4.5. The extra input of 100 at stock type 2 would change both figures if
// it were counted.
TEST_F(CalculoCustoOP, InputsTakeTheBalanceAt96ElseAt104AndOnlyStockType0) {
  ASSERT_NO_FATAL_FAILURE(UsaValorDaFicha(false));
  CPPDadosOP op = OrdemPrevista();
  op.GetRefProcesso(0).AdicionaInsumo(Insumo(kProdutoSemGrade, 100, 9, 2));  // another stock type
  _REG_PP_CUSTO_OPPS custo = Zero();
  // The first forecast loads the branch's balances; the stand-in keeps no unit values.
  ASSERT_EQ(calculo_.CalcularPrevisaoCustos(&op, &custo), 0);
  EXPECT_EQ(custo.v8CustoInsumos.int64, 0);
  // Checked before placing balances, because the values put next are used only if the branch
  // counts as loaded and is not read again.
  ASSERT_EQ(calculo_.GetFilialSaldos(), kFilial);

  PoeSaldo(2, 7);
  ASSERT_EQ(calculo_.CalcularPrevisaoCustos(&op, &custo), 0);
  EXPECT_EQ(custo.v8CustoInsumos.int64, V8(6).int64);
  PoeSaldo(0, 1.5);
  ASSERT_EQ(calculo_.CalcularPrevisaoCustos(&op, &custo), 0);
  EXPECT_EQ(custo.v8CustoInsumos.int64, V8(4.5).int64);
  EXPECT_EQ(Valores(custo), ComTotais(4.5, 2, 4.5, 5, 7.5));
}

// The calculator remembers which branch its balances belong to. A second order of the same branch
// reuses them, and an order of another branch triggers one more load and moves the remembered
// branch.
TEST_F(CalculoCustoOP, BalancesLoadOncePerBranch) {
  ASSERT_NO_FATAL_FAILURE(UsaValorDaFicha(false));
  const int antes = estoque_.Movimento.Chamadas("LeSaldosProdutos");
  _REG_PP_CUSTO_OPPS custo = Zero();
  CPPDadosOP primeira = OrdemPrevista(), segunda = OrdemPrevista();
  ASSERT_EQ(calculo_.CalcularPrevisaoCustos(&primeira, &custo), 0);
  ASSERT_EQ(calculo_.CalcularPrevisaoCustos(&segunda, &custo), 0);
  EXPECT_EQ(estoque_.Movimento.Chamadas("LeSaldosProdutos"), antes + 1);

  CPPDadosOP outraFilial = OrdemPrevista();
  outraFilial.SetPonteiroFilial(2);
  ASSERT_EQ(calculo_.CalcularPrevisaoCustos(&outraFilial, &custo), 0);
  EXPECT_EQ(calculo_.GetFilialSaldos(), 2);
  EXPECT_EQ(estoque_.Movimento.Chamadas("LeSaldosProdutos"), antes + 2);

  // An order without inputs loads nothing.
  CPPDadosOP semInsumos = OrdemPrevista();
  // This order is back on the first branch while branch 2 is the one loaded, so it would cause a
  // third load if inputs were not the condition for loading.
  semInsumos.GetRefProcesso(0).RemoveTodosInsumo();
  ASSERT_EQ(calculo_.CalcularPrevisaoCustos(&semInsumos, &custo), 0);
  EXPECT_EQ(estoque_.Movimento.Chamadas("LeSaldosProdutos"), antes + 2);
}

TEST_F(CalculoCustoOP, AFailedBalanceLoadIsReturnedWithWhatWasAddedAndNoTotals) {
  estoque_.Movimento.FalhaMetodo("LeSaldosProdutos", 1, E_FAIL);
  CPPDadosOP op = OrdemPrevista();
  _REG_PP_CUSTO_OPPS custo = Zero();
  EXPECT_EQ(calculo_.CalcularPrevisaoCustos(&op, &custo), E_FAIL);
  // Indirect 2 and the resources 5 and 7.5 were already in the record when the load failed. The
  // direct process cost is still 0 because it is summed over the processes and multiplied by Q
  // afterwards, and the four totals are not worked out.
  EXPECT_EQ(Valores(custo), (std::array<double, 9>{0, 0, 0, 0, 0, 2, 0, 5, 7.5}));
  // The branch is not remembered after a failed load; otherwise later forecasts would price inputs
  // from balances that never arrived.
  EXPECT_EQ(calculo_.GetFilialSaldos(), 0);
  // The next forecast loads again.
  EXPECT_EQ(calculo_.CalcularPrevisaoCustos(&op, &custo), 0);
  EXPECT_EQ(calculo_.GetFilialSaldos(), kFilial);
}

// The two calculations treat the record differently on failure. The forecast clears it before
// reading the settings, so the 5 disappears; the realised cost by key fails while reading the
// order, before touching the record, so the 5 stays.
TEST_F(CalculoCustoOP, ReadsWithoutASessionFailAndLeaveTheRecord) {
  CPPBufferDados semSessao;
  CPPCalculoCustoOP calculo;
  calculo.Inicializa(&semSessao);
  CPPDadosOP op = OrdemPrevista();
  _REG_PP_CUSTO_OPPS custo = Zero();
  custo.v8CustoInsumos.int64 = 5;
  EXPECT_LT(calculo.CalcularPrevisaoCustos(&op, &custo), 0);  // the master settings
  EXPECT_EQ(Valores(custo), (std::array<double, 9>{}));
  custo.v8CustoInsumos.int64 = 5;
  EXPECT_LT(calculo.CalcularCustoRealizado(1u, &custo), 0);  // the order by key
  EXPECT_EQ(custo.v8CustoInsumos.int64, 5);
  EXPECT_EQ(custo.v8CustoTotal.int64, 0);

  // A calculator that was never given a cache answers with its own error code for both
  // calculations.
  CPPCalculoCustoOP semCache;
  EXPECT_EQ(semCache.CalcularPrevisaoCustos(&op, &custo), CPPCalculoCustoOP::kNaoInicializado);
  EXPECT_EQ(semCache.CalcularCustoRealizado(1u, &custo), CPPCalculoCustoOP::kNaoInicializado);
}

// ---- Realised cost in memory ----------------------------------------------------------------------

TEST_F(CalculoCustoOP, ARunningProcessAddsOnlyItsReports) {
  CPPDadosOPProcesso processo = Processo(1, 1.5, 2, 4, 1, 1);
  CPPDadosOPProcessoApontamento apontamento = Interno(3);
  apontamento.AdicionaRecurso(RecursoApontado(10, 1, 1));  // 2 hours of the report
  apontamento.AdicionaRecurso(RecursoApontado(5, 0, 2));
  apontamento.AdicionaMovimento(Movimento(2, 1.5));
  apontamento.AdicionaMovimento(Movimento(100, 1, 1));  // another storage type
  processo.AdicionaApontamento(apontamento);
  CPPDadosOP op = Ordem({Item(3)}, {processo});

  _REG_PP_CUSTO_OPPS custo = Zero();
  ASSERT_EQ(calculo_.CalcularCustoRealizado(&op, &custo), 0);
  EXPECT_EQ(Valores(custo), ComTotais(0, 0, 3, 5, 20));

  // Concluded, it adds its own cost on what it reported.
  op.GetRefProcesso(0).SetSituacao(50);
  custo = Zero();
  ASSERT_EQ(calculo_.CalcularCustoRealizado(&op, &custo), 0);
  EXPECT_EQ(Valores(custo), ComTotais(4.5, 2, 3, 5, 20));
}

// The first process does not receive reports, so its direct cost falls on the order's Q: 1.5 x 3 =
// 4.5. The second is always in production, and its costs of 7 would show up in the result if an
// unfinished process were counted.
TEST_F(CalculoCustoOP, WithoutReportsOnlyFinishedNonReportingProcessesCountOnQ) {
  struct Caso {
    const char* nome;
    char situacao;
    char custearSoApontados;
    std::array<double, 9> esperado;
  };
  const Caso casos[] = {
      {"concluded", 50, 0, ComTotais(4.5, 2, 0, 0, 0)},
      {"concluded with loss", 49, 0, ComTotais(4.5, 2, 0, 0, 0)},
      {"interrupted", 62, 0, ComTotais(4.5, 2, 0, 0, 0)},
      {"in production", 1, 0, {}},
      {"cancelled", 51, 0, {}},
      {"costing only reporting processes", 50, 1, {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosOP op = Ordem({Item(3)}, {Processo(1, 1.5, 2, 4, 0, caso.situacao), Processo(2, 7, 7, 4, 0, 1)});
    op.SetCustearSoProcessoApontado(caso.custearSoApontados);
    _REG_PP_CUSTO_OPPS custo = Zero();
    ASSERT_EQ(calculo_.CalcularCustoRealizado(&op, &custo), 0);
    EXPECT_EQ(Valores(custo), caso.esperado);
  }
}

// The operations last 1, 2.5 and 3 hours. A resource of type 1 is charged for all 6.5 hours,
// giving 65, and one of type 2 loses the first hour, giving 55. The report itself spans two hours,
// so neither figure could come from its own times.
TEST_F(CalculoCustoOP, OperationHoursLeaveOut0x50OnlyForAResourceOfType2) {
  const uint16_t dia = DiaFixado();
  for (char tipo : {1, 2}) {
    SCOPED_TRACE(static_cast<int>(tipo));
    CPPDadosApontamentoRecurso recurso = RecursoApontado(10, 1, 1, tipo);
    recurso.AdicionaOperacao(Operacao(dia, 8 * 60, 9 * 60, 0x50));
    recurso.AdicionaOperacao(Operacao(dia, 13 * 60, 15 * 60 + 30, 0x10));
    // Across midnight: 22:00 to 01:00 the next day.
    CPPDadosApontamentoRecursoOperacao noite = Operacao(dia, 22 * 60, 60, 0x10);
    // The end, 60 minutes after midnight, belongs to the next day; with the same date the end
    // would come before the start.
    noite.SetDataApontamentoFinal(dia + 1);
    recurso.AdicionaOperacao(noite);
    CPPDadosOPProcessoApontamento apontamento = Interno(1);
    apontamento.AdicionaRecurso(recurso);
    CPPDadosOPProcesso processo = Processo(1, 0, 0, 4, 1, 1);
    processo.AdicionaApontamento(apontamento);
    CPPDadosOP op = Ordem({Item(1)}, {processo});
    _REG_PP_CUSTO_OPPS custo = Zero();
    ASSERT_EQ(calculo_.CalcularCustoRealizado(&op, &custo), 0);
    EXPECT_EQ(custo.v8CustoDiretoRecursos.int64, V8(tipo == 2 ? 55 : 65).int64);
  }
}

TEST_F(CalculoCustoOP, ReturnsAddInputsAndOutsourcingTimesTheReturnedQuantity) {
  CPPDadosOPProcessoApontamento fora;
  fora.SetTipoProducao(0);
  fora.Setv8CustoTerceirizacao(V8(2));
  fora.AdicionaMovimento(Movimento(1, 0.5));
  for (double quantidade : {3.0, 1.0}) {
    CPPDadosRetornoIndustrializacaoExterna retorno;
    retorno.SetQuantidadeRetornada(Unidades(0, std::llround(quantidade * 10000)));
    retorno.AdicionaMovimento(Movimento(quantidade, 0.25));
    retorno.AdicionaMovimento(Movimento(50, 1, 2));  // another storage type
    fora.AdicionaRetornoIndustrializacao(retorno);
  }
  // A second outside report without returns costs no outsourcing.
  CPPDadosOPProcessoApontamento semRetorno = fora;
  // The copy keeps its outsourcing cost of 2 per unit but has no returned quantity to multiply it
  // by. Its movement is removed as well, so that the input of 0.5 is not counted twice.
  semRetorno.RemoveTodosRetornoIndustrializacao();
  semRetorno.RemoveTodosMovimento();
  CPPDadosOPProcesso terceirizado = Processo(1, 1, 0.5, 4, 1, 50);
  terceirizado.AdicionaApontamento(fora);
  terceirizado.AdicionaApontamento(semRetorno);
  // The next process, finished and not reporting, costs its direct cost on what came back (4).
  CPPDadosOP op = Ordem({Item(10)}, {terceirizado, Processo(2, 0.5, 3, 4, 0, 50)});

  _REG_PP_CUSTO_OPPS custo = Zero();
  ASSERT_EQ(calculo_.CalcularCustoRealizado(&op, &custo), 0);
  // Outsourcing 2 x 4 = 8 and the next process 0.5 x 4 = 2; the outside process reported nothing
  // internally, so its own cost does not count. Inputs 0.5 + 0.75 + 0.25.
  EXPECT_EQ(Valores(custo), ComTotais(10, 3, 1.5, 0, 0));
}

// The reports of 2 and 1.5 make a base of 3.5, which the following non-reporting process uses
// instead of the order's quantity of 10. The per-report flag affects the indirect cost alone: with
// it the first process adds 2 for each report, without it 2 once, so indirect falls from 5 to 3
// and direct stays at 10.5.
TEST_F(CalculoCustoOP, AReportingProcessCostsPerReportAndSetsTheBaseOfTheNext) {
  CPPDadosOPProcesso primeiro = Processo(1, 1, 2, 4, 1, 50);
  primeiro.SetCustoPorApontamento(1);
  primeiro.AdicionaApontamento(Interno(2));
  primeiro.AdicionaApontamento(Interno(1.5));
  CPPDadosOP op = Ordem({Item(10)}, {primeiro, Processo(2, 2, 1, 4, 0, 62)});
  _REG_PP_CUSTO_OPPS custo = Zero();
  ASSERT_EQ(calculo_.CalcularCustoRealizado(&op, &custo), 0);
  // Indirect 2 x 2 reports + 1; direct 1 x 3.5 + 2 x 3.5.
  EXPECT_EQ(Valores(custo), ComTotais(10.5, 5, 0, 0, 0));

  op.GetRefProcesso(0).SetCustoPorApontamento(0);
  custo = Zero();
  ASSERT_EQ(calculo_.CalcularCustoRealizado(&op, &custo), 0);
  EXPECT_EQ(Valores(custo), ComTotais(10.5, 3, 0, 0, 0));
}

// Each resource that must be ignored costs 99, so counting it by mistake would be obvious. The
// processes have no costs of their own, which leaves only the two resources tied to process 7: 3 x
// 10 / 4 = 7.5 direct and 4 indirect.
TEST_F(CalculoCustoOP, ANonReportedResourceCostsOnItsEarlierProcessOnly) {
  CPPDadosOPProcessoApontamento apontamento = Interno(3);
  apontamento.AdicionaRecursoNaoApontado(RecursoApontado(10, 1, 1, 1, 7));  // 3 x 10 / 4
  apontamento.AdicionaRecursoNaoApontado(RecursoApontado(4, 0, 2, 1, 7));   // fixed
  apontamento.AdicionaRecursoNaoApontado(RecursoApontado(99, 0, 1, 1, 9));  // after, not before
  apontamento.AdicionaRecursoNaoApontado(RecursoApontado(99, 0, 1, 1, 8));  // its own process
  apontamento.AdicionaRecursoNaoApontado(RecursoApontado(99, 1, 1, 1, 6));  // capacity 0
  CPPDadosOPProcesso relatado = Processo(8, 0, 0, 1, 1, 1);
  relatado.AdicionaApontamento(apontamento);
  CPPDadosOP op = Ordem({Item(3)}, {Processo(6, 0, 0, 0, 0), Processo(7, 0, 0, 4, 0), relatado,
                                    Processo(9, 0, 0, 1, 0)});
  _REG_PP_CUSTO_OPPS custo = Zero();
  ASSERT_EQ(calculo_.CalcularCustoRealizado(&op, &custo), 0);
  EXPECT_EQ(Valores(custo), ComTotais(0, 0, 0, 4, 7.5));
}

// Unlike the forecast, the realised cost does not clear the record, which is what allows the
// orders of a reprocessing chain to add up in one record. The process does not receive reports, so
// its direct cost uses Q, 1.5 x 3 = 4.5, although a report of 1 is attached.
TEST_F(CalculoCustoOP, TwoRealisedCostsOnOneRecordDouble) {
  CPPDadosOPProcesso processo = Processo(1, 1.5, 2, 4, 0, 50);
  CPPDadosOPProcessoApontamento apontamento = Interno(1);
  apontamento.AdicionaRecurso(RecursoApontado(5, 0, 2));
  apontamento.AdicionaMovimento(Movimento(1, 0.125));
  processo.AdicionaApontamento(apontamento);
  CPPDadosOP op = Ordem({Item(3)}, {processo});
  _REG_PP_CUSTO_OPPS custo = Zero();
  ASSERT_EQ(calculo_.CalcularCustoRealizado(&op, &custo), 0);
  const std::array<double, 9> uma = Valores(custo);
  ASSERT_EQ(uma, ComTotais(4.5, 2, 0.125, 5, 0));
  ASSERT_EQ(calculo_.CalcularCustoRealizado(&op, &custo), 0);
  std::array<double, 9> dobro{};
  for (int i = 0; i < 9; ++i) dobro[i] = 2 * uma[i];
  EXPECT_EQ(Valores(custo), dobro);
}

// ---- Realised cost by key, through the hub --------------------------------------------------------

// The order class as the server serves it, with what one test needs changed in the orders it reads:
// a report's reprocessing order redirected, or a read refused.
class OPAlterada : public CQVPP_OP {
 public:
  std::function<void(_REG_VARMO_OPPS&)> altera;
  // Refuses only reads of this single key; reads of several orders at once go through.
  uint32_t chaveRecusada = 0;

  HRESULT LePonteiros(uint32_t lQtd, uint32_t* plPntrs, _REG_VARMO_OPPS* pRegPS, uint16_t usTipoLeitura) override {
    if (lQtd == 1 && plPntrs[0] == chaveRecusada) return E_FAIL;
    const HRESULT hr = CQVPP_OP::LePonteiros(lQtd, plPntrs, pRegPS, usTipoLeitura);
    // The change is applied to the first record of a successful read, after the base class has
    // filled it, so what is stored remains untouched.
    if (SUCCEEDED(hr) && altera) altera(*pRegPS);
    return hr;
  }
};

TEST_F(CalculoCustoOP, ByKeyAReprocessingOrderIsAddedAndALoopingChainOnce) {
  const int32_t recurso = RecursoCusto5();
  const uint32_t origem = OrdemDe10();
  ASSERT_NE(origem, 0u);
  auto apontado = Zerado<_REG_PP_APONTAMENTO_RECURSOPS>();
  apontado.lPonteiroProcesso = processo_[0];
  apontado.lPonteiroRecurso = recurso;
  _REG_VARMO_OP_APONTAMENTO relato = Relato(origem, processo_[0], &apontado);
  // Asks the save to create a reprocessing order; its key is then found by reading the saved
  // report back.
  relato.cGerouReprocesso = 1;
  uint32_t chave = 0;
  ASSERT_EQ(hub_.GetIOP()->GravaApontamento(relato, &chave), S_OK);
  CPPDadosOPProcessoApontamento lido;
  ASSERT_EQ(hub_.LeApontamento(chave, &lido, 0), S_OK);
  const uint32_t reprocesso = lido.GetChaveOPReprocesso();
  ASSERT_NE(reprocesso, 0u);
  // The key is kept apart because chave is overwritten by the next save, and the reprocessing
  // report has to name the report it came from.
  const uint32_t apontamentoOrigem = chave;
  relato = Relato(reprocesso, processo_[0], &apontado);
  relato.cTipoItem = kItemReprocesso;
  relato.ulChaveApontamentoOPOrigem = apontamentoOrigem;
  ASSERT_EQ(hub_.GetIOP()->GravaApontamento(relato, &chave), S_OK);

  // Alone, the reprocessing order has one report with a fixed resource of 5. The origin has its
  // own 5 and follows its report to the reprocessing order for another 5, making 10.
  _REG_PP_CUSTO_OPPS custo = Zero();
  ASSERT_EQ(calculo_.CalcularCustoRealizado(reprocesso, &custo), 0);
  EXPECT_EQ(custo.v8CustoIndiretoRecursos.int64, V8(5).int64);
  custo = Zero();
  ASSERT_EQ(calculo_.CalcularCustoRealizado(origem, &custo), 0);
  EXPECT_EQ(custo.v8CustoIndiretoRecursos.int64, V8(10).int64);
  EXPECT_EQ(custo.v8CustoTotal.int64, V8(10).int64);

  // The reprocessing order's report made to lead back to the origin: each order once.
  auto* classe = new OPAlterada;
  // The test holds its own reference so that the object outlives its use by the hub; it is given
  // up at the end, after the hub has been detached from it.
  classe->AddRef();
  ASSERT_EQ(classe->Inicializa(SessaoTeste(), 64), S_OK);
  // With this change the two orders point at each other. The calculation has to remember which
  // orders it has already added; otherwise it would follow the loop without end or count 5 more
  // than once per order.
  classe->altera = [&](_REG_VARMO_OPPS& op) {
    if (op.ulChaveOP != reprocesso) return;
    for (uint16_t p = 0; p < op.usQtdProcessos; ++p)
      for (uint16_t a = 0; a < op.pregProcessos[p].usQuantidadeApontamentos; ++a) {
        op.pregProcessos[p].pregApontamentos[a].cGerouReprocesso = 1;
        op.pregProcessos[p].pregApontamentos[a].ulChaveOPReprocesso = origem;
      }
  };
  hub_.SetIOP(classe);
  custo = Zero();
  EXPECT_EQ(calculo_.CalcularCustoRealizado(origem, &custo), 0);
  EXPECT_EQ(custo.v8CustoIndiretoRecursos.int64, V8(10).int64);
  // Starting from the other end gives the same two orders.
  custo = Zero();
  EXPECT_EQ(calculo_.CalcularCustoRealizado(reprocesso, &custo), 0);
  EXPECT_EQ(custo.v8CustoIndiretoRecursos.int64, V8(10).int64);

  // A reprocessing order that cannot be read ends the calculation: what was added stays, no totals.
  classe->altera = nullptr;
  classe->chaveRecusada = reprocesso;
  custo = Zero();
  EXPECT_EQ(calculo_.CalcularCustoRealizado(origem, &custo), E_FAIL);
  // The origin's own resource of 5 is not in the record yet when the read of the reprocessing
  // order fails.
  EXPECT_EQ(custo.v8CustoIndiretoRecursos.int64, 0);
  EXPECT_EQ(custo.v8CustoTotal.int64, 0);
  hub_.SetIOP(nullptr);
  classe->Release();
}

TEST_F(CalculoCustoOP, AReportSavedByAnotherProcessCountsInTheNextRealisedCost) {
  const int32_t recurso = RecursoCusto5();
  const uint32_t op = OrdemDe10();
  ASSERT_NE(op, 0u);
  _REG_PP_CUSTO_OPPS custo = Zero();
  // This first calculation reads the order while it has no reports. The later one must notice the
  // report written by the other process rather than answer from what was read here.
  ASSERT_EQ(calculo_.CalcularCustoRealizado(op, &custo), 0);
  EXPECT_EQ(custo.v8CustoIndiretoRecursos.int64, 0);

  auto apontado = Zerado<_REG_PP_APONTAMENTO_RECURSOPS>();
  apontado.lPonteiroProcesso = processo_[0];
  apontado.lPonteiroRecurso = recurso;
  ASSERT_NO_FATAL_FAILURE(GravaApontamentoEmOutroProcesso(Relato(op, processo_[0], &apontado)));

  custo = Zero();
  ASSERT_EQ(calculo_.CalcularCustoRealizado(op, &custo), 0);
  EXPECT_EQ(custo.v8CustoIndiretoRecursos.int64, V8(5).int64);
}

// ---- Copies -------------------------------------------------------------------------------------------

TEST_F(CalculoCustoOP, ACopyOfAnOwnerOutlivesItWithACacheOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(UsaValorDaFicha(true));
  auto dono = std::make_unique<CPPCalculoCustoOP>();
  // Started with company, user and session instead of a hub, the calculator creates and owns its
  // cache.
  dono->Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  ASSERT_TRUE(dono->GetBufferProprio());
  CPPDadosOP op = OrdemPrevista();
  _REG_PP_CUSTO_OPPS custo = Zero();
  ASSERT_EQ(dono->CalcularPrevisaoCustos(&op, &custo), 0);
  ASSERT_EQ(dono->GetFilialSaldos(), kFilial);

  CPPCalculoCustoOP copia(*dono);
  CPPCalculoCustoOP atribuida;
  atribuida = *dono;
  // A copy of an owner must not point at the owner's cache, which goes away with it. It builds
  // another for the same company and session, and its remembered branch starts at 0 because the
  // balances were not copied.
  for (const CPPCalculoCustoOP* c : {&copia, &atribuida}) {
    EXPECT_TRUE(c->GetBufferProprio());
    EXPECT_NE(c->GetBufferDados(), dono->GetBufferDados());
    EXPECT_EQ(c->GetBufferDados()->GetNumeroSessao(), kSessaoTeste);
    EXPECT_EQ(c->GetBufferDados()->GetEmpresa(), CString(Instalacao::kEmpresa));
    EXPECT_EQ(c->GetFilialSaldos(), 0);  // its cache holds no balances yet
  }
  // Destroying the original first shows that the copies depend on nothing it owned.
  dono.reset();

  const int cargas = estoque_.Movimento.Chamadas("LeSaldosProdutos");
  custo = Zero();
  ASSERT_EQ(copia.CalcularPrevisaoCustos(&op, &custo), 0);
  EXPECT_EQ(Valores(custo), (std::array<double, 9>{19.9999, 12, 7, 12.5, 4.5, 2, 0.9999, 5, 7.5}));
  // One more load is expected, since the copy's new cache begins without the branch's balances.
  EXPECT_EQ(estoque_.Movimento.Chamadas("LeSaldosProdutos"), cargas + 1);
  // Assigning over an owner frees its own cache first.
  atribuida = copia;
  EXPECT_NE(atribuida.GetBufferDados(), copia.GetBufferDados());
  copia.Finaliza();
  EXPECT_EQ(copia.GetBufferDados(), nullptr);
  atribuida.Finaliza();
}

TEST_F(CalculoCustoOP, ACopyOfASharingCalculatorSharesTheCallersCache) {
  CPPDadosOP op = OrdemPrevista();
  _REG_PP_CUSTO_OPPS custo = Zero();
  ASSERT_EQ(calculo_.CalcularPrevisaoCustos(&op, &custo), 0);
  {
    CPPCalculoCustoOP copia(calculo_);
    EXPECT_EQ(copia.GetBufferDados(), &hub_);
    EXPECT_FALSE(copia.GetBufferProprio());
    // The remembered branch is carried over here, unlike in a copy of an owner, because the shared
    // cache already holds those balances.
    EXPECT_EQ(copia.GetFilialSaldos(), kFilial);
    EXPECT_EQ(copia.GetNumeroSessao(), kSessaoTeste);
  }
  // The copy's end leaves the shared cache working.
  EXPECT_TRUE(hub_.GetInicializado());
  EXPECT_EQ(calculo_.CalcularPrevisaoCustos(&op, &custo), 0);

  // Finalising drops the link to the hub and forgets the branch. TearDown then finalises the same
  // calculator again, so a second call has to be harmless.
  calculo_.Finaliza();
  EXPECT_EQ(calculo_.GetBufferDados(), nullptr);
  EXPECT_EQ(calculo_.GetFilialSaldos(), 0);
  EXPECT_FALSE(calculo_.GetInicializado());
}

}  // namespace
