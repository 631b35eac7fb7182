// The reports' company grown for the follow-up of sales orders and requirements and for the inputs
// per order, as data added in SetUp (the rows the other reports' tests see stay as they are):
// - sales orders integrated at branch 1, and in the sales stand-in two orders of customer 77 in
//   municipality 3 ("Campinas", "SP"), both dated in the orders' month so that their keys share
//   their low bits; the first's item has three releases: 3 invoiced under an order, 2 not yet
//   invoiced, 4 invoiced without an order;
// - product 30 bought in "KG" at 4 units a purchase unit;
// - orders of product 30 at branch 1 (kPedidos): one per sales order, one per requirement, a
//   complement, one cancelled, one whose item is the service 1; the first in the collection;
// - the stock balance of product 30 (7) and of product 1 (9), at no location, own stock;
// - two orders of product 20 with inputs in the active and the inactive process (kInsumos).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/EmpresaRelatorios.h"
#include "platform/family/vendas/ServidorVendas.h"

class EmpresaRelatoriosPedidos : public EmpresaRelatorios {
 public:
  static constexpr int32_t kCliente = 77;
  static constexpr uint16_t kMunicipio = 3;

  // An order's one item of product 30, as the production reports and the closing left it.
  struct ItemPedidoTeste {
    uint8_t tipo;        // 1 complement, 2 requirement, 3 sales order
    int fonte;           // the sales order (0, 1) or requirement (of the table) it serves; -1 none
    int64_t programada, produzida, perdida, cancelada;  // ten-thousandths
    uint8_t situacao;    // the order's
    bool servico;        // the item is the service 1
    bool colecao;        // the order is in the collection
  };
  static const std::vector<ItemPedidoTeste> kPedidos;

  // One input of an order's process: the product position, its lot and its quantity with scrap
  // per programmed unit (ten-thousandths).
  struct InsumoTeste {
    int processo;  // 0 active, 1 inactive
    int32_t produto;
    uint16_t item1, item2;
    int32_t lote;
    int64_t porUnidade;
  };
  struct OrdemInsumosTeste {
    int64_t programada;
    std::vector<InsumoTeste> insumos;
  };
  static const std::vector<OrdemInsumosTeste> kInsumos;

 protected:
  void SetUp() override;
  void TearDown() override;
  void AjustaProdutos(CadastroProdutosDF& cadastro) override;

  const std::vector<uint32_t>& ChavesPedidosOP() const { return pedidosOP_; }
  const std::vector<uint32_t>& ChavesInsumosOP() const { return insumosOP_; }
  // The sales orders' keys: records 11 and 12 of the orders' month, apart from the requirements'.
  uint32_t ChavePedidoFT(int pedido) const { return (static_cast<uint32_t>(pedido) + 11) << 12 | MesOrdens(); }
  uint16_t MesOrdens() const { return static_cast<uint16_t>(ChavesOrdens()[0] & 0xFFF); }

  ServidorVendas vendas_;

 private:
  void SemeiaVendas();
  void SemeiaPedidosOP();
  void SemeiaInsumosOP();

  std::vector<uint32_t> pedidosOP_;
  std::vector<uint32_t> insumosOP_;
};
