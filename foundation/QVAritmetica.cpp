#include "foundation/QVAritmetica.h"

#include <algorithm>
#include <cstddef>

namespace {
namespace Aritmetica {

// An unsigned 128-bit count in two halves: what a product of two 64-bit counts needs.
struct U128 {
  uint64_t alto = 0;
  uint64_t baixo = 0;
};

uint64_t Magnitude(int64_t valor) {
  return valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
}

// a x b from four 32-bit partial products.
U128 Produto(uint64_t a, uint64_t b) {
  if ((a | b) >> 32 == 0) return {0, a * b};  // one machine product, as for most figures
  const uint64_t aBaixo = a & 0xFFFFFFFFu, aAlto = a >> 32, bBaixo = b & 0xFFFFFFFFu, bAlto = b >> 32;
  const uint64_t bb = aBaixo * bBaixo, ab = aAlto * bBaixo, ba = aBaixo * bAlto, aa = aAlto * bAlto;
  const uint64_t meio = (bb >> 32) + (ab & 0xFFFFFFFFu) + (ba & 0xFFFFFFFFu);
  return {aa + (ab >> 32) + (ba >> 32) + (meio >> 32), (meio << 32) | (bb & 0xFFFFFFFFu)};
}

bool MaiorOuIgual(const U128& a, const U128& b) { return a.alto != b.alto ? a.alto > b.alto : a.baixo >= b.baixo; }

U128 Diferenca(const U128& a, const U128& b) {
  return {a.alto - b.alto - (a.baixo < b.baixo ? 1u : 0u), a.baixo - b.baixo};
}

U128 Dobro(const U128& a) { return {(a.alto << 1) | (a.baixo >> 63), a.baixo << 1}; }

// Long division, one bit at a time. Both operands are products of magnitudes up to 2^63, so
// below 2^126: the remainder, below the divisor, still fits when doubled.
void Divide(const U128& dividendo, const U128& divisor, U128& quociente, U128& resto) {
  quociente = {};
  resto = {};
  // Both within 64 bits, as nearly every figure is: the machine's division is as exact.
  if (dividendo.alto == 0 && divisor.alto == 0) {
    quociente.baixo = dividendo.baixo / divisor.baixo;
    resto.baixo = dividendo.baixo - quociente.baixo * divisor.baixo;
    return;
  }
  // The leading zero bits of the dividend add nothing to the quotient.
  const int primeiro =
      dividendo.alto != 0 ? 127 - __builtin_clzll(dividendo.alto) : 63 - __builtin_clzll(dividendo.baixo | 1);
  for (int bit = primeiro; bit >= 0; --bit) {
    const uint64_t metade = bit >= 64 ? dividendo.alto : dividendo.baixo;
    resto = Dobro(resto);
    resto.baixo |= (metade >> (bit % 64)) & 1u;
    quociente = Dobro(quociente);
    if (MaiorOuIgual(resto, divisor)) {
      resto = Diferenca(resto, divisor);
      quociente.baixo |= 1u;
    }
  }
}

int64_t PotenciaDez(int expoente) {
  int64_t potencia = 1;
  while (expoente-- > 0) potencia *= 10;
  return potencia;
}

// valor x 10^casas, checked.
bool Escala(int64_t valor, int casas, int64_t& resultado) {
  int64_t escalado = 0;
  if (__builtin_mul_overflow(valor, PotenciaDez(casas), &escalado)) return false;
  resultado = escalado;
  return true;
}

U128 Soma128(const U128& a, const U128& b) {
  const uint64_t baixo = a.baixo + b.baixo;
  return {a.alto + b.alto + (baixo < a.baixo ? 1u : 0u), baixo};
}

// A 128-bit magnitude with its sign as a signed 64-bit count, rounded half away from zero from the
// remainder of its division; false when it does not fit.
bool ArredondaQuociente(U128 quociente, const U128& resto, const U128& divisor, bool negativo, int64_t& resultado) {
  // Half away from zero: up when the remainder is at least what is left of the divisor.
  if (MaiorOuIgual(resto, Diferenca(divisor, resto)) && ++quociente.baixo == 0) ++quociente.alto;
  const uint64_t limite = negativo ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (quociente.alto != 0 || quociente.baixo > limite) return false;
  resultado = static_cast<int64_t>(negativo ? 0 - quociente.baixo : quociente.baixo);
  return true;
}

// An unsigned count of any width, in 32-bit limbs from the lowest: what a sum of fractions over
// many stages needs as a common denominator.
using Grande = std::vector<uint32_t>;

void Apara(Grande& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

Grande Multiplica(const Grande& a, uint64_t b) {
  Grande produto(a.size() + 3, 0);
  const uint32_t metades[2] = {static_cast<uint32_t>(b), static_cast<uint32_t>(b >> 32)};
  for (size_t m = 0; m < 2; ++m) {
    uint64_t vai = 0;
    // (2^32 - 1)^2 plus two limbs below 2^32 stays below 2^64.
    for (size_t i = 0; i < a.size(); ++i) {
      const uint64_t parcial = uint64_t{a[i]} * metades[m] + produto[i + m] + vai;
      produto[i + m] = static_cast<uint32_t>(parcial);
      vai = parcial >> 32;
    }
    for (size_t i = a.size() + m; vai != 0; ++i) {
      const uint64_t parcial = uint64_t{produto[i]} + vai;
      produto[i] = static_cast<uint32_t>(parcial);
      vai = parcial >> 32;
    }
  }
  Apara(produto);
  return produto;
}

Grande Soma(const Grande& a, const Grande& b) {
  Grande soma(std::max(a.size(), b.size()) + 1, 0);
  uint64_t vai = 0;
  for (size_t i = 0; i < soma.size(); ++i) {
    const uint64_t parcial = (i < a.size() ? a[i] : 0u) + uint64_t{i < b.size() ? b[i] : 0u} + vai;
    soma[i] = static_cast<uint32_t>(parcial);
    vai = parcial >> 32;
  }
  Apara(soma);
  return soma;
}

// Below zero, zero or above zero as a is below, equal to or above b (both trimmed).
int Compara(const Grande& a, const Grande& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

}  // namespace Aritmetica
}  // namespace

using Aritmetica::U128;

PPSomaExata& PPSomaExata::Mais(int64_t parcela) {
  if (__builtin_add_overflow(parcial_, parcela, &parcial_)) voltas_ += parcela > 0 ? 1 : -1;
  return *this;
}

PPSomaExata& PPSomaExata::Menos(int64_t parcela) {
  if (__builtin_sub_overflow(parcial_, parcela, &parcial_)) voltas_ += parcela > 0 ? -1 : 1;
  return *this;
}

int PPSomaExata::Sinal() const {
  if (voltas_ != 0) return voltas_ > 0 ? 1 : -1;
  return parcial_ > 0 ? 1 : parcial_ < 0 ? -1 : 0;
}

bool PPSomaExata::Resultado(int64_t& resultado) const {
  if (voltas_ != 0) return false;
  resultado = parcial_;
  return true;
}

bool PPProdutoQuociente(int64_t a, int64_t b, int64_t c, int64_t d, int64_t& resultado) {
  const bool negativo = ((a < 0) != (b < 0)) != ((c < 0) != (d < 0));
  const U128 divisor = Aritmetica::Produto(Aritmetica::Magnitude(c), Aritmetica::Magnitude(d));
  // A divisor of 0 is the caller's missed guard: refused, never the machine's division trap.
  if ((divisor.alto | divisor.baixo) == 0) return false;
  U128 quociente, resto;
  const U128 dividendo = Aritmetica::Produto(Aritmetica::Magnitude(a), Aritmetica::Magnitude(b));
  Aritmetica::Divide(dividendo, divisor, quociente, resto);
  return Aritmetica::ArredondaQuociente(quociente, resto, divisor, negativo, resultado);
}

bool PPMediaPonderada(const std::vector<PPValorPeso>& parcelas, int64_t& resultado) {
  // The positive and the negative products apart, each below 2^128: a sum past that would give a
  // mean past 2^64 over any weights' sum that fits.
  U128 positivos, negativos;
  int64_t pesos = 0;
  for (const PPValorPeso& parcela : parcelas) {
    if (!PPSoma(pesos, parcela.peso, pesos)) return false;
    const U128 produto = Aritmetica::Produto(Aritmetica::Magnitude(parcela.valor), Aritmetica::Magnitude(parcela.peso));
    U128& soma = (parcela.valor < 0) != (parcela.peso < 0) ? negativos : positivos;
    const U128 nova = Aritmetica::Soma128(soma, produto);
    if (!Aritmetica::MaiorOuIgual(nova, soma)) return false;
    soma = nova;
  }
  if (pesos <= 0) {
    resultado = 0;
    return true;
  }
  const bool negativo = !Aritmetica::MaiorOuIgual(positivos, negativos);
  const U128 liquido =
      negativo ? Aritmetica::Diferenca(negativos, positivos) : Aritmetica::Diferenca(positivos, negativos);
  // The divisor is below 2^63: the remainder, below it, still fits when doubled.
  const U128 divisor{0, static_cast<uint64_t>(pesos)};
  U128 quociente, resto;
  Aritmetica::Divide(liquido, divisor, quociente, resto);
  return Aritmetica::ArredondaQuociente(quociente, resto, divisor, negativo, resultado);
}

bool PPQuocienteSomaInversos(int64_t a, int64_t escala, const std::vector<int64_t>& divisores,
                             int64_t& resultado) {
  // sum(1 / d) = N / M with M the product of the divisors: a / (escala x N / M) = a x M / (escala x N).
  Aritmetica::Grande n, m{1};
  for (int64_t divisor : divisores) {
    if (divisor <= 0) continue;
    n = Aritmetica::Soma(Aritmetica::Multiplica(n, static_cast<uint64_t>(divisor)), m);
    m = Aritmetica::Multiplica(m, static_cast<uint64_t>(divisor));
  }
  if (n.empty() || a == 0) {
    resultado = 0;
    return true;
  }
  const Aritmetica::Grande dividendo = Aritmetica::Multiplica(m, Aritmetica::Magnitude(a));
  const Aritmetica::Grande divisor = Aritmetica::Multiplica(n, Aritmetica::Magnitude(escala));
  if (divisor.empty()) return false;
  // The largest magnitude of the result's sign: 2^63 below zero, 2^63 - 1 above.
  const bool negativo = (a < 0) != (escala < 0);
  const uint64_t limite = negativo ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  // The quotient q, up to that magnitude, by halving: divisor x q <= dividendo < divisor x (q + 1).
  uint64_t abaixo = 0, acima = limite + 1;
  if (Aritmetica::Compara(Aritmetica::Multiplica(divisor, acima), dividendo) <= 0) return false;
  while (acima - abaixo > 1) {
    const uint64_t meio = abaixo + (acima - abaixo) / 2;
    (Aritmetica::Compara(Aritmetica::Multiplica(divisor, meio), dividendo) <= 0 ? abaixo : acima) = meio;
  }
  // Half away from zero: up when 2 x dividendo >= 2 x divisor x q + divisor (2q + 1 itself would
  // pass 64 bits at q = 2^63).
  uint64_t quociente = abaixo;
  const Aritmetica::Grande metadeAcima =
      Aritmetica::Soma(Aritmetica::Multiplica(Aritmetica::Multiplica(divisor, quociente), 2), divisor);
  if (Aritmetica::Compara(Aritmetica::Multiplica(dividendo, 2), metadeAcima) >= 0) ++quociente;
  if (quociente > limite) return false;
  resultado = static_cast<int64_t>(negativo ? 0 - quociente : quociente);
  return true;
}

bool PPArredondaOitoCasas(CY valor, int casas, CY& arredondado) {
  if (casas < 0 || casas > 8) {
    arredondado = CY{};
    return true;
  }
  return PPMultiplicaFixo({valor.int64, 8}, {1, 0}, casas, 8, arredondado.int64);
}

bool PPMultiplicaFixo(PPValorFixo a, PPValorFixo b, int casas, int escala, int64_t& resultado) {
  int64_t arredondado = 0;
  if (!PPProdutoQuociente(a.bruto, b.bruto, Aritmetica::PotenciaDez(a.casas + b.casas - casas), 1, arredondado))
    return false;
  return Aritmetica::Escala(arredondado, escala - casas, resultado);
}

bool PPDivideFixo(int64_t a, int64_t b, int casas, int escala, int64_t& resultado) {
  int64_t arredondado = 0;
  if (!PPProdutoQuociente(a, Aritmetica::PotenciaDez(casas), b, 1, arredondado)) return false;
  return Aritmetica::Escala(arredondado, escala - casas, resultado);
}
