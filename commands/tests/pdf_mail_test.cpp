// commands/output/CadPDF.cpp, CadMail.cpp, CadOutputFile.cpp: drawings written
// to PDF through the converter plug-in of the program's converter folder, and
// mailed through a stand-in "xdg-email" that records its arguments.
#include <cstdio>
#include <sstream>
#include <utility>

#include "PdfOutputKit.h"

namespace pdf_mail_test {

// An existing PDF and the "OverWrite" option, the question's answer and the
// save dialog's choice: what is written, what stays, what is asked.
TEST_F(OutputTest, ExistingAndReadOnlyFilesFollowTheOverwriteRules) {
  const std::string pdf = dir_.Path("plan.PDF"), other = dir_.Path("other.pdf");
  const std::string old = "the PDF written before";
  struct Case {
    const char* name;
    bool exists, readOnly;
    int overwrite, answer;
    const char* saveAnswer;  // the save dialog's choice ("" cancels)
    bool replaced;           // plan.PDF is a new PDF
    bool otherWritten;       // other.pdf was written
    Strings asked;
    int boxes;
  };
  const Case cases[] = {
      {"no file", false, false, 0, IDYES, "", true, false, {}, 0},
      {"ask, yes", true, false, 0, IDYES, "", true, false, {}, 1},
      {"ask, cancel", true, false, 0, IDCANCEL, "", false, false, {}, 1},
      {"ask, no, other name", true, false, 0, IDNO, "other", false, true, {"save " + pdf}, 1},
      {"ask, no, dialog cancelled", true, false, 0, IDNO, "", false, false, {"save " + pdf}, 1},
      {"overwrite", true, false, 1, IDYES, "", true, false, {}, 0},
      {"give up", true, false, 2, IDYES, "", false, false, {}, 0},
      {"keep and go on", true, false, 7, IDYES, "", true, false, {}, 0},
      {"read-only, cancel", true, true, 1, IDCANCEL, "", false, false, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(pdf);
    std::filesystem::remove(other);
    if (c.exists) std::ofstream(pdf) << old;
    if (c.readOnly) ::chmod(pdf.c_str(), 0444);
    Quiet(c.overwrite);
    out_.asked.clear();
    out_.pdfAnswer = std::string(c.saveAnswer) == "other" ? other : "";
    ui_.ClearBoxes();
    ui_.SetBoxAnswer(c.answer);
    M()->Launch("CCadPDFout", 0, -1);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    EXPECT_EQ(IsPdf(pdf), c.replaced);
    if (c.exists && !c.replaced) {
      EXPECT_EQ(ReadAll(pdf), old);
    }
    EXPECT_EQ(IsPdf(other), c.otherWritten);
    EXPECT_EQ(out_.asked, c.asked);
    EXPECT_EQ(int(ui_.Boxes().size()), c.boxes) << ::testing::PrintToString(Boxes());
    if (c.readOnly) ::chmod(pdf.c_str(), 0644);
    VARIANT mode;
    VariantInit(&mode);
    ASSERT_EQ(conv_->GetProperty("FileMenuMode", mode), 1);
    EXPECT_EQ(mode.lVal, 0) << "the menu mode is set back on every path";
  }
}

// A written PDF says where it went, in the information output where a failed
// or empty one is reported.
TEST_F(OutputTest, AWrittenPdfSaysWhereItWent) {
  apps_.push_back(std::make_unique<command_test::InfoLog>("情報\n情報\n情報", 0u, 1));
  auto* info = static_cast<command_test::InfoLog*>(apps_.back().get());
  Quiet(1);
  const std::string pdf = dir_.Path("plan.PDF");
  M()->Launch("CCadPDFout", 0, -1);
  ASSERT_TRUE(IsPdf(pdf));
  EXPECT_EQ(info->lines, Strings{"[" + pdf + "]\nへ保存しました。\r\n"});
  EXPECT_TRUE(ui_.Boxes().empty());
}

TEST_F(OutputTest, EmptyOrFailedOutputIsReportedAndLeavesNoNewFile) {
  Quiet(1);
  // No element inside the drawing's area: an empty result goes.
  const DRect far{1000, 1000, 1200, 1100};
  fig_->GetFigInt()->SetArea(&far, 1);
  const std::string pdf = dir_.Path("plan.PDF");
  M()->Launch("CCadPDFout", 0, -1);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_EQ(ui_.Boxes()[0].text, "[" + pdf + "]\nへ保存された図形要素はありません。");
  // A folder that cannot be written: the failure is reported.
  const DRect near{0, 0, 200, 100};
  fig_->GetFigInt()->SetArea(&near, 1);
  ui_.ClearBoxes();
  SetOption("FolderSpecify", 1);
  VARIANT folder;
  VariantInit(&folder);
  folder.vt = VT_LPSTR;
  folder.pszVal = const_cast<char*>("/proc");
  ASSERT_EQ(conv_->SetProperty("TargetFolder.P", folder), 0);
  M()->Launch("CCadPDFout", 0, -1);
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_EQ(ui_.Boxes()[0].text, "[/proc/plan.PDF]\nへの書き込みに失敗しました。");
  EXPECT_EQ(fig_->GetPathName(), CString(dir_.Path("plan.zpw").c_str())) << "the drawing keeps its path";
}

TEST_F(OutputTest, SavingBeforeTheOutputMarksTheDocumentOnlyWhenItWorked) {
  Quiet(1);
  SetOption("BindFigFile", 1, VT_BOOL);
  fig_->SetPathName("");
  fig_->SetModifiedFlag(1);
  docHost_.doc.SetModifiedFlag(TRUE);
  docHost_.doc.SetTitle("無題");
  // The save goes to a folder that does not exist: the output is cancelled
  // and the document keeps its state.
  out_.figAnswer = dir_.Path("gone/plan.zpw");
  M()->Launch("CCadPDFout", 0, -1);
  EXPECT_EQ(out_.asked, Strings{"browser"});
  EXPECT_TRUE(docHost_.doc.IsModified());
  EXPECT_STREQ(docHost_.doc.GetTitle(), "無題");
  EXPECT_STREQ(docHost_.doc.GetPathName(), "");
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_EQ(ui_.Boxes()[0].text, "[" + dir_.Path("gone/plan.zpw") + "]\nへの書き込みに失敗しました。");
  // A folder that exists: saved, marked, then written beside it.
  out_.asked.clear();
  out_.figAnswer = dir_.Path("saved.zpw");
  M()->Launch("CCadPDFout", 0, -1);
  EXPECT_TRUE(std::filesystem::exists(dir_.Path("saved.zpw")));
  EXPECT_FALSE(docHost_.doc.IsModified());
  EXPECT_EQ(std::string(docHost_.doc.GetPathName().GetString()), dir_.Path("saved.zpw"));
  EXPECT_TRUE(IsPdf(dir_.Path("saved.PDF")));
}

// Every suite shares the process's converter; this one takes it away for its tests.
TEST_F(OutputTest, WithoutTheConverterTheSettingsEndSilently) {
  ASSERT_NE(conv_, nullptr);
  roGetFigManager()->UnregisterConverter(conv_);
  EXPECT_EQ(roGetPDFConverter(), nullptr);
  M()->Launch("CCadPDFSetup", 0, -1);
  EXPECT_TRUE(ui_.Boxes().empty()) << "the settings command says nothing";
  M()->Launch("CCadPDFout", 0, -1);
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_EQ(ui_.Boxes()[0].text, "PDFコンバータがインストールされていません");
  // The menu items are off without the converter.
  CRoCommandRuntime* setup = M()->GetRuntime("CCadPDFSetup");
  CRoCommandRuntime* output = M()->GetRuntime("CCadPDFout");
  CCmdUI a, b;
  CCadPDFSetup::OnUpdateUIStatic(setup, &a);
  CCadPDFout::OnUpdateUIStatic(output, &b);
  EXPECT_FALSE(a.m_bEnabled);
  EXPECT_FALSE(b.m_bEnabled);
  roGetFigManager()->RegisterConverter(conv_);
  CCadPDFSetup::OnUpdateUIStatic(setup, &a);
  CCadPDFout::OnUpdateUIStatic(output, &b);
  EXPECT_TRUE(a.m_bEnabled);
  EXPECT_TRUE(b.m_bEnabled) << "a drawing is active";
  EXPECT_EQ(a.m_nCheck, 0);
}

// The mail carries the drawing and the applications' data files.
TEST_F(OutputTest, MailCarriesTheDrawingAndTheApplicationsDataFiles) {
  brask_test::MailStub stub(true, false);
  const std::string plan = dir_.Path("plan.zpw");
  ASSERT_EQ(fig_->Save(plan.c_str(), 0, nullptr), 1);
  fig_->SetModifiedFlag(0);
  auto data = std::make_unique<DataApp>("データ\nデータ", 0, 5);
  data->path = dir_.Path("plan.dat");
  std::ofstream(data->path) << "data";
  auto unsaved = std::make_unique<DataApp>("未保存\n未保存", 0, 6);
  unsaved->path = dir_.Path("gone.dat");
  unsaved->saveAnswer = 0;
  unsaved->savedTo = dir_.Path("plan.sav");
  std::ofstream(unsaved->savedTo) << "saved";
  DataApp* apps[] = {data.get(), unsaved.get()};  // an application registers itself when made
  M()->Launch("CCadMailSend", 0, -1);
  for (DataApp* a : apps) M()->RemoveApp(a);
  const auto calls = stub.Calls("xdg-email");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (Strings{"--utf8", "--attach", plan, "--attach", data->path, "--attach", unsaved->savedTo}));
  EXPECT_TRUE(out_.asked.empty()) << "a saved drawing goes as it is";
}

// Windows of several drawings, each a document of the application's first template.
struct DrawingsHost : server_test::Host {
  std::vector<std::pair<CDocument*, CRoFig*>> drawings;
  static HWND Window(size_t i) { return reinterpret_cast<HWND>(uintptr_t(0x7000 + i)); }
  void GetDocuments(std::vector<CDocument*>& out) override {
    for (auto& d : drawings) out.push_back(d.first);
  }
  void GetViewWindows(CDocument* doc, std::vector<HWND>& out) override {
    for (size_t i = 0; i < drawings.size(); ++i)
      if (drawings[i].first == doc) out.push_back(Window(i));
  }
  CRoFig* GetFigOfWindow(HWND h) override {
    for (size_t i = 0; i < drawings.size(); ++i)
      if (Window(i) == h) return drawings[i].second;
    return nullptr;
  }
};

// メール全送信: every open drawing in one mail, parts of another drawing left
// out; a declined save sends nothing; no open drawing sends nothing; without
// the mail program the user is told.
TEST_F(OutputTest, MailToAllSendsTheOpenDrawingsInOneMail) {
  const std::string plan = dir_.Path("plan.zpw"), second = dir_.Path("second.zpw");
  ASSERT_EQ(fig_->Save(plan.c_str(), 0, nullptr), 1);
  fig_->SetModifiedFlag(0);
  CRoFig other(-1), part(-1), unsaved(-1);
  ASSERT_EQ(other.Save(second.c_str(), 0, nullptr), 1);
  other.SetPathName(second.c_str());
  other.SetModifiedFlag(0);
  part.SetFigFather(fig_, 0, 1, 0);
  unsaved.SetModifiedFlag(1);
  CDocument docs[4];
  const struct {
    const char* name;
    std::vector<int> open;  // 0 plan, 1 second, 2 part of plan, 3 modified and never saved
    bool mail;
    Strings sent;
    size_t browsers;
  } cases[] = {
      {"both drawings, the part left out", {0, 2, 1}, true, {"--utf8", "--attach", plan, "--attach", second}, 0},
      {"no drawing", {}, true, {}, 0},
      {"a declined save drops the others", {0, 3, 1}, true, {}, 1},
      {"no mail program", {0, 1}, false, {}, 0},
  };
  CRoFig* figs[4] = {fig_, &other, &part, &unsaved};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brask_test::MailStub stub(c.mail, false);
    CWinApp app;
    auto* kind = new CDocTemplate;
    app.AddDocTemplate(kind);
    DrawingsHost host;
    for (int i : c.open) {
      kind->AddDocument(&docs[i]);
      host.drawings.emplace_back(&docs[i], figs[i]);
    }
    CRoFigManager::SetHost(&host);
    ui_.ClearBoxes();
    out_.asked.clear();
    M()->Launch("CCadMailSendAll", 0, -1);
    CRoFigManager::SetHost(&docHost_);
    for (int i : c.open) kind->RemoveDocument(&docs[i]);
    const auto calls = stub.Calls("xdg-email");
    if (c.sent.empty()) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0], c.sent);
    }
    EXPECT_EQ(out_.asked.size(), c.browsers);
    EXPECT_EQ(Boxes().size(), c.mail ? 0u : 1u);
    if (!c.mail && !Boxes().empty()) EXPECT_EQ(Boxes()[0], "MAPIがインストールされていません");
  }
  part.SetFigFather(nullptr, 0, 0, 0);
}

// Both mail commands show their own property set while they run; a drawing
// whose save fails is not marked saved and nothing is sent.
TEST_F(OutputTest, MailCommandsShowTheirPropertiesAndSendNothingAfterAFailedSave) {
  for (const char* name : {"CCadMailSend", "CCadMailSendAll"}) {
    SCOPED_TRACE(name);
    brask_test::MailStub stub(true, false);
    CWinApp app;
    auto* kind = new CDocTemplate;
    app.AddDocTemplate(kind);
    kind->AddDocument(&docHost_.doc);
    fig_->SetPathName("");
    fig_->SetModifiedFlag(1);
    docHost_.doc.SetModifiedFlag(TRUE);
    out_.asked.clear();
    out_.ownPropertiesShown = false;
    out_.figAnswer = dir_.Path("gone/plan.zpw");
    ui_.ClearBoxes();
    M()->Launch(name, 0, -1);
    kind->RemoveDocument(&docHost_.doc);
    ASSERT_EQ(out_.asked, Strings{"browser"});
    EXPECT_TRUE(out_.ownPropertiesShown) << "the command's set is the panel's";
    EXPECT_TRUE(stub.Calls("xdg-email").empty());
    EXPECT_TRUE(docHost_.doc.IsModified());
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes()[0].text, "[" + dir_.Path("gone/plan.zpw") + "]\nへの書き込みに失敗しました。");
  }
}

TEST_F(OutputTest, LinkedFilesGoOncePerMail) {
  const std::string a = dir_.Path("a.png"), b = dir_.Path("b.png");
  std::ofstream(a) << "a";
  CStringArray first, second;
  first.Add(a.c_str());
  first.Add((dir_.Path("missing.png") + "\n写真").c_str());
  second.Add(a.c_str());
  second.Add(dir_.Path("missing.png").c_str());
  second.Add(dir_.Path("folder/").c_str());
  auto* cmd = M()->CreateCommand("CCadMailSend");
  ASSERT_NE(cmd, nullptr);
  CRoMapiMessage message;
  std::vector<CString> seen;
  EXPECT_EQ(roAttachLinkedFiles(cmd, first, &seen, &message), 1);
  EXPECT_EQ(roAttachLinkedFiles(cmd, second, &seen, &message), 0) << "a missing file is counted once";
  ASSERT_EQ(message.m_Attachments.GetSize(), 1);
  EXPECT_EQ(std::string(message.m_Attachments[0].GetString()), a);
  EXPECT_EQ(std::string(message.m_AttachmentTitles[0].GetString()), "a.png");
  delete cmd;
}

// The output of selected areas: one page per area in the areas' order.
TEST_F(OutputTest, SelectedAreasBecomePagesInTheirOrder) {
  Quiet(1);
  const std::string pdf = dir_.Path("plan.PDF");
  const DRect areas[] = {{0, 0, 100, 50}, {0, 0, 50, 100}, {0, 0, 200, 100}};
  CCadPDFout command;
  EXPECT_EQ(CCadPDFout::WriteAreas(&command, fig_, areas, 3), 1);
  ASSERT_TRUE(IsPdf(pdf));
  const std::string info = dir_.Path("info.txt");
  ASSERT_EQ(std::system(("pdfinfo -f 1 -l 3 '" + pdf + "' > '" + info + "'").c_str()), 0);
  std::istringstream lines(ReadAll(info));
  std::vector<std::pair<double, double>> sizes;
  for (std::string line; std::getline(lines, line);) {
    double w = 0, h = 0;
    int page = 0;
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &page, &w, &h) == 3) sizes.emplace_back(w, h);
  }
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_GT(sizes[0].first, sizes[0].second);
  EXPECT_LT(sizes[1].first, sizes[1].second);
  EXPECT_GT(sizes[2].first, sizes[0].first);
  VARIANT mode;
  VariantInit(&mode);
  ASSERT_EQ(conv_->GetProperty("FileMenuMode", mode), 1);
  EXPECT_EQ(mode.lVal, 0);
  // Without areas the drawing's own area is the one page.
  EXPECT_EQ(CCadPDFout::WriteAreas(&command, fig_, nullptr, 0), 1);
  ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()), 0);
  int pages = 0;
  std::istringstream again(ReadAll(info));
  for (std::string line; std::getline(again, line);) std::sscanf(line.c_str(), "Pages: %d", &pages);
  EXPECT_EQ(pages, 1) << ReadAll(info);
}

// The page sizes (points) that pdfinfo reads in a PDF.
std::vector<std::pair<double, double>> PageSizes(const std::string& pdf, const std::string& info) {
  std::vector<std::pair<double, double>> sizes;
  if (std::system(("pdfinfo -f 1 -l 100 '" + pdf + "' > '" + info + "'").c_str()) != 0) return sizes;
  std::istringstream lines(ReadAll(info));
  for (std::string line; std::getline(lines, line);) {
    double w = 0, h = 0;
    int page = 0;
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &page, &w, &h) == 3) sizes.emplace_back(w, h);
  }
  return sizes;
}

// The areas of an area output belong to that output: PDF出力 of another
// drawing afterwards, never area-selected, gives that whole drawing on one
// page, and so does the same drawing's next PDF出力.
TEST_F(OutputTest, AnAreaOutputLeavesNoAreasForTheNextOutput) {
  Quiet(1);
  SetOption("OutPDFVersion", 0);
  const std::string info = dir_.Path("info.txt");
  const DRect areas[] = {{10, 10, 60, 60}, {100, 10, 150, 60}};
  CCadPDFout command;
  ASSERT_EQ(CCadPDFout::WriteAreas(&command, fig_, areas, 2), 1);
  ASSERT_EQ(PageSizes(dir_.Path("plan.PDF"), info).size(), 2u);

  // A second drawing of 400 x 300 with a document and a window of its own.
  CRoFigManager* figs = roGetFigManager();
  const int slot = figs->Add(*fig_, -1);
  ASSERT_GE(slot, 0);
  CRoFig* other = figs->GetAt(slot);
  const DRect whole{0, 0, 400, 300};
  other->GetFigInt()->SetArea(&whole, 1);
  other->SetPathName(dir_.Path("other.zpw").c_str());
  struct TwoDocs : DocHost {
    CDocument second;
    CRoFig* secondFig = nullptr;
    HWND secondWnd = nullptr;
    void GetDocuments(std::vector<CDocument*>& out) override { out = {&doc, &second}; }
    void GetViewWindows(CDocument* d, std::vector<HWND>& out) override { out.push_back(d == &doc ? hwnd : secondWnd); }
    CRoFig* GetFigOfWindow(HWND h) override { return h == hwnd ? fig : h == secondWnd ? secondFig : nullptr; }
  } docs;
  docs.fig = fig_;
  docs.hwnd = hwnd_;
  docs.secondFig = other;
  docs.secondWnd = ui_.CreateWindow(400, 300);
  docs.second.SetTitle("other.zpw");
  CRoFigManager::SetHost(&docs);
  figs->SetActive(other);

  M()->Launch("CCadPDFout", 0, -1);
  const auto sizes = PageSizes(dir_.Path("other.PDF"), info);
  ASSERT_EQ(sizes.size(), 1u) << "one page of the whole drawing";
  EXPECT_NEAR(sizes[0].first, 400 * 72 / 25.4, 1.0);
  EXPECT_NEAR(sizes[0].second, 300 * 72 / 25.4, 1.0);
  EXPECT_TRUE(ui_.Boxes().empty()) << ::testing::PrintToString(Boxes());

  // The area-selected drawing's own next output is whole as well.
  figs->SetActive(fig_);
  M()->Launch("CCadPDFout", 0, -1);
  const auto again = PageSizes(dir_.Path("plan.PDF"), info);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NEAR(again[0].first, 200 * 72 / 25.4, 1.0);
  EXPECT_EQ(ReadAll(dir_.Path("plan.PDF")).substr(0, 8), "%PDF-1.4") << "the version the preview names";

  CRoFigManager::SetHost(&docHost_);
  figs->Remove(other);
  ui_.DestroyWindow(docs.secondWnd);
}

}  // namespace pdf_mail_test
