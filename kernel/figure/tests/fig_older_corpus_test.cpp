// Tests kernel/figure/RoFigFile.cpp and kernel/figure/RoVersionModify.cpp.
// A corpus of one drawing in the stored form of every older writer (older
// header block, data versions, cell layout, attributes, store set and
// character styles): each loads, draws pixel for pixel like the drawing
// written by the current writer, and is saved again in the current form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FigBytes.h"
#include "FuzzCorpus.h"
#include "OlderDrawings.h"
#include "ScratchDir.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "dimension/RoDimEntity.h"
#include "database/RoUndoCtrl.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/RoDimension.h"
#include "entities/RoArrangeCtrl.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoTip.h"
#include "figure/roFigCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoVFont.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "view/tests/vfont_test_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fig_older_corpus_test {

using Bytes = std::vector<uint8_t>;
constexpr int kW = 400, kH = 300;

// The drawing's records drawn in their own colours into one view that shows
// drawing units as pixels.
std::vector<COLORREF> Render(CRoFig& fig) {
  HDC dc = brask::CreateMemoryDC(kW, kH);
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  const RECT all{0, 0, kW, kH};
  FillRect(dc, &all, white);
  DeleteObject(white);
  CRoViewCtrl* vc = fig.GetViewCtrl();
  const int pos = vc->Add(nullptr, -1);
  CRoView* view = vc->GetAt(pos);
  const int no = view->GetNo();
  const DRect area{0, 0, double(kW), double(kH)};
  view->SetArea(&all, &area, &area, 0);
  EXPECT_EQ(vc->DrawBegin(no, dc, 0), 1);
  vc->Draw(-1, -1, -1);
  vc->DrawEnd();
  const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
  std::vector<COLORREF> out(p, p + size_t(kW) * kH);
  for (COLORREF& c : out) c &= 0xFFFFFF;
  vc->Remove(no);
  DeleteDC(dc);
  return out;
}

// The scene: every record kind, tips, a text in a character style, nested
// groups with an attribute record, a placed part and a dimension, all with
// colours that 8-bit older attributes can hold.
struct Scene {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);

  Scene() {
    fig.GetFigInt()->SetLCID(1041, 0);
    const DRect area{0, 0, double(kW), double(kH)};
    fig.GetFigInt()->SetArea(&area, 0);
    // Tip sizes an older writer could hold: the arrow as one length L
    // (cos 15 L by 2 sin 15 L) and, for the oldest, the circle L / 2.
    const float length = 12.0f;
    const DSize arrow{float(length * std::cos(M_PI / 12)), float(2 * length * std::sin(M_PI / 12))};
    fig.GetTipInfoCtrl()->SetTipSize(&arrow, 0);
    fig.GetTipInfoCtrl()->SetTipSize(double(length / 2), 0);

    const LinAttr red{1, 3, 0, 1, 4, 0};
    const LinAttr green{2, 4, 2, 0, 0, 0};
    const DtLine l1{{20, 20}, {180, 40}};
    set->Write(std, 0, &l1, &red);
    DtArc arc{};
    arc.center = DPoint{100, 150};
    arc.radius = 40;
    arc.start = 10;
    arc.end = 250;
    set->Write(std, 0, &arc, &green);
    DtEllipse e{};
    e.center = DPoint{280, 80};
    e.radius1 = 60;
    e.radius2 = 25;
    e.rotation = 20;
    e.end = 360;
    e.flags = DTARC_FULL;
    set->Write(std, 0, &e, &red);
    std::vector<DPoint> pts{{220, 160}, {300, 170}, {320, 240}, {240, 260}, {210, 230}, {230, 200}, {250, 190}};
    DtPolyLine pl{};
    pl.count = static_cast<int>(pts.size());
    pl.points = pts.data();
    pl.flags = DTPOLY_CLOSED;
    set->Write(std, 0, &pl, &green);
    const PntAttr dot{1, 5, 1};
    const DPoint p{50, 250};
    set->Write(std, 0, &p, &dot);

    CRoCharStyle style;
    style.SetName("注記");
    ChrInfo info{14.0, 10.0, 1.0, 15.0, 0.0, 2.0, ChrAttr{1, 6, 0, 0, 0, 1, 0}};
    style.SetChrInfo(&info, 0);
    fig.GetCharStyleCtrl()->Add(style, 7);
    const DPoint at{30, 80};
    set->Write(std, 0, &at, 7, "0123 4567 0123 4567 0123");

    DWORD group = 0;
    set->WriteNodeBegin(std, "BaseModule::Group::outer", 0, &group);
    const DtLine l2{{150, 270}, {390, 290}};
    set->Write(std, 0, &l2, &green);
    set->WriteNodeBegin(std, "BaseModule::Group::inner", 0, nullptr);
    const DtLine l3{{150, 280}, {390, 250}};
    set->Write(std, 0, &l3, &red);
    set->NodeEnd(std, -1);
    const char note[] = "an attribute record of the group";
    set->WriteAttr(std, note, sizeof note);
    set->NodeEnd(std, -1);

    CRoArrangeCtrl parts(&fig);
    const int arrNo = parts.GetArrangeDtbNo();
    _ArrangeExAttr def{};
    def.Zoom = DPoint{1, 1};
    // Two definitions: the second lies behind the first's cells, which the
    // older layout numbers differently.
    parts.WriteBegin(arrNo, -1, "BaseModule::Figure::first", 0, &def, nullptr);
    const DtLine d1{{0, 0}, {10, 10}};
    set->Write(arrNo, 0, &d1, &red);
    set->Write(arrNo, 0, &at, 7, "0123456789");
    parts.WriteEnd(arrNo);
    const DWORD second = parts.WriteBegin(arrNo, -1, "BaseModule::Figure::second", 0, &def, nullptr);
    const DtLine d2{{0, 0}, {30, 0}}, d3{{30, 0}, {15, 20}};
    set->Write(arrNo, 0, &d2, &green);
    set->Write(arrNo, 0, &d3, &green);
    parts.WriteEnd(arrNo);
    _ArrangeExAttr place{};
    place.Link = second;
    place.Pos = DPoint{330, 20};
    place.Angle = 30;
    place.Zoom = DPoint{2, 1.5};
    parts.WriteBegin(std, 0, "BaseModule::Figure::second", 0, &place, nullptr);
    parts.WriteEnd(std);

    DimInfo dimInfo{};
    fig.GetFigInt()->GetDimInfo(&dimInfo);
    dimInfo.CharInfo.Height = 8.0;
    dimInfo.CharInfo.Width = 6.0;
    dimInfo.LineAttr = LinAttr{1, 2, 0, 1, 1, 0};
    auto dim = std::make_unique<CRoDimension>(&fig);
    dim->SetDimInfo(&dimInfo);
    auto* line = new CRoDimEntity(&fig);
    line->SetLine(DPoint{40, 110}, DPoint{180, 110}, DIMATTR_DIMLINE);
    line->SetTip(1, 1);
    dim->AddEntTail(line, 1);
    auto* e1 = new CRoDimEntity(&fig);
    e1->SetLine(DPoint{40, 95}, DPoint{40, 113}, DIMATTR_EXTLINE | DIMATTR_SIDE1);
    dim->AddEntTail(e1, 1);
    auto* e2 = new CRoDimEntity(&fig);
    e2->SetLine(DPoint{180, 95}, DPoint{180, 113}, DIMATTR_EXTLINE | DIMATTR_SIDE2);
    dim->AddEntTail(e2, 1);
    auto* t = new CRoDimEntity(&fig);
    t->SetText(DPoint{110, 112}, 1, 0, 0.0, "140", DIMATTR_TEXT);
    dim->AddEntTail(t, 1);
    EXPECT_GT(dim->Write(set, std, 0), 0);

    // A dimension line whose tips point outwards at 1.5 times the size.
    auto arrows = std::make_unique<CRoDimension>(&fig);
    arrows->SetDimInfo(&dimInfo);
    auto* tip = new CRoDimTipArrow(&fig);
    tip->SetLine(DPoint{60, 200}, DPoint{160, 210}, 0);
    tip->SetTip(1, 7);
    tip->SetDirectTip(2, 2);
    tip->SetScaleTip(1.5, 1.5, 1);
    arrows->AddEntTail(tip, 1);
    EXPECT_GT(arrows->Write(set, std, 0), 0);
  }
};

// Older writers kept the tip arrows of dimensions in the 36-byte block of
// version 10.
void OlderTipArrowBlocks(CRoFig& fig) {
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoUndoDisable off(&fig);
  int n = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(std)); ++a) {
    CRoDtbRecord r;
    if (set->Read(std, a, &r) < 0 || r.IsDelete()) continue;
    DWORD size = 0;
    const auto* block = static_cast<const uint8_t*>(r.GetExAttr("CRoDimTipArrowProc", &size));
    if (block == nullptr || size != 56) continue;
    uint8_t older[36];
    std::memcpy(older, block, sizeof older);
    const uint32_t version = 10;
    std::memcpy(older + 8, &version, 4);
    r.DelEntityProc("CRoDimTipArrowProc");
    r.SetEntityProc("CRoDimTipArrowProc", older, sizeof older);
    ASSERT_EQ(set->UpdateRecord(r, 0, 0), 1);
    ++n;
  }
  EXPECT_EQ(n, 1);
}

// Live records of a store with everything that a reader gives of them, in
// address order.
std::vector<std::string> Records(CRoFig& fig, const char* store) {
  std::vector<std::string> out;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int no = set->FindName(store);
  for (DWORD a = 1; no >= 0 && a <= static_cast<DWORD>(set->GetRecordCount(no)); ++a) {
    CRoDtbRecord r;
    const int got = set->Read(no, a, &r);
    if (got < 0 || (got & 1) != 0) continue;
    uint8_t image[DTB_RECORD_IMAGE_SIZE];
    roDtbRecordToImage(r.GetDtbRecordPtr(), image);
    std::string s(reinterpret_cast<const char*>(image), DTB_IMAGE_STRING);
    const DtbRecord* d = r.GetDtbRecordPtr();
    s.append(reinterpret_cast<const char*>(d->string.data), d->string.data != nullptr ? d->string.length : 0);
    s.append(reinterpret_cast<const char*>(d->exAttr.data), d->exAttr.data != nullptr ? d->exAttr.length : 0);
    s.append(reinterpret_cast<const char*>(d->subExAttr.data),
             d->subExAttr.data != nullptr ? d->subExAttr.length : 0);
    for (uint32_t i = 0; i < d->pointBuffer.count; ++i)
      s.append(reinterpret_cast<const char*>(&d->pointBuffer.points[i]), sizeof(DPoint));
    out.push_back(std::move(s));
  }
  return out;
}

class FigOlderCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vfont_test::WriteFont(dir_.Path("c.vfd"), vfont_test::CodesOf("0123456789 ")), 1);
    CRoVFont::SetFontFilePath(dir_.Path("c.vfd").c_str());
  }
  void TearDown() override { CRoVFont::SetFontFilePath(nullptr); }
  brask_test::ScratchDir dir_{"fig_older_corpus"};
};

TEST_F(FigOlderCorpus, EveryOlderFormLoadsDrawsAndSavesAsTheCurrentDrawing) {
  Scene scene;
  CRoFig twin;
  ASSERT_TRUE(brask_test::LoadFigBytes(twin, brask_test::SaveFigBytes(scene.fig)));
  const std::vector<COLORREF> want = Render(twin);
  // The scene draws something of every kind.
  size_t inked = 0;
  for (COLORREF c : want) inked += c != 0xFFFFFF;
  ASSERT_GT(inked, 2000u);

  for (const brask_test::OlderForm& form : brask_test::OlderForms()) {
    SCOPED_TRACE(form.name);
    const Bytes older = brask_test::OlderDrawingBytes(scene.fig, form, OlderTipArrowBlocks);
    ASSERT_FALSE(older.empty());
    uint32_t format = 0, data = 0;
    std::memcpy(&format, older.data() + 27, 4);
    std::memcpy(&data, older.data() + 23, 4);
    ASSERT_EQ(format, form.format);
    ASSERT_EQ(data, form.data);
    // The corpus joins the loader's fuzz corpus.
    brask_test::FeedSeed(LLVMFuzzerTestOneInput, "kernel/fuzz/corpus", std::string("older-form-") + form.name + ".zpw",
                         older);

    CRoFig got;
    ASSERT_TRUE(brask_test::LoadFigBytes(got, older));
    EXPECT_EQ(got.GetFigInt()->GetDataVersion(), form.data > FIGCTRL_VERSION ? form.data : FIGCTRL_VERSION);
    for (const char* store : {DTBCTRL_STANDARD_NAME, DTBCTRL_ARRANGE_NAME})
      EXPECT_EQ(Records(got, store), Records(twin, store)) << store;
    const std::vector<COLORREF> drawn = Render(got);
    size_t differ = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differ += drawn[i] != want[i];
    EXPECT_EQ(differ, 0u) << "pixels drawn otherwise than the current drawing";

    // Saved again, it is a drawing of the current writer.
    const Bytes saved = brask_test::SaveFigBytes(got);
    ASSERT_GE(saved.size(), size_t(FIGCTRL_SIZE));
    std::memcpy(&format, saved.data() + 27, 4);
    std::memcpy(&data, saved.data() + 23, 4);
    EXPECT_EQ(format, FIGCTRL_VERSION);
    EXPECT_EQ(data, FIGCTRL_VERSION);
    CRoFig again;
    ASSERT_TRUE(brask_test::LoadFigBytes(again, saved));
    EXPECT_EQ(Records(again, DTBCTRL_STANDARD_NAME), Records(twin, DTBCTRL_STANDARD_NAME));
    EXPECT_EQ(Render(again), want);

    // The stored corpus file of the form, as it was written, draws the same.
    const std::filesystem::path dir = brask_test::CorpusFolder("kernel/fuzz/corpus");
    if (dir.empty()) continue;
    std::ifstream in(dir / (std::string("older-form-") + form.name + ".zpw"), std::ios::binary);
    ASSERT_TRUE(in.good()) << form.name;
    const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CRoFig kept;
    ASSERT_TRUE(brask_test::LoadFigBytes(kept, stored));
    EXPECT_EQ(Render(kept), want);
  }
}

}  // namespace fig_older_corpus_test
