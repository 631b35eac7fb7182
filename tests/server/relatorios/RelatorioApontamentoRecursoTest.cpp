// The listing of resource reports ("APR") through QVPP_Relatorios over the reports' company grown by
// its production and resource reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "server/relatorios/CPPRelatorio.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/support/EmpresaRelatoriosApontamentos.h"

namespace RelatorioApontamentoRecursoTest {

namespace {

using Linha = std::vector<std::string>;
using Tabela = std::vector<Linha>;

class RelatorioApontamentoRecurso : public EmpresaRelatoriosApontamentos {
 protected:
  Resultado Relata(const std::string& nome, const std::string& layout, _REG_PP_FILTRO_APONTAMENTO_RECURSOPS filtro) {
    return Gera(nome, layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioApontamentoRecurso(a, e, s, filtro);
    });
  }
  static bool Chamou(const Resultado& r, const std::string& chamada) {
    return std::find(r.transcricao.begin(), r.transcricao.end(), chamada) != r.transcricao.end();
  }
};

// One line per operation. The counter turned over; without a counter its readings print 0; the
// detail prints whole; the report's quantity takes its product's four decimals with no order
// column chosen.
TEST_F(RelatorioApontamentoRecurso, OneLinePerOperationWithCounterQuantityIntervalsAndDetail) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("APR", "Linhas",
              {101, 121, 123, 201, 202, 203, 204, 205, 206, 301, 302, 303, 304, 402, 403, 404, 405, 406, 501, 502,
               606}));
  const Resultado r = Relata("apr", "Linhas", Zerado<_REG_PP_FILTRO_APONTAMENTO_RECURSOPS>());
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  const Linha inicio = {"RA", "10/05/24 08:00", "1,0000"};
  const auto linha = [&](const Linha& resto) {
    Linha l = inicio;
    l.insert(l.end(), resto.begin(), resto.end());
    l.push_back("3,0000");
    return l;
  };
  const Tabela esperado = {
      linha({"Inicial", "Final", "KG", "9.990,00", "20,00", "30,00", "", "", "", "", "", "", "", "", "", "", ""}),
      linha({"", "", "", "0", "0", "0", "", "UN", "7,5000", "", "", "", "", "", "", "", ""}),
      linha({"", "", "", "0", "0", "0", "", "", "", "", "", "KG", "2,00", "5,50", "3,50", "", DetalheLongo()}),
  };
  EXPECT_EQ(r.linhas, esperado);
  EXPECT_TRUE(Chamou(r, "AdicionaDetalhe(502, 7, 4, 0, \"\", true)"));
}

// A counter's difference is exact, also when it turned over: a counter of 14 digits from 20 to 10
// adds its range, 10^14, which fits the four-decimal field; one of 15 digits would add 10^15, which
// does not, and the report ends with 0x8004042A and no file.
TEST_F(RelatorioApontamentoRecurso, ACounterDifferencePastItsFieldEndsTheReport) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("APR", "Contador", {101, 204, 205, 206}));
  struct Caso {
    uint16_t digitos;
    HRESULT hr;
    const char* diferenca;
  };
  for (const Caso& caso : {Caso{14, S_OK, "99.999.999.999.990,00"}, Caso{15, static_cast<HRESULT>(0x8004042A), ""}}) {
    ASSERT_NE(GravaRelatoComContador(Unidades(20).int64, Unidades(10).int64, caso.digitos), 0u);
    const Resultado r = Relata("contador" + std::to_string(caso.digitos), "Contador",
                               Zerado<_REG_PP_FILTRO_APONTAMENTO_RECURSOPS>());
    ASSERT_EQ(r.hr, caso.hr) << caso.digitos;
    EXPECT_EQ(r.arquivo, caso.hr == S_OK) << caso.digitos;
    if (caso.hr != S_OK) continue;
    EXPECT_TRUE(std::find(r.linhas.begin(), r.linhas.end(), Linha{"RA", "20,00", "10,00", caso.diferenca}) !=
                r.linhas.end());
  }
}

// A zero date of the filter takes the master settings' period bound into the head.
TEST_F(RelatorioApontamentoRecurso, ZeroFilterDatesPutTheMastersPeriodInTheHead) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("APR", "Recurso", {101}));
  _REG_VARMO_MESTRE mestre{};
  ASSERT_EQ(hub_.GetIMestrePP()->Le(&mestre), S_OK);
  auto filtro = Zerado<_REG_PP_FILTRO_APONTAMENTO_RECURSOPS>();
  filtro.usDataApontamentoRecursoFim = static_cast<uint16_t>(DiaFixado() + 3);
  const Resultado r = Relata("apr-periodo", "Recurso", filtro);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(Chamou(r, "SetCabecalhoPeriodo(" + std::to_string(mestre.usDataInferiorPeriodo) + ", " +
                            std::to_string(DiaFixado() + 3) + ", false)"));
}

// The extra information is that of the summary's order, whether or not an order column is chosen.
TEST_F(RelatorioApontamentoRecurso, AnExtraColumnAloneShowsTheOrdersInformation) {
  ASSERT_NO_FATAL_FAILURE(DefineInfoExtra(17, {"Cor"}, Ordem(1), 0, "Azul"));
  ASSERT_NO_FATAL_FAILURE(GravaLayout("APR", "Extra", {9001}));
  const Resultado r = Relata("apr-extra", "Extra", Zerado<_REG_PP_FILTRO_APONTAMENTO_RECURSOPS>());
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.linhas, (Tabela{{"Azul"}, {"Azul"}, {"Azul"}}));
}

TEST_F(RelatorioApontamentoRecurso, AFilterThatSelectsNothingIs99WithoutFile) {
  ASSERT_NO_FATAL_FAILURE(GravaLayout("APR", "Recurso", {101}));
  auto filtro = Zerado<_REG_PP_FILTRO_APONTAMENTO_RECURSOPS>();
  filtro.ulPonteiroRecurso = static_cast<uint32_t>(recurso_[1]);
  const Resultado r = Relata("apr-vazio", "Recurso", filtro);
  EXPECT_EQ(r.hr, kPPRelatorioSemLinhas);
  EXPECT_FALSE(r.arquivo);
}

TEST_F(RelatorioApontamentoRecurso, AFailedBranchReadEndsTheReportWithItsResultAndNoFile) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  ASSERT_NO_FATAL_FAILURE(GravaLayout("APR", "Filial", {101, 103}));
  filiais_.Filial.FalhaMetodo("Le", 10, kNegado);
  const Resultado r = Relata("apr-falha", "Filial", Zerado<_REG_PP_FILTRO_APONTAMENTO_RECURSOPS>());
  filiais_.Filial.FalhaMetodo("Le", 0, S_OK);
  EXPECT_EQ(r.hr, kNegado);
  EXPECT_FALSE(r.arquivo);
}

}  // namespace

}  // namespace RelatorioApontamentoRecursoTest
