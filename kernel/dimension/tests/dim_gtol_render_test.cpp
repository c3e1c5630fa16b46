// Tests kernel/dimension/RoDimGTolerance.cpp and RoDimGTolLeader.cpp through the drawing of a view: a
// tolerance frame with a circled modifier and datums on a straight leader, a datum standing on its triangle
// with a bent leader and a datum target, drawn through the draw loop against their part geometry drawn with
// the view's own primitives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "ScratchDir.h"
#include "dimension/RoDimGTol.h"
#include "dimension/tests/dim_fixture.h"
#include "geometry/DtPolyLine.h"
#include "view/RoVFont.h"
#include "view/RoViewCtrl.h"
#include "view/tests/vfont_test_util.h"

namespace dim_gtol_render_test {

using dim_fixture::Sheet;

void DrawPlain(Sheet& ref, CRoDtbRecord& r, const LinAttr& la, int ts, int te) {
  LinAttr a = la;
  a.startTip = static_cast<uint8_t>(ts);
  a.endTip = static_cast<uint8_t>(te);
  r.SetLineAttr(&a);
  r.SetTip(ts, te);
  ref.vc->Draw(r.GetDtbRecordPtr(), -1, nullptr);
}

TEST(DimGTolRender, FramesDatumsAndTargetsAgainstTheirGeometry) {
  constexpr int kW = 320, kH = 200;
  brask_test::ScratchDir fontDir("gtolrender");
  ASSERT_EQ(vfont_test::WriteFont(fontDir.Path("g.vfd"), vfont_test::CodesOf("0123456789.MSAφ")), 1);
  CRoVFont::SetFontFilePath(fontDir.Path("g.vfd").c_str());
  Sheet s(kW, kH), ref(kW, kH);
  DimInfo di = s.info;
  di.CharInfo.Attr.pen = 1;
  di.CharInfo.Height = 8.0;
  di.CharInfo.Width = 6.0;
  di.LineAttr.startTip = 1;
  std::vector<std::unique_ptr<CRoDimGTolerance>> dims;
  auto make = [&](const char* tol, const char* d1, const char* d2) {
    auto* f = new CRoDimGTolerance(&s.fig);
    dims.emplace_back(f);
    f->SetDimInfo(&di);
    f->SetTolerance(tol);
    f->SetDatum(d1, d2, nullptr);
    return f;
  };
  ASSERT_EQ(make("0.05M", "A", "A1")->MakeDimension(9, DPoint{20, 150}, DPoint{150, 170}, nullptr), 1);
  ASSERT_EQ(make("Sφ0.1", nullptr, nullptr)->MakeDimension(10, DPoint{20, 110}, nullptr), 1);
  CRoDimGTolerance* datum = make(nullptr, "A", nullptr);
  datum->m_bTriangle = 1;
  ASSERT_EQ(datum->MakeDimension(GTOL_TYPE_DATUM, DPoint{40, 20}, DPoint{40, 70}, DPoint{70, 0}, nullptr), 1);
  ASSERT_EQ(make(nullptr, "A1", "φ5")->MakeDimension(GTOL_TYPE_TARGET, DPoint{150, 20}, DPoint{250, 80}, nullptr), 1);
  for (auto& x : dims) ASSERT_GT(x->Write(s.set, s.std, 0), 0);
  const std::vector<COLORREF> got = s.Render();

  // The reference: every line, polyline and circle as a plain record with its tips, and the texts.
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  int arcs = 0, polys = 0;
  for (auto& x : dims) {
    for (POSITION pos = x->GetEntHeadPosition(); pos != nullptr;) {
      CRoDimEntity* e = x->GetEntNext(pos);
      if (e->IsDeleteNext() || !e->IsVisible() || e->RefDtbRecord()->IsCharType()) continue;
      CRoDtbRecord plain;
      DtLine seg{};
      DtArc arc{};
      CDtPolyLine poly;
      if (e->GetLine(&seg.start, &seg.end)) {
        plain.SetDtLine(&seg);
      } else if (e->GetPolyLine(&poly)) {
        plain.SetDtPolyLine(poly);
        ++polys;
      } else if (e->GetArc(&arc)) {
        plain.SetDtArc(&arc);
        ++arcs;
      } else {
        continue;
      }
      DrawPlain(ref, plain, di.LineAttr, e->GetTips(), e->GetTipe());
    }
  }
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
  EXPECT_EQ(polys, 3);
  EXPECT_EQ(arcs, 5);  // position symbol and the circled M; two of concentricity; the target
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/GTol_frames.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/GTol_frames_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 600);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

}  // namespace dim_gtol_render_test
