// A rule object that validates nothing: the session, hub, readers, caches and shared checks of
// CPPTrataDados for classes that use those rather than a validation (the consistency checks, the
// product and service look-up, the handlers that need a reader). TrataGravacao through it always
// refuses: AtualizaTipoOperacao leaves the operation kind alone and Consistir answers false, with
// the current error as the checks left it.
#pragma once

#include "rules/CPPTrataDados.h"

class CPPTrataDadosGeral : public CPPTrataDados {
 public:
  CPPTrataDadosGeral() = default;
  ~CPPTrataDadosGeral() override = default;

 protected:
  void AtualizaTipoOperacao(TQVBaseParaDados* dados) override;
  bool Consistir(TQVBaseParaDados* dados) override;
};
