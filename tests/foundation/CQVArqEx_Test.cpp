/*
 * Checks how a file class joins directory, prefix, month and extension into a name, and how a
 * directory listing turns such names back into month numbers. The listing tests run on real files
 * in a scratch directory, the naming test on strings alone.
 */
#include "foundation/CQVArqEx_.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/QVData.h"
#include "tests/foundation/DiretorioDados.h"

namespace CQVArqEx_Test {

namespace {

class ArquivoPeriodo : public CQVArqEx_ {
 public:
  CString GetPrefixo() const override { return "PPOP"; }
};

TEST(CQVArqExNomes, NamesOfFilesAndPeriodFiles) {
  ArquivoPeriodo arquivo;
  arquivo.SetDiretorio("\\dados\\");
  char nome[MAX_PATH];
  EXPECT_STREQ(arquivo.MontaNome(nome), "\\dados\\PPOP.DAT");
  EXPECT_STREQ(arquivo.SetExtensao("HIS"), ".DAT");
  // Numbers 949 to 2148 span 1200 months, a hundred years, so each MMYY pair stands for one
  // number: year 27 comes first and 26 last.
  EXPECT_STREQ(arquivo.MontaNomePeriodo(nome, 949), "\\dados\\PPOP0127.HIS");
  EXPECT_STREQ(arquivo.MontaNomePeriodo(nome, 2148), "\\dados\\PPOP1226.HIS");
  EXPECT_EQ(arquivo.MontaNomePeriodo(nome, 948), nullptr);
  EXPECT_EQ(arquivo.MontaNomePeriodo(nome, 2149), nullptr);
  EXPECT_STREQ(arquivo.SetDiretorio("x"), "\\dados\\");
}

TEST(CQVArqExNomes, ListaPeriodosFindsTheMonthsOfThePeriodFiles) {
  DiretorioDados dados;
  ArquivoPeriodo arquivo;
  arquivo.SetDiretorio(dados.Diretorio().c_str());
  // Seeded so that the empty result proves the listing clears old entries.
  std::set<uint16_t> meses = {1};
  EXPECT_EQ(arquivo.ListaPeriodos(meses), 0);
  EXPECT_TRUE(meses.empty());

  // Only the first two count: case is ignored, while XX, month 13 and prefix PPOQ are passed over.
  for (const char* nome : {"PPOP0127.DAT", "ppop1226.dat", "PPOPXX12.DAT", "PPOP1327.DAT", "PPOQ0101.DAT"})
    dados.Escreve(nome, "");
  EXPECT_EQ(arquivo.ListaPeriodos(meses), 0);
  EXPECT_EQ(meses, (std::set<uint16_t>{949, 2148}));

  arquivo.SetDiretorio((dados.Diretorio() + "NAO\\").c_str());
  // The HRESULT form of Win32 error 3, path not found.
  EXPECT_EQ(arquivo.ListaPeriodos(meses), static_cast<HRESULT>(0x80070003u));
}

// A prefix of any length; a directory that bears a period file's name is no month.
TEST(CQVArqExNomes, TheMonthsOfAPrefixSkipDirectories) {
  DiretorioDados dados;
  // PPNE0724 lacks the C, and PPNEC12345 has five digits where four are due.
  for (const char* nome : {"PPNEC0524.DAT", "PPNEC0624.DAT/x", "PPNE0724.DAT", "PPNEC12345.DAT"}) dados.Escreve(nome, "");
  std::set<uint16_t> meses;
  EXPECT_EQ(QVListaMesesArquivo((dados.Diretorio() + "PPNEC").c_str(), meses), 0);
  EXPECT_EQ(meses, (std::set<uint16_t>{QVMontaMesAno(5, 24)}));
}

}  // namespace

}  // namespace CQVArqEx_Test
