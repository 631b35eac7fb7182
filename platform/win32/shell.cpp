/*
 * Hands a file to the desktop's opener, or diverts the request to a test's capture or to standard
 * error. ShellExecuteA looks for a capture first, so a captured request succeeds before its verb
 * or path is checked; otherwise both are checked, and only then does the display decide between a
 * report and a started opener. One mutex guards the chain of captures, their records and the
 * report. It is not recursive, so code that holds it must not call ShellExecuteA or use a capture.
 */
#include "platform/win32/shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/win32/codepage.h"
#include "platform/win32/file.h"
#include "platform/win32/path.h"

namespace {
namespace shell {

constexpr intptr_t kSucesso = 42;

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

ShellExecuteCapture* current_capture = nullptr;  // guarded by Lock()

HINSTANCE Result(intptr_t value) { return reinterpret_cast<HINSTANCE>(value); }

bool HasDisplay() {
  const char* x11 = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// The opener's full path from PATH, found before forking so that the child only execs.
std::string FindOpener() {
  const char* path = getenv("PATH");
  std::string directories = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  // An empty entry means the current directory, and <= lets a trailing colon yield one: for
  // "/bin:" the second round starts at 5, the length, and tries "./xdg-open".
  for (size_t start = 0; start <= directories.size();) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    std::string candidate = directories.substr(start, end - start);
    candidate = (candidate.empty() ? "." : candidate) + "/xdg-open";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Starts the opener in a grandchild so that it is nobody's child to wait for: the intermediate
// child exits at once and is reaped here.
bool StartDetached(const std::string& opener, const std::string& file) {
  // Built before the fork, because the child of a process with several threads must not allocate
  // memory before it execs.
  char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(file.c_str()), nullptr};
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) dup2(null, STDIN_FILENO), dup2(null, STDOUT_FILENO);
      execv(opener.c_str(), argv);
      // _exit skips the exit handlers and stdio buffers copied from the parent, which would
      // otherwise run and be flushed a second time.
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  // A signal can interrupt the wait; giving up then would leave the child unreaped.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadWhole(const char* file) {
  std::string bytes;
  HANDLE handle = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return bytes;
  char block[4096];
  DWORD read = 0;
  while (ReadFile(handle, block, sizeof block, &read, nullptr) && read > 0) bytes.append(block, read);
  CloseHandle(handle);
  return bytes;
}

}  // namespace shell
}  // namespace

struct ShellExecuteInternals {
  // With the lock held: records the request in the current capture, if any.
  static bool Capture(const CapturedShellExecute& request) {
    if (!shell::current_capture) return false;
    shell::current_capture->requests_.push_back(request);
    return true;
  }
};

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT show) {
  const std::string name = file ? file : "";
  {
    // Held while the file is read too, so that the capture cannot end before its record is stored.
    std::lock_guard<std::mutex> guard(shell::Lock());
    if (shell::current_capture) {
      const DWORD attributes = GetFileAttributesA(name.c_str());
      ShellExecuteInternals::Capture({owner, verb ? verb : "", name, show, attributes != INVALID_FILE_ATTRIBUTES,
                                      shell::ReadWhole(name.c_str())});
      return shell::Result(shell::kSucesso);
    }
  }
  if (verb && !EqualNoCase(verb, "open")) return shell::Result(SE_ERR_NOASSOC);
  if (name.empty()) return shell::Result(ERROR_FILE_NOT_FOUND);
  const ResolvedPath resolved = ResolvePath(name);
  // Other errors are folded into ERROR_FILE_NOT_FOUND, because a result above 32 means success: an
  // error of 123 passed on unchanged would read as a started file.
  if (resolved.error != ERROR_SUCCESS)
    return shell::Result(resolved.error == ERROR_PATH_NOT_FOUND ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
  if (!shell::HasDisplay()) {
    std::lock_guard<std::mutex> guard(shell::Lock());
    fprintf(stderr, "[Abrir] (%s)\n%s\n", verb ? verb : "open", Utf8FromAnsi(name).c_str());
    fflush(stderr);
    return shell::Result(shell::kSucesso);
  }
  const std::string opener = shell::FindOpener();
  if (opener.empty()) return shell::Result(ERROR_FILE_NOT_FOUND);
  return shell::Result(shell::StartDetached(opener, resolved.path) ? shell::kSucesso : ERROR_FILE_NOT_FOUND);
}

ShellExecuteCapture::ShellExecuteCapture() {
  std::lock_guard<std::mutex> guard(shell::Lock());
  previous_ = shell::current_capture;
  shell::current_capture = this;
}

// Captures must end in the reverse order of their creation, since each puts back the pointer it
// found.
ShellExecuteCapture::~ShellExecuteCapture() {
  std::lock_guard<std::mutex> guard(shell::Lock());
  shell::current_capture = previous_;
}

std::vector<CapturedShellExecute> ShellExecuteCapture::requests() const {
  // The copy is made under the lock, so the caller can walk it while other threads still add
  // requests.
  std::lock_guard<std::mutex> guard(shell::Lock());
  return requests_;
}
