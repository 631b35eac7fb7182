// The rule of a production order: its branch, its product or service, an order type and a process
// flow that exist (and are active for a new order), a planned start not after the planned finish,
// the extra texts its type requires, the outsourcer of processing for a third party, at most one
// item when quantities are limited; then each item (product or service, programmed quantity, kind
// and the links its kind requires) and each process with its inputs. Items, processes and inputs
// are counted by their lists, so that an order built child by child is checked whole.
//
// The rule never accumulates: the first failure ends the check, with its code (and, for a flow
// that fails, item 5) in the current error. It does not save: the client stores the order through
// IQVPP_OP::GravaOP.
#pragma once

#include "model/CPPDadosOP.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosOP : public PPRegraCadastro<CPPDadosOP, &CPPDadosOP::GetChaveOP> {
 public:
  CPPTrataDadosOP() = default;
  ~CPPTrataDadosOP() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;

 private:
  bool ConsistirItens(const CPPDadosOP& op);
  bool ConsistirProcessos(const CPPDadosOP& op);
  bool ConsistirInsumos(const CPPDadosOPProcesso& processo);
  // The order's or an item's product, or its service when the kind is 'S'.
  bool VerificaProdutoServico(uint8_t tipo, _REG_POSICAO_PRODUTOPS posicao);
};
