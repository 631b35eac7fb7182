// The framework's scrolling view, as far as the dialog anchors meet it: a window whose class is
// known (IsKindOf(RUNTIME_CLASS(CScrollView))) and whose total size is declared by its program
// (SetScrollSizes) and read back (GetTotalSize).
// Not kept: documents, frames, scroll bars and scrolling itself (the view never sets its bars),
// mapping modes other than MM_TEXT (the mode is kept as given), printing.
#pragma once

#include "platform/mfc/CWnd.h"

constexpr int MM_TEXT = 1;

class CScrollView : public CWnd {
  DECLARE_DYNCREATE(CScrollView)

 public:
  static const SIZE sizeDefault;

  // A page and a line of sizeDefault are a tenth and a hundredth of the total, as the framework
  // computes them.
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  CSize GetTotalSize() const { return m_totalLog; }
  int GetMapMode() const { return m_nMapMode; }
  CSize GetPageSize() const { return m_pageDev; }
  CSize GetLineSize() const { return m_lineDev; }

 protected:
  int m_nMapMode = 0;
  CSize m_totalLog;
  CSize m_pageDev;
  CSize m_lineDev;
};
