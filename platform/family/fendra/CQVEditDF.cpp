/*
 * Passes the edit's text through virtual operations and turns Ctrl+V into a call of OnColar.
 */
#include "platform/family/fendra/CQVEditDF.h"

#include "platform/win32/input.h"

IMPLEMENT_DYNAMIC(CQVEditDF, CEdit)

CString CQVEditDF::GetText() const {
  CString texto;
  GetWindowText(texto);
  return texto;
}

void CQVEditDF::SetText(const char* texto) { SetWindowText(texto); }

void CQVEditDF::OnColar(CString texto) { ReplaceSel(texto, TRUE); }

BOOL CQVEditDF::PreTranslateMessage(MSG* pMsg) {
  bool ctrl_v = pMsg->hwnd == m_hWnd && pMsg->message == WM_KEYDOWN && pMsg->wParam == 'V' &&
                GetKeyState(VK_CONTROL) < 0;
  if (!ctrl_v) return CEdit::PreTranslateMessage(pMsg);
  OnColar(CString(GetClipboardText()));
  // TRUE marks the key as handled, so it is not dispatched and the edit does not paste a second
  // time.
  return TRUE;
}
