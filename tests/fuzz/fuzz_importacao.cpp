// The import fuzz checks of the suite (ImportacaoFuzz.h) with any seed and input count, by hand:
//   fuzz_importacao <seed> <count> [GoogleTest options]
// Each check runs `count` inputs from `seed`; a failure prints the seed and the input's index and
// bytes, and the same seed and count meet the same inputs again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/ImportacaoFuzz.h"

namespace {

int g_entradas = 0;

TEST_F(ImportacaoFuzz, Leitor) { ExercitaLeitor(g_entradas); }
TEST_F(ImportacaoFuzz, ArquivoTexto) { ExercitaArquivoTexto(g_entradas); }
TEST_F(ImportacaoFuzz, Conversores) { ExercitaConversores(g_entradas); }
TEST_F(ImportacaoFuzz, Importadores) { ExercitaImportadores(g_entradas); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <seed> <count> [GoogleTest options]\n", argv[0]);
    return 2;
  }
  char* fim = nullptr;
  std::strtoull(argv[1], &fim, 0);
  const long entradas = std::strtol(argv[2], nullptr, 10);
  if (!*argv[1] || *fim || entradas <= 0) {
    std::fprintf(stderr, "seed must be a number and count a positive number\n");
    return 2;
  }
  // Fuzz::Semente reads the run's seed from the environment.
  setenv("QV_FUZZ_SEED", argv[1], 1);
  g_entradas = static_cast<int>(entradas);
  argv[2] = argv[0];
  int restantes = argc - 2;
  testing::InitGoogleTest(&restantes, argv + 2);
  return RUN_ALL_TESTS();
}
