// The process check: the production processes ("PPPROCES.DAT", 128 bytes), their observation texts
// ("PPPRCOBS.DAT") and the resources linked to each ("PPPRCREC.DAT", 32 bytes; a process holds the
// first link's record number and the count). A link's lines follow its context
// "Registro: %i -> Recurso: %i -> " directly.
//
// The links' resources are read through the resource server, which starts a process server of its
// own; a starting process server opens this check's files for writing, so it is started before the
// check holds them.
#pragma once

#include "checks/CPPCheckDeclaracao.h"

class CPPCheckProcesso : public CPPCheckDeclarado {
 public:
  CPPCheckProcesso();

  bool AbrirArquivos() override;
};
