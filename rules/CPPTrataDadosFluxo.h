// The rule of a process flow: the ordered processes that orders of one order type go through. Its
// code must be unique among the flows, its order type and processes must exist (and be active for
// a new flow), each process stands once in the flow, and production is reported at least on the
// last step, where the order's output is known. It does not save: the client stores through
// IQVPP_FluxoProcesso::GravaFluxo.
#pragma once

#include "model/CPPDadosFluxo.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosFluxo : public PPRegraCadastro<CPPDadosFluxo, &CPPDadosFluxo::GetPosicao> {
 public:
  CPPTrataDadosFluxo() = default;
  ~CPPTrataDadosFluxo() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;

 private:
  bool ConsistirProcesso(const CPPDadosFluxo& fluxo);
};
