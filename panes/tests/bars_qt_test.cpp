// Tests panes/RoOverview.cpp, panes/RoLayerBar.cpp, panes/ViewerSnapBar.cpp, panes/PellisModule.cpp (images),
// platform/ui/uibarsqt.cpp, platform/ui/uibars.cpp.
// The bar toolkit under the offscreen platform (layout, click reports, popup
// open/close and choice) and the panes on a drawing of the figure manager:
// the overview's default preset, presets stepped by (7, 201) and (7, 202),
// the kept image on an area change, the corner drag; the layer bar's filter
// step and popup; the snap bar's buttons; the plug-in's button images and
// the buttons that show them.
#include <QDockWidget>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <thread>

#include "QtTestApp.h"
#include "ScratchDir.h"

// Platform and kernel headers after Qt's.
#include <gtest/gtest.h>

#include "PellisRes.h"
#include "RoLayerBar.h"
#include "RoOverview.h"
#include "ViewerSnapBar.h"
#include "command/RoOffThread.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "settings/RoUserProperty.h"
#include "ui/uiimagelist.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

// Qt's leak-check suppressions are in panes_suppressions.cpp.

namespace bars_qt_test {

// The toolkit alone.

TEST(BarLayout, ButtonsLeftToRightWithTheStretchButtonTakingTheRest) {
  std::vector<RoBarItem> items = {{1, 21, 0}, {2, 8, RBS_GAP}, {3, 90, 0}, {4, 8, RBS_GAP}, {5, 21, 0}};
  std::vector<RECT> rects;
  EXPECT_EQ(RoLayoutBar(items, 21, 1, 300, 2, &rects), 152);
  ASSERT_EQ(rects.size(), 5u);
  EXPECT_EQ(rects[2].left, 31);
  EXPECT_EQ(rects[2].right, 31 + 90 + 148);
  EXPECT_EQ(rects[4].right, 300);
  RoScaleBar(&items, 21, 42);
  EXPECT_EQ(items[0].width, 42);
  EXPECT_EQ(items[1].width, 8);  // gaps keep their width
  EXPECT_EQ(RoBarButtonHeight(1, 1.5), 32);
  EXPECT_EQ(RoBarButtonHeight(0, 1.5), 21);
}

TEST(BarLayout, PopupCellsHitTestsAndScrolling) {
  RoPopupGeometry g{10, 3, 2, 50, 40};
  EXPECT_EQ(g.VisibleColumns(), 3);
  EXPECT_EQ(g.VisibleRows(), 2);
  EXPECT_EQ(g.TotalRows(), 4);
  EXPECT_EQ(g.ClientSize().cx, 150);
  EXPECT_EQ(g.ClientSize().cy, 80);
  EXPECT_EQ(g.HitTest(POINT{120, 50}), 5);
  EXPECT_EQ(g.HitTest(POINT{120, 50}, 2), -1);  // past the last item
  EXPECT_EQ(g.HitTest(POINT{10, 10}, 3), 9);
  EXPECT_EQ(g.HitTest(POINT{160, 10}), -1);
  EXPECT_EQ(g.ScrollToShow(9, 0), 2);
  EXPECT_EQ(g.ScrollToShow(0, 2), 0);
  RoPopupGeometry few{2, 4, 0, 10, 10};
  EXPECT_EQ(few.VisibleColumns(), 2);  // no more columns than items
}

class Toolkit : public ::testing::Test {
 protected:
  void SetUp() override { brask_test::QtTestApp(); }
};

TEST_F(Toolkit, ButtonsReportClicksListPartAndAlternateAction) {
  CRoBCGControlBar bar(nullptr);
  std::vector<RoButtonClick> clicks;
  bar.onClick = [&](const RoButtonClick& c) { clicks.push_back(c); };
  bar.AddButton(100, 90, RBS_BASE | RBS_DROPDOWN);
  bar.AddButton(101, 8, RBS_BASE | RBS_GAP);
  CRoButton* plain = bar.AddButton(102, 21, RBS_BASE);
  EXPECT_EQ(bar.RecalcLayout(), 119);
  bar.show();
  CRoButton* drop = bar.GetButton(100);
  QTest::mouseClick(drop, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mousePress(drop, Qt::LeftButton, Qt::NoModifier, QPoint(85, 10));  // the list part
  QTest::mouseRelease(drop, Qt::LeftButton, Qt::NoModifier, QPoint(85, 10));
  QTest::mouseClick(drop, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseClick(plain, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
  QTest::mouseClick(bar.GetButton(101), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));  // a gap reports nothing
  ASSERT_EQ(clicks.size(), 4u);
  EXPECT_EQ(clicks[0].id, 100);
  EXPECT_EQ(clicks[0].listPart, 0);
  EXPECT_EQ(clicks[1].listPart, 1);
  EXPECT_EQ(clicks[2].reverse, 1);
  EXPECT_EQ(clicks[3].id, 102);
  EXPECT_EQ(clicks[3].reverse, 1);
  plain->setEnabled(false);
  plain->Click(0, 0);
  EXPECT_EQ(clicks.size(), 4u);
}

// In menu and combo looks a click anywhere on a drop-down button opens its list.
TEST_F(Toolkit, MenuAndComboLooksOpenTheListFromTheWholeButton) {
  const struct {
    DWORD look;
    int listPart;
  } cases[] = {{0, 0}, {RBS_MENU, 1}, {RBS_COMBO, 1}};
  for (const auto& c : cases) {
    CRoBCGControlBar bar(nullptr);
    std::vector<RoButtonClick> clicks;
    bar.onClick = [&](const RoButtonClick& click) { clicks.push_back(click); };
    CRoButton* drop = bar.AddButton(100, 90, RBS_BASE | RBS_DROPDOWN | c.look);
    bar.RecalcLayout();
    bar.show();
    QTest::mouseClick(drop, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_EQ(clicks.size(), 1u) << c.look;
    EXPECT_EQ(clicks[0].listPart, c.listPart) << c.look;
  }
}

TEST_F(Toolkit, PopupListOpensClosesAndReportsTheChoiceAfterClosing) {
  CRoPopupList popup(nullptr);
  std::vector<std::string> events;
  popup.onOpenClose = [&](int open) { events.push_back(open ? "open" : "close"); };
  popup.onChoose = [&](int item) { events.push_back("choose " + std::to_string(item)); };
  popup.onSelChange = [&](int item) { events.push_back("sel " + std::to_string(item)); };
  popup.SetMatrix(5, 1, 3, 100, 20);
  popup.SetCurSel(1, 0);
  popup.Open(QRect(0, 0, 10, 10));
  EXPECT_TRUE(popup.IsOpen());
  QTest::mouseClick(&popup, Qt::LeftButton, Qt::NoModifier, popup.ItemRect(2).center());
  EXPECT_FALSE(popup.IsOpen());
  EXPECT_EQ(events, (std::vector<std::string>{"open", "sel 2", "close", "choose 2"}));
  events.clear();
  popup.Open(QRect(0, 0, 10, 10));
  QTest::keyClick(&popup, Qt::Key_Down);
  QTest::keyClick(&popup, Qt::Key_Escape);
  EXPECT_EQ(events, (std::vector<std::string>{"open", "sel 3", "close"}));
  // At the screen's right and bottom edges the list stays on the screen.
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  popup.Open(QRect(avail.right() - 10, avail.bottom() - 10, 10, 10));
  EXPECT_TRUE(avail.contains(popup.geometry())) << popup.geometry().x() << "," << popup.geometry().y();
  EXPECT_LT(popup.geometry().bottom(), avail.bottom() - 10) << "above the anchor";
  popup.Close();
}

// The plug-in's button images.

struct StripCase {
  const char* what;
  LPCSTR name;
  int cx, cy;
  int count;  // -1: refused
};

TEST(PaneImages, BitmapsLoadAsStripsAndFaultsLeaveTheListEmpty) {
  const StripCase cases[] = {
      {"snap bar", IDB_PELLIS_SNAPBAR, 16, 15, 20},
      {"layer bar", IDB_PELLIS_LAYERBAR, 16, 15, 8},
      {"layer states", IDB_PELLIS_LAYERSTATUS, 16, 15, 8},
      {"layer pane tool bar", MAKEINTRESOURCE(IDR_LAYERBOX_TOOLBAR), 16, 15, 7},
      {"overview tool bar", MAKEINTRESOURCE(IDR_OVERVIEW_TOOLBAR), 16, 15, 3},
      {"a missing name", "NO_SUCH_BITMAP", 16, 15, -1},
      {"a missing id", MAKEINTRESOURCE(8099), 16, 15, -1},
      {"a null name", nullptr, 16, 15, -1},
      {"cells that do not divide the strip", IDB_PELLIS_SNAPBAR, 15, 15, -1},
      {"cells of another height", IDB_PELLIS_SNAPBAR, 16, 16, -1},
      {"no cell size", IDB_PELLIS_SNAPBAR, 0, 15, -1},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImageList list;
    ASSERT_TRUE(list.Create(8, 8, ILC_COLOR24, 1, 1));  // an earlier list is replaced or emptied
    EXPECT_EQ(roPellisLoadImages(list, c.name, c.cx, c.cy), c.count);
    EXPECT_EQ(list.GetImageCount(), std::max(c.count, 0));
    if (c.count < 0) continue;
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list.GetSafeHandle(), &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 15);
  }
}

TEST(PaneImages, EveryImageHasInkAndAMaskedBackground) {
  brask_test::QtTestApp();
  const StripCase strips[] = {
      {"snap bar", IDB_PELLIS_SNAPBAR, 16, 15, 20},
      {"layer states", IDB_PELLIS_LAYERSTATUS, 16, 15, 8},
      {"layer pane tool bar", MAKEINTRESOURCE(IDR_LAYERBOX_TOOLBAR), 16, 15, 7},
      {"overview tool bar", MAKEINTRESOURCE(IDR_OVERVIEW_TOOLBAR), 16, 15, 3},
  };
  for (const StripCase& strip : strips) {
    CImageList list;
    ASSERT_EQ(roPellisLoadImages(list, strip.name, strip.cx, strip.cy), strip.count) << strip.what;
    std::vector<QImage> images;
    for (int i = 0; i < strip.count; ++i) {
      SCOPED_TRACE(std::string(strip.what) + " image " + std::to_string(i));
      const QImage image = RoImageListImage(&list, i);
      ASSERT_FALSE(image.isNull());
      int ink = 0, clear = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) (qAlpha(image.pixel(x, y)) == 0 ? clear : ink)++;
      EXPECT_GT(ink, 12) << "a picture, not a blank";
      EXPECT_GT(clear, 12) << "the mask colour is transparent";
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
      for (const QImage& earlier : images) EXPECT_NE(image, earlier) << "each image differs from the others";
      images.push_back(image);
    }
  }
}

// The panes on a drawing of the figure manager.

// One document without windows: it shows the active drawing.
struct ActiveDocumentHost : CRoFigManagerHost {
  CDocument doc;
  void GetDocuments(std::vector<CDocument*>& out) override { out = {&doc}; }
  void GetViewWindows(CDocument*, std::vector<HWND>& out) override { out.clear(); }
  CString GetDocumentPath(CDocument*) override { return CString(); }
  CRoFig* GetFigOfWindow(HWND) override { return nullptr; }
  HWND GetWindowHandle(CWnd*) override { return nullptr; }
};

class PaneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CRoFigManager::SetHost(&host_);
    brask_test::QtTestApp();
    // The layer bar keeps its setting in the registry: a scratch one per test.
    ASSERT_TRUE(dir_.ok());
    ::setenv("BRASK_REGISTRY_DIR", dir_.Path("reg").c_str(), 1);
    CRoFigManager* manager = roGetFigManager();
    const int index = manager->Add(nullptr, -1);
    ASSERT_GE(index, 0);
    fig = manager->GetAt(index);
    const DRect area{0, 0, 200, 100};
    fig->GetFigInt()->SetArea(&area, 1);
    CRoViewCtrl* views = fig->GetViewCtrl();
    views->Add(nullptr, 0);
    const RECT rc{0, 0, 400, 200};
    views->GetView(0)->SetArea(&rc, &area, &area, 0);
    views->SetActive(0);
    manager->SetActive(fig);
  }
  void TearDown() override {
    CRoFigManager* manager = roGetFigManager();
    manager->Remove(fig);
    CRoFigManager::SetHost(nullptr);
    ::unsetenv("BRASK_REGISTRY_DIR");
  }
  DRect MainArea() {
    DRect a{};
    fig->GetViewCtrl()->GetView(0)->GetArea(nullptr, &a, nullptr, 0);
    return a;
  }
  void SetMain(const DRect& a) { fig->GetViewCtrl()->GetView(0)->SetArea(nullptr, &a, nullptr, 0); }
  // Layers prefix1, prefix2 ... numbered from first, and only the filters of
  // the patterns (named as them), the first active; empty layers pass them too.
  CRoLayerCtrl* LayersAndFilters(const char* prefix, int count, int first,
                                 std::initializer_list<const char*> patterns) {
    CRoLayerCtrl* ctrl = fig->GetLayerCtrl();
    for (int i = 1; i <= count; ++i) {
      CRoLayer layer;
      CString name;
      name.Format("%s%d", prefix, i);
      layer.SetName(name);
      ctrl->Add(layer, first + i - 1);
    }
    while (ctrl->GetFilterCount() > 0) ctrl->RemoveFilter(0);
    for (const char* pattern : patterns) {
      CRoFilter filter;
      filter.SetName(pattern);
      filter.SetFilterString(pattern);
      ctrl->AddFilter(filter);
    }
    ctrl->SetUsedFilter(0);
    ctrl->SetActiveFilter(0);
    return ctrl;
  }
  // The overview pane shown on the fixture's drawing.
  COverviewView* ShowOverview(CRoOverviewBox& box) {
    box.resize(244, 150);
    box.show();
    box.GetView()->SetFig(fig);
    return box.GetView();
  }
  ActiveDocumentHost host_;
  CRoFig* fig = nullptr;
  brask_test::ScratchDir dir_{"panes"};
};

void ExpectNear(const DRect& a, const DRect& b) {
  EXPECT_NEAR(a.minX, b.minX, 1e-6);
  EXPECT_NEAR(a.minY, b.minY, 1e-6);
  EXPECT_NEAR(a.maxX, b.maxX, 1e-6);
  EXPECT_NEAR(a.maxY, b.maxY, 1e-6);
}

TEST_F(PaneFixture, OverviewDefaultPresetAndPresetsSteppedByTheNotifications) {
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  ASSERT_EQ(view->Presets().GetCount(), 1);
  ExpectNear(view->Presets().GetPreset(0)->area, DRect{-10, -5, 210, 105});
  const std::string name = box.GetToolbar()->GetPresetName(0, 0).GetString();
  EXPECT_EQ(name.substr(0, 3), " 1 ");

  // Record two presets of zoomed areas.
  SetMain(DRect{0, 0, 50, 25});
  EXPECT_EQ(view->DoPreset(1, -1), 1);
  SetMain(DRect{100, 50, 140, 70});
  EXPECT_EQ(view->DoPreset(1, -1), 1);
  ASSERT_EQ(view->Presets().GetCount(), 3);
  EXPECT_EQ(view->Presets().GetCurrent(), 2);

  box.OnNotify(201, 0);  // next wraps to the default preset
  EXPECT_EQ(view->Presets().GetCurrent(), 0);
  ExpectNear(view->Presets().GetPreset(0)->shown, MainArea());
  box.OnNotify(202, 0);  // previous wraps to the last
  EXPECT_EQ(view->Presets().GetCurrent(), 2);
  ExpectNear(MainArea(), view->Presets().GetPreset(2)->shown);
  // A preset of a drawing no document shows is not gone back to.
  CRoFigManager* manager = roGetFigManager();
  CRoFig* other = manager->GetAt(manager->Add(nullptr, -1));
  const int stray = view->Presets().Record(-1, DRect{0, 0, 10, 10}, other->GetNo(), 0, nullptr);
  ASSERT_GE(stray, 0);
  view->Presets().SetCurrent(2);
  const DRect before = MainArea();
  EXPECT_EQ(view->DoPreset(0, stray), 0);
  ExpectNear(MainArea(), before);
  EXPECT_EQ(view->Presets().GetCurrent(), 2);
  view->DoPreset(2, stray);
  manager->Remove(other);
  box.OnNotify(202, 0);
  EXPECT_EQ(view->Presets().GetCurrent(), 1);
  EXPECT_EQ(box.GetToolbar()->GetShownPreset(), 1);

  view->RemoveFig(fig);
  EXPECT_EQ(view->Presets().GetCount(), 0);
  EXPECT_EQ(view->GetFig(), nullptr);
}

// The preset button with one preset takes the view back to it after a zoom and
// changes nothing when the view is there; synchronising needs two drawings.
TEST_F(PaneFixture, OverviewPresetButtonReturnsToTheOnePresetAndSyncWantsTwoDrawings) {
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  COverviewToolbar* bar = box.GetToolbar();
  ASSERT_EQ(view->Presets().GetCount(), 1);
  const RoButtonClick preset{ID_OVERVIEW_PRESET, 0, 0, 0};
  bar->onClick(preset);
  const DRect there = MainArea();
  SetMain(DRect{10, 10, 30, 20});
  bar->onClick(preset);
  ExpectNear(MainArea(), there);
  EXPECT_EQ(view->Presets().GetCurrent(), 0);
  bar->onClick(preset);
  ExpectNear(MainArea(), there);
  EXPECT_EQ(view->Presets().GetCount(), 1);

  bar->UpdateButtons();
  ASSERT_NE(bar->GetButton(ID_OVERVIEW_SYNC), nullptr);
  EXPECT_FALSE(bar->GetButton(ID_OVERVIEW_SYNC)->isEnabled()) << "one drawing open";
  CRoFigManager* manager = roGetFigManager();
  CRoFig* other = manager->GetAt(manager->Add(nullptr, -1));
  bar->UpdateButtons();
  EXPECT_TRUE(bar->GetButton(ID_OVERVIEW_SYNC)->isEnabled()) << "two drawings open";
  manager->Remove(other);
  bar->UpdateButtons();
  EXPECT_FALSE(bar->GetButton(ID_OVERVIEW_SYNC)->isEnabled());
}

// The wheel zooms the overview about the point under the pointer, which then
// stands at the centre where the pointer is moved; with Ctrl the main view
// zooms about its own centre by 1.5.
TEST_F(PaneFixture, TheWheelZoomsTheOverviewAboutThePointerAndCtrlZoomsTheMainView) {
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  const QPointF at(view->width() / 4.0, view->height() / 3.0);
  const DPoint target = view->ToDrawing(at);
  const DRect before = view->GetArea();
  QWheelEvent in(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &in);
  const DRect after = view->GetArea();
  EXPECT_NEAR((after.minX + after.maxX) / 2, target.x, 1e-6);
  EXPECT_NEAR((after.minY + after.maxY) / 2, target.y, 1e-6);
  EXPECT_NEAR(after.maxX - after.minX, (before.maxX - before.minX) / 2, 1e-6);

  SetMain(DRect{0, 0, 60, 30});
  QWheelEvent out(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                  Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &out);
  const DRect main = MainArea();
  EXPECT_NEAR((main.minX + main.maxX) / 2, 30, 1e-6);
  EXPECT_NEAR((main.minY + main.maxY) / 2, 15, 1e-6);
  EXPECT_NEAR(main.maxX - main.minX, 90, 1e-3);
}

// A view's area change draws the overview's picture anew under the moved
// frame; a view named by the notification must be one of the shown drawing's.
TEST_F(PaneFixture, AnAreaChangeDrawsThePictureAgainUnderTheMovedFrame) {
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  const QImage before = view->Grab();
  ASSERT_GE(view->GetRenderCount(), 1);
  SetMain(DRect{20, 20, 60, 40});
  CRoFigManager* manager = roGetFigManager();
  CRoFig* other = manager->GetAt(manager->Add(nullptr, -1));
  other->GetViewCtrl()->Add(nullptr, 0);
  const long named = static_cast<long>(0x80000000UL);
  const struct {
    const char* what;
    long param;
    bool drawn;
  } cases[] = {
      {"the shown drawing's active view", 0, true},
      {"view 0 of the shown drawing named", named | (0L << 16) | fig->GetNo(), true},
      {"a view the drawing does not have", named | (5L << 16) | fig->GetNo(), false},
      {"a view of another drawing", named | (0L << 16) | other->GetNo(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view->Grab();
    const int renders = view->GetRenderCount();
    box.OnNotify(8, c.param);
    const QImage after = view->Grab();
    EXPECT_EQ(view->GetRenderCount(), renders + (c.drawn ? 1 : 0));
    EXPECT_NE(before, after) << "the frame moved";
  }
  manager->Remove(other);
}


// New colours reach the drawing's views by discarding their images; the
// overview then draws its picture anew at the next update.
TEST_F(PaneFixture, DiscardedViewImagesDrawTheOverviewAgainInTheNewColours) {
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  ColorInfo colours{};
  fig->GetFigInt()->GetColorInfo(&colours);
  const QColor before = view->Grab().pixelColor(1, 1);
  colours.systemPen[0].color = 90;
  colours.palette[90] = RGB(30, 60, 200);
  fig->GetFigInt()->SetColorInfo(&colours);
  ASSERT_NE(before, QColor(30, 60, 200));
  EXPECT_EQ(view->Grab().pixelColor(1, 1), before) << "the kept picture while the views keep theirs";
  fig->GetViewCtrl()->ResetImage(-2);
  fig->GetViewCtrl()->Redraw(-2, 0, 1);
  EXPECT_EQ(view->Grab().pixelColor(1, 1), QColor(30, 60, 200));
  const int renders = view->GetRenderCount();
  view->Grab();
  EXPECT_EQ(view->GetRenderCount(), renders) << "drawn once, then kept";
}

// In a dock of a main window: the tool bar takes the top from the first show,
// and hiding and showing the dock again (as the plotter preview does) leaves
// the view's place and picture as they were.
TEST_F(PaneFixture, TheToolBarIsAboveTheViewFromTheFirstShowAndAfterTheDockReturns) {
  QMainWindow window;
  window.resize(600, 400);
  auto* dock = new QDockWidget("overview", &window);
  auto* box = new CRoOverviewBox(dock);
  dock->setWidget(box);
  window.addDockWidget(Qt::LeftDockWidgetArea, dock);
  window.setCentralWidget(new QWidget);
  window.show();
  QApplication::processEvents();
  COverviewView* view = box->GetView();
  view->SetFig(fig);
  const QRect bar = box->GetToolbar()->geometry(), place = view->geometry();
  EXPECT_EQ(bar.top(), 2);
  EXPECT_EQ(place.top(), bar.bottom() + 1) << "the view starts below the tool bar";
  const DRect area = view->GetArea();
  const QImage picture = view->Grab();
  dock->hide();
  QApplication::processEvents();
  dock->show();
  QApplication::processEvents();
  EXPECT_EQ(view->geometry(), place);
  ExpectNear(view->GetArea(), area);
  EXPECT_EQ(view->Grab(), picture);
}

TEST_F(PaneFixture, TheFrameIsDrawnInSystemPenOnesPaletteColour) {
  ColorInfo colours{};
  fig->GetFigInt()->GetColorInfo(&colours);
  colours.systemPen[1].color = 77;
  colours.palette[77] = RGB(10, 200, 30);
  colours.systemPen[4].width = 1;
  fig->GetFigInt()->SetColorInfo(&colours);
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  SetMain(DRect{20, 20, 60, 40});
  box.OnNotify(8, 0);
  const QImage image = view->Grab();
  const QPointF corner = view->ToPixels(DPoint{20, 40});
  bool found = false;
  for (int dy = -1; dy <= 1 && !found; ++dy)
    for (int dx = -1; dx <= 1 && !found; ++dx)
      found = image.pixelColor(static_cast<int>(corner.x()) + dx, static_cast<int>(corner.y()) + dy) ==
              QColor(10, 200, 30);
  EXPECT_TRUE(found) << "the frame's corner shows system pen 1's colour";
}

// A small overview draws with halved markers and without pen widths, and
// leaves the views' settings as they were.
TEST_F(PaneFixture, ASmallOverviewDrawsThinAndRestoresTheViewsSettings) {
  const int marker = CRoViewCtrl::GetElementMarkerSize(), pens = CRoViewCtrl::IsDisplayPenWidth();
  const int detail = CRoViewCtrl::IsDetailPenWidth();
  CRoViewCtrl::SetElementMarkerSize(8);
  CRoViewCtrl::SetDisplayPenWidth(1);
  CRoViewCtrl::SetDetailPenWidth(0);
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  const int before = view->GetRenderCount();
  view->ResetImage();
  view->Grab();
  EXPECT_GT(view->GetRenderCount(), before);
  EXPECT_EQ(CRoViewCtrl::GetElementMarkerSize(), 8);
  EXPECT_EQ(CRoViewCtrl::IsDisplayPenWidth(), 1);
  EXPECT_EQ(CRoViewCtrl::IsDetailPenWidth(), 0);
  CRoViewCtrl::SetElementMarkerSize(marker);
  CRoViewCtrl::SetDisplayPenWidth(pens);
  CRoViewCtrl::SetDetailPenWidth(detail);
}

// Work of RoOffThread run when the test lets it: on a thread of its own while
// the UI thread waits (the kernel is the thread's meanwhile), then reported on
// the UI thread. pass() hands the kernel back once each call.
struct HeldRunner {
  static inline RoOffThreadWork pending;
  static inline bool has = false;
  static inline int started = 0, stopped = 0;
  static inline std::function<void()> atPass;
  static uint64_t Start(RoOffThreadWork w) {
    pending = std::move(w);
    has = true;
    return uint64_t(++started);
  }
  static void Stop(uint64_t) {
    has = false;
    pending = RoOffThreadWork{};
    ++stopped;
  }
  // Runs the pending work; abandoned: pass() answers that it is.
  static void Run(bool abandoned = false) {
    ASSERT_TRUE(has);
    RoOffThreadWork w = std::move(pending);
    has = false;
    bool done = false;
    std::thread thread([&] {
      w.onTurn(true);
      done = w.run([&] {
        w.onTurn(false);
        if (atPass) atPass();
        w.onTurn(true);
        return abandoned;
      });
      w.onTurn(false);
    });
    thread.join();
    w.finished(done);
  }
  HeldRunner() {
    has = false;
    started = stopped = 0;
    atPass = nullptr;
    RoOffThread::SetRunner(&Start, &Stop);
  }
  ~HeldRunner() {
    RoOffThread::SetRunner(nullptr, nullptr);
    pending = RoOffThreadWork{};
    atPass = nullptr;
  }
};

void AddLine(CRoFig* fig, double x1, double y1, double x2, double y2) {
  CRoDtb* dtb = fig->GetDtbCtrl()->GetPtr(fig->GetDtbCtrl()->GetActiveDtbNo());
  DtbRecord r;
  roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &r);
  roDtbRecordClear(&r);
  r.etype = DTB_ETYPE_LINE;
  r.kind.line.line = DtLine{{x1, y1}, {x2, y2}};
  dtb->SetRecord(DWORD(dtb->GetRecordCount() + 1), &r);
  roDtbRecordTerm(&r);
}

// The picture drawn on the UI thread, for the overview as it is now.
QImage DrawnInPlace(COverviewView* view) {
  view->ResetImage();
  RoOffThread::SetRunner(nullptr, nullptr);
  const QImage image = view->Grab();
  RoOffThread::SetRunner(&HeldRunner::Start, &HeldRunner::Stop);
  return image;
}

// With a drawing thread, a resized overview shows its last picture moved and
// scaled at once, and the picture drawn on the thread, taken when it is done,
// is the one drawn in place; a small overview's thin settings hold on the
// thread alone, never while the UI thread has the kernel.
TEST_F(PaneFixture, AResizedOverviewShowsItsLastPictureUntilTheThreadDrewTheNewOne) {
  const int marker = CRoViewCtrl::GetElementMarkerSize(), pens = CRoViewCtrl::IsDisplayPenWidth();
  const int detail = CRoViewCtrl::IsDetailPenWidth();
  CRoViewCtrl::SetElementMarkerSize(8);
  CRoViewCtrl::SetDisplayPenWidth(1);
  CRoViewCtrl::SetDetailPenWidth(0);
  for (int i = 0; i < 40; ++i) AddLine(fig, i * 5.0, 0, 200 - i * 5.0, 100);
  HeldRunner runner;
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  view->Grab();
  EXPECT_FALSE(HeldRunner::has) << "the first picture is drawn in place";
  EXPECT_FALSE(view->IsDrawing());

  for (const QSize size : {QSize(280, 170), QSize(200, 120), QSize(520, 300)}) {
    SCOPED_TRACE(size.width());
    const QImage before = view->Grab();
    box.resize(size);
    const int renders = view->GetRenderCount();
    const QImage shown = view->Grab();
    ASSERT_TRUE(HeldRunner::has);
    EXPECT_TRUE(view->IsDrawing());
    EXPECT_EQ(view->GetRenderCount(), renders + 1);
    EXPECT_NE(shown, before) << "the last picture moved and scaled";
    EXPECT_EQ(CRoViewCtrl::GetElementMarkerSize(), 8);
    const int started = HeldRunner::started;
    view->Grab();
    EXPECT_EQ(HeldRunner::started, started) << "one drawing, not one a paint";
    int seenByUi = 0;
    HeldRunner::atPass = [&] { seenByUi = CRoViewCtrl::GetElementMarkerSize(); };
    const bool small = view->width() < 300 && view->height() < 300;
    HeldRunner::Run();
    EXPECT_EQ(seenByUi, 8) << "the UI thread has its own settings at a hand-over";
    EXPECT_EQ(CRoViewCtrl::GetElementMarkerSize(), 8);
    EXPECT_EQ(CRoViewCtrl::IsDisplayPenWidth(), 1);
    EXPECT_FALSE(view->IsDrawing());
    const QImage settled = view->Grab();
    EXPECT_FALSE(HeldRunner::has) << "taken, not drawn again";
    EXPECT_EQ(settled, DrawnInPlace(view)) << (small ? "small" : "large");
  }
  CRoViewCtrl::SetElementMarkerSize(marker);
  CRoViewCtrl::SetDisplayPenWidth(pens);
  CRoViewCtrl::SetDetailPenWidth(detail);
}

// A picture under way is dropped when the overview changes again, and one
// abandoned for input is drawn again at the next paint; the last picture
// shows meanwhile.
TEST_F(PaneFixture, AnOverviewPictureOfAnOlderShapeIsNeverTaken) {
  for (int i = 0; i < 1000; ++i) AddLine(fig, i * 5.0, 0, 200 - i * 5.0, 100);
  HeldRunner runner;
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  view->Grab();
  box.resize(300, 200);
  view->Grab();
  ASSERT_TRUE(HeldRunner::has);
  box.resize(340, 220);
  view->Grab();
  EXPECT_EQ(HeldRunner::stopped, 1) << "the picture of the older shape is abandoned";
  ASSERT_TRUE(HeldRunner::has);
  HeldRunner::Run(true);  // abandoned for input
  EXPECT_FALSE(view->IsDrawing());
  view->Grab();
  ASSERT_TRUE(HeldRunner::has) << "drawn again";
  HeldRunner::Run();
  EXPECT_EQ(view->Grab(), DrawnInPlace(view));
  // The drawing changed while the picture is drawn: that picture is not taken.
  box.resize(320, 210);
  view->Grab();
  ASSERT_TRUE(HeldRunner::has);
  view->ResetImage();
  AddLine(fig, 0, 50, 200, 50);
  RoOffThreadWork older = std::move(HeldRunner::pending);
  HeldRunner::has = false;
  std::function<bool()> never = [] { return false; };
  older.onTurn(true);
  const bool done = older.run(never);
  older.onTurn(false);
  older.finished(done);
  view->Grab();
  ASSERT_TRUE(HeldRunner::has) << "drawn again for the drawing as it is";
  HeldRunner::Run();
  EXPECT_EQ(view->Grab(), DrawnInPlace(view));
}

// The drag shows the drag cursor; the corner and the rest their own.
TEST_F(PaneFixture, DraggingACornerAcrossTheOppositeEdgeFlipsAndKeepsTheAspect) {
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  SetMain(DRect{80, 40, 120, 60});  // aspect 2
  const QPointF upperRight = view->ToPixels(DPoint{120, 60});
  auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  };
  send(QEvent::MouseMove, upperRight, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(view->cursor().shape(), Qt::SizeBDiagCursor) << "over the corner";
  send(QEvent::MouseButtonPress, upperRight, Qt::LeftButton, Qt::LeftButton);
  const QPointF farLeft = view->ToPixels(DPoint{40, 70});
  send(QEvent::MouseMove, farLeft, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(view->cursor().shape(), Qt::ClosedHandCursor) << "the drag cursor while the drag runs";
  send(QEvent::MouseButtonRelease, farLeft, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor) << "outside the frame after the drag";
  const DRect a = MainArea();
  EXPECT_LE(a.maxX, 80 + 1e-6);  // the dragged corner went past the left edge
  EXPECT_NEAR(a.maxX, 80, 1.0);  // the old left edge is kept as the right one
  EXPECT_NEAR((a.maxX - a.minX) / (a.maxY - a.minY), 2.0, 0.05);
}

TEST_F(PaneFixture, LayerBarStepsTheFilterAndOpensItsLists) {
  CRoLayerCtrl* ctrl = LayersAndFilters("L", 3, 1, {"*", "L1*"});
  CRoLayerBar bar(nullptr);
  bar.show();
  ASSERT_TRUE(bar.GetButton(ID_LAYERBAR_FILTER)->isEnabled());
  const int filter = ctrl->GetActiveFilter();
  bar.GetButton(ID_LAYERBAR_FILTER)->Click(0, 0);
  EXPECT_NE(ctrl->GetActiveFilter(), filter);
  EXPECT_EQ(bar.OpenPopup(ID_LAYERBAR_GAP1, 0, LAYERPOPUP_UNDER_BUTTON, nullptr), 0);
  bar.GetButton(ID_LAYERBAR_LAYER)->hide();  // a hidden button opens nothing
  EXPECT_EQ(bar.OpenPopup(ID_LAYERBAR_LAYER, 0, LAYERPOPUP_UNDER_BUTTON, nullptr), 0);
  EXPECT_FALSE(bar.GetPopup()->IsOpen());
  bar.GetButton(ID_LAYERBAR_LAYER)->show();
  ASSERT_EQ(bar.OpenPopup(ID_LAYERBAR_LAYER, 0, LAYERPOPUP_UNDER_BUTTON, nullptr), 1);
  EXPECT_TRUE(bar.GetButton(ID_LAYERBAR_LAYER)->IsLockedPressed());
  EXPECT_EQ(bar.GetPopup()->Geometry().count, ctrl->GetFilteringCount());
  bar.GetPopup()->Close();
  EXPECT_FALSE(bar.GetButton(ID_LAYERBAR_LAYER)->IsLockedPressed());
  const std::string tip = bar.GetTipText(ID_LAYERBAR_FILTER).GetString();
  EXPECT_NE(tip.find("L1"), std::string::npos);
}

// The image view shows each listed layer's and filter's preview, made once
// per name while the list is open: a layer with elements shows them, an
// empty one only its paper.
TEST_F(PaneFixture, LayerBarImageViewShowsPreviews) {
  CRoLayerCtrl* ctrl = fig->GetLayerCtrl();
  for (int i = 1; i <= 2; ++i) {
    CRoLayer layer;
    CString name;
    name.Format("L%d", i);
    layer.SetName(name);
    ctrl->Add(layer, i);
  }
  ctrl->SetUsedFilter(0);
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  const DtLine diagonal{{10, 10}, {190, 90}};
  const LinAttr ink{0, 0, 0, 0, 0, 0};
  ASSERT_GT(set->Write(set->FindName(DTBCTRL_STANDARD_NAME), 1, &diagonal, &ink), 0);
  ctrl->Modify(-1);
  CRoLayerBar bar(nullptr);
  bar.show();

  ASSERT_EQ(bar.OpenPopup(ID_LAYERBAR_LAYER, 1, LAYERPOPUP_UNDER_BUTTON, nullptr), 1);
  bar.GetPopup()->grab();  // paints every cell
  const CRoImageList& layers = bar.LayerPreviews();
  const int used = layers.GetIndex("L1"), empty = layers.GetIndex("L2");
  ASSERT_GE(used, 0);
  ASSERT_GE(empty, 0);
  const QImage withLine = RoImageListImage(const_cast<CRoImageList*>(&layers), used);
  const QImage paper = RoImageListImage(const_cast<CRoImageList*>(&layers), empty);
  int differ = 0;
  for (int y = 0; y < withLine.height(); ++y)
    for (int x = 0; x < withLine.width(); ++x) differ += withLine.pixel(x, y) != paper.pixel(x, y);
  EXPECT_GT(differ, 50) << "the diagonal";
  EXPECT_EQ(fig->GetViewCtrl()->GetCount(), 1) << "no preview view left behind";
  bar.GetPopup()->Close();
  EXPECT_LT(bar.LayerPreviews().GetIndex("L1"), 0) << "closing empties the cache";
  ASSERT_EQ(bar.OpenPopup(ID_LAYERBAR_FILTER, 1, LAYERPOPUP_UNDER_BUTTON, nullptr), 1);
  bar.GetPopup()->grab();
  for (int i = 0; i < ctrl->GetFilterCount(); ++i)
    EXPECT_GE(bar.FilterPreviews().GetIndex(ctrl->GetFilter(i)->GetName()), 0) << i;
  bar.GetPopup()->Close();
}

// The filter and layer buttons show the active filter's and layer's names
// with the arrow of their list part, and tell about them in their tips while
// a drawing is active.
TEST_F(PaneFixture, LayerBarShowsTheActiveLayerWithItsListArrowAndTips) {
  CRoLayerBar bar(nullptr);
  bar.show();
  QApplication::processEvents();
  const QRgb background = bar.palette().color(QPalette::Window).rgb();
  auto ink = [&](int id, int from, int to) {
    const QImage shot = bar.GetButton(id)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 1; y < shot.height() - 1; ++y)
      for (int x = std::max(1, from); x < std::min(shot.width() - 1, to); ++x)
        if (shot.pixel(x, y) != background && qGray(shot.pixel(x, y)) < 160) ++n;
    return n;
  };
  for (int id : {ID_LAYERBAR_FILTER, ID_LAYERBAR_LAYER}) {
    SCOPED_TRACE(id);
    const int width = bar.GetButton(id)->width();
    EXPECT_GT(ink(id, width - kRoButtonListPart, width), 4) << "the list part's arrow";
  }
  EXPECT_GT(ink(ID_LAYERBAR_LAYER, 20, 80), 20) << "the active layer's name beside its state";
  const CRoLayer* active = fig->GetLayerCtrl()->GetLayer(fig->GetLayerCtrl()->GetActive());
  ASSERT_NE(active, nullptr);
  QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), bar.GetButton(ID_LAYERBAR_LAYER)->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(bar.GetButton(ID_LAYERBAR_LAYER), &hover);
  EXPECT_TRUE(QToolTip::text().contains(RoQString(active->GetName()))) << QToolTip::text().toStdString();
  EXPECT_TRUE(QToolTip::text().startsWith(QString::fromStdU16String(u"名前: ")));
  QToolTip::hideText();
  roGetFigManager()->SetActive(nullptr);
  EXPECT_TRUE(bar.onTip(ID_LAYERBAR_LAYER).isEmpty()) << "no drawing, no tip";
  roGetFigManager()->SetActive(fig);
}

TEST_F(PaneFixture, LayerBarShowsNamesInTheDrawingsCodePage) {
  CRoLayerBar bar(nullptr);
  const char* gbk = "\xB2\xE3";  // a layer name in code page 936
  const LCID system = fig->GetFigInt()->GetLCID();
  EXPECT_EQ(bar.FigText("\x90\x7d"), QString::fromUtf16(u"図")) << "a drawing of the system's code page";
  ASSERT_TRUE(fig->GetFigInt()->SetLCID(2052, 0));
  EXPECT_EQ(bar.FigText(gbk), QString::fromUtf16(u"层")) << "a Chinese drawing's names are read as Chinese";
  fig->GetFigInt()->SetLCID(system, 0);
  EXPECT_NE(bar.FigText(gbk), QString::fromUtf16(u"层"));
}

TEST_F(PaneFixture, SnapBarButtonsFollowThePointModes) {
  CViewerSnapBar bar(nullptr);
  bar.show();
  CRoUserProperty* up = roGetUserProperty();
  ASSERT_NE(up, nullptr);
  ASSERT_GE(bar.Logic().GetFreeIndex(), 0);
  up->SetSelectIndex(bar.Logic().GetAutoIndex());
  bar.UpdateButtons();
  EXPECT_TRUE(bar.GetButton(ID_SNAP_END)->isEnabled());
  bar.GetButton(ID_SNAP_FREE)->Click(0, 0);
  EXPECT_EQ(up->GetSelectIndex(), bar.Logic().GetFreeIndex());
  EXPECT_FALSE(bar.GetButton(ID_SNAP_END)->isEnabled());
  bar.GetButton(ID_SNAP_FREE)->Click(0, 0);
  EXPECT_EQ(up->GetSelectIndex(), bar.Logic().GetAutoIndex());
  EXPECT_TRUE(bar.GetButton(ID_SNAP_END)->isEnabled());
}

TEST_F(PaneFixture, APresetOfAPartialDrawingMakesItsStoreActive) {
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  const int standard = set->GetActiveDtbNo();
  const int part = set->Create("Pellis::BaseModule::Figure::Gear");
  ASSERT_GT(part, 0);
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  ASSERT_EQ(set->SetActiveDtbNo(part), 1);
  SetMain(DRect{0, 0, 50, 25});
  ASSERT_EQ(view->DoPreset(1, -1), 1);
  const int recorded = static_cast<int>(view->Presets().Presets().size()) - 1;
  ASSERT_EQ(view->Presets().GetPreset(recorded)->nStore, part);
  ASSERT_EQ(set->SetActiveDtbNo(standard), 1);
  ASSERT_EQ(view->DoPreset(0, recorded), 1);
  EXPECT_EQ(set->GetActiveDtbNo(), part);
}

TEST_F(PaneFixture, ThePresetListShowsThumbnailsWithEachPresetsFrame) {
  CRoOverviewBox box(nullptr);
  COverviewView* view = ShowOverview(box);
  SetMain(DRect{0, 0, 50, 25});
  ASSERT_EQ(view->DoPreset(1, -1), 1);
  COverviewToolbar* bar = box.GetToolbar();
  bar->UpdateButtons();
  bar->OpenPresetList(1);
  ASSERT_TRUE(bar->GetPopup()->IsOpen());
  EXPECT_TRUE(bar->IsThumbnailList());
  EXPECT_EQ(bar->GetPopup()->Geometry().cellWidth, 160) << "the default cell and its caption";
  EXPECT_EQ(bar->GetPopup()->Geometry().cellHeight, 136);
  ASSERT_EQ(view->GetThumbnailCount(), 2);
  const QImage whole = view->Thumbnail(0), zoomed = view->Thumbnail(1);
  ASSERT_FALSE(whole.isNull());
  EXPECT_EQ(whole.size(), QSize(155, 110));
  EXPECT_NE(whole, zoomed) << "each preset's own frame";
  // The two differ by the whole frame and, in the lower left quarter only, the zoomed preset's frame.
  auto differing = [&](const QRect& part) {
    int n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
      for (int x = part.left(); x <= part.right(); ++x)
        if (whole.pixel(x, y) != zoomed.pixel(x, y)) ++n;
    return n;
  };
  const int w = whole.width() / 2, h = whole.height() / 2;
  EXPECT_GT(differing(QRect(0, h, w, h)), differing(QRect(w, 0, w, h)) + 40);
  bar->GetPopup()->Close();
  EXPECT_EQ(view->GetThumbnailCount(), 0) << "closing the list frees the thumbnails";
  bar->OpenPresetList(0);
  ASSERT_TRUE(bar->GetPopup()->IsOpen());
  EXPECT_EQ(view->GetThumbnailCount(), 0) << "the text list makes none";
  EXPECT_EQ(bar->GetPopup()->Geometry().cellHeight, bar->GetButtonHeight());
  bar->GetPopup()->Close();
}

TEST_F(PaneFixture, BarButtonsShowTheirImagesAndKeepTheirTips) {
  CViewerSnapBar snap(nullptr);
  CRoLayerBar layers(nullptr);
  CRoOverviewBox overview(nullptr);
  overview.GetView()->SetFig(fig);
  struct Case {
    const char* what;
    CRoBCGControlBar* bar;
    int id;
  };
  const Case cases[] = {
      {"free point", &snap, ID_SNAP_FREE},
      {"end point", &snap, ID_SNAP_END},
      {"grid", &snap, ID_SNAP_GRID},
      {"element recognition", &snap, ID_SNAP_ELEMENT},
      {"layer settings", &layers, ID_LAYERBAR_SETTINGS},
      {"record", overview.GetToolbar(), ID_OVERVIEW_RECORD},
      {"synchronise", overview.GetToolbar(), ID_OVERVIEW_SYNC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.bar->show();
    CRoButton* button = c.bar->GetButton(c.id);
    ASSERT_NE(button, nullptr);
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = button->palette().color(QPalette::Window).rgb();
    int ink = 0;
    // Inside the frame that a pressed or hot button gets.
    for (int y = 1; y < shot.height() - 1; ++y)
      for (int x = 1; x < shot.width() - 1; ++x)
        if (shot.pixel(x, y) != background && qGray(shot.pixel(x, y)) < 160) ++ink;
    EXPECT_GT(ink, 8) << "the button's image is drawn";
    EXPECT_FALSE(button->toolTip().isEmpty());
  }
}

}  // namespace bars_qt_test
