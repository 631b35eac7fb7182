#include "foundation/CQVArqMarca.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/CQVArqEx.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"
#include "platform/win32/processes.h"

namespace {
namespace ArqMarca {

CString ComBarraFinal(const char* diretorio) {
  CString texto(diretorio);
  if (texto.IsEmpty() || texto[texto.GetLength() - 1] != '\\') texto += '\\';
  return texto;
}

// The locks that the thread holds (CQVArqMarca::Liga), newest first.
thread_local CQVArqMarca* t_marcas = nullptr;

// A pause between two tries of a file that a dead holder of its lock still holds: the system lets
// go of a killed process's descriptors within milliseconds.
constexpr DWORD kPausaArquivoDaMarca = 10;  // ms

char Normal(char c) {
  if (c == '/') return '\\';
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether two paths name one file, in any case and with either separator. Allocates nothing.
bool MesmoCaminho(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Normal(*a) != Normal(*b)) return false;
  return *a == *b;
}

// Whether two paths name files of one directory: their parts before the last separator are one
// name, in any case and with either separator. Allocates nothing.
bool MesmoDiretorio(const char* a, const char* b) {
  const auto fim = [](const char* caminho) {
    const char* ultimo = nullptr;
    for (const char* c = caminho; *c; ++c)
      if (*c == '\\' || *c == '/') ultimo = c;
    return ultimo;
  };
  const char* fimA = fim(a);
  const char* fimB = fim(b);
  if (!fimA || !fimB || fimA - a != fimB - b) return false;
  return std::equal(a, fimA, b, [](char x, char y) { return Normal(x) == Normal(y); });
}

// "DF\marcanovo.dat" in place of the last component of the data directory.
CString CaminhoMarcaNova(const char* diretorio) {
  CString texto(diretorio);
  if (!texto.IsEmpty() && texto[texto.GetLength() - 1] == '\\') texto = texto.Left(texto.GetLength() - 1);
  return texto.Left(texto.ReverseFind('\\') + 1) + "DF\\marcanovo.dat";
}

}  // namespace ArqMarca
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Holder table and the lock-file loop

int QVMensagemMarca(int numeroMarca, bool bEsquemaNovo) {
  static constexpr int kAte23[] = {0,     16225, 16233, 16241, 16250, 16268, 16276, 16284, 16306, 16357, 80021, 80039,
                                   80047, 80055, 82015, 82023, 80195, 83097, 76317, 76325, 76333, 76341, 83101, 80233};
  static constexpr int kDe25a31[] = {996, 997, 998, 999, 310468, 316571, 31};
  static constexpr int kDe200a213[] = {32000, 32018, 32026, 32034, 32042, 32051, 32069,
                                       32077, 32085, 32093, 32107, 32115, 32123, 32131};
  const int numero = numeroMarca & 0xFF;
  if (numero >= 1 && numero <= 23) return kAte23[numero];
  if (numero >= 25 && numero <= 31) return bEsquemaNovo ? kDe25a31[numero - 25] : kQVErroMarca;
  if (numero == 50) return 243612;
  if (numero >= 200 && numero <= 213) return kDe200a213[numero - 200];
  return kQVErroMarca;
}

int QVTomaArquivoMarca(const char* nome, int numeroMarca, DWORD inicio, bool bEsperaAcessoNegado, HANDLE* marca,
                       CQVMortosDaMarca* mortos) {
  for (;;) {
    HANDLE arquivo =
        CreateFileA(nome, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD erro = GetLastError();
    const bool dentroDoPrazo = GetTickCount() - inicio < CQVArqMarca::kEsperaMarca;
    if (arquivo != INVALID_HANDLE_VALUE) {
      if (erro == ERROR_SUCCESS || erro == ERROR_ALREADY_EXISTS) {
        CQVMortosDaMarca achados;
        achados.Nota(ReadLockHolders(arquivo));
        WriteLockHolders(arquivo, achados.Registro(ThisProcess()));
        if (mortos) *mortos = achados;
        *marca = arquivo;
        return 0;
      }
      CloseHandle(arquivo);
      if (erro != ERROR_SHARING_VIOLATION) return HRESULT_FROM_WIN32(erro);
    }
    if (erro == ERROR_ACCESS_DENIED) {
      if (!bEsperaAcessoNegado || !dentroDoPrazo) return kQVErroAcessoNegado;
      Sleep(0);
      continue;
    }
    if (!dentroDoPrazo) return QVMensagemMarca(numeroMarca, true);
    Sleep(static_cast<DWORD>(std::rand() % 30 + 10));
  }
}

void QVSoltaArquivoMarca(HANDLE marca) noexcept {
  const LockHolders registro = ReadLockHolders(marca);
  // A forked child's copy of its parent's handle: the lock stays the parent's, and so does its record.
  if (registro.processes[0].id != ThisProcess().id) {
    CloseHandle(marca);
    return;
  }
  LockHolders deixado{};
  size_t deixados = 0;
  for (const ProcessIdentity& processo : registro.processes) {
    if (processo.id == 0) break;
    if (FateOf(processo) == ProcessFate::kEnding) deixado.processes[deixados++] = processo;
  }
  WriteLockHolders(marca, deixado);
  CloseHandle(marca);
}

// ---------------------------------------------------------------------------------------------------
// CQVMortosDaMarca

void CQVMortosDaMarca::Nota(const LockHolders& registro) {
  m_quantidade = 0;
  for (const ProcessIdentity& processo : registro.processes) {
    if (processo.id == 0) break;
    const ProcessFate destino = FateOf(processo);
    if (destino != ProcessFate::kEnding && destino != ProcessFate::kGone) continue;
    m_mortos[m_quantidade++] = {processo, destino == ProcessFate::kGone, GetTickCount(), {}};
  }
}

LockHolders CQVMortosDaMarca::Registro(const ProcessIdentity& tomador) const {
  LockHolders registro{};
  registro.processes[0] = tomador;
  size_t nomeados = 1;
  for (int i = 0; i < m_quantidade && nomeados < LockHolders::kMost; ++i)
    if (!m_mortos[i].bTerminou) registro.processes[nomeados++] = m_mortos[i].processo;
  return registro;
}

CQVMortosDaMarca::Tentativa CQVMortosDaMarca::Espera(DWORD inicio, const FileHeldAgainst& arquivo) {
  const DWORD agora = GetTickCount();
  Tentativa tentativa = Tentativa::kNenhuma;
  int mantidos = 0;
  for (int i = 0; i < m_quantidade; ++i) {
    if (!Acompanha(m_mortos[i], agora, inicio)) continue;
    Morto& morto = m_mortos[mantidos++] = m_mortos[i];
    if (tentativa != Tentativa::kAposPausa) tentativa = std::max(tentativa, Segura(morto, arquivo));
  }
  m_quantidade = mantidos;
  return tentativa;
}

// Whether `morto` may still hold a file of the lock's: while it ends, within the take's 50 s; once
// gone, for kEsperaAposFim. A holder found running on holds nothing of the lock's.
bool CQVMortosDaMarca::Acompanha(Morto& morto, DWORD agora, DWORD inicio) {
  if (!morto.bTerminou) {
    const ProcessFate destino = FateOf(morto.processo);
    if (destino == ProcessFate::kEnding) return agora - inicio < CQVArqMarca::kEsperaMarca;
    if (destino != ProcessFate::kGone) return false;
    morto.bTerminou = true;
    morto.sumiuEm = agora;
  }
  return agora - morto.sumiuEm < kEsperaAposFim;
}

// The next try of the file held against the take, as far as `morto` goes: after a pause while it may
// hold it; once more at once when a look first finds it without it, for it may have let go of it
// since the open failed (found so, it has let go of all that it closed); then none.
CQVMortosDaMarca::Tentativa CQVMortosDaMarca::Segura(Morto& morto, const FileHeldAgainst& arquivo) {
  // A file that the open did not tell may be an ending holder's.
  const bool bConhecido = arquivo.device != 0 || arquivo.inode != 0;
  if (morto.bTerminou || !bConhecido || ProcessHoldsFile(morto.processo.id, arquivo.device, arquivo.inode)) {
    morto.semArquivo = {};
    return Tentativa::kAposPausa;
  }
  if (morto.semArquivo.device == arquivo.device && morto.semArquivo.inode == arquivo.inode) return Tentativa::kNenhuma;
  morto.semArquivo = arquivo;
  return Tentativa::kJa;
}

// ---------------------------------------------------------------------------------------------------
// The lock's scheme and file names

CString QVNomeArquivoMarca(const char* diretorio, int numeroMarca) {
  CString nome;
  nome.Format("%sXXMARCA%d.DAT", static_cast<const char*>(ArqMarca::ComBarraFinal(diretorio)), numeroMarca & 0xFF);
  return nome;
}

bool QVUsaArquivosMarca(const char* diretorio) {
  HANDLE marcador = CreateFileA(ArqMarca::CaminhoMarcaNova(diretorio), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marcador == INVALID_HANDLE_VALUE) return false;
  CloseHandle(marcador);
  return true;
}

CString QVNomeArquivoMarcaAntiga(const char* diretorio, const char* sistema) {
  static const char* const kSistemasComMarca[] = {"AC", "CN", "CP", "DF", "EF", "ES", "FN", "FT",
                                                  "PN", "CL", "EC", "CM", "GE", "OR", "CX", "EX"};
  CString codigo = "CN";
  for (const char* candidato : kSistemasComMarca)
    if (sistema && CString(sistema).CompareNoCase(candidato) == 0) codigo = candidato;
  return ArqMarca::ComBarraFinal(diretorio) + codigo + "CMARCA.DAT";
}

// ---------------------------------------------------------------------------------------------------
// CQVArqMarca

CQVArqMarca::CQVArqMarca(int* resultado, const char* diretorio, int numeroMarca) {
  *resultado = Marca(diretorio, numeroMarca);
}

CQVArqMarca::~CQVArqMarca() { Desmarca(); }

int CQVArqMarca::Marca(const char* diretorio, int numeroMarca) { return Marca(diretorio, numeroMarca, GetTickCount()); }

int CQVArqMarca::Marca(const char* diretorio, int numeroMarca, DWORD inicio) {
  if (m_hMarca) return kQVErroMarca;
  m_strNome = QVNomeArquivoMarca(diretorio, numeroMarca);
  m_inicio = inicio;
  if (CQVMarcasRetidas::Empresta(m_strNome, &m_hMarca)) {
    m_bEmprestada = true;
    Liga();
    return 0;
  }
  // Held by the thread itself, the lock would be waited for in vain: its holder is this thread.
  if (DaThread(m_strNome)) return QVMensagemMarca(numeroMarca, true);
  const int erro = QVTomaArquivoMarca(m_strNome, numeroMarca, inicio, true, &m_hMarca, &m_mortos);
  if (erro == 0) Liga();
  return erro;
}

int CQVArqMarca::Desmarca() noexcept {
  if (m_hMarca) Desliga();
  if (m_hMarca && !m_bEmprestada && !CQVMarcasRetidas::Recebe(m_strNome, m_hMarca)) QVSoltaArquivoMarca(m_hMarca);
  m_hMarca = nullptr;
  m_bEmprestada = false;
  m_mortos.Esquece();
  return 0;
}

const CQVArqMarca* CQVArqMarca::DaThread(const CString& nome) noexcept {
  for (const CQVArqMarca* marca = ArqMarca::t_marcas; marca; marca = marca->m_pProxima)
    if (ArqMarca::MesmoCaminho(marca->m_strNome, nome)) return marca;
  return nullptr;
}

void CQVArqMarca::Liga() {
  m_pAnterior = nullptr;
  m_pProxima = ArqMarca::t_marcas;
  if (m_pProxima) m_pProxima->m_pAnterior = this;
  ArqMarca::t_marcas = this;
}

void CQVArqMarca::Desliga() noexcept {
  if (m_pAnterior) {
    m_pAnterior->m_pProxima = m_pProxima;
  } else if (ArqMarca::t_marcas == this) {
    ArqMarca::t_marcas = m_pProxima;
  }
  if (m_pProxima) m_pProxima->m_pAnterior = m_pAnterior;
  m_pAnterior = m_pProxima = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The files of a dead holder

bool QVEsperaArquivoDaMarca(const char* arquivo) {
  const FileHeldAgainst seguro = FileHeldAgainstThisThread();
  using Tentativa = CQVMortosDaMarca::Tentativa;
  Tentativa tentativa = Tentativa::kNenhuma;
  for (CQVArqMarca* marca = ArqMarca::t_marcas; marca; marca = marca->m_pProxima) {
    if (ArqMarca::MesmoDiretorio(marca->m_strNome, arquivo))
      tentativa = std::max(tentativa, marca->m_mortos.Espera(marca->m_inicio, seguro));
  }
  if (tentativa == Tentativa::kAposPausa) Sleep(ArqMarca::kPausaArquivoDaMarca);
  return tentativa != Tentativa::kNenhuma;
}

BOOL QVAbreArquivoDaMarca(CFile& arquivo, const char* nome, UINT flags, CFileException* erro) {
  while (!arquivo.Open(nome, flags, erro)) {
    if (erro->m_cause != CFileException::sharingViolation || !QVEsperaArquivoDaMarca(nome)) return FALSE;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------------
// CQVMarcasRetidas

namespace {
namespace ArqMarca {
thread_local CQVMarcasRetidas* t_retidas = nullptr;

std::string_view Vista(const CString& nome) {
  return {static_cast<const char*>(nome), static_cast<size_t>(nome.GetLength())};
}

}  // namespace ArqMarca
}  // namespace

CQVMarcasRetidas::CQVMarcasRetidas() {
  if (ArqMarca::t_retidas) return;
  ArqMarca::t_retidas = this;
  m_bDaThread = true;
}

CQVMarcasRetidas::~CQVMarcasRetidas() {
  Libera();
  if (m_bDaThread) ArqMarca::t_retidas = nullptr;
}

bool CQVMarcasRetidas::MesmoArquivo::operator()(std::string_view a, std::string_view b) const noexcept {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(ArqMarca::Normal(x)) < static_cast<unsigned char>(ArqMarca::Normal(y));
  });
}

void CQVMarcasRetidas::Retem(const char* diretorio, int numeroMarca) {
  if (m_bDaThread) m_retidas.try_emplace(static_cast<const char*>(QVNomeArquivoMarca(diretorio, numeroMarca)), nullptr);
}

void CQVMarcasRetidas::Libera() noexcept {
  for (const auto& [nome, marca] : m_retidas)
    if (marca) QVSoltaArquivoMarca(marca);
  m_retidas.clear();
}

bool CQVMarcasRetidas::DaThread() { return ArqMarca::t_retidas != nullptr; }

bool CQVMarcasRetidas::Empresta(const CString& nome, HANDLE* marca) noexcept {
  if (!ArqMarca::t_retidas) return false;
  const auto achada = ArqMarca::t_retidas->m_retidas.find(ArqMarca::Vista(nome));
  if (achada == ArqMarca::t_retidas->m_retidas.end() || !achada->second) return false;
  *marca = achada->second;
  return true;
}

bool CQVMarcasRetidas::Recebe(const CString& nome, HANDLE marca) noexcept {
  CQVMarcasRetidas* retidas = ArqMarca::t_retidas;
  if (!retidas) return false;
  const auto achada = retidas->m_retidas.find(ArqMarca::Vista(nome));
  if (achada == retidas->m_retidas.end() || achada->second) return false;
  achada->second = marca;
  return true;
}
