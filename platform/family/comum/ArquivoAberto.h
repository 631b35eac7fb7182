// A file handle of the family's stand-ins closed when its scope ends, whatever path leaves it.
#pragma once

#include "platform/win32/base.h"

class CArquivoAberto {
 public:
  explicit CArquivoAberto(HANDLE arquivo) : arquivo_(arquivo) {}
  ~CArquivoAberto() { CloseHandle(arquivo_); }
  CArquivoAberto(const CArquivoAberto&) = delete;
  CArquivoAberto& operator=(const CArquivoAberto&) = delete;

 private:
  HANDLE arquivo_;
};
