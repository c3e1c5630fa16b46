// Tests commands/output/CadPreview.cpp: the printer and plotter preview
// commands driven by clicks and operation events on the server tests'
// drawing (200 x 100, shown 1:1) with free points: areas added, refused,
// stepped back, reordered and deleted, the operation flags, the overlays
// drawn and erased, the hand-over to the preview frame and the plotter's
// single area. The printer is a queue of the printer tests' private spooler;
// the preview frame is a recording stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "PreviewKit.h"
#include "base/roCalBase.h"
#include "base/roStrHelper.h"
#include "command/RoOverlapFrame.h"
#include "figure/RoFigHold.h"
#include "output/BraskPreview.h"
#include "output/CadPreview.h"
#include "property/RoProperties.h"
#include "ui/uiwnd.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "figure/RoFig.h"

namespace preview_commands_test {

// What the last preview frame was handed.
struct FrameLog {
  int opened = 0;
  std::vector<DRect> areas;
  int areaOperation = -100;
  int outputOperation = -100;
  int scaleMode = -1;
  const DRect* plotArea = nullptr;
};
FrameLog& Frames() {
  static FrameLog log;
  return log;
}

// Stands in for the preview: opens without windows, closes on demand.
class RecordingFrame : public CRoOverlapFrame {
 public:
  int DoCreate() override { return 1; }
  int OnCreateOverlap(CFrameWnd*) override { return 1; }
  void OnCloseOverlap(CFrameWnd*) override {}
};
std::unique_ptr<RecordingFrame>& LastFrame() {
  static std::unique_ptr<RecordingFrame> frame;
  return frame;
}

class TestPrinterPreview : public CCadPrinterPreviewSelArea {
  DECLARE_DYNCREATE(TestPrinterPreview)

 protected:
  CRoOverlapFrame* CreateFrame() override {
    std::unique_ptr<CBraskPrintPreviewFrame> real(static_cast<CBraskPrintPreviewFrame*>(CCadPrinterPreview::CreateFrame()));
    FrameLog& log = Frames();
    ++log.opened;
    log.areas.assign(real->m_pAreas, real->m_pAreas + real->m_nAreaCount);
    log.areaOperation = real->m_nAreaOperation;
    log.outputOperation = real->m_nOutputOperation;
    log.scaleMode = real->m_pPrinterInfo->iScaleMode;
    LastFrame() = std::make_unique<RecordingFrame>();
    return LastFrame().get();
  }
  void Pause(int) override {}
};
IMPLEMENT_DYNCREATE(TestPrinterPreview, CCadPrinterPreviewSelArea)

class TestPlotterPreview : public CCadPlotterPreviewSelArea {
  DECLARE_DYNCREATE(TestPlotterPreview)

 protected:
  CRoOverlapFrame* CreateFrame() override {
    std::unique_ptr<CBraskPlotPreviewFrame> real(static_cast<CBraskPlotPreviewFrame*>(CCadPlotterPreview::CreateFrame()));
    FrameLog& log = Frames();
    ++log.opened;
    log.plotArea = real->m_pArea;
    log.areaOperation = real->m_nAreaOperation;
    log.outputOperation = real->m_nOutputOperation;
    LastFrame() = std::make_unique<RecordingFrame>();
    return LastFrame().get();
  }
};
IMPLEMENT_DYNCREATE(TestPlotterPreview, CCadPlotterPreviewSelArea)

class TestPdfPreview : public CCadPdfPreviewSelArea {
  DECLARE_DYNCREATE(TestPdfPreview)

 protected:
  CRoOverlapFrame* CreateFrame() override {
    std::unique_ptr<CBraskPdfPreviewFrame> real(static_cast<CBraskPdfPreviewFrame*>(CCadPdfPreviewSelArea::CreateFrame()));
    FrameLog& log = Frames();
    ++log.opened;
    log.areas.assign(real->m_pAreas, real->m_pAreas + real->m_nAreaCount);
    log.areaOperation = real->m_nAreaOperation;
    log.outputOperation = real->m_nOutputOperation;
    LastFrame() = std::make_unique<RecordingFrame>();
    return LastFrame().get();
  }
};
IMPLEMENT_DYNCREATE(TestPdfPreview, CCadPdfPreviewSelArea)

constexpr int kRowRange = 1;

class PreviewCommandTest : public preview_kit::PreviewTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(TestPrinterPreview), nullptr, -1, 1, 0x107, "ファイル-印刷範囲選択\n印刷範囲選択");
    Add(RUNTIME_CLASS(TestPlotterPreview), nullptr, -1, 1, 0x107, "ファイル-プロッタ範囲選択\nプロッタ範囲選択");
    Add(RUNTIME_CLASS(TestPdfPreview), nullptr, -1, 1, 0x107, "ファイル-PDF出力範囲選択\nPDF出力範囲選択");
    M()->InitCommand(0, module_, app_, nullptr);
    UseSpoolerPrinter(CRoPrinterInfo::ScaleVisibleArea);
    Frames() = FrameLog{};
    Paint();
  }
  void TearDown() override {
    PreviewTest::TearDown();
    LastFrame().reset();
  }
  // The printer command in area input with free rectangles.
  CCadPrinterPreview* StartPrinter() {
    EXPECT_EQ(M()->Launch("TestPrinterPreview", 0, 0), 1);
    auto* cmd = DYNAMIC_DOWNCAST(CCadPrinterPreview, M()->GetActiveCommand());
    if (cmd != nullptr) Range(cmd, CCadPreviewCommand::rangeFree);
    return cmd;
  }
  static void Range(CCadPreviewCommand* cmd, int mode) {
    cmd->GetProperties()->SetValue(kRowRange, mode);
    cmd->InitOperation(1);
  }
  static int Flags(CCadCommand* cmd) {
    int flags = 0;
    unsigned long kinds = 0, level = 0;
    cmd->GetOperation(&flags, &kinds, &level);
    return flags;
  }
  bool Running() { return M()->GetActiveCommand() != nullptr; }
  // The view's back buffer (the cursor's feedback on the overlay left out).
  std::vector<COLORREF> Screen() {
    int w = 0, h = 0;
    HDC dc = GetDC(hwnd_);
    const COLORREF* p = brask::GetDCPixels(dc, &w, &h);
    std::vector<COLORREF> out(p, p + size_t(w) * size_t(h));
    ReleaseDC(hwnd_, dc);
    return out;
  }
};

::testing::AssertionResult SameRect(const DRect& r, double x1, double y1, double x2, double y2) {
  const double t = 1.01;
  if (std::abs(r.minX - x1) < t && std::abs(r.minY - y1) < t && std::abs(r.maxX - x2) < t && std::abs(r.maxY - y2) < t)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << r.minX << "," << r.minY << " - " << r.maxX << "," << r.maxY;
}

TEST_F(PreviewCommandTest, AreasAreAddedNormalisedAndCoincidentCornersAreRefused) {
  CCadPrinterPreview* cmd = StartPrinter();
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->GetOpIndex(), 1);
  // With no area the select member offers neither back nor fixed nor restart.
  EXPECT_EQ(Flags(cmd) & 0x70, 0);
  Area(50, 40, 10, 10);
  ASSERT_EQ(cmd->GetAreas().size(), 1u);
  EXPECT_TRUE(SameRect(cmd->GetAreas()[0], 10, 10, 50, 40));
  EXPECT_EQ(cmd->GetOpIndex(), 1);
  EXPECT_EQ(Flags(cmd) & 0x70, 0x70);
  // Coincident corners (no move since the first): no area, the second corner is asked again.
  Pick(120, 20);
  cmd->OnCadEvent(eventInputCoord, 0);
  EXPECT_EQ(cmd->GetAreas().size(), 1u);
  EXPECT_EQ(cmd->GetOpIndex(), 2);
}

// "クリッピング" "なし" (1) keeps the page from being clipped to the printed
// area, "あり" (0) clips it; the area being input is left as it is.
TEST_F(PreviewCommandTest, TheClippingRowSetsTheDrawOptionAndKeepsTheInput) {
  CCadPrinterPreview* cmd = StartPrinter();
  ASSERT_NE(cmd, nullptr);
  constexpr int kRowClip = 2;
  CRoProperties* rows = cmd->GetProperties();
  int initial = -1;
  ASSERT_TRUE(rows->GetValue(kRowClip, &initial));
  EXPECT_EQ(initial, (cmd->GetPrinterInfo().uDrawOption & CRoPrinterInfo::kNoClip) != 0 ? 1 : 0);
  Pick(30, 30);
  ASSERT_EQ(cmd->GetOpIndex(), 2);
  const struct {
    int value;
    uint32_t flag;
  } cases[] = {{1, CRoPrinterInfo::kNoClip}, {0, 0u}, {1, CRoPrinterInfo::kNoClip}};
  for (const auto& c : cases) {
    rows->SetValue(kRowClip, c.value);
    RoPropertyEvent update{kRowClip, rows->GetData(kRowClip), nullptr, 0, 0};
    EXPECT_EQ(cmd->OnPropertyEvent(PE_UPDATEVALUE, &update), 1);
    EXPECT_EQ(cmd->GetPrinterInfo().uDrawOption & CRoPrinterInfo::kNoClip, c.flag) << c.value;
    EXPECT_EQ(cmd->GetOpIndex(), 2) << "the first corner stays";
  }
  // The second corner completes the area begun before the changes.
  Pick(60, 50);
  ASSERT_EQ(cmd->GetAreas().size(), 1u);
  EXPECT_TRUE(SameRect(cmd->GetAreas()[0], 30, 30, 60, 50));
}

TEST_F(PreviewCommandTest, BackAfterAFirstCornerDropsItAndTheLastArea) {
  CCadPrinterPreview* cmd = StartPrinter();
  ASSERT_NE(cmd, nullptr);
  Area(10, 10, 40, 40);
  Area(60, 10, 90, 40);
  Pick(100, 10);
  ASSERT_EQ(cmd->GetOpIndex(), 2);
  cmd->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(cmd->GetOpIndex(), 1);
  ASSERT_EQ(cmd->GetAreas().size(), 1u);
  EXPECT_TRUE(SameRect(cmd->GetAreas()[0], 10, 10, 40, 40));
}

TEST_F(PreviewCommandTest, OrderChangeTakesClickedAreasFirstAndPlacesTheLastByItself) {
  CCadPrinterPreview* cmd = StartPrinter();
  ASSERT_NE(cmd, nullptr);
  Area(10, 10, 40, 40);
  Area(60, 10, 90, 40);
  Area(110, 10, 140, 40);
  cmd->OnSelectSubMenu(CCadPrinterPreview::idOrder);
  ASSERT_EQ(cmd->GetOpIndex(), 3);
  Pick(125, 25);  // the third becomes first
  EXPECT_EQ(cmd->GetOrderPosition(), 1);
  Pick(20, 20);  // then the (old) first; the second follows by itself
  EXPECT_EQ(cmd->GetOpIndex(), 1);
  const auto& a = cmd->GetAreas();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_TRUE(SameRect(a[0], 110, 10, 140, 40));
  EXPECT_TRUE(SameRect(a[1], 10, 10, 40, 40));
  EXPECT_TRUE(SameRect(a[2], 60, 10, 90, 40));
}

TEST_F(PreviewCommandTest, DeletionPicksTheInnerOfNestedAreasAndMissesDoNothing) {
  CCadPrinterPreview* cmd = StartPrinter();
  ASSERT_NE(cmd, nullptr);
  Area(10, 10, 90, 90);
  Area(30, 30, 50, 50);
  EXPECT_EQ(cmd->HitArea(DPoint{40, 40}), 1);
  EXPECT_EQ(cmd->HitArea(DPoint{15, 15}), 0);
  EXPECT_EQ(cmd->HitArea(DPoint{150, 50}), -1);
  cmd->OnSelectSubMenu(CCadPrinterPreview::idDelete);
  ASSERT_EQ(cmd->GetOpIndex(), 4);
  Pick(150, 50);
  EXPECT_EQ(cmd->GetAreas().size(), 2u);
  Pick(40, 40);
  ASSERT_EQ(cmd->GetAreas().size(), 1u);
  EXPECT_TRUE(SameRect(cmd->GetAreas()[0], 10, 10, 90, 90));
  EXPECT_EQ(cmd->GetOpIndex(), 4);
}

TEST_F(PreviewCommandTest, OverlaysAreDrawnAndDeleteAllErasesThem) {
  CCadPrinterPreview* cmd = StartPrinter();
  ASSERT_NE(cmd, nullptr);
  const std::vector<COLORREF> before = Screen();
  Area(10, 10, 60, 60);
  Area(80, 10, 150, 60);
  std::set<COLORREF> shown;
  const std::vector<COLORREF> withAreas = Screen();
  for (size_t i = 0; i < withAreas.size(); ++i)
    if ((withAreas[i] & 0xFFFFFF) != (before[i] & 0xFFFFFF)) shown.insert(withAreas[i] & 0xFFFFFF);
  EXPECT_FALSE(shown.empty());
  cmd->OnSelectSubMenu(CCadPrinterPreview::idDeleteAll);
  EXPECT_TRUE(cmd->GetAreas().empty());
  // What the areas and their numbers covered is all in the one erase colour
  // (the drawing's background), nothing in the areas' colour is left.
  const std::vector<COLORREF> drawn = Screen();
  std::set<COLORREF> left;
  for (size_t i = 0; i < drawn.size(); ++i)
    if ((drawn[i] & 0xFFFFFF) != (before[i] & 0xFFFFFF)) left.insert(drawn[i] & 0xFFFFFF);
  EXPECT_LE(left.size(), 1u);
  EXPECT_EQ(cmd->GetOpIndex(), 1);
}

// An area's number is written in the area's own colour, 4 pixels left of and
// above its corner (maximum x, minimum y).
TEST_F(PreviewCommandTest, AnAreasNumberIsWrittenInItsColourBesideItsCorner) {
  CCadPrinterPreview* cmd = StartPrinter();
  ASSERT_NE(cmd, nullptr);
  const std::vector<COLORREF> before = Screen();
  Area(40, 40, 150, 90);
  const std::vector<COLORREF> after = Screen();
  int w = 0, h = 0;
  HDC dc = GetDC(hwnd_);
  brask::GetDCPixels(dc, &w, &h);
  ReleaseDC(hwnd_, dc);
  CRoView* view = fig_->GetViewCtrl()->GetAt(0);
  ASSERT_NE(view, nullptr);
  int cx = 0, cy = 0;
  view->Translate(150.0, 40.0, &cx, &cy);
  // The rectangle's colour: what its left edge was drawn in.
  int lx = 0, ly = 0;
  view->Translate(40.0, 65.0, &lx, &ly);
  ASSERT_TRUE(lx >= 0 && lx < w && ly >= 0 && ly < h);
  const COLORREF edge = after[size_t(ly) * size_t(w) + size_t(lx)] & 0xFFFFFF;
  ASSERT_NE(edge, before[size_t(ly) * size_t(w) + size_t(lx)] & 0xFFFFFF);
  int number = 0, other = 0;
  for (int y = std::max(0, cy - 30); y < cy - 4 && y < h; ++y)
    for (int x = std::max(0, cx - 30); x < cx - 4 && x < w; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      if ((after[i] & 0xFFFFFF) == (before[i] & 0xFFFFFF)) continue;
      ++((after[i] & 0xFFFFFF) == edge ? number : other);
    }
  EXPECT_GT(number, 5) << "the digit in the area's colour";
  EXPECT_EQ(other, 0);
}

// A caller hands its areas as a registered list: "AreaCount" of them start
// the area input drawn; a count beyond the list takes the list, and a number
// that names no list gives none.
TEST_F(PreviewCommandTest, AnAreaListStartsTheInputWithItsAreasDrawn) {
  std::vector<DRect> list = {{10, 10, 60, 60}, {80, 10, 150, 60}};
  const brask::ScopedToken token(&list, kTokenKindAreaList);
  DRect other{};
  const brask::ScopedToken wrongKind(&other, "DRect");
  const std::vector<COLORREF> blank = Screen();
  struct {
    long token;
    int count;
    size_t areas;
  } cases[] = {{token.get(), 2, 2}, {token.get(), 5, 2}, {token.get(), 1, 1}, {token.get(), 0, 0},
               {wrongKind.get(), 1, 0}, {token.get() + 1000, 2, 0}};
  for (const auto& k : cases) {
    CRoCommand* made = M()->CreateCommand("TestPrinterPreview");
    ASSERT_NE(made, nullptr);
    CString arg;
    arg.Format("AreaSelect=1,AreaList=%ld,AreaCount=%d", k.token, k.count);
    made->SetArgumentString(arg);
    ASSERT_EQ(M()->Launch(made, 0), 1);
    auto* cmd = DYNAMIC_DOWNCAST(CCadPrinterPreview, M()->GetActiveCommand());
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->GetAreas().size(), k.areas) << arg.GetString();
    if (k.areas == 2) {
      EXPECT_TRUE(SameRect(cmd->GetAreas()[1], 80, 10, 150, 60));
      // Both are drawn: the left edge of each shows on the view.
      const std::vector<COLORREF> shown = Screen();
      int w = 0, h = 0;
      HDC dc = GetDC(hwnd_);
      brask::GetDCPixels(dc, &w, &h);
      ReleaseDC(hwnd_, dc);
      CRoView* view = fig_->GetViewCtrl()->GetAt(0);
      for (double x : {10.0, 80.0}) {
        int px = 0, py = 0;
        view->Translate(x, 35.0, &px, &py);
        ASSERT_TRUE(px >= 0 && px < w && py >= 0 && py < h);
        EXPECT_NE(shown[size_t(py) * size_t(w) + size_t(px)] & 0xFFFFFF, blank[size_t(py) * size_t(w) + size_t(px)] & 0xFFFFFF)
            << x;
      }
    }
    M()->TerminateAll();
    Paint();
  }
}

TEST_F(PreviewCommandTest, FixedOpensThePreviewWithTheAreasAndItsButtonsReturn) {
  CCadPrinterPreview* cmd = StartPrinter();
  ASSERT_NE(cmd, nullptr);
  Area(10, 10, 60, 60);
  Area(80, 10, 150, 60);
  cmd->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(cmd->GetOpIndex(), 0);
  EXPECT_EQ(Frames().opened, 1);
  ASSERT_EQ(Frames().areas.size(), 2u);
  EXPECT_TRUE(SameRect(Frames().areas[1], 80, 10, 150, 60));
  EXPECT_EQ(Frames().areaOperation, 1);
  EXPECT_EQ(Frames().outputOperation, 5);
  // A visible-area scale becomes fit-to-paper.
  EXPECT_EQ(Frames().scaleMode, CRoPrinterInfo::ScaleFitPaper);
  // The area button of the frame: back to the input with the areas kept.
  cmd->InitOperation(1);
  EXPECT_EQ(cmd->GetAreas().size(), 2u);
  EXPECT_EQ(cmd->GetOpIndex(), 1);
}

// The preview holds its drawing: a close of the drawing ends the preview
// first, also once its frame is up; not while a dialog of the preview runs.
TEST_F(PreviewCommandTest, ADrawingToCloseEndsItsPreviewFirst) {
  for (bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "preview frame up" : "area input");
    CCadPrinterPreview* cmd = StartPrinter();
    ASSERT_NE(cmd, nullptr);
    CRoFig* fig = cmd->GetCadFig();
    ASSERT_NE(fig, nullptr);
    EXPECT_EQ(CRoFigHold::CountHolds(fig), 1);
    if (framed) {
      Area(10, 10, 60, 60);
      cmd->OnCadEvent(eventOperationFixed, 0);
      ASSERT_EQ(cmd->GetOpIndex(), 0);
    }
    {
      brask::ui::ModalLoopScope dialog;
      EXPECT_FALSE(CRoFigHold::AskToLetGo(fig));
      EXPECT_TRUE(Running());
    }
    EXPECT_TRUE(CRoFigHold::AskToLetGo(fig));
    EXPECT_FALSE(Running());
    EXPECT_EQ(CRoFigHold::CountHolds(fig), 0);
  }
}

TEST_F(PreviewCommandTest, RestartRemovesTheAreasThenEndsTheSelectMember) {
  CCadPrinterPreview* cmd = StartPrinter();
  ASSERT_NE(cmd, nullptr);
  Area(10, 10, 60, 60);
  cmd->OnCadEvent(eventOperationRestart, 0);
  EXPECT_TRUE(cmd->GetAreas().empty());
  EXPECT_TRUE(Running());
  cmd->OnCadEvent(eventOperationRestart, 0);
  EXPECT_FALSE(Running());
}

// The PDF member needs no printer: it starts without one, with the mouse row
// alone and free rectangles; with no area it offers neither back nor fixed
// nor restart; back after a first corner drops only the corner; fixed opens
// the preview without a scale mode; restart removes the areas, then ends.
TEST_F(PreviewCommandTest, ThePdfAreaSelectionNeedsNoPrinterAndKeepsToFreeAreas) {
  CRoPrinterInfo user;
  roGetUserProperty()->GetPrinterInfo(&user);
  roGlobalFree(user.DevNames());
  roGlobalFree(user.DevMode());
  CRoPrinterInfo none;
  roGetUserProperty()->SetPrinterInfo(&none);
  spooler_.cups_.Stop();
  ui_.ClearBoxes();
  ASSERT_EQ(M()->Launch("TestPdfPreview", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CCadPrinterPreview, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr) << "no printer is asked for";
  EXPECT_TRUE(ui_.Boxes().empty());
  EXPECT_EQ(cmd->GetProperties()->GetCount(), 1) << "マウス操作 only";
  EXPECT_EQ(cmd->GetOpIndex(), 1);
  EXPECT_EQ(Flags(cmd), 0x10041);
  Area(10, 10, 60, 60);
  ASSERT_EQ(cmd->GetAreas().size(), 1u);
  EXPECT_TRUE(SameRect(cmd->GetAreas()[0], 10, 10, 60, 60)) << "a free rectangle";
  EXPECT_EQ(Flags(cmd), 0x10071);
  Pick(100, 10);
  ASSERT_EQ(cmd->GetOpIndex(), 2);
  cmd->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(cmd->GetOpIndex(), 1);
  EXPECT_EQ(cmd->GetAreas().size(), 1u) << "the corner goes, the area stays";
  cmd->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(cmd->GetOpIndex(), 0);
  EXPECT_EQ(Frames().opened, 1);
  EXPECT_EQ(Frames().areas.size(), 1u);
  EXPECT_EQ(Frames().outputOperation, 5);
  cmd->InitOperation(1);
  cmd->OnCadEvent(eventOperationRestart, 0);
  EXPECT_TRUE(cmd->GetAreas().empty());
  EXPECT_EQ(cmd->GetOpIndex(), 1);
  EXPECT_TRUE(Running());
  cmd->OnCadEvent(eventOperationRestart, 0);
  EXPECT_FALSE(Running());
}

// The frames' erase at the end of the area output paints the background's
// colour over the drawing's lines beneath them: the view is drawn again, so
// the lines under the frames come back without 再表示.
TEST_F(PreviewCommandTest, TheDrawingUnderTheFramesComesBackAfterTheAreaOutput) {
  Line(0, 20, 200, 20);
  Line(60, 0, 60, 100);
  Paint();
  const std::vector<COLORREF> before = Screen();
  ASSERT_EQ(M()->Launch("TestPdfPreview", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CCadPdfPreviewSelArea, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  Area(10, 20, 60, 60);
  Area(100, 20, 150, 60);
  ASSERT_EQ(cmd->GetAreas().size(), 2u);
  ASSERT_NE(Screen(), before) << "the frames are shown";
  cmd->InitOperation(CCadPrinterPreview::opOutput);
  M()->RemoveZombis();
  ASSERT_FALSE(Running());
  // As the window system does: a window with a pending update is painted.
  RECT pending{};
  if (GetUpdateRect(hwnd_, &pending, FALSE)) Paint();
  EXPECT_EQ(Screen(), before) << "the lines under the frames are back";
}

// With a printer at hand the PDF member still takes none: it holds no
// printer settings and no device blocks.
TEST_F(PreviewCommandTest, ThePdfAreaSelectionHoldsNoPrinterSettings) {
  ASSERT_EQ(M()->Launch("TestPdfPreview", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CCadPdfPreviewSelArea, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  EXPECT_FALSE(cmd->GetPrinterInfo().IsValid());
  EXPECT_EQ(cmd->GetPrinterInfo().hDevMode, 0u);
  EXPECT_EQ(cmd->GetPrinterInfo().szDeviceName[0], '\0');
}

TEST_F(PreviewCommandTest, PaperSizeAreasFollowTheCursorAtTheScale) {
  CCadPrinterPreview* cmd = StartPrinter();
  ASSERT_NE(cmd, nullptr);
  cmd->GetProperties()->SetValue(cmd->GetScaleRow(), 10.0);
  Range(cmd, CCadPreviewCommand::rangePaper);
  EXPECT_EQ(cmd->GetOpIndex(), 2);
  DSize paper{};
  ASSERT_TRUE(cmd->GetPrinterInfo().GetPaper(&paper, CRoPrinterInfo::MarginMax));
  Pick(20, 20);
  ASSERT_EQ(cmd->GetAreas().size(), 1u);
  const DRect& a = cmd->GetAreas()[0];
  EXPECT_NEAR(a.maxX - a.minX, paper.cx / 10.0, 0.01);
  EXPECT_NEAR(a.maxY - a.minY, paper.cy / 10.0, 0.01);
  EXPECT_EQ(cmd->GetOpIndex(), 2);
  cmd->OnCadEvent(eventOperationBack, 0);
  EXPECT_TRUE(cmd->GetAreas().empty());
}

TEST_F(PreviewCommandTest, PlotterKeepsOneWidenedAreaAndFixedCentresThePlotSize) {
  ASSERT_EQ(M()->Launch("TestPlotterPreview", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CCadPlotterPreview, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  Range(cmd, CCadPreviewCommand::rangeFree);
  EXPECT_EQ(Flags(cmd), 0x10051);
  Area(10, 10, 50, 30);
  EXPECT_EQ(cmd->GetOpIndex(), 0);
  EXPECT_EQ(Frames().opened, 1);
  EXPECT_EQ(Frames().plotArea, &cmd->GetArea());
  EXPECT_EQ(Frames().outputOperation, 3);
  const double e = roCalErrDistGet();
  EXPECT_TRUE(SameRect(cmd->GetArea(), 10 - e, 10 - e, 50 + e, 30 + e));
  // A new area replaces the old one.
  cmd->InitOperation(1);
  Area(100, 50, 150, 90);
  EXPECT_TRUE(SameRect(cmd->GetArea(), 100, 50, 150, 90));
  // Paper size with a scale that is not the calculated one: fixed scale, area centred on the drawing.
  cmd->GetProperties()->SetValue(cmd->GetScaleRow(), 7.0);
  cmd->InitOperation(1);
  Range(cmd, CCadPreviewCommand::rangePaper);
  ASSERT_EQ(cmd->GetOpIndex(), 2);
  cmd->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(cmd->GetOpIndex(), 0);
  const CDtRect& a = cmd->GetArea();
  EXPECT_NEAR((a.minX + a.maxX) / 2, kW / 2.0, 1e-6);
  EXPECT_NEAR((a.minY + a.maxY) / 2, kH / 2.0, 1e-6);
  EXPECT_EQ(cmd->GetPlotterInfo().GetScaleMode(), 2);
  EXPECT_DOUBLE_EQ(cmd->GetPlotterInfo().GetScale(), 7.0);
  // Restart in the select member: the area goes, then the command ends.
  cmd->OnCadEvent(eventOperationRestart, 0);
  EXPECT_TRUE(cmd->GetArea().IsEmpty());
  EXPECT_TRUE(Running());
  static_cast<CCadCommand*>(M()->GetActiveCommand())->OnCadEvent(eventOperationRestart, 0);
  EXPECT_FALSE(Running());
}

}  // namespace preview_commands_test
