/*
 * Shares the titled top-level windows of cooperating processes through one text file that sits
 * beside the registry file. Each process keeps a private copy of what it last wrote and rewrites
 * the file when its windows differ from that copy. Calls on another process's window look its
 * handle up in the file, and those that would change the window append a request that names the
 * owner. The owner collects its requests in SynchronizeTopLevelWindows and applies them with its
 * own local handles. Three locks are involved: the process's own mutex, the wait lock of the
 * window core while windows are listed, and a file lock around each pass over the table.
 */
#include "platform/win32/topwindows.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/processes.h"
#include "platform/win32/registry.h"
#include "platform/win32/window_internal.h"
#include "platform/win32/window_records.h"

namespace {
namespace topwindows {

// Handles are tested by range alone, so this process's own handles must stay below the first
// value. The window core counts its handles up from 0x10010.
constexpr uintptr_t kFirstOtherHandle = 0x40000000;
constexpr uintptr_t kLastOtherHandle = 0x7FFFFFFF;

// One published window. `handle` is the table's; `local` the owner's own handle.
struct Published {
  uintptr_t handle = 0;
  uint32_t process = 0;
  uintptr_t local = 0;
  uint32_t thread = 0;
  bool visible = false;
  bool iconic = false;
  std::string title;
};

// A call left for the owner of a window, addressed by process and local handle because the owner
// looks windows up by its own handles. Only the "show" command reads `argument`.
struct Request {
  uint32_t process = 0;
  uintptr_t local = 0;
  std::string command;
  int argument = 0;
};

// The whole file in memory. The default for `next` matters: a file that does not exist yet parses
// to no lines, and the first window published then gets 0x40000000.
struct TableFile {
  uintptr_t next = kFirstOtherHandle;
  std::vector<Published> windows;
  std::vector<Request> requests;
};

// Keeps the registry path up to and including its last slash: "/a/b/reg" and "windows.txt" give
// "/a/b/windows.txt". Without a slash the bare name is used, relative to the working directory.
std::string Beside(const char* name) {
  const std::string registry = RegistryFilePath();
  const size_t slash = registry.rfind('/');
  return (slash == std::string::npos ? std::string() : registry.substr(0, slash + 1)) + name;
}

// The file holds one record a line with tabs between fields, so a line break inside a title would
// end its record early and turn the rest into a line of its own.
std::string Clean(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

// Reads tab-separated lines by their first letter and ignores other kinds. For example "W,
// 40000000, 1234, 10014, 1235, 1, 0, Notes" is window 0x40000000 of process 1234, local handle
// 0x10014, thread 1235, visible and not minimised. Handles are hexadecimal, process and thread
// numbers decimal.
TableFile Parse(const std::string& path) {
  TableFile table;
  std::ifstream file(path, std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string kind;
    std::getline(fields, kind, '\t');
    if (kind == "N") {
      fields >> std::hex >> table.next;
    } else if (kind == "W") {
      Published w;
      int visible = 0, iconic = 0;
      fields >> std::hex >> w.handle >> std::dec >> w.process >> std::hex >> w.local >> std::dec >> w.thread >> visible >> iconic;
      // Eats the tab that the numeric reads leave behind, so that it does not become the first
      // character of the title. The title comes last and is read to the end of the line, spaces
      // included.
      fields.get();
      std::getline(fields, w.title);
      w.visible = visible != 0;
      w.iconic = iconic != 0;
      table.windows.push_back(w);
    } else if (kind == "R") {
      Request r;
      fields >> std::dec >> r.process >> std::hex >> r.local >> std::dec >> r.argument;
      fields.get();
      std::getline(fields, r.command);
      table.requests.push_back(r);
    }
  }
  return table;
}

// The counterpart of Parse: field order and number bases must change in both together, since every
// process reads what another one wrote.
std::string Format(const TableFile& table) {
  std::ostringstream out;
  out << "N\t" << std::hex << table.next << '\n';
  for (const Published& w : table.windows)
    out << "W\t" << std::hex << w.handle << '\t' << std::dec << w.process << '\t' << std::hex << w.local << '\t'
        << std::dec << w.thread << '\t' << w.visible << '\t' << w.iconic << '\t' << Clean(w.title) << '\n';
  for (const Request& r : table.requests)
    out << "R\t" << std::dec << r.process << '\t' << std::hex << r.local << '\t' << std::dec << r.argument << '\t'
        << r.command << '\n';
  return out.str();
}

// Runs `change` on the table under the table's lock and writes it back when asked (through a
// temporary file renamed over it, so that readers never see half a table). `seen`, when given,
// gets the status of the table as this left it, taken under the lock: taken after it, it could
// already be that of a table with another process's request, which would then never be noticed.
template <typename Change>
void WithTable(const std::string& path, bool write, Change&& change, struct stat* seen = nullptr) {
  // The lock is a file of its own because the rename below puts a new file in the table's place,
  // and a lock on the table would stay with the replaced one. A path without a slash works too:
  // npos + 1 is 0, which leaves the directory empty.
  const int lock = open((path.substr(0, path.rfind('/') + 1) + "windows.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // Without the lock file `change` does not run, so a caller's captured results keep the values
  // they had before the call.
  if (lock < 0) return;
  while (flock(lock, write ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
  }
  TableFile table = Parse(path);
  change(table);
  if (write) {
    const std::string temporary = path + ".tmp";
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << Format(table);
    rename(temporary.c_str(), path.c_str());
  }
  if (seen) stat(path.c_str(), seen);
  close(lock);
}

// Needs a table that will be written back. FindOther and EnumWindows hold only a shared lock, so
// they skip the windows of dead processes instead of removing them.
void DropDead(TableFile& table) {
  std::erase_if(table.windows, [](const Published& w) { return !ProcessRuns(w.process); });
  std::erase_if(table.requests, [](const Request& r) { return !ProcessRuns(r.process); });
}

// Copies the entry out, so the caller works on a snapshot after the lock is gone. An unknown
// handle and a window whose process has ended fail alike, with the last error set.
bool FindOther(HWND window, Published& found) {
  bool present = false;
  WithTable(Beside("windows.txt"), false, [&](TableFile& table) {
    for (const Published& w : table.windows)
      if (w.handle == reinterpret_cast<uintptr_t>(window) && ProcessRuns(w.process)) found = w, present = true;
  });
  if (!present) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return present;
}

// What this process has published, and the table file's state when it last looked at it.
struct Own {
  std::mutex mutex;
  std::vector<Published> published;
  std::string path;  // the table they were published in: the registry file may move (tests)
  bool cleanup_registered = false;
  struct stat seen {};
};

// Allocated once and never deleted, so that the exit handler can still use it whatever the order
// in which static objects are destroyed.
Own& TheOwn() {
  static Own* own = new Own;
  return *own;
}

// Applying a request runs window procedures, and one that retrieves messages would come back into
// the synchronisation on the same thread. The flag is per thread, so other threads are not held
// off.
thread_local bool synchronizing = false;

// Compares by position, so a change of z-order alone counts as a change. Handles are left out
// because the lists compared here come from TitledTopLevelWindows, which leaves them 0.
bool SameState(const std::vector<Published>& a, const std::vector<Published>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].local != b[i].local || a[i].visible != b[i].visible || a[i].iconic != b[i].iconic || a[i].title != b[i].title)
      return false;
  return true;
}

// Lists the windows in the desktop's child order. Titles are cleaned here already, so that
// comparing with the last published list sees the same text as the file holds.
std::vector<Published> TitledTopLevelWindows() {
  std::vector<Published> windows;
  auto lock = LockWaitState();
  const Window* desktop = PeekWindowLocked(DesktopLocked());
  if (!desktop) return windows;
  for (HWND child : desktop->children) {
    const Window* window = PeekWindowLocked(child);
    if (!window || window->destroying || window->text.empty()) continue;
    Published w;
    w.process = static_cast<uint32_t>(getpid());
    w.local = reinterpret_cast<uintptr_t>(child);
    w.thread = window->thread;
    w.visible = IsVisibleLocked(*window);
    w.iconic = (window->style & WS_MINIMIZE) != 0;
    w.title = Clean(window->text);
    windows.push_back(w);
  }
  return windows;
}

// Replaces this process's entries and keeps the others. A window already in the table, found by
// its local handle, keeps its public handle, so handles held by other programs stay good. With
// `next` at 0x40000008 a new window gets that value and `next` becomes 0x4000000C. An empty list
// removes the process's entries.
void Publish(TableFile& table, const std::vector<Published>& windows) {
  const uint32_t self = static_cast<uint32_t>(getpid());
  std::vector<Published> kept;
  for (const Published& w : table.windows)
    if (w.process != self) kept.push_back(w);
  for (Published w : windows) {
    for (const Published& old : table.windows)
      if (old.process == self && old.local == w.local) w.handle = old.handle;
    if (!w.handle) {
      w.handle = table.next;
      // Starts over before leaving the range: after 0x7FFFFFFC the next value would be 0x80000000,
      // which IsOtherProcessWindow rejects.
      table.next = table.next + 4 > kLastOtherHandle ? kFirstOtherHandle : table.next + 4;
    }
    kept.push_back(w);
  }
  table.windows = kept;
}

void RemoveOwnAtExit() {
  const uint32_t self = static_cast<uint32_t>(getpid());
  Own& own = TheOwn();
  std::lock_guard<std::mutex> guard(own.mutex);
  if (own.published.empty()) return;
  WithTable(own.path, true, [&](TableFile& table) {
    std::erase_if(table.windows, [&](const Published& w) { return w.process == self; });
    std::erase_if(table.requests, [&](const Request& r) { return r.process == self; });
  });
}

// A cheap test without the file lock, made before the exclusive lock is taken. Each write renames
// a new file into place, so the inode is compared as well as size and time.
bool ChangedSinceSeen(const Own& own) {
  struct stat now {};
  if (stat(own.path.c_str(), &now) != 0) return false;
  return now.st_ino != own.seen.st_ino || now.st_size != own.seen.st_size ||
         now.st_mtim.tv_sec != own.seen.st_mtim.tv_sec || now.st_mtim.tv_nsec != own.seen.st_mtim.tv_nsec;
}

std::vector<Request> TakeRequests(const std::string& path, const std::vector<Published>& published,
                                  struct stat* seen) {
  const uint32_t self = static_cast<uint32_t>(getpid());
  const DWORD thread = GetCurrentThreadId();
  // One predicate both collects and erases, so a request that is taken also leaves the table in
  // the same locked pass and cannot be applied twice.
  auto mine = [&](const Request& r) {
    if (r.process != self) return false;
    for (const Published& w : published)
      if (w.local == r.local) return w.thread == thread;
    return true;  // a window that is gone: the request is dropped unapplied
  };
  std::vector<Request> taken;
  WithTable(
      path, true,
      [&](TableFile& table) {
        for (const Request& r : table.requests)
          if (mine(r)) taken.push_back(r);
        std::erase_if(table.requests, mine);
      },
      seen);
  return taken;
}

// The window may have gone since the request was written, hence the test first. Closing is posted,
// not sent, so the owner handles it from its message loop. An unknown command does nothing.
void Apply(const Request& request) {
  const HWND window = reinterpret_cast<HWND>(request.local);
  if (!IsWindow(window)) return;
  if (request.command == "show") ShowWindow(window, request.argument);
  if (request.command == "foreground") SetForegroundWindow(window);
  if (request.command == "active") SetActiveWindow(window);
  if (request.command == "focus") SetFocus(window);
  if (request.command == "close") PostMessageA(window, WM_CLOSE, 0, 0);
}


// With the process's lock held: the table gets this process's windows when they changed.
void PublishLocked(Own& own) {
  const std::vector<Published> windows = TitledTopLevelWindows();
  const std::string path = Beside("windows.txt");
  // A process that has no titled window and had none before stops here, and so does not create the
  // table. The path is compared as well, because unchanged windows must still be written when the
  // table has moved.
  if (SameState(windows, own.published) && (windows.empty() || path == own.path)) return;
  // When the table has moved, the entries are first taken out of the old one, where the exit
  // handler would no longer look.
  if (!own.published.empty() && path != own.path)
    WithTable(own.path, true, [&](TableFile& table) { Publish(table, {}); });
  WithTable(
      path, true,
      [&](TableFile& table) {
        DropDead(table);
        Publish(table, windows);
      },
      &own.seen);
  own.published = windows;
  own.path = path;
  // atexit returns 0 on success. After a failure the flag stays false and the next publication
  // tries again.
  if (!own.cleanup_registered) own.cleanup_registered = atexit(RemoveOwnAtExit) == 0;
}

}  // namespace topwindows
}  // namespace

bool IsOtherProcessWindow(HWND window) {
  const auto value = reinterpret_cast<uintptr_t>(window);
  return value >= topwindows::kFirstOtherHandle && value <= topwindows::kLastOtherHandle;
}

// Takes the process's mutex and then the wait lock, so it must be called with the wait lock
// released: taking the two in the opposite order could deadlock with another thread.
void PublishTopLevelWindows() {
  topwindows::Own& own = topwindows::TheOwn();
  std::lock_guard<std::mutex> guard(own.mutex);
  topwindows::PublishLocked(own);
}

void SynchronizeTopLevelWindows() {
  if (topwindows::synchronizing) return;
  topwindows::synchronizing = true;
  // Cleared however the synchronisation ends: one that ran out of memory leaves the next one to run.
  struct Clears {
    ~Clears() { topwindows::synchronizing = false; }
  } clears;
  std::vector<topwindows::Request> requests;
  {
    topwindows::Own& own = topwindows::TheOwn();
    std::lock_guard<std::mutex> guard(own.mutex);
    topwindows::PublishLocked(own);
    // With nothing published no other process can address a window here, so the file is not looked
    // at.
    if (!own.published.empty() && topwindows::ChangedSinceSeen(own))
      requests = topwindows::TakeRequests(own.path, own.published, &own.seen);
  }
  // Runs after the mutex is released. ShowWindow ends by publishing, which locks the same mutex,
  // and std::mutex may not be locked twice by one thread.
  for (const topwindows::Request& request : requests) topwindows::Apply(request);
}

BOOL EnumWindows(WNDENUMPROC procedure, LPARAM lparam) {
  std::vector<HWND> windows;
  {
    auto lock = LockWaitState();
    if (const Window* desktop = PeekWindowLocked(DesktopLocked())) windows = desktop->children;
  }
  const uint32_t self = static_cast<uint32_t>(getpid());
  topwindows::WithTable(topwindows::Beside("windows.txt"), false, [&](topwindows::TableFile& table) {
    for (const topwindows::Published& w : table.windows)
      if (w.process != self && ProcessRuns(w.process)) windows.push_back(reinterpret_cast<HWND>(w.handle));
  });
  // The procedure runs on a copied list with no lock held, so it may create or destroy windows. A
  // handle it receives may therefore already be dead.
  for (HWND window : windows)
    if (!procedure(window, lparam)) break;
  return TRUE;
}

// When the window is not found the result is 0 and *process is left as it was.
DWORD GetWindowThreadProcessId(HWND window, DWORD* process) {
  if (IsOtherProcessWindow(window)) {
    topwindows::Published found;
    if (!topwindows::FindOther(window, found)) return 0;
    if (process) *process = found.process;
    return found.thread;
  }
  const DWORD thread = WindowThread(window);
  if (process && thread) *process = static_cast<DWORD>(getpid());
  return thread;
}

BOOL SetForegroundWindow(HWND window) {
  if (IsOtherProcessWindow(window)) return RequestOtherProcessWindow(window, "foreground", 0);
  if (!IsWindow(window)) return FALSE;
  SetActiveWindow(window);
  return TRUE;
}

// Copies at most size - 1 characters and the terminator: "Notes" into a buffer of 4 gives "Not"
// and returns 3. The buffer is emptied first, so a failed lookup leaves an empty string.
int OtherProcessWindowText(HWND window, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
  topwindows::Published found;
  if (!topwindows::FindOther(window, found) || !buffer || size <= 0) return 0;
  const int length = std::min(static_cast<int>(found.title.size()), size - 1);
  memcpy(buffer, found.title.data(), static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}

BOOL OtherProcessWindowVisible(HWND window) {
  topwindows::Published found;
  return topwindows::FindOther(window, found) && found.visible;
}

BOOL OtherProcessWindowIconic(HWND window) {
  topwindows::Published found;
  return topwindows::FindOther(window, found) && found.iconic;
}

// Looks the handle up under a shared lock, then appends under an exclusive one. It does not wait
// for the owner: TRUE says the window was found, not that the command has taken effect.
BOOL RequestOtherProcessWindow(HWND window, const char* command, int argument) {
  topwindows::Published found;
  if (!topwindows::FindOther(window, found)) return FALSE;
  topwindows::WithTable(topwindows::Beside("windows.txt"), true, [&](topwindows::TableFile& table) {
    table.requests.push_back({found.process, found.local, command, argument});
  });
  return TRUE;
}

BOOL CloseOtherProcessWindow(HWND window) { return RequestOtherProcessWindow(window, "close", 0); }
