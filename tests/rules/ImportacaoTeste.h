// Running an importer in a test: lines written to a file of the test installation, the import run
// without the shell, and its log read back by lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/family/salvik/LeiauteImportacao.h"
#include "platform/mfc/CString.h"
#include "platform/win32/codepage.h"
#include "tests/support/Instalacao.h"

struct ResultadoImportacao {
  int resultado;
  std::vector<std::string> log;  // UTF-8, without the byte-order mark
};

// A catalogue in which message n reads "Mensagem n", so that a log names the messages it got.
inline std::string CatalogoNumerado() {
  std::string catalogo;
  for (int n = 1; n < 2000; ++n) {
    char linha[32];
    std::snprintf(linha, sizeof linha, "%07d Mensagem %d\r\n", n, n);
    catalogo += linha;
  }
  return catalogo;
}

// The non-empty lines of a log, without its byte-order mark (which it must have) and line ends.
inline std::vector<std::string> LinhasDoLog(std::string log) {
  EXPECT_EQ(log.substr(0, 3), "\xEF\xBB\xBF") << "the log is UTF-8 with a mark";
  if (log.compare(0, 3, "\xEF\xBB\xBF") == 0) log.erase(0, 3);
  std::vector<std::string> linhas;
  size_t inicio = 0;
  while (inicio < log.size()) {
    size_t fim = log.find('\n', inicio);
    if (fim == std::string::npos) fim = log.size();
    std::string linha = log.substr(inicio, fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (!linha.empty()) linhas.push_back(linha);
    inicio = fim + 1;
  }
  return linhas;
}

// The layout "Padrao": the letter in column 1, each letter's fields from column 2 in number order.
inline LeiauteImportacao LeiautePadrao() {
  return LeiauteEmColunas("Padrao", {{'P', 1001, 1014}, {'R', 2001, 2002}, {'I', 3001, 3012}}, "C");
}

// Imports these lines (UTF-8, LF after each, written in the system's code page to
// "importa/<nome>.txt") with the layout named; `prepara` runs between the importer's
// initialisation and the run.
template <class Importador>
ResultadoImportacao ImportaLinhas(const TempDir& dir, const std::string& nome, const std::vector<std::string>& linhas,
                                  const char* leiaute, Importador& imp,
                                  const std::function<void(Importador&)>& prepara, CString empresa, WORD usuario,
                                  long sessao) {
  std::string texto;
  for (const std::string& linha : linhas) texto += linha + "\n";
  dir.Write("importa/" + nome + ".txt", AnsiFromUtf8(texto));
  const std::string log = dir.path() + "/importa/" + nome + ".log";
  std::filesystem::remove(log);
  imp.InicializaImportacao(empresa, usuario, sessao);
  imp.SetArquivo((dir.windows_path() + "importa\\" + nome + ".txt").c_str());
  imp.SetFormato(leiaute);
  imp.SetAbreLog(false);
  if (prepara) prepara(imp);
  ResultadoImportacao r{imp.ExecutaImportacao(), {}};
  if (std::filesystem::exists(log)) r.log = LinhasDoLog(dir.Read("importa/" + nome + ".log"));
  return r;
}
