// In a program of its own: HTML Help is loaded once per process.
#include "tests/controls/TelaAjuda.h"

namespace {

class AjudaSemHtmlHelpTest : public TelaAjuda {};

TEST_F(AjudaSemHtmlHelpTest, HtmlHelpThatCannotLoadShowsNothingAndIsNeverTriedAgain) {
  EscreveMapa(
      "<mapa><test_controls_help_absent helpFile=\"t.chm\"><c idHelp=\"101\" link=\"t.htm\"/>"
      "</test_controls_help_absent></mapa>");
  ASSERT_EQ(RegisterHtmlHelp(LocalHtmlHelp(), false), S_OK);
  EXPECT_EQ(F1(kNome), 0);
  ASSERT_EQ(RegisterHtmlHelp(LocalHtmlHelp(), true), S_OK);
  EXPECT_EQ(F1(kNome), 0);
  EXPECT_TRUE(HtmlHelpCalls().empty());
}

}  // namespace
