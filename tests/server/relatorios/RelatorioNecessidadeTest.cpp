// The requirements report ("NCP") through QVPP_Relatorios over the reports' company.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/family/base/ServidorBase.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/historico/StandInHistorico.h"
#include "server/op/CPPServidorOP.h"
#include "server/relatorios/CPPServidorRelatorios.h"
#include "server/relatorios/CPPRelatorio.h"
#include "tests/support/EmpresaRelatorios.h"
#include "tests/support/EsperaFilhos.h"

namespace RelatorioNecessidadeTest {

namespace {

using Tabela = std::vector<std::vector<std::string>>;

// Runs the requirements report through Gera with a filter that holds the two seeded requirements,
// and compares the outcome with rows built from their keys. Of a result, hr and arquivo tell how
// the report ended, linhas holds its cells, transcricao the calls made to the report builder, and
// texto the written text file. A test that needs another layout, date setting or fault puts it in
// place before it calls Relata.
class RelatorioNecessidade : public EmpresaRelatorios {
 protected:
  // Every requirement of the pinned day's month.
  static _REG_PP_DET_RELATORIO_NECESSIDADEPS Filtro() {
    auto filtro = Zerado<_REG_PP_DET_RELATORIO_NECESSIDADEPS>();
    // Both ends are day numbers and the last day counts: with the pinned day 10/05/24 the range is
    // 01/05/24 to 10/05/24, and the seeded requirements lie on its last day.
    filtro.usDataEmissaoInicial = static_cast<uint16_t>(DiaFixado() - 9);
    filtro.usDataEmissaoFinal = DiaFixado();
    return filtro;
  }
  Resultado Relata(const std::string& nome, const std::string& layout = "Todas",
                   _REG_PP_DET_RELATORIO_NECESSIDADEPS filtro = Filtro()) {
    return Gera(nome, layout, [&](IQVPP_Relatorios* r, BSTR a, BSTR e, BSTR s) {
      return r->RelatorioNecessidade(a, e, s, filtro);
    });
  }
  // The requirement number as the report prints it: month, two-digit year, a dash, the record.
  static std::string Numero(uint32_t chave) {
    // The low 12 bits count months from January 1848 as 1, the rest is the record. Key 6213 is
    // record 1 and month 2117: 2116 % 12 + 1 = 5 and 1848 + 2116 / 12 = 2024, so it prints
    // "0524-000001". The month must be at least 1, and the longest text, with a 7-digit record,
    // still fits the 16 bytes.
    const uint16_t usMesAno = chave & 0xFFF;
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d%02d-%06u", (usMesAno - 1) % 12 + 1, (1848 + (usMesAno - 1) / 12) % 100,
                  chave >> 12);
    return texto;
  }
};

TEST_F(RelatorioNecessidade, ListsEachRequirementWithItsProductDecimalsAndKind) {
  const Resultado r = Relata("ncp");
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_TRUE(r.arquivo);
  // Camisa's unit keeps 2 decimals (4 printed), Calça's 1 (2 printed).
  const Tabela esperadas = {
      {Numero(ChavesNecessidades()[0]), "1", "CAM-10", "Camisa", "M", "Verde", "", "10/05/24", "9,5000", "0,0000",
       "0,0000", "0,0000", "NP"},
      {Numero(ChavesNecessidades()[1]), "1", "CAL-20", "Calça", "", "", "", "10/05/24", "12,00", "0,00", "0,00",
       "0,00", "NP"},
  };
  EXPECT_EQ(r.linhas, esperadas);
  EXPECT_NE(r.texto.find("Calça"), std::string::npos);
  // The extra information of requirements, whatever the columns.
  EXPECT_NE(std::find(r.transcricao.begin(), r.transcricao.end(), "SetProcesso(16)"), r.transcricao.end());
}

// Both reports run in one fixture, so the second also shows that a changed setting reaches the
// next report without starting the company again.
TEST_F(RelatorioNecessidade, TheMasterSettingsChooseFourOrTwoDigitYears) {
  ASSERT_NO_FATAL_FAILURE(DefineDigitosData(true));
  const Resultado quatro = Relata("ncp4");
  ASSERT_EQ(quatro.hr, S_OK);
  ASSERT_EQ(quatro.linhas.size(), 2u);
  EXPECT_EQ(quatro.linhas[0][7], "10/05/2024");
  ASSERT_NO_FATAL_FAILURE(DefineDigitosData(false));
  const Resultado dois = Relata("ncp2");
  ASSERT_EQ(dois.linhas.size(), 2u);
  EXPECT_EQ(dois.linhas[0][7], "10/05/24");
}

TEST_F(RelatorioNecessidade, NoRequirementGives99AndNoFile) {
  auto filtro = Filtro();
  // Both ends fall on the day before the seeded requirements, so the range is valid but selects
  // nothing.
  filtro.usDataEmissaoInicial = filtro.usDataEmissaoFinal = static_cast<uint16_t>(DiaFixado() - 1);
  const Resultado r = Relata("vazio", "Todas", filtro);
  EXPECT_EQ(r.hr, kPPRelatorioSemLinhas);
  EXPECT_FALSE(r.arquivo);
  EXPECT_TRUE(r.linhas.empty());
}

TEST_F(RelatorioNecessidade, AnUnknownColumnIsAnEmptyCellAndAnExtraColumnTheRequirementsInformation) {
  // Only the second requirement gets a value, so the first one's cell in column 9001 must come out
  // empty.
  ASSERT_NO_FATAL_FAILURE(DefineInfoExtra(16, {"Lote"}, ChavesNecessidades()[1], 0, "LT-77"));
  ASSERT_NO_FATAL_FAILURE(GravaLayout("NCP", "Extra", {101, 150, 9001}));
  const Resultado r = Relata("extra", "Extra");
  ASSERT_EQ(r.hr, S_OK);
  const Tabela esperadas = {{Numero(ChavesNecessidades()[0]), "", ""},
                            {Numero(ChavesNecessidades()[1]), "", "LT-77"}};
  EXPECT_EQ(r.linhas, esperadas);
  // Column 150 still adds its empty cell, which keeps the extra value under its own column instead
  // of one place to the left.
  EXPECT_NE(std::find(r.transcricao.begin(), r.transcricao.end(), "Adiciona(\"\", 1)"), r.transcricao.end());
  EXPECT_NE(r.texto.find("LT-77"), std::string::npos) << r.texto;
}

TEST_F(RelatorioNecessidade, ABranchThatCannotBeReadEndsTheReportWithItsErrorAndNoFile) {
  constexpr HRESULT kNegado = static_cast<HRESULT>(0x80070005);
  // The failure is set on the fixture's own branch server. The checks below are EXPECT, so a
  // failed one doesn't skip the last line, which takes the failure off again.
  filiais_.Filial.FalhaMetodo("Le", 10, kNegado);
  const Resultado r = Relata("falha");
  EXPECT_EQ(r.hr, kNegado);
  EXPECT_FALSE(r.arquivo);
  filiais_.Filial.FalhaMetodo("Le", 0, S_OK);
}

TEST_F(RelatorioNecessidade, ARequirementSavedByAnotherProcessIsInTheNextReport) {
  // This report runs before the save on purpose: if the next one reused what was read here, the
  // new requirement would be absent from it.
  ASSERT_EQ(Relata("antes").linhas.size(), 2u);
  // The quantity is in ten-thousandths: 30000 is 3 units, printed below as "3,0000".
  NecessidadeRelatorioTeste nova{kProdutoSemFicha, 0, 0, kFilial, 30000};
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [&nova] {
        CPPServidorOP ordens;
        _REG_VARMO_INICIALIZAPS sessao = SessaoTeste();
        sessao.cInicializarCompleto = 1;
        HRESULT hr = ordens.Inicializa(sessao);
        if (FAILED(hr)) return hr;
        auto registro = Zerado<_REG_VARMO_OP_NECESSIDADE>();
        registro.vQtdSolicitada.int64 = nova.solicitada;
        registro.regPosProduto = {static_cast<uint32_t>(nova.produto), 0, 0, 0};
        registro.usPonteiroFilial = nova.filial;
        uint32_t chave = 0;
        hr = ordens.GravaNecessidade(0, registro, &chave, 1);
        ordens.Finaliza();
        // Success with a key still 0 counts as a failure, since the parent sees only the child's
        // result and not the key.
        return hr == S_OK && chave == 0 ? E_FAIL : hr;
      },
      std::chrono::seconds(120)));
  const Resultado depois = Relata("depois");
  ASSERT_EQ(depois.hr, S_OK);
  ASSERT_EQ(depois.linhas.size(), 3u);
  EXPECT_EQ(depois.linhas[2][2], "BOT-40");
  // Cell 8 is the requested quantity and cell 2 the product code, in the column order of the
  // "Todas" layout.
  EXPECT_EQ(depois.linhas[2][8], "3,0000");
}

// Two processes that write the same report file over and over: the children are forked before the
// parent starts any server (a child of a process with threads is unreliable), each registers the
// family's stand-ins of its own, and they are let run once the company is seeded.
class RelatorioNecessidadeEmDoisProcessos : public RelatorioNecessidade {
 protected:
  // The fork comes before the base SetUp, which starts the servers. Each child prepares its own
  // and stops at the barrier, because neither the company's data nor the two layouts exist yet.
  void SetUp() override {
    const std::string arquivo = ArquivoSaida("disputado");
    ASSERT_NO_FATAL_FAILURE(filhos_.Bifurca(
        [arquivo](int indice, const std::function<void()>& barreira) {
          CoInitializeEx(nullptr, COINIT_MULTITHREADED);
          ServidorFiliais filiais;
          ServidorBase base;
          StandInHistorico historico;
          // The braced list makes all three registrations, in order, before the loop looks at the
          // first result.
          for (HRESULT hr : {filiais.Registra(), base.Registra(), historico.Register()})
            if (FAILED(hr)) return hr;
          CPPServidorRelatorios relatorios;
          relatorios.Inicializa(SessaoTeste());
          BSTR nome = Texto(arquivo);
          BSTR empresa = Texto("Industria de Teste");
          // Each child has a layout of its own, so the text left in the shared file tells whose
          // report it is.
          BSTR layout = Texto(indice == 0 ? "Numeros" : "Produtos");
          barreira();
          HRESULT hr = S_OK;
          // Four reports per child give the two many chances to overlap. The first result other
          // than S_OK stops the loop and becomes the child's result.
          for (int vez = 0; vez < 4 && hr == S_OK; ++vez)
            hr = relatorios.RelatorioNecessidade(nome, empresa, layout, Filtro());
          SysFreeString(nome);
          SysFreeString(empresa);
          SysFreeString(layout);
          return hr;
        },
        std::chrono::seconds(60)));
    ASSERT_NO_FATAL_FAILURE(RelatorioNecessidade::SetUp());
  }

  // Kept in the fixture because the children are forked in SetUp and released only in the test
  // body.
  DoisFilhosEmEspera filhos_;
};

TEST_F(RelatorioNecessidadeEmDoisProcessos, TwoProcessesWritingOneReportFileLeaveOneWholeReport) {
  // Both layouts must be stored before Libera, as the children ask for them as soon as they pass
  // the barrier.
  ASSERT_NO_FATAL_FAILURE(GravaLayout("NCP", "Numeros", {101, 109}));
  ASSERT_NO_FATAL_FAILURE(GravaLayout("NCP", "Produtos", {103, 104}));
  // What each process writes when alone.
  const std::string numeros = Relata("so-numeros", "Numeros").texto;
  const std::string produtos = Relata("so-produtos", "Produtos").texto;
  ASSERT_FALSE(numeros.empty());
  ASSERT_FALSE(produtos.empty());
  // If the two texts were equal, the comparison at the end could not tell a whole report from a
  // mixture of both.
  ASSERT_NE(numeros, produtos);

  ASSERT_NO_FATAL_FAILURE(filhos_.Libera(std::chrono::seconds(300)));
  const std::string final = empresa_.GetInstalacao().dir().Read("saida/disputado.txt");
  // Either process may finish last, so both texts are accepted, but only in full: a cut or mixed
  // file equals neither.
  EXPECT_TRUE(final == numeros || final == produtos) << final;
  const std::string html = empresa_.GetInstalacao().dir().Read("saida/disputado.html");
  // The page is checked only for its closing tag, which a page cut short would lack.
  EXPECT_NE(html.find("</html>"), std::string::npos);
}

}  // namespace

}  // namespace RelatorioNecessidadeTest
