// The machine's processes as Win32's process calls show them: the platform version that
// tells the two families apart, the tool-help snapshot of the running processes, and starting a
// program through the shell (ShellExecuteExA). Processes are the machine's own, read from /proc, by
// the file name of the program they run (under the i386 emulator, the emulated program), never by
// the kernel's 15-character name. "KERNEL32.DLL" and "Shell32.dll" hand these out through
// LoadLibraryA and GetProcAddress as the system takes them. Any thread may call them.
// Not kept: modules, threads and heaps of the snapshot; the shell's verbs other than "open",
// associations of documents, working directories, process handles of the started program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/base.h"

// NT family with major version 5 (0x00000005): the high bit clear is the NT family, the low byte
// the major version.
DWORD GetVersion();

// While one lives, GetVersion answers `version` (e.g. 0x80000003: the other family, version 3).
// Scopes nest; create it before other threads ask.
class VersionForTests {
 public:
  explicit VersionForTests(DWORD version);
  ~VersionForTests();
  VersionForTests(const VersionForTests&) = delete;
  VersionForTests& operator=(const VersionForTests&) = delete;

 private:
  DWORD previous_;
};

// While set, MachineProcesses calls `hook` with a process's identifier once it has opened the
// process's command line and before it reads it: a test ends the process there, as one that ends
// while the list is made. Null takes it away; set it before other threads ask.
void SetCommandLineHookForTests(void (*hook)(uint32_t id));

// One running process of the machine: its identifier and the Linux path of its program.
struct MachineProcess {
  uint32_t id;
  std::string program;
};
// In the order of their identifiers; processes that end while being read are left out.
std::vector<MachineProcess> MachineProcesses();
// Whether a process of that identifier still runs: one of its threads is neither ended nor a zombie.
bool ProcessRuns(uint32_t id);

// A process as nobody else can be: its identifier, the clock tick after the boot at which it
// started, its pid namespace and the boot, so that a record of it names no other process once the
// identifier is reused, the machine restarts or another namespace reads it. Stored in files byte
// for byte (little-endian, 36 bytes). A part that /proc does not show is 0, and such a record
// cannot be told from another process's.
#pragma pack(push, 1)
struct ProcessIdentity {
  uint32_t id;
  uint64_t start;
  uint64_t pid_namespace;
  uint8_t boot[16];
};
#pragma pack(pop)
static_assert(sizeof(ProcessIdentity) == 36);

// The calling process's, kept once every part of it was read: a read that failed (for want of a
// free descriptor, say) is made again at the next call rather than kept with its parts 0. A child
// made by fork() reads its own, also when another thread of its parent was reading at the fork.
ProcessIdentity ThisProcess();

// While set, ThisProcess calls `hook` as it reads the identity, holding its lock: a test holds a
// thread there. Null takes it away.
void SetIdentityReadHookForTests(void (*hook)());

// What became of a recorded process, as this process can tell:
// - kRunning: it runs and is not ending (or it is the calling process);
// - kEnding: it is ending, and some thread of it has not finished (so it may still hold files);
// - kGone: it has ended, every thread finished or a zombie, or its identifier now names another;
// - kUnknown: the record cannot be checked here: another boot, another pid namespace, a part missing.
// Allocates nothing of the program's.
enum class ProcessFate { kRunning, kEnding, kGone, kUnknown };
ProcessFate FateOf(const ProcessIdentity& process);

// Whether process `id` holds, or may still hold, the lock of the file that the kernel numbers `inode`
// on `device`, as /proc shows its threads: true while the list of its descriptors (which its threads
// share: the first thread that lists any answers) holds one of the file; while one of its threads
// has begun to exit and is not yet a zombie, for the system drops the locks of the descriptors that
// such a thread closed only as it runs its last work, after they have left the list; and when no
// thread that runs can be listed here (another user's process, no descriptor free). A thread that
// has ended is skipped, for the system makes its list root's, whoever the process's user is. False
// once the process is gone. Allocates nothing of the program's.
bool ProcessHoldsFile(uint32_t id, uint64_t device, uint64_t inode);

// While set, every read of a thread's state in /proc (FateOf, ProcessRuns, ProcessHoldsFile) passes
// what it read through `hook`, which may change it: the process, the thread, its state letter ('Z'
// a zombie) and whether it has begun to exit. So a test shows a thread in a state that the system
// shows only for a moment, one that exits and is not yet a zombie. Null takes it away; set it before
// other threads ask.
void SetThreadStateHookForTests(void (*hook)(uint32_t id, uint32_t thread, char* state, bool* exiting));

#pragma pack(push, 4)
constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;
struct PROCESSENTRY32 {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  uintptr_t th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  char szExeFile[MAX_PATH];  // the program's full path with backslashes
};
#pragma pack(pop)
static_assert(sizeof(PROCESSENTRY32) == 296);

// Only TH32CS_SNAPPROCESS is understood; the process argument is ignored. The snapshot is a
// KernelObject (CloseHandle). INVALID_HANDLE_VALUE with ERROR_INVALID_PARAMETER otherwise.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD process);
// FALSE with ERROR_NO_MORE_FILES past the last process; an entry whose dwSize is not 296 is
// refused (ERROR_INVALID_PARAMETER).
BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry);
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry);

constexpr DWORD SEE_MASK_FLAG_NO_UI = 0x00000400;
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr DWORD ERROR_BAD_FORMAT = 11;
constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

#pragma pack(push, 4)
struct SHELLEXECUTEINFOA {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  HMODULE hInstApp;  // above 32 on success, else an SE_ERR code
  void* lpIDList;
  LPCSTR lpClass;
  void* hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};
#pragma pack(pop)
static_assert(sizeof(SHELLEXECUTEINFOA) == 60);

// Starts the program `lpFile` (a system path; names resolve without regard to case) with the
// parameters split by the Windows command-line rules, and does not wait for it; the started
// program is nobody's child, so it never lingers as a zombie. Verb null or "open". Failures set the
// last error and hInstApp: a missing program ERROR_FILE_NOT_FOUND (2), a missing directory
// ERROR_PATH_NOT_FOUND (3), a file that is not a program ERROR_BAD_FORMAT (11, SE_ERR_... 11).
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);

// The arguments of a command line as a Windows program receives them: blanks separate
// them; within quotes they do not; 2n backslashes before a quote give n and the quote acts, 2n+1
// give n and a literal quote; other backslashes are kept.
std::vector<std::string> SplitCommandLine(const std::string& line);
// The argument between quotes, written so that SplitCommandLine gives it back whole: its quotes
// and the backslashes before them (or before the closing quote) escaped, nothing else changed.
std::string QuoteArgument(const std::string& argument);
