// The framework's point, size and rectangle: the structures of the window layer with the
// arithmetic the window classes and the screen controls do on them. Each class derives from its
// structure and adds no data, so a CRect* is a RECT* (the static_asserts below pin it).
//
// Kept of the framework's `CRect`: rectangles are half-open (right and bottom are outside), an empty
// rectangle has no width or no height (or a negative one), IntersectRect and UnionRect answer
// whether the result is non-empty and make it all zeros when it is empty, comparison is member by
// member. Not kept: the operator forms of the arithmetic (+, -, &, |) that no caller uses.
#pragma once

#include "platform/win32/window.h"

using LPRECT = RECT*;
using LPCRECT = const RECT*;

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x_inicial, int y_inicial) : POINT{x_inicial, y_inicial} {}
  CPoint(const POINT& ponto) : POINT(ponto) {}

  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(const POINT& outro) const { return x == outro.x && y == outro.y; }
  bool operator!=(const POINT& outro) const { return !(*this == outro); }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int largura, int altura) : SIZE{largura, altura} {}
  CSize(const SIZE& tamanho) : SIZE(tamanho) {}

  bool operator==(const SIZE& outro) const { return cx == outro.cx && cy == outro.cy; }
  bool operator!=(const SIZE& outro) const { return !(*this == outro); }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& retangulo) : RECT(retangulo) {}
  CRect(const RECT* retangulo) : RECT(*retangulo) {}
  CRect(POINT canto, SIZE tamanho)
      : RECT{canto.x, canto.y, canto.x + tamanho.cx, canto.y + tamanho.cy} {}
  CRect(POINT superior_esquerdo, POINT inferior_direito)
      : RECT{superior_esquerdo.x, superior_esquerdo.y, inferior_direito.x, inferior_direito.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  bool operator==(const RECT& outro) const {
    return left == outro.left && top == outro.top && right == outro.right &&
           bottom == outro.bottom;
  }
  bool operator!=(const RECT& outro) const { return !(*this == outro); }

  bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool PtInRect(POINT ponto) const {
    return ponto.x >= left && ponto.x < right && ponto.y >= top && ponto.y < bottom;
  }

  void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT origem) { *this = CRect(origem); }
  void OffsetRect(int dx, int dy) { SetRect(left + dx, top + dy, right + dx, bottom + dy); }
  void OffsetRect(POINT deslocamento) { OffsetRect(deslocamento.x, deslocamento.y); }
  void OffsetRect(SIZE deslocamento) { OffsetRect(deslocamento.cx, deslocamento.cy); }
  void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
  void InflateRect(SIZE tamanho) { InflateRect(tamanho.cx, tamanho.cy); }
  void InflateRect(int l, int t, int r, int b) {
    SetRect(left - l, top - t, right + r, bottom + b);
  }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(SIZE tamanho) { InflateRect(-tamanho.cx, -tamanho.cy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  // Swaps the edges that are out of order, so that width and height are not negative.
  void NormalizeRect();
  // The common part of a and b; false (and all zeros) when they do not overlap.
  bool IntersectRect(LPCRECT a, LPCRECT b);
  // The smallest rectangle holding a and b, an empty one counting for nothing; false (and all
  // zeros) when both are empty.
  bool UnionRect(LPCRECT a, LPCRECT b);
};

static_assert(sizeof(CPoint) == sizeof(POINT));
static_assert(sizeof(CSize) == sizeof(SIZE));
static_assert(sizeof(CRect) == sizeof(RECT));
