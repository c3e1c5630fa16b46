// The mouse and keyboard view commands: dragging a view (move, zoom, scroll),
// redraw, home area, fit, zoom in and out at the cursor, wheel and spot zooms,
// and stepping the overview pane. They run on top of the running command and
// report each change of a view's area to the panes with (7, 8, value).
#pragma once

#include "command/RoCommand.h"

class CRoFig;
class CRoViewCtrl;

// The area-change notification's high word for a value naming a drawing and a view.
constexpr int kViewAreaNamed = 0x8000;
// The drag scroll's timer and its period.
constexpr UINT_PTR kDragScrollTimer = 777;
constexpr UINT kDragScrollPeriod = 100;

// The view of a drawing window.
struct CadViewAt {
  CRoFig* pFig = nullptr;
  CRoViewCtrl* pViews = nullptr;
  int nView = -1;
  HWND hWnd = nullptr;
};

// The view under the mouse cursor, with the cursor's screen position; false
// when no drawing's view is there.
bool roFindViewAtCursor(CadViewAt* pAt, POINT* pScreen);
// The value of the area-change notification: the high word, then the drawing's number.
long roViewAreaValue(int nHigh, const CRoFig* pFig);
// Tells the panes that the view's area changed.
void roNotifyViewArea(int nHigh, const CRoFig* pFig);

// ---- Drags

// What the three drag commands share: the dragged view, the saved snap
// navigation and the count of steps that changed the view. A drag starts in
// OnRun while a mouse button is down over a drawing's view and ends when the
// buttons are released or the mouse events come from another window.
class CCadMouseDrag : public CRoCommand {
  DECLARE_DYNAMIC(CCadMouseDrag)
 public:
  CCadMouseDrag();
  int Terminate() override;
  int OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnRButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int GetViewNo() const { return m_nViewNo; }
  int GetChangeCount() const { return m_nChangeCount; }

 protected:
  // Captures the mouse for the view under the cursor and switches the snap
  // navigation off; the cursor in client coordinates. False: no drag.
  bool BeginDrag(POINT* pClient);
  // One step of the drag at pt, a point of the dragged window.
  virtual void Step(CPoint pt) = 0;
  // The command's own cursor cleared before the end of the drag.
  virtual void EndCursor() = 0;
  // A cursor of Tandle's resources; null when it cannot be loaded.
  HCURSOR LoadCursor(int nID);
  HWND DragWindow() const;

  CRoViewCtrl* m_pViewCtrl = nullptr;
  int m_nViewNo = -1;
  int m_nNavigation = 0;
  int m_nChangeCount = 0;
};

// What the move and zoom drags share: the last mouse position, the command's
// cursor and steps taken only past a travel of one pixel.
class CCadMouseDragTravel : public CCadMouseDrag {
  DECLARE_DYNAMIC(CCadMouseDragTravel)
 public:
  ~CCadMouseDragTravel() override;
  int OnRun() override;

 protected:
  explicit CCadMouseDragTravel(int nCursorID) : m_nCursorID(nCursorID) {}
  void Step(CPoint pt) override;
  void EndCursor() override;
  // Moves or zooms the view for a step to pt of (dx, dy) from the last point;
  // true when the view changed.
  virtual bool Apply(CPoint pt, int dx, int dy) = 0;

  POINT m_ptLast{0, 0};
  HCURSOR m_hCursor = nullptr;
  int m_nCursorID;
};

// Moves the view with the mouse.
class CCadMouseDragMove : public CCadMouseDragTravel {
  DECLARE_DYNCREATE(CCadMouseDragMove)
 public:
  CCadMouseDragMove() : CCadMouseDragTravel(106) {}

 protected:
  bool Apply(CPoint pt, int dx, int dy) override;
};

// Zooms the view by dragging: rightward, straight up or down enlarges, leftward reduces.
class CCadMouseDragZoom : public CCadMouseDragTravel {
  DECLARE_DYNCREATE(CCadMouseDragZoom)
 public:
  CCadMouseDragZoom() : CCadMouseDragTravel(7011) {}
  // The factor of a step from the last point to (x, y).
  static double FactorOf(POINT last, int x, int y);

 protected:
  bool Apply(CPoint pt, int dx, int dy) override;
};

// Scrolls the view every 100 ms by a quarter of the cursor's offset from where the drag began.
class CCadMouseDragScroll : public CCadMouseDrag {
  DECLARE_DYNCREATE(CCadMouseDragScroll)
 public:
  enum Direction {
    dirEnded = -1,
    dirUp,
    dirDown,
    dirLeft,
    dirRight,
    dirUpLeft,
    dirUpRight,
    dirDownLeft,
    dirDownRight,
    dirNeutral
  };
  CCadMouseDragScroll() = default;
  ~CCadMouseDragScroll() override;
  int OnRun() override;
  int Terminate() override;
  int OnTimer(CWnd* pWnd, UINT_PTR nIDEvent) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int GetDirection() const { return m_nDirection; }
  SIZE GetSpeed() const { return m_szSpeed; }
  // The direction of a scroll speed (x right, y down), not both 0.
  static int DirectionOf(int sx, int sy);

 protected:
  void Step(CPoint pt) override;
  void EndCursor() override;

 private:
  void DrawOriginMark(HDC hDC) const;

  POINT m_ptOrigin{0, 0};
  POINT m_ptHotSpot{0, 0};
  int m_nDirection = dirEnded;
  SIZE m_szSpeed{0, 0};
  HCURSOR m_hCursors[9] = {};
};

// ---- Keyboard and wheel

// Redraws the view under the cursor, or the active drawing's active view.
class CCadKeyDraw : public CRoCommand {
  DECLARE_DYNCREATE(CCadKeyDraw)
 public:
  int OnRun() override;
  virtual void DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT* pCursor);

 protected:
  // Runs DrawView on the view under the cursor; with bFallback on the active
  // drawing's active view when there is none. Always 0: the command ends.
  int RunAtCursor(bool bFallback);
};

// Shows the view's home area.
class CCadKeyDrawOrg : public CCadKeyDraw {
  DECLARE_DYNCREATE(CCadKeyDrawOrg)
 public:
  void DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT* pCursor) override;
};

// Shows the extent of the active record store with a margin of 2 %.
class CCadKeyDrawFit : public CCadKeyDraw {
  DECLARE_DYNCREATE(CCadKeyDrawFit)
 public:
  void DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT* pCursor) override;
};

// The display menu's redraw, home and fit: the keyboard commands under the
// names the menu registers.
class CCadDraw : public CCadKeyDraw {
  DECLARE_DYNCREATE(CCadDraw)
};
class CCadDrawOrg : public CCadKeyDrawOrg {
  DECLARE_DYNCREATE(CCadDrawOrg)
};
class CCadDrawFit : public CCadKeyDrawFit {
  DECLARE_DYNCREATE(CCadDrawFit)
};

// Zooms in about the cursor by the user's zoom ratio.
class CCadKeyDrawZoomIn : public CCadKeyDraw {
  DECLARE_DYNCREATE(CCadKeyDrawZoomIn)
 public:
  CCadKeyDrawZoomIn();
  void DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT* pCursor) override;
  double GetZoom() const { return m_dZoom; }

 protected:
  double m_dZoom;
};

// Zooms out about the cursor by the user's zoom ratio.
class CCadKeyDrawZoomOut : public CCadKeyDraw {
  DECLARE_DYNCREATE(CCadKeyDrawZoomOut)
 public:
  CCadKeyDrawZoomOut();
  void DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT* pCursor) override;
  double GetZoom() const { return m_dZoom; }

 protected:
  double m_dZoom;
};

// Wheel forward: zoom in at the cursor, only over a drawing window.
class CCadMouseDrawZoomIn : public CCadKeyDrawZoomIn {
  DECLARE_DYNCREATE(CCadMouseDrawZoomIn)
 public:
  int OnRun() override;
};

// Ctrl with the wheel forward: a finer zoom in.
class CCadMouseDrawZoomIn2 : public CCadMouseDrawZoomIn {
  DECLARE_DYNCREATE(CCadMouseDrawZoomIn2)
 public:
  int OnRun() override;
};

// Zooms in at the cursor, and back to the area before on the next use.
class CCadMouseDrawZoomSpot : public CCadMouseDrawZoomIn {
  DECLARE_DYNCREATE(CCadMouseDrawZoomSpot)
 public:
  int OnRun() override;
  // The view under the mouse cursor (roFindViewAtCursor).
  static bool FindViewAtCursor(CadViewAt* pAt, POINT* pScreen);
};

// Wheel backward: zoom out at the cursor, only over a drawing window.
class CCadMouseDrawZoomOut : public CCadKeyDrawZoomOut {
  DECLARE_DYNCREATE(CCadMouseDrawZoomOut)
 public:
  int OnRun() override;
};

// Ctrl with the wheel backward: a finer zoom out.
class CCadMouseDrawZoomOut2 : public CCadMouseDrawZoomOut {
  DECLARE_DYNCREATE(CCadMouseDrawZoomOut2)
 public:
  int OnRun() override;
};

// ---- Steps

// Moves the view under the cursor, or the active drawing's active view, by the
// user's scroll ratio of its width or height (0.25 without user settings or
// with a ratio outside (0, 2]).
class CCadDrawMoveStep : public CCadKeyDraw {
  DECLARE_DYNAMIC(CCadDrawMoveStep)
 public:
  void DrawView(CRoViewCtrl* pViewCtrl, int nViewNo, POINT* pCursor) override;
  // The share of the shown width or height one step moves.
  static double StepRatio();

 protected:
  // The direction in units of the shown width (x) and height (y).
  CCadDrawMoveStep(int dx, int dy) : m_nDx(dx), m_nDy(dy) {}

 private:
  int m_nDx, m_nDy;
};

class CCadDrawMoveUp : public CCadDrawMoveStep {
  DECLARE_DYNCREATE(CCadDrawMoveUp)
 public:
  CCadDrawMoveUp() : CCadDrawMoveStep(0, 1) {}
};
class CCadDrawMoveDown : public CCadDrawMoveStep {
  DECLARE_DYNCREATE(CCadDrawMoveDown)
 public:
  CCadDrawMoveDown() : CCadDrawMoveStep(0, -1) {}
};
class CCadDrawMoveLeft : public CCadDrawMoveStep {
  DECLARE_DYNCREATE(CCadDrawMoveLeft)
 public:
  CCadDrawMoveLeft() : CCadDrawMoveStep(-1, 0) {}
};
class CCadDrawMoveRight : public CCadDrawMoveStep {
  DECLARE_DYNCREATE(CCadDrawMoveRight)
 public:
  CCadDrawMoveRight() : CCadDrawMoveStep(1, 0) {}
};

// ---- Overview pane

class CCmdOverviewNext : public CRoCommand {
  DECLARE_DYNCREATE(CCmdOverviewNext)
 public:
  int OnRun() override;
};

class CCmdOverviewBack : public CRoCommand {
  DECLARE_DYNCREATE(CCmdOverviewBack)
 public:
  int OnRun() override;
};
