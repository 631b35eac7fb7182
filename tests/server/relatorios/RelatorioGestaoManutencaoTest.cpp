// The maintenance-management report ("MNT") through QVPP_Relatorios over the reports' company
// grown for it (tests/support/EmpresaRelatoriosManutencao.h holds the data of the expected rows).
#include <gtest/gtest.h>

#include "foundation/QVChave.h"
#include "server/relatorios/CPPRelatorio.h"
#include "tests/support/EmpresaRelatoriosManutencao.h"

namespace RelatorioGestaoManutencaoTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;

class RelatorioGestaoManutencao : public EmpresaRelatoriosManutencao {
 protected:
  Resultado Relata(const std::string& nome, const std::vector<uint16_t>& colunas, bool subordinadas,
                   _REG_PP_DET_RELATORIO_GESTAO_MANUTENCAOPS filtro = {}) {
    LayoutRelatorio layout;
    layout.nome = nome;
    layout.colunas = colunas;
    layout.linhaSubordinada = subordinadas;
    EXPECT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "MNT", layout));
    return Gera(nome, nome, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioGestaoManutencao(a, e, s, filtro);
    });
  }
  // Every line of the transcript, main or subordinate, as its cells; a subordinate line starts with
  // ">".
  static Tabela Linhas(const Resultado& r) {
    Tabela linhas;
    for (const std::string& chamada : r.transcricao) {
      if (chamada == "InicializaLinha()") linhas.emplace_back();
      if (chamada == "InicializaLinhaSubordinada()") linhas.push_back({">"});
      if (chamada.rfind("Adiciona(\"", 0) == 0 && !linhas.empty())
        linhas.back().push_back(chamada.substr(10, chamada.rfind("\", ") - 10));
    }
    return linhas;
  }
  std::string Chave(size_t ordem) const { return static_cast<const char*>(QVChaveParaTexto(ordens_[ordem])); }
};

// Key, description, requester number and name, resource code, plan code, kind, counter.
const std::vector<uint16_t> kColunasOrdem = {101, 102, 103, 104, 105, 107, 115, 117};
// The same, then kind, code and quantity of a component, its unit, and its requisition's situation.
const std::vector<uint16_t> kColunasComponentes = {101, 102, 103, 104, 105, 107, 115, 117, 201, 202, 207, 210, 212};

TEST_F(RelatorioGestaoManutencao, OneLinePerOrderWithTheRequestersNicknameAndNoPlanForACorrectiveOrder) {
  const Resultado r = Relata("ordens", kColunasOrdem, false);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  // RA has no counter: its order's 0 prints as a money text (two to four decimals). PR-01 counts in
  // unit 1: twice its 2 decimals.
  const Tabela esperadas = {
      {Chave(0), "Troca de oleo", "321", "Zeca", "RA", "MA", "Preventiva", "0,00"},
      {Chave(1), "Quebra", "321", "Zeca", "PR-01", "", "Corretiva", "1.234,5678"},
  };
  EXPECT_EQ(Linhas(r), esperadas);
}

TEST_F(RelatorioGestaoManutencao, ComponentsAreSubordinateLinesAndAnOrderWithoutThemStillPrints) {
  const Resultado r = Relata("sub", kColunasComponentes, true);
  ASSERT_EQ(r.hr, S_OK);
  const Tabela linhas = Linhas(r);
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[0], (std::vector<std::string>{Chave(0), "Troca de oleo", "321", "Zeca", "RA", "MA", "Preventiva",
                                                 "0,00", "Produto", "CAL-20", "2,00", "KG", "Pendente"}));
  // A subordinate line writes every column through the component writer: the order's are empty.
  EXPECT_EQ(linhas[1], (std::vector<std::string>{">", "", "", "", "", "", "", "", "", "Servi\xC3\xA7o", "SRV-01",
                                                 "0,50", "", "Pendente"}));
  EXPECT_EQ(linhas[2], (std::vector<std::string>{Chave(1), "Quebra", "321", "Zeca", "PR-01", "", "Corretiva",
                                                 "1.234,5678", "", "", "", "", ""}));
}

TEST_F(RelatorioGestaoManutencao, WithoutSubordinateLinesEachComponentRepeatsTheOrdersColumns) {
  const Resultado r = Relata("repete", kColunasComponentes, false);
  ASSERT_EQ(r.hr, S_OK);
  const Tabela linhas = Linhas(r);
  ASSERT_EQ(linhas.size(), 3u);
  const std::vector<std::string> ordem = {Chave(0), "Troca de oleo", "321", "Zeca", "RA", "MA", "Preventiva", "0,00"};
  for (size_t i : {0u, 1u}) {
    ASSERT_EQ(linhas[i].size(), kColunasComponentes.size());
    EXPECT_EQ((std::vector<std::string>(linhas[i].begin(), linhas[i].begin() + 8)), ordem) << i;
  }
  EXPECT_EQ((std::vector<std::string>{linhas[0][8], linhas[0][9], linhas[0][10]}),
            (std::vector<std::string>{"Produto", "CAL-20", "2,00"}));
  EXPECT_EQ((std::vector<std::string>{linhas[1][8], linhas[1][9], linhas[1][10]}),
            (std::vector<std::string>{"Servi\xC3\xA7o", "SRV-01", "0,50"}));
  // The corrective order has no components: its component cells are empty.
  EXPECT_EQ(linhas[2][9], "");
}

TEST_F(RelatorioGestaoManutencao, AFailedRequesterReadEndsTheReportWithItsErrorAndNoFile) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  base_.Requerente.FalhaMetodo("Le", 1, kNegado);
  const Resultado r = Relata("falha", kColunasOrdem, false);
  EXPECT_EQ(r.hr, kNegado);
  EXPECT_FALSE(r.arquivo);
  base_.Requerente.FalhaMetodo("Le", 0, S_OK);
}

TEST_F(RelatorioGestaoManutencao, NoOrderSelectedGives99AndNoFile) {
  _REG_PP_DET_RELATORIO_GESTAO_MANUTENCAOPS filtro{};
  filtro.lPonteiroRecurso = recurso_[1];
  const Resultado r = Relata("vazio", kColunasOrdem, false, filtro);
  EXPECT_EQ(r.hr, kPPRelatorioSemLinhas);
  EXPECT_FALSE(r.arquivo);
}

}  // namespace

}  // namespace RelatorioGestaoManutencaoTest
