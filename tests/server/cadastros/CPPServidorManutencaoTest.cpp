// The maintenance-plan handler over a company: its record layout and texts, the next date and the
// programmed list of each periodicity, the changes that keep the last maintenance, removal with
// its usage check, the list save of a resource, the filter with the resource's branch, the update
// from an order's conclusion, the removal of a resource's plans and the product-usage query.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/QVData.h"
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"
#include "server/cadastros/CPPServidorManutencao.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/CamposTeste.h"

namespace CPPServidorManutencaoTest {

namespace {

// The results of the three refusals tested here; comparing the exact code tells a removed plan
// from a bad argument and from a plan in use.
constexpr HRESULT kRemovido = PPErroHResult(1586);
constexpr HRESULT kArgumentoInvalido = PPErroHResult(1587);
constexpr HRESULT kEmUso = PPErroHResult(1588);
// Stored record sizes. A record is found at its pointer times its size, so the byte offsets in
// these tests hold only while the sizes do.
constexpr size_t kTamanhoPlano = 128;
constexpr size_t kTamanhoComponente = 64;
const char* const kArquivoPlanos = "PPPLNMNT.DAT";
// The read options that bring the detail text, the components and the programmed maintenance. A
// read with 0 brings none of them.
constexpr uint8_t kLeTudo = 0x01 | 0x04 | 0x80;

template <class T>
T Campo(const std::string& bytes, size_t deslocamento) {
  // Copied out because a field inside a string's bytes need not be aligned for T. The offset plus
  // the size of T must stay inside the bytes.
  T valor;
  std::memcpy(&valor, bytes.data() + deslocamento, sizeof valor);
  return valor;
}

// The resource is left at 0, which the fixture's Grava replaces with its own. The expected time of
// 2 units is the one Programadas looks for in each stop.
_REG_PP_PLANO_MANUTENCAOPS Plano(const char* codigo, uint8_t cPeriodicidade, uint16_t usUltima, uint16_t usInicio = 0) {
  _REG_PP_PLANO_MANUTENCAOPS plano{};
  std::strcpy(plano.szCodigo, codigo);
  std::strcpy(plano.szDescricao, "Lubrificar");
  plano.cTipoPeriodicidade = cPeriodicidade;
  plano.usDataUltimaManutencao = usUltima;
  plano.usDataInicio = usInicio;
  plano.vTempoPrevisto = Unidades(2);
  plano.cAtivo = 1;
  return plano;
}

// Keeps a resource handler and a plan handler open together, with resource R01 already saved,
// because a plan shows up in searches only through its resource.
class ServidorManutencao : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    DefineAcessoTotal(true, {1});  // user 7 may work in branch 1 only
    ASSERT_EQ(recursos_.Inicializa(SessaoTeste(), 1), S_OK);
    // Saved before the plan handler starts; recurso_ is then the resource of every plan that does
    // not name another.
    recurso_ = GravaRecurso("R01", 1);
    ASSERT_EQ(planos_.Inicializa(SessaoTeste(), 1), S_OK);
  }
  void TearDown() override {
    // Finalized in the reverse of the order in which they were started.
    planos_.Finaliza();
    recursos_.Finaliza();
    EmpresaCadastros::TearDown();
  }

  // The branch is a parameter so that a test can place a resource where user 7 may not work.
  int32_t GravaRecurso(const char* codigo, uint16_t usFilial) {
    _REG_PP_RECURSOPS recurso{};
    std::strcpy(recurso.szCodigo, codigo);
    std::strcpy(recurso.szDescricao, "Torno");
    recurso.usPonteiroFilial = usFilial;
    recurso.cAtivo = 1;
    int32_t ponteiro = 0;
    EXPECT_EQ(recursos_.Grava(0, recurso, &ponteiro), S_OK);
    return ponteiro;
  }
  // Takes the plan by value, so filling in the resource does not alter the caller's copy. Pointer
  // 0 creates a plan; any other changes that one.
  int32_t Grava(_REG_PP_PLANO_MANUTENCAOPS plano, int32_t ponteiro = 0) {
    if (plano.lPonteiroRecurso == 0) plano.lPonteiroRecurso = recurso_;
    int32_t gravado = 0;
    EXPECT_EQ(planos_.Grava(ponteiro, plano, &gravado), S_OK) << plano.szCodigo;
    return gravado;
  }
  // By default the read allocates lists that the caller must release with PPLiberaPlanoManutencao.
  // With read type 0 there are none to release.
  _REG_PP_PLANO_MANUTENCAOPS Le(int32_t ponteiro, uint8_t cTipoLeitura = kLeTudo) {
    _REG_PP_PLANO_MANUTENCAOPS plano{};
    EXPECT_EQ(planos_.Le(ponteiro, &plano, cTipoLeitura), S_OK);
    return plano;
  }
  std::vector<uint16_t> Programadas(const _REG_PP_PLANO_MANUTENCAOPS& plano) const {
    std::vector<uint16_t> datas;
    for (uint16_t i = 0; i < plano.usQuantManutProgramada; ++i) {
      // Each stop repeats the plan's expected time, so this helper suits only plans made with the
      // time set by Plano.
      EXPECT_EQ(plano.pregManutencaoProgramada[i].vTempoPrevisto.int64, Unidades(2).int64);
      datas.push_back(plano.pregManutencaoProgramada[i].usDataManutencao);
    }
    return datas;
  }
  // Takes the raw bytes from the file, not through the handler. Pointer 1 is bytes 128 to 255,
  // since record 0 comes first.
  std::string Registro(uint32_t ponteiro) const {
    return empresa_.Le(kArquivoPlanos).substr(ponteiro * kTamanhoPlano, kTamanhoPlano);
  }
  // Removal only sets byte 90 of the record; the plan keeps its place and its pointer.
  bool Removido(uint32_t ponteiro) const { return Registro(ponteiro)[90] == 1; }
  std::vector<int32_t> Busca() {
    _REG_VARMO_PONTEIROSPS lista{};
    EXPECT_EQ(planos_.BuscaPonteiros(&lista), S_OK);
    return PonteirosLista(lista);
  }
  // A maintenance order of 05/2024 that names the plan: the order header file of the month with
  // the plan pointer at offset 12 of its first record.
  void OrdemUsaPlano(uint32_t ulPlano) const {
    // Records 0 and 1 of 80 bytes each. The plan pointer lands at byte 92, and everything else in
    // the order is zero, including its situation.
    std::string cabecalhos(2 * 80, '\0');
    std::memcpy(&cabecalhos[80 + 12], &ulPlano, sizeof ulPlano);
    empresa_.Escreve("PPMN0524.DAT", cabecalhos);
  }

  CPPServidorRecursos recursos_;
  CPPServidorManutencao planos_;
  int32_t recurso_ = 0;
};

TEST_F(ServidorManutencao, NextDateAndProgrammedListFollowThePeriodicityAndAlwaysEnd) {
  struct Caso {
    const char* nome;
    uint8_t cPeriodicidade;
    uint16_t usUltima;
    uint16_t usInicio;
    // The rows with 1 here expect a next date but no programmed stops.
    uint8_t cControle;
    uint16_t usProxima;
    std::vector<uint16_t> programadas;
  };
  const uint16_t maio2024 = QVMontaData(10, 5, 2024);
  // A month after 31/01/2010 is cut to 28/02/2010. With no last maintenance the start date is
  // used: 01/03/2010 plus a week is 08/03/2010. Where both exist the last one wins, so the yearly
  // plan counts from 2023, not from 2000. Periodicities 0 and 12 give no next date. Six months
  // after 01/07/2026 falls in 2027, so that list has one stop.
  const std::vector<Caso> casos = {
      {"mensal", 4, QVMontaData(31, 1, 2010), 0, 1, QVMontaData(28, 2, 2010), {}},
      {"inicio", 2, 0, QVMontaData(1, 3, 2010), 1, QVMontaData(8, 3, 2010), {}},
      {"anual", 9, QVMontaData(10, 5, 2023), QVMontaData(1, 1, 2000), 0, maio2024,
       {maio2024, QVMontaData(10, 5, 2025), QVMontaData(10, 5, 2026)}},
      {"semdatas", 4, 0, 0, 0, 0, {}},
      {"zero", 0, QVMontaData(10, 5, 2024), 0, 0, 0, {}},
      {"doze", 12, QVMontaData(10, 5, 2024), 0, 0, 0, {}},
      {"semestral", 8, QVMontaData(1, 1, 2026), 0, 0, QVMontaData(1, 7, 2026), {QVMontaData(1, 7, 2026)}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    _REG_PP_PLANO_MANUTENCAOPS plano = Plano(caso.nome, caso.cPeriodicidade, caso.usUltima, caso.usInicio);
    plano.cControleManutencao = caso.cControle;
    _REG_PP_PLANO_MANUTENCAOPS lido = Le(Grava(plano));
    EXPECT_EQ(lido.usDataProximaManutencao, caso.usProxima);
    EXPECT_EQ(Programadas(lido), caso.programadas);
    // An empty list is a null pointer, not an allocation with no elements.
    EXPECT_EQ(lido.pregManutencaoProgramada == nullptr, caso.programadas.empty());
    // Releases what the read allocated inside the plan; the struct itself belongs to the test.
    PPLiberaPlanoManutencao(&lido);
  }
}

// A plan whose next maintenance passes 31/12/2026 has none (0) and no programmed maintenance, where
// two-digit years would make it a day of 1927 with a stop a year for a hundred years (the yearly
// plan from 01/03/2026 due 01/03/1927, one of its stops on 01/03/2025) and steps of days a day
// number past the window. A year before, the list runs to the window's last day.
TEST_F(ServidorManutencao, ANextMaintenancePast31_12_2026IsNoneAndProgramsNoStops) {
  // The 15th of every month of 2026, and every day of 2026.
  std::vector<uint16_t> mensais2026, diarias2026;
  for (int mes = 1; mes <= 12; ++mes) mensais2026.push_back(QVMontaData(15, mes, 2026));
  // The counter is wider than the 16-bit dates, so stepping past the last day cannot wrap to zero
  // and run the loop again.
  for (uint32_t d = QVMontaData(1, 1, 2026); d <= QVMontaData(31, 12, 2026); ++d)
    diarias2026.push_back(static_cast<uint16_t>(d));
  struct Caso {
    const char* codigo;
    uint8_t cPeriodicidade;
    uint16_t usUltima, usInicio;
    uint16_t usProxima;
    std::vector<uint16_t> programadas;
  };
  // The rows come in pairs one year apart. Six months after 01/09/2026 is 01/03/2027, past the
  // limit, so there is no next date. From 01/09/2025 the stops are 01/03/2026 and 01/09/2026, and
  // the third would fall in 2027. The yearly pair counts from the start date, the others from the
  // last maintenance.
  const std::vector<Caso> casos = {
      {"A2026", 9, 0, QVMontaData(1, 3, 2026), 0, {}},
      {"A2025", 9, 0, QVMontaData(1, 3, 2025), QVMontaData(1, 3, 2026), {QVMontaData(1, 3, 2026)}},
      {"S2026", 8, QVMontaData(1, 9, 2026), 0, 0, {}},
      {"S2025", 8, QVMontaData(1, 9, 2025), 0, QVMontaData(1, 3, 2026),
       {QVMontaData(1, 3, 2026), QVMontaData(1, 9, 2026)}},
      {"M2026", 4, QVMontaData(15, 12, 2026), 0, 0, {}},
      {"M2025", 4, QVMontaData(15, 12, 2025), 0, QVMontaData(15, 1, 2026), mensais2026},
      {"D2026", 1, QVMontaData(31, 12, 2026), 0, 0, {}},
      {"D2025", 1, QVMontaData(31, 12, 2025), 0, QVMontaData(1, 1, 2026), diarias2026},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    _REG_PP_PLANO_MANUTENCAOPS lido = Le(Grava(Plano(caso.codigo, caso.cPeriodicidade, caso.usUltima, caso.usInicio)));
    EXPECT_EQ(lido.usDataProximaManutencao, caso.usProxima);
    EXPECT_EQ(Programadas(lido), caso.programadas);
    EXPECT_EQ(lido.pregManutencaoProgramada == nullptr, caso.programadas.empty());
    PPLiberaPlanoManutencao(&lido);
  }
}

TEST_F(ServidorManutencao, GravaWritesLayoutTextsAndComponentsAndLeReadsThemBack) {
  // The code has ten characters and fills its stored field completely, so the read must end the
  // text itself.
  _REG_PP_PLANO_MANUTENCAOPS plano = Plano("abcdefghij", 4, QVMontaData(31, 1, 2010), QVMontaData(1, 1, 2010));
  std::strcpy(plano.szDetalhamento, "Trocar o oleo");
  plano.vContadorCicloManutencao = Unidades(500);
  _REG_PP_PLANO_MANUTENCAO_COMPONENTEPS componentes[2]{};
  componentes[0].vQuantidade = Unidades(3);
  // Product 77 with grid items 1 and 2; the second one is checked after reading back.
  componentes[0].regProdutoServico = {77, 1, 2, 0};
  componentes[0].cTipoProdutoServico = 'P';
  std::strcpy(componentes[0].szComplemento, "filtro");
  componentes[1].regProdutoServico.lPonteiroProduto = 5;
  componentes[1].cTipoProdutoServico = 'S';
  plano.usQuantComponentes = 2;
  plano.pregComponentes = componentes;
  // Taken before the save and compared at the end, so any history line written in between would
  // show.
  const std::vector<LinhaCadastro> linhas = Linhas();
  const int32_t ponteiro = Grava(plano);
  ASSERT_EQ(ponteiro, 1);

  const std::string registro = Registro(1);
  EXPECT_EQ(Campo<int32_t>(registro, 12), recurso_);
  EXPECT_EQ(Campo<uint32_t>(registro, 16), 1u) << "first component record";
  // The record holds the first component's number and the count, so a plan's components lie one
  // after another: here records 1 and 2.
  EXPECT_EQ(Campo<uint16_t>(registro, 20), 2);
  EXPECT_EQ(registro.substr(28, 10), "abcdefghij");
  EXPECT_EQ(registro[88], 4);
  EXPECT_EQ(Campo<int64_t>(registro, 120), Unidades(500).int64);
  // The second component is record 2, so it starts at byte 2 x 64 = 128.
  const std::string componente = empresa_.Le("PPPLMNCO.DAT").substr(2 * kTamanhoComponente, kTamanhoComponente);
  EXPECT_EQ(Campo<uint32_t>(componente, 12), 5u);
  EXPECT_EQ(componente[22], 'S');
  // A text is held as a pointer to another place, and 0 stands for none.
  EXPECT_EQ(Campo<uint32_t>(componente, 8), 0u) << "no complement text";

  _REG_PP_PLANO_MANUTENCAOPS lido = Le(ponteiro);
  EXPECT_EQ(lido.lPosicao, 1);
  EXPECT_STREQ(lido.szCodigo, "abcdefghij");
  EXPECT_STREQ(lido.szDetalhamento, "Trocar o oleo");
  ASSERT_EQ(lido.usQuantComponentes, 2);
  EXPECT_STREQ(lido.pregComponentes[0].szComplemento, "filtro");
  EXPECT_EQ(lido.pregComponentes[0].regProdutoServico.iPonteiroItemGrade2, 2);
  EXPECT_EQ(lido.pregComponentes[1].cTipoProdutoServico, 'S');
  PPLiberaPlanoManutencao(&lido);

  _REG_PP_PLANO_MANUTENCAOPS semListas = Le(ponteiro, 0);
  // The stored count is 2. A read that does not ask for components reports 0, so the count always
  // agrees with the null pointer beside it.
  EXPECT_EQ(semListas.usQuantComponentes, 0);
  EXPECT_EQ(semListas.pregComponentes, nullptr);
  EXPECT_STREQ(semListas.szDetalhamento, "");
  EXPECT_EQ(Linhas(), linhas) << "plans write no history";
}

TEST_F(ServidorManutencao, ChangeKeepsTheStoredLastMaintenanceAndRefusesARemovedPlan) {
  const uint16_t ultima = QVMontaData(31, 1, 2010);
  const int32_t mantido = Grava(Plano("P1", 4, ultima, QVMontaData(1, 1, 2010)));
  // Sends a newer last maintenance and a newer start, and both are expected to be ignored because
  // this plan already has a last maintenance.
  Grava(Plano("P1", 4, QVMontaData(5, 5, 2020), QVMontaData(2, 2, 2020)), mantido);
  _REG_PP_PLANO_MANUTENCAOPS lido = Le(mantido, 0);
  EXPECT_EQ(lido.usDataUltimaManutencao, ultima);
  EXPECT_EQ(lido.usDataInicio, QVMontaData(1, 1, 2010)) << "kept once maintained";

  const int32_t novo = Grava(Plano("P2", 4, 0, QVMontaData(1, 1, 2010)));
  Grava(Plano("P2", 4, QVMontaData(5, 5, 2020), QVMontaData(2, 2, 2020)), novo);
  lido = Le(novo, 0);
  // The change sent 05/05/2020 and it was dropped. An ordinary change does not set the last
  // maintenance; AtualizaPlanoManutencao does.
  EXPECT_EQ(lido.usDataUltimaManutencao, 0);
  EXPECT_EQ(lido.usDataInicio, QVMontaData(2, 2, 2020)) << "never maintained: the new start";

  // Marks all plans of the resource as removed, which gives the next line a removed plan to
  // change.
  ASSERT_EQ(planos_.RemovePlanosRecurso(recurso_), S_OK);
  int32_t gravado = 0;
  EXPECT_EQ(planos_.Grava(novo, Plano("P2", 4, 0), &gravado), kRemovido);
  EXPECT_EQ(planos_.Grava(-1, Plano("P2", 4, 0), &gravado), kArgumentoInvalido);
}

TEST_F(ServidorManutencao, ZeroOrNegativePointersAreRefusedByRemoveAndUpdate) {
  Grava(Plano("P1", 4, 0));
  // Pointer 0 means a new plan to Grava, but to these two calls it is as wrong as a negative one.
  for (int32_t ponteiro : {0, -1}) {
    EXPECT_EQ(planos_.Remove(ponteiro, 0), kArgumentoInvalido);
    _REG_PP_ATUALIZA_PLANO_MANUTENCAOPS atualizacao{};
    atualizacao.lPosicao = ponteiro;
    EXPECT_EQ(planos_.AtualizaPlanoManutencao(atualizacao, 1), kArgumentoInvalido);
  }
  // Still record 0 and the one plan, 256 bytes.
  EXPECT_EQ(empresa_.Le(kArquivoPlanos).size(), 2 * kTamanhoPlano) << "nothing appended";
}

TEST_F(ServidorManutencao, UpdateSetsLastMaintenanceAlsoOfARemovedPlan) {
  const int32_t ponteiro = Grava(Plano("P1", 4, 0, QVMontaData(1, 1, 2010)));
  // Removed first, because the order of a removed plan can still be concluded and must be able to
  // record its date.
  ASSERT_EQ(planos_.RemovePlanosRecurso(recurso_), S_OK);
  _REG_PP_ATUALIZA_PLANO_MANUTENCAOPS atualizacao{};
  atualizacao.lPosicao = ponteiro;
  atualizacao.usDataUltimaManutencao = QVMontaData(31, 1, 2010);
  atualizacao.vContadorUltimaManutencao = Unidades(1234);
  ASSERT_EQ(planos_.AtualizaPlanoManutencao(atualizacao, 0), S_OK);
  const _REG_PP_PLANO_MANUTENCAOPS lido = Le(ponteiro, 0);
  EXPECT_EQ(lido.usDataUltimaManutencao, QVMontaData(31, 1, 2010));
  // The next date follows from the new last maintenance: one month after 31/01/2010, cut to the
  // end of February.
  EXPECT_EQ(lido.usDataProximaManutencao, QVMontaData(28, 2, 2010));
  EXPECT_EQ(lido.vContadorUltimaManutencao.int64, Unidades(1234).int64);
  // The update leaves the removal mark in place and does not bring the plan back.
  EXPECT_TRUE(Removido(static_cast<uint32_t>(ponteiro)));
}

// Needs the maintenance-management handler's VerificaUsoRecursoPlano.
TEST_F(ServidorManutencao, RemoveChecksTheOrdersAndMayRemoveTwice) {
  const int32_t usado = Grava(Plano("P1", 4, 0));
  const int32_t livre = Grava(Plano("P2", 4, 0));
  // The order is written straight to the month's file, so this test needs no order handler of its
  // own to create it.
  OrdemUsaPlano(static_cast<uint32_t>(usado));
  EXPECT_EQ(planos_.Remove(usado, 0), kEmUso);
  // The second argument 1 asks only whether the plan could be removed; 0 really removes it.
  EXPECT_EQ(planos_.Remove(livre, 1), S_OK);
  EXPECT_FALSE(Removido(static_cast<uint32_t>(livre))) << "only the check";
  EXPECT_EQ(planos_.Remove(livre, 0), S_OK);
  EXPECT_TRUE(Removido(static_cast<uint32_t>(livre)));
  EXPECT_EQ(planos_.Remove(livre, 0), S_OK) << "a removed plan may be removed again";
  // Removed plans are left out of the search, while the refused one is still found.
  EXPECT_EQ(Busca(), std::vector<int32_t>{usado});
}

// Needs the maintenance-management handler's VerificaUsoRecursoPlano.
TEST_F(ServidorManutencao, ListSaveRemovesUnusedPlansOfTheResourceKeepsUsedOnesAndWritesTheList) {
  const int32_t outroRecurso = GravaRecurso("R02", 1);
  const int32_t usado = Grava(Plano("P1", 4, 0));
  const int32_t livre = Grava(Plano("P2", 4, 0));
  _REG_PP_PLANO_MANUTENCAOPS doOutro = Plano("P3", 4, 0);
  doOutro.lPonteiroRecurso = outroRecurso;
  const int32_t outro = Grava(doOutro);
  OrdemUsaPlano(static_cast<uint32_t>(usado));

  // An empty list still clears the resource: the free plan is removed, the one named by an order
  // stays without causing an error, and the other resource's plan is not touched.
  ASSERT_EQ(planos_.GravaListaPlanoManutencao(recurso_, 0, nullptr), S_OK);
  EXPECT_EQ(Busca(), (std::vector<int32_t>{usado, outro}));
  EXPECT_TRUE(Removido(static_cast<uint32_t>(livre)));

  // The first entry carries an existing pointer and changes that plan; the second has pointer 0
  // and becomes a new one.
  _REG_PP_PLANO_MANUTENCAOPS lista[2] = {Plano("P1", 9, 0), Plano("P4", 4, 0)};
  lista[0].lPosicao = usado;
  lista[1].lPonteiroRecurso = outroRecurso;  // the list's resource wins
  ASSERT_EQ(planos_.GravaListaPlanoManutencao(recurso_, 2, lista), S_OK);
  EXPECT_EQ(lista[1].lPosicao, 0) << "new pointers are not returned";
  EXPECT_EQ(Le(usado, 0).cTipoPeriodicidade, 9);
  // Three plans were saved before, so the new one is number 4. The removed plan's pointer is not
  // used again.
  EXPECT_EQ(Busca(), (std::vector<int32_t>{usado, outro, 4}));
  EXPECT_EQ(Le(4, 0).lPonteiroRecurso, recurso_);
  // A count without an array is refused, whereas a count of 0 with a null array was accepted
  // above.
  EXPECT_EQ(planos_.GravaListaPlanoManutencao(recurso_, 1, nullptr), kArgumentoInvalido);
}

TEST_F(ServidorManutencao, FilterNeedsAReadableResourceInAnAllowedBranchAndExisteMayDropOnlyTheActiveByte) {
  // Branch 2 lies outside the access given in SetUp, so plans of this resource must not reach the
  // user.
  const int32_t outraFilial = GravaRecurso("R02", 2);
  const int32_t p1 = Grava(Plano("Plano", 4, 0));
  _REG_PP_PLANO_MANUTENCAOPS inativo = Plano("Inativo", 4, 0);
  // The handler treats 2 as not active, as the filter below with 1 shows.
  inativo.cAtivo = 2;
  const int32_t p2 = Grava(inativo);
  _REG_PP_PLANO_MANUTENCAOPS escondido = Plano("Escondido", 4, 0);
  escondido.lPonteiroRecurso = outraFilial;
  Grava(escondido);
  EXPECT_EQ(Busca(), (std::vector<int32_t>{p1, p2})) << "branch 2 is not the user's";

  // Limits the search to the fixture's resource and to active plans, so each part of the filter
  // can be seen working by itself in the lookups below.
  _REG_PP_FILTRO_PLANO_MANUTENCAOPS filtro{};
  filtro.lPonteiroRecurso = recurso_;
  filtro.cAtivo = 1;
  ASSERT_EQ(planos_.SetFiltro(filtro), S_OK);
  EXPECT_EQ(Busca(), std::vector<int32_t>{p1});
  auto existe = [&](const char16_t* codigo, uint8_t cUtilizaFiltro) {
    BSTR texto = SysAllocString(codigo);
    // Starts at -1, so an expected 0 shows that the call wrote "not found" itself.
    int32_t ponteiro = -1;
    EXPECT_EQ(planos_.Existe(texto, &ponteiro, cUtilizaFiltro), S_OK);
    SysFreeString(texto);
    return ponteiro;
  };
  EXPECT_EQ(existe(u"PLANO", 1), p1) << "case does not matter";
  EXPECT_EQ(existe(u"inativo", 1), 0);
  EXPECT_EQ(existe(u"inativo", 0), p2) << "only the active byte is dropped";
  // Dropping the filter for this lookup does not open the other resource's plans; otherwise a code
  // in a hidden branch could be found out.
  EXPECT_EQ(existe(u"escondido", 0), 0) << "the resource part stays";
  // Thirteen characters that begin like an existing code. It is longer than the ten the field
  // holds and must not match by its beginning.
  EXPECT_EQ(existe(u"PlanoXXXXXXXX", 0), 0);
  int32_t ponteiro = 0;
  BSTR vazio = SysAllocString(u"");
  EXPECT_EQ(planos_.Existe(vazio, &ponteiro, 0), kArgumentoInvalido);
  SysFreeString(vazio);
}

TEST_F(ServidorManutencao, ListSearchReadsThePlansOfAFilterAndGivesTheOldFilterBack) {
  const int32_t p1 = Grava(Plano("P1", 9, QVMontaData(10, 5, 2025)));
  _REG_PP_FILTRO_PLANO_MANUTENCAOPS antigo{};
  // Plan 99 does not exist, so if the list search used this filter it would find nothing.
  antigo.lPonteiroPlanoManutencao = 99;
  ASSERT_EQ(planos_.SetFiltro(antigo), S_OK);

  _REG_PP_FILTRO_PLANO_MANUTENCAOPS filtro{};
  filtro.lPonteiroRecurso = recurso_;
  _REG_PP_LISTA_PLANO_MANUTENCAOPS lista{};
  // Works with the filter it is given for this one call, not with the one set on the handler.
  ASSERT_EQ(planos_.BuscaListaPlanoManutencao(filtro, &lista, kLeTudo), S_OK);
  ASSERT_EQ(lista.usQuantidade, 1);
  EXPECT_EQ(lista.pregListaManutencao[0].lPosicao, p1);
  // One year after 10/05/2025, and the only stop, since the next would fall in 2027.
  EXPECT_EQ(Programadas(lista.pregListaManutencao[0]), std::vector<uint16_t>{QVMontaData(10, 5, 2026)});
  // Two levels to release: first the lists inside each plan, then the array that holds the plans.
  // The other order would lose the inner pointers.
  PPLiberaPlanoManutencao(&lista.pregListaManutencao[0]);
  CoTaskMemFree(lista.pregListaManutencao);
  // The filter set before the search is back in place.
  EXPECT_EQ(planos_.GetFiltro().lPonteiroPlanoManutencao, 99);

  filtro.lPonteiroRecurso = recurso_ + 10;
  // Preset to 7, so the 0 below proves that the count is written even when nothing is found.
  lista.usQuantidade = 7;
  ASSERT_EQ(planos_.BuscaListaPlanoManutencao(filtro, &lista, kLeTudo), S_OK);
  EXPECT_EQ(lista.usQuantidade, 0);
  EXPECT_EQ(lista.pregListaManutencao, nullptr);
}

TEST_F(ServidorManutencao, RemovingAFreeResourceMarksItsPlansThroughTheSeam) {
  const int32_t outroRecurso = GravaRecurso("R02", 1);
  const int32_t p1 = Grava(Plano("P1", 4, 0));
  const int32_t p2 = Grava(Plano("P2", 4, 0));
  _REG_PP_PLANO_MANUTENCAOPS doOutro = Plano("P3", 4, 0);
  doOutro.lPonteiroRecurso = outroRecurso;
  const int32_t p3 = Grava(doOutro);
  // Leaves p1 and p2 already marked before the resource handler comes in; only p3 is still live.
  ASSERT_EQ(planos_.RemovePlanosRecurso(recurso_), S_OK);  // a removed plan stays removed
  // Starts from the functions in use and replaces just one, so the others keep their real
  // behaviour.
  PPCosturasCadastros costuras = PPGetCosturasCadastros();
  // Captures nothing, as it must to be stored as a plain function pointer.
  costuras.pVerificaUsoRecursoPlano = [](const _REG_VARMO_INICIALIZAPS&, int32_t, uint8_t* pcUsado) {
    *pcUsado = 0;
    return S_OK;
  };
  // Held in a named object so that the replacement is still in place when Remove runs on the next
  // line.
  const CosturasFalsas falsas(costuras);  // no order names the resource; the plans' removal is real
  ASSERT_EQ(recursos_.Remove(outroRecurso), S_OK);
  // The first two plans belong to the resource that was not removed and are still marked from
  // before; the third was marked by removing its own resource.
  EXPECT_TRUE(Removido(static_cast<uint32_t>(p1)));
  EXPECT_TRUE(Removido(static_cast<uint32_t>(p2)));
  EXPECT_TRUE(Removido(static_cast<uint32_t>(p3)));
  EXPECT_TRUE(Busca().empty());
}

TEST_F(ServidorManutencao, ProductUsageLooksAtProductComponentsOfLivePlans) {
  _REG_PP_PLANO_MANUTENCAO_COMPONENTEPS componentes[2]{};
  componentes[0].regProdutoServico = {77, 4, 0, 0};
  // Comes first in the list, so the search has to go past it to reach the real product.
  componentes[0].cTipoProdutoServico = 'S';  // a service with that number is not the product
  // Both grid items are set, which gives level 2 in the expected result.
  componentes[1].regProdutoServico = {77, 4, 5, 0};
  componentes[1].cTipoProdutoServico = 'P';
  _REG_PP_PLANO_MANUTENCAOPS plano = Plano("P1", 4, 0);
  plano.usQuantComponentes = 2;
  plano.pregComponentes = componentes;
  Grava(plano);
  struct Caso {
    uint32_t produto;
    int32_t teve;
    uint16_t nivel;
  };
  // Product 78 is in no plan, so it must leave both outputs at 0.
  for (const Caso& caso : {Caso{77, 1, 2}, Caso{78, 0, 0}}) {
    int32_t teve = 0;
    uint16_t nivel = 0;
    EXPECT_EQ(planos_.ProdutoTeveMovimentacao(caso.produto, &teve, &nivel), S_OK);
    EXPECT_EQ(teve, caso.teve) << caso.produto;
    EXPECT_EQ(nivel, caso.nivel) << caso.produto;
  }
  // The component records still name product 77; it is the removal mark on their plan that takes
  // them out of the count.
  ASSERT_EQ(planos_.RemovePlanosRecurso(recurso_), S_OK);
  int32_t teve = 0;
  uint16_t nivel = 0;
  EXPECT_EQ(planos_.ProdutoTeveMovimentacao(77, &teve, &nivel), S_OK);
  EXPECT_EQ(teve, 0) << "removed plans do not count";
}

}  // namespace

}  // namespace CPPServidorManutencaoTest
