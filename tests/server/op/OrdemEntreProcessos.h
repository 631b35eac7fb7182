// What the tests of an order that several processes work on at once share: a company prepared on
// disk only (the open period of May 2024, order type 1 "TOP1" without users, the inventory's
// directory and class), so that the test process starts no server or COM thread before it forks;
// an order of one receiving process, saved by a child; and the internal report that the order
// tests record.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>

#include "platform/family/estoque/ServidorEstoque.h"
#include "server/idl/Varmo.h"
#include "tests/server/cadastros/EmpresaCadastros.h"

// The test user's session, initialised completely.
_REG_VARMO_INICIALIZAPS SessaoCompleta();

struct OrdemUmProcesso {
  int32_t operacao;  // the production operation "PRODUZIR"
  uint32_t chaveOP;
};

// Saves the production operation and an order of 10 over one receiving process (process 1), not
// started. Run in a child, after the company's preparation, inside CoInitializeEx.
HRESULT GravaOrdemUmProcesso(OrdemUmProcesso* ordem);

// An internal report of `quantidade` (as the records hold it) of process `processo` of the order,
// through the production operation `operacao`: a complement item, on the fixed day from 8:00 to 9:00.
_REG_VARMO_OP_APONTAMENTO Apontamento(uint32_t chaveOP, int32_t processo, int32_t operacao, int64_t quantidade);
// A report of 0.01 of the order's only process, which enters the product into stock.
_REG_VARMO_OP_APONTAMENTO Apontamento(const OrdemUmProcesso& ordem);

// The same report consuming 0.01 of the product from stock: a movement of the inventory, listed in
// the month's movements (PPME), which a put-back cuts before it puts the process's list back.
struct ApontamentoComConsumo {
  explicit ApontamentoComConsumo(const OrdemUmProcesso& ordem);
  ApontamentoComConsumo(const ApontamentoComConsumo&) = delete;
  ApontamentoComConsumo& operator=(const ApontamentoComConsumo&) = delete;

  _REG_ES_MOVIMENTOPS consumo{};
  _REG_VARMO_OP_APONTAMENTO reg;
};

// Until the flag is set (or the other one, when given), in real time, or the time runs out.
bool EsperaSinal(const std::atomic<bool>& sinal, const std::atomic<bool>* outro = nullptr,
                 std::chrono::steady_clock::duration limite = std::chrono::minutes(2));

// A child that runs `corpo`, which leaves with _exit (with 1 when it returns).
template <class Corpo>
pid_t Forka(Corpo corpo) {
  const pid_t filho = fork();
  if (filho == 0) {
    corpo();
    _exit(1);
  }
  return filho;
}

class OrdemEntreProcessos : public EmpresaCadastros {
 protected:
  // The company on disk, with the inventory's class registered (it lives as long as the test).
  void PreparaEmpresa();
  // The company, with the test user allowed the order's branch (1), and the order saved into
  // `ordem` (memory that the children share) by a child.
  void PreparaOrdem(OrdemUmProcesso* ordem);

  ServidorEstoque estoque_;
};
