// The file names the checks open: one getter per fixed file of a company's data directory
// (GetNomeArquivoNAME, the file name) and per monthly period file (GetPrefixoNAME, the four-letter
// prefix that QVNomeArquivoPeriodo completes), made from the module's one table of names.
#pragma once

#include "model/PPNomesArquivos.h"
#include "platform/mfc/CString.h"

namespace PPCheckArquivos {

#define PP_CHECK_ARQUIVO(nome, texto) \
  constexpr const char* kArquivo##nome = texto; \
  inline CString GetNomeArquivo##nome() { return texto; }
PP_ARQUIVOS_FIXOS(PP_CHECK_ARQUIVO)
#undef PP_CHECK_ARQUIVO

#define PP_CHECK_PREFIXO(nome, texto) \
  constexpr const char* kPrefixo##nome = texto; \
  inline CString GetPrefixo##nome() { return texto; }
PP_PREFIXOS_PERIODO(PP_CHECK_PREFIXO)
#undef PP_CHECK_PREFIXO

}  // namespace PPCheckArquivos
