// Tests commands/dialogs/DlgFileProperty.cpp and CadFileProperty.cpp: the
// drawing property sheet run modally under the offscreen platform with a
// timer playing the user, through the command on the server tests' drawing:
// values set by control id, OK and Cancel, undo, the page kept between runs
// and the SXF title block in the information output. Literals here are UTF-8
// (the file is compiled as Qt code); texts of the system are converted.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabBar>
#include <QTimer>
#include "QtDialogKit.h"
#include "QtModal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "ScratchDir.h"
#include "ServerTestKit.h"
#include "database/RoUndoCtrl.h"
#include "dialogs/CadFileProperty.h"
#include "dialogs/DlgFileProperty.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "ui/uifiletype.h"
#include "ui/uitabprop.h"
#include "win/codepage.h"

namespace file_property_qt_test {

using brask_test::WhenModalShown;

template <class W>
W* Child(QDialog* d, int id) {
  return brask_test::DialogChild<W>(d, id);
}
std::string Utf8(const char* cp932) { return brask::Cp932ToUtf8(cp932 != nullptr ? cp932 : ""); }
std::string Cp(const char* utf8) { return brask::Utf8ToCp932(utf8); }

class InfoApp : public command_test::TestApp {
 public:
  using TestApp::TestApp;
  void OnOutputInfoString(LPCSTR lpszText, long) override { lines.emplace_back(Utf8(lpszText)); }
  std::vector<std::string> lines;
};

class FilePropertySheetTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    brask_test::QtTestApp();
    runtimes_.push_back(std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CCadFileProperty), nullptr, -1, 0, 0x5,
                                                            "設定-図面情報\n図面情報", 0, 0x10000,
                                                            &CRoCommand::OnUpdateUIStatic, nullptr));
    M()->InitCommand(0, module_, app_, nullptr);
    apps_.push_back(std::make_unique<InfoApp>("情報\n情報\n情報", 0u, 1));
    info_ = static_cast<InfoApp*>(apps_.back().get());
    fig_->GetUndoCtrl()->Enable(1);
    const std::string path = dir_.Path("平面.zid");
    std::ofstream(path, std::ios::binary) << std::string(12005, 'x');
    fig_->SetPathName(Cp(path.c_str()).c_str());
    Int()->SetFigInfoString("Name", Cp("平面図").c_str());
    Int()->SetFigInfoString("Designer", Cp("山田").c_str());
    CCadFileProperty::ActivePage() = 0;
  }
  CRoFigInt* Int() { return fig_->GetFigInt(); }
  std::string Title(const char* key) { return Utf8(Int()->GetFigInfoString(key)); }
  void Run() {
    M()->Launch("CCadFileProperty", 0, 0);
    M()->RemoveZombis();
  }
  // The stored block of that many bytes: the project name, the date and the client at their places.
  void StoreTitleBlock(DWORD size) {
    std::vector<BYTE> block(size, 0);
    strcpy(reinterpret_cast<char*>(&block[0]), Cp("事業").c_str());
    const int32_t date[3] = {2020, 4, 1};
    memcpy(&block[1799], date, sizeof date);
    strcpy(reinterpret_cast<char*>(&block[2068]), Cp("発注者").c_str());
    if (size > 2325) memset(&block[2325], 'Z', size - 2325);
    CRoExtraData* data = fig_->GetExtraDataCtrl()->GetDataEx(Cp("SXF属性::図面表題欄").c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->SetSize(size));
    memcpy(data->GetBasePtr(), block.data(), size);
  }
  brask_test::ScratchDir dir_{"fileprop"};
  InfoApp* info_ = nullptr;
};

TEST_F(FilePropertySheetTest, TheSheetShowsTheDrawingAndItsFile) {
  std::string title, name, size, figName, designer, type = "?";
  bool readOnlyEnabled = true;
  int tabs = 0;
  WhenModalShown([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    type = Child<QLabel>(d, CPropFile::idType)->text().toStdString();
    name = Child<QLineEdit>(d, CPropFile::idName)->text().toStdString();
    size = Child<QLabel>(d, CPropFile::idSize)->text().toStdString();
    readOnlyEnabled = Child<QCheckBox>(d, CPropFile::idReadOnly)->isEnabled();
    figName = Child<QLineEdit>(d, CPropFileFig::idFigName)->text().toStdString();
    designer = Child<QLineEdit>(d, CPropFileFig::idDesigner)->text().toStdString();
    tabs = d->findChild<QTabBar*>()->count();
    const QPixmap shot = d->grab();
    EXPECT_FALSE(shot.isNull());
    // FILEPROP_PNG names a file that receives the picture of the sheet.
    if (qEnvironmentVariableIsSet("FILEPROP_PNG")) shot.save(qEnvironmentVariable("FILEPROP_PNG"));
    brask_test::PressButton(d, IDCANCEL);
  });
  Run();
  EXPECT_EQ(title, "図面のプロパティ");
  EXPECT_EQ(name, "平面.zid");
  EXPECT_EQ(size, "11KB (12,005ﾊﾞｲﾄ)");
  // A type the desktop names in no Japanese is not named in English ("unknown").
  EXPECT_EQ(std::count_if(type.begin(), type.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }), 0)
      << type;
  EXPECT_FALSE(readOnlyEnabled);
  EXPECT_EQ(figName, "平面図");
  EXPECT_EQ(designer, "山田");
  EXPECT_EQ(tabs, 3);
}

// The type reads the name of the drawing's file type: the desktop's name of
// the extension, else the document template's file-type name.
TEST_F(FilePropertySheetTest, TheTypeIsTheFileTypesJapaneseName) {
  brask::ui::RegisterFileType({"application/x-brask-test-zid", "テスト図面", {"*.zid"}, ""});
  std::string type;
  WhenModalShown([&](QDialog* d) {
    type = Child<QLabel>(d, CPropFile::idType)->text().toStdString();
    brask_test::PressButton(d, IDCANCEL);
  });
  Run();
  brask::ui::UnregisterFileType("application/x-brask-test-zid");
  EXPECT_EQ(type, "テスト図面");
}

TEST_F(FilePropertySheetTest, OkLeavesOneUndoStepChangedOrNotAndCancelChangesNothing) {
  CRoUndoCtrl* undo = fig_->GetUndoCtrl();
  const int blocks = undo->GetBlockCount();
  fig_->SetModifiedFlag(0);

  WhenModalShown([](QDialog* d) {
    Child<QLineEdit>(d, CPropFileFig::idFigName)->setText("立面図");
    brask_test::PressButton(d, IDCANCEL);
  });
  Run();
  EXPECT_EQ(Title("Name"), "平面図");
  EXPECT_EQ(undo->GetBlockCount(), blocks);
  EXPECT_FALSE(fig_->IsModified());

  // OK with nothing changed still leaves an undo step and a modified drawing.
  WhenModalShown([](QDialog* d) { brask_test::PressButton(d, IDOK); });
  Run();
  EXPECT_EQ(undo->GetBlockCount(), blocks + 1);
  EXPECT_TRUE(fig_->IsModified());
  EXPECT_EQ(Title("Name"), "平面図");
  fig_->SetModifiedFlag(0);

  WhenModalShown([](QDialog* d) {
    Child<QLineEdit>(d, CPropFileFig::idFigName)->setText("立面図");
    Child<QLineEdit>(d, CPropFileFig::idNote2)->setText("備考");
    brask_test::PressButton(d, IDOK);
  });
  Run();
  EXPECT_EQ(Title("Name"), "立面図");
  EXPECT_EQ(Title("Note[2]"), "備考");
  EXPECT_EQ(Title("Designer"), "山田");
  EXPECT_EQ(undo->GetBlockCount(), blocks + 2);
  EXPECT_TRUE(fig_->IsModified());

  ASSERT_GE(undo->DoUndo(), 1);
  EXPECT_EQ(Title("Name"), "平面図");
  EXPECT_EQ(Title("Note[2]"), "");
}

TEST_F(FilePropertySheetTest, TheSheetReopensOnThePageLastShown) {
  WhenModalShown([](QDialog* d) {
    d->findChild<CRoTabPropCtrl*>()->SetActivePage(2);
    brask_test::PressButton(d, IDCANCEL);
  });
  Run();
  EXPECT_EQ(CCadFileProperty::ActivePage(), 2);
  int shown = -1;
  WhenModalShown([&](QDialog* d) {
    shown = d->findChild<CRoTabPropCtrl*>()->GetActiveIndex();
    brask_test::PressButton(d, IDCANCEL);
  });
  Run();
  EXPECT_EQ(shown, 2);
}

TEST_F(FilePropertySheetTest, TheTitleBlockIsListedFromItsFirst2325Bytes) {
  StoreTitleBlock(2400);
  WhenModalShown([](QDialog* d) { brask_test::PressButton(d, IDCANCEL); });
  Run();
  ASSERT_EQ(info_->lines.size(), 3u);
  EXPECT_EQ(info_->lines[0], ">> SXF 図面表題欄 >>>>>>>>>>\n");
  const std::string& body = info_->lines[1];
  EXPECT_EQ(body.find(" 事業名:       \"事業\"\n"), 0u) << body;
  EXPECT_NE(body.find(" 作成年月日:   \"2020\"-\"4\"-\"1\"\n"), std::string::npos);
  EXPECT_NE(body.find(" 発注事業者名: \"発注者\"\n"), std::string::npos);
  EXPECT_EQ(body.find('Z'), std::string::npos);
  EXPECT_EQ(info_->lines[2], "<< SXF 図面表題欄 <<<<<<<<<<\n");
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

TEST_F(FilePropertySheetTest, WithoutATitleBlockNothingIsListed) {
  WhenModalShown([](QDialog* d) { brask_test::PressButton(d, IDCANCEL); });
  Run();
  EXPECT_TRUE(info_->lines.empty());
}

TEST_F(FilePropertySheetTest, WithoutADrawingOrApplicationTheSheetCancels) {
  EXPECT_EQ(roDlgFileProperty(nullptr, 0, nullptr), IDCANCEL);
}

}  // namespace file_property_qt_test
