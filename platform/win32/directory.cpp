/*
 * Answers the Win32 calls for directories, file attributes and temporary names with Linux system
 * calls. Names are turned into Linux paths first, errno values become Win32 error codes, and
 * results are passed back through the last-error convention. A search reads its whole directory at
 * the start into one kernel object, which later calls step through until the handle is closed. The
 * helpers in the unnamed namespaces return an error code or a handle; the public functions check
 * for null arguments and set the outcome.
 */
#include "platform/win32/directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/file.h"
#include "platform/win32/file_internal.h"
#include "platform/win32/path.h"
#include "platform/win32/sync.h"

namespace {

// The state behind a search handle: a sorted snapshot, so files created or deleted after the
// search began do not change what it returns.
class FindObject : public KernelObject {
 public:
  std::vector<WIN32_FIND_DATAA> entries;
  // Index of the entry to hand out next; it stops at entries.size(), so calls past the end keep
  // failing the same way.
  size_t next = 0;
};

// A directory is never reported read-only, which matches SetAttributesByName leaving directories
// alone.
DWORD AttributesOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return FILE_ATTRIBUTE_ARCHIVE | (IsReadOnly(info) ? FILE_ATTRIBUTE_READONLY : 0);
}

// Counts 100-nanosecond ticks since 1601: the Unix epoch itself gives 116444736000000000. A time
// before 1970 also comes out right, since the negative seconds wrap in unsigned arithmetic and the
// added offset wraps them back.
FILETIME FileTimeOf(const timespec& time) {
  constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ULL;
  const uint64_t ticks = (static_cast<uint64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000ULL +
                         static_cast<uint64_t>(time.tv_nsec) / 100;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

WIN32_FIND_DATAA FindDataOf(std::string_view name, const struct stat& info) {
  WIN32_FIND_DATAA data{};
  data.dwFileAttributes = AttributesOf(info);
  // st_ctim is the time of the last status change, so a chmod moves the reported creation time
  // too.
  data.ftCreationTime = FileTimeOf(info.st_ctim);
  data.ftLastAccessTime = FileTimeOf(info.st_atim);
  data.ftLastWriteTime = FileTimeOf(info.st_mtim);
  const uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
  // A file of 5 GiB (5368709120 bytes) gives high 1 and low 1073741824.
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
  // Copies at most MAX_PATH - 1 characters; data started zeroed, so even a cut name stays
  // terminated.
  name.copy(data.cFileName, std::min<size_t>(name.size(), MAX_PATH - 1));
  return data;
}

// Orders names without regard to ASCII case. Folding goes to upper case, which puts '_' after the
// letters: "ab" comes before "a_b".
bool ComesBeforeInSearch(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
  const auto folded = [](const char* name) {
    std::string result(name);
    for (char& ch : result)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return result;
  };
  const std::string folded_a = folded(a.cFileName), folded_b = folded(b.cFileName);
  if (folded_a != folded_b) return folded_a < folded_b;
  // Names differing only in case can coexist on Linux; the exact comparison gives them a fixed
  // order, "README" before "readme".
  return std::strcmp(a.cFileName, b.cFileName) < 0;
}

// FindFirstFileA of a valid pattern.
HANDLE StartSearch(std::string_view text, LPWIN32_FIND_DATAA find_data) {
  const std::string_view name_pattern = LastComponent(text);
  const std::string_view directory = text.substr(0, text.size() - name_pattern.size());
  const ResolvedPath where = ResolvePath(directory.empty() ? "." : directory);
  // What is missing here is the directory, not the file searched for, hence the path error.
  if (where.error) return FailHandle(where.error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : where.error);
  std::string prefix = where.path;
  if (prefix.back() != '/') prefix += '/';

  DIR* listing = opendir(prefix.c_str());
  if (!listing) return FailHandle(errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
  auto search = std::make_unique<FindObject>();
  while (const dirent* entry = readdir(listing)) {
    struct stat info;
    if (!MatchesWildcard(name_pattern, entry->d_name)) continue;
    // stat follows links, so a link to a directory is listed as a directory.
    if (stat((prefix + entry->d_name).c_str(), &info) != 0) continue;  // gone, or a dangling link
    search->entries.push_back(FindDataOf(entry->d_name, info));
  }
  closedir(listing);
  if (search->entries.empty()) return FailHandle(ERROR_FILE_NOT_FOUND);
  std::sort(search->entries.begin(), search->entries.end(), ComesBeforeInSearch);
  *find_data = search->entries[search->next++];
  // Ownership passes to the handle; FindClose gives it up through CloseHandle.
  return search.release();
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA find_data) {
  if (pattern == nullptr || find_data == nullptr) return FailHandle(ERROR_INVALID_PARAMETER);
  return CallWithDescriptorsToSpare(INVALID_HANDLE_VALUE, [&] { return StartSearch(pattern, find_data); });
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA find_data) {
  FindObject* search = KernelObjectOf<FindObject>(find);
  if (!search || !find_data) return Fail(ERROR_INVALID_HANDLE);
  if (search->next >= search->entries.size()) return Fail(ERROR_NO_MORE_FILES);
  *find_data = search->entries[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  // Checks the kind of object first, so that a handle of another kind is refused instead of
  // closed.
  if (!KernelObjectOf<FindObject>(find)) return Fail(ERROR_INVALID_HANDLE);
  return CloseHandle(find);
}

namespace {

// The status of the named file; the name as spelt answers for one system call where it exists, as
// it nearly always does.
DWORD StatusByName(LPCSTR file_name, struct stat* info) {
  if (file_name == nullptr) return ERROR_INVALID_PARAMETER;
  if (stat(LinuxPathAsSpelt(file_name).c_str(), info) == 0) return ERROR_SUCCESS;
  // The spelling did not lead to a file directly, so the slower ResolvePath looks for it and its
  // path is queried instead.
  return ErrorWithDescriptorsToSpare([&] {
    const ResolvedPath target = ResolvePath(file_name);
    if (target.error) return target.error;
    return stat(target.path.c_str(), info) == 0 ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
  });
}

}  // namespace

DWORD GetFileAttributesA(LPCSTR file_name) {
  struct stat info;
  if (DWORD error = StatusByName(file_name, &info)) return FailWith<DWORD>(error, INVALID_FILE_ATTRIBUTES);
  return AttributesOf(info);
}

BOOL GetFileAttributesExA(LPCSTR file_name, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
  if (level != GetFileExInfoStandard || information == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  struct stat info;
  if (DWORD error = StatusByName(file_name, &info)) return Fail(error);
  // The name is left empty because only the attributes, times and size are taken from the result.
  const WIN32_FIND_DATAA found = FindDataOf({}, info);
  *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information) = {found.dwFileAttributes, found.ftCreationTime,
                                                          found.ftLastAccessTime, found.ftLastWriteTime,
                                                          found.nFileSizeHigh, found.nFileSizeLow};
  return TRUE;
}

namespace {

// Only the read-only attribute has an effect; the others are accepted and ignored.
DWORD SetAttributesByName(LPCSTR file_name, DWORD attributes) {
  const ResolvedPath target = ResolvePath(file_name);
  if (target.error) return target.error;
  struct stat info;
  if (stat(target.path.c_str(), &info) != 0) return Win32ErrorFromErrno(errno);
  if (S_ISDIR(info.st_mode)) return ERROR_SUCCESS;
  const mode_t mode = info.st_mode & 07777;
  // Read-only clears all three write bits, 0664 to 0444. Lifting it gives write permission back to
  // the owner alone, 0444 to 0644, so the group's bit is not restored.
  const mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~mode_t{0222}
                        : IsReadOnly(info)                      ? mode | S_IWUSR
                                                                : mode;
  // With nothing to change, neither BeforeFileChange nor chmod is called.
  if (wanted == mode) return ERROR_SUCCESS;
  if (DWORD error = BeforeFileChange("SetFileAttributesA", target.path.c_str())) return error;
  return chmod(target.path.c_str(), wanted) == 0 ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
}

DWORD CreateDirectoryByName(LPCSTR path_name) {
  const ResolvedPath target = ResolvePath(path_name);
  if (target.error == ERROR_SUCCESS) return ERROR_ALREADY_EXISTS;
  // Not found is the one result that lets creation go on, with the path that ResolvePath filled
  // in.
  if (target.error != ERROR_FILE_NOT_FOUND) return target.error;
  if (DWORD error = BeforeFileChange("CreateDirectoryA", target.path.c_str())) return error;
  if (mkdir(target.path.c_str(), 0777) == 0) return ERROR_SUCCESS;
  // Another process may have created the directory since ResolvePath looked.
  return errno == EEXIST ? ERROR_ALREADY_EXISTS : Win32ErrorFromErrno(errno);
}

DWORD RemoveDirectoryByName(LPCSTR path_name) {
  const ResolvedPath target = ResolvePath(path_name);
  if (target.error) return target.error;
  if (DWORD error = BeforeFileChange("RemoveDirectoryA", target.path.c_str())) return error;
  if (rmdir(target.path.c_str()) == 0) return ERROR_SUCCESS;
  if (errno == ENOTDIR) return ERROR_DIRECTORY;
  // From rmdir, EEXIST means the directory still has entries, unlike from mkdir, so it is
  // translated here.
  return errno == EEXIST ? ERROR_DIR_NOT_EMPTY : Win32ErrorFromErrno(errno);
}

}  // namespace

BOOL SetFileAttributesA(LPCSTR file_name, DWORD attributes) {
  if (file_name == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  return SucceedUnless(ErrorWithDescriptorsToSpare([&] { return SetAttributesByName(file_name, attributes); }));
}

BOOL CreateDirectoryA(LPCSTR path_name, LPSECURITY_ATTRIBUTES) {
  if (path_name == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  return SucceedUnless(ErrorWithDescriptorsToSpare([&] { return CreateDirectoryByName(path_name); }));
}

BOOL RemoveDirectoryA(LPCSTR path_name) {
  if (path_name == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  return SucceedUnless(ErrorWithDescriptorsToSpare([&] { return RemoveDirectoryByName(path_name); }));
}

// Whatever follows the last separator counts as a file name and is not created: "a\b\c.txt" makes
// "a" and "a\b", while "a\b" makes only "a".
BOOL MakeSureDirectoryPathExists(LPCSTR dir_path) {
  if (dir_path == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string_view text = dir_path;
  const size_t last = text.find_last_of("\\/");
  if (last == std::string_view::npos) return TRUE;
  // Nearly always the whole path is there already: one query answers then.
  const DWORD whole = GetFileAttributesA(std::string(text.substr(0, last)).c_str());
  if (whole != INVALID_FILE_ATTRIBUTES && (whole & FILE_ATTRIBUTE_DIRECTORY)) return TRUE;
  // Visits each separator from left to right so that parents exist before their children; after
  // the last one the search yields npos, which is greater than last and ends the loop.
  for (size_t end = text.find_first_of("\\/"); end <= last; end = text.find_first_of("\\/", end + 1)) {
    const std::string_view directory = text.substr(0, end);
    // Skips the empty piece before a leading separator and the repeats in a doubled one.
    if (directory.empty() || directory.back() == '\\' || directory.back() == '/') continue;
    const std::string name(directory);
    if (!CreateDirectoryA(name.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
    // "Already exists" may also mean a plain file of that name, which cannot hold the rest of the
    // path.
    const DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Fail(ERROR_PATH_NOT_FOUND);
  }
  return TRUE;
}

DWORD GetTempPathA(DWORD buffer_length, LPSTR buffer) {
  const char* from_environment = std::getenv("TMPDIR");
  std::string path = SystemPathOf(from_environment && *from_environment ? from_environment : "/tmp");
  if (path.back() != '\\') path += '\\';
  const DWORD length = static_cast<DWORD>(path.size());
  // A short buffer gets the size needed with the terminator, success the length without it: for a
  // path of 5 characters, a buffer of 5 returns 6 and a buffer of 6 returns 5.
  if (buffer == nullptr || buffer_length <= length) return length + 1;
  std::memcpy(buffer, path.c_str(), length + 1);
  return length;
}

UINT GetTempFileNameA(LPCSTR path_name, LPCSTR prefix, UINT unique, LPSTR temp_file_name) {
  if (path_name == nullptr || temp_file_name == nullptr) return FailWith<UINT>(ERROR_INVALID_PARAMETER, 0);
  std::string base = path_name;
  if (base.empty() || base.back() != '\\') base += '\\';
  // Only the first three characters of the prefix count: "abcd" with number 0x1A gives
  // "abc001A.tmp".
  base += std::string_view(prefix ? prefix : "").substr(0, 3);
  const auto name_with = [&](UINT number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", number & 0xFFFF);
    return base + digits + ".tmp";
  };
  // Every number takes four digits, so one check covers all the names and the copies below fit in
  // MAX_PATH characters.
  if (name_with(0).size() >= MAX_PATH) return FailWith<UINT>(ERROR_FILENAME_EXCED_RANGE, 0);
  // A number chosen by the caller only forms the name; no file is created or looked for.
  if (unique != 0) {
    std::strcpy(temp_file_name, name_with(unique).c_str());
    return unique;
  }
  // Numbers start at a different place in each process and each call, so that two programs
  // creating temporary files in one directory seldom try the same name.
  static std::atomic<uint32_t> next_start{static_cast<uint32_t>(getpid()) * 2654435761U};
  const uint32_t start = next_start.fetch_add(7919);
  for (uint32_t step = 0; step <= 0xFFFF; ++step) {
    const UINT number = (start + step) & 0xFFFF;
    // Zero is the failure result, so it cannot be a file's number; a start of 0xFFFF goes on to 1.
    if (number == 0) continue;
    const std::string name = name_with(number);
    // CREATE_NEW tests and creates in one step, so two callers cannot both get the same name. The
    // empty file stays behind to hold it.
    HANDLE created = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      CloseHandle(created);
      std::strcpy(temp_file_name, name.c_str());
      return number;
    }
    // Other errors would recur for every number, so the loop gives up and leaves CreateFileA's
    // error in place.
    if (GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  return FailWith<UINT>(ERROR_FILE_EXISTS, 0);
}
