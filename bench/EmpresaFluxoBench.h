// The company of the main-flow benchmark, shared by the benches that time what the daily flow
// leaves behind: "BENCH" with its clock pinned to 15/05/2024 (every order falls in 05/2024), its
// sessions started, the flow's seed sized for a number of orders, and the flow's objects with the
// master data of step 1, through which orders are made one after the other (steps 2 to 6).
#pragma once

#include <cstdint>
#include <ostream>

#include "bench/EmpresaBench.h"
#include "demo/FluxoPrincipal.h"

// The flow's session, branch, product and input in the bench's company.
ParametrosFluxo ParametrosFluxoBench();

// The company, seeded with the open period of the pinned month, the product and its input with
// their prices, an opening stock of the input that `ordens` orders' consumption fits in, and
// branch 1 with storage place 1.
struct EmpresaFluxoBench {
  EmpresaFluxoBench(const char* programa, uint32_t ordens);

  EmpresaBench empresa;
};

// The flow's objects, created with step 1 done over the company; they hold the order files of the
// month open until they are destroyed. A failure ends the bench.
struct SessaoFluxoBench {
  SessaoFluxoBench();

  // Steps 2 to 6 for one new order, the flow's lines to `saida`; a failure ends the bench.
  void Ordem(std::ostream& saida);

  ObjetosFluxo objetos;
  CadastrosFluxo cadastros;
};
