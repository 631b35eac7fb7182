// The process-flow check: the flows ("PPFLXCAB.DAT", 128 bytes) and the processes of each, in flow
// order ("PPFLXPRO.DAT", 16 bytes; a flow holds its first process's record number and the count).
// The last process of a flow must receive production reports. A process's lines follow its
// context "Registro: %i -> Processo: %i -> " directly.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckFluxoProcesso : public CPPCheckDeclarado {
 public:
  CPPCheckFluxoProcesso();
};
