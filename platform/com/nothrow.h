// The frame that keeps C++ exceptions from crossing an interface: what a caller across COM sees of
// an exception is an HRESULT, as of a server that ran out of memory.
#pragma once

#include <new>
#include <stdexcept>

#include "platform/win32/base.h"

// The answer of `call` (a callable that answers an HRESULT) with nothing thrown past it:
// E_OUTOFMEMORY for std::bad_alloc and std::length_error, E_UNEXPECTED for any other exception.
template <class Call>
HRESULT HresultOfCall(Call call) noexcept {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
