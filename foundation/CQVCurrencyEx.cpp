/*
 * Keeps money amounts as 64-bit counts of 10^-4 (CQVCurrencyEx) or 10^-8 (CQVCurrencyEx8) and
 * rounds them to the decimals and mode held in each object. A new amount is stored first and then
 * cut in place by AjustaPrecisao, reached through Guarda in one type and GuardaBruto in the other,
 * so the operators carry no rounding code of their own. Operator sums and differences run on the
 * integer counts and wrap on overflow; products and quotients pass through a double, except CY
 * times CY. Bare CY operators know no decimals or mode. The remaining functions round doubles,
 * check number texts and apply unit factors.
 */
#include "foundation/CQVCurrencyEx.h"

#include "foundation/CQVCurrencyExAproximado.h"
#include "foundation/QVAritmetica.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Halves are judged on the magnitude, so kMeioAcima moves them away from zero: -0,0050 at two
// decimals becomes -0,01. kMeioPar takes the even neighbour, here 0,00.
enum class Regra { kMeioAcima, kTrunca, kMeioPar };

// Every number other than the first two modes falls to kMeioPar, so callers must sort out unknown
// modes before asking.
Regra RegraDoModo(int modo) {
  if (modo == kQVModoArredonda) return Regra::kMeioAcima;
  return modo == kQVModoTrunca ? Regra::kTrunca : Regra::kMeioPar;
}

// A range test: it relies on the three mode constants being ordered with kQVModoArredonda lowest
// and kQVModoPar highest.
bool ModoConhecido(int modo) { return modo >= kQVModoArredonda && modo <= kQVModoPar; }

// Zero or a negative exponent gives 1. 10^19 is the last power that fits in 64 unsigned bits;
// callers must stay at or below it.
uint64_t PotenciaDez(int expoente) {
  uint64_t potencia = 1;
  while (expoente-- > 0) potencia *= 10;
  return potencia;
}

// |valor|, also of the most negative count.
uint64_t Magnitude(int64_t valor) {
  // The subtraction is done unsigned because -2^63 has no positive signed counterpart; here it
  // yields 2^63.
  return valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
}

// The count cut or rounded to a multiple of `passo` (up to 10^19), on its magnitude (0 counts as
// positive). A value has no way to report an overflow, so a result beyond the 64-bit range wraps
// round; unsigned arithmetic makes that defined.
int64_t ArredondaMultiplo(int64_t valor, uint64_t passo, Regra regra) {
  const bool negativo = valor < 0;
  const uint64_t magnitude = Magnitude(valor);
  uint64_t quociente = magnitude / passo;
  const uint64_t resto = magnitude % passo;
  // Compared with what is left of the step, as twice the remainder can pass 2^64.
  const bool metade = resto == passo - resto, passaDaMetade = resto > passo - resto;
  // With a step of 100, 12450 leaves quotient 124 and remainder 50, an exact half: kMeioAcima
  // gives 12500, while kMeioPar keeps the even 124 and gives 12400. For 12350 the quotient 123 is
  // odd, so both give 12400. kTrunca never reaches the increment.
  if ((regra == Regra::kMeioAcima && (metade || passaDaMetade)) ||
      (regra == Regra::kMeioPar && (passaDaMetade || (metade && quociente % 2 == 1))))
    ++quociente;
  const uint64_t resultado = quociente * passo;
  return static_cast<int64_t>(negativo ? 0 - resultado : resultado);
}

// 64-bit sums and differences without an overflow test: as above, a result beyond the range wraps.
int64_t SomaBruta(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t DiferencaBruta(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// A four-decimal count as a count of 10^-8.
int64_t OitoCasas(CY valor) { return static_cast<int64_t>(static_cast<uint64_t>(valor.int64) * 10000u); }

// A double holds 53 bits of precision, so counts beyond 2^53 can lose their last digits here.
double DoubleDe(CY valor) {
  double resultado;
  VarR8FromCy(valor, &resultado);
  return resultado;
}

// A double as four decimals, the way every sum and comparison with a double takes it.
CY CYDe(double valor) { return QVCurrencyExDeDouble(valor).GetCY(); }

// A count with `escala` implied decimals written with `casas` decimals. The formatter gets every
// digit of the count ("-1234.56780000"): a double keeps 15 significant digits, which blanks
// quantities below 0,0001 (only its exponent form writes them) and changes the last digits of large
// amounts. The formatter rounds half away from zero and refuses decimals beyond 9 (empty text).
CString TextoDoValor(int64_t contagem, int escala, int casas) {
  // Splits the count into whole part and decimals: 12345678 at scale 4 gives 1234 and 5678.
  const uint64_t magnitude = Magnitude(contagem), unidade = PotenciaDez(escala);
  const std::string decimais = std::to_string(magnitude % unidade);
  std::string numero = contagem < 0 ? "-" : "";
  numero.append(std::to_string(magnitude / unidade)).append(".");
  // The zeros lost by to_string are put back: a count of 50 at scale 4 has decimals "50" and must
  // read "0.0050", not "0.50". The remainder has at most `escala` digits, so the pad length cannot
  // go below zero for the scales 4 and 8 used here.
  numero.append(escala - decimais.size(), '0').append(decimais);
  // Fixed separators, whatever the user's regional settings: leading zero, groups of three, comma
  // for decimals, dot for thousands, minus in front. -1234.5678 at two decimals becomes
  // "-1.234,57". A negative `casas` turns into a huge unsigned number.
  const NUMBERFMTA formato{static_cast<UINT>(casas), 1, 3, ",", ".", 1};
  char texto[100] = "";
  if (GetNumberFormatA(0, 0, numero.c_str(), &formato, texto, sizeof texto) == 0) return "";
  return texto;
}

}  // namespace

// --- CQVCurrencyEx -------------------------------------------------------------------------------

CQVCurrencyEx::CQVCurrencyEx(const CQVCurrencyEx& outro)
    : m_valor(outro.m_valor), m_casasDecimais(outro.m_casasDecimais), m_modo(outro.m_modo) {
  AjustaPrecisao();
}

CQVCurrencyEx::CQVCurrencyEx(bool bDuasCasas, bool bArredonda, const CQVCurrencyEx& origem)
    : CQVCurrencyEx(bDuasCasas, bArredonda ? kQVModoArredonda : kQVModoTrunca, origem) {}

// Without bDuasCasas the value gets four decimals, its full resolution, and the mode has no effect
// until the decimals are lowered.
CQVCurrencyEx::CQVCurrencyEx(bool bDuasCasas, int modo, const CQVCurrencyEx& origem)
    : m_valor(origem.m_valor), m_casasDecimais(bDuasCasas ? 2 : 4), m_modo(modo) {
  AjustaPrecisao();
}

CQVCurrencyEx& CQVCurrencyEx::AjustaPrecisao() {
  // Four decimals are what the count stores, so there is nothing to cut. An unknown mode also
  // leaves the amount as it is.
  if ((m_casasDecimais != 0 && m_casasDecimais != 2) || !ModoConhecido(m_modo)) return *this;
  const Regra regra = RegraDoModo(m_modo);
  // A reference, so the assignments below change m_valor itself.
  int64_t& valor = m_valor.int64;
  if (m_casasDecimais == 2) {
    valor = ArredondaMultiplo(valor, 100, regra);
    return *this;
  }
  // Units in mode 0 are rounded from the hundredths: 0,4950 becomes 0,50 and then 1.
  if (regra == Regra::kMeioAcima) valor = ArredondaMultiplo(valor, 100, regra);
  // The other two modes go to units in one step: 0,4950 gives 0 under both truncation and half to
  // even.
  valor = ArredondaMultiplo(valor, 10000, regra);
  return *this;
}

// Both fields are set before the single adjustment, so the amount is not first rounded under a mix
// of old and new settings.
CQVCurrencyEx& CQVCurrencyEx::SetPrecisao(bool bDuasCasas, bool bArredonda) {
  m_casasDecimais = bDuasCasas ? 2 : 4;
  m_modo = bArredonda ? kQVModoArredonda : kQVModoTrunca;
  return AjustaPrecisao();
}

// Takes any number; an unknown one is stored and simply stops the rounding. Digits cut by an
// earlier mode do not come back.
CQVCurrencyEx& CQVCurrencyEx::SetModo(int modo) {
  m_modo = modo;
  return AjustaPrecisao();
}

CQVCurrencyEx& CQVCurrencyEx::SetArredonda(bool bArredonda) {
  return SetModo(bArredonda ? kQVModoArredonda : kQVModoTrunca);
}

// One decimal is kept as two, and anything outside 0 to 2, negative numbers included, as four.
// Going from two back to four restores no digits: 1,2399 truncated to 1,23 stays 1,2300.
CQVCurrencyEx& CQVCurrencyEx::SetCasasDecimais(short casas) {
  if (casas == 0)
    m_casasDecimais = 0;
  else if (casas == 1 || casas == 2)
    m_casasDecimais = 2;
  else
    m_casasDecimais = 4;
  return AjustaPrecisao();
}

// The count is normally already cut to these decimals. Under an unknown mode it is not, and then
// the formatter rounds the text while the stored amount keeps its digits.
CString CQVCurrencyEx::GetTexto() const { return TextoDoValor(m_valor.int64, 4, m_casasDecimais); }

// Assignments and successful sums end here, which keeps the stored amount within the object's
// decimals.
CQVCurrencyEx& CQVCurrencyEx::Guarda(CY valor) {
  m_valor = valor;
  return AjustaPrecisao();
}

CQVCurrencyEx& CQVCurrencyEx::operator=(CY valor) { return Guarda(valor); }

// Takes only the amount; the target keeps its own decimals and mode, unlike the copy constructor,
// which takes all three. 1,2399 assigned to a truncating two-decimal target is stored as 1,23.
CQVCurrencyEx& CQVCurrencyEx::operator=(const CQVCurrencyEx& outro) { return Guarda(outro.m_valor); }

// When PPSoma returns false the amount stays untouched and the caller is told. operator+= has no
// such report and wraps instead.
bool CQVCurrencyEx::Soma(CY valor) {
  int64_t soma = 0;
  if (!PPSoma(m_valor.int64, valor.int64, soma)) return false;
  Guarda(CYDeInt64(soma));
  return true;
}

// Same contract as Soma: on false nothing has changed, on true the difference has been rounded to
// this object's decimals.
bool CQVCurrencyEx::Subtrai(CY valor) {
  int64_t diferenca = 0;
  if (!PPDiferenca(m_valor.int64, valor.int64, diferenca)) return false;
  Guarda(CYDeInt64(diferenca));
  return true;
}

// --- The four-decimal value's lossy forms --------------------------------------------------------

CQVCurrencyEx QVCurrencyExDeDouble(double valor) {
  // Starts at zero, so a conversion that writes nothing yields zero; the caller gets no error.
  CY convertido{};
  VarCyFromR8(valor, &convertido);
  return CQVCurrencyEx(convertido);
}

CQVCurrencyEx& QVAtribuiDouble(CQVCurrencyEx& valor, double novo) {
  // Starts from the current amount, so a conversion that writes nothing leaves the value as it
  // was, apart from being adjusted again.
  CY convertido = valor.GetCY();
  VarCyFromR8(novo, &convertido);
  return valor = convertido;
}

double QVDouble(const CQVCurrencyEx& valor) { return DoubleDe(valor.GetCY()); }

// The cast drops the fraction toward zero whatever the object's mode: 1,2399 is count 12399,
// 123.99 after the division, and returns 123; -1,2399 returns -123.
int64_t QVCentesimos(const CQVCurrencyEx& valor) { return static_cast<int64_t>(valor.GetValorBruto() / 100.0); }

// `fator` counts ten-thousandths: 2500 means 0,25, so 10,0000 gives 2,5000. The result is a bare
// CY, so the decimals and mode of `valor` are not applied to it.
CY QVMultiplicaPorFator(const CQVCurrencyEx& valor, uint16_t fator) {
  CY resultado{};
  VarCyFromR8(QVDouble(valor) * fator / 10000.0, &resultado);
  return resultado;
}

namespace {

// The value replaced by an operation on its CY, then kept to its decimals.
template <typename B>
CQVCurrencyEx& Opera(void (*operacao)(CY, B, CY&), CQVCurrencyEx& valor, B b) {
  // Preloaded with the current amount, so an operation that writes no result leaves the value
  // unchanged. The assignment at the end is what rounds: 10,00 times 0,3333 is 3,3330, kept as
  // 3,33 at two decimals.
  CY resultado = valor.GetCY();
  operacao(valor.GetCY(), b, resultado);
  return valor = resultado;
}

}  // namespace

// Wraps beyond the 64-bit range; use Soma or Subtrai where the caller must learn of a failure.
CQVCurrencyEx& operator+=(CQVCurrencyEx& valor, CY parcela) { return Opera(QVSomaCY, valor, parcela); }
CQVCurrencyEx& operator-=(CQVCurrencyEx& valor, CY parcela) { return Opera(QVSubtraiCY, valor, parcela); }
CQVCurrencyEx& operator*=(CQVCurrencyEx& valor, CY fator) { return Opera(QVMultiplicaCY, valor, fator); }
CQVCurrencyEx& operator/=(CQVCurrencyEx& valor, CY divisor) { return Opera(QVDivideCY, valor, divisor); }
// The double is brought to four decimals before adding, so adding 0.00004 changes nothing.
// Multiplication and division by a double use it in full: 1000 times 0.00004 is 0,04.
CQVCurrencyEx& operator+=(CQVCurrencyEx& valor, double parcela) { return valor += CYDe(parcela); }
CQVCurrencyEx& operator-=(CQVCurrencyEx& valor, double parcela) { return valor -= CYDe(parcela); }
CQVCurrencyEx& operator*=(CQVCurrencyEx& valor, double fator) { return Opera(QVMultiplicaCYDouble, valor, fator); }
CQVCurrencyEx& operator/=(CQVCurrencyEx& valor, double divisor) { return Opera(QVDivideCYDouble, valor, divisor); }

// --- CQVCurrencyEx8 ------------------------------------------------------------------------------

CQVCurrencyEx8::CQVCurrencyEx8(CY bruto) : m_valor(bruto) { AjustaPrecisao(); }

CQVCurrencyEx8::CQVCurrencyEx8(const CQVCurrencyEx8& outro)
    : m_valor(outro.m_valor), m_casasDecimais(outro.m_casasDecimais), m_modo(outro.m_modo) {
  AjustaPrecisao();
}

// Exact on the count of 10^-8 in every mode: a double would change values already within their
// decimals (0,52099 truncated at six decimals) and round some halves down.
CQVCurrencyEx8& CQVCurrencyEx8::AjustaPrecisao() {
  int64_t& valor = m_valor.int64;
  if (m_modo == kQVModoArredonda || m_modo == kQVModoTrunca) {
    const bool casasValidas = m_casasDecimais >= 0 && m_casasDecimais <= 8;
    // These two modes accept 0 to 8 decimals, and anything else sets the value to zero. At six
    // decimals the step is 10^2: count 12345678 (0,12345678) becomes 12345700 rounded and 12345600
    // truncated.
    valor = casasValidas ? ArredondaMultiplo(valor, PotenciaDez(8 - m_casasDecimais), RegraDoModo(m_modo)) : 0;
    return *this;
  }
  // An unknown mode, or half to even with eight or more decimals, keeps every digit.
  if (m_modo != kQVModoPar || m_casasDecimais >= 8) return *this;
  // Half to even at any number of decimals below 8, negative ones too (tens, hundreds, ...). A step
  // beyond 10^19, the largest power of ten in 64 bits, is more than twice every magnitude: 0.
  const int expoente = 8 - m_casasDecimais;
  // With -1 decimals the step is 10^9, which is ten units: 25 is two steps and an exact half, so
  // it goes to 20, while 35 goes to 40.
  valor = expoente > 19 ? 0 : ArredondaMultiplo(valor, PotenciaDez(expoente), Regra::kMeioPar);
  return *this;
}

// Stores any number unchecked; how one outside 0 to 8 acts depends on the mode, as AjustaPrecisao
// shows. The adjustment uses the mode already set.
CQVCurrencyEx8& CQVCurrencyEx8::SetCasasDecimais(short casas) {
  m_casasDecimais = casas;
  return AjustaPrecisao();
}

CQVCurrencyEx8& CQVCurrencyEx8::SetArredonda(bool bArredonda) {
  m_modo = bArredonda ? kQVModoArredonda : kQVModoTrunca;
  return AjustaPrecisao();
}

CQVCurrencyEx8& CQVCurrencyEx8::SetPrecisao(short casas, bool bArredonda) {
  return SetPrecisaoModo(casas, bArredonda ? kQVModoArredonda : kQVModoTrunca);
}

// Setting both fields before adjusting gives another result than two separate calls. For 0,129 in
// rounding mode, moving to two truncated decimals gives 0,12 here; SetCasasDecimais(2) followed by
// SetArredonda(false) would round to 0,13 first and stay there.
CQVCurrencyEx8& CQVCurrencyEx8::SetPrecisaoModo(short casas, int modo) {
  m_casasDecimais = casas;
  m_modo = modo;
  return AjustaPrecisao();
}

// Takes decimals and mode along with the count, which operator= does not. They must be in place
// before GuardaBruto, which rounds by them.
CQVCurrencyEx8& CQVCurrencyEx8::Copia(const CQVCurrencyEx8& outro) {
  m_casasDecimais = outro.m_casasDecimais;
  m_modo = outro.m_modo;
  return GuardaBruto(outro.m_valor.int64);
}

// The CY is read as a bare count of 10^-8, not as a four-decimal amount: a CY of 1,0000 holds
// 10000 and becomes 0,0001. QVAtribuiQuatroCasas is the call that rescales.
CQVCurrencyEx8& CQVCurrencyEx8::SetValor(CY bruto) { return GuardaBruto(bruto.int64); }

CQVCurrencyEx8& CQVCurrencyEx8::SetValorBruto(int64_t bruto) { return GuardaBruto(bruto); }

CString CQVCurrencyEx8::GetTexto() const { return TextoDoValor(m_valor.int64, 8, m_casasDecimais); }

CQVCurrencyEx8& QVSetTexto(CQVCurrencyEx8& valor, CString texto) {
  // The first minus found anywhere makes the number negative. It is removed before the decimals
  // are counted, so that in "12,50-" it is not taken for a third decimal.
  const int menos = texto.Find('-');
  if (menos >= 0) texto.Delete(menos);
  // The last comma or dot is the decimal separator and earlier ones are dropped as grouping:
  // "1.234,56" reads as 1234.56, but "1.234" reads as 1.234. Both searches give -1 when nothing is
  // found, which means no decimals.
  const int separador = std::max(texto.ReverseFind(','), texto.ReverseFind('.'));
  const int decimais = separador < 0 ? 0 : texto.GetLength() - separador - 1;
  std::string digitos;
  for (char c : texto.str())
    if (c >= '0' && c <= '9') digitos += c;
  // The min keeps the unsigned subtraction from wrapping when fewer digits were kept than
  // characters follow the separator.
  const size_t inteiros = digitos.size() - std::min(digitos.size(), static_cast<size_t>(decimais));
  std::string numero = menos >= 0 ? "-" : "";
  numero.append(digitos, 0, inteiros);
  if (decimais > 0) numero.append(".").append(digitos, inteiros);
  // A text without digits reaches atof with no number in it and gives 0.
  return QVAtribuiDouble(valor, atof(numero.c_str()));
}

// The assignments, sums and conversions of this type store their count through here, so it is
// rounded by the target's own settings.
CQVCurrencyEx8& CQVCurrencyEx8::GuardaBruto(int64_t bruto) {
  m_valor.int64 = bruto;
  return AjustaPrecisao();
}

// Only the count is taken; Copia also brings decimals and mode.
CQVCurrencyEx8& CQVCurrencyEx8::operator=(const CQVCurrencyEx8& outro) { return GuardaBruto(outro.m_valor.int64); }

// --- The eight-decimal value's lossy forms -------------------------------------------------------

CQVCurrencyEx8 QVCurrencyEx8DeDouble(double valor) {
  CY convertido{};
  // VarCyFromR8 scales by 10^4 itself, so a further factor of 10000 makes its integer a count of
  // 10^-8: 1.5 becomes 15000.0 and then 150000000.
  VarCyFromR8(QVArredondaPorModo(valor, 8, kQVModoArredonda) * 10000.0, &convertido);
  CQVCurrencyEx8 resultado;
  return resultado.SetValorBruto(convertido.int64);
}

// Same scaling as above, without the prior rounding to eight decimals. The 64-bit count limits
// amounts to about 92 billion either way. A conversion that writes nothing keeps the current
// amount.
CQVCurrencyEx8& QVAtribuiDouble(CQVCurrencyEx8& valor, double novo) {
  CY convertido = valor.GetCY();
  VarCyFromR8(novo * 10000.0, &convertido);
  return valor.SetValorBruto(convertido.int64);
}

// Above about 90 million the count passes 2^53 and the last decimals may no longer survive the
// trip through a double.
double QVDouble(const CQVCurrencyEx8& valor) { return valor.GetValorBruto() / 1e8; }

CQVCurrencyEx QVParaCurrencyEx(const CQVCurrencyEx8& valor) {
  CQVCurrencyEx convertido;
  return QVAtribuiDouble(convertido, QVDouble(valor));
}

// `fator` counts ten-thousandths, as in the four-decimal version. The result is a fresh object, so
// it has the default decimals and mode, not those of `valor`.
CQVCurrencyEx8 QVMultiplicaPorFator(const CQVCurrencyEx8& valor, uint16_t fator) {
  CQVCurrencyEx8 resultado;
  return QVAtribuiDouble(resultado, QVDouble(valor) * (fator / 10000.0));
}

// Scales the count by 10^4: 1,2345 is 12345 there and 123450000 here. Amounts past the
// eight-decimal range wrap.
CQVCurrencyEx8& QVAtribuiQuatroCasas(CQVCurrencyEx8& valor, const CQVCurrencyEx& quatro) {
  return valor.SetValorBruto(OitoCasas(quatro.GetCY()));
}

// The four-decimal operand is brought to 10^-8 before the sum, so both counts share one scale; the
// addition itself loses no digits.
CQVCurrencyEx8& operator+=(CQVCurrencyEx8& valor, CY parcela) {
  return valor.SetValorBruto(SomaBruta(valor.GetValorBruto(), OitoCasas(parcela)));
}
CQVCurrencyEx8& operator-=(CQVCurrencyEx8& valor, CY parcela) {
  return valor.SetValorBruto(DiferencaBruta(valor.GetValorBruto(), OitoCasas(parcela)));
}
// Works on doubles, so large amounts can lose their last digits, unlike the sums and differences,
// which stay on integers.
CQVCurrencyEx8& operator*=(CQVCurrencyEx8& valor, CY fator) {
  return QVAtribuiDouble(valor, QVDouble(valor) * DoubleDe(fator));
}
CQVCurrencyEx8& operator/=(CQVCurrencyEx8& valor, CY divisor) {
  return QVAtribuiDouble(valor, QVDouble(valor) / DoubleDe(divisor));
}
CQVCurrencyEx8& operator+=(CQVCurrencyEx8& valor, const CQVCurrencyEx8& parcela) {
  return valor.SetValorBruto(SomaBruta(valor.GetValorBruto(), parcela.GetValorBruto()));
}
CQVCurrencyEx8& operator-=(CQVCurrencyEx8& valor, const CQVCurrencyEx8& parcela) {
  return valor.SetValorBruto(DiferencaBruta(valor.GetValorBruto(), parcela.GetValorBruto()));
}
CQVCurrencyEx8& operator*=(CQVCurrencyEx8& valor, const CQVCurrencyEx8& fator) {
  return QVAtribuiDouble(valor, QVDouble(valor) * QVDouble(fator));
}
CQVCurrencyEx8& operator/=(CQVCurrencyEx8& valor, const CQVCurrencyEx8& divisor) {
  return QVAtribuiDouble(valor, QVDouble(valor) / QVDouble(divisor));
}

// --- Bare CY values ------------------------------------------------------------------------------

void QVSomaCY(CY a, CY b, CY& resultado) { resultado.int64 = SomaBruta(a.int64, b.int64); }

void QVSubtraiCY(CY a, CY b, CY& resultado) { resultado.int64 = DiferencaBruta(a.int64, b.int64); }

// These functions return no status. Whatever `resultado` held before the call remains if nothing
// is written, so the caller picks the fallback: zero in Calcula, the current amount in Opera and
// in the compound CY operators.
void QVMultiplicaCY(CY a, CY b, CY& resultado) { VarCyMul(a, b, &resultado); }

void QVDivideCY(CY a, CY b, CY& resultado) { VarCyFromR8(DoubleDe(a) / DoubleDe(b), &resultado); }

void QVMultiplicaCYDouble(CY a, double b, CY& resultado) { VarCyFromR8(DoubleDe(a) * b, &resultado); }

void QVDivideCYDouble(CY a, double b, CY& resultado) { VarCyFromR8(DoubleDe(a) / b, &resultado); }

void QVDivideDoubleCY(double a, CY b, CY& resultado) { VarCyFromR8(a / DoubleDe(b), &resultado); }

namespace {

template <typename A, typename B>
CY Calcula(void (*operacao)(A, B, CY&), A a, B b) {
  // Zero is the fallback when the operation writes nothing.
  CY resultado{};
  operacao(a, b, resultado);
  return resultado;
}

}  // namespace

CY operator+(CY a, CY b) { return Calcula(QVSomaCY, a, b); }
CY operator+(CY a, double b) { return a + CYDe(b); }
CY operator+(double a, CY b) { return CYDe(a) + b; }
CY operator-(CY a, CY b) { return Calcula(QVSubtraiCY, a, b); }
CY operator-(CY a, double b) { return a - CYDe(b); }
CY operator-(double a, CY b) { return CYDe(a) - b; }
CY operator+(CY a) { return a; }
// Zero minus the value, so the most negative count wraps round to itself.
CY operator-(CY a) { return CY{} - a; }
CY operator*(CY a, CY b) { return Calcula(QVMultiplicaCY, a, b); }
CY operator*(CY a, double b) { return Calcula(QVMultiplicaCYDouble, a, b); }
// The operands are swapped because QVMultiplicaCYDouble takes the CY first; division cannot be
// swapped and has its own function for a double dividend.
CY operator*(double a, CY b) { return Calcula(QVMultiplicaCYDouble, b, a); }
CY operator/(CY a, CY b) { return Calcula(QVDivideCY, a, b); }
CY operator/(CY a, double b) { return Calcula(QVDivideCYDouble, a, b); }
CY operator/(double a, CY b) { return Calcula(QVDivideDoubleCY, a, b); }

bool operator==(CY a, CY b) { return a.int64 == b.int64; }
// Compared as four-decimal amounts, not as doubles: 1,0000 equals 1.00004.
bool operator==(CY a, double b) { return a == CYDe(b); }
bool operator==(double a, CY b) { return CYDe(a) == b; }
bool operator!=(CY a, CY b) { return !(a == b); }
bool operator!=(CY a, double b) { return !(a == b); }
bool operator!=(double a, CY b) { return !(a == b); }
// The other order relations reduce to this integer comparison with operands swapped or the result
// negated, so a change in ordering belongs here.
bool operator<(CY a, CY b) { return a.int64 < b.int64; }
bool operator<(CY a, double b) { return a < CYDe(b); }
bool operator<(double a, CY b) { return CYDe(a) < b; }
bool operator>(CY a, CY b) { return b < a; }
bool operator>(CY a, double b) { return CYDe(b) < a; }
bool operator>(double a, CY b) { return b < CYDe(a); }
bool operator<=(CY a, CY b) { return !(b < a); }
bool operator<=(CY a, double b) { return !(CYDe(b) < a); }
bool operator<=(double a, CY b) { return !(b < CYDe(a)); }
bool operator>=(CY a, CY b) { return !(a < b); }
bool operator>=(CY a, double b) { return !(a < CYDe(b)); }
bool operator>=(double a, CY b) { return !(CYDe(a) < b); }

CY& operator+=(CY& a, CY b) { return a = a + b; }
CY& operator+=(CY& a, double b) { return a = a + b; }
CY& operator-=(CY& a, CY b) { return a = a - b; }
CY& operator-=(CY& a, double b) { return a = a - b; }
CY& operator*=(CY& a, CY b) {
  // The operands are passed by value, so `a` can also receive the result.
  QVMultiplicaCY(a, b, a);
  return a;
}
CY& operator*=(CY& a, double b) {
  QVMultiplicaCYDouble(a, b, a);
  return a;
}
CY& operator/=(CY& a, CY b) {
  QVDivideCY(a, b, a);
  return a;
}
CY& operator/=(CY& a, double b) {
  QVDivideCYDouble(a, b, a);
  return a;
}

// --- Eight-decimal operators ---------------------------------------------------------------------

namespace {

// The result has the default decimals and mode of a new object; those of the operands are not
// carried over. The same holds for DeDouble.
CQVCurrencyEx8 DeBruto(int64_t bruto) {
  CQVCurrencyEx8 resultado;
  return resultado.SetValorBruto(bruto);
}

CQVCurrencyEx8 DeDouble(double valor) {
  CQVCurrencyEx8 resultado;
  return QVAtribuiDouble(resultado, valor);
}

}  // namespace

// OitoCasas brings the CY to the scale of the other operand before the integer sum.
CQVCurrencyEx8 operator+(CY a, const CQVCurrencyEx8& b) { return DeBruto(SomaBruta(OitoCasas(a), b.GetValorBruto())); }
CQVCurrencyEx8 operator+(const CQVCurrencyEx8& a, CY b) { return DeBruto(SomaBruta(a.GetValorBruto(), OitoCasas(b))); }
CQVCurrencyEx8 operator+(const CQVCurrencyEx8& a, const CQVCurrencyEx8& b) {
  return DeBruto(SomaBruta(a.GetValorBruto(), b.GetValorBruto()));
}
CQVCurrencyEx8 operator-(CY a, const CQVCurrencyEx8& b) { return DeBruto(DiferencaBruta(OitoCasas(a), b.GetValorBruto())); }
CQVCurrencyEx8 operator-(const CQVCurrencyEx8& a, CY b) { return DeBruto(DiferencaBruta(a.GetValorBruto(), OitoCasas(b))); }
CQVCurrencyEx8 operator-(const CQVCurrencyEx8& a, const CQVCurrencyEx8& b) {
  return DeBruto(DiferencaBruta(a.GetValorBruto(), b.GetValorBruto()));
}
CQVCurrencyEx8 operator*(CY a, const CQVCurrencyEx8& b) { return DeDouble(DoubleDe(a) * QVDouble(b)); }
CQVCurrencyEx8 operator*(const CQVCurrencyEx8& a, CY b) { return DeDouble(QVDouble(a) * DoubleDe(b)); }
CQVCurrencyEx8 operator*(const CQVCurrencyEx8& a, const CQVCurrencyEx8& b) { return DeDouble(QVDouble(a) * QVDouble(b)); }
CQVCurrencyEx8 operator/(CY a, const CQVCurrencyEx8& b) { return DeDouble(DoubleDe(a) / QVDouble(b)); }
CQVCurrencyEx8 operator/(const CQVCurrencyEx8& a, CY b) { return DeDouble(QVDouble(a) / DoubleDe(b)); }
CQVCurrencyEx8 operator/(const CQVCurrencyEx8& a, const CQVCurrencyEx8& b) { return DeDouble(QVDouble(a) / QVDouble(b)); }

// --- Calculator ----------------------------------------------------------------------------------

void QVOperaCurrency(CQVCurrencyEx a, char operador, CQVCurrencyEx b, CQVCurrencyEx& resultado) {
  const CY x = a.GetCY(), y = b.GetCY();
  switch (operador) {
    case '*': resultado = x * y; break;
    case '+': resultado = x + y; break;
    case '-': resultado = x - y; break;
    case '/': resultado = x / y; break;
    default: break;
  }
}

void QVOperaCurrencyLong(CQVCurrencyEx a, char operador, int32_t n, CQVCurrencyEx& resultado) {
  CY y{};
  // Every 32-bit integer fits in a CY, so this conversion cannot overflow.
  VarCyFromI4(n, &y);
  QVOperaCurrency(a, operador, CQVCurrencyEx(y), resultado);
}

// --- Rounding of doubles -------------------------------------------------------------------------

namespace {

constexpr double kPotencias[20] = {1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
                                   1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10};

// The table starts at 10^-9, hence the offset. Valid exponents run from -9 to 10 and are not
// checked here.
double Potencia(int expoente) { return kPotencias[expoente + 9]; }

}  // namespace

double QVArredondaValor(double x, int d, bool bArredonda) {
  // Limits the exponents used below to 1 to 9 and -8 to 0, all inside the table.
  if (d < 0 || d > 8) return 0.0;
  double y = x * Potencia(d + 1);
  // One extra decimal is kept for the rounding digit. 1.237 at two decimals becomes 1237, then
  // 1242, and 124.2 truncates to 124, giving 1.24; without the added 5, 123.7 gives 1.23. Negative
  // values subtract 5 so that they mirror this.
  if (bArredonda) y = y >= 0 ? y + 5 : y - 5;
  return std::trunc(y * 0.1) * Potencia(-d);
}

double QVArredondaPorModo(double x, int d, int modo) {
  if (modo == kQVModoArredonda || modo == kQVModoTrunca) return QVArredondaValor(x, d, true);
  if (modo != kQVModoPar) return 0.0;
  CQVCurrencyEx8 valor;
  // The precision is set first because the assignment rounds by it. Half to even thus works on a
  // count of 10^-8 and inherits its range, and negative decimals are valid: 25 at -1 gives 20.
  valor.SetPrecisaoModo(static_cast<short>(d), kQVModoPar);
  return QVDouble(QVAtribuiDouble(valor, x));
}

// The limit is strict and absolute, not relative to the size of the numbers: with n = 2 the
// difference must be below 0.01.
bool QVValoresProximos(double x, double y, int n) { return std::fabs(x - y) < std::pow(10.0, -n); }

// --- Number texts --------------------------------------------------------------------------------

namespace {

// Character classes: digit, ".", sign, anything else (the comma and blanks included).
int QVClasseCaractereNumero(char c) {
  if (c >= '0' && c <= '9') return 0;
  if (c == '.') return 1;
  if (c == '+' || c == '-') return 2;
  return 3;
}

constexpr int kMorto = 10;
// States 0-1: before the first digit; 2-5: plain digits (5: too many for a group); 6-9: a group of
// three after a "."; 10: dead.
constexpr int kProximoEstado[11][4] = {
    {2, kMorto, 1, kMorto},      {2, kMorto, kMorto, kMorto}, {3, 6, kMorto, kMorto},
    {4, 6, kMorto, kMorto},      {5, 6, kMorto, kMorto},      {5, kMorto, kMorto, kMorto},
    {7, kMorto, kMorto, kMorto}, {8, kMorto, kMorto, kMorto}, {9, kMorto, kMorto, kMorto},
    {kMorto, 6, kMorto, kMorto}, {kMorto, kMorto, kMorto, kMorto},
};
// Accepted ends are plain digits or a complete group of three. "1.234" runs through states 2, 6,
// 7, 8, 9 and passes; "1.23" stops in 8 and fails.
constexpr bool kAceita[11] = {false, false, true, true, true, true, false, false, false, true, false};

// Reads the whole part without an early exit, since state 10 leads only to itself. An empty part
// is judged by the starting state.
bool Aceita(const std::string& parte, int estado) {
  for (char c : parte) estado = kProximoEstado[estado][QVClasseCaractereNumero(c)];
  return kAceita[estado];
}

}  // namespace

bool QVValidaTextoNumero(const char* texto) {
  CString aparado(texto);
  aparado.TrimLeft();
  aparado.TrimRight();
  // Empty or blank text counts as valid. The trimmed copy serves only this test; the checks below
  // read the text as given, where a blank is refused.
  if (aparado.IsEmpty()) return true;

  const std::string inteiro = texto;
  // The last comma or dot splits off the decimals, so "1.234" is checked as "1" and "234", and
  // "1.234,56" as "1.234" and "56".
  const size_t separador = inteiro.find_last_of(",.");
  const bool temSeparador = separador != std::string::npos;
  // A text that begins with its only separator is checked whole and fails at that first character.
  if (!Aceita(temSeparador && separador > 0 ? inteiro.substr(0, separador) : inteiro, 0)) return false;
  if (!temSeparador) return true;
  if (separador == inteiro.size() - 1) return false;
  // State 4 takes any number of further digits but no sign. No comma or dot can occur here, as the
  // split was made at the last one.
  return Aceita(inteiro.substr(separador + 1), 4);
}

// --- Units ---------------------------------------------------------------------------------------

namespace {

struct Fator {
  double multiplicador;
  double divisor;
};

// Units without a case of their own get the neutral pair and leave the amount as it is.
Fator FatorDaUnidade(int unidade) {
  switch (unidade) {
    case 2: return {1, 100};
    case 3: return {1, 100000};
    case 4: return {1, 1000000};
    case 5: return {1, 1000};
    case 6: return {2.21, 1};
    default: return {1, 1};
  }
}

void AplicaFator(CQVCurrencyEx& valor, int unidade) {
  const Fator fator = FatorDaUnidade(unidade);
  // The multiplier goes in as a CY and the divisor as a double, and the value is rounded after
  // each of the two steps.
  valor *= CYDe(fator.multiplicador);
  valor /= fator.divisor;
}

}  // namespace

CY QVConverteUnidade(CY valor, int unidadeA, int unidadeB) {
  CQVCurrencyEx convertido(valor);
  // The second factor works on the already rounded result of the first, so digits below 0,0001
  // lost in this pass do not return.
  AplicaFator(convertido, unidadeA);
  AplicaFator(convertido, unidadeB);
  return convertido.GetCY();
}
