// The frame's cases, run on every master-data handler: the states, the removed mark, the history
// letters, the code search with and without the filter, the argument checks, a refusing usage
// check, a held lock, and a code longer than its field. Each handler is described by a few declarations; what differs between
// them (the signatures of the interface, the departures) stays in the description.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "foundation/CQVArqMarca.h"
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"
#include "platform/win32/codepage.h"
#include "server/cadastros/CPPServidorColecao.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/CPPServidorManutencao.h"
#include "server/cadastros/CPPServidorMotivoRefugo.h"
#include "server/cadastros/CPPServidorOperacaoProducao.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/cadastros/CPPServidorSecao.h"
#include "server/cadastros/CPPServidorTipoOP.h"
#include "server/cadastros/CPPServidorTipoRecurso.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/server/op/PeriodosOP.h"
#include "tests/support/MarcaDeOutraThread.h"

namespace QuadroCadastrosTest {

namespace {

// These five results are common to the handlers in the typed table. The answer to a held lock
// differs by entity, so it sits in each description as kMarcaOcupada.
constexpr HRESULT kNaoInicializado = PPErroHResult(1585);
constexpr HRESULT kSemDiretorio = PPErroHResult(975);
constexpr HRESULT kRemovido = PPErroHResult(1586);
constexpr HRESULT kArgumentoInvalido = PPErroHResult(1587);
constexpr HRESULT kEmUso = PPErroHResult(1588);

// Pointers and counts of either signedness, for comparisons.
template <class N>
int64_t Numero(N numero) {
  // Widening to 64 bits holds both int32_t and uint32_t values exactly, so one signed literal in a
  // case serves handlers of either pointer type.
  return static_cast<int64_t>(numero);
}

// A seam that finds one use of everything.
HRESULT UmaEtapa(const _REG_VARMO_INICIALIZAPS&, int32_t, int32_t* plQtd) {
  *plQtd = 1;
  // Success together with a count of one matters: the refusal a case then sees comes from the use
  // found, not from a check that failed.
  return S_OK;
}
// The same answer for a seam that reports a flag byte instead of a count.
HRESULT PlanoUsa(const _REG_VARMO_INICIALIZAPS&, int32_t, uint8_t* pcUsado) {
  *pcUsado = 1;
  return S_OK;
}
PPCosturasCadastros CosturasQueUsam() {
  // Starting from the seams in force keeps every member not replaced below. Only this local copy
  // changes; a case puts it to work by handing it to CosturasFalsas.
  PPCosturasCadastros costuras = PPGetCosturasCadastros();
  costuras.pContaEtapasFluxoProcesso = &UmaEtapa;
  costuras.pContaFluxosTipoOP = &UmaEtapa;
  costuras.pVerificaUsoRecursoPlano = &PlanoUsa;
  return costuras;
}

// What the table needs of the handlers whose interfaces take signed pointers and a reading kind.
template <class T, class R, class F>
struct ComPonteiroAssinado {
  using Tratador = T;
  using Registro = R;
  using Filtro = F;
  using Ponteiro = int32_t;
  using Lista = _REG_VARMO_PONTEIROSPS;
  // False means that Inicializa itself must refuse a company without a data directory; true means
  // that the refusal comes with the first operation.
  static constexpr bool kInicializaSemArquivos = false;
  // Decides whether the history expected after a removal ends with an 'E' line.
  static constexpr bool kHistoricoRemove = true;
  // The cases call every handler through this one shape. The trailing zero is the reading kind,
  // which a handler without that parameter leaves out by hiding this function.
  static HRESULT LePonteiros(T& t, int32_t lQtd, Ponteiro* p, R* r) { return t.LePonteiros(lQtd, p, r, 0); }
  static HRESULT Grava(T& t, Ponteiro p, const R& r, Ponteiro* out) { return t.Grava(p, r, out); }
  // Filters that records saved active do not pass.
  static F FiltroQueEsconde() {
    F filtro{};
    // Ativa stores 1 in cAtivo, so a filter asking for 2 shuts out every record the cases save.
    // The other fields stay zero.
    filtro.cAtivo = 2;
    return filtro;
  }
  // Must stay the opposite of FiltroQueEsconde: a record saved with another mark could pass the
  // filter, and the hidden case would prove nothing.
  static void Ativa(R& registro) { registro.cAtivo = 1; }
};

// Each description adds three things to the shared base: the word that opens its history lines,
// the number of its entity lock, and the result given when that lock cannot be had.
struct Processo : ComPonteiroAssinado<CPPServidorProcesso, _REG_VARMO_PROCESSOPS, _REG_VARMO_FILTROPS> {
  static constexpr const char* kTexto = "Processo";
  static constexpr int kMarca = 7;
  static constexpr HRESULT kMarcaOcupada = PPErroHResult(16284);
};
struct TipoOP : ComPonteiroAssinado<CPPServidorTipoOP, _REG_VARMO_TIPO_OPPS, _REG_VARMO_FILTROPS> {
  static constexpr const char* kTexto = "Tipo OP";
  static constexpr int kMarca = 3;
  static constexpr HRESULT kMarcaOcupada = PPErroHResult(16241);
};
struct Recursos : ComPonteiroAssinado<CPPServidorRecursos, _REG_PP_RECURSOPS, _REG_PP_FILTRO_RECURSOPS> {
  static constexpr const char* kTexto = "Recurso";
  static constexpr int kMarca = 6;
  static constexpr HRESULT kMarcaOcupada = PPErroHResult(16276);
};
struct OperacaoProducao : ComPonteiroAssinado<CPPServidorOperacaoProducao, _REG_VARMO_OPERACAO_PRODUCAOPS,
                                              _REG_PP_FILTRO_OPERACAO_PRODUCAOPS> {
  // The escapes fix the two bytes whatever the encoding of the source. The second one ends before
  // the o because that letter is no hexadecimal digit.
  static constexpr const char* kTexto = "Opera\xe7\xe3o";  // Windows-1252
  static constexpr int kMarca = 11;
  static constexpr HRESULT kMarcaOcupada = PPErroHResult(80039);
  // Hides the function of the base, since this handler's LePonteiros takes no reading kind.
  static HRESULT LePonteiros(Tratador& t, int32_t lQtd, Ponteiro* p, Registro* r) { return t.LePonteiros(lQtd, p, r); }
};
// Resource types: unsigned pointers, a 16-bit reading kind, an inactive mark instead of an active
// one, no file before the first operation and no history line on removal.
struct TipoRecurso {
  using Tratador = CPPServidorTipoRecurso;
  using Registro = _REG_PP_TIPO_RECURSOPS;
  using Filtro = _REG_PP_FILTRO_TIPO_RECURSOPS;
  using Ponteiro = uint32_t;
  using Lista = _REG_VARMO_PONTEIROS_ULONGPS;
  static constexpr const char* kTexto = "Tipo Recurso";
  static constexpr int kMarca = 15;
  static constexpr HRESULT kMarcaOcupada = PPErroHResult(82023);
  static constexpr bool kInicializaSemArquivos = true;
  static constexpr bool kHistoricoRemove = false;
  static HRESULT LePonteiros(Tratador& t, int32_t lQtd, Ponteiro* p, Registro* r) {
    // The count is signed in the shared shape and unsigned in this interface. The cases pass only
    // 0 and 1, so the cast changes no value.
    return t.LePonteiros(static_cast<uint32_t>(lQtd), p, r, 0);
  }
  static HRESULT Grava(Tratador& t, Ponteiro p, const Registro& r, Ponteiro* out) { return t.Grava(p, r, out); }
  static Filtro FiltroQueEsconde() {
    Filtro filtro{};
    filtro.cInativo = 1;  // only inactive types pass
    return filtro;
  }
  static void Ativa(Registro& registro) { registro.cInativo = 0; }
};

// One fixture serves all the descriptions: C supplies the types, the constants and the calls whose
// signatures differ, and the cases below name no concrete handler except where a use must be built
// from real records.
template <class C>
class QuadroCadastros : public EmpresaCadastros {
 protected:
  using Tratador = typename C::Tratador;
  using Registro = typename C::Registro;
  using Ponteiro = typename C::Ponteiro;

  void SetUp() override {
    EmpresaCadastros::SetUp();
    // Resource types reach the master settings through the hub, so through COM.
    RegistraServidor();
    // Resources pass a search only in the branches where the user may work: theirs is branch 0.
    DefineAcessoTotal(true, {0});
    // The handler is left uninitialised on purpose. The first case needs that state, and the
    // others call Inicializa themselves.
    tratador_ = std::make_unique<Tratador>();
  }
  void TearDown() override {
    // The handler goes before the base tears the company down, the reverse of the order in SetUp.
    tratador_.reset();
    EmpresaCadastros::TearDown();
  }

  HRESULT Inicializa() { return tratador_->Inicializa(SessaoTeste(), 1); }
  static Registro Novo(const char* codigo, const char* descricao) {
    // The record starts as zeros and each copy stops one byte short of its array, so both texts
    // end in a zero even when the source is too long and gets cut.
    Registro registro{};
    std::strncpy(registro.szCodigo, codigo, sizeof registro.szCodigo - 1);
    std::strncpy(registro.szDescricao, descricao, sizeof registro.szDescricao - 1);
    C::Ativa(registro);
    return registro;
  }
  // Pointer 0 adds a record and any other rewrites that one. The check is an EXPECT because an
  // ASSERT cannot be used in a function that returns a value; after a failure the result is
  // normally still 0.
  Ponteiro Grava(Ponteiro ponteiro, const char* codigo, const char* descricao) {
    Ponteiro gravado = 0;
    EXPECT_EQ(C::Grava(*tratador_, ponteiro, Novo(codigo, descricao), &gravado), S_OK) << codigo;
    return gravado;
  }
  // Reads a list of one. The handler gets the address of the local copy of the pointer, so the
  // caller's variable is out of its reach.
  HRESULT Le(Ponteiro ponteiro, Registro* registro) { return C::LePonteiros(*tratador_, 1, &ponteiro, registro); }
  // A missing code is no failure: the result is S_OK and the pointer comes back as 0, so callers
  // must look at both. The BSTR belongs to this function and is freed after the call.
  HRESULT Existe(const char16_t* codigo, uint8_t cUtilizaFiltro, Ponteiro* ponteiro) {
    BSTR texto = SysAllocString(codigo);
    const HRESULT hr = tratador_->Existe(texto, ponteiro, cUtilizaFiltro);
    SysFreeString(texto);
    return hr;
  }
  // Gives the history text expected for a record, for example "Processo: P01 - Corte".
  static std::string Linha(const char* codigo, const char* descricao) {
    return std::string(C::kTexto) + ": " + codigo + " - " + descricao;
  }

  std::unique_ptr<Tratador> tratador_;
};

using Cadastros = ::testing::Types<Processo, TipoOP, Recursos, OperacaoProducao, TipoRecurso>;
// Every TYPED_TEST below is built and run once for each of the five descriptions.
TYPED_TEST_SUITE(QuadroCadastros, Cadastros);

TYPED_TEST(QuadroCadastros, EveryOperationButInicializaAndFinalizaWaitsForInicializa) {
  auto& t = *this->tratador_;
  typename TypeParam::Lista lista{};
  typename TypeParam::Registro registro{};
  // A pointer of 1 is a plausible argument, so the refusals below come from the state and not from
  // the argument checks.
  typename TypeParam::Ponteiro ponteiro = 1;
  EXPECT_EQ(t.BuscaPonteiros(&lista), kNaoInicializado);
  EXPECT_EQ(TypeParam::LePonteiros(t, 1, &ponteiro, &registro), kNaoInicializado);
  EXPECT_EQ(this->Existe(u"P01", 0, &ponteiro), kNaoInicializado);
  EXPECT_EQ(TypeParam::Grava(t, 0, registro, &ponteiro), kNaoInicializado);
  EXPECT_EQ(t.Remove(1), kNaoInicializado);
  EXPECT_EQ(t.SetFiltro(typename TypeParam::Filtro{}), kNaoInicializado);
  EXPECT_EQ(t.LimpaFiltro(), kNaoInicializado);
  // Finaliza without a preceding Inicializa is accepted, and it does not make the handler usable.
  EXPECT_EQ(t.Finaliza(), S_OK);
  ASSERT_EQ(this->Inicializa(), S_OK);
  EXPECT_EQ(t.Finaliza(), S_OK);
  EXPECT_EQ(t.Remove(1), kNaoInicializado) << "Finaliza leaves the handler as new";
}

TYPED_TEST(QuadroCadastros, ACompanyWithoutDataDirectoryGives975) {
  auto& t = *this->tratador_;
  _REG_VARMO_INICIALIZAPS sessao = SessaoTeste();
  // Only this copy of the session names another company; the one the fixture set up is untouched.
  std::strcpy(sessao.szEmpresa, "NENHUMA");
  if constexpr (TypeParam::kInicializaSemArquivos) {
    ASSERT_EQ(t.Inicializa(sessao, 0), S_OK);
    typename TypeParam::Lista lista{};
    // For resource types the missing directory shows up here, at the first operation that needs a
    // file.
    EXPECT_EQ(t.BuscaPonteiros(&lista), kSemDiretorio);
  } else {
    EXPECT_EQ(t.Inicializa(sessao, 1), kSemDiretorio);
    // A failed Inicializa leaves the handler in its first state, so the next call complains of
    // that and not of the directory.
    EXPECT_EQ(t.Remove(1), kNaoInicializado);
  }
}

TYPED_TEST(QuadroCadastros, GravaAppendsThenRewritesAndRemoveMarksOnceWithOneLineEach) {
  auto& t = *this->tratador_;
  ASSERT_EQ(this->Inicializa(), S_OK);
  EXPECT_EQ(Numero(this->Grava(0, "P01", "Corte")), 1);
  // Rewriting gives back the pointer it was given, so the record keeps its number and the history
  // gets an 'A' line instead of a second 'I'.
  EXPECT_EQ(Numero(this->Grava(1, "P01", "Corte fino")), 1);
  EXPECT_EQ(t.Remove(1), S_OK);
  EXPECT_EQ(t.Remove(1), S_OK) << "a removed record stays removed";
  // The second Remove above succeeds but leaves no line: the list holds at most one 'E', and that
  // line carries the description last saved, "Corte fino".
  std::vector<LinhaCadastro> esperadas = {{'I', this->Linha("P01", "Corte")}, {'A', this->Linha("P01", "Corte fino")}};
  if (TypeParam::kHistoricoRemove) esperadas.push_back({'E', this->Linha("P01", "Corte fino")});
  EXPECT_EQ(this->Linhas(), esperadas);

  typename TypeParam::Registro registro{};
  // A removed record still has its pointer. Reading by it gives 1586, while the list and the code
  // search below act as if the record were absent.
  EXPECT_EQ(this->Le(1, &registro), kRemovido);
  typename TypeParam::Lista lista{};
  ASSERT_EQ(t.BuscaPonteiros(&lista), S_OK);
  EXPECT_EQ(Numero(lista.lQtd), 0);
  // An empty list comes with a null array, so there is nothing to free here.
  EXPECT_EQ(lista.plPonteiro, nullptr);
  // Starting at 9 shows that Existe itself writes the 0 of a code not found.
  typename TypeParam::Ponteiro ponteiro = 9;
  ASSERT_EQ(this->Existe(u"p01", 0, &ponteiro), S_OK);
  EXPECT_EQ(Numero(ponteiro), 0);
}

TYPED_TEST(QuadroCadastros, ExisteIgnoresCaseAndTheFilterUnlessAskedToUseIt) {
  auto& t = *this->tratador_;
  ASSERT_EQ(this->Inicializa(), S_OK);
  this->Grava(0, "SERRA", "Serra");
  this->Grava(0, "CORTE", "Corte");
  typename TypeParam::Ponteiro ponteiro = 0;
  // No filter is set yet, so asking for its use hides nothing. The lower-case text finds CORTE,
  // the second record saved.
  ASSERT_EQ(this->Existe(u"corte", 1, &ponteiro), S_OK);
  EXPECT_EQ(Numero(ponteiro), 2);

  ASSERT_EQ(t.SetFiltro(TypeParam::FiltroQueEsconde()), S_OK);
  ASSERT_EQ(this->Existe(u"corte", 1, &ponteiro), S_OK);
  EXPECT_EQ(Numero(ponteiro), 0) << "hidden by the filter";
  ASSERT_EQ(this->Existe(u"corte", 0, &ponteiro), S_OK);
  EXPECT_EQ(Numero(ponteiro), 2);
  typename TypeParam::Lista lista{};
  ASSERT_EQ(t.BuscaPonteiros(&lista), S_OK);
  EXPECT_EQ(Numero(lista.lQtd), 0) << "the filter is still set";
  ASSERT_EQ(t.LimpaFiltro(), S_OK);
  ASSERT_EQ(t.BuscaPonteiros(&lista), S_OK);
  // An ASSERT, because the two lines below index the array.
  ASSERT_EQ(Numero(lista.lQtd), 2);
  // Pointers come in the order of saving, not of the codes: SERRA is 1 and CORTE is 2.
  EXPECT_EQ(Numero(lista.plPonteiro[0]), 1);
  EXPECT_EQ(Numero(lista.plPonteiro[1]), 2);
  // A list that is not empty hands its array to the caller, who frees it with the COM task
  // allocator.
  CoTaskMemFree(lista.plPonteiro);

  EXPECT_EQ(this->Existe(u"", 0, &ponteiro), kArgumentoInvalido);
}

TYPED_TEST(QuadroCadastros, ArgumentsOutOfRangeGive1587) {
  auto& t = *this->tratador_;
  ASSERT_EQ(this->Inicializa(), S_OK);
  typename TypeParam::Ponteiro ponteiro = 1;
  typename TypeParam::Registro registro{};
  // A count of zero is refused, not treated as an empty success. The pointer and the record are
  // valid, so only the count can be the cause.
  EXPECT_EQ(TypeParam::LePonteiros(t, 0, &ponteiro, &registro), kArgumentoInvalido);
  EXPECT_EQ(t.Remove(0), kArgumentoInvalido);
}

TYPED_TEST(QuadroCadastros, ARecordInUseIsRefusedWith1588AndNothingIsWritten) {
  auto& t = *this->tratador_;
  ASSERT_EQ(this->Inicializa(), S_OK);
  this->Grava(0, "P01", "Corte");
  // Names and contents of all the company's files. Comparing the whole map also catches a file
  // created or deleted by the refused call.
  const std::map<std::string, std::string> antes = this->empresa_.Arquivos();
  const size_t linhas = this->Linhas().size();
  {
    CosturasFalsas usam(CosturasQueUsam());
    if constexpr (std::is_same_v<TypeParam, TipoRecurso>) {
      // A resource of the type.
      CPPServidorRecursos recursos;
      ASSERT_EQ(recursos.Inicializa(SessaoTeste(), 0), S_OK);
      _REG_PP_RECURSOPS recurso{};
      std::strcpy(recurso.szCodigo, "R1");
      // Ties the resource to type 1, the record saved above. This real record is the use that
      // Remove must find.
      recurso.ulPonteiroTipoRecurso = 1;
      int32_t p = 0;
      ASSERT_EQ(recursos.Grava(0, recurso, &p), S_OK);
      // Taken again because saving the resource has itself changed the files; the earlier copy
      // could not match any more.
      const std::map<std::string, std::string> comRecurso = this->empresa_.Arquivos();
      EXPECT_EQ(t.Remove(1), kEmUso);
      EXPECT_EQ(this->empresa_.Arquivos(), comRecurso);
      // Leaves before the comparisons at the end, which use the copy made before the resource
      // existed.
      return;
    }
    if constexpr (std::is_same_v<TypeParam, OperacaoProducao>) {
      // A report of 05/2024 names the operation. The checks open the month's files as the engine
      // does, creating the missing ones, and the resource types' files: the operations' own file
      // is what must stay.
      MesOP mes(static_cast<uint16_t>((2024 - 1848) * 12 + 5));
      mes.Apontamento({.operacao = 1});
      mes.Grava(this->empresa_);
      // Read after the report is written, just before the removal, so only what Remove does can
      // make a difference.
      const std::string operacoes = this->empresa_.Le("PPOPPCAB.DAT");
      EXPECT_EQ(t.Remove(1), kEmUso);
      EXPECT_EQ(this->empresa_.Le("PPOPPCAB.DAT"), operacoes);
      EXPECT_EQ(this->Linhas().size(), linhas);
      return;
    }
    // Processes, order types and resources reach this line. For them the use comes from the
    // replaced seams, with no other record to build.
    EXPECT_EQ(t.Remove(1), kEmUso);
  }
  EXPECT_EQ(this->empresa_.Arquivos(), antes);
  EXPECT_EQ(this->Linhas().size(), linhas);
}

TYPED_TEST(QuadroCadastros, GravaWaitsForTheEntityLockAndGivesItsHoldersMessageWhenTheClockRunsOut) {
  auto& t = *this->tratador_;
  ASSERT_EQ(this->Inicializa(), S_OK);
  // The lock is taken on another thread, so the handler's own thread meets it as held by somebody
  // else.
  MarcaDeOutraThread outro;
  ASSERT_EQ(outro.Marca(this->empresa_.Diretorio().c_str(), TypeParam::kMarca), 0);
  const DWORD inicio = GetTickCount();
  typename TypeParam::Ponteiro ponteiro = 0;
  EXPECT_EQ(TypeParam::Grava(t, 0, this->Novo("P01", "Corte"), &ponteiro), TypeParam::kMarcaOcupada);
  // The unsigned difference stays right if the tick counter wraps during the wait. The case
  // therefore lasts at least kEsperaMarca for each description.
  EXPECT_GE(GetTickCount() - inicio, CQVArqMarca::kEsperaMarca) << "it waited the whole time";
  EXPECT_TRUE(this->Linhas().empty());
  ASSERT_EQ(outro.Desmarca(), 0);
  EXPECT_EQ(TypeParam::Grava(t, 0, this->Novo("P01", "Corte"), &ponteiro), S_OK);
  // The attempt that timed out used up no number: the first record saved is still 1.
  EXPECT_EQ(Numero(ponteiro), 1);
}

// Every handler that stores codes, over the same company.
class CodigoCadastros : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    RegistraServidor();
    DefineAcessoTotal(true, {0});
  }

  // Saves a new record of this code through a handler of the session.
  template <class Tratador, class Registro, class Ponteiro = int32_t>
  static HRESULT Grava(const std::string& codigo) {
    // Each call uses a handler of its own, so no state passes from one save to the next except
    // through the company's files.
    Tratador tratador;
    // Any result other than S_OK (zero) is returned as it is, and the save is not tried.
    if (HRESULT hr = tratador.Inicializa(SessaoTeste(), 1)) return hr;
    Registro registro{};
    // copy adds no terminator; the zeroed record supplies it. The character too many reaches the
    // handler only if this array has room for it: 11 characters and the final zero need 12 bytes.
    codigo.copy(registro.szCodigo, sizeof registro.szCodigo - 1);
    Ponteiro ponteiro = 0;
    HRESULT hr;
    // Process flows name their save GravaFluxo. The choice is made at compile time, so the call a
    // handler lacks is never compiled for it.
    if constexpr (std::is_same_v<Tratador, CPPServidorFluxoProcesso>) {
      hr = tratador.GravaFluxo(0, registro, &ponteiro);
    } else {
      hr = tratador.Grava(0, registro, &ponteiro);
    }
    tratador.Finaliza();
    return hr;
  }
};

// A code one character longer than its field would be stored cut: no search by it would find the
// record, and a second save would write it again. It is refused before anything is written; a code
// that fills the field is kept.
TEST_F(CodigoCadastros, ACodeLongerThanItsFieldIsRefusedWith1587AndWritesNothing) {
  // A table row: a name for the trace, the longest code the stored field takes, and the save to
  // call. A plain function pointer lets handlers of unrelated types share the table.
  struct Caso {
    const char* cadastro;
    size_t campo;
    HRESULT (*grava)(const std::string& codigo);
  };
  const Caso casos[] = {
      {"processes", 10, &Grava<CPPServidorProcesso, _REG_VARMO_PROCESSOPS>},
      {"order types", 10, &Grava<CPPServidorTipoOP, _REG_VARMO_TIPO_OPPS>},
      {"resources", 10, &Grava<CPPServidorRecursos, _REG_PP_RECURSOPS>},
      {"resource types", 10, &Grava<CPPServidorTipoRecurso, _REG_PP_TIPO_RECURSOPS, uint32_t>},
      {"production operations", 10, &Grava<CPPServidorOperacaoProducao, _REG_VARMO_OPERACAO_PRODUCAOPS>},
      {"process flows", 10, &Grava<CPPServidorFluxoProcesso, _REG_VARMO_FLUXOPS>},
      {"sections", 12, &Grava<CPPServidorSecao, _REG_PP_SECAOPS, uint32_t>},
      {"collections", 10, &Grava<CPPServidorColecao, _REG_PP_COLECAOPS>},
      {"scrap reasons", 10, &Grava<CPPServidorMotivoRefugo, _REG_PP_MOTIVO_REFUGOPS>},
      {"maintenance plans", 10, &Grava<CPPServidorManutencao, _REG_PP_PLANO_MANUTENCAOPS>},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.cadastro);
    // For a field of 10 this is ten letters C, and the refused code below is the same with an X,
    // eleven in all.
    const std::string cheio(caso.campo, 'C');
    // The full code is saved first. It shows that the limit itself is accepted, and the files it
    // creates are already there when the copy is taken.
    ASSERT_EQ(caso.grava(cheio), S_OK);
    // Taken anew for each row, since the rows share one company and each accepted save changes its
    // files.
    const std::map<std::string, std::string> antes = empresa_.Arquivos();
    const size_t linhas = Linhas().size();
    EXPECT_EQ(caso.grava(cheio + "X"), kArgumentoInvalido);
    EXPECT_EQ(empresa_.Arquivos(), antes);
    EXPECT_EQ(Linhas().size(), linhas);
  }
}

// The free texts that every handler writes and reads through the frame's routines.
class TextosLivres : public EmpresaCadastros {
 protected:
  // Joins the two parts as they are and adds no separator.
  CString Caminho(const char* nome) const { return CString(empresa_.Diretorio().c_str()) + nome; }
};

TEST_F(TextosLivres, AWriteAppendsOrRewritesInPlaceAndOffsetZeroReadsEmptyWithoutTheFile) {
  const CString caminho = Caminho("PPTEXTOS.DAT");
  // The offset goes in and comes out: 0 means that the record has no text yet, so the write
  // appends and returns the new place.
  uint32_t primeiro = 0;
  ASSERT_EQ(PPGravaTextoLivre(caminho, "Primeiro texto", &primeiro), S_OK) << "the missing file is made";
  uint32_t segundo = 0;
  ASSERT_EQ(PPGravaTextoLivre(caminho, "Segundo", &segundo), S_OK);
  EXPECT_GT(segundo, primeiro);
  uint32_t curto = primeiro;
  // "Curto" has 5 characters against the 14 of the text it replaces, so it goes in the same place.
  ASSERT_EQ(PPGravaTextoLivre(caminho, "Curto", &curto), S_OK);
  EXPECT_EQ(curto, primeiro) << "a text that fits keeps its slot";
  uint32_t vazio = segundo;
  // An empty text takes no room: the caller gets offset 0, which reads back as empty.
  ASSERT_EQ(PPGravaTextoLivre(caminho, "", &vazio), S_OK);
  EXPECT_EQ(vazio, 0u);

  PPLeitorTextosLivres textos(caminho);
  CString texto;
  ASSERT_EQ(textos.Le(primeiro, texto), S_OK);
  EXPECT_STREQ(texto, "Curto");
  // The empty write changed only the copy in vazio. The old offset still leads to the old text, so
  // emptying a text does not erase it from the file.
  ASSERT_EQ(textos.Le(segundo, texto), S_OK);
  EXPECT_STREQ(texto, "Segundo");
  EXPECT_EQ(textos.Fecha(), S_OK);

  // Text left in the variable shows that the read empties it and does not merely leave it alone.
  texto = "antes";
  EXPECT_EQ(PPLeTextoLivre(Caminho("PPAUSENT.DAT"), 0, texto), S_OK);
  EXPECT_TRUE(texto.IsEmpty());
  // Reading must not create the missing file, unlike the first write above.
  EXPECT_FALSE(empresa_.Existe("PPAUSENT.DAT"));
}

TEST_F(TextosLivres, AFileThatIsNoTextFileGives1590AndStaysAsItIs) {
  empresa_.Escreve("PPTEXTOS.DAT", "no text file");
  uint32_t ulTexto = 0;
  EXPECT_EQ(PPGravaTextoLivre(Caminho("PPTEXTOS.DAT"), "Texto", &ulTexto), PPErroHResult(1590));
  CString texto;
  // A non-zero offset is needed here, since offset 0 reads as empty without the file.
  EXPECT_EQ(PPLeTextoLivre(Caminho("PPTEXTOS.DAT"), 4, texto), PPErroHResult(1590));
  EXPECT_EQ(empresa_.Le("PPTEXTOS.DAT"), "no text file");
}

}  // namespace

}  // namespace QuadroCadastrosTest
