/*
 * Gets a tab's page by checking the index, the item and the stored handle before wrapping the
 * window.
 */
#include "platform/family/fendra/CQVTabCtrl.h"

IMPLEMENT_DYNAMIC(CQVTabCtrl, CTabCtrl)

CWnd* CQVTabCtrl::PegaWndPasta(int nPasta) const {
  TCITEM item{};
  item.mask = TCIF_PARAM;
  if (nPasta < 0 || !GetItem(nPasta, &item)) return nullptr;
  HWND pagina = reinterpret_cast<HWND>(item.lParam);
  if (!::IsWindow(pagina)) return nullptr;
  return CWnd::FromHandle(pagina);
}
