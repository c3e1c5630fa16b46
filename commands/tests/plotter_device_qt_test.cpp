// Tests commands/output/DlgPlotterDeviceInfo.cpp, PropPlotterDevice.cpp and the
// device button of DlgPlotterSetup: the device dialog run modally under the
// offscreen platform with a timer playing the user, its pages, its device
// list, and the devices stored in and read back from the registry. Literals
// here are UTF-8 (the file is compiled as Qt code).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "QtDialogKit.h"
#include "QtModal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "../../roManager/settings/tests/SettingsTestEnv.h"
#include "QtTestApp.h"
#include "output/DlgPlotterDeviceInfo.h"
#include "output/DlgPlotterSetup.h"
#include "output/PropPlotterDevice.h"
#include "printer/RoPlotterInfo.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uiheadless.h"
#include "ui/uitabprop.h"
#include "win/codepage.h"

namespace plotter_device_test {

using D = DlgPlotterDeviceInfo;
using brask_test::WhenModalNamed;
using brask_test::WhenModalShown;

template <class W>
W* Child(QWidget* d, int id) {
  W* w = d->findChild<W*>(QString::number(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}
void Press(QDialog* d, int id) { brask_test::PressButton(d, id); }
void SetText(QWidget* d, int id, const char* text) { Child<QLineEdit>(d, id)->setText(QString::fromUtf8(text)); }
std::string Text(QWidget* d, int id) { return Child<QLineEdit>(d, id)->text().toStdString(); }
D::CDeviceListBox* List(QWidget* d) { return Child<D::CDeviceListBox>(d, D::idList); }
CRoTabPropCtrl* Tabs(QWidget* d) { return Child<CRoTabPropCtrl>(d, D::idTab); }
PropPlotterDevice2::CPenListBox* Pens(QWidget* d) {
  return Child<PropPlotterDevice2::CPenListBox>(d, PropPlotterDevice2::idPens);
}
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}
std::string U(const CString& cp932) { return brask::Cp932ToUtf8(cp932.GetString()); }
bool Same(const PlotterDevice& a, const PlotterDevice& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Types into the list's open in-place editor and ends the input with Enter.
void Type(CBCGPEditListBox* list, const char* utf8) {
  auto* edit = list->findChild<QLineEdit*>("inplace");
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromUtf8(utf8));
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
}

class PlotterDeviceTest : public settings_test::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    brask_test::QtTestApp();
    previous_ = brask::ui::Install(&windows_);
    D::LastTab() = 0;
    PropPlotterDevice1::EnumPrinters() = [] { return std::vector<CString>{"plotterA", "plotterB"}; };
    // Device 1 with every page field away from its preset.
    PlotterDevice d{};
    info_.GetDevice(1, &d);
    d.options = 0x100;  // a printer, no page option
    std::strcpy(d.printer, "PLOTTERB");
    std::strcpy(d.folder, "out/");
    d.org = 1;
    d.step = 0.0125;
    d.margin[0] = 1.5;
    d.margin[3] = 2;
    d.pen[3].pen = 7;
    d.pen[3].speed = 20;
    d.lineType[5].pitch = 3.25;
    d.arcLimit = 500;
    info_.SetDevice(1, &d);
    info_.SetActiveDevice(1);
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    PropPlotterDevice1::EnumPrinters() = [] { return std::vector<CString>{}; };
    RegistryTest::TearDown();
  }
  // Runs the device dialog with `act` playing the user; its result.
  int Run(std::function<void(QDialog*)> act) {
    WhenModalShown(std::move(act));
    D dlg;
    dlg.m_pInfo = &info_;
    return dlg.DoModal();
  }
  PlotterDevice Device(int i) const {
    PlotterDevice d{};
    EXPECT_TRUE(info_.GetDevice(i, &d)) << i;
    return d;
  }
  static void Shot(QDialog* d, const char* page) {
    const char* dir = std::getenv("BRASK_SHOT_DIR");
    if (dir == nullptr) return;
    Settle();
    d->grab().save(QString::fromUtf8(dir) + "/PlotterDevice_" + page + ".png");
  }

  brask::ui::HeadlessWindowSystem windows_;
  brask::ui::WindowSystem* previous_ = nullptr;
  CRoPlotterInfo info_;
};

TEST_F(PlotterDeviceTest, EveryPageShowsTheActiveDeviceAndCancelKeepsTheSettings) {
  const PlotterDevice before = Device(1);
  EXPECT_EQ(IDCANCEL, Run([](QDialog* d) {
              EXPECT_EQ("プロッタデバイス", d->windowTitle().toStdString());
              CRoTabPropCtrl* tabs = Tabs(d);
              ASSERT_EQ(5, tabs->GetPageCount());
              const char* titles[5] = {"全般", "ペン", "線ピッチ", "コマンド", "オプション"};
              for (int i = 0; i < 5; ++i) EXPECT_EQ(titles[i], U(tabs->GetPageTitle(i)));
              EXPECT_EQ(1, List(d)->GetSelItem());
              EXPECT_EQ("EP-GL Printer", U(List(d)->GetItemText(2)));

              // 全般: the printer found without regard to case, its folder controls off.
              auto* dest = Child<QComboBox>(d, PropPlotterDevice1::idDest);
              EXPECT_EQ(3, dest->count());
              EXPECT_EQ("ファイル", dest->itemText(0).toStdString());
              EXPECT_EQ(2, dest->currentIndex());
              EXPECT_FALSE(Child<QLineEdit>(d, PropPlotterDevice1::idFolder)->isEnabled());
              EXPECT_EQ("out/", Text(d, PropPlotterDevice1::idFolder));
              EXPECT_TRUE(Child<QRadioButton>(d, PropPlotterDevice1::idOrgCenter)->isChecked());
              auto* step = Child<QComboBox>(d, PropPlotterDevice1::idStep);
              EXPECT_EQ("0.0125", step->currentText().toStdString());
              EXPECT_EQ("0.01", step->itemText(0).toStdString());
              EXPECT_EQ("0.1", step->itemText(5).toStdString());
              EXPECT_EQ("1.500", Text(d, PropPlotterDevice1::idMarginLeft));
              EXPECT_EQ("2.000", Text(d, PropPlotterDevice1::idMarginBottom));
              Shot(d, "General");
              dest->setCurrentIndex(0);
              EXPECT_TRUE(Child<QPushButton>(d, PropPlotterDevice1::idBrowse)->isEnabled());

              // ペン
              ASSERT_TRUE(tabs->SetActivePage(1));
              auto* pens = Pens(d);
              ASSERT_EQ(16, pens->GetCount());
              EXPECT_EQ("ペン 4", U(pens->GetItemText(3, 0)));
              EXPECT_EQ("7", U(pens->GetItemText(3, 1)));
              EXPECT_EQ("20", U(pens->GetItemText(3, 2)));
              EXPECT_EQ("0", U(pens->GetItemText(3, 3)));
              Shot(d, "Pen");

              // 線ピッチ: each edit follows its box.
              ASSERT_TRUE(tabs->SetActivePage(2));
              EXPECT_EQ("5.00", Text(d, 8657));
              EXPECT_EQ("10.00", Text(d, 8663));
              Child<QCheckBox>(d, 8667)->click();
              EXPECT_FALSE(Child<QLineEdit>(d, 8660)->isEnabled());
              Shot(d, "Pitch");

              // コマンド: one line per {CRLF}.
              ASSERT_TRUE(tabs->SetActivePage(3));
              EXPECT_EQ("PU;PA0,0;SP0;PG;\n",
                        Child<QPlainTextEdit>(d, PropPlotterDevice4::idEnd)->toPlainText().toStdString());
              Shot(d, "Command");

              // オプション
              ASSERT_TRUE(tabs->SetActivePage(4));
              EXPECT_EQ("500.000", Text(d, PropPlotterDevice5::idArcLimit));
              EXPECT_EQ("5.000", Text(d, PropPlotterDevice5::idSegAngle));
              EXPECT_FALSE(Child<QCheckBox>(d, PropPlotterDevice5::idChord)->isChecked());
              Shot(d, "Option");
              Press(d, IDCANCEL);
            }));
  EXPECT_TRUE(Same(before, Device(1)));
  EXPECT_EQ(1, info_.GetActiveDevice());
  // The next opening starts on the tab that was active at Cancel.
  EXPECT_EQ(4, D::LastTab());
  Run([](QDialog* d) {
    EXPECT_EQ(4, Tabs(d)->GetActiveIndex());
    Press(d, IDCANCEL);
  });
}

TEST_F(PlotterDeviceTest, OkStoresEveryPageWithinItsRanges) {
  const struct {
    const char *step, *margin, *pitch, *arcLimit, *angle;
    double wantStep, wantMargin, wantPitch, wantArc, wantAngle;
  } cases[] = {
      {"0.00005", "10000", "0.0005", "1000000", "15", 0.025, 0, 0, 0, 0},
      {"0.0001", "9999", "0.001", "999999", "10", 0.0001, 9999, 0.001, 999999, 10},
      {"abc", "-1", "9999", "0.0001", "0.0001", 0.025, 0, 9999, 0.0001, 0.0001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(IDOK, Run([&](QDialog* d) {
                Child<QComboBox>(d, PropPlotterDevice1::idDest)->setCurrentIndex(0);
                SetText(d, PropPlotterDevice1::idFolder, "plots/");
                Child<QRadioButton>(d, PropPlotterDevice1::idOrgLowerLeft)->setChecked(true);
                Child<QComboBox>(d, PropPlotterDevice1::idStep)->setEditText(c.step);
                SetText(d, PropPlotterDevice1::idMarginTop, c.margin);
                SetText(d, 8661, c.pitch);
                Child<QCheckBox>(d, 8668)->setChecked(false);
                SetText(d, PropPlotterDevice5::idArcLimit, c.arcLimit);
                SetText(d, PropPlotterDevice5::idSegAngle, c.angle);
                Child<QCheckBox>(d, PropPlotterDevice5::idChord)->setChecked(true);
                Child<QCheckBox>(d, PropPlotterDevice5::idPolygon)->setChecked(true);
                Press(d, IDOK);
              }));
    const PlotterDevice d = Device(1);
    EXPECT_EQ(PLOTDEV_FILE | PLOTDEV_CHORD | PLOTDEV_POLYGON | 0x100u, unsigned(d.options));
    EXPECT_STREQ("", d.printer);
    EXPECT_STREQ("plots/", d.folder);
    EXPECT_EQ(0, int(d.org));
    EXPECT_EQ(c.wantStep, double(d.step));
    EXPECT_EQ(c.wantMargin, double(d.margin[1]));
    EXPECT_EQ(1.5, double(d.margin[0]));
    EXPECT_EQ(c.wantPitch, double(d.lineType[3].pitch));
    EXPECT_EQ(0, int(d.lineType[3].specified));  // the flag follows the box whatever the pitch
    EXPECT_EQ(c.wantArc, double(d.arcLimit));
    EXPECT_EQ(c.wantAngle, double(d.segAngle));
  }
}

// Saving the pitch page makes the line type without a row of its own (base
// number 5) a copy of the two-dot chain's, all 48 bytes.
TEST_F(PlotterDeviceTest, TheLineTypeWithoutARowFollowsTheTwoDotChain) {
  EXPECT_EQ(IDOK, Run([](QDialog* d) {
              SetText(d, 8663, "7.5");
              Press(d, IDOK);
            }));
  const PlotterDevice after = Device(1);
  EXPECT_EQ(7.5, double(after.lineType[4].pitch));
  EXPECT_EQ(0, std::memcmp(&after.lineType[4], &after.lineType[5], sizeof(PlotterLineType)));
}

TEST_F(PlotterDeviceTest, PenCellsKeepTheirBoundsAndTheNumberColumnIsFixed) {
  EXPECT_EQ(IDOK, Run([](QDialog* d) {
              ASSERT_TRUE(Tabs(d)->SetActivePage(1));
              auto* pens = Pens(d);
              const struct {
                int col;
                const char* typed;
                const char* shown;
              } cases[] = {{1, "0", "1"}, {1, "-3", "1"}, {1, "12", "12"}, {2, "-1", "0"}, {3, "x", "0"}, {3, "9", "9"}};
              for (const auto& c : cases) {
                SCOPED_TRACE(c.typed);
                ASSERT_TRUE(pens->EditItem(0, c.col));
                Type(pens, c.typed);
                EXPECT_EQ(c.shown, U(pens->GetItemText(0, c.col)));
              }
              EXPECT_FALSE(pens->EditItem(0, 0));
              EXPECT_FALSE(pens->OnAfterRenameItem(0, 0, "x"));
              Press(d, IDOK);
            }));
  const PlotterDevice d = Device(1);
  EXPECT_EQ(12, int(d.pen[0].pen));
  EXPECT_EQ(0, int(d.pen[0].speed));
  EXPECT_EQ(9, int(d.pen[0].force));
  EXPECT_EQ(7, int(d.pen[3].pen));
}

TEST_F(PlotterDeviceTest, CommandTemplatesKeepTheirLineBreaksAndAreCutAt255Bytes) {
  const PlotterDevice before = Device(1);
  EXPECT_EQ(IDOK, Run([](QDialog* d) { Press(d, IDOK); }));
  EXPECT_STREQ(before.end, Device(1).end);
  EXPECT_STREQ(before.start, Device(1).start);
  // 200 line breaks become 1200 bytes of {CRLF}.
  EXPECT_EQ(IDOK, Run([](QDialog* d) {
              Child<QPlainTextEdit>(d, PropPlotterDevice4::idStart)->setPlainText(QString("A\n").repeated(100));
              Press(d, IDOK);
            }));
  const PlotterDevice d = Device(1);
  const std::string start = d.start;
  EXPECT_LE(start.size(), 255u);
  EXPECT_GE(start.size(), 250u);
  EXPECT_EQ(0u, std::string(QString("A{CRLF}").repeated(100).toStdString()).find(start));
  EXPECT_EQ(0, d.start[255]);
}

TEST_F(PlotterDeviceTest, DeviceListCopiesRenamesMovesAndDeletes) {
  EXPECT_EQ(IDOK, Run([](QDialog* d) {
              auto* list = List(d);
              // The pages' edit goes into the copy source before the copy is made.
              SetText(d, PropPlotterDevice1::idMarginRight, "4");
              list->ClickButton(BGCEDITLISTBOX_BTN_NEW);
              Settle();
              Type(list, "複写");
              ASSERT_EQ(4, list->GetCount());
              EXPECT_EQ(3, list->GetSelItem());
              EXPECT_EQ("複写", U(list->GetItemText(3)));
              EXPECT_EQ("4.000", Text(d, PropPlotterDevice1::idMarginRight));
              EXPECT_FALSE(list->GetButton(BGCEDITLISTBOX_BTN_DOWN)->isEnabled());
              EXPECT_TRUE(list->GetButton(BGCEDITLISTBOX_BTN_UP)->isEnabled());
              // The copy's own value moves up with it.
              SetText(d, PropPlotterDevice1::idMarginRight, "6");
              list->ClickButton(BGCEDITLISTBOX_BTN_UP);
              Settle();
              EXPECT_EQ(2, list->GetSelItem());
              EXPECT_EQ("6.000", Text(d, PropPlotterDevice1::idMarginRight));
              // Rename in place (the row is selected first).
              ASSERT_TRUE(list->EditItem(0));
              Type(list, "改名");
              EXPECT_EQ("改名", U(list->GetItemText(0)));
              EXPECT_EQ(0, list->GetSelItem());
              // Delete the renamed first row.
              list->ClickButton(BGCEDITLISTBOX_BTN_DELETE);
              Settle();
              ASSERT_EQ(3, list->GetCount());
              list->SelectItem(1);
              Settle();
              EXPECT_EQ("複写", U(list->GetItemText(1)));
              EXPECT_EQ("6.000", Text(d, PropPlotterDevice1::idMarginRight));
              Press(d, IDOK);
            }));
  ASSERT_EQ(3, info_.GetDeviceCount());
  EXPECT_EQ(1, info_.GetActiveDevice());
  const PlotterDevice source = Device(0);
  const PlotterDevice copy = Device(1);
  EXPECT_STREQ("HP-GL2 Plotter", source.name);
  EXPECT_STREQ("複写", brask::Cp932ToUtf8(copy.name).c_str());
  EXPECT_EQ(4.0, double(source.margin[2]));
  EXPECT_EQ(6.0, double(copy.margin[2]));
  EXPECT_STREQ(source.start, copy.start);
  EXPECT_STREQ(source.end, copy.end);
  EXPECT_EQ(0, std::memcmp(&copy.lineType[4], &copy.lineType[5], sizeof(PlotterLineType)))
      << "stored through the pages";
  EXPECT_STREQ("EP-GL Printer", Device(2).name);
}

TEST_F(PlotterDeviceTest, OneDeviceLeftCannotBeDeleted) {
  info_.RemoveDevice(2);
  info_.RemoveDevice(0);
  EXPECT_EQ(IDCANCEL, Run([](QDialog* d) {
              auto* list = List(d);
              EXPECT_FALSE(list->GetButton(BGCEDITLISTBOX_BTN_DELETE)->isEnabled());
              EXPECT_FALSE(list->GetButton(BGCEDITLISTBOX_BTN_UP)->isEnabled());
              EXPECT_FALSE(list->GetButton(BGCEDITLISTBOX_BTN_DOWN)->isEnabled());
              Press(d, IDCANCEL);
            }));
}

TEST_F(PlotterDeviceTest, DevicesWrittenToTheRegistryReadBackByteForByte) {
  EXPECT_EQ(IDOK, Run([](QDialog* d) {
              SetText(d, PropPlotterDevice1::idMarginLeft, "3.125");
              Press(d, IDOK);
            }));
  ASSERT_EQ(1, info_.Save(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES));
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(CRoUserProperty::GetRegistryPath("PlotterInfo")));
  DWORD type = 0;
  std::string stored;
  ASSERT_TRUE(reg.QueryValue("Item1", &type, &stored));
  EXPECT_EQ(CRoPlotterInfo::DeviceBytes(Device(1)), stored);
  CRoPlotterInfo back;
  ASSERT_EQ(1, back.Load(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES));
  ASSERT_EQ(3, back.GetDeviceCount());
  for (int i = 0; i < 3; ++i) {
    PlotterDevice b{};
    back.GetDevice(i, &b);
    EXPECT_TRUE(Same(Device(i), b)) << i;
  }
}

// A damaged or oversized block is refused with a message; the others load and
// the block's bytes survive the next save.
TEST_F(PlotterDeviceTest, DamagedDeviceBlocksAreRefusedWithAMessageAndKept) {
  ASSERT_EQ(1, info_.Save(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES));
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(CRoUserProperty::GetRegistryPath("PlotterInfo")));
  const std::string oversized(sizeof(PlotterDevice) + 10, 'x');
  reg.Write("Item0", oversized.data(), DWORD(oversized.size()));
  CRoPlotterInfo loaded;
  ASSERT_EQ(1, loaded.Load(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES));
  ASSERT_EQ(2, loaded.GetDeviceCount());
  EXPECT_EQ(1, loaded.GetRefusedCount());
  PlotterDevice d{};
  loaded.GetDevice(0, &d);
  EXPECT_TRUE(Same(Device(1), d));
  // The setup dialog says so.
  WhenModalShown([](QDialog* dlg) { Press(dlg, IDCANCEL); });
  DlgPlotterSetup setup;
  setup.m_pInfo = &loaded;
  EXPECT_EQ(IDCANCEL, setup.DoModal());
  ASSERT_EQ(1u, windows_.Boxes().size());
  EXPECT_NE(std::string::npos, brask::Cp932ToUtf8(windows_.Boxes()[0].text).find("1 件"));
  ASSERT_EQ(1, loaded.Save(nullptr, CRoPlotterInfo::LOAD_DEVICES));
  DWORD type = 0;
  std::string kept;
  ASSERT_TRUE(reg.QueryValue("Refused0", &type, &kept));
  EXPECT_EQ(oversized, kept);
}

// The setup dialog's device button opens the device dialog; after its OK the
// setup dialog shows the new active device, and a Cancel of the setup dialog
// keeps the device changes.
TEST_F(PlotterDeviceTest, SetupDialogDeviceButtonRunsTheDeviceDialog) {
  WhenModalShown([](QDialog* setup) {
    WhenModalNamed("10361", [](QDialog* d) {
      List(d)->SelectItem(2);
      Settle();
      Press(d, IDOK);
    });
    Press(setup, DlgPlotterSetup::idDevice);  // returns once the device dialog closed
    EXPECT_EQ("EP-GL Printer", Child<QPushButton>(setup, DlgPlotterSetup::idDevice)->text().toStdString());
    Press(setup, IDCANCEL);
  });
  DlgPlotterSetup setup;
  setup.m_pInfo = &info_;
  EXPECT_EQ(IDCANCEL, setup.DoModal());
  EXPECT_EQ(2, info_.GetActiveDevice());
}

// With no device at all the message shows and the device dialog opens;
// cancelling it ends the setup dialog with Cancel.
TEST_F(PlotterDeviceTest, SetupWithoutDevicesEndsWhenTheDeviceDialogIsCancelled) {
  info_.RemoveDevice(-1);
  WhenModalNamed("10361", [](QDialog* d) { Press(d, IDCANCEL); });
  DlgPlotterSetup setup;
  setup.m_pInfo = &info_;
  EXPECT_EQ(IDCANCEL, setup.DoModal());
  ASSERT_EQ(1u, windows_.Boxes().size());
  EXPECT_EQ("プロッタデバイスが登録されていません。", brask::Cp932ToUtf8(windows_.Boxes()[0].text));
  EXPECT_EQ(0, info_.GetDeviceCount());
}

}  // namespace plotter_device_test
