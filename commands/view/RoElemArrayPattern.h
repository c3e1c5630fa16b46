// CRoElemArrayPattern: an element chain of the command plug-in that names
// shapes: the name of a shape code, the text of its sizes, and the shape text
// of a chain ("長方形 (20×10)") that the measurements show.
#pragma once

#include "afx/afxstr.h"
#include "elements/RoElemArray.h"

class CRoElemArrayPattern : public CRoElemArray {
  DECLARE_DYNCREATE(CRoElemArrayPattern)

 public:
  CRoElemArrayPattern() = default;

  // The name of a shape code; empty for a code without one.
  static CString GetPatternName(int nCode);
  // The size text of a shape code with two sizes in the user's dialog number
  // format; nonzero when the text is not empty.
  static int GetPatternSizeString(int nCode, double dSize1, double dSize2, CString* pOut);
  // The shape of the chain's outline: its name, then " (" sizes ")" when the
  // code has a size text; the sizes are multiplied by dFactor first. Empty
  // when the outline has no named shape.
  static CString GetShapeString(const CRoElemArray& chain, double dFactor);
};
