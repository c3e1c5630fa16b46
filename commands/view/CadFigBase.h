// CCadFigBase: moves the drawing's relative origin, the point from which
// coordinates are shown and entered. The user clicks the new origin, or types
// it in the property pane in the coordinates as they are shown now and presses
// Apply. The records keep their coordinates; the change is one undo step.
#pragma once

#include "view/CadViewCommand.h"

class CCadFigBase : public CCadViewCommand {
  DECLARE_DYNCREATE(CCadFigBase)

 public:
  int OnRun() override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;

  int GetApplyRow() const { return m_nApply; }
  int GetXRow() const { return m_nX; }
  int GetYRow() const { return m_nY; }

 private:
  // Operation 0 waits for a click with its prompt.
  void StartPick();
  // Makes pt (sheet coordinates of layer -1) the origin as one undo step.
  void SetOrigin(const DPoint& pt);
  // The Apply button: both rows' texts as shown coordinates.
  void Apply();
  int BothRowsHoldText() const;

  int m_nApply = -1;
  int m_nX = -1;
  int m_nY = -1;
};
