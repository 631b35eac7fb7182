// The shell's "open": a file handed to the program that the desktop associates with it. A server
// or a test run has no desktop: without a display (neither DISPLAY nor WAYLAND_DISPLAY set) the
// request goes to standard error as a message box goes there, and nothing is started. With one,
// the desktop's opener (xdg-open) is started detached; nobody waits for it or for what it opens.
// Tests capture the requests with a ShellExecuteCapture. Requests may come from any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/base.h"
#include "platform/win32/window.h"  // HINSTANCE and the show commands, as the window layer has them

using INT = int;

// Results up to 32 are errors, as on Windows.
constexpr int SE_ERR_NOASSOC = 31;

// Verb null or "open" (any case); any other verb is SE_ERR_NOASSOC. The file is a system path
// (path.h); a missing file gives ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND as the result, and so
// does a desktop without an opener (ERROR_FILE_NOT_FOUND). Parameters and directory are not kept.
// Success is a value above 32.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);

// One request as a test sees it: verb and file as given (Windows-1252 passes through as bytes) and
// the file's bytes at the moment of the request, so that a test can tell what the user would have
// seen opened (empty when the file could not be read).
struct CapturedShellExecute {
  HWND owner;
  std::string verb;
  std::string file;
  INT show;
  bool existed;
  std::string contents;
};

// While one lives, requests are recorded here (and succeed) instead of going to the desktop or to
// standard error. Captures nest like scopes; the innermost one records.
class ShellExecuteCapture {
 public:
  ShellExecuteCapture();
  ~ShellExecuteCapture();
  ShellExecuteCapture(const ShellExecuteCapture&) = delete;
  ShellExecuteCapture& operator=(const ShellExecuteCapture&) = delete;

  std::vector<CapturedShellExecute> requests() const;

 private:
  friend struct ShellExecuteInternals;

  std::vector<CapturedShellExecute> requests_;  // guarded by the shell lock
  ShellExecuteCapture* previous_;
};
