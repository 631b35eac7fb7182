// Quantities and money in the rules and the planning calculations: quantities and capacities
// have 4 decimals, unit values and costs 8, and their products are stored in fields of 2, 4 or 8.
//
// The value classes' products and quotients go through doubles and keep their old value when the
// result overflows; a figure that a caller sends (a quantity, a unit value, a cost) can be that
// large. The products below are exact on 128 bits and say when their result does not fit.
#pragma once

#include <cstdint>

#include "platform/com/currency.h"
#include "rules/PPMensagensRegras.h"

// 0x80040000 + message 1066: the answer of a calculation whose result passes its field.
constexpr int32_t kPPErroValorExcedeCampo = static_cast<int32_t>(0x80040000u | PPMensagensRegras::kValorExcedeCampo);

// a + b, exact. False, `resultado` untouched, when the sum does not fit a signed 64-bit count: every
// sum of money, quantities or hours goes through it, since a signed overflow is no wrap-around but
// undefined.
bool PPSoma(int64_t a, int64_t b, int64_t& resultado);

// a - b, exact, as PPSoma: every difference goes through it, since a - b cannot be written as
// PPSoma(a, -b) when b is the most negative count, whose negation does not fit.
bool PPDiferenca(int64_t a, int64_t b, int64_t& resultado);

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

// (a x b) / (c x d), rounded half away from zero, exact on 128 bits; c x d must not be 0. False,
// `resultado` untouched, when the quotient does not fit a signed 64-bit count.
bool PPProdutoQuociente(int64_t a, int64_t b, int64_t c, int64_t d, int64_t& resultado);

// A fixed-point count and the number of decimals it implies.
struct PPValorFixo {
  int64_t bruto;
  int casas;
};

// a x b rounded half away from zero to `casas` decimals and written as a count of `escala`
// decimals (casas <= escala, casas <= a.casas + b.casas <= 18). False, `resultado` untouched, when
// the result does not fit a signed 64-bit count.
bool PPMultiplicaFixo(PPValorFixo a, PPValorFixo b, int casas, int escala, int64_t& resultado);

// a / b, two counts of the same decimals, rounded half away from zero to `casas` decimals and
// written as a count of `escala` decimals (casas <= escala <= 18); b must not be 0. False,
// `resultado` untouched, when the result does not fit a signed 64-bit count.
bool PPDivideFixo(int64_t a, int64_t b, int casas, int escala, int64_t& resultado);

// An eight-decimal value (a unit value) rounded half away from zero to `casas` decimals, as the
// eight-decimal value class rounds it; decimals outside 0..8 give 0, as there. False when the
// rounded value passes the field, where the class would wrap round.
bool PPArredondaOitoCasas(CY valor, int casas, CY& arredondado);
