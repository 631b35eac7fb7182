// What the run command's programs share to print the calls they make through COM.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/com/bstr.h"
#include "platform/win32/codepage.h"

inline std::string Hr(HRESULT hr) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "0x%08X", static_cast<unsigned>(hr));
  return texto;
}

// Prints a call's HRESULT under its name; the HRESULT.
inline HRESULT Mostra(std::ostream& saida, const char* chamada, HRESULT hr) {
  saida << "  " << chamada << " -> " << Hr(hr) << (FAILED(hr) ? "  FAILED" : "") << "\n";
  return hr;
}

// A BSTR of a Windows-1252 text; the caller frees it.
inline BSTR TextoBSTR(const std::string& texto) {
  const std::u16string largo = WideFromAnsi(texto.c_str());
  return SysAllocStringLen(largo.data(), static_cast<UINT>(largo.size()));
}
