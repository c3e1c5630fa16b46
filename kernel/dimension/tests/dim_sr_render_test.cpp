// Tests kernel/dimension/RoDimSR.cpp and RoDimSRPart.cpp through the drawing of a view: a cumulative
// dimension with values on both sides of its origin, one of them crowded onto a bent leader, drawn through
// the draw loop against its leaders, arrows and texts drawn with the view's own primitives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "ScratchDir.h"
#include "dimension/RoDimSR.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/tests/dim_fixture.h"
#include "geometry/DtPolyLine.h"
#include "view/RoVFont.h"
#include "view/RoViewCtrl.h"
#include "view/tests/vfont_test_util.h"

namespace dim_sr_render_test {

using dim_fixture::Sheet;

void DrawPlain(Sheet& ref, CRoDtbRecord& r, const LinAttr& la, int ts, int te, double* scales) {
  LinAttr a = la;
  a.startTip = static_cast<uint8_t>(ts);
  a.endTip = static_cast<uint8_t>(te);
  r.SetLineAttr(&a);
  r.SetTip(ts, te);
  ref.vc->Draw(r.GetDtbRecordPtr(), -1, scales);
}

// Every visible leader and arrow of the parts as a plain record with its tips; the number drawn.
int DrawParts(Sheet& ref, CRoDimSR& sr, const LinAttr& la) {
  int n = 0;
  for (POSITION pos = sr.GetEntHeadPosition(); pos != nullptr;) {
    auto* part = dynamic_cast<CRoDimSRPart*>(sr.GetEntNext(pos));
    if (part == nullptr) continue;
    for (POSITION c = part->GetEntHeadPosition(); c != nullptr;) {
      CRoDimEntity* e = part->GetEntNext(c);
      if (!e->IsVisible() || e->RefDtbRecord()->IsCharType()) continue;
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
      DrawPlain(ref, plain, la, e->GetTips(), e->GetTipe(), scales);
      ++n;
    }
  }
  return n;
}

TEST(DimSRRender, ValuesBothSidesAndCrowdedAgainstTheirGeometry) {
  constexpr int kW = 320, kH = 200;
  brask_test::ScratchDir fontDir("dimsrrender");
  ASSERT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("0123456789.- ")), 1);
  CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
  Sheet s(kW, kH), ref(kW, kH);
  DimInfo di = s.info;
  di.CharInfo.Attr.pen = 1;
  di.ELOffset = 2.0;
  di.ELExtension = 3.0;
  di.LineAttr.endTip = 1;
  di.Attr |= 0x20;  // arrows shown
  CRoDimSR sr(&s.fig);
  sr.SetDimInfo(&di);
  ASSERT_EQ(sr.MakeDimension(DPoint{80, 30}, DPoint{80, 110}, nullptr), 1);
  for (double x : {200.0, 30.0, 204.0, 260.0}) ASSERT_EQ(sr.AddDimension(DPoint{x, 30 + (x - 80) / 20}), 1);
  ASSERT_GT(sr.Write(s.set, s.std, 0), 0);
  const std::vector<COLORREF> got = s.Render();

  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  const int parts = DrawParts(ref, sr, di.LineAttr);
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    if (!r.IsCharType() || r.IsNoDisp()) continue;
    DtbRecChar ch{};
    r.GetDtChar(&ch.point, &ch.info, nullptr);
    CString str;
    r.GetDtCharString(&str);
    ref.vc->Draw(&ch, str.GetString(), -1, -1);
  }
  ref.vc->DrawEnd();
  const std::vector<COLORREF> want = ref.Pixels();
  CRoVFont::SetFontFilePath(nullptr);
  EXPECT_EQ(parts, 5 + 4);  // five leaders, four arrows
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/SR_cumulative.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/SR_cumulative_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 400);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

}  // namespace dim_sr_render_test
