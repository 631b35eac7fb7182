/*
 * Runs a small modal form under the simulated user and checks that typing, pasting, clicks,
 * message box answers and waits reach it as real input would. A script is registered under the
 * dialog's title before DoModal, works on the form while DoModal runs, and leaves its results in
 * the form's public fields. The second test provokes failures on purpose and expects them to be
 * reported.
 */
#include "tests/support/UsuarioSimulado.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/CDialog.h"
#include "platform/win32/dialog.h"

namespace UsuarioSimuladoTest {

namespace {

constexpr int IDD_FORMULARIO = 510;
constexpr int ID_TEXTO = 201;
constexpr int ID_SALVA = 202;
constexpr int ID_ROTULO = 203;
constexpr char kTitulo[] = "Formulario";

// A form whose button asks a question in a message box and whose timer ticks every second.
class Formulario : public CDialog {
 public:
  Formulario() : CDialog(IDD_FORMULARIO) {}

  int m_nResposta = 0;
  int m_nTiques = 0;
  int m_nCliquesDuplos = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The period is what the waits of the first test are measured against: 999 ms bring no tick,
    // one more brings the first.
    SetTimer(1, 1000, nullptr);
    return TRUE;
  }
  void OnTimer(UINT_PTR) { ++m_nTiques; }
  // The box is modal, so the click that leads here is not over until the box has its answer.
  void OnSalva() { m_nResposta = MessageBoxA(m_hWnd, "Salvar o plano?", "Pergunta", MB_YESNO); }
  void OnDuplo() { ++m_nCliquesDuplos; }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Formulario, CDialog)
  ON_WM_TIMER()
  ON_BN_CLICKED(ID_SALVA, OnSalva)
  ON_CONTROL(STN_DBLCLK, ID_ROTULO, OnDuplo)
END_MESSAGE_MAP()

class UsuarioSimuladoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogTemplate formulario = {kTitulo, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 200, 100,
                                 "", 0};
    // SS_NOTIFY on the label is needed for OnDuplo: a static control sends STN_DBLCLK to its
    // parent only with that style.
    formulario.items = {
        {ID_TEXTO, "Edit", "", 10, 10, 100, 14, WS_VISIBLE | WS_TABSTOP, 0},
        {ID_SALVA, "Button", "Salvar", 10, 40, 50, 14, WS_VISIBLE | WS_TABSTOP, 0},
        {IDOK, "Button", "OK", 140, 70, 50, 14, WS_VISIBLE | WS_TABSTOP, 0},
        {ID_ROTULO, "Static", "rotulo", 10, 70, 50, 14, WS_VISIBLE | SS_NOTIFY, 0},
    };
    RegisterDialogTemplate(AfxGetResourceHandle(), IDD_FORMULARIO, formulario);
  }

  TestClock relogio_;
};

TEST_F(UsuarioSimuladoTest, TypesPastesClicksAnswersAndWaitsInAModalDialog) {
  Formulario formulario;
  UsuarioSimulado usuario(relogio_);
  usuario.RoteiroDoDialogo(kTitulo, [&](UsuarioSimulado& u, HWND dialogo) {
    HWND texto = GetDlgItem(dialogo, ID_TEXTO);
    u.Clica(texto);
    EXPECT_EQ(GetFocus(), texto);
    u.Digita("Ab1! x");
    EXPECT_EQ(UsuarioSimulado::Texto(texto), "Ab1! x");
    // Shift+Home selects from the caret at the end back to the start, so the paste replaces "Ab1!
    // x" whole; Backspace then cuts "Plano-2" to "Plano-".
    u.TeclaShift(VK_HOME);
    u.Cola("Plano-2");
    u.Tecla(VK_BACK);
    EXPECT_EQ(UsuarioSimulado::Texto(texto), "Plano-");

    u.Espera(999);
    EXPECT_EQ(formulario.m_nTiques, 0);
    u.Espera(1);
    EXPECT_EQ(formulario.m_nTiques, 1);

    u.ClicaDuplo(GetDlgItem(dialogo, ID_ROTULO));
    EXPECT_EQ(formulario.m_nCliquesDuplos, 1);

    // The answer is set before the click, because the box opens inside it.
    u.Responde(IDNO);
    u.Clica(GetDlgItem(dialogo, ID_SALVA));
    u.Clica(GetDlgItem(dialogo, IDOK));
  });
  EXPECT_EQ(formulario.DoModal(), IDOK);
  EXPECT_EQ(formulario.m_nResposta, IDNO);
  ASSERT_EQ(usuario.Caixas().size(), 1u);
  EXPECT_EQ(usuario.Caixas()[0].title, "Pergunta");
  EXPECT_EQ(usuario.Caixas()[0].text, "Salvar o plano?");
}

// A forgotten script or one that leaves its dialog open fails the test instead of hanging it.
TEST_F(UsuarioSimuladoTest, ADialogLeftOpenOrWithoutAScriptIsCancelledAndFailsTheTest) {
  UsuarioSimulado usuario(relogio_);
  Formulario sem_roteiro;
  // The macro wants exactly one failure with this text, so a result other than IDCANCEL would add
  // a second one and fail the test.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(sem_roteiro.DoModal(), IDCANCEL), "without a script");

  Formulario aberto;
  usuario.RoteiroDoDialogo(kTitulo, [](UsuarioSimulado& u, HWND dialogo) {
    u.Digita("x");
    EXPECT_TRUE(IsWindowVisible(dialogo));
  });
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(aberto.DoModal(), IDCANCEL), "left it open");

  // The inner block ends the life of `outro` within the checked statement, so a failure raised as
  // late as its destructor still counts.
  EXPECT_NONFATAL_FAILURE(
      {
        UsuarioSimulado outro(relogio_);
        outro.RoteiroDoDialogo("Nunca", [](UsuarioSimulado&, HWND) {});
      },
      "never opened");
}

}  // namespace

}  // namespace UsuarioSimuladoTest
