// The rule of a scrap reason: a unique code, a description and an active flag ('A' or 'I'). It
// does not save: the client stores through IQVPP_MotivoRefugo::Grava.
#pragma once

#include "model/CPPDadosMotivoRefugo.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosMotivoRefugo : public PPRegraCadastro<CPPDadosMotivoRefugo, &CPPDadosMotivoRefugo::GetPosicao> {
 public:
  CPPTrataDadosMotivoRefugo() = default;
  ~CPPTrataDadosMotivoRefugo() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;
};
