// Tests the printer (1041) and paper (8969) buttons of DlgPrinterSetup: the
// system's dialogs are answered through DlgPrinterSetup::s_systemDialog, the
// settings dialog runs modally under the offscreen platform with a timer
// playing the user, and the printers are queues of a private spooler.
// Literals here are UTF-8 (the file is compiled as Qt code).
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include "QtDialogKit.h"
#include "QtModal.h"
#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CupsTestServer.h"
#include "base/roStrHelper.h"
#include "gdi/winspool.h"
#include "output/DlgPrinterSetup.h"
#include "printer/RoPrinterInfo.h"
#include "ui/uiwnd.h"

namespace printer_buttons_test {

using D = DlgPrinterSetup;
using P = CRoPrinterInfo;
using brask_test::WhenModalShown;

std::string Bytes(HGLOBAL h) {
  const size_t size = h ? GlobalSize(h) : 0;
  const void* p = size ? GlobalLock(h) : nullptr;
  std::string s(p ? static_cast<const char*>(p) : "", p ? size : 0);
  if (p) GlobalUnlock(h);
  return s;
}

// What the settings dialog showed after the user's choices.
struct Shown {
  std::string device, paper;
};

// The user's answer in a system dialog: a printer and paper, or a cancel.
struct Answer {
  const char* printer;  // null: keep the printer shown
  QPageSize::PageSizeId paper;
  QPageLayout::Orientation orientation;
  bool accept;
};

class PrinterButtonsTest : public brask_test::CupsTest {
 protected:
  void SetUp() override {
    CupsTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // A second printer with A4 and A5 papers.
    const std::string ppd = brask_test::CupsTestServer::PassThroughPpd(
        "*OpenUI *PageSize/Page Size: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n*PageSize A5/A5: \"\"\n"
        "*CloseUI: *PageSize\n*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
        "*ImageableArea A5/A5: \"0 0 420 595\"\n*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n"
        "*PaperDimension A5/A5: \"420 595\"\n");
    std::string why;
    ASSERT_TRUE(cups_.AddQueue("q2", &why, ppd.c_str())) << why;
    std::strcpy(info_.szDeviceName, "q");
    ASSERT_EQ(info_.Rebuild(), 1);
    saved_ = D::s_systemDialog;
  }
  void TearDown() override {
    D::s_systemDialog = saved_;
    roGlobalFree(info_.DevNames());
    roGlobalFree(info_.DevMode());
    CupsTest::TearDown();
  }
  // Answers the system dialogs in turn, noting their kinds and the printer each was opened on.
  void AnswerWith(std::vector<Answer> answers) {
    D::s_systemDialog = [this, answers](int kind, QPrinter& printer, QWidget*) {
      kinds_.push_back(kind);
      openedOn_.push_back(printer.printerName().toStdString());
      const Answer& a = answers.at(kinds_.size() - 1);
      if (a.printer) printer.setPrinterName(a.printer);
      printer.setPageSize(QPageSize(a.paper));
      printer.setPageOrientation(a.orientation);
      return a.accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
  }
  // Runs the dialog, pressing `buttons` in turn, then `end`.
  int Run(int setupOnly, std::vector<int> buttons, int end, Shown* shown) {
    WhenModalShown([=](QDialog* d) {
      for (int id : buttons) brask_test::PressButton(d, id);
      shown->device = brask_test::DialogChild<QPushButton>(d, D::idDevice)->text().toStdString();
      shown->paper = brask_test::DialogChild<QLabel>(d, D::idPaperName)->text().toStdString();
      brask_test::PressButton(d, end);
    });
    D dlg(setupOnly, &info_, nullptr, nullptr, 0, 0);
    return dlg.DoModal();
  }
  static void ExpectPaper(const P& info, int paper, int orientation) {
    int gotPaper = 0, gotOrientation = 0;
    ASSERT_EQ(P::GetPaperInfo(info.DevNames(), info.DevMode(), &gotPaper, &gotOrientation, nullptr, nullptr), 1);
    EXPECT_EQ(gotPaper, paper);
    EXPECT_EQ(gotOrientation, orientation);
  }
  static std::string Device(const P& info) {
    CString name;
    P::GetDeviceName(info.DevNames(), info.DevMode(), name);
    return name.GetString();
  }

  P info_;
  D::SystemDialogFunc saved_;
  std::vector<int> kinds_;
  std::vector<std::string> openedOn_;
};

TEST_F(PrinterButtonsTest, AChosenPrinterLandsInTheRecordAndItsBlocksAndIsShown) {
  AnswerWith({{"q2", QPageSize::A5, QPageLayout::Portrait, true}});
  Shown shown;
  EXPECT_EQ(Run(1, {D::idDevice}, IDOK, &shown), IDOK);
  EXPECT_EQ(kinds_, std::vector<int>{D::kPrinterSetupDialog});
  EXPECT_EQ(openedOn_, std::vector<std::string>{"q"}) << "the system dialog starts on the record's printer";
  EXPECT_EQ(shown.device, "q2");
  EXPECT_EQ(shown.paper.rfind("A5", 0), 0u) << shown.paper;
  EXPECT_STREQ(info_.szDeviceName, "q2");
  EXPECT_EQ(Device(info_), "q2");
  EXPECT_EQ(info_.iPaperSize, DMPAPER_A5);
  EXPECT_EQ(info_.iOrientation, DMORIENT_PORTRAIT);
  ExpectPaper(info_, DMPAPER_A5, DMORIENT_PORTRAIT);
}

// The paper button chooses the paper of the printer chosen before it; the
// record takes both over on OK.
TEST_F(PrinterButtonsTest, ThePaperButtonSetsThePaperOfTheChosenPrinter) {
  AnswerWith({{"q2", QPageSize::A4, QPageLayout::Portrait, true},
              {nullptr, QPageSize::A5, QPageLayout::Landscape, true}});
  Shown shown;
  EXPECT_EQ(Run(0, {D::idDevice, D::idPaperSelect}, IDOK, &shown), IDOK);
  EXPECT_EQ(kinds_, (std::vector<int>{D::kPrinterDialog, D::kPaperDialog}));
  EXPECT_EQ(openedOn_, (std::vector<std::string>{"q", "q2"}));
  EXPECT_EQ(shown.device, "q2");
  EXPECT_EQ(shown.paper.rfind("A5", 0), 0u) << shown.paper;
  EXPECT_STREQ(info_.szDeviceName, "q2");
  EXPECT_EQ(info_.iPaperSize, DMPAPER_A5);
  EXPECT_EQ(info_.iOrientation, DMORIENT_LANDSCAPE);
  ExpectPaper(info_, DMPAPER_A5, DMORIENT_LANDSCAPE);
}

TEST_F(PrinterButtonsTest, ThePaperButtonAloneSetsTheRecordsDeviceMode) {
  AnswerWith({{nullptr, QPageSize::A3, QPageLayout::Landscape, true}});
  Shown shown;
  EXPECT_EQ(Run(0, {D::idPaperSelect}, IDOK, &shown), IDOK);
  EXPECT_EQ(shown.device, "q");
  EXPECT_EQ(shown.paper.rfind("A3", 0), 0u) << shown.paper;
  EXPECT_STREQ(info_.szDeviceName, "q");
  ExpectPaper(info_, DMPAPER_A3, DMORIENT_LANDSCAPE);
}

// Cancelling a system dialog, or the settings dialog after a choice, leaves
// the record, its blocks and the texts as they were.
TEST_F(PrinterButtonsTest, CancelChangesNothing) {
  const struct {
    const char* name;
    int setupOnly;
    std::vector<int> buttons;
    std::vector<Answer> answers;
    int end, result;
  } cases[] = {
      {"printer dialog cancelled", 1, {D::idDevice}, {{"q2", QPageSize::A5, QPageLayout::Landscape, false}}, IDOK, IDOK},
      {"paper dialog cancelled", 0, {D::idPaperSelect}, {{nullptr, QPageSize::A3, QPageLayout::Landscape, false}},
       IDOK, IDOK},
      {"printer chosen, settings cancelled", 0, {D::idDevice, D::idPaperSelect},
       {{"q2", QPageSize::A4, QPageLayout::Portrait, true}, {nullptr, QPageSize::A5, QPageLayout::Landscape, true}},
       IDCANCEL, IDCANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kinds_.clear();
    openedOn_.clear();
    const P before = info_;
    const std::string names = Bytes(info_.DevNames()), mode = Bytes(info_.DevMode());
    AnswerWith(c.answers);
    Shown shown;
    EXPECT_EQ(Run(c.setupOnly, c.buttons, c.end, &shown), c.result);
    EXPECT_EQ(kinds_.size(), c.answers.size());
    if (c.end == IDOK) {
      EXPECT_EQ(shown.device, "q");
      EXPECT_EQ(shown.paper.rfind("A4", 0), 0u) << shown.paper;
    }
    EXPECT_EQ(info_.hDevNames, before.hDevNames);
    EXPECT_EQ(info_.hDevMode, before.hDevMode);
    EXPECT_STREQ(info_.szDeviceName, "q");
    EXPECT_EQ(info_.iPaperSize, before.iPaperSize);
    EXPECT_EQ(Bytes(info_.DevNames()), names);
    EXPECT_EQ(Bytes(info_.DevMode()), mode);
  }
}

}  // namespace printer_buttons_test
