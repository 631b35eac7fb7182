// The order handler's session, filter and paths: what Inicializa reads and builds with and
// without the complete initialisation, what a second Inicializa or a failed one leaves, the filter
// before and after it, and the period files' paths.
#include "server/op/CPPServidorOP.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/family/base/UsuarioDF.h"
#include "foundation/CQVArqMarca.h"
#include "server/cadastros/CPPServidorTipoOP.h"
#include "server/op/PPCodigosOP.h"
#include "tests/server/op/EmpresaOP.h"

namespace {

// The low 16 bits carry the number given beside each constant: 0x80040631 ends in 0x0631, which is
// 1585. The 0x8004 above them makes the value a failed HRESULT.
constexpr HRESULT kNaoInicializado = static_cast<HRESULT>(0x80040631);  // 1585
constexpr HRESULT kSemDiretorio = static_cast<HRESULT>(0x800403CF);     // 975
constexpr HRESULT kSemMestre = static_cast<HRESULT>(0x80040650);        // 1616

// The tests count on op_ being initialised already when their body starts; the first one checks it
// without calling Inicializa.
class CPPServidorOPTest : public EmpresaOP {
 protected:
  // Whole entries that do not begin with an operation: what a killed operation never leaves.
  void EscreveDiarioDanificado() {
    {
      // The inner scope ends the journal object's life before the file is read back and rewritten
      // below.
      CQVDiarioOperacao diario;
      CQVDiarioLido deixado;
      ASSERT_EQ(diario.Abre((empresa_.Diretorio() + "PPOPERACAO.DIA").c_str(), deixado), S_OK);
      ASSERT_EQ(diario.Inicia('O', 0), S_OK);
      // The length is passed because the data contains zero bytes, at which a C string would end.
      ASSERT_EQ(diario.Nota('P', "\1\0\0\0", 4), S_OK);
    }
    // Cutting the first 18 bytes removes what Inicia wrote, so the file now starts at the entry of
    // Nota. The cut counts from the start of the file, so the journal must be empty when this
    // helper is called.
    empresa_.Escreve("PPOPERACAO.DIA", empresa_.Le("PPOPERACAO.DIA").substr(12 + 1 + 5));
  }

  // Users 7 and 8 without full access; a second order type that only user 8 may use.
  void DoisUsuarios(int32_t* plTipoOP2) {
    UsuarioDF usuarios[2];
    // Zeroes every field that is not set below, so neither user carries a right by accident.
    std::memset(static_cast<void*>(usuarios), 0, sizeof usuarios);
    usuarios[0].lChave = kUsuarioTeste;
    usuarios[1].lChave = 8;
    ASSERT_EQ(GravaUsuariosDF(Instalacao::kEmpresa, {usuarios[0], usuarios[1]}), S_OK);
    CPPServidorTipoOP tipos;
    ASSERT_EQ(tipos.Inicializa(Sessao(), 0), S_OK);
    _REG_VARMO_TIPO_OPPS tipo{};
    std::strcpy(tipo.szCodigo, "SERV");
    std::strcpy(tipo.szDescricao, "SERVICO");
    tipo.cAtivo = 1;
    _REG_VARMO_TIPO_OP_USUARIOPS usuario{};
    usuario.usUsuario = 8;
    usuario.cManutencao = 1;
    // The count must match the array behind the pointer, here the single local usuario, which has
    // to outlive the call of Grava.
    tipo.usQtdUsuarios = 1;
    tipo.pregTipoOPUsuario = &usuario;
    // The key of the new type comes back through plTipoOP2; the callers need it to recognise the
    // type in the permitted list.
    ASSERT_EQ(tipos.Grava(0, tipo, plTipoOP2), S_OK);
  }

  // Two fields differ from zero, so a filter that was set can be told from a cleared one.
  static _REG_VARMO_FILTROPS Filtro() {
    _REG_VARMO_FILTROPS filtro{};
    filtro.lPonteiroOP = 5;
    filtro.usPonteiroUsuarioTipoOP = 9;
    return filtro;
  }
  // Comparing the raw bytes covers the whole structure, including fields that no test names.
  static std::vector<uint8_t> Bytes(const _REG_VARMO_FILTROPS& filtro) {
    const auto* p = reinterpret_cast<const uint8_t*>(&filtro);
    return {p, p + sizeof filtro};
  }
};

TEST_F(CPPServidorOPTest, CompleteInitialisationReadsSettingsTypesOfTheUserAndOpensEverything) {
  EXPECT_TRUE(op_.EstaInicializado());
  EXPECT_EQ(std::string(op_.GetEmpresa()), "TESTE");
  EXPECT_EQ(op_.GetUsuario(), kUsuarioTeste);
  EXPECT_EQ(op_.GetNumeroSessao(), kSessaoTeste);
  EXPECT_EQ(std::string(op_.GetDiretorio()), empresa_.Diretorio());
  EXPECT_EQ(op_.GetMestre().usDataInferiorPeriodo, Dia(1, 5, 2024));
  EXPECT_EQ(op_.GetMestre().usDataSuperiorPeriodo, Dia(31, 5, 2024));
  EXPECT_EQ(op_.GetTiposOPPermitidos(), std::vector<int32_t>{tipoOP_});
  EXPECT_TRUE(op_.TipoOPInicializado());
  EXPECT_TRUE(op_.OperacaoProducaoInicializada());
  EXPECT_TRUE(op_.HistoricoAberto());
}

TEST_F(CPPServidorOPTest, WithoutCompleteInitialisationTheEmbeddedHandlersStayClosedButSettingsAndHistoryOpen) {
  // The settings change after the fixture has opened its session, so the values expected below can
  // reach op_ only if the next Inicializa reads them again.
  DefineMestre([](PPRegistroMestre& mestre) {
    mestre.cEmitirRInaOP = 1;
    mestre.cUsaDataVisualizacao = 1;
    mestre.usDataVisualizacao = 61000;
  });
  ASSERT_EQ(op_.Inicializa(Sessao(0)), S_OK);
  EXPECT_TRUE(op_.EstaInicializado());
  EXPECT_FALSE(op_.TipoOPInicializado());
  EXPECT_FALSE(op_.OperacaoProducaoInicializada());
  // The list is empty although this user may use tipoOP_, as the test above shows: without the
  // complete initialisation the types are not listed.
  EXPECT_TRUE(op_.GetTiposOPPermitidos().empty());
  EXPECT_TRUE(op_.HistoricoAberto());
  EXPECT_EQ(op_.GetMestre().cEmitirRInaOP, 1);
  EXPECT_EQ(op_.GetMestre().cUsaDataVisualizacao, 1);
  EXPECT_EQ(op_.GetMestre().usDataVisualizacao, 61000);
  EXPECT_EQ(op_.GetMestre().usDataInferiorPeriodo, Dia(1, 5, 2024));
}

TEST_F(CPPServidorOPTest, ASecondInitialisationListsOnlyTheTypesOfTheLatestUser) {
  int32_t lTipoOP2 = 0;
  DoisUsuarios(&lTipoOP2);
  ASSERT_EQ(op_.Inicializa(Sessao()), S_OK);
  // User 7 does not get the second type, whose user list names user 8 alone.
  EXPECT_EQ(op_.GetTiposOPPermitidos(), std::vector<int32_t>{tipoOP_});
  _REG_VARMO_INICIALIZAPS sessao8 = Sessao();
  sessao8.usUsuario = 8;
  ASSERT_EQ(op_.Inicializa(sessao8), S_OK);
  EXPECT_EQ(op_.GetUsuario(), 8);
  // If Inicializa appended to the list of the session before it, tipoOP_ would still be here
  // beside lTipoOP2.
  EXPECT_EQ(op_.GetTiposOPPermitidos(), std::vector<int32_t>{lTipoOP2});
}

TEST_F(CPPServidorOPTest, FinalizaForgetsTheSessionAndEverythingItBuilt) {
  // A filter is set first, as the comparison with an empty one after Finaliza would otherwise
  // prove nothing.
  ASSERT_EQ(op_.SetFiltro(Filtro()), S_OK);
  EXPECT_EQ(op_.Finaliza(), S_OK);
  EXPECT_FALSE(op_.EstaInicializado());
  EXPECT_TRUE(op_.GetEmpresa().IsEmpty());
  EXPECT_TRUE(op_.GetDiretorio().IsEmpty());
  EXPECT_EQ(op_.GetUsuario(), 0);
  EXPECT_EQ(op_.GetNumeroSessao(), 0);
  EXPECT_EQ(Bytes(op_.GetFiltro()), Bytes(_REG_VARMO_FILTROPS{}));
  EXPECT_EQ(op_.GetMestre().usDataInferiorPeriodo, 0);
  EXPECT_TRUE(op_.GetTiposOPPermitidos().empty());
  EXPECT_FALSE(op_.TipoOPInicializado());
  EXPECT_FALSE(op_.OperacaoProducaoInicializada());
  EXPECT_FALSE(op_.HistoricoAberto());
  EXPECT_EQ(op_.SetFiltro(Filtro()), kNaoInicializado);
}

TEST_F(CPPServidorOPTest, AFailedInitialisationLeavesTheHandlerUninitialised) {
  struct Caso {
    const char* nome;
    const char* empresa;
    bool bSemMestre;
    bool bDiarioDanificado;
    HRESULT esperado;
  };
  const Caso casos[] = {
      {"company without data directory", "NADA", false, false, kSemDiretorio},
      {"settings file missing", "TESTE", true, false, kSemMestre},
      {"an operation journal that no operation wrote", "TESTE", false, true, HRESULT_FROM_WIN32(ERROR_FILE_INVALID)},
  };
  // Kept in memory because one case deletes the file; the end of each pass writes it back.
  const std::string mestre = empresa_.Le("PPMESTRE.DAT");
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Each case starts from an open session, so the failure has something to tear down. The files
    // are spoiled after this call, which needs them whole.
    ASSERT_EQ(op_.Inicializa(Sessao()), S_OK);
    if (caso.bSemMestre) empresa_.Apaga("PPMESTRE.DAT");
    if (caso.bDiarioDanificado) {
      // An ASSERT inside the helper leaves the helper alone; this wrapper ends the test as well.
      ASSERT_NO_FATAL_FAILURE(EscreveDiarioDanificado());
    }
    _REG_VARMO_INICIALIZAPS sessao = Sessao();
    std::strcpy(sessao.szEmpresa, caso.empresa);
    EXPECT_EQ(op_.Inicializa(sessao), caso.esperado);
    EXPECT_FALSE(op_.EstaInicializado());
    EXPECT_FALSE(op_.HistoricoAberto());
    EXPECT_EQ(op_.SetFiltro(Filtro()), kNaoInicializado);
    EXPECT_EQ(op_.LimpaFiltro(), kNaoInicializado);
    empresa_.Escreve("PPMESTRE.DAT", mestre);
    empresa_.Apaga("PPOPERACAO.DIA");
  }
}

TEST_F(CPPServidorOPTest, FilterIsRefusedBeforeInicializaAndKeptUntilCleared) {
  // This handler has had no Inicializa, unlike op_ of the fixture, which serves the second half.
  CPPServidorOP op;
  EXPECT_EQ(op.SetFiltro(Filtro()), kNaoInicializado);
  EXPECT_EQ(op.LimpaFiltro(), kNaoInicializado);
  EXPECT_EQ(Bytes(op.GetFiltro()), Bytes(_REG_VARMO_FILTROPS{}));

  ASSERT_EQ(op_.SetFiltro(Filtro()), S_OK);
  EXPECT_EQ(Bytes(op_.GetFiltro()), Bytes(Filtro()));
  ASSERT_EQ(op_.LimpaFiltro(), S_OK);
  EXPECT_EQ(Bytes(op_.GetFiltro()), Bytes(_REG_VARMO_FILTROPS{}));
}

TEST_F(CPPServidorOPTest, EachPeriodFileIsTheDirectoryThePrefixMonthAndYear) {
  // The position in this table is cast to PPArquivoPeriodoOP below, so the order must follow the
  // enumerators; a new file kind needs its prefix at the same position.
  const char* prefixos[] = {"PPOP", "PPPR", "PPMT", "PPRP", "PPAP", "PPAS", "PPAR", "PPRI",
                            "PPME", "PPLT", "PPIT", "PPNC", "PPIE", "PPRM", "PPIR", "PPID",
                            "PPPE", "PPEE", "PPTI", "PPIO", "PPUP", "PPTA", "PPNF"};
  // Months are numbered from 1848: May 2024 is 176 * 12 + 5 = 2117, and January 1927 is 79 * 12 +
  // 1 = 949. The file name keeps the month and two digits of the year, hence 0524 and 0127.
  constexpr uint16_t kMaio2024 = (2024 - 1848) * 12 + 5;
  constexpr uint16_t kJaneiro1927 = (1927 - 1848) * 12 + 1;
  for (size_t i = 0; i < std::size(prefixos); ++i) {
    const auto arquivo = static_cast<PPArquivoPeriodoOP>(i);
    EXPECT_EQ(std::string(op_.CaminhoArquivo(arquivo, kMaio2024)),
              empresa_.Diretorio() + prefixos[i] + "0524.DAT");
    EXPECT_EQ(std::string(op_.CaminhoArquivo(arquivo, kJaneiro1927)),
              empresa_.Diretorio() + prefixos[i] + "0127.DAT");
  }
}

}  // namespace

// A journal with entries while another holder keeps the order lock is that holder's running
// operation: a new session opens (after the lock's wait, which the test clock runs through) and
// leaves the journal alone, also when it reads as damaged, as that operation's emptying and next
// appends met half way may read: the operations, which read it under the lock, tell damage.
TEST_F(CPPServidorOPTest, ASessionOpensBesideARunningOperationAndLeavesItsJournal) {
  const CString diretorio = (empresa_.Diretorio()).c_str();
  CQVArqMarca marca;
  // The lock is held by marca until the test ends, so both sessions below open beside it.
  ASSERT_EQ(marca.Marca(diretorio, kPPMarcaOP), 0);
  const auto abreAoLado = [&](const char* caso) {
    SCOPED_TRACE(caso);
    const std::string deixado = empresa_.Le("PPOPERACAO.DIA");
    // With an empty journal the comparison after Inicializa could not show that the entries were
    // left alone.
    ASSERT_FALSE(deixado.empty());
    EXPECT_EQ(op_.Inicializa(Sessao()), S_OK);
    EXPECT_EQ(empresa_.Le("PPOPERACAO.DIA"), deixado);
  };
  {
    // The journal stays open in this scope while op_ opens its session, as it would during a
    // running operation.
    CQVDiarioOperacao diario;
    CQVDiarioLido deixado;
    ASSERT_EQ(diario.Abre(diretorio + "PPOPERACAO.DIA", deixado), S_OK);
    ASSERT_EQ(diario.Inicia('G', 1), S_OK);
    abreAoLado("a journal in course");
    // Emptied because EscreveDiarioDanificado cuts a fixed number of bytes from the start of the
    // file and must find no older entry there.
    ASSERT_EQ(diario.Esvazia(), S_OK);
  }
  ASSERT_NO_FATAL_FAILURE(EscreveDiarioDanificado());
  // The same damage makes Inicializa fail with ERROR_FILE_INVALID when nobody holds the lock, as
  // the table of failed initialisations shows; the lock makes the difference.
  abreAoLado("a journal that reads as damaged");
}
