/*
 * Registers the built-in window classes, from static text to the tab control, through one helper
 * that fills in what they share. Each class pairs its name with a window procedure and the extra
 * bytes reserved in every window.
 */
#include "platform/win32/combobox.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "platform/win32/tabcontrol.h"
#include "platform/win32/window_internal.h"

namespace {

// A class background given as a system colour index plus one.
const auto kButtonFaceBrush = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);

void RegisterSystemClass(LPCSTR name, WNDPROC procedure, UINT style, int window_bytes,
                         LPCSTR cursor, HBRUSH background = nullptr) {
  WNDCLASSA window_class{};
  // CS_GLOBALCLASS makes the class available to every module of the process, not just the
  // registering one.
  window_class.style = style | CS_GLOBALCLASS;
  window_class.lpfnWndProc = procedure;
  window_class.cbWndExtra = window_bytes;
  window_class.hCursor = LoadCursorA(nullptr, cursor);
  window_class.hbrBackground = background;
  window_class.lpszClassName = name;
  RegisterClassA(&window_class);
}

}  // namespace

// Called once by the window core, before its first class lookup.
void RegisterSystemClasses() {
  RegisterSystemClass("Static", StaticWindowProc, CS_DBLCLKS, sizeof(void*), IDC_ARROW);
  RegisterSystemClass("Button", ButtonWindowProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                      sizeof(void*), IDC_ARROW);
  RegisterSystemClass("Edit", EditWindowProc, CS_DBLCLKS, sizeof(void*), IDC_IBEAM);
  RegisterSystemClass("ComboBox", ComboBoxWindowProc, CS_DBLCLKS, sizeof(void*), IDC_ARROW);
  RegisterSystemClass("#32770", DefDlgProcA, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA, IDC_ARROW,
                      kButtonFaceBrush);
  // Without CS_DBLCLKS a quick second click arrives as another WM_LBUTTONDOWN, the only button
  // message the tab procedure handles itself. The redraw styles repaint the whole control when its
  // size changes.
  RegisterSystemClass(WC_TABCONTROLA, TabControlWindowProc, CS_HREDRAW | CS_VREDRAW,
                      sizeof(void*), IDC_ARROW);
}
