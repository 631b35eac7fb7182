/*
 * Runs test code in forked processes and turns how they end into test failures. A child leaves
 * with _exit, and its wait status passes through EsperaFilhos, which kills what outlives the
 * deadline. An exit status is too narrow for an HRESULT, so the full value travels in a Partilhado
 * written by the child before it exits. For a race the order is Bifurca, then Libera: the children
 * block on a pipe until the parent writes to it, and closing it unwritten sends them away.
 * RelogioTempoReal gives each racing child a clock that keeps pace with real time.
 */
#include "tests/support/EsperaFilhos.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win32/clock.h"

namespace {

using Relogio = std::chrono::steady_clock;

// Whether the child ended by `fim`, its wait status then in `estado`.
bool Terminou(pid_t filho, Relogio::time_point fim, int& estado) {
  while (waitpid(filho, &estado, WNOHANG) == 0) {
    // Checked after waitpid, so a child that has already ended is collected even when the deadline
    // passed while waiting for an earlier one.
    if (Relogio::now() > fim) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Whether the task whose /proc "stat" file is `caminho` waits as a zombie.
bool Zumbi(const std::string& caminho) {
  std::ifstream arquivo(caminho);
  std::string linha;
  std::getline(arquivo, linha);
  // The name in parentheses may itself hold spaces or ')', so the state is looked for after the
  // last one: "12 (a) b) Z 1" matches. A file that cannot be read gives an empty line and false.
  const size_t fecha = linha.rfind(')');
  return fecha != std::string::npos && linha.compare(fecha, 3, ") Z") == 0;
}

// A function of its own, so that the failure does not end the wait for the other children.
void NaoTerminou(size_t indice) { FAIL() << "child " << indice << " did not end"; }

}  // namespace

std::vector<int> EsperaFilhos(std::span<const pid_t> filhos, Relogio::duration limite) {
  // One deadline for all the children: with a limite of 10 s, two hung children take about 10 s
  // together, not 20.
  const Relogio::time_point fim = Relogio::now() + limite;
  std::vector<int> estados(filhos.size(), -1);
  for (size_t indice = 0; indice < filhos.size(); ++indice) {
    if (Terminou(filhos[indice], fim, estados[indice])) continue;
    // SIGKILL cannot be caught or ignored, so the blocking waitpid that follows returns; it also
    // collects the child, leaving no zombie behind.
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
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be flushed twice. S_OK alone gives 0; S_FALSE counts as a failure.
    _exit(hr == S_OK ? 0 : 1);
  }
  const pid_t filhos[] = {filho};
  std::vector<int> estados;
  ASSERT_NO_FATAL_FAILURE(estados = EsperaFilhos(filhos, limite));
  EXPECT_TRUE(WIFEXITED(estados[0]) && WEXITSTATUS(estados[0]) == 0) << "child: 0x" << std::hex << erro->load();
}

// Members are initialised in declaration order, so the local time is read before relogio_ is
// constructed.
RelogioTempoReal::RelogioTempoReal() : agora_([] {
  SYSTEMTIME agora;
  GetLocalTime(&agora);
  return agora;
}()), relogio_(TestClock::SleepMode::kBlocks) {
  relogio_.SetLocalTime(agora_);
  ponteiro_ = std::thread([this] {
    Relogio::time_point contado = Relogio::now();
    while (!fim_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const auto passados = std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now() - contado);
      if (passados.count() == 0) continue;
      relogio_.Advance(static_cast<DWORD>(passados.count()));
      // Moves on by the whole milliseconds counted, not to the present: after 1.6 ms the clock
      // advances 1 and the other 0.6 counts in the next round, so no time is lost to rounding.
      contado += passados;
    }
  });
}

RelogioTempoReal::~RelogioTempoReal() {
  // The thread uses relogio_, so it must be joined here, before the members are destroyed.
  fim_ = true;
  ponteiro_.join();
}

DoisFilhosEmEspera::~DoisFilhosEmEspera() { Encerra(std::chrono::seconds(10)); }

void DoisFilhosEmEspera::Bifurca(const CorridaFilho& corrida, Relogio::duration limiteBarreira) {
  ASSERT_EQ(pipe(canal_), 0);
  for (int indice = 0; indice < 2; ++indice) {
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) CorreNoFilho(indice, corrida, limiteBarreira);
    // Recorded at once: if the second fork fails, the destructor still waits for the first child.
    // A child does not get here, as CorreNoFilho does not return.
    filhos_.push_back(filho);
  }
  close(canal_[0]);
  canal_[0] = -1;
}

void DoisFilhosEmEspera::Libera(Relogio::duration limite) {
  const char palavra[2] = {1, 1};
  // One byte for each child, which reads exactly one.
  ASSERT_EQ(write(canal_[1], palavra, sizeof palavra), static_cast<ssize_t>(sizeof palavra));
  std::vector<int> estados;
  ASSERT_NO_FATAL_FAILURE(estados = Encerra(limite));
  for (size_t indice = 0; indice < estados.size(); ++indice) {
    EXPECT_TRUE(WIFEXITED(estados[indice]) && WEXITSTATUS(estados[indice]) == 0)
        << "child " << indice << ": 0x" << std::hex << relato_->erro[indice].load();
  }
}

void DoisFilhosEmEspera::CorreNoFilho(int indice, const CorridaFilho& corrida, Relogio::duration limiteBarreira) {
  // While this copy of the write end stayed open, read would not see the end of the pipe when the
  // parent gives up, and the child would block for good.
  close(canal_[1]);
  char palavra = 0;
  if (read(canal_[0], &palavra, 1) != 1) _exit(2);
  // Created after the fork, since the clock's thread would not exist in a child forked later.
  RelogioTempoReal relogio;
  const HRESULT hr = corrida(indice, [&] {
    ++relato_->prontos;
    // The time-out lets this child go on when the other ended before reaching the barrier.
    const Relogio::time_point limite = Relogio::now() + limiteBarreira;
    while (relato_->prontos < 2 && Relogio::now() < limite) std::this_thread::yield();
  });
  relato_->erro[indice] = hr;
  _exit(hr == S_OK ? 0 : 1);
}

std::vector<int> DoisFilhosEmEspera::Encerra(Relogio::duration limite) {
  // Closed before the wait, so that children still blocked in read see the end of the pipe and
  // leave. Bytes already written by Libera stay readable.
  for (int& fd : canal_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  // Emptied before the wait, so that a second call, such as the destructor's after Libera, finds
  // no child to wait for or kill again.
  const std::vector<pid_t> filhos = std::move(filhos_);
  filhos_.clear();
  return filhos.empty() ? std::vector<int>{} : EsperaFilhos(filhos, limite);
}

void CorreDoisFilhos(const CorridaFilho& corrida, Relogio::duration limite, Relogio::duration limiteBarreira) {
  DoisFilhosEmEspera filhos;
  ASSERT_NO_FATAL_FAILURE(filhos.Bifurca(corrida, limiteBarreira));
  ASSERT_NO_FATAL_FAILURE(filhos.Libera(limite));
}

namespace {

// Gives the calling process, and everything under `diretorio`, to kUsuarioComum.
bool TornaUsuarioComum(const std::string& diretorio) {
  std::error_code erro;
  // Ownership changes while the process is still root, and the groups go before setuid, which
  // takes away the right to change them. lchown changes a link itself, not its target.
  if (lchown(diretorio.c_str(), kUsuarioComum, kUsuarioComum) != 0) return false;
  for (const auto& entrada : std::filesystem::recursive_directory_iterator(diretorio, erro))
    if (lchown(entrada.path().c_str(), kUsuarioComum, kUsuarioComum) != 0) return false;
  // A process that changes its user is no longer dumpable, which makes its /proc files root's: a
  // user's own processes are.
  return !erro && setgroups(0, nullptr) == 0 && setgid(kUsuarioComum) == 0 && setuid(kUsuarioComum) == 0 &&
         prctl(PR_SET_DUMPABLE, 1) == 0;
}

}  // namespace

void EmCadaUsuario(const std::string& diretorio, const std::function<void()>& corpo) {
  if (geteuid() == 0) {
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      // The fork copies failures recorded earlier in the test; they must not be reported as the
      // child's.
      const bool antes = ::testing::Test::HasFailure();
      if (!TornaUsuarioComum(diretorio)) _exit(2);
      corpo();
      _exit(::testing::Test::HasFailure() && !antes ? 1 : 0);
    }
    std::vector<int> estados;
    ASSERT_NO_FATAL_FAILURE(estados = EsperaFilhos(std::span(&filho, 1), std::chrono::minutes(5)));
    const bool semUsuario = WIFEXITED(estados[0]) && WEXITSTATUS(estados[0]) == 2;
    EXPECT_TRUE(WIFEXITED(estados[0]) && WEXITSTATUS(estados[0]) == 0)
        << "as user " << kUsuarioComum << ": "
        << (semUsuario ? "the child could not become that user" : "failed, wait status " + std::to_string(estados[0]));
  }
  corpo();
}

void TerminaDevagar(std::function<void()> resto) {
  const pid_t processo = getpid();
  std::thread([processo, resto = std::move(resto)] {
    // The first thread's end shows once it waits as a zombie for this one.
    const std::string caminho = "/proc/" + std::to_string(processo) + "/task/" + std::to_string(processo) + "/stat";
    // Waits at most about 10 s (10000 times 1 ms), then runs resto anyway.
    for (int espera = 0; espera < 10000 && !Zumbi(caminho); ++espera) usleep(1000);
    resto();
    _exit(0);
  }).detach();
  syscall(SYS_exit, 0);  // this thread only: the process goes on in the other
  __builtin_unreachable();
}
