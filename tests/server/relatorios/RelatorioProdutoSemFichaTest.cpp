// The products-without-technical-sheet report ("PSF") through QVPP_Relatorios over the reports'
// company.
#include <gtest/gtest.h>

#include "server/relatorios/CPPRelatorio.h"
#include "tests/support/EmpresaRelatorios.h"

namespace RelatorioProdutoSemFichaTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;

// Checks which products the report lists for a branch, and what it returns when it lists none or
// fails. Filtro builds the request, Relata hands it through Gera to
// RelatorioProdutoSemFichaTecnica, and the tests read the Resultado: result code, whether a file
// exists, and cells. Where single cells are indexed, the code is asserted first.
class RelatorioProdutoSemFicha : public EmpresaRelatorios {
 protected:
  // Static because Relata uses it as a default argument, where there is no object to call a member
  // on. Product 0 leaves the product open; fields not set here stay zero.
  static _REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS Filtro(uint32_t produto = 0, uint16_t filial = kFilial) {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS>();
    filtro.regPosicaoProdutoServico.lPonteiroProduto = produto;
    filtro.usPonteiroFilial = filial;
    filtro.cTipoProdutoServico = 'P';
    return filtro;
  }
  Resultado Relata(const std::string& nome, _REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS filtro = Filtro(),
                   const std::string& layout = "Todas") {
    return Gera(nome, layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioProdutoSemFichaTecnica(a, e, s, filtro);
    });
  }
};

// Only Camisa's active product sheet at branch 1 hides it: a service's sheet under product 1's
// pointer, Calça's sheet of branch 2 and the inactive sheet of product 30 hide nothing.
TEST_F(RelatorioProdutoSemFicha, ListsTheProductsWithoutAnActiveProductSheetInTheBranch) {
  const Resultado r = Relata("psf");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  const Tabela esperadas = {
      {"1", "P-01", "01.01", "Linha", "R1", "Não"},
      {"1", "CAL-20", "02.20", "Calça", "R20", "Não"},
      {"1", "TER-30", "03.30", "Tecido", "R30", "Não"},
      {"1", "BOT-40", "04.40", "Botão", "R40", "Sim"},
  };
  EXPECT_EQ(r.linhas, esperadas);
  EXPECT_NE(r.texto.find("Botão"), std::string::npos);
}

// The sheet that counts depends on the branch: CAL-20 has one here and drops out, while CAM-10,
// hidden at branch 1, comes back.
TEST_F(RelatorioProdutoSemFicha, AtTheOtherBranchItsOwnSheetHidesCalca) {
  const Resultado r = Relata("psf2", Filtro(0, kFilial2));
  ASSERT_EQ(r.hr, S_OK);
  std::vector<std::string> codigos;
  for (const auto& linha : r.linhas) codigos.push_back(linha.at(1));
  EXPECT_EQ(codigos, (std::vector<std::string>{"P-01", "CAM-10", "TER-30", "BOT-40"}));
  EXPECT_EQ(r.linhas.at(0).at(0), "2");
}

TEST_F(RelatorioProdutoSemFicha, AFilterProductGivesItsLineOr99) {
  struct Caso {
    uint32_t produto;
    HRESULT hr;
    size_t linhas;
  };
  // A product with an active sheet and the number 999 end alike: no rows and no file, so no empty
  // report is left behind.
  for (const Caso& caso : {Caso{kProdutoSemFicha, S_OK, 1}, Caso{kProdutoComGrades, kPPRelatorioSemLinhas, 0},
                           Caso{999, kPPRelatorioSemLinhas, 0}}) {
    const Resultado r = Relata("um" + std::to_string(caso.produto), Filtro(caso.produto));
    EXPECT_EQ(r.hr, caso.hr) << caso.produto;
    EXPECT_EQ(r.linhas.size(), caso.linhas) << caso.produto;
    EXPECT_EQ(r.arquivo, caso.linhas > 0) << caso.produto;
  }
}

TEST_F(RelatorioProdutoSemFicha, AColumnOutsideTheTableAddsNoCell) {
  // Only 102 and 106 give cells, so the row closes up to two, with no gap for 150 or 9001.
  ASSERT_NO_FATAL_FAILURE(GravaLayout("PSF", "Mista", {102, 150, 9001, 106}));
  const Resultado r = Relata("mista", Filtro(kProdutoSemFicha), "Mista");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.linhas, (Tabela{{"BOT-40", "Sim"}}));
}

TEST_F(RelatorioProdutoSemFicha, AFailedProductSearchEndsTheReportWithItsErrorAndNoFile) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  base_.Produto.FalhaMetodo("BuscaPonteiros", 1, kNegado);
  const Resultado r = Relata("falha");
  // The search's own code must come back; 99 would pass the failure off as a report without
  // products.
  EXPECT_EQ(r.hr, kNegado);
  EXPECT_FALSE(r.arquivo);
}

}  // namespace

}  // namespace RelatorioProdutoSemFichaTest
