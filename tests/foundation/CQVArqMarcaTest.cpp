#include "foundation/CQVArqMarca.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "foundation/CQVArqDyn.h"
#include "foundation/CQVArqEx.h"
#include "foundation/CQVDiarioOperacao.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"
#include "platform/win32/processes.h"
#include "tests/foundation/DiretorioDados.h"
#include "tests/foundation/NoRelogio.h"
#include "tests/support/EsperaFilhos.h"

namespace CQVArqMarcaTest {

namespace {

class CQVArqMarcaTest : public ::testing::Test {
 protected:
  DiretorioDados dados;
};

// ---------------------------------------------------------------------------------------------------
// Lock files

TEST(QVMensagemMarca, HolderTableGivesTheNumberOfEachLock) {
  struct Caso {
    int numero, novo, antigo;
  } casos[] = {
      {1, 16225, 16225},   {9, 16357, 16357},   {10, 80021, 80021},  {23, 80233, 80233}, {24, 17396, 17396},
      {25, 996, 17396},    {29, 310468, 17396}, {30, 316571, 17396}, {31, 31, 17396},    {32, 17396, 17396},
      {50, 243612, 243612}, {200, 32000, 32000}, {205, 32051, 32051}, {213, 32131, 32131}, {214, 17396, 17396},
      {0, 17396, 17396},   {256 + 29, 310468, 17396},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(QVMensagemMarca(caso.numero, true), caso.novo) << caso.numero;
    EXPECT_EQ(QVMensagemMarca(caso.numero, false), caso.antigo) << caso.numero;
  }
  EXPECT_STREQ(QVNomeArquivoMarca("\\d\\PP", 256 + 7), "\\d\\PP\\XXMARCA7.DAT");
  EXPECT_STREQ(QVNomeArquivoMarca("\\d\\PP\\", 29), "\\d\\PP\\XXMARCA29.DAT");
}

TEST_F(CQVArqMarcaTest, SecondHolderOfAnotherThreadWaits50SecondsThenGetsTheHolderNumber) {
  TestClock relogio;
  CQVArqMarca primeiro;
  ASSERT_EQ(primeiro.Marca(dados.Diretorio().c_str(), 29), 0);
  EXPECT_TRUE(primeiro.EstaMarcado());
  EXPECT_EQ(primeiro.Marca(dados.Diretorio().c_str(), 30), 17396);  // keeps its lock

  int resultado = -1;
  DWORD espera = 0;
  std::thread([&] {
    CQVArqMarca segundo;
    const DWORD inicio = GetTickCount();
    resultado = segundo.Marca(dados.Diretorio().c_str(), 29);
    espera = GetTickCount() - inicio;
  }).join();
  EXPECT_EQ(resultado, 310468);
  EXPECT_GE(espera, CQVArqMarca::kEsperaMarca);
  EXPECT_LT(espera, CQVArqMarca::kEsperaMarca + 40);

  EXPECT_EQ(primeiro.Desmarca(), 0);
  const DWORD livre = GetTickCount();
  CQVArqMarca terceiro(&resultado, dados.Diretorio().c_str(), 29);
  EXPECT_EQ(resultado, 0);
  EXPECT_EQ(GetTickCount(), livre);
}

// The thread asks again for what it holds (a read's second try under the lock of its own call): it
// would wait for itself, so it gets the holder's number at once, and the lock stays held.
TEST_F(CQVArqMarcaTest, ALockThatTheThreadHoldsIsRefusedAtOnceWithTheHolderNumber) {
  TestClock relogio;
  CQVArqMarca dona, outra;
  ASSERT_EQ(dona.Marca(dados.Diretorio().c_str(), 29), 0);
  const DWORD inicio = GetTickCount();
  EXPECT_EQ(outra.Marca(dados.Diretorio().c_str(), 29), 310468);
  EXPECT_EQ(GetTickCount(), inicio);
  EXPECT_FALSE(outra.EstaMarcado());
  EXPECT_TRUE(dona.EstaMarcado());
  dona.Desmarca();
  EXPECT_EQ(outra.Marca(dados.Diretorio().c_str(), 29), 0);
}

TEST_F(CQVArqMarcaTest, LockScopeEndsWithTheObject) {
  TestClock relogio;
  {
    int resultado = -1;
    CQVArqMarca marca(&resultado, dados.Diretorio().c_str(), 1);
    ASSERT_EQ(resultado, 0);
  }
  CQVArqMarca depois;
  const DWORD inicio = GetTickCount();
  EXPECT_EQ(depois.Marca(dados.Diretorio().c_str(), 1), 0);
  EXPECT_EQ(GetTickCount(), inicio);
}

TEST_F(CQVArqMarcaTest, MissingDirectoryIsRetriedForTheWholeWait) {
  TestClock relogio;
  CQVArqMarca marca;
  const DWORD inicio = GetTickCount();
  EXPECT_EQ(marca.Marca((dados.Diretorio() + "NAO\\EXISTE").c_str(), 1), 16225);
  EXPECT_GE(GetTickCount() - inicio, CQVArqMarca::kEsperaMarca);
}

TEST_F(CQVArqMarcaTest, DeniedLockFileIsWaitedForOnlyByCQVArqMarca) {
  dados.CriaMarcaNova();
  dados.Escreve("XXMARCA5.DAT", "");
  ASSERT_TRUE(SetFileAttributesA(dados.Caminho("XXMARCA5.DAT").c_str(), FILE_ATTRIBUTE_READONLY));
  TestClock relogio;
  const DWORD inicio = GetTickCount();
  CQVArqEx arquivo;
  EXPECT_EQ(arquivo.Marca(dados.Diretorio().c_str(), 5, 1, nullptr), 16080);
  EXPECT_EQ(GetTickCount(), inicio);
  CQVArqMarca marca;
  EXPECT_EQ(marca.Marca(dados.Diretorio().c_str(), 5), 16080);
  EXPECT_GE(GetTickCount() - inicio, CQVArqMarca::kEsperaMarca);
}

TEST_F(CQVArqMarcaTest, CQVArqExUsesLockFilesWhenTheMarkerExists) {
  dados.CriaMarcaNova();
  TestClock relogio;
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Marca(dados.Diretorio().c_str(), 29, 3, "PP"), 0);
  EXPECT_TRUE(dados.Existe("XXMARCA29.DAT"));
  EXPECT_EQ(arquivo.Marca(dados.Diretorio().c_str(), 29, 3, "PP"), 17396);
  CQVArqMarca outro;
  EXPECT_EQ(outro.Marca(dados.Diretorio().c_str(), 29), 310468);
  EXPECT_EQ(arquivo.Desmarca(), 0);
  EXPECT_EQ(outro.Marca(dados.Diretorio().c_str(), 29), 0);
}

// Kills the child when the test leaves, whatever happened.
struct Filho {
  pid_t pid = -1;
  ~Filho() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

TEST_F(CQVArqMarcaTest, LockOfAnotherProcessIsWaitedForAndFreedWhenItsHolderIsKilled) {
  int pronto[2];
  ASSERT_EQ(pipe(pronto), 0);
  Filho filho;
  filho.pid = fork();
  ASSERT_GE(filho.pid, 0);
  if (filho.pid == 0) {
    CQVArqMarca marca;
    const char resultado = marca.Marca(dados.Diretorio().c_str(), 29) == 0 ? 'S' : 'N';
    if (write(pronto[1], &resultado, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char resultado = 0;
  ASSERT_EQ(read(pronto[0], &resultado, 1), 1);
  ASSERT_EQ(resultado, 'S');

  TestClock relogio;
  CQVArqMarca marca;
  const DWORD inicio = GetTickCount();
  EXPECT_EQ(marca.Marca(dados.Diretorio().c_str(), 29), 310468);
  EXPECT_GE(GetTickCount() - inicio, CQVArqMarca::kEsperaMarca);

  kill(filho.pid, SIGKILL);
  waitpid(filho.pid, nullptr, 0);
  filho.pid = -1;
  const DWORD morto = GetTickCount();
  EXPECT_EQ(marca.Marca(dados.Diretorio().c_str(), 29), 0);
  EXPECT_EQ(GetTickCount(), morto);
  close(pronto[0]);
  close(pronto[1]);
}

// A child forked while its parent holds the lock, that lets go of the object it inherited, closes
// its copy of the handle and leaves the record naming its parent, who holds the lock still: a kill
// of the parent then still has its files waited for. The parent's own release empties it.
TEST_F(CQVArqMarcaTest, AForkedChildThatLetsGoOfAnInheritedLockLeavesItAndItsRecordToTheParent) {
  CQVArqMarca marca;
  ASSERT_EQ(marca.Marca(dados.Diretorio().c_str(), 29), 0);
  const std::string registro = dados.Le("XXMARCA29.DAT");
  ASSERT_EQ(registro.size(), sizeof(ProcessIdentity));
  const std::string arquivoMarca = dados.Linux("XXMARCA29.DAT");
  Filho filho;
  filho.pid = fork();
  ASSERT_GE(filho.pid, 0);
  if (filho.pid == 0) {
    marca.Desmarca();
    for (const auto& descritor : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code erro;
      if (std::filesystem::read_symlink(descritor.path(), erro) == arquivoMarca) _exit(1);
    }
    _exit(marca.EstaMarcado() ? 2 : 0);
  }
  int estado = -1;
  ASSERT_EQ(waitpid(filho.pid, &estado, 0), filho.pid);
  filho.pid = -1;
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the child's copy of the handle stayed: " << estado;
  EXPECT_EQ(dados.Le("XXMARCA29.DAT"), registro);
  TestClock relogio;
  int resultado = -1;
  std::thread([&] {
    CQVArqMarca outra;
    resultado = outra.Marca(dados.Diretorio().c_str(), 29);
  }).join();
  EXPECT_EQ(resultado, 310468) << "the parent holds the lock";
  EXPECT_EQ(marca.Desmarca(), 0);
  EXPECT_EQ(dados.Le("XXMARCA29.DAT"), "");
}

// ---------------------------------------------------------------------------------------------------
// The files of a holder that died

// The opens of a lock's files that deny other writers: each answers whether it opened.
struct AberturaSobMarca {
  const char* arquivo;
  std::string conteudo;
  bool (*abre)(const std::string& caminho);
};
const AberturaSobMarca kAberturasSobMarca[] = {
    {"PPAP0524.DAT", std::string(8, '\0'),
     [](const std::string& caminho) {
       CQVArqEx arquivo;
       return arquivo.Abre(caminho.c_str(), 'G', 8, false, true) == 0;
     }},
    {"PPTX0524.DAT", "QV",
     [](const std::string& caminho) {
       try {
         CQVArqDyn(caminho.c_str(), CFile::modeReadWrite | CFile::shareDenyWrite).Fecha();
         return true;
       } catch (const CFileException&) {
         return false;
       }
     }},
    {"PPOPERACAO.DIA", "",
     [](const std::string& caminho) {
       CQVDiarioOperacao diario;
       CQVDiarioLido deixado;
       return diario.Abre(CString(caminho.c_str()), deixado) == S_OK;
     }},
};

// A process that takes lock `numeroMarca` and holds `arquivo` (none when empty) against other writers, then
// dies without letting go: its lock file's handle closes first, its record left behind, and its
// threads begin to exit, but the file stays held until the test lets the process end, as the system
// closes a killed process's descriptors one after the other. Its take records a holder that it found
// ending beside itself.
class Moribundo {
 public:
  Moribundo(const std::string& diretorio, const std::string& arquivo, int numeroMarca = 29) {
    int pronto[2];
    if (pipe(pronto) != 0 || pipe(fim_) != 0) return;
    filho_.pid = fork();
    if (filho_.pid == 0) {
      HANDLE marca = nullptr;
      CFile segura;
      const bool ok = QVTomaArquivoMarca(QVNomeArquivoMarca(diretorio.c_str(), numeroMarca), numeroMarca, GetTickCount(),
                                         false, &marca) == 0 &&
                      (arquivo.empty() || segura.Open(arquivo.c_str(), CFile::modeReadWrite | CFile::shareDenyWrite));
      CloseHandle(marca);  // as the system closes it: the record stays
      close(fim_[1]);
      TerminaDevagar([ok, pronto, fim = fim_[0]] {
        const char sinal = ok ? 'S' : 'N';
        char nada;
        if (write(pronto[1], &sinal, 1) != 1 || read(fim, &nada, 1) < 0) _exit(1);
      });
    }
    char sinal = 0;
    pronto_ = read(pronto[0], &sinal, 1) == 1 && sinal == 'S';
    close(pronto[0]);
    close(pronto[1]);
  }
  ~Moribundo() {
    close(fim_[0]);
    close(fim_[1]);
  }
  bool Pronto() const { return pronto_; }
  // Its last descriptors close and it is gone (reaped, as a parent does). Killed, since a child forked
  // later (another Moribundo) may keep its pipe open.
  void Termina() {
    close(fim_[1]);
    kill(filho_.pid, SIGKILL);
    waitpid(filho_.pid, nullptr, 0);
    filho_.pid = -1;
  }

 private:
  Filho filho_;
  int fim_[2] = {-1, -1};
  bool pronto_ = false;
};

// A short reader of another process: takes lock 29 of `diretorio` and lets it go.
void TomaESolta(const std::string& diretorio) {
  Filho leitor;
  leitor.pid = fork();
  ASSERT_GE(leitor.pid, 0);
  if (leitor.pid == 0) {
    CQVArqMarca marca;
    _exit(marca.Marca(diretorio.c_str(), 29) == 0 && marca.Desmarca() == 0 ? 0 : 1);
  }
  int estado = -1;
  ASSERT_EQ(waitpid(leitor.pid, &estado, 0), leitor.pid);
  leitor.pid = -1;
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
}

// The next taker's open of the data file `caminho` under lock 29 of `diretorio`, on a clock moved as
// NoRelogio moves it: its answer and how long it took on that clock.
struct AberturaDoTomador {
  int resposta = -1;
  DWORD espera = 0;
};
template <typename AoMover>
AberturaDoTomador AbreSobMarca(const std::string& diretorio, const std::string& caminho, AoMover aoMover) {
  TestClock relogio(TestClock::SleepMode::kBlocks);
  AberturaDoTomador abertura;
  NoRelogio(
      relogio,
      [&] {
        CQVArqMarca marca;
        CQVArqEx arquivo;
        if (marca.Marca(diretorio.c_str(), 29) != 0) return;
        const DWORD inicio = GetTickCount();
        abertura.resposta = arquivo.Abre(caminho.c_str(), 'G', 8, false, true);
        abertura.espera = GetTickCount() - inicio;
      },
      aoMover);
  return abertura;
}

// The next taker of a dead holder's lock waits on the clock for the file that the dying holder still
// holds, and opens it once the holder is gone. Held by a live program (here the test's own process,
// which is also a taker's own), or under the lock of another directory only, the file gets the
// opener's retries and its error, far within the lock's 50 s, also while the dying holder is noted
// by another lock of the thread.
TEST_F(CQVArqMarcaTest, AFileIsWaitedForOnlyWhileTheDeadHolderOfTheLockIsDying) {
  ASSERT_NO_FATAL_FAILURE(EmCadaUsuario(dados.Raiz(), [&] {
    const std::string outroDiretorio = dados.Caminho("OUTRO\\");
    std::filesystem::create_directory(dados.Linux("OUTRO"));
    for (const AberturaSobMarca& abertura : kAberturasSobMarca) {
      SCOPED_TRACE(abertura.arquivo);
      const std::string caminho = dados.Caminho(abertura.arquivo);
      const std::string outro = outroDiretorio + abertura.arquivo;
      dados.Escreve(abertura.arquivo, abertura.conteudo);
      dados.Escreve("OUTRO/" + std::string(abertura.arquivo), abertura.conteudo);
      CFile vivo;
      ASSERT_TRUE(vivo.Open(outro.c_str(), CFile::modeReadWrite | CFile::shareDenyWrite));
      {
        CFile vivoAqui;
        ASSERT_TRUE(vivoAqui.Open(caminho.c_str(), CFile::modeReadWrite | CFile::shareDenyWrite));
        TestClock relogio;
        CQVArqMarca marca;
        ASSERT_EQ(marca.Marca(dados.Diretorio().c_str(), 29), 0);
        const DWORD inicio = GetTickCount();
        EXPECT_FALSE(abertura.abre(caminho));
        EXPECT_LT(GetTickCount() - inicio, 1000u) << "a live holder's file";
      }

      Moribundo moribundo(dados.Diretorio(), caminho);
      ASSERT_TRUE(moribundo.Pronto());
      {
        TestClock relogio;
        bool abertoOutro = true;
        DWORD esperaOutro = 0;
        std::thread([&] {
          CQVArqMarca marca, marcaOutro;
          if (marca.Marca(dados.Diretorio().c_str(), 29) != 0 || marcaOutro.Marca(outroDiretorio.c_str(), 29) != 0)
            return;
          const DWORD inicio = GetTickCount();
          abertoOutro = abertura.abre(outro);
          esperaOutro = GetTickCount() - inicio;
        }).join();
        EXPECT_FALSE(abertoOutro);
        EXPECT_LT(esperaOutro, 1000u) << "ms: a live program's file under a lock whose record named nobody";
      }
      TestClock relogio(TestClock::SleepMode::kBlocks);
      std::atomic<bool> fim{false};
      bool aberto = false, fimAntes = false;
      NoRelogio(
          relogio,
          [&] {
            CQVArqMarca marca;
            if (marca.Marca(dados.Diretorio().c_str(), 29) == 0) aberto = abertura.abre(caminho);
            fim = true;
          },
          [&](DWORD movido) {
            if (movido != 100) return;
            relogio.AwaitSettledWaiters(1);
            relogio.Advance(CQVArqMarca::kEsperaMarca - 5000);
            relogio.AwaitSettledWaiters(1);
            fimAntes = fim;
            moribundo.Termina();
          });
      EXPECT_FALSE(fimAntes) << "answered while the dying holder held the file, within the lock's wait";
      EXPECT_TRUE(aberto);
    }
  }));
}

// A dying holder that keeps the file is waited for within the take's 50 s, and no longer: the open
// then answers the sharing violation, while the holder still holds the file.
TEST_F(CQVArqMarcaTest, ADyingHolderThatKeepsTheFileIsWaitedForNoLongerThanTheTakes50Seconds) {
  const std::string caminho = dados.Caminho("PPAP0524.DAT");
  dados.Escreve("PPAP0524.DAT", std::string(8, '\0'));
  Moribundo moribundo(dados.Diretorio(), caminho);
  ASSERT_TRUE(moribundo.Pronto());
  TestClock relogio(TestClock::SleepMode::kBlocks);
  int resposta = -1;
  DWORD espera = 0;
  NoRelogio(
      relogio,
      [&] {
        CQVArqMarca marca;
        CQVArqEx arquivo;
        const DWORD inicio = GetTickCount();
        if (marca.Marca(dados.Diretorio().c_str(), 29) != 0) return;
        resposta = arquivo.Abre(caminho.c_str(), 'G', 8, false, true);
        espera = GetTickCount() - inicio;
      },
      [&](DWORD movido) {
        if (movido == 100) {
          relogio.AwaitSettledWaiters(1);
          relogio.Advance(CQVArqMarca::kEsperaMarca - 1000);
        }
        // Far past the 50 s the holder goes, so that a wait with no end ends too, with the file opened.
        if (movido == 3000) moribundo.Termina();
      });
  EXPECT_EQ(resposta, kQVErroCompartilhamento);
  EXPECT_GE(espera, CQVArqMarca::kEsperaMarca);
  EXPECT_LT(espera, CQVArqMarca::kEsperaMarca + 500);
}

// The record keeps every former holder that is still ending. A holds the file and dies slowly; B takes
// the lock from it (its record {B, A}) and dies holding the lock. Whether B is gone by then or still
// ending, and whether a short taker took the lock and let it go meanwhile, the next writer's open
// waits for A's file until A is gone, and opens it.
TEST_F(CQVArqMarcaTest, EveryFormerHolderStillEndingIsKeptAndWaitedForWhileItHoldsTheFile) {
  const std::string caminho = dados.Caminho("PPAP0524.DAT");
  for (const bool bBTerminou : {true, false}) {
    SCOPED_TRACE(bBTerminou ? "B gone" : "B ending, then a short taker");
    dados.Escreve("PPAP0524.DAT", std::string(8, '\0'));
    Moribundo a(dados.Diretorio(), caminho);
    ASSERT_TRUE(a.Pronto());
    Moribundo b(dados.Diretorio(), "");
    ASSERT_TRUE(b.Pronto());
    const std::string registroDeB = dados.Le("XXMARCA29.DAT");
    ASSERT_EQ(registroDeB.size(), 2 * sizeof(ProcessIdentity)) << "B's take records A beside itself";
    if (bBTerminou) {
      b.Termina();
    } else {
      ASSERT_NO_FATAL_FAILURE(TomaESolta(dados.Diretorio()));
      EXPECT_EQ(dados.Le("XXMARCA29.DAT"), registroDeB) << "the short taker left both ending holders";
    }
    const AberturaDoTomador escritor = AbreSobMarca(dados.Diretorio(), caminho, [&](DWORD movido) {
      if (movido == 3000) a.Termina();
    });
    EXPECT_EQ(escritor.resposta, 0);
    EXPECT_GE(escritor.espera, 3000u) << "ms: answered while A, a former holder, held the file";
  }
}

// What a lock's record names but no holder that died holding it, or one that stays ending and holds
// none of the file (its first thread ended while another lives on, not exiting): a take then adds
// no wait to a file that a live program holds, which gets the opener's retries and its error as
// under a record that names nobody, to the millisecond. Also for a taker that is not root, to whom
// the system shows the ended first thread's descriptors as root's.
TEST_F(CQVArqMarcaTest, ARecordThatNamesNoDyingHolderAddsNoWaitToALiveProgramsFile) {
  ASSERT_NO_FATAL_FAILURE(EmCadaUsuario(dados.Raiz(), [&] {
    int pronto[2], fim[2];
    for (int* tubo : {pronto, fim}) ASSERT_EQ(pipe(tubo), 0);
    Filho vivo;
    vivo.pid = fork();
    ASSERT_GE(vivo.pid, 0);
    if (vivo.pid == 0) {
      const ProcessIdentity eu = ThisProcess();
      char nada;
      if (write(pronto[1], &eu, sizeof eu) != sizeof eu || read(fim[0], &nada, 1) < 0) _exit(1);
      _exit(0);
    }
    ProcessIdentity identidadeViva{};
    ASSERT_EQ(read(pronto[0], &identidadeViva, sizeof identidadeViva), static_cast<ssize_t>(sizeof identidadeViva));
    const auto bytes = [](const auto& valor) {
      return std::string(reinterpret_cast<const char*>(&valor), sizeof valor);
    };
    ProcessIdentity outroBoot = identidadeViva;
    outroBoot.boot[0] ^= 1;
    ProcessIdentity outroNamespace = identidadeViva;
    ++outroNamespace.pid_namespace;
    // Made before the file is held here: a child shares what its parent holds at the fork.
    Moribundo semArquivo(dados.Diretorio(), "");
    ASSERT_TRUE(semArquivo.Pronto());
    const struct {
      const char* nome;
      std::string registro;
    } casos[] = {
        {"an older record of a process id", bytes(uint32_t{1})},
        {"a live program", bytes(identidadeViva)},
        {"this process", bytes(ThisProcess())},
        {"a process of another boot", bytes(outroBoot)},
        {"a process of another pid namespace", bytes(outroNamespace)},
        {"a live program beside a predecessor of another boot", bytes(LockHolders{identidadeViva, outroBoot})},
        {"a process that stays ending and holds no file", dados.Le("XXMARCA29.DAT")},
    };
    const std::string caminho = dados.Caminho("PPAP0524.DAT");
    dados.Escreve("PPAP0524.DAT", std::string(8, '\0'));
    CFile segura;
    ASSERT_TRUE(segura.Open(caminho.c_str(), CFile::modeReadWrite | CFile::shareDenyWrite));
    // The open's answer and how long it took, on a clock that its sleeps move.
    const auto abre = [&](const std::string& registro) {
      dados.Escreve("XXMARCA29.DAT", registro);
      TestClock relogio;
      CQVArqMarca marca;
      EXPECT_EQ(marca.Marca(dados.Diretorio().c_str(), 29), 0);
      const DWORD inicio = GetTickCount();
      CQVArqEx arquivo;
      EXPECT_EQ(arquivo.Abre(caminho.c_str(), 'G', 8, false, true), kQVErroCompartilhamento);
      return GetTickCount() - inicio;
    };
    const DWORD semNinguem = abre("");
    for (const auto& caso : casos) EXPECT_EQ(abre(caso.registro), semNinguem) << "ms: " << caso.nome;
    close(fim[1]);
    for (int extremo : {pronto[0], pronto[1], fim[0]}) close(extremo);
  }));
}

// A program that takes the lock and lets it go while its former holder still dies (a short reader)
// leaves that holder in the record, so that the next writer still waits for its files.
TEST_F(CQVArqMarcaTest, ATakerThatFoundItsHolderDyingLeavesItToTheNext) {
  const std::string caminho = dados.Caminho("PPAP0524.DAT");
  dados.Escreve("PPAP0524.DAT", std::string(8, '\0'));
  Moribundo moribundo(dados.Diretorio(), caminho);
  ASSERT_TRUE(moribundo.Pronto());
  ASSERT_NO_FATAL_FAILURE(TomaESolta(dados.Diretorio()));

  const AberturaDoTomador escritor =
      AbreSobMarca(dados.Diretorio(), caminho, [&](DWORD movido) {
        if (movido == 5000) moribundo.Termina();
      });
  EXPECT_EQ(escritor.resposta, 0);
  EXPECT_GE(escritor.espera, 5000u) << "ms: answered while the dying holder held the file";
}

// The thread that the hook shows as exiting, and whether as a zombie by now; and what a look at the
// holder after a failed open does first.
std::atomic<uint32_t> g_threadSaindo{0};
std::atomic<bool> g_zumbi{false};
std::function<void()> g_aoOlhar;

void MostraSaindo(uint32_t, uint32_t thread, char* estado, bool* saindo) {
  if (g_aoOlhar && FileHeldAgainstThisThread().inode != 0) std::exchange(g_aoOlhar, nullptr)();
  if (thread != g_threadSaindo) return;
  *saindo = true;
  if (g_zumbi) *estado = 'Z';
}

// The lock of a holder's file that outlives the holder's listing of it, as a copy of its descriptor
// elsewhere keeps it, or as the system keeps it until the thread of the holder that closed it has
// run its last work. Once the holder is gone, the file is tried again for kEsperaAposFim. While it
// ends with a thread that has begun to exit and is not yet a zombie (a state that the system shows
// for a moment, shown here through the seam of the /proc reads), it is tried again as long as that
// lasts, within the take's 50 s: the copy let go then, the open succeeds. Once that thread is a
// zombie, with another thread of the holder living on, the holder has let go of all it closed, and
// the copy's file is another program's: the open answers the violation after its own retries. A
// file let go of after the open failed, before the look that finds the holder without it, is tried
// once more at once.
TEST_F(CQVArqMarcaTest, AFileThatOutlivesItsHoldersListingIsWaitedForWhileTheHolderMayStillLetGo) {
  ASSERT_NO_FATAL_FAILURE(EmCadaUsuario(dados.Raiz(), [&] {
    const std::string caminho = dados.Caminho("PPAP0524.DAT");
    const std::string linux = dados.Linux("PPAP0524.DAT");
    dados.Escreve("PPAP0524.DAT", std::string(8, '\0'));
    constexpr DWORD kNunca = CQVArqMarca::kEsperaMarca;
    constexpr DWORD kFim = CQVMortosDaMarca::kEsperaAposFim;
    struct Caso {
      const char* nome;
      bool bTermina;      // the holder gone and reaped; else it stays ending, its first thread ended
      bool bSaindo;       // a thread of the ending holder shows as exiting, not yet a zombie...
      DWORD zumbiApos;    // ...until then, when it shows as a zombie
      DWORD soltaApos;    // when the copy lets go of the file (0: as the look after the failed open begins)
      int resposta;
      DWORD esperaMinima, esperaMaxima;
    } casos[] = {
        {"gone, the copy lets go within the moment", true, false, kNunca, 500, 0, 500, 1500},
        {"gone, the copy holds on", true, false, kNunca, kNunca, kQVErroCompartilhamento, kFim, kFim + 1000},
        {"a thread exiting until the copy lets go", false, true, kNunca, 5000, 0, 5000, 6000},
        {"a thread exiting, then a zombie while the copy holds on", false, true, 3000, kNunca,
         kQVErroCompartilhamento, 3000, 4000},
        {"the copy let go before the look", false, false, kNunca, 0, 0, 0, 1},
    };
    SetThreadStateHookForTests(MostraSaindo);
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      g_threadSaindo = 0;
      g_zumbi = false;
      // The copy's end: the test closes `solta`; `foi` reads end of file once the copy has gone. The
      // holder that stays ending sends the id of a thread that lives on beside the one that ends it
      // on `terminando`, and ends once the test closes `fim`.
      int pronto[2], solta[2], foi[2], fim[2], terminando[2];
      for (int* tubo : {pronto, solta, foi, fim, terminando}) ASSERT_EQ(pipe(tubo), 0);
      Filho segurador;
      segurador.pid = fork();
      ASSERT_GE(segurador.pid, 0);
      if (segurador.pid == 0) {
        HANDLE marca = nullptr;
        CFile segura;
        const CString nome = QVNomeArquivoMarca(dados.Diretorio().c_str(), 29);
        if (QVTomaArquivoMarca(nome, 29, GetTickCount(), false, &marca) != 0 ||
            !segura.Open(caminho.c_str(), CFile::modeReadWrite | CFile::shareDenyWrite))
          _exit(1);
        if (fork() == 0) {
          // The copy keeps the file's descriptor and the pipes' ends it needs, nothing else.
          for (int fd = 3; fd < 1024; ++fd) {
            char ligacao[32], alvo[4096];
            std::snprintf(ligacao, sizeof ligacao, "/proc/self/fd/%d", fd);
            const ssize_t tamanho = readlink(ligacao, alvo, sizeof alvo - 1);
            const bool mantem = fd == solta[0] || fd == foi[1] || fd == pronto[1] ||
                                (tamanho > 0 && std::string(alvo, static_cast<size_t>(tamanho)) == linux);
            if (!mantem) close(fd);
          }
          char nada = 'S';
          if (write(pronto[1], &nada, 1) != 1 || read(solta[0], &nada, 1) < 0) _exit(1);
          _exit(0);
        }
        char nada;
        if (read(pronto[0], &nada, 1) != 1) _exit(1);
        CloseHandle(marca);  // as the system closes it: the record stays
        if (caso.bTermina) _exit(0);
        // Opened before the fork, the handle closes its descriptor and leaves the copy's markers.
        segura.Close();
        for (int extremo : {pronto[0], pronto[1], solta[0], solta[1], foi[0], foi[1], fim[1], terminando[0]})
          close(extremo);
        static std::atomic<uint32_t> outra{0};
        std::thread([fim = fim[0]] {
          outra = static_cast<uint32_t>(syscall(SYS_gettid));
          char nada;
          if (read(fim, &nada, 1) < 0) _exit(1);
        }).detach();
        // Told once the first thread has ended.
        TerminaDevagar([fim = fim[0], terminando = terminando[1]] {
          while (!outra) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          const uint32_t thread = outra;
          char nada;
          if (write(terminando, &thread, sizeof thread) != sizeof thread || read(fim, &nada, 1) < 0) _exit(1);
        });
      }
      close(terminando[1]);
      uint32_t threadQueVive = 0;
      if (caso.bTermina) {
        int estado = -1;
        ASSERT_EQ(waitpid(segurador.pid, &estado, 0), segurador.pid);
        segurador.pid = -1;
        ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the holder ended, reaped";
      } else {
        ASSERT_EQ(read(terminando[0], &threadQueVive, sizeof threadQueVive),
                  static_cast<ssize_t>(sizeof threadQueVive)) << "the holder ends, without the file in its list";
      }
      for (int extremo : {pronto[0], pronto[1], solta[0], foi[1], fim[0], terminando[0]}) close(extremo);
      if (caso.bSaindo) g_threadSaindo = threadQueVive;

      bool solto = false;
      // Gone, the copy's descriptor leaves the locks to its last work: they are waited for.
      const auto soltaCopia = [&] {
        close(solta[1]);
        char nada;
        while (read(foi[0], &nada, 1) > 0) continue;
        const int arquivo = open(linux.c_str(), O_RDONLY | O_CLOEXEC);
        struct flock trava{};
        do {
          trava = {};
          trava.l_type = F_WRLCK;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (fcntl(arquivo, F_OFD_GETLK, &trava) == 0 && trava.l_type != F_UNLCK);
        close(arquivo);
        solto = true;
      };
      if (caso.soltaApos == 0) g_aoOlhar = soltaCopia;
      const AberturaDoTomador tomador = AbreSobMarca(dados.Diretorio(), caminho, [&](DWORD movido) {
        if (movido == caso.zumbiApos) g_zumbi = true;
        if (movido == caso.soltaApos) soltaCopia();
      });
      if (!solto) soltaCopia();
      close(foi[0]);
      close(fim[1]);
      EXPECT_EQ(tomador.resposta, caso.resposta);
      EXPECT_GE(tomador.espera, caso.esperaMinima);
      EXPECT_LT(tomador.espera, caso.esperaMaxima) << "ms";
    }
    SetThreadStateHookForTests(nullptr);
  }));
}

// A cycle with a live program: a holder of lock 6 makes a missing data file, which needs the
// directory's control file; another program holds the control file against writers (as a put-back
// does from its first use of it to its end) and waits for lock 6. The maker gives up after the
// control file's one retry, about 1 s of its clock, with the sharing violation, and lets the lock
// go; the other then gets it, within a moment of its own wait. So also when the maker's take found
// in the lock's record a holder that stays ending or one that died: the control file, which the
// creators of every lock share, gets no wait for them.
TEST_F(CQVArqMarcaTest, AMakerUnderALockGivesUpOnTheControlFileThatAWaiterForTheLockHolds) {
  dados.Escreve("QVCTLARQ.DAT", std::string(64, '\0'));
  const auto ciclo = [&](const char* registro) {
    SCOPED_TRACE(registro);
    int pronto[2], vai[2], fim[2];
    for (int* tubo : {pronto, vai, fim}) ASSERT_EQ(pipe(tubo), 0);
    Filho criador;
    criador.pid = fork();
    ASSERT_GE(criador.pid, 0);
    if (criador.pid == 0) {
      TestClock relogio;  // its own, which its sleeps move
      int resposta[2] = {-1, 0};
      {
        CQVArqMarca marca;
        char sinal = marca.Marca(dados.Diretorio().c_str(), 6) == 0 ? 'S' : 'N';
        if (write(pronto[1], &sinal, 1) != 1 || read(vai[0], &sinal, 1) != 1) _exit(1);
        const DWORD inicio = GetTickCount();
        CQVArqEx arquivo;
        resposta[0] = arquivo.Abre(dados.Caminho("PPRECNOV.DAT").c_str(), 'G', 32, true, true);
        resposta[1] = static_cast<int>(GetTickCount() - inicio);
      }
      _exit(write(fim[1], resposta, sizeof resposta) == sizeof resposta ? 0 : 1);
    }
    char sinal = 0;
    ASSERT_EQ(read(pronto[0], &sinal, 1), 1);
    ASSERT_EQ(sinal, 'S');

    CFile controle;
    ASSERT_TRUE(controle.Open(dados.Caminho("QVCTLARQ.DAT").c_str(), CFile::modeReadWrite | CFile::shareDenyWrite));
    TestClock relogio(TestClock::SleepMode::kBlocks);
    std::atomic<int> resultado{-1};
    std::atomic<DWORD> espera{0};
    std::thread outro([&] {
      CQVArqMarca marca;
      const DWORD inicio = GetTickCount();
      const int erro = marca.Marca(dados.Diretorio().c_str(), 6);
      espera = GetTickCount() - inicio;
      resultado = erro;
    });
    relogio.AwaitWaiters(1);  // it found the lock held
    ASSERT_EQ(write(vai[1], &sinal, 1), 1);
    int resposta[2] = {-1, 0};
    ASSERT_EQ(read(fim[0], resposta, sizeof resposta), static_cast<ssize_t>(sizeof resposta));
    EXPECT_EQ(resposta[0], kQVErroCompartilhamento);
    EXPECT_GE(resposta[1], 1000) << "ms on the maker's clock: the control file's retry";
    EXPECT_LT(resposta[1], 1100) << "ms on the maker's clock";
    for (int passo = 0; resultado == -1 && passo < 1000; ++passo) {
      relogio.Advance(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    outro.join();
    EXPECT_EQ(resultado, 0) << "the other's take of lock 6";
    EXPECT_LT(espera, 1000u) << "ms on the other's clock, after the maker let the lock go";
    for (int* extremo : {pronto, vai, fim}) {
      close(extremo[0]);
      close(extremo[1]);
    }
  };
  ciclo("nobody");
  Moribundo terminando(dados.Diretorio(), "", 6);
  ASSERT_TRUE(terminando.Pronto());
  ciclo("a holder that stays ending, holding nothing");
  terminando.Termina();
  ciclo("a holder that died, gone");
}

// ---------------------------------------------------------------------------------------------------
// Old scheme: the 2-byte mark file

TEST_F(CQVArqMarcaTest, OldSchemeMarkFileIsNamedBySystemCode) {
  struct Caso {
    const char* sistema;
    const char* arquivo;
  } casos[] = {{"ES", "ESCMARCA.DAT"}, {"ex", "EXCMARCA.DAT"}, {"PP", "CNCMARCA.DAT"}, {nullptr, "CNCMARCA.DAT"}};
  for (const Caso& caso : casos) {
    CQVArqEx arquivo;
    ASSERT_EQ(arquivo.Marca(dados.Diretorio().c_str(), 2, 7, caso.sistema), 0) << caso.arquivo;
    EXPECT_EQ(dados.Le(caso.arquivo), std::string("\x02\x07", 2)) << caso.arquivo;
    EXPECT_EQ(arquivo.Desmarca(), 0);
    EXPECT_EQ(dados.Le(caso.arquivo), std::string("\0\0", 2)) << caso.arquivo;
  }
}

TEST_F(CQVArqMarcaTest, OldSchemeSecondHolderGetsTheNumberOfTheLockItFinds) {
  TestClock relogio;
  CQVArqEx primeiro, segundo;
  ASSERT_EQ(primeiro.Marca(dados.Diretorio().c_str(), 3, 7, "ES"), 0);
  EXPECT_EQ(segundo.Marca(dados.Diretorio().c_str(), 4, 8, "ES"), 16241);  // lock 3 holds it
  EXPECT_EQ(dados.NotaErros("Usuario"), "7");
  EXPECT_EQ(dados.NotaErros("Arquivo"), " ");
  EXPECT_EQ(segundo.Desmarca(), 0);  // it holds nothing: the holder's mark stays
  EXPECT_EQ(dados.Le("ESCMARCA.DAT"), std::string("\x03\x07", 2));

  EXPECT_EQ(primeiro.Desmarca(), 0);
  EXPECT_EQ(segundo.Marca(dados.Diretorio().c_str(), 4, 8, "ES"), 0);
  EXPECT_EQ(dados.Le("ESCMARCA.DAT"), std::string("\x04\x08", 2));
}

TEST_F(CQVArqMarcaTest, OldSchemeMarkLeftByAFinishedHolderGives16209) {
  dados.Escreve("CNCMARCA.DAT", std::string("\x05\x09", 2));
  CQVArqEx arquivo;
  EXPECT_EQ(arquivo.Marca(dados.Diretorio().c_str(), 1, 2, nullptr), 16209);
  EXPECT_EQ(dados.NotaErros("Usuario"), "9");
  EXPECT_EQ(dados.Le("CNCMARCA.DAT"), std::string("\x05\x09", 2));
  // The object can serve a data file again.
  dados.Escreve("DADOS.DAT", Registro(4, 0));
  EXPECT_EQ(arquivo.Abre(dados.Caminho("DADOS.DAT").c_str(), 'L', 4, false, true), 0);
}

// Another opener holds the mark file for writing while its record reads free (stopped between its
// open and its mark): no busy read ends the wait, which lasts the new scheme's 50 s of the clock and
// then answers the number of the lock asked for.
TEST_F(CQVArqMarcaTest, OldSchemeMarkFileHeldUnmarkedIsWaitedFor50SecondsThenGivesTheLocksNumber) {
  TestClock relogio(TestClock::SleepMode::kBlocks);
  dados.Escreve("CNCMARCA.DAT", std::string("\0\0", 2));
  HANDLE outro = CreateFileA(dados.Caminho("CNCMARCA.DAT").c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(outro, INVALID_HANDLE_VALUE);
  CQVArqEx arquivo;
  int resultado = -1;
  std::thread marca([&] { resultado = arquivo.Marca(dados.Diretorio().c_str(), 3, 2, nullptr); });
  relogio.AwaitWaiters(1);  // it waits
  relogio.Advance(CQVArqMarca::kEsperaMarca);
  marca.join();
  EXPECT_EQ(resultado, 16241);
  CloseHandle(outro);
  EXPECT_EQ(dados.Le("CNCMARCA.DAT"), std::string("\0\0", 2));
  EXPECT_EQ(arquivo.Marca(dados.Diretorio().c_str(), 3, 2, nullptr), 0);
  EXPECT_EQ(arquivo.Desmarca(), 0);
}

TEST_F(CQVArqMarcaTest, OldSchemeDeniedMarkFileGives16080) {
  dados.Escreve("CNCMARCA.DAT", std::string("\0\0", 2));
  ASSERT_TRUE(SetFileAttributesA(dados.Caminho("CNCMARCA.DAT").c_str(), FILE_ATTRIBUTE_READONLY));
  CQVArqEx arquivo;
  EXPECT_EQ(arquivo.Marca(dados.Diretorio().c_str(), 1, 2, nullptr), 16080);
}

}  // namespace

}  // namespace CQVArqMarcaTest
