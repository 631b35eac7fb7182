#include "platform/family/comum/RelogioInstalacao.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/win32/registry.h"

namespace {
namespace RelogioInstalacao {

constexpr char kChaveAmbiente[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr char kValorOverride[] = "QV_DATETIME";
constexpr DWORD kErroRelogio = 1901;  // ERROR_INVALID_TIME

bool Falha(FalhaRelogio& falha, const char* passo, DWORD erro) {
  falha = FalhaRelogio{passo, erro};
  return false;
}

uint64_t Unidades(const FILETIME& tempo) {
  return (static_cast<uint64_t>(tempo.dwHighDateTime) << 32) | tempo.dwLowDateTime;
}

bool TempoDeHora(const SYSTEMTIME& hora, uint64_t& unidades, FalhaRelogio& falha) {
  FILETIME tempo;
  if (!SystemTimeToFileTime(&hora, &tempo))
    return Falha(falha, "Helper_SystemTimeToFileTime: SystemTimeToFileTime", GetLastError());
  unidades = Unidades(tempo);
  return true;
}

// The override's text, or an empty one where there is none; false only when the registry could
// not be read (short of memory): running on the machine's date instead would be a wrong answer.
// The text's own buffer short of memory throws std::bad_alloc.
bool LeOverride(std::string& texto, FalhaRelogio& falha) {
  const auto ausente = [](LONG r) { return r == ERROR_FILE_NOT_FOUND || r == ERROR_PATH_NOT_FOUND; };
  HKEY aberta = nullptr;
  LONG r = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kChaveAmbiente, 0, KEY_READ, &aberta);
  if (ausente(r)) return true;
  if (r != ERROR_SUCCESS) return Falha(falha, "Helper_ReadDateTimeOverride: RegOpenKeyEx", static_cast<DWORD>(r));
  // The key is let go also when the text's buffer cannot be had.
  const std::unique_ptr<HKEY__, decltype(&RegCloseKey)> chave(aberta, &RegCloseKey);
  // Most values fit the first buffer; a longer one (or one that another process lengthened
  // meanwhile) is asked again with the size the last answer gave.
  texto.assign(128, '\0');
  r = ERROR_MORE_DATA;
  for (int tentativa = 0; r == ERROR_MORE_DATA && tentativa < 8; ++tentativa) {
    DWORD tamanho = static_cast<DWORD>(texto.size());
    r = RegQueryValueExA(chave.get(), kValorOverride, nullptr, nullptr, reinterpret_cast<BYTE*>(texto.data()),
                         &tamanho);
    texto.assign(r == ERROR_SUCCESS ? texto.substr(0, tamanho) : std::string(r == ERROR_MORE_DATA ? tamanho : 0, '\0'));
  }
  if (r != ERROR_SUCCESS && !ausente(r))
    return Falha(falha, "Helper_ReadDateTimeOverride: RegQueryValueEx", static_cast<DWORD>(r));
  texto.resize(std::min(texto.size(), texto.find('\0')));
  return true;
}

// A date-time of the override as file time: day, month, year, hour, minute, second and
// millisecond (the weekday, which the conversion ignores, is left out). A field too large for its
// place is as impossible as 31/02: cut to 16 bits it would pass for a small, valid one (65537 ms
// as 1).
bool TempoDoOverride(const unsigned* campos, uint64_t& unidades, FalhaRelogio& falha) {
  if (std::any_of(campos, campos + 7, [](unsigned campo) { return campo > 0xFFFF; }))
    return Falha(falha, "Helper_SystemTimeToFileTime: SystemTimeToFileTime", ERROR_INVALID_PARAMETER);
  SYSTEMTIME hora{};
  hora.wDay = static_cast<WORD>(campos[0]);
  hora.wMonth = static_cast<WORD>(campos[1]);
  hora.wYear = static_cast<WORD>(campos[2]);
  hora.wHour = static_cast<WORD>(campos[3]);
  hora.wMinute = static_cast<WORD>(campos[4]);
  hora.wSecond = static_cast<WORD>(campos[5]);
  hora.wMilliseconds = static_cast<WORD>(campos[6]);
  return TempoDeHora(hora, unidades, falha);
}

// The days that 16-bit day numbers hold: 01/01/1927 00:00 up to, not including, 01/01/2027.
bool DentroDaJanela(uint64_t agora, FalhaRelogio& falha) {
  uint64_t inicio = 0;
  uint64_t fim = 0;
  if (!TempoDeHora(SYSTEMTIME{1927, 1, 0, 1, 0, 0, 0, 0}, inicio, falha) ||
      !TempoDeHora(SYSTEMTIME{2027, 1, 0, 1, 0, 0, 0, 0}, fim, falha))
    return false;
  if (agora < inicio || agora >= fim)
    return Falha(falha, "GetCurrentTime_LocalFileTime: data atual fora de 01/01/1927 a 31/12/2026",
                 ERROR_INVALID_DATA);
  return true;
}

}  // namespace RelogioInstalacao
}  // namespace

using namespace RelogioInstalacao;

bool HoraInstalacao(FILETIME& resultado, FalhaRelogio& falha) {
  SYSTEMTIME local;
  GetLocalTime(&local);
  uint64_t agora = 0;
  if (!TempoDeHora(local, agora, falha)) return false;

  std::string override;
  if (!LeOverride(override, falha)) return false;
  unsigned c[15];  // the flag, then date-time A (to believe) and B (the real time when A was current)
  const int lidos = sscanf(override.c_str(), "%u;%u/%u/%u;%u:%u:%u:%u;%u/%u/%u;%u:%u:%u:%u", &c[0], &c[1], &c[2],
                           &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9], &c[10], &c[11], &c[12], &c[13], &c[14]);
  if (lidos == 15 && c[0] != 0) {
    uint64_t acreditado = 0;
    uint64_t referencia = 0;
    if (!TempoDoOverride(&c[1], acreditado, falha) || !TempoDoOverride(&c[8], referencia, falha)) return false;
    // Unsigned arithmetic: a believed time before the real one wraps and comes back.
    agora = agora - referencia + acreditado;
  }
  if (!DentroDaJanela(agora, falha)) return false;
  resultado = FILETIME{static_cast<DWORD>(agora), static_cast<DWORD>(agora >> 32)};
  return true;
}

HRESULT HoraLocalInstalacao(SYSTEMTIME& hora) {
  FILETIME agora;
  FalhaRelogio falha;
  if (!HoraInstalacao(agora, falha))
    return falha.erro == ERROR_NOT_ENOUGH_MEMORY ? E_OUTOFMEMORY : HRESULT_FROM_WIN32(kErroRelogio);
  if (!FileTimeToSystemTime(&agora, &hora)) return HRESULT_FROM_WIN32(kErroRelogio);
  return S_OK;
}

std::string OverrideDesdeAgora(const SYSTEMTIME& a) {
  SYSTEMTIME agora;
  GetLocalTime(&agora);
  char texto[96];
  snprintf(texto, sizeof texto, "1;%u/%u/%u;%u:%u:%u:%u;%u/%u/%u;%u:%u:%u:%u", a.wDay, a.wMonth, a.wYear, a.wHour,
           a.wMinute, a.wSecond, a.wMilliseconds, agora.wDay, agora.wMonth, agora.wYear, agora.wHour, agora.wMinute,
           agora.wSecond, agora.wMilliseconds);
  return texto;
}
