// Tests roManager/Aut/AutRoSystemEnv.cpp and AutRoUserProperty.cpp: the system
// and user settings objects as a script reaches them, by member name and id
// through IDispatch, over the running settings (restored after each test).
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Aut/AutRoSystemEnv.h"
#include "Aut/AutRoUserProperty.h"
#include "DispatchClient.h"
#include "ScratchDir.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "view/RoGdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace {

using testing_disp::DispClient;
using testing_disp::Var;
using brask_test::ScratchDir;

// The running settings and the drawing code's display values, put back after each test.
struct SettingsTest : ::testing::Test {
  CRoSystemEnv savedEnv = *roGetSystemEnv();
  CRoUserProperty savedProp = *roGetUserProperty();
  int tip = CRoView::GetFiexedTipSize(), textLimit = CRoView::GetTextDrawLimit(),
      space = CRoView::IsSpaceDrawRect(), marker = CRoViewCtrl::GetElementMarkerSize(),
      penWidth = CRoViewCtrl::IsDisplayPenWidth(), detail = CRoViewCtrl::IsDetailPenWidth(),
      bkReverse = CRoViewCtrl::IsDispBkReverse(), pitch = CRoViewCtrl::IsDisplayLinePitch(),
      mini = CRoGdi::GetMinimizePsetDraw();
  uint16_t org = CRoViewCtrl::GetOrgStyle();
  ScratchDir scratch{"autset"};

  ~SettingsTest() override {
    *roGetSystemEnv() = savedEnv;
    *roGetUserProperty() = savedProp;
    CRoView::SetFiexedTipSize(tip);
    CRoView::SetTextDrawLimit(textLimit);
    CRoView::SetSpaceDrawRect(space);
    CRoViewCtrl::SetElementMarkerSize(marker);
    CRoViewCtrl::SetDisplayPenWidth(penWidth);
    CRoViewCtrl::SetDetailPenWidth(detail);
    CRoViewCtrl::SetDispBkReverse(bkReverse);
    CRoViewCtrl::SetDisplayLinePitch(pitch);
    CRoGdi::SetMinimizePsetDraw(mini);
    CRoViewCtrl::SetOrgStyle(org);
  }
};

struct SystemEnvTest : SettingsTest {
  CRoSystemEnv* env = roGetSystemEnv();
  Var obj = Var::Taken(brask::aut::HandOut(new CAutRoSystemEnv(env)));
  DispClient sys{obj.Dispatch()};
};

struct UserPropertyTest : SettingsTest {
  CRoUserProperty* prop = roGetUserProperty();
  Var obj = Var::Taken(brask::aut::HandOut(new CAutRoUserProperty));
  DispClient user{obj.Dispatch()};

  void PutAt(const char* name, LONG index, LONG value) {
    user.Invoke(user.Id(name), DISPATCH_PROPERTYPUT, {Var(index), Var(value)});
  }
  std::vector<LONG> Pair(const Var& v) {
    if (v.v.vt != (VT_ARRAY | VT_VARIANT)) return {};
    VARIANT* items = static_cast<VARIANT*>(v.v.parray->pvData);
    return {items[0].lVal, items[1].lVal};
  }
};

void ExpectIds(DispClient& c, const std::vector<std::pair<const char*, DISPID>>& table) {
  for (const auto& [name, id] : table) EXPECT_EQ(c.Id(name), id) << name;
}

TEST_F(SystemEnvTest, AnswersItsTypeNameAndMembersAtTheirIds) {
  EXPECT_EQ(sys.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoSystemEnv");
  EXPECT_EQ(sys.Invoke(1, DISPATCH_PROPERTYGET).Text(), "AutRoSystemEnv");
  ExpectIds(sys, {{"bBackFileMake", 2}, {"AutoSaveTime", 7}, {"SystemFolder", 8}, {"FilePath", 14},
                  {"DefaultFilePath", 15}, {"GetRootPath", 16}, {"GetTempFilePath", 20}, {"Load", 24},
                  {"Save", 25}, {"GetRegistryPath", 26}});
  // The unused ids answer as unknown members.
  for (DISPID id : {21, 22, 23, 27}) {
    sys.Invoke(id, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
    EXPECT_EQ(sys.hr, DISP_E_MEMBERNOTFOUND) << id;
  }
  EXPECT_EQ(sys.Invoke(24, DISPATCH_METHOD, {Var("")}).v.vt, VT_BOOL) << "id 24 is Load";
}

TEST_F(SystemEnvTest, WritesReachTheRunningSettings) {
  sys.Put("bBackFileMake", Var::Bool(true));
  sys.Put("bRemovable", Var::Bool(true));
  sys.Put("bBackFolderUse", Var::Bool(false));
  EXPECT_EQ(env->GetBackFileOption() & 0x31u, 0x21u);
  sys.Put("AutoSaveTime", Var(LONG(25)));
  sys.Put("bAutoSave", Var::Bool(true));
  EXPECT_EQ(env->m_autoSaveTime, 25u);
  EXPECT_NE(env->m_autoSave, 0u);
  EXPECT_EQ(sys.Get("bAutoSave").Long(), 1);
  sys.Put("ScriptFolder", Var("/plans/scripts"));
  EXPECT_STREQ(env->GetScriptFolder(), "/plans/scripts/");
  EXPECT_EQ(sys.Get("ScriptFolder").Text(), "/plans/scripts/");
  sys.Put("TextEditorPath", Var("/usr/bin/editor"));
  EXPECT_EQ(sys.Get("TextEditorPath").Text(), "/usr/bin/editor");
  // An empty temporary or template folder changes nothing.
  const std::string temp = env->GetTempFolder();
  sys.Put("TempFolder", Var(""));
  EXPECT_EQ(sys.Get("TempFolder").Text(), temp);
  sys.Put("TemplateFolder", Var("/plans/templates"));
  EXPECT_EQ(sys.Get("TemplateFolder").Text(), "/plans/templates/");
  sys.Put("TemplateFolder", Var(""));
  EXPECT_STREQ(env->GetTemplateFolder(), "/plans/templates/");
  EXPECT_EQ(sys.Call("GetRegistryPath", {Var("Sub")}).Text(),
            std::string(CRoSystemEnv::GetRegistryPath("Sub")));
}

TEST_F(SystemEnvTest, SaveWritesAFileThatLoadReadsBack) {
  const std::string file = scratch.Path("sys.slf");
  sys.Put("AutoSaveTime", Var(LONG(42)));
  EXPECT_EQ(sys.Call("Save", {Var(file.c_str())}).Long(), 1);
  sys.Put("AutoSaveTime", Var(LONG(3)));
  EXPECT_EQ(sys.Call("Load", {Var(file.c_str())}).Long(), 1);
  EXPECT_EQ(sys.Get("AutoSaveTime").Long(), 42);
  // A damaged file is refused and changes nothing.
  const std::string bad = scratch.Path("bad.slf");
  FILE* f = fopen(bad.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("\x01\x02garbage", f);
  fclose(f);
  EXPECT_EQ(sys.Call("Load", {Var(bad.c_str())}).Long(), 0);
  EXPECT_EQ(sys.Get("AutoSaveTime").Long(), 42);
}

TEST(SystemEnvUnbound, AnswersNeutralValuesAndChangesNothing) {
  Var obj = Var::Taken(brask::aut::HandOut(new CAutRoSystemEnv));
  DispClient sys{obj.Dispatch()};
  EXPECT_EQ(sys.Get("AutoSaveTime").Long(), -1);
  EXPECT_EQ(sys.Get("bAutoSave").Long(), 0);
  EXPECT_EQ(sys.Get("SystemFolder").Text(), "");
  sys.Put("AutoSaveTime", Var(LONG(9)));
  EXPECT_EQ(sys.hr, S_OK);
  EXPECT_EQ(sys.Call("Save", {Var("")}).Long(), 0);
  EXPECT_EQ(sys.Call("CnvFullPath", {Var("a")}).Text(), "");
}

TEST_F(UserPropertyTest, AnswersItsTypeNameAndMembersAtTheirIds) {
  EXPECT_EQ(user.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoUserProperty");
  ExpectIds(user, {{"ObjTypeName", 1},         {"bApplySet", 6},        {"nOrgStyle", 14},
                   {"nPointModeCount", 25},    {"ColorInfo", 29},       {"nCmdPropControl", 33},
                   {"StringRecToInp", 39},     {"SetColorInfo", 47},    {"Save", 58},
                   {"nNavigationMarker", 59},  {"nUserColor", 60},      {"bDispFrame", 66},
                   {"dAutoAngle", 71},         {"nCursorType", 73}});
  EXPECT_EQ(prop, obj.Dispatch() ? brask::aut::Arg<CAutRoUserProperty>(obj.Dispatch())->pGetData() : nullptr);
}

// Writes through the object reach the running settings; reads give them back.
TEST_F(UserPropertyTest, PropertiesWorkOnTheRunningSettings) {
  struct Case {
    const char* name;
    LONG value;
    int (*read)(const CRoUserProperty&);
  };
  const Case cases[] = {
      {"bSaveEnd", 1, [](const CRoUserProperty& p) { return p.IsSaveEnd(); }},
      {"bMonoChrome", 1, [](const CRoUserProperty& p) { return p.IsMonochro(); }},
      {"nSearchCount", 12, [](const CRoUserProperty& p) { return p.GetSerchCount(); }},
      {"nSearchLimitDots", 9, [](const CRoUserProperty& p) { return p.GetSerchLimitDot(); }},
      {"bNavigation", 1, [](const CRoUserProperty& p) { return p.IsNavigation(); }},
      {"bGroupXor", 1, [](const CRoUserProperty& p) { return p.IsGroupXor(); }},
      {"bRect1Cross", 1, [](const CRoUserProperty& p) { return p.IsRect1Cross(); }},
      {"nDialogDispFigure", 3, [](const CRoUserProperty& p) { return p.GetDialogDispFigure(); }},
      {"bImportMode", 1, [](const CRoUserProperty& p) { return int(p.GetOptions(0x10000) != 0); }},
      {"nCursorType", 2, [](const CRoUserProperty& p) { return p.GetCursorType(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user.Put(c.name, Var(c.value));
    EXPECT_EQ(user.hr, S_OK);
    EXPECT_EQ(c.read(*prop), c.value);
    EXPECT_EQ(user.Get(c.name).Long(), c.value);
    user.Put(c.name, Var(LONG(0)));
    EXPECT_EQ(c.read(*prop), 0);
  }
}

TEST_F(UserPropertyTest, EdgeCasesOfStoredStylesAnglesAndRelations) {
  prop->SetOrgStyle(-1, 0);  // stored word 0: not set
  EXPECT_EQ(user.Get("nOrgStyle").Long(), 7);
  user.Put("nOrgStyle", Var(LONG(3)));
  EXPECT_EQ(user.Get("nOrgStyle").Long(), 3);
  EXPECT_EQ(prop->GetOrgStyle(), 3);

  prop->NavigationRelation(0);
  user.Put("nNavigationRelation", Var(LONG(1)));
  EXPECT_EQ(user.Get("nNavigationRelation").Long(), 1);
  user.Put("nNavigationRelation", Var(LONG(2)));
  EXPECT_EQ(user.Get("nNavigationRelation").Long(), 2);

  user.Put("nCmdPropControl", Var(LONG(5)));
  EXPECT_EQ(user.Get("nCmdPropControl").Long(), 1);

  // The automatic angle is kept; zero or below answers the default step.
  const std::pair<double, double> angles[] = {{30.0, 30.0}, {0.0, 15.0}, {1e-9, 15.0}, {-5.0, 15.0}, {7.5, 7.5}};
  for (const auto& [set, answered] : angles) {
    user.Put("dAutoAngle", Var(set));
    EXPECT_EQ(user.Get("dAutoAngle").Double(), answered) << set;
  }
  EXPECT_EQ(prop->GetAutoAngle(), 7.5);
  user.Put("nCmdBoxControl", Var(LONG(3)));
  EXPECT_EQ(user.Get("nCmdBoxControl").Long(), 3);
  EXPECT_EQ(prop->GetCmdBoxControl(), 3);

  user.Call("SetLayerPreviewMatrix", {Var(LONG(0)), Var(LONG(100))});
  EXPECT_EQ(Pair(user.Call("GetLayerPreviewMatrix")), (std::vector<LONG>{1, 64}));
  user.Call("SetLayerPreviewCellSize", {Var(LONG(-5)), Var(LONG(1000))});
  EXPECT_EQ(Pair(user.Call("GetLayerPreviewCellSize")), (std::vector<LONG>{0, 640}));
}

// Values the settings cannot hold are refused and change nothing.
TEST_F(UserPropertyTest, HostileValuesAreRefused) {
  struct Case {
    const char* name;
    LONG good, bad;
  };
  const Case cases[] = {
      {"nTipDots", 6, -1},          {"nTipDots", 6, 70000},         {"nPointDots", 4, -3},
      {"nCharMinDots", 2, 65536},   {"nSearchCount", 8, 100000},    {"nSearchMarkerDots", 5, -1},
      {"nOrgStyle", 2, -1},         {"nOrgStyle", 2, INT_MAX},      {"nInpPointStyle", 1, INT_MAX},
      {"nCurPointStyle", 3, -7},    {"nCursorType", 1, 4},          {"nCursorType", 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bad));
    user.Put(c.name, Var(c.good));
    user.Put(c.name, Var(c.bad));
    EXPECT_EQ(user.hr, S_OK);
    EXPECT_EQ(user.Get(c.name).Long(), c.good);
  }
  // Indexes outside the tables read 0 and change nothing.
  const LONG marker0 = prop->GetNavigationMarker(0);
  for (LONG index : {-1, 12, 1000000}) {
    PutAt("nNavigationMarker", index, 77);
    PutAt("nUserColor", index == 12 ? 16 : index, 77);
    EXPECT_EQ(user.Get("nNavigationMarker", {Var(index)}).Long(), 0);
    EXPECT_EQ(user.Get("nUserColor", {Var(index)}).Long(), 0);
  }
  EXPECT_EQ(prop->GetNavigationMarker(0), marker0);
  PutAt("nUserColor", 15, 9);
  EXPECT_EQ(prop->GetUserColor(15), 9);
  PutAt("nNavigationMarker", 11, 3);
  EXPECT_EQ(user.Get("nNavigationMarker", {Var(LONG(11))}).Long(), 3);
}

TEST_F(UserPropertyTest, PointModeIndexAndNamesStayWithinTheList) {
  PointMode mode{};
  std::strcpy(mode.Name, "\x93\x5f");  // "点" in code page 932
  prop->AddPointMode(&mode);
  const LONG count = user.Get("nPointModeCount").Long();
  ASSERT_GE(count, 1);
  EXPECT_EQ(user.Call("GetPointModeName", {Var(count - 1)}).Text(), "\x93\x5f");
  Var none = user.Call("GetPointModeName", {Var(count)});
  EXPECT_TRUE(none.v.vt == VT_EMPTY || (none.v.vt == VT_BSTR && none.v.bstrVal == nullptr));
  user.Put("nPointModeIndex", Var(count - 1));
  EXPECT_EQ(prop->GetSelectIndex(), count - 1);
  for (LONG bad : {count, LONG(-1), LONG(INT_MAX)}) {
    user.Put("nPointModeIndex", Var(bad));
    EXPECT_EQ(prop->GetSelectIndex(), count - 1) << bad;
  }
  EXPECT_EQ(user.Call("DelPointMode", {Var(count)}).Long(), 0);
  EXPECT_EQ(user.Call("DelPointMode", {Var(count - 1)}).Long(), 1);
  EXPECT_EQ(user.Get("nPointModeCount").Long(), count - 1);
}

TEST_F(UserPropertyTest, ApplySetPassesDisplayValuesOnOnlyWhenOn) {
  CRoView::SetFiexedTipSize(1);
  user.Put("nTipDots", Var(LONG(9)));
  EXPECT_EQ(prop->GetTipDot(), 9);
  EXPECT_EQ(CRoView::GetFiexedTipSize(), 1) << "bApplySet is off at creation";
  user.Put("bApplySet", Var::Bool(true));
  user.Put("nTipDots", Var(LONG(11)));
  user.Put("nPointDots", Var(LONG(5)));
  user.Put("nCharMinDots", Var(LONG(4)));
  user.Put("nOrgStyle", Var(LONG(2)));
  EXPECT_EQ(CRoView::GetFiexedTipSize(), 11);
  EXPECT_EQ(CRoViewCtrl::GetElementMarkerSize(), 5);
  EXPECT_EQ(CRoView::GetTextDrawLimit(), 4);
  EXPECT_EQ(CRoViewCtrl::GetOrgStyle(), 2);
  // These reach the drawing code whatever bApplySet says.
  user.Put("bApplySet", Var::Bool(false));
  for (bool on : {true, false}) {
    user.Put("bDisplayPenWidth", Var::Bool(on));
    user.Put("bDispBkReverse", Var::Bool(on));
    user.Put("bDisplayLinePitch", Var::Bool(on));
    user.Put("bDispSpaceRect", Var::Bool(on));
    EXPECT_EQ(CRoViewCtrl::IsDisplayPenWidth(), on);
    EXPECT_EQ(CRoViewCtrl::IsDispBkReverse(), on);
    EXPECT_EQ(CRoViewCtrl::IsDisplayLinePitch(), on);
    EXPECT_EQ(CRoView::IsSpaceDrawRect(), on);
    EXPECT_EQ(prop->IsDisplayPenWidth(), on);
  }
}

TEST_F(UserPropertyTest, ColorInfoIsCopiedOutAndBackIn) {
  Var info = user.Get("ColorInfo");
  ASSERT_NE(info.Dispatch(), nullptr);
  ColorInfo* copy = brask::aut::Arg<CAutRoColorInfo>(info.Dispatch())->pGetData();
  ColorInfo before{};
  prop->GetColorInfo(&before);
  EXPECT_EQ(std::memcmp(copy, &before, sizeof before), 0);
  copy->palette[3] ^= 0x00FFFFFF;
  ColorInfo now{};
  prop->GetColorInfo(&now);
  EXPECT_EQ(std::memcmp(&now, &before, sizeof now), 0) << "the object holds a copy";
  EXPECT_EQ(user.Call("SetColorInfo", {Var::Disp(info.Dispatch())}).Long(), 1);
  prop->GetColorInfo(&now);
  EXPECT_EQ(now.palette[3], copy->palette[3]);
  // Null only updates the display; an object of another class is refused.
  EXPECT_EQ(user.Call("SetColorInfo", {Var::Disp(nullptr)}).Long(), 1);
  Var point = Var::Taken(brask::aut::NewDetached<CAutRoDtPoint>(DPoint{1, 2}));
  EXPECT_EQ(user.Call("SetColorInfo", {Var::Disp(point.Dispatch())}).Long(), 0);
  prop->GetColorInfo(&before);
  EXPECT_EQ(std::memcmp(&now, &before, sizeof now), 0);
  // Out of memory raises exception 503.
  brask::aut::SimulateOutOfMemory(1);
  user.Call("GetColorInfo");
  EXPECT_EQ(user.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(user.excep.wCode, 503);
}

TEST_F(UserPropertyTest, SaveWritesAFileThatLoadReadsBack) {
  const std::string file = scratch.Path("user.upf");
  user.Put("nSearchCount", Var(LONG(33)));
  user.Put("dAutoAngle", Var(22.5));
  user.Put("nCmdBoxControl", Var(LONG(9)));
  EXPECT_EQ(user.Call("Save", {Var(file.c_str())}).Long(), 1);
  user.Put("nSearchCount", Var(LONG(2)));
  user.Put("dAutoAngle", Var(45.0));
  user.Put("nCmdBoxControl", Var(LONG(0)));
  EXPECT_EQ(user.Call("Load", {Var(file.c_str())}).Long(), 1);
  EXPECT_EQ(user.Get("nSearchCount").Long(), 33);
  EXPECT_EQ(user.Get("dAutoAngle").Double(), 22.5);
  EXPECT_EQ(user.Get("nCmdBoxControl").Long(), 9);
  EXPECT_EQ(user.Call("Load", {Var(scratch.Path("missing.upf").c_str())}).Long(), 0);
  EXPECT_EQ(user.Get("nSearchCount").Long(), 33);
  EXPECT_EQ(user.Call("GetRegistryPath", {Var("X")}).Text(), std::string(CRoUserProperty::GetRegistryPath("X")));
}

}  // namespace
