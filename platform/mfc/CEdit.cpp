/*
 * Sends each operation to the edit control as a message, so the selection, the limit and the
 * modified flag live in the control and not in the object. SetSel may send a second message to
 * scroll the caret into view.
 */
#include "platform/mfc/CEdit.h"

#include "platform/win32/controls.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }

UINT CEdit::GetLimitText() const {
  return static_cast<UINT>(SendMessageA(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  // A start of 0 with an end of -1 selects the whole text; a start of -1 removes the selection.
  SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // The low word is the start and the high word the end. The signed casts keep -1 intact:
  // 0xFFFF0000 gives 0 and -1, not 0 and 65535.
  SetSel(static_cast<int16_t>(LOWORD(dwSelection)), static_cast<int16_t>(HIWORD(dwSelection)),
         bNoScroll);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD start = 0;
  DWORD end = 0;
  // The control fills two 32-bit values, so positions above 65535 survive; the packed result of
  // the other GetSel has only 16 bits for each.
  SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  nStartChar = static_cast<int>(start);
  nEndChar = static_cast<int>(end);
}

DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessageA(m_hWnd, EM_GETSEL, 0, 0)); }

void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo) {
  SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}

void CEdit::Paste() { SendMessage(WM_PASTE); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
  return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}

BOOL CEdit::GetModify() const {
  return static_cast<BOOL>(SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0));
}
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
