#include "platform/win32/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>

#include "platform/win32/path.h"

namespace {

std::atomic<DWORD> version{0x00000005};
std::atomic<void (*)(uint32_t)> command_line_hook{nullptr};

std::string ReadLink(const std::string& path) {
  char target[4096];
  const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

// The arguments of a process's command line; false when it cannot be read, as for a process that
// ended after it was listed (once it is reaped, a read of its open command line fails with ESRCH).
bool CommandLineOf(uint32_t id, std::vector<std::string>* arguments) {
  const int file = open(("/proc/" + std::to_string(id) + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  if (auto hook = command_line_hook.load()) hook(id);
  std::string bytes;
  char buffer[4096];
  ssize_t length;
  do {
    length = read(file, buffer, sizeof buffer);
    if (length > 0) bytes.append(buffer, static_cast<size_t>(length));
  } while (length > 0 || (length < 0 && errno == EINTR));
  close(file);
  if (length < 0) return false;
  for (size_t start = 0; start < bytes.size();) {
    const size_t end = std::min(bytes.find('\0', start), bytes.size());
    arguments->push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The program a process runs. Under the i386 emulator started by binfmt_misc, the kernel's program
// is the emulator and the emulated program is the emulator's first argument. Empty for a process
// that ended while it was read, which the list leaves out.
std::string ProgramOf(uint32_t id) {
  const std::string executable = ReadLink("/proc/" + std::to_string(id) + "/exe");
  std::vector<std::string> arguments;
  if (!CommandLineOf(id, &arguments)) return std::string();
  if (BaseName(executable).rfind("qemu-", 0) == 0 && arguments.size() > 1) return arguments[1];
  if (!executable.empty()) return executable;
  return arguments.empty() ? std::string() : arguments[0];
}

class Snapshot : public KernelObject {
 public:
  std::vector<MachineProcess> processes = MachineProcesses();
  size_t next = 0;
};

BOOL Fill(HANDLE handle, PROCESSENTRY32* entry, bool first) {
  auto* snapshot = dynamic_cast<Snapshot*>(static_cast<KernelObject*>(handle));
  if (!snapshot || !entry || entry->dwSize != sizeof(PROCESSENTRY32)) {
    SetLastError(!snapshot ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (first) snapshot->next = 0;
  if (snapshot->next >= snapshot->processes.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  const MachineProcess& process = snapshot->processes[snapshot->next++];
  *entry = PROCESSENTRY32{};
  entry->dwSize = sizeof(PROCESSENTRY32);
  entry->cntUsage = 1;
  entry->th32ProcessID = process.id;
  entry->cntThreads = 1;
  const std::string path = SystemPathOf(process.program);
  strncpy(entry->szExeFile, path.c_str(), sizeof entry->szExeFile - 1);
  return TRUE;
}

}  // namespace

DWORD GetVersion() { return version.load(); }

VersionForTests::VersionForTests(DWORD value) : previous_(version.exchange(value)) {}
VersionForTests::~VersionForTests() { version.store(previous_); }

void SetCommandLineHookForTests(void (*hook)(uint32_t id)) { command_line_hook.store(hook); }

std::vector<MachineProcess> MachineProcesses() {
  std::vector<MachineProcess> processes;
  DIR* directory = opendir("/proc");
  if (!directory) return processes;
  while (const dirent* entry = readdir(directory)) {
    char* end = nullptr;
    const unsigned long id = strtoul(entry->d_name, &end, 10);
    if (*end != '\0' || id == 0) continue;
    std::string program = ProgramOf(static_cast<uint32_t>(id));
    if (!program.empty()) processes.push_back({static_cast<uint32_t>(id), std::move(program)});
  }
  closedir(directory);
  std::sort(processes.begin(), processes.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return processes;
}

namespace {

// What /proc's "stat" file of a task tells: its state letter ('\0' when it cannot be read: the task
// is gone), whether it has begun to exit and the tick after the boot at which it started.
struct TaskStat {
  char state = '\0';
  bool exiting = false;
  unsigned long long start = 0;
};

// A task ending (the kernel's PF_EXITING): set once it has begun to exit, before it lets go of its
// files.
constexpr unsigned long kTaskExiting = 0x4;

std::atomic<void (*)(uint32_t, uint32_t, char*, bool*)> thread_state_hook{nullptr};

TaskStat ReadTaskStat(uint32_t id, uint32_t task) {
  TaskStat stat;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%u/task/%u/stat", id, task);
  char line[512];
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return stat;
  const ssize_t length = read(fd, line, sizeof line - 1);
  close(fd);
  if (length <= 0) return stat;
  line[length] = '\0';
  // The name in parentheses may hold blanks and parentheses: the fields start after the last one.
  const char* close = strrchr(line, ')');
  if (!close || close[1] != ' ') return stat;
  char state = '\0';
  unsigned long flags = 0;
  // Fields 3 (state), 9 (flags) and 22 (start time).
  if (std::sscanf(close + 2, "%c %*d %*d %*d %*d %*d %lu %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu", &state,
                  &flags, &stat.start) != 3)
    return stat;
  stat.state = state;
  stat.exiting = flags & kTaskExiting;
  if (auto hook = thread_state_hook.load()) hook(id, task, &stat.state, &stat.exiting);
  return stat;
}

bool TaskRuns(char state) { return state != '\0' && state != 'Z' && state != 'X'; }

// Calls `visit` with each task of process `id` until it answers false. The error of the task
// list's open (ENOENT for a process that is gone), else 0.
template <typename Visit>
int ForEachTask(uint32_t id, Visit visit) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%u/task", id);
  DIR* tasks = opendir(path);
  if (!tasks) return errno;
  while (const dirent* entry = readdir(tasks)) {
    char* end = nullptr;
    const unsigned long task = strtoul(entry->d_name, &end, 10);
    if (*end != '\0' || task == 0) continue;
    if (!visit(static_cast<uint32_t>(task))) break;
  }
  closedir(tasks);
  return 0;
}

// What a task's descriptor directory tells of a file.
enum class TaskHolds { kYes, kNo, kListsNothing, kUnreadable };

TaskHolds TaskHoldsFile(uint32_t id, uint32_t task, uint64_t device, uint64_t inode) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%u/task/%u/fd", id, task);
  DIR* directory = opendir(path);
  if (!directory) return errno == ENOENT || errno == ESRCH ? TaskHolds::kListsNothing : TaskHolds::kUnreadable;
  TaskHolds holds = TaskHolds::kListsNothing;
  while (const dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    holds = TaskHolds::kNo;
    struct stat info;
    // Followed, the link is the open file itself, whatever its name has become.
    if (fstatat(dirfd(directory), entry->d_name, &info, 0) == 0 && info.st_dev == device && info.st_ino == inode) {
      holds = TaskHolds::kYes;
      break;
    }
  }
  closedir(directory);
  return holds;
}

// The first thread's stat, read through the task directory: an emulator of i386 programs answers a
// read of a process's own "/proc/<id>/stat" with made-up figures, its start time among them.
TaskStat LeaderStat(uint32_t id) { return ReadTaskStat(id, id); }

uint64_t PidNamespace() {
  char target[64];
  const ssize_t length = readlink("/proc/self/ns/pid", target, sizeof target - 1);
  if (length <= 0) return 0;
  target[length] = '\0';
  unsigned long long inode = 0;
  return std::sscanf(target, "pid:[%llu]", &inode) == 1 ? inode : 0;
}

// The boot's identifier ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx") as 16 bytes; zeros when unknown.
void ReadBoot(uint8_t boot[16]) {
  std::memset(boot, 0, 16);
  char text[64];
  const int fd = open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const ssize_t length = read(fd, text, sizeof text - 1);
  close(fd);
  if (length <= 0) return;
  uint8_t bytes[16];
  int count = 0;
  for (ssize_t i = 0; i < length && count < 32; ++i) {
    const char c = text[i];
    if (c == '-' || c == '\n') continue;
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return;
    bytes[count / 2] = static_cast<uint8_t>(count % 2 ? bytes[count / 2] | digit : digit << 4);
    ++count;
  }
  if (count == 32) std::memcpy(boot, bytes, 16);
}

struct ThisProcessState {
  std::mutex mutex;
  bool known = false;
  ProcessIdentity identity{};
};

std::atomic<void (*)()> identity_read_hook{nullptr};

// Allocates nothing, also at its first use: a lock's take asks it with the lock file already open,
// and a memory failure there would leave that lock held.
ThisProcessState& TheProcess() {
  static ThisProcessState state;
  static const bool fork_safe = [] {
    // A child made by fork() is another process: it reads its own identity. fork() copies the
    // forking thread alone, so a lock that another thread held as it read would stay locked in the
    // child for good: the child starts with a fresh one.
    pthread_atfork(nullptr, nullptr, [] {
      new (&state.mutex) std::mutex;
      state.known = false;
    });
    return true;
  }();
  static_cast<void>(fork_safe);
  return state;
}

bool Unchecked(const ProcessIdentity& process) {
  static constexpr uint8_t kNoBoot[16] = {};
  return process.id == 0 || process.start == 0 || process.pid_namespace == 0 ||
         std::memcmp(process.boot, kNoBoot, sizeof kNoBoot) == 0;
}

}  // namespace

// Allocates nothing of the program's: a waiter for a dying holder asks it while short of memory too.
bool ProcessRuns(uint32_t id) {
  if (TaskRuns(LeaderStat(id).state)) return true;
  // A process whose first thread has ended waits as a zombie for its other threads, which still hold
  // its files while they end.
  bool runs = false;
  ForEachTask(id, [id, &runs](uint32_t task) {
    runs = TaskRuns(ReadTaskStat(id, task).state);
    return !runs;
  });
  return runs;
}

void SetIdentityReadHookForTests(void (*hook)()) { identity_read_hook.store(hook); }

ProcessIdentity ThisProcess() {
  ThisProcessState& state = TheProcess();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.known) return state.identity;
  if (auto hook = identity_read_hook.load()) hook();
  ProcessIdentity& identity = state.identity;
  identity.id = static_cast<uint32_t>(getpid());
  identity.start = LeaderStat(identity.id).start;
  identity.pid_namespace = PidNamespace();
  ReadBoot(identity.boot);
  state.known = !Unchecked(identity);
  return identity;
}

ProcessFate FateOf(const ProcessIdentity& process) {
  const ProcessIdentity self = ThisProcess();
  if (Unchecked(process) || Unchecked(self) || process.pid_namespace != self.pid_namespace ||
      std::memcmp(process.boot, self.boot, sizeof self.boot) != 0)
    return ProcessFate::kUnknown;
  if (process.id == self.id) return process.start == self.start ? ProcessFate::kRunning : ProcessFate::kGone;
  const TaskStat leader = LeaderStat(process.id);
  if (leader.state == '\0' || leader.start != process.start) return ProcessFate::kGone;
  // A killed process's threads each begin to exit (its first thread may wait as a zombie for the
  // others), and the last of them lets go of its files. A thread of a live program that ends on its
  // own looks the same for the moment of its end, which a waiter's next look no longer sees.
  bool ending = false;
  bool runs = false;
  ForEachTask(process.id, [&](uint32_t task) {
    const TaskStat stat = ReadTaskStat(process.id, task);
    ending = ending || stat.exiting;
    runs = runs || TaskRuns(stat.state);
    return true;
  });
  if (ending && runs) return ProcessFate::kEnding;
  return runs ? ProcessFate::kRunning : ProcessFate::kGone;
}

bool ProcessHoldsFile(uint32_t id, uint64_t device, uint64_t inode) {
  bool holds = false;     // a thread lists it, or has begun to exit and is not yet a zombie
  bool listed = false;    // a thread's list, which its threads share, lacks it
  bool unlisted = false;  // a thread that runs cannot be listed here
  const int error = ForEachTask(id, [&](uint32_t task) {
    // The list before the state: a thread that begins to exit in between shows as exiting.
    const TaskHolds list = listed ? TaskHolds::kListsNothing : TaskHoldsFile(id, task, device, inode);
    const TaskStat stat = ReadTaskStat(id, task);
    holds = list == TaskHolds::kYes || (stat.exiting && TaskRuns(stat.state));
    listed = listed || list == TaskHolds::kNo;
    // One that has ended is skipped: the system makes its list root's, whoever the process's user is.
    unlisted = unlisted || (list == TaskHolds::kUnreadable && TaskRuns(stat.state));
    return !holds;
  });
  if (error) return error != ENOENT && error != ESRCH;
  return holds || (unlisted && !listed);
}

void SetThreadStateHookForTests(void (*hook)(uint32_t id, uint32_t thread, char* state, bool* exiting)) {
  thread_state_hook.store(hook);
}

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if (!(flags & TH32CS_SNAPPROCESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return static_cast<KernelObject*>(new Snapshot);
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry) { return Fill(snapshot, entry, true); }
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry) { return Fill(snapshot, entry, false); }

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (size_t i = 0; i < line.size();) {
    const char c = line[i];
    if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) arguments.push_back(current), current.clear(), inArgument = false;
      ++i;
      continue;
    }
    inArgument = true;
    if (c == '\\') {
      size_t count = 0;
      while (i < line.size() && line[i] == '\\') ++count, ++i;
      if (i < line.size() && line[i] == '"') {
        current.append(count / 2, '\\');
        if (count % 2) current += '"', ++i;
      } else {
        current.append(count, '\\');
      }
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
    } else {
      current += c;
    }
    ++i;
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}
