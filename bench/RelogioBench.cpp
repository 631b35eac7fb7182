#include "bench/RelogioBench.h"

#include "bench/Bench.h"
#include "foundation/CQVRegistryKey.h"
#include "platform/mfc/CString.h"
#include "platform/win32/clock.h"

void FixaRelogio(int dia, int mes, int ano) {
  SYSTEMTIME agora;
  GetLocalTime(&agora);
  CString texto;
  texto.Format("1;%d/%d/%d;8:0:0:0;%u/%u/%u;%u:%u:%u:%u", dia, mes, ano, agora.wDay, agora.wMonth, agora.wYear,
               agora.wHour, agora.wMinute, agora.wSecond, agora.wMilliseconds);
  if (const LONG erro = QVGravaRegistroString(HKEY_LOCAL_MACHINE,
                                              "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                              "QV_DATETIME", texto))
    Falha("QVGravaRegistroString", erro);
}
