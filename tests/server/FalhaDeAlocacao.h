// A memory failure on demand, for the test programs that add FalhaDeAlocacao.cpp to their sources:
// that file replaces operator new and delete (all but the aligned forms, which stay the runtime's
// pair), which is why it goes only into the programs that need it.
//
// Armed on a thread, the allocation of that thread that the count names throws the exception
// asked for (std::bad_alloc, or std::length_error as a container throws for a size beyond its
// reach), once; the non-throwing forms and the task allocator (CoTaskMemAlloc, BSTRs) answer null
// there instead. Other threads allocate as usual.
#pragma once

#include <cstdint>

class FalhaDeAlocacao {
 public:
  enum class Excecao { BadAlloc, LengthError };

  // The `n`-th allocation of the calling thread from now (1: the next one) fails.
  static void Arma(uint32_t n, Excecao excecao = Excecao::BadAlloc);
  // Counts the allocations of the calling thread from now, failing none.
  static void Conta();
  // Nothing fails any more on this thread; whether the armed failure happened.
  static bool Desarma();
  // The allocations of the calling thread since it was last armed.
  static uint32_t Alocacoes();
};
