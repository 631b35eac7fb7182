#include "platform/win32/registry.h"
#include "platform/win32/perfdata.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/nothrow.h"
#include "platform/win32/descriptor_cache.h"
#include "platform/win32/registry_text.h"
#include "platform/win32/sharing.h"

extern char** environ;

// What an open key is: a path below a root, looked up again at each call, and the access asked for.
struct HKEY__ {
  int root;
  std::vector<std::string> names;
  REGSAM access;
};

namespace {
namespace registry {

constexpr uintptr_t kFirstPredefinedKey = 0x80000000;
constexpr uintptr_t kPredefinedKeyCount = 7;  // HKEY_CLASSES_ROOT .. HKEY_DYN_DATA

// ---- The file and its cache ----

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }

 private:
  void Close() {
    if (fd_ >= 0) close(fd_);
  }
  int fd_;
};

// What tells one content of the file from another without reading it, while the file it was taken
// from is held open. Every write renames a new file into place; a file system may give a new file
// the inode number of a freed one, and coarse timestamps do not tell two saves of one tick apart,
// but the number of a file held open is never given to another. Size and times show a file that
// another program rewrote in place.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::atomic<const RegistryFileStatusForTests*> test_file_status{nullptr};

FileIdentity IdentityOf(struct stat status) {
  if (const RegistryFileStatusForTests* test = test_file_status.load()) test->Adjust(status);
  return FileIdentity{true,
                      status.st_dev,
                      status.st_ino,
                      status.st_size,
                      status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
                      status.st_ctim.tv_sec * 1'000'000'000LL + status.st_ctim.tv_nsec};
}

bool ReadAll(int fd, std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count == 0) return true;
    if (count < 0 && errno != EINTR) return false;
    if (count > 0) text.append(buffer, static_cast<size_t>(count));
  }
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t count = write(fd, text.data(), text.size());
    if (count < 0 && errno != EINTR) return false;
    if (count > 0) text.remove_prefix(static_cast<size_t>(count));
  }
  return true;
}

bool MakeParentDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);  // an existing one is fine; the check below decides
  const size_t last = path.rfind('/');
  if (last == std::string::npos || last == 0) return true;
  struct stat status;
  return stat(path.substr(0, last).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool LockExclusively(int fd) {
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  return true;
}

bool RanOutOfDescriptors() { return errno == EMFILE || errno == ENFILE; }

// open() in the file layer's frame, which gives back the descriptors that it keeps when the process
// runs out of them (descriptor_cache.h).
FileDescriptor OpenWithDescriptorsToSpare(const std::string& path, int flags) {
  return FileDescriptor(WithDescriptorsToSpare([&] { return open(path.c_str(), flags, 0644); },
                                               [](int fd) { return fd < 0 && RanOutOfDescriptors(); }));
}

// The registry's error for a failed open: ERROR_TOO_MANY_OPEN_FILES when the process is out of
// descriptors (and then not for want of any kept by the file layer), else `otherwise`.
LONG OpenError(LONG otherwise) { return RanOutOfDescriptors() ? ERROR_TOO_MANY_OPEN_FILES : otherwise; }

// The process's view of the registry file: the parsed content of the file as it was last seen.
// One lock serialises the process's threads; the file lock serialises writers of all processes.
class RegistryStore {
 public:
  // Runs `look` on the current content; `look` does not change it.
  LONG Read(const std::function<LONG(RegistryTree&)>& look) {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (batch_depth_) return batch_status_ ? batch_status_ : look(tree_);
    const std::string path = RegistryFilePath();
    if (LONG status = Unchanged(path) ? status_ : Load(path)) return status;
    return look(tree_);
  }

  // Runs `look` on the content that the process saw last, with no look at the file, when `look`
  // finds there what it needs; else as Read. For the opening of keys: a key that another process
  // deleted since is then found deleted by the handle's first use (ERROR_KEY_DELETED), as on
  // Windows for a key deleted after it was opened.
  LONG ReadLastSeen(const std::function<LONG(RegistryTree&)>& look) {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (!batch_depth_ && identity_ && status_ == ERROR_SUCCESS && path_ == RegistryFilePath() &&
        look(tree_) == ERROR_SUCCESS)
      return ERROR_SUCCESS;
    return Read(look);
  }

  // Runs `change` on the current content under the file lock and writes the file when it says that
  // it changed something. `change` either fails without touching the tree or succeeds.
  LONG Change(const std::function<LONG(RegistryTree&, bool& changed)>& change) {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (batch_depth_) {
      if (batch_status_) return batch_status_;
      bool changed = false;
      const LONG result = Apply(change, changed);
      batch_changed_ = batch_changed_ || changed;
      // A change cut short by a failed allocation may have made part of itself: the whole batch
      // fails and its end forgets what the tree holds.
      if (result == ERROR_NOT_ENOUGH_MEMORY) batch_status_ = result;
      return result;
    }
    const std::string path = RegistryFilePath();
    // Most changes find what they would make already there: tried on content that is known to be
    // the file's, they need neither the writers' lock nor a reading of the file.
    if (Unchanged(path)) {
      if (status_) return status_;
      bool changed = false;
      if (LONG result = Apply(change, changed); result != ERROR_SUCCESS || !changed) return result;
      Forget();  // the tree holds a change that the file does not: it is made again under the lock
    }
    FileDescriptor lock;
    if (LONG status = LockAndLoad(path, lock)) return status;
    bool changed = false;
    if (LONG result = Apply(change, changed); result != ERROR_SUCCESS || !changed) return result;
    return SaveOrForget(path);
  }

  // The thread's changes until the matching EndBatch are made on the content read under the file
  // lock, which is held until then, and reach the file together; the other threads wait.
  // A batch that cannot start for want of memory fails every call in it.
  void BeginBatch() noexcept {
    mutex_.lock();
    if (batch_depth_++) return;
    batch_changed_ = false;
    try {
      batch_path_ = RegistryFilePath();
      batch_status_ = LockAndLoad(batch_path_, batch_lock_);
    } catch (const std::exception&) {
      batch_lock_ = FileDescriptor();
      batch_status_ = ERROR_NOT_ENOUGH_MEMORY;
    }
  }

  // An abandoned batch (its scope left by an exception) writes nothing, nor does the batch that
  // holds it: what its calls made stays out of the file, as when the process dies in it.
  LONG EndBatch(bool abandoned) noexcept {
    if (abandoned && !batch_status_) batch_status_ = ERROR_CANCELLED;
    LONG status = ERROR_SUCCESS;
    if (--batch_depth_ == 0) {
      status = batch_status_;
      if (batch_changed_) {
        if (status)
          Forget();
        else
          status = SaveOrForget(batch_path_);
      }
      batch_lock_ = FileDescriptor();
    }
    mutex_.unlock();
    return status;
  }

 private:
  // Takes the writers' lock and reads whatever the file looks like: only its content tells what
  // the last writer left there.
  LONG LockAndLoad(const std::string& path, FileDescriptor& lock) {
    const std::string lock_path = path + ".lock";
    lock = OpenWithDescriptorsToSpare(lock_path, O_RDWR | O_CREAT | O_CLOEXEC);
    if (lock.get() < 0 && (errno == ENOENT || errno == ENOTDIR)) {  // the first writer makes its directory
      if (!MakeParentDirectories(path)) return ERROR_CANTWRITE;
      lock = OpenWithDescriptorsToSpare(lock_path, O_RDWR | O_CREAT | O_CLOEXEC);
    }
    if (lock.get() < 0) return OpenError(ERROR_REGISTRY_IO_FAILED);
    if (!LockExclusively(lock.get())) return ERROR_REGISTRY_IO_FAILED;
    return Load(path);
  }

  LONG SaveOrForget(const std::string& path) noexcept {
    LONG status = ERROR_NOT_ENOUGH_MEMORY;
    try {
      status = Save(path);
      if (status == ERROR_SUCCESS) return status;
    } catch (const std::exception&) {
    }
    Forget();  // the tree holds a change that the file does not
    return status;
  }

  // Runs `change`; one that runs out of memory half way has the tree read again from the file.
  LONG Apply(const std::function<LONG(RegistryTree&, bool& changed)>& change, bool& changed) noexcept {
    try {
      return change(tree_, changed);
    } catch (const std::exception&) {
      Forget();
      changed = false;
      return ERROR_NOT_ENOUGH_MEMORY;
    }
  }

  // Whether the cached content is still the file's, for the cost of one stat.
  bool Unchanged(const std::string& path) const {
    if (path != path_ || !identity_) return false;
    struct stat status;
    if (stat(path.c_str(), &status) == 0) return *identity_ == IdentityOf(status);
    return (errno == ENOENT || errno == ENOTDIR) && !identity_->exists;
  }

  // Reads the file and caches its content, holding the file open for as long as it is cached. A
  // load that runs out of memory half way leaves nothing cached (and throws on).
  LONG Load(const std::string& path) {
    try {
      return LoadOrThrow(path);
    } catch (...) {
      Forget();
      throw;
    }
  }

  LONG LoadOrThrow(const std::string& path) {
    FileDescriptor file = OpenWithDescriptorsToSpare(path, O_RDONLY | O_CLOEXEC);
    if (file.get() < 0) {  // a missing file is an empty registry
      if (errno != ENOENT && errno != ENOTDIR) return OpenError(ERROR_CANTREAD);
      return Adopt(path, FileIdentity{}, std::move(file), "");
    }
    struct stat status;
    std::string text;
    if (fstat(file.get(), &status) != 0 || !ReadAll(file.get(), text)) return ERROR_CANTREAD;
    return Adopt(path, IdentityOf(status), std::move(file), std::move(text));
  }

  // Parses `text` unless it is the text that the tree already holds: a writer reads the whole
  // file under the lock each time, and most often finds what it read or wrote itself last.
  LONG Adopt(const std::string& path, const FileIdentity& identity, FileDescriptor file,
             std::string text) {
    if (text_ != text) {
      RegistryTree tree;
      const bool parsed = ParseRegistryText(text, tree);
      tree_ = parsed ? std::move(tree) : RegistryTree{};
      status_ = parsed ? ERROR_SUCCESS : ERROR_REGISTRY_CORRUPT;
      text_ = parsed ? std::optional<std::string>(std::move(text)) : std::nullopt;
    }
    Remember(path, identity, std::move(file));
    return status_;
  }

  // Allocates before it touches the disk, so that a failed allocation leaves the file as it was
  // and a written file is never reported unwritten. The new file replaces the old one under the
  // file layer's lock of the directory's names, which its deletes and renames take too (sharing.h).
  LONG Save(const std::string& path) {
    const std::string temporary = path + ".tmp";
    std::string text = RegistryText(tree_);
    FileDescriptor file = OpenWithDescriptorsToSpare(temporary, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC);
    if (file.get() < 0) return OpenError(ERROR_CANTWRITE);
    std::optional<NamesLock> names;
    LONG error = ERROR_SUCCESS;
    if (!WriteAll(file.get(), text) || fsync(file.get()) != 0) error = ERROR_CANTWRITE;
    if (!error)
      error = WithDescriptorsToSpare([&] { return names.emplace(path).error(); },
                                     [](DWORD locked) { return locked == ERROR_TOO_MANY_OPEN_FILES; });
    if (!error && rename(temporary.c_str(), path.c_str()) != 0) error = ERROR_CANTWRITE;
    if (error) {
      unlink(temporary.c_str());
      return error == ERROR_TOO_MANY_OPEN_FILES ? error : ERROR_CANTWRITE;
    }
    fsync(names->directory_of_path());  // makes the rename itself durable
    struct stat status;
    if (fstat(file.get(), &status) != 0) return ERROR_CANTWRITE;
    Remember(path, IdentityOf(status), std::move(file));
    text_ = std::move(text);
    status_ = ERROR_SUCCESS;
    return ERROR_SUCCESS;
  }

  void Remember(const std::string& path, const FileIdentity& identity, FileDescriptor file) {
    path_ = path;
    identity_ = identity;
    file_ = std::move(file);
  }

  void Forget() {
    identity_.reset();
    text_.reset();
    file_ = FileDescriptor();
  }

  std::recursive_mutex mutex_;
  int batch_depth_ = 0;
  std::string batch_path_;
  FileDescriptor batch_lock_;
  bool batch_changed_ = false;
  LONG batch_status_ = ERROR_SUCCESS;  // a batch that could not read the file changes nothing
  std::string path_;                      // the file that the cache below belongs to
  std::optional<FileIdentity> identity_;  // of the cached content; none: read the file again
  std::optional<std::string> text_;       // that the tree was parsed from or saved as
  FileDescriptor file_;                   // the file of the cached content, kept from reuse
  LONG status_ = ERROR_SUCCESS;           // ERROR_REGISTRY_CORRUPT for a damaged file
  RegistryTree tree_;
};

RegistryStore& Store() {
  static RegistryStore store;
  return store;
}

// ---- Keys as the calls name them ----

struct KeyPath {
  int root = 0;
  std::vector<std::string> names;
  REGSAM access = KEY_ALL_ACCESS;
};

bool IsPredefined(HKEY key) {
  return reinterpret_cast<uintptr_t>(key) - kFirstPredefinedKey < kPredefinedKeyCount;
}

bool HasAccess(REGSAM granted, REGSAM needed) {
  return (granted & MAXIMUM_ALLOWED) || (granted & needed) == needed;
}

LONG KeyPathOf(HKEY key, REGSAM needed, KeyPath& path) {
  if (IsPredefined(key)) {
    const auto root = reinterpret_cast<uintptr_t>(key) - kFirstPredefinedKey;
    if (root >= kRegistryRootCount) return ERROR_INVALID_HANDLE;
    path = KeyPath{static_cast<int>(root), {}, KEY_ALL_ACCESS};
  } else if (key) {
    path = KeyPath{key->root, key->names, key->access};
  } else {
    return ERROR_INVALID_HANDLE;
  }
  return HasAccess(path.access, needed) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Appends the names of a sub key path; a trailing backslash is allowed.
LONG AppendSubKey(LPCSTR sub_key, std::vector<std::string>& names) {
  const std::string_view text = sub_key ? sub_key : "";
  for (size_t start = 0;;) {
    const size_t end = std::min(text.find('\\', start), text.size());
    const std::string_view name = text.substr(start, end - start);
    if (end == text.size()) {
      if (!name.empty()) names.emplace_back(name);
      return ERROR_SUCCESS;
    }
    if (name.empty()) return ERROR_BAD_PATHNAME;
    names.emplace_back(name);
    start = end + 1;
  }
}

// The path of a sub key of an open key, and the depth of the open key in it.
LONG SubKeyPathOf(HKEY key, LPCSTR sub_key, KeyPath& path, size_t& parent_depth) {
  if (LONG error = KeyPathOf(key, 0, path)) return error;
  parent_depth = path.names.size();
  return AppendSubKey(sub_key, path.names);
}

// The key at the first `depth` names of the path, or null.
RegistryKey* FindKey(RegistryTree& tree, const KeyPath& path, size_t depth) {
  RegistryKey* key = &tree.roots[path.root];
  for (size_t i = 0; i < depth && key; ++i) key = key->Subkey(path.names[i]);
  return key;
}

// Runs `look` on the key that an open key refers to.
LONG ReadKey(HKEY key, REGSAM needed, const std::function<LONG(RegistryKey&)>& look) {
  KeyPath path;
  if (LONG error = KeyPathOf(key, needed, path)) return error;
  return Store().Read([&](RegistryTree& tree) -> LONG {
    RegistryKey* found = FindKey(tree, path, path.names.size());
    return found ? look(*found) : ERROR_KEY_DELETED;
  });
}

LONG ChangeKey(HKEY key, REGSAM needed,
               const std::function<LONG(RegistryKey&, bool& changed)>& change) {
  KeyPath path;
  if (LONG error = KeyPathOf(key, needed, path)) return error;
  return Store().Change([&](RegistryTree& tree, bool& changed) -> LONG {
    RegistryKey* found = FindKey(tree, path, path.names.size());
    return found ? change(*found, changed) : ERROR_KEY_DELETED;
  });
}

// ---- Values ----

// The bytes that the registry keeps for a value, as a query gives them back.
LONG StoredData(DWORD type, const BYTE* data, DWORD size, std::string& bytes) {
  if (!data && size) return ERROR_INVALID_PARAMETER;
  const auto* text = reinterpret_cast<const char*>(data);
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      if (size) bytes.assign(text, strnlen(text, size));
      bytes += '\0';
      return ERROR_SUCCESS;
    case REG_DWORD:
      if (size != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
      bytes.assign(text, size);
      return ERROR_SUCCESS;
    case REG_BINARY:
    case REG_MULTI_SZ:
      if (size) bytes.assign(text, size);
      return ERROR_SUCCESS;
    default: return ERROR_INVALID_PARAMETER;
  }
}

LONG CopyData(const std::string& bytes, BYTE* data, DWORD* size) {
  if (!size) return ERROR_SUCCESS;
  const DWORD room = *size;
  *size = static_cast<DWORD>(bytes.size());
  if (!data) return ERROR_SUCCESS;
  if (room < bytes.size()) return ERROR_MORE_DATA;
  memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

LONG CopyName(const std::string& name, LPSTR buffer, DWORD* size) {
  if (name.size() + 1 > *size) return ERROR_MORE_DATA;
  memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

void EmptyClass(LPSTR class_name, DWORD* class_size) {
  if (class_size) {
    if (class_name && *class_size) class_name[0] = '\0';
    *class_size = 0;
  }
}

void Put(DWORD* out, size_t value) {
  if (out) *out = static_cast<DWORD>(value);
}

const char* EnvironmentValue(const std::string& name) {
  if (const char* value = getenv(name.c_str())) return value;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view variable = *entry;
    const size_t equals = variable.find('=');
    if (equals != std::string_view::npos && RegistryNamesEqual(variable.substr(0, equals), name))
      return *entry + equals + 1;
  }
  return nullptr;
}

std::string ExpandEnvironment(std::string_view text) {
  std::string out;
  for (size_t open = text.find('%'); open != std::string_view::npos; open = text.find('%')) {
    const size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    const std::string name(text.substr(open + 1, close - open - 1));
    const char* value = name.empty() ? nullptr : EnvironmentValue(name);
    if (value) {
      out.append(text.substr(0, open)).append(value);
      text.remove_prefix(close + 1);
    } else {  // kept as written; its closing '%' may open the next name
      out.append(text.substr(0, close));
      text.remove_prefix(close);
    }
  }
  return out.append(text);
}

}  // namespace registry
}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, REGSAM access, HKEY* result) {
  return Win32ErrorOfCall([&]() -> LONG {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    registry::KeyPath path;
    size_t parent_depth = 0;
    if (LONG error = registry::SubKeyPathOf(key, sub_key, path, parent_depth)) return error;
    const LONG error = registry::Store().ReadLastSeen([&](RegistryTree& tree) -> LONG {
      if (!registry::FindKey(tree, path, parent_depth)) return ERROR_KEY_DELETED;
      return registry::FindKey(tree, path, path.names.size()) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (error) return error;
    *result = new HKEY__{path.root, std::move(path.names), access};
    return ERROR_SUCCESS;
  });
}

LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD, REGSAM access,
                     SECURITY_ATTRIBUTES*, HKEY* result, DWORD* disposition) {
  return Win32ErrorOfCall([&]() -> LONG {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    registry::KeyPath path;
    size_t parent_depth = 0;
    if (LONG error = registry::SubKeyPathOf(key, sub_key, path, parent_depth)) return error;
    if (path.names.size() > kRegistryMaxLevels) return ERROR_INVALID_PARAMETER;
    for (const std::string& name : path.names)
      if (std::any_of(name.begin(), name.end(), [](char ch) { return ch >= 0 && ch < ' '; }))
        return ERROR_INVALID_PARAMETER;  // the file keeps one key per line

    bool created = false;
    const LONG error = registry::Store().Change([&](RegistryTree& tree, bool& changed) -> LONG {
      RegistryKey* key_found = registry::FindKey(tree, path, parent_depth);
      if (!key_found) return ERROR_KEY_DELETED;
      created = !registry::FindKey(tree, path, path.names.size());
      if (created && !registry::HasAccess(path.access, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
      for (size_t i = parent_depth; i < path.names.size(); ++i)
        key_found = &key_found->AddSubkey(path.names[i]);
      changed = created;
      return ERROR_SUCCESS;
    });
    if (error) return error;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = new HKEY__{path.root, std::move(path.names), access};
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY key) {
  if (registry::IsPredefined(key)) return ERROR_SUCCESS;
  if (!key) return ERROR_INVALID_HANDLE;
  delete key;
  return ERROR_SUCCESS;
}

LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
  return Win32ErrorOfCall([&]() -> LONG {
    if (!sub_key) return ERROR_INVALID_PARAMETER;
    registry::KeyPath path;
    size_t parent_depth = 0;
    if (LONG error = registry::SubKeyPathOf(key, sub_key, path, parent_depth)) return error;
    if (path.names.empty()) return ERROR_ACCESS_DENIED;  // a root
    return registry::Store().Change([&](RegistryTree& tree, bool& changed) -> LONG {
      if (!registry::FindKey(tree, path, parent_depth)) return ERROR_KEY_DELETED;
      RegistryKey* parent = registry::FindKey(tree, path, path.names.size() - 1);
      if (!parent) return ERROR_FILE_NOT_FOUND;
      const auto target = parent->subkeys.find(path.names.back());
      if (target == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
      if (!target->second->subkeys.empty()) return ERROR_ACCESS_DENIED;
      parent->subkeys.erase(target);
      changed = true;
      return ERROR_SUCCESS;
    });
  });
}

LONG RegDeleteTreeA(HKEY key, LPCSTR sub_key) {
  return Win32ErrorOfCall([&]() -> LONG {
    registry::KeyPath path;
    size_t parent_depth = 0;
    if (LONG error = registry::SubKeyPathOf(key, sub_key, path, parent_depth)) return error;
    return registry::Store().Change([&](RegistryTree& tree, bool& changed) -> LONG {
      if (!registry::FindKey(tree, path, parent_depth)) return ERROR_KEY_DELETED;
      RegistryKey* target = registry::FindKey(tree, path, path.names.size());
      if (!target) return ERROR_FILE_NOT_FOUND;
      if (path.names.size() == parent_depth) {
        changed = !target->subkeys.empty() || !target->values.empty();
        target->subkeys.clear();
        target->values.clear();
      } else {
        RegistryKey* parent = registry::FindKey(tree, path, path.names.size() - 1);
        parent->subkeys.erase(parent->subkeys.find(path.names.back()));
        changed = true;
      }
      return ERROR_SUCCESS;
    });
  });
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  return Win32ErrorOfCall([&]() -> LONG {
    std::string bytes;
    if (LONG error = registry::StoredData(type, data, size, bytes)) return error;
    const std::string_view value_name = name ? name : "";
    return registry::ChangeKey(key, KEY_SET_VALUE, [&](RegistryKey& target, bool& changed) -> LONG {
      RegistryValue* value = target.Value(value_name);
      if (!value) {
        target.values.push_back(RegistryValue{std::string(value_name), type, bytes});
        changed = true;
      } else if (value->type != type || value->data != bytes) {
        value->type = type;
        value->data = bytes;
        changed = true;
      }
      return ERROR_SUCCESS;
    });
  });
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  return Win32ErrorOfCall([&]() -> LONG {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    if (key == HKEY_PERFORMANCE_DATA) return QueryPerformanceData(name, type, data, size);
    return registry::ReadKey(key, KEY_QUERY_VALUE, [&](RegistryKey& target) -> LONG {
      const RegistryValue* value = target.Value(name ? name : "");
      if (!value) return ERROR_FILE_NOT_FOUND;
      if (type) *type = value->type;
      return registry::CopyData(value->data, data, size);
    });
  });
}

LONG RegDeleteValueA(HKEY key, LPCSTR name) {
  return Win32ErrorOfCall([&]() -> LONG {
    return registry::ChangeKey(key, KEY_SET_VALUE, [&](RegistryKey& target, bool& changed) -> LONG {
      const RegistryValue* value = target.Value(name ? name : "");
      if (!value) return ERROR_FILE_NOT_FOUND;
      target.values.erase(target.values.begin() + (value - target.values.data()));
      changed = true;
      return ERROR_SUCCESS;
    });
  });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, DWORD* name_size, DWORD*, LPSTR class_name,
                   DWORD* class_size, FILETIME* last_write) {
  return Win32ErrorOfCall([&]() -> LONG {
    if (!name || !name_size) return ERROR_INVALID_PARAMETER;
    if (last_write) *last_write = FILETIME{};
    return registry::ReadKey(key, KEY_ENUMERATE_SUB_KEYS, [&](RegistryKey& target) -> LONG {
      if (index >= target.subkeys.size()) return ERROR_NO_MORE_ITEMS;
      if (LONG error = registry::CopyName(std::next(target.subkeys.begin(), index)->first, name, name_size))
        return error;
      registry::EmptyClass(class_name, class_size);
      return ERROR_SUCCESS;
    });
  });
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* name_size, DWORD*, DWORD* type,
                   BYTE* data, DWORD* data_size) {
  return Win32ErrorOfCall([&]() -> LONG {
    if (!name || !name_size || (data && !data_size)) return ERROR_INVALID_PARAMETER;
    return registry::ReadKey(key, KEY_QUERY_VALUE, [&](RegistryKey& target) -> LONG {
      if (index >= target.values.size()) return ERROR_NO_MORE_ITEMS;
      const RegistryValue& value = target.values[index];
      if (LONG error = registry::CopyName(value.name, name, name_size)) return error;
      if (type) *type = value.type;
      return registry::CopyData(value.data, data, data_size);
    });
  });
}

LONG RegQueryInfoKeyA(HKEY key, LPSTR class_name, DWORD* class_size, DWORD*, DWORD* subkeys,
                      DWORD* max_subkey_length, DWORD* max_class_length, DWORD* values,
                      DWORD* max_value_name_length, DWORD* max_value_length,
                      DWORD* security_descriptor_size, FILETIME* last_write) {
  return Win32ErrorOfCall([&]() -> LONG {
    if (last_write) *last_write = FILETIME{};
    return registry::ReadKey(key, KEY_QUERY_VALUE, [&](RegistryKey& target) -> LONG {
      size_t longest_subkey = 0, longest_name = 0, longest_data = 0;
      for (const auto& [subkey_name, subkey] : target.subkeys)
        longest_subkey = std::max(longest_subkey, subkey_name.size());
      for (const RegistryValue& value : target.values) {
        longest_name = std::max(longest_name, value.name.size());
        longest_data = std::max(longest_data, value.data.size());
      }
      registry::Put(subkeys, target.subkeys.size());
      registry::Put(max_subkey_length, longest_subkey);
      registry::Put(max_class_length, 0);
      registry::Put(values, target.values.size());
      registry::Put(max_value_name_length, longest_name);
      registry::Put(max_value_length, longest_data);
      registry::Put(security_descriptor_size, 0);
      registry::EmptyClass(class_name, class_size);
      return ERROR_SUCCESS;
    });
  });
}

DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size) {
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Win32OfCall(
      [&] {
        const std::string expanded = registry::ExpandEnvironment(source);
        const auto needed = static_cast<DWORD>(expanded.size() + 1);
        if (destination && size >= needed) memcpy(destination, expanded.c_str(), needed);
        return needed;
      },
      DWORD{0});
}

RegistryBatch::RegistryBatch() noexcept : exceptions_(std::uncaught_exceptions()) { registry::Store().BeginBatch(); }

RegistryBatch::~RegistryBatch() {
  if (!ended_) registry::Store().EndBatch(std::uncaught_exceptions() > exceptions_);
}

LONG RegistryBatch::End() noexcept {
  ended_ = true;
  return registry::Store().EndBatch(false);
}

RegistryFileStatusForTests::RegistryFileStatusForTests(void (*adjust)(struct stat& status))
    : adjust_(adjust), previous_(registry::test_file_status.exchange(this)) {}

RegistryFileStatusForTests::~RegistryFileStatusForTests() { registry::test_file_status.store(previous_); }

std::string RegistryFilePath() {
  if (const char* file = getenv("QV_REGISTRY"); file && *file) return file;
  if (const char* config = getenv("XDG_CONFIG_HOME"); config && *config == '/')
    return std::string(config) + "/qv/registry.reg";
  const char* home = getenv("HOME");
  return std::string(home ? home : "") + "/.config/qv/registry.reg";
}

std::string PathBesideRegistry(std::string_view name) {
  const std::string registry = RegistryFilePath();
  const size_t slash = registry.rfind('/');
  return (slash == std::string::npos ? std::string() : registry.substr(0, slash + 1)) +
         std::string(name);
}
