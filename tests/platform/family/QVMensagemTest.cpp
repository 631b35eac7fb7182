// The family's message box of a module's catalogue: the text of the number from the module's
// catalogue in the installation's message directory, and a text that says what is missing when
// the number or the catalogue is not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/family/rudda/QVMensagem.h"
#include "platform/win32/codepage.h"
#include "tests/support/Instalacao.h"

namespace QVMensagemTest {

TEST(QVMensagemTest, ShowsTheModulesCatalogueTextOrSaysWhatIsMissing) {
  Instalacao instalacao;
  instalacao.GravaCatalogo(AnsiFromUtf8("0001021 Informe a ordem.\r\n0001022 Já está\\nna lista.\r\n"));
  MessageBoxCapture caixas;
  caixas.Answer(IDCANCEL);
  EXPECT_EQ(QVMensagem(1022, "PP", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
  QVMensagem(1021, "pp");
  QVMensagem(1023, "PP");
  QVMensagem(1021, "ES");

  const std::vector<CapturedMessageBox> vistas = caixas.boxes();
  ASSERT_EQ(vistas.size(), 4u);
  EXPECT_EQ(vistas[0].text, "Já está\nna lista.");
  EXPECT_EQ(vistas[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(vistas[1].text, "Informe a ordem.") << "file names are found without regard to case";
  EXPECT_EQ(vistas[1].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(vistas[2].text, "Mensagem 1023 do módulo PP não encontrada.");
  EXPECT_EQ(vistas[3].text, "Mensagem 1021 do módulo ES não encontrada.") << "no catalogue of the module";
  for (const CapturedMessageBox& caixa : vistas) EXPECT_EQ(caixa.title, "Atenção");
}

}  // namespace QVMensagemTest
