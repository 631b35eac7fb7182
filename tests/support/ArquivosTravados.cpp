/*
 * Finds held locks by walking the process's own descriptor table: each link is resolved to a path,
 * paths outside the directory are dropped, and the fdinfo entry of the rest is searched for a lock
 * line.
 */
#include "tests/support/ArquivosTravados.h"

#include <dirent.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

std::string Alvo(const std::string& ligacao) {
  char alvo[4096];
  // readlink writes no terminator, so its result bounds the string; a failure gives an empty path,
  // which matches no root.
  const ssize_t tamanho = readlink(ligacao.c_str(), alvo, sizeof alvo - 1);
  return tamanho > 0 ? std::string(alvo, static_cast<size_t>(tamanho)) : std::string();
}

// The first "lock:" line of the descriptor's information, or empty.
std::string PrimeiraTrava(const std::string& descritor) {
  std::ifstream informacao("/proc/self/fdinfo/" + descritor);
  for (std::string linha; std::getline(informacao, linha);)
    if (linha.starts_with("lock:")) return linha;
  return {};
}

}  // namespace

std::vector<std::string> ArquivosTravados(const std::string& diretorio) {
  // The closing slash keeps a sibling such as /tmp/ab from matching the root /tmp/a.
  const std::string raiz = std::filesystem::weakly_canonical(diretorio).string() + "/";
  std::vector<std::string> travados;
  DIR* descritores = opendir("/proc/self/fd");
  if (!descritores) return {"/proc/self/fd cannot be listed"};
  // The listing holds its own descriptor too, which must be skipped.
  const std::string proprio = std::to_string(dirfd(descritores));
  while (const dirent* entrada = readdir(descritores)) {
    const std::string descritor = entrada->d_name;
    if (descritor == "." || descritor == ".." || descritor == proprio) continue;
    const std::string arquivo = Alvo("/proc/self/fd/" + descritor);
    if (!arquivo.starts_with(raiz)) continue;
    const std::string trava = PrimeiraTrava(descritor);
    if (!trava.empty()) travados.push_back(arquivo + " (descriptor " + descritor + "): " + trava);
  }
  closedir(descritores);
  return travados;
}
