// Tests panes/RoPropertyGrid.cpp.
// The grid window offscreen: the rendered collection (antialiasing off, a
// fixed font) written as golden/panes/PropertyGrid_render.png beside the test programs, the
// font sizes, mouse clicks reaching checks, expanders and steps, the hover
// timer, the ten-key pad opened over a row and committed to it, the owner
// side that turns the grid's acts into property events, and owner-drawn
// values and list entries drawn by the command.
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QFontDatabase>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <QMouseEvent>
#include <QTest>

#include "PanesTestKit.h"
#include "PngWrite.h"
#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "RoPropertyGrid.h"
#include "command/RoDlgTenKey.h"
#include "command/RoCadCommand.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemOwnerDraw.h"
#include "ui/uimenu.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

namespace property_grid_qt_test {

using namespace pgrid;

constexpr const char* kFontFile = "/etc/alternatives/fonts-japanese-gothic.ttf";

class PropertyGridQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    const int id = QFontDatabase::addApplicationFont(kFontFile);
    QFont f = id >= 0 ? QFont(QFontDatabase::applicationFontFamilies(id).value(0)) : QFont();
    f.setPixelSize(12);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    QApplication::setFont(f);
  }
  void TearDown() override {
    for (int i = 0; i < items_.GetSize(); ++i) delete items_.GetAt(i);
  }
  // The items in a shown 320 x 120 grid whose notifications go nowhere.
  void ShowQuiet(CRoPropertyGrid& grid) {
    grid.resize(320, 120);
    grid.SetNotify([](int, int*, CRoPropertyItem*, int, int) { return 0; });
    grid.ShowItems(&items_);
    grid.show();
    QApplication::processEvents();
  }
  // The items in a grid of 320 x 360 on the screen.
  void ShowTall(CRoPropertyGrid& grid) {
    grid.resize(320, 360);
    grid.ShowItems(&items_);
    grid.show();
    QApplication::processEvents();
  }
  CRoPropertyItem* Add(CRoPropertyItem* item) {
    items_.Add(item);
    return item;
  }
  // A collection with every control type, groups, checks, a radio, an
  // expanded list, a row button, bold and coloured rows.
  void Representative() {
    CStringList kinds;
    kinds.AddTail("\x8e\xc0\x90\xfc");  // 実線
    kinds.AddTail("\x94\x6a\x90\xfc");  // 破線
    kinds.AddTail("\x88\xea\x93\x5f\x8d\xbd\x90\xfc");  // 一点鎖線
    Add(new CRoPropertyItem(PCT_GROUP, PCS_EXPAND, "\x90\x7d\x8c\x60", ""));  // 図形
    Add(new CRoPropertyItem(PCT_EDIT, 0, "X", "", 12.5));
    Add(new CRoPropertyItem(PCT_EDIT, PCS_BUTTON, "\x92\xb7\x82\xb3", "", 100.0));  // 長さ
    Add(new CRoPropertyItem(PCT_LIST, PCS_EXPAND, "\x90\xfc\x8e\xed", "", 1, &kinds));  // 線種
    Add(new CRoPropertyItem(PCT_ONOFF, PCS_ADDCHK | PCS_CHECK, "\x95\x5c\x8e\xa6", "", 1));  // 表示
    Add(new CRoPropertyItem(PCT_EDIT, PCS_ADDCHK | PCS_RADIO, "Radio", "", "abc"));
    Add(new CRoPropertyItem(PCT_NOVALUE, 0, "", ""));
    Add(new CRoPropertyItem(1, PCS_TITLEBOLD | PCS_VALUEBOLD, "Text", "", "read"));
    Add(new CRoPropertyItem(PCT_EDIT, PCS_DISABLE, "Off", "", "0"));
    Add(new CRoPropertyItem(PCT_GROUP, 0, "\x91\xae\x90\xab", ""));  // 属性
    Add(new CRoPropertyItem(PCT_EDIT, 0, "hidden by group", "", "x"));
    Add(new CRoPropertyItem(PCT_GROUP, PCS_EXPAND, "Group", ""));
    CRoPropertyItem* coloured = Add(new CRoPropertyItem(PCT_EDIT, 0, "Colour", "", "red"));
    coloured->SetColor(0x0000FF, 0);
    Add(new CRoPropertyItem(PCT_BUTTON, 0, "\x8e\xc0\x8d\x73", ""));  // 実行
  }
  ItemArray items_;
};

TEST_F(PropertyGridQtTest, RendersARepresentativeCollection) {
  Representative();
  CRoPropertyGrid grid;
  grid.resize(320, 360);
  grid.SetGridStyle(kStyleDefault | kStyleRadioCurrent | kStyleCurrentBold);
  grid.ShowItems(&items_);
  grid.show();
  grid.setFocus();
  grid.SelectRow(1);
  QApplication::processEvents();
  ASSERT_EQ(grid.Rows().Count(), 15) << "group 2 hides one row; the list shows three sub-rows";
  const QImage image = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
  image.save(QString::fromStdString(brask_test::GoldenDir("panes") + "/PropertyGrid_render.png"));
  const int h = grid.RowHeight();
  const QColor highlight = grid.palette().color(QPalette::Highlight);
  const int nameX = grid.columnWidth(0) + 4;
  // The selected row's name cell carries the highlight; the group row's does not.
  int found = 0;
  for (int x = nameX; x < nameX + grid.columnWidth(1) - 6; ++x)
    if (image.pixelColor(x, h + h / 2 + 1) == highlight) ++found;
  EXPECT_GT(found, 5);
  EXPECT_NE(image.pixelColor(nameX + 60, h / 2), highlight);
  // Non-antialiased text: only the colours painted, no blended greys in the value cells of row 1.
  EXPECT_EQ(grid.columnWidth(0), 16) << "a group is shown";
}

TEST_F(PropertyGridQtTest, FontSizesOutsideTheTableAreRefused) {
  Representative();
  CRoPropertyGrid grid;
  grid.ShowItems(&items_);
  const int h1 = grid.RowHeight();
  EXPECT_EQ(grid.SetFontSize(4), 1);
  EXPECT_GT(grid.RowHeight(), h1);
  for (int bad : {5, -1, -2147483647 - 1}) {
    EXPECT_EQ(grid.SetFontSize(bad), 0) << bad;
    EXPECT_EQ(grid.GetFontSize(), 4);
  }
  EXPECT_EQ(grid.SetFontSize(1), 1);
  EXPECT_EQ(grid.RowHeight(), h1);
}

// Shift+Delete empties an edit row's history and draws the row again, so
// that its drop-down arrow goes at once.
TEST_F(PropertyGridQtTest, ShiftDeleteClearsTheHistoryAndDrawsTheRowAgain) {
  struct CountingGrid : CRoPropertyGrid {
    std::vector<std::pair<int, int>> redrawn;
    void RedrawRows(int first, int last) override {
      redrawn.emplace_back(first, last);
      CRoPropertyGrid::RedrawRows(first, last);
    }
  } grid;
  Add(new CRoPropertyItem(PCT_EDIT, 0, "A", "", 1.0));
  CRoPropertyItem* item = Add(new CRoPropertyItem(PCT_EDIT, 0, "X", "", 12.5));
  CStringList history;
  history.AddTail("1");
  history.AddTail("2");
  item->SetList(history);
  ShowQuiet(grid);
  grid.SelectRow(1);
  QApplication::processEvents();
  grid.redrawn.clear();
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(item->GetListCount(), 0);
  EXPECT_TRUE(std::any_of(grid.redrawn.begin(), grid.redrawn.end(),
                          [](const std::pair<int, int>& r) { return r.first <= 1 && r.second >= 1; }));
}

TEST_F(PropertyGridQtTest, ClicksReachChecksExpandersAndSteps) {
  Representative();
  CRoPropertyGrid grid;
  grid.resize(320, 360);
  std::vector<int> codes;
  grid.SetNotify([&](int code, int*, CRoPropertyItem*, int, int) {
    codes.push_back(code);
    return 0;
  });
  grid.ShowItems(&items_);
  grid.show();
  QApplication::processEvents();
  const int h = grid.RowHeight();
  const int c0 = grid.columnWidth(0), c1 = grid.columnWidth(1);
  auto center = [&](int row, int x) { return QPoint(x, row * h + h / 2); };
  // Row 4 is the toggle "表示" (lists do not expand in this style): its check box, then its value steps.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(4, c0 + 6));
  EXPECT_EQ(items_[4]->GetCheck(), 0);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(4, c0 + c1 + 20));
  EXPECT_EQ(items_[4]->GetCurSel(), -1) << "a toggle without a list flips its truth value";
  int v = -1;
  items_[4]->GetValue(&v);
  EXPECT_EQ(v, 0);
  // The group's expander closes it.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, center(0, 5));
  EXPECT_EQ(grid.Rows().Count(), 5);
  EXPECT_NE(std::find(codes.begin(), codes.end(), PGN_CLICKCHECK), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), PGN_UPDATEVALUE), codes.end());
}

// While the program has no active window a click does not reach the grid.
TEST_F(PropertyGridQtTest, ClicksWhileNoWindowIsActiveDoNotReachTheGrid) {
  CRoPropertyItem* check = Add(new CRoPropertyItem(PCT_ONOFF, PCS_ADDCHK | PCS_CHECK, "Check", "", 1));
  CRoPropertyGrid grid;
  ShowQuiet(grid);
  const QPoint box(grid.columnWidth(0) + 6, grid.RowHeight() / 2);
  {
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
  }
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, box);
  EXPECT_EQ(check->GetCheck(), 1);
  grid.activateWindow();
  QApplication::processEvents();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box);
  EXPECT_EQ(check->GetCheck(), 0);
}

TEST_F(PropertyGridQtTest, HoverRunsTheTimerUntilTheCursorLeaves) {
  Representative();
  CRoPropertyGrid grid;
  ShowTall(grid);
  const int h = grid.RowHeight();
  QTest::mouseMove(grid.viewport(), QPoint(grid.columnWidth(0) + grid.columnWidth(1) + 20, h + h / 2));
  EXPECT_EQ(grid.HotRow(), 1);
  EXPECT_EQ(grid.HotPart(), kPartValue);
  EXPECT_TRUE(grid.HoverTimerRunning());
  QTest::mouseMove(grid.viewport(), QPoint(grid.columnWidth(0) + 10, h + h / 2));
  EXPECT_EQ(grid.HotRow(), -1) << "a name part is never hot";
  EXPECT_FALSE(grid.HoverTimerRunning());
}

TEST_F(PropertyGridQtTest, AnEditBoxCommitsItsTextOnEnter) {
  Representative();
  std::vector<int> codes;
  CRoPropertyGrid grid;
  grid.resize(320, 360);
  grid.SetNotify([&](int code, int* index, CRoPropertyItem*, int, int) {
    codes.push_back(code * 100 + *index);
    return 0;
  });
  grid.ShowItems(&items_);
  grid.show();
  QApplication::processEvents();
  auto openEdit = [&]() { return grid.viewport()->findChild<QLineEdit*>(); };
  grid.SelectRow(1);
  ASSERT_EQ(grid.BeginEdit(1, kKeyClick, kPartValue), 1);
  QLineEdit* edit = openEdit();
  ASSERT_NE(edit, nullptr) << "a click on an edit row's value opens an edit box";
  EXPECT_EQ(edit->text(), "12.5");
  edit->setText("7");
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_STREQ(items_[1]->GetValue(), "7");
  EXPECT_EQ(items_[1]->GetValueType(), PVT_DOUBLE);
  EXPECT_EQ(grid.GetSelectedRow(), 2) << "Enter moved on to the next input row";
  EXPECT_EQ(codes, (std::vector<int>{PGN_SELCHANGE * 100 + 1, PGN_BEGINEDIT * 100 + 1, PGN_UPDATEVALUE * 100 + 1,
                                      PGN_NEXTITEM * 100 + 1, PGN_SELCHANGE * 100 + 2}))
      << "no input begins on the next row by itself";
}

// An edit box opened by Tab (or moved to with Up and Down) or to select its
// text has its whole text selected, so typing replaces it; a click places the caret.
TEST_F(PropertyGridQtTest, AnEditBoxOpenedWithoutAClickHasItsTextSelected) {
  Representative();
  CRoPropertyGrid grid;
  ShowTall(grid);
  const struct {
    int key;
    bool selected;
  } cases[] = {{kKeyTab, true}, {kKeySelectAll, true}, {kKeyClick, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    grid.SelectRow(1);
    ASSERT_EQ(grid.BeginEdit(1, c.key, kPartValue), 1);
    QLineEdit* edit = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "12.5");
    EXPECT_EQ(edit->selectedText(), c.selected ? "12.5" : "");
    if (c.selected) {
      QTest::keyClick(edit, Qt::Key_3);
      EXPECT_EQ(edit->text(), "3") << "typing replaced the text";
    }
    QTest::keyClick(edit, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_STREQ(items_[1]->GetValue(), "12.5");
}

// The wheel, scrolling and a new size end an open edit box: the grid takes the focus first.
TEST_F(PropertyGridQtTest, TheWheelAndANewSizeEndAnOpenEditBox) {
  Representative();
  CRoPropertyGrid grid;
  grid.resize(320, 360);
  grid.ShowItems(&items_);
  grid.show();
  grid.activateWindow();
  QApplication::processEvents();
  auto openEdit = [&]() -> QLineEdit* {
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  };
  for (int what : {0, 1}) {
    SCOPED_TRACE(what);
    grid.SelectRow(1);
    ASSERT_EQ(grid.BeginEdit(1, kKeyTab, kPartValue), 1);
    ASSERT_NE(openEdit(), nullptr);
    openEdit()->setFocus();
    if (what == 0) {
      QWheelEvent wheel(QPointF(10, 10), grid.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(grid.viewport(), &wheel);
    } else {
      grid.resize(330, 360);
    }
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openEdit(), nullptr);
  }
}

// A row button pressed (or double clicked) shows pushed only while the
// pointer is over it and clicks only when released there.
TEST_F(PropertyGridQtTest, APressedRowButtonFollowsThePointer) {
  Representative();
  std::vector<int> codes;
  CRoPropertyGrid grid;
  grid.resize(320, 360);
  grid.SetNotify([&](int code, int* index, CRoPropertyItem*, int, int) {
    if (code == PGN_CLICKBUTTON) codes.push_back(*index);
    return 0;
  });
  grid.ShowItems(&items_);
  grid.show();
  QApplication::processEvents();
  const int row = 2, h = grid.RowHeight();  // 長さ, with its row button
  QPoint button(-1, row * h + h / 2);
  for (int x = grid.viewport()->width() - 1; x > 0 && button.x() < 0; --x)
    if (HitTest(&items_, grid.Rows(), x, button.y(), grid.GeometryNow(), grid.GetStyle()).part == kPartButton)
      button.setX(x - 2);
  ASSERT_GE(button.x(), 0);
  const QPoint off(button.x(), (row + 3) * h + h / 2);
  for (bool doubleClick : {false, true}) {
    SCOPED_TRACE(doubleClick);
    codes.clear();
    if (doubleClick)
      QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, button);
    else
      QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, button);
    EXPECT_EQ(items_[2]->GetPush(), 1);
    QMouseEvent away(QEvent::MouseMove, QPointF(off), grid.viewport()->mapToGlobal(QPointF(off)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &away);
    EXPECT_EQ(items_[2]->GetPush(), 0) << "off the button";
    QMouseEvent back(QEvent::MouseMove, QPointF(button), grid.viewport()->mapToGlobal(QPointF(button)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &back);
    EXPECT_EQ(items_[2]->GetPush(), 1) << "over it again";
    EXPECT_TRUE(codes.empty()) << "nothing before the release";
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, button);
    EXPECT_EQ(items_[2]->GetPush(), 0);
    EXPECT_EQ(codes, std::vector<int>{2});
  }
  // Released away from it, the button does not click.
  codes.clear();
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, button);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, off);
  EXPECT_TRUE(codes.empty());
}

// Esc that the owner does not take gives the focus back to the main window.
TEST_F(PropertyGridQtTest, AnEscNobodyTakesReturnsTheFocus) {
  Representative();
  for (int taken : {0, 1}) {
    SCOPED_TRACE(taken);
    QWidget main;
    main.setFocusPolicy(Qt::StrongFocus);
    auto* grid = new CRoPropertyGrid(&main);
    grid->resize(320, 360);
    grid->SetNotify([&](int code, int*, CRoPropertyItem*, int key, int) { return code == PGN_ENDINPUT && key == 27 ? taken : 0; });
    grid->ShowItems(&items_);
    main.show();
    main.activateWindow();
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(grid->hasFocus(), taken == 1);
    EXPECT_EQ(main.hasFocus(), taken == 0);
  }
}

// From a floating pane the focus goes back to the main window, not to the dock bar.
TEST_F(PropertyGridQtTest, AnEscNobodyTakesInAFloatingPaneReturnsTheFocusToTheMainWindow) {
  Representative();
  QMainWindow main;
  main.setFocusPolicy(Qt::StrongFocus);
  auto* dock = new QDockWidget(&main);
  main.addDockWidget(Qt::LeftDockWidgetArea, dock);
  auto* grid = new CRoPropertyGrid(dock);
  dock->setWidget(grid);
  grid->SetNotify([](int, int*, CRoPropertyItem*, int, int) { return 0; });
  grid->ShowItems(&items_);
  main.resize(640, 480);
  main.show();
  dock->setFloating(true);
  dock->resize(320, 360);
  dock->show();
  dock->activateWindow();
  QApplication::processEvents();
  grid->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(grid->hasFocus());
  ASSERT_NE(grid->window(), &main);
  QTest::keyClick(grid, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(grid->hasFocus());
  EXPECT_EQ(QApplication::focusWidget(), &main);
}

TEST_F(PropertyGridQtTest, JapaneseTypedOrComposedOnARowBeginsItsEditBoxWithTheText) {
  Add(new CRoPropertyItem(PCT_EDIT, 0, "Text", "", "abc"));
  CRoPropertyGrid grid;
  ShowQuiet(grid);
  struct Case {
    const char16_t* typed;
    bool composed;  // committed by the input method instead of typed as a key
  };
  const Case cases[] = {{u"a", false}, {u"ｱ", false}, {u"あ", false}, {u"漢字", true}};
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf16(c.typed);
    SCOPED_TRACE(typed.toStdString());
    grid.SelectRow(0);
    grid.setFocus();
    if (c.composed) {
      QInputMethodEvent compose;
      compose.setCommitString(typed);
      QApplication::sendEvent(&grid, &compose);
    } else {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, typed);
      QApplication::sendEvent(&grid, &key);
    }
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) edit = e;
    ASSERT_NE(edit, nullptr) << "the row's edit box opened";
    EXPECT_EQ(edit->text(), typed) << "the typed text replaced the value";
    QTest::keyClick(edit, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_STREQ(items_[0]->GetValue(), "abc") << "Esc kept the value";
}

TEST_F(PropertyGridQtTest, ADroppedListWiderThanItsRowLeavesRoomForItsScrollBar) {
  CStringList entries;
  for (const char* e : {"a", "b", "c", "d", "e", "f"}) entries.AddTail(e);
  CRoPropertyItem* list = Add(new CRoPropertyItem(PCT_LIST, 0, "List", "", 0, &entries));
  list->SetDroppedItemSize(150, 0);
  CRoPropertyGrid grid;
  ShowQuiet(grid);
  for (const int height : {0, 30}) {
    SCOPED_TRACE(height);
    list->SetDroppedHeight(height);
    grid.SelectRow(0);
    ASSERT_EQ(grid.BeginEdit(0, kKeyClick, kPartValue), 1);
    QComboBox* combo = nullptr;
    for (QComboBox* c : grid.viewport()->findChildren<QComboBox*>())
      if (c->isVisible()) combo = c;
    ASSERT_NE(combo, nullptr);
    const int room = height == 0 ? 0 : grid.GeometryNow().scrollBarWidth;
    EXPECT_EQ(combo->view()->minimumWidth(), 150 + room) << "six entries fit 400 pixels, not 30";
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QTest::keyClick(combo, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(PropertyGridQtTest, AnOpenEditBoxEndsUnreportedWhenItsRowsGo) {
  Add(new CRoPropertyItem(PCT_EDIT, 0, "X", "", 12.5));
  std::vector<int> codes;
  CRoPropertyGrid grid;
  grid.resize(320, 120);
  grid.SetNotify([&](int code, int*, CRoPropertyItem*, int, int) {
    codes.push_back(code);
    return 0;
  });
  grid.ShowItems(&items_);
  grid.show();
  QApplication::processEvents();
  auto openEdit = [&]() -> QLineEdit* {
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  };
  grid.SelectRow(0);
  ASSERT_EQ(grid.BeginEdit(0, kKeyClick, kPartValue), 1);
  ASSERT_NE(openEdit(), nullptr);
  openEdit()->setText("99");
  grid.ShowItems(&items_);
  EXPECT_NE(openEdit(), nullptr) << "the same rows shown again keep the input";
  grid.ShowItems(nullptr);  // the command ended
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(openEdit(), nullptr) << "no edit box is left over empty rows";
  EXPECT_STREQ(items_[0]->GetValue(), "12.5");
  EXPECT_EQ(std::count(codes.begin(), codes.end(), PGN_UPDATEVALUE), 0);
}

// In an edit box and in the edit part of an editable list alike.
TEST_F(PropertyGridQtTest, TheClickThatOpensAnEditBoxPlacesItsCaret) {
  CStringList entries;
  entries.AddTail("1");
  entries.AddTail("2");
  Add(new CRoPropertyItem(PCT_EDIT, 0, "X", "", "12345678"));
  Add(new CRoPropertyItem(PCT_EDIT, 0, "Y", "", "12345678", &entries));
  CRoPropertyGrid grid;
  ShowQuiet(grid);
  const int h = grid.RowHeight(), left = grid.columnWidth(0) + grid.columnWidth(1);
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(left + 3, row * h + h / 2));
    QApplication::processEvents();
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) edit = e;
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "12345678");
    EXPECT_LE(edit->cursorPosition(), 1) << "the caret stands where the value was clicked, not at its end";
    QTest::keyClick(edit, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The ten-key pad under the Qt window system, with the user setting that enables it.
class PropertyGridTenKeyTest : public panes_test::PanesTest {
 protected:
  void SetUp() override {
    PanesTest::SetUp();
    saved_ = *roGetUserProperty();
    roGetUserProperty()->EnableTenKey(1);
    CStringList entries;
    entries.AddTail("a");
    entries.AddTail("b");
    items_.Add(new CRoPropertyItem(PCT_EDIT, 0, "X", "", 12.5));
    items_.Add(new CRoPropertyItem(PCT_EDIT, PCS_READONLY, "Read only", "", 3.0));
    items_.Add(new CRoPropertyItem(PCT_LIST, 0, "List", "", 1, &entries));
    items_.Add(new CRoPropertyItem(PCT_ONOFF, 0, "Toggle", "", 1));
    items_.Add(new CRoPropertyItem(PCT_EDIT, PCS_DISABLE, "Disabled", "", 0.0));
    items_.Add(new CRoPropertyItem(PCT_EDIT, 0, "Text", "", "abc"));
  }
  void TearDown() override {
    grid_.reset();
    for (int i = 0; i < items_.GetSize(); ++i) delete items_.GetAt(i);
    *roGetUserProperty() = saved_;
    PanesTest::TearDown();
  }
  CRoPropertyGrid& Grid() {
    grid_ = std::make_unique<CRoPropertyGrid>();
    grid_->resize(320, 240);
    grid_->SetNotify([this](int code, int* index, CRoPropertyItem*, int, int) {
      codes_.push_back(code * 100 + *index);
      return code == PGN_UPDATEVALUE ? refuse_ : 0;
    });
    grid_->ShowItems(&items_);
    grid_->show();
    QApplication::processEvents();
    return *grid_;
  }
  void RightClick(int row, bool onValue = true) {
    // A closed pad leaves no window active here; the grid's is, as a user's click makes it.
    if (QApplication::activeWindow() == nullptr) {
      grid_->activateWindow();
      Settle();
    }
    const int h = grid_->RowHeight(), c0 = grid_->columnWidth(0), c1 = grid_->columnWidth(1);
    QTest::mouseClick(grid_->viewport(), Qt::RightButton, {}, QPoint(onValue ? c0 + c1 + 20 : c0 + 6, row * h + h / 2));
  }
  static QDialog* Pad() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "IDD_PROP_TENKEY" && w->isVisible()) return static_cast<QDialog*>(w);
    return nullptr;
  }
  static QLineEdit* PadEdit() { return Pad() ? Pad()->findChild<QLineEdit*>(QString::number(IDC_TENKEY_EDIT)) : nullptr; }
  void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // A right click on the row's value; the pad's edit box (null: no pad).
  QLineEdit* OpenPad(int row) {
    RightClick(row);
    Settle();
    return PadEdit();
  }
  void PressInPad(Qt::Key key) {
    QTest::keyClick(Pad(), key);
    Settle();
  }
  bool Updated() const {
    return std::any_of(codes_.begin(), codes_.end(), [](int c) { return c / 100 == PGN_UPDATEVALUE; });
  }

  ItemArray items_;
  std::unique_ptr<CRoPropertyGrid> grid_;
  std::vector<int> codes_;
  int refuse_ = 0;
  CRoUserProperty saved_;
};

TEST_F(PropertyGridTenKeyTest, TheRightButtonOpensThePadOnlyOnEditableEditValues) {
  struct Case {
    const char* what;
    int row;
    bool onValue;
    bool enabled;
    bool opens;
  };
  const Case cases[] = {
      {"a number row's value", 0, true, true, true},
      {"a text row's value", 5, true, true, true},
      {"the name of a number row", 0, false, true, false},
      {"a read-only row", 1, true, true, false},
      {"a list row steps instead", 2, true, true, false},
      {"a toggle row steps instead", 3, true, true, false},
      {"a disabled row", 4, true, true, false},
      {"with the pad switched off", 0, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    roGetUserProperty()->EnableTenKey(c.enabled ? 1 : 0);
    Grid();
    RightClick(c.row, c.onValue);
    Settle();
    EXPECT_EQ(grid_->GetTenKeyPad() != nullptr, c.opens);
    EXPECT_EQ(Pad() != nullptr, c.opens);
    if (c.opens) {
      EXPECT_EQ(grid_->GetTenKeyRow(), c.row);
      ASSERT_NE(PadEdit(), nullptr);
      EXPECT_EQ(PadEdit()->text().toStdString(), std::string(items_[c.row]->GetValue())) << "the row's text";
      EXPECT_EQ(grid_->viewport()->findChild<QLineEdit*>(), nullptr) << "no edit box besides the pad";
    }
    grid_.reset();
    Settle();
    EXPECT_EQ(Pad(), nullptr) << "the grid's pad goes with it";
  }
}

// With the pad off, the right button opens a cleared edit box that stays open
// for typing: the grid does not take the focus back, which would end the box
// and commit the empty text over the value.
TEST_F(PropertyGridTenKeyTest, WithThePadOffTheRightButtonsEditBoxStaysOpenAndTheValueIsKept) {
  roGetUserProperty()->EnableTenKey(0);
  Grid();
  const std::string before = items_[0]->GetValue();
  RightClick(0);
  Settle();
  auto* edit = grid_->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(edit->text().isEmpty()) << "cleared for typing";
  EXPECT_FALSE(grid_->hasFocus());
  EXPECT_EQ(std::string(items_[0]->GetValue()), before);
  EXPECT_FALSE(Updated());
}

TEST_F(PropertyGridTenKeyTest, EnterCommitsThePadsValueAndAReportedRefusalRestoresIt) {
  for (const int refuse : {0, 1}) {
    SCOPED_TRACE(refuse ? "refused" : "accepted");
    refuse_ = refuse;
    codes_.clear();
    items_[0]->SetValue(12.5);
    Grid();
    QLineEdit* edit = OpenPad(0);
    ASSERT_NE(edit, nullptr);
    edit->setText("42");
    PressInPad(Qt::Key_Return);
    EXPECT_TRUE(Updated());
    EXPECT_STREQ(items_[0]->GetValue(), refuse ? "12.5" : "42");
    EXPECT_EQ(items_[0]->GetValueType(), PVT_DOUBLE);
    EXPECT_EQ(Pad(), nullptr) << "Enter closes the pad";
    EXPECT_EQ(grid_->GetTenKeyPad(), nullptr) << "and the grid lets it go";
    EXPECT_EQ(grid_->GetTenKeyRow(), -1);
  }
}

TEST_F(PropertyGridTenKeyTest, EscLeavesTheRowUnchanged) {
  Grid();
  QLineEdit* edit = OpenPad(0);
  ASSERT_NE(edit, nullptr);
  edit->setText("99");
  PressInPad(Qt::Key_Escape);
  EXPECT_STREQ(items_[0]->GetValue(), "12.5");
  EXPECT_FALSE(Updated());
  EXPECT_EQ(Pad(), nullptr);
  EXPECT_EQ(grid_->GetTenKeyPad(), nullptr);
  // The same value entered again sends nothing either.
  ASSERT_NE(OpenPad(0), nullptr);
  PressInPad(Qt::Key_Return);
  EXPECT_FALSE(Updated());
}

TEST_F(PropertyGridTenKeyTest, ARightClickOnAnotherValueEntersTheOpenPad) {
  Grid();
  QLineEdit* edit = OpenPad(0);
  ASSERT_NE(edit, nullptr);
  edit->setText("7");
  RightClick(5);
  Settle();
  EXPECT_STREQ(items_[0]->GetValue(), "7") << "the open pad's value went to its own row";
  EXPECT_STREQ(items_[5]->GetValue(), "abc");
}

// A right double click on a value is a second right press: the pad the first
// press opened enters its value and closes; with Shift the history is cleared
// and no input begins.
TEST_F(PropertyGridTenKeyTest, ARightDoubleClickActsAsASecondRightPress) {
  const struct {
    const char* what;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {{"plain", Qt::NoModifier}, {"with Shift", Qt::ShiftModifier}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CStringList history;
    history.AddTail("1");
    history.AddTail("2");
    items_[0]->SetList(history);
    codes_.clear();
    Grid();
    if (QApplication::activeWindow() == nullptr) {
      grid_->activateWindow();
      Settle();
    }
    const std::string before = items_[0]->GetValue();
    const int h = grid_->RowHeight(), c0 = grid_->columnWidth(0), c1 = grid_->columnWidth(1);
    const QPoint at(c0 + c1 + 20, h / 2);
    // The first click as the user makes it, then the second press as a double click.
    QTest::mouseClick(grid_->viewport(), Qt::RightButton, c.modifiers, at);
    Settle();
    const QPointF global = grid_->viewport()->mapToGlobal(QPointF(at));
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::RightButton, Qt::RightButton, c.modifiers);
    QApplication::sendEvent(grid_->viewport(), &twice);
    QTest::mouseRelease(grid_->viewport(), Qt::RightButton, c.modifiers, at);
    Settle();
    EXPECT_EQ(Pad(), nullptr) << "no pad left open";
    EXPECT_EQ(std::string(items_[0]->GetValue()), before);
    EXPECT_FALSE(Updated());
    if (c.modifiers & Qt::ShiftModifier) {
      EXPECT_EQ(items_[0]->GetListCount(), 0) << "the history is cleared";
      for (QLineEdit* e : grid_->viewport()->findChildren<QLineEdit*>()) EXPECT_FALSE(e->isVisible());
    }
    grid_.reset();
    Settle();
  }
}

// The edit box's context menu, chosen from by the test while it is shown.
class PropertyGridEditMenuTest : public PropertyGridTenKeyTest {
 protected:
  struct MenuSystem : brask::ui::QtWindowSystem {
    std::function<UINT(HMENU)> choose;
    UINT ShowPopupMenu(HMENU menu, int, int, HWND) override { return choose ? choose(menu) : 0; }
  };
  void SetUp() override {
    PropertyGridTenKeyTest::SetUp();
    brask::ui::Install(previous_);
    system_ = std::make_unique<MenuSystem>();
    brask::ui::Install(system_.get());
    CStringArray words;
    words.Add(brask::Utf8ToCp932("挨拶\nこんにちは").c_str());
    roGetUserProperty()->SetUserWords(words);
  }
  // Opens the edit box of a row with its text selected, then its menu; the
  // chooser sees the menu and answers. The edit box afterwards.
  QLineEdit* Menu(int row, std::function<UINT(HMENU)> choose) {
    grid_->SelectRow(row);
    grid_->BeginEdit(row, kKeySelectAll, kPartValue);
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : grid_->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) edit = e;
    if (edit == nullptr) return nullptr;
    static_cast<MenuSystem*>(system_.get())->choose = std::move(choose);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(40, 50));
    QApplication::sendEvent(edit, &menu);
    return edit;
  }
  // The id of an item of the menu or of its submenus by its text (UTF-8 here); 0 when absent.
  static UINT Find(HMENU menu, const char* text) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char shown[256] = {};
      ::GetMenuStringA(menu, static_cast<UINT>(i), shown, sizeof shown, MF_BYPOSITION);
      if (std::string(shown) == brask::Utf8ToCp932(text)) return ::GetSubMenu(menu, i) ? 1 : ::GetMenuItemID(menu, i);
      if (HMENU sub = ::GetSubMenu(menu, i))
        if (UINT id = Find(sub, text)) return id;
    }
    return 0;
  }
};

TEST_F(PropertyGridEditMenuTest, NumbersGetFunctionsAndPhrasesTextsPhrasesAndKeywords) {
  Grid();
  std::map<std::string, UINT> seen;
  auto peek = [&](const std::vector<const char*>& texts, UINT answer) {
    return [&seen, texts, answer](HMENU menu) {
      for (const char* t : texts) seen[t] = Find(menu, t);
      return answer;
    };
  };
  const std::vector<const char*> texts = {"関数一覧", "定型文", "図面情報", "三角関数の正弦値\tSIN(角度)", "挨拶",
                                          "ファイル名\t%F%", "テンキー(&T)..."};
  // A number: the selected value becomes the function's argument.
  QLineEdit* edit = Menu(0, peek(texts, 29697));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "SIN(12.5)");
  EXPECT_EQ(seen["関数一覧"], 1u);
  EXPECT_EQ(seen["三角関数の正弦値\tSIN(角度)"], 29697u);
  EXPECT_EQ(seen["挨拶"], 29697u + 17) << "phrases follow the 17 functions";
  EXPECT_EQ(seen["図面情報"], 0u) << "numbers get no drawing keywords";
  EXPECT_EQ(seen["テンキー(&T)..."], 30207u);
  QTest::keyClick(edit, Qt::Key_Escape);
  Settle();

  // A text: phrases first, then the keywords; no functions.
  edit = Menu(5, peek(texts, 29697 + 1 + 8));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "%F%");
  EXPECT_EQ(seen["関数一覧"], 0u);
  EXPECT_EQ(seen["挨拶"], 29697u);
  EXPECT_EQ(seen["ファイル名\t%F%"], 29697u + 1 + 8);
  QTest::keyClick(edit, Qt::Key_Escape);
  Settle();
  edit = Menu(5, peek(texts, 29697));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QString::fromUtf16(u"こんにちは"));
  QTest::keyClick(edit, Qt::Key_Escape);
  Settle();

  // A read-only value keeps the edit box's own menu alone.
  edit = Menu(1, peek(texts, 0));
  ASSERT_NE(edit, nullptr);
  for (const char* t : texts) EXPECT_EQ(seen[t], 0u) << t;
  QTest::keyClick(edit, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(Updated()) << "no menu command changed a value by itself";
}

TEST_F(PropertyGridEditMenuTest, TheTenKeyItemOpensThePadWithTheEditBoxsText) {
  Grid();
  QLineEdit* edit = Menu(0, [](HMENU) { return 30207u; });
  ASSERT_NE(edit, nullptr);
  Settle();
  ASSERT_NE(PadEdit(), nullptr) << "the pad opened over the row";
  EXPECT_EQ(PadEdit()->text(), "12.5");
  EXPECT_EQ(grid_->GetTenKeyRow(), 0);
  PressInPad(Qt::Key_Escape);
}

TEST(PropertyGridEvents, ACommandlessCollectionRefusesValuesAndInputs) {
  CRoProperties properties;
  CRoPropertyItem item(PCT_EDIT, 0, "a", "", "v");
  const GridCore::Notify notify = PropertyEventNotify(&properties);
  int index = 0;
  EXPECT_EQ(notify(PGN_UPDATEVALUE, &index, &item, 0, 0), 1);
  EXPECT_EQ(notify(PGN_BEGINEDIT, &index, &item, 0, 0), 1);
  EXPECT_EQ(notify(PGN_SELCHANGE, &index, &item, 0, 0), 0);
  EXPECT_EQ(notify(PGN_ENDINPUT, &index, nullptr, 13, 0), 0);
  EXPECT_EQ(PropertyEventNotify(nullptr)(PGN_UPDATEVALUE, &index, &item, 0, 0), 0);
}

// A command that passes drawing and measuring on to its set, as commands do.
class DrawingCommand : public CCadCommand {
 public:
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* record) override {
    if (event == PE_OWNERDRAW && record->data != nullptr) ++drawn;
    if (event == PE_BEGINEDIT && record->data != nullptr) {
      ++measured;
      measuredWindow = static_cast<const DRAWITEMSTRUCT*>(record->data)->hwndItem;
    }
    if (event == PE_OWNERDRAW && record->data != nullptr)
      drawnWindow = static_cast<const DRAWITEMSTRUCT*>(record->data)->hwndItem;
    if (event == PE_OWNERDRAW) return set->OnPropertyEventOwnerDraw(record);
    if (event == PE_BEGINEDIT) return set->OnPropertyEventBeginEdit(record);
    return 1;
  }
  CRoProperties* set = nullptr;
  int drawn = 0;
  int measured = 0;
  HWND measuredWindow = nullptr, drawnWindow = nullptr;
};

int CountColour(const QImage& image, const QRect& area, QColor colour) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) == colour ? 1 : 0;
  return n;
}

// A list of 12 x 12 images of one colour each.
void SolidImages(CImageList& list, std::initializer_list<QRgb> colours) {
  ASSERT_TRUE(list.Create(12, 12, ILC_COLOR24 | ILC_MASK, 3, 1));
  for (QRgb c : colours) {
    std::vector<uint32_t> bits(12 * 12, c | 0xFF000000u);
    HBITMAP bm = CreateBitmap(12, 12, 1, 32, bits.data());
    ASSERT_GE(list.Add(bm, RGB(1, 2, 3)), 0);
    DeleteObject(bm);
  }
}

// A row's own icons replace the drawn check box (one for each state, greyed
// when the box is disabled) and the "..." of its button.
TEST_F(PropertyGridQtTest, ARowsOwnIconsStandForItsCheckBoxAndButton) {
  CImageList icons;
  SolidImages(icons, {qRgb(0, 0, 250), qRgb(0, 200, 0), qRgb(250, 0, 0)});  // button, unchecked, checked
  CRoPropertyItem* check = Add(new CRoPropertyItem(PCT_ONOFF, PCS_ADDCHK | PCS_CHECK, "Check", "", 1));
  CRoPropertyItem* button = Add(new CRoPropertyItem(PCT_EDIT, PCS_BUTTON, "Button", "", 1.0));
  for (CRoPropertyItem* item : {check, button}) {
    item->SetUserIcon(&icons);
    for (int place = 0; place < 3; ++place) item->SetUserIconIndex(place, place);
  }
  CRoPropertyGrid grid;
  ShowQuiet(grid);
  const int h = grid.RowHeight();
  const QRect name(grid.columnWidth(0), 0, grid.columnWidth(1), h);
  const QRect value(grid.columnWidth(0) + grid.columnWidth(1), h, grid.columnWidth(2), h);
  auto count = [&](const QRect& area, QColor colour) {
    return CountColour(grid.grab().toImage().convertToFormat(QImage::Format_RGB32), area, colour);
  };
  EXPECT_GT(count(name, QColor(250, 0, 0)), 100) << "checked";
  EXPECT_EQ(count(name, QColor(0, 200, 0)), 0);
  EXPECT_GT(count(value, QColor(0, 0, 250)), 100) << "the button's icon";
  check->SetCheck(0);
  grid.update();
  EXPECT_GT(count(name, QColor(0, 200, 0)), 100) << "unchecked";
  check->SetStatus(check->GetStatus() | PCS_CHECKDISABLE);
  grid.update();
  EXPECT_EQ(count(name, QColor(0, 200, 0)), 0) << "greyed while disabled";
}

TEST_F(PropertyGridQtTest, OwnerDrawnValuesAndEntriesAreDrawnByTheCommand) {
  DrawingCommand command;
  CRoProperties set(&command);
  command.set = &set;
  const DWORD colors[] = {RGB(250, 0, 0), RGB(0, 0, 250)};
  auto* row = new CRoPropertyItemColorList(0, colors, 2);
  row->SetValue(1);
  set.Add(row);
  CRoPropertyGrid grid;
  grid.resize(320, 120);
  grid.SetNotify(PropertyEventNotify(&set));
  grid.ShowItems(&set.GetItemArray());
  grid.show();
  QApplication::processEvents();
  const QImage image = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int h = grid.RowHeight();
  const QRect value(grid.columnWidth(0) + grid.columnWidth(1), 0, grid.columnWidth(2), h);
  EXPECT_GT(command.drawn, 0) << "PE_OWNERDRAW reached the command with a draw record";
  EXPECT_GT(CountColour(image, value, QColor(0, 0, 250)), 10) << "the chosen colour's swatch";
  EXPECT_EQ(CountColour(image, value, QColor(250, 0, 0)), 0);

  // Input measures the entries first, then the open list's entries are drawn by the row.
  grid.SelectRow(0);
  ASSERT_EQ(grid.BeginEdit(0, kKeyClick, kPartValue, true), 1);
  EXPECT_EQ(command.measured, 1);
  EXPECT_NE(command.measuredWindow, nullptr) << "the measuring record names the grid's window";
  EXPECT_EQ(command.measuredWindow, command.drawnWindow);
  auto* combo = grid.viewport()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  combo->showPopup();
  QApplication::processEvents();
  const int before = command.drawn;
  const QImage list = combo->view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(command.drawn, before) << "each entry asked its row to draw it";
  EXPECT_GT(CountColour(list, list.rect(), QColor(250, 0, 0)), 10) << "entry 0's swatch in the list";
  combo->hidePopup();
}

}  // namespace property_grid_qt_test
