// The question servers: CCadsvYesNo asks a yes/no question and reports the
// answer to its launcher; CNaviYesNo serves a drawing command whose navigation
// is off (yes takes the shown candidate, no shows the next); CNaviNext holds
// the launcher's navigation on the shown candidate while the user steps
// through the candidates at one place.
#pragma once

#include <vector>

#include "command/RoCadCommandServer.h"
#include "search/RoSch.h"

// What a launcher may pass to CCadsvYesNo: the launch argument is a token of
// kind kTokenKindYesNoParam naming it, or 0 for the defaults.
struct CadsvYesNoParam {
  const char* lpszQuestion = nullptr;  // null keeps the default question
  const char* lpszKeys = nullptr;      // null keeps "YyNn"
  CString strKeys;                     // where an automation wrapper keeps the keys
};
constexpr const char* kTokenKindYesNoParam = "CadsvYesNoParam";

// The outline of the question balloon for a point, its text origin and its
// bounding rectangle (right and bottom one past), in screen pixels.
struct CadsvBalloonShape {
  POINT pts[12];
  POINT text;
  RECT bounds;
};
// nFlags bit 0: the balloon lies right of the point; bit 1: above it.
// W and H are the extent of the question's lines.
CadsvBalloonShape roCadsvBalloonShape(int x, int y, int nFlags, int W, int H);

class CCadsvYesNo : public CCadCommandServer {
  DECLARE_DYNCREATE(CCadsvYesNo)

 public:
  CCadsvYesNo();
  ~CCadsvYesNo() override;

  HCURSOR GetCursor() override;
  int OnRun() override;
  int Initialize(long lArg) override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnRButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnRButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  int OnTouchEvent(CWnd* pWnd, TouchParam* pParam) override;
  int OnWM_USER(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnEraseTemporary(CWnd* pWnd) override;
  void OnKillFocus(CWnd* pWnd, CWnd* pNewWnd) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnCadEventOperationCancel() override;

  // Tells the launcher the answer (4014 yes, 4015 no, 4011 cancel); nonzero ends the server.
  virtual int SendAnswer(int nEvent);

  LPCSTR GetQuestion() const { return m_strQuestion; }
  LPCSTR GetKeys() const { return m_strKeys; }
  // The balloon window (null while none was made) and whether it shows.
  HWND GetBalloonWindow() const { return m_hBalloon; }
  int IsBalloonShown() const;
  const RECT& GetBalloonRect() const { return m_rcBalloon; }
  // Draws the balloon for the screen point in the window; 0 when it cannot be shown.
  int ShowBalloon(CWnd* pWnd, int x, int y);
  void HideBalloon(CWnd* pWnd = nullptr);

 protected:
  // Answers yes (4014), no (4015) or cancel (4011).
  void Answer(int nEvent);
  void ResetNavi();
  // The font of the balloon's text.
  HFONT BalloonFont() const;

  CString m_strQuestion;
  CString m_strKeys;
  HCURSOR m_hPrevCursor = nullptr;
  RECT m_rcBalloon{0, 0, 0, 0};
  // The balloon: a frameless window that is never activated (null when none could be made).
  HWND m_hBalloon = nullptr;
  HCURSOR m_hQuestionCursor = nullptr;
  POINT m_ptLast{-1, -1};
};

class CNaviYesNo : public CCadsvYesNo {
  DECLARE_DYNCREATE(CNaviYesNo)

 public:
  int OnRun() override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int SendAnswer(int nEvent) override;

 private:
  CRoNavi* m_pOwnNavi = nullptr;
};

class CNaviNext : public CCadCommandServer {
  DECLARE_DYNCREATE(CNaviNext)

 public:
  int OnRun() override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnRButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnCommunicateEvent(CommunicateEvent event, long lValue) override;
  int OnCadEventOperationCancel() override;
  int OnCadEventChangedFigure() override;
  int OnCadEventPreChangeFigure(CRoFig* pFig) override;
  int OnCadEventChangedLayer(int nLayer) override;
  int OnCadEventCloseFigure(CRoFig* pFig) override;

  const DPoint& GetPressPoint() const { return m_ptPress; }

 private:
  // Moves the launcher's feedback and coordinate input to the shown candidate
  // (steps 5, 6 and 8 of the start); 0 without one.
  int FollowCandidate(CCadCommand* pLauncher);

  CRoNavi* m_pOwnNavi = nullptr;
  unsigned long m_dwFlags = 0;
  unsigned long m_dwKinds = 0;
  unsigned long m_dwLevel = 0;
  SchElemEntryCheckFunc m_pfnElemCheck = nullptr;
  DPoint m_ptPress{0, 0};
};
