// The window core's records, shared by its source files (window.cpp, windowstate.cpp, input.cpp).
// Every record lives in one table under the wait lock of clock.h. A record is held by shared
// pointer, so a procedure that destroys its own window (or any other) during a message leaves the
// callers up the stack with a valid record marked destroyed; they look windows up again by handle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/window.h"

struct WindowClass {
  WNDCLASSA info;  // lpszClassName points to `name`
  std::string name;
  bool global;  // CS_GLOBALCLASS or a system class: found whatever the instance
};

// One standard scroll bar of a window (scrollbar.cpp).
struct ScrollBarState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  bool disabled = false;  // kept though unneeded (SIF_DISABLENOSCROLL)
};

struct Window {
  HWND handle = nullptr;
  DWORD thread = 0;
  std::shared_ptr<WindowClass> window_class;
  HWND parent = nullptr;  // the desktop for a top-level window
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, first on top: creation order
  DWORD style = 0;
  DWORD ex_style = 0;
  LONG id = 0;
  HINSTANCE instance = nullptr;
  WNDPROC procedure = nullptr;
  LONG user_data = 0;
  std::string text;
  RECT rect{0, 0, 0, 0};  // relative to the parent's client area (the screen for top-level)
  std::vector<BYTE> extra;
  bool destroying = false;
  bool update = false;  // a pending update of `update_rect` (client coordinates)
  RECT update_rect{0, 0, 0, 0};
  bool update_erase = false;
  ScrollBarState scroll_bars[2];  // SB_HORZ, SB_VERT
};

// With the wait lock held. Null (with ERROR_INVALID_WINDOW_HANDLE) when not a live window.
Window* FindWindowLocked(HWND window);
// The same without touching the last error.
Window* PeekWindowLocked(HWND window);
HWND DesktopLocked();
// The window's screen rectangle and its client area's origin on the screen.
RECT ScreenRectLocked(const Window& window);
POINT ClientOriginLocked(const Window& window);
RECT FrameInsets(DWORD style, DWORD ex_style);
// The top-level window a window belongs to (itself when top-level).
HWND TopLevelLocked(HWND window);
bool IsVisibleLocked(const Window& window);
bool IsEnabledLocked(const Window& window);
// WM_GETMINMAXINFO with the defaults of the window's frame filled in (a top-level window).
MINMAXINFO QueryMinMaxInfo(HWND window);

// Focus, activation, capture, timers and updates (windowstate.cpp) as windows change.
// Before WM_DESTROY: the focus, the activation and the capture leave the window.
void ReleaseWindowState(HWND window);
// Before WM_NCDESTROY: its timers go and nothing refers to it any more.
void ForgetWindowState(HWND window);
void AfterShowWindow(HWND window, int command, bool was_visible);
void AfterDisableWindow(HWND window);
LRESULT DefaultActivate(HWND window, WPARAM wparam);
// The window keyboard input goes to: the focus of the thread that activated a window last, or its
// active window when nothing has the focus.
HWND KeyboardTargetLocked();
HWND CaptureLocked();

// Scroll bars (scrollbar.cpp): the thickness of a bar, the bar under a screen point (HTVSCROLL,
// HTHSCROLL, or HTNOWHERE off the bars), and a left press on one, which scrolls.
constexpr LONG kScrollBarSize = 16;
LRESULT ScrollBarHit(HWND window, POINT screen);
void PressScrollBar(HWND window, LRESULT hit, POINT screen);

// The simulated mouse (input.cpp).
POINT CursorPositionLocked();
