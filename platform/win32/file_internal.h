// What the file layer's sources (file.cpp, directory.cpp) share; nothing else includes it.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <string_view>

#include "platform/win32/base.h"
#include "platform/win32/descriptor_cache.h"
#include "platform/win32/file.h"

// Sets the last error and gives the function's failure value.
template <typename Result>
Result FailWith(DWORD error, Result result) {
  SetLastError(error);
  return result;
}
inline BOOL Fail(DWORD error) { return FailWith<BOOL>(error, FALSE); }
inline HANDLE FailHandle(DWORD error) { return FailWith(error, INVALID_HANDLE_VALUE); }
// TRUE for ERROR_SUCCESS, else Fail(error).
inline BOOL SucceedUnless(DWORD error) { return error ? Fail(error) : TRUE; }

// A public call of the layer in the frame that gives back kept descriptors when the process runs
// out of them (descriptor_cache.h): `call` answers `failure` with the error in the last error.
template <class Result, class Call>
Result CallWithDescriptorsToSpare(Result failure, const Call& call) {
  return WithDescriptorsToSpare(call, [failure](Result result) {
    return result == failure && GetLastError() == ERROR_TOO_MANY_OPEN_FILES;
  });
}

// The same for a call that answers a Win32 error.
template <class Call>
DWORD ErrorWithDescriptorsToSpare(const Call& call) {
  return WithDescriptorsToSpare(call, [](DWORD error) { return error == ERROR_TOO_MANY_OPEN_FILES; });
}

// The read-only attribute as the layer keeps it (file.h): a file without write permission bits.
inline bool IsReadOnly(const struct stat& info) { return (info.st_mode & 0222) == 0; }

// What follows the last backslash or slash of a path: the name that a search matches or that a
// rename gives.
inline std::string_view LastComponent(std::string_view path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The crash tests' observer (file.h), and its call before a change of the file at `path` or open
// on `fd`; the descriptor's path is looked up only when an observer is set.
extern std::atomic<FileChangeObserver> file_change_observer;
// Both give the observer's answer: ERROR_SUCCESS, or the error that the change is to fail with.
DWORD ReportFileChange(FileChangeObserver observer, const char* change, int fd);
inline DWORD BeforeFileChange(const char* change, const char* path) {
  FileChangeObserver observer = file_change_observer.load(std::memory_order_acquire);
  return observer ? observer(change, path) : ERROR_SUCCESS;
}
inline DWORD BeforeFileChange(const char* change, int fd) {
  FileChangeObserver observer = file_change_observer.load(std::memory_order_acquire);
  return observer ? ReportFileChange(observer, change, fd) : ERROR_SUCCESS;
}
