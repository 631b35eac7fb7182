#include "foundation/CQVArqEx.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "foundation/CQVArqControle.h"
#include "foundation/CQVArqExInterno.h"
#include "foundation/CQVArqMarca.h"
#include "foundation/CQVDiarioEscritas.h"
#include "foundation/QVCaminho.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"
#include "platform/win32/registry.h"

using namespace qv_arquivo;

namespace {

// Set by every block read, cleared by every write of any object: the server's threads share it.
std::atomic<int32_t> g_marcadorCache{-1};

// Blocks that objects gave back, for the next ones. A call builds its file sets afresh, and when
// each object took its block from the heap and gave it back, the heap grew and shrank by a block
// at a time: a system call and fresh pages for every file of every set.
class ReservaBlocos {
 public:
  uint8_t* Toma() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_quantos > 0) return m_livres[--m_quantos];
    }
    return new (std::nothrow) uint8_t[CQVArqEx::kTamanhoBloco];
  }
  void Devolve(uint8_t* bloco) noexcept {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_quantos < m_livres.size()) {
        m_livres[m_quantos++] = bloco;
        return;
      }
    }
    delete[] bloco;
  }

 private:
  std::mutex m_mutex;
  std::array<uint8_t*, 64> m_livres{};  // two sets' worth
  size_t m_quantos = 0;
};

// Never destroyed: objects of static lifetime may give their blocks back after it.
ReservaBlocos& Reserva() {
  static ReservaBlocos* const reserva = new ReservaBlocos;
  return *reserva;
}

constexpr uint32_t kUltimaTentativa = CQVArqEx::kTentativas - 1;
const char kChaveErros[] = "SOFTWARE\\QV Rivovoda\\Erros";
constexpr int kLeiturasOcupadoMarcaAntiga = 90;
constexpr DWORD kPausaMarcaAntiga = 2;  // ms

constexpr UINT kFlagsGravacao = CFile::modeReadWrite | CFile::shareDenyWrite;

bool FlagsDoModo(char modo, UINT* flags) {
  switch (modo) {
    case 'L': *flags = CFile::modeRead | CFile::shareDenyNone; return true;
    case 'G': *flags = kFlagsGravacao; return true;
    case 'C': *flags = CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite; return true;
    default: return false;
  }
}

// A new file is made without emptying one that another process made a moment before.
constexpr UINT kFlagsCriacao = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyWrite;

bool TamanhoRegistroValido(uint32_t tamanho) { return tamanho > 0 && tamanho <= CQVArqEx::kTamanhoBloco; }

// length / L - 1, the header not counted; a file left without its header (made empty by a creator
// that died) holds no records either.
int32_t QuantidadeRegistros(uint64_t comprimento, uint32_t tamanhoRegistro) {
  const uint64_t registros = comprimento / tamanhoRegistro;
  return registros == 0 ? 0 : static_cast<int32_t>(registros - 1);
}

bool EhSomenteLeitura(const char* nome) {
  const DWORD atributos = GetFileAttributesA(nome);
  return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_READONLY);
}

LONG GravaTextoRegistro(HKEY chave, const char* nome, const char* texto) {
  return RegSetValueExA(chave, nome, 0, REG_SZ, reinterpret_cast<const BYTE*>(texto),
                        static_cast<DWORD>(std::strlen(texto)));
}

// The note's key, opened once for the process (nullptr while it does not exist): an open key names
// its path, which each call looks up again in the registry as it then is, so a look at the note
// costs one query.
HKEY ChaveErros() {
  static std::atomic<HKEY> aberta{nullptr};
  HKEY chave = aberta.load();
  if (chave) return chave;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kChaveErros, 0, KEY_ALL_ACCESS, &chave) != ERROR_SUCCESS) return nullptr;
  HKEY esperada = nullptr;
  if (aberta.compare_exchange_strong(esperada, chave)) return chave;
  RegCloseKey(chave);  // another thread opened it first
  return esperada;
}

bool TextoDaNota(HKEY chave, const char* valor, char (&texto)[MAX_PATH], LONG* resultado) {
  std::memset(texto, 0, sizeof texto);
  DWORD tamanho = sizeof texto - 1;
  *resultado = RegQueryValueExA(chave, valor, nullptr, nullptr, reinterpret_cast<BYTE*>(texto), &tamanho);
  return *resultado == ERROR_SUCCESS;
}

// Whether the note's "Arquivo" names the file. A key that is gone holds no note; a note without
// its file's value, or with one longer than a path, is 16217.
int NotaNomeia(HKEY chave, const CString& nome, bool* nomeia) {
  char arquivo[MAX_PATH];
  LONG resultado;
  *nomeia = TextoDaNota(chave, "Arquivo", arquivo, &resultado) && QVGetNomeArquivo(nome).CompareNoCase(arquivo) == 0;
  if (resultado == ERROR_FILE_NOT_FOUND || resultado == ERROR_MORE_DATA) return kQVErroRegistroErros;
  return 0;
}

// Whether the note is already what a failure on the file writes ('A'): another failure on the same
// file then changes nothing, and costs two queries instead of the writers' lock and a reading of
// the registry.
bool NotaJaNomeia(const CString& nome) {
  HKEY chave = ChaveErros();
  if (!chave) return false;
  char usuario[MAX_PATH], arquivo[MAX_PATH];
  LONG resultado;
  return TextoDaNota(chave, "Usuario", usuario, &resultado) && std::strcmp(usuario, "0") == 0 &&
         TextoDaNota(chave, "Arquivo", arquivo, &resultado) &&
         std::strcmp(arquivo, static_cast<const char*>(QVGetNomeArquivo(nome))) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Lifecycle and open

CQVArqEx::CQVArqEx() = default;

CQVArqEx::~CQVArqEx() {
  // Nothing may leave a destructor. A close that fails has let go of its handle all the same
  // (CFile::Close); only its note is lost when memory runs out while it is written.
  try {
    if (m_bAberto) Fecha();
  } catch (const std::exception&) {
  }
  if (m_hMarca) QVSoltaArquivoMarca(m_hMarca);
}

void CQVArqEx::SetFilePath(const char* lpszNewName) {
  m_strNome = lpszNewName;
  CFile::SetFilePath(lpszNewName);
}

int CQVArqEx::AposAbrir() { return 0; }

int CQVArqEx::Abre(const char* nome, char modo, uint32_t tamanhoRegistro, bool bCria, bool bAbreAgora) {
  const bool bSemBloco = !m_pCache || m_strNome != nome || m_ulTamanhoRegistro != tamanhoRegistro;
  if (int erro = Designa(nome, modo, tamanhoRegistro, bCria)) return erro;
  return bSemBloco || bAbreAgora ? AbreFisico() : 0;
}

int CQVArqEx::Designa(const char* nome, char modo, uint32_t tamanhoRegistro, bool bCria) {
  if (!TamanhoRegistroValido(tamanhoRegistro)) return kQVErroParametro;
  const CString novoNome(nome);
  if (m_pCache && (novoNome != m_strNome || tamanhoRegistro != m_ulTamanhoRegistro)) {
    InvalidaCache();
    m_pCache.reset();
  }
  m_strNome = novoNome;
  m_cModo = modo;
  m_ulTamanhoRegistro = tamanhoRegistro;
  m_bCria = bCria;
  return m_pCache || AlocaBloco() ? 0 : kQVErroArquivo;
}

int CQVArqEx::AbreFisico(bool bAdiaVerificacao) {
  if (m_bAberto) return 0;
  UINT flags;
  if (m_strNome.IsEmpty() || !FlagsDoModo(m_cModo, &flags) || !TamanhoRegistroValido(m_ulTamanhoRegistro))
    return kQVErroParametro;
  return AbreComTentativas(flags, m_bCria, m_cModo == 'C', bAdiaVerificacao);
}

int CQVArqEx::AbreComTentativas(UINT flags, bool bPodeCriar, bool bLimpaErro, bool bAdiaVerificacao) {
  bool bCriacaoCompletada = false;
  for (uint32_t tentativa = 0; tentativa < kTentativas; ++tentativa) {
    CFileException erro;
    const bool aberto = m_bEsperaMortosDaMarca ? QVAbreArquivoDaMarca(*this, m_strNome, flags, &erro)
                                               : Open(m_strNome, flags, &erro);
    if (aberto) {
      const bool bIncompleta = flags == kFlagsGravacao && CriacaoIncompleta();
      if (!bIncompleta || bCriacaoCompletada)
        return AposAberturaFisica(flags == kFlagsGravacao, bLimpaErro, bAdiaVerificacao);
      bCriacaoCompletada = true;
      if (int conclusao = CompletaCriacao()) return conclusao;
      continue;  // opened again, with its header
    }
    if (erro.m_cause == CFileException::fileNotFound) {
      if (!bPodeCriar) {
        RegistraErro('A');
        return kQVErroArquivoInexistente;
      }
      const int criacao = CriaArquivo(m_strNome, m_cModo, m_ulTamanhoRegistro);
      if (criacao) RegistraErro('A');
      return criacao;
    }
    RegistraErro('A');
    if (Contem(kAberturaTerminaLogo, erro.m_cause)) return NumeroDaCausa(erro.m_cause);
    if (tentativa == kUltimaTentativa && Contem(kAberturaTerminaNaUltima, erro.m_cause)) {
      if (erro.m_cause == CFileException::accessDenied && EhSomenteLeitura(m_strNome)) return kQVErroSomenteLeitura;
      return NumeroDaCausa(erro.m_cause);
    }
    Sleep(1);
  }
  RegistraErro('A');
  return kQVErroArquivo;
}

int CQVArqEx::AposAberturaFisica(bool bCompletaCriacao, bool bLimpaErro, bool bAdiaVerificacao) {
  if (!m_pCache && !AlocaBloco()) {
    FechaSemErro();
    return kQVErroArquivo;
  }
  m_bAberto = true;
  if (bLimpaErro) LimpaErro();
  if (bCompletaCriacao) {
    // The length that the open asked for already (CriacaoIncompleta), when it did.
    const bool bComCabecalho = m_comprimentoAberto && *m_comprimentoAberto != 0;
    if (const int conclusao = bComCabecalho ? 0 : GravaCabecalhoSeVazio()) {
      m_comprimentoAberto.reset();
      FechaSemErro();
      return conclusao;
    }
  } else if (bAdiaVerificacao) {
    m_bVerificacaoPendente = true;
    return 0;
  }
  m_bVerificacaoPendente = true;
  return ConcluiAbertura();
}

int CQVArqEx::ConcluiAbertura() {
  if (!m_bVerificacaoPendente) return 0;
  m_bVerificacaoPendente = false;
  const int resultado = AposAbrir();
  m_comprimentoAberto.reset();
  // A refused file is not left open: every later operation opens it again and is refused again.
  if (resultado) FechaSemErro();
  return resultado;
}

// A creator killed between making the file and writing its header leaves it empty, and an append
// there would become record 0. The open for writing finishes that creation before anything else:
// the header is written and the name listed under the control file, as a creation does. Like every
// creator it takes the control file before the data file, so it lets the file go first: held open,
// the file would stall a creator of it that holds the control file, each waiting for the other until
// its attempts ran out (a reader of a month makes its missing files).
bool CQVArqEx::CriacaoIncompleta() {
  m_comprimentoAberto.reset();
  if (!m_bUsaArquivoControle) return false;
  try {
    m_comprimentoAberto = GetLength();
  } catch (const CFileException&) {
    return false;  // the open's own checks meet the failure
  }
  return *m_comprimentoAberto == 0;
}

int CQVArqEx::CompletaCriacao() {
  FechaSemErro();
  CString arquivo = QVGetNomeArquivo(m_strNome);
  arquivo.MakeUpper();
  const auto completa = [this] { return CriaComCabecalho(); };
  if (int erro = CQVArqControle(QVGetDiretorio(m_strNome)).Cria(arquivo, completa)) return erro;
  // A name listed already is not given to `completa`: its file was emptied after its creation, and
  // the open for writing writes its header (AposAberturaFisica).
  return 0;
}

int CQVArqEx::GravaCabecalhoSeVazio() {
  try {
    m_comprimentoAberto = GetLength();
  } catch (const CFileException& erro) {
    RegistraErro('A');
    return NumeroEntre(kCausasPosicao, erro.m_cause);
  }
  if (*m_comprimentoAberto != 0) return 0;
  const std::vector<uint8_t> zeros(m_ulTamanhoRegistro);
  if (int erro = GravaCabecalho(zeros.data(), m_ulTamanhoRegistro)) return erro;
  m_comprimentoAberto = m_ulTamanhoRegistro;
  return 0;
}

uint64_t CQVArqEx::GetComprimentoAberto() {
  return ComprimentoAteUltimoRegistro(m_comprimentoAberto ? *m_comprimentoAberto : GetLength());
}

// A length seen inside a record may be another program's append under way. The file layer keeps a
// read and a write of one range apart (file.h), so a read of that record's range waits for such an
// append to end and then finds the record whole; with nobody writing it there, it finds the cut
// part again. The record is read apart from the block, which a read of Le may be about to serve.
uint64_t CQVArqEx::ComprimentoAteUltimoRegistro(uint64_t comprimento) {
  const uint64_t inicio = comprimento - comprimento % m_ulTamanhoRegistro;
  if (inicio == comprimento) return comprimento;
  const std::unique_ptr<uint8_t[], DevolveMemoria> registro(Reserva().Toma(), DevolveMemoria{true});
  // Without memory for the record, or unreadable, the length stands as it was seen.
  if (!registro) return comprimento;
  try {
    const ULONGLONG posicao = GetPosition();
    Seek(static_cast<LONGLONG>(inicio), begin);
    const UINT lidos = Read(registro.get(), m_ulTamanhoRegistro);
    Seek(static_cast<LONGLONG>(posicao), begin);
    return inicio + lidos;
  } catch (const CFileException&) {
    return comprimento;
  }
}

void CQVArqEx::RegistraFalha(int causa) {
  // Running into the end is how a scan stops, not a fault worth naming the file for.
  if (causa != CFileException::endOfFile) RegistraErro('A');
}

void CQVArqEx::FechaSemErro() {
  try {
    Close();
  } catch (const CFileException&) {
  }
  m_bAberto = false;
}

void CQVArqEx::DevolveMemoria::operator()(uint8_t* memoria) const noexcept {
  if (bBloco)
    Reserva().Devolve(memoria);
  else
    delete[] memoria;
}

bool CQVArqEx::AlocaBloco() {
  const uint32_t capacidade = kTamanhoBloco / m_ulTamanhoRegistro * m_ulTamanhoRegistro;
  m_pCache = decltype(m_pCache)(Reserva().Toma(), DevolveMemoria{true});
  m_ulCapacidade = m_pCache ? capacidade : 0;
  m_lBytesCache = -1;
  return m_pCache != nullptr;
}

int CQVArqEx::Fecha() {
  if (!m_bAberto) return 0;
  // Abre with another name on an open object keeps the old file until here; what its block holds
  // must not be served as the new file's records.
  if (m_strFileName != m_strNome) m_lBytesCache = -1;  // compared in place: a close allocates nothing
  try {
    Close();
    m_bAberto = false;
    return 0;
  } catch (const CFileException& erro) {
    m_bAberto = m_hFile != hFileNull;
    RegistraFalha(erro.m_cause);
    return NumeroEntre(kCausasFechamento, erro.m_cause);
  }
}

// ---------------------------------------------------------------------------------------------------
// Records and the cache

void CQVArqEx::InvalidaCache() {
  m_lBytesCache = -1;
  g_marcadorCache = -1;
}

bool CQVArqEx::ServeDoCache(uint64_t deslocamento, void* buffer) const {
  if (g_marcadorCache == -1 || !m_pCache || m_lBytesCache < 0) return false;
  if (deslocamento < m_ulDeslocamentoCache ||
      deslocamento + m_ulTamanhoRegistro > m_ulDeslocamentoCache + static_cast<uint64_t>(m_lBytesCache))
    return false;
  if (m_bExpiraCache && GetTickCount() - m_ulTickCache > kValidadeCache) return false;
  std::memcpy(buffer, m_pCache.get() + (deslocamento - m_ulDeslocamentoCache), m_ulTamanhoRegistro);
  return true;
}

int CQVArqEx::Le(uint32_t registro, void* buffer) {
  const uint64_t deslocamento = static_cast<uint64_t>(registro) * m_ulTamanhoRegistro;
  if (ServeDoCache(deslocamento, buffer)) return 0;
  if (int erro = AbreFisico(true)) return erro;
  if (!CabeNoFormato(deslocamento, m_ulTamanhoRegistro)) {
    if (int erro = ConcluiAbertura()) return erro;
    RegistraErro('A');
    return kQVErroFimArquivo;
  }
  try {
    m_lBytesCache = -1;  // the block is overwritten from here on
    Seek(static_cast<LONGLONG>(deslocamento), begin);
    // The read itself tells a record past the end: it brings nothing. Asking the length first
    // would cost a call on every block read and could be outdated by the read anyway.
    const UINT lidos = Read(m_pCache.get(), m_ulCapacidade);
    // The file layer's read of a regular file comes short only at its end: a short block gives
    // the length that the check of an open made here needs, without asking it.
    if (m_bVerificacaoPendente && lidos > 0 && lidos < m_ulCapacidade) m_comprimentoAberto = deslocamento + lidos;
    if (int erro = ConcluiAbertura()) return erro;
    if (lidos == 0) {
      RegistraErro('A');
      return kQVErroFimArquivo;
    }
    m_lBytesCache = lidos;
    m_ulDeslocamentoCache = deslocamento;
    m_ulTickCache = GetTickCount();
    g_marcadorCache = static_cast<int32_t>(lidos);
    // A short last record: the missing bytes read as zeros.
    const uint32_t presentes = std::min<uint32_t>(lidos, m_ulTamanhoRegistro);
    std::memcpy(buffer, m_pCache.get(), presentes);
    std::memset(static_cast<uint8_t*>(buffer) + presentes, 0, m_ulTamanhoRegistro - presentes);
    return 0;
  } catch (const CFileException& erro) {
    if (int recusa = ConcluiAbertura()) return recusa;
    if (erro.m_cause == CFileException::endOfFile) return kQVErroFimArquivo;
    RegistraFalha(erro.m_cause);
    return NumeroEntre(kCausasLeitura, erro.m_cause);
  }
}

int CQVArqEx::GravaComTentativas(const void* dados, uint32_t tamanho, uint64_t deslocamento, bool bAcrescenta,
                                 uint64_t* gravadoEm) {
  for (uint32_t tentativa = 0; tentativa < kTentativas; ++tentativa) {
    try {
      const uint64_t inicio = bAcrescenta ? FimDoUltimoRegistro() : deslocamento;
      if (!CabeNoFormato(inicio, tamanho)) {
        RegistraErro('A');
        return kQVErroFimArquivo;
      }
      if (int erro = QVAntesDeGravar(*this, inicio, tamanho, dados)) {
        RegistraErro('A');
        return erro;
      }
      Seek(static_cast<LONGLONG>(inicio), begin);
      Write(dados, tamanho);
      *gravadoEm = inicio;
      return 0;
    } catch (const CFileException& erro) {
      RegistraErro('A');
      if (Contem(kGravacaoTerminaLogo, erro.m_cause)) return NumeroDaCausa(erro.m_cause);
      if (tentativa == kUltimaTentativa && Contem(kGravacaoTerminaNaUltima, erro.m_cause))
        return NumeroDaCausa(erro.m_cause);
    }
  }
  RegistraErro('A');
  return kQVErroArquivo;
}

uint64_t CQVArqEx::FimDoUltimoRegistro() {
  const uint64_t fim = SeekToEnd();
  const uint64_t excesso = fim % m_ulTamanhoRegistro;
  if (excesso == 0) return fim;
  // An append cut short by a crash. Its bytes stay (a writer may still be at them, and they are
  // all that is left of that record); the new record starts at the next whole record, so that the
  // number given back reads back what was written, and the note names the file.
  RegistraErro('A');
  return fim + (m_ulTamanhoRegistro - excesso);
}

int CQVArqEx::Grava(const void* buffer, uint32_t* registro) {
  int resultado = AbreSeFechado();
  if (resultado == 0) {
    const uint64_t deslocamento = static_cast<uint64_t>(*registro) * m_ulTamanhoRegistro;
    uint64_t gravadoEm = 0;
    resultado = GravaComTentativas(buffer, m_ulTamanhoRegistro, deslocamento, deslocamento == 0, &gravadoEm);
    if (resultado == 0) *registro = static_cast<uint32_t>(gravadoEm / m_ulTamanhoRegistro);
  }
  InvalidaCache();
  return resultado;
}

int CQVArqEx::Acrescenta(const void* registros, uint32_t quantidade, uint32_t* primeiro) {
  const uint64_t tamanho = static_cast<uint64_t>(quantidade) * m_ulTamanhoRegistro;
  if (tamanho > UINT32_MAX) return kQVErroParametro;
  int resultado = AbreSeFechado();
  if (resultado == 0) {
    uint64_t gravadoEm = 0;
    resultado = GravaComTentativas(registros, static_cast<uint32_t>(tamanho), 0, true, &gravadoEm);
    if (resultado == 0) *primeiro = static_cast<uint32_t>(gravadoEm / m_ulTamanhoRegistro);
  }
  InvalidaCache();
  return resultado;
}

int CQVArqEx::GravaCabecalho(const void* dados, uint32_t tamanho) {
  int resultado = AbreSeFechado();
  if (resultado == 0) {
    uint64_t gravadoEm = 0;
    resultado = GravaComTentativas(dados, tamanho, 0, false, &gravadoEm);
  }
  InvalidaCache();
  return resultado;
}

uint64_t CQVArqEx::GetComprimento() {
  if (AbreSeFechado()) return 0;
  try {
    return GetLength();
  } catch (const CFileException&) {
    return 0;
  }
}

uint32_t CQVArqEx::GetTamanho() { return static_cast<uint32_t>(std::min(GetComprimento(), kMaiorDeslocamento)); }

int32_t CQVArqEx::GetQuantidadeRegistros() {
  if (AbreSeFechado()) return -1;
  return QuantidadeRegistros(GetTamanho(), m_ulTamanhoRegistro);
}

int CQVArqEx::Posiciona(char modo, uint32_t deslocamento, uint32_t* valor) {
  if (modo != 'F' && modo != 'I' && modo != 'P') return kQVErroParametro;
  if (int erro = AbreSeFechado()) return erro;
  try {
    *valor = 0;
    if (modo == 'F') {
      *valor = static_cast<uint32_t>(std::min<uint64_t>(SeekToEnd(), kMaiorDeslocamento));
    } else if (modo == 'I') {
      SeekToBegin();
    } else if (deslocamento >= GetLength()) {
      RegistraErro('A');
      return kQVErroFimArquivo;
    } else {
      Seek(deslocamento, begin);
    }
    return 0;
  } catch (const CFileException& erro) {
    RegistraFalha(erro.m_cause);
    return NumeroEntre(kCausasPosicao, erro.m_cause);
  }
}

int CQVArqEx::AlocaCacheTotal() {
  if (!m_bAberto) return 0;
  const uint32_t capacidade = GetTamanho() / m_ulTamanhoRegistro * m_ulTamanhoRegistro;
  if (capacidade == 0) return 0;
  InvalidaCache();
  // The whole file is only a speed-up: without the memory the block stays.
  uint8_t* total = new (std::nothrow) uint8_t[capacidade];
  if (!total) return 0;
  m_pCache = decltype(m_pCache)(total, DevolveMemoria{false});
  m_ulCapacidade = capacidade;
  return 0;
}

int CQVArqEx::GravaRegistro(const char* nome, const void* buffer, uint32_t tamanhoRegistro, uint32_t* registro,
                            bool bCria) {
  if (int erro = Abre(nome, 'G', tamanhoRegistro, bCria, false)) return erro;
  const int resultado = Grava(buffer, registro);
  Fecha();
  return resultado;
}

int CQVArqEx::LeRegistro(const char* nome, uint32_t registro, void* buffer, uint32_t tamanhoRegistro) {
  if (int erro = Abre(nome, 'L', tamanhoRegistro, false, false)) return erro;
  const int resultado = Le(registro, buffer);
  Fecha();
  return resultado;
}

// ---------------------------------------------------------------------------------------------------
// The "Erros" note

int CQVArqEx::RegistraErro(char tipo) {
  if (tipo != 'A' && tipo != 'U') return kQVErroParametro;
  if (tipo == 'A' && NotaJaNomeia(m_strNome)) return 0;
  RegistryBatch lote;  // the user and the file reach the registry together, in one write
  HKEY chave = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kChaveErros, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &chave, nullptr) != ERROR_SUCCESS)
    return kQVErroRegistroErros;
  if (tipo == 'A') {
    GravaTextoRegistro(chave, "Usuario", "0");
    GravaTextoRegistro(chave, "Arquivo", QVGetNomeArquivo(m_strNome));
  } else {
    char usuario[4];
    std::snprintf(usuario, sizeof usuario, "%u", m_pRegistroMarca ? m_pRegistroMarca->cUsuario : 0u);
    GravaTextoRegistro(chave, "Arquivo", " ");
    GravaTextoRegistro(chave, "Usuario", usuario);
  }
  RegCloseKey(chave);
  return 0;
}

int CQVArqEx::LimpaErro() {
  HKEY chave = ChaveErros();
  if (!chave) return 0;  // no note was ever made
  bool nomeia = false;
  // Every open for creation comes here, and the note seldom names its file: that answer costs one
  // look at the registry, without the writers' lock.
  if (int erro = NotaNomeia(chave, m_strNome, &nomeia); erro || !nomeia) return erro;
  RegistryBatch lote;  // asked again under the lock, so that no other writer comes between
  if (int erro = NotaNomeia(chave, m_strNome, &nomeia); erro || !nomeia) return erro;
  GravaTextoRegistro(chave, "Usuario", "0");
  GravaTextoRegistro(chave, "Arquivo", " ");
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Module lock

int CQVArqEx::Marca(const char* diretorio, int numeroMarca, int usuario, const char* sistema) {
  if (!QVUsaArquivosMarca(diretorio)) return MarcaAntiga(diretorio, numeroMarca, usuario, sistema);
  const DWORD inicio = GetTickCount();
  if (m_hMarca) return kQVErroMarca;
  return QVTomaArquivoMarca(QVNomeArquivoMarca(diretorio, numeroMarca), numeroMarca, inicio, false, &m_hMarca);
}

// The old scheme keeps the mark file open through this object's own file, denying other writers,
// with (lock number, user) in its first two bytes.
int CQVArqEx::MarcaAntiga(const char* diretorio, int numeroMarca, int usuario, const char* sistema) {
  if (m_hFile != hFileNull) return kQVErroMarca;  // a held mark, or a data file open on this object
  const CString nome = QVNomeArquivoMarcaAntiga(diretorio, sistema);
  m_pRegistroMarca = std::make_unique<QVRegistroMarca>();
  // Notes the holder of the record read, then forgets it: the mark is not ours.
  const auto recusa = [this](const QVRegistroMarca& lido, int numero) {
    *m_pRegistroMarca = lido;
    RegistraErro('U');
    m_pRegistroMarca.reset();
    return numero;
  };
  const DWORD inicio = GetTickCount();
  for (int ocupado = 0;;) {
    CFileException erro;
    if (Open(nome, modeReadWrite | shareDenyWrite, &erro)) {
      QVRegistroMarca lido{};
      try {
        Read(&lido, sizeof lido);
        if (lido.cModulo != 0) {
          FechaSemErro();
          return recusa(lido, kQVErroMarcaAntiga);
        }
        *m_pRegistroMarca = {static_cast<uint8_t>(numeroMarca), static_cast<uint8_t>(usuario)};
        SeekToBegin();
        Write(m_pRegistroMarca.get(), sizeof(QVRegistroMarca));
        return 0;
      } catch (const CFileException& falha) {
        FechaSemErro();
        m_pRegistroMarca.reset();
        return falha.m_cause == CFileException::accessDenied ? kQVErroAcessoNegado : kQVErroArquivo;
      }
    }
    if (erro.m_cause == CFileException::accessDenied) {
      m_pRegistroMarca.reset();
      return kQVErroAcessoNegado;
    }
    QVRegistroMarca lido{};
    if (!LeMarcaAntiga(nome, &lido)) {
      m_pRegistroMarca.reset();
      return kQVErroArquivo;
    }
    if (lido.cModulo != 0 && ++ocupado >= kLeiturasOcupadoMarcaAntiga)
      return recusa(lido, QVMensagemMarca(lido.cModulo, false));
    // A file that stays shut to us while its record reads free (an opener stopped between its open
    // and its mark, another program holding it for writing) counts no busy read: it is waited for
    // as long as the new scheme waits, and the lock is then not obtained, as there.
    if (GetTickCount() - inicio >= CQVArqMarca::kEsperaMarca) {
      m_pRegistroMarca.reset();
      return QVMensagemMarca(numeroMarca, false);
    }
    Sleep(kPausaMarcaAntiga);
  }
}

// Reads the mark record without taking the mark; a missing mark file is created free. False when
// the file can be neither read nor created.
bool CQVArqEx::LeMarcaAntiga(const CString& nome, QVRegistroMarca* lido) {
  CFileException erro;
  const bool existe = Open(nome, modeRead | shareDenyNone, &erro);
  if (!existe && !Open(nome, modeCreate | modeNoTruncate | modeReadWrite | shareDenyNone, &erro)) {
    // Taken by a writer between our two opens: read it next time.
    return erro.m_cause == CFileException::sharingViolation;
  }
  bool lidoBem = true;
  try {
    // A mark file made a moment ago by another process keeps its mark.
    if (!existe && GetLength() < sizeof(QVRegistroMarca)) {
      const QVRegistroMarca livre{};
      Write(&livre, sizeof livre);
    }
    SeekToBegin();
    Read(lido, sizeof *lido);
  } catch (const CFileException&) {
    lidoBem = false;
  }
  FechaSemErro();
  return lidoBem;
}

int CQVArqEx::Desmarca() {
  if (m_hMarca) {
    QVSoltaArquivoMarca(m_hMarca);
    m_hMarca = nullptr;
    return 0;
  }
  if (!m_pRegistroMarca) return 0;
  int resultado = 0;
  try {
    const QVRegistroMarca livre{};
    SeekToBegin();
    Write(&livre, sizeof livre);
  } catch (const CFileException&) {
    resultado = kQVErroArquivo;
  }
  FechaSemErro();
  m_pRegistroMarca.reset();
  return resultado;
}

// ---------------------------------------------------------------------------------------------------
// Creation of a missing data file

int CQVArqEx::CriaArquivo(const char* nome, char modo, uint32_t tamanhoRegistro) {
  if (!TamanhoRegistroValido(tamanhoRegistro)) return kQVErroParametro;
  const CString diretorio = QVGetDiretorio(nome);
  CString arquivo = QVGetNomeArquivo(nome);
  arquivo.MakeUpper();
  if (arquivo.IsEmpty()) return kQVErroFimArquivo;
  m_strNome = diretorio + arquivo;
  m_cModo = modo;
  if (tamanhoRegistro != m_ulTamanhoRegistro) m_pCache.reset();
  m_ulTamanhoRegistro = tamanhoRegistro;
  const auto cria = [this] { return CriaSemApagar(); };
  const int criacao = m_bUsaArquivoControle ? CQVArqControle(diretorio).Cria(arquivo, cria) : cria();
  if (criacao) return criacao;
  return AbreFisico();
}

int CQVArqEx::CriaSemApagar() {
  if (int erro = QVAntesDeCriar(m_strNome)) return erro;
  return CriaComCabecalho();
}

int CQVArqEx::CriaComCabecalho() {
  if (int erro = AbreComTentativas(kFlagsCriacao, false, true)) return erro;
  const int resultado = GravaCabecalhoSeVazio();
  const int fechamento = Fecha();
  return resultado ? resultado : fechamento;
}

// ---------------------------------------------------------------------------------------------------
// Free helpers

HRESULT QVGetQuantidadeRegistrosArquivo(const char* nome, uint32_t tamanhoRegistro, int32_t* quantidade) {
  *quantidade = 0;
  if (!TamanhoRegistroValido(tamanhoRegistro)) return ComoHResult(kQVErroParametro);
  HANDLE arquivo =
      CreateFileA(nome, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                  nullptr);
  if (arquivo == INVALID_HANDLE_VALUE) {
    const DWORD erro = GetLastError();
    return erro == ERROR_FILE_NOT_FOUND ? 0 : HRESULT_FROM_WIN32(erro);
  }
  LARGE_INTEGER tamanho;
  const BOOL medido = GetFileSizeEx(arquivo, &tamanho);
  const DWORD erro = GetLastError();
  CloseHandle(arquivo);
  if (!medido) return HRESULT_FROM_WIN32(erro);
  *quantidade = QuantidadeRegistros(static_cast<uint64_t>(tamanho.QuadPart), tamanhoRegistro);
  return 0;
}

bool QVTestaExistenciaArquivo(const char* nome) {
  // The attributes answer as an open and a close would, for one query: only "not found" is absence.
  if (GetFileAttributesA(nome) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD erro = GetLastError();
  return erro != ERROR_FILE_NOT_FOUND && erro != ERROR_PATH_NOT_FOUND;
}
