// Dialogs: templates declared in code, dialog units, modeless and modal dialogs, the dialog
// manager that turns Tab, Enter, Esc and the arrows into focus moves and commands.
//
// A template is a DialogTemplate registered under a resource id (or a name) and the instance of the
// module that declares it, the way a resource script would have declared it; CreateDialogParamA
// and DialogBoxParamA find it by MAKEINTRESOURCE(id) or by name.
//
// Kept: creation sends the dialog procedure WM_SETFONT when the template names a font, creates the
// items in template order (child order = tab order) with WM_SETFONT to each, then WM_INITDIALOG
// (wParam the first tab stop, lParam the init parameter; TRUE focuses that item and selects an
// edit's text); a template item that cannot be created fails the whole dialog. The dialog
// procedure sits in DWL_DLGPROC and answers through DWL_MSGRESULT as in Win32.
// Without a procedure handling them, IDOK and IDCANCEL end a modal dialog and WM_CLOSE sends
// IDCANCEL. The default push button follows the focus between push buttons and returns to the
// default id when the focus leaves them.
// The modal loop (DialogBox*) disables the owner, shows the dialog and runs until EndDialog: when
// its queue is empty it sends WM_KICKIDLE to the dialog, then calls the thread's modal idle hook,
// and only then waits in GetMessageA; each message goes to the thread's modal message filter,
// then IsDialogMessageA, then TranslateMessage and DispatchMessageA. A WM_QUIT ends the loop,
// returning 0, and is posted again for the outer loop.
// Dialog base units are fixed at 6 x 13 pixels for every font, so layouts do not depend on fonts.
// Not kept: mnemonics (Alt+letter), DS_ options other than DS_SETFONT and DS_CONTROL, nested
// control parents (WS_EX_CONTROLPARENT), dialog templates in binary resource format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/controls.h"
#include "platform/win32/messagebox.h"
#include "platform/win32/window.h"

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(id))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(name) ((reinterpret_cast<uintptr_t>(name) >> 16) == 0)
#endif

// One item of a template; coordinates in dialog units. WS_CHILD is always added; a style given
// in full must name WS_VISIBLE for a visible item.
struct DialogItemTemplate {
  int id;
  std::string class_name;
  std::string text;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style = WS_VISIBLE;
  DWORD ex_style = 0;
};

// A dialog; its size is the client area's, in dialog units; its position is relative to the
// owner's client area (the parent's for a WS_CHILD dialog).
struct DialogTemplate {
  std::string caption;
  DWORD style;
  DWORD ex_style;
  int x;
  int y;
  int cx;
  int cy;
  std::string font_name;
  int point_size;
  std::vector<DialogItemTemplate> items = {};
};

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CONTROL = 0x400;
// Kept in the style only: there is no title bar to put the help button on.
constexpr DWORD DS_CONTEXTHELP = 0x2000;

// Dialog messages and window bytes of the class "#32770".
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;
constexpr int DWL_MSGRESULT = 0;
constexpr int DWL_DLGPROC = 4;
constexpr int DWL_USER = 8;
constexpr int DLGWINDOWEXTRA = 30;
constexpr WPARAM MSGF_DIALOGBOX = 0;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// Registers (or replaces) the template of a module's dialog. The name is MAKEINTRESOURCE(id) or a
// string compared without regard to case.
void RegisterDialogTemplate(HINSTANCE instance, int id, DialogTemplate dialog);
void RegisterDialogTemplate(HINSTANCE instance, LPCSTR name, DialogTemplate dialog);
// The registered template, or null.
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR name);

// Dialog units to pixels: x * 6 / 4 and y * 13 / 8, rounded as MulDiv rounds.
BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();  // MAKELONG(6, 13)
int MulDiv(int number, int numerator, int denominator);

// Null with ERROR_RESOURCE_NAME_NOT_FOUND for a template that is not registered.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure,
                        LPARAM init_parameter);
HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplate* dialog, HWND parent,
                                DLGPROC procedure, LPARAM init_parameter);
// The EndDialog result, or -1 when the dialog cannot be created.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure,
                        LPARAM init_parameter);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplate* dialog, HWND owner,
                                DLGPROC procedure, LPARAM init_parameter);
// Ends a modal dialog's loop with the result (hides it and enables its owner again); a modeless
// dialog is only hidden, its owner destroys it.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The window procedure of "#32770": the dialog procedure first, then the default handling.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// TRUE when the message was for the dialog or one of its controls: then it has been handled
// (keyboard navigation) or translated and dispatched.
BOOL IsDialogMessageA(HWND dialog, MSG* message);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// Leading and trailing blanks are allowed; *translated is FALSE for anything else than a number
// that fits.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);

// The thread's modal idle hook, called by the modal loop each time its queue is empty (after
// WM_KICKIDLE): true means it did something and the loop looks at the queue again, false that it
// has nothing more to do. Returns the previous hook; null removes it.
using ModalIdleHook = bool (*)(HWND dialog);
ModalIdleHook SetModalIdleHook(ModalIdleHook hook);
// The thread's modal message filter, given each message of the modal loop before the dialog
// manager: true means handled. Returns the previous filter; null removes it.
using MessageFilter = bool (*)(MSG* message, HWND dialog);
MessageFilter SetModalMessageFilter(MessageFilter filter);
