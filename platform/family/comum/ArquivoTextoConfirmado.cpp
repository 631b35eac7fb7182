/*
 * Stores a text so that a reader can tell whole content from a partial write. The text is framed
 * by a format line and a checksum line, written to ".NEW", flushed, and then moved over ".TXT".
 * Readers try ".NEW" first and fall back to ".TXT". Neither reading nor writing takes the ".LCK"
 * lock itself; TravaArquivosTexto hands it to the caller to hold around them.
 */
#include "platform/family/comum/ArquivoTextoConfirmado.h"

#include <cstdio>

#include "platform/family/comum/ArquivoAberto.h"
#include "platform/family/comum/TabelaFamilia.h"
#include "platform/win32/file.h"

namespace {
namespace ArquivoTextoConfirmado {

constexpr DWORD kEspera = 10000;  // ms of the platform clock
// Far beyond any real content; a larger file is damage.
constexpr LONGLONG kMaiorArquivo = 16LL << 20;

// 32-bit FNV-1a.
uint32_t Soma(std::string_view bytes) {
  uint32_t soma = 2166136261u;
  for (unsigned char c : bytes) soma = (soma ^ c) * 16777619u;
  return soma;
}

// Eight hexadecimal digits with leading zeros, so the line has a fixed length of 14 bytes. An
// empty text gives the start value, 811C9DC5.
std::string LinhaSoma(std::string_view texto) {
  char soma[16];
  snprintf(soma, sizeof soma, "%08X", Soma(texto));
  return std::string("SOMA\t") + soma + "\n";
}

// The lines between the format's line and the checksum; false when the frame is not whole.
bool Corpo(std::string_view texto, std::string_view formato, std::string_view& linhas) {
  // The last mark is taken because a content line may hold the same word. It must begin a line,
  // and its line must be the rest of the file, so trailing bytes count as damage.
  const size_t marca = texto.rfind("SOMA\t");
  if (marca == std::string_view::npos || (marca > 0 && texto[marca - 1] != '\n')) return false;
  if (texto.substr(marca) != LinhaSoma(texto.substr(0, marca))) return false;
  const std::string primeira = std::string(formato) + "\n";
  // With format "V1" and content "a\n", the first line takes 3 bytes and the mark is at 5, which
  // leaves 2 bytes of content. The comparison with marca keeps that subtraction from going below
  // zero.
  if (texto.substr(0, primeira.size()) != primeira || marca < primeira.size()) return false;
  linhas = texto.substr(primeira.size(), marca - primeira.size());
  return true;
}

LeituraTexto LeArquivo(const std::string& caminho, std::string_view formato,
                       const std::function<bool(std::string_view)>& interpreta, DWORD& erro) {
  HANDLE arquivo = CreateFileA(caminho.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (arquivo == INVALID_HANDLE_VALUE) {
    erro = GetLastError();
    // Only a missing file is kAusente; other open errors, such as a missing directory, are kFalha.
    return erro == ERROR_FILE_NOT_FOUND ? LeituraTexto::kAusente : LeituraTexto::kFalha;
  }
  CArquivoAberto fecha(arquivo);
  LARGE_INTEGER tamanho;
  // The error is saved before the return closes the handle, which could replace it.
  if (!GetFileSizeEx(arquivo, &tamanho)) return erro = GetLastError(), LeituraTexto::kFalha;
  if (tamanho.QuadPart > kMaiorArquivo) return LeituraTexto::kDanificado;
  std::string bytes(static_cast<size_t>(tamanho.QuadPart), '\0');
  DWORD lido = 0;
  if (!ReadFile(arquivo, bytes.data(), static_cast<DWORD>(bytes.size()), &lido, nullptr))
    return erro = GetLastError(), LeituraTexto::kFalha;
  std::string_view linhas;
  if (lido != bytes.size() || !Corpo(bytes, formato, linhas) || !interpreta(linhas)) return LeituraTexto::kDanificado;
  return LeituraTexto::kLido;
}

}  // namespace ArquivoTextoConfirmado
}  // namespace

ArquivosTextoConfirmado ArquivosTextoDe(const std::string& base) {
  return {base + ".TXT", base + ".NEW", base + ".LCK"};
}

// Shared holders admit each other; an exclusive one opens with no sharing and keeps out the rest.
// The caller owns the handle, and closing it releases the lock.
HANDLE TravaArquivosTexto(const ArquivosTextoConfirmado& arquivos, bool exclusiva) {
  return AbreArquivoFamilia(arquivos.trava, exclusiva ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                            exclusiva ? 0 : FILE_SHARE_READ, OPEN_ALWAYS, ArquivoTextoConfirmado::kEspera);
}

LeituraTexto LeTextoConfirmado(const ArquivosTextoConfirmado& arquivos, std::string_view formato,
                               const std::function<bool(std::string_view)>& interpreta, DWORD* erro) {
  DWORD falha = ERROR_SUCCESS;
  // A complete ".NEW" is the committed content whose rename is pending.
  LeituraTexto lido = ArquivoTextoConfirmado::LeArquivo(arquivos.novo, formato, interpreta, falha);
  // A kFalha on ".NEW" does not fall back, since that file might hold newer content than ".TXT".
  // `interpreta` may run twice, when it rejects a well-framed ".NEW", so it must start afresh each
  // time. Read `*erro` only after kFalha: a missing ".NEW" sets it even if ".TXT" then reads well.
  if (lido == LeituraTexto::kAusente || lido == LeituraTexto::kDanificado)
    lido = ArquivoTextoConfirmado::LeArquivo(arquivos.texto, formato, interpreta, falha);
  if (erro) *erro = falha;
  return lido;
}

// `linhas` must be empty or end with a newline; otherwise the checksum mark would not begin a line
// and Corpo would reject the file.
bool GravaTextoConfirmado(const ArquivosTextoConfirmado& arquivos, std::string_view formato,
                          const std::string& linhas) {
  std::string texto = std::string(formato) + "\n" + linhas;
  texto += ArquivoTextoConfirmado::LinhaSoma(texto);
  HANDLE novo = CreateFileA(arquivos.novo.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (novo == INVALID_HANDLE_VALUE) return false;
  DWORD gravado = 0;
  // The flush comes before ".TXT" is deleted, so the old content stays until the new has been
  // written out.
  const bool ok = WriteFile(novo, texto.data(), static_cast<DWORD>(texto.size()), &gravado, nullptr) &&
                  gravado == texto.size() && FlushFileBuffers(novo);
  // The handle shares nothing, so it must be closed before the file can be renamed or deleted.
  CloseHandle(novo);
  if (!ok) {
    DeleteFileA(arquivos.novo.c_str());
    return false;
  }
  // Committed: should the rename fail, readers take the ".NEW" and the next write finishes it.
  if (DeleteFileA(arquivos.texto.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
    MoveFileA(arquivos.novo.c_str(), arquivos.texto.c_str());
  return true;
}
