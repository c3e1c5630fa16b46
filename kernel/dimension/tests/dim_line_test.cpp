// Tests kernel/dimension/RoDimLine.cpp, kernel/dimension/RoDimLineEdit.cpp and
// kernel/dimension/RoDimLineProc.cpp.
// Linear dimensions: construction from points and lines in every orientation,
// position codes, narrow texts, edits, the node block in every version,
// reading back, record transforms through the store and a render.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "DimBlocks.h"
#include "PngWrite.h"
#include "ScratchDir.h"
#include "base/roCalBase.h"
#include "database/RoEntityProc.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimLine.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/tests/dim_fixture.h"
#include "geometry/DtPolyLine.h"
#include "view/RoVFont.h"
#include "view/tests/vfont_test_util.h"

namespace dim_line_test {

using dim_fixture::Sheet;

// A sheet whose settings give gap 1, overshoot 2 and a vector font for the texts.
struct LineSheet : Sheet {
  brask_test::ScratchDir fontDir{"dimline"};
  explicit LineSheet(int w = 320, int h = 200) : Sheet(w, h) {
    EXPECT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("0123456789.")), 1);
    CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
    info.ELOffset = 1.0;
    info.ELExtension = 2.0;
    info.DLExtension = 5.0;
    info.CharInfo.Attr.pen = 1;
    info.LineAttr.startTip = 1;
    info.LineAttr.endTip = 1;
    // Dimensions read back take the drawing's settings.
    fig.GetFigInt()->SetDimInfo(&info);
  }
  ~LineSheet() { CRoVFont::SetFontFilePath(nullptr); }
  CRoDimLine* New() {
    auto* d = new CRoDimLine(&fig);
    d->SetDimInfo(&info);
    return d;
  }
};

DtLine LineOf(CRoDimEntity* e) {
  DtLine l{};
  EXPECT_NE(e, nullptr);
  if (e != nullptr) EXPECT_TRUE(e->GetLine(&l));
  return l;
}

double Len(const DtLine& l) { return std::hypot(l.end.x - l.start.x, l.end.y - l.start.y); }

void ExpectPoint(const DPoint& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(DimLine, BuiltFromTwoPoints) {
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 0}, DPoint{0, 5}, 0.0, nullptr), 1);
  EXPECT_EQ(roDimElemFirstPoint(d->GetElem(0)).x, 0.0);  // the order is (0, 0), (10, 0)
  const DtLine dl = LineOf(d->FindDimensionLine());
  ExpectPoint(dl.start, 0, 5);
  ExpectPoint(dl.end, 10, 5);
  EXPECT_EQ(d->FindDimensionLine()->GetDimAttr(), DIMATTR_TEXTCARRIER | DIMATTR_DIMLINE);
  EXPECT_EQ(d->FindDimensionLine()->GetTips(), 1);
  DPoint base{};
  unsigned char hb = 9, vb = 9;
  EXPECT_EQ(d->FindDimText()->GetText(&base, &hb, &vb, nullptr), "10");
  ExpectPoint(base, 5, 5);
  EXPECT_EQ(hb, 1);
  EXPECT_EQ(vb, 0);
  const DtLine e1 = LineOf(d->FindExtLine(0)), e2 = LineOf(d->FindExtLine(1));
  ExpectPoint(e1.start, 0, 1);
  ExpectPoint(e1.end, 0, 7);
  ExpectPoint(e2.start, 10, 1);
  // Both on one extension line: refused.
  std::unique_ptr<CRoDimLine> bad(s.New());
  EXPECT_EQ(bad->MakeDimension(DPoint{0, 0}, DPoint{0, 10}, DPoint{0, 5}, 0.0, nullptr), 0);
}

// Horizontal, vertical, inclined and oblique dimensions from points and lines.
TEST(DimLine, OrientationsTable) {
  LineSheet s;
  struct Case {
    const char* name;
    DtElement e1, e2;
    DPoint pos;
    double angle;
    int ok;
    double value;
    double ext;
  } cases[] = {
      {"horizontal", roDimPointElem({0, 0}), roDimPointElem({30, 10}), {0, 20}, 0.0, 1, 30.0, 90.0},
      {"vertical", roDimPointElem({0, 0}), roDimPointElem({10, 40}), {-10, 0}, 90.0, 1, 40.0, 90.0},
      {"inclined", roDimPointElem({0, 0}), roDimPointElem({30, 40}), {-8, 6}, atan2d(40, 30), 1, 50.0, 90.0},
      {"oblique lines",
       roDimLineElem({{0, 0}, {10, 10}}),
       roDimLineElem({{20, 0}, {30, 10}}),
       {0, 30},
       0.0,
       1,
       20.0,
       45.0},
      {"point and line", roDimPointElem({0, 0}), roDimLineElem({{25, -5}, {25, 5}}), {0, 10}, 0.0, 1, 25.0, 90.0},
      {"line and point", roDimLineElem({{25, -5}, {25, 5}}), roDimPointElem({0, 0}), {0, 10}, 0.0, 1, 25.0, 90.0},
      {"segment itself", roDimLineElem({{0, 0}, {0, 0}}), roDimPointElem({0, 0}), {0, 10}, 0.0, 0, 0, 0},
      {"line parallel to the dimension line",
       roDimPointElem({0, 0}),
       roDimLineElem({{0, 5}, {10, 5}}),
       {0, 10},
       0.0,
       0,
       0,
       0},
      {"lines not parallel",
       roDimLineElem({{0, 0}, {0, 10}}),
       roDimLineElem({{20, 0}, {30, 10}}),
       {0, 30},
       0.0,
       0,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CRoDimLine> d(s.New());
    ASSERT_EQ(d->MakeDimension(c.e1, c.e2, c.pos, c.angle, nullptr), c.ok);
    if (!c.ok) continue;
    auto* t = dynamic_cast<CRoDimText*>(d->FindDimText());
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->GetValue(), c.value, 1e-9);
    EXPECT_NEAR(d->GetExtAngle(), c.ext, 1e-9);
    const DtLine dl = LineOf(d->FindDimensionLine());
    EXPECT_NEAR(Len(dl), c.value, 1e-9);
  }
  std::unique_ptr<CRoDimLine> seg(s.New());
  ASSERT_EQ(seg->MakeDimension(DtLine{{0, 0}, {12, 0}}, DPoint{0, -6}, 0.0, nullptr), 1);
  EXPECT_EQ(seg->FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr), "12");
}

TEST(DimLine, PositionCodes) {
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, -5}, DPoint{10, -5}, DPoint{0, 0}, 0.0, nullptr), 1);
  struct Case {
    DPoint p;
    int inside, code;
  } cases[] = {{{-1, 3}, 0, 0}, {{12, 0}, 0, 6}, {{0, 3}, 1, 1}, {{3, 3}, 1, 2},
               {{5, 7}, 1, 3},  {{7, 3}, 1, 4},  {{10, 1}, 1, 5}};
  for (const Case& c : cases) {
    int where = -1;
    EXPECT_EQ(d->CheckPointPosition(c.p, &where), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(where, c.code) << c.p.x << "," << c.p.y;
  }
}

TEST(DimLine, NarrowTextMovesOutWithLeaderOrExtension) {
  LineSheet s;
  s.info.CharInfo.Height = 5;
  s.info.CharInfo.Width = 4;
  std::unique_ptr<CRoDimLine> wide(s.New());
  ASSERT_EQ(wide->MakeDimension(DPoint{0, 0}, DPoint{40, 0}, DPoint{0, 10}, 0.0, nullptr), 1);
  EXPECT_EQ(wide->GetDimAttr() & DIMATTR_NARROW, 0ul);
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{3, 0}, DPoint{0, 10}, 0.0, nullptr), 1);
  EXPECT_EQ(d->GetDimAttr() & DIMATTR_NARROW, DIMATTR_NARROW);
  // The text goes out onto an extension of the dimension line on side 2.
  ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE2, DIMATTR_SIDE2, nullptr, nullptr), 1);
  CRoDimEntity* x = d->FindExtDimensionLine(1);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->GetDimAttr() & DIMATTR_TEXTCARRIER, DIMATTR_TEXTCARRIER);
  EXPECT_EQ(d->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTCARRIER, 0ul);
  ASSERT_EQ(d->UpdateTextPosition(), 1);
  DPoint base{};
  unsigned char hb = 0;
  d->FindDimText()->GetText(&base, &hb, nullptr, nullptr);
  const DtLine xl = LineOf(x);
  ExpectPoint(base, xl.end.x, xl.end.y);
  EXPECT_GT(xl.end.x, 3.0);
  EXPECT_EQ(hb, 2);
  EXPECT_EQ(d->SetExtDimLine(0, DIMATTR_SIDE1 | DIMATTR_SIDE2, nullptr, nullptr), 0);
  ASSERT_EQ(d->SetExtDimLine(0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(d->FindExtDimensionLine(1), nullptr);
  EXPECT_NE(d->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTCARRIER, 0ul);
  // A leader clears the narrow flag; so does switching the test off.
  ASSERT_EQ(d->AddLeader(DPoint{20, 20}, 1), 1);
  EXPECT_EQ(d->GetDimAttr() & DIMATTR_NARROW, 0ul);
  ASSERT_EQ(d->RemoveLeader(), 1);
  EXPECT_EQ(d->GetDimAttr() & DIMATTR_NARROW, DIMATTR_NARROW);
  CRoDimLine::DisableNarrowProc(1);
  EXPECT_EQ(d->SetNarrowFlag(nullptr), 1);
  EXPECT_EQ(d->GetDimAttr() & DIMATTR_NARROW, 0ul);
  CRoDimLine::DisableNarrowProc(0);
}

// An extension that carries a text wider than it grows to the text's width,
// both measured in drawing units, whatever the dimension's scale.
TEST(DimLine, AnExtensionCarryingAWideTextIsAsLongAsTheText) {
  LineSheet s;
  s.info.CharInfo.Height = 5;
  s.info.CharInfo.Width = 4;
  s.info.DLExtension = 0.5;
  for (const DPoint scale : {DPoint{1, 1}, DPoint{2, 2}, DPoint{0.5, 0.5}}) {
    std::unique_ptr<CRoDimLine> d(s.New());
    ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{3, 0}, DPoint{0, 10}, 0.0, &scale, nullptr), 1);
    ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE2, DIMATTR_SIDE2, nullptr, nullptr), 1);
    DRect r{};
    ASSERT_EQ(d->GetTextRect(&r, nullptr, s.fig.GetFontStyleCtrl()), 1);
    const DtLine x = LineOf(d->FindExtDimensionLine(1));
    EXPECT_NEAR(x.end.x - x.start.x, r.maxX - r.minX, 1e-9) << scale.x;
    EXPECT_NEAR(x.end.y, x.start.y, 1e-9) << scale.x;
  }
}

// Under unequal scales an inclined extension that grows to a wide text gets
// the text's width as a paper length along the scaled direction, brought back
// into the drawing like any paper distance.
TEST(DimLine, AWideTextsExtensionUnderUnequalScales) {
  LineSheet s;
  s.info.CharInfo.Height = 5;
  s.info.CharInfo.Width = 4;
  s.info.DLExtension = 0.5;
  for (const double a : {0.0, 30.0, 90.0}) {
    const DPoint scale{2, 1};
    const DPoint u{std::cos(a * M_PI / 180), std::sin(a * M_PI / 180)}, n{-u.y, u.x};
    std::unique_ptr<CRoDimLine> d(s.New());
    ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{3 * u.x, 3 * u.y}, DPoint{10 * n.x, 10 * n.y}, a, &scale, nullptr),
              1);
    ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE2, DIMATTR_SIDE2, nullptr, nullptr), 1);
    DRect r{};
    ASSERT_EQ(d->GetTextRect(&r, nullptr, s.fig.GetFontStyleCtrl()), 1);
    const double w = r.maxX - r.minX;
    // The paper length of w along the direction whose scaled image is a, and that length as a drawing vector.
    const double k = std::hypot(u.x / scale.x, u.y / scale.y), m = std::hypot(u.x * scale.x, u.y * scale.y);
    const DtLine x = LineOf(d->FindExtDimensionLine(1));
    const DPoint v{x.end.x - x.start.x, x.end.y - x.start.y};
    EXPECT_NEAR(std::hypot(v.x, v.y), w / (k * m), 1e-9) << a;
    EXPECT_NEAR(v.x * n.x + v.y * n.y, 0.0, 1e-9) << a;
    EXPECT_GT(v.x * u.x + v.y * u.y, 0.0) << a;
  }
}

// A narrow text that stays on the dimension line moves off it by the text gap
// when the settings ask for one, and carries the narrow bit; a text with room
// stays at the midpoint.
TEST(DimLine, ANarrowTextOnTheDimensionLineTakesTheGap) {
  struct Case {
    const char* what;
    double to;          // the second point; the first is (0, 0), the line at y = 10
    unsigned long gap;  // bit 2 of the settings' Attr
    double y;
    unsigned long narrow;
  } cases[] = {{"narrow with the gap", 3, 0x4, 12, DIMATTR_NARROW},
               {"narrow without the gap", 3, 0, 10, DIMATTR_NARROW},
               {"room enough", 40, 0x4, 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineSheet s;
    s.info.Attr |= c.gap;
    s.info.TextGapL = 2.0;
    std::unique_ptr<CRoDimLine> d(s.New());
    ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{c.to, 0}, DPoint{0, 10}, 0.0, nullptr), 1);
    ASSERT_EQ(d->GetDimAttr() & DIMATTR_NARROW, c.narrow);
    ASSERT_EQ(d->UpdateTextPosition(), 1);
    DPoint base{};
    d->FindDimText()->GetText(&base, nullptr, nullptr, nullptr);
    ExpectPoint(base, c.to / 2, c.y);
    EXPECT_EQ(d->FindDimText()->GetDimAttr() & DIMATTR_NARROW, c.narrow);
  }
}

// A parameter text with a valid value gives the text that value and its
// dimension scale instead of the measured distance.
TEST(DimLine, AParameterValueReplacesTheMeasuredOne) {
  LineSheet s;
  CRoDimParamText param;
  param.SetDimValue(DSize{7, 0}, 2.0);
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{40, 0}, DPoint{0, 10}, 0.0, nullptr, &param), 1);
  auto* t = dynamic_cast<CRoDimText*>(d->FindDimText());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetDimScale(), 2.0);
  EXPECT_NE(t->GetText(nullptr, nullptr, nullptr, nullptr), "40");
}

// A fixed text takes the parameter's prefix and suffix once.
TEST(DimLine, AFixedTextTakesItsPrefixAndSuffixOnce) {
  LineSheet s;
  CRoDimParamText param;
  param.SetText("ABC", "R", "mm");
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{40, 0}, DPoint{0, 10}, 0.0, nullptr, &param), 1);
  EXPECT_STREQ(d->FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr).GetString(), "RABCmm");
}

TEST(DimLine, NarrowTestSeesThePlacementZoom) {
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{40, 0}, DPoint{0, 10}, 0.0, nullptr), 1);
  ASSERT_EQ(d->GetDimAttr() & DIMATTR_NARROW, 0ul);
  ASSERT_EQ(s.set->SetActiveDtbNo(s.std), 1);
  CRoDtb* dtb = s.set->GetPtr(s.std);
  ArrangeParam ap{};
  ASSERT_TRUE(dtb->GetArrangeParam(&ap));
  struct Case {
    uint32_t cond;
    DPoint zoom;
    bool narrow;
  };
  // Only a placement flagged to zoom, with both factors, widens the text.
  for (const Case& c :
       {Case{1, {6, 6}, true}, Case{0, {6, 6}, false}, Case{1, {6, 0}, false}, Case{1, {1, 1}, false}}) {
    ap.Cond = c.cond;
    ap.Zoom = c.zoom;
    ASSERT_TRUE(dtb->SetArrangeParam(&ap));
    EXPECT_EQ(d->SetNarrowFlag(d->GetScale()), 1);
    EXPECT_EQ((d->GetDimAttr() & DIMATTR_NARROW) != 0, c.narrow) << c.cond << " " << c.zoom.x << " " << c.zoom.y;
  }
  // The text itself keeps its own settings.
  ChrInfo info{};
  d->FindDimText()->RefDtbRecord()->GetDtChar(nullptr, &info, nullptr);
  EXPECT_EQ(info.Width, 4.0);
}

TEST(DimLine, LeaderShelf) {
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 5}, 0.0, nullptr), 1);
  EXPECT_EQ(d->AddLeader(DPoint{5, 5}, 1), 0);
  DRect r{};
  ASSERT_EQ(d->GetTextRect(&r, nullptr, s.fig.GetFontStyleCtrl()), 1);
  const double W = r.maxX - r.minX;
  ASSERT_GT(W, 1.0);
  ASSERT_LT(W, 10.0);
  ASSERT_EQ(d->AddLeader(DPoint{20, 20}, 1), 1);
  CDtPolyLine pl;
  CRoDimEntity* leader = d->FindLeader();
  ASSERT_NE(leader, nullptr);
  ASSERT_TRUE(leader->GetPolyLine(&pl));
  ASSERT_EQ(pl.GetCount(), 3);
  DPoint q{};
  pl.GetPoint(2, &q);
  ExpectPoint(q, 20 + W, 20);
  DPoint base{};
  d->FindDimText()->GetText(&base, nullptr, nullptr, nullptr);
  ExpectPoint(base, 20 + W, 20);
  ASSERT_EQ(d->AddLeader(DPoint{20, 20}, DPoint{30, 25}, 1), 1);
  leader->GetPolyLine(&pl);
  pl.GetPoint(2, &q);
  ExpectPoint(q, 30, 20);
  std::unique_ptr<CRoDimLine> none(s.New());
  EXPECT_EQ(none->RemoveLeader(), 0);
}

TEST(DimLine, StretchAndModify) {
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 5}, 0.0, nullptr), 1);
  const DtLine first = LineOf(d->FindExtLine(0));
  EXPECT_EQ(d->StretchDimension(DtLine{{15, 2}, {16, 2}}, 0), 0);
  ASSERT_EQ(d->StretchDimension(DPoint{15, 2}, 0), 1);
  DtLine dl = LineOf(d->FindDimensionLine());
  ExpectPoint(dl.end, 15, 5);
  EXPECT_EQ(d->FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr), "15");
  ExpectPoint(LineOf(d->FindExtLine(1)).start, 15, 3);
  const DtLine firstAfter = LineOf(d->FindExtLine(0));
  EXPECT_EQ(std::memcmp(&first, &firstAfter, sizeof first), 0);
  ASSERT_EQ(d->ModifyDimension(DPoint{3, 8}, nullptr), 1);
  dl = LineOf(d->FindDimensionLine());
  ExpectPoint(dl.start, 0, 8);
  ExpectPoint(LineOf(d->FindExtLine(0)).end, 0, 10);
  ExpectPoint(d->GetPosition(), 0, 8);
  DPoint base{};
  d->FindDimText()->GetText(&base, nullptr, nullptr, nullptr);
  ExpectPoint(base, 7.5, 8);
  EXPECT_EQ(d->GetBasePoint(2).x, 0.0);
  ExpectPoint(d->GetBasePoint(1), 15, 2);
}

// The lines of every part and the position, to tell whether an edit changed anything.
std::vector<double> Snapshot(CRoDimension* d, const DPoint& pos) {
  std::vector<double> out{pos.x, pos.y};
  POSITION at = d->GetEntHeadPosition();
  while (at != nullptr) {
    CRoDimEntity* p = d->GetEntNext(at);
    if (auto* sub = dynamic_cast<CRoDimension*>(p)) {
      const std::vector<double> inner = Snapshot(sub, DPoint{0, 0});
      out.insert(out.end(), inner.begin(), inner.end());
      continue;
    }
    DtLine l{};
    DPoint b{};
    if (p->GetLine(&l)) out.insert(out.end(), {l.start.x, l.start.y, l.end.x, l.end.y});
    if (!p->GetText(&b, nullptr, nullptr, nullptr).IsEmpty()) out.insert(out.end(), {b.x, b.y});
  }
  return out;
}

// Stretching keeps an automatic text's prefix and suffix around the new value
// and the string of a text that does not follow the settings; both move to the
// new middle, and a leader follows the middle of the new dimension line.
TEST(DimLine, StretchKeepsTheTextsPiecesAndItsLeader) {
  struct Case {
    const char* what;
    const char* text;
    unsigned long attr;  // the settings' Attr: bit 0 makes the value follow them
    bool leader;
    const char* after;
  } cases[] = {{"automatic with prefix and suffix", "", 0x3, false, "R15mm"},
               {"typed by the user", "ABC", 0x2, false, "RABCmm"},
               {"with a leader", "", 0x3, true, "R15mm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineSheet s;
    s.info.Attr = c.attr;
    CRoDimParamText param;
    param.SetText(c.text, "R", "mm");
    std::unique_ptr<CRoDimLine> d(s.New());
    ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 5}, 0.0, nullptr, &param), 1);
    if (c.leader) ASSERT_EQ(d->AddLeader(DPoint{20, 20}, 1), 1);
    ASSERT_EQ(d->StretchDimension(DPoint{15, 0}, 0), 1);
    EXPECT_STREQ(d->FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr).GetString(), c.after);
    if (c.leader) {
      CDtPolyLine pl;
      ASSERT_TRUE(d->FindLeader()->GetPolyLine(&pl));
      DPoint first{}, knee{};
      pl.GetPoint(0, &first);
      pl.GetPoint(1, &knee);
      ExpectPoint(first, 7.5, 5);
      ExpectPoint(knee, 22.5, 20);
      EXPECT_NE(d->FindLeader()->GetDimAttr() & DIMATTR_TEXTCARRIER, 0ul);
    } else {
      DPoint base{};
      d->FindDimText()->GetText(&base, nullptr, nullptr, nullptr);
      ExpectPoint(base, 7.5, 5);
    }
  }
  // Without a leader, removing one changes nothing and succeeds.
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 5}, 0.0, nullptr), 1);
  const std::vector<double> before = Snapshot(d.get(), d->GetPosition());
  EXPECT_EQ(d->RemoveLeader(), 1);
  EXPECT_EQ(Snapshot(d.get(), d->GetPosition()), before);
}

// A move of the dimension line that cannot rebuild one of the extension lines
// is refused and leaves every part where it was: stopping part-way would leave
// the first extension line reaching a dimension line that stayed behind.
TEST(DimLine, ARefusedMoveLeavesEveryPartInPlace) {
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 5}, 0.0, nullptr), 1);
  // A measured line along the dimension line gives the second extension line no foot.
  d->SetElem(1, roDimLineElem(DtLine{{10, 0}, {20, 0}}));
  const std::vector<double> before = Snapshot(d.get(), d->GetPosition());
  EXPECT_EQ(d->ModifyDimension(DPoint{3, 8}, nullptr), 0);
  EXPECT_EQ(Snapshot(d.get(), d->GetPosition()), before);
}

TEST(DimLine, WholeDimensionTransforms) {
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 5}, 0.0, nullptr), 1);
  d->SetDimAngle(350);
  d->Rotate(DPoint{0, 0}, 30);
  EXPECT_EQ(d->GetDimAngle(), 380.0);
  d->SetDimAngle(45);
  EXPECT_EQ(d->Zoom(DPoint{0, 0}, 0.0, 1.0), 0);
  ASSERT_EQ(d->Zoom(DPoint{0, 0}, 2.0, 1.0), 1);
  EXPECT_NEAR(d->GetDimAngle(), atan2d(100 * sind(45), 200 * cosd(45)), 1e-9);
  d->Move(1, 2);
  ExpectPoint(roDimElemFirstPoint(d->GetElem(1)), 11, 2);
}

// Node blocks of every version and size.
TEST(DimLineProc, NodeBlockVersions) {
  CRoDimLineProc proc;
  struct Case {
    const char* name;
    uint32_t version;
    size_t size;
    int ok;
    uint32_t reported;
  } cases[] = {{"v10", 10, 116, 1, 10}, {"v11", 11, 116, 1, 11}, {"v1", 1, 116, 1, 10},
               {"v7", 7, 116, 0, 0},    {"v12", 12, 116, 0, 12}, {"v10-short", 10, 100, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> b = brask_test::DimLineBlock(c.version, 0x1000);
    b.resize(c.size);
    CRoDtbRecord rec;
    rec.SetDtNode("BaseModule::Dimension::Line");
    rec.SetExAttr("CRoDimLineProc", b.data(), static_cast<DWORD>(b.size()));
    DimLineAttr a;
    EXPECT_EQ(proc.GetExAttr(&rec, &a), c.ok);
    EXPECT_EQ(double(a.Version), c.reported);
    double x = 0;
    std::memcpy(&x, &a.Elem2[0], 8);
    if (c.ok) EXPECT_EQ(x, 10.0);
    a.PosX = 99;
    EXPECT_EQ(proc.SetExAttr(&rec, &a), 1);
    EXPECT_EQ(rec.GetExAttrSize(), c.size);
    EXPECT_EQ((proc.GetDimAttr(&rec) & DIMATTR_INVALID) != 0, !c.ok);
  }
}

TEST(DimLineProc, RecordTransformsKeepTheBlock) {
  CRoDimLineProc proc;
  auto rec = [] {
    std::vector<uint8_t> b = brask_test::DimLineBlock(10, 0x1000);
    CRoDtbRecord r;
    r.SetDtNode("BaseModule::Dimension::Line");
    r.SetExAttr("CRoDimLineProc", b.data(), static_cast<DWORD>(b.size()));
    r.ConditionON(DIM_COND_PROCEDURE);
    return r;
  };
  DimLineAttr a;
  CRoDtbRecord m = rec();
  const DPoint v{5, 0};
  proc.PrllRecord(&m, &v);
  proc.GetExAttr(&m, &a);
  EXPECT_EQ(double(a.Elem1[0]), 5.0);
  EXPECT_EQ(double(a.PosX), 5.0);
  struct Rot {
    double from, by, to;
  } rots[] = {{350, 20, 10}, {350, 10, 0}};
  for (const Rot& r : rots) {
    CRoDtbRecord x = rec();
    auto* p = static_cast<DimLineAttr*>(const_cast<void*>(proc.GetExAttr(&x)));
    p->DimAngle = r.from;
    const DPoint o{0, 0};
    proc.RoteRecord(&x, &o, r.by);
    proc.GetExAttr(&x, &a);
    EXPECT_NEAR(double(a.DimAngle), r.to, 1e-9);
  }
  // A uniform zoom keeps both angles; an uneven one turns them, an extension
  // angle above 180 coming back by 180.
  struct Zoom {
    DPoint f;
    double d, e, d2, e2;
  } zooms[] = {{{2, 2}, 45, 90, 45, 90}, {{2, 1}, 45, 90, 26.565051177, 126.869897646}, {{2, 1}, 0, 270, 0, 90}};
  for (const Zoom& zc : zooms) {
    CRoDtbRecord z = rec();
    auto* zb = static_cast<DimLineAttr*>(const_cast<void*>(proc.GetExAttr(&z)));
    zb->DimAngle = zc.d;
    zb->ExtAngle = zc.e;
    const DPoint o{0, 0};
    proc.ZoomRecord(&z, &o, &zc.f, 0);
    proc.GetExAttr(&z, &a);
    EXPECT_NEAR(double(a.DimAngle), zc.d2, 1e-6) << zc.f.x << " " << zc.f.y << " " << zc.d;
    EXPECT_NEAR(double(a.ExtAngle), zc.e2, 1e-6) << zc.f.x << " " << zc.f.y << " " << zc.e;
    EXPECT_NEAR(double(a.PosY), 5.0 * zc.f.y, 1e-9);
  }
  CRoDtbRecord mi = rec();
  static_cast<DimLineAttr*>(const_cast<void*>(proc.GetExAttr(&mi)))->DimAngle = 30;
  const DtLine axis{{0, 0}, {1, 0}};
  proc.MirrRecord(&mi, &axis, 0);
  proc.GetExAttr(&mi, &a);
  EXPECT_NEAR(double(a.DimAngle), 330, 1e-9);
  EXPECT_NEAR(double(a.ExtAngle), 90, 1e-9);
}

TEST(DimLine, WrittenReadBackAndSavedUnchanged) {
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{20, 10}, DPoint{0, 20}, 0.0, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  std::vector<std::vector<uint8_t>> before;
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    const uint8_t* p = r.GetDtbRecordPtr()->exAttr.data;
    before.emplace_back(p, p + r.GetDtbRecordPtr()->exAttr.length);
  }
  CRoDimLine back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0ul);
  EXPECT_EQ(back.GetExtAngle(), 90.0);
  ExpectPoint(roDimElemFirstPoint(back.GetElem(1)), 20, 10);
  back.SetDimInfo(&s.info);
  back.SetModifiedFlag(1, 1);
  ASSERT_NE(back.Update(s.set), 0);
  size_t i = 0;
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    ASSERT_LT(i, before.size());
    const uint8_t* p = r.GetDtbRecordPtr()->exAttr.data;
    const std::vector<uint8_t> now(p, p + r.GetDtbRecordPtr()->exAttr.length);
    for (size_t k = 0; k < now.size() && k < before[i].size(); ++k)
      EXPECT_EQ(now[k], before[i][k]) << "record " << a << " byte " << k;
    EXPECT_EQ(now.size(), before[i].size());
    ++i;
  }
  // Another kind's node is refused.
  CRoDtbRecord node = s.ReadRec(no);
  node.SetDtNode("BaseModule::Dimension::Arc");
  ASSERT_NE(s.set->UpdateRecord(node, 0, 0), 0);
  CRoDimLine other(&s.fig);
  EXPECT_EQ(other.Read(s.set, s.std, no), -1);
}

TEST(DimLine, AfterReadFollowsTheParts) {
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 5}, 0.0, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  // The dimension line's record reversed: the angle follows it.
  CRoDtbRecord line = *d->FindDimensionLine()->RefDtbRecord();
  const DtLine rev{{10, 5}, {0, 5}};
  line.SetDtLine(&rev);
  ASSERT_NE(s.set->UpdateRecord(line, 0, 0), 0);
  CRoDimLine back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  EXPECT_EQ(back.GetDimAngle(), 180.0);
  // Without a dimension line the dimension is invalid.
  s.set->Delete(line);
  CRoDimLine broken(&s.fig);
  broken.Read(s.set, s.std, no);
  EXPECT_EQ(broken.GetDimAttr() & DIMATTR_INVALID, DIMATTR_INVALID);
}

// Reading back after the parts' records were edited one by one: the angle
// follows a dimension line just short of a whole turn, a hidden extension
// line that no longer reaches the dimension line collapses onto its end and
// gives the measured element, a visible one keeps its place.
TEST(DimLine, AfterReadRepairsFromEditedParts) {
  struct Case {
    const char* what;
    DtLine dimLine;
    bool hideFirst;
    double angle;
    DPoint first;      // the first measured element's point after reading
    DPoint firstFoot;  // the first extension line's foot point
    DPoint pos;
  } cases[] = {
      {"just short of a whole turn", {{0, 5}, {10, 5 - 10 * std::tan(1e-9)}}, false, 0.0, {0, 0}, {0, 5}, {0, 5}},
      {"hidden line off the dimension line", {{3, 5}, {10, 5}}, true, 0.0, {3, 5}, {3, 5}, {0, 5}},
      {"visible line off the dimension line", {{3, 5}, {10, 5}}, false, 0.0, {0, 0}, {0, 5}, {0, 5}},
      {"position off the moved line", {{0, 6}, {10, 6}}, false, 0.0, {0, 0}, {0, 5}, {0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineSheet s;
    std::unique_ptr<CRoDimLine> d(s.New());
    ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 5}, 0.0, nullptr), 1);
    const int no = d->Write(s.set, s.std, 0);
    ASSERT_GT(no, 0);
    CRoDtbRecord line = *d->FindDimensionLine()->RefDtbRecord();
    line.SetDtLine(&c.dimLine);
    ASSERT_NE(s.set->UpdateRecord(line, 0, 0), 0);
    if (c.hideFirst) {
      CRoDtbRecord ext = *d->FindExtLine(0)->RefDtbRecord();
      ext.ConditionON(DTB_COND_NODISP);
      ASSERT_NE(s.set->UpdateRecord(ext, 0, 0), 0);
    }
    CRoDimLine back(&s.fig);
    ASSERT_EQ(back.Read(s.set, s.std, no), 0);
    EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0ul);
    EXPECT_EQ(back.GetDimAngle(), c.angle);
    ExpectPoint(back.GetPosition(), c.pos.x, c.pos.y);
    ExpectPoint(roDimElemFirstPoint(back.GetElem(0)), c.first.x, c.first.y);
    auto* e1 = dynamic_cast<CRoDimExtLine*>(back.FindExtLine(0));
    ASSERT_NE(e1, nullptr);
    ExpectPoint(e1->GetFootPoint(), c.firstFoot.x, c.firstFoot.y);
    EXPECT_EQ(back.GetExtAngle(), 90.0);
  }
}

// Reading accepts a longer name that begins with the linear node name; the
// base points come from the extension lines, else from the elements.
TEST(DimLine, NodeNamePrefixAndBasePoints) {
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 5}, 0.0, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node = s.ReadRec(no);
  node.SetDtNode("BaseModule::Dimension::Line2");
  ASSERT_NE(s.set->UpdateRecord(node, 0, 0), 0);
  CRoDimLine back(&s.fig);
  EXPECT_EQ(back.Read(s.set, s.std, no), 0);
  ExpectPoint(back.GetBasePoint(1), 10, 0);
  ExpectPoint(back.GetBasePoint(2), 0, 0);
  EXPECT_EQ(back.GetBaseElem(-1).kind, 0);

  CRoDimLine bare(&s.fig);
  bare.SetElem(0, roDimLineElem(DtLine{{0, 0}, {0, 10}}));
  ExpectPoint(bare.GetBasePoint(0), 0, 5);
  EXPECT_EQ(bare.GetBaseElem(0).kind, 1);
}

// Every record of the dimension through its own procedure, as the store's selection edits do.
void EachRecord(Sheet& s, const std::function<void(CRoEntityProc*, CRoDtbRecord*)>& f) {
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    CRoEntityProc* p = CRoDtbRecord::GetSiEntityProc(r.GetDtbRecordPtr());
    ASSERT_NE(p, nullptr);
    f(p, &r);
    s.set->UpdateRecord(r, 0, 0);
  }
}

TEST(DimLine, ThroughTheStore) {
  struct Case {
    const char* name;
    std::function<void(CRoEntityProc*, CRoDtbRecord*)> op;
    DPoint e1, e2;  // expected base points after reading back
    double angle;
  };
  const DPoint o{0, 0}, two{2, 2}, aniso{2, 1}, shift{5, 5};
  const DtLine xAxis{{0, 0}, {1, 0}};
  const Case cases[] = {
      {"move", [&](CRoEntityProc* p, CRoDtbRecord* r) { p->PrllRecord(r, &shift); }, {5, 5}, {25, 5}, 0},
      {"rotate", [&](CRoEntityProc* p, CRoDtbRecord* r) { p->RoteRecord(r, &o, 90); }, {0, 0}, {0, 20}, 90},
      {"mirror", [&](CRoEntityProc* p, CRoDtbRecord* r) { p->MirrRecord(r, &xAxis, 0); }, {0, 0}, {20, 0}, 0},
      {"zoom", [&](CRoEntityProc* p, CRoDtbRecord* r) { p->ZoomRecord(r, &o, &two, 0); }, {0, 0}, {40, 0}, 0},
      {"zoom x", [&](CRoEntityProc* p, CRoDtbRecord* r) { p->ZoomRecord(r, &o, &aniso, 0); }, {0, 0}, {40, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineSheet s;
    std::unique_ptr<CRoDimLine> d(s.New());
    ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{20, 0}, DPoint{0, 10}, 0.0, nullptr), 1);
    const int no = d->Write(s.set, s.std, 0);
    ASSERT_GT(no, 0);
    EachRecord(s, c.op);
    CRoDimLine back(&s.fig);
    ASSERT_EQ(back.Read(s.set, s.std, no), 0);
    EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0ul);
    const DPoint b1 = back.GetBasePoint(0), b2 = back.GetBasePoint(1);
    const bool swapped = std::fabs(b1.x - c.e2.x) < 1e-6 && std::fabs(b1.y - c.e2.y) < 1e-6;
    ExpectPoint(swapped ? b2 : b1, c.e1.x, c.e1.y);
    ExpectPoint(swapped ? b1 : b2, c.e2.x, c.e2.y);
    EXPECT_NEAR(std::fmod(back.GetDimAngle() + 360.0, 180.0), std::fmod(c.angle, 180.0), 1e-6);
    // The extension lines keep the paper gap of the settings.
    const DtLine e = LineOf(back.FindExtLine(0));
    EXPECT_NEAR(Len(DtLine{swapped ? b2 : b1, e.start}), 1.0, 1e-6);
  }
}

TEST(DimLine, WindowStretchUpdatesTheValue) {
  LineSheet s;
  std::unique_ptr<CRoDimLine> d(s.New());
  ASSERT_EQ(d->MakeDimension(DPoint{0, 0}, DPoint{20, 0}, DPoint{0, 10}, 0.0, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  // The window holds the second side: its whole extension line and the end of the dimension line.
  const DRect win{15, -5, 25, 15};
  const DPoint v{5, 0};
  CRoDimLine cur(&s.fig);
  ASSERT_EQ(cur.Read(s.set, s.std, no), 0);
  CRoDtbRecord line = *cur.FindDimensionLine()->RefDtbRecord();
  CRoDtbRecord ext = *cur.FindExtLine(1)->RefDtbRecord();
  CRoEntityProc* lp = CRoDtbRecord::GetSiEntityProc(line.GetDtbRecordPtr());
  CRoEntityProc* ep = CRoDtbRecord::GetSiEntityProc(ext.GetDtbRecordPtr());
  ASSERT_NE(lp, nullptr);
  ASSERT_NE(ep, nullptr);
  lp->ParmRecord(&line, &v, &win, 1, 2);
  s.set->UpdateRecord(line, 0, 0);
  ep->PrllRecord(&ext, &v);
  s.set->UpdateRecord(ext, 0, 0);
  CRoDimLine back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0ul);
  EXPECT_EQ(back.FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr), "25");
  ExpectPoint(back.GetBasePoint(1), 25, 0);
}

}  // namespace dim_line_test
