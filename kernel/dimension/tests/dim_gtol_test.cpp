// Tests kernel/dimension/RoDimGTolerance.cpp, RoDimGTolLeader.cpp and RoDimGTolProc.cpp: geometric tolerance
// frames, datums and datum targets built as the kernel automation builds them (tolerance texts split at their
// modifier letters, symbol shapes, cells), their straight and bent leaders and datum triangles, the rebuild
// with new settings; written, read back and compared; blocks of every version, upgrades and damaged blocks;
// names, record transforms, picks and the explosion in a placed part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DimGTolBlocks.h"
#include "dimension/RoDimGTol.h"
#include "dimension/RoDimLeader.h"
#include "dimension/RoDimMark.h"
#include "dimension/RoDimTextKinds.h"
#include "dimension/tests/dim_fixture.h"
#include "entities/tests/arrange_fixture.h"
#include "geometry/DtPolyLine.h"
#include "search/RoSch.h"

int FuzzDimRecords(const uint8_t* data, size_t size);

namespace dim_gtol_test {

using brask_test::DimBytes;
using brask_test::GTolBlock;
using brask_test::GTolFloatBlock;
using dim_fixture::Sheet;

constexpr double kT = 1e-9;

// The protected layout helpers, reachable for the tests.
struct Probe : CRoDimGTolerance {
  using CRoDimGTolerance::CRoDimGTolerance;
  using CRoDimGTolerance::DivString;
  using CRoDimGTolerance::GetTextRect;
  using CRoDimGTolerance::MakeTriangleMark;
  double Width(const char* s) {
    DRect r{};
    return GetTextRect(s, &r) ? r.maxX - r.minX : -1.0;
  }
};

// A sheet with characters 5 high and 4 wide (cells 25/3) and a stroke font of the texts used here.
struct GTolSheet : Sheet {
  brask_test::ScratchDir fontDir;
  explicit GTolSheet(const char* dirName, int w = 320, int h = 200) : Sheet(w, h), fontDir(dirName) {
    EXPECT_EQ(vfont_test::WriteFont(fontDir.Path("g.vfd"), vfont_test::CodesOf("0123456789.MSAWφ")), 1);
    CRoVFont::SetFontFilePath(fontDir.Path("g.vfd").c_str());
    info.CharInfo.Attr.pen = 1;
    info.LineAttr.startTip = 1;
  }
  ~GTolSheet() { CRoVFont::SetFontFilePath(nullptr); }
  std::unique_ptr<Probe> Frame(const char* tol, const char* d1 = nullptr, const char* d2 = nullptr,
                               const char* d3 = nullptr) {
    auto f = std::make_unique<Probe>(&fig);
    f->SetDimInfo(&info);
    f->SetTolerance(tol);
    f->SetDatum(d1, d2, d3);
    return f;
  }
};

constexpr double kCell = 5.0 * 10.0 / 6.0;

struct Parts {
  std::vector<DtLine> lines;
  std::vector<DtArc> arcs;
  std::vector<CRoDimMarkText*> texts;
  std::vector<CRoDimMarkEnt*> leaders;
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
    else if ((e->GetDimAttr() & DIMATTR_LEADER) != 0)
      p.leaders.push_back(dynamic_cast<CRoDimMarkEnt*>(e));
    else if (e->GetLine(&l.start, &l.end))
      p.lines.push_back(l);
    else if (e->GetArc(&a))
      p.arcs.push_back(a);
  }
  return p;
}

DPoint TextAt(CRoDimMarkText* t, unsigned char* vb = nullptr) {
  DPoint p{};
  t->GetText(&p, nullptr, vb, nullptr);
  return p;
}

CDtPolyLine LeadOf(CRoDimension& d) {
  CDtPolyLine p;
  Parts parts = PartsOf(d);
  if (!parts.leaders.empty()) parts.leaders[0]->GetPolyLine(&p);
  return p;
}

DPoint PointAt(const CDtPolyLine& p, int i) {
  DPoint q{};
  p.GetPoint(i, &q);
  return q;
}

// The x values of the frame's cell edges (vertical lines one cell high), ascending and distinct.
std::vector<double> Verticals(const Parts& p) {
  std::vector<double> xs;
  for (const DtLine& l : p.lines) {
    if (std::fabs(l.start.x - l.end.x) > kT || std::fabs(std::fabs(l.start.y - l.end.y) - kCell) > 1e-9) continue;
    bool seen = false;
    for (double x : xs) seen = seen || std::fabs(x - l.start.x) < 1e-6;
    if (!seen) xs.push_back(l.start.x);
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

TEST(DimGTol, DivStringSplitsAtModifierLetters) {
  GTolSheet s("gtol_div");
  auto f = s.Frame("x");
  struct Case {
    const char* text;
    std::vector<std::string> want;
  } cases[] = {
      {"0.05M", {"0.05", "M"}},
      {"Sφ0.1", {"Sφ0.1"}},
      {"0.1S", {"0.1", "S"}},
      {"A", {"A"}},
      {"MM0.2", {"M", "M", "0.2"}},
      {"S\x1b@0.1", {"S\x1b@0.1"}},
      {"0.1ギ", {"0.1ギ"}},  // a double-byte character whose second byte is "M"
      {"", {}},
  };
  for (const Case& c : cases) {
    CStringArray got;
    EXPECT_EQ(f->DivString(CString(c.text), &got), static_cast<int>(c.want.size())) << c.text;
    ASSERT_EQ(got.GetSize(), static_cast<INT_PTR>(c.want.size())) << c.text;
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_STREQ(got[INT_PTR(i)].GetString(), c.want[i].c_str());
  }
  EXPECT_EQ(f->DivString(CString("0.1M"), nullptr), 2);
}

TEST(DimGTol, FrameWithCircledModifierAndThreeDatums) {
  GTolSheet s("gtol_frame");
  auto f = s.Frame("0.05M", "A", "W", "A");
  ASSERT_EQ(f->MakeDimension(9, DPoint{20, 50}, nullptr), 1);
  const Parts p = PartsOf(*f);
  const double w05 = f->Width("0.05");
  ASSERT_GT(w05, kCell);  // wider than a cell: its width plus a fifth of a cell
  // Cells: symbol, 0.05, M, then three datum cells of one cell each, sharing their left edges.
  const std::vector<double> want = {20,
                                    20 + kCell,
                                    20 + 2 * kCell + w05 + 0.2 * kCell,
                                    20 + 3 * kCell + w05 + 0.2 * kCell,
                                    20 + 4 * kCell + w05 + 0.2 * kCell,
                                    20 + 5 * kCell + w05 + 0.2 * kCell};
  const std::vector<double> xs = Verticals(p);
  ASSERT_EQ(xs.size(), want.size());
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], want[i], 1e-9) << i;
  ASSERT_NE(f->GetFrameRect(), nullptr);
  EXPECT_NEAR(f->GetFrameRect()->left, 20, kT);
  EXPECT_NEAR(f->GetFrameRect()->right, want.back(), kT);
  EXPECT_NEAR(f->GetFrameRect()->top, 50 + kCell / 2, kT);
  EXPECT_NEAR(f->GetFrameRect()->bottom, 50 - kCell / 2, kT);
  // Texts by identifier, each centred in its slot; the M is circled.
  ASSERT_EQ(p.texts.size(), 5u);
  const int ids[] = {100, 101, 200, 300, 400};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(p.texts[i]->GetID(), ids[i]);
  const DPoint m = TextAt(p.texts[1]);
  EXPECT_NEAR(m.x, (want[1] + w05 + 0.2 * kCell) + kCell / 2, 1e-9);
  EXPECT_NEAR(m.y, 50, kT);
  ASSERT_EQ(p.arcs.size(), 2u);  // the circle of the position symbol and the M's
  int circled = 0;
  for (POSITION pos = f->GetEntHeadPosition(); pos != nullptr;) {
    DtArc a{};
    if (f->GetEntNext(pos)->GetArc(&a) && std::fabs(a.center.x - m.x) < kT) {
      EXPECT_NEAR(a.radius, 0.4 * kCell, kT);
      ++circled;
    }
  }
  EXPECT_EQ(circled, 1);
  // Every part: mark flags, frame condition bits, the frame's base and direction points, no tips.
  for (POSITION pos = f->GetEntHeadPosition(); pos != nullptr;) {
    CRoDimEntity* e = f->GetEntNext(pos);
    if (auto* mk = dynamic_cast<CRoDimMarkEnt*>(e)) {
      EXPECT_EQ(e->GetDimAttr() & DIMATTR_MARK, DIMATTR_MARK);
      EXPECT_EQ(e->RefDtbRecord()->GetCondition() & GTOL_COND_PART, GTOL_COND_PART);
      EXPECT_NEAR(mk->GetDirPoint().x, 20 + kCell, kT);
      EXPECT_EQ(e->GetTips(), 0);
    }
  }
  // A first datum A with an empty second: one datum cell.
  auto one = s.Frame("0.05M", "A", "", "A");
  ASSERT_EQ(one->MakeDimension(9, DPoint{20, 50}, nullptr), 1);
  EXPECT_EQ(Verticals(PartsOf(*one)).size(), 4u);
  // Sφ0.1 is one piece, not circled.
  auto sphere = s.Frame("Sφ0.1");
  ASSERT_EQ(sphere->MakeDimension(2, DPoint{0, 0}, nullptr), 1);
  const Parts sp = PartsOf(*sphere);
  ASSERT_EQ(sp.texts.size(), 1u);
  EXPECT_EQ(sp.arcs.size(), 1u);
}

TEST(DimGTol, TypesScalesShapesAndEmptyTexts) {
  GTolSheet s("gtol_types");
  auto f = s.Frame("0.1");
  EXPECT_EQ(f->SetType(16), 0);
  EXPECT_EQ(f->SetType(-1), 0);
  EXPECT_EQ(f->SetType(7), 1);
  EXPECT_EQ(f->MakeDimension(16, DPoint{0, 0}, nullptr), 0);
  EXPECT_EQ(f->MakeDimension(-1, DPoint{0, 0}, nullptr), 0);
  EXPECT_EQ(f->GetType(), 7);
  const DPoint bad{0, -2};
  ASSERT_EQ(f->MakeDimension(0, DPoint{0, 0}, &bad), 1);
  EXPECT_DOUBLE_EQ(f->GetScale()->x, 1.0);
  EXPECT_DOUBLE_EQ(f->GetScale()->y, 1.0);
  // Element counts and circles of every symbol; no symbol for datums.
  const int counts[14] = {1, 4, 1, 3, 1, 2, 2, 2, 2, 3, 2, 3, 3, 7};
  const DRect cell{0, -5, 10, 5};
  for (int t = 0; t < 16; ++t) {
    CArray<DtElement, DtElement> el;
    const int n = f->MakeTolElem(t, cell, el, nullptr);
    EXPECT_EQ(n, t < 14 ? counts[t] : 0) << t;
    for (INT_PTR i = 0; i < el.GetSize(); ++i) {
      if (el[i].kind != ROELEM_ARC) continue;
      const DtArc a = roElementBody<DtArc>(el[i]);
      const bool full = t == 2 || t == 3 || t == 9 || t == 10;
      EXPECT_EQ(a.flags, full ? DTARC_FULL : 0) << t;
      if (!full) {
        EXPECT_DOUBLE_EQ(a.end, 180.0);
        EXPECT_NEAR(a.center.y, -1.5, kT);  // a half circle above its centre
      }
    }
  }
  CArray<DtElement, DtElement> line;
  f->MakeTolElem(0, cell, line, nullptr);
  EXPECT_NEAR(roElementBody<DtLine>(line[0]).start.x, 1.0, kT);
  EXPECT_NEAR(roElementBody<DtLine>(line[0]).end.x, 9.0, kT);
  // An empty tolerance: refused, the symbol cell and its symbol stay.
  auto empty = s.Frame(nullptr);
  EXPECT_EQ(empty->SetTolerance(""), 0);
  EXPECT_EQ(empty->MakeDimension(3, DPoint{0, 0}, nullptr), 0);
  EXPECT_EQ(empty->GetEntCount(), 4 + 3);
  // Without settings nothing is made.
  Probe bare(&s.fig);
  bare.SetTolerance("1");
  EXPECT_EQ(bare.MakeDimension(0, DPoint{0, 0}, nullptr), 0);
}

TEST(DimGTol, DatumBoxAndDatumTarget) {
  GTolSheet s("gtol_datum");
  auto d = s.Frame(nullptr, "A");
  ASSERT_EQ(d->MakeDimension(GTOL_TYPE_DATUM, DPoint{10, 10}, nullptr), 1);
  Parts p = PartsOf(*d);
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_EQ(p.texts[0]->GetID(), 200);
  EXPECT_NEAR(TextAt(p.texts[0]).x, 10 + kCell / 2, kT);
  EXPECT_EQ(p.lines.size(), 4u);
  EXPECT_NEAR(d->GetFrameRect()->right, 10 + kCell, kT);
  // A longer datum widens the box to exactly its text width.
  auto wide = s.Frame(nullptr, "AAAAA");
  ASSERT_EQ(wide->MakeDimension(GTOL_TYPE_DATUM, DPoint{10, 10}, nullptr), 1);
  const double w = wide->Width("AAAAA");
  ASSERT_GT(w, kCell);
  EXPECT_NEAR(wide->GetFrameRect()->right, 10 + w, kT);
  // No datum string: refused.
  auto none = s.Frame(nullptr);
  EXPECT_EQ(none->MakeDimension(GTOL_TYPE_DATUM, DPoint{0, 0}, nullptr), 0);
  EXPECT_EQ(none->MakeDimension(GTOL_TYPE_TARGET, DPoint{0, 0}, nullptr), 0);
  // Datum target A1 below, φ5 above the diameter.
  auto t = s.Frame(nullptr, "A1", "φ5");
  ASSERT_EQ(t->MakeDimension(GTOL_TYPE_TARGET, DPoint{50, 50}, nullptr), 1);
  p = PartsOf(*t);
  const double R = std::fmax(kCell, t->Width("AAAA")) / 2.0;
  ASSERT_EQ(p.texts.size(), 2u);
  unsigned char vb = 9;
  TextAt(p.texts[0], &vb);
  EXPECT_EQ(vb, 2);
  EXPECT_STREQ(p.texts[0]->GetText(nullptr, nullptr, nullptr, nullptr).GetString(), "A1");
  TextAt(p.texts[1], &vb);
  EXPECT_EQ(vb, 0);
  EXPECT_EQ(p.texts[1]->GetID(), 300);
  ASSERT_EQ(p.arcs.size(), 1u);
  EXPECT_NEAR(p.arcs[0].radius, R, kT);
  ASSERT_EQ(p.lines.size(), 1u);
  EXPECT_NEAR(p.lines[0].start.x, 50 - R, kT);
  EXPECT_NEAR(t->GetFrameRect()->right - t->GetFrameRect()->left, 0.0, kT);
  EXPECT_NEAR(t->GetFrameRect()->right, R, kT);
  // Three datum strings: only the first is drawn.
  auto three = s.Frame(nullptr, "A1", "φ5", "A");
  ASSERT_EQ(three->MakeDimension(GTOL_TYPE_TARGET, DPoint{50, 50}, nullptr), 1);
  EXPECT_EQ(PartsOf(*three).texts.size(), 1u);
}

TEST(DimGTol, WrittenReadBackComparedAndNamed) {
  GTolSheet s("gtol_read");
  CRoDimGToleranceProc proc;
  struct Case {
    int type;
    const char* tol;
    std::vector<const char*> datums;
    const char* name;
  } cases[] = {
      {9, "0.05M", {"A", "A1"}, "幾何公差"},
      {3, "Sφ0.1", {}, "幾何公差"},
      {GTOL_TYPE_DATUM, nullptr, {"A"}, "データム"},
      {GTOL_TYPE_TARGET, nullptr, {"A1", "φ5"}, "データム"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto f = s.Frame(c.tol, c.datums.size() > 0 ? c.datums[0] : nullptr, c.datums.size() > 1 ? c.datums[1] : nullptr);
    ASSERT_EQ(f->MakeDimension(c.type, DPoint{30, 40}, DPoint{60, 80}, nullptr), 1);
    const int no = f->Write(s.set, s.std, 0);
    ASSERT_GT(no, 0);
    CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
    EXPECT_STREQ(node.GetDtNode(), "BaseModule::Dimension::GTol");
    DimGTolAttr stored, now;
    ASSERT_EQ(proc.GetExAttr(&node, &stored), 1);
    f->GetGTolAttr(&now);
    EXPECT_EQ(std::memcmp(&stored, &now, sizeof now), 0);
    EXPECT_EQ(+stored.Type, c.type);
    EXPECT_STREQ(proc.GetName(&node), c.name);
    std::unique_ptr<CRoDimEntity> made(proc.CreateDimObject(&node));
    auto* back = dynamic_cast<CRoDimGTolerance*>(made.get());
    ASSERT_NE(back, nullptr);
    // Read twice into the same object: the texts are not taken twice.
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_GE(back->Read(s.set, s.std, static_cast<DWORD>(no)), 0);
      EXPECT_STREQ(back->GetTolerance().GetString(), c.tol != nullptr ? c.tol : "");
      ASSERT_EQ(back->GetDatums().GetSize(), static_cast<INT_PTR>(c.datums.size()));
      for (size_t i = 0; i < c.datums.size(); ++i) EXPECT_STREQ(back->GetDatums()[INT_PTR(i)].GetString(), c.datums[i]);
    }
    EXPECT_EQ(back->GetType(), c.type);
    EXPECT_NEAR(back->GetBasePoint().x, 60, kT);
    EXPECT_NEAR(back->GetDirPoint().x, 60 + kCell, kT);
    EXPECT_EQ(back->GetEntCount(), f->GetEntCount());
    // The settings come back from the first text's character record: its own bases, no line spacing.
    DimGTolAttr again;
    back->GetGTolAttr(&again);
    EXPECT_EQ(+again.CharInfo.Attr.Hbase, 1);
    EXPECT_EQ(+again.CharInfo.LineSpace, 0.0);
    now.CharInfo.Attr.Hbase = again.CharInfo.Attr.Hbase;
    now.CharInfo.Attr.Vbase = again.CharInfo.Attr.Vbase;
    now.CharInfo.LineSpace = again.CharInfo.LineSpace;
    EXPECT_EQ(std::memcmp(&again, &now, sizeof now), 0);
    // A copy carries texts, type, base point and frame, not the direction point.
    std::unique_ptr<CRoDimEntity> copy(f->Clone());
    auto* cf = dynamic_cast<CRoDimGTolerance*>(copy.get());
    ASSERT_NE(cf, nullptr);
    EXPECT_STREQ(cf->GetTolerance().GetString(), f->GetTolerance().GetString());
    EXPECT_EQ(cf->GetType(), f->GetType());
    EXPECT_EQ(cf->GetBasePoint().x, f->GetBasePoint().x);
    EXPECT_EQ(cf->GetBasePoint().y, f->GetBasePoint().y);
    EXPECT_EQ(cf->GetDirPoint().x, 0.0);
    EXPECT_EQ(cf->GetDirPoint().y, 0.0);
    ASSERT_NE(cf->GetFrameRect(), nullptr);
    EXPECT_NE(cf->GetFrameRect(), f->GetFrameRect());
  }
  // A missing piece: the pieces around it are joined.
  auto f = s.Frame("0.05M1");
  ASSERT_EQ(f->MakeDimension(0, DPoint{0, 0}, nullptr), 1);
  const int no = f->Write(s.set, s.std, 0);
  CRoDimGTolerance back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  for (POSITION pos = back.GetEntHeadPosition(); pos != nullptr;)
    if (auto* t = dynamic_cast<CRoDimMarkText*>(back.GetEntNext(pos)); t != nullptr && t->GetID() == 101) t->SetID(600);
  ASSERT_EQ(back.AfterReadProc(), 0);
  EXPECT_STREQ(back.GetTolerance().GetString(), "0.051");
  // Datum strings are taken in order up to the first one without pieces.
  auto gap = s.Frame("0.1", "A", "B", "C");
  ASSERT_EQ(gap->MakeDimension(0, DPoint{0, 0}, nullptr), 1);
  const int gno = gap->Write(s.set, s.std, 0);
  CRoDimGTolerance gapBack(&s.fig);
  ASSERT_GE(gapBack.Read(s.set, s.std, static_cast<DWORD>(gno)), 0);
  ASSERT_EQ(gapBack.GetDatums().GetSize(), 3);
  for (POSITION pos = gapBack.GetEntHeadPosition(); pos != nullptr;)
    if (auto* t = dynamic_cast<CRoDimMarkText*>(gapBack.GetEntNext(pos)); t != nullptr && t->GetID() / 100 == 3)
      t->SetID(600);
  ASSERT_EQ(gapBack.AfterReadProc(), 0);
  ASSERT_EQ(gapBack.GetDatums().GetSize(), 1);
  EXPECT_STREQ(gapBack.GetDatums()[0].GetString(), "A");
  // A node of another kind name is not a tolerance frame.
  CRoDtbRecord renamed = s.ReadRec(static_cast<DWORD>(no));
  renamed.SetDtNode("BaseModule::Dimension::GT");
  ASSERT_GE(s.set->UpdateRecord(renamed, 0, 0), 0);
  CRoDimGTolerance wrong(&s.fig);
  EXPECT_EQ(wrong.Read(s.set, s.std, static_cast<DWORD>(no)), -1);
  EXPECT_EQ(wrong.GetEntCount(), 0);
  EXPECT_FALSE(wrong.RefDtbRecord()->IsNodeType());
  // A leader's node is refused by the tolerance frame's procedure.
  CRoDimLeader leader(&s.fig);
  leader.SetDimInfo(&s.info);
  CDtPolyLine lp;
  for (const DPoint& q : {DPoint{0, 0}, DPoint{10, 10}}) lp.AddPoint(&q);
  ASSERT_EQ(leader.MakeDimension(lp, DPoint{20, 10}, "1", nullptr), 1);
  const int nl = leader.Write(s.set, s.std, 0);
  EXPECT_LT(wrong.Read(s.set, s.std, static_cast<DWORD>(nl)), 0);
}

TEST(DimGTol, BlocksOfEveryVersion) {
  CRoDimGToleranceProc proc;
  struct Case {
    uint32_t version;
    int readable;
  } cases[] = {{30, 1}, {10, 1}, {1, 0}, {2, 0}, {20, 0}, {31, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CRoDtbRecord r;
    const DimBytes b = GTolBlock(c.version, 14);
    r.SetExAttr("CRoDimGToleranceProc", b.data(), 90);
    DimGTolAttr a;
    ASSERT_EQ(proc.GetExAttr(&r, &a), c.readable);
    if (c.readable) {
      EXPECT_EQ(+a.Type, 14);
      EXPECT_DOUBLE_EQ(+a.CharInfo.Height, 3.5);
      EXPECT_EQ(+a.LineAttr.color, 9);
      EXPECT_STREQ(proc.GetName(&r), "データム");
    }
    DimGTolAttr w{};
    w.DimAttr = 0x11000;
    w.Version = 30;
    w.Type = 2;
    EXPECT_EQ(proc.SetExAttr(&r, &w), 1);
    DWORD n = 0;
    const auto* p = static_cast<const uint8_t*>(r.GetExAttr("CRoDimGToleranceProc", &n));
    uint32_t word, version;
    std::memcpy(&word, p, 4);
    std::memcpy(&version, p + 8, 4);
    // Unreadable versions are marked invalid when written; version 10 becomes 30.
    EXPECT_EQ((word & DIMATTR_INVALID) != 0, c.readable == 0);
    if (c.readable) EXPECT_EQ(version, 30u);
  }
  // Single precision, full and short; a v2 double block is upgraded as single precision.
  struct Up {
    DimBytes block;
    bool invalid;
    int type;
  } ups[] = {{GTolFloatBlock(20, 13), false, 13},
             {GTolFloatBlock(5, 6, 80), false, 6},
             {GTolFloatBlock(20, 13, 65), true, 0},
             {GTolBlock(10, 12), false, 12}};
  for (const Up& u : ups) {
    CRoDtbRecord r;
    r.SetExAttr("CRoDimGToleranceProc", u.block.data(), static_cast<DWORD>(u.block.size()));
    EXPECT_EQ(proc.TranslateRecord(&r), 1);
    DimGTolAttr a;
    ASSERT_EQ(proc.GetExAttr(&r, &a), 1);
    EXPECT_EQ((a.DimAttr & DIMATTR_INVALID) != 0, u.invalid);
    EXPECT_EQ(+a.Type, u.type);
    if (!u.invalid) {
      EXPECT_EQ(+a.Version, 30u);
      EXPECT_DOUBLE_EQ(+a.CharInfo.Width, 3.0);
    }
    EXPECT_EQ(r.GetExAttrSize(), 90u);
  }
  // Names by type; an unreadable block or a type out of range has the generic name.
  for (int t : {0, 13, 14, 15, 16, -1}) {
    CRoDtbRecord r;
    const DimBytes b = GTolBlock(30, t);
    r.SetExAttr("CRoDimGToleranceProc", b.data(), 90);
    const char* want = t <= 13 && t >= 0 ? "幾何公差" : t <= 15 && t >= 0 ? "データム" : nullptr;
    if (want != nullptr)
      EXPECT_STREQ(proc.GetName(&r), want) << t;
    else
      EXPECT_STRNE(proc.GetName(&r), "データム") << t;
  }
  CRoDtbRecord shortRec;
  const DimBytes sb = GTolBlock(30, 1, 70);
  shortRec.SetExAttr("CRoDimGToleranceProc", sb.data(), 70);
  DimGTolAttr a;
  EXPECT_EQ(proc.GetExAttr(&shortRec, &a), 0);
  EXPECT_EQ(proc.CreateDimObject(&shortRec), nullptr);
}

TEST(DimGTol, StraightLeaderCentresTheSymbol) {
  GTolSheet s("gtol_straight");
  auto f = s.Frame("0.1", "A");
  ASSERT_EQ(f->MakeDimension(7, DPoint{0, 0}, DPoint{100, 60}, nullptr), 1);
  const CDRect* r = f->GetFrameRect();
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR((r->left + r->right) / 2, 100, 1e-9);
  EXPECT_NEAR(f->GetBasePoint().x, 100, kT);
  const CDtPolyLine lead = LeadOf(*f);
  ASSERT_EQ(lead.GetCount(), 2);
  const DPoint e = PointAt(lead, 1);
  EXPECT_NEAR(PointAt(lead, 0).x, 0, kT);
  // On the outline, on the segment to the centre.
  const bool onEdge = std::fabs(e.x - r->left) < 1e-9 || std::fabs(e.y - r->bottom) < 1e-9;
  EXPECT_TRUE(onEdge);
  EXPECT_NEAR(e.y / e.x, 60.0 / 100.0, 1e-9);
  EXPECT_EQ(PartsOf(*f).leaders[0]->GetTips(), 1);
  EXPECT_EQ(PartsOf(*f).leaders[0]->GetDimAttr() & 0x210, 0x210u);
  // Parts keep the frame's points although they moved.
  for (POSITION pos = f->GetEntHeadPosition(); pos != nullptr;)
    if (auto* m = dynamic_cast<CRoDimMarkEnt*>(f->GetEntNext(pos))) EXPECT_NEAR(m->GetBasePoint().x, 100, kT);
  // The start point inside the symbol: no leader, still made.
  auto inside = s.Frame("0.1");
  ASSERT_EQ(inside->MakeDimension(7, DPoint{101, 60}, DPoint{100, 60}, nullptr), 1);
  EXPECT_TRUE(PartsOf(*inside).leaders.empty());
  // A datum target: the circle's centre at the point, the leader ends on the circle.
  auto t = s.Frame(nullptr, "A1");
  ASSERT_EQ(t->MakeDimension(GTOL_TYPE_TARGET, DPoint{0, 0}, DPoint{100, 0}, nullptr), 1);
  const Parts tp = PartsOf(*t);
  ASSERT_EQ(tp.arcs.size(), 1u);
  EXPECT_NEAR(tp.arcs[0].center.x, 100, kT);
  EXPECT_NEAR(PointAt(LeadOf(*t), 1).x, 100 - tp.arcs[0].radius, 1e-9);
  EXPECT_EQ(t->MakeDimension(16, DPoint{0, 0}, DPoint{100, 0}, nullptr), 0);
}

TEST(DimGTol, BentLeaderPlacesTheSideAtThePoint) {
  GTolSheet s("gtol_bent");
  struct Case {
    double px;
    bool right;
  } cases[] = {{80, true}, {-40, false}};
  for (const Case& c : cases) {
    auto f = s.Frame("0.1", "A");
    ASSERT_EQ(f->MakeDimension(6, DPoint{0, 0}, DPoint{20, 30}, DPoint{c.px, 99}, nullptr), 1);
    const CDRect* r = f->GetFrameRect();
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(c.right ? r->left : r->right, c.px, 1e-9);
    EXPECT_NEAR((r->top + r->bottom) / 2, 30, 1e-9);
    const CDtPolyLine lead = LeadOf(*f);
    ASSERT_EQ(lead.GetCount(), 3);
    EXPECT_NEAR(PointAt(lead, 1).x, 20, kT);
    EXPECT_NEAR(PointAt(lead, 2).x, c.px, kT);
    EXPECT_NEAR(PointAt(lead, 2).y, 30, kT);
  }
  auto same = s.Frame("0.1");
  EXPECT_EQ(same->MakeDimension(6, DPoint{5, 5}, DPoint{5, 5}, DPoint{50, 5}, nullptr), 0);
  // A datum target whose circle the second leg cannot reach gets a straight leader to the bend.
  auto t = s.Frame(nullptr, "A1");
  ASSERT_EQ(t->MakeDimension(GTOL_TYPE_TARGET, DPoint{0, 0}, DPoint{40, 40}, DPoint{41, 0}, nullptr), 1);
  EXPECT_EQ(LeadOf(*t).GetCount(), 2);
  EXPECT_NEAR(PartsOf(*t).arcs[0].center.x, 40, kT);
}

TEST(DimGTol, DatumTriangleOnTheSurface) {
  GTolSheet s("gtol_triangle");  // max(h, w) = 5: triangle side 3
  auto d = s.Frame(nullptr, "A");
  d->m_bTriangle = 1;
  d->m_dTriangleAngle = 0.0;  // a horizontal surface: the leader stands vertically
  ASSERT_EQ(d->MakeDimension(GTOL_TYPE_DATUM, DPoint{10, 0}, DPoint{13, 40}, nullptr), 1);
  const Parts p = PartsOf(*d);
  const CDtPolyLine lead = LeadOf(*d);
  ASSERT_EQ(lead.GetCount(), 2);
  EXPECT_NEAR(PointAt(lead, 0).x, 10, 1e-9);
  EXPECT_NEAR(PointAt(lead, 0).y, 3 * std::sqrt(3.0) / 2, 1e-9);
  EXPECT_NEAR(d->GetBasePoint().x, 10, 1e-9);  // moved onto the normal
  EXPECT_EQ(p.leaders[0]->GetTips(), 0);
  int sides = 0;
  for (const DtLine& l : p.lines)
    if (std::fabs(l.start.y) < kT && std::fabs(l.end.y - 3 * std::sqrt(3.0) / 2) < 1e-9) ++sides;
  EXPECT_EQ(sides, 1);
  // Closer than twice the triangle's height: refused.
  auto near = s.Frame(nullptr, "A");
  near->m_bTriangle = 1;
  EXPECT_EQ(near->MakeDimension(GTOL_TYPE_DATUM, DPoint{0, 0}, DPoint{0, 3 * std::sqrt(3.0) - 0.01}, nullptr), 0);
  // Written and read back: the triangle is recognised.
  const int no = d->Write(s.set, s.std, 0);
  CRoDimGTolerance back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_EQ(back.m_bTriangle, 1);
  EXPECT_NEAR(back.m_dTriangleAngle, 0.0, 1e-9);
  // The triangle's elements.
  Probe probe(&s.fig);
  CArray<DtElement, DtElement> el;
  EXPECT_EQ(probe.MakeTriangleMark(DPoint{0, 0}, 90.0, 2.0, el), 2);
  EXPECT_NEAR(roElementBody<DtLine>(el[0]).start.y, -1.0, kT);
  EXPECT_NEAR(roElementBody<DtLine>(el[0]).end.x, -std::sqrt(3.0), kT);
  EXPECT_NEAR(roElementBody<DtLine>(el[1]).end.y, 1.0, kT);
}

TEST(DimGTol, RebuiltWithNewSettingsInItsPlace) {
  GTolSheet s("gtol_modify");
  auto d = s.Frame(nullptr, "A");
  d->m_bTriangle = 1;
  d->m_dTriangleAngle = 0.0;
  ASSERT_EQ(d->MakeDimension(GTOL_TYPE_DATUM, DPoint{10, 0}, DPoint{10, 30}, DPoint{40, 0}, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  const int before = d->GetEntCount();
  DimInfo bigger = s.info;
  bigger.CharInfo.Height = 10.0;
  ASSERT_EQ(d->ModifyDimension(bigger), 1);
  int marked = 0;
  for (POSITION pos = d->GetEntHeadPosition(); pos != nullptr;) marked += d->GetEntNext(pos)->IsDeleteNext();
  EXPECT_EQ(marked, before);
  const CDtPolyLine lead = LeadOf(*d);
  ASSERT_EQ(lead.GetCount(), 3);
  EXPECT_NEAR(PointAt(lead, 0).x, 10, 1e-9);  // the triangle stands where it stood
  EXPECT_NEAR(PointAt(lead, 0).y, 6 * std::sqrt(3.0) / 2, 1e-9);
  EXPECT_NEAR(PointAt(lead, 1).y, 30, 1e-9);
  EXPECT_NEAR(PointAt(lead, 2).x, 40, 1e-9);
  EXPECT_NEAR(d->GetFrameRect()->top - d->GetFrameRect()->bottom, 10.0 * 10 / 6, 1e-9);
  ASSERT_EQ(d->Update(s.set), 1);
  EXPECT_EQ(d->GetEntCount(), before);
  CRoDimGTolerance back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_EQ(back.GetEntCount(), before);
  EXPECT_NEAR(LeadOf(back).GetCount(), 3, 0);
  // Without parts, or when the rebuild fails, nothing changes.
  CRoDimGTolerance empty(&s.fig);
  EXPECT_EQ(empty.ModifyDimension(bigger), 0);
  DimInfo tiny = s.info;
  tiny.CharInfo.Height = 40.0;  // the triangle no longer fits below the bend
  EXPECT_EQ(back.ModifyDimension(tiny), 0);
  int none = 0;
  for (POSITION pos = back.GetEntHeadPosition(); pos != nullptr;) none += back.GetEntNext(pos)->IsDeleteNext();
  EXPECT_EQ(none, 0);
}

TEST(DimGTol, PicksAndTransformsThroughTheDatabase) {
  GTolSheet s("gtol_db");
  auto f = s.Frame("0.05M", "A");
  ASSERT_EQ(f->MakeDimension(9, DPoint{50, 50}, nullptr), 1);
  const int no = f->Write(s.set, s.std, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  CRoDimGToleranceProc proc;
  CRoSch sch(&s.fig, s.std);
  sch.SetCmdType(0x100000);
  const DPoint onEdge{50, 52};
  sch.SetPoint(&onEdge);
  double dist = -1;
  int hit = 0;
  ASSERT_EQ(proc.DistCheckPoint(&onEdge, &node, &onEdge, &sch, &dist, &hit), 1);
  EXPECT_LT(dist, 1.0);
  EXPECT_NE(hit & 0x1000, 0);
  EXPECT_EQ(sch.GetSchCond() & 1, 0u);
  // Record transforms keep the block; an uneven zoom with characters too, and the characters keep their size.
  const DPoint off{5, 5}, origin{0, 0}, uneven{2, 1};
  const DtLine axis{{0, 0}, {1, 1}};
  CRoDtbRecord moved = node, turned = node, mirrored = node, zoomed = node;
  moved.MovePrll(&off);
  turned.MoveRote(&origin, 30);
  mirrored.MoveMirr(&axis, 0);
  zoomed.MoveZoom(&origin, &uneven, 1);
  for (CRoDtbRecord* r : {&moved, &turned, &mirrored, &zoomed}) {
    DimGTolAttr a;
    ASSERT_EQ(proc.GetExAttr(r, &a), 1);
    EXPECT_FALSE(a.DimAttr & DIMATTR_INVALID);
    EXPECT_DOUBLE_EQ(+a.CharInfo.Height, 5.0);
    EXPECT_EQ(+a.Type, 9);
  }
  // A version-2 block is marked invalid by a transform.
  CRoDtbRecord old = node;
  const DimBytes b2 = GTolBlock(2, 9);
  old.SetExAttr("CRoDimGToleranceProc", b2.data(), 90);
  proc.PrllRecord(&old, &off);
  DimGTolAttr oa;
  ASSERT_EQ(proc.GetExAttr(&old, &oa), 1);
  EXPECT_TRUE(oa.DimAttr & DIMATTR_INVALID);
  // The whole frame moved and zoomed unevenly in memory: the base point travels with the parts.
  CRoDimGTolerance back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  ASSERT_EQ(back.Move(10, 0), 1);
  ASSERT_EQ(back.Zoom(DPoint{0, 0}, 2.0, 1.0), 1);
  ASSERT_EQ(back.Update(s.set), 1);
  CRoDimGTolerance again(&s.fig);
  ASSERT_GE(again.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_NEAR(again.GetBasePoint().x, 120, 1e-9);
  EXPECT_NEAR(again.GetBasePoint().y, 50, 1e-9);
  EXPECT_STREQ(again.GetTolerance().GetString(), "0.05M");
}

TEST(DimGTol, ExplodedInAPlacedPart) {
  arrange_fixture::Drawing d;
  const DWORD def = d.Define("BaseModule::Figure::G");
  DimInfo di{};
  d.fig.GetFigInt()->GetDimInfo(&di);
  di.CharInfo.Height = 5.0;
  di.CharInfo.Width = 4.0;
  CRoDimGTolerance f(&d.fig);
  f.SetDimInfo(&di);
  f.SetTolerance("1");
  f.SetDatum("A", nullptr, nullptr);
  ASSERT_EQ(f.MakeDimension(0, DPoint{0, 0}, DPoint{20, 10}, nullptr), 1);
  ASSERT_GT(f.Write(d.set, d.arrNo, 0), 0);
  d.End(d.arrNo);
  d.Place(d.std, def, "BaseModule::Figure::G", DPoint{100, 100});
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  int lines = 0, polys = 0, texts = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(d.std)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(d.std, a, &r) < 0 || r.IsDelete() || r.IsNodeType()) continue;
    EXPECT_FALSE(r.GetCondition() & DIM_COND_PROCEDURE);
    if (r.GetEtype() == DTB_ETYPE_POLYLINE) {
      CDtPolyLine p;
      r.GetDtPolyLine(&p);
      EXPECT_NEAR(PointAt(p, 0).x, 100, 1e-6);
      EXPECT_NEAR(PointAt(p, 0).y, 100, 1e-6);
      ++polys;
    } else if (r.GetEtype() == DTB_ETYPE_LINE) {
      DtLine l{};
      r.GetDtLine(&l);
      EXPECT_GT(l.start.x, 100 - 1e-6);
      ++lines;
    } else if (r.IsCharType()) {
      ++texts;
    }
  }
  EXPECT_EQ(polys, 1);
  EXPECT_EQ(lines, 4 + 1 + 3 + 3);  // symbol cell, symbol, tolerance cell, datum cell
  EXPECT_EQ(texts, 2);
}

TEST(DimGTol, FuzzSeedsReplay) {
  const char* out = std::getenv("BRASK_DIM_SEED_DIR");
  for (const auto& [name, bytes] : brask_test::DimGTolSeeds()) {
    SCOPED_TRACE(name);
    if (out != nullptr) {
      std::ofstream f(std::string(out) + "/" + name, std::ios::binary);
      f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    FuzzDimRecords(bytes.data(), bytes.size());
    for (size_t cut : {size_t(2), size_t(14), size_t(70), bytes.size() - 1})
      if (cut < bytes.size()) FuzzDimRecords(bytes.data(), cut);
    for (size_t i = 0; i < bytes.size(); i += 5) {
      DimBytes b = bytes;
      b[i] ^= 0xFF;
      FuzzDimRecords(b.data(), b.size());
    }
  }
}

}  // namespace dim_gtol_test
