// The least a company needs for the daily flow (FluxoPrincipal.h) besides its installation, seeded
// in the family's stand-ins: the open period at the flow's branch, the product and its input
// (unit "UN", three decimals) with a price under table 1, which the order handler's cache reads
// them under, and opening stocks of both at the flow's storage place with their unit costs. The
// tests and the bench of the flow seed their companies with it; the run command's company has its
// own, richer seed.
#pragma once

#include <cstdint>

#include "demo/FluxoPrincipal.h"

struct SementeFluxo {
  uint16_t usInicioPeriodo = 0;
  uint16_t usFimPeriodo = 0;
  int64_t vSaldoInsumo = 0;  // x 10,000, as the records hold quantities
  int64_t vSaldoProduto = 0;
  int64_t v8ValorInsumo = 1234000000;   // 12.34 a unit (x 10^8)
  int64_t v8ValorProduto = 1050000000;  // 10.50 a unit
};

// S_OK or the first failure of a stand-in's seeding.
HRESULT SemeiaFluxo(const ParametrosFluxo& parametros, const SementeFluxo& semente);
