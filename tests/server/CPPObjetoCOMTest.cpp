/*
 * Tests the COM frame shared by the server's classes, first through a made-up interface and then
 * through the real class table. In the first part a call enters the object, passes the frame and
 * lands in a handler that records it, and the test reads those records before the last Release
 * destroys object and handler together. The second part creates the table's classes one by one and
 * makes their handlers run out of memory. The module's lock count and the armed allocation failure
 * outlive a single object, so a test has to release and disarm what it set up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>

#include "server/CPPNomesArquivos.h"
#include "server/CPPObjetoCOM.h"
#include "server/PPTabelaClasses.h"
#include "tests/server/FalhaDeAlocacao.h"
#include "tests/server/cadastros/EmpresaCadastros.h"

namespace CPPObjetoCOMTest {

namespace {

// {3C9E2F10-8A7B-4C5D-9E0F-1A2B3C4D5E6F}
constexpr IID IID_ITesteServidor = {
    0x3C9E2F10, 0x8A7B, 0x4C5D, {0x9E, 0x0F, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F}};

// The methods on which the frame acts, laid out as every interface of the server has them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct ITesteServidor : IUnknown {
  virtual HRESULT Inicializa(_REG_VARMO_INICIALIZAPS RegPS, uint16_t usVersao) = 0;
  virtual HRESULT SetFiltro(_REG_VARMO_FILTROPS RegPS) = 0;
  virtual HRESULT LimpaFiltro() = 0;
  virtual HRESULT Existe(BSTR bsCodigo, int32_t* plPntr, uint8_t cUtilizaFiltro) = 0;
  virtual HRESULT FuncaoGenerica(uint32_t lFuncao, _REG_FUNCAO_GENERICA_VARMO regIn,
                                 _REG_FUNCAO_GENERICA_VARMO** regOut) = 0;
};
#pragma GCC diagnostic pop

// A handler that remembers what reached it.
class TratadorTeste {
 public:
  // The lock count is copied into statics because the value taken in the destructor is read after
  // the handler is gone.
  TratadorTeste() { bloqueiosAoCriar = PPModulo().GetBloqueios(); }
  ~TratadorTeste() { bloqueiosAoDestruir = PPModulo().GetBloqueios(); }

  // Records the call before it throws or answers, so a test can see that the handler was reached
  // even when the frame turns an exception into an HRESULT.
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS reg, uint8_t cChamadaCliente) {
    ++inicializacoes;
    sessao = reg;
    flag = cChamadaCliente;
    if (lanca) lanca();
    return resultado;
  }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS reg) {
    ++gravacoesFiltro;
    filtro = reg;
    return S_OK;
  }
  HRESULT LimpaFiltro() {
    ++limpezasFiltro;
    filtro = _REG_VARMO_FILTROPS{};
    return S_OK;
  }
  _REG_VARMO_FILTROPS GetFiltro() const { return filtro; }
  // Keeps a copy of the filter in force during the search. The frame may put another filter back
  // before the client gets its answer, so this copy is the one way for a test to tell how the
  // search ran. The output is written before the throw.
  HRESULT Existe(BSTR, int32_t* plPntr, uint8_t) {
    filtroNoExiste = filtro;
    *plPntr = 17;
    if (lanca) lanca();
    return resultado;
  }

  HRESULT resultado = S_OK;
  void (*lanca)() = nullptr;  // what Inicializa and Existe throw, when set
  int inicializacoes = 0, gravacoesFiltro = 0, limpezasFiltro = 0;
  uint8_t flag = 0;
  _REG_VARMO_INICIALIZAPS sessao{};
  _REG_VARMO_FILTROPS filtro{}, filtroNoExiste{};
  static inline LONG bloqueiosAoCriar = 0, bloqueiosAoDestruir = 0;
};

// The master settings' handler: its Inicializa takes the session alone.
struct TratadorMestre : TratadorTeste {
  // Hides the two-argument Inicializa of the base, so the frame has to call with the session
  // alone. The 99 left in flag shows that the call came this way.
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS reg) { return TratadorTeste::Inicializa(reg, 99); }
};

// The IID is a parameter of its own because the frame's answer to FuncaoGenerica depends on it:
// the same interface and handler give another result under IID_IQVPP_Recursos.
template <class Tratador, IID kIid = IID_ITesteServidor>
class ObjetoServidor : public CPPObjetoCOM<ITesteServidor, kIid, Tratador> {
  using Base = CPPObjetoCOM<ITesteServidor, kIid, Tratador>;

 public:
  HRESULT SetFiltro(_REG_VARMO_FILTROPS RegPS) override {
    return Base::Chama([&](Tratador& tratador) { return tratador.SetFiltro(RegPS); });
  }
  HRESULT LimpaFiltro() override {
    return Base::Chama([](Tratador& tratador) { return tratador.LimpaFiltro(); });
  }
  HRESULT Existe(BSTR bsCodigo, int32_t* plPntr, uint8_t cUtilizaFiltro) override {
    return Base::ExisteComFiltro(cUtilizaFiltro, [&](Tratador& tratador) {
      return tratador.Existe(bsCodigo, plPntr, cUtilizaFiltro);
    });
  }
  // Borrows the handler from the frame by letting Chama run a lambda that notes its address. The
  // reference is good until the object's last Release, which destroys the handler.
  Tratador& Handler() {
    Tratador* tratador = nullptr;
    Base::Chama([&](Tratador& t) {
      tratador = &t;
      return S_OK;
    });
    return *tratador;
  }
};

// Hands the caller the object's single reference, to be given back with Release. The downcast
// holds because the object behind the interface was created as an Objeto on the line before.
template <class Objeto>
Objeto* Cria() {
  ITesteServidor* criado = nullptr;
  EXPECT_EQ(PPCriaObjeto<Objeto>(IID_ITesteServidor, reinterpret_cast<void**>(&criado)), S_OK);
  return static_cast<Objeto*>(criado);
}

_REG_VARMO_INICIALIZAPS Sessao() {
  _REG_VARMO_INICIALIZAPS reg{};
  strcpy(reinterpret_cast<char*>(reg.szEmpresa), "ACME");
  reg.usUsuario = 7;
  reg.lNumeroSessao = 1234;
  reg.cInicializarCompleto = 1;
  return reg;
}

// What the test of each class calls through the class's interface: Inicializa with user 7's session
// of company TESTE; for the reports class, whose Inicializa only keeps the session, a report too.
template <class Interface>
HRESULT InicializaComo(void* objeto) {
  // The void pointer must have come from a creation with this same interface's IID, since
  // static_cast from void checks nothing. The rows of kChamadas keep IID and function paired for
  // that reason.
  return static_cast<Interface*>(objeto)->Inicializa(SessaoTeste(), kPPVersaoInterface);
}
// The report of products without a technical sheet, with null (empty) texts: the company has no
// layout for it, so it ends with its error before anything is written.
HRESULT RelataSemFicha(void* objeto) {
  auto* relatorios = static_cast<IQVPP_Relatorios*>(objeto);
  // S_OK is 0, so any other answer of Inicializa, a memory error included, goes back at once and
  // the report is not tried.
  if (const HRESULT hr = relatorios->Inicializa(SessaoTeste(), kPPVersaoInterface)) return hr;
  return relatorios->RelatorioProdutoSemFichaTecnica(nullptr, nullptr, nullptr,
                                                     _REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS{});
}
// Searched by IID from the class table. A class added to the server without a row here stops the
// memory test at its ASSERT_NE, so the table has to grow with the server.
const struct {
  const IID* iid;
  HRESULT (*chama)(void*);
} kChamadas[] = {
    {&IID_IQVPP_TipoOP, InicializaComo<IQVPP_TipoOP>},
    {&IID_IQVPP_Processo, InicializaComo<IQVPP_Processo>},
    {&IID_IQVPP_FluxoProcesso, InicializaComo<IQVPP_FluxoProcesso>},
    {&IID_IQVPP_OperacaoProducao, InicializaComo<IQVPP_OperacaoProducao>},
    {&IID_IQVPP_OP, InicializaComo<IQVPP_OP>},
    {&IID_IQVPP_FichaTecnica, InicializaComo<IQVPP_FichaTecnica>},
    {&IID_IQVPP_MestrePP, InicializaComo<IQVPP_MestrePP>},
    {&IID_IQVPP_Calendario, InicializaComo<IQVPP_Calendario>},
    {&IID_IQVPP_Secao, InicializaComo<IQVPP_Secao>},
    {&IID_IQVPP_Relatorios, RelataSemFicha},
    {&IID_IQVPP_Recursos, InicializaComo<IQVPP_Recursos>},
    {&IID_IQVPP_Manutencao, InicializaComo<IQVPP_Manutencao>},
    {&IID_IQVPP_GestaoManutencao, InicializaComo<IQVPP_GestaoManutencao>},
    {&IID_IQVPP_Colecao, InicializaComo<IQVPP_Colecao>},
    {&IID_IQVPP_MotivoRefugo, InicializaComo<IQVPP_MotivoRefugo>},
    {&IID_IQVPP_MetasProducao, InicializaComo<IQVPP_MetasProducao>},
    {&IID_IQVPP_TipoRecurso, InicializaComo<IQVPP_TipoRecurso>},
};

}  // namespace

TEST(ObjetoCOM, InicializaRefusesEveryVersionButSixtyFourWithoutCallingTheHandler) {
  using Objeto = ObjetoServidor<TratadorTeste>;
  // Both neighbours of 64 and both ends of the 16-bit range are tried, each on a fresh object so
  // that the count of 0 belongs to that version alone.
  for (uint16_t versao : {0, 63, 65, 0xFFFF}) {
    Objeto* objeto = Cria<Objeto>();
    EXPECT_EQ(objeto->Inicializa(Sessao(), versao), static_cast<HRESULT>(0x8004068D)) << versao;
    EXPECT_EQ(objeto->Handler().inicializacoes, 0);
    objeto->Release();
  }
  Objeto* objeto = Cria<Objeto>();
  objeto->Handler().resultado = PPErroHResult(1666);  // the handler's answer goes back unchanged
  EXPECT_EQ(objeto->Inicializa(Sessao(), 64), PPErroHResult(1666));
  EXPECT_EQ(objeto->Handler().flag, kPPChamadaCliente);
  EXPECT_EQ(objeto->Handler().sessao.lNumeroSessao, 1234);
  EXPECT_STREQ(reinterpret_cast<const char*>(objeto->Handler().sessao.szEmpresa), "ACME");
  objeto->Release();
}

TEST(ObjetoCOM, MasterSettingsHandlerGetsTheSessionAlone) {
  auto* objeto = Cria<ObjetoServidor<TratadorMestre>>();
  EXPECT_EQ(objeto->Inicializa(Sessao(), 65), static_cast<HRESULT>(0x8004068D));
  EXPECT_EQ(objeto->Inicializa(Sessao(), 64), S_OK);
  EXPECT_EQ(objeto->Handler().flag, 99);
  EXPECT_EQ(objeto->Handler().sessao.usUsuario, 7);
  objeto->Release();
}

// Only the value 1 keeps the stored filter for the search. With 0, and also with 2, the frame
// clears the filter, searches, and writes the old one back, whether the search succeeded or gave
// an error.
TEST(ObjetoCOM, ExisteWithoutTheSwitchSearchesUnfilteredAndPutsTheStoredFilterBack) {
  struct Caso {
    uint8_t cUtilizaFiltro;
    HRESULT resultado;
    bool filtrado;
  } casos[] = {{1, S_OK, true},
               {1, PPErroHResult(1585), true},
               {0, S_OK, false},
               {0, PPErroHResult(1585), false},
               {2, S_OK, false}};
  for (const Caso& caso : casos) {
    auto* objeto = Cria<ObjetoServidor<TratadorTeste>>();
    _REG_VARMO_FILTROPS filtro{};
    filtro.lPonteiroSecao = 5;
    filtro.cAtivo = 1;
    filtro.cFiller[2] = 9;  // copied whole, fillers included
    objeto->SetFiltro(filtro);
    TratadorTeste& tratador = objeto->Handler();
    tratador.resultado = caso.resultado;

    int32_t ponteiro = 0;
    EXPECT_EQ(objeto->Existe(nullptr, &ponteiro, caso.cUtilizaFiltro), caso.resultado);
    EXPECT_EQ(ponteiro, 17);
    EXPECT_EQ(tratador.filtroNoExiste.lPonteiroSecao, caso.filtrado ? 5u : 0u)
        << int(caso.cUtilizaFiltro);
    EXPECT_EQ(memcmp(&tratador.filtro, &filtro, sizeof filtro), 0) << int(caso.cUtilizaFiltro);
    // The test's own SetFiltro counts as one write. An unfiltered search adds one clearing and one
    // write that restores the filter, hence 1 and 2; a filtered search adds neither, hence 0 and
    // 1.
    EXPECT_EQ(tratador.limpezasFiltro, caso.filtrado ? 0 : 1);
    EXPECT_EQ(tratador.gravacoesFiltro, caso.filtrado ? 1 : 2);
    objeto->Release();
  }
}

TEST(ObjetoCOM, FuncaoGenericaAnswersWithoutTouchingTheOutput) {
  _REG_FUNCAO_GENERICA_VARMO entrada{3, nullptr};
  // A non-null marker that is compared and never dereferenced. Starting from null would hide a
  // frame that sets the output to null.
  auto* const intocado = reinterpret_cast<_REG_FUNCAO_GENERICA_VARMO*>(0x5678);
  _REG_FUNCAO_GENERICA_VARMO* saida = intocado;

  auto* comum = Cria<ObjetoServidor<TratadorTeste>>();
  EXPECT_EQ(comum->FuncaoGenerica(1, entrada, &saida), static_cast<HRESULT>(0x80040001));
  EXPECT_EQ(saida, intocado);
  comum->Release();

  // The resources class answers success, still without an output.
  ITesteServidor* recursos = nullptr;
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  ASSERT_EQ((PPCriaObjeto<ObjetoServidor<TratadorTeste, IID_IQVPP_Recursos>>(
                IID_IQVPP_Recursos, reinterpret_cast<void**>(&recursos))),
            S_OK);
  EXPECT_EQ(recursos->FuncaoGenerica(1, entrada, &saida), S_OK);
  EXPECT_EQ(saida, intocado);
  recursos->Release();
}

TEST(ObjetoCOM, ObjectLocksTheServerAroundItsHandlerAndAnswersForItsInterfaceOnly) {
  const LONG antes = PPModulo().GetBloqueios();
  auto* objeto = Cria<ObjetoServidor<TratadorTeste>>();
  EXPECT_EQ(PPModulo().GetBloqueios(), antes + 1);
  // The handler's constructor already saw the raised count, so the lock is taken before the
  // handler is built. The matching check after the last Release shows that it is dropped only once
  // the handler is destroyed.
  EXPECT_EQ(TratadorTeste::bloqueiosAoCriar, antes + 1);

  IUnknown* desconhecido = nullptr;
  ASSERT_EQ(objeto->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&desconhecido)), S_OK);
  EXPECT_EQ(desconhecido, static_cast<IUnknown*>(objeto));
  // Starts non-null so that the null found afterwards proves that a refused QueryInterface clears
  // its output.
  void* outra = objeto;
  EXPECT_EQ(objeto->QueryInterface(IID_IQVPP_TipoOP, &outra), E_NOINTERFACE);
  EXPECT_EQ(outra, nullptr);
  // The successful QueryInterface added a reference to the one from creation: this Release goes
  // from 2 to 1, and the next one to 0.
  EXPECT_EQ(desconhecido->Release(), 1u);
  EXPECT_EQ(objeto->Release(), 0u);
  EXPECT_EQ(TratadorTeste::bloqueiosAoDestruir, antes + 1);
  EXPECT_EQ(PPModulo().GetBloqueios(), antes);
}

TEST(ObjetoCOM, WhatTheHandlerThrowsIsAnsweredAndTheStoredFilterPutBack) {
  // Both length_error and bad_alloc count as lack of memory; anything else, even a thrown int that
  // is no exception class, becomes E_UNEXPECTED. No exception may cross the COM boundary.
  const struct {
    const char* caso;
    void (*lanca)();
    HRESULT resposta;
  } casos[] = {
      {"bad_alloc", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY},
      {"length_error", [] { throw std::length_error("vector"); }, E_OUTOFMEMORY},
      {"another exception", [] { throw std::runtime_error("x"); }, E_UNEXPECTED},
      {"not an exception class", [] { throw 7; }, E_UNEXPECTED},
  };
  for (const auto& caso : casos) {
    auto* objeto = Cria<ObjetoServidor<TratadorTeste>>();
    _REG_VARMO_FILTROPS filtro{};
    filtro.lPonteiroSecao = 5;
    objeto->SetFiltro(filtro);
    TratadorTeste& tratador = objeto->Handler();
    tratador.lanca = caso.lanca;
    EXPECT_EQ(objeto->Inicializa(Sessao(), 64), caso.resposta) << caso.caso;
    int32_t ponteiro = 0;
    EXPECT_EQ(objeto->Existe(nullptr, &ponteiro, 1), caso.resposta) << caso.caso;
    // The unfiltered call has to come last of the two, because filtroNoExiste holds the copy of
    // the latest search and the next check expects the cleared filter, 0, in it.
    EXPECT_EQ(objeto->Existe(nullptr, &ponteiro, 0), caso.resposta) << caso.caso;
    EXPECT_EQ(tratador.filtroNoExiste.lPonteiroSecao, 0u) << caso.caso << ": ran unfiltered";
    EXPECT_EQ(tratador.filtro.lPonteiroSecao, 5u) << caso.caso << ": the filter is back";
    tratador.lanca = nullptr;
    EXPECT_EQ(objeto->Existe(nullptr, &ponteiro, 1), S_OK) << caso.caso << ": the object goes on";
    objeto->Release();
  }
}

TEST(ObjetoCOM, AHandlerThatCannotBeBuiltGivesNoObjectAndKeepsNoLock) {
  struct TratadorSemMemoria : TratadorTeste {
    // The base part is complete when this throws, so the language destroys it during unwinding;
    // the frame still has to drop its lock and null the output.
    TratadorSemMemoria() { throw std::bad_alloc(); }
  };
  const LONG antes = PPModulo().GetBloqueios();
  void* objeto = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(PPCriaObjeto<ObjetoServidor<TratadorSemMemoria>>(IID_ITesteServidor, &objeto), E_OUTOFMEMORY);
  EXPECT_EQ(objeto, nullptr);
  EXPECT_EQ(PPModulo().GetBloqueios(), antes);
}

TEST(TabelaClasses, EachClassOfTheTableCreatesObjectsOfItsOwnInterface) {
  for (int i = 0; i < kQuantidadeClassesVarmo; ++i) {
    const PPClasseServidor& classe = kPPClassesVarmo[i];
    // in the type library's order
    EXPECT_EQ(classe.identificadores->clsid, kClassesVarmo[i].clsid);
    IUnknown* objeto = nullptr;
    ASSERT_EQ(classe.cria(classe.identificadores->iid, reinterpret_cast<void**>(&objeto)), S_OK)
        << classe.identificadores->nome;
    void* outra = nullptr;
    // Each class is asked for the interface of the next one in the table; the remainder wraps the
    // last class round to the first.
    const IID& alheia = kClassesVarmo[(i + 1) % kQuantidadeClassesVarmo].iid;
    EXPECT_EQ(objeto->QueryInterface(alheia, &outra), E_NOINTERFACE)
        << classe.identificadores->nome;
    objeto->Release();
  }
  // Compared with zero and not with an earlier count, so an object left alive by any earlier test
  // in the same process fails here too.
  EXPECT_EQ(PPModulo().GetBloqueios(), 0);
}

// Company TESTE, whose sessions open, with the server's classes registered for the handlers that
// reach others through COM.
class ObjetoCOMSemMemoria : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    RegistraServidor();
  }
};

// Under each class's frame, the first allocation of its handler throws std::bad_alloc and then
// std::length_error: the class answers E_OUTOFMEMORY, no file of the company's modules changes, and
// the object answers as before once memory is there again.
TEST_F(ObjetoCOMSemMemoria, EachClassAnswersAMemoryErrorOfItsHandlerWithE_OUTOFMEMORYAndChangesNoFile) {
  for (const PPClasseServidor& classe : kPPClassesVarmo) {
    const char* nome = classe.identificadores->nome;
    const IID& iid = classe.identificadores->iid;
    const auto* chamada = std::find_if(std::begin(kChamadas), std::end(kChamadas),
                                       [&](const auto& c) { return IsEqualIID(*c.iid, iid); });
    ASSERT_NE(chamada, std::end(kChamadas)) << nome;
    void* objeto = nullptr;
    ASSERT_EQ(classe.cria(iid, &objeto), S_OK) << nome;
    const HRESULT esperado = chamada->chama(objeto);  // a first session writes what sessions need
    for (const auto excecao : {FalhaDeAlocacao::Excecao::BadAlloc, FalhaDeAlocacao::Excecao::LengthError}) {
      // Taken again for each kind of exception, because the successful call that ends a round may
      // itself write files.
      const auto arquivos = empresa_.ArquivosModulos();
      FalhaDeAlocacao::Arma(1, excecao);
      const HRESULT hr = chamada->chama(objeto);
      // Disarmed straight after the call, before the checks allocate for themselves. The result
      // tells whether the failure was reached; without it, a class that allocates nothing would
      // pass unnoticed.
      ASSERT_TRUE(FalhaDeAlocacao::Desarma()) << nome << ": the handler allocates";
      EXPECT_EQ(hr, E_OUTOFMEMORY) << nome;
      EXPECT_EQ(empresa_.ArquivosModulos(), arquivos) << nome;
      EXPECT_EQ(chamada->chama(objeto), esperado) << nome;
    }
    static_cast<IUnknown*>(objeto)->Release();
  }
}

// The company's data directory read with each allocation failing in turn: the directory, or the
// memory failure thrown for the caller's frame; never an empty directory, which the handlers answer
// as "no data directory" (975).
TEST_F(ObjetoCOMSemMemoria, ADataDirectoryReadShortOfMemoryThrowsAndIsNeverMissing) {
  const CString esperado = CPPNomesArquivos::GetDiretorioDados(Instalacao::kEmpresa);
  ASSERT_FALSE(esperado.IsEmpty());
  CString lido;
  bool bLancou = false;
  // The three functions reset the results, do the read, and judge it. The reset matters because a
  // value left from an earlier point would pass for a good read.
  const int pontos = FalhaDeAlocacao::CadaPonto(FalhaDeAlocacao::Alcance::Thread, {
    [&] {
      lido.Empty();
      bLancou = false;
    },
    [&] {
      try {
        lido = CPPNomesArquivos::GetDiretorioDados(Instalacao::kEmpresa);
      } catch (const std::bad_alloc&) {
        bLancou = true;
      }
    },
    [&](bool bFalhou) {
      // A throw is accepted only when a failure was injected in that run. Without a throw the full
      // directory must come back, even if a failure was injected, so an empty string fails in
      // either case.
      EXPECT_TRUE(bLancou ? bFalhou : lido == esperado) << static_cast<const char*>(lido);
    }});
  // With no allocation points the check above would have shown nothing about lack of memory.
  EXPECT_GT(pontos, 0);
}

}  // namespace CPPObjetoCOMTest
