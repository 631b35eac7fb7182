#include "platform/family/hobrin/ArquivoInfoExtras.h"

#include <cstring>
#include <vector>

#include "platform/family/comum/ArquivoAberto.h"
#include "platform/win32/file.h"

namespace {

// How long an open of the lock file waits for another process's.
constexpr DWORD kEspera = 10000;  // ms
// Signature, record size and count before the records; the checksum after them.
constexpr uint32_t kCabecalho = 12;
constexpr uint32_t kSoma = 4;
// Far beyond what the library keeps; a larger file is damage, not data.
constexpr LONGLONG kMaiorArquivo = 256LL << 20;

constexpr HRESULT kInvalido = HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
constexpr HRESULT kAusente = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

HRESULT ErroAtual() { return HRESULT_FROM_WIN32(GetLastError()); }

// 32-bit FNV-1a.
uint32_t Soma(const uint8_t* bytes, size_t tamanho) {
  uint32_t soma = 2166136261u;
  for (size_t i = 0; i < tamanho; ++i) soma = (soma ^ bytes[i]) * 16777619u;
  return soma;
}

void Anexa32(std::vector<uint8_t>& bytes, uint32_t valor) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(valor >> (8 * i)));
}

uint32_t Le32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

HRESULT LeTudo(const std::string& caminho, std::vector<uint8_t>& bytes) {
  HANDLE arquivo = CreateFileA(caminho.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (arquivo == INVALID_HANDLE_VALUE) return ErroAtual();
  CArquivoAberto fecha(arquivo);
  LARGE_INTEGER tamanho;
  if (!GetFileSizeEx(arquivo, &tamanho)) return ErroAtual();
  if (tamanho.QuadPart > kMaiorArquivo) return kInvalido;
  bytes.resize(static_cast<size_t>(tamanho.QuadPart));
  DWORD lido = 0;
  if (!ReadFile(arquivo, bytes.data(), static_cast<DWORD>(bytes.size()), &lido, nullptr)) return ErroAtual();
  return lido == bytes.size() ? S_OK : kInvalido;
}

}  // namespace

ArquivoInfoExtras::ArquivoInfoExtras(const std::string& diretorio, const char* nome, const char* assinatura,
                                     uint32_t tamanhoRegistro)
    : trava_(diretorio + "IEXTRAS.LCK"),
      caminho_(diretorio + nome + ".DAT"),
      novo_(diretorio + nome + ".NEW"),
      assinatura_(assinatura, 4),
      tamanhoRegistro_(tamanhoRegistro) {}

HRESULT ArquivoInfoExtras::LeCaminho(const std::string& caminho, Registros& registros) const {
  registros.clear();
  std::vector<uint8_t> bytes;
  if (const HRESULT hr = LeTudo(caminho, bytes); FAILED(hr)) return hr;
  if (bytes.size() < kCabecalho + kSoma || std::memcmp(bytes.data(), assinatura_.data(), 4) != 0 ||
      Le32(&bytes[4]) != tamanhoRegistro_)
    return kInvalido;
  const uint64_t quantidade = Le32(&bytes[8]);
  if (kCabecalho + quantidade * tamanhoRegistro_ + kSoma != bytes.size() ||
      Soma(bytes.data(), bytes.size() - kSoma) != Le32(&bytes[bytes.size() - kSoma]))
    return kInvalido;
  for (uint64_t i = 0; i < quantidade; ++i) {
    const uint8_t* inicio = &bytes[kCabecalho + i * tamanhoRegistro_];
    registros.emplace_back(inicio, inicio + tamanhoRegistro_);
  }
  return S_OK;
}

HRESULT ArquivoInfoExtras::Le(Registros& registros) const {
  registros.clear();
  HANDLE trava = AbreArquivoFamilia(trava_, GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS, kEspera);
  if (trava == INVALID_HANDLE_VALUE) return ErroAtual();
  CArquivoAberto fecha(trava);
  // A complete new file is the committed content whose rename is still to be done.
  const HRESULT hr = LeCaminho(novo_, registros);
  if (hr != kAusente && hr != kInvalido) return hr;
  const HRESULT lido = LeCaminho(caminho_, registros);
  return lido == kAusente ? S_OK : lido;
}

// Under the exclusive lock: finishes the change that a dead writer committed, or removes the new
// file that it did not finish.
HRESULT ArquivoInfoExtras::Completa() const {
  Registros registros;
  const HRESULT hr = LeCaminho(novo_, registros);
  if (hr == kAusente) return S_OK;
  if (hr == kInvalido) return DeleteFileA(novo_.c_str()) ? S_OK : ErroAtual();
  if (FAILED(hr)) return hr;
  if (!DeleteFileA(caminho_.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) return ErroAtual();
  return MoveFileA(novo_.c_str(), caminho_.c_str()) ? S_OK : ErroAtual();
}

HRESULT ArquivoInfoExtras::EscreveNovo(const Registros& registros) const {
  std::vector<uint8_t> bytes(assinatura_.begin(), assinatura_.end());
  Anexa32(bytes, tamanhoRegistro_);
  Anexa32(bytes, static_cast<uint32_t>(registros.size()));
  for (const auto& registro : registros) bytes.insert(bytes.end(), registro.begin(), registro.end());
  Anexa32(bytes, Soma(bytes.data(), bytes.size()));

  HANDLE arquivo = CreateFileA(novo_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (arquivo == INVALID_HANDLE_VALUE) return ErroAtual();
  DWORD gravado = 0;
  const bool ok = WriteFile(arquivo, bytes.data(), static_cast<DWORD>(bytes.size()), &gravado, nullptr) &&
                  gravado == bytes.size() && FlushFileBuffers(arquivo);
  const HRESULT hr = ok ? S_OK : ErroAtual();
  CloseHandle(arquivo);
  if (!ok) DeleteFileA(novo_.c_str());  // a part of it would be ignored anyway
  return hr;
}

HRESULT ArquivoInfoExtras::Altera(const std::function<HRESULT(Registros&)>& alteracao) const {
  HANDLE trava = AbreArquivoFamilia(trava_, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, kEspera);
  if (trava == INVALID_HANDLE_VALUE) return ErroAtual();
  CArquivoAberto fecha(trava);
  if (const HRESULT hr = Completa(); FAILED(hr)) return hr;
  Registros registros;
  if (const HRESULT hr = LeCaminho(caminho_, registros); FAILED(hr) && hr != kAusente) return hr;
  const HRESULT resultado = alteracao(registros);
  if (FAILED(resultado)) return resultado;
  for (const auto& registro : registros)
    if (registro.size() != tamanhoRegistro_) return E_INVALIDARG;
  if (const HRESULT hr = EscreveNovo(registros); FAILED(hr)) return hr;
  // The change is made once the new file is complete: a rename that fails here is finished by the
  // next change, and readers take the new file meanwhile.
  if (DeleteFileA(caminho_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
    MoveFileA(novo_.c_str(), caminho_.c_str());
  return resultado;
}
