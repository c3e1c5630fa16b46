// Tests commands/dialogs/CadLayerEdit*, DlgLayer*, DlgFilter*, PropLayer* and
// PropFilter* as the user meets them: the dialogs and the layer settings
// sheet run modally under the offscreen platform with a timer playing the
// user by control id, on the server tests' drawing. Literals here are UTF-8
// (the file is compiled as Qt code); texts of the system are converted.
// With BRASK_LAYER_SHOTS naming a folder, each window is saved there as PNG.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QTest>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include "QtModal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "ServerTestKit.h"
#include "layer_edit_kit.h"
#include "command/RoCommandRuntime.h"
#include "database/RoUndoCtrl.h"
#include "dialogs/CadLayerEdit.h"
#include "dialogs/DlgFilter.h"
#include "dialogs/DlgLayer.h"
#include "dialogs/PropFilter.h"
#include "dialogs/PropLayer.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "view/RoGdi.h"
#include "win/codepage.h"

namespace layer_edit_qt_test {

using brask_test::WhenModalShown;

std::string Utf8(const CString& s) { return brask::Cp932ToUtf8(s.GetString()); }
CString Cp(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }

template <class W>
W* Child(QWidget* d, int id) {
  W* w = d->findChild<W*>(QString::number(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}
void Press(QWidget* d, int id) { Child<QPushButton>(d, id)->click(); }

void Shot(QWidget* w, const char* name) {
  const char* dir = std::getenv("BRASK_LAYER_SHOTS");
  if (dir == nullptr) return;
  w->grab().save(QString::fromUtf8(dir) + "/" + name);
}

using layer_edit_kit::Names;

void Fill(CRoLayerCtrl& live) {
  CRoLayerCtrl t;
  layer_edit_kit::Fill(t);
  live.Copy(t, 0xFFFF);
}

class LayerEditTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    brask_test::QtTestApp();
    // Registered with its resource id: its text and toolbar image come from the plug-in's resources.
    runtimes_.push_back(std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CCadLayerEdit), nullptr, -1, 0, 0x71, 20030,
                                                            0, 0x10000, &CRoCommand::OnUpdateUIStatic, nullptr));
    M()->InitCommand(0, module_, app_, nullptr);
    Fill(*fig_->GetLayerCtrl());
    CPropLayer::s_nSortColumn = -1;
    for (int& d : CPropLayer::s_nSortDirection) d = 1;
    TakeEvents();
  }
  CRoLayerCtrl& Live() { return *fig_->GetLayerCtrl(); }
  int Notified() {
    int n = 0;
    for (const std::string& e : TakeEvents()) n += e.find("Notify 2,8,0") != std::string::npos;
    return n;
  }
  static QTableView* LayerList(QWidget* sheet) { return Child<QTableView>(sheet, CPropLayer::idList); }
  // Runs the sheet with the user's part.
  void RunSheet(const std::function<void(QDialog*)>& user) {
    WhenModalShown(user);
    M()->Launch("CCadLayerEdit", 0, 0);
    M()->RemoveZombis();
  }
};

TEST_F(LayerEditTest, DialogEditsFromTheSheetAreWrittenOnOkAsOneUndoStep) {
  CRoUndoCtrl* undo = fig_->GetUndoCtrl();
  ASSERT_NE(undo, nullptr);
  const int blocks = undo->GetBlockCount();
  std::string layerTitle, stateShown;
  RunSheet([&](QDialog* sheet) {
    Shot(sheet, "LayerSheet.png");
    QTableView* list = LayerList(sheet);
    stateShown = list->model()->index(2, 3).data().toString().toStdString();
    list->selectRow(0);
    WhenModalShown([&](QDialog* d) {
      layerTitle = d->windowTitle().toStdString();
      Child<QLineEdit>(d, CDlgLayer::idComment)->setText("edited");
      Press(d, CDlgLayer::idHide);
      auto* filters = Child<QTableWidget>(d, CDlgLayer::idFilters);
      emit filters->cellClicked(3, 0);  // "Listed" now lists Wall too
      Shot(d, "LayerDialog.png");
      Press(d, IDOK);
    });
    Child<QToolButton>(sheet, CPropLayer::cmdEdit)->click();
    Child<QTabWidget>(sheet, 0x3020)->setCurrentIndex(1);
    Shot(sheet, "LayerSheet_filters.png");
    Press(sheet, IDOK);
  });
  EXPECT_EQ(layerTitle, "レイヤ設定");
  EXPECT_EQ(stateShown, "非表示");
  EXPECT_EQ(Utf8(Live().GetLayer(1)->GetComment()), "edited");
  EXPECT_EQ(Live().GetLayer(1)->GetCondition(), 0);
  EXPECT_TRUE(Live().GetFilter(3)->IsOptionalLayer(1));
  EXPECT_TRUE(Live().GetFilter(3)->IsOptionalLayer(3));
  EXPECT_EQ(Live().GetActive(), 2) << "the active layer stays";
  EXPECT_EQ(Live().GetLayer(1)->GetAttr("InitNo"), nullptr) << "page attributes never reach the drawing";
  EXPECT_EQ(Notified(), 1);
  EXPECT_EQ(undo->GetBlockCount(), blocks + 1);
  EXPECT_GT(fig_->IsModified(), 0);

  // One undo takes everything back.
  undo->DoUndo();
  EXPECT_EQ(Utf8(Live().GetLayer(1)->GetComment()), "c1");
  EXPECT_EQ(Live().GetLayer(1)->GetCondition(), 2);
  EXPECT_EQ(Live().GetActive(), 2);
  EXPECT_EQ(Live().GetFilterCount(), 4);
}

// An image as shown: its pixels from an icon of that size.
QImage Picture(const QIcon& icon, int cx, int cy) { return icon.pixmap(cx, cy).toImage(); }
bool Opaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

TEST_F(LayerEditTest, TheSheetShowsItsImagesFromThePluginsBitmaps) {
  QImage windowIcon, layerStates[2], printStates[2];
  std::vector<QImage> ticks;
  std::vector<int> layerButtons, filterButtons;
  RunSheet([&](QDialog* sheet) {
    windowIcon = Picture(sheet->windowIcon(), 16, 15);
    QTableView* list = LayerList(sheet);
    // Row 0 is shown and prints, row 2 hidden and does not print.
    layerStates[0] = Picture(list->model()->index(0, 3).data(Qt::DecorationRole).value<QIcon>(), 16, 15);
    layerStates[1] = Picture(list->model()->index(2, 3).data(Qt::DecorationRole).value<QIcon>(), 16, 15);
    printStates[0] = Picture(list->model()->index(0, 4).data(Qt::DecorationRole).value<QIcon>(), 16, 15);
    printStates[1] = Picture(list->model()->index(2, 4).data(Qt::DecorationRole).value<QIcon>(), 16, 15);
    for (int id : {CPropLayer::cmdEdit, CPropLayer::cmdUp, CPropLayer::cmdDown})
      layerButtons.push_back(!Child<QToolButton>(sheet, id)->icon().isNull());
    Child<QTabWidget>(sheet, 0x3020)->setCurrentIndex(1);
    QWidget* filterPage = Child<QWidget>(sheet, CPropFilter::IDD);
    for (int id : {CPropFilter::cmdNew, CPropFilter::cmdEdit, CPropFilter::cmdDelete, CPropFilter::cmdStyle,
                   CPropFilter::cmdUp, CPropFilter::cmdDown})
      filterButtons.push_back(!Child<QToolButton>(filterPage, id)->icon().isNull());
    Child<QTabWidget>(sheet, 0x3020)->setCurrentIndex(0);
    list->selectRow(0);
    WhenModalShown([&](QDialog* d) {
      auto* filters = Child<QTableWidget>(d, CDlgLayer::idFilters);
      emit filters->cellClicked(3, 0);  // "Listed" now lists Wall: ticked
      for (int r : {3, 1}) ticks.push_back(Picture(filters->item(r, 0)->icon(), 12, 12));
      Press(d, IDCANCEL);
    });
    // The filter page has a button of the same id: the layer page's own.
    Child<QToolButton>(Child<QWidget>(sheet, CPropLayer::IDD), CPropLayer::cmdEdit)->click();
    Press(sheet, IDCANCEL);
  });
  // The window icon is the command's toolbar image, the top-left colour clear.
  ASSERT_EQ(windowIcon.size(), QSize(16, 15));
  EXPECT_EQ(qAlpha(windowIcon.pixel(0, 0)), 0);
  EXPECT_TRUE(Opaque(windowIcon));
  EXPECT_EQ(layerButtons, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(filterButtons, (std::vector<int>(6, 1)));
  for (const QImage* pair : {layerStates, printStates}) {
    EXPECT_TRUE(Opaque(pair[0]) && Opaque(pair[1]));
    EXPECT_NE(pair[0], pair[1]) << "each state has an image of its own";
  }
  // The tick boxes: 12 by 12, their frame drawn, a ticked box unlike one selected by conditions.
  ASSERT_EQ(ticks.size(), 2u);
  for (const QImage& tick : ticks) {
    ASSERT_EQ(tick.size(), QSize(12, 12));
    EXPECT_EQ(QColor(tick.pixel(0, 0)), QColor(64, 64, 64));
  }
  EXPECT_NE(ticks[0], ticks[1]);
}

TEST_F(LayerEditTest, CancelLeavesTheDrawingAsItWas) {
  CRoUndoCtrl* undo = fig_->GetUndoCtrl();
  const int blocks = undo->GetBlockCount();
  RunSheet([&](QDialog* sheet) {
    LayerList(sheet)->selectRow(1);
    WhenModalShown([&](QDialog* d) {
      emit Child<QTableWidget>(d, CDlgLayer::idFilters)->cellClicked(3, 0);
      Press(d, IDOK);
    });
    Child<QToolButton>(sheet, CPropLayer::cmdDown)->click();
    Child<QToolButton>(sheet, CPropLayer::cmdEdit)->click();
    Press(sheet, IDCANCEL);
  });
  EXPECT_EQ(Names(Live()), (std::vector<std::string>{"Wall", "Door", "Text", "Win10", "Win2"}));
  EXPECT_FALSE(Live().GetFilter(3)->IsOptionalLayer(2));
  EXPECT_EQ(Notified(), 0);
  EXPECT_EQ(undo->GetBlockCount(), blocks) << "nothing to undo";
}

TEST_F(LayerEditTest, OkWithoutTheFilterPageKeepsTheFiltersAddedLayers) {
  RunSheet([&](QDialog* sheet) {
    LayerList(sheet)->selectRow(4);
    Child<QToolButton>(sheet, CPropLayer::cmdUp)->click();
    Press(sheet, IDOK);
  });
  EXPECT_EQ(Names(Live()), (std::vector<std::string>{"Wall", "Door", "Text", "Win2", "Win10"}));
  EXPECT_TRUE(Live().GetFilter(3)->IsOptionalLayer(3));
  EXPECT_EQ(Live().GetFilterCount(), 4);
}

// A tick given in a layer dialog that was then cancelled is in the working
// table only: the sheet's OK writes it when the filter page took the
// filters, not when that page was never opened.
TEST_F(LayerEditTest, ATickOfACancelledLayerDialogReachesTheDrawingOnlyThroughTheFilterPage) {
  for (const bool filterPage : {false, true}) {
    SCOPED_TRACE(filterPage);
    Fill(Live());
    ASSERT_FALSE(Live().GetFilter(3)->IsOptionalLayer(2));
    RunSheet([&](QDialog* sheet) {
      LayerList(sheet)->selectRow(1);
      WhenModalShown([&](QDialog* d) {
        emit Child<QTableWidget>(d, CDlgLayer::idFilters)->cellClicked(3, 0);
        Press(d, IDCANCEL);
      });
      Child<QToolButton>(sheet, CPropLayer::cmdEdit)->click();
      if (filterPage) Child<QTabWidget>(sheet, 0x3020)->setCurrentIndex(1);
      Press(sheet, IDOK);
    });
    EXPECT_EQ(Live().GetFilter(3)->IsOptionalLayer(2) != 0, filterPage);
    EXPECT_TRUE(Live().GetFilter(3)->IsOptionalLayer(3)) << "the filters' own added layers stay";
  }
}

// The sheet's and the layer page's window state is kept below the command's
// application and class in the user settings.
TEST_F(LayerEditTest, TheSheetKeepsItsStateUnderItsCommandsKey) {
  RunSheet([&](QDialog* sheet) {
    sheet->resize(sheet->width() + 40, sheet->height() + 30);
    Press(sheet, IDCANCEL);
  });
  const CString key = CRoUserProperty::GetCommandRegistryPath(app_->GetRuntimeClass()->m_lpszClassName,
                                                              "CCadLayerEdit", "PropSheetInfo");
  CRoRegistry reg;
  CRect sheet, page;
  ASSERT_TRUE(reg.Open(key));
  EXPECT_TRUE(reg.Read("SheetRect", sheet));
  EXPECT_GT(sheet.Width(), 0);
  CRoRegistry pageReg;
  ASSERT_TRUE(pageReg.Open(key + "PageLayer\\"));
  EXPECT_TRUE(pageReg.Read("PageRect", page));
}

TEST_F(LayerEditTest, OkWhileSortedAsksWhichOrderToWrite) {
  const struct {
    int answer;
    std::vector<std::string> order;
  } cases[] = {{IDNO, {"Wall", "Door", "Text", "Win10", "Win2"}}, {IDYES, {"Door", "Text", "Wall", "Win2", "Win10"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Fill(Live());
    bool openAfterCancel = false;
    RunSheet([&](QDialog* sheet) {
      emit LayerList(sheet)->horizontalHeader()->sectionClicked(0);
      ui_.SetBoxAnswer(IDCANCEL);
      Press(sheet, IDOK);
      openAfterCancel = sheet->isVisible() && sheet->result() != QDialog::Accepted;
      ui_.SetBoxAnswer(c.answer);
      Press(sheet, IDOK);
    });
    ui_.SetBoxAnswer(IDOK);
    EXPECT_TRUE(openAfterCancel);
    ASSERT_FALSE(ui_.Boxes().empty());
    EXPECT_EQ(ui_.Boxes().back().caption, brask::Utf8ToCp932("操作確認"));
    ui_.ClearBoxes();
    EXPECT_EQ(Names(Live()), c.order);
  }
}

// A filter's preview is the drawing as its views show it: its own
// background, frame and origin mark, and its records in its colours, so a
// white line stands out on the black background; a filter that lets no
// layer through shows no record. The drawing's display settings come back.
TEST_F(LayerEditTest, FilterPreviewsShowTheDrawingInItsOwnColours) {
  ColorInfo colours{};
  fig_->GetFigInt()->GetColorInfo(&colours);
  colours.palette[0] = RGB(0, 0, 0);
  colours.palette[7] = RGB(255, 255, 255);
  colours.systemPen[0].color = 0;  // the background
  for (ColorPen& pen : colours.pen) pen.color = 7;
  fig_->GetFigInt()->SetColorInfo(&colours);
  uint32_t& options = fig_->GetFigInt()->GetFigCtrlBlock()->drawInfo.flags;
  options |= DRAWINFO_BACK | DRAWINFO_INACTIVE1;
  const uint32_t optionsBefore = options;
  const int minimizedBefore = CRoGdi::GetMinimizePsetDraw();
  for (int i = 0; i < 5; ++i) Line(10, 20 + 10 * i, 190, 20 + 10 * i, 1);  // on "Wall"

  CRoLayerCtrl table;
  table.Copy(Live(), 0xFFFF);
  CPropFilter page;
  page.SetFig(fig_);
  page.SetLayerCtrl(&table);
  page.OnInitDialog();
  page.m_nListStyle = 0;
  page.BuildPreviews();
  auto count = [&](int row, COLORREF colour) {
    const CPropFilter::Preview* p = page.GetPreview(row);
    return p == nullptr ? -1 : static_cast<int>(std::count(p->pixels.begin(), p->pixels.end(), colour));
  };
  const CPropFilter::Preview* all = page.GetPreview(0);
  ASSERT_NE(all, nullptr);
  const int cells = all->width * all->height;
  EXPECT_GT(count(0, RGB(0, 0, 0)), cells / 2) << "the drawing's black background";
  EXPECT_GT(count(0, RGB(255, 255, 255)), 20) << "the white lines on it";
  EXPECT_EQ(count(3, RGB(255, 255, 255)), 0) << "\"Listed\" lets only Win10 through";
  EXPECT_EQ(options, optionsBefore);
  EXPECT_EQ(CRoGdi::GetMinimizePsetDraw(), minimizedBefore);
}

TEST_F(LayerEditTest, FilterPageEditsAndRemembersItsListStyle) {
  RunSheet([&](QDialog* sheet) {
    Child<QTabWidget>(sheet, 0x3020)->setCurrentIndex(1);
    QWidget* page = Child<QWidget>(sheet, CPropFilter::IDD);
    auto* list = Child<QTableView>(page, CPropFilter::idList);
    list->selectRow(1);  // "W"
    WhenModalShown([&](QDialog* d) {
      Child<QLineEdit>(d, CDlgFilter::idName)->setText("Walls");
      Press(d, CPropFilterLayer::idPrintNone + 2);
      Press(d, IDOK);
    });
    emit list->doubleClicked(list->model()->index(1, 0));
    Child<QToolButton>(page, CPropFilter::cmdStyle)->click();
    Shot(sheet, "LayerSheet_previews.png");
    Press(sheet, IDOK);
  });
  ASSERT_EQ(Live().GetFilterIndex("Walls"), 1);
  EXPECT_EQ(Live().GetFilter(1)->GetPrint(), 2);
  // The next sheet opens the filter page in the previews, which take the
  // list's keys and context menu.
  bool iconsShown = false;
  int before = 0, after = 0;
  RunSheet([&](QDialog* sheet) {
    Child<QTabWidget>(sheet, 0x3020)->setCurrentIndex(1);
    auto* icons = sheet->findChild<QListView*>(QString("%1-icons").arg(CPropFilter::idList));
    ASSERT_NE(icons, nullptr);
    iconsShown = !icons->isHidden() && Child<QTableView>(sheet, CPropFilter::idList)->isHidden();
    EXPECT_EQ(icons->contextMenuPolicy(), Qt::CustomContextMenu);
    before = icons->model()->rowCount();
    icons->selectionModel()->select(icons->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(icons, Qt::Key_Delete);
    after = icons->model()->rowCount();
    // A click on a preview selects its filter for the buttons.
    QWidget* page = Child<QWidget>(sheet, CPropFilter::IDD);
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, icons->visualRect(icons->model()->index(1, 0)).center());
    EXPECT_TRUE(Child<QToolButton>(page, CPropFilter::cmdEdit)->isEnabled());
    Press(sheet, IDCANCEL);
  });
  EXPECT_TRUE(iconsShown);
  EXPECT_EQ(after, before - 1) << "Delete removes the selected filter";
  EXPECT_EQ(Live().GetFilterCount(), 4) << "Cancel keeps the drawing's filters";
}

// ---- The dialogs alone

// The layer dialog refuses an empty name; a filter tick given before Cancel
// stays in the working table (the sheet's own Cancel discards the table).
TEST_F(LayerEditTest, LayerDialogRefusesAnEmptyNameAndCancelKeepsTheTicks) {
  CRoLayer copy(*Live().GetLayer(2));
  CDlgLayer dlg;
  dlg.SetLayerCtrl(&Live());
  dlg.AddLayer(&copy);
  bool stillOpen = false, protectHidden = false, yOff = false;
  WhenModalShown([&](QDialog* d) {
    protectHidden = !Child<QCheckBox>(d, CDlgLayer::idProtect)->isVisible();
    yOff = !Child<QLineEdit>(d, CDlgLayer::idYNum)->isEnabled();
    emit Child<QTableWidget>(d, CDlgLayer::idFilters)->cellClicked(1, 0);
    Child<QLineEdit>(d, CDlgLayer::idName)->setText("");
    Press(d, IDOK);
    stillOpen = d->isVisible();
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(protectHidden);
  EXPECT_TRUE(yOff);
  EXPECT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_TRUE(Live().GetFilter(1)->IsOptionalLayer(2)) << "the tick stays";
  EXPECT_EQ(Utf8(copy.GetName()), "Door");
}

// Enter accepts the layer dialog, from a text field or a state button alike,
// and chooses no state.
TEST_F(LayerEditTest, EnterAcceptsTheLayerDialog) {
  const struct {
    const char* where;
    int id;
  } cases[] = {{"comment", CDlgLayer::idComment}, {"name", CDlgLayer::idName}, {"state button", CDlgLayer::idHide}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    CRoLayer copy(*Live().GetLayer(2));
    CDlgLayer dlg;
    dlg.SetLayerCtrl(&Live());
    dlg.AddLayer(&copy);
    bool hiddenBefore = true, hiddenAfter = true;
    WhenModalShown([&](QDialog* d) {
      Child<QLineEdit>(d, CDlgLayer::idComment)->setText(QString::fromUtf8("板の外形"));
      auto* hide = Child<QPushButton>(d, CDlgLayer::idHide);
      hiddenBefore = hide->isChecked();
      QWidget* at = d->findChild<QWidget*>(QString::number(c.id));
      ASSERT_NE(at, nullptr);
      at->setFocus();
      QTest::keyClick(at, Qt::Key_Return);
      hiddenAfter = hide->isChecked();
      if (d->isVisible()) Press(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Utf8(dlg.m_strComment), "板の外形");
    EXPECT_FALSE(hiddenBefore);
    EXPECT_FALSE(hiddenAfter) << "Enter chose a state";
  }
}

TEST_F(LayerEditTest, FilterDialogCountsAsTheUserEdits) {
  CRoFilter copy(*Live().GetFilter(0));
  CDlgFilter dlg;
  dlg.SetLayerCtrl(&Live());
  dlg.AddFilter(&copy);
  dlg.SetTicked(copy.GetOptionalLayers());
  std::vector<std::string> counts;
  bool scaleOff = false, scaleOn = false;
  WhenModalShown([&](QDialog* d) {
    auto* counter = Child<QLabel>(d, CDlgFilter::idCounter);
    counts.push_back(counter->text().toStdString());
    auto* pattern = Child<QLineEdit>(d, CPropFilterLayer::idPattern);
    pattern->setText("W*");
    emit pattern->editingFinished();
    counts.push_back(counter->text().toStdString());
    scaleOff = !Child<QComboBox>(d, CPropFilterLayer::idScaleMode)->isEnabled();
    Press(d, CPropFilterLayer::idScaleNone + 2);
    scaleOn = Child<QComboBox>(d, CPropFilterLayer::idScaleMode)->isEnabled();
    Press(d, CPropFilterLayer::idScaleNone);
    emit Child<QTableWidget>(d, CDlgFilter::idLayers)->cellClicked(1, 0);
    counts.push_back(counter->text().toStdString());
    Child<QCheckBox>(d, CDlgFilter::idOutside)->setChecked(true);
    Shot(d, "FilterDialog.png");
    Press(d, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(counts, (std::vector<std::string>{"5 / 5", "3 / 5", "4 / 5"}));
  EXPECT_TRUE(scaleOff);
  EXPECT_TRUE(scaleOn);
  EXPECT_EQ(Utf8(copy.GetFilterString()), "W*");
  EXPECT_TRUE(copy.IsOptionalLayer(2));
  EXPECT_EQ(copy.IsOutsideVisible(), 0u);
  EXPECT_EQ(copy.GetScale(), 0);
}

}  // namespace layer_edit_qt_test
