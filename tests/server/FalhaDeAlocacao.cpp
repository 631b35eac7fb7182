#include "tests/server/FalhaDeAlocacao.h"

#include <execinfo.h>

#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/com/taskmem.h"

namespace {

struct Estado {
  bool armado = false;
  bool disparou = false;
  uint32_t restantes = 0;
  uint32_t alocacoes = 0;
  FalhaDeAlocacao::Excecao excecao = FalhaDeAlocacao::Excecao::BadAlloc;
};
thread_local Estado estado;

// Whether this allocation is the one that fails. With QV_PILHA_ALOCACAO=n, the failing one prints
// where it is when it is the n-th of its call (0: every one), to find what a point of a sweep met.
bool Falha() {
  if (!estado.armado) return false;
  ++estado.alocacoes;
  if (estado.disparou || --estado.restantes > 0) return false;
  estado.disparou = true;
  if (const char* pilha = std::getenv("QV_PILHA_ALOCACAO");
      pilha && (std::atoi(pilha) == 0 || static_cast<uint32_t>(std::atoi(pilha)) == estado.alocacoes)) {
    void* quadros[40];
    backtrace_symbols_fd(quadros, backtrace(quadros, 40), 2);
  }
  return true;
}

void* Aloca(std::size_t tamanho) {
  if (Falha()) {
    if (estado.excecao == FalhaDeAlocacao::Excecao::LengthError) throw std::length_error("falha de alocacao");
    throw std::bad_alloc();
  }
  void* bloco = std::malloc(tamanho > 0 ? tamanho : 1);
  if (bloco == nullptr) throw std::bad_alloc();
  return bloco;
}

void* AlocaSemExcecao(std::size_t tamanho) noexcept {
  if (Falha()) return nullptr;
  return std::malloc(tamanho > 0 ? tamanho : 1);
}

}  // namespace

void FalhaDeAlocacao::Arma(uint32_t n, Excecao excecao) {
  SetTaskMemoryFailureForTests(&Falha);
  estado = {true, false, n, 0, excecao};
}

void FalhaDeAlocacao::Conta() { Arma(std::numeric_limits<uint32_t>::max()); }

bool FalhaDeAlocacao::Desarma() {
  estado.armado = false;
  return estado.disparou;
}

uint32_t FalhaDeAlocacao::Alocacoes() { return estado.alocacoes; }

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
