#include "server/CPPArquivos.h"

#include "foundation/QVCaminho.h"
#include "platform/win32/directory.h"
#include "server/CPPNomesArquivos.h"
#include "server/PPTextosStatus.h"

namespace {

constexpr uint32_t kErroDiretorioDados = 975;

// True when the file exists and holds a whole number of records, read from its attributes: cheaper
// than the open and close that would tell the same.
bool TemRegistrosInteiros(const char* caminho, uint32_t ulTamanhoRegistro) {
  WIN32_FILE_ATTRIBUTE_DATA dados;
  if (!GetFileAttributesExA(caminho, GetFileExInfoStandard, &dados)) return false;
  const uint64_t tamanho = (static_cast<uint64_t>(dados.nFileSizeHigh) << 32) | dados.nFileSizeLow;
  return (dados.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && tamanho % ulTamanhoRegistro == 0;
}

}  // namespace

CPPArquivos::CPPArquivos(bool bPeriodo) : m_bPeriodo(bPeriodo) {}

void CPPArquivos::Declara(uint32_t lBit, CString (*nome)(), uint32_t ulTamanhoRegistro, CPPArqEx& arquivo) {
  m_declarados.push_back({lBit, nome, ulTamanhoRegistro, &arquivo, nullptr, false, 0});
}

void CPPArquivos::DeclaraAcompanhante(uint32_t lBit, CString (*nome)(), uint32_t ulTamanhoRegistro,
                                      CPPArqEx& arquivo) {
  m_declarados.push_back({lBit, nome, ulTamanhoRegistro, &arquivo, nullptr, true, 0});
}

void CPPArquivos::Declara(uint32_t lBit, CString (*nome)(), CQVArqDyn& arquivo) {
  m_declarados.push_back({lBit, nome, 0, nullptr, &arquivo, false, 0});
}

void CPPArquivos::AcrescentaAoAbrir(uint32_t lBit, uint32_t lAcrescimo) {
  // On the last file of the bit: the whole group is open by then.
  for (auto it = m_declarados.rbegin(); it != m_declarados.rend(); ++it) {
    if (it->lBit != lBit) continue;
    it->lAcrescimo |= lAcrescimo;
    return;
  }
}

HRESULT CPPArquivos::Inicializa(const char* empresa, uint16_t usUsuario, int32_t lSessao) {
  if (m_cInicializado) {
    if (HRESULT hr = Finaliza()) return hr;
  }
  m_strEmpresa = empresa;
  m_strDiretorio = CPPNomesArquivos::GetDiretorioDados(empresa);
  if (m_strDiretorio.IsEmpty()) return PPErroHResult(kErroDiretorioDados);
  // The caches serve a client's session; a set opened by the server for itself has none.
  if (usUsuario != 0 && lSessao != 0) m_bufferDados.Inicializa(m_strEmpresa, usUsuario, lSessao);
  const HRESULT hr = AposInicializar();
  if (hr >= 0) m_cInicializado = 1;
  return hr;
}

HRESULT CPPArquivos::Finaliza() {
  m_cInicializado = 0;
  m_usPeriodo = 0;
  // Without this, SetModo of the same mode after a new Inicializa would answer 0 and the files
  // would reopen on demand in the previous company's directory.
  m_cModo = 0;
  m_strEmpresa.Empty();
  m_strDiretorio.Empty();
  m_bufferDados.Finaliza();
  return Fecha();
}

HRESULT CPPArquivos::SetModo(char cModo) {
  if (cModo == m_cModo) return S_OK;
  return Seleciona(0, cModo);
}

HRESULT CPPArquivos::SetModo(uint16_t usMesAno, char cModo) {
  if (usMesAno == m_usPeriodo && cModo == m_cModo) return S_OK;
  return Seleciona(usMesAno, cModo);
}

HRESULT CPPArquivos::Seleciona(uint16_t usMesAno, char cModo) {
  if (m_cAberto) {
    if (HRESULT hr = Fecha()) return hr;
  }
  m_usPeriodo = usMesAno;
  m_cModo = cModo;
  if (HRESULT hr = Abre(m_lArquivos)) {
    m_cModo = 0;
    return hr;
  }
  CarregaBuffers();
  m_cAberto = 1;
  return S_OK;
}

HRESULT CPPArquivos::Fecha() {
  if (!m_cAberto) return S_OK;
  const HRESULT hr = FechaArquivos(m_lArquivos);
  m_cAberto = 0;
  return hr;
}

HRESULT CPPArquivos::Abre(uint32_t lBits) {
  std::vector<const ArquivoDeclarado*> abertos;
  for (const ArquivoDeclarado& declarado : m_declarados) {
    if ((declarado.lBit & lBits) == 0) continue;
    if (HRESULT hr = AbreDeclarado(declarado)) {
      // Left open, they would stay on this month's files through the next SetModo.
      for (const ArquivoDeclarado* aberto : abertos) FechaDeclarado(*aberto);
      return hr;
    }
    abertos.push_back(&declarado);
    m_lArquivos |= declarado.lAcrescimo;
  }
  return S_OK;
}

HRESULT CPPArquivos::FechaArquivos(uint32_t lBits) {
  for (const ArquivoDeclarado& declarado : m_declarados) {
    if (declarado.pArquivo == nullptr) continue;
    if (HRESULT hr = FechaArquivo(*declarado.pArquivo)) return hr;
  }
  for (const ArquivoDeclarado& declarado : m_declarados) {
    if (declarado.pArquivoDyn == nullptr || (declarado.lBit & lBits) == 0) continue;
    if (HRESULT hr = FechaArquivoDyn(*declarado.pArquivoDyn)) return hr;
  }
  return S_OK;
}

void CPPArquivos::CarregaBuffers() {
  for (const ArquivoDeclarado& declarado : m_declarados) {
    if (declarado.pArquivo == nullptr || declarado.bAcompanhante) continue;
    if (declarado.lBit & m_lArquivosBuffer) declarado.pArquivo->AlocaCacheTotal();
  }
}

bool CPPArquivos::Existe(uint32_t lBits, uint16_t usMesAno) {
  if (lBits == 0) return false;
  for (const ArquivoDeclarado& declarado : m_declarados) {
    if ((declarado.lBit & lBits) == 0 || declarado.bAcompanhante) continue;
    const CString nome = declarado.nome();
    if (!(m_bPeriodo ? ExisteArquivoPeriodo(nome, usMesAno) : ExisteArquivo(nome))) return false;
  }
  return true;
}

HRESULT CPPArquivos::AbreDeclarado(const ArquivoDeclarado& declarado) {
  const CString nome = declarado.nome();
  if (declarado.pArquivoDyn) return AbreArquivoDyn(*declarado.pArquivoDyn, nome);
  // The whole-file load reads an open file.
  const bool bAdiavel = m_cModo == 'L' && (declarado.lBit & m_lArquivosBuffer) == 0;
  return AbreArquivo(*declarado.pArquivo, nome, declarado.ulTamanhoRegistro, bAdiavel);
}

HRESULT CPPArquivos::FechaDeclarado(const ArquivoDeclarado& declarado) {
  if (declarado.pArquivo) return FechaArquivo(*declarado.pArquivo);
  return FechaArquivoDyn(*declarado.pArquivoDyn);
}

CString CPPArquivos::Caminho(const char* nome, uint16_t usMesAno) const {
  const CString caminho = QVConcatenaCaminho(m_strDiretorio, nome);
  if (usMesAno == 0) return caminho;
  return CPPNomesArquivos::MontaNomeArquivoPeriodo(caminho, usMesAno);
}

HRESULT CPPArquivos::AbreArquivo(CPPArqEx& arquivo, const char* nome, uint32_t ulTamanhoRegistro, bool bAdiavel) {
  // The engine would keep an open object on its old file and only store the new name and mode.
  if (arquivo.EstaAberto()) {
    if (HRESULT hr = FechaArquivo(arquivo)) return hr;
  }
  const CString caminho = Caminho(nome, m_usPeriodo);
  // A read-only open denies nobody, so opening at the first use shows other processes nothing new,
  // and a file the call does not read costs no open. A missing file is made now and a torn one
  // refused now (1722), as callers expect of SetModo.
  if (bAdiavel && TemRegistrosInteiros(caminho, ulTamanhoRegistro))
    return PPErroHResultMotor(arquivo.Designa(caminho, m_cModo, ulTamanhoRegistro, true));
  // A member that carries this name already in another mode (a read of the same month before)
  // would only store the mode: a writer's deny-write opens in the declared order are what keep two
  // writers apart, and 'C' must empty the file now.
  const bool bAbreAgora = arquivo.GetModo() != m_cModo;
  return PPErroHResultMotor(arquivo.Abre(caminho, m_cModo, ulTamanhoRegistro, true, bAbreAgora));
}

HRESULT CPPArquivos::AbreArquivoDyn(CQVArqDyn& arquivo, const char* nome) {
  if (HRESULT hr = FechaArquivoDyn(arquivo)) return hr;
  UINT flags = CFile::modeRead | CFile::shareDenyNone;
  if (m_cModo == 'C')
    flags = CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite;
  else if (m_cModo == 'G')
    flags = CFile::modeReadWrite | CFile::shareDenyWrite;
  const CString caminho = Caminho(nome, m_usPeriodo);
  return PPAbreArquivoDyn(caminho, &arquivo, flags);
}

HRESULT CPPArquivos::FechaArquivo(CPPArqEx& arquivo) { return PPErroHResultMotor(arquivo.Fecha()); }

HRESULT CPPArquivos::FechaArquivoDyn(CQVArqDyn& arquivo) { return PPFechaArquivoDyn(&arquivo); }

bool CPPArquivos::ExisteArquivo(const char* nome) const { return QVExisteArquivo(Caminho(nome, 0)); }

bool CPPArquivos::ExisteArquivoPeriodo(const char* prefixo, uint16_t usMesAno) const {
  return QVExisteArquivo(Caminho(prefixo, usMesAno));
}
