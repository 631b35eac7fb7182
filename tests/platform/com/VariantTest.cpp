/*
 * Checks how VariantChangeType converts between text, unsigned numbers and Booleans, and how
 * VariantClear treats known and unknown kinds. Source texts are held by a small owner that clears
 * its variant at scope end, while the other sources are plain variants tagged by hand. A table
 * drives the text-to-unsigned cases with a new destination each time; the Boolean cases reuse one
 * destination, so each result replaces the one before it.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <string>

namespace VariantTest {

namespace {

// The destructor clears whatever kind v holds by then, so a test may convert or clear it in place
// first.
struct Texto {
  explicit Texto(const char16_t* texto) { VariantInit(&v); v.vt = VT_BSTR; v.bstrVal = SysAllocString(texto); }
  ~Texto() { VariantClear(&v); }
  VARIANT v;
};

struct CasoNumero {
  const char16_t* texto;
  HRESULT esperado;
  ULONG valor;
};

TEST(VariantTest, TextToUnsignedTakesBlanksRoundsHalfToEvenAndRefusesTheRest) {
  const CasoNumero casos[] = {
      {u"42", S_OK, 42},          {u"  7 ", S_OK, 7},           {u"2.5", S_OK, 2},
      {u"3.5", S_OK, 4},          {u"4294967295", S_OK, 4294967295u},
      {u"4294967296", DISP_E_OVERFLOW, 0}, {u"-1", DISP_E_OVERFLOW, 0},
      {u"", DISP_E_TYPEMISMATCH, 0},       {u"abc", DISP_E_TYPEMISMATCH, 0},
      {u"12x", DISP_E_TYPEMISMATCH, 0},    {u"1.2.3", DISP_E_TYPEMISMATCH, 0},
      {u".", DISP_E_TYPEMISMATCH, 0},
  };
  for (const CasoNumero& caso : casos) {
    Texto origem(caso.texto);
    VARIANT destino;
    VariantInit(&destino);
    const HRESULT hr = VariantChangeType(&destino, &origem.v, 0, VT_UI4);
    const std::u16string texto(caso.texto);
    SCOPED_TRACE(std::string(texto.begin(), texto.end()));
    EXPECT_EQ(hr, caso.esperado);
    // A refused text must leave the destination as VariantInit made it: empty, with a value of 0.
    EXPECT_EQ(destino.vt, SUCCEEDED(hr) ? VT_UI4 : VT_EMPTY);
    EXPECT_EQ(destino.ulVal, caso.valor);
  }
}

TEST(VariantTest, ConvertsInPlaceAndBetweenBooleanNumberAndText) {
  Texto texto(u"123");
  ASSERT_EQ(VariantChangeType(&texto.v, &texto.v, 0, VT_UI4), S_OK);
  EXPECT_EQ(texto.v.vt, VT_UI4);
  EXPECT_EQ(texto.v.ulVal, 123u);
  ASSERT_EQ(VariantChangeType(&texto.v, &texto.v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(texto.v.bstrVal), u"123");

  VARIANT booleano;
  VariantInit(&booleano);
  booleano.vt = VT_BOOL;
  booleano.boolVal = VARIANT_TRUE;
  VARIANT destino;
  VariantInit(&destino);
  ASSERT_EQ(VariantChangeType(&destino, &booleano, 0, VT_BSTR), S_OK);
  // VARIANT_TRUE is the 16-bit value -1, so its text is "-1" and its unsigned form is
  // sign-extended to 0xFFFFFFFF. The text "-1" converted to unsigned overflows instead.
  EXPECT_EQ(std::u16string(destino.bstrVal), u"-1");
  ASSERT_EQ(VariantChangeType(&destino, &booleano, 0, VT_UI4), S_OK);
  EXPECT_EQ(destino.ulVal, 0xFFFFFFFFu);

  Texto falso(u" FALSE ");
  ASSERT_EQ(VariantChangeType(&destino, &falso.v, 0, VT_BOOL), S_OK);
  EXPECT_EQ(destino.boolVal, VARIANT_FALSE);
  Texto numero(u"2");
  ASSERT_EQ(VariantChangeType(&destino, &numero.v, 0, VT_BOOL), S_OK);
  EXPECT_EQ(destino.boolVal, VARIANT_TRUE);
}

TEST(VariantTest, NullAndUnknownKindsAreRefusedAndClearEmpties) {
  VARIANT nulo;
  VariantInit(&nulo);
  nulo.vt = VT_NULL;
  VARIANT destino;
  VariantInit(&destino);
  EXPECT_EQ(VariantChangeType(&destino, &nulo, 0, VT_UI4), DISP_E_TYPEMISMATCH);
  // The source is still null, yet the answer is no longer the mismatch: the unknown target kind
  // decides first.
  EXPECT_EQ(VariantChangeType(&destino, &nulo, 0, 3), DISP_E_BADVARTYPE);
  nulo.vt = 3;
  EXPECT_EQ(VariantClear(&nulo), DISP_E_BADVARTYPE);
  Texto texto(u"x");
  EXPECT_EQ(VariantClear(&texto.v), S_OK);
  EXPECT_EQ(texto.v.vt, VT_EMPTY);
}

}  // namespace

}  // namespace VariantTest
