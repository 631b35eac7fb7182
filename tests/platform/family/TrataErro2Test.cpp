// The family's error reporter: each report is one line of its seven values, appended to the log
// beside the registry file and written to standard error; texts stay on one line; a log that
// cannot be written still reports on standard error and never fails the caller.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/family/rudda/QVTrataErro2.h"
#include "platform/win32/codepage.h"
#include "tests/support/Instalacao.h"

namespace TrataErro2Test {

TEST(TrataErro2Test, AppendsEachReportAsOneLineAndReadsItBack) {
  Instalacao instalacao;
  std::remove(ArquivoRelatosErroRudda().c_str());
  EXPECT_TRUE(LeRelatosErroRudda().empty());

  testing::internal::CaptureStderr();
  QVTrataErro2(static_cast<HRESULT>(0x80040154), 283916, 402, "TESTE", "ESContabilizacao", 123, "Jan  1 2024");
  // Windows-1252 text with a tab and line breaks inside, a null company.
  QVTrataErro2(E_FAIL, 331368, 16, AnsiFromUtf8("Açúcar\tS/A\r\nfim").c_str(), "ESContabilizacao", 7, "");
  QVTrataErro2(S_OK, 0, 0, nullptr, nullptr, 0, nullptr);
  const std::string erro = testing::internal::GetCapturedStderr();

  const auto relatos = LeRelatosErroRudda();
  ASSERT_EQ(relatos.size(), 3u);
  EXPECT_EQ(relatos[0].hr, static_cast<HRESULT>(0x80040154));
  EXPECT_EQ(relatos[0].lIdErro, 283916);
  EXPECT_EQ(relatos[0].lModulo, 402);
  EXPECT_EQ(relatos[0].empresa, "TESTE");
  EXPECT_EQ(relatos[0].fonte, "ESContabilizacao");
  EXPECT_EQ(relatos[0].lLinha, 123);
  EXPECT_EQ(relatos[0].data, "Jan  1 2024");
  EXPECT_EQ(relatos[1].hr, E_FAIL);
  EXPECT_EQ(relatos[1].lIdErro, 331368);
  EXPECT_EQ(relatos[1].lModulo, 16);
  EXPECT_EQ(relatos[1].empresa, "Açúcar S/A  fim");
  EXPECT_EQ(relatos[1].lLinha, 7);
  EXPECT_EQ(relatos[1].data, "");
  EXPECT_EQ(relatos[2].empresa, "");
  EXPECT_EQ(relatos[2].fonte, "");

  EXPECT_NE(erro.find("80040154\t283916\t402\tTESTE\tESContabilizacao\t123\tJan  1 2024\n"), std::string::npos)
      << erro;
  EXPECT_NE(erro.find("Açúcar S/A  fim"), std::string::npos) << erro;
}

TEST(TrataErro2Test, UnwritableLogStillReportsOnStandardError) {
  Instalacao instalacao;
  // A directory where the log should be: the append fails.
  std::filesystem::create_directory(ArquivoRelatosErroRudda());
  testing::internal::CaptureStderr();
  QVTrataErro2(E_FAIL, 1, 2, "TESTE", "X", 3, "d");
  const std::string erro = testing::internal::GetCapturedStderr();
  EXPECT_NE(erro.find("80004005\t1\t2\tTESTE\tX\t3\td"), std::string::npos) << erro;
  EXPECT_TRUE(LeRelatosErroRudda().empty());
}

}  // namespace TrataErro2Test
