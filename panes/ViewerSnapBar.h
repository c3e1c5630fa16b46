// The snap bar "スナップ": free or automatic snapping, the single snap kinds,
// element recognition, the navigation and the active drawing's grid display.
#pragma once

#include "ui/uibarsqt.h"  // Qt headers first

#include "ViewerSnapBarLogic.h"
#include "afx/afxstr.h"
#include "ui/uiimagelist.h"

class CRoFig;

class CViewerSnapBar : public CRoBCGControlBar, public CViewerSnapBarHost {
 public:
  explicit CViewerSnapBar(QWidget* parent, int largeIcons = 0, double largeRatio = 1.0);

  CViewerSnapBarLogic& Logic() { return m_logic; }
  // The command-UI update of every button.
  void UpdateButtons();
  // The tool tip of a button ("要素認識 (On)" ...).
  CString GetTipText(int id);

  // CViewerSnapBarHost over the user settings, the running command and the active drawing.
  CRoUserProperty* GetUserProperty() override;
  CRoNavi* GetNavi() override;
  int GetModifiers() override;
  int HasActiveDrawing() override;
  int IsGridShown() override;
  void ShowGrid(int on) override;
  void EnableSnapKinds(int on) override;
  void SnapModeChanged() override;

 private:
  void OnButtonClick(const RoButtonClick& click);
  CRoFig* ActiveFig() const;

  CImageList m_images;
  CViewerSnapBarLogic m_logic{this};
};
