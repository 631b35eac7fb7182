/*
 * Turns a calendar date into a clock override string and stores it in the registry.
 */
#include "bench/RelogioBench.h"

#include "bench/Bench.h"
#include "foundation/CQVRegistryKey.h"
#include "platform/family/comum/RelogioInstalacao.h"

void FixaRelogio(int dia, int mes, int ano) {
  // The third field is the day of the week, left 0: (15, 1, 2020) gives {2020, 1, 0, 15, 8, 0, 0,
  // 0}.
  const SYSTEMTIME acreditado{static_cast<WORD>(ano), static_cast<WORD>(mes), 0, static_cast<WORD>(dia), 8, 0, 0, 0};
  if (const LONG erro = QVGravaRegistroString(HKEY_LOCAL_MACHINE,
                                              "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                              "QV_DATETIME", OverrideDesdeAgora(acreditado).c_str()))
    Falha("QVGravaRegistroString", erro);
}
