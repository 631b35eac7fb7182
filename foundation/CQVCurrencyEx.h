// Money and quantities. Every amount, time in hours and quantity that the server computes is one of
// two fixed-point values:
// - CQVCurrencyEx: the OLE currency value CY (a signed 64-bit count of 1/10,000), kept to 0, 2 or 4
//   decimals (default 4) with a rounding mode (default: truncation);
// - CQVCurrencyEx8: a signed 64-bit count of 10^-8 in the same 8-byte CY container (records keep
//   eight-decimal quantities that way), kept to 0..8 decimals (default 8) with a rounding mode
//   (default: half away from zero).
// After every constructor (except the raw ones that say otherwise), setter, assignment and operator,
// the value has been cut or rounded to the object's decimals, so the getters read it as it is.
// Assignment takes only the other value: the target keeps its own decimals and mode and applies them.
//
// Rounding modes: 0 half away from zero, 1 truncation toward zero, 2 half to even; any other mode
// leaves the value as it is. The four-decimal value rounds to zero decimals in mode 0 in two steps,
// first to hundredths and then to units, as the family's stored amounts and postings do: 0,4950
// gives 1. Rounding is exact on the 64-bit count.
//
// This header holds what is exact only: the values, their rounding, texts, comparisons and the
// checked sums Soma and Subtrai. Products and quotients of figures go through foundation/
// QVAritmetica.h, exact or refused. The forms through doubles and the sums that wrap round past the
// 64-bit count (the value classes' arithmetic as the family first wrote it) are declared apart, in
// foundation/CQVCurrencyExAproximado.h, which only the files that scripts/check_layers.sh lists
// include: the compiler finds every other use.
//
// Texts are written from every digit of the 64-bit count, with "." between thousands and ","
// before the decimals, rounded half away from zero to the object's decimals by the platform's number
// formatter.
//
// Values are plain data; an object is used by one thread at a time.
#pragma once

#include <cstdint>

#include "platform/com/currency.h"
#include "platform/mfc/CString.h"

constexpr int kQVModoArredonda = 0;  // half away from zero
constexpr int kQVModoTrunca = 1;     // toward zero
constexpr int kQVModoPar = 2;        // half to even

class CQVCurrencyEx {
 public:
  CQVCurrencyEx() = default;
  // The raw value, taken as it is.
  CQVCurrencyEx(CY valor) : m_valor(valor) {}
  CQVCurrencyEx(const CQVCurrencyEx& outro);
  // Two decimals or four; mode 0 when bArredonda, else 1; the value of the source.
  CQVCurrencyEx(bool bDuasCasas, bool bArredonda, const CQVCurrencyEx& origem);
  CQVCurrencyEx(bool bDuasCasas, int modo, const CQVCurrencyEx& origem);
  virtual ~CQVCurrencyEx() = default;

  CQVCurrencyEx& AjustaPrecisao();
  CQVCurrencyEx& SetPrecisao(bool bDuasCasas, bool bArredonda);
  CQVCurrencyEx& SetModo(int modo);
  int GetModo() const { return m_modo; }
  CQVCurrencyEx& SetArredonda(bool bArredonda);
  bool GetArredonda() const { return m_modo == kQVModoArredonda; }
  // 0 gives 0 decimals, 1 or 2 give 2, anything else 4.
  CQVCurrencyEx& SetCasasDecimais(short casas);
  short GetCasasDecimais() const { return m_casasDecimais; }
  bool EhZeroCasas() const { return m_casasDecimais == 0; }
  bool EhDuasCasas() const { return m_casasDecimais == 2; }
  bool EhQuatroCasas() const { return m_casasDecimais == 4; }

  CY GetCY() const { return m_valor; }
  int64_t GetValorBruto() const { return m_valor.int64; }
  // "1.234,50" with the object's decimals.
  CString GetTexto() const;

  CQVCurrencyEx& operator=(CY valor);
  CQVCurrencyEx& operator=(const CQVCurrencyEx& outro);
  // The value replaced by the value + (or -) valor, exact, then kept to the object's decimals;
  // false, the value as it was, when the sum does not fit the 64-bit count.
  [[nodiscard]] bool Soma(CY valor);
  [[nodiscard]] bool Subtrai(CY valor);

 private:
  CQVCurrencyEx& Guarda(CY valor);

  CY m_valor{};
  short m_casasDecimais = 4;
  int32_t m_modo = kQVModoTrunca;
};

class CQVCurrencyEx8 {
 public:
  CQVCurrencyEx8() = default;
  // A raw count of 10^-8, as records keep it.
  explicit CQVCurrencyEx8(CY bruto);
  CQVCurrencyEx8(const CQVCurrencyEx8& outro);
  virtual ~CQVCurrencyEx8() = default;

  CQVCurrencyEx8& AjustaPrecisao();
  // Decimals 0..8. Outside that range modes 0 and 1 hold 0; mode 2 rounds to tens, hundreds, ...
  // below 0 decimals (0 from -12 down) and leaves the value above 8.
  CQVCurrencyEx8& SetCasasDecimais(short casas);
  short GetCasasDecimais() const { return m_casasDecimais; }
  CQVCurrencyEx8& SetArredonda(bool bArredonda);
  bool GetArredonda() const { return m_modo == kQVModoArredonda; }
  CQVCurrencyEx8& SetPrecisao(short casas, bool bArredonda);
  CQVCurrencyEx8& SetPrecisaoModo(short casas, int modo);
  int GetModo() const { return m_modo; }

  int64_t GetValorBruto() const { return m_valor.int64; }
  CY GetCY() const { return m_valor; }
  // Value, decimals and mode of the other.
  CQVCurrencyEx8& Copia(const CQVCurrencyEx8& outro);
  CQVCurrencyEx8& SetValor(CY bruto);
  CQVCurrencyEx8& SetValorBruto(int64_t bruto);
  // "1.234,5" with the object's decimals; empty when they are outside 0..9 (the formatter's range).
  CString GetTexto() const;

  CQVCurrencyEx8& operator=(const CQVCurrencyEx8& outro);

 private:
  CQVCurrencyEx8& GuardaBruto(int64_t bruto);

  CY m_valor{};
  short m_casasDecimais = 8;
  int32_t m_modo = kQVModoArredonda;
};

// Comparisons of bare CY values: signed 64-bit comparisons, exact.
bool operator==(CY a, CY b);
bool operator!=(CY a, CY b);
bool operator<(CY a, CY b);
bool operator>(CY a, CY b);
bool operator<=(CY a, CY b);
bool operator>=(CY a, CY b);

// Whether a text is a number as users type it: an optional sign, digits (or groups of three
// separated by "." after a first group of one to three digits), and optionally "," or "." with
// decimals. A blank text is accepted.
bool QVValidaTextoNumero(const char* texto);
