// The rule of a production requirement: a quantity of a product asked of production, with what was
// since programmed into orders, produced, scrapped, cancelled and grouped. Today must lie in the
// master settings' open period; only requirements entered by hand (record type 0) may change; the
// branch, collection and product must exist, the product must be the company's own; and a stored
// requirement cannot ask for less than it already programmed or cancelled. It does not save: the
// client stores through IQVPP_OP::GravaNecessidade. It also gives the texts that screens and lists
// show for a requirement: its situation and its record type.
#pragma once

#include "model/CPPDadosNecessidade.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosNecessidade : public PPRegraCadastro<CPPDadosNecessidade, &CPPDadosNecessidade::GetChave> {
 public:
  CPPTrataDadosNecessidade() = default;
  ~CPPTrataDadosNecessidade() override;

  // "Pendente", "Programada", "Atendida", "Cancelada", "Agrupada", or empty when the quantities
  // fit none of them.
  static CString GetSituacao(const CPPDadosNecessidade& necessidade);
  // "NP", "OP", "MRP", "Agrupamento"; empty for any other type.
  static CString GetTipoRegistro(char cTipoRegistro);

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;

 private:
  // A stored requirement against what the order server holds of it.
  bool ConsistirGravada(const CPPDadosNecessidade& necessidade);
};
