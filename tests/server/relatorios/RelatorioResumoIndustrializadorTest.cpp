// The outside-processor summary report ("RPI") through QVPP_Relatorios over the company of reported
// orders (EmpresaRelatoriosEncerramentos). Its outsourced reports: A's of AC (Alfa, 7 sent, 5 good
// and 1 scrap back), B's of CO (Alfa, nothing sent, 1 back), C's two of CO (one without processor,
// whose invoice's customer is Beta, 10 sent, 8 good and 1 scrap back; one of Beta, 2 sent and back)
// and D's of AC (Alfa, 3 sent and back, product 10).
#include <gtest/gtest.h>

#include "tests/support/EmpresaRelatoriosEncerramentos.h"

namespace RelatorioResumoIndustrializadorTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;

const std::vector<uint16_t> kColunas = {101, 201, 301, 309, 310, 311, 312, 313};

class RelatorioResumoIndustrializador : public EmpresaRelatoriosEncerramentos {
 protected:
  Resultado Relata(const std::string& layout, _REG_PP_DET_RELATORIO_RESUMO_INDUSTRIALIZADORPS filtro = {}) {
    return Gera("rpi", layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioResumoIndustrializador(a, e, s, filtro);
    });
  }
  // The builder's calls that are lines of their own, in order.
  static std::vector<std::string> LinhasEspeciais(const Resultado& r) {
    std::vector<std::string> especiais;
    for (const std::string& chamada : r.transcricao)
      if (chamada.rfind("AdicionaLinha(", 0) == 0 || chamada.rfind("AdicionaLinhaEspecial(", 0) == 0)
        especiais.push_back(chamada);
    return especiais;
  }
};

// Shipments and returns fold per key; a line of the previous line's process leaves the process
// empty, of the same processor too the processor; nothing sent leaves the percentages empty. The
// percentages keep four decimals and print two, cut (5 of 7: 71,4286 -> 71,42).
TEST_F(RelatorioResumoIndustrializador, FoldsShipmentsAndReturnsPerProjectProcessProcessorAndProduct) {
  ASSERT_NO_FATAL_FAILURE(GravaLayoutSubordinado("RPI", "Sub", kColunas));
  const Resultado r = Relata("Sub");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  const Tabela esperadas = {
      {"CO", "F-501", "CAL-20", "0,00", "1,00", "0,00", "", ""},
      {"AC", "F-501", "CAM-10", "3,0000", "3,0000", "0,0000", "100,00", "0,00"},
      {">", "", "", "CAL-20", "7,00", "5,00", "1,00", "71,42", "14,28"},
      {"CO", "F-502", "CAL-20", "12,00", "10,00", "1,00", "83,33", "8,33"},
  };
  EXPECT_EQ(TodasAsLinhas(r), esperadas);
  EXPECT_TRUE(LinhasEspeciais(r).empty());
}

TEST_F(RelatorioResumoIndustrializador, TheProcessorFilterKeepsItsReportsAlsoThroughTheInvoicesCustomer) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("RPI", "Plana", kColunas));
  auto filtro = Zerado<_REG_PP_DET_RELATORIO_RESUMO_INDUSTRIALIZADORPS>();
  filtro.lPonteiroFornecedor = kIndustrializadorBeta;
  const Resultado r = Relata("Plana", filtro);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.linhas, (Tabela{{"CO", "F-502", "CAL-20", "12,00", "10,00", "1,00", "83,33", "8,33"}}));

  filtro.lPonteiroFornecedor = 777;
  EXPECT_EQ(Relata("Plana", filtro).hr, 99);
}

// Grouped by project: each project's title before its first line, and on request a new page before
// every project but the first; without the grouping neither.
TEST_F(RelatorioResumoIndustrializador, GroupedByProjectEachProjectGetsItsTitleAndPageBreak) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("RPI", "Plana", kColunas));
  ASSERT_NO_FATAL_FAILURE(DefineUsaColecao(true));
  auto filtro = Zerado<_REG_PP_DET_RELATORIO_RESUMO_INDUSTRIALIZADORPS>();
  const std::vector<std::string> titulos = {"AdicionaLinha(\"Projeto: Colecao\")", "AdicionaLinhaEspecial(100)",
                                            "AdicionaLinha(\"Projeto: Verao\")", "AdicionaLinhaEspecial(100)"};
  Resultado r = Relata("Plana", filtro);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(LinhasEspeciais(r), titulos);
  EXPECT_EQ(r.linhas.size(), 4u);

  filtro.cQuebrarPaginaProjeto = 1;
  r = Relata("Plana", filtro);
  ASSERT_EQ(r.hr, S_OK);
  std::vector<std::string> comQuebra = titulos;
  comQuebra.insert(comQuebra.begin() + 2, "AdicionaLinhaEspecial(1)");
  EXPECT_EQ(LinhasEspeciais(r), comQuebra);
}

// Beside the company's orders, one of no project whose report sent 4 of CO to Alfa and got them
// back: it sorts first, and C1's first line is of the same process and processor.
class RelatorioResumoIndustrializadorSemProjeto : public RelatorioResumoIndustrializador {
 protected:
  const std::vector<OrdemApontadaTeste>& OrdensApontadas() const override {
    static const std::vector<OrdemApontadaTeste> ordens = [] {
      std::vector<OrdemApontadaTeste> todas = kOrdensApontadas;
      todas.push_back({kProdutoSemGrade, 0, {1}, 4,
                       {{0, 0, 4, 0, 0, nullptr, 0, kIndustrializadorAlfa, true, {{4, 0, 0, nullptr}}}}});
      return todas;
    }();
    return ordens;
  }
};

// A new project starts a main line with its title even when its first line has the previous line's
// process and processor.
TEST_F(RelatorioResumoIndustrializadorSemProjeto, ANewProjectStartsAMainLineWhateverItsProcess) {
  ASSERT_NO_FATAL_FAILURE(GravaLayoutSubordinado("RPI", "Sub", kColunas));
  ASSERT_NO_FATAL_FAILURE(DefineUsaColecao(true));
  const Resultado r = Relata("Sub");
  ASSERT_EQ(r.hr, S_OK);
  const Tabela esperadas = {
      {"CO", "F-501", "CAL-20", "4,00", "4,00", "0,00", "100,00", "0,00"},
      {"CO", "F-501", "CAL-20", "0,00", "1,00", "0,00", "", ""},
      {"AC", "F-501", "CAM-10", "3,0000", "3,0000", "0,0000", "100,00", "0,00"},
      {">", "", "", "CAL-20", "7,00", "5,00", "1,00", "71,42", "14,28"},
      {"CO", "F-502", "CAL-20", "12,00", "10,00", "1,00", "83,33", "8,33"},
  };
  EXPECT_EQ(TodasAsLinhas(r), esperadas);
  const std::vector<std::string> titulos = {
      "AdicionaLinha(\"Projeto: \")",        "AdicionaLinhaEspecial(100)", "AdicionaLinha(\"Projeto: Colecao\")",
      "AdicionaLinhaEspecial(100)",          "AdicionaLinha(\"Projeto: Verao\")", "AdicionaLinhaEspecial(100)"};
  EXPECT_EQ(LinhasEspeciais(r), titulos);
}

class RelatorioResumoIndustrializadorPassaCampo : public RelatorioResumoIndustrializador {
 protected:
  const std::vector<OrdemApontadaTeste>& OrdensApontadas() const override { return kOrdensPassamCampo; }
};

// Two shipments of CO to Alfa whose sum passes the four-decimal field end the report with
// 0x8004042A and no file.
TEST_F(RelatorioResumoIndustrializadorPassaCampo, AGroupsSumPastItsFieldEndsTheReport) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("RPI", "Plana", kColunas));
  const Resultado r = Relata("Plana");
  EXPECT_EQ(r.hr, static_cast<HRESULT>(0x8004042A));
  EXPECT_FALSE(r.arquivo);
}

TEST_F(RelatorioResumoIndustrializador, AnInvoiceThatCannotBeReadEndsTheReportWithItsErrorAndNoFile) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("RPI", "Plana", kColunas));
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  base_.NotasFiscais.FalhaMetodo("LeLight", 1, kNegado);
  const Resultado r = Relata("Plana");
  base_.NotasFiscais.FalhaMetodo("LeLight", 0, S_OK);
  EXPECT_EQ(r.hr, kNegado);
  EXPECT_FALSE(r.arquivo);
}

}  // namespace

}  // namespace RelatorioResumoIndustrializadorTest
