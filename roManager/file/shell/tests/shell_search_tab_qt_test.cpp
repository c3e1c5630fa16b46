// Tests roManager/file/shell/RoShellSearchQt.cpp and RoShellPageWindowQt.cpp
// (offscreen). The tab's window shows its members and writes changes back;
// Enter in the name combo runs; a new condition is edited in the sheet
// through the page's own window and saved as a new, selected row.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

#include "QtModal.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "ShellSearchTestPage.h"
#include "afx/afxarchive.h"
#include "command/RoCommandRuntime.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellPageWindow.h"
#include "file/shell/RoShellSearch.h"
#include "ui/uiheadless.h"
#include "win/codepage.h"

namespace {

constexpr DWORD kMask = 0x80;

// The page's window edits its number.
QWidget* MakePage(CPropertyPage* p, QWidget* parent) {
  auto* page = static_cast<CRoNumberSearchPage*>(p);
  auto* edit = new QLineEdit(QString::number(page->m_nValue), parent);
  edit->setObjectName("value");
  QObject::connect(edit, &QLineEdit::textChanged, edit, [page](const QString& t) { page->m_nValue = t.toInt(); });
  return edit;
}

void Register() {
  static CRoPluginRuntime record(RUNTIME_CLASS(CRoNumberSearchPage), kMask, 0, 0);
  roShellRegisterPageWindow(RUNTIME_CLASS(CRoNumberSearchPage), MakePage);
}

template <typename T>
T* Control(CRoShellSearchTab& tab, UINT id) {
  return tab.GetWidget()->findChild<T*>(QString::number(id));
}

class SearchTabQtTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    brask_test::QtTestApp();
    Register();
    ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    previous_ = brask::ui::Install(&headless_);
    tab_.m_dwPluginMask = kMask;
    tab_.m_hNotifyWnd = headless_.CreateWindow();
    tab_.m_places.SetFolder(-1, "Extra", (Path("") + "extra/").c_str(), 0);
    tab_.m_arrPlaceHistory.Add(Path("").c_str());
    tab_.Create(nullptr);
    tab_.InitControls();
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    ::unsetenv("XDG_DATA_HOME");
  }
  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
  CRoShellSearchTab tab_;
};

TEST_F(SearchTabQtTest, ControlsShowTheMembersAndWriteChangesBack) {
  EXPECT_FALSE(tab_.GetWidget()->isVisible());
  auto* name = Control<QComboBox>(tab_, 11026);
  EXPECT_EQ(name->currentText(), QString("*.*"));
  EXPECT_EQ(Control<QComboBox>(tab_, 11037)->currentText().toStdString(), Path(""));
  EXPECT_FALSE(Control<QDateEdit>(tab_, 11029)->isEnabled());
  EXPECT_TRUE(Control<QPushButton>(tab_, 11023)->isEnabled());

  Control<QCheckBox>(tab_, 11031)->setChecked(true);
  EXPECT_EQ(tab_.m_bDate, 1);
  EXPECT_TRUE(Control<QDateEdit>(tab_, 11029)->isEnabled());
  Control<QCheckBox>(tab_, 17011)->setChecked(false);
  EXPECT_EQ(tab_.m_bPlace, 0);
  EXPECT_FALSE(Control<QComboBox>(tab_, 11037)->isEnabled());
  Control<QCheckBox>(tab_, 11034)->setChecked(false);
  EXPECT_EQ(tab_.m_bCondition, 0);

  auto* places = Control<QTreeWidget>(tab_, 11027);
  ASSERT_EQ(places->topLevelItemCount(), 1);
  EXPECT_EQ(places->topLevelItem(0)->text(0), QString("Extra"));
  places->topLevelItem(0)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(tab_.m_arrPlaceChecked.at(0), 1);

  name->setEditText("*.dxf; *.txt");
  EXPECT_STREQ(tab_.m_strName, "*.dxf; *.txt");
  // Enter in the name's edit runs the search.
  std::filesystem::create_directories(Path("extra"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(name->lineEdit(), &enter);
  ASSERT_EQ(headless_.Drain().size(), 1u);
  EXPECT_STREQ(tab_.m_strPatterns, "*.dxf;*.txt");
  EXPECT_EQ(name->itemText(0), QString("*.dxf; *.txt"));
  EXPECT_EQ(tab_.m_runPlaces.GetCount(), 1);
}

TEST(SearchTabQtTexts, LabelsShowTheirMnemonicsAndDatesReadTheJapaneseWayUnderAnyLanguage) {
  brask_test::QtTestApp();
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  CRoShellSearchTab tab;
  tab.Create(nullptr);
  QLocale::setDefault(before);
  // A label's "(&P)" is its mnemonic, never shown as written: it names the field it reaches.
  const struct {
    const char* label;
    UINT field;
  } labels[] = {{"ファイル名(&P):", 11026}, {"追加検索場所(&V)", 11027}};
  for (const auto& l : labels) {
    QLabel* label = nullptr;
    for (QLabel* each : tab.GetWidget()->findChildren<QLabel*>())
      if (each->text() == QString::fromUtf8(l.label)) label = each;
    ASSERT_NE(label, nullptr) << l.label;
    ASSERT_NE(label->buddy(), nullptr) << l.label;
    EXPECT_EQ(label->buddy()->objectName(), QString::number(l.field)) << l.label;
  }
  auto* first = Control<QDateEdit>(tab, 11029);
  ASSERT_NE(first, nullptr);
  first->setDate(QDate(2026, 12, 17));
  EXPECT_EQ(first->text(), QString("2026/12/17"));
}

TEST_F(SearchTabQtTest, ANewConditionIsEditedInItsPageWindowAndSaved) {
  auto* conditions = Control<QTreeWidget>(tab_, 11032);
  EXPECT_EQ(conditions->topLevelItemCount(), 0);
  QString title;
  brask_test::WhenModalShown([&](QDialog* d) {
    title = d->windowTitle();
    auto* tabs = d->findChild<QTabWidget*>("tabs");
    ASSERT_EQ(tabs->count(), 1);
    auto* value = tabs->widget(0)->findChild<QLineEdit*>("value");
    if (value == nullptr) value = qobject_cast<QLineEdit*>(tabs->widget(0));
    ASSERT_NE(value, nullptr);
    value->setText("42");
    EXPECT_EQ(d->findChild<QLineEdit*>("11036")->text(), QString("新規条件-00"));
    d->findChild<QPushButton*>("ok")->click();
  });
  Control<QPushButton>(tab_, 11023)->click();
  EXPECT_EQ(title, QString("検索条件設定"));
  ASSERT_EQ(conditions->topLevelItemCount(), 1);
  EXPECT_EQ(conditions->topLevelItem(0)->text(0), QString("新規条件-00"));
  EXPECT_TRUE(conditions->topLevelItem(0)->isSelected());
  EXPECT_EQ(tab_.m_nLoaded, 0);

  auto* page = static_cast<CRoNumberSearchPage*>(tab_.m_arrPages.at(0));
  page->m_nValue = 0;
  EXPECT_EQ(tab_.AccessCondition(tab_.m_arrConditions[0], "r", 0), 1);
  EXPECT_EQ(page->m_nValue, 42);
  EXPECT_TRUE(std::filesystem::exists(Path("data") + "/Brask/SavedSearch/0080-" +
                                      brask::Cp932ToUtf8(tab_.m_arrConditions[0].GetString()) + ".sch"));
}

TEST_F(SearchTabQtTest, RenamingOntoAnExistingNameAsksForAnotherName) {
  ASSERT_EQ(tab_.AccessCondition("a", "W", 0), 1);
  ASSERT_EQ(tab_.AccessCondition("b", "W", 1), 1);
  QString proposed;
  brask_test::WhenModalShown([&](QDialog* d) {
    auto* edit = d->findChild<QLineEdit*>("10044");
    proposed = edit->text();
    edit->setText("c");
    d->findChild<QPushButton*>("ok")->click();
  });
  EXPECT_EQ(tab_.AccessCondition("a=b", "N", 0), 1);
  ASSERT_EQ(headless_.Boxes().size(), 1u);
  EXPECT_EQ(brask::Cp932ToUtf8(headless_.Boxes()[0].text),
            "[b]のファイルは既に存在しています\n別の名前を試してください");
  EXPECT_EQ(proposed, QString("b"));
  EXPECT_STREQ(tab_.m_arrConditions[0], "c");
  EXPECT_STREQ(Control<QTreeWidget>(tab_, 11032)->topLevelItem(0)->text(0).toUtf8().constData(), "c");
}

// A name refused by a run leaves the file-name combo with the focus.
TEST_F(SearchTabQtTest, ARefusedNameGivesTheNameComboTheFocus) {
  QWidget* page = tab_.GetWidget();
  page->show();
  page->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page, 2000));
  auto* name = Control<QComboBox>(tab_, 11026);
  Control<QCheckBox>(tab_, 11034)->setChecked(false);
  const struct {
    const char* text;
    const char* box;
  } cases[] = {{" ; ", "ファイル名を入力してください"}, {"a|b", "ファイル名として許されない文字が含まれています"}};
  for (const auto& c : cases) {
    Control<QPushButton>(tab_, 11028)->setFocus();
    ASSERT_FALSE(name->hasFocus());
    name->setEditText(c.text);
    headless_.ClearBoxes();
    EXPECT_EQ(tab_.OnRun(), 0) << c.text;
    ASSERT_EQ(headless_.Boxes().size(), 1u) << c.text;
    EXPECT_EQ(brask::Cp932ToUtf8(headless_.Boxes()[0].text), c.box);
    EXPECT_TRUE(name->hasFocus()) << c.text;
  }
  page->hide();
}

// A new condition under the name of a saved one keeps the saved one and is not listed twice.
TEST_F(SearchTabQtTest, ANewConditionNeverReplacesOneOfTheSameName) {
  auto* page = static_cast<CRoNumberSearchPage*>(tab_.m_arrPages.at(0));
  page->m_nValue = 7;
  ASSERT_EQ(tab_.AccessCondition("a", "W", 0), 1);
  page->m_nValue = 9;
  headless_.ClearBoxes();
  EXPECT_EQ(tab_.AccessCondition("a", "W", 1), 0);
  ASSERT_EQ(headless_.Boxes().size(), 1u);
  EXPECT_EQ(brask::Cp932ToUtf8(headless_.Boxes()[0].text), "[a]のファイルは既に存在しています\n別の名前を試してください");
  EXPECT_EQ(tab_.m_arrConditions.GetSize(), 1);
  ASSERT_EQ(tab_.AccessCondition("a", "r", 0), 1);
  EXPECT_EQ(page->m_nValue, 7);
  // Writing back the listed condition itself still replaces it.
  page->m_nValue = 9;
  ASSERT_EQ(tab_.AccessCondition("a", "w", 0), 1);
  ASSERT_EQ(tab_.AccessCondition("a", "r", 0), 1);
  EXPECT_EQ(page->m_nValue, 9);
}

}  // namespace
