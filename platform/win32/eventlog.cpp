/*
 * Writes events as lines of a text file and parses them back. RegisterEventSourceA makes a handle
 * that carries only the source name; ReportEventA formats a complete line from it and its
 * arguments, then opens, appends to and closes the file on each call. ReadEventLog reverses the
 * format, so Escaped with Unescaped, Hex with FromHex, and the field order on both sides must
 * change together. A handle is valid from its registration until DeregisterEventSource deletes it.
 */
#include "platform/win32/eventlog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "platform/win32/registry.h"
#include "platform/win32/sync.h"

namespace {
namespace eventlog {

class EventSource : public KernelObject {
 public:
  explicit EventSource(std::string source) : source_(std::move(source)) {}
  const std::string& source() const { return source_; }

 private:
  const std::string source_;  // UTF-8
};

// The number of living EventSourceRefusal objects. A count rather than a flag lets them overlap:
// registration works again only when the last one is gone. Handles registered earlier still
// report.
std::atomic<int> refusals{0};

struct TypeWord {
  WORD type;
  std::string_view word;
};

// Searched by type when writing and by word when reading, so both columns must stay free of
// duplicates.
constexpr TypeWord kTypeWords[] = {
    {EVENTLOG_SUCCESS, "success"},
    {EVENTLOG_ERROR_TYPE, "error"},
    {EVENTLOG_WARNING_TYPE, "warning"},
    {EVENTLOG_INFORMATION_TYPE, "information"},
    {EVENTLOG_AUDIT_SUCCESS, "audit-success"},
    {EVENTLOG_AUDIT_FAILURE, "audit-failure"},
};

// Matches one exact value: a combination such as 0x0003 (error and warning) finds nothing and
// gives null.
const TypeWord* FindType(WORD type) {
  const auto* found = std::find_if(std::begin(kTypeWords), std::end(kTypeWords),
                                   [&](const TypeWord& entry) { return entry.type == type; });
  return found == std::end(kTypeWords) ? nullptr : found;
}

std::string EventLogPath() { return PathBesideRegistry("eventlog.txt"); }

// Doubling the backslash keeps the text reversible: without it "C:\temp" would read back with a
// tab in place of "\t". Working byte by byte is sound for UTF-8, whose multibyte characters hold
// no ASCII bytes.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string Unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      // Covers the doubled backslash; an unknown escape gives the character after the backslash.
      default: out += text[i];
    }
  }
  return out;
}

std::string Hex(const BYTE* bytes, DWORD size) {
  std::string out;
  char digits[3];
  for (DWORD i = 0; i < size; ++i) {
    snprintf(digits, sizeof digits, "%02x", bytes[i]);
    out += digits;
  }
  return out;
}

std::string FromHex(std::string_view digits) {
  std::string out;
  // Takes whole pairs only: "0a1" gives the single byte 0x0A and drops the last digit.
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    out += static_cast<char>(std::strtoul(std::string(digits.substr(i, 2)).c_str(), nullptr, 16));
  return out;
}

std::string CurrentTimeText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[64];
  snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", now.wYear, now.wMonth, now.wDay,
           now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
  return text;
}

bool Append(const std::string& path, std::string_view line) {
  const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = true;
  // A write may take only part of the line, so the loop goes on with the rest; EINTR retries, any
  // other error ends it.
  while (written && !line.empty()) {
    const ssize_t count = write(fd, line.data(), line.size());
    written = count > 0 || (count < 0 && errno == EINTR);
    if (count > 0) line.remove_prefix(static_cast<size_t>(count));
  }
  close(fd);
  return written;
}

// Empty fields are kept, so positions hold: an entry without data still has its strings from index
// 6. The views point into the caller's line, which must outlive them unchanged.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t')) {
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(line);
  return fields;
}

}  // namespace eventlog
}  // namespace

HANDLE RegisterEventSourceA(LPCSTR server, LPCSTR source) {
  if (server && *server) {
    SetLastError(RPC_S_SERVER_UNAVAILABLE);
    return nullptr;
  }
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (eventlog::refusals.load() > 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return new eventlog::EventSource(Utf8FromAnsi(source));
}

BOOL ReportEventA(HANDLE event_log, WORD type, WORD category, DWORD event_id, void*,
                  WORD string_count, DWORD data_size, LPCSTR* strings, LPVOID data) {
  const eventlog::EventSource* source = KernelObjectOf<eventlog::EventSource>(event_log);
  if (!source) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const eventlog::TypeWord* type_word = eventlog::FindType(type);
  // A null pointer is accepted only with a count or size of 0.
  if (!type_word || (string_count && !strings) || (data_size && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char numbers[32];
  snprintf(numbers, sizeof numbers, "%u\t0x%08X", category, event_id);
  std::string line = eventlog::CurrentTimeText() + '\t' + eventlog::Escaped(source->source()) + '\t' +
                     std::string(type_word->word) + '\t' + numbers + '\t' +
                     eventlog::Hex(static_cast<const BYTE*>(data), data_size);
  // A null string becomes an empty field, so the strings after it keep their positions.
  for (WORD i = 0; i < string_count; ++i)
    line += '\t' + eventlog::Escaped(Utf8FromAnsi(strings[i] ? strings[i] : ""));
  line += '\n';
  if (!eventlog::Append(eventlog::EventLogPath(), line)) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

BOOL DeregisterEventSource(HANDLE event_log) {
  eventlog::EventSource* source = KernelObjectOf<eventlog::EventSource>(event_log);
  if (!source) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete source;
  return TRUE;
}


// A file that cannot be opened gives an empty result.
std::vector<EventLogEntry> ReadEventLog() {
  std::vector<EventLogEntry> entries;
  std::ifstream file(eventlog::EventLogPath(), std::ios::binary);
  for (std::string line; std::getline(file, line);) {
    const std::vector<std::string_view> fields = eventlog::Fields(line);
    // The six fixed fields must be there; a shorter line, such as a blank one, is skipped.
    if (fields.size() < 6) continue;
    const auto* type = std::find_if(std::begin(eventlog::kTypeWords), std::end(eventlog::kTypeWords),
                                    [&](const eventlog::TypeWord& entry) { return entry.word == fields[2]; });
    if (type == std::end(eventlog::kTypeWords)) continue;
    EventLogEntry entry{
        std::string(fields[0]),
        eventlog::Unescaped(fields[1]),
        type->type,
        static_cast<WORD>(std::strtoul(std::string(fields[3]).c_str(), nullptr, 10)),
        static_cast<DWORD>(std::strtoul(std::string(fields[4]).c_str(), nullptr, 16)),
        eventlog::FromHex(fields[5]),
        {}};
    for (size_t i = 6; i < fields.size(); ++i) entry.strings.push_back(eventlog::Unescaped(fields[i]));
    entries.push_back(std::move(entry));
  }
  return entries;
}

EventSourceRefusal::EventSourceRefusal() { ++eventlog::refusals; }

EventSourceRefusal::~EventSourceRefusal() { --eventlog::refusals; }
