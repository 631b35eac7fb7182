/*
 * Starts a program with its parameters and reports failure both in the caller's structure and as
 * the last error. ShellExecuteExA checks the structure, verb and file, resolves the path and has
 * the file's first bytes inspected, so that nothing is forked for a file that is no program. The
 * start itself passes through a short-lived child, and a pipe brings back the error of a failed
 * exec.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/win32/path.h"
#include "platform/win32/processes.h"

namespace {
namespace shellexecute {

// A program is an ELF file or a script with "#!"; Windows' loader refuses anything else
// with ERROR_BAD_FORMAT, and so does this one, before starting anything.
DWORD CheckProgram(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return Win32ErrorFromErrno(errno);
  // Tested before the open, which would block on a FIFO without a writer; a directory ends here as
  // well.
  if (!S_ISREG(status.st_mode)) return ERROR_BAD_FORMAT;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Win32ErrorFromErrno(errno);
  char magic[4] = {};
  const ssize_t read_bytes = read(fd, magic, sizeof magic);
  close(fd);
  // The literal is split because the E would otherwise count as a further hex digit of the escape.
  const bool elf = read_bytes == 4 && memcmp(magic, "\x7f" "ELF", 4) == 0;
  const bool script = read_bytes >= 2 && magic[0] == '#' && magic[1] == '!';
  return elf || script ? ERROR_SUCCESS : ERROR_BAD_FORMAT;
}

// Starts the program in a grandchild, so that nobody has to wait for it, and learns through a
// pipe that closes on exec whether the exec failed (and why).
DWORD StartDetached(const std::string& program, const std::vector<std::string>& parameters) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& parameter : parameters) argv.push_back(const_cast<char*>(parameter.c_str()));
  argv.push_back(nullptr);
  int report[2];
  // A successful exec closes the write end, so the parent reads end of file; a failed one sends
  // its errno, and a full int read means failure.
  if (pipe2(report, O_CLOEXEC) != 0) return ERROR_NOT_ENOUGH_MEMORY;
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      execv(program.c_str(), argv.data());
      const int error = errno;
      (void)!write(report[1], &error, sizeof error);
    }
    _exit(0);
  }
  // The parent's own write end must go before the read below, which would otherwise never see end
  // of file.
  close(report[1]);
  if (child > 0) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  int error = 0;
  const bool failed = child < 0 || read(report[0], &error, sizeof error) == sizeof error;
  close(report[0]);
  if (!failed) return ERROR_SUCCESS;
  return child < 0 ? ERROR_NOT_ENOUGH_MEMORY : error == ENOEXEC ? ERROR_BAD_FORMAT : Win32ErrorFromErrno(error);
}

// Values above 32 in hInstApp mean success, so larger errors are stored as SE_ERR_OOM: 1155
// becomes SE_ERR_OOM there, while the last error keeps 1155.
BOOL Fail(SHELLEXECUTEINFOA* info, DWORD error) {
  info->hInstApp = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(error > 32 ? SE_ERR_OOM : error));
  SetLastError(error);
  return FALSE;
}

}  // namespace shellexecute
}  // namespace

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) {
  // With a wrong size the layout is unknown, so hInstApp is left untouched and only the last error
  // is set.
  if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (info->lpVerb && *info->lpVerb && !EqualNoCase(info->lpVerb, "open"))
    return shellexecute::Fail(info, ERROR_NO_ASSOCIATION);
  if (!info->lpFile || !*info->lpFile) return shellexecute::Fail(info, ERROR_FILE_NOT_FOUND);
  const ResolvedPath resolved = ResolvePath(info->lpFile);
  if (resolved.error != ERROR_SUCCESS) return shellexecute::Fail(info, resolved.error);
  if (const DWORD error = shellexecute::CheckProgram(resolved.path)) return shellexecute::Fail(info, error);
  const DWORD error =
      shellexecute::StartDetached(resolved.path, SplitCommandLine(info->lpParameters ? info->lpParameters : ""));
  if (error) return shellexecute::Fail(info, error);
  info->hInstApp = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(42));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
