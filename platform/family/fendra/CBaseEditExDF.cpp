/*
 * Checks a code edit's text when the focus leaves it and runs the lookup buttons to its right.
 * OnKillFocus filters the focus changes that count and calls ValidaValor, which asks the derived
 * control about the text, stores the value state and writes the description; a refusal ends in a
 * posted message that OnDevolveFoco answers. A button click comes back to the edit as a command,
 * and OnCommand starts either a dialog through FazConsulta or the multiple-lookup callback. The
 * buttons are made when the edit gets its window and deleted in OnDestroy.
 */
#include "platform/family/fendra/CBaseEditExDF.h"

#include <memory>

#include "platform/family/fendra/CConsulta.h"

namespace {

// Posted to the edit when leaving it found an unknown code: the focus comes back once the move
// that took it away has ended.
constexpr UINT WM_DEVOLVE_FOCO = 0x8000 + 0x0DF1;

}  // namespace

IMPLEMENT_DYNAMIC(CBotaoConsultaDF, CButton)

BEGIN_MESSAGE_MAP(CBotaoConsultaDF, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

bool CBotaoConsultaDF::CriaAoLado(CWnd* edit, const RECT& area, const char* texto) {
  edit_ = edit;
  return Create(texto, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, area, edit->GetParent(),
                ID_CONSULTA_EDIT) != FALSE;
}

void CBotaoConsultaDF::OnClicked() {
  // SendMessage returns after the edit has handled the command, so a modal lookup runs to its end
  // inside this click and the button object has to last until then.
  edit_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CONSULTA_EDIT, 0), reinterpret_cast<LPARAM>(m_hWnd));
}

IMPLEMENT_DYNAMIC(CBaseEditExDF, CQVEditDF)

BEGIN_MESSAGE_MAP(CBaseEditExDF, CQVEditDF)
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_DESTROY()
  ON_WM_MOVE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_ENABLE, OnEnable)
  ON_MESSAGE(WM_DEVOLVE_FOCO, OnDevolveFoco)
END_MESSAGE_MAP()

CBaseEditExDF::CBaseEditExDF() = default;

CBaseEditExDF::~CBaseEditExDF() {
  // OnDestroy has already nulled both pointers when the window went first, and deleting null does
  // nothing.
  delete btn_consulta_;
  delete btn_multipla_;
}

void CBaseEditExDF::SetText(const char* texto) {
  CQVEditDF::SetText(texto);
  // Text written by the program does not count as a change by the user, so the modify flag is
  // cleared after the write.
  SetModify(FALSE);
}

bool CBaseEditExDF::ValidaValor() {
  CString texto = GetText();
  // The result says whether the user may move on, the state whether a record is named: an empty
  // edit gives true together with the invalid state.
  if (texto.IsEmpty()) {
    estado_valor_ = ESTADO_VALOR_INVALIDO;
    EscreveStatic("");
    return true;
  }
  // Existe gets a local copy, so a change it makes to the string does not reach the window.
  if (!Existe(&texto)) {
    MandaMensagem();
    estado_valor_ = ESTADO_VALOR_INVALIDO;
    EscreveStatic("");
    return false;
  }
  estado_valor_ = ESTADO_VALOR_VALIDO;
  SetStaticText();
  return true;
}

void CBaseEditExDF::OnConsulta(CConsulta*) {}

void CBaseEditExDF::OnEnableBtnConsulta() {
  if (btn_consulta_ && btn_consulta_->m_hWnd) btn_consulta_->EnableWindow(IsWindowEnabled());
}

void CBaseEditExDF::HabilitaInclusao(int habilita) { inclusao_ = habilita; }

void CBaseEditExDF::FazConsulta(CConsulta* consulta) {
  if (!consulta) return;
  // Ownership is taken here; the dialog is deleted on return, after the focus has been put back.
  std::unique_ptr<CConsulta> dono(consulta);
  // Opening the dialog takes the focus from the edit; without this mark OnKillFocus could check a
  // half-typed code in the middle of the lookup.
  em_consulta_ = true;
  OnConsulta(consulta);
  em_consulta_ = false;
  // A click on a button left the focus there; the user goes on typing in the edit.
  CWnd* foco = GetFocus();
  bool num_botao = foco && ((btn_consulta_ && foco->m_hWnd == btn_consulta_->m_hWnd) ||
                            (btn_multipla_ && foco->m_hWnd == btn_multipla_->m_hWnd));
  if (num_botao) SetFocus();
}

void CBaseEditExDF::FazConsulta() { FazConsulta(new CConsulta(nullptr, IDD_CONSULTA)); }

void CBaseEditExDF::Finaliza() {
  empresa_.Empty();
  usuario_ = 0;
  sessao_ = 0;
}

void CBaseEditExDF::SetBitmaps(UINT normal, UINT desabilitado) {
  bitmap_normal_ = normal;
  bitmap_desabilitado_ = desabilitado;
}

bool CBaseEditExDF::Inicializa(const char* empresa, unsigned short usuario, long sessao) {
  empresa_ = empresa;
  usuario_ = usuario;
  sessao_ = sessao;
  return true;
}

void CBaseEditExDF::EnableConsultaMultipla(ConsultaMultipla callback, long contexto) {
  consulta_multipla_ = callback;
  contexto_multipla_ = contexto;
  // Before the window exists the callback is just stored, and PreSubclassWindow makes the button
  // later.
  if (m_hWnd) CriaBotoes();
}

void CBaseEditExDF::SetUsaBtnConsulta(bool usa) {
  usa_btn_consulta_ = usa;
  if (!m_hWnd) return;
  if (!usa) {
    delete btn_consulta_;
    btn_consulta_ = nullptr;
  }
  // Also needed after switching the button off: it moves the second button into the place that
  // became free.
  CriaBotoes();
}

CButton* CBaseEditExDF::GetBtnConsulta() { return btn_consulta_; }

CButton* CBaseEditExDF::GetBtnConsultaMultipla() { return btn_multipla_; }

void CBaseEditExDF::SetStatic(UINT id) { id_static_ = id; }

void CBaseEditExDF::SetStaticText() {
  // With no static bound, GetStaticText is not even asked.
  if (!id_static_) return;
  EscreveStatic(GetStaticText());
}

void CBaseEditExDF::EscreveStatic(const char* texto) {
  CWnd* pai = m_hWnd ? GetParent() : nullptr;
  CWnd* estatico = pai && id_static_ ? pai->GetDlgItem(static_cast<int>(id_static_)) : nullptr;
  if (estatico) estatico->SetWindowText(texto);
}

BOOL CBaseEditExDF::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != ID_CONSULTA_EDIT || HIWORD(wParam) != 0)
    return CQVEditDF::OnCommand(wParam, lParam);
  bool da_multipla = btn_multipla_ && reinterpret_cast<HWND>(lParam) == btn_multipla_->m_hWnd;
  // A click on the second button with no callback set does nothing; it does not fall back to the
  // simple lookup.
  if (da_multipla && consulta_multipla_)
    consulta_multipla_(this, contexto_multipla_);
  else if (!da_multipla)
    FazConsulta();
  return TRUE;
}

void CBaseEditExDF::PreSubclassWindow() {
  CQVEditDF::PreSubclassWindow();
  // From here on the edit has a handle and a parent, which the buttons need for their position.
  CriaBotoes();
}

void CBaseEditExDF::OnKeyDown(UINT, UINT, UINT) { Default(); }

void CBaseEditExDF::OnKillFocus(CWnd* pNewWnd) {
  // The edit finishes its own loss of focus before the check, which may show a message.
  Default();
  if (InSendMessage() || em_consulta_ || flag_consulta_) return;
  // Only a move to another control of the screen is the user leaving the edit: the focus going
  // away with the closing screen or to another window is not, and the edit's own buttons are the
  // way to the lookup.
  HWND novo = pNewWnd ? pNewWnd->m_hWnd : nullptr;
  CWnd* tela = GetParent();
  // IsChild accepts descendants at any depth, so moving to a control nested in another child of
  // the screen is checked too.
  if (!novo || !tela || !::IsChild(tela->m_hWnd, novo)) return;
  if ((btn_consulta_ && novo == btn_consulta_->m_hWnd) ||
      (btn_multipla_ && novo == btn_multipla_->m_hWnd))
    return;
  if (!ValidaValor()) DevolveFoco();
}

void CBaseEditExDF::OnDestroy() {
  // The buttons are the edit's siblings, so Windows does not destroy them along with it. Nulling
  // the pointers lets CriaBotoes make new ones if this object is attached to another window.
  delete btn_consulta_;
  btn_consulta_ = nullptr;
  delete btn_multipla_;
  btn_multipla_ = nullptr;
  Default();
}

void CBaseEditExDF::OnMove(int, int) {
  Default();
  PosicionaBotoes();
}

void CBaseEditExDF::OnSize(UINT, int, int) {
  Default();
  PosicionaBotoes();
}

LRESULT CBaseEditExDF::OnEnable(WPARAM, LPARAM) {
  LRESULT resultado = Default();
  // WM_ENABLE arrives after the window's state has changed, so IsWindowEnabled already gives the
  // new one.
  OnEnableBtnConsulta();
  return resultado;
}

void CBaseEditExDF::DevolveFoco() { PostMessage(WM_DEVOLVE_FOCO); }

LRESULT CBaseEditExDF::OnDevolveFoco(WPARAM, LPARAM) {
  SetFocus();
  // The whole text is selected, so typing replaces the refused code.
  SetSel(0, -1);
  return 0;
}

void CBaseEditExDF::CriaBotoes() {
  // Can be called repeatedly: existing buttons are kept, and one that could not be created stays
  // null and is tried again on the next call.
  if (!GetParent()) return;
  if (usa_btn_consulta_ && !btn_consulta_) btn_consulta_ = CriaBotao(0, "...");
  if (consulta_multipla_ && !btn_multipla_) btn_multipla_ = CriaBotao(btn_consulta_ ? 1 : 0, "+");
  PosicionaBotoes();
}

CBotaoConsultaDF* CBaseEditExDF::CriaBotao(int ordem, const char* texto) {
  auto botao = std::make_unique<CBotaoConsultaDF>();
  // If the window cannot be created the object is freed here; otherwise ownership passes to the
  // caller's member.
  if (!botao->CriaAoLado(this, AreaDoBotao(ordem), texto)) return nullptr;
  return botao.release();
}

void CBaseEditExDF::PosicionaBotoes() {
  int ordem = 0;
  for (CBotaoConsultaDF* botao : {btn_consulta_, btn_multipla_}) {
    if (!botao || !botao->m_hWnd) continue;
    // The place advances just for buttons that exist, so a lone second button sits right against
    // the edit.
    RECT area = AreaDoBotao(ordem++);
    botao->MoveWindow(&area);
  }
}

RECT CBaseEditExDF::AreaDoBotao(int ordem) const {
  CRect edit;
  GetWindowRect(&edit);
  GetParent()->ScreenToClient(&edit);
  // Buttons are squares of the edit's height. An edit from x 100 to 200 and 20 high puts place 0
  // at 200 to 220 and place 1 at 220 to 240.
  int lado = edit.Height();
  int esquerda = edit.right + ordem * lado;
  return RECT{esquerda, edit.top, esquerda + lado, edit.bottom};
}
