// The technical-sheet report ("FPR") through QVPP_Relatorios over the reports' company grown with
// the sheets of EmpresaRelatoriosFicha. Quantities print with twice the unit's decimals (UN 4,
// KG 2, PC 0); stock values with the product's stock decimals (Madeira 3, Parafuso 2).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/family/estoque/ServidorEstoque.h"
#include "server/relatorios/CPPRelatorio.h"
#include "tests/support/EmpresaRelatoriosFicha.h"

namespace RelatorioFichaTecnicaTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;

constexpr HRESULT kArgumentoInvalido = static_cast<HRESULT>(0x80040633);
constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);

class RelatorioFichaTecnica : public EmpresaRelatoriosFicha {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaRelatoriosFicha::SetUp());
    ASSERT_NO_FATAL_FAILURE(DefineMestre(0, false));
    ASSERT_NO_FATAL_FAILURE(GravaLayoutFicha("Explosao", {101, 201, 302, 307, 310}, false));
    ASSERT_NO_FATAL_FAILURE(GravaLayoutFicha("Estoque", {302, 308, 311, 312, 313}, false));
  }
};

// Perna stands twice under Tampo and once more under the table: each time it is exploded down to
// its bought inputs, the quantities multiplied level by level and cut to twice the decimals of
// the child's unit (Madeira's 0,625 with scrap is 0,62, not 0,63).
TEST_F(RelatorioFichaTecnica, ExplodesASubAssemblyWhereverItIsUsedAndMultipliesDown) {
  const Resultado r = Relata("explosao", Filtro(kMesa, true, kFilial), "Explosao");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  const Tabela esperadas = {
      {"MESA", "CORTE", "Tampo", "1,0000", "1,0000"},
      {"MESA", "CORTE", "  Perna", "2,0000", "2,0000"},
      {"MESA", "CORTE", "    Madeira", "1,00", "1,25"},
      {"MESA", "MONTAGEM", "    Parafuso", "6", "6"},
      {"MESA", "CORTE", "  Madeira", "1,50", "1,50"},
      {"MESA", "MONTAGEM", "  Perna", "1,0000", "1,0000"},
      {"MESA", "CORTE", "    Madeira", "0,50", "0,62"},
      {"MESA", "MONTAGEM", "    Parafuso", "3", "3"},
      {"MESA", "MONTAGEM", "  Caixa", "4,0000", "4,0000"},
      {"MESA", "MONTAGEM", "Perna", "4,0000", "4,0000"},
      {"MESA", "CORTE", "  Madeira", "2,00", "2,50"},
      {"MESA", "MONTAGEM", "  Parafuso", "12", "12"},
      {"MESA", "MONTAGEM", "Caixa", "2,0000", "2,0000"},
  };
  EXPECT_EQ(r.linhas, esperadas);
}

TEST_F(RelatorioFichaTecnica, WithoutExplosionOnlyTheSheetsOwnInputs) {
  const Resultado r = Relata("plana", Filtro(kMesa, false, kFilial), "Explosao");
  ASSERT_EQ(r.hr, S_OK);
  const Tabela esperadas = {
      {"MESA", "CORTE", "Tampo", "1,0000", "1,0000"},
      {"MESA", "MONTAGEM", "Perna", "4,0000", "4,0000"},
      {"MESA", "MONTAGEM", "Caixa", "2,0000", "2,0000"},
  };
  EXPECT_EQ(r.linhas, esperadas);
}

// CicA uses CicB, which uses CicA: a product already on its path is printed and not exploded again.
// Stock values are those of the sheet's branch 2.
TEST_F(RelatorioFichaTecnica, ACyclicSheetEndsAndTakesTheStockValuesOfItsBranch) {
  const Resultado r = Relata("ciclo", Filtro(kCicA, true, kFilial2), "Estoque");
  ASSERT_EQ(r.hr, S_OK);
  const Tabela esperadas = {
      {"CicB", "", "0", "0", "0"},
      {"  CicA", "", "0", "0", "0"},
      {"    CicB", "", "0", "0", "0"},
      {"    Madeira", "", "20,000", "0,000", "21,000"},
      {"Madeira", "", "20,000", "0,000", "21,000"},
  };
  EXPECT_EQ(r.linhas, esperadas);
}

// Madeira has two balances at branch 1: the first one's values win. The branch's balances are read
// once for all the input lines of the run.
TEST_F(RelatorioFichaTecnica, StockValuesComeFromTheFirstBalanceOfThePositionReadOncePerBranch) {
  const Resultado r = Relata("estoque", Filtro(kPerna, false, kFilial), "Estoque");
  ASSERT_EQ(r.hr, S_OK);
  const Tabela esperadas = {
      {"Madeira", "Almoxarifado", "12,500", "7,250", "13,000"},
      {"Parafuso", "", "0,10", "0,00", "0,20"},
  };
  EXPECT_EQ(r.linhas, esperadas);

  const int antes = estoque_.Movimento.Chamadas("QuantidadeSaldosFilial");
  const Resultado todas = Relata("todas", Filtro(0, true), "Estoque");
  ASSERT_EQ(todas.hr, S_OK);
  EXPECT_GT(todas.linhas.size(), 20u);
  EXPECT_EQ(estoque_.Movimento.Chamadas("QuantidadeSaldosFilial") - antes, 2);  // branches 1 and 2
}

// Mesa's CORTE breaks 10 %: under rule 1 the inputs of MONTAGEM, after it, lose 10 %; under rule 2
// the inputs of CORTE are raised by 1 / 0,9 to meet the quantity.
TEST_F(RelatorioFichaTecnica, TheLossRuleOfTheMasterSettingsScalesTheQuantityWithScrap) {
  ASSERT_NO_FATAL_FAILURE(GravaLayoutFicha("Perda", {302, 310}, false));
  struct Caso {
    uint8_t regra;
    Tabela linhas;
  };
  const Caso casos[] = {
      {0, {{"Tampo", "1,0000"}, {"Perna", "4,0000"}, {"Caixa", "2,0000"}}},
      {1, {{"Tampo", "1,0000"}, {"Perna", "3,6000"}, {"Caixa", "1,8000"}}},
      {2, {{"Tampo", "1,1111"}, {"Perna", "4,0000"}, {"Caixa", "2,0000"}}},
  };
  for (const Caso& caso : casos) {
    ASSERT_NO_FATAL_FAILURE(DefineMestre(caso.regra, false));
    const Resultado r = Relata("perda" + std::to_string(caso.regra), Filtro(kMesa, false, kFilial), "Perda");
    ASSERT_EQ(r.hr, S_OK) << int{caso.regra};
    EXPECT_EQ(r.linhas, caso.linhas) << int{caso.regra};
  }
}

// A CORTE that breaks 100 %: under rule 1 nothing of the inputs of MONTAGEM, after it, is left, and
// the report prints 0; under rule 2 meeting the quantity would divide by zero: 1587, and no file.
TEST_F(RelatorioFichaTecnica, AChainOfAHundredPercentLeavesNothingUnderRuleOneAndFailsUnderRuleTwo) {
  ASSERT_NO_FATAL_FAILURE(GravaLayoutFicha("Perda", {302, 310}, false));
  ASSERT_NO_FATAL_FAILURE(GravaFicha({kQuebrado, kFilial, {{kMadeira, 10000}}, {{kParafuso, 30000}}, 10000}));
  ASSERT_NO_FATAL_FAILURE(DefineMestre(1, false));
  const Resultado diminui = Relata("perda_total", Filtro(kQuebrado, false, kFilial), "Perda");
  ASSERT_EQ(diminui.hr, S_OK);
  EXPECT_EQ(diminui.linhas, (Tabela{{"Madeira", "1,00"}, {"Parafuso", "0"}}));

  ASSERT_NO_FATAL_FAILURE(DefineMestre(2, false));
  const Resultado atende = Relata("atende_total", Filtro(kQuebrado, false, kFilial), "Perda");
  EXPECT_EQ(atende.hr, kArgumentoInvalido);
  EXPECT_FALSE(atende.arquivo);
}

// Caixa is packaging: under Tampo (one per table) four tables share a box when the master settings
// treat packaging; the sheet's own top-level inputs are never divided.
TEST_F(RelatorioFichaTecnica, APackagingChildDividesWhenTheMasterSettingsSaySo) {
  for (const bool embalagem : {false, true}) {
    ASSERT_NO_FATAL_FAILURE(DefineMestre(0, embalagem));
    const Resultado r = Relata(embalagem ? "divide" : "multiplica", Filtro(kMesa, true, kFilial), "Explosao");
    ASSERT_EQ(r.hr, S_OK) << embalagem;
    ASSERT_EQ(r.linhas.size(), 13u) << embalagem;
    EXPECT_EQ(r.linhas[8], (std::vector<std::string>{"MESA", "MONTAGEM", "  Caixa", embalagem ? "0,2500" : "4,0000",
                                                     embalagem ? "0,2500" : "4,0000"}));
    EXPECT_EQ(r.linhas[12][3], "2,0000") << embalagem;
  }
}

// Perna under a sheet of Q units: its Parafuso (3 a Perna) is 3 x Q, exact up to the largest
// four-decimal value; past it the report ends with 0x8004042A and no file. Each case is the sheet
// of a product of its own.
TEST_F(RelatorioFichaTecnica, AChildsQuantityPastItsFieldEndsTheReport) {
  struct Caso {
    const char* nome;
    int32_t produto;
    int64_t perna;  // ten-thousandths
    HRESULT hr;
    const char* parafuso;
  };
  const Caso casos[] = {
      {"abaixo", kQuebrado, 3074457345618240000, S_OK, "922.337.203.685.472"},
      {"acima", kCaixa, 3074457345618560000, static_cast<HRESULT>(0x8004042A), ""},
  };
  for (const Caso& caso : casos) {
    GravaFicha({caso.produto, kFilial, {{kPerna, caso.perna}}, {}});
    const Resultado r = Relata(caso.nome, Filtro(caso.produto, true, kFilial), "Explosao");
    ASSERT_EQ(r.hr, caso.hr) << caso.nome;
    EXPECT_EQ(r.arquivo, caso.hr == S_OK) << caso.nome;
    if (caso.hr != S_OK) continue;
    const auto parafuso = std::find_if(r.linhas.begin(), r.linhas.end(),
                                       [](const std::vector<std::string>& l) { return l[2] == "  Parafuso"; });
    ASSERT_NE(parafuso, r.linhas.end()) << caso.nome;
    EXPECT_EQ((*parafuso)[3], caso.parafuso) << caso.nome;
  }
}

// The quantity with break is the sheet's own composition's, exact: a tie of the quotient goes up, as
// the composition rounds it, and a quantity past what a double holds keeps its last digit.
TEST_F(RelatorioFichaTecnica, TheQuantityWithBreakIsTheCompositionsExactQuotient) {
  ASSERT_NO_FATAL_FAILURE(GravaLayoutFicha("Quebra", {302, 307, 310}, false));
  ASSERT_NO_FATAL_FAILURE(
      GravaFicha({kQuebrado, kFilial, {{kTampo, 2, 2000}, {kPerna, 6, 2000}, {kCaixa, 9007199254740993, 0}}, {}}));
  const Resultado r = Relata("quebra", Filtro(kQuebrado, false, kFilial), "Quebra");
  ASSERT_EQ(r.hr, S_OK);
  const Tabela esperadas = {
      {"Tampo", "0,0002", "0,0003"},  // 0,00025
      {"Perna", "0,0006", "0,0008"},  // 0,00075
      {"Caixa", "900.719.925.474,0993", "900.719.925.474,0993"},
      {"", "", ""},  // MONTAGEM, without inputs
  };
  EXPECT_EQ(r.linhas, esperadas);
}

// The process cost is read as four decimals and printed with eight: every digit of the count, up to
// the largest one.
TEST_F(RelatorioFichaTecnica, TheProcessCostPrintsEveryDigitWhateverItsSize) {
  ASSERT_NO_FATAL_FAILURE(GravaLayoutFicha("Custo", {201, 203}, false));
  struct Caso {
    int32_t produto;
    int64_t custo;  // ten-thousandths
    const char* texto;
  };
  const Caso casos[] = {
      {kQuebrado, 588464169096, "58.846.416,90960000"},
      {kCaixa, 100000000001, "10.000.000,00010000"},
      {kMadeira, 922337203685478, "92.233.720.368,54780000"},
      {kParafuso, INT64_MAX, "922.337.203.685.477,58070000"},
  };
  for (const Caso& caso : casos) {
    FichaTeste ficha{caso.produto, kFilial, {}, {}};
    ficha.custoCorte = caso.custo;
    ASSERT_NO_FATAL_FAILURE(GravaFicha(ficha));
    const Resultado r = Relata("custo" + std::to_string(caso.produto), Filtro(caso.produto, false, kFilial), "Custo");
    ASSERT_EQ(r.hr, S_OK) << caso.texto;
    EXPECT_EQ(r.linhas, (Tabela{{"CORTE", caso.texto}, {"MONTAGEM", "0,00000000"}}));
  }
}

// With subordinate lines the sheet's columns print once per sheet and a process's columns once per
// process; without them every line carries all of its columns. The cost is read as four decimals.
TEST_F(RelatorioFichaTecnica, SubordinateLinesPrintTheSheetOnceAndEachProcessOnce) {
  const std::vector<uint16_t> colunas = {101, 201, 203, 204, 302, 309};
  ASSERT_NO_FATAL_FAILURE(GravaLayoutFicha("Sub", colunas, true));
  ASSERT_NO_FATAL_FAILURE(GravaLayoutFicha("Plana", colunas, false));

  const Resultado sub = Relata("sub", Filtro(kMesa, false, kFilial), "Sub");
  ASSERT_EQ(sub.hr, S_OK);
  const Tabela esperadas = {
      {"=", "MESA", "CORTE", "25.000,00000000", "Sim", "Tampo", "Sim"},
      {"+", "", "MONTAGEM", "0,00000000", "Não", "Perna", "Não"},
      {"+", "", "", "", "", "Caixa", "Não"},
  };
  EXPECT_EQ(TodasAsLinhas(sub), esperadas);

  const Resultado plana = Relata("plana", Filtro(kMesa, false, kFilial), "Plana");
  ASSERT_EQ(plana.hr, S_OK);
  const Tabela planas = {
      {"MESA", "CORTE", "25.000,00000000", "Sim", "Tampo", "Sim"},
      {"MESA", "MONTAGEM", "0,00000000", "Não", "Perna", "Não"},
      {"MESA", "MONTAGEM", "0,00000000", "Não", "Caixa", "Não"},
  };
  EXPECT_EQ(plana.linhas, planas);
}

// Without process or input columns, one line per sheet of the filter; a process without inputs
// (CicB's MONTAGEM) is a line of its own when process columns are chosen.
TEST_F(RelatorioFichaTecnica, TheFilterSheetsOneLineEachOrOneLinePerProcessWithoutInputs) {
  ASSERT_NO_FATAL_FAILURE(GravaLayoutFicha("Fichas", {101, 107, 108, 109}, false));
  const Resultado fichas = Relata("fichas", Filtro(), "Fichas");
  ASSERT_EQ(fichas.hr, S_OK);
  const Tabela esperadas = {
      {"MESA", "FM", "Moveis", "1"}, {"TAMPO", "FM", "Moveis", "1"}, {"PERNA", "FM", "Moveis", "1"},
      {"CICA", "FM", "Moveis", "2"}, {"CICB", "FM", "Moveis", "2"},
  };
  EXPECT_EQ(fichas.linhas, esperadas);

  ASSERT_NO_FATAL_FAILURE(GravaLayoutFicha("Processos", {101, 201, 302, 307}, false));
  const Resultado processos = Relata("processos", Filtro(kCicB, false, kFilial2), "Processos");
  ASSERT_EQ(processos.hr, S_OK);
  EXPECT_EQ(processos.linhas, (Tabela{{"CICB", "CORTE", "CicA", "1,0000"}, {"CICB", "MONTAGEM", "", ""}}));
}

TEST_F(RelatorioFichaTecnica, FailuresEndTheReportWithTheirResultAndNoFile) {
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    _REG_PP_DET_RELATORIO_FICHA_TECNICAPS filtro;
    HRESULT hr;
  };
  const Caso casos[] = {
      {"sem_ficha", [] {}, Filtro(kQuebrado, true, kFilial), kPPRelatorioSemLinhas},
      {"quebra_100", [&] { GravaFicha({kQuebrado, kFilial, {{kMadeira, 10000, 10000}}, {}}); }, Filtro(),
       kArgumentoInvalido},
      {"quantidade", [&] { estoque_.Movimento.FalhaMetodo("QuantidadeSaldosFilial", 1, kNegado); },
       Filtro(kPerna, false, kFilial), kNegado},
      {"saldos", [&] { estoque_.Movimento.FalhaMetodo("LeSaldosFilial", 1, kNegado); },
       Filtro(kPerna, false, kFilial), kNegado},
  };
  for (const Caso& caso : casos) {
    caso.prepara();
    const Resultado r = Relata(caso.nome, caso.filtro, "Estoque");
    EXPECT_EQ(r.hr, caso.hr) << caso.nome;
    EXPECT_FALSE(r.arquivo) << caso.nome;
  }
}

}  // namespace

}  // namespace RelatorioFichaTecnicaTest
