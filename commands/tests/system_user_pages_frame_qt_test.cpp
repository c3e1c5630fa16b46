// Tests the interface page of the user settings dialog
// (commands/dialogs/PropUserOptions.cpp) played by control id, with the
// running settings and the registry checked after OK.
// Literals here are UTF-8 (the file is compiled as Qt code).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "SystemUserDialogKit.h"
#include "settings/RoSettingsHost.h"

namespace system_user_pages_frame_test {

using namespace system_user_kit;
using F = CPropSystemUserPropFrame;

class SystemUserFramePageTest : public SystemUserDialogTest {
 protected:
  static CRoUserProperty* user() { return roGetUserProperty(); }
};

TEST_F(SystemUserFramePageTest, CountsAreClampedWhenLeftAndOkStoresThePage) {
  user()->SetFileSelectType(7);
  user()->SetFileHistryCount(4);
  user()->SetFolderHistryCount(4);
  const int result = Run([](QDialog* d) {
    Choose(d, "インターフェース");
    EXPECT_EQ(PageChild<QComboBox>(d, F::IDD, F::idFileSelect)->currentIndex(), 0) << "a stored 7 shows as 0";
    struct Step {
      int field, arrows;
      const char *start, *which, *expect;
    } steps[] = {{F::idFiles, F::idFilesArrows, "30", "up", "30"},
                 {F::idFolders, F::idFoldersArrows, "0", "down", "0"},
                 {F::idFolders, F::idFoldersArrows, "25", "down", "20"},
                 {F::idFiles, F::idFilesArrows, "x", "up", "x"}};
    for (const Step& s : steps) {
      PageChild<QLineEdit>(d, F::IDD, s.field)->setText(s.start);
      PageChild<QWidget>(d, F::IDD, s.arrows)->findChild<QToolButton*>(s.which)->click();
      EXPECT_EQ(PageChild<QLineEdit>(d, F::IDD, s.field)->text(), s.expect) << s.field << " " << s.start;
    }
    PageChild<QLineEdit>(d, F::IDD, F::idFiles)->setText("45");
    PageChild<QLineEdit>(d, F::IDD, F::idFolders)->setText("-3");
    Choose(d, "コントロール");
    Choose(d, "インターフェース");
    EXPECT_EQ(PageChild<QLineEdit>(d, F::IDD, F::idFiles)->text(), "30");
    EXPECT_EQ(PageChild<QLineEdit>(d, F::IDD, F::idFolders)->text(), "0");
    for (int id : {F::idSingleBoot, F::idTitleFullPath, F::idExpandDtb, F::idHistoryFullPath})
      PageChild<QCheckBox>(d, F::IDD, id)->setChecked(true);
    PageChild<QComboBox>(d, F::IDD, F::idFileSelect)->setCurrentIndex(2);
    Shot(d, "Interface");
    PressButton(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  const CRoUserProperty stored = Registry();
  for (const CRoUserProperty* u : {static_cast<const CRoUserProperty*>(user()), &stored}) {
    EXPECT_EQ(u->IsSingleBoot(), 1);
    EXPECT_EQ(u->IsTitleFullPath(), 1);
    EXPECT_EQ(u->IsExport(), 0);
    EXPECT_EQ(u->IsExpandDtb(), 1);
    EXPECT_EQ(u->IsHistoryFullPath(), 1);
    EXPECT_EQ(u->GetFileSelectType(), 2);
    EXPECT_EQ(u->GetFileHistryCount(), 30);
    EXPECT_EQ(u->GetFolderHistryCount(), 0);
  }
}

TEST_F(SystemUserFramePageTest, ClearAsksFirst) {
  Run([this](QDialog* d) {
    Choose(d, "インターフェース");
    windows_.SetBoxAnswer(IDCANCEL);
    PageChild<QPushButton>(d, F::IDD, F::idFilesClear)->click();
    PageChild<QPushButton>(d, F::IDD, F::idFoldersClear)->click();
    ASSERT_EQ(windows_.Boxes().size(), 2u);
    EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[0].text), "ファイル履歴を削除します。");
    EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[1].text), "フォルダ履歴を削除します。");
    EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[1].caption), "確認");
    EXPECT_EQ(windows_.Boxes()[1].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
  });
}

// Records what the page asks of the program's recent-file list.
struct RecentHost : RoSettingsHost {
  void ClearRecent(bool folders) override { cleared.push_back(folders); }
  void SetRecentLimits(int files, int folders) override { limits.emplace_back(files, folders); }
  std::vector<bool> cleared;
  std::vector<std::pair<int, int>> limits;
};

TEST_F(SystemUserFramePageTest, ClearEmptiesTheProgramsListAndOkLimitsIt) {
  RecentHost host;
  RoSettingsHost::Install(&host);
  const int result = Run([this, &host](QDialog* d) {
    Choose(d, "インターフェース");
    windows_.SetBoxAnswer(IDCANCEL);
    PageChild<QPushButton>(d, F::IDD, F::idFilesClear)->click();
    windows_.SetBoxAnswer(IDOK);
    PageChild<QPushButton>(d, F::IDD, F::idFoldersClear)->click();
    PageChild<QPushButton>(d, F::IDD, F::idFilesClear)->click();
    PageChild<QLineEdit>(d, F::IDD, F::idFiles)->setText("12");
    PageChild<QLineEdit>(d, F::IDD, F::idFolders)->setText("15");
    EXPECT_TRUE(host.limits.empty()) << "the limits wait for OK";
    PressButton(d, IDOK);
  });
  RoSettingsHost::Install(nullptr);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(host.cleared, (std::vector<bool>{true, false})) << "a cancelled question clears nothing";
  EXPECT_EQ(host.limits, (std::vector<std::pair<int, int>>{{12, 15}}));
}

}  // namespace system_user_pages_frame_test
