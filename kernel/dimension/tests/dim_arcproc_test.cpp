// Tests kernel/dimension/RoDimArcProc.cpp over RoDimArc.cpp.
// The block of angular dimension nodes in every stored version and damaged
// form, record transforms through the database, hits and a render of the
// parts against the geometry they are expected to have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DimArcBlocks.h"
#include "PngWrite.h"
#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/tests/dim_fixture.h"
#include "geometry/DtArc.h"
#include "search/RoSch.h"

namespace dim_arcproc_test {

using brask_test::ArcBlock;
using brask_test::DimBytes;
using dim_fixture::Sheet;

CRoDtbRecord NodeRecord(const DimBytes& b) {
  CRoDtbRecord rec;
  rec.SetDtNode("BaseModule::Dimension::Arc");
  rec.SetExAttr("CRoDimArcProc", b.empty() ? nullptr : b.data(), static_cast<DWORD>(b.size()));
  rec.ConditionON(DIM_COND_PROCEDURE);
  return rec;
}

TEST(DimArcProc, BlockVersionsAndDamage) {
  CRoDimArcProc proc;
  struct Row {
    const char* name;
    DimBytes block;
    int ok;
    uint32_t version;
    uint32_t ref;
  } rows[] = {
      {"v11", ArcBlock(11, 2, 104), 1, 11, 2},
      {"v10", ArcBlock(10, 0, 100), 1, 11, 0},
      {"v1", ArcBlock(1, 0, 100), 1, 11, 0},
      {"v10 padded", ArcBlock(10, 7, 104), 1, 11, 0},
      {"v5", ArcBlock(5, 0, 100), 0, 0, 0},
      {"v12", ArcBlock(12, 0, 104), 0, 12, 0},
      {"v11 cut to 100", ArcBlock(11, 2, 100), 0, 11, 0},
      {"v10 cut to 60", ArcBlock(10, 0, 60), 0, 10, 0},
      {"v10 cut to 6", ArcBlock(10, 0, 6), 0, 0, 0},
      {"invalid", ArcBlock(11, 0, 8, 0x8011000), 1, 0, 0},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    CRoDtbRecord rec = NodeRecord(r.block);
    DimArcAttr a;
    EXPECT_EQ(proc.GetExAttr(&rec, &a), r.ok);
    EXPECT_EQ(a.Version, r.version);
    EXPECT_EQ(a.RefFlags, r.ref);
    if (r.ok && r.version == 11) {
      EXPECT_EQ(double(a.Elem1[0]), 10.0);
    }
  }
  CRoDtbRecord foreign;
  foreign.SetExAttr("CRoDimLineProc", ArcBlock(11, 0, 104).data(), 104);
  DimArcAttr a;
  EXPECT_EQ(proc.GetExAttr(&foreign, &a), 0);
  EXPECT_EQ(proc.GetExAttr(&foreign, nullptr), 0);
}

// In-place writes: a version-10 block grows only for a reference mode; a block
// too short for its version or of an unknown version is marked invalid.
TEST(DimArcProc, WritesInPlace) {
  CRoDimArcProc proc;
  DimArcAttr a;
  CRoDtbRecord v11 = NodeRecord(ArcBlock(11, 1, 104));
  ASSERT_EQ(proc.GetExAttr(&v11, &a), 1);
  struct Row {
    const char* name;
    DimBytes stored;
    uint32_t ref;
    uint32_t size;
    bool invalid;
  } rows[] = {
      {"v10 plain", ArcBlock(10, 0, 100), 0, 100, false}, {"v10 gets ref", ArcBlock(10, 0, 100), 1, 104, false},
      {"v11", ArcBlock(11, 1, 104), 1, 104, false},       {"v11 short", ArcBlock(11, 1, 100), 1, 100, true},
      {"v1 short", ArcBlock(1, 0, 40), 0, 40, true},      {"v5", ArcBlock(5, 0, 104), 0, 104, true},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    CRoDtbRecord rec = NodeRecord(r.stored);
    a.RefFlags = r.ref;
    a.Version = 11;
    a.Vertex[0] = 7;
    ASSERT_EQ(proc.SetExAttr(&rec, &a), 1);
    EXPECT_EQ(rec.GetDtbRecordPtr()->exAttr.length, r.size);
    uint32_t w = 0;
    std::memcpy(&w, rec.GetDtbRecordPtr()->exAttr.data, 4);
    EXPECT_EQ((w & DIMATTR_INVALID) != 0, r.invalid);
    if (!r.invalid) {
      double x = 0;
      std::memcpy(&x, rec.GetDtbRecordPtr()->exAttr.data + 84, 8);
      EXPECT_EQ(x, 7.0);
    }
  }
}

TEST(DimArcProc, ZoomScaleRule) {
  CRoDimArcProc proc;
  DPoint s{2, 3};
  EXPECT_EQ(proc.GetZoomScale(nullptr, &s), 0);
  EXPECT_EQ(s.x, 2.0);
  EXPECT_EQ(s.y, 2.0);
  DPoint t{3, 3};
  EXPECT_EQ(proc.GetZoomScale(nullptr, &t), 1);
  EXPECT_EQ(proc.GetZoomScale(nullptr, nullptr), 0);
}

// A stored angular dimension moved, turned, mirrored and zoomed record by
// record reads back with its legs and vertex following the geometry.
TEST(DimArcProc, RecordTransformsThroughTheDatabase) {
  enum { kMove, kRotate, kMirror, kZoom, kZoomUneven };
  for (int op : {kMove, kRotate, kMirror, kZoom, kZoomUneven}) {
    SCOPED_TRACE(op);
    Sheet s;
    auto d = std::make_unique<CRoDimArc>(&s.fig);
    d->SetDimInfo(&s.info);
    ASSERT_EQ(d->MakeDimension(DPoint{90, 50}, DPoint{50, 90}, DPoint{50, 50}, DPoint{70, 70}, nullptr), 1);
    const int no = d->Write(s.set, s.std, 0);
    ASSERT_GT(no, 0);
    const DPoint origin{0, 0}, off{5, -3}, two{2, 2}, uneven{2, 3};
    const DtLine axis{{0, 0}, {1, 0}};
    for (DWORD a : s.Live()) {
      CRoDtbRecord r = s.ReadRec(a);
      switch (op) {
        case kMove: r.MovePrll(&off); break;
        case kRotate: r.MoveRote(&origin, 90); break;
        case kMirror: r.MoveMirr(&axis, 0); break;
        case kZoom: r.MoveZoom(&origin, &two, 1); break;
        default: r.MoveZoom(&origin, &uneven, 1); break;
      }
      s.set->UpdateRecord(r, 0, 0);
    }
    CRoDimArc back(&s.fig);
    ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
    DimArcAttr blk;
    CRoDimArcProc proc;
    CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
    ASSERT_EQ(proc.GetExAttr(&node, &blk), 1);
    if (op == kZoomUneven) {
      EXPECT_NE(blk.DimAttr & DIMATTR_INVALID, 0u);
      continue;
    }
    EXPECT_EQ(blk.DimAttr & DIMATTR_INVALID, 0u);
    DPoint v{50, 50}, p1{90, 50};
    switch (op) {
      case kMove: v = {55, 47}, p1 = {95, 47}; break;
      case kRotate: v = {-50, 50}, p1 = {-50, 90}; break;
      case kMirror: v = {50, -50}, p1 = {90, -50}; break;
      default: v = {100, 100}, p1 = {180, 100}; break;
    }
    EXPECT_NEAR(blk.Vertex[0], v.x, 1e-9);
    EXPECT_NEAR(blk.Vertex[1], v.y, 1e-9);
    EXPECT_NEAR(blk.Elem1[0], p1.x, 1e-9);
    EXPECT_NEAR(blk.Elem1[1], p1.y, 1e-9);
    EXPECT_NEAR(back.GetCenter().x, v.x, 1e-9);
    EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0u);
    DtArc arc{};
    back.FindDimensionLine()->GetArc(&arc);
    EXPECT_NEAR(CRoDimArc::GetInteriorAngle(arc), 90, 1e-9);
  }
}

TEST(DimArcProc, MarkedBlockIsLeftAlone) {
  CRoDimArcProc proc;
  CRoDtbRecord rec = NodeRecord(ArcBlock(11, 0, 104, 0x8011000));
  const DPoint off{5, 0};
  proc.PrllRecord(&rec, &off);
  double x = 0;
  std::memcpy(&x, rec.GetDtbRecordPtr()->exAttr.data + 16, 8);
  EXPECT_EQ(x, 10.0);
  // An unreadable block is marked instead of being transformed.
  CRoDtbRecord bad = NodeRecord(ArcBlock(5, 0, 104));
  proc.PrllRecord(&bad, &off);
  uint32_t w = 0;
  std::memcpy(&w, bad.GetDtbRecordPtr()->exAttr.data, 4);
  EXPECT_NE(w & DIMATTR_INVALID, 0u);
}

TEST(DimArcProc, ReadRefusesOtherNodesAndIncompleteDimensions) {
  Sheet s;
  std::unique_ptr<CRoDimension> plain(s.Build());
  const int other = plain->Write(s.set, s.std, 0);
  CRoDimArc a(&s.fig);
  EXPECT_LT(a.Read(s.set, s.std, static_cast<unsigned long>(other)), 0);
  EXPECT_EQ(a.GetElemNo(), 0u);
  auto d = std::make_unique<CRoDimArc>(&s.fig);
  d->SetDimInfo(&s.info);
  ASSERT_EQ(d->MakeDimension(DPoint{90, 50}, DPoint{50, 90}, DPoint{50, 50}, DPoint{70, 70}, nullptr), 1);
  d->FindExtLine(1)->SetDeleteNext(1);
  const int no = d->Write(s.set, s.std, 0);
  CRoDimArc back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  EXPECT_NE(back.GetDimAttr() & DIMATTR_INVALID, 0u);
}

// The parts drawn by the view against the same geometry drawn as plain records.
TEST(DimArcProc, RenderAgainstReference) {
  constexpr int kW = 240, kH = 200;
  Sheet s(kW, kH), ref(kW, kH);
  s.info.LineAttr.startTip = 0;
  s.info.LineAttr.endTip = 0;
  auto d = std::make_unique<CRoDimArc>(&s.fig);
  d->SetDimInfo(&s.info);
  ASSERT_EQ(d->MakeDimension(DPoint{200, 40}, DPoint{40, 180}, DPoint{40, 40}, DPoint{140, 100}, nullptr), 1);
  ASSERT_GT(d->Write(s.set, s.std, 0), 0);
  // Expected geometry: the arc of radius |P - V| from 0 to 90, the extension
  // lines from the legs' points in past the arc, the text at 45 degrees.
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  const double r = std::hypot(100.0, 60.0);
  const DtArc arc{{40, 40}, r, 0, 90, 0};
  CRoDtbRecord ra;
  ra.SetDtArc(&arc);
  ra.SetLineAttr(&s.info.LineAttr);
  ref.vc->Draw(ra.GetDtbRecordPtr(), -1, nullptr);
  const double gap = s.info.ELOffset, ext = s.info.ELExtension;
  const DtLine e1{{200 - gap, 40}, {40 + r - ext, 40}};
  const DtLine e2{{40, 180 - gap}, {40, 40 + r - ext}};
  for (const DtLine& l : {e1, e2}) {
    CRoDtbRecord rl;
    rl.SetDtLine(&l);
    rl.SetLineAttr(&s.info.LineAttr);
    ref.vc->Draw(rl.GetDtbRecordPtr(), -1, nullptr);
  }
  CRoDtbRecord rt = *d->FindDimText()->RefDtbRecord();
  DPoint tb{};
  double ta = 0;
  d->FindDimText()->GetText(&tb, nullptr, nullptr, &ta);
  EXPECT_NEAR(tb.x, 40 + r * std::cos(M_PI / 4), 1e-9);
  EXPECT_NEAR(ta, -45, 1e-9);
  ref.vc->Draw(rt.GetDtbRecordPtr(), -1, nullptr);
  ref.vc->DrawEnd();
  const std::vector<COLORREF> got = s.Render();
  const std::vector<COLORREF> want = ref.Pixels();
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/angular_0_90.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/angular_0_90_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 200);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

}  // namespace dim_arcproc_test

namespace dim_arcproc_test_vertex {

using dim_fixture::Sheet;

TEST(DimArcProc, ExtensionLinesAreNotExtendedOntoOrOverTheVertex) {
  Sheet s;
  auto d = std::make_unique<CRoDimArc>(&s.fig);
  d->SetDimInfo(&s.info);
  ASSERT_EQ(d->MakeDimension(DPoint{200, 40}, DPoint{40, 180}, DPoint{40, 40}, DPoint{140, 100}, nullptr), 1);
  ASSERT_GT(d->Write(s.set, s.std, 0), 0);
  CRoDimExtLineProc proc;
  DWORD leg = 0;  // the extension line along y = 40, running towards the vertex
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    DtLine l{};
    if (proc.IsOwnRecord(&r) && r.GetDtLine(&l) && std::fabs(l.start.y - 40) < 1e-9 && std::fabs(l.end.y - 40) < 1e-9)
      leg = a;
  }
  ASSERT_NE(leg, 0u);
  struct Row {
    DPoint p;
    int result;
  };
  for (const Row& row : {Row{{40, 40}, 0}, Row{{20, 40}, 0}, Row{{220, 40}, 1}}) {
    CRoDtbRecord r = s.ReadRec(leg);
    EXPECT_EQ(proc.Extend(&r, &row.p, nullptr), row.result) << row.p.x;
  }
}

}  // namespace dim_arcproc_test_vertex
