// Tests kernel/dimension/RoDimFinishMake.cpp through the drawing of a view: finish marks (open V with the
// extension line and its texts, a row of closed triangles, the inscribed circle and the corner circle on an
// arc, the wave mark, the leader form) drawn through the draw loop against the part geometry the test
// expects, drawn with the view's own primitives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "base/roCalArc.h"
#include "ScratchDir.h"
#include "base/roCalBase.h"
#include "dimension/RoDimFinish.h"
#include "dimension/tests/dim_fixture.h"
#include "geometry/DtPolyLine.h"
#include "view/RoVFont.h"
#include "view/RoViewCtrl.h"
#include "view/tests/vfont_test_util.h"

namespace dim_finish_render_test {

using dim_fixture::Sheet;

DPoint Pol(DPoint o, double a, double d) { return DPoint{o.x + d * cosd(a), o.y + d * sind(a)}; }

// The expected geometry of a new-style mark of finish size fs at foot F with base direction a and scale 1:
// its legs, bar, long leg and extension line of length ext, drawn as plain records.
void DrawV(Sheet& ref, const LinAttr& la, DPoint F, double a, double fs, bool bar, double ext, bool leg = true) {
  const DPoint P1 = Pol(F, a + 120, fs), P2 = Pol(F, a + 60, fs), P3 = Pol(F, a + 60, 2 * fs);
  std::vector<DtLine> lines{{F, P1}, {F, P2}};
  if (leg) lines.push_back({P2, P3});
  if (bar) lines.push_back({P1, P2});
  if (ext > 0) lines.push_back({P3, Pol(P3, a, ext)});
  for (const DtLine& l : lines) {
    CRoDtbRecord r;
    r.SetDtLine(&l);
    r.SetLineAttr(&la);
    ref.vc->Draw(r.GetDtbRecordPtr(), -1, nullptr);
  }
}

void DrawCircle(Sheet& ref, const LinAttr& la, DPoint c, double r) {
  CRoDtbRecord rec;
  const DtArc arc{c, r, 0, 360, DTARC_FULL};
  rec.SetDtArc(&arc);
  rec.SetLineAttr(&la);
  ref.vc->Draw(rec.GetDtbRecordPtr(), -1, nullptr);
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

TEST(DimFinishRender, MarksOnLinesAndArcsAgainstTheirGeometry) {
  constexpr int kW = 320, kH = 200;
  constexpr double fs = 12.0;
  brask_test::ScratchDir fontDir("dimfinishrender");
  ASSERT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("0123456789.")), 1);
  CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
  Sheet s(kW, kH), ref(kW, kH);
  DimInfo di = s.info;
  di.CharInfo.Attr.pen = 1;
  di.FinishSize = fs;
  di.LineAttr.startTip = 0;
  std::vector<std::unique_ptr<CRoDimFinish>> marks;
  auto mark = [&]() {
    marks.push_back(std::make_unique<CRoDimFinish>(&s.fig));
    marks.back()->SetDimInfo(&di);
    return marks.back().get();
  };
  // Open V with the extension line on a line, standing above it; a short comment.
  CRoDimFinish* m1 = mark();
  m1->SetElem(DtLine{{10, 20}, {150, 20}});
  m1->SetType(0, 1, 1);
  m1->SetComment("8");
  ASSERT_EQ(m1->MakeDimension(DPoint{30, 20}, nullptr), 1);
  // A row of three closed triangles below a line (base direction 180).
  CRoDimFinish* m2 = mark();
  m2->SetElem(DtLine{{10, 180}, {150, 180}});
  m2->SetType(1, 1, 3);
  const DPoint below{100, 100};
  m2->SetPointDrawOrg(below);
  ASSERT_EQ(m2->MakeDimension(DPoint{100, 180}, nullptr), 1);
  // The inscribed circle with the corner circle on the top of an arc.
  CRoDimFinish* m3 = mark();
  m3->SetElem(DtArc{{240, 40}, 50, 0, 180, 0});
  m3->SetType(2, 1, 1);
  m3->SetFlags(DIMFINISH_CORNER_CIRCLE);
  ASSERT_EQ(m3->MakeDimension(DPoint{240, 95}, nullptr), 1);
  // The leader form.
  CRoDimFinish* m4 = mark();
  m4->SetType(0, 0, 1);
  ASSERT_EQ(m4->MakeDimension(DPoint{170, 150}, DPoint{200, 120}, DPoint{240, 140}, nullptr), 1);
  for (auto& m : marks) ASSERT_GT(m->Write(s.set, s.std, 0), 0);
  const std::vector<COLORREF> got = s.Render();

  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  const LinAttr la = di.LineAttr;
  DrawV(ref, la, {30, 20}, 0, fs, false, fs);
  DrawV(ref, la, {100, 180}, 180, fs, true, fs);
  for (int i = 1; i < 3; ++i) {
    const DPoint F{100 + i * fs, 180};
    DrawV(ref, la, F, 180, fs, true, 0, false);
  }
  const double rIn = fs / (2 * std::sqrt(3.0));
  // On the arc at its top the base direction is 0.
  DrawV(ref, la, {240, 90}, 0, fs, false, fs);
  DrawCircle(ref, la, {240, 90 + 2 * rIn}, rIn);
  DrawCircle(ref, la, Pol({240, 90}, 60, 2 * fs), rIn);
  // Leader: the shelf at y 120 from (200, 120) to K = (240 + fs, 120), the V above the foot (240, 120).
  DrawV(ref, la, {240, 120}, 0, fs, false, 0);
  CDtPolyLine pl;
  for (const DPoint& p : {DPoint{170, 150}, DPoint{200, 120}, DPoint{240 + fs, 120}}) pl.AddPoint(&p);
  CRoDtbRecord lead;
  lead.SetDtPolyLine(pl);
  lead.SetLineAttr(&la);
  ref.vc->Draw(lead.GetDtbRecordPtr(), -1, nullptr);
  DrawTexts(s, ref);
  ref.vc->DrawEnd();
  const std::vector<COLORREF> want = ref.Pixels();
  CRoVFont::SetFontFilePath(nullptr);
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/Finish_marks.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/Finish_marks_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 300);
  EXPECT_EQ(Diff(got, want), 0);
}

TEST(DimFinishRender, WaveMarkAgainstItsArcs) {
  constexpr int kW = 160, kH = 100;
  constexpr double fs = 30.0;
  Sheet s(kW, kH), ref(kW, kH);
  DimInfo di = s.info;
  di.FinishSize = fs;
  CRoDimFinish w(&s.fig);
  w.SetDimInfo(&di);
  w.SetElem(DtLine{{0, 30}, {160, 30}});
  w.SetOldType(0, 1);
  ASSERT_EQ(w.MakeDimension(DPoint{80, 30}, nullptr), 1);
  ASSERT_GT(w.Write(s.set, s.std, 0), 0);
  const std::vector<COLORREF> got = s.Render();
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  const DPoint F{80, 30};
  const double R = 2 * fs / 3;
  const DPoint W0{F.x - fs, F.y}, Q1{F.x - fs / 2, F.y + R}, Q2{F.x, F.y + R / 2}, Q3{F.x + fs / 2, F.y},
      Q4{F.x + fs, F.y + R};
  const DPoint arcs[2][3] = {{W0, Q1, Q2}, {Q2, Q3, Q4}};
  for (const auto& a : arcs) {
    DtArc arc{};
    ASSERT_EQ(roCalArc3p(&a[0], &a[1], &a[2], &arc), 1);
    CRoDtbRecord r;
    r.SetDtArc(&arc);
    r.SetLineAttr(&di.LineAttr);
    ref.vc->Draw(r.GetDtbRecordPtr(), -1, nullptr);
  }
  ref.vc->DrawEnd();
  const std::vector<COLORREF> want = ref.Pixels();
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/Finish_wave.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/Finish_wave_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 60);
  EXPECT_EQ(Diff(got, want), 0);
}

// The marks of the first render saved into a drawing file, opened again and drawn the same.
TEST(DimFinishRender, SavedReopenedAndDrawnTheSame) {
  constexpr int kW = 200, kH = 120;
  brask_test::ScratchDir dir("dimfinishfile");
  ASSERT_EQ(vfont_test::WriteFont(dir.Path("d.vfd"), vfont_test::CodesOf("0123456789.")), 1);
  CRoVFont::SetFontFilePath(dir.Path("d.vfd").c_str());
  const std::string path = dir.Path("finish.zpw");
  std::vector<COLORREF> before;
  {
    Sheet s(kW, kH);
    DimInfo di = s.info;
    di.FinishSize = 10.0;
    CRoDimFinish a(&s.fig), b(&s.fig), c(&s.fig);
    for (CRoDimFinish* m : {&a, &b, &c}) m->SetDimInfo(&di);
    a.SetElem(DtLine{{10, 20}, {100, 20}});
    a.SetType(1, 1, 2);
    a.SetRoughUpper("6.3");
    a.SetCutOff("0.8");
    ASSERT_EQ(a.MakeDimension(DPoint{40, 20}, nullptr), 1);
    b.SetElem(DtArc{{150, 60}, 30, 0, 360, DTARC_FULL});
    b.SetOldType(1, 3);
    b.SetRoughUpper("25");
    const DPoint inside{150, 60};
    b.SetPointDrawOrg(inside);
    ASSERT_EQ(b.MakeDimension(DPoint{150, 95}, nullptr), 1);
    c.SetElem(DtLine{{10, 100}, {100, 100}});
    c.SetOldType(0, 1);
    c.SetRoughUpper("12.5");
    ASSERT_EQ(c.MakeDimension(DPoint{50, 100}, nullptr), 1);
    for (CRoDimFinish* m : {&a, &b, &c}) ASSERT_GT(m->Write(s.set, s.std, 0), 0);
    before = s.Render();
    EXPECT_GT(brask_test::InkCount(before), 150);
    brask_test::WritePng(brask_test::GoldenDir("dimension") + "/Finish_saved.png", before.data(), kW, kH);
    ASSERT_EQ(s.fig.Save(path.c_str(), 0, nullptr), 1);
  }
  Sheet back(kW, kH);
  ASSERT_EQ(back.fig.Load(path.c_str(), 0, 1), 1);
  const std::vector<COLORREF> after = back.Render();
  CRoVFont::SetFontFilePath(nullptr);
  EXPECT_EQ(Diff(after, before), 0);
}

}  // namespace dim_finish_render_test
