#include <QGuiApplication>

// Platform and kernel headers after Qt's.
#include "PaneTexts.h"
#include "PellisRes.h"
#include "RoPellis.h"
#include "ViewerSnapBar.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/roFigCtrl.h"
#include "settings/RoUserProperty.h"
#include "view/RoGrid.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "ui/uiwnd.h"

namespace {

struct SnapButton {
  int id;
  int image, hot;
  int tip;
};

const SnapButton kButtons[] = {
    {ID_SNAP_FREE, 0, 1, PANETEXT_SNAP_FREE},
    {ID_SNAP_RASTER, 2, 3, PANETEXT_SNAP_RASTER},
    {ID_SNAP_CENTER, 4, 5, PANETEXT_SNAP_CENTER},
    {ID_SNAP_MIDDLE, 8, 9, PANETEXT_SNAP_MIDDLE},
    {ID_SNAP_QUADRANT, 6, 7, PANETEXT_SNAP_QUADRANT},
    {ID_SNAP_END, 10, 11, PANETEXT_SNAP_END},
    {ID_SNAP_CROSS, 12, 13, PANETEXT_SNAP_CROSS},
    {ID_SNAP_ELEMENT, 18, 19, PANETEXT_SNAP_ELEMENT},
    {ID_SNAP_SEPARATOR, -1, -1, -1},
    {ID_SNAP_NAVIGATION, 14, 15, PANETEXT_SNAP_NAVIGATION},
    {ID_SNAP_GRID, 16, 17, PANETEXT_SNAP_GRID},
};

}  // namespace

CViewerSnapBar::CViewerSnapBar(QWidget* parent) : CRoBCGControlBar(parent) {
  setWindowTitle(RoQString(RoPaneText(PANETEXT_SNAPBAR)));
  roPellisLoadImages(m_images, IDB_PELLIS_SNAPBAR, 16, 15);
  const int h = CRoPellis::GetBarButtonSize(-1);
  SetButtonHeight(h);
  for (const SnapButton& b : kButtons) {
    const bool gap = b.id == ID_SNAP_SEPARATOR;
    CRoButton* button = AddButton(b.id, gap ? 8 : h, RBS_BASE | (gap ? RBS_GAP : 0) | (!gap && h > 21 ? RBS_LARGE : 0));
    if (gap) continue;
    button->SetImages(&m_images, b.image, b.hot);
    button->SetTip(GetTipText(b.id));
  }
  onClick = [this](const RoButtonClick& c) { OnButtonClick(c); };
  RecalcLayout();
  UpdateButtons();
}

CRoFig* CViewerSnapBar::ActiveFig() const {
  CRoFigManager* manager = roPeekFigManager();
  return manager != nullptr ? manager->GetActive() : nullptr;
}

CRoUserProperty* CViewerSnapBar::GetUserProperty() { return roGetUserProperty(); }

CRoNavi* CViewerSnapBar::GetNavi() {
  auto* command = dynamic_cast<CCadCommand*>(roGetActiveCommand(1));
  return command != nullptr ? command->GetNavi() : nullptr;
}

int CViewerSnapBar::GetModifiers() {
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

int CViewerSnapBar::HasActiveDrawing() { return ActiveFig() != nullptr; }

int CViewerSnapBar::IsGridShown() {
  CRoFig* fig = ActiveFig();
  if (fig == nullptr || fig->GetFigInt() == nullptr) return 0;
  DrawInfo info{};
  fig->GetFigInt()->GetDrawInfo(&info);
  return (info.flags & DRAWINFO_GRID) != 0;
}

void CViewerSnapBar::ShowGrid(int on) {
  CRoFig* fig = ActiveFig();
  CRoUserProperty* up = GetUserProperty();
  if (fig == nullptr || fig->GetFigInt() == nullptr) return;
  DrawInfo info{};
  fig->GetFigInt()->GetDrawInfo(&info);
  info.flags = on ? (info.flags | DRAWINFO_GRID) : (info.flags & ~DRAWINFO_GRID);
  fig->GetFigInt()->SetDrawInfo(&info);
  tagDtGrid grid{};
  fig->GetFigInt()->GetGridInfo(&grid);
  if (up != nullptr && up->IsGridStyleLine()) {
    grid.flags |= CRoGrid::FLAG_LINES;
    grid.lineStyle = up->GetGridLineStyle();
  } else {
    grid.flags &= static_cast<uint16_t>(~CRoGrid::FLAG_LINES);
    grid.lineStyle = up != nullptr ? up->GetGridPointStyle() : 0;
  }
  fig->GetFigInt()->SetGridInfo(&grid);
  if (CRoViewCtrl* views = fig->GetViewCtrl())
    for (int i = 0; i < views->GetCount(); ++i)
      if (CRoView* view = views->GetAt(i)) {
        view->ResetImage();
        view->Redraw(1, 1);
      }
}

void CViewerSnapBar::EnableSnapKinds(int on) {
  for (int id = ID_SNAP_RASTER; id <= ID_SNAP_GRID; ++id)
    if (CRoButton* b = GetButton(id)) b->setEnabled(on != 0);
}

void CViewerSnapBar::SnapModeChanged() {
  // The active drawing view takes the focus back from the bar.
  if (CRoCommandManager* manager = roGetCommandManager())
    if (CView* view = manager->GetActiveView(); view != nullptr && view->GetSafeHwnd() != nullptr)
      ::SetFocus(view->GetSafeHwnd());
  if (CRoCommandManager* manager = roGetCommandManager()) manager->OnCadEvent(eventChangedSnapMode, 0, 0);
}

void CViewerSnapBar::OnButtonClick(const RoButtonClick& click) {
  if (click.listPart) return;
  CRoButton* button = GetButton(click.id);
  if (button == nullptr) return;
  // The buttons are check buttons: a click toggles them.
  const int pressed = !button->GetCheck();
  button->SetCheck(pressed);
  m_logic.OnButtonClick(click.id, pressed, button->isEnabled());
  UpdateButtons();
}

void CViewerSnapBar::UpdateButtons() {
  // A changed large-icon setting resizes the buttons, the separator kept.
  SetButtonSize(CRoPellis::GetBarButtonSize(-1));
  for (CRoButton* b : Buttons()) {
    if (b->IsGap()) continue;
    const SnapButtonState s = m_logic.Update(b->GetID());
    b->setEnabled(s.enabled != 0);
    b->SetCheck(s.checked);
    b->SetTip(GetTipText(b->GetID()));
  }
}

CString CViewerSnapBar::GetTipText(int id) {
  CString tip;
  for (const SnapButton& b : kButtons) {
    if (b.id != id || b.tip < 0) continue;
    const char* onOff = nullptr;
    if (id == ID_SNAP_ELEMENT) onOff = m_logic.GetElementSwitch() ? "On" : "Off";
    if (id == ID_SNAP_NAVIGATION)
      onOff = GetUserProperty() != nullptr && GetUserProperty()->IsNavigation() ? "On" : "Off";
    if (id == ID_SNAP_GRID) {
      if (!HasActiveDrawing()) return CString(RoPaneText(PANETEXT_GRID));
      onOff = IsGridShown() ? "On" : "Off";
    }
    if (onOff != nullptr)
      tip.Format(RoPaneText(b.tip), onOff);
    else
      tip = RoPaneText(b.tip);
  }
  return tip;
}
