// The frame of the layer's control classes: each keeps a state of its own in its window's first
// extra bytes, from WM_NCCREATE to WM_NCDESTROY, and answers the messages every control answers
// alike (its font, and a repaint when enabled or disabled) from it.
#pragma once

#include <cstdint>

#include "platform/win32/window.h"

// The control's state; null before WM_NCCREATE and after WM_NCDESTROY. S has an HFONT `font`.
template <class S>
S* ControlStateOf(HWND control) {
  return reinterpret_cast<S*>(static_cast<intptr_t>(GetWindowLongA(control, 0)));
}

// The messages every control handles alike, with *result set; false leaves the message to the
// class, which then finds its state in place.
template <class S>
bool CommonControlMessage(HWND control, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongA(control, 0, static_cast<LONG>(reinterpret_cast<intptr_t>(new S)));
      *result = DefWindowProcA(control, message, wparam, lparam);
      return true;
    case WM_NCDESTROY:
      delete ControlStateOf<S>(control);
      SetWindowLongA(control, 0, 0);
      *result = DefWindowProcA(control, message, wparam, lparam);
      return true;
    default:
      break;
  }
  S* state = ControlStateOf<S>(control);
  // Messages before WM_NCCREATE find no state yet.
  if (!state) {
    *result = DefWindowProcA(control, message, wparam, lparam);
    return true;
  }
  switch (message) {
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wparam);
      if (lparam) InvalidateRect(control, nullptr, TRUE);
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = reinterpret_cast<LRESULT>(state->font);
      return true;
    case WM_ENABLE:
      InvalidateRect(control, nullptr, TRUE);
      *result = 0;
      return true;
    default:
      return false;
  }
}
