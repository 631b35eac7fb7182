// The family's tab control: a CTabCtrl whose items carry the window of their page as the item's
// parameter (TCIF_PARAM), so that the screens find a page's window from its index. The pages are
// the owner's windows, not owned here; the control shows and hides nothing by itself.
#pragma once

#include "platform/mfc/CTabCtrl.h"

class CQVTabCtrl : public CTabCtrl {
  DECLARE_DYNAMIC(CQVTabCtrl)

 public:
  // The window of page nPasta: null for an index without an item, and for an item whose
  // parameter is no window (a page not yet created, or one already destroyed).
  CWnd* PegaWndPasta(int nPasta) const;
};
