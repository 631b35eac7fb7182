// The rule of a production-order type: a unique code, a description, the accounting account of
// its orders, an active flag ('A' or 'I') and the users allowed to maintain, cancel or interrupt
// its orders, each user listed once. It does not save: the client stores through
// IQVPP_TipoOP::Grava.
#pragma once

#include "model/CPPDadosTipoOP.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosTipoOP : public PPRegraCadastro<CPPDadosTipoOP, &CPPDadosTipoOP::GetPosicao> {
 public:
  CPPTrataDadosTipoOP() = default;
  ~CPPTrataDadosTipoOP() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;

 private:
  bool ConsistirUsuarios(const CPPDadosTipoOP& tipoOP);
};
