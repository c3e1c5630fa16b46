// Tests kernel/dimension/RoDimSRLeader.cpp.
// Cumulative dimension leaders: their lengths and points, the stored block in
// every version and damaged form, the upgrade of the float layout, and moving,
// rotating, mirroring and zooming with and without room for the text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "DimSRBlocks.h"
#include "dimension/RoDimSRLeader.h"
#include "dimension/tests/dim_fixture.h"
#include "geometry/DtPolyLine.h"

namespace dim_srleader_test {

using dim_fixture::Sheet;

void ExpectPoint(const DPoint& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

std::vector<uint8_t> LeaderBlock(uint32_t version, uint32_t word, bool floats) {
  return brask_test::SRLeaderBlock(version, word, floats);
}

CRoDtbRecord BlockRecord(const std::vector<uint8_t>& block) {
  CRoDtbRecord rec;
  CDtPolyLine pl;
  const DPoint pts[2] = {{10, -19}, {10, 0}};
  pl.SetDt(pts, 2, 0);
  rec.SetDtPolyLine(pl);
  rec.SetExAttr("CRoDimSRLeaderProc", block.data(), static_cast<DWORD>(block.size()));
  rec.ConditionON(DIM_COND_PROCEDURE);
  return rec;
}

TEST(DimSRLeader, LengthsAndStandaloneBlock) {
  CRoDimSRLeader l;
  EXPECT_EQ(l.GetDimAttr(), DIMATTR_LEADER);
  ASSERT_EQ(l.SetSRLeaderInfo(-2, -1, 0.5), 1);
  EXPECT_EQ(l.GetCharWidth(), 2.0);
  EXPECT_EQ(l.GetOffset(), 1.0);
  EXPECT_EQ(l.GetExtension(), 0.5);
  EXPECT_EQ(l.SetSRLeaderInfo(0.0000001, 2, 3), 0);  // a zero width keeps the old lengths
  EXPECT_EQ(l.GetCharWidth(), 2.0);
  EXPECT_EQ(l.GetOffset(), 1.0);
  // Base comes before draw in the argument list.
  l.SetAttrPoints(1, DPoint{1, 2}, DPoint{3, 4}, DPoint{5, 6}, DPoint{7, 8});
  ExpectPoint(l.GetBasePoint(), 5, 6);
  ExpectPoint(l.GetDrawPoint(), 7, 8);
  // Without parent the lengths are written as 0 and the block says so.
  DimSRLeaderAttr a;
  ASSERT_EQ(l.GetSRLeaderAttr(&a), 1);
  EXPECT_EQ(a.DimAttr, DIMATTR_LEADER | DIMATTR_STANDALONE);
  EXPECT_EQ(a.Version, 20u);
  EXPECT_EQ(a.Side, 1);
  EXPECT_EQ(double(a.CharWidth), 0.0);
  EXPECT_EQ(double(a.Offset), 0.0);
  ExpectPoint(dimsrleader::Get(a.Draw), 7, 8);
  // Init keeps the points and clears the numbers; a copy takes everything.
  CRoDimSRLeader c(l);
  EXPECT_EQ(c.GetSide(), 1);
  EXPECT_EQ(c.GetCharWidth(), 2.0);
  l.Init(nullptr);
  EXPECT_EQ(l.GetSide(), 0);
  EXPECT_EQ(l.GetCharWidth(), 0.0);
  ExpectPoint(l.GetTargetPoint(), 1, 2);
}

TEST(DimSRLeaderProc, StoredVersionsAndDamagedBlocks) {
  CRoDimSRLeaderProc proc;
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    int read;
    uint32_t version;
  };
  std::vector<uint8_t> shortCurrent = LeaderBlock(20, 0x400010, false);
  shortCurrent.resize(60);
  const Case cases[] = {
      {"current", LeaderBlock(20, 0x400010, false), 1, 20},
      {"stale 15", LeaderBlock(15, 0x400010, false), 0, 0},
      {"newer 25", LeaderBlock(25, 0x400010, false), 0, 25},
      {"version 0", LeaderBlock(0, 0x400010, false), 0, 0},
      {"short current", shortCurrent, 0, 20},
      {"invalid", LeaderBlock(15, 0x400010 | DIMATTR_INVALID, false), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDtbRecord rec = BlockRecord(c.block);
    DimSRLeaderAttr a;
    EXPECT_EQ(proc.GetExAttr(&rec, &a), c.read);
    EXPECT_EQ(a.Version, c.version);
    if (c.read && !(a.DimAttr & DIMATTR_INVALID)) {
      EXPECT_EQ(a.Side, -1);
      EXPECT_EQ(double(a.Offset), 1.0);
    }
    // Writing keeps a current block, marks any other invalid, leaves an invalid one alone.
    DimSRLeaderAttr w = a;
    w.Side = 1;
    EXPECT_EQ(proc.SetExAttr(&rec, &w), 1);
    DimSRLeaderAttr back;
    EXPECT_EQ(proc.GetExAttr(&rec, &back), 1);
    if (c.read && !(a.DimAttr & DIMATTR_INVALID)) {
      EXPECT_EQ(back.Side, 1);
    } else {
      EXPECT_TRUE(back.DimAttr & DIMATTR_INVALID);
    }
  }
  // Another procedure's block and a missing input are refused.
  CRoDtbRecord other;
  other.SetExAttr("CRoDimExtLineProc", LeaderBlock(20, 0x10, false).data(), sizeof(DimSRLeaderAttr));
  DimSRLeaderAttr a;
  EXPECT_EQ(proc.GetExAttr(&other, &a), 0);
  EXPECT_EQ(proc.SetExAttr(&other, &a), 0);
  CRoDtbRecord rec = BlockRecord(LeaderBlock(20, 0x10, false));
  EXPECT_EQ(proc.GetExAttr(&rec, static_cast<DimSRLeaderAttr*>(nullptr)), 0);
  EXPECT_EQ(proc.SetExAttr(&rec, static_cast<const DimSRLeaderAttr*>(nullptr)), 0);
}

TEST(DimSRLeaderProc, TranslateFloatLayout) {
  CRoDimSRLeaderProc proc;
  std::vector<uint8_t> b90 = LeaderBlock(10, 0x400010, true);
  b90.resize(90);
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    uint32_t word;
  } cases[] = {
      {"float96 v10", LeaderBlock(10, 0x400010, true), 0x400010},
      {"float96 v2", LeaderBlock(2, 0xC00010, true), 0xC00010},
      {"short90", b90, DIMATTR_INVALID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDtbRecord rec = BlockRecord(c.block);
    rec.ConditionOFF(DIM_COND_PROCEDURE);
    EXPECT_EQ(proc.TranslateRecord(&rec), 1);
    EXPECT_EQ(rec.GetExAttrSize(), 108u);
    EXPECT_TRUE(rec.GetCondition() & DIM_COND_PROCEDURE);
    DimSRLeaderAttr a;
    ASSERT_EQ(proc.GetExAttr(&rec, &a), 1);
    EXPECT_EQ(a.DimAttr, c.word);
    if (c.word & DIMATTR_INVALID) continue;
    EXPECT_EQ(a.Version, 20u);
    EXPECT_EQ(double(a.CharWidth), 4.0);
    EXPECT_EQ(double(a.Extension), 2.0);
    EXPECT_EQ(double(a.Offset), 1.0);
    ExpectPoint(dimsrleader::Get(a.Target), 10, -20);
  }
  // A current block is left alone.
  CRoDtbRecord cur = BlockRecord(LeaderBlock(20, 0x400010, false));
  DWORD size = 0;
  const auto* p0 = static_cast<const uint8_t*>(cur.GetExAttr("CRoDimSRLeaderProc", &size));
  const std::vector<uint8_t> before(p0, p0 + size);
  proc.TranslateRecord(&cur);
  EXPECT_EQ(std::memcmp(before.data(), cur.GetExAttr("CRoDimSRLeaderProc", &size), 108), 0);
}

// A block too short for the older layout becomes a version-20 block that
// holds only the invalid flag.
TEST(DimSRLeaderProc, ShortOlderBlockBecomesAnInvalidVersion20Block) {
  CRoDimSRLeaderProc proc;
  std::vector<uint8_t> b90 = LeaderBlock(10, 0x400010, true);
  b90.resize(90);
  CRoDtbRecord rec = BlockRecord(b90);
  ASSERT_EQ(proc.TranslateRecord(&rec), 1);
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(rec.GetExAttr("CRoDimSRLeaderProc", &size));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(size, 108u);
  uint32_t word = 0, version = 0;
  std::memcpy(&word, p, 4);
  std::memcpy(&version, p + 8, 4);
  EXPECT_EQ(word, DIMATTR_INVALID);
  EXPECT_EQ(version, 20u);
  for (DWORD i = 12; i < size; ++i) EXPECT_EQ(p[i], 0) << i;
}

// A dimension holding one cumulative leader, written to the standard store.
struct LeaderSheet : Sheet {
  std::unique_ptr<CRoDimension> dim;
  int node = 0;
  LeaderSheet() {
    info.ELOffset = 1.0;
    info.ELExtension = 2.0;
    dim.reset(new CRoDimension(&fig));
    dim->SetDimInfo(&info);
    auto* l = new CRoDimSRLeader(&fig);
    dim->AddEntTail(l, 1);
    CDtPolyLine pl;
    const DPoint pts[2] = {{10, -19}, {10, 0}};
    pl.SetDt(pts, 2, 0);
    l->SetPolyLine(pl, DIMATTR_TEXTCARRIER | DIMATTR_LEADER);
    l->SetTip(1, 1);
    l->SetAttrPoints(1, DPoint{10, -20}, DPoint{10, 0}, DPoint{0, 0}, DPoint{10, 0});
    node = dim->Write(set, std, 0);
  }
  CRoDtbRecord LeaderRecord() {
    for (DWORD a : Live()) {
      CRoDtbRecord r = ReadRec(a);
      if (std::strncmp(r.GetDtbRecordPtr()->exAttrName, "CRoDimSRLeaderProc", 32) == 0) return r;
    }
    ADD_FAILURE() << "no leader record";
    return CRoDtbRecord{};
  }
};

TEST(DimSRLeader, WrittenAndReadBack) {
  LeaderSheet s;
  ASSERT_GT(s.node, 0);
  CRoDtbRecord r = s.LeaderRecord();
  EXPECT_EQ(r.GetCondition() & 0xA3500000u, 0xA3500000u);
  CRoDimEntityProc* p = CRoDimEntityProc::GetRecordProc(&r);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->IsKindOf(RUNTIME_CLASS(CRoDimSRLeaderProc)));
  auto* proc = static_cast<CRoDimSRLeaderProc*>(p);
  DimSRLeaderAttr a;
  ASSERT_EQ(proc->GetExAttr(&r, &a), 1);
  // The lengths come from the parent's settings; a part never carries the standalone bit.
  EXPECT_EQ(a.DimAttr, DIMATTR_TEXTCARRIER | DIMATTR_LEADER);
  EXPECT_EQ(double(a.CharWidth), 4.0);
  EXPECT_EQ(double(a.Extension), 2.0);
  EXPECT_EQ(double(a.Offset), 1.0);
  std::unique_ptr<CRoDimEntity> e(proc->CreateDimObject(&r));
  auto* l = dynamic_cast<CRoDimSRLeader*>(e.get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->GetSide(), 1);
  ExpectPoint(l->GetTargetPoint(), 10, -20);
  EXPECT_EQ(l->GetOffset(), 1.0);
  // The generic read finds the leader among the parts.
  CRoDimension back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, s.node), 0);
  ASSERT_NE(back.GetEntHead(), nullptr);
  EXPECT_NE(dynamic_cast<CRoDimSRLeader*>(back.GetEntHead()), nullptr);
  // Line attributes never give a leader tips.
  const LinAttr la{3, 0, 0, 0, 2, 2};
  proc->SetLineAttrRecord(&r, &la);
  int st = -1, en = -1;
  r.GetTip(&st, &en);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(en, 0);
}

TEST(DimSRLeaderProc, TransformsCarryThePoints) {
  LeaderSheet s;
  CRoDtbRecord r = s.LeaderRecord();
  auto* proc = static_cast<CRoDimSRLeaderProc*>(CRoDimEntityProc::GetRecordProc(&r));
  ASSERT_NE(proc, nullptr);
  const DPoint o{0, 0}, v{3, 4};
  DimSRLeaderAttr a;
  CRoDtbRecord m = r;
  ASSERT_EQ(proc->PrllRecord(&m, &v), 1);
  proc->GetExAttr(&m, &a);
  ExpectPoint(dimsrleader::Get(a.Target), 13, -16);
  ExpectPoint(dimsrleader::Get(a.Base), 3, 4);
  CDtPolyLine pl;
  m.GetDtPolyLine(&pl);
  DPoint p0;
  pl.GetPoint(0, &p0);
  ExpectPoint(p0, 13, -15);
  proc->RoteRecord(&m, &o, 90.0);
  proc->GetExAttr(&m, &a);
  ExpectPoint(dimsrleader::Get(a.Target), 16, 13);
  ExpectPoint(dimsrleader::Get(a.Draw), -4, 13);
  const DtLine axis{{0, 0}, {0, 1}};
  proc->MirrRecord(&m, &axis, 0);
  proc->GetExAttr(&m, &a);
  ExpectPoint(dimsrleader::Get(a.Target), -16, 13);
  ExpectPoint(dimsrleader::Get(a.ExtEnd), 4, 13);
  // An invalid block is never changed again, while the record still moves.
  CRoDtbRecord inv = r;
  proc->SetInvalidAttr(&inv, 1);
  proc->PrllRecord(&inv, &v);
  inv.GetDtPolyLine(&pl);
  pl.GetPoint(0, &p0);
  ExpectPoint(p0, 13, -15);
  DWORD size = 0;
  DimSRLeaderAttr raw;
  std::memcpy(&raw, inv.GetExAttr("CRoDimSRLeaderProc", &size), sizeof raw);
  ExpectPoint(dimsrleader::Get(raw.Target), 10, -20);
}

TEST(DimSRLeaderProc, ZoomKeepsRoomForTheText) {
  LeaderSheet s;
  CRoDtbRecord r = s.LeaderRecord();
  auto* proc = static_cast<CRoDimSRLeaderProc*>(CRoDimEntityProc::GetRecordProc(&r));
  ASSERT_NE(proc, nullptr);
  const DPoint o{0, 0};
  DimSRLeaderAttr a;
  // Half size still leaves 10 >= 1.1 * 4 + 1 + 2 * 2 = 9.4: the points just scale.
  CRoDtbRecord half = r;
  const DPoint h{0.5, 0.5};
  ASSERT_EQ(proc->ZoomRecord(&half, &o, &h, 0), 1);
  proc->GetExAttr(&half, &a);
  ExpectPoint(dimsrleader::Get(a.ExtEnd), 5, 0);
  ExpectPoint(dimsrleader::Get(a.Base), 0, 0);
  // At 0.4 the extension line (8) is lengthened to 9.4, shifting the draw and base points with it; the
  // polyline stays as zoomed.
  CRoDtbRecord z = r;
  const DPoint f{0.4, 0.4};
  ASSERT_EQ(proc->ZoomRecord(&z, &o, &f, 0), 1);
  proc->GetExAttr(&z, &a);
  ExpectPoint(dimsrleader::Get(a.Target), 4, -8);
  ExpectPoint(dimsrleader::Get(a.ExtEnd), 4, 1.4);
  ExpectPoint(dimsrleader::Get(a.Draw), 4, 1.4);
  ExpectPoint(dimsrleader::Get(a.Base), 0, 1.4);
  EXPECT_EQ(double(a.CharWidth), 4.0);
  CDtPolyLine pl;
  ASSERT_TRUE(z.GetDtPolyLine(&pl));
  DPoint p;
  pl.GetPoint(0, &p);
  ExpectPoint(p, 4, -7.6);
  pl.GetPoint(1, &p);
  ExpectPoint(p, 4, 0);
  // With the texts zoomed too the lengths follow the scale.
  CRoDtbRecord t = r;
  const DPoint two{2, 2};
  proc->ZoomRecord(&t, &o, &two, 1);
  proc->GetExAttr(&t, &a);
  EXPECT_NEAR(double(a.CharWidth), 8.0, 1e-9);
  EXPECT_NEAR(double(a.Extension), 4.0, 1e-9);
  EXPECT_NEAR(double(a.Offset), 2.0, 1e-9);
  ExpectPoint(dimsrleader::Get(a.Target), 20, -40);
  ASSERT_TRUE(t.GetDtPolyLine(&pl));
  pl.GetPoint(0, &p);
  ExpectPoint(p, 20, -38);
}

}  // namespace dim_srleader_test
