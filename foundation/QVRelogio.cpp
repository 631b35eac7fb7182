#include "foundation/QVRelogio.h"

#include <cstdio>
#include <ctime>
#include <new>

#include "foundation/CQVException.h"
#include "foundation/QVData.h"
#include "platform/family/comum/RelogioInstalacao.h"
#include "platform/win32/filetime.h"

namespace {

constexpr int kSistemaErro = 1;
[[noreturn]] void Falha(const char* texto, DWORD erro) {
  throw CQVExceptionRelogio(texto, kSistemaErro, static_cast<int>(erro));
}

SYSTEMTIME HoraDeTempo(const FILETIME& tempo, const char* textoFalha) {
  SYSTEMTIME hora;
  if (!FileTimeToSystemTime(&tempo, &hora)) Falha(textoFalha, GetLastError());
  return hora;
}

}  // namespace

FILETIME GetCurrentTime_LocalFileTime() {
  FILETIME agora;
  FalhaRelogio falha;
  if (HoraInstalacao(agora, falha)) return agora;
  // A registry that ran short of memory is the caller's memory failure, as for every registry
  // reader of the foundation.
  if (falha.erro == ERROR_NOT_ENOUGH_MEMORY) throw std::bad_alloc();
  Falha(falha.passo, falha.erro);
}

SYSTEMTIME GetCurrentTime_LocalTime() {
  return HoraDeTempo(GetCurrentTime_LocalFileTime(), "GetCurrentTime_LocalTime: FileTimeToSystemTime");
}

FILETIME GetCurrentTime_SystemTimeAsFileTime() {
  FILETIME local = GetCurrentTime_LocalFileTime();
  FILETIME universal;
  if (!LocalFileTimeToFileTime(&local, &universal))
    Falha("GetCurrentTime_SystemTimeAsFileTime: LocalFileTimeToFileTime", GetLastError());
  return universal;
}

SYSTEMTIME GetCurrentTime_SystemTime() {
  return HoraDeTempo(GetCurrentTime_SystemTimeAsFileTime(), "GetCurrentTime_SystemTime: FileTimeToSystemTime");
}

COleDateTime GetCurrentTime_COleDateTime() { return COleDateTime(GetCurrentTime_LocalTime()); }

int64_t GetCurrentTime_time_t() {
  // The local date-time read by the C library, daylight saving left to it: the offset is that of
  // the (possibly overridden) date, not today's, so that the value turned back into local time
  // gives the date-time the system believes. The milliseconds are dropped, so the seconds are
  // rounded down.
  const SYSTEMTIME hora = GetCurrentTime_LocalTime();
  tm campos{};
  campos.tm_year = hora.wYear - 1900;
  campos.tm_mon = hora.wMonth - 1;
  campos.tm_mday = hora.wDay;
  campos.tm_hour = hora.wHour;
  campos.tm_min = hora.wMinute;
  campos.tm_sec = hora.wSecond;
  campos.tm_isdst = -1;
  return mktime(&campos);
}

char* QVGetTextoHoraAtual(char* buffer) {
  SYSTEMTIME hora = GetCurrentTime_LocalTime();
  CString texto;
  texto.Format("%02d:%02d:%02d", hora.wHour, hora.wMinute, hora.wSecond);
  snprintf(buffer, 9, "%s", static_cast<const char*>(texto));
  return buffer;
}

CString QVGetTextoDataAtual(bool bAno4Digitos) {
  SYSTEMTIME hora = GetCurrentTime_LocalTime();
  CString texto;
  if (bAno4Digitos)
    texto.Format("%02d/%02d/%04d", hora.wDay, hora.wMonth, hora.wYear);
  else
    texto.Format("%02d/%02d/%02d", hora.wDay, hora.wMonth, hora.wYear % 100);
  return texto;
}

CString QVGetTextoMesAnoAtual(bool bAno4Digitos) { return QVGetTextoDataAtual(bAno4Digitos).Mid(3); }

uint16_t QVGetDataAtual(bool bAno4Digitos) { return QVTextoParaData(QVGetTextoDataAtual(bAno4Digitos)); }

uint16_t QVGetMesAnoAtual(bool bAno4Digitos) { return QVDataParaMesAno(QVGetDataAtual(bAno4Digitos)); }

HRESULT QVLeDataAtual(uint16_t& usHoje) noexcept {
  return QVHresultDaChamada([&] {
    usHoje = QVGetDataAtual(true);
    return S_OK;
  });
}

int QVGetMinutosAtual() {
  COleDateTime agora = GetCurrentTime_COleDateTime();
  return agora.GetHour() * 60 + agora.GetMinute();
}
