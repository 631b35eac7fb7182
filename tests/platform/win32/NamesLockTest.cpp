// Deletes and renames act on the file that their checks saw: between the check and the change no
// other program can put another file under the name (sharing.h, "The names of a directory"). The
// programs here are children forked before any thread runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "platform/win32/file.h"
#include "tests/platform/win32/FlockWaiters.h"
#include "tests/support/TempDir.h"

namespace {

struct Pipe {
  Pipe() {
    if (pipe(ends) != 0) ends[0] = ends[1] = -1;
  }
  ~Pipe() {
    for (int end : ends)
      if (end >= 0) close(end);
  }
  template <class Value>
  void Send(const Value& value) const {
    if (write(ends[1], &value, sizeof value) != sizeof value) _exit(3);
  }
  // The value sent, or `otherwise` when the sender went away without it.
  template <class Value>
  Value Receive(Value otherwise) const {
    Value value;
    ssize_t got;
    while ((got = read(ends[0], &value, sizeof value)) < 0 && errno == EINTR) {
    }
    return got == sizeof value ? value : otherwise;
  }
  bool Ready(int milliseconds) const {
    pollfd wanted{.fd = ends[0], .events = POLLIN, .revents = 0};
    return poll(&wanted, 1, milliseconds) == 1;
  }
  // In a child that never writes to the pipe: the parent's write end is then the only one, and a
  // reader sees the end of the pipe if the parent dies.
  void DropWriteEnd() {
    close(ends[1]);
    ends[1] = -1;
  }
  int ends[2];
};

DWORD ErrorOf(BOOL succeeded) { return succeeded ? ERROR_SUCCESS : GetLastError(); }

class NamesLockTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.Write("PP/F.DAT", "old"); }
  std::string Name(const char* name) const { return dir_.windows_path() + "PP\\" + name; }

  TempDir dir_;
};

// The paused program: its delete or rename passes its checks and waits in the change observer.
Pipe* paused_report;
Pipe* paused_release;
DWORD PauseBeforeTheChange(const char* change, const char*) {
  if (std::strcmp(change, "DeleteFileA") != 0 && std::strcmp(change, "MoveFileA") != 0) return ERROR_SUCCESS;
  paused_report->Send(char{'p'});
  paused_release->Receive(char{0});
  return ERROR_SUCCESS;
}

struct Replacement {
  DWORD delete_error;
  DWORD create_error;
};

// A delete or rename paused between its checks and its change; meanwhile another program deletes
// the name and creates a new file there, which it holds. The new file must stay where it is: the
// other program waits for the paused one, then finds the name free.
TEST_F(NamesLockTest, APausedDeleteOrRenameNeverTakesAFileCreatedUnderTheNameMeanwhile) {
  struct Case {
    const char* what;
    bool renames;
    DWORD holder_share;
  };
  for (const Case& c : {Case{.what = "delete, new file held exclusively", .renames = false, .holder_share = 0},
                        Case{.what = "rename, new file held exclusively", .renames = true, .holder_share = 0},
                        Case{.what = "delete, new file held sharing reads", .renames = false,
                             .holder_share = FILE_SHARE_READ},
                        Case{.what = "rename, new file held sharing reads", .renames = true,
                             .holder_share = FILE_SHARE_READ}}) {
    dir_.Write("PP/F.DAT", "old");
    const std::string moved = Name("H.DAT");
    Pipe report, release, replaced, holder_release;
    paused_report = &report;
    paused_release = &release;
    const pid_t paused = fork();
    ASSERT_GE(paused, 0);
    if (paused == 0) {
      release.DropWriteEnd();
      SetFileChangeObserver(PauseBeforeTheChange);
      const BOOL done = c.renames ? MoveFileA(Name("F.DAT").c_str(), moved.c_str()) : DeleteFileA(Name("F.DAT").c_str());
      report.Send(ErrorOf(done));
      _exit(0);
    }
    ASSERT_EQ(report.Receive(char{0}), 'p') << c.what;

    const pid_t replacing = fork();
    ASSERT_GE(replacing, 0);
    if (replacing == 0) {
      release.DropWriteEnd();
      holder_release.DropWriteEnd();
      Replacement result{.delete_error = ErrorOf(DeleteFileA(Name("F.DAT").c_str())), .create_error = 0};
      HANDLE file = CreateFileA(Name("F.DAT").c_str(), GENERIC_READ | GENERIC_WRITE, c.holder_share, nullptr,
                                CREATE_NEW, 0, nullptr);
      result.create_error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
      DWORD written = 0;
      if (file != INVALID_HANDLE_VALUE) WriteFile(file, "new", 3, &written, nullptr);
      replaced.Send(result);
      holder_release.Receive(char{0});
      _exit(0);
    }
    struct stat directory;
    ASSERT_EQ(stat((dir_.path() + "/PP").c_str(), &directory), 0);
    // Until the replacing program is done, or waits for the paused one.
    while (!replaced.Ready(1) && !SomeoneWaitsForAFlockOf(directory.st_ino)) {
    }
    release.Send(char{'r'});
    EXPECT_EQ(report.Receive(ERROR_GEN_FAILURE), ERROR_SUCCESS) << c.what;
    const Replacement result = replaced.Receive(Replacement{.delete_error = ERROR_GEN_FAILURE, .create_error = ERROR_GEN_FAILURE});
    EXPECT_EQ(result.delete_error, ERROR_FILE_NOT_FOUND) << c.what;
    EXPECT_EQ(result.create_error, ERROR_SUCCESS) << c.what;
    EXPECT_EQ(dir_.Read("PP/F.DAT"), "new") << c.what;
    EXPECT_EQ(dir_.Read("PP/H.DAT"), c.renames ? "old" : "") << c.what;
    holder_release.Send(char{'r'});
    waitpid(paused, nullptr, 0);
    waitpid(replacing, nullptr, 0);
    DeleteFileA(Name("F.DAT").c_str());
    DeleteFileA(moved.c_str());
  }
}

// Counts that the racing programs share.
struct Race {
  std::atomic<int> holds, violations, deletes, unexpected;
  std::atomic<bool> over;
};

// One opener that holds the file denying deletes, two deleters: no delete may succeed while the
// opener holds the file it opened by the name. The opener marks each file it holds and looks, just
// before it lets go, whether the name still leads there.
TEST_F(NamesLockTest, TwoDeletersNeverDeleteAFileThatAnOpenerHoldsDenyingDeletes) {
  constexpr int kCycles = 3000;
  void* shared = mmap(nullptr, sizeof(Race), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  Race* race = new (shared) Race{};
  const std::string name = Name("F.DAT");
  const std::string linux_path = dir_.path() + "/PP/F.DAT";

  pid_t children[3];
  for (int child = 0; child < 3; ++child) {
    children[child] = fork();
    ASSERT_GE(children[child], 0);
    if (children[child] != 0) continue;
    if (child > 0) {
      while (!race->over) {
        if (DeleteFileA(name.c_str())) {
          ++race->deletes;
        } else if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_SHARING_VIOLATION) {
          ++race->unexpected;
        }
      }
      _exit(0);
    }
    // However the machine shares itself out, the deleters get some deletes in between.
    for (uint64_t cycle = 1; cycle <= kCycles || (race->deletes == 0 && cycle <= 100 * kCycles); ++cycle) {
      HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_SHARING_VIOLATION) ++race->unexpected;
        continue;
      }
      DWORD written = 0;
      WriteFile(file, &cycle, sizeof cycle, &written, nullptr);
      uint64_t by_name = 0;
      const int look = open(linux_path.c_str(), O_RDONLY | O_CLOEXEC);
      if (look < 0 || pread(look, &by_name, sizeof by_name, 0) != sizeof by_name || by_name != cycle) ++race->violations;
      if (look >= 0) close(look);
      ++race->holds;
      CloseHandle(file);
    }
    race->over = true;
    _exit(0);
  }
  for (const pid_t child : children) waitpid(child, nullptr, 0);
  EXPECT_EQ(race->violations.load(), 0);
  EXPECT_EQ(race->unexpected.load(), 0);
  EXPECT_GT(race->holds.load(), 0);
  EXPECT_GT(race->deletes.load(), 0);
  munmap(shared, sizeof(Race));
}

}  // namespace
