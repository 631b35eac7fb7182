// The built-in "ComboBox" control as the screens use it: a drop-down list (CBS_DROPDOWNLIST) whose
// box shows the selected item and whose list the user opens to choose another.
//
// Kept: the items in the order they were added (CB_ADDSTRING appends), CB_RESETCONTENT,
// CB_GETCOUNT, CB_SETCURSEL (-1 or an index past the end clears the selection and answers CB_ERR),
// CB_GETCURSEL (CB_ERR without selection), CB_GETLBTEXT and CB_GETLBTEXTLEN (CB_ERR for an index
// out of range). A choice of the user, and only of the user, sends CBN_SELCHANGE to the parent
// through WM_COMMAND when it changes the selection: the arrow keys, Home and End on the focused box
// move the selection by one or to an end; a click on the box drops its list, whose rows lie under
// the box, CB_ITEMHEIGHT pixels each, and a click on a row chooses it (a click anywhere else only
// closes the list; Enter and Escape close it too). The box paints the selected item's text.
// Not kept: the other combo kinds (simple, drop-down with an edit), sorting (CBS_SORT), owner
// drawing, item data, CB_FINDSTRING, CB_INSERTSTRING, CB_DELETESTRING, typing to search, the
// drop-down as a window of its own and its painting, the other notifications.
#pragma once

#include "platform/win32/window.h"

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;

constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;

constexpr WORD CBN_SELCHANGE = 1;

// The height of a row of the dropped list, in pixels.
constexpr int CB_ITEMHEIGHT = 16;

// The class's window procedure, for RegisterSystemClasses and for subclassers.
LRESULT ComboBoxWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
