// Tests kernel/dimension/RoDimRadius.cpp, RoDimDiameter.cpp, RoDimLeader.cpp and RoDimBallLeader.cpp
// through the drawing of a view: radius, diameter, leader and balloon dimensions drawn through the draw
// loop against the part geometry the test expects, drawn with the view's own primitives; a balloon whose
// lead line is clipped at its circle against the line cut at the circle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "ScratchDir.h"
#include "dimension/RoDimLeader.h"
#include "dimension/RoDimRadial.h"
#include "dimension/tests/dim_fixture.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "geometry/DtPolyLine.h"
#include "view/RoVFont.h"
#include "view/RoViewCtrl.h"
#include "view/tests/vfont_test_util.h"

namespace dim_kinds_render_test {

using dim_fixture::Sheet;

// Draws a record of the given geometry with the line attribute and tips, as the view draws plain records.
void DrawPlain(Sheet& ref, CRoDtbRecord& r, const LinAttr& la, int ts, int te, double* scales = nullptr) {
  LinAttr a = la;
  a.startTip = static_cast<uint8_t>(ts);
  a.endTip = static_cast<uint8_t>(te);
  r.SetLineAttr(&a);
  r.SetTip(ts, te);
  ref.vc->Draw(r.GetDtbRecordPtr(), -1, scales);
}

void DrawTexts(Sheet& s, Sheet& ref) {
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    if (!r.IsCharType() || r.IsNoDisp()) continue;
    DtbRecChar ch{};
    r.GetDtChar(&ch.point, &ch.info, nullptr);
    CString str;
    r.GetDtCharString(&str);
    ref.vc->Draw(&ch, str.GetString(), -1, -1);
  }
}

int Diff(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  int d = 0;
  for (size_t i = 0; i < a.size(); ++i) d += a[i] != b[i];
  return d;
}

TEST(DimKindsRender, RadialLeaderAndBalloonAgainstTheirGeometry) {
  constexpr int kW = 320, kH = 200;
  brask_test::ScratchDir fontDir("dimkindsrender");
  ASSERT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("0123456789.R")), 1);
  CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
  Sheet s(kW, kH), ref(kW, kH);
  DimInfo di = s.info;
  di.CharInfo.Attr.pen = 1;
  di.LineAttr.startTip = 1;
  di.LineAttr.endTip = 1;
  di.Ballrad = 10.0;
  std::vector<std::unique_ptr<CRoDimension>> dims;
  // Radius: the text on the shown line.
  auto* r = new CRoDimRadius(&s.fig);
  dims.emplace_back(r);
  r->SetDimInfo(&di);
  const DtArc arc{{60, 60}, 40, 0, 360, DTARC_FULL};
  r->SetTarget(&arc);
  r->SetRadiusLine(1);
  ASSERT_EQ(r->MakeDimension(DPoint{80, 60}, nullptr, nullptr), 1);
  // Diameter with a leader, arrows outside.
  auto* d = new CRoDimDiameter(&s.fig);
  dims.emplace_back(d);
  di.DLExtension = 8.0;
  d->SetDimInfo(&di);
  const DtArc c2{{200, 60}, 30, 0, 360, DTARC_FULL};
  d->SetTarget(&c2);
  d->SetRadiusLine(1);
  d->SetMark(0);
  ASSERT_EQ(d->MakeDimension(DPoint{250, 110}, nullptr, nullptr), 1);
  // Leader with a shelf.
  auto* l = new CRoDimLeader(&s.fig);
  dims.emplace_back(l);
  l->SetDimInfo(&di);
  CDtPolyLine lp;
  for (const DPoint& p : {DPoint{20, 130}, DPoint{50, 170}}) lp.AddPoint(&p);
  ASSERT_EQ(l->MakeDimension(lp, DPoint{90, 172}, "12", nullptr), 1);
  // Balloon.
  auto* b = new CRoDimBalloon(&s.fig);
  dims.emplace_back(b);
  b->SetDimInfo(&di);
  CDtPolyLine bp;
  for (const DPoint& p : {DPoint{140, 130}, DPoint{200, 170}}) bp.AddPoint(&p);
  ASSERT_EQ(b->MakeDimension(bp, "7", nullptr), 1);
  for (auto& x : dims) ASSERT_GT(x->Write(s.set, s.std, 0), 0);
  const std::vector<COLORREF> got = s.Render();

  // The reference: every visible line, polyline and balloon as a plain record with its tips, and the texts.
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  int parts = 0;
  for (auto& x : dims) {
    for (POSITION pos = x->GetEntHeadPosition(); pos != nullptr;) {
      CRoDimEntity* e = x->GetEntNext(pos);
      if (e->IsDeleteNext() || !e->IsVisible() || e->RefDtbRecord()->IsCharType()) continue;
      CRoDtbRecord plain;
      DtLine seg{};
      CDtPolyLine poly;
      if (e->GetLine(&seg.start, &seg.end))
        plain.SetDtLine(&seg);
      else if (e->GetPolyLine(&poly))
        plain.SetDtPolyLine(poly);
      else
        continue;
      double scales[2] = {1.0, 1.0};
      if (auto* t = dynamic_cast<CRoDimTipArrow*>(e)) {
        scales[0] = t->GetScaleTips();
        scales[1] = t->GetScaleTipe();
      }
      DrawPlain(ref, plain, di.LineAttr, e->GetTips(), e->GetTipe(), scales);
      ++parts;
    }
  }
  DrawTexts(s, ref);
  ref.vc->DrawEnd();
  const std::vector<COLORREF> want = ref.Pixels();
  CRoVFont::SetFontFilePath(nullptr);
  EXPECT_EQ(parts, 6);
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/radial_leader_balloon.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/radial_leader_balloon_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 400);
  EXPECT_EQ(Diff(got, want), 0);
}

TEST(DimKindsRender, BalloonLeaderStopsAtItsCircle) {
  constexpr int kW = 200, kH = 120;
  Sheet s(kW, kH), ref(kW, kH);
  CRoLineStyleCtrl* styles = s.fig.GetLineStyleCtrl();
  ASSERT_NE(styles, nullptr);
  int dashed = 0;
  for (int n = 1; n < 16 && dashed == 0; ++n)
    if (CRoLineStyle* st = styles->GetStyle(n); st != nullptr && !st->IsSolid()) dashed = n;
  ASSERT_GT(dashed, 0);
  DimInfo di = s.info;
  di.LineAttr.style = static_cast<uint8_t>(dashed);
  di.LineAttr.startTip = 0;
  di.Attr |= 0x400;  // the lead line is clipped at the balloon
  const double unit = s.fig.GetTipInfoCtrl()->GetTipSize();
  di.Ballrad = 30.0;
  CRoDimBalloon b(&s.fig);
  b.SetDimInfo(&di);
  CDtPolyLine bp;
  for (const DPoint& p : {DPoint{10, 60}, DPoint{140, 60}}) bp.AddPoint(&p);
  ASSERT_EQ(b.MakeDimension(bp, nullptr, nullptr), 1);
  ASSERT_GT(b.Write(s.set, s.std, 0), 0);
  const std::vector<COLORREF> got = s.Render();

  // The reference: the line cut where it meets the circle, and the circle, both dashed.
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  CRoDtbRecord line, circle;
  const DtLine seg{{10, 60}, {110, 60}};
  line.SetDtLine(&seg);
  DrawPlain(ref, line, di.LineAttr, 0, 0);
  const DtArc c{{140, 60}, 30.0, 0, 360, DTARC_FULL};
  circle.SetDtArc(&c);
  DrawPlain(ref, circle, di.LineAttr, 0, 0);
  ref.vc->DrawEnd();
  const std::vector<COLORREF> want = ref.Pixels();
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/balloon_clipped.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/balloon_clipped_reference.png", want.data(), kW, kH);
  EXPECT_GT(unit, 0.0);
  EXPECT_GT(brask_test::InkCount(got), 100);
  // Nothing of the line inside the circle.
  int inside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      DPoint p;
      POINT px{x, y};
      s.vc->Translate(0, &px, &p);
      if (std::hypot(p.x - 140, p.y - 60) < 27.0) inside += got[size_t(y) * kW + size_t(x)] != 0xFFFFFF;
    }
  EXPECT_EQ(inside, 0);
  // The line as the cut line, pixel for pixel, up to the circle (whose dashes start elsewhere).
  int diff = 0, circleInk = 0, refCircleInk = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      DPoint p;
      POINT px{x, y};
      s.vc->Translate(0, &px, &p);
      const size_t i = size_t(y) * kW + size_t(x);
      if (p.x < 105.0) diff += got[i] != want[i];
      if (std::hypot(p.x - 140, p.y - 60) > 27.0 && p.x >= 105.0) {
        circleInk += got[i] != 0xFFFFFF;
        refCircleInk += want[i] != 0xFFFFFF;
      }
    }
  EXPECT_EQ(diff, 0);
  EXPECT_NEAR(circleInk, refCircleInk, refCircleInk / 5);
}

// A balloon lead line whose tips are both gone is not drawn by its
// procedure: the answer is 0 and the view stays blank.
TEST(DimKindsRender, BalloonLeadLineWithoutTipsIsNotDrawn) {
  constexpr int kW = 120, kH = 80;
  Sheet s(kW, kH);
  CRoDimBalloon b(&s.fig);
  DimInfo di = s.info;
  di.Ballrad = 10.0;
  b.SetDimInfo(&di);
  CDtPolyLine bp;
  for (const DPoint& p : {DPoint{10, 40}, DPoint{80, 40}}) bp.AddPoint(&p);
  ASSERT_EQ(b.MakeDimension(bp, nullptr, nullptr), 1);
  ASSERT_GT(b.Write(s.set, s.std, 0), 0);
  CRoDtbRecord rec = *b.FindLeader()->RefDtbRecord();
  rec.SetTip(0, 0);
  CRoDimBallLeaderProc proc;
  s.Clear();
  ASSERT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
  EXPECT_EQ(proc.DrawElem(&rec, s.vc, 0), 0);
  s.vc->DrawEnd();
  EXPECT_EQ(brask_test::InkCount(s.Pixels()), 0);
  rec.SetTip(0, 5);
  ASSERT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
  EXPECT_EQ(proc.DrawElem(&rec, s.vc, 0), 1) << "with the balloon it is drawn";
  s.vc->DrawEnd();
  EXPECT_GT(brask_test::InkCount(s.Pixels()), 0);
}

}  // namespace dim_kinds_render_test
