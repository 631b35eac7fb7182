// The rule of a new shipment of inputs to an outside processor: it must belong to a stored
// production report of the same order, not yet be invoiced or issued, name its supplier and branch,
// and each input must be a readable product with a quantity, a unit value and a usable stock
// location, stock kind and production kind. A stored shipment is no longer the client's to shape
// (its invoicing moves it on), so a change passes without examination. It does not save.
#pragma once

#include "model/CPPDadosRemessaIndustrializacao.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosRemessaIndustrializacao
    : public PPRegraCadastro<CPPDadosRemessaIndustrializacao, &CPPDadosRemessaIndustrializacao::GetChaveRemessa> {
 public:
  CPPTrataDadosRemessaIndustrializacao() = default;
  ~CPPTrataDadosRemessaIndustrializacao() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;

 private:
  // The report read back and compared with the shipment's order.
  bool ConsistirApontamento(const CPPDadosRemessaIndustrializacao& remessa);
  bool ConsistirInsumos(const CPPDadosRemessaIndustrializacao& remessa);
};
