/*
 * Turns amounts into Brazilian texts in two stages: first a run of plain digits without sign or
 * separator, then the written form. For a CY, QVValorParaDigitos makes the run, SeparaDigitos cuts
 * it before the last four digits and Monta puts back sign, thousands points and comma.
 * QVFormataValor8 makes its own run from the integer, with eight decimals, and joins the others at
 * Monta. The digit filter QVExtraiDigitos serves both the amounts and the public digit-only
 * functions. Nothing is kept between calls.
 */
#include "foundation/QVTexto.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/com/bstr.h"
#include "platform/win32/codepage.h"

namespace {

constexpr LCID kPortuguesBrasil = 1046;

// "1234567" -> "1.234.567".
std::string AgrupaMilhares(const std::string& inteiro) {
  // Takes digits only, since a sign would be counted as a digit; Monta adds the sign afterwards. A
  // point goes in where the digits still to come are a multiple of three: with seven digits, at i
  // = 1 (six left) and i = 4 (three left).
  std::string resultado;
  for (size_t i = 0; i < inteiro.size(); ++i) {
    if (i > 0 && (inteiro.size() - i) % 3 == 0) resultado += '.';
    resultado += inteiro[i];
  }
  return resultado;
}

bool EhNegativo(CY valor) { return valor.int64 < 0; }

// Integer digits and the four decimal digits of an amount.
void SeparaDigitos(CY valor, std::string& inteiro, std::string& decimais) {
  char digitos[32];
  QVValorParaDigitos(valor, digitos);
  std::string todos(digitos);
  // The cut below counts back from the end in unsigned arithmetic, so fewer than four digits would
  // wrap the position.
  if (todos.size() < 4) todos.insert(0, 4 - todos.size(), '0');
  inteiro = todos.substr(0, todos.size() - 4);
  decimais = todos.substr(todos.size() - 4);
}

// Expects `decimais` already cut to the wanted length; without the comma they are dropped. An
// empty integer part is written "0".
CString Monta(bool negativo, const std::string& inteiro, const std::string& decimais, bool comVirgula) {
  std::string texto = negativo ? "-" : "";
  texto += inteiro.empty() ? "0" : AgrupaMilhares(inteiro);
  if (comVirgula) texto += "," + decimais;
  return CString(texto);
}

}  // namespace

CString QVNumeroParaTexto(uint16_t numero) {
  CString texto;
  texto.Format("%u", static_cast<unsigned>(numero));
  return texto;
}

// 0xA does not stop the loop: later positions are still written behind the terminator, so the full
// size is needed even for a short text. Bytes 0x12 0x3A give '1', '2', '3', 0 and the final 0.
// With `bytes` zero or less only texto[0] is written.
void QVCompactadoParaTexto(char* texto, const uint8_t* compactado, int bytes) {
  for (int i = 0; i < 2 * bytes; ++i) {
    const uint8_t byte = compactado[i / 2];
    const uint8_t nibble = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
    switch (nibble) {
      case 0xA: texto[i] = 0; break;
      case 0xD: texto[i] = '-'; break;
      case 0xE: texto[i] = '.'; break;
      case 0xF: texto[i] = '/'; break;
      default: texto[i] = static_cast<char>('0' + nibble); break;
    }
  }
  texto[bytes > 0 ? 2 * bytes : 0] = 0;
}

// A null text counts as empty. The write position never passes the read position, which is what
// lets QVSomenteDigitos use one buffer for both.
int QVExtraiDigitos(const char* texto, char* buffer) {
  int n = 0;
  for (; texto && *texto; ++texto)
    if (*texto >= '0' && *texto <= '9') buffer[n++] = *texto;
  buffer[n] = 0;
  return n;
}

char* QVSomenteDigitos(char* texto) {
  QVExtraiDigitos(texto, texto);
  return texto;
}

CString QVSomenteDigitosTexto(const CString& texto) {
  CString resultado;
  // The digits can't outnumber the characters of the text, so its length is room enough;
  // ReleaseBuffer then takes the shorter length from the terminator.
  QVExtraiDigitos(texto, resultado.GetBuffer(texto.GetLength()));
  resultado.ReleaseBuffer();
  return resultado;
}

char* QVValorParaDigitos(CY valor, char* buffer) {
  buffer[0] = 0;
  BSTR texto = nullptr;
  // The locale is fixed and the output given, so the conversion can fail only for want of memory:
  // empty digits would print as zero, a figure that is not the value.
  if (FAILED(VarBstrFromCy(valor, kPortuguesBrasil, 0, &texto))) throw std::bad_alloc();
  std::string ansi = AnsiFromWide(std::u16string_view(texto, SysStringLen(texto)));
  SysFreeString(texto);
  // The text has only the decimals it needs, so they are filled up to four: 1234.5 comes as
  // "1234,5", becomes "1234,5000" and leaves "12345000". The digit filter drops the comma and any
  // minus sign.
  size_t virgula = ansi.find(',');
  size_t decimais = virgula == std::string::npos ? 0 : ansi.size() - virgula - 1;
  if (virgula == std::string::npos) ansi += ',';
  ansi.append(decimais < 4 ? 4 - decimais : 0, '0');
  QVExtraiDigitos(ansi.c_str(), buffer);
  return buffer;
}

CString QVFormataValor(CY valor) {
  std::string inteiro, decimais;
  SeparaDigitos(valor, inteiro, decimais);
  while (decimais.size() > 2 && decimais.back() == '0') decimais.pop_back();
  return Monta(EhNegativo(valor), inteiro, decimais, true);
}

// Cuts, never rounds: 1.9999 with n = 2 gives "1,99". The four zeros appended make eight decimals
// available, hence the upper limit of n: 1.5 with n = 6 gives "1,500000".
CString QVFormataValorDecimais(CY valor, int n) {
  std::string inteiro, decimais;
  SeparaDigitos(valor, inteiro, decimais);
  if (n < 0) n = 0;
  if (n > 8) n = 8;
  decimais = (decimais + "0000").substr(0, static_cast<size_t>(n));
  bool comVirgula = inteiro.empty() || n > 0;
  return Monta(EhNegativo(valor), inteiro, decimais, comVirgula);
}

CString QVFormataValor8(int64_t valor, int n) {
  // Negating as unsigned also holds for the lowest int64_t, whose magnitude has no signed form.
  uint64_t absoluto = valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
  char digitos[32];
  // Nine digits at least, so one integer digit always stands before the eight decimals: 5 gives
  // "000000005", that is "0" and "00000005". Decimals beyond n are cut: 150000000 with n = 2 gives
  // "1,50".
  snprintf(digitos, sizeof digitos, "%09llu", static_cast<unsigned long long>(absoluto));
  std::string todos(digitos);
  std::string inteiro = todos.substr(0, todos.size() - 8);
  std::string decimais = todos.substr(todos.size() - 8, static_cast<size_t>(n > 0 ? (n > 8 ? 8 : n) : 0));
  return Monta(valor < 0, inteiro, decimais, n > 0);
}
