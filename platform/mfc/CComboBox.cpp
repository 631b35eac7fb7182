/*
 * Turns calls into CB_ messages and narrows the answers to int, keeping no copy of the items. The
 * CString form of GetLBText takes two steps: it asks for the length, then has the text written
 * into the string's own buffer.
 */
#include "platform/mfc/CComboBox.h"

#include "platform/win32/combobox.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::AddString(LPCSTR lpszString) {
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}

void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }

int CComboBox::GetCount() const { return static_cast<int>(SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0)); }

int CComboBox::GetCurSel() const { return static_cast<int>(SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }

int CComboBox::SetCurSel(int nSelect) {
  return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}

int CComboBox::GetLBTextLen(int nIndex) const {
  return static_cast<int>(SendMessageA(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}

int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const {
  return static_cast<int>(
      SendMessageA(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  const int length = GetLBTextLen(nIndex);
  // CB_ERR is negative, so it must not reach GetBuffer as a length.
  if (length == CB_ERR) {
    rString.Empty();
    return;
  }
  // The control also writes a terminator: a text of 5 characters fills 6 bytes, which GetBuffer(5)
  // provides for.
  GetLBText(nIndex, rString.GetBuffer(length));
  rString.ReleaseBuffer(length);
}
