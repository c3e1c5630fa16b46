// The yes/no servers (CCadsvYesNo, CNaviYesNo) and their question balloon.
#include "command/RoCadsvYesNo.h"

#include <algorithm>
#include <cstring>

#include "base/RoLocalResource.h"
#include "command/RoCommandManager.h"
#include "command/RoManagerModule.h"
#include "command/RoNavi.h"
#include "gdi/winfont.h"
#include "gdi/winicon.h"
#include "gdi/wingdi.h"
#include "ui/uimetrics.h"
#include "win/codepage.h"
#include "win/winres.h"
#include "win/winhandle.h"

IMPLEMENT_DYNCREATE(CCadsvYesNo, CCadCommandServer)
IMPLEMENT_DYNCREATE(CNaviYesNo, CCadsvYesNo)

namespace {

constexpr int kQuestionCursor = 7010;
constexpr UINT kKeypad0 = 0x60;  // VK_NUMPAD0; VK_NUMPAD9 is 0x69

// The question's lines, split at line feeds (a lead byte's trail byte is never one).
std::vector<CString> Lines(const CString& text) {
  std::vector<CString> out;
  const char* p = text.GetString();
  const char* start = p;
  for (; *p != 0; ++p) {
    if (IsDBCSLeadByteEx(932, static_cast<BYTE>(*p)) && p[1] != 0) {
      ++p;
      continue;
    }
    if (*p == '\n') {
      out.emplace_back(start, static_cast<int>(p - start));
      start = p + 1;
    }
  }
  if (p != start || out.empty()) out.emplace_back(start, static_cast<int>(p - start));
  return out;
}

HWND ActiveViewWindow() {
  CView* view = roGetCommandManager()->GetActiveView();
  return view != nullptr ? view->GetSafeHwnd() : nullptr;
}

}  // namespace

CadsvBalloonShape roCadsvBalloonShape(int x, int y, int nFlags, int W, int H) {
  const int X = (nFlags & 1) ? x : x - 1, Y = y;
  const POINT base[12] = {{X - 18, Y + 9},
                          {X, Y},
                          {X - 9, Y + 9},
                          {X - 3, Y + 9},
                          {X, Y + 12},
                          {X, Y + 12 + H},
                          {X - 3, Y + 15 + H},
                          {X - 3 - W, Y + 15 + H},
                          {X - 6 - W, Y + 12 + H},
                          {X - 6 - W, Y + 12},
                          {X - 3 - W, Y + 9},
                          {X - 18, Y + 9}};
  CadsvBalloonShape s{};
  s.text = POINT{X - 3 - W, Y + 12};
  for (int i = 0; i < 12; ++i) {
    s.pts[i] = base[i];
    if (nFlags & 1) s.pts[i].x = 2 * X - s.pts[i].x;
    if (nFlags & 2) s.pts[i].y = 2 * Y - s.pts[i].y;
  }
  if (nFlags & 1) s.text.x = X + 3;
  if (nFlags & 2) s.text.y = Y - 12 - H;
  s.bounds = RECT{s.pts[0].x, s.pts[0].y, s.pts[0].x, s.pts[0].y};
  for (const POINT& p : s.pts) {
    s.bounds.left = std::min<LONG>(s.bounds.left, p.x);
    s.bounds.top = std::min<LONG>(s.bounds.top, p.y);
    s.bounds.right = std::max<LONG>(s.bounds.right, p.x);
    s.bounds.bottom = std::max<LONG>(s.bounds.bottom, p.y);
  }
  ++s.bounds.right;
  ++s.bounds.bottom;
  return s;
}

// ---- CCadsvYesNo

CCadsvYesNo::CCadsvYesNo() {
  m_strQuestion = CRoLocalResource::ToString(MerrowDLL, 18138);
  m_strKeys = "YyNn";
  m_hQuestionCursor = static_cast<HCURSOR>(
      CRoLocalResource::LoadImage(MerrowDLL, MAKEINTRESOURCE(kQuestionCursor), IMAGE_CURSOR, 32, 32, 0));
}

CCadsvYesNo::~CCadsvYesNo() {
  if (m_hQuestionCursor != nullptr) ::DestroyCursor(m_hQuestionCursor);
  if (m_hBalloon != nullptr) brask::ui::Current().DestroyPopupWindow(m_hBalloon);
}

HCURSOR CCadsvYesNo::GetCursor() {
  SetCursorString(m_strQuestion, 1);
  return m_hQuestionCursor;
}

int CCadsvYesNo::Initialize(long lArg) {
  if (!CCadCommand::Initialize(lArg)) return 0;
  if (lArg == 0) return 1;
  const CadsvYesNoParam* param = brask::LookupTokenAs<CadsvYesNoParam>(lArg, kTokenKindYesNoParam);
  if (param == nullptr) return 0;
  if (param->lpszQuestion != nullptr) m_strQuestion = param->lpszQuestion;
  if (param->lpszKeys != nullptr) m_strKeys = param->lpszKeys;
  return 1;
}

int CCadsvYesNo::OnRun() {
  if (GetCommandClient() == nullptr) return 0;
  if (m_hBalloon == nullptr) m_hBalloon = brask::ui::Current().CreatePopupWindow();
  if (m_hBalloon == nullptr) return 0;
  m_ptLast = POINT{-1, -1};
  InitOperation(0);
  return 1;
}

int CCadsvYesNo::Terminate() {
  HideBalloon();
  if (m_hBalloon != nullptr) brask::ui::Current().DestroyPopupWindow(m_hBalloon);
  m_hBalloon = nullptr;
  CCadCommandServer::Terminate();
  return 1;
}

int CCadsvYesNo::Sleep(DWORD dwLevel) {
  HideBalloon();
  return CCadCommand::Sleep(dwLevel);
}

int CCadsvYesNo::Resume(DWORD dwLevel) {
  if (HWND view = ActiveViewWindow()) ::PostMessageA(view, WM_USER + 1, 0, 0);
  CCadCommand::Resume(dwLevel);
  return 2;
}

void CCadsvYesNo::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) { CCadCommand::OnDraw(pWnd, pDC, order); }

int CCadsvYesNo::OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  (void)pWnd, (void)nRepCnt, (void)nFlags;
  if (nChar == 0 || nChar > 0xFF || std::strchr(m_strKeys, static_cast<int>(nChar)) == nullptr) return 0;
  Answer(nChar == 'y' || nChar == 'Y' ? eventOperationYes : eventOperationNo);
  return 0;
}

int CCadsvYesNo::OnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  // A keypad digit is known by its virtual key; its character follows as a digit.
  if (nChar >= kKeypad0 && nChar <= kKeypad0 + 9) return OnChar(pWnd, '0' + (nChar - kKeypad0), nRepCnt, nFlags), 0;
  return CCadCommandServer::OnKeyDown(pWnd, nChar, nRepCnt, nFlags);
}

void CCadsvYesNo::Answer(int nEvent) {
  HideBalloon();
  if (GetCommandClient() != nullptr && SendAnswer(nEvent)) DoExit();
}

int CCadsvYesNo::SendAnswer(int nEvent) { return SendServerEvent(nEvent, 0); }

int CCadsvYesNo::OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) {
  (void)pWnd, (void)nFlags, (void)pt;
  HideBalloon();
  if (GetCommandClient() != nullptr) Answer(eventOperationYes);
  return 0;
}

int CCadsvYesNo::OnRButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 0; }

int CCadsvYesNo::OnRButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) {
  (void)nFlags, (void)pt;
  HideBalloon(pWnd);
  if (::GetAsyncKeyState(VK_SHIFT) < 0) return 0;
  if (GetCommandClient() == nullptr) return 0;
  try {
    Answer(eventOperationNo);
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return 0;
}

int CCadsvYesNo::OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) {
  (void)nFlags, (void)pt;
  POINT now{0, 0};
  ::GetCursorPos(&now);
  if (now.x == m_ptLast.x && now.y == m_ptLast.y) return 1;
  if (m_ptLast.x < 0 && m_ptLast.y < 0) {
    m_ptLast = now;
    return 1;
  }
  HideBalloon(pWnd);
  HWND hwnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
  if (GetSleepLevel() >= 3 || ::GetFocus() == nullptr || hwnd == nullptr || hwnd != ActiveViewWindow()) return 1;
  ShowBalloon(pWnd, now.x, now.y);
  m_ptLast = now;
  return 0;
}

int CCadsvYesNo::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  HideBalloon();
  return CCadCommand::OnMouseWheel(nFlags, zDelta, pt);
}

int CCadsvYesNo::OnTouchEvent(CWnd* pWnd, TouchParam* pParam) {
  if (pParam == nullptr) return 1;
  switch (pParam->nType) {
    case 5:
      OnLButtonDown(pWnd, 1, pParam->pt1);
      OnLButtonUp(pWnd, 0, pParam->pt1);
      return 0;
    case 8:
      OnRButtonDown(pWnd, 1, pParam->pt1);
      OnRButtonUp(pWnd, 0, pParam->pt1);
      return 0;
    case 1:
    case 2:
    case 3: return 0;
    default: return 1;
  }
}

int CCadsvYesNo::OnWM_USER(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)message, (void)wParam, (void)lParam;
  if (m_hQuestionCursor != nullptr) return 1;
  HideBalloon(pWnd);
  POINT at{0, 0};
  ::GetCursorPos(&at);
  if (pWnd != nullptr) ::PostMessageA(pWnd->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  // The arrow (the window's own pointer) while the balloon asks.
  m_hPrevCursor = ::SetCursor(nullptr);
  return 1;
}

void CCadsvYesNo::OnEraseTemporary(CWnd* pWnd) { HideBalloon(pWnd); }
void CCadsvYesNo::OnKillFocus(CWnd* pWnd, CWnd* pNewWnd) {
  (void)pNewWnd;
  HideBalloon(pWnd);
}

void CCadsvYesNo::ResetNavi() { GetNavi()->Reset(); }

int CCadsvYesNo::OnCadEvent(CadEvent event, long lValue) {
  if (event == eventChangedFigure) return OnCadEventChangedFigure();
  if (event == eventOperationCancel) {
    ResetNavi();
    if (OnCadEventOperationCancel() != 0) return 1;
  } else if (CCadCommandServer::OnCadEvent(event, lValue) != 0) {
    return 1;
  }
  switch (event) {
    case eventChangedLayer:
    case eventOperationRestart:
      ResetNavi();
      InitOperation(0);
      break;
    case eventPreChangeFigure: MoveCurLayerStyle(FigOfEvent(lValue)); break;
    case eventCloseFigure: KeepActiveStyle(); break;
    case eventOperationBack:
      ResetNavi();
      StepBack();
      break;
    case eventOperationCancel:
      ResetNavi();
      if (CanDoExit()) DoExit();
      break;
    default: break;
  }
  return 1;
}

int CCadsvYesNo::OnCadEventOperationCancel() {
  HideBalloon();
  if (SendAnswer(eventOperationCancel) != 0) DoExit();
  return 1;
}

// ---- The balloon

int CCadsvYesNo::IsBalloonShown() const { return m_hBalloon != nullptr && ::IsWindowVisible(m_hBalloon); }

HFONT CCadsvYesNo::BalloonFont() const {
  LOGFONTA lf{};
  lf.lfHeight = -std::max(::GetSystemMetrics(SM_CYCAPTION) - 6, 6);
  lf.lfWeight = 400;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = FF_SWISS;
  std::strcpy(lf.lfFaceName, "FixedSys");
  return ::CreateFontIndirectA(&lf);
}

int CCadsvYesNo::ShowBalloon(CWnd* pWnd, int x, int y) {
  if (m_hQuestionCursor != nullptr || m_hBalloon == nullptr || pWnd == nullptr) return 0;
  HWND hwnd = pWnd->GetSafeHwnd();
  RECT rc{0, 0, 0, 0};
  if (!::GetWindowRect(hwnd, &rc)) return 0;
  const LONG style = ::GetWindowLongA(hwnd, GWL_STYLE);
  if (style & WS_VSCROLL) rc.right -= ::GetSystemMetrics(SM_CXVSCROLL);
  // The arrow width of a horizontal bar, which is its height.
  if (style & WS_HSCROLL) rc.bottom -= ::GetSystemMetrics(SM_CXHSCROLL);
  if (x <= rc.left) x = rc.left + 1;
  if (x >= rc.right) x = rc.right - 1;
  if (y <= rc.top) y = rc.top + 1;
  if (y >= rc.bottom) y = rc.bottom - 1;

  // The lines' extent.
  HFONT font = BalloonFont();
  HDC measure = ::CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = ::SelectObject(measure, font);
  const std::vector<CString> lines = Lines(m_strQuestion);
  std::vector<int> heights;
  int W = 0, H = 0;
  for (const CString& line : lines) {
    SIZE sz{0, 0};
    ::GetTextExtentPoint32A(measure, line.IsEmpty() ? " " : line.GetString(), std::max(line.GetLength(), 1), &sz);
    if (!line.IsEmpty()) W = std::max<int>(W, sz.cx);
    heights.push_back(sz.cy);
    H += sz.cy;
  }
  ::SelectObject(measure, oldFont);
  ::DeleteDC(measure);
  if (W < 15 || m_strQuestion.IsEmpty()) W = 18;

  int flags = 3;
  CadsvBalloonShape shape = roCadsvBalloonShape(x, y, flags, W, H);
  if (shape.bounds.right > rc.right) flags = 2;
  if (shape.bounds.top < rc.top) flags &= ~2;
  if (flags != 3) shape = roCadsvBalloonShape(x, y, flags, W, H);
  m_rcBalloon = shape.bounds;

  // The window takes the outline; drawing is in its own coordinates.
  const int cx = shape.bounds.right - shape.bounds.left, cy = shape.bounds.bottom - shape.bounds.top;
  POINT local[12];
  for (int i = 0; i < 12; ++i) local[i] = POINT{shape.pts[i].x - shape.bounds.left, shape.pts[i].y - shape.bounds.top};
  ::SetWindowPos(m_hBalloon, nullptr, shape.bounds.left, shape.bounds.top, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowShape(m_hBalloon, local, 12);
  HDC dc = ::GetDC(m_hBalloon);
  HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_ACTIVECAPTION));
  HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_ACTIVEBORDER));
  HGDIOBJ oldBrush = ::SelectObject(dc, brush), oldPen = ::SelectObject(dc, pen);
  ::Polygon(dc, local, 12);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(brush);
  ::DeleteObject(pen);
  oldFont = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_CAPTIONTEXT));
  int ty = shape.text.y - shape.bounds.top;
  for (size_t i = 0; i < lines.size(); ++i) {
    ::TextOutA(dc, shape.text.x - shape.bounds.left, ty, lines[i], lines[i].GetLength());
    ty += heights[i];
  }
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(m_hBalloon, dc);
  ::DeleteObject(font);
  ::ShowWindow(m_hBalloon, SW_SHOWNA);
  return 1;
}

void CCadsvYesNo::HideBalloon(CWnd* pWnd) {
  (void)pWnd;
  if (m_hBalloon != nullptr && ::IsWindowVisible(m_hBalloon)) ::ShowWindow(m_hBalloon, SW_HIDE);
  if (m_hPrevCursor != nullptr) {
    ::SetCursor(m_hPrevCursor);
    m_hPrevCursor = nullptr;
  }
}

// ---- CNaviYesNo

int CNaviYesNo::OnRun() {
  if (!CCadsvYesNo::OnRun()) return 0;
  if (CCadCommand* launcher = GetCadLauncher()) {
    // The launcher's own navigation answers while the server runs.
    m_pOwnNavi = ExchangeNavi(launcher->GetOwnNavi());
  }
  return 1;
}

int CNaviYesNo::Terminate() {
  if (m_pOwnNavi != nullptr) ExchangeNavi(m_pOwnNavi);
  m_pOwnNavi = nullptr;
  HideBalloon();
  if (m_hBalloon != nullptr) brask::ui::Current().DestroyPopupWindow(m_hBalloon);
  m_hBalloon = nullptr;
  CCadCommandServer::Terminate();
  return 1;
}

int CNaviYesNo::Sleep(DWORD dwLevel) {
  if (CRoCommand* s = GetCommandServer()) s->Sleep(dwLevel);
  HideBalloon();
  return CCadCommand::Sleep(dwLevel);
}

int CNaviYesNo::Resume(DWORD dwLevel) {
  CCadsvYesNo::Resume(dwLevel);
  if (CRoCommand* s = GetCommandServer()) s->Resume(dwLevel);
  return 1;
}

void CNaviYesNo::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  CCadCommand::OnDraw(pWnd, pDC, order);
  if (order == 1 && IsBalloonShown()) {
    POINT at{0, 0};
    ::GetCursorPos(&at);
    ShowBalloon(pWnd, at.x, at.y);
  }
}

int CNaviYesNo::SendAnswer(int nEvent) {
  CCadCommand* launcher = GetCadLauncher();
  if (launcher == nullptr) return 1;
  const int code = nEvent == eventOperationCancel ? 101
                   : nEvent == eventOperationYes  ? 102
                   : nEvent == eventOperationNo   ? 103
                                                  : nEvent;
  launcher->OnSystemServerEvent(code, 0);
  return nEvent == eventOperationNo ? 0 : 1;
}
