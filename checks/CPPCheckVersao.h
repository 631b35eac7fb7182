// The version check, first of every run: record 1 of "PPVERSAO.DAT" must carry this program's
// format version of every group of files and nothing in its filler. It is the one check that stops
// the run (GetParar), before any later check reads files of a format it may not know: when the
// file is missing, cannot be opened, is misaligned or empty, when its record zero holds data, or
// when its record is wrong; and, as a line of its record, when the order server's operation journal
// cannot be read as one (a session refuses such a company).
//
// Its record is read once, outside the walk of the other checks (one record, its own lines).
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckVersao : public CPPCheckDeclarado {
 public:
  CPPCheckVersao();

  bool AbrirArquivos() override;
  void VerificarArquivos() override;
};
