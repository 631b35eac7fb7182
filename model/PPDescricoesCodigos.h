// The texts of the coded fields that the rules judge a value by (an empty text: a value the field
// cannot hold), and that the server's history lines and reports print: one table per kind of code.
#pragma once

#include <initializer_list>

#include "platform/mfc/CString.h"

// One code of a table and its text.
struct PPDescricaoCodigo {
  int codigo;
  const char* texto;
};
// The text of the code in the table; empty when the table lacks it.
CString PPProcuraDescricao(std::initializer_list<PPDescricaoCodigo> tabela, int codigo);

// A maintenance plan's control: 0 period, 1 counter, 2 both, 3 either.
CString GetDescricaoControleManutencao(char codigo);
// A maintenance plan's periodicity, 1 (daily) to 9 (yearly).
CString GetDescricaoPeriodicidade(char codigo);
// Who made a requirement: 0 by hand, 1 an order, 2 the material planning, 3 a grouping.
CString GetDescricaoTipoRegistro(char codigo);
// 'P' a product, 'S' a service.
CString GetDescricaoTipoProdutoServico(char codigo);
// An order's situation: 1 not started .. 99 cancelled.
CString GetDescricaoSituacaoOP(char codigo);
// An order process's situation: 1 not started .. 99 cancelled.
CString GetDescricaoSituacaoProcesso(char codigo);
// A maintenance order's situation: 1, 2, 4, 8, 16.
CString GetDescricaoSituacaoGestaoManutencao(char codigo);
// An order item's kind: 1 complement, 2 requirement, 3 sales order, 4 reprocessing.
CString GetDescricaoTipoItem(char codigo);
// A resource's kind: 1 a person, 2 a machine.
CString GetDescricaoTipoRecurso(char codigo);
// A maintenance's kind: 1 preventive, 2 corrective.
CString GetDescricaoTipoManutencao(char codigo);
// A production report's movement kind, 0 to 5.
CString GetDescricaoTipoMovimentoApontamento(char codigo);
