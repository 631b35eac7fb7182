// The follow-up of sales orders and requirements ("APN") through QVPP_Relatorios over the reports'
// company grown with sales orders (tests/support/EmpresaRelatoriosPedidos).
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/QVChave.h"
#include "tests/support/EmpresaRelatoriosPedidos.h"

namespace RelatorioAcompanhamentoPedNecTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;

// The service 1 (its unit seeded without a code or decimals): its unit, and a balance of 0 and the
// quantities of its order (1 produced, 2 pending) without decimals.
const char kUnidadeServico[] = "";
const char kServico0[] = "0";
const char kServico1[] = "1";
const char kServico2[] = "2";

const std::vector<uint16_t> kColunasAPN = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
                                           114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125};

class RelatorioAcompanhamentoPedNec : public EmpresaRelatoriosPedidos {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaRelatoriosPedidos::SetUp());
    ASSERT_NO_FATAL_FAILURE(GravaLayout("APN", "Todas", kColunasAPN));
  }
  // The orders of product 30 emitted in the ten days up to the pinned one.
  static _REG_PP_DET_RELATORIO_ACOMPANHAMENTO_PED_NECPS Filtro() {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_ACOMPANHAMENTO_PED_NECPS>();
    filtro.regPosicaoProdutoServico.lPonteiroProduto = kProdutoDeTerceiros;
    filtro.cTipoProdutoServico = 'P';
    filtro.usDataInicial = static_cast<uint16_t>(DiaFixado() - 9);
    filtro.usDataFinal = DiaFixado();
    return filtro;
  }
  Resultado Relata(const std::string& nome, const std::vector<uint16_t>& colunas,
                   _REG_PP_DET_RELATORIO_ACOMPANHAMENTO_PED_NECPS filtro = Filtro()) {
    GravaLayout("APN", nome, colunas);
    return Gera(nome, nome, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioAcompanhamentoPedNec(a, e, s, filtro);
    });
  }
  std::string Pedido(int pedido) const { return std::string(QVChaveParaTexto(ChavePedidoFT(pedido))); }
  std::string Necessidade() const { return std::string(QVChaveParaTexto(ChavesNecessidades()[1])); }
};

// Every column. The groups print in their map's order: the keys' chains (17) in turn, here the
// service's (1), the requirement's (3), the second sales order's (4), the complement's (7) and the
// first sales order's (8). The first sales order's item has 3 invoiced under an order; the service
// shows no balance although product 1 has one; the cancelled order is never read.
TEST_F(RelatorioAcompanhamentoPedNec, GroupsEachDocumentWithItsQuantitiesAndBalance) {
  const Resultado r = Relata("todas", kColunasAPN);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  const std::vector<std::string> produto = {"TER-30", "R30", "Tecido", "UN", "", "", "", "", "", ""};
  auto linha = [&](std::vector<std::string> inicio, std::vector<std::string> fim) {
    inicio.insert(inicio.end(), produto.begin(), produto.end());
    inicio.insert(inicio.end(), fim.begin(), fim.end());
    return inicio;
  };
  ASSERT_EQ(r.linhas.size(), 5u);
  EXPECT_EQ(r.linhas[0],
            (std::vector<std::string>{"", "", "Complemento", "", "", "", "", "00/00/00", "", "", "SRV-01", "",
                                      "Costura", kUnidadeServico, "", "", "", "", "", "", kServico1, kServico0,
                                      kServico0, kServico2, "1"}));
  EXPECT_EQ(r.linhas[1], linha({"", "", "Necessidade", Necessidade(), "", "", "", "00/00/00", "", ""},
                               {"3,0000", "0,0000", "7,0000", "8,0000", "1"}));
  EXPECT_EQ(r.linhas[2],
            linha({"", "", "Pedido", Pedido(1), "1", "CLI-77", "Loja Azul", "19/05/24", "Campinas", "SP"},
                  {"2,0000", "0,0000", "7,0000", "4,0000", "1"}));
  EXPECT_EQ(r.linhas[3], linha({"", "", "Complemento", "", "", "", "", "00/00/00", "", ""},
                               {"5,0000", "0,0000", "7,0000", "0,0000", "1"}));
  EXPECT_EQ(r.linhas[4],
            linha({"C1", "Colecao", "Pedido", Pedido(0), "1", "CLI-77", "Loja Azul", "17/05/24", "Campinas", "SP"},
                  {"4,0000", "3,0000", "7,0000", "5,0000", "1"}));
}

// The grouping columns decide the key: none groups by product position and type; the customer
// without the document groups the customer's two sales orders; the document separates them, and
// the three documents of one month share a chain, where the newest group prints first.
TEST_F(RelatorioAcompanhamentoPedNec, TheChosenGroupingColumnsMakeTheKey) {
  struct Caso {
    const char* nome;
    std::vector<uint16_t> colunas;
    Tabela linhas;
  };
  const std::vector<Caso> casos = {
      {"nenhuma", {111, 121, 124}, {{"SRV-01", kServico1, kServico2}, {"TER-30", "14,0000", "17,0000"}}},
      {"cliente", {106, 124}, {{"CLI-77", "9,0000"}, {"", kServico2}, {"", "8,0000"}}},
      {"documento",
       {104, 124},
       {{"", kServico2}, {Necessidade(), "8,0000"}, {Pedido(1), "4,0000"}, {Pedido(0), "5,0000"}, {"", "0,0000"}}},
  };
  for (const Caso& caso : casos) {
    const Resultado r = Relata(caso.nome, caso.colunas);
    ASSERT_EQ(r.hr, S_OK) << caso.nome;
    EXPECT_EQ(r.linhas, caso.linhas) << caso.nome;
  }
}

// Product 30's 14 produced, with an order of one unit that produced the rest of the four-decimal
// field, fill it exactly (and leave as much pending below zero); one more order that produced
// 0,0001 takes the sum past it, which ends the report with 0x8004042A and no file.
TEST_F(RelatorioAcompanhamentoPedNec, AGroupsSumPastItsFieldEndsTheReport) {
  const auto ordem = [&](int64_t produzida) {
    return GravaOrdemAjustada(kProdutoDeTerceiros, 10000,
                              [&](PPDiscoOP&, PPDiscoItem& item) { item.vQuantidadeProduzida.int64 = produzida; });
  };
  ASSERT_NE(ordem(INT64_MAX - 140000), 0u);
  const Resultado cheio = Relata("cheio", {111, 121, 124});
  ASSERT_EQ(cheio.hr, S_OK);
  // Pending: 17 + 1 - (922.337.203.685.477,5807 - 14).
  EXPECT_EQ(cheio.linhas, (Tabela{{"SRV-01", kServico1, kServico2},
                                  {"TER-30", "922.337.203.685.477,5807", "-922.337.203.685.445,5807"}}));

  ASSERT_NE(ordem(1), 0u);
  const Resultado passa = Relata("passa", {111, 121, 124});
  EXPECT_EQ(passa.hr, static_cast<HRESULT>(0x8004042A));
  EXPECT_FALSE(passa.arquivo);
}

// The sales server failing a read of a sales order ends the report with its error and no file:
// while the orders are read, and at the report's own read of the invoiced releases.
TEST_F(RelatorioAcompanhamentoPedNec, ASalesOrderThatCannotBeReadEndsTheReport) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  const int antes = vendas_.Pedido.Chamadas("LePedido");
  ASSERT_EQ(Relata("contagem", {104, 124}).hr, S_OK);
  const int daLeitura = vendas_.Pedido.Chamadas("LePedido") - antes;
  ASSERT_GT(daLeitura, 0);
  for (int passam : {0, daLeitura}) {
    vendas_.Pedido.FalhaMetodo("LePedido", 1, kNegado, passam);
    const Resultado r = Relata("falha" + std::to_string(passam), {104, 122, 124});
    EXPECT_EQ(r.hr, kNegado) << passam;
    EXPECT_FALSE(r.arquivo) << passam;
    vendas_.Pedido.FalhaMetodo("LePedido", 0, S_OK);
  }
}

}  // namespace

}  // namespace RelatorioAcompanhamentoPedNecTest
