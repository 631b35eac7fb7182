// The maintenance classes through COM: created by activation, initialised with version 64, their
// filters and lists as clients see them. The fixture checks that no task-allocator block is left.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "server/PPDatas.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "tests/server/cadastros/ClassesCadastros.h"
#include "tests/support/ObjetoServidor.h"

namespace ClassesManutencaoTest {

namespace {

// Prepara and NovoPlano stop at a failed ASSERT, but that only returns from the method, so a test
// has to look at HasFatalFailure before it uses the members. The three interface pointers belong
// to the fixture and are released in TearDown, so tests must not release them.
class ClassesManutencao : public ClassesCadastros {
 protected:
  // A resource R01 with a monthly plan started on 64000 and, when asked, an open corrective order of
  // the plan issued today; a later call adds another plan (and order) to the same resource.
  void Prepara(bool bComOrdem) {
    // The objects and resource R01 are made once per test. A later call only adds a plan, so a
    // loop can ask for a fresh plan and order in each round without saving R01 twice.
    if (recursos_) return NovoPlano(bComOrdem);
    // The user gets branch 1 because the resource below is saved under branch 1.
    DefineAcessoTotal(true, {1});
    recursos_ = Cria<IQVPP_Recursos>(CLSID_QVPP_Recursos, IID_IQVPP_Recursos);
    planos_ = Cria<IQVPP_Manutencao>(CLSID_QVPP_Manutencao, IID_IQVPP_Manutencao);
    ordens_ = Cria<IQVPP_GestaoManutencao>(CLSID_QVPP_GestaoManutencao, IID_IQVPP_GestaoManutencao);
    ASSERT_TRUE(recursos_ && planos_ && ordens_);
    _REG_PP_RECURSOPS recurso{};
    std::strcpy(recurso.szCodigo, "R01");
    recurso.usPonteiroFilial = 1;
    ASSERT_EQ(recursos_->Grava(0, recurso, &lRecurso_), S_OK);
    NovoPlano(bComOrdem);
  }
  void NovoPlano(bool bComOrdem) {
    char codigo[12];
    // The counter gives each plan of the test its own code: C01 on the first call, C02 on the
    // second.
    std::snprintf(codigo, sizeof codigo, "C%02d", ++planosCriados_);
    _REG_PP_PLANO_MANUTENCAOPS plano = Novo<_REG_PP_PLANO_MANUTENCAOPS>(codigo);
    plano.lPonteiroRecurso = lRecurso_;
    plano.usDataInicio = 64000;
    plano.cTipoPeriodicidade = 4;
    ASSERT_EQ(planos_->Grava(0, plano, &lPlano_), S_OK);
    if (!bComOrdem) return;
    // The record starts again from zeros, so a start date that a test put in ordem_ for an earlier
    // order does not pass to the next one. ARangeWhollyOutsideTheWindowFindsNothing relies on this
    // for its second order, which must have no start.
    ordem_ = {};
    ordem_.lPonteiroRecurso = lRecurso_;
    ordem_.lPonteiroPlano = lPlano_;
    ordem_.cTipoManutencao = 1;
    // The new key replaces the former one in chave_. A test that needs both orders copies the
    // first key before it calls NovoPlano again.
    ASSERT_EQ(ordens_->Grava(0, ordem_, &chave_), S_OK);
  }
  void TearDown() override {
    // The casts give the three interfaces one common type for the list. The null check covers
    // tests that never call Prepara and a Prepara that stopped at a failed creation. The releases
    // come before the base teardown, as an interface must not be used once COM is uninitialised.
    for (IUnknown* objeto : {static_cast<IUnknown*>(ordens_), static_cast<IUnknown*>(planos_),
                             static_cast<IUnknown*>(recursos_)})
      if (objeto) objeto->Release();
    ordens_ = nullptr;
    planos_ = nullptr;
    recursos_ = nullptr;
    ClassesCadastros::TearDown();
  }
  // Reads the plan made last, by lPlano_. The check is an EXPECT because ASSERT cannot be used in
  // a function that returns a value; after a failed read the caller may get a record of zeros.
  _REG_PP_PLANO_MANUTENCAOPS LePlano() {
    _REG_PP_PLANO_MANUTENCAOPS lido{};
    EXPECT_EQ(planos_->LePonteiros(1, &lPlano_, &lido, 0), S_OK);
    return lido;
  }

  IQVPP_Recursos* recursos_ = nullptr;
  IQVPP_Manutencao* planos_ = nullptr;
  IQVPP_GestaoManutencao* ordens_ = nullptr;
  int32_t lRecurso_ = 0;
  int32_t lPlano_ = 0;
  int planosCriados_ = 0;
  // The record the latest order was created with. Tests copy or change it and save it again under
  // chave_, so the fields they do not touch keep the values of the creation.
  _REG_PP_MANUTENCAOPS ordem_{};
  uint32_t chave_ = 0;
};

// The days that a call is given, against the window 28856 (01/01/1927) .. 65380 (31/12/2026): its
// ends, one step past each, 0, 65535 and a guard in the middle.
struct CasoData {
  uint16_t usData;
  // False for 0 as well, although saves accept 0 as no date. The tests therefore ask for bDaJanela
  // or usData == 0 when they work out the expected result.
  bool bDaJanela;
};
constexpr CasoData kDatas[] = {{28856, true},  {65380, true}, {47000, true}, {28855, false},
                               {65381, false}, {0, false},    {65535, false}};

// A date and the stop hours on it, in 1/10,000 of an hour.
using Parada = std::pair<uint16_t, int64_t>;

// The cast cuts off what lies below 1/10,000. The tests pass whole and half hours, which a double
// holds exactly: 1.5 gives 15000 and 0.5 gives 5000.
int64_t Horas(double horas) { return static_cast<int64_t>(horas * 10000); }

// Copies the stops in the order the handler gave them, so comparing with an expected vector also
// checks their order and that a date appears once. The record keeps its array, and the caller
// still has to free it.
std::vector<Parada> Paradas(const _REG_PP_PROCESSO_RECURSOPS& recurso) {
  std::vector<Parada> paradas;
  for (uint16_t i = 0; i < recurso.usQtdParadas; ++i)
    paradas.emplace_back(recurso.pregParadas[i].usDataManutencao, recurso.pregParadas[i].vTempoPrevisto.int64);
  return paradas;
}

}  // namespace

// A concluding save whose end is not of the window is refused and writes nothing: the order stays
// open and the plan keeps its dates (65381 would make its last maintenance 01/01/1927 and take its
// programmed stops away). An end of 0 concludes with no date.
TEST_F(ClassesManutencao, AConcludingSaveOutsideTheWindowIsRefusedAndLeavesOrderAndPlan) {
  for (const CasoData& caso : kDatas) {
    // Each case works on a new plan and order, so a conclusion accepted in one round cannot change
    // what the next one compares.
    Prepara(true);
    if (HasFatalFailure()) return;
    // Taken before the save, as the refused cases compare the plan's last and next maintenance
    // with these values.
    const _REG_PP_PLANO_MANUTENCAOPS antes = LePlano();
    _REG_PP_MANUTENCAOPS conclusao = ordem_;
    conclusao.cSituacao = 8;
    conclusao.usDataFim = caso.usData;
    // The key goes in and comes out through the same variable. The read below uses chave_ after a
    // refused save too, so a refusal that altered the key would make the test read another order
    // or none.
    const HRESULT hr = ordens_->Grava(chave_, conclusao, &chave_);
    _REG_PP_MANUTENCAOPS lida{};
    ASSERT_EQ(ordens_->LePonteiros(1, &chave_, &lida, 0), S_OK);
    const _REG_PP_PLANO_MANUTENCAOPS depois = LePlano();
    // With 28856 the save succeeds and the plan's last maintenance becomes 28856; with 0 it
    // succeeds and the plan gets 0. With 28855 the answer is 1587, the order is not in situation
    // 8, and its end is still the 0 it was created with.
    if (caso.bDaJanela || caso.usData == 0) {
      EXPECT_EQ(hr, S_OK) << caso.usData;
      EXPECT_EQ(lida.cSituacao, 8) << caso.usData;
      EXPECT_EQ(depois.usDataUltimaManutencao, caso.usData) << caso.usData;
    } else {
      EXPECT_EQ(hr, PPErroHResult(1587)) << caso.usData;
      EXPECT_NE(lida.cSituacao, 8) << caso.usData;
      EXPECT_EQ(lida.usDataFim, 0) << caso.usData;
      EXPECT_EQ(depois.usDataUltimaManutencao, antes.usDataUltimaManutencao) << caso.usData;
      EXPECT_EQ(depois.usDataProximaManutencao, antes.usDataProximaManutencao) << caso.usData;
    }
  }
}

// The plans' saves, the update of the last maintenance and the calendar's change of many days take
// a day of the window or 0 (no date); anything else is refused with nothing stored.
TEST_F(ClassesManutencao, PlanSavesAndTheCalendarsChangeOfDaysRefuseADayOutsideTheWindow) {
  Prepara(false);
  if (HasFatalFailure()) return;
  ObjetoServidor<IQVPP_Calendario> calendario(CLSID_QVPP_Calendario, IID_IQVPP_Calendario);
  ASSERT_TRUE(calendario.Valido());
  for (const CasoData& caso : kDatas) {
    // 28856 and 0 give S_OK; 28855, 65381 and 65535 give 1587. The saves of the plan, the update
    // and the list save are all held to this one value.
    const HRESULT esperado = caso.bDaJanela || caso.usData == 0 ? S_OK : PPErroHResult(1587);
    _REG_PP_PLANO_MANUTENCAOPS plano = LePlano();
    plano.usDataInicio = caso.usData;
    int32_t lGravado = 0;
    EXPECT_EQ(planos_->Grava(lPlano_, plano, &lGravado), esperado) << caso.usData;
    // 64000 is the start that NovoPlano stored and that the end of this block puts back, so
    // finding it after a refusal shows that the refused save did not reach the plan.
    EXPECT_EQ(LePlano().usDataInicio, esperado == S_OK ? caso.usData : 64000) << caso.usData;
    plano.usDataInicio = 64000;
    ASSERT_EQ(planos_->Grava(lPlano_, plano, &lGravado), S_OK);

    _REG_PP_ATUALIZA_PLANO_MANUTENCAOPS atualizacao{};
    atualizacao.lPosicao = lPlano_;
    atualizacao.usDataUltimaManutencao = caso.usData;
    EXPECT_EQ(planos_->AtualizaPlanoManutencao(atualizacao), esperado) << caso.usData;
    EXPECT_EQ(LePlano().usDataUltimaManutencao, esperado == S_OK ? caso.usData : 0) << caso.usData;
    // 0 is accepted as no date, so this call clears what an accepted case stored.
    atualizacao.usDataUltimaManutencao = 0;
    ASSERT_EQ(planos_->AtualizaPlanoManutencao(atualizacao), S_OK);

    plano = LePlano();
    plano.usDataUltimaManutencao = caso.usData;
    EXPECT_EQ(planos_->GravaListaPlanoManutencao(lRecurso_, 1, &plano), esperado) << caso.usData;

    // A refused change of days changes none and writes no history line.
    if (esperado == S_OK) continue;
    // The refused day is tried once as the start with no end, and once as the end with a start of
    // 0. Each bound is thus checked alone, and a check of only one of them would fail here.
    _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO inicio{};
    inicio.ulPonteiroCalendario = 1;
    inicio.usDataInicio = caso.usData;
    inicio.cDomingo = 1;
    inicio.cTipoData = 1;
    _REG_PP_ALTERACAO_MULTIPLA_CALENDARIO fim = inicio;
    fim.usDataInicio = 0;
    fim.usDataFim = caso.usData;
    EXPECT_EQ(calendario->GravaAlteracaoMultipla(inicio), esperado) << caso.usData;
    EXPECT_EQ(calendario->GravaAlteracaoMultipla(fim), esperado) << caso.usData;
  }
}

// A search by period clamps its range to the window, as the orders' search does: a start before
// the window or an end past it still finds the order issued today (they found none, reading the end
// as a day of 1927); 0 keeps its meaning (no start; an end of 0 finds nothing).
TEST_F(ClassesManutencao, ASearchByPeriodClampsItsRangeToTheWindow) {
  Prepara(true);
  if (HasFatalFailure()) return;
  _REG_PP_MANUTENCAOPS lida{};
  ASSERT_EQ(ordens_->LePonteiros(1, &chave_, &lida, 0), S_OK);
  // The issue day is read back from the order instead of being worked out here, so the cases that
  // start or end on it follow the clock of the fixture.
  const uint16_t hoje = lida.usDataEmissao;
  const struct {
    // 28000..65535 is cut to 28856..65380 and finds the order, while 65381..65535 has no day
    // inside the window and finds nothing. With the end at 0 the period search finds nothing even
    // when the start is the issue day.
    uint16_t usInicial, usFinal;
    bool bEncontra;
  } casos[] = {{28856, 65380, true}, {28855, 65381, true}, {28000, 65535, true}, {0, 65535, true},
               {hoje, hoje, true},   {hoje, 0, false},     {65381, 65535, false}};
  for (const auto& caso : casos) {
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    ASSERT_EQ(ordens_->BuscaPonteirosPeriodo(caso.usInicial, caso.usFinal, &lista), S_OK);
    EXPECT_EQ(PonteirosLista(lista), caso.bEncontra ? std::vector<uint32_t>{chave_} : std::vector<uint32_t>{})
        << caso.usInicial << ".." << caso.usFinal;
    _REG_PP_FILTRO_GESTAO_MANUTENCAOPS filtro{};
    filtro.usDataEmissaoInicial = caso.usInicial;
    filtro.usDataEmissaoFinal = caso.usFinal;
    // The same range now goes into the filter and the period is opened to the whole window, so
    // only the filter decides what is found. For the issue day with an end of 0 the period search
    // gave nothing, but the filter gives one order.
    ASSERT_EQ(ordens_->SetFiltro(filtro), S_OK);
    ASSERT_EQ(ordens_->BuscaPonteirosPeriodo(28856, 65380, &lista), S_OK);
    // In the filter an end of 0 is no bound.
    EXPECT_EQ(PonteirosLista(lista).size(), caso.bEncontra || caso.usFinal == 0 ? 1u : 0u)
        << caso.usInicial << ".." << caso.usFinal;
    // The period search obeys the filter, so one left in place would narrow the first search of
    // the next case.
    ASSERT_EQ(ordens_->LimpaFiltro(), S_OK);
  }
}

// Only a bound that crosses the window's edge is clamped: a range wholly before the window or wholly
// past it finds nothing, by period, in the filter and among the orders that hold the resource, where
// it was moved onto the window's first or last day and found the order issued there, or the order
// running since 01/01/1927. The order issued on 31/12/2026 has not started: it holds the resource
// in no range.
TEST_F(ClassesManutencao, ARangeWhollyOutsideTheWindowFindsNothing) {
  // The clock is moved before the order is made, because its issue day comes from the clock: the
  // first order is issued on the first day of the window and the second, below, on the last.
  empresa_.PoeMomento({1927, 1, 0, 1, 10, 0, 0, 0});
  Prepara(true);
  if (HasFatalFailure()) return;
  // The start is given in a second save of the same order. It makes the order run from the first
  // day of the window, with no end, so it holds the resource on later days too.
  ordem_.usDataInicio = kQVDataMinima;
  ASSERT_EQ(ordens_->Grava(chave_, ordem_, &chave_), S_OK);
  // Copied now, since NovoPlano below writes the second order's key to chave_.
  const uint32_t primeira = chave_;
  empresa_.PoeMomento({2026, 12, 0, 31, 10, 0, 0, 0});
  NovoPlano(true);
  if (HasFatalFailure()) return;
  const uint32_t ultima = chave_;
  // The table below holds references to these vectors, so they have to be declared before it and
  // outlive it.
  const std::vector<uint32_t> nenhuma, daPrimeira{primeira}, daUltima{ultima}, ambas{primeira, ultima};
  // An end of 0 finds nothing by period and is no bound in the filter and for the resource.
  const struct {
    uint16_t usInicial, usFinal;
    // Expected from the period search with no filter set, which goes by the issue day:
    // 47000..47000 finds nothing, as neither order was issued then.
    const std::vector<uint32_t>& porPeriodo;
    // Expected when the range is in the filter and the period is the whole window. It differs from
    // the period search for 28855..0, where the missing end lets both orders through.
    const std::vector<uint32_t>& peloFiltro;
    // Expected among the orders that hold the resource, which goes by the start and not by the
    // issue day. 47000..47000 finds the first order, running since 28856; 65380..65380 finds that
    // one too and not the second, which has no start.
    const std::vector<uint32_t>& peloRecurso;
  } casos[] = {
      {28000, 28855, nenhuma, nenhuma, nenhuma},
      {28855, 28855, nenhuma, nenhuma, nenhuma},
      {0, 28855, nenhuma, nenhuma, nenhuma},
      {28855, 28856, daPrimeira, daPrimeira, daPrimeira},
      {28856, 28856, daPrimeira, daPrimeira, daPrimeira},
      {47000, 47000, nenhuma, nenhuma, daPrimeira},
      {65380, 65380, daUltima, daUltima, daPrimeira},
      {65380, 65381, daUltima, daUltima, daPrimeira},
      {65381, 65381, nenhuma, nenhuma, nenhuma},
      {65381, 65535, nenhuma, nenhuma, nenhuma},
      {65535, 65535, nenhuma, nenhuma, nenhuma},
      {65381, 0, nenhuma, nenhuma, nenhuma},
      {0, 65535, ambas, ambas, daPrimeira},
      {28855, 0, nenhuma, ambas, daPrimeira},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.usInicial) + ".." + std::to_string(caso.usFinal));
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    ASSERT_EQ(ordens_->BuscaPonteirosPeriodo(caso.usInicial, caso.usFinal, &lista), S_OK);
    // PonteirosLista frees the array and empties the list, so the same variable can be handed to
    // the next search without leaving a block behind.
    EXPECT_EQ(PonteirosLista(lista), caso.porPeriodo);
    _REG_PP_FILTRO_GESTAO_MANUTENCAOPS filtro{};
    filtro.usDataEmissaoInicial = caso.usInicial;
    filtro.usDataEmissaoFinal = caso.usFinal;
    ASSERT_EQ(ordens_->SetFiltro(filtro), S_OK);
    ASSERT_EQ(ordens_->BuscaPonteirosPeriodo(28856, 65380, &lista), S_OK);
    EXPECT_EQ(PonteirosLista(lista), caso.peloFiltro);
    ASSERT_EQ(ordens_->LimpaFiltro(), S_OK);
    const _REG_PP_DISPONIBILIDADE_RECURSOPS recurso{static_cast<uint32_t>(lRecurso_), caso.usInicial, 0,
                                                    caso.usFinal, 1439};
    // Runs after LimpaFiltro, so the range in the record is the only limit by date on this search.
    ASSERT_EQ(ordens_->BuscaPonteirosPeriodoRecurso(recurso, &lista), S_OK);
    EXPECT_EQ(PonteirosLista(lista), caso.peloRecurso);
  }
}

// The plan's active value differs from the one in the filter, so the filter hides it. Existe
// called with 0 sets the active part aside but still obeys the resource part, and a list search
// with a filter of its own must put the former filter back.
TEST_F(ClassesManutencao, PlanosExisteKeepsPlanAndResourcePartsAndAnEmptyListKeepsTheFilter) {
  DefineAcessoTotal(true, {1});
  CPPServidorRecursos recursos;
  ASSERT_EQ(recursos.Inicializa(SessaoTeste(), 1), S_OK);
  _REG_PP_RECURSOPS recurso{};
  std::strcpy(recurso.szCodigo, "R01");
  recurso.usPonteiroFilial = 1;
  int32_t lRecurso = 0;
  ASSERT_EQ(recursos.Grava(0, recurso, &lRecurso), S_OK);
  // This handler is used directly and not through COM; it is closed here, before the plans' object
  // is created.
  recursos.Finaliza();

  IQVPP_Manutencao* planos = Cria<IQVPP_Manutencao>(CLSID_QVPP_Manutencao, IID_IQVPP_Manutencao);
  ASSERT_NE(planos, nullptr);
  _REG_PP_PLANO_MANUTENCAOPS plano = Novo<_REG_PP_PLANO_MANUTENCAOPS>("C01");
  plano.lPonteiroRecurso = lRecurso;
  // Differs from the 1 that the filter asks for below, while the resource agrees, so the active
  // part alone excludes this plan.
  plano.cAtivo = 2;
  int32_t lPlano = 0;
  ASSERT_EQ(planos->Grava(0, plano, &lPlano), S_OK);

  _REG_PP_FILTRO_PLANO_MANUTENCAOPS filtro{};
  filtro.lPonteiroRecurso = lRecurso;
  filtro.cAtivo = 1;
  ASSERT_EQ(planos->SetFiltro(filtro), S_OK);
  ExisteGuardaFiltro<IQVPP_Manutencao, int32_t, _REG_VARMO_PONTEIROSPS>(planos, lPlano);
  // No plan has this resource, so Existe must now answer 0 for a code that exists.
  filtro.lPonteiroRecurso = lRecurso + 1;
  ASSERT_EQ(planos->SetFiltro(filtro), S_OK);
  BSTR codigo = SysAllocString(u"c01");
  // Starts at -1 so that the 0 checked below can only come from the call.
  int32_t lEncontrado = -1;
  EXPECT_EQ(planos->Existe(codigo, &lEncontrado, 0), S_OK);
  EXPECT_EQ(lEncontrado, 0) << "the resource part of the filter stays";
  SysFreeString(codigo);

  // 0 sets no condition on the active part: the plan, saved with 2, is found by BuscaPonteiros
  // further down.
  filtro.cAtivo = 0;
  filtro.lPonteiroRecurso = lRecurso;
  ASSERT_EQ(planos->SetFiltro(filtro), S_OK);
  _REG_PP_FILTRO_PLANO_MANUTENCAOPS nenhum{};
  // Names a plan that does not exist, so the list comes back empty, with a null array and nothing
  // to free. If this filter stayed in force, the BuscaPonteiros below would find nothing either.
  nenhum.lPonteiroPlanoManutencao = lPlano + 1;
  _REG_PP_LISTA_PLANO_MANUTENCAOPS lista{};
  EXPECT_EQ(planos->BuscaListaPlanoManutencao(nenhum, &lista, 0xFF), S_OK);
  EXPECT_EQ(lista.usQuantidade, 0);
  EXPECT_EQ(lista.pregListaManutencao, nullptr);
  _REG_VARMO_PONTEIROSPS ponteiros{};
  EXPECT_EQ(planos->BuscaPonteiros(&ponteiros), S_OK);
  EXPECT_EQ(PonteirosLista(ponteiros), std::vector<int32_t>{lPlano}) << "the old filter is back";

  _REG_PP_ATUALIZA_PLANO_MANUTENCAOPS atualizacao{};
  atualizacao.lPosicao = lPlano;
  atualizacao.usDataUltimaManutencao = 64400;
  EXPECT_EQ(planos->AtualizaPlanoManutencao(atualizacao), S_OK);
  EXPECT_EQ(planos->Remove(0, 0), PPErroHResult(1587));
  EXPECT_EQ(planos->FuncaoGenerica(0, {}, nullptr), kSemFuncao);
  EXPECT_EQ(planos->Finaliza(), S_OK);
  // Finaliza closes the handler but not the object: the interface can still be called until
  // Release, and its methods answer that it is not initialised.
  EXPECT_EQ(planos->LimpaFiltro(), kNaoInicializado);
  planos->Release();
}

TEST_F(ClassesManutencao, OrdensThroughCOMConcludeThePlanAndHoldTheirResource) {
  DefineAcessoTotal(true, {1});
  IQVPP_Recursos* recursos = Cria<IQVPP_Recursos>(CLSID_QVPP_Recursos, IID_IQVPP_Recursos);
  IQVPP_Manutencao* planos = Cria<IQVPP_Manutencao>(CLSID_QVPP_Manutencao, IID_IQVPP_Manutencao);
  IQVPP_GestaoManutencao* ordens = Cria<IQVPP_GestaoManutencao>(CLSID_QVPP_GestaoManutencao,
                                                                IID_IQVPP_GestaoManutencao);
  ASSERT_TRUE(recursos && planos && ordens);
  _REG_PP_RECURSOPS recurso{};
  std::strcpy(recurso.szCodigo, "R01");
  recurso.usPonteiroFilial = 1;
  int32_t lRecurso = 0;
  ASSERT_EQ(recursos->Grava(0, recurso, &lRecurso), S_OK);
  _REG_PP_PLANO_MANUTENCAOPS plano = Novo<_REG_PP_PLANO_MANUTENCAOPS>("C01");
  plano.lPonteiroRecurso = lRecurso;
  int32_t lPlano = 0;
  ASSERT_EQ(planos->Grava(0, plano, &lPlano), S_OK);

  _REG_PP_MANUTENCAOPS ordem{};
  ordem.lPonteiroRecurso = lRecurso;
  ordem.lPonteiroPlano = lPlano;
  ordem.cTipoManutencao = 1;
  uint32_t chave = 0;
  ASSERT_EQ(ordens->Grava(0, ordem, &chave), S_OK);
  // Situation 8 concludes the order. The save also writes to the plan named in the order: its last
  // maintenance takes the end, 64400, and its last counter takes the closing counter, 1230000.
  ordem.cSituacao = 8;
  ordem.usDataFim = 64400;
  ordem.vContadorEncerramento.int64 = 1230000;
  ASSERT_EQ(ordens->Grava(chave, ordem, &chave), S_OK);
  _REG_PP_PLANO_MANUTENCAOPS lido{};
  ASSERT_EQ(planos->LePonteiros(1, &lPlano, &lido, 0), S_OK);
  EXPECT_EQ(lido.usDataUltimaManutencao, 64400);
  EXPECT_EQ(lido.vContadorUltimaManutencao.int64, 1230000);

  _REG_PP_MANUTENCAOPS lida{};
  ASSERT_EQ(ordens->LePonteiros(1, &chave, &lida, 0xF), S_OK);
  EXPECT_EQ(lida.cSituacao, 8);
  // An order without components gives a null array, so this read leaves nothing to free.
  EXPECT_EQ(lida.pregComponentes, nullptr);
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  // BuscaPonteiros looks in the open period, which EmpresaCadastros::SetUp sets to 63000..63030,
  // before this order was issued. The period search after it names its own days and finds the
  // order.
  EXPECT_EQ(ordens->BuscaPonteiros(&lista), S_OK);
  EXPECT_TRUE(PonteirosLista(lista).empty()) << "issued after the open period";
  EXPECT_EQ(ordens->BuscaPonteirosPeriodo(64400, 64415, &lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), std::vector<uint32_t>{chave});
  BSTR texto = SysAllocString(u"0524-000001");
  uint32_t encontrada = 0;
  EXPECT_EQ(ordens->Existe(texto, &encontrada), S_OK);
  EXPECT_EQ(encontrada, chave);
  SysFreeString(texto);

  // The order is already concluded, yet the resource still cannot be removed.
  EXPECT_EQ(recursos->Remove(lRecurso), PPErroHResult(1588)) << "a maintenance order names it";
  EXPECT_EQ(ordens->FuncaoGenerica(0, {}, nullptr), kSemFuncao);
  EXPECT_EQ(ordens->Finaliza(), S_OK);
  EXPECT_EQ(ordens->LimpaFiltro(), kNaoInicializado);
  ordens->Release();
  planos->Release();
  recursos->Release();
}

// Builds plans and orders for two resources and reads a process that uses both. The stops of each
// resource must be summed by date and kept apart from those of the other resource.
TEST_F(ClassesManutencao, ProcessReadWithStopsSumsRealPlansAndOrdersPerDate) {
  DefineAcessoTotal(true, {1});
  // An open period around today, where BuscaPonteiros of the orders looks.
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {Dia(1, 5, 2024), Dia(31, 5, 2024), {}}), S_OK);
  IQVPP_Recursos* recursos = Cria<IQVPP_Recursos>(CLSID_QVPP_Recursos, IID_IQVPP_Recursos);
  IQVPP_Manutencao* planos = Cria<IQVPP_Manutencao>(CLSID_QVPP_Manutencao, IID_IQVPP_Manutencao);
  IQVPP_GestaoManutencao* ordens = Cria<IQVPP_GestaoManutencao>(CLSID_QVPP_GestaoManutencao,
                                                                IID_IQVPP_GestaoManutencao);
  IQVPP_Processo* processos = Cria<IQVPP_Processo>(CLSID_QVPP_Processo, IID_IQVPP_Processo);
  ASSERT_TRUE(recursos && planos && ordens && processos);
  int32_t torno = 0, prensa = 0;
  // The pointer in each pair receives the key of the saved resource, so torno and prensa can be
  // used in the tables below.
  for (auto [codigo, ponteiro] : {std::pair{"R01", &torno}, std::pair{"R02", &prensa}}) {
    _REG_PP_RECURSOPS recurso = Novo<_REG_PP_RECURSOPS>(codigo);
    recurso.usPonteiroFilial = 1;
    recurso.cAtivo = 1;
    ASSERT_EQ(recursos->Grava(0, recurso, ponteiro), S_OK);
  }

  // Active plans hold 'A', as the process asks for them.
  const struct {
    const char* codigo;
    int32_t recurso;
    uint8_t cAtivo;
    char periodicidade;
    // The first stop falls one period after this day, not on it. SEMESTRAL starts on 10/05/2025
    // with 3 hours, but that date shows only the 2 hours of ANUAL. No stop is given after the
    // window's last day, 31/12/2026.
    uint16_t usDataInicio;
    double horas;
  } kPlanos[] = {
      {"ANUAL", torno, 'A', kPPPeriodicidadeAnual, Dia(10, 5, 2023), 2},          // 10/05/2024, 2025, 2026
      {"SEMESTRAL", torno, 'A', kPPPeriodicidadeSemestral, Dia(10, 5, 2025), 3},  // 10/11/2025, 05/2026, 11/2026
      {"INATIVO", torno, 'I', kPPPeriodicidadeAnual, Dia(10, 5, 2023), 50},       // not active: no stops
      {"PRENSA", prensa, 'A', kPPPeriodicidadeAnual, Dia(1, 6, 2023), 1},         // 01/06/2024, 2025, 2026
  };
  for (const auto& p : kPlanos) {
    _REG_PP_PLANO_MANUTENCAOPS plano = Novo<_REG_PP_PLANO_MANUTENCAOPS>(p.codigo);
    plano.lPonteiroRecurso = p.recurso;
    plano.cAtivo = p.cAtivo;
    plano.cTipoPeriodicidade = static_cast<uint8_t>(p.periodicidade);
    plano.usDataInicio = p.usDataInicio;
    plano.vTempoPrevisto.int64 = Horas(p.horas);
    int32_t ponteiro = 0;
    ASSERT_EQ(planos->Grava(0, plano, &ponteiro), S_OK) << p.codigo;
  }

  // Only the corrective orders still open stop the resource: on their start, else on their emission.
  enum Fim { kAberta, kConcluida, kCancelada };
  const struct {
    int32_t recurso;
    uint8_t cTipo;
    uint16_t usDataInicio;
    // The orders that must not count have large hours (70, 80, 90) on a day of their own,
    // 13/05/2024, so one counted by mistake would show up as an extra date.
    double horas;
    Fim fim;
  } kOrdens[] = {
      {torno, 2, DiaFixado(), 1.5, kAberta},
      {torno, 2, 0, 0.5, kAberta},  // not started: on today, its emission
      {torno, 2, Dia(12, 5, 2024), 4, kAberta},
      {torno, 1, Dia(13, 5, 2024), 70, kAberta},  // preventive
      {torno, 2, Dia(13, 5, 2024), 80, kConcluida},
      {torno, 2, Dia(13, 5, 2024), 90, kCancelada},
      {prensa, 2, DiaFixado(), 2, kAberta},
  };
  for (const auto& o : kOrdens) {
    _REG_PP_MANUTENCAOPS ordem{};
    ordem.lPonteiroRecurso = o.recurso;
    ordem.cTipoManutencao = o.cTipo;
    ordem.usDataInicio = o.usDataInicio;
    ordem.vTempoPrevisto.int64 = Horas(o.horas);
    uint32_t chave = 0;
    ASSERT_EQ(ordens->Grava(0, ordem, &chave), S_OK);
    // The conclusion takes a second save under the key given by the first, with the end on the
    // start day.
    if (o.fim == kConcluida) {
      ordem.cSituacao = 8;
      ordem.usDataFim = o.usDataInicio;
      ASSERT_EQ(ordens->Grava(chave, ordem, &chave), S_OK);
    }
    // Remove is what cancels an order here; the hours of a cancelled order must no longer appear
    // among the stops.
    if (o.fim == kCancelada) {
      ASSERT_EQ(ordens->Remove(chave), S_OK);
    }
  }

  _REG_PP_PROCESSO_RECURSOPS recursosProcesso[2] = {{torno, 0, 0, {}, nullptr}, {prensa, 0, 0, {}, nullptr}};
  _REG_VARMO_PROCESSOPS processo = Novo<_REG_VARMO_PROCESSOPS>("P01");
  processo.cAtivo = 1;
  processo.usQtdRecursos = 2;
  processo.pregRecursos = recursosProcesso;
  int32_t lProcesso = 0;
  ASSERT_EQ(processos->Grava(0, processo, &lProcesso), S_OK);

  _REG_VARMO_PROCESSOPS lido{};
  ASSERT_EQ(processos->LePonteiros(1, &lProcesso, &lido, kPPLeituraProcessoParadas), S_OK);
  ASSERT_EQ(lido.usQtdRecursos, 2);
  EXPECT_EQ(lido.pregRecursos[0].lPonteiroRecurso, torno);
  // Today is 10/05/2024, so the 2 hours of ANUAL join the two open orders: 2 + 1.5 + 0.5 = 4
  // hours, stored as 40000. On 10/05/2026 both active plans fall together and give 2 + 3 = 5
  // hours.
  EXPECT_EQ(Paradas(lido.pregRecursos[0]), (std::vector<Parada>{{DiaFixado(), Horas(2 + 1.5 + 0.5)},
                                                                 {Dia(12, 5, 2024), Horas(4)},
                                                                 {Dia(10, 5, 2025), Horas(2)},
                                                                 {Dia(10, 11, 2025), Horas(3)},
                                                                 {Dia(10, 5, 2026), Horas(2 + 3)},
                                                                 {Dia(10, 11, 2026), Horas(3)}}));
  EXPECT_EQ(Paradas(lido.pregRecursos[1]), (std::vector<Parada>{{DiaFixado(), Horas(2)},
                                                                 {Dia(1, 6, 2024), Horas(1)},
                                                                 {Dia(1, 6, 2025), Horas(1)},
                                                                 {Dia(1, 6, 2026), Horas(1)}}));
  // Frees the arrays inside the record, so it has to come after the last comparison that reads
  // them; otherwise their blocks would remain in the count the fixture checks.
  PPLiberaRegistroProcesso(&lido);
  processos->Release();
  ordens->Release();
  planos->Release();
  recursos->Release();
}

}  // namespace ClassesManutencaoTest
