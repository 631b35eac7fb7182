// The rule of a shop section: a unique code, a description and the factory calendar by which the
// section works. It does not save: the client stores through IQVPP_Secao::Grava.
#pragma once

#include "model/CPPDadosSecao.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosSecao : public PPRegraCadastro<CPPDadosSecao, &CPPDadosSecao::GetPosicao> {
 public:
  CPPTrataDadosSecao() = default;
  ~CPPTrataDadosSecao() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;
};
