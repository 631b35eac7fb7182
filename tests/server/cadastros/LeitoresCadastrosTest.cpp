// The readers and caches of order types, processes, resources and production operations over the
// module's own classes, reached through COM from a hub of a company whose sessions open: what the
// class saved comes back alike through the reader and the cache; look-ups by code honour the
// class's filter; a removed record answers 1586; every task-allocator block a class hands out goes
// back once; the process cache keeps the stops of today and later under (resource, date); the
// caches follow their load, look-up and drop rules; sections, collections and scrap reasons come
// back alike through reader and cache, a calendar day loads its month in one read, a maintenance
// plan comes with its components and programmed maintenances; another process's change shows
// after the refresh interval. The maintenance classes are fakes whose stops the process class
// reads, but for the plan's own test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "access/CPPBufferDados.h"
#include "platform/com/classobject.h"
#include "platform/com/taskmem.h"
#include "server/PPDatas.h"
#include "server/cadastros/CPPServidorManutencao.h"
#include "server/cadastros/CPPServidorSecao.h"
#include "server/cadastros/CPPServidorTipoOP.h"
#include "server/idl/VarmoIdentificadores.h"
#include "tests/crash/Queda.h"
#include "tests/access/TipoRecursoFalso.h"
#include "tests/server/cadastros/EmpresaCadastros.h"

namespace {

// The severity bit and facility 4 over error number 1586 give 0x80040632. The cast to int32_t
// makes it negative, so it compares directly with the signed results of the readers.
constexpr int32_t kRemovido = static_cast<int32_t>(0x80040000 | 1586);
// Bit 7 of the reading kind. Given to the process reader it brings each resource's stops, and
// given to the plan reader it brings the programmed maintenances. It can be combined with other
// bits, as the plan test does with kLeComponentes.
constexpr uint8_t kParadas = 0x80;
// Bit 0 of the order type's reading kind brings the users' array. A read with kind 2 brings none,
// which the test of the cache key relies on.
constexpr uint8_t kUsuariosTipoOP = 1;
// This kind brings the resources of a process. The resources come with kParadas alone as well, so
// the two constants are alternatives in these tests and not halves of one mask.
constexpr uint8_t kRecursosProcesso = 2;
// The branch of the resources, one the session's user may work in.
constexpr uint16_t kFilial = 1;

// Takes the raw count of ten-thousandths and not a decimal value, so Cy(125000) is 12.5.
// Comparisons on int64 are therefore exact, with no floating point in between.
CY Cy(int64_t decimilesimos) {
  CY valor;
  valor.int64 = decimilesimos;
  return valor;
}

// Builds the smallest record the classes here accept: zeroed, active, with code and description.
// The copies have no bound, so both texts must fit their fields with the terminator.
template <class Registro>
Registro Novo(const char* codigo, const char* descricao) {
  Registro registro{};
  std::strcpy(registro.szCodigo, codigo);
  std::strcpy(registro.szDescricao, descricao);
  registro.cAtivo = 1;
  // Only the resource record gets a branch. The test must be if constexpr, because a plain if
  // would have to compile the member access for record types that need not have that field. The
  // branch has to be one that DefineAcessoTotal opened for the user.
  if constexpr (std::is_same_v<Registro, _REG_PP_RECURSOPS>) registro.usPonteiroFilial = kFilial;
  return registro;
}

// ---- Fake maintenance classes ---------------------------------------------------------------------

// The programmed maintenances of each resource, one plan each; the lists go out through the task
// allocator. Counts its list calls.
class PlanosFalsos : public ServidorFalso<IQVPP_Manutencao> {
 public:
  // Keyed by resource pointer. Tests change an entry after a read, so that a value taken again
  // from this class can be told from the one a cache already holds.
  std::map<int32_t, std::vector<_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS>> paradas;
  // Compared before and after a read: an unchanged count shows that the answer came from the cache
  // and not from this class.
  int chamadas = 0;

  // Everything but the list query answers E_NOTIMPL, so code that came to depend on another call
  // would get an error instead of invented data.
  HRESULT GravaListaPlanoManutencao(int32_t, uint16_t, _REG_PP_PLANO_MANUTENCAOPS*) override { return E_NOTIMPL; }
  HRESULT Grava(int32_t, _REG_PP_PLANO_MANUTENCAOPS, int32_t*) override { return E_NOTIMPL; }
  HRESULT Remove(int32_t, uint8_t) override { return E_NOTIMPL; }
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return E_NOTIMPL; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return E_NOTIMPL; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_PP_PLANO_MANUTENCAOPS*, uint8_t) override { return E_NOTIMPL; }
  HRESULT Le(int32_t, _REG_PP_PLANO_MANUTENCAOPS*, uint8_t) override { return E_NOTIMPL; }
  HRESULT SetFiltro(_REG_PP_FILTRO_PLANO_MANUTENCAOPS) override { return E_NOTIMPL; }
  HRESULT LimpaFiltro() override { return E_NOTIMPL; }
  HRESULT AtualizaPlanoManutencao(_REG_PP_ATUALIZA_PLANO_MANUTENCAOPS) override { return E_NOTIMPL; }

  // Answers for the one resource named in the filter: either an empty list, or a single plan that
  // carries all its stops. Two task-allocator blocks go out, the plan and its array of stops, and
  // the caller has to free both, the inner one first. The block counts in the tests depend on
  // that.
  HRESULT BuscaListaPlanoManutencao(_REG_PP_FILTRO_PLANO_MANUTENCAOPS filtro, _REG_PP_LISTA_PLANO_MANUTENCAOPS* lista,
                                    uint8_t) override {
    ++chamadas;
    *lista = {};
    // For a resource no test has set up, operator[] inserts an empty vector. The reference is thus
    // valid in either case, and one emptiness check covers an unknown resource and one without
    // stops.
    const auto& doRecurso = paradas[filtro.lPonteiroRecurso];
    if (doRecurso.empty()) return S_OK;
    auto* plano = static_cast<_REG_PP_PLANO_MANUTENCAOPS*>(CoTaskMemAlloc(sizeof(_REG_PP_PLANO_MANUTENCAOPS)));
    *plano = _REG_PP_PLANO_MANUTENCAOPS{};
    // The stops are copied into a block of their own, since the receiver hands the pointer back to
    // the task allocator. Storage that belongs to the vector could not be freed that way.
    auto* copia = static_cast<_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS*>(
        CoTaskMemAlloc(doRecurso.size() * sizeof(_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS)));
    std::copy(doRecurso.begin(), doRecurso.end(), copia);
    plano->usQuantManutProgramada = static_cast<uint16_t>(doRecurso.size());
    plano->pregManutencaoProgramada = copia;
    lista->usQuantidade = 1;
    lista->pregListaManutencao = plano;
    return S_OK;
  }
};

// No maintenance order for any resource.
class GestaoSemOrdens : public ServidorFalso<IQVPP_GestaoManutencao> {
 public:
  HRESULT BuscaPonteirosPeriodo(uint16_t, uint16_t, _REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT BuscaPonteirosPeriodoRecurso(_REG_PP_DISPONIBILIDADE_RECURSOPS, _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return E_NOTIMPL;
  }
  HRESULT Grava(uint32_t, _REG_PP_MANUTENCAOPS, uint32_t*) override { return E_NOTIMPL; }
  HRESULT Remove(uint32_t) override { return E_NOTIMPL; }
  // Unlike the other fakes, this one accepts setting and clearing a filter, so a caller that
  // filters before it asks reaches the empty list below and does not stop at an error.
  HRESULT LimpaFiltro() override { return S_OK; }
  HRESULT Existe(BSTR, uint32_t*) override { return E_NOTIMPL; }
  HRESULT SetFiltro(_REG_PP_FILTRO_GESTAO_MANUTENCAOPS) override { return S_OK; }
  // An empty list with S_OK, and no block allocated, so this class adds nothing to the outstanding
  // blocks the tests count.
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* lista) override {
    *lista = {};
    return S_OK;
  }
  HRESULT LePonteiros(int32_t, uint32_t*, _REG_PP_MANUTENCAOPS*, uint16_t) override { return E_NOTIMPL; }
};

// An object of the test's stack served as the class's only object while this lives.
template <class Interface>
class ClasseDoObjeto {
 public:
  // Registers a factory that hands out the given object on each activation. The lambda keeps a
  // bare pointer, so the object must outlive the registration. It also ignores the interface asked
  // for and returns the object as Interface, so clients have to ask for that one.
  ClasseDoObjeto(REFCLSID clsid, Interface* objeto) {
    auto* fabrica = new FunctionClassFactory([objeto](REFIID, void** saida) {
      // The client will release what it receives, so a reference is added for each activation.
      // Without it the count would fall below the one the object started with.
      objeto->AddRef();
      *saida = objeto;
      return S_OK;
    });
    // With REGCLS_MULTIPLEUSE one registration serves any number of activations. The result is
    // kept and not checked here, because a constructor cannot hold a fatal gtest assertion; the
    // fixture asserts it through Registro().
    registro_ = CoRegisterClassObject(clsid, fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
    // Gives up the reference that came from new. A successful registration holds its own, so the
    // factory lives until it is revoked; after a failed one it goes away here.
    fabrica->Release();
  }
  ~ClasseDoObjeto() {
    // The cookie means something only after a successful registration, so a failed one is not
    // revoked.
    if (SUCCEEDED(registro_)) CoRevokeClassObject(cookie_);
  }
  HRESULT Registro() const { return registro_; }

 private:
  DWORD cookie_ = 0;
  // Starts as a failure, so that the destructor would revoke nothing had no registration taken
  // place.
  HRESULT registro_ = E_FAIL;
};

// ---- Fakes set into a hub -----------------------------------------------------------------------

// A process server that states two resources without their array.
class ProcessoSemRecursos : public ServidorFalso<IQVPP_Processo> {
 public:
  HRESULT Grava(int32_t, _REG_VARMO_PROCESSOPS, int32_t*) override { return E_NOTIMPL; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return E_NOTIMPL; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_VARMO_PROCESSOPS*, uint8_t) override { return E_NOTIMPL; }
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return E_NOTIMPL; }
  HRESULT Remove(int32_t) override { return E_NOTIMPL; }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS) override { return E_NOTIMPL; }
  HRESULT LimpaFiltro() override { return E_NOTIMPL; }
  // States two resources and gives no array. The whole record is assigned first, so every other
  // field has a known value and the count with its null pointer is the only oddity the reader
  // meets.
  HRESULT Le(int32_t lPntr, _REG_VARMO_PROCESSOPS* registro, uint8_t) override {
    *registro = Novo<_REG_VARMO_PROCESSOPS>("P09", "Sem array");
    registro->lPosicao = lPntr;
    registro->usQtdRecursos = 2;
    registro->pregRecursos = nullptr;
    return S_OK;
  }
};

// A resource server whose history hands out its list and then fails.
class HistoricoQueFalha : public ServidorFalso<IQVPP_Recursos> {
 public:
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return E_NOTIMPL; }
  HRESULT VerificaMovimentoRecurso(int32_t, uint8_t*) override { return E_NOTIMPL; }
  HRESULT Remove(int32_t) override { return E_NOTIMPL; }
  HRESULT Grava(int32_t, _REG_PP_RECURSOPS, int32_t*) override { return E_NOTIMPL; }
  HRESULT Le(int32_t, _REG_PP_RECURSOPS*, uint8_t) override { return E_NOTIMPL; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_PP_RECURSOPS*, uint8_t) override { return E_NOTIMPL; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return E_NOTIMPL; }
  HRESULT SetFiltro(_REG_PP_FILTRO_RECURSOPS) override { return E_NOTIMPL; }
  HRESULT LimpaFiltro() override { return E_NOTIMPL; }
  HRESULT AlteraManualContadorRecurso(_REG_PP_RECURSO_HISTORICO_CONTADORPS) override { return E_NOTIMPL; }
  HRESULT AtualizaContador(uint32_t, _REG_PP_ATUALIZA_CONTADOR_RECURSOPS) override { return E_NOTIMPL; }
  // The list is filled in before the failure is returned. A reader that frees only on success
  // would leave this block outstanding, which the history test detects by counting blocks.
  HRESULT BuscaHistoricoAlteracaoManualContador(uint32_t,
                                                _REG_PP_LISTA_RECURSO_HISTORICO_CONTADORPS* lista) override {
    lista->ulQuantidade = 2;
    lista->pregLista = static_cast<_REG_PP_RECURSO_HISTORICO_CONTADORPS*>(
        CoTaskMemAlloc(2 * sizeof(_REG_PP_RECURSO_HISTORICO_CONTADORPS)));
    // CoTaskMemAlloc does not clear memory. Zeroing gives the entries defined contents, in case
    // the reader looks at them before it handles the error.
    std::memset(lista->pregLista, 0, 2 * sizeof(_REG_PP_RECURSO_HISTORICO_CONTADORPS));
    return E_FAIL;
  }
};

// ---- Fixture -----------------------------------------------------------------------------------

class LeitoresCadastros : public EmpresaCadastros {
 protected:
  // The company and its access rights come first, then the two fake classes, then the module's
  // server, and last the hub that reaches them all through COM. Once the plan fake is revoked, as
  // LeitoresPlano does, the same class identifier leads to the module's own class.
  void SetUp() override {
    EmpresaCadastros::SetUp();
    DefineAcessoTotal(true, {kFilial});
    classePlanos_ = std::make_unique<ClasseDoObjeto<IQVPP_Manutencao>>(CLSID_QVPP_Manutencao, &planos_);
    classeGestao_ = std::make_unique<ClasseDoObjeto<IQVPP_GestaoManutencao>>(CLSID_QVPP_GestaoManutencao, &gestao_);
    // Fatal on purpose: gtest skips the test body after a fatal failure in SetUp. Otherwise the
    // tests would run without the stops they set up.
    ASSERT_EQ(classePlanos_->Registro(), S_OK);
    ASSERT_EQ(classeGestao_->Registro(), S_OK);
    RegistraServidor();
    buffer_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  }
  // Undoes SetUp in the opposite order. The hub lets go of its interfaces while the classes are
  // still registered, then the fakes are revoked, and only then does the base fixture take down
  // what they ran on.
  void TearDown() override {
    buffer_.Finaliza();
    classePlanos_.reset();
    classeGestao_.reset();
    EmpresaCadastros::TearDown();
  }

  // Pointer 0 adds a record and any other pointer rewrites that one. The check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value, so callers check the
  // returned pointer themselves.
  int32_t GravaTipoOP(_REG_VARMO_TIPO_OPPS registro, int32_t lPntr = 0) {
    int32_t saida = 0;
    EXPECT_EQ(buffer_.GetITipoOP()->Grava(lPntr, registro, &saida), S_OK);
    return saida;
  }
  // The record is taken by value, so setting its count and array does not touch the caller's copy.
  // The array lives only until this function returns, which is long enough for Grava but means the
  // pointer must not be kept.
  int32_t GravaProcesso(_REG_VARMO_PROCESSOPS registro, std::vector<int32_t> recursos = {}) {
    std::vector<_REG_PP_PROCESSO_RECURSOPS> array(recursos.size());
    for (size_t i = 0; i < recursos.size(); ++i) {
      array[i] = _REG_PP_PROCESSO_RECURSOPS{};
      array[i].lPonteiroRecurso = recursos[i];
    }
    registro.usQtdRecursos = static_cast<uint16_t>(array.size());
    // An empty list is passed as a null array with count 0, so the pointer never depends on what
    // data() gives for an empty vector.
    registro.pregRecursos = array.empty() ? nullptr : array.data();
    int32_t saida = 0;
    EXPECT_EQ(buffer_.GetIProcesso()->Grava(0, registro, &saida), S_OK);
    return saida;
  }
  int32_t GravaRecurso(_REG_PP_RECURSOPS registro) {
    int32_t saida = 0;
    EXPECT_EQ(buffer_.GetIRecurso()->Grava(0, registro, &saida), S_OK);
    return saida;
  }
  // Works as GravaTipoOP does: 0 adds, another pointer rewrites. The cache look-up test uses the
  // second form to rename an operation behind the cache's back.
  int32_t GravaOperacao(_REG_VARMO_OPERACAO_PRODUCAOPS registro, int32_t lPntr = 0) {
    int32_t saida = 0;
    EXPECT_EQ(buffer_.GetIOperacaoProducao()->Grava(lPntr, registro, &saida), S_OK);
    return saida;
  }
  // Hides the active records from the class's look-ups that honour the filter.
  void EscondeAtivos() {
    // The filter stays on the object the hub holds, so it affects the hub's later look-ups by code
    // until it is changed. Value 2 hides records saved with cAtivo 1, which is what Novo sets.
    _REG_VARMO_FILTROPS filtro{};
    filtro.cAtivo = 2;
    ASSERT_EQ(buffer_.GetIProcesso()->SetFiltro(filtro), S_OK);
    _REG_PP_FILTRO_RECURSOPS filtroRecurso{};
    filtroRecurso.cAtivo = 2;
    ASSERT_EQ(buffer_.GetIRecurso()->SetFiltro(filtroRecurso), S_OK);
    _REG_PP_FILTRO_OPERACAO_PRODUCAOPS filtroOperacao{};
    filtroOperacao.cAtivo = 2;
    ASSERT_EQ(buffer_.GetIOperacaoProducao()->SetFiltro(filtroOperacao), S_OK);
  }

  // The fakes are declared before their registrations. Members are destroyed in reverse order, so
  // the registrations, which keep bare pointers to these two, are gone before them even if
  // TearDown did not reset them.
  PlanosFalsos planos_;
  GestaoSemOrdens gestao_;
  // Registered once the test's apartment is up, revoked before it goes.
  std::unique_ptr<ClasseDoObjeto<IQVPP_Manutencao>> classePlanos_;
  std::unique_ptr<ClasseDoObjeto<IQVPP_GestaoManutencao>> classeGestao_;
  CPPBufferDados buffer_;
};

// ---- Readers -----------------------------------------------------------------------------------

TEST_F(LeitoresCadastros, OrderTypeSavedIsReadAlikeByReaderAndCacheWithItsUsersFreed) {
  // The two users have opposite flags, 1-0-1 against 0-1-0, so a reader that mixed up the fields
  // or the entries would show it in the check on user 9 below.
  _REG_VARMO_TIPO_OP_USUARIOPS usuarios[2] = {{7, 1, 0, 1, {}}, {9, 0, 1, 0, {}}};
  auto registro = Novo<_REG_VARMO_TIPO_OPPS>("T01", "Normal");
  registro.lUltimaOP = 40;
  std::strcpy(registro.szInfExtra2, "Cliente");
  registro.cObrigaInfExtra2 = 1;
  registro.usQtdUsuarios = 2;
  registro.pregTipoOPUsuario = usuarios;
  const int32_t ponteiro = GravaTipoOP(registro);
  ASSERT_EQ(ponteiro, 1);

  // Taken after the save, so it measures the reads alone. Both the reader and the cache have to
  // return to this number.
  const int32_t blocos = TaskMemoryOutstandingBlocks();
  CPPDadosTipoOP lido;
  ASSERT_EQ(buffer_.LeTipoOP(ponteiro, &lido, kUsuariosTipoOP), S_OK);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos) << "the users' array goes back";
  EXPECT_EQ(lido.GetCodigo(), "T01");
  EXPECT_EQ(lido.GetDescricao(), "Normal");
  EXPECT_EQ(lido.GetUltimaOP(), 40);
  // The first extra label was saved empty and comes back with a default text, while the second
  // keeps the text it was given.
  EXPECT_EQ(lido.GetInfExtra1(), "Inf. Extra 1");
  EXPECT_EQ(lido.GetInfExtra2(), "Cliente");
  EXPECT_EQ(lido.GetObrigaInfExtra2(), 1);
  EXPECT_EQ(lido.GetPosicao(), 1);
  ASSERT_EQ(lido.GetQuantidadeUsuario(), 2);
  EXPECT_EQ(lido.GetRefUsuario(1).GetUsuario(), 9);
  EXPECT_EQ(lido.GetRefUsuario(1).GetCancelamento(), 1);

  CPPDadosTipoOP cacheado;
  // The cache is asked with the same reading kind as the reader, since the kind of the first read
  // decides whether the cached record has users at all.
  ASSERT_EQ(buffer_.LeBufferTipoOP(ponteiro, &cacheado, kUsuariosTipoOP), S_OK);
  EXPECT_EQ(cacheado.GetCodigo(), lido.GetCodigo());
  EXPECT_EQ(cacheado.GetDescricao(), lido.GetDescricao());
  EXPECT_EQ(cacheado.GetUltimaOP(), lido.GetUltimaOP());
  EXPECT_EQ(cacheado.GetInfExtra2(), lido.GetInfExtra2());
  EXPECT_EQ(cacheado.GetPosicao(), lido.GetPosicao());
  ASSERT_EQ(cacheado.GetQuantidadeUsuario(), 2);
  EXPECT_EQ(cacheado.GetRefUsuario(0).GetUsuario(), 7);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
}

// Two levels of arrays come back from the class: the resources, and under each of them its stops.
// The resources get two, one and two stops, so a reader that freed or walked them with the wrong
// count would upset the block count or the checks on the last entries.
TEST_F(LeitoresCadastros, ProcessWithThreeResourcesAndTheirStopsIsReadAndEveryBlockFreedOnce) {
  // The day comes from the fixture and not from the wall clock, so stops placed relative to it
  // fall on the same side of today at every run.
  const uint16_t hoje = DiaFixado();
  planos_.paradas[11] = {{Cy(10000), hoje}, {Cy(20000), static_cast<uint16_t>(hoje + 3)}};
  planos_.paradas[12] = {{Cy(30000), static_cast<uint16_t>(hoje + 1)}};
  planos_.paradas[13] = {{Cy(40000), static_cast<uint16_t>(hoje + 2)}, {Cy(5000), static_cast<uint16_t>(hoje + 4)}};
  auto registro = Novo<_REG_VARMO_PROCESSOPS>("P01", "Corte");
  registro.v8CustoProcesso = Cy(125000);
  const int32_t ponteiro = GravaProcesso(registro, {11, 12, 13});
  ASSERT_EQ(ponteiro, 1);

  const int32_t blocos = TaskMemoryOutstandingBlocks();
  CPPDadosProcesso lido;
  // Bit 7 is the only bit set, yet the resources arrive too, as the count of 3 below shows.
  ASSERT_EQ(buffer_.LeProcesso(ponteiro, &lido, kParadas), S_OK);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos) << "stops of each resource and the resources go back";
  EXPECT_EQ(lido.GetCodigo(), "P01");
  EXPECT_EQ(lido.Getv8CustoProcesso().int64, 125000);
  ASSERT_EQ(lido.GetQuantidadeRecurso(), 3);
  EXPECT_EQ(lido.GetRefRecurso(2).GetPonteiroRecurso(), 13);
  ASSERT_EQ(lido.GetRefRecurso(0).GetQuantidadeParadas(), 2);
  EXPECT_EQ(lido.GetRefRecurso(0).GetRefParadas(1).GetTempoPrevisto().int64, 20000);
  // The last stop of the last resource is the one that would be wrong if the stops of one resource
  // ran into those of the next.
  ASSERT_EQ(lido.GetRefRecurso(2).GetQuantidadeParadas(), 2);
  EXPECT_EQ(lido.GetRefRecurso(2).GetRefParadas(1).GetDataManutencao(), hoje + 4);

  CPPDadosProcesso cacheado;
  // Kind 2 asks for the resources without their stops, so only the list of resources is compared
  // with the reader's.
  ASSERT_EQ(buffer_.LeBufferProcesso(ponteiro, &cacheado, kRecursosProcesso), S_OK);
  EXPECT_EQ(cacheado.GetCodigo(), lido.GetCodigo());
  EXPECT_EQ(cacheado.GetDescricao(), lido.GetDescricao());
  EXPECT_EQ(cacheado.Getv8CustoProcesso().int64, lido.Getv8CustoProcesso().int64);
  EXPECT_EQ(cacheado.GetPosicao(), lido.GetPosicao());
  ASSERT_EQ(cacheado.GetQuantidadeRecurso(), 3);
  EXPECT_EQ(cacheado.GetRefRecurso(1).GetPonteiroRecurso(), 12);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
}

// A class that states a count without its array: nothing is walked under the null array.
TEST_F(LeitoresCadastros, ProcessWhoseResourceCountComesWithoutArrayIsReadWithoutResources) {
  ProcessoSemRecursos falso;
  CPPAcessoDados acesso;
  acesso.SetIProcesso(&falso);
  CPPDadosProcesso lido;
  // Reading with bit 7 is the demanding case, because the reader then has stops to look for, and
  // to free, under each resource it believes in. The count of 2 must come out as no resources,
  // with S_OK kept.
  ASSERT_EQ(acesso.LeProcesso(5, &lido, kParadas), S_OK);
  EXPECT_EQ(lido.GetCodigo(), "P09");
  EXPECT_EQ(lido.GetQuantidadeRecurso(), 0);
  // Setting null makes the hub drop its reference while the fake is still alive on the stack. The
  // count is then back at the 1 it began with, so the hub neither leaked a reference nor released
  // one too many.
  acesso.SetIProcesso(nullptr);
  EXPECT_EQ(falso.referencias, 1u);
}

TEST_F(LeitoresCadastros, ResourceAndItsCounterHistoryAreReadAndTheListFreedOnSuccessAndFailure) {
  auto registro = Novo<_REG_PP_RECURSOPS>("R01", "Torno");
  registro.cPossuiContador = 1;
  registro.usNumeroDigitosContador = 6;
  registro.vCapacidade = Cy(80000);
  // The counter starts at 100 and is then corrected by hand to 150 and to 170. Each correction
  // leaves a history entry, so the first has 100 as its previous value and the second has 170 as
  // its saved one.
  registro.vContadorAtual = Cy(1000000);
  const int32_t ponteiro = GravaRecurso(registro);
  ASSERT_EQ(ponteiro, 1);
  _REG_PP_RECURSO_HISTORICO_CONTADORPS correcao{};
  correcao.ulPonteiroRecurso = 1;
  correcao.vContadorGravado = Cy(1500000);
  std::strcpy(correcao.szMotivo, "Troca");
  ASSERT_EQ(buffer_.GetIRecurso()->AlteraManualContadorRecurso(correcao), S_OK);
  correcao.vContadorGravado = Cy(1700000);
  ASSERT_EQ(buffer_.GetIRecurso()->AlteraManualContadorRecurso(correcao), S_OK);

  CPPDadosRecurso lido;
  ASSERT_EQ(buffer_.LeRecurso(ponteiro, &lido, 0), S_OK);
  EXPECT_EQ(lido.GetCodigo(), "R01");
  EXPECT_EQ(lido.GetCapacidade().int64, 80000);
  // The resource itself carries the value of the last correction, and not the 100 it was saved
  // with.
  EXPECT_EQ(lido.GetContadorAtual().int64, 1700000);
  EXPECT_EQ(lido.GetPosicao(), 1);
  CPPDadosRecurso cacheado;
  ASSERT_EQ(buffer_.LeBufferRecurso(ponteiro, &cacheado, 0), S_OK);
  EXPECT_EQ(cacheado.GetCodigo(), lido.GetCodigo());
  EXPECT_EQ(cacheado.GetDescricao(), lido.GetDescricao());
  EXPECT_EQ(cacheado.GetCapacidade().int64, lido.GetCapacidade().int64);
  EXPECT_EQ(cacheado.GetContadorAtual().int64, lido.GetContadorAtual().int64);
  EXPECT_EQ(cacheado.GetNumeroDigitosContador(), lido.GetNumeroDigitosContador());
  EXPECT_EQ(cacheado.GetPosicao(), lido.GetPosicao());

  const int32_t blocos = TaskMemoryOutstandingBlocks();
  CPPDadosListaRecursoHistoricoContador historico;
  ASSERT_EQ(buffer_.LeRecursoHistoricoContador(1, &historico), S_OK);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
  ASSERT_EQ(historico.GetQuantidadeHistorico(), 2);
  EXPECT_EQ(historico.GetRefHistorico(0).GetContadorAnterior().int64, 1000000);
  EXPECT_EQ(historico.GetRefHistorico(1).GetContadorGravado().int64, 1700000);
  // Entries are numbered from 1 within the history, so the entry at index 1 carries number 2.
  EXPECT_EQ(historico.GetRefHistorico(1).GetContadorHistorico(), 2u);
  EXPECT_EQ(historico.GetRefHistorico(1).GetMotivo(), "Troca");

  // A separate access object takes the failing class, so the fixture's hub keeps its real one.
  HistoricoQueFalha falso;
  CPPAcessoDados acesso;
  acesso.SetIRecurso(&falso);
  // The object still holds the two entries of the successful read, so a count of 0 afterwards
  // proves that the reader cleared it and did not merely leave it alone.
  EXPECT_EQ(acesso.LeRecursoHistoricoContador(1, &historico), E_FAIL);
  EXPECT_EQ(historico.GetQuantidadeHistorico(), 0) << "cleared";
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos) << "the list handed out before the failure goes back";
  // Detaches the fake while both objects are alive, so the access object does not keep a reference
  // to something about to leave the stack.
  acesso.SetIRecurso(nullptr);
}

// An operation has no arrays, so neither reader nor cache takes a reading kind, and no blocks are
// counted here.
TEST_F(LeitoresCadastros, OperationSavedIsReadAlikeByReaderAndCache) {
  auto registro = Novo<_REG_VARMO_OPERACAO_PRODUCAOPS>("O01", "Furar");
  registro.cTipoOperacao = 'P';
  registro.cVisualizarEmApontamentoRecurso = 1;
  const int32_t ponteiro = GravaOperacao(registro);
  ASSERT_EQ(ponteiro, 1);
  CPPDadosOperacaoProducao lido;
  ASSERT_EQ(buffer_.LeOperacaoProducao(ponteiro, &lido), S_OK);
  EXPECT_EQ(lido.GetCodigo(), "O01");
  EXPECT_EQ(lido.GetDescricao(), "Furar");
  EXPECT_EQ(lido.GetTipoOperacao(), 'P');
  EXPECT_EQ(lido.GetVisualizarEmApontamentoRecurso(), 1);
  EXPECT_EQ(lido.GetAtivo(), 1);
  EXPECT_EQ(lido.GetPosicao(), 1);
  CPPDadosOperacaoProducao cacheado;
  ASSERT_EQ(buffer_.LeBufferOperacao(ponteiro, &cacheado), S_OK);
  EXPECT_EQ(cacheado.GetCodigo(), lido.GetCodigo());
  EXPECT_EQ(cacheado.GetDescricao(), lido.GetDescricao());
  EXPECT_EQ(cacheado.GetTipoOperacao(), lido.GetTipoOperacao());
  EXPECT_EQ(cacheado.GetVisualizarEmApontamentoRecurso(), lido.GetVisualizarEmApontamentoRecurso());
  EXPECT_EQ(cacheado.GetPosicao(), lido.GetPosicao());
}

TEST_F(LeitoresCadastros, LookUpsByCodeFindOtherCaseAndHonourTheClassFilter) {
  ASSERT_EQ(GravaProcesso(Novo<_REG_VARMO_PROCESSOPS>("Pa1", "Corte")), 1);
  ASSERT_EQ(GravaRecurso(Novo<_REG_PP_RECURSOPS>("Ra1", "Torno")), 1);
  ASSERT_EQ(GravaOperacao(Novo<_REG_VARMO_OPERACAO_PRODUCAOPS>("Oa1", "Furar")), 1);

  // Starts at -1 so that a pointer of 0, meaning not found, can be told from an output the look-up
  // never wrote. It is reset to -1 before each look-up made under the filter.
  int32_t ponteiro = -1;
  EXPECT_EQ(buffer_.ExisteProcesso("pA1", ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 1);
  EXPECT_EQ(buffer_.ExisteRecurso("rA1", ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 1);
  EXPECT_EQ(buffer_.ExisteOperacaoProducao("oA1", ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 1);
  // An unknown code is not an error: the answer is S_OK with pointer 0. Callers must test the
  // pointer, as the result alone does not tell found from absent.
  EXPECT_EQ(buffer_.ExisteProcesso("P99", ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 0);
  CPPDadosProcesso processo;
  EXPECT_EQ(buffer_.ExisteProcesso("PA1", &processo), S_OK);
  EXPECT_EQ(processo.GetDescricao(), "Corte");
  CPPDadosOperacaoProducao operacao;
  EXPECT_EQ(buffer_.ExisteOperacaoProducao("OA1", &operacao), S_OK);
  EXPECT_EQ(operacao.GetDescricao(), "Furar");

  EscondeAtivos();
  ponteiro = -1;
  EXPECT_EQ(buffer_.ExisteProcesso("Pa1", ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 0) << "the filter hides it";
  ponteiro = -1;
  EXPECT_EQ(buffer_.ExisteRecurso("Ra1", ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 0);
  ponteiro = -1;
  EXPECT_EQ(buffer_.ExisteOperacaoProducao("Oa1", ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 0);
  // The object still holds the process found above, so an empty code here shows that it was really
  // cleared. The operation below is checked in the same way.
  EXPECT_EQ(buffer_.ExisteProcesso("Pa1", &processo), S_OK);
  EXPECT_EQ(processo.GetCodigo(), "") << "absent: cleared";
  EXPECT_EQ(buffer_.ExisteOperacaoProducao("Oa1", &operacao), S_OK);
  EXPECT_EQ(operacao.GetCodigo(), "");
}

TEST_F(LeitoresCadastros, RemovedOrUnknownRecordsAnswerTheClassErrorWithTheObjectClearedButTheOperation) {
  ASSERT_EQ(GravaTipoOP(Novo<_REG_VARMO_TIPO_OPPS>("T01", "Normal")), 1);
  ASSERT_EQ(GravaProcesso(Novo<_REG_VARMO_PROCESSOPS>("P01", "Corte")), 1);
  ASSERT_EQ(GravaRecurso(Novo<_REG_PP_RECURSOPS>("R01", "Torno")), 1);
  ASSERT_EQ(GravaOperacao(Novo<_REG_VARMO_OPERACAO_PRODUCAOPS>("O01", "Furar")), 1);
  // Removal goes straight to the classes, so the readers below meet records that existed once and
  // are now gone.
  ASSERT_EQ(buffer_.GetITipoOP()->Remove(1), S_OK);
  ASSERT_EQ(buffer_.GetIProcesso()->Remove(1), S_OK);
  ASSERT_EQ(buffer_.GetIRecurso()->Remove(1), S_OK);
  ASSERT_EQ(buffer_.GetIOperacaoProducao()->Remove(1), S_OK);

  // Pointer 1 was removed and 99 was never saved. Both must fail, but the exact error 1586 is
  // checked for the removed record only.
  for (const int32_t ponteiro : {1, 99}) {
    SCOPED_TRACE(ponteiro);
    CPPDadosTipoOP tipo;
    // A code set beforehand makes clearing visible: the order type, process and resource readers
    // must empty it on failure, while the operation reader leaves the object as it was. A caller
    // of the latter must not take its contents for a record after an error.
    tipo.SetCodigo("X");
    const int32_t hrTipo = buffer_.LeTipoOP(ponteiro, &tipo, kUsuariosTipoOP);
    EXPECT_LT(hrTipo, 0);
    EXPECT_EQ(tipo.GetCodigo(), "");
    CPPDadosProcesso processo;
    processo.SetCodigo("X");
    const int32_t hrProcesso = buffer_.LeProcesso(ponteiro, &processo, kParadas);
    EXPECT_LT(hrProcesso, 0);
    EXPECT_EQ(processo.GetCodigo(), "");
    CPPDadosRecurso recurso;
    recurso.SetCodigo("X");
    const int32_t hrRecurso = buffer_.LeRecurso(ponteiro, &recurso, 0);
    EXPECT_LT(hrRecurso, 0);
    EXPECT_EQ(recurso.GetCodigo(), "");
    CPPDadosOperacaoProducao operacao;
    operacao.SetCodigo("X");
    const int32_t hrOperacao = buffer_.LeOperacaoProducao(ponteiro, &operacao);
    EXPECT_LT(hrOperacao, 0);
    EXPECT_EQ(operacao.GetCodigo(), "X") << "not cleared";
    if (ponteiro == 1) {
      EXPECT_EQ(hrTipo, kRemovido);
      EXPECT_EQ(hrProcesso, kRemovido);
      EXPECT_EQ(hrRecurso, kRemovido);
      EXPECT_EQ(hrOperacao, kRemovido);
    }
    CPPDadosOperacaoProducao naoGuardada;
    // The cache passes on the very error the reader gave. Since nothing is stored, a later call
    // asks the class again and does not get a remembered failure.
    EXPECT_EQ(buffer_.LeBufferOperacao(ponteiro, &naoGuardada), hrOperacao);
    EXPECT_EQ(buffer_.GetMapaOperacao().GetCount(), 0u) << "a failed read stores nothing";
  }
}

TEST_F(LeitoresCadastros, WithoutTheClassEveryReaderAnswersTheHubsError) {
  // A hub for a company that does not exist cannot obtain any class. Each reader then has to
  // return the error the hub keeps in GetHR(), and not S_OK with an empty object.
  CPPBufferDados semEmpresa;
  semEmpresa.Inicializa("NENHUMA", kUsuarioTeste, kSessaoTeste);
  CPPDadosTipoOP tipo;
  const int32_t hr = semEmpresa.LeTipoOP(1, &tipo, 0);
  ASSERT_LT(hr, 0);
  EXPECT_EQ(hr, semEmpresa.GetHR());
  CPPDadosProcesso processo;
  EXPECT_EQ(semEmpresa.LeProcesso(1, &processo, 0), semEmpresa.GetHR());
  CPPDadosRecurso recurso;
  EXPECT_EQ(semEmpresa.LeRecurso(1, &recurso, 0), semEmpresa.GetHR());
  CPPDadosListaRecursoHistoricoContador historico;
  EXPECT_EQ(semEmpresa.LeRecursoHistoricoContador(1, &historico), semEmpresa.GetHR());
  CPPDadosOperacaoProducao operacao;
  operacao.SetCodigo("X");
  EXPECT_EQ(semEmpresa.LeOperacaoProducao(1, &operacao), semEmpresa.GetHR());
  // The operation reader leaves its object untouched here too, as it does after an error of the
  // class.
  EXPECT_EQ(operacao.GetCodigo(), "X");
  int32_t ponteiro = -1;
  EXPECT_EQ(semEmpresa.ExisteRecurso("R01", ponteiro), semEmpresa.GetHR());
  // The output pointer is set to 0 even when the class cannot be reached, so the caller is not
  // left with an old pointer.
  EXPECT_EQ(ponteiro, 0);
  EXPECT_EQ(semEmpresa.LeBufferTipoOP(1, &tipo, 0), semEmpresa.GetHR());
  // A load that failed does not mark the cache as loaded, so an unreachable class is not mistaken
  // for an empty one.
  EXPECT_FALSE(semEmpresa.GetCarregadoTipoOP());
  semEmpresa.Finaliza();
}

// ---- Caches ------------------------------------------------------------------------------------

TEST_F(LeitoresCadastros, TheReadingKindTakesNoPartInTheOrderTypeKey) {
  _REG_VARMO_TIPO_OP_USUARIOPS usuario{7, 1, 1, 1, {}};
  auto registro = Novo<_REG_VARMO_TIPO_OPPS>("T01", "Normal");
  registro.usQtdUsuarios = 1;
  registro.pregTipoOPUsuario = &usuario;
  ASSERT_EQ(GravaTipoOP(registro), 1);
  CPPDadosTipoOP tipo;
  ASSERT_EQ(buffer_.LeBufferTipoOP(1, &tipo, 2), S_OK);
  EXPECT_EQ(tipo.GetQuantidadeUsuario(), 0);
  ASSERT_EQ(buffer_.LeBufferTipoOP(1, &tipo, kUsuariosTipoOP), S_OK);
  EXPECT_EQ(tipo.GetCodigo(), "T01");
  EXPECT_EQ(tipo.GetQuantidadeUsuario(), 0) << "the first read, without users";
}

TEST_F(LeitoresCadastros, ProcessCacheKeepsStopsOfTodayAndLaterOnMissesWithBit7) {
  // Of the four stops set up below, one lies on the day before and must be dropped, so three are
  // stored: today's, the one five days on and the one nine days on.
  const uint16_t hoje = DiaFixado();
  const uint16_t ontem = static_cast<uint16_t>(hoje - 1);
  const uint16_t depois = static_cast<uint16_t>(hoje + 5);
  planos_.paradas[11] = {{Cy(1000), ontem}, {Cy(2000), hoje}};
  planos_.paradas[12] = {{Cy(3000), depois}};
  planos_.paradas[13] = {{Cy(4000), static_cast<uint16_t>(hoje + 9)}};
  ASSERT_EQ(GravaProcesso(Novo<_REG_VARMO_PROCESSOPS>("P01", "Corte"), {11, 12, 13}), 1);
  // Processes 2 and 3 use the same resource 11 as process 1, so their stops would fall under keys
  // that are already taken. The rest of the test depends on that.
  ASSERT_EQ(GravaProcesso(Novo<_REG_VARMO_PROCESSOPS>("P02", "Dobra"), {11}), 2);
  ASSERT_EQ(GravaProcesso(Novo<_REG_VARMO_PROCESSOPS>("P03", "Solda"), {11}), 3);
  const auto& paradas = buffer_.GetMapaParadaRecurso();
  // Looks a stop up by resource and day and returns its planned time. An absent stop also answers
  // S_OK, with the object cleared, so 0 means absent; all the stops of this test have a time above
  // 0.
  auto Parada = [&](int32_t recurso, uint16_t data) {
    CPPDadosPlanoManutencaoProgramacao parada;
    parada.SetDataManutencao(1);
    EXPECT_EQ(buffer_.LeBufferPaOrvelecurso({recurso, data}, &parada), S_OK);
    return parada.GetTempoPrevisto().int64;
  };

  CPPDadosProcesso processo;
  ASSERT_EQ(buffer_.LeBufferProcesso(1, &processo, kParadas), S_OK);
  EXPECT_EQ(paradas.GetCount(), 3u) << "not yesterday's";
  // Taken after the first read: from here on, reads of the stops and hits on cached processes must
  // leave it unchanged.
  const int chamadas = planos_.chamadas;
  EXPECT_EQ(Parada(11, hoje), 2000);
  EXPECT_EQ(Parada(12, depois), 3000);
  EXPECT_EQ(Parada(13, static_cast<uint16_t>(hoje + 9)), 4000);
  EXPECT_EQ(Parada(11, ontem), 0) << "absent: cleared";
  EXPECT_EQ(planos_.chamadas, chamadas) << "the stops come from the cache";

  // A process cached by kind 0 is returned to kind 0x80 without stops, and stores none.
  planos_.paradas[11] = {{Cy(9000), hoje}};
  // The 9000 just set in the class acts as a marker. As long as the cache still answers 2000 for
  // that day, nothing has gone back to the class for the stops.
  ASSERT_EQ(buffer_.LeBufferProcesso(2, &processo, 0), S_OK);
  ASSERT_EQ(buffer_.LeBufferProcesso(2, &processo, kParadas), S_OK);
  EXPECT_EQ(processo.GetCodigo(), "P02");
  EXPECT_EQ(processo.GetQuantidadeRecurso(), 0);
  // Process 1 was first read with bit 7, so its cached entry has its resources, unlike that of
  // process 2, which was first read with kind 0.
  ASSERT_EQ(buffer_.LeBufferProcesso(1, &processo, kParadas), S_OK);
  EXPECT_EQ(processo.GetQuantidadeRecurso(), 3);
  EXPECT_EQ(planos_.chamadas, chamadas) << "hits read nothing";
  EXPECT_EQ(paradas.GetCount(), 3u);
  EXPECT_EQ(Parada(11, hoje), 2000);

  // A miss with bit 7 replaces the stop under the same key.
  ASSERT_EQ(buffer_.LeBufferProcesso(3, &processo, kParadas), S_OK);
  // The key is resource and day, with no process in it. Reading process 3 thus overwrites today's
  // stop of resource 11 from 2000 to 9000 for every process that uses it, and the count stays at
  // 3.
  EXPECT_EQ(paradas.GetCount(), 3u);
  EXPECT_EQ(Parada(11, hoje), 9000);
}

TEST_F(LeitoresCadastros, AnEmptyClassLoadsTheCacheAndLaterMissesStillReadAndStore) {
  // Loading a class that has no records still counts as loaded. That flag must not make later
  // look-ups give up, so an operation saved afterwards is read from the class on a miss and then
  // stored.
  ASSERT_EQ(buffer_.InicializaBufferOperacao(), S_OK);
  EXPECT_TRUE(buffer_.GetCarregadoOperacao());
  EXPECT_EQ(buffer_.GetMapaOperacao().GetTamanhoTabela(), 17u) << "a count of 0 keeps the table";
  ASSERT_EQ(GravaOperacao(Novo<_REG_VARMO_OPERACAO_PRODUCAOPS>("O01", "Furar")), 1);
  CPPDadosOperacaoProducao operacao;
  ASSERT_EQ(buffer_.LeBufferOperacao(1, &operacao), S_OK);
  EXPECT_EQ(operacao.GetCodigo(), "O01");
  EXPECT_EQ(buffer_.GetMapaOperacao().GetCount(), 1u);

  // The load sizes the table from the number of records the class reports. A hundred resources
  // give 100 x 1.21 = 121 places, in contrast to the 17 of the empty load above.
  for (int i = 0; i < 100; ++i) {
    const std::string codigo = "R" + std::to_string(i);
    ASSERT_EQ(GravaRecurso(Novo<_REG_PP_RECURSOPS>(codigo.c_str(), "Torno")), i + 1);
  }
  ASSERT_EQ(buffer_.InicializaBufferRecurso(), S_OK);
  EXPECT_EQ(buffer_.GetMapaRecurso().GetTamanhoTabela(), 121u) << "100 x 1.21";
}

TEST_F(LeitoresCadastros, CacheLookUpsFindACachedCodeOrFallBackToTheClass) {
  ASSERT_EQ(GravaRecurso(Novo<_REG_PP_RECURSOPS>("R01", "Torno")), 1);
  ASSERT_EQ(GravaRecurso(Novo<_REG_PP_RECURSOPS>("R02", "Prensa")), 2);
  ASSERT_EQ(GravaOperacao(Novo<_REG_VARMO_OPERACAO_PRODUCAOPS>("O01", "Furar")), 1);
  ASSERT_EQ(GravaOperacao(Novo<_REG_VARMO_OPERACAO_PRODUCAOPS>("O02", "Cortar")), 2);
  ASSERT_EQ(GravaProcesso(Novo<_REG_VARMO_PROCESSOPS>("P01", "Corte")), 1);
  CPPDadosRecurso recurso;
  CPPDadosOperacaoProducao operacao;
  CPPDadosProcesso processo;
  // Only record 1 of each kind is read, so R02 and O02 are left out of the caches and can serve
  // for the fallback to the class.
  ASSERT_EQ(buffer_.LeBufferRecurso(1, &recurso, 0), S_OK);
  ASSERT_EQ(buffer_.LeBufferOperacao(1, &operacao), S_OK);
  ASSERT_EQ(buffer_.LeBufferProcesso(1, &processo, 0), S_OK);
  // Renamed in the class: only the cache still knows the old codes.
  auto renomeada = Novo<_REG_VARMO_OPERACAO_PRODUCAOPS>("O91", "Nova");
  ASSERT_EQ(GravaOperacao(renomeada, 1), 1);
  _REG_PP_RECURSOPS recursoRenomeado = Novo<_REG_PP_RECURSOPS>("R91", "Novo");
  int32_t saida = 0;
  ASSERT_EQ(buffer_.GetIRecurso()->Grava(1, recursoRenomeado, &saida), S_OK);

  // R01 no longer exists in the class, so finding it with the old description proves that the
  // cached codes are searched first. It also shows that a cached record can be found under a code
  // that has since been changed.
  ASSERT_EQ(buffer_.ExisteBufferRecurso("r01", &recurso, 0), S_OK);
  EXPECT_EQ(recurso.GetDescricao(), "Torno");
  ASSERT_EQ(buffer_.ExisteBufferOperacao("o01", &operacao), S_OK);
  EXPECT_EQ(operacao.GetDescricao(), "Furar");
  // The process was not renamed, so this look-up shows just that the lower-case code finds it.
  ASSERT_EQ(buffer_.ExisteBufferProcesso("p01", &processo, 0), S_OK);
  EXPECT_EQ(processo.GetDescricao(), "Corte");

  // This code is not in the cache, so the class finds the pointer and the record is then read by
  // it, again without regard to case.
  ASSERT_EQ(buffer_.ExisteBufferRecurso("r02", &recurso, 0), S_OK);
  EXPECT_EQ(recurso.GetDescricao(), "Prensa");
  ASSERT_EQ(buffer_.ExisteBufferOperacao("o02", &operacao), S_OK);
  EXPECT_EQ(operacao.GetDescricao(), "Cortar");
  EXPECT_EQ(buffer_.GetMapaOperacao().GetCount(), 2u) << "the fallback's read is kept";

  // Not cached and hidden by the class's filter: pointer 0, which the class reads as an empty record.
  EscondeAtivos();
  EXPECT_EQ(buffer_.ExisteBufferOperacao("O91", &operacao), S_OK);
  EXPECT_EQ(operacao.GetCodigo(), "");
}

TEST_F(LeitoresCadastros, LimparBufferAndTheTimedRefreshDropTheseCaches) {
  planos_.paradas[11] = {{Cy(2000), DiaFixado()}};
  ASSERT_EQ(GravaTipoOP(Novo<_REG_VARMO_TIPO_OPPS>("T01", "Normal")), 1);
  ASSERT_EQ(GravaProcesso(Novo<_REG_VARMO_PROCESSOPS>("P01", "Corte"), {11}), 1);
  ASSERT_EQ(GravaRecurso(Novo<_REG_PP_RECURSOPS>("R01", "Torno")), 1);
  ASSERT_EQ(GravaOperacao(Novo<_REG_VARMO_OPERACAO_PRODUCAOPS>("O01", "Furar")), 1);
  // Fills the four caches and, through the process read with bit 7, the one stop. An ASSERT that
  // fails inside a lambda leaves only the lambda, so the test would go on to the next check.
  auto Enche = [&] {
    CPPDadosTipoOP tipo;
    CPPDadosProcesso processo;
    CPPDadosRecurso recurso;
    CPPDadosOperacaoProducao operacao;
    ASSERT_EQ(buffer_.LeBufferTipoOP(1, &tipo, 0), S_OK);
    ASSERT_EQ(buffer_.LeBufferProcesso(1, &processo, kParadas), S_OK);
    ASSERT_EQ(buffer_.LeBufferRecurso(1, &recurso, 0), S_OK);
    ASSERT_EQ(buffer_.LeBufferOperacao(1, &operacao), S_OK);
    ASSERT_EQ(buffer_.GetMapaParadaRecurso().GetCount(), 1u);
  };
  // The stops have a count to check but no loaded flag in this list, since here they are stored as
  // part of a process read.
  auto Vazios = [&] {
    EXPECT_FALSE(buffer_.GetCarregadoTipoOP());
    EXPECT_FALSE(buffer_.GetCarregadoProcesso());
    EXPECT_FALSE(buffer_.GetCarregadoRecurso());
    EXPECT_FALSE(buffer_.GetCarregadoOperacao());
    EXPECT_EQ(buffer_.GetMapaTipoOP().GetCount(), 0u);
    EXPECT_EQ(buffer_.GetMapaProcesso().GetCount(), 0u);
    EXPECT_EQ(buffer_.GetMapaRecurso().GetCount(), 0u);
    EXPECT_EQ(buffer_.GetMapaOperacao().GetCount(), 0u);
    EXPECT_EQ(buffer_.GetMapaParadaRecurso().GetCount(), 0u);
  };
  Enche();
  buffer_.LimparBuffer(true);
  Vazios();

  // One minute is 60000 ms, so advancing the fixture's clock by 60001 goes just past the interval
  // without any waiting.
  buffer_.SetMinutesToRefresh(1);
  buffer_.SetRefresh(true);
  Enche();
  empresa_.Relogio().Advance(60001);
  CPPDadosPlanoManutencaoProgramacao parada;
  // The interval has already run out, yet a look-up of a stop still answers from the cache. Code
  // that reads nothing but stops therefore does not trigger a refresh by itself.
  EXPECT_EQ(buffer_.LeBufferPaOrvelecurso({11, DiaFixado()}, &parada), S_OK);
  EXPECT_EQ(parada.GetTempoPrevisto().int64, 2000) << "the stops' read does not refresh";
  CPPDadosMestre mestre;
  // A timed refresh is started by a cached read, here one of a quite different record, and it
  // drops all the caches together. The master record is chosen so that the read fills none of the
  // maps checked next.
  ASSERT_EQ(buffer_.LeBufferMestrePP(&mestre), S_OK);
  Vazios();
}

// ---- Sections, collections, scrap reasons, calendar days, maintenance plans ----------------------

TEST_F(LeitoresCadastros, SectionCollectionAndScrapReasonSavedAreReadAlikeByReaderAndCache) {
  _REG_PP_SECAOPS secao{};
  std::strcpy(secao.szCodigo, "S01");
  std::strcpy(secao.szDescricao, "Corte");
  secao.lPonteiroCalendario = 1;
  uint32_t lSecao = 0;
  // The section class gives out an unsigned pointer while its readers take a signed one, hence the
  // casts below.
  ASSERT_EQ(buffer_.GetISecao()->Grava(0, secao, &lSecao), S_OK);
  _REG_PP_COLECAOPS colecao{};
  std::strcpy(colecao.szCodigo, "VER24");
  std::strcpy(colecao.szDescricao, "Verao");
  colecao.cSituacao = 1;
  int32_t lColecao = 0;
  ASSERT_EQ(buffer_.GetIColecao()->Grava(0, colecao, &lColecao), S_OK);
  _REG_PP_MOTIVO_REFUGOPS motivo{};
  std::strcpy(motivo.szCodigo, "M01");
  std::strcpy(motivo.szDescricao, "Rasgo");
  motivo.cAtivo = 1;
  int32_t lMotivo = 0;
  ASSERT_EQ(buffer_.GetIMotivoRefugo()->Grava(0, motivo, &lMotivo), S_OK);

  CPPDadosSecao secaoLida, secaoCache;
  ASSERT_EQ(buffer_.LeSecao(static_cast<int32_t>(lSecao), &secaoLida), S_OK);
  ASSERT_EQ(buffer_.LeBufferSecao(static_cast<int32_t>(lSecao), &secaoCache), S_OK);
  // One set of checks runs over both objects, so the reader and the cache are compared with the
  // saved values and not merely with each other.
  for (const CPPDadosSecao* lida : {&secaoLida, &secaoCache}) {
    EXPECT_EQ(lida->GetCodigo(), "S01");
    EXPECT_EQ(lida->GetDescricao(), "Corte");
    EXPECT_EQ(lida->GetPonteiroCalendario(), 1u);
    EXPECT_EQ(lida->GetPosicao(), lSecao);
  }
  CPPDadosColecao colecaoLida, colecaoCache;
  ASSERT_EQ(buffer_.LeColecao(lColecao, &colecaoLida), S_OK);
  // Collections are cached under the name Projeto: LeBufferProjeto and GetMapaProjeto are the
  // counterparts of LeColecao.
  ASSERT_EQ(buffer_.LeBufferProjeto(lColecao, &colecaoCache), S_OK);
  for (const CPPDadosColecao* lida : {&colecaoLida, &colecaoCache}) {
    EXPECT_EQ(lida->GetCodigo(), "VER24");
    EXPECT_EQ(lida->GetDescricao(), "Verao");
    EXPECT_EQ(lida->GetSituacao(), 1);
    EXPECT_EQ(lida->GetPosicao(), lColecao);
  }
  CPPDadosMotivoRefugo motivoLido, motivoCache;
  ASSERT_EQ(buffer_.LeMotivoRefugo(lMotivo, &motivoLido), S_OK);
  ASSERT_EQ(buffer_.LeBufferMotivoRefugo(lMotivo, &motivoCache), S_OK);
  for (const CPPDadosMotivoRefugo* lido : {&motivoLido, &motivoCache}) {
    EXPECT_EQ(lido->GetCodigo(), "M01");
    EXPECT_EQ(lido->GetDescricao(), "Rasgo");
    EXPECT_EQ(lido->GetAtivo(), 1);
    EXPECT_EQ(lido->GetPosicao(), lMotivo);
  }
  EXPECT_EQ(buffer_.GetMapaSecao().GetCount(), 1u);
  EXPECT_EQ(buffer_.GetMapaProjeto().GetCount(), 1u);
  EXPECT_EQ(buffer_.GetMapaMotivoRefugo().GetCount(), 1u);

  // Past the end: the class's error, the object cleared; nothing cached.
  CPPDadosMotivoRefugo ausente = motivoLido;
  // The object starts as a copy of a good record, so its empty code shows the clearing. A pointer
  // past the last record answers 16021, which differs from the 1586 of a removed record.
  EXPECT_EQ(buffer_.LeBufferMotivoRefugo(lMotivo + 1, &ausente), PPErroHResult(16021));
  EXPECT_EQ(ausente.GetCodigo(), "");
  EXPECT_EQ(buffer_.GetMapaMotivoRefugo().GetCount(), 1u);
}

// The section's look-up is exact (its class keeps no filter); the collection's honours the filter
// set on its class.
TEST_F(LeitoresCadastros, SectionLookUpIsExactAndCollectionLookUpHonoursTheClassFilter) {
  _REG_PP_SECAOPS secao{};
  std::strcpy(secao.szCodigo, "S01");
  uint32_t lSecao = 0;
  ASSERT_EQ(buffer_.GetISecao()->Grava(0, secao, &lSecao), S_OK);
  // The same record and the same output are used again, so lSecao ends up with the pointer of S02.
  // The first section is there so that the look-up has a wrong one to skip.
  std::strcpy(secao.szCodigo, "S02");
  std::strcpy(secao.szDescricao, "Costura");
  ASSERT_EQ(buffer_.GetISecao()->Grava(0, secao, &lSecao), S_OK);
  _REG_PP_COLECAOPS colecao{};
  std::strcpy(colecao.szCodigo, "VER24");
  std::strcpy(colecao.szDescricao, "Verao");
  colecao.cSituacao = 1;
  int32_t lColecao = 0;
  ASSERT_EQ(buffer_.GetIColecao()->Grava(0, colecao, &lColecao), S_OK);

  // Starts at a pointer that belongs to no section here, so a look-up that wrote nothing would not
  // pass for one that found S02.
  uint32_t ponteiro = 99;
  CPPDadosSecao achada;
  ASSERT_EQ(buffer_.ExisteSecao("S02", ponteiro, &achada), S_OK);
  EXPECT_EQ(ponteiro, lSecao);
  EXPECT_EQ(achada.GetDescricao(), "Costura");
  // Unlike processes, resources and operations, a section is found only under the exact case of
  // its code. An absent one again answers S_OK, with pointer 0 and the object cleared.
  ASSERT_EQ(buffer_.ExisteSecao("s02", ponteiro, &achada), S_OK);
  EXPECT_EQ(ponteiro, 0u) << "another case is another code";
  EXPECT_EQ(achada.GetCodigo(), "");

  CPPDadosColecao colecaoAchada;
  ASSERT_EQ(buffer_.ExisteColecao("VER24", &colecaoAchada), S_OK);
  EXPECT_EQ(colecaoAchada.GetPosicao(), lColecao);
  // The filter's first field is set to 2, while the collection was saved with cSituacao 1, so the
  // same code that was found a moment ago is now hidden.
  ASSERT_EQ(buffer_.GetIColecao()->SetFiltro(_REG_PP_FILTRO_COLECAOPS{2, {}}), S_OK);
  ASSERT_EQ(buffer_.ExisteColecao("VER24", &colecaoAchada), S_OK);
  EXPECT_EQ(colecaoAchada.GetPosicao(), 0) << "hidden by the filter, the object cleared";
  EXPECT_EQ(colecaoAchada.GetCodigo(), "");
}

// The calendar class behind the hub, counting its month reads.
class CalendarioContado : public ServidorFalso<IQVPP_Calendario> {
 public:
  // A bare pointer: the LeitoresCalendario fixture takes the reference and releases it, and must
  // set it before the hub uses this object.
  IQVPP_Calendario* real = nullptr;
  int leiturasDias = 0;

  // This and the other methods pass straight through, so the tests see the real class's data and
  // errors.
  HRESULT BuscaPonteirosCalendario(_REG_VARMO_PONTEIROS_ULONGPS* lista) override {
    return real->BuscaPonteirosCalendario(lista);
  }
  HRESULT LePonteirosCalendario(int32_t lQtd, uint32_t* plPntrs, _REG_PP_CALENDARIOPS* registros) override {
    return real->LePonteirosCalendario(lQtd, plPntrs, registros);
  }
  HRESULT Le(uint32_t lPntr, _REG_PP_CALENDARIOPS* registro) override { return real->Le(lPntr, registro); }
  HRESULT BuscaQtdDiasCalendario(uint32_t calendario, uint16_t mes, uint16_t* quantidade, uint32_t* primeiro) override {
    return real->BuscaQtdDiasCalendario(calendario, mes, quantidade, primeiro);
  }
  HRESULT LeDatasCalendario(uint32_t primeiro, uint16_t quantidade, _REG_PP_DATA_CALENDARIOPS* dias) override {
    // Only reads of the days themselves are counted. Asking how many days a month has is not, so a
    // month without days can be looked up with the count unchanged.
    ++leiturasDias;
    return real->LeDatasCalendario(primeiro, quantidade, dias);
  }
  HRESULT GravaCalendario(uint32_t lPntrIn, _REG_PP_CALENDARIOPS registro, uint32_t* plPntrOut) override {
    return real->GravaCalendario(lPntrIn, registro, plPntrOut);
  }
  HRESULT GravaDatasCalendario(uint32_t calendario, uint16_t mes, uint16_t quantidade,
                               _REG_PP_DATA_CALENDARIOPS* dias) override {
    return real->GravaDatasCalendario(calendario, mes, quantidade, dias);
  }
  HRESULT GravaAlteracaoMultipla(_REG_PP_ALTERACAO_MULTIPLA_CALENDARIO alteracao) override {
    return real->GravaAlteracaoMultipla(alteracao);
  }
};

class LeitoresCalendario : public LeitoresCadastros {
 protected:
  void SetUp() override {
    LeitoresCadastros::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it has to be tested
    // here before the hub is used.
    if (HasFatalFailure()) return;
    contado_.real = buffer_.GetICalendario();
    ASSERT_NE(contado_.real, nullptr);
    // The hub drops its own reference when another calendar is set, so one is taken first.
    // Otherwise the real class could go away while contado_ still forwards to it.
    contado_.real->AddRef();
    buffer_.SetICalendario(&contado_);
  }
  void TearDown() override {
    // The hub lets go of the counting object first, and then the real class is released. Both
    // happen before the base TearDown takes down the hub and the server.
    buffer_.SetICalendario(nullptr);
    // The pointer is still null when SetUp stopped early, and TearDown runs even then.
    if (contado_.real) contado_.real->Release();
    LeitoresCadastros::TearDown();
  }
  // Months are numbered through from January 1848 as 1, so January 2010 is (2010 - 1848) x 12 + 1
  // = 1945. The month must be given as 1 to 12.
  static uint16_t MesAno(int mes, int ano) { return static_cast<uint16_t>((ano - 1848) * 12 + mes); }
  // Reads a month directly from the real class and not through the counting object, so preparing a
  // test does not disturb leiturasDias. The first call gives the number of days and where they
  // start, and the second reads that run.
  std::vector<_REG_PP_DATA_CALENDARIOPS> Dias(uint32_t calendario, uint16_t mes) {
    uint16_t quantidade = 0;
    uint32_t primeiro = 0;
    EXPECT_EQ(contado_.real->BuscaQtdDiasCalendario(calendario, mes, &quantidade, &primeiro), S_OK);
    std::vector<_REG_PP_DATA_CALENDARIOPS> dias(quantidade);
    EXPECT_EQ(contado_.real->LeDatasCalendario(primeiro, quantidade, dias.data()), S_OK);
    return dias;
  }

  CalendarioContado contado_;
};

TEST_F(LeitoresCalendario, ADayLoadsItsMonthInOneReadAndTheNextDayOfTheMonthNeedsNone) {
  _REG_PP_CALENDARIOPS calendario{};
  std::strcpy(calendario.szNome, "Turno B");
  uint32_t lOutro = 0;
  ASSERT_EQ(contado_.real->GravaCalendario(0, calendario, &lOutro), S_OK);
  // The default calendar already holds pointer 1, so the first one saved becomes 2. The test needs
  // two calendars to show that their days are kept apart.
  ASSERT_EQ(lOutro, 2u);
  const uint16_t janeiro = MesAno(1, 2010);
  std::vector<_REG_PP_DATA_CALENDARIOPS> dias = Dias(lOutro, janeiro);
  ASSERT_EQ(dias.size(), 31u);
  // The days are indexed from 0, so index 4 is the 5th and index 19 the 20th of January.
  const uint16_t dia5 = dias[4].usData, dia20 = dias[19].usData;
  const uint16_t percentualPadrao = dias[4].usPercentual;
  // Picks a percentage that is sure to differ from the default: 2500 if that is 5000, and 5000 in
  // every other case. The later check on the default calendar could otherwise pass with the wrong
  // calendar's day.
  dias[4].usPercentual = static_cast<uint16_t>(percentualPadrao == 5000 ? 2500 : 5000);
  dias[4].cTipoData = 2;
  ASSERT_EQ(contado_.real->GravaDatasCalendario(lOutro, janeiro, 31, dias.data()), S_OK);

  CPPDadosDataCalendario dia;
  ASSERT_EQ(buffer_.LeBufferDataCalendario({static_cast<int32_t>(lOutro), dia5}, &dia), S_OK);
  EXPECT_EQ(dia.GetData(), dia5);
  EXPECT_EQ(dia.GetPercentual(), dias[4].usPercentual);
  EXPECT_EQ(dia.GetTipoData(), 2);
  // One miss costs one read of days and stores all 31 of them, which is why the 20th below needs
  // no further read.
  EXPECT_EQ(contado_.leiturasDias, 1);
  EXPECT_EQ(buffer_.GetMapaDataCalendario().GetCount(), 31u) << "the whole month";
  ASSERT_EQ(buffer_.LeBufferDataCalendario({static_cast<int32_t>(lOutro), dia20}, &dia), S_OK);
  EXPECT_EQ(dia.GetData(), dia20);
  EXPECT_EQ(contado_.leiturasDias, 1) << "served from the cache";

  // The same day of the default calendar is its own entry, with its own month read.
  ASSERT_EQ(buffer_.LeBufferDataCalendario({1, dia5}, &dia), S_OK);
  EXPECT_EQ(dia.GetData(), dia5);
  EXPECT_EQ(dia.GetPercentual(), percentualPadrao);
  EXPECT_EQ(contado_.leiturasDias, 2);
  // The key joins calendar and day, so the second January is stored beside the first: 31 + 31 = 62
  // entries.
  EXPECT_EQ(buffer_.GetMapaDataCalendario().GetCount(), 62u);
}

TEST_F(LeitoresCalendario, ADayItsMonthDoesNotHoldAndAMonthWithoutDaysLeaveTheObjectClear) {
  const uint16_t janeiro = MesAno(1, 2010);
  std::vector<_REG_PP_DATA_CALENDARIOPS> dias = Dias(1, janeiro);
  ASSERT_EQ(dias.size(), 31u);
  const uint16_t dia5 = dias[4].usData;
  dias[4].usData = dias[3].usData;  // the month holds the 4th twice and no 5th
  ASSERT_EQ(contado_.real->GravaDatasCalendario(1, janeiro, 31, dias.data()), S_OK);

  CPPDadosDataCalendario dia;
  // Any date other than 0 will do: it makes visible that an absent day clears the object, since
  // the result is S_OK all the same.
  dia.SetData(7);
  EXPECT_EQ(buffer_.LeBufferDataCalendario({1, dia5}, &dia), S_OK);
  EXPECT_EQ(dia.GetData(), 0);
  // The month has 31 rows, but two of them share a date and therefore a key, which leaves 30
  // entries.
  EXPECT_EQ(buffer_.GetMapaDataCalendario().GetCount(), 30u);
  EXPECT_EQ(contado_.leiturasDias, 1);

  // 2040 lies after every calendar's months: no days, no read of them.
  dia.SetData(7);
  // The count of days comes back as 0 for this month, so the day read is left out and the counter
  // stays at 1.
  EXPECT_EQ(buffer_.LeBufferDataCalendario({1, Dia(5, 1, 2040)}, &dia), S_OK);
  EXPECT_EQ(dia.GetData(), 0);
  EXPECT_EQ(contado_.leiturasDias, 1);
}

// The real maintenance class in place of the fixture's fake.
class LeitoresPlano : public LeitoresCadastros {
 protected:
  void SetUp() override {
    LeitoresCadastros::SetUp();
    // Revokes the fake after the base SetUp has registered it. The later reset in TearDown then
    // finds an empty pointer and does nothing. The fake without maintenance orders stays in place.
    classePlanos_.reset();
  }
};

TEST_F(LeitoresPlano, PlanIsReadWithItsComponentsAndProgrammedMaintenancesAndEveryBlockFreed) {
  // The resource is saved first, because the plan refers to it by pointer.
  const int32_t lRecurso = GravaRecurso(Novo<_REG_PP_RECURSOPS>("R01", "Torno"));
  // One product and one service, with different quantities, so a mix-up between the two components
  // would show in the checks below.
  _REG_PP_PLANO_MANUTENCAO_COMPONENTEPS componentes[2] = {};
  componentes[0].vQuantidade = Cy(20000);
  componentes[0].regProdutoServico.lPonteiroProduto = 5;
  componentes[0].cTipoProdutoServico = 'P';
  componentes[1].vQuantidade = Cy(10000);
  componentes[1].regProdutoServico.lPonteiroProduto = 8;
  componentes[1].cTipoProdutoServico = 'S';
  auto plano = Novo<_REG_PP_PLANO_MANUTENCAOPS>("C01", "Revisao anual");
  plano.lPonteiroRecurso = lRecurso;
  plano.cTipoPeriodicidade = kPPPeriodicidadeAnual;
  // With a yearly period and a start on 10 May 2023, the next maintenance falls on 10 May 2024.
  // The programme begins there and not at the start date, and goes on for three years, each with
  // the plan's expected time.
  plano.usDataInicio = Dia(10, 5, 2023);
  plano.vTempoPrevisto = Cy(30000);
  plano.usQuantComponentes = 2;
  plano.pregComponentes = componentes;
  int32_t lPlano = 0;
  ASSERT_EQ(buffer_.GetIPlanoManutencao()->Grava(0, plano, &lPlano), S_OK);

  const int32_t blocos = TaskMemoryOutstandingBlocks();
  CPPDadosPlanoManutencao lido;
  lido.SetCodigo("X");
  // The two bits are independent: one asks for the components and the other for the programmed
  // maintenances, and each brings its own array to be freed.
  ASSERT_EQ(buffer_.LePlanoManutencao(lPlano, &lido, CPPServidorManutencao::kLeComponentes | kParadas), S_OK);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos) << "components and programmed maintenances go back";
  EXPECT_EQ(lido.GetCodigo(), "C01");
  EXPECT_EQ(lido.GetPosicao(), lPlano);
  EXPECT_EQ(lido.GetPonteiroRecurso(), lRecurso);
  EXPECT_EQ(lido.GetDataProximaManutencao(), Dia(10, 5, 2024));
  ASSERT_EQ(lido.GetQuantidadeComponente(), 2);
  EXPECT_EQ(lido.GetRefComponente(0).GetQuantidade().int64, 20000);
  EXPECT_EQ(lido.GetRefComponente(1).GetProdutoServico().lPonteiroProduto, 8);
  EXPECT_EQ(lido.GetRefComponente(1).GetTipoProdutoServico(), 'S');
  ASSERT_EQ(lido.GetQuantidadeProgramacao(), 3);
  const uint16_t esperadas[] = {Dia(10, 5, 2024), Dia(10, 5, 2025), Dia(10, 5, 2026)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lido.GetRefProgramacao(i).GetDataManutencao(), esperadas[i]) << i;
    EXPECT_EQ(lido.GetRefProgramacao(i).GetTempoPrevisto().int64, 30000) << i;
  }

  // Without bit 7 no programmed maintenances; past the end the class's error, the object cleared.
  ASSERT_EQ(buffer_.LePlanoManutencao(lPlano, &lido, CPPServidorManutencao::kLeComponentes), S_OK);
  // The object held three programmed maintenances from the read before, so 0 shows that a new read
  // replaces them and does not keep what it was not asked to bring.
  EXPECT_EQ(lido.GetQuantidadeProgramacao(), 0);
  EXPECT_EQ(lido.GetQuantidadeComponente(), 2);
  EXPECT_EQ(buffer_.LePlanoManutencao(lPlano + 1, &lido, kParadas), PPErroHResult(16021));
  EXPECT_EQ(lido.GetCodigo(), "");
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
}

// ---- Across processes ----------------------------------------------------------------------------

struct MudancaFilho {
  // These fields must lie in memory shared by both processes, which Partilhado provides, as
  // ordinary memory is duplicated by fork and a change in one would never reach the other.
  std::atomic<int> etapa;  // 1: the parent has cached the type; 2: the child has changed it
  std::atomic<int32_t> erro;
};

// The child's run: once the parent has cached its record, `muda` changes it through the handler
// without COM; its answer goes back to the parent.
template <class Muda>
[[noreturn]] void MudaNoFilho(MudancaFilho& relato, Muda muda) {
  // The limit keeps the child from waiting forever if the parent stops before it gives the signal.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (relato.etapa < 1 && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const HRESULT hr = muda();
  // The result is stored before the stage moves on, so whoever sees stage 2 also finds the error
  // that belongs to it. The exit status carries only success or failure, and the full code reaches
  // the parent's message this way.
  relato.erro = hr;
  relato.etapa = 2;
  // Leaves with _exit because the child is a copy of the test program: a normal return would run
  // the rest of the test, the fixture's teardown and the exit handlers a second time.
  _exit(hr == S_OK ? 0 : 1);
}

// The parent's side: lets the child go and waits for its change.
void EsperaMudancaDoFilho(pid_t filho, MudancaFilho& relato) {
  relato.etapa = 1;
  // Longer than the child's own limit of 120 seconds, so a child that is merely waiting ends by
  // itself before it is killed.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  int estado = -1;
  // WNOHANG returns 0 while the child runs, so the parent polls and can keep its own deadline. If
  // waitpid fails, the loop ends with estado still -1, which does not count as a normal exit and
  // makes the assertion below fail.
  while (waitpid(filho, &estado, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > limite) {
      kill(filho, SIGKILL);
      // Collects the killed child so that no zombie is left. A child ended by a signal has not
      // exited normally, so the test fails as it should.
      waitpid(filho, &estado, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A fatal assertion leaves only this function, so the callers check HasFatalFailure() before
  // they go on.
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "child: 0x" << std::hex << relato.erro.load();
}

// A flow through the reader, the look-up by code under the class's filter, and the cache; the
// steps' array goes back each time.
TEST_F(LeitoresCadastros, FlowIsReadAlikeByReaderLookUpAndCacheWithItsStepsFreed) {
  // The pointer belongs to the hub and is not released here. Since it is the same object the hub
  // uses, a filter set through it also governs ExisteFluxo.
  IQVPP_FluxoProcesso* fluxos = buffer_.GetIFluxoProcesso();
  ASSERT_NE(fluxos, nullptr);
  _REG_VARMO_FLUXO_PROCESSOPS etapas[2] = {{5, 1, {}}, {9, 0, {}}};
  auto registro = Novo<_REG_VARMO_FLUXOPS>("F01", "Corte e costura");
  registro.lPonteiroTipoOP = 3;
  registro.usQtdProcessos = 2;
  registro.pregProcessos = etapas;
  int32_t ponteiro = 0;
  ASSERT_EQ(fluxos->GravaFluxo(0, registro, &ponteiro), S_OK);
  ASSERT_EQ(ponteiro, 1);

  const int32_t blocos = TaskMemoryOutstandingBlocks();
  CPPDadosFluxo lido;
  ASSERT_EQ(buffer_.LeFluxo(ponteiro, &lido), S_OK);
  EXPECT_EQ(lido.GetCodigo(), "F01");
  EXPECT_EQ(lido.GetDescricao(), "Corte e costura");
  EXPECT_EQ(lido.GetPonteiroTipoOP(), 3);
  EXPECT_EQ(lido.GetPosicao(), 1);
  ASSERT_EQ(lido.GetQuantidadeProcesso(), 2);
  EXPECT_EQ(lido.GetRefProcesso(1).GetPonteiroProcesso(), 9);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos) << "the steps' array goes back";

  CPPDadosFluxo achado;
  ASSERT_EQ(buffer_.ExisteFluxo("f01", &achado), S_OK);
  EXPECT_EQ(achado.GetPosicao(), 1);
  _REG_VARMO_FILTROPS filtro{};
  // The flow was saved with order type 3, so filtering by 4 hides it and the same look-up that had
  // just found it must now clear the object.
  filtro.lPonteiroTipoOP = 4;
  ASSERT_EQ(fluxos->SetFiltro(filtro), S_OK);
  ASSERT_EQ(buffer_.ExisteFluxo("f01", &achado), S_OK);
  EXPECT_EQ(achado.GetPosicao(), 0) << "the class's filter hides it";
  // Cleared before the cache is read, so that the filter of this part has no influence on what
  // follows.
  ASSERT_EQ(fluxos->LimpaFiltro(), S_OK);

  CPPDadosFluxo cacheado;
  ASSERT_EQ(buffer_.LeBufferFluxo(ponteiro, &cacheado), S_OK);
  EXPECT_EQ(cacheado.GetCodigo(), "F01");
  ASSERT_EQ(cacheado.GetQuantidadeProcesso(), 2);
  EXPECT_EQ(cacheado.GetRefProcesso(0).GetRecebeApontamento(), 1);
  // There is one flow, so pointer 2 lies past the end. The object still holds the earlier flow,
  // which makes the clearing visible.
  EXPECT_EQ(buffer_.LeFluxo(2, &lido), PPErroHResult(16021));
  EXPECT_EQ(lido.GetPosicao(), 0) << "a failed read leaves the object cleared";
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos);
}

// Has no hub and starts no server in SetUp, unlike LeitoresCadastros. The tests have to fork
// first, because fork copies only the calling thread and a child made after COM threads exist
// could inherit locks that nobody will release.
class LeitoresDoisProcessos : public EmpresaCadastros {};

TEST_F(LeitoresDoisProcessos, AnotherProcessChangeShowsInTheCacheOnlyAfterTheRefreshInterval) {
  // The type on disk, and the child forked before the parent starts the server or a COM thread.
  PPRegistroTipoOP registro{};
  // The texts are copied without a terminator, as the record was zeroed and the bytes after them
  // are already 0.
  std::memcpy(registro.szCodigo, "TOP1", 4);
  std::memcpy(registro.szDescricao, "Corte", 5);
  registro.cAtivo = 1;
  std::string cabecalhos(2 * sizeof registro, '\0');
  // Position 0 of the file is left as a zeroed block and the order type goes into the second one,
  // which makes it pointer 1.
  std::memcpy(cabecalhos.data() + sizeof registro, &registro, sizeof registro);
  empresa_.Escreve("PPTOPCAB.DAT", cabecalhos);
  empresa_.Escreve("PPTOPUSU.DAT", std::string(16, '\0'));
  Partilhado<MudancaFilho> relato;
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    // The child opens the class directly, without COM, and rewrites record 1 with a new
    // description. It touches the files only after the parent signals that the old record is in
    // its cache.
    MudaNoFilho(*relato, [] {
      CPPServidorTipoOP tipo;
      HRESULT hr = tipo.Inicializa(SessaoTeste(), 0);
      int32_t ponteiro = 0;
      if (hr == S_OK) hr = tipo.Grava(1, Novo<_REG_VARMO_TIPO_OPPS>("TOP1", "Mudado"), &ponteiro);
      return hr;
    });
  }

  // Started after the fork and in the parent only, so the child carries no part of the server with
  // it.
  RegistraServidor();
  CPPBufferDados buffer;
  buffer.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  buffer.SetMinutesToRefresh(1);
  buffer.SetRefresh(true);
  CPPDadosTipoOP tipo;
  EXPECT_EQ(buffer.LeBufferTipoOP(1, &tipo, 0), S_OK);
  EXPECT_EQ(tipo.GetDescricao(), "Corte");
  EsperaMudancaDoFilho(filho, *relato);
  if (HasFatalFailure()) return;

  // The fixture's clock is advanced, so no real time passes. After 59000 ms the record is still
  // within the minute, although the file has already changed; with the 1001 ms added below it is
  // 60001 and the next read goes to the class again.
  empresa_.Relogio().Advance(59000);
  EXPECT_EQ(buffer.LeBufferTipoOP(1, &tipo, 0), S_OK);
  EXPECT_EQ(tipo.GetDescricao(), "Corte") << "inside the interval the cached record";
  empresa_.Relogio().Advance(1001);
  EXPECT_EQ(buffer.LeBufferTipoOP(1, &tipo, 0), S_OK);
  EXPECT_EQ(tipo.GetDescricao(), "Mudado");
  buffer.Finaliza();
}

TEST_F(LeitoresDoisProcessos, AnotherProcessSectionChangeShowsInTheCacheOnlyAfterTheRefreshInterval) {
  // The section on disk (calendar 1, code, description), and the child forked before the parent
  // starts the server or a COM thread.
  std::string registro(128, '\0');
  // The calendar pointer is a little-endian number at the start of the record, so setting its
  // first byte gives 1. The code follows at byte 4 and the description at byte 16, in a record of
  // 128 bytes.
  registro[0] = 1;
  std::memcpy(registro.data() + 4, "S01", 3);
  std::memcpy(registro.data() + 16, "Corte", 5);
  // A zeroed record comes first, so the section stands at position 1, the pointer that both
  // processes use.
  empresa_.Escreve("PPSECAOP.DAT", std::string(128, '\0') + registro);
  Partilhado<MudancaFilho> relato;
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    MudaNoFilho(*relato, [] {
      CPPServidorSecao secoes;
      HRESULT hr = secoes.Inicializa(SessaoTeste(), 0);
      _REG_PP_SECAOPS secao{};
      std::strcpy(secao.szCodigo, "S01");
      std::strcpy(secao.szDescricao, "Mudada");
      secao.lPonteiroCalendario = 1;
      uint32_t ponteiro = 0;
      // Saves only if the class opened. Otherwise the opening error is returned unchanged, so the
      // parent's message names the real cause.
      if (hr == S_OK) hr = secoes.Grava(1, secao, &ponteiro);
      return hr;
    });
  }

  RegistraServidor();
  CPPBufferDados buffer;
  buffer.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  buffer.SetMinutesToRefresh(1);
  buffer.SetRefresh(true);
  CPPDadosSecao secao;
  ASSERT_EQ(buffer.LeBufferSecao(1, &secao), S_OK);
  EXPECT_EQ(secao.GetDescricao(), "Corte");
  EsperaMudancaDoFilho(filho, *relato);
  if (HasFatalFailure()) return;

  empresa_.Relogio().Advance(59000);
  EXPECT_EQ(buffer.LeBufferSecao(1, &secao), S_OK);
  EXPECT_EQ(secao.GetDescricao(), "Corte") << "inside the interval the cached record";
  uint32_t ponteiro = 0;
  CPPDadosSecao achada;
  // Inside the interval the cache and the class can disagree: a look-up by code already gives the
  // new description, while the cached read just above still gives the old one. Code that needs the
  // current record has to use the reader.
  ASSERT_EQ(buffer.ExisteSecao("S01", ponteiro, &achada), S_OK);
  EXPECT_EQ(achada.GetDescricao(), "Mudada") << "the reader goes to the class";
  // Brings the total to 60001 ms, just past the minute. The look-up above did not update the
  // cached entry; it is the expired interval that makes the next cached read fetch the section
  // again.
  empresa_.Relogio().Advance(1001);
  EXPECT_EQ(buffer.LeBufferSecao(1, &secao), S_OK);
  EXPECT_EQ(secao.GetDescricao(), "Mudada");
  buffer.Finaliza();
}

}  // namespace
