// What the sources of an order's items still leave open for production: a sales-order item and a
// requirement. The order readers show it and the requirements' demand weighs orders against it.
#pragma once

#include <cstdint>

#include "platform/family/vendas/RegistrosPedido.h"
#include "server/op/PPRegistrosOP.h"

// A sales-order item's quantity less what was served, cancelled and already programmed.
inline int64_t PPSaldoItemPedido(const tagREG_ITENSPEDIDOPS& item) {
  return item.vQuantidade.int64 - item.vQuantidadeAtendida.int64 - item.vQuantidadeCancelada.int64 -
         item.vQuantidadeProgramada.int64;
}

// What orders may still take of a requirement: requested less programmed and cancelled.
inline int64_t PPSaldoNecessidade(const PPDiscoNecessidade& necessidade) {
  return necessidade.vQtdSolicitada.int64 - necessidade.vQtdProgramada.int64 - necessidade.vQtdCancelada.int64;
}
