// A small text file of the family's stand-ins that is always replaced whole (the import layouts,
// the report layouts): its first line names the format, a last line "SOMA<TAB>checksum" covers
// every byte before it, so that a cut or hand-edited file is recognisable and refused whole.
//
// Three files of one base name: the content (".TXT"), the next content (".NEW") and a lock file
// (".LCK") that is never replaced. A writer holds the lock file exclusively, writes the new content
// to ".NEW" and then replaces ".TXT" with it. MoveFileA never replaces a target, so ".TXT" is deleted
// first; a complete ".NEW" therefore counts as the committed content until its rename is done, and
// the next write finishes a rename that a dead writer left behind. Readers hold the lock file
// shared. Every function is free of state and may run on any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/win32/base.h"

struct ArquivosTextoConfirmado {
  std::string texto, novo, trava;  // system paths (backslashes)
};

// The three files of `base` (a system path without extension).
ArquivosTextoConfirmado ArquivosTextoDe(const std::string& base);

enum class LeituraTexto { kLido, kAusente, kDanificado, kFalha };

// Takes the lock file, shared (`exclusiva` false) or exclusively, waiting while another writer holds
// it; INVALID_HANDLE_VALUE with the failure in GetLastError.
HANDLE TravaArquivosTexto(const ArquivosTextoConfirmado& arquivos, bool exclusiva);

// Reads the committed content under a lock the caller holds. `interpreta` gets the lines between the
// format's line and the checksum and answers whether they are well formed; false makes the file
// damaged. kAusente when neither file exists; with kFalha, *erro (when given) holds the Win32 error.
LeituraTexto LeTextoConfirmado(const ArquivosTextoConfirmado& arquivos, std::string_view formato,
                               const std::function<bool(std::string_view linhas)>& interpreta,
                               DWORD* erro = nullptr);

// Writes `linhas` (each ending in "\n") under the format's line and the checksum, under the
// exclusive lock the caller holds. False when ".NEW" cannot be written (nothing changes then).
bool GravaTextoConfirmado(const ArquivosTextoConfirmado& arquivos, std::string_view formato,
                          const std::string& linhas);
