// Tests roManager/file/shell/RoFilePropertySheet.cpp (offscreen).
// The sheet's pages for a drawing file and a plain file with values from the
// files, stepping over chosen items or the whole list with the buttons and
// keys (an arrow in the path edit keeps its editing meaning), an empty list,
// and OK and Cancel told to every page.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

#include "ShellListWindow.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "command/RoCommandRuntime.h"
#include "file/shell/RoFilePropertySheet.h"
#include "file/shell/RoShellDialogs.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellListCtrl.h"
#include "settings/RoRegistry.h"
#include "win/codepage.h"

namespace {

constexpr DWORD kMask = 0x20;

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A drawing page: for drawing files (".zpw") it shows the file's first line.
class CRoSheetDrawingPage : public CRoShellFilePropPageBase {
  DECLARE_DYNCREATE(CRoSheetDrawingPage)
 public:
  const char* GetLabel() override { return "Drawing"; }
  void OnSelectFile(const char* path) override {
    m_strHeader.Empty();
    const std::string p = path;
    if (p.size() < 4 || p.substr(p.size() - 4) != ".zpw") return;
    std::string line;
    std::getline(std::ifstream(brask::Cp932ToUtf8(p)), line);
    m_strHeader = line.c_str();
  }
  int DoHelp() override {
    Log().push_back("drawing help");
    return 0;
  }
  void OnOK() override { Log().push_back("drawing ok"); }
  void OnCancel() override { Log().push_back("drawing cancel"); }
  CString m_strHeader;
};
IMPLEMENT_DYNCREATE(CRoSheetDrawingPage, CRoShellFilePropPageBase)

void Register() { static CRoPluginRuntime record(RUNTIME_CLASS(CRoSheetDrawingPage), kMask, 0, 0); }

class PropertySheetTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    brask_test::QtTestApp();
    Register();
    Log().clear();
    std::ofstream(Path("a-plan.zpw")) << "ZPW 3.1 plan\nbody";
    std::ofstream(Path("b-note.txt")) << std::string(1536, 'x');
    for (const char* f : {"c.txt", "d.txt", "e.txt"}) std::ofstream(Path(f)) << f;
    list_.m_nSortState = 0;  // by name
    shell_test::Windowed(list_);
    list_.RebuildList("*.*", scratch_.path().c_str());
  }
  void Open(CRoShellPropertySheet& sheet, std::vector<int32_t> selection = {}) {
    sheet.m_pList = &list_;
    sheet.m_arrSelection = std::move(selection);
    sheet.m_dwPluginMask = kMask;
    ASSERT_TRUE(sheet.Create());
  }
  static QString Field(CRoShellPropertySheet& sheet, const char* name) {
    return sheet.GetPageWindow(0)->findChild<QLineEdit*>(name)->text();
  }
  static QPushButton* Button(CRoShellPropertySheet& sheet, UINT id) {
    return sheet.GetDialog()->findChild<QPushButton*>(QString::number(id));
  }
  CRoShellListCtrl list_;
};

TEST_F(PropertySheetTest, PagesShowTheValuesOfADrawingAndAPlainFile) {
  ASSERT_EQ(list_.GetItemCount(), 5);
  CRoShellPropertySheet sheet;
  Open(sheet, {0, 1});
  ASSERT_EQ(sheet.GetPageCount(), 2);
  auto* tabs = sheet.GetDialog()->findChild<QTabWidget*>("12011");
  EXPECT_EQ(tabs->tabText(0), QString("全般"));
  EXPECT_EQ(tabs->tabText(1), QString("Drawing"));
  auto* drawing = static_cast<CRoSheetDrawingPage*>(sheet.GetPage(1));

  EXPECT_EQ(sheet.m_nCurrent, 0);
  EXPECT_EQ(Field(sheet, "name"), QString("a-plan.zpw"));
  EXPECT_EQ(Field(sheet, "size"), QString("17 バイト"));
  EXPECT_STREQ(drawing->m_strHeader, "ZPW 3.1 plan");
  EXPECT_EQ(sheet.GetDialog()->findChild<QLineEdit*>("12012")->text().toStdString(), Path("a-plan.zpw"));

  sheet.Step(1);
  EXPECT_EQ(Field(sheet, "name"), QString("b-note.txt"));
  EXPECT_EQ(Field(sheet, "size"), QString("2 KB (1,536 バイト)"));
  EXPECT_STREQ(drawing->m_strHeader, "");
  EXPECT_EQ(Field(sheet, "location").toStdString(), scratch_.path());
}

TEST_F(PropertySheetTest, TheGeneralPageShowsTheTypesIconAtItsPlace) {
  // Drawings are a registered type with an icon.
  UseScratchSettings();
  std::filesystem::create_directories(Path("reg"));
  const std::string iconFile = Path("reg/drawing.png");
  QImage red(32, 32, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString(iconFile)));
  const std::pair<const char*, std::string> values[] = {{".zpw", "Test.Drawing"},
                                                        {"Test.Drawing\\DefaultIcon", iconFile + ",0"}};
  for (const auto& [key, value] : values) {
    CRoRegistry reg(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.Create(key));
    ASSERT_TRUE(reg.SetValue("", REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1)));
  }
  CRoShellPropertySheet sheet;
  Open(sheet, {0, 1});
  auto* page = static_cast<CDlgShellFilePropStdPage*>(sheet.GetPage(0));
  QWidget* window = sheet.GetPageWindow(0);
  auto* icon = window->findChild<QLabel*>("icon");
  ASSERT_NE(icon, nullptr);
  sheet.GetDialog()->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(icon->geometry(), QRect(16, 16, 32, 32));
  ASSERT_NE(page->m_hIcon, nullptr);
  EXPECT_FALSE(icon->pixmap().isNull());
  EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
  sheet.Step(1);
  EXPECT_EQ(icon->pixmap().isNull(), page->m_hIcon == nullptr) << "the next file's icon, or none";
  sheet.GetDialog()->hide();
}

TEST_F(PropertySheetTest, StepsOverTheChosenItemsOrTheWholeList) {
  {
    CRoShellPropertySheet sheet;
    Open(sheet, {4, 2, 3});
    EXPECT_EQ(sheet.GetDialog()->findChild<QLineEdit*>("12031")->text(),
              QString("1 番目のファイル情報を表示しています (全部で 3 個)"));
    EXPECT_FALSE(Button(sheet, 12013)->isEnabled());
    EXPECT_TRUE(Button(sheet, 12014)->isEnabled());
    EXPECT_EQ(Field(sheet, "name"), QString("e.txt"));
    Button(sheet, 12014)->click();
    Button(sheet, 12014)->click();
    EXPECT_EQ(Field(sheet, "name"), QString("d.txt"));
    EXPECT_FALSE(Button(sheet, 12014)->isEnabled());
    EXPECT_TRUE(Button(sheet, 12013)->isEnabled());
    EXPECT_EQ(sheet.ShowFile(3), 0);
    EXPECT_EQ(sheet.m_nCurrent, 2);
  }
  CRoShellPropertySheet sheet;
  Open(sheet);
  std::vector<QString> names{Field(sheet, "name")};
  for (int i = 0; i < 5; ++i) {
    sheet.OnKeyDown(0x72, false);  // F3
    names.push_back(Field(sheet, "name"));
  }
  EXPECT_EQ(names, (std::vector<QString>{"a-plan.zpw", "b-note.txt", "c.txt", "d.txt", "e.txt", "e.txt"}));
  EXPECT_EQ(sheet.m_nCurrent, 4);
}

TEST_F(PropertySheetTest, KeysStepUnlessAnArrowIsForTheEdit) {
  CRoShellPropertySheet sheet;
  Open(sheet);
  QDialog* dlg = sheet.GetDialog();
  // A key goes to the window that has the focus.
  auto press = [](QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
  };
  QWidget* ok = dlg->findChild<QPushButton*>("ok");
  QLineEdit* path = dlg->findChild<QLineEdit*>("12012");
  const struct {
    QWidget* focus;
    int key;
    int current;
  } cases[] = {
      {ok, Qt::Key_Up, 1}, {ok, Qt::Key_Right, 2}, {ok, Qt::Key_Down, 1}, {ok, Qt::Key_F3, 2},
      {path, Qt::Key_Left, 2},  // the caret moves instead
      {path, Qt::Key_Right, 2}, {path, Qt::Key_F2, 1}, {ok, Qt::Key_Left, 0},
  };
  for (const auto& c : cases) {
    press(c.focus, c.key);
    EXPECT_EQ(sheet.m_nCurrent, c.current) << c.key;
  }
}

// F1 asks the current tab's page once, however deep the widget that had the focus.
TEST_F(PropertySheetTest, HelpAsksTheCurrentPageOnce) {
  CRoShellPropertySheet sheet;
  Open(sheet);
  QDialog* dlg = sheet.GetDialog();
  dlg->findChild<QTabWidget*>("12011")->setCurrentIndex(1);
  Log().clear();
  for (QWidget* target : {static_cast<QWidget*>(dlg->findChild<QLineEdit*>("12012")), static_cast<QWidget*>(dlg)}) {
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &f1);
  }
  EXPECT_EQ(Log(), (std::vector<std::string>{"drawing help", "drawing help"}));
}

TEST_F(PropertySheetTest, AnEmptyListHidesTheButtonsAndOkAndCancelReachEveryPage) {
  CRoShellListCtrl empty;
  CRoShellPropertySheet sheet;
  sheet.m_pList = &empty;
  sheet.m_dwPluginMask = kMask;
  ASSERT_TRUE(sheet.Create());
  EXPECT_TRUE(Button(sheet, 12013)->isHidden());
  EXPECT_TRUE(Button(sheet, 12014)->isHidden());
  EXPECT_EQ(sheet.m_nCurrent, -1);
  EXPECT_TRUE(sheet.GetDialog()->findChild<QLineEdit*>("12012")->text().isEmpty());
  sheet.OnCancel();
  sheet.OnOK();
  EXPECT_EQ(Log(), (std::vector<std::string>{"drawing cancel", "drawing ok"}));
  EXPECT_EQ(sheet.GetDialog()->result(), int(QDialog::Accepted));

  // Without extensions only the General page.
  CRoShellPropertySheet plain;
  plain.m_pList = &list_;
  plain.m_dwPluginMask = 0;
  ASSERT_TRUE(plain.Create());
  EXPECT_EQ(plain.GetPageCount(), 1);
}

TEST_F(PropertySheetTest, EscapeAndTheCloseBoxCancelThroughEveryPage) {
  for (const bool escape : {true, false}) {
    Log().clear();
    CRoShellPropertySheet sheet;
    Open(sheet);
    QDialog* dialog = sheet.GetDialog();
    dialog->show();
    if (escape) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(dialog, &key);
    } else {
      dialog->close();
    }
    EXPECT_EQ(Log(), (std::vector<std::string>{"drawing cancel"})) << (escape ? "Escape" : "close box");
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
    EXPECT_FALSE(dialog->isVisible());
  }
}

}  // namespace
