// The framework's object for a "Static" control of platform/win32 (controls of dialog.h). It adds
// nothing to CWnd but creation with the control's class: a screen program subclasses a template's
// static (SubclassDlgItem) and handles its messages in a class of its own.
#pragma once

#include "platform/mfc/CWnd.h"

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID = 0xFFFF);
};
