// Tests kernel/dimension/RoDimLine.cpp, kernel/dimension/RoDimLSerialBuild.cpp,
// kernel/dimension/RoDimLSerialSArrow.cpp and kernel/dimension/RoDimExtLine.cpp
// through the drawing of a view.
// Linear dimensions (horizontal, vertical, narrow with the text carried out)
// a serial linear dimension with a narrow span and one-sided-arrow dimensions
// with the text near the free end, drawn through the draw
// loop against the part geometry the test expects, drawn with the view's own
// primitives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "ScratchDir.h"
#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimLine.h"
#include "dimension/tests/dim_fixture.h"
#include "view/RoVFont.h"
#include "view/RoViewCtrl.h"
#include "view/tests/vfont_test_util.h"

namespace dim_line_render_test {

using dim_fixture::Sheet;

struct Expected {
  DPoint a, b;
  int tipS, tipE;
};

void ExpectLineRecord(CRoDimEntity* e, const Expected& x) {
  ASSERT_NE(e, nullptr);
  DtLine l{};
  ASSERT_TRUE(e->GetLine(&l));
  EXPECT_NEAR(l.start.x, x.a.x, 1e-9);
  EXPECT_NEAR(l.start.y, x.a.y, 1e-9);
  EXPECT_NEAR(l.end.x, x.b.x, 1e-9);
  EXPECT_NEAR(l.end.y, x.b.y, 1e-9);
  int s = -1, t = -1;
  e->GetTip(&s, &t);
  EXPECT_EQ(s, x.tipS);
  EXPECT_EQ(t, x.tipE);
}

TEST(DimLineRender, EveryKindAgainstItsExpectedGeometry) {
  constexpr int kW = 360, kH = 220;
  brask_test::ScratchDir fontDir("dimlinerender");
  ASSERT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("0123456789.")), 1);
  CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
  Sheet s(kW, kH), ref(kW, kH);
  DimInfo di = s.info;
  di.ELOffset = 1.0;
  di.ELExtension = 2.0;
  di.DLExtension = 5.0;
  di.CharInfo.Attr.pen = 1;
  di.LineAttr.startTip = 1;
  di.LineAttr.endTip = 1;
  std::vector<Expected> lines;
  std::vector<CRoDimEntity*> parts;
  auto expect = [&](CRoDimEntity* e, Expected x) {
    ExpectLineRecord(e, x);
    parts.push_back(e);
    lines.push_back(x);
  };
  std::vector<std::unique_ptr<CRoDimension>> dims;

  // Horizontal.
  auto* h = new CRoDimLine(&s.fig);
  dims.emplace_back(h);
  h->SetDimInfo(&di);
  ASSERT_EQ(h->MakeDimension(DPoint{20, 20}, DPoint{140, 20}, DPoint{20, 60}, 0.0, nullptr), 1);
  expect(h->FindExtLine(0), {{20, 21}, {20, 62}, 0, 0});
  expect(h->FindExtLine(1), {{140, 21}, {140, 62}, 0, 0});
  expect(h->FindDimensionLine(), {{20, 60}, {140, 60}, 1, 1});
  // Vertical.
  auto* v = new CRoDimLine(&s.fig);
  dims.emplace_back(v);
  v->SetDimInfo(&di);
  ASSERT_EQ(v->MakeDimension(DPoint{180, 20}, DPoint{200, 120}, DPoint{230, 20}, 90.0, nullptr), 1);
  expect(v->FindExtLine(0), {{181, 20}, {232, 20}, 0, 0});
  expect(v->FindExtLine(1), {{201, 120}, {232, 120}, 0, 0});
  expect(v->FindDimensionLine(), {{230, 20}, {230, 120}, 1, 1});
  // Narrow, the text carried out on an extension of the dimension line.
  auto* n = new CRoDimLine(&s.fig);
  dims.emplace_back(n);
  n->SetDimInfo(&di);
  ASSERT_EQ(n->MakeDimension(DPoint{280, 20}, DPoint{282, 20}, DPoint{280, 60}, 0.0, nullptr), 1);
  ASSERT_TRUE(n->GetDimAttr() & DIMATTR_NARROW);
  ASSERT_EQ(n->SetExtDimLine(DIMATTR_SIDE2, DIMATTR_SIDE2, nullptr, nullptr), 1);
  ASSERT_EQ(n->UpdateTextPosition(), 1);
  expect(n->FindExtLine(0), {{280, 21}, {280, 62}, 0, 0});
  expect(n->FindExtLine(1), {{282, 21}, {282, 62}, 0, 0});
  expect(n->FindDimensionLine(), {{280, 60}, {282, 60}, 1, 1});
  DtLine x{};
  ASSERT_TRUE(n->FindExtDimensionLine(1)->GetLine(&x));
  EXPECT_GE(x.end.x - 282.0, 5.0);  // at least the settings' length, more for a wider text
  expect(n->FindExtDimensionLine(1), {{282, 60}, {x.end.x, 60}, 1, 0});
  // Serial: wide, narrow, wide; the shared extension lines drawn once.
  auto* c = new CRoDimLSerial(&s.fig);
  dims.emplace_back(c);
  c->SetDimInfo(&di);
  for (double px : {20.0, 80.0, 82.0, 150.0}) c->AddElem(DPoint{px, 140});
  ASSERT_EQ(c->MakeDimension(DPoint{20, 180}, 0.0, 0.0, 2, nullptr), 1);
  ASSERT_EQ(c->GetDimensionCount(), 3);
  EXPECT_FALSE(c->FindExtLine(1, 0)->IsVisible());
  EXPECT_FALSE(c->FindExtLine(2, 0)->IsVisible());
  expect(c->FindExtLine(0, 0), {{20, 141}, {20, 182}, 0, 0});
  expect(c->FindExtLine(0, 1), {{80, 141}, {80, 182}, 0, 0});
  expect(c->FindExtLine(1, 1), {{82, 141}, {82, 182}, 0, 0});
  expect(c->FindExtLine(2, 1), {{150, 141}, {150, 182}, 0, 0});
  expect(c->FindDimensionLine(0), {{20, 180}, {80, 180}, 1, 1});
  expect(c->FindDimensionLine(1), {{80, 180}, {82, 180}, 0, 0});
  expect(c->FindDimensionLine(2), {{82, 180}, {150, 180}, 1, 1});
  for (auto& d : dims) ASSERT_GT(d->Write(s.set, s.std, 0), 0);
  const std::vector<COLORREF> got = s.Render();

  // The reference: the expected lines and the stored texts with the view's primitives.
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    CRoDtbRecord r;
    const DtLine l{lines[i].a, lines[i].b};
    r.SetDtLine(&l);
    LinAttr la = di.LineAttr;
    la.startTip = static_cast<uint8_t>(lines[i].tipS);
    la.endTip = static_cast<uint8_t>(lines[i].tipE);
    r.SetLineAttr(&la);
    r.SetTip(lines[i].tipS, lines[i].tipE);
    ref.vc->Draw(r.GetDtbRecordPtr(), -1, nullptr);
  }
  int texts = 0;
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    if (!r.IsCharType() || r.IsNoDisp()) continue;
    DtbRecChar ch{};
    r.GetDtChar(&ch.point, &ch.info, nullptr);
    CString str;
    r.GetDtCharString(&str);
    ref.vc->Draw(&ch, str.GetString(), -1, -1);
    ++texts;
  }
  ref.vc->DrawEnd();
  EXPECT_EQ(texts, 6);
  const std::vector<COLORREF> want = ref.Pixels();
  CRoVFont::SetFontFilePath(nullptr);
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/linear_kinds.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/linear_kinds_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 800);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

TEST(DimLineRender, OneSidedArrowsAgainstTheirExpectedGeometry) {
  constexpr int kW = 240, kH = 160;
  brask_test::ScratchDir fontDir("dimsarrowrender");
  ASSERT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("0123456789.")), 1);
  CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
  Sheet s(kW, kH), ref(kW, kH);
  DimInfo di = s.info;
  di.ELOffset = 1.0;
  di.ELExtension = 2.0;
  di.CharInfo.Attr.pen = 1;
  di.LineAttr.startTip = 1;
  di.LineAttr.endTip = 1;
  struct Case {
    double mx, rx, px, y;  // measured (mx, y - 40), reference line x = rx, position (px, y)
    int m;
  };
  const std::vector<Case> cases{{200, 100, 20, 60, 1}, {30, 120, 220, 140, 0}};
  std::vector<Expected> lines;
  std::vector<DPoint> bases;
  std::vector<std::unique_ptr<CRoDimLSerial>> dims;
  for (const Case& c : cases) {
    auto* d = new CRoDimLSerial(&s.fig);
    dims.emplace_back(d);
    d->SetDimInfo(&di);
    ASSERT_EQ(d->MakeDimSArrow(DtLine{{c.rx, 0}, {c.rx, 10}}, roDimPointElem(DPoint{c.mx, c.y - 40}), DPoint{c.px, c.y},
                               0.0, nullptr, nullptr),
              1);
    ASSERT_EQ(d->GetMesPointIndex(nullptr), c.m);
    const Expected ext{{c.mx, c.y - 39}, {c.mx, c.y + 2}, 0, 0};
    const Expected dl = c.m == 1 ? Expected{{c.px, c.y}, {c.mx, c.y}, 0, 1} : Expected{{c.mx, c.y}, {c.px, c.y}, 1, 0};
    ExpectLineRecord(d->FindExtLine(0, c.m), ext);
    ExpectLineRecord(d->FindDimensionLine(0), dl);
    EXPECT_FALSE(d->FindExtLine(0, 1 - c.m)->IsVisible());
    lines.push_back(ext);
    lines.push_back(dl);
    // The text half its width from the free end, towards the arrow.
    DRect r{};
    double zero = 0.0;
    ASSERT_TRUE(d->FindDimText(0)->GetTextRect(&r, &zero, s.fig.GetFontStyleCtrl()));
    const double half = (r.maxX - r.minX) / 2;
    bases.push_back(DPoint{c.m == 1 ? c.px + half : c.px - half, c.y});
    ASSERT_GT(d->Write(s.set, s.std, 0), 0);
  }
  const std::vector<COLORREF> got = s.Render();

  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  for (const Expected& x : lines) {
    CRoDtbRecord r;
    const DtLine l{x.a, x.b};
    r.SetDtLine(&l);
    LinAttr la = di.LineAttr;
    la.startTip = static_cast<uint8_t>(x.tipS);
    la.endTip = static_cast<uint8_t>(x.tipE);
    r.SetLineAttr(&la);
    r.SetTip(x.tipS, x.tipE);
    ref.vc->Draw(r.GetDtbRecordPtr(), -1, nullptr);
  }
  // The texts: their strings and character settings as stored, at the expected base points.
  size_t texts = 0;
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    if (!r.IsCharType() || r.IsNoDisp()) continue;
    ASSERT_LT(texts, bases.size());
    DtbRecChar ch{};
    r.GetDtChar(&ch.point, &ch.info, nullptr);
    EXPECT_NEAR(ch.point.x, bases[texts].x, 1e-9);
    ch.point = bases[texts];
    CString str;
    r.GetDtCharString(&str);
    EXPECT_STREQ(str.GetString(), texts == 0 ? "100" : "90");
    ref.vc->Draw(&ch, str.GetString(), -1, -1);
    ++texts;
  }
  ref.vc->DrawEnd();
  EXPECT_EQ(texts, cases.size());
  const std::vector<COLORREF> want = ref.Pixels();
  CRoVFont::SetFontFilePath(nullptr);
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/one_sided_arrows.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/one_sided_arrows_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 200);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

}  // namespace dim_line_render_test
