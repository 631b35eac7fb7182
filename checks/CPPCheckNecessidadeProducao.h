// The production-requirement check: the requirements of each month ("PPNC" month files, 128
// bytes), walked over every month that has a file. What a requirement must refer to follows its
// record type (byte 94): raised by hand (0), by an order of the same month (1) or by an
// integration (2); type 3 is left alone. A deleted requirement (flag 1) is passed over, any other
// flag keeps its product, project and branch unread.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckNecessidadeProducao : public CPPCheckDeclarado {
 public:
  CPPCheckNecessidadeProducao();
};
