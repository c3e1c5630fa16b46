// Tests commands/dialogs/PropUserRecog.cpp: the mouse and recognition page
// of the user settings dialog played by control id, with the running
// settings, the registry and a ".UPF" file checked after OK and Apply.
// Literals here are UTF-8 (the file is compiled as Qt code).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "SystemUserDialogKit.h"

namespace system_user_pages_recog_test {

using namespace system_user_kit;
using R = CPropSystemUserRecog;

bool Enabled(QDialog* d, int id) { return DialogChild<QWidget>(d, id)->isEnabled(); }
void Combo(QDialog* d, int id, int index) {
  auto* combo = DialogChild<QComboBox>(d, id);
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

class SystemUserRecogPageTest : public SystemUserDialogTest {
 protected:
  void SetUp() override {
    SystemUserDialogTest::SetUp();
    user()->SetNavigationLockTime(500, 300);
    user()->SetSerchLimitDot(8);
    user()->SetSerchCount(10);
    user()->SetSerchMarkerDot(6);
    user()->SetRasterNaviPixels(64);
    user()->SetRasterNaviThreshold(128);
  }
  static CRoUserProperty* user() { return roGetUserProperty(); }
};

TEST_F(SystemUserRecogPageTest, TheCursorRadioIsTheStoredTypeAndThePencilIsKeptAsChosen) {
  struct Case {
    int stored;
    int checkedOnOpening;
    int click;  // 0: none
    int expected;
  } cases[] = {
      {4, R::idPencil, 0, 4},           // the colour pencil stays a pencil through OK
      {0, R::idArrow, R::idPencil, 4},  // and is stored when chosen
      {4, R::idPencil, R::idCrossSmall, 1},
      {2, R::idCrossLarge, 0, 2},
      {3, R::idUserCursor, 0, 3},
  };
  for (const Case& c : cases) {
    user()->SetCursorType(c.stored);
    user()->SetUserCursorPath("");
    const int result = Run([&c](QDialog* d) {
      Choose(d, "マウス･認識");
      EXPECT_TRUE(DialogChild<QRadioButton>(d, c.checkedOnOpening)->isChecked()) << c.stored;
      EXPECT_EQ(Enabled(d, R::idPath), c.stored == 3) << c.stored;
      EXPECT_EQ(DialogChild<QLineEdit>(d, R::idPath)->text(), "");
      if (c.click != 0) {
        DialogChild<QRadioButton>(d, c.click)->click();
        EXPECT_FALSE(Enabled(d, R::idBrowse));
      }
      PressButton(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(user()->GetCursorType(), c.expected) << c.stored << " " << c.click;
    EXPECT_EQ(Registry().GetCursorType(), c.expected) << c.stored << " " << c.click;
  }
}

TEST_F(SystemUserRecogPageTest, NavigationControlsFollowTheCheckBoxAndTheTooltipChoice) {
  user()->Navigation(1);
  user()->NavigationTooltip(1);
  Run([](QDialog* d) {
    Choose(d, "マウス･認識");
    EXPECT_TRUE(Enabled(d, R::idPointNameAll));
    Combo(d, R::idTooltip, 0);
    EXPECT_FALSE(Enabled(d, R::idPointNameAll));
    EXPECT_FALSE(Enabled(d, R::idPointNameMark));
    EXPECT_TRUE(Enabled(d, 8835));
    DialogChild<QCheckBox>(d, R::idNavigation)->click();
    for (int id : {8856, 8855, 8854, 8853, 8917, 8918, 8945, 8946, 8835, 8837, 8861, 8862})
      EXPECT_FALSE(Enabled(d, id)) << id;
    DialogChild<QCheckBox>(d, R::idNavigation)->click();
    Combo(d, R::idTooltip, 2);
    EXPECT_TRUE(Enabled(d, R::idPointNameAll));
  });
}

TEST_F(SystemUserRecogPageTest, OutOfRangeFieldsKeepThePageOnlyTheRasterOnesWithAMessage) {
  struct Case {
    int id;
    const char* text;
    bool message;
  } cases[] = {{8132, "0", false},  {8204, "257", false}, {8138, "x", false},    {8835, "60001", false},
               {8837, "-1", false}, {8829, "15", true},   {8827, "255", true}};
  user()->SetSerchCount(7);
  for (const Case& c : cases) {
    windows_.ClearBoxes();
    const int result = Run([&c](QDialog* d) {
      Choose(d, "マウス･認識");
      DialogChild<QLineEdit>(d, c.id)->setText(c.text);
      PressButton(d, IDOK);
      EXPECT_TRUE(d->isVisible()) << c.id;
      Choose(d, "全般");
      EXPECT_TRUE(DialogChild<QWidget>(d, R::IDD)->isVisible()) << "the page stays " << c.id;
    });
    EXPECT_EQ(result, IDCANCEL) << c.id;
    EXPECT_EQ(windows_.Boxes().size(), c.message ? 2u : 0u) << c.id;
    EXPECT_EQ(user()->GetSerchCount(), 7) << c.id;
  }
}

TEST_F(SystemUserRecogPageTest, ArrowsStepWithinTheRanges) {
  Run([](QDialog* d) {
    Choose(d, "マウス･認識");
    struct Step {
      int field, arrows;
      const char *start, *which, *expect;
    } steps[] = {
        {8132, 8135, "100", "up", "100"},   {8132, 8135, "5", "up", "6"},        {8835, 8839, "0", "down", "0"},
        {8829, 8838, "1024", "up", "1024"}, {8829, 8838, "2000", "down", "1024"}, {8827, 8836, "1", "down", "1"},
        {8204, 8130, "x", "up", "x"},
    };
    for (const Step& s : steps) {
      DialogChild<QLineEdit>(d, s.field)->setText(s.start);
      Arrow(d, s.arrows, s.which);
      EXPECT_EQ(Text(d, s.field), s.expect) << s.field << " " << s.start << " " << s.which;
    }
  });
}

TEST_F(SystemUserRecogPageTest, ApplyStoresEveryValueThroughRegistryAndUpf) {
  user()->Navigation(0);
  const std::string cursor = Path("pen.cur");
  const int result = Run([&cursor](QDialog* d) {
    Choose(d, "マウス･認識");
    DialogChild<QRadioButton>(d, R::idUserCursor)->click();
    EXPECT_TRUE(Enabled(d, R::idPath));
    DialogChild<QLineEdit>(d, R::idPath)->setText(QString::fromStdString(cursor));
    DialogChild<QCheckBox>(d, R::idNavigation)->click();
    Combo(d, R::idTooltip, 2);
    Combo(d, R::idRelation, 2);
    DialogChild<QCheckBox>(d, R::idPointNameAll)->setChecked(true);
    DialogChild<QCheckBox>(d, R::idLock)->setChecked(true);
    DialogChild<QCheckBox>(d, R::idLayerSnap)->setChecked(true);
    const std::pair<int, const char*> fields[] = {{8835, "1500"}, {8837, "250"}, {8204, "12"}, {8132, "30"},
                                                  {8138, "9"},    {8829, "64"},  {8827, "100"}};
    for (const auto& f : fields) DialogChild<QLineEdit>(d, f.first)->setText(f.second);
    DialogChild<QRadioButton>(d, R::idOutline)->click();
    EXPECT_TRUE(ApplyEnabled(d));
    Shot(d, "Recog");
    PressButton(d, D::idApply);
    PressButton(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  const std::string path = Path("recog.UPF");
  ASSERT_EQ(user()->Save(path.c_str(), 1, 0), 1);
  CRoUserProperty file;
  ASSERT_EQ(file.Load(path.c_str()), 1);
  const CRoUserProperty stored = Registry();
  for (const CRoUserProperty* u : {static_cast<const CRoUserProperty*>(user()), &stored, static_cast<const CRoUserProperty*>(&file)}) {
    EXPECT_EQ(u->GetCursorType(), 3);
    EXPECT_EQ(std::string(u->GetUserCursorPath()), cursor);
    EXPECT_EQ(u->IsNavigation(), 1);
    EXPECT_EQ(u->IsNavigationTooltip(), 1);
    EXPECT_EQ(u->IsNavigationTooltipDetail(), 1);
    EXPECT_EQ(u->IsNavigationRelation(), 2);
    EXPECT_EQ(u->IsNavigationPointNameAll(), 1);
    EXPECT_EQ(u->IsNavigationLock(), 1);
    EXPECT_EQ(u->IsEnableDispLayerCoordSnap(), 1);
    int a = 0, b = 0;
    u->GetNavigationLockTime(&a, &b);
    EXPECT_EQ(a, 1500);
    EXPECT_EQ(b, 250);
    EXPECT_EQ(u->GetSerchLimitDot(), 12);
    EXPECT_EQ(u->GetSerchCount(), 30);
    EXPECT_EQ(u->GetSerchMarkerDot(), 9);
    EXPECT_EQ(u->GetRasterNaviPixels(), 64);
    EXPECT_EQ(u->GetRasterNaviThreshold(), 100);
    EXPECT_EQ(u->GetRasterNaviType(), 1);
  }
}

}  // namespace system_user_pages_recog_test
