// What the window core tells painting (gdi.cpp), which keeps device contexts and display lists
// beside the windows: the core owns each window's pending update and its erase flag.
#pragma once

#include "platform/win32/window.h"

// The thread that created the window, or 0 when the handle is not a window.
DWORD WindowThread(HWND window);
// Called by DestroyWindow for each window it destroys, after its WM_NCDESTROY.
void AddWindowDestroyedListener(void (*listener)(HWND window));
// Takes the erase flag that InvalidateRect(..., TRUE) left pending, and clears it.
bool TakeUpdateErase(HWND window);

// The standard controls and the dialog class (systemclasses.cpp). The core calls it once, before
// the first class lookup of the process.
void RegisterSystemClasses();
