// Tests kernel/dimension/RoDimArcLenProc.cpp over RoDimArcLen.cpp, with
// RoDimExtLineProc.cpp and kernel/entities/RoArrangeResolve.cpp.
// The block of arc-length dimension nodes in its versions and damaged forms,
// reading and writing, older dimensions with an arc mark converted, record
// transforms through the database, picks, explosion in a placed part and a
// render of the parts against the geometry they are expected to have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DimArcLenBlocks.h"
#include "PngWrite.h"
#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcLen.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimMark.h"
#include "dimension/RoDimTextKinds.h"
#include "dimension/tests/dim_fixture.h"
#include "entities/tests/arrange_fixture.h"
#include "geometry/DtArc.h"
#include "search/RoSch.h"

namespace dim_arclenproc_test {

using brask_test::ArcLenBlock;
using brask_test::DimBytes;
using dim_fixture::Sheet;

CRoDtbRecord NodeRecord(const DimBytes& b) {
  CRoDtbRecord rec;
  rec.SetDtNode("BaseModule::Dimension::ArcLen");
  rec.SetExAttr("CRoDimArcLenProc", b.empty() ? nullptr : b.data(), static_cast<DWORD>(b.size()));
  rec.ConditionON(DIM_COND_PROCEDURE);
  return rec;
}

uint32_t StoredWord(const CRoDtbRecord& r) {
  uint32_t w = 0;
  std::memcpy(&w, r.GetDtbRecordPtr()->exAttr.data, 4);
  return w;
}

std::unique_ptr<CRoDimArcLen> Built(Sheet& s, int mode, const DtArc& arc, const DPoint& pick) {
  auto d = std::make_unique<CRoDimArcLen>(&s.fig);
  d->SetDimInfo(&s.info);
  EXPECT_EQ(d->MakeDimension(mode, arc, pick, nullptr), 1);
  return d;
}

const DtArc kArc{{50, 50}, 20, 0, 90, 0};
const DPoint kPick{50 + 30 * M_SQRT1_2, 50 + 30 * M_SQRT1_2};

std::vector<uint8_t> RecordBytes(const CRoDtbRecord& r) {
  const DtbRecord* p = r.GetDtbRecordPtr();
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&p->kind),
                             reinterpret_cast<const uint8_t*>(&p->kind) + sizeof p->kind);
  if (r.IsNodeType()) std::fill(bytes.begin() + 8, bytes.begin() + 16, 0);
  bytes.insert(bytes.end(), p->exAttr.data, p->exAttr.data + p->exAttr.length);
  return bytes;
}

std::vector<std::vector<uint8_t>> StoreBytes(Sheet& s) {
  std::vector<std::vector<uint8_t>> out;
  for (DWORD a : s.Live()) out.push_back(RecordBytes(s.ReadRec(a)));
  return out;
}

TEST(DimArcLenProc, BlockVersionsAndDamage) {
  CRoDimArcLenProc proc;
  struct Row {
    DimBytes block;
    int result;
    uint32_t version;
  } rows[] = {
      {ArcLenBlock(10), 1, 10},     {ArcLenBlock(11, 58, 0x11000, 3), 1, 11},
      {ArcLenBlock(7), 0, 0},       {ArcLenBlock(12), 0, 12},
      {ArcLenBlock(10, 57), 0, 10}, {ArcLenBlock(10, 8), 0, 0},
      {ArcLenBlock(10, 3), 0, 0},   {ArcLenBlock(0), 0, 0},
  };
  for (const Row& r : rows) {
    CRoDtbRecord rec = NodeRecord(r.block);
    DimArcLenAttr a;
    EXPECT_EQ(proc.GetExAttr(&rec, &a), r.result) << r.block.size();
    EXPECT_EQ(a.Version, r.version) << r.block.size();
    if (r.result) EXPECT_NEAR(a.Radius, 10.0, 0);
  }
  // A block marked invalid reads with only its word.
  CRoDtbRecord bad = NodeRecord(ArcLenBlock(10, 58, 0x8011000));
  DimArcLenAttr a;
  ASSERT_EQ(proc.GetExAttr(&bad, &a), 1);
  EXPECT_EQ(a.DimAttr, 0x8011000u);
  EXPECT_NEAR(a.Radius, 0.0, 0);
  // The copy form refuses a block larger than the caller's buffer.
  CRoDtbRecord rec = NodeRecord(ArcLenBlock(10));
  uint8_t small[40];
  EXPECT_EQ(proc.GetExAttr(&rec, small, sizeof small), 0);
  uint8_t whole[58];
  EXPECT_EQ(proc.GetExAttr(&rec, whole, sizeof whole), 1);
  EXPECT_NE(proc.GetExAttr(&rec), nullptr);
  CRoDtbRecord other;
  other.SetExAttr("CRoDimArcProc", whole, sizeof whole);
  EXPECT_EQ(proc.GetExAttr(&other), nullptr);
}

TEST(DimArcLenProc, WritesInPlaceOnlyOverTheWholeLayout) {
  CRoDimArcLenProc proc;
  DimArcLenAttr in{};
  in.DimAttr = 0x11000;
  in.Version = 10;
  in.Radius = 33;
  in.Mode = 2;
  CRoDtbRecord rec = NodeRecord(ArcLenBlock(10));
  ASSERT_EQ(proc.SetExAttr(&rec, &in), 1);
  DimArcLenAttr out;
  ASSERT_EQ(proc.GetExAttr(&rec, &out), 1);
  EXPECT_NEAR(out.Radius, 33.0, 0);
  // A short or old block is marked, never written past its end.
  for (const DimBytes& b : {ArcLenBlock(10, 57), ArcLenBlock(7)}) {
    CRoDtbRecord r = NodeRecord(b);
    ASSERT_EQ(proc.SetExAttr(&r, &in), 1);
    EXPECT_EQ(r.GetExAttrSize(), b.size());
    EXPECT_NE(StoredWord(r) & DIMATTR_INVALID, 0u);
  }
  CRoDtbRecord marked = NodeRecord(ArcLenBlock(10, 58, 0x8011000));
  EXPECT_EQ(proc.SetExAttr(&marked, &in), 1);
  ASSERT_EQ(proc.GetExAttr(&marked, &out), 1);
  EXPECT_EQ(out.DimAttr, 0x8011000u);
  // A span's block marks its record as a component.
  CRoDtbRecord span = NodeRecord(ArcLenBlock(10, 58, 0x1000));
  ASSERT_EQ(proc.SetExAttr(&span, &in), 1);
  EXPECT_NE(span.GetCondition() & DIM_COND_COMPONENT, 0u);
  CRoDtbRecord none;
  EXPECT_EQ(proc.SetExAttr(&none, &in), 0);
}

TEST(DimArcLenProc, ZoomScaleRule) {
  CRoDimArcLenProc proc;
  DPoint z{2, 2};
  EXPECT_EQ(proc.GetZoomScale(nullptr, &z), 1);
  z = DPoint{3, 2};
  EXPECT_EQ(proc.GetZoomScale(nullptr, &z), 0);
  EXPECT_EQ(z.x, 2.0);
  EXPECT_EQ(z.y, 2.0);
  EXPECT_EQ(proc.GetZoomScale(nullptr, nullptr), 0);
}

// Both versions written, read back and written again unchanged.
TEST(DimArcLenProc, WriteReadBackAndSaveUnchanged) {
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    Sheet s;
    s.info.DLExtension = 4;
    const DtArc arc = mode == 3 ? DtArc{{50, 50}, 20, 0, 360, 2} : kArc;
    auto d = Built(s, mode, arc, kPick);
    ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE1 | DIMATTR_SIDE2, 0, nullptr, nullptr), 1);
    const int no = d->Write(s.set, s.std, 0);
    ASSERT_GT(no, 0);
    CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
    CRoDimArcLenProc proc;
    DimArcLenAttr a;
    ASSERT_EQ(proc.GetExAttr(&node, &a), 1);
    EXPECT_EQ(a.Version, mode == 3 ? 11u : 10u);
    EXPECT_NE(a.DimAttr & DIMATTR_STANDALONE, 0u);
    EXPECT_EQ(static_cast<uint32_t>(a.Mode), static_cast<uint32_t>(mode));
    EXPECT_EQ(node.GetExAttrSize(), 58u);
    const auto before = StoreBytes(s);
    CRoDimArcLen back(&s.fig);
    ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
    EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0u);
    EXPECT_EQ(back.GetType(), mode);
    EXPECT_NEAR(back.GetOrgArc().radius, 20, 1e-12);
    ASSERT_NE(back.GetDimArc(), nullptr);
    EXPECT_NEAR(back.GetDimArc()->radius, d->GetDimArc()->radius, 1e-12);
    EXPECT_NEAR(back.GetDrawPoint().x, d->GetDrawPoint().x, 1e-9);
    back.SetDimInfo(&s.info);
    back.SetModifiedFlag(1, 1);
    ASSERT_EQ(back.Update(s.set), 1);
    const auto after = StoreBytes(s);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      size_t at = 0;
      while (at < after[i].size() && at < before[i].size() && after[i][at] == before[i][at]) ++at;
      std::string dbg;
      for (size_t k = at; k < at + 12 && k < after[i].size(); ++k)
        dbg += std::to_string(after[i][k]) + "/" + std::to_string(before[i][k]) + " ";
      EXPECT_EQ(after[i], before[i]) << "record " << i << " differs at " << at << " of " << after[i].size() << " "
                                     << dbg;
    }
  }
}

// An older dimension: an arc mark over a plain text instead of an arc text.
TEST(DimArcLenProc, OlderArcMarkBecomesAnArcText) {
  Sheet s;
  auto d = Built(s, 2, kArc, kPick);
  // Generate the older form: the arc text swapped for a plain text, an arc mark added.
  POSITION at = d->FindEnt(d->FindDimText());
  CRoDimEntity* arcText = d->GetEntAt(at);
  auto* plain = new CRoDimText(&s.fig);
  DPoint base{};
  unsigned char hb = 0, vb = 0;
  double angle = 0;
  const CString str = arcText->GetText(&base, &hb, &vb, &angle);
  plain->SetText(base, hb, vb, angle, str.GetString(), DIMATTR_TEXT);
  d->InsertEntAfter(at, plain, 1);
  arcText->SetDeleteNext(1);  // never stored: dropped by the write
  auto* mark = new CRoDimArcMarkEnt(&s.fig);
  mark->SetArc(DPoint{base.x, base.y + 4}, 3, 30, 150, DIMATTR_ARCMARK);
  d->AddEntTail(mark, 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  const size_t records = s.Live().size();
  CRoDimArcLen back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0u);
  CRoDimEntity* mk = nullptr;
  int index = 0, textIndex = -1;
  POSITION pos = back.GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = back.GetEntNext(pos);
    if (p->GetDimAttr() & DIMATTR_ARCMARK) mk = p;
    if (p->GetDimAttr() & DIMATTR_TEXT) textIndex = index;
    ++index;
  }
  ASSERT_NE(mk, nullptr);
  EXPECT_TRUE(mk->IsDeleteNext());
  EXPECT_EQ(textIndex, 3);  // where the plain text was stored: after the dimension line
  ASSERT_TRUE(back.FindDimText()->IsKindOf(RUNTIME_CLASS(CRoDimArcText)));
  EXPECT_EQ(std::string(back.FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr).GetString()),
            std::string(str.GetString()));
  back.SetDimInfo(&s.info);
  ASSERT_EQ(back.Update(s.set), 1);
  EXPECT_EQ(s.Live().size(), records - 1);  // the mark is gone from the store
  const auto converted = StoreBytes(s);
  CRoDimArcLen again(&s.fig);
  ASSERT_EQ(again.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  EXPECT_EQ(again.FindArcMark(), nullptr);
  ASSERT_TRUE(again.FindDimText()->IsKindOf(RUNTIME_CLASS(CRoDimArcText)));
  again.SetDimInfo(&s.info);
  again.SetModifiedFlag(1, 1);
  ASSERT_EQ(again.Update(s.set), 1);
  EXPECT_EQ(StoreBytes(s), converted);
  // Without an arc mark a plain text stays plain.
  Sheet t;
  auto p = Built(t, 2, kArc, kPick);
  POSITION tp = p->FindEnt(p->FindDimText());
  auto* keep = new CRoDimText(&t.fig);
  keep->SetText(base, hb, vb, angle, str.GetString(), DIMATTR_TEXT);
  p->InsertEntAfter(tp, keep, 1);
  p->GetEntAt(tp)->SetDeleteNext(1);
  const int pno = p->Write(t.set, t.std, 0);
  CRoDimArcLen plainBack(&t.fig);
  ASSERT_EQ(plainBack.Read(t.set, t.std, static_cast<unsigned long>(pno)), 0);
  EXPECT_FALSE(plainBack.FindDimText()->IsKindOf(RUNTIME_CLASS(CRoDimArcText)));
}

TEST(DimArcLenProc, ReadChecksNameAndParts) {
  Sheet s;
  std::unique_ptr<CRoDimension> plain(s.Build());
  const int other = plain->Write(s.set, s.std, 0);
  CRoDimArcLen a(&s.fig);
  EXPECT_LT(a.Read(s.set, s.std, static_cast<unsigned long>(other)), 0);
  EXPECT_EQ(a.GetElemNo(), 0u);
  // The angular node's name ends before "ArcLen"; a longer name passes.
  auto d = Built(s, 2, kArc, kPick);
  const int no = d->Write(s.set, s.std, 0);
  for (const auto& [name, ok] :
       {std::pair{"BaseModule::Dimension::Arc", false}, std::pair{"BaseModule::Dimension::ArcLenX", true}}) {
    CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
    node.SetDtNode(name);
    s.set->UpdateRecord(node, 0, 0);
    CRoDimArcLen r(&s.fig);
    EXPECT_EQ(r.Read(s.set, s.std, static_cast<unsigned long>(no)) >= 0, ok) << name;
  }
  // Without a dimension line the dimension is invalid and has no dimension arc.
  auto n = Built(s, 2, kArc, kPick);
  n->FindDimensionLine()->SetDeleteNext(1);
  const int nno = n->Write(s.set, s.std, 0);
  CRoDimArcLen nb(&s.fig);
  ASSERT_EQ(nb.Read(s.set, s.std, static_cast<unsigned long>(nno)), 0);
  EXPECT_NE(nb.GetDimAttr() & DIMATTR_INVALID, 0u);
  EXPECT_EQ(nb.GetDimArc(), nullptr);
  // A piece on another circle than the dimension line.
  s.info.DLExtension = 4;
  auto q = Built(s, 2, kArc, kPick);
  ASSERT_EQ(q->SetExtDimLine(DIMATTR_SIDE1, 0, nullptr, nullptr), 1);
  CRoDimEntity* piece = q->FindExtDimensionLine(0);
  ASSERT_NE(piece, nullptr);
  DtArc x{};
  piece->GetArc(&x);
  x.radius += 3;
  piece->SetArc(&x, 0);
  const int qno = q->Write(s.set, s.std, 0);
  CRoDimArcLen qb(&s.fig);
  ASSERT_EQ(qb.Read(s.set, s.std, static_cast<unsigned long>(qno)), 0);
  EXPECT_NE(qb.GetDimAttr() & DIMATTR_INVALID, 0u);
}

// Moved, turned, mirrored and zoomed record by record, as the database does it.
TEST(DimArcLenProc, RecordTransformsThroughTheDatabase) {
  enum { kMove, kRotate, kMirror, kZoom, kZoomUneven };
  for (int op : {kMove, kRotate, kMirror, kZoom, kZoomUneven}) {
    for (int mode : {2, 3}) {
      SCOPED_TRACE(op * 10 + mode);
      Sheet s;
      const DtArc arc = mode == 3 ? DtArc{{50, 50}, 20, 0, 360, 2} : kArc;
      auto d = Built(s, mode, arc, kPick);
      const int no = d->Write(s.set, s.std, 0);
      ASSERT_GT(no, 0);
      const size_t records = s.Live().size();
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
      CRoDimArcLenProc proc;
      CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
      DimArcLenAttr blk;
      ASSERT_EQ(proc.GetExAttr(&node, &blk), 1);
      if (op == kZoomUneven) {
        EXPECT_NE(blk.DimAttr & DIMATTR_INVALID, 0u);
        // At the next save the dimension becomes a generic one with every record kept.
        s.fig.NotifyFigEvent(0x41, reinterpret_cast<LONG_PTR>("x.zpw"), 0);
        int unknown = 0, nodes = 0, lines = 0, texts = 0;
        for (DWORD x : s.Live()) {
          const CRoDtbRecord r = s.ReadRec(x);
          lines += r.IsLineType();
          texts += r.IsCharType();
          if (!r.IsNodeType()) continue;
          ++nodes;
          unknown += std::string(r.GetDtNode()) == "BaseModule::Dimension::Unknown";
        }
        EXPECT_EQ(nodes, 1);
        EXPECT_EQ(unknown, 1);
        EXPECT_EQ(lines, 2);  // the extension lines and the text are kept; the dimension line became an ellipse
        EXPECT_EQ(texts, 1);
        EXPECT_GE(s.Live().size(), records);
        continue;
      }
      EXPECT_EQ(blk.DimAttr & DIMATTR_INVALID, 0u);
      DPoint c{50, 50};
      double r = 20;
      switch (op) {
        case kMove: c = {55, 47}; break;
        case kRotate: c = {-50, 50}; break;
        case kMirror: c = {50, -50}; break;
        default: c = {100, 100}, r = 40; break;
      }
      EXPECT_NEAR(blk.CenterX, c.x, 1e-9);
      EXPECT_NEAR(blk.CenterY, c.y, 1e-9);
      EXPECT_NEAR(blk.Radius, r, 1e-9);
      CRoDimArcLen back(&s.fig);
      ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
      EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0u);
      ASSERT_NE(back.GetDimArc(), nullptr);
      EXPECT_NEAR(back.GetDimArc()->center.x, c.x, 1e-9);
      EXPECT_NEAR(back.GetOrgArc().GetOpenAngle(), mode == 3 ? 360 : 90, 1e-9);
      // The measured arc and the dimension arc still agree in length.
      EXPECT_NEAR(CRoDimArc::GetInteriorAngle(*back.GetDimArc()), mode == 3 ? 360 : 90, 1e-9);
    }
  }
}

TEST(DimArcLenProc, MarkedBlockIsLeftAloneAndMovesAlwaysSucceed) {
  CRoDimArcLenProc proc;
  CRoDtbRecord rec = NodeRecord(ArcLenBlock(10, 58, 0x8011000));
  const DPoint off{5, 0};
  EXPECT_EQ(proc.PrllRecord(&rec, &off), 1);
  DimArcLenAttr a;
  std::memcpy(&a, rec.GetDtbRecordPtr()->exAttr.data, sizeof a);
  EXPECT_NEAR(a.CenterX, 0.0, 0);
  CRoDtbRecord bad = NodeRecord(ArcLenBlock(5));
  EXPECT_EQ(proc.PrllRecord(&bad, &off), 1);
  EXPECT_NE(StoredWord(bad) & DIMATTR_INVALID, 0u);
  CRoDtbRecord none;
  none.SetDtNode("BaseModule::Dimension::ArcLen");
  EXPECT_EQ(proc.PrllRecord(&none, &off), 1);
  CRoDtbRecord good = NodeRecord(ArcLenBlock(10));
  ASSERT_EQ(proc.PrllRecord(&good, &off), 1);
  ASSERT_EQ(proc.GetExAttr(&good, &a), 1);
  EXPECT_NEAR(a.CenterX, 5.0, 0);
}

TEST(DimArcLenProc, PointAndWindowPicks) {
  Sheet s;
  auto d = Built(s, 2, kArc, kPick);
  const int no = d->Write(s.set, s.std, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  CRoDimArcLenProc proc;
  CRoSch sch(&s.fig, s.std);
  sch.SetCmdType(0x100000);
  const DPoint onArc{50 + 30 * std::cos(M_PI / 6), 50 + 30 * std::sin(M_PI / 6)};
  sch.SetPoint(&onArc);
  double dist = -1;
  int hit = 0;
  ASSERT_EQ(proc.DistCheckPoint(&onArc, &node, &onArc, &sch, &dist, &hit), 1);
  EXPECT_LT(dist, 1.0);
  EXPECT_NE(hit & 0x1000, 0);
  sch.SetCmdType(0x2000000);
  // A window takes the dimension only when it holds all of it.
  const DRect all{0, 0, 300, 180}, half{60, 0, 300, 180};
  for (const auto& [w, want] : {std::pair{all, 0x1000}, std::pair{half, 0}}) {
    hit = 0;
    EXPECT_EQ(proc.DistCheckRect(&w, &node, nullptr, &sch, &dist, &hit), want ? 1 : 0);
    EXPECT_EQ(hit & 0x1000, want);
  }
}

// A start moved onto the centre of the radial extension lines of mode 2 is
// refused; the whole circle of mode 3 has no such guard.
TEST(DimArcLenProc, RadialExtensionLinesAreNotExtendedOntoTheCentre) {
  for (int mode : {2, 3}) {
    Sheet s;
    const DtArc arc = mode == 3 ? DtArc{{50, 50}, 20, 0, 360, 2} : kArc;
    auto d = Built(s, mode, arc, kPick);
    ASSERT_EQ(d->GetType(), mode);
    ASSERT_GT(d->Write(s.set, s.std, 0), 0);
    CRoDimExtLineProc proc;
    DWORD leg = 0;  // the extension line along y = 50
    for (DWORD a : s.Live()) {
      CRoDtbRecord r = s.ReadRec(a);
      DtLine l{};
      if (proc.IsOwnRecord(&r) && r.GetDtLine(&l) && std::fabs(l.start.y - 50) < 1e-9 && std::fabs(l.end.y - 50) < 1e-9)
        leg = a;
    }
    ASSERT_NE(leg, 0u) << mode;
    for (const auto& [p, result] : {std::pair{DPoint{50, 50}, mode == 2 ? 0 : 1}, std::pair{DPoint{65, 50}, 1}}) {
      CRoDtbRecord r = s.ReadRec(leg);
      EXPECT_EQ(proc.Extend(&r, &p, nullptr), result) << mode << " " << p.x;
    }
  }
}

TEST(DimArcLenProc, ExplodedInAPlacedPart) {
  arrange_fixture::Drawing d;
  const DWORD def = d.Define("BaseModule::Figure::A");
  DimInfo di{};
  d.fig.GetFigInt()->GetDimInfo(&di);
  di.ELOffset = 1.0;
  di.ELExtension = 2.0;
  di.DLExtension = 3.0;
  CRoDimArcLen dim(&d.fig);
  dim.SetDimInfo(&di);
  ASSERT_EQ(dim.MakeDimension(2, DtArc{{0, 0}, 10, 0, 90, 0}, DPoint{12, 12}, nullptr), 1);
  ASSERT_EQ(dim.SetExtDimLine(DIMATTR_SIDE1 | DIMATTR_SIDE2, 0, nullptr, nullptr), 1);
  ASSERT_GT(dim.Write(d.set, d.arrNo, 0), 0);
  d.End(d.arrNo);
  d.Place(d.std, def, "BaseModule::Figure::A", DPoint{100, 100});
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  int named = 0, arcs = 0, lines = 0, texts = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(d.std)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(d.std, a, &r) < 0 || r.IsDelete()) continue;
    if (r.GetCondition() & DIM_COND_PROCEDURE) ++named;
    if (r.IsArcType()) {
      DtArc arc{};
      r.GetDtArc(&arc);
      if (std::fabs(arc.radius - std::hypot(12.0, 12.0)) < 1e-9) {
        ++arcs;
        EXPECT_NEAR(arc.center.x, 100, 1e-9);
      }
    }
    if (r.IsLineType()) ++lines;
    if (r.IsCharType()) ++texts;
  }
  EXPECT_EQ(named, 0);
  EXPECT_EQ(arcs, 3);  // the dimension line and its two pieces
  EXPECT_GE(lines, 2);
  EXPECT_EQ(texts, 1);
}

// The parts drawn by the view against the expected geometry drawn as plain records.
struct Expected {
  std::vector<DtArc> arcs;
  std::vector<DtLine> lines;
};

void RenderAgainst(const char* name, Sheet& s, Sheet& ref, CRoDimArcLen& d, const Expected& want, int w, int h) {
  ASSERT_GT(d.Write(s.set, s.std, 0), 0);
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  for (const DtArc& a : want.arcs) {
    CRoDtbRecord r;
    r.SetDtArc(&a);
    r.SetLineAttr(&s.info.LineAttr);
    ref.vc->Draw(r.GetDtbRecordPtr(), -1, nullptr);
  }
  for (const DtLine& l : want.lines) {
    CRoDtbRecord r;
    r.SetDtLine(&l);
    r.SetLineAttr(&s.info.LineAttr);
    ref.vc->Draw(r.GetDtbRecordPtr(), -1, nullptr);
  }
  CRoDtbRecord rt = *d.FindDimText()->RefDtbRecord();
  ref.vc->Draw(rt.GetDtbRecordPtr(), -1, nullptr);
  ref.vc->DrawEnd();
  const std::vector<COLORREF> got = s.Render();
  const std::vector<COLORREF> exp = ref.Pixels();
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/ArcLen_" + name + ".png", got.data(), w, h);
  brask_test::WritePng(dir + "/ArcLen_" + name + "_reference.png", exp.data(), w, h);
  EXPECT_GT(brask_test::InkCount(got), 100);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != exp[i];
  EXPECT_EQ(diff, 0) << name;
}

DPoint Polar(const DPoint& c, double r, double deg) { return DPoint{c.x + r * cosd(deg), c.y + r * sind(deg)}; }

TEST(DimArcLenProc, RenderEachFormAgainstReference) {
  constexpr int kW = 240, kH = 200;
  for (int form : {1, 2, 3}) {
    SCOPED_TRACE(form);
    Sheet s(kW, kH), ref(kW, kH);
    s.info.LineAttr.startTip = 0;
    s.info.LineAttr.endTip = 0;
    s.info.DLExtension = 8;
    const double gap = s.info.ELOffset, ext = s.info.ELExtension;
    auto d = std::make_unique<CRoDimArcLen>(&s.fig);
    d->SetDimInfo(&s.info);
    Expected want;
    const char* name = "";
    if (form == 1) {
      // Parallel: the extension lines run along the bisector from the arc's ends to radius 100.
      name = "parallel";
      const DPoint c{40, 40};
      ASSERT_EQ(d->MakeDimension(1, DtArc{c, 80, 0, 90, 0}, Polar(c, 100, 45), nullptr), 1);
      const double u = (-80 + std::sqrt(6400.0 + 7200.0)) / 2;
      const DPoint t1{120, 40}, t2{40, 120}, u1{120 + u, 40 + u}, u2{40 + u, 120 + u};
      const double a = atan2d(u, 80 + u);
      want.arcs.push_back(DtArc{c, 100, a, 90 - a, 0});
      want.lines.push_back(DtLine{Polar(t1, gap, 45), Polar(u1, ext, 45)});
      want.lines.push_back(DtLine{Polar(t2, gap, 45), Polar(u2, ext, 45)});
    } else if (form == 2) {
      // Radial with extension pieces of DLExtension at both ends.
      name = "radial";
      const DPoint c{30, 30};
      ASSERT_EQ(d->MakeDimension(2, DtArc{c, 60, 0, 90, 0}, Polar(c, 100, 45), nullptr), 1);
      ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE1 | DIMATTR_SIDE2, 0, nullptr, nullptr), 1);
      const double alpha = 8 * 360 / (2 * M_PI * 100);
      want.arcs.push_back(DtArc{c, 100, 0, 90, 0});
      want.arcs.push_back(DtArc{c, 100, 360 - alpha, 360, 0});
      want.arcs.push_back(DtArc{c, 100, 90, 90 + alpha, 0});
      want.lines.push_back(DtLine{{90 + gap, 30}, {130 + ext, 30}});
      want.lines.push_back(DtLine{{30, 90 + gap}, {30, 130 + ext}});
    } else {
      // A whole circle: both extension lines at its start, the text opposite.
      name = "circle";
      const DPoint c{120, 100};
      ASSERT_EQ(d->MakeDimension(3, DtArc{c, 40, 0, 360, 2}, DPoint{120, 160}, nullptr), 1);
      want.arcs.push_back(DtArc{c, 60, 0, 360, 2});
      want.lines.push_back(DtLine{{160 + gap, 100}, {180 + ext, 100}});
      want.lines.push_back(DtLine{{160 + gap, 100}, {180 + ext, 100}});
    }
    RenderAgainst(name, s, ref, *d, want, kW, kH);
  }
}

}  // namespace dim_arclenproc_test
