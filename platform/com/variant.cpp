/*
 * Converts and releases variants of the few kinds that Kept accepts. VariantChangeType checks both
 * kinds, lets Converted build the new value in a local variant and replaces the destination only
 * after success. Converted picks ToText, ToUnsigned or ToBoolean by the wanted kind, and these
 * read text through NumberOfText, so numbers and booleans share one syntax for digits.
 */
#include "platform/com/variant.h"

#include <cmath>
#include <string>

#include "platform/win32/codepage.h"
#include "platform/win32/path.h"

namespace {

bool Kept(VARTYPE kind) {
  return kind == VT_EMPTY || kind == VT_NULL || kind == VT_BSTR || kind == VT_UI4 || kind == VT_BOOL;
}

// A null BSTR reads as the empty text.
std::string AnsiOf(BSTR text) { return AnsiFromWide(std::u16string_view(text ? text : u"")); }

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A decimal number with an optional sign and fraction, rounded half to even.
HRESULT NumberOfText(BSTR text, double* number) {
  const std::string trimmed = Trimmed(AnsiOf(text));
  // For an empty text trimmed[0] is the terminating zero, so no sign is seen and the digit count
  // below refuses it.
  size_t digits = 0, position = (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
  for (size_t i = position; i < trimmed.size(); ++i) {
    if (trimmed[i] >= '0' && trimmed[i] <= '9') {
      ++digits;
      continue;
    }
    // A point passes only if no other follows: "1.5" is taken, "1.2.3" fails at its first point. A
    // second sign or an inner blank fails here too.
    if (trimmed[i] != '.' || trimmed.find('.', i + 1) != std::string::npos) return DISP_E_TYPEMISMATCH;
  }
  // Refuses texts such as "-" or ".", on which std::stod would throw.
  if (digits == 0) return DISP_E_TYPEMISMATCH;
  *number = std::nearbyint(std::stod(trimmed));
  return S_OK;
}

HRESULT UnsignedOfText(BSTR text, ULONG* value) {
  double number = 0;
  if (HRESULT hr = NumberOfText(text, &number); FAILED(hr)) return hr;
  // The number is already rounded: "4294967295.4" still fits, and "-0.4" has become minus zero,
  // which is not below 0 and gives 0.
  if (number < 0 || number > 4294967295.0) return DISP_E_OVERFLOW;
  *value = static_cast<ULONG>(number);
  return S_OK;
}

HRESULT BooleanOfText(BSTR text, VARIANT_BOOL* value) {
  const std::string trimmed = Trimmed(AnsiOf(text));
  if (EqualNoCase(trimmed, "true") || EqualNoCase(trimmed, "false")) {
    *value = EqualNoCase(trimmed, "true") ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  double number = 0;
  if (HRESULT hr = NumberOfText(text, &number); FAILED(hr)) return hr;
  *value = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT TextOf(const std::string& text, BSTR* value) {
  const std::u16string wide = WideFromAnsi(text);
  *value = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT ToText(const VARIANT& source, BSTR* value) {
  // The length comes from SysStringLen, so zeros inside the text are copied too.
  if (source.vt == VT_BSTR) {
    *value = SysAllocStringLen(source.bstrVal, SysStringLen(source.bstrVal));
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  if (source.vt == VT_UI4) return TextOf(std::to_string(source.ulVal), value);
  if (source.vt == VT_BOOL) return TextOf(source.boolVal ? "-1" : "0", value);
  return TextOf("", value);
}

HRESULT ToUnsigned(const VARIANT& source, ULONG* value) {
  if (source.vt == VT_BSTR) return UnsignedOfText(source.bstrVal, value);
  if (source.vt == VT_UI4) *value = source.ulVal;
  else if (source.vt == VT_BOOL) *value = source.boolVal ? 0xFFFFFFFFu : 0;
  else *value = 0;
  return S_OK;
}

HRESULT ToBoolean(const VARIANT& source, VARIANT_BOOL* value) {
  if (source.vt == VT_BSTR) return BooleanOfText(source.bstrVal, value);
  if (source.vt == VT_UI4) *value = source.ulVal ? VARIANT_TRUE : VARIANT_FALSE;
  else if (source.vt == VT_BOOL) *value = source.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
  else *value = VARIANT_FALSE;
  return S_OK;
}

// The value of `source` as `kind`, in `result`.
HRESULT Converted(const VARIANT& source, VARTYPE kind, VARIANT* result) {
  // Tested before the wanted kind, so a null variant cannot even be converted to VT_EMPTY.
  if (source.vt == VT_NULL) return DISP_E_TYPEMISMATCH;
  result->vt = kind;
  if (kind == VT_BSTR) return ToText(source, &result->bstrVal);
  if (kind == VT_UI4) return ToUnsigned(source, &result->ulVal);
  if (kind == VT_BOOL) return ToBoolean(source, &result->boolVal);
  return kind == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;
}

}  // namespace

void VariantInit(VARIANTARG* variant) {
  variant->vt = VT_EMPTY;
  variant->wReserved1 = variant->wReserved2 = variant->wReserved3 = 0;
  // This member spans all eight bytes of the union, so the whole value is zeroed.
  variant->reservedForLargerKinds = 0;
}

HRESULT VariantClear(VARIANTARG* variant) {
  if (!Kept(variant->vt)) return DISP_E_BADVARTYPE;
  if (variant->vt == VT_BSTR) SysFreeString(variant->bstrVal);
  VariantInit(variant);
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* destination, const VARIANTARG* source, uint16_t,
                          VARTYPE kind) {
  if (!destination || !source) return E_INVALIDARG;
  if (!Kept(source->vt) || !Kept(kind)) return DISP_E_BADVARTYPE;
  VARIANT result;
  VariantInit(&result);
  // The source is fully read before the destination is cleared, which lets both be the same
  // variant and leaves the destination intact on failure.
  if (HRESULT hr = Converted(*source, kind, &result); FAILED(hr)) return hr;
  // The plain copy that follows hands the new BSTR to the destination, so `result` must not be
  // cleared.
  VariantClear(destination);
  *destination = result;
  return S_OK;
}
