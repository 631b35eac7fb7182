/*
 * Stores the mapping mode and sizes that a program declares, filling in a page or line left at
 * zero.
 */
#include "platform/mfc/CScrollView.h"

IMPLEMENT_DYNCREATE(CScrollView, CWnd)

const SIZE CScrollView::sizeDefault = {0, 0};

namespace {

CSize OrFraction(const SIZE& size, const SIZE& total, int divisor) {
  // One nonzero member keeps the given size; otherwise a total of 250 with divisor 100 gives 2.
  if (size.cx != 0 || size.cy != 0) return CSize(size);
  return CSize(total.cx / divisor, total.cy / divisor);
}

}  // namespace

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage,
                                 const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_totalLog = CSize(sizeTotal);
  m_pageDev = OrFraction(sizePage, sizeTotal, 10);
  m_lineDev = OrFraction(sizeLine, sizeTotal, 100);
}
