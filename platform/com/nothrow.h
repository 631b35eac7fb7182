// The frame that keeps C++ exceptions from crossing an interface: what a caller across COM sees of
// an exception is an HRESULT, as of a server that ran out of memory; what a caller of a Win32 call
// sees is that call's own way of failing (an error code, or a failure value and the last error).
#pragma once

#include <new>
#include <stdexcept>

#include "platform/win32/base.h"

// The answer of `call` with nothing thrown past it: an exception answers `failed(hr)`, where hr is
// E_OUTOFMEMORY for std::bad_alloc and std::length_error and E_UNEXPECTED for any other
// exception. `failed` must not throw.
template <class Call, class Failed>
auto AnswerOfCall(Call&& call, Failed&& failed) noexcept -> decltype(call()) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return failed(E_OUTOFMEMORY);
  } catch (const std::length_error&) {
    return failed(E_OUTOFMEMORY);
  } catch (...) {
    return failed(E_UNEXPECTED);
  }
}

// The answer of `call` (a callable that answers an HRESULT) with nothing thrown past it.
template <class Call>
HRESULT HresultOfCall(Call&& call) noexcept {
  return AnswerOfCall(call, [](HRESULT hr) { return hr; });
}

// The Win32 error of an exception's HRESULT: ERROR_NOT_ENOUGH_MEMORY for a memory failure.
constexpr DWORD Win32ErrorOfFailure(HRESULT hr) {
  return hr == E_OUTOFMEMORY ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INTERNAL_ERROR;
}

// The answer of `call` (a Win32 call that answers its error code, as the registry's do).
template <class Call>
LONG Win32ErrorOfCall(Call&& call) noexcept {
  return AnswerOfCall(call, [](HRESULT hr) { return static_cast<LONG>(Win32ErrorOfFailure(hr)); });
}

// The answer of `call` (a Win32 call that answers `failure` and sets the last error when it fails,
// as CreateThread's null handle or GetMessageA's -1).
template <class Call, class Answer>
Answer Win32OfCall(Call&& call, Answer failure) noexcept {
  return AnswerOfCall(call, [failure](HRESULT hr) {
    SetLastError(Win32ErrorOfFailure(hr));
    return failure;
  });
}
