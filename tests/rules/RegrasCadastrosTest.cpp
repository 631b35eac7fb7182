// The rules of processes, flows and the simple master records, over a company whose records are
// saved through the module's own classes (reached through COM by the rule's hub): the opening that
// every master rule shares (code, its owner, description) in one table of rules; what each rule
// records when its look-up fails, from a recording class; then each rule's own checks, child lists
// counted by their lists; and a section validated and then saved, and a collection that another
// process saved refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "access/CPPBufferDados.h"
#include "platform/com/taskmem.h"
#include "rules/CPPTrataDadosCalendario.h"
#include "rules/CPPTrataDadosColecao.h"
#include "rules/CPPTrataDadosFluxo.h"
#include "rules/CPPTrataDadosMotivoRefugo.h"
#include "rules/CPPTrataDadosOperacaoProducao.h"
#include "rules/CPPTrataDadosProcesso.h"
#include "rules/CPPTrataDadosSecao.h"
#include "rules/CPPTrataDadosTipoOP.h"
#include "server/cadastros/CPPServidorColecao.h"
#include "tests/rules/ValidaRegra.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/ClasseGravadora.h"
#include "tests/support/EsperaFilhos.h"

namespace {

using PPMensagemErro = CPPServidores::PPMensagemErro;

// The branch of the resources, one the session's user may work in.
constexpr uint16_t kFilial = 1;
// The severity bit is set, so FAILED() holds, and the value is distinct enough that a test can
// tell this very HRESULT came back unchanged in erro.hr. The cast is needed because the literal
// does not fit a signed 32-bit integer.
constexpr HRESULT kFalhaConsulta = static_cast<HRESULT>(0x80040123);

// The data object's record saved through the class's Grava at `ponteiro` (0: a new record).
template <class Dados, class Gravacao>
int32_t GravaDados(const Dados& dados, Gravacao grava) {
  typename Dados::Registro registro;
  dados.CopiarPara(&registro);
  int32_t saida = 0;
  const HRESULT hr = grava(registro, &saida);
  // Released only after grava has returned, because the record handed to it still refers to these
  // arrays. The check below is a non-fatal EXPECT, so a failed save still returns saida, which is
  // 0 unless the class wrote to it; callers that depend on the pointer must test it.
  Dados::LiberaArraysDeCopiarPara(&registro);
  EXPECT_EQ(hr, S_OK) << static_cast<const char*>(dados.GetCodigo());
  return saida;
}

// Fills just the two fields that the common opening checks. Everything else keeps its
// default-constructed value, so a caller must set whatever its own rule asks for on top.
template <class Dados>
Dados ComCodigo(const char* codigo, const char* descricao) {
  Dados dados;
  dados.SetCodigo(codigo);
  dados.SetDescricao(descricao);
  return dados;
}

// ---- The five rules of the common opening, one row each -----------------------------------------

// What a row needs: a record that passes its rule beyond the opening, and its save.
struct RegraColecao {
  using Regra = CPPTrataDadosColecao;
  using Dados = CPPDadosColecao;
  static Dados Valido(const char* codigo) { return ComCodigo<Dados>(codigo, "Projeto"); }
  static int32_t Grava(CPPServidores& hub, const Dados& dados) {
    // The data object's position chooses the kind of save: an object never given one is saved as a
    // new record.
    return GravaDados(dados, [&](auto r, int32_t* s) { return hub.GetIColecao()->Grava(dados.GetPosicao(), r, s); });
  }
};
struct RegraMotivoRefugo {
  using Regra = CPPTrataDadosMotivoRefugo;
  using Dados = CPPDadosMotivoRefugo;
  static Dados Valido(const char* codigo) {
    Dados dados = ComCodigo<Dados>(codigo, "Trinca");
    // The scrap reason's rule takes 'A' or 'I' here and refuses another letter such as 'X' with
    // 21, so the flag cannot be left at its default.
    dados.SetAtivo('A');
    return dados;
  }
  static int32_t Grava(CPPServidores& hub, const Dados& dados) {
    return GravaDados(dados,
                      [&](auto r, int32_t* s) { return hub.GetIMotivoRefugo()->Grava(dados.GetPosicao(), r, s); });
  }
};
struct RegraOperacaoProducao {
  using Regra = CPPTrataDadosOperacaoProducao;
  using Dados = CPPDadosOperacaoProducao;
  static Dados Valido(const char* codigo) {
    Dados dados = ComCodigo<Dados>(codigo, "Corte");
    // The flag of an operation is the number 1, not the letter 'A' that the scrap reason and the
    // order type use.
    dados.SetAtivo(1);
    return dados;
  }
  static int32_t Grava(CPPServidores& hub, const Dados& dados) {
    return GravaDados(
        dados, [&](auto r, int32_t* s) { return hub.GetIOperacaoProducao()->Grava(dados.GetPosicao(), r, s); });
  }
};
struct RegraSecao {
  using Regra = CPPTrataDadosSecao;
  using Dados = CPPDadosSecao;
  static Dados Valido(const char* codigo) {
    Dados dados = ComCodigo<Dados>(codigo, "Costura");
    // A calendar pointer of 0 is refused with 451, which would hide the results of the opening
    // that the shared tests look for.
    dados.SetPonteiroCalendario(1);
    return dados;
  }
  static int32_t Grava(CPPServidores& hub, const Dados& dados) {
    return GravaDados(dados, [&](auto r, int32_t* s) {
      // The section's Grava returns its pointer as unsigned while GravaDados passes a signed one,
      // so the value goes through a local instead of a cast of the pointer type.
      uint32_t saida = 0;
      const HRESULT hr = hub.GetISecao()->Grava(dados.GetPosicao(), r, &saida);
      *s = static_cast<int32_t>(saida);
      return hr;
    });
  }
};
struct RegraTipoOP {
  using Regra = CPPTrataDadosTipoOP;
  using Dados = CPPDadosTipoOP;
  static Dados Valido(const char* codigo) {
    Dados dados = ComCodigo<Dados>(codigo, "Normal");
    // An account of 0 is refused with 852, so a valid order type has to carry some other pointer.
    dados.SetPonteiroContaContabil(3);
    dados.SetAtivo('A');
    return dados;
  }
  static int32_t Grava(CPPServidores& hub, const Dados& dados) {
    return GravaDados(dados, [&](auto r, int32_t* s) { return hub.GetITipoOP()->Grava(dados.GetPosicao(), r, s); });
  }
};

// A company with the server's classes, a hub that saves, and rules initialised with its session.
class RegrasCadastros : public EmpresaCadastros {
 protected:
  // The order matters: the base prepares the company first, then access is defined and the
  // server's classes are registered, and the hub is initialised last so that it finds both in
  // place.
  void SetUp() override {
    EmpresaCadastros::SetUp();
    DefineAcessoTotal(true, {kFilial});
    RegistraServidor();
    hub_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  }
  void TearDown() override {
    // The rules' hubs let go of the classes before the server's run ends.
    regras_.clear();
    // Finalised by hand because hub_ is a member: its destructor runs only after TearDown has
    // returned, when the base has already shut down what the hub was using.
    hub_.Finaliza();
    EmpresaCadastros::TearDown();
  }

  // A rule object initialised for the session, destroyed with the test.
  template <class Regra>
  Regra& NovaRegra() {
    // Created as the concrete type, so the shared pointer remembers how to destroy a Regra even
    // though the list holds it as CPPTrataDados. The object lives on the heap, so the returned
    // reference stays valid when a later call makes the vector grow.
    auto regra = std::make_shared<Regra>();
    regra->Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    regras_.push_back(regra);
    return *regra;
  }

  // Returns the new section's pointer for use in resources and processes. The save goes straight
  // to the class, so the section's rule is not run on it.
  int32_t GravaSecao(const char* codigo) {
    return RegraSecao::Grava(hub_, RegraSecao::Valido(codigo));
  }
  int32_t GravaRecurso(const char* codigo, int32_t secao) {
    // Value-initialised, so the fields not set below reach the class as zero. The copies into
    // szCodigo and szDescricao are unchecked, so callers must keep their codes short.
    _REG_PP_RECURSOPS recurso{};
    std::strcpy(recurso.szCodigo, codigo);
    std::strcpy(recurso.szDescricao, "Maquina");
    recurso.cAtivo = 'A';
    // This is the branch that SetUp gave the session access to; the two must stay the same.
    recurso.usPonteiroFilial = kFilial;
    recurso.lPonteiroSecao = static_cast<uint32_t>(secao);
    int32_t saida = 0;
    EXPECT_EQ(hub_.GetIRecurso()->Grava(0, recurso, &saida), S_OK);
    return saida;
  }
  // Builds an unsaved process. Nothing is checked here, so a test may pass section 0 or a resource
  // pointer that does not exist and leave the refusal to the rule.
  CPPDadosProcesso Processo(const char* codigo, int32_t secao, std::vector<int32_t> recursos = {}) {
    CPPDadosProcesso processo = ComCodigo<CPPDadosProcesso>(codigo, "Costurar");
    processo.SetAtivo('A');
    processo.SetPonteiroSecao(static_cast<uint32_t>(secao));
    for (int32_t recurso : recursos) {
      CPPDadosProcessoRecurso elemento;
      elemento.SetPonteiroRecurso(recurso);
      processo.AdicionaRecurso(elemento);
    }
    return processo;
  }
  int32_t GravaProcesso(const CPPDadosProcesso& processo) {
    // The position is fixed at 0, so each call adds a record, even if the object passed already
    // has a position.
    return GravaDados(processo, [&](auto r, int32_t* s) { return hub_.GetIProcesso()->Grava(0, r, s); });
  }
  // Passing 'I' stores an inactive type, which the flow tests need as an existing record to refer
  // to.
  int32_t GravaTipoOP(const char* codigo, char cAtivo) {
    CPPDadosTipoOP tipo = RegraTipoOP::Valido(codigo);
    tipo.SetAtivo(cAtivo);
    return RegraTipoOP::Grava(hub_, tipo);
  }
  // A flow of `tipoOP` with steps (process pointer, whether production is reported there), built
  // step by step as a screen builds it.
  static CPPDadosFluxo Fluxo(const char* codigo, int32_t tipoOP, std::vector<std::pair<int32_t, char>> passos) {
    CPPDadosFluxo fluxo = ComCodigo<CPPDadosFluxo>(codigo, "Fluxo");
    fluxo.SetPonteiroTipoOP(tipoOP);
    fluxo.SetAtivo('A');
    // The order of the pairs is the order of the steps, so the last pair becomes the final step,
    // the one that must receive reports.
    for (const auto& [processo, recebe] : passos) {
      CPPDadosFluxoProcesso passo;
      passo.SetPonteiroProcesso(processo);
      passo.SetRecebeApontamento(recebe);
      fluxo.AdicionaProcesso(passo);
    }
    return fluxo;
  }

  // Used by the tests to put records in place; the rules under test reach the classes through hubs
  // of their own.
  CPPBufferDados hub_;
  // Owns the rules handed out by NovaRegra, which gives only references. Clearing it in TearDown
  // destroys them, so no reference may be used after that.
  std::vector<std::shared_ptr<CPPTrataDados>> regras_;
};

// The class itself makes no use of Linha; the tests read the row as TypeParam. A new master record
// joins both tests by adding its row struct to the type list.
template <class Linha>
class RegrasDeCodigo : public RegrasCadastros {};
using LinhasDeCodigo =
    ::testing::Types<RegraColecao, RegraMotivoRefugo, RegraOperacaoProducao, RegraSecao, RegraTipoOP>;
TYPED_TEST_SUITE(RegrasDeCodigo, LinhasDeCodigo);

// One code is tried in three roles: a new record with a saved code, the saved record itself, and a
// new record with a free code. The position alone separates the first two.
TYPED_TEST(RegrasDeCodigo, CodeOfAnotherRecordGives2Item1AndTheRecordsOwnCodePasses) {
  using Dados = typename TypeParam::Dados;
  const Dados salvo = TypeParam::Valido("A1");
  const int32_t ponteiro = TypeParam::Grava(this->hub_, salvo);
  // Fatal on purpose: with a pointer of 0, the object called mesmo below would count as a new
  // record and the second part would test the wrong case.
  ASSERT_NE(ponteiro, 0);
  // The base class depends on the template parameter, so the compiler needs this-> to find the
  // member and the word template to parse its argument list.
  auto& regra = this->template NovaRegra<typename TypeParam::Regra>();

  Dados novo = TypeParam::Valido("A1");
  Resultado resultado = Valida(regra, novo);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 2);
  EXPECT_EQ(resultado.erro.usCampo, 1);
  // An hr of 0 tells a code that was found on another record from a look-up that failed, where hr
  // holds the failure.
  EXPECT_EQ(resultado.erro.hr, 0);

  Dados mesmo = TypeParam::Valido("A1");
  mesmo.SetPosicao(ponteiro);
  resultado = Valida(regra, mesmo);
  EXPECT_TRUE(resultado.aceito) << resultado.erro.lCodigo;
  EXPECT_EQ(resultado.erro.lCodigo, 0);

  Dados outro = TypeParam::Valido("B2");
  EXPECT_TRUE(Valida(regra, outro).aceito) << "a free code";
}

// Nothing is saved first, so neither refusal can come from a code already in use. The second
// object has a good code, so it gets past that check and reaches the description.
TYPED_TEST(RegrasDeCodigo, EmptyCodeGives1Item1AndEmptyDescription4Item2) {
  auto& regra = this->template NovaRegra<typename TypeParam::Regra>();
  typename TypeParam::Dados semCodigo = TypeParam::Valido("");
  Resultado resultado = Valida(regra, semCodigo);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 1);
  EXPECT_EQ(resultado.erro.usCampo, 1);

  typename TypeParam::Dados semDescricao = TypeParam::Valido("C3");
  semDescricao.SetDescricao("");
  resultado = Valida(regra, semDescricao);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 4);
  EXPECT_EQ(resultado.erro.usCampo, 2);
}

// ---- A failed look-up: each rule's code, from a recording class or from no class at all -------

class RegrasSemServidor : public EmpresaCadastros {};

// A recording class for the interface of `existe`, whose look-up answers kFalhaConsulta.
template <class Interface, class... Argumentos>
std::unique_ptr<ClasseGravadora> ConsultaQueFalha(REFCLSID clsid, REFIID iid,
                                                  HRESULT (Interface::*existe)(Argumentos...)) {
  // Interface is deduced from the method pointer, so the typeid recorded here cannot differ from
  // the interface whose look-up is made to fail.
  auto gravadora = std::make_unique<ClasseGravadora>(clsid, iid, typeid(Interface), S_OK);
  gravadora->Responde(existe, kFalhaConsulta);
  return gravadora;
}

// The rule is a local, so it and its hub are gone by the time the result is returned. The caller
// relies on this when it expects no living object of the recording class.
template <class Regra, class Dados>
Resultado ValidaNovo(Dados dados) {
  Regra regra;
  regra.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  return Valida(regra, dados);
}

TEST_F(RegrasSemServidor, FailedLookUpKeepsItsHResultWithEachRulesCode) {
  struct Caso {
    const char* nome;
    std::function<std::unique_ptr<ClasseGravadora>()> classe;
    // Kept as a function so that validation starts only after the recording class of the same row
    // is registered.
    std::function<Resultado()> valida;
    int32_t lCodigo;
    uint16_t usItem;
  };
  // The process and the flow are given only a code and a description. Their missing section or
  // order type would be refused with 401 or 250, so getting 500 and 200 shows that the look-up
  // comes first and that its failure ends the validation. The item also varies: 1 for process and
  // operation, 0 for the others.
  const std::vector<Caso> casos = {
      {"process", [] { return ConsultaQueFalha(CLSID_QVPP_Processo, IID_IQVPP_Processo, &IQVPP_Processo::Existe); },
       [] { return ValidaNovo<CPPTrataDadosProcesso>(ComCodigo<CPPDadosProcesso>("P1", "x")); }, 500, 1},
      {"flow",
       [] {
         return ConsultaQueFalha(CLSID_QVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso, &IQVPP_FluxoProcesso::ExisteFluxo);
       },
       [] { return ValidaNovo<CPPTrataDadosFluxo>(ComCodigo<CPPDadosFluxo>("F1", "x")); }, 200, 0},
      {"collection", [] { return ConsultaQueFalha(CLSID_QVPP_Colecao, IID_IQVPP_Colecao, &IQVPP_Colecao::Existe); },
       [] { return ValidaNovo<CPPTrataDadosColecao>(RegraColecao::Valido("C1")); }, 900, 0},
      {"scrap reason",
       [] { return ConsultaQueFalha(CLSID_QVPP_MotivoRefugo, IID_IQVPP_MotivoRefugo, &IQVPP_MotivoRefugo::Existe); },
       [] { return ValidaNovo<CPPTrataDadosMotivoRefugo>(RegraMotivoRefugo::Valido("M1")); }, 900, 0},
      {"operation",
       [] {
         return ConsultaQueFalha(CLSID_QVPP_OperacaoProducao, IID_IQVPP_OperacaoProducao,
                                 &IQVPP_OperacaoProducao::Existe);
       },
       [] { return ValidaNovo<CPPTrataDadosOperacaoProducao>(RegraOperacaoProducao::Valido("O1")); }, 150, 1},
      {"section", [] { return ConsultaQueFalha(CLSID_QVPP_Secao, IID_IQVPP_Secao, &IQVPP_Secao::Existe); },
       [] { return ValidaNovo<CPPTrataDadosSecao>(RegraSecao::Valido("S1")); }, 450, 0},
      {"order type", [] { return ConsultaQueFalha(CLSID_QVPP_TipoOP, IID_IQVPP_TipoOP, &IQVPP_TipoOP::Existe); },
       [] { return ValidaNovo<CPPTrataDadosTipoOP>(RegraTipoOP::Valido("T1")); }, 850, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Lives until the end of this turn of the loop, so each row's class is gone before the next
    // one is registered.
    const std::unique_ptr<ClasseGravadora> gravadora = caso.classe();
    ASSERT_EQ(gravadora->Registro(), S_OK);
    const Resultado resultado = caso.valida();
    // Fatal because the next line reads element 0. Exactly one call also means that the rule
    // neither repeats a failed look-up nor goes on to another method of the class.
    ASSERT_EQ(gravadora->Chamadas().size(), 1u);
    EXPECT_EQ(gravadora->Chamadas()[0].versao, CPPServidores::kVersaoInterface);
    EXPECT_EQ(gravadora->Vivos(), 0) << "the rule's hub let go of the class";
    EXPECT_FALSE(resultado.aceito);
    EXPECT_EQ(resultado.erro.hr, kFalhaConsulta);
    EXPECT_EQ(resultado.erro.lCodigo, caso.lCodigo);
    EXPECT_EQ(resultado.erro.usCampo, caso.usItem);
  }
}

// No class is registered, so the failure arises in the hub before a look-up can be made, yet it
// carries the section's same code, 450. The rule is a local of the test, unlike in ValidaNovo,
// because GetHR must still be read after validation.
TEST_F(RegrasSemServidor, WithoutTheClassTheHubsFailureIsTheFailedLookUp) {
  CPPTrataDadosSecao regra;
  regra.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  CPPDadosSecao secao = RegraSecao::Valido("S1");
  const Resultado resultado = Valida(regra, secao);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_TRUE(FAILED(resultado.erro.hr));
  EXPECT_EQ(resultado.erro.hr, regra.GetHR());
  EXPECT_EQ(resultado.erro.lCodigo, 450);
}

// ---- Each rule's own checks ----------------------------------------------------------------------

TEST_F(RegrasCadastros, ProcessResourcesMustLieInItsSection) {
  const int32_t corte = GravaSecao("CORTE");
  const int32_t costura = GravaSecao("COSTURA");
  const int32_t maquinaCorte = GravaRecurso("M1", corte);
  const int32_t maquinaCostura = GravaRecurso("M2", costura);
  auto& regra = NovaRegra<CPPTrataDadosProcesso>();

  // Every process here uses P1 and none is saved, so the code stays free and each result depends
  // on the section and resources alone.
  CPPDadosProcesso semRecursos = Processo("P1", costura);
  EXPECT_TRUE(Valida(regra, semRecursos).aceito);
  CPPDadosProcesso daSecao = Processo("P1", costura, {maquinaCostura});
  EXPECT_TRUE(Valida(regra, daSecao).aceito);

  // The first resource is right and the second belongs to the cutting section, so the rule has to
  // go through the whole list to find the 501.
  CPPDadosProcesso deOutra = Processo("P1", costura, {maquinaCostura, maquinaCorte});
  Resultado resultado = Valida(regra, deOutra);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 501);
  EXPECT_EQ(resultado.erro.usCampo, 3);
  EXPECT_EQ(resultado.erro.hr, 0);

  // The pointer lies forty past the last resource saved, so no record answers to it. Reading it
  // fails, which gives 400 with a failing hr, where a resource of the wrong section gives 501 with
  // hr 0.
  CPPDadosProcesso desconhecido = Processo("P1", costura, {maquinaCostura + 40});
  resultado = Valida(regra, desconhecido);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 400);
  EXPECT_EQ(resultado.erro.usCampo, 3);
  EXPECT_TRUE(FAILED(resultado.erro.hr));

  // The section is required even when there are no resources to compare with it.
  CPPDadosProcesso semSecao = Processo("P1", 0);
  resultado = Valida(regra, semSecao);
  EXPECT_EQ(resultado.erro.lCodigo, 401);
  EXPECT_EQ(resultado.erro.usCampo, 3);
}

class RegrasFluxo : public RegrasCadastros {
 protected:
  // The section comes first because both processes store its pointer. Both processes and the order
  // type are active, so a flow built from them is refused only for what a test changes.
  void SetUp() override {
    RegrasCadastros::SetUp();
    const int32_t secao = GravaSecao("COSTURA");
    tipoOP_ = GravaTipoOP("NORMAL", 'A');
    processoA_ = GravaProcesso(Processo("PA", secao));
    processoB_ = GravaProcesso(Processo("PB", secao));
  }
  // Pointers of the saved records, filled by SetUp; 0 stands for no record.
  int32_t tipoOP_ = 0;
  int32_t processoA_ = 0;
  int32_t processoB_ = 0;
};

TEST_F(RegrasFluxo, TheLastStepCountedByTheListMustReceiveReports) {
  auto& regra = NovaRegra<CPPTrataDadosFluxo>();
  CPPDadosFluxo recebe = Fluxo("F1", tipoOP_, {{processoA_, 1}});
  EXPECT_TRUE(Valida(regra, recebe).aceito);

  CPPDadosFluxo naoRecebe = Fluxo("F1", tipoOP_, {{processoA_, 0}});
  Resultado resultado = Valida(regra, naoRecebe);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 205);
  EXPECT_EQ(resultado.erro.usCampo, 6);

  // The record copy's count, which steps added one by one leave alone, does not say the last.
  CPPDadosFluxo contagemAntiga = Fluxo("F1", tipoOP_, {{processoA_, 1}, {processoB_, 0}});
  // With a count of 1, processoA_ would be taken as the last step, and since it receives reports
  // the flow would pass. The list holds two steps, and the real last one, processoB_, has flag 0,
  // hence 205.
  contagemAntiga.SetQtdProcessos(1);
  resultado = Valida(regra, contagemAntiga);
  EXPECT_EQ(resultado.erro.lCodigo, 205);

  CPPDadosFluxo vazio = Fluxo("F1", tipoOP_, {});
  resultado = Valida(regra, vazio);
  EXPECT_EQ(resultado.erro.lCodigo, 206);
  EXPECT_EQ(resultado.erro.usCampo, 5);

  // The last step is valid here, so code 20 shows that the flag's range is checked on the earlier
  // steps too.
  CPPDadosFluxo simNao = Fluxo("F1", tipoOP_, {{processoA_, 2}, {processoB_, 1}});
  resultado = Valida(regra, simNao);
  EXPECT_EQ(resultado.erro.lCodigo, 20);
  EXPECT_EQ(resultado.erro.usCampo, 6);
}

// The sequence is A, B, A: the two equal processes are not neighbours, so comparing a step only
// with the one before it would miss the repeat.
TEST_F(RegrasFluxo, ARepeatedProcessGives204BeforeItsStepIsChecked) {
  auto& regra = NovaRegra<CPPTrataDadosFluxo>();
  // The repeated step's flag (2) and its place as last step would fail too, were it looked at.
  CPPDadosFluxo repetido = Fluxo("F1", tipoOP_, {{processoA_, 1}, {processoB_, 0}, {processoA_, 2}});
  const Resultado resultado = Valida(regra, repetido);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 204);
  EXPECT_EQ(resultado.erro.usCampo, 4);
}

TEST_F(RegrasFluxo, InactiveOrderTypeOrProcessRefuseANewFlowButNotAChange) {
  const int32_t inativo = GravaTipoOP("PARADO", 'I');
  auto& regra = NovaRegra<CPPTrataDadosFluxo>();
  CPPDadosFluxo fluxo = Fluxo("F1", inativo, {{processoA_, 1}});
  Resultado resultado = Valida(regra, fluxo);
  EXPECT_EQ(resultado.erro.lCodigo, 851);
  EXPECT_EQ(resultado.erro.usCampo, 3);

  // Saved with the active type straight through the class, to give the test a record whose
  // position can be borrowed.
  const int32_t salvo = GravaDados(Fluxo("F1", tipoOP_, {{processoA_, 1}}), [&](auto r, int32_t* s) {
    return hub_.GetIFluxoProcesso()->GravaFluxo(0, r, s);
  });
  ASSERT_NE(salvo, 0);
  // The object still carries the inactive type while the stored record has the active one. Only
  // the position has changed since the 851 above, so it is the position that lifts the check. Code
  // F1 is no obstacle, as it now belongs to this same record.
  fluxo.SetPosicao(salvo);
  EXPECT_TRUE(Valida(regra, fluxo).aceito) << "a change keeps its inactive type";

  // From here on the code is F2, because F1 is taken and a new flow using it would stop at code 2
  // before reaching these checks.
  CPPDadosFluxo semTipo = Fluxo("F2", 0, {{processoA_, 1}});
  resultado = Valida(regra, semTipo);
  EXPECT_EQ(resultado.erro.lCodigo, 250);
  EXPECT_EQ(resultado.erro.usCampo, 3);

  CPPDadosFluxo ativoX = Fluxo("F2", tipoOP_, {{processoA_, 1}});
  ativoX.SetAtivo('X');
  EXPECT_EQ(Valida(regra, ativoX).erro.lCodigo, 5);

  // The process has no section, which its rule would refuse with 401; the class's own Grava
  // accepts it, and only the inactive flag matters to the flow.
  CPPDadosProcesso parado = Processo("PI", 0);
  parado.SetAtivo('I');
  const int32_t processoInativo = GravaProcesso(parado);
  // The inactive process is the last step and receives reports, so 205 is ruled out and the
  // refusal can only come from the flag of the process, 504.
  CPPDadosFluxo comInativo = Fluxo("F2", tipoOP_, {{processoA_, 0}, {processoInativo, 1}});
  resultado = Valida(regra, comInativo);
  EXPECT_EQ(resultado.erro.lCodigo, 504);
  EXPECT_EQ(resultado.erro.usCampo, 5);
}

// The defaults make a row that passes, so Usuario(5) is valid and each case spells out only the
// flags it wants to break.
CPPDadosTipoOPUsuario Usuario(uint16_t usuario, char manutencao = 1, char cancelamento = 0, uint8_t interrupcao = 0) {
  CPPDadosTipoOPUsuario linha;
  linha.SetUsuario(usuario);
  linha.SetManutencao(manutencao);
  linha.SetCancelamento(cancelamento);
  linha.SetInterrupcao(interrupcao);
  return linha;
}

TEST_F(RegrasCadastros, OrderTypeAccountActiveFlagAndUsersCountedByTheirList) {
  auto& regra = NovaRegra<CPPTrataDadosTipoOP>();
  struct Caso {
    const char* nome;
    std::function<void(CPPDadosTipoOP&)> muda;
    int32_t lCodigo;
    uint16_t usItem;
  };
  // A code of 0 marks a row that must be accepted. In the interruption case, maintenance and
  // cancellation are both 1, which is valid, so the 2 alone causes the 20. In the last case the
  // bad row is the second one, with cancellation 3: a rule that trusted the count of 1 would stop
  // after user 5 and accept the type.
  const std::vector<Caso> casos = {
      {"two users", [](CPPDadosTipoOP& t) { t.AdicionaUsuario(Usuario(5)); t.AdicionaUsuario(Usuario(6)); }, 0, 0},
      {"no account", [](CPPDadosTipoOP& t) { t.SetPonteiroContaContabil(0); }, 852, 3},
      {"active flag X", [](CPPDadosTipoOP& t) { t.SetAtivo('X'); }, 21, 0},
      {"inactive", [](CPPDadosTipoOP& t) { t.SetAtivo('I'); }, 0, 0},
      {"user 0", [](CPPDadosTipoOP& t) { t.AdicionaUsuario(Usuario(5)); t.AdicionaUsuario(Usuario(0)); }, 853, 10},
      // 854 at the first of the two rows, before that row's invalid maintenance flag.
      {"user 5 twice",
       [](CPPDadosTipoOP& t) { t.AdicionaUsuario(Usuario(5, 7)); t.AdicionaUsuario(Usuario(5)); }, 854, 0},
      {"interruption 2", [](CPPDadosTipoOP& t) { t.AdicionaUsuario(Usuario(5, 1, 1, 2)); }, 20, 0},
      // The record copy's count (never set by adding rows) does not hide a row.
      {"count field 1, bad second row",
       [](CPPDadosTipoOP& t) { t.AdicionaUsuario(Usuario(5)); t.AdicionaUsuario(Usuario(6, 0, 3)); t.SetQtdUsuarios(1); },
       20, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Each case starts from a fresh valid type, but the rule object is shared, so an error left
    // over from the row before would show up in the accepted cases.
    CPPDadosTipoOP tipo = RegraTipoOP::Valido("T1");
    caso.muda(tipo);
    const Resultado resultado = Valida(regra, tipo);
    EXPECT_EQ(resultado.aceito, caso.lCodigo == 0);
    EXPECT_EQ(resultado.erro.lCodigo, caso.lCodigo);
    EXPECT_EQ(resultado.erro.usCampo, caso.usItem);
  }
}

TEST_F(RegrasCadastros, ScrapReasonFlagSectionCalendarAndTheCalendarRule) {
  CPPDadosMotivoRefugo motivo = RegraMotivoRefugo::Valido("M1");
  auto& regraMotivo = NovaRegra<CPPTrataDadosMotivoRefugo>();
  // Inactive is a legal state for a scrap reason, so 'I' passes and only a letter outside the pair
  // is refused.
  motivo.SetAtivo('I');
  EXPECT_TRUE(Valida(regraMotivo, motivo).aceito);
  motivo.SetAtivo('X');
  Resultado resultado = Valida(regraMotivo, motivo);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 21);
  EXPECT_EQ(resultado.erro.usCampo, 2);

  CPPDadosSecao secao = RegraSecao::Valido("S1");
  secao.SetPonteiroCalendario(0);
  resultado = Valida(NovaRegra<CPPTrataDadosSecao>(), secao);
  EXPECT_EQ(resultado.erro.lCodigo, 451);
  EXPECT_EQ(resultado.erro.usCampo, 3);

  CPPDadosCalendario calendario;
  calendario.SetNome("Fabrica");
  calendario.SetPosicao(1);
  // This rule refuses without filling in the message, so for a calendar lCodigo stays 0 and only
  // aceito tells the refusal from a success.
  resultado = Valida(NovaRegra<CPPTrataDadosCalendario>(), calendario);
  EXPECT_FALSE(resultado.aceito);
  const PPMensagemErro vazio{};
  // The whole structure is compared, so the item and hr must be zero as well as the code.
  EXPECT_EQ(std::memcmp(&resultado.erro, &vazio, sizeof vazio), 0) << "the calendar rule names no check";
}

// ---- End to end --------------------------------------------------------------------------------

TEST_F(RegrasCadastros, ASectionValidatedIsSavedAndItsCodeThenTaken) {
  auto& regra = NovaRegra<CPPTrataDadosSecao>();
  CPPDadosSecao secao = RegraSecao::Valido("ACAB");
  ASSERT_TRUE(Valida(regra, secao).aceito);
  _REG_PP_SECAOPS registro;
  secao.CopiarPara(&registro);
  uint32_t ponteiro = 0;
  // Saved through the rule's own hub rather than hub_, which shows that one rule object can
  // validate a record and then store it in the same session.
  ASSERT_EQ(regra.GetISecao()->Grava(0, registro, &ponteiro), S_OK);
  EXPECT_NE(ponteiro, 0u);

  // Same code but no position, so it counts as a second record; the rule object that accepted ACAB
  // a moment ago must now see the stored one.
  CPPDadosSecao outra = RegraSecao::Valido("ACAB");
  const Resultado resultado = Valida(regra, outra);
  EXPECT_EQ(resultado.erro.lCodigo, 2);
  EXPECT_EQ(resultado.erro.usCampo, 1);
}

// Derives from EmpresaCadastros directly because the SetUp of RegrasCadastros would register the
// server and start a hub before the test body could run the child.
class RegrasDoisProcessos : public EmpresaCadastros {};

TEST_F(RegrasDoisProcessos, ACollectionAnotherProcessSavedIsRefusedAsANewOne) {
  // The child saves before the parent starts the server or a COM thread.
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [] {
        // The child calls the server class directly, without a hub or a registered class.
        CPPServidorColecao colecoes;
        HRESULT hr = colecoes.Inicializa(SessaoTeste(), 0);
        if (FAILED(hr)) return hr;
        _REG_PP_COLECAOPS colecao{};
        std::strcpy(colecao.szCodigo, "C1");
        std::strcpy(colecao.szDescricao, "Verao");
        int32_t ponteiro = 0;
        hr = colecoes.Grava(0, colecao, &ponteiro);
        // A save that reports S_OK but gives no pointer is turned into a failure, so the parent
        // does not go on to look for a record that was never made.
        return hr == S_OK && ponteiro == 0 ? E_FAIL : hr;
      },
      std::chrono::seconds(120)));

  // Registered only now that the child has ended, so the code the rule finds can only have come
  // from the company's stored data, not from memory shared with the process that saved it.
  RegistraServidor();
  CPPTrataDadosColecao regra;
  regra.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  CPPDadosColecao nova = RegraColecao::Valido("C1");
  const Resultado resultado = Valida(regra, nova);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 2);
  EXPECT_EQ(resultado.erro.usCampo, 1);
  // Lets go of the classes while the server is still running, before the fixture's TearDown.
  regra.Finaliza();
}

}  // namespace
