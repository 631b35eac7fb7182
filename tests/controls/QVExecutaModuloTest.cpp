#include "controls/QVExecutaModulo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/win32/messagebox.h"
#include "platform/win32/processes.h"
#include "tests/support/Instalacao.h"
#include "tests/support/ProgramaCadastro.h"

namespace {

using namespace std::chrono_literals;
using Argumentos = std::vector<std::string>;

TEST(QVTextoParaCYTest, ReadsMoneyTextsAndGivesZeroForWhatDoesNotFit) {
  struct Caso {
    const char* texto;
    int64_t moeda;
  };
  // Currency is a 64-bit integer counting ten-thousandths, so "12,5" becomes 125000. The "."
  // groups thousands when a comma is present: "1.234,56" is 12345600, but "1.234" alone is 1.2340,
  // or 12340.
  const Caso casos[] = {
      {"12,5", 125000},
      {"1.234,56", 12345600},
      {"-3", -30000},
      {"7,123456", 71234},          // cut, not rounded
      {"7,99999", 79999},
      {"", 0},
      {"-", 0},
      {",", 0},
      {"1.234", 12340},             // without a comma the leftmost "." is the decimal point
      {"1.234.567,8", 12345678000},
      {"922337203685477,5807", INT64_MAX},
      {"922337203685477,5808", 0},  // one past the largest currency value
      {"1234567890123456789012345", 0},  // 25 digits and four decimals overflow 64 bits
  };
  for (const Caso& caso : casos) {
    // Starts from a value other than zero, so an expected 0 shows that the function wrote it.
    CY valor = CYDeInt64(42);
    QVTextoParaCY(caso.texto, &valor);
    EXPECT_EQ(valor.int64, caso.moeda) << caso.texto;
  }
  struct CasoLong {
    const char* texto;
    int32_t valor;
  };
  // Halves go to the even neighbour: 2,5 gives 2 and 3,5 gives 4. Values one step outside the
  // 32-bit range give 0.
  const CasoLong inteiros[] = {
      {"2,5", 2}, {"3,5", 4}, {"-1.234,56", -1235}, {"2147483647", INT32_MAX}, {"2147483648", 0}, {"-2147483649", 0},
  };
  for (const CasoLong& caso : inteiros) {
    int32_t valor = 42;
    QVTextoParaLong(caso.texto, &valor);
    EXPECT_EQ(valor, caso.valor) << caso.texto;
  }
  CString texto;
  QVLongParaTexto(-1234, texto);
  EXPECT_STREQ(texto, "-1234");
}

TEST(QVMensagemErroExecucaoTest, ShowsTheMessageOfEachCauseWithAnOkButton) {
  // The last entry, code 5, gets the general message and not one naming a cause.
  const std::pair<unsigned, const char*> casos[] = {
      {0, "Falta memória para executar este módulo."},
      {2, "Nome do executável inválido."},
      {3, "Caminho do executável inválido."},
      {11, "O módulo a ser executado é inválido."},
      {5, "Não foi possível executar este módulo."},
  };
  MessageBoxCapture caixas;
  for (const auto& [erro, mensagem] : casos) QVMensagemErroExecucao(erro);
  ASSERT_EQ(caixas.boxes().size(), std::size(casos));
  for (size_t i = 0; i < std::size(casos); ++i) {
    EXPECT_EQ(caixas.boxes()[i].text, casos[i].second);
    EXPECT_EQ(caixas.boxes()[i].style, MB_OK);
  }
}

TEST(QVArgumentosCadastroTest, QuotesTheCompanySoThatItArrivesWhole) {
  EXPECT_STREQ(QVArgumentosCadastro("TESTE", 7, 42), "-E\"TESTE\" -U7 -L42");
  // Splitting the command line again must give back three arguments. Without escaping, the quotes
  // inside the company would end it early and let its "-U99" through as an argument of its own.
  EXPECT_EQ(SplitCommandLine(static_cast<const char*>(QVArgumentosCadastro("A\" -U99 \"B", 7, 42))),
            (Argumentos{"-EA\" -U99 \"B", "-U7", "-L42"}));
}

// The launcher against the registration-program stand-in running in other processes. Each case
// starts programs under the emulator: a few, and quick.
class LancadorTest : public ::testing::Test {
 protected:
  Instalacao instalacao_;
  // A name of this test's own, so that a registration program of a test running beside this one is
  // never taken for this one's.
  std::string nome_ = "CadLancador" + std::to_string(getpid());
  // Built from the two members above, which must therefore stay declared before it.
  ProgramaCadastro programa_{instalacao_, nome_};
};

TEST_F(LancadorTest, BringsARunningVisibleInstanceForwardAndListsItBothWays) {
  const pid_t instancia = programa_.IniciaComJanela(true);
  // Takes a new snapshot on each call and searches by process identifier, so the name is checked
  // on exactly the process started above.
  auto achou = [&] {
    CQVListaProcessos lista;
    lista.MontaLista();
    for (const auto& processo : lista.Processos())
      if (processo.dwId == static_cast<uint32_t>(instancia)) return std::string(processo.szNome);
    return std::string("(not listed)");
  };
  CString minusculo = nome_.c_str();
  minusculo.MakeLower();
  EXPECT_EQ(achou(), static_cast<const char*>(minusculo)) << "performance data";
  {
    // The high bit marks a Windows outside the NT family and the low byte is the major version, 4
    // here. The override is confined to its block, so the launch further down runs under the
    // normal version.
    VersionForTests outraFamilia(0x80000004);
    EXPECT_EQ(achou(), static_cast<const char*>(minusculo)) << "tool-help snapshot";
  }
  {
    // Major version 3 outside the NT family: the list cannot be built and MontaLista returns 0.
    VersionForTests antiga(0x80000003);
    EXPECT_EQ(CQVListaProcessos().MontaLista(), 0);
  }

  QVExecutaCadastro(nome_.c_str(), "TESTE", 7, 42);
  EXPECT_TRUE(programa_.EsperaAtivacao(instancia, 20s));
  EXPECT_FALSE(programa_.EsperaExecucoes(2, 500ms)) << "started again";
}

TEST_F(LancadorTest, StartsASecondInstanceWhenTheRunningOneHasOnlyHiddenWindows) {
  const pid_t instancia = programa_.IniciaComJanela(false);
  EXPECT_EQ(QVExecutaModulo(programa_.Caminho().c_str(), "-U1", true), 1);
  // Fatal on failure, because the next line reads the second execution by index.
  ASSERT_TRUE(programa_.EsperaExecucoes(2, 20s));
  EXPECT_EQ(programa_.Execucoes()[1], Argumentos{"-U1"});
  EXPECT_EQ(programa_.Ativacoes(instancia), 0);
}

TEST_F(LancadorTest, PassesCompanyUserAndSessionAndTellsWhyAStartFailed) {
  QVExecutaCadastro(nome_.c_str(), "TESTE", 7, 42);
  QVExecutaCadastro(nome_.c_str(), "EMP \"X\" -U9", 8, 43);
  ASSERT_TRUE(programa_.EsperaExecucoes(2, 20s));
  auto execucoes = programa_.Execucoes();
  // The two programs run at the same time and may record themselves in either order. Sorting puts
  // "-EEMP" before "-ETESTE".
  std::sort(execucoes.begin(), execucoes.end());
  EXPECT_EQ(execucoes[0], (Argumentos{"-EEMP \"X\" -U9", "-U8", "-L43"}));
  EXPECT_EQ(execucoes[1], (Argumentos{"-ETESTE", "-U7", "-L42"}));

  // The file exists but is not an executable, which separates the invalid-module message from the
  // two for a missing file and a missing directory.
  instalacao_.dir().Write("bin/texto.txt", "not a program\n");
  const std::pair<std::string, const char*> casos[] = {
      {programa_.Diretorio() + "NaoExiste", "Nome do executável inválido."},
      {programa_.Diretorio() + "falta\\NaoExiste", "Caminho do executável inválido."},
      {programa_.Diretorio() + "texto.txt", "O módulo a ser executado é inválido."},
  };
  MessageBoxCapture caixas;
  for (const auto& [caminho, mensagem] : casos) EXPECT_NE(QVExecutaModulo(caminho.c_str(), "", true), 1) << caminho;
  ASSERT_EQ(caixas.boxes().size(), std::size(casos));
  for (size_t i = 0; i < std::size(casos); ++i) EXPECT_EQ(caixas.boxes()[i].text, casos[i].second);
}

}  // namespace
