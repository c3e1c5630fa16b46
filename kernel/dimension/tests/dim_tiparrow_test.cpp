// Tests kernel/dimension/RoDimTipArrow.cpp.
// Tip arrow parts: directions, scales and fixed sizes, their stored block in
// every version and damaged form, zooming, exploding and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "PngWrite.h"
#include "base/roCalBase.h"
#include "database/RoArrangeParam.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/tests/dim_fixture.h"
#include "figure/RoTip.h"

namespace dim_tiparrow_test {

using dim_fixture::Sheet;

void SetTipSizes(CRoFig& fig, double length, double width, double mark) {
  const DSize s{length, width};
  fig.GetTipInfoCtrl()->SetTipSize(&s, 0);
  fig.GetTipInfoCtrl()->SetTipSize(mark, 0);
}

// A tip arrow line part with tips at both ends.
CRoDimTipArrow* Arrow(CRoFig& fig, DPoint a, DPoint b, int s, int e) {
  auto* p = new CRoDimTipArrow(&fig);
  p->SetLine(a, b, 0);
  p->SetTip(s, e);
  return p;
}

// A stored tip-arrow record whose block holds the given bytes.
CRoDtbRecord BlockRecord(const void* data, DWORD size) {
  CRoDtbRecord rec;
  const DtLine l{{0, 0}, {10, 0}};
  rec.SetDtLine(&l);
  rec.SetTip(1, 1);
  rec.SetExAttr("CRoDimTipArrowProc", data, size);
  rec.ConditionON(DIM_COND_PROCEDURE);
  return rec;
}

TEST(DimTipArrow, DefaultsAndDefaultScale) {
  Sheet s;
  CRoDimTipArrow::SetDefArrowScale(1.0);
  CRoDimTipArrow a(&s.fig);
  EXPECT_EQ(a.GetDirectTips(), 1);
  EXPECT_EQ(a.GetDirectTipe(), 1);
  EXPECT_EQ(a.GetScaleTips(), 1.0);
  EXPECT_EQ(a.GetSizeFlags(), 0u);
  EXPECT_EQ(a.GetDimAttr(), DIMATTR_DIMLINE);
  CRoDimTipArrow::SetDefArrowScale(-2.5);
  CRoDimTipArrow b(&s.fig);
  EXPECT_EQ(b.GetScaleTips(), 2.5);
  EXPECT_EQ(b.GetScaleTipe(), 2.5);
  for (double off : {1.0, 0.0000001}) {
    CRoDimTipArrow::SetDefArrowScale(off);
    EXPECT_EQ(CRoDimTipArrow::GetDefArrowScale(), 1.0);
    EXPECT_EQ(CRoDimTipArrow::m_dwStaticFlags, 0ul);
  }
  // The limit is 1e-6 whatever the drawing's geometry tolerance.
  const double tol = roCalErrDistGet();
  roCalErrDistSet(1e-3);
  CRoDimTipArrow::SetDefArrowScale(1.0005);
  roCalErrDistSet(tol);
  EXPECT_EQ(CRoDimTipArrow::m_dwStaticFlags, 5ul);
  EXPECT_EQ(CRoDimTipArrow::GetDefArrowScale(), 1.0005);
  CRoDimTipArrow::SetDefArrowScale(1e-6);
  EXPECT_EQ(CRoDimTipArrow::GetDefArrowScale(), 1e-6);
  CRoDimTipArrow::SetDefArrowScale(1.0);
  b.SetDirectTip(3, 2);
  EXPECT_EQ(b.GetDirectTips(), 1);
  EXPECT_EQ(b.GetDirectTipe(), 2);
  b.SetDirectTips(-1);
  EXPECT_EQ(b.GetDirectTips(), 1);
}

TEST(DimTipArrow, ScalesAndFixedSizes) {
  Sheet s;
  SetTipSizes(s.fig, 3.0, 1.0, 1.5);
  std::unique_ptr<CRoDimTipArrow> a(Arrow(s.fig, {0, 0}, {20, 0}, 1, 4));
  a->SetScaleTips(0.0, 0);
  a->SetScaleTips(-1.0, 0);
  EXPECT_EQ(a->GetScaleTips(), 1.0);
  a->SetSizeTips(6.0, 1);
  EXPECT_EQ(a->GetScaleTips(), 2.0);
  EXPECT_EQ(a->GetSizeFlags() & 1u, 1u);
  a->SetScaleTips(3.0, 0);
  EXPECT_EQ(a->GetSizeS(), 9.0);
  a->SetScaleTips(3.0, 1);
  EXPECT_EQ(a->GetSizeS(), 0.0);
  EXPECT_EQ(a->GetSizeFlags() & 1u, 0u);
  a->SetSizeTipe(6.0, 0);  // the mark size 1.5 measures the end: scale 4
  EXPECT_EQ(a->GetScaleTipe(), 4.0);
  EXPECT_EQ(a->GetSizeFlags() & 2u, 0u);

  // A zero tip size in the table must not divide by zero.
  a->SetSizeTips(6.0, 1);
  SetTipSizes(s.fig, 3.0, 1.0, 1.5);
  DimTipArrowAttr blk{};
  a->GetTipArrowAttr(&blk);
  EXPECT_EQ(+blk.Version, 20u);
  EXPECT_EQ(+blk.SizeFlags & 1u, 1u);

  struct Case {
    double f;
    int mode;
    double s, e;
    int r;
  } cases[] = {{0.5, 0, 1.0, 2.0, 1}, {0.5, 1, 0.5, 0.5, 1}, {0.5, 7, 2.0, 4.0, 1}, {0.0000001, 0, 2.0, 4.0, 0}};
  for (const Case& c : cases) {
    std::unique_ptr<CRoDimTipArrow> t(Arrow(s.fig, {0, 0}, {20, 0}, 1, 1));
    t->SetScaleTip(2.0, 4.0, 1);
    EXPECT_EQ(t->SetScaleTipAll(c.f, c.mode), c.r);
    EXPECT_EQ(t->GetScaleTips(), c.s) << c.mode;
    EXPECT_EQ(t->GetScaleTipe(), c.e) << c.mode;
  }
  std::unique_ptr<CRoDimTipArrow> none(Arrow(s.fig, {0, 0}, {20, 0}, 0, 1));
  none->SetScaleTips(1.5, 1);
  none->SetSizeTips(6.0, 1);
  EXPECT_EQ(none->GetScaleTips(), 1.5);  // no start tip: the stored scale stands
}

// Drawing: a hidden part or one marked delete-next draws nothing and reports
// success; a reversed end is drawn reversed and the stored tip number stays as
// it was.
TEST(DimTipArrow, DrawKeepsTheStoredTips) {
  Sheet s;
  SetTipSizes(s.fig, 6.0, 2.0, 3.0);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  auto draw = [&](CRoDimTipArrow& a, int* pResult) {
    s.Clear();
    EXPECT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
    *pResult = a.Draw(s.vc);
    s.vc->DrawEnd();
    int n = 0;
    for (COLORREF c : s.Pixels()) n += c != 0xFFFFFF;
    return n;
  };
  struct Case {
    int hidden, deleteNext, result;
    bool inked;
  } cases[] = {{0, 0, 1, true}, {1, 0, 1, false}, {0, 1, 1, false}};
  for (const Case& c : cases) {
    std::unique_ptr<CRoDimTipArrow> a(Arrow(s.fig, {20, 100}, {200, 100}, 1, 1));
    a->RefDtbRecord()->SetLineAttr(&ink);
    a->SetTip(1, 1);
    a->SetDirectTipe(2);
    if (c.hidden) a->SetInvisible(1);
    if (c.deleteNext) a->SetDeleteNext(1);
    int r = -1;
    EXPECT_EQ(draw(*a, &r) > 0, c.inked) << c.hidden << c.deleteNext;
    EXPECT_EQ(r, c.result) << c.hidden << c.deleteNext;
    EXPECT_EQ(a->GetTips(), 1);
    EXPECT_EQ(a->GetTipe(), 1);
  }
}

// Written into a dimension, read back with the same block.
TEST(DimTipArrow, BlockRoundTrip) {
  Sheet s;
  SetTipSizes(s.fig, 3.0, 1.0, 1.5);
  std::unique_ptr<CRoDimension> dim(s.Build());
  CRoDimTipArrow* a = Arrow(s.fig, {20, 60}, {120, 60}, 1, 7);
  a->SetDirectTipe(2);
  a->SetScaleTip(1.5, 2.0, 1);
  a->SetSizeTips(4.5, 1);
  dim->AddEntTail(a, 1);
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  DimTipArrowAttr written{};
  a->GetTipArrowAttr(&written);
  CRoDimension back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  CRoDimEntity* tail = back.GetEntTail();
  ASSERT_TRUE(tail->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow)));
  DWORD size = 0;
  const void* stored = tail->RefDtbRecord()->GetExAttr("CRoDimTipArrowProc", &size);
  ASSERT_EQ(size, 56u);
  EXPECT_EQ(0, std::memcmp(stored, &written, 56));
  auto* ta = static_cast<CRoDimTipArrow*>(tail);
  EXPECT_EQ(ta->GetDirectTipe(), 2);
  EXPECT_EQ(ta->GetScaleTips(), 1.5);
  EXPECT_EQ(ta->GetScaleTipe(), 2.0);
}

// Older and damaged blocks: read as defaults, converted, or marked invalid;
// nothing is read beyond a short block.
TEST(DimTipArrowProc, OlderAndDamagedBlocks) {
  Sheet s;
  CRoDimTipArrowProc proc;
  // Version 10 with its directions and scales.
  DimTipArrowAttr old{};
  old.DimAttr = DIMATTR_DIMLINE;
  old.Version = 10;
  old.DirectS = 2;
  old.DirectE = 0;
  old.ScaleS = 1.5;
  old.ScaleE = 3.0;
  CRoDtbRecord rec = BlockRecord(&old, 36);
  DimTipArrowAttr got{};
  EXPECT_EQ(proc.GetExAttr(&rec, &got), 1);
  EXPECT_EQ(+got.DirectS, 1);
  EXPECT_EQ(+got.ScaleS, 1.0);
  EXPECT_EQ(proc.TranslateRecord(&rec), 1);
  EXPECT_EQ(rec.GetExAttrSize(), 56u);
  ASSERT_EQ(proc.GetExAttr(&rec, &got), 1);
  EXPECT_EQ(+got.Version, 20u);
  EXPECT_EQ(+got.DirectS, 2);
  EXPECT_EQ(+got.DirectE, 0);
  EXPECT_EQ(+got.ScaleE, 3.0);
  EXPECT_EQ(proc.TranslateRecord(&rec), 1);  // a current block stays as it is
  EXPECT_EQ(rec.GetExAttrSize(), 56u);
  // An older block too short for its directions and scales keeps only the invalid word.
  for (DWORD n : {4u, 12u, 35u}) {
    CRoDtbRecord cut = BlockRecord(&old, n);
    ASSERT_EQ(proc.TranslateRecord(&cut), 1);
    ASSERT_EQ(cut.GetExAttrSize(), 56u) << n;
    DimTipArrowAttr stored{};
    std::memcpy(&stored, cut.GetDtbRecordPtr()->exAttr.data, sizeof stored);
    EXPECT_EQ(stored.DimAttr, DIMATTR_INVALID) << n;
    EXPECT_EQ(stored.Version, 20u) << n;
  }

  // Versions that are not read, and blocks of wrong sizes.
  for (uint32_t version : {5u, 15u, 21u}) {
    DimTipArrowAttr b{};
    b.Version = version;
    CRoDtbRecord r = BlockRecord(&b, 56);
    EXPECT_EQ(proc.GetExAttr(&r, &got), 0) << version;
    EXPECT_EQ(proc.SetExAttr(&r, &b), 1);
    EXPECT_NE(proc.GetDimAttr(&r) & DIMATTR_INVALID, 0u) << version;
    // Unreadable, the block makes no part: its dimension does not read.
    CRoDtbRecord unread = BlockRecord(&b, 56);
    CRoDimTipArrow part(&s.fig);
    EXPECT_EQ(part.SetDtbRecord(unread), 0) << version;
    EXPECT_EQ(proc.CreateDimObject(&unread), nullptr) << version;
  }
  std::vector<uint8_t> big(200, 0);
  const uint32_t v20 = 20;
  std::memcpy(&big[8], &v20, 4);
  for (DWORD size : {0u, 7u, 12u, 55u, 60u, 200u}) {
    // Each block sits in its own heap buffer of exactly its size.
    std::vector<uint8_t> bytes(big.begin(), big.begin() + size);
    CRoDtbRecord r = BlockRecord(bytes.data(), size);
    CRoDimTipArrow part(&s.fig);
    const int usable = size >= 56 ? 1 : 0;
    EXPECT_EQ(part.SetDtbRecord(r), usable) << size;
    EXPECT_EQ(proc.TranslateRecord(&r), 1);
  }
  // Bit 27: only the word is taken.
  DimTipArrowAttr inv{};
  inv.DimAttr = DIMATTR_INVALID;
  inv.Version = 20;
  inv.ScaleS = 9.0;
  CRoDtbRecord r = BlockRecord(&inv, 56);
  EXPECT_EQ(proc.GetExAttr(&r, &got), 1);
  EXPECT_EQ(+got.ScaleS, 1.0);
  EXPECT_EQ(proc.SetScale(&r, 2.0, 2.0), 0);
}

TEST(DimTipArrowProc, EditsAndZoom) {
  Sheet s;
  SetTipSizes(s.fig, 3.0, 1.0, 1.5);
  CRoDimTipArrowProc proc;
  DimTipArrowAttr b{};
  b.Version = 20;
  b.DirectS = b.DirectE = 1;
  b.ScaleS = b.ScaleE = 1.0;
  b.SizeFlags = 1;
  b.SizeS = 3.0;
  CRoDtbRecord rec = BlockRecord(&b, 56);
  rec.SetFig(&s.fig);
  ASSERT_EQ(proc.SetScale(&rec, 2.0, -1.0), 1);
  DimTipArrowAttr got{};
  proc.GetExAttr(&rec, &got);
  EXPECT_EQ(+got.ScaleS, 2.0);
  EXPECT_EQ(+got.ScaleE, 1.0);
  EXPECT_EQ(+got.SizeS, 6.0);
  ASSERT_EQ(proc.SetSize(&rec, 0.0, 4.0), 1);
  proc.GetExAttr(&rec, &got);
  EXPECT_EQ(+got.SizeFlags & 3u, 3u);
  EXPECT_NEAR(got.ScaleE, 4.0 / 3.0, 1e-6);
  ASSERT_EQ(proc.SetSize(&rec, 2.0, 3.0), 1);
  const DPoint origin{0, 0}, f{0.5, 2.0};
  proc.ZoomRecord(&rec, &origin, &f, 1);
  proc.GetExAttr(&rec, &got);
  EXPECT_EQ(+got.SizeS, 1.0);
  EXPECT_EQ(+got.SizeE, 1.5);
  proc.ZoomRecord(&rec, &origin, &f, 0);
  proc.GetExAttr(&rec, &got);
  EXPECT_EQ(+got.SizeS, 1.0);
  EXPECT_EQ(proc.SetDirect(&rec, 2, 5), 1);
  proc.GetExAttr(&rec, &got);
  EXPECT_EQ(+got.DirectS, 2);
  EXPECT_EQ(+got.DirectE, 1);
}

// Exploding in place: plain tips stay on the record; a reversed tip becomes
// the line without tips plus the tip's shapes, on the line's layer, pen and
// colour, inside the dimension node.
TEST(DimTipArrowProc, ResolveInPlace) {
  Sheet s;
  SetTipSizes(s.fig, 3.0, 1.0, 1.5);
  std::unique_ptr<CRoDimension> dim(s.Build());
  CRoDimTipArrow* plain = Arrow(s.fig, {20, 60}, {120, 60}, 1, 1);
  CRoDimTipArrow* rev = Arrow(s.fig, {20, 80}, {120, 80}, 0, 1);
  rev->SetDirectTipe(2);
  dim->AddEntTail(plain, 1);
  dim->AddEntTail(rev, 1);
  const int no = dim->Write(s.set, s.std, 5);
  ASSERT_GT(no, 0);
  CRoDimTipArrowProc proc;
  CRoArrangeParam ap;
  ap.Init(&s.fig, nullptr, nullptr);
  CRoDtbRecord r1 = s.ReadRec(plain->GetElemNo());
  ASSERT_EQ(proc.Resolve(&r1, &ap, nullptr, -1), 1);
  CRoDtbRecord after = s.ReadRec(plain->GetElemNo());
  EXPECT_EQ(after.GetTips(), 1);
  EXPECT_EQ(after.GetExAttrSize(), 0u);

  const std::vector<DWORD> known = s.Live();
  const size_t before = known.size();
  CRoDtbRecord r2 = s.ReadRec(rev->GetElemNo());
  ASSERT_EQ(proc.Resolve(&r2, &ap, nullptr, -1), 1);
  CRoDtbRecord gone;
  s.set->Read(s.std, rev->GetElemNo(), &gone);
  EXPECT_TRUE(gone.IsDelete());
  int shapes = 0, bare = 0;
  for (DWORD addr : s.Live()) {
    CRoDtbRecord r = s.ReadRec(addr);
    if (std::find(known.begin(), known.end(), addr) != known.end()) continue;
    EXPECT_EQ(r.GetLinkFather(), static_cast<DWORD>(no));
    EXPECT_EQ(r.GetLayNo(), 5);
    if (r.GetTips() == 0 && r.GetTipe() == 0 && r.GetLength() > 90)
      ++bare;
    else
      ++shapes;
  }
  EXPECT_EQ(bare, 1);
  EXPECT_GE(shapes, 1);
  EXPECT_EQ(s.Live().size(), before + static_cast<size_t>(shapes));
}

// A tip arrow of a placed part is placed like every other part, also when it
// keeps its own layer: exploded with a moving placement it lands where the
// placement puts it.
TEST(DimTipArrowProc, ResolvePlacesAnArrowThatKeepsItsLayer) {
  Sheet s;
  SetTipSizes(s.fig, 3.0, 1.0, 1.5);
  std::unique_ptr<CRoDimension> dim(s.Build());
  CRoDimTipArrow* arrow = Arrow(s.fig, {20, 60}, {120, 60}, 1, 1);
  dim->AddEntTail(arrow, 1);
  ASSERT_GT(dim->Write(s.set, s.std, 5), 0);
  CRoDimTipArrowProc proc;
  CRoArrangeParam ap;
  ap.Init(&s.fig, nullptr, nullptr);
  ap.Pos = DPoint{100, 30};
  CRoDtbRecord r = s.ReadRec(arrow->GetElemNo());
  ASSERT_EQ(proc.Resolve(&r, &ap, nullptr, -1), 1);
  DtLine l{};
  ASSERT_EQ(s.ReadRec(arrow->GetElemNo()).GetDtLine(&l), 1);
  EXPECT_NEAR(l.start.x, 120.0, 1e-9);
  EXPECT_NEAR(l.start.y, 90.0, 1e-9);
  EXPECT_EQ(s.ReadRec(arrow->GetElemNo()).GetLayNo(), 5);
}

// Exploding a reversed arrow in its own store: when its plain copy cannot be
// written, the arrow stays in the store.
TEST(DimTipArrowProc, ResolveKeepsTheArrowWhenItsCopyCannotBeWritten) {
  Sheet s;
  SetTipSizes(s.fig, 3.0, 1.0, 1.5);
  auto* store = new dim_fixture::FullStore("FULL");
  const int no = s.set->Add(store);
  ASSERT_GE(no, 0);
  std::unique_ptr<CRoDimension> dim(s.Build());
  CRoDimTipArrow* rev = Arrow(s.fig, {20, 80}, {120, 80}, 0, 1);
  rev->SetDirectTipe(2);
  dim->AddEntTail(rev, 1);
  ASSERT_GT(dim->Write(s.set, no, 5), 0);
  CRoDtbRecord r;
  ASSERT_GE(s.set->Read(no, rev->GetElemNo(), &r), 0);
  store->full = true;
  CRoDimTipArrowProc proc;
  CRoArrangeParam ap;
  ap.Init(&s.fig, nullptr, nullptr);
  EXPECT_EQ(proc.Resolve(&r, &ap, nullptr, -1), 0);
  store->full = false;
  CRoDtbRecord after;
  ASSERT_GE(s.set->Read(no, rev->GetElemNo(), &after), 0);
  EXPECT_FALSE(after.IsDelete());
  EXPECT_EQ(after.GetTipe(), 1);
}

// Tips 0-15 at several scales, with fixed sizes and reversed, drawn through
// the draw loop against the same lines drawn with the view's own record
// drawing and the equivalent tip numbers and scales.
TEST(DimTipArrow, RenderAgainstReference) {
  constexpr int kW = 680, kH = 260, kCol = 42, kRow = 32;
  Sheet s(kW, kH), ref(kW, kH);
  for (Sheet* p : {&s, &ref}) SetTipSizes(p->fig, 8.0, 4.0, 3.0);
  struct Row {
    double scale;
    double fixed;
    int dir;
  } rows[] = {{0.5, 0, 1}, {1.0, 0, 1}, {2.0, 0, 1}, {1.0, 12.0, 1},
              {0.5, 0, 2}, {1.0, 0, 2}, {2.0, 0, 2}, {1.0, 12.0, 2}};
  std::unique_ptr<CRoDimension> dim(new CRoDimension(&s.fig));
  dim->SetDimInfo(&s.info);
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  for (int row = 0; row < 8; ++row) {
    for (int tip = 0; tip < 16; ++tip) {
      const double x0 = 8 + tip * kCol, y = kH - 12 - row * kRow;
      const DPoint a{x0, y}, b{x0 + kCol - 14, y};
      CRoDimTipArrow* t = Arrow(s.fig, a, b, tip, tip);
      t->SetDirectTip(rows[row].dir, rows[row].dir);
      t->SetScaleTip(rows[row].scale, rows[row].scale, 1);
      if (rows[row].fixed > 0) t->SetSizeTip(rows[row].fixed, rows[row].fixed, 1);
      dim->AddEntTail(t, 1);
      // The reference: a plain line record with the reversed bit and the scales.
      CRoDtbRecord r;
      const DtLine l{a, b};
      r.SetDtLine(&l);
      r.SetLineAttr(&s.info.LineAttr);
      const int n = rows[row].dir == 2 && tip != 0 ? (tip | 0x40) : tip;
      r.SetTip(n, n);
      double scales[2] = {t->GetScaleTips(), t->GetScaleTipe()};
      ref.vc->Draw(r.GetDtbRecordPtr(), -1, scales);
    }
  }
  ref.vc->DrawEnd();
  ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
  const std::vector<COLORREF> got = s.Render();
  const std::vector<COLORREF> want = ref.Pixels();
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/tips_0_15.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/tips_0_15_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 1000);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

}  // namespace dim_tiparrow_test

namespace dim_tiparrow_test {

// The lines at the given heights and the records that are neither (the tips' shapes) among the children of
// a node, with the checks every child of an unknown dimension passes: plain records, no procedure.
struct UnknownChildren {
  std::vector<CRoDtbRecord> lines;
  std::vector<CRoDtbRecord> shapes;
};

UnknownChildren ChildrenOf(Sheet& s, DWORD node, std::initializer_list<double> heights) {
  UnknownChildren out;
  EXPECT_STREQ(s.ReadRec(node).GetDtNode(), "BaseModule::Dimension::Unknown");
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    if (r.IsNodeType() || r.GetLinkFather() != node) continue;
    EXPECT_EQ(r.GetExAttrSize(), 0u);
    EXPECT_EQ(r.GetCondition() & (DIM_COND_PROCEDURE | DIM_COND_KINDBITS), 0u);
    if (r.IsCharType()) continue;
    DtLine l{};
    const bool line = r.GetDtLine(&l) && r.GetLength() > 90;
    const bool listed = line && std::any_of(heights.begin(), heights.end(),
                                            [&](double y) { return l.start.y == y && l.end.y == y; });
    if (listed)
      out.lines.push_back(r);
    else if (r.GetLength() < 20)  // longer ones are the dimension's other lines
      out.shapes.push_back(r);
  }
  return out;
}

DRect BoxOf(const CRoDtbRecord& r) {
  DRect box{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
  CRoDtbRecord c(r);
  EXPECT_NE(c.GetMaxRect(&box, 0, 0, nullptr, nullptr), 0);
  return box;
}

// Every shape lies within d of p.
void ExpectShapesNear(const std::vector<CRoDtbRecord>& shapes, DPoint p, double d) {
  for (const CRoDtbRecord& r : shapes) {
    const DRect box = BoxOf(r);
    EXPECT_LT(std::max(std::fabs(box.minX - p.x), std::fabs(box.maxX - p.x)), d);
    EXPECT_LT(std::max(std::fabs(box.minY - p.y), std::fabs(box.maxY - p.y)), d);
  }
}

DWORD OnlyUnknownNode(Sheet& s) {
  DWORD found = 0;
  for (DWORD a : s.Live())
    if (s.ReadRec(a).IsNodeType()) {
      EXPECT_EQ(found, 0u);
      found = a;
    }
  return found;
}

// A dimension turned unknown keeps a plain arrow as a plain line with its tips; a reversed or scaled arrow
// becomes its line without tips and the shapes of its tips, all plain records of the unknown node.
TEST(DimUnknown, ArrowsBecomePlainRecords) {
  Sheet s;
  SetTipSizes(s.fig, 3.0, 1.0, 1.5);
  std::unique_ptr<CRoDimension> dim(s.Build());
  CRoDimTipArrow* rev = Arrow(s.fig, {20, 80}, {120, 80}, 0, 1);
  rev->SetDirectTipe(2);
  CRoDimTipArrow* big = Arrow(s.fig, {20, 100}, {120, 100}, 1, 0);
  big->SetScaleTips(2.0, 1);
  dim->AddEntTail(Arrow(s.fig, {20, 60}, {120, 60}, 1, 1), 1);
  dim->AddEntTail(rev, 1);
  dim->AddEntTail(big, 1);
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node = s.ReadRec(no);
  ASSERT_EQ(CRoDimUnknown::ChangeToUnknown(&node, 1), 1);

  const UnknownChildren c = ChildrenOf(s, OnlyUnknownNode(s), {60.0, 80.0, 100.0});
  ASSERT_EQ(c.lines.size(), 3u);
  for (const CRoDtbRecord& r : c.lines) {
    DtLine l{};
    CRoDtbRecord(r).GetDtLine(&l);
    const int tips = l.start.y == 60.0 ? 1 : 0;
    EXPECT_EQ(r.GetTips(), tips) << l.start.y;
    EXPECT_EQ(r.GetTipe(), tips) << l.start.y;
  }
  // The reversed end tip's shapes at (120, 80), the doubled start tip's at (20, 100).
  std::vector<CRoDtbRecord> atEnd, atStart;
  for (const CRoDtbRecord& r : c.shapes) {
    (BoxOf(r).minY > 90 ? atStart : atEnd).push_back(r);
  }
  EXPECT_FALSE(atEnd.empty());
  EXPECT_FALSE(atStart.empty());
  ExpectShapesNear(atEnd, DPoint{120, 80}, 4.0);
  ExpectShapesNear(atStart, DPoint{20, 100}, 7.0);
}

// An unknown dimension whose arrows still name their procedure (a drawing saved that way) reads them as
// tip-arrow parts beside unknown ones; writing it anew explodes a reversed arrow into the new node, and
// updating it explodes the arrows in place: no record of the node names a procedure afterwards.
TEST(DimUnknown, ArrowPartsReadWrittenAndUpdated) {
  Sheet s;
  SetTipSizes(s.fig, 3.0, 1.0, 1.5);
  auto dim = std::make_unique<CRoDimension>(&s.fig);
  dim->SetDimInfo(&s.info);
  auto* line = new CRoDimEntity(&s.fig);
  line->SetLine(DPoint{20, 40}, DPoint{120, 40}, DIMATTR_DIMLINE);
  dim->AddEntTail(line, 1);
  CRoDimTipArrow* rev = Arrow(s.fig, {20, 80}, {120, 80}, 0, 1);
  rev->SetDirectTipe(2);
  dim->AddEntTail(Arrow(s.fig, {20, 60}, {120, 60}, 1, 1), 1);
  dim->AddEntTail(rev, 1);
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node = s.ReadRec(no);
  node.ClearExAttr();
  node.ConditionOFF(DIM_COND_PROCEDURE | DIM_COND_KINDBITS);
  node.SetDtNode("BaseModule::Dimension::Unknown");
  ASSERT_GT(s.set->UpdateRecord(node, 0, 0), 0);

  CRoDimUnknown unk(&s.fig);
  ASSERT_EQ(unk.Read(s.set, s.std, no), 0);
  ASSERT_EQ(unk.GetEntCount(), 3);
  int arrows = 0;
  POSITION pos = unk.GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = unk.GetEntNext(pos);
    if (p->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow))) {
      ++arrows;
      EXPECT_EQ(p->GetParent(), &unk);
    } else {
      EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CRoDimUnknown)));
    }
  }
  EXPECT_EQ(arrows, 2);

  // Written anew: a second unknown node beside the first.
  CRoDimUnknown copy(&s.fig);
  ASSERT_EQ(copy.Read(s.set, s.std, no), 0);
  const int written = copy.Write(s.set, s.std, 0);
  ASSERT_GT(written, 0);
  ASSERT_NE(written, no);
  UnknownChildren w = ChildrenOf(s, static_cast<DWORD>(written), {40.0, 60.0, 80.0});
  EXPECT_EQ(w.lines.size(), 3u);
  EXPECT_FALSE(w.shapes.empty());
  ExpectShapesNear(w.shapes, DPoint{120, 80}, 4.0);

  // Updated in place.
  ASSERT_NE(unk.Update(s.set), 0);
  UnknownChildren u = ChildrenOf(s, static_cast<DWORD>(no), {40.0, 60.0, 80.0});
  ASSERT_EQ(u.lines.size(), 3u);
  for (const CRoDtbRecord& r : u.lines) {
    DtLine l{};
    CRoDtbRecord(r).GetDtLine(&l);
    if (l.start.y == 80.0) EXPECT_EQ(r.GetTipe(), 0);
    if (l.start.y == 60.0) EXPECT_EQ(r.GetTipe(), 1);
  }
  EXPECT_FALSE(u.shapes.empty());
  ExpectShapesNear(u.shapes, DPoint{120, 80}, 4.0);
  pos = unk.GetEntHeadPosition();
  while (pos != nullptr) EXPECT_TRUE(unk.GetEntNext(pos)->IsKindOf(RUNTIME_CLASS(CRoDimUnknown)));
}

// In a store shown with a placement, the shapes of a reversed arrow stay in the store's own coordinates at
// the arrow's end: the arrow is exploded with no placement, as the store already holds it where it belongs.
TEST(DimUnknown, ArrowShapesStayInAPlacedStore) {
  Sheet s;
  SetTipSizes(s.fig, 3.0, 1.0, 1.5);
  const int placed = s.set->Create("PLACED");
  ASSERT_GE(placed, 0);
  ArrangeParam* ap = s.set->GetPtr(placed)->GetArrangeParam();
  ap->Zoom = DPoint{2.0, 2.0};
  ap->Pos = DPoint{50, 50};
  std::unique_ptr<CRoDimension> dim(s.Build());
  CRoDimTipArrow* rev = Arrow(s.fig, {20, 80}, {120, 80}, 0, 1);
  rev->SetDirectTipe(2);
  dim->AddEntTail(rev, 1);
  const int no = dim->Write(s.set, placed, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node;
  ASSERT_GE(s.set->Read(placed, no, &node), 0);
  ASSERT_EQ(CRoDimUnknown::ChangeToUnknown(&node, 1), 1);
  int shapes = 0;
  CRoDtb* dtb = s.set->GetPtr(placed);
  for (DWORD a = 1; a <= static_cast<DWORD>(dtb->GetRecordCount()); ++a) {
    CRoDtbRecord r;
    if (s.set->Read(placed, a, &r) < 0 || r.IsDelete() || r.IsNodeType() || r.IsCharType()) continue;
    EXPECT_EQ(r.GetExAttrSize(), 0u);
    if (r.GetLength() >= 20) continue;
    ++shapes;
    // Extents are drawn ones: the arrow's end (120, 80) shows at (290, 210).
    const DRect box = BoxOf(r);
    EXPECT_NEAR(box.maxX, 290.0, 8.0);
    EXPECT_NEAR(box.minY, 210.0, 8.0);
  }
  EXPECT_GT(shapes, 0);
}

}  // namespace dim_tiparrow_test
