// The resource check: the resources of the shop floor ("PPRECURS.DAT", 200 bytes) with their
// detail texts ("PPRECDET.DAT"). The counter fields follow one of two sets of rules, as the
// resource keeps a counter or not (byte 170): with a counter they must be filled, without it they
// must be all zeros.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckRecurso : public CPPCheckDeclarado {
 public:
  CPPCheckRecurso();
};
