// The base class of the module's screen dialogs. It opens a dialog with a session (company, user
// number, session number), lets Enter walk the dialog from field to field and across the pages of
// a tab control, lets Ctrl+Tab, Ctrl+PgUp and Ctrl+PgDn switch pages, passes OK and Cancel of a
// page up to the dialog that owns the tab control, keeps the dialog from shrinking below the size
// it was created with, optionally gives it a resizable frame with a size grip, holds the anchors
// of its controls and opens the module's context help on F1.
//
// Pages are dialogs created as children of a tab control, each item of the tab control carrying
// its page's window as its parameter (CQVTabCtrl). A page knows it is one when its parent is a
// CTabCtrl object at OnInitDialog. Page switches by the keyboard hide the page left and show the
// page entered; the page's owner learns of a switch through page-focus mode, the page-change
// callback or the page-change message (in that order of precedence), sent to the page left.
//
// The member order, the navigator's member order and the virtual slots added after CDialog's
// (Inicializa(), Inicializa with the session, InicializaSemDoModal, both OnLinhaSelecionadaGrid,
// OnInicializa) are fixed: the screen programs that load the library derive from this class.
// The tab control is the caller's and must outlive the dialog's use of it. One thread: the
// dialog's.
#pragma once

#include <cstdint>
#include <vector>

#include "access/CPPInicializa.h"
#include "controls/CQVDlgAnchors.h"
#include "platform/family/fendra/CQVTabCtrl.h"
#include "platform/mfc/CArray.h"
#include "platform/mfc/CDialog.h"

class COndrelDialog;

// Called on the page left after a page switch, with that page and whether the switch went back.
using PPTrocaPagina = void (COndrelDialog::*)(CWnd* dialogo, bool voltar);

// The page-change message's default number; wParam is true when the switch went back.
constexpr UINT PP_MENSAGEM_TROCA_PAGINA = WM_USER + 101;

// Enter and page navigation of one dialog, consulted before the dialog's messages are dispatched.
class CNavegacaoEnter {
 public:
  CNavegacaoEnter() = default;

  // Takes the dialog, its first tab stop and whether its parent is a tab control.
  void Inicia(CWnd* dialogo);
  // True leaves the message to the dialog; false means the navigator has handled it.
  bool DeixaAoDialogo(const MSG* mensagem);

  void SetHabilitaEnter(bool habilita) { m_bHabilitaEnter = habilita; }
  void AdicionaExcecao(int id) { m_excecoes.push_back(id); }
  void SetTabComoEnter(bool tab_como_enter) { m_bTabComoEnter = tab_como_enter; }
  void SetFocoPasta(bool foco_pasta) { m_bFocoPasta = foco_pasta; }
  void SetTrocaPagina(PPTrocaPagina troca) { m_pfnTrocaPagina = troca; }
  void SetMensagemTrocaPagina(UINT mensagem) { m_nMensagemTrocaPagina = mensagem; }
  // Null takes the dialog's first tab stop.
  void SetPrimeiroControle(HWND controle);

 private:
  bool TrocaComCtrl(UINT tecla, bool shift);
  bool EnterEmControle(HWND foco, bool shift, bool tab_como_enter);
  bool TrocaPagina(bool voltar, bool circular, bool externo);
  bool TrocaPaginaDe(HWND tab, bool voltar, bool circular, bool externo);
  void SemTroca(HWND tab, bool voltar, bool circular, bool externo);
  bool TrocaPaginaExterna(HWND tab, bool voltar);
  void AposTroca(HWND tab, int nova, bool voltar);
  bool EhExcecao(int id) const;

  bool m_bFocoPasta = false;
  bool m_bHabilitaEnter = false;
  bool m_bEhPasta = false;
  bool m_bTabComoEnter = false;
  CWnd* m_pDialogo = nullptr;
  HWND m_hPrimeiroControle = nullptr;
  PPTrocaPagina m_pfnTrocaPagina = nullptr;
  UINT m_nMensagemTrocaPagina = PP_MENSAGEM_TROCA_PAGINA;
  std::vector<int> m_excecoes;
};

class COndrelDialog : public CDialog {
  DECLARE_DYNAMIC(COndrelDialog)

 public:
  // Enter handling off until HabilitaEnter(true).
  COndrelDialog();
  // Enter handling on. The template is looked up in the module instance given (a library's own
  // dialogs are its own resources).
  COndrelDialog(UINT nIDTemplate, CWnd* pParentWnd, HINSTANCE hInstance = AfxGetResourceHandle());

  // DoModal when the session was initialised, else 2 (cancel) without showing anything.
  virtual int Inicializa();
  // Initialises the session, calls OnInicializa and runs the dialog modally: DoModal's result.
  virtual int Inicializa(const char* empresa, unsigned short usuario, int32_t sessao,
                         bool redimensionavel);
  // The same for a dialog that its caller creates itself.
  virtual void InicializaSemDoModal(const char* empresa, unsigned short usuario, int32_t sessao,
                                    bool redimensionavel);
  // Hooks of a dialog with a grid, told of the selected lines or line.
  virtual void OnLinhaSelecionadaGrid(UINT id, bool selecionado, CDWordArray* linhas);
  virtual void OnLinhaSelecionadaGrid(UINT id, int32_t linha);
  // Called before the dialog is shown.
  virtual void OnInicializa();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CString GetEmpresa() const { return m_inicializa.GetEmpresa(); }
  unsigned short GetUsuario() const { return m_inicializa.GetUsuario(); }
  int32_t GetNumeroSessao() const { return m_inicializa.GetNumeroSessao(); }
  void SetTabCtrl(CQVTabCtrl* tab) { m_pTabCtrl = tab; }
  CQVDlgAnchors* GetDlgAnchor() { return &m_ancoras; }
  void HabilitaEnter(bool habilita) { m_navegacao.SetHabilitaEnter(habilita); }

 protected:
  // The navigator's settings, for derived dialogs.
  void AdicionaExcecaoEnter(int id) { m_navegacao.AdicionaExcecao(id); }
  void SetTabComoEnter(bool tab_como_enter) { m_navegacao.SetTabComoEnter(tab_como_enter); }
  void SetFocoPasta(bool foco_pasta) { m_navegacao.SetFocoPasta(foco_pasta); }
  void SetTrocaPagina(PPTrocaPagina troca) { m_navegacao.SetTrocaPagina(troca); }
  void SetMensagemTrocaPagina(UINT mensagem) { m_navegacao.SetMensagemTrocaPagina(mensagem); }
  void SetPrimeiroControle(HWND controle) { m_navegacao.SetPrimeiroControle(controle); }

  // Handlers for the message maps of derived dialogs (ON_WM_CREATE, ON_WM_PAINT): a resizable
  // dialog gets the thick frame at creation and a size grip in its bottom-right corner.
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnPaint();

  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  // The module's context help for the control; true whether a topic was shown or not.
  BOOL OnHelpInfo(HELPINFO* pHelpInfo);

  DECLARE_MESSAGE_MAP()

 private:
  void PreparaSessao(const char* empresa, unsigned short usuario, int32_t sessao,
                     bool redimensionavel);
  // OK or Cancel of a page goes to the tab control's parent; false when this is no page.
  bool PassaAoDonoDaPasta(UINT id);

  RECT m_rectMinimo{};
  CQVTabCtrl* m_pTabCtrl = nullptr;
  CNavegacaoEnter m_navegacao;
  CQVDlgAnchors m_ancoras;
  bool m_bRedimensionavel = false;
  CPPInicializa m_inicializa;
};
