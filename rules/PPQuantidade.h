// A four-decimal quantity at eight decimals: the rules and the planning calculations multiply
// quantities by eight-decimal unit values and costs. The same number, rescaled exactly.
#pragma once

#include "foundation/CQVCurrencyEx.h"

inline CQVCurrencyEx8 Quantidade8(CY quantidade) {
  CQVCurrencyEx8 valor;
  valor += quantidade;
  return valor;
}
