// Tests commands/dialogs/PropUserStyle.cpp: the line style and pen-width
// display pages of the user settings dialog played by control id, with the running settings and the
// registry checked after OK, Apply and Cancel.
// Literals here are UTF-8 (the file is compiled as Qt code).
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "SystemUserDialogKit.h"
#include "figure/RoLineStyle.h"
#include "view/RoViewCtrl.h"

namespace system_user_pages_style_test {

using namespace system_user_kit;
using L = CPropSystemUserLStyle;

std::string U(const CString& s) { return brask::Cp932ToUtf8(static_cast<LPCSTR>(s)); }

class SystemUserStylePageTest : public SystemUserDialogTest {
 protected:
  void SetUp() override {
    SystemUserDialogTest::SetUp();
    CRoLineStyleCtrl table;
    ASSERT_EQ(roLineStyleAddBaseTypes(table), CRoLineStyle::BASE_COUNT);
    CRoLineStyle own;
    own.SetName(brask::Utf8ToCp932("細鎖線").c_str());
    own.SetBaseNo(3);
    LinePitch pitch{};
    pitch.count = 2;
    pitch.pair[0] = {2.5f, 0.5f};
    pitch.pair[1] = {0.25f, 0.5f};
    own.SetPitch(&pitch);
    ASSERT_EQ(table.Add(own, -1), kOwn);
    user()->SetLineStyleCtrl(table);
  }
  static CRoUserProperty* user() { return roGetUserProperty(); }
  static L::CLStyleListBox* List(QDialog* d) { return PageChild<L::CLStyleListBox>(d, L::IDD, L::idList); }
  static QLineEdit* Edit(QDialog* d, int id) { return PageChild<QLineEdit>(d, L::IDD, id); }
  static QComboBox* Base(QDialog* d) { return PageChild<QComboBox>(d, L::IDD, L::idBase); }
  // Types into the edit as the user does (the edit's change notifications run).
  static void Type(QDialog* d, int id, const char* text) {
    QLineEdit* edit = Edit(d, id);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    Settle();
  }
  static int EnabledPairs(QDialog* d) {
    int n = 0;
    for (int i = 0; i < L::kPairs; ++i) {
      EXPECT_EQ(Edit(d, L::idFirst + i)->isEnabled(), Edit(d, L::idSecond + i)->isEnabled()) << i;
      n += Edit(d, L::idFirst + i)->isEnabled() ? 1 : 0;
    }
    return n;
  }
  static constexpr int kOwn = CRoLineStyle::BASE_COUNT;  // the row of the user's own style
};

TEST_F(SystemUserStylePageTest, OpensOnTheFirstStyleWithReservedStylesKeepingTheirBase) {
  Run([](QDialog* d) {
    Choose(d, "線スタイル");
    L::CLStyleListBox* list = List(d);
    ASSERT_EQ(list->GetCount(), kOwn + 1);
    EXPECT_EQ(U(list->GetItemText(kOwn)), "細鎖線");
    EXPECT_EQ(list->GetSelItem(), 0);
    EXPECT_FALSE(Base(d)->isEnabled()) << "a reserved base style";
    EXPECT_FALSE(list->GetButton(BGCEDITLISTBOX_BTN_UP)->isEnabled());
    EXPECT_TRUE(list->GetButton(BGCEDITLISTBOX_BTN_DOWN)->isEnabled());
    ASSERT_EQ(Base(d)->count(), 7);
    EXPECT_EQ(Base(d)->itemText(4), "二点鎖線");
    EXPECT_EQ(Base(d)->itemData(4).toInt(), 4);

    list->SelectItem(kOwn);
    Settle();
    EXPECT_TRUE(Base(d)->isEnabled());
    EXPECT_EQ(Base(d)->currentData().toInt(), 3);
    EXPECT_EQ(Edit(d, L::idCount)->text(), "2");
    EXPECT_EQ(Edit(d, L::idFirst)->text(), "2.5");
    EXPECT_EQ(Edit(d, L::idSecond + 1)->text(), "0.5");
    EXPECT_EQ(Edit(d, L::idFirst + 2)->text(), "0.0");
    EXPECT_EQ(EnabledPairs(d), 2);
    EXPECT_FALSE(list->GetButton(BGCEDITLISTBOX_BTN_DOWN)->isEnabled()) << "the last row";
    EXPECT_FALSE(ApplyEnabled(d)) << "selecting changes nothing";
    Shot(d, "LineStyle");
  });
}

TEST_F(SystemUserStylePageTest, CountsPairsBaseAndNamesReachTheSettingsOnOk) {
  const int result = Run([](QDialog* d) {
    Choose(d, "線スタイル");
    L::CLStyleListBox* list = List(d);
    list->SelectItem(kOwn);
    Settle();
    Type(d, L::idCount, "3");
    EXPECT_EQ(EnabledPairs(d), 3) << "the pairs follow the count";
    EXPECT_TRUE(ApplyEnabled(d));
    Type(d, L::idFirst + 2, "1.25");
    Type(d, L::idCount, "12");
    EXPECT_EQ(EnabledPairs(d), 8) << "above 8 counts as 8";
    Edit(d, L::idCount)->editingFinished();
    EXPECT_EQ(Edit(d, L::idCount)->text(), "8");
    // Arrows: the count stays within 0-8, a length within 0-999.
    Arrow(d, L::idCountArrows, "up");
    EXPECT_EQ(Edit(d, L::idCount)->text(), "8");
    Arrow(d, L::idCountArrows, "down");
    EXPECT_EQ(Edit(d, L::idCount)->text(), "7");
    Arrow(d, L::idFirstArrows, "up");
    EXPECT_EQ(Edit(d, L::idFirst)->text(), "2.6");
    Edit(d, L::idSecond + 7)->setText("0.0");
    Arrow(d, L::idSecondArrows + 7, "down");
    EXPECT_EQ(Edit(d, L::idSecond + 7)->text(), "0.0") << "below 0 is ignored";
    Base(d)->setCurrentIndex(5);
    Base(d)->activated(5);

    Rename(list, kOwn, 0, "細鎖線");
    EXPECT_EQ(U(list->GetItemText(kOwn)), "細鎖線") << "its own name is refused";
    Rename(list, kOwn, 0, "実線");
    EXPECT_EQ(U(list->GetItemText(kOwn)), "細鎖線") << "another style's name is refused";
    Rename(list, kOwn, 0, "長鎖線");
    EXPECT_EQ(U(list->GetItemText(kOwn)), "長鎖線");
    // Moved up one row: the table swaps with it.
    list->ClickButton(BGCEDITLISTBOX_BTN_UP);
    Settle();
    EXPECT_EQ(U(list->GetItemText(kOwn - 1)), "長鎖線");
    PressButton(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  const CRoUserProperty stored = Registry();
  for (const CRoUserProperty* u : {static_cast<const CRoUserProperty*>(user()), &stored}) {
    const CRoLineStyleCtrl& table = u->GetLineStyleCtrl();
    ASSERT_EQ(table.GetCount(), kOwn + 1);
    const CRoLineStyle* own = table.GetAt(kOwn - 1);
    EXPECT_EQ(U(own->GetName()), "長鎖線");
    EXPECT_EQ(own->GetBaseNo(), 5);
    LinePitch pitch{};
    own->GetPitch(&pitch);
    EXPECT_EQ(pitch.count, 7);
    EXPECT_FLOAT_EQ(pitch.pair[0].dash, 2.6f);
    EXPECT_FLOAT_EQ(pitch.pair[2].dash, 1.25f);
    EXPECT_EQ(table.GetAt(kOwn)->GetStyleNo(), CRoLineStyle::BASE_COUNT - 1);
  }
}

TEST_F(SystemUserStylePageTest, CancelKeepsTheTableAndApplyStoresIt) {
  const CRoLineStyleCtrl before = user()->GetLineStyleCtrl();
  Run([](QDialog* d) {
    Choose(d, "線スタイル");
    List(d)->SelectItem(kOwn);
    Settle();
    Type(d, L::idCount, "0");
    PressButton(d, IDCANCEL);
  });
  LinePitch pitch{};
  user()->GetLineStyleCtrl().GetAt(kOwn)->GetPitch(&pitch);
  EXPECT_EQ(pitch.count, 2);

  Run([](QDialog* d) {
    Choose(d, "線スタイル");
    List(d)->SelectItem(kOwn);
    Settle();
    Type(d, L::idCount, "1");
    PressButton(d, D::idApply);
    PressButton(d, IDCANCEL);
  });
  EXPECT_EQ(applies_, 1);
  for (const CRoUserProperty& u : {*user(), Registry()}) {
    u.GetLineStyleCtrl().GetAt(kOwn)->GetPitch(&pitch);
    EXPECT_EQ(pitch.count, 1);
  }
}

using P = CPropSystemUserPenDspWidth;

class SystemUserPenWidthPageTest : public SystemUserDialogTest {
 protected:
  void SetUp() override {
    SystemUserDialogTest::SetUp();
    std::memcpy(views_, CRoViewCtrl::GetDspPenWidthTbl(), sizeof views_);
  }
  void TearDown() override {
    CRoViewCtrl::SetDspPenWidthTbl(views_);
    SystemUserDialogTest::TearDown();
  }
  static CRoUserProperty* user() { return roGetUserProperty(); }
  // The user's table with only the rows given enabled, row i of width (i + 1) / 10.
  static void Enable(std::initializer_list<int> rows) {
    DspPenWidth table[P::kEntries];
    for (int i = 0; i < P::kEntries; ++i) table[i] = {uint8_t(i + 1), 0, (i + 1) / 10.0};
    for (int row : rows) table[row].inUse = 1;
    ASSERT_EQ(user()->SetDspPenWidthTbl(table), 1);
  }
  static CRoListCtrlEx* Widths(QDialog* d) { return PageList(d, P::IDD, P::idList); }
  static std::string Cell(QDialog* d, int row) { return U(Widths(d)->GetItemText(row, 1)); }
  // Types the width into the row's number editor (2 decimals, step 0.1, 0 to
  // 99.99, opened on the width); false when the row opens none.
  static bool EditWidth(QDialog* d, int row, const char* text) {
    const double shown = std::fabs(ShownWidth(d, row));
    auto* edit = qobject_cast<QDoubleSpinBox*>(ClickCell(Widths(d), row, 1));
    if (edit == nullptr) return false;
    EXPECT_EQ(edit->decimals(), 2);
    EXPECT_DOUBLE_EQ(edit->singleStep(), 0.1);
    EXPECT_DOUBLE_EQ(edit->minimum(), 0.0);
    EXPECT_DOUBLE_EQ(edit->maximum(), 99.99);
    EXPECT_NEAR(edit->value(), shown, 1e-6);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    return true;
  }
  // The width a row's cell shows ("0.30" or "～ 0.30").
  static double ShownWidth(QDialog* d, int row) {
    const std::string cell = Cell(d, row);
    return std::atof(cell.substr(cell.rfind(' ') == std::string::npos ? 0 : cell.rfind(' ') + 1).c_str());
  }
  std::string LastBox() const {
    return windows_.Boxes().empty() ? std::string() : brask::Cp932ToUtf8(windows_.Boxes().back().text);
  }
  DspPenWidth views_[P::kEntries];
};

TEST_F(SystemUserPenWidthPageTest, RowsAboveTheHighestShowDashesAndTheTableMustRise) {
  Enable({2, 5, 7});
  user()->DisplayPenWidth(1);
  user()->PenWidthInDots(1);
  const int result = Run([this](QDialog* d) {
    Choose(d, "ペン幅表示");
    EXPECT_TRUE(PageChild<QRadioButton>(d, P::IDD, P::idDots)->isChecked());
    CRoListCtrlEx* list = Widths(d);
    ASSERT_EQ(list->GetItemCount(), 10);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(U(list->GetItemText(4, 0)), "5");
    EXPECT_EQ(Cell(d, 9), "---");
    EXPECT_EQ(Cell(d, 8), "---");
    EXPECT_EQ(Cell(d, 7), "上記を超える幅");
    EXPECT_EQ(Cell(d, 2), "～ 0.30");
    EXPECT_EQ(Cell(d, 0), "～ 0.10");
    EXPECT_EQ(list->GetItemImage(2), 1);
    EXPECT_EQ(list->GetItemImage(3), 0);
    EXPECT_FALSE(EditWidth(d, 7, "5")) << "the row above which all widths go";
    ASSERT_TRUE(EditWidth(d, 5, "0.3"));
    EXPECT_EQ(Cell(d, 5), "～ 0.30");
    EXPECT_TRUE(ApplyEnabled(d));
    // 0.3 then 0.3 does not rise: the page stays.
    Choose(d, "線スタイル");
    EXPECT_EQ(LastBox(), "設定値を確認してください。");
    EXPECT_TRUE(PageChild<QWidget>(d, P::IDD, P::idList)->isVisible());
    PressButton(d, IDOK);
    EXPECT_TRUE(d->isVisible()) << "OK waits for a valid table";
    ASSERT_TRUE(EditWidth(d, 5, "0.5"));
    PageChild<QCheckBox>(d, P::IDD, P::idSolidRound)->click();
    PageChild<QRadioButton>(d, P::IDD, P::idDetail)->click();
    EXPECT_FALSE(list->isEnabled()) << "the table is used only with dots";
    EXPECT_EQ(list->GetItemImage(2), 2);
    Shot(d, "PenWidth");
    PressButton(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  const CRoUserProperty stored = Registry();
  for (const CRoUserProperty* u : {static_cast<const CRoUserProperty*>(user()), &stored}) {
    EXPECT_EQ(u->IsDisplayPenWidth(), 1);
    EXPECT_EQ(u->IsDetailPenWidth(), 1);
    EXPECT_EQ(u->IsPenWidthInDots(), 0);
    EXPECT_EQ(u->IsDispSolidEndRound(), 1);
    DspPenWidth table[P::kEntries];
    u->GetDspPenWidthTbl(table);
    EXPECT_DOUBLE_EQ(double(table[5].width), 0.5);
    EXPECT_EQ(int(table[5].dot), 6) << "the first byte is kept";
  }
  EXPECT_DOUBLE_EQ(double(CRoViewCtrl::GetDspPenWidthTbl()[5].width), 0.5) << "the views have the table";
}

TEST_F(SystemUserPenWidthPageTest, ASingleEnabledRowShowsPlainWidthsAndIsRefused) {
  Enable({4});
  const int result = Run([this](QDialog* d) {
    Choose(d, "ペン幅表示");
    EXPECT_FALSE(PageChild<QRadioButton>(d, P::IDD, P::idNormal)->isEnabled()) << "display is off";
    EXPECT_FALSE(PageChild<QCheckBox>(d, P::IDD, P::idSolidRound)->isEnabled());
    EXPECT_FALSE(Widths(d)->isEnabled());
    EXPECT_EQ(Widths(d)->GetItemImage(4), 2);
    EXPECT_EQ(Cell(d, 0), "0.10");
    EXPECT_EQ(Cell(d, 8), "0.90");
    EXPECT_EQ(Cell(d, 9), "---");
    PageChild<QCheckBox>(d, P::IDD, P::idDisplay)->click();
    PageChild<QRadioButton>(d, P::IDD, P::idDots)->click();
    EXPECT_TRUE(Widths(d)->isEnabled());
    EXPECT_FALSE(EditWidth(d, 4, "1")) << "the only enabled row";
    PressButton(d, D::idApply);
    EXPECT_EQ(LastBox(), "設定値を確認してください。");
    PressButton(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(applies_, 0);
  EXPECT_EQ(user()->IsDisplayPenWidth(), 0) << "nothing is stored";
}

}  // namespace system_user_pages_style_test
