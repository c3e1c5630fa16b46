// Tests commands/dialogs/DlgGridInfo*.cpp and commands/view/CadGridInfo.cpp:
// the grid settings dialog's fields and rules, the dialog run modally under the
// offscreen platform with a timer playing the user, and the grid commands on
// the server tests' drawing. Literals here are UTF-8 (the file is compiled as
// Qt code); texts of the system are converted from code page 932 to compare.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include "QtDialogKit.h"
#include "QtModal.h"
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <string>

#include "QtTestApp.h"
#include "ServerTestKit.h"
#include "command/RoInputCoord.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoLayer.h"
#include "dialogs/DlgGridInfo.h"
#include "dialogs/roOwnerDrawCombo.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "view/CadGridInfo.h"
#include "win/codepage.h"

// Qt's font database keeps fontconfig's caches for the life of the process
// once a dialog has drawn its text; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace grid_info_test {

using D = CDlgGridInfo;

using brask_test::WhenModalShown;

template <class W>
W* Child(QDialog* d, int id) {
  return brask_test::DialogChild<W>(d, id);
}
QLineEdit* Edit(QDialog* d, int id) { return Child<QLineEdit>(d, id); }
void Press(QDialog* d, int id) { brask_test::PressButton(d, id); }
std::string Utf8(const CString& s) { return brask::Cp932ToUtf8(s.GetString()); }

tagDtGrid Lattice() {
  tagDtGrid g{};
  g.kind = D::kindLattice;
  g.flags = D::flagSeparators;
  g.separators[0] = 4;
  g.separators[1] = 6;
  g.origin = DPoint{5, 7.5};
  g.pitch = DPoint{10, 20};
  g.angle = 30;
  g.lineStyle = 3;
  return g;
}

class GridDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    saved_ = *roGetUserProperty();
    roGetUserProperty()->SetGridPointStyle(2);
    roGetUserProperty()->SetGridLineStyle(9);
  }
  void TearDown() override { *roGetUserProperty() = saved_; }
  CRoUserProperty saved_;
};

// ---- Fields and rules

TEST_F(GridDialogTest, FieldsComeFromTheRecordByKind) {
  struct Case {
    int kind;
    uint16_t flags;
    const char *x, *y, *angle, *circ, *baseAngle, *angleSpacing;
    int base, separator, lines;
  } cases[] = {
      {D::kindLattice, D::flagSeparators, "10", "20", "30", "", "", "", 1, 1, 0},
      {D::kindIsometric, D::flagLines | D::flagPickBase, "10", "20", "30", "", "", "", 0, 0, 1},
      {D::kindCircular, 0, "", "", "", "20", "30", "10", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    tagDtGrid g = Lattice();
    g.kind = c.kind;
    g.flags = c.flags;
    D dlg(nullptr, &g);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_nKind, c.kind);
    const std::pair<const CString&, const char*> texts[] = {
        {dlg.m_strSpacingX, c.x},         {dlg.m_strSpacingY, c.y},         {dlg.m_strAngle, c.angle},
        {dlg.m_strCircSpacing, c.circ},   {dlg.m_strBaseAngle, c.baseAngle}, {dlg.m_strAngleSpacing, c.angleSpacing},
        {dlg.m_strBaseX, "5"},            {dlg.m_strBaseY, "7.5"},
    };
    for (const auto& [text, want] : texts) EXPECT_EQ(Utf8(text), want);
    EXPECT_EQ(dlg.m_bBaseCoord, c.base);
    EXPECT_EQ(dlg.m_bSeparator, c.separator);
    EXPECT_EQ(dlg.m_bLines, c.lines);
    EXPECT_EQ(dlg.m_nSeparator1, 4);
    EXPECT_EQ(dlg.m_nSeparator2, 6);
    // The user's styles win over the record's.
    EXPECT_EQ(dlg.m_nPointStyle, 2);
    EXPECT_EQ(dlg.m_nLineStyle, 9);
  }
}

TEST_F(GridDialogTest, EnabledControlsFollowKindChecksAndStyle) {
  struct Case {
    int kind, base, separator, lines;
    bool lattice, circular, baseXY, pointList, lineList, sep1, sep2;
  } cases[] = {
      {D::kindLattice, 1, 1, 0, true, false, true, true, false, true, true},
      {D::kindIsometric, 0, 0, 1, true, false, false, false, true, false, false},
      // A circular grid keeps the second separator off even with the check on.
      {D::kindCircular, 1, 1, 1, false, true, true, false, true, true, false},
      {D::kindCircular, 0, 0, 0, false, true, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.base * 100 + c.separator * 10 + c.lines);
    D dlg;
    dlg.m_nKind = c.kind;
    dlg.m_bBaseCoord = c.base;
    dlg.m_bSeparator = c.separator;
    dlg.m_bLines = c.lines;
    const D::Enables e = dlg.GetEnables();
    EXPECT_EQ(e.lattice, c.lattice);
    EXPECT_EQ(e.circular, c.circular);
    EXPECT_EQ(e.base, c.baseXY);
    EXPECT_EQ(e.pointStyle, c.pointList);
    EXPECT_EQ(e.lineStyle, c.lineList);
    EXPECT_EQ(e.separator1, c.sep1);
    EXPECT_EQ(e.separator2, c.sep2);
  }
}

TEST_F(GridDialogTest, UpDownStaysWithin0To255) {
  const struct {
    const char* text;
    int delta;
    const char* result;
  } cases[] = {{"5", -1, "6"},   {"5", 1, "4"},     {"0", 1, "0"},   {"255", -1, "255"},
               {"254", -1, "255"}, {"abc", -1, "1"}, {"abc", 1, "abc"}, {"", -1, "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.delta));
    EXPECT_EQ(Utf8(D::StepSeparator(c.text, c.delta)), c.result);
  }
}

TEST_F(GridDialogTest, OkStoresByKindClampsCountsAndRefusesZeroSpacings) {
  tagDtGrid g = Lattice();
  D dlg(nullptr, &g);
  dlg.OnInitDialog();
  dlg.m_nKind = D::kindCircular;
  dlg.m_strAngleSpacing = "15";
  dlg.m_strCircSpacing = "2*4";
  dlg.m_strBaseAngle = "45";
  dlg.m_strBaseX = "-3";
  dlg.m_strBaseY = "1.25";
  dlg.m_bBaseCoord = 0;
  dlg.m_bSeparator = 0;
  dlg.m_bLines = 1;
  dlg.m_nLineStyle = 7;
  dlg.m_nSeparator1 = 300;
  dlg.m_nSeparator2 = -4;
  ASSERT_EQ(dlg.OnOK(), 1);
  EXPECT_EQ(g.kind, D::kindCircular);
  EXPECT_DOUBLE_EQ(g.pitch.x, 15);
  EXPECT_DOUBLE_EQ(g.pitch.y, 8);
  EXPECT_DOUBLE_EQ(g.angle, 45);
  EXPECT_DOUBLE_EQ(g.origin.x, -3);
  EXPECT_DOUBLE_EQ(g.origin.y, 1.25);
  EXPECT_EQ(g.flags, D::flagLines | D::flagPickBase);
  EXPECT_EQ(g.lineStyle, 7);
  EXPECT_EQ(g.separators[0], 255);
  EXPECT_EQ(g.separators[1], 0);

  const struct {
    int kind;
    const char *first, *second;
    int refused;
  } zero[] = {{D::kindLattice, "0", "5", D::idSpacingX},      {D::kindIsometric, "5", "abc", D::idSpacingY},
              {D::kindCircular, "1-1", "5", D::idAngleSpacing}, {D::kindCircular, "5", "", D::idCircSpacing}};
  for (const auto& z : zero) {
    SCOPED_TRACE(z.refused);
    D d(nullptr, &g);
    d.m_nKind = z.kind;
    (z.kind == D::kindCircular ? d.m_strAngleSpacing : d.m_strSpacingX) = z.first;
    (z.kind == D::kindCircular ? d.m_strCircSpacing : d.m_strSpacingY) = z.second;
    int refused = 0;
    EXPECT_EQ(d.OnOK(&refused), 0);
    EXPECT_EQ(refused, z.refused);
  }
}

// ---- The window

TEST_F(GridDialogTest, EveryFieldWrittenInTheWindowIsReadBack) {
  tagDtGrid g = Lattice();
  D dlg(nullptr, &g);
  std::string title;
  WhenModalShown([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    Child<QRadioButton>(d, D::idIsometric)->click();
    Edit(d, D::idSpacingX)->setText("12.5");
    Edit(d, D::idSpacingY)->setText("7");
    Edit(d, D::idAngle)->setText("60");
    Child<QCheckBox>(d, D::idBaseCheck)->setChecked(true);
    Edit(d, D::idBaseX)->setText("100");
    Edit(d, D::idBaseY)->setText("-50");
    Child<QCheckBox>(d, D::idSeparatorCheck)->setChecked(true);
    Edit(d, D::idSeparator1)->setText("254");
    Child<QWidget>(d, D::idSpin1)->findChild<QToolButton*>("up")->click();
    Child<QWidget>(d, D::idSpin1)->findChild<QToolButton*>("up")->click();  // stays at 255
    Edit(d, D::idSeparator2)->setText("3");
    Child<QWidget>(d, D::idSpin2)->findChild<QToolButton*>("down")->click();
    Child<QRadioButton>(d, D::idLines)->click();
    Child<QComboBox>(d, D::idLineStyle)->setCurrentIndex(12);
    Press(d, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(title, "グリッドの設定");
  EXPECT_EQ(g.kind, D::kindIsometric);
  EXPECT_DOUBLE_EQ(g.pitch.x, 12.5);
  EXPECT_DOUBLE_EQ(g.pitch.y, 7);
  EXPECT_DOUBLE_EQ(g.angle, 60);
  EXPECT_DOUBLE_EQ(g.origin.x, 100);
  EXPECT_DOUBLE_EQ(g.origin.y, -50);
  EXPECT_EQ(g.flags, D::flagLines | D::flagSeparators);
  EXPECT_EQ(g.separators[0], 255);
  EXPECT_EQ(g.separators[1], 2);
  EXPECT_EQ(g.lineStyle, 12);

  // Shown again, the window holds what was written.
  D again(nullptr, &g);
  roGetUserProperty()->SetGridLineStyle(12);
  std::map<int, std::string> shown;
  bool isometric = false, lines = false, base = false, sep2 = false, circularOff = false;
  int lineStyle = -1, lineEntries = 0;
  WhenModalShown([&](QDialog* d) {
    for (int id : {D::idSpacingX, D::idSpacingY, D::idAngle, D::idBaseX, D::idBaseY, D::idSeparator1, D::idSeparator2,
                   D::idCircSpacing})
      shown[id] = Edit(d, id)->text().toStdString();
    isometric = Child<QRadioButton>(d, D::idIsometric)->isChecked();
    lines = Child<QRadioButton>(d, D::idLines)->isChecked();
    base = Child<QCheckBox>(d, D::idBaseCheck)->isChecked();
    sep2 = Edit(d, D::idSeparator2)->isEnabled();
    circularOff = !Edit(d, D::idCircSpacing)->isEnabled() && !Child<QComboBox>(d, D::idPointStyle)->isEnabled();
    lineStyle = Child<QComboBox>(d, D::idLineStyle)->currentIndex();
    lineEntries = Child<QComboBox>(d, D::idLineStyle)->count();
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, (std::map<int, std::string>{{D::idSpacingX, "12.5"},
                                               {D::idSpacingY, "7"},
                                               {D::idAngle, "60"},
                                               {D::idBaseX, "100"},
                                               {D::idBaseY, "-50"},
                                               {D::idSeparator1, "255"},
                                               {D::idSeparator2, "2"},
                                               {D::idCircSpacing, ""}}));
  EXPECT_TRUE(isometric && lines && base && sep2 && circularOff);
  EXPECT_EQ(lineStyle, 12);
  EXPECT_EQ(lineEntries, 256) << "without a drawing the line list holds 256 entries";
}

TEST_F(GridDialogTest, AZeroSpacingKeepsTheWindowOpenAtThatField) {
  tagDtGrid g = Lattice();
  D dlg(nullptr, &g);
  bool stillOpen = false, focused = false, circularOff = false;
  WhenModalShown([&](QDialog* d) {
    Child<QRadioButton>(d, D::idCircular)->click();
    circularOff = !Edit(d, D::idSpacingX)->isEnabled() && Edit(d, D::idAngleSpacing)->isEnabled() &&
                  !Edit(d, D::idSeparator2)->isEnabled();
    Edit(d, D::idAngleSpacing)->setText("10");
    Edit(d, D::idCircSpacing)->setText("0");
    Press(d, IDOK);
    stillOpen = d->isVisible() && d->result() != QDialog::Accepted;
    focused = Edit(d, D::idCircSpacing)->hasSelectedText() || Edit(d, D::idCircSpacing)->text() == "0";
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(focused);
  EXPECT_TRUE(circularOff);
}

TEST_F(GridDialogTest, WithoutARecordOrApplicationItCancels) {
  D none;
  EXPECT_EQ(none.DoModal(), IDCANCEL);
}

// ---- The commands

class GridCommandTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    brask_test::QtTestApp();
    Add(RUNTIME_CLASS(CCadGridInfo), nullptr, -1, 3, 0x1, "設定-グリッド設定\nグリッド設定");
    runtimes_.push_back(std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CCadGridOff), nullptr, -1, 3, 0x100,
                                                            "設定-グリッド消去\nグリッド消去", 0, 0x10000,
                                                            &CCadGridOff::OnUpdateUIStatic, nullptr));
    M()->InitCommand(0, module_, app_, nullptr);
    SetPointMode(Mode(SCHPOINT_FREE));
    const tagDtGrid g = Lattice();
    fig_->GetFigInt()->SetGridInfo(&g);
    roSetGridShown(fig_, 0);
    roGetUserProperty()->GridStyle(0);
    roGetUserProperty()->SetGridPointStyle(1);
    roGetUserProperty()->SetGridLineStyle(0);
    TakeEvents();
  }
  tagDtGrid Grid() {
    tagDtGrid g{};
    fig_->GetFigInt()->GetGridInfo(&g);
    return g;
  }
  bool Shown() {
    DrawInfo info{};
    fig_->GetFigInt()->GetDrawInfo(&info);
    return (info.flags & DRAWINFO_GRID) != 0;
  }
  int Notified() {
    int n = 0;
    for (const std::string& e : TakeEvents()) n += e.find("Notify 3,8,0") != std::string::npos;
    return n;
  }
  // The dialog confirmed with the base point to be picked: the command waits for it.
  CCadGridInfo* LaunchToPickTheBase() {
    WhenModalShown([](QDialog* d) {
      Child<QCheckBox>(d, D::idBaseCheck)->setChecked(false);
      Press(d, IDOK);
    });
    M()->Launch("CCadGridInfo", 0, 0);
    return DYNAMIC_DOWNCAST(CCadGridInfo, M()->GetActiveCommand());
  }
  std::pair<bool, int> OffItem() {
    CCmdUI ui;
    ui.m_nID = static_cast<UINT>(IdOf("CCadGridOff"));
    M()->OnUpdateUI(&ui);
    return {ui.m_bEnabled != 0, ui.m_nCheck};
  }
};

TEST_F(GridCommandTest, ConfirmedSettingsReachTheDrawingTheUserAndTheDisplay) {
  CRoUndoCtrl* undo = fig_->GetUndoCtrl();
  ASSERT_NE(undo, nullptr);
  const int blocks = undo->GetBlockCount();
  EXPECT_EQ(OffItem(), std::make_pair(false, 0));
  WhenModalShown([](QDialog* d) {
    Edit(d, D::idSpacingX)->setText("25");
    Child<QRadioButton>(d, D::idLines)->click();
    Child<QComboBox>(d, D::idLineStyle)->setCurrentIndex(4);
    Press(d, IDOK);
  });
  M()->Launch("CCadGridInfo", 0, 0);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_DOUBLE_EQ(Grid().pitch.x, 25);
  EXPECT_EQ(Grid().flags & D::flagLines, D::flagLines);
  EXPECT_EQ(Grid().lineStyle, 4);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Notified(), 1);
  EXPECT_EQ(roGetUserProperty()->IsGridStyleLine(), 1);
  EXPECT_EQ(roGetUserProperty()->GetGridLineStyle(), 4);
  EXPECT_EQ(roGetUserProperty()->GetGridPointStyle(), 1);
  EXPECT_EQ(undo->GetBlockCount(), blocks + 1);
  EXPECT_EQ(OffItem(), std::make_pair(true, 0));

  // The user's style is the next dialog's start, and cancelling changes nothing.
  bool linesChosen = false;
  int shownStyle = -1;
  WhenModalShown([&](QDialog* d) {
    linesChosen = Child<QRadioButton>(d, D::idLines)->isChecked();
    shownStyle = Child<QComboBox>(d, D::idLineStyle)->currentIndex();
    Edit(d, D::idSpacingX)->setText("99");
    Press(d, IDCANCEL);
  });
  M()->Launch("CCadGridInfo", 0, 0);
  M()->RemoveZombis();
  EXPECT_TRUE(linesChosen);
  EXPECT_EQ(shownStyle, 4);
  EXPECT_DOUBLE_EQ(Grid().pitch.x, 25);
  EXPECT_EQ(undo->GetBlockCount(), blocks + 1);

  // Hiding: once, then nothing more and no notification.
  M()->Launch("CCadGridOff", 0, 0);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Notified(), 1);
  M()->Launch("CCadGridOff", 0, 0);
  EXPECT_EQ(Notified(), 0);
  EXPECT_EQ(OffItem(), std::make_pair(false, 0));
}

TEST_F(GridCommandTest, APickedBasePointIsScaledByTheActiveLayerAndShowsTheGridAfterwards) {
  CRoLayerCtrl* layers = fig_->GetLayerCtrl();
  ASSERT_NE(layers, nullptr);
  const int active = layers->GetActive();
  ASSERT_NE(layers->GetLayer(active), nullptr);
  ASSERT_EQ(layers->GetLayer(active)->SetScale(1, 2, 1, 2), 1);
  const DPoint scale = layers->GetScale(active);
  ASSERT_NE(scale.x, 1.0);
  // The click in the active layer's coordinates, as the command reads it.
  const DPoint onLayer = CRoInputCoord::FromSheet(fig_, DPoint{40, 30}, active, -2);
  CCadGridInfo* cmd = LaunchToPickTheBase();
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->GetOpIndex(), 1);
  EXPECT_EQ(Utf8(cmd->GetStatusString()), "基準点を指定して下さい。");
  EXPECT_FALSE(Shown()) << "shown only once the point is picked";
  EXPECT_EQ(Grid().flags & D::flagPickBase, D::flagPickBase);
  Move(40, 30);
  Click(40, 30);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_TRUE(Shown());
  EXPECT_DOUBLE_EQ(Grid().origin.x, onLayer.x * scale.x);
  EXPECT_DOUBLE_EQ(Grid().origin.y, onLayer.y * scale.y);
  EXPECT_NE(Grid().origin.x, onLayer.x) << "stored multiplied by the layer's scale";
  layers->GetLayer(active)->SetScale(1, 1, 1, 1);
}

TEST_F(GridCommandTest, RestartAtThePickShowsTheDialogAgain) {
  CCadGridInfo* cmd = LaunchToPickTheBase();
  ASSERT_NE(cmd, nullptr);
  bool shownAgain = false;
  WhenModalShown([&](QDialog* d) {
    shownAgain = true;
    Press(d, IDCANCEL);
  });
  cmd->OnCadEvent(eventOperationRestart, 0);
  M()->RemoveZombis();
  EXPECT_TRUE(shownAgain);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_FALSE(Shown());
}

// Entry i of the line-style list shows the style of entry i of the drawing's
// table, found by its number, also when the table's order is not the numbers'.
TEST_F(GridCommandTest, LineStyleEntriesShowTheDrawingsStylesInTableOrder) {
  CRoLineStyleCtrl* styles = fig_->GetLineStyleCtrl();
  ASSERT_NE(styles, nullptr);
  ASSERT_GE(styles->GetCount(), 4);
  ASSERT_EQ(styles->GetAt(1)->GetStyleNo(), 1);
  ASSERT_EQ(styles->GetAt(3)->GetStyleNo(), 3);
  // Entries 1 and 3 as the dialog paints them.
  auto paintEntries = [&] {
    std::vector<QImage> images;
    WhenModalShown([&](QDialog* d) {
      auto* combo = Child<QComboBox>(d, D::idLineStyle);
      for (int entry : {1, 3}) {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 120, roOwnerDrawItemHeight());
        option.state = QStyle::State_Enabled;
        QImage image(option.rect.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        combo->view()->itemDelegate()->paint(&painter, option, combo->model()->index(entry, 0));
        painter.end();
        images.push_back(image);
      }
      Press(d, IDCANCEL);
    });
    tagDtGrid g = Grid();
    D dlg(fig_, &g);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    return images;
  };
  const std::vector<QImage> inOrder = paintEntries();
  ASSERT_EQ(inOrder.size(), 2u);
  ASSERT_FALSE(inOrder[0] == inOrder[1]) << "styles 1 and 3 are drawn apart";

  ASSERT_NE(styles->Swap(1, 3), 0);
  tagDtGrid g = Grid();
  const D withTable(fig_, &g), without(nullptr, &g);
  const std::pair<int, int> numbers[] = {{0, 0}, {1, 3}, {3, 1}, {styles->GetCount() + 5, styles->GetCount() + 5}};
  for (const auto& [entry, number] : numbers) EXPECT_EQ(withTable.GetLineStyleNo(entry), number) << entry;
  EXPECT_EQ(without.GetLineStyleNo(3), 3);
  const std::vector<QImage> swapped = paintEntries();
  ASSERT_EQ(swapped.size(), 2u);
  EXPECT_TRUE(swapped[0] == inOrder[1]) << "entry 1 shows style 3";
  EXPECT_TRUE(swapped[1] == inOrder[0]) << "entry 3 shows style 1";
  styles->Swap(1, 3);
}

// A closed style list shows its chosen entry drawn, as the list draws it.
TEST_F(GridCommandTest, TheClosedStyleListsShowTheChosenStyle) {
  std::vector<std::pair<QImage, QImage>> fields;  // two choices of each list
  WhenModalShown([&](QDialog* d) {
    for (int id : {D::idPointStyle, D::idLineStyle}) {
      auto* combo = Child<QComboBox>(d, id);
      combo->setEnabled(true);
      combo->setCurrentIndex(1);
      const QImage first = combo->grab().toImage();
      combo->setCurrentIndex(3);
      fields.emplace_back(first, combo->grab().toImage());
    }
    Press(d, IDCANCEL);
  });
  tagDtGrid g = Grid();
  D dlg(fig_, &g);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_FALSE(fields[0].first == fields[0].second) << "point styles 1 and 3";
  EXPECT_FALSE(fields[1].first == fields[1].second) << "line styles 1 and 3";
}

}  // namespace grid_info_test
