// Tests roManager/settings/RoUserProperty.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "SettingsTestEnv.h"
#include "afx/afxexcept.h"
#include "settings/RoProfile.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "view/RoDIB.h"
#include "view/RoGdi.h"

namespace {

using settings_test::RegistryTest;
using UP = CRoUserProperty;

TEST(UserPropertyDefaults, AreTheDocumentedOnes) {
  const UP p;
  struct Case {
    const char* name;
    double got, want;
  } cases[] = {
      {"GetZoomAve", p.GetZoomAve(), 1.3},
      {"GetOrgStyle", double(p.GetOrgStyle()), 7},
      {"GetInpPointStyle", double(p.GetInpPointStyle()), 5},
      {"GetCurPointStyle", double(p.GetCurPointStyle()), 4},
      {"GetFileSelectType", double(p.GetFileSelectType()), 1},
      {"GetPointModeCount", double(p.GetPointModeCount()), 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-6) << c.name;

  PointMode m;
  std::memset(&m, 0x55, sizeof m);
  EXPECT_EQ(p.GetPointMode(0, &m), 0) << "no modes: the default one";
  EXPECT_STREQ(m.Name, "Free");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m.Key[i].SchMode, 17) << i;
}

// Flag pairs: getter, setter.
struct Flag {
  const char* name;
  int (UP::*get)() const;
  void (UP::*set)(int);
};
const Flag kFlags[] = {
    {"CurLayer", &UP::IsCurLayer, &UP::CurLayer},
    {"LineStyleList", &UP::IsLineStyleList, &UP::LineStyleList},
    {"Rect1Cross", &UP::IsRect1Cross, &UP::Rect1Cross},
    {"GroupPart", &UP::IsGroupPart, &UP::GroupPart},
    {"GroupSingleRect", &UP::IsGroupSingleRect, &UP::GroupSingleRect},
    {"GroupXor", &UP::IsGroupXor, &UP::GroupXor},
    {"SchLoopManual", &UP::IsSchLoopManual, &UP::SchLoopManual},
    {"SchLoopTipContinue", &UP::IsSchLoopTipContinue, &UP::SchLoopTipContinue},
    {"DispSpaceRect", &UP::IsDispSpaceRect, &UP::DispSpaceRect},
    {"DispBkReverse", &UP::IsDispBkReverse, &UP::DispBkReverse},
    {"DispFrame", &UP::IsDispFrame, &UP::DispFrame},
    {"DisplayLinePitch", &UP::IsDisplayLinePitch, &UP::DisplayLinePitch},
    {"DispViewResize", &UP::IsDispViewResize, &UP::DispViewResize},
    {"ZoomNoMoveToCenter", &UP::IsZoomNoMoveToCenter, &UP::ZoomNoMoveToCenter},
    {"DispAttrPaperSize", &UP::IsDispAttrPaperSize, &UP::DispAttrPaperSize},
    {"Monochro", &UP::IsMonochro, &UP::Monochro},
    {"UserColor", &UP::IsUserColor, &UP::UserColor},
    {"DisplayPenWidth", &UP::IsDisplayPenWidth, &UP::DisplayPenWidth},
    {"DetailPenWidth", &UP::IsDetailPenWidth, &UP::DetailPenWidth},
    {"PenWidthInDots", &UP::IsPenWidthInDots, &UP::PenWidthInDots},
    {"DispSolidEndRound", &UP::IsDispSolidEndRound, &UP::DispSolidEndRound},
    {"MaskListOnOff", &UP::IsMaskListOnOff, &UP::MaskListOnOff},
    {"LayerPreviewDefault", &UP::IsLayerPreviewDefault, &UP::LayerPreviewDefault},
    {"LayerPreviewStatusChangeByICon", &UP::IsLayerPreviewStatusChangeByICon, &UP::LayerPreviewStatusChangeByICon},
    {"LayerPreviewOrgArea", &UP::IsLayerPreviewOrgArea, &UP::LayerPreviewOrgArea},
    {"OverViewPreviewDefault", &UP::IsOverViewPreviewDefault, &UP::OverViewPreviewDefault},
    {"SingleBoot", &UP::IsSingleBoot, &UP::SingleBoot},
    {"TitleFullPath", &UP::IsTitleFullPath, &UP::TitleFullPath},
    {"Export", &UP::IsExport, &UP::Export},
    {"HistoryFullPath", &UP::IsHistoryFullPath, &UP::HistoryFullPath},
    {"ExpandDtb", &UP::IsExpandDtb, &UP::SetExpandDtb},
    {"SaveEnd", &UP::IsSaveEnd, &UP::SaveEnd},
    {"CmdPropExitSave", &UP::IsCmdPropExitSave, &UP::CmdPropExitSave},
    {"EnableTenKey", &UP::IsEnableTenKey, &UP::EnableTenKey},
    {"CmdPropCompute", &UP::IsCmdPropCompute, &UP::CmdPropCompute},
    {"AttrBarMenu", &UP::IsAttrBarMenu, &UP::AttrBarMenu},
    {"AttrBarCombo", &UP::IsAttrBarCombo, &UP::AttrBarCombo},
    {"GridStyleLine", &UP::IsGridStyleLine, &UP::GridStyle},
    {"Navigation", &UP::IsNavigation, &UP::Navigation},
    {"NavigationTooltip", &UP::IsNavigationTooltip, &UP::NavigationTooltip},
    {"NavigationTooltipDetail", &UP::IsNavigationTooltipDetail, &UP::NavigationTooltipDetail},
    {"NavigationPointNameAll", &UP::IsNavigationPointNameAll, &UP::NavigationPointNameAll},
    {"NavigationLock", &UP::IsNavigationLock, &UP::NavigationLock},
    {"EnableDispLayerCoordSnap", &UP::IsEnableDispLayerCoordSnap, &UP::EnableDispLayerCoordSnap},
    {"DialogDispFigure", &UP::IsDialogDispFigure, &UP::DialogDispFigure},
};

// Value pairs: getter, setter, a value other than the default.
struct Value {
  const char* name;
  std::function<int(const UP&)> get;
  std::function<void(UP&, int)> set;
  int value;
};
const Value kValues[] = {
    {"TipDot", [](const UP& p) { return p.GetTipDot(); }, [](UP& p, int v) { p.SetTipDot(v, 1); }, 7},
    {"PointDot", [](const UP& p) { return p.GetPointDot(); }, [](UP& p, int v) { p.SetPointDot(v, 0); }, 6},
    {"CharMinDot", [](const UP& p) { return p.GetCharMinDot(); }, [](UP& p, int v) { p.SetCharMinDot(v, 1); }, 5},
    {"OrgStyle", [](const UP& p) { return p.GetOrgStyle(); }, [](UP& p, int v) { p.SetOrgStyle(v, 1); }, 0},
    {"InpPointStyle", [](const UP& p) { return p.GetInpPointStyle(); }, [](UP& p, int v) { p.SetInpPointStyle(v); },
     12},
    {"CurPointStyle", [](const UP& p) { return p.GetCurPointStyle(); }, [](UP& p, int v) { p.SetCurPointStyle(v); },
     15},
    {"DialogFigure", [](const UP& p) { return p.GetDialogFigure(); }, [](UP& p, int v) { p.SetDialogFigure(v); }, 6},
    {"DialogDispFigure", [](const UP& p) { return p.GetDialogDispFigure(); },
     [](UP& p, int v) { p.SetDialogDispFigure(v); }, 15},
    {"HistoryMax", [](const UP& p) { return p.GetHistoryMax(); }, [](UP& p, int v) { p.SetHistoryMax(v); }, 33},
    {"InputPriority", [](const UP& p) { return p.GetInputPriority(); }, [](UP& p, int v) { p.SetInputPriority(v); },
     1},
    {"InputMode", [](const UP& p) { return p.GetInputMode(); }, [](UP& p, int v) { p.SetInputMode(v); }, 3},
    {"FileSelectType", [](const UP& p) { return p.GetFileSelectType(); },
     [](UP& p, int v) { p.SetFileSelectType(v); }, 2},
    {"FileHistryCount", [](const UP& p) { return p.GetFileHistryCount(); },
     [](UP& p, int v) { p.SetFileHistryCount(v); }, 100},
    {"FolderHistryCount", [](const UP& p) { return p.GetFolderHistryCount(); },
     [](UP& p, int v) { p.SetFolderHistryCount(v); }, 50},
    {"GridPointStyle", [](const UP& p) { return p.GetGridPointStyle(); },
     [](UP& p, int v) { p.SetGridPointStyle(v); }, 9},
    {"GridLineStyle", [](const UP& p) { return p.GetGridLineStyle(); }, [](UP& p, int v) { p.SetGridLineStyle(v); },
     4},
    {"CursorType", [](const UP& p) { return p.GetCursorType(); }, [](UP& p, int v) { p.SetCursorType(v); }, 4},
    {"SyncMarkColor", [](const UP& p) { return p.GetSyncMarkColor(); }, [](UP& p, int v) { p.SetSyncMarkColor(v); },
     3},
    {"NavigationRelation0", [](const UP& p) { return p.IsNavigationRelation(); },
     [](UP& p, int v) { p.NavigationRelation(v); }, 0},
    {"NavigationRelation2", [](const UP& p) { return p.IsNavigationRelation(); },
     [](UP& p, int v) { p.NavigationRelation(v); }, 2},
    {"NavigationMarker11", [](const UP& p) { return p.GetNavigationMarker(11); },
     [](UP& p, int v) { p.SetNavigationMarker(11, v); }, 6},
    {"SerchLimitDot", [](const UP& p) { return p.GetSerchLimitDot(); }, [](UP& p, int v) { p.SetSerchLimitDot(v); },
     21},
    {"SerchCount", [](const UP& p) { return p.GetSerchCount(); }, [](UP& p, int v) { p.SetSerchCount(v); }, 22},
    {"SerchMarkerDot", [](const UP& p) { return p.GetSerchMarkerDot(); },
     [](UP& p, int v) { p.SetSerchMarkerDot(v); }, 23},
    {"RasterNaviPixels", [](const UP& p) { return p.GetRasterNaviPixels(); },
     [](UP& p, int v) { p.SetRasterNaviPixels(v); }, 11},
    {"RasterNaviThreshold", [](const UP& p) { return p.GetRasterNaviThreshold(); },
     [](UP& p, int v) { p.SetRasterNaviThreshold(v); }, 99},
    {"RasterNaviType", [](const UP& p) { return p.GetRasterNaviType(); }, [](UP& p, int v) { p.SetRasterNaviType(v); },
     2},
    {"UserColor4", [](const UP& p) { return p.GetUserColor(4); }, [](UP& p, int v) { p.SetUserColor(4, v); }, 201},
    {"SelectIndex", [](const UP& p) { return p.GetSelectIndex(); }, [](UP& p, int v) { p.SetSelectIndex(v); }, 1},
    {"LockTimeFirst",
     [](const UP& p) {
       int a, b;
       p.GetNavigationLockTime(&a, &b);
       return a;
     },
     [](UP& p, int v) { p.SetNavigationLockTime(v, 60000); }, 0},
    {"LockTimeSecond",
     [](const UP& p) {
       int a, b;
       p.GetNavigationLockTime(&a, &b);
       return b;
     },
     [](UP& p, int v) { p.SetNavigationLockTime(0, v); }, 60000},
    {"PreviewColumns", [](const UP& p) { return int(p.GetLayerPreviewMatrix().x); },
     [](UP& p, int v) { p.SetLayerPreviewMatrix(v, 2); }, 8},
    {"PreviewCellHeight", [](const UP& p) { return int(p.GetLayerPreviewCellSize().cy); },
     [](UP& p, int v) { p.SetLayerPreviewCellSize(64, v); }, 48},
};

// Sets every flag and value away from its default, and the lists too.
void Populate(UP& p) {
  for (const Flag& f : kFlags) (p.*f.set)(!(p.*f.get)());
  for (const Value& v : kValues)
    if (std::strcmp(v.name, "NavigationRelation2") != 0) v.set(p, v.value);
  p.SetZoomAve(1.75);
  p.SetMoveAve(0.5);
  p.SetFitMargin(0.125);
  p.SetInputHeader('a', 'b', 'c');
  p.SetUserCursorPath("/usr/share/cursor.cur");
  p.SetCursorColor(2, 0x123456);
  p.SetFileDialogPreview(0);
  ColorInfo ci{};
  ci.palette[5] = 0xABCDEF;
  ci.pen[3].width = 0.35f;
  p.SetColorInfo(&ci);
  InfoBoxStyle st{};
  std::strcpy(st.FaceName, "ＭＳ ゴシック");
  st.PointSize = 11;
  st.BackColor = 0x00FFFF;
  p.SetInfoBoxStyle(&st);
  PointMode m;
  UP::DefaultPointMode(&m);
  std::strcpy(m.Name, "端点");
  m.Key[0].SchMode = 3;
  UP::InitPointMode(&m);
  p.AddPointMode(&m);
  p.AddPointMode(&m);
  p.SetColorName(0x0000FF, "赤", -1);
  p.SetColorName(0x00FF00, "緑", -1);
  CStringArray words, signs, caps;
  words.Add("ラベル\n本文");
  signs.Add("+");
  caps.Add("プラス");
  p.SetUserWords(words);
  p.SetTenkeySign(signs, caps);
  CRoUserLineStyleList list;
  list.m_name = "標準";
  list.m_styles.emplace_back("外形線", LinAttr{1, 2, 3, 0, 0, 0}, RO_ULS_USED | RO_ULS_COLOR);
  p.GetUserLineStyleLists().m_lists.push_back(list);
  p.GetUserLineStyleLists().m_current = 0;
  CRoLineStyleCtrl styles;
  ASSERT_GT(roLineStyleAddBaseTypes(styles), 0);
  p.SetLineStyleCtrl(styles);
  SpecalCharTable<2> sc{};
  sc.head.cEscape = '\\';
  sc.head.nCount = 2;
  std::strcpy(sc.entries[0].szChar, "n");
  std::strcpy(sc.entries[1].szChar, "t");
  ASSERT_EQ(p.SetSpecalChar(-1, sc), 0);
  p.SetSpecalCharIndex(0);
  char printer[UP::kPrinterInfoSize];
  for (int i = 0; i < UP::kPrinterInfoSize; ++i) printer[i] = char(i * 7);
  p.SetPrinterRecord(printer);
  DspPenWidth dsp[UP::kDspPenWidthCount];
  p.GetDspPenWidthTbl(dsp);
  dsp[6] = {7, 1, 1.5};
  DspPenWidth views[UP::kDspPenWidthCount];
  std::memcpy(views, CRoViewCtrl::GetDspPenWidthTbl(), sizeof views);
  ASSERT_EQ(p.SetDspPenWidthTbl(dsp), 1);
  CRoViewCtrl::SetDspPenWidthTbl(views);
}

TEST(UserPropertySetters, EveryOneReadsBack) {
  for (const Flag& f : kFlags) {
    UP p;
    (p.*f.set)(1);
    EXPECT_EQ((p.*f.get)(), 1) << f.name;
    (p.*f.set)(0);
    EXPECT_EQ((p.*f.get)(), 0) << f.name;
  }
  for (const Value& v : kValues) {
    UP p;
    v.set(p, v.value);
    EXPECT_EQ(v.get(p), v.value) << v.name;
  }
  UP p;
  p.SetZoomAve(1.75);
  EXPECT_EQ(p.GetZoomAve(), 1.75);
  char a, b, c;
  p.SetInputHeader('x', 'y', 'z');
  p.GetInputHeader(&a, &b, &c);
  EXPECT_EQ(std::string({a, b, c}), "xyz");
  EXPECT_EQ(p.InitLoopMode(0x3000), 0u) << "both loop switches off clear both bits";
  p.SchLoopManual(1);
  EXPECT_EQ(p.InitLoopMode(0x2001), 0x1001u);
  p.TermLoopMode(3, 0x2000, 0x55);
  EXPECT_EQ(p.IsSchLoopManual(), 0);
  EXPECT_EQ(p.IsSchLoopTipContinue(), 1);
  EXPECT_EQ(p.GetGroupAreaMode(), 3);
  EXPECT_EQ(p.GetGroupFilter(), 0x55u);
}

TEST(UserPropertySetters, RefusedValuesKeepTheFormerOnes) {
  UP p;
  ASSERT_EQ(p.SetFileHistryCount(20), 1);
  ASSERT_EQ(p.SetFolderHistryCount(20), 1);
  const struct {
    int file, folder;
  } refused[] = {{101, 51}, {-1, -1}, {1000, 100}};
  for (const auto& r : refused) {
    EXPECT_EQ(p.SetFileHistryCount(r.file), 0) << r.file;
    EXPECT_EQ(p.SetFolderHistryCount(r.folder), 0) << r.folder;
    EXPECT_EQ(p.GetFileHistryCount(), 20);
    EXPECT_EQ(p.GetFolderHistryCount(), 20);
  }
  ASSERT_EQ(p.SetNavigationLockTime(100, 200), 1);
  const struct {
    int a, b, wantA, wantB;
  } locks[] = {{60001, 300, 100, 300}, {400, -1, 400, 300}, {-5, 70000, 400, 300}};
  for (const auto& l : locks) {
    EXPECT_EQ(p.SetNavigationLockTime(l.a, l.b), 0);
    int a, b;
    p.GetNavigationLockTime(&a, &b);
    EXPECT_EQ(a, l.wantA);
    EXPECT_EQ(b, l.wantB);
  }
  EXPECT_EQ(p.SetUserCursorPath(std::string(260, 'x').c_str()), 0);
  EXPECT_EQ(p.SetUserCursorPath(std::string(259, 'x').c_str()), 1);
  EXPECT_EQ(p.GetUserCursorPath().GetLength(), 259);
}

TEST(UserPropertyLists, PointModesColourNamesAndPhrases) {
  UP p;
  PointMode m;
  UP::DefaultPointMode(&m);
  m.Key[0].SchMode = 5;
  EXPECT_EQ(p.SetPointMode(2, &m), 2) << "grows past the end";
  EXPECT_EQ(p.GetPointModeCount(), 3);
  EXPECT_EQ(p.AddPointMode(&m), 3);
  EXPECT_EQ(p.SetPointMode(-1, &m), 4);
  PointMode got;
  EXPECT_EQ(p.GetPointMode(2, &got), 1);
  EXPECT_EQ(got.Key[0].SchMode, 5);
  EXPECT_THROW(
      try { p.GetPointMode(5, &got); } catch (CInvalidArgException* e) {
        e->Delete();
        throw 1;
      },
      int);
  EXPECT_EQ(p.DelPointMode(0), 1);
  EXPECT_EQ(p.GetPointModeCount(), 4);

  for (COLORREF c : {0x300u, 0x100u, 0x200u}) p.SetColorName(c, CString('a' + char(c >> 8), 1), -1);
  for (int sorted = 0; sorted < 2; ++sorted) {
    if (sorted) p.ModifyUserColorName();
    EXPECT_STREQ(p.GetColorName(COLORREF{0x200}), "c") << sorted;
    EXPECT_EQ(p.GetColorName(COLORREF{0x400}), nullptr);
    ASSERT_NE(p.FindUserColorName(0x100), nullptr);
  }
  COLORREF c0 = 0;
  EXPECT_STREQ(p.GetColorName(0, &c0), "b");
  EXPECT_EQ(c0, 0x100u);
  p.DelColorName(-1);
  EXPECT_EQ(p.GetColorNameCount(), 0);

  CStringArray words;
  words.Add("見出し\n本文");
  words.Add("本文だけ");
  p.SetUserWords(words);
  CString label, text;
  ASSERT_EQ(p.GetUserWord(0, &label, &text), 1);
  EXPECT_STREQ(label, "見出し");
  EXPECT_STREQ(text, "本文");
  ASSERT_EQ(p.GetUserWord(1, &label, &text), 1);
  EXPECT_STREQ(label, "");
  EXPECT_STREQ(text, "本文だけ");
  EXPECT_EQ(p.GetUserWord(2, &label, &text), 0);
}

TEST(UserPropertyPaths, RegistryPathForms) {
  EXPECT_STREQ(UP::GetRegistryPath(), "software\\Hollex\\Dravelin\\ZID-UserProperty\\");
  EXPECT_STREQ(UP::GetRegistryPath("Pane"), "software\\Hollex\\Dravelin\\ZID-UserProperty\\Pane\\");
  EXPECT_STREQ(UP::GetRegistryPath("\\FixedMap"), "software\\Hollex\\Dravelin\\FixedMap\\");
  EXPECT_STREQ(UP::GetCommandRegistryPath("CViewApp", "CCadZoom", "Dlg"),
               "software\\Hollex\\Dravelin\\ZID-UserProperty\\APP-CViewApp\\CMD-CCadZoom\\Dlg\\");
  EXPECT_STREQ(UP::GetCommandRegistryPath("CViewApp", nullptr, nullptr),
               "software\\Hollex\\Dravelin\\ZID-UserProperty\\APP-CViewApp\\");
  EXPECT_STREQ(CRoSystemEnv::GetRegistryPath("Sub"), "software\\Hollex\\Dravelin\\ZID-SystemProperty\\Sub\\");
}

class UserPropertyStore : public RegistryTest {};

TEST_F(UserPropertyStore, WholeSettingsRoundTripThroughRegistryAndFile) {
  UP p;
  Populate(p);
  ASSERT_FALSE(p == UP()) << "every member moved off its default";

  ASSERT_EQ(p.Save(nullptr), 1);
  UP fromReg;
  ASSERT_EQ(fromReg.Load(nullptr), 1);
  EXPECT_TRUE(fromReg == p);

  // The blocks stand whole under their keys.
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open("software\\Hollex\\Dravelin\\ZID-UserProperty"));
  for (const char* key : {"Option", "Disp", "LayerPreview", "DlgInput", "SerchParam", "SerchParam2", "CmdPropParam",
                          "ColorInfo", "UserColor", "InfoBoxStyle", "CusorParam", "InputBarParam", "GridParam",
                          "GroupParam"})
    EXPECT_TRUE(reg.VerifyValue(key)) << key;
  DWORD type = 0;
  std::string data;
  ASSERT_TRUE(reg.QueryValue("InfoBoxStyle", &type, &data));
  EXPECT_EQ(data.size(), 88u);
  ASSERT_TRUE(reg.QueryValue("DspPenWidth", &type, &data));
  EXPECT_EQ(data.size(), 160u) << "16 entries of 10 bytes";

  const std::string file = Path("user.UPF");
  ASSERT_EQ(p.Save(file.c_str()), 1);
  UP fromFile;
  ASSERT_EQ(fromFile.Load(file.c_str()), 1);
  EXPECT_TRUE(fromFile == p);
  CRoProfile raw(UP::kOwner, UP::kVersion);
  ASSERT_EQ(raw.Load(file.c_str()), 1);
  EXPECT_TRUE(raw.Open("QoProperty"));
}

TEST_F(UserPropertyStore, ForeignTruncatedOrDamagedInputKeepsTheSettingsWhole) {
  UP p;
  Populate(p);
  const UP before(p);

  CRoSystemEnv env;
  const std::string sys = Path("sys.SLF");
  ASSERT_EQ(env.WriteFile(sys.c_str()), 1);
  EXPECT_EQ(p.Load(sys.c_str()), 0) << "a file of another owner";
  EXPECT_TRUE(p == before);

  UP other;
  const std::string good = Path("good.UPF");
  ASSERT_EQ(other.Save(good.c_str()), 1);
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (size_t n : {size_t(0), size_t(63), size_t(64), bytes.size() / 2, bytes.size() - 1}) {
    const std::string cut = Path("cut.UPF");
    std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(n));
    EXPECT_EQ(p.Load(cut.c_str()), 0) << n;
    EXPECT_TRUE(p == before) << n;
  }
  EXPECT_EQ(p.Load(Path("missing.UPF").c_str()), 0);
  EXPECT_EQ(p.Load(nullptr), 0) << "no settings in the registry yet";
  EXPECT_TRUE(p == before);

  // Registry blocks of another size, refused counts and lock times are passed over.
  ASSERT_EQ(other.Save(nullptr), 1);
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(UP::GetRegistryPath()));
  const std::string longer(sizeof(UP::DispParam) + 4, '\x7F');
  ASSERT_TRUE(reg.Write("Disp", longer.data(), static_cast<DWORD>(longer.size())));
  UP::InterfaceParam iface{};
  iface.fileHistory = 101;
  iface.folderHistory = 51;
  iface.fileSelectType = 2;
  ASSERT_TRUE(reg.Write("InterfaceParam", &iface, sizeof iface));
  ASSERT_EQ(p.Load(nullptr), 1);
  EXPECT_EQ(p.GetZoomAve(), before.GetZoomAve()) << "the block of another size is not read";
  EXPECT_EQ(p.GetFileSelectType(), 2);
  EXPECT_EQ(p.GetFileHistryCount(), before.GetFileHistryCount());
  EXPECT_EQ(p.GetFolderHistryCount(), before.GetFolderHistryCount());

  // A special-character table claiming more entries than it holds is cut to its room.
  UP::SpecalCharTbl table{};
  table.head.nCount = 200;
  ASSERT_TRUE(reg.Write("SpecalChar", &table, sizeof table));
  ASSERT_EQ(p.Load(nullptr), 1);
  ASSERT_NE(p.GetSpecalChar(0), nullptr);
  EXPECT_EQ(p.GetSpecalChar(0)->nCount, 32);
}

TEST(UserPropertyDspPenWidth, TheViewsTakeTheTableAndTheSettingsKeepIt) {
  UP p;
  DspPenWidth table[UP::kDspPenWidthCount];
  EXPECT_EQ(p.GetDspPenWidthTbl(nullptr), 0);
  ASSERT_EQ(p.GetDspPenWidthTbl(table), 1);
  EXPECT_EQ(int(table[0].dot), 1);
  EXPECT_EQ(double(table[2].width), 0.8);
  EXPECT_EQ(int(table[3].inUse), 0);
  EXPECT_EQ(int(table[15].dot), 16);

  DspPenWidth views[UP::kDspPenWidthCount];
  std::memcpy(views, CRoViewCtrl::GetDspPenWidthTbl(), sizeof views);
  table[9] = {10, 1, 4.25};
  EXPECT_EQ(p.SetDspPenWidthTbl(nullptr), 0);
  ASSERT_EQ(p.SetDspPenWidthTbl(table), 1);
  EXPECT_EQ(std::memcmp(CRoViewCtrl::GetDspPenWidthTbl(), table, sizeof table), 0) << "passed to the views at once";
  CRoViewCtrl::SetDspPenWidthTbl(views);
  DspPenWidth back[UP::kDspPenWidthCount];
  p.GetDspPenWidthTbl(back);
  EXPECT_EQ(std::memcmp(back, table, sizeof table), 0);
}

// ---- Colours of a fresh profile

ColorInfo Colours(const UP& p) {
  ColorInfo c;
  p.GetColorInfo(&c);
  return c;
}
COLORREF PenColour(const ColorInfo& c, int pen) { return c.palette[c.pen[pen - 1].color]; }
COLORREF SystemColour(const ColorInfo& c, int n) { return c.palette[c.systemPen[n].color]; }

// What a fresh profile shows: pens 1-16 and the named system pens, all
// visible against the black background.
void ExpectDefaultColours(const ColorInfo& c) {
  const COLORREF pens[16] = {RGB(0, 0, 255),     RGB(0, 255, 0),   RGB(0, 255, 255), RGB(255, 0, 0),
                             RGB(255, 0, 255),   RGB(255, 255, 0), RGB(255, 255, 255), RGB(192, 192, 192),
                             RGB(0, 0, 128),     RGB(0, 128, 0),   RGB(0, 128, 128), RGB(128, 0, 0),
                             RGB(128, 0, 128),   RGB(128, 128, 0), RGB(128, 128, 128), RGB(255, 255, 255)};
  const float widths[8] = {0.13f, 0.18f, 0.25f, 0.35f, 0.5f, 0.7f, 1.0f, 1.4f};
  for (int pen = 1; pen <= 16; ++pen) {
    EXPECT_EQ(PenColour(c, pen), pens[pen - 1]) << "pen " << pen;
    if (pen <= 15 && pen != 8) {
      EXPECT_EQ(PenColour(c, pen), CRoGdi::GetDefaultColor(pen)) << "pen " << pen;
    }
    EXPECT_FLOAT_EQ(c.pen[pen - 1].width, widths[(pen - 1) % 8]) << "pen " << pen;
  }
  EXPECT_EQ(PenColour(c, 16), CRoGdi::GetDefaultColor(7));
  const struct {
    const char* role;
    int pen;
    COLORREF colour;
  } system[] = {
      {"background", 0, RGB(0, 0, 0)},          {"rubber band and drag", 1, RGB(255, 255, 255)},
      {"recognition", 2, RGB(255, 128, 0)},     {"temporary display", 3, RGB(0, 255, 255)},
      {"frame", 4, RGB(128, 128, 128)},         {"grid", 5, RGB(96, 96, 96)},
      {"input point", 6, RGB(0, 255, 0)},       {"navigation", 7, RGB(255, 255, 0)},
      {"origin", 8, RGB(255, 0, 0)},            {"grid boundary", 9, RGB(128, 128, 0)},
      {"inactive layer", 10, RGB(96, 96, 96)},  {"navigation target", 11, RGB(255, 0, 255)},
  };
  for (const auto& s : system) EXPECT_EQ(SystemColour(c, s.pen), s.colour) << s.role;
  for (int n = 12; n < 16; ++n) EXPECT_EQ(c.systemPen[n].color, 0xFFFF) << "system pen " << n << " has no colour";
}

TEST(UserPropertyColours, AFreshProfileShowsPensAndSystemColoursAgainstItsBackground) {
  const UP p;
  ExpectDefaultColours(Colours(p));
  EXPECT_EQ(p.IsDispBkReverse(), 1) << "a colour that is the background's is shown reversed";
}

class UserPropertyColourStore : public RegistryTest {
 protected:
  // The user's settings stored, with this colour block.
  void StoreColours(const ColorInfo& c) {
    ASSERT_EQ(UP().Save(nullptr), 1);
    CRoRegistry reg;
    ASSERT_TRUE(reg.Open(UP::GetRegistryPath()));
    ASSERT_TRUE(reg.Write("ColorInfo", &c, sizeof c));
  }
};

TEST_F(UserPropertyColourStore, AnEmptyRegistryGivesTheDefaults) {
  UP p;
  EXPECT_EQ(p.Load(nullptr), 0) << "nothing stored";
  ExpectDefaultColours(Colours(p));
}

// The block is stored whole, so what is in it is the user's: a user who
// changed only pen 3 stored the defaults with that one change.
TEST_F(UserPropertyColourStore, WhatTheUserStoredIsKeptAndTheRestStaysDefault) {
  UP user;
  ColorInfo c = Colours(user);
  c.palette[40] = RGB(12, 34, 56);
  c.pen[2] = ColorPen{40, 2.5f};
  user.SetColorInfo(&c);
  ASSERT_EQ(user.Save(nullptr), 1);

  UP p;
  ASSERT_EQ(p.Load(nullptr), 1);
  const ColorInfo read = Colours(p);
  EXPECT_EQ(PenColour(read, 3), RGB(12, 34, 56));
  EXPECT_FLOAT_EQ(read.pen[2].width, 2.5f);
  const ColorInfo defaults = Colours(UP());
  ColorInfo rest = read;
  rest.pen[2] = defaults.pen[2];
  rest.palette[40] = defaults.palette[40];
  EXPECT_EQ(std::memcmp(&rest, &defaults, sizeof rest), 0) << "everything else as it was";

  // A user's colours far from the defaults, even black pens, are read whole.
  ColorInfo own{};
  own.palette[1] = RGB(255, 255, 255);
  own.systemPen[0].color = 1;  // a white background
  StoreColours(own);
  ASSERT_EQ(p.Load(nullptr), 1);
  const ColorInfo got = Colours(p);
  EXPECT_EQ(std::memcmp(&got, &own, sizeof own), 0);
}

// A start without colour defaults wrote a block of zeros, every colour black
// on black: it counts as never set. The factory settings file is read first,
// then the user's registry values.
TEST_F(UserPropertyColourStore, ABlockOfZerosIsNotAChoiceAndTheFactoryFileComesFirst) {
  StoreColours(ColorInfo{});
  UP p;
  ASSERT_EQ(p.Load(nullptr), 1);
  ExpectDefaultColours(Colours(p));

  UP factory;
  ColorInfo c = Colours(factory);
  c.pen[4].width = 0.6f;
  factory.SetColorInfo(&c);
  const std::string file = Path("Default.UPF");
  ASSERT_EQ(factory.Save(file.c_str()), 1);
  UP started;
  ASSERT_EQ(started.Load(file.c_str()), 1);
  ASSERT_EQ(started.Load(nullptr), 1);
  EXPECT_FLOAT_EQ(Colours(started).pen[4].width, 0.6f) << "the zeros do not undo the factory colours";

  ColorInfo mine = Colours(factory);
  mine.pen[4].width = 0.9f;
  StoreColours(mine);
  ASSERT_EQ(started.Load(file.c_str()), 1);
  ASSERT_EQ(started.Load(nullptr), 1);
  EXPECT_FLOAT_EQ(Colours(started).pen[4].width, 0.9f) << "the user's registry values come last";
}

// A fresh profile's raster snap window and white level are the raster images'
// own defaults, which the recognition page accepts (16 to 1024 pixels).
TEST(UserPropertyRasterNavi, AFreshProfileTakesTheRasterDefaults) {
  UP p;
  EXPECT_EQ(p.GetRasterNaviPixels(), 160);
  EXPECT_EQ(p.GetRasterNaviThreshold(), 160);
  EXPECT_EQ(p.GetRasterNaviType(), 0);
}

// The raster navigation values go straight into the raster images' settings.
TEST(UserPropertyRasterNavi, TheRasterImagesTakeTheValues) {
  const int pixels = CRoDIB::GetPropNaviPixels(), white = CRoDIB::GetWhiteLevel(),
            thin = CRoDIB::GetPropNaviThinType();
  UP p;
  p.SetRasterNaviPixels(77);
  p.SetRasterNaviThreshold(201);
  p.SetRasterNaviType(1);
  EXPECT_EQ(CRoDIB::GetPropNaviPixels(), 77);
  EXPECT_EQ(CRoDIB::GetWhiteLevel(), 201);
  EXPECT_EQ(CRoDIB::GetPropNaviThinType(), 1);
  CRoDIB::SetPropNaviPixels(pixels);
  CRoDIB::SetWhiteLevel(white);
  CRoDIB::SetPropNaviThinType(thin);
}

TEST_F(UserPropertyStore, TheProcessSettingsReadTheRegistryAtStart) {
  UP stored;
  stored.SetZoomAve(2.0);
  stored.SetOrgStyle(3, 0);
  ASSERT_EQ(stored.Save(nullptr), 1);
  // A fresh process, so that the settings are created here.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        UP* p = roGetUserProperty();
        const bool ok = p != nullptr && p == roGetUserProperty() && p->GetZoomAve() == 2.0 && p->GetOrgStyle() == 3;
        // The process ends here: its own scratch folder goes first.
        scratch_.Remove();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
