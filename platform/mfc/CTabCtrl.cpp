/*
 * Creates a tab control and turns the item methods into TCM_ messages, casting each reply to the
 * method's return type. The shorter InsertItem forms lead to the one that takes a TCITEM.
 */
#include "platform/mfc/CTabCtrl.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TABCONTROLA, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CTabCtrl::GetItemCount() const {
  // Const methods call the global SendMessageA with the handle, because the SendMessage member is
  // not const.
  return static_cast<int>(SendMessageA(m_hWnd, TCM_GETITEMCOUNT, 0, 0));
}

int CTabCtrl::GetCurSel() const {
  return static_cast<int>(SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0));
}

int CTabCtrl::SetCurSel(int nItem) {
  return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem)));
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const {
  return static_cast<BOOL>(SendMessageA(m_hWnd, TCM_GETITEMA, static_cast<WPARAM>(nItem),
                                        reinterpret_cast<LPARAM>(pTabCtrlItem)));
}

BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
  return static_cast<BOOL>(SendMessageA(m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(nItem),
                                        reinterpret_cast<LPARAM>(lpRect)));
}

LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem) {
  return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(nItem),
                                       reinterpret_cast<LPARAM>(pTabCtrlItem)));
}

LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem) {
  // Only TCIF_TEXT is set, so the zero image and parameter are placeholders that the mask leaves
  // out.
  return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0);
}

LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, int nImage, LPARAM lParam) {
  // The cast is needed because the same structure also serves reading, where its text pointer is a
  // writable buffer.
  TCITEM item{nMask, 0, 0, const_cast<LPSTR>(lpszItem), 0, nImage, lParam};
  return InsertItem(nItem, &item);
}
