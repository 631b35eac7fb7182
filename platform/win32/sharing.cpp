#include "platform/win32/sharing.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <iterator>
#include <limits>
#include <utility>

#include "platform/win32/file.h"
#include "platform/win32/path.h"

// The share markers lie beyond 4 GiB: on the i386 target this needs the 64-bit struct flock that
// _FILE_OFFSET_BITS=64 selects (glibc then calls fcntl64, which passes F_OFD_* through).
static_assert(sizeof(decltype(flock::l_start)) == 8, "the share markers need 64-bit lock offsets");

namespace {
namespace sharing {

// Byte offsets of the share markers; data and LockFile ranges stay below them, the locks of reads
// and writes above. The order makes what the usual opens take and look for runs of adjacent
// markers, each one lock call: a reading open sharing everything takes kDeniesDelete and kHasRead
// and looks for the last two; a writing one denying writes takes the first four and looks for
// kHasWrite to kDeleting; one sharing writes looks for the last three.
constexpr off_t kMarkerBase = off_t{1} << 62;
enum Marker : off_t { kDeniesDelete, kHasRead, kHasWrite, kDeniesWrite, kDeniesRead, kDeleting, kMarkerCount };
// The space of the data-range locks: data byte n is locked at kDataLockBase + n. It starts past the
// markers and ends with the largest lock offset, 2^63 - 1; Take clamps what lies past it.
constexpr off_t kDataLockBase = kMarkerBase + 4096;
constexpr off_t kDataLockSpan = std::numeric_limits<off_t>::max() - kDataLockBase + 1;

std::atomic<const FileSystemTypeForTests*> test_file_system{nullptr};

struct flock RangeLock(short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return lock;
}

// ERROR_SUCCESS when no other open holds a lock on the range, else `conflict`.
DWORD CheckRangeFree(int fd, off_t start, off_t length, DWORD conflict) {
  struct flock probe = RangeLock(F_WRLCK, start, length);
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return Win32ErrorFromErrno(errno);
  return probe.l_type == F_UNLCK ? ERROR_SUCCESS : conflict;
}

DWORD SetRangeLock(int fd, short type, off_t start, off_t length) {
  struct flock lock = RangeLock(type, start, length);
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
}

// A set of markers, bit n standing for marker n.
using Markers = unsigned;
constexpr Markers MarkerIf(bool applies, Marker marker) { return applies ? 1u << marker : 0u; }

// ERROR_SUCCESS when no other open holds any of `markers`. One probe spans them all; only when it
// meets a lock, which may lie on a marker between them that does not count, does each marker get a
// probe of its own.
DWORD CheckMarkersFree(int fd, Markers markers) {
  if (markers == 0) return ERROR_SUCCESS;
  const int first = std::countr_zero(markers);
  const int span = std::bit_width(markers) - first;
  const DWORD error = CheckRangeFree(fd, kMarkerBase + first, span, ERROR_SHARING_VIOLATION);
  if (error != ERROR_SHARING_VIOLATION || std::popcount(markers) == span) return error;
  for (int marker = first; marker < first + span; ++marker)
    if (markers & (1u << marker))
      if (DWORD each = CheckRangeFree(fd, kMarkerBase + marker, 1, ERROR_SHARING_VIOLATION)) return each;
  return ERROR_SUCCESS;
}

// Takes (F_RDLCK) or drops (F_UNLCK) `markers` with one lock call for each run of adjacent ones: the
// kernel keeps adjacent locks of one open as one lock in any case, so the other opens see the same.
DWORD SetMarkers(int fd, short type, Markers markers) {
  for (int start = 0; (markers >> start) != 0;) {
    start += std::countr_zero(markers >> start);
    const int length = std::countr_one(markers >> start);
    if (DWORD error = SetRangeLock(fd, type, kMarkerBase + start, length)) return error;
    start += length;
  }
  return ERROR_SUCCESS;
}

// What an open with CreateFileA's `access` and `share` holds, and what no other open may hold for it
// to succeed; nothing for an open without read or write access.
struct OpenMarkers {
  Markers own = 0;
  Markers others_must_not_hold = 0;
};
OpenMarkers MarkersOf(DWORD access, DWORD share) {
  const bool reads = access & GENERIC_READ;
  const bool writes = access & GENERIC_WRITE;
  if (!reads && !writes) return {};
  const bool denies_read = !(share & FILE_SHARE_READ);
  const bool denies_write = !(share & FILE_SHARE_WRITE);
  const bool denies_delete = !(share & FILE_SHARE_DELETE);
  return {MarkerIf(reads, kHasRead) | MarkerIf(writes, kHasWrite) | MarkerIf(denies_read, kDeniesRead) |
              MarkerIf(denies_write, kDeniesWrite) | MarkerIf(denies_delete, kDeniesDelete),
          MarkerIf(reads, kDeniesRead) | MarkerIf(writes, kDeniesWrite) | MarkerIf(denies_read, kHasRead) |
              MarkerIf(denies_write, kHasWrite) | MarkerIf(denies_delete, kDeleting)};
}

// Drops every share marker that the open of `fd` holds.
void DropMarkers(int fd) { SetRangeLock(fd, F_UNLCK, kMarkerBase, kMarkerCount); }

// Takes `own`, then looks for `others_must_not_hold`; a conflict drops `own` again.
DWORD TakeThenCheck(int fd, OpenMarkers markers) {
  if (DWORD error = SetMarkers(fd, F_RDLCK, markers.own)) {
    DropMarkers(fd);
    return error;
  }
  const DWORD error = CheckMarkersFree(fd, markers.others_must_not_hold);
  if (error) DropMarkers(fd);
  return error;
}

// TakeThenCheck, and after a conflict once more under the guard (sharing.h says why).
DWORD TakeThenCheckTwice(int fd, OpenMarkers markers) {
  const DWORD error = TakeThenCheck(fd, markers);
  if (error != ERROR_SHARING_VIOLATION) return error;
  ShareGuard guard(fd);
  if (guard.error()) return guard.error();
  return TakeThenCheck(fd, markers);
}

// The directory that holds the entry at `path` (a trailing slash names a directory, whose own
// directory it is), with a trailing slash.
std::string DirectoryOf(const std::string& path) {
  const size_t separator = path.size() < 2 ? std::string::npos : path.rfind('/', path.size() - 2);
  return separator == std::string::npos ? "./" : path.substr(0, separator + 1);
}

// Opens a directory for its flock().
DWORD OpenDirectory(const std::string& path, int* fd, struct stat* info) {
  *fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (*fd < 0) return Win32ErrorFromErrno(errno);
  return fstat(*fd, info) == 0 ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
}

bool LockExclusively(int fd) {
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  return true;
}

// The range of LockRange/UnlockRange, or false when it is empty or reaches the share markers.
bool LockableRange(ULONGLONG offset, ULONGLONG bytes, off_t* start, off_t* length) {
  if (bytes == 0 || offset >= static_cast<ULONGLONG>(kMarkerBase) || bytes > kMarkerBase - offset) return false;
  *start = static_cast<off_t>(offset);
  *length = static_cast<off_t>(bytes);
  return true;
}

}  // namespace sharing
}  // namespace

ShareGuard::ShareGuard(int fd) : fd_(fd) {
  error_ = sharing::LockExclusively(fd_) ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
}

ShareGuard::~ShareGuard() {
  if (error_ == ERROR_SUCCESS) flock(fd_, LOCK_UN);
}

NamesLock::NamesLock(const std::string& path, const std::string& other_path) {
  OpenDirectories(path, other_path);
  for (int& fd : fds_) {
    if (fd < 0 || error_) continue;
    if (!sharing::LockExclusively(fd)) error_ = Win32ErrorFromErrno(errno);
    if (!error_) ++locked_;
  }
}

void NamesLock::OpenDirectories(const std::string& path, const std::string& other_path) {
  struct stat info[2];
  error_ = sharing::OpenDirectory(sharing::DirectoryOf(path), &fds_[0], &info[0]);
  path_fd_ = fds_[0];
  if (error_ || other_path.empty()) return;
  error_ = sharing::OpenDirectory(sharing::DirectoryOf(other_path), &fds_[1], &info[1]);
  if (error_) return;
  if (info[0].st_dev == info[1].st_dev && info[0].st_ino == info[1].st_ino) {
    close(fds_[1]);
    fds_[1] = -1;
  } else if (std::pair(info[1].st_dev, info[1].st_ino) < std::pair(info[0].st_dev, info[0].st_ino)) {
    std::swap(fds_[0], fds_[1]);  // two renames between the same directories lock them in one order
  }
}

NamesLock::~NamesLock() {
  for (int i = 0; i < 2; ++i) {
    if (fds_[i] < 0) continue;
    // Unlocked before the close: a child forked meanwhile shares the description, and would keep it.
    if (i < locked_) flock(fds_[i], LOCK_UN);
    close(fds_[i]);
  }
}

DWORD TakeShareMarkers(int fd, DWORD access, DWORD share) {
  const sharing::OpenMarkers markers = sharing::MarkersOf(access, share);
  return markers.own == 0 ? ERROR_SUCCESS : sharing::TakeThenCheckTwice(fd, markers);
}

DWORD KeepShareMarkersOf(int fd, DWORD access, DWORD share) {
  const sharing::Markers written = sharing::MarkersOf(access | GENERIC_WRITE, share).own;
  return sharing::SetMarkers(fd, F_UNLCK, written & ~sharing::MarkersOf(access, share).own);
}

DWORD MarkDeleting(int fd) {
  return sharing::TakeThenCheckTwice(fd, {1u << sharing::kDeleting, 1u << sharing::kDeniesDelete});
}

bool DropEveryLock(int fd) { return sharing::SetRangeLock(fd, F_UNLCK, 0, 0) == ERROR_SUCCESS; }

DWORD LockRange(int fd, ULONGLONG offset, ULONGLONG bytes) {
  off_t start, length;
  if (!sharing::LockableRange(offset, bytes, &start, &length)) return ERROR_INVALID_PARAMETER;
  ShareGuard guard(fd);
  if (guard.error()) return guard.error();
  if (DWORD error = sharing::CheckRangeFree(fd, start, length, ERROR_LOCK_VIOLATION)) return error;
  return sharing::SetRangeLock(fd, F_RDLCK, start, length);
}

DWORD UnlockRange(int fd, ULONGLONG offset, ULONGLONG bytes) {
  off_t start, length;
  if (!sharing::LockableRange(offset, bytes, &start, &length)) return ERROR_INVALID_PARAMETER;
  return sharing::SetRangeLock(fd, F_UNLCK, start, length);
}

DataLocking DataLockingFor(DWORD share) {
  return {(share & FILE_SHARE_WRITE) != 0, (share & (FILE_SHARE_READ | FILE_SHARE_WRITE)) != 0};
}

DWORD DataRangeLock::Take(Kind kind, off_t offset, DWORD bytes) {
  if (bytes == 0) return ERROR_SUCCESS;  // a lock of length 0 would reach to the end of the space
  const off_t first = std::min(offset, sharing::kDataLockSpan - 1);
  const off_t end = offset >= sharing::kDataLockSpan - off_t{bytes} ? sharing::kDataLockSpan : offset + bytes;
  struct flock lock =
      sharing::RangeLock(kind == kRead ? F_RDLCK : F_WRLCK, sharing::kDataLockBase + first, end - first);
  while (fcntl(fd_, F_OFD_SETLKW, &lock) != 0)
    if (errno != EINTR) return Win32ErrorFromErrno(errno);
  start_ = sharing::kDataLockBase + first;
  length_ = end - first;
  return ERROR_SUCCESS;
}

DataRangeLock::~DataRangeLock() {
  if (length_ == 0) return;
  struct flock lock = sharing::RangeLock(F_UNLCK, start_, length_);
  fcntl(fd_, F_OFD_SETLK, &lock);
}

bool IsNetworkFileSystem(uint32_t magic) {
  constexpr uint32_t kNetworkFileSystems[] = {NFS_SUPER_MAGIC, SMB_SUPER_MAGIC, CIFS_SUPER_MAGIC,
                                              SMB2_SUPER_MAGIC};
  return std::find(std::begin(kNetworkFileSystems), std::end(kNetworkFileSystems), magic) !=
         std::end(kNetworkFileSystems);
}

DWORD RefuseNetworkFileSystem(const std::string& file_path) {
  uint32_t magic;
  if (const FileSystemTypeForTests* test = sharing::test_file_system.load()) {
    magic = test->magic();
  } else {
    struct statfs info;
    if (statfs(sharing::DirectoryOf(file_path).c_str(), &info) != 0) return Win32ErrorFromErrno(errno);
    // f_type is a signed word on i386: the CIFS and SMB2 magics come out negative.
    magic = static_cast<uint32_t>(info.f_type);
  }
  return IsNetworkFileSystem(magic) ? ERROR_NOT_SUPPORTED : ERROR_SUCCESS;
}

DWORD RefuseNetworkFileSystem(const std::string& file_path, dev_t device) {
  if (major(device) != 0 && !sharing::test_file_system.load()) return ERROR_SUCCESS;
  return RefuseNetworkFileSystem(file_path);
}

DWORD RefuseNetworkFileSystemAgain(const std::string& file_path) {
  return sharing::test_file_system.load() ? RefuseNetworkFileSystem(file_path) : ERROR_SUCCESS;
}

FileSystemTypeForTests::FileSystemTypeForTests(uint32_t magic)
    : magic_(magic), previous_(sharing::test_file_system.exchange(this)) {}

FileSystemTypeForTests::~FileSystemTypeForTests() { sharing::test_file_system.store(previous_); }
