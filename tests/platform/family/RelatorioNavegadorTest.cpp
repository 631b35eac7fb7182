// A generated report opened in a headless browser, as a planner opens the HTML: the page that the
// browser builds holds the report's title, its column headings, its main and subordinate rows and
// its accented texts as UTF-8, and the page draws something an empty page does not. The screenshot
// stays in relatorios-navegador/ of the directory the test runs in.
//
// The browser is Debian's chromium (tests/support/Navegador.h); without it the test fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/family/gavrel/CMontaRelatorio.h"
#include "platform/win32/clock.h"
#include "tests/support/Instalacao.h"
#include "tests/support/Navegador.h"

namespace {

const char kProducaoAnsi[] = "Produ\xE7\xE3o";
const char kProducaoUtf8[] = "Produ\xC3\xA7\xC3\xA3o";

std::string LeArquivo(const std::string& caminho) {
  std::ifstream arquivo(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(arquivo), {});
}

size_t Conta(const std::string& texto, const std::string& trecho) {
  size_t n = 0;
  for (size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + trecho.size())) ++n;
  return n;
}

class RelatorioNavegador : public ::testing::Test {
 protected:
  void SetUp() override {
    instalacao_.dir().Write("relatorios/.keep", "");
    instalacao_.dir().Write("saida/.keep", "");
    instalacao_.GravaValor("SOFTWARE\\QV Rivovoda", "Relatorios", instalacao_.dir().windows_path() + "relatorios\\");
  }

  // Two outsourced production reports, each with a subordinate line of its return, through the
  // builder, as the listing of outsourced reports (APE) sends them.
  void GeraRelatorioPequeno(const std::string& nomeArquivo) {
    LayoutRelatorio layout;
    layout.nome = "Padr\xE3o";
    layout.colunas = {102, 205, 106, 413, 405};
    layout.linhaSubordinada = true;
    ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "APE", layout));

    CMontaRelatorio montagem;
    ASSERT_EQ(montagem.AbreRelatorio(Instalacao::kEmpresa, 1, 1, "Malharia Teste Ltda", "PP", "APE",
                                     nomeArquivo.c_str(), layout.nome.c_str(), 0),
              0);
    struct Apontamento {
      const char* processo;
      const char* produto;
      const char* enviada;
      const char* comentario;
      const char* retornada;
    };
    const Apontamento apontamentos[] = {{kProducaoAnsi, "Camiseta <M> & gola", "9,5000", "Parcial", "2,5000"},
                                        {"Corte", "Camiseta G", "12,0000", "Completo", "12,0000"}};
    bool primeira = true;
    for (const Apontamento& o : apontamentos) {
      montagem.InicializaLinha();
      montagem.Adiciona(o.processo, 12);
      montagem.Adiciona(o.produto, 22);
      montagem.Adiciona(o.enviada, 16);
      if (primeira) {
        montagem.AdicionaDetalhe(102, kTipoCampoTexto, 12, 0, "", true);
        montagem.AdicionaDetalhe(205, kTipoCampoTexto, 22, 0, "", true);
        montagem.AdicionaDetalhe(106, kTipoCampoQuantidade, 16, 0, "", true);
      }
      montagem.InicializaLinhaSubordinada();
      montagem.Adiciona(o.comentario, 22);
      montagem.Adiciona(o.retornada, 16);
      if (primeira) {
        montagem.AdicionaDetalhe(413, kTipoCampoTexto, 22, 0, "", true);
        montagem.AdicionaDetalhe(405, kTipoCampoQuantidade, 16, 0, "", true);
      }
      montagem.FinalizaLinhaSubordinada();
      montagem.FinalizaLinha();
      primeira = false;
    }
    ASSERT_EQ(montagem.GeraRelatorio(), 0);
    montagem.FechaRelatorio();
  }

  TestClock relogio_;
  Instalacao instalacao_;
};

TEST_F(RelatorioNavegador, ShowsTheRowsAndTextsOfAReportAndDrawsThem) {
  const std::string navegador = ProcuraNavegador();
  ASSERT_FALSE(navegador.empty()) << "chromium is not installed: run scripts/setup.sh, which installs it";

  const TempDir& dir = instalacao_.dir();
  ASSERT_NO_FATAL_FAILURE(GeraRelatorioPequeno(dir.windows_path() + "saida\\ordens"));
  const std::string html = dir.path() + "/saida/ordens.html";
  struct stat info;
  ASSERT_EQ(stat(html.c_str(), &info), 0) << html;

  // The three runs overlap; each has its own profile.
  const std::string url = "file://" + html;
  ExecucaoNavegador dom(navegador, dir.path() + "/perfil-dom", "--dump-dom", url, dir.path() + "/dom.html",
                        dir.path() + "/dom.err");
  const std::string telaPng = DiretorioSaidaTeste("relatorios-navegador") + "/APE.png";
  ExecucaoNavegador tela(navegador, dir.path() + "/perfil-tela", "--screenshot=" + telaPng,
                         url, dir.path() + "/tela.out", dir.path() + "/tela.err");
  ExecucaoNavegador vazia(navegador, dir.path() + "/perfil-vazia", "--screenshot=" + dir.path() + "/vazia.png",
                          "about:blank", dir.path() + "/vazia.out", dir.path() + "/vazia.err");
  ASSERT_EQ(dom.Espera(), 0) << dir.Read("dom.err");
  ASSERT_EQ(tela.Espera(), 0) << dir.Read("tela.err");
  ASSERT_EQ(vazia.Espera(), 0) << dir.Read("vazia.err");

  // The page as the browser parsed it: body rows (a <td> first) apart from the header rows (<th>).
  const std::string pagina = dir.Read("dom.html");
  EXPECT_EQ(Conta(pagina, "<tr class=\"principal\"><td"), 2u) << pagina;
  EXPECT_EQ(Conta(pagina, "<tr class=\"subordinada\"><td"), 2u) << pagina;
  EXPECT_EQ(Conta(pagina, "<tr class=\"principal\"><th"), 1u) << pagina;
  EXPECT_EQ(Conta(pagina, "<tr class=\"subordinada\"><th"), 1u) << pagina;
  // Read as UTF-8 by the page's own declaration; escaped markup stays text.
  EXPECT_NE(pagina.find(std::string(">") + kProducaoUtf8 + "<"), std::string::npos) << pagina;
  EXPECT_NE(pagina.find("Camiseta &lt;M&gt; &amp; gola"), std::string::npos) << pagina;
  EXPECT_NE(pagina.find("Malharia Teste Ltda"), std::string::npos) << pagina;
  // The title and the headings of the builder's definitions, each heading with its code as tooltip.
  EXPECT_NE(pagina.find("<h1>Apontamentos externos (APE)</h1>"), std::string::npos) << pagina;
  EXPECT_NE(pagina.find("<th title=\"102\">Processo</th>"), std::string::npos) << pagina;
  EXPECT_NE(pagina.find("<th class=\"direita\" title=\"405\">Quantidade retornada</th>"), std::string::npos)
      << pagina;

  const std::string png = LeArquivo(telaPng);
  const std::string pngVazia = dir.Read("vazia.png");
  ASSERT_NO_FATAL_FAILURE(ConfereTelaNavegador(png, "report"));
  ASSERT_NO_FATAL_FAILURE(ConfereTelaNavegador(pngVazia, "empty page"));
  // An empty page is one flat colour and compresses to little; the report's text and borders do not.
  EXPECT_NE(png, pngVazia);
  EXPECT_GT(png.size(), pngVazia.size());
}

}  // namespace
