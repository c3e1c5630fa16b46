#include "dialogs/CadSysColor.h"

#include "command/RoCommandManager.h"
#include "command/RoNavi.h"
#include "dialogs/CadDrawMask.h"
#include "entities/RoHatching.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "property/RoPropertyItemOwnerDraw.h"
#include "settings/RoUserProperty.h"
#include "view/CadCommandEvents.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CCadSysColor, CCadCommand)
IMPLEMENT_DYNCREATE(CCadSxfAreaCtrlDisp, CCadCommand)

namespace CadSysColor_detail {

// Row titles in the rows' order; a group title goes before rows 0 and 6.
const char* const kTitles[CCadSysColor::kColorRows] = {
    "背景", "図枠", "原点", "グリッド", "Ｇ境界", "表示レイヤ", "ナビゲーション", "認識", "ラバー/ドラッグ", "仮表示", "入力点表示",
};
constexpr int kAreaControlPen = 3;
constexpr int kAreaControlDefault = 6;

}  // namespace CadSysColor_detail

using namespace CadSysColor_detail;

const int CCadSysColor::kSystemPens[kColorRows] = {0, 4, 8, 5, 9, 10, 7, 2, 1, 3, 6};

CCadSysColor::CCadSysColor() {
  for (int& row : m_nRows) row = -1;
}

int CCadSysColor::OnRun() {
  CRoFig* fig = GetCadFig();
  CRoProperties* props = GetProperties();
  m_nRows[0] = props->Add(new CRoPropertyItemEx(PIT_BUTTON, 0, "適用", nullptr));
  props->SetItemDisable(m_nRows[0], 1, 3);
  for (int i = 0; i < kColorRows; ++i) {
    if (i == 0) props->Add(new CRoPropertyItemGroup(PCS_EXPAND, "作図画面", nullptr));
    if (i == 6) props->Add(new CRoPropertyItemGroup(PCS_EXPAND, "入力関連", nullptr));
    // The drawing's palette without the repetitions of its last colour at its end.
    auto* row = new CRoPropertyItemColorList(0, fig, 0);
    row->SetTitle(kTitles[i]);
    m_nRows[i + 1] = props->Add(row);
  }
  ShowColors(fig, 0);
  props->Modify();
  InitOperation(0);
  return 1;
}

void CCadSysColor::ShowColors(CRoFig* pFig, int all) {
  if (pFig == nullptr || pFig->GetFigInt() == nullptr) return;
  ColorInfo colors{};
  pFig->GetFigInt()->GetColorInfo(&colors);
  CRoProperties* props = GetProperties();
  for (int i = 0; i < kColorRows; ++i) {
    auto* row = DYNAMIC_DOWNCAST(CRoPropertyItemColorList, props->GetData(GetColorRow(i)));
    if (row == nullptr) continue;
    row->SetColorList(pFig, all);
    // A pen on one of the dropped repetitions is shown on the whole palette.
    if (colors.systemPen[kSystemPens[i]].color >= row->GetColorCount()) row->SetColorList(pFig, 1);
    // The row shows the pen's own colour number, also where the palette repeats its colour.
    props->SetValue(GetColorRow(i), static_cast<int16_t>(colors.systemPen[kSystemPens[i]].color), 0);
    props->Update(GetColorRow(i));
  }
}

int CCadSysColor::InitOperation(int nIndex) {
  TermOperation();
  const int index = SetOpIndex(nIndex);
  if (index == 0) {
    SetOperation(0, 0, 0);
    SetStatusString("設定を変更し、適用してください");
  }
  return index;
}

int CCadSysColor::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  CRoProperties* props = GetProperties();
  switch (event) {
    case PE_UPDATEVALUE: {
      props->OnPropertyEventUpdateValue(pEvent);
      const int index = pEvent != nullptr ? pEvent->index : -1;
      for (int i = 0; i < kColorRows; ++i) {
        if (GetColorRow(i) != index) continue;
        props->SetItemDisable(GetApplyRow(), 0, 3);
        props->Update(GetColorRow(kColorRows - 1));
      }
      props->OnPropertyEventUpdateInitOperation(pEvent);
      break;
    }
    case PE_CLICKBUTTON:
      props->OnPropertyEventClickButton(pEvent);
      if (pEvent != nullptr && pEvent->index == GetApplyRow()) Apply();
      break;
    default: roPassPropertyEvent(props, event, pEvent); break;
  }
  return 1;
}

void CCadSysColor::Apply() {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr || fig->GetFigInt() == nullptr) return;
  CRoProperties* props = GetProperties();
  ColorInfo colors{};
  fig->GetFigInt()->GetColorInfo(&colors);
  bool changed = false;
  for (int i = 0; i < kColorRows; ++i) {
    int value = -1;
    if (!props->GetValue(GetColorRow(i), &value)) value = -1;
    uint16_t& color = colors.systemPen[kSystemPens[i]].color;
    if (value >= 0 && value <= 255 && color != value) {
      color = static_cast<uint16_t>(value);
      changed = true;
    }
  }
  // The colours are the drawing's own: a refresh from the user settings
  // puts them back, and closing the drawing asks to save them.
  if (changed) fig->GetFigInt()->SetSaveColorInfo(&colors);
  fig->GetFigInt()->SetColorInfo(&colors);
  if (changed) fig->SetModifiedFlag(1);
  if (CRoHatching::GetACFrameForceColor() != -1) {
    CRoHatching::SetACFrameForceColor(colors.systemPen[kAreaControlPen].color);
    CRoHatching::SetACFillForceColor(colors.systemPen[kAreaControlPen].color);
  }
  if (CRoViewCtrl* views = fig->GetViewCtrl()) {
    views->Modify(-2);
    views->ResetImage(-2);
    views->Redraw(-2, 0, 1);
  }
  props->SetItemDisable(GetApplyRow(), 1, 3);
  props->Update(GetColorRow(kColorRows - 1));
  roGetCommandManager()->OnNotifyUIControl(2, 8, 0);
}

int CCadSysColor::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventChangedFigure: ShowColors(GetCadFig(), 1); break;
    case eventOperationBack: GetNavi()->Reset(); break;
    case eventOperationRestart:
    case eventChangedLayer:
      GetNavi()->Reset();
      InitOperation(0);
      break;
    case eventOperationCancel:
      GetNavi()->Reset();
      if (CanDoExit()) DoExit();
      break;
    case eventCloseFigure: KeepActiveStyle(); break;
    case eventPreChangeFigure: MoveCurLayerStyle(FigOfEvent(lValue)); break;
    default: break;
  }
  return 1;
}

// ---- CCadSxfAreaCtrlDisp

int CCadSxfAreaCtrlDisp::Initialize(long lArg) {
  CCadCommand::Initialize(lArg);
  return 1;
}

int CCadSxfAreaCtrlDisp::OnRun() {
  int color = -1;
  if (CRoHatching::GetACFillForceColor() == -1) {
    color = kAreaControlDefault;
    CRoFig* fig = GetCadFig();
    if (fig != nullptr && fig->GetFigInt() != nullptr) {
      ColorInfo colors{};
      fig->GetFigInt()->GetColorInfo(&colors);
      color = colors.systemPen[kAreaControlPen].color;
    }
  }
  CRoHatching::SetACFrameForceColor(color);
  CRoHatching::SetACFillForceColor(color);
  CRoFigManager* figs = roGetFigManager();
  for (int i = 0; figs != nullptr && i < figs->GetCount(); ++i) roRedrawFigViews(figs->GetAt(i), 1);
  return 0;
}
