// The listings of in-house ("API") and outsourced ("APE") production reports through
// QVPP_Relatorios over the reports' company grown by its production reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/QVChave.h"
#include "model/CPPDadosOP.h"
#include "server/relatorios/CPPRelatorio.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/support/EmpresaRelatoriosApontamentos.h"

namespace RelatorioApontamentoTest {

namespace {

using Linha = std::vector<std::string>;
using Tabela = std::vector<Linha>;

// Expected keys go through the same key-to-text conversion for orders and invoices alike. The cast
// picks the returned object's C string, which is copied into the std::string before the temporary
// dies.
std::string Chave(uint32_t chave) { return static_cast<const char*>(QVChaveParaTexto(chave)); }

// The cells of the subordinate lines, from the builder's transcript.
Tabela Subordinadas(const std::vector<std::string>& transcricao) {
  Tabela linhas;
  // Non-null only between the start and the end of a subordinate line, so cells added to a main
  // line are passed over. It is taken anew after each emplace_back, which may move the earlier
  // rows.
  Linha* linha = nullptr;
  for (const std::string& chamada : transcricao) {
    if (chamada == "InicializaLinhaSubordinada()") {
      linhas.emplace_back();
      linha = &linhas.back();
    } else if (chamada == "FinalizaLinhaSubordinada()") {
      linha = nullptr;
    } else if (linha && chamada.rfind("Adiciona(\"", 0) == 0) {
      // The prefix is 10 characters long and the last quote-comma-space ends the cell: in
      // Adiciona("4,00", ...) that mark is at 14, so 14 - 10 = 4 characters are kept.
      // AdicionaDetalhe calls do not match the prefix and add no cell.
      linha->push_back(chamada.substr(10, chamada.rfind("\", ") - 10));
    }
  }
  return linhas;
}

// Interno and Externo name a layout that must already be stored, under "API" and "APE"
// respectively, so a test calls Layout before either of them.
class RelatorioApontamento : public EmpresaRelatoriosApontamentos {
 protected:
  // It returns void because ASSERT_TRUE needs that; callers wrap it in ASSERT_NO_FATAL_FAILURE so
  // that a layout that was not stored stops the test.
  static void Layout(const char* codigo, const char* nome, const std::vector<uint16_t>& colunas, bool subordinadas) {
    LayoutRelatorio layout;
    layout.nome = nome;
    layout.colunas = colunas;
    layout.linhaSubordinada = subordinadas;
    ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", codigo, layout));
  }
  // Exactly one of the two process flags is set; dates and the other criteria stay zero.
  static _REG_VARMO_FILTRO_APONTAMENTOPS Filtro(bool externo) {
    auto filtro = Zerado<_REG_VARMO_FILTRO_APONTAMENTOPS>();
    filtro.cProcessoInterno = !externo;
    filtro.cProcessoExterno = externo;
    return filtro;
  }
  Resultado Interno(const std::string& nome, const std::string& layout) {
    return Gera(nome, layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioApontamentoInterno(a, e, s, Filtro(false));
    });
  }
  Resultado Externo(const std::string& nome, const std::string& layout) {
    return Gera(nome, layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioApontamentoExterno(a, e, s, Filtro(true));
    });
  }
  // The expected number is read from the stored order rather than written into the test. EXPECT is
  // used because a function that returns a value cannot hold an ASSERT.
  std::string NumeroOP(int i) {
    CPPDadosOP op;
    EXPECT_EQ(hub_.LeOP(Ordem(i), &op, 0), S_OK);
    return std::to_string(op.GetNumeroOP());
  }
};

TEST_F(RelatorioApontamento, InHouseListsEachReportWithItsOrderAndWholeComment) {
  ASSERT_NO_FATAL_FAILURE(Layout("API", "Linhas",
                                 {101, 102, 106, 107, 108, 109, 110, 111, 112, 125, 126, 127, 128, 201, 202, 203,
                                  224, 225},
                                 false));
  const Resultado r = Interno("api", "Linhas");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  const std::string hoje = "10/05/24";
  // Cells follow the order of the layout's column list. CAL-20 prints two decimals and CAM-10
  // four, a zero quantity included, while a missing comment or defect leaves an empty cell.
  const Tabela esperado = {
      {hoje, "PA", hoje, "08:00", hoje, "09:30", "6,00", "1,00", "5,00", std::string(150, 'x'), "0,50", "TR",
       "Trinca", Chave(Ordem(0)), NumeroOP(0), "CAL-20", "1", "Matriz"},
      {hoje, "PA", hoje, "08:00", hoje, "09:30", "0,0000", "0,0000", "3,0000", "", "0,0000", "", "", Chave(Ordem(1)),
       NumeroOP(1), "CAM-10", "1", "Matriz"},
  };
  EXPECT_EQ(r.linhas, esperado);
  // The comment is declared as a long text, four wide, and written whole.
  EXPECT_NE(std::find(r.transcricao.begin(), r.transcricao.end(), "AdicionaDetalhe(125, 7, 4, 0, \"\", true)"),
            r.transcricao.end());
}

// Chosen alone, the quantities still print with the decimals of each report's product.
TEST_F(RelatorioApontamento, QuantitiesTakeTheProductsDecimalsWithoutProductColumns) {
  ASSERT_NO_FATAL_FAILURE(Layout("API", "Quantidades", {112, 126}, false));
  const Resultado interno = Interno("api-q", "Quantidades");
  ASSERT_EQ(interno.hr, S_OK);
  EXPECT_EQ(interno.linhas, (Tabela{{"5,00", "0,50"}, {"3,0000", "0,0000"}}));

  ASSERT_NO_FATAL_FAILURE(Layout("APE", "Quantidades", {106, 405, 412}, false));
  const Resultado externo = Externo("ape-q", "Quantidades");
  ASSERT_EQ(externo.hr, S_OK);
  // Without subordinate lines the first report takes one line for each of its three returns and
  // the second, which has none, a single line: 3 + 1 = 4. The size is asserted first because the
  // checks below index up to 3.
  ASSERT_EQ(externo.linhas.size(), 4u);
  EXPECT_EQ(externo.linhas[0], (Linha{"10,00", "4,00", "0,00"}));
  EXPECT_EQ(externo.linhas[3], (Linha{"2,0000", "", ""}));
}

// Both layouts hold the same columns and differ only in whether subordinate lines are on, so the
// same expected rows serve both, joined differently.
class RelatorioApontamentoExterno : public RelatorioApontamento {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RelatorioApontamento::SetUp());
    for (bool subordinadas : {true, false}) {
      ASSERT_NO_FATAL_FAILURE(Layout("APE", subordinadas ? "Sub" : "Cheias", kColunas, subordinadas));
    }
  }
  // The first eight columns belong to the report and the last eight to the return. Relato0,
  // Retornos, SemNota and the eight blank cells of the subordinate lines rely on this split and
  // order.
  const std::vector<uint16_t> kColunas = {201, 106, 301, 302, 303, 304, 305, 306,
                                          401, 402, 403, 404, 405, 406, 407, 412};
  // The report's columns of the first outsourced report and of the one without invoice.
  Linha Relato0() const {
    return {Chave(Ordem(0)), "10,00", Chave(kNotaSaida), "4321", "U", "1.1.50", "Cliente",
            "10/05/24"};
  }
  // The three returns: the second closes by force, the balance (-10 + 4 + 3) stays on the third.
  static const Tabela& Retornos() {
    // The balance column shows 0,00 on the first return, not the running -10 + 4 = -6. From the
    // forced closing on it shows -3,00, and the third return's 2,00 does not change it. That third
    // return has no invoice, so its first four cells are empty.
    static const Tabela retornos = {
        {Chave(kEntradaComFornecedor), "9001", "A", "11/05/24", "4,00", "2.1.60", "Fornecedor da entrada", "0,00"},
        {Chave(kEntradaSemFornecedor), "9002", "B", "12/05/24", "3,00", "2.1.05", "Industrializador", "-3,00"},
        {"", "", "", "", "2,00", "2.1.05", "Industrializador", "-3,00"},
    };
    return retornos;
  }
  // The first row is taken by value, so the shared rows of Retornos stay unchanged.
  static Linha Junta(Linha a, const Linha& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // No invoice: its columns empty, the account of the shipment's supplier; no return.
  Linha SemNota() const {
    return {Chave(Ordem(1)), "2,0000", "", "", "", "2.1.40", "Fornecedor da remessa", "", "", "", "", "", "", "", "",
            ""};
  }
};

TEST_F(RelatorioApontamentoExterno, ReturnsAfterTheFirstAreSubordinateLinesWithTheForcedClosingBalance) {
  const Resultado r = Externo("ape-sub", "Sub");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  EXPECT_EQ(r.linhas, (Tabela{Junta(Relato0(), Retornos()[0]), SemNota()}));
  // A subordinate line keeps the full width of 16 cells, with the report's eight left blank. The
  // report without returns adds no subordinate line.
  const Linha vazias(8, "");
  EXPECT_EQ(Subordinadas(r.transcricao), (Tabela{Junta(vazias, Retornos()[1]), Junta(vazias, Retornos()[2])}));
}

TEST_F(RelatorioApontamentoExterno, WithoutSubordinateLinesEachReturnRepeatsTheReport) {
  const Resultado r = Externo("ape-cheias", "Cheias");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.linhas, (Tabela{Junta(Relato0(), Retornos()[0]), Junta(Relato0(), Retornos()[1]),
                              Junta(Relato0(), Retornos()[2]), SemNota()}));
  EXPECT_TRUE(Subordinadas(r.transcricao).empty());
}

// The balance still out is what was sent less each return: a damaged record that sent the most
// negative count has a balance past the four-decimal field, which ends the report with 0x8004042A
// and no file rather than print a wrapped figure.
TEST_F(RelatorioApontamentoExterno, ABalancePastItsFieldEndsTheReport) {
  // The count is written straight into the stored record. Negating INT64_MIN gives 2^63, one more
  // than INT64_MAX, and taking a return from it falls below the range, so the balance cannot fit
  // with either sign. The base class must be named because the two-argument Externo of
  // RelatorioApontamento hides the one that takes an index.
  PoeNoRelato(EmpresaRelatoriosApontamentos::Externo(0), offsetof(PPDiscoApontamento, vQuantidadeApontada),
              CYDeInt64(INT64_MIN));
  const Resultado r = Externo("ape-passa", "Sub");
  EXPECT_EQ(r.hr, static_cast<HRESULT>(0x8004042A));
  EXPECT_FALSE(r.arquivo);
}

TEST_F(RelatorioApontamentoExterno, AFailingInvoiceServerEndsTheReportWithItsResultAndNoFile) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  // The error differs from the report's own codes for an overflow and for no lines, so finding it
  // in the result shows that it came through from the invoice server.
  base_.NotasFiscais.FalhaMetodo("LeLight", 1, kNegado);
  const Resultado r = Externo("ape-falha", "Sub");
  EXPECT_EQ(r.hr, kNegado);
  EXPECT_FALSE(r.arquivo);
}

TEST_F(RelatorioApontamento, NoReportSelectedIs99WithoutFile) {
  ASSERT_NO_FATAL_FAILURE(Layout("API", "Quantidades", {112}, false));
  // Gera is called directly because Interno has a fixed filter without dates.
  const Resultado r = Gera("api-vazio", "Quantidades", [&](IQVPP_Relatorios* rel, BSTR a, BSTR e, BSTR s) {
    auto filtro = Filtro(false);
    // Starting one day after the pinned day leaves out both in-house reports that the other tests
    // list.
    filtro.usDataInicial = static_cast<uint16_t>(DiaFixado() + 1);
    return rel->RelatorioApontamentoInterno(a, e, s, filtro);
  });
  EXPECT_EQ(r.hr, kPPRelatorioSemLinhas);
  EXPECT_FALSE(r.arquivo);
}

}  // namespace

}  // namespace RelatorioApontamentoTest
