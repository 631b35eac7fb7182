// The framework's object for a "Button" control of platform/win32 (controls of dialog.h): its
// check state (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE) and pushed state through the
// control's BM_ messages.
#pragma once

#include "platform/mfc/CWnd.h"

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCheck() const;
  void SetCheck(int nCheck);
  UINT GetState() const;
  void SetState(BOOL bHighlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
};
