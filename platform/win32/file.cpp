#include "platform/win32/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/nothrow.h"
#include "platform/win32/descriptor_cache.h"
#include "platform/win32/file_internal.h"
#include "platform/win32/path.h"
#include "platform/win32/sharing.h"
#include "platform/win32/sync.h"

// Positions past 4 GiB need the 64-bit off_t that _FILE_OFFSET_BITS=64 selects on i386.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");
// File times past 19/01/2038 need the 64-bit time_t that _TIME_BITS=64 selects: with a 32-bit one,
// every stat() of such a file fails and no open, look-up or rename of it gets through.
static_assert(sizeof(time_t) == 8, "build with _TIME_BITS=64");

namespace {

// An open races with deletes and renames of its name, which it does not lock out (sharing.h); after
// this many changes of the name under it the open gives up.
constexpr int kOpenAttempts = 16;

// The most that one read gives on Linux; a longer one comes short before the end of the file.
constexpr DWORD kLongestRead = 0x7FFFF000;

// What a handle shares with its duplicates. The layer keeps the position instead of the descriptor,
// so that moving it costs no system call; and the length of a file that no other open can change
// (the open denies writing), kept through the handle's own writes, so that asking it costs none.
struct OpenFileState {
  off_t position = 0;
  off_t length = -1;  // -1: not known
  bool length_kept = false;
  // Where the descriptor goes when the last handle closes: a regular file's is kept for the next
  // open of the name (descriptor_cache.h), by the path and access it was opened with.
  std::string kept_path;  // empty: closed
  int access_flags = 0;
  dev_t device = 0;
  ino_t inode = 0;
  unsigned generation = 0;  // ForkGeneration() before the open
};

// Owns a descriptor until it is handed to a FileObject.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

class FileObject : public KernelObject {
 public:
  FileObject(int fd, DWORD access, DataLocking locking, bool regular, std::shared_ptr<OpenFileState> state)
      : fd(fd), access(access), locking(locking), regular(regular), state(std::move(state)) {}
  // The handle of an open still to come, which gives it its descriptor (Adopt). Not make_shared: its
  // type tag is a unique symbol, and a unique symbol makes a library that links this layer (the
  // import library) impossible to unload, so a later load would find the old one.
  FileObject(DWORD access, DataLocking locking)
      : FileObject(-1, access, locking, false, std::shared_ptr<OpenFileState>(new OpenFileState)) {}
  ~FileObject() override {
    if (fd < 0) return;
    if (state->kept_path.empty() || state.use_count() > 1) {
      close(fd);
      return;
    }
    KeepIdleDescriptor(state->kept_path, state->access_flags, IdleDescriptor{fd, state->device, state->inode},
                       state->generation);
  }

  void Adopt(Descriptor& descriptor, bool regular_file) {
    fd = descriptor.release();
    regular = regular_file;
  }

  off_t& position() const { return state->position; }

  // The file's length: the one kept, else the kernel's (ERROR_SUCCESS or why it could not be had).
  DWORD Length(off_t* length) const {
    if (state->length >= 0) {
      *length = state->length;
      return ERROR_SUCCESS;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) return Win32ErrorFromErrno(errno);
    *length = info.st_size;
    if (state->length_kept) state->length = info.st_size;
    return ERROR_SUCCESS;
  }
  // After a change of the file through this handle that left it `length` bytes long (-1: unknown).
  void LengthIs(off_t length) const {
    if (state->length_kept) state->length = length;
  }

  // Reads or writes at the position without moving it: a regular file takes the position as an
  // argument (pread, pwrite), anything else (a device, a pipe) is a stream without one.
  ssize_t ReadAt(off_t offset, void* bytes, size_t count) const {
    return regular ? pread(fd, bytes, count, offset) : read(fd, bytes, count);
  }
  ssize_t WriteAt(off_t offset, const void* bytes, size_t count) const {
    return regular ? pwrite(fd, bytes, count, offset) : write(fd, bytes, count);
  }

  int fd;  // set once, by the open
  const DWORD access;
  DataLocking locking;  // none once its opener keeps readers and writers apart itself
  bool regular;  // a regular file, whose reads come short only at its end; set with fd
  const std::shared_ptr<OpenFileState> state;
};

// False when the name was deleted or renamed (and maybe created anew) after the descriptor whose
// status is `by_descriptor` was opened; else `by_name` is the file's status now.
bool StillNamedBy(const struct stat& by_descriptor, const std::string& path, struct stat* by_name) {
  return stat(path.c_str(), by_name) == 0 && by_descriptor.st_dev == by_name->st_dev &&
         by_descriptor.st_ino == by_name->st_ino;
}

// What one attempt of CreateFileA opened: the descriptor and the Linux path that it was opened by,
// or why nothing was opened.
struct OpenAttempt {
  Descriptor fd;
  std::string path;
  bool created = false;
  bool file_system_judged = false;  // whether the refusal of network file systems was asked
  DWORD error = ERROR_SUCCESS;  // without a descriptor
  bool name_changed = false;    // without a descriptor: the name changed since it was resolved
};

OpenAttempt FailedAttempt(DWORD error, bool name_changed = false) {
  OpenAttempt attempt;
  attempt.error = error;
  attempt.name_changed = name_changed;
  return attempt;
}

// Opens the file of one CreateFileA attempt with `access_flags` (the access, O_CLOEXEC, O_NOCTTY).
// An existing file, which nearly every open is after, is reached by its name as spelt in one system
// call, and the resolution that looks for other spellings runs only when that fails. CREATE_NEW
// resolves at once: a file in another case already exists for it. Nothing is created on a network
// file system; a file opened by its name as spelt is judged by the caller, from its status.
OpenAttempt OpenForCreateFile(LPCSTR file_name, DWORD disposition, int access_flags) {
  if (disposition != CREATE_NEW) {
    OpenAttempt attempt;
    attempt.path = LinuxPathAsSpelt(file_name);
    attempt.fd = Descriptor(open(attempt.path.c_str(), access_flags));
    if (attempt.fd.valid()) return attempt;
  }
  ResolvedPath target = ResolvePath(file_name);
  const bool exists = target.error == ERROR_SUCCESS;
  if (!exists && target.error != ERROR_FILE_NOT_FOUND) return FailedAttempt(target.error);
  if (exists && disposition == CREATE_NEW) return FailedAttempt(ERROR_FILE_EXISTS);
  if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
    return FailedAttempt(ERROR_FILE_NOT_FOUND);
  if (DWORD error = RefuseNetworkFileSystem(target.path)) return FailedAttempt(error);

  if (!exists)
    if (DWORD error = BeforeFileChange("CreateFileA", target.path.c_str())) return FailedAttempt(error);
  OpenAttempt attempt;
  attempt.fd = Descriptor(open(target.path.c_str(), access_flags | (exists ? 0 : O_CREAT | O_EXCL), 0666));
  if (!attempt.fd.valid()) return FailedAttempt(Win32ErrorFromErrno(errno), errno == ENOENT || errno == EEXIST);
  attempt.path = std::move(target.path);  // a copy could run out of memory with the file created
  attempt.created = !exists;
  attempt.file_system_judged = true;
  return attempt;
}

// The file that the thread's last open, delete or rename found held against it.
thread_local FileHeldAgainst held_against{};

// The sharing violation of `error` notes the file of `info` as held against the thread.
DWORD NotingHeldFile(DWORD error, const struct stat& info) {
  if (error == ERROR_SHARING_VIOLATION)
    held_against = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return error;
}

// Runs `change`, a delete or rename of the entry at `path` (to `destination`, empty for a delete),
// under the lock of the names of their directories (sharing.h), so that the entry that the checks
// see is the one changed: `refuses` gives the call's own reasons to refuse it (ERROR_SUCCESS for
// none), and a regular file is then marked as being deleted, unless some open denies deleting it
// (a sharing violation, which notes the file as held against the thread).
DWORD ChangeName(const std::string& path, const std::string& destination, DWORD (*refuses)(const struct stat&),
                 const std::function<DWORD()>& change) {
  if (DWORD error = RefuseNetworkFileSystem(path)) return error;
  ForgetIdleDescriptors(path);
  NamesLock names(path, destination);
  if (names.error()) return names.error();
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return Win32ErrorFromErrno(errno);
  if (DWORD error = refuses(info)) return error;
  if (!S_ISREG(info.st_mode)) return change();
  Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
  if (!fd.valid()) return Win32ErrorFromErrno(errno);
  if (DWORD error = MarkDeleting(fd.get())) return NotingHeldFile(error, info);
  return change();
}

// The position that a move of the handle from `method` by `distance` reaches, or the error.
DWORD TargetPosition(const FileObject& file, LONGLONG distance, DWORD method, off_t* position) {
  off_t base = 0;
  if (method == FILE_CURRENT) {
    base = file.position();
  } else if (method == FILE_END) {
    if (DWORD error = file.Length(&base)) return error;
  } else if (method != FILE_BEGIN) {
    return ERROR_INVALID_PARAMETER;
  }
  if (__builtin_add_overflow(base, distance, position)) return ERROR_INVALID_PARAMETER;
  return *position < 0 ? ERROR_NEGATIVE_SEEK : ERROR_SUCCESS;
}

// A 64-bit quantity that Win32 passes as two 32-bit halves.
ULONGLONG Combined(DWORD low, DWORD high) { return (static_cast<ULONGLONG>(high) << 32) | low; }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat info_a, info_b;
  return stat(a.c_str(), &info_a) == 0 && stat(b.c_str(), &info_b) == 0 &&
         info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
}

}  // namespace

std::atomic<FileChangeObserver> file_change_observer{nullptr};

FileChangeObserver SetFileChangeObserver(FileChangeObserver observer) {
  return file_change_observer.exchange(observer, std::memory_order_acq_rel);
}

DWORD ReportFileChange(FileChangeObserver observer, const char* change, int fd) {
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t length = readlink(link, path, sizeof path - 1);
  path[length > 0 ? length : 0] = '\0';
  return observer(change, path);
}

namespace {

// What an open has settled once it holds its share markers, for its last steps.
struct SettledOpen {
  DWORD desired_access;
  // The access whose share markers the checks take: a truncation's is a write, whatever it asks.
  DWORD marked_access;
  DWORD share_mode;
  DWORD disposition;
  DWORD flags_and_attributes;
  int access_flags;
  unsigned generation;  // ForkGeneration() before the open
};

bool Truncates(DWORD disposition) { return disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING; }

// The last steps of an open that holds its share markers on `fd`, opened by `path`, whose name's
// status `by_name` was looked at after it took them: the truncation, the attribute of a new file,
// the handle, `file`, which was allocated before anything was created: they allocate nothing, so
// that an open short of memory has created and truncated nothing.
HANDLE CompleteOpen(std::unique_ptr<FileObject> file, Descriptor fd, std::string path, bool created,
                    struct stat by_name, const SettledOpen& open) {
  const bool regular = S_ISREG(by_name.st_mode);
  file->Adopt(fd, regular);  // closed without being kept until the open is complete
  if (!created && Truncates(open.disposition)) {
    if (DWORD error = BeforeFileChange("CreateFileA", path.c_str())) return FailHandle(error);
    if (ftruncate(file->fd, 0) != 0) return FailHandle(Win32ErrorFromErrno(errno));
    by_name.st_size = 0;
  }
  if (open.marked_access != open.desired_access)
    if (DWORD error = KeepShareMarkersOf(file->fd, open.desired_access, open.share_mode)) return FailHandle(error);
  if (created && (open.flags_and_attributes & FILE_ATTRIBUTE_READONLY)) fchmod(file->fd, by_name.st_mode & 07555);

  const bool reports_existing = open.disposition == CREATE_ALWAYS || open.disposition == OPEN_ALWAYS;
  SetLastError(!created && reports_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  OpenFileState& state = *file->state;
  state.length_kept =
      regular && (open.desired_access & (GENERIC_READ | GENERIC_WRITE)) && !(open.share_mode & FILE_SHARE_WRITE);
  if (state.length_kept) state.length = by_name.st_size;
  if (regular) {
    state.kept_path = std::move(path);
    state.access_flags = open.access_flags;
    state.device = by_name.st_dev;
    state.inode = by_name.st_ino;
    state.generation = open.generation;
  }
  return file.release();
}

// The open through a descriptor that an earlier open of the name kept (descriptor_cache.h), or null
// when none was kept or it cannot give the whole answer: the usual open then decides, with its
// errors in their usual order. A descriptor whose name now leads to another file is closed.
HANDLE OpenKeptDescriptor(LPCSTR file_name, const SettledOpen& open, std::unique_ptr<FileObject>& file) {
  std::string path = LinuxPathAsSpelt(file_name);
  const IdleDescriptor kept = TakeIdleDescriptor(path, open.access_flags);
  if (kept.fd < 0) return nullptr;
  Descriptor fd(kept.fd);
  const auto keep_it = [&] {
    KeepIdleDescriptor(path, open.access_flags, {fd.release(), kept.device, kept.inode}, open.generation);
  };
  if (RefuseNetworkFileSystemAgain(path)) return nullptr;
  if (TakeShareMarkers(fd.get(), open.marked_access, open.share_mode)) {
    keep_it();
    return nullptr;
  }
  struct stat by_name;
  if (stat(path.c_str(), &by_name) != 0 || by_name.st_dev != kept.device || by_name.st_ino != kept.inode)
    return nullptr;
  if (IsReadOnly(by_name) && open.access_flags != O_RDONLY) {
    keep_it();
    return nullptr;
  }
  return CompleteOpen(std::move(file), std::move(fd), std::move(path), false, by_name, open);
}

// CreateFileA once its arguments are known to be valid.
HANDLE OpenFile(LPCSTR file_name, DWORD desired_access, DWORD share_mode, DWORD creation_disposition,
                DWORD flags_and_attributes) {
  const bool truncates = Truncates(creation_disposition);
  const bool needs_write = (desired_access & GENERIC_WRITE) || truncates;
  const int access_flags = needs_write ? O_RDWR : O_RDONLY;
  const SettledOpen settled{.desired_access = desired_access,
                            .marked_access = truncates ? desired_access | GENERIC_WRITE : desired_access,
                            .share_mode = share_mode,
                            .disposition = creation_disposition,
                            .flags_and_attributes = flags_and_attributes,
                            .access_flags = access_flags,
                            .generation = ForkGeneration()};
  // The handle, made before anything is created or truncated (CompleteOpen).
  auto file = std::make_unique<FileObject>(desired_access, DataLockingFor(share_mode));
  if (creation_disposition != CREATE_NEW)
    if (HANDLE reopened = OpenKeptDescriptor(file_name, settled, file)) return reopened;

  DWORD last_error = ERROR_SHARING_VIOLATION;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    OpenAttempt opened = OpenForCreateFile(file_name, creation_disposition, access_flags | O_CLOEXEC | O_NOCTTY);
    if (opened.name_changed) {
      last_error = opened.error;
      continue;
    }
    if (!opened.fd.valid()) return FailHandle(opened.error);
    const int fd = opened.fd.get();
    struct stat info;
    if (fstat(fd, &info) != 0) return FailHandle(Win32ErrorFromErrno(errno));
    if (!opened.file_system_judged)
      if (DWORD error = RefuseNetworkFileSystem(opened.path, info.st_dev)) return FailHandle(error);
    if (S_ISDIR(info.st_mode)) return FailHandle(ERROR_ACCESS_DENIED);
    if (!opened.created && IsReadOnly(info) && needs_write) return FailHandle(ERROR_ACCESS_DENIED);

    if (DWORD error = TakeShareMarkers(fd, settled.marked_access, share_mode))
      return FailHandle(NotingHeldFile(error, info));
    // Looked at once the markers are held, the name's status gives a length that an open denying
    // writes can keep: nobody else can change the file any more. A name deleted or renamed before
    // the markers were held leads elsewhere: the descriptor closes, and its markers with it.
    struct stat by_name;
    if (!StillNamedBy(info, opened.path, &by_name)) continue;
    return CompleteOpen(std::move(file), std::move(opened.fd), std::move(opened.path), opened.created, by_name,
                        settled);
  }
  return FailHandle(last_error);
}

}  // namespace

HANDLE CreateFileA(LPCSTR file_name, DWORD desired_access, DWORD share_mode, LPSECURITY_ATTRIBUTES,
                   DWORD creation_disposition, DWORD flags_and_attributes, HANDLE) {
  if (file_name == nullptr || creation_disposition < CREATE_NEW || creation_disposition > TRUNCATE_EXISTING)
    return FailHandle(ERROR_INVALID_PARAMETER);
  if (creation_disposition == TRUNCATE_EXISTING && !(desired_access & GENERIC_WRITE))
    return FailHandle(ERROR_INVALID_PARAMETER);
  held_against = {};
  // Short of memory, the open answers as the system's does; it has then created no file.
  return Win32OfCall(
      [&] {
        return CallWithDescriptorsToSpare(INVALID_HANDLE_VALUE, [&] {
          return OpenFile(file_name, desired_access, share_mode, creation_disposition, flags_and_attributes);
        });
      },
      INVALID_HANDLE_VALUE);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes_to_read, LPDWORD bytes_read, LPOVERLAPPED overlapped) {
  if (bytes_read) *bytes_read = 0;
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (overlapped) return Fail(ERROR_INVALID_PARAMETER);
  if (!(object->access & GENERIC_READ)) return Fail(ERROR_ACCESS_DENIED);
  off_t& position = object->position();
  DataRangeLock lock(object->fd);
  if (object->locking.reads)
    if (DWORD error = lock.Take(DataRangeLock::kRead, position, bytes_to_read)) return Fail(error);
  char* bytes = static_cast<char*>(buffer);
  DWORD done = 0;
  DWORD error = ERROR_SUCCESS;
  while (done < bytes_to_read) {
    const DWORD asked = bytes_to_read - done;
    const ssize_t got = object->ReadAt(position + done, bytes + done, asked);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = Win32ErrorFromErrno(errno);
    if (got <= 0) break;
    done += static_cast<DWORD>(got);
    // A regular file on a local file system comes short only at its end, which no other open can
    // move while the range is locked or while none of them may write: asking again reads nothing.
    if (object->regular && asked <= kLongestRead && static_cast<DWORD>(got) < asked) break;
  }
  position += done;
  if (bytes_read) *bytes_read = done;
  return SucceedUnless(error);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written, LPOVERLAPPED overlapped) {
  if (bytes_written) *bytes_written = 0;
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (overlapped) return Fail(ERROR_INVALID_PARAMETER);
  if (!(object->access & GENERIC_WRITE)) return Fail(ERROR_ACCESS_DENIED);
  off_t& position = object->position();
  DataRangeLock lock(object->fd);
  if (object->locking.writes)
    if (DWORD error = lock.Take(DataRangeLock::kWrite, position, bytes_to_write)) return Fail(error);
  off_t length = 0;
  if (DWORD error = object->Length(&length)) return Fail(error);
  const bool appends = position >= length;
  if (bytes_to_write > 0)
    if (DWORD error = BeforeFileChange("WriteFile", object->fd)) return Fail(error);

  const char* bytes = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < bytes_to_write) {
    const ssize_t put = object->WriteAt(position + done, bytes + done, bytes_to_write - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const int error_number = errno;
      // A record half appended would be read as a whole one later: take it back, a cut that a
      // failing device may refuse as any other.
      if (appends && done > 0 && !BeforeFileChange("SetEndOfFile", object->fd) && ftruncate(object->fd, length) == 0)
        done = 0;
      object->LengthIs(-1);
      position += done;
      if (bytes_written) *bytes_written = done;
      return Fail(Win32ErrorFromErrno(error_number));
    }
    done += static_cast<DWORD>(put);
  }
  if (done > 0) object->LengthIs(std::max(length, position + done));
  position += done;
  if (bytes_written) *bytes_written = done;
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER new_position, DWORD move_method) {
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  off_t position = 0;
  if (DWORD error = TargetPosition(*object, distance.QuadPart, move_method, &position)) return Fail(error);
  object->position() = position;
  if (new_position) new_position->QuadPart = position;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD move_method) {
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object) return FailWith<DWORD>(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
  const LONGLONG move =
      distance_high ? static_cast<LONGLONG>(Combined(static_cast<DWORD>(distance), static_cast<DWORD>(*distance_high)))
                    : distance;
  off_t position = 0;
  DWORD error = TargetPosition(*object, move, move_method, &position);
  if (!error && !distance_high && position >= off_t{INVALID_SET_FILE_POINTER}) error = ERROR_INVALID_PARAMETER;
  if (error) return FailWith<DWORD>(error, INVALID_SET_FILE_POINTER);
  object->position() = position;
  if (distance_high) *distance_high = static_cast<LONG>(position >> 32);
  // The low part alone cannot tell this position from a failure; the last error does.
  if (static_cast<DWORD>(position) == INVALID_SET_FILE_POINTER) SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  off_t length = 0;
  if (DWORD error = object->Length(&length)) return Fail(error);
  size->QuadPart = length;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD size_high) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  if (size_high) *size_high = static_cast<DWORD>(size.HighPart);
  // As with SetFilePointer, a low part equal to the failure value needs the last error to tell.
  if (size.LowPart == INVALID_FILE_SIZE) SetLastError(ERROR_SUCCESS);
  return size.LowPart;
}

BOOL SetEndOfFile(HANDLE file) {
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (!(object->access & GENERIC_WRITE)) return Fail(ERROR_ACCESS_DENIED);
  if (DWORD error = BeforeFileChange("SetEndOfFile", object->fd)) return Fail(error);
  if (ftruncate(object->fd, object->position()) != 0) {
    object->LengthIs(-1);
    return Fail(Win32ErrorFromErrno(errno));
  }
  object->LengthIs(object->position());
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (fsync(object->fd) != 0) return Fail(Win32ErrorFromErrno(errno));
  return TRUE;
}

BOOL LockFile(HANDLE file, DWORD offset_low, DWORD offset_high, DWORD bytes_low, DWORD bytes_high) {
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  const DWORD error = LockRange(object->fd, Combined(offset_low, offset_high), Combined(bytes_low, bytes_high));
  return SucceedUnless(error);
}

BOOL UnlockFile(HANDLE file, DWORD offset_low, DWORD offset_high, DWORD bytes_low, DWORD bytes_high) {
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  const DWORD error = UnlockRange(object->fd, Combined(offset_low, offset_high), Combined(bytes_low, bytes_high));
  return SucceedUnless(error);
}

BOOL OmitDataRangeLocks(HANDLE file) {
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  object->locking = DataLocking{false, false};
  return TRUE;
}

namespace {

// How many processes the record names from its start: up to the first id of 0.
size_t NamedCount(const LockHolders& holders) {
  size_t count = 0;
  while (count < LockHolders::kMost && holders.processes[count].id != 0) ++count;
  return count;
}

}  // namespace

LockHolders ReadLockHolders(HANDLE file) noexcept {
  LockHolders holders{};
  FileObject* object = KernelObjectOf<FileObject>(file);
  off_t length = 0;
  if (!object || !object->regular || object->Length(&length) != ERROR_SUCCESS) return holders;
  // The lock denies every other opener: its length, kept by the handle, costs no system call, and an
  // empty record, the usual one, no read either.
  const size_t wanted = static_cast<size_t>(std::min<off_t>(length, sizeof holders));
  if (wanted < sizeof(ProcessIdentity)) return holders;
  const ssize_t read = object->ReadAt(0, &holders, wanted);
  // What follows the last whole name, or a name of id 0, names nobody.
  const size_t whole = read > 0 ? static_cast<size_t>(read) / sizeof(ProcessIdentity) : 0;
  const size_t named = std::min(whole, NamedCount(holders));
  std::fill(std::begin(holders.processes) + named, std::end(holders.processes), ProcessIdentity{});
  return holders;
}

void WriteLockHolders(HANDLE file, const LockHolders& holders) noexcept {
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object || !object->regular) return;
  off_t length = -1;
  if (object->Length(&length) != ERROR_SUCCESS) length = -1;
  const size_t wanted = NamedCount(holders) * sizeof(ProcessIdentity);
  const off_t target = static_cast<off_t>(wanted);
  if (wanted > 0 && object->WriteAt(0, &holders, wanted) != static_cast<ssize_t>(wanted)) {
    object->LengthIs(-1);
    return;
  }
  // What a longer record left is cut; emptied, a lock that nobody holds reads as the empty file that
  // stored companies show.
  if ((length < 0 || length > target) && ftruncate(object->fd, target) != 0) {
    object->LengthIs(-1);
    return;
  }
  object->LengthIs(target);
}

FileHeldAgainst FileHeldAgainstThisThread() { return held_against; }

HANDLE DuplicateFileHandle(HANDLE file) {
  FileObject* object = KernelObjectOf<FileObject>(file);
  if (!object) return FailHandle(ERROR_INVALID_HANDLE);
  const int fd = fcntl(object->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return FailHandle(Win32ErrorFromErrno(errno));
  return new FileObject(fd, object->access, object->locking, object->regular, object->state);
}

namespace {

DWORD RefusesDeleting(const struct stat& info) {
  return S_ISDIR(info.st_mode) || IsReadOnly(info) ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

DWORD RefusesNothing(const struct stat&) { return ERROR_SUCCESS; }

DWORD DeleteByName(LPCSTR file_name) {
  const ResolvedPath target = ResolvePath(file_name);
  if (target.error) return target.error;
  return ChangeName(target.path, {}, RefusesDeleting, [&] {
    if (DWORD error = BeforeFileChange("DeleteFileA", target.path.c_str())) return error;
    return unlink(target.path.c_str()) == 0 ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
  });
}

DWORD RenameByName(LPCSTR existing_name, LPCSTR new_name) {
  const ResolvedPath source = ResolvePath(existing_name);
  if (source.error) return source.error;
  const ResolvedPath target = ResolvePath(new_name);
  std::string destination = target.path;
  if (target.error == ERROR_SUCCESS) {
    if (!SameFile(source.path, target.path)) return ERROR_ALREADY_EXISTS;
    // The same file under another case of its name: the rename changes the case.
    destination = target.path.substr(0, target.path.rfind('/') + 1) + std::string(LastComponent(new_name));
  } else if (target.error != ERROR_FILE_NOT_FOUND) {
    return target.error;
  }
  return ChangeName(source.path, destination, RefusesNothing, [&] {
    if (DWORD error = BeforeFileChange("MoveFileA", source.path.c_str())) return error;
    if (renameat2(AT_FDCWD, source.path.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
      return ERROR_SUCCESS;
    return errno == EEXIST ? ERROR_ALREADY_EXISTS : Win32ErrorFromErrno(errno);
  });
}

}  // namespace

BOOL DeleteFileA(LPCSTR file_name) {
  if (file_name == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  held_against = {};
  return SucceedUnless(ErrorWithDescriptorsToSpare([&] { return DeleteByName(file_name); }));
}

BOOL MoveFileA(LPCSTR existing_name, LPCSTR new_name) {
  if (existing_name == nullptr || new_name == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  held_against = {};
  return SucceedUnless(ErrorWithDescriptorsToSpare([&] { return RenameByName(existing_name, new_name); }));
}

BOOL CopyFileA(LPCSTR existing_name, LPCSTR new_name, BOOL fail_if_exists) {
  HANDLE source = CreateFileA(existing_name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (source == INVALID_HANDLE_VALUE) return FALSE;
  struct stat info;
  const bool read_only = fstat(KernelObjectOf<FileObject>(source)->fd, &info) == 0 && IsReadOnly(info);
  HANDLE target = CreateFileA(new_name, GENERIC_WRITE, 0, nullptr, fail_if_exists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    CloseHandle(source);
    return FALSE;
  }
  std::vector<char> buffer(64 * 1024);
  BOOL copied = TRUE;
  for (DWORD got = 0; copied;) {
    DWORD put = 0;
    copied = ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr);
    if (!copied || got == 0) break;
    copied = WriteFile(target, buffer.data(), got, &put, nullptr);
  }
  const DWORD error = GetLastError();
  CloseHandle(source);
  CloseHandle(target);
  if (!copied) {
    DeleteFileA(new_name);
    return Fail(error);
  }
  if (read_only) return SetFileAttributesA(new_name, FILE_ATTRIBUTE_READONLY);
  return TRUE;
}

