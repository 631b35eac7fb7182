/*
 * Checks how CY and double values become text, and how GetNumberFormatA rounds, pads and groups a
 * plain decimal text. Take and Formatted turn the results into std::string, so the tables compare
 * whole texts. The input text must use "." for decimals whatever the output format says, which is
 * why the last test, chaining both steps, asks for the double's text in US English.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "platform/com/currency.h"
#include "platform/win32/codepage.h"

namespace NumberTextTest {

namespace {

// Takes a count of ten-thousandths: Cy(12345000) is 1234.5.
CY Cy(int64_t units) {
  CY value;
  value.int64 = units;
  return value;
}

// The text of a BSTR, freed afterwards.
std::string Take(BSTR bstr) {
  // The characters are copied before the BSTR is freed, and the length comes from the BSTR itself
  // rather than from a search for a zero.
  std::string text = AnsiFromWide(std::u16string_view(bstr, SysStringLen(bstr)));
  SysFreeString(bstr);
  return text;
}

// The money format of the value classes: "." between thousands, "," before `decimals` decimals.
NUMBERFMTA MoneyFormat(UINT decimals) { return {decimals, 1, 3, ",", ".", 1}; }

// Folds success and failure into one string, so a table can expect either. A refusal reads "failed
// with 87", 87 being ERROR_INVALID_PARAMETER.
std::string Formatted(const char* value, const NUMBERFMTA& format) {
  char text[100] = "untouched";
  const int written = GetNumberFormatA(0, 0, value, &format, text, sizeof text);
  if (written == 0) return "failed with " + std::to_string(GetLastError());
  // The returned count includes the terminating zero, hence the + 1.
  EXPECT_EQ(written, static_cast<int>(strlen(text)) + 1) << value;
  return text;
}

}  // namespace

TEST(NumberText, CurrencyTextDropsTrailingZerosOfTheDecimals) {
  // Four decimals are the starting point and their trailing zeros go, with the decimal sign too if
  // none remain: 12345000 is 1234.5000, shown as "1234,5", and 20000 is just "2". The default user
  // locale writes the Brazilian comma.
  struct Case { int64_t units; LCID locale; const char* text; } cases[] = {
      {12345000, LCID_PORTUGUESE_BRAZIL, "1234,5"},
      {20000, LCID_PORTUGUESE_BRAZIL, "2"},
      {-2500, LCID_PORTUGUESE_BRAZIL, "-0,25"},
      {0, LCID_PORTUGUESE_BRAZIL, "0"},
      {1, LCID_PORTUGUESE_BRAZIL, "0,0001"},
      {-1, LCID_PORTUGUESE_BRAZIL, "-0,0001"},
      {12345678901230, LCID_PORTUGUESE_BRAZIL, "1234567890,123"},  // no thousands separator
      {std::numeric_limits<int64_t>::max(), LCID_PORTUGUESE_BRAZIL, "922337203685477,5807"},
      {std::numeric_limits<int64_t>::min(), LCID_PORTUGUESE_BRAZIL, "-922337203685477,5808"},
      {12345000, LCID_ENGLISH_US, "1234.5"},
      {12345000, LOCALE_USER_DEFAULT, "1234,5"},
  };
  for (const Case& c : cases) {
    BSTR text = nullptr;
    // ASSERT ends the test at a failed conversion, before Take reads a text that was not made.
    ASSERT_EQ(VarBstrFromCy(Cy(c.units), c.locale, LOCALE_NOUSEROVERRIDE, &text), S_OK);
    EXPECT_EQ(Take(text), c.text);
  }
  BSTR untouched = nullptr;
  EXPECT_EQ(VarBstrFromCy(Cy(1), 1031, 0, &untouched), E_INVALIDARG);  // a locale we lack
  EXPECT_EQ(untouched, nullptr);
}

TEST(NumberText, DoubleTextHasFifteenSignificantDigitsAndSwitchesToExponents) {
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 and shows as
  // "0.3". The plain form ends where 1e15 would need a sixteenth digit and, at the small end,
  // between 0.0001 and 0.00001. Exponents have a sign and at least two digits, and negative zero
  // loses its sign.
  struct Case { double value; LCID locale; const char* text; } cases[] = {
      {1234.5, LCID_ENGLISH_US, "1234.5"},
      {-0.5, LCID_ENGLISH_US, "-0.5"},
      {0.0, LCID_ENGLISH_US, "0"},
      {-0.0, LCID_ENGLISH_US, "0"},
      {0.1 + 0.2, LCID_ENGLISH_US, "0.3"},
      {1.0 / 3.0, LCID_ENGLISH_US, "0.333333333333333"},
      {1234567.89, LCID_ENGLISH_US, "1234567.89"},
      {922337203685477.5807, LCID_ENGLISH_US, "922337203685478"},
      {123456789012345.0, LCID_ENGLISH_US, "123456789012345"},
      {1e15, LCID_ENGLISH_US, "1E+15"},
      {1.5e20, LCID_ENGLISH_US, "1.5E+20"},
      {-2.5e-7, LCID_ENGLISH_US, "-2.5E-07"},
      {0.0001, LCID_ENGLISH_US, "0.0001"},
      {0.00001, LCID_ENGLISH_US, "1E-05"},
      {1234.5, LCID_PORTUGUESE_BRAZIL, "1234,5"},
  };
  for (const Case& c : cases) {
    BSTR text = nullptr;
    ASSERT_EQ(VarBstrFromR8(c.value, c.locale, LOCALE_NOUSEROVERRIDE, &text), S_OK);
    EXPECT_EQ(Take(text), c.text) << c.value;
  }
  BSTR untouched = nullptr;
  EXPECT_EQ(VarBstrFromR8(std::numeric_limits<double>::infinity(), LCID_ENGLISH_US, 0, &untouched),
            DISP_E_OVERFLOW);
  EXPECT_EQ(untouched, nullptr);
}

TEST(NumberText, NumberFormatRoundsPadsAndGroups) {
  // Rounding works on the decimal digits, half away from zero, unlike the ties to even of the
  // currency calls: "0.125" gives "0,13", not "0,12". The sign is settled after rounding, so
  // "-0.004" prints without one, and grouping follows the carry, as "999.995" shows.
  struct Case { const char* value; UINT decimals; const char* text; } cases[] = {
      {"1234.5", 4, "1.234,5000"},
      {"-0.5", 2, "-0,50"},
      {"1234567.89", 2, "1.234.567,89"},
      {"1234567.89", 0, "1.234.568"},
      {"0.125", 2, "0,13"},          // half away from zero
      {"-0.125", 2, "-0,13"},
      {"0.1249999", 2, "0,12"},
      {"999.995", 2, "1.000,00"},    // carry into a new digit and a new group
      {"-0.004", 2, "0,00"},         // rounds to zero: no sign
      {"0", 2, "0,00"},
      {".5", 2, "0,50"},
      {"5.", 0, "5"},
      {"007", 0, "7"},
      {"123", 2, "123,00"},
      {"123456", 1, "123.456,0"},
      {"1000", 0, "1.000"},
      {"0.00000001", 8, "0,00000001"},
  };
  for (const Case& c : cases) EXPECT_EQ(Formatted(c.value, MoneyFormat(c.decimals)), c.text) << c.value;
}

TEST(NumberText, NumberFormatHonoursTheOtherFormatFields) {
  // The braces give decimals, leading zero, grouping, decimal sign, thousands sign and negative
  // order. Without the leading zero, 0.5 starts at the decimal sign.
  EXPECT_EQ(Formatted("0.5", {2, 0, 3, ",", ".", 1}), ",50");
  EXPECT_EQ(Formatted("1234567", {0, 1, 0, ",", ".", 1}), "1234567");
  // Grouping 32 means three digits next to the decimal sign and then groups of two: 12,34,567.
  EXPECT_EQ(Formatted("1234567.5", {1, 1, 32, ".", ",", 1}), "12,34,567.5");
  EXPECT_EQ(Formatted("1234567", {0, 1, 4, ",", " ", 1}), "123 4567");
  EXPECT_EQ(Formatted("1234", {0, 1, 3, ",", "--", 1}), "1--234");
  // Indexed by the negative order, 0 to 4, so the position in this array is part of the
  // expectation.
  const char* negatives[] = {"(1,5)", "-1,5", "- 1,5", "1,5-", "1,5 -"};
  for (UINT order = 0; order < 5; ++order)
    EXPECT_EQ(Formatted("-1.5", {1, 1, 3, ",", ".", order}), negatives[order]);
}

TEST(NumberText, NumberFormatRefusesBadTextAndFormats) {
  // Only digits, one "." and a leading "-" are accepted, with at least one digit; spaces, a plus
  // sign, a comma or an exponent make the text invalid.
  const char* bad_values[] = {"1E-05", "", "-", ".", "1.2.3", " 1", "1 ", "+1", "1,5", "--1", "1-"};
  for (const char* value : bad_values)
    EXPECT_EQ(Formatted(value, MoneyFormat(2)), "failed with 87") << value;
  EXPECT_EQ(Formatted("1", {10, 1, 3, ",", ".", 1}), "failed with 87");
  // Grouping 10 is refused although 32 is accepted above, so the valid values are not a simple
  // range.
  EXPECT_EQ(Formatted("1", {2, 1, 10, ",", ".", 1}), "failed with 87");
  EXPECT_EQ(Formatted("1", {2, 1, 3, ",", ".", 5}), "failed with 87");
  EXPECT_EQ(Formatted("1", {2, 1, 3, nullptr, ".", 1}), "failed with 87");
  EXPECT_EQ(Formatted("1", {2, 1, 3, ",", nullptr, 1}), "failed with 87");

  const NUMBERFMTA format = MoneyFormat(2);
  char text[16];
  EXPECT_EQ(GetNumberFormatA(0, 0, nullptr, &format, text, sizeof text), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetNumberFormatA(1031, 0, "1", &format, text, sizeof text), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A null buffer is an error when its size is not zero; with size zero it asks for the length
  // needed.
  EXPECT_EQ(GetNumberFormatA(0, 0, "1", &format, nullptr, 16), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Flags cannot be combined with an explicit format, and the error is a different one from that
  // of a bad parameter.
  EXPECT_EQ(GetNumberFormatA(0, LOCALE_NOUSEROVERRIDE, "1", &format, text, sizeof text), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST(NumberText, NumberFormatReportsTheSizeItNeeds) {
  const NUMBERFMTA format = MoneyFormat(4);
  EXPECT_EQ(GetNumberFormatA(0, 0, "1234.5", &format, nullptr, 0), 11);  // "1.234,5000" + zero
  char text[11];
  // Clears the error left by earlier calls, so that the code checked next must come from this
  // failure.
  SetLastError(0);
  EXPECT_EQ(GetNumberFormatA(0, 0, "1234.5", &format, text, 10), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetNumberFormatA(0, 0, "1234.5", &format, text, 11), 11);
  EXPECT_STREQ(text, "1.234,5000");
}

TEST(NumberText, NumberFormatWithoutFormatUsesTheLocale) {
  char text[32];
  // With a null format the locale supplies the signs and two decimals, so -1234.567 rounds to
  // -1,234.57. LOCALE_NOUSEROVERRIDE is valid in this form, while flag 1 below is still refused.
  EXPECT_GT(GetNumberFormatA(LCID_ENGLISH_US, LOCALE_NOUSEROVERRIDE, "-1234.567", nullptr, text, 32), 0);
  EXPECT_STREQ(text, "-1,234.57");
  EXPECT_GT(GetNumberFormatA(LCID_PORTUGUESE_BRAZIL, 0, "1234.567", nullptr, text, 32), 0);
  EXPECT_STREQ(text, "1.234,57");
  EXPECT_EQ(GetNumberFormatA(LCID_ENGLISH_US, 1, "1", nullptr, text, 32), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

// The money classes' text: the double's text under 1033, then the money format.
TEST(NumberText, DoubleTextFeedsTheNumberFormat) {
  struct Case { double value; UINT decimals; const char* text; } cases[] = {
      {1234.5, 4, "1.234,5000"},
      {-0.5, 2, "-0,50"},
      {1234567.89, 2, "1.234.567,89"},
      {42.0, 0, "42"},
      {0.00001, 8, "failed with 87"},  // "1E-05" is not a number text for the formatter
  };
  for (const Case& c : cases) {
    BSTR bstr = nullptr;
    // The locale matters: Brazilian text would be "1234,5", and the formatter refuses a comma in
    // its input.
    ASSERT_EQ(VarBstrFromR8(c.value, LCID_ENGLISH_US, LOCALE_NOUSEROVERRIDE, &bstr), S_OK);
    // The string returned by Take lives until the end of this statement, so the pointer from c_str
    // stays valid throughout the call.
    EXPECT_EQ(Formatted(Take(bstr).c_str(), MoneyFormat(c.decimals)), c.text) << c.value;
  }
}

}  // namespace NumberTextTest
