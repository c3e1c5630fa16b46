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
  // Buttons of the size the toolkit's large-icon setting gives.
  explicit CViewerSnapBar(QWidget* parent);

  CViewerSnapBarLogic& Logic() { return m_logic; }
  // The command-UI update of every button; the buttons take a changed
  // large-icon setting first.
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
