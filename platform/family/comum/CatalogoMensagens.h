// The family's message catalogues: one Windows-1252 text file per system ("QVPPMens.txt" and the
// like). One message per line: the number at the start of the line, the text from the ninth
// character on, "\n" (backslash, n) for a line break. Read afresh at every lookup, never written.
// The system's own catalogue functions and the family's message library both read them here.
#pragma once

#include <string>

// The text of message `numero` of the catalogue at `caminho` (a Windows path) into `texto`, empty
// when the catalogue does not hold the number; false, with `texto` empty, when the file cannot be
// opened.
bool LeMensagemCatalogo(const char* caminho, int numero, std::string& texto);
