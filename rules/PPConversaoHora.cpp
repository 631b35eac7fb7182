#include "rules/PPConversaoHora.h"

#include <cctype>
#include <string>

namespace {
namespace ConversaoHora {

constexpr uint32_t kForaDe16Bits = 0x10000;
constexpr uint16_t kHoraInvalida = 0xFFFF;

// The number at the start of the text as atoi reads it (blanks, a sign, digits), saturated: any
// value that does not fit 16 bits unsigned, a negative one included, gives kForaDe16Bits.
uint32_t NumeroDe16Bits(const std::string& texto) {
  size_t i = 0;
  while (i < texto.size() && std::isspace(static_cast<unsigned char>(texto[i]))) ++i;
  bool negativo = false;
  if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) negativo = texto[i++] == '-';
  uint32_t numero = 0;
  for (; i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; ++i) {
    numero = numero * 10 + static_cast<uint32_t>(texto[i] - '0');
    if (numero >= kForaDe16Bits) return kForaDe16Bits;
  }
  return negativo && numero != 0 ? kForaDe16Bits : numero;
}

}  // namespace ConversaoHora
}  // namespace

uint16_t ConverteHoraEmMinutos(const CString& texto) {
  std::string horas, minutos;
  bool emMinutos = false;
  for (char c : texto.str()) {
    if (c == ':')
      emMinutos = true;
    else
      (emMinutos ? minutos : horas) += c;
  }
  const uint32_t h = ConversaoHora::NumeroDe16Bits(horas), m = ConversaoHora::NumeroDe16Bits(minutos);
  if (h > 23 || m > 59) return ConversaoHora::kHoraInvalida;
  return static_cast<uint16_t>(h * 60 + m);
}
