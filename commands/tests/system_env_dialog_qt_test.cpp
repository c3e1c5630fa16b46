// Tests commands/dialogs/DlgSystemEnv.cpp, PropSystemEnv.cpp and
// DlgPaperInfoEdit.cpp: the system settings dialog run modally under the
// offscreen platform, a timer playing the user through the controls by their
// ids, and the working copy checked after OK, open, save and cancel.
// Literals here are UTF-8 (the file is compiled as Qt code).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "QtModal.h"
#include "SfcVersionConverter.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "dialogs/CadSystemEnv.h"
#include "dialogs/DlgPaperInfoEdit.h"
#include "dialogs/PropSystemEnv.h"
#include "figure/RoConvItem.h"
#include "figure/RoConverter.h"
#include "figure/RoFigManager.h"
#include "base/RoWinUtil.h"
#include "base/roShellFileType.h"
#include "settings/RoRegistry.h"
#include "win/winreg.h"
#include "win/winres.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include "dialogs/DlgSystemEnv.h"
#include "settings/RoSystemEnv.h"
#include "ui/uibarsqt.h"
#include "ui/uiimagelist.h"
#include "ui/uieditlist.h"
#include "ui/uiheadless.h"
#include "ui/uireportlist.h"
#include "ui/uitabprop.h"
#include "win/codepage.h"

namespace system_env_dialog_test {

using brask_test::WhenModalShown;
using D = CDlgSystemEnv;

CString J(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }
std::string U(const CString& s) { return brask::Cp932ToUtf8(s.GetString()); }

// The toolkit's widgets carry no meta-object of their own: find by name, check by type.
template <class W>
W* Child(QWidget* d, int id) {
  for (QWidget* w : d->findChildren<QWidget*>(QString::number(id)))
    if (auto* found = dynamic_cast<W*>(w)) return found;
  ADD_FAILURE() << "no control " << id;
  return nullptr;
}
// A page's widget (named after its template).
QWidget* Page(QWidget* d, int idd) { return Child<QWidget>(d, idd); }
void Press(QWidget* d, int id) { Child<QPushButton>(d, id)->click(); }
CRoTabPropCtrl* Tabs(QWidget* d) { return Child<CRoTabPropCtrl>(d, D::idTab); }
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

tagPaperInfo Paper(const char* name, double w, double h) {
  tagPaperInfo p{};
  strncpy(p.Name, name, sizeof p.Name - 1);
  p.Width = w;
  p.Height = h;
  return p;
}

// Two converters the page lists.
class CRoAlphaConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoAlphaConv)

 public:
  const char* GetComment() override { return "Alpha"; }
  const char* GetExtType() override { return ".alp"; }
  int IsLoadEnable(const char*, int) const override { return 1; }
  int IsSaveEnable(const char*, int) const override { return 1; }
};
IMPLEMENT_DYNAMIC(CRoAlphaConv, CRoConverter)

class CRoBetaConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoBetaConv)

 public:
  const char* GetComment() override { return "Beta"; }
  const char* GetExtType() override { return ".bet"; }
  int IsLoadEnable(const char*, int) const override { return 1; }
};
IMPLEMENT_DYNAMIC(CRoBetaConv, CRoConverter)

class SystemEnvDialogTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    brask_test::QtTestApp();
    previous_ = brask::ui::Install(&windows_);
    D::LastActivePage() = 0;
    env_.m_dataFolder.SetFolder(-1, J("現場").GetString(), Path("gone1/").c_str(), 0);
    env_.m_dataFolder.SetFolder(-1, J("新しいフォルダ2").GetString(), Path("gone2/").c_str(), 0);
    env_.m_paperInfo = {Paper("A4", 297, 210), Paper("A3", 420, 297)};
    env_.SetNoteLabel(0, J("工事名"));
    env_.SetTempFolder(Path("work").c_str());
    // Converters other suites of this program left registered (the PDF
    // output's, say) stay out of the pages while these tests run.
    others_ = roGetFigManager()->GetConverterList();
    for (CRoConverter* c : others_) roGetFigManager()->UnregisterConverter(c);
  }
  void TearDown() override {
    for (CRoConverter* c : others_) roGetFigManager()->RegisterConverter(c);
    roGetFigManager()->InitConvItemCtrl();
    brask::ui::Install(previous_);
  }
  // Runs the dialog with the action played on it; its result.
  int Run(std::function<void(QDialog*)> action) {
    WhenModalShown(std::move(action));
    D dlg(&env_, 20100);
    return dlg.DoModal();
  }
  // Saves the dialog's picture when screenshots are asked for.
  static void Shot(QDialog* d, const char* page) {
    const char* dir = std::getenv("BRASK_SHOT_DIR");
    if (dir == nullptr) return;
    Settle();
    d->grab().save(QString::fromUtf8(dir) + "/SystemEnv_" + page + ".png");
  }

  brask::ui::HeadlessWindowSystem windows_;
  std::vector<CRoConverter*> others_;
  brask::ui::WindowSystem* previous_ = nullptr;
  CRoSystemEnv env_;
};

TEST_F(SystemEnvDialogTest, OkAppliesEveryPageAndTheNextOpeningStartsOnTheLastPage) {
  CRoAlphaConv alpha;
  CRoBetaConv beta;
  roGetFigManager()->InitConvItemCtrl();
  const std::string work = Path("brask-work"), back = Path("brask-back");
  const int result = Run([&work, &back](QDialog* d) {
    d->resize(640, 520);
    Shot(d, "folders");
    Tabs(d)->SetActivePage(1);
    Shot(d, "settings");
    Child<QLineEdit>(d, 8081)->setText(QString::fromStdString(work));
    Child<QCheckBox>(d, 8052)->click();
    Child<QRadioButton>(d, 8060)->click();
    EXPECT_TRUE(Child<QLineEdit>(d, 8061)->isEnabled());
    Child<QLineEdit>(d, 8061)->setText(QString::fromStdString(back));
    Child<QCheckBox>(d, 8046)->setChecked(true);
    Tabs(d)->SetActivePage(2);
    Shot(d, "parameters");
    auto* notes = Child<CRoListCtrlEx>(d, 9049);
    ASSERT_TRUE(notes->EditLabelEx(1, 1));
    auto* edit = qobject_cast<QLineEdit*>(notes->GetEditor());
    ASSERT_NE(edit, nullptr);
    edit->setText("  施主名  ");
    QTest::keyClick(edit, Qt::Key_Return);  // goes on to the next row's name
    ASSERT_NE(notes->GetEditor(), nullptr);
    qobject_cast<QLineEdit*>(notes->GetEditor())->setText("   ");
    QTest::keyClick(notes->GetEditor(), Qt::Key_Escape);
    Tabs(d)->SetActivePage(3);
    Shot(d, "converters");
    Child<QLineEdit>(d, 8874)->setText("jww dwg");
    Tabs(d)->SetActivePage(4);
    Shot(d, "converter_settings");
    Press(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(std::string(env_.GetTempFolder()), work + "/");
  EXPECT_EQ(env_.IsBackFileMake(), 1);
  EXPECT_EQ(env_.IsBackFolderUse(), 1);
  EXPECT_EQ(std::string(env_.GetBackFolder()), back + "/");
  EXPECT_EQ(env_.m_fileExclusive, 1u);
  EXPECT_EQ(U(env_.GetNoteLabel(0)), "工事名");
  EXPECT_EQ(U(env_.GetNoteLabel(1)), "施主名");
  EXPECT_STREQ(env_.GetUserExt(), "jww dwg");
  ASSERT_EQ(env_.m_paperInfo.size(), 2u);
  EXPECT_STREQ(env_.m_paperInfo[1].Name, "A3");
  EXPECT_EQ(D::LastActivePage(), 4);
  EXPECT_EQ(env_.GetDispOrderConvNames().size(), 2u);
  // The next opening starts there.
  Run([](QDialog* d) {
    EXPECT_EQ(Tabs(d)->GetActiveIndex(), 4);
    Press(d, IDCANCEL);
  });
  roGetFigManager()->InitConvItemCtrl();
}

TEST_F(SystemEnvDialogTest, CancelAndOpenApplyNothingSaveAppliesThePages) {
  const CRoSystemEnv before(env_);
  EXPECT_EQ(Run([](QDialog* d) {
              Tabs(d)->SetActivePage(1);
              Child<QCheckBox>(d, 8046)->setChecked(true);
              Press(d, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_TRUE(env_ == before);
  EXPECT_EQ(Run([](QDialog* d) {
              Tabs(d)->SetActivePage(1);
              Child<QCheckBox>(d, 8046)->setChecked(true);
              Press(d, D::idOpen);
            }),
            D::idOpen);
  EXPECT_TRUE(env_ == before);
  EXPECT_EQ(D::LastActivePage(), 1);
  EXPECT_EQ(Run([](QDialog* d) {
              EXPECT_EQ(Tabs(d)->GetActiveIndex(), 1);
              Child<QCheckBox>(d, 8046)->setChecked(true);
              Press(d, D::idSave);
            }),
            D::idSave);
  EXPECT_EQ(env_.m_fileExclusive, 1u);
}

TEST_F(SystemEnvDialogTest, FolderListNamesNewFoldersAndRefusesDuplicates) {
  Run([this](QDialog* d) {
    auto* list = Child<CBCGPEditListBox>(Page(d, 8038), 8322);
    list->ClickButton(BGCEDITLISTBOX_BTN_NEW);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(U(list->GetItemText(2, 0)), "新しいフォルダ3");
    // Renaming to a name another entry has is refused and reported.
    list->EditItem(2, 0);
    auto* edit = list->findChild<QLineEdit*>("inplace");
    ASSERT_NE(edit, nullptr);
    edit->setText("現場");
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    EXPECT_EQ(U(list->GetItemText(2, 0)), "新しいフォルダ3");
    ASSERT_EQ(windows_.Boxes().size(), 1u);
    EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[0].text), "同じ名称のフォルダは設定できません。");
    // Leaving the page with two missing folders warns once and still leaves it.
    windows_.ClearBoxes();
    Tabs(d)->SetActivePage(1);
    EXPECT_EQ(Tabs(d)->GetActiveIndex(), 1);
    ASSERT_EQ(windows_.Boxes().size(), 1u);
    EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[0].caption), "フォルダ編集 エラー");
    Press(d, IDOK);
  });
  ASSERT_EQ(env_.m_dataFolder.GetCount(), 3);
  CString name, folder;
  env_.m_dataFolder.GetFolder(2, &name, &folder);
  EXPECT_EQ(U(name), "新しいフォルダ3");
  EXPECT_TRUE(folder.IsEmpty());
}

TEST_F(SystemEnvDialogTest, PapersAreEditedInTheirDialogAndKeptToThirtyTwo) {
  env_.m_paperInfo.clear();
  for (int i = 0; i < 34; ++i) env_.m_paperInfo.push_back(Paper(("P" + std::to_string(i)).c_str(), 100 + i, 50));
  Run([](QDialog* d) {
    Tabs(d)->SetActivePage(1);
    auto* list = Child<CBCGPEditListBox>(Page(d, 8041), 8322);
    EXPECT_EQ(list->GetCount(), 32);
    EXPECT_EQ(U(list->GetItemText(0, 1)), "(100×50)");
    // A full list takes no new paper, but its rows can still be edited.
    list->SelectItem(0);
    WhenModalShown([](QDialog* paper) {
      EXPECT_EQ(Child<QLineEdit>(paper, CDlgPaperInfoEdit::idX)->text(), "100.0");
      Child<QLineEdit>(paper, CDlgPaperInfoEdit::idName)->setText("A4");
      Child<QLineEdit>(paper, CDlgPaperInfoEdit::idX)->setText("297");
      Child<QLineEdit>(paper, CDlgPaperInfoEdit::idY)->setText("210.50");
      Press(paper, IDOK);
    });
    list->OnDblclkList(0, 0);
    EXPECT_EQ(U(list->GetItemText(0, 0)), "A4");
    EXPECT_EQ(U(list->GetItemText(0, 1)), "(297×210.5)");
    Press(d, IDOK);
  });
  ASSERT_EQ(env_.m_paperInfo.size(), 32u);
  EXPECT_STREQ(env_.m_paperInfo[0].Name, "A4");
  EXPECT_DOUBLE_EQ(env_.m_paperInfo[0].Height, 210.5);
}

TEST_F(SystemEnvDialogTest, PaperDialogRefusesBadInputWithAMessage) {
  const struct {
    std::string name;
    const char* x;
    const char* y;
    const char* message;
  } cases[] = {
      {"", "1", "1", "名称が指定されていません。"},
      {std::string(32, 'n'), "1", "1", "32バイト以上の名称は指定できません。"},
      {"B5", "0", "1", "0より大きいサイズが指定されていません。"},
      {"B5", "1", "-2", "0より大きいサイズが指定されていません。"},
      {std::string(31, 'n'), "182", "257", nullptr},
  };
  for (const auto& c : cases) {
    windows_.ClearBoxes();
    tagPaperInfo paper = Paper("old", 1, 1);
    CDlgPaperInfoEdit dlg(&paper);
    dlg.m_strName = c.name.c_str();
    dlg.m_strX = c.x;
    dlg.m_strY = c.y;
    EXPECT_EQ(dlg.OnOK(), c.message == nullptr ? 1 : 0) << c.name;
    if (c.message == nullptr) {
      EXPECT_EQ(std::string(paper.Name), c.name);
      EXPECT_EQ(paper.Width, 182);
      continue;
    }
    EXPECT_STREQ(paper.Name, "old");
    ASSERT_EQ(windows_.Boxes().size(), 1u);
    EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[0].text), c.message);
    EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[0].caption), "図面情報 エラー");
  }
}

TEST_F(SystemEnvDialogTest, UserExtensionsWithPathCharactersKeepThePage) {
  Run([this](QDialog* d) {
    Tabs(d)->SetActivePage(3);
    windows_.ClearBoxes();  // the folder page's warning
    Child<QLineEdit>(d, 8874)->setText("a:b");
    Press(d, IDOK);  // refused: the dialog stays
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Tabs(d)->GetActiveIndex(), 3);
    EXPECT_EQ(windows_.Boxes().size(), 1u);
    if (!windows_.Boxes().empty())
      EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[0].caption), "ユーザー指定拡張子 エラー");
    Child<QLineEdit>(d, 8874)->setText("");
    Press(d, IDOK);
  });
  EXPECT_STREQ(env_.GetUserExt(), "");
}

// Leaving the converter page checks the user's extensions: path characters
// and a list that names no extension keep the page with their own message
// under the error title, the text selected; what passes is kept as entered.
TEST_F(SystemEnvDialogTest, UserExtensionsAreCheckedWhenTheConverterPageIsLeft) {
  const char* const kChars = "ユーザー指定拡張子に次の文字は使えません\n\\ / : < > | ";
  const char* const kBad = "ユーザー指定拡張子の設定が適切ではありません。";
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"dxf|jww", kChars}, {"a\\b", kChars}, {"x/y", kChars}, {"<dxf>", kChars},
      {"\"dxf", kBad},     // a quote left open
      {" ; , ", kBad},      // separators only: no extension
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Run([&](QDialog* d) {
      Tabs(d)->SetActivePage(3);
      windows_.ClearBoxes();  // the folder page's warning
      auto* edit = Child<QLineEdit>(d, 8874);
      edit->setText(c.text);
      Press(d, IDOK);  // refused: the dialog stays on the page
      EXPECT_TRUE(d->isVisible());
      EXPECT_EQ(Tabs(d)->GetActiveIndex(), 3);
      ASSERT_EQ(windows_.Boxes().size(), 1u);
      EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[0].text), c.message);
      EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[0].caption), "ユーザー指定拡張子 エラー");
      EXPECT_EQ(windows_.Boxes()[0].type & 0xF0u, static_cast<UINT>(MB_ICONHAND));
      EXPECT_EQ(edit->selectedText(), edit->text());
      windows_.ClearBoxes();
      edit->setText("dxf; .JWW \"a b\"");
      Press(d, IDOK);
      EXPECT_TRUE(windows_.Boxes().empty());
    });
    EXPECT_EQ(U(env_.GetUserExt()), "dxf; .JWW \"a b\"") << "kept as entered";
  }
}

// The point of a row's mark in the list.
QPoint MarkOf(CRoListCtrlEx* list, int row) {
  const RECT cell = list->GetSubItemRect(row, 0);
  for (int x = cell.left; x < cell.right; ++x) {
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, (cell.top + cell.bottom) / 2};
    list->HitTest(&hit);
    if (hit.flags == LVHT_ONITEMICON) return QPoint(x + 2, hit.pt.y);
  }
  ADD_FAILURE() << "no mark on row " << row;
  return {};
}

TEST_F(SystemEnvDialogTest, ConverterMarksAndOrderReachTheSettingsAndTheRunningList) {
  CRoAlphaConv alpha;
  CRoBetaConv beta;
  roGetFigManager()->InitConvItemCtrl();
  Run([](QDialog* d) {
    Tabs(d)->SetActivePage(3);
    auto* list = Child<CRoListCtrlEx>(d, 8813);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(U(list->GetItemText(0, 0)), "Alpha (*.alp)");
    EXPECT_EQ(U(list->GetItemText(0, 1)), "R/W");
    EXPECT_EQ(U(list->GetItemText(1, 1)), "R");
    EXPECT_FALSE(Child<QPushButton>(d, 8814)->isEnabled()) << "the first row cannot go up";
    // The marks are the tick lists' bitmap: 0 not ticked (disabled), 1 ticked (enabled).
    CImageList ticks;
    ticks.m_hImageList = roLoadImageList(MAKEINTRESOURCEA(10339), 12, 3, RGB(255, 0, 0));
    ASSERT_NE(ticks.m_hImageList, nullptr);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(RoImageListImage(list->GetImageList(LVSIL_SMALL), i), RoImageListImage(&ticks, i)) << i;
    Settle();
    // A click on a mark disables; a double click leaves mark and converter agreeing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, MarkOf(list, 0));
    EXPECT_EQ(list->GetItemData(0), 0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, MarkOf(list, 1));
    Settle();
    // Beta moves above Alpha.
    list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_TRUE(Child<QPushButton>(d, 8814)->isEnabled());
    Press(d, 8814);
    EXPECT_EQ(U(list->GetItemText(0, 0)), "Beta (*.bet)");
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 0);
    Press(d, IDOK);
  });
  ASSERT_EQ(env_.GetDispOrderConvNames().size(), 2u);
  EXPECT_STREQ(env_.GetDispOrderConvNames()[0], "CRoBetaConv");
  // Every mark shown is the converter's state: the double-clicked one stays as it was.
  ASSERT_EQ(env_.GetDisableConvNames().size(), 1u);
  EXPECT_STREQ(env_.GetDisableConvNames()[0], "CRoAlphaConv");
  CCadSystemEnv::ApplyConverterOrder(env_);
  CRoConvItemCtrl* running = roGetFigManager()->GetConvItemCtrl();
  EXPECT_STREQ(running->GetAtConvItem(0)->GetConvName(), "CRoBetaConv");
  EXPECT_EQ(running->IsEnable(running->FindConvItemIndex("CRoAlphaConv")), 0);
  EXPECT_EQ(running->IsEnable(running->FindConvItemIndex("CRoBetaConv")), 1);
  // The next opening shows the settings' order and marks.
  Run([](QDialog* d) {
    Tabs(d)->SetActivePage(3);
    auto* list = Child<CRoListCtrlEx>(d, 8813);
    EXPECT_EQ(U(list->GetItemText(0, 0)), "Beta (*.bet)");
    EXPECT_EQ(list->GetItemData(1), 0);
    Press(d, IDCANCEL);
  });
  roGetFigManager()->InitConvItemCtrl();
}

// A sub-format (a fixed write version) of a converter keeps the mark the
// user gave it: the page's list becomes the working copy's, the next opening
// shows it, and OK's converter list puts it into the running list, so the
// save dialogs no longer offer it.
TEST_F(SystemEnvDialogTest, ASubFormatsMarkReachesTheRunningConverterList) {
  CRoSfcConv sfc;
  roGetFigManager()->InitConvItemCtrl();
  CRoConvItemCtrl working;
  auto run = [&](std::function<void(QDialog*)> action) {
    WhenModalShown(std::move(action));
    D dlg(&env_, 20100, &working);
    return dlg.DoModal();
  };
  const std::string child = "SXF(SFC) Ver2 (*.sfc)";
  auto rowOf = [&](CRoListCtrlEx* list) {
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (U(list->GetItemText(row, 0)) == child) return row;
    return -1;
  };
  EXPECT_EQ(run([&](QDialog* d) {
    Tabs(d)->SetActivePage(3);
    auto* list = Child<CRoListCtrlEx>(d, 8813);
    const int row = rowOf(list);
    ASSERT_GT(row, 0);
    EXPECT_EQ(list->GetItemData(row), 1);
    Settle();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, MarkOf(list, row));
    EXPECT_EQ(list->GetItemData(row), 0);
    Press(d, IDOK);
  }), IDOK);
  EXPECT_TRUE(env_.GetDisableConvNames().empty()) << "the parent stays enabled";
  run([&](QDialog* d) {
    Tabs(d)->SetActivePage(3);
    auto* list = Child<CRoListCtrlEx>(d, 8813);
    const int row = rowOf(list);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->GetItemData(row), 0) << "the next opening keeps the mark";
    Press(d, IDCANCEL);
  });
  CCadSystemEnv::ApplyConverterList(env_, working);
  CRoConvItemCtrl saving;
  roGetFigManager()->GetConvItemCtrl()->GetWorker(saving, CRoConvItemCtrl::KIND_SAVE_VERSIONS);
  bool offered = false;
  for (int i = 0; i < saving.GetSize(); ++i) offered = offered || U(saving.GetFilterNameString(i)) == child;
  EXPECT_FALSE(offered);
  roGetFigManager()->InitConvItemCtrl();
}

// A converter with help, which keeps the window its help was shown over.
class CRoGammaConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoGammaConv)

 public:
  CWnd* m_pHelpParent = nullptr;
  int m_nHelps = 0;
  const char* GetComment() override { return "Gamma"; }
  const char* GetExtType() override { return ".gam"; }
  int IsLoadEnable(const char*, int) const override { return 1; }
  int IsHelpEnable() const override { return 1; }
  int DoHelp(CWnd* parent) override {
    m_pHelpParent = parent;
    ++m_nHelps;
    return 1;
  }
};
IMPLEMENT_DYNAMIC(CRoGammaConv, CRoConverter)

// A converter's sub-formats move and are marked with it: moved down, the
// group jumps over the next converter; a disabled sub-format's mark enables
// its converter too; help opens over the page.
TEST_F(SystemEnvDialogTest, ConverterGroupsMoveAndMarkTogether) {
  CRoSfcConv sfc;
  CRoGammaConv gamma;
  roGetFigManager()->InitConvItemCtrl();
  Run([&](QDialog* d) {
    Tabs(d)->SetActivePage(3);
    auto* list = Child<CRoListCtrlEx>(d, 8813);
    auto select = [&](int row) { list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); };
    auto rowOf = [&](const char* text) {
      for (int row = 0; row < list->GetItemCount(); ++row)
        if (U(list->GetItemText(row, 0)) == text) return row;
      return -1;
    };
    const int count = list->GetItemCount();
    ASSERT_GE(count, 3);
    ASSERT_EQ(rowOf("Gamma (*.gam)"), count - 1) << "the sub-format group comes first";
    const int children = count - 2;
    for (int row = 1; row <= children; ++row) EXPECT_EQ(list->GetItemIndent(row), 1) << row;
    const std::string parentText = U(list->GetItemText(0, 0));
    const std::string firstChild = U(list->GetItemText(1, 0));

    // A sub-format moves only with its converter, and has no help of its own.
    select(1);
    EXPECT_FALSE(Child<QPushButton>(d, 8814)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(d, 8815)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(d, 8818)->isEnabled());
    select(0);
    ASSERT_TRUE(Child<QPushButton>(d, 8815)->isEnabled()) << "a converter follows the group";
    Press(d, 8815);
    EXPECT_EQ(U(list->GetItemText(0, 0)), "Gamma (*.gam)");
    EXPECT_EQ(U(list->GetItemText(1, 0)), parentText);
    EXPECT_EQ(U(list->GetItemText(2, 0)), firstChild);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_FALSE(Child<QPushButton>(d, 8815)->isEnabled()) << "nothing follows the group now";

    // Disabling the converter disables its sub-formats; a sub-format's mark enables both.
    Settle();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, MarkOf(list, 1));
    for (int row = 1; row < count; ++row) EXPECT_EQ(list->GetItemData(row), 0) << row;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, MarkOf(list, 3));
    EXPECT_EQ(list->GetItemData(3), 1);
    EXPECT_EQ(list->GetItemData(1), 1) << "the converter of an enabled sub-format";
    EXPECT_EQ(list->GetItemData(2), 0);

    select(0);
    EXPECT_TRUE(Child<QPushButton>(d, 8817)->isEnabled());
    Press(d, 8817);
    EXPECT_EQ(gamma.m_nHelps, 1);
    EXPECT_NE(gamma.m_pHelpParent, nullptr) << "help opens over the page";
    Press(d, IDOK);
  });
  ASSERT_EQ(env_.GetDispOrderConvNames().size(), 2u);
  EXPECT_STREQ(env_.GetDispOrderConvNames()[0], "CRoGammaConv");
  EXPECT_TRUE(env_.GetDisableConvNames().empty());
  roGetFigManager()->InitConvItemCtrl();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The default value of a key under the classes root ("" when missing).
std::string Classes(const char* path) {
  CRoRegistry reg(HKEY_CLASSES_ROOT);
  DWORD type = 0;
  std::string data;
  if (!reg.Open(path) || !reg.QueryValue("", &type, &data)) return "";
  return data.c_str();
}

// An association registers the converter library's first icon when the
// library has one, else the program's icon with index 1.
TEST(ConverterAssociationIcon, TheLibrarysFirstIconElseTheProgramsSecond) {
  brask_test::QtTestApp();
  brask_test::ScratchDir dir("assoc-icon");
  ASSERT_TRUE(dir.ok());
  const std::string withIcon = dir.Path("conv.png");
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(QString::fromStdString(withIcon)));
  const struct {
    std::string library;
    std::string file;
    int index;
  } cases[] = {{withIcon, withIcon, 0}, {dir.Path("conv.so"), "/opt/prog", 1}, {"", "/opt/prog", 1}};
  for (const auto& c : cases) {
    CString file;
    int index = -1;
    CPropSystemEnvConv::AssociationIcon(c.library.c_str(), "/opt/prog", &file, &index);
    EXPECT_EQ(std::string(file.GetString()), c.file) << c.library;
    EXPECT_EQ(index, c.index) << c.library;
  }
}

TEST_F(SystemEnvDialogTest, AssociationsAreMadeRemovedAndRestoredInTheUsersHome) {
  UseScratchSettings();
  scratchEnv_.Set("XDG_DATA_HOME", Path("data"));
  CRoAlphaConv alpha;
  CRoBetaConv beta;
  roGetFigManager()->InitConvItemCtrl();
  // Another program owns ".bet": "prog" opens it, and its type has an icon.
  const std::string iconFile = Path("other.png");
  {
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(iconFile)));
  }
  const std::pair<const char*, std::string> values[] = {
      {".bet", "Other.bet"}, {"Other.bet\\DefaultIcon", iconFile + ",0"}, {"Other.bet\\shell\\open\\command", "/usr/bin/prog %1"}};
  for (const auto& [key, value] : values) {
    CRoRegistry reg(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.Create(key));
    ASSERT_TRUE(reg.SetValue("", REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1)));
  }
  // Without a document template to name this program's type, nothing is associated.
  Run([&](QDialog* d) {
    Tabs(d)->SetActivePage(3);
    auto* list = Child<CRoListCtrlEx>(d, 8813);
    list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Child<QPushButton>(d, 8818)->click();
    EXPECT_EQ(Classes(".alp"), "");
    EXPECT_EQ(Classes(".ZPW_alp"), "");
    Press(d, IDCANCEL);
  });
  CWinApp app;
  auto* drawings = new CDocTemplate;
  drawings->SetDocStrings("\nDrawing\nDrawing\nDravelin (*.ZPW)\n.ZPW");
  app.AddDocTemplate(drawings);
  const std::string desktop = Path("data/applications/") + roShellDesktopFile(".ZPW_alp").GetString();
  Run([&](QDialog* d) {
    Tabs(d)->SetActivePage(3);
    auto* list = Child<CRoListCtrlEx>(d, 8813);
    auto* associate = Child<QPushButton>(d, 8818);
    auto* remove = Child<QPushButton>(d, 8819);
    list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_TRUE(associate->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    associate->click();
    EXPECT_EQ(Classes(".alp"), ".ZPW_alp");
    EXPECT_TRUE(std::filesystem::exists(desktop));
    EXPECT_NE(ReadAll(Path("config/mimeapps.list")).find(roShellMimeType(".ZPW_alp").GetString()), std::string::npos);
    bool package = false;
    for (const auto& f : std::filesystem::directory_iterator(Path("data/mime/packages")))
      package = package || ReadAll(f.path()).find("*.alp") != std::string::npos;
    EXPECT_TRUE(package);
    EXPECT_FALSE(associate->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(remove->text(), "関連削除");
    // The association names the program's icon, index 1, for a converter whose library has none;
    // without an icon to show, no program is named.
    const std::string defaultIcon = Classes(".ZPW_alp\\DefaultIcon");
    EXPECT_EQ(defaultIcon.substr(defaultIcon.size() > 2 ? defaultIcon.size() - 2 : 0), ",1") << defaultIcon;
    auto* fileType = Child<QLabel>(d, 8860);
    auto* icon = d->findChild<QLabel*>("fileTypeIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->pixmap().isNull());
    EXPECT_EQ(fileType->text(), "");
    remove->click();
    EXPECT_EQ(Classes(".alp"), "");
    EXPECT_FALSE(std::filesystem::exists(desktop));
    EXPECT_EQ(ReadAll(Path("config/mimeapps.list")).find(roShellMimeType(".ZPW_alp").GetString()), std::string::npos);
    EXPECT_TRUE(associate->isEnabled());

    // The other program's binding is kept aside and put back; its icon shows above its program.
    list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_EQ(icon->pixmap().toImage().pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(fileType->text(), "prog");
    EXPECT_FALSE(associate->isEnabled());
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_EQ(Classes(".bet"), "");
    EXPECT_EQ(Classes(".ZPW_bet\\.bet"), "Other.bet");
    EXPECT_EQ(remove->text(), "関連戻す");
    remove->click();
    EXPECT_EQ(Classes(".bet"), "Other.bet");
    EXPECT_EQ(Classes(".ZPW_bet\\.bet"), "");
    EXPECT_EQ(remove->text(), "関連削除");

    // Kept aside, then associated with this program: "関連戻す" still puts
    // the other program's binding back, and this program's goes.
    remove->click();
    ASSERT_EQ(Classes(".ZPW_bet\\.bet"), "Other.bet");
    ASSERT_TRUE(associate->isEnabled());
    associate->click();
    EXPECT_EQ(Classes(".bet"), ".ZPW_bet");
    EXPECT_EQ(Classes(".ZPW_bet\\.bet"), "Other.bet") << "associating keeps the saved binding";
    EXPECT_EQ(remove->text(), "関連戻す");
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_EQ(Classes(".bet"), "Other.bet");
    EXPECT_EQ(Classes(".ZPW_bet\\.bet"), "");
    EXPECT_FALSE(std::filesystem::exists(Path("data/applications/") + roShellDesktopFile(".ZPW_bet").GetString()));
    EXPECT_EQ(remove->text(), "関連削除");
    Press(d, IDCANCEL);
  });
  roGetFigManager()->InitConvItemCtrl();
}

// Converters that take the parameters by their class names.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
class CRoSxConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoSxConv)

 public:
  int m_nPen = 1;
  const char* GetComment() override { return "SX"; }
  const char* GetExtType() override { return ".sfc"; }
  _tagROAUT_PARAM* GetAutParamMap() override {
    static _tagROAUT_PARAM table[] = {{"OutputPen", VT_I4, offsetof(CRoSxConv, m_nPen)}, {nullptr, 0, 0}};
    return table;
  }
};
IMPLEMENT_DYNAMIC(CRoSxConv, CRoConverter)

class CRoConvHPGL : public CRoConverter {
  DECLARE_DYNAMIC(CRoConvHPGL)

 public:
  double m_dStep = 0;
  const char* GetComment() override { return "HPGL"; }
  const char* GetExtType() override { return ".hgl"; }
  _tagROAUT_PARAM* GetAutParamMap() override {
    static _tagROAUT_PARAM table[] = {{"OutputPen", VT_R8, offsetof(CRoConvHPGL, m_dStep)}, {nullptr, 0, 0}};
    return table;
  }
};
IMPLEMENT_DYNAMIC(CRoConvHPGL, CRoConverter)

class CRoDxfConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoDxfConv)

 public:
  int m_nInitialized = 0, m_nRegLstyle = -1, m_nInputDim = -1;
  const char* GetComment() override { return "DXF"; }
  const char* GetExtType() override { return ".dxf"; }
  _tagROAUT_PARAM* GetAutParamMap() override {
    static _tagROAUT_PARAM table[] = {{"Initialized", VT_I4, offsetof(CRoDxfConv, m_nInitialized)},
                                      {"RegLstyle", VT_I4, offsetof(CRoDxfConv, m_nRegLstyle)},
                                      {"InputDim", VT_I4, offsetof(CRoDxfConv, m_nInputDim)},
                                      {nullptr, 0, 0}};
    return table;
  }
};
IMPLEMENT_DYNAMIC(CRoDxfConv, CRoConverter)
#pragma GCC diagnostic pop

TEST_F(SystemEnvDialogTest, ConverterParametersReachTheSettingsAndTheConverters) {
  CRoSxConv sx;
  CRoConvHPGL hpgl;
  CRoDxfConv dxf;
  env_.m_hpglStep = 0.025;
  env_.m_sxPen = 0;
  Run([](QDialog* d) {
    Tabs(d)->SetActivePage(4);
    EXPECT_EQ(Child<QLineEdit>(d, 9405)->text(), "0.025");
    EXPECT_EQ(Child<QComboBox>(d, 9407)->currentIndex(), 1) << "the converter's own pen setting";
    EXPECT_TRUE(Child<QRadioButton>(d, 9403)->isChecked());
    Child<QLineEdit>(d, 9405)->setText("0");  // not greater than 0: the step stays
    Child<QRadioButton>(d, 9404)->setChecked(true);
    Child<QComboBox>(d, 9409)->setCurrentIndex(1);
    Child<QCheckBox>(d, 9413)->setChecked(true);
    Press(d, IDOK);
  });
  EXPECT_DOUBLE_EQ(env_.m_hpglStep, 0.025);
  EXPECT_DOUBLE_EQ(hpgl.m_dStep, 0.025);
  EXPECT_EQ(env_.m_sxPen, 1u);
  EXPECT_EQ(sx.m_nPen, 1);
  EXPECT_EQ(env_.m_mvPen, 1u);
  EXPECT_EQ(env_.m_dxfParamSet, 1u);
  EXPECT_EQ(env_.m_convAttr & 1u, 1u);
  EXPECT_EQ(dxf.m_nRegLstyle, 0);
  EXPECT_EQ(dxf.m_nInputDim, 1);
  // A converter that was set up already keeps its reading mode.
  dxf.m_nInitialized = 1;
  dxf.m_nRegLstyle = dxf.m_nInputDim = -1;
  Run([](QDialog* d) {
    Tabs(d)->SetActivePage(4);
    Child<QLineEdit>(d, 9405)->setText("0.1");
    Press(d, IDOK);
  });
  EXPECT_DOUBLE_EQ(env_.m_hpglStep, 0.1);
  EXPECT_EQ(dxf.m_nRegLstyle, -1);
}

// Converters that take one 32-bit parameter by name; -1 until it is given.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define PARAM_CONVERTER(Name, Property, Ext)                                                             \
  class Name : public CRoConverter {                                                                     \
    DECLARE_DYNAMIC(Name)                                                                                \
                                                                                                         \
   public:                                                                                               \
    int m_nValue = -1;                                                                                   \
    const char* GetComment() override { return #Name; }                                                  \
    const char* GetExtType() override { return Ext; }                                                    \
    _tagROAUT_PARAM* GetAutParamMap() override {                                                         \
      static _tagROAUT_PARAM table[] = {{Property, VT_I4, offsetof(Name, m_nValue)}, {nullptr, 0, 0}};   \
      return table;                                                                                      \
    }                                                                                                    \
  };                                                                                                     \
  IMPLEMENT_DYNAMIC(Name, CRoConverter)
PARAM_CONVERTER(CRoBaseConv, "OutputPen", ".zpw")
PARAM_CONVERTER(CRoGrsConv, "OutputPen", ".grs")
PARAM_CONVERTER(CRoGrs32Conv, "OutputPen", ".g32")
PARAM_CONVERTER(CRoGrsSymbolConv, "OutputPen", ".gsy")
PARAM_CONVERTER(CRoMvConv, "OutputPen", ".mvf")
PARAM_CONVERTER(CRoMvSymbolConv, "OutputPen", ".mvs")
PARAM_CONVERTER(CRoConvJWW, "ReadPenColor", ".jww")
PARAM_CONVERTER(CRoConvJWS, "ReadPenColor", ".jws")
#undef PARAM_CONVERTER
#pragma GCC diagnostic pop

// Each writer and reader is given its own setting by its class name: the
// Gorst pen (shown as the base converter answers it) goes to the Gorst
// writers, the MOLTREVA pen to its writers, the Jw_cad colour check to its
// readers; the base converter itself is given nothing.
TEST_F(SystemEnvDialogTest, PenSettingsReachTheConvertersByClassName) {
  CRoBaseConv base;
  base.m_nValue = 1;
  CRoGrsConv grs;
  CRoGrs32Conv grs32;
  CRoGrsSymbolConv grsSymbol;
  CRoMvConv mv;
  CRoMvSymbolConv mvSymbol;
  CRoConvJWW jww;
  CRoConvJWS jws;
  env_.m_grsPen = 0;
  env_.m_mvPen = 0;
  env_.m_jwwPenColor = 1;
  Run([](QDialog* d) {
    Tabs(d)->SetActivePage(4);
    EXPECT_EQ(Child<QComboBox>(d, 9406)->currentIndex(), 1) << "the base converter's own pen setting";
    EXPECT_EQ(Child<QComboBox>(d, 9409)->currentIndex(), 0);
    EXPECT_TRUE(Child<QCheckBox>(d, 9412)->isChecked());
    Child<QComboBox>(d, 9406)->setCurrentIndex(0);
    Child<QComboBox>(d, 9409)->setCurrentIndex(1);
    Child<QCheckBox>(d, 9412)->setChecked(false);
    Press(d, IDOK);
  });
  EXPECT_EQ(base.m_nValue, 1) << "the base converter is given nothing";
  for (const int given : {grs.m_nValue, grs32.m_nValue, grsSymbol.m_nValue}) EXPECT_EQ(given, 0);
  for (const int given : {mv.m_nValue, mvSymbol.m_nValue}) EXPECT_EQ(given, 1);
  for (const int given : {jww.m_nValue, jws.m_nValue}) EXPECT_EQ(given, 0);
  EXPECT_EQ(env_.m_grsPen, 0u);
  EXPECT_EQ(env_.m_mvPen, 1u);
  EXPECT_EQ(env_.m_jwwPenColor, 0u);
}

// The HPGL step shows with at most three decimals, without trailing zeros.
TEST_F(SystemEnvDialogTest, TheStepShowsWithAtMostThreeDecimals) {
  CRoBaseConv base;
  const struct {
    double step;
    const char* shown;
  } cases[] = {{0.025, "0.025"}, {0.5, "0.5"}, {2.0, "2"}, {0.12345, "0.123"}, {10.1, "10.1"}};
  for (const auto& c : cases) {
    env_.m_hpglStep = c.step;
    Run([&](QDialog* d) {
      Tabs(d)->SetActivePage(4);
      EXPECT_EQ(Child<QLineEdit>(d, 9405)->text().toStdString(), c.shown) << c.step;
      Press(d, IDCANCEL);
    });
  }
}

// Without a loaded converter the parameter page shows nothing and OK keeps
// the stored parameters as they were.
TEST_F(SystemEnvDialogTest, WithoutConvertersTheParameterPageStoresNothing) {
  env_.m_hpglStep = 0.025;
  env_.m_sxPen = 1;
  env_.m_dxfParamSet = 1;
  env_.m_convAttr = 0x1;
  Run([](QDialog* d) {
    Tabs(d)->SetActivePage(4);
    EXPECT_EQ(Child<QLineEdit>(d, 9405)->text(), "");
    Child<QLineEdit>(d, 9405)->setText("0.5");
    Child<QCheckBox>(d, 9413)->setChecked(false);
    Child<QRadioButton>(d, 9403)->setChecked(true);
    Press(d, IDOK);
  });
  EXPECT_DOUBLE_EQ(env_.m_hpglStep, 0.025);
  EXPECT_EQ(env_.m_sxPen, 1u);
  EXPECT_EQ(env_.m_dxfParamSet, 1u);
  EXPECT_EQ(env_.m_convAttr & 0x1u, 0x1u);
}

}  // namespace system_env_dialog_test
