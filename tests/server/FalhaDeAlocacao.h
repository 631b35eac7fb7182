// A memory failure on demand, for the test programs that add FalhaDeAlocacao.cpp to their sources:
// that file replaces operator new and delete (all but the aligned forms, which stay the runtime's
// pair), which is why it goes only into the programs that need it.
//
// Armed on a thread, the allocation that the count names throws the exception asked for
// (std::bad_alloc, or std::length_error as a container throws for a size beyond its reach), once;
// the non-throwing forms and the task allocator (CoTaskMemAlloc, BSTRs) answer null there instead.
// The count is of the arming thread's allocations alone, or of every thread's (Alcance::Processo),
// as a process that runs out of memory fails whichever thread allocates next: the threads that the
// platform starts (server runs, stand-ins' message loops, monitors) then meet the failure too, at
// points that depend on their timing.
#pragma once

#include <cstdint>
#include <functional>

class FalhaDeAlocacao {
 public:
  enum class Excecao { BadAlloc, LengthError };
  enum class Alcance { Thread, Processo };

  // The `n`-th allocation from now (1: the next one) fails.
  static void Arma(uint32_t n, Excecao excecao = Excecao::BadAlloc, Alcance alcance = Alcance::Thread);
  // Counts the allocations from now, failing none.
  static void Conta(Alcance alcance = Alcance::Thread);
  // Nothing fails any more (on this thread, or in the process when armed so); whether the armed
  // failure happened.
  static bool Desarma();
  // The allocations counted since the last arming.
  static uint32_t Alocacoes();

  // A call run with the n-th allocation failing, n = 1, 2... until it runs with none failing:
  // `prepara` before arming, `chama` armed, `confere` after, given whether the failure happened.
  struct Ponto {
    std::function<void()> prepara = [] {};
    std::function<void()> chama;
    std::function<void(bool bFalhou)> confere;
  };
  // Runs `ponto` at each point in turn; how many points failed.
  static int CadaPonto(Alcance alcance, const Ponto& ponto);
};
