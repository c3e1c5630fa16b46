// Tests kernel/dimension/RoDimFinish.cpp, RoDimFinishMake.cpp and RoDimFinishProc.cpp: surface finish marks
// built as the kernel automation builds them (new-style shapes, rows of triangles, texts, the wave mark, the
// leader form, scale factors) on lines and arcs on both sides; written, read back and compared; rebuilt with
// new settings, also in a copy and after reading an old style; older, single-precision and damaged blocks;
// picks, record transforms and the explosion of a mark inside a placed part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "DimFinishBlocks.h"
#include "base/roCalBase.h"
#include "dimension/RoDimFinish.h"
#include "dimension/RoDimMark.h"
#include "dimension/RoDimTextKinds.h"
#include "dimension/tests/dim_fixture.h"
#include "entities/tests/arrange_fixture.h"
#include "geometry/DtPolyLine.h"
#include "search/RoSch.h"

namespace dim_finish_test {

using brask_test::DimBytes;
using brask_test::FinishBlock;
using brask_test::FinishFloatBlock;
using dim_fixture::Sheet;

constexpr double kFS = 10.0;

struct Texts {
  const char* upper = "";
  const char* lower = "";
  const char* cutOff = "";
  const char* comment = "";
};

// A mark made as the kernel automation makes one for a script: nType 0 to 5 new style, else old style
// nType - 6; P the script's point, more the further points.
std::unique_ptr<CRoDimFinish> Script(Sheet& s, int nType, int nCount, const DPoint& P, std::vector<DPoint> more,
                                     bool bLeader = false, DPoint scale = {1, 1}, Texts t = {}) {
  auto d = std::make_unique<CRoDimFinish>();
  d->Init(&s.fig);
  d->SetDimAttr(0x1000);
  d->SetModifiedFlag(1, 0);
  s.info.FinishSize = kFS;
  d->SetDimInfo(&s.info);
  const int count = nCount < 1 ? 1 : nCount;
  if (nType >= 0 && nType <= 5)
    d->SetType(nType / 2, nType % 2, count);
  else
    d->SetOldType(nType - 6, count);
  d->SetRoughUpper(t.upper);
  d->SetRoughLower(t.lower);
  d->SetCutOff(t.cutOff);
  d->SetComment(t.comment);
  int ok = 0;
  if (!bLeader || more.size() < 2) {
    const DPoint Q = more.empty() ? P : more[0];
    double len = std::hypot(Q.x - P.x, Q.y - P.y);
    if (len == 0) len = 100;
    const double a = atan2d(Q.y - P.y, Q.x - P.x) - 90.0;
    d->SetElem(DtLine{P, DPoint{P.x + len * cosd(a), P.y + len * sind(a)}});
    ok = d->MakeDimension(P, &scale);
  } else {
    ok = d->MakeDimension(P, more[0], more[1], &scale);
  }
  if (!ok) d.reset();
  return d;
}

// A mark on an element with a placement point.
std::unique_ptr<CRoDimFinish> OnElem(Sheet& s, const DtElement& e, const DPoint& at, const DPoint* side, int shape = 0,
                                     int withLine = 0, int count = 1) {
  auto d = std::make_unique<CRoDimFinish>(&s.fig);
  s.info.FinishSize = kFS;
  d->SetDimInfo(&s.info);
  d->SetElem(e);
  d->SetType(shape, withLine, count);
  if (side != nullptr) d->SetPointDrawOrg(*side);
  if (!d->MakeDimension(at, nullptr)) d.reset();
  return d;
}

DtElement LineElem(DPoint a, DPoint b) {
  DtElement e{};
  roSetElementBody(&e, ROELEM_LINE, DtLine{a, b});
  return e;
}

DtElement ArcElem(DPoint c, double r) {
  DtElement e{};
  roSetElementBody(&e, ROELEM_ARC, DtArc{c, r, 0, 360, 0});
  return e;
}

struct Parts {
  std::vector<DtLine> lines;
  std::vector<DtArc> arcs;
  std::vector<CRoDimMarkText*> texts;
  CRoDimEntity* leader = nullptr;
};

Parts PartsOf(CRoDimension& d) {
  Parts p;
  for (POSITION pos = d.GetEntHeadPosition(); pos != nullptr;) {
    CRoDimEntity* e = d.GetEntNext(pos);
    if (e->IsDeleteNext()) continue;
    DtLine l{};
    DtArc a{};
    if (auto* t = dynamic_cast<CRoDimMarkText*>(e))
      p.texts.push_back(t);
    else if (e->GetLine(&l))
      p.lines.push_back(l);
    else if (e->GetArc(&a))
      p.arcs.push_back(a);
    else if (e->RefDtbRecord()->IsPolyLineType())
      p.leader = e;
  }
  return p;
}

CRoDimMarkText* TextId(Parts& p, int id) {
  for (CRoDimMarkText* t : p.texts)
    if (t->GetID() == id) return t;
  return nullptr;
}

void Near(const DPoint& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

bool HasLine(const Parts& p, DPoint a, DPoint b) {
  auto same = [](DPoint u, DPoint v) { return std::hypot(u.x - v.x, u.y - v.y) < 1e-6; };
  for (const DtLine& l : p.lines)
    if ((same(l.start, a) && same(l.end, b)) || (same(l.start, b) && same(l.end, a))) return true;
  return false;
}

DPoint Pol(DPoint o, double a, double d) { return DPoint{o.x + d * cosd(a), o.y + d * sind(a)}; }

// Base direction -------------------------------------------------------------------------------------------

TEST(DimFinish, BaseDirectionOnLinesAndArcsOnBothSides) {
  Sheet s;
  CRoDimFinish d(&s.fig);
  const DtElement line = LineElem({0, 0}, {100, 0}), back = LineElem({100, 0}, {0, 0});
  const DtElement arc = ArcElem({0, 0}, 50);
  struct Case {
    const DtElement* e;
    DPoint at;
    bool side;
    DPoint org;
    double angle;
    DPoint foot;
  } cases[] = {
      {&line, {30, 5}, false, {}, 0, {30, 0}},        // the clicked point decides: left of the line
      {&line, {30, -5}, false, {}, 180, {30, 0}},     // right of it
      {&line, {30, 0}, false, {}, 0, {30, 0}},        // on the line counts as left
      {&line, {30, 5}, true, {0, -9}, 180, {30, 0}},  // a placement point on the other side turns it
      {&back, {30, 5}, false, {}, 0, {30, 0}},        // reversed line: the point lies right of it
      {&arc, {0, 60}, false, {}, 0, {0, 50}},         // outside the arc: tangent direction B - 90
      {&arc, {0, 40}, false, {}, 180, {0, 50}},       // inside: turned by 180
      {&arc, {50, 0}, false, {}, 90, {50, 0}},        // on the arc counts as inside
      {&arc, {60, 0}, true, {10, 0}, 90, {50, 0}},    // a placement point inside the circle turns it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " kind " << c.e->kind);
    CRoDimFinish m(&s.fig);
    if (c.side) m.SetPointDrawOrg(c.org);
    DPoint foot{0, 0};
    EXPECT_NEAR(m.GetFinishAngle(c.at, *c.e, &foot), c.angle, 1e-9);
    Near(foot, c.foot.x, c.foot.y);
  }
  // No element or a degenerate one: direction 0, the foot untouched.
  DPoint foot{0, 0};
  EXPECT_EQ(d.GetFinishAngle({5, 5}, DtElement{}, &foot), 0.0);
  EXPECT_EQ(d.SetElem(LineElem({1, 1}, {1, 1})), 0);
  EXPECT_EQ(d.GetElem().kind, 0);
  EXPECT_EQ(d.SetElem(ArcElem({1, 1}, 0)), 0);
  EXPECT_EQ(d.SetElem(DtArc{{1, 1}, 5, 0, 90, 0}), 1);
  EXPECT_EQ(d.GetElem().kind, ROELEM_ARC);
  DtElement point{};
  point.kind = ROELEM_POINT;
  EXPECT_EQ(d.SetElem(point), 0);
}

// New-style shapes --------------------------------------------------------------------------------------

TEST(DimFinish, OpenClosedAndInscribedCircleShapes) {
  Sheet s;
  // Script point (50, 20), further point above it: the edge runs to the right and the V opens upwards.
  const DPoint F{50, 20};
  for (int nType : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(nType);
    auto d = Script(s, nType, 1, F, {{50, 60}});
    ASSERT_NE(d, nullptr);
    Parts p = PartsOf(*d);
    const int shape = nType / 2, variant = nType % 2 + 1;
    EXPECT_EQ(d->GetShape(), shape);
    EXPECT_EQ(d->GetVariant(), variant);
    // The edge runs from F to the right; the mark stands above it, base direction 0.
    Near(d->GetBasePoint(), 50, 20);
    Near(d->GetDirPoint(), 50 + kFS, 20);
    const DPoint P1 = Pol(F, 120, kFS), P2 = Pol(F, 60, kFS), P3 = Pol(F, 60, 2 * kFS);
    EXPECT_TRUE(HasLine(p, F, P1));
    EXPECT_TRUE(HasLine(p, F, P2));
    EXPECT_TRUE(HasLine(p, P2, P3));  // the long leg
    EXPECT_EQ(HasLine(p, P1, P2), shape == 1);
    ASSERT_EQ(p.arcs.size(), shape == 2 ? 1u : 0u);
    if (shape == 2) {
      // The inscribed circle of the equilateral triangle F, P1, P2.
      EXPECT_NEAR(p.arcs[0].radius, kFS / (2 * std::sqrt(3.0)), 1e-9);
      Near(p.arcs[0].center, 50, 20 + kFS / std::sqrt(3.0));
      EXPECT_NE(p.arcs[0].flags & 2, 0);
    }
    // Variant 2: the extension line from P3 along the base direction, as long as the symbol is wide.
    EXPECT_EQ(HasLine(p, P3, Pol(P3, 0, kFS)), variant == 2);
    EXPECT_EQ(p.lines.size(), size_t(3 + (shape == 1) + (variant == 2)));
    EXPECT_EQ(d->HasPointDrawOrg(), 0);  // used once
  }
  // The corner circle only with the extension line.
  auto d = Script(s, 1, 1, F, {{50, 60}});
  d->SetFlags(DIMFINISH_CORNER_CIRCLE);
  ASSERT_EQ(d->MakeDimension(F, nullptr), 1);
  Parts p = PartsOf(*d);
  ASSERT_EQ(p.arcs.size(), 1u);
  Near(p.arcs[0].center, Pol(F, 60, 2 * kFS).x, Pol(F, 60, 2 * kFS).y);
  auto plain = Script(s, 0, 1, F, {{50, 60}});
  plain->SetFlags(DIMFINISH_CORNER_CIRCLE);
  ASSERT_EQ(plain->MakeDimension(F, nullptr), 1);
  EXPECT_EQ(plain->GetFlags(), 0u);
  EXPECT_TRUE(PartsOf(*plain).arcs.empty());
}

TEST(DimFinish, TypeSettersAndTheirBounds) {
  Sheet s;
  CRoDimFinish d(&s.fig);
  struct Case {
    bool old;
    int a, b, c;
    int oldType, shape, count, variant;
  } cases[] = {
      {false, 1, 1, 3, 0, 1, 3, 2},   {false, 1, 0, 3, 0, 1, 1, 1}, {false, 2, 1, 3, 0, 2, 1, 2},
      {false, 1, 1, 100, 0, 1, 1, 2}, {false, 4, 1, 1, 0, 0, 1, 2}, {false, -1, 0, 1, 0, 0, 1, 1},
      {false, 3, 0, 1, 0, 3, 1, 1},   {true, 1, 7, 0, 2, -1, 7, 0}, {true, 0, 7, 0, 1, -1, 1, 0},
      {true, 1, 100, 0, 2, -1, 1, 0}, {true, 2, 5, 0, 0, -1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.old << " " << c.a << " " << c.b << " " << c.c);
    d.SetType(2, 0, 1);
    if (c.old)
      d.SetOldType(c.a, c.b);
    else
      d.SetType(c.a, c.b, c.c);
    EXPECT_EQ(d.GetOldType(), c.oldType);
    // The old styles leave the shape as it was.
    EXPECT_EQ(d.GetShape(), c.old ? 2 : c.shape);
    EXPECT_EQ(d.GetCount(), c.count);
    EXPECT_EQ(d.GetVariant(), c.variant);
  }
}

TEST(DimFinish, RowOfClosedTrianglesWithTheLongLegOnTheFirst) {
  Sheet s;
  const DPoint F{100, 20};
  auto d = Script(s, 3, 3, F, {{100, 60}}, false, {1, 1}, {"3", "", "", ""});
  ASSERT_NE(d, nullptr);
  Parts p = PartsOf(*d);
  const DPoint P1 = Pol(F, 120, kFS), P2 = Pol(F, 60, kFS), P3 = Pol(F, 60, 2 * kFS);
  EXPECT_TRUE(HasLine(p, P1, P2));
  // Two further triangles, each moved back along the edge by the finish size: each one's T2 is the
  // previous one's T1.
  for (int i = 1; i < 3; ++i) {
    const DPoint T0{F.x - i * kFS, F.y}, T1{P1.x - i * kFS, P1.y}, T2{P2.x - i * kFS, P2.y};
    EXPECT_TRUE(HasLine(p, T0, T1));
    EXPECT_TRUE(HasLine(p, T0, T2));
    EXPECT_TRUE(HasLine(p, T1, T2));
    Near(T2, P1.x - (i - 1) * kFS, P1.y);
  }
  EXPECT_TRUE(HasLine(p, P2, P3));
  EXPECT_TRUE(HasLine(p, P3, Pol(P3, 0, kFS)));
  EXPECT_EQ(p.lines.size(), 3u + 2 * 3u + 2u);
  // The roughness text, narrower than the symbol, centred over the middle of the row.
  CRoDimMarkText* t = TextId(p, 0);
  ASSERT_NE(t, nullptr);
  DPoint at;
  unsigned char hb = 9, vb = 9;
  EXPECT_EQ(CString(t->GetText(&at, &hb, &vb, nullptr)), CString("3"));
  EXPECT_EQ(hb, 1);
  EXPECT_EQ(vb, 0);
  Near(at, (P1.x + P2.x) / 2 - kFS, P1.y);
  Near(t->GetBasePoint(), F.x, F.y);
}

TEST(DimFinish, RowOfTrianglesFollowsAnArcOnBothSides) {
  Sheet s;
  const DtElement arc = ArcElem({0, 0}, 100);
  for (bool inside : {false, true}) {
    SCOPED_TRACE(inside);
    const DPoint side{0, inside ? 50.0 : 150.0};
    auto d = OnElem(s, arc, DPoint{0, 120}, &side, 1, 1, 4);
    ASSERT_NE(d, nullptr);
    Near(d->GetBasePoint(), 0, 100);
    Near(d->GetDirPoint(), inside ? -kFS : kFS, 100);
    Parts p = PartsOf(*d);
    EXPECT_EQ(p.lines.size(), 3u + 3 * 3u + 2u);
    // Every triangle's foot lies on the arc, the tips off it on the mark's side.
    int feet = 0;
    for (const DtLine& l : p.lines) {
      for (const DPoint& q : {l.start, l.end}) {
        const double r = std::hypot(q.x, q.y);
        if (std::fabs(r - 100) < 1e-6) {
          ++feet;
        } else if (r < 110) {
          EXPECT_EQ(r < 100, inside);
        }
      }
    }
    EXPECT_GE(feet, 2 * 4);
  }
  // Across direction 0 of the circle, and across direction 180 where the directions of the triangle's two
  // tips jump by a whole turn: the text of a row of two stays over the row, turned the short way.
  for (double x : {120.0, -120.0}) {
    SCOPED_TRACE(x);
    auto d = std::make_unique<CRoDimFinish>(&s.fig);
    d->SetDimInfo(&s.info);
    d->SetElem(arc);
    d->SetOldType(1, 2);
    d->SetRoughUpper("3");
    ASSERT_EQ(d->MakeDimension(DPoint{x, 0}, nullptr), 1);
    Parts p = PartsOf(*d);
    DPoint at;
    TextId(p, 0)->GetText(&at, nullptr, nullptr, nullptr);
    const DPoint M = Pol({x > 0 ? 100.0 : -100.0, 0}, x > 0 ? 0.0 : 180.0, kFS * std::sqrt(3.0) / 2);
    const double half = atan2d(kFS / 2, 100 + kFS * std::sqrt(3.0) / 2);
    Near(at, M.x * cosd(half), M.x * sind(half), 1e-9);
  }
}

TEST(DimFinish, ScaleFactorsStretchTheVButNotTheWaveMark) {
  Sheet s;
  const DPoint F{50, 20};
  auto v = Script(s, 2, 1, F, {{50, 60}}, false, {2, 1});
  ASSERT_NE(v, nullptr);
  Parts p = PartsOf(*v);
  // Legs divided by the factors: x by 2, y by 1.
  EXPECT_TRUE(HasLine(p, F, DPoint{F.x + kFS * cosd(120) / 2, F.y + kFS * sind(120)}));
  EXPECT_TRUE(HasLine(p, F, DPoint{F.x + kFS * cosd(60) / 2, F.y + kFS * sind(60)}));
  // Non-positive factors count as 1.
  auto one = Script(s, 0, 1, F, {{50, 60}}, false, {0, -2});
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(HasLine(PartsOf(*one), F, Pol(F, 120, kFS)));
  // The wave mark takes the smaller factor in both directions.
  auto w = Script(s, 6, 1, F, {{50, 60}}, false, {2, 4}, {"25", "", "", ""});
  ASSERT_NE(w, nullptr);
  Parts q = PartsOf(*w);
  ASSERT_EQ(q.arcs.size(), 2u);
  ASSERT_EQ(q.texts.size(), 1u);
  const double R = 2 * kFS / 3, m = 2;
  // The first arc runs from W0 = F - FS / m along the edge through the crest to Q2 above F.
  const DPoint W0{F.x - kFS / m, F.y}, Q2{F.x, F.y + R / 2 / m}, Q4{F.x + kFS / m, F.y + R / m};
  auto onArc = [](const DtArc& a, DPoint pt) {
    return std::fabs(std::hypot(pt.x - a.center.x, pt.y - a.center.y) - a.radius) < 1e-6;
  };
  EXPECT_TRUE(onArc(q.arcs[0], W0) && onArc(q.arcs[0], Q2));
  EXPECT_TRUE(onArc(q.arcs[1], Q2) && onArc(q.arcs[1], Q4));
  EXPECT_TRUE(q.lines.empty());
  // Its text sits above the crest, undivided, moved down by the line spacing.
  DPoint at;
  unsigned char hb = 9;
  q.texts[0]->GetText(&at, &hb, nullptr, nullptr);
  EXPECT_EQ(hb, 1);
  Near(at, F.x, F.y + R - s.info.CharInfo.LineSpace / m);
}

TEST(DimFinish, OldStylesOnBothSides) {
  Sheet s;
  s.info.CharInfo.LineSpace = 0.0;
  for (bool below : {false, true}) {
    SCOPED_TRACE(below);
    const DPoint side{40, below ? -10.0 : 10.0};
    // Row of triangles: no long leg, the text centred over the middle of the row.
    auto d = std::make_unique<CRoDimFinish>(&s.fig);
    s.info.FinishSize = kFS;
    d->SetDimInfo(&s.info);
    d->SetElem(DtLine{{0, 0}, {100, 0}});
    d->SetOldType(1, 2);
    d->SetRoughUpper("3.2");
    d->SetPointDrawOrg(side);
    ASSERT_EQ(d->MakeDimension(DPoint{40, 0}, nullptr), 1);
    Parts p = PartsOf(*d);
    EXPECT_EQ(p.lines.size(), 3u + 3u);
    const double a = below ? 180 : 0;
    const DPoint F{40, 0}, P3 = Pol(F, a + 60, 2 * kFS);
    for (const DtLine& l : p.lines) EXPECT_FALSE(std::hypot(l.end.x - P3.x, l.end.y - P3.y) < 1e-6);
    DPoint at;
    unsigned char hb = 9, vb = 9;
    double ang = -1;
    TextId(p, 0)->GetText(&at, &hb, &vb, &ang);
    EXPECT_EQ(hb, 1);
    EXPECT_EQ(vb, below ? 2 : 0);  // turned upright below the edge
    EXPECT_NEAR(ang, 0, 1e-9);
    const DPoint M = Pol(F, a + 90, kFS * std::sqrt(3.0) / 2);
    Near(at, M.x - (below ? -1 : 1) * kFS / 2, M.y, 1e-9);
    // Wave mark on the same side.
    auto w = std::make_unique<CRoDimFinish>(&s.fig);
    w->SetDimInfo(&s.info);
    w->SetElem(DtLine{{0, 0}, {100, 0}});
    w->SetOldType(0, 1);
    w->SetPointDrawOrg(side);
    ASSERT_EQ(w->MakeDimension(DPoint{40, 0}, nullptr), 1);
    Parts q = PartsOf(*w);
    ASSERT_EQ(q.arcs.size(), 2u);
    EXPECT_TRUE(q.texts.empty());
    Near(w->GetDirPoint(), below ? 40 - kFS : 40 + kFS, 0);
  }
}

TEST(DimFinish, TextsOfTheExtensionLine) {
  Sheet s;
  const DPoint F{50, 20};
  auto d = std::make_unique<CRoDimFinish>(&s.fig);
  s.info.FinishSize = kFS;
  d->SetDimInfo(&s.info);
  d->SetElem(DtLine{F, {150, 20}});
  d->SetType(0, 1, 1);
  d->SetRoughUpper("6.3");
  d->SetRoughLower("1.6");
  d->SetCutOff("0.8");
  d->SetComment("12345678901234567890");
  d->SetExtraText(3, "3");
  d->SetExtraText(4, "4");
  d->SetExtraText(5, "5");
  ASSERT_EQ(d->MakeDimension(F, nullptr), 1);
  Parts p = PartsOf(*d);
  ASSERT_EQ(p.texts.size(), 6u);
  // Both roughness texts in one text part joined by the line break of the vector font.
  EXPECT_EQ(CString(TextId(p, 0)->GetText(nullptr, nullptr, nullptr, nullptr)), CString("6.3\x1b_1.6"));
  const DPoint P3 = Pol(F, 60, 2 * kFS), D{kFS / 2, 0};
  struct Want {
    int id;
    DPoint at;
    unsigned char hb, vb;
  } wants[] = {{1, {P3.x + D.x, P3.y}, 0, 2},
               {2, {P3.x + D.x, P3.y}, 0, 0},
               {3, {F.x + 1.5 * kFS, F.y}, 0, 0},
               {4, {F.x + D.x, F.y}, 0, 0},
               {5, {F.x - D.x, F.y}, 2, 0}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.id);
    CRoDimMarkText* t = TextId(p, w.id);
    ASSERT_NE(t, nullptr);
    DPoint at;
    unsigned char hb = 9, vb = 9;
    t->GetText(&at, &hb, &vb, nullptr);
    Near(at, w.at.x, w.at.y);
    EXPECT_EQ(hb, w.hb);
    EXPECT_EQ(vb, w.vb);
  }
  // The long comment lengthens the extension line to its width plus half the symbol.
  DRect r{};
  ASSERT_TRUE(TextId(p, 2)->GetTextRect(&r, nullptr, s.fig.GetFontStyleCtrl()));
  const double want = (r.maxX - r.minX) + kFS / 2;
  ASSERT_GT(want, kFS);
  EXPECT_TRUE(HasLine(p, P3, Pol(P3, 0, want)));
  // Texts 4 and 5 stand at the foot: however long, they leave the extension line one symbol wide.
  auto foot = std::make_unique<CRoDimFinish>(&s.fig);
  foot->SetDimInfo(&s.info);
  foot->SetElem(DtLine{F, {150, 20}});
  foot->SetType(0, 1, 1);
  foot->SetExtraText(4, "12345678901234567890");
  foot->SetExtraText(5, "12345678901234567890");
  ASSERT_EQ(foot->MakeDimension(F, nullptr), 1);
  EXPECT_TRUE(HasLine(PartsOf(*foot), P3, Pol(P3, 0, kFS)));
}

TEST(DimFinish, LeaderFormStandsAboveTheShelf) {
  Sheet s;
  s.info.LineAttr.startTip = 1;
  for (double x3 : {80.0, 20.0}) {
    SCOPED_TRACE(x3);
    auto d = Script(s, 0, 1, DPoint{0, 0}, {{40, 30}, {x3, 50}}, true);
    ASSERT_NE(d, nullptr);
    Near(d->GetBasePoint(), x3, 30);
    Near(d->GetDirPoint(), x3 + kFS, 30);
    CRoDimEntity* lead = d->GetEntHead();
    ASSERT_TRUE(lead->RefDtbRecord()->IsPolyLineType());
    EXPECT_EQ(lead->GetDimAttr(), 0x210u);
    EXPECT_EQ(lead->GetTips(), 1);
    EXPECT_EQ(lead->GetTipe(), 0);
    CDtPolyLine pl;
    ASSERT_TRUE(lead->GetPolyLine(&pl));
    ASSERT_EQ(pl.GetCount(), 3);
    DPoint k;
    pl.GetPoint(2, &k);
    // K lies a finish size from the foot, on the side away from p2.
    Near(k, x3 + (x3 > 40 ? kFS : -kFS), 30);
  }
  // A degenerate lead line is refused; so is a mark without settings.
  EXPECT_EQ(Script(s, 0, 1, DPoint{5, 5}, {{5, 5}, {30, 50}}, true), nullptr);
  CRoDimFinish bare(&s.fig);
  bare.SetElem(DtLine{{0, 0}, {10, 0}});
  EXPECT_EQ(bare.MakeDimension(DPoint{1, 0}, nullptr), 0);
  EXPECT_EQ(bare.MakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{20, 5}, nullptr), 0);
}

// Written and read back ----------------------------------------------------------------------------------

TEST(DimFinish, WrittenReadBackAndCompared) {
  Sheet s;
  struct Case {
    int nType, nCount;
    Texts t;
    bool leader;
  } cases[] = {{1, 1, {"6.3", "1.6", "0.8", "G"}, false}, {3, 4, {"1.6", "", "", ""}, false},
               {4, 1, {"", "", "", ""}, false},           {6, 1, {"25", "", "", ""}, false},
               {7, 5, {"3.2", "", "", ""}, false},        {0, 1, {"12.5", "", "", ""}, true}};
  CRoDimFinishProc proc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nType);
    auto d = c.leader ? Script(s, c.nType, c.nCount, DPoint{0, 0}, {{40, 30}, {80, 50}}, true, {1, 1}, c.t)
                      : Script(s, c.nType, c.nCount, DPoint{50, 20}, {{50, 60}}, false, {1, 1}, c.t);
    ASSERT_NE(d, nullptr);
    const int no = d->Write(s.set, s.std, 0);
    ASSERT_GT(no, 0);
    CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
    EXPECT_STREQ(node.GetDtNode(), "BaseModule::Dimension::Finish");
    EXPECT_STREQ(proc.GetName(&node), "仕上げ");
    EXPECT_EQ(node.GetCondition() & 0x20400000u, 0x20400000u);
    DimFinishAttr stored, now;
    ASSERT_EQ(proc.GetExAttr(&node, &stored), 1);
    d->GetFinishAttr(&now);
    EXPECT_EQ(std::memcmp(&stored, &now, sizeof now), 0);
    EXPECT_EQ(+stored.Version, 30u);
    EXPECT_DOUBLE_EQ(+stored.FinishSize, kFS);
    EXPECT_EQ(+stored.Type, c.nType <= 5 ? c.nType : -(c.nType - 5));
    EXPECT_EQ(+stored.Count, (c.nType == 3 || c.nType == 7) ? c.nCount : 1);
    std::unique_ptr<CRoDimEntity> made(proc.CreateDimObject(&node));
    auto* back = dynamic_cast<CRoDimFinish*>(made.get());
    ASSERT_NE(back, nullptr);
    ASSERT_GE(back->Read(s.set, s.std, static_cast<DWORD>(no)), 0);
    EXPECT_EQ(back->GetEntCount(), d->GetEntCount());
    EXPECT_EQ(back->GetOldType(), d->GetOldType());
    EXPECT_EQ(back->GetShape(), d->GetShape());
    EXPECT_EQ(back->GetCount(), d->GetCount());
    EXPECT_EQ(back->GetVariant(), d->GetVariant());
    Near(back->GetBasePoint(), d->GetBasePoint().x, d->GetBasePoint().y);
    Near(back->GetDirPoint(), d->GetDirPoint().x, d->GetDirPoint().y);
    EXPECT_EQ(back->GetElem().kind, 0);  // the element is not stored
    // Both roughness lines come back in the upper text.
    const CString rough = CString(c.t.upper) + (*c.t.lower ? CString("\x1b_") + c.t.lower : CString());
    EXPECT_EQ(back->GetRoughUpper(), rough);
    EXPECT_TRUE(back->GetRoughLower().IsEmpty());
    EXPECT_EQ(back->GetCutOff(), CString(c.t.cutOff));
    EXPECT_EQ(back->GetComment(), CString(c.t.comment));
    DimFinishAttr again;
    back->GetFinishAttr(&again);
    EXPECT_DOUBLE_EQ(+again.FinishSize, kFS);
    EXPECT_EQ(+again.Type, +stored.Type);
    EXPECT_EQ(+again.Count, +stored.Count);
  }
}

TEST(DimFinish, CornerCircleAndTypeCodesReadBack) {
  Sheet s;
  auto d = Script(s, 1, 1, DPoint{50, 20}, {{50, 60}});
  d->SetFlags(DIMFINISH_CORNER_CIRCLE);
  ASSERT_EQ(d->MakeDimension(DPoint{50, 20}, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  CRoDimFinish back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_EQ(back.GetFlags(), DIMFINISH_CORNER_CIRCLE);
  // Type codes 6 and 7 read back as the defaults; counts outside 1 to 99 as 1.
  CRoDimFinishProc proc;
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  for (int32_t code : {6, 7, 9, -3}) {
    SCOPED_TRACE(code);
    const DimBytes b = FinishBlock(30, code, 3);
    node.SetExAttr("CRoDimFinishProc", b.data(), 102);
    std::unique_ptr<CRoDimEntity> m(proc.CreateDimObject(&node));
    auto* f = dynamic_cast<CRoDimFinish*>(m.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetShape(), 0);
    EXPECT_EQ(f->GetVariant(), 1);
    EXPECT_EQ(f->GetOldType(), 0);
    EXPECT_EQ(f->GetCount(), 1);
  }
  const DimBytes big = FinishBlock(30, 3, 250);
  node.SetExAttr("CRoDimFinishProc", big.data(), 102);
  std::unique_ptr<CRoDimEntity> m(proc.CreateDimObject(&node));
  EXPECT_EQ(static_cast<CRoDimFinish*>(m.get())->GetCount(), 1);
  EXPECT_EQ(static_cast<CRoDimFinish*>(m.get())->GetShape(), 1);
  // A node of another kind is refused and leaves an empty record.
  CRoDtbRecord other = node;
  other.SetDtNode("BaseModule::Dimension::Fin");
  ASSERT_GT(s.set->UpdateRecord(other, 0, 0), -1);
  CRoDimFinish wrong(&s.fig);
  EXPECT_EQ(wrong.Read(s.set, s.std, static_cast<DWORD>(no)), -1);
  EXPECT_FALSE(wrong.RefDtbRecord()->IsNodeType());
}

// Rebuilding -------------------------------------------------------------------------------------------

TEST(DimFinish, RebuiltWithNewSettings) {
  Sheet s;
  auto d = Script(s, 3, 2, DPoint{50, 20}, {{50, 60}}, false, {1, 1}, {"1.6", "", "", ""});
  ASSERT_NE(d, nullptr);
  const int before = d->GetEntCount();
  DimInfo di = s.info;
  di.FinishSize = 2 * kFS;
  ASSERT_EQ(d->ModifyDimension(di), 1);
  // The old parts stay marked until the update; the new ones follow at the new size, same place.
  int marked = 0;
  for (POSITION pos = d->GetEntHeadPosition(); pos != nullptr;) marked += d->GetEntNext(pos)->IsDeleteNext();
  EXPECT_EQ(marked, before);
  EXPECT_EQ(d->GetEntCount(), 2 * before);
  Near(d->GetDirPoint(), 50 + 2 * kFS, 20);
  Parts p = PartsOf(*d);
  EXPECT_TRUE(HasLine(p, DPoint{50, 20}, Pol({50, 20}, 60, 2 * kFS)));
  DimFinishAttr a;
  d->GetFinishAttr(&a);
  EXPECT_DOUBLE_EQ(+a.FinishSize, 2 * kFS);
  EXPECT_EQ(+a.Count, 2);
  // Through the store: the marked parts go, the new ones come back.
  const int no = d->Write(s.set, s.std, 0);
  CRoDimFinish back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_EQ(back.GetEntCount(), before);
  // A leader form keeps its lead line.
  auto l = Script(s, 0, 1, DPoint{0, 0}, {{40, 30}, {80, 50}}, true);
  ASSERT_EQ(l->ModifyDimension(di), 1);
  Parts q = PartsOf(*l);
  ASSERT_NE(q.leader, nullptr);
  CDtPolyLine pl;
  q.leader->GetPolyLine(&pl);
  DPoint k;
  pl.GetPoint(2, &k);
  Near(k, 80 + 2 * kFS, 30);
  // A mark without parts is not rebuilt.
  CRoDimFinish empty(&s.fig);
  empty.SetDimInfo(&s.info);
  EXPECT_EQ(empty.ModifyDimension(di), 0);
}

TEST(DimFinish, ACopyKeepsItsDirectionPoint) {
  Sheet s;
  // A mark standing below a line that runs to the left: direction 180.
  auto d = std::make_unique<CRoDimFinish>(&s.fig);
  s.info.FinishSize = kFS;
  d->SetDimInfo(&s.info);
  d->SetElem(DtLine{{0, 50}, {100, 50}});
  const DPoint below{30, 0};
  d->SetPointDrawOrg(below);
  ASSERT_EQ(d->MakeDimension(DPoint{30, 50}, nullptr), 1);
  Near(d->GetDirPoint(), 30 - kFS, 50);
  for (int how = 0; how < 2; ++how) {
    SCOPED_TRACE(how);
    std::unique_ptr<CRoDimFinish> copy;
    if (how == 0)
      copy.reset(static_cast<CRoDimFinish*>(d->Clone()));
    else
      copy = std::make_unique<CRoDimFinish>(*d);
    Near(copy->GetDirPoint(), 30 - kFS, 50);
    ASSERT_EQ(copy->ModifyDimension(s.info), 1);
    // Rebuilt in place: still standing below the line.
    Near(copy->GetDirPoint(), 30 - kFS, 50);
    EXPECT_TRUE(HasLine(PartsOf(*copy), DPoint{30, 50}, Pol({30, 50}, 180 + 120, kFS)));
  }
}

TEST(DimFinish, ARowOfTrianglesReadBackIsRebuiltWithoutALongLeg) {
  Sheet s;
  auto d = Script(s, 7, 3, DPoint{50, 20}, {{50, 60}});
  ASSERT_NE(d, nullptr);
  const int lines = static_cast<int>(PartsOf(*d).lines.size());
  EXPECT_EQ(lines, 3 + 2 * 3);
  const int no = d->Write(s.set, s.std, 0);
  CRoDimFinish back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_EQ(back.GetVariant(), 0);
  ASSERT_EQ(back.ModifyDimension(s.info), 1);
  EXPECT_EQ(static_cast<int>(PartsOf(back).lines.size()), lines);
  EXPECT_FALSE(HasLine(PartsOf(back), Pol({50, 20}, 60, kFS), Pol({50, 20}, 60, 2 * kFS)));
}

// Blocks -----------------------------------------------------------------------------------------------

TEST(DimFinish, BlocksOfEveryVersion) {
  Sheet s;
  auto d = Script(s, 3, 2, DPoint{50, 20}, {{50, 60}});
  const int no = d->Write(s.set, s.std, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  CRoDimFinishProc proc;
  auto put = [&](const DimBytes& b) {
    CRoDtbRecord r = node;
    r.SetExAttr("CRoDimFinishProc", b.data(), static_cast<DWORD>(b.size()));
    return r;
  };
  // Version 10 reads with its older attributes converted, and the first write stores it current.
  CRoDtbRecord v10 = put(FinishBlock(10, 3, 2));
  DimFinishAttr a;
  ASSERT_EQ(proc.GetExAttr(&v10, &a), 1);
  EXPECT_EQ(+a.Version, 10u);
  EXPECT_EQ(+a.CharInfo.Attr.ColorNo, 7);
  EXPECT_EQ(+a.LineAttr.startTip, 1);
  EXPECT_DOUBLE_EQ(+a.FinishSize, 6.0);
  EXPECT_EQ(+a.Type, 3);
  EXPECT_EQ(+a.Count, 2);
  ASSERT_EQ(proc.SetExAttr(&v10, &a), 1);
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(v10.GetExAttr("CRoDimFinishProc", &size));
  ASSERT_EQ(size, 102u);
  uint32_t v = 0;
  std::memcpy(&v, p + 8, 4);
  EXPECT_EQ(v, 30u);
  // The 78-byte single-precision layout is upgraded field by field.
  CRoDtbRecord f = put(FinishFloatBlock(20, -2, 4));
  proc.TranslateRecord(&f);
  ASSERT_EQ(proc.GetExAttr(&f, &a), 1);
  EXPECT_EQ(+a.Version, 30u);
  EXPECT_DOUBLE_EQ(+a.CharInfo.Height, 3.5);
  EXPECT_DOUBLE_EQ(+a.CharInfo.LineSpace, 1.5);
  EXPECT_EQ(+a.CharStyle, 2);
  EXPECT_EQ(+a.Fpunder, 3);
  EXPECT_EQ(+a.Attr, 0x400u);
  EXPECT_EQ(+a.DigitsZero, 1);
  EXPECT_DOUBLE_EQ(+a.FinishSize, 6.0);
  EXPECT_EQ(+a.Type, -2);
  EXPECT_EQ(+a.Count, 4);
  std::unique_ptr<CRoDimEntity> m(proc.CreateDimObject(&f));
  auto* up = dynamic_cast<CRoDimFinish*>(m.get());
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->GetOldType(), 2);
  EXPECT_EQ(up->GetCount(), 4);
  // Damaged: a single-precision block too short becomes an invalid block that still has its name.
  CRoDtbRecord shortF = put(FinishFloatBlock(20, 0, 1, 70));
  proc.TranslateRecord(&shortF);
  ASSERT_EQ(proc.GetExAttr(&shortF, &a), 1);
  EXPECT_NE(a.DimAttr & DIMATTR_INVALID, 0u);
  EXPECT_STREQ(proc.GetName(&shortF), "仕上げ");
  // Current blocks newer than 20 are left to the reader; versions it does not know are refused.
  CRoDtbRecord newer = put(FinishBlock(25, 0, 1));
  proc.TranslateRecord(&newer);
  EXPECT_EQ(proc.GetExAttr(&newer, &a), 0);
  EXPECT_EQ(+a.Version, 0u);
  // Versions 1 and 2 are no older forms of this kind.
  for (const DimBytes& b : {FinishBlock(1, 0, 1), FinishBlock(2, 0, 1), FinishBlock(25, 0, 1), FinishBlock(31, 0, 1),
                            FinishBlock(0, 0, 1),
                            FinishBlock(30, 0, 1, 90), FinishBlock(30, 0, 1, 3)}) {
    CRoDtbRecord r = put(b);
    EXPECT_EQ(proc.GetExAttr(&r, &a), 0);
    std::unique_ptr<CRoDimEntity> none(proc.CreateDimObject(&r));
    EXPECT_EQ(none, nullptr);
    EXPECT_STRNE(proc.GetName(&r), "仕上げ");
  }
  // A mark without settings writes version 0, which no longer reads.
  CRoDimFinish bare(&s.fig);
  DimFinishAttr b;
  bare.GetFinishAttr(&b);
  EXPECT_EQ(+b.Version, 0u);
  EXPECT_EQ(+b.FinishSize, 0.0);
  EXPECT_EQ(+b.Type, 0);
  EXPECT_EQ(+b.Count, 1);
  CRoDtbRecord r = put(DimBytes(reinterpret_cast<const uint8_t*>(&b), reinterpret_cast<const uint8_t*>(&b) + 102));
  EXPECT_EQ(proc.GetExAttr(&r, &a), 0);
  std::unique_ptr<CRoDimEntity> none(proc.CreateDimObject(&r));
  EXPECT_EQ(none, nullptr);
}

// Through the database -----------------------------------------------------------------------------------

TEST(DimFinish, PicksAndRecordTransformsThroughTheDatabase) {
  Sheet s;
  auto d = Script(s, 1, 1, DPoint{50, 20}, {{50, 60}});
  const int no = d->Write(s.set, s.std, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  CRoDimFinishProc proc;
  CRoSch sch(&s.fig, s.std);
  sch.SetCmdType(0x100000);
  const DPoint onLeg = Pol({50, 20}, 60, 1.5 * kFS);
  sch.SetPoint(&onLeg);
  double dist = -1;
  int hit = 0;
  ASSERT_EQ(proc.DistCheckPoint(&onLeg, &node, &onLeg, &sch, &dist, &hit), 1);
  EXPECT_LT(dist, 1.0);
  EXPECT_NE(hit & 0x1000, 0);
  EXPECT_EQ(sch.GetSchCond() & 1, 0u);
  // Record transforms keep the block, an uneven zoom included.
  const DPoint off{5, 5}, origin{0, 0}, uneven{2, 1};
  const DtLine axis{{0, 0}, {1, 1}};
  DimFinishAttr a;
  for (int op = 0; op < 4; ++op) {
    SCOPED_TRACE(op);
    CRoDtbRecord r = node;
    if (op == 0) r.MovePrll(&off);
    if (op == 1) r.MoveRote(&origin, 30);
    if (op == 2) r.MoveZoom(&origin, &uneven, 1);
    if (op == 3) r.MoveMirr(&axis, 0);
    ASSERT_EQ(proc.GetExAttr(&r, &a), 1);
    EXPECT_FALSE(a.DimAttr & DIMATTR_INVALID);
    EXPECT_EQ(+a.Type, 1);
  }
  // A transform of an unreadable block marks it invalid.
  const DimBytes b = FinishBlock(25, 0, 1);
  for (int op = 0; op < 5; ++op) {
    SCOPED_TRACE(op);
    CRoDtbRecord bad = node;
    bad.SetExAttr("CRoDimFinishProc", b.data(), 102);
    bad.ConditionON(DIM_COND_PROCEDURE);
    if (op == 0) {
      EXPECT_EQ(proc.PrllRecord(&bad, &off), 1);
    }
    if (op == 1) proc.RoteRecord(&bad, &origin, 30);
    if (op == 2) proc.MirrRecord(&bad, &axis, 0);
    if (op == 3) proc.ZoomRecord(&bad, &origin, &uneven, 1);
    if (op == 4) bad.MovePrll(&off);  // through the procedure the record names
    ASSERT_EQ(proc.GetExAttr(&bad, &a), 1);
    EXPECT_TRUE(a.DimAttr & DIMATTR_INVALID);
  }
  // The whole mark moved, rotated and zoomed in memory and updated moves every stored part and its points.
  CRoDimFinish back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  ASSERT_EQ(back.Move(10, 0), 1);
  ASSERT_EQ(back.Rotate(DPoint{60, 20}, 90), 1);
  ASSERT_EQ(back.Zoom(DPoint{50, 20}, 2, 1), 1);
  ASSERT_EQ(back.Update(s.set), 1);
  CRoDimFinish again(&s.fig);
  ASSERT_GE(again.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  // The symbol keeps its size: its parts follow the base point.
  Near(again.GetBasePoint(), 70, 20);
  Near(again.GetDirPoint(), 70, 20 + kFS);
  EXPECT_TRUE(HasLine(PartsOf(again), DPoint{70, 20}, DPoint{70 - kFS * sind(60), 20 + kFS * cosd(60)}));
}

TEST(DimFinish, ExplodedInAPlacedPart) {
  arrange_fixture::Drawing dr;
  const DWORD def = dr.Define("BaseModule::Figure::F");
  DimInfo di{};
  dr.fig.GetFigInt()->GetDimInfo(&di);
  di.FinishSize = kFS;
  CRoDimFinish d(&dr.fig);
  d.SetDimInfo(&di);
  d.SetElem(DtLine{{0, 0}, {50, 0}});
  d.SetType(2, 1, 1);
  d.SetRoughUpper("6.3");
  ASSERT_EQ(d.MakeDimension(DPoint{20, 0}, nullptr), 1);
  ASSERT_GT(d.Write(dr.set, dr.arrNo, 0), 0);
  dr.End(dr.arrNo);
  dr.Place(dr.std, def, "BaseModule::Figure::F", DPoint{100, 100});
  ASSERT_EQ(dr.ExplodeAll(dr.std), 1);
  int named = 0, lines = 0, circles = 0, texts = 0;
  double minY = 1e9;
  for (DWORD a = 1; a <= static_cast<DWORD>(dr.set->GetRecordCount(dr.std)); ++a) {
    CRoDtbRecord r;
    if (dr.set->Read(dr.std, a, &r) < 0 || r.IsDelete()) continue;
    if (r.GetCondition() & DIM_COND_PROCEDURE) ++named;
    if (r.IsLineType()) {
      ++lines;
      DtLine l{};
      r.GetDtLine(&l);
      minY = std::fmin(minY, std::fmin(l.start.y, l.end.y));
    }
    if (r.IsArcType()) ++circles;
    if (r.IsCharType()) ++texts;
  }
  EXPECT_EQ(named, 0);
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(texts, 1);
  EXPECT_NEAR(minY, 100.0, 1e-9);  // the foot at the placed position
}

}  // namespace dim_finish_test
