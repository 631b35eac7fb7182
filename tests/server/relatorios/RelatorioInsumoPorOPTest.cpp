// The inputs per order ("IOP") through QVPP_Relatorios over the reports' company grown with two
// orders of inputs in two processes (tests/support/EmpresaRelatoriosPedidos). Their totals with
// scrap, per programmed unit times the order's programmed quantity: the first order (10) needs 5 of
// product 10 (size 1, colour 7) and 2 of product 30 in lot 1 in the active process and 3 of product
// 10 in the inactive one; the second (5) 5 of product 10 in lot 1 and 2 of product 30.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/QVChave.h"
#include "tests/support/EmpresaRelatoriosPedidos.h"

namespace RelatorioInsumoPorOPTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;

class RelatorioInsumoPorOP : public EmpresaRelatoriosPedidos {
 protected:
  // The filter summary is printed by the layouts of these tests.
  static void Layout(const std::string& nome, const std::vector<uint16_t>& colunas) {
    LayoutRelatorio layout;
    layout.nome = nome;
    layout.colunas = colunas;
    layout.resumoFiltro = true;
    ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "IOP", layout));
  }
  Resultado Relata(const std::string& nome, const std::vector<uint16_t>& colunas, std::vector<uint32_t> ordens,
                   std::vector<uint32_t> processos = {}) {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_INSUMO_POR_OPPS>();
    filtro.regListaOP = {static_cast<uint32_t>(ordens.size()), ordens.empty() ? nullptr : ordens.data()};
    filtro.regListaProcesso = {static_cast<uint32_t>(processos.size()), processos.empty() ? nullptr : processos.data()};
    return RelataFiltro(nome, colunas, filtro);
  }
  Resultado RelataFiltro(const std::string& nome, const std::vector<uint16_t>& colunas,
                         const _REG_PP_DET_RELATORIO_INSUMO_POR_OPPS& filtro) {
    Layout(nome, colunas);
    return Gera(nome, nome, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioInsumoPorOP(a, e, s, filtro);
    });
  }
  // The summary lines the report added, in order.
  static std::vector<std::string> Resumo(const Resultado& r) {
    std::vector<std::string> linhas;
    const std::string prefixo = "AdicionaLinhaResumoDeFiltro(\"";
    for (const std::string& chamada : r.transcricao)
      if (chamada.rfind(prefixo, 0) == 0) linhas.push_back(chamada.substr(prefixo.size(), chamada.size() - prefixo.size() - 2));
    return linhas;
  }
  std::string Chave(int ordem) const { return std::string(QVChaveParaTexto(ChavesInsumosOP()[ordem])); }
};

// Product 30 comes first: the lines follow the totals' table (here 6 chains, product 30's key in
// chain 0, product 10's in chain 4), not the inputs. Product 30 is bought in KG at 4 a unit;
// product 10 has no purchase unit or factor, so its stock unit and quantity stand.
TEST_F(RelatorioInsumoPorOP, SumsEachInputOverOrdersAndProcessesInTheTablesOrder) {
  const Resultado r = Relata("soma", {101, 107, 108, 114, 115, 116, 117}, ChavesInsumosOP());
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  EXPECT_EQ(r.linhas, (Tabela{{"TER-30", "", "", "4,0000", "1,0000", "KG", "4,00"},
                              {"CAM-10", "1", "7", "13,0000", "13,0000", "UN", "0,00"}}));
  EXPECT_EQ(Resumo(r), (std::vector<std::string>{"", "OP:", Chave(0) + " " + Chave(1) + " "}));
}

// With a lot column each lot is a line of its own; keys of lot 1 and of lot 0 of product 30 land
// in different chains, and within chain 4 the newer key (product 30, lot 1) comes first.
TEST_F(RelatorioInsumoPorOP, ALotColumnSeparatesTheLots) {
  const Resultado r = Relata("lotes", {101, 110, 114}, ChavesInsumosOP());
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.linhas, (Tabela{{"TER-30", "", "2,0000"},
                              {"CAM-10", "L-01", "5,0000"},
                              {"TER-30", "L-01", "2,0000"},
                              {"CAM-10", "", "8,0000"}}));
}

TEST_F(RelatorioInsumoPorOP, AProcessListKeepsOnlyItsProcessesAndIsSummarised) {
  const Resultado r =
      Relata("processo", {101, 114}, ChavesInsumosOP(), {static_cast<uint32_t>(processo_[1])});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.linhas, (Tabela{{"CAM-10", "3,0000"}}));
  EXPECT_EQ(Resumo(r), (std::vector<std::string>{"", "OP:", Chave(0) + " " + Chave(1) + " ", "", "Processo:",
                                                 "PI - Processo"}));
}

// Nothing to total is an empty report, not an error; a key of a month without order files is the
// order class's refusal.
TEST_F(RelatorioInsumoPorOP, EmptyListsAnswer99AndAMonthWithoutOrdersItsError) {
  const Resultado vazia = Relata("vazia", {101, 114}, {});
  EXPECT_EQ(vazia.hr, 99);
  EXPECT_FALSE(vazia.arquivo);
  const Resultado semInsumos =
      Relata("sem-insumos", {101, 114}, {ChavesInsumosOP()[1]}, {static_cast<uint32_t>(processo_[1])});
  EXPECT_EQ(semInsumos.hr, 99);

  const uint32_t mesSemOrdens = (1u << 12) | (MesOrdens() - 1);
  const Resultado falha = Relata("sem-mes", {101, 114}, {mesSemOrdens});
  EXPECT_EQ(falha.hr, static_cast<HRESULT>(0x80040650));
  EXPECT_FALSE(falha.arquivo);
}

// Product 30's total over the orders: the tables' 4 and an order of one unit that needs the rest of
// the field in its two decimals fill it to its last cent; one more order needing 0,01 takes the sum
// past it, which ends the report with 0x8004042A and no file.
TEST_F(RelatorioInsumoPorOP, ATotalOverOrdersPastItsFieldEndsTheReport) {
  const auto ordem = [&](int64_t porUnidade) {
    auto insumo = Zerado<_REG_VARMO_OP_PROCESSO_INSUMOPS>();
    insumo.regPosicaoProduto.lPonteiroProduto = kProdutoDeTerceiros;
    insumo.vQuantUnitariaComQuebra.int64 = porUnidade;
    insumo.vQuantidadeUnitaria.int64 = porUnidade;
    insumo.cCasasDecimais = 2;
    return GravaOrdemComInsumos(kProdutoSemGrade, 10000, {insumo});
  };
  std::vector<uint32_t> ordens = ChavesInsumosOP();
  ordens.push_back(ordem(INT64_MAX - 7 - 40000));
  ASSERT_NE(ordens.back(), 0u);
  const Resultado cheio = Relata("cheio", {101, 114}, ordens);
  ASSERT_EQ(cheio.hr, S_OK);
  EXPECT_EQ(cheio.linhas, (Tabela{{"TER-30", "922.337.203.685.477,5800"}, {"CAM-10", "13,0000"}}));

  ordens.push_back(ordem(100));
  ASSERT_NE(ordens.back(), 0u);
  const Resultado passa = Relata("passa", {101, 114}, ordens);
  EXPECT_EQ(passa.hr, static_cast<HRESULT>(0x8004042A));
  EXPECT_FALSE(passa.arquivo);
}

// A list whose count has no array is refused before the report is built: nothing reaches the
// report builder.
TEST_F(RelatorioInsumoPorOP, ACountWithoutItsArrayIsRefusedBeforeAnythingIsBuilt) {
  uint32_t chave = ChavesInsumosOP()[0];
  struct Caso {
    const char* nome;
    _REG_VARMO_PONTEIROS_ULONGPS ordens, processos;
  };
  for (const Caso& caso : {Caso{"ordens", {2, nullptr}, {0, nullptr}}, Caso{"negativa", {0xFFFFFFFFu, nullptr}, {0, nullptr}},
                           Caso{"processos", {1, &chave}, {1, nullptr}}}) {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_INSUMO_POR_OPPS>();
    filtro.regListaOP = caso.ordens;
    filtro.regListaProcesso = caso.processos;
    const Resultado r = RelataFiltro(caso.nome, {101, 114}, filtro);
    EXPECT_EQ(r.hr, static_cast<HRESULT>(0x80040633)) << caso.nome;
    EXPECT_TRUE(r.transcricao.empty()) << caso.nome;
    EXPECT_FALSE(r.arquivo) << caso.nome;
  }
}

}  // namespace

}  // namespace RelatorioInsumoPorOPTest
