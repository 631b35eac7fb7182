// The value classes' arithmetic through doubles, and their sums that wrap round past the 64-bit
// count: the forms that the family's value classes first had, as the foundation's tests pin them.
// They can lose a figure (a double keeps 15 digits and rounds ties either way; a wrapped sum turns
// a large figure negative; a failed product keeps the old value), so no business code includes this
// header: figures are summed, multiplied and divided through foundation/QVAritmetica.h, exact or
// refused. scripts/check_layers.sh lists the files that include it, each with its reason.
#pragma once

#include <cstdint>

#include "foundation/CQVCurrencyEx.h"

// --- The four-decimal value ----------------------------------------------------------------------

// From a double: the platform's conversion (ties to even), not adjusted.
CQVCurrencyEx QVCurrencyExDeDouble(double valor);
// The value assigned from a double, then kept to its decimals; a double that does not fit leaves it.
CQVCurrencyEx& QVAtribuiDouble(CQVCurrencyEx& valor, double novo);
double QVDouble(const CQVCurrencyEx& valor);
// The value in hundredths, truncated toward zero, computed on a double.
int64_t QVCentesimos(const CQVCurrencyEx& valor);
// The value times a factor with four implied decimals (10000 = 1,0000), through a double.
CY QVMultiplicaPorFator(const CQVCurrencyEx& valor, uint16_t fator);
// With a CY: sum and difference wrapping round past the count, the currency product, the quotient
// of the doubles. With a double: the double becomes four decimals before a sum or difference;
// product and quotient are computed on the doubles. A failure leaves the value as it was.
CQVCurrencyEx& operator+=(CQVCurrencyEx& valor, CY parcela);
CQVCurrencyEx& operator-=(CQVCurrencyEx& valor, CY parcela);
CQVCurrencyEx& operator*=(CQVCurrencyEx& valor, CY fator);
CQVCurrencyEx& operator/=(CQVCurrencyEx& valor, CY divisor);
CQVCurrencyEx& operator+=(CQVCurrencyEx& valor, double parcela);
CQVCurrencyEx& operator-=(CQVCurrencyEx& valor, double parcela);
CQVCurrencyEx& operator*=(CQVCurrencyEx& valor, double fator);
CQVCurrencyEx& operator/=(CQVCurrencyEx& valor, double divisor);

// --- The eight-decimal value ---------------------------------------------------------------------

// Rounded to eight decimals half away from zero.
CQVCurrencyEx8 QVCurrencyEx8DeDouble(double valor);
// The value assigned from a double times 10^8 (the platform's conversion), then kept to its decimals.
CQVCurrencyEx8& QVAtribuiDouble(CQVCurrencyEx8& valor, double novo);
double QVDouble(const CQVCurrencyEx8& valor);
// Four decimals, truncation, from the double of the value.
CQVCurrencyEx QVParaCurrencyEx(const CQVCurrencyEx8& valor);
// The value times a factor with four implied decimals, as a new value of 8 decimals, mode 0.
CQVCurrencyEx8 QVMultiplicaPorFator(const CQVCurrencyEx8& valor, uint16_t fator);
// The four-decimal value rescaled to eight decimals; it wraps round past 922 billion.
CQVCurrencyEx8& QVAtribuiQuatroCasas(CQVCurrencyEx8& valor, const CQVCurrencyEx& quatro);
// Reads "-1.234,5", "12.5", "3" into the value through a double: the last "," or "." is the
// decimal separator, every other character but the digits and the first "-" is dropped.
CQVCurrencyEx8& QVSetTexto(CQVCurrencyEx8& valor, CString texto);
// A CY here is a four-decimal value: sums rescale it and wrap round past the count; products and
// quotients are computed on the doubles of the real values.
CQVCurrencyEx8& operator+=(CQVCurrencyEx8& valor, CY parcela);
CQVCurrencyEx8& operator-=(CQVCurrencyEx8& valor, CY parcela);
CQVCurrencyEx8& operator*=(CQVCurrencyEx8& valor, CY fator);
CQVCurrencyEx8& operator/=(CQVCurrencyEx8& valor, CY divisor);
CQVCurrencyEx8& operator+=(CQVCurrencyEx8& valor, const CQVCurrencyEx8& parcela);
CQVCurrencyEx8& operator-=(CQVCurrencyEx8& valor, const CQVCurrencyEx8& parcela);
CQVCurrencyEx8& operator*=(CQVCurrencyEx8& valor, const CQVCurrencyEx8& fator);
CQVCurrencyEx8& operator/=(CQVCurrencyEx8& valor, const CQVCurrencyEx8& divisor);

// --- Bare CY values ------------------------------------------------------------------------------

// Out-parameter forms of the operations on bare CY values. Sums and differences are 64-bit integer
// arithmetic that wraps round past the count; the product is the currency product; quotients go
// through doubles.
void QVSomaCY(CY a, CY b, CY& resultado);
void QVSubtraiCY(CY a, CY b, CY& resultado);
void QVMultiplicaCY(CY a, CY b, CY& resultado);
void QVDivideCY(CY a, CY b, CY& resultado);
void QVMultiplicaCYDouble(CY a, double b, CY& resultado);
void QVDivideCYDouble(CY a, double b, CY& resultado);
void QVDivideDoubleCY(double a, CY b, CY& resultado);

// Operators on bare CY values, built on the functions above. A double operand of a sum, difference
// or comparison is first made a four-decimal value (1,0000 equals 1.00004). A result that cannot be
// computed (overflow, division by zero) is 0; the compound forms leave their left operand as it was.
CY operator+(CY a, CY b);
CY operator+(CY a, double b);
CY operator+(double a, CY b);
CY operator-(CY a, CY b);
CY operator-(CY a, double b);
CY operator-(double a, CY b);
CY operator+(CY a);
CY operator-(CY a);
CY operator*(CY a, CY b);
CY operator*(CY a, double b);
CY operator*(double a, CY b);
CY operator/(CY a, CY b);
CY operator/(CY a, double b);
CY operator/(double a, CY b);
bool operator==(CY a, double b);
bool operator==(double a, CY b);
bool operator!=(CY a, double b);
bool operator!=(double a, CY b);
bool operator<(CY a, double b);
bool operator<(double a, CY b);
bool operator>(CY a, double b);
bool operator>(double a, CY b);
bool operator<=(CY a, double b);
bool operator<=(double a, CY b);
bool operator>=(CY a, double b);
bool operator>=(double a, CY b);
CY& operator+=(CY& a, CY b);
CY& operator+=(CY& a, double b);
CY& operator-=(CY& a, CY b);
CY& operator-=(CY& a, double b);
CY& operator*=(CY& a, CY b);
CY& operator*=(CY& a, double b);
CY& operator/=(CY& a, CY b);
CY& operator/=(CY& a, double b);

// Operators of eight-decimal values: a new value of 8 decimals, mode 0. A CY is a four-decimal
// value; sums and differences wrap round past the count, products and quotients go through doubles.
CQVCurrencyEx8 operator+(CY a, const CQVCurrencyEx8& b);
CQVCurrencyEx8 operator+(const CQVCurrencyEx8& a, CY b);
CQVCurrencyEx8 operator+(const CQVCurrencyEx8& a, const CQVCurrencyEx8& b);
CQVCurrencyEx8 operator-(CY a, const CQVCurrencyEx8& b);
CQVCurrencyEx8 operator-(const CQVCurrencyEx8& a, CY b);
CQVCurrencyEx8 operator-(const CQVCurrencyEx8& a, const CQVCurrencyEx8& b);
CQVCurrencyEx8 operator*(CY a, const CQVCurrencyEx8& b);
CQVCurrencyEx8 operator*(const CQVCurrencyEx8& a, CY b);
CQVCurrencyEx8 operator*(const CQVCurrencyEx8& a, const CQVCurrencyEx8& b);
CQVCurrencyEx8 operator/(CY a, const CQVCurrencyEx8& b);
CQVCurrencyEx8 operator/(const CQVCurrencyEx8& a, CY b);
CQVCurrencyEx8 operator/(const CQVCurrencyEx8& a, const CQVCurrencyEx8& b);

// A calculator step: '+', '-', '*' or '/' between a and b (or the integer n), assigned to resultado
// as a CY, so that resultado keeps its own decimals and mode. Any other operator leaves it as it is.
void QVOperaCurrency(CQVCurrencyEx a, char operador, CQVCurrencyEx b, CQVCurrencyEx& resultado);
void QVOperaCurrencyLong(CQVCurrencyEx a, char operador, int32_t n, CQVCurrencyEx& resultado);

// x rounded (half away from zero) or truncated toward zero to d decimals, computed on doubles;
// d outside 0..8 gives 0.0.
double QVArredondaValor(double x, int d, bool bArredonda);
// Modes 0 and 1 round half away from zero (QVArredondaValor); mode 2 rounds half to even on the
// eight-decimal value; any other mode gives 0.0.
double QVArredondaPorModo(double x, int d, int modo);
// Whether |x - y| < 10^-n.
bool QVValoresProximos(double x, double y, int n);

// The value multiplied by the factor of unidadeA and then by the factor of unidadeB (codes 2:
// 1/100, 3: 1/100000, 4: 1/1000000, 5: 1/1000, 6: 2,21, others 1), each step four decimals.
CY QVConverteUnidade(CY valor, int unidadeA, int unidadeB);
