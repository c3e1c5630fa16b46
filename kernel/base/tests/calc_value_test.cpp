// Tests kernel/base/RoDValueClass.*.
// Value classes over points, sizes, vectors and rectangles.
#include <gtest/gtest.h>

#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/RoDValueClass.h"
#include "base/roCalBase.h"
#include "base/roGeoRecord.h"

namespace calc_value_test {

class CalcValue : public ::testing::Test {
 protected:
  void SetUp() override { roCalErrDistSet(1e-6); }
  void TearDown() override { roCalErrDistSet(1e-6); }
};

TEST_F(CalcValue, PointEqualityIsStrictlyBelowTheTolerance) {
  struct Case {
    DPoint other;
    int equal;
  } const cases[] = {
      {{0.5e-6, 0}, 1}, {{1e-6, 0}, 0}, {{0, -0.99e-6}, 1}, {{0, -1e-6}, 0}, {{0, 0}, 1},
  };
  const CDPoint p(0, 0);
  for (const auto& c : cases) {
    EXPECT_EQ(p == c.other, c.equal) << c.other.x << "," << c.other.y;
    EXPECT_EQ(p != c.other, 1 - c.equal) << c.other.x << "," << c.other.y;
  }
  CRoErrorDist guard(0.01);  // the tolerance of the moment decides
  EXPECT_EQ(p == (DPoint{0.005, 0}), 1);
}

TEST_F(CalcValue, PointArithmetic) {
  CDPoint p(1, 5);
  const CDSize d = p - DPoint{4, 2};
  EXPECT_DOUBLE_EQ(d.cx, 3);
  EXPECT_DOUBLE_EQ(d.cy, 3);
  p += DPoint{1, 1};
  p *= 2;
  p -= DPoint{0, 2};
  p /= 4;
  EXPECT_DOUBLE_EQ(p.x, 1);
  EXPECT_DOUBLE_EQ(p.y, 2.5);
  p = CDSize(7, 8);
  EXPECT_DOUBLE_EQ(p.x, 7);
  EXPECT_DOUBLE_EQ(p.y, 8);
  const DPoint* raw = p;
  EXPECT_EQ(raw->y, 8);
  const DPoint src{3, 4};
  const CDPoint q(&src);
  EXPECT_EQ(q.x, 3);
  EXPECT_EQ(CDPoint().x, 0);
  // The class carries CObject's run-time class.
  EXPECT_EQ(q.GetRuntimeClass(), RUNTIME_CLASS(CObject));
}

TEST_F(CalcValue, SizeOperators) {
  const CDSize s(2, 4);
  const CDSize m = s * 1.5;
  const CDSize d = s / 2.0;
  EXPECT_DOUBLE_EQ(m.cx, 3);
  EXPECT_DOUBLE_EQ(d.cy, 2);
  CDSize t;
  t.SetSize(2.0000001, 4);
  EXPECT_EQ(s == t, 1);
  t.SetSize(s);
  EXPECT_EQ(t.cx, 2);
}

TEST_F(CalcValue, VectorConstructionAndDirection) {
  const CDVector v(90.0, 2.0);
  EXPECT_NEAR(v.x, 0, 1e-15);
  EXPECT_DOUBLE_EQ(v.y, 2);
  EXPECT_DOUBLE_EQ(v.GetLength(), 2);
  EXPECT_DOUBLE_EQ(v.GetAngle(), 90);
  const DtLine line{{1, 1}, {4, 5}};
  const CDVector fromLine(&line);
  EXPECT_DOUBLE_EQ(fromLine.x, 3);
  EXPECT_DOUBLE_EQ(fromLine.GetLength(), 5);
  const StLine st{{0, 0}, 180};
  const CDVector fromSt(&st, 3);
  EXPECT_DOUBLE_EQ(fromSt.x, -3);
  CDVector w(&line);
  const DPoint f{2, 0.5};
  w *= &f;
  EXPECT_DOUBLE_EQ(w.x, 6);
  EXPECT_DOUBLE_EQ(w.y, 2);
  w /= &f;
  EXPECT_EQ(w == fromLine, 1);

  struct Case {
    DVector a, b;
    int parallel, sameDir;
  } const cases[] = {
      {{1, 0}, {-1, 0}, 1, 0},
      {{1e-9, 2}, {0, 3}, 1, 1},
      {{1, 1}, {2, 2}, 1, 1},
      {{1, 1}, {1, 2}, 0, 0},
      {{0, 0}, {0, 0}, 1, 1},
      {{1, 0}, {0, 0}, 1, 0},
      {{0, -1}, {0, -5}, 1, 1},
  };
  for (const auto& c : cases) {
    const CDVector a(&c.a);
    EXPECT_EQ(a.IsParallel(&c.b), c.parallel) << c.a.x << "," << c.a.y << " / " << c.b.x << "," << c.b.y;
    EXPECT_EQ(a.CmpDir(&c.b), c.sameDir) << c.a.x << "," << c.a.y << " / " << c.b.x << "," << c.b.y;
    EXPECT_EQ(CDVector::CmpDir(&c.a, &c.b), c.sameDir);
  }
}

TEST_F(CalcValue, RectangleCornersAndConversion) {
  const CDRect r(CDPoint(5, 1), CDPoint(2, 7));
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.bottom, 1);
  EXPECT_EQ(r.top, 7);
  EXPECT_DOUBLE_EQ(r.Size().cx, 3);
  EXPECT_DOUBLE_EQ(r.Size().cy, 6);
  EXPECT_EQ(r.TopLeft() == (DPoint{2, 7}), 1);
  EXPECT_EQ(r.Min() == (DPoint{2, 1}), 1);
  EXPECT_EQ(r.Max() == (DPoint{5, 7}), 1);
  const DRect* dr = r;
  EXPECT_EQ(dr->minX, 2);
  EXPECT_EQ(dr->minY, 1);
  EXPECT_EQ(dr->maxX, 5);
  EXPECT_EQ(dr->maxY, 7);

  CDRect zero;
  DRect* z = zero;
  EXPECT_EQ(z->minX, 0);
  EXPECT_EQ(z->maxY, 0);

  const DRect src{-1, -2, 3, 4};
  const CDRect fromD(&src);
  EXPECT_EQ(fromD.top, 4);
  EXPECT_EQ(fromD.left, -1);
  const CDRect fromSize(CDPoint(1, 1), CDSize(2, 3));
  EXPECT_EQ(fromSize.top, 4);
  EXPECT_EQ(fromSize.right, 3);

  CDRect n(1, 5, 9, 2);  // top, bottom, left, right
  n.NormalizeRect();
  EXPECT_EQ(n.top, 5);
  EXPECT_EQ(n.bottom, 1);
  EXPECT_EQ(n.left, 2);
  EXPECT_EQ(n.right, 9);
  CDRect m(5, 1, 2, 9);
  EXPECT_EQ(n == m, 1);
  m.SetRect(5, 1, 2, 9.0000011);
  EXPECT_EQ(n == m, 0);
}

// Round trip through a memory archive; the byte image is checked as well.
template <class T>
void RoundTrip(T& out, T& in, size_t expectedBytes) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    out.Serialize(ar);
    ar.Close();
  }
  EXPECT_EQ(file.GetLength(), expectedBytes);
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  in.Serialize(ar);
}

TEST_F(CalcValue, SerialisationRoundTrips) {
  CDPoint p(1.5, -2.25), p2;
  RoundTrip(p, p2, 16);
  EXPECT_EQ(p2.x, 1.5);
  EXPECT_EQ(p2.y, -2.25);
  CDSize s(3, 4), s2;
  RoundTrip(s, s2, 16);
  EXPECT_EQ(s2.cy, 4);
  const DVector dv{7, 8};
  CDVector v(&dv), v2;
  RoundTrip(v, v2, 16);
  EXPECT_EQ(v2.x, 7);
  CDRect r(4, 1, 2, 3), r2;
  RoundTrip(r, r2, 32);
  EXPECT_EQ(r2.top, 4);
  EXPECT_EQ(r2.bottom, 1);
  EXPECT_EQ(r2.left, 2);
  EXPECT_EQ(r2.right, 3);
}

TEST_F(CalcValue, RectangleStoredOrderIsTopBottomLeftRight) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    CDRect r(4, 1, 2, 3);
    r.Serialize(ar);
    ar.Close();
  }
  ASSERT_EQ(file.GetLength(), 32u);
  file.SeekToBegin();
  double v[4];
  ASSERT_EQ(file.Read(v, sizeof v), sizeof v);
  EXPECT_EQ(v[0], 4);
  EXPECT_EQ(v[1], 1);
  EXPECT_EQ(v[2], 2);
  EXPECT_EQ(v[3], 3);
}

TEST_F(CalcValue, TruncatedDataThrowsArchiveException) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << 1.0;
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CDPoint p(9, 9);
  bool thrown = false;
  try {
    p.Serialize(ar);
  } catch (CArchiveException* e) {
    thrown = true;
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

}  // namespace calc_value_test
