// The outline of an area as an element chain, with whether it is shown, the
// line attributes it is drawn with and, for an outline that does not close,
// the segment that closes it.
#pragma once

#include "base/roLinAttr.h"
#include "elements/RoElemArray.h"

class CRoAreaElemArray : public CRoElemArray {
  DECLARE_SERIAL(CRoAreaElemArray)

 public:
  CRoAreaElemArray();
  CRoAreaElemArray(const CRoAreaElemArray& other);
  ~CRoAreaElemArray() override;
  CRoAreaElemArray& operator=(const CRoAreaElemArray& other);

  int IsVisible() const { return m_nVisible; }
  void SetVisible(int visible) { m_nVisible = visible; }
  const LinAttr& GetLinAttr() const { return m_LinAttr; }
  void SetLinAttr(const LinAttr& attr) { m_LinAttr = attr; }
  // The closing segment, or null.
  const DtLine* GetCloseLine() const { return m_pCloseLine; }

  // Finishes the outline: caches filled, closing checked, and the closing
  // segment made for an outline that does not close. 0 without slots.
  int EndArea();
  // out runs from the end of the last element with ends to the start of the
  // first; 1 when the outline is open (the two differ).
  static int GetChainTips(CRoElemArray chain, DtLine* out);

  void Serialize(CArchive& ar) override;

 private:
  int m_nVisible;
  LinAttr m_LinAttr;
  DtLine* m_pCloseLine;
};
