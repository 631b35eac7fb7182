#include "controls/OndrelModulo.h"

namespace {
// Its address lies inside the library: that makes it the library's handle.
char modulo_ondrel;
}  // namespace

HINSTANCE OndrelInstance() { return reinterpret_cast<HINSTANCE>(&modulo_ondrel); }
