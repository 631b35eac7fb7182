// The one arithmetic of money, quantities, hours and percentages: quantities and capacities have 4
// decimals, unit values and costs 8, and their products are stored in fields of 2, 4 or 8.
//
// Every routine is exact on the 64-bit counts (products and quotients on 128 bits, or wider where
// a sum of fractions needs it) and rounds half away from zero where it must round, as the value
// classes do. None of them wraps round or goes through a double: a result that does not fit a
// signed 64-bit count answers false and leaves the output as it was, and the caller refuses its
// call (0x8004042A, or its rule's message) before anything is written or printed. A signed
// overflow is no wrap-around but undefined, so no sum of figures is written with a bare `+`.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/currency.h"

// a + b, exact. False, `resultado` untouched, when the sum does not fit a signed 64-bit count.
// Inline: the calculations sum in their innermost loops.
[[nodiscard]] inline bool PPSoma(int64_t a, int64_t b, int64_t& resultado) {
  int64_t soma = 0;
  if (__builtin_add_overflow(a, b, &soma)) return false;
  resultado = soma;
  return true;
}
// a - b, exact, as PPSoma: every difference goes through it, since a - b cannot be written as
// PPSoma(a, -b) when b is the most negative count, whose negation does not fit.
[[nodiscard]] inline bool PPDiferenca(int64_t a, int64_t b, int64_t& resultado) {
  int64_t diferenca = 0;
  if (__builtin_sub_overflow(a, b, &diferenca)) return false;
  resultado = diferenca;
  return true;
}

// A sum of several terms added and taken off, exact whatever their order and signs: it passes the
// field only when its result does, never because a partial sum did (a net figure of stocks and
// demands, whose terms can be large of either sign). One thread at a time.
class PPSomaExata {
 public:
  PPSomaExata& Mais(int64_t parcela);
  PPSomaExata& Menos(int64_t parcela);
  // The sign of the exact sum: -1, 0 or 1, also when it does not fit.
  int Sinal() const;
  // False, `resultado` untouched, when the sum does not fit a signed 64-bit count.
  bool Resultado(int64_t& resultado) const;

 private:
  int64_t parcial_ = 0;  // the sum modulo 2^64
  int32_t voltas_ = 0;   // how many times 2^64 the sum lies above the partial one
};

// (a x b) / (c x d), rounded half away from zero, exact on 128 bits. False, `resultado` untouched,
// when the quotient does not fit a signed 64-bit count or c x d is 0.
[[nodiscard]] bool PPProdutoQuociente(int64_t a, int64_t b, int64_t c, int64_t d, int64_t& resultado);

// A fixed-point count and the number of decimals it implies.
struct PPValorFixo {
  int64_t bruto;
  int casas;
};

// a x b rounded half away from zero to `casas` decimals and written as a count of `escala`
// decimals (casas <= escala, casas <= a.casas + b.casas <= 18). False, `resultado` untouched, when
// the result does not fit a signed 64-bit count.
[[nodiscard]] bool PPMultiplicaFixo(PPValorFixo a, PPValorFixo b, int casas, int escala, int64_t& resultado);

// a / b, two counts of the same decimals, rounded half away from zero to `casas` decimals and
// written as a count of `escala` decimals (casas <= escala <= 18). False, `resultado` untouched,
// when the result does not fit a signed 64-bit count or b is 0.
[[nodiscard]] bool PPDivideFixo(int64_t a, int64_t b, int casas, int escala, int64_t& resultado);

// An eight-decimal value (a unit value) rounded half away from zero to `casas` decimals, as the
// eight-decimal value class rounds it; decimals outside 0..8 give 0, as there. False when the
// rounded value passes the field, where the class would wrap round.
[[nodiscard]] bool PPArredondaOitoCasas(CY valor, int casas, CY& arredondado);

// The values' mean weighted by their weights, sum(valor x peso) / sum(peso), rounded half away
// from zero; 0 when the weights' sum is not above 0. The products are summed on 128 bits, so no
// partial sum is lost; false when the weights' sum or the mean does not fit a signed 64-bit count.
struct PPValorPeso {
  int64_t valor;
  int64_t peso;
};
[[nodiscard]] bool PPMediaPonderada(const std::vector<PPValorPeso>& parcelas, int64_t& resultado);

// a / (escala x sum(1 / divisor)), rounded half away from zero: what flows through stages of
// `divisores` units each when a is shared among them (divisors not above 0 are left out; none left
// gives 0). Exact over every stage, however many. False when the result does not fit a signed
// 64-bit count.
[[nodiscard]] bool PPQuocienteSomaInversos(int64_t a, int64_t escala, const std::vector<int64_t>& divisores,
                                           int64_t& resultado);
