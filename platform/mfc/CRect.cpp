/*
 * Edge arithmetic for rectangles held in place: intersection and union compute four edges, store
 * them through SetRect, and report whether anything is left.
 */
#include "platform/mfc/CRect.h"

#include <algorithm>
#include <utility>

void CRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

bool CRect::IntersectRect(LPCRECT a, LPCRECT b) {
  // Edges are computed before any is stored, so a or b may be this rectangle; 0..10 against 20..30
  // gives left 20, right 10, which is empty.
  SetRect(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
          std::min(a->bottom, b->bottom));
  if (!IsRectEmpty()) return true;
  SetRectEmpty();
  return false;
}

bool CRect::UnionRect(LPCRECT a, LPCRECT b) {
  const CRect primeiro(a);
  const CRect segundo(b);
  if (primeiro.IsRectEmpty()) {
    *this = segundo;
  } else if (segundo.IsRectEmpty()) {
    *this = primeiro;
  } else {
    SetRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom));
  }
  if (!IsRectEmpty()) return true;
  SetRectEmpty();
  return false;
}
