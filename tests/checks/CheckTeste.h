// What the checks' tests share: the lines a check sends, captured as the host would receive them.
#pragma once

#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "checks/CPPCheck.h"
#include "checks/CPPCheckDeclaracao.h"

// One line sent to the host: its level and its Windows-1252 bytes.
struct LinhaHost {
  int nivel;
  std::string texto;
  bool operator==(const LinhaHost&) const = default;
};
void PrintTo(const LinhaHost& linha, std::ostream* os);

// The host's side of a run: the lines and the progress calls.
struct Host {
  Host() = default;
  Host(const Host&) = delete;  // progressoAtual points into its own map
  Host& operator=(const Host&) = delete;

  std::vector<LinhaHost> linhas;
  int progresso = 0;
  // The progress calls counted under the title of the check that made them (the last header).
  std::map<std::string, int> progressoPorCheck;
  int* progressoAtual = nullptr;  // the count of the last header's title, kept as lines arrive

  // The progress calls of the checks titled `titulosUtf8`.
  int ProgressoDe(std::initializer_list<const char*> titulosUtf8) const;
  void Limpa();

  static int Mensagem(void* contexto, int nivel, const char* texto);
  static int Progresso(void* contexto);
};

// The pending lines of a list, as strings.
std::vector<std::string> Linhas(const CStringArray& lista);

// A check whose slots do nothing, wired to a host without Executar, so that the validators and the
// structural tests can be called one by one.
class CheckAvulso : public CPPCheck {
 public:
  explicit CheckAvulso(Host& host, bool repara = false);
  bool AbrirArquivos() override { return false; }
  void VerificarArquivos() override {}
  void FecharArquivos() override {}
};

// A declared check wired to a host, run over a directory without the hub (AbrirArquivos,
// VerificarArquivos, FecharArquivos as Executar calls them).
class CheckDeclaradoAvulso : public CPPCheckDeclarado {
 public:
  CheckDeclaradoAvulso(const PPDeclaracaoCheck& declaracao, Host& host);
  void Roda(const std::string& diretorio);
};
