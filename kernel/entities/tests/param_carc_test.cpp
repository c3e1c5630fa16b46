// Tests kernel/entities/RoCArcProc.cpp and kernel/entities/RoPrmArgEntitySubProc.cpp.
// Corner arcs: radius changes 5 -> 10 -> 0 between two lines, an arc kept
// alone, too large a radius, corner vectors; the base point of a placed
// parametric part through moves and its removal on other transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoCArcProc.h"
#include "entities/RoParamOpRec.h"
#include "entities/RoPrmArgEntitySubProc.h"
#include "figure/RoFig.h"

namespace param_carc_test {

struct Corner {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
  LinAttr ink{1, 0, 0, 0, 0, 0};
  DWORD l1 = 0, l2 = 0, arc = 0;

  // A line along y = 0 to x = 15, a quarter arc of radius 5 about (15, 5)
  // and a line up x = 20 from y = 5: a filleted right-angle corner at (20, 0).
  Corner() {
    const DtLine a{{0, 0}, {15, 0}}, b{{20, 5}, {20, 20}};
    const DtArc c{{15, 5}, 5, 270, 0, 0};
    l1 = static_cast<DWORD>(set->Write(std, 0xFFFF, &a, &ink));
    arc = static_cast<DWORD>(set->Write(std, 0xFFFF, &c, &ink));
    l2 = static_cast<DWORD>(set->Write(std, 0xFFFF, &b, &ink));
  }
  CRoDtbRecord Rec(DWORD at) {
    CRoDtbRecord r;
    set->Read(std, at, &r);
    return r;
  }
  // Brings the corner back to sharp and writes it with the radius.
  int Apply(double r, int keep = 0) {
    CRoDtbRecord a = Rec(arc), e1 = Rec(l1), e2 = Rec(l2);
    CRoCArcProc proc;
    if (!proc.UpdateCheckCornerElem(a, e1, e2)) return -1;
    return proc.WriteCornerArc(0, a, e1, e2, r, std, keep, 0);
  }
};

void ExpectPoint(const DPoint& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(CornerArc, RadiusFiveToTenToZero) {
  Corner c;
  ASSERT_EQ(c.Apply(10), 1);
  DtLine a, b;
  DtArc arc;
  ASSERT_TRUE(c.Rec(c.l1).GetDtLine(&a));
  ASSERT_TRUE(c.Rec(c.l2).GetDtLine(&b));
  ASSERT_TRUE(c.Rec(c.arc).GetDtArc(&arc));
  ExpectPoint(a.end, 10, 0);
  ExpectPoint(b.start, 20, 10);
  ExpectPoint(arc.center, 10, 10);
  EXPECT_NEAR(arc.radius, 10, 1e-9);
  DPoint s, e;
  c.Rec(c.arc).GetTipPoint(&s, &e);
  ExpectPoint(s, 10, 0);  // the arc starts where the first line ends
  ExpectPoint(e, 20, 10);

  ASSERT_EQ(c.Apply(0), 1);
  CRoDtbRecord gone;
  EXPECT_FALSE(CRoParamOpRec::ReadLive(c.set, c.std, c.arc, &gone));
  ASSERT_TRUE(c.Rec(c.l1).GetDtLine(&a));
  ASSERT_TRUE(c.Rec(c.l2).GetDtLine(&b));
  ExpectPoint(a.end, 20, 0);
  ExpectPoint(b.start, 20, 0);
}

TEST(CornerArc, KeepElementsChangesOnlyTheArc) {
  Corner c;
  ASSERT_EQ(c.Apply(3, 1), 1);
  DtLine a;
  DtArc arc;
  c.Rec(c.l1).GetDtLine(&a);
  c.Rec(c.arc).GetDtArc(&arc);
  ExpectPoint(a.end, 15, 0);
  EXPECT_NEAR(arc.radius, 3, 1e-9);
  ExpectPoint(arc.center, 17, 3);
}

TEST(CornerArc, TooLargeARadiusChangesNothing) {
  Corner c;
  EXPECT_EQ(c.Apply(40), 0);
  DtArc arc;
  c.Rec(c.arc).GetDtArc(&arc);
  EXPECT_NEAR(arc.radius, 5, 1e-9);
  DtLine a;
  c.Rec(c.l1).GetDtLine(&a);
  ExpectPoint(a.end, 15, 0);
}

// Two polylines filleted at (20, 0): the second ends on the arc's start,
// the first starts at its end. A corner that is refused or keeps its
// elements leaves both polylines in the store as they were.
TEST(CornerArc, PolylinesChangeInTheStoreOnlyWhenTheCornerIsWritten) {
  struct Case {
    double radius;
    int keep;
    int result;
    bool moved;
  } cases[] = {{40, 0, 0, false}, {3, 1, 1, false}, {3, 0, 1, true}};
  for (const Case& k : cases) {
    Corner c;
    DPoint second[3] = {{0, -10}, {0, 0}, {15, 0}};
    DPoint first[3] = {{20, 5}, {20, 20}, {30, 20}};
    const DtPolyLine p2{3, second, 0}, p1{3, first, 0};
    const DWORD a1 = static_cast<DWORD>(c.set->Write(c.std, 0xFFFF, &p1, &c.ink));
    const DWORD a2 = static_cast<DWORD>(c.set->Write(c.std, 0xFFFF, &p2, &c.ink));
    CRoDtbRecord a = c.Rec(c.arc), e1 = c.Rec(a1), e2 = c.Rec(a2);
    CRoCArcProc proc;
    ASSERT_EQ(proc.UpdateCheckCornerElem(a, e1, e2), 1);
    EXPECT_EQ(proc.WriteCornerArc(0, a, e1, e2, k.radius, c.std, k.keep, 0), k.result) << k.radius;
    const CRoDtbRecord r1 = c.Rec(a1), r2 = c.Rec(a2);
    const DtPolyLine* s1 = r1.RefDtPolyLine();
    const DtPolyLine* s2 = r2.RefDtPolyLine();
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    const DPoint f = s1->points[0], l = s2->points[2];
    if (k.moved) {
      ExpectPoint(f, 20, 3);
      ExpectPoint(l, 17, 0);
    } else {
      ExpectPoint(f, 20, 5);
      ExpectPoint(l, 15, 0);
    }
  }
}

TEST(CornerArc, LinesThatDoNotCrossAreRefused) {
  Corner c;
  const DtLine para{{0, 20}, {15, 20}};
  CRoDtbRecord a = c.Rec(c.arc), e1 = c.Rec(c.l1), e2;
  e2.SetDtLine(&para);
  CRoCArcProc proc;
  EXPECT_EQ(proc.UpdateCheckCornerElem(a, e1, e2), 0);
}

// A first arc whose corner tip reaches round to its own other end becomes a
// full circle, for either tip.
TEST(CornerArc, AnArcReachingItsOwnOtherEndBecomesAFullCircle) {
  struct Case {
    const char* name;
    DtArc old;       // the corner arc: which of the first arc's ends it joins
    DtLine second;   // touches the first arc's circle only at the other end
    int tip;
    DPoint corner;
  } cases[] = {
      {"end tip", {{5, 10}, 5, 180, 0, 0}, {{10, 10}, {10, 20}}, 1, {10, 0}},
      {"start tip", {{10, 5}, 5, 270, 90, 0}, {{10, 10}, {20, 10}}, 0, {0, 10}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CRoDtbRecord arc, first, second;
    const DtArc quarter{{0, 0}, 10, 0, 90, 0};
    arc.SetDtArc(&k.old);
    first.SetDtArc(&quarter);
    second.SetDtLine(&k.second);
    CRoCArcProc proc;
    ASSERT_EQ(proc.UpdateCheckCornerElem(arc, first, second), 1);
    DtArc got{};
    ASSERT_TRUE(first.GetDtArc(&got));
    EXPECT_NE(got.flags & DTARC_FULL, 0) << "a closed circle, not an arc of no length";
    EXPECT_NEAR(got.radius, 10, 1e-9);
    // Started where the tip reached, at its own other end.
    const double at = std::atan2(k.corner.y, k.corner.x) * 180 / M_PI;
    EXPECT_NEAR(std::fmod(got.start + 360, 360), at, 1e-9);
    EXPECT_NEAR(std::fmod(got.end + 360, 360), at, 1e-9);
    DtLine moved{};
    ASSERT_TRUE(second.GetDtLine(&moved));
    ExpectPoint(moved.start, k.corner.x, k.corner.y);
  }
}

// The order of the corner: a first element ending at the corner and a
// second starting there give result 1 and an arc starting at the first
// element's new end; the reverse arrangement gives 2 and an arc starting at
// the second element's new end.
TEST(CornerArc, TheCornersOrderGivesTheResultAndTheArcsStart) {
  struct Case {
    const char* name;
    DtLine first, second;
    DtArc old;
    int result;
    bool fromFirst;  // the arc starts at the first element's corner end
  } cases[] = {
      {"first ends, second starts", {{0, 0}, {15, 0}}, {{20, 5}, {20, 20}}, {{15, 5}, 5, 270, 0, 0}, 1, true},
      {"first starts, second ends", {{20, 5}, {20, 30}}, {{0, 0}, {15, 0}}, {{15, 5}, 5, 0, 270, DTARC_CW}, 2, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CRoDtbRecord arc, first, second;
    arc.SetDtArc(&k.old);
    first.SetDtLine(&k.first);
    second.SetDtLine(&k.second);
    CRoCArcProc proc;
    ASSERT_EQ(proc.UpdateCheckCornerElem(arc, first, second), 1);
    CRoDtbRecord made(arc);
    ASSERT_EQ(proc.GetCornerArc(0, first, second, 10, &made, 0), k.result);
    DPoint s{}, e{}, fs{}, fe{}, ss{}, se{};
    ASSERT_TRUE(made.GetTipPoint(&s, &e));
    first.GetTipPoint(&fs, &fe);
    second.GetTipPoint(&ss, &se);
    const DPoint want = k.fromFirst ? fe : se;
    ExpectPoint(s, want.x, want.y);
  }
}

// Tangent points facing each other across the circle split it into equal
// halves: the half that does not leave the first tangent point along the
// first element is the arc.
TEST(CornerArc, EqualHalvesAreDecidedByTheFirstElementsDirection) {
  // y = 0 and an arc of radius 10 about (0, 20) through (0, 10): the circle of
  // radius 5 about (0, 5) touches them at (0, 0) and (0, 10).
  struct Case {
    const char* name;
    DtLine first;
    double midX;  // where the arc is halfway round
  } cases[] = {
      {"the first element leaves the way the right half does", {{0, 0}, {20, 0}}, -5},
      {"the first element runs the other way", {{-20, 0}, {0, 0}}, 5},
  };
  const DtArc other{{0, 20}, 10, 200, 340, 0};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CRoDtbRecord first, second, made;
    first.SetDtLine(&k.first);
    second.SetDtArc(&other);
    made.SetDtArc(&other);
    CRoCArcProc proc;
    proc.m_arcStart = DPoint{0, 5};
    proc.m_arcEnd = DPoint{0, 5};
    ASSERT_EQ(proc.GetCornerArc(0, first, second, 5, &made, 1), 1);
    DtArc arc{};
    ASSERT_TRUE(made.GetDtArc(&arc));
    ExpectPoint(arc.center, 0, 5);
    EXPECT_NEAR(arc.radius, 5, 1e-9);
    double sweep = std::fmod(arc.end - arc.start + 720.0, 360.0);
    EXPECT_NEAR(sweep, 180, 1e-6);
    const double mid = (arc.start + sweep / 2) * M_PI / 180;
    EXPECT_NEAR(arc.center.x + arc.radius * std::cos(mid), k.midX, 1e-6);
    EXPECT_NEAR(arc.center.y + arc.radius * std::sin(mid), 5, 1e-6);
  }
}

// With an element missing only the radius changes: the arc keeps the end
// joined to the element left, a full circle its centre.
TEST(CornerArc, WithAnElementMissingTheArcKeepsItsJoinedEnd) {
  struct Case {
    const char* name;
    bool first, second, full;
    DPoint center;
  } cases[] = {
      {"first only", true, false, false, {15, 10}},
      {"second only", false, true, false, {10, 5}},
      {"full circle, first only", true, false, true, {15, 5}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Corner c;
    if (k.full) {
      CRoDtbRecord a = c.Rec(c.arc);
      const DtArc circle{{15, 5}, 5, 0, 360, DTARC_FULL};
      a.SetDtArc(&circle);
      ASSERT_NE(c.set->UpdateRecord(a, 1, 1), 0);
    }
    CRoDtbRecord arc = c.Rec(c.arc), none;
    CRoDtbRecord e1 = k.first ? c.Rec(c.l1) : none, e2 = k.second ? c.Rec(c.l2) : none;
    CRoCArcProc proc;
    ASSERT_EQ(proc.WriteCornerArc(0, arc, e1, e2, 10, c.std, 0, 0), 1);
    DtArc got{};
    ASSERT_TRUE(c.Rec(c.arc).GetDtArc(&got));
    EXPECT_NEAR(got.radius, 10, 1e-9);
    ExpectPoint(got.center, k.center.x, k.center.y);
  }
}

TEST(CornerArc, CornerVectors) {
  DtLine out;
  const DtLine l{{0, 0}, {10, 0}};
  CRoCArcProc::GetCornerVector(DPoint{10, 0}, l, &out);
  ExpectPoint(out.end, 0, 0);
  const DtArc a{{0, 0}, 5, 0, 90, 0};
  CRoCArcProc::GetCornerVector(DPoint{5, 0}, a, &out);
  ExpectPoint(out.end, 5, 100);
  CRoDtbRecord closed;
  DPoint pts[3] = {{0, 0}, {5, 0}, {5, 5}};
  DtPolyLine pl{3, pts, DTPOLY_CLOSED};
  closed.SetDtPolyLine(&pl);
  EXPECT_EQ(CRoCArcProc::GetCornerVector(DPoint{0, 0}, closed, &out), 0);
  pl.flags = 0;
  CRoDtbRecord open;
  open.SetDtPolyLine(&pl);
  EXPECT_EQ(CRoCArcProc::GetCornerVector(DPoint{5, 5}, open, &out), 1);
  ExpectPoint(out.end, 5, 0);
}

// A placed-part record with the base point block.
struct Placed {
  CRoDtbRecord rec;
  Placed(double x, double y, uint32_t valid = 1) {
    const DtLine l{{0, 0}, {1, 0}};
    rec.SetDtLine(&l);
    PrmArgSubProcData d{};
    d.valid = valid;
    d.baseX = x;
    d.baseY = y;
    rec.SetSubEntityProc("CRoPrmArgEntitySubProc", &d, sizeof d);
  }
  int Has() { return rec.GetSubExAttr("CRoPrmArgEntitySubProc", static_cast<DWORD*>(nullptr)) != nullptr; }
};

TEST(PrmArgSubProc, MovesCarryTheBasePoint) {
  Placed p(1, 1);
  const DPoint mv{5, -2};
  EXPECT_EQ(p.rec.MovePrll(&mv), 1);
  PrmArgSubProcData d{};
  ASSERT_EQ(CRoPrmArgEntitySubProc::ReadData(&p.rec, &d), 1);
  EXPECT_EQ(d.baseX, 6);
  EXPECT_EQ(d.baseY, -1);
  const DPoint none{0, 0};
  p.rec.MovePrll(&none);
  CRoPrmArgEntitySubProc::ReadData(&p.rec, &d);
  EXPECT_EQ(d.baseX, 6);
}

TEST(PrmArgSubProc, OtherTransformsDetachIt) {
  const DPoint c{0, 0}, one{1, 1}, two{2, 2};
  const DtLine axis{{0, 0}, {0, 1}};
  const DRect win{-1, -1, 1, 1};
  CRoPrmArgEntitySubProc proc;
  const struct {
    const char* what;
    int keeps;
  } cases[] = {{"rote0", 1}, {"rote90", 0}, {"zoom1", 1}, {"zoom2", 0}, {"mirr", 0}, {"parm", 0}};
  for (const auto& k : cases) {
    Placed p(1, 1);
    const std::string w = k.what;
    if (w == "rote0") proc.RoteRecord(&p.rec, &c, 0);
    if (w == "rote90") proc.RoteRecord(&p.rec, &c, 90);
    if (w == "zoom1") proc.ZoomRecord(&p.rec, &c, &one, 0);
    if (w == "zoom2") proc.ZoomRecord(&p.rec, &c, &two, 0);
    if (w == "mirr") proc.MirrRecord(&p.rec, &axis, 0);
    if (w == "parm") proc.ParmRecord(&p.rec, &c, &win, 0, 0);
    EXPECT_EQ(p.Has(), k.keeps) << w;
  }
  Placed stale(1, 1, 0);
  const DPoint mv{1, 0};
  EXPECT_EQ(proc.PrllRecord(&stale.rec, &mv), 0);
  EXPECT_EQ(stale.Has(), 0);
}

}  // namespace param_carc_test
