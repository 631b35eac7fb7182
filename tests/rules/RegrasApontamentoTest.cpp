// The production-report rule over the module's classes and the family's stand-ins, in the company
// of EmpresaApontamentos: the order's processes are A (weighed, receives reports, resource R-A in
// its list), B (not weighed, receives reports) and C (the last); operations "O", "P" and "X";
// locations 1 (active, cost account 22), 2 (inactive), 3 (EPT), 4 (ETPE); type-12 entries post
// from account 50 to 12; the product without grids has a balance at branch 1 valued 1.23456789.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/com/taskmem.h"
#include "platform/family/contabil/IntegracaoContabil.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "rules/CPPTrataDadosApontamento.h"
#include "server/op/CQVPP_OP.h"
#include "tests/access/MestreFalso.h"
#include "tests/rules/EmpresaApontamentos.h"

namespace RegrasApontamentoTest {

namespace {

// A failure value that the tests can recognise: the checks on erro.hr compare with exactly this
// one, so a rule that put a general failure in its place would be noticed.
constexpr HRESULT kNegado = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);

// CY counts ten-thousandths in 64 bits, so 8 units become 80000. The scaling has no range check:
// the largest whole number of units that fits is 922337203685477, which the table of large totals
// uses.
CY Unidades4(int64_t n) { return CYDeInt64(n * 10000); }

}  // namespace

// The rule object with its private checks reachable for the tests.
class RegraApontamentoTeste : public CPPTrataDadosApontamento {
 public:
  using CPPTrataDadosApontamento::AtualizaTipoOperacao;
  using CPPTrataDadosApontamento::GetTipoOperacao;
  using CPPTrataDadosApontamento::SetAcumularMsgErros;
};

// The order class with a server clock that cannot be read; it counts the attempts.
class OrdensSemRelogio : public CQVPP_OP {
 public:
  // The attempt is counted before the refusal is returned, so a test can tell a rule that stopped
  // before the clock (0) from one that asked and was denied (1).
  HRESULT BuscaInfoServidor(_REG_VARMO_INFO_SERVIDORPS*) override {
    ++chamadas;
    return kNegado;
  }
  int chamadas = 0;
};

// Ground for the tests of the report rule. SetUp builds the company and one rule over it, Relato
// gives a report that passes as it stands, and a test then changes one thing and reads the code
// through Consiste or straight from TrataGravacao. As the starting report passes, a code that
// comes back can be put down to that change.
class RegrasApontamento : public EmpresaApontamentos {
 protected:
  RegrasApontamento() : EmpresaApontamentos(/*primeiroPesado=*/true) {}

  void SetUp() override {
    // A fatal failure inside a called function ends only that function. The macro also ends this
    // SetUp, so no rule is built over a company that is only half there, and regra_ stays null.
    ASSERT_NO_FATAL_FAILURE(EmpresaApontamentos::SetUp());
    regra_ = &NovaRegra<RegraApontamentoTeste>();
  }

  // A report that passes: process A, operation "O", 8 of gross 10 and tare 2 on the day after the
  // emission, resource R-A, one stock entry of 3 at location 1 without a unit value.
  CPPDadosOPProcessoApontamento Relato() const {
    CPPDadosOPProcessoApontamento relato;
    // 5 is the type the rule takes as imported; with 1 the same report is refused with 1057.
    relato.SetTipoApontamento(5);
    relato.SetPonteiroOP(static_cast<int32_t>(chaveOP_));
    relato.SetPonteiroProcesso(processos_[0]);
    relato.SetPonteiroOperacaoProducao(operacoes_[0]);
    relato.SetQuantidadeApontada(Unidades4(8));
    relato.SetQuantidadeBruta(Unidades4(10));
    // Gross less tare has to equal the reported quantity on a weighed process: 10 - 2 = 8.
    // Changing one of the three without the others brings 1062.
    relato.SetQuantidadeTara(Unidades4(2));
    relato.SetDataApontamentoInicio(static_cast<uint16_t>(DiaFixado() + 1));
    // Hours are minutes since midnight: 480 is 08:00 and 540, below, is 09:00. The lines of the
    // resource-operation tests have to lie within these two.
    relato.SetHoraApontamentoInicio(480);
    relato.SetDataApontamentoFim(static_cast<uint16_t>(DiaFixado() + 1));
    relato.SetHoraApontamentoFim(540);
    relato.SetPonteiroSuplementoInfo1(1);
    CPPDadosApontamentoRecurso recurso;
    recurso.SetPonteiroRecurso(recurso_[0]);
    relato.AdicionaRecurso(recurso);
    // A unit value of 0 leaves the entry to be valued from the stock balance; one that is not 0 is
    // taken as given.
    relato.AdicionaMovimento(Entrada(3, 0));
    return relato;
  }
  // The two figures come in different scales: quantidade in whole units, which are scaled here to
  // four decimals, and valor8 already raw with eight, so that 250000000 means 2.5.
  static CPPDadosOPMovimento Entrada(int64_t quantidade, int64_t valor8) {
    CPPDadosOPMovimento entrada;
    entrada.SetregPosicaoProduto({kProdutoSemGrade, 0, 0, 0});
    entrada.SetQuantidade(Unidades4(quantidade));
    entrada.Setv8ValorUnitario(CYDeInt64(valor8));
    entrada.SetPonteiroLocalArmazenagem(kLocalAtivo);
    return entrada;
  }

  // The rule's answer: 0 when it passes, else the code.
  int32_t Consiste(CPPDadosOPProcessoApontamento& relato) {
    // Only lCodigo is handed back, so the tests that also look at hr call TrataGravacao
    // themselves. The structure starts zeroed, and the code is read only after a refusal.
    CPPServidores::PPMensagemErro erro{};
    return regra_->TrataGravacao(&relato, erro) ? 0 : erro.lCodigo;
  }

  RegraApontamentoTeste* regra_ = nullptr;
};

// Two facts about the start of the rule: the operation type it works out for a report is an
// inclusion, and the import check comes before the first read. The second is shown by counting
// what each source was asked, first with type 1 and then with type 5.
TEST_F(RegrasApontamento, OnlyImportedReportsAreCheckedAndEveryReportIsNew) {
  CPPDadosOPProcessoApontamento relato = Relato();
  regra_->AtualizaTipoOperacao(&relato);
  EXPECT_EQ(regra_->GetTipoOperacao(), CPPTrataDados::TipoInclusao);

  // A report that is not imported is refused before any read: the order class, the master and
  // the inventory see nothing.
  auto& regra = NovaRegra<RegraApontamentoTeste>();
  auto* ordens = new OrdensSemRelogio;
  // The test holds a reference of its own until the Release at the end, so the counter can still
  // be read after the rule has used the object.
  ordens->AddRef();
  regra.SetIOP(ordens);
  MestreFalso mestre;
  regra.SetIMestrePP(&mestre);
  const auto criacoesEstoque = [this] {
    return estoque_.Mestre.Criacoes() + estoque_.Armazenagem.Criacoes() + estoque_.Movimento.Criacoes();
  };
  const int criacoes = criacoesEstoque();
  relato.SetTipoApontamento(1);
  CPPServidores::PPMensagemErro erro{};
  EXPECT_FALSE(regra.TrataGravacao(&relato, erro));
  EXPECT_EQ(erro.lCodigo, 1057);
  // A refusal by the rule itself carries a code and no HRESULT; hr is kept for calls that failed.
  EXPECT_EQ(erro.hr, 0);
  EXPECT_EQ(ordens->chamadas, 0);
  EXPECT_EQ(mestre.leituras, 0);
  EXPECT_EQ(criacoesEstoque(), criacoes);
  // The same report imported goes to the order class first.
  relato.SetTipoApontamento(5);
  // The same erro goes in again, still holding 1057, so the 1067 below also shows that the earlier
  // code is replaced.
  EXPECT_FALSE(regra.TrataGravacao(&relato, erro));
  EXPECT_EQ(erro.lCodigo, 1067);
  EXPECT_EQ(ordens->chamadas, 1);
  regra.SetIOP(nullptr);
  regra.SetIMestrePP(nullptr);
  ordens->Release();
}

// One report is followed through the whole rule: fields the caller may not choose are overwritten,
// the missing ones are filled in, and the two entries show the two ways of valuing, from the
// balance and from a given unit value.
TEST_F(RegrasApontamento, AReportThatPassesIsCompletedValuedAndPosted) {
  CPPDadosOPProcessoApontamento relato = Relato();
  // This value and the next ones are wrong on purpose. The rule has to put 0, 1 and -1 in their
  // place and empty the list of incoming movements; a report left at its defaults could not show
  // that.
  relato.SetPonteiroApontamento(77);
  relato.SetTipoProducao(9);
  relato.SetIdxTolerancia(4);
  relato.AdicionaMvtoEntrada(Entrada(1, 0));
  relato.AdicionaMovimento(Entrada(2, 250000000));  // 2.5 given
  // Counted after the report is built and again straight after the call, so a difference can only
  // come from blocks the rule took and did not give back.
  const int32_t blocos = TaskMemoryOutstandingBlocks();
  ASSERT_EQ(Consiste(relato), 0);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);

  EXPECT_EQ(relato.GetPonteiroApontamento(), 0);
  EXPECT_EQ(relato.GetTipoProducao(), 1);
  EXPECT_EQ(relato.GetIdxTolerancia(), -1);
  EXPECT_EQ(relato.GetQuantidadeMvtoEntrada(), 0);
  EXPECT_EQ(relato.GetTipoOperacao(), 'O');
  EXPECT_EQ(relato.GetQuantidadeBruta().int64, Unidades4(10).int64) << "a weighed process keeps its weights";
  // Relato does not set the process on the resource; the rule copies it from the report.
  EXPECT_EQ(relato.GetRefRecurso(0).GetPonteiroProcesso(), processos_[0]);

  ASSERT_EQ(relato.GetQuantidadeMovimento(), 2);
  CPPDadosOPMovimento& saldo = relato.GetRefMovimento(0);
  // 0 marks a value taken from the balance and 2, on the second entry, a value given by the
  // caller.
  EXPECT_EQ(saldo.GetTipoValor(), 0);
  EXPECT_EQ(saldo.GetValorTotal().int64, 37000) << "3 x 1.23456789 = 3.70";
  // The unit value 1.23456789 is rounded to 1 because the product has no stock decimals, yet the
  // total is 3.70 and not 3.00: it is worked out from the unrounded value. Rounding first would
  // change both the total and the posting.
  EXPECT_EQ(saldo.Getv8ValorUnitario().int64, 100000000) << "the product keeps no stock decimals";
  EXPECT_EQ(saldo.GetFormaValorizacao(), kFormaValorizacao);
  EXPECT_EQ(saldo.GetPonteiroContaProdutoElaboracao(), kContaCusto);
  EXPECT_EQ(saldo.GetTipoMovimento(), 12);
  EXPECT_EQ(saldo.GetPonteiroFilial(), kFilial);
  EXPECT_NE(saldo.GetDataMovimento(), 0);
  ASSERT_EQ(saldo.GetQuantidadeContabil(), 1) << "the grid's one line";
  _REG_ES_CONTABILIZACAOPS lancamento;
  saldo.GetRefContabil(0).CopiarPara(&lancamento);
  // The copy brings arrays of its own that have to be released. The plain fields are still there
  // afterwards, which is why the value and the accounts can be read below.
  CPPDadosMovimentoContabilizacao::LiberaArraysDeCopiarPara(&lancamento);
  EXPECT_EQ(lancamento.vValor.int64, 37000);
  EXPECT_EQ(lancamento.lPonteiroContaDebito, kContaGerencial);
  EXPECT_EQ(lancamento.lPonteiroContaCredito, 12);

  CPPDadosOPMovimento& informado = relato.GetRefMovimento(1);
  EXPECT_EQ(informado.GetTipoValor(), 2);
  // 2 units at 2.5 make 5.00, which is 50000 in four decimals.
  EXPECT_EQ(informado.GetValorTotal().int64, 50000);
}

// The total is worked out to the cent however large the figures, and posted as it is, up to the
// largest value the movement's four-decimal total holds; past it the report is refused with 1066
// and the entry keeps nothing. The eight-decimal product that the total went through stopped at
// ninety-two billion.
TEST_F(RegrasApontamento, ALargeTotalIsExactUpToItsFieldAndRefusedPastIt) {
  struct Caso {
    const char* nome;
    int64_t quantidade;  // units
    int64_t valor8;      // raw unit value
    int32_t codigo;
    int64_t total;  // raw, four decimals
  };
  // The first pair straddles the point where a raw total in eight decimals would leave 64 bits:
  // 92233720368 x 10^8 is 9223372036800000000 and still fits, one unit more does not. With four
  // decimals both fit easily. The limit that counts is the later one, near 922337203685477 units:
  // there a unit value of 1.00000001 adds over nine million to the total and takes it past the
  // field.
  const Caso casos[] = {
      {"just below the eight-decimal limit", 92233720368, 100000000, 0, 922337203680000},
      {"just past the eight-decimal limit", 92233720369, 100000000, 0, 922337203690000},
      {"2 x 50.000.000.000,00", 2, 5000000000000000000, 0, 1000000000000000},
      {"1.000.000 x 100.000,00", 1000000, 10000000000000, 0, 1000000000000000},
      {"1.000 x 1.000.000,00", 1000, 100000000000000, 0, 10000000000000},
      {"just below the total's limit", 922337203685477, 100000000, 0, 9223372036854770000},
      {"just past the total's limit", 922337203685477, 100000001, 1066, 0},
      // The product keeps no stock decimals: 92.233.720.368,54775807 becomes 92.233.720.369.
      {"a unit value whose rounding passes its field", 1, INT64_MAX, 1066, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosOPProcessoApontamento relato = Relato();
    // This replaces the entry that Relato put in, so the report still has a single entry and the
    // code can only come from the figures of the case.
    relato.SetMovimento(0, Entrada(caso.quantidade, caso.valor8));
    ASSERT_EQ(Consiste(relato), caso.codigo);
    const CPPDadosOPMovimento& entrada = relato.GetRefMovimento(0);
    // For a refused case this expects 0: the entry keeps the total it came with, even where the
    // total itself would have fitted and only the rounded unit value did not.
    EXPECT_EQ(entrada.GetValorTotal().int64, caso.total);
    if (caso.codigo != 0) {
      EXPECT_EQ(entrada.GetQuantidadeContabil(), 0) << "a refused entry is not stored back";
      // A refused entry has no accounting line, so there is nothing to copy below.
      continue;
    }
    ASSERT_EQ(entrada.GetQuantidadeContabil(), 1);
    _REG_ES_CONTABILIZACAOPS lancamento;
    relato.GetRefMovimento(0).GetRefContabil(0).CopiarPara(&lancamento);
    CPPDadosMovimentoContabilizacao::LiberaArraysDeCopiarPara(&lancamento);
    EXPECT_EQ(lancamento.vValor.int64, caso.total);
  }
}

// Each row breaks a passing report in one place and names the code that must come back. When a
// check is added to the rule, Relato has to satisfy it too, or the rows for later checks will
// report the new code instead of their own.
TEST_F(RegrasApontamento, EachFailedCheckGivesItsCode) {
  using Ajuste = std::function<void(CPPDadosOPProcessoApontamento&)>;
  // Some rows differ only in how the pointer is wrong: process 999 does not exist (505), while
  // processo_[0] exists but belongs to no process of this order (1059). "P with a quantity" needs
  // no other change because Relato already reports 8. "Start after end" puts 600 against an end of
  // 540 on the same day.
  const struct {
    const char* caso;
    int32_t codigo;
    Ajuste ajuste;
  } casos[] = {
      {"order unknown", 1058, [](auto& r) { r.SetPonteiroOP(r.GetPonteiroOP() + 4096); }},
      {"process unknown", 505, [](auto& r) { r.SetPonteiroProcesso(999); }},
      {"process not in the order", 1059, [this](auto& r) { r.SetPonteiroProcesso(processo_[0]); }},
      {"last process", 1060, [this](auto& r) { r.SetPonteiroProcesso(processos_[2]); }},
      {"operation unknown", 151, [](auto& r) { r.SetPonteiroOperacaoProducao(999); }},
      {"operation X", 152, [this](auto& r) { r.SetPonteiroOperacaoProducao(operacoes_[2]); }},
      {"P with a quantity", 153, [this](auto& r) { r.SetPonteiroOperacaoProducao(operacoes_[1]); }},
      {"O with 0", 17, [](auto& r) { r.SetQuantidadeApontada(CY{}); }},
      {"weighed without gross", 1061, [](auto& r) { r.SetQuantidadeBruta(CY{}); }},
      {"weighed 7 of 10 - 2", 1062, [](auto& r) { r.SetQuantidadeApontada(Unidades4(7)); }},
      {"no start date", 552, [](auto& r) { r.SetDataApontamentoInicio(0); }},
      {"no end date", 734, [](auto& r) { r.SetDataApontamentoFim(0); }},
      {"start after end", 735, [](auto& r) { r.SetHoraApontamentoInicio(600); }},
      {"start before emission", 737,
       [](auto& r) {
         // Only the start goes back, to the day before the emission. The end stays where it was,
         // so the period is still in order and the emission check is the one that answers.
         r.SetDataApontamentoInicio(static_cast<uint16_t>(DiaFixado() - 1));
       }},
      {"information 2 on a '1' category", 1054, [](auto& r) { r.SetPonteiroSuplementoInfo2(1); }},
      {"information 3 unknown", 1055, [](auto& r) { r.SetPonteiroSuplementoInfo3(99); }},
      {"resource unknown", 410, [](auto& r) { r.GetRefRecurso(0).SetPonteiroRecurso(999); }},
      {"resource outside the process", 409,
       [this](auto& r) { r.GetRefRecurso(0).SetPonteiroRecurso(recurso_[1]); }},
      {"disregard times 2", 20, [](auto& r) { r.GetRefRecurso(0).SetDesconsiderarTempos(2); }},
      {"entry without product", 10,
       [](auto& r) { r.GetRefMovimento(0).SetregPosicaoProduto({0, 0, 0, 0}); }},
      {"entry product unknown", 11,
       [](auto& r) { r.GetRefMovimento(0).SetregPosicaoProduto({999, 0, 0, 0}); }},
      {"entry of 0", 17, [](auto& r) { r.GetRefMovimento(0).SetQuantidade(CY{}); }},
      {"entry without location", 40, [](auto& r) { r.GetRefMovimento(0).SetPonteiroLocalArmazenagem(0); }},
      {"location unknown", 42, [](auto& r) { r.GetRefMovimento(0).SetPonteiroLocalArmazenagem(99); }},
      {"location inactive", 41,
       [](auto& r) { r.GetRefMovimento(0).SetPonteiroLocalArmazenagem(kLocalInativo); }},
      {"location EPT", 1014, [](auto& r) { r.GetRefMovimento(0).SetPonteiroLocalArmazenagem(kLocalEPT); }},
      {"location ETPE", 1014, [](auto& r) { r.GetRefMovimento(0).SetPonteiroLocalArmazenagem(kLocalETPE); }},
      {"production type 2", 716, [](auto& r) { r.GetRefMovimento(0).SetTipoProducao(2); }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    // The report is new for each row because the rule writes into it, while the rule object is the
    // same throughout: a refusal must leave nothing in it that changes the next answer.
    CPPDadosOPProcessoApontamento relato = Relato();
    caso.ajuste(relato);
    // Accumulation does not make the rule go on past its first failure.
    regra_->SetAcumularMsgErros(true);
    EXPECT_EQ(Consiste(relato), caso.codigo);
  }
}

TEST_F(RegrasApontamento, NotWeighedProcessZeroesGrossAndTareAndStopReportsTakeNoQuantity) {
  CPPDadosOPProcessoApontamento relato = Relato();
  relato.SetPonteiroProcesso(processos_[1]);
  // Resource R-A is in the list of process A only. Left in the report of process B, it would be
  // refused as a resource outside the process.
  relato.RemoveTodosRecurso();
  // 5 does not match the 10 - 2 still in the report. It passes because the net weight is not
  // compared on a process that is not weighed, and both weights are then cleared.
  relato.SetQuantidadeApontada(Unidades4(5));
  ASSERT_EQ(Consiste(relato), 0);
  EXPECT_EQ(relato.GetQuantidadeBruta().int64, 0);
  EXPECT_EQ(relato.GetQuantidadeTara().int64, 0);

  CPPDadosOPProcessoApontamento parada = Relato();
  // Process A is weighed, and operation "O" without a gross weight gives 1061 there. Operation "P"
  // takes no quantity, and with it the zero weights and the empty list of entries are accepted.
  parada.SetPonteiroOperacaoProducao(operacoes_[1]);
  parada.SetQuantidadeApontada(CY{});
  parada.SetQuantidadeBruta(CY{});
  parada.SetQuantidadeTara(CY{});
  parada.RemoveTodosMovimento();
  EXPECT_EQ(Consiste(parada), 0);
}

TEST_F(RegrasApontamento, PeriodAndSupplementaryInformationAreChecked) {
  _REG_VARMO_MESTRE mestre;
  ASSERT_EQ(hub_.GetIMestrePP()->Le(&mestre), S_OK);
  // Every case starts again from this copy, so a requirement switched on by one does not carry
  // over to the next.
  const _REG_VARMO_MESTRE original = mestre;
  using Ajuste = std::function<void(CPPDadosOPProcessoApontamento&)>;
  // For the rows where the period or the requirement is itself the cause and the report stays as
  // it is.
  const auto nada = [](CPPDadosOPProcessoApontamento&) {};
  // The bounds given to Periodo are days counted from the fixed day, which is also the day of
  // emission. A period from 1 to 30 therefore starts one day too late and one from -30 to -1 ends
  // one day too early; both give 718.
  const struct {
    const char* caso;
    _REG_CN_PERIODOPS periodo;
    uint8_t obriga[3];
    Ajuste ajuste;
    int32_t codigo;
  } casos[] = {
      {"emitted before the period", Periodo(1, 30), {0, 0, 0}, nada, 718},
      {"emitted after the period", Periodo(-30, -1), {0, 0, 0}, nada, 718},
      {"information 1 on a '2' category", Periodo(-30, 30), {0, 0, 0},
       [](auto& r) { r.SetPonteiroSuplementoInfo1(2); }, 1053},
      {"information 1 required", Periodo(-30, 30), {1, 0, 0}, [](auto& r) { r.SetPonteiroSuplementoInfo1(0); }, 1063},
      {"information 2 required", Periodo(-30, 30), {0, 1, 0}, nada, 1064},
      {"information 3 required", Periodo(-30, 30), {0, 0, 1}, nada, 1065},
      {"information 1 to 3 given", Periodo(-30, 30), {1, 1, 1},
       [](auto& r) {
         // Information 1 is already in the report, so with these two all three requirements are
         // met. The pointers 2 and 3 also fit the category of their field; 1 in field 2 would give
         // 1054.
         r.SetPonteiroSuplementoInfo2(2);
         r.SetPonteiroSuplementoInfo3(3);
       },
       0},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, caso.periodo), S_OK);
    mestre = original;
    mestre.cObrigaInfSupl1 = caso.obriga[0];
    mestre.cObrigaInfSupl2 = caso.obriga[1];
    mestre.cObrigaInfSupl3 = caso.obriga[2];
    ASSERT_EQ(hub_.GetIMestrePP()->Grava(mestre), S_OK);
    // A rule of its own: the master server takes the open period when it starts.
    auto& regra = NovaRegra<RegraApontamentoTeste>();
    CPPDadosOPProcessoApontamento relato = Relato();
    caso.ajuste(relato);
    CPPServidores::PPMensagemErro erro{};
    // The result is not looked at, since the table holds both refusals and a pass. The code is
    // enough: erro starts zeroed and a pass leaves it at 0.
    regra.TrataGravacao(&relato, erro);
    EXPECT_EQ(erro.lCodigo, caso.codigo);
  }
}

TEST_F(RegrasApontamento, TodayPastTheOpenPeriodGives601) {
  // The period runs from 30 days before the emission to 10 days after it. The emission check (718)
  // is thus satisfied, and once the clock is moved on a month only the check on today's date can
  // refuse.
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, Periodo(-30, 10)), S_OK);
  // A month on: the order's emission still lies in the period, today no longer.
  empresa_.GetInstalacao().GravaValor("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                      "QV_DATETIME", "1;10/06/2024;10:00:00:000;15/01/2024;09:00:00:000");
  auto& regra = NovaRegra<RegraApontamentoTeste>();
  CPPDadosOPProcessoApontamento relato = Relato();
  CPPServidores::PPMensagemErro erro{};
  EXPECT_FALSE(regra.TrataGravacao(&relato, erro));
  EXPECT_EQ(erro.lCodigo, 601);
}

// Four sources fail one at a time with the same HRESULT. Each has its own code, so the caller
// learns which read failed, and hr still tells why.
TEST_F(RegrasApontamento, AFailedServerReadGivesItsCodeAndKeepsItsHResult) {
  MestreFalso mestreFalso;
  mestreFalso.resposta = kNegado;
  auto* ordens = new OrdensSemRelogio;
  ordens->AddRef();
  const struct {
    const char* caso;
    std::function<void(RegraApontamentoTeste&)> injeta;
    int32_t codigo;
  } casos[] = {
      {"server clock", [&](auto& regra) { regra.SetIOP(ordens); }, 1067},
      {"inventory master", [&](auto&) { estoque_.Mestre.FalhaMetodo("LeMestre", 1, kNegado); }, 1069},
      {"module master", [&](auto& regra) { regra.SetIMestrePP(&mestreFalso); }, 600},
      {"stock balance", [&](auto&) { estoque_.Movimento.FalhaMetodo("LeSaldosProdutos", 1, kNegado); }, 1068},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    // A rule of its own for each case, so that nothing injected or already read by an earlier one
    // is left in it.
    auto& regra = NovaRegra<RegraApontamentoTeste>();
    caso.injeta(regra);
    CPPDadosOPProcessoApontamento relato = Relato();
    const int32_t blocos = TaskMemoryOutstandingBlocks();
    CPPServidores::PPMensagemErro erro{};
    EXPECT_FALSE(regra.TrataGravacao(&relato, erro));
    EXPECT_EQ(erro.lCodigo, caso.codigo);
    EXPECT_EQ(erro.hr, kNegado);
    // The reads that succeeded before the failing one may have allocated; the early way out has to
    // release that as well.
    EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
    // Both are cleared whichever one the case injected, before mestreFalso leaves its scope and
    // ordens is released.
    regra.SetIOP(nullptr);
    regra.SetIMestrePP(nullptr);
  }
  ordens->Release();
}

TEST_F(RegrasApontamento, AFailedPostingGives1080AloneAndLeavesNoBlock) {
  // Method 0 makes the posting ask the accounting side about each entry, after it has allocated
  // them: the refusal comes with the entries in the record.
  ASSERT_NO_FATAL_FAILURE(SemeiaEstoqueEContabil(0));
  // The accounting side is made to answer with a refusal. It stays in force until it is set back
  // to 0, which has to happen before the second half, or the reports there would meet this refusal
  // too.
  ASSERT_EQ(InjetaCodigoIntegracaoCT(Instalacao::kEmpresa, 15, -1), S_OK);
  CPPDadosOPProcessoApontamento relato = Relato();
  const int32_t blocos = TaskMemoryOutstandingBlocks();
  CPPServidores::PPMensagemErro erro{};
  EXPECT_FALSE(regra_->TrataGravacao(&relato, erro));
  EXPECT_EQ(erro.lCodigo, 1080);
  // The accounting side answered and said no, so there is no failed call to report: 1080 stands
  // without an HRESULT.
  EXPECT_EQ(erro.hr, 0);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
  EXPECT_EQ(relato.GetRefMovimento(0).GetQuantidadeContabil(), 0) << "a refused entry is not stored back";

  // A posting that cannot start.
  ASSERT_EQ(InjetaCodigoIntegracaoCT(Instalacao::kEmpresa, 0, 0), S_OK);
  // The failure holds for one call. The report outro uses it up, and terceiro, through the same
  // rule object, is posted normally.
  contabil_.IntegracaoContabil.FalhaMetodo("Inicializa", 1, E_FAIL);
  CPPDadosOPProcessoApontamento outro = Relato();
  EXPECT_EQ(Consiste(outro), 1080);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
  // And the next one posts again.
  CPPDadosOPProcessoApontamento terceiro = Relato();
  EXPECT_EQ(Consiste(terceiro), 0);
  EXPECT_EQ(terceiro.GetRefMovimento(0).GetQuantidadeContabil(), 1);
}

// Resource-operation lines against a resource type "TR" whose operation "O" records a required
// counter (equal readings not allowed), a required quantity, a required date interval and a
// required detail of 3 to 10 characters; its operation "P" records an interval of kind 2, its
// operation "X" a required numeric interval (a stored type keeps one definition of each kind).
// Resource "RT" is of that type.
class RegrasApontamentoRecursoOperacao : public RegrasApontamento {
 protected:
  void SetUp() override {
    RegrasApontamento::SetUp();
    // The base SetUp may have stopped on a fatal failure, and that does not stop this one. Without
    // the check the lines below would use servers that were not set up.
    if (HasFatalFailure()) return;
    // The record starts as zeros and only what the tests need is switched on. The permission for
    // equal readings stays off that way, which is why a counter from 10 to 10 is refused with 163.
    auto contador = Zerado<_REG_PP_TIPO_RECURSO_CONTADORPS>();
    contador.cObrigatorio = 1;
    auto quantidade = Zerado<_REG_PP_TIPO_RECURSO_QUANTIDADEPS>();
    quantidade.cObrigatorio = 1;
    auto intervaloData = Zerado<_REG_PP_TIPO_RECURSO_INTERVALOPS>();
    intervaloData.cObrigatorio = 1;
    // 1 makes this an interval of dates. Left at 0, as in intervaloValor, it is an interval of
    // numbers, and 2 is a kind the rule refuses with 164.
    intervaloData.cValorData = 1;
    auto intervaloValor = Zerado<_REG_PP_TIPO_RECURSO_INTERVALOPS>();
    intervaloValor.cObrigatorio = 1;
    auto detalhe = Zerado<_REG_PP_TIPO_RECURSO_DETALHEPS>();
    detalhe.cObrigatorio = 1;
    // Both limits are included: 10 characters pass, while 11, or only 2, give 168.
    detalhe.usMinCaracteres = 3;
    detalhe.usMaxCaracteres = 10;
    auto intervaloTipo2 = Zerado<_REG_PP_TIPO_RECURSO_INTERVALOPS>();
    intervaloTipo2.cValorData = 2;

    _REG_PP_TIPO_RECURSO_OPERACAOPS definicoes[3] = {Zerado<_REG_PP_TIPO_RECURSO_OPERACAOPS>(),
                                                     Zerado<_REG_PP_TIPO_RECURSO_OPERACAOPS>(),
                                                     Zerado<_REG_PP_TIPO_RECURSO_OPERACAOPS>()};
    auto& o = definicoes[0];
    o.ulPonteiroOperacaoProducao = static_cast<uint32_t>(operacoes_[0]);
    // The flag, the count and the pointer of each kind go together, so a kind added to a
    // definition needs all three. The pointers lead to local records of this function, which live
    // until the type has been written.
    o.cApontaContador = o.cApontaQuantidade = o.cApontaIntervalo = o.cApontaDetalhe = 1;
    o.usQuantApontaContador = 1;
    o.pregContadores = &contador;
    o.usQuantApontaQuantidade = 1;
    o.pregQuantidades = &quantidade;
    o.usQuantApontaIntervalo = 1;
    o.pregIntervalos = &intervaloData;
    o.usQuantApontaDetalhe = 1;
    o.pregDetalhes = &detalhe;
    auto& p = definicoes[1];
    p.ulPonteiroOperacaoProducao = static_cast<uint32_t>(operacoes_[1]);
    p.cApontaIntervalo = 1;
    p.usQuantApontaIntervalo = 1;
    p.pregIntervalos = &intervaloTipo2;
    auto& x = definicoes[2];
    x.ulPonteiroOperacaoProducao = static_cast<uint32_t>(operacoes_[2]);
    x.cApontaIntervalo = 1;
    x.usQuantApontaIntervalo = 1;
    x.pregIntervalos = &intervaloValor;

    auto tipo = Zerado<_REG_PP_TIPO_RECURSOPS>();
    Texto(tipo.szCodigo, "TR");
    Texto(tipo.szDescricao, "Tipo");
    tipo.cTipo = 1;
    // The count must agree with the length of definicoes, since the pointer alone does not tell
    // the server where the list ends.
    tipo.usQuantOperacaoRecurso = 3;
    tipo.pregOperacoes = definicoes;
    uint32_t ponteiroTipo = 0;
    // The type is written before the resource because the key returned here goes into the
    // resource's record.
    ASSERT_EQ(hub_.GetITipoRecurso()->Grava(0, tipo, &ponteiroTipo), S_OK);

    auto recurso = Zerado<_REG_PP_RECURSOPS>();
    Texto(recurso.szCodigo, "RT");
    Texto(recurso.szDescricao, "Recurso do tipo");
    recurso.usPonteiroFilial = kFilial;
    recurso.cAtivo = 'A';
    recurso.cTipo = 1;
    recurso.ulPonteiroTipoRecurso = ponteiroTipo;
    ASSERT_EQ(hub_.GetIRecurso()->Grava(0, recurso, &recursoDoTipo_), S_OK);

    // [3] not shown in resource reports, [4] inactive, [5] not of the type.
    for (const auto& [codigo, visivel, ativo] :
         {std::tuple{"NV", 0, 'A'}, std::tuple{"IN", 1, 'I'}, std::tuple{"FT", 1, 'A'}}) {
      auto operacao = Zerado<_REG_VARMO_OPERACAO_PRODUCAOPS>();
      Texto(operacao.szCodigo, codigo);
      Texto(operacao.szDescricao, "Operacao");
      operacao.cTipoOperacao = 'O';
      operacao.cVisualizarEmApontamentoRecurso = static_cast<uint8_t>(visivel);
      operacao.cAtivo = static_cast<uint8_t>(ativo);
      int32_t ponteiro = 0;
      ASSERT_EQ(hub_.GetIOperacaoProducao()->Grava(0, operacao, &ponteiro), S_OK);
      // The order of the loop fixes the indexes the cases use: 3 is refused with 152, 4 with 161,
      // and 5, which is shown and active, gets as far as the check against the type and gives 169.
      operacoes_.push_back(ponteiro);
    }
  }

  // A line of operation "O" that passes: 08:10 to 08:50 on the report's day (08:00 to 09:00),
  // every row filled.
  CPPDadosApontamentoRecursoOperacao Linha() const {
    const uint16_t dia = static_cast<uint16_t>(DiaFixado() + 1);
    CPPDadosApontamentoRecursoOperacao linha;
    linha.SetPonteiroOperacaoProducao(static_cast<uint32_t>(operacoes_[0]));
    linha.SetDataApontamentoInicial(dia);
    // 490 is 08:10 and 530 is 08:50, both inside the report's 480 to 540. The cases step just
    // outside with 470 and 541.
    linha.SetHoraApontamentoInicial(490);
    linha.SetDataApontamentoFinal(dia);
    linha.SetHoraApontamentoFinal(530);
    // A list is checked only when its flag is on in the line and in the definition; otherwise its
    // rows are dropped. All four are on here so that every list is reached.
    linha.SetApontaContador(1);
    linha.SetApontaQuantidade(1);
    linha.SetApontaIntervalo(1);
    linha.SetApontaDetalhe(1);
    CPPDadosApontamentoRecursoOperacaoContador contador;
    contador.SetContadorInicial(Unidades4(10));
    contador.SetContadorFinal(Unidades4(20));
    linha.AdicionaContador(contador);
    CPPDadosApontamentoRecursoOperacaoQuantidade quantidade;
    quantidade.SetQuantidade(Unidades4(5));
    linha.AdicionaQuantidade(quantidade);
    CPPDadosApontamentoRecursoOperacaoIntervalo datas;
    datas.SetDataInicial(dia);
    datas.SetHoraInicial(490);
    datas.SetDataFinal(dia);
    datas.SetHoraFinal(500);
    linha.AdicionaIntervalo(datas);
    CPPDadosApontamentoRecursoOperacaoDetalhe detalhe;
    detalhe.SetDetalhe("Troca");
    linha.AdicionaDetalhe(detalhe);
    return linha;
  }
  // The line made one of operation "X" with a numeric interval of 1 to 2 and nothing else.
  void SoIntervaloNumerico(CPPDadosApontamentoRecursoOperacao& linha) const {
    linha.SetPonteiroOperacaoProducao(static_cast<uint32_t>(operacoes_[2]));
    linha.SetApontaContador(0);
    linha.SetApontaQuantidade(0);
    linha.SetApontaDetalhe(0);
    // The row of dates has no numeric values, so the required numeric interval would refuse it. It
    // is taken out and a row of numbers put in; the interval flag stays on.
    linha.RemoveTodosIntervalo();
    CPPDadosApontamentoRecursoOperacaoIntervalo valores;
    valores.SetValorInicial(Unidades4(1));
    valores.SetValorFinal(Unidades4(2));
    linha.AdicionaIntervalo(valores);
  }

  int32_t recursoDoTipo_ = 0;
};

TEST_F(RegrasApontamentoRecursoOperacao, EachFailedCheckNamesItsCodeAndItem) {
  using Ajuste = std::function<void(CPPDadosApontamentoRecursoOperacao&)>;
  const auto intervalo = [](CPPDadosApontamentoRecursoOperacao& l, int i) -> CPPDadosApontamentoRecursoOperacaoIntervalo& {
    return l.GetRefIntervalo(i);
  };
  const struct {
    const char* caso;
    Ajuste ajuste;
    int32_t codigo;
    // The item tells apart checks that share a code. A start after its end gives 24 both for the
    // line (item 2) and for an interval of dates (item 7), and a missing required interval gives
    // 166 with item 6 for numbers or 7 for dates. A pass leaves it at 0.
    uint16_t item;
  } casos[] = {
      {"passes", [](auto&) {}, 0, 0},
      {"operation not shown", [this](auto& l) { l.SetPonteiroOperacaoProducao(operacoes_[3]); }, 152, 1},
      {"operation inactive", [this](auto& l) { l.SetPonteiroOperacaoProducao(operacoes_[4]); }, 161, 1},
      {"starts before the report", [](auto& l) { l.SetHoraApontamentoInicial(470); }, 170, 2},
      {"ends after the report", [](auto& l) { l.SetHoraApontamentoFinal(541); }, 170, 2},
      {"start after end", [](auto& l) { l.SetHoraApontamentoInicial(531); }, 24, 2},
      {"operation not of the type", [this](auto& l) { l.SetPonteiroOperacaoProducao(operacoes_[5]); }, 169, 1},
      {"required counter at 0",
       [](auto& l) {
         // With both readings at 0 they are also equal, which alone would give 163. The expected
         // 162 fixes the order: the required check comes before the comparison.
         l.GetRefContador(0).SetContadorInicial(CY{});
         l.GetRefContador(0).SetContadorFinal(CY{});
       },
       162, 3},
      {"counter initial equal to final", [](auto& l) { l.GetRefContador(0).SetContadorFinal(Unidades4(10)); },
       163, 3},
      {"required quantity 0", [](auto& l) { l.GetRefQuantidade(0).SetQuantidade(CY{}); }, 17, 4},
      {"interval of kind 2",
       [this](auto& l) {
         // The row of dates from Linha stays, with its flag on, so the rule reaches the
         // definition's kind and refuses it there.
         l.SetPonteiroOperacaoProducao(operacoes_[1]);
         l.SetApontaContador(0);
         l.SetApontaQuantidade(0);
         l.SetApontaDetalhe(0);
       },
       164, 5},
      {"numeric interval passes", [this](auto& l) { SoIntervaloNumerico(l); }, 0, 0},
      {"numeric interval initial over final",
       [&](auto& l) {
         SoIntervaloNumerico(l);
         intervalo(l, 0).SetValorInicial(Unidades4(3));
       },
       165, 6},
      {"required numeric interval at 0",
       [&](auto& l) {
         SoIntervaloNumerico(l);
         // One reading at 0 is enough for 166: the final one is still 2, and 0 to 2 would be in
         // the right order.
         intervalo(l, 0).SetValorInicial(CY{});
       },
       166, 6},
      {"date interval start after end", [&](auto& l) { intervalo(l, 0).SetHoraInicial(501); }, 24, 7},
      {"required date interval without dates",
       [&](auto& l) {
         // The hours stay filled in; without the two dates the interval still counts as missing.
         intervalo(l, 0).SetDataInicial(0);
         intervalo(l, 0).SetDataFinal(0);
       },
       166, 7},
      {"required detail empty", [](auto& l) { l.GetRefDetalhe(0).SetDetalhe(""); }, 167, 8},
      {"detail under the minimum", [](auto& l) { l.GetRefDetalhe(0).SetDetalhe("ab"); }, 168, 8},
      {"detail one over the maximum", [](auto& l) { l.GetRefDetalhe(0).SetDetalhe("abcdefghijk"); }, 168, 8},
      {"detail at the maximum", [](auto& l) { l.GetRefDetalhe(0).SetDetalhe("abcdefghij"); }, 0, 0},
  };
  // One report serves all the cases, as they change only the line and the report gives the limits
  // of time.
  CPPDadosOPProcessoApontamento relato = Relato();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    CPPDadosApontamentoRecursoOperacao linha = Linha();
    caso.ajuste(linha);
    // The fields start with values other than zero, so the zeros expected below, above all after a
    // pass, must have been written by the method itself.
    CPPServidores::PPMensagemErro erro{-1, -1, 99, 99};
    EXPECT_EQ(regra_->ValidarApontamentoRecursoOperacao(CPPTrataDados::TipoAlteracao, &relato,
                                                        static_cast<uint32_t>(recursoDoTipo_), &linha, erro),
              caso.codigo == 0);
    EXPECT_EQ(erro.lCodigo, caso.codigo);
    EXPECT_EQ(erro.usCampo, caso.item);
    EXPECT_EQ(erro.hr, 0);
  }
}

TEST_F(RegrasApontamentoRecursoOperacao, AFailedReadGivesItsHResultAndContext) {
  CPPDadosOPProcessoApontamento relato = Relato();
  // The three reads fail in different places: the resource, the type of a resource that has none,
  // and the operation. The number in usExtra says which one it was.
  const struct {
    const char* caso;
    int32_t recurso;
    uint32_t operacao;
    uint16_t contexto;
  } casos[] = {
      {"resource unknown", 999, static_cast<uint32_t>(operacoes_[0]), 1711},
      {"resource without a type", recurso_[0], static_cast<uint32_t>(operacoes_[0]), 1717},
      {"operation unknown", recursoDoTipo_, 999, 1705},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    CPPDadosApontamentoRecursoOperacao linha = Linha();
    linha.SetPonteiroOperacaoProducao(caso.operacao);
    CPPServidores::PPMensagemErro erro{};
    EXPECT_FALSE(regra_->ValidarApontamentoRecursoOperacao(CPPTrataDados::TipoInclusao, &relato,
                                                           static_cast<uint32_t>(caso.recurso), &linha, erro));
    EXPECT_TRUE(FAILED(erro.hr));
    EXPECT_EQ(erro.usExtra, caso.contexto);
    // A failed read leaves the code at 0, so a caller who looked only at lCodigo would take it for
    // a pass; hr and the returned value have to be looked at too.
    EXPECT_EQ(erro.lCodigo, 0);
  }
}

TEST_F(RegrasApontamentoRecursoOperacao, RowsOfAKindTheDefinitionDoesNotRecordAreDropped) {
  CPPDadosOPProcessoApontamento relato = Relato();
  // Operation "P" records intervals only; the line's counters, quantities and details go, and
  // with them their flags. Its intervals stay: their flag agrees.
  CPPDadosApontamentoRecursoOperacao linha = Linha();
  linha.SetPonteiroOperacaoProducao(static_cast<uint32_t>(operacoes_[1]));
  // A row would be refused with 164, because the interval of operation "P" is of kind 2. With the
  // list empty the line passes, and the flag is still on at the end.
  linha.RemoveTodosIntervalo();
  CPPServidores::PPMensagemErro erro{};
  ASSERT_TRUE(regra_->ValidarApontamentoRecursoOperacao(CPPTrataDados::TipoInclusao, &relato,
                                                        static_cast<uint32_t>(recursoDoTipo_), &linha, erro))
      << erro.lCodigo;
  EXPECT_EQ(linha.GetQuantidadeContador(), 0);
  EXPECT_EQ(linha.GetApontaContador(), 0);
  EXPECT_EQ(linha.GetQuantidadeQuantidade(), 0);
  EXPECT_EQ(linha.GetApontaQuantidade(), 0);
  EXPECT_EQ(linha.GetQuantidadeDetalhe(), 0);
  EXPECT_EQ(linha.GetApontaDetalhe(), 0);
  EXPECT_EQ(linha.GetApontaIntervalo(), 1);

  // A line with every flag off against operation "O", which records all four: every list goes
  // unchecked (its quantity of 0 would fail a check).
  CPPDadosApontamentoRecursoOperacao semRegistros = Linha();
  // Operation "O" marks all four kinds as required, yet the line passes with its flags off: the
  // requirement is applied to rows that are checked, not to a kind the line says it does not
  // record.
  semRegistros.SetApontaContador(0);
  semRegistros.SetApontaQuantidade(0);
  semRegistros.SetApontaIntervalo(0);
  semRegistros.SetApontaDetalhe(0);
  semRegistros.GetRefQuantidade(0).SetQuantidade(CY{});  // would fail were it checked
  ASSERT_TRUE(regra_->ValidarApontamentoRecursoOperacao(CPPTrataDados::TipoInclusao, &relato,
                                                        static_cast<uint32_t>(recursoDoTipo_), &semRegistros, erro))
      << erro.lCodigo;
  EXPECT_EQ(semRegistros.GetQuantidadeContador(), 0);
  EXPECT_EQ(semRegistros.GetQuantidadeQuantidade(), 0);
  EXPECT_EQ(semRegistros.GetQuantidadeIntervalo(), 0);
  EXPECT_EQ(semRegistros.GetQuantidadeDetalhe(), 0);
}

}  // namespace RegrasApontamentoTest
