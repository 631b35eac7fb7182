// The rule of a factory calendar. Calendars are kept through their own screens, which do not ask
// a rule; this one refuses every calendar and names no failed check (the error record stays empty).
#pragma once

#include "model/CPPDadosCalendario.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosCalendario : public PPRegraCadastro<CPPDadosCalendario, &CPPDadosCalendario::GetPosicao> {
 public:
  CPPTrataDadosCalendario() = default;
  ~CPPTrataDadosCalendario() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;
};
