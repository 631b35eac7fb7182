#include "foundation/CQVDiarioOperacao.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "foundation/CQVArqControle.h"
#include "foundation/CQVArqEx.h"
#include "foundation/CQVArqMarca.h"
#include "foundation/QVCaminho.h"
#include "foundation/QVSoma.h"
#include "platform/com/nothrow.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"

namespace {

thread_local CQVDiarioOperacao* t_atual = nullptr;

constexpr uint32_t kMarcaEntrada = 0x454F5050;  // "PPOE"

struct CabecalhoEntrada {
  uint32_t marca;
  uint32_t tamanho;  // of the payload: the kind and its data
  uint32_t soma;
};

template <class T>
void Poe(std::vector<uint8_t>& destino, const T& valor) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&valor);
  destino.insert(destino.end(), bytes, bytes + sizeof valor);
}

template <class T>
T Tira(const std::vector<uint8_t>& origem, size_t posicao) {
  T valor;
  std::memcpy(&valor, origem.data() + posicao, sizeof valor);
  return valor;
}

// The Win32 error of a file exception as an HRESULT; a file that the system could not open or
// read for want of memory answers the memory failure, as memory that runs out in the journal's own
// steps does, so that no caller takes it for a damaged or failing journal.
HRESULT ErroDe(const CFileException& erro) {
  if (erro.m_lOsError == ERROR_NOT_ENOUGH_MEMORY) return E_OUTOFMEMORY;
  return HRESULT_FROM_WIN32(erro.m_lOsError > 0 ? static_cast<DWORD>(erro.m_lOsError) : ERROR_GEN_FAILURE);
}

// The answer of a step of the journal with nothing thrown past it: a file's failure as ErroDe says,
// memory that runs out as E_OUTOFMEMORY.
template <class Passo>
HRESULT Responde(const Passo& passo) noexcept {
  return HresultOfCall([&]() -> HRESULT {
    try {
      return passo();
    } catch (const CFileException& falha) {
      return ErroDe(falha);
    }
  });
}

std::vector<uint8_t> LeTudo(CFile& arquivo) {
  std::vector<uint8_t> bytes(static_cast<size_t>(arquivo.GetLength()));
  arquivo.SeekToBegin();
  bytes.resize(bytes.empty() ? 0 : arquivo.Read(bytes.data(), static_cast<UINT>(bytes.size())));
  return bytes;
}

// Whether the `n` bytes there begin as an entry's mark does.
bool ComecaComoMarca(const uint8_t* bytes, size_t n) {
  uint8_t marca[sizeof kMarcaEntrada];
  std::memcpy(marca, &kMarcaEntrada, sizeof marca);
  return std::memcmp(bytes, marca, std::min(n, sizeof marca)) == 0;
}

// Whether the checksum holds for a payload shorter than the `n` bytes there, which then end or go
// on as an entry's mark: a whole entry whose size a changed byte lengthened. A payload that a kill
// cut matches so only by a chance of one in 2^32.
bool InteiraMaisCurta(const uint8_t* carga, size_t n, uint32_t soma) {
  uint32_t corrente = kQVSomaInicial;
  for (size_t i = 0; i < n; ++i) {
    corrente = QVPassoSoma(corrente, carga[i]);
    if (corrente == soma && ComecaComoMarca(carga + i + 1, n - i - 1)) return true;
  }
  return false;
}

// Whether a whole entry (its mark, a size that is not 0 and fits, a checksum that holds) begins
// inside the `n` bytes there, after their first.
bool ContemEntradaInteira(const uint8_t* bytes, size_t n) {
  for (size_t i = 1; i + sizeof(CabecalhoEntrada) < n; ++i) {
    if (!ComecaComoMarca(bytes + i, sizeof kMarcaEntrada)) continue;
    CabecalhoEntrada cabecalho;
    std::memcpy(&cabecalho, bytes + i, sizeof cabecalho);
    const uint8_t* carga = bytes + i + sizeof cabecalho;
    if (cabecalho.tamanho != 0 && cabecalho.tamanho <= n - i - sizeof cabecalho &&
        QVSoma(carga, cabecalho.tamanho) == cabecalho.soma)
      return true;
  }
  return false;
}

// The most missing bytes of a cut entry whose completions are tried: 2^24 of them at most.
constexpr uint64_t kFaltasProvadas = 3;

// Whether `faltam` bytes (1 to kFaltasProvadas) taken after a payload whose checksum stands at
// `corrente` can bring it to `soma`: the step before the last stood at (soma times the prime's
// inverse) ^ byte, for the byte that the last one took.
bool Completavel(uint32_t corrente, uint64_t faltam, uint32_t soma) {
  const uint32_t antes = soma * kQVInversoPrimoSoma;
  if (faltam == 1) return (antes ^ corrente) <= 0xFFu;
  for (uint32_t byte = 0; byte <= 0xFFu; ++byte) {
    if (Completavel(corrente, faltam - 1, antes ^ byte)) return true;
  }
  return false;
}

// Whether the `n` bytes there (n > 0) are what a kill leaves of an entry: a strict prefix of a
// well-formed one. Its mark, as far as it goes; its size, when there, not 0 and past the bytes; no
// shorter payload that its checksum holds for; no whole entry inside it (a kill's cut entry is the
// last bytes of the file, so one there is a whole entry after it, which a byte lost from or added
// to the size shifted out of its frame); and, when no more than kFaltasProvadas bytes are missing,
// some bytes that complete its checksum, as the ones that the kill kept from the file do.
bool EntradaCortada(const uint8_t* resto, size_t n) {
  if (!ComecaComoMarca(resto, n)) return false;
  if (n < offsetof(CabecalhoEntrada, soma)) return true;
  CabecalhoEntrada cabecalho{};
  std::memcpy(&cabecalho, resto, std::min(n, sizeof cabecalho));
  if (cabecalho.tamanho == 0 || n >= uint64_t{sizeof cabecalho} + cabecalho.tamanho) return false;
  if (n <= sizeof cabecalho) return true;
  const uint8_t* carga = resto + sizeof cabecalho;
  const size_t presentes = n - sizeof cabecalho;
  if (InteiraMaisCurta(carga, presentes, cabecalho.soma) || ContemEntradaInteira(resto, n)) return false;
  const uint64_t faltam = cabecalho.tamanho - presentes;
  return faltam > kFaltasProvadas || Completavel(QVSoma(carga, presentes), faltam, cabecalho.soma);
}

// The whole entries of the bytes, and in *pFim where they end. A kill cuts only the last append
// short (the file layer loops over short writes, and a failed append is cut back before the next),
// so what follows them is nothing or one cut entry, which was never whole and whose change never
// happened. Anything else there (an entry whole in length that fails its checksum, a wrong mark,
// bytes after one, a whole entry after a cut one, a cut one that no bytes complete) is damage: false.
bool Entradas(const std::vector<uint8_t>& bytes, std::vector<CQVDiarioLido::Entrada>& entradas, uint64_t* pFim) {
  entradas.clear();
  size_t posicao = 0;
  while (bytes.size() - posicao >= sizeof(CabecalhoEntrada)) {
    const auto cabecalho = Tira<CabecalhoEntrada>(bytes, posicao);
    const size_t inicio = posicao + sizeof cabecalho;
    if (cabecalho.marca != kMarcaEntrada || cabecalho.tamanho == 0 || bytes.size() - inicio < cabecalho.tamanho ||
        QVSoma(bytes.data() + inicio, cabecalho.tamanho) != cabecalho.soma)
      break;
    CQVDiarioLido::Entrada entrada;
    entrada.tipo = bytes[inicio];
    entrada.dados.assign(bytes.begin() + static_cast<ptrdiff_t>(inicio) + 1,
                         bytes.begin() + static_cast<ptrdiff_t>(inicio + cabecalho.tamanho));
    entradas.push_back(std::move(entrada));
    posicao = inicio + cabecalho.tamanho;
  }
  *pFim = posicao;
  return posicao == bytes.size() || EntradaCortada(bytes.data() + posicao, bytes.size() - posicao);
}

// Whether an entry's payload is one that its kind can hold.
bool Valida(const CQVDiarioLido::Entrada& entrada) {
  const size_t n = entrada.dados.size();
  switch (entrada.tipo) {
    case CQVDiarioOperacao::kInicio: return n == 5;
    case CQVDiarioOperacao::kTamanho: return n > 8;
    case CQVDiarioOperacao::kCriacao: return n > 0;
    case CQVDiarioOperacao::kImagem: return n > 12 && n - 12 > Tira<uint32_t>(entrada.dados, 8);
    case CQVDiarioOperacao::kRegistro: {
      if (n <= 16) return false;
      const uint64_t tamanho = Tira<uint32_t>(entrada.dados, 8);
      const uint64_t lidos = Tira<uint32_t>(entrada.dados, 12);
      return lidos <= tamanho && n - 16 > lidos + tamanho;
    }
  }
  return true;  // a note: its module reads it
}

// ERROR_FILE_INVALID for entries that no operation writes: a first one that is no beginning, a
// payload that its kind cannot hold.
HRESULT Valida(const CQVDiarioLido& lido) {
  for (const CQVDiarioLido::Entrada& entrada : lido.entradas) {
    if (!Valida(entrada)) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  }
  if (!lido.entradas.empty() && lido.entradas.front().tipo != CQVDiarioOperacao::kInicio)
    return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  return S_OK;
}

// Appends an entry of that kind and payload to `destino`.
void Monta(std::vector<uint8_t>& destino, uint8_t tipo, const std::vector<uint8_t>& dados) {
  const uint32_t tamanho = static_cast<uint32_t>(1 + dados.size());
  const size_t inicio = destino.size();
  destino.resize(inicio + sizeof(CabecalhoEntrada) + tamanho);
  uint8_t* carga = destino.data() + inicio + sizeof(CabecalhoEntrada);
  carga[0] = tipo;
  if (!dados.empty()) std::memcpy(carga + 1, dados.data(), dados.size());
  const CabecalhoEntrada cabecalho{kMarcaEntrada, tamanho, QVSoma(carga, tamanho)};
  std::memcpy(destino.data() + inicio, &cabecalho, sizeof cabecalho);
}

// The payload of a Tamanho entry.
std::vector<uint8_t> DadosTamanho(const std::string& nome, uint64_t tamanho) {
  std::vector<uint8_t> dados;
  Poe(dados, tamanho);
  dados.insert(dados.end(), nome.begin(), nome.end());
  return dados;
}

// The payload of an Imagem entry: the file's bytes that a write of `coberto` bytes at the offset
// will replace.
std::vector<uint8_t> DadosImagem(CFile& arquivo, const std::string& nome, uint64_t deslocamento, uint32_t coberto) {
  std::vector<uint8_t> dados(12 + coberto);
  arquivo.Seek(static_cast<LONGLONG>(deslocamento), CFile::begin);
  const uint32_t lidos = arquivo.Read(dados.data() + 12, coberto);
  dados.resize(12 + lidos);
  std::memcpy(dados.data(), &deslocamento, 8);
  std::memcpy(dados.data() + 8, &lidos, 4);
  dados.insert(dados.end(), nome.begin(), nome.end());
  return dados;
}

// The payload of a Registro entry for a write of `dados` at the offset: the part of the write that
// changes the file (from its first byte that differs to its last, widened to the guard's fields
// that it cuts, and to the end of what it appends), the file's bytes there and the bytes written.
// Empty when the write changes nothing.
std::vector<uint8_t> DadosRegistro(CFile& arquivo, const std::string& nome, uint64_t deslocamento, uint32_t tamanho,
                                   const void* dados, const CQVGuardaArquivo& guarda) {
  std::vector<uint8_t> antes(tamanho);
  arquivo.Seek(static_cast<LONGLONG>(deslocamento), CFile::begin);
  antes.resize(arquivo.Read(antes.data(), tamanho));
  const auto* escritos = static_cast<const uint8_t*>(dados);
  const uint32_t lidos = static_cast<uint32_t>(antes.size());
  uint32_t inicio = 0;
  while (inicio < lidos && antes[inicio] == escritos[inicio]) ++inicio;
  uint32_t fim = tamanho;
  if (lidos == tamanho) {
    while (fim > inicio && antes[fim - 1] == escritos[fim - 1]) --fim;
  }
  if (inicio == fim) return {};
  const uint32_t tamanhoRegistro = std::max<uint32_t>(guarda.tamanhoRegistro, 1);
  for (const auto& [campo, largura] : guarda.campos) {
    // Each record's copy of the field that the part cuts, taken whole.
    for (uint64_t registro = (deslocamento + inicio) / tamanhoRegistro;
         registro * tamanhoRegistro < deslocamento + fim; ++registro) {
      const uint64_t de = registro * tamanhoRegistro + campo;
      const uint64_t ate = de + largura;
      if (ate <= deslocamento + inicio || de >= deslocamento + fim) continue;
      inicio = std::min(inicio, static_cast<uint32_t>(std::max<uint64_t>(de, deslocamento) - deslocamento));
      fim = std::max(fim, static_cast<uint32_t>(std::min<uint64_t>(ate, deslocamento + tamanho) - deslocamento));
    }
  }
  const uint32_t parte = fim - inicio;
  const uint32_t presentes = lidos > inicio ? std::min(lidos, fim) - inicio : 0;
  const uint64_t onde = deslocamento + inicio;
  std::vector<uint8_t> registro(16);
  std::memcpy(registro.data(), &onde, 8);
  std::memcpy(registro.data() + 8, &parte, 4);
  std::memcpy(registro.data() + 12, &presentes, 4);
  registro.insert(registro.end(), antes.begin() + inicio, antes.begin() + inicio + presentes);
  registro.insert(registro.end(), escritos + inicio, escritos + fim);
  registro.insert(registro.end(), nome.begin(), nome.end());
  return registro;
}

std::string Caminho(const std::vector<uint8_t>& dados, size_t inicio) {
  return std::string(reinterpret_cast<const char*>(dados.data()) + inicio, dados.size() - inicio);
}

// The engine's own answer, its number as an HRESULT: a lock that could not be taken, a file that
// others kept.
struct FalhaMotor {
  HRESULT hr;
};

HRESULT HResultMotor(int erro) { return erro <= 0 ? static_cast<HRESULT>(erro) : static_cast<HRESULT>(0x80040000u | erro); }

// A pause between two tries of a file that a live program holds.
constexpr DWORD kPausaOcupado = 10;  // ms

// Calls `tenta`, an open or a delete that answers whether it met the file `nome` held against it,
// again: while a dead holder of the thread's lock may hold the file (QVEsperaArquivoDaMarca), and
// then every kPausaOcupado for CQVArqControle::kEsperaOcupado while a live program holds it (a
// creator for the moment of its listing, the checks for their walk of it). A file held still fails
// the put-back with the module's sharing error (16110), as the engine's opener answers it after its
// retries, never with the system's.
template <class Tentativa>
void TentaEnquantoSeguro(const std::string& nome, Tentativa tenta) {
  bool seguro = tenta();
  while (seguro && QVEsperaArquivoDaMarca(nome.c_str())) seguro = tenta();
  for (const DWORD inicio = GetTickCount(); seguro && GetTickCount() - inicio < CQVArqControle::kEsperaOcupado;
       seguro = tenta())
    Sleep(kPausaOcupado);
  if (seguro) throw FalhaMotor{HResultMotor(kQVErroCompartilhamento)};
}

// The files that a resolution puts back, each opened at its first need (a missing one stays
// missing: null) and a guarded one under its lock, taken first and held to the end; one lock of a
// directory serves all of its files.
class ArquivosRestaurados {
 public:
  explicit ArquivosRestaurados(CQVGuardas guardas) : guardas_(guardas) {}

  const CQVGuardaArquivo* Guarda(const std::string& nome) const { return guardas_ ? guardas_(nome.c_str()) : nullptr; }

  CFile* Abre(const std::string& nome) {
    auto& aberto = abertos_[nome];
    if (aberto) return aberto.get();
    const CQVGuardaArquivo* guarda = Guarda(nome);
    if (guarda && guarda->numeroMarca != CQVGuardaArquivo::kPropria) Marca(nome, guarda->numeroMarca);
    const bool bPropria = guarda && guarda->numeroMarca == CQVGuardaArquivo::kPropria;
    const UINT flags = CFile::modeReadWrite | (bPropria ? CFile::shareDenyWrite : CFile::shareDenyNone);
    auto arquivo = std::make_unique<CFile>();
    CFileException erro;
    bool aberta = false;
    TentaEnquantoSeguro(nome, [&] {
      aberta = arquivo->Open(nome.c_str(), flags, &erro);
      return !aberta && erro.m_cause == CFileException::sharingViolation;
    });
    if (aberta) {
      aberto = std::move(arquivo);
    } else if (erro.m_cause != CFileException::fileNotFound && erro.m_cause != CFileException::badPath) {
      throw erro;
    }
    return aberto.get();
  }

  // Whether the file is listed in its directory's control file by another program: asked once the
  // operation's own listings of it are put back, which only a control file that the module guards
  // under its own opening ensures (its writes are put back one by one, newest first, and a creation
  // lists its file after making it). The control file then stays open to the end, denying the
  // creators, who make a file and list it under that denial: none is half way while it is read.
  bool ListadoPorOutro(const std::string& nome) {
    const std::string controle(static_cast<const char*>(CQVArqControle::Caminho(QVGetDiretorio(nome.c_str()))));
    const CQVGuardaArquivo* guarda = Guarda(controle);
    if (!guarda || guarda->numeroMarca != CQVGuardaArquivo::kPropria) return false;
    CFile* arquivo = Abre(controle);
    return arquivo && CQVArqControle::Lista(LeTudo(*arquivo), QVGetNomeArquivo(nome.c_str()));
  }

  void Remove(const std::string& nome) {
    abertos_.erase(nome);
    DWORD erro = ERROR_SUCCESS;
    TentaEnquantoSeguro(nome, [&] {
      erro = DeleteFileA(nome.c_str()) ? ERROR_SUCCESS : GetLastError();
      return erro == ERROR_SHARING_VIOLATION;
    });
    if (erro != ERROR_SUCCESS && erro != ERROR_FILE_NOT_FOUND && erro != ERROR_PATH_NOT_FOUND)
      CFileException::ThrowOsError(static_cast<LONG>(erro), nome.c_str());
  }

 private:
  void Marca(const std::string& nome, int numero) {
    const CString diretorio = QVGetDiretorio(nome.c_str());
    auto& marca = marcas_[std::string(static_cast<const char*>(QVNomeArquivoMarca(diretorio, numero)))];
    if (marca) return;
    auto nova = std::make_unique<CQVArqMarca>();
    if (int erro = nova->Marca(diretorio, numero)) throw FalhaMotor{HResultMotor(erro)};
    marca = std::move(nova);
  }

  CQVGuardas guardas_;
  std::map<std::string, std::unique_ptr<CQVArqMarca>> marcas_;  // before the files: let go after them
  std::map<std::string, std::unique_ptr<CFile>> abertos_;
};

// Puts back one write of a file that its lock guards, which nobody else wrote since: the bytes it
// covered get their old ones, and what it appended goes (cut off at the file's end, zeroed short of
// it, where a later write of the same operation appended more).
void RestauraRegistroRetido(CFile& arquivo, const std::vector<uint8_t>& dados) {
  const uint64_t deslocamento = Tira<uint64_t>(dados, 0);
  const uint32_t tamanho = Tira<uint32_t>(dados, 8);
  const uint32_t lidos = Tira<uint32_t>(dados, 12);
  if (lidos < tamanho) {
    if (arquivo.GetLength() <= deslocamento + tamanho) {
      arquivo.SetLength(std::min<uint64_t>(arquivo.GetLength(), deslocamento + lidos));
    } else {
      const std::vector<uint8_t> zeros(tamanho - lidos);
      arquivo.Seek(static_cast<LONGLONG>(deslocamento + lidos), CFile::begin);
      arquivo.Write(zeros.data(), static_cast<UINT>(zeros.size()));
    }
  }
  if (lidos == 0) return;
  arquivo.Seek(static_cast<LONGLONG>(deslocamento), CFile::begin);
  arquivo.Write(dados.data() + 16, lidos);
}

// Puts back one write of a file under its own opening (a Registro entry), which others change
// between the operation's writes, unit by unit: a unit (a field that the guard names, or the rest
// of a record) gets its old bytes only while it still holds what the write wrote. The part that
// the write appended, when it still holds what was written, is cut off at the file's end and
// zeroed elsewhere.
void RestauraRegistro(CFile& arquivo, const CQVGuardaArquivo& guarda, const std::vector<uint8_t>& dados) {
  if (guarda.numeroMarca != CQVGuardaArquivo::kPropria) return RestauraRegistroRetido(arquivo, dados);
  const uint64_t deslocamento = Tira<uint64_t>(dados, 0);
  const uint32_t tamanho = Tira<uint32_t>(dados, 8);
  const uint32_t lidos = Tira<uint32_t>(dados, 12);
  const uint8_t* antes = dados.data() + 16;
  const uint8_t* escritos = antes + lidos;
  std::vector<uint8_t> atual(tamanho);
  arquivo.Seek(static_cast<LONGLONG>(deslocamento), CFile::begin);
  atual.resize(arquivo.Read(atual.data(), tamanho));
  if (lidos < tamanho && atual.size() == tamanho &&
      std::equal(atual.begin() + lidos, atual.end(), escritos + lidos)) {
    if (arquivo.GetLength() == deslocamento + tamanho) {
      arquivo.SetLength(deslocamento + lidos);
    } else {
      const std::vector<uint8_t> zeros(tamanho - lidos);
      arquivo.Seek(static_cast<LONGLONG>(deslocamento + lidos), CFile::begin);
      arquivo.Write(zeros.data(), static_cast<UINT>(zeros.size()));
    }
  }
  const size_t presentes = std::min<size_t>(atual.size(), lidos);
  const uint32_t tamanhoRegistro = std::max<uint32_t>(guarda.tamanhoRegistro, 1);
  const auto unidade = [&](uint32_t i) {
    const uint64_t posicao = deslocamento + i;
    const uint32_t dentro = static_cast<uint32_t>(posicao % tamanhoRegistro);
    int campo = -1;
    for (size_t c = 0; c < guarda.campos.size(); ++c) {
      if (dentro >= guarda.campos[c].first && dentro - guarda.campos[c].first < guarda.campos[c].second)
        campo = static_cast<int>(c);
    }
    return std::pair<uint64_t, int>{posicao / tamanhoRegistro, campo};
  };
  struct Estado {
    bool mudou = false;
    bool mantem = true;  // still holds what the write wrote
  };
  std::map<std::pair<uint64_t, int>, Estado> unidades;
  for (uint32_t i = 0; i < lidos; ++i) {
    Estado& estado = unidades[unidade(i)];
    estado.mudou |= antes[i] != escritos[i];
    estado.mantem &= i < presentes && atual[i] == escritos[i];
  }
  std::vector<uint8_t> resultado(atual.begin(), atual.begin() + static_cast<ptrdiff_t>(presentes));
  for (uint32_t i = 0; i < presentes; ++i) {
    const Estado& estado = unidades[unidade(i)];
    if (estado.mudou && estado.mantem) resultado[i] = antes[i];
  }
  if (std::equal(resultado.begin(), resultado.end(), atual.begin())) return;
  arquivo.Seek(static_cast<LONGLONG>(deslocamento), CFile::begin);
  arquivo.Write(resultado.data(), static_cast<UINT>(resultado.size()));
}

// The entries put back, newest first (CQVDiarioOperacao::Restaura); throws what a file or a lock
// throws.
HRESULT RestauraEntradas(const CQVDiarioLido& lido, CQVGuardas guardas) {
  ArquivosRestaurados arquivos(guardas);
  for (auto entrada = lido.entradas.rbegin(); entrada != lido.entradas.rend(); ++entrada) {
    const std::vector<uint8_t>& dados = entrada->dados;
    if (entrada->tipo == CQVDiarioOperacao::kImagem) {
      const uint32_t tamanho = Tira<uint32_t>(dados, 8);
      if (CFile* arquivo = arquivos.Abre(Caminho(dados, 12 + tamanho))) {
        arquivo->Seek(static_cast<LONGLONG>(Tira<uint64_t>(dados, 0)), CFile::begin);
        arquivo->Write(dados.data() + 12, tamanho);
      }
    } else if (entrada->tipo == CQVDiarioOperacao::kRegistro) {
      const std::string nome = Caminho(dados, 16 + Tira<uint32_t>(dados, 8) + Tira<uint32_t>(dados, 12));
      const CQVGuardaArquivo* guarda = arquivos.Guarda(nome);
      if (!guarda) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);  // a table that no longer guards it
      if (CFile* arquivo = arquivos.Abre(nome)) RestauraRegistro(*arquivo, *guarda, dados);
    } else if (entrada->tipo == CQVDiarioOperacao::kCriacao) {
      // Made and never written (the kill came before its first write), or another program's.
      const std::string nome = Caminho(dados, 0);
      if (arquivos.ListadoPorOutro(nome)) continue;
      CFile* arquivo = arquivos.Abre(nome);
      if (arquivo && arquivo->GetLength() == 0) arquivos.Remove(nome);
    } else if (entrada->tipo == CQVDiarioOperacao::kTamanho) {
      const std::string nome = Caminho(dados, 8);
      const uint64_t tamanho = Tira<uint64_t>(dados, 0);
      if (arquivos.Guarda(nome)) {
        // Others' records stay: a guarded file goes only when the operation made it, nothing is
        // left in it and nobody else listed it.
        CFile* arquivo = tamanho == 0 ? arquivos.Abre(nome) : nullptr;
        if (arquivo && arquivo->GetLength() == 0 && !arquivos.ListadoPorOutro(nome)) arquivos.Remove(nome);
        continue;
      }
      if (tamanho > 0) {
        if (CFile* arquivo = arquivos.Abre(nome)) arquivo->SetLength(tamanho);
        continue;
      }
      // A file that the operation made goes again, unless another program listed it meanwhile:
      // then it is that program's, with what it put there, which is all that it holds (the
      // operation lists a file that it makes before it writes a record there).
      if (!arquivos.ListadoPorOutro(nome)) arquivos.Remove(nome);
    }
  }
  return S_OK;
}

}  // namespace

HRESULT CQVDiarioOperacao::Le(const CString& nome, CQVDiarioLido& lido) {
  lido.entradas.clear();
  return Responde([&] {
    CFile arquivo;
    CFileException erro;
    if (!arquivo.Open(nome, CFile::modeRead | CFile::shareDenyNone, &erro))
      return erro.m_cause == CFileException::fileNotFound ? S_FALSE : ErroDe(erro);
    uint64_t fim = 0;
    if (!Entradas(LeTudo(arquivo), lido.entradas, &fim)) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    return Valida(lido);
  });
}

std::string CQVDiarioOperacao::ArquivoDaEntrada(const CQVDiarioLido::Entrada& entrada) {
  const std::vector<uint8_t>& dados = entrada.dados;
  switch (entrada.tipo) {
    case kTamanho: return Caminho(dados, 8);
    case kImagem: return Caminho(dados, 12 + Tira<uint32_t>(dados, 8));
    case kRegistro: return Caminho(dados, 16 + Tira<uint32_t>(dados, 8) + Tira<uint32_t>(dados, 12));
  }
  return {};
}

HRESULT CQVDiarioOperacao::Restaura(const CQVDiarioLido& lido, CQVGuardas guardas) {
  return Responde([&] {
    try {
      return RestauraEntradas(lido, guardas);
    } catch (const FalhaMotor& falha) {
      return falha.hr;
    }
  });
}

CQVDiarioOperacao::~CQVDiarioOperacao() {
  Desativa();
}

CQVDiarioOperacao* CQVDiarioOperacao::Atual() { return t_atual; }

HRESULT QVNotaDiario(uint8_t tipo, const void* dados, uint32_t tamanho) {
  CQVDiarioOperacao* diario = CQVDiarioOperacao::Atual();
  return diario ? diario->Nota(tipo, dados, tamanho) : S_OK;
}

void CQVDiarioOperacao::Desativa() {
  if (!m_bAtivo) return;
  QVDefineDiarioEscritas(m_anterior);
  t_atual = nullptr;
  m_bAtivo = false;
}

HRESULT CQVDiarioOperacao::Abre(const CString& nome, CQVDiarioLido& deixado) {
  deixado.entradas.clear();
  return Responde([&] {
    CFileException erro;
    // Held still by a holder of the module lock that died, it is waited for (QVEsperaArquivoDaMarca).
    if (!QVAbreArquivoDaMarca(m_arquivo, nome,
                              CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyWrite,
                              &erro))
      return ErroDe(erro);
    // Only the holder of the module lock writes the journal, and only by appends until it empties
    // it; a reader (Le) drops a cut last entry as one never written, which is what it would have
    // seen had it read before the append: the appends need no data-range lock against reads.
    OmitDataRangeLocks(m_arquivo.m_hFile);
    const std::vector<uint8_t> bytes = LeTudo(m_arquivo);
    if (bytes.empty()) return S_OK;
    // A damaged journal stays as it is, for whoever mends it.
    if (!Entradas(bytes, deixado.entradas, &m_fim)) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    if (HRESULT hr = Valida(deixado); FAILED(hr)) return hr;
    // A generation appended to a journal that a kill left goes after its last whole entry, where
    // the cut one is cut off.
    if (m_fim != bytes.size()) m_arquivo.SetLength(m_fim);
    return S_OK;
  });
}

HRESULT CQVDiarioOperacao::Inicia(uint8_t cOperacao, uint32_t ulParametro, CQVGuardas guardas) {
  m_arquivos.clear();
  m_guardas = guardas;
  uint8_t dados[5];
  std::memcpy(dados, &cOperacao, 1);
  std::memcpy(dados + 1, &ulParametro, 4);
  if (HRESULT hr = Nota(kInicio, dados, sizeof dados); FAILED(hr)) return hr;
  m_anterior = QVDiarioEscritas();
  QVDefineDiarioEscritas(this);
  t_atual = this;
  m_bAtivo = true;
  return S_OK;
}

HRESULT CQVDiarioOperacao::Esvazia() {
  Desativa();
  m_arquivos.clear();
  // A failure leaves the entries where they are, and so the place of the next one.
  if (HRESULT hr = Responde([&] {
        m_arquivo.SetLength(0);
        return S_OK;
      });
      FAILED(hr))
    return hr;
  m_fim = 0;
  m_bSobra = false;
  m_marcas.Libera();
  return S_OK;
}

HRESULT CQVDiarioOperacao::Interrompe(CQVDiarioLido& lido) {
  Desativa();
  lido.entradas.clear();
  return Responde([&] {
    uint64_t fim = 0;
    if (!Entradas(LeTudo(m_arquivo), lido.entradas, &fim)) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    return Valida(lido);
  });
}

HRESULT CQVDiarioOperacao::Nota(uint8_t tipo, const void* dados, uint32_t tamanho) {
  const auto* bytes = static_cast<const uint8_t*>(dados);
  return Responde([&] { return Escreve(tipo, std::vector<uint8_t>(bytes, bytes + tamanho)); });
}

HRESULT CQVDiarioOperacao::Escreve(uint8_t tipo, const std::vector<uint8_t>& dados) {
  return Responde([&] {
    std::vector<uint8_t> entrada;
    Monta(entrada, tipo, dados);
    return Acrescenta(entrada);
  });
}

HRESULT CQVDiarioOperacao::Acrescenta(const std::vector<uint8_t>& entradas) {
  if (HRESULT hr = CortaSobra(); FAILED(hr)) return hr;
  // One write for the entries that precede one change: a kill leaves them whole or the last one
  // cut, never another entry's bytes inside one.
  if (HRESULT hr = Responde([&] {
        m_arquivo.Seek(static_cast<LONGLONG>(m_fim), CFile::begin);
        m_arquivo.Write(entradas.data(), static_cast<UINT>(entradas.size()));
        return S_OK;
      });
      FAILED(hr)) {
    m_bSobra = true;
    CortaSobra();
    return hr;
  }
  m_fim += entradas.size();
  return S_OK;
}

HRESULT CQVDiarioOperacao::CortaSobra() {
  if (!m_bSobra) return S_OK;
  if (HRESULT hr = Responde([&] {
        if (m_arquivo.GetLength() > m_fim) m_arquivo.SetLength(m_fim);
        return S_OK;
      });
      FAILED(hr))
    return hr;
  m_bSobra = false;
  return S_OK;
}

int CQVDiarioOperacao::AntesDeGravar(CFile& arquivo, uint64_t deslocamento, uint32_t tamanho, const void* dados) {
  try {
    const std::string nome(static_cast<const char*>(arquivo.GetFilePath()));
    const auto achado = m_arquivos.find(nome);
    const bool primeiroToque = achado == m_arquivos.end();
    const uint64_t inicial = primeiroToque ? arquivo.GetLength() : achado->second.tamanhoInicial;
    // The first touch's length and the image go in one write, both before the change they guard.
    std::vector<uint8_t> entradas;
    if (primeiroToque) Monta(entradas, kTamanho, DadosTamanho(nome, inicial));
    if (const CQVGuardaArquivo* guarda = primeiroToque ? Guarda(nome) : achado->second.guarda) {
      // Every write, with what it writes: others change the file between them.
      const std::vector<uint8_t> registro = DadosRegistro(arquivo, nome, deslocamento, tamanho, dados, *guarda);
      if (!registro.empty()) Monta(entradas, kRegistro, registro);
      if (!entradas.empty() && FAILED(Acrescenta(entradas))) return kQVErroArquivo;
      Retem(nome, *guarda);
      Arquivo& tocado = m_arquivos[nome];
      tocado.tamanhoInicial = inicial;
      tocado.guarda = guarda;
      return 0;
    }
    // What lies past the first length is cut off again: only older bytes need an image.
    const uint32_t coberto =
        deslocamento < inicial ? static_cast<uint32_t>(std::min<uint64_t>(tamanho, inicial - deslocamento)) : 0;
    const std::pair<uint64_t, uint32_t> imagem{deslocamento, coberto};
    const bool bImagem = coberto > 0 && (primeiroToque || !achado->second.imagens.count(imagem));
    if (bImagem) Monta(entradas, kImagem, DadosImagem(arquivo, nome, deslocamento, coberto));
    if (entradas.empty()) return 0;
    if (FAILED(Acrescenta(entradas))) return kQVErroArquivo;
    Arquivo& tocado = m_arquivos[nome];
    tocado.tamanhoInicial = inicial;
    if (bImagem) tocado.imagens.insert(imagem);
    return 0;
  } catch (const CFileException&) {
    return kQVErroArquivo;
  }
}

int CQVDiarioOperacao::AntesDeCriar(const char* nome) {
  // A file that is there already is kept by its first write's entry.
  if (m_arquivos.count(nome) || QVExisteArquivo(nome)) return 0;
  const CQVGuardaArquivo* guarda = Guarda(nome);
  if (!guarda) {
    // A file of the module lock: a note, and its first write keeps its length (the contract in the
    // header says why).
    const std::vector<uint8_t> dados(nome, nome + std::strlen(nome));
    return FAILED(Escreve(kCriacao, dados)) ? kQVErroArquivo : 0;
  }
  // A guarded file's lock is kept from before its creation.
  if (FAILED(Escreve(kTamanho, DadosTamanho(nome, 0)))) return kQVErroArquivo;
  Arquivo& criado = m_arquivos[nome];
  criado.tamanhoInicial = 0;
  criado.guarda = guarda;
  Retem(nome, *guarda);
  return 0;
}

void CQVDiarioOperacao::Retem(const std::string& nome, const CQVGuardaArquivo& guarda) {
  if (guarda.numeroMarca != CQVGuardaArquivo::kPropria) m_marcas.Retem(QVGetDiretorio(nome.c_str()), guarda.numeroMarca);
}

const CQVGuardaArquivo* CQVDiarioOperacao::Guarda(const std::string& nome) const {
  return m_guardas ? m_guardas(nome.c_str()) : nullptr;
}
