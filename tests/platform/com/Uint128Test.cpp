// The exact 128-bit arithmetic under the money values and the inventory's averages: carries across
// the halves, and the quotient by a 64-bit divisor rounded half away from zero, also by divisors
// whose top bit is set (where the remainder's shift carries out of 64 bits).
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/com/uint128.h"

namespace Uint128Test {

namespace {

using u128::UInt128;

bool Igual(UInt128 a, UInt128 b) { return a.high == b.high && a.low == b.low; }

TEST(Uint128, SumsDifferencesAndProductsCarryAcrossTheHalves) {
  EXPECT_TRUE(Igual(u128::Add({0, UINT64_MAX}, {0, 1}), {1, 0}));
  EXPECT_TRUE(Igual(u128::Subtract({1, 0}, {0, 1}), {0, UINT64_MAX}));
  EXPECT_TRUE(Igual(u128::Multiply(UINT64_MAX, UINT64_MAX), {UINT64_MAX - 1, 1}));
  EXPECT_TRUE(u128::Less({0, UINT64_MAX}, {1, 0}));
  EXPECT_FALSE(u128::Less({1, 0}, {1, 0}));
}

TEST(Uint128, TheQuotientByA64BitDivisorRoundsHalfAwayFromZero) {
  constexpr uint64_t kAlto = (uint64_t{1} << 63) + 1;
  constexpr uint64_t kPar = (uint64_t{1} << 63) + 2;
  const struct {
    UInt128 n;
    uint64_t divisor;
    UInt128 quociente;
  } casos[] = {
      {{0, 5}, 2, {0, 3}},   // 2.5: away from zero, not to the even 2
      {{0, 7}, 2, {0, 4}},   // 3.5
      {{0, 4}, 3, {0, 1}},   // 1.33
      {{0, 5}, 3, {0, 2}},   // 1.67
      {{0, 0}, 9, {0, 0}},
      {{1, 0}, kAlto, {0, 2}},  // 2^64 / (2^63 + 1) = 1.99999...
      {u128::Multiply(UINT64_MAX, UINT64_MAX), UINT64_MAX, {0, UINT64_MAX}},
      // 1.5 x (2^64 - 1) = 2^64 + 2^63 - 1.5
      {u128::Multiply(UINT64_MAX, 3), 2, {1, (uint64_t{1} << 63) - 1}},
      {u128::Add(u128::Multiply(kPar, 1000), {0, kPar / 2 - 1}), kPar, {0, 1000}},  // just below the half
      {u128::Add(u128::Multiply(kPar, 1000), {0, kPar / 2}), kPar, {0, 1001}},      // the half
  };
  for (const auto& caso : casos) {
    const UInt128 q = u128::QuotientHalfAwayFromZero(caso.n, caso.divisor);
    EXPECT_TRUE(Igual(q, caso.quociente)) << caso.n.high << ":" << caso.n.low << " / " << caso.divisor << " = "
                                          << q.high << ":" << q.low;
  }
}

}  // namespace

}  // namespace Uint128Test
