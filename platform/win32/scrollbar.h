// A window's standard scroll bars: the vertical one along the right of its client area and the
// horizontal one along the bottom, SM_CXVSCROLL and SM_CYHSCROLL thick, present while the window
// has WS_VSCROLL / WS_HSCROLL (its client area is that much smaller). Each bar holds a range, a
// page and a position for its window, which scrolls its own content when the bar tells it to
// (WM_VSCROLL / WM_HSCROLL with an SB_ request in the low word of wParam, lParam 0).
//
// Kept: SetScrollInfo keeps the page within the range and the position within
// [nMin, nMax - max(nPage - 1, 0)]; a bar whose page holds its whole range is hidden, and one that
// the range needs again is shown, by its WS_ style: the client area changes and the window gets
// WM_SIZE. With SIF_DISABLENOSCROLL an unneeded bar is shown disabled instead. A left press on an
// enabled bar (WM_NCLBUTTONDOWN with HTVSCROLL or HTHSCROLL, handled by DefWindowProcA) sends the
// window the request of the part pressed, the arrows a line and the track beside the thumb a
// page, then SB_ENDSCROLL. The thumb is as long against the track as the page against the range,
// 8 pixels at least, and sits where the position is between the ends.
// Not kept: dragging the thumb (a press on it sends nothing), the repetition of a held press,
// scroll-bar controls (SB_CTL), EnableScrollBar and ShowScrollBar, drawing the bars.
// One thread: the window's.
#pragma once

#include "platform/win32/window.h"

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

// Requests of WM_VSCROLL / WM_HSCROLL; the thumb's carry the position in the high word.
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS;

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;  // never read or filled: the thumb is not dragged
};

// Sets what fMask names of the window's SB_HORZ or SB_VERT bar; returns the position it keeps
// (0 for a window or bar that is none). The redraw flag changes nothing: nothing is drawn.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
// Reads what fMask names; a bar never set has the range, page and position 0.
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
