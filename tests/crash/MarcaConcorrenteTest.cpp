// Eight processes add one to counters of one data file 10,000 times each under the module lock:
// half of them take it through CQVArqMarca, half through CQVArqEx::Marca, which share its lock
// file. The lock is all that keeps two increments apart, so the sums are exact or updates were
// lost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "foundation/CQVArqEx.h"
#include "foundation/CQVArqMarca.h"
#include "platform/win32/clock.h"
#include "tests/crash/Queda.h"
#include "tests/foundation/DiretorioDados.h"
#include "tests/support/MarcaDeOutraThread.h"

namespace MarcaConcorrenteTest {

namespace {

constexpr int kProcessos = 8;
constexpr int kIncrementos = 10000;
constexpr uint32_t kContadores = 4;  // records 1 to 4 of the file
constexpr uint32_t kTamanho = 16;
constexpr int kNumeroMarca = 1;

struct Relato {
  std::atomic<int> erro;  // the first error met by a process
};

// Reads the counter as a reader does (no sharing denied) and writes it back with a write open: only
// the lock keeps another increment from coming in between.
int Incrementa(const char* diretorio, const char* nome, uint32_t contador, bool bPelaMarca) {
  CQVArqMarca marca;
  CQVArqEx arquivo;
  if (int erro = bPelaMarca ? marca.Marca(diretorio, kNumeroMarca) : arquivo.Marca(diretorio, kNumeroMarca, 7, "PP"))
    return erro;
  uint8_t registro[kTamanho];
  if (int erro = arquivo.LeRegistro(nome, contador, registro, kTamanho)) return erro;
  uint32_t valor;
  std::memcpy(&valor, registro, sizeof valor);
  ++valor;
  std::memcpy(registro, &valor, sizeof valor);
  uint32_t numero = contador;
  return arquivo.GravaRegistro(nome, registro, kTamanho, &numero, false);
}

// The lock is not fair: on a busy machine a process may wait past its 50 s and get the holder's
// message, having changed nothing. It tries again, as a user would: what counts here is that no
// increment is lost, not how long one waits. But a lock that is never let go again (a holder that
// hangs) ends the process after a few whole waits in a row, so the run fails instead of hanging.
constexpr int kEsperasSeguidas = 3;

int IncrementaComEsperas(const char* diretorio, const char* nome, uint32_t contador, bool bPelaMarca) {
  int erro = 0;
  for (int espera = 0; espera < kEsperasSeguidas; ++espera) {
    erro = Incrementa(diretorio, nome, contador, bPelaMarca);
    if (erro != QVMensagemMarca(kNumeroMarca, true)) return erro;
  }
  return erro;
}

[[noreturn]] void IncrementaTodos(const std::string& diretorio, const std::string& nome, int processo, int incrementos,
                                 Relato* relato) {
  for (int i = 0; i < incrementos; ++i) {
    const uint32_t contador = 1 + static_cast<uint32_t>(processo + i) % kContadores;
    if (int erro = IncrementaComEsperas(diretorio.c_str(), nome.c_str(), contador, processo % 2 == 0)) {
      relato->erro = erro;
      _exit(1);
    }
  }
  _exit(0);
}

// A holder that never lets go (on the test clock, whose waits pass at once): both ways of taking
// the lock give up with the holder's message, the counter untouched.
TEST(MarcaConcorrente, AnIncrementGivesUpAfterAFewWholeWaitsForALockThatIsNeverLetGo) {
  DiretorioDados dados;
  dados.CriaMarcaNova();
  dados.Escreve("PPCONTA.DAT", std::string((kContadores + 1) * kTamanho, 0));
  TestClock relogio;
  MarcaDeOutraThread dona;
  ASSERT_EQ(dona.Marca(dados.Diretorio().c_str(), kNumeroMarca), 0);
  for (const bool bPelaMarca : {true, false}) {
    const DWORD inicio = GetTickCount();
    EXPECT_EQ(IncrementaComEsperas(dados.Diretorio().c_str(), dados.Caminho("PPCONTA.DAT").c_str(), 1, bPelaMarca),
              QVMensagemMarca(kNumeroMarca, true));
    EXPECT_GE(GetTickCount() - inicio, kEsperasSeguidas * CQVArqMarca::kEsperaMarca);
  }
  dona.Desmarca();
  EXPECT_EQ(dados.Le("PPCONTA.DAT"), std::string((kContadores + 1) * kTamanho, 0));
}

TEST(MarcaConcorrente, EightProcessesIncrementingUnderTheLockFilesLoseNoUpdate) {
  DiretorioDados dados;
  dados.CriaMarcaNova();
  dados.Escreve("PPCONTA.DAT", std::string((kContadores + 1) * kTamanho, 0));
  // The lock is not fair: a holder that takes it again at once keeps it while the others sleep
  // between tries, so the last process waits about as long as the whole run, and past 50 s it
  // gives up (CQVArqMarca.h) and tries again. The run is kept to a few seconds on every machine.
  const int incrementos = QuantidadeNestaMaquina(kIncrementos);
  Partilhado<Relato> relato;
  const auto inicio = std::chrono::steady_clock::now();
  std::vector<pid_t> filhos;
  for (int processo = 0; processo < kProcessos; ++processo) {
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) IncrementaTodos(dados.Diretorio(), dados.Caminho("PPCONTA.DAT"), processo, incrementos, &*relato);
    filhos.push_back(filho);
  }
  for (pid_t filho : filhos) {
    int estado = 0;
    waitpid(filho, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  }
  const auto segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  EXPECT_EQ(relato->erro.load(), 0);

  const std::string bytes = dados.Le("PPCONTA.DAT");
  ASSERT_EQ(bytes.size(), (kContadores + 1) * kTamanho);
  uint32_t soma = 0;
  for (uint32_t contador = 1; contador <= kContadores; ++contador) {
    uint32_t valor;
    std::memcpy(&valor, bytes.data() + contador * kTamanho, sizeof valor);
    EXPECT_EQ(valor, kProcessos * incrementos / kContadores) << "counter " << contador;
    soma += valor;
  }
  const uint32_t esperada = kProcessos * incrementos;
  std::cout << kProcessos << " processes x " << incrementos << " increments under the lock files in " << segundos
            << " s: sum " << soma << " of " << esperada << ", " << esperada - soma << " updates lost\n";
}

}  // namespace

}  // namespace MarcaConcorrenteTest
