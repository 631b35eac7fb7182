// Exact arithmetic on unsigned 128-bit magnitudes for a target that has no 128-bit integer type:
// products of two 64-bit values carried in two halves, sums and differences with their carry, and
// quotients rounded to a whole number. The money values (currency.h) and the inventory stand-in's
// average costs build on them, so that no amount ever passes through a double.
#pragma once

#include <cstdint>

namespace u128 {

struct UInt128 {
  uint64_t high;
  uint64_t low;
};

UInt128 Multiply(uint64_t a, uint64_t b);
// Modulo 2^128, as unsigned integers wrap.
UInt128 Add(UInt128 a, UInt128 b);
UInt128 Subtract(UInt128 a, UInt128 b);
bool Less(UInt128 a, UInt128 b);

// n / divisor rounded to the nearest integer, ties to the even quotient. divisor > 0.
UInt128 RoundedQuotient(UInt128 n, uint32_t divisor);
// n / divisor rounded to the nearest integer, ties away from zero. divisor > 0.
UInt128 QuotientHalfAwayFromZero(UInt128 n, uint64_t divisor);

}  // namespace u128
