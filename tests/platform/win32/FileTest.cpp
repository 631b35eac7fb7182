/*
 * Runs the Win32 file calls on real files in a temporary directory and checks the result, the last
 * error and what the Linux file system holds afterwards. The call under test takes the Windows
 * form of a path, and the check takes the Linux form, so that the layer does not vouch for itself.
 * Tests that lower a process limit do it in a forked child, which sends its numbers back through a
 * pipe. A change observer or a file system type set by a test is taken away again before the next
 * one, which would otherwise run under it.
 */
#include "platform/win32/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/errortext.h"
#include "platform/win32/filetime.h"
#include "platform/win32/sharing.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Leaves FILE_SHARE_DELETE out: others may open the file for reading and writing, but while a
// handle with data access is open under this mode the file can be neither deleted nor renamed.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Gives each test a directory of its own and the two forms of a path in it. The part passed in is
// written with backslashes for System and with slashes for Linux, as in PP\SUB and PP/SUB.
class FileTest : public ::testing::Test {
 protected:
  // The directory's Windows form already ends in a backslash, so the relative part follows
  // directly; Linux has to put the slash in itself.
  std::string System(const std::string& relative) const { return dir_.windows_path() + relative; }
  std::string Linux(const std::string& relative) const { return dir_.path() + "/" + relative; }
  // By default it opens an existing file and shares reading and writing. A failure comes back as
  // INVALID_HANDLE_VALUE with the reason in GetLastError, and a handle that did open is the
  // caller's to close.
  HANDLE Open(const std::string& relative, DWORD access, DWORD share = kShareAll, DWORD disposition = OPEN_EXISTING,
              DWORD attributes = 0) const {
    return CreateFileA(System(relative).c_str(), access, share, nullptr, disposition, attributes, nullptr);
  }

  TempDir dir_;
};

// Reads from the handle's position, not from the start, in pieces of up to 4096 bytes. A
// successful read of 0 bytes marks the end; a failed read stops it too, with what was gathered so
// far. The position has moved to the end afterwards, so a second call gives an empty string.
std::string ReadRest(HANDLE file) {
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  return content;
}

// A lock file's record names whole 36-byte entries up to the first of id 0, at most kMost of them:
// older and torn records (4, 36 or 72 bytes, cut inside an entry) and longer ones read safely.
TEST_F(FileTest, ALockRecordNamesItsWholeEntriesUpToTheFirstEmptyOne) {
  // Builds a record of the given size with ids 1, 2, 3 and so on, and id 0 in the entry numbered
  // vazia. An id is written wherever its 4 bytes fit, even if the rest of the entry is cut off:
  // 100 bytes get ids at 0, 36 and 72, and the third must still not be named. The 0xAB filling
  // keeps the other bytes from passing for empty ones.
  const auto registro = [](size_t bytes, size_t vazia) {
    std::string texto(bytes, '\xAB');
    for (size_t entrada = 0; entrada * sizeof(ProcessIdentity) + 4 <= bytes; ++entrada) {
      const uint32_t id = entrada == vazia ? 0 : static_cast<uint32_t>(entrada + 1);
      std::memcpy(&texto[entrada * sizeof(ProcessIdentity)], &id, sizeof id);
    }
    return texto;
  };
  // 99 lies past the last entry, so such a row has no empty one. 400 bytes hold 11 whole entries,
  // of which 8 are named. With 288 bytes and entry 2 empty, the entries after it have ids but no
  // longer count, which leaves 2.
  const struct {
    size_t bytes, vazia, nomeados;
  } casos[] = {
      {0, 99, 0},   {4, 99, 0},   {35, 99, 0},  {36, 99, 1},  {71, 99, 1},  {72, 99, 2},
      {100, 99, 2}, {107, 99, 2}, {108, 99, 3}, {287, 99, 7}, {288, 99, 8}, {400, 99, 8},
      {288, 2, 2},  {288, 0, 0},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.bytes) + " bytes, empty entry " + std::to_string(caso.vazia));
    std::ofstream(Linux("XXMARCA1.DAT"), std::ios::binary | std::ios::trunc) << registro(caso.bytes, caso.vazia);
    HANDLE marca = Open("XXMARCA1.DAT", GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(marca, INVALID_HANDLE_VALUE);
    const LockHolders lidos = ReadLockHolders(marca);
    // The slots past the named entries must read as id 0, not as what the torn or surplus bytes
    // held.
    for (size_t i = 0; i < LockHolders::kMost; ++i)
      EXPECT_EQ(lidos.processes[i].id, i < caso.nomeados ? i + 1 : 0) << "entry " << i;
    // Writing back what was read must also shorten the file to the named entries: the 100-byte
    // record becomes 2 * 36 = 72 bytes, and the 400-byte one 8 * 36 = 288.
    WriteLockHolders(marca, lidos);
    EXPECT_EQ(fs::file_size(Linux("XXMARCA1.DAT")), caso.nomeados * sizeof(ProcessIdentity)) << "written back";
    CloseHandle(marca);
  }
}

// An open or a delete that meets the file held notes which file it was, by its device and inode;
// the next call of the thread that meets no such file forgets it.
TEST_F(FileTest, ACallThatMeetsAFileHeldAgainstItNotesWhichFile) {
  std::ofstream(Linux("seguro.dat")) << "x";
  std::ofstream(Linux("livre.dat")) << "x";
  struct stat info {};
  // The expected device and inode come from the file system itself, taken before the file is held.
  ASSERT_EQ(stat(Linux("seguro.dat").c_str(), &info), 0);
  // Share mode 0 lets no other open with data access in, so even the plain read below meets a
  // sharing violation.
  HANDLE segura = Open("seguro.dat", GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(segura, INVALID_HANDLE_VALUE);
  for (const bool bApaga : {false, true}) {
    SCOPED_TRACE(bApaga ? "delete" : "open");
    if (bApaga) {
      EXPECT_FALSE(DeleteFileA(System("seguro.dat").c_str()));
    } else {
      EXPECT_EQ(Open("seguro.dat", GENERIC_READ), INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(FileHeldAgainstThisThread().device, static_cast<uint64_t>(info.st_dev));
    EXPECT_EQ(FileHeldAgainstThisThread().inode, static_cast<uint64_t>(info.st_ino));
    // An open that meets no held file clears the note. This also separates the two rounds: what
    // the delete notes in the second cannot be left over from the open in the first.
    HANDLE livre = Open("livre.dat", GENERIC_READ);
    ASSERT_NE(livre, INVALID_HANDLE_VALUE);
    CloseHandle(livre);
    EXPECT_EQ(FileHeldAgainstThisThread().inode, 0u);
  }
  CloseHandle(segura);
}

// The call says f.dat while an existing file is F.DAT, so each row also goes through the lookup
// that disregards case.
TEST_F(FileTest, DispositionsCreateTruncateAndReportExistingFilesLikeWindows) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD last_error;
    const char* content_after;  // nullptr: no file
  } cases[] = {
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
  };
  for (const Case& c : cases) {
    // A row that creates leaves f.dat and one that starts with a file leaves F.DAT; both go, or
    // the next row would begin with a file it calls missing.
    for (const char* name : {"F.DAT", "f.dat"}) fs::remove(Linux(name));
    if (c.exists) dir_.Write("F.DAT", "old");
    // A value that no row expects: a successful open has to set the last error itself, to
    // ERROR_SUCCESS or ERROR_ALREADY_EXISTS, and may not leave the old one standing.
    SetLastError(12345);
    HANDLE file = Open("f.dat", GENERIC_READ | GENERIC_WRITE, kShareAll, c.disposition);
    const std::string label = "disposition " + std::to_string(c.disposition) + (c.exists ? " existing" : " missing");
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << label;
    EXPECT_EQ(GetLastError(), c.last_error) << label;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    // An existing file keeps its spelling on disk, while a new one takes the spelling of the call.
    const std::string name = c.exists ? "F.DAT" : "f.dat";
    EXPECT_EQ(fs::exists(Linux(name)), c.content_after != nullptr) << label;
    if (c.content_after) {
      EXPECT_EQ(dir_.Read(name), c.content_after) << label;
    }
  }
}

// An existing file named as it is on disk is opened without a resolution: what the dispositions,
// the read-only attribute and a directory give must not differ from an open by another case.
TEST_F(FileTest, AnOpenByTheExactNameGivesWhatAnOpenByAnotherCaseGives) {
  // Writing this file also makes the directory PP/SUB, which two of the rows try to open as a
  // file.
  dir_.Write("PP/SUB/S.DAT", "s");
  constexpr DWORD kFile = FILE_ATTRIBUTE_ARCHIVE;
  constexpr DWORD kReadOnly = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
  // The read-only row with GENERIC_READ and CREATE_ALWAYS is refused although it asks for no
  // writing, because that disposition would empty the file. A trailing backslash asks for a
  // directory, so F.DAT followed by one is a path not found.
  struct Case {
    const char* name;
    DWORD access;
    DWORD disposition;
    bool read_only;
    DWORD last_error;
    const char* content_after;  // of F.DAT
    DWORD attributes;           // that GetFileAttributesA gives for the name
  } cases[] = {
      {"F.DAT", GENERIC_READ | GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS, "old", kFile},
      {"F.DAT", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_ALREADY_EXISTS, "", kFile},
      {"F.DAT", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, false, ERROR_SUCCESS, "old", kFile},
      {"F.DAT", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, false, ERROR_ALREADY_EXISTS, "old", kFile},
      {"F.DAT", GENERIC_READ | GENERIC_WRITE, TRUNCATE_EXISTING, false, ERROR_SUCCESS, "", kFile},
      {"F.DAT", GENERIC_WRITE, OPEN_EXISTING, true, ERROR_ACCESS_DENIED, "old", kReadOnly},
      {"F.DAT", GENERIC_READ, CREATE_ALWAYS, true, ERROR_ACCESS_DENIED, "old", kReadOnly},
      {"F.DAT", GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS, "old", kReadOnly},
      {"PP\\SUB", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, "old", FILE_ATTRIBUTE_DIRECTORY},
      {"PP\\SUB\\", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED, "old", FILE_ATTRIBUTE_DIRECTORY},
      {"F.DAT\\", GENERIC_READ, OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, "old", INVALID_FILE_ATTRIBUTES},
  };
  for (const Case& c : cases) {
    for (const bool exact : {true, false}) {
      const std::string label = std::string(c.name) + " disposition " + std::to_string(c.disposition) +
                                (c.read_only ? " read-only" : "") + (exact ? " exact" : " in another case");
      // The row before may have left the file without write permission; removing it gives this
      // round a new file with ordinary permissions.
      fs::remove(Linux("F.DAT"));
      dir_.Write("F.DAT", "old");
      if (c.read_only) fs::permissions(Linux("F.DAT"), fs::perms::owner_read | fs::perms::group_read);
      std::string name = c.name;
      // The round for another case lowers the whole name, directories included. The cast matters
      // because tolower is undefined for a negative char.
      if (!exact)
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      SetLastError(12345);
      HANDLE file = Open(name, c.access, kShareAll, c.disposition);
      // ERROR_ALREADY_EXISTS goes with a success here: CREATE_ALWAYS and OPEN_ALWAYS use it to say
      // that the file was there before. The table therefore needs no separate column for whether
      // the open succeeds.
      const bool opens = c.last_error == ERROR_SUCCESS || c.last_error == ERROR_ALREADY_EXISTS;
      EXPECT_EQ(file != INVALID_HANDLE_VALUE, opens) << label;
      EXPECT_EQ(GetLastError(), c.last_error) << label;
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
      EXPECT_EQ(dir_.Read("F.DAT"), c.content_after) << label;
      EXPECT_EQ(GetFileAttributesA(System(name).c_str()), c.attributes) << label;
    }
  }
}

TEST_F(FileTest, ReadsMoveThePositionAndReadingAtTheEndGivesZeroBytes) {
  dir_.Write("F.DAT", "abcdef");
  HANDLE file = Open("F.DAT", GENERIC_READ);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[16];
  DWORD read = 99;
  EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
  ASSERT_TRUE(ReadFile(file, buffer, 3, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "cde");
  // The first read went from 2 to 5, so one byte of the six is left. A short read succeeds, and
  // the count is what tells its length.
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "f");
  // At the end of the file the call still succeeds, with a count of 0; ReadRest takes that as its
  // signal to stop.
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 0u);

  LARGE_INTEGER position;
  // One byte back from the end of 6 is position 5.
  ASSERT_TRUE(SetFilePointerEx(file, LARGE_INTEGER{.QuadPart = -1}, &position, FILE_END));
  EXPECT_EQ(position.QuadPart, 5);
  // Ten back from 5 would be -5. The move is refused and the position stays at 5, as the next
  // lines confirm.
  EXPECT_EQ(SetFilePointer(file, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 5u);
  // Starts at 99 to show that the call does write the high half, which is 0 for a file this small.
  DWORD high = 99;
  EXPECT_EQ(GetFileSize(file, &high), 6u);
  EXPECT_EQ(high, 0u);
  CloseHandle(file);
}

// The position belongs to the handle: its duplicates move it with it, another open has its own.
TEST_F(FileTest, ADuplicateSharesThePositionAndAnotherOpenKeepsItsOwn) {
  dir_.Write("F.DAT", "abcdefgh");
  HANDLE original = Open("F.DAT", GENERIC_READ | GENERIC_WRITE);
  HANDLE other = Open("F.DAT", GENERIC_READ);
  ASSERT_NE(original, INVALID_HANDLE_VALUE);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  HANDLE duplicate = DuplicateFileHandle(original);
  ASSERT_NE(duplicate, INVALID_HANDLE_VALUE);
  char buffer[8];
  DWORD count = 0;
  // These two reads take ab and then cd: the second starts where the first stopped although it
  // goes through the other handle.
  ASSERT_TRUE(ReadFile(original, buffer, 2, &count, nullptr));
  ASSERT_TRUE(ReadFile(duplicate, buffer, 2, &count, nullptr));
  EXPECT_EQ(std::string(buffer, count), "cd");
  // The shared position is 4 by now, so the X replaces the e and both handles stand at 5.
  ASSERT_TRUE(WriteFile(duplicate, "X", 1, &count, nullptr));
  EXPECT_EQ(SetFilePointer(original, 0, nullptr, FILE_CURRENT), 5u);
  EXPECT_EQ(SetFilePointer(duplicate, -1, nullptr, FILE_END), 7u);
  // Cuts at 7, where the move through the duplicate left the shared position, so the h goes and
  // abcdXfg remains.
  ASSERT_TRUE(SetEndOfFile(original));
  // This open has not read yet and is still at 0, whatever the other two did; it does see their
  // changes to the content.
  ASSERT_TRUE(ReadFile(other, buffer, 3, &count, nullptr));
  EXPECT_EQ(std::string(buffer, count), "abc");
  EXPECT_EQ(ReadRest(other), "dXfg");
  CloseHandle(duplicate);
  CloseHandle(original);
  CloseHandle(other);
}

// An open that denies writing answers the length from what it kept; every change through it or its
// duplicate must keep that true.
TEST_F(FileTest, AnOpenThatDeniesWritingKnowsTheLengthThroughEveryChangeOfItsOwnAndItsDuplicates) {
  dir_.Write("F.DAT", "abcdefgh");
  // Sharing reading alone is what denies writing to others.
  HANDLE original = Open("F.DAT", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
  ASSERT_NE(original, INVALID_HANDLE_VALUE);
  HANDLE duplicate = DuplicateFileHandle(original);
  ASSERT_NE(duplicate, INVALID_HANDLE_VALUE);
  struct Step {
    const char* what;
    HANDLE through;
    LONG at;          // position before the change
    const char* put;  // written there, or nullptr to end the file there
    DWORD length;     // the file's length after it
  };
  // The steps build on one another, from 8 bytes: overwriting 2 and 3 keeps 8, ij at 8 gives 10, Z
  // at 14 gives 15, the cut gives 5, ending at 9 lengthens it again, and q at 8 replaces the last
  // byte. They alternate between the two handles, so each has to learn of the other's changes.
  const Step steps[] = {
      {"overwrite inside", original, 2, "XY", 8},     {"append at the end", duplicate, 8, "ij", 10},
      {"write past the end", original, 14, "Z", 15}, {"end it shorter", duplicate, 5, nullptr, 5},
      {"end it longer", original, 9, nullptr, 9},    {"overwrite the last byte", duplicate, 8, "q", 9},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(SetFilePointer(step.through, step.at, nullptr, FILE_BEGIN), static_cast<DWORD>(step.at));
    DWORD count = 0;
    if (step.put)
      ASSERT_TRUE(WriteFile(step.through, step.put, static_cast<DWORD>(strlen(step.put)), &count, nullptr));
    else
      ASSERT_TRUE(SetEndOfFile(step.through));
    // The file system's own figure comes first; the lengths that the handles answer are then held
    // against the same number.
    EXPECT_EQ(fs::file_size(Linux("F.DAT")), step.length);
    for (HANDLE handle : {original, duplicate}) {
      EXPECT_EQ(GetFileSize(handle, nullptr), step.length);
      // A move relative to the end is computed from the length, so a stale one would show here as
      // well.
      EXPECT_EQ(SetFilePointer(handle, 0, nullptr, FILE_END), step.length);
    }
  }
  CloseHandle(duplicate);
  CloseHandle(original);
}

TEST_F(FileTest, HandlesRefuseTheAccessTheyWereNotOpenedFor) {
  dir_.Write("F.DAT", "abc");
  // Both opens share reading and writing; otherwise the second would fail with a sharing violation
  // before the access could be tested.
  HANDLE reader = Open("F.DAT", GENERIC_READ);
  HANDLE writer = Open("F.DAT", GENERIC_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  char buffer[4] = {};
  DWORD count = 0;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SetEndOfFile(reader));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(ReadFile(writer, buffer, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  ASSERT_TRUE(WriteFile(writer, "XY", 2, &count, nullptr));
  EXPECT_EQ(count, 2u);
  // The write left XYc with the position at 2, so ending the file there drops the c.
  ASSERT_TRUE(SetEndOfFile(writer));
  EXPECT_EQ(dir_.Read("F.DAT"), "XY");
  CloseHandle(reader);
  CloseHandle(writer);
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The file-size limit makes the kernel stop an append part way, as a full disk would. An open that
// denies writing keeps the length itself, and must still know the old one afterwards. The cut back
// is a change that the observer sees: a failing device that refuses it leaves the bytes written.
TEST_F(FileTest, AnAppendThatFailsPartWayIsCutBackToTheOldLength) {
  // The share mode decides whether the open denies writing to others, and failing_device whether
  // the cut back to the old length is refused; the four rows pair each with each.
  const struct {
    DWORD share;
    bool failing_device;
  } cases[] = {{kShareAll, false}, {FILE_SHARE_READ, false}, {kShareAll, true}, {FILE_SHARE_READ, true}};
  for (const auto& [share, failing_device] : cases) {
    SCOPED_TRACE(std::to_string(share) + (failing_device ? ", the cut refused" : ""));
    dir_.Write("F.DAT", std::string(600, 'a'));
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // The size limit is a property of the whole process, and a hard limit cannot be raised again
    // without privilege, so it is set in a child that ends right after.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The default action of SIGXFSZ would kill the child at the limit; with the signal ignored,
      // the write returns an error instead.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{1000, 1000};
      setrlimit(RLIMIT_FSIZE, &limit);
      if (failing_device) {
        // Fails the change named SetEndOfFile and lets the others through: the append itself
        // reaches the disk, and the cut that should undo it is refused.
        SetFileChangeObserver([](const char* change, const char*) -> DWORD {
          return std::string(change) == "SetEndOfFile" ? ERROR_GEN_FAILURE : ERROR_SUCCESS;
        });
      }
      HANDLE file = Open("F.DAT", GENERIC_WRITE, share);
      SetFilePointer(file, 0, nullptr, FILE_END);
      const std::string record(1000, 'b');
      DWORD written = 99;
      // The elements of a braced list are evaluated from left to right, so the error and the count
      // are taken after the write and before the two calls behind them can change the last error.
      // Another order would report something else.
      const DWORD outcome[] = {static_cast<DWORD>(WriteFile(file, record.data(), 1000, &written, nullptr)),
                               GetLastError(), written, SetFilePointer(file, 0, nullptr, FILE_CURRENT),
                               GetFileSize(file, nullptr)};
      // _exit leaves without running the exit handlers or flushing the buffers that the fork
      // copied from the test process.
      _exit(write(report[1], outcome, sizeof outcome) == sizeof outcome ? 0 : 1);
    }
    // With the parent's copy of the writing end closed, a child that dies early makes the read
    // below return at once instead of waiting for ever.
    close(report[1]);
    DWORD outcome[5] = {};
    ASSERT_EQ(read(report[0], outcome, sizeof outcome), static_cast<ssize_t>(sizeof outcome));
    close(report[0]);
    waitpid(child, nullptr, 0);
    // From 600 bytes the limit of 1000 lets 400 of the 1000 through. After the cut, the length and
    // the position are 600 and the count is 0; with the cut refused they are 1000 and 400.
    const DWORD length = failing_device ? 1000 : 600;
    EXPECT_EQ(outcome[0], static_cast<DWORD>(FALSE));
    EXPECT_EQ(outcome[1], ERROR_DISK_FULL);
    EXPECT_EQ(outcome[2], length - 600);
    EXPECT_EQ(outcome[3], length);
    EXPECT_EQ(outcome[4], length);
    EXPECT_EQ(fs::file_size(Linux("F.DAT")), length);
  }
}

// Adds to the directory a fixed set of names in mixed case for the searches, and a helper that
// runs one search from first match to last.
class FindTest : public FileTest {
 protected:
  void SetUp() override {
    for (const char* name : {"PPOP0124.DAT", "ppop0224.dat", "PPOP01.DAT", "PPOPX.TRA", "outro.tra"})
      dir_.Write(name, "12345");
    // A directory with a name like the files': a search by pattern has to return it among them.
    fs::create_directory(Linux("PPOP9999.DAT"));
  }
  // The names that a search finds, in order, or the error that ended it early.
  std::vector<std::string> FindAll(const std::string& pattern, DWORD* first_error = nullptr) const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    // The error is read straight after the call that set it, before another call can replace it.
    if (first_error) *first_error = search == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already filled in the first match, so its name is taken before the next
    // one is asked for.
    do names.push_back(data.cFileName);
    while (FindNextFileA(search, &data));
    // The loop stops at whatever failure comes; this tells the end of the matches from a search
    // that broke off.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
  }
};

TEST_F(FindTest, WildcardsMatchWithoutRegardToCaseInNameOrder) {
  char pattern[MAX_PATH];
  // The four question marks stand for exactly four characters here: ppop0224.dat fits, while
  // PPOP01.DAT has two there and is left out.
  std::snprintf(pattern, sizeof pattern, "%s%s????.dat", dir_.windows_path().c_str(), "ppop");
  EXPECT_EQ(FindAll(pattern), (std::vector<std::string>{"PPOP0124.DAT", "ppop0224.dat", "PPOP9999.DAT"}));
  // The order disregards case as well: by byte value the capital P of PPOPX.TRA would come before
  // the small o.
  EXPECT_EQ(FindAll(System("*.TRA")), (std::vector<std::string>{"outro.tra", "PPOPX.TRA"}));
  EXPECT_EQ(FindAll(System("ppop01.dat")), (std::vector<std::string>{"PPOP01.DAT"}));
  // PPOP01.DAT precedes PPOP0124.DAT because the dot sorts before the digit 2. The directory's own
  // two entries come first.
  EXPECT_EQ(FindAll(System("*")),
            (std::vector<std::string>{".", "..", "outro.tra", "PPOP01.DAT", "PPOP0124.DAT", "ppop0224.dat",
                                      "PPOP9999.DAT", "PPOPX.TRA"}));
}

TEST_F(FindTest, FindDataCarriesSizeAndAttributes) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(System("PPOP0124.dat").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // One unit of the high half is about 429 seconds counted from 1601, so 0 would mean that the
  // time was not filled in.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  FindClose(search);
  search = FindFirstFileA(System("PPOP9999.DAT").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(search);
}

TEST_F(FindTest, AttributeDataByNameGivesWhatASearchGives) {
  // Two spellings of one file, neither as on disk, and the directory, whose attributes differ.
  for (const char* nome : {"PPOP0124.dat", "ppop0124.DAT", "PPOP9999.DAT"}) {
    SCOPED_TRACE(nome);
    WIN32_FIND_DATAA achado;
    HANDLE search = FindFirstFileA(System(nome).c_str(), &achado);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The data was filled in by the first call, so the search can be closed before it is compared.
    FindClose(search);
    WIN32_FILE_ATTRIBUTE_DATA dados;
    ASSERT_TRUE(GetFileAttributesExA(System(nome).c_str(), GetFileExInfoStandard, &dados));
    EXPECT_EQ(dados.dwFileAttributes, achado.dwFileAttributes);
    EXPECT_EQ(dados.nFileSizeLow, achado.nFileSizeLow);
    EXPECT_EQ(dados.nFileSizeHigh, achado.nFileSizeHigh);
    EXPECT_EQ(dados.ftLastWriteTime.dwLowDateTime, achado.ftLastWriteTime.dwLowDateTime);
  }
  WIN32_FILE_ATTRIBUTE_DATA dados;
  EXPECT_FALSE(GetFileAttributesExA(System("NADA.DAT").c_str(), GetFileExInfoStandard, &dados));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A missing name in an existing directory and a missing directory on the way have different
  // codes, and callers can tell them apart.
  EXPECT_FALSE(GetFileAttributesExA(System("NADA\\X.DAT").c_str(), GetFileExInfoStandard, &dados));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// The date of a file time, in universal time.
std::string Date(const FILETIME& time) {
  SYSTEMTIME date;
  if (!FileTimeToSystemTime(&time, &date)) return "invalid";
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", date.wYear, date.wMonth, date.wDay, date.wHour,
                date.wMinute, date.wSecond);
  return text;
}

// Every file written after 19/01/2038 carries such a time: each call of the layer reads the status
// of the file it names.
TEST_F(FileTest, AFileDatedPast2038IsOpenedFoundReadForItsAttributesAndRenamed) {
  dir_.Write("PPOP0140.DAT", "dados");
  // The number is past 2,147,483,647, the largest that a signed 32-bit count of seconds holds, so
  // a status read with such a count could not represent it.
  dir_.SetTimes("PPOP0140.DAT", 2'208'988'800);  // 01/01/2040 00:00 UTC
  for (int open = 0; open < 2; ++open) {  // the second takes the descriptor that the first kept
    HANDLE file = Open("ppop0140.dat", GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "open " << open << ": " << GetLastError();
    EXPECT_EQ(ReadRest(file), "dados");
    CloseHandle(file);
  }

  WIN32_FIND_DATAA found;
  // The pattern leads through the directory listing rather than a lookup of one name.
  HANDLE search = FindFirstFileA(System("ppop????.dat").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << GetLastError();
  FindClose(search);
  EXPECT_STREQ(found.cFileName, "PPOP0140.DAT");
  EXPECT_EQ(Date(found.ftLastWriteTime), "2040-01-01 00:00:00");

  EXPECT_EQ(GetFileAttributesA(System("PPOP0140.DAT").c_str()), FILE_ATTRIBUTE_ARCHIVE);
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA(System("PPOP0140.DAT").c_str(), GetFileExInfoStandard, &data)) << GetLastError();
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(Date(data.ftLastWriteTime), "2040-01-01 00:00:00");

  // A rename keeps the time of the last write, so the new name must show the same date.
  ASSERT_TRUE(MoveFileA(System("PPOP0140.DAT").c_str(), System("PPOP0240.DAT").c_str())) << GetLastError();
  ASSERT_TRUE(GetFileAttributesExA(System("PPOP0240.DAT").c_str(), GetFileExInfoStandard, &data)) << GetLastError();
  EXPECT_EQ(Date(data.ftLastWriteTime), "2040-01-01 00:00:00");
  EXPECT_TRUE(DeleteFileA(System("PPOP0240.DAT").c_str())) << GetLastError();
  EXPECT_FALSE(fs::exists(Linux("PPOP0240.DAT")));
}

TEST_F(FindTest, NoMatchIs2AndAMissingDirectoryIs3) {
  DWORD error = 0;
  EXPECT_TRUE(FindAll(System("*.XYZ"), &error).empty());
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(FindAll(System("NADA\\*.DAT"), &error).empty());
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  // A file in the place of a directory counts as a path not found, not as a search without
  // matches.
  EXPECT_TRUE(FindAll(System("PPOP01.DAT\\*"), &error).empty());
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
}

TEST_F(FileTest, RenameNeverReplacesAnExistingTargetNorACaseVariantOfIt) {
  dir_.Write("A.DAT", "a");
  dir_.Write("b.dat", "b");
  // The second spelling matters because Linux itself would accept B.DAT beside b.dat; the layer
  // has to see that they are one name.
  for (const char* target : {"b.dat", "B.DAT"}) {
    EXPECT_FALSE(MoveFileA(System("A.DAT").c_str(), System(target).c_str())) << target;
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << target;
  }
  EXPECT_EQ(dir_.Read("A.DAT"), "a");
  EXPECT_EQ(dir_.Read("b.dat"), "b");

  // The source is found as A.DAT, and the file takes the new name in the spelling given.
  ASSERT_TRUE(MoveFileA(System("a.dat").c_str(), System("c.dat").c_str()));
  EXPECT_EQ(dir_.Read("c.dat"), "a");
  // The target found without regard to case is the source itself, so this is no clash, unlike the
  // two refusals above.
  ASSERT_TRUE(MoveFileA(System("c.dat").c_str(), System("C.DAT").c_str()));  // only the case changes
  EXPECT_EQ(dir_.Read("C.DAT"), "a");
  EXPECT_FALSE(fs::exists(Linux("c.dat")));

  EXPECT_FALSE(MoveFileA(System("nada.dat").c_str(), System("d.dat").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Here it is the target's directory that is missing; the source exists.
  EXPECT_FALSE(MoveFileA(System("C.DAT").c_str(), System("NADA\\d.dat").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileTest, DeleteAndRenameOfAnOpenFileGiveSharingViolationUnlessItSharesDelete) {
  // blocks says whether the open stands in the way of both the rename and the delete. It does so
  // in the rows that have data access and do not share delete.
  struct Case {
    DWORD access;
    DWORD share;
    bool blocks;
  } cases[] = {
      {GENERIC_READ, kShareAll, true},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, true},
      {GENERIC_READ, kShareAll | FILE_SHARE_DELETE, false},
      {0, 0, false},  // an open without data access takes no part in sharing
  };
  for (const Case& c : cases) {
    dir_.Write("F.DAT", "f");
    HANDLE file = Open("F.DAT", c.access, c.share);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string label = "access " + std::to_string(c.access) + " share " + std::to_string(c.share);
    // The negation turns the BOOL into the question that blocks answers: was the call refused.
    EXPECT_EQ(!MoveFileA(System("F.DAT").c_str(), System("G.DAT").c_str()), c.blocks) << label;
    if (c.blocks) {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << label;
    }
    // A rename that went through has moved the file, so the delete is tried on the name it has by
    // then.
    const std::string name = c.blocks ? "F.DAT" : "G.DAT";
    EXPECT_EQ(!DeleteFileA(System(name).c_str()), c.blocks) << label;
    if (c.blocks) {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << label;
    }
    EXPECT_EQ(fs::exists(Linux(name)), c.blocks) << label;
    CloseHandle(file);
    // The same delete works once the handle is closed, which shows that the open was what refused
    // it. It also clears the file away for the next row.
    if (c.blocks) {
      EXPECT_TRUE(DeleteFileA(System("F.DAT").c_str())) << label;
    }
  }
}

TEST_F(FileTest, ReadOnlyAttributeRefusesWriteOpensTruncationAndDelete) {
  dir_.Write("F.DAT", "keep");
  ASSERT_TRUE(SetFileAttributesA(System("f.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesA(System("F.DAT").c_str()), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);

  // The third row asks only to read, but CREATE_ALWAYS would empty the file, and that counts as a
  // change to it.
  struct Case {
    DWORD access;
    DWORD disposition;
  } refused[] = {{GENERIC_WRITE, OPEN_EXISTING},
                 {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS},
                 {GENERIC_READ, CREATE_ALWAYS},
                 {GENERIC_WRITE, TRUNCATE_EXISTING}};
  for (const Case& c : refused) {
    EXPECT_EQ(Open("F.DAT", c.access, kShareAll, c.disposition), INVALID_HANDLE_VALUE) << c.disposition;
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << c.disposition;
  }
  EXPECT_FALSE(DeleteFileA(System("F.DAT").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(dir_.Read("F.DAT"), "keep");

  // Reading is not touched by the attribute.
  HANDLE reader = Open("F.DAT", GENERIC_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadRest(reader), "keep");
  CloseHandle(reader);
  // FILE_ATTRIBUTE_NORMAL stands for no attributes and so clears read-only; the file still reports
  // the archive attribute, and can now be deleted.
  ASSERT_TRUE(SetFileAttributesA(System("F.DAT").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA(System("F.DAT").c_str()), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(DeleteFileA(System("F.DAT").c_str()));
}

TEST_F(FileTest, AFileCreatedReadOnlyIsWritableOnlyThroughItsCreatingHandle) {
  // The attribute is set from the creation on, yet this handle was granted writing as part of
  // creating the file. It is the later open that gets refused.
  HANDLE file = Open("R.DAT", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "ro", 2, &written, nullptr));
  CloseHandle(file);
  EXPECT_EQ(Open("R.DAT", GENERIC_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(dir_.Read("R.DAT"), "ro");
}

TEST_F(FileTest, DirectoriesAreCreatedRemovedAndRefusedAsFiles) {
  dir_.Write("PP/PPMESTRE.DAT", "m");
  EXPECT_FALSE(CreateDirectoryA(System("pp").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Only the last directory of a path is created, so the missing X makes it a path not found.
  EXPECT_FALSE(CreateDirectoryA(System("X\\Y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(CreateDirectoryA(System("pp\\SUB").c_str(), nullptr));
  EXPECT_TRUE(fs::is_directory(Linux("PP/SUB")));

  EXPECT_EQ(Open("PP", GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DeleteFileA(System("PP").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetFileAttributesA(System("pp").c_str()), FILE_ATTRIBUTE_DIRECTORY);

  // PP still holds PPMESTRE.DAT and SUB; a directory has to be empty to be removed.
  EXPECT_FALSE(RemoveDirectoryA(System("PP").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // Naming a file gives an error of its own, distinct from that of a directory with content.
  EXPECT_FALSE(RemoveDirectoryA(System("PP\\PPMESTRE.DAT").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_TRUE(RemoveDirectoryA(System("pp\\sub").c_str()));
  EXPECT_FALSE(fs::exists(Linux("PP/SUB")));
}

TEST_F(FileTest, MakeSureDirectoryPathExistsCreatesEachMissingDirectoryUpToTheLastBackslash) {
  dir_.Write("PP/PPMESTRE.DAT", "m");
  // What follows the last backslash is taken for a file name and is not created. The existing PP
  // serves for pp, so no second directory differing in case appears.
  ASSERT_TRUE(MakeSureDirectoryPathExists(System("pp\\NOVO\\SUB\\arquivo.dat").c_str()));
  EXPECT_TRUE(fs::is_directory(Linux("PP/NOVO/SUB")));
  EXPECT_FALSE(fs::exists(Linux("PP/NOVO/SUB/arquivo.dat")));
  EXPECT_FALSE(fs::exists(Linux("pp")));
  // With the backslash at the end, novo counts as a directory, and it is found as the NOVO made
  // above.
  EXPECT_TRUE(MakeSureDirectoryPathExists(System("PP\\novo\\").c_str()));
  EXPECT_FALSE(fs::exists(Linux("PP/novo")));
  // A file stands where a directory is needed, so nothing can be made below it.
  EXPECT_FALSE(MakeSureDirectoryPathExists(System("PP\\PPMESTRE.DAT\\X\\").c_str()));
}

TEST_F(FileTest, TempPathComesFromTmpdirInTheSystemsForm) {
  const char* saved = std::getenv("TMPDIR");
  // Copied into a string because the setenv below may invalidate the text that getenv points to.
  const std::string previous = saved ? saved : "";
  setenv("TMPDIR", dir_.path().c_str(), 1);
  char buffer[MAX_PATH];
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer), dir_.windows_path());
  EXPECT_EQ(length, dir_.windows_path().size());
  // A buffer too small gets the size it would need, with the zero, hence one more than the length
  // that a success returns.
  EXPECT_EQ(GetTempPathA(3, buffer), length + 1);
  // The environment belongs to the whole process, so the old value is put back, or the variable
  // removed if there was none.
  if (saved) setenv("TMPDIR", previous.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST_F(FileTest, TempFileNameWithUniqueZeroCreatesANewFileEachTime) {
  char first[MAX_PATH], second[MAX_PATH];
  const std::string directory = dir_.windows_path();
  // The directory is passed without its last backslash here and with it further down; both forms
  // must work.
  const UINT number = GetTempFileNameA(directory.substr(0, directory.size() - 1).c_str(), "QVTESTE", 0, first);
  ASSERT_NE(number, 0u);
  char expected[MAX_PATH];
  // Of the prefix the first three characters are used, QVT from QVTESTE, followed by the number in
  // at least four upper-case hexadecimal digits.
  std::snprintf(expected, sizeof expected, "%sQVT%04X.tmp", directory.c_str(), number);
  EXPECT_STREQ(first, expected);
  EXPECT_NE(GetFileAttributesA(first), INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(GetTempFileNameA(directory.c_str(), "QVTESTE", 0, second), 0u);
  EXPECT_STRNE(first, second);

  // A number other than 0 is used as it is and no file is made: 0x1A2B gives just the name
  // QV1A2B.tmp.
  EXPECT_EQ(GetTempFileNameA(directory.c_str(), "QV", 0x1A2B, second), 0x1A2Bu);
  EXPECT_EQ(std::string(second), directory + "QV1A2B.tmp");
  EXPECT_EQ(GetFileAttributesA(second), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetTempFileNameA(System("NADA").c_str(), "QV", 0, second), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileTest, CopyRefusesAnExistingTargetWhenAskedAndKeepsTheReadOnlyAttribute) {
  dir_.Write("A.DAT", std::string(100000, 'x'));
  dir_.Write("B.DAT", "b");
  // The last argument is TRUE to fail on an existing target and FALSE to replace it.
  EXPECT_FALSE(CopyFileA(System("a.dat").c_str(), System("b.dat").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(dir_.Read("B.DAT"), "b");
  ASSERT_TRUE(CopyFileA(System("a.dat").c_str(), System("b.dat").c_str(), FALSE));
  EXPECT_EQ(dir_.Read("B.DAT"), dir_.Read("A.DAT"));

  ASSERT_TRUE(SetFileAttributesA(System("A.DAT").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CopyFileA(System("A.DAT").c_str(), System("C.DAT").c_str(), TRUE));
  EXPECT_NE(GetFileAttributesA(System("C.DAT").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // A copy whose source is missing must not leave an empty target behind.
  EXPECT_FALSE(CopyFileA(System("NADA.DAT").c_str(), System("D.DAT").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(fs::exists(Linux("D.DAT")));
}

// What the crash tests' observer was told: the call, the file's name and its size when told ("-"
// when missing), so that a change reported after it was made shows.
std::vector<std::string> changes_heard;

DWORD HearChange(const char* change, const char* path) {
  // Passing an error_code makes file_size report a missing file instead of throwing; this is the
  // usual case when a creation is announced.
  std::error_code error;
  const auto size = fs::file_size(path, error);
  changes_heard.push_back(std::string(change) + " " + fs::path(path).filename().string() + " " +
                          (error ? "-" : std::to_string(size)));
  // ERROR_SUCCESS lets the change go ahead; another value would make the call fail with it.
  return ERROR_SUCCESS;
}

TEST_F(FileTest, TheChangeObserverHearsOfEachChangeOnDiskBeforeItIsMadeAndOfNothingElse) {
  dir_.Write("F.DAT", "old");
  dir_.Write("G.DAT", "gg");
  dir_.Write("S.DAT", "s");
  HANDLE file = Open("f.dat", GENERIC_READ | GENERIC_WRITE);
  HANDLE reader = Open("f.dat", GENERIC_READ);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  char buffer[8];
  DWORD done = 0;
  const auto open_and_close = [&](const char* name, DWORD disposition) {
    HANDLE opened = Open(name, GENERIC_WRITE, kShareAll, disposition);
    EXPECT_NE(opened, INVALID_HANDLE_VALUE) << name;
    CloseHandle(opened);
  };
  // The rows run in order on the files the earlier ones left. The read moves the position to 3, so
  // the write of 4 reports the old size 3 and makes 7, which the cut then reports. G.DAT reports 2
  // when it is emptied, then 0 when renamed and, as H.DAT, when deleted. An existing file is named
  // as on disk, even when opened as g.dat.
  const struct {
    const char* label;
    std::function<void()> call;
    std::vector<std::string> heard;
  } cases[] = {
      {"a read", [&] { EXPECT_TRUE(ReadFile(file, buffer, 3, &done, nullptr)); }, {}},
      {"an open of an existing file", [&] { open_and_close("g.dat", OPEN_ALWAYS); }, {}},
      {"a write", [&] { EXPECT_TRUE(WriteFile(file, "new!", 4, &done, nullptr)); }, {"WriteFile F.DAT 3"}},
      {"a write of nothing", [&] { EXPECT_TRUE(WriteFile(file, "", 0, &done, nullptr)); }, {}},
      {"a write refused", [&] { EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr)); }, {}},
      {"a cut",
       [&] {
         SetFilePointer(file, 1, nullptr, FILE_BEGIN);
         EXPECT_TRUE(SetEndOfFile(file));
       },
       {"SetEndOfFile F.DAT 7"}},
      {"a create that truncates", [&] { open_and_close("g.dat", CREATE_ALWAYS); }, {"CreateFileA G.DAT 2"}},
      {"an open that creates", [&] { open_and_close("n.dat", OPEN_ALWAYS); }, {"CreateFileA n.dat -"}},
      {"a delete of an open file", [&] { EXPECT_FALSE(DeleteFileA(System("F.DAT").c_str())); }, {}},
      {"a rename", [&] { EXPECT_TRUE(MoveFileA(System("G.DAT").c_str(), System("H.DAT").c_str())); },
       {"MoveFileA G.DAT 0"}},
      {"a delete", [&] { EXPECT_TRUE(DeleteFileA(System("h.dat").c_str())); }, {"DeleteFileA H.DAT 0"}},
      {"a copy", [&] { EXPECT_TRUE(CopyFileA(System("S.DAT").c_str(), System("C.DAT").c_str(), TRUE)); },
       {"CreateFileA C.DAT -", "WriteFile C.DAT 0"}},
  };
  for (const auto& c : cases) {
    changes_heard.clear();
    // Set after the opens above, so that only the row's own call is heard. Setting one returns the
    // observer it replaces: none here, and HearChange when it is taken away.
    ASSERT_EQ(SetFileChangeObserver(&HearChange), nullptr) << c.label;
    c.call();
    EXPECT_EQ(SetFileChangeObserver(nullptr), &HearChange) << c.label;
    EXPECT_EQ(changes_heard, c.heard) << c.label;
  }
  CloseHandle(reader);
  CloseHandle(file);
}

// The failure tests' full disk: a change that the observer fails answers its error and leaves
// the disk as it was.
DWORD FailChange(const char*, const char*) { return ERROR_DISK_FULL; }

TEST_F(FileTest, AChangeThatTheObserverFailsAnswersItsErrorAndChangesNothing) {
  dir_.Write("F.DAT", "old");
  dir_.Write("G.DAT", "gg");
  HANDLE file = Open("f.dat", GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  // Each call returns whether it succeeded, the opens included, so the loop can expect FALSE of
  // them all.
  const struct {
    const char* label;
    std::function<BOOL()> call;
  } cases[] = {
      {"a write", [&] { return WriteFile(file, "new!", 4, &done, nullptr); }},
      {"a cut",
       [&] {
         SetFilePointer(file, 1, nullptr, FILE_BEGIN);
         return SetEndOfFile(file);
       }},
      {"a create that truncates",
       [&] {
         HANDLE opened = Open("f.dat", GENERIC_WRITE, kShareAll, CREATE_ALWAYS);
         if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
         return opened != INVALID_HANDLE_VALUE;
       }},
      {"an open that creates",
       [&] {
         HANDLE opened = Open("n.dat", GENERIC_WRITE, kShareAll, OPEN_ALWAYS);
         if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
         return opened != INVALID_HANDLE_VALUE;
       }},
      {"a rename", [&] { return MoveFileA(System("G.DAT").c_str(), System("H.DAT").c_str()); }},
      {"a delete", [&] { return DeleteFileA(System("G.DAT").c_str()); }},
      {"a directory", [&] { return CreateDirectoryA(System("D").c_str(), nullptr); }},
  };
  for (const auto& c : cases) {
    SetFileChangeObserver(&FailChange);
    const BOOL made = c.call();
    // Taken before the observer is removed and before the checks, which could change the last
    // error.
    const DWORD error = GetLastError();
    SetFileChangeObserver(nullptr);
    EXPECT_FALSE(made) << c.label;
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DISK_FULL)) << c.label;
    EXPECT_EQ(dir_.Read("F.DAT"), "old") << c.label;
    EXPECT_EQ(dir_.Read("G.DAT"), "gg") << c.label;
    // None of the names that the calls would have made may exist, not even as an empty file.
    EXPECT_FALSE(fs::exists(Linux("n.dat")) || fs::exists(Linux("H.DAT")) || fs::exists(Linux("D"))) << c.label;
  }
  CloseHandle(file);
}

TEST_F(FileTest, LockedRangesKeepOtherHandlesOut) {
  dir_.Write("F.DAT", "0123456789");
  HANDLE first = Open("F.DAT", GENERIC_READ);
  HANDLE second = Open("F.DAT", GENERIC_READ);
  // The arguments are the offset and then the length, each as a low and a high half: this locks
  // bytes 0 to 9.
  ASSERT_TRUE(LockFile(first, 0, 0, 10, 0));
  // Bytes 5 to 14 overlap the first lock in 5 to 9.
  EXPECT_FALSE(LockFile(second, 5, 0, 10, 0));
  EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
  // Bytes 10 to 14 touch the first lock without overlapping it. They also lie past the end of the
  // 10-byte file, which a lock may.
  EXPECT_TRUE(LockFile(second, 10, 0, 5, 0));
  ASSERT_TRUE(UnlockFile(first, 0, 0, 10, 0));
  EXPECT_TRUE(LockFile(second, 5, 0, 5, 0));
  // 0x40000000 in the high half makes the offset 2 to the power of 62.
  EXPECT_FALSE(LockFile(first, 0, 0x40000000, 1, 0));  // would reach the share markers
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(first);
  CloseHandle(second);
}

TEST(NetworkFileSystem, OnlyNfsAndSmbMagicsAreRefused) {
  // The two near misses, 0x6968 and 0xFF534D43, show that the values are compared exactly and not
  // by range.
  struct Case {
    uint32_t magic;
    const char* what;
    bool network;
  } cases[] = {
      {0x6969, "nfs", true},
      {0x517B, "smbfs", true},
      {0xFF534D42, "cifs", true},
      {0xFE534D42, "smb2", true},
      {0xEF53, "ext2/3/4", false},
      {0x01021994, "tmpfs", false},
      {0x794C7630, "overlayfs", false},
      {0x58465342, "xfs", false},
      {0x9123683E, "btrfs", false},
      {0x65735546, "fuse", false},
      {0x6968, "one below nfs", false},
      {0xFF534D43, "one past cifs", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNetworkFileSystem(c.magic), c.network) << c.what;
}

// The layer cannot keep share modes on a network mount, so it opens nothing there.
// How many descriptors of this process lead to deleted files of the directory.
int DescriptorsOfDeletedFiles(const std::string& directory) {
  int found = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    // With an error_code, an entry whose link can no longer be read is passed over instead of
    // throwing.
    std::error_code error;
    const std::string target = fs::read_symlink(entry.path(), error).string();
    // Linux adds this ending to the link of a descriptor whose file has lost its name, by a delete
    // or by a rename over it. The rfind from 0 tests that the path begins with the directory.
    if (!error && target.rfind(directory, 0) == 0 && target.find(" (deleted)") != std::string::npos) ++found;
  }
  return found;
}

// A closed handle's descriptor is kept for the next open of the name, which must still find what
// the name holds now, whatever another program did to it meanwhile (it changes the name without
// this layer).
TEST_F(FileTest, AnOpenFindsWhatTheNameHoldsNowAfterAnotherProgramChangedIt) {
  constexpr DWORD R = GENERIC_READ, RW = GENERIC_READ | GENERIC_WRITE;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
    DWORD access, disposition;
    DWORD error;          // of the open after the change
    const char* content;  // what it then reads
  } cases[] = {
      {"replaced by a rename",
       [](const std::string& f) {
         // The new content is written to another file and moved over the name, so F.DAT then leads
         // to a different inode than the one kept.
         std::ofstream(f + ".new") << "new";
         fs::rename(f + ".new", f);
       },
       R, OPEN_EXISTING, ERROR_SUCCESS, "new"},
      {"deleted", [](const std::string& f) { fs::remove(f); }, R, OPEN_EXISTING, ERROR_FILE_NOT_FOUND, nullptr},
      {"deleted, then opened to create", [](const std::string& f) { fs::remove(f); }, RW, OPEN_ALWAYS,
       ERROR_SUCCESS, ""},
      {"made read-only, then opened to write",
       [](const std::string& f) {
         // Permissions are checked when a file is opened, so a descriptor kept from before would
         // still write; the layer has to notice the change by itself.
         const fs::perms writes = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
         fs::permissions(f, writes, fs::perm_options::remove);
       },
       RW, OPEN_EXISTING, ERROR_ACCESS_DENIED, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("F.DAT", "old");
    // Opening and closing with the row's own access leaves a descriptor that the later open could
    // wrongly reuse.
    CloseHandle(Open("F.DAT", c.access));
    c.change(Linux("F.DAT"));
    HANDLE file = Open("F.DAT", c.access, kShareAll, c.disposition);
    EXPECT_EQ(file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS, c.error);
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_EQ(ReadRest(file), c.content);
      CloseHandle(file);
    }
    EXPECT_EQ(DescriptorsOfDeletedFiles(dir_.path()), 0) << "the old file is no longer held";
    // Gives back the write permission that the read-only row takes, so that the file can be
    // written and removed again.
    if (fs::exists(Linux("F.DAT"))) fs::permissions(Linux("F.DAT"), fs::perms::owner_all, fs::perm_options::add);
  }
}

// A file that this process deletes or renames keeps no descriptor of it behind.
TEST_F(FileTest, DeleteAndRenameThroughThisProcessHoldNothingOfTheOldFile) {
  dir_.Write("F.DAT", "dados");
  dir_.Write("G.DAT", "outros");
  CloseHandle(Open("F.DAT", GENERIC_READ));
  ASSERT_TRUE(MoveFileA(System("F.DAT").c_str(), System("H.DAT").c_str()));
  CloseHandle(Open("G.DAT", GENERIC_READ));
  ASSERT_TRUE(DeleteFileA(System("G.DAT").c_str()));
  EXPECT_EQ(DescriptorsOfDeletedFiles(dir_.path()), 0);
  // The count above sees only files without a name, and the renamed one still has its name H.DAT.
  // This open covers that case: a descriptor kept under the old name must not answer for it.
  EXPECT_EQ(Open("F.DAT", GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Kept descriptors count against the process's limit: an open that finds none left closes them and
// tries again, so that as many files can be open at once as if none were kept.
TEST_F(FileTest, KeptDescriptorsGiveWayToOpensWhenTheProcessRunsOutOfDescriptors) {
  // More files than the limit of 128 set below, so that the loop of opens ends for want of
  // descriptors and not of files.
  constexpr int kFiles = 300;
  for (int i = 0; i < kFiles; ++i) dir_.Write("F" + std::to_string(i) + ".DAT", "x");
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    // Lowered in the child alone; the test process goes on with its own limit.
    const rlimit limit{128, 128};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(2);
    std::vector<int> free_descriptors;
    // Opens until the system refuses, which counts the descriptors that are really free whatever
    // the child inherited, and then gives them all back.
    for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) free_descriptors.push_back(fd);
    for (int fd : free_descriptors) close(fd);
    // Leaves up to 20 kept descriptors, which take places that the opens below need.
    for (int i = 0; i < 20; ++i) CloseHandle(Open("F" + std::to_string(i) + ".DAT", GENERIC_READ));
    int held = 0;
    // The handles stay open on purpose, one descriptor each. If the kept ones did not give way,
    // the loop would stop short of the number counted before.
    for (int i = 20; i < kFiles && Open("F" + std::to_string(i) + ".DAT", GENERIC_READ) != INVALID_HANDLE_VALUE; ++i)
      ++held;
    const int counts[] = {static_cast<int>(free_descriptors.size()), held};
    _exit(write(report[1], counts, sizeof counts) == sizeof counts ? 0 : 1);
  }
  close(report[1]);
  // The starting values differ, so they could not pass for an equal pair.
  int counts[2] = {-1, -2};
  ASSERT_EQ(read(report[0], counts, sizeof counts), static_cast<ssize_t>(sizeof counts));
  close(report[0]);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(counts[1], counts[0]) << "files held at once, against the descriptors that were free";
}

TEST_F(FileTest, OnANetworkFileSystemOpensDeletesAndRenamesFailWith50AndCreateNothing) {
  dir_.Write("F.DAT", "dados");
  // Opened and closed before: a kept descriptor must not let an open skip the refusal.
  for (DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_READ | GENERIC_WRITE}}) CloseHandle(Open("F.DAT", access));
  {
    // While this object lives, the layer takes the directory for one on NFS, the first row of the
    // table of magics above.
    const FileSystemTypeForTests nfs(0x6969);
    for (DWORD disposition : {CREATE_NEW, CREATE_ALWAYS, OPEN_ALWAYS}) {
      EXPECT_EQ(Open("NOVO.DAT", GENERIC_READ | GENERIC_WRITE, kShareAll, disposition), INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << disposition;
    }
    // The refusal has to come before the creation, or each attempt would leave an empty file.
    EXPECT_FALSE(fs::exists(Linux("NOVO.DAT")));
    // Access 0 is included although such an open takes no part in sharing: it is refused there all
    // the same.
    for (DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_READ | GENERIC_WRITE}, DWORD{0}}) {
      EXPECT_EQ(Open("F.DAT", access), INVALID_HANDLE_VALUE) << access;
      EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << access;
    }
    EXPECT_FALSE(DeleteFileA(System("F.DAT").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(MoveFileA(System("F.DAT").c_str(), System("G.DAT").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(dir_.Read("F.DAT"), "dados");
    EXPECT_FALSE(fs::exists(Linux("G.DAT")));
  }
  // With a local type the same file opens again, so the refusal is not remembered for the name.
  const FileSystemTypeForTests ext4(0xEF53);
  HANDLE file = Open("F.DAT", GENERIC_READ);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

// What a user reads for the refusal, as a plain code and as the HRESULT that callers pass on.
TEST(NetworkFileSystem, TheRefusalsTextSaysThatShareModesNeedALocalFileSystem) {
  // The HRESULT form of 50 is 0x80070032; both must lead to the same explanation.
  for (DWORD code : {ERROR_NOT_SUPPORTED, static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED))}) {
    char text[256] = {};
    ASSERT_NE(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                             sizeof text, nullptr),
              0u)
        << std::hex << code;
    const std::string message = text;
    // Only the words that carry the meaning are required, which leaves the rest of the wording
    // free to change.
    for (const char* word : {"NFS", "SMB", "local"})
      EXPECT_NE(message.find(word), std::string::npos) << word << " in " << message;
  }
}

}  // namespace
