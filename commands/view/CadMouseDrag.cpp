// The drag commands: move, zoom and scroll a view with the middle button.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "view/CadViewCommands.h"

#include "TandleTable.h"

#include "command/RoCommandManager.h"
#include "gdi/wingdi.h"
#include "gdi/winicon.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"
#include "win/winres.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNAMIC(CCadMouseDrag, CRoCommand)
IMPLEMENT_DYNAMIC(CCadMouseDragTravel, CCadMouseDrag)
IMPLEMENT_DYNCREATE(CCadMouseDragMove, CCadMouseDragTravel)
IMPLEMENT_DYNCREATE(CCadMouseDragZoom, CCadMouseDragTravel)
IMPLEMENT_DYNCREATE(CCadMouseDragScroll, CCadMouseDrag)

namespace {

constexpr UINT kAnyButton = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
constexpr double kDragZoomStep = 1.05;
constexpr int kDeadZone = 16;
constexpr int kMarkSize = 32;

// Degrees of atan2 brought into [0, 360).
double Degrees(double y, double x) {
  const double a = std::atan2(y, x) * 180.0 / std::numbers::pi;
  return a - 360.0 * std::floor(a / 360.0);
}

void ShowOwnCursor(HCURSOR hCursor) {
  if (::GetCursor() != hCursor) ::SetCursor(hCursor);
}

}  // namespace

// ---- Common to the drags

CCadMouseDrag::CCadMouseDrag() {
  CRoUserProperty* user = roGetUserProperty();
  m_nNavigation = user != nullptr ? user->IsNavigation() : 0;
}

HWND CCadMouseDrag::DragWindow() const {
  return m_pViewCtrl != nullptr && m_nViewNo >= 0 ? m_pViewCtrl->GetWindow(m_nViewNo) : nullptr;
}

HCURSOR CCadMouseDrag::LoadCursor(int nID) { return roTandleLoadCursor(nID); }

bool CCadMouseDrag::BeginDrag(POINT* pClient) {
  m_nChangeCount = 0;
  if (::GetKeyState(VK_LBUTTON) == 0 && ::GetKeyState(VK_RBUTTON) == 0 && ::GetKeyState(VK_MBUTTON) == 0) return false;
  CadViewAt at;
  POINT cursor{0, 0};
  if (!roFindViewAtCursor(&at, &cursor)) return false;
  if (!::ScreenToClient(at.hWnd, &cursor)) return false;
  *pClient = cursor;
  m_pViewCtrl = at.pViews;
  m_nViewNo = at.nView;
  ::SetCapture(at.hWnd);
  if (CRoUserProperty* user = roGetUserProperty()) user->Navigation(0);
  return true;
}

int CCadMouseDrag::Terminate() {
  if (m_nViewNo >= 0) {
    EndCursor();
    if (m_nChangeCount > 0) roNotifyViewArea(m_nViewNo, m_pViewCtrl->GetFig());
    ::ReleaseCapture();
    if (CRoUserProperty* user = roGetUserProperty()) user->Navigation(m_nNavigation);
  }
  return CRoCommand::Terminate();
}

int CCadMouseDrag::OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) {
  const int result = CRoCommand::OnMouseMove(pWnd, nFlags, pt);
  if ((nFlags & kAnyButton) == 0 || pWnd == nullptr || pWnd->GetSafeHwnd() != DragWindow()) {
    DoExit();
    return result;
  }
  Step(pt);
  return result;
}

int CCadMouseDrag::OnLButtonUp(CWnd*, UINT, CPoint) { return DoExit(); }
int CCadMouseDrag::OnMButtonUp(CWnd*, UINT, CPoint) { return DoExit(); }
int CCadMouseDrag::OnRButtonUp(CWnd*, UINT, CPoint) { return DoExit(); }

// ---- Move and zoom

CCadMouseDragTravel::~CCadMouseDragTravel() {
  if (m_hCursor != nullptr) ::DestroyCursor(m_hCursor);
}

int CCadMouseDragTravel::OnRun() {
  POINT client{0, 0};
  if (!BeginDrag(&client)) return 0;
  m_ptLast = client;
  m_hCursor = LoadCursor(m_nCursorID);
  return 1;
}

void CCadMouseDragTravel::EndCursor() {
  if (m_hCursor != nullptr && ::GetCursor() == m_hCursor) ::SetCursor(nullptr);
}

void CCadMouseDragTravel::Step(CPoint pt) {
  const int dx = m_ptLast.x - pt.x, dy = m_ptLast.y - pt.y;
  if (std::abs(dx) <= 1 && std::abs(dy) <= 1) return;
  ShowOwnCursor(m_hCursor);
  if (Apply(pt, dx, dy)) {
    m_pViewCtrl->Redraw(m_nViewNo, 0, 0);
    ++m_nChangeCount;
  }
  m_ptLast = POINT{pt.x, pt.y};
}

bool CCadMouseDragMove::Apply(CPoint, int dx, int dy) { return m_pViewCtrl->Scroll(m_nViewNo, dx, -dy) != 0; }

double CCadMouseDragZoom::FactorOf(POINT last, int x, int y) {
  const double angle = Degrees(double(x - last.x), double(last.y - y));
  return angle <= 180.0 ? kDragZoomStep : 1.0 / kDragZoomStep;
}

bool CCadMouseDragZoom::Apply(CPoint pt, int, int) {
  return m_pViewCtrl->Zoom(m_nViewNo, FactorOf(m_ptLast, pt.x, pt.y), nullptr) != 0;
}

// ---- Scroll

CCadMouseDragScroll::~CCadMouseDragScroll() {
  for (HCURSOR& h : m_hCursors)
    if (h != nullptr) ::DestroyCursor(h);
}

int CCadMouseDragScroll::OnRun() {
  POINT client{0, 0};
  if (!BeginDrag(&client)) return 0;
  m_ptOrigin = client;
  // Directions 0 to 8: up, down, left, right, up-left, up-right, down-left, down-right, neutral.
  static const int kCursorIDs[9] = {104, 113, 102, 110, 105, 103, 109, 107, 106};
  for (int i = 0; i < 9; ++i) m_hCursors[i] = LoadCursor(kCursorIDs[i]);
  brask::IconImage neutral;
  if (brask::GetIconImage(m_hCursors[dirNeutral], &neutral)) m_ptHotSpot = neutral.hotspot;
  ::SetTimer(DragWindow(), kDragScrollTimer, kDragScrollPeriod, nullptr);
  m_nDirection = dirNeutral;
  return 1;
}

int CCadMouseDragScroll::DirectionOf(int sx, int sy) {
  const double angle = Degrees(double(-sy), double(sx));
  static const int kSectors[8] = {dirUpRight, dirUp, dirUpLeft, dirLeft, dirDownLeft, dirDown, dirDownRight, dirRight};
  if (angle < 22.5) return dirRight;
  return kSectors[std::min(7, int((angle - 22.5) / 45.0))];
}

void CCadMouseDragScroll::Step(CPoint pt) {
  const int ox = m_ptOrigin.x, oy = m_ptOrigin.y;
  if (pt.x >= ox - kDeadZone && pt.x < ox + kDeadZone && pt.y >= oy - kDeadZone && pt.y < oy + kDeadZone) {
    m_nDirection = dirNeutral;
  } else {
    m_szSpeed = SIZE{(pt.x - ox) / 4, (pt.y - oy) / 4};
    m_nDirection = DirectionOf(m_szSpeed.cx, m_szSpeed.cy);
  }
  ShowOwnCursor(m_hCursors[m_nDirection]);
  if (m_nDirection >= 0) {
    HWND hWnd = DragWindow();
    if (HDC dc = ::GetDC(hWnd)) {
      DrawOriginMark(dc);
      ::ReleaseDC(hWnd, dc);
    }
  }
}

void CCadMouseDragScroll::DrawOriginMark(HDC hDC) const {
  if (m_hCursors[dirNeutral] != nullptr)
    ::DrawIcon(hDC, m_ptOrigin.x - m_ptHotSpot.x, m_ptOrigin.y - m_ptHotSpot.y, m_hCursors[dirNeutral]);
}

int CCadMouseDragScroll::OnTimer(CWnd* pWnd, UINT_PTR nIDEvent) {
  if (nIDEvent != kDragScrollTimer) return CRoCommand::OnTimer(pWnd, nIDEvent);
  if (m_nDirection == dirEnded || m_nDirection == dirNeutral || (m_szSpeed.cx == 0 && m_szSpeed.cy == 0)) return 1;
  if (m_pViewCtrl->Scroll(m_nViewNo, int(m_szSpeed.cx), int(-m_szSpeed.cy))) {
    m_pViewCtrl->Redraw(m_nViewNo, 1, 0);
    ++m_nChangeCount;
  }
  return 1;
}

void CCadMouseDragScroll::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  CRoCommand::OnDraw(pWnd, pDC, order);
  if (m_nDirection >= 0 && pDC != nullptr && pWnd != nullptr && pWnd->GetSafeHwnd() == DragWindow())
    DrawOriginMark(pDC->GetSafeHdc());
}

void CCadMouseDragScroll::EndCursor() {
  ::SetCursor(nullptr);
  if (m_nDirection >= 0) {
    m_nDirection = dirEnded;
    HWND hWnd = DragWindow();
    const RECT mark{m_ptOrigin.x - m_ptHotSpot.x, m_ptOrigin.y - m_ptHotSpot.y,
                    m_ptOrigin.x - m_ptHotSpot.x + kMarkSize, m_ptOrigin.y - m_ptHotSpot.y + kMarkSize};
    ::InvalidateRect(hWnd, &mark, TRUE);
    ::UpdateWindow(hWnd);
  }
}

int CCadMouseDragScroll::Terminate() {
  const HWND hWnd = DragWindow();
  const int result = CCadMouseDrag::Terminate();
  if (hWnd != nullptr) ::KillTimer(hWnd, kDragScrollTimer);
  return result;
}
