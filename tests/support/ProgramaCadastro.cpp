/*
 * Copies a registration program into a test installation, starts it as a child process and learns
 * what it did from the files it writes. The constructor publishes the record's path in the
 * environment, which the programs inherit, so it must run before they start. Execucoes and
 * Ativacoes read the files afresh on each call, and the waiting methods poll them through Espera.
 * The destructor ends and collects the instances that IniciaComJanela recorded.
 */
#include "tests/support/ProgramaCadastro.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "foundation/QVSistema.h"
#include "platform/win32/topwindows.h"

namespace {

constexpr auto kPasso = std::chrono::milliseconds(10);

// Under the emulator a read of the file that the registration programs append to has failed now
// and then (ESRCH from the read itself); read again, the file is whole.
std::string Le(const std::string& arquivo) {
  constexpr int kTentativas = 5;
  for (int tentativa = 1;; ++tentativa) {
    try {
      // A file that does not exist yet reads as empty, so a caller polling for the first run sees
      // no runs rather than an error.
      std::ifstream entrada(arquivo, std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
      if (tentativa == kTentativas) throw;
      std::this_thread::sleep_for(kPasso);
    }
  }
}

template <typename Condicao>
bool Espera(Condicao&& condicao, std::chrono::milliseconds limite) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  while (!condicao()) {
    if (std::chrono::steady_clock::now() > fim) return false;
    std::this_thread::sleep_for(kPasso);
  }
  return true;
}

BOOL FechaJanelaDe(HWND janela, LPARAM instancia) {
  DWORD processo = 0;
  GetWindowThreadProcessId(janela, &processo);
  if (processo == static_cast<DWORD>(instancia)) CloseOtherProcessWindow(janela);
  return TRUE;
}

// waitpid gives 0 while the child runs and its id on the one call that collects it, so true is
// given once per process.
bool Terminou(pid_t instancia) {
  int status = 0;
  return waitpid(instancia, &status, WNOHANG) == instancia;
}

}  // namespace

ProgramaCadastro::ProgramaCadastro(const Instalacao& instalacao, const std::string& nome)
    : instalacao_(instalacao), nome_(nome), registro_(instalacao.dir().path() + "/cadastro.txt") {
  instalacao_.GravaValor("SOFTWARE\\QV Rivovoda\\" + std::string(QVGetTituloSistema(1)), "Path", Diretorio());
  const std::string destino = instalacao_.dir().Write("bin/" + nome, Le(QV_CADASTRO_PROGRAMA));
  // The copy is written as plain data; without the execute bits execl would fail.
  chmod(destino.c_str(), 0755);
  setenv("QV_CADASTRO_REGISTRO", registro_.c_str(), 1);
}

ProgramaCadastro::~ProgramaCadastro() {
  for (pid_t instancia : instancias_) {
    EnumWindows(FechaJanelaDe, static_cast<LPARAM>(instancia));
    if (!Espera([&] { return Terminou(instancia); }, std::chrono::seconds(10))) {
      kill(instancia, SIGKILL);
      waitpid(instancia, nullptr, 0);
    }
  }
  unsetenv("QV_CADASTRO_REGISTRO");
}

std::string ProgramaCadastro::Diretorio() const { return instalacao_.dir().windows_path() + "bin\\"; }
std::string ProgramaCadastro::Caminho() const { return Diretorio() + nome_; }

std::vector<std::vector<std::string>> ProgramaCadastro::Execucoes() const {
  std::vector<std::vector<std::string>> execucoes;
  std::istringstream linhas(Le(registro_));
  std::string linha;
  while (std::getline(linhas, linha)) {
    // The lines "inicio 7", "a", "b", "inicio 8" give {{"a", "b"}, {}}: a start line opens a run,
    // and lines before the first one are dropped.
    if (linha.rfind("inicio ", 0) == 0)
      execucoes.emplace_back();
    else if (!execucoes.empty())
      execucoes.back().push_back(linha);
  }
  return execucoes;
}

bool ProgramaCadastro::EsperaExecucoes(size_t quantidade, std::chrono::milliseconds limite) const {
  return Espera([&] { return Execucoes().size() >= quantidade; }, limite);
}

pid_t ProgramaCadastro::IniciaComJanela(bool visivel) {
  const std::string programa = instalacao_.dir().path() + "/bin/" + nome_;
  const pid_t instancia = fork();
  if (instancia < 0) throw std::runtime_error("cannot start " + programa);
  if (instancia == 0) {
    setenv("QV_CADASTRO_JANELA", visivel ? "visivel" : "oculta", 1);
    execl(programa.c_str(), programa.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  // Recorded before the wait, so the destructor still ends the instance when the wait throws.
  instancias_.push_back(instancia);
  const std::string pronto = registro_ + "." + std::to_string(instancia) + ".pronto";
  struct stat estado {};
  if (!Espera([&] { return stat(pronto.c_str(), &estado) == 0 || Terminou(instancia); }, std::chrono::seconds(20)))
    throw std::runtime_error("the registration program did not publish its window");
  return instancia;
}

int ProgramaCadastro::Ativacoes(pid_t instancia) const {
  std::istringstream linhas(Le(registro_ + ".ativacao"));
  const std::string esperada = "ativado " + std::to_string(instancia);
  int ativacoes = 0;
  // Whole lines are compared, so instance 12 does not count the line of instance 123; each match
  // adds 1.
  for (std::string linha; std::getline(linhas, linha);) ativacoes += linha == esperada;
  return ativacoes;
}

bool ProgramaCadastro::EsperaAtivacao(pid_t instancia, std::chrono::milliseconds limite) const {
  return Espera([&] { return Ativacoes(instancia) > 0; }, limite);
}
