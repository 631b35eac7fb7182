/*
 * Builds the binary block that answers a performance data query, and writes the index-to-name
 * table that lets a reader interpret it. A query lays down the data header, then, if the name list
 * asks for processes, one object: its header, two counter definitions and an instance per process.
 * Lengths that depend on what follows are patched in once the bytes are there. Nothing is kept
 * between queries, so each one lists the processes afresh.
 */
#include "platform/win32/perfdata.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/win32/path.h"
#include "platform/win32/processes.h"
#include "platform/win32/registry.h"

namespace {
namespace perfdata {

constexpr char kCounterNames[] =
    "1\0" "1847\0" "2\0" "System\0" "4\0" "Memory\0" "6\0" "% Processor Time\0" "230\0" "Process\0"
    "784\0" "ID Process\0";

constexpr DWORD kRawCount = 0x00010000;        // PERF_COUNTER_RAWCOUNT
constexpr DWORD kTimer100Ns = 0x20510500;      // PERF_100NSEC_TIMER
// Each instance's counter block: its length, then the processor time (8 bytes at 8) and the
// identifier (4 bytes at 16), padded to 8.
constexpr DWORD kProcessorTimeOffset = 8;
constexpr DWORD kIdProcessOffset = 16;
constexpr DWORD kCounterBlockLength = 24;

// Copies the record's bytes as they lie in memory, so it suits only plain structs and integers
// whose layout is the one the reader expects.
template <typename Record>
void Append(std::string& block, const Record& record) {
  block.append(reinterpret_cast<const char*>(&record), sizeof record);
}

// Rounds the length up to a multiple of 8 with zeros: 34 becomes 41 / 8 * 8 = 40, and 40 stays 40.
void PadTo8(std::string& block) { block.resize((block.size() + 7) / 8 * 8, '\0'); }

PERF_COUNTER_DEFINITION Counter(DWORD index, DWORD type, DWORD size, DWORD offset) {
  PERF_COUNTER_DEFINITION counter{};
  counter.ByteLength = sizeof counter;
  counter.CounterNameTitleIndex = index;
  counter.CounterHelpTitleIndex = index + 1;
  counter.DetailLevel = 100;
  counter.CounterType = type;
  counter.CounterSize = size;
  counter.CounterOffset = offset;
  return counter;
}

// For "Idle" the name takes (4 + 1) * 2 = 10 bytes, so header and name make 34, padded to 40. The
// 24-byte counter block follows and the next instance starts at 64, still a multiple of 8. The
// processor time in the block stays zero.
void AppendInstance(std::string& block, std::string_view name, uint32_t id) {
  const size_t start = block.size();
  PERF_INSTANCE_DEFINITION instance{};
  instance.UniqueID = -1;
  instance.NameOffset = sizeof instance;
  instance.NameLength = static_cast<DWORD>((name.size() + 1) * 2);
  Append(block, instance);
  // Going through unsigned char keeps a byte such as 0xE9 as 0x00E9; a signed char would widen to
  // 0xFFE9.
  for (const char c : name) Append(block, static_cast<char16_t>(static_cast<unsigned char>(c)));
  Append(block, char16_t{0});
  PadTo8(block);
  // Found again by offset, since the appends may have moved the string's storage. The length
  // leaves out the counter block, which is appended only afterwards.
  reinterpret_cast<PERF_INSTANCE_DEFINITION*>(&block[start])->ByteLength = static_cast<DWORD>(block.size() - start);
  char counters[kCounterBlockLength] = {};
  const PERF_COUNTER_BLOCK header{kCounterBlockLength};
  memcpy(counters, &header, sizeof header);
  memcpy(counters + kIdProcessOffset, &id, sizeof id);
  block.append(counters, sizeof counters);
}

std::string ProcessObject() {
  std::string object;
  PERF_OBJECT_TYPE header{};
  header.HeaderLength = sizeof header;
  header.DefinitionLength = sizeof header + 2 * sizeof(PERF_COUNTER_DEFINITION);
  header.ObjectNameTitleIndex = kPerfIndexProcess;
  header.ObjectHelpTitleIndex = kPerfIndexProcess + 1;
  header.DetailLevel = 100;
  header.NumCounters = 2;
  const std::vector<MachineProcess> processes = MachineProcesses();
  // The two extra instances are "Idle" and "_Total", appended before and after the real processes.
  header.NumInstances = static_cast<LONG>(processes.size() + 2);
  Append(object, header);
  Append(object, Counter(kPerfIndexProcessorTime, kTimer100Ns, 8, kProcessorTimeOffset));
  Append(object, Counter(kPerfIndexIdProcess, kRawCount, 4, kIdProcessOffset));
  AppendInstance(object, "Idle", 0);
  for (const MachineProcess& process : processes)
    AppendInstance(object, process.program.substr(process.program.rfind('/') + 1), process.id);
  AppendInstance(object, "_Total", 0);
  reinterpret_cast<PERF_OBJECT_TYPE*>(object.data())->TotalByteLength = static_cast<DWORD>(object.size());
  return object;
}

// Compares whole space-separated items: "2 230" matches at its second item, "2300" does not.
bool AsksForProcesses(std::string_view names) {
  if (EqualNoCase(names, "Global")) return true;
  for (size_t start = 0; start < names.size();) {
    const size_t end = std::min(names.find(' ', start), names.size());
    if (names.substr(start, end - start) == "230") return true;
    start = end + 1;
  }
  return false;
}

std::string PerformanceData(std::string_view names) {
  std::string block;
  PERF_DATA_BLOCK header{};
  memcpy(header.Signature, u"PERF", sizeof header.Signature);
  header.LittleEndian = 1;
  header.Version = 1;
  header.Revision = 1;
  header.HeaderLength = sizeof header;
  header.NumObjectTypes = AsksForProcesses(names) ? 1 : 0;
  header.DefaultObject = static_cast<LONG>(kPerfIndexProcess);
  Append(block, header);
  if (header.NumObjectTypes) block += ProcessObject();
  reinterpret_cast<PERF_DATA_BLOCK*>(block.data())->TotalByteLength = static_cast<DWORD>(block.size());
  return block;
}

}  // namespace perfdata
}  // namespace

LONG WritePerformanceCounterNames() {
  HKEY key = nullptr;
  LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kPerflibCountersKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  // The size includes the zero that the compiler adds after the literal, which is the empty string
  // that ends a multi-string.
  result = RegSetValueExA(key, "Counters", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(perfdata::kCounterNames),
                          sizeof perfdata::kCounterNames);
  RegCloseKey(key);
  return result;
}

// A null name asks for "Global". The type is set even when the buffer is null or too small, but
// `*size` changes only on success.
LONG QueryPerformanceData(LPCSTR name, DWORD* type, BYTE* data, DWORD* size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  const std::string block = perfdata::PerformanceData(name ? name : "Global");
  if (type) *type = REG_BINARY;
  if (!data || *size < block.size()) return ERROR_MORE_DATA;
  memcpy(data, block.data(), block.size());
  *size = static_cast<DWORD>(block.size());
  return ERROR_SUCCESS;
}
