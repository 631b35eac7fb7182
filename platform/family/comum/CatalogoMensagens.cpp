#include "platform/family/comum/CatalogoMensagens.h"

#include <cstdlib>

#include "platform/win32/file.h"

namespace {

// The catalogue's lines were read with a 1024-byte line buffer: a longer line goes on as the next
// "line", and that continuation is matched against the number like any other line.
constexpr size_t kMaximoLinha = 1023;

bool LeArquivo(const char* caminho, std::string& conteudo) {
  HANDLE arquivo = CreateFileA(caminho, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (arquivo == INVALID_HANDLE_VALUE) return false;
  char bloco[8192];
  DWORD lidos = 0;
  while (ReadFile(arquivo, bloco, sizeof bloco, &lidos, nullptr) && lidos > 0) conteudo.append(bloco, lidos);
  CloseHandle(arquivo);
  return true;
}

// The message text of a catalogue line: from index 8, without the line's own ending, with "\n"
// pairs turned into line breaks.
std::string TextoDaLinha(std::string linha) {
  if (!linha.empty() && linha.back() == '\n') linha.pop_back();
  if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  std::string texto;
  for (size_t i = 8; i < linha.size(); ++i) {
    bool quebra = linha[i] == '\\' && i + 1 < linha.size() && linha[i + 1] == 'n';
    texto += quebra ? '\n' : linha[i];
    if (quebra) ++i;
  }
  return texto;
}

}  // namespace

bool LeMensagemCatalogo(const char* caminho, int numero, std::string& texto) {
  texto.clear();
  std::string conteudo;
  if (!LeArquivo(caminho, conteudo)) return false;
  for (size_t inicio = 0; inicio < conteudo.size();) {
    size_t fim = conteudo.find('\n', inicio);
    size_t tamanho = (fim == std::string::npos ? conteudo.size() : fim + 1) - inicio;
    if (tamanho > kMaximoLinha) tamanho = kMaximoLinha;
    std::string linha = conteudo.substr(inicio, tamanho);
    inicio += tamanho;
    if (atoi(linha.c_str()) == numero) {
      texto = TextoDaLinha(linha);
      return true;
    }
  }
  return true;
}
