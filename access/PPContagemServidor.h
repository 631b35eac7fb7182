// The arrays that a caller sizes from a count that another server answers, for that server to fill
// or for the caller to fill from it. The count is the server's word alone, and a damaged or hostile
// answer can make it anything up to 4 billion: a count whose array the address space cannot hold is
// refused before anything is sized from it, and a block that cannot be had is refused too, both as
// E_OUTOFMEMORY, never as an exception. Header-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/win32/base.h"

// `elementos` with `quantidade` zeroed elements, and S_OK; or E_OUTOFMEMORY with `elementos` as it
// was.
template <class T>
HRESULT PPDimensionaPelaContagem(std::vector<T>& elementos, uint32_t quantidade) {
  if (quantidade > elementos.max_size()) return E_OUTOFMEMORY;
  try {
    elementos = std::vector<T>(quantidade);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
