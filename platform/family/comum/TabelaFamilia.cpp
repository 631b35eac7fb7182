/*
 * Keeps tables of fixed-size records in plain files, reading and rewriting them whole. Le and
 * Altera both open through AbreArquivoFamilia, which retries while another open excludes them, and
 * load through LeAberto; Grava is an Altera that ignores the old records. The share modes are the
 * only lock, so Altera works on one handle from read to flush.
 */
#include "platform/family/comum/TabelaFamilia.h"

#include <utility>

#include "platform/family/comum/ArquivoAberto.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"

namespace {

// How long an open of a table waits for another process's.
constexpr DWORD kEspera = 10000;  // ms

HRESULT ErroAtual() { return HRESULT_FROM_WIN32(GetLastError()); }

}  // namespace

TabelaFamilia::TabelaFamilia(std::string caminho, uint32_t tamanhoRegistro)
    : caminho_(std::move(caminho)), tamanhoRegistro_(tamanhoRegistro) {}

HANDLE AbreArquivoFamilia(const std::string& caminho, DWORD acesso, DWORD partilha, DWORD criacao,
                          DWORD esperaMs) {
  const DWORD inicio = GetTickCount();
  for (;;) {
    HANDLE arquivo = CreateFileA(caminho.c_str(), acesso, partilha, nullptr, criacao, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // With esperaMs 0 there is a single attempt.
    if (arquivo != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
        GetTickCount() - inicio >= esperaMs)
      return arquivo;
    Sleep(1);
  }
}

// Reads from the handle's current position, so it needs a freshly opened file.
HRESULT TabelaFamilia::LeAberto(HANDLE arquivo, Registros& registros) const {
  registros.clear();
  LARGE_INTEGER tamanho;
  if (!GetFileSizeEx(arquivo, &tamanho)) return ErroAtual();
  // The zero test must come first, as it guards the remainder. With records of 12 bytes, a file of
  // 30 is refused.
  if (tamanhoRegistro_ == 0 || tamanho.QuadPart % tamanhoRegistro_ != 0)
    return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  Registros lidos(static_cast<size_t>(tamanho.QuadPart / tamanhoRegistro_), Registro(tamanhoRegistro_));
  for (Registro& registro : lidos) {
    DWORD lido = 0;
    if (!ReadFile(arquivo, registro.data(), tamanhoRegistro_, &lido, nullptr)) return ErroAtual();
    if (lido != tamanhoRegistro_) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);  // cut meanwhile
  }
  // Handed over only when complete; a failed read leaves the caller's list empty.
  registros = std::move(lidos);
  return S_OK;
}

HRESULT TabelaFamilia::Le(Registros& registros) const {
  registros.clear();
  HANDLE arquivo = AbreArquivoFamilia(caminho_, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, kEspera);
  if (arquivo == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? S_OK : ErroAtual();
  CArquivoAberto fecha(arquivo);
  return LeAberto(arquivo, registros);
}

HRESULT TabelaFamilia::Altera(const std::function<HRESULT(Registros&)>& alteracao) const {
  HANDLE arquivo = AbreArquivoFamilia(caminho_, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, kEspera);
  if (arquivo == INVALID_HANDLE_VALUE) return ErroAtual();
  CArquivoAberto fecha(arquivo);
  Registros registros;
  if (HRESULT hr = LeAberto(arquivo, registros); FAILED(hr)) return hr;
  const HRESULT resultado = alteracao(registros);
  if (FAILED(resultado)) return resultado;
  // Checked before the first write, so a wrong size leaves the file untouched.
  for (const Registro& registro : registros)
    if (registro.size() != tamanhoRegistro_) return E_INVALIDARG;

  LARGE_INTEGER inicio;
  inicio.QuadPart = 0;
  // LeAberto left the position at the end; without this the records would be appended.
  if (!SetFilePointerEx(arquivo, inicio, nullptr, FILE_BEGIN)) return ErroAtual();
  for (const Registro& registro : registros) {
    DWORD gravado = 0;
    if (!WriteFile(arquivo, registro.data(), tamanhoRegistro_, &gravado, nullptr)) return ErroAtual();
  }
  // Cuts the old tail: going from 5 records of 12 bytes to 3 shortens the file from 60 to 36.
  if (!SetEndOfFile(arquivo) || !FlushFileBuffers(arquivo)) return ErroAtual();
  return resultado;
}

HRESULT TabelaFamilia::Grava(const Registros& registros) const {
  return Altera([&](Registros& atuais) {
    atuais = registros;
    return S_OK;
  });
}
