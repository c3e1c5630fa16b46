// Tests the viewer's load and save hooks of a drawing: what a saved file
// holds of the partial drawings, that the open drawing is left as it was,
// and the colours, pens and layer states that loads and saves adapt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PanesTestKit.h"
#include "PartDrawing.h"
#include "RoPartialDrawings.h"
#include "RoPellis.h"
#include "RoVwFigSubEntProc.h"
#include "ViewerUndo.h"
#include "afx/afxfile.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoEntityRegistry.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoConverter.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"

namespace vwfig_test {

using brask_test::kAxle;
using brask_test::kGear;
using brask_test::PartDrawing;

constexpr const char* kBolt = "BaseModule::Figure::Bolt";  // defined, never placed

// The live line records of a store.
int Lines(CRoFig* fig, int no) {
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  int n = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(no)); ++a) {
    CRoDtbRecord r;
    if (set->Read(no, a, &r) >= 0 && !r.IsDelete() && r.IsLineType()) ++n;
  }
  return n;
}

std::string TitleOf(CRoFig* fig) {
  const char* name = fig->GetFigInt()->GetFigInfoString("Name");
  return name != nullptr ? name : "";
}

double TextHeight(CRoFig* fig) {
  ChrInfo text{};
  fig->GetFigInt()->GetChrInfo(&text);
  return text.Height;
}

std::vector<std::string> PartialStores(CRoFig* fig) {
  std::vector<std::string> names;
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no))
    if (pellis_partial::IsPartialName(set->GetPtr(no)->GetName())) names.push_back(set->GetPtr(no)->GetName());
  return names;
}

class VwFigSubEntProcTest : public panes_test::PanesTest {
 protected:
  void SetUp() override {
    PanesTest::SetUp();
    roGetUserProperty()->SetOptions(RO_OPT_PART_DTB, 1);
    env_ = *roGetSystemEnv();
    mgr_ = roGetFigManager();
  }
  void TearDown() override {
    roGetUserProperty()->SetOptions(RO_OPT_PART_DTB, 0);
    CRoSystemEnv* env = roGetSystemEnv();
    env->m_zpwPenColor = env_.m_zpwPenColor;
    env->m_convAttr = env_.m_convAttr;
    env->m_dxfParamSet = env_.m_dxfParamSet;
    PanesTest::TearDown();
  }
  // A new drawing in the figure manager loaded from the file.
  CRoFig* Reload(const std::string& path) {
    CRoFig* fig = mgr_->GetAt(mgr_->Add(nullptr, -1));
    EXPECT_EQ(mgr_->DoLoad(path.c_str(), fig, nullptr, nullptr), 1);
    return fig;
  }
  std::string Path(const char* name) { return dir_.Path(name); }

  CRoSystemEnv env_;
  CRoFigManager* mgr_ = nullptr;
};

TEST_F(VwFigSubEntProcTest, TheViewerRunsItsHooksFirst) {
  CRoEntityProcRegistry& registry = CRoEntityProcRegistry::Get();
  ASSERT_NE(registry.Lookup("CRoVwFigSubEntProc"), nullptr);
  ASSERT_NE(roGetPellis(), nullptr);
  roGetPellis()->OnInitInstance();
  ASSERT_FALSE(registry.GetRuntimeList().empty());
  EXPECT_STREQ(registry.GetRuntimeList().front()->GetClassNameA(), "CRoVwFigSubEntProc");
}

// A partial drawing active at the save is written as the drawing, at the
// scale of its first placement (1 for a definition never placed); the open
// drawing keeps its stores, edits, active store and undo history.
TEST_F(VwFigSubEntProcTest, AnActivePartialDrawingIsSavedAsTheDrawing) {
  struct Case {
    const char* node;
    const char* title;
    double scale;
  };
  for (const Case& c : {Case{kGear, "Gear", 2}, Case{kBolt, "Bolt", 1}}) {
    SCOPED_TRACE(c.title);
    PartDrawing d;
    d.Define(kBolt, {{{0, 0}, {4, 0}}});
    d.fig->GetTipInfoCtrl()->SetTipSize(3.0, 0);
    ChrInfo text{};
    d.fig->GetFigInt()->GetChrInfo(&text);
    text.Height = 5.0;
    d.fig->GetFigInt()->SetChrInfo(&text);
    ASSERT_EQ(CRoPellis::CreatePartialDrawings(d.fig), 1);
    const int part = d.Store(c.node);
    ASSERT_GT(part, 0);
    d.set->SetActiveDtbNo(part);
    CRoUndoCtrl* undo = d.fig->GetUndoCtrl();
    undo->StartBlock("edit");
    d.Line(part, DtLine{{5, 5}, {15, 5}});
    undo->EndBlock(nullptr);
    const int undoBlocks = undo->GetBlockCount();
    ASSERT_GT(undoBlocks, 0);
    const std::vector<std::string> stores = PartialStores(d.fig);
    const int partLines = Lines(d.fig, part), stdLines = Lines(d.fig, d.std);
    const DWORD modified = d.fig->GetModifiedCount();
    const std::string title = TitleOf(d.fig);

    const std::string path = Path("part.zpw");
    ASSERT_EQ(mgr_->DoSave(path.c_str(), d.fig, nullptr, nullptr, nullptr), 1);

    EXPECT_STREQ(d.fig->GetPathName(), path.c_str());
    EXPECT_EQ(PartialStores(d.fig), stores);
    EXPECT_EQ(d.set->GetActiveDtbNo(), part);
    EXPECT_EQ(Lines(d.fig, part), partLines);
    EXPECT_EQ(Lines(d.fig, d.std), stdLines);
    EXPECT_EQ(undo->GetBlockCount(), undoBlocks);
    EXPECT_EQ(undo->CanUndo(), 1);
    EXPECT_EQ(d.fig->GetModifiedCount(), modified);
    EXPECT_DOUBLE_EQ(d.fig->GetTipInfoCtrl()->GetTipSize(), 3.0);
    EXPECT_DOUBLE_EQ(TextHeight(d.fig), 5.0);
    EXPECT_EQ(TitleOf(d.fig), title);

    roGetUserProperty()->SetOptions(RO_OPT_PART_DTB, 0);  // the file as written, no partial drawings made
    CRoFig* back = Reload(path);
    roGetUserProperty()->SetOptions(RO_OPT_PART_DTB, 1);
    EXPECT_TRUE(PartialStores(back).empty());
    const int std = back->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME);
    EXPECT_EQ(back->GetDtbCtrl()->GetActiveDtbNo(), std);
    EXPECT_EQ(Lines(back, std), partLines);
    // Sizes as on the paper of the drawing the part is placed in: the tips
    // scaled up and, with every element size, down again; the text down.
    EXPECT_NEAR(back->GetTipInfoCtrl()->GetTipSize(), 3.0, 1e-6);
    EXPECT_NEAR(TextHeight(back), 5.0 / c.scale, 1e-9);
    EXPECT_EQ(TitleOf(back), c.title);
    mgr_->Remove(back);
  }
}

TEST_F(VwFigSubEntProcTest, TheStandardStoreSavesItsRecordsWithoutPartialDrawings) {
  PartDrawing d;
  ASSERT_EQ(CRoPellis::CreatePartialDrawings(d.fig), 1);
  ASSERT_FALSE(PartialStores(d.fig).empty());
  d.set->SetActiveDtbNo(d.std);
  const int stdRecords = d.set->GetRecordCount(d.std);
  const std::string path = Path("plain.zpw");
  ASSERT_EQ(mgr_->DoSave(path.c_str(), d.fig, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(d.set->GetRecordCount(d.std), stdRecords);
  EXPECT_GT(d.Store(kGear), 0);

  roGetUserProperty()->SetOptions(RO_OPT_PART_DTB, 0);
  CRoFig* back = Reload(path);
  EXPECT_TRUE(PartialStores(back).empty());
  CRoDtbCtrl* set = back->GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  EXPECT_EQ(set->GetRecordCount(std), stdRecords);
  DWORD size = 0;
  EXPECT_EQ(set->GetPtr(std)->GetAttr(pellis_partial::kSaveOrgSize, &size), nullptr);
  // The definitions stay in the file, so the partial drawings come back.
  roGetUserProperty()->SetOptions(RO_OPT_PART_DTB, 1);
  ASSERT_EQ(CRoPellis::CreatePartialDrawings(back), 1);
  EXPECT_EQ(PartialStores(back), PartialStores(d.fig));
  mgr_->Remove(back);
}

// A native load keeps the drawing's pen colours only when the user reads
// them; the layer table as loaded rides along, never saved, and is what the
// file keeps unless the user saves changed layer settings.
TEST_F(VwFigSubEntProcTest, NativeLoadTakesColoursAndKeepsTheLoadedLayers) {
  CRoFig* fig = mgr_->GetAt(mgr_->Add(nullptr, -1));
  ColorInfo own{};
  fig->GetFigInt()->GetColorInfo(&own);
  ColorInfo mine{};
  roGetUserProperty()->GetColorInfo(&mine);
  own.pen[0].color = static_cast<uint16_t>(mine.pen[0].color == 9 ? 10 : 9);
  fig->GetFigInt()->SetColorInfo(&own);
  ASSERT_NE(fig->GetLayerCtrl()->GetCount(), 0);
  const std::string path = Path("colours.zpw");
  ASSERT_EQ(mgr_->DoSave(path.c_str(), fig, nullptr, nullptr, nullptr), 1);

  CRoSystemEnv* env = roGetSystemEnv();
  for (DWORD readOwn : {0u, 1u}) {
    SCOPED_TRACE(readOwn);
    env->m_zpwPenColor = readOwn;
    CRoFig* back = Reload(path);
    ColorInfo got{};
    back->GetFigInt()->GetColorInfo(&got);
    EXPECT_EQ(got.pen[0].color, readOwn ? own.pen[0].color : mine.pen[0].color);
    const CRoExtraData* snapshot = back->GetExtraDataCtrl()->GetData(CRoVwFigSubEntProc::kLayerSnapshot);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_GT(snapshot->GetSize(), 0u);
    EXPECT_EQ(snapshot->IsNoSave(), 1);
    mgr_->Remove(back);
  }

  for (DWORD saveChanged : {0u, 1u}) {
    SCOPED_TRACE(saveChanged);
    env->m_convAttr = saveChanged;
    CRoFig* back = Reload(path);
    CRoLayer* layer = back->GetLayerCtrl()->GetAt(0);
    const int loaded = layer->GetCondition();
    ASSERT_NE(loaded, 0);
    layer->SetCondition(0);
    const std::string again = Path("layers.zpw");
    ASSERT_EQ(mgr_->DoSave(again.c_str(), back, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(back->GetLayerCtrl()->GetAt(0)->GetCondition(), 0) << "the open drawing keeps its change";
    CRoFig* saved = Reload(again);
    EXPECT_EQ(saved->GetExtraDataCtrl()->GetData(CRoVwFigSubEntProc::kLayerSnapshot) != nullptr, true)
        << "made again by the load";
    EXPECT_EQ(saved->GetLayerCtrl()->GetAt(0)->GetCondition(), saveChanged ? 0 : loaded);
    mgr_->Remove(saved);
    mgr_->Remove(back);
  }
  mgr_->Remove(fig);
}

// What レイヤ設定 changes besides the states is the drawing's data: a save
// writes it whatever the setting; the setting decides only the states.
TEST_F(VwFigSubEntProcTest, LayerDataChangedAfterTheLoadIsSavedAndOnlyStatesKeepTheirLoadedValues) {
  CRoFig* fig = mgr_->GetAt(mgr_->Add(nullptr, -1));
  CRoLayer outline;
  outline.SetName("外形線");
  ASSERT_GE(fig->GetLayerCtrl()->Add(outline, 5), 0);
  const std::string path = Path("layers.zpw");
  ASSERT_EQ(mgr_->DoSave(path.c_str(), fig, nullptr, nullptr, nullptr), 1);
  mgr_->Remove(fig);

  CRoSystemEnv* env = roGetSystemEnv();
  for (DWORD saveChanged : {0u, 1u}) {
    SCOPED_TRACE(saveChanged);
    env->m_convAttr = saveChanged;
    CRoFig* open = Reload(path);
    CRoLayerCtrl edited;
    edited.Copy(*open->GetLayerCtrl(), 0xFFFF);
    CRoLayer* layer = edited.GetLayer(5);
    ASSERT_NE(layer, nullptr);
    layer->SetComment("板の外形");
    layer->SetName("板外形");
    layer->SetScale(1, 2, 1, 2);
    layer->SetPrint(FALSE);
    layer->SetCondition(0);
    CRoFilter filter;
    filter.SetName("外形のみ");
    filter.SetFilterString("板*");
    edited.AddFilter(filter);
    open->GetLayerCtrl()->Update(edited, CRoLayerCtrl::COPY_LAYERS | CRoLayerCtrl::COPY_FILTERS);
    const std::string again = Path("again.zpw");
    ASSERT_EQ(mgr_->DoSave(again.c_str(), open, nullptr, nullptr, nullptr), 1);

    CRoFig* back = Reload(again);
    const CRoLayer* got = back->GetLayerCtrl()->GetLayer(5);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got->GetComment(), "板の外形");
    EXPECT_STREQ(got->GetName(), "板外形");
    int nx = 0, dx = 0;
    got->GetScale(&nx, &dx, nullptr, nullptr);
    EXPECT_EQ(nx * 10 + dx, 12);
    EXPECT_FALSE(got->IsPrint());
    EXPECT_GE(back->GetLayerCtrl()->GetFilterIndex("外形のみ"), 0);
    EXPECT_EQ(got->GetCondition(), saveChanged ? 0 : 2) << "the state is saved only when the setting asks";
    mgr_->Remove(back);
    mgr_->Remove(open);
  }
}

// A converter that answers to the class name it is given and, while
// loading, paints its own palette and a line.
class CFakeConv : public CRoConverter {
  DECLARE_DYNAMIC(CFakeConv)

 public:
  CFakeConv(const char* name, bool bNewBackground) : m_name(name), m_bNewBackground(bNewBackground) {}
  const char* GetComment() override { return "fake"; }
  const char* GetExtType() override { return "*.fak"; }
  const char* GetClassStringA() const override { return m_name; }
  int DoLoad(const char*, CRoFig* fig, CRoSyncUI*, LoadMode) override {
    ColorInfo colors{};
    fig->GetFigInt()->GetColorInfo(&colors);
    colors.palette[5] = RGB(255, 0, 255);  // the user's entries hold other colours here
    colors.palette[6] = RGB(0, 0, 255);
    colors.palette[40] = kNearPen;
    colors.palette[41] = kSystemPen;
    if (m_bNewBackground && colors.systemPen[0].color < 256) colors.palette[colors.systemPen[0].color] ^= 0xFFFFFF;
    fig->GetFigInt()->SetColorInfo(&colors);
    return 1;
  }
  static constexpr COLORREF kNearPen = RGB(11, 201, 29);
  static constexpr COLORREF kSystemPen = RGB(3, 2, 1);

 private:
  const char* m_name;
  bool m_bNewBackground;
};
IMPLEMENT_DYNAMIC(CFakeConv, CRoConverter)

// Converted drawings take the user's colour settings before the load; after
// it, formats that bring their own palette get pens of the nearest colours.
TEST_F(VwFigSubEntProcTest, ConverterLoadAdaptsPensToTheUser) {
  CRoUserProperty* user = roGetUserProperty();
  ColorInfo saved{};
  user->GetColorInfo(&saved);
  ColorInfo mine = saved;
  mine.palette[5] = RGB(10, 200, 30);
  mine.palette[6] = RGB(3, 2, 2);
  mine.pen[0] = ColorPen{5, 0.5f};
  mine.systemPen[1] = ColorPen{6, 0.3f};
  user->SetColorInfo(&mine);
  roGetSystemEnv()->m_dxfParamSet = 0;  // DXF read for its geometry
  const CRoLineStyleCtrl savedStyles = user->GetLineStyleCtrl();
  CRoLineStyleCtrl styles;
  CRoLineStyle dash;
  ASSERT_EQ(dash.SetName("UserDash"), 1);
  ASSERT_GE(styles.Add(dash, 20), 0);
  user->SetLineStyleCtrl(styles);

  struct Case {
    const char* conv;
    int usedPenAndColor;
    float penWidth;
    int penColor;
    int systemColor;
    bool newBackground;  // the drawing's background colour differs from the user's
  };
  for (const Case& c :
       {Case{"CRoDxfConv", 1, 0.0f, 40, 41, false}, Case{"CRoConvJWW", 0, 0.5f, 5, 6, false},
        Case{"CRoP21Conv", 1, 0.5f, 40, 6, false}, Case{"CRoTyConv", 1, 0.5f, 5, 41, true},
        Case{"CRoTySymbolConv", 1, 0.5f, 5, 6, false}}) {
    SCOPED_TRACE(c.conv);
    CFakeConv conv(c.conv, c.newBackground);
    CRoFig* fig = mgr_->GetAt(mgr_->Add(nullptr, -1));
    CMemFile file;
    ASSERT_EQ(mgr_->DoLoad(file, "plan.fak", fig, &conv, nullptr), 1);
    EXPECT_EQ(fig->GetFigInt()->IsUsedPenAndColor() != 0, c.usedPenAndColor != 0);
    ColorInfo got{};
    fig->GetFigInt()->GetColorInfo(&got);
    EXPECT_FLOAT_EQ(got.pen[0].width, c.penWidth);
    EXPECT_EQ(got.pen[0].color, c.penColor);
    EXPECT_EQ(got.systemPen[1].color, c.systemColor);
    EXPECT_FLOAT_EQ(got.systemPen[1].width, 0.3f);
    EXPECT_NE(fig->GetExtraDataCtrl()->GetData(CRoVwFigSubEntProc::kLayerSnapshot), nullptr);
    EXPECT_EQ(fig->GetLineStyleCtrl()->GetCount(), 1);  // the user's line styles
    EXPECT_GE(fig->GetLineStyleCtrl()->GetIndex("UserDash"), 0);
    mgr_->Remove(fig);
  }
  user->SetColorInfo(&saved);
  user->SetLineStyleCtrl(savedStyles);
}

// A damaged layer snapshot fails the save, writes no file and leaves the
// open drawing's layers as they are.
TEST_F(VwFigSubEntProcTest, DamagedLayerSnapshotFailsTheSaveOnly) {
  CRoFig* fig = mgr_->GetAt(mgr_->Add(nullptr, -1));
  CRoExtraData* data = fig->GetExtraDataCtrl()->GetDataEx(CRoVwFigSubEntProc::kLayerSnapshot);
  ASSERT_TRUE(data->SetSize(8));
  std::memset(data->GetBasePtr(), 0x7F, 8);
  roGetSystemEnv()->m_convAttr = 0;
  const int layers = fig->GetLayerCtrl()->GetCount();
  bool thrown = false;
  try {
    CRoVwFigSubEntProc::RestoreLayerSnapshot(fig);
  } catch (CArchiveException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(fig->GetLayerCtrl()->GetCount(), layers);

  const std::string path = Path("damaged.zpw");
  int result = -1;
  try {
    result = mgr_->DoSave(path.c_str(), fig, nullptr, nullptr, nullptr);
  } catch (CException* e) {
    result = 0;
    e->Delete();
  }
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(fig->GetLayerCtrl()->GetCount(), layers);
  EXPECT_STREQ(fig->GetPathName(), "");
  mgr_->Remove(fig);
}

// The viewer's undo record hides, shows and switches partial drawings, and
// refuses a record that is not its own.
TEST_F(VwFigSubEntProcTest, ViewerUndoShowsHidesAndSwitches) {
  PartDrawing d;
  ASSERT_EQ(CRoPellis::CreatePartialDrawings(d.fig), 1);
  const int gear = d.Store(kGear);
  ASSERT_GT(gear, 0);
  auto hidden = [&] { return (d.set->GetPtr(gear)->GetCondition() & 0x301) == 0x301; };
  struct Case {
    int kind;
    bool hiddenAfterUndo;
    int activeAfterUndo;
    bool hiddenAfterRedo;
    int activeAfterRedo;
  };
  for (const Case& c : {Case{CViewerUndo::KIND_SHOWN, true, d.std, false, d.std},
                        Case{CViewerUndo::KIND_HIDDEN, false, d.std, true, d.std},
                        Case{CViewerUndo::KIND_ACTIVATED, false, d.std, false, gear}}) {
    SCOPED_TRACE(c.kind);
    roGetPellis()->ShowPartialDrawing(gear, d.fig, 0);
    d.set->SetActiveDtbNo(d.std);
    CViewerUndo rec(d.fig);
    EXPECT_EQ(rec.GetStatus(), 3);
    rec.SetData(c.kind, gear, d.std);
    EXPECT_EQ(rec.DoUndo(), 1);
    EXPECT_EQ(hidden(), c.hiddenAfterUndo);
    EXPECT_EQ(d.set->GetActiveDtbNo(), c.activeAfterUndo);
    EXPECT_EQ(rec.DoRedo(), 1);
    EXPECT_EQ(hidden(), c.hiddenAfterRedo);
    EXPECT_EQ(d.set->GetActiveDtbNo(), c.activeAfterRedo);
  }

  d.set->SetActiveDtbNo(d.std);
  CViewerUndo empty(d.fig);
  EXPECT_EQ(empty.DoUndo(), 0);
  CViewerUndo foreign(d.fig);
  CViewerUndo::Data data{CViewerUndo::kGuard, CViewerUndo::KIND_ACTIVATED, gear, d.std, 0};
  foreign.SetRecNew(&data, sizeof data);
  EXPECT_EQ(foreign.DoRedo(), 0);
  EXPECT_EQ(d.set->GetActiveDtbNo(), d.std);
  CViewerUndo noFigure;
  noFigure.SetData(CViewerUndo::KIND_HIDDEN, gear, d.std);
  EXPECT_EQ(noFigure.DoUndo(), 0);
  // A record whose store is gone is not applied.
  const int closed = d.set->Create("Sheet 2");
  for (int kind : {CViewerUndo::KIND_SHOWN, CViewerUndo::KIND_HIDDEN, CViewerUndo::KIND_ACTIVATED}) {
    SCOPED_TRACE(kind);
    CViewerUndo stale(d.fig);
    stale.SetData(kind, closed, closed);
    EXPECT_EQ(stale.DoUndo(), 0);
    EXPECT_EQ(stale.DoRedo(), 0);
    EXPECT_EQ(d.set->GetActiveDtbNo(), d.std);
  }
  ASSERT_NE(CRuntimeClass::FromName("CViewerUndo"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CViewerUndo")->m_wSchema, 1u);
}

}  // namespace vwfig_test
