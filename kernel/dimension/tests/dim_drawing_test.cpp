// Tests kernel/dimension/RoDimLineProc.cpp, RoDimLSerialProc.cpp, RoDimArcProc.cpp and
// RoDimASerialProc.cpp through a drawing file: linear, serial linear, angular
// and serial angular dimensions saved, opened again and drawn the same; so are
// radius, diameter, leader and balloon dimensions (RoDimRadialProc.cpp,
// RoDimLeader.cpp, RoDimBallLeader.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "ScratchDir.h"
#include "elements/DtElem.h"
#include "geometry/DtPolyLine.h"
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimLeader.h"
#include "dimension/RoDimLine.h"
#include "dimension/RoDimRadial.h"
#include "dimension/tests/dim_fixture.h"
#include "view/RoVFont.h"
#include "view/tests/vfont_test_util.h"

namespace dim_drawing_test {

using dim_fixture::Sheet;

DtElement PointElem(const DPoint& p) {
  DtElement e{};
  roSetElementBody(&e, ROELEM_POINT, p);
  return e;
}

// Every kind of this layer, written into the sheet's standard store.
void BuildEveryKind(Sheet& s) {
  DimInfo di = s.info;
  di.LineAttr.startTip = 1;
  di.LineAttr.endTip = 1;
  std::vector<std::unique_ptr<CRoDimension>> dims;
  auto* h = new CRoDimLine(&s.fig);
  dims.emplace_back(h);
  h->SetDimInfo(&di);
  ASSERT_EQ(h->MakeDimension(DPoint{20, 20}, DPoint{140, 20}, DPoint{20, 50}, 0.0, nullptr), 1);
  auto* v = new CRoDimLine(&s.fig);
  dims.emplace_back(v);
  v->SetDimInfo(&di);
  ASSERT_EQ(v->MakeDimension(DPoint{170, 20}, DPoint{190, 120}, DPoint{215, 20}, 90.0, nullptr), 1);
  auto* c = new CRoDimLSerial(&s.fig);
  dims.emplace_back(c);
  c->SetDimInfo(&di);
  for (double px : {20.0, 60.0, 110.0, 150.0}) c->AddElem(DPoint{px, 70});
  ASSERT_EQ(c->MakeDimension(DPoint{20, 100}, 0.0, 0.0, 2, nullptr), 1);
  auto* a = new CRoDimArc(&s.fig);
  dims.emplace_back(a);
  a->SetDimInfo(&di);
  ASSERT_EQ(a->MakeDimension(DPoint{330, 140}, DPoint{250, 220}, DPoint{250, 140}, DPoint{300, 180}, nullptr), 1);
  auto* r = new CRoDimASerial(&s.fig);
  dims.emplace_back(r);
  r->SetDimInfo(&di);
  r->SetPointCenter(DPoint{100, 180});
  for (const DPoint& p : {DPoint{160, 180}, DPoint{100, 240}, DPoint{40, 180}}) r->AddElemAndSort(PointElem(p), 1);
  ASSERT_EQ(r->MakeDimension(DPoint{150, 180}, nullptr), 1);
  // Radius, diameter, leader and balloon.
  const DtArc arc{{290, 50}, 15, 0, 360, DTARC_FULL};
  auto* rad = new CRoDimRadius(&s.fig);
  dims.emplace_back(rad);
  rad->SetDimInfo(&di);
  rad->SetTarget(&arc);
  rad->SetRadiusLine(1);
  ASSERT_EQ(rad->MakeDimension(DPoint{330, 80}, nullptr, nullptr), 1);
  const DtArc circle{{290, 110}, 12, 0, 360, DTARC_FULL};
  auto* dia = new CRoDimDiameter(&s.fig);
  dims.emplace_back(dia);
  dia->SetDimInfo(&di);
  dia->SetTarget(&circle);
  dia->SetRadiusLine(1);
  ASSERT_EQ(dia->MakeDimension(DPoint{296, 110}, nullptr, nullptr), 1);
  auto* lead = new CRoDimLeader(&s.fig);
  dims.emplace_back(lead);
  lead->SetDimInfo(&di);
  CDtPolyLine lp;
  for (const DPoint& p : {DPoint{170, 135}, DPoint{200, 150}}) lp.AddPoint(&p);
  ASSERT_EQ(lead->MakeDimension(lp, DPoint{230, 151}, "12", nullptr), 1);
  auto* ball = new CRoDimBalloon(&s.fig);
  dims.emplace_back(ball);
  di.Ballrad = 8.0;
  ball->SetDimInfo(&di);
  CDtPolyLine bp;
  for (const DPoint& p : {DPoint{300, 230}, DPoint{340, 245}}) bp.AddPoint(&p);
  ASSERT_EQ(ball->MakeDimension(bp, "3", nullptr), 1);
  for (auto& d : dims) ASSERT_GT(d->Write(s.set, s.std, 0), 0);
}

TEST(DimDrawing, EveryKindSavedReopenedAndDrawnTheSame) {
  constexpr int kW = 360, kH = 260;
  brask_test::ScratchDir dir("dimdrawing");
  ASSERT_EQ(vfont_test::WriteFont(dir.Path("d.vfd"), vfont_test::CodesOf("0123456789.")), 1);
  CRoVFont::SetFontFilePath(dir.Path("d.vfd").c_str());
  const std::string path = dir.Path("dims.zpw");
  std::vector<COLORREF> before;
  {
    Sheet s(kW, kH);
    BuildEveryKind(s);
    if (HasFatalFailure()) return;
    before = s.Render();
    EXPECT_GT(brask_test::InkCount(before), 800);
    brask_test::WritePng(brask_test::GoldenDir("dimension") + "/every_kind.png", before.data(), kW, kH);
    ASSERT_EQ(s.fig.Save(path.c_str(), 0, nullptr), 1);
    if (const char* out = std::getenv("BRASK_DIM_DRAWING")) ASSERT_EQ(s.fig.Save(out, 0, nullptr), 1);
  }
  Sheet back(kW, kH);
  ASSERT_EQ(back.fig.Load(path.c_str(), 0, 1), 1);
  const std::vector<COLORREF> after = back.Render();
  CRoVFont::SetFontFilePath(nullptr);
  int diff = 0;
  for (size_t i = 0; i < after.size(); ++i) diff += after[i] != before[i];
  EXPECT_EQ(diff, 0);
}

}  // namespace dim_drawing_test
