/*
 * Tests of COndrelDialog that work real dialog windows with simulated keys and clicks and compare
 * focus, the visible page and a text log with what is expected. DeclaraTelas must have registered
 * the dialog templates before a screen is created. A Principal subclasses the tab control, creates
 * its Pagina objects as children of that control, and may nest further pages inside a page. Pages
 * and screens append to the same Registro by reference, so the order of its entries shows which
 * window handled a key. Simples covers the behaviour that needs no pages, and a second fixture
 * covers F1 help.
 */
#include "controls/COndrelDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/CCmdUI.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "platform/win32/tabcontrol.h"
#include "tests/controls/TelaAjuda.h"
#include "tests/support/UsuarioSimulado.h"

namespace {

constexpr UINT IDD_PRINCIPAL = 600;
constexpr UINT IDD_PAGINA_UM = 601;
constexpr UINT IDD_PAGINA_DOIS = 602;
constexpr UINT IDD_PAGINA_ABAS = 603;
constexpr UINT IDD_SIMPLES = 604;

// The main screen: a name, the tab control, a field after it, OK and Cancel.
constexpr int ID_NOME = 10;
constexpr int ID_ABAS = 11;
constexpr int ID_DEPOIS = 12;
// Page one: a field, a check box, a radio button, a field. Page two: a field, a push button, a
// field. The tab page: only a tab control.
constexpr int ID_A1 = 101, ID_C1 = 102, ID_R1 = 103, ID_A2 = 104;
constexpr int ID_B1 = 201, ID_BOTAO = 202, ID_B2 = 203;
constexpr int ID_INTERNAS = 301;
// The plain screen: two fields, a button of any kind and OK.
constexpr int ID_E1 = 401, ID_E2 = 402, ID_ESPECIE = 403;

// This is 1024 + 207 = 1231. It must differ from PP_MENSAGEM_TROCA_PAGINA, because Pagina maps the
// two messages to different handlers and the log tells them apart by the handler's word.
constexpr UINT kMensagemPropria = WM_USER + 207;
// The style has no WS_VISIBLE, so a page stays hidden until Cria decides whether it is the current
// one. DS_CONTROL lets the dialog manager treat the page's controls as part of the parent dialog's
// tab order.
constexpr DWORD kPagina = WS_CHILD | DS_CONTROL;

// Registers the templates under the handle that AfxGetResourceHandle returns. Both fixtures call
// this in SetUp, ahead of any Create.
void DeclaraTelas() {
  HINSTANCE instancia = AfxGetResourceHandle();
  DialogTemplate principal = {"Principal", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 10, 10, 300, 200,
                              "", 0};
  // The order of the items is the tab order. ID_DEPOIS comes right after the tab control because
  // the walk out of the last page is expected to land there.
  principal.items = {
      {ID_NOME, "Edit", "", 5, 5, 80, 12, WS_VISIBLE | WS_TABSTOP, 0},
      {ID_ABAS, WC_TABCONTROLA, "", 5, 20, 290, 140, WS_VISIBLE | WS_TABSTOP, 0},
      {ID_DEPOIS, "Edit", "", 5, 165, 80, 12, WS_VISIBLE | WS_TABSTOP, 0},
      {IDOK, "Button", "OK", 200, 180, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
      {IDCANCEL, "Button", "Cancelar", 250, 180, 40, 14, WS_VISIBLE | WS_TABSTOP, 0},
  };
  RegisterDialogTemplate(instancia, IDD_PRINCIPAL, principal);
  DialogTemplate um = {"", kPagina, 0, 2, 15, 280, 110, "", 0};
  // WS_GROUP on the radio button and again on the field after it makes the button a group of its
  // own. The field order A1, C1, R1, A2 is the one the Enter and Tab tests step through.
  um.items = {
      {ID_A1, "Edit", "", 5, 5, 80, 12, WS_VISIBLE | WS_TABSTOP, 0},
      {ID_C1, "Button", "Marca", 5, 20, 80, 12, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
      {ID_R1, "Button", "Opcao", 5, 35, 80, 12,
       WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0},
      {ID_A2, "Edit", "", 5, 50, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0},
  };
  RegisterDialogTemplate(instancia, IDD_PAGINA_UM, um);
  DialogTemplate dois = {"", kPagina, 0, 2, 15, 280, 110, "", 0};
  dois.items = {
      {ID_B1, "Edit", "", 5, 5, 80, 12, WS_VISIBLE | WS_TABSTOP, 0},
      {ID_BOTAO, "Button", "Acao", 5, 20, 40, 14, WS_VISIBLE | WS_TABSTOP, 0},
      {ID_B2, "Edit", "", 5, 40, 80, 12, WS_VISIBLE | WS_TABSTOP, 0},
  };
  RegisterDialogTemplate(instancia, IDD_PAGINA_DOIS, dois);
  DialogTemplate abas = {"", kPagina, 0, 2, 15, 280, 110, "", 0};
  abas.items = {{ID_INTERNAS, WC_TABCONTROLA, "", 0, 0, 270, 100, WS_VISIBLE | WS_TABSTOP, 0}};
  RegisterDialogTemplate(instancia, IDD_PAGINA_ABAS, abas);
  DialogTemplate simples = {"Simples", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 10, 10, 150, 80,
                            "", 0};
  // ID_ESPECIE sits just before OK, so when Enter moves on from it instead of clicking it, the
  // focus lands on IDOK.
  simples.items = {
      {ID_E1, "Edit", "", 5, 5, 80, 12, WS_VISIBLE | WS_TABSTOP, 0},
      {ID_E2, "Edit", "", 5, 20, 80, 12, WS_VISIBLE | WS_TABSTOP, 0},
      {ID_ESPECIE, "Button", "Especie", 5, 35, 60, 12, WS_VISIBLE | WS_TABSTOP, 0},
      {IDOK, "Button", "OK", 100, 60, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
  };
  RegisterDialogTemplate(instancia, IDD_SIMPLES, simples);
}

using Registro = std::vector<std::string>;

// Shows the current page of a tab control and hides the others, as the screens do on
// TCN_SELCHANGE.
void MostraPaginaAtual(CQVTabCtrl& abas) {
  // An item whose PegaWndPasta gives null is passed over. With a selection of -1 no index matches,
  // so the pages found would all be hidden.
  for (int i = 0; i < abas.GetItemCount(); ++i) {
    if (CWnd* pagina = abas.PegaWndPasta(i)) pagina->ShowWindow(i == abas.GetCurSel() ? SW_SHOW : SW_HIDE);
  }
}

// One page of a tab control; a page holding a tab control of its own creates its pages too.
class Pagina : public COndrelDialog {
 public:
  // The log is kept by reference and must outlive the page. An empty subpaginas means a plain
  // page, and OnInitDialog then leaves m_internas without a window.
  Pagina(UINT id, std::string nome, Registro& registro, std::vector<UINT> subpaginas = {})
      : COndrelDialog(id, nullptr), id_(id), nome_(std::move(nome)), registro_(registro),
        subpaginas_(std::move(subpaginas)) {}

  using COndrelDialog::AdicionaExcecaoEnter;
  using COndrelDialog::SetFocoPasta;
  using COndrelDialog::SetMensagemTrocaPagina;
  using COndrelDialog::SetTabComoEnter;
  using COndrelDialog::SetTrocaPagina;

  // Create comes first because the item's parameter is the page's window handle, which does not
  // exist before. ShowWindow comes last because a tab control selects its first item when it is
  // inserted: page 0 then finds itself current and is shown, and page 1 is hidden.
  void Cria(CQVTabCtrl& abas, int indice) {
    ASSERT_TRUE(Create(id_, &abas));
    abas.InsertItem(TCIF_TEXT | TCIF_PARAM, indice, nome_.c_str(), 0, reinterpret_cast<LPARAM>(m_hWnd));
    ShowWindow(indice == abas.GetCurSel() ? SW_SHOW : SW_HIDE);
  }

  // Target of SetTrocaPagina. The expectation checks that the window passed in is the page the
  // switch was asked from, and the log entry reads, for example, "um callback avancar".
  void TrocouPagina(CWnd* dialogo, bool voltar) {
    EXPECT_EQ(dialogo, this);
    registro_.push_back(nome_ + " callback " + (voltar ? "voltar" : "avancar"));
  }

  Pagina& Sub(int i) { return *paginas_.at(static_cast<size_t>(i)); }
  CQVTabCtrl m_internas;

 protected:
  // The base runs first, and the inner tab control must be subclassed before the loop, since each
  // Cria inserts an item into it. Subpages take the page's name plus a number from 1, so the
  // second one in "um" logs as "um2".
  BOOL OnInitDialog() override {
    COndrelDialog::OnInitDialog();
    if (subpaginas_.empty()) return TRUE;
    m_internas.SubclassDlgItem(ID_INTERNAS, this);
    for (size_t i = 0; i < subpaginas_.size(); ++i) {
      paginas_.push_back(std::make_unique<Pagina>(subpaginas_[i], nome_ + std::to_string(i + 1), registro_));
      paginas_.back()->Cria(m_internas, static_cast<int>(i));
    }
    return TRUE;
  }

  // The first parameter carries the direction: nonzero is logged as going back, zero as going
  // forward. The handler moves no focus, which is why the focus stays on the tab control after a
  // switch told this way.
  LRESULT OnTrocaPagina(WPARAM voltar, LPARAM) {
    registro_.push_back(nome_ + " mensagem " + (voltar ? "voltar" : "avancar"));
    return 0;
  }
  LRESULT OnMensagemPropria(WPARAM voltar, LPARAM) {
    registro_.push_back(nome_ + " propria " + (voltar ? "voltar" : "avancar"));
    return 0;
  }
  void OnBotao() { registro_.push_back(nome_ + " clique"); }
  void OnTrocaInterna(NMHDR*, LRESULT*) { MostraPaginaAtual(m_internas); }

  DECLARE_MESSAGE_MAP()

 private:
  UINT id_;
  std::string nome_;
  Registro& registro_;
  std::vector<UINT> subpaginas_;
  // Pages are held by pointer because a window stays bound to the address of its CWnd object,
  // which must not move when the vector grows.
  std::vector<std::unique_ptr<Pagina>> paginas_;
};

// The map is shared by all page templates. The ID_BOTAO entry matters for page two and the
// ID_INTERNAS entry for the tab page, as the other templates lack those controls.
BEGIN_MESSAGE_MAP(Pagina, COndrelDialog)
ON_MESSAGE(PP_MENSAGEM_TROCA_PAGINA, OnTrocaPagina)
ON_MESSAGE(kMensagemPropria, OnMensagemPropria)
ON_BN_CLICKED(ID_BOTAO, OnBotao)
ON_NOTIFY(TCN_SELCHANGE, ID_INTERNAS, OnTrocaInterna)
END_MESSAGE_MAP()

struct PaginaDeclarada {
  // The default for subpaginas lets a plain page be written as just {IDD_PAGINA_UM}.
  UINT id;
  std::vector<UINT> subpaginas = {};
};

// The main screen with its pages; a page without a window (item parameter 0) may sit among them.
class Principal : public COndrelDialog {
 public:
  // At most two pages may be declared, since OnInitDialog has two names to give. A negative
  // pagina_sem_janela means that no windowless item is added.
  explicit Principal(Registro& registro,
                     std::vector<PaginaDeclarada> paginas = {{IDD_PAGINA_UM}, {IDD_PAGINA_DOIS}},
                     int pagina_sem_janela = -1)
      : COndrelDialog(IDD_PRINCIPAL, nullptr), registro_(registro),
        declaradas_(std::move(paginas)), pagina_sem_janela_(pagina_sem_janela) {}

  Pagina& Pag(int i) { return *paginas_.at(static_cast<size_t>(i)); }
  CQVTabCtrl m_abas;

 protected:
  BOOL OnInitDialog() override {
    COndrelDialog::OnInitDialog();
    m_abas.SubclassDlgItem(ID_ABAS, this);
    const char* nomes[] = {"um", "dois"};
    for (size_t i = 0; i < declaradas_.size(); ++i) {
      paginas_.push_back(std::make_unique<Pagina>(declaradas_[i].id, nomes[i], registro_,
                                                  declaradas_[i].subpaginas));
      paginas_.back()->Cria(m_abas, static_cast<int>(i));
    }
    // The windowless item goes in after the real pages and pushes later ones along. With index 1
    // the tabs read "um", "vazia", "dois", so Pag(1) is then tab 2: Pag counts created pages, not
    // tab items.
    if (pagina_sem_janela_ >= 0) m_abas.InsertItem(TCIF_TEXT | TCIF_PARAM, pagina_sem_janela_, "vazia", 0, 0);
    SetTabCtrl(&m_abas);
    return TRUE;
  }
  // Neither override calls the base, so the dialog stays open and the log tells that the command
  // arrived here.
  void OnOK() override { registro_.push_back("principal OK"); }
  void OnCancel() override { registro_.push_back("principal Cancelar"); }
  void OnTrocaAba(NMHDR*, LRESULT*) { MostraPaginaAtual(m_abas); }
  // ID_B1 and ID_C1 are controls of the pages, yet their update handlers live in the main screen.
  // Their effect on a page's control therefore shows that the main screen was the target of the
  // update.
  void OnAtualizaB1(CCmdUI* estado) { estado->SetText("atualizado"); }
  void OnAtualizaC1(CCmdUI* estado) { estado->SetCheck(1); }
  void OnAtualizaNome(CCmdUI* estado) { estado->SetText("nome"); }

  DECLARE_MESSAGE_MAP()

 private:
  Registro& registro_;
  std::vector<PaginaDeclarada> declaradas_;
  int pagina_sem_janela_;
  std::vector<std::unique_ptr<Pagina>> paginas_;
};

BEGIN_MESSAGE_MAP(Principal, COndrelDialog)
ON_NOTIFY(TCN_SELCHANGE, ID_ABAS, OnTrocaAba)
ON_UPDATE_COMMAND_UI(ID_B1, OnAtualizaB1)
ON_UPDATE_COMMAND_UI(ID_C1, OnAtualizaC1)
ON_UPDATE_COMMAND_UI(ID_NOME, OnAtualizaNome)
END_MESSAGE_MAP()

// A plain screen, built with its template identifier or without (then Create names it),
// resizable when opened so.
class Simples : public COndrelDialog {
 public:
  // With this constructor the object knows no template until Create names one, and Enter handling
  // stays off until HabilitaEnter. The constructor with an identifier has it on from the start.
  explicit Simples(Registro& registro) : registro_(registro) {}
  Simples(Registro& registro, UINT id) : COndrelDialog(id, nullptr), registro_(registro) {}
  using COndrelDialog::AdicionaExcecaoEnter;

 protected:
  void OnOK() override { registro_.push_back("simples OK"); }
  void OnEspecie() { registro_.push_back("simples clique"); }
  DECLARE_MESSAGE_MAP()

 private:
  Registro& registro_;
};

// Simples declares no OnCreate or OnPaint, so these two entries run the ones inherited from
// COndrelDialog.
BEGIN_MESSAGE_MAP(Simples, COndrelDialog)
ON_BN_CLICKED(ID_ESPECIE, OnEspecie)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

}  // namespace

class COndrelDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { DeclaraTelas(); }

  void Abre(Principal& tela) {
    ASSERT_TRUE(tela.Create(IDD_PRINCIPAL));
    AfxPumpUntilIdle();
  }

  // GetDlgItem searches direct children, so a page's control has to be looked up from the page's
  // window and not from the main screen's.
  HWND Item(Pagina& pagina, int id) { return ::GetDlgItem(pagina.m_hWnd, id); }

  // The tab's rectangle is in client coordinates and the simulated click takes a screen point,
  // hence the conversion. An index without a tab fails the assertion.
  void ClicaAba(CTabCtrl& abas, int indice) {
    CRect aba;
    ASSERT_TRUE(abas.GetItemRect(indice, &aba));
    POINT ponto = aba.CenterPoint();
    ::ClientToScreen(abas.m_hWnd, &ponto);
    usuario_.Clica(ponto);
  }

  // The current page is the only one shown.
  void EsperaPagina(Principal& tela, int atual) {
    EXPECT_EQ(tela.m_abas.GetCurSel(), atual);
    // Both pages are checked, so the screen must have been built with two. The double negation
    // turns the BOOL into a bool that can be compared with the condition.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(!!tela.Pag(i).IsWindowVisible(), i == atual) << "page " << i;
  }

  // The clock is declared before the user because members are built in that order and the user is
  // constructed from it.
  TestClock relogio_;
  UsuarioSimulado usuario_{relogio_};
  Registro registro_;
};

TEST_F(COndrelDialogTest, EnterWalksTheFieldsClicksPushButtonsAndCrossesThePages) {
  Principal tela(registro_);
  Abre(tela);
  Pagina& um = tela.Pag(0);
  Pagina& dois = tela.Pag(1);
  usuario_.Clica(Item(um, ID_A1));
  for (int id : {ID_C1, ID_R1, ID_A2}) {
    usuario_.Tecla(VK_RETURN);
    EXPECT_EQ(::GetFocus(), Item(um, id));
  }
  // Enter passed through the check box and the radio button on the way to ID_A2, and neither was
  // ticked by it.
  EXPECT_EQ(::IsDlgButtonChecked(um.m_hWnd, ID_C1), BST_UNCHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(um.m_hWnd, ID_R1), BST_UNCHECKED);

  usuario_.Tecla(VK_RETURN);  // past the page's last field
  EsperaPagina(tela, 1);
  // The log holds this single entry: steps within the page tell nobody, and with neither page
  // focus nor callback set the crossing goes out as the default message.
  EXPECT_EQ(registro_, Registro{"um mensagem avancar"});

  usuario_.Clica(Item(dois, ID_B1));
  usuario_.Tecla(VK_RETURN);
  EXPECT_EQ(::GetFocus(), Item(dois, ID_BOTAO));
  // On a push button Enter clicks and the focus stays, in contrast to the check box and radio
  // button of page one.
  usuario_.Tecla(VK_RETURN);
  EXPECT_EQ(::GetFocus(), Item(dois, ID_BOTAO));
  EXPECT_EQ(registro_.back(), "dois clique");

  usuario_.Espera(1000);  // a second click at once would be a double click
  usuario_.Clica(Item(dois, ID_B1));
  usuario_.TeclaShift(VK_RETURN);  // back from the page's first field
  EsperaPagina(tela, 0);
  EXPECT_EQ(registro_.back(), "dois mensagem voltar");

  ClicaAba(tela.m_abas, 1);
  EsperaPagina(tela, 1);
  usuario_.Clica(Item(dois, ID_B2));
  usuario_.Tecla(VK_RETURN);  // past the last page's last field: out of the tab control
  // Enter does not wrap from the last page to the first as the Ctrl keys do. The focus leaves for
  // the control after the tab control, and page two stays current.
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(tela.m_hWnd, ID_DEPOIS));
  EsperaPagina(tela, 1);
}

TEST_F(COndrelDialogTest, CtrlKeysSwitchPagesWithWrapAroundAndPageFocusFollows) {
  Principal tela(registro_);
  Abre(tela);
  // Page focus must be set on both pages, as each of them is left and entered in turn. It also
  // keeps the log empty, which the last expectation checks.
  tela.Pag(0).SetFocoPasta(true);
  tela.Pag(1).SetFocoPasta(true);
  usuario_.Clica(Item(tela.Pag(0), ID_A1));
  struct Passo {
    const char* teclas;
    void (UsuarioSimulado::*tecla)(UINT);
    UINT vk;
    int pagina;
    int foco;
  };
  // The steps build on each other: the current page goes 0, 1, 0, 1, 0, 1. Going forward lands on
  // the first field of the new page and going back on its last, so page two is entered once at
  // ID_B1 and twice at ID_B2.
  const Passo passos[] = {
      {"Ctrl+PgDn", &UsuarioSimulado::TeclaCtrl, VK_NEXT, 1, ID_B1},
      {"Ctrl+PgDn on the last page wraps", &UsuarioSimulado::TeclaCtrl, VK_NEXT, 0, ID_A1},
      {"Ctrl+PgUp on the first page wraps, focus on the last field", &UsuarioSimulado::TeclaCtrl,
       VK_PRIOR, 1, ID_B2},
      {"Ctrl+Tab", &UsuarioSimulado::TeclaCtrl, VK_TAB, 0, ID_A1},
      {"Ctrl+Shift+Tab", &UsuarioSimulado::TeclaCtrlShift, VK_TAB, 1, ID_B2},
  };
  for (const Passo& passo : passos) {
    SCOPED_TRACE(passo.teclas);
    (usuario_.*passo.tecla)(passo.vk);
    EsperaPagina(tela, passo.pagina);
    EXPECT_EQ(::GetFocus(), Item(tela.Pag(passo.pagina), passo.foco));
  }
  EXPECT_TRUE(registro_.empty());
}

// Page-focus mode wins over the callback, the callback over the message.
TEST_F(COndrelDialogTest, APageSwitchIsToldByPageFocusOrCallbackOrMessage) {
  struct Caso {
    const char* nome;
    bool foco_pasta;
    bool callback;
    UINT mensagem;
    Registro esperado;
    int foco;
  };
  // The first case sets the callback as well as page focus, so its empty log proves the
  // precedence. A mensagem of 0 leaves the page's default message in place. ID_ABAS is the
  // expected focus where the log is written, because the test's handlers do not move it.
  const Caso casos[] = {
      {"page focus", true, true, 0, {}, ID_B1},
      {"callback", false, true, 0, {"um callback avancar"}, ID_ABAS},
      {"message 1125", false, false, 0, {"um mensagem avancar"}, ID_ABAS},
      {"a message of its own", false, false, kMensagemPropria, {"um propria avancar"}, ID_ABAS},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    registro_.clear();
    // A new screen for each case keeps one page's settings from reaching the next case.
    Principal tela(registro_);
    Abre(tela);
    Pagina& um = tela.Pag(0);
    um.SetFocoPasta(caso.foco_pasta);
    if (caso.callback) um.SetTrocaPagina(static_cast<PPTrocaPagina>(&Pagina::TrocouPagina));
    if (caso.mensagem) um.SetMensagemTrocaPagina(caso.mensagem);
    usuario_.Clica(Item(um, ID_A1));
    usuario_.TeclaCtrl(VK_NEXT);
    EsperaPagina(tela, 1);
    EXPECT_EQ(registro_, caso.esperado);
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), caso.foco);
  }
}

TEST_F(COndrelDialogTest, EnterPastTheLastPageOfATabControlAloneOnAPageSwitchesTheOuterOne) {
  // The first outer page holds two copies of page two, named "um1" and "um2"; the second outer
  // page is a plain one.
  Principal tela(registro_, {{IDD_PAGINA_ABAS, {IDD_PAGINA_DOIS, IDD_PAGINA_DOIS}}, {IDD_PAGINA_UM}});
  Abre(tela);
  Pagina& abas = tela.Pag(0);
  ClicaAba(abas.m_internas, 1);
  EXPECT_EQ(abas.m_internas.GetCurSel(), 1);
  ASSERT_TRUE(abas.Sub(1).IsWindowVisible());
  EXPECT_FALSE(abas.Sub(0).IsWindowVisible());

  usuario_.Clica(Item(abas.Sub(1), ID_B2));
  usuario_.Tecla(VK_RETURN);
  EsperaPagina(tela, 1);
  // The inner tab control keeps its selection while the outer one goes from 0 to 1. The log names
  // "um2", the page where the key was pressed, not the page "um" that holds it.
  EXPECT_EQ(abas.m_internas.GetCurSel(), 1);
  EXPECT_EQ(registro_, Registro{"um2 mensagem avancar"});
}

TEST_F(COndrelDialogTest, TabAsEnterLeavesTabToTheDialogButAtThePageEnds) {
  Principal tela(registro_);
  Abre(tela);
  Pagina& um = tela.Pag(0);
  Pagina& dois = tela.Pag(1);
  for (Pagina* pagina : {&um, &dois}) {
    pagina->SetTabComoEnter(true);
    pagina->SetFocoPasta(true);
  }
  usuario_.Clica(Item(um, ID_A1));
  for (int id : {ID_C1, ID_R1, ID_A2}) {
    usuario_.Tecla(VK_TAB);
    EXPECT_EQ(::GetFocus(), Item(um, id));
  }
  // ID_A2 is the last field of its page, so this Tab crosses to page two and page focus puts it on
  // ID_B1. Shift+Tab from there returns to ID_A2, the last field, not to ID_A1.
  usuario_.Tecla(VK_TAB);
  EsperaPagina(tela, 1);
  EXPECT_EQ(::GetFocus(), Item(dois, ID_B1));
  usuario_.TeclaShift(VK_TAB);
  EsperaPagina(tela, 0);
  EXPECT_EQ(::GetFocus(), Item(um, ID_A2));
}

TEST_F(COndrelDialogTest, OkAndCancelOfAPageReachTheOwnerOfTheTabControlAndThePageStays) {
  Principal tela(registro_);
  Abre(tela);
  Pagina& um = tela.Pag(0);
  // Excluding the field makes Enter act as the dialog's OK instead of moving to the next field,
  // while Escape gives Cancel.
  um.AdicionaExcecaoEnter(ID_A1);
  usuario_.Clica(Item(um, ID_A1));
  usuario_.Tecla(VK_RETURN);
  usuario_.Tecla(VK_ESCAPE);
  EXPECT_EQ(registro_, (Registro{"principal OK", "principal Cancelar"}));
  // CDialog's own OnOK and OnCancel end the dialog and hide its window, so a page still visible
  // shows that they did not run on it.
  EXPECT_TRUE(um.IsWindowVisible());
  EXPECT_EQ(::GetFocus(), Item(um, ID_A1));
}

TEST_F(COndrelDialogTest, EnterWaitsForHabilitaEnterWithoutTemplateAndAnExcludedFieldReachesTheDefaultButton) {
  Simples tela(registro_);
  ASSERT_TRUE(tela.Create(IDD_SIMPLES));
  AfxPumpUntilIdle();
  HWND e1 = ::GetDlgItem(tela.m_hWnd, ID_E1);
  HWND e2 = ::GetDlgItem(tela.m_hWnd, ID_E2);
  usuario_.Clica(e1);
  usuario_.Tecla(VK_RETURN);
  // Enter handling is still off here, so the key reaches the default button and the focus does not
  // move.
  EXPECT_EQ(registro_, Registro{"simples OK"});
  EXPECT_EQ(::GetFocus(), e1);

  tela.HabilitaEnter(true);
  usuario_.Tecla(VK_RETURN);
  EXPECT_EQ(::GetFocus(), e2);
  // The log still has its one entry: this Enter was spent on moving from the first field to the
  // second.
  EXPECT_EQ(registro_.size(), 1u);

  tela.AdicionaExcecaoEnter(ID_E2);
  usuario_.Tecla(VK_RETURN);
  EXPECT_EQ(::GetFocus(), e2);
  EXPECT_EQ(registro_, (Registro{"simples OK", "simples OK"}));
}

// The kind is the style's low byte: only the check-box and radio-button kinds move on, so a
// three-state box, a group box and a check box with its text on the left are clicked.
TEST_F(COndrelDialogTest, EnterClicksEveryButtonKindButCheckBoxesAndRadioButtons) {
  // Built with the identifier so that Enter handling is on without a call to HabilitaEnter.
  Simples tela(registro_, IDD_SIMPLES);
  ASSERT_TRUE(tela.Create(IDD_SIMPLES));
  AfxPumpUntilIdle();
  HWND botao = ::GetDlgItem(tela.m_hWnd, ID_ESPECIE);
  struct Caso {
    DWORD especie;
    bool clica;
  };
  // In the last case the low byte is 0x03 | 0x20 = 0x23, which no longer equals the check-box kind
  // 0x03, so the button is clicked.
  const Caso casos[] = {{BS_PUSHBUTTON, true},      {BS_CHECKBOX, false},
                        {BS_AUTOCHECKBOX, false},   {BS_RADIOBUTTON, false},
                        {BS_3STATE, true},          {BS_AUTO3STATE, false},
                        {BS_GROUPBOX, true},        {BS_AUTORADIOBUTTON, false},
                        {BS_AUTOCHECKBOX | BS_LEFTTEXT, true}};
  // One button is restyled for each case. The whole style is replaced, so WS_CHILD, WS_VISIBLE and
  // WS_TABSTOP have to be given again along with the kind. The log is emptied at the end so that
  // each case counts from zero.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.especie);
    ::SetWindowLongA(botao, GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | caso.especie));
    ::SetFocus(botao);
    usuario_.Tecla(VK_RETURN);
    EXPECT_EQ(::GetFocus(), caso.clica ? botao : ::GetDlgItem(tela.m_hWnd, IDOK));
    EXPECT_EQ(registro_.size(), caso.clica ? 1u : 0u);
    registro_.clear();
  }
}

// Without pages there is nothing to switch to and without a current page nothing to switch from:
// the keys stay with the page, no page moves and nobody is told.
TEST_F(COndrelDialogTest, APageSwitchWithoutPagesOrWithoutACurrentPageIsNotPossible) {
  Principal tela(registro_);
  Abre(tela);
  // Setting the selection from code sends no TCN_SELCHANGE, so page one stays on screen and can
  // take the focus although no tab is current.
  tela.m_abas.SetCurSel(-1);
  CQVTabCtrl vazias;
  ASSERT_TRUE(vazias.Create(WS_CHILD | WS_VISIBLE, CRect(400, 0, 440, 40), &tela, 99));
  // This page is a child of the empty tab control but is never inserted as an item, and its
  // template is not visible, so it has to be shown by hand. With page focus on, a switch that did
  // take place would show as a moved focus.
  Pagina solta(IDD_PAGINA_UM, "solta", registro_);
  ASSERT_TRUE(solta.Create(IDD_PAGINA_UM, &vazias));
  solta.ShowWindow(SW_SHOW);
  solta.SetFocoPasta(true);
  tela.Pag(0).SetFocoPasta(true);
  for (Pagina* pagina : {&tela.Pag(0), &solta}) {
    SCOPED_TRACE(pagina == &solta ? "no pages" : "no current page");
    ::SetFocus(Item(*pagina, ID_A1));
    usuario_.TeclaCtrl(VK_NEXT);
    usuario_.TeclaCtrl(VK_PRIOR);
    EXPECT_EQ(::GetFocus(), Item(*pagina, ID_A1));
    EXPECT_TRUE(pagina->IsWindowVisible());
  }
  EXPECT_EQ(tela.m_abas.GetCurSel(), -1);
  EXPECT_FALSE(tela.Pag(1).IsWindowVisible());
  EXPECT_EQ(vazias.GetItemCount(), 0);
  EXPECT_TRUE(registro_.empty());
}

TEST_F(COndrelDialogTest, InicializaWithoutSessionGivesCancelAndShowsNothing) {
  Principal tela(registro_);
  EXPECT_EQ(tela.Inicializa(), IDCANCEL);
  EXPECT_EQ(tela.m_hWnd, nullptr);
}

TEST_F(COndrelDialogTest, AResizableDialogHasAThickFrameAGripAndKeepsItsFirstSize) {
  for (bool redimensionavel : {false, true}) {
    SCOPED_TRACE(redimensionavel ? "resizable" : "fixed");
    Simples tela(registro_, IDD_SIMPLES);
    // The script is set before Inicializa because that call runs the dialog and returns after
    // EndDialog. The 7 given there comes back as its result.
    usuario_.RoteiroDoDialogo("Simples", [&](UsuarioSimulado& usuario, HWND dialogo) {
      EXPECT_EQ((::GetWindowLongA(dialogo, GWL_STYLE) & WS_THICKFRAME) != 0, redimensionavel);
      ::InvalidateRect(dialogo, nullptr, TRUE);
      ::UpdateWindow(dialogo);
      CRect cliente;
      ::GetClientRect(dialogo, &cliente);
      // The dialog has just been repainted, so its display list is current. One 16 by 16 grip is
      // expected in the lower right corner of the client area when resizable, and none when fixed.
      int garras = 0;
      for (const PaintRecord& registro : WindowDisplayList(dialogo)) {
        if (registro.kind != PaintKind::kDrawFrameControl) continue;
        ++garras;
        EXPECT_EQ(CRect(registro.rect), CRect(cliente.right - 16, cliente.bottom - 16, cliente.right, cliente.bottom));
        EXPECT_EQ(registro.type, DFC_SCROLL);
        EXPECT_EQ(registro.flags, DFCS_SCROLLSIZEGRIP);
      }
      EXPECT_EQ(garras, redimensionavel ? 1 : 0);
      CRect inicial;
      ::GetWindowRect(dialogo, &inicial);
      usuario.ArrastaMoldura(dialogo, inicial.Width() - 50, inicial.Height() - 30);
      CRect agora;
      ::GetWindowRect(dialogo, &agora);
      // Dragging the frame 50 by 30 smaller leaves the first size, which acts as the minimum;
      // dragging it 40 by 20 larger is taken in full. Both passes of the loop expect this.
      EXPECT_EQ(agora, inicial);
      usuario.ArrastaMoldura(dialogo, inicial.Width() + 40, inicial.Height() + 20);
      ::GetWindowRect(dialogo, &agora);
      EXPECT_EQ(agora.Size(), CSize(inicial.Width() + 40, inicial.Height() + 20));
      ::EndDialog(dialogo, 7);
    });
    EXPECT_EQ(tela.Inicializa("EMPRESA", 3, 77, redimensionavel), 7);
    EXPECT_EQ(tela.GetEmpresa(), CString("EMPRESA"));
    EXPECT_EQ(tela.GetUsuario(), 3);
    EXPECT_EQ(tela.GetNumeroSessao(), 77);
  }
  Simples tela(registro_, IDD_SIMPLES);
  // Stores the session without running the dialog, so that the later Inicializa without arguments
  // finds one. Without it that call would give IDCANCEL, as the test above shows.
  tela.InicializaSemDoModal("EMPRESA", 3, 77, false);
  usuario_.RoteiroDoDialogo("Simples", [](UsuarioSimulado&, HWND dialogo) { ::EndDialog(dialogo, 5); });
  EXPECT_EQ(tela.Inicializa(), 5) << "with a session the dialog runs";
}

// The idle update reaches the main screen's controls and every page's, through the page windows
// of the tab control, with the main screen as the target; a page item without a window is passed
// over; controls without a handler stay enabled.
TEST_F(COndrelDialogTest, TheIdleUpdateReachesEveryPageAndDisablesNothing) {
  Principal tela(registro_, {{IDD_PAGINA_UM}, {IDD_PAGINA_DOIS}}, 1);
  usuario_.RoteiroDoDialogo("Principal", [&](UsuarioSimulado&, HWND dialogo) {
    EXPECT_EQ(tela.m_abas.GetItemCount(), 3);
    EXPECT_EQ(UsuarioSimulado::Texto(::GetDlgItem(dialogo, ID_NOME)), "nome");
    EXPECT_EQ(::IsDlgButtonChecked(tela.Pag(0).m_hWnd, ID_C1), BST_CHECKED);
    EXPECT_EQ(UsuarioSimulado::Texto(Item(tela.Pag(1), ID_B1)), "atualizado");
    EXPECT_TRUE(::IsWindowEnabled(Item(tela.Pag(1), ID_BOTAO)));

    // With the switch on, a push button is disabled unless the target has a command for it.
    tela.Pag(1).UpdateDialogControls(&tela.Pag(1), TRUE);
    EXPECT_TRUE(::IsWindowEnabled(Item(tela.Pag(1), ID_BOTAO)));
    // The page has a click handler for ID_BOTAO and so kept it enabled as its own target; the main
    // screen's map has none, so the button is disabled. ID_B2 is an edit, which this switch leaves
    // alone.
    tela.Pag(1).UpdateDialogControls(&tela, TRUE);
    EXPECT_FALSE(::IsWindowEnabled(Item(tela.Pag(1), ID_BOTAO)));
    EXPECT_TRUE(::IsWindowEnabled(Item(tela.Pag(1), ID_B2)));
    // OK stays enabled because CDialog has a command handler for IDOK, which the main screen
    // inherits.
    tela.UpdateDialogControls(&tela, TRUE);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialogo, IDOK)));
    ::EndDialog(dialogo, IDOK);
  });
  EXPECT_EQ(tela.Inicializa("EMPRESA", 1, 1, false), IDOK);
}

// F1 on a field of the dialog shows the field's topic of the module's map for this program; a
// field not in the map shows nothing, and the dialog takes the request either way.
class COndrelDialogAjudaTest : public TelaAjuda {
 protected:
  // This fixture does not derive from COndrelDialogTest, so it has to register the templates
  // itself.
  void SetUp() override {
    TelaAjuda::SetUp();
    DeclaraTelas();
  }
};

TEST_F(COndrelDialogAjudaTest, F1OnAFieldShowsItsTopicAndTheDialogTakesTheRequest) {
  // The map's element carries the name of this test program. It lists 401, which is ID_E1, and
  // leaves out 402, which is ID_E2, so one field has a topic and the other has none.
  EscreveMapa("<?xml version=\"1.0\"?>\n<mapa><test_controls_dialog helpFile=\"tela.chm\">"
              "<c idHelp=\"401\" link=\"simples.htm#e1\"/></test_controls_dialog></mapa>\n");
  Registro registro;
  Simples tela(registro);
  ASSERT_TRUE(tela.Create(IDD_SIMPLES));
  AfxPumpUntilIdle();
  HWND e1 = ::GetDlgItem(tela.m_hWnd, ID_E1);
  ::SetFocus(e1);  // the fixture's own screen lies over this one
  usuario_.Tecla(VK_F1);
  const std::vector<HtmlHelpCall> chamadas = HtmlHelpCalls();
  ASSERT_EQ(chamadas.size(), 1u);
  EXPECT_EQ(chamadas[0].caller, e1);
  EXPECT_EQ(chamadas[0].file, DiretorioAjuda() + "tela.chm");
  EXPECT_EQ(chamadas[0].topic, "simples.htm#e1");

  HWND e2 = ::GetDlgItem(tela.m_hWnd, ID_E2);
  // The request is sent directly for the unlisted field so that its return value can be read. It
  // is TRUE although no topic opens, and the count of help calls stays at 1.
  HELPINFO fora_do_mapa{sizeof(HELPINFO), HELPINFO_WINDOW, ID_E2, e2, 0, {0, 0}};
  EXPECT_TRUE(tela.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&fora_do_mapa)));
  EXPECT_EQ(HtmlHelpCalls().size(), 1u);
}
