// The installation's clock: the one source of the business date and time of the module and of
// the family's servers that stand in here.
//
// The rule. What a user's work takes as "today" and "now" (a movement's date and time of
// inclusion, numbering by period, the month a posting falls in, the emission of a report, the
// system's own clock in foundation/QVRelogio.h) comes from here, and here only. The machine's real
// time (GetLocalTime, the file times, the event log's stamps, GetTickCount's time-outs) is used
// only for what is truly about the machine, and as this clock's own reference below.
//
// It reads the machine's local time (the platform clock, which tests replace with a TestClock)
// and, when the machine-wide environment value "QV_DATETIME" says so, shifts it so that the
// installation runs in another date and time while the clock keeps ticking. The value lives in
// the registry under HKEY_LOCAL_MACHINE "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
// and is read again at every call, never from the process environment; its form is
//   flag;DD/MM/AAAA;hh:mm:ss:mmm;DD/MM/AAAA;hh:mm:ss:mmm
// (fifteen unsigned numbers): with a flag other than 0, the first date-time is what the
// installation is to believe at the real local date-time given second, so
// now = first + (real now - second). A text that does not give all fifteen numbers, or whose flag
// is 0, is ignored without a report. So an installation pinned inside the stored files' window
// keeps working whatever the machine's date, before or after that window.
//
// The clock's failures are answered, never thrown: an override with an impossible date or time
// (31/02, hour 24) is never normalised; a current date, real or overridden, outside 01/01/1927 ..
// 31/12/2026 (the days that the stored 16-bit day numbers can hold) is an error of the clock, never
// a silent day of 1927; a registry that cannot be read (also short of memory) is its error. Memory
// that runs short for the override's text throws std::bad_alloc, as any allocation of the caller
// would, which the frames that answer an HRESULT (HresultOfCall, platform/com/nothrow.h) answer as
// E_OUTOFMEMORY. The clock keeps no state: any thread and process may call it.
#pragma once

#include <string>

#include "platform/win32/base.h"
#include "platform/win32/clock.h"
#include "platform/win32/filetime.h"

// Why the clock did not answer: the failing step's text and the Win32 error code.
struct FalhaRelogio {
  const char* passo = "";
  DWORD erro = 0;
};

// The installation's local date-time as 100-ns units since 01/01/1601; false with `falha` filled
// when it cannot be told.
bool HoraInstalacao(FILETIME& agora, FalhaRelogio& falha);
// The same as a local SYSTEMTIME, for the stand-ins; a failure is the error HRESULT that a server
// of the family answers for it: E_OUTOFMEMORY when the registry ran short of memory, otherwise
// HRESULT_FROM_WIN32(ERROR_INVALID_TIME). The override's text short of memory throws, as above.
HRESULT HoraLocalInstalacao(SYSTEMTIME& agora);

// The override that makes the installation believe `acreditado` (its date and time; the weekday
// is not read) from this moment of the machine's clock on, still ticking: what an installation,
// a benchmark or a test writes to pin its date, whatever the machine's date is.
std::string OverrideDesdeAgora(const SYSTEMTIME& acreditado);
