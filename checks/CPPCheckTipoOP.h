// The order-type check, third of the run: the types of production order ("PPTOPCAB.DAT", 256
// bytes) and, under each type in use, the users allowed to act on its orders ("PPTOPUSU.DAT",
// 16 bytes, a run of consecutive records named by the type).
//
// The type file's record 0 is not tested, so a run never repairs it. A type whose deletion flag is
// 1 is skipped; with another non-zero flag its code is tested for presence only and neither its
// account nor its users are read. A user's lines are numbered by the user's place in the type's
// list ("Registro usuário %i -> "), not by record, and reading them does not advance the progress.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckTipoOP : public CPPCheckDeclarado {
 public:
  CPPCheckTipoOP();
};
