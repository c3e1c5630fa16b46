// The PDF and mail command tests' kit: a drawing with a document in a
// headless view, the PDF converter plug-in of the program's converter folder,
// the user's file choices played by the test, applications with data files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MailStub.h"
#include "ScratchDir.h"
#include "ServerTestKit.h"
#include "command/RoApp.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "output/CadMail.h"
#include "output/CadOutputFile.h"
#include "output/CadPDF.h"
#include "property/RoProperties.h"
#include "command/RoCommandManager.h"
#include "settings/RoMapiSession.h"
#include "ui/uiframe.h"

namespace pdf_mail_test {

using Strings = std::vector<std::string>;

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The PDF converter, loaded once from the converter folder beside the test programs.
inline CRoConverter* PdfConverter() {
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string folder = exe.substr(0, exe.rfind('/')) + "/../bin/Convert";
    roGetFigManager()->LoadConverter(folder.c_str(), 0, nullptr);
  }
  return roGetPDFConverter();
}

// The user's side as the test plays it: the save dialog answers with a set
// path (empty: cancelled), the file browser with a set file; both recorded.
struct TestUi : CadOutputUi {
  std::string pdfAnswer, figAnswer;
  CRoConverter* figConverter = nullptr;
  Strings asked, opened;
  // Whether the panel showed the running command's property set when the browser opened.
  bool ownPropertiesShown = false;
  bool ChooseFigFile(CRoFig*, UINT, FigFile* pChoice) override {
    asked.push_back("browser");
    auto* running = dynamic_cast<CCadCommand*>(roGetActiveCommand(1));
    ownPropertiesShown = running != nullptr && running->GetProperties() != nullptr &&
                         CRoProperties::m_pActiveProperties == running->GetProperties();
    if (figAnswer.empty()) return false;
    pChoice->path = figAnswer.c_str();
    pChoice->pConverter = figConverter;
    return true;
  }
  bool ChoosePdfFile(CString* pPath, UINT) override {
    asked.push_back(std::string("save ") + pPath->GetString());
    if (pdfAnswer.empty()) return false;
    *pPath = pdfAnswer.c_str();
    return true;
  }
  void OpenFile(const CString& path) override { opened.push_back(path.GetString()); }
};

// An application that keeps a data file for the drawing's document.
class DataApp : public command_test::TestApp {
 public:
  using TestApp::TestApp;
  std::string path;      // its data file
  int modified = 0;
  int saveAnswer = -1;   // what SaveModified answers
  std::string savedTo;   // where SaveModified leaves the data
  int HaveAppData(CDocument*) override { return 1; }
  int IsModified(CDocument*) override { return modified; }
  LPCSTR GetAppDataPath(CDocument*) override { return path.c_str(); }
  int SaveModified(CDocument*, CString& strPath, int) override {
    strPath = savedTo.c_str();
    return saveAnswer;
  }
};

// The drawing's document as the figure manager finds it.
struct DocHost : server_test::Host {
  CDocument doc;
  void GetDocuments(std::vector<CDocument*>& out) override { out.push_back(&doc); }
};

class OutputTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(CCadPDFout), "@BaseGroup::000", -1, 1, 0x107, "ファイル-PDF出力\nPDF出力");
    Add(RUNTIME_CLASS(CCadPDFSetup), "@BaseGroup::000", -1, 0, 0x7, "ファイル-PDF設定\nPDF設定");
    Add(RUNTIME_CLASS(CCadMailSend), "@BaseGroup::000", -1, 0, 0x7, "ファイル-メール送信\nメール送信");
    Add(RUNTIME_CLASS(CCadMailSendAll), "@BaseGroup::000", -1, 0, 0x7, "ファイル-メール全送信\nメール全送信");
    Add(RUNTIME_CLASS(CCadPDFMail), "@BaseGroup::000", -1, 1, 0x107, "ファイル-PDF添付メール\nPDF添付メール");
    M()->InitCommand(0, module_, app_, nullptr);
    docHost_.fig = fig_;
    docHost_.hwnd = hwnd_;
    docHost_.doc.SetTitle("平面図.zpw");
    CRoFigManager::SetHost(&docHost_);
    CadOutputUi::Set(&out_);
    Line(10, 10, 190, 90);
    Line(10, 90, 190, 10);
    fig_->SetPathName(dir_.Path("plan.zpw").c_str());
  }
  void TearDown() override {
    M()->TerminateAll();
    CadOutputUi::Set(nullptr);
    CRoFigManager::SetHost(&host_);
    ServerTest::TearDown();
  }
  void SetOption(const char* name, int value, VARTYPE vt = VT_I4) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    if (vt == VT_BOOL) v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    else v.lVal = value;
    ASSERT_EQ(conv_->SetProperty(name, v), 0) << name;
  }
  // The PDF options for a file output without the converter's dialog.
  void Quiet(int overwrite) {
    ASSERT_NE(conv_, nullptr) << "the PDF converter plug-in is not in bin/Convert";
    SetOption("FileNoDialog", 1, VT_BOOL);
    SetOption("OverWrite", overwrite);
    SetOption("FolderSpecify", 0);
    SetOption("FileBrowse", 0, VT_BOOL);
    SetOption("BindFigFile", 0, VT_BOOL);
    SetOption("EmbedFigFile", 0, VT_BOOL);
    SetOption("ShellLaunch", 0, VT_BOOL);
  }
  Strings Boxes() {
    Strings out;
    for (const auto& b : ui_.Boxes()) out.push_back(b.text);
    return out;
  }
  bool IsPdf(const std::string& path) { return ReadAll(path).rfind("%PDF-", 0) == 0; }

  brask_test::ScratchDir dir_{"pdfout"};
  DocHost docHost_;
  TestUi out_;
  CRoConverter* conv_ = PdfConverter();
};

}  // namespace pdf_mail_test
