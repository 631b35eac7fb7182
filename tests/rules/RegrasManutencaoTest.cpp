// The maintenance rules over a company whose clock reads 10/05/2024 10:00 and whose open period
// holds that day: plan codes unique per machine, the plan's control, periodicity and counter, its
// components, whether a plan may be removed (also when another process saved the order that names
// it); the order's resource, kind, plan, requester and user, its dates and times against the open
// period and the server's clock, its components, a stored order found by its key text, and a
// server clock that cannot be read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/com/bstr.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "rules/CPPTrataDadosGestaoManutencao.h"
#include "rules/CPPTrataDadosPlanoManutencao.h"
#include "server/cadastros/CPPServidorGestaoManutencao.h"
#include "server/cadastros/CPPServidorManutencao.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "tests/access/MestreFalso.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/rules/ValidaRegra.h"
#include "tests/support/ClasseGravadora.h"
#include "tests/support/EsperaFilhos.h"
#include "tests/support/ObjetoFalso.h"

namespace {

using PPMensagemErro = CPPServidores::PPMensagemErro;

// The severity bit is set, so FAILED() holds for it, and the value is distinctive enough for a
// test to prove that exactly this HRESULT came through to the error record.
constexpr HRESULT kFalhaConsulta = static_cast<HRESULT>(0x80040123);
constexpr uint8_t kMaquina = 2;
constexpr uint8_t kPreventiva = 1;
constexpr uint8_t kCorretiva = 2;
constexpr uint8_t kNaoIniciada = 2;
constexpr uint8_t kConcluida = 8;

// Item positions left at 0 describe a product without grids; the fourth field is 0 for every
// position built here.
_REG_POSICAO_PRODUTOPS Posicao(uint32_t produto, uint16_t item1 = 0, uint16_t item2 = 0) {
  return {produto, item1, item2, 0};
}

// The quantity is given in whole units and converted by Unidades; passing 0 builds the component
// that the zero-quantity case needs.
CPPDadosPlanoManutencaoComponente ComponentePlano(_REG_POSICAO_PRODUTOPS posicao, char tipo, int64_t quantidade = 1) {
  CPPDadosPlanoManutencaoComponente componente;
  componente.SetProdutoServico(posicao);
  componente.SetTipoProdutoServico(static_cast<uint8_t>(tipo));
  componente.SetQuantidade(Unidades(quantidade));
  return componente;
}

// Sets the requisitioned quantity and leaves the consumed one unset, because a new order that
// carries consumption is refused with 809.
CPPDadosGestaoManutencaoComponente ComponenteOrdem(uint32_t produto, char tipo, int64_t quantidade = 1) {
  CPPDadosGestaoManutencaoComponente componente;
  componente.SetProdutoServico(Posicao(produto));
  componente.SetTipoProdutoServico(static_cast<uint8_t>(tipo));
  componente.SetQtdRequisitada(Unidades(quantidade));
  return componente;
}

// The plan rule with its current error in view.
class RegraPlano : public CPPTrataDadosPlanoManutencao {
 public:
  using CPPServidores::UltimoErro;
};

// An expected code of 0 means the data must be accepted. The HRESULT is not compared here, so a
// test that must tell a refusal by the rule from a failed read checks erro.hr itself: both can
// carry the same code, as 802 and 805 do.
void ExpectErro(const Resultado& resultado, int32_t lCodigo, uint16_t usItem) {
  EXPECT_EQ(resultado.aceito, lCodigo == 0);
  EXPECT_EQ(resultado.erro.lCodigo, lCodigo);
  EXPECT_EQ(resultado.erro.usCampo, usItem);
}

// The company of EmpresaRegras with three machines (kind 2: two active, one inactive), an open
// period from ten days before the server's day to twenty after, and the server's day and minute.
class RegrasManutencao : public EmpresaRegras {
 protected:
  // The base class comes first because it sets up hub_, through which the clock is read and the
  // machines are saved. The wrapper ASSERT_NO_FATAL_FAILURE is needed since a fatal assertion
  // inside a called function ends that function but not its caller.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    _REG_VARMO_INFO_SERVIDORPS info{};
    ASSERT_EQ(hub_.GetIMestrePP()->BuscaInfoServidor(&info), S_OK);
    hoje_ = info.usDataAtual;
    agora_ = info.usHoraAtual;
    // The cases count days and minutes from the server's clock, so a clock that is not the pinned
    // one stops the test here instead of giving puzzling codes later.
    ASSERT_EQ(hoje_, QVMontaData(10, 5, 2024));
    // With the server's day at 10/05/2024 this opens 30/04/2024 to 30/05/2024. The day before and
    // the day after it, hoje_ - 11 and hoje_ + 21, are the nearest ones outside.
    ASSERT_NO_FATAL_FAILURE(DefinePeriodo(hoje_ - 10, hoje_ + 20));
    maquina_[0] = GravaMaquina("MQ1", 'A');
    maquina_[1] = GravaMaquina("MQ2", 'A');
    maquinaInativa_ = GravaMaquina("MQ3", 'I');
  }
  // Read by the master settings of every server object created from now on.
  static void DefinePeriodo(uint16_t inferior, uint16_t superior) {
    // An ASSERT macro can stand only in a function that returns void, which is why this reports
    // through the test state. Callers wrap it in ASSERT_NO_FATAL_FAILURE, or they would go on with
    // the earlier period.
    ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {inferior, superior, {}}), S_OK);
  }

  // Pointer 0 asks for a new record and the server hands back the pointer it gave. A failed save
  // is reported with EXPECT, since a function that returns a value cannot use ASSERT.
  int32_t GravaMaquina(const char* codigo, char cAtivo) {
    auto recurso = Zerado<_REG_PP_RECURSOPS>();
    Texto(recurso.szCodigo, codigo);
    Texto(recurso.szDescricao, "Maquina");
    recurso.usPonteiroFilial = kFilial;
    recurso.cAtivo = static_cast<uint8_t>(cAtivo);
    recurso.cTipo = kMaquina;
    int32_t ponteiro = 0;
    EXPECT_EQ(hub_.GetIRecurso()->Grava(0, recurso, &ponteiro), S_OK);
    return ponteiro;
  }

  // A period plan (monthly) of `recurso` that passes its rule.
  CPPDadosPlanoManutencao Plano(const char* codigo, int32_t recurso) const {
    // Last maintenance stays unset because a new plan that carries one is refused with 559. The
    // position stays unset too, which is what makes the plan a new one.
    CPPDadosPlanoManutencao plano;
    plano.SetCodigo(codigo);
    plano.SetDescricao("Lubrificacao");
    plano.SetPonteiroRecurso(recurso);
    plano.SetTempoPrevisto(Unidades(2));
    plano.SetDataInicio(hoje_);
    // Control 0 goes by period alone: it needs a periodicity but accepts a zero counter cycle.
    // Controls 1, 2 and 3 need a cycle and give 565 without one, so a case that switches the
    // control must also set the cycle to pass.
    plano.SetControleManutencao(0);
    plano.SetTipoPeriodicidade(4);
    plano.SetAtivo('A');
    return plano;
  }
  int32_t GravaPlano(const CPPDadosPlanoManutencao& plano) {
    _REG_PP_PLANO_MANUTENCAOPS registro;
    plano.CopiarPara(&registro);
    int32_t ponteiro = 0;
    EXPECT_EQ(hub_.GetIPlanoManutencao()->Grava(0, registro, &ponteiro), S_OK);
    // The record refers to arrays that CopiarPara made for it and Grava reads them, so they are
    // released after the save has returned, not before.
    CPPDadosPlanoManutencao::LiberaArraysDeCopiarPara(&registro);
    return ponteiro;
  }

  // A new corrective order of the first machine, not started, that passes its rule.
  CPPDadosGestaoManutencao Ordem() const {
    // Key, dates, issue data and plan are left unset. Without a key the rule takes the order as
    // new, and with the rest unset each case adds just the value whose check it is after.
    CPPDadosGestaoManutencao ordem;
    ordem.SetDescricao("Troca de correia");
    ordem.SetPonteiroRecurso(maquina_[0]);
    ordem.SetTipoManutencao(kCorretiva);
    ordem.SetPonteiroRequisitante(kRequisitanteAtivo);
    ordem.SetUsuarioGravacao(kUsuarioTeste);
    ordem.SetSituacao(kNaoIniciada);
    return ordem;
  }
  uint32_t GravaOrdem(const CPPDadosGestaoManutencao& ordem) {
    _REG_PP_MANUTENCAOPS registro;
    ordem.CopiarPara(&registro);
    // Key 0 in the call to Grava asks for a new order; the tests that depend on the order being
    // stored assert that the key that comes back is not 0.
    uint32_t chave = 0;
    EXPECT_EQ(hub_.GetIGestaoManutencao()->Grava(0, registro, &chave), S_OK);
    CPPDadosGestaoManutencao::LiberaArraysDeCopiarPara(&registro);
    return chave;
  }

  // The server's day, and its time as minutes since midnight: 10:00 is 600, and the 480 used in
  // the cases is 8:00.
  uint16_t hoje_ = 0;
  uint16_t agora_ = 0;
  int32_t maquina_[2]{};
  int32_t maquinaInativa_ = 0;
};

// ---- Plans ---------------------------------------------------------------------------------------

// "LUB" of the second machine lies first in the file, so a look-up by code finds it before the
// first machine's.
TEST_F(RegrasManutencao, APlanCodeIsUniqueAmongThePlansOfItsMachineOnly) {
  ASSERT_NE(GravaPlano(Plano("LUB", maquina_[1])), 0);
  const int32_t salvo = GravaPlano(Plano("LUB", maquina_[0]));
  ASSERT_NE(salvo, 0);
  auto& regra = NovaRegra<CPPTrataDadosPlanoManutencao>();

  // The third machine has no plan at all, so "LUB" is free there although two other machines use
  // it. The machine is inactive, which the plan rule accepts while the order rule refuses it with
  // 802.
  CPPDadosPlanoManutencao outraMaquina = Plano("LUB", maquinaInativa_);
  const Resultado passa = Valida(regra, outraMaquina);
  EXPECT_TRUE(passa.aceito) << passa.erro.lCodigo;

  // Both machines are tried because the look-up by code alone meets the second machine's plan
  // first. A rule that stopped at that first match would miss the repeated code on the first
  // machine.
  for (int32_t maquina : maquina_) {
    // Written in lower case against the stored "LUB": codes that differ in case alone count as the
    // same code.
    CPPDadosPlanoManutencao mesmaMaquina = Plano("lub", maquina);
    const Resultado repetido = Valida(regra, mesmaMaquina);
    ExpectErro(repetido, 2, 1);
    // The repeated code is the rule's own finding, so no HRESULT goes with it.
    EXPECT_EQ(repetido.erro.hr, 0);
  }

  // The stored plan itself, changed: its own code, and a last maintenance that a change may carry.
  CPPDadosPlanoManutencao mesmoPlano = Plano("LUB", maquina_[0]);
  // The position names the stored plan, which lets the rule leave that plan out when it looks for
  // the code on the machine. With no position this same data would be refused with code 2.
  mesmoPlano.SetPosicao(salvo);
  mesmoPlano.SetDataUltimaManutencao(hoje_);
  EXPECT_TRUE(Valida(regra, mesmoPlano).aceito);
}

TEST_F(RegrasManutencao, PlanChecksGiveTheirCodeAndItem) {
  using P = CPPDadosPlanoManutencao;
  // One change to a plan that would pass, with the code and item it must give. A pair of zeros
  // means that the changed plan is still accepted.
  struct Caso {
    const char* nome;
    std::function<void(P&)> muda;
    int32_t lCodigo;
    uint16_t usItem;
  };
  // The resource is optional and may be inactive, but when given it must be a machine. The cases
  // for controls 0 to 3 show which of periodicity and cycle each control needs: 0 a periodicity, 1
  // a cycle, and the cases for 2 and 3 show that these do not pass without a cycle.
  const std::vector<Caso> casos = {
      {"no code", [](P& p) { p.SetCodigo(""); }, 1, 1},
      {"no description", [](P& p) { p.SetDescricao(""); }, 4, 2},
      {"no resource", [](P& p) { p.SetPonteiroRecurso(0); }, 0, 0},
      {"inactive machine", [&](P& p) { p.SetPonteiroRecurso(maquinaInativa_); }, 0, 0},
      {"resource not a machine", [&](P& p) { p.SetPonteiroRecurso(recurso_[0]); }, 556, 8},
      {"no planned time", [](P& p) { p.SetTempoPrevisto(Unidades(0)); }, 557, 5},
      {"no start", [](P& p) { p.SetDataInicio(0); }, 558, 6},
      {"last maintenance on a new plan", [&](P& p) { p.SetDataUltimaManutencao(hoje_); }, 559, 0},
      {"control 4", [](P& p) { p.SetControleManutencao(4); }, 564, 3},
      {"counter only, no periodicity",
       [](P& p) { p.SetControleManutencao(1); p.SetTipoPeriodicidade(0); p.SetContadorCicloManutencao(Unidades(500)); },
       0, 0},
      {"period, no periodicity", [](P& p) { p.SetTipoPeriodicidade(0); }, 560, 4},
      {"period or counter, periodicity 10",
       [](P& p) { p.SetControleManutencao(3); p.SetTipoPeriodicidade(10); p.SetContadorCicloManutencao(Unidades(5)); },
       560, 4},
      {"period, zero cycle", [](P& p) { p.SetContadorCicloManutencao(Unidades(0)); }, 0, 0},
      {"counter, zero cycle", [](P& p) { p.SetControleManutencao(1); }, 565, 7},
      {"period and counter, zero cycle", [](P& p) { p.SetControleManutencao(2); }, 565, 7},
      {"period or counter, zero cycle", [](P& p) { p.SetControleManutencao(3); }, 565, 7},
      {"inactive plan", [](P& p) { p.SetAtivo('I'); }, 0, 0},
      {"active flag X", [](P& p) { p.SetAtivo('X'); }, 21, 0},
      {"product and service of one pointer, two grid items",
       [](P& p) {
         // A component is identified by pointer, grid items and kind together. The first pair
         // differs in kind alone, the second in the first grid item alone (1 against 2), so none
         // of the four repeats another.
         p.AdicionaComponente(ComponentePlano(Posicao(kProdutoSemGrade), 'P'));
         p.AdicionaComponente(ComponentePlano(Posicao(kProdutoSemGrade), 'S'));
         p.AdicionaComponente(ComponentePlano(Posicao(kProdutoComGrades, 1, 7), 'P'));
         p.AdicionaComponente(ComponentePlano(Posicao(kProdutoComGrades, 2, 7), 'P'));
       },
       0, 0},
      {"unknown product", [](P& p) { p.AdicionaComponente(ComponentePlano(Posicao(99), 'P')); }, 11, 0},
      {"kind X", [](P& p) { p.AdicionaComponente(ComponentePlano(Posicao(kProdutoSemGrade), 'X')); }, 561, 9},
      {"zero quantity", [](P& p) { p.AdicionaComponente(ComponentePlano(Posicao(kProdutoSemGrade), 'P', 0)); }, 562, 11},
      {"grid item and kind repeated",
       [](P& p) {
         // The third component repeats the first, with another one between them and a different
         // quantity. It is refused with code 2, so the comparison reaches beyond neighbours and
         // the quantity is not part of the identity.
         p.AdicionaComponente(ComponentePlano(Posicao(kProdutoComGrades, 1, 7), 'P'));
         p.AdicionaComponente(ComponentePlano(Posicao(kProdutoSemGrade), 'P'));
         p.AdicionaComponente(ComponentePlano(Posicao(kProdutoComGrades, 1, 7), 'P', 3));
       },
       2, 10},
  };
  // One rule object serves the whole table, so an error left by one case would show up in the next
  // accepted one, which expects code 0 and item 0.
  auto& regra = NovaRegra<CPPTrataDadosPlanoManutencao>();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A fresh plan for each case keeps changes from adding up, so the result can be traced to the
    // one change made.
    P plano = Plano("LUB", maquina_[0]);
    caso.muda(plano);
    ExpectErro(Valida(regra, plano), caso.lCodigo, caso.usItem);
  }
}

TEST_F(RegrasManutencao, AnUnknownResourceKeepsTheReadsFailure) {
  // A pointer 40 past the last active machine's, which no resource saved by the fixture has, so
  // the read itself fails instead of finding something unsuitable.
  CPPDadosPlanoManutencao plano = Plano("LUB", maquina_[1] + 40);
  const Resultado resultado = Valida(NovaRegra<CPPTrataDadosPlanoManutencao>(), plano);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_TRUE(FAILED(resultado.erro.hr));
  // The context number tells which read failed. The order rule gives the same 1711 for an
  // unreadable machine, but adds its own code 802.
  EXPECT_EQ(resultado.erro.usExtra, 1711);
}

TEST_F(RegrasManutencao, APlanNamedByAnOrderCannotBeRemovedAndAFreeOneCanAndStays) {
  const int32_t usado = GravaPlano(Plano("USADO", maquina_[0]));
  const int32_t livre = GravaPlano(Plano("LIVRE", maquina_[0]));
  // Ordem() is corrective and names no plan, so it is turned into a preventive one to make it hold
  // on to the first plan.
  CPPDadosGestaoManutencao ordem = Ordem();
  ordem.SetTipoManutencao(kPreventiva);
  ordem.SetPonteiroPlano(usado);
  ASSERT_NE(GravaOrdem(ordem), 0u);

  auto& regra = NovaRegra<RegraPlano>();
  // An error left by a validation, which an answer about removal must not disturb.
  CPPDadosPlanoManutencao desconhecido = Plano("LUB", maquina_[1] + 40);
  ASSERT_FALSE(Valida(regra, desconhecido).aceito);
  // Taken as a copy, since a reference would follow later changes in the rule and the comparison
  // below would then hold whatever happened.
  const PPMensagemErro anterior = regra.UltimoErro();
  // A non-zero HRESULT is needed here: if the earlier error were already empty, a rule that
  // cleared it would go unnoticed.
  ASSERT_NE(anterior.hr, 0);

  EXPECT_FALSE(regra.PodeExcluir(usado));
  EXPECT_EQ(std::memcmp(&regra.UltimoErro(), &anterior, sizeof anterior), 0) << "a plan in use is not a failure";

  EXPECT_TRUE(regra.PodeExcluir(livre));
  // Asking twice tells a mere question from a removal: had the first answer deleted the plan, the
  // second would have no plan to answer for. The read below confirms that the record is still
  // there.
  EXPECT_TRUE(regra.PodeExcluir(livre)) << "the answer removed nothing";
  auto lido = Zerado<_REG_PP_PLANO_MANUTENCAOPS>();
  ASSERT_EQ(hub_.GetIPlanoManutencao()->Le(livre, &lido, 0), S_OK);
  EXPECT_STREQ(lido.szCodigo, "LIVRE");

  // Any other refusal of the server is a failure: its HRESULT is kept (1587: no such pointer).
  EXPECT_FALSE(regra.PodeExcluir(0));
  EXPECT_TRUE(FAILED(regra.GetHR()));
  // The low 16 bits of an HRESULT hold its code, so the mask compares 1587 without depending on
  // the severity and facility bits above it.
  EXPECT_EQ(static_cast<uint32_t>(regra.GetHR()) & 0xFFFF, 1587u);
}

// ---- Orders ----------------------------------------------------------------------------------------

TEST_F(RegrasManutencao, ACorrectiveOrderNeedsNoPlanAndAPreventiveOneAnActivePlan) {
  auto& regra = NovaRegra<CPPTrataDadosGestaoManutencao>();
  CPPDadosGestaoManutencao ordem = Ordem();
  Resultado resultado = Valida(regra, ordem);
  EXPECT_TRUE(resultado.aceito) << resultado.erro.lCodigo;

  ordem.SetTipoManutencao(kPreventiva);
  // A pointer with no plan behind it gives 805 with the failed read's HRESULT, while the inactive
  // plan tried next gives the same 805 and item 17 with hr 0. Only the HRESULT tells the two
  // apart.
  ordem.SetPonteiroPlano(plano_[1] + 40);
  resultado = Valida(regra, ordem);
  ExpectErro(resultado, 805, 17);
  EXPECT_TRUE(FAILED(resultado.erro.hr)) << "no such plan to read";

  ordem.SetPonteiroPlano(plano_[1]);
  resultado = Valida(regra, ordem);
  ExpectErro(resultado, 805, 17);
  EXPECT_EQ(resultado.erro.hr, 0);

  ordem.SetPonteiroPlano(plano_[0]);
  EXPECT_TRUE(Valida(regra, ordem).aceito);

  // The plan is still the active one that has just been accepted, so the refusal comes from the
  // kind alone.
  ordem.SetTipoManutencao(3);
  ExpectErro(Valida(regra, ordem), 804, 14);
}

TEST_F(RegrasManutencao, OrderChecksGiveTheirCodeAndItem) {
  using O = CPPDadosGestaoManutencao;
  // Copied to a local so that the lambdas capturing by value hold the day itself and need no
  // access to the fixture.
  const uint16_t hoje = hoje_;
  // Two hours ahead: 600 + 120 = 720, which is 12:00. The sum must stay below 1440 to remain a
  // time of the same day, which the pinned clock of 10:00 ensures.
  const uint16_t depois = agora_ + 120;
  struct Caso {
    const char* nome;
    std::function<void(O&)> muda;
    int32_t lCodigo;
    uint16_t usItem;
  };
  // The period and the clock are separate limits. Tomorrow lies well within the open period, so a
  // start of hoje + 1 is refused by the clock check with 814; hoje - 11 lies in the past and is
  // refused by the period check with 823.
  const std::vector<Caso> casos = {
      {"no description", [](O& o) { o.SetDescricao(""); }, 4, 20},
      {"inactive machine", [&](O& o) { o.SetPonteiroRecurso(maquinaInativa_); }, 802, 11},
      {"resource not a machine", [&](O& o) { o.SetPonteiroRecurso(recurso_[0]); }, 803, 11},
      {"inactive requester", [](O& o) { o.SetPonteiroRequisitante(kRequisitanteInativo); }, 806, 24},
      {"removed user", [](O& o) { o.SetUsuarioGravacao(kUsuarioRemovido); }, 800, 0},
      // A new order lies in the open period and is not issued yet.
      {"start before the period", [=](O& o) { o.SetDataInicio(hoje - 11); }, 823, 0},
      {"start on the period's first day", [=](O& o) { o.SetDataInicio(hoje - 10); }, 0, 0},
      {"end after the period", [=](O& o) { o.SetDataFim(hoje + 21); }, 824, 0},
      {"issue date", [=](O& o) { o.SetDataEmissao(hoje); }, 810, 0},
      {"issue time", [](O& o) { o.SetHoraEmissao(480); }, 811, 0},
      {"issuing user", [](O& o) { o.SetUsuarioEmissao(kUsuarioTeste); }, 812, 0},
      // Nothing lies ahead of the server's clock.
      {"start time without date", [](O& o) { o.SetHoraInicio(480); }, 813, 5},
      {"start tomorrow", [=](O& o) { o.SetDataInicio(hoje + 1); }, 814, 5},
      {"start today, later", [=](O& o) { o.SetDataInicio(hoje); o.SetHoraInicio(depois); }, 815, 6},
      {"started today at 8:00", [=](O& o) { o.SetDataInicio(hoje); o.SetHoraInicio(480); }, 0, 0},
      // A concluded order ends after it starts, and not later than now.
      {"concluded, no start", [](O& o) { o.SetSituacao(kConcluida); }, 816, 5},
      {"concluded, no end", [=](O& o) { o.SetSituacao(kConcluida); o.SetDataInicio(hoje - 1); }, 817, 46},
      {"concluded, end before start",
       [=](O& o) { o.SetSituacao(kConcluida); o.SetDataInicio(hoje - 1); o.SetDataFim(hoje - 2); }, 818, 46},
      {"concluded, ends before it starts on one day",
       [=](O& o) {
         // Both dates are the same past day, so the times decide: start 600 (10:00) and end 540
         // (9:00) give 819. Times are compared this way when the dates are equal; unequal dates
         // give 818 first.
         o.SetSituacao(kConcluida);
         o.SetDataInicio(hoje - 1);
         o.SetDataFim(hoje - 1);
         o.SetHoraInicio(600);
         o.SetHoraFim(540);
       },
       819, 47},
      {"concluded, ends tomorrow",
       [=](O& o) { o.SetSituacao(kConcluida); o.SetDataInicio(hoje - 1); o.SetDataFim(hoje + 1); }, 820, 46},
      {"concluded, ends today later than now",
       [=](O& o) {
         // The end date is today, which is allowed, and the end time 720 is past the clock's 600.
         // The start has no time, so the refusal can come from the end alone.
         o.SetSituacao(kConcluida);
         o.SetDataInicio(hoje - 1);
         o.SetDataFim(hoje);
         o.SetHoraFim(depois);
       },
       821, 47},
      {"concluded today, from 8:00 to the server's minute",
       [=, this](O& o) {
         // Ending at the clock's own minute is accepted, so the limit is "not later than now" and
         // includes 600. The capture names this because agora_ is a member of the fixture.
         o.SetSituacao(kConcluida);
         o.SetDataInicio(hoje);
         o.SetDataFim(hoje);
         o.SetHoraInicio(480);
         o.SetHoraFim(agora_);
       },
       0, 0},
      // Components.
      {"product and service of one pointer",
       [](O& o) {
         o.AdicionaComponente(ComponenteOrdem(kProdutoSemGrade, 'P'));
         o.AdicionaComponente(ComponenteOrdem(kProdutoSemGrade, 'S'));
       },
       0, 0},
      {"unknown product", [](O& o) { o.AdicionaComponente(ComponenteOrdem(99, 'P')); }, 11, 0},
      {"kind X", [](O& o) { o.AdicionaComponente(ComponenteOrdem(kProdutoSemGrade, 'X')); }, 808, 29},
      {"nothing requisitioned", [](O& o) { o.AdicionaComponente(ComponenteOrdem(kProdutoSemGrade, 'P', 0)); }, 808, 36},
      {"consumed before it exists",
       [](O& o) {
         // The order has no key yet, so nothing can have been consumed on it. The same component
         // is accepted on a stored order in a later test.
         CPPDadosGestaoManutencaoComponente componente = ComponenteOrdem(kProdutoSemGrade, 'P');
         componente.SetQtdConsumida(Unidades(1));
         o.AdicionaComponente(componente);
       },
       809, 39},
      {"product and kind repeated",
       [](O& o) {
         // As with plans, the repeated pair is split by another component and has another quantity
         // (1 and 4), and is still found.
         o.AdicionaComponente(ComponenteOrdem(kProdutoSemGrade, 'S'));
         o.AdicionaComponente(ComponenteOrdem(kProdutoDeTerceiros, 'P'));
         o.AdicionaComponente(ComponenteOrdem(kProdutoSemGrade, 'S', 4));
       },
       809, 27},
  };
  auto& regra = NovaRegra<CPPTrataDadosGestaoManutencao>();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    O ordem = Ordem();
    caso.muda(ordem);
    ExpectErro(Valida(regra, ordem), caso.lCodigo, caso.usItem);
  }
}

TEST_F(RegrasManutencao, AnUnknownMachineGives802WithTheReadsFailure) {
  CPPDadosGestaoManutencao ordem = Ordem();
  ordem.SetPonteiroRecurso(maquina_[1] + 40);
  const Resultado resultado = Valida(NovaRegra<CPPTrataDadosGestaoManutencao>(), ordem);
  ExpectErro(resultado, 802, 11);
  // An inactive machine also gives 802 at item 11; the failed HRESULT marks this one as a read
  // that did not succeed.
  EXPECT_TRUE(FAILED(resultado.erro.hr));
  EXPECT_EQ(resultado.erro.usExtra, 1711);
}

TEST_F(RegrasManutencao, ANewOrderNeedsTheServersDayInTheOpenPeriod) {
  // The period ends yesterday here and starts tomorrow in the second half, so both sides are tried
  // by a single day. The order carries no dates, which leaves the server's own day as the reason
  // for 822.
  ASSERT_NO_FATAL_FAILURE(DefinePeriodo(hoje_ - 40, hoje_ - 1));
  CPPDadosGestaoManutencao ordem = Ordem();
  ExpectErro(Valida(NovaRegra<CPPTrataDadosGestaoManutencao>(), ordem), 822, 0);

  ASSERT_NO_FATAL_FAILURE(DefinePeriodo(hoje_ + 1, hoje_ + 40));
  // Validated with another new rule, because a changed period reaches the server objects created
  // after it was stored.
  ExpectErro(Valida(NovaRegra<CPPTrataDadosGestaoManutencao>(), ordem), 822, 0);
}

TEST_F(RegrasManutencao, AStoredOrderIsFoundByItsKeyTextAndSkipsTheNewOrdersChecks) {
  const uint32_t chave = GravaOrdem(Ordem());
  ASSERT_NE(chave, 0u);
  // The server cannot look up a key without its text.
  uint32_t encontrada = 9;
  const BSTR vazio = SysAllocString(u"");
  EXPECT_TRUE(FAILED(hub_.GetIGestaoManutencao()->Existe(vazio, &encontrada)));
  // Existe takes the text as input and does not own it, so the caller frees it.
  SysFreeString(vazio);

  CPPDadosGestaoManutencao gravada = Ordem();
  // The key is what makes the rule treat this as a stored order. On a new order the changes below
  // would give 810 for the issue date, 812 for the issuing user, 823 for the start, 802 for the
  // inactive machine and 809 for the consumption; here the order is accepted with all five.
  gravada.SetChave(chave);
  gravada.SetDataEmissao(hoje_);
  gravada.SetUsuarioEmissao(kUsuarioTeste);
  gravada.SetDataInicio(hoje_ - 11);
  gravada.SetPonteiroRecurso(maquinaInativa_);
  CPPDadosGestaoManutencaoComponente consumido = ComponenteOrdem(kProdutoSemGrade, 'P');
  consumido.SetQtdConsumida(Unidades(1));
  gravada.AdicionaComponente(consumido);
  const Resultado resultado = Valida(NovaRegra<CPPTrataDadosGestaoManutencao>(), gravada);
  EXPECT_TRUE(resultado.aceito) << resultado.erro.lCodigo << " " << resultado.erro.hr;
}

// An order server that notes the key texts its look-up receives and answers them with `resposta`.
class GestaoQueAnota
    : public ObjetoFalso<GestaoQueAnota, IQVPP_GestaoManutencao, IID_IQVPP_GestaoManutencao> {
 public:
  // Starting and ending succeed so that the rule can take the object. Apart from Existe, the other
  // calls answer E_NOTIMPL, so a rule that came to depend on one of them would get a failure and
  // not an empty success.
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t) override { return S_OK; }
  HRESULT Finaliza() override { return S_OK; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT BuscaPonteirosPeriodo(uint16_t, uint16_t, _REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT BuscaPonteirosPeriodoRecurso(_REG_PP_DISPONIBILIDADE_RECURSOPS, _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return E_NOTIMPL;
  }
  HRESULT LePonteiros(int32_t, uint32_t*, _REG_PP_MANUTENCAOPS*, uint16_t) override { return E_NOTIMPL; }
  HRESULT Grava(uint32_t, _REG_PP_MANUTENCAOPS, uint32_t*) override { return E_NOTIMPL; }
  HRESULT Remove(uint32_t) override { return E_NOTIMPL; }
  HRESULT SetFiltro(_REG_PP_FILTRO_GESTAO_MANUTENCAOPS) override { return E_NOTIMPL; }
  HRESULT LimpaFiltro() override { return E_NOTIMPL; }
  HRESULT Existe(BSTR bsChave, uint32_t*) override {
    // The text belongs to the caller, so it is copied, with the length stored in the BSTR and not
    // by looking for a terminator.
    textos_->emplace_back(bsChave, SysStringLen(bsChave));
    // The key output is left unwritten whatever the answer, and the S_OK case is accepted all the
    // same.
    return resposta_;
  }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO, _REG_FUNCAO_GENERICA_VARMO**) override {
    return E_NOTIMPL;
  }

 private:
  // The constructor is private and the base class creates the object through Cria, so it needs to
  // be a friend.
  friend ObjetoFalso;
  GestaoQueAnota(std::vector<std::u16string>* textos, HRESULT resposta) : textos_(textos), resposta_(resposta) {}

  // Not owned: the vector belongs to the test and must outlive every use of this object.
  std::vector<std::u16string>* textos_;
  HRESULT resposta_;
};

TEST_F(RegrasManutencao, TheStoredOrdersKeyReachesTheServerAsTextAndItsFailureGives800) {
  // Month 05/2024 with number 3 becomes the text "0524-000003": two digits each for month and
  // year, a dash, and the number padded to six digits.
  const uint32_t chave = QVMontaChave(QVMontaMesAno(5, 2024), 3);
  for (const HRESULT resposta : {S_OK, kFalhaConsulta}) {
    SCOPED_TRACE(resposta);
    std::vector<std::u16string> textos;
    IQVPP_GestaoManutencao* gestao = nullptr;
    ASSERT_EQ(GestaoQueAnota::Cria(IID_IQVPP_GestaoManutencao, reinterpret_cast<void**>(&gestao), &textos, resposta),
              S_OK);
    auto& regra = NovaRegra<CPPTrataDadosGestaoManutencao>();
    regra.SetIGestaoManutencao(gestao);
    // The rule keeps a reference of its own, so the one from Cria is given up here and the object
    // lives as long as the rule holds it.
    gestao->Release();

    CPPDadosGestaoManutencao ordem = Ordem();
    ordem.SetChave(chave);
    const Resultado resultado = Valida(regra, ordem);
    // The rule outlives this pass of the loop but textos does not, so the rule lets go of the
    // object before the vector it writes to is gone.
    regra.SetIGestaoManutencao(nullptr);
    // Comparing the whole vector checks the number of look-ups as well as the text: one validation
    // asks exactly once.
    EXPECT_EQ(textos, std::vector<std::u16string>{u"0524-000003"});
    if (resposta == S_OK) {
      EXPECT_TRUE(resultado.aceito) << resultado.erro.lCodigo;
    } else {
      ExpectErro(resultado, 800, 0);
      EXPECT_EQ(resultado.erro.hr, kFalhaConsulta);
    }
  }
}

TEST_F(RegrasManutencao, AServerClockThatCannotBeReadGivesItsHResultAnd600) {
  MestreFalso mestre;  // its clock answers E_NOTIMPL; its settings read
  auto& regra = NovaRegra<CPPTrataDadosGestaoManutencao>();
  regra.SetIMestrePP(&mestre);
  CPPDadosGestaoManutencao ordem = Ordem();
  const Resultado resultado = Valida(regra, ordem);
  // The fake lives on this test's stack while the rule belongs to the fixture, so the pointer is
  // taken back before the function ends.
  regra.SetIMestrePP(nullptr);
  ExpectErro(resultado, 600, 0);
  EXPECT_EQ(resultado.erro.hr, E_NOTIMPL);
}

// ---- Look-ups that fail, without the server ---------------------------------------------------------

class RegrasManutencaoSemServidor : public EmpresaCadastros {};

TEST_F(RegrasManutencaoSemServidor, AFailedListOfTheMachinesPlansKeepsItsHResultWithContext1712) {
  // Takes the place of the maintenance class, so the list can be made to fail on demand without a
  // server behind it.
  ClasseGravadora gravadora(CLSID_QVPP_Manutencao, IID_IQVPP_Manutencao, typeid(IQVPP_Manutencao), S_OK);
  gravadora.Responde(&IQVPP_Manutencao::BuscaListaPlanoManutencao, kFalhaConsulta);
  ASSERT_EQ(gravadora.Registro(), S_OK);
  {
    CPPTrataDadosPlanoManutencao regra;
    regra.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    // Planned time and start stay unset, which would give 557 and 558. The expected code is 0, so
    // the failed list must end the validation before those checks are reached.
    CPPDadosPlanoManutencao plano;
    plano.SetCodigo("LUB");
    plano.SetDescricao("Lubrificacao");
    const Resultado resultado = Valida(regra, plano);
    EXPECT_FALSE(resultado.aceito);
    EXPECT_EQ(resultado.erro.hr, kFalhaConsulta);
    EXPECT_EQ(resultado.erro.lCodigo, 0);
    EXPECT_EQ(resultado.erro.usExtra, 1712);
  }
  // One object was made for the validation and none is alive once the rule has left its block, so
  // the rule released what it had created.
  EXPECT_EQ(gravadora.Chamadas().size(), 1u);
  EXPECT_EQ(gravadora.Vivos(), 0);
}

// ---- Across processes ----------------------------------------------------------------------------------

class RegrasManutencaoDoisProcessos : public EmpresaCadastros {};

TEST_F(RegrasManutencaoDoisProcessos, APlanNamedByAnOrderAnotherProcessSavedCannotBeRemoved) {
  // The machine and two plans saved through the handlers, before any server or COM thread runs.
  int32_t maquina = 0;
  int32_t planos[2]{};
  {
    // The handlers are called directly as plain objects and finished before the child process
    // starts.
    CPPServidorRecursos recursos;
    ASSERT_EQ(recursos.Inicializa(SessaoTeste(), 1), S_OK);
    auto recurso = Zerado<_REG_PP_RECURSOPS>();
    Texto(recurso.szCodigo, "MQ1");
    Texto(recurso.szDescricao, "Maquina");
    recurso.usPonteiroFilial = 1;
    recurso.cAtivo = 'A';
    recurso.cTipo = kMaquina;
    ASSERT_EQ(recursos.Grava(0, recurso, &maquina), S_OK);
    recursos.Finaliza();
    CPPServidorManutencao manutencao;
    ASSERT_EQ(manutencao.Inicializa(SessaoTeste(), 1), S_OK);
    const char* const codigos[] = {"USADO", "LIVRE"};
    for (int i = 0; i < 2; ++i) {
      auto registro = Zerado<_REG_PP_PLANO_MANUTENCAOPS>();
      Texto(registro.szCodigo, codigos[i]);
      Texto(registro.szDescricao, "Plano");
      // The handler stores this plan without planned time or start, which the rule would refuse;
      // the removal question needs no more than a stored plan.
      registro.lPonteiroRecurso = maquina;
      registro.cAtivo = 'A';
      ASSERT_EQ(manutencao.Grava(0, registro, &planos[i]), S_OK);
    }
    manutencao.Finaliza();
  }

  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [&] {
        // Runs in the child process with its own handler. It can read maquina and planos as they
        // were when it started, but what it writes stays on its side, so the HRESULT is its one
        // answer to the parent.
        CPPServidorGestaoManutencao gestao;
        HRESULT hr = gestao.Inicializa(SessaoTeste(), 1);
        if (FAILED(hr)) return hr;
        auto ordem = Zerado<_REG_PP_MANUTENCAOPS>();
        ordem.lPonteiroRecurso = maquina;
        ordem.lPonteiroPlano = planos[0];
        ordem.cTipoManutencao = kPreventiva;
        Texto(ordem.szDescricao, "Preventiva");
        uint32_t chave = 0;
        hr = gestao.Grava(0, ordem, &chave);
        // A success that gave no key counts as a failure; otherwise the parent could go on to test
        // a plan that no order names.
        return hr == S_OK && chave == 0 ? E_FAIL : hr;
      },
      std::chrono::seconds(120)));

  RegistraServidor();
  CPPTrataDadosPlanoManutencao regra;
  regra.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  EXPECT_FALSE(regra.PodeExcluir(planos[0]));
  // A plan in use is a plain "no" and leaves no HRESULT behind. The second plan shows that the
  // refusal goes by the pointer the order names and not by the presence of an order.
  EXPECT_EQ(regra.GetHR(), 0);
  EXPECT_TRUE(regra.PodeExcluir(planos[1]));
  regra.Finaliza();
}

}  // namespace
