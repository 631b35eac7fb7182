// The rule of a production operation: a unique code and a description. It does not save: the
// client stores through IQVPP_OperacaoProducao::Grava.
#pragma once

#include "model/CPPDadosOperacaoProducao.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosOperacaoProducao : public PPRegraCadastro<CPPDadosOperacaoProducao, &CPPDadosOperacaoProducao::GetPosicao> {
 public:
  CPPTrataDadosOperacaoProducao() = default;
  ~CPPTrataDadosOperacaoProducao() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;
};
