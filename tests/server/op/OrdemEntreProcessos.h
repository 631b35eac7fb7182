// What the tests of an order that several processes work on at once share: a company prepared on
// disk only (the open period of May 2024, order type 1 "TOP1" without users, the inventory's
// directory and class), so that the test process starts no server or COM thread before it forks;
// an order of one receiving process, saved by a child.
#pragma once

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

class OrdemEntreProcessos : public EmpresaCadastros {
 protected:
  // The company on disk, with the inventory's class registered (it lives as long as the test).
  void PreparaEmpresa();

  ServidorEstoque estoque_;
};
