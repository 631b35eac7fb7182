// The maintenance-plan check: the plans of the resources ("PPPLNMNT.DAT", 128 bytes) with their
// components ("PPPLMNCO.DAT", 64 bytes: products or services that a maintenance consumes) and the
// two text files of details and component complements. A plan's code is only required, never
// unique; a zero counter cycle is allowed only while the plan is scheduled by period alone.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckPlanoManutencao : public CPPCheckDeclarado {
 public:
  CPPCheckPlanoManutencao();
};
