// What the sources of an order's items still leave open for production: a sales-order item and a
// requirement. The order readers show it and the requirements' demand weighs orders against it.
#pragma once

#include "foundation/QVAritmetica.h"
#include "platform/family/vendas/RegistrosPedido.h"
#include "server/op/PPRegistrosOP.h"

// Each balance is an exact sum: its sign decides whether anything is open even where the figure
// itself would pass the field, and a caller that hands the figure on refuses such a balance.

// A sales-order item's quantity less what was served, cancelled and already programmed.
inline PPSomaExata PPSaldoItemPedido(const tagREG_ITENSPEDIDOPS& item) {
  PPSomaExata saldo;
  saldo.Mais(item.vQuantidade.int64)
      .Menos(item.vQuantidadeAtendida.int64)
      .Menos(item.vQuantidadeCancelada.int64)
      .Menos(item.vQuantidadeProgramada.int64);
  return saldo;
}

// What orders may still take of a requirement: requested less programmed and cancelled.
inline PPSomaExata PPSaldoNecessidade(const PPDiscoNecessidade& necessidade) {
  PPSomaExata saldo;
  saldo.Mais(necessidade.vQtdSolicitada.int64)
      .Menos(necessidade.vQtdProgramada.int64)
      .Menos(necessidade.vQtdCancelada.int64);
  return saldo;
}

// What a balance leaves open: 0 when nothing is (the balance is not above 0), the figure when
// something is; false when that figure passes the field.
[[nodiscard]] inline bool PPEmAberto(const PPSomaExata& saldo, int64_t& aberto) {
  if (saldo.Sinal() > 0) return saldo.Resultado(aberto);
  aberto = 0;
  return true;
}
