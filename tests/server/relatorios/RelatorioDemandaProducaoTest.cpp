// The demand report ("EXP") through QVPP_Relatorios over the reports' company grown for it
// (tests/support/EmpresaRelatoriosDemanda.h holds the data the expected rows are worked out from).
#include <gtest/gtest.h>

#include "server/relatorios/CPPRelatorio.h"
#include "tests/support/EmpresaRelatoriosDemanda.h"

namespace RelatorioDemandaProducaoTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;

class RelatorioDemandaProducao : public EmpresaRelatoriosDemanda {
 protected:
  // The requirements, all dates.
  static _REG_PP_DET_RELATORIO_DEMANDAPS Filtro(bool insumos = false) {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_DEMANDAPS>();
    filtro.cNecessidade = 1;
    filtro.cBaseNosInsumos = insumos ? 1 : 0;
    return filtro;
  }
  Resultado Relata(const std::string& nome, const std::vector<uint16_t>& colunas,
                   _REG_PP_DET_RELATORIO_DEMANDAPS filtro = Filtro()) {
    GravaLayout("EXP", nome, colunas);
    return Gera(nome, nome, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioDemandaProducao(a, e, s, filtro);
    });
  }
  // A need near the field: the requirement that the case adds first (none of product 0), then the
  // report's answer and its rows, with no file when it fails.
  struct CasoCampo {
    const char* nome;
    NecessidadeRelatorioTeste necessidade;
    HRESULT hr;
    Tabela linhas;
  };
  void Confere(const std::vector<CasoCampo>& casos, const std::vector<uint16_t>& colunas,
               const _REG_PP_DET_RELATORIO_DEMANDAPS& filtro) {
    for (const CasoCampo& caso : casos) {
      if (caso.necessidade.produto != 0) {
        ASSERT_NE(GravaNecessidade(caso.necessidade), 0u);
      }
      const Resultado r = Relata(caso.nome, colunas, filtro);
      ASSERT_EQ(r.hr, caso.hr) << caso.nome;
      EXPECT_EQ(r.arquivo, caso.hr == S_OK) << caso.nome;
      EXPECT_EQ(r.linhas, caso.linhas) << caso.nome;
    }
  }
};

// Branch, code, grid items, balance, first stock, net, outside demand, balance with scrap, scrap.
const std::vector<uint16_t> kColunasDemanda = {101, 102, 104, 105, 107, 111, 113, 114, 115, 116};

TEST_F(RelatorioDemandaProducao, WithoutItemColumnsEachDemandIsOneLineWithItsProductsDecimals) {
  const Resultado r = Relata("demandas", kColunasDemanda);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  // Camisa and Botão print 4 decimals, Calça and Linha 2. Botão's stock of 1 leaves 2 to produce;
  // the unfiltered read is the filtered one, so nothing is demanded outside.
  const Tabela esperadas = {
      {"1", "CAM-10", "M", "Verde", "9,5000", "0,0000", "9,5000", "0,0000", "9,5000", "0,0000"},
      {"1", "CAL-20", "", "", "12,00", "0,00", "12,00", "0,00", "12,00", "0,0000"},
      {"1", "P-01", "", "", "4,00", "0,00", "4,00", "0,00", "4,00", "0,0000"},
      {"1", "BOT-40", "", "", "3,0000", "1,0000", "2,0000", "0,0000", "3,0000", "0,0000"},
  };
  EXPECT_EQ(r.linhas, esperadas);
}

TEST_F(RelatorioDemandaProducao, TheNetToProduceIsNeverNegative) {
  ASSERT_NO_FATAL_FAILURE(GravaEstoque(kProdutoSemFicha, kFilial, Unidades(5)));
  auto filtro = Filtro();
  filtro.regPosicaoProduto.lPonteiroProduto = kProdutoSemFicha;
  // No product column: the quantities still read the product for its decimals.
  const Resultado r = Relata("liquido", {111, 113}, filtro);
  ASSERT_EQ(r.hr, S_OK);
  // 3 demanded against a stock that is now 5.
  EXPECT_EQ(r.linhas, (Tabela{{"5,0000", "0,0000"}}));
}

// The net is worked out exactly however large the stock: a stock far above the demand leaves 0, one
// far below it a net up to the largest four-decimal value; past it the report ends with 0x8004042A
// and no file.
TEST_F(RelatorioDemandaProducao, TheNetToProduceIsExactAndOnePastItsFieldEndsTheReport) {
  auto filtro = Filtro();
  filtro.regPosicaoProduto.lPonteiroProduto = kProdutoSemFicha;
  struct Caso {
    const char* nome;
    int64_t estoque;  // ten-thousandths; 3 are demanded
    HRESULT hr;
    Tabela linhas;
  };
  const Caso casos[] = {
      {"muito", INT64_MAX, S_OK, {{"922.337.203.685.477,5807", "0,0000"}}},
      {"negativo", -(INT64_MAX - 30000), S_OK, {{"-922.337.203.685.474,5807", "922.337.203.685.477,5807"}}},
      {"passa", INT64_MIN, static_cast<HRESULT>(0x8004042A), {}},
  };
  for (const Caso& caso : casos) {
    // Through 0: the inventory stand-in keeps a position's sum, which one step from the largest
    // stock to the smallest would take past its count.
    ASSERT_NO_FATAL_FAILURE(GravaEstoque(kProdutoSemFicha, kFilial, CY{}));
    ASSERT_NO_FATAL_FAILURE(GravaEstoque(kProdutoSemFicha, kFilial, CYDeInt64(caso.estoque)));
    const Resultado r = Relata(caso.nome, {111, 113}, filtro);
    ASSERT_EQ(r.hr, caso.hr) << caso.nome;
    EXPECT_EQ(r.arquivo, caso.hr == S_OK) << caso.nome;
    EXPECT_EQ(r.linhas, caso.linhas) << caso.nome;
  }
}

TEST_F(RelatorioDemandaProducao, ExplodedEachInputIsOneLineSummedOverProductsAndAProductWithoutSheetStaysItself) {
  const Resultado r = Relata("insumos", kColunasDemanda, Filtro(true));
  ASSERT_EQ(r.hr, S_OK);
  // Camisa's sheet has no inputs. Calça's 12: Tecido 24 and, through Linha's sheet, 12 x 0,5 x 1 = 6
  // more; Linha's own 4: Tecido 4 more. So Tecido 34. With scrap, the sheet handler makes Calça's 2
  // of Tecido 2 / (1 - 25 %) = 2,6667, so 32,0004 + 6 + 4 = 42,0004, and the scrap percentage
  // (42,0004 / 34 - 1) x 100 = 23,530588..., 23,5306 at four decimals. Botão has no sheet.
  const Tabela esperadas = {
      {"1", "TER-30", "", "", "34,0000", "0,0000", "42,0004", "0,0000", "42,0004", "23,5306"},
      {"1", "BOT-40", "", "", "3,0000", "1,0000", "2,0000", "0,0000", "3,0000", "0,0000"},
  };
  EXPECT_EQ(r.linhas, esperadas);
}

// Botão given a sheet of Q of Tecido: its demand of 3 needs 3 x Q, exact up to the largest
// four-decimal value, and so is its scrap percentage (none) past what eight decimals hold; a
// second demand of 4 needs more than the field holds and ends the report with 0x8004042A and no
// file.
TEST_F(RelatorioDemandaProducao, AnInputsNeedPastItsFieldEndsTheReport) {
  ASSERT_NO_FATAL_FAILURE(
      GravaFichaComInsumos(kProdutoSemFicha, {{kProdutoDeTerceiros, CYDeInt64(3074457345618240000), 0}}));
  auto filtro = Filtro(true);
  filtro.regPosicaoProduto.lPonteiroProduto = kProdutoSemFicha;
  Confere({{"abaixo", {}, S_OK, {{"TER-30", "922.337.203.685.472,0000", "0,0000"}}},
           {"acima", {kProdutoSemFicha, 0, 0, kFilial, 40000}, static_cast<HRESULT>(0x8004042A), {}}},
          {102, 107, 116}, filtro);
}

// An input's need is its quantity in the sheet times the demand, rounded half away from zero to four
// decimals, as the order's save reckons the same input's total: Botão given a sheet of 0,0003 of
// Tecido needs 0,0009 for its demand of 3, and 0,0011 for 3,5 (0,00105), where the currency product
// would round the tie to 0,0010.
TEST_F(RelatorioDemandaProducao, AnInputsNeedRoundsATieAwayFromZeroAsTheOrdersSaveDoes) {
  ASSERT_NO_FATAL_FAILURE(GravaFichaComInsumos(kProdutoSemFicha, {{kProdutoDeTerceiros, CYDeInt64(3), 0}}));
  auto filtro = Filtro(true);
  filtro.regPosicaoProduto.lPonteiroProduto = kProdutoSemFicha;
  Confere({{"tres", {}, S_OK, {{"TER-30", "0,0009", "0,0000"}}},
           {"meio", {kProdutoSemFicha, 0, 0, kFilial, 5000}, S_OK, {{"TER-30", "0,0011", "0,0000"}}}},
          {102, 107, 116}, filtro);
}

// Tecido's need summed over the products: Botão's 3 x Q with the 34 (42,0004 with scrap) of the
// others fills the four-decimal field exactly; a requirement of 0,0001 of Linha, which needs as much
// Tecido, takes the sum past it, which ends the report with 0x8004042A and no file.
TEST_F(RelatorioDemandaProducao, AnInputsNeedSummedOverProductsPastItsFieldEndsTheReport) {
  ASSERT_NO_FATAL_FAILURE(
      GravaFichaComInsumos(kProdutoSemFicha, {{kProdutoDeTerceiros, CYDeInt64(3074457345618118601), 0}}));
  Confere({{"cabe", {}, S_OK, {{"TER-30", "922.337.203.685.469,5803", "922.337.203.685.477,5807"}}},
           {"passa", {kProdutoSoFichaServico, 0, 0, kFilial, 1}, static_cast<HRESULT>(0x8004042A), {}}},
          {102, 107, 115}, Filtro(true));
}

TEST_F(RelatorioDemandaProducao, TheOutsideDemandIsWhatTheUnfilteredReadAddsForTheSameProductAndBranch) {
  auto filtro = Filtro(true);
  filtro.regPosicaoProduto.lPonteiroProduto = kProdutoSemGrade;
  // Only Calça's Tecido, 30 (38,0004 with scrap); Linha's own 4 of Tecido lie outside the filter, so
  // the net is 38,0004 + 4, also when the outside demand's own column is not chosen.
  const Resultado fora = Relata("fora", {102, 107, 114}, filtro);
  ASSERT_EQ(fora.hr, S_OK);
  EXPECT_EQ(fora.linhas, (Tabela{{"TER-30", "30,0000", "4,0000"}}));
  const Resultado liquido = Relata("fora-liquido", {102, 113}, filtro);
  ASSERT_EQ(liquido.hr, S_OK);
  EXPECT_EQ(liquido.linhas, (Tabela{{"TER-30", "42,0004"}}));
}

TEST_F(RelatorioDemandaProducao, ItemColumnsPutEachDemandsItemsUnderItAndStayEmptyWhenExploded) {
  const std::vector<uint16_t> colunas = {102, 107, 201, 202, 205, 208, 210};
  auto filtro = Filtro();
  filtro.regPosicaoProduto.lPonteiroProduto = kProdutoSemFicha;
  const Resultado itens = Relata("itens", colunas, filtro);
  ASSERT_EQ(itens.hr, S_OK);
  ASSERT_EQ(itens.linhas.size(), 1u);
  // The requirement of Botão: its key, item 1, no delivery date (not a sales order), its balance.
  const std::vector<std::string>& linha = itens.linhas[0];
  ASSERT_EQ(linha.size(), colunas.size());
  EXPECT_EQ(linha[0], "BOT-40");
  EXPECT_EQ(linha[1], "3,0000");
  EXPECT_EQ(linha[2].size(), 11u) << linha[2];
  EXPECT_EQ(linha[2][4], '-');
  EXPECT_EQ((std::vector<std::string>(linha.begin() + 3, linha.end())),
            (std::vector<std::string>{"1", "", "3,0000", "Necessidade"}));

  filtro.cBaseNosInsumos = 1;
  const Resultado explodido = Relata("itens-insumos", colunas, filtro);
  ASSERT_EQ(explodido.hr, S_OK);
  EXPECT_EQ(explodido.linhas, (Tabela{{"BOT-40", "3,0000", "", "", "", "", ""}}));
}

TEST_F(RelatorioDemandaProducao, WithItemColumnsADemandWithoutItemsDisappears) {
  // Items are looked for from the master settings' viewing date on: from tomorrow, no requirement
  // of today is an item, though each is still a demand.
  _REG_VARMO_MESTRE mestre{};
  ASSERT_EQ(hub_.GetIMestrePP()->Le(&mestre), S_OK);
  mestre.cUsaDataVisualizacao = 1;
  mestre.usDataVisualizacao = static_cast<uint16_t>(DiaFixado() + 1);
  ASSERT_EQ(hub_.GetIMestrePP()->Grava(mestre), S_OK);
  EXPECT_EQ(Relata("sem-itens-demandas", {102}).linhas.size(), 4u);
  const Resultado r = Relata("sem-itens", {102, 201});
  EXPECT_EQ(r.hr, kPPRelatorioSemLinhas);
  EXPECT_FALSE(r.arquivo);
}

TEST_F(RelatorioDemandaProducao, AFailedStockReadEndsTheReportWithItsErrorAndNoFile) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  estoque_.Movimento.FalhaMetodo("LeSaldoPosicao", 1, kNegado, 2);
  const Resultado r = Relata("falha", kColunasDemanda);
  EXPECT_EQ(r.hr, kNegado);
  EXPECT_FALSE(r.arquivo);
  estoque_.Movimento.FalhaMetodo("LeSaldoPosicao", 0, S_OK);
}

TEST_F(RelatorioDemandaProducao, NoDemandGives99AndNoFile) {
  auto filtro = Filtro();
  filtro.regPosicaoProduto.lPonteiroProduto = kProdutoDeTerceiros;
  const Resultado r = Relata("vazio", kColunasDemanda, filtro);
  EXPECT_EQ(r.hr, kPPRelatorioSemLinhas);
  EXPECT_FALSE(r.arquivo);
}

}  // namespace

}  // namespace RelatorioDemandaProducaoTest
