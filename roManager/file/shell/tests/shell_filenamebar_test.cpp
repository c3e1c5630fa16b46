// Tests roManager/file/shell/RoFileNameBar.cpp and RoFileComboBox.cpp (offscreen).
// The file-name bar: commands sent to the browser (Enter with names and
// patterns, selection, drop-down, Tab and Alt keys, Cancel), the modified
// flag, the layout when narrowed and with the additional check box, the name
// limit; the combo box's item icons and its own operations.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QtTestApp.h"
#include "file/shell/RoFileNameBar.h"
#include "ui/uifiletype.h"
#include "ui/uiheadless.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

namespace {

CString Cp932(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }

struct Command {
  int id;
  int code;
};

// A bar under a headless browser window that records the commands sent to it.
class FileNameBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    previous_ = brask::ui::Install(&system_);
    browser_ = system_.CreateWindow();
    system_.SetSendHandler(browser_, &FileNameBarTest::Record, this);
  }
  void TearDown() override {
    parent_.reset();
    brask::ui::Install(previous_);
  }

  static LRESULT Record(void* context, HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND)
      static_cast<FileNameBarTest*>(context)->commands_.push_back({LOWORD(wParam), HIWORD(wParam)});
    return 0;
  }
  // The bar under a shown parent, so that it is laid out as it is resized.
  void MakeBar(CDlgBarShellFilename& bar) {
    if (!parent_) {
      parent_ = std::make_unique<QWidget>();
      parent_->resize(1000, 200);
      parent_->show();
    }
    ASSERT_TRUE(bar.Create(parent_.get(), IDD_SHELL_DLGBAR_FILENAME, WS_CHILD | WS_VISIBLE, 59397));
    bar.m_hWndNotify = browser_;
  }
  static void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
  }

  brask::ui::HeadlessWindowSystem system_;
  brask::ui::WindowSystem* previous_ = nullptr;
  HWND browser_ = nullptr;
  std::vector<Command> commands_;
  std::unique_ptr<QWidget> parent_;
};

TEST_F(FileNameBarTest, EnterOpensOnlyAPlainName) {
  struct Case {
    const char* text;
    bool opens;
  } cases[] = {{"", false}, {"*.dxf", false}, {"plan?.zpw", false}, {"plan.zpw", true}, {"図面 1.zpw", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CDlgBarShellFilename bar;
    MakeBar(bar);
    bar.SetFileName(Cp932(c.text));
    bar.m_bModified = 1;
    commands_.clear();
    Key(bar.m_cbFileName.lineEdit(), Qt::Key_Return);
    ASSERT_GE(commands_.size(), 1u);
    EXPECT_EQ(commands_[0].id, CDlgBarShellFilename::IDC_CB_FILENAME);
    EXPECT_EQ(commands_[0].code, CBN_KILLFOCUS);
    ASSERT_EQ(commands_.size(), c.opens ? 2u : 1u);
    if (c.opens) {
      EXPECT_EQ(commands_[1].id, CDlgBarShellFilename::IDC_BTN_OPEN);
      EXPECT_EQ(bar.m_bModified, 0);
    } else {
      EXPECT_EQ(bar.m_bModified, 1);
    }
  }
}

TEST_F(FileNameBarTest, TypingSetsModifiedAndSelectingClearsIt) {
  CDlgBarShellFilename bar;
  MakeBar(bar);
  bar.m_cbFileName.AddItem("a.zpw", CRoFileComboBox::IMAGE_FILETYPE);
  bar.SetFileName("a.zpw");
  EXPECT_EQ(bar.IsFileNameModified(), 0);
  Key(bar.m_cbFileName.lineEdit(), Qt::Key_B, Qt::NoModifier, "b");
  EXPECT_EQ(bar.m_bModified, 1);
  emit bar.m_cbFileName.activated(0);
  EXPECT_EQ(bar.m_bModified, 0);
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].id, CDlgBarShellFilename::IDC_CB_FILENAME);
  EXPECT_EQ(commands_[0].code, CBN_SELCHANGE);
  // Backspace marks it as well; a control key does not.
  bar.UpdateFileName();
  Key(bar.m_cbFileName.lineEdit(), Qt::Key_Left);
  EXPECT_EQ(bar.m_bModified, 0);
  Key(bar.m_cbFileName.lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(bar.m_bModified, 1);
}

TEST_F(FileNameBarTest, ModifiedComparesTheEditTextExactly) {
  CDlgBarShellFilename bar;
  MakeBar(bar);
  bar.SetFileName("Plan.zpw");
  bar.m_cbFileName.lineEdit()->setText("plan.zpw");  // changed without typing
  EXPECT_EQ(bar.IsFileNameModified(), 1);
  bar.UpdateFileName();
  EXPECT_EQ(bar.m_strFileName, CString("plan.zpw"));
  EXPECT_EQ(bar.IsFileNameModified(), 0);
  bar.SetFileName(nullptr);
  EXPECT_TRUE(bar.m_strFileName.IsEmpty());
}

TEST_F(FileNameBarTest, ButtonsDropDownsTabAndAltReachTheBrowser) {
  CDlgBarShellFilename bar;
  MakeBar(bar);
  bar.m_bModified = 1;
  bar.findChild<QPushButton*>("10020")->click();
  EXPECT_EQ(bar.m_bModified, 0);
  bar.findChild<QPushButton*>("2")->click();
  bar.m_cbFileName.showPopup();
  bar.m_cbFileName.hidePopup();
  bar.m_cbFileType.showPopup();
  bar.m_cbFileType.hidePopup();
  emit bar.m_cbFileType.activated(0);
  bar.findChild<QCheckBox*>("10023")->click();
  EXPECT_EQ(bar.m_bReadOnly, 1);
  const std::vector<std::pair<int, int>> want = {{10020, 0},
                                                 {IDCANCEL, 0},
                                                 {10021, CBN_DROPDOWN},
                                                 {10021, CBN_CLOSEUP},
                                                 {10022, CBN_DROPDOWN},
                                                 {10022, CBN_SELCHANGE},
                                                 {10023, 0}};
  ASSERT_EQ(commands_.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(commands_[i].id, want[i].first) << i;
    EXPECT_EQ(commands_[i].code, want[i].second) << i;
  }
  system_.Drain();
  Key(bar.m_cbFileName.lineEdit(), Qt::Key_Tab);
  Key(&bar.m_cbFileType, Qt::Key_N, Qt::AltModifier);
  const auto posted = system_.Drain();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].message, UINT(WM_KEYDOWN));
  EXPECT_EQ(posted[0].wParam, WPARAM(VK_TAB));
  EXPECT_EQ(posted[1].message, 0x0104u);  // WM_SYSKEYDOWN
  EXPECT_EQ(posted[1].wParam, WPARAM('N'));
}

TEST_F(FileNameBarTest, NarrowBarKeepsTheBoxesAtTheirLeastWidth) {
  CDlgBarShellFilename bar;
  MakeBar(bar);
  ASSERT_GT(bar.m_nButtonGap, 0);
  EXPECT_EQ(bar.m_nRightWidth, bar.findChild<QPushButton*>("10020")->width() + 2 * bar.m_nButtonGap);
  const int wide = bar.m_nComboLeft + 300 + bar.m_nRightWidth;
  bar.resize(wide, bar.height());
  EXPECT_EQ(bar.m_cbFileName.width(), 300);
  EXPECT_EQ(bar.m_cbFileType.width(), 300);
  EXPECT_EQ(bar.findChild<QPushButton*>("2")->x(), bar.m_nComboLeft + 300 + bar.m_nButtonGap);
  bar.resize(bar.m_nComboLeft + 10, bar.height());
  EXPECT_EQ(bar.m_cbFileName.width(), CDlgBarShellFilename::MIN_COMBO_CX);
  EXPECT_EQ(bar.findChild<QPushButton*>("10020")->x(),
            bar.m_nComboLeft + CDlgBarShellFilename::MIN_COMBO_CX + bar.m_nButtonGap);
}

TEST_F(FileNameBarTest, AdditionalCheckBoxTakesItsPlaceAndState) {
  for (BOOL hideReadOnly : {FALSE, TRUE}) {
    SCOPED_TRACE(hideReadOnly);
    CDlgBarShellFilename::Shared& shared = CDlgBarShellFilename::GetShared();
    shared.bHideReadOnly = hideReadOnly;
    shared.bAddCheckShow = TRUE;
    shared.nAddCheckId = 10026;
    shared.strAddCheckText = Cp932("変換して開く");
    shared.nAddCheckValue = 1;
    {
      CDlgBarShellFilename bar;
      MakeBar(bar);
      auto* readOnly = bar.findChild<QCheckBox*>("10023");
      auto* extra = bar.findChild<QCheckBox*>("10026");
      ASSERT_NE(extra, nullptr);
      EXPECT_TRUE(extra->isVisibleTo(&bar));
      EXPECT_TRUE(extra->isChecked());
      EXPECT_EQ(extra->text(), QString::fromUtf8("変換して開く"));
      EXPECT_EQ(readOnly->isVisibleTo(&bar), hideReadOnly == FALSE);
      const int row = readOnly->height() + 2;
      EXPECT_EQ(extra->y(), readOnly->y() + (hideReadOnly ? 0 : row));
      EXPECT_EQ(bar.m_nCheckBottom, extra->y() + row);
      EXPECT_GE(bar.GetDefaultHeight(), bar.m_nCheckBottom);
      extra->click();
      EXPECT_EQ(shared.nAddCheckValue, 0);
      ASSERT_FALSE(commands_.empty());
      EXPECT_EQ(commands_.back().id, 10026);
    }
    EXPECT_FALSE(shared.bAddCheckShow);  // cleared when the bar goes
  }
  CDlgBarShellFilename::GetShared() = CDlgBarShellFilename::Shared();
}

TEST_F(FileNameBarTest, NameLimitDefaultsTo256) {
  CDlgBarShellFilename unmade;
  EXPECT_EQ(unmade.SetNameLimit(10), -1);
  CDlgBarShellFilename bar;
  MakeBar(bar);
  EXPECT_EQ(bar.SetNameLimit(0), 0);
  EXPECT_EQ(bar.m_nNameLimit, 256);
  EXPECT_EQ(bar.m_cbFileName.lineEdit()->maxLength(), 256);
  EXPECT_EQ(bar.SetNameLimit(40), 256);
  EXPECT_EQ(bar.m_cbFileName.lineEdit()->maxLength(), 40);
  CDlgBarShellFilename other;
  EXPECT_FALSE(other.Create(nullptr, 1, WS_CHILD, 59397));  // another template
}

TEST(FileComboBox, ItemIconsFollowTheirTypes) {
  brask_test::QtTestApp();
  CRoFileComboBox box;
  const int folder = box.AddItem("sub", CRoFileComboBox::IMAGE_FOLDER);
  EXPECT_EQ(box.m_bImageList, 1);
  EXPECT_GE(box.m_nFolderImage, 0);
  EXPECT_EQ(box.GetItemImage(folder), box.m_nFolderImage);
  const int any = brask::ui::FileTypeIconIndex(".*");
  const int text = brask::ui::FileTypeIconIndex(".txt");
  ASSERT_NE(text, any);
  struct Case {
    const char* item;
    int image;
    int want;
  } cases[] = {
      {"テキスト (*.txt)", CRoFileComboBox::IMAGE_FILETYPE, text},
      {"図面 (*.zpw)", CRoFileComboBox::IMAGE_FILETYPE, brask::ui::FileTypeIconIndex(".zpw")},
      {"両方 (*.txt;*.png)", CRoFileComboBox::IMAGE_FILETYPE, any},
      {"memo.txt", CRoFileComboBox::IMAGE_FILETYPE, text},
      {"", CRoFileComboBox::IMAGE_FILETYPE, any},
      {"plain", CRoFileComboBox::IMAGE_NONE, -1},
      {"fixed", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const int index = box.AddItem(Cp932(c.item), c.image);
    EXPECT_EQ(box.GetItemImage(index), c.want);
  }
  box.SetEditText("memo.txt");
  EXPECT_EQ(box.GetEditImage(), text);
  EXPECT_EQ(box.GetEditText(), CString("memo.txt"));
  box.SetEditText("");
  EXPECT_EQ(box.GetEditImage(), any);
  EXPECT_EQ(box.SelectEditText(), 1);
  CRoFileComboBox list(nullptr, false);
  EXPECT_EQ(list.SelectEditText(), 0);
}

TEST(FileComboBox, FindGetAndDeleteAsTheComboBoxDoes) {
  brask_test::QtTestApp();
  CRoFileComboBox box;
  for (const char* t : {"Alpha.zpw", "beta.zpw", "alpha.ZPW", "図面.zpw"})
    box.AddItem(Cp932(t), CRoFileComboBox::IMAGE_NONE);
  EXPECT_EQ(box.FindStringExact(-1, "ALPHA.zpw"), 0);
  EXPECT_EQ(box.FindStringExact(0, "alpha.zpw"), 2);
  EXPECT_EQ(box.FindStringExact(2, "alpha.zpw"), 0);  // wraps round
  EXPECT_EQ(box.FindStringExact(-1, "gamma"), CB_ERR);
  EXPECT_EQ(box.FindStringExact(-1, Cp932("図面.zpw")), 3);
  CString text;
  box.GetLBText(3, text);
  EXPECT_EQ(text, Cp932("図面.zpw"));
  char small[6];
  EXPECT_EQ(box.GetLBText(3, small, int(sizeof small)), CB_ERR);  // too small: nothing written past it
  char buffer[32];
  EXPECT_EQ(box.GetLBText(1, buffer, int(sizeof buffer)), 8);
  EXPECT_STREQ(buffer, "beta.zpw");
  EXPECT_EQ(box.GetLBTextLen(3), Cp932("図面.zpw").GetLength());
  EXPECT_EQ(box.DeleteString(0), 3);
  EXPECT_EQ(box.DeleteString(7), CB_ERR);
  box.GetLBText(9, text);
  EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
