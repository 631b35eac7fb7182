// The arithmetic of figures (foundation/QVAritmetica.h) with the answer of the rules and the
// planning calculations when a figure passes its field, and the one reckoning of an input's
// quantity that the order's save, its reservations and the packaging inputs share.
#pragma once

#include <cstdint>

#include "foundation/QVAritmetica.h"
#include "rules/PPMensagensRegras.h"

// 0x80040000 + message 1066: the answer of a calculation whose result passes its field.
constexpr int32_t kPPErroValorExcedeCampo = static_cast<int32_t>(0x80040000u | PPMensagensRegras::kValorExcedeCampo);

// An input's quantity for `total` units of the product (4 decimals each): the unit quantity times
// the total, or, for packaging, the total over the unit quantity (none for a unit quantity of 0),
// rounded once, half away from zero, to the input's decimals (four or more keep four). False when
// the quantity passes the field.
[[nodiscard]] inline bool PPQuantidadeInsumo(int64_t unitaria, int64_t total, bool bEmbalagem, int casas,
                                             int64_t& quantidade) {
  const int decimais = casas < 4 ? casas : 4;
  if (!bEmbalagem) return PPMultiplicaFixo({unitaria, 4}, {total, 4}, decimais, 4, quantidade);
  if (unitaria == 0) {
    quantidade = 0;
    return true;
  }
  return PPDivideFixo(total, unitaria, decimais, 4, quantidade);
}
