// The structural tests of the checks' files: alignment, record zero and its one repair, files that
// are missing, held by another process, or beside another process's lock files. The lines of an
// opening reach the host at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "tests/checks/CheckTeste.h"
#include "tests/support/TempDir.h"

namespace CPPCheckArquivosTest {

namespace {

constexpr int kTamanho = 16;
const char* const kArquivo = "PPCOLCAO.DAT";

// A child process that runs `segura`, tells the parent, and holds what it took until the parent
// lets go of it (closes the pipe) or ends.
class OutroProcesso {
 public:
  explicit OutroProcesso(const std::function<bool()>& segura) {
    int pronto[2], fim[2];
    if (pipe(pronto) != 0 || pipe(fim) != 0) return;
    filho_ = fork();
    if (filho_ == 0) {
      close(pronto[0]);
      close(fim[1]);
      TestClock relogio;
      const char ok = segura() ? 1 : 0;
      if (write(pronto[1], &ok, 1) != 1) _exit(2);
      char nada;
      while (read(fim[0], &nada, 1) > 0) {
      }
      _exit(0);
    }
    close(pronto[1]);
    close(fim[0]);
    fim_ = fim[1];
    char ok = 0;
    segurou_ = read(pronto[0], &ok, 1) == 1 && ok == 1;
    close(pronto[0]);
  }
  ~OutroProcesso() {
    close(fim_);
    if (filho_ > 0) waitpid(filho_, nullptr, 0);
  }
  bool Segurou() const { return segurou_; }

 private:
  pid_t filho_ = -1;
  int fim_ = -1;
  bool segurou_ = false;
};

class CheckArquivos : public ::testing::Test {
 protected:
  std::string Caminho() const { return dir_.windows_path() + kArquivo; }
  void Escreve(const std::string& bytes) const { dir_.Write(kArquivo, bytes); }
  std::string Le() const { return dir_.Read(kArquivo); }
  // AbrirArquivo with the record-zero test, on a check that repairs or not.
  bool Abre(bool reparar = false) {
    CheckAvulso check(host_, reparar);
    CQVArqEx arquivo;
    uint8_t buffer[kTamanho];
    return check.AbrirArquivo(arquivo, Caminho().c_str(), buffer, kTamanho, true);
  }

  TestClock relogio_;
  TempDir dir_;
  Host host_;
};

TEST_F(CheckArquivos, AnAllZeroRecordZeroAlonePassesSilently) {
  Escreve(std::string(kTamanho, '\0'));
  EXPECT_TRUE(Abre(true));
  EXPECT_TRUE(host_.linhas.empty());
  EXPECT_EQ(Le(), std::string(kTamanho, '\0'));
}

TEST_F(CheckArquivos, AMissingFileIsCreatedWithItsRecordZeroOnly) {
  EXPECT_TRUE(Abre());
  EXPECT_TRUE(host_.linhas.empty());
  EXPECT_EQ(Le(), std::string(kTamanho, '\0'));
}

// The engine gives a file left empty (a creator that died before its header) its zero header at
// the first open for writing; the check then finds an aligned file without records.
TEST_F(CheckArquivos, AnEmptyFileGetsItsHeaderAndHasNoRecords) {
  Escreve("");
  EXPECT_TRUE(Abre());
  EXPECT_TRUE(host_.linhas.empty());
  EXPECT_EQ(Le(), std::string(kTamanho, '\0'));
}

TEST_F(CheckArquivos, OneByteTooManyIsMisalignedAndSentAtOnce) {
  const std::string bytes = std::string(kTamanho, '\0') + std::string(kTamanho, 'r') + "x";
  Escreve(bytes);
  EXPECT_FALSE(Abre(true));
  EXPECT_EQ(host_.linhas, (std::vector<LinhaHost>{{2, "Arquivo PPCOLCAO.DAT desalinhado!"}}));
  EXPECT_EQ(Le(), bytes);
}

TEST_F(CheckArquivos, ANonEmptyRecordZeroIsReportedAndZeroedOnlyWhenRepairing) {
  const std::string registro(kTamanho, 'r');
  std::string zero(kTamanho, '\0');
  zero[5] = 1;
  const std::vector<LinhaHost> linha{{2, "Registro zero do arquivo PPCOLCAO.DAT contém informações!"_ansi}};

  Escreve(zero + registro);
  EXPECT_TRUE(Abre(false));
  EXPECT_EQ(host_.linhas, linha);
  EXPECT_EQ(Le(), zero + registro);

  host_.linhas.clear();
  EXPECT_TRUE(Abre(true));
  EXPECT_EQ(host_.linhas, linha) << "the line goes out also when repaired";
  EXPECT_EQ(Le(), std::string(kTamanho, '\0') + registro);
}

TEST_F(CheckArquivos, AFileHeldUnsharedByAnotherProcessGivesTheOpenLine) {
  Escreve(std::string(kTamanho, '\0'));
  const std::string caminho = Caminho();
  CFile* segurado = nullptr;
  OutroProcesso outro([&] {
    segurado = new CFile;
    return segurado->Open(caminho.c_str(), CFile::modeReadWrite | CFile::shareExclusive) != FALSE;
  });
  ASSERT_TRUE(outro.Segurou());
  EXPECT_FALSE(Abre());
  EXPECT_EQ(host_.linhas,
            (std::vector<LinhaHost>{{2, "Não foi possível abrir o arquivo "_ansi + caminho + "!"}}));
}

// The control file lists what was created once: such a file gone is damage, not a file to make.
TEST_F(CheckArquivos, AFileTheControlFileListsButIsGoneGivesTheOpenLine) {
  ASSERT_TRUE(Abre());
  ASSERT_EQ(std::remove((dir_.path() + "/" + kArquivo).c_str()), 0);
  EXPECT_FALSE(Abre());
  EXPECT_EQ(host_.linhas,
            (std::vector<LinhaHost>{{2, "Não foi possível abrir o arquivo "_ansi + Caminho() + "!"}}));
  EXPECT_EQ(Le(), "");
}

TEST_F(CheckArquivos, TheOtherProcessesLockFilesDoNotHoldTheCheckUp) {
  Escreve(std::string(kTamanho, '\0') + std::string(kTamanho, 'r'));
  const std::string diretorio = dir_.windows_path();
  OutroProcesso outro([&] {
    for (int numero = 0; numero < 256; ++numero) {
      int resultado = -1;
      new CQVArqMarca(&resultado, diretorio.c_str(), numero);  // held until the child ends
      if (resultado != 0) return false;
    }
    return true;
  });
  ASSERT_TRUE(outro.Segurou());
  const DWORD inicio = GetTickCount();
  EXPECT_TRUE(Abre());
  EXPECT_TRUE(host_.linhas.empty());
  EXPECT_LT(GetTickCount() - inicio, CQVArqMarca::kEsperaMarca) << "no lock waited for";
}

}  // namespace

}  // namespace CPPCheckArquivosTest
