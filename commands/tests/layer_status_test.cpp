// commands/view/CadDrawLayerStatus.cpp and the load hook of
// roManager/command/RoCommandEvents.cpp: layer states kept in three slots per
// drawing in the user's settings, given back by name, and applied when a
// drawing is opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SampleDrawing.h"
#include "ServerTestKit.h"
#include "command/RoApp.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "settings/RoRegistry.h"
#include "view/CadDrawLayerStatus.h"

namespace {

// An application that keeps what the status bar was told.
class StatusApp : public CRoApp {
 public:
  StatusApp() : CRoApp("状態\n状態(&S)\n状態", 0, 1) {}
  void OnOutputStatusString(LPCSTR lpszText, int) override { shown.push_back(lpszText != nullptr ? lpszText : ""); }
  std::vector<std::string> shown;
};

struct LayerRow {
  const char* name;
  int condition;
  bool print;
};

class LayerStatusTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    for (CRuntimeClass* cls :
         {RUNTIME_CLASS(CCadDrawLayerStatusSave1), RUNTIME_CLASS(CCadDrawLayerStatusSave2),
          RUNTIME_CLASS(CCadDrawLayerStatusSave3), RUNTIME_CLASS(CCadDrawLayerStatusApply1),
          RUNTIME_CLASS(CCadDrawLayerStatusApply2), RUNTIME_CLASS(CCadDrawLayerStatusApply3),
          RUNTIME_CLASS(CCadDrawLayerStatusApplyLoadDocument)})
      Add(cls, "@BaseGroup::100", -1, 5, 0x105, "表示-レイヤ状態\nレイヤ状態");
    M()->InitCommand(0, module_, app_, nullptr);
    M()->AddApp(&status_);
    fig_->SetPathName(Drawing("平面図.zpw").c_str());
    Layers({{"壁", 1, true}, {"寸法", 2, true}, {"メモ", 0, false}});
    TakeEvents();
  }
  void TearDown() override {
    M()->RemoveApp(&status_);
    ServerTest::TearDown();
  }

  std::string Drawing(const std::string& name) const { return dir_.Path(name); }
  // The drawing's layers, in order, after any the table keeps.
  void Layers(const std::vector<LayerRow>& rows) {
    CRoLayerCtrl* lc = fig_->GetLayerCtrl();
    for (int i = lc->GetCount() - 1; i >= 0; --i) lc->Remove(i);
    first_ = lc->GetCount();
    for (size_t i = 0; i < rows.size(); ++i) {
      CRoLayer layer;
      layer.SetName(rows[i].name);
      layer.SetCondition(rows[i].condition);
      layer.SetPrint(rows[i].print);
      lc->Add(layer, static_cast<int>(i) + 1);
    }
  }
  // The layers set up, as name:condition and P when printed.
  std::vector<std::string> States() {
    std::vector<std::string> out;
    CRoLayerCtrl* lc = fig_->GetLayerCtrl();
    for (int i = first_; i < lc->GetCount(); ++i) {
      const CRoLayer* l = lc->GetAt(i);
      out.push_back(std::string(l->GetName().GetString()) + ":" + std::to_string(l->GetCondition()) +
                    (l->IsPrint() ? "P" : ""));
    }
    return out;
  }
  void SetAll(int condition, bool print) {
    CRoLayerCtrl* lc = fig_->GetLayerCtrl();
    for (int i = first_; i < lc->GetCount(); ++i) {
      lc->GetAt(i)->SetCondition(condition);
      lc->GetAt(i)->SetPrint(print);
    }
  }
  std::string LastStatus() const { return status_.shown.empty() ? "" : status_.shown.back(); }
  CCmdUI Update(const char* name, void (*callback)(CRoCommandRuntime*, CCmdUI*)) {
    CCmdUI ui;
    CRoCommandRuntime* r = M()->GetRuntime(name);
    ui.m_nID = static_cast<UINT>(r->GetMenuID());
    callback(r, &ui);
    return ui;
  }

  StatusApp status_;
  brask_test::ScratchDir dir_{"layerstatus"};
  int first_ = 0;
};

TEST_F(LayerStatusTest, SavedStatesComeBackByName) {
  const std::vector<std::string> saved = States();
  M()->Launch("CCadDrawLayerStatusSave1", 0, -1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(LastStatus(), "レイヤ状態1を保存しました。");
  SetAll(0, false);
  TakeEvents();
  M()->Launch("CCadDrawLayerStatusApply1", 0, -1);
  EXPECT_EQ(States(), saved);
  EXPECT_EQ(LastStatus(), "レイヤ状態1を適用しました。");
  // The layer pane and bar show the states again, and the launcher starts over.
  const std::vector<std::string> told = TakeEvents();
  EXPECT_NE(std::find_if(told.begin(), told.end(),
                         [](const std::string& e) { return e.find(":Notify 2,0,0") != std::string::npos; }),
            told.end());
}

TEST_F(LayerStatusTest, ARenamedOrMissingLayerIsSkippedAndNewOnesAreLeftAlone) {
  ASSERT_TRUE(roSaveLayerStatus(fig_, 2));
  // 寸法 is renamed, メモ removed, a new layer takes the old name's place in the order.
  Layers({{"壁", 0, false}, {"寸法2", 0, false}, {"新規", 0, false}});
  EXPECT_EQ(roApplyLayerStatus(fig_, 2), 1);
  EXPECT_EQ(States(), (std::vector<std::string>{"壁:1P", "寸法2:0", "新規:0"}));
  // Nothing matches: every layer stays as it is.
  Layers({{"A", 0, false}, {"B", 2, false}});
  M()->Launch("CCadDrawLayerStatusApply2", 0, -1);
  EXPECT_EQ(States(), (std::vector<std::string>{"A:0", "B:2"}));
  EXPECT_EQ(LastStatus(), "保存したレイヤと同じ名前のレイヤがありません。");
}

// The table adds no second layer of a name, but a drawing's file may hold one.
TEST_F(LayerStatusTest, LayersOfTheSameNameMatchInOrder) {
  auto sameNames = [this] {
    for (int i = first_; i < fig_->GetLayerCtrl()->GetCount(); ++i) fig_->GetLayerCtrl()->GetAt(i)->SetName("線");
  };
  Layers({{"a", 1, true}, {"b", 0, false}, {"c", 2, true}});
  sameNames();
  ASSERT_TRUE(roSaveLayerStatus(fig_, 1));
  // One of the three gone: the first two kept states go to the two that remain.
  Layers({{"a", 2, false}, {"b", 2, false}});
  sameNames();
  EXPECT_EQ(roApplyLayerStatus(fig_, 1), 2);
  EXPECT_EQ(States(), (std::vector<std::string>{"線:1P", "線:0"}));
}

TEST_F(LayerStatusTest, SlotsAreKeptPerSlotAndPerDrawingPath) {
  ASSERT_TRUE(roSaveLayerStatus(fig_, 1));
  SetAll(2, true);
  ASSERT_TRUE(roSaveLayerStatus(fig_, 3));
  EXPECT_TRUE(roHasLayerStatus(fig_, 1));
  EXPECT_FALSE(roHasLayerStatus(fig_, 2));
  EXPECT_TRUE(roHasLayerStatus(fig_, 3));
  // Slot 0 is the one saved last.
  SetAll(0, false);
  roApplyLayerStatus(fig_, 0);
  EXPECT_EQ(States(), (std::vector<std::string>{"壁:2P", "寸法:2P", "メモ:2P"}));
  roApplyLayerStatus(fig_, 1);
  EXPECT_EQ(States(), (std::vector<std::string>{"壁:1P", "寸法:2P", "メモ:0"}));
  // Another drawing, and a path differing only in case, have slots of their own.
  for (const std::string& other : {Drawing("立面図.zpw"), Drawing("平面図.ZPW")}) {
    SCOPED_TRACE(other);
    fig_->SetPathName(other.c_str());
    EXPECT_FALSE(roHasLayerStatus(fig_, 1));
    EXPECT_EQ(roApplyLayerStatus(fig_, 1), -1);
    M()->Launch("CCadDrawLayerStatusApply1", 0, -1);
    EXPECT_EQ(LastStatus(), "レイヤ状態1は保存されていません。");
  }
  fig_->SetPathName(Drawing("平面図.zpw").c_str());
  EXPECT_TRUE(roHasLayerStatus(fig_, 1));
}

TEST_F(LayerStatusTest, ApplyIsEnabledOnlyForASlotThatHoldsAState) {
  const struct {
    const char* name;
    void (*callback)(CRoCommandRuntime*, CCmdUI*);
    int slot;
  } rows[] = {{"CCadDrawLayerStatusApply1", &CCadDrawLayerStatusApply1::OnUpdateUIStatic, 1},
              {"CCadDrawLayerStatusApply2", &CCadDrawLayerStatusApply2::OnUpdateUIStatic, 2},
              {"CCadDrawLayerStatusApply3", &CCadDrawLayerStatusApply3::OnUpdateUIStatic, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(Update(r.name, r.callback).m_bEnabled);
    ASSERT_TRUE(roSaveLayerStatus(fig_, r.slot));
    EXPECT_TRUE(Update(r.name, r.callback).m_bEnabled);
    EXPECT_EQ(Update(r.name, r.callback).m_nCheck, 0);
  }
  // Without a drawing nothing applies.
  roGetFigManager()->SetActive(nullptr);
  roGetFigManager()->Remove(-1);
  EXPECT_FALSE(Update("CCadDrawLayerStatusApply1", &CCadDrawLayerStatusApply1::OnUpdateUIStatic).m_bEnabled);
  fig_ = nullptr;
}

TEST_F(LayerStatusTest, ADrawingNeverSavedKeepsNoStates) {
  fig_->SetPathName(nullptr);
  M()->Launch("CCadDrawLayerStatusSave1", 0, -1);
  EXPECT_EQ(LastStatus(), "保存されていない図面のレイヤ状態は保存できません。");
  EXPECT_FALSE(roHasLayerStatus(fig_, 1));
  CRoRegistry reg;
  EXPECT_FALSE(reg.Open(CRoDrawLayerStatus::RegistryPath()));
}

TEST_F(LayerStatusTest, DamagedSettingsReadAsNoneAndASaveReplacesThem) {
  const std::string path = fig_->GetPathName().GetString();
  const struct {
    const char* what;
    DWORD type;
    std::string bytes;
  } rows[] = {
      {"not binary", REG_DWORD, std::string("\x01\x00\x00\x00", 4)},
      {"another version", REG_BINARY, std::string("\x09\x00\x00\x00", 4)},
      {"cut short", REG_BINARY, std::string("\x01\x00\x00\x00\x02", 5)},
      {"a count beyond the data", REG_BINARY, [&] {
         CRoDrawLayerStatus s;
         s.path = path.c_str();
         s.last = 1;
         s.held[0] = true;
         s.slots[0].push_back(CadLayerState{"壁", 1, 1});
         std::string b = roArchiveBytes([&](CArchive& ar) { s.Serialize(ar); });
         // The slot's count, right after the header, claims a million layers.
         const size_t at = 4 + 1 + path.size() + 4;
         b[at] = 0x40;
         b[at + 1] = 0x42;
         b[at + 2] = 0x0F;
         return b;
       }()},
      {"another path's slots", REG_BINARY, [&] {
         CRoDrawLayerStatus s;
         s.path = "/elsewhere.zpw";
         s.last = 1;
         s.held[0] = true;
         return roArchiveBytes([&](CArchive& ar) { s.Serialize(ar); });
       }()},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    CRoRegistry reg;
    ASSERT_TRUE(reg.Create(CRoDrawLayerStatus::RegistryPath()));
    ASSERT_TRUE(reg.SetValue(path.c_str(), r.type, r.bytes.data(), static_cast<DWORD>(r.bytes.size())));
    const std::vector<std::string> before = States();
    EXPECT_FALSE(roHasLayerStatus(fig_, 1));
    EXPECT_EQ(roApplyLayerStatus(fig_, 0), -1);
    EXPECT_EQ(States(), before);
    // Saving writes a readable value in its place.
    ASSERT_TRUE(roSaveLayerStatus(fig_, 1));
    EXPECT_TRUE(roHasLayerStatus(fig_, 1));
  }
}

TEST_F(LayerStatusTest, ApplyOnLoadGivesAnOpenedDrawingTheSlotSavedLast) {
  ASSERT_TRUE(roSaveLayerStatus(fig_, 1));
  SetAll(2, true);
  ASSERT_TRUE(roSaveLayerStatus(fig_, 2));
  CCmdUI ui = Update("CCadDrawLayerStatusApplyLoadDocument", &CCadDrawLayerStatusApplyLoadDocument::OnUpdateUIStatic);
  EXPECT_TRUE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 0);
  CDocument doc;
  // Off: a load changes nothing.
  SetAll(0, false);
  M()->OnLoadDocument(&doc, fig_->GetPathName());
  EXPECT_EQ(States(), (std::vector<std::string>{"壁:0", "寸法:0", "メモ:0"}));
  // The command switches it on, and the settings keep it.
  M()->Launch("CCadDrawLayerStatusApplyLoadDocument", 0, -1);
  EXPECT_TRUE(CRoDrawLayerStatus::IsApplyOnLoad());
  ui = Update("CCadDrawLayerStatusApplyLoadDocument", &CCadDrawLayerStatusApplyLoadDocument::OnUpdateUIStatic);
  EXPECT_EQ(ui.m_nCheck, 1);
  // The document has no views yet when it is told: its drawing is found by its path.
  M()->OnLoadDocument(&doc, fig_->GetPathName());
  EXPECT_EQ(States(), (std::vector<std::string>{"壁:2P", "寸法:2P", "メモ:2P"}));
  // A drawing with nothing kept stays as it is.
  fig_->SetPathName(Drawing("新しい図面.zpw").c_str());
  SetAll(1, false);
  M()->OnLoadDocument(&doc, fig_->GetPathName());
  EXPECT_EQ(States(), (std::vector<std::string>{"壁:1", "寸法:1", "メモ:1"}));
  // Switched off again.
  M()->Launch("CCadDrawLayerStatusApplyLoadDocument", 0, -1);
  EXPECT_FALSE(CRoDrawLayerStatus::IsApplyOnLoad());
}

// The sample drawing's own layers go through a slot and back.
TEST_F(LayerStatusTest, TheSampleDrawingsLayersRoundTrip) {
  const std::string sample = brask_test::SampleDrawingPath();
  ASSERT_FALSE(sample.empty()) << "no sample drawing: BRASK_BIN_DIR and BRASK_SOURCE_DIR are not set";
  ASSERT_NE(fig_->Load(sample.c_str(), 0, 1), 0);
  CRoLayerCtrl* lc = fig_->GetLayerCtrl();
  ASSERT_GE(lc->GetCount(), 2);
  first_ = 0;
  const std::vector<std::string> saved = States();
  ASSERT_TRUE(roSaveLayerStatus(fig_, 3));
  for (int i = 0; i < lc->GetCount(); ++i) lc->GetAt(i)->SetCondition((lc->GetAt(i)->GetCondition() + 1) % 3);
  EXPECT_NE(States(), saved);
  EXPECT_EQ(roApplyLayerStatus(fig_, 3), lc->GetCount());
  EXPECT_EQ(States(), saved);
}

}  // namespace
