// CRoInputCoord: the points of a drawing command (the fixed point kept by the
// figure, the input point and the cursor point) and their conversion between
// the coordinates of a layer and record store and the sheet coordinates of
// the views.
#pragma once

#include "afx/afxobject.h"
#include "base/roDValue.h"

class CCadCommand;
class CRoFig;

class CRoInputCoord : public CObject {
 public:
  enum PointType : int { POINT_FIXED = 0, POINT_INPUT = 1, POINT_CURSOR = 2 };
  typedef int InputType;

  explicit CRoInputCoord(CCadCommand* pOwner = nullptr) : m_pOwner(pOwner) {}
  CRoInputCoord(const CRoInputCoord&) = delete;
  CRoInputCoord& operator=(const CRoInputCoord&) = delete;

  // Layer or store -2: the figure's active one; store -1: no placement; layer -1: no scale.
  int SetPoint(int nType, const DPoint* pPoint, int nLayer, int nDtb);
  int GetPoint(int nType, DPoint* pPoint, int nLayer, int nDtb) const;
  DPoint GetPoint(int nType, int nLayer, int nDtb) const;
  // Sheet point <-> point of a layer and store of the figure.
  static DPoint ToSheet(CRoFig* pFig, const DPoint& p, int nLayer, int nDtb);
  static DPoint FromSheet(CRoFig* pFig, const DPoint& p, int nLayer, int nDtb);

  int GetViewNo() const { return m_nViewNo; }
  void SetViewNo(int n) { m_nViewNo = n; }
  int IsEditing() const { return m_bEditing; }
  InputType GetInputType() const { return m_nInputType; }
  void SetInputType(InputType n) { m_nInputType = n; }

  // No editing starts here; the marker and the input-mode restoration act
  // only once an editing has set the flag.
  int BeginEdit(unsigned int, int) { return 0; }
  void EndEdit();
  void Draw();
  void Disp() { Draw(); }
  // Moves the input point from outside the pointer, scrolling the view to it.
  int MovePoint(const DPoint* pPoint);

 private:
  CRoFig* Fig() const;

  CCadCommand* m_pOwner = nullptr;
  DPoint m_input{0, 0};
  DPoint m_cursor{0, 0};
  int m_nViewNo = -1;
  int m_bEditing = 0;
  int m_nSavedMode = -1;
  int m_nEditMode = -1;
  InputType m_nInputType = 0;
};
