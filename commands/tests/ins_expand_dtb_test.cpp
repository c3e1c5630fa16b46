// commands/view/QoCmdInsExpandDtb.cpp: opening a placed part's definition as
// a partial drawing of the same drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PartDrawing.h"
#include "ServerTestKit.h"
#include "command/RoNavi.h"
#include "win/winhandle.h"
#include "database/RoUndoCtrl.h"
#include "ui/uiframe.h"
#include "ui/uisingledoc.h"
#include "view/QoCmdInsExpandDtb.h"

namespace {

using brask_test::kAxle;
using brask_test::kGear;
using brask_test::PartDrawing;

// The first record of the store whose placement names the definition.
CRoDtbRecord PlacementOf(PartDrawing& d, int no, DWORD def) {
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(no)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(no, a, &r) < 0 || r.IsDelete()) continue;
    const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&r);
    if (e != nullptr && e->Link == def) return r;
  }
  ADD_FAILURE() << "no placement";
  return CRoDtbRecord();
}

CRoDtbRecord Record(PartDrawing& d, int no, DWORD a) {
  CRoDtbRecord r;
  EXPECT_GE(d.set->Read(no, a, &r), 0);
  return r;
}

// The first line record under the node.
CRoDtbRecord LineUnder(PartDrawing& d, int no, DWORD node) {
  for (DWORD a = node + 1; a <= static_cast<DWORD>(d.set->GetRecordCount(no)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(no, a, &r) >= 0 && r.IsLineType() && r.GetDtbRecordPtr()->father == node) return r;
  }
  ADD_FAILURE() << "no line";
  return CRoDtbRecord();
}

int StoreCount(PartDrawing& d) {
  int n = 0;
  for (int no = d.set->GetNextDtbNo(-1); no >= 0; no = d.set->GetNextDtbNo(no)) ++n;
  return n;
}

TEST(InsExpandDtbTest, OpensAPartOnceThenOnlyShowsIt) {
  PartDrawing d;
  CRoUndoCtrl* undo = d.fig->GetUndoCtrl();
  ASSERT_EQ(undo->Enable(1), 1);
  CRoDtbRecord placement = PlacementOf(d, d.std, d.gear);
  CRoDtbRecord definition = Record(d, d.arrNo, d.gear);

  ASSERT_EQ(CQoCmdInsExpandDtb::OpenDefinition(d.fig, &placement, &definition), 1);
  const int store = d.Store(kGear);
  ASSERT_GT(store, 0);
  EXPECT_GT(d.set->GetRecordCount(store), 0);
  DWORD size = 0;
  const void* locate = d.set->GetPtr(store)->GetAttr("Pellis::NodeLocateData", &size);
  ASSERT_NE(locate, nullptr);
  ASSERT_EQ(size, sizeof(_ArrangeExAttr));
  EXPECT_EQ(std::memcmp(locate, CRoArrangeProc::GetArrangeExAttr(&placement), size), 0);
  EXPECT_EQ(undo->IsEnable(), 1);
  EXPECT_EQ(undo->GetBlockCount(), 0);

  const int stores = StoreCount(d);
  EXPECT_EQ(CQoCmdInsExpandDtb::OpenDefinition(d.fig, &placement, &definition), 0);
  EXPECT_EQ(StoreCount(d), stores);
}

// Lines of a store's records, by layer, in record order.
std::vector<int> LineLayers(PartDrawing& d, int no) {
  std::vector<int> layers;
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(no)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(no, a, &r) >= 0 && !r.IsDelete() && r.IsLineType()) layers.push_back(r.GetLayNo());
  }
  return layers;
}

TEST(InsExpandDtbTest, ASymbolGoesOntoItsPlacementsLayerAndAPartKeepsItsOwnLayers) {
  struct Case {
    const char* node;
    std::vector<int> layers;  // of the copied lines
  };
  const Case cases[] = {
      {"BaseModule::Symbol::Bolt", {3, 3}},
      {"BaseModule::Figure::Plate", {1, 0xFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    PartDrawing d;
    _ArrangeExAttr e{};
    e.Zoom = DPoint{1, 1};
    const DWORD def = d.arr.WriteBegin(d.arrNo, -1, c.node, 0, &e, nullptr);
    const LinAttr ink{1, 0, 0, 0, 0, 0};
    const DtLine onOne{{0, 0}, {10, 0}}, onNone{{0, 0}, {0, 10}};
    ASSERT_GT(d.set->Write(d.arrNo, 1, &onOne, &ink), 0);
    ASSERT_GT(d.set->Write(d.arrNo, 0xFFFF, &onNone, &ink), 0);
    d.arr.WriteEnd(d.arrNo);
    _ArrangeExAttr at{};
    at.Zoom = DPoint{1, 1};
    at.Pos = DPoint{50, 50};
    at.Link = def;
    ASSERT_GT(d.arr.WriteBegin(d.std, 3, c.node, 0, &at, nullptr), 0u);
    d.arr.WriteEnd(d.std);
    CRoDtbRecord placement = PlacementOf(d, d.std, def);
    ASSERT_EQ(placement.GetLayNo(), 3);
    CRoDtbRecord definition = Record(d, d.arrNo, def);
    ASSERT_EQ(CQoCmdInsExpandDtb::OpenDefinition(d.fig, &placement, &definition), 1);
    const int store = d.Store(c.node);
    ASSERT_GT(store, 0);
    EXPECT_EQ(LineLayers(d, store), c.layers);
  }
}

TEST(InsExpandDtbTest, RefusalsOpenNothingAndRestoreUndo) {
  struct Case {
    const char* name;
    int undoOn;
    bool nested;       // a placement inside a definition stands in for the definition
    bool storeByName;  // a store named like the part exists
    bool noName;       // the definition has lost its node name
    bool noRecord;     // the definition's element number names no record: nothing is copied
  };
  const Case cases[] = {
      {"definition that refers to another", 1, true, false, false, false},
      {"store named like the part", 1, false, true, false, false},
      {"store named like the part, undo off", 0, false, true, false, false},
      {"definition without a node name", 1, false, false, true, false},
      {"definition whose record is gone", 1, false, false, false, true},
      {"definition whose record is gone, undo off", 0, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartDrawing d;
    // One step of history, which an attempt past the first checks drops.
    CRoUndoCtrl* undo = d.fig->GetUndoCtrl();
    undo->Enable(1);
    ASSERT_EQ(undo->StartBlock("線"), 0);
    const DtLine line{{0, 0}, {5, 0}};
    const LinAttr attr{};
    ASSERT_GT(d.set->Write(d.std, 0, &line, &attr), 0);
    undo->EndBlock("線");
    const int history = undo->GetBlockCount();
    ASSERT_GT(history, 0);
    undo->Enable(c.undoOn);
    const bool pastStepOne = c.nested || c.noRecord;
    if (c.storeByName) {
      ASSERT_GT(d.set->Create(kGear), 0);
    }
    CRoDtbRecord placement = PlacementOf(d, d.std, d.gear);
    CRoDtbRecord definition = c.nested ? PlacementOf(d, d.arrNo, d.gear) : Record(d, d.arrNo, d.gear);
    if (c.noName) {
      // A node whose name text is empty, as a damaged file can hold.
      ASSERT_NE(definition.GetDtNode(), nullptr);
      *reinterpret_cast<char*>(definition.GetDtbRecordPtr()->string.data) = 0;
    }
    if (c.noRecord) definition.SetElemNo(0xFFFFF);
    const int stores = StoreCount(d);
    EXPECT_EQ(CQoCmdInsExpandDtb::OpenDefinition(d.fig, &placement, &definition), 0);
    EXPECT_EQ(StoreCount(d), stores);
    EXPECT_LT(d.set->FindName((std::string("Pellis::") + kGear).c_str()), 0);
    EXPECT_EQ(d.fig->GetUndoCtrl()->IsEnable(), c.undoOn);
    if (c.undoOn) EXPECT_EQ(undo->GetBlockCount(), pastStepOne ? 0 : history);
  }
}

TEST(InsExpandDtbTest, PicksOnlyPlacedSymbolsAndParts) {
  PartDrawing d;
  CRoDtbRecord part = PlacementOf(d, d.std, d.axle);
  EXPECT_EQ(CQoCmdInsExpandDtb::SchElemEntryCheckFunc(nullptr, nullptr, 0, part.GetDtbRecordPtr()), 1);
  CRoDtbRecord line = LineUnder(d, d.arrNo, d.gear);
  EXPECT_EQ(CQoCmdInsExpandDtb::SchElemEntryCheckFunc(nullptr, nullptr, 0, line.GetDtbRecordPtr()), 0);
  DtbRecord plain = *part.GetDtbRecordPtr();
  plain.condition &= ~0x80000000u;  // names no entity procedure
  EXPECT_EQ(CQoCmdInsExpandDtb::SchElemEntryCheckFunc(nullptr, nullptr, 0, &plain), 0);
  EXPECT_EQ(CQoCmdInsExpandDtb::SchElemEntryCheckFunc(nullptr, nullptr, 0, nullptr), 0);
}

// The command in the manager: a pick of a part placed in the standard store
// (number 0) opens its definition under the hourglass, asks the plug-in to
// show the new store and ends.
class InsExpandCommandTest : public server_test::ServerTest {
 protected:
  // An application that notes the shown stores with the wait count and the
  // active drawing's undo switch of that moment.
  class ShowLog : public command_test::TestApp {
   public:
    using TestApp::TestApp;
    void OnNotifyUIControl(int nKind, int nCode, long lValue) override {
      if (nKind != 102 || nCode != 101) return;
      const int* pair = brask::LookupTokenAs<int>(lValue, "int[2]");
      shown.push_back({pair != nullptr ? pair[1] : -1, AfxGetApp() != nullptr ? AfxGetApp()->m_nWaitCursorCount : -1});
      CRoFig* active = roGetFigManager()->GetActive();
      undoOn.push_back(active != nullptr && active->GetUndoCtrl() != nullptr ? active->GetUndoCtrl()->IsEnable() : -1);
    }
    std::vector<std::pair<int, int>> shown;  // store, wait count
    std::vector<int> undoOn;
  };
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(CQoCmdInsExpandDtb), nullptr, -1, 1, ROCMD_MENU1, "表示-部品展開\n部品展開");
    M()->InitCommand(0, module_, app_, nullptr);
    apps_.push_back(std::make_unique<ShowLog>("表示\n表示\n表示", UINT(ROAPP_RESIDENT), 1));
    log_ = static_cast<ShowLog*>(apps_.back().get());
  }
  ShowLog* log_ = nullptr;
};

TEST_F(InsExpandCommandTest, APickOpensThePartUnderTheHourglassAndShowsIt) {
  CWinApp app;  // the program's wait count
  PartDrawing d(fig_);
  ASSERT_NE(fig_->GetUndoCtrl(), nullptr);
  fig_->GetUndoCtrl()->Enable(1);
  const CRoDtbRecord placement = PlacementOf(d, d.std, d.gear);
  ASSERT_EQ(M()->Launch("CQoCmdInsExpandDtb", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CQoCmdInsExpandDtb, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  SchPoint pick{};
  pick.nKind = SCHPOINT_ELEM;
  pick.elem1 = SchElem{set_->GetPtr(d.std), placement.GetElemNo(), 0};
  cmd->GetNavi()->SetOldInfo(&pick, fig_, 0);
  cmd->OnCadEvent(eventInputElement, 0);
  const int store = d.Store(kGear);
  ASSERT_GT(store, 0);
  ASSERT_EQ(log_->shown.size(), 1u);
  EXPECT_EQ(log_->shown[0].first, store);
  EXPECT_GT(log_->shown[0].second, 0) << "the hourglass while the definition opens";
  EXPECT_EQ(log_->undoOn, std::vector<int>{1}) << "undo is back on when the plug-in shows the store";
  EXPECT_EQ(app.m_nWaitCursorCount, 0);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr) << "the command ended";
}

// After a change of drawing the pick searches the drawing the command now works on.
TEST_F(InsExpandCommandTest, AChangeOfDrawingTakesThePickToTheNewDrawing) {
  ASSERT_EQ(M()->Launch("CQoCmdInsExpandDtb", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CQoCmdInsExpandDtb, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->GetNavi()->GetFig(), fig_);
  PartDrawing other;
  roGetFigManager()->SetActive(other.fig);
  M()->OnChangedDocument(nullptr);
  EXPECT_EQ(cmd->GetCadFig(), other.fig);
  EXPECT_EQ(cmd->GetOpIndex(), 0);
  EXPECT_EQ(cmd->GetNavi()->GetFig(), other.fig);
  ASSERT_NE(cmd->GetNavi()->GetSchPtr(), nullptr);
  EXPECT_EQ(cmd->GetNavi()->GetSchPtr()->GetFig(), other.fig);
  M()->TerminateAll();
  roGetFigManager()->SetActive(fig_);
}

// The item is checked while the command runs and enabled only while a drawing
// is active in a host that shows several documents.
TEST_F(InsExpandCommandTest, TheItemNeedsAnActiveDrawingAndIsCheckedWhileItRuns) {
  CRoCommandRuntime* runtime = M()->GetRuntime("CQoCmdInsExpandDtb");
  ASSERT_NE(runtime, nullptr);
  auto item = [&] {
    CCmdUI ui;
    ui.m_nID = static_cast<UINT>(runtime->GetMenuID());
    CQoCmdInsExpandDtb::OnUpdateUIStatic(runtime, &ui);
    return std::make_pair(ui.m_bEnabled != 0, ui.m_nCheck);
  };
  EXPECT_EQ(item(), std::make_pair(true, 0));
  ASSERT_EQ(M()->Launch("CQoCmdInsExpandDtb", 0, 0), 1);
  EXPECT_EQ(item(), std::make_pair(true, 1));
  M()->TerminateAll();
  roGetFigManager()->SetActive(static_cast<CRoFig*>(nullptr));
  EXPECT_EQ(item(), std::make_pair(false, 0));
  roGetFigManager()->SetActive(fig_);
  // A host whose first document template shows one document at a time; the hosts own their templates.
  {
    CWinApp multiHost;
    multiHost.AddDocTemplate(new CDocTemplate);
    multiHost.AddDocTemplate(new CSingleDocTemplate);
    EXPECT_EQ(item(), std::make_pair(true, 0)) << "only the first template counts";
  }
  CWinApp singleHost;
  singleHost.AddDocTemplate(new CSingleDocTemplate);
  EXPECT_EQ(item(), std::make_pair(false, 0));
}

}  // namespace
