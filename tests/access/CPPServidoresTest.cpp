// The hub against the family's stand-in servers, through the COM layer, in a temporary
// installation whose company TESTE has a directory for each module. The clock is replaced, so the
// retries of a creation cost no real time.
#include "access/CPPServidores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/family/ServidoresFamilia.h"
#include "platform/win32/clock.h"
#include "platform/win32/eventlog.h"
#include "platform/win32/registry.h"
#include "tests/support/Instalacao.h"

namespace CPPServidoresTest {

namespace {

constexpr HRESULT kNegado = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);

using Bytes = std::vector<uint8_t>;

const char kRazaoSocial[] = "Industria de Teste Ltda";

// Gives the characters without a terminator; inside a Registro the zero filling supplies it.
Bytes Texto(const char* texto) { return Bytes(texto, texto + std::strlen(texto)); }
// Low byte first, as the servers receive the number: U16(7) is 07 00 and I32(1234) is D2 04 00 00.
Bytes U16(uint16_t valor) { return {static_cast<uint8_t>(valor), static_cast<uint8_t>(valor >> 8)}; }
Bytes I32(int32_t valor) {
  // Shifting the unsigned value gives the same bytes for negative numbers without depending on how
  // a signed shift behaves.
  const auto u = static_cast<uint32_t>(valor);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}
// `tamanho` zero bytes with the given fields written at their offsets.
Bytes Registro(size_t tamanho, std::vector<std::pair<size_t, Bytes>> campos) {
  Bytes registro(tamanho, 0);
  // The copy is not checked against the size, so each field must end within `tamanho`: a 4-byte
  // value at offset 34 fits a record of 38 bytes exactly.
  for (const auto& [offset, bytes] : campos) std::memcpy(registro.data() + offset, bytes.data(), bytes.size());
  return registro;
}

// Exposes what the rule classes use.
class Hub : public CPPServidores {
 public:
  using CPPServidores::ErrosAcumulados;
  using CPPServidores::Limpar;
  using CPPServidores::UltimoErro;
};

// Gives each test a hub with an open session and no server created yet; a server appears when its
// getter is first called. TearDown adds a check for leaked server objects to each test.
class HubFamilia : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (const char* modulo : {"ES", "CN", "FT", "CM"}) CriaDiretorio(Instalacao::kEmpresa, modulo);
    ASSERT_EQ(ServidorFiliais::GravaEmpresa(Instalacao::kEmpresa, kRazaoSocial), S_OK);
    ASSERT_EQ(familia_.Registra(), S_OK);
    // User 7 and session 1234 are the values the expected records below contain.
    hub_.Inicializa(Instalacao::kEmpresa, 7, 1234);
  }
  void TearDown() override {
    // Finaliza must release each server the hub still holds. The loop then finds no live object in
    // any class, and COM is closed after that.
    hub_.Finaliza();
    for (ModuloFamilia* modulo : familia_.Modulos())
      for (const auto& classe : modulo->Classes()) EXPECT_EQ(classe->Vivos(), 0) << classe->Nome();
    CoUninitialize();
  }

  // Makes a module known for a company in two steps: writing a small file creates the directory,
  // and a registry value named after the module under the company's key gives its Windows path.
  // The path ends in a backslash.
  void CriaDiretorio(const std::string& empresa, const char* modulo) {
    const std::string relativo = "empresas/" + empresa + "/" + modulo + "/";
    instalacao_.dir().Write(relativo + ".keep", "");
    instalacao_.GravaValor("SOFTWARE\\QV Rivovoda\\Empresas\\" + empresa, modulo,
                           instalacao_.dir().windows_path() + "empresas\\" + empresa + "\\" + modulo + "\\");
  }

  Instalacao instalacao_;
  TestClock relogio_;  // Sleep advances it
  ServidoresFamilia familia_;
  Hub hub_;
};

// One getter and what its server must receive. The first three fields are filled by the two macros
// below, so their order matters.
struct CasoFamilia {
  const char* getter;
  std::function<IUnknown*(Hub&)> obtem;
  std::function<ClasseFamilia&(ServidoresFamilia&)> classe;
  const char* clsid;
  const char* iid;
  const char* metodo;
  Bytes registro;       // the record by value; empty for the forms with separate arguments
  // For a method that takes no session these stay empty or zero; the Feriado case expects the
  // company and nothing else.
  const char* empresa;  // what the stand-in read as the session
  uint16_t usuario;
  int32_t sessao;
  // Differs from 0 in the three stock cases alone, which expect 1282.
  int32_t modulo;
};

// Expands to two initialisers, the name for messages and a lambda that calls the getter:
// GETTER(Usuario) gives "GetIUsuario" and a call of hub.GetIUsuario(). Returning IUnknown lets
// getters of different interface types share one field.
#define GETTER(Nome) "GetI" #Nome, [](Hub& hub) -> IUnknown* { return hub.GetI##Nome(); }
#define CLASSE(modulo, Classe) [](ServidoresFamilia& familia) -> ClasseFamilia& { return familia.modulo.Classe; }

}  // namespace

TEST_F(HubFamilia, EachFamilyGetterCreatesItsClassOnceAndSendsItsInitialisation) {
  const Bytes T = Texto("TESTE");
  // The records are packed: in the first one the 16-bit user at 32 is followed directly by the
  // 32-bit session at 34, which ends at 38. Registro fills the rest with zeros and the comparison
  // covers the whole record, so stray bytes in unused parts would fail too.
  const CasoFamilia casos[] = {
      {GETTER(Usuario), CLASSE(base, Usuario), "{93B2A83E-315E-11D4-8391-00A0C9DE80D1}",
       "{93B2A83D-315E-11D4-8391-00A0C9DE80D1}", "Inicializa",
       Registro(38, {{0, T}, {32, U16(7)}, {34, I32(1234)}}), "TESTE", 7, 1234, 0},
      {GETTER(Produto), CLASSE(base, Produto), "{B4931BE1-B475-11D2-A079-00A0C9B6FB26}",
       "{B4931BE0-B475-11D2-A079-00A0C9B6FB26}", "Inicializa", {}, "TESTE", 7, 1234, 0},
      {GETTER(GradeProduto), CLASSE(base, GradesProduto), "{F124B0C2-028C-4272-93B8-34CAFE50D997}",
       "{41883AE1-2CDB-4FB4-ACF5-EA0E6B9EF261}", "Inicializa", {}, "TESTE", 7, 1234, 0},
      {GETTER(Filial), CLASSE(filiais, Filial), "{0059B74E-85A6-11D1-8DC1-000001020723}",
       "{B3C3E5DE-E441-11D1-8890-00C02631850B}", "InicializaEmpresa",
       Registro(40, {{0, T}, {28, I32(1234)}, {34, U16(7)}, {36, U16(24)}}), "TESTE", 7, 1234, 0},
      {GETTER(PlanoGerencial), CLASSE(base, Plano), "{A7975E90-693B-11D4-B05B-00A0C99213AC}",
       "{A7975E8F-693B-11D4-B05B-00A0C99213AC}", "Inicializa",
       Registro(32, {{0, T}, {24, U16(7)}, {26, I32(1234)}, {30, Texto("G")}}), "TESTE", 7, 1234, 0},
      {GETTER(PlanoContabil), CLASSE(base, Plano), "{A7975E90-693B-11D4-B05B-00A0C99213AC}",
       "{A7975E8F-693B-11D4-B05B-00A0C99213AC}", "Inicializa",
       Registro(32, {{0, T}, {24, U16(7)}, {26, I32(1234)}, {30, Texto("C")}}), "TESTE", 7, 1234, 0},
      {GETTER(Requerente), CLASSE(base, Requerente), "{E7AB0749-7A02-45B8-89BF-BB72EFD7C9D7}",
       "{16A90FC7-B744-42E4-8B37-870BD7E122C1}", "Inicializa",
       Registro(36, {{0, U16(7)}, {2, I32(1234)}, {6, T}}), "TESTE", 7, 1234, 0},
      {GETTER(Municipio), CLASSE(base, Municipio), "{C34B1804-02FB-11D3-AE44-00A0C99213AC}",
       "{C34B1803-02FB-11D3-AE44-00A0C99213AC}", "Inicializa", {}, "TESTE", 7, 1234, 0},
      // the fifth method of the family's interface
      {GETTER(InformacaoSuplementar), CLASSE(base, CTG), "{9A9B5F2A-8DDD-41D3-886E-465D1379B0B1}",
       "{18A67E8A-F139-4C39-B03B-5C6966FB3964}", "Inicializa",
       Registro(36, {{0, I32(1234)}, {4, U16(7)}, {6, T}}), "TESTE", 7, 1234, 0},
      // no arguments at all
      {GETTER(CodigoBarras), CLASSE(base, EstrCodBar), "{B947CD1F-1AA8-4C8E-9328-6FE86D2B0988}",
       "{66EAA6CC-A621-4D99-9432-963F5047A7FB}", "Inicializa", {}, "", 0, 0, 0},
      // the second method of the family's interface
      {GETTER(Mensagem), CLASSE(base, Mensagem), "{AE7E0798-20E1-11D4-841A-00A0C9ACA673}",
       "{AE7E0797-20E1-11D4-841A-00A0C9ACA673}", "Inicializa", {}, "TESTE", 7, 1234, 0},
      {GETTER(RequisicaoInterna), CLASSE(base, RequisicaoInterna), "{FCD09B13-5C5A-40DA-9A83-9EF352AAA1FE}",
       "{7F37F042-8D33-48DE-82B0-178E4EC6D12A}", "Inicializa", {}, "TESTE", 7, 1234, 0},
      // the company only
      {GETTER(Feriado), CLASSE(base, Feriado), "{2791B773-A190-11D3-882C-00A0C9B18363}",
       "{2791B772-A190-11D3-882C-00A0C9B18363}", "Inicializa", {}, "TESTE", 0, 0, 0},
      {GETTER(MestreES), CLASSE(estoque, Mestre), "{588C5B24-CA5B-11D2-945D-00A0C9EC15B5}",
       "{5FECCC8F-CB24-11D2-945E-00A0C9EC15B5}", "Inicializa", {}, "TESTE", 7, 1234, 1282},
      {GETTER(Armazenagem), CLASSE(estoque, Armazenagem), "{352D7C83-A9FF-11D2-940F-00A0C9EC15B5}",
       "{352D7C82-A9FF-11D2-940F-00A0C9EC15B5}", "Inicializa", {}, "TESTE", 7, 1234, 1282},
      {GETTER(Movimento), CLASSE(estoque, Movimento), "{50BB977B-B433-11D2-9425-00A0C9EC15B5}",
       "{50BB977A-B433-11D2-9425-00A0C9EC15B5}", "Inicializa", {}, "TESTE", 7, 1234, 1282},
      {GETTER(NotaFiscalFT), CLASSE(base, NotasFiscais), "{0026C16C-45B0-11D4-9274-00A0C9ACA8C4}",
       "{0026C16B-45B0-11D4-9274-00A0C9ACA8C4}", "Inicializa",
       Registro(34, {{0, T}, {28, U16(7)}, {30, I32(1234)}}), "TESTE", 7, 1234, 0},
      // the second method of the family's interface
      {GETTER(Pedido), CLASSE(vendas, Pedido), "{C7F481DD-3E08-11D4-9267-00A0C9ACA8C4}",
       "{C7F481DC-3E08-11D4-9267-00A0C9ACA8C4}", "Inicializa",
       Registro(40, {{0, T}, {28, U16(7)}, {30, I32(1234)}}), "TESTE", 7, 1234, 0},
      {GETTER(NotaFiscalRE), CLASSE(compras, RegistroEntrada), "{8362BA02-737A-11D4-83F9-00A0C9DE80D1}",
       "{8362BA01-737A-11D4-83F9-00A0C9DE80D1}", "Inicializa",
       Registro(262, {{0, I32(1234)}, {4, U16(7)}, {6, T}}), "TESTE", 7, 1234, 0},
  };
  for (const CasoFamilia& caso : casos) {
    SCOPED_TRACE(caso.getter);
    ClasseFamilia& classe = caso.classe(familia_);
    EXPECT_EQ(GuidToText(classe.Clsid()), caso.clsid);
    EXPECT_EQ(GuidToText(classe.Iid()), caso.iid);
    // Both counts are taken for each case because the two chart getters use the same class; the
    // second of them starts from one creation and one initialisation.
    const size_t antes = classe.Inicializacoes().size();
    const int criadas = classe.Criacoes();

    IUnknown* servidor = caso.obtem(hub_);
    ASSERT_NE(servidor, nullptr);
    // The second call must hand back the held interface; the counts below would reveal a second
    // creation or initialisation.
    EXPECT_EQ(caso.obtem(hub_), servidor);
    EXPECT_EQ(classe.Criacoes(), criadas + 1);
    // A copy of the list, so the reference taken from it below stays valid whatever the class
    // records later.
    const std::vector<InicializacaoFamilia> recebidas = classe.Inicializacoes();
    // Also guards the back() below, which needs at least one element.
    ASSERT_EQ(recebidas.size(), antes + 1);
    const InicializacaoFamilia& recebida = recebidas.back();
    EXPECT_EQ(recebida.metodo, caso.metodo);
    // For the methods with separate arguments both sides are empty, which shows that no record was
    // sent.
    EXPECT_EQ(recebida.registro, caso.registro);
    EXPECT_EQ(recebida.empresa, caso.empresa);
    EXPECT_EQ(recebida.usuario, caso.usuario);
    EXPECT_EQ(recebida.sessao, caso.sessao);
    EXPECT_EQ(recebida.modulo, caso.modulo);
  }
  // One class, two objects: each chart is its own server.
  EXPECT_NE(static_cast<IUnknown*>(hub_.GetIPlanoGerencial()), static_cast<IUnknown*>(hub_.GetIPlanoContabil()));
  // Both chart servers are alive together. They were told apart by the letter at offset 30 of
  // their records, G for one and C for the other.
  EXPECT_EQ(familia_.base.Plano.Vivos(), 2);
  // Each module's classes are served by one run of its server; the hub has no getter of the
  // accounting side, which only the accounting posting creates.
  for (ModuloFamilia* modulo : familia_.Modulos())
    EXPECT_EQ(modulo->Starts(), modulo == &familia_.contabil ? 0 : 1) << modulo->NomeServidor();
}

TEST_F(HubFamilia, LegalNameComesFromTheBranchServerAndOutlivesLimpar) {
  // A value already there shows that the call replaces the argument.
  CString razaoSocial = "antes";
  EXPECT_EQ(hub_.GetRazaoSocial(razaoSocial), 0);
  EXPECT_STREQ(razaoSocial, kRazaoSocial);

  Hub::PPMensagemErro erro{1, 2, 3, 4};
  // No field is zero beforehand, so the zeros checked below can come from Limpar alone.
  hub_.UltimoErro() = {5, 6, 7, 8};
  hub_.ErrosAcumulados().Add({9, 10, 11, 12});
  // Clears three things in one call: the record passed in, the hub's last error and the
  // accumulated list. It does not touch the held servers.
  hub_.Limpar(erro);
  EXPECT_EQ(erro.hr, 0);
  EXPECT_EQ(erro.lCodigo, 0);
  EXPECT_EQ(erro.usCampo, 0);
  EXPECT_EQ(erro.usExtra, 0);
  EXPECT_EQ(hub_.UltimoErro().lCodigo, 0);
  EXPECT_EQ(hub_.GetHR(), 0);
  EXPECT_EQ(hub_.ErrosAcumulados().GetSize(), 0);
  // The list gives back its storage as well, not just its elements.
  EXPECT_EQ(hub_.ErrosAcumulados().GetCapacidade(), 0);

  // Emptied so that the name found below must have been written by this second call.
  razaoSocial = "";
  EXPECT_EQ(hub_.GetRazaoSocial(razaoSocial), 0);
  EXPECT_STREQ(razaoSocial, kRazaoSocial);
  EXPECT_EQ(familia_.filiais.Filial.Inicializacoes().size(), 1u);  // the held interface answered
}

TEST_F(HubFamilia, LettingGoOfTheBranchInterfaceClearsTheCompanyRecord) {
  CString razaoSocial;
  ASSERT_EQ(hub_.GetRazaoSocial(razaoSocial), 0);
  // A branch interface that the hub did not initialise: the record is no longer the held one's.
  IQVCN_Filial* outra = nullptr;
  // Created directly through COM, so it never receives the company that the hub's own getter would
  // send.
  ASSERT_EQ(CoCreateInstance(CLSID_QVCN_Filial, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVCN_Filial,
                             reinterpret_cast<void**>(&outra)),
            S_OK);
  // The hub takes its own reference and lets go of the previous interface. After the Release below
  // one object is left alive, the new one, held by the hub.
  hub_.SetIFilial(outra);
  outra->Release();
  EXPECT_EQ(familia_.filiais.Filial.Vivos(), 1);
  // The call succeeds, yet the name is empty: the company record went with the old interface and
  // the new one was never initialised.
  EXPECT_EQ(hub_.GetRazaoSocial(razaoSocial), 0);
  EXPECT_STREQ(razaoSocial, "");

  // Without a branch server the argument stays and the creation's error is the answer.
  hub_.SetIFilial(nullptr);
  // Stays in force until it is set back to S_OK, unlike FalhaMetodo, which counts down.
  familia_.filiais.Filial.FalhaInicializacao(kNegado);
  razaoSocial = "intocada";
  EXPECT_EQ(hub_.GetRazaoSocial(razaoSocial), kNegado);
  EXPECT_STREQ(razaoSocial, "intocada");
  // The failed creation left nothing held, so the next call creates and initialises a new server
  // and gets the name.
  familia_.filiais.Filial.FalhaInicializacao(S_OK);
  EXPECT_EQ(hub_.GetRazaoSocial(razaoSocial), 0);
  EXPECT_STREQ(razaoSocial, kRazaoSocial);
}

TEST_F(HubFamilia, ServerUnavailableThreeTimesIsCreatedOnTheFourthAttemptWithOneWarning) {
  // The next three starts of the server fail and the fourth works.
  familia_.estoque.Movimento.FailStarts(3);
  const DWORD inicio = GetTickCount();
  EXPECT_NE(hub_.GetIMovimento(), nullptr);
  // One pause for each failed attempt. The replaced clock moves only when something sleeps, so the
  // difference can be compared exactly.
  EXPECT_EQ(GetTickCount() - inicio, 3 * kQVPausaTentativa);
  // Failed starts do not count as creations, and the object is initialised once, after the
  // successful attempt.
  EXPECT_EQ(familia_.estoque.Movimento.Criacoes(), 1);
  EXPECT_EQ(familia_.estoque.Movimento.Inicializacoes().size(), 1u);

  const std::vector<EventLogEntry> log = ReadEventLog();
  // Three failures give a single entry: the first is reported and the following ones are silent.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].source, "QV Rivovoda");
  EXPECT_EQ(log[0].type, EVENTLOG_WARNING_TYPE);
  // The event number is the failure itself, the HRESULT for an RPC server that is unavailable.
  EXPECT_EQ(log[0].event_id, 0x800706BAu);
  ASSERT_EQ(log[0].strings.size(), 2u);
  EXPECT_EQ(log[0].strings[0], "\n\nA primeira tentativa de instanciar o servidor falhou");
  EXPECT_NE(log[0].strings[1].find("CLSID: {50BB977B-B433-11D2-9425-00A0C9EC15B5}"), std::string::npos);
}

TEST_F(HubFamilia, ServerThatStaysUnavailableGivesNullKeepsTheCauseAndIsCreatedOnTheNextCall) {
  // As many failures as the hub makes attempts in one call. One attempt more would have succeeded
  // and returned an interface.
  familia_.estoque.Movimento.FailStarts(500);
  const DWORD inicio = GetTickCount();
  EXPECT_EQ(hub_.GetIMovimento(), nullptr);
  // The hub pauses after the last failed attempt too, so 500 failures cost 500 pauses.
  EXPECT_EQ(GetTickCount() - inicio, 500 * kQVPausaTentativa);
  // The cause of the null pointer stays readable after the call.
  EXPECT_EQ(hub_.GetHR(), static_cast<int32_t>(0x800706BA));
  const std::vector<EventLogEntry> log = ReadEventLog();
  // The warning comes from the first failure and the error from giving up, in that order.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].type, EVENTLOG_WARNING_TYPE);
  EXPECT_EQ(log[1].type, EVENTLOG_ERROR_TYPE);
  ASSERT_EQ(log[1].strings.size(), 2u);
  EXPECT_EQ(log[1].strings[0], "\n\nErro instanciando servidor");

  // The null result is not remembered: a new call tries again, and by now the prepared failures
  // are used up.
  EXPECT_NE(hub_.GetIMovimento(), nullptr);
  EXPECT_EQ(familia_.estoque.Movimento.Criacoes(), 1);
}

TEST_F(HubFamilia, UnregisteredClassGivesClassNotRegisteredAndTheGetterWritesOnlyHr) {
  // Removes the registration of the class behind GetINotaFiscalRE, so COM cannot find its server.
  ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{8362BA02-737A-11D4-83F9-00A0C9DE80D1}"), ERROR_SUCCESS);
  // Recognisable values in the other fields show that the getter overwrites the result code and
  // leaves the code, field and extra value as they were.
  hub_.UltimoErro() = {0, 6, 2, 77};
  EXPECT_EQ(hub_.GetINotaFiscalRE(), nullptr);
  EXPECT_EQ(hub_.GetHR(), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(hub_.UltimoErro().lCodigo, 6);
  EXPECT_EQ(hub_.UltimoErro().usCampo, 2);
  EXPECT_EQ(hub_.UltimoErro().usExtra, 77);
  const std::vector<EventLogEntry> log = ReadEventLog();
  // A single error and no warning about a first attempt: this result is not retried the way an
  // unavailable server is.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].type, EVENTLOG_ERROR_TYPE);
  // Finaliza keeps the last error.
  hub_.Finaliza();
  EXPECT_EQ(hub_.GetHR(), REGDB_E_CLASSNOTREG);
}

TEST_F(HubFamilia, FailedInitialisationReleasesTheServerAndTheNextCallCreatesAnother) {
  // The company gets a directory for DF but none for ES, so the stock server starts and then
  // refuses to initialise.
  CriaDiretorio("OUTRA", "DF");
  hub_.Inicializa("OUTRA", 3, 99);
  ClasseFamilia& movimento = familia_.estoque.Movimento;
  // Two rounds show that the failure is not cached: each call creates a new object, and the object
  // that failed is released before the getter returns.
  for (int tentativa = 1; tentativa <= 2; ++tentativa) {
    EXPECT_EQ(hub_.GetIMovimento(), nullptr);
    EXPECT_EQ(hub_.GetHR(), kFamiliaSemDiretorio);
    EXPECT_EQ(movimento.Criacoes(), tentativa);
    EXPECT_EQ(movimento.Vivos(), 0);
  }
  // With the directory in place the same call works, without another Inicializa of the hub.
  CriaDiretorio("OUTRA", "ES");
  EXPECT_NE(hub_.GetIMovimento(), nullptr);
  // Two failed creations and the successful one; only the last is alive.
  EXPECT_EQ(movimento.Criacoes(), 3);
  EXPECT_EQ(movimento.Vivos(), 1);
  EXPECT_EQ(movimento.Inicializacoes().back().empresa, "OUTRA");
}

TEST_F(HubFamilia, InjectedInitialisationFailuresReachGetHR) {
  ClasseFamilia& produto = familia_.base.Produto;
  const HRESULT falha = static_cast<HRESULT>(0x80040401);

  // Makes each initialisation fail with this code until it is reset below.
  produto.FalhaInicializacao(falha);
  EXPECT_EQ(hub_.GetIProduto(), nullptr);
  EXPECT_EQ(hub_.GetHR(), falha);
  produto.FalhaInicializacao(S_OK);

  // Fails the next two calls of the method by name and then lets them through, so the third getter
  // call below succeeds.
  produto.FalhaMetodo("Inicializa", 2, kNegado);
  EXPECT_EQ(hub_.GetIProduto(), nullptr);
  EXPECT_EQ(hub_.GetIProduto(), nullptr);
  EXPECT_EQ(hub_.GetHR(), kNegado);
  EXPECT_NE(hub_.GetIProduto(), nullptr);
  // One creation for the first failure, two for the counted failures and one that succeeded.
  EXPECT_EQ(produto.Criacoes(), 4);
  EXPECT_EQ(produto.Vivos(), 1);
}

TEST_F(HubFamilia, SetterKeepsTheHeldInterfaceReleasesOnNullAndDoesNotInitialise) {
  ClasseFamilia& produto = familia_.base.Produto;
  IQVDF_Produto* servidor = hub_.GetIProduto();
  ASSERT_NE(servidor, nullptr);
  // Setting the interface already held must not drop its last reference. The object is still alive
  // and the getter returns the same pointer.
  hub_.SetIProduto(servidor);
  EXPECT_EQ(produto.Vivos(), 1);
  EXPECT_EQ(hub_.GetIProduto(), servidor);

  hub_.SetIProduto(nullptr);
  EXPECT_EQ(produto.Vivos(), 0);
  // After a null the slot is empty, so the getter creates and initialises a second server.
  EXPECT_NE(hub_.GetIProduto(), nullptr);
  EXPECT_EQ(produto.Criacoes(), 2);

  IQVDF_Produto* dado = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_QVDF_Produto, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVDF_Produto,
                             reinterpret_cast<void**>(&dado)),
            S_OK);
  // Replaces the second server with one made outside the hub. The Release below gives up the
  // test's reference, leaving the hub's as the one that keeps the object alive.
  hub_.SetIProduto(dado);
  dado->Release();
  EXPECT_EQ(hub_.GetIProduto(), dado);
  // The two initialisations belong to the two servers the hub created; the interface handed in is
  // used as it is.
  EXPECT_EQ(produto.Inicializacoes().size(), 2u);
  EXPECT_EQ(produto.Vivos(), 1);
}

TEST_F(HubFamilia, InicializaWithAnotherCompanyReleasesEveryServerAndTheNextGetterSendsTheNewSession) {
  // Servers of three modules are held before the change, product, stock and branch, so the release
  // is checked across modules.
  ASSERT_NE(hub_.GetIProduto(), nullptr);
  ASSERT_NE(hub_.GetIMovimento(), nullptr);
  CString razaoSocial;
  ASSERT_EQ(hub_.GetRazaoSocial(razaoSocial), 0);

  // The new company needs the directories of the two servers asked for after the change: DF for
  // the product and CN for the branch.
  for (const char* modulo : {"DF", "CN"}) CriaDiretorio("OUTRA", modulo);
  ASSERT_EQ(ServidorFiliais::GravaEmpresa("OUTRA", "Outra Empresa SA"), S_OK);
  // The servers were initialised for the old company, so all are released here; the new session
  // reaches a server when its getter is next called.
  hub_.Inicializa("OUTRA", 3, 99);
  for (ModuloFamilia* modulo : familia_.Modulos())
    for (const auto& classe : modulo->Classes()) EXPECT_EQ(classe->Vivos(), 0) << classe->Nome();

  ASSERT_NE(hub_.GetIProduto(), nullptr);
  const InicializacaoFamilia recebida = familia_.base.Produto.Inicializacoes().back();
  EXPECT_EQ(recebida.empresa, "OUTRA");
  EXPECT_EQ(recebida.usuario, 3);
  EXPECT_EQ(recebida.sessao, 99);
  // The old company's name is not reused: the branch server is created again and the new name read
  // from it.
  EXPECT_EQ(hub_.GetRazaoSocial(razaoSocial), 0);
  EXPECT_STREQ(razaoSocial, "Outra Empresa SA");
}

TEST_F(HubFamilia, CompanyLongerThanARecordsFieldArrivesCutWithItsTerminatorInside) {
  struct Caso {
    const char* getter;
    std::function<IUnknown*(Hub&)> obtem;
    std::function<ClasseFamilia&(ServidoresFamilia&)> classe;
    // Place and size of the company field within the record, with the terminator counted in the
    // size.
    size_t offset;
    size_t tamanho;
  } casos[] = {
      {GETTER(Usuario), CLASSE(base, Usuario), 0, 32},
      {GETTER(Filial), CLASSE(filiais, Filial), 0, 24},
      {GETTER(Requerente), CLASSE(base, Requerente), 6, 30},
      {GETTER(InformacaoSuplementar), CLASSE(base, CTG), 6, 26},
      {GETTER(Pedido), CLASSE(vendas, Pedido), 0, 28},
  };
  // 40 letters are more than the widest field here, which has 32 bytes, so the company is cut in
  // each case.
  hub_.SetEmpresa(CString(std::string(40, 'E').c_str()));
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.getter);
    caso.obtem(hub_);  // the company is unknown to the stand-ins: what matters is what they received
    const std::vector<InicializacaoFamilia> recebidas = caso.classe(familia_).Inicializacoes();
    ASSERT_FALSE(recebidas.empty());
    const Bytes& registro = recebidas.back().registro;
    // Keeps the iterators and the index below inside the record if it arrives shorter than
    // expected.
    ASSERT_GE(registro.size(), caso.offset + caso.tamanho);
    // All bytes but the last are letters: for Usuario bytes 0 to 30 are E and byte 31 is the zero
    // checked below. A copy without a terminator would have E there as well.
    EXPECT_EQ(Bytes(registro.begin() + caso.offset, registro.begin() + caso.offset + caso.tamanho - 1),
              Bytes(caso.tamanho - 1, 'E'));
    EXPECT_EQ(registro[caso.offset + caso.tamanho - 1], 0);
  }
}

#undef GETTER
#undef CLASSE

}  // namespace CPPServidoresTest
