// The framework's object for an "Edit" control of platform/win32 (controls of dialog.h): the
// selection, the text limit, the clipboard operations and the modified flag, each one message to
// the control.
#pragma once

#include "platform/mfc/CWnd.h"

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  void LimitText(int nChars = 0);  // 0: the control's largest limit
  void SetLimitText(UINT nMax);
  UINT GetLimitText() const;
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
  void GetSel(int& nStartChar, int& nEndChar) const;
  DWORD GetSel() const;
  void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);
  void Paste();
  void Copy();
  void Cut();
  void Clear();
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
};
