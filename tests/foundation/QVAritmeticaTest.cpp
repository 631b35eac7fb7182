// The one arithmetic of figures: sums, products, quotients, weighted means and quotients over sums
// of fractions, exact in sign and rounding (half away from zero) up to the edge of the 64-bit
// count, and refused past it with the output as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/QVAritmetica.h"

namespace {

constexpr int64_t kMaximo = INT64_MAX;
constexpr int64_t kMinimo = INT64_MIN;

TEST(Quantidade, ASumOrDifferenceIsExactToTheEdgeOfTheCountAndRefusedPastIt) {
  struct Caso {
    int64_t a, b;
    bool soma;  // a + b, or a - b
    bool cabe;
    int64_t resultado;
  };
  const Caso casos[] = {
      {kMaximo - 1, 1, true, true, kMaximo},  {kMaximo, 1, true, false, 0},       {kMinimo + 1, -1, true, true, kMinimo},
      {kMinimo, -1, true, false, 0},          {kMaximo, kMinimo, true, true, -1}, {kMaximo, kMaximo, true, false, 0},
      {kMinimo + 1, 1, false, true, kMinimo}, {kMinimo, 1, false, false, 0},      {0, kMinimo, false, false, 0},
      {-1, kMinimo, false, true, kMaximo},    {kMaximo, -1, false, false, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.a << (caso.soma ? " + " : " - ") << caso.b);
    int64_t resultado = 77;
    EXPECT_EQ(caso.soma ? PPSoma(caso.a, caso.b, resultado) : PPDiferenca(caso.a, caso.b, resultado), caso.cabe);
    EXPECT_EQ(resultado, caso.cabe ? caso.resultado : 77) << "a refusal leaves the result as it was";
  }
}

// Terms of either sign in any order: only the result decides, not a partial sum on the way.
TEST(Quantidade, AnExactSumPassesTheFieldOnlyWhenItsResultDoes) {
  struct Caso {
    const char* nome;
    std::vector<int64_t> mais, menos;
    int sinal;
    bool cabe;
    int64_t resultado;
  };
  const Caso casos[] = {
      {"up and back", {kMaximo, kMaximo}, {kMaximo}, 1, true, kMaximo},
      {"down and back", {kMinimo, kMinimo}, {kMinimo}, -1, true, kMinimo},
      {"taking off the most negative", {-1}, {kMinimo}, 1, true, kMaximo},
      {"one past the top", {kMaximo, 1}, {}, 1, false, 0},
      {"one past the bottom", {kMinimo}, {1}, -1, false, 0},
      {"far below", {}, {kMaximo, kMaximo, kMaximo}, -1, false, 0},
      {"nothing left", {kMaximo, kMaximo}, {kMaximo, kMaximo}, 0, true, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    PPSomaExata soma;
    for (int64_t parcela : caso.mais) soma.Mais(parcela);
    for (int64_t parcela : caso.menos) soma.Menos(parcela);
    EXPECT_EQ(soma.Sinal(), caso.sinal);
    int64_t resultado = 77;
    EXPECT_EQ(soma.Resultado(resultado), caso.cabe);
    EXPECT_EQ(resultado, caso.cabe ? caso.resultado : 77);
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
      // A divisor of 0 is refused, whichever factor is 0 and however wide the dividend.
      {5, 1, 0, 1, false, 0},
      {0, 7, 0, 1, false, 0},
      {5, 1, 1, 0, false, 0},
      {kMaximo, kMaximo, 0, kMaximo, false, 0},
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

TEST(Quantidade, AFixedQuotientIsRoundedToItsDecimalsAndRescaledWithinTheCount) {
  struct Caso {
    int64_t a, b;
    int casas;
    bool cabe;
    int64_t resultado;
  };
  const Caso casos[] = {
      {10000, 30000, 4, true, 3333},                   // 1 / 3 at four decimals
      {10000, 80000, 2, true, 1300},                   // 0,125 to the cent: the half goes up
      {-10000, 80000, 2, true, -1300},                 // and away from zero below it
      {10000, 30000, 0, true, 0},
      {kMaximo, 10000, 4, true, kMaximo},              // the whole field divided by 1
      {kMaximo, 10000, 0, false, 0},                   // rounded to units, then rescaled past it
      {kMaximo, 1, 4, false, 0},                       // over 0,0001
      {5, 0, 4, false, 0},                             // over 0
      {0, 0, 0, false, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.a << " / " << caso.b << " to " << caso.casas);
    int64_t resultado = 77;
    EXPECT_EQ(PPDivideFixo(caso.a, caso.b, caso.casas, 4, resultado), caso.cabe);
    EXPECT_EQ(resultado, caso.cabe ? caso.resultado : 77) << "a refusal leaves the result as it was";
  }
}

// Efficiencies weighted by quantities: 75,29 % over 100 units and 50 % over 1 unit. The products
// are summed past 64 bits and the mean still comes back when it fits.
TEST(Quantidade, AWeightedMeanIsExactOverAnyPartialSum) {
  struct Caso {
    const char* nome;
    std::vector<PPValorPeso> parcelas;
    bool cabe;
    int64_t resultado;
  };
  const Caso casos[] = {
      {"two entries", {{752941, 1000000}, {500000, 10000}}, true, 750437},  // 75,04367...
      {"a tie goes away from zero", {{1, 1}, {2, 1}}, true, 2},
      {"below zero too", {{-1, 1}, {-2, 1}}, true, -2},
      {"no weight", {{5, 0}}, true, 0},
      {"weights summing to nothing", {{5, 3}, {7, -3}}, true, 0},
      {"products past 64 bits", {{kMaximo, kMaximo / 2}, {kMaximo, kMaximo / 2}}, true, kMaximo},
      {"positive and negative products cancel", {{kMaximo, kMaximo / 2}, {-kMaximo, kMaximo / 2}, {4, 1}}, true, 0},
      {"weights past the count", {{1, kMaximo}, {1, 1}}, false, 0},
      {"a mean past the count", {{kMaximo, 3}, {1, -2}}, false, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    int64_t resultado = 77;
    EXPECT_EQ(PPMediaPonderada(caso.parcelas, resultado), caso.cabe);
    EXPECT_EQ(resultado, caso.cabe ? caso.resultado : 77);
  }
}

// 40 hours shared by stages of 400 and 800 units: 40 / (1/400 + 1/800) = 10.666,6667 units; each
// case of the table checks against the exact fraction.
TEST(Quantidade, AQuotientOverASumOfInversesIsExactOverAnyNumberOfStages) {
  struct Caso {
    const char* nome;
    int64_t a, escala;
    std::vector<int64_t> divisores;
    bool cabe;
    int64_t resultado;
  };
  const Caso casos[] = {
      {"two stages", 400000, 10000, {4000000, 8000000}, true, 106666667},
      {"one stage is a plain quotient", 400000, 10000, {4000000}, true, 160000000},
      {"stages of nothing are left out", 400000, 10000, {0, -5, 4000000}, true, 160000000},
      {"no stage gives nothing", 400000, 10000, {0}, true, 0},
      {"a tie goes away from zero", 1, 2, {1}, true, 1},          // 1 / 2
      {"below zero too", -1, 2, {1}, true, -1},
      {"three stages of 3: a third each", 1, 1, {3, 3, 3}, true, 1},
      // 30 stages of coprime sizes: a common denominator far past 128 bits.
      {"thirty stages", 1000000000000, 1,
       {101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151, 157, 163, 167, 173, 179, 181, 191, 193, 197,
        199, 211, 223, 227, 229, 233, 239, 241, 251, 257},
       true, 5413802602157},
      {"a result past the count", kMaximo, 1, {4, 4}, false, 0},
      {"the last count that fits", kMaximo, 1, {1}, true, kMaximo},
      {"the most negative count", kMinimo, 1, {1}, true, kMinimo},
      {"the most negative count over two stages", kMinimo, 1, {2, 2}, true, kMinimo},
      {"the most negative count by a negative scale", kMaximo, -1, {1}, true, -kMaximo},
      {"one past the most negative count", kMinimo, 1, {2}, false, 0},
      {"the most negative count turned positive", kMinimo, -1, {1}, false, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    int64_t resultado = 77;
    EXPECT_EQ(PPQuocienteSomaInversos(caso.a, caso.escala, caso.divisores, resultado), caso.cabe);
    EXPECT_EQ(resultado, caso.cabe ? caso.resultado : 77);
  }
}

}  // namespace
