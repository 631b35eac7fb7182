// Damage that the checks' tests write over a data file: bytes over one field of one record, and the
// little-endian bytes of the values they write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Dano {
  std::string arquivo;
  uint32_t tamanhoRegistro;
  uint32_t registro;
  size_t campo;
  std::string bytes;
};

inline std::string Byte(uint8_t valor) { return std::string(1, static_cast<char>(valor)); }
inline std::string Word(uint16_t valor) { return {static_cast<char>(valor), static_cast<char>(valor >> 8)}; }
inline std::string Long(uint32_t valor) { return Word(static_cast<uint16_t>(valor)) + Word(static_cast<uint16_t>(valor >> 16)); }
// An 8-byte currency value of -0.0001.
inline std::string Negativo() { return std::string(8, '\xff'); }
