// Tests kernel/dimension/RoDimExtLine.cpp and kernel/dimension/RoDimExtLineProc.cpp.
// Extension lines: building from points, lines and arcs, the stored block in
// every version and damaged form, zooming at paper size, stretching, hiding
// instead of deleting and the hidden twin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "DimBlocks.h"
#include "database/RoArrangeParam.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/tests/dim_fixture.h"
#include "figure/RoProcCtrl.h"

namespace dim_extline_test {

using dim_fixture::Sheet;

void ExpectLine(const CRoDimEntity& e, DPoint a, DPoint b) {
  DtLine l{};
  ASSERT_TRUE(e.GetLine(&l));
  EXPECT_NEAR(l.start.x, a.x, 1e-9);
  EXPECT_NEAR(l.start.y, a.y, 1e-9);
  EXPECT_NEAR(l.end.x, b.x, 1e-9);
  EXPECT_NEAR(l.end.y, b.y, 1e-9);
}

CRoDtbRecord BlockRecord(const std::vector<uint8_t>& block) {
  CRoDtbRecord rec;
  const DtLine l{{2, -4}, {2, 2}};
  rec.SetDtLine(&l);
  rec.SetExAttr("CRoDimExtLineProc", block.data(), static_cast<DWORD>(block.size()));
  rec.ConditionON(DIM_COND_PROCEDURE);
  return rec;
}

TEST(DimExtLine, LineFormTable) {
  const DtLine dimLine{{0, 0}, {10, 0}};
  struct Case {
    DPoint base;
    double gap, ext;
    DPoint scale;
    DPoint s, e;
  } cases[] = {
      {{2, -5}, 1, 2, {1, 1}, {2, -4}, {2, 2}},   {{2, 5}, 1, 2, {1, 1}, {2, 4}, {2, -2}},
      {{2, -5}, 6, 2, {1, 1}, {2, 0}, {2, 0}},   // the gap would cross the dimension line
      {{2, 0}, 1, 2, {1, 1}, {2, 0}, {2, 0}},    // the point lies on the dimension line
      {{2, -5}, 1, 2, {2, 1}, {2, -4}, {2, 2}},  // x scale leaves a vertical line alone
      {{2, -5}, 1, 2, {1, 2}, {2, -4.5}, {2, 1}},
  };
  for (const Case& c : cases) {
    CRoDimExtLine e;
    ASSERT_EQ(e.MakeExtLine(c.base, dimLine, c.gap, c.ext, &c.scale), 1);
    ExpectLine(e, c.s, c.e);
    EXPECT_NEAR(e.GetFootPoint().x, 2.0, 1e-12);
    EXPECT_NEAR(e.GetFootPoint().y, 0.0, 1e-12);
    EXPECT_EQ(e.GetDimAttr() & (DIMATTR_EXTLINE | DIMATTR_CONSTRUCTED), DIMATTR_EXTLINE | DIMATTR_CONSTRUCTED);
    EXPECT_EQ(e.GetTips(), 0);
  }
  // Oblique extension lines follow the extension angle.
  CRoDimExtLine o;
  o.SetExtAngle(45.0);
  ASSERT_EQ(o.MakeExtLine(DPoint{0, -5}, dimLine, 0, 0, nullptr), 1);
  ExpectLine(o, {0, -5}, {5, 0});
  // A dimension line parallel to the extension direction never meets it.
  CRoDimExtLine p;
  const DtLine vertical{{0, 0}, {0, 10}};
  EXPECT_EQ(p.MakeExtLine(DPoint{3, 3}, vertical, 1, 2, nullptr), 0);
  p.SetExtAngle(0.0);
  p.SetDimAngle(90.0);
  EXPECT_EQ(p.MakeExtLine(DPoint{3, 3}, dimLine, 1, 2, nullptr), 1);
}

TEST(DimExtLine, BaseLineAndSides) {
  const DtLine dimLine{{0, 0}, {10, 0}};
  CRoDimExtLine e;
  e.SetDimAttr(DIMATTR_EXTLINE | DIMATTR_SIDE1 | DIMATTR_SIDE2);
  // A base line crossing the dimension line inside its extent gives a zero line there.
  ASSERT_EQ(e.MakeExtLine(DtLine{{4, -3}, {4, 3}}, dimLine, 1, 2, nullptr), 1);
  ExpectLine(e, {4, 0}, {4, 0});
  EXPECT_EQ(e.GetDimAttr() & (DIMATTR_SIDE1 | DIMATTR_SIDE2), 0ul);
  // A base line ending short of it: from its nearer end.
  ASSERT_EQ(e.MakeExtLine(DtLine{{4, -9}, {4, -5}}, dimLine, 1, 2, nullptr), 1);
  ExpectLine(e, {4, -4}, {4, 2});
  EXPECT_EQ(e.GetBaseKind(), 1);
  EXPECT_NEAR(e.GetBasePoint().y, -5.0, 1e-12);
  EXPECT_EQ(e.GetBaseElem().kind, 1);
  // Parallel base line: not built, the line stays.
  EXPECT_EQ(e.MakeExtLine(DtLine{{0, -5}, {10, -5}}, dimLine, 1, 2, nullptr), 0);
  ExpectLine(e, {4, -4}, {4, 2});
}

TEST(DimExtLine, ArcForm) {
  DtArc arc{};
  arc.center = {0, 0};
  arc.radius = 10;
  arc.start = 0;
  arc.end = 90;
  CRoDimExtLine e;
  ASSERT_EQ(e.MakeExtLine(DPoint{20, 0}, arc, 1, 2, nullptr), 1);
  ExpectLine(e, {19, 0}, {8, 0});
  ASSERT_EQ(e.MakeExtLine(DPoint{20, 0}, arc, 15, 2, nullptr), 1);
  ExpectLine(e, {10, 0}, {10, 0});
  ASSERT_EQ(e.MakeExtLine(DPoint{0, 30}, arc, 1, 2, nullptr), 1);
  ExpectLine(e, {0, 29}, {0, 8});
  EXPECT_EQ(e.MakeExtLine(DPoint{20, 20}, arc, 1, 2, nullptr), 0);
  // A side bit picks the arc end whatever the base point.
  CRoDimExtLine s;
  s.SetDimAttr(DIMATTR_EXTLINE | DIMATTR_SIDE2);
  ASSERT_EQ(s.MakeExtLine(DPoint{0, 30}, arc, 0, 0, nullptr), 1);
  EXPECT_NEAR(s.GetFootPoint().y, 10.0, 1e-12);
}

// The arc form from a base line: the arc end whose ray the line is parallel
// to; a line that crosses the arc at that end gives a zero line there, any
// other runs from its end nearer to the foot point. A full circle has no end
// point to cross.
TEST(DimExtLine, ArcFormFromABaseLine) {
  DtArc arc{};
  arc.center = {0, 0};
  arc.radius = 10;
  arc.start = 0;
  arc.end = 90;
  DtArc full = arc;
  full.start = 0;
  full.end = 360;
  full.flags = 2;
  const double r = std::sqrt(125.0);  // |(20, 5) - (10, 0)|
  const DPoint dir{-10.0 / r, -5.0 / r};
  struct Case {
    const char* name;
    DtLine base;
    const DtArc* arc;
    unsigned long side;
    int ok;
    DPoint s, e, foot;
  } cases[] = {
      {"through the start end", {{5, 0}, {30, 0}}, &arc, 0, 1, {10, 0}, {10, 0}, {10, 0}},
      {"through the end end", {{0, 30}, {0, 5}}, &arc, 0, 1, {0, 10}, {0, 10}, {0, 10}},
      {"short of the circle", {{30, 0}, {20, 0}}, &arc, 0, 1, {19, 0}, {8, 0}, {10, 0}},
      {"beside the start ray",
       {{30, 5}, {20, 5}},
       &arc,
       0,
       1,
       {20 + dir.x, 5 + dir.y},
       {10 + 2 * dir.x, 2 * dir.y},
       {10, 0}},
      {"side bit, beside the start ray",
       {{30, 5}, {20, 5}},
       &arc,
       DIMATTR_SIDE1,
       1,
       {20 + dir.x, 5 + dir.y},
       {10 + 2 * dir.x, 2 * dir.y},
       {10, 0}},
      {"full circle", {{5, 0}, {30, 0}}, &full, 0, 1, {6, 0}, {12, 0}, {10, 0}},
      {"parallel to neither ray", {{5, 5}, {6, 7}}, &arc, 0, 0, {0, 0}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDimExtLine e;
    e.SetDimAttr(DIMATTR_EXTLINE | c.side);
    ASSERT_EQ(e.MakeExtLine(c.base, *c.arc, 1, 2, nullptr), c.ok);
    if (!c.ok) {
      DtLine none{};
      EXPECT_FALSE(e.GetLine(&none));
      continue;
    }
    ExpectLine(e, c.s, c.e);
    EXPECT_NEAR(e.GetFootPoint().x, c.foot.x, 1e-9);
    EXPECT_NEAR(e.GetFootPoint().y, c.foot.y, 1e-9);
    EXPECT_EQ(e.GetBaseKind(), 1);
  }
}

// An extension line takes the settings' line attributes but never tips,
// whether the settings come with its dimension or the record is given new
// attributes by its procedure.
TEST(DimExtLine, NoTipsFromTheSettingsOrNewAttributes) {
  Sheet s;
  s.info.LineAttr.startTip = 3;
  s.info.LineAttr.endTip = 4;
  s.info.LineAttr.pen = 6;
  CRoDimension dim(&s.fig);
  dim.SetDimInfo(&s.info);
  auto* e = new CRoDimExtLine(&s.fig);
  e->MakeExtLine(DPoint{2, -5}, DtLine{{0, 0}, {10, 0}}, 1, 2, nullptr);
  e->RefDtbRecord()->SetTip(1, 1);
  dim.AddEntTail(e, 1);
  LinAttr la{};
  e->RefDtbRecord()->GetLineAttr(&la);
  EXPECT_EQ(la.pen, 6);
  EXPECT_EQ(e->GetTips(), 0);

  CRoDimExtLineProc proc;
  CRoDtbRecord line = *e->RefDtbRecord();
  CRoDtbRecord text;
  ChrInfo ci{};
  const DPoint at{0, 0};
  text.SetDtChar(&at, &ci, 0);
  text.SetDtCharString("1");
  for (CRoDtbRecord* r : {&line, &text}) {
    const DWORD before = r->GetEtype();
    EXPECT_EQ(proc.SetLineAttrRecord(r, &s.info.LineAttr), 1);
    EXPECT_EQ(r->GetEtype(), before);
  }
  line.GetLineAttr(&la);
  EXPECT_EQ(la.pen, 6);
  int ts = -1, te = -1;
  line.GetTip(&ts, &te);
  EXPECT_EQ(ts, 0);
  EXPECT_EQ(te, 0);
}

TEST(DimExtLine, AttributeBlock) {
  CRoDimExtLine e;
  ASSERT_EQ(e.MakeExtLine(DPoint{2, -5}, DtLine{{0, 0}, {10, 0}}, 1, 2, nullptr), 1);
  DimExtLineAttr a;
  ASSERT_EQ(e.GetExtLineAttr(&a), 1);
  EXPECT_EQ(a.Version, 20u);
  EXPECT_TRUE(a.DimAttr & DIMATTR_STANDALONE);
  EXPECT_EQ(a.Base[0], 2.0);
  EXPECT_NEAR(a.FootX, 2.0, 1e-12);
  CRoDimExtLine back;
  back.SetExtLineAttr(a);
  EXPECT_EQ(back.GetBasePoint().y, -5.0);
  e.SetDimAttr(DIMATTR_EXTLINE | DIMATTR_INVALID);
  ASSERT_EQ(e.GetExtLineAttr(&a), 1);
  EXPECT_EQ(a.BaseKind, 0u);
  EXPECT_EQ(a.FootX, 0.0);

  // Init resets the angles, the base kind and the word; the base point stays.
  e.SetDimAngle(30.0);
  e.SetExtAngle(60.0);
  e.Init(nullptr);
  EXPECT_EQ(e.GetDimAngle(), 0.0);
  EXPECT_EQ(e.GetExtAngle(), 90.0);
  EXPECT_EQ(e.GetDimAttr(), DIMATTR_EXTLINE);
  EXPECT_EQ(e.IsModified(), 1);
  EXPECT_EQ(e.GetBasePoint().x, 2.0);
  EXPECT_EQ(e.GetBasePoint().y, -5.0);
}

// Blocks of every version and size through the typed reader and the converter.
TEST(DimExtLineProc, StoredVersionsAndDamagedBlocks) {
  CRoDimExtLineProc proc;
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    int ok;
    uint32_t version;
    double offset;
  };
  using brask_test::ExtLineBlock;
  std::vector<uint8_t> shortV20 = ExtLineBlock(20, 0x4000004, false);
  shortV20.resize(60);
  const Case cases[] = {
      {"v20", ExtLineBlock(20, 0x4000004, false), 1, 20, 1.0},
      {"v2", ExtLineBlock(2, 0x4000004, false), 1, 10, 1.0},
      {"v2-float72", ExtLineBlock(2, 0x4000004, true), 1, 10, 1.0},
      {"v15", ExtLineBlock(15, 0x4000004, false), 1, 15, 0.0},
      {"v5", ExtLineBlock(5, 0x4000004, false), 0, 0, 0.0},
      {"v21", ExtLineBlock(21, 0x4000004, false), 0, 21, 0.0},
      {"v20-short", shortV20, 0, 20, 0.0},
      {"tiny", std::vector<uint8_t>(3, 0), 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDtbRecord rec = BlockRecord(c.block);
    DimExtLineAttr a;
    EXPECT_EQ(proc.GetExAttr(&rec, &a), c.ok);
    EXPECT_EQ(a.Version, c.version);
    EXPECT_EQ(a.ELOffset, c.offset);
  }
  // The in-place writer never writes past a short block: it marks it invalid.
  CRoDtbRecord f = BlockRecord(ExtLineBlock(2, 0x4000004, true));
  DimExtLineAttr a;
  ASSERT_EQ(proc.GetExAttr(&f, &a), 1);
  EXPECT_EQ(proc.SetExAttr(&f, &a), 1);
  EXPECT_EQ(f.GetExAttrSize(), 72u);
  EXPECT_TRUE(proc.GetDimAttr(&f) & DIMATTR_INVALID);
  // A version-2 block written in place keeps its version and its data.
  CRoDtbRecord v2 = BlockRecord(ExtLineBlock(2, 0x4000004, false));
  ASSERT_EQ(proc.GetExAttr(&v2, &a), 1);
  a.FootX = 7.0;
  proc.SetExAttr(&v2, &a);
  ASSERT_EQ(proc.GetExAttr(&v2, &a), 1);
  EXPECT_EQ(a.FootX, 7.0);
  EXPECT_EQ(proc.SetExAttr(&v2, nullptr), 0);
}

TEST(DimExtLineProc, TranslateByStoredSize) {
  CRoDimExtLineProc proc;
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    uint32_t word;
    double ext, offset;
  };
  using brask_test::ExtLineBlock;
  std::vector<uint8_t> b60 = ExtLineBlock(1, 0x4000004, true);
  b60.resize(60);
  const Case cases[] = {
      {"float72", ExtLineBlock(1, 0x4000004, true), 0x4000004, 2.0, 1.0},
      {"double80-v2", ExtLineBlock(2, 0x4000004, false), 0x4000004, 2.0, 1.0},
      {"short60", b60, 0x8000000, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDtbRecord rec = BlockRecord(c.block);
    EXPECT_EQ(proc.TranslateRecord(&rec), 1);
    EXPECT_EQ(rec.GetExAttrSize(), 80u);
    DimExtLineAttr a;
    EXPECT_EQ(proc.GetExAttr(&rec, &a), 1);
    EXPECT_EQ(a.DimAttr, c.word);
    if (c.word & DIMATTR_INVALID) continue;
    EXPECT_EQ(a.Version, 20u);
    EXPECT_EQ(a.ELExtension, c.ext);
    EXPECT_EQ(a.ELOffset, c.offset);
    EXPECT_EQ(a.FootX, 2.0);
  }
  // A current block is left alone.
  CRoDtbRecord cur = BlockRecord(ExtLineBlock(20, 0x4000004, false));
  proc.TranslateRecord(&cur);
  DimExtLineAttr a;
  proc.GetExAttr(&cur, &a);
  EXPECT_EQ(a.Version, 20u);
}

// A dimension with a dimension line and two built extension lines, written.
struct ExtSheet : Sheet {
  std::unique_ptr<CRoDimension> dim;
  int node = 0;
  ExtSheet() {
    info.ELOffset = 1.0;
    info.ELExtension = 2.0;
    dim.reset(new CRoDimension(&fig));
    dim->SetDimInfo(&info);
    auto* line = new CRoDimEntity(&fig);
    line->SetLine(DPoint{0, 0}, DPoint{10, 0}, DIMATTR_DIMLINE);
    dim->AddEntTail(line, 1);
    for (int side = 0; side < 2; ++side) {
      auto* e = new CRoDimExtLine(&fig);
      e->SetDimAttr(DIMATTR_EXTLINE | (side ? DIMATTR_SIDE2 : DIMATTR_SIDE1));
      dim->AddEntTail(e, 1);
      e->MakeExtLine(DPoint{side ? 10.0 : 0.0, -5}, DtLine{{0, 0}, {10, 0}}, 1, 2, nullptr);
    }
    node = dim->Write(set, std, 0);
  }
  std::vector<CRoDtbRecord> ExtRecords() {
    std::vector<CRoDtbRecord> out;
    for (DWORD a : Live()) {
      CRoDtbRecord r = ReadRec(a);
      if (std::strncmp(r.GetDtbRecordPtr()->exAttrName, "CRoDimExtLineProc", 32) == 0) out.push_back(r);
    }
    return out;
  }
};

TEST(DimExtLineProc, ZoomKeepsPaperSizes) {
  ExtSheet s;
  ASSERT_GT(s.node, 0);
  auto recs = s.ExtRecords();
  ASSERT_EQ(recs.size(), 2u);
  CRoDimExtLineProc* proc = static_cast<CRoDimExtLineProc*>(CRoDimEntityProc::GetRecordProc(&recs[0]));
  ASSERT_NE(proc, nullptr);
  const DPoint o{0, 0}, two{2, 2}, one{1, 1};
  CRoDtbRecord r = recs[1];
  EXPECT_EQ(proc->ZoomRecord(&r, &o, &one, 0), 1);
  ASSERT_EQ(proc->ZoomRecord(&r, &o, &two, 0), 1);
  DtLine l{};
  r.GetDtLine(&l);
  EXPECT_NEAR(l.start.x, 20, 1e-9);
  EXPECT_NEAR(l.start.y, -9, 1e-9);  // the gap stays 1
  EXPECT_NEAR(l.end.y, 2, 1e-9);     // the overshoot stays 2
  DimExtLineAttr a;
  ASSERT_EQ(proc->GetExAttr(&r, &a), 1);
  EXPECT_EQ(a.Base[1], -10.0);
  EXPECT_NEAR(a.FootX, 20.0, 1e-9);
  // Flag bit 0 scales the line and the construction data together.
  CRoDtbRecord z = recs[1];
  ASSERT_EQ(proc->ZoomRecord(&z, &o, &two, 1), 1);
  z.GetDtLine(&l);
  EXPECT_NEAR(l.start.y, -8, 1e-9);
  EXPECT_NEAR(l.end.y, 4, 1e-9);
  // Move, rotate and mirror carry the construction data along.
  CRoDtbRecord m = recs[0];
  const DPoint v{3, 4};
  proc->PrllRecord(&m, &v);
  proc->GetExAttr(&m, &a);
  EXPECT_NEAR(a.FootX, 3.0, 1e-9);
  EXPECT_NEAR(a.FootY, 4.0, 1e-9);
  proc->RoteRecord(&m, &o, 90.0);
  proc->GetExAttr(&m, &a);
  EXPECT_NEAR(a.FootX, -4.0, 1e-9);
  EXPECT_NEAR(a.FootY, 3.0, 1e-9);
  const DtLine axis{{0, 0}, {0, 1}};
  proc->MirrRecord(&m, &axis, 0);
  proc->GetExAttr(&m, &a);
  EXPECT_NEAR(a.FootX, 4.0, 1e-9);
}

// Outside the standard store the paper size is the layer scale times the zoom of the placement of a copy
// or move in force, not the zoom of the store's own placement.
TEST(DimExtLineProc, ZoomOutsideTheStandardStore) {
  ExtSheet s;
  const int other = s.set->Create("OTHER");
  ASSERT_GE(other, 0);
  s.set->GetPtr(other)->GetArrangeParam()->Zoom = DPoint{2, 2};
  ASSERT_GT(s.dim->Write(s.set, other, 0), 0);
  CRoDtbRecord second;
  for (DWORD a = 1; a <= static_cast<DWORD>(s.set->GetPtr(other)->GetRecordCount()); ++a) {
    CRoDtbRecord r;
    if (s.set->Read(other, a, &r) < 0 || r.IsDelete()) continue;
    if (CRoDimEntityProc::GetRecordProc(&r) != nullptr && r.IsLineType() &&
        (CRoDimEntityProc::GetRecordProc(&r)->GetDimAttr(&r) & DIMATTR_SIDE2))
      second = r;
  }
  ASSERT_GT(second.GetElemNo(), 0u);
  auto* proc = static_cast<CRoDimExtLineProc*>(CRoDimEntityProc::GetRecordProc(&second));
  ASSERT_TRUE(proc->IsKindOf(RUNTIME_CLASS(CRoDimExtLineProc)));
  const DPoint o{0, 0}, two{2, 2};
  struct Row {
    double copyZoom, startY;
  } rows[] = {{1.0, -9.0}, {2.0, -9.5}};
  const ArrangeParam saved = CRoProcCtrl::m_DirDtbArrange;
  for (const Row& row : rows) {
    CRoDtbRecord r = second;
    CRoProcCtrl::m_DirDtbArrange.Zoom = DPoint{row.copyZoom, row.copyZoom};
    ASSERT_EQ(proc->ZoomRecord(&r, &o, &two, 0), 1);
    DtLine l{};
    r.GetDtLine(&l);
    EXPECT_NEAR(l.start.y, row.startY, 1e-9) << row.copyZoom;
  }
  CRoProcCtrl::m_DirDtbArrange = saved;
}

// Exploding a placed part: without bit 7 the block is marked invalid and the
// record exploded as any part; with it only a record of the placed store
// under bit 0 has its distances scaled by the placement's zoom, and the
// result is always 0.
TEST(DimExtLineProc, ResolveScalesTheDistancesOfPlacedRecordsOnly) {
  ExtSheet s;
  const int arrange = s.set->Create(DTBCTRL_ARRANGE_NAME);
  ASSERT_GE(arrange, 0);
  ASSERT_GT(s.dim->Write(s.set, arrange, 0), 0);
  CRoDtbRecord placed;
  for (DWORD a = 1; a <= static_cast<DWORD>(s.set->GetPtr(arrange)->GetRecordCount()); ++a) {
    CRoDtbRecord r;
    if (s.set->Read(arrange, a, &r) >= 0 && !r.IsDelete() &&
        std::strncmp(r.GetDtbRecordPtr()->exAttrName, "CRoDimExtLineProc", 32) == 0)
      placed = r;
  }
  ASSERT_GT(placed.GetElemNo(), 0u);
  CRoDimExtLineProc proc;
  struct Case {
    const char* name;
    bool inPlaced;
    DWORD cond;
    double offset, ext;
  } cases[] = {
      {"placed, bits 7 and 0", true, 0x81, 2.0, 4.0},
      {"placed, bit 7 only", true, 0x80, 1.0, 2.0},
      {"standard store, bits 7 and 0", false, 0x81, 1.0, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDtbRecord r = c.inPlaced ? placed : s.ExtRecords().at(1);
    CRoArrangeParam ap;
    ap.Init(&s.fig, nullptr, nullptr);
    ap.Cond = c.cond;
    ap.Zoom = DPoint{2.0, 2.0};
    EXPECT_EQ(proc.Resolve(&r, &ap, nullptr, -1), 0);
    DimExtLineAttr a;
    ASSERT_EQ(proc.GetExAttr(&r, &a), 1);
    EXPECT_EQ(a.ELOffset, c.offset);
    EXPECT_EQ(a.ELExtension, c.ext);
    EXPECT_EQ(a.DimAttr & DIMATTR_INVALID, 0u);
  }
  CRoDtbRecord r = s.ExtRecords().at(1);
  CRoArrangeParam ap;
  ap.Init(&s.fig, nullptr, nullptr);
  ap.Cond = 0;
  EXPECT_EQ(proc.Resolve(&r, &ap, nullptr, -1), 1);
  EXPECT_EQ(s.ReadRec(r.GetElemNo()).GetExAttrSize(), 0u);  // exploded as a plain line
}

TEST(DimExtLineProc, StretchMovesTheFootAndKeepsTheGap) {
  CRoDimExtLineProc proc;
  CRoDtbRecord r = BlockRecord(brask_test::ExtLineBlock(20, 0x4000004, false));
  const DPoint v{0, 5};
  const DRect win{1, -1, 3, 3};  // holds the foot point and the line's end
  ASSERT_EQ(proc.ParmRecord(&r, &v, &win, 1, 0), 1);
  DtLine l{};
  r.GetDtLine(&l);
  EXPECT_NEAR(l.start.y, -4, 1e-9);
  EXPECT_NEAR(l.end.y, 7, 1e-9);
  DimExtLineAttr a;
  proc.GetExAttr(&r, &a);
  EXPECT_EQ(a.FootY, 5.0);
  // Stretching the start moves the base point and keeps the gap.
  CRoDtbRecord b = BlockRecord(brask_test::ExtLineBlock(20, 0x4000004, false));
  const DPoint w{0, -3};
  const DRect none{50, 50, 60, 60};
  ASSERT_EQ(proc.ParmRecord(&b, &w, &none, 0, 0), 1);
  proc.GetExAttr(&b, &a);
  EXPECT_EQ(a.Base[1], -8.0);
  b.GetDtLine(&l);
  EXPECT_NEAR(l.start.y, -7, 1e-9);
  // Extending the start onto the foot point is refused.
  CRoDtbRecord e = BlockRecord(brask_test::ExtLineBlock(20, 0x4000004, false));
  const DPoint foot{2, 0};
  EXPECT_EQ(proc.Extend(&e, &foot, nullptr), 0);
  // Without construction data the line is stretched as it stands.
  CRoDtbRecord bad = BlockRecord(brask_test::ExtLineBlock(5, 0x4000004, false));
  ASSERT_EQ(proc.ParmRecord(&bad, &v, &win, 1, 0), 1);
  bad.GetDtLine(&l);
  EXPECT_NEAR(l.end.y, 7, 1e-9);
  EXPECT_TRUE(proc.GetDimAttr(&bad) & DIMATTR_INVALID);
}

// A stretch rebuilds an extension line only in a linear dimension or outside
// any dimension; in another kind, an unknown one included, the record is
// stretched as a part.
TEST(DimExtLineProc, StretchRebuildsOnlyLinearDimensionsLines) {
  const double k = std::sqrt(34.0);  // |(5, 0) - (2, -5)|
  const DPoint rebuilt{5 + 2 * 3 / k, 2 * 5 / k}, stretched{5, 2};
  struct Case {
    const char* node;
    const char* proc;
    DPoint end;
  } cases[] = {
      {"BaseModule::Dimension::Line", "CRoDimLineProc", rebuilt},
      {"BaseModule::Group::G", nullptr, rebuilt},
      {"BaseModule::Dimension::Unknown", nullptr, stretched},
      {"BaseModule::Dimension::", "CRoDimensionProc", stretched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    Sheet s;
    const std::vector<uint8_t> nodeBlk = brask_test::DimLineBlock(10, 0x10000);
    DWORD node = 0;
    const int begun = c.proc != nullptr ? s.set->WriteNodeBegin(s.std, c.node, 0x80000000u, &node, c.proc,
                                                                nodeBlk.data(), static_cast<DWORD>(nodeBlk.size()))
                                        : s.set->WriteNodeBegin(s.std, c.node, 0, &node);
    ASSERT_GT(begun, 0);
    CRoDtbRecord ext = BlockRecord(brask_test::ExtLineBlock(20, 0x4000004, false));
    const int no = s.set->WriteRecord(s.set->GetPtr(s.std), ext, 0);
    s.set->WriteNodeEnd(s.std, -1);
    ASSERT_GT(no, 0);
    CRoDtbRecord r = s.ReadRec(static_cast<DWORD>(no));
    ASSERT_EQ(r.GetLinkFather(), node);
    CRoDimExtLineProc proc;
    const DPoint v{3, 0};
    const DRect win{1, -1, 3, 3};  // the foot point and the line's end
    ASSERT_EQ(proc.ParmRecord(&r, &v, &win, 1, 0), 1);
    DtLine l{};
    r.GetDtLine(&l);
    EXPECT_NEAR(l.end.x, c.end.x, 1e-9);
    EXPECT_NEAR(l.end.y, c.end.y, 1e-9);
  }
}

// Extending a built extension line: its line is (2, -4) to (2, 2), the base
// point (2, -5) 1 behind the start, the foot point (2, 0) 2 before the end. A
// new start keeps the gap to the base point; a start in front of the old one
// keeps the overshoot beyond the foot point; a new end must stay between the
// old end and the foot point when it shortens the line; the line cannot start
// at the foot point nor become zero long.
TEST(DimExtLineProc, ExtendKeepsTheGapAndTheOvershoot) {
  struct Case {
    const char* name;
    bool p, q;
    DPoint newStart, newEnd;
    int result;
    DtLine line;   // the record's line afterwards
    double baseY;  // the base point afterwards
  } cases[] = {
      {"start pulled back", true, false, {2, -6}, {}, 1, {{2, -6}, {2, 2}}, -7},
      {"start pushed in", true, false, {2, -2}, {}, 1, {{2, -2}, {2, 2}}, -3},
      {"start onto the foot point", true, false, {2, 0}, {}, 0, {{2, -4}, {2, 2}}, -5},
      {"start beyond the end", true, false, {2, 3}, {}, 1, {{2, 3}, {2, -2}}, 4},
      {"end shortened", false, true, {}, {2, 1}, 1, {{2, -4}, {2, 1}}, -5},
      {"end past the foot point", false, true, {}, {2, -1}, 0, {{2, -4}, {2, 2}}, -5},
      {"end lengthened", false, true, {}, {2, 3}, 1, {{2, -4}, {2, 3}}, -5},
      {"zero long", true, true, {2, 1}, {2, 1}, 0, {{2, -4}, {2, 2}}, -5},
  };
  CRoDimExtLineProc proc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDtbRecord r = BlockRecord(brask_test::ExtLineBlock(20, 0x4000004, false));
    EXPECT_EQ(proc.Extend(&r, c.p ? &c.newStart : nullptr, c.q ? &c.newEnd : nullptr), c.result);
    DtLine l{};
    r.GetDtLine(&l);
    EXPECT_NEAR(l.start.x, c.line.start.x, 1e-9);
    EXPECT_NEAR(l.start.y, c.line.start.y, 1e-9);
    EXPECT_NEAR(l.end.x, c.line.end.x, 1e-9);
    EXPECT_NEAR(l.end.y, c.line.end.y, 1e-9);
    DimExtLineAttr a;
    ASSERT_EQ(proc.GetExAttr(&r, &a), 1);
    EXPECT_EQ(a.DimAttr & DIMATTR_INVALID, 0u);
    EXPECT_NEAR(a.Base[1], c.baseY, 1e-9);
    EXPECT_NEAR(a.FootY, 0.0, 1e-9);
  }

  // This class's block readers never mark the record a dimension component,
  // so the extension still reaches its line; a record marked so keeps its
  // line and only its construction data follow.
  CRoDtbRecord r = BlockRecord(brask_test::ExtLineBlock(20, 0x4000004, false));
  uint8_t copy[80] = {};
  EXPECT_NE(proc.GetExAttr(&r), nullptr);
  EXPECT_EQ(proc.GetExAttr(&r, copy, sizeof copy), 1);
  EXPECT_EQ(r.GetCondition() & DIM_COND_COMPONENT, 0u);
  const DPoint back{2, -6};
  EXPECT_EQ(proc.Extend(&r, &back, nullptr), 1);
  CRoDtbRecord part = BlockRecord(brask_test::ExtLineBlock(20, 0x4000004, false));
  part.ConditionON(DIM_COND_COMPONENT);
  EXPECT_EQ(proc.Extend(&part, &back, nullptr), 0);
  DtLine l{};
  part.GetDtLine(&l);
  EXPECT_NEAR(l.start.y, -4, 1e-9);
  DimExtLineAttr a;
  ASSERT_EQ(proc.GetExAttr(&part, &a), 1);
  EXPECT_NEAR(a.Base[1], -7, 1e-9);

  // Without construction data the ends are set as given; the block is marked invalid.
  CRoDtbRecord bad = BlockRecord(brask_test::ExtLineBlock(5, 0x4000004, false));
  EXPECT_EQ(proc.Extend(&bad, &back, nullptr), 1);
  bad.GetDtLine(&l);
  EXPECT_NEAR(l.start.y, -6, 1e-9);
  EXPECT_NE(proc.GetDimAttr(&bad) & DIMATTR_INVALID, 0u);
}

TEST(DimExtLineProc, DeleteHidesFirstAndTheTwinIsFound) {
  ExtSheet s;
  auto recs = s.ExtRecords();
  ASSERT_EQ(recs.size(), 2u);
  CRoDtbRecord first = recs[0];
  EXPECT_EQ(s.set->Delete(first), 0);
  CRoDtbRecord hidden = s.ReadRec(first.GetElemNo());
  EXPECT_TRUE(hidden.IsNoDisp());
  EXPECT_FALSE(hidden.IsDelete());
  EXPECT_NE(s.set->Delete(hidden), 0);
  EXPECT_TRUE(s.ReadRec(first.GetElemNo()).IsDelete());

  // A hidden line at the second side's foot point is its twin.
  ExtSheet t;
  auto two = t.ExtRecords();
  auto* proc = static_cast<CRoDimExtLineProc*>(CRoDimEntityProc::GetRecordProc(&two[0]));
  EXPECT_EQ(proc->FindInvisibleExtLine(&two[0]), nullptr);  // first side
  EXPECT_EQ(proc->FindInvisibleExtLine(&two[1]), nullptr);  // no twin yet
  auto* twin = new CRoDimExtLine(&t.fig);
  twin->SetDimAttr(DIMATTR_EXTLINE | DIMATTR_SIDE1);
  twin->MakeExtLine(DPoint{10, -5}, DtLine{{0, 0}, {10, 0}}, 1, 2, nullptr);
  twin->SetInvisible(1);
  t.dim->AddEntTail(twin, 1);
  ASSERT_NE(t.dim->Update(t.set), 0);
  std::unique_ptr<CRoDtbRecord> found(proc->FindInvisibleExtLine(&two[1]));
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(found->IsNoDisp());
  // Shortening the visible line carries the twin along.
  CRoDtbRecord r = two[1];
  const DPoint q{10, 1};
  ASSERT_EQ(proc->Extend(&r, nullptr, &q), 1);
  CRoDtbRecord after = t.ReadRec(found->GetElemNo());
  DtLine l{};
  after.GetDtLine(&l);
  EXPECT_NEAR(l.end.y, 1.0, 1e-9);
}

// In a leader dimension, the balloon being one, an extension line is deleted
// outright instead of being hidden.
TEST(DimExtLineProc, LeaderKindsDeleteOutright) {
  for (const char* kind : {"CRoDimLeaderProc", "CRoDimBalloonProc"}) {
    ExtSheet s;
    CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(s.node));
    DWORD size = 0;
    const void* p = node.GetExAttr("CRoDimensionProc", &size);
    ASSERT_NE(p, nullptr);
    const std::vector<uint8_t> block(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + size);
    node.DelEntityProc("CRoDimensionProc");
    ASSERT_NE(node.SetEntityProc(kind, block.data(), size), 0);
    ASSERT_GT(s.set->UpdateRecord(node, 0, 0), 0);
    CRoDtbRecord first = s.ExtRecords().at(0);
    EXPECT_NE(s.set->Delete(first), 0) << kind;
    EXPECT_TRUE(s.ReadRec(first.GetElemNo()).IsDelete()) << kind;
  }
}

TEST(DimExtLine, ReadBackFromTheStore) {
  ExtSheet s;
  CRoDimension back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, s.node), 0);
  auto* e = dynamic_cast<CRoDimExtLine*>(back.FindExtLine(2));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetFootPoint().x, 10.0);
  EXPECT_EQ(e->GetBasePoint().y, -5.0);
  EXPECT_EQ(e->GetDimAngle(), 0.0);
  EXPECT_EQ(e->GetExtAngle(), 90.0);
  CRoDtbRecord r = s.ExtRecords()[1];
  DimExtLineAttr a;
  CRoDimExtLineProc proc;
  ASSERT_EQ(proc.GetExAttr(&r, &a), 1);
  EXPECT_EQ(a.DimAttr & DIMATTR_STANDALONE, 0u);
  EXPECT_EQ(a.ELOffset, 1.0);
  EXPECT_EQ(a.ELExtension, 2.0);
}

}  // namespace dim_extline_test
