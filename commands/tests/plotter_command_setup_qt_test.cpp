// Tests commands/output/DlgPlotterSetup*.cpp and commands/output/CadPlotter.cpp:
// the plotter setup dialog run modally under the offscreen platform with a
// timer playing the user, and the plotter commands on the server tests'
// drawing with the settings read back from the registry. Literals here are
// UTF-8 (the file is compiled as Qt code).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "QtDialogKit.h"
#include "QtModal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "CupsTestServer.h"
#include "ScratchDir.h"
#include "../../roManager/printer/tests/HpglReader.h"
#include "QtTestApp.h"
#include "ServerTestKit.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "ole/oleauto.h"
#include "output/CadPlotter.h"
#include "output/DlgPlotterSetup.h"
#include "printer/RoPlotterInfo.h"
#include "settings/RoSystemEnv.h"
#include "win/codepage.h"

namespace plotter_command_test {

using D = DlgPlotterSetup;
using brask_test::WhenModalShown;

template <class W>
W* Child(QDialog* d, int id) {
  return brask_test::DialogChild<W>(d, id);
}
void SetText(QDialog* d, int id, const char* text) { Child<QLineEdit>(d, id)->setText(QString::fromUtf8(text)); }
std::string Utf8(const char* cp932) { return brask::Cp932ToUtf8(cp932); }

// A settings block with every plot field away from its default.
PlotterParam Marked(const CRoPlotterInfo& info) {
  PlotterParam p = info.GetParam();
  p.scaleMode = 2;
  p.scale = 2.5;
  p.offsetX = 3;
  p.offsetY = 4;
  p.options = 0x100 | PLOTOPT_POINTS;
  std::strcpy(p.paper.Name, "a3");
  return p;
}

class PlotterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    info_.SetParam(Marked(info_));
  }
  // Runs the dialog with `act` playing the user; its result.
  int Run(std::function<void(QDialog*)> act, int mode = 0, CRoFig* fig = nullptr) {
    WhenModalShown(std::move(act));
    D dlg;
    dlg.m_pInfo = &info_;
    dlg.m_pFig = fig;
    dlg.m_nMode = mode;
    return dlg.DoModal();
  }
  CRoPlotterInfo info_;
};

TEST_F(PlotterDialogTest, ShowsTheSettingsAndTheActiveDevice) {
  PlotterDevice device{};
  ASSERT_TRUE(info_.GetDevice(info_.GetActiveDevice(), &device));
  EXPECT_EQ(IDCANCEL, Run([&](QDialog* d) {
              EXPECT_EQ("プロッタの設定", d->windowTitle().toStdString());
              EXPECT_EQ(Utf8(device.name), Child<QPushButton>(d, D::idDevice)->text().toStdString());
              EXPECT_EQ(Utf8(CRoPlotterInfo::GetOutPath(nullptr, &device)),
                        Child<QLabel>(d, D::idOutPath)->text().toStdString());
              // The paper is found without regard to case.
              EXPECT_EQ("A3", Child<QComboBox>(d, D::idPaper)->currentText().toStdString());
              EXPECT_EQ("420.0 × 297.0", Child<QLabel>(d, D::idPaperSize)->text().toStdString());
              EXPECT_TRUE(Child<QRadioButton>(d, D::idModeScale)->isChecked());
              EXPECT_TRUE(Child<QLineEdit>(d, D::idScale)->isEnabled());
              EXPECT_EQ("2.50", Child<QLineEdit>(d, D::idScale)->text().toStdString());
              EXPECT_EQ("3.00", Child<QLineEdit>(d, D::idOffsetX)->text().toStdString());
              EXPECT_FALSE(Child<QCheckBox>(d, D::idOrigin)->isChecked());
              EXPECT_TRUE(Child<QCheckBox>(d, D::idPoints)->isChecked());
              // A grab of the dialog as the user sees it.
              d->grab().save("DlgPlotterSetup.png");
              brask_test::PressButton(d, IDCANCEL);
            }));
  // Cancel changes nothing.
  const PlotterParam marked = Marked(info_);
  EXPECT_EQ(0, std::memcmp(&info_.GetParam(), &marked, sizeof(PlotterParam)));
}

// 図面の用紙設定で印刷する shows the drawing's size at its scale and unit in
// the size label, with the paper list disabled; 用紙に合わせる brings the list
// and its paper's size back. Without a drawing the label stays empty.
TEST_F(PlotterDialogTest, TheDrawingsPaperModeShowsTheDrawingsSize) {
  CRoFig fig;
  const DRect area{0, 0, 200, 100.5};
  ASSERT_TRUE(fig.GetFigInt()->SetArea(&area, 1));
  ASSERT_TRUE(fig.GetFigInt()->SetFigScale(1, 2, 0, nullptr));
  ASSERT_TRUE(fig.GetFigInt()->SetUnit(10.0, 0, nullptr));
  const double factor = fig.GetFigInt()->GetFigScale() * 10.0;
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.1f × %.1f", 200 * factor, 100.5 * factor);
  struct {
    CRoFig* fig;
    std::string label;
    bool labelEnabled;
  } cases[] = {{&fig, expected, true}, {nullptr, "", false}};
  for (const auto& c : cases) {
    Run(
        [&](QDialog* d) {
          Child<QRadioButton>(d, D::idModeFigPaper)->click();
          EXPECT_FALSE(Child<QComboBox>(d, D::idPaper)->isEnabled());
          EXPECT_EQ(c.label, Child<QLabel>(d, D::idPaperSize)->text().toStdString());
          EXPECT_EQ(c.labelEnabled, Child<QLabel>(d, D::idPaperSize)->isEnabled());
          Child<QRadioButton>(d, D::idModeFit)->click();
          EXPECT_TRUE(Child<QComboBox>(d, D::idPaper)->isEnabled());
          EXPECT_EQ("420.0 × 297.0", Child<QLabel>(d, D::idPaperSize)->text().toStdString());
          brask_test::PressButton(d, IDCANCEL);
        },
        0, c.fig);
  }
}

TEST_F(PlotterDialogTest, OutputModeNamesItsWindowAndButton) {
  Run(
      [](QDialog* d) {
        EXPECT_EQ("プロッタ出力", d->windowTitle().toStdString());
        EXPECT_EQ("出力(&P)", Child<QPushButton>(d, IDOK)->text().toStdString());
        brask_test::PressButton(d, IDCANCEL);
      },
      1);
}

TEST_F(PlotterDialogTest, OkStoresTheFieldsWithinTheirRanges) {
  const struct {
    const char* scale;
    const char* x;
    const char* y;
    double wantScale, wantX, wantY;
  } cases[] = {
      {"0", "-5", "0.0005", 1.0, 0.0, 0.0},
      {"10000", "9999", "0.001", 1.0, 9999, 0.001},
      {"abc", "12.5", "10000", 1.0, 12.5, 0.0},
      {"9999", "1", "2", 9999, 1, 2},
      {"0.001", "1", "2", 0.001, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    info_.SetParam(Marked(info_));
    EXPECT_EQ(IDOK, Run([&](QDialog* d) {
                Child<QComboBox>(d, D::idPaper)->setCurrentText("A4");
                Child<QRadioButton>(d, D::idModeFit)->click();
                SetText(d, D::idScale, c.scale);
                SetText(d, D::idOffsetX, c.x);
                SetText(d, D::idOffsetY, c.y);
                Child<QCheckBox>(d, D::idOrigin)->setChecked(true);
                Child<QCheckBox>(d, D::idPoints)->setChecked(false);
                Child<QCheckBox>(d, D::idPrinting)->setChecked(true);
                brask_test::PressButton(d, IDOK);
              }));
    const PlotterParam& p = info_.GetParam();
    EXPECT_STREQ("A4", p.paper.Name);
    EXPECT_EQ(297.0, double(p.paper.Width)) << "A4 lying";
    EXPECT_EQ(1, int(p.scaleMode));
    EXPECT_EQ(c.wantScale, double(p.scale));
    EXPECT_EQ(c.wantX, double(p.offsetX));
    EXPECT_EQ(c.wantY, double(p.offsetY));
    // Bits 0 to 3 follow the boxes; higher bits stay.
    EXPECT_EQ(0x100u | PLOTOPT_ORIGIN | PLOTOPT_PRINTING, unsigned(p.options));
  }
}

class PlotterCommandTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    brask_test::QtTestApp();
    Add(RUNTIME_CLASS(CCadPlotterSetup), nullptr, -1, 0, 0x7, "ファイル-プロッタの設定\nプロッタの設定");
    Add(RUNTIME_CLASS(CCadPlotterOut), nullptr, -1, 1, 0x107, "ファイル-プロッタ出力\nプロッタ出力");
    M()->InitCommand(0, module_, app_, nullptr);
    Line(10, 10, 150, 10);
    Line(150, 10, 150, 80);
    Line(10, 80, 150, 10);
  }
  brask_test::ScratchDir plots_{"plots"};
  static CRoPlotterInfo Stored() {
    CRoPlotterInfo info;
    info.Load(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES);
    return info;
  }
  // Launches a command made by name with parameters set beforehand.
  CRoCommand* LaunchWith(const char* name, std::function<void(CRoCommand*)> set) {
    CRoCommand* cmd = M()->CreateCommand(name);
    set(cmd);
    M()->Launch(cmd, 0);
    return cmd;
  }
  static void SetInt(CRoCommand* cmd, const char* name, int value) {
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = value;
    EXPECT_EQ(0, cmd->SetParam(name, v)) << name;
  }
  // Device 0 writes files into `folder` and is the active device.
  static void StoreFileDevice(const std::string& folder) {
    CRoPlotterInfo info;
    PlotterDevice dev{};
    info.GetDevice(0, &dev);
    dev.options |= PLOTDEV_FILE;
    std::strcpy(dev.folder, folder.c_str());
    info.SetDevice(0, &dev);
    info.SetActiveDevice(0);
    info.Save(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES);
  }
  std::string TheOnlyHgl(const std::string& folder) {
    std::string found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().extension() == ".HGL") found = e.path().string();
    std::ifstream in(found, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void ExpectThreeLines(const std::string& hgl) {
    const hpgl_test::Plot plot = hpgl_test::Read(hgl);
    EXPECT_TRUE(plot.ok);
    EXPECT_TRUE(plot.unknown.empty());
    EXPECT_GE(plot.absolute.size(), 3u);
  }
};

TEST_F(PlotterCommandTest, SetupOkStoresTheSettingsAndCancelKeepsThem) {
  WhenModalShown([](QDialog* d) {
    Child<QRadioButton>(d, D::idModeScale)->click();
    SetText(d, D::idScale, "0.5");
    brask_test::PressButton(d, IDOK);
  });
  M()->Launch("CCadPlotterSetup", 0, 0);
  EXPECT_EQ(nullptr, M()->GetActiveCommand());
  EXPECT_EQ(2, Stored().GetScaleMode());
  EXPECT_EQ(0.5, Stored().GetScale());

  WhenModalShown([](QDialog* d) {
    SetText(d, D::idScale, "7");
    brask_test::PressButton(d, IDCANCEL);
  });
  M()->Launch("CCadPlotterSetup", 0, 0);
  EXPECT_EQ(0.5, Stored().GetScale());
}

TEST_F(PlotterCommandTest, SetupWithATokenEditsTheBlockAndLeavesTheRegistry) {
  CRoPlotterInfo defaults;
  PlotterParam block = defaults.GetParam();
  block.scale = 3;
  const long token = CRoPlotterInfo::RegisterParamToken(&block);
  WhenModalShown([](QDialog* d) {
    EXPECT_EQ("3.00", Child<QLineEdit>(d, D::idScale)->text().toStdString());
    SetText(d, D::idScale, "4");
    brask_test::PressButton(d, IDOK);
  });
  CRoCommand* cmd = LaunchWith("CCadPlotterSetup", [&](CRoCommand* c) {
    SetInt(c, "@PlotterParamAddr", int(token));
    SetInt(c, "@NoExit", 1);
  });
  // The command stays until its launcher has read the status.
  ASSERT_EQ(cmd, M()->GetActiveCommand());
  EXPECT_EQ(IDOK, cmd->GetParam("@ExitStatus").lVal);
  M()->ExitCommand(cmd);
  CRoPlotterInfo::ReleaseParamToken(token);
  EXPECT_EQ(4.0, double(block.scale));
  EXPECT_EQ(defaults.GetScale(), Stored().GetScale());
}

TEST_F(PlotterCommandTest, AnUnknownTokenOrAnAddressIsRefusedWithoutADialog) {
  CRoPlotterInfo defaults;
  PlotterParam block = defaults.GetParam();
  const long token = CRoPlotterInfo::RegisterParamToken(&block);
  CRoPlotterInfo::ReleaseParamToken(token);
  const int raw = int(reinterpret_cast<intptr_t>(&block));
  for (const int bad : {int(token), raw}) {
    for (const char* name : {"CCadPlotterSetup", "CCadPlotterOut"}) {
      SCOPED_TRACE(name);
      CRoCommand* cmd = LaunchWith(name, [&](CRoCommand* c) {
        SetInt(c, "@PlotterParamAddr", bad);
        SetInt(c, "@NoExit", 1);
      });
      ASSERT_EQ(cmd, M()->GetActiveCommand());
      EXPECT_EQ(-1, cmd->GetParam("@ExitStatus").lVal);
      M()->ExitCommand(cmd);
    }
  }
  EXPECT_EQ(nullptr, QApplication::activeModalWidget());
  EXPECT_EQ(0, std::memcmp(&block, &defaults.GetParam(), sizeof(block)));
}

TEST_F(PlotterCommandTest, AutoRunPlotsTheDrawingIntoAFileWithoutTheDialog) {
  StoreFileDevice(plots_.path());
  CRoCommand* cmd = LaunchWith("CCadPlotterOut", [](CRoCommand* c) {
    c->SetArgumentString("AutoRun=1, ScaleMode=2, Scale=0.5");
    SetInt(c, "@NoExit", 1);
  });
  ASSERT_EQ(cmd, M()->GetActiveCommand());
  EXPECT_EQ(0, cmd->GetParam("@ExitStatus").lVal);
  EXPECT_EQ(0.5, static_cast<CCadPlotterOut*>(cmd)->m_info.GetScale());
  EXPECT_EQ(2, static_cast<CCadPlotterOut*>(cmd)->m_info.GetScaleMode());
  M()->ExitCommand(cmd);
  ExpectThreeLines(TheOnlyHgl(plots_.path()));
  // The argument does not reach the stored settings.
  EXPECT_NE(0.5, Stored().GetScale());
}

TEST_F(PlotterCommandTest, OutputConfirmedPlotsAndCancelledDoesNot) {
  StoreFileDevice(plots_.path());
  WhenModalShown([](QDialog* d) { brask_test::PressButton(d, IDCANCEL); });
  M()->Launch("CCadPlotterOut", 0, 0);
  EXPECT_TRUE(TheOnlyHgl(plots_.path()).empty());
  WhenModalShown([](QDialog* d) { brask_test::PressButton(d, IDOK); });
  M()->Launch("CCadPlotterOut", 0, 0);
  ExpectThreeLines(TheOnlyHgl(plots_.path()));
}

// The spooler fixture's set-up, run inside a command test.
struct Spooler : brask_test::CupsTest {
  void TestBody() override {}
  using CupsTest::cups_;
  using CupsTest::SetUp;
  using CupsTest::TearDown;
};

// The active device plots to the spooler's queue "q", whose device is a file
// (the port "FILE:").
class PlotterFileQueueTest : public PlotterCommandTest {
 protected:
  void SetUp() override {
    PlotterCommandTest::SetUp();
    if (HasFatalFailure()) return;
    spooler_.SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    CRoPlotterInfo info;
    PlotterDevice dev{};
    info.GetDevice(0, &dev);
    dev.options &= ~PLOTDEV_FILE;
    std::strcpy(dev.printer, "q");
    std::strcpy(dev.folder, plots_.path().c_str());
    info.SetDevice(0, &dev);
    info.SetActiveDevice(0);
    info.Save(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES);
  }
  void TearDown() override {
    spooler_.TearDown();
    PlotterCommandTest::TearDown();
  }
  // Confirms the plot settings, then plays the user in the file dialog.
  void OnFileDialog(std::function<void(QFileDialog*)> act) {
    WhenModalShown([act](QDialog* d) {
      brask_test::WhenModalNamed("CRoCommonFileDialog", [act](QDialog* f) { act(qobject_cast<QFileDialog*>(f)); });
      brask_test::PressButton(d, IDOK);
    });
  }
  Spooler spooler_;
};

// A plot for a queue that writes to a file asks for the file: the dialog
// proposes the drawing's name with ".HGL" in the device's folder; cancel
// plots nothing; a name typed without extension gets ".HGL"; the file holds
// the plot, and the spooler gets no job.
TEST_F(PlotterFileQueueTest, APlotForAFileQueueAsksForTheFileAndWritesItThere) {
  PlotterDevice queue{};
  ASSERT_EQ(1, Stored().GetDevice(0, &queue));
  EXPECT_EQ(1, Stored().IsReqireFileName(&queue)) << "the queue's port is FILE:";
  std::string proposed, folder;
  OnFileDialog([&](QFileDialog* f) {
    ASSERT_NE(f, nullptr);
    proposed = f->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
    folder = f->directory().absolutePath().toStdString();
    // A picture of the dialog, when BRASK_SHOT_DIR names a folder for it.
    if (const char* dir = std::getenv("BRASK_SHOT_DIR"))
      EXPECT_TRUE(f->grab().save(QString::fromUtf8(dir) + "/plot_to_file_queue_asks_for_the_file.png"));
    f->reject();
  });
  M()->Launch("CCadPlotterOut", 0, 0);
  EXPECT_EQ(".HGL", proposed.substr(proposed.size() > 4 ? proposed.size() - 4 : 0)) << proposed;
  EXPECT_EQ(std::filesystem::path(plots_.path()), std::filesystem::path(folder));
  EXPECT_TRUE(std::filesystem::is_empty(plots_.path())) << "cancelled: no file";

  OnFileDialog([](QFileDialog* f) {
    ASSERT_NE(f, nullptr);
    f->findChild<QLineEdit*>("fileNameEdit")->setText("plan");
    static_cast<QDialog*>(f)->accept();  // as the save button does
  });
  M()->Launch("CCadPlotterOut", 0, 0);
  const std::string plan = plots_.path() + "/plan.HGL";
  ASSERT_TRUE(std::filesystem::exists(plan)) << "the name gets the filter's extension";
  std::ifstream in(plan, std::ios::binary);
  ExpectThreeLines(std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_TRUE(spooler_.cups_.WaitForOutput("q", 1500).empty()) << "the plot went to the chosen file, not the queue";
}

}  // namespace plotter_command_test
