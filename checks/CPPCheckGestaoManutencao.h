// The maintenance-order check: the orders of each month ("PPMN" files, 80 bytes) with their
// components ("PPMC", 80 bytes) and the month's three text files (descriptions, order and component
// complements), walked over every month of the date window. An order's identity line names its
// record alone, so two months may report the same line; users 0 are not looked up.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckGestaoManutencao : public CPPCheckDeclarado {
 public:
  CPPCheckGestaoManutencao();
};
