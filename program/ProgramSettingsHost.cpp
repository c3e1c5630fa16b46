// The program's settings host. The screens come from Qt: this file keeps its
// literals in UTF-8 and has no texts.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "ProgramSettingsHost.h"

#include <string>
#include <utility>
#include <vector>

#include "BraskRecentFileList.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/roFigColor.h"
#include "gdi/winicon.h"
#include "settings/RoUserProperty.h"
#include "view/RoGdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace {

// A cursor drawn from rows of '#' (black), 'o' (white) and '.' (clear).
HCURSOR Drawn(const std::vector<const char*>& rows, int hotX, int hotY) {
  brask::IconImage image;
  image.isIcon = FALSE;
  image.height = static_cast<int>(rows.size());
  image.width = image.height;
  image.hotspot = POINT{hotX, hotY};
  for (const char* row : rows)
    for (int x = 0; x < image.width; ++x) {
      const char c = row[x];
      image.colors.push_back(c == 'o' ? RGB(255, 255, 255) : RGB(0, 0, 0));
      image.mask.push_back(c == '.' ? 1 : 0);
    }
  return brask::CreateIconFromImage(image);
}

// A cross of one-pixel lines through the middle of a square of that size,
// black with a white rim so that it shows on dark and light backgrounds.
HCURSOR Cross(int size) {
  std::vector<std::string> rows(size, std::string(size, '.'));
  const int mid = size / 2;
  for (int i = 0; i < size; ++i) {
    rows[mid - 1][i] = rows[mid + 1][i] = 'o';
    rows[i][mid - 1] = rows[i][mid + 1] = 'o';
  }
  for (int i = 0; i < size; ++i) rows[mid][i] = rows[i][mid] = '#';
  std::vector<const char*> lines;
  for (const std::string& r : rows) lines.push_back(r.c_str());
  return Drawn(lines, mid, mid);
}

HCURSOR Pencil() {
  static const std::vector<const char*> kRows = {
      "............##..", "...........#oo#.", "..........#oo#o#", ".........#oo#o#.",
      "........#oo#o#..", ".......#oo#o#...", "......#oo#o#....", ".....#oo#o#.....",
      "....#oo#o#......", "...#oo#o#.......", "..#oo#o#........", ".#o#o#o.........",
      ".##oo#..........", "###o#...........", "###.............", "##..............",
  };
  return Drawn(kRows, 0, 15);
}

}  // namespace

namespace {

// The display colours (system pens) a drawing sets itself, other than those
// every new drawing has, stay over the user's: each takes the user's palette
// entry nearest to the drawing's own colour.
void KeepOwnDisplayColours(const ColorInfo& own, ColorInfo* colors) {
  ColorInfo fresh{};
  roGetDefaultColorInfo(&fresh);
  for (int i = 0; i < 16; ++i) {
    const uint16_t mine = own.systemPen[i].color;
    const uint16_t usual = fresh.systemPen[i].color;
    if (mine >= 256) continue;
    if (usual < 256 && own.palette[mine] == fresh.palette[usual]) continue;
    int index = -1;
    roFindPaletteIndex(colors->palette, own.palette[mine], &index, 0);
    if (index >= 0 && index < 256) colors->systemPen[i].color = static_cast<uint16_t>(index);
  }
}

}  // namespace

void CProgramSettingsHost::ApplyTo(const CRoUserProperty& user, CRoFig* fig) {
  CRoFigInt* fi = fig != nullptr ? fig->GetFigInt() : nullptr;
  if (fi == nullptr) return;
  ColorInfo colors{};
  ColorInfo own{};
  fi->GetSaveColorInfo(&own);
  if (!fi->IsUsedPenAndColor() && user.IsUserColor()) {
    user.GetColorInfo(&colors);
    KeepOwnDisplayColours(own, &colors);
  } else {
    colors = own;
  }
  fi->SetColorInfo(&colors);
  DrawInfo draw{};
  fi->GetDrawInfo(&draw);
  draw.flags = user.IsDispFrame() ? (draw.flags | DRAWINFO_FRAME) : (draw.flags & ~DRAWINFO_FRAME);
  fi->SetDrawInfo(&draw);
}

namespace {

// Gives the drawing code a display value; false for a value it does not keep.
bool SetDisplay(RoSettingsHost::Value value, int x) {
  switch (value) {
    case RoSettingsHost::kTipDot: CRoView::SetFiexedTipSize(x); return true;
    case RoSettingsHost::kPointDot: CRoViewCtrl::SetElementMarkerSize(x); return true;
    case RoSettingsHost::kCharMinDot: CRoView::SetTextDrawLimit(x); return true;
    case RoSettingsHost::kOrgStyle: CRoViewCtrl::SetOrgStyle(static_cast<uint16_t>(x)); return true;
    case RoSettingsHost::kMiniElem: CRoGdi::SetMinimizePsetDraw(x); return true;
    case RoSettingsHost::kDisplayPenWidth: CRoViewCtrl::SetDisplayPenWidth(x); return true;
    case RoSettingsHost::kDetailPenWidth: CRoViewCtrl::SetDetailPenWidth(x); return true;
    case RoSettingsHost::kPenWidthInDots: CRoViewCtrl::SetPenWidthInDots(x); return true;
    case RoSettingsHost::kSolidEndRound: CRoGdi::SetSolidEndRound(x); return true;
    case RoSettingsHost::kSpaceRect: CRoView::SetSpaceDrawRect(x); return true;
    case RoSettingsHost::kBkReverse: CRoViewCtrl::SetDispBkReverse(x); return true;
    case RoSettingsHost::kLinePitch: CRoViewCtrl::SetDisplayLinePitch(x); return true;
    // The raster snap reads its values from the settings when it runs.
    default: return false;
  }
}

void RedrawViews(CRoFig* fig) {
  if (CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr) {
    views->ResetImage(-2);
    views->Redraw(-2, 0, 1);
  }
}

void RedrawAll() {
  CRoFigManager* figs = roGetFigManager();
  for (int i = 0; figs != nullptr && i < figs->GetCount(); ++i) RedrawViews(figs->GetAt(i));
}

}  // namespace

void CProgramSettingsHost::DisplayChanged(Value value, int x) {
  if (SetDisplay(value, x)) RedrawAll();
}

void CProgramSettingsHost::ApplyDisplay(const CRoUserProperty& user) {
  const std::pair<Value, int> values[] = {
      {kTipDot, user.GetTipDot()},
      {kPointDot, user.GetPointDot()},
      {kCharMinDot, user.GetCharMinDot()},
      {kOrgStyle, user.GetOrgStyle()},
      {kMiniElem, user.IsDispMiniElem()},
      {kDisplayPenWidth, user.IsDisplayPenWidth()},
      {kDetailPenWidth, user.IsDetailPenWidth()},
      {kPenWidthInDots, user.IsPenWidthInDots()},
      {kSolidEndRound, user.IsDispSolidEndRound()},
      {kSpaceRect, user.IsDispSpaceRect()},
      {kBkReverse, user.IsDispBkReverse()},
      {kLinePitch, user.IsDisplayLinePitch()},
  };
  for (const auto& [value, x] : values) SetDisplay(value, x);
  // A table the user never stored is no table: the views keep their own.
  DspPenWidth table[16] = {};
  if (user.GetDspPenWidthTbl(table) && CRoViewCtrl::IsValidDspPenWidthTbl(table, nullptr))
    CRoViewCtrl::SetDspPenWidthTbl(table);
  RedrawAll();
}

void CProgramSettingsHost::UpdateDisp(const CRoUserProperty& user) {
  CRoFigManager* figs = roGetFigManager();
  for (int i = 0; figs != nullptr && i < figs->GetCount(); ++i) {
    ApplyTo(user, figs->GetAt(i));
    RedrawViews(figs->GetAt(i));
  }
}

void CProgramSettingsHost::ModifyFrame(const CRoUserProperty& user) {
  if (m_modifyFrame) m_modifyFrame(user);
}

void CProgramSettingsHost::InitFig(const CRoUserProperty& user, void* fig, int) {
  ApplyTo(user, static_cast<CRoFig*>(fig));
}

HCURSOR CProgramSettingsHost::LoadCursor(int type, const char* userPath) {
  switch (type) {
    case 1: return Cross(15);
    case 2: return Cross(31);
    case 3: return userPath != nullptr && *userPath != '\0' ? ExtractIconA(nullptr, userPath, 0) : nullptr;
    case 4: return Pencil();
    default: return nullptr;
  }
}

void CProgramSettingsHost::DestroyCursor(HCURSOR cursor) {
  if (cursor != nullptr) ::DestroyCursor(cursor);
}

int CProgramSettingsHost::GetVirtualArea(RECT* rect) {
  if (rect == nullptr || QGuiApplication::instance() == nullptr) return 0;
  QRect all;
  for (QScreen* screen : QGuiApplication::screens()) all = all.united(screen->geometry());
  if (all.isEmpty()) return 0;
  *rect = RECT{all.left(), all.top(), all.left() + all.width(), all.top() + all.height()};
  return 1;
}

void CProgramSettingsHost::ClearRecent(bool folders) {
  CBraskRecentFileList* list = RecentList();
  if (list == nullptr) return;
  if (folders)
    list->GetFolderList().SetSize(0);
  else
    list->Remove(-1);
  list->WriteList();
}

void CProgramSettingsHost::SetRecentLimits(int files, int folders) {
  CBraskRecentFileList* list = RecentList();
  if (list == nullptr) return;
  // The lists are written out as they are, then limited.
  list->WriteList();
  list->SetSize(files);
  list->SetFolderSize(folders);
}
