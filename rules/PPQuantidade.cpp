#include "rules/PPQuantidade.h"

namespace {

// An unsigned 128-bit count in two halves: what a product of two 64-bit counts needs.
struct U128 {
  uint64_t alto = 0;
  uint64_t baixo = 0;
};

uint64_t Magnitude(int64_t valor) { return valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor); }

// a x b from four 32-bit partial products.
U128 Produto(uint64_t a, uint64_t b) {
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

// Long division, one bit at a time from the dividend's highest one. Both operands are products of
// magnitudes up to 2^63, so below 2^126: the remainder, below the divisor, still fits when doubled.
// Operands of 64 bits, the figures of every day, take the processor's division instead.
void Divide(const U128& dividendo, const U128& divisor, U128& quociente, U128& resto) {
  if (dividendo.alto == 0 && divisor.alto == 0) {
    quociente = {0, dividendo.baixo / divisor.baixo};
    resto = {0, dividendo.baixo % divisor.baixo};
    return;
  }
  quociente = {};
  resto = {};
  const int primeiro = dividendo.alto != 0 ? 127 - __builtin_clzll(dividendo.alto) : 63;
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

}  // namespace

bool PPSoma(int64_t a, int64_t b, int64_t& resultado) {
  int64_t soma = 0;
  if (__builtin_add_overflow(a, b, &soma)) return false;
  resultado = soma;
  return true;
}

bool PPDiferenca(int64_t a, int64_t b, int64_t& resultado) {
  int64_t diferenca = 0;
  if (__builtin_sub_overflow(a, b, &diferenca)) return false;
  resultado = diferenca;
  return true;
}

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
  const U128 divisor = Produto(Magnitude(c), Magnitude(d));
  U128 quociente, resto;
  Divide(Produto(Magnitude(a), Magnitude(b)), divisor, quociente, resto);
  // Half away from zero: up when the remainder is at least what is left of the divisor.
  if (MaiorOuIgual(resto, Diferenca(divisor, resto)) && ++quociente.baixo == 0) ++quociente.alto;
  const uint64_t limite = negativo ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (quociente.alto != 0 || quociente.baixo > limite) return false;
  resultado = static_cast<int64_t>(negativo ? 0 - quociente.baixo : quociente.baixo);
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
  if (!PPProdutoQuociente(a.bruto, b.bruto, PotenciaDez(a.casas + b.casas - casas), 1, arredondado)) return false;
  return Escala(arredondado, escala - casas, resultado);
}

bool PPDivideFixo(int64_t a, int64_t b, int casas, int escala, int64_t& resultado) {
  int64_t arredondado = 0;
  if (!PPProdutoQuociente(a, PotenciaDez(casas), b, 1, arredondado)) return false;
  return Escala(arredondado, escala - casas, resultado);
}
