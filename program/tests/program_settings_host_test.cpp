// Tests program/ProgramSettingsHost.cpp: the started program installs the
// host through which the user settings reach the open drawings (colours and
// frame display, views redrawn), each drawing loaded, the cursor types and
// the recent-file list.
#include "ProgramTestKit.h"
// Qt and the kit first.
#include <gtest/gtest.h>

#include <cstring>

#include "BraskRecentFileList.h"
#include "ProgramSettingsHost.h"
#include "ViewerEXEDoc.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/winicon.h"
#include "settings/RoUserProperty.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"

namespace program_test {

namespace {

class ProgramSettingsHostTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    saved_ = *roGetUserProperty();
    CopySample(folder_, "one.zpw");
    CopySample(folder_, "two.zpw");
  }
  void TearDown() override {
    *roGetUserProperty() = saved_;
    ProgramTest::TearDown();
  }
  // The user's colours with a palette entry no drawing has, the user-colour mode and the frame shown.
  static ColorInfo UserColours(int frame) {
    CRoUserProperty* user = roGetUserProperty();
    ColorInfo colours{};
    user->GetColorInfo(&colours);
    colours.palette[5] = RGB(1, 2, 3);
    user->SetColorInfo(&colours);
    user->UserColor(1);
    user->DispFrame(frame);
    return colours;
  }
  static bool Frame(CRoFig* fig) {
    DrawInfo draw{};
    fig->GetFigInt()->GetDrawInfo(&draw);
    return (draw.flags & DRAWINFO_FRAME) != 0;
  }
  // The colours a drawing should show: the user's unless it uses its own pens and colours.
  static COLORREF Expected(CRoFig* fig, const ColorInfo& user) {
    ColorInfo saved{};
    fig->GetFigInt()->GetSaveColorInfo(&saved);
    return fig->GetFigInt()->IsUsedPenAndColor() ? saved.palette[5] : user.palette[5];
  }
  CRoUserProperty saved_;
};

TEST_F(ProgramSettingsHostTest, AChangeReachesEveryOpenDrawingAndALoadedDrawingTakesTheSettings) {
  ASSERT_EQ(Open({folder_ + "one.zpw"}), 1);
  CRoFig* open = roGetFigManager()->GetAt(0);
  ASSERT_NE(open, nullptr);
  open->GetFigInt()->SetUsedPenAndColor(0);
  const ColorInfo colours = UserColours(1);
  roGetUserProperty()->UpdateDisp();
  EXPECT_EQ(open->GetFigInt()->GetColorPalette(5), RGB(1, 2, 3));
  EXPECT_TRUE(Frame(open));

  // Mode off: the drawing's own saved colours come back; the frame follows the setting.
  roGetUserProperty()->UserColor(0);
  roGetUserProperty()->DispFrame(0);
  roGetUserProperty()->UpdateDisp();
  ColorInfo own{};
  open->GetFigInt()->GetSaveColorInfo(&own);
  EXPECT_EQ(open->GetFigInt()->GetColorPalette(5), own.palette[5]);
  EXPECT_FALSE(Frame(open));

  UserColours(1);
  ASSERT_EQ(Open({folder_ + "two.zpw"}), 1);
  CRoFig* loaded = roGetFigManager()->GetActive();
  ASSERT_NE(loaded, open);
  EXPECT_EQ(loaded->GetFigInt()->GetColorPalette(5), Expected(loaded, colours));
  EXPECT_TRUE(Frame(loaded));
}

// As a new user meets it: a drawing's layer comment (レイヤ設定) and its
// background (図面表示色) changed, saved on closing and opened again come
// back; the user's colours never replace the drawing's own.
TEST_F(ProgramSettingsHostTest, ALayerCommentAndTheDrawingColoursComeBackAfterSavingAndOpeningAgain) {
  *roGetUserProperty() = CRoUserProperty();
  const std::string path = CopySample(folder_, "layers.zpw");
  ASSERT_EQ(Open({path}), 1);
  auto* doc = dynamic_cast<CViewerEXEDoc*>(app_->GetViewerDocTemplate()->GetDocument(0));
  ASSERT_NE(doc, nullptr);
  CRoFig* fig = doc->GetFig();
  CRoLayerCtrl edited;
  edited.Copy(*fig->GetLayerCtrl(), 0xFFFF);
  CRoLayer* outline = edited.GetLayer(brask::Utf8ToCp932("外形線").c_str());
  ASSERT_NE(outline, nullptr);
  const int number = outline->GetNo();
  outline->SetComment(brask::Utf8ToCp932("板の外形").c_str());
  fig->GetLayerCtrl()->Update(edited, CRoLayerCtrl::COPY_LAYERS | CRoLayerCtrl::COPY_FILTERS);
  // 背景 → R:000 G:000 B:128 among the colours shown, then 適用.
  ColorInfo colours{};
  fig->GetFigInt()->GetColorInfo(&colours);
  const COLORREF navy = RGB(0, 0, 128);
  int entry = 0;
  while (entry < 256 && colours.palette[entry] != navy) ++entry;
  ASSERT_LT(entry, 256) << "navy among the colours";
  ASSERT_NE(colours.palette[colours.systemPen[0].color], navy);
  colours.systemPen[0].color = static_cast<uint16_t>(entry);
  fig->GetFigInt()->SetSaveColorInfo(&colours);
  fig->GetFigInt()->SetColorInfo(&colours);
  fig->SetModifiedFlag(1);
  app_->Ui()->answer = IDYES;
  ASSERT_TRUE(doc->SaveModified());
  app_->Ui()->answer = IDOK;

  const std::string again = folder_ + "reopened.zpw";
  WriteBytes(again, ReadBytes(path));
  ASSERT_EQ(Open({again}), 1);
  CRoFig* back = roGetFigManager()->GetActive();
  ASSERT_NE(back, fig);
  const CRoLayer* layer = back->GetLayerCtrl()->GetLayer(number);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(brask::Cp932ToUtf8(layer->GetComment().GetString()), "板の外形");
  ColorInfo shown{};
  back->GetFigInt()->GetColorInfo(&shown);
  EXPECT_EQ(shown.palette[shown.systemPen[0].color], navy);
  // A change of the user settings shows the drawing's own background still.
  roGetUserProperty()->UpdateDisp();
  back->GetFigInt()->GetColorInfo(&shown);
  EXPECT_EQ(shown.palette[shown.systemPen[0].color], navy);
  // Every other display colour of a drawing that keeps those of a new one is the user's.
  ColorInfo user{};
  roGetUserProperty()->GetColorInfo(&user);
  for (int i = 1; i < 12; ++i) EXPECT_EQ(shown.systemPen[i].color, user.systemPen[i].color) << i;
}

// A setter that passes its value on at once reaches the views' drawing values.
TEST_F(ProgramSettingsHostTest, DisplayValuesReachTheViewsAtOnce) {
  const int tip = CRoView::GetFiexedTipSize(), marker = CRoViewCtrl::GetElementMarkerSize();
  const int text = CRoView::GetTextDrawLimit(), pens = CRoViewCtrl::IsDisplayPenWidth();
  const int detail = CRoViewCtrl::IsDetailPenWidth(), dots = CRoViewCtrl::IsPenWidthInDots();
  CRoUserProperty* user = roGetUserProperty();
  user->SetTipDot(17, 1);
  user->SetPointDot(9, 1);
  user->SetCharMinDot(5, 1);
  user->DisplayPenWidth(!pens);
  user->DetailPenWidth(!detail);
  user->PenWidthInDots(!dots);
  EXPECT_EQ(CRoView::GetFiexedTipSize(), 17);
  EXPECT_EQ(CRoViewCtrl::GetElementMarkerSize(), 9);
  EXPECT_EQ(CRoView::GetTextDrawLimit(), 5);
  EXPECT_EQ(CRoViewCtrl::IsDisplayPenWidth(), !pens);
  EXPECT_EQ(CRoViewCtrl::IsDetailPenWidth(), !detail);
  EXPECT_EQ(CRoViewCtrl::IsPenWidthInDots(), !dots);
  // Without the update flag the settings only store.
  user->SetTipDot(3, 0);
  EXPECT_EQ(CRoView::GetFiexedTipSize(), 17);
  CRoView::SetFiexedTipSize(tip);
  CRoViewCtrl::SetElementMarkerSize(marker);
  CRoView::SetTextDrawLimit(text);
  CRoViewCtrl::SetDisplayPenWidth(pens);
  CRoViewCtrl::SetDetailPenWidth(detail);
  CRoViewCtrl::SetPenWidthInDots(dots);
}

// The switches of the options page reach the drawing code at once, on and off.
TEST_F(ProgramSettingsHostTest, DisplaySwitchesReachTheViewsAtOnce) {
  const struct {
    const char* name;
    void (CRoUserProperty::*set)(int);
    int (*shown)();
    void (*restore)(int);
  } switches[] = {
      {"DispSpaceRect", &CRoUserProperty::DispSpaceRect, &CRoView::IsSpaceDrawRect, &CRoView::SetSpaceDrawRect},
      {"DispBkReverse", &CRoUserProperty::DispBkReverse, &CRoViewCtrl::IsDispBkReverse, &CRoViewCtrl::SetDispBkReverse},
      {"DisplayLinePitch", &CRoUserProperty::DisplayLinePitch, &CRoViewCtrl::IsDisplayLinePitch,
       &CRoViewCtrl::SetDisplayLinePitch},
  };
  CRoUserProperty* user = roGetUserProperty();
  for (const auto& s : switches) {
    const int before = s.shown();
    for (int on : {before ? 0 : 1, before}) {
      (user->*s.set)(on);
      EXPECT_EQ(s.shown(), on) << s.name;
    }
    s.restore(before);
  }
}

// What the user stored is in force from the start, before any settings dialog.
TEST_F(ProgramSettingsHostTest, StoredDisplayValuesAreInForceRightAfterStart) {
  struct Kernel {
    int tip = CRoView::GetFiexedTipSize(), marker = CRoViewCtrl::GetElementMarkerSize();
    int text = CRoView::GetTextDrawLimit(), space = CRoView::IsSpaceDrawRect();
    int reverse = CRoViewCtrl::IsDispBkReverse(), pitch = CRoViewCtrl::IsDisplayLinePitch();
    int pens = CRoViewCtrl::IsDisplayPenWidth();
    uint16_t org = CRoViewCtrl::GetOrgStyle();
    DspPenWidth table[16];
    Kernel() { std::memcpy(table, CRoViewCtrl::GetDspPenWidthTbl(), sizeof table); }
    void Restore() const {
      CRoView::SetFiexedTipSize(tip);
      CRoViewCtrl::SetElementMarkerSize(marker);
      CRoView::SetTextDrawLimit(text);
      CRoView::SetSpaceDrawRect(space);
      CRoViewCtrl::SetDispBkReverse(reverse);
      CRoViewCtrl::SetDisplayLinePitch(pitch);
      CRoViewCtrl::SetDisplayPenWidth(pens);
      CRoViewCtrl::SetOrgStyle(org);
      CRoViewCtrl::SetDspPenWidthTbl(table);
    }
  } const kernel;
  // The settings as stored, changed while no program runs.
  app_->ExitInstance();
  app_.reset();
  CRoUserProperty* user = roGetUserProperty();
  user->SetTipDot(11, 0);
  user->SetPointDot(13, 0);
  user->SetCharMinDot(6, 0);
  user->SetOrgStyle(3, 0);
  user->DispBkReverse(0);
  user->DispSpaceRect(1);
  user->DisplayLinePitch(1);
  user->DisplayPenWidth(1);
  DspPenWidth table[16] = {};
  table[0] = {1, 1, 0.25};
  table[1] = {2, 1, 0.5};
  ASSERT_EQ(CRoViewCtrl::IsValidDspPenWidthTbl(table, nullptr), 1);
  ASSERT_EQ(user->SetDspPenWidthTbl(table), 1);
  // The drawing code as a fresh process has it.
  CRoView::SetFiexedTipSize(16);
  CRoViewCtrl::SetElementMarkerSize(8);
  CRoView::SetTextDrawLimit(4);
  CRoViewCtrl::SetOrgStyle(7);
  CRoViewCtrl::SetDispBkReverse(1);
  CRoView::SetSpaceDrawRect(0);
  CRoViewCtrl::SetDisplayLinePitch(0);
  CRoViewCtrl::SetDisplayPenWidth(0);
  CRoViewCtrl::SetDspPenWidthTbl(kernel.table);

  app_ = std::make_unique<RecordingApp>();
  ASSERT_TRUE(app_->InitInstance());
  EXPECT_EQ(CRoView::GetFiexedTipSize(), 11);
  EXPECT_EQ(CRoViewCtrl::GetElementMarkerSize(), 13);
  EXPECT_EQ(CRoView::GetTextDrawLimit(), 6);
  EXPECT_EQ(CRoViewCtrl::GetOrgStyle(), 3);
  EXPECT_EQ(CRoViewCtrl::IsDispBkReverse(), 0);
  EXPECT_EQ(CRoView::IsSpaceDrawRect(), 1);
  EXPECT_EQ(CRoViewCtrl::IsDisplayLinePitch(), 1);
  EXPECT_EQ(CRoViewCtrl::IsDisplayPenWidth(), 1);
  const double width = CRoViewCtrl::GetDspPenWidthTbl()[1].width;
  EXPECT_EQ(width, 0.5);
  kernel.Restore();
}

TEST_F(ProgramSettingsHostTest, CursorTypesAreWindowCursorsAndTheScreensHaveAnArea) {
  CProgramSettingsHost host;
  EXPECT_EQ(host.LoadCursor(0, nullptr), nullptr) << "the window's own arrow";
  const struct {
    int type;
    int size;
  } shaped[] = {{1, 15}, {2, 31}, {4, 16}};
  for (const auto& c : shaped) {
    HCURSOR cursor = host.LoadCursor(c.type, nullptr);
    brask::IconImage image;
    ASSERT_TRUE(brask::GetIconImage(cursor, &image)) << c.type;
    EXPECT_EQ(image.width, c.size);
    EXPECT_FALSE(image.isIcon);
    // Opaque black and white pixels both: the pointer shows on any background.
    bool black = false, white = false;
    for (size_t i = 0; i < image.mask.size() && i < image.colors.size(); ++i) {
      if (image.mask[i] != 0) continue;
      black |= image.colors[i] == RGB(0, 0, 0);
      white |= image.colors[i] == RGB(255, 255, 255);
    }
    EXPECT_TRUE(black && white) << c.type;
    host.DestroyCursor(cursor);
  }
  EXPECT_EQ(host.LoadCursor(3, (folder_ + "missing.cur").c_str()), nullptr);

  // The settings ask the installed host.
  roGetUserProperty()->SetCursorType(2);
  EXPECT_NE(roGetUserProperty()->GetCursor(), nullptr);
  RECT screens{};
  EXPECT_EQ(host.GetVirtualArea(&screens), 1);
  EXPECT_GT(screens.right - screens.left, 0);
}

TEST_F(ProgramSettingsHostTest, TheRecentListsAreLimitedAndEmptiedAndWrittenOut) {
  ASSERT_EQ(Open({folder_ + "one.zpw"}), 1);
  ASSERT_EQ(Open({folder_ + "two.zpw"}), 1);
  CBraskRecentFileList* list = app_->GetRecentFileList();
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->GetCount(), 2);
  // From the start the lists keep as many entries as the user settings ask.
  EXPECT_EQ(list->GetSize(), roGetUserProperty()->GetFileHistryCount());
  EXPECT_EQ(list->GetFolderSize(), roGetUserProperty()->GetFolderHistryCount());
  RoSettingsHost& host = RoSettingsHost::Get();

  const int before = list->GetCount();
  host.SetRecentLimits(1, 0);
  EXPECT_EQ(list->GetSize(), 1);
  EXPECT_EQ(list->GetFolderSize(), 0);
  EXPECT_EQ(list->GetCount(), 1) << "the newest file stays";
  EXPECT_EQ(std::string((*list)[0]), folder_ + "two.zpw");
  {
    // The lists were written out before they were limited.
    CBraskRecentFileList written("Recent File List", "Recent Folder List", 30, 20);
    written.ReadList();
    EXPECT_EQ(written.GetCount(), before);
  }
  host.SetRecentLimits(30, 20);
  list->Add((folder_ + "one.zpw").c_str());
  ASSERT_EQ(list->GetCount(), 2);
  ASSERT_EQ(list->GetFolderList().GetSize(), 1);

  // Each list is emptied on its own and the registry holds it at once.
  host.ClearRecent(true);
  CBraskRecentFileList stored("Recent File List", "Recent Folder List", 30, 20);
  stored.ReadList();
  EXPECT_EQ(stored.GetCount(), 2);
  EXPECT_EQ(stored.GetFolderList().GetSize(), 0);
  host.ClearRecent(false);
  EXPECT_EQ(list->GetCount(), 0);
  stored.ReadList();
  EXPECT_EQ(stored.GetCount(), 0);
}

}  // namespace

}  // namespace program_test
