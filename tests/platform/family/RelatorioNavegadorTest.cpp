// A generated report opened in a headless browser, as a planner opens the HTML: the page that the
// browser builds holds the report's main and subordinate rows and its accented texts as UTF-8, and
// the page draws something an empty page does not.
//
// The browser is Debian's chromium, which scripts/setup.sh installs; without it the test fails. It
// is a native program started from this (possibly emulated) process through a child with a time
// limit (`timeout`), each run with a profile directory of its own, so runs never share state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/family/gavrel/CMontaRelatorio.h"
#include "tests/support/Instalacao.h"

extern char** environ;

namespace {

constexpr int kLargura = 800;
constexpr int kAltura = 600;
// Generous: a cold start on a busy machine takes a few seconds; a hung browser must not hang CI.
constexpr const char* kLimiteSegundos = "60";
const char kProducaoAnsi[] = "Produ\xE7\xE3o";
const char kProducaoUtf8[] = "Produ\xC3\xA7\xC3\xA3o";

// The browser's full path from PATH; empty when it is not installed.
std::string ProcuraNavegador() {
  const char* path = getenv("PATH");
  std::string diretorios = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (size_t inicio = 0; inicio <= diretorios.size();) {
    size_t fim = diretorios.find(':', inicio);
    if (fim == std::string::npos) fim = diretorios.size();
    const std::string candidato = diretorios.substr(inicio, fim - inicio) + "/chromium";
    if (fim > inicio && access(candidato.c_str(), X_OK) == 0) return candidato;
    inicio = fim + 1;
  }
  return {};
}

// One headless run of the browser: started at once, waited for by Espera, so that runs overlap.
class ExecucaoNavegador {
 public:
  // `acao` is "--dump-dom" (the DOM to `saida`) or "--screenshot=<png>" (`saida` takes stdout).
  ExecucaoNavegador(const std::string& navegador, const std::string& perfil, const std::string& acao,
                    const std::string& url, const std::string& saida, const std::string& erros) {
    std::vector<std::string> argumentos = {"timeout",      kLimiteSegundos,
                                           navegador,      "--headless",
                                           "--no-sandbox", "--disable-gpu",
                                           "--user-data-dir=" + perfil,
                                           "--window-size=" + std::to_string(kLargura) + "," + std::to_string(kAltura),
                                           acao,           url};
    std::vector<char*> argv;
    for (std::string& a : argumentos) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    erroInicio_ = posix_spawnp(&pid_, "timeout", &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
  }
  ~ExecucaoNavegador() { Espera(); }

  // The exit status of `timeout` (124 when the limit ran out), or -1 when it could not start.
  int Espera() {
    if (erroInicio_ != 0) return -1;
    if (!esperado_) {
      int status = 0;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      esperado_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int erroInicio_ = 0;
  bool esperado_ = false;
  int status_ = -1;
};

uint32_t BigEndian(const std::string& bytes, size_t posicao) {
  uint32_t valor = 0;
  for (size_t i = 0; i < 4; ++i) valor = valor << 8 | static_cast<unsigned char>(bytes[posicao + i]);
  return valor;
}

size_t Conta(const std::string& texto, const std::string& trecho) {
  size_t n = 0;
  for (size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + trecho.size())) ++n;
  return n;
}

// A PNG of the browser's window: the signature, then IHDR first with the window's width and height.
void ConfereTela(const std::string& png, const char* qual) {
  SCOPED_TRACE(qual);
  ASSERT_GE(png.size(), 24u) << "no screenshot written";
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), static_cast<uint32_t>(kLargura));
  EXPECT_EQ(BigEndian(png, 20), static_cast<uint32_t>(kAltura));
}

class RelatorioNavegador : public ::testing::Test {
 protected:
  void SetUp() override {
    instalacao_.dir().Write("relatorios/.keep", "");
    instalacao_.dir().Write("saida/.keep", "");
    instalacao_.GravaValor("SOFTWARE\\QV Rivovoda", "Relatorios", instalacao_.dir().windows_path() + "relatorios\\");
  }

  // Two orders' main lines, each with a subordinate line of its input, through the builder.
  void GeraRelatorioPequeno(const std::string& nomeArquivo) {
    LayoutRelatorio layout;
    layout.nome = "Padr\xE3o";
    layout.colunas = {101, 102, 103};
    layout.linhaSubordinada = true;
    ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "TST", layout));

    CMontaRelatorio montagem;
    ASSERT_EQ(montagem.AbreRelatorio(Instalacao::kEmpresa, 1, 1, "Malharia Teste Ltda", "PP", "TST",
                                     nomeArquivo.c_str(), layout.nome.c_str(), 0),
              0);
    struct Ordem {
      const char* processo;
      const char* produto;
      const char* quantidade;
      const char* insumo;
      const char* consumo;
    };
    const Ordem ordens[] = {{kProducaoAnsi, "Camiseta <M> & gola", "9,5000", "Malha", "2,5000"},
                            {"Corte", "Camiseta G", "12,0000", "Linha", "0,7500"}};
    bool primeira = true;
    for (const Ordem& o : ordens) {
      montagem.InicializaLinha();
      montagem.Adiciona(o.processo, 12);
      montagem.Adiciona(o.produto, 22);
      montagem.Adiciona(o.quantidade, 16);
      if (primeira) {
        montagem.AdicionaDetalhe(101, kTipoCampoTexto, 12, 0, "", true);
        montagem.AdicionaDetalhe(102, kTipoCampoTexto, 22, 0, "", true);
        montagem.AdicionaDetalhe(103, kTipoCampoQuantidade, 16, 0, "", true);
      }
      montagem.InicializaLinhaSubordinada();
      montagem.Adiciona(o.insumo, 22);
      montagem.Adiciona(o.consumo, 16);
      if (primeira) {
        montagem.AdicionaDetalhe(201, kTipoCampoTexto, 22, 0, "", true);
        montagem.AdicionaDetalhe(202, kTipoCampoQuantidade, 16, 0, "", true);
      }
      montagem.FinalizaLinhaSubordinada();
      montagem.FinalizaLinha();
      primeira = false;
    }
    ASSERT_EQ(montagem.GeraRelatorio(), 0);
    montagem.FechaRelatorio();
  }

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
  ExecucaoNavegador tela(navegador, dir.path() + "/perfil-tela", "--screenshot=" + dir.path() + "/relatorio.png",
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

  const std::string png = dir.Read("relatorio.png");
  const std::string pngVazia = dir.Read("vazia.png");
  ASSERT_NO_FATAL_FAILURE(ConfereTela(png, "report"));
  ASSERT_NO_FATAL_FAILURE(ConfereTela(pngVazia, "empty page"));
  // An empty page is one flat colour and compresses to little; the report's text and borders do not.
  EXPECT_NE(png, pngVazia);
  EXPECT_GT(png.size(), pngVazia.size());
}

}  // namespace
