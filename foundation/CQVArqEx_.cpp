/*
 * Joins directory, prefix and extension into file names, with MMAA before the extension for a
 * monthly file, and turns such names found on disk back into month numbers. The directory is used
 * just as SetDiretorio stored it, so it must end in its own separator. QVListaMesesArquivo gathers
 * candidates by wildcard, and MesAnoDoNome decides which of them count.
 */
#include "foundation/CQVArqEx_.h"

#include <cstdio>
#include <cstring>

#include "foundation/QVData.h"
#include "platform/win32/file.h"

namespace {

// The month number of "MMAA" at the given place of a name; 0 when it is not one.
uint16_t MesAnoDoNome(const char* nome, size_t inicio) {
  if (std::strlen(nome) < inicio + 4) return 0;
  const char* mmaa = nome + inicio;
  for (int i = 0; i < 4; ++i)
    if (mmaa[i] < '0' || mmaa[i] > '9') return 0;
  // For VENDA0324.DAT and a prefix of 5 characters, the month is 3 and the text converted is
  // 03/24.
  const int mes = (mmaa[0] - '0') * 10 + (mmaa[1] - '0');
  if (mes < 1 || mes > 12) return 0;
  const char texto[] = {mmaa[0], mmaa[1], '/', mmaa[2], mmaa[3], 0};
  return QVTextoParaMesAno(texto);
}

}  // namespace

CQVArqEx_::CQVArqEx_() : m_strExtensao(".DAT") {}

CString CQVArqEx_::SetExtensao(const char* extensao) {
  CString anterior = m_strExtensao;
  m_strExtensao = CString(".") + extensao;
  return anterior;
}

CString CQVArqEx_::SetDiretorio(const char* diretorio) {
  CString anterior = m_strDiretorio;
  m_strDiretorio = diretorio;
  return anterior;
}

char* CQVArqEx_::MontaNome(char* buffer) const {
  std::snprintf(buffer, MAX_PATH, "%s%s%s", static_cast<const char*>(m_strDiretorio),
                static_cast<const char*>(GetPrefixo()), static_cast<const char*>(m_strExtensao));
  return buffer;
}

char* CQVArqEx_::MontaNomePeriodo(char* buffer, uint16_t usMesAno) const {
  if (usMesAno < kQVMesAnoMinimo || usMesAno > kQVMesAnoMaximo) return nullptr;
  char mesAno[8];
  QVMesAnoParaTexto(usMesAno, mesAno, false);  // MM/AA
  // The slash is skipped: 03/24 gives 03 from its start and 24 from index 3.
  std::snprintf(buffer, MAX_PATH, "%s%s%.2s%.2s%s", static_cast<const char*>(m_strDiretorio),
                static_cast<const char*>(GetPrefixo()), mesAno, mesAno + 3, static_cast<const char*>(m_strExtensao));
  return buffer;
}

HRESULT CQVArqEx_::ListaPeriodos(std::set<uint16_t>& meses) const {
  return QVListaMesesArquivo(m_strDiretorio + GetPrefixo(), meses);
}

HRESULT QVListaMesesArquivo(const char* diretorioEPrefixo, std::set<uint16_t>& meses) {
  meses.clear();
  // Found names carry no directory, so only what follows the last backslash counts towards the
  // prefix length.
  const char* barra = std::strrchr(diretorioEPrefixo, '\\');
  const size_t tamanhoPrefixo = std::strlen(barra ? barra + 1 : diretorioEPrefixo);
  WIN32_FIND_DATAA achado;
  HANDLE busca = FindFirstFileA(CString(diretorioEPrefixo) + "????.DAT", &achado);
  if (busca == INVALID_HANDLE_VALUE) {
    // No period file at all is an empty list, like the end of a search.
    const DWORD erro = GetLastError();
    return erro == ERROR_FILE_NOT_FOUND || erro == ERROR_NO_MORE_FILES ? 0 : HRESULT_FROM_WIN32(erro);
  }
  do {
    if (achado.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // The wildcard also matches names such as VENDAXTRA.DAT, which give 0 here and are left out.
    if (uint16_t mes = MesAnoDoNome(achado.cFileName, tamanhoPrefixo)) meses.insert(mes);
  } while (FindNextFileA(busca, &achado));
  // Read before FindClose, which may replace it. After a search error the months found so far stay
  // in the set.
  const DWORD erro = GetLastError();
  FindClose(busca);
  return erro == ERROR_NO_MORE_FILES ? 0 : HRESULT_FROM_WIN32(erro);
}
