// A generated report opened in a headless browser, as a planner opens the HTML.
//
// The browser is Debian's chromium, which scripts/setup.sh installs. It is a native program started
// from this (possibly emulated) process through a child with a time limit (`timeout`), each run
// with a profile directory of its own, so runs never share state. Its window is kLarguraNavegador x
// kAlturaNavegador pixels.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

constexpr int kLarguraNavegador = 800;
constexpr int kAlturaNavegador = 600;

// The browser's full path from PATH; empty when it is not installed.
std::string ProcuraNavegador();

// One headless run of the browser: started at once, waited for by Espera, so that runs overlap.
class ExecucaoNavegador {
 public:
  // `acao` is "--dump-dom" (the DOM to `saida`) or "--screenshot=<png>" (`saida` takes stdout).
  ExecucaoNavegador(const std::string& navegador, const std::string& perfil, const std::string& acao,
                    const std::string& url, const std::string& saida, const std::string& erros);
  ~ExecucaoNavegador() { Espera(); }
  ExecucaoNavegador(const ExecucaoNavegador&) = delete;
  ExecucaoNavegador& operator=(const ExecucaoNavegador&) = delete;

  // The exit status of `timeout` (124 when the limit ran out), or -1 when it could not start.
  int Espera();

 private:
  pid_t pid_ = -1;
  int erroInicio_ = 0;
  bool esperado_ = false;
  int status_ = -1;
};

// Checks that `png` is a PNG of the browser's window: the signature, then IHDR first with the
// window's width and height. Call it inside ASSERT_NO_FATAL_FAILURE.
void ConfereTelaNavegador(const std::string& png, const char* qual);

// The directory that the test runs in (ctest: the test's build directory) joined with `nome`,
// created: where a test leaves its screenshots for a person to look at.
std::string DiretorioSaidaTeste(const std::string& nome);
