/*
 * Sits between the family's edit and the entity controls and mostly passes calls on. Inicializa
 * gives the session to both the buffer and the family's edit. The F4, double-click and
 * lookup-button paths end in the virtual FazConsulta, so a derived override sees them; the first
 * two also raise the lookup flag around that call.
 */
#include "controls/CQVPPBaseEdit.h"

#include <new>

IMPLEMENT_DYNAMIC(CQVPPBaseEdit, CBaseEditExDF)

BEGIN_MESSAGE_MAP(CQVPPBaseEdit, CBaseEditExDF)
ON_WM_KEYDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CQVPPBaseEdit::CQVPPBaseEdit() { Limpar(); }

CQVPPBaseEdit::~CQVPPBaseEdit() { Limpar(); }

void CQVPPBaseEdit::Limpar() {
  m_BufferDados.Finaliza();
  m_strMascara.Empty();
  m_bUsaMascara = false;
}

void CQVPPBaseEdit::SetText(const char* texto) { CBaseEditExDF::SetText(texto); }

void CQVPPBaseEdit::OnColar(CString texto) { CQVEditDF::OnColar(texto); }

bool CQVPPBaseEdit::ValidaValor() { return CBaseEditExDF::ValidaValor(); }

void CQVPPBaseEdit::OnConsulta(CConsulta* consulta) { CBaseEditExDF::OnConsulta(consulta); }

void CQVPPBaseEdit::FazConsulta(CConsulta* consulta) {
  if (consulta == nullptr) consulta = new (std::nothrow) CConsulta(nullptr, IDD_CONSULTA);
  CBaseEditExDF::FazConsulta(consulta);
}

void CQVPPBaseEdit::Finaliza() { CBaseEditExDF::Finaliza(); }

void CQVPPBaseEdit::SetBitmaps(UINT normal, UINT desabilitado) { CBaseEditExDF::SetBitmaps(normal, desabilitado); }

// The buffer keeps the new session even when the family's edit refuses it and false is returned.
bool CQVPPBaseEdit::Inicializa(const char* empresa, unsigned short usuario, long sessao) {
  m_BufferDados.Inicializa(CString(empresa), usuario, sessao);
  return CBaseEditExDF::Inicializa(empresa, usuario, sessao);
}

void CQVPPBaseEdit::SetMascara(CString mascara) {
  m_strMascara = mascara;
  // Overrides an earlier SetUsaMascara, so a caller that wants a mask stored but unused calls that
  // afterwards.
  m_bUsaMascara = !m_strMascara.IsEmpty();
}

BOOL CQVPPBaseEdit::PreTranslateMessage(MSG* pMsg) { return CQVEditDF::PreTranslateMessage(pMsg); }

void CQVPPBaseEdit::PreSubclassWindow() { CBaseEditExDF::PreSubclassWindow(); }

void CQVPPBaseEdit::ConsultaComFlag() {
  SetFlagConsulta(1);
  FazConsulta(nullptr);
  SetFlagConsulta(0);
}

// F4 never reaches the family's key handler, with or without a lookup: the window's default
// processing gets it.
void CQVPPBaseEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar != VK_CONSULTA_EDIT) {
    CBaseEditExDF::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  if (GetBtnConsulta() != nullptr) ConsultaComFlag();
  Default();
}

// Neither the family's handler nor Default runs, so the edit's usual word selection does not take
// place.
void CQVPPBaseEdit::OnLButtonDblClk(UINT, CPoint) { ConsultaComFlag(); }

// The multiple-lookup button sends the same command: the family's edit tells it apart by its window.
BOOL CQVPPBaseEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
  CButton* multipla = GetBtnConsultaMultipla();
  const bool daMultipla = multipla != nullptr && reinterpret_cast<HWND>(lParam) == multipla->m_hWnd;
  // wParam is compared whole, so the same identifier with another notification code in its high
  // word goes to the family.
  if (wParam != ID_CONSULTA_EDIT || daMultipla) return CBaseEditExDF::OnCommand(wParam, lParam);
  FazConsulta(new (std::nothrow) CConsulta(nullptr, IDD_CONSULTA));
  return TRUE;
}
