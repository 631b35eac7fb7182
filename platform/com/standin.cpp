/*
 * Serves COM classes from inside the process in the way a separate local server would. Register
 * writes the registry key of each class and links the module; the linked callback then enters Run,
 * which registers one FunctionClassFactory per class and pumps messages until it is told to quit.
 * The class list is read by Register, by each run and by the destructor, so it has to stay
 * unchanged once the module is linked. The destructor goes backwards: it ends the run, unlinks the
 * module, then deletes the keys.
 */
#include "platform/com/standin.h"

#include "platform/com/apartment.h"
#include "platform/com/nothrow.h"
#include "platform/win32/clock.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/registry.h"

namespace {

std::string ClassKey(REFCLSID clsid) { return "CLSID\\" + GuidToText(clsid); }

}  // namespace

HRESULT FunctionClassFactory::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG FunctionClassFactory::AddRef() { return static_cast<ULONG>(++references_); }

ULONG FunctionClassFactory::Release() {
  // The result of the atomic decrement is kept, because another thread may delete the object right
  // after it; reading references_ again could touch freed memory.
  const LONG left = --references_;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT FunctionClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  return HresultOfCall([&] { return creator_(riid, object); });
}

HRESULT FunctionClassFactory::LockServer(BOOL) { return S_OK; }

StandInServer::StandInServer(std::string module_name) : module_name_(std::move(module_name)) {}

StandInServer::~StandInServer() {
  if (!linked_) return;
  // WM_QUIT makes GetMessageA return 0, which ends the loop in Run.
  if (const DWORD run = LocalServerRunThread(module_name_.c_str()))
    PostThreadMessageA(run, WM_QUIT, 0, 0);
  // The run uses classes_ and the counters through `this`, so they must not go before it has
  // ended.
  WaitForLocalServerRunEnd(module_name_.c_str(), INFINITE);
  UnlinkLocalServer(module_name_.c_str());
  RegistryBatch batch;
  for (const Class& c : classes_) RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassKey(c.clsid).c_str());
}

void StandInServer::AddClass(REFCLSID clsid, FunctionClassFactory::Creator creator) {
  classes_.push_back({clsid, std::move(creator)});
}

HRESULT StandInServer::Register() {
  RegistryBatch batch;
  for (const Class& c : classes_) {
    HKEY key;
    LONG error =
        RegCreateKeyExA(HKEY_CLASSES_ROOT, (ClassKey(c.clsid) + "\\LocalServer32").c_str(), 0,
                        nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (error == ERROR_SUCCESS) {
      // The stored size counts the terminating zero, hence the + 1.
      error = RegSetValueExA(key, nullptr, 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(module_name_.c_str()),
                             static_cast<DWORD>(module_name_.size() + 1));
      RegCloseKey(key);
    }
    if (error != ERROR_SUCCESS) return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
  }
  if (const LONG error = batch.End(); error != ERROR_SUCCESS)
    return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
  // The callback holds `this`: the object has to stay at its address while the module is linked.
  linked_ = LinkLocalServer(module_name_.c_str(),
                            [this](const char* command_line) { return Run(command_line); });
  return linked_ ? S_OK : E_FAIL;
}

// A run that cannot register every class (out of memory) ends at once, as a server that dies while
// starting; so does one whose message loop fails. An exception ends it too: its run's end revokes
// what it registered (classobject.h). Either way the next creation starts a new run.
int StandInServer::Run(const char*) {
  ++starts_;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  std::vector<DWORD> cookies;
  bool registered = true;
  for (const Class& c : classes_) {
    auto* factory = new FunctionClassFactory(c.creator);
    DWORD cookie = 0;
    // Held back until CoResumeClassObjects, so that no client meets a run with only part of its
    // classes.
    registered = SUCCEEDED(CoRegisterClassObject(c.clsid, factory, CLSCTX_LOCAL_SERVER,
                                                 REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &cookie));
    // Drops the creator's reference; a successful registration holds its own.
    factory->Release();
    if (!registered) break;
    cookies.push_back(cookie);
  }
  // After FailStarts(2), two fully registered runs take the counter to 1 and 0, and the third
  // serves.
  const bool fails = registered && failing_starts_ > 0;
  if (fails) --failing_starts_;
  if (registered && !fails && SUCCEEDED(CoResumeClassObjects())) {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  }
  for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
  CoUninitialize();
  return 0;
}
