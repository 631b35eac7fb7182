// The factory calendars check: each calendar of "PPCALEND.DAT" (64 bytes), the months it points at
// in "PPCALEMA.DAT" (16 bytes) and the days each month points at in "PPCALDAT.DAT" (6 bytes). A
// month's and a day's lines carry the path that leads to them ("Registro: r -> MêsAno: m ->  Data:
// d -> "), and all lines of a calendar follow its identity line. A company without calendars ends
// the check silently.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckCalendario : public CPPCheckDeclarado {
 public:
  CPPCheckCalendario();
};
