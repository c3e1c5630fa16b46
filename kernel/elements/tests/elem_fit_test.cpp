// Tests kernel/elements/RoElemArrayFit.cpp, RoElemArrayConvert.cpp.
// Fitting arcs and lines to point sequences and converting element chains
// into arc-line form: shapes sampled from known arcs and lines come back as
// those arcs and lines within the tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArc.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtPolyLine.h"
#include "elem_test_chains.h"

namespace elem_fit_test {

constexpr double kNone = 1.7e308;

std::vector<CRoElem> Elements(const CRoElemArray& a) {
  std::vector<CRoElem> v;
  CRoElem e;
  for (int i = 0; i < a.GetCount(); ++i)
    if (a.GetElem(i, &e)) v.push_back(e);
  return v;
}

// Points along every element of the chain, ends included.
std::vector<DPoint> Sample(const CRoElemArray& a, int perElement) {
  std::vector<DPoint> out;
  for (const CRoElem& e : Elements(a)) {
    for (int k = 0; k <= perElement; ++k) {
      const double t = static_cast<double>(k) / perElement;
      DPoint p{0, 0};
      if (e.IsLine()) {
        const DtLine l = e.m_Line;
        p = DPoint{l.start.x + t * (l.end.x - l.start.x), l.start.y + t * (l.end.y - l.start.y)};
      } else if (e.IsArc()) {
        double s = 0, en = 0;
        e.m_Arc.GetAngleCCW(&s, &en);
        if (e.m_Arc.flags & DTARC_FULL) en = s + 360;
        const double ang = e.m_Arc.IsCW() ? en - t * (en - s) : s + t * (en - s);
        p = e.m_Arc.GetPoint(ang);
      } else {
        continue;
      }
      if (!out.empty() && std::hypot(out.back().x - p.x, out.back().y - p.y) < 1e-9) continue;
      out.push_back(p);
    }
  }
  return out;
}

// Largest distance of the points from the chain.
double Deviation(const std::vector<DPoint>& pts, const CRoElemArray& chain) {
  double worst = 0;
  for (const DPoint& p : pts) worst = std::max(worst, chain.GetDistance(&p));
  return worst;
}

// Each element starts where the one before it ends.
bool Continuous(const CRoElemArray& a) {
  const std::vector<CRoElem> v = Elements(a);
  for (size_t i = 1; i < v.size(); ++i) {
    DPoint s0{0, 0}, e0{0, 0}, s1{0, 0}, e1{0, 0};
    v[i - 1].GetTipPoint(&s0, &e0);
    v[i].GetTipPoint(&s1, &e1);
    if (std::hypot(e0.x - s1.x, e0.y - s1.y) > 1e-6) return false;
  }
  return true;
}

CDtPolyLine Points(const std::vector<DPoint>& p, bool closed = false) {
  return CDtPolyLine(p.data(), static_cast<int>(p.size()), closed ? 1 : 0);
}

TEST(ElemFit, HalfCircleBecomesOneArc) {
  std::vector<DPoint> p;
  for (int k = 0; k < 20; ++k) {
    const double a = M_PI * k / 19;
    p.push_back(DPoint{10 * std::cos(a), 10 * std::sin(a)});
  }
  CRoElemArray chain;
  ASSERT_EQ(chain.SetArcLine(Points(p), 0.01, 0, 0, kNone, 0), 1);
  const std::vector<CRoElem> v = Elements(chain);
  ASSERT_EQ(v.size(), 1u);
  ASSERT_TRUE(v[0].IsArc());
  DPoint s{0, 0}, e{0, 0};
  v[0].GetTipPoint(&s, &e);
  EXPECT_NEAR(s.x, 10, 1e-6);
  EXPECT_NEAR(e.x, -10, 1e-6);
  EXPECT_NEAR(e.y, 0, 1e-6);
  EXPECT_NEAR(v[0].m_Arc.radius, 10, 1e-6);
}

TEST(ElemFit, SmallCasesOfTheFitting) {
  CRoElemArray chain;
  // Three points on a line: two lines.
  ASSERT_EQ(chain.SetArcLine(Points({{0, 0}, {1, 0}, {2, 0}}), 0.01, 0, 0, kNone, 0), 1);
  std::vector<CRoElem> v = Elements(chain);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_TRUE(v[0].IsLine() && v[1].IsLine());
  EXPECT_EQ(DtLine(v[0].m_Line).end.x, 1);
  EXPECT_EQ(DtLine(v[1].m_Line).end.x, 2);
  // One point: empty and 1; no point: 0 and the chain emptied.
  ASSERT_EQ(chain.SetArcLine(Points({{5, 5}}), 0.01, 0, 0, kNone, 0), 1);
  EXPECT_EQ(chain.GetCount(), 0);
  const DtLine l{{0, 0}, {1, 1}};
  chain.AddDt(&l);
  EXPECT_EQ(chain.SetArcLine(CDtPolyLine(), 0.01, 0, 0, kNone, 0), 0);
  EXPECT_EQ(chain.GetCount(), 0);
}

TEST(ElemFit, RepeatedPointGivesNoLineWithoutLength) {
  // A repeated point would make a line without length and so without a
  // direction for the fitting that follows; the chain stays continuous.
  CRoElemArray chain;
  ASSERT_EQ(chain.SetArcLine(Points({{0, 0}, {1, 0}, {1, 0}, {2, 0}}), 0.01, 0, 0, kNone, 0), 1);
  const std::vector<CRoElem> v = Elements(chain);
  ASSERT_EQ(v.size(), 2u);
  for (const CRoElem& e : v) {
    ASSERT_TRUE(e.IsLine());
    EXPECT_NEAR(e.GetLength(), 1, 1e-12);
  }
  EXPECT_TRUE(Continuous(chain));
  // A closed polyline whose last point repeats its first.
  ASSERT_EQ(chain.SetArcLine(Points({{0, 0}, {4, 0}, {4, 0}, {0, 0}}, true), 0.01, 0, 0, kNone, 0), 1);
  for (const CRoElem& e : Elements(chain)) EXPECT_GT(e.GetLength(), 1e-9);
}

TEST(ElemFit, PassedOverPointsOffTheArcRestartTheRunAtTheFirstOfThem) {
  // (1.05, 0) and (1.1, 0) lie on the line of the first two points and are
  // passed over; the arc through the first two points and (1.15, 0.01)
  // holds the first of them within 0.005 but not the second. The lines then
  // run to the first passed-over point, and the run starts again there: the
  // last three points make one arc.
  CRoElemArray chain;
  ASSERT_EQ(chain.SetArcLine(Points({{0, 0}, {1, 0}, {1.05, 0}, {1.1, 0}, {1.15, 0.01}}), 0.005, 0, 0, kNone, 0), 1);
  const std::vector<CRoElem> v = Elements(chain);
  ASSERT_EQ(v.size(), 3u);
  ASSERT_TRUE(v[0].IsLine() && v[1].IsLine());
  EXPECT_EQ(DtLine(v[0].m_Line).end.x, 1);
  EXPECT_EQ(DtLine(v[1].m_Line).end.x, 1.05);
  ASSERT_TRUE(v[2].IsArc());
  DPoint s{0, 0}, e{0, 0};
  v[2].GetTipPoint(&s, &e);
  EXPECT_NEAR(s.x, 1.05, 1e-9);
  EXPECT_NEAR(e.x, 1.15, 1e-9);
  EXPECT_NEAR(e.y, 0.01, 1e-9);
  EXPECT_TRUE(Continuous(chain));
}

TEST(ElemFit, ClosedCircleBecomesFullCircle) {
  std::vector<DPoint> p;
  for (int k = 0; k < 36; ++k) {
    const double a = 2 * M_PI * k / 36;
    p.push_back(DPoint{5 + 7 * std::cos(a), -3 + 7 * std::sin(a)});
  }
  CRoElemArray chain;
  ASSERT_EQ(chain.SetArcLine(Points(p, true), 0.01, 0, 0, kNone, 0), 1);
  const std::vector<CRoElem> v = Elements(chain);
  ASSERT_EQ(v.size(), 1u);
  ASSERT_TRUE(v[0].IsArc());
  EXPECT_TRUE(v[0].m_Arc.flags & DTARC_FULL);
  EXPECT_NEAR(v[0].m_Arc.radius, 7, 1e-6);
  EXPECT_NEAR(DtArc(v[0].m_Arc).center.x, 5, 1e-6);
}

TEST(ElemFit, PointBeyondTheMaximumStepIsLeftOut) {
  // A far point in the middle of a straight run.
  const std::vector<DPoint> p{{0, 0}, {1, 0}, {2, 0}, {50, 0}, {51, 0}, {52, 0}};
  CRoElemArray chain;
  ASSERT_EQ(chain.SetArcLine(Points(p), 0.01, 5, 0, kNone, 0), 1);
  for (const CRoElem& e : Elements(chain)) {
    DPoint s{0, 0}, en{0, 0};
    e.GetTipPoint(&s, &en);
    EXPECT_FALSE(s.x == 50 || en.x == 50);
    EXPECT_LE(std::hypot(en.x - s.x, en.y - s.y), 5.0);
  }
}

TEST(ElemFit, SwitchesOfTheFitting) {
  // Length check: three points whose arc almost closes a circle.
  const CDtPolyLine hook = Points({{0, 0}, {1, 1}, {0, 0.1}});
  CRoElemArray chain;
  ASSERT_EQ(chain.SetArcLine(hook, 0.01, 0, 0, kNone, 0), 1);
  std::vector<CRoElem> v = Elements(chain);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_TRUE(v[0].IsArc());
  ASSERT_EQ(chain.SetArcLine(hook, 0.01, 0, 0, kNone, 1), 1);
  v = Elements(chain);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_TRUE(v[0].IsLine() && v[1].IsLine());

  // Tangent continuity: two bumps turning the same way meet at a cusp; with
  // the switch on the second one does not start as an arc there.
  std::vector<DPoint> p;
  for (int k = 0; k <= 12; ++k) {
    const double a = M_PI - M_PI * k / 12;
    p.push_back(DPoint{10 + 10 * std::cos(a), 10 * std::sin(a)});
  }
  // The second bump leaves the cusp at (20, 0) turning back by 153 degrees.
  const double r2 = std::sqrt(125.0), a0 = std::atan2(5.0, -10.0), a1 = std::atan2(5.0, 10.0);
  for (int k = 1; k <= 12; ++k) {
    const double a = a0 + (a1 - a0) * k / 12;
    p.push_back(DPoint{30 + r2 * std::cos(a), -5 + r2 * std::sin(a)});
  }
  ASSERT_EQ(chain.SetArcLine(Points(p), 0.01, 0, 0, kNone, 0), 1);
  v = Elements(chain);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_TRUE(v[0].IsArc() && v[1].IsArc());
  ASSERT_EQ(chain.SetArcLine(Points(p), 0.01, 0, 1, kNone, 0), 1);
  v = Elements(chain);
  ASSERT_GE(v.size(), 3u);
  EXPECT_TRUE(v[0].IsArc());
  EXPECT_TRUE(v[1].IsLine());
  EXPECT_TRUE(Continuous(chain));
  EXPECT_LE(Deviation(p, chain), 0.01 + 1e-9);
}

// Random walks of straight runs, bends, kinks and jitter, open and closed,
// with and without a maximum step and the switches: the fitting answers 1
// and writes one continuous chain from the first point to the last.
TEST(ElemFit, RandomWalksGiveContinuousChains) {
  unsigned seed = 12345;
  auto rnd = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xffff) / 65535.0;
  };
  for (int t = 0; t < 60; ++t) {
    std::vector<DPoint> p;
    double x = 0, y = 0, h = 0;
    const int n = 20 + static_cast<int>(rnd() * 200);
    while (static_cast<int>(p.size()) < n) {
      const int kind = static_cast<int>(rnd() * 4);
      const int len = 2 + static_cast<int>(rnd() * 30);
      const double turn = (rnd() - 0.5) * 0.4, step = 0.2 + rnd() * 2;
      for (int k = 0; k < len; ++k) {
        const double jitter = kind == 3 ? (rnd() - 0.5) * 0.02 : 0;
        p.push_back(DPoint{x + jitter, y + jitter});
        if (kind == 1 || kind == 3) h += turn;
        if (kind == 2 && k == len / 2) h += 1.5;
        x += step * std::cos(h);
        y += step * std::sin(h);
      }
    }
    const bool closed = t % 5 == 0;
    for (double tol : {0.001, 0.1}) {
      SCOPED_TRACE(testing::Message() << "walk " << t << " tolerance " << tol);
      CRoElemArray c;
      ASSERT_EQ(c.SetArcLine(Points(p, closed), tol, 0, t % 2, t % 4 == 0 ? 45 : kNone, t % 3), 1);
      ASSERT_GT(c.GetCount(), 0);
      EXPECT_TRUE(Continuous(c));
      DPoint s{0, 0}, e{0, 0};
      CRoElem first;
      c.GetElem(0, &first);
      if (first.IsArc() && (first.m_Arc.flags & DTARC_FULL)) continue;
      c.GetTipPoint(&s, &e);
      EXPECT_LT(std::hypot(s.x - p.front().x, s.y - p.front().y), 1e-9);
      const DPoint end = closed ? p.front() : p.back();
      EXPECT_LT(std::hypot(e.x - end.x, e.y - end.y), 1e-9);
    }
  }
}

// Known shapes sampled densely come back as their arcs and lines.
TEST(ElemFit, SampledArcLineSequencesFitBack) {
  struct Case {
    const char* name;
    CRoElemArray shape;
    size_t arcs;
  };
  // A slot: line, half circle, line (an open U).
  CRoElemArray slot;
  {
    const DtLine a{{0, 0}, {20, 0}};
    const DtArc b{{20, 5}, 5, -90, 90, 0};
    const DtLine c{{20, 10}, {0, 10}};
    slot.AddDt(&a);
    slot.AddDt(&b);
    slot.AddDt(&c);
  }
  // An S: two quarter arcs of opposite turning joined by a line.
  CRoElemArray s;
  {
    const DtArc a{{0, 10}, 10, 270, 0, 0};
    const DtLine b{{10, 10}, {10, 20}};
    const DtArc c{{20, 20}, 10, 180, 90, DTARC_CW};
    s.AddDt(&a);
    s.AddDt(&b);
    s.AddDt(&c);
  }
  const Case cases[] = {{"slot", slot, 1}, {"s curve", s, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DPoint> pts = Sample(c.shape, 24);
    CRoElemArray fit;
    ASSERT_EQ(fit.SetArcLine(Points(pts), 0.01, 0, 0, kNone, 0), 1);
    size_t arcs = 0;
    for (const CRoElem& e : Elements(fit)) arcs += e.IsArc() ? 1 : 0;
    EXPECT_EQ(arcs, c.arcs);
    EXPECT_TRUE(Continuous(fit));
    // Every sample lies on the fit and the fit stays on the shape.
    EXPECT_LE(Deviation(pts, fit), 0.01 + 1e-9);
    EXPECT_LE(Deviation(Sample(fit, 16), c.shape), 0.05);
    DPoint fs{0, 0}, fe{0, 0};
    fit.GetTipPoint(&fs, &fe);
    EXPECT_NEAR(fs.x, pts.front().x, 1e-9);
    EXPECT_NEAR(fe.y, pts.back().y, 1e-9);
  }
}

// An open chain of segments through the points.
CRoElemArray Lines(const std::vector<DPoint>& p) { return elem_test_chains::Lines(p, 0); }

TEST(ElemConvert, LinesOnACircleBecomeOneFullCircle) {
  std::vector<DPoint> p;
  for (int k = 0; k <= 36; ++k) {
    const double a = 2 * M_PI * (k % 36) / 36;
    p.push_back(DPoint{100 + 10 * std::cos(a), 100 + 10 * std::sin(a)});
  }
  CRoElemArray out;
  ASSERT_EQ(Lines(p).ConvertAL(&out, 0.01, 0, 0, 0, 0, kNone, 0), 1);
  const std::vector<CRoElem> v = Elements(out);
  ASSERT_EQ(v.size(), 1u);
  ASSERT_TRUE(v[0].IsArc());
  EXPECT_TRUE(v[0].m_Arc.flags & DTARC_FULL);
  EXPECT_NEAR(v[0].m_Arc.radius, 10, 1e-6);
}

TEST(ElemConvert, ElementsThatStayAsTheyAre) {
  // A line longer than the maximum step.
  CRoElemArray out;
  ASSERT_EQ(Lines({{0, 0}, {100, 0}}).ConvertAL(&out, 0.01, 10, 0, 0, 0, kNone, 0), 1);
  ASSERT_EQ(out.GetCount(), 1);
  CRoElem e;
  out.GetElem(0, &e);
  EXPECT_EQ(DtLine(e.m_Line).end.x, 100);
  // An arc and a rectangle are copied with parameter 0.
  CRoElemArray in;
  const DtArc arc{{0, 0}, 5, 0, 90, 0};
  const DRect rect{10, 10, 20, 15};
  in.AddDt(&arc, 42);
  in.AddDt(&rect, 43);
  ASSERT_EQ(in.ConvertAL(&out, 0.01, 0, 0, 0, 0, kNone, 0), 1);
  ASSERT_EQ(out.GetCount(), 2);
  LONG param = -1;
  out.GetElem(0, &e, &param);
  EXPECT_TRUE(e.IsArc());
  EXPECT_EQ(param, 0);
  out.GetElem(1, &e, &param);
  EXPECT_TRUE(e.IsRect());
  EXPECT_EQ(param, 0);
  // A square with a corner angle of 30: four lines.
  ASSERT_EQ(Lines({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}).ConvertAL(&out, 0.01, 0, 30, 0, 0, kNone, 0), 1);
  const std::vector<CRoElem> v = Elements(out);
  ASSERT_EQ(v.size(), 4u);
  for (const CRoElem& x : v) EXPECT_TRUE(x.IsLine());
}

TEST(ElemConvert, ChainConvertedIntoItself) {
  std::vector<DPoint> p;
  for (int k = 0; k <= 36; ++k) {
    const double a = 2 * M_PI * (k % 36) / 36;
    p.push_back(DPoint{10 * std::cos(a), 10 * std::sin(a)});
  }
  CRoElemArray chain = Lines(p);
  ASSERT_EQ(chain.ConvertAL(&chain, 0.01, 0, 0, 0, 0, kNone, 0), 1);
  const std::vector<CRoElem> v = Elements(chain);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_TRUE(v[0].IsArc() && (v[0].m_Arc.flags & DTARC_FULL));
}

TEST(ElemConvert, LineAfterARectangleIsKept) {
  // The rectangle's last edge ends at its first corner; a line going on
  // from there is gathered and must not be lost.
  CRoElemArray in;
  const DRect rect{0, 0, 10, 10};
  in.AddDt(&rect);
  const DtLine l{{0, 0}, {-5, -5}};
  in.AddDt(&l);
  CRoElemArray out;
  ASSERT_EQ(in.ConvertAL(&out, 0.01, 0, 0, 0, 0, kNone, 0), 1);
  ASSERT_EQ(out.GetCount(), 2);
  CRoElem e;
  out.GetElem(1, &e);
  ASSERT_TRUE(e.IsLine());
  EXPECT_EQ(DtLine(e.m_Line).end.x, -5);
}

TEST(ElemConvert, MixedChainKeepsItsGeometry) {
  // Lines sampled from a half circle, then a long line, an arc and a
  // polyline sampled from a quarter circle.
  CRoElemArray in;
  std::vector<DPoint> half;
  for (int k = 0; k <= 18; ++k) {
    const double a = M_PI * k / 18;
    half.push_back(DPoint{-10 * std::cos(a), 10 * std::sin(a)});
  }
  in = Lines(half);
  const DtLine longLine{{10, 0}, {10, -40}};
  in.AddDt(&longLine);
  const DtArc arc{{20, -40}, 10, 180, 270, 0};
  in.AddDt(&arc);
  // A quarter circle turning clockwise from where the arc ends, (20, -50).
  std::vector<DPoint> quarter;
  for (int k = 0; k <= 12; ++k) {
    const double a = M_PI / 2 - (M_PI / 2) * k / 12;
    quarter.push_back(DPoint{20 + 10 * std::cos(a), -60 + 10 * std::sin(a)});
  }
  in.AddDt(quarter.data(), static_cast<unsigned long>(quarter.size()), 0, 0.0f, 5);
  CRoElemArray out;
  ASSERT_EQ(in.ConvertAL(&out, 0.01, 20, 0, 0, 0, kNone, 0), 1);
  size_t arcs = 0;
  for (const CRoElem& e : Elements(out)) {
    EXPECT_TRUE(e.IsLine() || e.IsArc());
    arcs += e.IsArc() ? 1 : 0;
  }
  EXPECT_EQ(arcs, 3u);
  EXPECT_TRUE(Continuous(out));
  // The vertices lie on the result; the chords between them lie off the
  // circles they were sampled from by their sagitta.
  std::vector<DPoint> vertices = half;
  vertices.insert(vertices.end(), quarter.begin(), quarter.end());
  vertices.push_back(longLine.end);
  EXPECT_LE(Deviation(vertices, out), 0.01 + 1e-9);
  EXPECT_LE(Deviation(Sample(out, 8), in), 0.05);
}

TEST(ElemConvert, EllipseBaseNumberFollowsTheTolerance) {
  CRoElemArray in;
  const DtEllipse e{{0, 0}, 20, 10, 30, 0, 360, DTARC_FULL};
  in.AddDt(&e);
  for (double tol : {0.001, 1e-7}) {
    SCOPED_TRACE(tol);
    CRoElemArray out, direct;
    ASSERT_EQ(in.ConvertAL(&out, tol, 0, 0, 0, 0, kNone, 0), 1);
    ASSERT_EQ(direct.SetArcLine(&e, tol < 5e-7 ? 288 : 72), 1);
    EXPECT_EQ(out.GetCount(), direct.GetCount());
    EXPECT_GE(out.GetCount(), tol < 5e-7 ? 286 : 70);
    EXPECT_TRUE(Continuous(out));
    // The arcs stay close to the ellipse.
    for (const DPoint& p : Sample(out, 4)) {
      // Distance from the ellipse by its implicit form in its own frame.
      const double c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
      const double u = p.x * c + p.y * s, v = -p.x * s + p.y * c;
      EXPECT_NEAR(u * u / 400 + v * v / 100, 1.0, 0.01);
    }
  }
  // A full ellipse with too few pieces gives nothing.
  CRoElemArray none;
  EXPECT_EQ(none.SetArcLine(&e, 2), 1);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(ElemConvert, LengthRatioBelowOneIsItsReciprocal) {
  // Lines of length 1 then 3: a ratio of 4 (or 0.25) keeps them in one run,
  // a ratio of 2 breaks it.
  const std::vector<DPoint> p{{0, 0}, {1, 0}, {2, 0}, {5, 0}, {8, 0}};
  CRoElemArray a, b, c;
  ASSERT_EQ(Lines(p).ConvertAL(&a, 0.01, 0, 0, 4, 0, kNone, 0), 1);
  ASSERT_EQ(Lines(p).ConvertAL(&b, 0.01, 0, 0, 0.25, 0, kNone, 0), 1);
  ASSERT_EQ(Lines(p).ConvertAL(&c, 0.01, 0, 0, 2, 0, kNone, 0), 1);
  EXPECT_EQ(a.GetCount(), b.GetCount());
  EXPECT_EQ(Elements(a).size(), 4u);
  EXPECT_EQ(Elements(c).size(), 4u);
  EXPECT_TRUE(Continuous(c));
}

TEST(ElemConvert, ArcLineChainOfClosedChainAndRectangle) {
  CRoElemArray sq = Lines({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  CDtArcLine al;
  ASSERT_EQ(sq.ConvertArcLine(&al), 1);
  EXPECT_TRUE(al.IsClose());
  EXPECT_EQ(al.GetCount(), 4);

  CRoElemArray r;
  const DRect rect{0, 0, 4, 2};
  r.AddDt(&rect);
  CDtArcLine ar;
  ASSERT_EQ(r.ConvertArcLine(&ar), 1);
  EXPECT_EQ(ar.GetCount(), 4);
  EXPECT_TRUE(ar.IsClose());
  EXPECT_NEAR(ar.GetLength(), 12, 1e-9);

  // A full ellipse is not lost when it joins the arc-line chain.
  CRoElemArray el;
  const DtEllipse e{{0, 0}, 20, 10, 0, 0, 360, DTARC_FULL};
  el.AddDt(&e);
  CDtArcLine ae;
  ASSERT_EQ(el.ConvertArcLine(&ae), 1);
  EXPECT_GE(ae.GetCount(), 16);
  EXPECT_TRUE(ae.IsClose());
}

}  // namespace elem_fit_test
