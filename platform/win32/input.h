// The simulated keyboard and mouse: the only input of the window layer, driven by a test's
// scripted user. Input is posted to the queue of the thread owning the target window, as the
// system posts real input, with MSG.time = GetTickCount() and MSG.pt = the cursor; the owning
// thread's message loop then gets, translates and dispatches it.
//
// Kept: keys go to the focus window (the active window when nothing has the focus) of the thread
// that activated a window last; WM_SYSKEYDOWN/UP while Alt is down; lParam with a repeat count of
// 1 and the previous-state and transition bits. The mouse goes to the capture window or else to the
// window under the cursor by hit test (WM_NCHITTEST: HTTRANSPARENT windows let it through); a
// disabled child lets it through to its parent, a disabled top-level window swallows it. Over a
// scroll bar (scrollbar.h) the mouse gives the non-client messages (WM_NCMOUSEMOVE,
// WM_NCLBUTTONDOWN...) with the hit code and the screen point, and no double clicks. The wheel
// goes to the keyboard's window. A second
// left press on the same window within GetDoubleClickTime() and within SM_CXDOUBLECLK x
// SM_CYDOUBLECLK pixels of the first is WM_LBUTTONDBLCLK when the window's class has CS_DBLCLKS,
// WM_LBUTTONDOWN otherwise; either way the next press starts anew.
// Not kept: WM_MOUSEACTIVATE and WM_SETCURSOR around clicks (controls set their own focus on a
// press, as they do), the right button's double click, scan codes, keyboard layouts other than a US
// one, caps lock for typing.
// GetKeyState answers, as Win32's does, with the keyboard as it was when the last input message
// the calling thread took was posted (so Ctrl+V pressed and released before the loop runs still
// types with Ctrl down); before the thread takes any, with the keyboard as it is now.
// GetAsyncKeyState always answers with the keyboard as it is now.
//
// The state is process-wide; any thread may drive it.
#pragma once

#include <cstdint>

#include "platform/win32/window.h"

using SHORT = int16_t;

constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_NUMLOCK = 0x90;

// WM_KEYDOWN / WM_KEYUP to the focus window; keeps the key's state (and toggles it on a press).
void SimulateKey(UINT vk, bool down);
// Moves the cursor and posts WM_MOUSEMOVE (client coordinates, MK_ flags) to the window under it.
void SimulateMouseMove(int screen_x, int screen_y);
// VK_LBUTTON or VK_RBUTTON pressed or released at the cursor.
void SimulateMouseButton(UINT vk_button, bool down);
// The wheel turned by `delta` (WHEEL_DELTA a notch, away from the user positive): WM_MOUSEWHEEL
// to the window keys go to, with the mouse keys and the cursor.
void SimulateMouseWheel(int delta);
// What the system's sizing loop does as the user drags a top-level window's frame to a size:
// WM_GETMINMAXINFO, the size clamped to its track sizes, then SetWindowPos with
// SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE.
void SimulateFrameDrag(HWND window, int width, int height);

SHORT GetKeyState(int vk);       // high bit: down; low bit: toggled
SHORT GetAsyncKeyState(int vk);  // high bit: down
BOOL GetCursorPos(POINT* point);
// Moves the cursor without any message, as Win32's does.
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();  // 500 ms of the clock

// For tests: every key up and untoggled (for the calling thread's GetKeyState too), the cursor at
// (0, 0), no first click pending.
void ResetSimulatedInput();
