// The master-settings check: the one settings record (record 0 of "PPMESTRE.DAT", 512 bytes) and
// the outside-reporting records of its branches ("PPMSIAEF.DAT", 32 bytes). Its lines follow its
// header at level 2 without an identity line; it never stops the run.
//
// The record is read once, outside the walk of the other checks; the rules that tie one field to
// another are functions of the declaration.
#pragma once

#include <cstdint>

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckMestre : public CPPCheckDeclarado {
 public:
  CPPCheckMestre();

  void VerificarArquivos() override;

  // The current month number as the check started.
  uint16_t GetMesAtual() const { return usMesAtual; }

 private:
  uint16_t usMesAtual = 0;  // taken when the check starts; 0 when the clock fails
};
