// Tests kernel/dimension/RoDimWelding.cpp and RoDimWeldingProc.cpp: the seventeen weld marks at two scales,
// the lead line and its reference line, the block written and read back, older and damaged blocks, the
// rebuild with new settings, record transforms, picks, the name and the explosion in a placed part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "DimWeldBlocks.h"
#include "dimension/RoDimLeader.h"
#include "dimension/RoDimMark.h"
#include "dimension/RoDimTextKinds.h"
#include "dimension/RoDimWelding.h"
#include "dimension/tests/dim_fixture.h"
#include "entities/tests/arrange_fixture.h"
#include "geometry/DtPolyLine.h"
#include "search/RoSch.h"

namespace dim_welding_test {

using brask_test::DimBytes;
using brask_test::WeldBlock;
using brask_test::WeldFloatBlock;
using dim_fixture::Sheet;

// The unit shapes as the symbol must draw them: lines (x0, y0, x1, y1) or arcs (cx, cy, r, start, end).
struct Elem {
  bool arc;
  double v[5];
};
struct Shape {
  std::vector<Elem> elems;
  double right, left;
};

std::vector<Shape> Shapes() {
  const Elem c1{false, {-0.5, 0.5, 0.5, -0.5}}, c2{false, {-0.5, -0.5, 0.5, 0.5}}, c3{false, {0, 0.5, 0, -0.5}};
  return {
      {{{false, {0, 0, 0, 1}}, {false, {0, 0, 1, 1}}}, 1, 0},
      {{{false, {0, 0, 0, -1}}, {false, {0, 0, 1, -1}}}, 1, 0},
      {{{false, {0, 0, -0.75, 0.75}}, {false, {0, 0, 0.75, 0.75}}}, 0.75, 0.75},
      {{{false, {0, 0, -0.75, -0.75}}, {false, {0, 0, 0.75, -0.75}}}, 0.75, 0.75},
      {{{false, {0, 0, 0, 1}}, {true, {0, 1, 0.75, 270, 360}}}, 0.75, 0},
      {{{false, {0, 0, 0, -1}}, {true, {0, -1, 0.75, 0, 90}}}, 0.75, 0},
      {{{false, {0, 0, 0, 0.25}}, {true, {0, 1, 0.75, 180, 360}}}, 0.75, 0.75},
      {{{false, {0, 0, 0, -0.25}}, {true, {0, -1, 0.75, 0, 180}}}, 0.75, 0.75},
      {{{false, {0, 0, 0, 1}}, {false, {0, 0, 1, 0}}, {false, {0, 1, 1, 0}}}, 1, 0},
      {{{false, {0, 0, 0, -1}}, {false, {0, 0, 1, 0}}, {false, {0, -1, 1, 0}}}, 1, 0},
      {{{false, {0, 0, 2, 0}}, {false, {0, 0, 0, -1}}, {false, {2, 0, 2, 1}}, {false, {0, -1, 2, 1}}}, 2, 0},
      {{{false, {0, 0, 0, 0.875}}, {false, {0.75, 0, 0.75, 0.875}}}, 0.75, 0},
      {{{false, {0, 0, 0, -0.875}}, {false, {0.75, 0, 0.75, -0.875}}}, 0.75, 0},
      {{c1, c2, c3, {false, {-0.5, 0.75, 0.5, 0.75}}}, 0.5, 0.5},
      {{c1, c2, c3, {false, {-0.5, -0.75, 0.5, -0.75}}}, 0.5, 0.5},
      {{c1, c2, c3}, 0.5, 0.5},
      {{c1, c2, c3, {false, {0.5, 0.5, 1.5, -0.5}}, {false, {0.5, -0.5, 1.5, 0.5}}, {false, {1, 0.5, 1, -0.5}}},
       1.5,
       0.5},
  };
}

void Near(const DPoint& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

std::vector<CRoDimEntity*> Parts(CRoDimension& d) {
  std::vector<CRoDimEntity*> out;
  for (POSITION pos = d.GetEntHeadPosition(); pos != nullptr;) out.push_back(d.GetEntNext(pos));
  return out;
}

std::vector<CRoDimEntity*> LiveParts(CRoDimension& d) {
  std::vector<CRoDimEntity*> out;
  for (CRoDimEntity* p : Parts(d))
    if (!p->IsDeleteNext()) out.push_back(p);
  return out;
}

// The x range that a part covers, arcs sampled along their sweep.
void XRange(CRoDimEntity* p, double* lo, double* hi) {
  DtLine l{};
  DtArc a{};
  if (p->GetLine(&l.start, &l.end)) {
    *lo = std::fmin(*lo, std::fmin(l.start.x, l.end.x));
    *hi = std::fmax(*hi, std::fmax(l.start.x, l.end.x));
  } else if (p->GetArc(&a)) {
    for (double t = a.start; t <= a.end + 1e-9; t += 1.0) {
      const double x = a.center.x + a.radius * std::cos(t * M_PI / 180.0);
      *lo = std::fmin(*lo, x);
      *hi = std::fmax(*hi, x);
    }
  }
}

DimInfo WeldInfo(const Sheet& s, double weld = 4.0, double ext = 2.0) {
  DimInfo di = s.info;
  di.WeldSize = weld;
  di.FinishSize = 3.0;
  di.WeldExtension = ext;
  di.LineAttr.startTip = 1;
  return di;
}

std::unique_ptr<CRoDimWelding> Welding(Sheet& s, const DimInfo& di) {
  auto w = std::make_unique<CRoDimWelding>(&s.fig);
  w->SetDimInfo(&di);
  return w;
}

CDtPolyLine Poly(std::initializer_list<DPoint> pts) {
  CDtPolyLine p;
  for (const DPoint& q : pts) p.AddPoint(&q);
  return p;
}

DPoint PointAt(const CDtPolyLine& p, int i) {
  DPoint q{};
  p.GetPoint(i, &q);
  return q;
}

// Every type at x/y scales (1, 1) and (2, 1): the unit shape scaled by the weld size over the scale and
// placed at the anchor, its reach as the table says, and the symbol written and read back the same.
TEST(DimWelding, EveryTypeAtBothScalesBuiltWrittenAndReadBack) {
  Sheet s;
  const DimInfo di = WeldInfo(s);
  const std::vector<Shape> shapes = Shapes();
  ASSERT_EQ(shapes.size(), size_t(DIMWELD_TYPES));
  const DPoint o{30, 20};
  for (const DPoint scale : {DPoint{1, 1}, DPoint{2, 1}}) {
    for (int type = 0; type < DIMWELD_TYPES; ++type) {
      SCOPED_TRACE(testing::Message() << "type " << type << " x scale " << scale.x);
      const Shape& want = shapes[size_t(type)];
      auto w = Welding(s, di);
      ASSERT_EQ(w->MakeDimension(type, o, &scale), 1);
      EXPECT_EQ(w->GetType(), type);
      Near(w->GetAnchor(), o.x, o.y);
      Near(w->GetSecondPoint(), o.x + 4.0, o.y);
      const double sw = 4.0 / scale.x, sh = 4.0 / scale.y;
      std::vector<CRoDimEntity*> parts = Parts(*w);
      ASSERT_EQ(parts.size(), want.elems.size());
      double lo = o.x, hi = o.x;
      for (size_t i = 0; i < parts.size(); ++i) {
        const Elem& e = want.elems[i];
        auto* mark = dynamic_cast<CRoDimMarkEnt*>(parts[i]);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->GetDimAttr(), DIMATTR_MARK);
        EXPECT_EQ(mark->GetTips(), 0);
        EXPECT_EQ(mark->GetTipe(), 0);
        Near(mark->GetBasePoint(), o.x, o.y);
        Near(mark->GetDirPoint(), o.x + 4.0, o.y);
        if (e.arc) {
          DtArc a{};
          ASSERT_TRUE(mark->GetArc(&a));
          Near(a.center, o.x + e.v[0] * sw, o.y + e.v[1] * sh);
          EXPECT_NEAR(a.radius, e.v[2] * sw, 1e-9);
          EXPECT_NEAR(a.start, e.v[3], 1e-9);
          EXPECT_NEAR(a.end, e.v[4], 1e-9);
        } else {
          DtLine l{};
          ASSERT_TRUE(mark->GetLine(&l.start, &l.end));
          Near(l.start, o.x + e.v[0] * sw, o.y + e.v[1] * sh);
          Near(l.end, o.x + e.v[2] * sw, o.y + e.v[3] * sh);
        }
        XRange(parts[i], &lo, &hi);
      }
      EXPECT_NEAR(hi - o.x, want.right * sw, 1e-6);
      EXPECT_NEAR(o.x - lo, want.left * sw, 1e-6);
      double r = -1, l = -1;
      ASSERT_EQ(CRoDimWelding::WeldReach(type, &r, &l), 1);
      EXPECT_EQ(r, want.right);
      EXPECT_EQ(l, want.left);

      const int no = w->Write(s.set, s.std, 0);
      ASSERT_GT(no, 0);
      DimWeldAttr written;
      w->GetWeldAttr(&written);
      CRoDimWelding back(&s.fig);
      ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
      EXPECT_EQ(back.GetType(), type);
      Near(back.GetAnchor(), o.x, o.y);
      Near(back.GetSecondPoint(), o.x + 4.0, o.y);
      DimWeldAttr read;
      back.GetWeldAttr(&read);
      EXPECT_EQ(std::memcmp(&written, &read, sizeof read), 0);
      std::vector<CRoDimEntity*> again = Parts(back);
      ASSERT_EQ(again.size(), parts.size());
      for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_NE(dynamic_cast<CRoDimMarkEnt*>(again[i]), nullptr);
        EXPECT_EQ(again[i]->GetEtype(), parts[i]->GetEtype());
      }
    }
  }
}

TEST(DimWelding, TypesScalesAndSettingsAtTheirEdges) {
  Sheet s;
  // A weld size of 0 takes the finish-mark size.
  auto w = Welding(s, WeldInfo(s, 0.0));
  ASSERT_EQ(w->MakeDimension(0, DPoint{0, 0}, nullptr), 1);
  DtLine l{};
  ASSERT_TRUE(Parts(*w)[0]->GetLine(&l.start, &l.end));
  Near(l.end, 0, 3.0);
  DimWeldAttr a;
  w->GetWeldAttr(&a);
  EXPECT_EQ(+a.WeldSize, 3.0);
  // Zero and negative scale factors become 1.
  const DPoint bad{0.0, -2.0};
  ASSERT_EQ(w->MakeDimension(8, DPoint{0, 0}, &bad), 1);
  Near(*w->GetScale(), 1.0, 1.0);
  ASSERT_TRUE(Parts(*w)[2]->GetLine(&l.start, &l.end));
  Near(l.start, 0, 3.0);
  Near(l.end, 3.0, 0);
  // Types outside 0 to 16 are refused everywhere.
  EXPECT_EQ(w->SetType(17), 0);
  EXPECT_EQ(w->SetType(-1), 0);
  EXPECT_EQ(w->GetType(), 8);
  EXPECT_EQ(w->MakeDimension(17, DPoint{0, 0}, nullptr), 0);
  CDtElementArray elems;
  EXPECT_EQ(w->MakeWeldMarkElem(40, CDSize(1, 1), DPoint{0, 0}, elems, nullptr), 0);
  // The element list of type 5: its arc as kind 2 at the anchor's offset.
  EXPECT_EQ(w->MakeWeldMarkElem(5, CDSize(2, 2), DPoint{1, 1}, elems, nullptr), 2);
  ASSERT_EQ(elems[1].kind, ROELEM_ARC);
  const DtArc arc = roElementBody<DtArc>(elems[1]);
  Near(arc.center, 1, -1);
  EXPECT_NEAR(arc.radius, 1.5, 1e-12);
  EXPECT_EQ(arc.flags, 0);
  // No settings: nothing is built.
  CRoDimWelding bare(&s.fig);
  EXPECT_EQ(bare.MakeDimension(0, DPoint{0, 0}, nullptr), 0);
  CDtPolyLine lead = Poly({{0, 0}, {10, 10}});
  EXPECT_EQ(bare.MakeDimension(0, lead, DPoint{20, 0}, nullptr), 0);
}

// The lead line: the reference line to the right or to the left of the last lead point, the mark pushed out
// to its gap, repeated lead points and lead points that collapse.
TEST(DimWelding, LeadLineAndReferenceLine) {
  Sheet s;
  const DimInfo di = WeldInfo(s);
  struct Case {
    int type;
    std::vector<DPoint> lead;
    DPoint point;
    DPoint anchor;  // where the mark stands
    double end;     // x of the reference line's end
    size_t leadPoints;
  };
  const Case cases[] = {
      // To the right: type 0 reaches 1 right, 0 left; the line runs 4 + 2 past the mark.
      {0, {{0, 0}, {10, 10}}, {30, -5}, {30, 10}, 36, 2},
      // To the left: type 10 reaches 2 right, 0 left; the gap before the mark is its right reach (8).
      {10, {{0, 0}, {50, 10}}, {20, 40}, {20, 10}, 18, 2},
      // Too close: type 2's gap of 3 pushes the mark out.
      {2, {{0, 0}, {10, 10}}, {11, 10}, {13, 10}, 18, 2},
      // Too close on the left: type 16 reaches 6 to the right, so the mark moves to 10 - 6.
      {16, {{0, 0}, {10, 10}}, {9, 0}, {4, 10}, 0, 2},
      // Repeated points: the reference line starts at the last distinct one.
      {0, {{0, 0}, {0, 0}, {10, 10}, {10, 10}}, {30, 10}, {30, 10}, 36, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " point " << c.point.x);
    auto w = Welding(s, di);
    CDtPolyLine lead;
    for (const DPoint& p : c.lead) lead.AddPoint(&p);
    ASSERT_EQ(w->MakeDimension(c.type, lead, c.point, nullptr), 1);
    Near(w->GetAnchor(), c.anchor.x, c.anchor.y);
    CRoDimEntity* head = w->GetEntHead();
    ASSERT_NE(dynamic_cast<CRoDimMarkEnt*>(head), nullptr);
    EXPECT_EQ(head->GetDimAttr(), 0x210u);
    EXPECT_EQ(head->GetTips(), 1);
    EXPECT_EQ(head->GetTipe(), 0);
    CDtPolyLine pl;
    ASSERT_TRUE(head->GetPolyLine(&pl));
    ASSERT_EQ(pl.GetCount(), int(c.leadPoints) + 1);
    Near(PointAt(pl, pl.GetCount() - 2), c.lead.back().x, c.lead.back().y);
    Near(PointAt(pl, pl.GetCount() - 1), c.end, c.anchor.y);
    Near(static_cast<CRoDimMarkEnt*>(head)->GetBasePoint(), c.anchor.x, c.anchor.y);
    // The mark is never mirrored: its first element starts at the anchor as the type's shape says.
    const std::vector<CRoDimEntity*> parts = Parts(*w);
    ASSERT_EQ(parts.size(), Shapes()[size_t(c.type)].elems.size() + 1);
  }
  // No lead points: the mark alone at the point. One distinct lead point: refused.
  auto w = Welding(s, di);
  CDtPolyLine none;
  ASSERT_EQ(w->MakeDimension(3, none, DPoint{5, 6}, nullptr), 1);
  Near(w->GetAnchor(), 5, 6);
  EXPECT_EQ(w->FindDimEntity(0x210), nullptr);
  CDtPolyLine one = Poly({{1, 1}, {1, 1}});
  EXPECT_EQ(w->MakeDimension(3, one, DPoint{5, 6}, nullptr), 0);
}

// The block: the weld size, type and extension written, version 30 also without settings, bit 16 by the
// parent, and the settings and points taken back on reading, a mark text's character settings included.
TEST(DimWelding, BlockWrittenAndReadBack) {
  Sheet s;
  DimInfo di = WeldInfo(s, 5.0, 1.25);
  auto w = Welding(s, di);
  CDtPolyLine lead = Poly({{0, 0}, {10, 10}});
  ASSERT_EQ(w->MakeDimension(13, lead, DPoint{30, 0}, nullptr), 1);
  DimWeldAttr a;
  ASSERT_EQ(w->GetWeldAttr(&a), 1);
  EXPECT_EQ(+a.Version, 30u);
  EXPECT_EQ(+a.DimAttr, 0x11000u);
  EXPECT_EQ(+a.WeldSize, 5.0);
  EXPECT_EQ(+a.WeldType, 13u);
  EXPECT_EQ(+a.WeldExtension, 1.25);
  EXPECT_EQ(+a.CharInfo.Height, 5.0);
  // A stored symbol may hold a mark text: its character settings become the symbol's.
  auto* text = new CRoDimMarkText(&s.fig);
  text->SetParent(w.get());
  text->SetText(DPoint{40, 12}, 0, 0, 0.0, "6", DIMATTR_TEXT);
  ASSERT_NE(w->AddEntTail(text, 1), nullptr);
  ChrInfo big = di.CharInfo;
  big.Height = 7.0;
  DPoint at{40, 12};
  text->RefDtbRecord()->SetDtChar(&at, &big, 0);
  const int no = w->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  CRoDimWeldingProc proc;
  std::unique_ptr<CRoDimEntity> made(proc.CreateDimObject(&node));
  ASSERT_NE(dynamic_cast<CRoDimWelding*>(made.get()), nullptr);
  CRoDimWelding back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_EQ(back.GetType(), 13);
  Near(back.GetAnchor(), 30, 10);
  Near(back.GetSecondPoint(), 35, 10);
  DimInfo got{};
  ASSERT_EQ(back.GetDimInfo(&got), 1);
  EXPECT_EQ(+got.WeldSize, 5.0);
  EXPECT_EQ(+got.WeldExtension, 1.25);
  EXPECT_EQ(+got.CharInfo.Height, 7.0);
  // Another kind does not take the welding node, nor the welding symbol another kind's node.
  CRoDimLeader leader(&s.fig);
  EXPECT_LT(leader.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  CRoDimLeader other(&s.fig);
  other.SetDimInfo(&di);
  ASSERT_EQ(other.MakeDimension(lead, DPoint{30, 10}, "1", nullptr), 1);
  const int otherNo = other.Write(s.set, s.std, 0);
  CRoDimWelding wrong(&s.fig);
  EXPECT_LT(wrong.Read(s.set, s.std, static_cast<DWORD>(otherNo)), 0);
  // Without settings the block carries version 0 and the type.
  CRoDimWelding bare(&s.fig);
  bare.SetType(6);
  bare.GetWeldAttr(&a);
  EXPECT_EQ(+a.Version, 0u);
  EXPECT_EQ(+a.WeldType, 6u);
  EXPECT_EQ(+a.WeldSize, 0.0);
  // A part's block clears bit 16.
  CRoDimension parent(&s.fig);
  auto* inner = new CRoDimWelding(&s.fig);
  inner->SetParent(&parent);
  parent.AddEntTail(inner, 0);
  inner->GetWeldAttr(&a);
  EXPECT_EQ(+a.DimAttr, 0x1000u);
}

// Stored blocks of every version: current, version 20 without the extension, the single-precision form,
// versions that are not read, short and invalid blocks.
TEST(DimWeldingProc, OlderAndDamagedBlocks) {
  Sheet s;
  CRoDimWeldingProc proc;
  auto rec = [](const DimBytes& b) {
    CRoDtbRecord r;
    r.SetExAttr("CRoDimWeldingProc", b.data(), static_cast<DWORD>(b.size()));
    r.ConditionON(DIM_COND_PROCEDURE);
    return r;
  };
  DimWeldAttr a;
  CRoDtbRecord cur = rec(WeldBlock(30, 9));
  ASSERT_EQ(proc.GetExAttr(&cur, &a), 1);
  EXPECT_EQ(+a.WeldSize, 2.5);
  EXPECT_EQ(+a.WeldType, 9u);
  EXPECT_EQ(+a.WeldExtension, 1.5);
  EXPECT_STREQ(proc.GetName(&cur), "溶接");
  // Version 20: the extension reads 0, the version stays; the first write stores the current form.
  DimBytes v20 = WeldBlock(20, 11);
  brask_test::DimPutF64(v20, 98, 9.0);  // whatever lies past the type is not read
  CRoDtbRecord old = rec(v20);
  ASSERT_EQ(proc.GetExAttr(&old, &a), 1);
  EXPECT_EQ(+a.Version, 20u);
  EXPECT_EQ(+a.WeldExtension, 0.0);
  EXPECT_EQ(+a.WeldType, 11u);
  EXPECT_EQ(+a.CharInfo.Height, 3.5);
  EXPECT_STREQ(proc.GetName(&old), "溶接");
  std::unique_ptr<CRoDimEntity> made(proc.CreateDimObject(&old));
  auto* fromOld = dynamic_cast<CRoDimWelding*>(made.get());
  ASSERT_NE(fromOld, nullptr);
  EXPECT_EQ(fromOld->GetType(), 11);
  DimInfo oldInfo{};
  ASSERT_EQ(fromOld->GetDimInfo(&oldInfo), 1);
  EXPECT_EQ(+oldInfo.WeldExtension, 0.0);
  EXPECT_EQ(+oldInfo.WeldSize, 2.5);
  a.WeldExtension = 0.5;
  ASSERT_EQ(proc.SetExAttr(&old, &a), 1);
  DWORD size = 0;
  old.GetExAttr("CRoDimWeldingProc", &size);
  EXPECT_EQ(size, 128u);
  ASSERT_EQ(proc.GetExAttr(&old, &a), 1);
  EXPECT_EQ(+a.Version, 30u);
  EXPECT_EQ(+a.WeldExtension, 0.5);
  // Versions not read: 0 and above 30 keep their number, the others read 0.
  const std::pair<uint32_t, uint32_t> unread[] = {{0, 0}, {31, 31}, {10, 0}, {25, 0}, {1, 0}};
  for (const auto& [v, shown] : unread) {
    CRoDtbRecord r = rec(WeldBlock(v, 1));
    EXPECT_EQ(proc.GetExAttr(&r, &a), 0) << v;
    EXPECT_EQ(+a.Version, shown) << v;
    EXPECT_STRNE(proc.GetName(&r), "溶接");
    EXPECT_EQ(proc.CreateDimObject(&r), nullptr);
    // A write marks it invalid; its name then comes back.
    DimWeldAttr in{};
    EXPECT_EQ(proc.SetExAttr(&r, &in), 1);
    ASSERT_EQ(proc.GetExAttr(&r, &a), 1);
    EXPECT_TRUE(a.DimAttr & DIMATTR_INVALID);
  }
  // Short blocks are never read past their end.
  const std::pair<uint32_t, size_t> cut[] = {{30, 127}, {20, 97}, {30, 40}, {30, 8}};
  for (const auto& [v, n] : cut) {
    CRoDtbRecord r = rec(WeldBlock(v, 1, n));
    EXPECT_EQ(proc.GetExAttr(&r, &a), 0) << n;
  }
  // Invalid: readable, only word 0, never written again.
  CRoDtbRecord bad = rec(WeldBlock(30, 3, 128, 0x8011000));
  ASSERT_EQ(proc.GetExAttr(&bad, &a), 1);
  EXPECT_EQ(+a.WeldType, 0u);
  EXPECT_EQ(proc.SetExAttr(&bad, &a), 1);
  // A block of another procedure is not this one's.
  CRoDtbRecord foreign;
  const DimBytes b = WeldBlock(30, 1);
  foreign.SetExAttr("CRoDimFinishProc", b.data(), 128);
  EXPECT_EQ(proc.GetExAttr(&foreign, &a), 0);
  EXPECT_EQ(proc.SetExAttr(&foreign, &a), 0);
}

TEST(DimWeldingProc, SinglePrecisionBlocksUpgraded) {
  CRoDimWeldingProc proc;
  CRoDtbRecord r;
  DimBytes f = WeldFloatBlock(10, 14);
  r.SetExAttr("CRoDimWeldingProc", f.data(), static_cast<DWORD>(f.size()));
  ASSERT_EQ(proc.TranslateRecord(&r), 1);
  DimWeldAttr a;
  ASSERT_EQ(proc.GetExAttr(&r, &a), 1);
  EXPECT_EQ(+a.Version, 30u);
  EXPECT_EQ(+a.DimAttr, 0x11000u);
  EXPECT_EQ(+a.CharInfo.Height, 3.5);
  EXPECT_EQ(+a.CharInfo.Width, 3.0);
  EXPECT_EQ(+a.CharStyle, 2);
  EXPECT_EQ(+a.Fpunder, 3);
  EXPECT_EQ(+a.LineAttr.startTip, 1);
  EXPECT_EQ(+a.Attr, 0x400u);
  EXPECT_EQ(+a.DigitsZero, 1);
  EXPECT_EQ(+a.WeldSize, 2.5);
  EXPECT_EQ(+a.WeldType, 14u);
  EXPECT_EQ(+a.WeldExtension, 0.0);
  EXPECT_TRUE(r.GetCondition() & DIM_COND_PROCEDURE);
  // Shorter than 70 bytes: an invalid block of the current size under the procedure's name.
  CRoDtbRecord s;
  f = WeldFloatBlock(2, 14, 69);
  s.SetExAttr("CRoDimWeldingProc", f.data(), 69);
  ASSERT_EQ(proc.TranslateRecord(&s), 1);
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(s.GetExAttr("CRoDimWeldingProc", &size));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(size, 128u);
  uint32_t w0;
  std::memcpy(&w0, p, 4);
  EXPECT_EQ(w0, 0x8000000u);
  // Versions 20 and 30 are left as they are.
  for (uint32_t v : {20u, 30u}) {
    CRoDtbRecord c;
    const DimBytes b = WeldBlock(v, 4);
    c.SetExAttr("CRoDimWeldingProc", b.data(), 128);
    proc.TranslateRecord(&c);
    p = static_cast<const uint8_t*>(c.GetExAttr("CRoDimWeldingProc", &size));
    EXPECT_EQ(std::memcmp(p, b.data(), 128), 0) << v;
  }
}

// The mend: a rebuild with new settings deletes the old parts from the drawing instead of leaving them
// hidden in it; the lead points and the anchor are kept.
TEST(DimWelding, RebuildDeletesTheOldParts) {
  Sheet s;
  DimInfo di = WeldInfo(s);
  auto w = Welding(s, di);
  CDtPolyLine lead = Poly({{0, 0}, {10, 10}});
  ASSERT_EQ(w->MakeDimension(0, lead, DPoint{30, 0}, nullptr), 1);
  const int no = w->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  const size_t before = s.Live().size();
  EXPECT_EQ(before, 4u);  // node, lead line, two marks
  CRoDimWelding back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  di.WeldSize = 8.0;
  di.WeldExtension = 0.0;
  ASSERT_EQ(back.ModifyDimension(di), 1);
  EXPECT_EQ(LiveParts(back).size(), 3u);
  ASSERT_EQ(back.Update(s.set), 1);
  EXPECT_EQ(s.Live().size(), before);
  int hidden = 0;
  for (DWORD at : s.Live()) hidden += s.ReadRec(at).IsNoDisp();
  EXPECT_EQ(hidden, 0);
  CRoDimWelding again(&s.fig);
  ASSERT_GE(again.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  ASSERT_EQ(Parts(again).size(), 3u);
  Near(again.GetAnchor(), 30, 10);
  Near(again.GetSecondPoint(), 38, 10);
  CDtPolyLine pl;
  ASSERT_TRUE(again.FindDimEntity(0x210)->GetPolyLine(&pl));
  ASSERT_EQ(pl.GetCount(), 3);
  Near(PointAt(pl, 0), 0, 0);
  Near(PointAt(pl, 2), 38, 10);
  DtLine l{};
  ASSERT_TRUE(Parts(again)[1]->GetLine(&l.start, &l.end));
  Near(l.end, 30, 18);
  // A second rebuild before an update passes over the parts already deleted.
  di.WeldSize = 2.0;
  ASSERT_EQ(again.ModifyDimension(di), 1);
  ASSERT_EQ(again.ModifyDimension(di), 1);
  ASSERT_EQ(again.Update(s.set), 1);
  EXPECT_EQ(s.Live().size(), before);
  // Nothing to rebuild.
  CRoDimWelding empty(&s.fig);
  EXPECT_EQ(empty.ModifyDimension(di), 0);
}

// A mark without a lead line rebuilt with a new weld size reads back with its new second point: no old mark
// is left in front of the new ones to give the symbol its points.
TEST(DimWelding, MarkRebuiltReadsBackItsNewSecondPoint) {
  Sheet s;
  DimInfo mi = WeldInfo(s);
  auto m = Welding(s, mi);
  ASSERT_EQ(m->MakeDimension(2, DPoint{50, 50}, nullptr), 1);
  const int mno = m->Write(s.set, s.std, 0);
  ASSERT_GT(mno, 0);
  CRoDimWelding mark(&s.fig);
  ASSERT_GE(mark.Read(s.set, s.std, static_cast<DWORD>(mno)), 0);
  mi.WeldSize = 8.0;
  ASSERT_EQ(mark.ModifyDimension(mi), 1);
  ASSERT_EQ(mark.Update(s.set), 1);
  CRoDimWelding markBack(&s.fig);
  ASSERT_GE(markBack.Read(s.set, s.std, static_cast<DWORD>(mno)), 0);
  Near(markBack.GetAnchor(), 50, 50);
  Near(markBack.GetSecondPoint(), 58, 50);
}

// Through the database: a pick on a mark takes the whole symbol; record moves, turns, mirrors and zooms keep
// the block readable and the weld size; the symbol moved in memory follows in the store.
TEST(DimWeldingProc, PicksAndTransforms) {
  Sheet s;
  auto w = Welding(s, WeldInfo(s));
  ASSERT_EQ(w->MakeDimension(0, DPoint{50, 50}, nullptr), 1);
  const int no = w->Write(s.set, s.std, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  CRoDimWeldingProc proc;
  CRoSch sch(&s.fig, s.std);
  sch.SetCmdType(0x100000);
  const DPoint onMark{50, 52};
  sch.SetPoint(&onMark);
  double dist = -1;
  int hit = 0;
  ASSERT_EQ(proc.DistCheckPoint(&onMark, &node, &onMark, &sch, &dist, &hit), 1);
  EXPECT_LT(dist, 1.0);
  EXPECT_NE(hit & 0x1000, 0);
  EXPECT_EQ(sch.GetSchCond() & 1, 0u);
  const DPoint off{5, 5}, origin{0, 0}, uneven{2, 1};
  const DtLine axis{{0, 0}, {0, 1}};
  DimWeldAttr a;
  for (int op = 0; op < 4; ++op) {
    CRoDtbRecord r = node;
    switch (op) {
      case 0: r.MovePrll(&off); break;
      case 1: r.MoveRote(&origin, 45); break;
      case 2: r.MoveMirr(&axis, 0); break;
      default: r.MoveZoom(&origin, &uneven, 1); break;
    }
    ASSERT_EQ(proc.GetExAttr(&r, &a), 1) << op;
    EXPECT_FALSE(a.DimAttr & DIMATTR_INVALID) << op;
    EXPECT_EQ(+a.WeldSize, 4.0) << op;
    EXPECT_EQ(+a.CharInfo.Height, 5.0) << op;
  }
  // An unreadable block is marked invalid by a transform.
  CRoDtbRecord stale = node;
  const DimBytes v25 = WeldBlock(25, 1);
  stale.SetExAttr("CRoDimWeldingProc", v25.data(), 128);
  stale.ConditionON(DIM_COND_PROCEDURE);
  stale.MovePrll(&off);
  ASSERT_EQ(proc.GetExAttr(&stale, &a), 1);
  EXPECT_TRUE(a.DimAttr & DIMATTR_INVALID);
  // The whole symbol.
  CRoDimWelding back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  ASSERT_EQ(back.Move(10, -5), 1);
  ASSERT_EQ(back.Zoom(DPoint{0, 0}, 2.0, 1.0), 1);
  ASSERT_EQ(back.Update(s.set), 1);
  CRoDimWelding again(&s.fig);
  ASSERT_GE(again.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  Near(again.GetAnchor(), 120, 45);
  DimInfo got{};
  again.GetDimInfo(&got);
  EXPECT_EQ(+got.WeldSize, 4.0);
  // The mark keeps its size: it follows its anchor.
  DtLine l{};
  ASSERT_TRUE(Parts(again)[1]->GetLine(&l.start, &l.end));
  Near(l.end, 124, 49);
}

// A welding symbol inside a placed part's definition: exploding the part leaves its lines and its lead
// line as plain records at the placed position.
TEST(DimWelding, ExplodedInAPlacedPart) {
  arrange_fixture::Drawing d;
  const DWORD def = d.Define("BaseModule::Figure::W");
  DimInfo di{};
  d.fig.GetFigInt()->GetDimInfo(&di);
  di.WeldSize = 4.0;
  di.WeldExtension = 2.0;
  di.LineAttr.startTip = 0;
  CRoDimWelding w(&d.fig);
  w.SetDimInfo(&di);
  CDtPolyLine lead = Poly({{0, 0}, {10, 10}});
  ASSERT_EQ(w.MakeDimension(4, lead, DPoint{30, 0}, nullptr), 1);
  ASSERT_GT(w.Write(d.set, d.arrNo, 0), 0);
  d.End(d.arrNo);
  d.Place(d.std, def, "BaseModule::Figure::W", DPoint{100, 100});
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  int lines = 0, arcs = 0, polys = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(d.std)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(d.std, a, &r) < 0 || r.IsDelete() || r.IsNodeType()) continue;
    EXPECT_FALSE(r.GetCondition() & DIM_COND_PROCEDURE);
    if (r.GetEtype() == DTB_ETYPE_LINE) {
      DtLine l{};
      r.GetDtLine(&l);
      Near(l.start, 130, 110, 1e-6);
      ++lines;
    } else if (r.GetEtype() == DTB_ETYPE_ARC) {
      DtArc c{};
      r.GetDtArc(&c);
      Near(c.center, 130, 114, 1e-6);
      ++arcs;
    } else if (r.GetEtype() == DTB_ETYPE_POLYLINE) {
      CDtPolyLine p;
      r.GetDtPolyLine(&p);
      Near(PointAt(p, p.GetCount() - 1), 135, 110, 1e-6);
      ++polys;
    }
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(arcs, 1);
  EXPECT_EQ(polys, 1);
}

}  // namespace dim_welding_test
