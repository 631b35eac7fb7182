/*
 * Turns the bytes of an import file into lines. TextoDoArquivoImportacao settles the code page
 * first and SeparaLinhasImportacao then cuts the text, which would leave a byte-order mark in the
 * first line.
 */
#include "platform/family/salvik/LinhasTexto.h"

#include "platform/win32/codepage.h"

namespace {
namespace LinhasTexto {

constexpr std::string_view kMarcaUtf8 = "\xEF\xBB\xBF";
constexpr const char* kBrancos = " \t\r\n\v\f";

}  // namespace LinhasTexto
}  // namespace

std::string TextoDoArquivoImportacao(std::string_view bytes) {
  if (bytes.size() >= LinhasTexto::kMarcaUtf8.size() &&
      bytes.substr(0, LinhasTexto::kMarcaUtf8.size()) == LinhasTexto::kMarcaUtf8)
    return AnsiFromUtf8(bytes.substr(LinhasTexto::kMarcaUtf8.size()));
  return std::string(bytes);
}

std::vector<std::string> SeparaLinhasImportacao(std::string_view texto) {
  std::vector<std::string> linhas;
  size_t inicio = 0;
  for (size_t fim; (fim = texto.find('\n', inicio)) != std::string_view::npos; inicio = fim + 1) {
    size_t tamanho = fim - inicio;
    // For an empty line, fim - 1 would lie before the line's start, or before the text's.
    if (tamanho > 0 && texto[fim - 1] == '\r') --tamanho;
    linhas.emplace_back(texto.substr(inicio, tamanho));
  }
  // With "A\r\n B " the loop gives "A" and this part "B"; after a final LF nothing is left.
  std::string_view resto = texto.substr(inicio);
  const size_t primeiro = resto.find_first_not_of(LinhasTexto::kBrancos);
  if (primeiro != std::string_view::npos) {
    const size_t ultimo = resto.find_last_not_of(LinhasTexto::kBrancos);
    linhas.emplace_back(resto.substr(primeiro, ultimo - primeiro + 1));
  }
  return linhas;
}
