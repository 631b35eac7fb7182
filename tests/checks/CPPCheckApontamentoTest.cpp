// The production-report check over its fixture company: damage written as bytes at the records'
// offsets gives the faulty report's identity line and its lines; the clean company stays silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/codepage.h"
#include "tests/checks/EmpresaChecksApontamentos.h"

namespace {

constexpr const char* kTitulo = "A P O N T A M E N T O S  D A  P R O D U Ç Ã O";

class CPPCheckApontamentoHost : public EmpresaChecksApontamentos {};

}  // namespace

TEST_F(CPPCheckApontamentoHost, TheCleanCompanyIsSilent) {
  const auto antes = Arquivos();
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  EsperaSemMudanca(antes, Arquivos());
}
