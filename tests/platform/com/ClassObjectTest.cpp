/*
 * Tests how COM class objects are registered, found and withdrawn, first within the calling thread
 * and then in local servers that run on threads of this process. A creation request looks for a
 * registered class object; failing that, the class's LocalServer32 key names a linked server to
 * start, and the request waits until that run offers the class. The tests steer the runs with
 * events and with a test clock, so that waits of minutes pass without real time. Runs that borrow
 * a test's local variables must end before the test returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/com/apartment.h"
#include "platform/com/classobject.h"
#include "platform/com/standin.h"
#include "platform/win32/clock.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/registry.h"
#include "platform/win32/sync.h"
#include "tests/platform/com/ComTestObjects.h"
#include "tests/platform/win32/TemporaryRegistry.h"

namespace ClassObjectTest {

namespace {

// {A1B2C3D4-0001-4000-8000-00000000C0DE}
constexpr CLSID CLSID_Teste = {
    0xA1B2C3D4, 0x0001, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0xDE}};
// {A1B2C3D4-0002-4000-8000-00000000C0DE}
constexpr CLSID CLSID_Outra = {
    0xA1B2C3D4, 0x0002, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0xDE}};

// Points the class's LocalServer32 at a program path.
void WriteLocalServer(REFCLSID clsid, const std::string& path) {
  HKEY key;
  // A failure returns from this helper only, so the calling test would go on without the key.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT,
                            ("CLSID\\" + GuidToText(clsid) + "\\LocalServer32").c_str(), 0, nullptr,
                            0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The null name writes the key's default value. The size includes the terminating zero, as
  // REG_SZ data requires.
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>(path.size() + 1));
  RegCloseKey(key);
}

// Fixture for tests that put class objects in the table; each test revokes what it registers by
// the cookie.
class ClassObjects : public ComInicializado {
 protected:

  // Registers a class object of ObjetoTeste; `released` tells when the table has let it go.
  DWORD Registra(REFCLSID clsid, DWORD context, DWORD flags,
                 std::weak_ptr<int>* released = nullptr) {
    // The factory's function captures this token, so the token lives as long as the factory does.
    // Once the local copy goes at return, `released` expires exactly when the factory is
    // destroyed.
    auto token = std::make_shared<int>();
    if (released) *released = token;
    auto* factory = new FunctionClassFactory(
        [token](REFIID riid, void** object) { return ObjetoTeste::Cria(riid, object); });
    DWORD cookie = 0;
    EXPECT_EQ(CoRegisterClassObject(clsid, factory, context, flags, &cookie), S_OK);
    // Drops the creator's reference. The table's own reference then keeps the factory alive until
    // it is revoked.
    factory->Release();
    return cookie;
  }
};

}  // namespace

TEST_F(ClassObjects, RegistrationServesRequestsOfItsKindUntilRevoked) {
  std::weak_ptr<int> released;
  const DWORD cookie = Registra(CLSID_Teste, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &released);
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_INPROC_SERVER), S_OK);
  // A request matches when its context includes the registered one: CLSCTX_ALL does,
  // CLSCTX_LOCAL_SERVER alone does not.
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_ALL), S_OK);
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), REGDB_E_CLASSNOTREG);

  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_TRUE(released.expired());
  // A cookie is good for one revocation; the second finds nothing registered under it.
  EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);
}

// The first request uses the registration up, so the second one gets the same answer as for a
// class that was never registered.
TEST_F(ClassObjects, SingleUseRegistrationServesOneRequest) {
  const DWORD cookie = Registra(CLSID_Teste, CLSCTX_INPROC_SERVER, REGCLS_SINGLEUSE);
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_INPROC_SERVER), S_OK);
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);
  CoRevokeClassObject(cookie);
}

// A suspended class is known but not served, which callers can tell from an unregistered one by
// the error code. Resume and suspend take no cookie: they apply to the caller's classes as a
// group.
TEST_F(ClassObjects, HeldBackClassAnswersServerUnavailableUntilResumed) {
  const DWORD cookie =
      Registra(CLSID_Teste, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED);
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), RPC_S_SERVER_UNAVAILABLE_HRESULT);
  CoResumeClassObjects();
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), S_OK);
  CoSuspendClassObjects();
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), RPC_S_SERVER_UNAVAILABLE_HRESULT);
  CoRevokeClassObject(cookie);
}

TEST_F(ClassObjects, ServerInformationIsOnlyForOutOfProcessCreation) {
  COAUTHINFO authentication{0, 0, nullptr, 1, 3, nullptr, 0};
  COSERVERINFO local{0, nullptr, &authentication, 0};
  // A writable array, because COSERVERINFO takes the machine name through a non-const pointer.
  char16_t machine[] = u"OUTRA";
  COSERVERINFO remote{0, machine, nullptr, 0};
  const DWORD in_process = Registra(CLSID_Teste, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE);
  const DWORD local_server = Registra(CLSID_Outra, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE);
  struct Case {
    CLSID clsid;
    COSERVERINFO* server;
    HRESULT expected;
  } cases[] = {{CLSID_Teste, &local, E_INVALIDARG},
               {CLSID_Teste, nullptr, S_OK},
               {CLSID_Outra, &local, S_OK},
               {CLSID_Outra, &remote, E_INVALIDARG}};
  for (const Case& c : cases) {
    MULTI_QI result{&IID_ITesteObjeto, nullptr, S_OK};
    EXPECT_EQ(CoCreateInstanceEx(c.clsid, nullptr, CLSCTX_ALL, c.server, 1, &result), c.expected)
        << GuidToText(c.clsid);
    EXPECT_EQ(result.pItf != nullptr, c.expected == S_OK);
    if (result.pItf) result.pItf->Release();
  }
  CoRevokeClassObject(in_process);
  CoRevokeClassObject(local_server);
}

TEST_F(ClassObjects, EachRequestedInterfaceGetsItsOwnResult) {
  const DWORD cookie = Registra(CLSID_Teste, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE);
  // Each result starts at 1, which is neither S_OK nor an error, so an entry that the call left
  // untouched would be noticed.
  MULTI_QI some[] = {
      {&IID_ITesteObjeto, nullptr, 1}, {&IID_IAusente, nullptr, 1}, {&IID_IUnknown, nullptr, 1}};
  EXPECT_EQ(CoCreateInstanceEx(CLSID_Teste, nullptr, CLSCTX_INPROC_SERVER, nullptr, 3, some),
            CO_S_NOTALLINTERFACES);
  EXPECT_EQ(some[0].hr, S_OK);
  EXPECT_EQ(some[1].hr, E_NOINTERFACE);
  EXPECT_EQ(some[1].pItf, nullptr);
  EXPECT_EQ(some[2].hr, S_OK);
  // Only the two interfaces that were found carry a reference to give back.
  some[0].pItf->Release();
  some[2].pItf->Release();

  // The order matters here: with the missing interface first, the whole creation fails, and even
  // ITesteObjeto, which the class does support, is reported as E_NOINTERFACE.
  MULTI_QI none[] = {{&IID_IAusente, nullptr, 1}, {&IID_ITesteObjeto, nullptr, 1}};
  EXPECT_EQ(CoCreateInstanceEx(CLSID_Teste, nullptr, CLSCTX_INPROC_SERVER, nullptr, 2, none),
            E_NOINTERFACE);
  EXPECT_EQ(none[1].hr, E_NOINTERFACE);
  EXPECT_EQ(none[1].pItf, nullptr);
  CoRevokeClassObject(cookie);
}

TEST(Apartment, ThreadsMustInitialiseComOnceInOneModel) {
  // A new thread starts without COM, whatever the test program's main thread has already
  // initialised.
  std::thread([] {
    EXPECT_FALSE(IsComInitialized());
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_Teste, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              CO_E_NOTINITIALIZED);
    DWORD cookie;
    auto* factory = new FunctionClassFactory(&ObjetoTeste::Cria);
    EXPECT_EQ(CoRegisterClassObject(CLSID_Teste, factory, CLSCTX_INPROC_SERVER, 1, &cookie),
              CO_E_NOTINITIALIZED);
    // The refused registration kept no reference, so this one is the last.
    factory->Release();

    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    // Initialisation is counted: S_OK and S_FALSE each need a CoUninitialize, the refused change
    // of model does not. COM therefore stays up after the first of the two calls.
    CoUninitialize();
    EXPECT_TRUE(IsComInitialized());
    CoUninitialize();
    EXPECT_FALSE(IsComInitialized());
  }).join();
}

// Adds a registry of its own for tests that write LocalServer32 keys. As a member it is built
// after the base fixture and destroyed before it.
class LinkedServers : public ClassObjects {
 protected:
  TemporaryRegistry registry_;
};

TEST_F(LinkedServers, FirstCreationStartsARunOnItsOwnThreadThatServesTheNextOnes) {
  StandInServer server("QVEstoqueTeste");
  server.AddClass(CLSID_Teste, &ObjetoTeste::Cria);
  ASSERT_EQ(server.Register(), S_OK);
  // Registering the server does not start it; 0 means that no run exists.
  EXPECT_EQ(LocalServerRunThread("QVEstoqueTeste"), 0u);

  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), S_OK);
  // The name is matched without regard to case or to the .exe ending.
  const DWORD run = LocalServerRunThread("qvestoqueteste.EXE");
  EXPECT_NE(run, 0u);
  EXPECT_NE(run, GetCurrentThreadId());
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_ALL), S_OK);
  EXPECT_EQ(server.Starts(), 1);
  EXPECT_EQ(LocalServerRunThread("QVEstoqueTeste"), run);
}

// Each request makes one attempt and reports its failure without retrying. Two failed starts and
// the one that serves make three.
TEST_F(LinkedServers, RunThatEndsWhileStartingAnswersUnavailableAndTheNextRequestStartsAnother) {
  StandInServer server("QVVendasTeste");
  server.AddClass(CLSID_Teste, &ObjetoTeste::Cria);
  server.FailStarts(2);
  ASSERT_EQ(server.Register(), S_OK);
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), RPC_S_SERVER_UNAVAILABLE_HRESULT);
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), RPC_S_SERVER_UNAVAILABLE_HRESULT);
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), S_OK);
  EXPECT_EQ(server.Starts(), 3);
}

TEST_F(LinkedServers, ClassesWithoutAServerToStart) {
  StandInServer server("QVFiliaisTeste");
  server.AddClass(CLSID_Teste, &ObjetoTeste::Cria);
  ASSERT_EQ(server.Register(), S_OK);
  WriteLocalServer(CLSID_Outra, "\\opt\\qv\\QVContabil.exe");  // a module that nothing linked

  // The key exists but its program cannot be started, which is a different error from a class that
  // has no key.
  EXPECT_EQ(Cria(CLSID_Outra, CLSCTX_LOCAL_SERVER), CO_E_SERVER_EXEC_FAILURE);
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);  // not in-process
  EXPECT_EQ(server.Starts(), 0);
  // {A1B2C3D4-0003-...}: in no registry at all
  EXPECT_EQ(Cria({0xA1B2C3D4, 3, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xC0, 0xDE}}, CLSCTX_ALL),
            REGDB_E_CLASSNOTREG);
}

// Suspension belongs to the run that calls it: the test holds back its own class while the one
// offered by the QVBaseTeste run is still served.
TEST_F(LinkedServers, SuspensionHoldsBackTheCallingRunsClassesOnly) {
  StandInServer server("QVBaseTeste");
  server.AddClass(CLSID_Outra, &ObjetoTeste::Cria);
  ASSERT_EQ(server.Register(), S_OK);
  ASSERT_EQ(Cria(CLSID_Outra, CLSCTX_LOCAL_SERVER), S_OK);
  const DWORD own = Registra(CLSID_Teste, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE);

  CoSuspendClassObjects();
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), RPC_S_SERVER_UNAVAILABLE_HRESULT);
  EXPECT_EQ(Cria(CLSID_Outra, CLSCTX_LOCAL_SERVER), S_OK);
  CoRevokeClassObject(own);
}

// A request that meets a running server with its classes held back must wait, not fail and not
// start a second run beside it. The first round lets the run resume and serve the request; the
// second lets it end, after which a new run serves it.
TEST_F(LinkedServers, RunThatHoldsItsClassesBackAgainMakesRequestsWaitForItsResumptionOrEnd) {
  for (const bool resumes : {true, false}) {
    SCOPED_TRACE(resumes ? "resumes" : "ends");
    TestClock clock;
    // These events are auto-reset, so each SetEvent lets one waiter through. In the second round
    // the first run consumes one `stop` and the new run needs another.
    HANDLE hold = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE held = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE stop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> runs{0};
    // The function captures the events and the counter by reference and runs on another thread. It
    // must have ended and been unlinked before they go out of scope.
    ASSERT_TRUE(LinkLocalServer("QVRecua", [&](const char*) {
      const bool first = ++runs == 1;
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      auto* factory = new FunctionClassFactory(&ObjetoTeste::Cria);
      DWORD cookie;
      CoRegisterClassObject(CLSID_Teste, factory, CLSCTX_LOCAL_SERVER,
                            REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &cookie);
      factory->Release();
      CoResumeClassObjects();
      if (first) {  // serves, then holds its classes back as an idle server deciding to end
        WaitForSingleObject(hold, INFINITE);
        CoSuspendClassObjects();
        SetEvent(held);
        WaitForSingleObject(release, INFINITE);
        if (resumes) CoResumeClassObjects();
      }
      WaitForSingleObject(stop, INFINITE);
      CoUninitialize();
      return 0;  // the run's end revokes its class object
    }));
    WriteLocalServer(CLSID_Teste, "\\opt\\qv\\QVRecua.exe");

    EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), S_OK);
    SetEvent(hold);
    ASSERT_EQ(WaitForSingleObject(held, INFINITE), WAIT_OBJECT_0);
    // A thread of its own, because the test's thread is about to block in Cria. Waiting for two
    // waiters makes sure the request is already waiting before the run may go on.
    std::thread clock_hand([&] {
      clock.AwaitWaiters(2);  // the run waiting for `release`, the creation waiting for the run
      if (!resumes) SetEvent(stop);
      SetEvent(release);
    });
    EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), S_OK);
    EXPECT_EQ(runs, resumes ? 1 : 2);  // served by the resumed run, or by a new one

    SetEvent(stop);
    // The run must be over before its events are closed below.
    EXPECT_TRUE(WaitForLocalServerRunEnd("QVRecua", INFINITE));
    clock_hand.join();
    EXPECT_TRUE(UnlinkLocalServer("QVRecua"));
    for (HANDLE event : {hold, held, release, stop}) CloseHandle(event);
  }
}

// The limit for a start is 120,000 ms of the test clock. The run sleeps for 200,000 ms without
// resuming its class, so the request gives up first.
TEST_F(LinkedServers, StartThatNeverResumesFailsAfterTwoMinutesOfTheClock) {
  TestClock clock(TestClock::SleepMode::kBlocks);
  ASSERT_TRUE(LinkLocalServer("QVLento", [](const char*) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    auto* factory = new FunctionClassFactory(&ObjetoTeste::Cria);
    DWORD cookie;
    CoRegisterClassObject(CLSID_Teste, factory, CLSCTX_LOCAL_SERVER,
                          REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &cookie);
    factory->Release();
    Sleep(200'000);  // held back all this time; the run's end revokes it
    CoUninitialize();
    return 0;
  }));
  WriteLocalServer(CLSID_Teste, "\\opt\\qv\\QVLento.exe");

  std::thread clock_hand([&] {
    // Both waits must have begun before the clock moves; time advanced earlier would not count
    // towards them.
    clock.AwaitWaiters(2);  // the creation waiting for the start, the run sleeping
    clock.Advance(120'000);
  });
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), CO_E_SERVER_EXEC_FAILURE);
  clock_hand.join();
  // Completes the sleep: 120,000 + 80,000 = 200,000 ms. Without it the wait for the run's end
  // would never return.
  clock.Advance(80'000);
  EXPECT_TRUE(WaitForLocalServerRunEnd("QVLento", INFINITE));
  EXPECT_TRUE(UnlinkLocalServer("QVLento"));
}

// Covers the gap between a run's revoking its class and its end. A request in that gap is told
// that the server is unavailable; a later one, after the end, starts a new run.
TEST_F(LinkedServers, RunThatHasRevokedItsClassesAndIsPausingAnswersUnavailable) {
  TestClock clock(TestClock::SleepMode::kBlocks);
  HANDLE stop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE revoked = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::atomic<int> runs{0};
  ASSERT_TRUE(LinkLocalServer("QVPausa", [&](const char*) {
    ++runs;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    auto* factory = new FunctionClassFactory(&ObjetoTeste::Cria);
    DWORD cookie;
    CoRegisterClassObject(CLSID_Teste, factory, CLSCTX_LOCAL_SERVER,
                          REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &cookie);
    factory->Release();
    CoResumeClassObjects();
    WaitForSingleObject(stop, INFINITE);
    CoRevokeClassObject(cookie);
    // Signalled only after the revocation, so the test's request cannot still find the class.
    SetEvent(revoked);
    Sleep(1000);  // still running, nothing offered: ending
    CoUninitialize();
    return 0;
  }));
  // The path has no .exe ending and still leads to the linked name.
  WriteLocalServer(CLSID_Teste, "\\opt\\qv\\QVPausa");
  // Ends the current run and checks the gap on the way. It can be used once per run because both
  // events reset themselves when a wait succeeds.
  auto end_run = [&] {
    SetEvent(stop);
    ASSERT_EQ(WaitForSingleObject(revoked, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), RPC_S_SERVER_UNAVAILABLE_HRESULT);
    // Advancing before the run has reached its Sleep would leave it asleep for good, with the
    // clock never moving again.
    clock.AwaitWaiters(1);  // the run in its pause
    clock.Advance(1000);
    EXPECT_TRUE(WaitForLocalServerRunEnd("QVPausa", INFINITE));
  };

  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), S_OK);
  end_run();
  EXPECT_EQ(Cria(CLSID_Teste, CLSCTX_LOCAL_SERVER), S_OK);  // the next request starts a new run
  end_run();
  // The request refused during each pause started nothing: only the two served requests did.
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(UnlinkLocalServer("QVPausa"));
  CloseHandle(stop);
  CloseHandle(revoked);
}

}  // namespace ClassObjectTest
