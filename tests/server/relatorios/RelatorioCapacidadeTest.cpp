// The capacity reports through QVPP_Relatorios over the capacity company
// (tests/support/EmpresaRelatoriosCapacidade): the capacity of routing sheets ("CPC"), of resources
// ("REC") and the month's hours per process of a flow ("RHR"). Every day of the calendar is a
// whole day, so a machine of 8 hours a day offers 8 hours on each day of a range; an order's process
// at 10 units an hour at 100 % plans quantity / 10 hours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/CQVArqEx.h"
#include "foundation/QVData.h"
#include "server/PPTextosStatus.h"
#include "server/relatorios/CPPRelatorio.h"
#include "tests/support/EmpresaRelatoriosCapacidade.h"

namespace RelatorioCapacidadeTest {

namespace {

using Celulas = std::vector<std::string>;

// A line of the transcript, main or subordinate, with its cells.
struct Linha {
  bool subordinada;
  Celulas celulas;
  bool operator==(const Linha&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Linha& linha) {
  os << (linha.subordinada ? "sub{" : "{");
  for (const std::string& celula : linha.celulas) os << '"' << celula << "\" ";
  return os << '}';
}

constexpr HRESULT kFalha = static_cast<HRESULT>(0x80040000u | 1234);
constexpr HRESULT kArgumentoInvalido = static_cast<HRESULT>(0x80040633u);

class RelatoriosCapacidade : public EmpresaRelatoriosCapacidade {
 protected:
  // Every line, main or subordinate, of the transcript.
  static std::vector<Linha> Linhas(const Resultado& r) {
    std::vector<Linha> linhas;
    Linha* aberta = nullptr;
    for (const std::string& chamada : r.transcricao) {
      if (chamada == "InicializaLinha()" || chamada == "InicializaLinhaSubordinada()") {
        linhas.push_back({chamada != "InicializaLinha()", {}});
        aberta = &linhas.back();
      } else if (chamada == "FinalizaLinha()" || chamada == "FinalizaLinhaSubordinada()") {
        aberta = nullptr;
      } else if (aberta && chamada.rfind("Adiciona(\"", 0) == 0) {
        aberta->celulas.push_back(chamada.substr(10, chamada.rfind("\", ") - 10));
      }
    }
    return linhas;
  }
  static bool Chamou(const Resultado& r, const std::string& prefixo) {
    return std::any_of(r.transcricao.begin(), r.transcricao.end(),
                       [&](const std::string& c) { return c.rfind(prefixo, 0) == 0; });
  }
  static void Layout(const std::string& codigo, const std::string& nome, const std::vector<uint16_t>& colunas,
                     bool subordinadas) {
    LayoutRelatorio layout;
    layout.nome = nome;
    layout.colunas = colunas;
    layout.linhaSubordinada = subordinadas;
    ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", codigo, layout)) << codigo << " " << nome;
  }
  static std::string Chave(uint32_t chave) {
    const uint16_t usMesAno = chave & 0xFFF;
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d%02d-%06u", (usMesAno - 1) % 12 + 1, (1848 + (usMesAno - 1) / 12) % 100,
                  chave >> 12);
    return texto;
  }
};

// ---------------------------------------------------------------------------------------------------
// Capacity of routing sheets

// Over the five days from the pinned one: the press and the folder offer 5 days x 8 hours = 40
// hours each, 400 and 800 units at 10 and 20 an hour; the sheet makes 40 / (1/400 + 1/800) =
// 10.666,6667 units. Product 20's other sheet (branch 2) names a process without resources: no
// hours, no quantity.
class RelatorioCapacidade : public RelatoriosCapacidade {
 protected:
  struct Item {
    int32_t produto;
    int32_t projeto = 0;
  };
  Resultado Relata(const std::string& layout, std::vector<Item> itens) {
    std::vector<_REG_PP_DET_RELATORIO_CAPACIDADE_PRODUTOPS> registros;
    for (const Item& item : itens) {
      auto registro = Zerado<_REG_PP_DET_RELATORIO_CAPACIDADE_PRODUTOPS>();
      registro.lPonteiroColecao = item.projeto;
      registro.regPosicaoProdutoServico.lPonteiroProduto = static_cast<uint32_t>(item.produto);
      registro.cTipoProdutoServico = 'P';
      registros.push_back(registro);
    }
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_CAPACIDADEPS>();
    filtro.usDataInicial = DiaFixado();
    filtro.usDataFinal = static_cast<uint16_t>(DiaFixado() + 4);
    filtro.usQtdProdutosServicos = static_cast<uint16_t>(registros.size());
    filtro.pregProdutosServicos = registros.data();
    return Gera("cpc", layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioCapacidade(a, e, s, filtro);
    });
  }
  static const std::vector<uint16_t> kProcessos;
  static const Celulas kFichaFilial2, kFichaFilial1;
};
const std::vector<uint16_t> RelatorioCapacidade::kProcessos = {101, 109, 110, 111, 201, 203, 204, 205, 206, 207};
const Celulas RelatorioCapacidade::kFichaFilial2 = {"CAL-20", "2", "5", "0,0000"};
const Celulas RelatorioCapacidade::kFichaFilial1 = {"CAL-20", "1", "5", "10.666,6667"};

Celulas Junta(Celulas a, const Celulas& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(RelatorioCapacidade, TheFirstProcessSharesTheSheetsLineAndTheOthersAreSubordinate) {
  ASSERT_NO_FATAL_FAILURE(Layout("CPC", "Sub", kProcessos, true));
  const Resultado r = Relata("Sub", {{kProdutoSemGrade}});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  const std::vector<Linha> esperadas = {
      {false, Junta(kFichaFilial2, {"PA", "0,00", "0,0000", "0,0000", "10,0000", "0,0000"})},
      {false, Junta(kFichaFilial1, {"PRENSA", "5,00", "8,0000", "40,0000", "10,0000", "400,0000"})},
      {true, {"", "", "", "", "DOBRA", "5,00", "8,0000", "40,0000", "20,0000", "800,0000"}},
  };
  EXPECT_EQ(Linhas(r), esperadas);
  EXPECT_TRUE(Chamou(r, "AdicionaDetalhe(203, 32, 16")) << "working days are a percentage column";
  EXPECT_TRUE(Chamou(r, "AdicionaDetalhe(111, 34, 16"));
}

TEST_F(RelatorioCapacidade, WithoutSubordinateLinesEveryProcessRepeatsTheSheetsColumns) {
  ASSERT_NO_FATAL_FAILURE(Layout("CPC", "Cheias", kProcessos, false));
  const Resultado r = Relata("Cheias", {{kProdutoSemGrade}});
  ASSERT_EQ(r.hr, S_OK);
  const std::vector<Linha> esperadas = {
      {false, Junta(kFichaFilial2, {"PA", "0,00", "0,0000", "0,0000", "10,0000", "0,0000"})},
      {false, Junta(kFichaFilial1, {"PRENSA", "5,00", "8,0000", "40,0000", "10,0000", "400,0000"})},
      {false, Junta(kFichaFilial1, {"DOBRA", "5,00", "8,0000", "40,0000", "20,0000", "800,0000"})},
  };
  EXPECT_EQ(Linhas(r), esperadas);
}

// Without process columns one line per sheet; a grouping product stands for the products it groups
// and never for itself; a sheet that two items match is reported for each.
TEST_F(RelatorioCapacidade, ItemsExpandAndMatchSheetsOncePerItem) {
  ASSERT_NO_FATAL_FAILURE(Layout("CPC", "Fichas", {101, 109, 110, 111}, true));
  const struct {
    const char* nome;
    std::vector<Item> itens;
    std::vector<Celulas> linhas;
  } casos[] = {
      {"product", {{kProdutoSemGrade}}, {kFichaFilial2, kFichaFilial1}},
      {"grouping", {{kProdutoAgrupador}}, {kFichaFilial2, kFichaFilial1}},
      {"twice", {{kProdutoSemGrade}, {kProdutoAgrupador}}, {kFichaFilial2, kFichaFilial2, kFichaFilial1, kFichaFilial1}},
      {"other project", {{kProdutoSemGrade, colecao_}}, {}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const Resultado r = Relata("Fichas", caso.itens);
    std::vector<Celulas> linhas;
    for (const Linha& linha : Linhas(r)) linhas.push_back(linha.celulas);
    EXPECT_EQ(linhas, caso.linhas);
    EXPECT_EQ(r.hr, caso.linhas.empty() ? kPPRelatorioSemLinhas : S_OK);
  }
}

// Product 30: its inactive sheet is reported all the same, and as the calculator finds only active
// sheets, it gives no process rows and no day count: one line with empty process texts and zero
// values. Its sheet without branch shows no day count nor quantity; the machines, of branch 1,
// offer it no hours.
TEST_F(RelatorioCapacidade, ASheetWithoutProcessRowsHasOneLineAndOneWithoutBranchNoDaysNorQuantity) {
  ASSERT_NO_FATAL_FAILURE(Layout("CPC", "Sem", {101, 109, 110, 111, 201, 202, 203, 204, 207}, true));
  const Resultado r = Relata("Sem", {{kProdutoDeTerceiros}});
  ASSERT_EQ(r.hr, S_OK);
  const std::vector<Linha> esperadas = {
      {false, {"TER-30", "1", "0", "0,0000", "", "", "0,00", "0,0000", "0,0000"}},
      {false, {"TER-30", "", "", "", "PRENSA", "PRENSA", "5,00", "0,0000", "0,0000"}},
      {true, {"", "", "", "", "DOBRA", "DOBRA", "5,00", "0,0000", "0,0000"}},
  };
  EXPECT_EQ(Linhas(r), esperadas);
}

// The day count and the quantity depend on the sheet's branch, not on whether its column is chosen.
TEST_F(RelatorioCapacidade, DaysAndQuantityShowForASheetWithBranchAlsoWithoutTheBranchColumn) {
  ASSERT_NO_FATAL_FAILURE(Layout("CPC", "SemFilial", {101, 110, 111}, true));
  const Resultado r = Relata("SemFilial", {{kProdutoSemGrade}, {kProdutoDeTerceiros}});
  ASSERT_EQ(r.hr, S_OK);
  const std::vector<Linha> esperadas = {
      {false, {"CAL-20", "5", "0,0000"}},
      {false, {"TER-30", "0", "0,0000"}},
      {false, {"CAL-20", "5", "10.666,6667"}},
      {false, {"TER-30", "", ""}},
  };
  EXPECT_EQ(Linhas(r), esperadas);
}

TEST_F(RelatorioCapacidade, ACountOverANullListIsRefusedBeforeAnythingIsBuilt) {
  auto filtro = Zerado<_REG_PP_DET_RELATORIO_CAPACIDADEPS>();
  filtro.usQtdProdutosServicos = 2;
  const Resultado r = Gera("nulo", "Todas", [&](IQVPP_Relatorios* rel, BSTR a, BSTR e, BSTR s) {
    return rel->RelatorioCapacidade(a, e, s, filtro);
  });
  EXPECT_EQ(r.hr, kArgumentoInvalido);
  EXPECT_FALSE(r.arquivo);
  EXPECT_TRUE(r.transcricao.empty());
}

TEST_F(RelatorioCapacidade, AFailedGroupingEndsTheReportWithItsResultAndNoFile) {
  base_.Produto.FalhaMetodo("PonteirosProdutosAgrupados", 1, kFalha);
  const Resultado r = Relata("Todas", {{kProdutoSemGrade}, {kProdutoAgrupador}});
  EXPECT_EQ(r.hr, kFalha);
  EXPECT_FALSE(r.arquivo);
}

// ---------------------------------------------------------------------------------------------------
// Capacity of resources

// The press over the five days from the pinned one: 40 hours; three orders of 40, 20 and 10 units
// at 10 an hour plan 4, 2 and 1 hours, 7 together, none reported. The folder has no order.
class RelatorioCapacidadeRecurso : public RelatoriosCapacidade {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RelatoriosCapacidade::SetUp());
    for (int64_t quantidade : {40, 20, 10}) {
      ordens_.push_back(OrdemNosProcessos({prensa_}, recursoPrensa_, quantidade * 10000));
      ASSERT_NE(ordens_.back(), 0u);
    }
  }
  Resultado Relata(const std::string& layout) {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS>();
    filtro.lPonteiroSecao = secao_;
    filtro.usDataInicio = DiaFixado();
    filtro.usDataFim = static_cast<uint16_t>(DiaFixado() + 4);
    return Gera("rec", layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioCapacidadeRecurso(a, e, s, filtro);
    });
  }
  static const std::vector<uint16_t> kComOrdens;
  std::vector<uint32_t> ordens_;
};
// Order values 1, 2 and 5: programmed quantity, reported quantity and planned hours.
const std::vector<uint16_t> RelatorioCapacidadeRecurso::kComOrdens = {101, 115, 116, 201, 213, 301, 303, 306};

TEST_F(RelatorioCapacidadeRecurso, WithoutDetailColumnsEachResourceHasOneLineFromTheStandIns) {
  ASSERT_NO_FATAL_FAILURE(Layout("REC", "Recursos",
                                 {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118},
                                 true));
  const Resultado r = Relata("Recursos");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  const std::vector<Linha> esperadas = {
      {false, {"PRENSA01", "PRENSA01", "1", "Matriz", "M\xC3\xA1quina", "S1", "Estamparia", "3.01", "Usinagem", "Ativo",
               "0,5000", "8,0000", "12,34567890", "100,00", "40,0000", "7,0000", "0,0000", "0,0000"}},
      {false, {"DOBRA01", "DOBRA01", "1", "Matriz", "M\xC3\xA1quina", "S1", "Estamparia", "", "", "Ativo", "0,5000",
               "8,0000", "12,34567890", "100,00", "40,0000", "0,0000", "0,0000", "0,0000"}},
  };
  EXPECT_EQ(Linhas(r), esperadas);
  EXPECT_TRUE(Chamou(r, "AdicionaDetalhe(113, 1, 16")) << "the cost column is declared as text";
  EXPECT_TRUE(Chamou(r, "AdicionaDetalhe(112, 34, 16"));
}

TEST_F(RelatorioCapacidadeRecurso, AResourcesOrdersFollowAsSubordinateOrFullLines) {
  const Celulas prensa = {"PRENSA01", "40,0000", "7,0000"};
  const std::vector<Linha> subordinadas = {
      {false, Junta(prensa, {Chave(ordens_[0]), "40,0000", "PRENSA", "0,0000", "4,0000"})},
      {true, {"", "", "", Chave(ordens_[1]), "20,0000", "PRENSA", "0,0000", "2,0000"}},
      {true, {"", "", "", Chave(ordens_[2]), "10,0000", "PRENSA", "0,0000", "1,0000"}},
      {false, {"DOBRA01", "40,0000", "0,0000", "", "0,0000", "", "0,0000", "0,0000"}},
  };
  const std::vector<Linha> cheias = {
      {false, Junta(prensa, {Chave(ordens_[0]), "40,0000", "PRENSA", "0,0000", "4,0000"})},
      {false, Junta(prensa, {Chave(ordens_[1]), "20,0000", "PRENSA", "0,0000", "2,0000"})},
      {false, Junta(prensa, {Chave(ordens_[2]), "10,0000", "PRENSA", "0,0000", "1,0000"})},
      {false, {"DOBRA01", "40,0000", "0,0000", "", "0,0000", "", "0,0000", "0,0000"}},
  };
  for (bool sub : {true, false}) {
    SCOPED_TRACE(sub);
    ASSERT_NO_FATAL_FAILURE(Layout("REC", "Ordens", kComOrdens, sub));
    const Resultado r = Relata("Ordens");
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(Linhas(r), sub ? subordinadas : cheias);
  }
}

TEST_F(RelatorioCapacidadeRecurso, AFailedBranchReadEndsTheReportWithItsResultAndNoFile) {
  filiais_.Filial.FalhaMetodo("Le", 10, kFalha);
  const Resultado r = Relata("Todas");
  EXPECT_EQ(r.hr, kFalha);
  EXPECT_FALSE(r.arquivo);
}

// ---------------------------------------------------------------------------------------------------
// Hours record

// May 2024 on flow "FC": each machine offers 31 x 8 = 248 hours. Two orders on the press of 40
// and 20 units plan 4 and 2 hours, placed from the month's first day, which absorbs them; nothing
// is reported nor carried.
class RelatorioRegistroHoras : public RelatoriosCapacidade {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RelatoriosCapacidade::SetUp());
    for (int64_t quantidade : {40, 20}) {
      ordens_.push_back(OrdemNosProcessos({prensa_}, recursoPrensa_, quantidade * 10000));
      ASSERT_NE(ordens_.back(), 0u);
    }
  }
  Resultado Relata(const std::string& layout, uint16_t usMesAno = QVDataParaMesAno(DiaFixado())) {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_REGISTRO_HORASPS>();
    filtro.lPonteiroFluxo = fluxoCapacidade_;
    filtro.usPonteiroFilial = kFilial;
    filtro.usMesAnoReferencia = usMesAno;
    return Gera("rhr", layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioRegistroHoras(a, e, s, filtro);
    });
  }
  std::vector<uint32_t> ordens_;
};

TEST_F(RelatorioRegistroHoras, EachProcessOfTheFlowHasItsMonthsBalance) {
  ASSERT_NO_FATAL_FAILURE(Layout("RHR", "Processos", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112}, true));
  const Resultado r = Relata("Processos");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  const std::vector<Linha> esperadas = {
      {false, {"PRENSA", "PRENSA", "8,0000", "248,0000", "6,0000", "242,0000", "0,0000", "6,0000", "0,0000", "0,0000",
               "1", "01/05/24"}},
      {false, {"DOBRA", "DOBRA", "8,0000", "248,0000", "0,0000", "248,0000", "0,0000", "0,0000", "0,0000", "0,0000",
               "0", "00/00/00"}},
  };
  EXPECT_EQ(Linhas(r), esperadas);
}

TEST_F(RelatorioRegistroHoras, LaterOrdersLeaveTheProcessColumnsEmptyAndAProcessWithoutOrdersHasOneLine) {
  ASSERT_NO_FATAL_FAILURE(Layout("RHR", "Ordens", {101, 105, 201, 204, 212, 213, 214, 215}, true));
  const Resultado r = Relata("Ordens");
  ASSERT_EQ(r.hr, S_OK);
  const std::vector<Linha> esperadas = {
      {false, {"PRENSA", "6,0000", Chave(ordens_[0]), "TA", "N\xC3\xA3o iniciada", "4,0000", "0,0000", "4,0000"}},
      {true, {"", "", Chave(ordens_[1]), "TA", "N\xC3\xA3o iniciada", "2,0000", "0,0000", "2,0000"}},
      {false, {"DOBRA", "0,0000", "", "", "", "", "", ""}},
  };
  EXPECT_EQ(Linhas(r), esperadas);
  EXPECT_TRUE(Chamou(r, "Adiciona(\"\", 1)")) << "an empty column is one character wide";
}

// December ends on the 31st also in 2026, the window's last month, whose "day 1 of the next month
// less one" would be 31/12/1926 and leave the month without hours.
TEST_F(RelatorioRegistroHoras, DecemberEndsOnThe31stAlsoInTheWindowsLastYear) {
  ASSERT_NO_FATAL_FAILURE(Layout("RHR", "Total", {101, 104}, true));
  const std::vector<Linha> esperadas = {{false, {"PRENSA", "248,0000"}}, {false, {"DOBRA", "248,0000"}}};
  for (int ano : {2024, 2025, 2026}) {
    SCOPED_TRACE(ano);
    const Resultado r = Relata("Total", QVMontaMesAno(12, ano));
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(Linhas(r), esperadas);
  }
}

// Without the order types' file the month's occupation of the orders cannot be read.
TEST_F(RelatorioRegistroHoras, AFailedReadEndsTheReportWithItsResultAndNoFile) {
  ASSERT_NO_FATAL_FAILURE(Layout("RHR", "Total", {101, 104}, true));
  empresa_.Apaga("PPTOPCAB.DAT");
  const Resultado r = Relata("Total");
  EXPECT_EQ(r.hr, PPErroHResultMotor(kQVErroArquivoInexistente));
  EXPECT_FALSE(r.arquivo);
}

}  // namespace

}  // namespace RelatorioCapacidadeTest
