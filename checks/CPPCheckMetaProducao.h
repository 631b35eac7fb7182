// The production-target check: the targets of each month ("PPMP" month files, 128 bytes), walked
// over every month that has a file. A target names a product or a service by the kind letter at 61;
// a deleted target (flag 1) is passed over, any other flag keeps its references unread.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckMetaProducao : public CPPCheckDeclarado {
 public:
  CPPCheckMetaProducao();
};
