// The resource-type check, fourth of the run: the resource types ("PPTIPREC.DAT", 104 bytes) and
// what a type asks a production report to record. A type that details its reports names a run of
// operations ("PPTROPRC.DAT", 32 bytes); each operation names at most one counter ("PPTRCONT.DAT",
// 64), quantity ("PPTRQTDA.DAT", 32), interval ("PPTRINTV.DAT", 64) and detail ("PPTRDETL.DAT", 32)
// by record number, 0 for none. The types' texts ("PPTRTXDT.DAT") are opened and closed only.
//
// A type whose deletion flag is 1 is skipped. The lines under a type read
// "Tipo de Recurso: <code> -> Operação: <record> -> Contador: <record> - <line>"; the progress
// advances once per type, operation and definition. A definition named by an operation whose report
// flag is off is reported and still tested.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckTipoRecurso : public CPPCheckDeclarado {
 public:
  CPPCheckTipoRecurso();
};
