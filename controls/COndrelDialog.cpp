/*
 * Gives dialogs a stored session, a minimum size, an optional sizing frame and keyboard navigation
 * in which Enter moves between controls and tab pages. The session is stored first, then the
 * window opens and OnInitDialog starts the navigation. From there PreTranslateMessage asks the
 * navigation about each message, which it either leaves to CDialog or consumes by clicking a
 * button, moving the focus or switching pages. On a page of a tab control, OK and Cancel go to the
 * window that holds the tab control.
 */
#include "controls/COndrelDialog.h"

#include <algorithm>
#include <cstring>

#include "controls/AjudaContexto.h"
#include "platform/mfc/CCmdUI.h"
#include "platform/mfc/CDC.h"
#include "platform/win32/gdi.h"
#include "platform/win32/input.h"
#include "platform/win32/tabcontrol.h"

namespace {

// The check-box and radio-button kinds of a button style's low byte, on which Enter moves on
// instead of clicking. Other kinds, group boxes and three-state boxes included, are clicked.
bool EnterMoveAdiante(DWORD estilo) {
  switch (estilo & 0xFF) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
      return true;
    default:
      return false;
  }
}

bool EhBotaoDeClique(HWND controle) {
  char classe[23] = "";
  ::GetClassNameA(controle, classe, sizeof classe);
  if (std::strcmp(classe, "Button") != 0) return false;
  return !EnterMoveAdiante(static_cast<DWORD>(::GetWindowLongA(controle, GWL_STYLE)));
}

// The page's window handle is expected in the lParam of its tab item, so whoever inserts a page
// has to store it there. Null when the item cannot be read.
HWND JanelaDaPagina(HWND tab, int pagina) {
  TCITEMA item{};
  item.mask = TCIF_PARAM;
  if (!::SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(pagina), reinterpret_cast<LPARAM>(&item)))
    return nullptr;
  return reinterpret_cast<HWND>(item.lParam);
}

int PaginaAtual(HWND tab) { return static_cast<int>(::SendMessageA(tab, TCM_GETCURSEL, 0, 0)); }

// The focus goes to the tab stop after (or before) the tab control in the window that holds it.
void SaiDoTab(HWND tab, bool voltar) {
  HWND alvo = ::GetNextDlgTabItem(::GetParent(tab), tab, voltar);
  if (alvo) ::SetFocus(alvo);
}

}  // namespace

// ---- CNavegacaoEnter ----

void CNavegacaoEnter::Inicia(CWnd* dialogo) {
  m_pDialogo = dialogo;
  m_hPrimeiroControle = ::GetNextDlgTabItem(dialogo->m_hWnd, nullptr, FALSE);
  CWnd* pai = CWnd::FromHandlePermanent(::GetParent(dialogo->m_hWnd));
  m_bEhPasta = pai && pai->IsKindOf(RUNTIME_CLASS(CTabCtrl));
}

void CNavegacaoEnter::SetPrimeiroControle(HWND controle) {
  if (!controle && m_pDialogo) controle = ::GetNextDlgTabItem(m_pDialogo->m_hWnd, nullptr, FALSE);
  m_hPrimeiroControle = controle;
}

bool CNavegacaoEnter::EhExcecao(int id) const {
  return std::find(m_excecoes.begin(), m_excecoes.end(), id) != m_excecoes.end();
}

// True leaves the message to the dialog's normal handling, false means it was consumed here. The
// page-switching methods answer the other way round, true when they dealt with the key, hence the
// negations.
bool CNavegacaoEnter::DeixaAoDialogo(const MSG* mensagem) {
  if (mensagem->message != WM_KEYDOWN || !m_pDialogo) return true;
  const UINT tecla = static_cast<UINT>(mensagem->wParam);
  if (!m_bHabilitaEnter && tecla != VK_TAB && tecla != VK_PRIOR && tecla != VK_NEXT) return true;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (m_bEhPasta && ctrl && (tecla == VK_NEXT || tecla == VK_PRIOR || tecla == VK_TAB))
    return !TrocaComCtrl(tecla, shift);
  const bool tab_como_enter = tecla == VK_TAB && m_bTabComoEnter;
  if (tecla != VK_RETURN && !tab_como_enter) return true;
  HWND foco = ::GetFocus();
  if (!foco) return true;
  // Exceptions are tested before buttons, so an excepted button gets the dialog's usual Enter. The
  // click below is posted, not sent, so its handler runs only after this message is done with.
  if (!tab_como_enter && EhExcecao(::GetDlgCtrlID(foco))) return true;
  if (!tab_como_enter && EhBotaoDeClique(foco)) {
    ::PostMessageA(foco, BM_CLICK, 0, 0);
    return false;
  }
  return EnterEmControle(foco, shift, tab_como_enter);
}

bool CNavegacaoEnter::TrocaComCtrl(UINT tecla, bool shift) {
  if (tecla == VK_NEXT) return TrocaPagina(false, true, false);
  if (tecla == VK_PRIOR) return TrocaPagina(true, true, false);
  return TrocaPagina(shift, true, true);
}

// Enter (or Tab as Enter) on a control that is not clicked: the next control, or the next page
// past the dialog's ends.
bool CNavegacaoEnter::EnterEmControle(HWND foco, bool shift, bool tab_como_enter) {
  HWND dialogo = m_pDialogo->m_hWnd;
  m_hPrimeiroControle = ::GetNextDlgTabItem(dialogo, nullptr, FALSE);
  HWND proximo = ::GetNextDlgTabItem(dialogo, foco, shift);
  if (!proximo) return false;
  // GetNextDlgTabItem wraps round: with tab stops A, B, C, Enter on C finds A, the first, and so
  // marks an end, as does Shift+Enter on A. When the dialog is no page, TrocaPagina gives false
  // and the negation leaves the key to the dialog, where Enter can reach the default button.
  const bool na_ponta = shift ? foco == m_hPrimeiroControle : proximo == m_hPrimeiroControle;
  if (na_ponta) return !TrocaPagina(shift, false, true);
  if (tab_como_enter) return true;
  ::SendMessageA(::GetParent(proximo), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(proximo), TRUE);
  return false;
}

// False when no switch is possible: the dialog is no page, or its tab control is gone.
bool CNavegacaoEnter::TrocaPagina(bool voltar, bool circular, bool externo) {
  if (!m_bEhPasta) return false;
  HWND tab = ::GetParent(m_pDialogo->m_hWnd);
  if (!::IsWindow(tab)) return false;
  return TrocaPaginaDe(tab, voltar, circular, externo);
}

bool CNavegacaoEnter::TrocaPaginaDe(HWND tab, bool voltar, bool circular, bool externo) {
  const int paginas = static_cast<int>(::SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
  const int atual = PaginaAtual(tab);
  // Without pages or without a current page there is nothing to switch from.
  if (paginas <= 0 || atual < 0 || atual >= paginas) return false;
  if (!circular && atual == (voltar ? 0 : paginas - 1)) {
    SemTroca(tab, voltar, circular, externo);
    return true;
  }
  // Adding paginas - 1 steps back without a negative remainder. With 3 pages, back from 0 gives (0
  // + 2) % 3 = 2 and forward from 2 gives (2 + 1) % 3 = 0. Without wrap-around the ends were
  // handled above, so the step stays in range.
  const int nova = circular ? (atual + (voltar ? paginas - 1 : 1)) % paginas
                            : atual + (voltar ? -1 : 1);
  HWND janela_atual = JanelaDaPagina(tab, atual);
  ::ShowWindow(janela_atual, SW_HIDE);
  ::SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(nova), 0);
  ::ShowWindow(JanelaDaPagina(tab, nova), SW_SHOW);
  // The selection is read back because it may not have changed: with a single page, wrapping gives
  // page 0 again. The page hidden above is then shown once more.
  if (PaginaAtual(tab) == atual) {
    ::ShowWindow(janela_atual, SW_SHOW);
    SemTroca(tab, voltar, circular, externo);
    return true;
  }
  AposTroca(tab, nova, voltar);
  return true;
}

// The page stayed: an outer tab control may switch instead; else, without wrap-around, the focus
// leaves the tab control.
void CNavegacaoEnter::SemTroca(HWND tab, bool voltar, bool circular, bool externo) {
  if (externo && TrocaPaginaExterna(tab, voltar)) return;
  if (!circular) SaiDoTab(tab, voltar);
}

// A tab control alone on a page of another tab control hands the switch to that outer one.
bool CNavegacaoEnter::TrocaPaginaExterna(HWND tab, bool voltar) {
  HWND dono = ::GetParent(tab);
  // A tab control alone on its page is its own next tab stop. The outer switch neither wraps nor
  // climbs further, so at the outer end the focus leaves that tab control.
  if (!dono || ::GetNextDlgTabItem(dono, tab, FALSE) != tab) return false;
  HWND externo = ::GetParent(dono);
  char classe[127] = "";
  if (!externo || !::GetClassNameA(externo, classe, sizeof classe)) return false;
  if (!std::strstr(classe, "TabControl")) return false;
  return TrocaPaginaDe(externo, voltar, false, false);
}

void CNavegacaoEnter::AposTroca(HWND tab, int nova, bool voltar) {
  if (m_bFocoPasta) {
    HWND pagina = JanelaDaPagina(tab, nova);
    HWND primeiro = ::GetNextDlgTabItem(pagina, nullptr, FALSE);
    // Going back lands on the page's last control, since the tab stop before the first wraps round
    // to it.
    HWND alvo = voltar ? ::GetNextDlgTabItem(pagina, primeiro, TRUE) : primeiro;
    if (alvo) ::SetFocus(alvo);
    return;
  }
  // The method is called on the dialog that had the key, not on the new page, and the cast
  // requires that dialog to be a COndrelDialog. Without a method, the same dialog gets a message
  // instead.
  if (m_pfnTrocaPagina) {
    (static_cast<COndrelDialog*>(m_pDialogo)->*m_pfnTrocaPagina)(m_pDialogo, voltar);
    return;
  }
  m_pDialogo->SendMessage(m_nMensagemTrocaPagina, voltar, 0);
}

// ---- COndrelDialog ----

IMPLEMENT_DYNAMIC(COndrelDialog, CDialog)

BEGIN_MESSAGE_MAP(COndrelDialog, CDialog)
ON_MESSAGE(WM_KICKIDLE, OnIdleUpdateCmdUI)
ON_WM_GETMINMAXINFO()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

COndrelDialog::COndrelDialog() = default;

COndrelDialog::COndrelDialog(UINT nIDTemplate, CWnd* pParentWnd, HINSTANCE hInstance)
    : CDialog(nIDTemplate, pParentWnd, hInstance) {
  m_navegacao.SetHabilitaEnter(true);
  m_inicializa.Finaliza();
}

void COndrelDialog::PreparaSessao(const char* empresa, unsigned short usuario, int32_t sessao,
                                  bool redimensionavel) {
  m_inicializa.Inicializa(CString(empresa), usuario, sessao);
  m_bRedimensionavel = redimensionavel;
  OnInicializa();
}

int COndrelDialog::Inicializa(const char* empresa, unsigned short usuario, int32_t sessao,
                              bool redimensionavel) {
  PreparaSessao(empresa, usuario, sessao, redimensionavel);
  return static_cast<int>(DoModal());
}

void COndrelDialog::InicializaSemDoModal(const char* empresa, unsigned short usuario,
                                         int32_t sessao, bool redimensionavel) {
  PreparaSessao(empresa, usuario, sessao, redimensionavel);
}

int COndrelDialog::Inicializa() {
  // Without a stored session the dialog does not open, and the caller gets the same answer as from
  // a cancelled one.
  if (!m_inicializa.GetInicializado()) return IDCANCEL;
  return static_cast<int>(DoModal());
}

void COndrelDialog::OnLinhaSelecionadaGrid(UINT, bool, CDWordArray*) {}

void COndrelDialog::OnLinhaSelecionadaGrid(UINT, int32_t) {}

void COndrelDialog::OnInicializa() {}

BOOL COndrelDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The size at this point becomes the minimum for resizing. The navigation starts after the base
  // has run because it looks for the dialog's controls.
  GetWindowRect(&m_rectMinimo);
  m_navegacao.Inicia(this);
  return TRUE;
}

void COndrelDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  const CRect minimo(m_rectMinimo);
  // Windows also asks for the limits while the window is being created; as long as no size is
  // stored, its defaults stay.
  if (!minimo.IsRectEmpty()) {
    lpMMI->ptMinTrackSize.x = minimo.Width();
    lpMMI->ptMinTrackSize.y = minimo.Height();
  }
  CDialog::OnGetMinMaxInfo(lpMMI);
}

// This class's message map has no entry for WM_CREATE or WM_PAINT, so a derived dialog that wants
// the sizing frame and the grip has to list both in its own.
int COndrelDialog::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
  if (m_bRedimensionavel) ModifyStyle(0, WS_THICKFRAME);
  return 0;
}

void COndrelDialog::OnPaint() {
  // Built even when no grip is drawn: CPaintDC validates the area to repaint, and without that
  // WM_PAINT would keep coming.
  CPaintDC dc(this);
  if (!m_bRedimensionavel) return;
  CRect cliente;
  GetClientRect(&cliente);
  CRect garra(cliente.right - ::GetSystemMetrics(SM_CXHSCROLL),
              cliente.bottom - ::GetSystemMetrics(SM_CYVSCROLL), cliente.right, cliente.bottom);
  dc.DrawFrameControl(&garra, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

// Controls without an update handler stay enabled: the screens enable and disable their buttons
// themselves. A page whose window is missing (not created yet, or destroyed) is passed over.
LRESULT COndrelDialog::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  UpdateDialogControls(this, FALSE);
  if (!m_pTabCtrl) return 0;
  for (int pagina = 0; pagina < m_pTabCtrl->GetItemCount(); ++pagina) {
    // The pages' controls are updated with this dialog as the command target, so its update
    // handlers serve them too.
    CWnd* janela = m_pTabCtrl->PegaWndPasta(pagina);
    if (janela) janela->UpdateDialogControls(this, FALSE);
  }
  return 0;
}

BOOL COndrelDialog::OnHelpInfo(HELPINFO* pHelpInfo) {
  AjudaContexto(pHelpInfo, "PP");
  return TRUE;
}

bool COndrelDialog::PassaAoDonoDaPasta(UINT id) {
  HWND pai = ::GetParent(m_hWnd);
  char classe[64] = "";
  if (!pai || !::GetClassNameA(pai, classe, sizeof classe)) return false;
  if (std::strcmp(classe, WC_TABCONTROLA) != 0) return false;
  ::SendMessageA(::GetParent(pai), WM_COMMAND, id, 0);
  return true;
}

// On a page CDialog::OnOK does not run, so its UpdateData and EndDialog are skipped and the tab
// control's parent decides what the command does.
void COndrelDialog::OnOK() {
  if (!PassaAoDonoDaPasta(IDOK)) CDialog::OnOK();
}

void COndrelDialog::OnCancel() {
  if (!PassaAoDonoDaPasta(IDCANCEL)) CDialog::OnCancel();
}

BOOL COndrelDialog::PreTranslateMessage(MSG* pMsg) {
  // Has to come before the base, whose dialog handling could otherwise turn Enter into the default
  // button's command. TRUE keeps a consumed message from being dispatched.
  if (m_navegacao.DeixaAoDialogo(pMsg)) return CDialog::PreTranslateMessage(pMsg);
  return TRUE;
}
