/*
 * Computes with 64-bit fixed-point amounts and writes amounts, doubles and decimal texts in the
 * form of a locale. Multiplication and decimal rounding work on unsigned magnitudes with 128-bit
 * intermediates and regain their sign in StoreSigned; addition and subtraction go through the
 * checked builtins and StoreChecked. Both stores leave the result unwritten on overflow. The text
 * functions take their separators from NumbersOf and refuse a locale it does not know.
 * GetNumberFormatA stays in digit strings throughout: it parses, rounds, groups and then adds the
 * sign.
 */
#include "platform/com/currency.h"

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/com/uint128.h"
#include "platform/win32/codepage.h"

namespace {

constexpr uint32_t kScale = 10000;  // a CY counts 1/10,000

// --- Exact arithmetic on magnitudes -------------------------------------------------------------

using u128::Multiply;
using u128::RoundedQuotient;
using u128::UInt128;

// Negates in unsigned arithmetic because the magnitude of INT64_MIN, 2^63, does not fit int64_t.
uint64_t Magnitude(int64_t value) {
  return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// Stores the signed value of a magnitude, or reports the overflow without touching `result`.
HRESULT StoreSigned(bool negative, UInt128 magnitude, CY* result) {
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
  // The negative side reaches one further: 2^63 is accepted as INT64_MIN but overflows as a
  // positive value.
  if (magnitude.high != 0 || magnitude.low > kMaxPositive + (negative ? 1 : 0)) return DISP_E_OVERFLOW;
  result->int64 = negative ? static_cast<int64_t>(0 - magnitude.low) : static_cast<int64_t>(magnitude.low);
  return S_OK;
}

HRESULT StoreChecked(bool overflowed, int64_t value, CY* result) {
  if (overflowed) return DISP_E_OVERFLOW;
  result->int64 = value;
  return S_OK;
}

// A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, which is odd,
// so it gives -2. NaN and infinities come back as they are, for the caller's range test to refuse.
double RoundHalfToEven(double x) {
  const double below = std::floor(x);
  const double fraction = x - below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) return below + 1.0;
  return below;
}

// --- Locales ------------------------------------------------------------------------------------

struct LocaleNumbers {
  const char* decimal_separator;
  const char* thousand_separator;
};

std::optional<LocaleNumbers> NumbersOf(LCID locale) {
  // The low 16 bits alone select the locale. The neutral and default locales share the Brazilian
  // separators.
  switch (locale & 0xFFFF) {
    case LCID_ENGLISH_US:
      return LocaleNumbers{".", ","};
    case LCID_PORTUGUESE_BRAZIL:
    case LOCALE_NEUTRAL:
    case LOCALE_USER_DEFAULT:
    case LOCALE_SYSTEM_DEFAULT:
      return LocaleNumbers{",", "."};
    default:
      return std::nullopt;
  }
}

HRESULT StoreText(const std::string& text, BSTR* result) {
  BSTR bstr = SysAllocString(WideFromAnsi(text).c_str());
  if (bstr == nullptr) return E_OUTOFMEMORY;
  *result = bstr;
  return S_OK;
}

// --- Number texts for GetNumberFormatA ----------------------------------------------------------

struct NumberText {
  bool negative = false;
  std::string integer;   // digits without leading zeros
  std::string fraction;  // digits
};

// Takes an optional minus, digits and at most one point; a second point lands in the fraction and
// fails the digit test. ".5" and "5." are numbers, while "", "-" and "." are not. "-007.50" gives
// negative, "7" and "50".
std::optional<NumberText> ParseNumberText(std::string_view text) {
  NumberText number;
  if (!text.empty() && text.front() == '-') {
    number.negative = true;
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  const std::string_view integer = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  const auto all_digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == s.npos; };
  if (integer.empty() && fraction.empty()) return std::nullopt;
  if (!all_digits(integer) || !all_digits(fraction)) return std::nullopt;
  // For "000" the search finds nothing, and the minimum turns npos into the size, since substr
  // would throw on npos. Zero is therefore an empty integer part, which IsZero and the
  // leading-zero choice rely on.
  number.integer = integer.substr(std::min(integer.find_first_not_of('0'), integer.size()));
  number.fraction = fraction;
  return number;
}

// Adds one unit in the last place of the digits; true when it carries out of the first digit.
bool Increment(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  // Also reached for an empty string, so when no decimals are kept the carry passes straight on to
  // the integer part.
  return true;
}

// Leaves exactly `decimals` fraction digits. With two decimals, "999.995" drops a 5 and rounds up:
// "99" becomes "00" and carries, "999" becomes "000" and carries, and the inserted 1 makes
// 1000.00.
void RoundHalfAwayFromZero(NumberText& number, size_t decimals) {
  if (number.fraction.size() <= decimals) {
    number.fraction.append(decimals - number.fraction.size(), '0');
    return;
  }
  // Read before the resize cuts this digit off. The first dropped digit settles the rounding, as
  // the sign is kept apart.
  const bool round_up = number.fraction[decimals] >= '5';
  number.fraction.resize(decimals);
  if (round_up && Increment(number.fraction) && Increment(number.integer))
    number.integer.insert(0, 1, '1');
}

bool IsZero(const NumberText& number) {
  return number.integer.empty() && number.fraction.find_first_not_of('0') == std::string::npos;
}

std::string Grouped(const std::string& digits, UINT grouping, const char* separator) {
  // Must leave here, as a group of size 0 would never shorten `end` in the loop below.
  if (grouping == 0) return digits;
  // 32 means a last group of three and groups of two before it: 1234567 becomes 12,34,567, where 3
  // gives 1,234,567.
  const size_t first_group = grouping == 32 ? 3 : grouping;
  const size_t later_groups = grouping == 32 ? 2 : grouping;
  std::string result;
  size_t end = digits.size();
  // The strict comparison keeps a separator from standing before the first digit: 123 stays 123.
  for (size_t group = first_group; end > group; group = later_groups) {
    result.insert(0, separator + digits.substr(end - group, group));
    end -= group;
  }
  return digits.substr(0, end) + result;
}

std::string WithSign(const std::string& number, UINT negative_order) {
  switch (negative_order) {
    case 0: return "(" + number + ")";
    case 1: return "-" + number;
    case 2: return "- " + number;
    case 3: return number + "-";
    // Reached with order 4, since IsValidFormat refuses larger values.
    default: return number + " -";
  }
}

bool IsValidFormat(const NUMBERFMTA& format) {
  return format.NumDigits <= 9 && (format.Grouping <= 9 || format.Grouping == 32) &&
         format.NegativeOrder <= 4 && format.lpDecimalSep != nullptr && format.lpThousandSep != nullptr;
}

// Zero is distinct from success, which counts at least the terminator.
int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

HRESULT VarCyFromR8(double value, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  const double rounded = RoundHalfToEven(value * kScale);
  // Negated test so that NaN fails too.
  if (!(rounded >= -0x1p63 && rounded < 0x1p63)) return DISP_E_OVERFLOW;
  // The range test has to come first, because converting a double that does not fit is undefined.
  // The range is half-open: -2^63 fits int64_t and 2^63 does not.
  result->int64 = static_cast<int64_t>(rounded);
  return S_OK;
}

HRESULT VarCyFromR4(float value, CY* result) { return VarCyFromR8(static_cast<double>(value), result); }

HRESULT VarCyFromI4(LONG value, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  // Needs no overflow check: 2^31 x 10,000 is about 2.1 x 10^13.
  result->int64 = static_cast<int64_t>(value) * kScale;
  return S_OK;
}

HRESULT VarR8FromCy(CY value, double* result) {
  if (result == nullptr) return E_INVALIDARG;
  *result = static_cast<double>(value.int64) / kScale;
  return S_OK;
}

HRESULT VarCyAdd(CY left, CY right, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  int64_t sum;
  const bool overflowed = __builtin_add_overflow(left.int64, right.int64, &sum);
  return StoreChecked(overflowed, sum, result);
}

HRESULT VarCySub(CY left, CY right, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  int64_t difference;
  const bool overflowed = __builtin_sub_overflow(left.int64, right.int64, &difference);
  return StoreChecked(overflowed, difference, result);
}

HRESULT VarCyMul(CY left, CY right, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  // (a / 10^4) x (b / 10^4) = (a x b / 10^4) / 10^4: the exact product carries eight decimals.
  const UInt128 product = Multiply(Magnitude(left.int64), Magnitude(right.int64));
  // 1.5 x -2 is 15000 x 20000 = 300,000,000 in magnitude; divided by 10,000 that is 30000, stored
  // as -30000, which is -3.
  return StoreSigned((left.int64 < 0) != (right.int64 < 0), RoundedQuotient(product, kScale), result);
}

HRESULT VarCyMulI4(CY left, LONG right, CY* result) {
  CY scaled;
  // The status can be ignored: the pointer is not null and every LONG fits. VarCyMul checks
  // `result`.
  VarCyFromI4(right, &scaled);
  return VarCyMul(left, scaled, result);
}

HRESULT VarCyAbs(CY value, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  // The most negative amount has no positive counterpart and gives DISP_E_OVERFLOW; VarCyNeg
  // behaves alike.
  return StoreSigned(false, {0, Magnitude(value.int64)}, result);
}

HRESULT VarCyNeg(CY value, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  return StoreSigned(value.int64 > 0, {0, Magnitude(value.int64)}, result);
}

HRESULT VarCyFix(CY value, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  // Integer division drops the fraction towards zero: -1.5 gives -1, where VarCyInt gives -2.
  result->int64 = value.int64 / kScale * kScale;
  return S_OK;
}

HRESULT VarCyInt(CY value, CY* result) {
  if (result == nullptr) return E_INVALIDARG;
  int64_t units = value.int64 / kScale;
  // The remainder has the sign of the value, so a negative amount with a fraction goes one unit
  // lower: -15000 gives -1, then -2. A whole -20000 stays at -2.
  if (value.int64 % kScale < 0) --units;
  int64_t floored;
  // Flooring can leave the range: INT64_MIN has a fraction, and the whole unit below it does not
  // fit.
  const bool overflowed = __builtin_mul_overflow(units, static_cast<int64_t>(kScale), &floored);
  return StoreChecked(overflowed, floored, result);
}

HRESULT VarCyRound(CY value, int decimals, CY* result) {
  if (result == nullptr || decimals < 0) return E_INVALIDARG;
  if (decimals >= 4) {
    *result = value;
    return S_OK;
  }
  // Becomes 10^(4 - decimals), the count of one unit in the last kept place: 100 for two decimals.
  uint32_t unit = 1;
  for (int i = decimals; i < 4; ++i) unit *= 10;
  const UInt128 units = RoundedQuotient({0, Magnitude(value.int64)}, unit);
  // The product is formed in 128 bits, so an amount rounded up past the limit is seen as an
  // overflow instead of wrapping.
  return StoreSigned(value.int64 < 0, Multiply(units.low, unit), result);
}

HRESULT VarI4FromCy(CY value, LONG* result) {
  if (result == nullptr) return E_INVALIDARG;
  const UInt128 units = RoundedQuotient({0, Magnitude(value.int64)}, 10000);
  // The quotient is below 10^15, so the cast and the negation cannot overflow; the LONG range is
  // tested before narrowing.
  const int64_t whole = value.int64 < 0 ? -static_cast<int64_t>(units.low) : static_cast<int64_t>(units.low);
  if (whole < INT32_MIN || whole > INT32_MAX) return DISP_E_OVERFLOW;
  *result = static_cast<LONG>(whole);
  return S_OK;
}

HRESULT VarCyCmp(CY left, CY right) {
  if (left.int64 < right.int64) return VARCMP_LT;
  return left.int64 == right.int64 ? VARCMP_EQ : VARCMP_GT;
}

HRESULT VarBstrFromCy(CY value, LCID locale, ULONG /*flags*/, BSTR* result) {
  const auto numbers = NumbersOf(locale);
  if (result == nullptr || !numbers) return E_INVALIDARG;
  const uint64_t magnitude = Magnitude(value.int64);
  // The sign is written separately because the whole part of -0.5 is 0 and could not carry it.
  std::string text = value.int64 < 0 ? "-" : "";
  text += std::to_string(magnitude / kScale);
  char decimals[8];
  // Padding keeps the place of each digit: 10500 splits into 1 and "0500", trimmed to 1.05;
  // without it the text would read 1.5.
  snprintf(decimals, sizeof decimals, "%04u", static_cast<unsigned>(magnitude % kScale));
  std::string fraction = decimals;
  // For "0000" the search gives npos, and adding 1 wraps to 0, so the whole fraction goes and no
  // separator is written.
  fraction.erase(fraction.find_last_not_of('0') + 1);
  if (!fraction.empty()) text += numbers->decimal_separator + fraction;
  return StoreText(text, result);
}

HRESULT VarBstrFromR8(double value, LCID locale, ULONG /*flags*/, BSTR* result) {
  const auto numbers = NumbersOf(locale);
  if (result == nullptr || !numbers) return E_INVALIDARG;
  if (!std::isfinite(value)) return DISP_E_OVERFLOW;
  char digits[40];
  // %G switches to the exponent form exactly outside the exponents -5..14 described in the
  // header, and drops trailing zeros. Zero is written "0" also when it is negative.
  snprintf(digits, sizeof digits, "%.15G", value == 0.0 ? 0.0 : value);
  std::string text = digits;
  // Every locale of ours has a one-character separator.
  if (const size_t point = text.find('.'); point != std::string::npos) text[point] = *numbers->decimal_separator;
  return StoreText(text, result);
}

int GetNumberFormatA(LCID locale, DWORD flags, LPCSTR value, const NUMBERFMTA* format, LPSTR text,
                     int size) {
  const auto numbers = NumbersOf(locale);
  if (!numbers || value == nullptr || size < 0 || (size > 0 && text == nullptr))
    return Fail(ERROR_INVALID_PARAMETER);
  // A caller's own format allows no flags; the locale's format allows LOCALE_NOUSEROVERRIDE.
  if (format != nullptr ? flags != 0 : (flags & ~LOCALE_NOUSEROVERRIDE) != 0)
    return Fail(ERROR_INVALID_FLAGS);
  // Two decimals, a leading zero, groups of three and a minus in front: "-1234.5" becomes
  // "-1,234.50" in US English.
  const NUMBERFMTA locale_format = {2, 1, 3, numbers->decimal_separator, numbers->thousand_separator, 1};
  const NUMBERFMTA& f = format != nullptr ? *format : locale_format;
  auto number = ParseNumberText(value);
  if (!number || !IsValidFormat(f)) return Fail(ERROR_INVALID_PARAMETER);

  RoundHalfAwayFromZero(*number, f.NumDigits);
  std::string formatted = number->integer.empty() ? (f.LeadingZero ? "0" : "")
                                                  : Grouped(number->integer, f.Grouping, f.lpThousandSep);
  if (f.NumDigits > 0) formatted += f.lpDecimalSep + number->fraction;
  // Tested after rounding, so "-0.001" with two decimals gives "0.00" without a sign.
  if (number->negative && !IsZero(*number)) formatted = WithSign(formatted, f.NegativeOrder);

  // Counts the terminator. Size 0 asks for this length, and a buffer that is too small fails
  // before anything is written to it.
  const int needed = static_cast<int>(formatted.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  formatted.copy(text, formatted.size());
  text[formatted.size()] = '\0';
  return needed;
}
