// Tests the property-panel control page of the user settings dialog
// (commands/dialogs/PropUserColor.cpp) played by control id, with the running
// settings and the registry checked after OK and Cancel.
// Literals here are UTF-8 (the file is compiled as Qt code).
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "SystemUserDialogKit.h"
#include "figure/roFigCtrl.h"

namespace system_user_pages_control_test {

using namespace system_user_kit;
using C = CPropSystemUserPropCtrl;

class SystemUserControlPageTest : public SystemUserDialogTest {
 protected:
  void SetUp() override {
    SystemUserDialogTest::SetUp();
    ColorInfo colors{};
    user()->GetColorInfo(&colors);
    for (int i = 0; i < 256; ++i) colors.palette[i] = RGB(i, i, 255 - i);
    colors.palette[40] = colors.palette[12];
    user()->SetColorInfo(&colors);
    user()->SetUserColor(2, 40);
    user()->SetUserColor(3, 5);
    user()->SetUserColor(4, 6);
    user()->CmdPropExitSave(0);
    user()->LayerPreviewOrgArea(0);
    user()->SetLayerPreviewMatrix(3, 2);
    user()->SetLayerPreviewCellSize(80, 60);
  }
  static CRoUserProperty* user() { return roGetUserProperty(); }
};

TEST_F(SystemUserControlPageTest, OkStoresTheControlsAndTheInformationBoxColours) {
  const int result = Run([](QDialog* d) {
    Choose(d, "コントロール");
    EXPECT_TRUE(PageChild<QRadioButton>(d, C::IDD, C::idNoSave)->isChecked());
    EXPECT_TRUE(PageChild<QRadioButton>(d, C::IDD, C::idVisibleArea)->isChecked());
    EXPECT_EQ(PageChild<QLineEdit>(d, C::IDD, C::idColumns)->text(), "3");
    EXPECT_EQ(PageChild<QLineEdit>(d, C::IDD, C::idCellHeight)->text(), "60");
    PageChild<QRadioButton>(d, C::IDD, C::idExitSave)->click();
    PageChild<QRadioButton>(d, C::IDD, C::idOrgArea)->click();
    PageChild<QLineEdit>(d, C::IDD, C::idColumns)->setText("4");
    PageChild<QLineEdit>(d, C::IDD, C::idRows)->setText("5");
    PageChild<QLineEdit>(d, C::IDD, C::idCellWidth)->setText("120");
    PageChild<QLineEdit>(d, C::IDD, C::idCellHeight)->setText("90");
    PageChild<QCheckBox>(d, C::IDD, C::idAttrBarMenu)->setChecked(true);
    PageChild<QCheckBox>(d, C::IDD, C::idAttrBarCombo)->setChecked(false);
    CRoListCtrlEx* list = PageList(d, C::IDD, C::idInfoList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(brask::Cp932ToUtf8(static_cast<LPCSTR>(list->GetItemText(1, 0))), "文字");
    // Row 0 holds entry 40, whose colour entry 12 holds first: the drop-down
    // opens on 12, and taking that stores entry 12.
    ChooseCell(list, 0, 1, 12, Qt::Key_Return, 256, 12);
    ChooseCell(list, 2, 1, 200, Qt::Key_Return, 256, 6);
    Shot(d, "Control");
    PressButton(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  const CRoUserProperty stored = Registry();
  for (const CRoUserProperty* u : {static_cast<const CRoUserProperty*>(user()), &stored}) {
    EXPECT_EQ(u->IsCmdPropExitSave(), 1);
    EXPECT_EQ(u->IsEnableTenKey(), 1);
    EXPECT_EQ(u->IsLayerPreviewOrgArea(), 1);
    EXPECT_EQ(u->GetLayerPreviewMatrix().x, 4);
    EXPECT_EQ(u->GetLayerPreviewMatrix().y, 5);
    EXPECT_EQ(u->GetLayerPreviewCellSize().cx, 120);
    EXPECT_EQ(u->GetLayerPreviewCellSize().cy, 90);
    EXPECT_EQ(u->IsAttrBarMenu(), 1);
    EXPECT_EQ(u->IsAttrBarCombo(), 0);
    EXPECT_EQ(u->GetUserColor(2), 12);
    EXPECT_EQ(u->GetUserColor(3), 5);
    EXPECT_EQ(u->GetUserColor(4), 200);
  }
}

TEST_F(SystemUserControlPageTest, CancelStoresNothing) {
  EXPECT_EQ(Run([](QDialog* d) {
              Choose(d, "コントロール");
              PageChild<QLineEdit>(d, C::IDD, C::idColumns)->setText("9");
              PageChild<QRadioButton>(d, C::IDD, C::idExitSave)->click();
              PressButton(d, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(user()->GetLayerPreviewMatrix().x, 3);
  EXPECT_EQ(user()->IsCmdPropExitSave(), 0);
}

}  // namespace system_user_pages_control_test
