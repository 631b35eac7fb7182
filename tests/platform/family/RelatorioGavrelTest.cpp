// The report builder's stand-in: layouts read afresh from the installation's report-definitions
// directory, the text and HTML it writes under the titles and headings of its definitions (and when
// it writes nothing), the extra-information columns, the transcript of calls and the injected
// results. The clock is pinned at 15/01/2024 09:00, the time each report says it was made.
//
// The golden files of golden/ are written by a run with QV_GRAVA_GOLDEN=1 (checked by eye before they
// are kept).
#include "platform/family/gavrel/CMontaRelatorio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/QVData.h"
#include "platform/family/gavrel/RelatorioGavrel.h"
#include "platform/family/hobrin/InfoExtras.h"
#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "tests/support/Golden.h"
#include "tests/support/Instalacao.h"

namespace {

// The answer for a layout file that exists but holds no layout of the name asked for. A code with
// no file at all answers ERROR_FILE_NOT_FOUND instead, so the two causes stay apart.
constexpr HRESULT kNaoEncontrado = HRESULT_FROM_WIN32(1168);

// Builds a layout in the order name, column codes, subordinate line, filter summary. The two flags
// come back through GetUtilizaLinhaSub and DemonstrarFiltros once the layout is opened.
LayoutRelatorio Layout(const char* nome, std::vector<uint16_t> colunas, bool subordinada = false, bool filtro = false) {
  return {nome, std::move(colunas), subordinada, filtro};
}

// Gives each test a fresh installation with its own report-definitions and output directories. The
// transcript and the injected results are static in CadastroRelatorios and outlive a test, so
// SetUp clears the first and TearDown the second.
class RelatorioGavrelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The marker files are there so that both directories exist before a test starts; a report
    // does not create a missing output directory.
    instalacao_.dir().Write("relatorios/.criado", "");
    instalacao_.dir().Write("saida/.criado", "");
    instalacao_.GravaValor("SOFTWARE\\QV Rivovoda", "Relatorios", instalacao_.dir().windows_path() + "relatorios\\");
    CadastroRelatorios::LimpaTranscricao();
  }
  void TearDown() override {
    // Zero means no injection. Without this reset a test that stops early on an ASSERT would leave
    // its failure code to the next one.
    CadastroRelatorios::InjetaAbreRelatorio(0);
    CadastroRelatorios::InjetaGeraRelatorio(0);
  }

  // The output's name as a report gets it: a system path.
  std::string Saida(const char* nome = "rel") const { return instalacao_.dir().windows_path() + "saida\\" + nome; }
  std::string Le(const std::string& relativo) const { return instalacao_.dir().Read(relativo); }
  // The files of a directory under the installation, but the marker of its creation.
  std::vector<std::string> Arquivos(const char* relativo) const {
    // Lists one level only and does not tell files from directories, so a directory called rel.txt
    // appears by name. The sort is needed because directory_iterator gives no fixed order.
    std::vector<std::string> nomes;
    for (const auto& entrada : std::filesystem::directory_iterator(instalacao_.dir().path() + "/" + relativo))
      if (entrada.path().filename() != ".criado") nomes.push_back(entrada.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  // An empty arquivo stands for the default output name, so this helper cannot open a report
  // without a name; the test of that case calls AbreRelatorio itself.
  int32_t Abre(CMontaRelatorio& relatorio, const char* layout, const char* codigo = "NCP",
               const std::string& arquivo = "") {
    return relatorio.AbreRelatorio("TESTE", 7, 1234, "Empresa Teste", "PP", codigo,
                                   arquivo.empty() ? Saida() : arquivo, layout, 0);
  }

  TestClock relogio_;
  Instalacao instalacao_;
};

// A main line of the frame's making: each column's text, then its declaration on the first line.
struct Coluna {
  // The code is used just for the declaration. The width goes both to the cell, which is cut to
  // it, and to the declaration; a width of 0 leaves the cell uncut.
  uint16_t codigo;
  const char* texto;  // Windows-1252
  int largura;
  int tipo;
};
// Leaves the main line open, so that subordinate lines can be added under it. The caller ends it
// with FinalizaLinha, after the last subordinate line.
void LinhaPrincipal(CMontaRelatorio& r, const std::vector<Coluna>& colunas, bool primeira) {
  r.InicializaLinha();
  for (const Coluna& c : colunas) {
    r.Adiciona(c.texto, c.largura);
    if (primeira) r.AdicionaDetalhe(c.codigo, c.tipo, c.largura, 0, "", true);
  }
}
// Must be called between LinhaPrincipal and FinalizaLinha. Unlike the main line it closes itself,
// so several can follow one another under the same main line.
void LinhaSubordinada(CMontaRelatorio& r, const std::vector<Coluna>& colunas, bool primeira) {
  r.InicializaLinhaSubordinada();
  for (const Coluna& c : colunas) {
    r.Adiciona(c.texto, c.largura);
    if (primeira) r.AdicionaDetalhe(c.codigo, c.tipo, c.largura, 0, "", true);
  }
  r.FinalizaLinhaSubordinada();
}

}  // namespace

TEST_F(RelatorioGavrelTest, ReadsTheLayoutAfreshAtEveryOpen) {
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("Padrão"_ansi, {101, 102, 9001})));
  // Goes into the same PP_NCP.TXT as the layout before it: one file holds all layouts of a module
  // and report code, told apart by name.
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("Outro", {103}, true, true)));
  // The report code is given in lower case and still leads to the upper-case file name.
  EXPECT_EQ(CadastroRelatorios::ArquivoLayouts("PP", "ncp"), instalacao_.dir().path() + "/relatorios/PP_NCP.TXT");

  CMontaRelatorio relatorio;
  EXPECT_EQ(relatorio.GetQtdeCampos(), 0);
  // The ã stays in lower case on purpose: only ASCII letters are folded, so an upper-case à would
  // be a different byte and is not what this checks.
  ASSERT_EQ(Abre(relatorio, "PADRãO"_ansi), 0) << "names compare without regard to ASCII case";
  ASSERT_EQ(relatorio.GetQtdeCampos(), 3);
  uint16_t codigo = 0;
  relatorio.GetCampoEscolhido(2, codigo);
  EXPECT_EQ(codigo, 9001);
  // Index 3 is one past the last of three columns. The call must overwrite the 9001 left in codigo
  // with 0 and not leave the old value standing.
  relatorio.GetCampoEscolhido(3, codigo);
  EXPECT_EQ(codigo, 0);
  EXPECT_FALSE(relatorio.GetUtilizaLinhaSub(true));
  EXPECT_EQ(relatorio.DemonstrarFiltros(), TDF_NAO_DEMONSTRAR);
  // One cell and one declaration are sent although the layout has three columns. The heading line
  // then reads just "Necessidade": headings follow the columns declared by AdicionaDetalhe, not
  // those listed in the layout.
  relatorio.InicializaLinha();
  relatorio.Adiciona("x", 1);
  relatorio.AdicionaDetalhe(101, 1, 1, 0, "", true);
  relatorio.FinalizaLinha();
  ASSERT_EQ(relatorio.GeraRelatorio(), 0);
  EXPECT_NE(Le("saida/rel.txt").find("\nNecessidade\n"), std::string::npos);

  // Replacing one layout keeps the other; the next open of the same object sees the new columns.
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("Padrão"_ansi, {105, 101})));
  // The same object is opened again without FechaRelatorio. The count falls from 3 to 2, so the
  // new layout replaces the old columns and does not add to them.
  ASSERT_EQ(Abre(relatorio, "Padrão"_ansi), 0);
  ASSERT_EQ(relatorio.GetQtdeCampos(), 2);
  relatorio.GetCampoEscolhido(0, codigo);
  EXPECT_EQ(codigo, 105);
  ASSERT_EQ(Abre(relatorio, "Outro"), 0);
  EXPECT_EQ(relatorio.GetQtdeCampos(), 1);
  EXPECT_TRUE(relatorio.GetUtilizaLinhaSub(true));
  EXPECT_EQ(relatorio.DemonstrarFiltros(), TDF_DEMONSTRAR);
}

TEST_F(RelatorioGavrelTest, AnOpenThatFailsAnswersItsCauseAndWritesNothing) {
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("Padrão"_ansi, {101})));
  // Written by hand and not through GravaLayoutRelatorio, so its SOMA line is not one that the
  // library worked out. The PXP case below expects the file to be refused as invalid data.
  instalacao_.dir().Write("relatorios/PP_PXP.TXT", "QV-RELATORIOS\t1\nL\tPadr\xE3o\t0\t0\t101\nSOMA\t00000000\n");
  // Each case fails for one cause: an unknown layout name, a code without a file, a damaged file,
  // an empty output name, and a code whose slash cannot be part of a file name.
  struct Caso {
    const char* codigo;
    const char* layout;
    bool semArquivo;
    HRESULT esperado;
  } casos[] = {
      {"NCP", "Desconhecido", false, kNaoEncontrado},
      {"PSF", "Padrão"_ansi, false, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"PXP", "Padrão"_ansi, false, HRESULT_FROM_WIN32(ERROR_INVALID_DATA)},
      {"NCP", "Padrão"_ansi, true, E_INVALIDARG},
      {"N/P", "Padrão"_ansi, false, E_INVALIDARG},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    CMontaRelatorio relatorio;
    // Calls AbreRelatorio directly because Abre would replace the empty output name by the default
    // one.
    EXPECT_EQ(relatorio.AbreRelatorio("TESTE", 7, 1, "E", "PP", caso.codigo, caso.semArquivo ? "" : Saida().c_str(),
                                      caso.layout, 0),
              caso.esperado);
    EXPECT_EQ(relatorio.GetQtdeCampos(), 0);
    // Callers may go on sending lines after a failed open: these calls must do no harm, and the
    // state error comes at the end from GeraRelatorio.
    LinhaPrincipal(relatorio, {{101, "a", 1, 1}}, true);
    relatorio.FinalizaLinha();
    EXPECT_EQ(relatorio.GeraRelatorio(), E_UNEXPECTED);
  }
  EXPECT_EQ(Arquivos("saida"), std::vector<std::string>{});

  // Without the installation's report-definitions directory.
  instalacao_.GravaValor("SOFTWARE\\QV Rivovoda", "Relatorios", "");
  CMontaRelatorio relatorio;
  EXPECT_EQ(Abre(relatorio, "Padrão"_ansi), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  // Without the directory value a layout can be neither read nor written, and the write says so by
  // returning false.
  EXPECT_FALSE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("Padrão"_ansi, {101})));
}

TEST_F(RelatorioGavrelTest, ADamagedLayoutFileIsNotReplacedByAWrite) {
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("A", {101})));
  std::string bytes = Le("relatorios/PP_NCP.TXT");
  ASSERT_NE(bytes.find("101"), std::string::npos);
  // Changes one digit and keeps the length, so the file still looks well formed and just its SOMA
  // line no longer agrees. The first match is the column code, which stands before that line.
  bytes.replace(bytes.find("101"), 3, "102");
  instalacao_.dir().Write("relatorios/PP_NCP.TXT", bytes);
  // A write adds to the layouts already in the file, so it has to read them first. When it cannot
  // trust what it read, it refuses and leaves the bytes as they were, and nothing is lost.
  EXPECT_FALSE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("B", {103})));
  EXPECT_EQ(Le("relatorios/PP_NCP.TXT"), bytes);
  CMontaRelatorio relatorio;
  EXPECT_EQ(Abre(relatorio, "A"), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
}

TEST_F(RelatorioGavrelTest, WritesWhatTheReportSentUnderTheTitleAndHeadingsOfItsDefinitions) {
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("Padrão"_ansi, {101, 102, 103}, true, true)));
  CMontaRelatorio relatorio;
  ASSERT_EQ(relatorio.AbreRelatorio("TESTE", 7, 1, "Fábrica <b>&"_ansi, "PP", "NCP", Saida(), "Padrão"_ansi, 0), 0);
  // Day numbers are 16-bit and unsigned: 28856 is 01/01/1927 and 65380 is 31/12/2026. The second
  // is above 32767 and would turn negative in a signed 16-bit type.
  relatorio.SetCabecalhoPeriodo(28856, 65380, true);
  LinhaPrincipal(relatorio, {{101, "Produção"_ansi, 10, 1}, {102, "9,5", 6, 34}, {103, "<b>&\"", 8, 1}}, true);
  // The first cell is longer than its width of 5, so "Corte longo demais" is printed as "Corte".
  // This line also declares the two subordinate columns, which is why primeira is true.
  LinhaSubordinada(relatorio, {{201, "Corte longo demais", 5, 1}, {202, "12", 4, 38}}, true);
  // The third cell has no declared column and a width of 0. It is still printed, as the x after
  // the 3, but no heading stands over it.
  LinhaSubordinada(relatorio, {{201, "Solda", 5, 1}, {202, "3", 4, 38}, {203, "x", 0, 1}}, false);
  relatorio.FinalizaLinha();
  // The last cell is empty, and the expected text row ends right after 100,25: no padding is left
  // at the end of a line.
  LinhaPrincipal(relatorio, {{101, "Peça"_ansi, 10, 1}, {102, "100,25", 6, 34}, {103, "", 8, 1}}, false);
  relatorio.FinalizaLinha();
  relatorio.AdicionaLinha("Linha livre");
  // The blank line gives one empty line in the text. The page break gives a form feed on a line of
  // its own, after which both heading lines and the rule are printed again.
  relatorio.AdicionaLinhaEspecial(kLinhaEspecialEmBranco);
  relatorio.AdicionaLinhaEspecial(kLinhaEspecialQuebraPagina);
  relatorio.AdicionaLinhaResumoDeFiltro("Situação: aberta"_ansi);
  ASSERT_EQ(relatorio.GeraRelatorio(), 0);
  relatorio.FechaRelatorio();

  // UTF-8. A column is as wide as its heading or its widest cell: "Necessidade" widens the first;
  // numbers right-aligned; cells cut to their width; the headings again after a page break. The
  // requirements' definitions name no subordinate column: their codes stand in their place.
  EXPECT_EQ(Le("saida/rel.txt"),
            "Fábrica <b>&\n"
            "Necessidades (NCP)\n"
            "Layout: Padrão\n"
            "Período: 01/01/1927 a 31/12/2026\n"
            "Emissão: 15/01/2024 09:00\n"
            "\n"
            "Necessidade Filial Produto\n"
            "  201    202\n"
            "--------------------------\n"
            "Produção       9,5 <b>&\"\n"
            "  Corte   12\n"
            "  Solda    3 x\n"
            "Peça        100,25\n"
            "Linha livre\n"
            "\n"
            "\f\n"
            "Necessidade Filial Produto\n"
            "  201    202\n"
            "--------------------------\n"
            "\n"
            "Situação: aberta\n");

  // Each fragment is searched for on its own, so this does not check their order in the page.
  // Fragments that span several tags check the neighbourhood of those tags.
  const std::string html = Le("saida/rel.html");
  for (const char* esperado :
       {"<meta charset=\"utf-8\">", "<title>Necessidades (NCP)</title>",
        "<div class=\"empresa\">Fábrica &lt;b&gt;&amp;</div>\n<h1>Necessidades (NCP)</h1>",
        "<div class=\"layout\">Layout: Padrão</div>", "<div class=\"periodo\">Período: 01/01/1927 a 31/12/2026</div>",
        "<div class=\"emissao\">Emissão: 15/01/2024 09:00</div>",
        "<tr class=\"principal\"><th title=\"101\">Necessidade</th><th class=\"direita\" title=\"102\">Filial</th>"
        "<th title=\"103\">Produto</th></tr>",
        "<tr class=\"subordinada\"><th>201</th><th class=\"direita\">202</th></tr>",
        "<tr class=\"principal\"><td>Produção</td><td class=\"direita\">9,5</td><td>&lt;b&gt;&amp;&quot;</td></tr>",
        "<tr class=\"subordinada\"><td>Corte</td><td class=\"direita\">12</td></tr>",
        "<tr class=\"livre\"><td colspan=\"3\">Linha livre</td></tr>",
        "<tr class=\"vazia\"><td colspan=\"3\"></td></tr>",
        "</table>\n<div class=\"quebra\"></div>\n<table>\n<thead>\n<tr class=\"principal\"><th title=\"101\">",
        "<p class=\"filtro\">Situação: aberta</p>"})
    EXPECT_NE(html.find(esperado), std::string::npos) << esperado;
  // The company name and a cell both contain <b>, so one place that forgot to escape its text
  // would be found here. The page's own <body> tag does not match.
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("<link"), std::string::npos) << "one self-contained page";
  EXPECT_EQ(Arquivos("saida"), (std::vector<std::string>{"rel.html", "rel.txt"}));
}

// One report with a column of each kind (key, text, date, number, eight-decimal value, long text),
// subordinate lines, a page break and the filter summary, through the calls a report makes. Column
// 414 is none of the outsourced listing's: its code stands as its heading. The long text keeps the
// text row one line and wraps in the HTML.
TEST_F(RelatorioGavrelTest, AReportWithEveryKindOfColumnMatchesItsGoldenFiles) {
  // The layout mixes main codes and the subordinate 401, 405 and 413 in one list. It does not say
  // which line a column belongs to; the calls below decide that.
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio(
      "PP", "APE", Layout("Padrão"_ansi, {201, 203, 101, 106, 107, 414, 401, 405, 413}, true, true)));
  CMontaRelatorio relatorio;
  ASSERT_EQ(relatorio.AbreRelatorio("TESTE", 7, 1, "Malharia Teste Ltda", "PP", "APE", Saida(), "Padrão"_ansi, 0), 0);
  // Day 64406 is 01/05/2024 and day 64436 is 31/05/2024, a period that holds the dates of both
  // records.
  relatorio.SetCabecalhoPeriodo(64406, 64436, true);
  struct Apontamento {
    const char* op;
    const char* produto;
    const char* data;
    const char* enviada;
    const char* custo;
    const char* comentario;
    std::vector<std::vector<Coluna>> retornos;
  };
  // The values are picked for their edges: a line break inside the comment, a thousands separator,
  // 0,00000001 as the smallest value with eight decimals, an empty comment, and one record with
  // two returns where the other has one.
  const Apontamento apontamentos[] = {
      {"0524-000001", "CAM-001", "10/05/2024", "10,0000", "12,34567890", "Costura refeita.\r\nLinha trocada.",
       {{{401, "0524-000007", 12, 40}, {405, "9,0000", 16, 34}, {413, "Retorno parcial", 202, 1}},
        {{401, "0524-000009", 12, 40}, {405, "1,0000", 16, 34}, {413, "", 202, 1}}}},
      {"0524-000002", "CAM-002 Camiseta gola V"_ansi, "11/05/2024", "1.250,5000", "0,00000001", "",
       {{{401, "0524-000011", 12, 40}, {405, "1.250,5000", 16, 34}, {413, "Sem refugo", 202, 1}}}},
  };
  bool primeira = true;
  for (const Apontamento& a : apontamentos) {
    LinhaPrincipal(relatorio,
                   {{201, a.op, 12, kTipoCampoChave},
                    {203, a.produto, 22, kTipoCampoTexto},
                    {101, a.data, 12, kTipoCampoData},
                    {106, a.enviada, 16, kTipoCampoQuantidade},
                    {107, a.custo, 16, kTipoCampoValor}},
                   primeira);
    // A long text goes whole, of free length, in a column declared four wide.
    relatorio.Adiciona(a.comentario, 0);
    if (primeira) relatorio.AdicionaDetalhe(414, kTipoCampoTextoLongo, 4, 0, "", true);
    // The subordinate columns are declared once, by the first return of the first record. That
    // record has two returns, so primeira alone would declare them twice.
    bool primeiroRetorno = primeira;
    for (const std::vector<Coluna>& retorno : a.retornos) {
      LinhaSubordinada(relatorio, retorno, primeiroRetorno);
      primeiroRetorno = false;
    }
    relatorio.FinalizaLinha();
    // Placed after FinalizaLinha, so the break falls between the two records and the second one
    // stands under repeated headings.
    if (primeira) relatorio.AdicionaLinhaEspecial(kLinhaEspecialQuebraPagina);
    primeira = false;
  }
  relatorio.AdicionaLinhaResumoDeFiltro("Processo: COSTURA");
  ASSERT_EQ(relatorio.GeraRelatorio(), 0);
  relatorio.FechaRelatorio();

  ASSERT_NO_FATAL_FAILURE(ComparaGolden(QV_GOLDEN_GAVREL, "tipos.txt", Le("saida/rel.txt")));
  ASSERT_NO_FATAL_FAILURE(ComparaGolden(QV_GOLDEN_GAVREL, "tipos.html", Le("saida/rel.html")));
}

// The builder counts days as the system does, without its foundation library: every day number of
// the stored dates' range (and the empty date) reads as the system reads it.
TEST_F(RelatorioGavrelTest, DatesOfThePeriodFollowTheSystemsDayNumbers) {
  char texto[16];
  // The counter is wider than the 16-bit day number. With a uint16_t the loop would never end if
  // the last day were 65535, as the increment would wrap to 0.
  for (uint32_t dia = QVDataMinima(); dia <= QVDataMaxima(); ++dia) {
    ASSERT_EQ(DataRelatorio(static_cast<uint16_t>(dia), true), QVDataParaTexto(static_cast<uint16_t>(dia), texto, true));
    ASSERT_EQ(DataRelatorio(static_cast<uint16_t>(dia), false), QVDataParaTexto(static_cast<uint16_t>(dia), texto, false));
  }
  EXPECT_EQ(DataRelatorio(0, true), QVDataParaTexto(0, texto, true));
  EXPECT_EQ(DataRelatorio(0, false), QVDataParaTexto(0, texto, false));
  // A fixed date, so that the test does not rest on the two functions agreeing alone. It is a leap
  // day of a year divisible by 400, where a wrong century rule would show.
  EXPECT_EQ(DataRelatorio(55578, true), "29/02/2000");
}

TEST_F(RelatorioGavrelTest, NothingIsWrittenWithoutGeraRelatorio) {
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("Padrão"_ansi, {101})));
  {
    // The inner scopes make the destructors run before the output directory is checked, so a file
    // written on destruction would be seen.
    CMontaRelatorio relatorio;
    ASSERT_EQ(Abre(relatorio, "Padrão"_ansi), 0);
    LinhaPrincipal(relatorio, {{101, "a", 1, 1}}, true);
    relatorio.FinalizaLinha();
    relatorio.FechaRelatorio();
    EXPECT_EQ(relatorio.GeraRelatorio(), E_UNEXPECTED) << "closed";
  }
  {
    CMontaRelatorio relatorio;  // destroyed open
    ASSERT_EQ(Abre(relatorio, "Padrão"_ansi), 0);
    LinhaPrincipal(relatorio, {{101, "a", 1, 1}}, true);
  }
  EXPECT_EQ(Arquivos("saida"), std::vector<std::string>{});
}

TEST_F(RelatorioGavrelTest, AFailedWriteAnswersItsErrorAndLeavesNoFile) {
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("Padrão"_ansi, {101})));
  {
    CMontaRelatorio relatorio;
    const std::string ausente = instalacao_.dir().windows_path() + "nao_existe\\rel";
    // The open succeeds although the output directory does not exist. The path is first tried in
    // GeraRelatorio, which answers the error and does not create the directory.
    ASSERT_EQ(Abre(relatorio, "Padrão"_ansi, "NCP", ausente), 0);
    LinhaPrincipal(relatorio, {{101, "a", 1, 1}}, true);
    EXPECT_EQ(relatorio.GeraRelatorio(), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(std::filesystem::exists(instalacao_.dir().path() + "/nao_existe"));
  }
  // The text's name is taken by a directory: the HTML, already in place, goes too.
  instalacao_.dir().Write("saida/rel.txt/.criado", "");
  CMontaRelatorio relatorio;
  ASSERT_EQ(Abre(relatorio, "Padrão"_ansi), 0);
  LinhaPrincipal(relatorio, {{101, "a", 1, 1}}, true);
  // The exact code is left open here; what matters is that the call fails.
  const int32_t hr = relatorio.GeraRelatorio();
  EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
  // The rel.txt left over is the directory made above, not a report. The next check shows that
  // nothing was written into it either.
  EXPECT_EQ(Arquivos("saida"), std::vector<std::string>{"rel.txt"});
  EXPECT_EQ(Arquivos("saida/rel.txt"), std::vector<std::string>{});
}

TEST_F(RelatorioGavrelTest, ExtraInformationColumnsShowTheLinkOfTheRecordForTheKindOfSetProcesso) {
  const IE_E_PROCESSO kOrdem = static_cast<IE_E_PROCESSO>(17);
  int32_t posicao = 0;
  // A second kind with its own header, so that a lookup that ignored SetProcesso could pick the
  // wrong one.
  ASSERT_EQ(CadastroInfoExtras::DefineHeader("TESTE", IE_PROCESSO_RECURSO, {"Setor"}, nullptr), S_OK);
  ASSERT_EQ(CadastroInfoExtras::DefineHeader("TESTE", kOrdem, {"Cliente", "Lote"}, &posicao), S_OK);
  {
    CConexaoInfoExtras conexao;
    ASSERT_EQ(conexao.Abre("TESTE", 1, 1), S_OK);
    CIEVinculo vinculo;
    // The link is tied to the position DefineHeader gave for this kind and to record key 42, the
    // key the rows below ask for.
    vinculo.SetOrigem({posicao, 42});
    // Fields count from 0 and column codes from 9001: 9001 shows field 0, "ACME", and 9002 shows
    // field 1, "Lote ção".
    vinculo.SetCampo(0, "ACME");
    vinculo.SetCampo(1, "Lote ção"_ansi);
    ASSERT_EQ(GravaCamposVinculo(vinculo), S_OK);
  }
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("Padrão"_ansi, {101, 9002})));
  CMontaRelatorio relatorio;
  ASSERT_EQ(Abre(relatorio, "Padrão"_ansi), 0);
  CRelatorioInfoExtra& extras = relatorio.GetRelatorioInfoExtras();
  EXPECT_FALSE(extras.IsCampoInformacaoExtra(9000));
  EXPECT_TRUE(extras.IsCampoInformacaoExtra(9001));
  EXPECT_TRUE(extras.IsCampoInformacaoExtra(9005));
  EXPECT_FALSE(extras.IsCampoInformacaoExtra(9006));
  extras.SetProcesso(17);
  struct Caso {
    // In order: the second field, the first field, a record without a link, and a third field that
    // the header does not have. The last two answer 0 and give an empty cell, not an error.
    uint32_t chave;
    uint16_t codigo;
  } casos[] = {{42, 9002}, {42, 9001}, {43, 9002}, {42, 9003}};
  for (size_t i = 0; i < std::size(casos); ++i) {
    relatorio.InicializaLinha();
    relatorio.Adiciona(std::to_string(casos[i].chave).c_str(), 4);
    if (i == 0) relatorio.AdicionaDetalhe(101, 1, 4, 0, "", true);
    EXPECT_EQ(extras.AdicionaPorInformacaoExtra(casos[i].codigo, casos[i].chave), 0);
    // Only 9002 is declared, on the first row. Cells go to columns by position, so the ACME of
    // 9001 in the second row stands under "Informação extra 2".
    if (i == 0) extras.AdicionaDetalhePorInformacaoExtra(casos[i].codigo);
    relatorio.FinalizaLinha();
  }
  extras.SetProcesso(16);  // a kind without a header
  relatorio.InicializaLinha();
  relatorio.Adiciona("16", 4);
  EXPECT_EQ(extras.AdicionaPorInformacaoExtra(9001, 42), 0);
  relatorio.FinalizaLinha();
  // A failure of the library is answered, and the cell stays, empty.
  CadastroInfoExtras::Biblioteca().FalhaMetodo("BuscaVinculoByOrigem", 1, E_FAIL);
  // Goes back to the kind that has a link for record 42. Without the injected failure this row
  // would read ACME, so its empty cell comes from the failure.
  extras.SetProcesso(17);
  relatorio.InicializaLinha();
  relatorio.Adiciona("17", 4);
  EXPECT_EQ(extras.AdicionaPorInformacaoExtra(9001, 42), E_FAIL);
  relatorio.FinalizaLinha();
  ASSERT_EQ(relatorio.GeraRelatorio(), 0);

  // No period was set, so that line is missing. The rule is 11 + 1 + 18 = 30 dashes: widths count
  // characters, since "Informação extra 2" has 18 of them but takes 20 bytes in UTF-8.
  EXPECT_EQ(Le("saida/rel.txt"), "Empresa Teste\nNecessidades (NCP)\nLayout: Padrão\nEmissão: 15/01/2024 09:00\n\n"
                                 "Necessidade Informação extra 2\n" +
                                     std::string(30, '-') +
                                     "\n"
                                     "42          Lote ção\n"
                                     "42          ACME\n"
                                     "43\n"
                                     "42\n"
                                     "16\n"
                                     "17\n");
}

TEST_F(RelatorioGavrelTest, TheTranscriptRecordsEveryCallInOrder) {
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("Padrão"_ansi, {101}, false, true)));
  // Cleared again after the layout is written, so that the comparison starts at the first
  // AbreRelatorio.
  CadastroRelatorios::LimpaTranscricao();
  {
    CMontaRelatorio relatorio;
    ASSERT_EQ(relatorio.AbreRelatorio("DEMO", 7, 1, "Empresa", "PP", "NCP", "C:\\rel", "Padrão"_ansi, 0), 0);
    uint16_t codigo = 0;
    relatorio.GetQtdeCampos();
    relatorio.GetUtilizaLinhaSub(true);
    relatorio.GetRelatorioInfoExtras().SetProcesso(17);
    relatorio.InicializaLinha();
    relatorio.GetCampoEscolhido(0, codigo);
    relatorio.Adiciona("Produção \"1\""_ansi, 12);
    relatorio.AdicionaDetalhe(101, 40, 12, 0, "", true);
    relatorio.FinalizaLinha();
    relatorio.DemonstrarFiltros();
    relatorio.AdicionaLinhaResumoDeFiltro("f\tg");
    // Closed by hand and then destroyed at the end of the scope. The list expects a single
    // FechaRelatorio, so destroying a closed report adds no entry.
    relatorio.FechaRelatorio();
  }
  CMontaRelatorio outro;
  outro.AbreRelatorio("DEMO", 7, 1, "Empresa", "PP", "XYZ", "C:\\rel", "Padrão"_ansi, 0);
  // Texts are kept as UTF-8 with quotes, backslashes and control characters escaped, a tab as
  // \x09. Success is shown as 0 and a failure in hexadecimal: 0x80070002 is the missing file of
  // code XYZ.
  EXPECT_EQ(CadastroRelatorios::Transcricao(),
            (std::vector<std::string>{
                R"(AbreRelatorio("DEMO", 7, 1, "Empresa", "PP", "NCP", "C:\\rel", "Padrão", 0) = 0)",
                "GetQtdeCampos() = 1",
                "GetUtilizaLinhaSub(true) = false",
                "SetProcesso(17)",
                "InicializaLinha()",
                "GetCampoEscolhido(0) = 101",
                R"(Adiciona("Produção \"1\"", 12))",
                R"(AdicionaDetalhe(101, 40, 12, 0, "", true))",
                "FinalizaLinha()",
                "DemonstrarFiltros() = 1",
                R"(AdicionaLinhaResumoDeFiltro("f\x09g"))",
                "FechaRelatorio()",
                R"(AbreRelatorio("DEMO", 7, 1, "Empresa", "PP", "XYZ", "C:\\rel", "Padrão", 0) = 0x80070002)",
            }));
  CadastroRelatorios::LimpaTranscricao();
  EXPECT_TRUE(CadastroRelatorios::Transcricao().empty());
}

TEST_F(RelatorioGavrelTest, InjectedResultsAnswerUntilClearedAndDoNothingElse) {
  ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "NCP", Layout("Padrão"_ansi, {101})));
  // The literal does not fit a signed 32-bit integer, hence the cast. The injected code must come
  // back from AbreRelatorio unchanged.
  constexpr int32_t kFalha = static_cast<int32_t>(0x80040631);
  CadastroRelatorios::InjetaAbreRelatorio(kFalha);
  CMontaRelatorio relatorio;
  EXPECT_EQ(Abre(relatorio, "Padrão"_ansi), kFalha);
  EXPECT_EQ(relatorio.GetQtdeCampos(), 0);
  CadastroRelatorios::InjetaAbreRelatorio(0);
  ASSERT_EQ(Abre(relatorio, "Padrão"_ansi), 0);
  LinhaPrincipal(relatorio, {{101, "a", 1, 1}}, true);
  relatorio.FinalizaLinha();

  // The failure must not use up the lines already sent: once the injection is cleared, the same
  // object generates its report with no new open.
  CadastroRelatorios::InjetaGeraRelatorio(E_OUTOFMEMORY);
  EXPECT_EQ(relatorio.GeraRelatorio(), E_OUTOFMEMORY);
  EXPECT_EQ(Arquivos("saida"), std::vector<std::string>{});
  CadastroRelatorios::InjetaGeraRelatorio(0);
  EXPECT_EQ(relatorio.GeraRelatorio(), 0);
  EXPECT_EQ(Arquivos("saida"), (std::vector<std::string>{"rel.html", "rel.txt"}));
  EXPECT_EQ(CadastroRelatorios::Transcricao().back(), "GeraRelatorio() = 0");
}
