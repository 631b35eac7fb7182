// A code as the servers take it in their look-ups by code: a BSTR converted from the system's code
// page, freed at the end of the call's scope.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/mfc/CString.h"
#include "platform/win32/codepage.h"

class PPCodigoBSTR {
 public:
  explicit PPCodigoBSTR(const CString& codigo) {
    const std::u16string texto = WideFromAnsi(std::string_view(codigo, codigo.GetLength()));
    bstr_ = SysAllocStringLen(texto.data(), static_cast<UINT>(texto.size()));
  }
  ~PPCodigoBSTR() { SysFreeString(bstr_); }
  PPCodigoBSTR(const PPCodigoBSTR&) = delete;
  PPCodigoBSTR& operator=(const PPCodigoBSTR&) = delete;
  operator BSTR() const { return bstr_; }

 private:
  BSTR bstr_ = nullptr;
};
