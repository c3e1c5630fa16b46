// Tests kernel/dimension/RoDimSR.cpp, RoDimSRBuild.cpp, RoDimSREdit.cpp, RoDimSRPart.cpp, RoDimSRPartEdit.cpp
// and RoDimSRProc.cpp: cumulative dimensions built point by point as the kernel automation builds them (the
// negative side, coincident points, crowding with bent leaders), written, read back and compared; their
// blocks in every version and damaged form; the dimension line and measured points moved; values deleted
// through the database; transforms and hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "DimKindBlocks.h"
#include "DimSRNodeBlocks.h"
#include "dimension/RoDimSR.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/tests/dim_fixture.h"
#include "entities/tests/arrange_fixture.h"
#include "geometry/DtPolyLine.h"
#include "search/RoSch.h"
#include "view/RoVFont.h"
#include "view/tests/vfont_test_util.h"

namespace dim_sr_test {

using dim_fixture::Sheet;

// A sheet whose settings give extension lines a gap of 1 and an overshoot of 2, with a stroke font of the
// digits and signs installed while it lives.
struct SRSheet : Sheet {
  brask_test::ScratchDir fontDir;
  explicit SRSheet(const char* dirName) : fontDir(dirName) {
    EXPECT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("0123456789.- ")), 1);
    CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
    info.ELOffset = 1.0;
    info.ELExtension = 2.0;
    info.CharInfo.Attr.pen = 1;
    info.LineAttr.endTip = 1;
    fig.GetFigInt()->SetDimInfo(&info);
  }
  ~SRSheet() { CRoVFont::SetFontFilePath(nullptr); }

  std::unique_ptr<CRoDimSR> Make() {
    auto d = std::make_unique<CRoDimSR>(&fig);
    d->SetDimInfo(&info);
    return d;
  }
};

void Near(const DPoint& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

std::vector<CRoDimSRPart*> Parts(CRoDimSR& d) {
  std::vector<CRoDimSRPart*> out;
  POSITION pos = d.GetEntHeadPosition();
  while (pos != nullptr) {
    auto* p = dynamic_cast<CRoDimSRPart*>(d.GetEntNext(pos));
    if (p != nullptr && p->IsValid(1 | 2)) out.push_back(p);
  }
  return out;
}

CString TextOf(CRoDimSRPart* p) {
  CRoDimEntity* t = p->GetEntText();
  return t != nullptr ? t->GetText(nullptr, nullptr, nullptr, nullptr) : CString();
}

std::vector<DPoint> LeaderPoints(CRoDimSRPart* p) {
  std::vector<DPoint> out;
  CDtPolyLine pl;
  if (p->GetEntLeader() == nullptr || !p->GetEntLeader()->GetPolyLine(&pl)) return out;
  for (int i = 0; i < pl.GetCount(); ++i) {
    DPoint q{};
    pl.GetPoint(i, &q);
    out.push_back(q);
  }
  return out;
}

CRoDimSRPart* Origin(CRoDimSR& d) { return dynamic_cast<CRoDimSRPart*>(d.FindDimEntity(DIMSR_PART | DIMSR_ORIGIN)); }

// An origin at (20, 10) with its dimension line through y = 40 and values at 60, 5 and 62 (crowding 60).
std::unique_ptr<CRoDimSR> FourValues(SRSheet& s) {
  auto d = s.Make();
  EXPECT_EQ(d->MakeDimension(DPoint{20, 10}, DPoint{20, 40}, nullptr), 1);
  EXPECT_EQ(d->AddDimension(DPoint{60, 10}), 1);
  EXPECT_EQ(d->AddDimension(DPoint{5, 10}), 1);
  EXPECT_EQ(d->AddDimension(DPoint{62, 10}), 1);
  return d;
}

TEST(DimSRPart, AnglesAndRefusedValues) {
  CRoDimSRPart p;
  EXPECT_STREQ(p.RefDtbRecord()->GetDtNode(), "BaseModule::Dimension::SRPart");
  EXPECT_EQ(p.GetDimAttr(), DIMSR_PART);
  EXPECT_EQ(p.GetExtAngle(), 90.0);
  const double cases[][2] = {{350, 170}, {180, 0}, {360, 0}, {-90, 90}, {-360, 0}, {725, 5}, {179.5, 179.5}};
  for (const auto& c : cases) {
    p.SetDimAngle(c[0], 1);
    EXPECT_NEAR(p.GetDimAngle(), c[1], 1e-9) << c[0];
  }
  p.SetDimAngle(350, 0);
  EXPECT_EQ(p.GetDimAngle(), 350.0);
  CRoDimSR sr;
  sr.SetDimAngle(-90, 1);
  EXPECT_EQ(sr.GetDimAngle(), 90.0);

  SRSheet s("dimsr_refused");
  // Clearance C = 1.1 * 4 + 1 + 2 * 2 = 9.4: an origin 9 from its line is refused, 9.4 accepted.
  auto d = s.Make();
  EXPECT_EQ(d->MakeDimension(DPoint{20, 31}, DPoint{20, 40}, nullptr), 0);
  EXPECT_EQ(d->MakeDimension(DPoint{20, 30.6}, DPoint{20, 40}, nullptr), 1);
  // A value closer to the line than C is refused and leaves the points as they were.
  EXPECT_EQ(d->AddDimension(DPoint{50, 35}), 0);
  EXPECT_EQ(d->GetPointCount(), 1);
  // Without settings nothing is built.
  CRoDimSR bare(&s.fig);
  EXPECT_EQ(bare.MakeDimension(DPoint{0, 0}, DPoint{0, 40}, nullptr), 0);
  EXPECT_EQ(bare.AddDimension(DPoint{10, 0}), 0);
}

TEST(DimSR, PointsOnBothSidesCoincidentAndCrowded) {
  SRSheet s("dimsr_build");
  auto d = FourValues(s);
  ASSERT_EQ(d->GetPointCount(), 4);
  const double xs[] = {5, 20, 60, 62};
  const char* texts[] = {"-15", " 0", " 40", " 42"};
  std::vector<CRoDimSRPart*> parts = Parts(*d);
  ASSERT_EQ(parts.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Near(d->GetPoint(i), xs[i], 10);
    Near(parts[size_t(i)]->GetSpecPoint(), xs[i], 10);
    EXPECT_STREQ(TextOf(parts[size_t(i)]).GetString(), texts[i]);
  }
  EXPECT_EQ(parts[1], Origin(*d));
  Near(d->GetBasePoint(), 20, 10);
  Near(d->GetDrawPoint(), 20, 40);
  // The origin's leader: the gap, then up to the line; its draw point 10 along the line.
  std::vector<DPoint> l = LeaderPoints(parts[1]);
  ASSERT_EQ(l.size(), 2u);
  Near(l[0], 20, 11);
  Near(l[1], 20, 40);
  Near(parts[1]->GetEntLeader()->GetDrawPoint(), 30, 40);
  EXPECT_EQ(parts[1]->GetEntArrow(), nullptr);
  EXPECT_EQ(parts[0]->GetEntLeader()->GetSide(), -1);
  EXPECT_EQ(parts[2]->GetEntLeader()->GetSide(), 1);
  // 62 would write over 40: its text moves on by the text depth, its leader bent in four points.
  EXPECT_TRUE(parts[3]->GetDimAttr() & DIMATTR_NARROW);
  EXPECT_TRUE(parts[3]->GetEntLeader()->GetDimAttr() & DIMATTR_NARROW);
  EXPECT_GT(parts[3]->GetDrawPoint().x, 62.5);
  l = LeaderPoints(parts[3]);
  ASSERT_EQ(l.size(), 4u);
  Near(l[0], 62, 11);
  EXPECT_NEAR(l[1].x, 62, 1e-9);
  Near(l[3], parts[3]->GetDrawPoint().x, 40);
  EXPECT_NEAR(l[2].y, 36, 1e-9);  // back by twice the overshoot
  EXPECT_FALSE(parts[2]->GetDimAttr() & DIMATTR_NARROW);
  // The arrows are hidden unless the settings show them; they run from the neighbour to the value.
  CRoDimEntity* arrow = parts[2]->GetEntArrow();
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(arrow->IsVisible());
  DPoint a1{}, a2{};
  arrow->GetLine(&a1, &a2);
  Near(a1, 20, 38);
  Near(a2, 60, 38);
  // Refused: a coincident station, the other side of the line, a point on it.
  EXPECT_EQ(d->AddDimension(DPoint{60, 0}), 0);
  EXPECT_EQ(d->AddDimension(DPoint{90, 50}), 0);
  EXPECT_EQ(d->AddDimension(DPoint{90, 40}), 0);
  EXPECT_EQ(d->GetPointCount(), 4);
  EXPECT_TRUE(d->IsValid(1));
}

TEST(DimSR, SignsUnderlineAndLeaderWithoutOvershoot) {
  SRSheet s("dimsr_signs");
  s.info.Attr |= 0x40;  // no sign characters
  s.info.ELExtension = 0.0;
  auto d = s.Make();
  d->SetUnderline(1);
  ASSERT_EQ(d->MakeDimension(DPoint{20, 10}, DPoint{20, 40}, nullptr), 1);
  ASSERT_EQ(d->AddDimension(DPoint{5, 10}), 1);
  ASSERT_EQ(d->AddDimension(DPoint{60, 10}), 1);
  ASSERT_EQ(d->AddDimension(DPoint{61, 10}), 1);
  std::vector<CRoDimSRPart*> parts = Parts(*d);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_STREQ(TextOf(parts[0]).GetString(), "15");
  EXPECT_STREQ(TextOf(parts[1]).GetString(), "0");
  // The stroke under the text continues every leader: a straight one by one point, a bent one (three points
  // without overshoot) by one point too.
  EXPECT_EQ(LeaderPoints(parts[2]).size(), 3u);
  EXPECT_TRUE(parts[3]->GetDimAttr() & DIMATTR_NARROW);
  EXPECT_EQ(LeaderPoints(parts[3]).size(), 4u);
  EXPECT_GT(LeaderPoints(parts[2])[2].y, 40.0);
}

// The cumulative dimension with its list of children open to the test.
struct OpenSR : CRoDimSR {
  using CRoDimSR::CRoDimSR;
  void Reverse() {
    CTypedPtrList<CPtrList, CRoDimEntity*> r;
    while (!m_list.IsEmpty()) r.AddHead(m_list.RemoveHead());
    m_list.AddTail(&r);
  }
};

TEST(DimSR, ArrayFormOrdersItsPoints) {
  SRSheet s("dimsr_array");
  auto d = s.Make();
  CDPointArray pts;
  for (const DPoint& p : {DPoint{30, 10}, DPoint{80, 10}, DPoint{0, 10}, DPoint{50, 10}, DPoint{10, 10}}) pts.Add(p);
  ASSERT_EQ(d->MakeDimension(pts, DPoint{0, 40}, nullptr), 1);
  ASSERT_EQ(d->GetPointCount(), 5);
  const double xs[] = {0, 10, 30, 50, 80};
  for (int i = 0; i < 5; ++i) Near(d->GetPoint(i), xs[i], 10);
  std::vector<CRoDimSRPart*> parts = Parts(*d);
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[2], Origin(*d));
  EXPECT_STREQ(TextOf(parts[0]).GetString(), "-30");
  EXPECT_STREQ(TextOf(parts[4]).GetString(), " 50");
  CDPointArray copy;
  EXPECT_EQ(d->GetPoint(&copy), 5);
  EXPECT_EQ(copy.GetSize(), 5);
  // An origin missing from the list refuses.
  CDPointArray none;
  EXPECT_EQ(s.Make()->MakeDimension(none, DPoint{0, 40}, nullptr), 0);
}

TEST(DimSR, WrittenReadBackAndCompared) {
  SRSheet s("dimsr_readback");
  auto d = FourValues(s);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  EXPECT_STREQ(node.GetDtNode(), "BaseModule::Dimension::SR");
  CRoDimSRProc proc;
  DimSRAttr stored, now;
  ASSERT_EQ(proc.GetExAttr(&node, &stored), 1);
  d->GetSRAttr(&now);
  EXPECT_EQ(std::memcmp(&stored, &now, sizeof now), 0);
  EXPECT_EQ(stored.DimAttr, DIMSR_ATTR | DIMATTR_STANDALONE);
  EXPECT_EQ(stored.Version, 30u);
  EXPECT_STREQ(proc.GetName(&node), "累進寸法");
  CRoDimSR back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_TRUE(back.IsValid(1));
  ASSERT_EQ(back.GetPointCount(), 4);
  for (int i = 0; i < 4; ++i) Near(back.GetPoint(i), d->GetPoint(i).x, 10);
  Near(back.GetBasePoint(), 20, 10);
  Near(back.GetDrawPoint(), 20, 40);
  EXPECT_NEAR(back.GetDimAngle(), 0.0, 1e-9);
  EXPECT_NEAR(back.GetExtAngle(), 90.0, 1e-9);
  std::vector<CRoDimSRPart*> a = Parts(*d), b = Parts(back);
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(TextOf(b[i]).GetString(), TextOf(a[i]).GetString());
    Near(b[i]->GetDrawPoint(), a[i]->GetDrawPoint().x, a[i]->GetDrawPoint().y);
    Near(b[i]->GetBasePoint(), 20, 40);
    EXPECT_EQ(b[i]->GetDimAttr() & ~DIMATTR_STANDALONE, a[i]->GetDimAttr() & ~DIMATTR_STANDALONE);
    EXPECT_EQ(LeaderPoints(b[i]).size(), LeaderPoints(a[i]).size());
  }
  DimInfo di{};
  ASSERT_TRUE(back.GetDimInfo(&di));
  EXPECT_EQ(double(di.ELOffset), 1.0);
  EXPECT_EQ(double(di.ELExtension), 2.0);
  DimSRAttr again;
  back.GetSRAttr(&again);
  EXPECT_EQ(std::memcmp(&again, &now, sizeof now), 0);
  std::unique_ptr<CRoDimEntity> made(proc.CreateDimObject(&node));
  EXPECT_NE(dynamic_cast<CRoDimSR*>(made.get()), nullptr);
  // A value part's node is not a cumulative dimension, and the other way round: the whole kind name counts.
  CRoDimSR notSR(&s.fig);
  EXPECT_LT(notSR.Read(s.set, s.std, static_cast<DWORD>(b[0]->GetElemNo())), 0);
  CRoDimSRPart notPart(&s.fig);
  EXPECT_LT(notPart.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  // The read dimension grows on.
  ASSERT_EQ(back.AddDimension(DPoint{100, 10}), 1);
  EXPECT_STREQ(TextOf(Parts(back).back()).GetString(), " 80");
}

TEST(DimSR, PartsStoredInAnyOrderReadBackInPointOrder) {
  SRSheet s("dimsr_order");
  OpenSR d(&s.fig);
  d.SetDimInfo(&s.info);
  ASSERT_EQ(d.MakeDimension(DPoint{20, 10}, DPoint{20, 40}, nullptr), 1);
  for (double x : {50.0, 0.0, 90.0}) ASSERT_EQ(d.AddDimension(DPoint{x, 10}), 1);
  d.Reverse();
  const int no = d.Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimSR back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_TRUE(back.IsValid(1));
  std::vector<CRoDimSRPart*> parts = Parts(back);
  ASSERT_EQ(parts.size(), 4u);
  const double xs[] = {0, 20, 50, 90};
  for (size_t i = 0; i < 4; ++i) Near(parts[i]->GetSpecPoint(), xs[i], 10);
}

TEST(DimSR, BlocksOfEveryVersionAndDamagedForms) {
  CRoDimSRProc proc;
  struct Case {
    uint32_t version;
    size_t size;
    int read;
    uint32_t outVersion;
  } cases[] = {{30, 86, 1, 30}, {10, 86, 1, 30}, {1, 86, 0, 0},  {2, 86, 0, 0},
               {25, 86, 0, 0},  {0, 86, 0, 0},   {40, 86, 0, 40}, {30, 70, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CRoDtbRecord r;
    const brask_test::DimBytes b = brask_test::KindBlock(c.version, false, c.size, 0x4000);
    r.SetExAttr("CRoDimSRProc", b.data(), static_cast<DWORD>(b.size()));
    DimSRAttr a;
    EXPECT_EQ(proc.GetExAttr(&r, &a), c.read);
    // Version 10 is the only older form; it reads as the current one.
    EXPECT_EQ(a.Version, c.outVersion);
    if (c.read) {
      EXPECT_DOUBLE_EQ(a.CharInfo.Width, 3.0);
      EXPECT_EQ(+a.LineAttr.color, 9);
    }
    // Without the no-parent bit the record is marked as a component.
    EXPECT_TRUE(r.GetCondition() & DIM_COND_COMPONENT);
    DimSRAttr w{};
    w.DimAttr = 0x14000;
    w.Version = 30;
    EXPECT_EQ(proc.SetExAttr(&r, &w), 1);
    DWORD n = 0;
    const auto* p = static_cast<const uint8_t*>(r.GetExAttr("CRoDimSRProc", &n));
    uint32_t word = 0, version = 0;
    std::memcpy(&word, p, 4);
    std::memcpy(&version, p + 8, 4);
    EXPECT_EQ((word & DIMATTR_INVALID) != 0, c.read == 0);
    if (c.read) {
      EXPECT_EQ(version, 30u);
    }
  }
  // Single precision: the full 62 bytes are widened, a shorter block only says it is invalid.
  CRoDtbRecord f;
  const brask_test::DimBytes fb = brask_test::KindFloatBlock(20, false, 62, 0x14000);
  f.SetExAttr("CRoDimSRProc", fb.data(), 62);
  proc.TranslateRecord(&f);
  DimSRAttr fa;
  ASSERT_EQ(proc.GetExAttr(&f, &fa), 1);
  EXPECT_EQ(fa.Version, 30u);
  EXPECT_DOUBLE_EQ(fa.CharInfo.Height, 3.5);
  EXPECT_EQ(fa.DigitsZero, 1);
  EXPECT_TRUE(f.GetCondition() & DIM_COND_PROCEDURE);
  CRoDtbRecord sh;
  const brask_test::DimBytes sb = brask_test::KindFloatBlock(20, false, 50);
  sh.SetExAttr("CRoDimSRProc", sb.data(), 50);
  proc.TranslateRecord(&sh);
  ASSERT_EQ(proc.GetExAttr(&sh, &fa), 1);
  EXPECT_EQ(fa.DimAttr, DIMATTR_INVALID);
  CRoDtbRecord cur;
  const brask_test::DimBytes cb = brask_test::KindBlock(30, false, 86);
  cur.SetExAttr("CRoDimSRProc", cb.data(), 86);
  proc.TranslateRecord(&cur);
  DWORD n = 0;
  EXPECT_EQ(std::memcmp(cur.GetExAttr("CRoDimSRProc", &n), cb.data(), 86), 0);

  // Value parts: version 10 only; a damaged or foreign block is refused and marked when written.
  CRoDimSRPartProc part;
  struct PartCase {
    brask_test::DimBytes block;
    int read;
    uint32_t version;
  } pcases[] = {{brask_test::SRPartBlock(10, 0x11000), 1, 10},
                {brask_test::SRPartBlock(5), 0, 0},
                {brask_test::SRPartBlock(0), 0, 0},
                {brask_test::SRPartBlock(12), 0, 12},
                {brask_test::SRPartBlock(10, 0x1000, 9), 0, 0},
                {brask_test::SRPartBlock(3, 0x8001000), 1, 0}};
  for (PartCase& c : pcases) {
    CRoDtbRecord r;
    r.SetExAttr("CRoDimSRPartProc", c.block.data(), static_cast<DWORD>(c.block.size()));
    DimSRPartAttr a;
    EXPECT_EQ(part.GetExAttr(&r, &a), c.read);
    EXPECT_EQ(a.Version, c.version);
    DimSRPartAttr w{0x1000, 0, 10};
    EXPECT_EQ(part.SetExAttr(&r, &w), 1);
    DimSRPartAttr back;
    EXPECT_EQ(part.GetExAttr(&r, &back), 1);
    EXPECT_EQ((back.DimAttr & DIMATTR_INVALID) != 0, !c.read || (c.block[3] & 0x08) != 0);
  }
  DimSRPartAttr a;
  CRoDtbRecord empty;
  EXPECT_EQ(part.GetExAttr(&empty, &a), 0);
  EXPECT_EQ(part.SetExAttr(&empty, &a), 0);
  EXPECT_EQ(part.GetExAttr(&empty, static_cast<DimSRPartAttr*>(nullptr)), 0);
  // A part that reaches no settings writes version 0, which does not read back.
  SRSheet s("dimsr_blocks");
  CRoDimSRPart lone(&s.fig);
  DimSRPartAttr la;
  lone.GetSRPartAttr(&la);
  EXPECT_EQ(la.Version, 0u);
  EXPECT_EQ(la.DimAttr, DIMSR_PART | DIMATTR_STANDALONE);
  const int no = lone.Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord lr = s.ReadRec(static_cast<DWORD>(no));
  EXPECT_EQ(part.GetExAttr(&lr, &la), 0);
  EXPECT_EQ(la.Version, 0u);
}

// A value just before a shown origin keeps clear of the origin's text when the dimension line moves, as it
// was when it was added, also with values after the origin.
TEST(DimSR, ValueBeforeAShownOriginStaysClearOfItWhenTheLineMoves) {
  SRSheet s("dimsr_before");
  auto d = s.Make();
  ASSERT_EQ(d->MakeDimension(DPoint{20, 10}, DPoint{20, 40}, nullptr), 1);
  ASSERT_EQ(d->AddDimension(DPoint{60, 10}), 1);
  ASSERT_EQ(d->AddDimension(DPoint{18, 10}), 1);
  std::vector<CRoDimSRPart*> parts = Parts(*d);
  ASSERT_EQ(parts.size(), 3u);
  CRoDimSRPart* before = parts[0];
  ASSERT_TRUE(before->GetDimAttr() & DIMATTR_NARROW);
  const double added = before->GetDrawPoint().x;
  EXPECT_LT(added, 18.0);
  ASSERT_EQ(d->MoveDrawPoint(DPoint{20, 50}), 1);
  EXPECT_TRUE(before->GetDimAttr() & DIMATTR_NARROW);
  Near(before->GetDrawPoint(), added, 50);
}

TEST(DimSR, DimensionLineMovedAndPointsSlid) {
  SRSheet s("dimsr_move");
  auto d = FourValues(s);
  // The band of the measured points widened by the clearance 9.4: y from 0.6 to 19.4.
  DPoint q{};
  EXPECT_EQ(d->CheckDrawPoint(DPoint{70, 50}, &q), 1);
  Near(q, 20, 50);
  EXPECT_EQ(d->CheckDrawPoint(DPoint{70, 15}, &q), 2);
  Near(q, 20, 19.4, 1e-9);
  EXPECT_EQ(d->CheckDrawPoint(DPoint{70, 5}, &q), 2);
  Near(q, 20, 0.6, 1e-9);
  ASSERT_EQ(d->MoveDrawPoint(DPoint{70, 60}), 1);
  Near(d->GetDrawPoint(), 20, 60);
  for (CRoDimSRPart* p : Parts(*d)) {
    EXPECT_NEAR(p->GetDrawPoint().y, 60, 1e-9);
    EXPECT_NEAR(LeaderPoints(p).back().y, 60, 1e-9);
  }
  EXPECT_TRUE(Parts(*d)[3]->GetDimAttr() & DIMATTR_NARROW);  // still crowded
  // Every measured point slides along its extension line; too close to the line is refused.
  EXPECT_EQ(d->MoveSpecPoint(DPoint{0, 55}, 0), 0);
  ASSERT_EQ(d->MoveSpecPoint(DPoint{0, 20}, 0), 1);
  Near(d->GetBasePoint(), 20, 20);
  for (int i = 0; i < d->GetPointCount(); ++i) EXPECT_NEAR(d->GetPoint(i).y, 20, 1e-9);
  EXPECT_NEAR(LeaderPoints(Parts(*d)[0])[0].y, 20, 1e-9);
  // Given as the start of the extension line, the measured point lies the gap below it.
  ASSERT_EQ(d->MoveSpecPoint(DPoint{0, 21}, 1), 1);
  Near(d->GetBasePoint(), 20, 20);
  EXPECT_NEAR(LeaderPoints(Parts(*d)[0])[0].y, 21, 1e-9);
}

TEST(DimSRPart, MovedByHand) {
  SRSheet s("dimsr_hand");
  auto d = FourValues(s);
  std::vector<CRoDimSRPart*> parts = Parts(*d);
  CRoDimSRPart* v = parts[2];  // 40 at x = 60
  // Sliding back where the measured point lies beyond the text depth changes only the arrow's start.
  DPoint a1{}, a2{};
  ASSERT_EQ(v->MoveDrawPoint(DPoint{50, 40}, 1, nullptr), 2);
  v->GetEntArrow()->GetLine(&a1, &a2);
  Near(a1, 50, 38);
  Near(v->GetDrawPoint(), 60, 40);
  // Sliding to within the text depth lays the value out again from there: its text moves clear.
  ASSERT_EQ(v->MoveDrawPoint(DPoint{58, 40}, 1, nullptr), 1);
  EXPECT_TRUE(v->GetDimAttr() & DIMATTR_NARROW);
  EXPECT_GT(v->GetDrawPoint().x, 60.0);
  // The origin does not slide.
  EXPECT_EQ(parts[1]->MoveDrawPoint(DPoint{30, 40}, 1, nullptr), 2);
  // Across the measured point: the whole value flips to the other side.
  ASSERT_EQ(v->MoveDrawPoint(DPoint{60, -20}, 0, nullptr), 1);
  Near(v->GetDrawPoint(), 60, -20);
  std::vector<DPoint> l = LeaderPoints(v);
  EXPECT_LT(l.back().y, 10.0);
  DPoint at{};
  v->GetEntText()->GetText(&at, nullptr, nullptr, nullptr);
  EXPECT_LT(at.y, 0.0);
  // Too close to the measured point is refused.
  EXPECT_EQ(v->MoveDrawPoint(DPoint{60, 12}, 0, nullptr), 0);
  // Leader stroke: added and removed.
  SRSheet u("dimsr_hand2");
  auto e = u.Make();
  e->SetUnderline(1);
  ASSERT_EQ(e->MakeDimension(DPoint{20, 10}, DPoint{20, 40}, nullptr), 1);
  CRoDimSRPart* o = Parts(*e)[0];
  EXPECT_EQ(LeaderPoints(o).size(), 3u);
}

// Deleting value records in the store: the dimension is rebuilt, keeps a hidden origin, or goes whole.
TEST(DimSR, ValuesDeletedThroughTheDatabase) {
  auto stored = [](SRSheet& s, std::initializer_list<double> xs) {
    auto d = s.Make();
    EXPECT_EQ(d->MakeDimension(DPoint{20, 10}, DPoint{20, 40}, nullptr), 1);
    for (double x : xs) EXPECT_EQ(d->AddDimension(DPoint{x, 10}), 1);
    return static_cast<DWORD>(d->Write(s.set, s.std, 0));
  };
  auto partAt = [](SRSheet& s, DWORD node, int i) {
    CRoDimSR d(&s.fig);
    EXPECT_GE(d.Read(s.set, s.std, node), 0);
    return static_cast<DWORD>(Parts(d)[size_t(i)]->GetElemNo());
  };
  {
    SRSheet s("dimsr_del1");
    const DWORD node = stored(s, {50, 70, 64});
    CRoDtbRecord r = s.ReadRec(partAt(s, node, 2));  // 30, which crowds 44
    ASSERT_EQ(s.set->Delete(r), 1);
    CRoDimSR d(&s.fig);
    ASSERT_GE(d.Read(s.set, s.std, node), 0);
    std::vector<CRoDimSRPart*> parts = Parts(d);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_STREQ(TextOf(parts[2]).GetString(), " 50");
    EXPECT_FALSE(parts[2]->GetDimAttr() & DIMATTR_NARROW);  // room again
    Near(parts[2]->GetDrawPoint(), 70, 40);
  }
  {
    SRSheet s("dimsr_del2");
    const DWORD node = stored(s, {50, 80});
    const DWORD origin = partAt(s, node, 0);
    CRoDtbRecord r = s.ReadRec(origin);
    EXPECT_EQ(s.set->Delete(r), 0);  // the origin stays, hidden
    EXPECT_TRUE(s.ReadRec(origin).IsNoDisp());
    CRoDimSR d(&s.fig);
    ASSERT_GE(d.Read(s.set, s.std, node), 0);
    EXPECT_EQ(Parts(d).size(), 3u);
    EXPECT_FALSE(Origin(d)->GetEntText()->IsVisible());
    // Two visible values and the hidden origin: deleting one value rebuilds the dimension with the other.
    CRoDtbRecord v = s.ReadRec(partAt(s, node, 1));
    EXPECT_EQ(s.set->Delete(v), 1);
    ASSERT_FALSE(s.ReadRec(node).IsDelete());
    CRoDimSR left(&s.fig);
    ASSERT_GE(left.Read(s.set, s.std, node), 0);
    ASSERT_EQ(Parts(left).size(), 2u);
    EXPECT_STREQ(TextOf(Parts(left)[1]).GetString(), " 60");
    // One visible value beside the hidden origin: deleting it takes the whole dimension.
    CRoDtbRecord last = s.ReadRec(partAt(s, node, 1));
    s.set->Delete(last);
    EXPECT_TRUE(s.ReadRec(node).IsDelete());
    EXPECT_TRUE(s.Live().empty());
  }
  {
    // The origin and one value, both shown: deleting the value leaves the origin.
    SRSheet s("dimsr_del4");
    const DWORD node = stored(s, {50});
    CRoDtbRecord v = s.ReadRec(partAt(s, node, 1));
    EXPECT_EQ(s.set->Delete(v), 1);
    ASSERT_FALSE(s.ReadRec(node).IsDelete());
    CRoDimSR d(&s.fig);
    ASSERT_GE(d.Read(s.set, s.std, node), 0);
    ASSERT_EQ(Parts(d).size(), 1u);
    EXPECT_TRUE(Origin(d)->GetEntText()->IsVisible());
  }
  {
    // A dimension of its origin alone loses it: nothing is left behind.
    SRSheet s("dimsr_del3");
    const DWORD node = stored(s, {});
    CRoDtbRecord r = s.ReadRec(partAt(s, node, 0));
    s.set->Delete(r);
    EXPECT_TRUE(s.ReadRec(node).IsDelete());
    EXPECT_TRUE(s.Live().empty());
  }
}

TEST(DimSR, RebuiltWithNewSettings) {
  SRSheet s("dimsr_modify");
  auto d = FourValues(s);
  std::vector<CRoDimSRPart*> parts = Parts(*d);
  CRoDimEntity* t = parts[2]->GetEntText();
  t->SetText(DPoint{0, 0}, 0, 1, 90, " 40", 0);  // a string of its own, placed anywhere
  DimInfo di = s.info;
  di.ELOffset = 3.0;
  ASSERT_EQ(d->ModifyDimension(di, 0), 1);
  DPoint at{};
  EXPECT_STREQ(t->GetText(&at, nullptr, nullptr, nullptr).GetString(), " 40");
  EXPECT_NEAR(at.x, 60, 1e-9);
  EXPECT_NEAR(LeaderPoints(parts[2])[0].y, 13, 1e-9);
  EXPECT_EQ(Parts(*d)[2], parts[2]);  // the same parts
  // With the attributes, the sign rule of the new settings applies.
  di.Attr |= 0x40;
  ASSERT_EQ(d->ModifyDimension(di, 1), 1);
  EXPECT_STREQ(TextOf(parts[0]).GetString(), "15");
}

// Laid out again (as after a value is deleted), underlined values stay
// underlined: the new layout is made with the dimension's own underline flag.
TEST(DimSR, RebuiltLayoutKeepsTheUnderline) {
  SRSheet s("dimsr_modify_underline");
  auto d = s.Make();
  d->SetUnderline(1);
  ASSERT_EQ(d->MakeDimension(DPoint{20, 10}, DPoint{20, 40}, nullptr), 1);
  ASSERT_EQ(d->AddDimension(DPoint{60, 10}), 1);
  ASSERT_EQ(d->AddDimension(DPoint{5, 10}), 1);
  const std::vector<DPoint> before = LeaderPoints(Parts(*d)[2]);
  ASSERT_EQ(d->ModifyDimension(s.info, 0), 1);
  EXPECT_EQ(d->GetUnderline(), 1u);
  for (CRoDimSRPart* p : Parts(*d)) EXPECT_EQ(p->GetUnderline(), 1u);
  const std::vector<DPoint> after = LeaderPoints(Parts(*d)[2]);
  ASSERT_EQ(after.size(), before.size()) << "the stroke under the text stays";
  for (size_t i = 0; i < after.size(); ++i) Near(after[i], before[i].x, before[i].y);
}

TEST(DimSR, TransformsZoomRulesAndPicks) {
  SRSheet s("dimsr_transform");
  auto d = FourValues(s);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimSRProc proc;
  DPoint sc{2, 3};
  EXPECT_EQ(proc.GetZoomScale(nullptr, &sc), 1);
  Near(sc, 2, 3);
  CRoDimSRPartProc part;
  EXPECT_EQ(part.GetZoomScale(nullptr, &sc), 1);
  // The node's record zoomed with its characters scales the settings' characters.
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  const DPoint o{0, 0}, two{2, 2};
  proc.ZoomRecord(&node, &o, &two, 1);
  DimSRAttr a;
  ASSERT_EQ(proc.GetExAttr(&node, &a), 1);
  EXPECT_DOUBLE_EQ(a.CharInfo.Width, 8.0);
  // Moved, rotated and mirrored in memory, the points follow the parts.
  CRoDimSR back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  ASSERT_EQ(back.Move(10, 5), 1);
  Near(back.GetBasePoint(), 30, 15);
  Near(back.GetDrawPoint(), 30, 45);
  Near(back.GetPoint(3), 72, 15);
  ASSERT_EQ(back.Update(s.set), 1);
  CRoDimSR again(&s.fig);
  ASSERT_GE(again.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  Near(again.GetBasePoint(), 30, 15);
  Near(Parts(again)[3]->GetDrawPoint(), Parts(back)[3]->GetDrawPoint().x, 45);
  ASSERT_EQ(again.Rotate(DPoint{30, 15}, 90), 1);
  Near(again.GetDrawPoint(), 0, 15, 1e-9);
  EXPECT_NEAR(std::fmod(again.GetDimAngle(), 180.0), 90.0, 1e-9);
  // A pick on a value's leader finds the dimension.
  CRoSch sch(&s.fig, s.std);
  sch.SetCmdType(0x100000);
  const DPoint onLeader{60, 20};
  sch.SetPoint(&onLeader);
  double dist = -1;
  int hit = 0;
  CRoDtbRecord n2 = s.ReadRec(static_cast<DWORD>(no));
  ASSERT_EQ(proc.DistCheckPoint(&onLeader, &n2, &onLeader, &sch, &dist, &hit), 1);
  EXPECT_GE(dist, 0.0);
  EXPECT_LT(dist, 1.0);
}

TEST(DimSR, HiddenOriginKeepsItsNeighboursInPlace) {
  SRSheet s("dimsr_hidden");
  s.info.Attr |= 0x820;  // the origin's text is not shown
  auto d = s.Make();
  ASSERT_EQ(d->MakeDimension(DPoint{20, 10}, DPoint{20, 40}, nullptr), 1);
  EXPECT_FALSE(Origin(*d)->GetEntText()->IsVisible());
  // Next to the hidden origin the text never moves, though it would write over the origin's.
  ASSERT_EQ(d->AddDimension(DPoint{22, 10}), 1);
  std::vector<CRoDimSRPart*> parts = Parts(*d);
  EXPECT_FALSE(parts[1]->GetDimAttr() & DIMATTR_NARROW);
  Near(parts[1]->GetDrawPoint(), 22, 40);
  EXPECT_TRUE(parts[1]->GetEntArrow()->IsVisible());  // bit 5 shows the arrows
  // On the negative side next to it, the value crowds against the first value on the positive side.
  ASSERT_EQ(d->AddDimension(DPoint{19, 10}), 1);
  parts = Parts(*d);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(parts[0]->GetDimAttr() & DIMATTR_NARROW);
  EXPECT_LT(parts[0]->GetDrawPoint().x, 19.0);
  // Rebuilt with its settings, the hidden origin stays hidden and the values keep their strings.
  ASSERT_EQ(d->ModifyDimension(s.info, 0), 1);
  EXPECT_FALSE(Origin(*d)->GetEntText()->IsVisible());
  EXPECT_STREQ(TextOf(parts[2]).GetString(), " 2");
}

// A dimension stored by an older version: no part marked as the origin, the node marked old.
TEST(DimSR, OlderArrangementReadAndCompleted) {
  SRSheet s("dimsr_old");
  auto d = s.Make();
  ASSERT_EQ(d->MakeDimension(DPoint{20, 10}, DPoint{20, 40}, nullptr), 1);
  ASSERT_EQ(d->AddDimension(DPoint{50, 10}), 1);
  ASSERT_EQ(d->AddDimension(DPoint{80, 10}), 1);
  // The older origin had an arrow of its own.
  auto* arrow = new CRoDimTipArrow(&s.fig);
  arrow->SetLine(DPoint{10, 38}, DPoint{20, 38}, DIMATTR_DIMLINE);
  Origin(*d)->AddEntTail(arrow, 1);
  const DWORD no = static_cast<DWORD>(d->Write(s.set, s.std, 0));
  ASSERT_GT(no, 0u);
  CRoDtbRecord node = s.ReadRec(no);
  DimSRAttr a;
  CRoDimSRProc proc;
  ASSERT_EQ(proc.GetExAttr(&node, &a), 1);
  a.DimAttr |= DIMSR_OLDSTYLE;
  proc.SetExAttr(&node, &a);
  ASSERT_EQ(s.set->UpdateRecord(node, 0, 0), 1);
  CRoDtbRecord origin = s.ReadRec(static_cast<DWORD>(Origin(*d)->GetElemNo()));
  const brask_test::DimBytes plain = brask_test::SRPartBlock(10, 0x1000);
  origin.SetExAttr("CRoDimSRPartProc", plain.data(), 12);
  origin.ConditionON(DIM_COND_PROCEDURE);
  ASSERT_EQ(s.set->UpdateRecord(origin, 0, 0), 1);
  CRoDimSR back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, no), 0);
  EXPECT_TRUE(back.IsValid(1));
  CRoDimSRPart* o = Origin(back);
  ASSERT_NE(o, nullptr);
  Near(o->GetSpecPoint(), 20, 10);
  Near(back.GetBasePoint(), 20, 10);
  Near(back.GetDrawPoint(), 20, 40);
  Near(o->GetEntLeader()->GetDrawPoint(), 30, 40);
  EXPECT_EQ(o->GetEntLeader()->GetSide(), 0);
  DPoint a1{}, a2{};
  ASSERT_NE(o->FindDimensionLine(), nullptr);
  o->FindDimensionLine()->GetLine(&a1, &a2);
  Near(a1, 20, 38);  // collapsed onto its end
  Near(a2, 20, 38);
  ASSERT_EQ(back.GetPointCount(), 3);
  DimInfo di{};
  back.GetDimInfo(&di);
  EXPECT_EQ(double(di.ELOffset), 1.0);
  // Completed, it grows like any other.
  ASSERT_EQ(back.AddDimension(DPoint{110, 10}), 1);
  EXPECT_STREQ(TextOf(Parts(back).back()).GetString(), " 90");
  // Without the old mark, a dimension without its origin is invalid.
  a.DimAttr &= ~DIMSR_OLDSTYLE;
  proc.SetExAttr(&node, &a);
  ASSERT_EQ(s.set->UpdateRecord(node, 0, 0), 1);
  CRoDimSR lost(&s.fig);
  ASSERT_GE(lost.Read(s.set, s.std, no), 0);
  EXPECT_FALSE(lost.IsValid(1));
  EXPECT_EQ(lost.AddDimension(DPoint{110, 10}), 0);
}

}  // namespace dim_sr_test

namespace dim_sr_test {

// A cumulative dimension inside a placed part's definition, exploded with the part.
TEST(DimSR, ExplodedInAPlacedPart) {
  arrange_fixture::Drawing d;
  const DWORD def = d.Define("BaseModule::Figure::S");
  DimInfo di{};
  d.fig.GetFigInt()->GetDimInfo(&di);
  di.ELOffset = 1.0;
  di.ELExtension = 2.0;
  CRoDimSR sr(&d.fig);
  sr.SetDimInfo(&di);
  ASSERT_EQ(sr.MakeDimension(DPoint{0, 0}, DPoint{0, 30}, nullptr), 1);
  ASSERT_EQ(sr.AddDimension(DPoint{30, 0}), 1);
  ASSERT_EQ(sr.AddDimension(DPoint{-20, 0}), 1);
  ASSERT_GT(sr.Write(d.set, d.arrNo, 0), 0);
  d.End(d.arrNo);
  d.Place(d.std, def, "BaseModule::Figure::S", DPoint{100, 100});
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  int named = 0, polys = 0, texts = 0;
  double minX = 1e9;
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(d.std)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(d.std, a, &r) < 0 || r.IsDelete()) continue;
    if (r.GetCondition() & DIM_COND_PROCEDURE) ++named;
    if (r.IsNoDisp()) continue;
    if (r.IsPolyLineType()) {
      ++polys;
      CDtPolyLine pl;
      r.GetDtPolyLine(&pl);
      DPoint p{};
      pl.GetPoint(0, &p);
      minX = std::min(minX, p.x);
    }
    if (r.IsCharType()) ++texts;
  }
  EXPECT_EQ(named, 0);
  EXPECT_EQ(polys, 3);
  EXPECT_EQ(texts, 3);
  EXPECT_NEAR(minX, 80.0, 1e-9);
}

}  // namespace dim_sr_test
