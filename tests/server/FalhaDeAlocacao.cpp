/*
 * Makes a chosen allocation fail, so that callers can be tested against it. The replaced operator
 * new forms and the task allocator's hook ask Falha, which counts down in the state that Atual
 * picks, and the operators turn its answer into an exception or a null. Arma or Conta sets that
 * state, Desarma closes it and tells whether the failure happened, and CadaPonto repeats the cycle
 * with n growing by one.
 */
#include "tests/server/FalhaDeAlocacao.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/com/taskmem.h"

namespace {

struct Estado {
  std::atomic<bool> armado{false};
  std::atomic<bool> disparou{false};
  std::atomic<uint32_t> restantes{0};
  std::atomic<uint32_t> alocacoes{0};
  FalhaDeAlocacao::Excecao excecao = FalhaDeAlocacao::Excecao::BadAlloc;

  void Arma(uint32_t n, FalhaDeAlocacao::Excecao e) {
    excecao = e;
    disparou = false;
    restantes = n;
    alocacoes = 0;
    // Set last, so that another thread that sees the process state armed also sees the count and
    // the exception of this arming.
    armado = true;
  }
};
thread_local Estado estadoThread;
Estado estadoProcesso;

// The state that counts this allocation: the process's while it is armed, else the thread's.
Estado& Atual() { return estadoProcesso.armado ? estadoProcesso : estadoThread; }

// Whether this allocation is the one that fails. With QV_PILHA_ALOCACAO=n, the failing one prints
// where it is when it is the n-th of its call (0: every one), to find what a point of a sweep met.
bool Falha() {
  Estado& estado = Atual();
  if (!estado.armado) return false;
  const uint32_t alocacao = ++estado.alocacoes;
  // fetch_sub gives the value before the decrement: armed with 3, the allocations get 3, 2 and 1,
  // and the third fails. The exchange lets one thread alone claim the failure.
  if (estado.disparou || estado.restantes.fetch_sub(1) != 1 || estado.disparou.exchange(true)) return false;
  if (const char* pilha = std::getenv("QV_PILHA_ALOCACAO");
      pilha && (std::atoi(pilha) == 0 || static_cast<uint32_t>(std::atoi(pilha)) == alocacao)) {
    void* quadros[40];
    backtrace_symbols_fd(quadros, backtrace(quadros, 40), 2);
  }
  return true;
}

void* Aloca(std::size_t tamanho) {
  if (Falha()) {
    if (Atual().excecao == FalhaDeAlocacao::Excecao::LengthError) throw std::length_error("falha de alocacao");
    throw std::bad_alloc();
  }
  // malloc may answer null for a size of 0, which here would pass for exhausted memory.
  void* bloco = std::malloc(tamanho > 0 ? tamanho : 1);
  if (bloco == nullptr) throw std::bad_alloc();
  return bloco;
}

void* AlocaSemExcecao(std::size_t tamanho) noexcept {
  if (Falha()) return nullptr;
  return std::malloc(tamanho > 0 ? tamanho : 1);
}

}  // namespace

void FalhaDeAlocacao::Arma(uint32_t n, Excecao excecao, Alcance alcance) {
  SetTaskMemoryFailureForTests(&Falha);
  (alcance == Alcance::Processo ? estadoProcesso : estadoThread).Arma(n, excecao);
}

void FalhaDeAlocacao::Conta(Alcance alcance) {
  Arma(std::numeric_limits<uint32_t>::max(), Excecao::BadAlloc, alcance);
}

bool FalhaDeAlocacao::Desarma() {
  Estado& estado = Atual();
  estado.armado = false;
  return estado.disparou;
}

uint32_t FalhaDeAlocacao::Alocacoes() { return Atual().alocacoes; }

int FalhaDeAlocacao::CadaPonto(Alcance alcance, const Ponto& ponto) {
  // A call with 3 allocations fails at n = 1, 2 and 3 and runs through at 4, so the result is 3.
  for (uint32_t n = 1;; ++n) {
    ponto.prepara();
    Arma(n, Excecao::BadAlloc, alcance);
    ponto.chama();
    // Disarmed before `confere`, so that the allocations of the checks themselves are neither
    // counted nor failed.
    const bool bFalhou = Desarma();
    ponto.confere(bFalhou);
    if (!bFalhou) return static_cast<int>(n) - 1;
  }
}

void* operator new(std::size_t tamanho) { return Aloca(tamanho); }
void* operator new[](std::size_t tamanho) { return Aloca(tamanho); }
void* operator new(std::size_t tamanho, const std::nothrow_t&) noexcept { return AlocaSemExcecao(tamanho); }
void* operator new[](std::size_t tamanho, const std::nothrow_t&) noexcept { return AlocaSemExcecao(tamanho); }
void operator delete(void* bloco) noexcept { std::free(bloco); }
void operator delete[](void* bloco) noexcept { std::free(bloco); }
void operator delete(void* bloco, std::size_t) noexcept { std::free(bloco); }
void operator delete[](void* bloco, std::size_t) noexcept { std::free(bloco); }
void operator delete(void* bloco, const std::nothrow_t&) noexcept { std::free(bloco); }
void operator delete[](void* bloco, const std::nothrow_t&) noexcept { std::free(bloco); }
