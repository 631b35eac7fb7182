/*
 * Finds chromium on PATH, runs it under a time limit and checks the size of the screenshot it
 * leaves. The constructor of ExecucaoNavegador starts the process and returns; Espera collects it
 * and keeps the status, so it may be called again and the destructor can rely on it.
 */
#include "tests/support/Navegador.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

extern char** environ;

namespace {

// Generous: a cold start on a busy machine takes a few seconds; a hung browser must not hang CI.
constexpr const char* kLimiteSegundos = "60";

uint32_t BigEndian(const std::string& bytes, size_t posicao) {
  uint32_t valor = 0;
  // The cast keeps bytes from 0x80 up from being sign-extended. Example: 00 00 03 20 gives 3 * 256
  // + 32 = 800.
  for (size_t i = 0; i < 4; ++i) valor = valor << 8 | static_cast<unsigned char>(bytes[posicao + i]);
  return valor;
}

}  // namespace

std::string ProcuraNavegador() {
  const char* path = getenv("PATH");
  std::string diretorios = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (size_t inicio = 0; inicio <= diretorios.size();) {
    size_t fim = diretorios.find(':', inicio);
    if (fim == std::string::npos) fim = diretorios.size();
    const std::string candidato = diretorios.substr(inicio, fim - inicio) + "/chromium";
    // An empty PATH entry, as in "/bin::/usr/bin", is skipped instead of being taken as the
    // current directory.
    if (fim > inicio && access(candidato.c_str(), X_OK) == 0) return candidato;
    inicio = fim + 1;
  }
  return {};
}

ExecucaoNavegador::ExecucaoNavegador(const std::string& navegador, const std::string& perfil, const std::string& acao,
                                     const std::string& url, const std::string& saida, const std::string& erros) {
  std::vector<std::string> argumentos = {
      "timeout",      kLimiteSegundos, navegador, "--headless", "--no-sandbox", "--disable-gpu",
      "--user-data-dir=" + perfil,
      "--window-size=" + std::to_string(kLarguraNavegador) + "," + std::to_string(kAlturaNavegador),
      acao,           url};
  std::vector<char*> argv;
  // argv points into the strings of argumentos, which must therefore not change or go away before
  // the spawn.
  for (std::string& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // posix_spawnp returns the error number itself; it is kept so that Espera does not wait for a
  // process that was never started.
  erroInicio_ = posix_spawnp(&pid_, "timeout", &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
}

int ExecucaoNavegador::Espera() {
  if (erroInicio_ != 0) return -1;
  if (!esperado_) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // A collected process cannot be waited for twice, and its pid may be reused, so later calls
    // answer from status_.
    esperado_ = true;
    // A death by signal maps to 128 plus its number, as in a shell: SIGKILL (9) gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return status_;
}

void ConfereTelaNavegador(const std::string& png, const char* qual) {
  SCOPED_TRACE(qual);
  // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // width at 16 and height at 20.
  ASSERT_GE(png.size(), 24u) << "no screenshot written";
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), static_cast<uint32_t>(kLarguraNavegador));
  EXPECT_EQ(BigEndian(png, 20), static_cast<uint32_t>(kAlturaNavegador));
}

std::string DiretorioSaidaTeste(const std::string& nome) {
  const std::filesystem::path diretorio = std::filesystem::current_path() / nome;
  std::filesystem::create_directories(diretorio);
  return diretorio.string();
}
