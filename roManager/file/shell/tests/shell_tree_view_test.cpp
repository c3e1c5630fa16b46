// Tests roManager/file/shell/RoShellTreeView.cpp and RoShellFormFrame.cpp (offscreen).
// The tree pane: its layout with the preview pane shown and hidden, the tabs
// and the folder handed to the search tab, the preview image and its empty
// frame; the form frame: both panes and the status bar, the splitter's
// column layout, and column widths read back and restored in a new frame.
#include <QApplication>
#include <QTabBar>
#include <QImage>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "ScratchDir.h"
#include "file/shell/RoShellFormFrame.h"
#include "file/shell/RoShellListFrame.h"
#include "file/shell/RoShellTreeView.h"
#include "gdi/wingdi.h"
#include "win/codepage.h"

namespace fs = std::filesystem;

namespace {

QRect ToQRect(const RECT& rc) { return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }

class ShellTreeView : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(dir_.ok());
    fs::create_directory(dir_.Path("sub"));
    ASSERT_TRUE(view_.Create(nullptr));
    view_.GetWidget()->resize(300, 500);
    view_.GetWidget()->show();
    QApplication::processEvents();
  }

  brask_test::ScratchDir dir_{"shell-treeview"};
  CRoShellTreeView view_;
};

TEST_F(ShellTreeView, PreviewPaneTakesItsHeightBelowTheTabs) {
  struct Case {
    int cx, cy, shown;
    QRect tab, button, preview;
  } cases[] = {
      // 127 + 2 * 2 + 10 reserved at the bottom while shown.
      {300, 500, 1, QRect(0, 0, 300, 359), QRect(0, 359, 300, 10), QRect(63, 371, 173, 127)},
      {300, 500, 0, QRect(0, 0, 300, 490), QRect(0, 490, 300, 10), QRect(63, 502, 173, 127)},
      // Narrower than the preview: it starts at the left edge.
      {100, 500, 1, QRect(0, 0, 100, 359), QRect(0, 359, 100, 10), QRect(0, 371, 173, 127)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy << " shown " << c.shown);
    view_.ShowPreview(c.shown);
    view_.GetWidget()->resize(c.cx, c.cy);
    QApplication::processEvents();
    const CRoShellTreeView::Layout layout = view_.ComputeLayout(c.cx, c.cy);
    EXPECT_EQ(ToQRect(layout.rcTab), c.tab);
    EXPECT_EQ(ToQRect(layout.rcButton), c.button);
    EXPECT_EQ(ToQRect(layout.rcPreview), c.preview);
    EXPECT_EQ(view_.m_wndTab->geometry(), c.tab);
    EXPECT_EQ(view_.m_btnPreview->geometry(), c.button);
    EXPECT_EQ(view_.m_btnPreview->m_bExpanded, c.shown);
  }
  // The button toggles the pane.
  view_.m_btnPreview->click();
  EXPECT_EQ(view_.m_bPreview, 0);
  EXPECT_EQ(view_.m_wndTab->height(), 490);
  view_.m_btnPreview->click();
  EXPECT_EQ(view_.m_bPreview, 1);
  EXPECT_EQ(view_.m_wndTab->height(), 359);
}

TEST_F(ShellTreeView, SearchTabGetsTheSelectedFolderOnlyWhenTheUserSwitches) {
  ASSERT_EQ(view_.m_wndTab->count(), 2);
  EXPECT_EQ(view_.m_wndTab->tabText(0), QStringLiteral("ツリー"));
  EXPECT_EQ(view_.m_wndTab->tabText(1), QStringLiteral("検索"));
  EXPECT_EQ(view_.m_wndTab->widget(0), view_.m_wndTree.GetView());
  view_.m_wndTree.BuildTree(dir_.Path("sub").c_str(), TRUE);

  // Switching as a program does hands nothing on.
  view_.SelectTab(1);
  EXPECT_EQ(view_.m_nCurTab, 1);
  EXPECT_EQ(view_.m_wndTab->currentIndex(), 1);
  EXPECT_TRUE(view_.m_strSearchPlace.IsEmpty());
  view_.SelectTab(0);

  // The user's switch hands the selected folder on with a separator.
  view_.m_wndTab->setCurrentIndex(1);
  EXPECT_EQ(std::string(view_.m_strSearchPlace.GetString()), dir_.Path("sub") + "/");
  view_.m_wndTab->setCurrentIndex(0);

  // A selection without a path leaves the place as it was.
  fs::remove(dir_.Path("sub"));
  view_.m_wndTree.SelectItem(nullptr);
  view_.m_wndTree.BuildTree(dir_.Path("sub").c_str(), TRUE);
  view_.m_strSearchPlace = "kept";
  view_.m_wndTab->setCurrentIndex(1);
  EXPECT_EQ(view_.m_strSearchPlace, CString("kept"));
}

// The pane is painted beside the tabs too, where the tab widget draws nothing.
TEST_F(ShellTreeView, TheStripBesideTheTabsHasTheFaceColour) {
  const QImage shot = view_.GetWidget()->grab().toImage();
  const QTabWidget* tabs = view_.m_wndTab;
  ASSERT_NE(tabs, nullptr);
  const QRect bar = tabs->tabBar()->geometry().translated(tabs->pos());
  const QPoint beside(view_.GetWidget()->width() - 3, bar.center().y());
  ASSERT_GT(beside.x(), bar.right()) << "the tabs leave room beside them";
  const DWORD face = ::GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(shot.pixelColor(beside), QColor(int(face & 0xFF), int((face >> 8) & 0xFF), int((face >> 16) & 0xFF)));
}

TEST_F(ShellTreeView, PreviewShowsTheImageOrAnEmptyFrame) {
  view_.SetPreviewFolder("/some/folder/");
  view_.SetPreviewName("plan.dxf");
  EXPECT_EQ(view_.m_strPreviewFolder, CString("/some/folder/"));
  EXPECT_EQ(view_.m_strPreviewName, CString("plan.dxf"));
  std::vector<uint32_t> pixels(173 * 127, 0x00FF0000);  // red
  view_.SetPreviewBitmap(::CreateBitmap(173, 127, 1, 32, pixels.data()));
  ASSERT_NE(view_.m_hPreviewBitmap, nullptr);
  const QRect area = ToQRect(view_.ComputeLayout(300, 500).rcPreview);
  QImage shot = view_.GetWidget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(area.center()), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(area.topLeft()), QColor(255, 0, 0));

  // A new folder drops the name and the image: the empty frame shows.
  view_.SetPreviewFolder("/other/");
  EXPECT_TRUE(view_.m_strPreviewName.IsEmpty());
  EXPECT_EQ(view_.m_hPreviewBitmap, nullptr);
  shot = view_.GetWidget()->grab().toImage();
  const DWORD face = ::GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(shot.pixelColor(area.topLeft()), QColor(0, 0, 0));
  EXPECT_EQ(shot.pixelColor(area.center()),
            QColor(int(face & 0xFF), int((face >> 8) & 0xFF), int((face >> 16) & 0xFF)));
}

TEST(ShellSplitter, ColumnsShareTheWidthAsTheLayoutRules) {
  struct Case {
    std::vector<int> ideal, minimum;
    int space;
    std::vector<int> widths;
  } cases[] = {
      {{210, 16}, {0, 0}, 798, {210, 583}},
      // Too wide: cut to the space, less the gap's remainder.
      {{900, 16}, {0, 0}, 798, {794, 0}},
      {{795, 16}, {0, 0}, 798, {794, 0}},
      // Below its minimum the first column is not shown.
      {{100, 16}, {150, 0}, 798, {0, 793}},
      // The second column's minimum does not fit: its room goes to the first.
      {{700, 16}, {0, 200}, 798, {794, 0}},
      {{210, 16}, {0, 0}, 0, {0, 0}},
      {{210, 16}, {0, 0}, -20, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ideal[0] << " in " << c.space);
    EXPECT_EQ(CRoShellSplitterWnd::LayoutColumns(c.ideal, c.minimum, c.space, 5), c.widths);
  }
}

class ShellFormFrame : public ::testing::Test {
 protected:
  void SetUp() override { brask_test::QtTestApp(); }
  static void Show(CRoShellFormFrame& frame) {
    ASSERT_TRUE(frame.Create(nullptr));
    frame.GetWidget()->resize(800, 500);
    frame.GetWidget()->show();
    QApplication::processEvents();
  }
};

TEST_F(ShellFormFrame, HoldsBothPanesAndAStatusBarOfFourPanes) {
  CRoShellFormFrame frame;
  Show(frame);
  ASSERT_NE(frame.m_pTreeView, nullptr);
  ASSERT_NE(frame.m_pListFrame, nullptr);
  QSplitter* splitter = frame.m_wndSplitter.GetWidget();
  ASSERT_EQ(splitter->count(), 2);
  EXPECT_EQ(splitter->widget(0), frame.m_pTreeView->GetWidget());
  EXPECT_EQ(splitter->widget(1), frame.m_pListFrame->GetWidget());
  EXPECT_EQ(splitter->handleWidth(), 5);
  // The status bar lies at the bottom, the splitter above it.
  EXPECT_EQ(frame.m_wndStatusBar->geometry().bottom(), 499);
  EXPECT_EQ(splitter->geometry().bottom() + 1, frame.m_wndStatusBar->geometry().top());
  // Pane texts are code page 932.
  const std::string objects = brask::Utf8ToCp932("12 個のオブジェクト");
  frame.SetPaneText(2, objects.c_str());
  EXPECT_EQ(frame.GetPaneText(2), CString(objects.c_str()));
  EXPECT_TRUE(frame.GetPaneText(4).IsEmpty());
  // The indicators are as wide as their texts; the size pane is the narrowest.
  for (int pane = 1; pane < CRoShellFormFrame::STATUS_PANES; ++pane) EXPECT_GT(frame.GetPaneMinWidth(pane), 0);
  EXPECT_LT(frame.GetPaneMinWidth(3), frame.GetPaneMinWidth(1));
  EXPECT_TRUE(frame.OnCommand(CRoShellFormFrame::ID_CONVERTER_HELP));
  EXPECT_FALSE(frame.OnCommand(13001));

  // Without an active view, the pane holding the focus.
  int row = -1, col = -1;
  if (QApplication::focusWidget() != nullptr) QApplication::focusWidget()->clearFocus();
  EXPECT_EQ(frame.m_wndSplitter.GetActivePane(nullptr, nullptr), nullptr);
  frame.m_pListFrame->GetWidget()->setFocus();
  if (QApplication::focusWidget() != nullptr) {
    EXPECT_EQ(frame.m_wndSplitter.GetActivePane(&row, &col), frame.m_pListFrame);
    EXPECT_EQ(col, 1);
  }
  // The frame's active view comes first, when it is one of the panes.
  frame.SetActiveView(frame.m_pTreeView);
  EXPECT_EQ(frame.m_wndSplitter.GetActivePane(&row, &col), frame.m_pTreeView);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
  CRoShellTreeView stranger;
  frame.SetActiveView(&stranger);
  EXPECT_EQ(frame.m_wndSplitter.GetActivePane(&row, &col), nullptr);
  frame.SetActiveView(nullptr);
}

// The splitter's border is one sunk rectangle: shadow on the top and left,
// highlight on the bottom and right.
TEST_F(ShellFormFrame, TheSplitterBorderIsDrawnSunk) {
  CRoShellFormFrame frame;
  Show(frame);
  QSplitter* splitter = frame.m_wndSplitter.GetWidget();
  const QImage shot = splitter->grab().toImage();
  const QColor shadow = splitter->palette().color(QPalette::Dark);
  const QColor light = splitter->palette().color(QPalette::Light);
  ASSERT_NE(shadow, light);
  const int w = shot.width(), h = shot.height();
  const struct {
    QPoint at;
    QColor colour;
  } cases[] = {{{w / 2, 0}, shadow},     {{0, h / 2}, shadow},     {{0, 0}, shadow},
               {{w / 2, h - 1}, light},  {{w - 1, h / 2}, light},  {{w - 1, 0}, light},
               {{0, h - 1}, light},      {{w - 1, h - 1}, light}};
  for (const auto& c : cases)
    EXPECT_EQ(shot.pixelColor(c.at).name().toStdString(), c.colour.name().toStdString()) << c.at.x() << "," << c.at.y();
}

// A splitter whose second pane is missing still lays out the first, inside its border.
TEST_F(ShellFormFrame, ASplitterWithoutASecondPaneLaysOutTheFirst) {
  CRoShellSplitterWnd splitter;
  ASSERT_TRUE(splitter.CreateStatic(nullptr));
  ASSERT_TRUE(splitter.CreateView(0, RUNTIME_CLASS(CRoShellTreeView), SIZE{250, 480}));
  ASSERT_EQ(splitter.GetPane(1), nullptr);
  splitter.GetWidget()->resize(400, 300);
  splitter.GetWidget()->show();
  splitter.SetColumnInfo(0, 120, 0);
  splitter.RecalcLayout();
  QApplication::processEvents();
  const QRect pane = splitter.GetWidget()->widget(0)->geometry();
  EXPECT_EQ(pane.topLeft(), QPoint(1, 1));
  EXPECT_EQ(pane.height(), 298);
  EXPECT_GT(pane.width(), 0);
  EXPECT_LE(pane.right(), 398);
}

TEST_F(ShellFormFrame, ColumnWidthsAreReadBackAndRestored) {
  int first = 0, second = 0, minimum = -1;
  {
    CRoShellFormFrame frame;
    Show(frame);
    frame.m_wndSplitter.SetColumnInfo(0, 210, 0);
    frame.m_wndSplitter.RecalcLayout();
    frame.m_wndSplitter.GetColumnInfo(0, first, minimum);
    frame.m_wndSplitter.GetColumnInfo(1, second, minimum);
    EXPECT_EQ(first, 210);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(first + second + 5 + 2, frame.m_wndSplitter.GetWidget()->width());
    // Minimised: the layout stays as it was.
    const QRect before = frame.m_wndSplitter.GetWidget()->geometry();
    frame.OnSize(0, 0);
    EXPECT_EQ(frame.m_wndSplitter.GetWidget()->geometry(), before);
  }
  // A new frame given the stored widths lays its columns out the same.
  CRoShellFormFrame frame;
  Show(frame);
  frame.m_wndSplitter.SetColumnInfo(0, first, 0);
  frame.m_wndSplitter.SetColumnInfo(1, second, 0);
  frame.m_wndSplitter.RecalcLayout();
  int cur = 0;
  frame.m_wndSplitter.GetColumnInfo(0, cur, minimum);
  EXPECT_EQ(cur, first);
  frame.m_wndSplitter.GetColumnInfo(1, cur, minimum);
  EXPECT_EQ(cur, second);
  // Out-of-range columns answer nothing.
  frame.m_wndSplitter.GetColumnInfo(2, cur, minimum);
  EXPECT_EQ(cur, 0);
}

}  // namespace
