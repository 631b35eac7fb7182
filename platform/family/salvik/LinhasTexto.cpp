#include "platform/family/salvik/LinhasTexto.h"

#include "platform/win32/codepage.h"

namespace {

constexpr std::string_view kMarcaUtf8 = "\xEF\xBB\xBF";
constexpr const char* kBrancos = " \t\r\n\v\f";

}  // namespace

std::string TextoDoArquivoImportacao(std::string_view bytes) {
  if (bytes.size() >= kMarcaUtf8.size() && bytes.substr(0, kMarcaUtf8.size()) == kMarcaUtf8)
    return AnsiFromUtf8(bytes.substr(kMarcaUtf8.size()));
  return std::string(bytes);
}

std::vector<std::string> SeparaLinhasImportacao(std::string_view texto) {
  std::vector<std::string> linhas;
  size_t inicio = 0;
  for (size_t fim; (fim = texto.find('\n', inicio)) != std::string_view::npos; inicio = fim + 1) {
    size_t tamanho = fim - inicio;
    if (tamanho > 0 && texto[fim - 1] == '\r') --tamanho;
    linhas.emplace_back(texto.substr(inicio, tamanho));
  }
  std::string_view resto = texto.substr(inicio);
  const size_t primeiro = resto.find_first_not_of(kBrancos);
  if (primeiro != std::string_view::npos) {
    const size_t ultimo = resto.find_last_not_of(kBrancos);
    linhas.emplace_back(resto.substr(primeiro, ultimo - primeiro + 1));
  }
  return linhas;
}
