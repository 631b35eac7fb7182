/*
 * Seeds production orders together with the sales orders, requirements and inputs they serve, so
 * that follow-up reports have both sides to match. Links run both ways: a production order stores
 * the key of its sales order, which ChavePedidoFT can compute beforehand, while a sales release
 * stores the key of a production order, known only once that is saved. Production orders therefore
 * come first. The keys are kept in pedidosOP_ and insumosOP_, in the order of kPedidos and
 * kInsumos.
 */
#include "tests/support/EmpresaRelatoriosPedidos.h"

#include <cstddef>
#include <cstring>
#include <tuple>

#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/InterfacesBase.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/vendas/PedidoFT.h"
#include "tests/support/VersoesAntigasOP.h"

// Product 30 in UN prints four decimals.
const std::vector<EmpresaRelatoriosPedidos::ItemPedidoTeste> EmpresaRelatoriosPedidos::kPedidos = {
    {3, 0, 100000, 40000, 10000, 0, 2, false, true},   // pending 5
    {3, 1, 60000, 20000, 0, 0, 1, false, false},       // pending 4
    {2, 1, 120000, 30000, 0, 10000, 50, false, false}, // pending 8
    {1, -1, 50000, 50000, 0, 0, 50, false, false},     // pending 0
    {1, -1, 1000000, 500000, 0, 0, 99, false, false},  // cancelled
    {1, -1, 30000, 10000, 0, 0, 1, true, false},       // the service, pending 2
};

// Quantities are per programmed unit, in ten-thousandths. The first order makes 10, so it needs 10
// x 0,5 = 5 of product 10 and 10 x 0,2 = 2 of product 30 in lot 1, and 3 more of product 10 in the
// inactive process. The second makes 5 and needs 5 of product 10 in lot 1 and 5 x 0,4 = 2 of
// product 30.
const std::vector<EmpresaRelatoriosPedidos::OrdemInsumosTeste> EmpresaRelatoriosPedidos::kInsumos = {
    {100000,
     {{0, kProdutoComGrades, 1, 7, 0, 5000}, {0, kProdutoDeTerceiros, 0, 0, 1, 2000},
      {1, kProdutoComGrades, 1, 7, 0, 3000}}},
    {50000, {{0, kProdutoComGrades, 1, 7, 1, 10000}, {0, kProdutoDeTerceiros, 0, 0, 0, 4000}}},
};

void EmpresaRelatoriosPedidos::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaRelatorios::SetUp());
  RegistraDiretorioModulo(empresa_.GetInstalacao(), "FT");
  ASSERT_EQ(vendas_.Registra(), S_OK);
  _REG_CN_PARAMETROSPS parametros{};
  parametros.cIntegraPedidos = 1;
  ASSERT_EQ(ServidorFiliais::GravaParametros(Instalacao::kEmpresa, parametros), S_OK);
  // Has to run before SemeiaVendas, which reads pedidosOP_[0] for its releases.
  ASSERT_NO_FATAL_FAILURE(SemeiaPedidosOP());
  ASSERT_NO_FATAL_FAILURE(SemeiaVendas());
  ASSERT_NO_FATAL_FAILURE(SemeiaInsumosOP());

  SaldoInicialES saldo{};
  saldo.regChave.iPonteiroFilial = kFilial;
  saldo.regChave.regPosicaoProduto.lPonteiroProduto = kProdutoDeTerceiros;
  saldo.vQuantidade = Unidades(7);
  // Copied before the product is changed, so the service's balance shares the branch and leaves
  // the location at zero as well.
  SaldoInicialES saldoServico = saldo;
  saldoServico.regChave.regPosicaoProduto.lPonteiroProduto = kServico;
  saldoServico.vQuantidade = Unidades(9);
  ASSERT_EQ(GravaSaldosIniciaisES(Instalacao::kEmpresa, {saldo, saldoServico}), S_OK);

  _RegContaPS cliente{};
  cliente.lIndCon = kCliente;
  ::Texto(cliente.szCodigoUsado, "CLI-77");
  ::Texto(cliente.szNome, "Loja Azul");
  ASSERT_EQ(GravaContasDF(Instalacao::kEmpresa, kPlanoContabil, {cliente}), S_OK);
  // Municipalities are found by place, counted from 1, so the list is as long as kMunicipio and
  // the last entry is the one filled; the entries before it stay blank.
  std::vector<_REG_MUNICIPIO_PS> municipios(kMunicipio);
  std::memset(municipios.data(), 0, municipios.size() * sizeof(_REG_MUNICIPIO_PS));
  ::Texto(municipios[kMunicipio - 1].szNome, "Campinas");
  ::Texto(municipios[kMunicipio - 1].szSiglaEstado, "SP");
  ASSERT_EQ(GravaMunicipiosDF(Instalacao::kEmpresa, municipios), S_OK);
}

// The count is checked after the base class has torn down, since objects still held until then
// would be counted too. EXPECT reports a leftover object without cutting the teardown short.
void EmpresaRelatoriosPedidos::TearDown() {
  EmpresaRelatorios::TearDown();
  EXPECT_EQ(vendas_.Pedido.Vivos(), 0);
}

void EmpresaRelatoriosPedidos::AjustaProdutos(CadastroProdutosDF& cadastro) {
  for (_REG_PRODUTOPS& produto : cadastro.produtos) {
    if (produto.lPonteiroProduto != kProdutoDeTerceiros) continue;
    produto.iPonteiroUnidadeMedidaCompra = 2;
    // Four stock units make one purchase unit, so 5 pending units of product 30 are 1,25 KG to
    // buy.
    produto.vConversaoUnidadeMedidaCompra = Unidades(4);
  }
  // The inputs' grid position of product 10 has its price in the sale table, as a product read
  // of a grid position asks.
  ItemTabelaPrecoDF preco{};
  // Grid items 1 and 7 are those of product 10 in kInsumos; a change there needs the same change
  // here.
  preco.regFiltro.lPonteiroProduto = kProdutoComGrades;
  preco.regFiltro.iPonteiroTabelaPreco = 1;
  preco.regFiltro.iPonteiroItemGrade1 = 1;
  preco.regFiltro.iPonteiroItemGrade2 = 7;
  cadastro.itensTabelaPreco.push_back(preco);
}

// Each order is written for product 30, and the callback then sets on its disk records what
// production and closing would have left. The keys are collected in the order of kPedidos, so the
// same index serves both.
void EmpresaRelatoriosPedidos::SemeiaPedidosOP() {
  for (const ItemPedidoTeste& item : kPedidos) {
    pedidosOP_.push_back(GravaOrdemAjustada(kProdutoDeTerceiros, item.programada, [&](PPDiscoOP& op, PPDiscoItem& disco) {
      op.cSituacao = item.situacao;
      op.lPonteiroColecao = item.colecao ? colecao_ : 0;
      // Pending is the programmed quantity less these three: the requirement's order has 120000 -
      // 30000 - 0 - 10000 = 80000, that is 8 units. The cancelled order would still have 50 by
      // this sum; its situation 99 is what takes it out.
      disco.vQuantidadeProduzida.int64 = item.produzida;
      disco.vQuantidadePerdida.int64 = item.perdida;
      disco.vQuantidadeCancelada.int64 = item.cancelada;
      disco.cTipoItem = item.tipo;
      // One field holds either key, and the item's type tells which. The type is tested before
      // fonte is used, because complements have -1 there, which is no valid index.
      if (item.tipo == 3) disco.lPonteiroPedidoNecessidade = ChavePedidoFT(item.fonte);
      if (item.tipo == 2) disco.lPonteiroPedidoNecessidade = ChavesNecessidades()[item.fonte];
      if (item.servico) {
        disco.lPonteiroProduto = kServico;
        disco.cTipoProdutoServico = 'S';
      }
    }));
    // A key of 0 means the order was not written; stopping here keeps it from reaching the
    // releases of SemeiaVendas.
    ASSERT_NE(pedidosOP_.back(), 0u);
  }
}

void EmpresaRelatoriosPedidos::SemeiaVendas() {
  std::vector<PedidoSemeadoFT> pedidos(2);
  for (int i = 0; i < 2; ++i) {
    PedidoSemeadoFT& pedido = pedidos[i];
    // The same formula gave the key stored in the production orders, so the two sides meet without
    // a lookup.
    pedido.ulChave = ChavePedidoFT(i);
    pedido.regPedido.lPonteiroCliente = kCliente;
    pedido.regPedido.iPonteiroFilial = kFilial;
    pedido.regPedido.iPonteiroMunicipio = kMunicipio;
    pedido.regPedido.iDataEmissao = DiaFixado();
    ItemPedidoSemeadoFT item;
    item.regItem.regPosProdutoServico.lPonteiroProduto = kProdutoDeTerceiros;
    item.regItem.vQuantidade = Unidades(20);
    // The delivery dates differ, 7 days after the pinned day for the first order and 9 for the
    // second, so the two can be told apart by date.
    item.regItem.iDataEntrega = static_cast<uint16_t>(DiaFixado() + 7 + 2 * i);
    pedido.itens.push_back(item);
  }
  // Only a release under a production order that has been invoiced counts as invoiced.
  for (auto [quantidade, op, faturado] :
       std::vector<std::tuple<int64_t, uint32_t, uint8_t>>{{3, pedidosOP_[0], 1}, {2, pedidosOP_[0], 0}, {4, 0, 1}}) {
    tagREG_LIBERACAO_ITENS_PEDIDOPS liberacao{};
    liberacao.vQuantidade = Unidades(quantidade);
    liberacao.ulChaveOP = op;
    liberacao.cFaturado = faturado;
    // All three releases go to the first order's item, 9 units of its 20, of which only the 3 of
    // the first row meet both conditions. The second order has none.
    pedidos[0].itens[0].liberacoes.push_back(liberacao);
  }
  ASSERT_EQ(GravaPedidosFT(Instalacao::kEmpresa, pedidos), S_OK);
}

// Sorts each order's inputs by process before building the two process records, which point into
// those lists until GravaOP returns.
void EmpresaRelatoriosPedidos::SemeiaInsumosOP() {
  for (const OrdemInsumosTeste& ordem : kInsumos) {
    std::vector<_REG_VARMO_OP_PROCESSO_INSUMOPS> insumos[2];
    for (const InsumoTeste& i : ordem.insumos) {
      auto insumo = Zerado<_REG_VARMO_OP_PROCESSO_INSUMOPS>();
      insumo.regPosicaoProduto = {static_cast<uint32_t>(i.produto), i.item1, i.item2, 0};
      insumo.lPonteiroLote = i.lote;
      insumo.vQuantUnitariaComQuebra.int64 = i.porUnidade;
      // Equal to the quantity with scrap above, so these inputs carry no scrap.
      insumo.vQuantidadeUnitaria.int64 = i.porUnidade;
      insumo.cCasasDecimais = 2;
      insumos[i.processo].push_back(insumo);
    }
    _REG_VARMO_OP_PROCESSOPS processos[2];
    for (int p = 0; p < 2; ++p) {
      processos[p] = Zerado<_REG_VARMO_OP_PROCESSOPS>();
      processos[p].lPonteiroProcesso = processo_[p];
      processos[p].cRecebeApontamento = 1;
      processos[p].cSituacao = 1;
      processos[p].usQuantidadeInsumos = static_cast<uint16_t>(insumos[p].size());
      // The second order has no input in the inactive process, so that process is saved with a
      // null list and a count of 0.
      processos[p].pregInsumos = insumos[p].empty() ? nullptr : insumos[p].data();
    }
    auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
    item.vQuantidadeProgramada.int64 = ordem.programada;
    // Type 1, a complement, serves no sales order or requirement, so no source key is set.
    item.cTipoItem = 1;
    insumosOP_.push_back(GravaOP(item, kProdutoSemGrade, processos, 2));
    ASSERT_NE(insumosOP_.back(), 0u);
  }
}
