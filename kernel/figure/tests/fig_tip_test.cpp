// Tests kernel/figure/RoTip.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "database/RoDtb.h"
#include "database/roDtbRecord.h"
#include "elements/RoElem.h"
#include "figure/RoTip.h"
#include "view/RoMarkData.h"
#include "AfxThrows.h"

namespace fig_tip_test {

using brask_test::ThrowsInvalidArg;


// Little-endian byte image built by hand, independent of the writer.
using brask_test::Bytes;

template <class T>
std::string Save(T& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// -1 when read without error, else the archive cause; name gets the
// exception's file name.
template <class T>
int Load(T& obj, const std::string& b, std::string* name = nullptr) {
  std::string copy = b;
  CMemFile f(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
  CArchive ar(&f, CArchive::load);
  try {
    obj.Serialize(ar);
  } catch (CArchiveException* x) {
    const int cause = x->m_cause;
    if (name) *name = x->m_strFileName.GetString();
    x->Delete();
    return cause;
  }
  return -1;
}

DtLine Line(double x1, double y1, double x2, double y2) { return DtLine{{x1, y1}, {x2, y2}}; }

// The line at slot i of the tip, or a NaN line when the slot holds something else.
DtLine LineAt(const CRoElemArray& chain, int i) {
  DtElem dt;
  if (chain.GetElem(i, &dt) != ROELEM_LINE) return Line(NAN, NAN, NAN, NAN);
  return dt.line;
}

void ExpectLine(const DtLine& got, const DtLine& want) {
  EXPECT_NEAR(got.start.x, want.start.x, 1e-9);
  EXPECT_NEAR(got.start.y, want.start.y, 1e-9);
  EXPECT_NEAR(got.end.x, want.end.x, 1e-9);
  EXPECT_NEAR(got.end.y, want.end.y, 1e-9);
}

CRoTipInfo LineTip(const char* name, const DtLine& l, int symmetry = 0) {
  CRoTipInfo tip;
  tip.SetName(name);
  tip.SetSymmetry(symmetry);
  tip.AddDt(&l);
  return tip;
}

// Stored image of one line as a chain slot.
Bytes& LineSlot(Bytes& b, const DtLine& l) {
  return b.f64(l.start.x).f64(l.start.y).f64(l.end.x).f64(l.end.y).zeros(32);
}



// ---------------------------------------------------------------------------
// Built-in tips

struct SysTipCase {
  int number;
  const char* name;  // null: no built-in name
  int kind;
};

class FigTipBuiltIn : public ::testing::TestWithParam<SysTipCase> {};

TEST_P(FigTipBuiltIn, NameAndKind) {
  const SysTipCase c = GetParam();
  CRoTipInfoCtrl table;
  const char* name = CRoTipInfoCtrl::GetSysTipName(c.number);
  if (c.name == nullptr)
    EXPECT_EQ(name, nullptr);
  else
    EXPECT_STREQ(name, c.name);
  EXPECT_EQ(table.GetTipKind(c.number), c.kind);
}

INSTANTIATE_TEST_SUITE_P(Numbers, FigTipBuiltIn,
                         ::testing::Values(SysTipCase{0, "なし", 0}, SysTipCase{1, "矢印", -1},
                                           SysTipCase{4, "丸", -2}, SysTipCase{7, "三角", -1},
                                           SysTipCase{9, "スラッシュ", -2}, SysTipCase{10, "平行", -1},
                                           SysTipCase{11, "インテグラル", -2}, SysTipCase{12, "抜き三角", -1},
                                           SysTipCase{15, "黒四角", -2}, SysTipCase{16, nullptr, 0},
                                           SysTipCase{-1, nullptr, -1}, SysTipCase{-2, nullptr, -2},
                                           SysTipCase{255, nullptr, 0}));

TEST(FigTipTable, BuiltInNamesAreStoredInTheDrawingCodePage) {
  // "丸" is 0x8A 0xDB in CP932.
  EXPECT_STREQ(CRoTipInfoCtrl::GetSysTipName(4), "\x8A\xDB");
}

TEST(FigTipTable, TipUsedFollowsTheOfferedWordAndTheSelectionFlag) {
  CRoTipInfoCtrl table;
  table.SetTipUsedFlag(0);
  EXPECT_EQ(table.TipUsed(0), 1);
  EXPECT_EQ(table.TipUsed(-5), 1);
  for (int n = 1; n < 16; ++n) EXPECT_EQ(table.TipUsed(n), 0) << n;
  table.SetTipUsedFlag(1u << 3);
  EXPECT_EQ(table.TipUsed(4), 1);
  EXPECT_EQ(table.TipUsed(3), 0);
  EXPECT_EQ(table.TipUsed(16), 0);  // no such tip
  CRoTipInfo tip = LineTip("u", Line(0, 0, 1, 0));
  tip.SetSelUsed(1);
  tip.SetKind(1);
  ASSERT_EQ(table.Add(tip, 0), 0);
  EXPECT_EQ(table.TipUsed(16), 1);
  EXPECT_EQ(table.GetTipKind(16), -2);
  EXPECT_STREQ(table.GetTipName(16), "u");
  EXPECT_STREQ(table.GetTipName(1), "矢印");
  EXPECT_EQ(table.GetTipName(17), nullptr);
}

// ---------------------------------------------------------------------------
// Shapes

struct EndShapeCase {
  int symmetry;
  DtLine start;
  int result;  // expected end start
  DtLine end;
};

class FigTipEndShape : public ::testing::TestWithParam<EndShapeCase> {};

TEST_P(FigTipEndShape, FollowsTheSymmetry) {
  const EndShapeCase c = GetParam();
  CRoTipInfo tip = LineTip("t", c.start, c.symmetry);
  ASSERT_EQ(tip.BuildEntTip(), c.result);
  if (c.result < 0) {
    EXPECT_EQ(tip.GetCount(), 1);
    return;
  }
  ASSERT_EQ(tip.GetCount(), 2);
  ExpectLine(LineAt(tip, 0), c.start);
  ExpectLine(LineAt(tip, 1), c.end);
  // Building again replaces the end shape instead of stacking another one.
  EXPECT_EQ(tip.BuildEntTip(), 1);
  EXPECT_EQ(tip.GetCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Symmetries, FigTipEndShape,
                         ::testing::Values(EndShapeCase{0, Line(0, 0, 10, 3), 1, Line(0, 0, -10, -3)},
                                           EndShapeCase{1, Line(0, 0, 10, 3), 1, Line(0, 0, -10, 3)},
                                           EndShapeCase{9, Line(0, 0, 10, 3), 1, Line(0, 0, -10, -3)},
                                           EndShapeCase{2, Line(0, 0, 10, 3), -1, Line(0, 0, 0, 0)}));

TEST(FigTipShape, HalfTurnOfRectangleAndPolylineKeepsTheirShape) {
  CRoTipInfo tip;
  const DRect r{1, 2, 4, 3};
  tip.AddDt(&r);
  const DPoint pts[5] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
  tip.AddDt(pts, 5, 0, 0.0f);
  const int startSlots = tip.GetCount();
  ASSERT_EQ(tip.BuildEntTip(), startSlots);
  int first = -1;
  EXPECT_EQ(tip.GetTipCount(1, &first), startSlots);
  EXPECT_EQ(first, startSlots);
  DtElem dt;
  ASSERT_EQ(tip.GetElem(first, &dt), ROELEM_RECT);
  EXPECT_DOUBLE_EQ(dt.rect.minX, -4);
  EXPECT_DOUBLE_EQ(dt.rect.minY, -3);
  EXPECT_DOUBLE_EQ(dt.rect.maxX, -1);
  EXPECT_DOUBLE_EQ(dt.rect.maxY, -2);
  ASSERT_EQ(tip.GetElem(first + 1, &dt), ROELEM_POLYLINE);
  ASSERT_EQ(dt.polyline.count, 5u);
  EXPECT_NEAR(dt.polyline.points[3].x, -3, 1e-9);
  EXPECT_NEAR(dt.polyline.points[3].y, -1, 1e-9);
}

TEST(FigTipShape, EmptyChainBuildsNothing) {
  CRoTipInfo tip;
  EXPECT_EQ(tip.BuildEntTip(), -1);
  int index = 7;
  EXPECT_EQ(tip.GetTipCount(0, &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(tip.GetTipCount(1, &index), 0);
  const short* kinds = nullptr;
  const DtElem* elems = nullptr;
  EXPECT_EQ(tip.RefTipDt(0, &kinds, &elems), 0);
}

TEST(FigTipShape, SettingOneShapeKeepsTheOther) {
  CRoTipInfo tip = LineTip("t", Line(0, 0, 10, 3));
  ASSERT_EQ(tip.BuildEntTip(), 1);

  CRoElemArray start;
  const DtLine a = Line(0, 0, 5, 5), b = Line(5, 5, 6, 0);
  start.AddDt(&a);
  start.AddDt(&b);
  ASSERT_EQ(tip.SetTipDt(start, 0), 1);
  ASSERT_EQ(tip.GetCount(), 3);
  EXPECT_EQ(tip.GetEndStart(), 2);
  ExpectLine(LineAt(tip, 0), a);
  ExpectLine(LineAt(tip, 1), b);
  ExpectLine(LineAt(tip, 2), Line(0, 0, -10, -3));

  // A start-only tip takes an end shape behind its start shape.
  CRoTipInfo single = LineTip("s", Line(0, 0, 1, 0));
  ASSERT_EQ(single.SetTipDt(start, 1), 1);
  EXPECT_EQ(single.GetEndStart(), 1);
  ExpectLine(LineAt(single, 0), Line(0, 0, 1, 0));
  CRoElemArray out;
  ASSERT_EQ(single.GetTipDt(out, 1), 1);
  ASSERT_EQ(out.GetCount(), 2);
  ExpectLine(LineAt(out, 1), b);

  // Removing the shapes moves the end start.
  single.DelTipDt(0);
  EXPECT_EQ(single.GetEndStart(), 0);
  EXPECT_EQ(single.GetTipCount(0), 0);
  EXPECT_EQ(single.GetTipCount(1), 2);
  single.DelTipDt(1);
  EXPECT_EQ(single.GetEndStart(), -1);
  EXPECT_EQ(single.GetCount(), 0);
  EXPECT_EQ(single.GetTipDt(out, 0), 0);
}

struct Visit {
  std::vector<int> indexes;
  std::vector<int> kinds;
  int stopAt = -1;
};
int Record(int index, int kind, const DtElem*, long param) {
  Visit* v = reinterpret_cast<Visit*>(param);
  v->indexes.push_back(index);
  v->kinds.push_back(kind);
  if (index == v->stopAt) return -3;
  return index + 1;
}

TEST(FigTipShape, LoopPassesOverContinuationSlotsAndStopsOnNegative) {
  CRoTipInfo tip;
  const DPoint pts[10] = {};
  tip.AddDt(pts, 10, 0, 0.0f);  // head + 2 continuation slots
  const DtLine l = Line(0, 0, 1, 1);
  tip.AddDt(&l);
  ASSERT_EQ(tip.GetCount(), 4);
  Visit v;
  EXPECT_EQ(tip.LoopTip(&Record, reinterpret_cast<long>(&v), 0), 4);
  EXPECT_EQ(v.indexes, (std::vector<int>{0, 3}));
  EXPECT_EQ(v.kinds, (std::vector<int>{ROELEM_POLYLINE_HEAD, ROELEM_LINE}));
  Visit stop;
  stop.stopAt = 0;
  EXPECT_EQ(tip.LoopTip(&Record, reinterpret_cast<long>(&stop), 0), -3);
  EXPECT_EQ(stop.indexes.size(), 1u);
}

// ---------------------------------------------------------------------------
// Table

TEST(FigTipTable, AddNumbersAndRefusals) {
  CRoTipInfoCtrl table;
  EXPECT_EQ(table.Add(LineTip("a", Line(0, 0, 1, 0)), 0), 0);
  EXPECT_EQ(table.GetAt(0)->GetNo(), 16);
  EXPECT_EQ(table.Add(LineTip("a", Line(0, 0, 2, 0)), 40), -1);  // same name
  EXPECT_EQ(table.Add(LineTip("b", Line(0, 0, 2, 0)), 16), -1);  // taken
  EXPECT_EQ(table.Add(LineTip("b", Line(0, 0, 2, 0)), 5), 1);    // user tip under a low number
  EXPECT_EQ(table.Add(LineTip("c", Line(0, 0, 2, 0)), 300), 2);
  EXPECT_EQ(table.GetAt(2)->GetNo(), 17);
  EXPECT_EQ(table.GetIndex(5), 1);
  EXPECT_EQ(table.GetIndex("c"), 2);
  EXPECT_EQ(table.GetTipInfo("zz"), nullptr);
  EXPECT_TRUE(ThrowsInvalidArg([&] { (void)table[3]; }));

  CRoTipInfo replace = LineTip("a2", Line(0, 0, 9, 0), 1);
  replace.SetNo(99);
  ASSERT_EQ(table.SetTipInfo(16, replace), 1);
  EXPECT_EQ(table.GetTipInfo(16)->GetNo(), 16);
  EXPECT_STREQ(table.GetTipInfo(16)->GetName().GetString(), "a2");
  EXPECT_EQ(table.SetTipInfo(99, replace), 0);

  ASSERT_EQ(table.Swap(0, 2), 1);
  EXPECT_EQ(table.GetAt(0)->GetNo(), 17);
  EXPECT_EQ(table.Remove(3), 0);
  EXPECT_EQ(table.Remove(0), 1);
  EXPECT_EQ(table.GetTipInfo(17), nullptr);
  EXPECT_EQ(table.Remove(-1), 1);
  EXPECT_EQ(table.GetCount(), 0);
}

TEST(FigTipTable, AutomaticNumbersRunOut) {
  CRoTipInfoCtrl table;
  for (int i = 0; i < 240; ++i) {
    CRoTipInfo t;
    t.SetName(std::to_string(i).c_str());
    ASSERT_GE(table.Add(t, -1), 0) << i;
  }
  EXPECT_EQ(table.GetAt(239)->GetNo(), 255);
  CRoTipInfo last;
  last.SetName("x");
  EXPECT_EQ(table.Add(last, -1), -1);
  EXPECT_EQ(table.Add(last, 3), 240);  // explicit low numbers stay available
}

TEST(FigTipTable, SizesRefuseZeroAndRescaleTheirKindOnly) {
  CRoTipInfoCtrl table;
  const DSize arrow{10, 5};
  ASSERT_EQ(table.SetTipSize(&arrow, 1), 1);  // no old size: nothing to rescale
  ASSERT_EQ(table.SetTipSize(5.0, 0), 1);
  CRoTipInfo a = LineTip("arrow", Line(0, 0, 10, 5));
  a.BuildEntTip();
  CRoTipInfo c = LineTip("circle", Line(0, 0, 10, 5));
  c.SetKind(1);
  table.Add(a, 0);
  table.Add(c, 0);

  const DSize tiny{1e-12, 4};
  EXPECT_EQ(table.SetTipSize(&tiny, 1), 0);
  EXPECT_EQ(table.SetTipSize(0.0, 1), 0);
  DSize got{};
  table.GetTipSize(&got);
  EXPECT_EQ(got.cx, 10);
  EXPECT_EQ(got.cy, 5);

  const DSize bigger{20, 15};
  ASSERT_EQ(table.SetTipSize(&bigger, 1), 1);
  ExpectLine(LineAt(*table.GetTipInfo("arrow"), 0), Line(0, 0, 20, 15));
  ExpectLine(LineAt(*table.GetTipInfo("arrow"), 1), Line(0, 0, -20, -15));
  EXPECT_EQ(table.GetTipInfo("arrow")->GetEndStart(), 1);
  ExpectLine(LineAt(*table.GetTipInfo("circle"), 0), Line(0, 0, 10, 5));

  ASSERT_EQ(table.SetTipSize(2.5, 1), 1);
  EXPECT_EQ(table.GetTipSize(), 2.5);
  ExpectLine(LineAt(*table.GetTipInfo("circle"), 0), Line(0, 0, 5, 2.5));
  ExpectLine(LineAt(*table.GetTipInfo("arrow"), 0), Line(0, 0, 20, 15));

  ASSERT_EQ(table.SetTipSize(&bigger, 0), 1);  // no rescale when not asked
  ASSERT_EQ(table.SetTipSize(1.0, 0), 1);
  ExpectLine(LineAt(*table.GetTipInfo("circle"), 0), Line(0, 0, 5, 2.5));
}

TEST(FigTipTable, CopyTakesTipsNumbersAndBlock) {
  CRoTipInfoCtrl table;
  table.SetTipUsedFlag(0x1234);
  table.SetTipSize(7.0, 0);
  table.Add(LineTip("a", Line(0, 0, 1, 0)), 40);
  CRoTipInfoCtrl copy(table);
  EXPECT_EQ(copy.GetTipUsedFlag(), 0x1234u);
  EXPECT_EQ(copy.GetTipSize(), 7.0);
  ASSERT_NE(copy.GetTipInfo(40), nullptr);
  EXPECT_NE(copy.GetTipInfo(40), table.GetTipInfo(40));
  EXPECT_EQ(copy.PutUndoRecAdd(0), 0);  // no figure: undo does not record
  EXPECT_EQ(copy.PutUndoRecUpdate(5, nullptr), 0);
}

// ---------------------------------------------------------------------------
// Stored form


// The table with one tip "t" number 20, symmetry 1, flags 0x2100, two lines.
std::string GoldenTable(const char* tableTag = "@TipInfoCtrl@", uint32_t tipVersion = 1, int32_t endStart = 1) {
  Bytes b;
  b.str(tableTag).u32(1);
  b.u32(0xFFFF).f32(10).f32(5).f32(5).zeros(64);
  b.u32(1);
  b.str("@TipInfo@").u32(tipVersion).str("t").u32(20).u32(1).u32(0x2100).u32(static_cast<uint32_t>(endStart));
  b.str("@RoElemArray@").u32(1).u32(2);
  LineSlot(b, Line(0, 0, 10, 3));
  LineSlot(b, Line(0, 0, -10, 3));
  b.u16(ROELEM_LINE).u16(ROELEM_LINE);
  b.zeros(16);
  return b.s;
}

void FillGoldenTable(CRoTipInfoCtrl& table) {
  table.SetTipUsedFlag(0xFFFF);
  const DSize arrow{10, 5};
  table.SetTipSize(&arrow, 0);
  table.SetTipSize(5.0, 0);
  CRoTipInfo tip = LineTip("t", Line(0, 0, 10, 3), 1);
  tip.SetKind(1);
  tip.SetSelUsed(1);
  ASSERT_EQ(tip.BuildEntTip(), 1);
  ASSERT_EQ(table.Add(tip, 20), 0);
}


TEST(FigTipStored, WritesTheGoldenBytesAndReadsThemBack) {
  CRoTipInfoCtrl table;
  FillGoldenTable(table);
  const std::string bytes = Save(table);
  EXPECT_EQ(bytes, GoldenTable());

  CRoTipInfoCtrl back;
  ASSERT_EQ(Load(back, bytes), -1);
  ASSERT_EQ(back.GetCount(), 1);
  const CRoTipInfo* t = back.GetTipInfo(20);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->GetName().GetString(), "t");
  EXPECT_EQ(t->GetSymmetry(), 1);
  EXPECT_EQ(t->GetFlags(), 0x2100u);
  EXPECT_EQ(t->GetEndStart(), 1);
  ExpectLine(LineAt(*t, 1), Line(0, 0, -10, 3));
  EXPECT_EQ(back.GetTipUsedFlag(), 0xFFFFu);
  EXPECT_EQ(back.GetTipSize(), 5.0);
  EXPECT_EQ(Save(back), bytes);
}

struct DamageCase {
  const char* what;
  std::string bytes;
  int cause;  // -1: read on, table empty
};

class FigTipDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(FigTipDamaged, HeadFailsTheLoadEntriesEmptyTheTable) {
  const DamageCase& c = GetParam();
  CRoTipInfoCtrl table;
  table.Add(LineTip("old", Line(0, 0, 1, 1)), 0);
  std::string name;
  EXPECT_EQ(Load(table, c.bytes, &name), c.cause) << c.what;
  if (c.cause >= 0) {
    EXPECT_EQ(name, "CRoTipInfoCtrl") << c.what;
  }
  EXPECT_EQ(table.GetCount(), 0) << c.what;
}

std::string WithCount(uint32_t count) {
  std::string s = GoldenTable();
  const size_t at = 1 + 13 + 4 + 80;
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  return s;
}
std::string VersionTwo() {
  std::string s = GoldenTable();
  s[14] = 2;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FigTipDamaged,
    ::testing::Values(DamageCase{"tag", GoldenTable("@TipInfoCtl@"), CArchiveException::badIndex},
                      DamageCase{"table version", VersionTwo(), CArchiveException::badSchema},
                      DamageCase{"short block", GoldenTable().substr(0, 1 + 13 + 4 + 40), CArchiveException::badIndex},
                      DamageCase{"tip version", GoldenTable("@TipInfoCtrl@", 2), -1},
                      DamageCase{"end start beyond the chain", GoldenTable("@TipInfoCtrl@", 1, 2), -1},
                      DamageCase{"end start below -1", GoldenTable("@TipInfoCtrl@", 1, 0xFFFFFFF0u), -1},
                      DamageCase{"truncated tip", GoldenTable().substr(0, GoldenTable().size() - 20), -1},
                      DamageCase{"huge count", WithCount(0x7FFFFFFF), -1}));


// ---------------------------------------------------------------------------
// Record stores and mark data

struct StoredRec {
  int etype;
  int points;  // polyline point count
  int flags;   // polyline flags
  double x;    // first coordinate
};

int Collect(DWORD, CRoDtb*, DWORD, const DtbRecord* rec, LONG_PTR data) {
  auto* out = reinterpret_cast<std::vector<StoredRec>*>(data);
  StoredRec r{rec->etype, 0, 0, 0};
  if (rec->etype == DTB_ETYPE_POLYLINE) {
    const DtPolyLine pl = rec->kind.poly.poly;
    r.points = pl.count;
    r.flags = pl.flags;
    r.x = pl.points[0].x;
  } else if (rec->etype == DTB_ETYPE_LINE) {
    const DtLine l = rec->kind.line.line;
    r.x = l.end.x;
  } else if (rec->etype == DTB_ETYPE_POINT) {
    const DPoint pt = rec->kind.point.point;
    r.x = pt.x;
  }
  out->push_back(r);
  return 0;
}

TEST(FigTipStore, ShapeBecomesOneRecordPerElementAndComesBack) {
  CRoTipInfo tip;
  const DPoint p{3, 4};
  tip.AddDt(&p);
  DPoint ten[10];
  for (int i = 0; i < 10; ++i) ten[i] = DPoint{static_cast<double>(i + 1), static_cast<double>(i % 2)};
  tip.AddDt(ten, 10, 0, 0.0f);
  const DRect r{1, 2, 4, 3};
  tip.AddDt(&r);
  const DtLine l = Line(0, 0, 7, 1);
  tip.AddDt(&l);

  CRoDtb store("STANDARD DTB");
  const DtLine old = Line(0, 0, 1, 1);
  CRoTipInfo other;
  other.AddDt(&old);
  ASSERT_EQ(other.GetTipDt(store, 0), 1);  // the store is emptied first

  ASSERT_EQ(tip.GetTipDt(store, 0), 1);
  std::vector<StoredRec> recs;
  store.LoopPtr(DTB_LOOP_FULL, 0xFFFF, &Collect, reinterpret_cast<LONG_PTR>(&recs));
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0].etype, DTB_ETYPE_POINT);
  EXPECT_EQ(recs[0].x, 3);
  EXPECT_EQ(recs[1].etype, DTB_ETYPE_POLYLINE);
  EXPECT_EQ(recs[1].points, 10);
  EXPECT_EQ(recs[1].x, 1);
  EXPECT_EQ(recs[2].etype, DTB_ETYPE_POLYLINE);
  EXPECT_EQ(recs[2].points, 4);
  EXPECT_EQ(recs[2].flags & DTPOLY_CLOSED, DTPOLY_CLOSED);
  EXPECT_EQ(recs[3].etype, DTB_ETYPE_LINE);
  EXPECT_EQ(recs[3].x, 7);

  // Read back as the end shape of a start-only tip.
  CRoTipInfo back = LineTip("b", Line(0, 0, 1, 0));
  ASSERT_EQ(back.SetTipDt(store, 1), 1);
  EXPECT_EQ(back.GetEndStart(), 1);
  int first = 0;
  EXPECT_EQ(back.GetTipCount(1, &first), 1 + 3 + 2 + 1);
  DtElem dt;
  ASSERT_EQ(back.GetElem(first + 1, &dt), ROELEM_POLYLINE);
  EXPECT_EQ(dt.polyline.count, 10);
  ASSERT_EQ(back.GetElem(first + 4, &dt), ROELEM_POLYLINE);
  EXPECT_EQ(dt.polyline.count, 4);
  EXPECT_DOUBLE_EQ(dt.polyline.points[2].x, 4);
  EXPECT_DOUBLE_EQ(dt.polyline.points[2].y, 3);

  CRoTipInfo empty;
  EXPECT_EQ(empty.GetTipDt(store, 0), 0);
}

TEST(FigTipStore, MarkDataTakesAtMostEightSlots) {
  CRoTipInfo tip;
  for (int i = 0; i < 9; ++i) {
    const DtLine l = Line(0, 0, i, 1);
    tip.AddDt(&l);
  }
  MarkData mark{};
  EXPECT_EQ(tip.GetTipDt(&mark, 0), 0);  // cut at 8
  EXPECT_EQ(mark.kind[7], ROELEM_LINE);
  EXPECT_EQ(mark.body[7].line.end.x, 7);
  mark.count = 8;
  CRoTipInfo back = LineTip("m", Line(0, 0, 1, 0));
  back.BuildEntTip();
  ASSERT_EQ(back.SetTipDt(&mark, 1), 1);
  EXPECT_EQ(back.GetCount(), 8);
  EXPECT_EQ(back.GetEndStart(), -1);
  ExpectLine(LineAt(back, 5), Line(0, 0, 5, 1));

  // A polyline head claiming points beyond the mark's slots is refused.
  MarkData bad{};
  bad.count = 1;
  bad.kind[0] = ROELEM_POLYLINE_HEAD;
  bad.body[0].first.count = 10;
  EXPECT_EQ(back.SetTipDt(&bad, 0), 0);
  EXPECT_EQ(back.GetCount(), 8);
  bad.count = 9;
  EXPECT_EQ(back.SetTipDt(&bad, 0), 0);
}

}  // namespace fig_tip_test
