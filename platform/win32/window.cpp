/*
 * Keeps this process's windows and window classes in one table and carries out the Win32 window
 * calls on it. Windows form a tree under a desktop window, linked by handles, with each child list
 * ordered from topmost to bottommost. Functions with names ending in Locked rely on the caller
 * holding the wait lock; the others take it briefly, release it and only then send messages. A
 * window procedure may destroy the window it serves, so code that continues after a message looks
 * the handle up again. Messages run directly on the owning thread or are handed to it while the
 * sender waits. Creating, showing, retitling and destroying windows also updates the table shared
 * with other processes.
 */
#include "platform/win32/window.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/win32/clock.h"
#include "platform/win32/input.h"
#include "platform/win32/msgqueue_internal.h"
#include "platform/win32/window_internal.h"
#include "platform/win32/window_records.h"
#include "platform/win32/topwindows.h"

namespace {
namespace window {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kCaption = 18;
constexpr int kFrame = 4;
constexpr int kDialogFrame = 3;
constexpr int kBorder = 1;
constexpr int kEdge = 2;
// Handles count up from here in steps of 4. About 268 million of them fit before 0x40000000, where
// the handles of other processes' windows begin.
constexpr UINT_PTR kFirstHandle = 0x10010;
constexpr UINT_PTR kHandleStep = 4;
constexpr DWORD ERROR_INVALID_INDEX = 1413;
constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

// Guarded by the wait lock, like everything the core keeps.
struct Table {
  // The map owns the records. Parents, children and owners refer to each other by handle, so a
  // window that has gone shows up as a failed lookup and not as a dangling pointer.
  std::map<HWND, std::shared_ptr<Window>> windows;
  // Windows share ownership of their class, so a class can leave this list while windows made from
  // it still use it.
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::vector<void (*)(HWND)> destroyed_listeners;
  // Class names whose next registration is to fail. Each entry is used up by one attempt, so the
  // same name listed twice fails twice.
  std::vector<std::string> failing_registrations;
  UINT_PTR next_handle = kFirstHandle;
  ATOM next_atom = 0xC000;
  HWND desktop = nullptr;
};

// Never destroyed: threads ending during the process's exit still forget their windows.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

// Kept per thread, so a hook sees only the windows its own thread creates.
thread_local WindowCreationHook creation_hook = nullptr;
// Sent messages from other threads this thread is running (InSendMessage).
thread_local int sent_messages_running = 0;

// Numbers only move forward and are not returned when a window goes, so a stale handle does not
// name a newer window.
HWND NewHandleLocked() {
  Table& table = TheTable();
  HWND handle = reinterpret_cast<HWND>(table.next_handle);
  table.next_handle += kHandleStep;
  return handle;
}

// Gives a share in the record, for callers that go on using it after it has been erased from the
// map.
std::shared_ptr<Window> SharedWindowLocked(HWND window) {
  auto& windows = TheTable().windows;
  auto found = windows.find(window);
  return found == windows.end() ? nullptr : found->second;
}

// The system classes register on the first lookup; they see no lookup of their own meanwhile.
void EnsureSystemClasses() {
  // Call this before taking the wait lock, since registering a class takes it. RegisterClassA does
  // not call this function: a nested call_once on the same flag from the same thread would
  // deadlock.
  static std::once_flag once;
  std::call_once(once, RegisterSystemClasses);
}

bool SameName(const std::string& a, LPCSTR b) { return strcasecmp(a.c_str(), b) == 0; }

// A class by name: the instance's own first, then a global one, then any of that name.
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name, HINSTANCE instance) {
  std::shared_ptr<WindowClass> global, any;
  for (auto& c : TheTable().classes) {
    if (!SameName(c->name, name)) continue;
    if (!c->global && c->info.hInstance == instance) return c;
    if (c->global && !global) global = c;
    if (!any) any = c;
  }
  // The last resort lets an instance find a class that another instance registered without
  // CS_GLOBALCLASS, in order of registration.
  return global ? global : any;
}

bool IsTopLevel(const Window& window) { return (window.style & WS_CHILD) == 0; }

// The window must have a parent record. The desktop has none, so callers turn it away before they
// get here.
std::vector<HWND>& SiblingsLocked(const Window& window) {
  return PeekWindowLocked(window.parent)->children;
}

void Unlink(std::vector<HWND>& list, HWND window) {
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// The frame, then the scroll bars, take their room from the window's rectangle.
RECT ClientRectOf(const Window& window) {
  const RECT insets = FrameInsets(window.style, window.ex_style);
  const LONG vertical_bar = (window.style & WS_VSCROLL) ? kScrollBarSize : 0;
  const LONG horizontal_bar = (window.style & WS_HSCROLL) ? kScrollBarSize : 0;
  const LONG width =
      std::max<LONG>(0, Width(window.rect) - insets.left - insets.right - vertical_bar);
  const LONG height =
      std::max<LONG>(0, Height(window.rect) - insets.top - insets.bottom - horizontal_bar);
  return RECT{0, 0, width, height};
}

// What a call needs from the record, copied out so that the procedure can run with the wait lock
// released.
struct Calling {
  WNDPROC procedure;
  DWORD thread;
};

bool ProcedureOf(HWND window, Calling* calling) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  if (!found) return false;
  *calling = Calling{found->procedure, found->thread};
  return true;
}

// Sends to a window of another thread and waits, running the messages sent to this thread
// meanwhile. A thread that ends with the message unanswered leaves the answer 0.
LRESULT SendToOtherThread(DWORD thread, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  GetCurrentThreadId();  // this thread's queue, for the messages sent to it while it waits
  // Shared between this thread and the receiver's queue, so the message outlives whichever side
  // finishes first.
  auto sent = std::make_shared<SentMessage>();
  sent->window = window;
  sent->message = message;
  sent->wparam = wparam;
  sent->lparam = lparam;
  {
    auto lock = LockWaitState();
    // When the message cannot be handed over there is nothing to wait for, and the answer is 0.
    if (!SendToThreadLocked(thread, sent)) return 0;
  }
  for (;;) {
    std::shared_ptr<SentMessage> incoming;
    {
      auto lock = LockWaitState();
      // The condition does work of its own: it takes a message sent to this thread off the queue.
      // Because it tests `done` first, no message is taken once the answer is there, so returning
      // below loses none.
      WaitWithTimeout(lock, INFINITE, [&] {
        if (sent->done) return true;
        incoming = TakeSentMessageLocked();
        return incoming != nullptr;
      });
      if (sent->done) return sent->result;
    }
    // Runs with the lock released. Without this step two threads sending to each other would both
    // wait forever.
    RunSentMessage(*incoming);
  }
}

void NotifyDestroyed(HWND window) {
  // The list is copied so that a listener can take the wait lock itself, or add another listener,
  // while the loop runs.
  std::vector<void (*)(HWND)> listeners;
  {
    auto lock = LockWaitState();
    listeners = TheTable().destroyed_listeners;
  }
  for (auto listener : listeners) listener(window);
}

// A maximised window's frame lies just off the screen.
MINMAXINFO DefaultMinMaxInfo(DWORD style, DWORD ex_style) {
  // With a frame of 4 the maximised size is 1032 by 776 at position -4,-4, so the client area and
  // caption fill the 1024 by 768 screen and the frame lies outside it.
  const LONG frame = FrameInsets(style, ex_style).left;
  const POINT maximum{kScreenWidth + 2 * frame, kScreenHeight + 2 * frame};
  MINMAXINFO info{};
  info.ptMaxSize = maximum;
  info.ptMaxPosition = POINT{-frame, -frame};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
  info.ptMaxTrackSize = maximum;
  return info;
}

// When the bounds cross, `low` wins.
LONG Clamp(LONG value, LONG low, LONG high) { return std::max(low, std::min(value, high)); }

struct Placement {
  int x, y, width, height;
};

// CW_USEDEFAULT and the sizes a top-level window's frame allows (WM_GETMINMAXINFO).
Placement PlaceNewWindow(HWND window, const CREATESTRUCTA& create) {
  Placement placement{create.x, create.y, create.cx, create.cy};
  const bool top_level = (create.style & WS_CHILD) == 0;
  // A default x makes y 0 as well, whatever was passed for y. The default width below replaces the
  // height in the same way.
  if (placement.x == CW_USEDEFAULT) placement.x = placement.y = 0;
  if (placement.width == CW_USEDEFAULT) {
    placement.width = top_level ? 320 : 0;
    placement.height = top_level ? 240 : 0;
  }
  placement.width = std::max(placement.width, 0);
  placement.height = std::max(placement.height, 0);
  if (!top_level) return placement;
  // Sends WM_GETMINMAXINFO, which a top-level window therefore receives before WM_NCCREATE. The
  // answer limits only windows with a sizing frame: with the default limits a request for 50 by 10
  // becomes 112 by 27.
  MINMAXINFO info = QueryMinMaxInfo(window);
  if (create.style & WS_THICKFRAME) {
    placement.width = Clamp(placement.width, info.ptMinTrackSize.x, info.ptMaxTrackSize.x);
    placement.height = Clamp(placement.height, info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
  }
  return placement;
}

// With the wait lock held: the record of a window about to get its first message.
std::shared_ptr<Window> NewWindowLocked(const std::shared_ptr<WindowClass>& window_class,
                                        const CREATESTRUCTA& create, HWND parent, DWORD thread) {
  auto window = std::make_shared<Window>();
  window->handle = NewHandleLocked();
  window->thread = thread;
  window->window_class = window_class;
  // The window starts hidden whatever the style asks for. CreateWindowExA shows it at the end
  // through ShowWindow, which sends WM_SHOWWINDOW only when it sees a change from hidden to
  // visible.
  window->style = static_cast<DWORD>(create.style) & ~WS_VISIBLE;
  window->ex_style = create.dwExStyle;
  window->instance = create.hInstance;
  window->procedure = window_class->info.lpfnWndProc;
  window->extra.assign(static_cast<size_t>(std::max(0, window_class->info.cbWndExtra)), 0);
  // A child keeps the given parent and reads the menu argument as its control id. Any other window
  // hangs under the desktop, and the given parent becomes its owner, raised to that window's
  // top-level ancestor.
  if (create.style & WS_CHILD) {
    window->parent = parent;
    window->id = static_cast<LONG>(reinterpret_cast<intptr_t>(create.hMenu));
  } else {
    window->parent = DesktopLocked();
    window->owner = parent ? TopLevelLocked(parent) : nullptr;
  }
  // The record enters the table before any message is sent, so that the first message can already
  // find the window by its handle.
  TheTable().windows[window->handle] = window;
  // New windows join at the end of the list, which is the bottom of the z-order.
  PeekWindowLocked(window->parent)->children.push_back(window->handle);
  return window;
}

void SetRectOfLocked(HWND window, const Placement& placement) {
  if (Window* found = PeekWindowLocked(window))
    found->rect = RECT{placement.x, placement.y, placement.x + placement.width,
                       placement.y + placement.height};
}

// Reads the client size afresh, so it reports the state after any change an earlier message made.
// For the 320 by 240 example above, the low word is 312 and the high word 214.
void SendSize(HWND window, WPARAM size_kind) {
  RECT client{};
  {
    auto lock = LockWaitState();
    Window* found = PeekWindowLocked(window);
    if (!found) return;
    client = ClientRectOf(*found);
  }
  SendMessageA(window, WM_SIZE, size_kind,
               MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
}

// WM_MOVE with the client area's origin in the parent's client area (the screen for top-level).
void SendMove(HWND window) {
  POINT origin{};
  {
    auto lock = LockWaitState();
    Window* found = PeekWindowLocked(window);
    if (!found) return;
    // Both origins are taken on the screen and subtracted. A child at 10,20 with a one-pixel
    // border reports 11,21, because its own frame counts but its parent's does not.
    origin = ClientOriginLocked(*found);
    const POINT parent = ClientOriginLocked(*PeekWindowLocked(found->parent));
    origin = POINT{origin.x - parent.x, origin.y - parent.y};
  }
  SendMessageA(window, WM_MOVE, 0,
               MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
}

void SendSizeAndMove(HWND window, WPARAM size_kind) {
  SendSize(window, size_kind);
  SendMove(window);
}

// The minimised or maximised state a ShowWindow command leaves.
DWORD ShownState(int command, DWORD state) {
  switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: return WS_MINIMIZE;
    case SW_SHOWMAXIMIZED: return WS_MAXIMIZE;
    case SW_RESTORE:
    case SW_SHOWNORMAL: return 0;
  }
  // Other commands keep the state, so a minimised window that is hidden and then shown with
  // SW_SHOW is still minimised.
  return state;
}

// A window being destroyed counts as gone here although its record still exists, so creation does
// not show it or return its handle.
bool StillAlive(HWND window) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  return found && !found->destroying;
}

// WM_DESTROY to the window, then to its children; called before anything is taken away.
void SendDestroy(HWND window) {
  SendMessageA(window, WM_DESTROY, 0, 0);
  // Read after the message, because the procedure may have created or destroyed children while
  // handling WM_DESTROY.
  std::vector<HWND> children;
  {
    auto lock = LockWaitState();
    if (Window* found = PeekWindowLocked(window)) children = found->children;
  }
  for (HWND child : children) {
    {
      auto lock = LockWaitState();
      Window* found = PeekWindowLocked(child);
      if (!found || found->destroying) continue;
      // Marked before its message, so that a DestroyWindow call from the child's own procedure
      // returns at once and does not start a second destruction.
      found->destroying = true;
    }
    SendDestroy(child);
  }
}

// The top-level windows `window` owns, which go before it.
std::vector<HWND> OwnedWindows(HWND window) {
  // A copy of the handles, since destroying each one alters the desktop's child list that is
  // walked here.
  std::vector<HWND> owned;
  auto lock = LockWaitState();
  for (HWND top : PeekWindowLocked(DesktopLocked())->children)
    if (PeekWindowLocked(top)->owner == window) owned.push_back(top);
  return owned;
}

void RemoveLocked(HWND window) {
  // Holding a share keeps the record usable to the end of the function. A window already removed
  // is ignored, and the parent is tested because it may have left the table first.
  auto record = SharedWindowLocked(window);
  if (!record) return;
  if (Window* parent = PeekWindowLocked(record->parent)) Unlink(parent->children, window);
  RemoveWindowMessagesLocked(record->thread, window);
  TheTable().windows.erase(window);
}

// WM_NCDESTROY to the children first, then the window; each leaves the table after its message.
void FreeWindow(HWND window) {
  // Copied first, because each child unlinks itself from this list as it is freed.
  std::vector<HWND> children;
  {
    auto lock = LockWaitState();
    if (Window* found = PeekWindowLocked(window)) children = found->children;
  }
  for (HWND child : children) FreeWindow(child);
  // Comes before WM_NCDESTROY, while the handle still resolves. The listeners below are told only
  // after the record has gone, so they can use the handle as a key but not look the window up.
  ForgetWindowState(window);
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  {
    auto lock = LockWaitState();
    RemoveLocked(window);
  }
  NotifyDestroyed(window);
}

// The count returned leaves out the terminator: "Hello" into a buffer of 4 gives "Hel" and 3. A
// missing buffer or a size of 0 or less copies nothing.
int CopyText(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int count = std::min(static_cast<int>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), static_cast<size_t>(count));
  buffer[count] = '\0';
  return count;
}

// The whole LONG must fit. With 8 extra bytes and a LONG of 4, offset 4 is accepted, while offset
// 5 would end at byte 9 and is refused.
bool ExtraOffsetValid(const Window& window, int index) {
  return index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= window.extra.size();
}

// The index must have passed IndexValid, because whatever matches no case is used as a byte offset
// without another check.
LONG ReadLongLocked(const Window& window, int index) {
  switch (index) {
    case GWL_WNDPROC: return static_cast<LONG>(reinterpret_cast<intptr_t>(window.procedure));
    case GWL_HINSTANCE: return static_cast<LONG>(reinterpret_cast<intptr_t>(window.instance));
    case GWL_HWNDPARENT:
      return static_cast<LONG>(
          reinterpret_cast<intptr_t>(IsTopLevel(window) ? window.owner : window.parent));
    case GWL_ID: return window.id;
    case GWL_STYLE: return static_cast<LONG>(window.style);
    case GWL_EXSTYLE: return static_cast<LONG>(window.ex_style);
    case GWL_USERDATA: return window.user_data;
  }
  LONG value = 0;
  // Copied bytewise, since a program may choose an offset that is not aligned for a LONG.
  std::memcpy(&value, window.extra.data() + index, sizeof value);
  return value;
}

// Stores the one field and nothing more. A style written here sends no message and repaints
// nothing, unlike a change through ShowWindow or EnableWindow.
void WriteLongLocked(Window& window, int index, LONG value) {
  switch (index) {
    case GWL_WNDPROC:
      window.procedure = reinterpret_cast<WNDPROC>(static_cast<intptr_t>(value));
      return;
    case GWL_HINSTANCE:
      window.instance = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(value));
      return;
    case GWL_HWNDPARENT:
      window.owner = reinterpret_cast<HWND>(static_cast<intptr_t>(value));
      return;
    case GWL_ID: window.id = value; return;
    case GWL_STYLE: window.style = static_cast<DWORD>(value); return;
    case GWL_EXSTYLE: window.ex_style = static_cast<DWORD>(value); return;
    case GWL_USERDATA: window.user_data = value; return;
  }
  std::memcpy(window.extra.data() + index, &value, sizeof value);
}

// Negative indexes name fields of the record, so only the known ones pass. From 0 up they are
// offsets into the extra bytes that the class asked for.
bool IndexValid(const Window& window, int index) {
  if (index >= 0) return ExtraOffsetValid(window, index);
  return index == GWL_WNDPROC || index == GWL_HINSTANCE || index == GWL_HWNDPARENT ||
         index == GWL_ID || index == GWL_STYLE || index == GWL_EXSTYLE || index == GWL_USERDATA;
}

// Sets a different last error for an unknown window and for a bad index, which callers can tell
// apart only that way: both return null.
Window* FindWindowWithIndexLocked(HWND window, int index) {
  Window* found = FindWindowLocked(window);
  if (!found || IndexValid(*found, index)) return found;
  SetLastError(ERROR_INVALID_INDEX);
  return nullptr;
}

// The sibling of `window` at `relation` (first, last, next, previous).
HWND SiblingLocked(const Window& window, UINT relation) {
  const auto& siblings = SiblingsLocked(window);
  if (siblings.empty()) return nullptr;
  auto at = std::find(siblings.begin(), siblings.end(), window.handle);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return at + 1 == siblings.end() ? nullptr : *(at + 1);
    // Handles GW_HWNDPREV. GetWindow has already dealt with GW_CHILD and GW_OWNER and refused
    // larger values.
    default: return at == siblings.begin() ? nullptr : *(at - 1);
  }
}

// Moves `window` in its parent's child order after `insert_after` (HWND_TOP, HWND_BOTTOM or a
// sibling).
void ReorderLocked(Window& window, HWND insert_after) {
  auto& siblings = SiblingsLocked(window);
  // A window that is not a sibling cannot serve as the mark, and the order then stays as it was.
  if (insert_after != HWND_BOTTOM && insert_after != HWND_TOP &&
      std::find(siblings.begin(), siblings.end(), insert_after) == siblings.end())
    return;
  // Taken out first so that it is not listed twice, and so that the place is found in the
  // shortened list. Moving A after C in A, B, C gives B, C and then B, C, A.
  Unlink(siblings, window.handle);
  if (insert_after == HWND_TOP) {
    siblings.insert(siblings.begin(), window.handle);
  } else if (insert_after == HWND_BOTTOM) {
    siblings.push_back(window.handle);
  } else {
    siblings.insert(std::find(siblings.begin(), siblings.end(), insert_after) + 1, window.handle);
  }
}

// What SetWindowPos changes, applied with the wait lock held; the old rectangle for repainting.
struct PositionChange {
  bool moved = false;
  bool sized = false;
  bool shown = false;
  bool hidden = false;
};

// Works out what really changed, not what was asked for. A window at 10,10 of 100 by 50, placed at
// 20,10 with 100 by 80, ends as 20,10,120,90 and counts as moved and sized. Asking for the place
// it already has sets neither. A new z-order is applied but not recorded.
PositionChange ApplyPositionLocked(Window& window, const WINDOWPOS& position) {
  PositionChange change;
  const RECT old = window.rect;
  if (!(position.flags & SWP_NOMOVE)) {
    window.rect = RECT{position.x, position.y, position.x + Width(old), position.y + Height(old)};
    change.moved = position.x != old.left || position.y != old.top;
  }
  if (!(position.flags & SWP_NOSIZE)) {
    // Measured from the corner as just moved, so this step must follow the move.
    window.rect.right = window.rect.left + std::max(0, position.cx);
    window.rect.bottom = window.rect.top + std::max(0, position.cy);
    change.sized = Width(window.rect) != Width(old) || Height(window.rect) != Height(old);
  }
  if (!(position.flags & SWP_NOZORDER)) ReorderLocked(window, position.hwndInsertAfter);
  if ((position.flags & SWP_SHOWWINDOW) && !(window.style & WS_VISIBLE)) {
    window.style |= WS_VISIBLE;
    change.shown = true;
  }
  if ((position.flags & SWP_HIDEWINDOW) && (window.style & WS_VISIBLE)) {
    window.style &= ~WS_VISIBLE;
    change.hidden = true;
  }
  return change;
}

// Says whether a call can skip its messages altogether. SWP_FRAMECHANGED keeps the full round
// going even when size, place and order all stay.
bool NothingToDo(UINT flags) {
  const UINT acting = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
  return (flags & acting) == acting &&
         !(flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED));
}

// Invalidates what a change of position uncovers (the old place, in the parent) and the window.
void RepaintAfterMove(HWND window, HWND parent, const RECT& old_in_parent) {
  InvalidateRect(window, nullptr, TRUE);
  // A top-level window is passed with a null parent, and then only the window itself is repainted.
  if (parent) InvalidateRect(parent, &old_in_parent, TRUE);
}

LRESULT HelpForFocus(HWND window) {
  // Help concerns the control with the focus, and the window that got the key only when nothing
  // has the focus. `info` lives on this stack, which is enough because SendMessageA returns after
  // the answer.
  HWND focus = GetFocus();
  HWND about = focus ? focus : window;
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = GetDlgCtrlID(about);
  info.hItemHandle = about;
  GetCursorPos(&info.MousePos);
  return SendMessageA(about, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// Null for a top-level window, which is what ends the climb when default handling passes a message
// from parent to parent.
HWND ParentOfChild(HWND window) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  if (!found || IsTopLevel(*found)) return nullptr;
  return found->parent;
}

LRESULT HitTest(HWND window, LPARAM lparam) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  // Right and bottom edges lie outside: a window from 0 to 100 contains x 99 but not 100. Inside,
  // only scroll bars are told apart, so caption and frame also answer HTCLIENT.
  const bool inside =
      point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
  if (!inside) return HTNOWHERE;
  const LRESULT bar = ScrollBarHit(window, point);
  return bar != HTNOWHERE ? bar : HTCLIENT;
}

LRESULT SetText(HWND window, LPARAM lparam) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  if (!found) return FALSE;
  const char* text = reinterpret_cast<const char*>(lparam);
  // A null text empties the title. A window without a title is left out of the table for other
  // processes.
  found->text = text ? text : "";
  return TRUE;
}

// Adds (sign 1) or takes away (sign -1) the window's client origin on the screen.
BOOL OffsetByClientOrigin(HWND window, POINT* point, int sign) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  if (!found || !point) return FALSE;
  const POINT origin = ClientOriginLocked(*found);
  *point = POINT{point->x + sign * origin.x, point->y + sign * origin.y};
  return TRUE;
}

std::string TextOf(HWND window) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  return found ? found->text : std::string();
}

}  // namespace window
}  // namespace

// ---- Shared with the core's other files ---------------------------------------------------------

Window* PeekWindowLocked(HWND window) {
  // Leaves the last error alone, for tests where a missing window is an ordinary answer. The
  // pointer is borrowed from the table and must not be used after the wait lock is released.
  auto& windows = window::TheTable().windows;
  auto found = windows.find(window);
  return found == windows.end() ? nullptr : found->second.get();
}

// The variant for calls that report failure to the program.
Window* FindWindowLocked(HWND window) {
  Window* found = PeekWindowLocked(window);
  if (!found) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return found;
}

HWND DesktopLocked() {
  window::Table& table = window::TheTable();
  // Made on first use, and so possibly in the middle of creating another window. The desktop has
  // no class and is not given a thread here, which GetClassNameA and SendMessageA allow for.
  if (table.desktop) return table.desktop;
  auto desktop = std::make_shared<Window>();
  desktop->handle = window::NewHandleLocked();
  desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  desktop->rect = RECT{0, 0, window::kScreenWidth, window::kScreenHeight};
  desktop->procedure = DefWindowProcA;
  table.windows[desktop->handle] = desktop;
  table.desktop = desktop->handle;
  return table.desktop;
}

// The heaviest frame wins and they do not add up: a sizing frame hides a dialog frame or border.
// Only the client edge is added on top, so a sizing frame with it is 6 wide.
RECT FrameInsets(DWORD style, DWORD ex_style) {
  LONG frame = 0;
  if (style & WS_THICKFRAME) {
    frame = window::kFrame;
  } else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME)) {
    frame = window::kDialogFrame;
  } else if (style & WS_BORDER) {
    frame = window::kBorder;
  }
  if (ex_style & WS_EX_CLIENTEDGE) frame += window::kEdge;
  // WS_CAPTION is two bits, border and dialog frame, so both must be present. A captioned window
  // without a sizing frame thus has 3 at the sides and 3 + 18 = 21 at the top.
  const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? window::kCaption : 0;
  return RECT{frame, frame + caption, frame, frame};
}

// Works with ClientOriginLocked: each calls the other one level further up until the desktop ends
// the climb. A sizable captioned window at 100,100 has its client origin at 104,122, so its child
// at 10,10 is at 114,132 on the screen.
RECT ScreenRectLocked(const Window& window) {
  if (window.handle == window::TheTable().desktop) return window.rect;
  const POINT origin = ClientOriginLocked(*PeekWindowLocked(window.parent));
  return RECT{window.rect.left + origin.x, window.rect.top + origin.y, window.rect.right + origin.x,
              window.rect.bottom + origin.y};
}

POINT ClientOriginLocked(const Window& window) {
  const RECT screen = ScreenRectLocked(window);
  const RECT insets = FrameInsets(window.style, window.ex_style);
  return POINT{screen.left + insets.left, screen.top + insets.top};
}

// Climbs while the window has WS_CHILD. An unknown handle gives null.
HWND TopLevelLocked(HWND window) {
  Window* found = PeekWindowLocked(window);
  while (found && !window::IsTopLevel(*found)) found = PeekWindowLocked(found->parent);
  return found ? found->handle : nullptr;
}

bool IsVisibleLocked(const Window& window) {
  // Follows parents up to the desktop, which is created visible. A window whose own bit is set is
  // still not visible inside a hidden parent.
  for (const Window* at = &window; at; at = PeekWindowLocked(at->parent))
    if (!(at->style & WS_VISIBLE)) return false;
  return true;
}

bool IsEnabledLocked(const Window& window) { return (window.style & WS_DISABLED) == 0; }

// Answers 0 for an unknown window without touching the last error.
DWORD WindowThread(HWND window) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  return found ? found->thread : 0;
}

void AddWindowDestroyedListener(void (*listener)(HWND window)) {
  auto lock = LockWaitState();
  window::TheTable().destroyed_listeners.push_back(listener);
}

MINMAXINFO QueryMinMaxInfo(HWND window) {
  MINMAXINFO info{};
  {
    auto lock = LockWaitState();
    Window* found = PeekWindowLocked(window);
    if (!found) return info;
    // Defaults are filled in before the message, so a procedure that ignores it leaves usable
    // limits. For an unknown window the result is all zeros.
    info = window::DefaultMinMaxInfo(found->style, found->ex_style);
  }
  SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

bool IsMessageFilterValidLocked(HWND filter) {
  return !filter || filter == reinterpret_cast<HWND>(-1) || PeekWindowLocked(filter);
}

// A filter of -1 picks messages that belong to no window. A window filter matches that window
// alone, not its children.
bool MatchesMessageFilterLocked(HWND window, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return window == nullptr;
  return window == filter;
}

void RunSentMessage(SentMessage& sent) {
  ++window::sent_messages_running;
  // The caller is the thread that owns the window, so this runs the procedure directly and does
  // not queue the message again.
  const LRESULT result = SendMessageA(sent.window, sent.message, sent.wparam, sent.lparam);
  --window::sent_messages_running;
  // The answer is stored under the lock that the waiting sender holds when it tests `done`, and
  // the wake-up follows, so the sender cannot miss it.
  auto lock = LockWaitState();
  sent.result = result;
  sent.done = true;
  WakeWaiters();
}

std::vector<HWND> ForgetThreadWindowsLocked(DWORD thread_id) {
  // Collected first and removed afterwards, because RemoveLocked erases from the very map being
  // walked. No destroy messages are sent, and the desktop is kept.
  std::vector<HWND> gone;
  for (auto& [handle, window] : window::TheTable().windows)
    if (window->thread == thread_id && handle != window::TheTable().desktop) gone.push_back(handle);
  for (HWND handle : gone) window::RemoveLocked(handle);
  return gone;
}

// Call this with the wait lock released: it takes the lock itself to read the listeners.
void NotifyWindowsForgotten(const std::vector<HWND>& windows) {
  for (HWND window : windows) window::NotifyDestroyed(window);
}

WindowCreationHook SetWindowCreationHook(WindowCreationHook hook) {
  // Returns the hook it replaces, so a caller can put that one back afterwards.
  return std::exchange(window::creation_hook, hook);
}

// ---- Classes
// -------------------------------------------------------------------------------------

namespace {
namespace window {

bool TakeFailingRegistrationLocked(LPCSTR class_name) {
  auto& failing = TheTable().failing_registrations;
  auto found = std::find_if(failing.begin(), failing.end(),
                            [&](const std::string& name) { return SameName(name, class_name); });
  if (found == failing.end()) return false;
  failing.erase(found);
  return true;
}

}  // namespace window
}  // namespace

void FailNextClassRegistration(LPCSTR class_name) {
  auto lock = LockWaitState();
  window::TheTable().failing_registrations.push_back(class_name);
}

ATOM RegisterClassA(const WNDCLASSA* window_class) {
  if (!window_class || !window_class->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto lock = LockWaitState();
  if (window::TakeFailingRegistrationLocked(window_class->lpszClassName)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  const bool global = (window_class->style & CS_GLOBALCLASS) != 0;
  for (auto& c : window::TheTable().classes) {
    // A name may exist once among global classes and once for each instance. Two instances can
    // therefore both register the same local name, but one instance cannot do so twice, in
    // whatever letter case.
    if (window::SameName(c->name, window_class->lpszClassName) &&
        (c->global == global && (global || c->info.hInstance == window_class->hInstance))) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto added = std::make_shared<WindowClass>();
  added->info = *window_class;
  added->name = window_class->lpszClassName;
  // Points at the copied name, so the caller's string may go away after the call. The class lives
  // behind a shared pointer and does not move when the list grows.
  added->info.lpszClassName = added->name.c_str();
  added->info.lpszMenuName = nullptr;
  added->global = global;
  window::TheTable().classes.push_back(added);
  return window::TheTable().next_atom++;
}

BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE instance) {
  window::EnsureSystemClasses();
  auto lock = LockWaitState();
  auto& classes = window::TheTable().classes;
  auto found = std::find_if(classes.begin(), classes.end(), [&](auto& c) {
    // Only the instance's own local class can be removed; a global one is reported as not
    // existing.
    return window::SameName(c->name, class_name) && !c->global && c->info.hInstance == instance;
  });
  if (found == classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  classes.erase(found);
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR class_name, WNDCLASSA* window_class) {
  window::EnsureSystemClasses();
  auto lock = LockWaitState();
  auto found = class_name ? window::FindClassLocked(class_name, instance) : nullptr;
  if (!found) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (window_class) *window_class = found->info;
  return TRUE;
}

int GetClassNameA(HWND window, LPSTR buffer, int size) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  // The desktop has a record but no class, hence the second test.
  if (!found || !found->window_class) return 0;
  return window::CopyText(found->window_class->name, buffer, size);
}

// ---- Creation and destruction -------------------------------------------------------------------

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID parameter) {
  window::EnsureSystemClasses();
  CREATESTRUCTA create{
      parameter,   instance,   menu,    parent, height, width, y, x, static_cast<LONG>(style),
      window_name, class_name, ex_style};
  std::shared_ptr<Window> record;
  const DWORD thread = GetCurrentThreadId();
  {
    auto lock = LockWaitState();
    auto window_class = class_name ? window::FindClassLocked(class_name, instance) : nullptr;
    if (!window_class) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if ((style & WS_CHILD) && !parent) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    if (parent && !FindWindowLocked(parent)) return nullptr;
    // From here on the window exists for other threads as well, although it has had no message yet
    // and its rectangle is set only further down.
    record = window::NewWindowLocked(window_class, create, parent, thread);
    record->text = window_name ? window_name : "";
  }
  HWND window = record->handle;
  // Runs before the placement is worked out and gets the structure by pointer, so sizes that the
  // hook changes are the ones used.
  if (window::creation_hook) window::creation_hook(window, &create);
  const window::Placement placement = window::PlaceNewWindow(window, create);
  {
    auto lock = LockWaitState();
    window::SetRectOfLocked(window, placement);
  }
  // The procedure must see the final numbers, not CW_USEDEFAULT or a size that the limits have
  // changed.
  create.x = placement.x;
  create.y = placement.y;
  create.cx = placement.width;
  create.cy = placement.height;
  const LPARAM lparam = reinterpret_cast<LPARAM>(&create);
  // The program can refuse the window with 0 from WM_NCCREATE or -1 from WM_CREATE. The window is
  // then destroyed in the usual way, destroy messages included.
  if (!SendMessageA(window, WM_NCCREATE, 0, lparam) ||
      SendMessageA(window, WM_CREATE, 0, lparam) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  window::SendSizeAndMove(window, SIZE_RESTORED);
  // Tests the style argument, because the record had WS_VISIBLE removed when it was made.
  if ((style & WS_VISIBLE) && window::StillAlive(window)) ShowWindow(window, SW_SHOW);
  // A window with a parent or owner is not published at this point; showing it publishes, and so
  // does the next synchronisation.
  if (!parent) PublishTopLevelWindows();
  // A procedure may have destroyed the window during one of the messages above, in which case the
  // caller gets null.
  return window::StillAlive(window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window) {
  const DWORD thread = GetCurrentThreadId();
  {
    auto lock = LockWaitState();
    Window* found = FindWindowLocked(window);
    if (!found || window == window::TheTable().desktop) return FALSE;
    // Only the thread that created a window may destroy it, so the messages of the destruction run
    // directly on this thread.
    if (found->thread != thread) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // Reached when a procedure calls DestroyWindow again during its own destruction. The outer
    // call finishes the work.
    if (found->destroying) return TRUE;
    found->destroying = true;
  }
  // Owned windows go completely before their owner gets its first destroy message.
  for (HWND owned : window::OwnedWindows(window)) DestroyWindow(owned);
  ReleaseWindowState(window);
  // Two passes over the tree: WM_DESTROY goes from the window down while every record still
  // exists, and then the records are freed from the children up.
  window::SendDestroy(window);
  window::FreeWindow(window);
  // Comes after the record is gone, so the new list no longer has this window and other processes
  // stop seeing it.
  PublishTopLevelWindows();
  return TRUE;
}

BOOL IsWindow(HWND window) {
  auto lock = LockWaitState();
  return PeekWindowLocked(window) != nullptr;
}

// Stops at the first top-level window on the way up. An owned window is thus not a child of its
// owner, and no window is its own child.
BOOL IsChild(HWND parent, HWND window) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  while (found && !window::IsTopLevel(*found)) {
    if (found->parent == parent) return TRUE;
    found = PeekWindowLocked(found->parent);
  }
  return FALSE;
}

HWND GetParent(HWND window) {
  if (IsOtherProcessWindow(window)) return nullptr;
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  if (!found) return nullptr;
  // For a top-level window this is the owner, which may be null. The desktop that it hangs under
  // is not reported.
  return window::IsTopLevel(*found) ? found->owner : found->parent;
}

HWND SetParent(HWND window, HWND parent) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  if (!found) return nullptr;
  // A null parent means the desktop. The style stays as it is, and the rectangle keeps its
  // numbers, which now count from the new parent's client area.
  HWND new_parent = parent ? parent : DesktopLocked();
  if (!FindWindowLocked(new_parent)) return nullptr;
  HWND old = found->parent;
  window::Unlink(window::SiblingsLocked(*found), window);
  found->parent = new_parent;
  PeekWindowLocked(new_parent)->children.push_back(window);
  return old;
}

HWND GetWindow(HWND window, UINT relation) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  if (!found) return nullptr;
  if (relation == GW_CHILD) return found->children.empty() ? nullptr : found->children.front();
  if (relation == GW_OWNER) return found->owner;
  // Relations are numbered with the four sibling ones first, up to GW_HWNDPREV. GW_CHILD and
  // GW_OWNER lie above them and were answered already.
  if (relation > GW_HWNDPREV) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (window == window::TheTable().desktop) return nullptr;
  return window::SiblingLocked(*found, relation);
}

HWND GetDesktopWindow() {
  auto lock = LockWaitState();
  return DesktopLocked();
}

HWND GetDlgItem(HWND dialog, int id) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(dialog);
  if (!found) return nullptr;
  // Looks at direct children only. When two share an id the topmost one is returned.
  for (HWND child : found->children)
    if (PeekWindowLocked(child)->id == id) return child;
  SetLastError(window::ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  return found ? found->id : 0;
}

BOOL ShowWindow(HWND window, int command) {
  if (IsOtherProcessWindow(window)) {
    // Read before the request is left, since the answer is the earlier state. The owner applies
    // the command later.
    const BOOL was_visible = OtherProcessWindowVisible(window);
    RequestOtherProcessWindow(window, "show", command);
    return was_visible;
  }
  const bool show = command != SW_HIDE;
  bool was_visible = false;
  {
    auto lock = LockWaitState();
    Window* found = FindWindowLocked(window);
    if (!found) return FALSE;
    was_visible = (found->style & WS_VISIBLE) != 0;
  }
  // Sent only when visibility really changes, and before the style does, so the procedure still
  // finds the old state.
  if (show != was_visible) SendMessageA(window, WM_SHOWWINDOW, show, 0);
  DWORD state_before = 0, state_after = 0;
  {
    auto lock = LockWaitState();
    // Looked up again because the procedure may have destroyed the window. The minimised state is
    // read only now, in case the procedure changed it.
    Window* found = PeekWindowLocked(window);
    if (!found) return was_visible;
    state_before = found->style & (WS_MINIMIZE | WS_MAXIMIZE);
    state_after = window::ShownState(command, state_before);
    // Clears all three bits before setting the new ones. Showing a minimised window maximised thus
    // drops WS_MINIMIZE and sets WS_MAXIMIZE and WS_VISIBLE.
    found->style = (found->style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE)) | state_after |
                   (show ? WS_VISIBLE : 0);
  }
  if (state_after != state_before)
    window::SendSizeAndMove(window, state_after == WS_MINIMIZE   ? SIZE_MINIMIZED
                            : state_after == WS_MAXIMIZE ? SIZE_MAXIMIZED
                                                         : SIZE_RESTORED);
  AfterShowWindow(window, command, was_visible);
  PublishTopLevelWindows();
  return was_visible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  if (IsOtherProcessWindow(window)) return OtherProcessWindowVisible(window);
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  return found && IsVisibleLocked(*found);
}

BOOL IsIconic(HWND window) {
  if (IsOtherProcessWindow(window)) return OtherProcessWindowIconic(window);
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  return found && (found->style & WS_MINIMIZE) != 0;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  bool was_disabled = false;
  {
    auto lock = LockWaitState();
    Window* found = FindWindowLocked(window);
    if (!found) return FALSE;
    was_disabled = (found->style & WS_DISABLED) != 0;
    // Already as asked, so no message goes out: enabling an enabled window compares false with
    // false and returns FALSE.
    if (was_disabled == !enable) return was_disabled;
    found->style = enable ? (found->style & ~WS_DISABLED) : (found->style | WS_DISABLED);
  }
  if (!enable) AfterDisableWindow(window);
  SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  return found && IsEnabledLocked(*found);
}

LONG GetWindowLongA(HWND window, int index) {
  auto lock = LockWaitState();
  Window* found = window::FindWindowWithIndexLocked(window, index);
  // 0 is also a possible stored value, so a caller can recognise a failure only by the last error.
  return found ? window::ReadLongLocked(*found, index) : 0;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
  auto lock = LockWaitState();
  Window* found = window::FindWindowWithIndexLocked(window, index);
  if (!found) return 0;
  const LONG previous = window::ReadLongLocked(*found, index);
  // A new procedure serves from the next message on, because SendMessageA reads it from the record
  // each time. The old one is returned so that the program can pass messages on to it.
  window::WriteLongLocked(*found, index, value);
  return previous;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  // Tested here because SendMessageA answers 0 for an unknown window, just as for a refused text.
  // Handles of other processes' windows fail too, as they are not in this process's table.
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const BOOL set = SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
  PublishTopLevelWindows();
  return set;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (IsOtherProcessWindow(window)) return OtherProcessWindowText(window, buffer, size);
  // Emptied first, so that a procedure which writes nothing leaves an empty string behind.
  if (buffer && size > 0) buffer[0] = '\0';
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A negative size becomes 0 here; converted to the unsigned WPARAM as it is, it would turn into
  // a huge buffer size.
  return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(std::max(size, 0)),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND window) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

// ---- Rectangles ---------------------------------------------------------------------------------

BOOL GetWindowRect(HWND window, RECT* rect) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  if (!found || !rect) return FALSE;
  *rect = ScreenRectLocked(*found);
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  if (!found || !rect) return FALSE;
  *rect = window::ClientRectOf(*found);
  return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD ex_style) {
  if (!rect) return FALSE;
  // The reverse of the client area calculation: 0,0,312,214 with a sizing frame and caption gives
  // -4,-22,316,218, which is 320 by 240. Scroll bars are not allowed for.
  const RECT insets = FrameInsets(style, ex_style);
  *rect = RECT{rect->left - insets.left, rect->top - insets.top, rect->right + insets.right,
               rect->bottom + insets.bottom};
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags) {
  WINDOWPOS position{window, insert_after, x, y, std::max(width, 0), std::max(height, 0), flags};
  HWND parent = nullptr;
  RECT old_in_parent{};
  {
    auto lock = LockWaitState();
    Window* found = FindWindowLocked(window);
    if (!found || window == window::TheTable().desktop) return FALSE;
    // Parts that are to stay are filled with the current values, so the procedure sees a complete
    // rectangle in both messages.
    if (flags & SWP_NOMOVE) {
      position.x = found->rect.left;
      position.y = found->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      position.cx = window::Width(found->rect);
      position.cy = window::Height(found->rect);
    }
    parent = window::IsTopLevel(*found) ? nullptr : found->parent;
    old_in_parent = found->rect;
  }
  if (window::NothingToDo(flags)) return TRUE;
  const LPARAM lparam = reinterpret_cast<LPARAM>(&position);
  // The procedure may rewrite `position`, flags included, before it is applied.
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(window, WM_WINDOWPOSCHANGING, 0, lparam);
  window::PositionChange change;
  {
    auto lock = LockWaitState();
    Window* found = PeekWindowLocked(window);
    if (!found) return FALSE;
    // Clamped a second time, because the procedure may have written a negative size.
    position.cx = std::max(position.cx, 0);
    position.cy = std::max(position.cy, 0);
    change = window::ApplyPositionLocked(*found, position);
  }
  // Tells the default handling of WM_WINDOWPOSCHANGED that nothing changed, so that it sends no
  // needless WM_MOVE or WM_SIZE.
  if (!change.moved) position.flags |= SWP_NOMOVE;
  if (!change.sized) position.flags |= SWP_NOSIZE;
  if (change.shown) SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
  if (change.hidden) SendMessageA(window, WM_SHOWWINDOW, FALSE, 0);
  SendMessageA(window, WM_WINDOWPOSCHANGED, 0, lparam);
  if (!(flags & SWP_NOREDRAW) && (change.moved || change.sized || change.shown || change.hidden))
    window::RepaintAfterMove(window, parent, old_in_parent);
  // Comes after the messages, with the record already showing the new state.
  if (change.hidden) AfterShowWindow(window, SW_HIDE, true);
  if (change.shown) AfterShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW, false);
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) { return window::OffsetByClientOrigin(window, point, -1); }

BOOL ClientToScreen(HWND window, POINT* point) { return window::OffsetByClientOrigin(window, point, 1); }

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  auto lock = LockWaitState();
  // Null stands for the screen, whose origin is 0,0. From an origin of 104,122 to one of 114,132
  // each point shifts by -10,-10.
  POINT from_origin{0, 0}, to_origin{0, 0};
  if (from) {
    Window* found = FindWindowLocked(from);
    if (!found) return 0;
    from_origin = ClientOriginLocked(*found);
  }
  if (to) {
    Window* found = FindWindowLocked(to);
    if (!found) return 0;
    to_origin = ClientOriginLocked(*found);
  }
  const LONG dx = from_origin.x - to_origin.x;
  const LONG dy = from_origin.y - to_origin.y;
  for (UINT i = 0; i < count; ++i) points[i] = POINT{points[i].x + dx, points[i].y + dy};
  // A shift of 0,0 returns 0, the same as a failure. Clearing the last error lets the caller tell
  // the two apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<int>(MAKELPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// Frame, caption and border come from the constants that FrameInsets uses, so sizes a program
// computes from them agree with the real client area. An index not listed gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return window::kScreenWidth;
    case SM_CYSCREEN: return window::kScreenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return kScrollBarSize;
    case SM_CYCAPTION: return window::kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return window::kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return window::kDialogFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXFRAME:
    case SM_CYFRAME: return window::kFrame;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return window::kEdge;
  }
  return 0;
}

// ---- Messages -----------------------------------------------------------------------------------

LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  window::Calling calling{};
  if (!window::ProcedureOf(window, &calling)) return 0;
  // A window of this thread is called directly, and so is one with no thread. Any other has to run
  // on its own thread, while this call waits for the answer.
  if (calling.thread && calling.thread != GetCurrentThreadId())
    return window::SendToOtherThread(calling.thread, window, message, wparam, lparam);
  return CallWindowProcA(calling.procedure, window, message, wparam, lparam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Time, cursor and thread are fetched before the wait lock is taken, and travel with the message
  // as they were when it was posted.
  const DWORD now = GetTickCount();
  POINT cursor{};
  GetCursorPos(&cursor);
  const DWORD own_thread = GetCurrentThreadId();
  auto lock = LockWaitState();
  DWORD thread = own_thread;
  // Without a window the message goes to the calling thread's own queue.
  if (window) {
    Window* found = FindWindowLocked(window);
    if (!found) return FALSE;
    thread = found->thread;
  }
  if (PostToThreadLocked(thread, MSG{window, message, wparam, lparam, now, cursor})) return TRUE;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

BOOL InSendMessage() { return window::sent_messages_running > 0 ? TRUE : FALSE; }

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam,
                        LPARAM lparam) {
  // A missing procedure answers 0 and is not called.
  return procedure ? procedure(window, message, wparam, lparam) : 0;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // 0 would make CreateWindowExA give up, so a procedure that leaves this message to the default
    // must get TRUE.
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT: return window::SetText(window, lparam);
    case WM_GETTEXT:
      return window::CopyText(window::TextOf(window), reinterpret_cast<LPSTR>(lparam), static_cast<int>(wparam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window::TextOf(window).size());
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lparam);
      if (!position) return 0;
      // WM_MOVE and WM_SIZE come from here, so a procedure that handles WM_WINDOWPOSCHANGED itself
      // and does not pass it on gets neither from SetWindowPos.
      if (!(position->flags & SWP_NOMOVE)) window::SendMove(window);
      if (!(position->flags & SWP_NOSIZE))
        window::SendSize(window, IsIconic(window) ? SIZE_MINIMIZED : SIZE_RESTORED);
      return 0;
    }
    case WM_NCHITTEST: return window::HitTest(window, lparam);
    case WM_NCLBUTTONDOWN:
      PressScrollBar(window, static_cast<LRESULT>(wparam),
                     POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_HELP:
    case WM_MOUSEACTIVATE:
    case WM_SETCURSOR:
    case WM_MOUSEWHEEL:
      // Children hand these to their parent, whose own default handling hands them on until a
      // top-level window is reached. A nonzero answer ends the climb; an answer to WM_HELP is
      // returned even when it is 0.
      if (HWND parent = window::ParentOfChild(window)) {
        const LRESULT result = SendMessageA(parent, message, wparam, lparam);
        if (result || message == WM_HELP) return result;
      }
      // 1 is MA_ACTIVATE: unless some window on the way objects, the click activates the window
      // and is delivered.
      return message == WM_MOUSEACTIVATE ? 1 : 0;
    case WM_KEYDOWN: return wparam == VK_F1 ? window::HelpForFocus(window) : 0;
    // Marks the window as painted. WM_PAINT is produced for as long as an area is invalid, so
    // without this it would come again and again.
    case WM_PAINT: ValidateRect(window, nullptr); return 0;
    case WM_ACTIVATE: return DefaultActivate(window, wparam);
    case WM_ERASEBKGND: return 1;
  }
  return 0;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (!message) return 0;
  // A timer set with a procedure carries it in lParam. It is called directly, with no look at the
  // window, so it works for timers without one too.
  if (message->message == WM_TIMER && message->lParam) {
    auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
    procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
    return 0;
  }
  if (!message->hwnd) return 0;
  window::Calling calling{};
  // The window may have been destroyed while the message was queued, and the message is then
  // dropped with the answer 0.
  if (!window::ProcedureOf(message->hwnd, &calling)) return 0;
  return CallWindowProcA(calling.procedure, message->hwnd, message->message, message->wParam,
                         message->lParam);
}
