// The arithmetic of figures (foundation/QVAritmetica.h) with the answer of the rules and the
// planning calculations when a figure passes its field.
#pragma once

#include <cstdint>

#include "foundation/QVAritmetica.h"
#include "rules/PPMensagensRegras.h"

// 0x80040000 + message 1066: the answer of a calculation whose result passes its field.
constexpr int32_t kPPErroValorExcedeCampo = static_cast<int32_t>(0x80040000u | PPMensagensRegras::kValorExcedeCampo);
