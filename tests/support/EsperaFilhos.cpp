#include "tests/support/EsperaFilhos.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "platform/win32/clock.h"
#include "tests/crash/Queda.h"

namespace {

using Relogio = std::chrono::steady_clock;

// Whether the child ended by `fim`, its wait status then in `estado`.
bool Terminou(pid_t filho, Relogio::time_point fim, int& estado) {
  while (waitpid(filho, &estado, WNOHANG) == 0) {
    if (Relogio::now() > fim) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A function of its own, so that the failure does not end the wait for the other children.
void NaoTerminou(size_t indice) { FAIL() << "child " << indice << " did not end"; }

// What the two racing children share with the parent.
struct Corrida {
  std::atomic<int> prontos;
  std::atomic<int32_t> erro[2];
};

[[noreturn]] void CorreNoFilho(int indice, const CorridaFilho& corrida, Relogio::duration limiteBarreira,
                               Corrida& relato) {
  TestClock relogio(TestClock::SleepMode::kBlocks);
  std::thread ponteiro([&] {
    for (;;) {
      relogio.Advance(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const HRESULT hr = corrida(indice, [&] {
    ++relato.prontos;
    const Relogio::time_point limite = Relogio::now() + limiteBarreira;
    while (relato.prontos < 2 && Relogio::now() < limite) std::this_thread::yield();
  });
  relato.erro[indice] = hr;
  _exit(hr == S_OK ? 0 : 1);
}

}  // namespace

std::vector<int> EsperaFilhos(std::span<const pid_t> filhos, Relogio::duration limite) {
  const Relogio::time_point fim = Relogio::now() + limite;
  std::vector<int> estados(filhos.size(), -1);
  for (size_t indice = 0; indice < filhos.size(); ++indice) {
    if (Terminou(filhos[indice], fim, estados[indice])) continue;
    kill(filhos[indice], SIGKILL);
    waitpid(filhos[indice], &estados[indice], 0);
    NaoTerminou(indice);
  }
  return estados;
}

void CorreFilho(const std::function<HRESULT()>& corpo, Relogio::duration limite) {
  Partilhado<std::atomic<int32_t>> erro;
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    const HRESULT hr = corpo();
    *erro = hr;
    _exit(hr == S_OK ? 0 : 1);
  }
  const pid_t filhos[] = {filho};
  std::vector<int> estados;
  ASSERT_NO_FATAL_FAILURE(estados = EsperaFilhos(filhos, limite));
  EXPECT_TRUE(WIFEXITED(estados[0]) && WEXITSTATUS(estados[0]) == 0) << "child: 0x" << std::hex << erro->load();
}

void CorreDoisFilhos(const CorridaFilho& corrida, Relogio::duration limite, Relogio::duration limiteBarreira) {
  Partilhado<Corrida> relato;
  pid_t filhos[2];
  for (int indice = 0; indice < 2; ++indice) {
    filhos[indice] = fork();
    ASSERT_GE(filhos[indice], 0);
    if (filhos[indice] == 0) CorreNoFilho(indice, corrida, limiteBarreira, *relato);
  }
  std::vector<int> estados;
  ASSERT_NO_FATAL_FAILURE(estados = EsperaFilhos(filhos, limite));
  for (int indice = 0; indice < 2; ++indice) {
    EXPECT_TRUE(WIFEXITED(estados[indice]) && WEXITSTATUS(estados[indice]) == 0)
        << "child " << indice << ": 0x" << std::hex << relato->erro[indice].load();
  }
}
