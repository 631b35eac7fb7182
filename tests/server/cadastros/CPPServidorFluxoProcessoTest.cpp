// The flow handler over a company: its record layouts and history lines, the runs of steps that
// every save appends, the rewrite that revives a removed flow and refuses a pointer past the end,
// its filter (active, order type, the product's flows through the sheets), the step search, the
// usage checks of RemoveFluxo over the sheets and the order files, and the seams that the process
// and order-type handlers ask through it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/op/CPPServidorOPUso.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/server/op/PeriodosOP.h"

namespace CPPServidorFluxoProcessoTest {

namespace {

constexpr HRESULT kNaoInicializado = PPErroHResult(1585);
constexpr HRESULT kRemovido = PPErroHResult(1586);
constexpr HRESULT kArgumentoInvalido = PPErroHResult(1587);
constexpr HRESULT kEmUso = PPErroHResult(1588);
constexpr size_t kTamanho = 128;
constexpr size_t kTamanhoEtapa = 16;
constexpr size_t kTamanhoFicha = 64;
constexpr uint16_t kMaio2024 = (2024 - 1848) * 12 + 5;

struct Etapa {
  int32_t processo;
  uint8_t cRecebe;
};

// A sheet header of "PPFTCABE.DAT", written as bytes: product, flow, branch, kind, collection.
struct FichaTeste {
  int32_t produto;
  int32_t fluxo;
  char tipo = 'P';
  int32_t colecao = 0;
  bool removida = false;
};

template <class T>
void Poe(std::string& registro, size_t deslocamento, T valor) {
  std::memcpy(&registro[deslocamento], &valor, sizeof valor);
}

class ServidorFluxo : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    _REG_VARMO_INICIALIZAPS sessao = SessaoTeste();
    sessao.cInicializarCompleto = 1;
    ASSERT_EQ(servidor_.Inicializa(sessao, 1), S_OK);
  }
  void TearDown() override {
    servidor_.Finaliza();
    EmpresaCadastros::TearDown();
  }

  static _REG_VARMO_FLUXOPS Fluxo(const char* codigo, const char* descricao, std::vector<_REG_VARMO_FLUXO_PROCESSOPS>& etapas,
                                  int32_t tipoOP = 0, uint8_t cAtivo = 1) {
    _REG_VARMO_FLUXOPS fluxo{};
    std::strncpy(fluxo.szCodigo, codigo, sizeof fluxo.szCodigo - 1);
    std::strncpy(fluxo.szDescricao, descricao, sizeof fluxo.szDescricao - 1);
    fluxo.lPonteiroTipoOP = tipoOP;
    fluxo.cAtivo = cAtivo;
    fluxo.usQtdProcessos = static_cast<uint16_t>(etapas.size());
    fluxo.pregProcessos = etapas.empty() ? nullptr : etapas.data();
    return fluxo;
  }
  int32_t Grava(const char* codigo, std::vector<Etapa> etapas = {}, int32_t tipoOP = 0, uint8_t cAtivo = 1,
                int32_t ponteiro = 0) {
    std::vector<_REG_VARMO_FLUXO_PROCESSOPS> com;
    for (const Etapa& etapa : etapas) com.push_back({etapa.processo, etapa.cRecebe, {}});
    int32_t gravado = -7;
    EXPECT_EQ(servidor_.GravaFluxo(ponteiro, Fluxo(codigo, "Fluxo", com, tipoOP, cAtivo), &gravado), S_OK) << codigo;
    return gravado;
  }
  std::vector<int32_t> Busca() {
    _REG_VARMO_PONTEIROSPS lista{};
    EXPECT_EQ(servidor_.BuscaPntrsFluxo(&lista), S_OK);
    return PonteirosLista(lista);
  }
  void Filtra(void (*define)(_REG_VARMO_FILTROPS&)) {
    _REG_VARMO_FILTROPS filtro{};
    define(filtro);
    ASSERT_EQ(servidor_.SetFiltro(filtro), S_OK);
  }
  std::string Cabecalho(int n) const { return empresa_.Le("PPFLXCAB.DAT").substr(n * kTamanho, kTamanho); }
  std::string Etapas() const { return empresa_.Le("PPFLXPRO.DAT"); }
  void GravaFichas(const std::vector<FichaTeste>& fichas) const {
    std::string arquivo(kTamanhoFicha, '\0');
    for (const FichaTeste& ficha : fichas) {
      std::string registro(kTamanhoFicha, '\0');
      Poe(registro, 0, ficha.produto);
      Poe(registro, 4, ficha.fluxo);
      registro[22] = 'A';  // active
      registro[23] = ficha.removida ? 1 : 0;
      registro[25] = ficha.tipo;
      Poe(registro, 58, ficha.colecao);
      arquivo += registro;
    }
    empresa_.Escreve("PPFTCABE.DAT", arquivo);
  }
  HRESULT Existe(const char16_t* codigo, int32_t* ponteiro, uint8_t cUtilizaFiltro) {
    BSTR texto = SysAllocString(codigo);
    const HRESULT hr = servidor_.ExisteFluxo(texto, ponteiro, cUtilizaFiltro);
    SysFreeString(texto);
    return hr;
  }

  CPPServidorFluxoProcesso servidor_;
};

TEST(ServidorFluxoNovo, EveryOperationButInicializaAnswers1585) {
  CPPServidorFluxoProcesso servidor;
  int32_t ponteiro = 0;
  _REG_VARMO_FLUXOPS fluxo{};
  _REG_VARMO_PONTEIROSPS lista{};
  EXPECT_EQ(servidor.GravaFluxo(0, fluxo, &ponteiro), kNaoInicializado);
  EXPECT_EQ(servidor.BuscaPntrsFluxo(&lista), kNaoInicializado);
  EXPECT_EQ(servidor.BuscaEtapasFluxo(&lista), kNaoInicializado);
  EXPECT_EQ(servidor.Le(1, &fluxo), kNaoInicializado);
  EXPECT_EQ(servidor.RemoveFluxo(1), kNaoInicializado);
  EXPECT_EQ(servidor.SetFiltro({}), kNaoInicializado);
  EXPECT_EQ(servidor.LimpaFiltro(), kNaoInicializado);
  EXPECT_EQ(servidor.ExisteFluxo(nullptr, &ponteiro, 1), kNaoInicializado);
  EXPECT_EQ(servidor.Finaliza(), S_OK);
}

TEST_F(ServidorFluxo, GravaWritesTheHeaderAndStepsAtTheirOffsetsWithHistoryIThenA) {
  ASSERT_EQ(Grava("f01", {{5, 1}, {9, 0}}, 3, 1), 1);
  std::string esperado(kTamanho, '\0');
  Poe(esperado, 0, int32_t{3});
  Poe(esperado, 4, uint32_t{1});
  Poe(esperado, 16, uint16_t{2});
  std::memcpy(&esperado[22], "f01", 3);
  std::memcpy(&esperado[32], "Fluxo", 5);
  esperado[82] = 1;
  EXPECT_EQ(Cabecalho(1), esperado);
  std::string etapas(3 * kTamanhoEtapa, '\0');
  Poe(etapas, 16, int32_t{5});
  etapas[20] = 1;
  Poe(etapas, 32, int32_t{9});
  EXPECT_EQ(Etapas(), etapas);

  EXPECT_EQ(Grava("F01", {}, 3, 1, 1), 1);
  EXPECT_EQ(empresa_.Le("PPFLXCAB.DAT").size(), 2 * kTamanho) << "a rewrite stays in place";
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', "Fluxo: f01 - Fluxo"}, {'A', "Fluxo: F01 - Fluxo"}}));
}

// A full description is cut to its disk field; the code fills its disk field (a longer one is
// refused).
TEST_F(ServidorFluxo, FullTextsAreCutToTheirDiskFields) {
  std::vector<_REG_VARMO_FLUXO_PROCESSOPS> etapas;
  _REG_VARMO_FLUXOPS fluxo = Fluxo("", "", etapas);
  std::memset(fluxo.szCodigo, 'C', 10);
  std::memset(fluxo.szDescricao, 'D', sizeof fluxo.szDescricao);
  int32_t ponteiro = 0;
  ASSERT_EQ(servidor_.GravaFluxo(0, fluxo, &ponteiro), S_OK);
  EXPECT_EQ(Cabecalho(1).substr(22, 61), std::string(10, 'C') + std::string(50, 'D') + '\1');
  _REG_VARMO_FLUXOPS lido{};
  ASSERT_EQ(servidor_.Le(1, &lido), S_OK);
  EXPECT_EQ(std::string(lido.szCodigo), std::string(10, 'C'));
  EXPECT_EQ(std::string(lido.szDescricao), std::string(50, 'D'));
}

// Three steps then two: five step records, the flow reads the last two.
TEST_F(ServidorFluxo, ASaveAppendsANewRunAndTheFlowReadsTheLastOne) {
  ASSERT_EQ(Grava("f01", {{1, 1}, {2, 0}, {3, 1}}, 4), 1);
  ASSERT_EQ(Grava("f01", {{7, 0}, {8, 1}}, 4, 1, 1), 1);
  EXPECT_EQ(Etapas().size(), 6 * kTamanhoEtapa);
  _REG_VARMO_FLUXOPS lido{};
  ASSERT_EQ(servidor_.Le(1, &lido), S_OK);
  EXPECT_EQ(lido.lPosicao, 1);
  EXPECT_EQ(lido.lPonteiroTipoOP, 4);
  EXPECT_STREQ(lido.szCodigo, "f01");
  EXPECT_EQ(lido.cAtivo, 1);
  ASSERT_EQ(lido.usQtdProcessos, 2);
  EXPECT_EQ(lido.pregProcessos[0].lPonteiroProcesso, 7);
  EXPECT_EQ(lido.pregProcessos[0].cRecebeApontamento, 0);
  EXPECT_EQ(lido.pregProcessos[1].lPonteiroProcesso, 8);
  EXPECT_EQ(lido.pregProcessos[1].cRecebeApontamento, 1);
  CoTaskMemFree(lido.pregProcessos);
}

TEST_F(ServidorFluxo, ReadingRefusesRemovedFlowsAndAZeroCountAndKeepsWhatItFilled) {
  ASSERT_EQ(Grava("f01", {{1, 1}}), 1);
  ASSERT_EQ(Grava("f02"), 2);
  ASSERT_EQ(servidor_.RemoveFluxo(2), S_OK);
  _REG_VARMO_FLUXOPS lidos[2]{};
  int32_t ponteiros[] = {1, 2};
  EXPECT_EQ(servidor_.LePntrsFluxo(2, ponteiros, lidos), kRemovido);
  ASSERT_EQ(lidos[0].usQtdProcessos, 1);
  EXPECT_EQ(lidos[0].pregProcessos[0].lPonteiroProcesso, 1);
  EXPECT_EQ(lidos[1].pregProcessos, nullptr);
  CoTaskMemFree(lidos[0].pregProcessos);
  EXPECT_EQ(servidor_.LePntrsFluxo(0, ponteiros, lidos), kArgumentoInvalido);
  EXPECT_EQ(servidor_.Le(3, lidos), PPErroHResult(16021)) << "past the end: the engine's error";
}

// A rewrite does not read the stored flow: a removed one comes back.
TEST_F(ServidorFluxo, ARewriteRevivesARemovedFlow) {
  ASSERT_EQ(Grava("f01"), 1);
  ASSERT_EQ(servidor_.RemoveFluxo(1), S_OK);
  EXPECT_EQ(Cabecalho(1)[83], 1);
  EXPECT_EQ(servidor_.RemoveFluxo(1), S_OK) << "removed again: left as it is";
  EXPECT_EQ(Grava("f01", {}, 0, 1, 1), 1);
  EXPECT_EQ(Cabecalho(1)[83], 0);
  EXPECT_EQ(Busca(), (std::vector<int32_t>{1}));
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{
                          {'I', "Fluxo: f01 - Fluxo"}, {'E', "Fluxo: f01 - Fluxo"}, {'A', "Fluxo: f01 - Fluxo"}}));
}

// A pointer past the last flow (the next one too: only 0 appends), a negative one, or steps counted without their array: nothing is
// written, neither header nor steps.
TEST_F(ServidorFluxo, InvalidSavesAnswer1587AndWriteNothing) {
  ASSERT_EQ(Grava("f01", {{1, 1}}), 1);
  const std::string cabecalhos = empresa_.Le("PPFLXCAB.DAT");
  const std::string etapas = Etapas();
  std::vector<_REG_VARMO_FLUXO_PROCESSOPS> duas{{1, 0, {}}, {2, 0, {}}};
  int32_t ponteiro = -7;
  for (int32_t lPntr : {2, 3}) EXPECT_EQ(servidor_.GravaFluxo(lPntr, Fluxo("f03", "Longe", duas), &ponteiro), kArgumentoInvalido);
  EXPECT_EQ(servidor_.GravaFluxo(-1, Fluxo("f03", "Negativo", duas), &ponteiro), kArgumentoInvalido);
  _REG_VARMO_FLUXOPS semArray = Fluxo("f03", "Sem", duas);
  semArray.pregProcessos = nullptr;
  EXPECT_EQ(servidor_.GravaFluxo(0, semArray, &ponteiro), kArgumentoInvalido);
  EXPECT_EQ(ponteiro, -7);
  EXPECT_EQ(empresa_.Le("PPFLXCAB.DAT"), cabecalhos);
  EXPECT_EQ(Etapas(), etapas);
  EXPECT_EQ(Linhas().size(), 1u);
}

TEST_F(ServidorFluxo, TheFilterTestsActiveAndOrderTypeAndBelowOneDoesNotRestrict) {
  ASSERT_EQ(Grava("f01", {}, 3, 1), 1);
  ASSERT_EQ(Grava("f02", {}, 4, 1), 2);
  ASSERT_EQ(Grava("f03", {}, 3, 2), 3);
  ASSERT_EQ(Grava("f04", {}, 3, 1), 4);
  ASSERT_EQ(servidor_.RemoveFluxo(4), S_OK);
  struct Caso {
    int32_t tipoOP;
    uint8_t cAtivo;
    std::vector<int32_t> ponteiros;
  };
  const Caso casos[] = {{0, 0, {1, 2, 3}}, {-1, 0, {1, 2, 3}}, {3, 0, {1, 3}}, {3, 1, {1}}, {0, 2, {3}}, {5, 0, {}}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipoOP);
    _REG_VARMO_FILTROPS filtro{};
    filtro.lPonteiroTipoOP = caso.tipoOP;
    filtro.cAtivo = caso.cAtivo;
    ASSERT_EQ(servidor_.SetFiltro(filtro), S_OK);
    EXPECT_EQ(Busca(), caso.ponteiros);
  }
}

TEST_F(ServidorFluxo, ExisteIgnoresCaseAndAppliesTheFilterOnlyWhenAskedTo) {
  ASSERT_EQ(Grava("ABCDEFGHIJ", {}, 3), 1);
  ASSERT_EQ(Grava("f02", {}, 3), 2);
  int32_t ponteiro = -7;
  EXPECT_EQ(Existe(u"abcdefghij", &ponteiro, 1), S_OK);
  EXPECT_EQ(ponteiro, 1);
  EXPECT_EQ(Existe(u"abcdefghijk", &ponteiro, 1), S_OK);
  EXPECT_EQ(ponteiro, 0) << "compared on the stored 10 characters";
  EXPECT_EQ(Existe(u"", &ponteiro, 1), kArgumentoInvalido);
  Filtra([](_REG_VARMO_FILTROPS& f) { f.lPonteiroTipoOP = 9; });
  EXPECT_EQ(Existe(u"F02", &ponteiro, 1), S_OK);
  EXPECT_EQ(ponteiro, 0);
  EXPECT_EQ(Existe(u"F02", &ponteiro, 0), S_OK);
  EXPECT_EQ(ponteiro, 2);
}

// The steps of the flows that pass the filter, by record number of the steps file.
TEST_F(ServidorFluxo, TheStepSearchGivesTheStepsOfTheFilteredFlowsNamingTheProcess) {
  ASSERT_EQ(Grava("f01", {{5, 1}, {6, 1}, {5, 0}}, 3), 1);  // steps 1, 2, 3
  ASSERT_EQ(Grava("f02", {{5, 1}}, 4), 2);                  // step 4
  ASSERT_EQ(Grava("f03", {{5, 1}}, 3), 3);                  // step 5
  ASSERT_EQ(servidor_.RemoveFluxo(3), S_OK);
  struct Caso {
    int32_t processo;
    int32_t tipoOP;
    std::vector<int32_t> etapas;
  };
  const Caso casos[] = {{5, 0, {1, 3, 4}}, {0, 0, {1, 2, 3, 4}}, {-1, 3, {1, 2, 3}}, {6, 4, {}}, {7, 0, {}}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.processo);
    _REG_VARMO_FILTROPS filtro{};
    filtro.lPonteiroProcesso = caso.processo;
    filtro.lPonteiroTipoOP = caso.tipoOP;
    ASSERT_EQ(servidor_.SetFiltro(filtro), S_OK);
    _REG_VARMO_PONTEIROSPS lista{};
    EXPECT_EQ(servidor_.BuscaEtapasFluxo(&lista), S_OK);
    EXPECT_EQ(PonteirosLista(lista), caso.etapas);
  }
}

// A process named by a flow step, and an order type named by a flow, are in use for their
// handlers (through the seams); removed flows name nothing.
TEST_F(ServidorFluxo, TheSeamsCountStepsAndFlowsForTheOtherHandlers) {
  ASSERT_EQ(Grava("f01", {{5, 1}, {5, 0}}, 3), 1);
  ASSERT_EQ(Grava("f02", {{6, 1}}, 4), 2);
  ASSERT_EQ(servidor_.RemoveFluxo(2), S_OK);
  int32_t lQtd = -1;
  EXPECT_EQ(PPContaEtapasFluxoProcesso(SessaoTeste(), 5, &lQtd), S_OK);
  EXPECT_EQ(lQtd, 2);
  EXPECT_EQ(PPContaEtapasFluxoProcesso(SessaoTeste(), 6, &lQtd), S_OK);
  EXPECT_EQ(lQtd, 0);
  EXPECT_EQ(PPContaFluxosTipoOP(SessaoTeste(), 3, &lQtd), S_OK);
  EXPECT_EQ(lQtd, 1);
  EXPECT_EQ(PPContaFluxosTipoOP(SessaoTeste(), 4, &lQtd), S_OK);
  EXPECT_EQ(lQtd, 0);

  CPPServidorProcesso processos;
  ASSERT_EQ(processos.Inicializa(SessaoTeste(), 0), S_OK);
  EXPECT_EQ(processos.Remove(5), kEmUso);
}

// A flow that an order names is in use; nothing is written.
TEST_F(ServidorFluxo, AFlowNamedByAnOrderIsRefusedWith1588) {
  ASSERT_EQ(Grava("f01"), 1);
  ASSERT_EQ(Grava("f02"), 2);
  MesOP mes(kMaio2024);
  mes.Ordem({.fluxo = 1});
  mes.Grava(empresa_);
  EXPECT_EQ(servidor_.RemoveFluxo(1), kEmUso);
  EXPECT_EQ(Cabecalho(1)[83], 0);
  EXPECT_EQ(servidor_.RemoveFluxo(2), S_OK);
  EXPECT_EQ(Linhas().back(), (LinhaCadastro{'E', "Fluxo: f02 - Fluxo"}));
  EXPECT_EQ(servidor_.RemoveFluxo(0), kArgumentoInvalido);
}

// A flow that a sheet names is in use, whatever the sheet's product.
TEST_F(ServidorFluxo, AFlowNamedByASheetIsRefusedWith1588) {
  ASSERT_EQ(Grava("f01"), 1);
  ASSERT_EQ(Grava("f02"), 2);
  GravaFichas({{.produto = 10, .fluxo = 1}});
  EXPECT_EQ(servidor_.RemoveFluxo(1), kEmUso);
  EXPECT_EQ(Cabecalho(1)[83], 0);
  EXPECT_EQ(servidor_.RemoveFluxo(2), S_OK);
}

// Only a use refuses with 1588: a usage check that fails (files torn by an append that did not
// finish) answers its own error, as the check itself gives it, and nothing is written.
TEST_F(ServidorFluxo, AFailedUsageCheckAnswersItsOwnErrorNot1588) {
  ASSERT_EQ(Grava("f01"), 1);
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroFluxoProcesso = 1;
  const size_t linhas = Linhas().size();

  empresa_.Escreve("PPFTCABE.DAT", std::string(kTamanhoFicha + 10, '\0'));
  CPPServidorFichaTecnica fichas;
  ASSERT_EQ(fichas.Inicializa(SessaoTeste(), 0), S_OK);
  uint8_t cUsado = 0;
  const HRESULT hrFichas = fichas.FichaUsaColecaoOuFluxo(filtro, &cUsado);
  fichas.Finaliza();
  ASSERT_TRUE(FAILED(hrFichas));
  ASSERT_NE(hrFichas, kEmUso);
  EXPECT_EQ(servidor_.RemoveFluxo(1), hrFichas);

  empresa_.Escreve("PPFTCABE.DAT", std::string(kTamanhoFicha, '\0'));
  empresa_.Escreve(MesOP::Nome("PPOP", kMaio2024), std::string(300, '\0'));
  CPPServidorOPUso ordens;
  ASSERT_EQ(ordens.Inicializa(SessaoTeste(), 0), S_OK);
  const HRESULT hrOrdens = ordens.VerificaUsoFluxoColecao(filtro, &cUsado);
  ASSERT_TRUE(FAILED(hrOrdens));
  ASSERT_NE(hrOrdens, kEmUso);
  EXPECT_EQ(servidor_.RemoveFluxo(1), hrOrdens);

  EXPECT_EQ(Cabecalho(1)[83], 0);
  EXPECT_EQ(Linhas().size(), linhas);
}

// The product's flows come from its sheets, asked once per search; the other filter fields still
// apply, and the order types of those flows answer the order-type handler's seam.
TEST_F(ServidorFluxo, AProductFilterPassesTheFlowsOfTheProductsSheets) {
  ASSERT_EQ(Grava("f01", {}, 3), 1);
  ASSERT_EQ(Grava("f02", {}, 4), 2);
  ASSERT_EQ(Grava("f03", {}, 5), 3);
  GravaFichas({{.produto = 10, .fluxo = 1}, {.produto = 11, .fluxo = 2}, {.produto = 10, .fluxo = 3}});
  Filtra([](_REG_VARMO_FILTROPS& f) { f.regPosicaoProdutoServico.lPonteiroProduto = 10; });
  EXPECT_EQ(Busca(), (std::vector<int32_t>{1, 3}));
  Filtra([](_REG_VARMO_FILTROPS& f) {
    f.regPosicaoProdutoServico.lPonteiroProduto = 10;
    f.lPonteiroTipoOP = 5;
  });
  EXPECT_EQ(Busca(), (std::vector<int32_t>{3}));

  _REG_VARMO_FILTROPS filtro{};
  filtro.regPosicaoProdutoServico.lPonteiroProduto = 10;
  std::vector<int32_t> tipos;
  EXPECT_EQ(PPTiposOPFluxosProduto(SessaoTeste(), filtro, &tipos), S_OK);
  EXPECT_EQ(tipos, (std::vector<int32_t>{3, 5}));
}

// Without the sheets (a handler initialised without cInicializarCompleto) the product's flows
// cannot be known: none passes.
TEST_F(ServidorFluxo, WithoutTheSheetsAProductFilterPassesNoFlow) {
  ASSERT_EQ(Grava("f01"), 1);
  GravaFichas({{.produto = 10, .fluxo = 1}});
  CPPServidorFluxoProcesso sem;
  ASSERT_EQ(sem.Inicializa(SessaoTeste(), 0), S_OK);
  _REG_VARMO_FILTROPS filtro{};
  filtro.regPosicaoProdutoServico.lPonteiroProduto = 10;
  ASSERT_EQ(sem.SetFiltro(filtro), S_OK);
  _REG_VARMO_PONTEIROSPS lista{};
  EXPECT_EQ(sem.BuscaPntrsFluxo(&lista), S_OK);
  EXPECT_EQ(lista.lQtd, 0);
}

}  // namespace

}  // namespace CPPServidorFluxoProcessoTest
