/*
 * Checks rectangle arithmetic and set operations. The left and top edges belong to a rectangle and
 * the right and bottom ones do not, so width is right minus left.
 */
#include "platform/mfc/CRect.h"

#include <gtest/gtest.h>

namespace CRectTest {

TEST(CRect, ArithmeticKeepsEdgesHalfOpen) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_EQ(r.Size(), CSize(100, 50));
  EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
  EXPECT_EQ(r.BottomRight(), CPoint(110, 70));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(10, 70)));

  r.OffsetRect(-10, 5);
  EXPECT_EQ(r, CRect(0, 25, 100, 75));
  r.InflateRect(2, 3);
  EXPECT_EQ(r, CRect(-2, 22, 102, 78));
  // Four arguments shrink each side separately, in the order left, top, right, bottom: right goes
  // from 102 to 99.
  r.DeflateRect(1, 2, 3, 4);
  EXPECT_EQ(r, CRect(-1, 24, 99, 74));
  r.OffsetRect(CPoint(1, -24));
  EXPECT_EQ(r, CRect(CPoint(0, 0), CSize(100, 50)));

  // A right edge left of the left edge counts as empty until NormalizeRect swaps the sides.
  CRect invertido(50, 40, 10, 0);
  EXPECT_TRUE(invertido.IsRectEmpty());
  invertido.NormalizeRect();
  EXPECT_EQ(invertido, CRect(10, 0, 50, 40));

  EXPECT_TRUE(CRect().IsRectNull());
  EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
  // Null needs all four values to be zero; empty needs only no width or no height.
  EXPECT_FALSE(CRect(5, 5, 5, 9).IsRectNull());

  // A CRect passes where the layer takes a RECT*.
  RECT* bruto = r;
  EXPECT_EQ(bruto->right, 100);
}

TEST(CRect, IntersectionAndUnionZeroAnEmptyResult) {
  struct Caso {
    CRect a, b;
    bool intersecta;
    CRect intersecao;
    CRect uniao;
  } casos[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}, {0, 0, 20, 20}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}, {0, 0, 20, 10}},  // touching edges only
      {{0, 0, 10, 10}, {3, 3, 3, 8}, false, {}, {0, 0, 10, 10}},     // an empty one adds nothing
      {{4, 4, 4, 4}, {1, 1, 1, 9}, false, {}, {}},
  };
  for (const Caso& c : casos) {
    // Starts with other values, so a result of zeros proves the call wrote them.
    CRect r(1, 2, 3, 4);
    EXPECT_EQ(r.IntersectRect(c.a, c.b), c.intersecta);
    EXPECT_EQ(r, c.intersecao);
    EXPECT_EQ(r.UnionRect(c.a, c.b), !c.uniao.IsRectEmpty());
    EXPECT_EQ(r, c.uniao);
  }
}

}  // namespace CRectTest
