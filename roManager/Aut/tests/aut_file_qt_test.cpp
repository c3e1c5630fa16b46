// Tests roManager/Aut/AutRoFile.cpp with the dialogs' windows (offscreen):
// the file dialog object and the file browser object shown by a script, a
// file chosen in the window, and cancel.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Aut/AutRoManagerClasses.h"
#include "DispatchClient.h"
#include "QtModal.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "automation/AutRoCollection.h"
#include "ui/uiheadless.h"

// Qt's font database keeps fontconfig's caches for the life of the process
// once a dialog has drawn its text; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using testing_disp::DispClient;
using testing_disp::Var;

// Types the name into the next file window and presses OK (or cancels it).
void ChooseInNextWindow(const std::string& name) {
  brask_test::WhenModalShown([name](QDialog* dlg) {
    auto* files = dlg->findChild<QFileDialog*>("fileDialog");
    if (files == nullptr) {
      dlg->reject();
      return;
    }
    if (name.empty()) {
      files->reject();
      return;
    }
    files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(name));
    static_cast<QDialog*>(files)->accept();
  });
}

class AutFileWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(dir_.ok());
    env_.Set("BRASK_REGISTRY_DIR", dir_.path().c_str());
    std::filesystem::create_directories(dir_.Path("data"));
    std::ofstream(Data("a.txt")) << "a";
    previous_ = brask::ui::Install(&headless_);
    roAddManagerAutRuntimes();
  }
  void TearDown() override { brask::ui::Install(previous_); }
  std::string Data(const std::string& name = "") const { return dir_.Path("data/" + name); }
  Var Create(const char* name) { return Var::Taken(brask::aut::HandOut(CAutRoCollection::CreateAutObject(name))); }

  brask_test::ScratchDir dir_{"autfileqt"};
  // Restored before the folder goes.
  brask_test::ScopedEnv env_;
  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
};

TEST_F(AutFileWindowTest, FileDialogGivesTheChosenFileInItsParts) {
  Var obj = Create("AutComFileDialog");
  DispClient d(obj.Dispatch());
  d.Put("strInitialDir", Var(Data("a.txt").c_str()));
  d.Put("strFilter", Var("Text (*.txt)|*.txt|All (*.*)|*.*||"));
  d.Put("strTitle", Var("Pick"));
  ChooseInNextWindow("a.txt");
  ASSERT_EQ(d.Call("DoModal", {Var::Bool(true)}).Long(), 1);
  EXPECT_EQ(d.Call("GetPathName").Text(), Data("a.txt"));
  EXPECT_EQ(d.Call("GetFileName").Text(), "a.txt");
  EXPECT_EQ(d.Call("GetFileTitle").Text(), "a");
  EXPECT_EQ(d.Call("GetFileExt").Text(), "txt");
  EXPECT_EQ(d.Call("GetMultiFileCount").Long(), 1);
  EXPECT_EQ(d.Call("GetMultiPathName", {Var(LONG(0))}).Text(), Data("a.txt"));
  for (LONG index : {-1, 1, 99999}) EXPECT_EQ(d.Call("GetMultiPathName", {Var(index)}).Text(), "") << index;

  // Cancel: the next dialog replaces the last one and chose nothing.
  ChooseInNextWindow("");
  EXPECT_EQ(d.Invoke(9, DISPATCH_METHOD, {Var::Bool(false)}).Long(), 2);
  EXPECT_EQ(d.Call("GetMultiFileCount").Long(), 0);
  EXPECT_EQ(d.Call("GetPathName").Text(), "");
}

TEST_F(AutFileWindowTest, FileBrowserShowsItsFormAndGivesTheChoice) {
  Var obj = Create("AutRoFileBrowser");
  DispClient b(obj.Dispatch());
  ASSERT_EQ(b.Call("SetBrowserType", {Var(LONG(2))}).Long(), 1);
  b.Call("SetFolder", {Var(Data().c_str())});
  b.Call("SetFilterString", {Var("Text (*.txt)|*.txt||"), Var(LONG(1))});
  ChooseInNextWindow("a.txt");
  ASSERT_EQ(b.Call("DoModal").Long(), 1);
  ASSERT_EQ(b.Call("GetFileCount").Long(), 1);
  EXPECT_EQ(b.Call("GetFilePath", {Var(LONG(0))}).Text(), Data("a.txt"));
  EXPECT_EQ(b.Call("GetFilePath", {Var(LONG(-1))}).Text(), Data("a.txt"));
  EXPECT_EQ(b.Call("GetFilePath", {Var(LONG(1))}).Text(), "");
  EXPECT_EQ(b.Call("GetFilePath", {Var(LONG(-2))}).Text(), "");
  EXPECT_EQ(b.Call("IsVirtualFolder").Long(), 0);

  ChooseInNextWindow("");
  EXPECT_EQ(b.Call("DoModal").Long(), 2);
  EXPECT_EQ(b.Call("GetFileCount").Long(), 0);
}

TEST_F(AutFileWindowTest, AFilterGivenWithoutAFirstChoiceStillReachesTheBrowser) {
  Var obj = Create("AutRoFileBrowser");
  DispClient b(obj.Dispatch());
  ASSERT_EQ(b.Call("SetBrowserType", {Var(LONG(2))}).Long(), 1);
  b.Call("SetFolder", {Var(Data().c_str())});
  b.Call("SetFilterString", {Var("Plans (*.plan)|*.plan||"), Var(LONG(-1))});
  QStringList filters;
  brask_test::WhenModalShown([&filters](QDialog* dlg) {
    if (auto* files = dlg->findChild<QFileDialog*>("fileDialog")) filters = files->nameFilters();
    dlg->reject();
  });
  EXPECT_EQ(b.Call("DoModal").Long(), 2);
  EXPECT_TRUE(filters.join("|").contains("*.plan")) << filters.join("|").toStdString();
}

}  // namespace
