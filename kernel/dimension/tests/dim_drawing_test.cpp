// Tests kernel/dimension/RoDimLineProc.cpp, RoDimLSerialProc.cpp, RoDimArcProc.cpp,
// RoDimASerialProc.cpp, RoDimArcLenProc.cpp and RoDimALSerialProc.cpp through a drawing
// file: linear, serial linear, angular, serial angular, arc-length and serial
// arc-length dimensions saved, opened again and drawn the same; so are radius,
// diameter, leader and balloon dimensions (RoDimRadialProc.cpp, RoDimLeader.cpp,
// RoDimBallLeader.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "base/roCalBase.h"
#include "ScratchDir.h"
#include "elements/DtElem.h"
#include "dimension/RoDimALSerial.h"
#include "geometry/DtPolyLine.h"
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcLen.h"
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
  auto* l = new CRoDimArcLen(&s.fig);
  dims.emplace_back(l);
  l->SetDimInfo(&di);
  ASSERT_EQ(l->MakeDimension(2, DtArc{{290, 30}, 20, 0, 90, 0}, DPoint{315, 55}, nullptr), 1);
  auto* ls = new CRoDimALSerial(&s.fig);
  dims.emplace_back(ls);
  ls->SetDimInfo(&di);
  ls->SetOrgArc(DtArc{{210, 225}, 15, 0, 180, 0});
  ls->AddElem(DPoint{210, 240});
  ASSERT_EQ(ls->MakeDimension(2, DPoint{210, 250}, nullptr), 1);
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

namespace dim_drawing_test {

// The procedure name of every top-level node of the standard store, in order.
std::vector<std::string> NodeProcs(Sheet& s) {
  std::vector<std::string> out;
  for (DWORD a : s.Live()) {
    const CRoDtbRecord r = s.ReadRec(a);
    if (r.GetLevel() != 0 || !r.IsNodeType()) continue;
    const char* n = r.GetEntityProcName();
    out.emplace_back(n != nullptr ? n : "");
  }
  return out;
}

// Extension arcs of an angular dimension, each in counter-clockwise order.
std::vector<std::pair<double, double>> ExtArcs(CRoDimension& d) {
  std::vector<std::pair<double, double>> out;
  for (int side : {0, 1}) {
    CRoDimEntity* x = d.FindExtDimensionLine(side);
    if (x == nullptr) continue;
    DtArc a{};
    x->GetArc(&a);
    double st = 0, en = 0;
    if (roCalArcAngleCCW(&a, &st, &en) == 0) st = 0, en = 360;
    out.emplace_back(std::fmod(st + 720.0, 360.0), std::fmod(en + 720.0, 360.0));
  }
  return out;
}

// What reading a stored angular dimension gives: validity, sense and extension arcs.
struct ReadBack {
  unsigned long invalid = 0;
  int cw = -1;
  int members = 0;
  std::vector<std::pair<double, double>> ext;
};

ReadBack ReadNode(Sheet& s, DWORD no) {
  ReadBack out;
  const std::string proc = s.ReadRec(no).GetEntityProcName();
  if (proc == "CRoDimArcProc") {
    CRoDimArc d(&s.fig);
    EXPECT_EQ(d.Read(s.set, s.std, no), 0);
    out.invalid = d.GetDimAttr() & DIMATTR_INVALID;
    out.cw = d.IsCW();
    out.members = 1;
    out.ext = ExtArcs(d);
  } else if (proc == "CRoDimASerialProc") {
    CRoDimASerial d(&s.fig);
    EXPECT_EQ(d.Read(s.set, s.std, no), 0);
    out.invalid = d.GetDimAttr() & DIMATTR_INVALID;
    out.cw = d.IsCW();
    out.members = d.GetDimensionCount();
    for (int i = 0; i < out.members; ++i) {
      auto m = ExtArcs(*d.FindDimension(i));
      out.ext.insert(out.ext.end(), m.begin(), m.end());
    }
  } else {
    ADD_FAILURE() << "node of " << proc;
  }
  return out;
}

std::vector<DWORD> TopNodes(Sheet& s) {
  std::vector<DWORD> out;
  for (DWORD a : s.Live()) {
    const CRoDtbRecord r = s.ReadRec(a);
    if (r.GetLevel() == 0 && r.IsNodeType()) out.push_back(a);
  }
  return out;
}

// Angular dimensions of both senses with extension arcs, single and serial,
// stay the same valid dimensions through two saves and openings.
TEST(DimDrawing, AngularDimensionsWithExtensionArcsSurviveSaving) {
  brask_test::ScratchDir dir("dimextarcs");
  const std::string first = dir.Path("a.zpw"), second = dir.Path("b.zpw");
  std::vector<ReadBack> made;
  {
    Sheet s;
    s.info.DLExtension = 5;
    for (int cw : {0, 1}) {
      CRoDimArc a(&s.fig);
      a.SetDimInfo(&s.info);
      a.SetCircle(DPoint{50, 50}, 30, cw);
      ASSERT_EQ(a.MakeDimension(DPoint{90, 50}, DPoint{50, 90}, DPoint{50, 50}, DPoint{70, 70}, nullptr), 1);
      ASSERT_EQ(a.IsCW(), cw);
      ASSERT_EQ(a.SetExtDimLine(0x300000, 0x200000, nullptr, nullptr), 1);
      ASSERT_EQ(ExtArcs(a).size(), 2u);
      ASSERT_GT(a.Write(s.set, s.std, 0), 0);
    }
    for (int cw : {0, 1}) {
      CRoDimASerial r(&s.fig);
      r.SetDimInfo(&s.info);
      r.SetCWFlag(cw);
      r.SetPointCenter(DPoint{200, 50});
      const double y = cw ? -1 : 1;
      for (const DPoint& p : {DPoint{210, 50}, DPoint{200, 50 + 10 * y}, DPoint{190, 50}})
        ASSERT_GE(r.AddElemAndSort(PointElem(p), 1), 0);
      // On a small radius the spans are narrow and take extension arcs.
      ASSERT_EQ(r.MakeDimension(DPoint{203, 50}, nullptr), 1);
      ASSERT_EQ(r.GetDimensionCount(), 2);
      ASSERT_EQ(r.IsCW(), cw);
      int ext = 0;
      for (int i = 0; i < 2; ++i) ext += static_cast<int>(ExtArcs(*r.FindDimension(i)).size());
      ASSERT_GT(ext, 0);
      ASSERT_GT(r.Write(s.set, s.std, 0), 0);
    }
    for (DWORD no : TopNodes(s)) made.push_back(ReadNode(s, no));
    ASSERT_EQ(made.size(), 4u);
    for (const ReadBack& m : made) EXPECT_EQ(m.invalid, 0u);
    ASSERT_EQ(s.fig.Save(first.c_str(), 0, nullptr), 1);
  }
  const std::vector<std::string> procs{"CRoDimArcProc", "CRoDimArcProc", "CRoDimASerialProc", "CRoDimASerialProc"};
  for (const std::string& path : {first, second}) {
    SCOPED_TRACE(path);
    Sheet back;
    ASSERT_EQ(back.fig.Load(path.c_str(), 0, 1), 1);
    EXPECT_EQ(NodeProcs(back), procs);
    const std::vector<DWORD> nodes = TopNodes(back);
    ASSERT_EQ(nodes.size(), made.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
      SCOPED_TRACE(i);
      const ReadBack got = ReadNode(back, nodes[i]);
      EXPECT_EQ(got.invalid, 0u);
      EXPECT_EQ(got.cw, made[i].cw);
      EXPECT_EQ(got.members, made[i].members);
      ASSERT_EQ(got.ext.size(), made[i].ext.size());
      for (size_t k = 0; k < got.ext.size(); ++k) {
        EXPECT_NEAR(got.ext[k].first, made[i].ext[k].first, 1e-9);
        EXPECT_NEAR(got.ext[k].second, made[i].ext[k].second, 1e-9);
      }
    }
    if (path == first) ASSERT_EQ(back.fig.Save(second.c_str(), 0, nullptr), 1);
  }
}

}  // namespace dim_drawing_test
