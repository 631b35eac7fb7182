// The shell's "open": captured for tests, reported on standard error without a display, and handed
// to the desktop's opener, not waited for, when there is one.
#include "platform/win32/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/TempDir.h"

namespace {

// Sets an environment value (or removes it) while the object lives.
class Ambiente {
 public:
  // The old value is copied into a string before setenv runs, because the storage getenv points at
  // may change with the next setenv. An unset variable leaves anterior_ empty, which the
  // destructor tells apart from one set to an empty string.
  Ambiente(const char* nome, std::optional<std::string> valor) : nome_(nome) {
    if (const char* atual = getenv(nome)) anterior_ = atual;
    if (valor)
      setenv(nome, valor->c_str(), 1);
    else
      unsetenv(nome);
  }
  ~Ambiente() {
    if (anterior_)
      setenv(nome_, anterior_->c_str(), 1);
    else
      unsetenv(nome_);
  }

 private:
  // Kept as a bare pointer, so the name must outlive the object; the tests pass literals.
  const char* nome_;
  std::optional<std::string> anterior_;
};

// ShellExecute answers through an HINSTANCE that is really a number: above 32 is success, anything
// else an error code.
intptr_t Resultado(HINSTANCE instancia) { return reinterpret_cast<intptr_t>(instancia); }

TEST(Shell, CaptureRecordsRequestsWithWhatTheFileHeldAndNests) {
  TempDir dir;
  dir.Write("imp/recursos.log", "\xEF\xBB\xBFLinha 1: erro\r\n");
  // Case and separators differ from the file written above, so existed is true only if the name is
  // matched without regard to case.
  const std::string log = dir.windows_path() + "IMP\\Recursos.LOG";
  HWND janela = reinterpret_cast<HWND>(0x1234);
  // Requests go to the innermost living capture: this one gets nothing from the block below, and
  // just the one request made after captura is gone.
  ShellExecuteCapture externa;
  {
    ShellExecuteCapture captura;
    EXPECT_GT(Resultado(ShellExecuteA(janela, "open", log.c_str(), nullptr, nullptr, SW_SHOWNORMAL)), 32);
    dir.Write("imp/recursos.log", "depois");
    EXPECT_GT(Resultado(ShellExecuteA(nullptr, "open", (dir.windows_path() + "falta.log").c_str(), nullptr, nullptr,
                                      SW_HIDE)),
              32);
    const std::vector<CapturedShellExecute> pedidos = captura.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].owner, janela);
    EXPECT_EQ(pedidos[0].verb, "open");
    EXPECT_EQ(pedidos[0].file, log);
    EXPECT_EQ(pedidos[0].show, SW_SHOWNORMAL);
    EXPECT_TRUE(pedidos[0].existed);
    EXPECT_EQ(pedidos[0].contents, "\xEF\xBB\xBFLinha 1: erro\r\n");  // as it was at the request
    EXPECT_FALSE(pedidos[1].existed);
    EXPECT_EQ(pedidos[1].contents, "");
    EXPECT_EQ(pedidos[1].show, SW_HIDE);
  }
  ShellExecuteA(nullptr, nullptr, log.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  ASSERT_EQ(externa.requests().size(), 1u);
  EXPECT_EQ(externa.requests()[0].contents, "depois");
}

TEST(Shell, WithoutADisplayTheRequestGoesToStandardError) {
  Ambiente x11("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt);
  TempDir dir;
  dir.Write("r.log", "x");
  const std::string arquivo = dir.windows_path() + "r.log";
  testing::internal::CaptureStderr();
  const intptr_t resultado = Resultado(ShellExecuteA(nullptr, "open", arquivo.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  const std::string escrito = testing::internal::GetCapturedStderr();
  EXPECT_GT(resultado, 32);
  EXPECT_NE(escrito.find(arquivo), std::string::npos) << escrito;

  // falta.log is missing from a directory that exists, while falta\r.log sits under a missing
  // directory, which changes the error. The last row names an existing file, so its failure comes
  // from the verb.
  const struct {
    const char* verbo;
    std::string arquivo;
    intptr_t resultado;
  } falhas[] = {{"open", dir.windows_path() + "falta.log", ERROR_FILE_NOT_FOUND},
                {"open", dir.windows_path() + "falta\\r.log", ERROR_PATH_NOT_FOUND},
                {"open", "", ERROR_FILE_NOT_FOUND},
                {"print", arquivo, SE_ERR_NOASSOC}};
  testing::internal::CaptureStderr();
  for (const auto& falha : falhas)
    EXPECT_EQ(Resultado(ShellExecuteA(nullptr, falha.verbo, falha.arquivo.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
              falha.resultado)
        << falha.arquivo;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Shell, WithADisplayTheOpenerGetsTheLinuxPathAndIsNotWaitedFor) {
  TempDir dir;
  dir.Write("Dados/recursos.log", "x");
  // The opener records its argument, then holds on until the test lets it go.
  const std::string opener = dir.Write("bin/xdg-open",
                                       "#!/bin/sh\n"
                                       "printf '%s' \"$1\" > \"$(dirname \"$0\")/aberto.tmp\"\n"
                                       "mv \"$(dirname \"$0\")/aberto.tmp\" \"$(dirname \"$0\")/aberto\"\n"
                                       "i=0; while [ ! -e \"$(dirname \"$0\")/solta\" ] && [ $i -lt 200 ]; do "
                                       "sleep 0.05; i=$((i+1)); done\n");
  ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
  // The fake opener's directory comes first so that it wins over an installed xdg-open; the other
  // two supply dirname, mv and sleep to the script.
  Ambiente x11("DISPLAY", ":0"), caminho("PATH", dir.path() + "/bin:/usr/bin:/bin");

  const std::string arquivo = dir.windows_path() + "DADOS\\Recursos.log";
  EXPECT_GT(Resultado(ShellExecuteA(nullptr, "open", arquivo.c_str(), nullptr, nullptr, SW_SHOWNORMAL)), 32);
  EXPECT_EQ(dir.Read("bin/solta"), "");  // returned while the opener still runs
  std::string aberto;
  // Polls at most 400 times with 25 ms between, about ten seconds. The script renames a finished
  // temporary file into place, so a non-empty read holds the whole argument.
  for (int i = 0; i < 400 && (aberto = dir.Read("bin/aberto")).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // Only the existence of this file matters: it ends the script's loop, which gives up by itself
  // after 200 sleeps of 0.05 s.
  dir.Write("bin/solta", "");
  EXPECT_EQ(aberto, dir.path() + "/Dados/recursos.log");

  // Overrides caminho until the end of the test and is undone first, so each destructor restores
  // the value its own constructor found.
  Ambiente semOpener("PATH", dir.path() + "/nada");
  EXPECT_EQ(Resultado(ShellExecuteA(nullptr, "open", arquivo.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
            ERROR_FILE_NOT_FOUND);
}

}  // namespace
