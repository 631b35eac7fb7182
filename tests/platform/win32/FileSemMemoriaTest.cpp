// CreateFileA run out of memory at each of its allocations in turn (FalhaDeAlocacao): each point
// answers as the system does (INVALID_HANDLE_VALUE with ERROR_NOT_ENOUGH_MEMORY), throws nothing
// (an exception would end the test), and leaves the directory as it was: no file that the open
// created, no existing file truncated or removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/win32/file.h"
#include "tests/server/FalhaDeAlocacao.h"
#include "tests/support/TempDir.h"

namespace FileSemMemoriaTest {

namespace {

namespace fs = std::filesystem;

// Every file of the directory by name, with its content.
std::map<std::string, std::string> Arquivos(const TempDir& dir) {
  std::map<std::string, std::string> arquivos;
  for (const fs::directory_entry& entrada : fs::directory_iterator(dir.path())) {
    const std::string nome = entrada.path().filename().string();
    arquivos[nome] = dir.Read(nome);
  }
  return arquivos;
}

TEST(FileSemMemoria, AnOpenShortOfMemoryFailsAsTheSystemDoesAndLeavesTheDirectoryAsItWas) {
  struct Caso {
    DWORD disposicao;
    bool existe;
    bool reaberto;  // opened and closed before, so that the open takes the descriptor kept for it
    const char* conteudoDepois;
  } casos[] = {
      {CREATE_NEW, false, false, ""},         {CREATE_ALWAYS, false, false, ""},
      {OPEN_ALWAYS, false, false, ""},        {CREATE_ALWAYS, true, false, ""},
      {CREATE_ALWAYS, true, true, ""},        {TRUNCATE_EXISTING, true, false, ""},
      {TRUNCATE_EXISTING, true, true, ""},    {OPEN_EXISTING, true, true, "antigo"},
      {OPEN_ALWAYS, true, false, "antigo"},
  };
  for (const Caso& caso : casos) {
    TempDir dir;
    const std::string nome = dir.windows_path() + "ARQ.DAT";
    const std::string rotulo = "disposition " + std::to_string(caso.disposicao) +
                               (caso.existe ? " existing" : " missing") + (caso.reaberto ? " kept" : "");
    std::map<std::string, std::string> antes;
    HANDLE arquivo = INVALID_HANDLE_VALUE;
    DWORD erro = ERROR_SUCCESS;
    const int pontos = FalhaDeAlocacao::CadaPonto(FalhaDeAlocacao::Alcance::Thread, {
      [&] {
        if (caso.existe) dir.Write("ARQ.DAT", "antigo");
        if (caso.reaberto)
          CloseHandle(CreateFileA(nome.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        antes = Arquivos(dir);
      },
      [&] {
        arquivo = CreateFileA(nome.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, caso.disposicao, 0, nullptr);
        erro = GetLastError();
      },
      [&](bool bFalhou) {
        if (arquivo != INVALID_HANDLE_VALUE) CloseHandle(arquivo);
        if (!bFalhou) {
          ASSERT_NE(arquivo, INVALID_HANDLE_VALUE) << rotulo;
          EXPECT_EQ(Arquivos(dir), (std::map<std::string, std::string>{{"ARQ.DAT", caso.conteudoDepois}})) << rotulo;
          return;
        }
        EXPECT_EQ(arquivo, INVALID_HANDLE_VALUE) << rotulo;
        EXPECT_EQ(erro, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << rotulo;
        EXPECT_EQ(Arquivos(dir), antes) << rotulo;
        // The next point starts from the directory as the case has it.
        fs::remove(dir.path() + "/ARQ.DAT");
      },
    });
    EXPECT_GT(pontos, 0) << rotulo;
  }
}

}  // namespace

}  // namespace FileSemMemoriaTest
