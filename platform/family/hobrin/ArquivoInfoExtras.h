// One file of the extra-information library in a company's base-system directory: fixed-size
// records behind a signature, their size and their count, closed by a checksum of everything before
// it. A file whose length, signature, record size, count or checksum does not agree is refused
// (ERROR_FILE_INVALID as an HRESULT), never read in part, and a change never writes over it.
//
// Every call reads the file afresh. All the library's files of a directory share one lock file
// ("IEXTRAS.LCK"): readers open it shared, a change opens it exclusively from its read to its last
// write, waiting for the others up to 10 s of the platform clock (then ERROR_SHARING_VIOLATION).
// A change never writes over the file: it writes the whole new content to "<name>.NEW", flushes it,
// deletes the old file and renames the new one into place. A complete ".NEW" is the committed
// content, which readers take until the next change finishes its rename; one that does not check
// (the writer died while writing it) is ignored and removed by the next change. A process killed at
// any point leaves the old content or the new one.
//
// An object is a description (directory, name, record size); it holds nothing open between calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/family/comum/TabelaFamilia.h"

class ArquivoInfoExtras {
 public:
  using Registros = TabelaFamilia::Registros;

  // diretorio: the company's base-system directory, backslashes, trailing one; nome: the file's
  // name without extension ("IEHEADER"); assinatura: four characters that open the file.
  ArquivoInfoExtras(const std::string& diretorio, const char* nome, const char* assinatura, uint32_t tamanhoRegistro);

  // Every record in file order; a missing file is an empty table.
  HRESULT Le(Registros& registros) const;
  // Reads the records, lets `alteracao` change them (each must keep the record size) and writes them
  // when it answers a success, which is returned; its failure is returned and nothing is written.
  HRESULT Altera(const std::function<HRESULT(Registros&)>& alteracao) const;

 private:
  HRESULT LeCaminho(const std::string& caminho, Registros& registros) const;
  HRESULT Completa() const;
  HRESULT EscreveNovo(const Registros& registros) const;

  std::string trava_;
  std::string caminho_;
  std::string novo_;
  std::string assinatura_;
  uint32_t tamanhoRegistro_;
};
