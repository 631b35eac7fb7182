#include "platform/family/estoque/ArmazemEstoque.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <utility>

#include "platform/com/nothrow.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"
#include "platform/win32/path.h"

namespace {

const char kTrava[] = "ESTOQUE.LCK";
const char kDiario[] = "ESTOQUE.JNL";

constexpr DWORD kEspera = 10000;  // ms of the platform clock
constexpr uint32_t kMarcaDiario = 0x314A5345;   // "ESJ1"
constexpr uint32_t kMarcaEntrada = 0x454A5345;  // "ESJE"
constexpr uint64_t kCabecalho = 16;             // marca, reserved, applied up to (64 bits)
constexpr uint32_t kLimiteDiario = 1 << 20;
constexpr uint8_t kOperacaoEscreve = 1;
constexpr uint8_t kOperacaoTamanho = 2;

// A file call short of memory answers as a COM caller expects it: E_OUTOFMEMORY.
HRESULT ErroAtual() {
  const DWORD erro = GetLastError();
  return erro == ERROR_NOT_ENOUGH_MEMORY ? E_OUTOFMEMORY : HRESULT_FROM_WIN32(erro);
}

// FNV-1a: enough to tell a whole entry from one that a kill cut.
uint32_t Soma(const uint8_t* bytes, size_t tamanho) {
  uint32_t soma = 2166136261u;
  for (size_t i = 0; i < tamanho; ++i) soma = (soma ^ bytes[i]) * 16777619u;
  return soma;
}

template <class T>
void Poe(std::vector<uint8_t>& destino, const T& valor) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&valor);
  destino.insert(destino.end(), bytes, bytes + sizeof valor);
}

template <class T>
bool Tira(const std::vector<uint8_t>& origem, size_t& posicao, T& valor) {
  if (origem.size() - posicao < sizeof valor) return false;
  std::memcpy(&valor, origem.data() + posicao, sizeof valor);
  posicao += sizeof valor;
  return true;
}

HRESULT Posiciona(HANDLE arquivo, uint64_t posicao) {
  LARGE_INTEGER distancia;
  distancia.QuadPart = static_cast<LONGLONG>(posicao);
  return SetFilePointerEx(arquivo, distancia, nullptr, FILE_BEGIN) ? S_OK : ErroAtual();
}

HRESULT EscreveEm(HANDLE arquivo, uint64_t posicao, const void* dados, uint32_t tamanho) {
  if (const HRESULT hr = Posiciona(arquivo, posicao); FAILED(hr)) return hr;
  DWORD gravado = 0;
  if (!WriteFile(arquivo, dados, tamanho, &gravado, nullptr) || gravado != tamanho) return ErroAtual();
  return S_OK;
}

HRESULT LeEm(HANDLE arquivo, uint64_t posicao, void* destino, uint32_t tamanho) {
  if (const HRESULT hr = Posiciona(arquivo, posicao); FAILED(hr)) return hr;
  DWORD lido = 0;
  if (!ReadFile(arquivo, destino, tamanho, &lido, nullptr)) return ErroAtual();
  return lido == tamanho ? S_OK : HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
}

HRESULT TamanhoDe(HANDLE arquivo, uint64_t& tamanho) {
  LARGE_INTEGER lido;
  if (!GetFileSizeEx(arquivo, &lido)) return ErroAtual();
  tamanho = static_cast<uint64_t>(lido.QuadPart);
  return S_OK;
}

// The directories whose journal this process has applied whole once.
std::mutex mutexPrimeiros;
std::set<std::string> diretoriosAplicados;

bool PrimeiroAcesso(const std::string& diretorio) {
  std::lock_guard<std::mutex> lock(mutexPrimeiros);
  return diretoriosAplicados.count(diretorio) == 0;
}

void MarcaAcesso(const std::string& diretorio) {
  std::lock_guard<std::mutex> lock(mutexPrimeiros);
  diretoriosAplicados.insert(diretorio);
}

// The file that a Linux path leads to, as the kernel tells files apart, and its length; false when
// there is none.
struct Identidade {
  uint64_t dispositivo = 0;
  uint64_t inode = 0;
  uint64_t tamanho = 0;
  bool MesmoArquivo(uint64_t outroDispositivo, uint64_t outroInode) const {
    return dispositivo == outroDispositivo && inode == outroInode;
  }
};

bool IdentidadeLinux(const std::string& caminhoLinux, Identidade& identidade) {
  struct stat info;
  if (stat(caminhoLinux.c_str(), &info) != 0) return false;
  identidade = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                static_cast<uint64_t>(info.st_size)};
  return true;
}

// The same of the system path `caminho`; false also when its name is not spelt as the directory
// has it. The file layer gives no such identity: the name as spelt is the path that it opens when
// it exists (platform/win32/path.h). False too when there is no memory for the look: a handle is
// then not known to be the name's file and serves its call only, and none is lost to the failure.
bool IdentidadeDe(const std::string& caminho, Identidade& identidade) noexcept {
  try {
    return IdentidadeLinux(LinuxPathAsSpelt(caminho), identidade);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Whether the name still leads to the file of `aberto`; when it does, the look has also given the
// file's length, which serves the call until it writes the file (under the hold nobody else does).
bool AindaNomeado(const std::string& caminho, ArmazemEstoque::Aberto& aberto) {
  Identidade identidade;
  if (!IdentidadeDe(caminho, identidade) || !identidade.MesmoArquivo(aberto.dispositivo, aberto.inode)) return false;
  aberto.tamanho = identidade.tamanho;
  aberto.tamanhoSabido = true;
  return true;
}

// The files of the directories that this process holds open between calls: an open and a close
// cost several system calls each, a look at the name one. A handle serves one call at a time (it is
// taken out while a call uses it) and comes back at the call's end; each taking checks that the
// name still leads to the handle's file, since a file that another process deleted or replaced
// would otherwise go on answering. The data is read afresh in every call all the same. The handles
// keep the share mode of every open of the store (reading and writing shared), so no opener of the
// store is kept out; between calls they also refuse an exclusive open, a delete or a rename of
// these files through the file layer, which no program makes. The lock file is never held here.
// Past kRetidos handles the least recently used is closed, so that directories no longer used (a
// test's) keep nothing open.
class Retidos {
 public:
  // A held handle of `caminho`, with writing when `escrita`, still open on the file that the name
  // leads to; else one whose `arquivo` is INVALID_HANDLE_VALUE.
  ArmazemEstoque::Aberto Toma(const std::string& caminho, bool escrita) {
    ArmazemEstoque::Aberto aberto;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto achado = Achado(caminho);
      if (achado == retidos_.end()) return aberto;
      aberto = achado->aberto;
      retidos_.erase(achado);
    }
    if ((escrita && !aberto.escrita) || !AindaNomeado(caminho, aberto)) {
      CloseHandle(aberto.arquivo);
      aberto.arquivo = INVALID_HANDLE_VALUE;
    }
    return aberto;
  }

  // Takes back a handle that a call took or opened (from the call's destructor, so it throws
  // nothing); one of a name already held is closed, and so is one that there is no memory to hold.
  void Devolve(const std::string& diretorio, const std::string& nome, const ArmazemEstoque::Aberto& aberto) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      std::string caminho = diretorio + nome;
      if (Achado(caminho) != retidos_.end()) {
        CloseHandle(aberto.arquivo);
        return;
      }
      retidos_.push_back({std::move(caminho), aberto, ++usos_});
    } catch (const std::exception&) {
      CloseHandle(aberto.arquivo);
      return;
    }
    if (retidos_.size() <= kRetidos) return;
    const auto menosUsado = std::min_element(retidos_.begin(), retidos_.end(),
                                             [](const Retido& a, const Retido& b) { return a.uso < b.uso; });
    CloseHandle(menosUsado->aberto.arquivo);
    retidos_.erase(menosUsado);
  }

 private:
  static constexpr size_t kRetidos = 16;  // the files of two directories
  struct Retido {
    std::string caminho;
    ArmazemEstoque::Aberto aberto;
    uint64_t uso;
  };

  std::vector<Retido>::iterator Achado(const std::string& caminho) {
    return std::find_if(retidos_.begin(), retidos_.end(), [&](const Retido& cada) { return cada.caminho == caminho; });
  }

  std::mutex mutex_;
  std::vector<Retido> retidos_;
  uint64_t usos_ = 0;
};

// Never destroyed: its handles would be closed after the file layer's own state is gone.
Retidos& ArquivosRetidos() {
  static Retidos* const retidos = new Retidos;
  return *retidos;
}

// Bumped in every child that fork() makes: a descriptor that the child inherited shares its
// parent's open file description, and so its locks, which would then keep neither apart.
std::atomic<unsigned> geracaoProcesso{0};

unsigned GeracaoProcesso() {
  static const bool registrado = [] {
    pthread_atfork(nullptr, nullptr, [] { ++geracaoProcesso; });
    return true;
  }();
  static_cast<void>(registrado);
  return geracaoProcesso.load();
}

const HRESULT kOcupada = HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
const HRESULT kTrocada = S_FALSE;  // the lock file was deleted or replaced

// ESTOQUE.LCK of one directory: readers together, a change alone, between the threads of this
// process and between processes. The process keeps one descriptor of the file, opened outside the
// file layer, and a call holds byte 0 of it with an open-file-description lock, shared for a reader
// and exclusive for a change, tried without blocking: two system calls and a look at the name per
// call instead of an open and a close through the layer. The kernel frees the lock when its holder
// dies, also by SIGKILL. The threads of the process share the descriptor, and so its lock: a count
// beside it keeps them apart. The layer's LockFile would not do: its ranges are exclusive only, and
// each costs the guard's flock pair. Outside the layer, the lock meets none of the layer's own
// locks on the file (sharing.h: they are all taken through the layer's descriptors, which nobody
// uses to lock this file), and the held descriptor carries no share markers, so it keeps no open,
// delete or rename out between calls. A lock file that another process deleted or replaced would
// exclude nobody: each taking looks at the name, and a descriptor of a file that it no longer leads
// to is closed and the lock tried again.
class Trava {
 public:
  explicit Trava(std::string caminho) : caminho_(std::move(caminho)) {}
  ~Trava() { Fecha(); }
  Trava(const Trava&) = delete;
  Trava& operator=(const Trava&) = delete;

  // Waits up to kEspera ms of the platform clock, then answers ERROR_SHARING_VIOLATION.
  HRESULT Toma(bool exclusiva) {
    const DWORD inicio = GetTickCount();
    for (;;) {
      const HRESULT hr = Tenta(exclusiva);
      if (hr != kOcupada || GetTickCount() - inicio >= kEspera) return hr;
      Sleep(1);
    }
  }

  void Solta(bool exclusiva) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (exclusiva)
      alterando_ = false;
    else
      --leitores_;
    if (leitores_ == 0 && !alterando_) Bloqueia(F_UNLCK);
  }

 private:
  HRESULT Tenta(bool exclusiva) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ >= 0 && geracao_ != GeracaoProcesso()) Herdada();
    if (alterando_ || (exclusiva && leitores_ > 0)) return kOcupada;
    // A file replaced under the descriptor is opened afresh and tried at once, once.
    HRESULT hr = TentaAberta(exclusiva);
    if (hr == kTrocada) hr = TentaAberta(exclusiva);
    if (hr == kTrocada) return kOcupada;
    if (FAILED(hr)) return hr;
    if (exclusiva)
      alterando_ = true;
    else
      ++leitores_;
    return S_OK;
  }

  // Under mutex_: the lock of the file that the name leads to (held already when other calls of
  // the process read), or kTrocada when the descriptor's file no longer has the name (it is then
  // closed, and so its lock).
  HRESULT TentaAberta(bool exclusiva) {
    if (leitores_ == 0) {
      if (fd_ < 0)
        if (const HRESULT hr = Abre(); FAILED(hr)) return hr;
      if (!Bloqueia(exclusiva ? F_WRLCK : F_RDLCK))
        return errno == EAGAIN || errno == EACCES ? kOcupada : ErroDe(errno);
    }
    Identidade identidade;
    if (IdentidadeLinux(caminhoLinux_, identidade) && identidade.MesmoArquivo(dispositivo_, inode_)) return S_OK;
    if (leitores_ > 0) return kOcupada;  // the other readers' hold goes first
    Fecha();
    return kTrocada;
  }

  // Created through the file layer, which refuses a network file system and finds the name in any
  // case; a file that goes away before it is opened again is a busy lock, tried again.
  HRESULT Abre() {
    HANDLE criado = CreateFileA(caminho_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (criado == INVALID_HANDLE_VALUE) return ErroAtual();
    CloseHandle(criado);
    const ResolvedPath resolvido = ResolvePath(caminho_);
    if (resolvido.error == ERROR_FILE_NOT_FOUND) return kOcupada;
    if (resolvido.error) return HRESULT_FROM_WIN32(resolvido.error);
    fd_ = open(resolvido.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return errno == ENOENT ? kOcupada : ErroDe(errno);
    struct stat info;
    if (fstat(fd_, &info) != 0) {
      const int erro = errno;
      Fecha();
      return ErroDe(erro);
    }
    caminhoLinux_ = resolvido.path;
    dispositivo_ = info.st_dev;
    inode_ = info.st_ino;
    geracao_ = GeracaoProcesso();
    return S_OK;
  }

  bool Bloqueia(short tipo) {
    struct flock trecho {};
    trecho.l_type = tipo;
    trecho.l_whence = SEEK_SET;
    trecho.l_start = 0;
    trecho.l_len = 1;
    return fcntl(fd_, F_OFD_SETLK, &trecho) == 0;
  }

  // In a child of fork(): the parent's holds are not the child's, and closing the inherited
  // descriptor leaves the parent's lock alone.
  void Herdada() {
    Fecha();
    leitores_ = 0;
    alterando_ = false;
  }

  void Fecha() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  static HRESULT ErroDe(int erro) { return HRESULT_FROM_WIN32(Win32ErrorFromErrno(erro)); }

  const std::string caminho_;
  std::mutex mutex_;
  int fd_ = -1;
  std::string caminhoLinux_;
  uint64_t dispositivo_ = 0;
  uint64_t inode_ = 0;
  unsigned geracao_ = 0;
  int leitores_ = 0;
  bool alterando_ = false;
};

// The lock files that this process keeps open. Past kTravas directories, those that no call uses
// (the list's reference is the only one) are closed, least recently used first, so that directories
// no longer used (a test's) keep nothing open; a call that still uses a dropped one keeps it alive.
class Travas {
 public:
  std::shared_ptr<Trava> De(const std::string& diretorio) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto achada = std::find_if(travas_.begin(), travas_.end(),
                               [&](const Usada& cada) { return cada.diretorio == diretorio; });
    if (achada == travas_.end()) {
      travas_.push_back({diretorio, std::make_shared<Trava>(diretorio + kTrava), 0});
      achada = travas_.end() - 1;
    }
    achada->uso = ++usos_;
    std::shared_ptr<Trava> trava = achada->trava;
    Descarta();
    return trava;
  }

 private:
  static constexpr size_t kTravas = 4;
  struct Usada {
    std::string diretorio;
    std::shared_ptr<Trava> trava;
    uint64_t uso;
  };

  void Descarta() {
    while (travas_.size() > kTravas) {
      const auto livre = std::min_element(travas_.begin(), travas_.end(), [](const Usada& a, const Usada& b) {
        return (a.trava.use_count() == 1 ? a.uso : UINT64_MAX) < (b.trava.use_count() == 1 ? b.uso : UINT64_MAX);
      });
      if (livre->trava.use_count() != 1) return;
      travas_.erase(livre);
    }
  }

  std::mutex mutex_;
  std::vector<Usada> travas_;
  uint64_t usos_ = 0;
};

// The hold of one call on its directory's lock file, given back when it ends.
class Posse {
 public:
  Posse(const std::string& diretorio, bool exclusiva) : trava_(TravasAbertas().De(diretorio)), exclusiva_(exclusiva) {}
  ~Posse() {
    if (SUCCEEDED(resultado_)) trava_->Solta(exclusiva_);
  }
  Posse(const Posse&) = delete;
  Posse& operator=(const Posse&) = delete;
  HRESULT Toma() { return resultado_ = trava_->Toma(exclusiva_); }

 private:
  static Travas& TravasAbertas() {
    static Travas* const travas = new Travas;  // never destroyed, as the held files
    return *travas;
  }

  std::shared_ptr<Trava> trava_;
  const bool exclusiva_;
  HRESULT resultado_ = E_FAIL;
};

struct CabecalhoDiario {
  uint32_t marca;
  uint32_t reservado;
  uint64_t aplicadoAte;
};
static_assert(sizeof(CabecalhoDiario) == kCabecalho);

HRESULT GravaCabecalho(HANDLE diario, uint64_t aplicadoAte) {
  const CabecalhoDiario cabecalho{kMarcaDiario, 0, aplicadoAte};
  return EscreveEm(diario, 0, &cabecalho, sizeof cabecalho);
}

HRESULT CortaDiario(HANDLE diario, uint64_t tamanho) {
  if (const HRESULT hr = Posiciona(diario, tamanho); FAILED(hr)) return hr;
  return SetEndOfFile(diario) ? S_OK : ErroAtual();
}

}  // namespace

ArmazemEstoque::Leitura::Leitura(const std::string& diretorio, bool escrita)
    : diretorio_(diretorio), escrita_(escrita) {}

ArmazemEstoque::Leitura::~Leitura() {
  for (auto& [nome, aberto] : abertos_) {
    if (aberto.arquivo == INVALID_HANDLE_VALUE) continue;
    if (aberto.retivel)
      ArquivosRetidos().Devolve(diretorio_, nome, aberto);
    else
      CloseHandle(aberto.arquivo);
  }
}

HANDLE ArmazemEstoque::Leitura::Arquivo(const std::string& nome, bool cria) {
  const auto aberto = abertos_.find(nome);
  if (aberto != abertos_.end() && (aberto->second.arquivo != INVALID_HANDLE_VALUE || !cria)) {
    if (aberto->second.arquivo == INVALID_HANDLE_VALUE) SetLastError(ERROR_FILE_NOT_FOUND);
    return aberto->second.arquivo;
  }
  const std::string caminho = diretorio_ + nome;
  // The place is made before the handle, so that running out of memory making it loses none.
  const auto [lugar, novo] = abertos_.try_emplace(nome);
  Aberto retido = ArquivosRetidos().Toma(caminho, escrita_);
  if (retido.arquivo == INVALID_HANDLE_VALUE) retido = Abre(caminho, cria);
  if (retido.arquivo == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) {
    if (novo) abertos_.erase(lugar);
    return retido.arquivo;
  }
  lugar->second = retido;
  if (retido.arquivo == INVALID_HANDLE_VALUE) SetLastError(ERROR_FILE_NOT_FOUND);
  return retido.arquivo;
}

ArmazemEstoque::Aberto ArmazemEstoque::Leitura::Abre(const std::string& caminho, bool cria) const {
  // The hold on ESTOQUE.LCK keeps changes apart; the files themselves share everything.
  Aberto aberto;
  aberto.escrita = escrita_;
  // The name looked at before and after the open: when both lead to one file, the handle is open
  // on it, and a later call may take the handle over.
  Identidade antes;
  const bool existia = IdentidadeDe(caminho, antes);
  aberto.arquivo = CreateFileA(caminho.c_str(), escrita_ ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, cria ? OPEN_ALWAYS : OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (aberto.arquivo == INVALID_HANDLE_VALUE) return aberto;
  // Only calls under the hold read and write them.
  OmitDataRangeLocks(aberto.arquivo);
  if (!existia) return aberto;
  aberto.dispositivo = antes.dispositivo;
  aberto.inode = antes.inode;
  aberto.retivel = AindaNomeado(caminho, aberto);
  return aberto;
}

HRESULT ArmazemEstoque::Leitura::Tamanho(const std::string& nome, uint64_t& tamanho) {
  tamanho = 0;
  HANDLE arquivo = Arquivo(nome, false);
  if (arquivo == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? S_OK : ErroAtual();
  const Aberto& aberto = abertos_[nome];
  if (!aberto.tamanhoSabido) return TamanhoDe(arquivo, tamanho);
  tamanho = aberto.tamanho;
  return S_OK;
}

HRESULT ArmazemEstoque::Leitura::LeTrecho(const std::string& nome, uint64_t posicao, uint32_t tamanho,
                                          void* destino) {
  HANDLE arquivo = Arquivo(nome, false);
  if (arquivo == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_NOT_FOUND ? HRESULT_FROM_WIN32(ERROR_HANDLE_EOF) : ErroAtual();
  return LeEm(arquivo, posicao, destino, tamanho);
}

HRESULT ArmazemEstoque::Leitura::LeTudo(const std::string& nome, std::vector<uint8_t>& bytes) {
  bytes.clear();
  uint64_t tamanho = 0;
  if (const HRESULT hr = Tamanho(nome, tamanho); FAILED(hr) || tamanho == 0) return hr;
  std::vector<uint8_t> lidos(static_cast<size_t>(tamanho));
  if (const HRESULT hr = LeTrecho(nome, 0, static_cast<uint32_t>(tamanho), lidos.data()); FAILED(hr)) return hr;
  bytes = std::move(lidos);
  return S_OK;
}

HANDLE ArmazemEstoque::Alteracao::ParaEscrever(const std::string& nome) {
  HANDLE arquivo = Arquivo(nome, true);
  if (arquivo != INVALID_HANDLE_VALUE) abertos_[nome].tamanhoSabido = false;
  return arquivo;
}

void ArmazemEstoque::Alteracao::Escreve(const std::string& nome, uint64_t posicao, const void* dados,
                                        uint32_t tamanho) {
  entrada_.push_back(kOperacaoEscreve);
  entrada_.push_back(static_cast<uint8_t>(nome.size()));
  entrada_.insert(entrada_.end(), nome.begin(), nome.end());
  Poe(entrada_, posicao);
  Poe(entrada_, tamanho);
  const auto* bytes = static_cast<const uint8_t*>(dados);
  entrada_.insert(entrada_.end(), bytes, bytes + tamanho);
  vazia_ = false;
}

void ArmazemEstoque::Alteracao::DefineTamanho(const std::string& nome, uint64_t tamanho) {
  entrada_.push_back(kOperacaoTamanho);
  entrada_.push_back(static_cast<uint8_t>(nome.size()));
  entrada_.insert(entrada_.end(), nome.begin(), nome.end());
  Poe(entrada_, tamanho);
  Poe(entrada_, uint32_t{0});
  vazia_ = false;
}

namespace {

// Carries one entry's operations out through `arquivos` (opened for writing, created as needed);
// `nomes` gathers the files touched.
template <class Abridor>
HRESULT Aplica(const std::vector<uint8_t>& entrada, Abridor&& abre, std::set<std::string>* nomes) {
  size_t posicao = 0;
  while (posicao < entrada.size()) {
    uint8_t operacao = 0;
    uint8_t tamanhoNome = 0;
    if (!Tira(entrada, posicao, operacao) || !Tira(entrada, posicao, tamanhoNome) ||
        entrada.size() - posicao < tamanhoNome)
      return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    const std::string nome(reinterpret_cast<const char*>(entrada.data() + posicao), tamanhoNome);
    posicao += tamanhoNome;
    uint64_t onde = 0;
    uint32_t tamanho = 0;
    if (!Tira(entrada, posicao, onde) || !Tira(entrada, posicao, tamanho) || entrada.size() - posicao < tamanho)
      return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    HANDLE arquivo = abre(nome);
    if (arquivo == INVALID_HANDLE_VALUE) return ErroAtual();
    if (nomes) nomes->insert(nome);
    if (operacao == kOperacaoEscreve) {
      if (const HRESULT hr = EscreveEm(arquivo, onde, entrada.data() + posicao, tamanho); FAILED(hr)) return hr;
    } else if (operacao == kOperacaoTamanho) {
      if (const HRESULT hr = CortaDiario(arquivo, onde); FAILED(hr)) return hr;
    } else {
      return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    }
    posicao += tamanho;
  }
  return S_OK;
}

struct CabecalhoEntrada {
  uint32_t marca;
  uint32_t tamanho;
  uint32_t soma;
};

std::atomic<uint32_t> limiteDiario{kLimiteDiario};

// Starts the journal anew once every entry in it is in its files and those are synced. The header
// goes first: from then on the journal holds entries past a mark of its start, which the next
// access applies again (applying twice is applying once), and never a mark that claims entries it
// no longer holds; the cut then leaves the empty journal that the header already describes.
HRESULT Recomeca(HANDLE diario) {
  if (const HRESULT hr = GravaCabecalho(diario, kCabecalho); FAILED(hr)) return hr;
  if (!FlushFileBuffers(diario)) return ErroAtual();
  return CortaDiario(diario, kCabecalho);
}

// Under the exclusive hold: applies the journal's entries from its applied mark (from its start
// when `tudo`) through `abre` (a file of the directory opened for writing, created as needed), cuts
// an entry that a kill left whole-less, and starts the journal anew when it has grown past its
// limit (after syncing every file that it names). `tamanho` is the journal's length; `fim` gets its
// length after it, where the next entry goes: nobody else changes it before the hold ends. On
// success the header's mark is that length, whatever mark it found: a mark outside the journal (as
// a restart killed between its cut and its header once left) has every entry applied again.
template <class Abridor>
HRESULT Recupera(HANDLE diario, uint64_t tamanho, bool tudo, Abridor&& abre, uint64_t& fim) {
  CabecalhoDiario cabecalho{};
  if (tamanho < kCabecalho || FAILED(LeEm(diario, 0, &cabecalho, sizeof cabecalho)) ||
      cabecalho.marca != kMarcaDiario) {
    // New, or its creator was killed before the header was whole: no entry was ever committed.
    if (const HRESULT hr = CortaDiario(diario, 0); FAILED(hr)) return hr;
    if (const HRESULT hr = GravaCabecalho(diario, kCabecalho); FAILED(hr)) return hr;
    fim = kCabecalho;
    return FlushFileBuffers(diario) ? S_OK : ErroAtual();
  }
  fim = tamanho;
  if (cabecalho.aplicadoAte == tamanho && !tudo) return S_OK;
  // A journal past its limit is applied from its start, so that its restart below syncs every file
  // that it names, not only those of the entries after the mark.
  uint64_t posicao = tudo || tamanho > limiteDiario.load() ? kCabecalho : cabecalho.aplicadoAte;
  if (posicao < kCabecalho || posicao > tamanho) posicao = kCabecalho;

  std::set<std::string> nomes;
  while (posicao < tamanho) {
    CabecalhoEntrada entrada{};
    std::vector<uint8_t> operacoes;
    bool inteira = tamanho - posicao >= sizeof entrada && SUCCEEDED(LeEm(diario, posicao, &entrada, sizeof entrada)) &&
                   entrada.marca == kMarcaEntrada && tamanho - posicao - sizeof entrada >= entrada.tamanho;
    if (inteira) {
      operacoes.resize(entrada.tamanho);
      inteira = SUCCEEDED(LeEm(diario, posicao + sizeof entrada, operacoes.data(), entrada.tamanho)) &&
                Soma(operacoes.data(), operacoes.size()) == entrada.soma;
    }
    if (!inteira) {
      // Cut by a kill before it was synced: the change never happened.
      if (const HRESULT hr = CortaDiario(diario, posicao); FAILED(hr)) return hr;
      tamanho = posicao;
      break;
    }
    if (const HRESULT hr = Aplica(operacoes, abre, &nomes); FAILED(hr)) return hr;
    posicao += sizeof entrada + entrada.tamanho;
  }
  if (posicao > limiteDiario.load()) {
    for (const std::string& nome : nomes)
      if (!FlushFileBuffers(abre(nome))) return ErroAtual();
    if (const HRESULT hr = Recomeca(diario); FAILED(hr)) return hr;
    fim = kCabecalho;
    return S_OK;
  }
  fim = posicao;  // every entry read, or cut where the first whole-less one began
  if (const HRESULT hr = GravaCabecalho(diario, posicao); FAILED(hr)) return hr;
  return FlushFileBuffers(diario) ? S_OK : ErroAtual();
}

}  // namespace

ArmazemEstoque::ArmazemEstoque(std::string diretorio) : diretorio_(std::move(diretorio)) {}

// Memory that runs out is the server's answer, as any server's, never an exception through its
// interface: before the entry is synced nothing has changed; after it, the next access finishes the
// change, as after any failure there.
HRESULT ArmazemEstoque::Altera(const std::function<HRESULT(Alteracao&)>& alteracao) const {
  return HresultOfCall([&] { return FazAlteracao(alteracao); });
}

HRESULT ArmazemEstoque::Le(const std::function<HRESULT(Leitura&)>& leitura) const {
  return HresultOfCall([&] { return FazLeitura(leitura); });
}

HRESULT ArmazemEstoque::FazAlteracao(const std::function<HRESULT(Alteracao&)>& alteracao) const {
  Posse trava(diretorio_, true);
  if (const HRESULT hr = trava.Toma(); FAILED(hr)) return hr;
  Alteracao mudanca(diretorio_, true);
  const auto abre = [&](const std::string& nome) { return mudanca.ParaEscrever(nome); };
  uint64_t tamanho = 0;
  if (const HRESULT hr = mudanca.Tamanho(kDiario, tamanho); FAILED(hr)) return hr;
  HANDLE diario = abre(kDiario);
  if (diario == INVALID_HANDLE_VALUE) return ErroAtual();
  const bool primeiro = PrimeiroAcesso(diretorio_);
  uint64_t fim = 0;
  if (const HRESULT hr = Recupera(diario, tamanho, primeiro, abre, fim); FAILED(hr)) return hr;
  if (primeiro) MarcaAcesso(diretorio_);

  const HRESULT resultado = alteracao(mudanca);
  if (FAILED(resultado) || mudanca.vazia_) return resultado;

  // 3. The entry, synced: from here on the change has happened.
  std::vector<uint8_t> entrada;
  Poe(entrada, CabecalhoEntrada{kMarcaEntrada, static_cast<uint32_t>(mudanca.entrada_.size()),
                                Soma(mudanca.entrada_.data(), mudanca.entrada_.size())});
  entrada.insert(entrada.end(), mudanca.entrada_.begin(), mudanca.entrada_.end());
  if (const HRESULT hr = EscreveEm(diario, fim, entrada.data(), static_cast<uint32_t>(entrada.size())); FAILED(hr)) {
    CortaDiario(diario, fim);
    return hr;
  }
  if (!FlushFileBuffers(diario)) return ErroAtual();

  // 4. Into the files; a failure here leaves the entry unapplied for the next access to finish.
  if (const HRESULT hr = Aplica(mudanca.entrada_, abre, nullptr); FAILED(hr)) return hr;
  const uint64_t aplicado = fim + entrada.size();
  if (aplicado > limiteDiario.load()) {
    if (const HRESULT hr = Recupera(diario, aplicado, true, abre, fim); FAILED(hr)) return hr;
    return resultado;
  }
  if (const HRESULT hr = GravaCabecalho(diario, aplicado); FAILED(hr)) return hr;
  return resultado;
}

HRESULT ArmazemEstoque::FazLeitura(const std::function<HRESULT(Leitura&)>& leitura) const {
  if (PrimeiroAcesso(diretorio_)) {
    if (const HRESULT hr = FazAlteracao([](Alteracao&) { return S_OK; }); FAILED(hr)) return hr;
  }
  {
    Posse trava(diretorio_, false);
    if (const HRESULT hr = trava.Toma(); FAILED(hr)) return hr;
    Leitura leitor(diretorio_, false);
    HANDLE diario = leitor.Arquivo(kDiario, false);
    if (diario == INVALID_HANDLE_VALUE) {
      if (GetLastError() != ERROR_FILE_NOT_FOUND) return ErroAtual();
      return leitura(leitor);
    }
    uint64_t tamanho = 0;
    CabecalhoDiario cabecalho{};
    if (SUCCEEDED(leitor.Tamanho(kDiario, tamanho)) && tamanho >= kCabecalho &&
        SUCCEEDED(LeEm(diario, 0, &cabecalho, sizeof cabecalho)) && cabecalho.marca == kMarcaDiario &&
        cabecalho.aplicadoAte == tamanho)
      return leitura(leitor);
  }
  // The journal's mark and length disagree: a change was killed after its entry was synced, or
  // during the journal's restart. The read runs inside a change, which puts the journal right
  // under the exclusive hold first or answers why it cannot; a reader that looked again instead
  // could find the same state for ever, should the change leave it as it was.
  return FazAlteracao([&](Alteracao& mudanca) { return leitura(mudanca); });
}

uint32_t ArmazemEstoque::DefineLimiteDiarioParaTestes(uint32_t limite) { return limiteDiario.exchange(limite); }
