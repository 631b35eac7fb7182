// A process that holds as many descriptors as it may: every call of the file layer gives back the
// descriptors kept from closed handles (descriptor_cache.h) and tries again, and without any to
// give back it answers ERROR_TOO_MANY_OPEN_FILES, never "not found" for a file that exists. Each
// case runs in a child forked before any thread, which lowers its own limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/win32/file.h"
#include "platform/win32/registry.h"
#include "tests/platform/win32/TemporaryRegistry.h"

namespace {

constexpr int kKept = 16;
constexpr rlim_t kLimit = 16 * kKept;  // the cache keeps at most a sixteenth of the limit
constexpr const char* kKey = "Software\\QV Teste";

DWORD ErrorOf(BOOL succeeded) { return succeeded ? ERROR_SUCCESS : GetLastError(); }
DWORD ErrorOf(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS; }

class DescriptorLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"PP/PPMESTRE.DAT", "PP/APAGAR.DAT", "PP/MOVER.DAT"}) dir_.Write(name, "dados");
    for (int k = 0; k < kKept; ++k) dir_.Write("KEPT/K" + std::to_string(k) + ".DAT", "k");
  }
  std::string Name(const std::string& name) const { return registry_.dir().windows_path() + name; }

  // The answer of `call` in a child at its descriptor limit, with kKept descriptors kept or none.
  DWORD AtTheLimit(bool keeping, const std::function<DWORD()>& call) const {
    int answer[2];
    if (pipe(answer) != 0) return ERROR_GEN_FAILURE;
    const pid_t child = fork();
    if (child == 0) {
      const rlimit limit{.rlim_cur = kLimit, .rlim_max = kLimit};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(2);
      for (int k = 0; keeping && k < kKept; ++k) {
        HANDLE kept = CreateFileA(Name("KEPT\\K" + std::to_string(k) + ".DAT").c_str(), GENERIC_READ,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (kept == INVALID_HANDLE_VALUE) _exit(3);
        CloseHandle(kept);
      }
      while (dup(answer[1]) >= 0) {
      }
      if (errno != EMFILE) _exit(4);
      const DWORD error = call();
      _exit(write(answer[1], &error, sizeof error) == sizeof error ? 0 : 5);
    }
    close(answer[1]);
    DWORD error = ERROR_GEN_FAILURE;
    if (read(answer[0], &error, sizeof error) != sizeof error) error = ERROR_GEN_FAILURE;
    close(answer[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return error;
  }

  TemporaryRegistry registry_;
  const TempDir& dir_ = registry_.dir();
};

TEST_F(DescriptorLimitTest, EveryCallGivesBackTheKeptDescriptorsAndSucceeds) {
  {  // written by another process, so that the child reads the registry file afresh
    HKEY key = nullptr;
    const pid_t writer = fork();
    if (writer == 0)
      _exit(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ||
            RegSetValueExA(key, "Valor", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kKept), sizeof kKept));
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string other_case = Name("pp\\ppmestre.dat");
  struct Case {
    const char* what;
    std::function<DWORD()> call;
  };
  const Case cases[] = {
      {.what = "open by the exact name",
       .call = [&] { return ErrorOf(CreateFileA(Name("PP\\PPMESTRE.DAT").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                nullptr, OPEN_EXISTING, 0, nullptr)); }},
      {.what = "open by another case",
       .call = [&] { return ErrorOf(CreateFileA(other_case.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                OPEN_EXISTING, 0, nullptr)); }},
      {.what = "create",
       .call = [&] { return ErrorOf(CreateFileA(Name("PP\\NOVO.DAT").c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_NEW, 0, nullptr)); }},
      {.what = "copy",
       .call = [&] { return ErrorOf(CopyFileA(other_case.c_str(), Name("PP\\COPIA.DAT").c_str(), TRUE)); }},
      {.what = "attributes by another case",
       .call = [&] { return GetFileAttributesA(other_case.c_str()) == INVALID_FILE_ATTRIBUTES ? GetLastError()
                                                                                         : ERROR_SUCCESS; }},
      {.what = "delete", .call = [&] { return ErrorOf(DeleteFileA(Name("pp\\apagar.dat").c_str())); }},
      {.what = "rename",
       .call = [&] { return ErrorOf(MoveFileA(Name("pp\\mover.dat").c_str(), Name("PP\\MOVIDO.DAT").c_str())); }},
      {.what = "search",
       .call = [&] {
         WIN32_FIND_DATAA found;
         return ErrorOf(FindFirstFileA(Name("PP\\*.dat").c_str(), &found));
       }},
      {.what = "registry read",
       .call = [] {
         HKEY key = nullptr;
         DWORD value = 0, size = sizeof value;
         if (LONG error = RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key)) return static_cast<DWORD>(error);
         const LONG error = RegQueryValueExA(key, "Valor", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
         return error ? static_cast<DWORD>(error) : value == kKept ? ERROR_SUCCESS : ERROR_INVALID_DATA;
       }},
      {.what = "registry write",
       .call = [] {
         HKEY key = nullptr;
         const DWORD value = 7;
         if (LONG error = RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                          nullptr))
           return static_cast<DWORD>(error);
         return static_cast<DWORD>(
             RegSetValueExA(key, "Outro", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value));
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(AtTheLimit(true, c.call), ERROR_SUCCESS) << c.what;
  EXPECT_EQ(dir_.Read("PP/APAGAR.DAT"), "");
  EXPECT_EQ(dir_.Read("PP/MOVIDO.DAT"), "dados");
}

// With nothing to give back, a name that exists in another case cannot be looked up: the answer
// says so, rather than "not found", which would have the caller create the file anew.
TEST_F(DescriptorLimitTest, WithNothingKeptALookUpByAnotherCaseAnswersTooManyOpenFiles) {
  const std::string other_case = Name("pp\\ppmestre.dat");
  EXPECT_EQ(AtTheLimit(false, [&] {
              return ErrorOf(CreateFileA(other_case.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         0, nullptr));
            }),
            ERROR_TOO_MANY_OPEN_FILES);
  EXPECT_EQ(AtTheLimit(false, [&] {
              return GetFileAttributesA(other_case.c_str()) == INVALID_FILE_ATTRIBUTES ? GetLastError()
                                                                                 : ERROR_SUCCESS;
            }),
            ERROR_TOO_MANY_OPEN_FILES);
  EXPECT_EQ(dir_.Read("PP/PPMESTRE.DAT"), "dados");
}

}  // namespace
