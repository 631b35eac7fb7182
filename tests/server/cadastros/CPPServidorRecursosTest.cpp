// The resources handler: its record layout and texts, the counter operations and their history,
// the filter with the user's branches, the movement checks and removal, and its COM class. The
// frame's own cases run on it in QuadroCadastrosTest.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "foundation/CQVDiarioOperacao.h"
#include "platform/com/apartment.h"
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"
#include "platform/win32/directory.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/cadastros/CQVPP_Recursos.h"
#include "server/PPDiarioOperacao.h"
#include "server/op/PPCodigosOP.h"
#include "tests/foundation/DiariosAlterados.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/server/op/PeriodosOP.h"
#include "tests/support/CamposTeste.h"

namespace CPPServidorRecursosTest {

namespace {

// The refusals have different codes, so a test that expects one of them also shows which check of
// the handler answered.
constexpr HRESULT kNaoInicializado = PPErroHResult(1585);
constexpr HRESULT kRemovido = PPErroHResult(1586);
constexpr HRESULT kArgumentoInvalido = PPErroHResult(1587);
constexpr HRESULT kEmUso = PPErroHResult(1588);
constexpr HRESULT kSemContador = PPErroHResult(1592);
// Returned by this test's own failing removal of plans. When Remove answers the same value, the
// error came through the handler unchanged.
constexpr HRESULT kFalhaPlanos = static_cast<HRESULT>(0x80040777);
// Records lie one after another and are found by multiplication. The first saved resource gets
// pointer 1 and starts at byte 200, so record 0 never holds a resource.
constexpr uint32_t kTamanhoRecurso = 200;
constexpr uint32_t kTamanhoCorrecao = 40;
constexpr uint8_t kLeDetalhe = 2;
// Months are counted twelve to a year from 1848: 176 * 12 + 5 gives 2117.
constexpr uint16_t kMaio2024 = (2024 - 1848) * 12 + 5;  // the pinned clock's month

// Copies the bytes out instead of casting the address, because a field of a string's data need not
// be aligned for its type. There is no bounds check: the bytes must reach at least deslocamento +
// sizeof(T).
template <class T>
T Campo(const std::string& bytes, size_t deslocamento) {
  T valor;
  std::memcpy(&valor, bytes.data() + deslocamento, sizeof valor);
  return valor;
}

// Record n of a record file's bytes.
std::string Registro(const std::string& arquivo, uint32_t tamanho, uint32_t n) {
  // The widening to size_t comes before the product, so the offset is not computed in 32 bits.
  // With a size of 200, record 1 is bytes 200 to 399. substr throws if the record begins past the
  // end, and gives a shorter string if the file ends inside it.
  return arquivo.substr(static_cast<size_t>(n) * tamanho, tamanho);
}

// The text at a byte offset of a text file: its 16-bit length, then its bytes.
std::string Texto(const std::string& arquivo, uint32_t deslocamento) {
  // For a text of 20 characters the first two bytes hold 20 and the text starts at deslocamento +
  // 2. The offset must come from a record that has a text, since an offset of 0 there means that
  // none was stored.
  return arquivo.substr(deslocamento + 2, Campo<uint16_t>(arquivo, deslocamento));
}

// A resource that the default filter shows: active and in branch 1, the one branch that the
// fixture opens to the user. The rest is zero, so a test sets only what it is about. The fixed
// description is why the history lines below end in "Torno".
_REG_PP_RECURSOPS Recurso(const char* codigo, uint16_t usFilial = 1) {
  _REG_PP_RECURSOPS recurso{};
  std::strcpy(recurso.szCodigo, codigo);
  std::strcpy(recurso.szDescricao, "Torno");
  recurso.usPonteiroFilial = usFilial;
  recurso.cAtivo = 1;
  return recurso;
}

class ServidorRecursos : public EmpresaCadastros {
 protected:
  // The access is defined before Inicializa, and a test that changes it calls Inicializa again.
  // The final argument 1 starts the handler in its COM mode, in which it writes history lines;
  // with 0 it writes none.
  void SetUp() override {
    EmpresaCadastros::SetUp();
    DefineAcessoTotal(true, {1});  // user 7 may work in branch 1 only
    ASSERT_EQ(recursos_.Inicializa(SessaoTeste(), 1), S_OK);
  }
  void TearDown() override {
    recursos_.Finaliza();
    EmpresaCadastros::TearDown();
  }

  // Pointer 0 asks for a new record, and the pointer given to it is returned. A failed save is
  // reported without ending the test and normally returns 0, so callers that depend on the pointer
  // assert its value.
  int32_t Grava(const _REG_PP_RECURSOPS& recurso) {
    int32_t ponteiro = 0;
    EXPECT_EQ(recursos_.Grava(0, recurso, &ponteiro), S_OK) << recurso.szCodigo;
    return ponteiro;
  }
  // Saves process P01, which resource lRecurso can run.
  void GravaProcessoDoRecurso(int32_t lRecurso, int32_t* plProcesso) {
    // The handler is started with 0, so saving the process adds nothing to the history that the
    // tests count. A failed ASSERT here leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    CPPServidorProcesso processos;
    ASSERT_EQ(processos.Inicializa(SessaoTeste(), 0), S_OK);
    _REG_PP_PROCESSO_RECURSOPS recursoProcesso{};
    recursoProcesso.lPonteiroRecurso = lRecurso;
    _REG_VARMO_PROCESSOPS processo{};
    std::strcpy(processo.szCodigo, "P01");
    processo.usQtdRecursos = 1;
    // The process only points at the local resource entry, so that entry has to live until Grava
    // has returned.
    processo.pregRecursos = &recursoProcesso;
    ASSERT_EQ(processos.Grava(0, processo, plProcesso), S_OK);
    processos.Finaliza();
  }
  int32_t GravaComContador(const char* codigo, int64_t contador) {
    _REG_PP_RECURSOPS recurso = Recurso(codigo);
    // Without this flag a manual correction of the resource is refused with kSemContador.
    recurso.cPossuiContador = 1;
    // Counters are fixed-point numbers with four decimal places: 120 units are stored and compared
    // as 1200000.
    recurso.vContadorAtual = Unidades(contador);
    return Grava(recurso);
  }
  // The reason is copied with strcpy, so it must fit szMotivo with its terminator. The test that
  // fills the whole field builds its record itself for that reason.
  HRESULT Corrige(uint32_t ulRecurso, int64_t contador, const char* motivo) {
    _REG_PP_RECURSO_HISTORICO_CONTADORPS correcao{};
    correcao.ulPonteiroRecurso = ulRecurso;
    correcao.vContadorGravado = Unidades(contador);
    std::strcpy(correcao.szMotivo, motivo);
    return recursos_.AlteraManualContadorRecurso(correcao);
  }
  // Takes the handler as a parameter so that the filter test can list through a second handler as
  // well as through the fixture's.
  static std::vector<int32_t> Ponteiros(CPPServidorRecursos& recursos) {
    _REG_VARMO_PONTEIROSPS lista{};
    EXPECT_EQ(recursos.BuscaPonteiros(&lista), S_OK);
    return PonteirosLista(lista);
  }
  // Reads the counter from the file at byte 16 of the record, so a value that the handler merely
  // held in memory would not satisfy the tests.
  int64_t ContadorGravado(uint32_t n) const {
    return Campo<int64_t>(Registro(empresa_.Le("PPRECURS.DAT"), kTamanhoRecurso, n), 16);
  }

  CPPServidorRecursos recursos_;
};

TEST_F(ServidorRecursos, GravaWritesTheRecordAndItsDetailAndLeGivesThemBack) {
  _REG_PP_RECURSOPS recurso = Recurso("TORNO01");
  std::strcpy(recurso.szDescricao, "Torno CNC");
  // Distinct values are used for most fields, so that a field written at another's offset shows up
  // in the checks of the raw record below.
  recurso.vCapacidade = Unidades(8);
  recurso.vContadorAtual = Unidades(120);
  recurso.lPonteiroSecao = 3;
  recurso.ulPonteiroTipoRecurso = 4;
  recurso.usNumeroDigitosContador = 6;
  recurso.cTipo = 2;
  recurso.cPossuiContador = 1;
  std::strcpy(recurso.szNomeContadorInicial, "Horimetro");
  std::strcpy(recurso.szDetalhe, "Revisar a cada turno");
  int32_t ponteiro = 0;
  ASSERT_EQ(recursos_.Grava(0, recurso, &ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 1);

  const std::string disco = Registro(empresa_.Le("PPRECURS.DAT"), kTamanhoRecurso, 1);
  EXPECT_EQ(Campo<int64_t>(disco, 0), 80000);
  EXPECT_EQ(Campo<int64_t>(disco, 16), 1200000) << "the counter comes from the COM record";
  EXPECT_EQ(Campo<uint32_t>(disco, 48), 3u);
  EXPECT_EQ(Campo<uint32_t>(disco, 56), 4u);
  EXPECT_EQ(Campo<uint16_t>(disco, 60), 1);
  EXPECT_EQ(Campo<uint16_t>(disco, 62), 6);
  // The explicit length keeps the trailing zeros in the expected string: seven characters and
  // three zeros fill the ten bytes compared. Without it the string would end at the first zero and
  // the padding would go unchecked.
  EXPECT_EQ(disco.substr(64, 10), std::string("TORNO01\0\0\0", 10));
  EXPECT_EQ(disco.substr(74, 10), std::string("Torno CNC\0", 10));
  EXPECT_EQ(disco.substr(124, 10), std::string("Horimetro\0", 10));
  // Byte 164 is the removal mark: 0 for a live resource, 1 once Remove has marked it.
  EXPECT_EQ(disco[164], 0);
  EXPECT_EQ(disco[165], 1);
  EXPECT_EQ(disco[166], 2);
  EXPECT_EQ(disco[170], 1);
  // The record does not hold the detail itself. Bytes 44 to 47 give its offset in PPRECDET.DAT,
  // where it is stored with its length.
  EXPECT_EQ(Texto(empresa_.Le("PPRECDET.DAT"), Campo<uint32_t>(disco, 44)), "Revisar a cada turno");

  _REG_PP_RECURSOPS lido{};
  ASSERT_EQ(recursos_.Le(1, &lido, kLeDetalhe), S_OK);
  EXPECT_EQ(lido.lPosicaoRecurso, 1);
  EXPECT_STREQ(lido.szCodigo, "TORNO01");
  EXPECT_STREQ(lido.szNomeContadorInicial, "Horimetro");
  EXPECT_EQ(lido.vContadorAtual.int64, 1200000);
  EXPECT_EQ(lido.usNumeroDigitosContador, 6);
  EXPECT_EQ(lido.cPossuiContador, 1);
  EXPECT_STREQ(lido.szDetalhe, "Revisar a cada turno");
  // The same structure is reused while it still holds the detail of the previous read, so an empty
  // text here also proves that Le clears what it does not deliver.
  ASSERT_EQ(recursos_.Le(1, &lido, 0), S_OK);
  EXPECT_STREQ(lido.szDetalhe, "") << "the detail only with bit 1";
  EXPECT_EQ(recursos_.Le(1, nullptr, 0), E_POINTER);
  // Exactly one line is expected, which also shows that the reads above leave no trace in the
  // history.
  EXPECT_EQ(Linhas(), std::vector<LinhaCadastro>({{'I', "Recurso: TORNO01 - Torno CNC"}}));
}

TEST_F(ServidorRecursos, FullTextFieldsAreNeverReadPastTheirEndAndComeBackTerminated) {
  _REG_PP_RECURSOPS recurso = Recurso("R");
  std::memset(recurso.szCodigo, 'C', 10);  // the code fills its disk field; a longer one is refused
  // This fills the field to its last byte and leaves no terminator. The name is 20 bytes on disk
  // and returns with all 20 characters, so the field in the COM record has room for the terminator
  // too.
  std::memset(recurso.szNomeContadorFinal, 'F', sizeof recurso.szNomeContadorFinal);
  std::memset(recurso.szDetalhe, 'D', sizeof recurso.szDetalhe);
  recurso.cAtivo = 7;  // right after the detail: read past it, it would join the text
  ASSERT_EQ(Grava(recurso), 1);

  const std::string disco = Registro(empresa_.Le("PPRECURS.DAT"), kTamanhoRecurso, 1);
  EXPECT_EQ(disco.substr(64, 10), std::string(10, 'C'));
  EXPECT_EQ(disco.substr(144, 20), std::string(20, 'F'));
  // All 512 characters reach the text file, because the stored length replaces a terminator.
  // Reading back gives 511, since the last byte of the COM field is then needed for the
  // terminator.
  EXPECT_EQ(Texto(empresa_.Le("PPRECDET.DAT"), Campo<uint32_t>(disco, 44)), std::string(512, 'D'));
  _REG_PP_RECURSOPS lido{};
  ASSERT_EQ(recursos_.Le(1, &lido, kLeDetalhe), S_OK);
  EXPECT_EQ(std::string(lido.szCodigo), std::string(10, 'C'));
  EXPECT_EQ(std::string(lido.szNomeContadorFinal), std::string(20, 'F'));
  EXPECT_EQ(std::string(lido.szDetalhe), std::string(511, 'D'));
}

TEST_F(ServidorRecursos, GravaLeavesANegativePointerToTheEngine) {
  Grava(Recurso("R1"));
  const std::string antes = empresa_.Le("PPRECURS.DAT");
  int32_t ponteiro = 0;
  const HRESULT hr = recursos_.Grava(-1, Recurso("R2"), &ponteiro);
  // The handler has no check of its own for a negative pointer, so the error must be some other
  // failure than its invalid-argument answer. The file comparison then shows that the failed save
  // wrote nothing.
  EXPECT_NE(hr, kArgumentoInvalido);
  EXPECT_TRUE(FAILED(hr)) << "past the end of the file";
  EXPECT_EQ(empresa_.Le("PPRECURS.DAT"), antes);
}

TEST_F(ServidorRecursos, AManualCorrectionRecordsTheOldAndNewCounterAndIsListedPerResource) {
  ASSERT_EQ(GravaComContador("R1", 120), 1);
  ASSERT_EQ(GravaComContador("R2", 50), 2);
  // Resource 2 is corrected first on purpose. The correction of resource 1 becomes record 2 of the
  // file but the first of that resource, which separates numbering per resource from numbering by
  // file position.
  ASSERT_EQ(Corrige(2, 55, "Outro recurso"), S_OK);
  ASSERT_EQ(Corrige(1, 100, "Troca do sensor"), S_OK);

  const std::string correcoes = empresa_.Le("PPRCHSCN.DAT");
  // Two corrections make three records of 40 bytes, 120 in all, because record 0 is not a
  // correction here either.
  ASSERT_EQ(correcoes.size(), 3 * kTamanhoCorrecao);
  const std::string correcao = Registro(correcoes, kTamanhoCorrecao, 2);
  // The old counter is at byte 0 and the new one at byte 8. The old value is taken from the
  // resource, since Corrige passes only the new one.
  EXPECT_EQ(Campo<int64_t>(correcao, 0), 1200000);
  EXPECT_EQ(Campo<int64_t>(correcao, 8), 1000000);
  EXPECT_EQ(Campo<uint32_t>(correcao, 16), 1u);
  EXPECT_EQ(Texto(empresa_.Le("PPRECDET.DAT"), Campo<uint32_t>(correcao, 20)), "Troca do sensor");
  EXPECT_EQ(Campo<uint32_t>(correcao, 24), kUsuarioTeste);
  EXPECT_EQ(Campo<uint16_t>(correcao, 28), DiaFixado());
  // The time is kept as minutes of the day, so 10:00 is stored as 600.
  EXPECT_EQ(Campo<uint16_t>(correcao, 30), 10 * 60) << "the pinned 10:00";
  EXPECT_EQ(correcao.substr(32), std::string(8, '\0'));
  EXPECT_EQ(ContadorGravado(1), 1000000);
  EXPECT_EQ(ContadorGravado(2), 550000);

  _REG_PP_LISTA_RECURSO_HISTORICO_CONTADORPS lista{};
  ASSERT_EQ(recursos_.BuscaHistoricoAlteracaoManualContador(1, &lista), S_OK);
  ASSERT_EQ(lista.ulQuantidade, 1u);
  // The entry is copied before the list is freed, because the list's memory belongs to the caller
  // and the checks below still need the values.
  const _REG_PP_RECURSO_HISTORICO_CONTADORPS entrada = lista.pregLista[0];
  CoTaskMemFree(lista.pregLista);
  EXPECT_EQ(entrada.ulContadorHistorico, 1u) << "the first of the resource, second of the file";
  EXPECT_EQ(entrada.vContadorAnterior.int64, 1200000);
  EXPECT_EQ(entrada.vContadorGravado.int64, 1000000);
  EXPECT_EQ(entrada.ulPonteiroRecurso, 1u);
  EXPECT_EQ(entrada.ulPonteiroUsuarioGravacao, kUsuarioTeste);
  EXPECT_EQ(entrada.usDataGravacao, DiaFixado());
  EXPECT_EQ(entrada.usHoraGravacao, 10 * 60);
  EXPECT_STREQ(entrada.szMotivo, "Troca do sensor");
  // Both lines come from saving the two resources.
  EXPECT_EQ(Linhas().size(), 2u) << "a correction writes no history line";

  // Resource 3 was never saved, yet the answer is success with an empty list and a null array.
  // Only pointer 0 is refused as an argument.
  ASSERT_EQ(recursos_.BuscaHistoricoAlteracaoManualContador(3, &lista), S_OK);
  EXPECT_EQ(lista.ulQuantidade, 0u);
  EXPECT_EQ(lista.pregLista, nullptr);
  EXPECT_EQ(recursos_.BuscaHistoricoAlteracaoManualContador(0, &lista), kArgumentoInvalido);
  EXPECT_EQ(recursos_.BuscaHistoricoAlteracaoManualContador(1, nullptr), E_POINTER);
}

TEST_F(ServidorRecursos, AReasonIsStoredWithinItsFieldAndComesBackCutSoItsTerminatorFits) {
  ASSERT_EQ(GravaComContador("R1", 10), 1);
  ASSERT_EQ(Corrige(1, 11, ""), S_OK);
  _REG_PP_RECURSO_HISTORICO_CONTADORPS cheia{};
  cheia.ulPonteiroRecurso = 1;
  cheia.vContadorGravado = Unidades(12);
  std::memset(cheia.szMotivo, 'M', sizeof cheia.szMotivo);  // 202 characters, no terminator
  // A marker outside the reason. If the copy ran on past the 202 characters it could join the
  // stored text, and the comparison with exactly 202 letters would fail.
  cheia.cFiller[0] = 'X';
  ASSERT_EQ(recursos_.AlteraManualContadorRecurso(cheia), S_OK);

  const std::string correcoes = empresa_.Le("PPRCHSCN.DAT");
  EXPECT_EQ(Campo<uint32_t>(Registro(correcoes, kTamanhoCorrecao, 1), 20), 0u) << "no reason, no text";
  const uint32_t motivo = Campo<uint32_t>(Registro(correcoes, kTamanhoCorrecao, 2), 20);
  EXPECT_EQ(Texto(empresa_.Le("PPRECDET.DAT"), motivo), std::string(202, 'M'));

  _REG_PP_LISTA_RECURSO_HISTORICO_CONTADORPS lista{};
  ASSERT_EQ(recursos_.BuscaHistoricoAlteracaoManualContador(1, &lista), S_OK);
  ASSERT_EQ(lista.ulQuantidade, 2u);
  EXPECT_STREQ(lista.pregLista[0].szMotivo, "");
  EXPECT_EQ(lista.pregLista[1].ulContadorHistorico, 2u);
  // The field has 202 bytes, so one character is given up for the terminator on the way out, while
  // the text on disk stays whole.
  EXPECT_EQ(std::string(lista.pregLista[1].szMotivo), std::string(201, 'M'));
  CoTaskMemFree(lista.pregLista);
}

TEST_F(ServidorRecursos, CountersRefuseResourcesWithoutCounterRemovedOrUnnamedAndWriteNothing) {
  ASSERT_EQ(Grava(Recurso("SEM")), 1);
  // The removed resource does have a counter, so its refusal can only come from the removal and
  // not from a missing counter.
  ASSERT_EQ(GravaComContador("REM", 5), 2);
  ASSERT_EQ(recursos_.Remove(2), S_OK);
  const std::string recursosAntes = empresa_.Le("PPRECURS.DAT");
  // The reason of a correction goes to this file, so comparing it shows that a refused correction
  // leaves no stray text behind.
  const std::string textosAntes = empresa_.Le("PPRECDET.DAT");
  _REG_PP_ATUALIZA_CONTADOR_RECURSOPS atualizacao{Unidades(9)};

  EXPECT_EQ(Corrige(1, 9, "sem contador"), kSemContador);
  EXPECT_EQ(Corrige(2, 9, "removido"), kRemovido);
  EXPECT_EQ(Corrige(0, 9, "nenhum"), kArgumentoInvalido);
  EXPECT_EQ(recursos_.AtualizaContador(2, atualizacao), kRemovido);
  EXPECT_EQ(recursos_.AtualizaContador(0, atualizacao), kArgumentoInvalido);
  EXPECT_EQ(empresa_.Le("PPRECURS.DAT"), recursosAntes);
  EXPECT_EQ(empresa_.Le("PPRECDET.DAT"), textosAntes);
  // A refused correction is put back whole: the corrections file that its opening made goes too.
  EXPECT_EQ(empresa_.Le("PPRCHSCN.DAT"), "");

  CPPServidorRecursos novo;
  EXPECT_EQ(novo.AtualizaContador(1, atualizacao), kNaoInicializado);
  // The empty record also names resource 0, which an initialised handler refuses as an invalid
  // argument. Getting the other code shows that initialisation is checked first.
  EXPECT_EQ(novo.AlteraManualContadorRecurso({}), kNaoInicializado);
}

TEST_F(ServidorRecursos, AtualizaContadorStoresTheReadingWithoutCorrectionOrHistory) {
  ASSERT_EQ(GravaComContador("R1", 120), 1);
  // Saving the resource has already written a line, so the count is taken here and must be the
  // same after the reading is stored.
  const size_t linhas = Linhas().size();
  ASSERT_EQ(recursos_.AtualizaContador(1, {Unidades(130)}), S_OK);
  EXPECT_EQ(ContadorGravado(1), 1300000);
  EXPECT_FALSE(empresa_.Existe("PPRCHSCN.DAT")) << "no correction";
  EXPECT_EQ(Linhas().size(), linhas);
}

// An order operation of another thread, in flight with the order lock held and its journal open:
// until it writes a resource, a resource is read and saved without waiting for it; once it has
// written the resource's counter, a read waits for its end (which the test clock runs past, to the
// lock's time-out), and after its end finds its value.
TEST_F(ServidorRecursos, AReadAndASaveWaitOnlyForAnOrderOperationThatWroteTheResources) {
  const int32_t lRecurso = GravaComContador("R1", 100);
  const std::string diretorio = empresa_.Diretorio();
  // The two threads take turns through this number. The worker sets 1 once its operation has begun
  // and 3 once the counter is written; the test sets 2 to let it write and 4 to let it end. A
  // negative value reports that the worker's step failed.
  std::atomic<int> passo{0};
  // Not atomic itself: the worker writes it before it stores passo, and the test reads it only
  // after seeing that step or after join.
  HRESULT hrOperacao = S_OK;
  const auto espera = [&](int ate) {
    while (passo < ate) std::this_thread::yield();
  };
  std::thread operacao([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CQVArqMarca ordens;
    CQVDiarioOperacao diario;
    CQVDiarioLido deixado;
    // The order lock is taken before the journal is opened and begun, and && stops at the first
    // failure, so no journal is touched without the lock.
    const bool iniciada = ordens.Marca(diretorio.c_str(), kPPMarcaOP) == 0 &&
                          diario.Abre((diretorio + "PPOPERACAO.DIA").c_str(), deixado) == S_OK &&
                          diario.Inicia('O', 0, PPGuardaArquivoOP) == S_OK;
    passo = iniciada ? 1 : -1;
    espera(2);
    CPPServidorRecursos recursos;
    hrOperacao = recursos.Inicializa(SessaoTeste(), 0);
    if (hrOperacao == S_OK) hrOperacao = recursos.AtualizaContador(static_cast<uint32_t>(lRecurso), {Unidades(150)});
    passo = hrOperacao == S_OK ? 3 : -3;
    espera(4);
    // Emptying the journal is what ends the operation. Until then the counter counts as written by
    // an operation in flight, and the read of the resources is made to wait.
    diario.Esvazia();
    recursos.Finaliza();
    CoUninitialize();
  });
  // Whether the operation reached that step rather than failed.
  const auto chega = [&](int ate) {
    while (passo != ate && passo >= 0) std::this_thread::yield();
    // A negative step ends the wait as well, so a failure in the worker gives false here instead
    // of an endless loop.
    return passo == ate;
  };
  _REG_PP_RECURSOPS lido{};
  int32_t ponteiro = 0;
  // From here to join the checks do not use ASSERT. Leaving the test early would destroy a thread
  // that can still be joined, which terminates the program, and the worker would still be waiting
  // for its next step.
  if (chega(1)) {
    EXPECT_EQ(recursos_.Le(lRecurso, &lido, 0), S_OK);
    // The whole record is saved back with only the description changed. Together with the later
    // counter it shows that neither write undoes the other: the last read finds both "Prensa" and
    // 150.
    std::strcpy(lido.szDescricao, "Prensa");
    EXPECT_EQ(recursos_.Grava(lRecurso, lido, &ponteiro), S_OK);
  }
  passo = 2;
  if (chega(3)) {
    EXPECT_EQ(recursos_.Le(lRecurso, &lido, 0), PPErroHResultMotor(QVMensagemMarca(kPPMarcaRecurso, true)));
  }
  EXPECT_EQ(passo, 3) << "the operation began and wrote the counter: 0x" << std::hex << hrOperacao;
  // Set whatever happened before, because the worker waits for step 4 and join would otherwise
  // never return.
  passo = 4;
  operacao.join();
  ASSERT_EQ(recursos_.Le(lRecurso, &lido, 0), S_OK);
  EXPECT_EQ(lido.vContadorAtual.int64, 1500000);
  EXPECT_STREQ(lido.szDescricao, "Prensa");
}

// The filter's fields, each against records that differ in it; the user may work in branches 1
// and 999 (the last byte of the user record), so branches 2 and 1000 (past the record) are hidden.
TEST_F(ServidorRecursos, TheFilterTestsEachFieldAndHidesBranchesTheUserMayNotWorkIn) {
  DefineAcessoTotal(true, {1, 999});
  // The handler is started again because the user's branches were changed after SetUp had
  // initialised it.
  ASSERT_EQ(recursos_.Inicializa(SessaoTeste(), 1), S_OK);
  // R1 and R2 differ in type, kind, section and active flag but share branch 1, so each of those
  // filter fields can single one out. R3 to R5 differ from the default only in their branch.
  _REG_PP_RECURSOPS r1 = Recurso("R1");
  r1.ulPonteiroTipoRecurso = 4;
  r1.cTipo = 1;
  r1.lPonteiroSecao = 3;
  _REG_PP_RECURSOPS r2 = Recurso("R2");
  r2.ulPonteiroTipoRecurso = 5;
  r2.cTipo = 2;
  r2.lPonteiroSecao = 4;
  r2.cAtivo = 0xFF;
  ASSERT_EQ(Grava(r1), 1);
  ASSERT_EQ(Grava(r2), 2);
  ASSERT_EQ(Grava(Recurso("R3", 2)), 3);
  ASSERT_EQ(Grava(Recurso("R4", 999)), 4);
  ASSERT_EQ(Grava(Recurso("R5", 1000)), 5);

  int32_t lProcesso = 0;
  ASSERT_NO_FATAL_FAILURE(GravaProcessoDoRecurso(2, &lProcesso));

  struct Caso {
    const char* nome;
    _REG_PP_FILTRO_RECURSOPS filtro;
    std::vector<int32_t> esperados;
  };
  // Builds a filter that is zero except for what the given lambda sets, so each case tests just
  // the fields it names.
  auto filtro = [](auto muda) {
    _REG_PP_FILTRO_RECURSOPS f{};
    muda(f);
    return f;
  };
  using F = _REG_PP_FILTRO_RECURSOPS;
  // The empty filter already hides resources 3 and 5 for their branches, hence 1, 2 and 4. An
  // active flag of 0xFF finds nothing, not even R2, which stores that same value, while a kind of
  // 3 is ignored rather than matching nothing.
  const Caso casos[] = {
      {"empty", {}, {1, 2, 4}},
      {"branches not checked", filtro([](F& f) { f.cNaoVerificarFiliaisAtivas = 1; }), {1, 2, 3, 4, 5}},
      {"type", filtro([](F& f) { f.ulPonteiroTipoRecurso = 5; }), {2}},
      {"active", filtro([](F& f) { f.cAtivo = 1; }), {1, 4}},
      {"negative active", filtro([](F& f) { f.cAtivo = 0xFF; }), {}},
      {"kind 1", filtro([](F& f) { f.cTipo = 1; }), {1}},
      {"kind 2", filtro([](F& f) { f.cTipo = 2; }), {2}},
      {"kind 3 tests nothing", filtro([](F& f) { f.cTipo = 3; }), {1, 2, 4}},
      {"section", filtro([](F& f) { f.lPonteiroSecao = 4; }), {2}},
      {"resource", filtro([](F& f) { f.lPonteiroRecurso = 4; }), {4}},
      {"branch the user may not work in", filtro([](F& f) { f.usPonteiroFilial = 2; }), {}},
      {"that branch unchecked", filtro([](F& f) {
         // Turning the access check off does not turn off the branch condition: resource 3 alone
         // is listed, not all five.
         f.usPonteiroFilial = 2;
         f.cNaoVerificarFiliaisAtivas = 1;
       }),
       {3}},
      {"process", filtro([&](F& f) { f.lPonteiroProcesso = lProcesso; }), {2}},
      {"missing process", filtro([](F& f) { f.lPonteiroProcesso = 9; }), {}},
  };
  for (const Caso& caso : casos) {
    // SetFiltro replaces the previous filter, so no condition is carried from one case into the
    // next.
    ASSERT_EQ(recursos_.SetFiltro(caso.filtro), S_OK);
    EXPECT_EQ(Ponteiros(recursos_), caso.esperados) << caso.nome;
  }

  // Without COM the user's branches come from the base system's user server.
  CPPServidorRecursos semCOM;
  ASSERT_EQ(semCOM.Inicializa(SessaoTeste(), 0), S_OK);
  EXPECT_EQ(Ponteiros(semCOM), std::vector<int32_t>({1, 2, 4}));
  // The five lines are those of the five resources saved through the fixture's handler. The
  // process was saved by a handler started with 0 and adds none.
  EXPECT_TRUE(Linhas().size() == 5u) << "a handler without COM writes no history";
  semCOM.Finaliza();
}

// What each resource is named by; only resource 1 is free.
class MovimentoRecursos : public ServidorRecursos {
 protected:
  // Static because the replaced functions are plain function pointers and cannot carry a fixture
  // with them. SetUp therefore clears it, or a test would see the calls of an earlier one.
  static inline std::vector<int32_t> planosRemovidos_;

  static HRESULT PlanoDoRecurso5(const _REG_VARMO_INICIALIZAPS&, int32_t lPonteiroRecurso, uint8_t* pcUsado) {
    *pcUsado = lPonteiroRecurso == 5 ? 1 : 0;
    return S_OK;
  }
  static HRESULT AnotaPlanosRemovidos(const _REG_VARMO_INICIALIZAPS&, int32_t lPonteiroRecurso) {
    planosRemovidos_.push_back(lPonteiroRecurso);
    return S_OK;
  }
  // The plans' removal that fails, noting whether the resource's lock was held then and the
  // resource still live.
  static inline const EmpresaTeste* empresaPlanos_ = nullptr;
  static inline bool bMarcaPresa_ = false;
  static inline bool bRecursoVivo_ = false;
  static HRESULT PlanosFalham(const _REG_VARMO_INICIALIZAPS&, int32_t lPonteiroRecurso) {
    CQVArqMarca outra;
    // A second lock object tries to take lock 6. A result other than 0 means that it is taken,
    // which here means that Remove is still holding it.
    bMarcaPresa_ = outra.Marca(empresaPlanos_->Diretorio().c_str(), 6) != 0;
    // The file is read in the middle of the removal, so this captures the order of steps: a byte
    // 164 that is already 1 means that the mark was written before the plans were touched.
    bRecursoVivo_ = Registro(empresaPlanos_->Le("PPRECURS.DAT"), kTamanhoRecurso, lPonteiroRecurso)[164] == 0;
    return kFalhaPlanos;
  }
  // Remove of the resource with a removal of its plans that fails.
  HRESULT RemoveComPlanosQueFalham(int32_t lRecurso) {
    PPCosturasCadastros falsas = Costuras();
    falsas.pRemovePlanosRecurso = &PlanosFalham;
    CosturasFalsas costuras(falsas);
    // Must be set before Remove, because the failing function reads the company's files through
    // it.
    empresaPlanos_ = &empresa_;
    return recursos_.Remove(lRecurso);
  }
  static PPCosturasCadastros Costuras() {
    // Starts from the functions in place and changes two, so everything else that the handlers
    // call through this table works as usual.
    PPCosturasCadastros costuras = PPGetCosturasCadastros();
    costuras.pVerificaUsoRecursoPlano = &PlanoDoRecurso5;
    costuras.pRemovePlanosRecurso = &AnotaPlanosRemovidos;
    return costuras;
  }

  void SetUp() override {
    ServidorRecursos::SetUp();
    planosRemovidos_.clear();
    // The codes are saved in order and get pointers 1 to 6, each named after what will hold it.
    // The process, orders, report and replaced plan check below refer to them by those numbers.
    for (const char* codigo : {"LIVRE", "PROC", "OP", "APONT", "PLANO", "OPFIM"}) Grava(Recurso(codigo));
    int32_t lProcesso = 0;
    ASSERT_NO_FATAL_FAILURE(GravaProcessoDoRecurso(2, &lProcesso));

    MesOP mes(kMaio2024);
    OrdemTeste ativa;
    ativa.situacao = 1;
    // This order names resource 3, and its situation of 1 counts as active. The one below names
    // resource 6 with situation 50, which does not hold the resource.
    ativa.processos = {{1, {}, {3}, {}}};
    mes.Ordem(ativa);
    OrdemTeste concluida;
    concluida.situacao = 50;
    concluida.processos = {{1, {}, {6}, {}}};
    mes.Ordem(concluida);
    ApontamentoTeste apontamento;
    apontamento.recursos = {{4, {}}};
    mes.Apontamento(apontamento);
    mes.Grava(empresa_);
  }
};

TEST_F(MovimentoRecursos, AResourceHasMovementWhenAProcessMaintenanceActiveOrderOrReportNamesIt) {
  CosturasFalsas costuras(Costuras());
  const uint8_t esperados[] = {0, 1, 1, 1, 1, 0};
  for (int32_t recurso = 1; recurso <= 6; ++recurso) {
    // The 9 is neither possible answer, so a call that succeeds without filling its output is
    // caught.
    uint8_t cHouve = 9;
    ASSERT_EQ(recursos_.VerificaMovimentoRecurso(recurso, &cHouve), S_OK) << recurso;
    EXPECT_EQ(cHouve, esperados[recurso - 1]) << "resource " << recurso;
  }
  EXPECT_EQ(recursos_.VerificaMovimentoRecurso(1, nullptr), E_POINTER);
  uint8_t cHouve = 9;
  EXPECT_EQ(recursos_.VerificaMovimentoRecurso(0, &cHouve), kArgumentoInvalido) << "no resource, whatever the processes";
  // A refused call still sets the output to 0, so the caller does not keep an old value.
  EXPECT_EQ(cHouve, 0);
}

TEST_F(MovimentoRecursos, RemoveRefusesAResourceOfAnActiveOrderAndRemovesAFreeOneWithItsPlans) {
  CosturasFalsas costuras(Costuras());
  const std::string antes = empresa_.Le("PPRECURS.DAT");
  const size_t linhas = Linhas().size();
  // Resource 3 is named only by the active order, so this refusal comes from the orders and not
  // from a process, a report or a plan.
  EXPECT_EQ(recursos_.Remove(3), kEmUso);
  EXPECT_EQ(empresa_.Le("PPRECURS.DAT"), antes);
  EXPECT_EQ(Linhas().size(), linhas);
  EXPECT_TRUE(planosRemovidos_.empty()) << "plans stay when the removal is refused";

  ASSERT_EQ(recursos_.Remove(1), S_OK);
  EXPECT_EQ(planosRemovidos_, std::vector<int32_t>({1}));
  EXPECT_EQ(Registro(empresa_.Le("PPRECURS.DAT"), kTamanhoRecurso, 1)[164], 1);
  _REG_PP_RECURSOPS lido{};
  EXPECT_EQ(recursos_.Le(1, &lido, 0), kRemovido);
  EXPECT_EQ(Linhas().back(), (LinhaCadastro{'E', "Recurso: LIVRE - Torno"}));
}

TEST_F(MovimentoRecursos, AMarkThatCannotBeWrittenLeavesTheResourceAndItsPlans) {
  CosturasFalsas costuras(Costuras());
  const std::string recursos = empresa_.Diretorio() + "PPRECURS.DAT";
  const std::string antes = empresa_.Le("PPRECURS.DAT");
  const size_t linhas = Linhas().size();
  // A read-only file makes the write of the removal mark fail. The plans are removed after the
  // mark, so they must not have been reached.
  ASSERT_TRUE(SetFileAttributesA(recursos.c_str(), FILE_ATTRIBUTE_READONLY));
  const HRESULT hr = recursos_.Remove(1);
  // The attribute is restored before the outcome is checked, so a failed check does not leave a
  // read-only file behind.
  ASSERT_TRUE(SetFileAttributesA(recursos.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
  EXPECT_TRUE(planosRemovidos_.empty()) << "the plans stay with a resource that stays";
  EXPECT_EQ(empresa_.Le("PPRECURS.DAT"), antes);
  EXPECT_EQ(Linhas().size(), linhas);
}

// A removal whose plans fail keeps its mark and is carried on by the next taker of lock 6 (here a
// read, which takes it): the plans go then, and the removal's line goes out once, when it stood.
TEST_F(MovimentoRecursos, ThePlansGoUnderTheLockAfterTheMarkAndTheNextTakerOfTheLockFinishesThem) {
  const size_t linhas = Linhas().size();
  EXPECT_EQ(RemoveComPlanosQueFalham(1), kFalhaPlanos);
  EXPECT_TRUE(bMarcaPresa_) << "lock 6 is held while the plans go";
  EXPECT_FALSE(bRecursoVivo_) << "the resource is marked before its plans";
  EXPECT_EQ(Linhas().size(), linhas) << "no line of a removal that has not stood";
  EXPECT_EQ(Registro(empresa_.Le("PPRECURS.DAT"), kTamanhoRecurso, 1)[164], 1) << "the mark stands";

  // From here the removal of plans succeeds and is noted, so the read below can finish what the
  // failed Remove left behind.
  CosturasFalsas costuras(Costuras());
  _REG_PP_RECURSOPS lido{};
  EXPECT_EQ(recursos_.Le(1, &lido, 0), kRemovido);
  // One entry shows that the plans were removed once, by the read. The failed attempt used another
  // function, which notes nothing here.
  EXPECT_EQ(planosRemovidos_, std::vector<int32_t>({1}));
  ASSERT_EQ(Linhas().size(), linhas + 1);
  EXPECT_EQ(Linhas().back(), (LinhaCadastro{'E', "Recurso: LIVRE - Torno"}));
  EXPECT_EQ(empresa_.Le("PPCAD006.DIA"), "") << "the journal emptied";
}

// The journal of lock 6 that such a removal leaves, changed as damage changes it or a kill cuts it
// (tests/foundation/DiariosAlterados.h): damaged, the next taker of the lock answers
// ERROR_FILE_INVALID and leaves the journal, the resource and its plans as they are. Its last entry
// is the mark's image, which goes in one append with the file's length before the mark is written:
// a kill that cut that append came before the mark, so each cut of the table meets the resource as
// it was, and the removal, which the journal no longer shows to have marked it, changed nothing and
// is not carried on (the resource stays, with its plans; the journal is emptied). A kill that cut an
// append after the mark's image leaves the removal to be carried on: its plans go.
TEST_F(MovimentoRecursos, ADamagedJournalOfTheLockRefusesItsNextTakerAndStaysAsItIs) {
  // Taken before the removal, because the undamaged cuts of the journal have to meet the resource
  // as it was before its mark.
  const std::string antesDaRemocao = empresa_.Le("PPRECURS.DAT");
  ASSERT_EQ(RemoveComPlanosQueFalham(1), kFalhaPlanos);
  const std::string deixado = empresa_.Le("PPCAD006.DIA");
  const std::string recursos = empresa_.Le("PPRECURS.DAT");
  CQVDiarioLido lido;
  ASSERT_EQ(CQVDiarioOperacao::Le(CString((empresa_.Diretorio() + "PPCAD006.DIA").c_str()), lido), S_OK);
  // The cases below rely on this order: a cut in the last entry means that the mark was never
  // written. An entry added after the image would change what each cut stands for.
  ASSERT_EQ(lido.entradas.back().tipo, CQVDiarioOperacao::kImagem) << "the mark's image last";
  const std::vector<DiarioAlterado> alteracoes = AlteracoesDoDiario(deixado);
  ASSERT_FALSE(alteracoes.empty());
  CosturasFalsas costuras(Costuras());
  for (const DiarioAlterado& alteracao : alteracoes) {
    SCOPED_TRACE(alteracao.nome);
    empresa_.Escreve("PPCAD006.DIA", alteracao.bytes);
    // A damaged journal is paired with the marked resource and a cut one with the unmarked
    // resource. Both files are rewritten on every pass, because a successful read empties the
    // journal.
    const std::string& encontrado = alteracao.danificado ? recursos : antesDaRemocao;
    empresa_.Escreve("PPRECURS.DAT", encontrado);
    planosRemovidos_.clear();
    _REG_PP_RECURSOPS recurso{};
    if (alteracao.danificado) {
      EXPECT_EQ(recursos_.Le(1, &recurso, 0), HRESULT_FROM_WIN32(ERROR_FILE_INVALID));
      EXPECT_EQ(empresa_.Le("PPCAD006.DIA"), alteracao.bytes);
    } else {
      EXPECT_EQ(recursos_.Le(1, &recurso, 0), S_OK);
      EXPECT_EQ(empresa_.Le("PPCAD006.DIA"), "");
    }
    EXPECT_TRUE(planosRemovidos_.empty());
    EXPECT_EQ(empresa_.Le("PPRECURS.DAT"), encontrado);
  }

  const std::vector<size_t> inicios = DiariosAlterados::Inicios(deixado);
  // Half of the second entry is appended to the whole journal as an unfinished write. If that
  // entry ran from byte 40 to byte 100, 30 of its bytes would follow the image.
  empresa_.Escreve("PPCAD006.DIA", deixado + deixado.substr(inicios[1], (inicios[2] - inicios[1]) / 2));
  empresa_.Escreve("PPRECURS.DAT", recursos);
  planosRemovidos_.clear();
  _REG_PP_RECURSOPS recurso{};
  // The image is complete this time and the resource bears its mark, so the read finishes the
  // removal and then answers that the resource is removed.
  EXPECT_EQ(recursos_.Le(1, &recurso, 0), kRemovido);
  EXPECT_EQ(planosRemovidos_, std::vector<int32_t>({1})) << "a cut after the mark's image";
  EXPECT_EQ(empresa_.Le("PPCAD006.DIA"), "");
}

// The next taker may be a resources handler that another handler built, which writes no lines of
// its own (here its session's start, which resolves the journal): the removal that it carries on
// still sends its line, once, and removing the resource again sends none.
TEST_F(MovimentoRecursos, ARemovalCarriedOnByAHandlerWithoutHistorySendsItsLineOnce) {
  const size_t linhas = Linhas().size();
  ASSERT_EQ(RemoveComPlanosQueFalham(1), kFalhaPlanos);
  CosturasFalsas costuras(Costuras());
  CPPServidorRecursos semCOM;
  // No operation is called between this and the checks: Inicializa alone finds the journal and
  // finishes the removal.
  ASSERT_EQ(semCOM.Inicializa(SessaoTeste(), 0), S_OK);
  EXPECT_EQ(planosRemovidos_, std::vector<int32_t>({1}));
  EXPECT_EQ(empresa_.Le("PPCAD006.DIA"), "") << "carried on to its end";
  ASSERT_EQ(Linhas().size(), linhas + 1);
  EXPECT_EQ(Linhas().back(), (LinhaCadastro{'E', "Recurso: LIVRE - Torno"}));

  _REG_PP_RECURSOPS novo = Recurso("NOVO");
  int32_t lNovo = 0;
  ASSERT_EQ(semCOM.Grava(0, novo, &lNovo), S_OK);
  EXPECT_EQ(Linhas().size(), linhas + 1) << "the handler itself still writes no lines";
  semCOM.Finaliza();
  // Removing a resource that is already removed succeeds, even through the handler that does write
  // history.
  EXPECT_EQ(recursos_.Remove(1), S_OK);
  EXPECT_EQ(Linhas().size(), linhas + 1) << "no second line";
}

TEST_F(ServidorRecursos, TheCOMClassChecksTheVersionAnswersFuncaoGenericaWithSuccessAndBracketsExiste) {
  IQVPP_Recursos* objeto = nullptr;
  ASSERT_EQ(PPCriaObjeto<CQVPP_Recursos>(IID_IQVPP_Recursos, reinterpret_cast<void**>(&objeto)), S_OK);
  // The class accepts interface version 64. A refused version leaves the object uninitialised, as
  // the next call shows.
  EXPECT_EQ(objeto->Inicializa(SessaoTeste(), 63), PPErroHResult(1677));
  _REG_VARMO_PONTEIROSPS lista{};
  EXPECT_EQ(objeto->BuscaPonteiros(&lista), kNaoInicializado);
  ASSERT_EQ(objeto->Inicializa(SessaoTeste(), 64), S_OK);

  _REG_FUNCAO_GENERICA_VARMO saida{};
  _REG_FUNCAO_GENERICA_VARMO* pSaida = &saida;
  EXPECT_EQ(objeto->FuncaoGenerica(1, {}, &pSaida), S_OK);
  EXPECT_EQ(pSaida, &saida);

  int32_t ponteiro = 0;
  ASSERT_EQ(objeto->Grava(0, Recurso("R1"), &ponteiro), S_OK);
  _REG_PP_FILTRO_RECURSOPS escondeAtivos{};
  // R1 is saved with an active flag of 1, so a filter asking for 2 hides it.
  escondeAtivos.cAtivo = 2;
  ASSERT_EQ(objeto->SetFiltro(escondeAtivos), S_OK);
  // The resource was saved as "R1" and is found as "r1", so this search does not distinguish case.
  BSTR codigo = SysAllocString(u"r1");
  EXPECT_EQ(objeto->Existe(codigo, &ponteiro, 0), S_OK);
  EXPECT_EQ(ponteiro, 1);
  // The last argument decides whether the filter applies. With 0 the hidden resource is found;
  // with 1 the search still succeeds but gives pointer 0.
  EXPECT_EQ(objeto->Existe(codigo, &ponteiro, 1), S_OK);
  EXPECT_EQ(ponteiro, 0);
  SysFreeString(codigo);
  ASSERT_EQ(objeto->BuscaPonteiros(&lista), S_OK);
  EXPECT_EQ(lista.lQtd, 0) << "the filter is back after Existe";
  EXPECT_EQ(objeto->Finaliza(), S_OK);
  objeto->Release();
}

}  // namespace

}  // namespace CPPServidorRecursosTest
