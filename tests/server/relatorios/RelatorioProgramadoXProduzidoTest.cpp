// The planned-versus-produced report ("PXP") through QVPP_Relatorios over the reports' company.
#include <gtest/gtest.h>

#include <algorithm>

#include "server/relatorios/CPPRelatorio.h"
#include "tests/support/EmpresaRelatorios.h"

namespace RelatorioProgramadoXProduzidoTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;

// Checks the report's comparison of programmed and produced quantities: its rows, the difference
// filter, the decimals and the failures. Filtro sets the issue-date window, Relata runs the report
// through Gera, and the tests read the cells, the file flag and the transcript of builder calls.
// Orders are recognised by their first cell, which Numero rebuilds from the order key, so the
// tests depend on the key layout it decodes.
class RelatorioProgramadoXProduzido : public EmpresaRelatorios {
 protected:
  // The window starts nine days before the fixed day and ends on it; the subtraction is done in
  // int, hence the cast back to 16 bits.
  static _REG_PP_DET_RELATORIO_PROG_X_PRODPS Filtro(bool apenasComDiferenca = false) {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_PROG_X_PRODPS>();
    filtro.usDataEmissaoInicial = static_cast<uint16_t>(DiaFixado() - 9);
    filtro.usDataEmissaoFinal = DiaFixado();
    filtro.cApenasOPComDiferenca = apenasComDiferenca;
    return filtro;
  }
  Resultado Relata(const std::string& nome, const std::string& layout = "Todas",
                   _REG_PP_DET_RELATORIO_PROG_X_PRODPS filtro = Filtro()) {
    return Gera(nome, layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioProgramadoXProduzido(a, e, s, filtro);
    });
  }
  std::string Chave(int ordem) const { return Numero(ChavesOrdens()[ordem]); }
  // The low 12 bits count months with January 1848 as 1; the bits above hold the order's number.
  // Key 6213 is 4096 + 2117: 2116 % 12 + 1 gives month 5, 1848 + 2116 / 12 gives 2024 and 6213 >>
  // 12 gives 1, so the text is 0524-000001. The number has at most 7 digits, which fits the
  // buffer.
  static std::string Numero(uint32_t chave) {
    const uint16_t usMesAno = chave & 0xFFF;
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d%02d-%06u", (usMesAno - 1) % 12 + 1, (1848 + (usMesAno - 1) / 12) % 100,
                  chave >> 12);
    return texto;
  }
  // Matches the whole recorded call, argument included, so a SetProcesso for another process does
  // not count.
  static bool Chamou(const Resultado& r, const std::string& chamada) {
    return std::find(r.transcricao.begin(), r.transcricao.end(), chamada) != r.transcricao.end();
  }
};

// The concluded and the interrupted orders; the one not started stays out.
TEST_F(RelatorioProgramadoXProduzido, ComparesProgrammedAndProducedPerConcludedOrInterruptedOrder) {
  const Resultado r = Relata("pxp");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  ASSERT_EQ(r.linhas.size(), 3u);
  const std::vector<std::string> primeira = {
      Chave(0), "1", r.linhas[0][2], "CAM-10", "Camisa", "", "", "", "TA", "Tipo", "", "",
      "10/05/24", "00/00/00", "10/05/24", "15/05/24", "Concluída", "10,0000", "9,0000", "1,0000"};
  EXPECT_EQ(r.linhas[0], primeira);
  EXPECT_EQ(r.linhas[1][0], Chave(1));
  EXPECT_EQ((std::vector<std::string>(r.linhas[1].begin() + 17, r.linhas[1].end())),
            (std::vector<std::string>{"5,00", "5,00", "0,00"}));
  EXPECT_EQ(r.linhas[2][16], "Interrompida");
  // The last three cells are programmed, produced and programmed minus produced: 9,5000 - 12,0000
  // = -2,5000.
  EXPECT_EQ((std::vector<std::string>(r.linhas[2].begin() + 17, r.linhas[2].end())),
            (std::vector<std::string>{"9,5000", "12,0000", "-2,5000"}));
}

// A difference of either sign keeps an order, 1,0000 for the first and -2,5000 for the third; the
// second, 5,00 against 5,00, drops out.
TEST_F(RelatorioProgramadoXProduzido, OnlyOrdersWithADifferenceKeepsTheOverProducedOne) {
  const Resultado r = Relata("dif", "Todas", Filtro(true));
  ASSERT_EQ(r.hr, S_OK);
  std::vector<std::string> chaves;
  for (const auto& linha : r.linhas) chaves.push_back(linha.at(0));
  EXPECT_EQ(chaves, (std::vector<std::string>{Chave(0), Chave(2)}));
}

// The quantities print with the product's decimals whether or not a product column is chosen.
TEST_F(RelatorioProgramadoXProduzido, QuantitiesKeepTheProductsDecimalsWithoutAProductColumn) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("PXP", "Quantidades", {101, 118, 119, 120}));
  const Resultado r = Relata("qtd", "Quantidades");
  ASSERT_EQ(r.hr, S_OK);
  const Tabela esperadas = {{Chave(0), "10,0000", "9,0000", "1,0000"},
                            {Chave(1), "5,00", "5,00", "0,00"},
                            {Chave(2), "9,5000", "12,0000", "-2,5000"}};
  EXPECT_EQ(r.linhas, esperadas);
}

TEST_F(RelatorioProgramadoXProduzido, AnExtraColumnShowsTheOrdersInformation) {
  // Only the third order gets a value; the others must keep their row with an empty cell.
  ASSERT_NO_FATAL_FAILURE(DefineInfoExtra(17, {"Cor", "Turno"}, ChavesOrdens()[2], 1, "Noite"));
  ASSERT_NO_FATAL_FAILURE(GravaLayout("PXP", "Extra", {101, 9002}));
  const Resultado r = Relata("extra", "Extra");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(Chamou(r, "SetProcesso(17)"));
  EXPECT_EQ(r.linhas, (Tabela{{Chave(0), ""}, {Chave(1), ""}, {Chave(2), "Noite"}}));
  EXPECT_NE(r.texto.find("Noite"), std::string::npos) << r.texto;

  // The default layout must run without setting the extra information's process.
  EXPECT_FALSE(Chamou(Relata("sem-extra"), "SetProcesso(17)"));
}

// The difference is exact up to the largest four-decimal value; a concluded order whose damaged
// item produced less than nothing takes it past the field, which ends the report with 0x8004042A
// and no file rather than print a wrapped figure.
TEST_F(RelatorioProgramadoXProduzido, ADifferencePastItsFieldEndsTheReport) {
  struct Caso {
    const char* nome;
    int64_t produzida;
    HRESULT hr;
  };
  // Quantities count ten-thousandths, so 10000 is 1,0000. Programmed 10000 minus -(INT64_MAX -
  // 10000) is exactly INT64_MAX, the largest value that prints; the second case is one unit more
  // and no longer fits.
  for (const Caso& caso : {Caso{"cabe", -(INT64_MAX - 10000), S_OK},
                           Caso{"passa", -(INT64_MAX - 9999), static_cast<HRESULT>(0x8004042A)}}) {
    const uint32_t chave = GravaOrdem({kProdutoComGrades, 50, 10000, caso.produzida});
    ASSERT_NE(chave, 0u);
    const Resultado r = Relata(caso.nome);
    ASSERT_EQ(r.hr, caso.hr) << caso.nome;
    EXPECT_EQ(r.arquivo, caso.hr == S_OK) << caso.nome;
    if (caso.hr != S_OK) continue;
    // The company's own orders are listed too, so the new row is looked up by its number.
    const auto linha = std::find_if(r.linhas.begin(), r.linhas.end(),
                                    [&](const std::vector<std::string>& l) { return l[0] == Numero(chave); });
    ASSERT_NE(linha, r.linhas.end());
    EXPECT_EQ(linha->back(), "922.337.203.685.477,5807");
  }
}

TEST_F(RelatorioProgramadoXProduzido, ABranchThatCannotBeReadEndsTheReportWithItsErrorAndNoFile) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  filiais_.Filial.FalhaMetodo("Le", 10, kNegado);
  const Resultado r = Relata("falha");
  // The read error must surface unchanged, not as a report without rows.
  EXPECT_EQ(r.hr, kNegado);
  EXPECT_FALSE(r.arquivo);
  filiais_.Filial.FalhaMetodo("Le", 0, S_OK);
}

}  // namespace

}  // namespace RelatorioProgramadoXProduzidoTest
