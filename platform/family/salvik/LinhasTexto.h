// How the import library and the module's text-file class split a file into lines, written once so
// that both count the same lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A file's bytes as text: with the UTF-8 byte-order mark (3 bytes or more starting EF BB BF), the
// mark dropped and the rest converted to the system's code page (characters without an equivalent
// replaced); otherwise the bytes as they are.
std::string TextoDoArquivoImportacao(std::string_view bytes);

// Each LF ends a line and a CR right before it is dropped; lines are kept as they are, empty ones
// too. What follows the last LF is trimmed of leading and trailing white space and kept only when
// something remains.
std::vector<std::string> SeparaLinhasImportacao(std::string_view texto);
