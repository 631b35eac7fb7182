/*
 * Turns check, highlight and style calls into messages to the control, which holds the state; the
 * methods here cache nothing.
 */
#include "platform/mfc/CButton.h"

#include "platform/win32/controls.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
  return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const { return static_cast<int>(SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }

void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetState() const {
  return static_cast<UINT>(SendMessageA(m_hWnd, BM_GETSTATE, 0, 0));
}
void CButton::SetState(BOOL bHighlight) {
  SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight));
}
// Keeps the style's low byte, where the button type lies, and drops the WS_ bits: 0x50010003 gives
// 3, BS_AUTOCHECKBOX.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFF; }

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
  SendMessage(BM_SETSTYLE, nStyle, bRedraw);
}
