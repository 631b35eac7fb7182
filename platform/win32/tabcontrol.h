// The built-in tab control "SysTabControl32": a row of tabs across the top of the control, one per
// item, each item carrying a text and a parameter of its owner's (the screens put the window of
// the page there). It is registered process-wide by RegisterSystemClasses.
//
// Kept: inserting, reading and counting items; the current item (the first item inserted becomes
// current; TCM_SETCURSEL with -1 leaves no current item, an index out of range changes nothing and
// answers -1); the user's click on a tab other than the current one asks the parent with
// TCN_SELCHANGING (a non-zero answer keeps the current tab), selects the tab and tells the parent
// with TCN_SELCHANGE, through WM_NOTIFY from the control's identifier. TCM_SETCURSEL notifies
// nothing: a program that selects a page itself already knows, and would otherwise handle its own
// switch twice. Showing and hiding the pages is the owner's work, never the control's.
// Tabs are as wide as their text in the control's font plus 12 pixels, 20 pixels high, in one row.
// Not kept: images, tab states, several rows, buttons style, keyboard selection (arrows, Ctrl+Tab
// are the owner's), item deletion and TCM_SETITEM, tooltips, the display-area adjustment.
#pragma once

#include "platform/win32/window.h"

constexpr char WC_TABCONTROLA[] = "SysTabControl32";

struct TCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEMA = TCM_FIRST + 5;    // wParam item, lParam TCITEMA*: TRUE when it exists
constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7; // wParam index (past the end appends): the index, or -1
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;  // wParam item, lParam RECT* in client coordinates
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;    // the current item, -1 when none
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;    // the previous current item, -1 when refused

// Notification codes of WM_NOTIFY (NMHDR.code).
constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

// The window procedure of the class, for RegisterSystemClasses and for subclassers.
LRESULT TabControlWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
