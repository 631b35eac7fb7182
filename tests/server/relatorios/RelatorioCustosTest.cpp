// The production-cost ("CPR") and project-cost ("CPJ") reports through QVPP_Relatorios over the
// reports' company with its cost orders (tests/support/EmpresaRelatoriosCustos). The expected
// costs are worked out by hand from the cost calculation's rules and the movements of the
// fixture's tables.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/QVChave.h"

#include "server/relatorios/CPPRelatorioCustoProjeto.h"
#include "tests/support/EmpresaRelatoriosCustos.h"

namespace RelatorioCustosTest {

namespace {

using Linha = std::vector<std::string>;
using Tabela = std::vector<Linha>;

std::string Chave(uint32_t chave) { return static_cast<const char*>(QVChaveParaTexto(chave)); }

class RelatorioCustos : public EmpresaRelatoriosCustos {
 protected:
  static _REG_PP_DET_RELATORIO_CUSTO_PRODUCAOPS FiltroCPR(uint32_t chave = 0) {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_CUSTO_PRODUCAOPS>();
    filtro.lChaveOP = chave;
    filtro.usDataInicial = static_cast<uint16_t>(DiaFixado() - 9);
    filtro.usDataFinal = DiaFixado();
    filtro.cFiltroProdutos = 1;
    return filtro;
  }
  Resultado CPR(const std::string& nome, const std::string& layout, _REG_PP_DET_RELATORIO_CUSTO_PRODUCAOPS filtro) {
    return Gera(nome, layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioCustoProducao(a, e, s, filtro);
    });
  }
  Resultado CPJ(const std::string& nome, const std::string& layout, int32_t projeto) {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_CUSTO_PROJETOPS>();
    filtro.lPonteiroColecao = projeto;
    return Gera(nome, layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioCustoProjeto(a, e, s, filtro);
    });
  }
  // Every line of the transcript, main and subordinate, with its cells.
  static Tabela TodasAsLinhas(const Resultado& r) {
    Tabela linhas;
    Linha* linha = nullptr;
    for (const std::string& chamada : r.transcricao) {
      if (chamada == "InicializaLinha()" || chamada == "InicializaLinhaSubordinada()") {
        linhas.emplace_back();
        linha = &linhas.back();
      } else if (chamada == "FinalizaLinha()" || chamada == "FinalizaLinhaSubordinada()") {
        linha = nullptr;
      } else if (linha && chamada.rfind("Adiciona(\"", 0) == 0) {
        linha->push_back(chamada.substr(10, chamada.rfind("\", ") - 10));
      }
    }
    return linhas;
  }
  // The cells of columns [primeira, ultima) of a line of the layout's columns.
  static Linha Colunas(const Linha& linha, const std::vector<uint16_t>& layout, uint16_t primeira, uint16_t ultima) {
    Linha celulas;
    for (size_t i = 0; i < layout.size() && i < linha.size(); ++i)
      if (layout[i] >= primeira && layout[i] < ultima) celulas.push_back(linha[i]);
    return celulas;
  }
};

// ---- CPR ----------------------------------------------------------------------------------------

// Order A's realised inputs: 1 x 2,505 + 2 x 2,50 + 1 x 1,00 of stock type 0 = 8,505, printed 8,51
// (half away from zero); no resource and a process not finished: direct and indirect 0. Its
// movements summed per product in the order they first appear: the product without grids 3 for
// 2,505 + 5,00 = 7,505, size P colour Azul of the product with grids 1 for 1,00; the movement of
// stock type 1 stays out. Only the cost record's values are rounded to cents: the movements' sum
// keeps its four decimals and prints cut to two, 7,50.
TEST_F(RelatorioCustos, ProductionCostSumsTheOrdersMovementsPerProductWithRoundedCosts) {
  const Resultado r = CPR("cpr", "Todas", FiltroCPR(ordemA_));
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  ASSERT_EQ(r.linhas.size(), 2u);
  for (const Linha& linha : r.linhas) {
    EXPECT_EQ(Colunas(linha, kColunasCPR, 101, 102), (Linha{Chave(ordemA_)}));
    EXPECT_EQ(Colunas(linha, kColunasCPR, 117, 123), (Linha{"Concluída", "10,0000", "8,51", "0,00", "0,00", "8,51"}));
  }
  EXPECT_EQ(Colunas(r.linhas[0], kColunasCPR, 201, 300), (Linha{"CAL-20", r.linhas[0][27], "", "", "", "KG", "3,0000", "7,50"}));
  EXPECT_EQ(Colunas(r.linhas[1], kColunasCPR, 201, 300), (Linha{"CAM-10", "Camisa", "P", "Azul", "", "UN", "1,0000", "1,00"}));
}

TEST_F(RelatorioCustos, WithSubordinateLinesFurtherProductsShowOnlyTheirDetail) {
  const Resultado r = CPR("sub", "Subordinadas", FiltroCPR(ordemA_));
  ASSERT_EQ(r.hr, S_OK);
  const Tabela linhas = TodasAsLinhas(r);
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(Colunas(linhas[0], kColunasCPR, 101, 102), (Linha{Chave(ordemA_)}));
  EXPECT_EQ(Colunas(linhas[0], kColunasCPR, 207, 209), (Linha{"3,0000", "7,50"}));
  EXPECT_EQ(Colunas(linhas[1], kColunasCPR, 101, 127), Linha(26, ""));
  EXPECT_EQ(Colunas(linhas[1], kColunasCPR, 201, 209), (Linha{"CAM-10", "Camisa", "P", "Azul", "", "UN", "1,0000", "1,00"}));
}

// Only the concluded and interrupted orders, in the handler's order: the three of the reports'
// company and A and B; the order not started stays out. Without detail columns one line each,
// and the programmed quantity keeps its product's decimals without a product column.
TEST_F(RelatorioCustos, ProductionCostTakesConcludedAndInterruptedOrdersOneLineEach) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("CPR", "Quantidade", {101, 118, 122}));
  const Resultado r = CPR("estados", "Quantidade", FiltroCPR());
  ASSERT_EQ(r.hr, S_OK);
  const Tabela esperadas = {{Chave(ChavesOrdens()[0]), "10,0000", "0,00"},
                            {Chave(ChavesOrdens()[1]), "5,00", "0,00"},
                            {Chave(ChavesOrdens()[2]), "9,5000", "0,00"},
                            {Chave(ordemA_), "10,0000", "8,51"},
                            {Chave(ordemB_), "4,00", "3,00"}};
  EXPECT_EQ(r.linhas, esperadas);
}

TEST_F(RelatorioCustos, AnOrderWithoutMovementsGivesOneLineWithDetailColumns) {
  const Resultado r = CPR("sem", "Todas", FiltroCPR(ChavesOrdens()[1]));
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.linhas.size(), 1u);
  EXPECT_EQ(Colunas(r.linhas[0], kColunasCPR, 201, 300), (Linha{"", "", "", "", "", "", "0,0000", "0,00"}));
}

// ---- CPJ ----------------------------------------------------------------------------------------

// The project's totals, by hand from kMovimentosA and kMovimentosB:
// - the product with grids (A's own product) first: produced 1 (A, kind 0, 9,00) + 2 (B, kind 1,
//   12,00 into the balance); consumed 0 < produced 3, so the balance is added: 21,00;
// - then B's product, the one without grids: consumed 3, direct 1,00, indirect 0,50, balance
//   -7,00 not added as consumed >= produced; total 1,50;
// - then the others in bucket order: the product held for others (bucket 897) before size P colour
//   Azul of the product with grids (bucket 1008).
TEST_F(RelatorioCustos, ProjectCostListsTheOrdersProductsFirstThenTheBuckets) {
  const Resultado r = CPJ("cpj", "Todas", colecao_);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  ASSERT_EQ(r.linhas.size(), 4u);
  const Tabela produtos = {
      {"CAM-10", "", "", "", "UN", "0,0000", "0,00", "0,00", "21,00", "3,0000", "21,00"},
      {"CAL-20", "", "", "", "KG", "3,00", "1,00", "0,50", "0,00", "0,00", "1,50"},
      {"TER-30", "", "", "", "UN", "5,0000", "0,20", "0,10", "0,00", "0,0000", "0,30"},
      {"CAM-10", "P", "Azul", "", "UN", "1,0000", "0,00", "0,00", "0,00", "0,0000", "0,00"},
  };
  for (size_t i = 0; i < produtos.size(); ++i) {
    Linha linha = r.linhas[i];
    linha.erase(linha.begin() + 3);  // the name, Windows-1252 for the product without grids
    EXPECT_EQ(Linha(linha.begin() + 2, linha.end()), produtos[i]) << i;
  }
  EXPECT_EQ(r.linhas[0][0], r.linhas[3][0]);
}

TEST_F(RelatorioCustos, AProjectWithoutOrdersPrintsNothing) {
  EXPECT_EQ(CPJ("vazio", "Todas", projetoSemOrdens_).hr, kPPRelatorioSemLinhas);
  const Resultado todos = CPJ("todos", "Subordinadas", 0);
  ASSERT_EQ(todos.hr, S_OK);
  const Tabela linhas = TodasAsLinhas(todos);
  ASSERT_EQ(linhas.size(), 4u);
  EXPECT_NE(linhas[0][0], "");
  for (size_t i = 1; i < linhas.size(); ++i) EXPECT_EQ(linhas[i][0], "") << i;
}

// A product that cannot be read ends either cost report with the read's result, and no file.
// Two orders whose reports each consumed 500.000.000.000.000 of the product without grids and put
// as much back (valued at 0, so the stock and the costs stay in their fields): an order's movements
// summed per product, and the project's consumed quantity, pass the four-decimal field, which ends
// each report with 0x8004042A and no file.
TEST_F(RelatorioCustos, AMovementSumPastItsFieldEndsBothReports) {
  constexpr int64_t kMuito = 5000000000000000000;
  const std::vector<MovimentoCustoTeste> movimentos = {
      {kProdutoSemGrade, 0, 0, 11, 0, 0, false, kMuito, 0, 0, 0, 0, 0},
      {kProdutoSemGrade, 0, 0, 12, 0, 0, false, kMuito, 0, 0, 0, 0, 0},
  };
  const uint32_t ordem = GravaOrdemComMovimentos(kProdutoSemGrade, 10000, movimentos);
  ASSERT_NE(ordem, 0u);
  ASSERT_NE(GravaOrdemComMovimentos(kProdutoSemGrade, 10000, movimentos), 0u);
  const Resultado producao = CPR("cpr-passa", "Subordinadas", FiltroCPR(ordem));
  EXPECT_EQ(producao.hr, static_cast<HRESULT>(0x8004042A));
  EXPECT_FALSE(producao.arquivo);
  const Resultado projeto = CPJ("cpj-passa", "Todas", colecao_);
  EXPECT_EQ(projeto.hr, static_cast<HRESULT>(0x8004042A));
  EXPECT_FALSE(projeto.arquivo);
}

TEST_F(RelatorioCustos, AFailedProductReadEndsTheReportWithItsResultAndNoFile) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  struct Caso {
    const char* nome;
    std::function<Resultado()> relata;
  };
  const Caso casos[] = {
      {"CPR", [&] { return CPR("cpr-falha", "Todas", FiltroCPR(ordemA_)); }},
      {"CPJ", [&] { return CPJ("cpj-falha", "Todas", colecao_); }},
  };
  for (const Caso& caso : casos) {
    base_.Produto.FalhaMetodo("LeProduto", 10, kNegado);
    const Resultado r = caso.relata();
    base_.Produto.FalhaMetodo("LeProduto", 0, S_OK);
    EXPECT_EQ(r.hr, kNegado) << caso.nome;
    EXPECT_FALSE(r.arquivo) << caso.nome;
  }
}

// The bucket of a key as the totals define it, and an entry met again adds to itself.
TEST(TotaisProduto, BucketsFollowTheKeyHashAndEntriesAreFoundAgain) {
  struct Caso {
    _REG_POSICAO_PRODUTOPS posicao;
    char tipo;
    uint32_t balde;
  };
  for (const Caso& c : {Caso{{10, 1, 7, 0}, 'P', 1008}, Caso{{30, 0, 0, 0}, 'P', 897},
                        Caso{{30, 0, 0, 0}, 'S', 898}, 
                        // Grid items masked to 9, 4 and 3 bits; the pointer's high bits shifted out.
                        Caso{{0, 0x3FF, 0x1F, 0xF}, 'P', (0x1FFu << 7 | 0xF << 3 | 7) * 2 % 1023},
                        Caso{{0x00800001, 0, 0, 0}, 'P', 64}})
    EXPECT_EQ(PPTotaisProduto::Balde(c.posicao, c.tipo), c.balde) << c.posicao.lPonteiroProduto;

  PPTotaisProduto totais;
  // 1 and 1024 share bucket 512 (h = P << 16 times 2, 1024 = 1 mod 1023): the later one heads it.
  totais.Entra({1, 0, 0, 0}, 'P').vConsumida.int64 = 1;
  totais.Entra({1024, 0, 0, 0}, 'P').vConsumida.int64 = 2;
  totais.Entra({1, 0, 0, 0}, 'P').vConsumida.int64 += 10;
  const std::vector<PPTotaisProduto::Entrada*> ordem = totais.EmOrdemDosBaldes();
  ASSERT_EQ(ordem.size(), 2u);
  EXPECT_EQ(ordem[0]->regPosicao.lPonteiroProduto, 1024u);
  EXPECT_EQ(ordem[1]->vConsumida.int64, 11);
  EXPECT_EQ(totais.Procura({1, 0, 0, 0}, 'S'), nullptr);
}

}  // namespace

}  // namespace RelatorioCustosTest
