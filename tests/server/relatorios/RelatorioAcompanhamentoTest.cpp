// The order follow-up report ("ACP") through QVPP_Relatorios over the reports' company grown with
// orders that have inputs, a production report and stock (EmpresaRelatoriosAcompanhamento).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "tests/support/EmpresaRelatoriosAcompanhamento.h"

namespace RelatorioAcompanhamentoTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;
constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);

class RelatorioAcompanhamento : public EmpresaRelatoriosAcompanhamento {
 protected:
  // The orders not started or started: the last order of EmpresaRelatorios and the two of this
  // company (the one with a report is started by it).
  static _REG_PP_DET_RELATORIO_ACOMPANHAMENTOPS Abertas() {
    auto filtro = Filtro();
    filtro.cOPSuspensa = filtro.cOPInterrompida = filtro.cOPConcluida = 0;
    return filtro;
  }
  Resultado Relata(const std::string& layout, const std::vector<uint16_t>& colunas, bool subordinadas = false) {
    LayoutRelatorio definicao;
    definicao.nome = layout;
    definicao.colunas = colunas;
    definicao.linhaSubordinada = subordinadas;
    EXPECT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "ACP", definicao));
    return Gera(layout, layout, [](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioAcompanhamento(a, e, s, Abertas());
    });
  }
  static std::string Chave(uint32_t chave) {
    const uint16_t usMesAno = chave & 0xFFF;
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d%02d-%06u", (usMesAno - 1) % 12 + 1, (1848 + (usMesAno - 1) / 12) % 100,
                  chave >> 12);
    return texto;
  }
  std::string A() const { return Chave(OrdemInsumos()); }
  std::string B() const { return Chave(OrdemSemCapacidade()); }
  std::string Base() const { return Chave(ChavesOrdens()[3]); }
  // Main and subordinate lines in their order, a subordinate one marked by a first cell "sub".
  static Tabela TodasAsLinhas(const Resultado& r) {
    Tabela linhas;
    std::vector<std::string>* linha = nullptr;
    for (const std::string& chamada : r.transcricao) {
      if (chamada == "InicializaLinha()" || chamada == "InicializaLinhaSubordinada()") {
        linhas.emplace_back();
        linha = &linhas.back();
        if (chamada == "InicializaLinhaSubordinada()") linha->push_back("sub");
      } else if (chamada == "FinalizaLinha()" || chamada == "FinalizaLinhaSubordinada()") {
        linha = nullptr;
      } else if (linha && chamada.rfind("Adiciona(\"", 0) == 0) {
        linha->push_back(chamada.substr(10, chamada.rfind("\", ") - 10));
      }
    }
    return linhas;
  }
  // The lines whose first cell is `chave`.
  static Tabela LinhasDe(const Resultado& r, const std::string& chave) {
    Tabela linhas;
    for (const auto& linha : r.linhas)
      if (!linha.empty() && linha[0] == chave) linhas.push_back(linha);
    return linhas;
  }
};

// Order columns only: one line per order, with the total of programmed less cancelled.
TEST_F(RelatorioAcompanhamento, OnlyOrderColumnsGiveOneLinePerOrder) {
  const Resultado r = Relata("ordens", {101, 104, 120});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  EXPECT_EQ(r.linhas, (Tabela{{Base(), "CAL-20", "7,00"}, {A(), "CAL-20", "9,00"}, {B(), "CAL-20", "5,00"}}));
}

// Item columns without process columns: each item has its line, and the order no further one.
TEST_F(RelatorioAcompanhamento, ItemColumnsWithoutProcessesGiveOneLinePerItem) {
  const Resultado r = Relata("itens", {101, 501, 513, 524, 526});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.linhas, (Tabela{{Base(), "Complemento", "CAL-20", "7,00", "0,00"},
                              {A(), "Complemento", "CAL-20", "10,00", "1,00"},
                              {B(), "Complemento", "CAL-20", "5,00", "0,00"}}));
}

// The only item stays on the first process line; planned hours are the total over the capacity
// (9 / 4), 0 without capacity; reported hours are those of the report (08:00 to 10:30). Without
// subordinate lines the second process keeps the order's columns but not the item's; with them
// it is a subordinate line without the order's columns.
TEST_F(RelatorioAcompanhamento, ProcessLinesCarryTheLastItemAndTheirHours) {
  const std::vector<uint16_t> colunas = {101, 201, 205, 206, 513, 524};
  const Resultado r = Relata("processos", colunas);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.linhas, (Tabela{{Base(), "PA", "0,0000", "0,0000", "CAL-20", "7,00"},
                              {A(), "PA", "2,2500", "2,5000", "CAL-20", "10,00"},
                              {B(), "PA", "0,0000", "0,0000", "CAL-20", "5,00"},
                              {B(), "PA", "0,0000", "0,0000", "", ""}}));

  const Resultado sub = Relata("subordinadas", colunas, true);
  ASSERT_EQ(sub.hr, S_OK);
  EXPECT_EQ(TodasAsLinhas(sub), (Tabela{{Base(), "PA", "0,0000", "0,0000", "CAL-20", "7,00"},
                                        {A(), "PA", "2,2500", "2,5000", "CAL-20", "10,00"},
                                        {B(), "PA", "0,0000", "0,0000", "CAL-20", "5,00"},
                                        {"sub", "", "PA", "0,0000", "0,0000", "", ""}}));
}

// The report's consumption of batch 1 joins the planned input while no lot column is chosen, and
// is an entry of its own with one; stock is that of the entry's key at its location and in all
// locations, after the report's consumptions.
TEST_F(RelatorioAcompanhamento, AMovementOfAnotherBatchJoinsThePlannedInputOnlyWithoutALotColumn) {
  const Resultado semLote = Relata("insumos", {101, 401, 415, 417, 418, 419, 420});
  ASSERT_EQ(semLote.hr, S_OK);
  EXPECT_EQ(LinhasDe(semLote, A()), (Tabela{{A(), "TER-30", "ALM", "3,0000", "3,0000", "4,0000", "9,0000"}}));
  // An order without inputs keeps its process line, the input columns empty.
  EXPECT_EQ(LinhasDe(semLote, Base()), (Tabela{{Base(), "", "", "", "", "", ""}}));

  const Resultado comLote = Relata("lotes", {101, 401, 409, 415, 417, 418, 419, 420});
  ASSERT_EQ(comLote.hr, S_OK);
  EXPECT_EQ(LinhasDe(comLote, A()),
            (Tabela{{A(), "TER-30", "", "ALM", "3,0000", "2,0000", "5,0000", "10,0000"},
                    {A(), "TER-30", "L-01", "ALM", "0,0000", "1,0000", "-1,0000", "-1,0000"}}));
}

// The requisition's first item pairs with the order's first input: its delivery counts, the
// cancelled one does not.
TEST_F(RelatorioAcompanhamento, RequisitionedAndReturnedQuantitiesCountOnlyDeliveriesNotCancelled) {
  const Resultado r = Relata("requisicao", {101, 121, 401, 417, 421, 422});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(LinhasDe(r, A()), (Tabela{{A(), Chave(Requisicao()), "TER-30", "3,0000", "4,0000", "1,0000"}}));
  EXPECT_EQ(LinhasDe(r, B()), (Tabela{{B(), "", "", "", "", ""}, {B(), "", "", "", "", ""}}));
}

TEST_F(RelatorioAcompanhamento, ReportLinesShowEachReportOfTheProcess) {
  const Resultado r = Relata("relatos", {101, 301, 302, 305});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(LinhasDe(r, A()), (Tabela{{A(), "10/05/24 08:00", "10/05/24 10:30", "4,00"}}));
  // A process without reports still has its line.
  EXPECT_EQ(LinhasDe(r, B()).size(), 2u);

  // Under the input's line the report is a subordinate line, whose quantity keeps the decimals of
  // the order's product.
  const Tabela sub = TodasAsLinhas(Relata("relatos-sub", {101, 401, 305}, true));
  const auto a = std::find_if(sub.begin(), sub.end(), [&](const auto& linha) { return linha[0] == A(); });
  ASSERT_GE(std::distance(a, sub.end()), 2);
  EXPECT_EQ(*a, (std::vector<std::string>{A(), "TER-30", ""}));
  EXPECT_EQ(*std::next(a), (std::vector<std::string>{"sub", "", "", "4,00"}));
}

// Planned hours are the total over the capacity, exact up to the largest four-decimal value: a
// capacity of 0,0001 takes the total past it one ten-thousandth further, which ends the report
// with 0x8004042A and no file.
TEST_F(RelatorioAcompanhamento, PlannedHoursPastTheirFieldEndTheReport) {
  auto processo = Zerado<_REG_VARMO_OP_PROCESSOPS>();
  processo.lPonteiroProcesso = processo_[0];
  processo.cSituacao = 1;
  processo.vCapacidadeProdutiva.int64 = 1;
  auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
  item.cTipoItem = 1;
  item.vQuantidadeProgramada.int64 = 922337203685477;
  const std::string abaixo = Chave(GravaOP(item, kProdutoSemGrade, &processo, 1));
  const Resultado r = Relata("abaixo", {101, 205});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(LinhasDe(r, abaixo), (Tabela{{abaixo, "922.337.203.685.477,0000"}}));

  item.vQuantidadeProgramada.int64 += 1;
  ASSERT_NE(GravaOP(item, kProdutoSemGrade, &processo, 1), 0u);
  const Resultado acima = Relata("acima", {101, 205});
  EXPECT_EQ(acima.hr, static_cast<HRESULT>(0x8004042A));
  EXPECT_FALSE(acima.arquivo);
}

// The input's stock in all locations is the sum of its positions (batch L-01 at ALM holds -1),
// exact up to the largest four-decimal value whatever their order: a second location holding 0,0001
// more ends the report with 0x8004042A and no file.
TEST_F(RelatorioAcompanhamento, AStockSumPastItsFieldEndsTheReport) {
  const auto estoque = [&](int64_t noAlmoxarifado, int64_t noOutro) {
    SaldoInicialES alm{};
    alm.regChave.regPosicaoProduto = {kProdutoDeTerceiros, 0, 0, 0};
    alm.regChave.iPonteiroFilial = kFilial;
    alm.regChave.iPonteiroLocalArmazenagem = 1;
    alm.vQuantidade.int64 = noAlmoxarifado;
    SaldoInicialES outro = alm;
    outro.regChave.iPonteiroLocalArmazenagem = 2;
    outro.vQuantidade.int64 = noOutro;
    return GravaSaldosIniciaisES(Instalacao::kEmpresa, {alm, outro});
  };
  ASSERT_EQ(estoque(INT64_MAX - 50000, 60000), S_OK);
  const Resultado cheio = Relata("cheio", {101, 401, 419, 420});
  ASSERT_EQ(cheio.hr, S_OK);
  EXPECT_EQ(LinhasDe(cheio, A()), (Tabela{{A(), "TER-30", "922.337.203.685.471,5807", "922.337.203.685.477,5807"}}));

  ASSERT_EQ(estoque(INT64_MAX - 50000, 60001), S_OK);
  const Resultado passa = Relata("passa", {101, 401, 419, 420});
  EXPECT_EQ(passa.hr, static_cast<HRESULT>(0x8004042A));
  EXPECT_FALSE(passa.arquivo);
}

TEST_F(RelatorioAcompanhamento, AFailureOfTheBranchPositionsEndsTheReportWithItAndNoFile) {
  for (const char* metodo : {"QuantidadeSaldosFilial", "LeSaldosFilial"}) {
    estoque_.Movimento.FalhaMetodo(metodo, 1, kNegado);
    const Resultado r = Relata(std::string("falha-") + metodo, {101, 401, 419});
    EXPECT_EQ(r.hr, kNegado) << metodo;
    EXPECT_FALSE(r.arquivo) << metodo;
  }
  // Without an input column the positions are not read.
  estoque_.Movimento.FalhaMetodo("QuantidadeSaldosFilial", 1, kNegado);
  EXPECT_EQ(Relata("sem-insumos", {101, 201}).hr, S_OK);
  estoque_.Movimento.FalhaMetodo("QuantidadeSaldosFilial", 0, S_OK);
}

}  // namespace

}  // namespace RelatorioAcompanhamentoTest
