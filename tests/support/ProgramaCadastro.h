// A registration program of the family for a test: the stand-in (qv_cadastro) copied under an
// entity's program name into the base system's "Path" directory of a temporary installation, what
// its runs received, and instances started with a window. Instances still running at the end are
// closed through the window table (killed when they do not end within seconds).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/Instalacao.h"

class ProgramaCadastro {
 public:
  // Writes the base system's "Path" (the installation's "bin" directory) and installs the program.
  // Runs record into "cadastro.txt" of the installation (QV_CADASTRO_REGISTRO while this lives).
  ProgramaCadastro(const Instalacao& instalacao, const std::string& nome);
  ~ProgramaCadastro();
  ProgramaCadastro(const ProgramaCadastro&) = delete;
  ProgramaCadastro& operator=(const ProgramaCadastro&) = delete;

  // The base system's directory, as the system writes it, and the program's path in it.
  std::string Diretorio() const;
  std::string Caminho() const;

  // The arguments of each run, in the order the runs started.
  std::vector<std::vector<std::string>> Execucoes() const;
  // Waits (real time) until `quantidade` runs were recorded; false when `limite` passed first.
  bool EsperaExecucoes(size_t quantidade, std::chrono::milliseconds limite) const;

  // Starts an instance with a titled window, visible or hidden, and returns once the window is in
  // the window table; the instance's process id.
  pid_t IniciaComJanela(bool visivel);
  // How many times the instance's window was brought forward.
  int Ativacoes(pid_t instancia) const;
  // Waits (real time) until the instance was brought forward; false when `limite` passed first.
  bool EsperaAtivacao(pid_t instancia, std::chrono::milliseconds limite) const;

 private:
  const Instalacao& instalacao_;
  std::string nome_;
  std::string registro_;
  std::vector<pid_t> instancias_;
};
