// Tests the partial drawings of a drawing and their tab bar.
#include <QApplication>
#include <QMdiSubWindow>
#include <QImage>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ChildFrameBar.h"
#include "PanesTestKit.h"
#include "RoPartialDrawings.h"
#include "PartDrawing.h"
#include "RoPellis.h"
#include "database/RoArrangeExAttr.h"
#include "command/RoApp.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoExtraData.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoTip.h"
#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "settings/RoUserProperty.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"

namespace partial_drawings_test {

using brask_test::kAxle;
using brask_test::kGear;
using brask_test::PartDrawing;

// A code page 932 text as shown, in UTF-8.
std::string Shown(const CString& text) { return brask::ui::QtString(text).toStdString(); }

class PartialDrawingsTest : public panes_test::PanesTest {
 protected:
  void SetUp() override {
    PanesTest::SetUp();
    app_ = roGetPellis();
    ASSERT_NE(app_, nullptr);
    roGetUserProperty()->SetOptions(RO_OPT_PART_DTB, 1);
    d_ = std::make_unique<PartDrawing>();
  }
  void TearDown() override {
    bar_.reset();
    d_.reset();
    roGetUserProperty()->SetOptions(RO_OPT_PART_DTB, 0);
    PanesTest::TearDown();
  }
  // The partial drawings made and a bar showing them.
  void Open() {
    ASSERT_EQ(CRoPellis::CreatePartialDrawings(d_->fig), 1);
    bar_ = std::make_unique<CChildFrameBar>(nullptr, nullptr);
    bar_->SetFig(d_->fig);
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (int i = 0; i < bar_->GetTabWnd()->count(); ++i) out.push_back(bar_->GetTabWnd()->tabText(i).toStdString());
    return out;
  }
  void Click(int store) {
    bar_->GetTabWnd()->setCurrentIndex(bar_->FindTab(store));
    QApplication::processEvents();
  }

  CRoPellis* app_ = nullptr;
  std::unique_ptr<PartDrawing> d_;
  std::unique_ptr<CChildFrameBar> bar_;
};

TEST_F(PartialDrawingsTest, EachDefinitionOpensInItsOwnTab) {
  Open();
  PartDrawing& d = *d_;
  const int gear = d.Store(kGear), axle = d.Store(kAxle);
  ASSERT_GT(gear, 0);
  ASSERT_GT(axle, 0);
  std::vector<int> list;
  EXPECT_EQ(CRoPellis::GetPartialDrawings(d.fig, &list), 3);
  EXPECT_EQ(list, (std::vector<int>{d.std, gear, axle}));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"用紙", "Gear", "Axle"}));
  // Each store holds its definition's records; the axle keeps its placed gear.
  EXPECT_EQ(d.set->GetRecordCount(gear) > 0, true);
  EXPECT_EQ(d.Links(axle), (std::vector<DWORD>{d.gear}));
  // The first placement of each part rides on its store; the drawing's sizes on the standard store.
  DWORD size = 0;
  const auto* locate =
      static_cast<const _ArrangeExAttr*>(d.set->GetPtr(gear)->GetAttr(pellis_partial::kNodeLocateData, &size));
  ASSERT_NE(locate, nullptr);
  ASSERT_EQ(size, sizeof(_ArrangeExAttr));
  EXPECT_DOUBLE_EQ(locate->Pos.x, 100);
  EXPECT_NE(d.set->GetPtr(d.std)->GetAttr(pellis_partial::kSaveOrgSize, &size), nullptr);
  EXPECT_EQ(size, sizeof(pellis_partial::SaveOrgSize));
  EXPECT_EQ(d.fig->GetModifiedCount(), 0u);
  // Made again, nothing doubles.
  ASSERT_EQ(CRoPellis::CreatePartialDrawings(d.fig), 1);
  EXPECT_EQ(CRoPellis::GetPartialDrawings(d.fig, nullptr), 5);  // the second set is named " (1)"
  EXPECT_GT(d.set->FindName((std::string("Pellis::") + kGear + " (1)").c_str()), 0);
}

TEST_F(PartialDrawingsTest, SwitchingTabsRestoresEachViewArea) {
  Open();
  PartDrawing& d = *d_;
  const int gear = d.Store(kGear);
  Click(gear);
  EXPECT_EQ(d.set->GetActiveDtbNo(), gear);
  EXPECT_EQ(bar_->GetCurrentStore(), gear);
  // The gear's tab starts at its records' extent, widened by 1 %.
  DRect shown = d.ViewArea();
  EXPECT_NEAR(shown.minX, -0.2, 1e-9);
  EXPECT_NEAR(shown.maxX, 20.2, 1e-9);
  // Other stores are hidden and not recognised while a partial drawing is shown.
  EXPECT_NE(d.set->GetPtr(d.std)->GetCondition() & 0x201, 0u);
  EXPECT_EQ(d.set->GetPtr(gear)->GetCondition() & 0x201, 0u);

  const DRect wanted{2, 1, 12, 8};
  d.fig->GetViewCtrl()->GetView(0)->SetArea(nullptr, &wanted, nullptr, 0);
  const DRect zoomed = d.ViewArea();  // the view's proportions
  ASSERT_DOUBLE_EQ(zoomed.minX, 2);
  Click(d.std);
  EXPECT_EQ(d.set->GetActiveDtbNo(), d.std);
  const DRect paper = d.ViewArea();
  Click(gear);
  shown = d.ViewArea();
  EXPECT_DOUBLE_EQ(shown.minX, zoomed.minX);
  EXPECT_DOUBLE_EQ(shown.maxY, zoomed.maxY);
  Click(d.std);
  EXPECT_DOUBLE_EQ(d.ViewArea().maxX, paper.maxX);
}

// A partial drawing's extent takes the parts placed in it: the axle's line
// and its placed gear, widened by 1 %, become the drawing's area.
TEST_F(PartialDrawingsTest, AStoresExtentTakesThePartsPlacedInIt) {
  Open();
  PartDrawing& d = *d_;
  const int axle = d.Store(kAxle);
  Click(axle);
  ASSERT_EQ(bar_->GetCurrentStore(), axle);
  DRect area{};
  d.fig->GetFigInt()->GetArea(&area);
  EXPECT_NEAR(area.minX, -30.6, 1e-9);
  EXPECT_NEAR(area.minY, -0.15, 1e-9);
  EXPECT_NEAR(area.maxX, 30.6, 1e-9);
  EXPECT_NEAR(area.maxY, 15.15, 1e-9) << "the placed gear reaches y 15";
}

TEST_F(PartialDrawingsTest, AnEditShowsInEveryPlacementAfterTheWriteBack) {
  Open();
  PartDrawing& d = *d_;
  const int gear = d.Store(kGear);
  d.Line(gear, DtLine{{5, 5}, {15, 5}});
  const std::vector<DWORD> before = d.Links(d.std);

  ASSERT_EQ(CRoPellis::WriteBackPartialDrawing(d.fig, gear), 1);
  EXPECT_EQ(d.arr.Find(kGear), d.gear);
  EXPECT_EQ(d.LinesUnder(d.arrNo, d.gear), 3);
  // Every placement, the nested one too, still names the same definition.
  EXPECT_EQ(d.Links(d.std), before);
  EXPECT_EQ(d.Links(d.arrNo), (std::vector<DWORD>{0, 0, d.gear}));
  EXPECT_EQ(CRoPellis::WriteBackPartialDrawing(d.fig, d.std), 0);  // no partial drawing
}

TEST_F(PartialDrawingsTest, SaveAndReopenKeepTheDrawingApartFromTheEdit) {
  PartDrawing& d = *d_;
  const std::string plain = dir_.Path("plain.zpw"), edited = dir_.Path("edited.zpw");
  ASSERT_EQ(d.fig->Save(plain.c_str(), 0, nullptr), 1);
  Open();
  const int gear = d.Store(kGear);
  d.Line(gear, DtLine{{5, 5}, {15, 5}});
  ASSERT_EQ(CRoPellis::WriteBackPartialDrawing(d.fig, gear), 1);
  for (int no : {d.Store(kAxle), gear}) ASSERT_EQ(app_->ClosePartialDrawing(no, d.fig), 1);
  ASSERT_EQ(d.fig->Save(edited.c_str(), 0, nullptr), 1);

  CRoFig before, after;
  ASSERT_EQ(before.Load(plain.c_str(), 0, 1), 1);
  ASSERT_EQ(after.Load(edited.c_str(), 0, 1), 1);
  CRoDtbCtrl* a = before.GetDtbCtrl();
  CRoDtbCtrl* b = after.GetDtbCtrl();
  std::vector<int> stores;
  EXPECT_EQ(CRoPellis::GetPartialDrawings(&after, &stores), 1);  // no partial drawing was saved
  // The standard store is the same record for record, placements included.
  const int sa = a->FindName(DTBCTRL_STANDARD_NAME), sb = b->FindName(DTBCTRL_STANDARD_NAME);
  ASSERT_EQ(a->GetRecordCount(sa), b->GetRecordCount(sb));
  for (DWORD r = 1; r <= static_cast<DWORD>(a->GetRecordCount(sa)); ++r) {
    CRoDtbRecord x, y;
    const int got = a->Read(sa, r, &x);
    ASSERT_EQ(b->Read(sb, r, &y), got) << r;
    if (got < 0) continue;  // a continuation cell
    EXPECT_EQ(std::memcmp(x.GetDtbRecordPtr(), y.GetDtbRecordPtr(), 40), 0) << r;
    const _ArrangeExAttr* ex = CRoArrangeProc::GetArrangeExAttr(&x);
    const _ArrangeExAttr* ey = CRoArrangeProc::GetArrangeExAttr(&y);
    ASSERT_EQ(ex != nullptr, ey != nullptr);
    if (ex != nullptr) {
      EXPECT_EQ(std::memcmp(ex, ey, sizeof *ex), 0) << r;
    }
  }
  // The gear's definition holds the edit, the axle's is unchanged.
  CRoArrangeCtrl arrA(&before), arrB(&after);
  const int na = arrA.GetArrangeDtbNo(), nb = arrB.GetArrangeDtbNo();
  using brask_test::LinesUnder;
  EXPECT_EQ(LinesUnder(a, na, arrA.Find(kGear)), 2);
  EXPECT_EQ(LinesUnder(b, nb, arrB.Find(kGear)), 3);
  EXPECT_EQ(LinesUnder(b, nb, arrB.Find(kAxle)), LinesUnder(a, na, arrA.Find(kAxle)));
}

TEST_F(PartialDrawingsTest, ClosingTabsAndStores) {
  Open();
  PartDrawing& d = *d_;
  const int gear = d.Store(kGear), axle = d.Store(kAxle);
  // The paper tab offers no menu; close-all only with more than two tabs.
  EXPECT_TRUE(bar_->MenuFor(0).empty());
  EXPECT_EQ(bar_->MenuFor(1), (std::vector<int>{CChildFrameBar::ID_CLOSE_TAB, CChildFrameBar::ID_CLOSE_ALL}));
  // Closing the selected partial drawing selects the tab before it.
  Click(axle);
  bar_->OnCommand(CChildFrameBar::ID_CLOSE_TAB, bar_->FindTab(axle));
  EXPECT_EQ(d.set->GetPtr(axle), nullptr);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"用紙", "Gear"}));
  EXPECT_EQ(d.set->GetActiveDtbNo(), gear);
  EXPECT_EQ(bar_->GetTabWnd()->currentIndex(), 1);
  EXPECT_EQ(bar_->MenuFor(1), (std::vector<int>{CChildFrameBar::ID_CLOSE_TAB}));
  // Hidden, a partial drawing leaves the list and its tab; shown, both come back.
  EXPECT_EQ(app_->ShowPartialDrawing(gear, d.fig, 1), 1);
  EXPECT_EQ(CRoPellis::GetPartialDrawings(d.fig, nullptr), 1);
  EXPECT_EQ(bar_->FindTab(gear), -1);
  EXPECT_EQ(app_->ShowPartialDrawing(gear, d.fig, 0), 1);
  EXPECT_EQ(bar_->FindTab(gear), 1);
  // Only "Pellis::" stores are closed or get tabs.
  const int other = d.set->Create("Sheet 2");
  EXPECT_EQ(app_->ClosePartialDrawing(other, d.fig), 0);
  EXPECT_EQ(app_->ShowPartialDrawing(other, d.fig, 1), 0);
  EXPECT_EQ(bar_->AddTab(other), 0);
  EXPECT_EQ(app_->ClosePartialDrawing(d.std, d.fig), 0);
  EXPECT_THROW(
      {
        try {
          bar_->GetTabInfo(999);
        } catch (CException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
}

// Only the standard store and the shown partial drawings can be made active;
// any other number is refused and leaves every store as it was.
TEST_F(PartialDrawingsTest, ActivatingAStoreOutsideTheListIsRefusedAndChangesNothing) {
  Open();
  PartDrawing& d = *d_;
  const int gear = d.Store(kGear), axle = d.Store(kAxle);
  ASSERT_EQ(app_->ActivatePartialDrawing(d.fig, gear, 0), 1);
  ASSERT_EQ(app_->ShowPartialDrawing(axle, d.fig, 1), 1);
  const int sheet = d.set->Create("Sheet 2");
  const int work = d.set->Create("Pellis::BaseModule::Figure::Work");
  d.set->GetPtr(work)->SetCondition(d.set->GetPtr(work)->GetCondition() | pellis_partial::kCondWork);
  struct Look {
    DWORD condition;
    int colour;
    bool operator==(const Look&) const = default;
  };
  auto looks = [&] {
    std::vector<Look> out;
    for (int no : {d.std, gear, axle, sheet, work})
      out.push_back({d.set->GetPtr(no)->GetCondition(), d.set->GetPtr(no)->GetColorNo()});
    return out;
  };
  const std::vector<Look> before = looks();
  const int current = bar_->GetCurrentStore();
  for (int no : {axle, sheet, work, 999, -5}) {
    SCOPED_TRACE(no);
    EXPECT_EQ(app_->ActivatePartialDrawing(d.fig, no, 1), 0);
    EXPECT_EQ(d.set->GetActiveDtbNo(), gear);
    EXPECT_TRUE(looks() == before);
    EXPECT_EQ(bar_->GetCurrentStore(), current);
  }
  EXPECT_EQ(app_->ActivatePartialDrawing(d.fig, d.std, 1), 1);
  EXPECT_EQ(d.set->GetActiveDtbNo(), d.std);
}

// Selecting a partial drawing's tab gives the drawing the scale of the part's
// placement and tip sizes divided by it; the paper tab brings back the saved
// ones. A tab without a second area and an active store without a tab leave
// the drawing's and the window's areas alone.
TEST_F(PartialDrawingsTest, ATabsStoreSetsTheScaleAndTipSizesAndAStoreWithoutATabLeavesTheArea) {
  Open();
  PartDrawing& d = *d_;
  const int gear = d.Store(kGear);
  CRoTipInfoCtrl* tips = d.fig->GetTipInfoCtrl();  // sizes kept as floats
  ASSERT_NE(tips, nullptr);
  pellis_partial::SaveOrgSize org{1, 50, 0.02, 3 * 0.02, 4 * 0.02, 2 * 0.02};
  d.set->GetPtr(d.std)->SetAttr(pellis_partial::kSaveOrgSize, &org, sizeof org);
  _ArrangeExAttr placed{};
  placed.Zoom = DPoint{0.25, 0.5};  // the larger factor, 1/2, is the part's scale
  d.set->GetPtr(gear)->SetAttr(pellis_partial::kNodeLocateData, &placed, sizeof placed);
  Click(gear);
  int n = 0, den = 0;
  EXPECT_DOUBLE_EQ(d.fig->GetFigInt()->GetFigScale(&n, &den), 0.5);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(den, 2);
  DSize arrow{0, 0};
  tips->GetTipSize(&arrow);
  EXPECT_NEAR(tips->GetTipSize(), 0.12, 1e-6);
  EXPECT_NEAR(arrow.cx, 0.16, 1e-6);
  EXPECT_NEAR(arrow.cy, 0.08, 1e-6);
  Click(d.std);
  EXPECT_DOUBLE_EQ(d.fig->GetFigInt()->GetFigScale(&n, &den), 0.02);
  EXPECT_EQ(den, 50);
  EXPECT_NEAR(tips->GetTipSize(), 3, 1e-6);

  // A tab added again (hidden, then shown) has no second area: selecting it
  // leaves the drawing's own area, which is saved with it, as it was.
  ASSERT_EQ(app_->ShowPartialDrawing(gear, d.fig, 1), 1);
  ASSERT_EQ(app_->ShowPartialDrawing(gear, d.fig, 0), 1);
  DRect area{}, now{};
  d.fig->GetFigInt()->GetArea(&area);
  ASSERT_GT(area.maxX, area.minX);
  EXPECT_EQ(bar_->SelectStore(gear, 1), 1);
  d.fig->GetFigInt()->GetArea(&now);
  EXPECT_DOUBLE_EQ(now.minX, area.minX);
  EXPECT_DOUBLE_EQ(now.maxX, area.maxX);
  EXPECT_DOUBLE_EQ(now.maxY, area.maxY);

  const int sheet = d.set->Create("Sheet 2");
  ASSERT_EQ(d.set->SetActiveDtbNo(sheet), 1);
  const DRect before = d.ViewArea();
  bar_->SetFig(d.fig);
  EXPECT_EQ(bar_->FindTab(sheet), -1);
  const DRect after = d.ViewArea();
  EXPECT_DOUBLE_EQ(after.minX, before.minX);
  EXPECT_DOUBLE_EQ(after.maxX, before.maxX);
  EXPECT_DOUBLE_EQ(after.maxY, before.maxY);
}

TEST_F(PartialDrawingsTest, TheBarSitsAtTheTopOfTheDrawingWindow) {
  ASSERT_EQ(CRoPellis::CreatePartialDrawings(d_->fig), 1);
  QMdiSubWindow sub;
  auto* content = new QWidget;
  sub.setWidget(content);
  CFrameWnd frame;
  frame.m_hWnd = system_->Attach(&sub);
  CChildFrameBar* bar = CChildFrameBar::Create(&frame, true);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(CChildFrameBar::Find(&frame), bar);
  bar->SetFig(d_->fig);
  sub.resize(400, 300);
  sub.show();
  QApplication::processEvents();
  // The tabs fill the thin bar, which stands above the window's content.
  EXPECT_EQ(bar->GetTabWnd()->count(), 3);
  EXPECT_EQ(bar->height(), 24);
  EXPECT_EQ(bar->GetTabWnd()->height(), 24);
  EXPECT_EQ(content->parentWidget(), bar->parentWidget());
  EXPECT_LE(bar->geometry().bottom(), content->geometry().top());
  // The active tab's caption is bold: more ink than when it is not active.
  QTabBar* tabs = bar->GetTabWnd();
  auto ink = [&](int index) {
    const QImage shot = tabs->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r = tabs->tabRect(index).adjusted(2, 2, -2, -2);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (qGray(shot.pixel(x, y)) < 96) ++n;
    return n;
  };
  tabs->setCurrentIndex(1);
  QApplication::processEvents();
  const int active = ink(1);
  tabs->setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_GT(active, ink(1) * 11 / 10) << "bold when active";
  CFrameWnd windowless;
  EXPECT_EQ(CChildFrameBar::Create(&windowless, true), nullptr);
}

// Opening a drawing keeps its layers as they opened, in data that is not
// saved with it, and shows its active store as the active one.
TEST_F(PartialDrawingsTest, OpeningADrawingKeepsItsInitialLayerStateAndActivatesItsStore) {
  PartDrawing& d = *d_;
  roGetFigManager()->SetActive(d.fig);
  CRoLayerCtrl* layers = d.fig->GetLayerCtrl();
  ASSERT_GE(layers->GetCount(), 1);
  CDocument doc;
  EXPECT_EQ(app_->OnLoadDocument(&doc, "図面.zpw"), 1);
  EXPECT_EQ(app_->GetBusyCount(), 0);

  CRoExtraData* data = d.fig->GetExtraDataCtrl()->GetData(CRoPellis::kInitLayerStatus);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->IsNoSave());
  CMemFile file(static_cast<BYTE*>(data->GetBasePtr()), data->GetSize());
  CArchive ar(&file, CArchive::load);
  int version = 0, count = 0;
  ar >> version >> count;
  EXPECT_EQ(version, 1);
  EXPECT_EQ(count, layers->GetCount());
  for (int i = 0; i < count; ++i) {
    CString name;
    int condition = -1;
    ar >> name >> condition;
    EXPECT_EQ(name, layers->GetAt(i)->GetName()) << i;
    EXPECT_EQ(condition, layers->GetAt(i)->GetCondition()) << i;
  }
  ar.Close();

  // The standard store is active and shown so; the partial drawings are made.
  EXPECT_EQ(d.set->GetActiveDtbNo(), d.std);
  EXPECT_EQ(d.set->GetPtr(d.std)->GetColorNo(), -1);
  EXPECT_EQ(CRoPellis::GetPartialDrawings(d.fig, nullptr), 3);
}

// The application answers for a drawing window's tab bar.
TEST_F(PartialDrawingsTest, TheTabOfAWindowIsSelectedAndToldThroughTheApplication) {
  ASSERT_EQ(CRoPellis::CreatePartialDrawings(d_->fig), 1);
  QMdiSubWindow sub;
  sub.setWidget(new QWidget);
  CFrameWnd frame;
  frame.m_hWnd = system_->Attach(&sub);
  CRoApp* app = app_;
  EXPECT_EQ(app->GetTabDtbNo(&frame, d_->fig), -1) << "no tab bar yet";
  EXPECT_EQ(app->SelectTabDtbNo(&frame, d_->fig, d_->std, 1), 0);
  CChildFrameBar* bar = CChildFrameBar::Create(&frame, true);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(CRoPellis::GetFrameBar(&frame), bar);
  const int gear = d_->Store(kGear);
  EXPECT_EQ(app->SelectTabDtbNo(&frame, d_->fig, gear, 1), 1);
  EXPECT_EQ(bar->GetFig(), d_->fig);
  EXPECT_EQ(app->GetTabDtbNo(&frame, d_->fig), gear);
  EXPECT_EQ(app->GetTabDtbNo(&frame, nullptr), gear);
  // Another window made the standard store active; activating this window
  // brings its tab's store back.
  app_->ActivatePartialDrawing(d_->fig, d_->std, 0);
  ASSERT_EQ(d_->set->GetActiveDtbNo(), d_->std);
  CView view;
  frame.SetActiveView(&view);
  EXPECT_EQ(app->OnActivateView(0, &view, nullptr), 1);
  EXPECT_EQ(d_->set->GetActiveDtbNo(), d_->std) << "a deactivation changes nothing";
  EXPECT_EQ(app->OnActivateView(1, &view, nullptr), 1);
  EXPECT_EQ(d_->set->GetActiveDtbNo(), gear);
  frame.SetActiveView(nullptr);
  std::vector<CChildFrameBar*> bars;
  EXPECT_EQ(app_->GetFrameBars(d_->fig, &bars, 0), 1);
  EXPECT_EQ(bars, std::vector<CChildFrameBar*>{bar});
  bar->SetFig(nullptr);
  EXPECT_EQ(app->GetTabDtbNo(&frame, d_->fig), -1) << "the bar shows no drawing";
  EXPECT_EQ(app_->GetFrameBars(d_->fig, &bars, 0), 0);
}

// One document showing the drawing in one window; closing a document is recorded.
struct OneDocHost : CRoFigManagerHost {
  CRoFig* fig = nullptr;
  CDocument doc;
  HWND window = reinterpret_cast<HWND>(uintptr_t(0x77));
  std::vector<CDocument*> closed;
  void GetDocuments(std::vector<CDocument*>& out) override { out = {&doc}; }
  void GetViewWindows(CDocument* d, std::vector<HWND>& out) override {
    out.clear();
    if (d == &doc) out.push_back(window);
  }
  CString GetDocumentPath(CDocument*) override { return CString(); }
  CRoFig* GetFigOfWindow(HWND h) override { return h == window ? fig : nullptr; }
  HWND GetWindowHandle(CWnd*) override { return nullptr; }
  void CloseDocument(CDocument* d) override { closed.push_back(d); }
};

TEST_F(PartialDrawingsTest, ClosingTheDrawingLetsGoOfItsPartialDrawings) {
  Open();
  OneDocHost host;
  host.fig = d_->fig;
  CRoFigManager::SetHost(&host);
  // A drawing opened as a part of this one, with a document of its own elsewhere.
  CRoFig* child = d_->mgr->GetAt(d_->mgr->Add(nullptr, 8));
  child->SetFigFather(d_->fig, d_->arrNo, d_->gear, 1);
  app_->OnCloseDocument(&host.doc);
  EXPECT_EQ(bar_->GetFig(), nullptr);
  EXPECT_EQ(bar_->GetTabWnd()->count(), 0);
  EXPECT_EQ(child->GetFigFather(), nullptr);
  EXPECT_EQ(d_->fig->GetChildCount(), 0);
  EXPECT_TRUE(host.closed.empty());  // the child had no document: unlinked, left open
  CRoFigManager::SetHost(nullptr);
  d_->mgr->Remove(child);
}

// An application that counts the documents the command manager reports changed.
class ChangedDocuments : public CRoApp {
 public:
  ChangedDocuments() : CRoApp("Changed\nChanged\nChanged", 0, 0) {}
  int OnChangedDocument(CDocument* pDoc) override {
    told.push_back(pDoc);
    return CRoApp::OnChangedDocument(pDoc);
  }
  std::vector<CDocument*> told;
};

// A tab clicked, closed or all closed activates its store with its tabs: the
// command manager tells the applications and commands of the changed document.
TEST_F(PartialDrawingsTest, ATabChangeIsToldThroughTheCommandManager) {
  Open();
  OneDocHost host;
  host.fig = d_->fig;
  CRoFigManager::SetHost(&host);
  ChangedDocuments changed;
  const int gear = d_->Store(kGear), axle = d_->Store(kAxle);
  Click(gear);
  EXPECT_EQ(changed.told, std::vector<CDocument*>{&host.doc}) << "a click";
  changed.told.clear();
  Click(axle);
  bar_->OnCommand(CChildFrameBar::ID_CLOSE_TAB, bar_->FindTab(axle));
  EXPECT_EQ(d_->set->GetActiveDtbNo(), gear);
  EXPECT_EQ(changed.told.size(), 2u) << "the click, then the tab before the closed one";
  changed.told.clear();
  ASSERT_EQ(CRoPellis::CreatePartialDrawings(d_->fig), 1);
  bar_->SetFig(d_->fig);
  ASSERT_GT(bar_->GetTabWnd()->count(), 2);
  bar_->OnCommand(CChildFrameBar::ID_CLOSE_ALL, 0);
  EXPECT_EQ(d_->set->GetActiveDtbNo(), d_->std);
  EXPECT_FALSE(changed.told.empty()) << "closing all";
  CRoFigManager::SetHost(nullptr);
}

TEST_F(PartialDrawingsTest, CaptionsFromStoreNames) {
  PartDrawing& d = *d_;
  const struct {
    const char* store;
    const char* caption;
  } cases[] = {
      {"Pellis::BaseModule::Figure::Bolt", "Bolt"},
      {"Pellis::BaseModule::Symbol::Arrow", "Arrow"},
      {"Pellis::BaseModule::Figure::[#3]_A&B", "A&&B"},
      {"Pellis::BaseModule::Figure::[#12]_表&", "表&&"},
      {"Pellis::BaseModule::Figure::[#]_Plate", "Plate"},
      {"Pellis::BaseModule::Figure::[#a]b]_c", "[#a]b]_c"},
      {"Pellis::BaseModule::Figure::[#3]_", ""},
      {"Pellis::BaseModule::Figure::DXF_Model_Space", "モデル"},
      {"Pellis::Nothing", ""},
      {"Other::BaseModule::Figure::Bolt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.store);
    const int no = d.set->Create(brask::Utf8ToCp932(c.store).c_str());  // store names are code page 932
    ASSERT_GE(no, 0);
    EXPECT_EQ(Shown(pellis_partial::GetTabCaption(d.fig, no)), c.caption);
  }
  EXPECT_EQ(Shown(pellis_partial::GetTabCaption(d.fig, d.std)), "用紙");
  d.fig->GetFigInt()->SetFigInfoString("Name", "Plan");
  EXPECT_EQ(Shown(pellis_partial::GetTabCaption(d.fig, d.std)), "Plan");
}

// A partial drawing's extent covers what the drawing's display mask shows.
TEST_F(PartialDrawingsTest, AStoresExtentLeavesOutWhatTheDisplayMaskHides) {
  PartDrawing& d = *d_;
  const int no = d.set->Create("Pellis::BaseModule::Figure::Plate");
  ASSERT_GT(no, 0);
  d.Line(no, DtLine{{0, 0}, {100, 50}});
  const DtArc far{{1000, 1000}, 5, 0, 360, DTARC_FULL};
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  ASSERT_GT(d.set->Write(no, 0xFFFF, &far, &ink), 0);
  DRect area{};
  ASSERT_EQ(pellis_partial::GetStoreArea(d.fig, no, &area), 1);
  EXPECT_GT(area.maxX, 1000) << "arcs shown";
  d.fig->GetFigInt()->GetElemMask()->SetEtypeOFF(DTB_ETYPE_ARC, 0);
  ASSERT_EQ(pellis_partial::GetStoreArea(d.fig, no, &area), 1);
  EXPECT_NEAR(area.minX, -1, 1e-9);
  EXPECT_NEAR(area.maxX, 101, 1e-9);
  EXPECT_NEAR(area.maxY, 50.5, 1e-9);
  d.fig->GetFigInt()->GetElemMask()->SetEtypeON(DTB_ETYPE_ARC, 0);
}

TEST_F(PartialDrawingsTest, ADrawingWithoutPartsGetsNoPartialDrawings) {
  CRoFig plain;
  EXPECT_EQ(CRoPellis::CreatePartialDrawings(&plain), 0);
  CRoDtbCtrl* set = plain.GetDtbCtrl();
  EXPECT_EQ(set->GetPtr(DTBCTRL_STANDARD_NAME)->GetAttr(pellis_partial::kSaveOrgSize, nullptr), nullptr);
  EXPECT_EQ(CRoPellis::GetPartialDrawings(&plain, nullptr), 1);
  EXPECT_EQ(CRoPellis::CreatePartialDrawings(nullptr), 0);
  EXPECT_EQ(CRoPellis::GetPartialDrawings(nullptr, nullptr), -1);
}

// A saved placement is taken by its fields: the bytes after them, which old
// files may fill with anything, never reach the store's transform.
TEST_F(PartialDrawingsTest, ASavedPlacementIsTakenWithoutTheBytesAfterItsFields) {
  Open();
  PartDrawing& d = *d_;
  const int gear = d.Store(kGear);
  ASSERT_GT(gear, 0);
  CRoArrangeParam saved;
  saved.Pos = DPoint{7, 3};
  unsigned char block[sizeof(ArrangeParam)];
  std::memcpy(block, static_cast<const ArrangeParam*>(&saved), sizeof block);
  std::memset(block + ARRANGE_PARAM_STORED_SIZE, 0xA5, sizeof block - ARRANGE_PARAM_STORED_SIZE);
  d.set->GetPtr(gear)->SetAttr("BaseModule::Figure::ArrangeSave", block, sizeof block);
  app_->ActivatePartialDrawing(d.fig, gear, 0);
  ArrangeParam now{};
  ASSERT_EQ(d.set->GetPtr(gear)->GetArrangeParam(&now), 1);
  EXPECT_EQ(now.Pos.x, 7.0);
  EXPECT_EQ(now.Pos.y, 3.0);
  const unsigned char* rest = reinterpret_cast<const unsigned char*>(&now) + ARRANGE_PARAM_STORED_SIZE;
  EXPECT_EQ(std::count(rest, rest + sizeof now - ARRANGE_PARAM_STORED_SIZE, 0), int(sizeof now - ARRANGE_PARAM_STORED_SIZE));
  // Every record of the store resolves under the store's transform.
  const int out = d.set->Create("OUT DTB");
  CRoArrangeParam t;
  t.Init(d.fig, d.set->GetPtr(gear), nullptr);
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(gear)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(gear, a, &r) < 0 || r.IsDelete() || r.GetLevel() != 0) continue;
    EXPECT_EQ(r.Resolve(d.set, out, &t), 1) << a;
  }
  EXPECT_GT(d.set->GetRecordCount(out), 0);
}

}  // namespace partial_drawings_test
