// The exact products of quantities and money: sign, rounding half away from zero, and the edge of
// the 64-bit count, where the value classes' products fail and keep their old value.
#include <gtest/gtest.h>

#include <cstdint>

#include "rules/PPQuantidade.h"

namespace {

constexpr int64_t kMaximo = INT64_MAX;
constexpr int64_t kMinimo = INT64_MIN;

TEST(Quantidade, ASumIsExactToTheEdgeOfTheCountAndRefusedPastIt) {
  struct Caso {
    int64_t a, b;
    bool cabe;
    int64_t resultado;
  };
  const Caso casos[] = {
      {kMaximo - 1, 1, true, kMaximo}, {kMaximo, 1, false, 0},       {kMinimo + 1, -1, true, kMinimo},
      {kMinimo, -1, false, 0},         {kMaximo, kMinimo, true, -1}, {kMaximo, kMaximo, false, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.a << " + " << caso.b);
    int64_t resultado = 77;
    EXPECT_EQ(PPSoma(caso.a, caso.b, resultado), caso.cabe);
    EXPECT_EQ(resultado, caso.cabe ? caso.resultado : 77) << "a refusal leaves the result as it was";
  }
}

TEST(Quantidade, TheProductQuotientIsExactRoundsHalfAwayFromZeroAndRefusesWhatPasses64Bits) {
  struct Caso {
    int64_t a, b, c, d;
    bool cabe;
    int64_t resultado;
  };
  const Caso casos[] = {
      {7, 3, 2, 1, true, 11},     // 10,5 up
      {-7, 3, 2, 1, true, -11},   // -10,5 away from zero
      {7, -3, -2, 1, true, 11},   // two signs cancel
      {5, 3, 4, 1, true, 4},      // 3,75
      {-5, 3, 4, 1, true, -4},
      {13, 1, 5, 1, true, 3},     // 2,6
      {kMaximo, kMaximo, kMaximo, 1, true, kMaximo},  // a 126-bit product divided back
      {kMaximo, 1, 1, 1, true, kMaximo},
      {kMinimo, 1, 1, 1, true, kMinimo},
      {kMinimo, -1, 1, 1, false, 0},                  // 2^63
      {kMaximo, 2, 1, 1, false, 0},
      {kMaximo, 2, 2, 1, true, kMaximo},
      {kMaximo, kMaximo, 1, kMaximo, true, kMaximo},  // a divisor of two factors
      {3, 1000000000000, 2000000000000, 1, true, 2},  // 1,5 with a divisor past 32 bits
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.a << " x " << caso.b << " / " << caso.c << " x " << caso.d);
    int64_t resultado = 77;
    EXPECT_EQ(PPProdutoQuociente(caso.a, caso.b, caso.c, caso.d, resultado), caso.cabe);
    EXPECT_EQ(resultado, caso.cabe ? caso.resultado : 77) << "a refusal leaves the result as it was";
  }
}

TEST(Quantidade, AFixedProductIsRoundedToItsDecimalsAndRescaledWithinTheCount) {
  int64_t total = 0;
  // 3 x 1,23456789 = 3,70370367: to the cent, in four decimals.
  ASSERT_TRUE(PPMultiplicaFixo({30000, 4}, {123456789, 8}, 2, 4, total));
  EXPECT_EQ(total, 37000);
  // 0,0050 x 1 at two decimals: a half cent goes up, also below zero.
  ASSERT_TRUE(PPMultiplicaFixo({50, 4}, {100000000, 8}, 2, 4, total));
  EXPECT_EQ(total, 100);
  ASSERT_TRUE(PPMultiplicaFixo({-50, 4}, {100000000, 8}, 2, 4, total));
  EXPECT_EQ(total, -100);
  // Rounded within the count but rescaled past it.
  EXPECT_FALSE(PPMultiplicaFixo({kMaximo, 8}, {1, 0}, 0, 8, total));
  EXPECT_EQ(total, -100);
  ASSERT_TRUE(PPMultiplicaFixo({kMaximo, 8}, {1, 0}, 8, 8, total));
  EXPECT_EQ(total, kMaximo);
}

}  // namespace
