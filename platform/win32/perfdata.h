// The machine's processes as the performance data of the registry shows them: a query of
// HKEY_PERFORMANCE_DATA answers a "PERF" block whose one object is the "Process" object, one
// instance per running process (named after its program's file name, with an "Idle" and a
// "_Total" instance of identifier 0, as Win32 has them) and the "ID Process" counter. The names
// of the objects and counters come from the perflib "Counters" multi-string that the installation
// writes (WritePerformanceCounterNames). Records are Win32's documented layouts for a
// 32-bit program. Not kept: other objects and counters than these, costly counters, timing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/base.h"

constexpr DWORD kPerfIndexProcess = 230;
constexpr DWORD kPerfIndexProcessorTime = 6;
constexpr DWORD kPerfIndexIdProcess = 784;

// The perflib key of the counter names in English (language 009), under HKEY_LOCAL_MACHINE.
constexpr const char* kPerflibCountersKey = "software\\microsoft\\windows nt\\currentversion\\perflib\\009";

// Writes "Counters" (index, name, index, name... as a multi-string) under kPerflibCountersKey.
LONG WritePerformanceCounterNames();

// The registry's answer for HKEY_PERFORMANCE_DATA: `name` is a list of object indices ("230");
// the block holds the Process object when it names 230 (or is "Global"), no object otherwise.
// A buffer too small gives ERROR_MORE_DATA (*size is not a usable size then, as in Win32);
// a null size, ERROR_INVALID_PARAMETER.
LONG QueryPerformanceData(LPCSTR name, DWORD* type, BYTE* data, DWORD* size);

struct PERF_SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

struct PERF_DATA_BLOCK {
  char16_t Signature[4];
  DWORD LittleEndian;
  DWORD Version;
  DWORD Revision;
  DWORD TotalByteLength;
  DWORD HeaderLength;
  DWORD NumObjectTypes;
  LONG DefaultObject;
  PERF_SYSTEMTIME SystemTime;
  alignas(8) int64_t PerfTime;
  int64_t PerfFreq;
  int64_t PerfTime100nSec;
  DWORD SystemNameLength;
  DWORD SystemNameOffset;
};
static_assert(sizeof(PERF_DATA_BLOCK) == 88);
static_assert(offsetof(PERF_DATA_BLOCK, PerfTime) == 56);

struct PERF_OBJECT_TYPE {
  DWORD TotalByteLength;
  DWORD DefinitionLength;  // up to the first instance
  DWORD HeaderLength;      // up to the first counter definition
  DWORD ObjectNameTitleIndex;
  uint32_t ObjectNameTitle;  // a pointer in Win32's 32-bit layout
  DWORD ObjectHelpTitleIndex;
  uint32_t ObjectHelpTitle;
  DWORD DetailLevel;
  DWORD NumCounters;
  LONG DefaultCounter;
  LONG NumInstances;
  DWORD CodePage;
  alignas(8) int64_t PerfTime;
  int64_t PerfFreq;
};
static_assert(sizeof(PERF_OBJECT_TYPE) == 64);
static_assert(offsetof(PERF_OBJECT_TYPE, PerfTime) == 48);

struct PERF_COUNTER_DEFINITION {
  DWORD ByteLength;
  DWORD CounterNameTitleIndex;
  uint32_t CounterNameTitle;
  DWORD CounterHelpTitleIndex;
  uint32_t CounterHelpTitle;
  LONG DefaultScale;
  DWORD DetailLevel;
  DWORD CounterType;
  DWORD CounterSize;
  DWORD CounterOffset;  // into the instance's PERF_COUNTER_BLOCK
};
static_assert(sizeof(PERF_COUNTER_DEFINITION) == 40);

struct PERF_INSTANCE_DEFINITION {
  DWORD ByteLength;  // with the name, up to the counter block
  DWORD ParentObjectTitleIndex;
  DWORD ParentObjectInstance;
  LONG UniqueID;
  DWORD NameOffset;  // from the instance, a wide zero-terminated name
  DWORD NameLength;  // in bytes, with the terminator
};
static_assert(sizeof(PERF_INSTANCE_DEFINITION) == 24);

struct PERF_COUNTER_BLOCK {
  DWORD ByteLength;
};
static_assert(sizeof(PERF_COUNTER_BLOCK) == 4);
