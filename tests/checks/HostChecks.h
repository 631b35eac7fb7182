// The check entry points as a host program reaches them: libTessil.so loaded by name, the three
// functions taken with GetProcAddress, and callbacks that keep every line (level and Windows-1252
// text, copied during the call) and count the progress calls (Host).
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checks/CPP_QVCheck.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "tests/checks/CheckTeste.h"
#include "platform/win32/module.h"
#include "tests/support/ClasseGravadora.h"
#include "tests/support/EmpresaChecks.h"

using LinhaCheck = LinhaHost;

// The record-file engine's control file, where it notes the files it creates: the engine's, not
// the module's, so neither damaged nor compared.
constexpr const char* kArquivoControle = "QVCTLARQ.DAT";

// True when a file that a run found missing was created empty, as the checks' files are: a
// fixed-record file with nothing but zeros, a variable-record file with its signature alone.
bool CriadoVazio(const std::string& bytes);

class HostChecks : public Host {
 public:
  HostChecks() = default;
  ~HostChecks();
  HostChecks(const HostChecks&) = delete;
  HostChecks& operator=(const HostChecks&) = delete;

  // Loads the library and takes the three entry points; false when one is missing.
  bool Carrega();

  PP_QVCHECK_InicializaFn Inicializa = nullptr;
  PP_QVCHECK_ExcutarFn Excutar = nullptr;
  PP_QVCHECK_FinalizaFn Finaliza = nullptr;

  // Excutar over `handle` with this host's callbacks; the lines and the count start afresh.
  int Executa(void* handle, bool reparar);
  // A whole session of the company as a host runs it: Inicializa (user 7, session 4242), one
  // Excutar, Finaliza.
  int Sessao(const char* empresa, bool reparar);

 private:

  HMODULE modulo_ = nullptr;
};

// The fixture company with the library loaded as a host loads it.
class ChecksHost : public EmpresaChecks {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A whole session over the company (Sessao); every line must be of level 0 or 2, and the first
  // two must be the version check's header.
  int Roda(bool reparar = false);
  // The header lines of a check: an empty text and its title (UTF-8 here), both at level 0.
  static std::vector<LinhaCheck> Cabecalho(const char* tituloUtf8);
  // The lines of a whole run: the header of each check in the run's order, each followed by the
  // lines given for its title (UTF-8).
  using LinhasCheck = std::pair<std::string, std::vector<LinhaCheck>>;
  static std::vector<LinhaCheck> LinhasRun(std::initializer_list<LinhasCheck> linhas = {});
  // Lines of level 2 from UTF-8 texts.
  static std::vector<LinhaCheck> Erros(std::initializer_list<const char*> textosUtf8);

  // Every file of `antes` unchanged in `depois`, and every file added created empty (the engine's
  // control file aside).
  static void EsperaSemMudanca(const std::map<std::string, std::string>& antes,
                               const std::map<std::string, std::string>& depois);
  // The repair of record zero over the company as it is (each of `arquivos` with byte 3 damaged):
  // a run without reparar sends `esperadas` and changes nothing; one with it sends them again and
  // zeroes that byte of each file, nothing else (both may create the files they miss, empty).
  void EsperaReparo(const std::vector<LinhaCheck>& esperadas, const std::vector<std::string>& arquivos);

  // Puts a recording class object in the place of the master settings class: it answers every
  // Inicializa with S_OK and touches no file, where the real class would mend the version record.
  // Call it inside ASSERT_NO_FATAL_FAILURE.
  void ComClasseGravadora();
  // Gives the company its stock module's directory, registers the stock stand-in `estoque` and
  // seeds its one stock location "ALM" (number 1) of branch `filial`.
  void SemeiaLocalEstoque(ServidorEstoque& estoque, uint16_t filial);

  HostChecks host_;
  std::optional<ClasseGravadora> gravadora_;
};
