// The checks of the flat master files of 128-byte records: collections (projects), production
// sections, production operations and scrap reasons. One shape, four declarations: each record is
// read, skipped when its exclusion flag is 1, its code tested (only for presence when the flag is
// another value than 0), its own fields tested, and its identity line sent with its lines.
//
// A section's calendar is read through the calendar class, uncached, so that a calendar changed
// by another session during the run is seen as it is now.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckColecao : public CPPCheckDeclarado {
 public:
  CPPCheckColecao();
};

class CPPCheckSecao : public CPPCheckDeclarado {
 public:
  CPPCheckSecao();
};

// The detail text of an operation lives in the variable-record file "PPOPPDET.DAT", which is opened
// only when the operations' file could be.
class CPPCheckOperacaoProducao : public CPPCheckDeclarado {
 public:
  CPPCheckOperacaoProducao();
};

class CPPCheckMotivoRefugo : public CPPCheckDeclarado {
 public:
  CPPCheckMotivoRefugo();
};
