// Tests commands/output/BraskPreview.cpp with the preview commands: the print
// and plot previews taking over a main window (menu, pane and drawing window
// hidden, the preview in their place, all back at the close), zoom by button
// and click, paging through the areas, Esc, the bar's buttons reported to the
// command, and the PDF preview failing cleanly without its converter. With
// BRASK_PREVIEW_PNG_DIR set the previews are saved there as PrintPreview.png
// and PlotterPreview.png. Literals here are UTF-8 (the file is compiled as Qt code).
#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QLineEdit>
#include <QDockWidget>
#include <QTabBar>
#include <QKeyEvent>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include "QtDialogKit.h"
#include "QtModal.h"
#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "PreviewKit.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "view/RoViewCtrl.h"
#include "view/RoView.h"
#include "figure/RoLineStyle.h"
#include "output/BraskPreview.h"
#include "output/CadPreview.h"
#include "output/CadPrinter.h"
#include "output/DlgPlotterSetup.h"
#include "output/DlgPrinterSetup.h"
#include "printer/RoPlotterInfo.h"
#include "property/RoProperties.h"
#include "ui/uidockqt.h"
#include "ui/uiframe.h"
#include "win/codepage.h"

namespace preview_frame_test {

class PreviewFrameTest : public preview_kit::PreviewTest {
 protected:
  // The dark part of the shown paper (2 pixels in from its edge), in the
  // paper widget's pixels: left, top, right, bottom; empty when none.
  RECT PaperInk() {
    Flush();
    const QImage image = View()->GetPaperWidget()->grab().toImage();
    const RECT r = View()->GetPaperRect();
    RECT ink{r.right, r.bottom, r.left, r.top};
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          ink.left = std::min(ink.left, LONG(x)), ink.top = std::min(ink.top, LONG(y));
          ink.right = std::max(ink.right, LONG(x)), ink.bottom = std::max(ink.bottom, LONG(y));
        }
    return ink;
  }
  void SetUp() override {
    ServerTest::SetUp();
    brask_test::QtTestApp();
    Add(RUNTIME_CLASS(CCadPrinterPreview), nullptr, -1, 1, 0x107, "ファイル-印刷プレビュー\n印刷プレビュー");
    Add(RUNTIME_CLASS(CCadPrinterPreviewSelArea), nullptr, -1, 1, 0x107, "ファイル-印刷範囲選択\n印刷範囲選択");
    Add(RUNTIME_CLASS(CCadPrinterOut), nullptr, -1, 1, 0x107, "ファイル-印刷\n印刷");
    Add(RUNTIME_CLASS(CCadPlotterPreview), nullptr, -1, 1, 0x107, "ファイル-プロッタプレビュー\nプロッタプレビュー");
    M()->InitCommand(0, module_, app_, nullptr);
    UseSpoolerPrinter(CRoPrinterInfo::ScaleFitPaper);
    Line(10, 10, 190, 90);
    Line(10, 90, 190, 10);
    // The main window: a menu, a pane and the drawing window.
    window_ = std::make_unique<QMainWindow>();
    window_->resize(800, 600);
    window_->menuBar()->addMenu("ファイル(&F)");
    drawing_ = new QLabel("drawing");
    window_->setCentralWidget(drawing_);
    pane_ = new QDockWidget("pane");
    pane_->setObjectName("pane");
    window_->addDockWidget(Qt::LeftDockWidgetArea, pane_);
    window_->show();
    roCreateDockManager(&main_, window_.get());
    app_object_.m_pMainWnd = &main_;
    doc_view_.m_pDocument = &doc_;
    main_.SetActiveView(&doc_view_);
  }
  void TearDown() override {
    M()->TerminateAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    roDestroyDockManager(&main_);
    window_.reset();
    PreviewTest::TearDown();
  }
  // A PDF preview of one page area, opened on the drawing; null when it did not open.
  CBraskPdfPreviewFrame* OpenPdfPreview(DRect* area) {
    auto* frame = new CBraskPdfPreviewFrame;
    frame->m_pFig = fig_;
    frame->m_pAreas = area;
    frame->m_nAreaCount = 1;
    if (frame->DoCreate() == 1) return frame;
    delete frame;
    return nullptr;
  }
  static CBraskPreviewFrame* Frame() { return dynamic_cast<CBraskPreviewFrame*>(CRoOverlapFrame::GetCurrentOverlap()); }
  static CBraskPreview* View() { return Frame() != nullptr ? Frame()->GetPreview() : nullptr; }
  QPushButton* Button(UINT id) { return View()->GetWidget()->findChild<QPushButton*>(QString::number(id)); }
  void Flush() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void ExpectTakenOver() {
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(window_->centralWidget(), View()->GetWidget());
    EXPECT_FALSE(pane_->isVisible());
    EXPECT_FALSE(window_->menuBar()->isVisible());
    EXPECT_EQ(main_.GetActiveView(), View());
  }
  void ExpectRestored() {
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(window_->centralWidget(), drawing_);
    EXPECT_TRUE(pane_->isVisible());
    EXPECT_TRUE(window_->menuBar()->isVisible());
    EXPECT_EQ(main_.GetActiveView(), &doc_view_);
  }
  void Save(const char* name) {
    const char* dir = std::getenv("BRASK_PREVIEW_PNG_DIR");
    if (dir == nullptr) return;
    QApplication::processEvents();
    EXPECT_TRUE(window_->grab().save(QString::fromUtf8(dir) + "/" + name));
  }
  CWinApp app_object_;
  CMDIFrameWnd main_;
  CDocument doc_;
  CView doc_view_;
  std::unique_ptr<QMainWindow> window_;
  QLabel* drawing_ = nullptr;
  QDockWidget* pane_ = nullptr;
};

TEST_F(PreviewFrameTest, PrintPreviewTakesOverTheWindowZoomsAndEscRestoresIt) {
  ASSERT_EQ(M()->Launch("CCadPrinterPreview", 0, 0), 1);
  ExpectTakenOver();
  Flush();
  CBraskPreview* view = View();
  EXPECT_STREQ(view->GetPageText().GetString(), "1/1");
  EXPECT_FALSE(Button(IDC_PREVIEW_PREV)->isEnabled());
  EXPECT_FALSE(Button(IDC_PREVIEW_NEXT)->isEnabled());
  // The status names the printer, the paper and the orientation.
  EXPECT_NE(view->GetStatusText().Find("q"), -1) << view->GetStatusText().GetString();
  Save("PrintPreview.png");
  // Three zoom-ins disable the button; a click on the paper then returns to the whole paper.
  for (int i = 0; i < 3; ++i) Button(IDC_PREVIEW_ZOOMIN)->click();
  EXPECT_EQ(view->GetZoomStep(), 3);
  EXPECT_FALSE(Button(IDC_PREVIEW_ZOOMIN)->isEnabled());
  RECT paper = view->GetPaperRect();
  const QPoint centre((paper.left + paper.right) / 2, (paper.top + paper.bottom) / 2);
  QTest::mouseClick(view->GetPaperWidget(), Qt::LeftButton, Qt::NoModifier, centre);
  EXPECT_EQ(view->GetZoomStep(), 0);
  // Outside the paper a click does nothing; on it the point stays under the cursor.
  QTest::mouseClick(view->GetPaperWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(view->GetZoomStep(), 0);
  paper = view->GetPaperRect();
  const QPoint corner(paper.left + 10, paper.top + 10);
  QTest::mouseClick(view->GetPaperWidget(), Qt::RightButton, Qt::NoModifier, corner);
  EXPECT_EQ(view->GetZoomStep(), -1);
  const RECT out = view->GetPaperRect();
  EXPECT_NEAR(out.left + (corner.x() - paper.left) / 2.0, corner.x(), 1.5);
  QTest::keyClick(view->GetPaperWidget(), Qt::Key_PageUp);
  EXPECT_EQ(view->GetZoomStep(), 0);
  // Esc closes the preview and ends the command.
  QTest::keyClick(view->GetPaperWidget(), Qt::Key_Escape);
  Flush();
  ExpectRestored();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

// Esc reaches the preview wherever the focus is in its window and before an
// application-wide key handler (as the program's command manager, whose
// accelerators would take it) that was there first.
TEST_F(PreviewFrameTest, EscClosesThePreviewWithoutAClickFirst) {
  struct TakesEsc : QObject {
    int taken = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      const bool esc = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
      taken += esc;
      return esc;
    }
  } before;
  QCoreApplication::instance()->installEventFilter(&before);
  ASSERT_EQ(M()->Launch("CCadPrinterPreview", 0, 0), 1);
  ExpectTakenOver();
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  Flush();
  QCoreApplication::instance()->removeEventFilter(&before);
  EXPECT_EQ(before.taken, 0);
  ExpectRestored();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

TEST_F(PreviewFrameTest, ThePaneOnTopOfItsTabGroupIsOnTopAgainAfterThePreview) {
  auto* other = new QDockWidget("other");
  other->setObjectName("other");
  window_->addDockWidget(Qt::LeftDockWidgetArea, other);
  window_->tabifyDockWidget(pane_, other);
  // The text of the tab on top of the group.
  auto onTop = [&]() -> std::string {
    for (QTabBar* bar : window_->findChildren<QTabBar*>())
      if (bar->count() == 2 && bar->isVisible()) return bar->tabText(bar->currentIndex()).toStdString();
    return {};
  };
  pane_->raise();
  Flush();
  ASSERT_EQ(onTop(), "pane");
  ASSERT_EQ(M()->Launch("CCadPrinterPreview", 0, 0), 1);
  Flush();
  ExpectTakenOver();
  EXPECT_FALSE(other->isVisible()) << "the next tab stays hidden while the preview runs";
  QTest::keyClick(View()->GetPaperWidget(), Qt::Key_Escape);
  Flush();
  ExpectRestored();
  EXPECT_EQ(onTop(), "pane") << "the tab on top is the one that was";
}

TEST_F(PreviewFrameTest, PagesFollowTheAreasAndTheAreaButtonReturnsToTheInput) {
  ASSERT_EQ(M()->Launch("CCadPrinterPreviewSelArea", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CCadPrinterPreview, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  cmd->GetProperties()->SetValue(1, int(CCadPreviewCommand::rangeFree));
  cmd->InitOperation(1);
  for (double x : {10.0, 70.0, 130.0}) Area(x, 10, x + 50, 60);
  ASSERT_EQ(cmd->GetAreas().size(), 3u);
  cmd->OnCadEvent(eventOperationFixed, 0);
  ExpectTakenOver();
  CBraskPreview* view = View();
  EXPECT_STREQ(view->GetPageText().GetString(), "1/3");
  EXPECT_FALSE(Button(IDC_PREVIEW_PREV)->isEnabled());
  Button(IDC_PREVIEW_NEXT)->click();
  Button(IDC_PREVIEW_NEXT)->click();
  EXPECT_STREQ(view->GetPageText().GetString(), "3/3");
  EXPECT_FALSE(Button(IDC_PREVIEW_NEXT)->isEnabled());
  EXPECT_TRUE(Button(IDC_PREVIEW_PREV)->isEnabled());
  Button(IDC_PREVIEW_AREA)->click();
  Flush();
  ExpectRestored();
  EXPECT_EQ(M()->GetActiveCommand(), cmd);
  EXPECT_EQ(cmd->GetOpIndex(), 1);
  EXPECT_EQ(cmd->GetAreas().size(), 3u);
}

// With one page per layer the preview pages through the layers that print:
// in use and visible, as the print gives them; ticking the option in the
// settings dialog gives the pages at once.
TEST_F(PreviewFrameTest, PrintPreviewShowsAPagePerLayerWhenThePrintDoes) {
  CRoLayerCtrl* layers = fig_->GetLayerCtrl();
  for (const auto& [number, name, condition] : {std::tuple{1, "B", 2}, std::tuple{2, "Hidden", 0}}) {
    CRoLayer layer;
    layer.SetName(name);
    ASSERT_GE(layers->Add(layer, number), 0);
    layers->GetLayer(number)->SetCondition(condition);
    Line(20, 20, 120, 80, number);
  }
  ASSERT_EQ(M()->Launch("CCadPrinterPreview", 0, 0), 1);
  ASSERT_NE(View(), nullptr);
  EXPECT_STREQ(View()->GetPageText().GetString(), "1/1");
  EXPECT_FALSE(Button(IDC_PREVIEW_NEXT)->isEnabled());
  brask_test::WhenModalShown([](QDialog* d) {
    brask_test::DialogChild<QCheckBox>(d, DlgPrinterSetup::idLayerPages)->setChecked(true);
    brask_test::PressButton(d, IDOK);
  });
  Button(IDC_PREVIEW_SETUP)->click();
  Flush();
  EXPECT_STREQ(View()->GetPageText().GetString(), "1/2") << "the layers in use that are shown";
  EXPECT_TRUE(Button(IDC_PREVIEW_NEXT)->isEnabled());
  Button(IDC_PREVIEW_NEXT)->click();
  EXPECT_STREQ(View()->GetPageText().GetString(), "2/2");
  EXPECT_FALSE(Button(IDC_PREVIEW_NEXT)->isEnabled());
  EXPECT_EQ(layers->GetVisibleLockLayer(), -1) << "drawing a page leaves the layers as they were";
  QTest::keyClick(View()->GetPaperWidget(), Qt::Key_Escape);
  Flush();
  ExpectRestored();
}

// With the user's margins the page is fitted inside them once, as the print
// fits it: the drawing's outline reaches the printable part, not a part
// shrunk by the margins a second time.
TEST_F(PreviewFrameTest, ThePrintPreviewTakesTheMarginsOffOnce) {
  ColorInfo colors{};
  fig_->GetFigInt()->GetColorInfo(&colors);
  colors.systemPen[0].color = 0;
  fig_->GetFigInt()->SetColorInfo(&colors);
  DRect a{};
  fig_->GetFigInt()->GetArea(&a);
  Line(a.minX, a.minY, a.maxX, a.minY);
  Line(a.maxX, a.minY, a.maxX, a.maxY);
  Line(a.maxX, a.maxY, a.minX, a.maxY);
  Line(a.minX, a.maxY, a.minX, a.minY);
  for (float margin : {0.0f, 10.0f}) {
    SCOPED_TRACE(margin);
    CRoPrinterInfo user;
    roGetUserProperty()->GetPrinterInfo(&user);
    for (float& m : user.dMargin) m = margin;
    roGetUserProperty()->SetPrinterInfo(&user);
    ASSERT_EQ(M()->Launch("CCadPrinterPreview", 0, 0), 1);
    ASSERT_NE(View(), nullptr);
    const RECT ink = PaperInk();
    const RECT r = View()->GetPaperRect();
    const int x0 = ink.left, y0 = ink.top, x1 = ink.right, y1 = ink.bottom;
    ASSERT_LT(x0, x1);
    // The paper in millimetres, the way round the screen shows it.
    DRect paper{}, printable{};
    roGetUserProperty()->GetPrinterInfo(&user);
    ASSERT_EQ(user.GetPaper(&paper, CRoPrinterInfo::MarginNone), 1);
    ASSERT_EQ(user.GetPaper(&printable, CRoPrinterInfo::MarginMax), 1);
    double pw = paper.maxX - paper.minX, ph = paper.maxY - paper.minY;
    double iw = printable.maxX - printable.minX, ih = printable.maxY - printable.minY;
    if ((pw > ph) != (r.right - r.left > r.bottom - r.top)) std::swap(pw, ph), std::swap(iw, ih);
    const double fx = pw / (r.right - r.left), fy = ph / (r.bottom - r.top);
    const double fit = std::max((x1 - x0) * fx / iw, (y1 - y0) * fy / ih);
    EXPECT_NEAR(fit, 1.0, 0.03) << "the outline fills the printable part along one side";
    EXPECT_GE((x0 - r.left) * fx, margin - 1.0);
    EXPECT_GE((y0 - r.top) * fy, margin - 1.0);
    Frame()->DoExit();
    Flush();
  }
}

TEST_F(PreviewFrameTest, ThePrintDialogsPreviewButtonHandsTheRecordToThePreview) {
  M()->Launch("CCadPrinterOut", 0, 0);
  auto* out = DYNAMIC_DOWNCAST(CCadPrinterOut, M()->GetActiveCommand());
  ASSERT_NE(out, nullptr);
  brask_test::WhenModalShown([](QDialog* d) { brask_test::PressButton(d, DlgPrinterSetup::idPreview); });
  out->OnSelectSubMenu(CCadPrinterOut::idPrint);
  M()->RemoveZombis();
  auto* preview = DYNAMIC_DOWNCAST(CCadPrinterPreview, M()->GetActiveCommand());
  ASSERT_NE(preview, nullptr);
  ExpectTakenOver();
  // The preview works on blocks of its own, not on the user's stored ones.
  CRoPrinterInfo user;
  roGetUserProperty()->GetPrinterInfo(&user);
  EXPECT_TRUE(preview->GetPrinterInfo().IsValid());
  EXPECT_NE(preview->GetPrinterInfo().hDevMode, user.hDevMode);
  QTest::keyClick(View()->GetPaperWidget(), Qt::Key_Escape);
  Flush();
  ExpectRestored();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

// The user's plotter: one device with margins, an A4 sheet across.
void UseMarginedPlotter() {
  CRoPlotterInfo plotter;
  PlotterDevice device{};
  ASSERT_TRUE(plotter.InitDevice(&device, 0));
  std::snprintf(device.name, sizeof device.name, "HP-GL");
  const double margins[4] = {10.0, 10.0, 10.0, 10.0};
  std::memcpy(&device.margin, margins, sizeof margins);
  plotter.AddDevice(&device);
  plotter.SetActiveDevice(plotter.GetDeviceCount() - 1);
  tagPaperInfo a4{"A4", 297.0, 210.0, {}};
  plotter.SetPaper(&a4);
  plotter.SetScaleMode(1);
  ASSERT_TRUE(plotter.Save(nullptr, 3));
}

// The kinds of a store's top-level records in address order: 'L' line,
// 'C' arc, 'H' hatching (of any kind), 'N' other node, '?' anything else.
std::string TopKinds(CRoDtbCtrl* set, int no) {
  std::string kinds;
  for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(no)); ++a) {
    CRoDtbRecord r;
    if (set->Read(no, a, &r) < 0 || r.IsDelete() || r.GetLinkFather() != 0) continue;
    const char* node = r.IsNodeType() ? r.GetDtNode() : nullptr;
    if (node != nullptr && std::strstr(node, "Hatching") != nullptr)
      kinds += 'H';
    else if (r.IsNodeType())
      kinds += 'N';
    else
      kinds += r.GetEtype() == DTB_ETYPE_LINE ? 'L' : (r.GetEtype() == DTB_ETYPE_ARC ? 'C' : '?');
  }
  return kinds;
}

TEST_F(PreviewFrameTest, PlotPreviewTurnsFilledElementsOfItsCopyIntoHatchings) {
  UseMarginedPlotter();
  const DtArc disc{{100, 50}, 20, 0, 360, static_cast<uint16_t>(DTARC_FULL | DTARC_AREA)};
  const LinAttr filled{1, 2, 0, 0, 0, 0x0003};  // fill colour 3, solid
  ASSERT_GT(set_->Write(std_, 0, &disc, &filled), 0);
  ASSERT_EQ(TopKinds(set_, std_), "LLC");
  ASSERT_EQ(M()->Launch("CCadPlotterPreview", 0, 0), 1);
  Flush();
  auto* view = dynamic_cast<CBraskPlotPreview*>(View());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetCopy(), nullptr);
  EXPECT_EQ(TopKinds(view->GetCopy()->GetDtbCtrl(), std_), "LLH") << "the disc is plotted as a hatching";
  EXPECT_EQ(TopKinds(set_, std_), "LLC") << "the drawing itself keeps its disc";
  Frame()->DoExit();
  Flush();
}

TEST_F(PreviewFrameTest, PlotPreviewTurnsTheUnionsOfItsCopyIntoGroups) {
  UseMarginedPlotter();
  DWORD node = 0;
  ASSERT_GT(set_->WriteUnionNodeBegin(std_, 0, "u", 3, -1, 0, &node), 0);
  const DtLine l{{10, 10}, {60, 30}};
  const LinAttr own{1, 0, 0, 0, 0, 0};
  const int member = set_->Write(std_, 0, &l, &own);
  set_->WriteUnionNodeEnd(std_, -1);
  ASSERT_GT(member, 0);
  ASSERT_EQ(M()->Launch("CCadPlotterPreview", 0, 0), 1);
  Flush();
  auto* view = dynamic_cast<CBraskPlotPreview*>(View());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetCopy(), nullptr);
  // The copy is resolved first, so its records are found by kind, not by address.
  CRoDtbCtrl* copy = view->GetCopy()->GetDtbCtrl();
  int groups = 0, unions = 0, pen = -1;
  for (DWORD a = 1; a <= static_cast<DWORD>(copy->GetRecordCount(std_)); ++a) {
    CRoDtbRecord r;
    if (copy->Read(std_, a, &r) < 0 || r.IsDelete()) continue;
    const char* name = r.IsNodeType() ? r.GetDtNode() : nullptr;
    if (name != nullptr && std::strcmp(name, "BaseModule::Group::u") == 0) ++groups;
    if (name != nullptr && std::strncmp(name, "BaseModule::Union::", 19) == 0) ++unions;
    if (r.GetEtype() == DTB_ETYPE_LINE && r.GetLinkFather() != 0) pen = r.GetPen();
  }
  EXPECT_EQ(groups, 1);
  EXPECT_EQ(unions, 0);
  EXPECT_EQ(pen, 3) << "the member carries the union's pen";
  CRoDtbRecord original;
  ASSERT_GE(set_->Read(std_, node, &original), 0);
  EXPECT_STREQ(original.GetDtNode(), "BaseModule::Union::u") << "the drawing itself keeps its union";
  Frame()->DoExit();
  Flush();
}

// A copy whose placed parts cannot be resolved (the drawing has no record
// store left) still opens the plot preview: nothing is laid out, no status is
// set and the display settings stay as they were.
TEST_F(PreviewFrameTest, APlotPreviewWhoseCopyCannotBeResolvedOpensNotLaidOut) {
  UseMarginedPlotter();
  const int limit = CRoView::GetTextDrawLimit(), penWidth = CRoViewCtrl::IsDisplayPenWidth();
  CRoView::SetTextDrawLimit(7);
  CRoViewCtrl::SetDisplayPenWidth(0);
  ASSERT_TRUE(set_->Destroy(std_));
  ASSERT_EQ(M()->Launch("CCadPlotterPreview", 0, 0), 1);
  Flush();
  auto* view = dynamic_cast<CBraskPlotPreview*>(View());
  ASSERT_NE(view, nullptr);
  ExpectTakenOver();
  EXPECT_FALSE(view->IsResolved());
  EXPECT_DOUBLE_EQ(view->GetPlotRect().maxX - view->GetPlotRect().minX, 0.0);
  EXPECT_TRUE(view->GetStatusText().IsEmpty());
  EXPECT_EQ(CRoView::GetTextDrawLimit(), 7);
  EXPECT_EQ(CRoViewCtrl::IsDisplayPenWidth(), 0);
  Frame()->DoExit();
  Flush();
  ExpectRestored();
  EXPECT_EQ(CRoView::GetTextDrawLimit(), 7);
  CRoView::SetTextDrawLimit(limit);
  CRoViewCtrl::SetDisplayPenWidth(penWidth);
}

TEST_F(PreviewFrameTest, PlotPreviewHasNoPagesAndItsAreaButtonStartsTheInput) {
  UseMarginedPlotter();
  ASSERT_EQ(M()->Launch("CCadPlotterPreview", 0, 0), 1);
  ExpectTakenOver();
  Flush();
  CBraskPreview* view = View();
  EXPECT_STREQ(view->GetPageText().GetString(), "1/1");
  EXPECT_FALSE(Button(IDC_PREVIEW_PREV)->isEnabled());
  EXPECT_FALSE(Button(IDC_PREVIEW_NEXT)->isEnabled());
  EXPECT_EQ(Button(IDC_PREVIEW_OUTPUT)->text(), "プロッタ出力(&P)");
  // The plot rectangle is the sheet less the margins.
  const DRect plot = static_cast<CBraskPlotPreview*>(view)->GetPlotRect();
  EXPECT_DOUBLE_EQ(plot.maxX - plot.minX, 277.0);
  EXPECT_DOUBLE_EQ(plot.maxY - plot.minY, 190.0);
  Save("PlotterPreview.png");
  auto* cmd = DYNAMIC_DOWNCAST(CCadPlotterPreview, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  Button(IDC_PREVIEW_AREA)->click();
  Flush();
  ExpectRestored();
  EXPECT_EQ(M()->GetActiveCommand(), cmd);
  EXPECT_GE(cmd->GetOpIndex(), 1);
}

// Changing the scale mode in the preview's settings lays the preview out as
// the plot file then comes out: the same sheet, scale and first point.
TEST_F(PreviewFrameTest, ThePlotPreviewFollowsItsSettingsAsThePlotDoes) {
  UseMarginedPlotter();
  ASSERT_EQ(M()->Launch("CCadPlotterPreview", 0, 0), 1);
  Flush();
  auto* view = dynamic_cast<CBraskPlotPreview*>(View());
  auto* frame = dynamic_cast<CBraskPlotPreviewFrame*>(Frame());
  ASSERT_TRUE(view != nullptr && frame != nullptr);
  const std::string out = (std::filesystem::temp_directory_path() / "preview.HGL").string();
  const struct {
    int radio, mode;
    const char* scale;
  } cases[] = {{DlgPlotterSetup::idModeScale, 2, "0.5"},
               {DlgPlotterSetup::idModeFigPaper, 3, nullptr},
               {DlgPlotterSetup::idModeFit, 1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    brask_test::WhenModalShown([&](QDialog* d) {
      if (auto* radio = brask_test::DialogChild<QAbstractButton>(d, c.radio)) radio->click();
      if (c.scale != nullptr)
        if (auto* edit = brask_test::DialogChild<QLineEdit>(d, DlgPlotterSetup::idScale)) edit->setText(c.scale);
      brask_test::PressButton(d, IDOK);
    });
    Button(IDC_PREVIEW_SETUP)->click();
    Flush();
    CRoPlotterInfo* info = frame->m_pPlotterInfo;
    ASSERT_EQ(info->GetScaleMode(), c.mode);
    ASSERT_EQ(info->DoPlot(frame->m_pFig, frame->m_pArea, nullptr, out.c_str(), nullptr), 1);
    std::ifstream in(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(out);
    // The sheet less the margins of 10 mm, and the first line's start (10, 10).
    int ip[4] = {}, x = 0, y = 0;
    const size_t at = text.find("IP");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(text.c_str() + at, "IP%d,%d,%d,%d", &ip[0], &ip[1], &ip[2], &ip[3]), 4);
    const size_t pa = text.find("PA", text.find("SC;"));
    ASSERT_EQ(std::sscanf(text.c_str() + pa, "PA%d,%d", &x, &y), 2) << text;
    const DRect sheet = view->GetSheet(), plot = view->GetPlotRect(), area = view->GetDrawArea();
    EXPECT_NEAR(sheet.maxX, ip[2] * 0.025 + 10, 0.05);
    EXPECT_NEAR(sheet.maxY, ip[3] * 0.025 + 10, 0.05);
    EXPECT_NEAR(plot.minX + (10 - area.minX) * view->GetDrawScale(), x * 0.025, 0.05);
    EXPECT_NEAR(plot.minY + (10 - area.minY) * view->GetDrawScale(), y * 0.025, 0.05);
  }
  QTest::keyClick(view->GetPaperWidget(), Qt::Key_Escape);
  Flush();
  ExpectRestored();
}

// A converter under the PDF converter's name that answers the display options set on it.
class PdfOptions : public CRoConverter {
 public:
  PdfOptions() { roGetFigManager()->RegisterConverter(this); }
  ~PdfOptions() override { roGetFigManager()->UnregisterConverter(this); }
  const char* GetComment() override { return "PDF"; }
  const char* GetExtType() override { return ".pdf"; }
  const char* GetClassStringA() const override { return "CRoPDFConv"; }
  int GetProperty(const char* name, VARIANT& value) const override {
    const auto it = options.find(name);
    if (it == options.end()) return 0;
    VariantClear(&value);
    value.vt = VT_I4;
    value.lVal = it->second;
    return 1;
  }
  std::map<std::string, int> options;
};

TEST_F(PreviewFrameTest, PdfPreviewShowsItsCopyAsTheConvertersOptionsAsk) {
  PdfOptions pdf;
  pdf.options = {{"MonoCrome", 1}, {"LayerType", 2}, {"bDispBkReverse", 0}, {"OutPDFVersion", 1}};
  CRoLayerCtrl* layers = fig_->GetLayerCtrl();
  ASSERT_GE(layers->GetCount(), 1);
  CRoLayer extra;
  extra.SetName("NoPrint");
  extra.SetCondition(2);
  extra.SetPrint(FALSE);
  ASSERT_GE(layers->Add(extra, 200), 0);
  const WORD printed = layers->GetAt(0)->GetNo(), unprinted = 200;
  layers->GetAt(0)->SetPrint(TRUE);
  ColorInfo own{};
  fig_->GetFigInt()->GetColorInfo(&own);
  const int reverse = CRoViewCtrl::IsDispBkReverse();
  CRoViewCtrl::SetDispBkReverse(1);
  DRect area{0, 0, 200, 100};
  CBraskPdfPreviewFrame* frame = OpenPdfPreview(&area);
  ASSERT_NE(frame, nullptr);
  Flush();
  auto* view = dynamic_cast<CBraskPdfPreview*>(View());
  ASSERT_NE(view, nullptr);
  CRoFig* copy = view->GetCopy();
  ASSERT_NE(copy, nullptr);
  // Monochrome: every colour black but the background's, which is the paper's white.
  ColorInfo shown{};
  copy->GetFigInt()->GetColorInfo(&shown);
  const int background = shown.systemPen[0].color;
  int black = 0;
  for (int i = 0; i < 256; ++i) black += i != background && shown.palette[i] == 0;
  EXPECT_EQ(black, background < 256 ? 255 : 256);
  if (background < 256) EXPECT_EQ(shown.palette[background], COLORREF(0xFFFFFF));
  ColorInfo still{};
  fig_->GetFigInt()->GetColorInfo(&still);
  EXPECT_EQ(std::memcmp(still.palette, own.palette, sizeof own.palette), 0) << "the drawing keeps its colours";
  // The printed layers are shown, the others hidden; the reversed background as asked.
  EXPECT_EQ(copy->GetLayerCtrl()->GetLayer(printed)->GetCondition(), 2);
  EXPECT_EQ(copy->GetLayerCtrl()->GetLayer(unprinted)->GetCondition(), 0);
  EXPECT_EQ(copy->GetLayerCtrl()->GetActive(), int(printed));
  EXPECT_EQ(CRoViewCtrl::IsDispBkReverse(), 0);
  const std::string status(static_cast<LPCSTR>(view->GetStatusText()));
  EXPECT_NE(status.find("PDF 1.6"), std::string::npos) << status;
  frame->DoExit();
  Flush();
  EXPECT_EQ(CRoViewCtrl::IsDispBkReverse(), 1) << "the setting comes back with the close";
  CRoViewCtrl::SetDispBkReverse(reverse);
}

// The bar's output text and the status line come from the command's strings
// whenever the preview opens or comes back from its settings: after an area
// selection (outside the command's start) and after 設定(&S)... > OK. As in
// the program, the command plug-in's strings are found only through its own
// module, not through the resource chain.
TEST_F(PreviewFrameTest, ThePreviewsTextsComeFromTheCommandWhenTheyOpenOrComeBack) {
  struct OnlyThroughTheCommand {
    AfxStringLoader saved = AfxGetStringLoader();
    OnlyThroughTheCommand() {
      AfxSetStringLoader([](UINT, CString&) { return 0; });
    }
    ~OnlyThroughTheCommand() { AfxSetStringLoader(saved); }
  } chain;
  PdfOptions pdf;
  Add(RUNTIME_CLASS(CCadPdfPreviewSelArea), nullptr, -1, 1, 0x107, "ファイル-PDF出力範囲選択\nPDF出力範囲選択");
  M()->InitCommand(0, module_, app_, nullptr);
  ASSERT_EQ(M()->Launch("CCadPdfPreviewSelArea", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CCadPrinterPreview, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  cmd->GetProperties()->SetValue(1, int(CCadPreviewCommand::rangeFree));
  cmd->InitOperation(1);
  Area(10, 10, 60, 60);
  cmd->OnCadEvent(eventOperationFixed, 0);
  ASSERT_NE(dynamic_cast<CBraskPdfPreview*>(View()), nullptr);
  EXPECT_EQ(Button(IDC_PREVIEW_OUTPUT)->text().toStdString(), "PDF出力(&P)");
  EXPECT_NE(View()->GetStatusText().Find("PDF 1.4"), -1) << View()->GetStatusText().GetString();
  auto* status = View()->GetWidget()->findChild<QLabel*>(QString::number(IDC_PREVIEW_STATUS));
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->text().endsWith("PDF 1.4")) << status->text().toStdString() << ": the version PDF 1.4 is written";
  Button(IDC_PREVIEW_CLOSE)->click();
  Flush();
  M()->TerminateAll();

  ASSERT_EQ(M()->Launch("CCadPrinterPreview", 0, 0), 1);
  ASSERT_NE(View(), nullptr);
  const std::string before(View()->GetStatusText().GetString());
  EXPECT_NE(before.find("q"), std::string::npos) << before;
  brask_test::WhenModalShown([](QDialog* d) { brask_test::PressButton(d, IDOK); });
  Button(IDC_PREVIEW_SETUP)->click();
  Flush();
  EXPECT_EQ(std::string(View()->GetStatusText().GetString()), before) << "the status stays after OK";
  Button(IDC_PREVIEW_CLOSE)->click();
  Flush();
}

// The PDF and plot previews show what their output shows: auxiliary lines
// only when the converter's "OutAuxLine" or the plotter's option asks for
// them; and while they run, texts of any size, no blank-text rectangles and
// the pen widths and line pitches are drawn, as before afterwards.
TEST_F(PreviewFrameTest, PdfAndPlotPreviewsShowWhatTheOutputShows) {
  PdfOptions pdf;
  CRoLineStyle aux;
  aux.SetName("aux");
  aux.SetBaseNo(6);
  ASSERT_GE(fig_->GetLineStyleCtrl()->Add(aux, 40), 0);
  const DtLine line{{20, 50}, {180, 50}};
  const LinAttr auxInk{1, 0, 40, 0, 0, 0};
  ASSERT_GT(set_->Write(std_, 0, &line, &auxInk), 0);
  const int limit = CRoView::GetTextDrawLimit(), space = CRoView::IsSpaceDrawRect();
  const int pens = CRoViewCtrl::IsDisplayPenWidth(), detail = CRoViewCtrl::IsDetailPenWidth();
  const int pitch = CRoViewCtrl::IsDisplayLinePitch();
  CRoView::SetTextDrawLimit(7);
  CRoView::SetSpaceDrawRect(1);
  CRoViewCtrl::SetDisplayPenWidth(0);
  CRoViewCtrl::SetDetailPenWidth(0);
  CRoViewCtrl::SetDisplayLinePitch(0);
  // Dark pixels of the paper as the preview paints it.
  auto ink = [&] {
    Flush();
    const QImage image = View()->GetPaperWidget()->grab().toImage();
    const RECT r = View()->GetPaperRect();
    int n = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  };
  auto duringPreview = [&] {
    EXPECT_EQ(CRoView::GetTextDrawLimit(), 0);
    EXPECT_EQ(CRoView::IsSpaceDrawRect(), 0);
    EXPECT_EQ(CRoViewCtrl::IsDisplayPenWidth(), 1);
    EXPECT_EQ(CRoViewCtrl::IsDetailPenWidth(), 1);
    EXPECT_EQ(CRoViewCtrl::IsDisplayLinePitch(), 1);
  };
  auto afterPreview = [&] {
    EXPECT_EQ(CRoView::GetTextDrawLimit(), 7);
    EXPECT_EQ(CRoView::IsSpaceDrawRect(), 1);
    EXPECT_EQ(CRoViewCtrl::IsDisplayPenWidth(), 0);
    EXPECT_EQ(CRoViewCtrl::IsDetailPenWidth(), 0);
    EXPECT_EQ(CRoViewCtrl::IsDisplayLinePitch(), 0);
  };
  UseMarginedPlotter();
  int shown[2] = {}, hidden[2] = {};
  for (int withAux : {0, 1}) {
    SCOPED_TRACE(withAux);
    {  // PDF
      pdf.options = {{"OutAuxLine", withAux}, {"MonoCrome", 1}};
      DRect area{0, 0, 200, 100};
      CBraskPdfPreviewFrame* frame = OpenPdfPreview(&area);
      ASSERT_NE(frame, nullptr);
      duringPreview();
      (withAux ? shown : hidden)[0] = ink();
      frame->DoExit();
      Flush();
      afterPreview();
    }
    {  // plot
      CRoPlotterInfo plotter;
      ASSERT_TRUE(plotter.Load(nullptr, 3));
      plotter.SetOption(withAux ? PLOTOPT_AUXLINES : 0);
      ASSERT_TRUE(plotter.Save(nullptr, 3));
      ASSERT_EQ(M()->Launch("CCadPlotterPreview", 0, 0), 1);
      ASSERT_NE(dynamic_cast<CBraskPlotPreview*>(View()), nullptr);
      duringPreview();
      (withAux ? shown : hidden)[1] = ink();
      Frame()->DoExit();
      Flush();
      afterPreview();
    }
  }
  for (int k : {0, 1}) {
    SCOPED_TRACE(k == 0 ? "PDF" : "plot");
    EXPECT_GT(hidden[k], 50) << "the drawing's other lines";
    EXPECT_GT(shown[k], hidden[k] + 50) << "the auxiliary line only when the output has it";
  }
  CRoView::SetTextDrawLimit(limit);
  CRoView::SetSpaceDrawRect(space);
  CRoViewCtrl::SetDisplayPenWidth(pens);
  CRoViewCtrl::SetDetailPenWidth(detail);
  CRoViewCtrl::SetDisplayLinePitch(pitch);
}

// A drawing whose unit is not 1.0 is previewed as with unit 1.0: its lines
// take the same part of the PDF page (of the whole drawing and of an area
// given in drawing units) and of the plotter sheet.
TEST_F(PreviewFrameTest, ADrawingInCentimetresIsPreviewedAtTheSameSizeAsInMillimetres) {
  PdfOptions pdf;
  pdf.options = {{"MonoCrome", 1}};
  UseMarginedPlotter();
  // The dark part of the paper as fractions of the paper rectangle.
  auto inkBox = [&] {
    const RECT ink = PaperInk();
    const RECT r = View()->GetPaperRect();
    const double x0 = ink.left, y0 = ink.top, x1 = ink.right, y1 = ink.bottom;
    const double w = r.right - r.left, h = r.bottom - r.top;
    return std::array<double, 4>{(x0 - r.left) / w, (y0 - r.top) / h, (x1 - r.left) / w, (y1 - r.top) / h};
  };
  std::array<double, 4> seen[2][3];
  for (int k : {0, 1}) {
    SCOPED_TRACE(k == 0 ? "millimetres" : "centimetres");
    ASSERT_EQ(fig_->GetFigInt()->SetUnit(k == 0 ? 1.0 : 10.0, 0, nullptr), 1);
    {
      auto* frame = new CBraskPdfPreviewFrame;
      frame->m_pFig = fig_;
      ASSERT_EQ(frame->DoCreate(), 1);
      seen[k][0] = inkBox();
      frame->DoExit();
      Flush();
    }
    DRect half{0, 0, 100, 100};
    CBraskPdfPreviewFrame* frame = OpenPdfPreview(&half);
    ASSERT_NE(frame, nullptr);
    seen[k][1] = inkBox();
    frame->DoExit();
    Flush();
    ASSERT_EQ(M()->Launch("CCadPlotterPreview", 0, 0), 1);
    ASSERT_NE(dynamic_cast<CBraskPlotPreview*>(View()), nullptr);
    seen[k][2] = inkBox();
    Frame()->DoExit();
    Flush();
  }
  fig_->GetFigInt()->SetUnit(1.0, 0, nullptr);
  const char* what[3] = {"PDF, whole drawing", "PDF, area", "plot"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(what[i]);
    EXPECT_GT(seen[0][i][2] - seen[0][i][0], 0.3) << "the lines cross the paper";
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(seen[1][i][c], seen[0][i][c], 0.02) << c;
  }
}

// Over the paper the pointer is the preview's magnifier; beside it, the arrow.
TEST_F(PreviewFrameTest, TheMagnifierShowsOverThePaperOnly) {
  ASSERT_EQ(M()->Launch("CCadPrinterPreview", 0, 0), 1);
  Flush();
  QWidget* paper = View()->GetPaperWidget();
  const RECT r = View()->GetPaperRect();
  QTest::mouseMove(paper, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  Flush();
  EXPECT_EQ(paper->cursor().shape(), Qt::BitmapCursor);
  EXPECT_FALSE(paper->cursor().pixmap().isNull());
  QTest::mouseMove(paper, QPoint(2, 2));
  Flush();
  EXPECT_EQ(paper->cursor().shape(), Qt::ArrowCursor);
  Frame()->DoExit();
  Flush();
}

// The PDF preview's settings: a dialog that reports no change keeps the
// page as it is shown, zoomed in; the status gives the page area's size.
TEST_F(PreviewFrameTest, PdfSettingsWithoutAChangeKeepTheZoomAndTheStatusGivesTheAreasSize) {
  PdfOptions pdf;
  DRect area{0, 0, 1234567, 100};
  CBraskPdfPreviewFrame* frame = OpenPdfPreview(&area);
  ASSERT_NE(frame, nullptr);
  Flush();
  EXPECT_NE(View()->GetStatusText().Find(brask::Utf8ToCp932("領域 1234567 x 100").c_str()), -1)
      << View()->GetStatusText().GetString();
  Button(IDC_PREVIEW_ZOOMIN)->click();
  Button(IDC_PREVIEW_ZOOMIN)->click();
  ASSERT_EQ(View()->GetZoomStep(), 2);
  Button(IDC_PREVIEW_SETUP)->click();
  Flush();
  EXPECT_EQ(View()->GetZoomStep(), 2);
  frame->DoExit();
  Flush();
}

// The plot preview: margin lines at the sheet's edges moved in by the
// margins, the drawing clipped to the part less the offset and, with a
// selected area, to that area; drawn whatever palette entry the background is.
TEST_F(PreviewFrameTest, ThePlotPreviewDrawsInsideItsMarginsOffsetAndArea) {
  UseMarginedPlotter();
  CRoPlotterInfo plotter;
  ASSERT_TRUE(plotter.Load(nullptr, 3));
  const DPoint offset{20, 5};
  plotter.SetOffset(&offset);
  ColorInfo colors{};
  fig_->GetFigInt()->GetColorInfo(&colors);
  colors.systemPen[0].color = 0;
  fig_->GetFigInt()->SetColorInfo(&colors);
  auto open = [&](DRect* area) {
    auto* frame = new CBraskPlotPreviewFrame;
    frame->m_pFig = fig_;
    frame->m_pPlotterInfo = &plotter;
    frame->m_pArea = area;
    if (frame->DoCreate() == 1) return static_cast<CBraskPlotPreview*>(View());
    delete frame;
    return static_cast<CBraskPlotPreview*>(nullptr);
  };
  // Dark pixels inside and outside a rectangle of the sheet.
  auto ink = [&](CBraskPlotPreview* view, const DRect& in, int* inside, int* outside) {
    Flush();
    const QImage image = view->GetPaperWidget()->grab().toImage();
    const RECT p = view->GetPaperRect();
    const double f = (p.right - p.left) / (view->GetSheet().maxX - view->GetSheet().minX);
    const QRect box(QPoint(int(p.left + in.minX * f) - 1, int(p.bottom - in.maxY * f) - 1),
                    QPoint(int(p.left + in.maxX * f) + 1, int(p.bottom - in.minY * f) + 1));
    *inside = *outside = 0;
    for (int y = p.top + 1; y < p.bottom - 1; ++y)
      for (int x = p.left + 1; x < p.right - 1; ++x)
        if (qGray(image.pixel(x, y)) < 100) ++(box.contains(x, y) ? *inside : *outside);
  };
  CBraskPlotPreview* view = open(nullptr);
  ASSERT_NE(view, nullptr);
  const DRect lines = view->GetMarginLines();
  EXPECT_DOUBLE_EQ(lines.minX, 10.0);
  EXPECT_DOUBLE_EQ(lines.minY, 10.0);
  EXPECT_DOUBLE_EQ(lines.maxX, 287.0);
  EXPECT_DOUBLE_EQ(lines.maxY, 200.0);
  int inside = 0, outside = 0;
  ink(view, DRect{30, 15, 287, 200}, &inside, &outside);
  EXPECT_GT(inside, 100) << "the drawing, black on the white sheet";
  EXPECT_EQ(outside, 0);
  Frame()->DoExit();
  Flush();
  DRect part{10, 10, 100, 50};
  view = open(&part);
  ASSERT_NE(view, nullptr);
  const DRect plot = view->GetPlotRect(), drawn = view->GetDrawArea();
  const double k = view->GetDrawScale();
  ink(view,
      DRect{plot.minX, plot.minY, plot.minX + (drawn.maxX - drawn.minX) * k, plot.minY + (drawn.maxY - drawn.minY) * k},
      &inside, &outside);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0) << "only the selected area";
  Frame()->DoExit();
  Flush();
}

TEST_F(PreviewFrameTest, PdfPreviewFailsCleanlyWithoutItsConverter) {
  auto* frame = new CBraskPdfPreviewFrame;
  frame->m_pFig = fig_;
  frame->m_nAreaOperation = 1;
  frame->m_nOutputOperation = 5;
  EXPECT_EQ(frame->DoCreate(), 0);
  delete frame;
  EXPECT_EQ(window_->centralWidget(), drawing_);
  EXPECT_TRUE(pane_->isVisible());
  EXPECT_EQ(CRoOverlapFrame::GetCurrentOverlap(), nullptr);
}

}  // namespace preview_frame_test
