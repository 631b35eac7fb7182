// The losses report ("RFG") through QVPP_Relatorios over the company of reported orders
// (EmpresaRelatoriosEncerramentos); the filter keeps project C1: orders A and B fold into the row of
// product 20, D is the row of product 10.
#include <gtest/gtest.h>

#include "tests/support/EmpresaRelatoriosEncerramentos.h"

namespace RelatorioPerdasTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;

const std::vector<uint16_t> kTodas = {101, 102, 103, 104, 105, 106, 107, 108, 109,
                                      201, 202, 203, 204, 301, 302, 303};

class RelatorioPerdas : public EmpresaRelatoriosEncerramentos {
 protected:
  _REG_PP_DET_RELATORIO_PERDASPS Filtro(uint16_t usInicial = 0, uint16_t usFinal = 0) const {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_PERDASPS>();
    filtro.ulPonteiroProjeto = static_cast<uint32_t>(projetos_[1]);
    filtro.usDataInicial = usInicial;
    filtro.usDataFinal = usFinal;
    return filtro;
  }
  Resultado Relata(const std::string& layout, const _REG_PP_DET_RELATORIO_PERDASPS& filtro) {
    return Gera("rfg", layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioPerdas(a, e, s, filtro);
    });
  }
};

// Rows, process entries and reasons fold in the order first met; the second and later lines of a
// row repeat neither the row nor, for a reason, the process (and so neither good nor scrap).
TEST_F(RelatorioPerdas, FoldsOrdersIntoRowsWithProcessAndReasonSubordinateLines) {
  ASSERT_NO_FATAL_FAILURE(GravaLayoutSubordinado("RFG", "Sub", kTodas));
  const Resultado r = Relata("Sub", Filtro());
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  const std::vector<std::string> vazia(9, "");
  const auto sub = [&](std::vector<std::string> processo, std::vector<std::string> motivo) {
    std::vector<std::string> linha = {">"};
    linha.insert(linha.end(), vazia.begin(), vazia.end());
    linha.insert(linha.end(), processo.begin(), processo.end());
    linha.insert(linha.end(), motivo.begin(), motivo.end());
    return linha;
  };
  const Tabela esperadas = {
      {"1", "CAL-20", "Calça", "", "", "", "KG", "C1", "Colecao", "CO", "Corte", "10,00", "4,00", "MR1", "Mancha",
       "1,00"},
      sub({"", "", "", ""}, {"", "Não informado", "1,00"}),
      sub({"", "", "", ""}, {"MR2", "Rasgo", "2,00"}),
      sub({"AC", "Acabamento", "5,00", "1,00"}, {"MR2", "Rasgo", "1,00"}),
      {"1", "CAM-10", "Camisa", "", "", "", "UN", "C1", "Colecao", "AC", "Acabamento", "3,0000", "0,0000", "", "",
       "0,0000"},
  };
  EXPECT_EQ(TodasAsLinhas(r), esperadas);
}

// The recording dates choose the reports counted, never the process entries; good and scrap
// print with the row's product decimals and beside the process read for them, whether or not a
// product or process column is chosen.
TEST_F(RelatorioPerdas, DatesCountReportsButKeepEveryProcessEntry) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("RFG", "Quantidades", {101, 203, 204}));
  struct Caso {
    int16_t inicial, final;
    Tabela linhas;
  };
  const Caso casos[] = {
      {0, 0, {{"1", "10,00", "4,00"}, {"1", "5,00", "1,00"}, {"1", "3,0000", "0,0000"}}},
      {-1, 0, {{"1", "8,00", "2,00"}, {"1", "5,00", "1,00"}, {"1", "3,0000", "0,0000"}}},
      {1, 0, {{"1", "0,00", "0,00"}, {"1", "0,00", "0,00"}, {"1", "0,0000", "0,0000"}}},
      {0, -4, {{"1", "0,00", "0,00"}, {"1", "0,00", "0,00"}, {"1", "0,0000", "0,0000"}}},
  };
  for (const Caso& caso : casos) {
    const auto dia = [](int16_t dias) { return dias ? static_cast<uint16_t>(DiaFixado() + dias) : uint16_t{0}; };
    const Resultado r = Relata("Quantidades", Filtro(dia(caso.inicial), dia(caso.final)));
    ASSERT_EQ(r.hr, S_OK) << caso.inicial << " " << caso.final;
    EXPECT_EQ(r.linhas, caso.linhas) << caso.inicial << " " << caso.final;
  }
}

// Without subordinate lines in the layout, every reason line is a main line with its row.
TEST_F(RelatorioPerdas, WithoutSubordinateLinesEveryLineRepeatsItsRow) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("RFG", "Motivos", {102, 201, 203, 302, 303}));
  const Resultado r = Relata("Motivos", Filtro());
  ASSERT_EQ(r.hr, S_OK);
  const Tabela esperadas = {
      {"CAL-20", "CO", "10,00", "Mancha", "1,00"},      {"CAL-20", "CO", "10,00", "Não informado", "1,00"},
      {"CAL-20", "CO", "10,00", "Rasgo", "2,00"},       {"CAL-20", "AC", "5,00", "Rasgo", "1,00"},
      {"CAM-10", "AC", "3,0000", "", "0,0000"},
  };
  EXPECT_EQ(r.linhas, esperadas);
}

TEST_F(RelatorioPerdas, NoOrderOfTheFilterGives99AndNoFile) {
  auto filtro = Filtro();
  filtro.lPonteiroProcesso = processo_[1];
  ASSERT_NO_FATAL_FAILURE(GravaLayout("RFG", "Todas", kTodas));
  const Resultado r = Relata("Todas", filtro);
  EXPECT_EQ(r.hr, 99);
  EXPECT_FALSE(r.arquivo);
}

class RelatorioPerdasPassaCampo : public RelatorioPerdas {
 protected:
  const std::vector<OrdemApontadaTeste>& OrdensApontadas() const override { return kOrdensPassamCampo; }
};

// Two in-house reports of CO whose good quantities sum past the four-decimal field end the report
// with 0x8004042A and no file.
TEST_F(RelatorioPerdasPassaCampo, AProcessSumPastItsFieldEndsTheReport) {
  ASSERT_NO_FATAL_FAILURE(GravaLayoutSubordinado("RFG", "Sub", kTodas));
  const Resultado r = Relata("Sub", Zerado<_REG_PP_DET_RELATORIO_PERDASPS>());
  EXPECT_EQ(r.hr, static_cast<HRESULT>(0x8004042A));
  EXPECT_FALSE(r.arquivo);
}

TEST_F(RelatorioPerdas, AFailedBranchReadEndsTheReportWithItsResultAndNoFile) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  ASSERT_NO_FATAL_FAILURE(GravaLayout("RFG", "Filial", {101, 102}));
  filiais_.Filial.FalhaMetodo("Le", 10, kNegado);
  const Resultado r = Relata("Filial", Filtro());
  filiais_.Filial.FalhaMetodo("Le", 0, S_OK);
  EXPECT_EQ(r.hr, kNegado);
  EXPECT_FALSE(r.arquivo);
}

}  // namespace

}  // namespace RelatorioPerdasTest
