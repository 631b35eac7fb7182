// Libraries loaded by name. A Windows library's name ("Salvik.dll") stands for a shared library of
// ours, "libSalvik.so", looked for as Windows looks: in the program's directory, then in the current
// directory, then where the dynamic loader looks (LD_LIBRARY_PATH and the system's directories).
// A path ("\opt\qv\AjudaHtml.dll", as a class's registered location writes it) loads that file
// of that directory, the directory resolved as files are.
// "KERNEL32.DLL" and "Shell32.dll" (any case) are built in: they give the process calls of
// processes.h (CreateToolhelp32Snapshot, Process32First, Process32Next, ShellExecuteExA).
// Not kept: module reference counts beyond the dynamic loader's own, resources of modules.
#pragma once

#include "platform/win32/base.h"

using FARPROC = void (*)();

// Null with last error ERROR_MOD_NOT_FOUND when no such library can be loaded.
HMODULE LoadLibraryA(LPCSTR name);
// Null with last error ERROR_PROC_NOT_FOUND when the library has no such entry point.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// The path with backslashes of the program ("\usr\lib\qv\Varmo") for a null module, else of the
// program or shared library whose memory holds the handle: an instance handle (a window's
// GWL_HINSTANCE, a library's own instance) is the address of something of its module. A handle
// outside every loaded object is not known (ERROR_MOD_NOT_FOUND). A path longer than the buffer is cut to size - 1
// characters and terminated, and the call returns size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
