#include "platform/win32/descriptor_cache.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>

#include <list>
#include <mutex>
#include <new>
#include <vector>

#include "platform/win32/sharing.h"

namespace {

// Enough for the files of the daily flow in both accesses. Each one is a descriptor of the process,
// so a process with few of them keeps fewer: a sixteenth of its limit.
size_t MostKept() {
  static const size_t most = [] {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return size_t{64};
    return std::min(size_t{64}, static_cast<size_t>(limit.rlim_cur / 16));
  }();
  return most;
}

struct Kept {
  std::string path;
  int access_flags;
  IdleDescriptor descriptor;
};

struct Cache {
  std::mutex mutex;
  std::list<Kept> kept;  // the most recently kept first
  unsigned generation = 0;
};

std::atomic<bool> cache_made{false};

void CloseAll(const std::vector<int>& fds) {
  for (int fd : fds) close(fd);
}

Cache& TheCache() {
  // Never destroyed, since handles may close while the process exits; and not on the heap, since a
  // library that links this layer has a cache of its own, which its unloading must not leave behind.
  alignas(Cache) static unsigned char storage[sizeof(Cache)];
  static Cache* const cache = [] {
    Cache* made = new (storage) Cache;
    // The forking thread holds the lock across the fork, so that the child's copy of the list is
    // whole; the child then closes its copies of the descriptors, which are its parent's too. Both
    // sides count the fork: the handles open at that moment are shared from then on.
    pthread_atfork([] { TheCache().mutex.lock(); },
                   [] {
                     Cache& parent = TheCache();
                     ++parent.generation;
                     parent.mutex.unlock();
                   },
                   [] {
                     Cache& child = TheCache();
                     for (const Kept& kept : child.kept) close(kept.descriptor.fd);
                     child.kept.clear();
                     ++child.generation;
                     child.mutex.unlock();
                   });
    cache_made = true;
    return made;
  }();
  return *cache;
}

}  // namespace

IdleDescriptor TakeIdleDescriptor(const std::string& path, int access_flags) {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> hold(cache.mutex);
  for (auto kept = cache.kept.begin(); kept != cache.kept.end(); ++kept) {
    if (kept->access_flags != access_flags || kept->path != path) continue;
    const IdleDescriptor descriptor = kept->descriptor;
    cache.kept.erase(kept);
    return descriptor;
  }
  return {};
}

void KeepIdleDescriptor(const std::string& path, int access_flags, IdleDescriptor descriptor,
                        unsigned generation) noexcept {
  Cache& cache = TheCache();
  int closing[2] = {-1, -1};
  {
    // Under the lock, which a fork waits for: no child can take a copy of the description between
    // the look at the generation and the drop of its locks.
    std::lock_guard<std::mutex> hold(cache.mutex);
    if (generation != cache.generation || !DropEveryLock(descriptor.fd)) {
      closing[0] = descriptor.fd;
    } else {
      try {
        cache.kept.push_front(Kept{path, access_flags, descriptor});
      } catch (const std::exception&) {
        closing[0] = descriptor.fd;  // keeping is an economy: short of memory, the handle just closes
      }
      if (closing[0] < 0 && cache.kept.size() > MostKept()) {
        closing[1] = cache.kept.back().descriptor.fd;
        cache.kept.pop_back();
      }
    }
  }
  for (const int fd : closing)
    if (fd >= 0) close(fd);
}

namespace {

// Closes the kept descriptors whose path `forgets` picks; whether it picked any.
template <class Predicate>
bool CloseKeptWhere(Predicate forgets) {
  Cache& cache = TheCache();
  std::vector<int> closing;
  {
    std::lock_guard<std::mutex> hold(cache.mutex);
    for (auto kept = cache.kept.begin(); kept != cache.kept.end();) {
      if (!forgets(kept->path)) {
        ++kept;
        continue;
      }
      closing.push_back(kept->descriptor.fd);
      kept = cache.kept.erase(kept);
    }
  }
  CloseAll(closing);
  return !closing.empty();
}

}  // namespace

namespace {

// At the end of the module, the process's exit or the unloading of a library that links this layer,
// the kept descriptors close: a library's own cache would otherwise hold them, and the memory of
// their entries, for the rest of the process.
struct CloseKeptAtEnd {
  ~CloseKeptAtEnd() {
    if (cache_made) ForgetAllIdleDescriptors();
  }
} close_kept_at_end;

}  // namespace

void ForgetIdleDescriptors(const std::string& path) {
  CloseKeptWhere([&path](const std::string& kept) { return kept == path; });
}

bool ForgetAllIdleDescriptors() {
  return CloseKeptWhere([](const std::string&) { return true; });
}

unsigned ForkGeneration() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> hold(cache.mutex);
  return cache.generation;
}
