// What the window core and painting tell each other. Painting keeps each window's pending update
// (gdi.cpp); the core generates WM_PAINT from it when a thread's queue holds nothing else, and
// forgets a window's painting state when the window is destroyed (window.cpp).
#pragma once

#include "platform/win32/window.h"

// The thread that created the window, or 0 when the handle is not a window.
DWORD WindowThread(HWND window);
// A window of the thread with an update pending, parents before their children; null when none.
HWND NextWindowToPaint(DWORD thread_id);
// Called by DestroyWindow for each window it destroys.
void ForgetWindowPainting(HWND window);
