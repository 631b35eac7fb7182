#include "platform/win32/processes.h"

#include <dirent.h>
#include <fcntl.h>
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

// The state letter of /proc's "stat" file at `path` ('\0' when it cannot be read: the task is gone).
char TaskState(const char* path) {
  char line[512];
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return '\0';
  const ssize_t length = read(fd, line, sizeof line - 1);
  close(fd);
  if (length <= 0) return '\0';
  line[length] = '\0';
  const char* close = strrchr(line, ')');
  return close && close[1] == ' ' ? close[2] : '\0';
}

bool TaskRuns(char state) { return state != '\0' && state != 'Z' && state != 'X'; }

}  // namespace

// Allocates nothing of the program's: a waiter for a dying holder asks it while short of memory too.
bool ProcessRuns(uint32_t id) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%u/stat", id);
  if (TaskRuns(TaskState(path))) return true;
  // A process whose first thread has ended waits as a zombie for its other threads, which still hold
  // its files while they end.
  std::snprintf(path, sizeof path, "/proc/%u/task", id);
  DIR* tasks = opendir(path);
  if (!tasks) return false;
  bool runs = false;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    char task[96];
    std::snprintf(task, sizeof task, "/proc/%u/task/%.32s/stat", id, entry->d_name);
    runs = runs || TaskRuns(TaskState(task));
  }
  closedir(tasks);
  return runs;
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
