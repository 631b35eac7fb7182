/*
 * Drives modal and modeless dialogs with simulated keys and clicks, and checks what reaches the
 * dialog and the objects attached to its controls. The fixture declares one template and installs
 * ExecutaRoteiro as the modal idle hook, so DoModal gets one key from roteiro each time it waits.
 * The dialog classes append what they handle to the shared journal, which the cases compare with
 * an expected order. Modeless cases have no modal loop, so they inject input and call
 * AfxPumpUntilIdle themselves. roteiro and bombeia must be set before DoModal, because the hook
 * reads them during that call.
 */
#include "platform/mfc/CDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/CButton.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CStatic.h"
#include "platform/win32/input.h"

namespace CDialogTest {

namespace {

constexpr int kDialogo = 700;
constexpr int kCampo = 10;
constexpr int kMarca = 11;
constexpr int kRotulo = 12;

// The module that declares the test's dialog.
HINSTANCE Modulo() {
  // Only the address matters: a static gives the same non-null handle on each call, so declaring
  // and looking up agree.
  static char modulo;
  return &modulo;
}

void DeclaraDialogo() {
  DialogTemplate dialogo = {
      "Dialogo de teste", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 10, 10, 200, 100, "", 0};
  // The order of the items is the tab order: Tab leaves the edit for the check box, as the
  // modeless case expects.
  dialogo.items = {
      {kRotulo, "Static", "Nome:", 5, 5, 40, 10, WS_VISIBLE, 0},
      {kCampo, "Edit", "", 50, 5, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0},
      {kMarca, "Button", "Marca", 50, 20, 100, 12, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
      {IDOK, "Button", "OK", 50, 80, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
      {IDCANCEL, "Button", "Cancelar", 100, 80, 40, 14, WS_VISIBLE | WS_TABSTOP, 0},
  };
  RegisterDialogTemplate(Modulo(), "Dialogo Nomeado", dialogo);
  RegisterDialogTemplate(Modulo(), kDialogo, dialogo);
}

// Shared by the dialogs and controls of each case; SetUp empties it, and cases that compare it
// more than once clear it in between.
std::vector<std::string> journal;

// Simulates a full stroke, press then release. Its effect is checked only after messages have been
// pumped, by the caller or by the modal loop.
void PressKey(UINT tecla) {
  SimulateKey(tecla, true);
  SimulateKey(tecla, false);
}

class DialogoTeste : public CDialog {
 public:
  DialogoTeste() : CDialog(kDialogo, nullptr, Modulo()) {}

  CEdit campo;
  CButton marca;
  // Zero stands for "nothing received yet", so only the first nonzero message is kept.
  UINT primeira_mensagem = 0;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (primeira_mensagem == 0) primeira_mensagem = message;
    return CDialog::WindowProc(message, wParam, lParam);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The template has already created the controls; subclassing ties the member objects to them,
    // and has to come before the text is set through campo.
    campo.SubclassDlgItem(kCampo, this);
    marca.SubclassDlgItem(kMarca, this);
    campo.SetWindowText("inicial");
    journal.push_back("init");
    // Moving the focus this way also selects the edit's text, so typing replaces "inicial": the
    // keys A and B leave "ab", not "inicialab".
    GotoDlgCtrl(&campo);
    return FALSE;  // the focus was set here
  }
  BOOL PreTranslateMessage(MSG* mensagem) override {
    // Counting only WM_KEYDOWN gives one entry per stroke, whatever other messages the key
    // produces. wParam is the virtual key code, so 'A' is logged as "pre 65" and Enter as "pre
    // 13".
    if (mensagem->message == WM_KEYDOWN)
      journal.push_back("pre " + std::to_string(mensagem->wParam));
    return CDialog::PreTranslateMessage(mensagem);
  }
  void OnOK() override {
    CString texto;
    campo.GetWindowText(texto);
    journal.push_back("ok " + texto.str());
    CDialog::OnOK();
  }
  void OnCancel() override {
    journal.push_back("cancel");
    CDialog::OnCancel();
  }
};

// The keys the scripted user presses, one each time the modal dialog waits for input; with
// bombeia, it pumps them itself from inside the modal loop, as a scripted user does.
std::vector<UINT> roteiro;
bool bombeia = false;

// Feeds a single key per call, so the dialog deals with one before the next arrives. The key
// leaves roteiro for good, which is why each modal case fills it again.
bool ExecutaRoteiro(HWND dialogo) {
  if (roteiro.empty()) {
    // The keys did not end the dialog: end it with a result no case expects.
    EndDialog(dialogo, 99);
    return true;
  }
  PressKey(roteiro.front());
  roteiro.erase(roteiro.begin());
  // Handles the key here, nested inside the modal loop, so Enter or Esc may end the dialog before
  // the hook returns. The key must still pass through PreTranslateMessage, as the "pre" entries
  // show.
  if (bombeia) AfxPumpUntilIdle();
  return true;
}

class CDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    DeclaraDialogo();
    journal.clear();
    anterior_ = SetModalIdleHook(&ExecutaRoteiro);
  }
  // Restores the previous hook, then drains pending messages so that none left by this case
  // reaches the next one.
  void TearDown() override {
    SetModalIdleHook(anterior_);
    bombeia = false;
    AfxPumpUntilIdle();
  }

 private:
  ModalIdleHook anterior_ = nullptr;
};

TEST_F(CDialogTest, DoModalRunsOnInitDialogAndEndsByEnterOrEscTypedByTheUser) {
  struct Caso {
    bool bombeia;
    std::vector<UINT> teclas;
    INT_PTR resultado;
    std::vector<std::string> esperado;
  };
  // The same outcome is expected with and without nested pumping. In the last row Tab is seen as
  // "pre 9" but only moves the focus; Esc then ends the dialog with IDCANCEL.
  const Caso casos[] = {
      {false, {'A', 'B', VK_RETURN}, IDOK, {"init", "pre 65", "pre 66", "pre 13", "ok ab"}},
      {false, {VK_ESCAPE}, IDCANCEL, {"init", "pre 27", "cancel"}},
      {true, {'C', VK_RETURN}, IDOK, {"init", "pre 67", "pre 13", "ok c"}},
      {true, {VK_TAB, VK_ESCAPE}, IDCANCEL, {"init", "pre 9", "pre 27", "cancel"}},
  };
  for (const Caso& caso : casos) {
    journal.clear();
    roteiro = caso.teclas;
    bombeia = caso.bombeia;
    DialogoTeste dialogo;
    EXPECT_EQ(dialogo.DoModal(), caso.resultado);
    EXPECT_EQ(journal, caso.esperado);
    EXPECT_EQ(dialogo.primeira_mensagem, WM_GETMINMAXINFO);  // the dialog's very first message
    // By the time DoModal returns, the windows are gone and both the dialog and its edit object
    // have let go of their handles.
    EXPECT_EQ(dialogo.m_hWnd, nullptr);
    EXPECT_EQ(dialogo.campo.m_hWnd, nullptr);
  }
}

TEST_F(CDialogTest, DoModalFindsTheTemplateByIdOrNameInTheDeclaringModuleOnly) {
  // Differs in case from the declared "Dialogo Nomeado", so names must match without regard to
  // case.
  CDialog nomeado("dialogo nomeado", nullptr, Modulo());
  roteiro = {VK_ESCAPE};
  EXPECT_EQ(nomeado.DoModal(), IDCANCEL);
  CDialog outro_id(kDialogo + 1, nullptr, Modulo());
  // Number 701 is not declared, and the next dialog asks for 700 in a null module. Both get -1
  // with no window made.
  EXPECT_EQ(outro_id.DoModal(), -1);
  CDialog outro_modulo(kDialogo, nullptr, nullptr);
  EXPECT_EQ(outro_modulo.DoModal(), -1);
  EXPECT_EQ(outro_modulo.m_hWnd, nullptr);
}

TEST_F(CDialogTest, AModelessDialogTakesItsKeysInPreTranslateMessageAndHidesOnEsc) {
  DialogoTeste dialogo;
  ASSERT_TRUE(dialogo.Create(kDialogo));
  dialogo.ShowWindow(SW_SHOW);
  AfxPumpUntilIdle();
  EXPECT_EQ(GetFocus(), dialogo.campo.m_hWnd);
  PressKey(VK_TAB);
  AfxPumpUntilIdle();
  EXPECT_EQ(GetFocus(), dialogo.marca.m_hWnd);
  dialogo.SetDefID(IDCANCEL);
  // The low word holds the default button's id and the high word the DC_HASDEFID mark.
  EXPECT_EQ(dialogo.GetDefID(), static_cast<DWORD>(MAKELONG(IDCANCEL, DC_HASDEFID)));
  // Tab has put the focus on the check box, so Space toggles it instead of typing into the edit.
  PressKey(VK_SPACE);
  AfxPumpUntilIdle();
  EXPECT_EQ(dialogo.marca.GetCheck(), BST_CHECKED);
  PressKey(VK_ESCAPE);
  AfxPumpUntilIdle();
  EXPECT_EQ(journal, (std::vector<std::string>{"init", "pre 9", "pre 32", "pre 27", "cancel"}));
  // For a modeless dialog the base OnCancel only hides the window; the handle stays valid until
  // DestroyWindow is called.
  EXPECT_TRUE(IsWindow(dialogo.m_hWnd));
  EXPECT_FALSE(dialogo.IsWindowVisible());
  dialogo.DestroyWindow();
  EXPECT_EQ(dialogo.m_hWnd, nullptr);
}

TEST_F(CDialogTest, TheControlObjectsPassTheirOperationsToTheControls) {
  DialogoTeste dialogo;
  ASSERT_TRUE(dialogo.Create(kDialogo));
  CEdit& campo = dialogo.campo;
  campo.SetLimitText(5);
  EXPECT_EQ(campo.GetLimitText(), 5u);
  // "inicial" is already longer than the new limit of 5, so the edit is emptied first; ReplaceSel
  // then keeps only "abcde" of the eight letters.
  campo.SetWindowText("");
  campo.ReplaceSel("abcdefgh");
  CString texto;
  campo.GetWindowText(texto);
  EXPECT_EQ(texto, "abcde");
  // The end of a selection is exclusive: 1 to 3 covers "bc". Cut leaves "ade", and pasting with
  // the caret at 3 gives "adebc", again exactly at the limit.
  campo.SetSel(1, 3);
  int inicio = 0;
  int fim = 0;
  campo.GetSel(inicio, fim);
  EXPECT_EQ(inicio, 1);
  EXPECT_EQ(fim, 3);
  EXPECT_EQ(campo.GetSel(), static_cast<DWORD>(MAKELONG(1, 3)));
  campo.Cut();
  campo.GetWindowText(texto);
  EXPECT_EQ(texto, "ade");
  campo.SetSel(3, 3);
  campo.Paste();
  campo.GetWindowText(texto);
  EXPECT_EQ(texto, "adebc");
  campo.SetModify(TRUE);
  EXPECT_TRUE(campo.GetModify());
  campo.SetModify(FALSE);
  EXPECT_FALSE(campo.GetModify());
  EXPECT_TRUE(campo.SetReadOnly());
  EXPECT_TRUE(campo.GetStyle() & ES_READONLY);

  CButton& marca = dialogo.marca;
  marca.SetCheck(BST_CHECKED);
  EXPECT_EQ(marca.GetCheck(), BST_CHECKED);
  marca.SetState(TRUE);
  // GetState combines several flags, so the pushed bit is tested with a mask.
  EXPECT_TRUE(marca.GetState() & BST_PUSHED);
  EXPECT_EQ(marca.GetButtonStyle(), static_cast<UINT>(BS_AUTOCHECKBOX));

  CStatic rotulo;
  ASSERT_TRUE(rotulo.SubclassDlgItem(kRotulo, &dialogo));
  CString nome;
  rotulo.GetWindowText(nome);
  EXPECT_EQ(nome, "Nome:");
  dialogo.DestroyWindow();
  EXPECT_EQ(rotulo.m_hWnd, nullptr);  // the control's object let go with its destroyed window
}

}  // namespace

namespace {

// A check box that takes its own clicks, in a dialog that also has a handler for them.
class MarcaQueSeTrata : public CButton {
 public:
  void OnClicada() { journal.push_back("marca trata o clique"); }
  DECLARE_MESSAGE_MAP()
};

// The notification goes to the parent, which reflects it to the control's object. Since that
// object handles it, the dialog's own ON_BN_CLICKED handler is not run.
BEGIN_MESSAGE_MAP(MarcaQueSeTrata, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicada)
END_MESSAGE_MAP()

class DialogoAvisado : public CDialog {
 public:
  DialogoAvisado() : CDialog(kDialogo, nullptr, Modulo()) {}

  MarcaQueSeTrata marca;
  CEdit campo;

  BOOL OnInitDialog() override {
    marca.SubclassDlgItem(kMarca, this);
    campo.SubclassDlgItem(kCampo, this);
    return TRUE;
  }
  void OnMarca() { journal.push_back("dialogo trata o clique"); }
  void OnCampoMudou() { journal.push_back("dialogo ve o campo mudar"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DialogoAvisado, CDialog)
  ON_BN_CLICKED(kMarca, OnMarca)
  ON_EN_CHANGE(kCampo, OnCampoMudou)
END_MESSAGE_MAP()

void Clica(CWnd& janela) {
  RECT retangulo = {};
  janela.GetWindowRect(&retangulo);
  // GetWindowRect gives screen coordinates, and the centre of the window is a point well inside
  // the control. The click counts on release, so both button events are needed.
  SimulateMouseMove((retangulo.left + retangulo.right) / 2, (retangulo.top + retangulo.bottom) / 2);
  SimulateMouseButton(VK_LBUTTON, true);
  SimulateMouseButton(VK_LBUTTON, false);
  AfxPumpUntilIdle();
}

TEST_F(CDialogTest, TheUsersClickReachesTheControlsObjectFirstAndTypingTheDialogsHandler) {
  DialogoAvisado dialogo;
  ASSERT_TRUE(dialogo.Create(kDialogo));
  dialogo.ShowWindow(SW_SHOW);
  AfxPumpUntilIdle();
  Clica(dialogo.marca);
  EXPECT_EQ(dialogo.marca.GetCheck(), BST_CHECKED);
  EXPECT_EQ(journal, std::vector<std::string>{"marca trata o clique"});
  journal.clear();
  // The click left the focus on the check box. The plain CEdit has no reflected handler, so its
  // change notification goes on to the dialog.
  dialogo.campo.SetFocus();
  PressKey('X');
  AfxPumpUntilIdle();
  EXPECT_EQ(journal, std::vector<std::string>{"dialogo ve o campo mudar"});
  dialogo.DestroyWindow();
}

}  // namespace

}  // namespace CDialogTest
