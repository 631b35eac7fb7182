// The clock of the system: every "now" of the module comes from here. It is the installation's
// clock (platform/family/comum/RelogioInstalacao.h, which holds the rule of what may read the
// machine's real time and the form of the override "QV_DATETIME"), the same that the family's
// servers take today's date from, with the system's failures and texts on top.
//
// Failures throw CQVExceptionRelogio, a CQVException (system index 1, the failing step's text, the
// operating system's error code): an override with an impossible date or time (31/02, hour 24) is
// never normalised, it makes every call throw. So does a current date, real or overridden, outside
// 01/01/1927 .. 31/12/2026, the days that the stored 16-bit day numbers can hold: past the window a
// two-digit year would silently turn today into a day of 1927 (text "GetCurrentTime_LocalFileTime:
// data atual fora de 01/01/1927 a 31/12/2026", error ERROR_INVALID_DATA). A registry that cannot be
// read gives the registry's error; one short of memory throws std::bad_alloc. A function that
// answers an HRESULT answers each of these failures as the clock's error, kQVErroRelogio, and the
// memory failure as E_OUTOFMEMORY, as the family's servers answer them (QVHresultDaChamada,
// QVLeDataAtual).
//
// The texts and numbers of the date and time are built from the local SYSTEMTIME, which holds
// every field they need; the framework's CTime is not part of the platform.
// The clock keeps no state: any thread may call it.
#pragma once

#include <cstdint>

#include "foundation/CQVException.h"
#include "platform/com/nothrow.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"

// HRESULT_FROM_WIN32(ERROR_INVALID_TIME): the clock cannot tell today.
inline constexpr HRESULT kQVErroRelogio = static_cast<HRESULT>(0x8007076D);

class CQVExceptionRelogio : public CQVException {
 public:
  using CQVException::CQVException;
};

// The answer of `chamada` (a callable that answers an HRESULT) with nothing thrown past it: the
// clock's failure answers kQVErroRelogio, any other exception as HresultOfCall answers it. The one
// frame of the module's functions that answer an HRESULT.
template <class Chamada>
HRESULT QVHresultDaChamada(Chamada&& chamada) noexcept {
  return HresultOfCall([&]() -> HRESULT {
    try {
      return chamada();
    } catch (const CQVExceptionRelogio&) {
      return kQVErroRelogio;
    }
  });
}

// Local date-time as 100-ns units since 01/01/1601: the base of every function below.
FILETIME GetCurrentTime_LocalFileTime();
SYSTEMTIME GetCurrentTime_LocalTime();
// Universal time, through the machine's present offset from UTC.
FILETIME GetCurrentTime_SystemTimeAsFileTime();
SYSTEMTIME GetCurrentTime_SystemTime();
COleDateTime GetCurrentTime_COleDateTime();
// Seconds since 01/01/1970 00:00 UTC of the local date-time, with the daylight saving of that date
// (unlike the universal time above, which takes today's offset).
int64_t GetCurrentTime_time_t();

// "hh:mm:ss" into a buffer of at least 9 bytes; returns the buffer.
char* QVGetTextoHoraAtual(char* buffer);
// DD/MM/AAAA, or DD/MM/AA with the year modulo 100.
CString QVGetTextoDataAtual(bool bAno4Digitos);
// MM/AAAA or MM/AA.
CString QVGetTextoMesAnoAtual(bool bAno4Digitos);
// Today's day number and month number; both widths give the same numbers, since the clock
// answers only inside the window.
uint16_t QVGetDataAtual(bool bAno4Digitos);
uint16_t QVGetMesAnoAtual(bool bAno4Digitos);
// Today's day number for a function that answers an HRESULT: S_OK, or the clock's failure
// answered as QVHresultDaChamada answers it, with `usHoje` untouched.
HRESULT QVLeDataAtual(uint16_t& usHoje) noexcept;
// Hour x 60 + minute.
int QVGetMinutosAtual();
