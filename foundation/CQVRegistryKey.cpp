/*
 * Wraps one registry key handle and reads, writes, lists and deletes what lies under it. A key is
 * opened or created first, and the other methods then work on the held handle until it is closed,
 * replaced or released. Readers that answer a default, count or list pass the Win32 code through
 * NoAbsenceForWantOfMemory before treating a failure as absence, while writers and removers hand
 * the code back. The free functions at the end do the whole sequence with a local object, whose
 * destructor closes the key on every return path.
 */
#include "foundation/CQVRegistryKey.h"

#include <cstring>
#include <new>
#include <string>

#include "foundation/QVCaminho.h"

namespace {

const char kChaveFamilia[] = "Software\\QV Rivovoda\\";

// The predefined roots are constants in one contiguous range, from HKEY_CLASSES_ROOT to
// HKEY_DYN_DATA, so two comparisons recognise them. Fecha relies on this to leave them alone.
bool EhRaizPredefinida(HKEY chave) {
  uintptr_t valor = reinterpret_cast<uintptr_t>(chave);
  return valor >= reinterpret_cast<uintptr_t>(HKEY_CLASSES_ROOT) && valor <= reinterpret_cast<uintptr_t>(HKEY_DYN_DATA);
}

CString ExpandeAmbiente(const CString& texto) {
  // The first call only measures, and its answer includes the terminator. When it gives 0 for a
  // reason other than memory, the caller gets the text back unexpanded.
  DWORD tamanho = ExpandEnvironmentStringsA(texto, nullptr, 0);
  if (tamanho == 0) NoAbsenceForWantOfMemory(static_cast<LONG>(GetLastError()));
  if (tamanho == 0) return texto;
  CString expandido;
  ExpandEnvironmentStringsA(texto, expandido.GetBuffer(static_cast<int>(tamanho)), tamanho);
  expandido.ReleaseBuffer();
  return expandido;
}

// Sizes the array to the count and fills it by index; an entry whose enumeration fails stays empty,
// and a key whose information cannot be read empties the array.
template <typename Enumera>
void LeNomes(bool informacaoLida, DWORD quantidade, DWORD maior, std::vector<CString>& nomes, Enumera enumera) {
  if (!informacaoLida) {
    nomes.clear();
    return;
  }
  nomes.assign(quantidade, CString());
  // The longest name is reported without its terminator, hence the extra character: a longest name
  // of 12 needs 13.
  std::string nome(maior + 1, '\0');
  for (DWORD i = 0; i < quantidade; ++i) {
    // Set again on each round, because the enumeration overwrites it with the length of the name
    // just read; a short name would otherwise leave too little room for the next.
    DWORD tamanho = maior + 1;
    if (enumera(i, nome.data(), &tamanho) == ERROR_SUCCESS) nomes[i] = CString(nome.c_str());
  }
}

}  // namespace

LONG CQVRegistryKey::Abre(HKEY raiz, const char* subChave, bool bGravacao) {
  // The old handle goes first, since the open call overwrites m_hChave and would leak it. For the
  // same reason raiz must not be the handle this object holds, unless it is a predefined root.
  Fecha();
  return RegOpenKeyExA(raiz, subChave, 0, bGravacao ? KEY_READ | KEY_WRITE : KEY_READ, &m_hChave);
}

LONG CQVRegistryKey::Cria(HKEY raiz, const char* subChave) {
  Fecha();
  DWORD disposicao = 0;
  // An existing key is opened and its values are kept; the outcome in disposicao is not passed on,
  // so callers cannot tell a new key from an old one.
  return RegCreateKeyExA(raiz, subChave, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_hChave,
                         &disposicao);
}

LONG CQVRegistryKey::AbreUsuario(const char* subChave, bool bGravacao) {
  return Abre(HKEY_CURRENT_USER, QVConcatenaCaminho(kChaveFamilia, subChave), bGravacao);
}

LONG CQVRegistryKey::AbreMaquina(const char* subChave, bool bGravacao) {
  return Abre(HKEY_LOCAL_MACHINE, QVConcatenaCaminho(kChaveFamilia, subChave), bGravacao);
}

LONG CQVRegistryKey::CriaUsuario(const char* subChave) {
  return Cria(HKEY_CURRENT_USER, QVConcatenaCaminho(kChaveFamilia, subChave));
}

LONG CQVRegistryKey::CriaMaquina(const char* subChave) {
  return Cria(HKEY_LOCAL_MACHINE, QVConcatenaCaminho(kChaveFamilia, subChave));
}

LONG CQVRegistryKey::Fecha() {
  if (!m_hChave || EhRaizPredefinida(m_hChave)) return ERROR_SUCCESS;
  LONG resultado = RegCloseKey(m_hChave);
  m_hChave = nullptr;
  return resultado;
}

// Callers pass null for the figures they do not want, which RegQueryInfoKeyA accepts. The two
// lengths count characters without the terminator.
bool CQVRegistryKey::InformacaoChave(DWORD* subChaves, DWORD* maiorSubChave, DWORD* valores, DWORD* maiorValor) {
  return NoAbsenceForWantOfMemory(RegQueryInfoKeyA(m_hChave, nullptr, nullptr, nullptr, subChaves, maiorSubChave,
                                                   nullptr, valores, maiorValor, nullptr, nullptr, nullptr)) == ERROR_SUCCESS;
}

DWORD CQVRegistryKey::GetQtdeSubChaves() {
  DWORD quantidade = 0;
  return InformacaoChave(&quantidade, nullptr, nullptr, nullptr) ? quantidade : 0;
}

DWORD CQVRegistryKey::GetQtdeValores() {
  DWORD quantidade = 0;
  return InformacaoChave(nullptr, nullptr, &quantidade, nullptr) ? quantidade : 0;
}

void CQVRegistryKey::LeSubChaves(std::vector<CString>& nomes) {
  DWORD quantidade = 0, maior = 0;
  bool lida = InformacaoChave(&quantidade, &maior, nullptr, nullptr);
  LeNomes(lida, quantidade, maior, nomes, [this](DWORD i, char* nome, DWORD* tamanho) {
    return RegEnumKeyExA(m_hChave, i, nome, tamanho, nullptr, nullptr, nullptr, nullptr);
  });
}

void CQVRegistryKey::LeNomesValores(std::vector<CString>& nomes) {
  DWORD quantidade = 0, maior = 0;
  bool lida = InformacaoChave(nullptr, nullptr, &quantidade, &maior);
  LeNomes(lida, quantidade, maior, nomes, [this](DWORD i, char* nome, DWORD* tamanho) {
    return RegEnumValueA(m_hChave, i, nome, tamanho, nullptr, nullptr, nullptr, nullptr);
  });
}

LONG CQVRegistryKey::RemoveChave(const char* subChave) { return RegDeleteKeyA(m_hChave, subChave); }

LONG CQVRegistryKey::RemoveValor(const char* nome) { return RegDeleteValueA(m_hChave, nome); }

LONG CQVRegistryKey::RemoveValores() {
  std::vector<CString> nomes;
  // All names are collected before the first deletion, because removing values while enumerating
  // by index would shift the remaining ones and skip some.
  LeNomesValores(nomes);
  LONG resultado = ERROR_SUCCESS;
  for (const CString& nome : nomes) {
    LONG r = RemoveValor(nome);
    // A failure does not stop the loop; the code returned is that of the last value that could not
    // be removed.
    if (r != ERROR_SUCCESS) resultado = r;
  }
  return resultado;
}

DWORD CQVRegistryKey::LeDword(const char* nome, DWORD padrao) {
  // The size limits the answer to four bytes, so a longer value fails with ERROR_MORE_DATA and
  // yields padrao.
  DWORD valor = 0, tipo = 0, tamanho = sizeof valor;
  LONG r = NoAbsenceForWantOfMemory(
      RegQueryValueExA(m_hChave, nome, nullptr, &tipo, reinterpret_cast<BYTE*>(&valor), &tamanho));
  return r == ERROR_SUCCESS ? valor : padrao;
}

CString CQVRegistryKey::LeString(const char* nome, const char* padrao, bool bExpande) {
  // Most values fit the first buffer, so one query reads them; a longer one (or one that another
  // process lengthened meanwhile) is asked again with the size the last answer gave.
  std::string bytes(MAX_PATH + 1, '\0');
  DWORD tipo = 0;
  LONG r = ERROR_MORE_DATA;
  // Starting r at ERROR_MORE_DATA lets the first round run. A 300-byte value does not fit the 260
  // offered, so the buffer becomes 301 and the second query offers 300. After eight rounds without
  // a fit the result is padrao.
  for (int tentativa = 0; r == ERROR_MORE_DATA && tentativa < 8; ++tentativa) {
    // One byte is held back so that a null follows the data even when the value was stored without
    // a terminator.
    DWORD tamanho = static_cast<DWORD>(bytes.size() - 1);
    r = NoAbsenceForWantOfMemory(
        RegQueryValueExA(m_hChave, nome, nullptr, &tipo, reinterpret_cast<BYTE*>(bytes.data()), &tamanho));
    if (r == ERROR_MORE_DATA) bytes.assign(tamanho + 1, '\0');
    else if (r == ERROR_SUCCESS) bytes.resize(tamanho);
  }
  if (r != ERROR_SUCCESS) return CString(padrao);
  // Going through c_str ends the text at the first null, which drops the stored terminator that
  // tamanho counts.
  CString texto(bytes.c_str());
  return (bExpande && tipo == REG_EXPAND_SZ) ? ExpandeAmbiente(texto) : texto;
}

DWORD CQVRegistryKey::LeTipoValor(const char* nome) {
  // Stays REG_NONE when the query fails, so a missing value looks the same as one stored with that
  // type.
  DWORD tipo = REG_NONE;
  NoAbsenceForWantOfMemory(RegQueryValueExA(m_hChave, nome, nullptr, &tipo, nullptr, nullptr));
  return tipo;
}

LONG CQVRegistryKey::LeBinario(const char* nome, void* buffer, DWORD* tamanho) {
  DWORD tipo = 0;
  // On entry tamanho holds the capacity of buffer, on return the size of the data; with
  // ERROR_MORE_DATA it is the size needed. A memory failure comes back as a code here.
  return RegQueryValueExA(m_hChave, nome, nullptr, &tipo, static_cast<BYTE*>(buffer), tamanho);
}

LONG CQVRegistryKey::GravaDword(const char* nome, DWORD valor) {
  // Skipping reports success and leaves a value already stored under this name as it was; it does
  // not delete it.
  if (!m_bGravaVazio && valor == 0) return ERROR_SUCCESS;
  return RegSetValueExA(m_hChave, nome, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&valor), sizeof valor);
}

LONG CQVRegistryKey::GravaString(const char* nome, const char* texto) {
  if (!m_bGravaVazio && (!texto || !*texto)) return ERROR_SUCCESS;
  const char* valor = texto ? texto : "";
  // The size must include the terminator, so "abc" is stored as four bytes. As the type is REG_SZ,
  // LeString will not expand a %NAME% written here.
  return RegSetValueExA(m_hChave, nome, 0, REG_SZ, reinterpret_cast<const BYTE*>(valor),
                        static_cast<DWORD>(strlen(valor) + 1));
}

LONG CQVRegistryKey::GravaBinario(const char* nome, const void* dados, DWORD tamanho) {
  if (!m_bGravaVazio && tamanho == 0) return ERROR_SUCCESS;
  return RegSetValueExA(m_hChave, nome, 0, REG_BINARY, static_cast<const BYTE*>(dados), tamanho);
}

HKEY CQVRegistryKey::Desvincula() {
  // The caller becomes responsible for closing the handle; with the member null, the destructor
  // has nothing left to close.
  HKEY chave = m_hChave;
  m_hChave = nullptr;
  return chave;
}

LONG QVGravaRegistroString(HKEY raiz, const char* subChave, const char* nome, const char* texto) {
  CQVRegistryKey chave;
  // Missing keys are created on the way, and since a new object writes empties, a null or empty
  // texto is stored as an empty value.
  LONG resultado = chave.Cria(raiz, subChave);
  return resultado != ERROR_SUCCESS ? resultado : chave.GravaString(nome, texto);
}

LONG QVGravaRegistroDword(HKEY raiz, const char* subChave, const char* nome, DWORD valor) {
  CQVRegistryKey chave;
  LONG resultado = chave.Cria(raiz, subChave);
  return resultado != ERROR_SUCCESS ? resultado : chave.GravaDword(nome, valor);
}

CString QVLeRegistroString(HKEY raiz, const char* subChave, const char* nome, const char* padrao, bool bExpande) {
  CQVRegistryKey chave;
  // A key that cannot be opened gives the same answer as a missing value; padrao is returned as it
  // stands, without environment expansion.
  if (NoAbsenceForWantOfMemory(chave.Abre(raiz, subChave, false)) != ERROR_SUCCESS) return CString(padrao);
  return chave.LeString(nome, padrao, bExpande);
}

DWORD QVLeRegistroDword(HKEY raiz, const char* subChave, const char* nome, DWORD padrao) {
  CQVRegistryKey chave;
  if (NoAbsenceForWantOfMemory(chave.Abre(raiz, subChave, false)) != ERROR_SUCCESS) return padrao;
  return chave.LeDword(nome, padrao);
}

LONG QVRemoveValorRegistro(HKEY raiz, const char* subChave, const char* nome) {
  CQVRegistryKey chave;
  // Opens instead of creating, so removing from a key that does not exist returns the error and
  // leaves no empty key behind.
  LONG resultado = chave.Abre(raiz, subChave, true);
  return resultado != ERROR_SUCCESS ? resultado : chave.RemoveValor(nome);
}
