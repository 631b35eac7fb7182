#include "platform/com/uint128.h"

namespace u128 {

UInt128 Multiply(uint64_t a, uint64_t b) {
  const uint64_t a_low = a & 0xFFFFFFFF, a_high = a >> 32;
  const uint64_t b_low = b & 0xFFFFFFFF, b_high = b >> 32;
  const uint64_t low_low = a_low * b_low;
  const uint64_t high_low = a_high * b_low;
  const uint64_t low_high = a_low * b_high;
  const uint64_t high_high = a_high * b_high;
  const uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFF) + (low_high & 0xFFFFFFFF);
  return {high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFFFFFF)};
}

UInt128 Add(UInt128 a, UInt128 b) {
  const uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

UInt128 Subtract(UInt128 a, UInt128 b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

bool Less(UInt128 a, UInt128 b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }

UInt128 RoundedQuotient(UInt128 n, uint32_t divisor) {
  const uint32_t limbs[4] = {static_cast<uint32_t>(n.high >> 32), static_cast<uint32_t>(n.high),
                             static_cast<uint32_t>(n.low >> 32), static_cast<uint32_t>(n.low)};
  uint64_t quotient_limbs[4];
  uint64_t remainder = 0;
  for (int i = 0; i < 4; ++i) {
    const uint64_t part = (remainder << 32) | limbs[i];
    quotient_limbs[i] = part / divisor;
    remainder = part % divisor;
  }
  UInt128 q = {(quotient_limbs[0] << 32) | quotient_limbs[1], (quotient_limbs[2] << 32) | quotient_limbs[3]};
  const bool odd = (q.low & 1) != 0;
  if (2 * remainder > divisor || (2 * remainder == divisor && odd)) q = Add(q, {0, 1});
  return q;
}

// Bit by bit, as a divisor of 64 bits leaves no smaller limbs to divide by.
UInt128 QuotientHalfAwayFromZero(UInt128 n, uint64_t divisor) {
  UInt128 q = {0, 0};
  uint64_t remainder = 0;
  for (int bit = 127; bit >= 0; --bit) {
    // The remainder is below the divisor, so after the shift it is below twice the divisor: one
    // subtraction brings it back, also when the shift carried out of its 64 bits.
    const bool carry = (remainder >> 63) != 0;
    const uint64_t next = bit >= 64 ? (n.high >> (bit - 64)) & 1 : (n.low >> bit) & 1;
    remainder = (remainder << 1) | next;
    if (carry || remainder >= divisor) {
      remainder -= divisor;
      if (bit >= 64)
        q.high |= uint64_t{1} << (bit - 64);
      else
        q.low |= uint64_t{1} << bit;
    }
  }
  if (remainder >= divisor - remainder) q = Add(q, {0, 1});
  return q;
}

}  // namespace u128
