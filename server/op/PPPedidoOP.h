// A sales order read from the sales server by the order server: the record as the server hands it
// out, given back with all it holds when it goes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/com/taskmem.h"
#include "platform/family/vendas/InterfacePedido.h"
#include "platform/family/vendas/RegistrosPedido.h"

// The reading with the order's items and their releases.
constexpr int32_t kLeituraPedidoItens = 3;

struct LiberaPedidoFT {
  void operator()(tagREG_PEDIDOPS* pedido) const {
    LiberaRegistroPedidoFT(pedido);
    CoTaskMemFree(pedido);
  }
};
using PedidoLidoFT = std::unique_ptr<tagREG_PEDIDOPS, LiberaPedidoFT>;

inline HRESULT LePedidoFT(IQVFT_Pedido* servidor, uint32_t ulChave, PedidoLidoFT* pPedido) {
  tagREG_PEDIDOPS* pedido = nullptr;
  const HRESULT hr = servidor->LePedido(ulChave, kLeituraPedidoItens, &pedido);
  if (FAILED(hr)) return hr;
  if (!pedido) return E_UNEXPECTED;
  pPedido->reset(pedido);
  return S_OK;
}

// The programmed quantity of item usIdx of a sales order; 0 for an index past its items.
inline HRESULT ProgramadaItemFT(IQVFT_Pedido* servidor, uint32_t ulPedido, uint16_t usIdx, int64_t* pvProgramada) {
  *pvProgramada = 0;
  PedidoLidoFT pedido;
  if (HRESULT hr = LePedidoFT(servidor, ulPedido, &pedido); FAILED(hr)) return hr;
  if (pedido->pregItens && usIdx < pedido->iQtdItens) *pvProgramada = pedido->pregItens[usIdx].vQuantidadeProgramada.int64;
  return S_OK;
}

// How many releases of the sales order of `liberacao`, over its items, name its production order
// and quantity: a release that the sales server makes or takes back moves the count by one.
inline HRESULT ContaLiberacoesFT(IQVFT_Pedido* servidor, const tagREG_LIBERA_ITEM_PEDIDOPS& liberacao,
                                 uint32_t* pulQtd) {
  *pulQtd = 0;
  PedidoLidoFT pedido;
  if (HRESULT hr = LePedidoFT(servidor, liberacao.lPonteiroPedido, &pedido); FAILED(hr)) return hr;
  for (uint16_t i = 0; i < pedido->iQtdItens; ++i) {
    const tagREG_ITENSPEDIDOPS& item = pedido->pregItens[i];
    for (uint16_t j = 0; j < item.iQtdLiberacoes; ++j) {
      const tagREG_LIBERACAO_ITENS_PEDIDOPS& feita = item.pregLiberacoes[j];
      if (feita.ulChaveOP == liberacao.ulChaveOP && feita.vQuantidade.int64 == liberacao.vQuantidade.int64) ++*pulQtd;
    }
  }
  return S_OK;
}
