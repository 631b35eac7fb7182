/*
 * Ties window handles to C++ objects and routes window messages to them. A locked map shared by
 * the process holds permanent objects, while each thread keeps temporary wrappers that FromHandle
 * makes and AfxPumpUntilIdle frees. CreateEx records its object before creating the window; the
 * creation hook then attaches it and installs WndProc. From there a message goes through
 * WindowProc and OnWndMsg to a handler, or else to the earlier window procedure, until
 * WM_NCDESTROY ends the link. The pumps offer messages to PreTranslateMessage before dispatching
 * them.
 */
#include "platform/mfc/CWnd.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/mfc/CGdiObject.h"
#include "platform/win32/dialog.h"
#include "platform/win32/window_internal.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

// The core's creation hook: hands a new window to the object that asked to create it, before the
// window's first message.
struct CreationHook {
  static void Created(HWND window, const CREATESTRUCTA* create);
};

namespace {
namespace wnd_temporaries {

// Handles to their permanent objects, shared by all threads.
std::mutex permanent_lock;
// Callers hold permanent_lock while they use the returned map. Being a local static, the map is
// built on first use, whatever the order of static initialisation.
std::map<HWND, CWnd*>& PermanentObjects() {
  static std::map<HWND, CWnd*> objects;
  return objects;
}

// A temporary object never owns its window: it lets go of the handle before it is freed, so that
// ~CWnd leaves the window alone, also when its thread ends without the pump going idle.
struct ReleaseWindow {
  void operator()(CWnd* object) const {
    object->m_hWnd = nullptr;
    delete object;
  }
};

// The calling thread's temporary objects, owned by its pump.
thread_local std::map<HWND, std::unique_ptr<CWnd, ReleaseWindow>> temporary_objects;

// The message each thread's WindowProc is running, for Default().
struct CurrentMessage {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
thread_local CurrentMessage current_message = {0, 0, 0};

// The object that the next window created on this thread belongs to.
thread_local CWnd* object_being_created = nullptr;

LONG ProcedureValue(WNDPROC procedure) {
  return static_cast<LONG>(reinterpret_cast<intptr_t>(procedure));
}

WNDPROC ProcedureOf(LONG value) { return reinterpret_cast<WNDPROC>(static_cast<intptr_t>(value)); }

// Also called for windows that have no wrapper on this thread; erase then does nothing.
void ForgetTemporary(HWND window) { temporary_objects.erase(window); }

// The hook that was there before ours on this thread, called for the windows that are not ours.
thread_local WindowCreationHook previous_creation_hook = nullptr;

// The core's creation hook is per thread, its destruction listener per process.
void InstallHooks() {
  static std::once_flag once;
  std::call_once(once, [] { AddWindowDestroyedListener(&ForgetTemporary); });
  thread_local bool installed = false;
  // Installing twice on one thread would save our own hook as the previous one, and Created would
  // then call itself without end.
  if (installed) return;
  previous_creation_hook = SetWindowCreationHook(&CreationHook::Created);
  installed = true;
}

bool IsTopLevel(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0; }

constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;

// The class of windows the framework creates without a class of the caller's.
LPCSTR AfxRegisterDefaultClass() {
  static const char kName[] = "AfxWnd";
  static std::once_flag once;
  std::call_once(once, [] {
    // DefWindowProcA is only the starting procedure: TakeOverProcedure replaces it for each window
    // and keeps it as the one to fall back on.
    WNDCLASSA window_class = {CS_DBLCLKS, &DefWindowProcA, 0,       0,       nullptr,
                              nullptr,    nullptr,         nullptr, nullptr, kName};
    RegisterClassA(&window_class);
  });
  return kName;
}

// A filter that was there before ours on this thread gets what the walk leaves.
thread_local MessageFilter previous_modal_filter = nullptr;

bool ModalFilter(MSG* message, HWND dialog) {
  if (AfxPreTranslateMessage(message)) return true;
  return previous_modal_filter && previous_modal_filter(message, dialog);
}

}  // namespace wnd_temporaries
}  // namespace

void CreationHook::Created(HWND window, const CREATESTRUCTA* create) {
  CWnd* object = wnd_temporaries::object_being_created;
  if (!object) {
    if (wnd_temporaries::previous_creation_hook) wnd_temporaries::previous_creation_hook(window, create);
    return;
  }
  // Cleared before attaching, so that windows created while this one handles its first messages
  // are not taken for the same object.
  wnd_temporaries::object_being_created = nullptr;
  object->AttachCreated(window);
}

CWnd::~CWnd() {
  // The map test keeps an object that merely holds the handle from destroying the window. The
  // derived part is already gone here, so messages sent during this destruction reach CWnd's own
  // virtual methods; a derived class that must handle them has to destroy the window earlier.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  // A window that could not be destroyed (another thread's) must not find this object any more.
  Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  std::lock_guard<std::mutex> guard(wnd_temporaries::permanent_lock);
  auto found = wnd_temporaries::PermanentObjects().find(hWnd);
  return found == wnd_temporaries::PermanentObjects().end() ? nullptr : found->second;
}

// A permanent object wins over a temporary one. The pointer to a temporary object lasts only until
// the window is destroyed or DeleteTempMap runs on this thread, so it must not be kept across idle
// time.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CWnd* permanent = FromHandlePermanent(hWnd)) return permanent;
  // Needed before a wrapper is stored: the destruction listener removes it when its window goes,
  // so a reused handle does not meet a stale entry.
  wnd_temporaries::InstallHooks();
  auto& temporary = wnd_temporaries::temporary_objects[hWnd];
  if (!temporary) {
    temporary.reset(new CWnd);
    // The handle is set directly instead of through Attach, so the wrapper stays out of the
    // permanent map and WndProc does not route messages to it.
    temporary->m_hWnd = hWnd;
  }
  return temporary.get();
}

// Frees the calling thread's wrappers only; pointers that FromHandle returned for them are invalid
// afterwards.
void CWnd::DeleteTempMap() { wnd_temporaries::temporary_objects.clear(); }

int CWnd::TemporaryObjectCount() { return static_cast<int>(wnd_temporaries::temporary_objects.size()); }

BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew || !IsWindow(hWndNew)) return FALSE;
  std::lock_guard<std::mutex> guard(wnd_temporaries::permanent_lock);
  // emplace refuses a handle that already has an object, so the first one keeps the window and
  // m_hWnd here stays as it was.
  if (!wnd_temporaries::PermanentObjects().emplace(hWndNew, this).second) return FALSE;
  m_hWnd = hWndNew;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  if (!window) return nullptr;
  std::lock_guard<std::mutex> guard(wnd_temporaries::permanent_lock);
  auto found = wnd_temporaries::PermanentObjects().find(window);
  // A wrapper for the same handle may be the one detaching, so the entry is removed only if it
  // names this object.
  if (found != wnd_temporaries::PermanentObjects().end() && found->second == this)
    wnd_temporaries::PermanentObjects().erase(found);
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  // Runs with the handle attached but before WndProc is installed, so an override can use the
  // window while messages still go to the old procedure.
  PreSubclassWindow();
  TakeOverProcedure();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND control = ::GetDlgItem(pParent ? pParent->m_hWnd : nullptr, static_cast<int>(nID));
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  // The old procedure goes back before Detach, which clears m_hWnd and with it the handle this
  // call needs.
  SetWindowLongA(m_hWnd, GWL_WNDPROC, wnd_temporaries::ProcedureValue(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// The creation hook's counterpart of SubclassWindow; it does not call PreSubclassWindow.
void CWnd::AttachCreated(HWND hWnd) {
  Attach(hWnd);
  TakeOverProcedure();
}

// SetWindowLongA returns the procedure it replaces, which is kept so that DefWindowProc can pass
// unhandled messages on. The same static WndProc serves all objects and finds the right one by
// handle.
void CWnd::TakeOverProcedure() {
  m_pfnSuper = wnd_temporaries::ProcedureOf(
      SetWindowLongA(m_hWnd, GWL_WNDPROC, wnd_temporaries::ProcedureValue(&CWnd::WndProc)));
}

void CWnd::ReleaseDestroyedWindow() {
  Detach();
  m_pfnSuper = nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA&) { return TRUE; }

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*) {
  // CreateEx wants a size, not a corner: a rectangle from (10, 20) to (110, 50) is passed as 100
  // by 30. For a child window the menu argument carries the control's ID.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)));
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  // The initialisers follow the member order of CREATESTRUCTA, which puts height before width and
  // y before x.
  CREATESTRUCTA cs = {lpParam,
                      nullptr,
                      nIDorHMenu,
                      hWndParent,
                      nHeight,
                      nWidth,
                      y,
                      x,
                      static_cast<LONG>(dwStyle),
                      lpszWindowName,
                      lpszClassName,
                      dwExStyle};
  // The window is created from cs, so whatever an override changes there takes effect; returning
  // FALSE stops before anything is created.
  if (!PreCreateWindow(cs)) return FALSE;
  if (!cs.lpszClass) cs.lpszClass = wnd_temporaries::AfxRegisterDefaultClass();
  ExpectWindow();
  HWND window =
      CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                      cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // If creation failed before the hook ran, the object is still recorded, and the next window on
  // this thread would be attached to it.
  ForgetExpectedWindow();
  // Also FALSE when the window was made but this object does not hold it, for example because it
  // was destroyed during creation.
  return window && m_hWnd == window;
}

void CWnd::ExpectWindow() {
  wnd_temporaries::InstallHooks();
  wnd_temporaries::object_being_created = this;
}

void CWnd::ForgetExpectedWindow() { wnd_temporaries::object_being_created = nullptr; }

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

LRESULT CWnd::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = FromHandlePermanent(hWnd);
  if (!object) return DefWindowProcA(hWnd, message, wParam, lParam);
  // A handler may send another message that enters here again. Restoring the outer message
  // afterwards lets a later Default() in the first handler still pass on its own message.
  wnd_temporaries::CurrentMessage outer = wnd_temporaries::current_message;
  wnd_temporaries::current_message = {message, wParam, lParam};
  LRESULT result = object->WindowProc(message, wParam, lParam);
  wnd_temporaries::current_message = outer;
  // This is the last message a window gets. The link is cut first and PostNcDestroy comes last;
  // the object is not touched after it, so an override may delete the object.
  if (message == WM_NCDESTROY) {
    object->ReleaseDestroyedWindow();
    object->PostNcDestroy();
  }
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // FALSE from OnWndMsg means that nobody handled the message, and the default procedure's result
  // replaces the zero.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The saved procedure is null for a temporary wrapper, or once the window has been released, and
  // the system default is used instead.
  if (m_pfnSuper) return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Passes on the message as it arrived, so changes a handler made to its own arguments have no
// effect here.
LRESULT CWnd::Default() {
  return DefWindowProc(wnd_temporaries::current_message.message, wnd_temporaries::current_message.wparam,
                       wnd_temporaries::current_message.lparam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // pResult is left alone for WM_COMMAND, so a handled command answers with the zero set in
  // WindowProc.
  if (message == WM_COMMAND) return OnCommand(wParam, lParam);
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, pResult);
  // Every WM_CTLCOLORxxx reaches the one OnCtlColor entry with its kind.
  UINT lookup = message;
  UINT argument = message;
  if (message >= wnd_temporaries::WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    lookup = WM_CTLCOLOR;
    // The kind is the distance from the first of these messages: WM_CTLCOLORSTATIC, 0x0138, gives
    // 6.
    argument = message - wnd_temporaries::WM_CTLCOLORMSGBOX;
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(lookup, 0, 0);
  if (!entry) return FALSE;
  *pResult = entry->pfn(this, argument, wParam, lParam);
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND control = reinterpret_cast<HWND>(lParam);
  // A menu or accelerator command has no control handle and goes straight to OnCmdMsg. Otherwise
  // the control's own object is asked first, and its TRUE keeps the command from this window's
  // handlers.
  if (control) {
    CWnd* child = FromHandlePermanent(control);
    LRESULT ignored = 0;
    if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
  }
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  CWnd* child = FromHandlePermanent(header->hwndFrom);
  if (child && child->OnChildNotify(WM_NOTIFY, header->idFrom, lParam, pResult)) return TRUE;
  AFX_NOTIFY notify = {pResult, header};
  // Puts WM_NOTIFY in the high word so that the code cannot be mistaken for a plain command code:
  // TCN_SELCHANGE, -551, becomes 0x004EFDD9.
  UINT code = MAKELONG(static_cast<WORD>(header->code), WM_NOTIFY);
  return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(code), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  UINT code = 0;
  if (message == WM_COMMAND)
    code = HIWORD(wParam);
  else if (message == WM_NOTIFY)
    code = static_cast<WORD>(reinterpret_cast<NMHDR*>(lParam)->code);
  else
    return FALSE;
  // The added base keeps entries for reflected messages apart from those for messages sent to the
  // control itself.
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_REFLECT_BASE + message, code, 0);
  if (!entry) return FALSE;
  const LRESULT result = entry->pfn(this, WM_REFLECT_BASE + message, wParam, lParam);
  // For WM_COMMAND the handler's result decides whether the parent still sees the message; for
  // WM_NOTIFY finding an entry is enough to stop it, and the result goes back to the sender.
  if (message == WM_COMMAND) return result != 0;
  *pResult = result;
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(MSG* pMsg) {
  // Asks the target window first, then its ancestors, and stops at the first that consumes the
  // message. A message without a window skips the loop and gives FALSE.
  for (HWND window = pMsg->hwnd; window; window = ::GetParent(window)) {
    CWnd* object = FromHandlePermanent(window);
    if (object && object->PreTranslateMessage(pMsg)) return TRUE;
    // GetParent returns the owner of a top-level popup, so without this stop the walk would go on
    // into the owner's window.
    if (wnd_temporaries::IsTopLevel(window)) break;
  }
  return FALSE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) { return CWnd::WalkPreTranslateTree(pMsg); }

void AfxInstallModalFilter() {
  thread_local bool installed = false;
  // A second installation would save ModalFilter as its own predecessor and make it call itself
  // endlessly.
  if (installed) return;
  wnd_temporaries::previous_modal_filter = SetModalMessageFilter(&wnd_temporaries::ModalFilter);
  installed = true;
}

namespace {
namespace wnd_temporaries {

void PumpOne(MSG* message) {
  // A consumed message is not translated either, so a key taken here produces no WM_CHAR.
  if (AfxPreTranslateMessage(message)) return;
  TranslateMessage(message);
  DispatchMessageA(message);
}

}  // namespace wnd_temporaries
}  // namespace

BOOL AfxPumpMessage() {
  AfxInstallModalFilter();
  MSG message = {};
  // GetMessageA gives 0 for WM_QUIT and -1 on failure; both end the caller's loop.
  if (GetMessageA(&message, nullptr, 0, 0) <= 0) return FALSE;
  wnd_temporaries::PumpOne(&message);
  return TRUE;
}

void AfxPumpUntilIdle() {
  AfxInstallModalFilter();
  MSG message = {};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PeekMessageA has already removed WM_QUIT, so it is posted again with its exit code for the
      // loop outside to find.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    wnd_temporaries::PumpOne(&message);
  }
  // Reached after a quit as well as on an empty queue. Pointers to temporary objects obtained
  // before this call must not be used after it.
  CWnd::DeleteTempMap();
  CGdiObject::DeleteTempMap();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(m_hWnd, message, wParam, lParam);
}

// FromHandle maps a null handle to null, so an ID without a control gives a null pointer.
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

namespace {
namespace wnd_temporaries {

BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT flags) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(window, index));
  // Removal comes before addition, so a bit in both masks ends up set: 5 with remove 1 and add 3
  // becomes 7.
  DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  SetWindowLongA(window, index, static_cast<LONG>(changed));
  // Nonzero flags, such as SWP_FRAMECHANGED, ask for a SetWindowPos that keeps position, size,
  // order and activation and only applies them.
  if (flags != 0) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  }
  return TRUE;
}

}  // namespace wnd_temporaries
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return wnd_temporaries::ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return wnd_temporaries::ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::SetWindowText(LPCSTR lpszString) { SetWindowTextA(m_hWnd, lpszString); }

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
  return GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const {
  int length = GetWindowTextLength();
  char* buffer = rString.GetBuffer(length);
  // The count includes the terminator, for which the buffer has room beyond length. ReleaseBuffer
  // then measures what was really copied.
  GetWindowTextA(m_hWnd, buffer, length + 1);
  rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return GetWindowTextLengthA(m_hWnd); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }

// Converts both corners in place, reading left/top and right/bottom as points, which depends on
// the member order of RECT.
void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&lpRect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&lpRect->right));
}

// The reverse conversion, resting on the same pairing of members.
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&lpRect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&lpRect->right));
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
             bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // A null pWndInsertAfter is HWND_TOP, so the window moves to the top unless nFlags has
  // SWP_NOZORDER.
  HWND after = pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont->GetSafeHandle()), bRedraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

// Returns the window that had the focus before, possibly as a temporary object, or null if there
// was none.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  // Centres over the given window, else over the parent or owner, else on the whole screen.
  HWND over = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (over) ::GetWindowRect(over, &area);
  RECT window = {};
  ::GetWindowRect(m_hWnd, &window);
  // Worked out in screen coordinates: an area from 0 to 800 and a window 200 wide give a left edge
  // of 300.
  POINT corner = {(area.left + area.right - (window.right - window.left)) / 2,
                  (area.top + area.bottom - (window.bottom - window.top)) / 2};
  // A child is placed in its parent's client coordinates.
  HWND parent = wnd_temporaries::IsTopLevel(m_hWnd) ? nullptr : ::GetParent(m_hWnd);
  if (parent) ::ScreenToClient(parent, &corner);
  ::SetWindowPos(m_hWnd, nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// These base handlers ignore their typed arguments and call Default(), which takes the message
// from current_message; they are therefore meaningful only while WndProc is running that message.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
