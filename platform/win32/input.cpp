/*
 * Turns simulated key presses, mouse moves, clicks and wheel turns into posted window messages,
 * and answers the key state, cursor and hit-test calls from the same data. One process-wide record
 * holds the keys, the cursor and the pending first click, and is read and written under the wait
 * lock. An event first updates that record, then finds its target (the keyboard target, or for the
 * mouse the capture window or the deepest window hit), then goes through PostInput, which attaches
 * a copy of the keyboard. TranslateMessage later turns a key message into a character using the
 * keyboard state kept for the calling thread.
 */
#include "platform/win32/input.h"

#include <cstdlib>
#include <cstring>

#include "platform/win32/clock.h"
#include "platform/win32/msgqueue_internal.h"
#include "platform/win32/window_records.h"

namespace {
namespace input {

constexpr UINT kDoubleClickTime = 500;
constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

// The left press that a later one may complete into a double click. The point is in screen
// coordinates, so it compares directly with the cursor.
struct FirstClick {
  bool pending = false;
  HWND window = nullptr;
  DWORD time = 0;
  POINT point{0, 0};
};

// Guarded by the wait lock.
struct Input {
  KeyboardState keys{};
  POINT cursor{0, 0};
  FirstClick click;
};

// The record is allocated once and not deleted, so it stays usable while other static objects are
// destroyed at exit.
Input& TheInput() {
  static Input* input = new Input;
  return *input;
}

// The keyboard as of the last input message the thread took; until it takes one, the simulated
// keyboard as it is.
thread_local bool has_thread_keys = false;
thread_local KeyboardState thread_keys{};

// Posts input to the thread of its window with the keyboard as it is now.
void PostInput(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const DWORD now = GetTickCount();
  // One lock covers the window lookup, the cursor and the keyboard copy, so the message and its
  // snapshot describe the same moment. Input for a window that has gone is dropped.
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  if (!found) return;
  const Input& input = TheInput();
  PostInputToThreadLocked(found->thread, MSG{window, message, wparam, lparam, now, input.cursor},
                          input.keys);
}

// The mask keeps any int inside the 256 entries. Callers hold the lock because the fallback reads
// the shared keyboard.
BYTE ThreadKeyLocked(int vk) {
  return has_thread_keys ? thread_keys[vk & 0xFF] : TheInput().keys[vk & 0xFF];
}

bool DownLocked(UINT vk) { return (TheInput().keys[vk & 0xFF] & kDown) != 0; }

// Updates the key's state; true when it was down before.
bool PressLocked(UINT vk, bool down) {
  BYTE& key = TheInput().keys[vk & 0xFF];
  const bool was_down = (key & kDown) != 0;
  // The toggle bit flips only on the change from up to down, so auto-repeat leaves it alone. From
  // 0x00, a press gives 0x81, a repeated press stays 0x81, the release gives 0x01, and the next
  // press gives 0x80.
  if (down && !was_down) key ^= kToggled;
  key = down ? (key | kDown) : (key & ~kDown);
  return was_down;
}

// Called after PressLocked, so a left button down message carries MK_LBUTTON and the matching up
// message does not.
WPARAM MouseKeysLocked() {
  WPARAM keys = 0;
  if (DownLocked(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (DownLocked(VK_RBUTTON)) keys |= MK_RBUTTON;
  if (DownLocked(VK_SHIFT)) keys |= MK_SHIFT;
  if (DownLocked(VK_CONTROL)) keys |= MK_CONTROL;
  return keys;
}

// Packs the key message's lParam with a repeat count of 1: bit 29 is Alt, bit 30 the earlier
// state, bit 31 a release. Letting go of a held key without Alt gives 0xC0000001.
LPARAM KeyData(bool down, bool was_down, bool alt) {
  DWORD data = 1;
  if (alt) data |= 1u << 29;
  if (was_down) data |= 1u << 30;
  if (!down) data |= 1u << 31;
  return static_cast<LPARAM>(data);
}

bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

// A snapshot of what the hit test needs from a window, taken under one lock. The defaults describe
// an invisible window, so one destroyed in the meantime is skipped.
struct Candidate {
  bool visible = false;
  bool inside = false;
  bool enabled = false;
  DWORD thread = 0;
};

Candidate Examine(HWND window, POINT screen) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  if (!found) return Candidate{};
  return Candidate{(found->style & WS_VISIBLE) != 0, Contains(ScreenRectLocked(*found), screen),
                   IsEnabledLocked(*found), found->thread};
}

// Returns a copy, because the hit test sends messages while walking it and a window procedure may
// create or destroy children.
std::vector<HWND> ChildrenOf(HWND window) {
  auto lock = LockWaitState();
  Window* found = PeekWindowLocked(window);
  return found ? found->children : std::vector<HWND>();
}

// The window's answer to WM_NCHITTEST; another thread's window is not asked.
LRESULT HitTestAnswer(HWND window, DWORD thread, POINT screen) {
  // The lock is not held here, since the send runs the window's own procedure. A window of another
  // thread counts as plain client area.
  if (thread != GetCurrentThreadId()) return HTCLIENT;
  return SendMessageA(window, WM_NCHITTEST, 0,
                      MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

// A window under the point and its answer to the hit test.
struct Hit {
  HWND window = nullptr;
  LRESULT code = HTNOWHERE;
};

// The deepest visible window under the point among `parent`'s children, top of the z-order
// first; for input, disabled children are passed over for their parent.
Hit HitChild(HWND parent, POINT screen, bool for_input) {
  for (HWND child : ChildrenOf(parent)) {
    const Candidate candidate = Examine(child, screen);
    if (!candidate.visible || !candidate.inside) continue;
    // Skipping a disabled child skips its whole subtree. A disabled top-level window lacks
    // WS_CHILD and is still hit, so it shields the windows beneath it; MouseTarget then discards
    // the event.
    if (for_input && !candidate.enabled && (GetWindowLongA(child, GWL_STYLE) & WS_CHILD)) continue;
    if (const Hit deeper = HitChild(child, screen, for_input); deeper.window) return deeper;
    const LRESULT code = HitTestAnswer(child, candidate.thread, screen);
    // HTTRANSPARENT moves the search on to the next sibling below; if none answers, the caller's
    // own parent window is asked.
    if (code != HTTRANSPARENT) return Hit{child, code};
  }
  return Hit{};
}

Hit MouseTarget(POINT cursor) {
  // Capture wins over position and is taken as client area, so a drag that began in a window keeps
  // reaching it outside its bounds and over scroll bars.
  if (HWND capture = GetCapture()) return Hit{capture, HTCLIENT};
  const Hit target = HitChild(GetDesktopWindow(), cursor, true);
  return IsWindowEnabled(target.window) ? target : Hit{};
}

// The scroll bars are the only non-client parts that take the mouse; the rest of a frame is
// taken as the client area.
bool OnScrollBar(const Hit& target) {
  return target.code == HTVSCROLL || target.code == HTHSCROLL;
}

LPARAM ClientPoint(HWND window, POINT screen) {
  ScreenToClient(window, &screen);
  return MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
}

LPARAM ScreenPoint(POINT screen) {
  return MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
}

// The client message with the keys and the client point, or on a scroll bar its non-client twin
// with the hit code and the screen point.
void PostMouse(const Hit& target, UINT client_message, WPARAM keys, POINT cursor) {
  if (!OnScrollBar(target)) {
    PostInput(target.window, client_message, keys, ClientPoint(target.window, cursor));
    return;
  }
  // Client and non-client mouse messages run in the same order at a fixed distance of 0x160, so
  // WM_LBUTTONDOWN (0x201) becomes WM_NCLBUTTONDOWN (0xA1).
  const UINT non_client = client_message - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
  PostInput(target.window, non_client, static_cast<WPARAM>(target.code), ScreenPoint(cursor));
}

bool HasDoubleClicks(HWND window) {
  char name[256];
  WNDCLASSA info{};
  if (!GetClassNameA(window, name, sizeof name)) return false;
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(window, GWL_HINSTANCE));
  return GetClassInfoA(instance, name, &info) && (info.style & CS_DBLCLKS);
}

// Whether this press completes a double click, and the press to remember otherwise.
bool IsDoubleClickLocked(HWND window, POINT point, DWORD now) {
  FirstClick& first = TheInput().click;
  // The unsigned subtraction stays right when the tick count wraps. After a press at 1000, one at
  // 1500 still counts and one at 1501 starts a new pair.
  const bool second = first.pending && first.window == window &&
                      now - first.time <= kDoubleClickTime &&
                      std::abs(point.x - first.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                      std::abs(point.y - first.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
  // A completed pair is forgotten, so three quick presses give a single, a double and a single
  // again.
  first = second ? FirstClick{} : FirstClick{true, window, now, point};
  return second;
}

UINT ButtonMessage(UINT vk_button, bool down) {
  if (vk_button == VK_RBUTTON) return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
}

}  // namespace input
}  // namespace

POINT CursorPositionLocked() { return input::TheInput().cursor; }

void SimulateKey(UINT vk, bool down) {
  HWND target = nullptr;
  LPARAM data = 0;
  bool alt = false;
  {
    auto lock = LockWaitState();
    const bool was_down = input::PressLocked(vk, down);
    // Alt is read after the key is applied, so pressing Alt counts as held. On its release the
    // flag is already false, which is why the message choice below also tests for VK_MENU.
    alt = input::DownLocked(VK_MENU);
    data = input::KeyData(down, was_down, alt);
    target = KeyboardTargetLocked();
  }
  if (!target) return;
  const UINT message = (alt || vk == VK_MENU) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                              : (down ? WM_KEYDOWN : WM_KEYUP);
  input::PostInput(target, message, vk, data);
}

void SimulateMouseMove(int screen_x, int screen_y) {
  // The cursor moves before anything is posted, because PostInput stamps the message with the
  // stored position.
  SetCursorPos(screen_x, screen_y);
  const POINT cursor{screen_x, screen_y};
  const input::Hit target = input::MouseTarget(cursor);
  if (!target.window) return;
  WPARAM keys = 0;
  {
    auto lock = LockWaitState();
    keys = input::MouseKeysLocked();
  }
  input::PostMouse(target, WM_MOUSEMOVE, keys, cursor);
}

void SimulateMouseButton(UINT vk_button, bool down) {
  const DWORD now = GetTickCount();
  POINT cursor{};
  GetCursorPos(&cursor);
  // The target is found before the lock is taken, as the hit test can run window procedures.
  const input::Hit target = input::MouseTarget(cursor);
  WPARAM keys = 0;
  bool second = false;
  {
    auto lock = LockWaitState();
    input::PressLocked(vk_button, down);
    keys = input::MouseKeysLocked();
    // The button state has already changed by now, so a press over no window still shows in
    // GetAsyncKeyState.
    if (!target.window) return;
    if (vk_button == VK_LBUTTON && down && !input::OnScrollBar(target))
      second = input::IsDoubleClickLocked(target.window, cursor, now);
  }
  // The pair is tracked for every window, but only a class with CS_DBLCLKS gets the double-click
  // message; others see a second plain press.
  const UINT message = second && input::HasDoubleClicks(target.window) ? WM_LBUTTONDBLCLK
                                                                : input::ButtonMessage(vk_button, down);
  input::PostMouse(target, message, keys, cursor);
}

void SimulateMouseWheel(int delta) {
  HWND target = nullptr;
  WPARAM keys = 0;
  POINT cursor{};
  {
    auto lock = LockWaitState();
    // The wheel goes to the keyboard target, not to the window under the cursor. The delta sits in
    // the high word as 16 bits, so -120 is sent as 0xFF88.
    target = KeyboardTargetLocked();
    keys = input::MouseKeysLocked();
    cursor = input::TheInput().cursor;
  }
  if (!target) return;
  input::PostInput(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(delta)),
            input::ScreenPoint(cursor));
}

void SimulateFrameDrag(HWND window, int width, int height) {
  if (!IsWindow(window)) return;
  const MINMAXINFO info = QueryMinMaxInfo(window);
  // The minimum is applied last and so wins if the two limits conflict. SWP_NOMOVE keeps the
  // top-left corner fixed, as when the bottom-right corner is dragged.
  width = std::max<int>(info.ptMinTrackSize.x, std::min<int>(width, info.ptMaxTrackSize.x));
  height = std::max<int>(info.ptMinTrackSize.y, std::min<int>(height, info.ptMaxTrackSize.y));
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Both variables are thread-local, so this must run on the thread whose view of the keyboard is
// being set.
void SetThreadKeyboardStateLocked(const KeyboardState& keys) {
  input::thread_keys = keys;
  input::has_thread_keys = true;
}

SHORT GetKeyState(int vk) {
  auto lock = LockWaitState();
  const BYTE key = input::ThreadKeyLocked(vk);
  // Bit 15 is the sign of a SHORT, so callers can test for a held key with a value below zero.
  return static_cast<SHORT>(((key & input::kDown) ? 0x8000 : 0) | ((key & input::kToggled) ? 1 : 0));
}

SHORT GetAsyncKeyState(int vk) {
  auto lock = LockWaitState();
  // Reads the simulated keyboard directly, so it can be ahead of GetKeyState while input messages
  // are still queued.
  return static_cast<SHORT>(input::DownLocked(static_cast<UINT>(vk)) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  auto lock = LockWaitState();
  *point = input::TheInput().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  auto lock = LockWaitState();
  input::TheInput().cursor = POINT{x, y};
  return TRUE;
}

UINT GetDoubleClickTime() { return input::kDoubleClickTime; }

void ResetSimulatedInput() {
  auto lock = LockWaitState();
  input::TheInput() = input::Input{};
  // This flag is per thread: the calling thread goes back to reading the shared keyboard, now all
  // up.
  input::has_thread_keys = false;
}

// ---- Hit tests and typing, which read the simulated input
// ------------------------------------------

HWND WindowFromPoint(POINT point) { return input::HitChild(GetDesktopWindow(), point, false).window; }

HWND ChildWindowFromPoint(HWND parent, POINT client_point) {
  RECT client{};
  if (!GetClientRect(parent, &client) || !input::Contains(client, client_point)) return nullptr;
  POINT screen = client_point;
  ClientToScreen(parent, &screen);
  // Looks at direct children only and tests just their rectangles, so hidden and disabled children
  // are found too, unlike in HitChild.
  for (HWND child : input::ChildrenOf(parent))
    if (input::Examine(child, screen).inside) return child;
  return parent;
}

namespace {
namespace input {

struct Punctuation {
  UINT vk;
  char plain;
  char shifted;
};

// A US keyboard's punctuation keys.
constexpr Punctuation kPunctuation[] = {
    {0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xC0, '`', '~'},  {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'}, {0x6A, '*', '*'},
    {0x6B, '+', '+'},  {0x6D, '-', '-'}, {0x6E, '.', '.'},  {0x6F, '/', '/'},
};

// The character a key types, or 0.
int TypedCharacter(UINT vk, bool shift, bool control) {
  if (vk >= 'A' && vk <= 'Z') {
    // Control turns letters into control codes 1 to 26, so Ctrl+C gives 3, with or without Shift.
    // Past the letters, a held Control yields no character.
    if (control) return static_cast<int>(vk - 'A' + 1);
    return static_cast<int>(shift ? vk : vk + ('a' - 'A'));
  }
  if (control) return 0;
  // The string is indexed by digit: Shift+1 picks index 1, '!', and Shift+0 picks index 0, ')'.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
  if (vk >= 0x60 && vk <= 0x69) return static_cast<int>('0' + vk - 0x60);  // the number pad
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_TAB: return 9;
    case VK_BACK: return 8;
  }
  for (const Punctuation& key : kPunctuation)
    if (key.vk == vk) return shift ? key.shifted : key.plain;
  return 0;
}

}  // namespace input
}  // namespace

BOOL TranslateMessage(const MSG* message) {
  if (!message || message->message != WM_KEYDOWN) return FALSE;
  // The thread's own keyboard is used, so Shift counts as it was when the key message was
  // produced, even if it has been released since.
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const int character = input::TypedCharacter(static_cast<UINT>(message->wParam), shift, control);
  // TRUE means the message was a key press, not that a character was posted; an arrow key ends
  // here.
  if (!character) return TRUE;
  const DWORD thread = GetCurrentThreadId();
  auto lock = LockWaitState();
  PostFirstToThreadLocked(thread, MSG{message->hwnd, WM_CHAR, static_cast<WPARAM>(character),
                                      message->lParam, message->time, message->pt});
  return TRUE;
}
