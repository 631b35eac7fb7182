// The top-level windows of every process of the machine that uses this layer, as window
// enumeration and the few calls on another program's window see them (a program finding its
// running instance and bringing it forward).
//
// Each process publishes its titled top-level windows (visible or hidden: handle, process, thread,
// title, visible, minimised) in a table beside the registry file, and takes its entries away at
// exit; entries of a process that no longer runs are dropped by whoever reads them. A process
// publishes what changed, and applies the requests other processes left for its windows, each time
// one of its threads retrieves a message (GetMessageA, PeekMessageA): a request is applied by the
// thread that owns the window. The table is read and rewritten whole under an exclusive lock on a
// lock file beside it, so no update is lost.
//
// Another process's window has a handle of its own (0x40000000 and up, given out by the table, so
// it never meets this process's handles); on it GetWindowTextA, IsWindowVisible and IsIconic answer
// from the table, GetParent is null, and ShowWindow, SetForegroundWindow, SetActiveWindow and
// SetFocus leave a request and answer as if done. Not kept: child windows of other processes,
// messages sent across processes, owners of other processes' windows.
#pragma once

#include "platform/win32/window.h"

using WNDENUMPROC = BOOL (*)(HWND window, LPARAM lparam);

// This process's top-level windows (in z-order), then the published ones of the other live
// processes; stops when the procedure returns FALSE.
BOOL EnumWindows(WNDENUMPROC procedure, LPARAM lparam);
// The thread of the window, and its process in *process (when not null); 0 for no window.
DWORD GetWindowThreadProcessId(HWND window, DWORD* process);
// There is one desktop: the foreground window is the active window of this process, or (for
// another process's window) becomes its owner's active window at its next message.
BOOL SetForegroundWindow(HWND window);

// Whether the handle names another process's window (only its range is tested).
bool IsOtherProcessWindow(HWND window);

// For the window core (window.cpp, windowstate.cpp, msgqueue.cpp) only.
int OtherProcessWindowText(HWND window, LPSTR buffer, int size);
BOOL OtherProcessWindowVisible(HWND window);
BOOL OtherProcessWindowIconic(HWND window);
BOOL RequestOtherProcessWindow(HWND window, const char* command, int argument);
// Publishes this process's changes and applies the requests for the calling thread's windows.
void SynchronizeTopLevelWindows();

// A request for tests and the registration-program stand-in: posts WM_CLOSE to the window at its
// owner's next message.
BOOL CloseOtherProcessWindow(HWND window);
