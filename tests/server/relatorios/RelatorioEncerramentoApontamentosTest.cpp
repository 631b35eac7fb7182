// The forced-closing report ("AEF") through QVPP_Relatorios over the company of reported orders
// (EmpresaRelatoriosEncerramentos). Worked out from its orders:
// - A (programmed 10): CO in-house 5 + 2 net, closed on its second report: expected 10, obtained 7;
//   AC sent 7 to Alfa with invoice 1234, returns 2, 2 (closed: "Faltou linha"), 1 (closed again,
//   not looked at): expected 7, obtained 4.
// - B (programmed 5): CO in-house 2 net, closed with A's reason: A's line becomes 15 and 9.
// - C (programmed 20), a chain PA -> CO -> AC: PA 10 net of 12, closed: 20 and 10; CO sent 10
//   (returns 4 and 4, closed: 10 and 8) and 2 (back 2), in-house 1: AC expects 1 + 8 + 2 = 11 and
//   obtains 8.
#include <gtest/gtest.h>

#include "tests/support/EmpresaRelatoriosEncerramentos.h"

namespace RelatorioEncerramentoApontamentosTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;

const std::vector<uint16_t> kColunas = {101, 103, 104, 115, 116, 117, 118, 119, 120, 121, 122, 123};

class RelatorioEncerramentoApontamentos : public EmpresaRelatoriosEncerramentos {
 protected:
  Resultado Relata(_REG_PP_DET_RELATORIO_ENCERRAMENTO_FORCADOPS filtro = {}) {
    return Gera("aef", "Colunas", [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioEncerramentoApontamentos(a, e, s, filtro);
    });
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EmpresaRelatoriosEncerramentos::SetUp());
    ASSERT_NO_FATAL_FAILURE(GravaLayout("AEF", "Colunas", kColunas));
  }
};

TEST_F(RelatorioEncerramentoApontamentos, OneLinePerForcedClosingWithExpectedAndObtainedQuantities) {
  const Resultado r = Relata();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  const Tabela esperadas = {
      {"PA", "Interno", "CAL-20", "", "", "", "", "20,00", "10,00", "-10,00", "Quebra de maquina", "C2"},
      {"CO", "Interno", "CAL-20", "", "", "", "", "15,00", "9,00", "-6,00", "Falta de tecido", "C1"},
      {"CO", "Externo", "CAL-20", "1234", "A", "", "", "10,00", "8,00", "-2,00", "Fim do lote", "C2"},
      {"AC", "Externo", "CAL-20", "1234", "A", "F-501", "Faccao Alfa", "7,00", "4,00", "-3,00", "Faltou linha", "C1"},
      {"AC", "Interno", "CAL-20", "", "", "", "", "11,00", "8,00", "-3,00", "Sobra", "C2"},
  };
  EXPECT_EQ(r.linhas, esperadas);
}

// The processor chooses orders, not lines: A is chosen through its outsourced report of Alfa and
// prints its in-house closing too; C's shipment has no processor of its own, B has no outsourced
// report closed by force.
TEST_F(RelatorioEncerramentoApontamentos, TheProcessorFilterChoosesOrdersAndEveryClosingOfThemPrints) {
  auto filtro = Zerado<_REG_PP_DET_RELATORIO_ENCERRAMENTO_FORCADOPS>();
  filtro.ulPonteiroIndustrializador = kIndustrializadorAlfa;
  const Resultado r = Relata(filtro);
  ASSERT_EQ(r.hr, S_OK);
  std::vector<std::string> linhas;
  for (const auto& linha : r.linhas) linhas.push_back(linha[0] + " " + linha[7] + " " + linha[8]);
  EXPECT_EQ(linhas, (std::vector<std::string>{"CO 10,00 7,00", "AC 7,00 4,00"}));
}

TEST_F(RelatorioEncerramentoApontamentos, NoQualifyingOrderGives99AndNoFile) {
  auto filtro = Zerado<_REG_PP_DET_RELATORIO_ENCERRAMENTO_FORCADOPS>();
  filtro.ulPonteiroIndustrializador = 777;
  const Resultado r = Relata(filtro);
  EXPECT_EQ(r.hr, 99);
  EXPECT_FALSE(r.arquivo);
}

class RelatorioEncerramentoApontamentosPassaCampo : public RelatorioEncerramentoApontamentos {
 protected:
  const std::vector<OrdemApontadaTeste>& OrdensApontadas() const override { return kOrdensPassamCampo; }
};

// An order closed by force whose two in-house reports of CO sum past the four-decimal field ends
// the report with 0x8004042A and no file.
TEST_F(RelatorioEncerramentoApontamentosPassaCampo, AProcessSumPastItsFieldEndsTheReport) {
  const Resultado r = Relata();
  EXPECT_EQ(r.hr, static_cast<HRESULT>(0x8004042A));
  EXPECT_FALSE(r.arquivo);
}

TEST_F(RelatorioEncerramentoApontamentos, AnInvoiceThatCannotBeReadEndsTheReportWithItsErrorAndNoFile) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  base_.NotasFiscais.FalhaMetodo("LeLight", 1, kNegado);
  const Resultado r = Relata();
  base_.NotasFiscais.FalhaMetodo("LeLight", 0, S_OK);
  EXPECT_EQ(r.hr, kNegado);
  EXPECT_FALSE(r.arquivo);
}

}  // namespace

}  // namespace RelatorioEncerramentoApontamentosTest
