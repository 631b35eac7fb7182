/*
 * Ends a run at its first failed step and gives the benchmarks their arguments, working directory,
 * timing and registry values. Each failure goes through one exit, which prints the step and its
 * code to stderr and leaves with status 1. Work that needs a process of its own is forked, and its
 * answer comes back as raw bytes over a pipe.
 */
#include "bench/Bench.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/win32/registry.h"

[[noreturn]] void Falha(const char* o_que, long resultado) {
  std::fprintf(stderr, "%s failed: %ld (0x%lx)\n", o_que, resultado, static_cast<unsigned long>(resultado));
  std::exit(1);
}

uint32_t ContagemDoArgumento(int argc, char** argv, int indice, uint32_t padrao, uint32_t maximo, const char* o_que) {
  if (argc <= indice) return padrao;
  // Text without leading digits parses to 0, which the range check refuses.
  const uint32_t contagem = static_cast<uint32_t>(std::strtoul(argv[indice], nullptr, 10));
  if (contagem < 1 || contagem > maximo) Falha(o_que, static_cast<long>(contagem));
  return contagem;
}

std::string DiretorioDoBench(int argc, char** argv) {
  if (argc > 2) return argv[2];
  const char* tmp = std::getenv("TMPDIR");
  std::string modelo = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvbench-XXXXXX";
  // mkdtemp fills in the X's in place, so modelo then holds the real path.
  if (!mkdtemp(modelo.data())) Falha("mkdtemp", errno);
  return modelo;
}

double Segundos(Relogio::time_point inicio) {
  return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

void GravaValorRegistro(const char* chave, const char* nome, const std::string& valor) {
  HKEY aberta = nullptr;
  if (const LONG erro =
          RegCreateKeyExA(HKEY_LOCAL_MACHINE, chave, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &aberta, nullptr))
    Falha("RegCreateKeyExA", erro);
  // The size counts the terminating null: "abc" is stored as 4 bytes.
  const LONG erro = RegSetValueExA(aberta, nome, 0, REG_SZ, reinterpret_cast<const BYTE*>(valor.c_str()),
                                   static_cast<DWORD>(valor.size() + 1));
  RegCloseKey(aberta);
  if (erro) Falha("RegSetValueExA", erro);
}

std::string BytesDoFilho(const char* o_que, const std::function<std::string()>& corpo) {
  int canal[2];
  if (pipe(canal) != 0) Falha("pipe", errno);
  // Text still buffered at the fork would be printed by both processes.
  std::fflush(stdout);
  const pid_t filho = fork();
  if (filho < 0) Falha("fork", errno);
  if (filho == 0) {
    close(canal[0]);
    const std::string bytes = corpo();
    std::fflush(stdout);
    const ssize_t escritos = write(canal[1], bytes.data(), bytes.size());
    // _exit skips the stdio flush, hence the fflush above.
    _exit(escritos == static_cast<ssize_t>(bytes.size()) ? 0 : 1);
  }
  // While the parent held this end open, the read loop would never see end of file.
  close(canal[1]);
  std::string bytes;
  char bloco[4096];
  for (ssize_t lidos; (lidos = read(canal[0], bloco, sizeof bloco)) > 0;)
    bytes.append(bloco, static_cast<size_t>(lidos));
  close(canal[0]);
  int estado = 0;
  // Waiting comes after draining: a child blocked on a full pipe would never exit.
  waitpid(filho, &estado, 0);
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) Falha(o_que, estado);
  return bytes;
}
