/*
 * Checks how amounts and digit strings become text, mostly by running tables of inputs and
 * expected strings through each conversion. The amounts go in as scaled integers, so no
 * floating-point rounding can blur an expectation. One test makes task memory fail through a
 * shared hook and must put the former hook back before it ends.
 */
#include "foundation/QVTexto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "platform/com/taskmem.h"

namespace QVTextoTest {

namespace {

// CY counts ten-thousandths, so 15000 stands for 1.50.
CY Valor(int64_t unidades) {
  CY cy;
  cy.int64 = unidades;
  return cy;
}

}  // namespace

TEST(QVTexto, AmountsTheBrazilianWay) {
  // The digits drop the sign and keep at least five places, so -5000 gives 05000. The formatted
  // text shows two decimals unless the last two are nonzero: 15000 gives 1,50 but 12345 gives
  // 1,2345.
  struct Caso { int64_t unidades; const char* formatado; const char* digitos; } casos[] = {
      {12345675000, "1.234.567,50", "12345675000"},
      {-5000, "-0,50", "05000"},
      {0, "0,00", "00000"},
      {12345, "1,2345", "12345"},
      {15000, "1,50", "15000"},
      {10000000, "1.000,00", "10000000"},
      {-1234567890123, "-123.456.789,0123", "1234567890123"},
  };
  for (const Caso& c : casos) {
    char digitos[32];
    EXPECT_STREQ(QVValorParaDigitos(Valor(c.unidades), digitos), c.digitos) << c.unidades;
    EXPECT_STREQ(QVFormataValor(Valor(c.unidades)), c.formatado) << c.unidades;
  }
}

TEST(QVTexto, AmountsWithAFixedNumberOfDecimals) {
  // Surplus decimals are cut, not rounded: 12345675000 with none gives 1.234.567. Past four, zeros
  // fill up.
  struct Caso { int64_t unidades; int n; const char* texto; } casos[] = {
      {12345675000, 0, "1.234.567"}, {12345675000, 2, "1.234.567,50"}, {12345, 6, "1,234500"},
      {12345, 8, "1,23450000"},      {12345, 3, "1,234"},              {-5000, 1, "-0,5"},
  };
  for (const Caso& c : casos) EXPECT_STREQ(QVFormataValorDecimais(Valor(c.unidades), c.n), c.texto) << c.unidades << " " << c.n;

  // Here the integer carries eight decimals, so 150000000 is 1.5.
  struct Caso8 { int64_t bruto; int n; const char* texto; } casos8[] = {
      {123456789012345678, 8, "1.234.567.890,12345678"}, {5, 8, "0,00000005"}, {-150000000, 2, "-1,50"},
      {150000000, 0, "1"},
  };
  for (const Caso8& c : casos8) EXPECT_STREQ(QVFormataValor8(c.bruto, c.n), c.texto) << c.bruto;
}

// The currency text comes from the task allocator: when it cannot be had, no text is made, since
// empty digits would print as zero.
TEST(QVTexto, AnAmountThatCannotBeWrittenForWantOfMemoryThrows) {
  const TaskMemoryFailureForTests antes = SetTaskMemoryFailureForTests([] { return true; });
  char digitos[32];
  // EXPECT rather than ASSERT, so that a failure still reaches the line restoring the hook.
  EXPECT_THROW(QVValorParaDigitos(Valor(1000000), digitos), std::bad_alloc);
  EXPECT_THROW(QVFormataValorDecimais(Valor(1000000), 4), std::bad_alloc);
  EXPECT_THROW(QVFormataValor(Valor(1000000)), std::bad_alloc);
  SetTaskMemoryFailureForTests(antes);
  EXPECT_STREQ(QVFormataValorDecimais(Valor(1000000), 4), "100,0000");
}

TEST(QVTexto, DigitsOnly) {
  char buffer[32];
  EXPECT_EQ(QVExtraiDigitos("12/03-2024 x9", buffer), 9);
  EXPECT_STREQ(buffer, "120320249");
  char texto[] = "a1b2c3";
  EXPECT_STREQ(QVSomenteDigitos(texto), "123");
  EXPECT_STREQ(QVSomenteDigitosTexto(CString("(11) 5555-0000")), "1155550000");
  EXPECT_STREQ(QVNumeroParaTexto(65535), "65535");
}

TEST(QVTexto, PackedDecimalTwoCharactersAByte) {
  // The high nibble comes first; 0xD, 0xE and 0xF give '-', '.' and '/'.
  struct Caso { std::vector<uint8_t> compactado; const char* texto; } casos[] = {
      {{0x12, 0x34, 0x56, 0x78, 0x90, 0x1A}, "12345678901"},  // 0xA ends the text
      {{0x0D, 0x9E, 0x4F}, "0-9.4/"},
      {{0x1C, 0xB2}, "1<;2"},  // nibbles 0xB and 0xC are not special: '0' + n
      {{0xA1, 0x23}, ""},
      {{}, ""},
  };
  for (const Caso& c : casos) {
    char texto[16];
    // The filler ensures that a zero found later was written by the call.
    memset(texto, 'x', sizeof texto);
    QVCompactadoParaTexto(texto, c.compactado.data(), static_cast<int>(c.compactado.size()));
    EXPECT_STREQ(texto, c.texto);
    // Holds even when 0xA ends the text early: A1 23 needs a zero at index 4 too.
    EXPECT_EQ(texto[2 * c.compactado.size()], 0) << "terminated after the last position";
  }
}

}  // namespace QVTextoTest
