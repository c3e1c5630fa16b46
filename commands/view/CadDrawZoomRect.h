// The display menu's view commands that take two points in the drawing: the
// zoom to a rectangle (in: the rectangle fills the view; out: the view shrinks
// into the rectangle) and the move from a base point to a target point. Each
// acts on the drawing's active view, tells the panes of the new area and ends;
// the points come through the navigation with a rubber band from the first.
#pragma once

#include "base/roDValue.h"
#include "view/CadViewCommand.h"

class CRoViewCtrl;

class CCadDrawTwoPoints : public CCadViewCommand {
  DECLARE_DYNAMIC(CCadDrawTwoPoints)

 public:
  int OnRun() override;
  int InitOperation(int nIndex) override;
  void TermOperation() override;
  int OnCadEvent(CadEvent event, long lValue) override;

  const DPoint& GetFirst() const { return m_first; }

 protected:
  CCadDrawTwoPoints() = default;
  // Operation 0 and 1: the prompt and the rubber band of each point.
  virtual void AskFirst() = 0;
  virtual void AskSecond() = 0;
  // Changes the view's area for the two points; when they give none, the
  // text that asks for the second point again.
  virtual LPCSTR Apply(CRoViewCtrl* pViews, int nView, const DPoint& first, const DPoint& second) = 0;

  DPoint m_first{0, 0};
};

// Zooms the view so that the rectangle of two corners fills it.
class CCadDrawZoomInRect : public CCadDrawTwoPoints {
  DECLARE_DYNCREATE(CCadDrawZoomInRect)

 protected:
  void AskFirst() override;
  void AskSecond() override;
  LPCSTR Apply(CRoViewCtrl* pViews, int nView, const DPoint& first, const DPoint& second) override;
};

// Zooms the view out so that what it shows fits into the rectangle of two
// corners, centred where the rectangle's centre lies in the view.
class CCadDrawZoomOutRect : public CCadDrawZoomInRect {
  DECLARE_DYNCREATE(CCadDrawZoomOutRect)

 public:
  // The area that shows the area now shown inside the rectangle.
  static DRect AreaAround(const DRect& shown, const DRect& rect);

 protected:
  LPCSTR Apply(CRoViewCtrl* pViews, int nView, const DPoint& first, const DPoint& second) override;
};

// Moves the view so that the base point comes to lie where the target point was.
class CCadDrawMove : public CCadDrawTwoPoints {
  DECLARE_DYNCREATE(CCadDrawMove)

 protected:
  void AskFirst() override;
  void AskSecond() override;
  LPCSTR Apply(CRoViewCtrl* pViews, int nView, const DPoint& first, const DPoint& second) override;
};
