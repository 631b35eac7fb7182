// The layer's COM, thread and message calls run out of memory at each of their allocations in turn
// (FalhaDeAlocacao; of the whole process where a server's run or a new thread takes part): each
// answers as the system does (an HRESULT, or a failure value with ERROR_NOT_ENOUGH_MEMORY), throws
// nothing (an exception would end the test), and leaves nothing half done that the call with
// memory enough then meets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/com/apartment.h"
#include "platform/com/classobject.h"
#include "platform/com/standin.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/registry.h"
#include "platform/win32/sync.h"
#include "platform/win32/thread.h"
#include "tests/platform/com/ComTestObjects.h"
#include "tests/platform/win32/TemporaryRegistry.h"
#include "tests/server/FalhaDeAlocacao.h"

namespace SemMemoriaComTest {

namespace {

// {A1B2C3D4-0003-4000-8000-00000000C0DE}
constexpr CLSID CLSID_Teste = {
    0xA1B2C3D4, 0x0003, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0xDE}};

constexpr auto kProcesso = FalhaDeAlocacao::Alcance::Processo;

DWORD Conta(void* contador) {
  ++*static_cast<std::atomic<int>*>(contador);
  return 7;
}

using SemMemoriaCom = ComInicializado;

}  // namespace

TEST_F(SemMemoriaCom, ARegistrationThatRunsOutOfMemoryIsNotMadeAndKeepsNoReference) {
  std::weak_ptr<int> liberado;
  FunctionClassFactory* factory = nullptr;
  DWORD cookie = 0;
  HRESULT hr = S_OK;
  const int pontos = FalhaDeAlocacao::CadaPonto(FalhaDeAlocacao::Alcance::Thread, {
    [&] {
      auto token = std::make_shared<int>();
      liberado = token;
      factory = new FunctionClassFactory([token](REFIID riid, void** object) { return ObjetoTeste::Cria(riid, object); });
      cookie = 99;
    },
    [&] { hr = CoRegisterClassObject(CLSID_Teste, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie); },
    [&](bool) {
      factory->Release();
      if (FAILED(hr)) {
        EXPECT_EQ(hr, E_OUTOFMEMORY);
        EXPECT_EQ(cookie, 0u);
        EXPECT_TRUE(liberado.expired()) << "the table kept a reference";
        EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);
        return;
      }
      EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_INPROC_SERVER), S_OK);
      EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
      EXPECT_TRUE(liberado.expired());
    }});
  EXPECT_GT(pontos, 0);
}

// The registry's look-up of the server, the run's thread, the stand-in's registrations and its
// message loop all meet the failure; a run that it ends is started again by the next creation.
TEST_F(SemMemoriaCom, AnActivationThatRunsOutOfMemoryAnswersAnErrorAndTheNextOneIsServed) {
  TemporaryRegistry registry;
  StandInServer servidor("QVSemMemoriaTeste");
  servidor.AddClass(CLSID_Teste, &ObjetoTeste::Cria);
  ASSERT_EQ(servidor.Register(), S_OK);
  int erros = 0;
  HRESULT hr = S_OK;
  const int pontos = FalhaDeAlocacao::CadaPonto(kProcesso, {
    [] {},
    [&] { hr = Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER); },
    [&](bool bFalhou) {
      if (FAILED(hr)) ++erros;
      EXPECT_TRUE(hr == S_OK || bFalhou) << std::hex << hr;
      EXPECT_NE(hr, REGDB_E_CLASSNOTREG) << "the class is registered: a registry short of memory says nothing else";
      // A run that the failure ended answers 0x800706BA until its thread is gone, as a server
      // that dies does; the creation after that starts a new run.
      HRESULT hrSeguinte = Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER);
      for (int i = 0; hrSeguinte == RPC_S_SERVER_UNAVAILABLE_HRESULT && i < 500; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        hrSeguinte = Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER);
      }
      EXPECT_EQ(hrSeguinte, S_OK) << std::hex << hrSeguinte;
    }});
  EXPECT_GT(pontos, 0);
  EXPECT_GT(erros, 0);
}

// The registry's look-up of a class's local server, failed at each allocation: the class is
// registered (for a program that is not linked here, which no run can serve), so the answer is
// that failure or the want of memory, never "class not registered".
TEST_F(SemMemoriaCom, ARegistryLookUpShortOfMemoryIsNeverAClassThatIsNotRegistered) {
  TemporaryRegistry registry;
  HKEY chave = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{A1B2C3D4-0003-4000-8000-00000000C0DE}\\LocalServer32", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &chave, nullptr),
            ERROR_SUCCESS);
  const char programa[] = "C:\\QV\\NaoLigado.exe";
  ASSERT_EQ(RegSetValueExA(chave, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(programa), sizeof programa),
            ERROR_SUCCESS);
  RegCloseKey(chave);
  HRESULT hr = S_OK;
  const int pontos = FalhaDeAlocacao::CadaPonto(FalhaDeAlocacao::Alcance::Thread, {
    [] {},
    [&] { hr = Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER); },
    [&](bool bFalhou) {
      EXPECT_EQ(hr, bFalhou ? E_OUTOFMEMORY : CO_E_SERVER_EXEC_FAILURE) << std::hex << hr;
    }});
  EXPECT_GT(pontos, 0);
}

TEST_F(SemMemoriaCom, AThreadThatCannotBeCreatedGivesNoHandleAndDoesNotRun) {
  int nulos = 0;
  std::atomic<int> rodou{0};
  HANDLE thread = nullptr;
  DWORD erro = 0;
  FalhaDeAlocacao::CadaPonto(kProcesso, {
    [&] { rodou = 0; },
    [&] {
      thread = CreateThread(nullptr, 0, &Conta, &rodou, 0, nullptr);
      erro = GetLastError();
    },
    [&](bool) {
      if (!thread) {
        ++nulos;
        EXPECT_EQ(erro, ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_EQ(rodou, 0);
        return;
      }
      ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
      DWORD codigo = 0;
      EXPECT_TRUE(GetExitCodeThread(thread, &codigo));
      EXPECT_EQ(codigo, 7u);
      EXPECT_EQ(rodou, 1);
      CloseHandle(thread);
    }});
  EXPECT_GT(nulos, 0);
}

TEST(SemMemoriaThread, AThreadsIdentifierAndQueueCostNoAllocation) {
  DWORD id = 0;
  uint32_t alocacoes = 1;
  std::thread([&] {
    FalhaDeAlocacao::Conta();
    id = GetCurrentThreadId();
    alocacoes = FalhaDeAlocacao::Alocacoes();
    FalhaDeAlocacao::Desarma();
  }).join();
  EXPECT_NE(id, 0u);
  EXPECT_EQ(alocacoes, 0u);
}

TEST(SemMemoriaThread, APostThatRunsOutOfMemoryQueuesNothing) {
  BOOL bPostou = FALSE;
  DWORD erro = 0;
  const DWORD id = GetCurrentThreadId();
  const int pontos = FalhaDeAlocacao::CadaPonto(FalhaDeAlocacao::Alcance::Thread, {
    [] {},
    [&] {
      bPostou = PostThreadMessageA(id, WM_USER, 1, 0);
      erro = GetLastError();
    },
    [&](bool) {
      MSG mensagem;
      EXPECT_EQ(PeekMessageA(&mensagem, nullptr, 0, 0, PM_REMOVE), bPostou);
      if (!bPostou) {
        EXPECT_EQ(erro, ERROR_NOT_ENOUGH_MEMORY);
      }
    }});
  EXPECT_GT(pontos, 0);
}

// A message loop whose wait runs out of memory answers -1 and leaves the message for the next call.
TEST(SemMemoriaThread, AGetMessageThatRunsOutOfMemoryTakesNoMessage) {
  int falhas = 0;
  MSG mensagem{};
  BOOL resposta = 0;
  DWORD erro = 0;
  const DWORD id = GetCurrentThreadId();
  FalhaDeAlocacao::CadaPonto(FalhaDeAlocacao::Alcance::Thread, {
    [&] {
      ASSERT_TRUE(PostThreadMessageA(id, WM_USER, 2, 0));
      mensagem = MSG{};
    },
    [&] {
      resposta = GetMessageA(&mensagem, nullptr, 0, 0);
      erro = GetLastError();
    },
    [&](bool) {
      if (resposta == -1) {
        ++falhas;
        EXPECT_EQ(erro, ERROR_NOT_ENOUGH_MEMORY);
        ASSERT_EQ(GetMessageA(&mensagem, nullptr, 0, 0), TRUE);
      }
      EXPECT_EQ(mensagem.message, WM_USER);
      EXPECT_EQ(mensagem.wParam, 2u);
    }});
  EXPECT_GT(falhas, 0);
}

}  // namespace SemMemoriaComTest
