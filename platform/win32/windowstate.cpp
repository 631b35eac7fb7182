// Focus, activation, capture, cursors, the clipboard, timers and pending updates: the state the
// core keeps beside the windows, guarded by the wait lock like them.
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/win32/clock.h"
#include "platform/win32/input.h"
#include "platform/win32/msgqueue_internal.h"
#include "platform/win32/window.h"
#include "platform/win32/window_internal.h"
#include "platform/win32/window_records.h"
#include "platform/win32/topwindows.h"

namespace {
namespace windowstate {

// SetTimer raises shorter periods to this, so even an elapse of 0 gives a timer due 10 ms later
// and not due again at once.
constexpr UINT kMinimumElapse = 10;
// Ids of timers set without a window count up from here; the caller's own id is ignored for them.
constexpr UINT_PTR kFirstThreadTimer = 0x7FF0;
constexpr UINT_PTR kFirstCursor = 0x30010;

// Kept per thread. The handles can outlive their windows for a moment, so readers pass them
// through LiveLocked or PeekWindowLocked first.
struct Focus {
  HWND focus = nullptr;
  HWND active = nullptr;
};

// Window and id together identify a timer, and a null window marks a thread timer. `due` is a tick
// count that may wrap, so it is compared through Due and not with `<`.
struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC procedure;
  DWORD thread;
  DWORD due;
};

// Read and changed under the wait lock. Messages are sent after the lock is let go, because a
// window procedure calls back into these functions.
struct State {
  std::map<DWORD, Focus> threads;
  DWORD foreground = 0;  // the thread that activated a window last
  // One capture for all threads, unlike the focus and the active window.
  HWND capture = nullptr;
  std::vector<Timer> timers;
  UINT_PTR next_thread_timer = kFirstThreadTimer;
  std::map<std::string, HCURSOR> cursors;
  HCURSOR cursor = nullptr;
  std::string clipboard;
};

State& TheState() {
  // Created on first use and not deleted, so it stays usable while static objects are destroyed at
  // exit.
  static State* state = new State;
  return *state;
}

// Looking up a thread that has no entry yet adds one with no focus and no active window.
Focus& OwnFocusLocked(DWORD thread) { return TheState().threads[thread]; }

HWND LiveLocked(HWND window) { return PeekWindowLocked(window) ? window : nullptr; }

// The calling thread's focus and active window, those that are still windows.
Focus OwnFocus() {
  const DWORD thread = GetCurrentThreadId();
  auto lock = LockWaitState();
  const Focus& focus = OwnFocusLocked(thread);
  return Focus{LiveLocked(focus.focus), LiveLocked(focus.active)};
}

// The signed difference survives the wrap of the tick count: with now 0xFFFFFFFB and due 5 it is
// -10, so not yet due, where a plain `now >= due` would fire. It holds while the two are less than
// 2^31 ms apart.
bool Due(const Timer& timer, DWORD now) { return static_cast<int32_t>(now - timer.due) >= 0; }

// With the wait lock held: the window of `thread` or its descendant, or null when `window` is not
// a live window of the thread.
Window* OwnWindowLocked(HWND window, DWORD thread) {
  // A dead handle sets the last error in FindWindowLocked; a window of another thread gives null
  // with no error set here.
  Window* found = FindWindowLocked(window);
  if (!found || found->thread != thread) return nullptr;
  return found;
}

// A window lies within itself. The climb ends at the first window without WS_CHILD, so an owned
// popup does not count as within its owner.
bool WithinLocked(HWND window, HWND ancestor) {
  for (Window* at = PeekWindowLocked(window); at; at = PeekWindowLocked(at->parent)) {
    if (at->handle == ancestor) return true;
    if (!(at->style & WS_CHILD)) return false;
  }
  return false;
}

bool Within(HWND window, HWND ancestor) {
  auto lock = LockWaitState();
  return window && WithinLocked(window, ancestor);
}

// Null for a top-level window, although its record names the desktop as parent. MoveFocusOutOf
// relies on this to leave the focus with nobody.
HWND ParentOf(HWND window) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  return found && (found->style & WS_CHILD) ? found->parent : nullptr;
}

HWND OwnerOf(HWND window) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  return found ? found->owner : nullptr;
}

// The focus leaves a window that goes (hidden, disabled, destroyed) for its parent, or nobody.
void MoveFocusOutOf(HWND window) {
  if (Within(GetFocus(), window)) SetFocus(ParentOf(window));
}

// What a child window that goes uncovers of its parent.
void InvalidatePlaceInParent(HWND window) {
  // Needs the window still alive, as its rectangle is read here. The rectangle is mapped as two
  // points from the screen to the parent's client area.
  HWND parent = ParentOf(window);
  if (!parent) return;
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  InvalidateRect(parent, &rect, TRUE);
}

// An active window that goes (hidden, destroyed) leaves the activation to its owner, when shown.
void ActivateOwnerInstead(HWND window) {
  if (GetActiveWindow() != window) return;
  HWND owner = OwnerOf(window);
  SetActiveWindow(IsWindowVisible(owner) ? owner : nullptr);
}

// Runs after WM_ACTIVATE has told the window it is inactive. If that handler already moved the
// focus elsewhere, nothing happens; otherwise the focus is cleared first and WM_KILLFOCUS names no
// successor.
void DeactivateFocusOf(HWND deactivated) {
  HWND focus = GetFocus();
  if (!focus || !Within(focus, deactivated)) return;
  const DWORD thread = GetCurrentThreadId();
  {
    auto lock = LockWaitState();
    OwnFocusLocked(thread).focus = nullptr;
  }
  SendMessageA(focus, WM_KILLFOCUS, 0, 0);
}

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The bounding box, which can hold area in neither: 10 by 10 squares at (0,0) and (90,90) give 100
// by 100.
RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT ClientRectLocked(const Window& window) {
  const RECT screen = ScreenRectLocked(window);
  const RECT insets = FrameInsets(window.style, window.ex_style);
  // Clamped at zero for a window smaller than its own frame.
  return RECT{0, 0, std::max<LONG>(0, screen.right - screen.left - insets.left - insets.right),
              std::max<LONG>(0, screen.bottom - screen.top - insets.top - insets.bottom)};
}

// Adds `rect` (client coordinates; null for all) to the window's update, and to its children's
// where they lie in it unless the window clips its children.
void InvalidateLocked(Window& window, const RECT* rect, bool erase) {
  const RECT client = ClientRectLocked(window);
  const RECT area = rect ? Intersect(*rect, client) : client;
  // Also ends the recursion at children that lie outside the area.
  if (IsEmpty(area)) return;
  // The old rectangle counts only while `update` is set; after validation it is stale and must be
  // replaced, not joined.
  window.update_rect = window.update ? Union(window.update_rect, area) : area;
  window.update = true;
  // A pending erase survives a later invalidation that does not ask for one.
  window.update_erase = window.update_erase || erase;
  if (window.style & WS_CLIPCHILDREN) return;
  for (HWND handle : window.children) {
    Window* child = PeekWindowLocked(handle);
    const RECT frame = FrameInsets(child->style, child->ex_style);
    // Shifts the area into the child's client coordinates. A child at (50,40) with a frame 1 thick
    // has dx 51 and dy 41, so (60,60)-(80,80) becomes (9,19)-(29,39).
    const LONG dx = child->rect.left + frame.left;
    const LONG dy = child->rect.top + frame.top;
    const RECT in_child{area.left - dx, area.top - dy, area.right - dx, area.bottom - dy};
    InvalidateLocked(*child, &in_child, erase);
  }
}

// The first window of the thread in tree order (parents before children) with a pending update.
Window* FirstToPaintLocked(HWND under, DWORD thread, HWND filter) {
  Window* window = PeekWindowLocked(under);
  // A hidden window hides its whole subtree from painting; updates recorded there stay pending
  // until it is shown.
  if (!window || !(window->style & WS_VISIBLE)) return nullptr;
  if (window->thread == thread && window->update && MatchesMessageFilterLocked(under, filter))
    return window;
  // Children are searched even when this window belongs to another thread, since they may belong
  // to this one.
  for (HWND child : window->children)
    if (Window* found = FirstToPaintLocked(child, thread, filter)) return found;
  return nullptr;
}

bool InRange(UINT message, UINT first, UINT last) {
  // A range of 0 to 0 means no filter, as in GetMessage.
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Picks the timer overdue the longest; equal due times go to the one set first. The pointer leads
// into the vector, so it is good only until the timers change or the lock is released.
Timer* FirstDueTimerLocked(DWORD thread, HWND filter, DWORD now) {
  Timer* first = nullptr;
  for (Timer& timer : TheState().timers) {
    if (timer.thread != thread || !Due(timer, now)) continue;
    if (!MatchesMessageFilterLocked(timer.window, filter)) continue;
    if (!first || static_cast<int32_t>(timer.due - first->due) < 0) first = &timer;
  }
  return first;
}

void EraseTimersLocked(HWND window) {
  auto& timers = TheState().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [&](const Timer& t) { return t.window == window && window; }),
               timers.end());
}

// Clears the handles of every thread without sending messages; ReleaseWindowState has already had
// its chance to send them.
void ClearReferencesLocked(HWND window) {
  State& state = TheState();
  for (auto& [thread, focus] : state.threads) {
    if (focus.focus == window) focus.focus = nullptr;
    if (focus.active == window) focus.active = nullptr;
  }
  if (state.capture == window) state.capture = nullptr;
}

std::string CursorKey(LPCSTR name) {
  const auto value = reinterpret_cast<uintptr_t>(name);
  // Values below 0x10000 are integer resource ids, not pointers, and must not be read as strings:
  // id 32512 gives the key "#32512".
  if (value < 0x10000) return "#" + std::to_string(value);
  return name;
}

}  // namespace windowstate
}  // namespace

// ---- Hooks of the core
// ---------------------------------------------------------------------------

void ReleaseWindowState(HWND window) {
  // Must come while the window is still visible and has its place, before WM_DESTROY.
  if (IsWindowVisible(window)) windowstate::InvalidatePlaceInParent(window);
  windowstate::MoveFocusOutOf(window);
  windowstate::ActivateOwnerInstead(window);
  if (windowstate::Within(GetCapture(), window)) ReleaseCapture();
}

void ForgetWindowState(HWND window) {
  auto lock = LockWaitState();
  windowstate::EraseTimersLocked(window);
  windowstate::ClearReferencesLocked(window);
}

void AfterShowWindow(HWND window, int command, bool was_visible) {
  const bool shown = command != SW_HIDE;
  if (shown && !was_visible) InvalidateRect(window, nullptr, TRUE);
  if (!shown && was_visible) {
    windowstate::InvalidatePlaceInParent(window);
    windowstate::MoveFocusOutOf(window);
    windowstate::ActivateOwnerInstead(window);
    return;
  }
  // Other commands that show a window, such as SW_SHOWNOACTIVATE, leave the activation alone.
  const bool activates = command == SW_SHOW || command == SW_SHOWNORMAL ||
                         command == SW_SHOWMAXIMIZED || command == SW_RESTORE;
  // SetActiveWindow refuses windows of another thread, and a child would activate its top-level
  // window instead.
  if (!activates || windowstate::ParentOf(window) || WindowThread(window) != GetCurrentThreadId()) return;
  SetActiveWindow(window);
}

void AfterDisableWindow(HWND window) {
  windowstate::MoveFocusOutOf(window);
  if (windowstate::Within(GetCapture(), window)) ReleaseCapture();
}

LRESULT DefaultActivate(HWND window, WPARAM wparam) {
  // SetActiveWindow records the active window before it sends WM_ACTIVATE, so this SetFocus finds
  // it active and does not activate it again.
  if (LOWORD(wparam) != WA_INACTIVE && !IsIconic(window)) SetFocus(window);
  return 0;
}

HWND KeyboardTargetLocked() {
  windowstate::State& state = windowstate::TheState();
  auto found = state.threads.find(state.foreground);
  if (found == state.threads.end()) return nullptr;
  if (PeekWindowLocked(found->second.focus)) return found->second.focus;
  return PeekWindowLocked(found->second.active) ? found->second.active : nullptr;
}

// Returns the stored handle without the check for a live window that GetCapture makes.
HWND CaptureLocked() { return windowstate::TheState().capture; }

// ---- Updates ------------------------------------------------------------------------------------

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  if (!found) return FALSE;
  windowstate::InvalidateLocked(*found, rect, erase != FALSE);
  // WM_PAINT is generated on demand rather than queued, so a waiting thread must wake to find the
  // new update.
  WakeWaiters();
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  if (!found) return FALSE;
  if (!found->update) return TRUE;
  // A single rectangle is kept, so validating part of it changes nothing: with (0,0)-(100,100)
  // pending, (0,0)-(100,50) leaves it whole. A null `rect` covers everything.
  const RECT kept = rect ? windowstate::Intersect(found->update_rect, *rect) : found->update_rect;
  const bool covers = kept.left == found->update_rect.left && kept.top == found->update_rect.top &&
                      kept.right == found->update_rect.right &&
                      kept.bottom == found->update_rect.bottom;
  if (covers) {
    found->update = false;
    found->update_erase = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  if (!found) return FALSE;
  if (rect) *rect = found->update ? found->update_rect : RECT{0, 0, 0, 0};
  return found->update ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  bool pending = false;
  {
    auto lock = LockWaitState();
    Window* found = FindWindowLocked(window);
    if (!found) return FALSE;
    pending = found->update;
  }
  // Sent outside the lock. The update stays pending until the procedure validates it.
  if (pending) SendMessageA(window, WM_PAINT, 0, 0);
  return TRUE;
}

bool TakeUpdateErase(HWND window) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  if (!found) return false;
  // Leaves the update itself pending, so a second call returns false unless a new erase was
  // requested.
  return std::exchange(found->update_erase, false);
}

// ---- Generated messages -------------------------------------------------------------------------

bool GenerateMessageLocked(DWORD thread_id, HWND filter, UINT first, UINT last, bool remove,
                           MSG* message) {
  const DWORD now = GetTickCountLocked();
  const POINT cursor = CursorPositionLocked();
  // Painting goes before timers. `remove` has no effect on WM_PAINT, which is generated again
  // until the window is validated.
  if (windowstate::InRange(WM_PAINT, first, last)) {
    if (Window* window = windowstate::FirstToPaintLocked(DesktopLocked(), thread_id, filter)) {
      *message = MSG{window->handle, WM_PAINT, 0, 0, now, cursor};
      return true;
    }
  }
  if (!windowstate::InRange(WM_TIMER, first, last)) return false;
  windowstate::Timer* timer = windowstate::FirstDueTimerLocked(thread_id, filter, now);
  if (!timer) return false;
  *message = MSG{timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->procedure),
                 now,           cursor};
  // Counted from now, not from the missed time, so late ticks merge: a 100 ms timer due at 1000
  // and fetched at 1350 gives one message and is next due at 1450.
  if (remove) timer->due = now + timer->elapse;
  return true;
}

DWORD NextTimerTimeoutLocked(DWORD thread_id) {
  const DWORD now = GetTickCountLocked();
  DWORD timeout = INFINITE;
  for (const windowstate::Timer& timer : windowstate::TheState().timers) {
    // Timers already due are skipped, as the unsigned subtraction would wrap to a huge wait.
    // INFINITE therefore means that no timer is still to come, not that none is due.
    if (timer.thread != thread_id || windowstate::Due(timer, now)) continue;
    timeout = std::min(timeout, timer.due - now);
  }
  return timeout;
}

// ---- Timers -------------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  const DWORD now = GetTickCount();
  const DWORD own_thread = GetCurrentThreadId();
  auto lock = LockWaitState();
  DWORD thread = own_thread;
  if (window) {
    Window* found = FindWindowLocked(window);
    if (!found) return 0;
    // The timer fires on the window's thread, whichever thread sets it.
    thread = found->thread;
  } else {
    id = windowstate::TheState().next_thread_timer++;
  }
  auto& timers = windowstate::TheState().timers;
  // Setting a timer again under the same window and id replaces it and restarts its period.
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [&](const windowstate::Timer& t) { return t.window == window && t.id == id; }),
               timers.end());
  elapse = std::max(elapse, windowstate::kMinimumElapse);
  timers.push_back(windowstate::Timer{window, id, elapse, procedure, thread, now + elapse});
  WakeWaiters();
  // Zero means failure, so success with id 0 reports 1; the timer itself keeps id 0.
  return window && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto lock = LockWaitState();
  if (window && !FindWindowLocked(window)) return FALSE;
  auto& timers = windowstate::TheState().timers;
  auto found = std::find_if(timers.begin(), timers.end(),
                            [&](const windowstate::Timer& t) { return t.window == window && t.id == id; });
  if (found == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(found);
  return TRUE;
}

// ---- Focus and activation -----------------------------------------------------------------------

HWND SetFocus(HWND window) {
  if (IsOtherProcessWindow(window)) return RequestOtherProcessWindow(window, "focus", 0) ? GetFocus() : nullptr;
  const DWORD thread = GetCurrentThreadId();
  const HWND previous = GetFocus();
  HWND top = nullptr;
  if (window) {
    auto lock = LockWaitState();
    if (!windowstate::OwnWindowLocked(window, thread)) return nullptr;
    top = TopLevelLocked(window);
  }
  // Activation comes first because its messages may move the focus; `old` is read only afterwards,
  // while `previous` keeps the focus from before.
  if (top && GetActiveWindow() != top) SetActiveWindow(top);
  HWND old = nullptr;
  {
    auto lock = LockWaitState();
    windowstate::Focus& focus = windowstate::OwnFocusLocked(thread);
    old = focus.focus;
    if (old == window) return previous;
    focus.focus = window;
  }
  if (IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus or destroyed the window, so it is checked
  // again.
  if (window && GetFocus() == window)
    SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return previous;
}

HWND GetFocus() { return windowstate::OwnFocus().focus; }

HWND SetActiveWindow(HWND window) {
  if (IsOtherProcessWindow(window)) return RequestOtherProcessWindow(window, "active", 0) ? GetActiveWindow() : nullptr;
  const DWORD thread = GetCurrentThreadId();
  HWND top = nullptr;
  HWND old = nullptr;
  {
    auto lock = LockWaitState();
    if (window) {
      if (!windowstate::OwnWindowLocked(window, thread)) return nullptr;
      top = TopLevelLocked(window);
    }
    windowstate::Focus& focus = windowstate::OwnFocusLocked(thread);
    old = windowstate::LiveLocked(focus.active);
    if (old == top) return old;
    focus.active = top;
    // Clearing the activation keeps the thread as foreground, so keyboard input is still looked up
    // there.
    if (top) windowstate::TheState().foreground = thread;
  }
  if (old) {
    SendMessageA(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    windowstate::DeactivateFocusOf(old);
  }
  // Handlers run by the deactivation may have activated another window, which then must not be
  // overridden.
  if (top && GetActiveWindow() == top)
    SendMessageA(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetActiveWindow() { return windowstate::OwnFocus().active; }

// ---- Capture ------------------------------------------------------------------------------------

HWND SetCapture(HWND window) {
  HWND old = nullptr;
  {
    auto lock = LockWaitState();
    if (!FindWindowLocked(window)) return nullptr;
    old = std::exchange(windowstate::TheState().capture, window);
  }
  if (old && old != window)
    SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = nullptr;
  {
    auto lock = LockWaitState();
    // Cleared before the message, so a handler that calls GetCapture no longer sees the old
    // window.
    old = std::exchange(windowstate::TheState().capture, nullptr);
  }
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  auto lock = LockWaitState();
  return windowstate::LiveLocked(windowstate::TheState().capture);
}

// ---- Cursors and the clipboard ------------------------------------------------------------------

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto lock = LockWaitState();
  auto& cursors = windowstate::TheState().cursors;
  const std::string key = windowstate::CursorKey(name);
  auto found = cursors.find(key);
  if (found != cursors.end()) return found->second;
  // Handles are numbers made from the count before insertion: 0x30010, then 0x30014. Entries are
  // not removed, so no handle repeats, and the same name gives the same handle.
  HCURSOR cursor = reinterpret_cast<HCURSOR>(windowstate::kFirstCursor + 4 * cursors.size());
  cursors[key] = cursor;
  return cursor;
}

HCURSOR SetCursor(HCURSOR cursor) {
  auto lock = LockWaitState();
  return std::exchange(windowstate::TheState().cursor, cursor);
}

HCURSOR GetCursor() {
  auto lock = LockWaitState();
  return windowstate::TheState().cursor;
}

void SetClipboardText(const std::string& text) {
  auto lock = LockWaitState();
  windowstate::TheState().clipboard = text;
}

std::string GetClipboardText() {
  auto lock = LockWaitState();
  return windowstate::TheState().clipboard;
}
