// Share modes between handles of one process and between processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/file.h"
#include "tests/platform/win32/FlockWaiters.h"
#include "tests/support/TempDir.h"

namespace {

constexpr DWORD R = GENERIC_READ;
constexpr DWORD W = GENERIC_WRITE;
constexpr DWORD RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE OpenShared(const std::string& path, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, 0, nullptr);
}

// A child process that opens a file and holds it until released or killed. Its report and release
// pipes synchronise the two sides; one holder at a time, so that no other child keeps a copy of the
// release pipe open.
class ChildHolder {
 public:
  ChildHolder(const std::string& path, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) {
    int report[2], release[2];
    if (pipe(report) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      close(release[1]);
      HANDLE file = OpenShared(path, access, share, disposition);
      const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
      if (write(report[1], &error, sizeof error) != sizeof error) _exit(1);
      char byte;
      while (read(release[0], &byte, 1) < 0 && errno == EINTR) {
      }
      _exit(0);
    }
    close(report[1]);
    close(release[0]);
    release_ = release[1];
    if (read(report[0], &open_error_, sizeof open_error_) != sizeof open_error_) open_error_ = ERROR_GEN_FAILURE;
    close(report[0]);
  }
  ~ChildHolder() { Release(); }

  DWORD open_error() const { return open_error_; }
  void Release() { End(0); }
  void Kill() { End(SIGKILL); }

 private:
  void End(int signal_number) {
    if (pid_ <= 0) return;
    if (signal_number) kill(pid_, signal_number);
    close(release_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int release_ = -1;
  DWORD open_error_ = ERROR_GEN_FAILURE;
};

struct ShareCase {
  const char* what;
  DWORD first_access, first_share;
  DWORD second_access, second_share;
  DWORD second_error;
};

const ShareCase kShareCases[] = {
    {"deny-none readers coexist", R, kShareAll, R, kShareAll, ERROR_SUCCESS},
    {"deny-none writers coexist", RW, kShareAll, RW, kShareAll, ERROR_SUCCESS},
    {"second deny-write writer", RW, FILE_SHARE_READ, RW, FILE_SHARE_READ, ERROR_SHARING_VIOLATION},
    {"reader beside a deny-write writer", RW, FILE_SHARE_READ, R, kShareAll, ERROR_SUCCESS},
    {"deny-write writer beside a reader", R, kShareAll, RW, FILE_SHARE_READ, ERROR_SUCCESS},
    {"deny-write open while another writes", RW, kShareAll, R, FILE_SHARE_READ, ERROR_SHARING_VIOLATION},
    {"writer while another denies write", R, FILE_SHARE_READ, RW, kShareAll, ERROR_SHARING_VIOLATION},
    {"two deny-write readers", R, FILE_SHARE_READ, R, FILE_SHARE_READ, ERROR_SUCCESS},
    {"deny-read open beside a writer that does not read", W, kShareAll, R, FILE_SHARE_WRITE, ERROR_SUCCESS},
    {"deny-read open while another reads", RW, kShareAll, W, FILE_SHARE_WRITE, ERROR_SHARING_VIOLATION},
    {"reader of an exclusive file", R, 0, R, kShareAll, ERROR_SHARING_VIOLATION},
    {"exclusive open of a file being read", R, kShareAll, R, 0, ERROR_SHARING_VIOLATION},
    {"open without data access beside an exclusive one", RW, 0, 0, 0, ERROR_SUCCESS},
};

class SharingTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.Write("PP/PPMESTRE.DAT", "dados"); }
  std::string File() const { return dir_.windows_path() + "pp\\ppmestre.dat"; }

  TempDir dir_;
};

TEST_F(SharingTest, SecondOpenFollowsTheShareRulesWithinOneProcess) {
  for (const ShareCase& c : kShareCases) {
    HANDLE first = OpenShared(File(), c.first_access, c.first_share);
    ASSERT_NE(first, INVALID_HANDLE_VALUE) << c.what;
    HANDLE second = OpenShared(File(), c.second_access, c.second_share);
    EXPECT_EQ(second == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS, c.second_error) << c.what;
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    CloseHandle(first);
    second = OpenShared(File(), c.second_access, c.second_share);
    EXPECT_NE(second, INVALID_HANDLE_VALUE) << c.what << ", after the first closed";
    CloseHandle(second);
  }
}

// An open by the name as it is on disk takes a shorter way than one by another case: the two meet
// on one file all the same.
TEST_F(SharingTest, OpensByTheExactNameAndByAnotherCaseFollowTheShareRulesTogether) {
  const std::string exact = dir_.windows_path() + "PP\\PPMESTRE.DAT";
  for (const ShareCase& c : kShareCases) {
    for (const bool exact_first : {true, false}) {
      HANDLE first = OpenShared(exact_first ? exact : File(), c.first_access, c.first_share);
      ASSERT_NE(first, INVALID_HANDLE_VALUE) << c.what;
      HANDLE second = OpenShared(exact_first ? File() : exact, c.second_access, c.second_share);
      EXPECT_EQ(second == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS, c.second_error)
          << c.what << (exact_first ? ", exact name first" : ", exact name second");
      if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
      CloseHandle(first);
    }
  }
}

TEST_F(SharingTest, SecondOpenFollowsTheShareRulesAgainstAnotherProcess) {
  for (const ShareCase& c : kShareCases) {
    ChildHolder first(File(), c.first_access, c.first_share);
    ASSERT_EQ(first.open_error(), ERROR_SUCCESS) << c.what;
    HANDLE second = OpenShared(File(), c.second_access, c.second_share);
    EXPECT_EQ(second == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS, c.second_error) << c.what;
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
  }
}

TEST_F(SharingTest, DenyWriteOpenInAChildFailsWhileTheParentWrites) {
  HANDLE parent = OpenShared(File(), RW, FILE_SHARE_READ);
  ASSERT_NE(parent, INVALID_HANDLE_VALUE);
  {
    ChildHolder child(File(), RW, FILE_SHARE_READ);
    EXPECT_EQ(child.open_error(), ERROR_SHARING_VIOLATION);
  }
  {
    ChildHolder reader(File(), R, kShareAll);
    EXPECT_EQ(reader.open_error(), ERROR_SUCCESS);
  }
  CloseHandle(parent);
}

TEST_F(SharingTest, CreateAlwaysOfAFileHeldByAnotherProcessFailsAndKeepsItsContent) {
  {
    ChildHolder holder(File(), RW, FILE_SHARE_READ);
    ASSERT_EQ(holder.open_error(), ERROR_SUCCESS);
    for (DWORD share : {DWORD{FILE_SHARE_READ}, kShareAll, DWORD{0}}) {
      EXPECT_EQ(OpenShared(File(), RW, share, CREATE_ALWAYS), INVALID_HANDLE_VALUE) << share;
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << share;
    }
    EXPECT_EQ(OpenShared(File(), W, kShareAll, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(dir_.Read("PP/PPMESTRE.DAT"), "dados");
  }
  HANDLE created = OpenShared(File(), RW, FILE_SHARE_READ, CREATE_ALWAYS);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(created);
  EXPECT_EQ(dir_.Read("PP/PPMESTRE.DAT"), "");
}

// An overwrite is a write, whatever access its open asks for: it never empties a file that another
// process holds without sharing writes.
TEST_F(SharingTest, AnOverwriteAskedWithoutWriteAccessLeavesAFileHeldByAnotherProcessWhole) {
  constexpr DWORD kShareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  for (const DWORD holder_share : {DWORD{0}, DWORD{FILE_SHARE_READ}}) {
    ChildHolder holder(File(), R, holder_share);
    ASSERT_EQ(holder.open_error(), ERROR_SUCCESS);
    for (const DWORD access : {DWORD{0}, R}) {
      EXPECT_EQ(OpenShared(File(), access, kShareEverything, CREATE_ALWAYS), INVALID_HANDLE_VALUE)
          << holder_share << " " << access;
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << holder_share << " " << access;
    }
    EXPECT_EQ(dir_.Read("PP/PPMESTRE.DAT"), "dados") << holder_share;
  }
}

// Once the overwrite is done, an open without access holds no share (and one that reads holds only
// a reader's), as it would have without the overwrite.
TEST_F(SharingTest, AnOverwriteWithoutAccessKeepsNoShareOnceTheFileIsEmptied) {
  HANDLE overwriting = OpenShared(File(), 0, 0, CREATE_ALWAYS);
  ASSERT_NE(overwriting, INVALID_HANDLE_VALUE);
  EXPECT_EQ(dir_.Read("PP/PPMESTRE.DAT"), "");
  ChildHolder exclusive(File(), RW, 0);
  EXPECT_EQ(exclusive.open_error(), ERROR_SUCCESS);
  exclusive.Release();
  CloseHandle(overwriting);

  HANDLE reading = OpenShared(File(), R, FILE_SHARE_READ, CREATE_ALWAYS);
  ASSERT_NE(reading, INVALID_HANDLE_VALUE);
  ChildHolder second_reader(File(), R, FILE_SHARE_READ);
  EXPECT_EQ(second_reader.open_error(), ERROR_SUCCESS);
  second_reader.Release();
  ChildHolder writer(File(), RW, kShareAll);
  EXPECT_EQ(writer.open_error(), ERROR_SHARING_VIOLATION);
  CloseHandle(reading);
}

TEST_F(SharingTest, ExclusiveLockFileIsFreeAgainAfterItsHolderIsKilled) {
  const std::string lock_file = dir_.windows_path() + "PP\\XXMARCA1.DAT";
  ChildHolder holder(lock_file, RW, 0, CREATE_ALWAYS);
  ASSERT_EQ(holder.open_error(), ERROR_SUCCESS);
  EXPECT_EQ(OpenShared(lock_file, RW, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(OpenShared(lock_file, R, kShareAll), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);

  holder.Kill();
  HANDLE taken = OpenShared(lock_file, RW, 0, CREATE_ALWAYS);
  ASSERT_NE(taken, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(taken);
}

TEST_F(SharingTest, DeleteAndRenameFailWhileAnotherProcessHoldsTheFile) {
  const std::string moved = dir_.windows_path() + "PP\\MOVIDO.DAT";
  ChildHolder holder(File(), R, kShareAll);
  ASSERT_EQ(holder.open_error(), ERROR_SUCCESS);
  EXPECT_FALSE(DeleteFileA(File().c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(MoveFileA(File().c_str(), moved.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  holder.Release();
  EXPECT_TRUE(MoveFileA(File().c_str(), moved.c_str()));
  EXPECT_TRUE(DeleteFileA(moved.c_str()));
}

TEST_F(SharingTest, DuplicatedHandleKeepsTheShareUntilBothAreClosed) {
  HANDLE original = OpenShared(File(), RW, FILE_SHARE_READ);
  ASSERT_NE(original, INVALID_HANDLE_VALUE);
  HANDLE duplicate = DuplicateFileHandle(original);
  ASSERT_NE(duplicate, INVALID_HANDLE_VALUE);
  CloseHandle(original);
  EXPECT_EQ(OpenShared(File(), RW, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(duplicate);
  HANDLE again = OpenShared(File(), RW, FILE_SHARE_READ);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

// A closed handle leaves its descriptor for the next open of the name, which takes a shorter way
// (by the exact name only): the markers of the closed open must be gone, for a child as for this
// process, and a child must not take up a descriptor that it inherited from this process, whose
// locks would be this process's own.
TEST_F(SharingTest, OpensAfterThisProcessClosedTheNameFollowTheShareRulesWithAChild) {
  const std::string exact = dir_.windows_path() + "PP\\PPMESTRE.DAT";
  for (const ShareCase& c : kShareCases) {
    for (const DWORD access : {c.first_access, c.second_access}) {
      HANDLE earlier = OpenShared(exact, access, 0);
      ASSERT_NE(earlier, INVALID_HANDLE_VALUE) << c.what;
      CloseHandle(earlier);
    }
    ChildHolder first(exact, c.first_access, c.first_share);
    ASSERT_EQ(first.open_error(), ERROR_SUCCESS) << c.what;
    HANDLE second = OpenShared(exact, c.second_access, c.second_share);
    EXPECT_EQ(second == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS, c.second_error) << c.what;
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
  }
}

// A child made by fork() shares the handles open at that moment: their markers stay while it lives,
// also once the parent has closed them.
TEST_F(SharingTest, AHandleOpenAtAForkKeepsTheFileHeldWhileTheChildLives) {
  const std::string exact = dir_.windows_path() + "PP\\PPMESTRE.DAT";
  HANDLE held = OpenShared(exact, RW, 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(release[1]);
    char byte;
    while (read(release[0], &byte, 1) < 0 && errno == EINTR) {
    }
    _exit(0);
  }
  close(release[0]);
  CloseHandle(held);
  {
    ChildHolder other(exact, R, kShareAll);
    EXPECT_EQ(other.open_error(), ERROR_SHARING_VIOLATION);
  }
  close(release[1]);
  waitpid(child, nullptr, 0);
  ChildHolder other(exact, R, kShareAll);
  EXPECT_EQ(other.open_error(), ERROR_SUCCESS);
}

// An open that meets the markers of another opener tries once more under the guard: the other may
// have been about to give up (two openers at the same moment both meet each other's markers). Here
// the other holds the guard while it gives up, so the open gets the file only by waiting for it.
TEST_F(SharingTest, AnOpenThatMeetsAnOpenerWhichGivesUpWaitsForTheGuardAndGetsTheFile) {
  const std::string exact = dir_.windows_path() + "PP\\PPMESTRE.DAT";
  const std::string linux_path = dir_.path() + "/PP/PPMESTRE.DAT";
  HANDLE giving_up = OpenShared(exact, RW, FILE_SHARE_READ);
  ASSERT_NE(giving_up, INVALID_HANDLE_VALUE);
  const int guard = open(linux_path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(guard, 0);
  ASSERT_EQ(flock(guard, LOCK_EX), 0);
  struct stat info;
  ASSERT_EQ(fstat(guard, &info), 0);

  std::atomic<bool> done{false};
  HANDLE opened = INVALID_HANDLE_VALUE;
  std::thread opener([&] {
    opened = OpenShared(exact, RW, FILE_SHARE_READ);
    done = true;
  });
  while (!done && !SomeoneWaitsForAFlockOf(info.st_ino)) std::this_thread::yield();
  EXPECT_FALSE(done) << "the open gave up at once";
  CloseHandle(giving_up);
  flock(guard, LOCK_UN);
  opener.join();
  close(guard);
  EXPECT_NE(opened, INVALID_HANDLE_VALUE);
  CloseHandle(opened);
}

// A delete marks the file as being deleted before it looks for opens that deny it: an open that
// denies deleting, made at that moment, fails, and never holds a file that is then deleted.
std::string deleted_path;
DWORD open_error_during_delete = ERROR_GEN_FAILURE;
DWORD OpenWhileDeleting(const char* change, const char*) {
  if (std::string(change) != "DeleteFileA") return ERROR_SUCCESS;
  HANDLE file = OpenShared(deleted_path, R, kShareAll);
  open_error_during_delete = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return ERROR_SUCCESS;
}

TEST_F(SharingTest, AnOpenThatDeniesDeletingFailsWhileAFileIsBeingDeleted) {
  deleted_path = dir_.windows_path() + "PP\\PPMESTRE.DAT";
  const FileChangeObserver previous = SetFileChangeObserver(OpenWhileDeleting);
  const bool deleted = DeleteFileA(deleted_path.c_str());
  SetFileChangeObserver(previous);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(open_error_during_delete, ERROR_SHARING_VIOLATION);
}

// Openers that looked for each other before either took its markers could both pass: each takes
// its own first, so that of two at once the later to look sees the other.
TEST_F(SharingTest, ConcurrentDenyWriteWritersNeverHoldTheFileTogether) {
  std::atomic<int> holders{0}, overlaps{0}, successes{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        HANDLE file = OpenShared(File(), RW, FILE_SHARE_READ);
        if (file == INVALID_HANDLE_VALUE) continue;
        if (++holders > 1) ++overlaps;
        ++successes;
        --holders;
        CloseHandle(file);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_GT(successes.load(), 0);
}

}  // namespace
