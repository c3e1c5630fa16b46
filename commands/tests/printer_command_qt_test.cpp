// Tests commands/output/CadPrinter.cpp and DlgPrinterSetup.cpp: the printer
// settings dialog run modally under the offscreen platform with a timer
// playing the user, the settings it stores, and the print commands printing
// the server tests' drawing to a queue of a private spooler. Literals here are
// UTF-8 (the file is compiled as Qt code).
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "QtDialogKit.h"
#include "QtModal.h"
#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CupsTestServer.h"
#include "ScratchDir.h"
#include "ServerTestKit.h"
#include "base/roStrHelper.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "dialogs/CadSystemEnv.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "output/CadPrinter.h"
#include "output/DlgPrinterSetup.h"
#include "printer/RoPrinterInfo.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "win/codepage.h"
#include "NeedsTool.h"

namespace printer_command_test {

using D = DlgPrinterSetup;
using P = CRoPrinterInfo;
using brask_test::WhenModalShown;

template <class W>
W* Child(QDialog* d, int id) {
  return brask_test::DialogChild<W>(d, id);
}
QLineEdit* Edit(QDialog* d, int id) { return Child<QLineEdit>(d, id); }
QCheckBox* Check(QDialog* d, int id) { return Child<QCheckBox>(d, id); }
QPushButton* Button(QDialog* d, int id) { return Child<QPushButton>(d, id); }
void Press(QDialog* d, int id) { brask_test::PressButton(d, id); }
std::string Res(UINT id) {
  CString s;
  s.LoadString(id);
  return s.GetString();
}

// What a tool printed (bounded by a timeout).
std::string Tool(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(("timeout 30 " + command + " 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

int PdfPages(const std::string& pdf) {
  const std::string out = Tool("pdfinfo '" + pdf + "'");
  const size_t at = out.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

// The spooler fixture's set-up, run inside a command test.
struct Spooler : brask_test::CupsTest {
  void TestBody() override {}
  using CupsTest::cups_;
  using CupsTest::SetUp;
  using CupsTest::TearDown;
};

// The bytes of a global block.
std::string Bytes(HGLOBAL h) {
  const size_t size = GlobalSize(h);
  const void* p = size ? GlobalLock(h) : nullptr;
  std::string s(p ? static_cast<const char*>(p) : "", p ? size : 0);
  if (p) GlobalUnlock(h);
  return s;
}

class PrinterCommandTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    brask_test::QtTestApp();
    spooler_.SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    std::string why;
    ASSERT_TRUE(spooler_.cups_.SetDefault("q", &why)) << why;
    runtimes_.push_back(std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CCadPrinterSetup), nullptr, -1, 0, 0x7,
                                                            "ファイル-プリンタの設定\nプリンタの設定", 0, 0x10000,
                                                            &CCadSystemEnv::OnUpdateUIStatic, nullptr));
    Add(RUNTIME_CLASS(CCadPrinterOut), nullptr, -1, 1, 0x107, "ファイル-印刷\n印刷");
    Add(RUNTIME_CLASS(CCadPrinterDirect), nullptr, -1, 1, 0x107, "ファイル-印刷\n印刷");
    M()->InitCommand(0, module_, app_, nullptr);
    apps_.push_back(std::make_unique<command_test::InfoLog>("情報\n情報\n情報", 0u, 1));
    info_ = static_cast<command_test::InfoLog*>(apps_.back().get());
    Line(10, 10, 190, 90);
    // The user's printer: the spooler's default queue, some options set.
    P fresh;
    ASSERT_EQ(fresh.GetDefaults(), 1);
    fresh.uDrawOption = P::kBkReverse | P::kFigPaperColor | P::kNoClip | P::kFrame;
    fresh.iScaleMode = P::ScaleFitPaper;
    fresh.nPrintWidthScale = 3;
    roGetUserProperty()->SetPrinterInfo(&fresh);
    ui_.ClearBoxes();
  }
  void TearDown() override {
    P user = User();
    if (user.IsValid()) {
      roGlobalFree(user.DevNames());
      roGlobalFree(user.DevMode());
    }
    P none;
    roGetUserProperty()->SetPrinterInfo(&none);
    spooler_.TearDown();
    ServerTest::TearDown();
  }
  // The user's stored record (sharing its blocks).
  static P User() {
    P info;
    std::memset(static_cast<PrinterInfo*>(&info), 0, sizeof(PrinterInfo));
    roGetUserProperty()->GetPrinterRecord(static_cast<PrinterInfo*>(&info));
    return info;
  }
  std::string QueueFile() { return spooler_.cups_.WaitForOutput("q", 60000); }
  Spooler spooler_;
  command_test::InfoLog* info_ = nullptr;
};

TEST_F(PrinterCommandTest, SetupShowsTheRecordAndStoresWhatWasSet) {
  const P before = User();
  struct Shown {
    std::string title, ok, device, paper;
    bool previewHidden = false, areaHidden = false, paperHidden = false, mode1 = false, frame = false;
    std::string width;
  } shown;
  WhenModalShown([&](QDialog* d) {
    shown.title = d->windowTitle().toStdString();
    shown.ok = Button(d, IDOK)->text().toStdString();
    shown.device = Button(d, D::idDevice)->text().toStdString();
    shown.paper = Child<QLabel>(d, D::idPaperName)->text().toStdString();
    shown.previewHidden = Button(d, D::idPreview)->isHidden();
    shown.areaHidden = Button(d, D::idArea)->isHidden();
    shown.paperHidden = Button(d, D::idPaperSelect)->isHidden();
    shown.mode1 = Child<QRadioButton>(d, D::idScaleVisible + 1)->isChecked();
    shown.frame = Check(d, D::idFrame)->isChecked();
    shown.width = Edit(d, D::idWidth)->text().toStdString();
    // A picture of the dialog when asked for (PRINTER_DIALOG_PNG names the file).
    if (const char* png = ::getenv("PRINTER_DIALOG_PNG")) d->grab().save(png);
    Child<QRadioButton>(d, D::idScaleVisible + 2)->click();
    Edit(d, D::idScale)->setText("0");
    Edit(d, D::idMarginLeft)->setText("12000");
    Edit(d, D::idMarginTop)->setText("7.5");
    Check(d, D::idFrame)->setChecked(false);
    Check(d, D::idGrid)->setChecked(true);
    Check(d, D::idColor)->setChecked(true);
    Check(d, D::idTitle)->setChecked(true);
    Check(d, D::idAutoOrientation)->click();
    Press(d, IDOK);
  });
  M()->Launch("CCadPrinterSetup", 0, 0);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(shown.title, "プリンタの設定");
  EXPECT_EQ(shown.ok, "OK");
  EXPECT_EQ(shown.device, "q");
  EXPECT_EQ(shown.paper, "A4  (縦)");
  EXPECT_TRUE(shown.previewHidden && shown.areaHidden && shown.paperHidden);
  EXPECT_TRUE(shown.mode1);
  EXPECT_TRUE(shown.frame);
  EXPECT_EQ(shown.width, "3");

  const P after = User();
  EXPECT_EQ(after.iScaleMode, P::ScaleGiven);
  EXPECT_EQ(after.dScale[0], 1.0) << "a scale of 0 is stored as 1";
  EXPECT_EQ(after.dMargin[0], 0.0f) << "a margin of 12000 mm is stored as 0";
  EXPECT_EQ(after.dMargin[1], 7.5f);
  EXPECT_EQ(after.uDrawOption,
            P::kBkReverse | P::kFigPaperColor | P::kNoClip | P::kGrid | P::kColor | P::kTitle)
      << "bits without a check box keep their values";
  EXPECT_EQ(after.iOrientation & P::kAutoOrientation, P::kAutoOrientation);
  EXPECT_EQ(after.nPrintWidthScale, 3);
  EXPECT_EQ(after.hDevMode, before.hDevMode) << "no printer was chosen: the blocks stay";
  EXPECT_TRUE(ui_.Boxes().empty());
}

// The scale and the margins at the edges of their ranges: a scale of
// 0.00001 or less, or of 100000 or more, is stored as 1; a margin below
// 0.001 or above 9999 as 0.
TEST_F(PrinterCommandTest, ScaleAndMarginsAtTheEdgesOfTheirRanges) {
  struct Case {
    const char* scale;
    double storedScale;
    const char* margin;
    float storedMargin;
  };
  const Case cases[] = {
      {"100000", 1.0, "9999", 9999.0f},    {"99999", 99999.0, "10000", 0.0f},
      {"0.00001", 1.0, "0.001", 0.001f},   {"0.0001", 0.0001, "0.0009", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    WhenModalShown([&](QDialog* d) {
      Child<QRadioButton>(d, D::idScaleVisible + 2)->click();
      Edit(d, D::idScale)->setText(c.scale);
      Edit(d, D::idMarginRight)->setText(c.margin);
      Press(d, IDOK);
    });
    M()->Launch("CCadPrinterSetup", 0, 0);
    M()->RemoveZombis();
    const P after = User();
    EXPECT_DOUBLE_EQ(after.dScale[0], c.storedScale);
    EXPECT_FLOAT_EQ(after.dMargin[2], c.storedMargin);
  }
  EXPECT_TRUE(ui_.Boxes().empty());
}

// An orientation that was never set (-1) stays unset on OK without the
// automatic check (clearing the automatic bit would make it -5), and becomes
// the automatic value 4 with it.
TEST_F(PrinterCommandTest, AnOrientationNeverSetStaysUnsetUnlessTheAutomaticOneIsChecked) {
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    P record = User();
    record.iOrientation = -1;
    WhenModalShown([automatic](QDialog* d) {
      if (automatic) Check(d, D::idAutoOrientation)->click();
      Press(d, IDOK);
    });
    DlgPrinterSetup dlg(1, &record, nullptr, nullptr, 0, 0);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(record.iOrientation, automatic ? int(P::kAutoOrientation) : -1);
  }
}

TEST_F(PrinterCommandTest, CancelStoresNothing) {
  const P before = User();
  WhenModalShown([](QDialog* d) {
    Child<QRadioButton>(d, D::idScaleVisible)->click();
    Check(d, D::idColor)->setChecked(true);
    Press(d, IDCANCEL);
  });
  M()->Launch("CCadPrinterSetup", 0, 0);
  M()->RemoveZombis();
  const P after = User();
  EXPECT_EQ(std::memcmp(static_cast<const PrinterInfo*>(&before), static_cast<const PrinterInfo*>(&after),
                        sizeof(PrinterInfo)),
            0);
}

// A refused line-width factor keeps the dialog open and the user's record and
// blocks whole; an unchecked factor of 0 keeps the stored one.
TEST_F(PrinterCommandTest, ARefusedLineWidthFactorLeavesTheSettingsWhole) {
  const P before = User();
  const std::string mode = Bytes(before.DevMode()), names = Bytes(before.DevNames());
  ASSERT_FALSE(mode.empty());
  bool stayed = false;
  bool focused = false;
  WhenModalShown([&](QDialog* d) {
    Child<QRadioButton>(d, D::idScaleVisible + 2)->click();
    Check(d, D::idWidthCheck)->setChecked(true);
    Edit(d, D::idWidth)->setText("0");
    Press(d, IDOK);
    stayed = d->isVisible();
    focused = Edit(d, D::idWidth)->hasSelectedText();
    Press(d, IDCANCEL);
  });
  M()->Launch("CCadPrinterSetup", 0, 0);
  M()->RemoveZombis();
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focused);
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_EQ(ui_.Boxes()[0].text, Res(12362));
  const P after = User();
  EXPECT_EQ(std::memcmp(static_cast<const PrinterInfo*>(&before), static_cast<const PrinterInfo*>(&after),
                        sizeof(PrinterInfo)),
            0);
  EXPECT_EQ(Bytes(after.DevMode()), mode) << "the shared device mode is still there, unchanged";
  EXPECT_EQ(Bytes(after.DevNames()), names);

  WhenModalShown([](QDialog* d) {
    Check(d, D::idWidthCheck)->setChecked(false);
    Edit(d, D::idWidth)->setText("0");
    Press(d, IDOK);
  });
  M()->Launch("CCadPrinterSetup", 0, 0);
  M()->RemoveZombis();
  EXPECT_EQ(User().nPrintWidthScale, 3);
  EXPECT_EQ(ui_.Boxes().size(), 1u);
}

TEST_F(PrinterCommandTest, SetupItemIsCheckedWhileItRunsAndAlwaysEnabled) {
  CCmdUI ui;
  ui.m_nID = static_cast<UINT>(IdOf("CCadPrinterSetup"));
  M()->OnUpdateUI(&ui);
  EXPECT_TRUE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 0);
  int checked = -1;
  WhenModalShown([&](QDialog* d) {
    CCmdUI inner;
    inner.m_nID = static_cast<UINT>(IdOf("CCadPrinterSetup"));
    M()->OnUpdateUI(&inner);
    checked = inner.m_nCheck;
    Press(d, IDCANCEL);
  });
  M()->Launch("CCadPrinterSetup", 0, 0);
  M()->RemoveZombis();
  EXPECT_EQ(checked, 1);
}

TEST_F(PrinterCommandTest, PrintShowsThePrintModeAndPrintsTheDrawingToTheQueue) {
  const P before = User();
  const std::string mode = Bytes(before.DevMode());
  M()->Launch("CCadPrinterOut", 0, 0);
  auto* cmd = DYNAMIC_DOWNCAST(CCadPrinterOut, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr) << "the command waits for its posted message";
  struct Shown {
    std::string title, ok;
    bool previewEnabled = true, areaEnabled = true, paperShown = false;
  } shown;
  WhenModalShown([&](QDialog* d) {
    shown.title = d->windowTitle().toStdString();
    shown.ok = Button(d, IDOK)->text().toStdString();
    shown.previewEnabled = Button(d, D::idPreview)->isEnabled();
    shown.areaEnabled = Button(d, D::idArea)->isEnabled();
    shown.paperShown = !Button(d, D::idPaperSelect)->isHidden();
    Check(d, D::idAutoOrientation)->click();
    Press(d, IDOK);
  });
  cmd->OnSelectSubMenu(CCadPrinterOut::idPrint);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(shown.title, "印刷");
  EXPECT_EQ(shown.ok, "印刷(&P)");
  EXPECT_FALSE(shown.previewEnabled) << "no preview command is registered";
  EXPECT_FALSE(shown.areaEnabled);
  EXPECT_TRUE(shown.paperShown);
  const std::string out = QueueFile();
  ASSERT_GE(out.size(), 5u) << "the job never reached the queue's file";
  EXPECT_EQ(out.substr(0, 5), "%PDF-");
  EXPECT_EQ(PdfPages(spooler_.cups_.OutputOf("q")), 1);
  EXPECT_EQ(info_->lines, std::vector<std::string>{brask::Utf8ToCp932("[無題] をプリンタ [q] へ送りました。\r\n")})
      << "where the job went";
  const P after = User();
  EXPECT_EQ(after.iOrientation, before.iOrientation) << "printing stores nothing";
  EXPECT_EQ(Bytes(after.DevMode()), mode);
}

// The job stays vector with its texts searchable as the program hands it to
// the queue, and through a PostScript driver's filters: the queue of the
// cups-pdf driver writes the PostScript its filters make, which the test turns
// back into PDF as that driver's backend does.
TEST_F(PrinterCommandTest, ThePrintedJobIsVectorGraphicsWithTheDrawingsTexts) {
  constexpr const char* kPostScriptDriver = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
  BRASK_NEEDS(brask_test::HaveTool("pdfimages") && brask_test::HaveTool("pdftotext") && brask_test::HaveTool("pdffonts"),
              "poppler-utils are not installed");
  BRASK_NEEDS(brask_test::HaveTool("ps2pdf"), "ghostscript is not installed");
  BRASK_NEEDS(::access(kPostScriptDriver, R_OK) == 0 && ::access("/usr/lib/cups/filter/pdftops", X_OK) == 0,
              "printer-driver-cups-pdf and cups-filters are not installed");
  std::ifstream in(kPostScriptDriver, std::ios::binary);
  const std::string driver((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  ASSERT_TRUE(spooler_.cups_.AddQueue("ps", &why, driver.c_str())) << why;
  const ChrInfo info{6, 6, 0, 0, 0, 0, {}};
  const DPoint at{20, 30};
  ASSERT_GT(set_->Write(std_, 0, &at, &info, "\x95\xBD\x96\xCA\x90\x7D"), 0);  // 平面図 in code page 932
  const struct {
    const char* queue;
    bool postscript;
  } cases[] = {{"q", false}, {"ps", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    P user = User();
    roGlobalFree(user.DevNames());
    roGlobalFree(user.DevMode());
    user.hDevNames = user.hDevMode = 0;
    std::strcpy(user.szDeviceName, c.queue);
    ASSERT_EQ(user.Rebuild(), 1);
    roGetUserProperty()->SetPrinterInfo(&user);
    M()->Launch("CCadPrinterOut", 0, 0);
    auto* cmd = DYNAMIC_DOWNCAST(CCadPrinterOut, M()->GetActiveCommand());
    ASSERT_NE(cmd, nullptr);
    WhenModalShown([&](QDialog* d) { Press(d, IDOK); });
    cmd->OnSelectSubMenu(CCadPrinterOut::idPrint);
    M()->RemoveZombis();
    const std::string out = spooler_.cups_.WaitForOutput(c.queue, 60000);
    ASSERT_GE(out.size(), 5u) << "the job never reached the queue's file: "
                              << Tool("cat '" + spooler_.cups_.Folder() + "/log/error_log'");
    std::string pdf = spooler_.cups_.OutputOf(c.queue);
    if (c.postscript) {
      ASSERT_EQ(out.substr(0, 4), "%!PS");
      pdf = spooler_.cups_.Folder() + "/ps.pdf";
      Tool("ps2pdf '" + spooler_.cups_.OutputOf(c.queue) + "' '" + pdf + "'");
      ASSERT_EQ(PdfPages(pdf), 1);
    }
    EXPECT_EQ(Tool("pdfimages -list '" + pdf + "'").find("image"), std::string::npos) << "no page image";
    const std::string fonts = Tool("pdffonts '" + pdf + "'");
    EXPECT_GT(std::count(fonts.begin(), fonts.end(), '\n'), 2) << "a font below the two header lines: " << fonts;
    EXPECT_NE(Tool("pdftotext '" + pdf + "' -").find("平面図"), std::string::npos) << "the text can be found";
  }
}

TEST_F(PrinterCommandTest, CancelledPrintPrintsNothing) {
  M()->Launch("CCadPrinterOut", 0, 0);
  auto* cmd = DYNAMIC_DOWNCAST(CCadPrinterOut, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  WhenModalShown([](QDialog* d) { Press(d, IDCANCEL); });
  cmd->OnSelectSubMenu(CCadPrinterOut::idPrint);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_TRUE(spooler_.cups_.WaitForOutput("q", 1500).empty());
}

// The drawing's own paper is the queue's A4, landscape.
TEST_F(PrinterCommandTest, TheDrawingsPaperModeShowsItsPaperAndAGivenScaleGoesToThePreview) {
  M()->Launch("CCadPrinterOut", 0, 0);
  auto* cmd = DYNAMIC_DOWNCAST(CCadPrinterOut, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  struct Shown {
    std::string text, style;
    bool ok = true, offsets = false, scale = true;
    bool okAgain = false, scaleAgain = false;
  } shown;
  WhenModalShown([&](QDialog* d) {
    Child<QRadioButton>(d, D::idScaleVisible + 3)->click();
    auto* paper = Child<QLabel>(d, D::idPaperName);
    shown.text = paper->text().toStdString();
    shown.style = paper->styleSheet().toStdString();
    shown.ok = Button(d, IDOK)->isEnabled();
    shown.offsets = Edit(d, D::idOffsetX)->isEnabled() && Edit(d, D::idOffsetY)->isEnabled();
    shown.scale = Edit(d, D::idScale)->isEnabled();
    Child<QRadioButton>(d, D::idScaleVisible + 2)->click();
    shown.okAgain = Button(d, IDOK)->isEnabled();
    shown.scaleAgain = Edit(d, D::idScale)->isEnabled();
    Press(d, IDOK);
  });
  cmd->OnSelectSubMenu(CCadPrinterOut::idPrint);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(shown.text, "A4  (横)");
  EXPECT_NE(shown.style.find("0, 0, 128"), std::string::npos);
  EXPECT_TRUE(shown.ok);
  EXPECT_TRUE(shown.offsets);
  EXPECT_FALSE(shown.scale);
  EXPECT_TRUE(shown.okAgain);
  EXPECT_TRUE(shown.scaleAgain);
  EXPECT_TRUE(spooler_.cups_.WaitForOutput("q", 1500).empty())
      << "a given scale goes to the preview with area selection, which is not registered here";
  EXPECT_EQ(User().iScaleMode, P::ScaleFitPaper) << "printing stores nothing";
}

TEST_F(PrinterCommandTest, DirectPrintsWithoutADialogAndLeavesTheUsersDeviceModeAlone) {
  P user = User();
  user.iOrientation = 2 | P::kAutoOrientation;
  roGetUserProperty()->SetPrinterInfo(&user);
  const std::string mode = Bytes(user.DevMode());
  M()->Launch("CCadPrinterDirect", 0, 0);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  const std::string out = QueueFile();
  ASSERT_GE(out.size(), 5u) << "the job never reached the queue's file";
  EXPECT_EQ(out.substr(0, 5), "%PDF-");
  EXPECT_EQ(PdfPages(spooler_.cups_.OutputOf("q")), 1);
  EXPECT_EQ(Bytes(User().DevMode()), mode);
  EXPECT_TRUE(ui_.Boxes().empty());
}

TEST_F(PrinterCommandTest, WithoutAnyPrinterTheCommandsAskForOne) {
  // No record and no default printer: the spooler has stopped.
  P user = User();
  roGlobalFree(user.DevNames());
  roGlobalFree(user.DevMode());
  P none;
  roGetUserProperty()->SetPrinterInfo(&none);
  spooler_.cups_.Stop();
  M()->Launch("CCadPrinterDirect", 0, 0);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_EQ(ui_.Boxes()[0].text, Res(12340));
  EXPECT_EQ(ui_.Boxes()[0].type, UINT(MB_OK | MB_ICONEXCLAMATION));
}

// A printer that gives no information context keeps the dialog open on
// 印刷(P) (or Return), and the user is told that the printer does not
// answer: its spooler stopped while the dialog was open, or no spooler
// answered from the start (the paper then reads no size and no orientation).
TEST_F(PrinterCommandTest, PrintingToAPrinterOutOfReachSaysSoAndKeepsTheDialog) {
  const std::string said =
      brask::Utf8ToCp932("プリンタ [q] に接続できません。\n印刷システム (CUPS) が動作しているか確認してください。");
  const std::string unreachable = "プリンタに接続できません";
  brask_test::ScratchDir dir("noprinter");
  struct Case {
    const char* name;
    bool fromTheStart;  // no spooler answers when the dialog opens
    bool byReturn;      // the default button, not a click
  };
  for (const Case& c : {Case{"stopped under the dialog", false, false}, Case{"no spooler, 印刷(P)", true, false},
                        Case{"no spooler, Return", true, true}}) {
    SCOPED_TRACE(c.name);
    ui_.ClearBoxes();
    std::unique_ptr<brask_test::SpoolerOutOfReach> gone;
    if (c.fromTheStart) gone = std::make_unique<brask_test::SpoolerOutOfReach>(dir.Path(""));
    M()->Launch("CCadPrinterOut", 0, 0);
    auto* cmd = DYNAMIC_DOWNCAST(CCadPrinterOut, M()->GetActiveCommand());
    ASSERT_NE(cmd, nullptr);
    bool stayed = false;
    QString paper;
    WhenModalShown([&](QDialog* d) {
      if (!c.fromTheStart) gone = std::make_unique<brask_test::SpoolerOutOfReach>(dir.Path(""));
      paper = Child<QLabel>(d, D::idPaperName)->text();
      if (c.byReturn) {
        QPushButton* ok = Button(d, IDOK);
        EXPECT_TRUE(ok->isDefault() || ok->autoDefault());
        ok->setFocus();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d, &key);
      } else {
        Press(d, IDOK);
      }
      stayed = d->isVisible();
      Press(d, IDCANCEL);
    });
    cmd->OnSelectSubMenu(CCadPrinterOut::idPrint);
    M()->RemoveZombis();
    gone.reset();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes()[0].text, said);
    EXPECT_EQ(ui_.Boxes()[0].type, UINT(MB_OK | MB_ICONEXCLAMATION));
    if (c.fromTheStart) {
      EXPECT_EQ(paper.toStdString(), unreachable);
      EXPECT_FALSE(paper.contains(QStringLiteral("縦")));
    }
    EXPECT_TRUE(spooler_.cups_.WaitForOutput("q", 500).empty()) << "nothing was printed";
  }
}

// A drawing closed while its print dialog was open prints nothing: 印刷(P)
// says why, and no job file is left in the temporary folder. (The drawing
// leaves the open drawings but stays in memory here: whether a close may free
// a drawing a command holds is not the printer's to decide.)
TEST_F(PrinterCommandTest, ADrawingClosedUnderThePrintDialogPrintsNothingAndSaysSo) {
  CRoFigManager* figs = roGetFigManager();
  const int slot = figs->GetIndex(fig_);
  ASSERT_GE(slot, 0);
  auto other = std::make_unique<CRoFig>();
  M()->Launch("CCadPrinterOut", 0, 0);
  auto* cmd = DYNAMIC_DOWNCAST(CCadPrinterOut, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  WhenModalShown([&](QDialog* d) {
    ASSERT_EQ(figs->SetAt(slot, other.get()), 1);
    Press(d, IDOK);
  });
  cmd->OnSelectSubMenu(CCadPrinterOut::idPrint);
  M()->RemoveZombis();
  ASSERT_EQ(figs->SetAt(slot, fig_), 1);
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_EQ(ui_.Boxes()[0].text, brask::Utf8ToCp932("図面が閉じられたため、印刷できませんでした。"));
  const char* tmp = std::getenv("TMPDIR");
  ASSERT_NE(tmp, nullptr);
  for (const auto& e : std::filesystem::directory_iterator(tmp))
    EXPECT_NE(e.path().filename().string().rfind("PRN-", 0), 0u) << e.path();
  EXPECT_TRUE(spooler_.cups_.WaitForOutput("q", 1500).empty());
}

TEST_F(PrinterCommandTest, MarginsInsideTheUnprintableBorderAreAskedAbout) {
  // Unprintable: left 5, top 3, right 5, bottom 10 mm on A4.
  const std::string ppd = brask_test::CupsTestServer::PassThroughPpd(
      "*OpenUI *PageSize/Page Size: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n*CloseUI: *PageSize\n"
      "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"14.17 28.35 580.83 833.5\"\n"
      "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n");
  std::string why;
  ASSERT_TRUE(spooler_.cups_.AddQueue("margins", &why, ppd.c_str())) << why;
  P user = User();
  roGlobalFree(user.DevNames());
  roGlobalFree(user.DevMode());
  user.hDevNames = user.hDevMode = 0;
  std::strcpy(user.szDeviceName, "margins");
  ASSERT_EQ(user.Rebuild(), 1);
  roGetUserProperty()->SetPrinterInfo(&user);

  bool stayed = false;
  WhenModalShown([&](QDialog* d) {
    Edit(d, D::idMarginLeft)->setText("2");
    Edit(d, D::idMarginTop)->setText("20");
    Edit(d, D::idMarginRight)->setText("4.95");
    Edit(d, D::idMarginBottom)->setText("0");
    ui_.SetBoxAnswer(IDCANCEL);
    Press(d, IDOK);
    stayed = d->isVisible();
    ui_.SetBoxAnswer(IDYES);
    Press(d, IDOK);
  });
  M()->Launch("CCadPrinterSetup", 0, 0);
  M()->RemoveZombis();
  ui_.SetBoxAnswer(IDOK);
  EXPECT_TRUE(stayed) << "cancel keeps the dialog open";
  ASSERT_EQ(ui_.Boxes().size(), 2u);
  EXPECT_EQ(ui_.Boxes()[0].text, Res(12359));
  EXPECT_EQ(ui_.Boxes()[0].type, UINT(0x3 | MB_ICONQUESTION));
  const P after = User();
  EXPECT_FLOAT_EQ(after.dMargin[0], 5) << "raised to the printer's";
  EXPECT_FLOAT_EQ(after.dMargin[1], 20);
  EXPECT_FLOAT_EQ(after.dMargin[2], 4.95f) << "within 0.1 mm: kept";
  EXPECT_FLOAT_EQ(after.dMargin[3], 10);
}

}  // namespace printer_command_test
