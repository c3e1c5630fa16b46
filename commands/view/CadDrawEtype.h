// CCadDrawEtype: shows and hides element kinds (points, lines, circles,
// texts, ellipses, polylines) through the drawing's display mask, as the
// display-mask box's element page does: one row in the property pane per kind
// the mask lets show at all, "表示" or "非表示". Each change redraws the
// drawing and the display-mask box follows. It runs until ended.
#pragma once

#include <vector>

#include "view/CadViewCommand.h"

class CRoElemMask;

class CCadDrawEtype : public CCadViewCommand {
  DECLARE_DYNCREATE(CCadDrawEtype)

 public:
  int OnRun() override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;

  // The row of an element kind's bit; -1 when the mask does not list it.
  int GetRow(DWORD bit) const;

 private:
  CRoElemMask* Mask() const;
  // One row per kind of the mask's base set, showing the current set.
  void Fill();
  // The rows' choice becomes the current set; the views are redrawn when it changed.
  void Apply();

  std::vector<DWORD> m_rowBits;
};
