/*
 * Compares a test's output with a stored file, or overwrites that file when QV_GRAVA_GOLDEN begins
 * with '1'.
 */
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

void ComparaGolden(const std::string& diretorio, const std::string& nome, const std::string& obtido) {
  const std::string caminho = diretorio + "/" + nome;
  if (const char* grava = std::getenv("QV_GRAVA_GOLDEN"); grava && *grava == '1') {
    std::ofstream(caminho, std::ios::binary) << obtido;
    return;
  }
  std::ifstream arquivo(caminho, std::ios::binary);
  std::ostringstream esperado;
  esperado << arquivo.rdbuf();
  // A missing file and an empty one both read as "", so neither passes.
  ASSERT_FALSE(esperado.str().empty()) << "no golden file " << caminho;
  EXPECT_EQ(obtido, esperado.str()) << nome;
}
