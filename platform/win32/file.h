// Win32-shaped files: open with access, share mode and disposition, read, write, seek, lock
// ranges, rename, copy and delete, with Win32 error codes in GetLastError. The header that callers
// include for files: it brings the directory functions (find, attributes, directories, temporary
// names: directory.h) along.
//
// Paths are the system's (backslashes, any case) and resolve as platform/win32/path.h says.
// A file HANDLE is a KernelObject that owns one descriptor: CloseHandle drops its locks and keeps it
// for the next open of the name, which costs fewer system calls (descriptor_cache.h). Handles may be
// used from several threads but not the same handle at once (the file position is the handle's,
// kept by the layer, so that moving it costs no system call; a child made by fork() gets a copy).
// An open that denies writing also keeps the file's length, which nobody else can change while it
// lives: its own writes and SetEndOfFile keep it up to date, and asking it costs no system call. A
// child made by fork() gets a copy of that too, so a parent and a child must not both write or
// resize through a handle that they share.
//
// Share modes (FILE_SHARE_DELETE included) and LockFile ranges hold between handles of one process
// and between processes, as on Windows (sharing.h says how); an open without read or write access
// takes part in no sharing check. Truncation (CREATE_ALWAYS, TRUNCATE_EXISTING) happens only after
// the open's share markers are held, so that a create never empties a file that another opener
// holds: an overwrite is a write, and needs every other opener to share writing, whatever access
// its open asks for. Every descriptor is O_CLOEXEC.
//
// A call that finds the process out of descriptors gives back the ones kept from closed handles and
// tries again; without any to give back it fails with ERROR_TOO_MANY_OPEN_FILES, also where it
// looks for another case of a name (never "not found" for a file that exists).
//
// Local file systems only: share modes stand on locks that a network file system does not keep.
// CreateFileA, DeleteFileA and MoveFileA of a file in a directory on an NFS or SMB/CIFS mount fail
// with ERROR_NOT_SUPPORTED (nothing is created), rather than open a file that shares nothing.
//
// The read-only attribute is the layer's own, stored as "no write permission bits" so that it
// survives between processes: the layer itself refuses with ERROR_ACCESS_DENIED to open such a file
// for writing, to truncate it and to delete it, whoever runs the process (the tests run as root).
// Renaming it is allowed, as on Windows.
//
// Not kept of Win32's file calls: overlapped I/O (the OVERLAPPED argument must be null), security
// attributes and templates (ignored), FILE_FLAG_* (ignored), DELETE access.
// LockFile ranges are advisory: they keep out other LockFile calls, not reads and writes.
//
// ReadFile and WriteFile of one file are atomic against each other between handles, also of other
// processes, as Windows makes a cached read and a cached write: a read sees each range that a
// write wrote whole, as it was before the write or after it, and two writes of one range do not
// mix. It costs a lock per call (sharing.h), which a handle skips where its share mode proves that
// no other handle can interfere, or where its opener keeps them apart itself (OmitDataRangeLocks).
// A handle and its duplicates are one handle here. The length is not atomic so: asked while a
// write that extends the file is under way, it may end anywhere in that write; a reader that needs
// whole entries reads the range of the entry that the length ends in, and that read waits for the
// write.
#pragma once

#include "platform/win32/base.h"
#include "platform/win32/processes.h"
#include "platform/win32/directory.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;
using LPDWORD = DWORD*;
using LPCVOID = const void*;

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

// Opens or creates a file. CREATE_ALWAYS and OPEN_ALWAYS leave ERROR_ALREADY_EXISTS in the last
// error when the file existed, else 0. The descriptor is never write-only, so GENERIC_WRITE alone
// still reads at the system level; ReadFile on such a handle is refused as on Windows. A file
// created with FILE_ATTRIBUTE_READONLY in the attributes is read-only for later opens only. An open
// short of memory (INVALID_HANDLE_VALUE with ERROR_NOT_ENOUGH_MEMORY) has created and truncated
// nothing.
HANDLE CreateFileA(LPCSTR file_name, DWORD desired_access, DWORD share_mode,
                   LPSECURITY_ATTRIBUTES security, DWORD creation_disposition,
                   DWORD flags_and_attributes, HANDLE template_file);

// Reading at or past the end succeeds with 0 bytes. A write loops over short writes; a write that
// started at or past the end and fails part way is cut back to the old length and reports 0 bytes
// (a cut that fails leaves the bytes written, and reports them).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes_to_read, LPDWORD bytes_read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written, LPOVERLAPPED overlapped);

// A position before the start is ERROR_NEGATIVE_SEEK and leaves the position as it was. Without a
// high part SetFilePointer moves by a signed 32-bit distance and refuses a result past 4 GiB - 2.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD move_method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER new_position, DWORD move_method);
DWORD GetFileSize(HANDLE file, LPDWORD size_high);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
// Cuts or extends the file at the current position.
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
// Exclusive byte ranges between handles (advisory, see above); a range held by another handle is
// ERROR_LOCK_VIOLATION. Ranges must end below 2^62 (the share markers lie above).
BOOL LockFile(HANDLE file, DWORD offset_low, DWORD offset_high, DWORD bytes_low, DWORD bytes_high);
BOOL UnlockFile(HANDLE file, DWORD offset_low, DWORD offset_high, DWORD bytes_low, DWORD bytes_high);
// For callers that keep readers and writers of the file apart with a lock of their own, or whose
// file only grows by appends, which its readers take for unwritten when they find them cut: the
// handle's reads and writes take no data-range lock from now on, and so are no longer atomic
// against other opens' writes (sharing.h); a read beside an append of this handle sees a part of
// it. Duplicates made later keep this; earlier ones do not.
BOOL OmitDataRangeLocks(HANDLE file);
// The holder record of a lock file: a file that its holder opens without sharing and keeps open as
// the lock, which the system drops when the holder closes it or dies. The taker writes itself as
// the holder, followed by the former holders that it found still ending; one that lets go cleanly
// empties the record or leaves in it only those that are still ending, so that a process that a
// record names either died holding the lock or is such a former holder. The record is the lock's,
// not data: neither call is told to the change observer, moves the file pointer or fails the lock.
// One ProcessIdentity after the other, 36 bytes each, at most kMost (288 bytes): the names end at
// the first id of 0, at the end of the last whole one, or after kMost (an older 4-byte record, or
// any shorter than 36 bytes, names nobody; one of 36 bytes its holder alone).
struct LockHolders {
  static constexpr size_t kMost = 8;
  ProcessIdentity processes[kMost];  // [0] the holder, then the ending former holders, newest first
};
// What the record names; nobody where it cannot be read. Allocates nothing.
LockHolders ReadLockHolders(HANDLE file) noexcept;
// Writes the record as given, cut after its last named process (emptied when it names nobody).
void WriteLockHolders(HANDLE file, const LockHolders& holders) noexcept;

// The file that the calling thread's last CreateFileA, DeleteFileA or MoveFileA found held against
// it (ERROR_SHARING_VIOLATION), by its device and inode numbers; both 0 when that call ended
// otherwise or did not look at the file. Noted from what the call looked at anyway: no system call.
struct FileHeldAgainst {
  uint64_t device;
  uint64_t inode;
};
FileHeldAgainst FileHeldAgainstThisThread();
// A second handle to the same open file: it shares the position, the access and the share
// markers, which stay until both handles are closed (Windows' DuplicateHandle of a file).
HANDLE DuplicateFileHandle(HANDLE file);

// A file that some handle holds open without FILE_SHARE_DELETE can be neither deleted nor renamed:
// ERROR_SHARING_VIOLATION. MoveFileA never replaces an existing target, also not one that differs
// only in case (ERROR_ALREADY_EXISTS); renaming a file to another case of its own name works.
// Both act on the file that their checks saw: they hold the lock of the names of its directory
// (and the target's) from their look at the name to the change, so that no other program can put
// another file under the name in between (sharing.h); deletes and renames of one directory run one
// after the other.
BOOL DeleteFileA(LPCSTR file_name);
BOOL MoveFileA(LPCSTR existing_name, LPCSTR new_name);
// Copies content and the read-only attribute; a failed copy leaves no target behind.
BOOL CopyFileA(LPCSTR existing_name, LPCSTR new_name, BOOL fail_if_exists);

// A seam for crash tests, which kill a process at each change that it makes on disk: the observer
// is called right before each change that this layer makes, on the thread that makes it, with the
// call's name and the Linux path of the file or directory (for a write or a cut, the name that the
// handle's file has then):
//   "WriteFile"           a write of one byte or more (after its locks are held)
//   "SetEndOfFile"        a cut or an extension, and a write's cut back after it failed part way
//   "CreateFileA"         an open that creates the file (CREATE_NEW, CREATE_ALWAYS and OPEN_ALWAYS
//                         of a missing file) or truncates it (CREATE_ALWAYS, TRUNCATE_EXISTING)
//   "DeleteFileA", "MoveFileA" (the source's path), "SetFileAttributesA" (a change of the
//                         read-only attribute), "CreateDirectoryA", "RemoveDirectoryA"
// A copy, a temporary file name and a directory path report the creations and writes that they
// are made of. A call that fails its checks reports nothing; one that fails in the system call
// after its report has still been reported. Other parts of the layer that write files of their own
// (the registry, the event log) report nothing. A delete's or rename's observer runs under the lock
// of its directory's names: it must not delete or rename in that directory itself, which would wait
// for its own lock. Process-wide, nullptr (the default) for none; an
// unset observer costs a load and a compare. Returns the observer that was set before.
// The observer answers ERROR_SUCCESS to let the change happen, or a Win32 error (ERROR_DISK_FULL,
// ERROR_GEN_FAILURE...) that the call then fails with as the system would, the change not made: what
// the failure tests make of a full disk or a failing device at one change of an operation.
using FileChangeObserver = DWORD (*)(const char* change, const char* path);
FileChangeObserver SetFileChangeObserver(FileChangeObserver observer);
