// The framework's object for a "ComboBox" control of platform/win32 (combobox.h): the items, the
// selection and the items' texts, each one message to the control. Results are the control's
// (CB_ERR for an index out of range or no selection).
#pragma once

#include "platform/mfc/CWnd.h"

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int AddString(LPCSTR lpszString);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  // -1 clears the selection.
  int SetCurSel(int nSelect);
  int GetLBTextLen(int nIndex) const;
  // The buffer holds at least GetLBTextLen + 1 characters.
  int GetLBText(int nIndex, LPSTR lpszText) const;
  // An index out of range gives the empty text.
  void GetLBText(int nIndex, CString& rString) const;
};
