// The framework's object for a "SysTabControl32" tab control of platform/win32 (tabcontrol.h):
// its items, their texts and parameters, and the current item, through the control's TCM_
// messages. The object neither shows nor hides pages; its owner does, on TCN_SELCHANGE.
#pragma once

#include "platform/mfc/CWnd.h"
#include "platform/win32/tabcontrol.h"

using TCITEM = TCITEMA;

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetItemCount() const;
  // -1 when there is no current item.
  int GetCurSel() const;
  // The previous current item, or -1 when nItem is out of range (-1 leaves none current).
  int SetCurSel(int nItem);
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
  BOOL GetItemRect(int nItem, LPRECT lpRect) const;
  // The index given to the new item, or -1.
  LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
  LONG InsertItem(int nItem, LPCSTR lpszItem);
  LONG InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, int nImage, LPARAM lParam);
};
