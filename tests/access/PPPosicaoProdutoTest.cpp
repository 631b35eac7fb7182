// The two comparisons of product positions that the caches, the master-data handlers, the order
// handler and the reports share: the same position, and a position against a filter's.
#include <gtest/gtest.h>

#include "access/PPPosicaoProduto.h"

namespace PPPosicaoProdutoTest {

namespace {

TEST(PosicaoProduto, APositionMatchesAFilterOnTheProductAndTheGridItemsTheFilterNames) {
  const _REG_POSICAO_PRODUTOPS posicao{40, 1, 2, 3};
  const struct {
    const char* nome;
    _REG_POSICAO_PRODUTOPS filtro;
    bool bMesma;
    bool bNoFiltro;
  } casos[] = {
      {"the same position", {40, 1, 2, 3}, true, true},
      {"no product: anything", {0, 9, 9, 9}, false, true},
      {"the product alone", {40, 0, 0, 0}, false, true},
      {"another product", {41, 1, 2, 3}, false, false},
      {"another first item", {40, 2, 0, 0}, false, false},
      {"another second item", {40, 0, 3, 0}, false, false},
      {"another third item", {40, 0, 0, 4}, false, false},
      {"the third item alone", {40, 0, 0, 3}, false, true},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(PPMesmaPosicao(caso.filtro, posicao), caso.bMesma) << caso.nome;
    EXPECT_EQ(PPMesmaPosicao(posicao, caso.filtro), caso.bMesma) << caso.nome;
    EXPECT_EQ(PPPosicaoNoFiltro(caso.filtro, posicao), caso.bNoFiltro) << caso.nome;
  }
}

}  // namespace

}  // namespace PPPosicaoProdutoTest
