// VARIANT: the tagged value of automation, as the XML document hands out node values. Only the
// kinds the system reads are kept: empty, null, text (BSTR), unsigned 32-bit and boolean.
// A variant owns its BSTR: VariantClear frees it, VariantChangeType makes a new one.
#pragma once

#include "platform/com/bstr.h"

using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_UI4 = 19;

constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008);

// 16 bytes: the kind, three reserved words, then the value, so that a variant passed between
// programs and kept in records has one layout everywhere.
struct VARIANT {
  VARTYPE vt;
  uint16_t wReserved1;
  uint16_t wReserved2;
  uint16_t wReserved3;
  union {
    BSTR bstrVal;
    ULONG ulVal;
    VARIANT_BOOL boolVal;
    int64_t reservedForLargerKinds;
  };
};
static_assert(sizeof(VARIANT) == 16);

using VARIANTARG = VARIANT;

// Empty, without looking at what it held.
void VariantInit(VARIANTARG* variant);
// Frees what it owns and leaves it empty; DISP_E_BADVARTYPE for a kind not kept here.
HRESULT VariantClear(VARIANTARG* variant);
// Converts `source` to `kind` into `destination` (which may be `source`; it is cleared first).
// Text to VT_UI4 takes blanks around a decimal number, rounds a fraction half to even and gives
// DISP_E_OVERFLOW below 0 or above 4294967295, DISP_E_TYPEMISMATCH for any other text; text to
// VT_BOOL takes "True", "False" (any case) or a number (non-zero is true). A boolean gives "-1" or
// "0" as text and 4294967295 or 0 as a number (true is all bits set), so that a boolean read back
// as a number keeps its truth; no locale is applied, so every machine converts alike. Empty gives 0, false or the empty text; null gives DISP_E_TYPEMISMATCH.
// `flags` are not used. On failure `destination` is left as it was.
HRESULT VariantChangeType(VARIANTARG* destination, const VARIANTARG* source, uint16_t flags,
                          VARTYPE kind);
