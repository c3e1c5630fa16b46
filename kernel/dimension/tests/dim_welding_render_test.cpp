// Tests kernel/dimension/RoDimWelding.cpp and RoDimWeldingProc.cpp through the drawing of a view: the
// seventeen weld marks and a symbol on the reference line of its lead line drawn through the draw loop,
// against their lines, arcs and lead line drawn by the test with the view's own primitives; the same
// symbols saved in a drawing file, opened again and drawn the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "ScratchDir.h"
#include "dimension/RoDimWelding.h"
#include "dimension/tests/dim_fixture.h"
#include "geometry/DtPolyLine.h"
#include "view/RoViewCtrl.h"

namespace dim_welding_render_test {

using dim_fixture::Sheet;

void DrawPlain(Sheet& ref, CRoDtbRecord& r, const LinAttr& la, int ts, int te) {
  LinAttr a = la;
  a.startTip = static_cast<uint8_t>(ts);
  a.endTip = static_cast<uint8_t>(te);
  r.SetLineAttr(&a);
  r.SetTip(ts, te);
  ref.vc->Draw(r.GetDtbRecordPtr(), -1, nullptr);
}

DimInfo RenderInfo(const Sheet& s) {
  DimInfo di = s.info;
  di.WeldSize = 12.0;
  di.WeldExtension = 6.0;
  di.LineAttr.startTip = 1;
  return di;
}

// Every type on a grid and a type-2 mark on the reference line of a lead line, written into the sheet.
void BuildSymbols(Sheet& s, const DimInfo& di, std::vector<std::unique_ptr<CRoDimWelding>>& dims) {
  for (int type = 0; type < DIMWELD_TYPES; ++type) {
    auto w = std::make_unique<CRoDimWelding>(&s.fig);
    w->SetDimInfo(&di);
    const DPoint at{20.0 + 55.0 * (type % 6), 170.0 - 60.0 * (type / 6)};
    ASSERT_EQ(w->MakeDimension(type, at, nullptr), 1) << type;
    dims.push_back(std::move(w));
  }
  auto lead = std::make_unique<CRoDimWelding>(&s.fig);
  lead->SetDimInfo(&di);
  CDtPolyLine lp;
  for (const DPoint& p : {DPoint{350, 20}, DPoint{330, 50}}) lp.AddPoint(&p);
  ASSERT_EQ(lead->MakeDimension(2, lp, DPoint{290, 0}, nullptr), 1);
  dims.push_back(std::move(lead));
  for (auto& w : dims) ASSERT_GT(w->Write(s.set, s.std, 0), 0);
}

TEST(DimWeldingRender, EveryMarkAndALeadLineAgainstTheirGeometry) {
  constexpr int kW = 360, kH = 200;
  Sheet s(kW, kH), ref(kW, kH);
  const DimInfo di = RenderInfo(s);
  std::vector<std::unique_ptr<CRoDimWelding>> dims;
  BuildSymbols(s, di, dims);
  if (HasFatalFailure()) return;
  const std::vector<COLORREF> got = s.Render();

  // The reference: every line, arc and the lead line as plain records with their tips.
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  int lines = 0, arcs = 0, polys = 0;
  for (auto& w : dims) {
    for (POSITION pos = w->GetEntHeadPosition(); pos != nullptr;) {
      CRoDimEntity* e = w->GetEntNext(pos);
      CRoDtbRecord plain;
      DtLine seg{};
      DtArc arc{};
      CDtPolyLine poly;
      if (e->GetLine(&seg.start, &seg.end)) {
        plain.SetDtLine(&seg);
        ++lines;
      } else if (e->GetArc(&arc)) {
        plain.SetDtArc(&arc);
        ++arcs;
      } else if (e->GetPolyLine(&poly)) {
        plain.SetDtPolyLine(poly);
        ++polys;
      } else {
        continue;
      }
      DrawPlain(ref, plain, di.LineAttr, e->GetTips(), e->GetTipe());
    }
  }
  ref.vc->DrawEnd();
  const std::vector<COLORREF> want = ref.Pixels();
  EXPECT_EQ(lines, 45);
  EXPECT_EQ(arcs, 4);
  EXPECT_EQ(polys, 1);
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/Weld_marks.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/Weld_marks_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 600);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

TEST(DimWeldingRender, SavedReopenedAndDrawnTheSame) {
  constexpr int kW = 360, kH = 200;
  brask_test::ScratchDir dir("dimwelding");
  const std::string path = dir.Path("weld.zpw");
  std::vector<COLORREF> before;
  {
    Sheet s(kW, kH);
    std::vector<std::unique_ptr<CRoDimWelding>> dims;
    BuildSymbols(s, RenderInfo(s), dims);
    if (HasFatalFailure()) return;
    before = s.Render();
    ASSERT_EQ(s.fig.Save(path.c_str(), 0, nullptr), 1);
  }
  Sheet back(kW, kH);
  ASSERT_EQ(back.fig.Load(path.c_str(), 0, 1), 1);
  int nodes = 0;
  for (DWORD a : back.Live()) {
    CRoDtbRecord r = back.ReadRec(a);
    if (!r.IsNodeType()) continue;
    CRoDimWeldingProc proc;
    DimWeldAttr attr;
    EXPECT_EQ(proc.GetExAttr(&r, &attr), 1);
    EXPECT_FALSE(attr.DimAttr & DIMATTR_INVALID);
    ++nodes;
  }
  EXPECT_EQ(nodes, DIMWELD_TYPES + 1);
  const std::vector<COLORREF> after = back.Render();
  int diff = 0;
  for (size_t i = 0; i < after.size(); ++i) diff += after[i] != before[i];
  EXPECT_EQ(diff, 0);
}

}  // namespace dim_welding_render_test
