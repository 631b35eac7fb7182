// A text file read whole into lines, as the import framework copies the imported file into the log.
// Lines are split exactly as the import library splits them (platform/family/salvik/LinhasTexto.h),
// so that a line's index is the same in both: a byte-order mark is dropped and the rest converted
// to the system's code page; LF ends a line and a CR before it is dropped; empty lines are kept; a
// last piece without LF is trimmed and kept only when something remains.
//
// The file stays open (others may read it, not write it) until the object is destroyed or closed.
// An object serves one thread.
#pragma once

#include <cstdint>

#include "platform/mfc/CFile.h"
#include "platform/mfc/CStringArray.h"
#include "platform/mfc/CString.h"

class CArquivoTexto : public CFile {
 public:
  CArquivoTexto() = default;
  ~CArquivoTexto() override = default;

  // Opens the file (read, binary, deny write) and reads its lines; false when it cannot be opened
  // or read, the array then empty.
  bool Carrega(CString nome);
  // The lines of the caller's buffer of that length (bytes as they are; no mark handling).
  // Terminators are written over its LF and CR bytes, so that a caller that keeps the buffer can
  // read each line in place. True.
  bool CarregaTexto(unsigned long tamanho, char* texto);
  CStringArray& GetLinhas() { return strLinhas; }
  const CStringArray& GetLinhas() const { return strLinhas; }

 protected:
  CStringArray strLinhas;
};
