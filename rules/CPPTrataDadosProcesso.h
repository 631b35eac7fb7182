// The rule of a production process: a work step of one shop section with the resources that can
// perform it. Its code must be unique among the processes, and every resource must lie in the
// process's section. It does not save: the client stores through IQVPP_Processo::Grava.
#pragma once

#include "model/CPPDadosProcesso.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosProcesso : public PPRegraCadastro<CPPDadosProcesso, &CPPDadosProcesso::GetPosicao> {
 public:
  CPPTrataDadosProcesso() = default;
  ~CPPTrataDadosProcesso() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;
};
