// Filling the fixed-size records of the tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/com/currency.h"

// Fills a text field: the text cut to leave its terminator, zeros after.
template <size_t N>
void Texto(char (&campo)[N], const char* texto) {
  std::memset(campo, 0, N);
  std::memcpy(campo, texto, std::min(std::strlen(texto), N - 1));
}
template <size_t N>
void Texto(char (&campo)[N], const std::string& texto) {
  Texto(campo, texto.c_str());
}

// A record with every byte zero, padding included (the files and the servers compare bytes).
template <class Registro>
Registro Zerado() {
  Registro registro;
  std::memset(static_cast<void*>(&registro), 0, sizeof registro);
  return registro;
}

// A quantity or value as the records hold it: units and ten-thousandths.
inline CY Unidades(int64_t unidades, int64_t decimosMilesimos = 0) {
  CY valor{};
  valor.int64 = unidades * 10000 + decimosMilesimos;
  return valor;
}
