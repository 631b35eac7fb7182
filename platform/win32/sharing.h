// Share modes between the opens of a file, as Windows keeps them between handles of one process
// and between processes; for the file layer's sources and their tests only (callers include file.h).
//
// Each open with read or write access takes shared open-file-description locks (F_OFD_SETLK) on
// marker bytes at 2^62, far past any data: "denies delete", "has read access", "has write access",
// "denies write", "denies read", in that order (every process must run the same layer), and then
// looks for the opposite markers of the other openers: of two openers that conflict, the later to
// look sees the other's markers, so they never both pass. One that meets a conflict drops its
// markers and tries once more under the guard, a short exclusive flock() on its own descriptor
// (independent of the byte-range locks, and allowed on a read-only descriptor): what it met may
// have been an opener that gives up in turn, and of two such openers the one that takes the guard
// first then finds the way free, so that one of them gets the file, as on Windows. A conflict under
// the guard is ERROR_SHARING_VIOLATION and leaves the file untouched. (Three openers of one file
// racing within the same microseconds can still refuse one that Windows would let through: the
// opener that it met may itself give up because of the third.) A delete or rename takes the marker
// "deleting", then looks for "denies delete", in the same two tries; an open that denies deleting
// looks for "deleting" as well, so that the two never pass each other. An open without read or
// write access takes no markers, except while it truncates the file (CREATE_ALWAYS): an overwrite
// is a write, so it takes the markers of a write for the check and the cut, and then keeps only
// those of its own access. The kernel drops the markers when the last descriptor of the open
// closes or its process dies, even by SIGKILL (a close that keeps the descriptor for the next open of
// the name drops them itself: descriptor_cache.h); a child made by fork() shares its parent's open
// descriptions, and so their markers, until it closes them or execs. Nothing else may flock() or
// byte-lock the files that the layer opens, nor flock() their directories. A lock file is an open
// without sharing (share mode 0): it keeps every other open out while it lives, and a holder that
// dies frees it.
//
// The names of a directory: Linux cannot unlink or rename a file by what it is, only by its name,
// so the check of a delete or rename and its change must see one file under the name. Every
// delete and rename of the layer (and the registry's replacement of its file) holds the lock of
// the names of the directories concerned, an exclusive flock() on the directory, from before it
// looks at the name until the change is made; within it nothing can take the checked file away
// from the name, and so nothing can put another one there: a create succeeds only on a free name.
// Opens take no such lock (they are the calls that the daily flow makes most, and already look at
// the name once they hold their markers). Of two deleters of one name, one deletes it; the other
// then finds no file (ERROR_FILE_NOT_FOUND), or a later one that it checks before it deletes it.
// The cost is that two deletes or renames in one directory run one after the other, also of
// different names. The lock is that of the directory that the path leads to when it is taken: a
// directory renamed or replaced as a whole meanwhile is not followed.
//
// A delete or rename can still meet, for the few system calls that it lasts, the markers of an
// open that reached the file by a name that a rename has just taken away from it: that open finds
// the name changed and gives the file up, but a delete of the file under its new name that looks
// in between answers ERROR_SHARING_VIOLATION, where Windows, whose open resolves the name and
// takes its share at once, would delete it. Tried again it succeeds. Keeping it away would take
// the names lock in every open as well (four more system calls each: the directory's open, lock,
// unlock and close), for a refusal that a caller already handles as "in use".
//
// LockFile ranges are shared locks of the same kind below the markers, tested under the guard,
// so that a read-only handle can lock too. They keep out other LockFile calls, not reads and
// writes.
//
// ReadFile and WriteFile of a file are atomic against each other, as Windows makes a cached read
// and a cached write of one file: for the length of the call each holds a lock of the same kind
// (shared to read, exclusive to write, waited for) on the image of its byte range in a space of its
// own above the markers. So it meets neither the markers nor a LockFile range: a LockFile range of
// another open never blocks or refuses a read or write, and a read or write in progress never makes
// a LockFile call fail. An open whose share mode proves that nobody else can interfere takes no
// such lock (DataLockingFor). The kernel grants a shared lock beside a waiting exclusive one, so
// readers that follow one another on a range without a pause can keep a writer waiting: it gets
// through between two reads, later than it would on Windows.
//
// Local file systems only. flock() and open-file-description locks hold between the processes of
// one machine on a local file system; a network file system does not keep them so: NFS turns
// flock() into a lock of the whole file that needs a writable descriptor, and older SMB mounts
// drop it, so share modes there would fail without a word. The layer therefore refuses to open,
// delete or rename a file whose directory lies on an NFS or SMB/CIFS mount, with
// ERROR_NOT_SUPPORTED (whose text says why). Other network file systems (one mounted through FUSE,
// say) are not recognised: keep data directories off them as well.
//
// Everything here may run on any thread, with one descriptor in one thread at a time (file.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/win32/base.h"

// The guard of the file that `fd` is open on, held while the object lives (error() is then 0).
class ShareGuard {
 public:
  explicit ShareGuard(int fd);
  ~ShareGuard();
  ShareGuard(const ShareGuard&) = delete;
  ShareGuard& operator=(const ShareGuard&) = delete;
  DWORD error() const { return error_; }

 private:
  int fd_;
  DWORD error_;
};

// The lock of the names of the directories of `path` and of `other_path` (Linux paths of entries
// in them; `other_path` empty for one directory), held while the object lives when error() is 0,
// as above. Two directories are locked in the order of their device and inode numbers, so that two
// renames between them in opposite directions never wait for each other. Not reentrant: a thread
// that holds it must not delete or rename in the same directory (the file change observer that a
// delete or rename calls runs under it).
class NamesLock {
 public:
  explicit NamesLock(const std::string& path, const std::string& other_path = {});
  ~NamesLock();
  NamesLock(const NamesLock&) = delete;
  NamesLock& operator=(const NamesLock&) = delete;
  DWORD error() const { return error_; }
  // The descriptor of the directory of `path`, for its fsync() after a rename.
  int directory_of_path() const { return path_fd_; }

 private:
  void OpenDirectories(const std::string& path, const std::string& other_path);
  int fds_[2] = {-1, -1};
  int path_fd_ = -1;
  int locked_ = 0;
  DWORD error_ = ERROR_SUCCESS;
};

// Takes the markers of an open with `access` and `share` (CreateFileA's arguments) as above:
// ERROR_SUCCESS, or ERROR_SHARING_VIOLATION when another open conflicts, and then holds none. Once
// an open that denies writing holds them, no other open can change the file until this one
// closes: none has write access, and a new one would meet this one's markers.
DWORD TakeShareMarkers(int fd, DWORD access, DWORD share);
// After the truncation of an open whose markers were taken for its access with GENERIC_WRITE
// added (every truncation is a write): drops the markers that its own `access` does not hold.
DWORD KeepShareMarkersOf(int fd, DWORD access, DWORD share);
// Before a delete or rename of the file that `fd` is open on: takes "deleting", which the
// descriptor then holds until it closes; ERROR_SHARING_VIOLATION, and nothing held, when some open
// denies deleting it.
DWORD MarkDeleting(int fd);
// Drops every lock of the open description of `fd` (markers, LockFile ranges), as its last close
// would; false when the kernel refused.
bool DropEveryLock(int fd);

// LockFile and UnlockFile of `bytes` bytes from `offset`. An empty range or one that reaches the
// markers is ERROR_INVALID_PARAMETER; a range that another open holds in part is
// ERROR_LOCK_VIOLATION. LockRange takes the guard itself.
DWORD LockRange(int fd, ULONGLONG offset, ULONGLONG bytes);
DWORD UnlockRange(int fd, ULONGLONG offset, ULONGLONG bytes);

// Which of an open's reads and writes need the data-range lock, given CreateFileA's share mode.
// A read needs it only while another open may write (the open shares writing); a write only while
// another open may read or write (the open shares either). The open's own handle and its
// duplicates are one open, used by one thread at a time (file.h), and need nothing between them.
struct DataLocking {
  bool reads;
  bool writes;
};
DataLocking DataLockingFor(DWORD share);

// The lock of one ReadFile or WriteFile, held from Take until the object dies.
class DataRangeLock {
 public:
  enum Kind : short { kRead, kWrite };
  explicit DataRangeLock(int fd) : fd_(fd) {}
  ~DataRangeLock();
  DataRangeLock(const DataRangeLock&) = delete;
  DataRangeLock& operator=(const DataRangeLock&) = delete;
  // Waits for and takes the lock of `bytes` bytes from `offset` (none when `bytes` is 0); gives
  // ERROR_SUCCESS or the error that kept it from being taken. Offsets past the space's
  // 2^62 - 4 KiB bytes, which no local file system holds, share its last lock byte.
  DWORD Take(Kind kind, off_t offset, DWORD bytes);

 private:
  int fd_;
  off_t start_ = 0;
  off_t length_ = 0;  // 0: nothing held
};

// Whether a file-system type (the f_type magic of statfs) is one of the network file systems that
// the layer refuses: NFS (any version), SMB, CIFS, SMB2/3.
bool IsNetworkFileSystem(uint32_t magic);
// ERROR_NOT_SUPPORTED when the directory that holds `file_path` (a Linux path as ResolvePath gives
// it, of an existing file or of one to create) lies on such a file system, the Win32 error when it
// cannot be examined, else ERROR_SUCCESS. Judging by the directory lets a create be refused before
// anything is created.
DWORD RefuseNetworkFileSystem(const std::string& file_path);
// The same for an existing file whose device number (st_dev) is `device`. A network file system has
// no block device, so a file whose device number has a major lies on none, and is judged without a
// further system call.
DWORD RefuseNetworkFileSystem(const std::string& file_path, dev_t device);
// The same for a file that one of the above accepted when this process opened it before: its file
// system has not changed since, so only a type set for tests (below) judges it again.
DWORD RefuseNetworkFileSystemAgain(const std::string& file_path);

// For tests, which cannot mount a network file system: while one lives, every directory lies on a
// file system of the given type. They nest like scopes; create one before the threads that use
// files start and destroy it after they end.
class FileSystemTypeForTests {
 public:
  explicit FileSystemTypeForTests(uint32_t magic);
  ~FileSystemTypeForTests();
  FileSystemTypeForTests(const FileSystemTypeForTests&) = delete;
  FileSystemTypeForTests& operator=(const FileSystemTypeForTests&) = delete;
  uint32_t magic() const { return magic_; }

 private:
  uint32_t magic_;
  const FileSystemTypeForTests* previous_;
};
