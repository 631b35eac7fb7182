// What the controls tell the dialog they live in (controls.cpp to dialog.cpp).
#pragma once

#include "platform/win32/window.h"

// A push button of the dialog took the focus, or the focus left one for new_focus: the push
// button with the focus shows as the default one, else the button of the default id does.
// Nothing happens when parent is not a dialog or new_focus is not inside it.
void DialogFocusMoved(HWND parent, HWND new_focus);
