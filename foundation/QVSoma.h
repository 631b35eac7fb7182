// The 32-bit FNV-1a sum of bytes that the module's journals carry: enough to tell bytes as they
// were written from bytes that a kill cut or a changed byte damaged; no defence against whoever
// means to forge them.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kQVSomaInicial = 2166136261u;
constexpr uint32_t kQVPrimoSoma = 16777619u;
// Its inverse modulo 2^32: a step of the sum can be taken back.
constexpr uint32_t kQVInversoPrimoSoma = 0x359C449Bu;
static_assert(kQVPrimoSoma * kQVInversoPrimoSoma == 1u);

// The sum so far, one byte further.
constexpr uint32_t QVPassoSoma(uint32_t soma, uint8_t byte) { return (soma ^ byte) * kQVPrimoSoma; }

inline uint32_t QVSoma(const void* dados, size_t tamanho) {
  const auto* bytes = static_cast<const uint8_t*>(dados);
  uint32_t soma = kQVSomaInicial;
  for (size_t i = 0; i < tamanho; ++i) soma = QVPassoSoma(soma, bytes[i]);
  return soma;
}
