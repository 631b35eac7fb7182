#include "platform/win32/processes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/currency.h"
#include "platform/win32/module.h"
#include "platform/win32/path.h"
#include "platform/win32/perfdata.h"
#include "platform/win32/registry.h"
#include "tests/platform/win32/TemporaryRegistry.h"
#include "tests/support/EsperaFilhos.h"

namespace {

// The test program's own file name, as /proc/self/exe of a native run gives it. Under the emulator
// the kernel's program is the emulator: the listing must still show this one.
std::string NomeDoPrograma() {
  char caminho[4096];
  const ssize_t tamanho = readlink("/proc/self/exe", caminho, sizeof caminho - 1);
  std::string programa(caminho, static_cast<size_t>(std::max<ssize_t>(tamanho, 0)));
  if (programa.find("qemu-") != std::string::npos) {
    programa = program_invocation_name;
  }
  return programa.substr(programa.rfind('/') + 1);
}

TEST(CommandLineTest, SplitsAndQuotesByTheWindowsRules) {
  struct Caso {
    const char* linha;
    std::vector<std::string> argumentos;
  };
  const Caso casos[] = {
      {"-E\"EMPRESA\" -U7 -L42", {"-EEMPRESA", "-U7", "-L42"}},
      {"  a\t\"b c\"  d ", {"a", "b c", "d"}},
      {"a\\\\\\\"b", {"a\\\"b"}},       // 3 backslashes and a quote: one backslash, a quote
      {"\"a\\\\\" b", {"a\\", "b"}},    // 2 backslashes before a quote: one, and the quote acts
      {"a\\b\\\\c", {"a\\b\\\\c"}},     // backslashes elsewhere stay
      {"\"\"", {""}},
  };
  for (const Caso& caso : casos) EXPECT_EQ(SplitCommandLine(caso.linha), caso.argumentos) << caso.linha;
  for (const std::string argumento : {"EMP \"X\" SA", "fim\\", "a\\\"b", "", "\"\"\\\\"}) {
    EXPECT_EQ(SplitCommandLine("-E" + QuoteArgument(argumento) + " -U1"), (std::vector<std::string>{"-E" + argumento, "-U1"}))
        << argumento;
  }
  EXPECT_EQ(QuoteArgument("TESTE"), "\"TESTE\"");
}

TEST(VersionTest, IsTheNtFamilyVersion5UnlessATestSwitchesIt) {
  EXPECT_EQ(GetVersion(), 5u);
  {
    VersionForTests outra(0x80000003);
    EXPECT_EQ(GetVersion(), 0x80000003u);
  }
  EXPECT_EQ(GetVersion(), 5u);
}

TEST(VarI4FromCyTest, RoundsTiesToEvenAndRefusesWhatDoesNotFit) {
  struct Caso {
    int64_t moeda;
    HRESULT resultado;
    LONG valor;
  };
  const Caso casos[] = {
      {25000, S_OK, 2},           {35000, S_OK, 4},           {-25000, S_OK, -2},         {-25001, S_OK, -3},
      {24999, S_OK, 2},           {21474836470000, S_OK, 2147483647},
      {-21474836480000, S_OK, INT32_MIN},
      {21474836475000, DISP_E_OVERFLOW, 99},  {INT64_MIN, DISP_E_OVERFLOW, 99},
  };
  for (const Caso& caso : casos) {
    LONG valor = 99;
    EXPECT_EQ(VarI4FromCy(CYDeInt64(caso.moeda), &valor), caso.resultado) << caso.moeda;
    EXPECT_EQ(valor, caso.valor) << caso.moeda;
  }
}

TEST(BuiltInModulesTest, Kernel32AndShell32GiveTheProcessCalls) {
  HMODULE kernel = LoadLibraryA("kernel32.dll");
  HMODULE shell = LoadLibraryA("SHELL32.DLL");
  ASSERT_NE(kernel, nullptr);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(GetProcAddress(kernel, "Process32Next"), reinterpret_cast<FARPROC>(&Process32Next));
  EXPECT_EQ(GetProcAddress(kernel, "CreateToolhelp32Snapshot"), reinterpret_cast<FARPROC>(&CreateToolhelp32Snapshot));
  EXPECT_EQ(GetProcAddress(shell, "ShellExecuteExA"), reinterpret_cast<FARPROC>(&ShellExecuteExA));
  EXPECT_EQ(GetProcAddress(shell, "Process32First"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(kernel));
  EXPECT_TRUE(FreeLibrary(shell));
}

TEST(ToolHelpTest, ListsThisProcessByItsProgramsFileName) {
  HANDLE instantaneo = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(instantaneo, INVALID_HANDLE_VALUE);
  PROCESSENTRY32 entrada{};
  EXPECT_FALSE(Process32First(instantaneo, &entrada));  // dwSize not set
  entrada.dwSize = sizeof entrada;
  std::string achado;
  for (BOOL ha = Process32First(instantaneo, &entrada); ha; ha = Process32Next(instantaneo, &entrada))
    if (entrada.th32ProcessID == static_cast<DWORD>(getpid())) achado = entrada.szExeFile;
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  CloseHandle(instantaneo);
  ASSERT_GT(NomeDoPrograma().size(), 15u);  // longer than the kernel's name of a process
  EXPECT_EQ(achado.substr(achado.rfind('\\') + 1), NomeDoPrograma());
  EXPECT_EQ(achado.front(), '\\');
}

// One instance of the Process object: the identifier of its process and its name.
struct Instancia {
  DWORD processo;
  std::string nome;
};

// The Process object's instances in the block that the registry answered for "230", `tamanho`
// bytes, walked as a reader of Win32's layout walks them: the walk must end at the object's end.
std::vector<Instancia> Instancias(const std::vector<BYTE>& dados, DWORD tamanho) {
  PERF_DATA_BLOCK bloco;
  memcpy(&bloco, dados.data(), sizeof bloco);
  EXPECT_EQ(memcmp(bloco.Signature, u"PERF", 8), 0);
  EXPECT_EQ(bloco.TotalByteLength, tamanho);
  if (bloco.NumObjectTypes != 1) {
    ADD_FAILURE() << bloco.NumObjectTypes << " objects";
    return {};
  }
  PERF_OBJECT_TYPE objeto;
  memcpy(&objeto, dados.data() + bloco.HeaderLength, sizeof objeto);
  EXPECT_EQ(objeto.ObjectNameTitleIndex, kPerfIndexProcess);
  PERF_COUNTER_DEFINITION id;
  memcpy(&id, dados.data() + bloco.HeaderLength + objeto.HeaderLength + sizeof id, sizeof id);
  EXPECT_EQ(id.CounterNameTitleIndex, kPerfIndexIdProcess);
  size_t posicao = bloco.HeaderLength + objeto.DefinitionLength;
  std::vector<Instancia> instancias;
  for (LONG i = 0; i < objeto.NumInstances; ++i) {
    PERF_INSTANCE_DEFINITION instancia;
    memcpy(&instancia, dados.data() + posicao, sizeof instancia);
    DWORD processo = 0, comprimento = 0;
    memcpy(&processo, dados.data() + posicao + instancia.ByteLength + id.CounterOffset, sizeof processo);
    const std::u16string nome(reinterpret_cast<const char16_t*>(dados.data() + posicao + instancia.NameOffset),
                              instancia.NameLength / 2 - 1);
    instancias.push_back({processo, std::string(nome.begin(), nome.end())});
    memcpy(&comprimento, dados.data() + posicao + instancia.ByteLength, sizeof comprimento);
    posicao += instancia.ByteLength + comprimento;
  }
  EXPECT_EQ(posicao, objeto.TotalByteLength + bloco.HeaderLength);
  return instancias;
}

// The name of the instance of that process ("" when it is not listed).
std::string NomeDaInstancia(const std::vector<Instancia>& instancias, DWORD processo) {
  for (const Instancia& instancia : instancias)
    if (instancia.processo == processo) return instancia.nome;
  return {};
}

TEST(PerformanceDataTest, AnswersTheProcessObjectWithThisProcessAndAsksForRoomFirst) {
  DWORD tamanho = 64;
  std::vector<BYTE> dados(tamanho);
  EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "230", nullptr, nullptr, dados.data(), &tamanho), ERROR_MORE_DATA);
  dados.resize(1 << 20);
  tamanho = static_cast<DWORD>(dados.size());
  ASSERT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "230", nullptr, nullptr, dados.data(), &tamanho), ERROR_SUCCESS);
  const std::vector<Instancia> instancias = Instancias(dados, tamanho);
  ASSERT_GE(instancias.size(), 2u);
  EXPECT_EQ(instancias.front().nome, "Idle");
  EXPECT_EQ(instancias.back().nome, "_Total");
  EXPECT_EQ(NomeDaInstancia(instancias, static_cast<DWORD>(getpid())), NomeDoPrograma());

  tamanho = static_cast<DWORD>(dados.size());
  ASSERT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "2", nullptr, nullptr, dados.data(), &tamanho), ERROR_SUCCESS);
  PERF_DATA_BLOCK bloco;
  memcpy(&bloco, dados.data(), sizeof bloco);
  EXPECT_EQ(bloco.NumObjectTypes, 0u);
}

// The identifiers of the processes listed: in the registry's Process object, or in a tool-help
// snapshot.
std::vector<DWORD> ProcessosListados(bool registro) {
  std::vector<DWORD> listados;
  if (registro) {
    std::vector<BYTE> dados(1 << 20);
    DWORD tamanho = static_cast<DWORD>(dados.size());
    const LONG resultado = RegQueryValueExA(HKEY_PERFORMANCE_DATA, "230", nullptr, nullptr, dados.data(), &tamanho);
    EXPECT_EQ(resultado, ERROR_SUCCESS);
    if (resultado == ERROR_SUCCESS)
      for (const Instancia& instancia : Instancias(dados, tamanho)) listados.push_back(instancia.processo);
    return listados;
  }
  HANDLE instantaneo = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  EXPECT_NE(instantaneo, INVALID_HANDLE_VALUE);
  PROCESSENTRY32 entrada{};
  entrada.dwSize = sizeof entrada;
  for (BOOL ha = Process32First(instantaneo, &entrada); ha; ha = Process32Next(instantaneo, &entrada))
    listados.push_back(entrada.th32ProcessID);
  CloseHandle(instantaneo);
  return listados;
}

// The child that ends at the list's seam: killed and reaped once the list has opened its command
// line, before the list reads it.
pid_t filhoQueTermina = 0;

void TerminaOFilho(uint32_t processo) {
  if (filhoQueTermina <= 0 || processo != static_cast<uint32_t>(filhoQueTermina)) return;
  kill(filhoQueTermina, SIGKILL);
  waitpid(filhoQueTermina, nullptr, 0);
  filhoQueTermina = 0;
}

// A process that ends while the list is made (found in /proc, gone when its command line is read)
// is left out, and the list is answered: the registry's Process object and the tool-help snapshot.
// The read of a command line whose process is gone fails (ESRCH): that failure came out of the
// registry's call as 1359 (ERROR_INTERNAL_ERROR), and out of the snapshot as a C++ exception, so
// that a caller looking for a running module failed at random while processes came and went.
TEST(PerformanceDataTest, AProcessThatEndsWhileTheListIsMadeIsLeftOut) {
  for (const bool registro : {true, false}) {
    SCOPED_TRACE(registro ? "registry" : "snapshot");
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      pause();
      _exit(0);
    }
    filhoQueTermina = filho;
    SetCommandLineHookForTests(&TerminaOFilho);
    const std::vector<DWORD> listados = ProcessosListados(registro);
    SetCommandLineHookForTests(nullptr);
    EXPECT_EQ(filhoQueTermina, 0) << "the list never read the child's command line";
    TerminaOFilho(static_cast<uint32_t>(filho));
    EXPECT_EQ(std::count(listados.begin(), listados.end(), static_cast<DWORD>(filho)), 0);
    EXPECT_EQ(std::count(listados.begin(), listados.end(), static_cast<DWORD>(getpid())), 1);
  }
}

TEST(PerformanceDataTest, CounterNamesAreAMultiStringThatSurvivesTheRegistryFile) {
  TemporaryRegistry registro;
  ASSERT_EQ(WritePerformanceCounterNames(), ERROR_SUCCESS);
  EXPECT_NE(registro.Text().find("\"Counters\"=hex(7):"), std::string::npos);
  HKEY chave = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009", 0, KEY_READ, &chave),
            ERROR_SUCCESS);
  char nomes[512];
  DWORD tipo = 0, tamanho = sizeof nomes;
  ASSERT_EQ(RegQueryValueExA(chave, "Counters", nullptr, &tipo, reinterpret_cast<BYTE*>(nomes), &tamanho), ERROR_SUCCESS);
  RegCloseKey(chave);
  EXPECT_EQ(tipo, REG_MULTI_SZ);
  const std::string texto(nomes, tamanho);
  EXPECT_NE(texto.find(std::string("230\0Process\0", 12)), std::string::npos);
  EXPECT_NE(texto.find(std::string("784\0ID Process\0", 15)), std::string::npos);
  EXPECT_EQ(texto.substr(texto.size() - 2), std::string("\0\0", 2));
}

// Whether this process has a child left to reap (a started program that became a zombie of ours).
bool TemFilho() { return waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD; }

TEST(ShellExecuteExTest, StartsAProgramDetachedAndTellsTheCausesOfFailure) {
  TempDir dir;
  const std::string saida = dir.path() + "/saida.txt";
  dir.Write("script.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> " + saida + "; done\n");
  chmod((dir.path() + "/script.sh").c_str(), 0755);
  dir.Write("texto.txt", "not a program\n");

  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  const std::string script = dir.windows_path() + "SCRIPT.SH";
  info.lpFile = script.c_str();
  info.lpParameters = "um \"dois tres\" qu\\\"atro";
  info.nShow = 1;
  ASSERT_TRUE(ShellExecuteExA(&info));
  EXPECT_GT(reinterpret_cast<uintptr_t>(info.hInstApp), 32u);
  for (int i = 0; i < 500 && dir.Read("saida.txt").size() < 20; ++i) usleep(10000);
  EXPECT_EQ(dir.Read("saida.txt"), "um\ndois tres\nqu\"atro\n");
  EXPECT_FALSE(TemFilho());

  struct Caso {
    std::string arquivo;
    DWORD erro;
  };
  const Caso casos[] = {
      {dir.windows_path() + "nao_existe", ERROR_FILE_NOT_FOUND},
      {dir.windows_path() + "sem_dir\\programa", ERROR_PATH_NOT_FOUND},
      {dir.windows_path() + "texto.txt", ERROR_BAD_FORMAT},
  };
  for (const Caso& caso : casos) {
    info.lpFile = caso.arquivo.c_str();
    SetLastError(0);
    EXPECT_FALSE(ShellExecuteExA(&info)) << caso.arquivo;
    EXPECT_EQ(GetLastError(), caso.erro) << caso.arquivo;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info.hInstApp), caso.erro) << caso.arquivo;
  }
}

// A child that tells its identity through a pipe, then lives (blocked on another pipe) until the
// test lets it go, or ends slowly: its first thread ends while another holds the process open. With
// a `nome`, the kernel's name of its process is that (at most 15 characters).
class FilhoComIdentidade {
 public:
  explicit FilhoComIdentidade(bool bTerminando, const char* nome = nullptr) {
    int identidade[2];
    if (pipe(identidade) != 0 || pipe(fim_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fim_[1]);
      if (nome && prctl(PR_SET_NAME, nome) != 0) _exit(1);
      const ProcessIdentity minha = ThisProcess();
      const auto espera = [this, identidade, minha] {
        if (write(identidade[1], &minha, sizeof minha) != sizeof minha) _exit(1);
        char nada;
        if (read(fim_[0], &nada, 1) < 0) _exit(1);
      };
      if (bTerminando) TerminaDevagar(espera);
      espera();
      _exit(0);
    }
    close(fim_[0]);
    pronto_ = read(identidade[0], &identidade_, sizeof identidade_) == sizeof identidade_;
    close(identidade[0]);
    close(identidade[1]);
  }
  ~FilhoComIdentidade() { Termina(); }
  bool Pronto() const { return pronto_; }
  const ProcessIdentity& Identidade() const { return identidade_; }
  pid_t Pid() const { return pid_; }
  // Lets it end; reaped unless `bColhe` is false (it then waits as a zombie).
  void Termina(bool bColhe = true) {
    if (fim_[1] >= 0) close(fim_[1]);
    fim_[1] = -1;
    if (pid_ <= 0) return;
    if (!bColhe) {
      siginfo_t info{};
      waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
      return;
    }
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int fim_[2] = {-1, -1};
  bool pronto_ = false;
  ProcessIdentity identidade_{};
};

TEST(ProcessFateTest, TellsARecordedProcessFromAnyOtherThatTakesItsIdentifierBootOrNamespace) {
  const ProcessIdentity eu = ThisProcess();
  ASSERT_EQ(eu.id, static_cast<uint32_t>(getpid()));
  ASSERT_NE(eu.start, 0u) << "/proc shows no start time";
  EXPECT_EQ(FateOf(eu), ProcessFate::kRunning);

  FilhoComIdentidade vivo(false);
  ASSERT_TRUE(vivo.Pronto());
  EXPECT_EQ(vivo.Identidade().id, static_cast<uint32_t>(vivo.Pid())) << "a child reads its own identity";
  EXPECT_NE(vivo.Identidade().start, 0u);

  const auto mudado = [](ProcessIdentity identidade, auto muda) {
    muda(identidade);
    return identidade;
  };
  struct Caso {
    const char* nome;
    ProcessIdentity identidade;
    ProcessFate destino;
  } casos[] = {
      {"a live child", vivo.Identidade(), ProcessFate::kRunning},
      {"its identifier, started at another time", mudado(vivo.Identidade(), [](auto& i) { ++i.start; }),
       ProcessFate::kGone},
      {"this process's identifier, started at another time", mudado(eu, [](auto& i) { ++i.start; }),
       ProcessFate::kGone},
      {"another boot", mudado(vivo.Identidade(), [](auto& i) { i.boot[0] ^= 1; }), ProcessFate::kUnknown},
      {"another pid namespace", mudado(vivo.Identidade(), [](auto& i) { ++i.pid_namespace; }),
       ProcessFate::kUnknown},
      {"no start time", mudado(vivo.Identidade(), [](auto& i) { i.start = 0; }), ProcessFate::kUnknown},
  };
  for (const Caso& caso : casos) EXPECT_EQ(FateOf(caso.identidade), caso.destino) << caso.nome;

  vivo.Termina(false);
  EXPECT_EQ(FateOf(vivo.Identidade()), ProcessFate::kGone) << "a zombie holds nothing";
  vivo.Termina();
  EXPECT_EQ(FateOf(vivo.Identidade()), ProcessFate::kGone) << "reaped";
}

TEST(ProcessFateTest, AProcessWhoseThreadsHaveBegunToExitIsEndingUntilTheLastIsDone) {
  FilhoComIdentidade terminando(true);
  ASSERT_TRUE(terminando.Pronto());
  EXPECT_EQ(FateOf(terminando.Identidade()), ProcessFate::kEnding);
  terminando.Termina(false);
  EXPECT_EQ(FateOf(terminando.Identidade()), ProcessFate::kGone);
}

// The kernel's name of a process stands in parentheses before the fields of its "stat" file and may
// hold blanks and parentheses itself: the fields start after the last ") ".
TEST(ProcessFateTest, AProcessNamedWithParenthesesAndBlanksIsReadWhole) {
  for (const bool bTerminando : {false, true}) {
    SCOPED_TRACE(bTerminando ? "ending" : "running");
    FilhoComIdentidade filho(bTerminando, "(a) S 1 (b) c");
    ASSERT_TRUE(filho.Pronto());
    EXPECT_NE(filho.Identidade().start, 0u) << "the child's own read of its start";
    EXPECT_EQ(FateOf(filho.Identidade()), bTerminando ? ProcessFate::kEnding : ProcessFate::kRunning);
  }
}

// The seam shows the threads of this process but its first as exiting, not yet zombies.
std::atomic<uint32_t> g_saindo{0};

void MostraSaindo(uint32_t id, uint32_t thread, char*, bool* saindo) {
  if (id == g_saindo && thread != id) *saindo = true;
}

// What a waiter for a dead lock holder learns of a file from the holder's threads. A process whose
// first thread has ended (a zombie, whose list of descriptors the system makes root's, whoever the
// process's user is) is looked at through the threads that live on, also by a user that is not
// root. One of its threads that has begun to exit and is not yet a zombie may still hold the locks
// of what it closed (a state that lasts a moment, shown through the seam of the /proc reads).
// Another user's process, which no thread of can be listed, may hold anything.
TEST(ProcessHoldsFileTest, AThreadThatHasEndedIsSkippedAndOneThatExitsMayStillHoldWhatItClosed) {
  TempDir dir;
  const std::string arquivo = dir.Write("arquivo", "x");
  struct stat info{};
  ASSERT_EQ(stat(arquivo.c_str(), &info), 0);
  const auto segura = [&](pid_t processo) { return ProcessHoldsFile(static_cast<uint32_t>(processo), info.st_dev, info.st_ino); };
  const pid_t raiz = geteuid() == 0 ? getpid() : 0;
  ASSERT_NO_FATAL_FAILURE(EmCadaUsuario(dir.path(), [&] {
    const int descritor = open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descritor, 0);
    FilhoComIdentidade comArquivo(true);  // shares the descriptor
    close(descritor);
    FilhoComIdentidade semArquivo(true);
    ASSERT_TRUE(comArquivo.Pronto());
    ASSERT_TRUE(semArquivo.Pronto());
    EXPECT_TRUE(segura(comArquivo.Pid())) << "listed by the thread that lives on";
    EXPECT_FALSE(segura(semArquivo.Pid())) << "listed by none";
    g_saindo = static_cast<uint32_t>(semArquivo.Pid());
    SetThreadStateHookForTests(MostraSaindo);
    EXPECT_TRUE(segura(semArquivo.Pid())) << "a thread exiting, not yet a zombie";
    SetThreadStateHookForTests(nullptr);
    semArquivo.Termina(false);
    EXPECT_FALSE(segura(semArquivo.Pid())) << "a zombie";
    const pid_t colhido = semArquivo.Pid();
    semArquivo.Termina();
    EXPECT_FALSE(segura(colhido)) << "gone";
    if (raiz && geteuid() != 0) {
      EXPECT_TRUE(segura(raiz)) << "a process of root's, which cannot be listed";
    }
  }));
}

// The lowest descriptor free: every one below it is in use.
int DescritorLivre() {
  const int livre = dup(0);
  close(livre);
  return livre;
}

// A process that has no descriptor free when it first asks for its identity reads only part of it
// (its start and boot need an open of /proc): that part is not kept, and the next call, with
// descriptors free again, reads it whole. Kept, start 0 and boot 0 would make every holder that the
// process checks unknown, and its own records uncheckable by others.
TEST(ThisProcessTest, AReadThatFailedForWantOfADescriptorIsMadeAgainByTheNextCall) {
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    rlimit limite{};
    if (getrlimit(RLIMIT_NOFILE, &limite) != 0) _exit(10);
    rlimit semLivre = limite;
    semLivre.rlim_cur = static_cast<rlim_t>(DescritorLivre());
    if (setrlimit(RLIMIT_NOFILE, &semLivre) != 0) _exit(11);
    const ProcessIdentity falha = ThisProcess();
    if (setrlimit(RLIMIT_NOFILE, &limite) != 0) _exit(12);
    if (falha.start != 0) _exit(13);  // the read did not fail: nothing is shown
    const ProcessIdentity inteira = ThisProcess();
    static constexpr uint8_t kSemBoot[16] = {};
    const bool bInteira = inteira.start != 0 && std::memcmp(inteira.boot, kSemBoot, sizeof kSemBoot) != 0 &&
                          inteira.id == static_cast<uint32_t>(getpid());
    _exit(bInteira && FateOf(inteira) == ProcessFate::kRunning ? 0 : 1);
  }
  std::vector<int> estados;
  ASSERT_NO_FATAL_FAILURE(estados = EsperaFilhos(std::span(&filho, 1), std::chrono::seconds(30)));
  ASSERT_TRUE(WIFEXITED(estados[0])) << estados[0];
  EXPECT_EQ(WEXITSTATUS(estados[0]), 0) << "1: the identity stayed as the failed read left it";
}

// fork() copies the forking thread alone: a child made while another thread reads the identity (held
// there by the read's seam, with the read's lock) must still read its own at once.
std::atomic<bool> g_lendo{false}, g_segue{false};

void SeguraALeitura() {
  g_lendo = true;
  while (!g_segue) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(ThisProcessTest, AChildForkedWhileAnotherThreadReadsTheIdentityReadsItsOwn) {
  g_lendo = false;
  g_segue = false;
  SetIdentityReadHookForTests(&SeguraALeitura);
  const pid_t filho = [] {
    // A child whose identity is not read yet: the thread reads it first.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    std::thread leitor([] { ThisProcess(); });
    while (!g_lendo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const pid_t neto = fork();
    if (neto == 0) {
      SetIdentityReadHookForTests(nullptr);
      _exit(ThisProcess().id == static_cast<uint32_t>(getpid()) ? 0 : 1);
    }
    // The grandchild's end, or its hang: 5 s of real time.
    std::vector<int> estados;
    EsperaFilhos(std::span(&neto, 1), std::chrono::seconds(5)).swap(estados);
    g_segue = true;
    leitor.join();
    _exit(WIFEXITED(estados[0]) && WEXITSTATUS(estados[0]) == 0 ? 0 : 2);
  }();
  SetIdentityReadHookForTests(nullptr);
  ASSERT_GE(filho, 0);
  std::vector<int> estados;
  ASSERT_NO_FATAL_FAILURE(estados = EsperaFilhos(std::span(&filho, 1), std::chrono::seconds(30)));
  ASSERT_TRUE(WIFEXITED(estados[0])) << estados[0];
  EXPECT_EQ(WEXITSTATUS(estados[0]), 0) << "2: the grandchild hung at its first read of its identity";
}

}  // namespace
