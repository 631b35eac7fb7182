// The rule of a collection (a project that groups orders): a unique code and a description. It does
// not save: the client stores through IQVPP_Colecao::Grava.
#pragma once

#include "model/CPPDadosColecao.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosColecao : public PPRegraCadastro<CPPDadosColecao, &CPPDadosColecao::GetPosicao> {
 public:
  CPPTrataDadosColecao() = default;
  ~CPPTrataDadosColecao() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;
};
