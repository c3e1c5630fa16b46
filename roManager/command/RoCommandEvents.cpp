// Routing of the remaining window events: mouse buttons, wheel, context
// menus, timers, notifications, sizes, user messages and touch; the drawing
// and printing phases; frame, view and document notifications; tooltips; the
// cursor composed from the active command's wishes and the user settings;
// and the drawing-command events.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "RoApp.h"
#include "RoCommand.h"
#include "RoCommandGuard.h"
#include "RoCommandManager.h"
#include "RoCommandRuntime.h"
#include "RoCrossCursor.h"
#include "RoRoutingHooks.h"
#include "figure/RoFigManager.h"
#include "gdi/winicon.h"
#include "view/RoView.h"
#include "settings/RoUserProperty.h"
#include "settings/roSettingsUtil.h"
#include "win/codepage.h"

using ro_command::Guarded;

RoCadCommandHooks& roCadCommandHooks() {
  static RoCadCommandHooks hooks;
  return hooks;
}

int roIsCadCommand(CRoCommand* pCommand) {
  if (!pCommand) return 0;
  RoCadCommandHooks& hooks = roCadCommandHooks();
  if (hooks.pfnIsCadCommand) return hooks.pfnIsCadCommand(pCommand) != 0;
  CRuntimeClass* cad = CRuntimeClass::FromName("CCadCommand");
  return cad && pCommand->IsKindOf(cad) ? 1 : 0;
}

RoViewHooks& roViewHooks() {
  static RoViewHooks hooks;
  return hooks;
}

int roDrawSyncView(HWND hWnd, CDC* pDC, COLORREF color) {
  const CRoView* view = CRoView::GetView(hWnd);
  if (!view || !view->GetSyncView()) return 0;
  return view->DrawSyncView(pDC ? pDC->GetSafeHdc() : nullptr, color);
}

namespace {

constexpr DWORD kNoColor = 0xFFFFFFFFu;
constexpr int kCursorTypeCross = 1;
constexpr int kCursorTypeLongCross = 2;
constexpr int kCursorTypeColor = 4;

bool DrawnNow(const CRoApp* a) { return a->IsActive() || (a->GetAttrib() & ROAPP_DRAW_INACTIVE); }
bool AwakeForDrawing(const CRoCommand* c) { return c->GetSleepLevel() < 3; }


struct CadEventName {
  int nEvent;
  LPCSTR lpszName;
};
constexpr CadEventName kCadEventNames[] = {
    {3000, "eventInputCoord"},       {3001, "eventInputElement"},     {3002, "eventInputCorner"},
    {4000, "eventChangedLayer"},     {4001, "eventChangedAttr"},      {4002, "eventChangedSnapMode"},
    {4003, "eventPreChangeFigure"},  {4004, "eventChangedFigure"},    {4005, "eventCloseFigure"},
    {4006, "eventContextMenu"},      {4007, "eventSelectSubMenu"},    {4008, "eventOperationBack"},
    {4009, "eventOperationFixed"},   {4010, "eventOperationRestart"}, {4011, "eventOperationCancel"},
    {4012, "eventOperationAutoGo"},  {4013, "eventOperationAllRecog"}, {4014, "eventOperationYes"},
    {4015, "eventOperationNo"},      {5000, "eventMouseMove"},        {5001, "eventNaviNext"},
};
constexpr int kEventChangedLayer = 4000;
constexpr int kEventChangedAttr = 4001;
constexpr int kEventChangedSnapMode = 4002;

}  // namespace

// ---- mouse, wheel, context menu, timers, sizes, user messages, touch ----

namespace {

// A button handler: the cross cursor is erased, the projection asked, the
// cross cursor drawn again where the event happened and the cursor renewed.
template <class F>
int RouteButton(CRoCommandManager* m, CWnd* pWnd, CPoint pt, F&& call) {
  CRoCrossCursor* cross = m->GetCrossCursor();
  cross->Erase();
  CRoCommandProj* proj = m->GetActiveCommandProj();
  int result = proj ? call(proj) : 1;
  if (pWnd && !cross->IsDraw(pWnd)) cross->Draw(nullptr, pWnd, &pt);
  if (pWnd) ::PostMessageA(pWnd->m_hWnd, WM_SETCURSOR, 0, 0);
  return result;
}

}  // namespace

#define RO_ROUTE_BUTTON(name)                                                                         \
  int CRoCommandManager::name(CWnd* pWnd, UINT nFlags, CPoint pt) {                                   \
    return RouteButton(this, pWnd, pt, [&](CRoCommandProj* proj) { return proj->name(pWnd, nFlags, pt); }); \
  }
RO_ROUTE_BUTTON(OnLButtonDblClk)
RO_ROUTE_BUTTON(OnMButtonDown)
RO_ROUTE_BUTTON(OnMButtonUp)
RO_ROUTE_BUTTON(OnMButtonDblClk)
RO_ROUTE_BUTTON(OnRButtonDown)
RO_ROUTE_BUTTON(OnRButtonUp)
RO_ROUTE_BUTTON(OnRButtonDblClk)
#undef RO_ROUTE_BUTTON

int CRoCommandManager::OnMouseOver(CWnd* pWnd, UINT nFlags, CPoint pt) {
  m_pCrossCursor->Erase();
  CRoCommandProj* proj = GetActiveCommandProj();
  return proj ? proj->OnMouseOver(pWnd, nFlags, pt) : 1;
}

int CRoCommandManager::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  m_pCrossCursor->Erase();
  CRoCommandProj* proj = GetActiveCommandProj();
  return proj ? proj->OnMouseWheel(nFlags, zDelta, pt) : 1;
}

int CRoCommandManager::OnContextMenu(CWnd* pWnd, CWnd* pFocus, CPoint pt) {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps)
    if (!a->OnContextMenu(pWnd, pFocus, pt)) return 0;
  CRoCommandProj* proj = GetActiveCommandProj();
  return proj ? proj->OnContextMenu(pWnd, pFocus, pt) : 1;
}

int CRoCommandManager::OnTimer(CWnd* pWnd, UINT_PTR nIDEvent) {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnTimer(pWnd, nIDEvent);
  if (CRoCommandProj* proj = GetActiveCommandProj()) proj->OnTimer(pWnd, nIDEvent);
  return 1;
}

int CRoCommandManager::OnNotify(CWnd* pWnd, UINT nID, long lParam, LRESULT* pResult) {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps)
    if (int r = a->OnNotify(pWnd, nID, lParam, pResult)) return r;
  return 0;
}

int CRoCommandManager::OnSize(CWnd* pWnd, UINT nType, int cx, int cy) {
  CRoCommandProj* proj = GetActiveCommandProj();
  return proj ? proj->OnSize(pWnd, nType, cx, cy) : 1;
}

int CRoCommandManager::OnWM_USER(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CRoCommandProj* proj = GetActiveCommandProj()) proj->OnWM_USER(pWnd, message, wParam, lParam);
  return 1;
}

int CRoCommandManager::OnTouchEvent(CWnd* pWnd, TouchParam* pParam) {
  CRoCommandProj* proj = GetActiveCommandProj();
  return proj ? proj->OnTouchEvent(pWnd, pParam) : 1;
}

void CRoCommandManager::OnSelectSubMenu(UINT nID) {
  if (nID >= 48000 && nID <= 48999) {
    std::vector<CRoApp*> apps = m_apps;
    for (CRoApp* a : apps)
      if (a->IsSubMenuRange(nID)) {
        a->OnSelectSubMenu(nID);
        return;
      }
  } else if ((nID >= 47000 && nID <= 47999) || (nID >= 57872 && nID <= 57887)) {
    if (CRoCommandProj* proj = GetActiveCommandProj()) proj->OnSelectSubMenu(nID);
  }
}

// ---- drawing and printing ----

namespace {

// Begin phases: applications, then the awake commands oldest first; end
// phases the other way round. With drawnOnly only the applications that are
// active or drawn while inactive take part. Exceptions are swallowed and the
// walk goes on. The lists are copies: a call may change the manager's.
template <class AppCall, class ProjCall>
void RoutePhase(std::vector<CRoApp*> apps, std::vector<CRoCommand*> running, bool commandsFirst, bool drawnOnly,
                AppCall&& appCall, ProjCall&& projCall) {
  auto commands = [&] {
    for (CRoCommand* c : running)
      if (AwakeForDrawing(c))
        if (CRoCommandProj* proj = c->GetCommandProj()) Guarded([&] { projCall(proj); });
  };
  if (commandsFirst) commands();
  for (CRoApp* a : apps)
    if (!drawnOnly || DrawnNow(a)) Guarded([&] { appCall(a); });
  if (!commandsFirst) commands();
}

}  // namespace

#define RO_ROUTE_PHASE(name, first, type)                                                               \
  void CRoCommandManager::name(type pTarget, CDC* pDC) {                                                \
    RoutePhase(                                                                                         \
        m_apps, m_running, first, false, [&](CRoApp* a) { a->name(pTarget, pDC); },                     \
        [&](CRoCommandProj* p) { p->name(pTarget, pDC); });                                             \
  }
RO_ROUTE_PHASE(OnBeginDrawing, false, CWnd*)
RO_ROUTE_PHASE(OnEndDrawing, true, CWnd*)
RO_ROUTE_PHASE(OnBeginDrawingFigure, false, CWnd*)
RO_ROUTE_PHASE(OnEndDrawingFigure, true, CWnd*)
RO_ROUTE_PHASE(OnBeginPrinting, false, CWnd*)
RO_ROUTE_PHASE(OnEndPrinting, true, CWnd*)
RO_ROUTE_PHASE(OnBeginPrintingFigure, false, CRoFig*)
RO_ROUTE_PHASE(OnBeginPrintingFigure, false, CWnd*)
RO_ROUTE_PHASE(OnEndPrintingFigure, true, CRoFig*)
RO_ROUTE_PHASE(OnEndPrintingFigure, true, CWnd*)
#undef RO_ROUTE_PHASE

void CRoCommandManager::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  const bool screenFinal = pDC && !pDC->IsPrinting() && order == 1;
  if (screenFinal && pWnd && roViewHooks().pfnDrawSyncView) {
    CRoUserProperty* user = roGetUserProperty();
    COLORREF color = user ? user->GetCursorColor(user->GetSyncMarkColor()) : 0;
    Guarded([&] { roViewHooks().pfnDrawSyncView(pWnd->m_hWnd, pDC, color); });
  }
  RoutePhase(
      m_apps, m_running, false, true, [&](CRoApp* a) { a->OnDraw(pWnd, pDC, order); },
      [&](CRoCommandProj* p) { p->OnDraw(pWnd, pDC, order); });
  if (screenFinal && pWnd && m_pCrossCursor->IsDraw(pWnd)) m_pCrossCursor->Draw(pDC->GetSafeHdc(), nullptr, nullptr);
}

void CRoCommandManager::OnPrint(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  RoutePhase(
      m_apps, m_running, false, true, [&](CRoApp* a) { a->OnPrint(pWnd, pDC, order); },
      [&](CRoCommandProj* p) { p->OnPrint(pWnd, pDC, order); });
}

// ---- frame, view and document notifications ----

#define RO_FORWARD_ALL(name, params, args)        \
  int CRoCommandManager::name params {            \
    std::vector<CRoApp*> apps = m_apps;           \
    for (CRoApp* a : apps) a->name args;          \
    return 1;                                     \
  }
RO_FORWARD_ALL(OnCreateFrame, (CFrameWnd * pFrame, CWnd* pWnd), (pFrame, pWnd))
RO_FORWARD_ALL(OnDestroyFrame, (CFrameWnd * pFrame), (pFrame))
RO_FORWARD_ALL(OnResetControlBars, (CFrameWnd * pFrame, int nMode), (pFrame, nMode))
RO_FORWARD_ALL(OnCreateViewFrame, (CFrameWnd * pFrame, CWnd* pWnd), (pFrame, pWnd))
RO_FORWARD_ALL(OnDestroyViewFrame, (CFrameWnd * pFrame), (pFrame))
RO_FORWARD_ALL(OnChangedApp, (CRoApp * pApp), (pApp))
RO_FORWARD_ALL(OnCreateView, (CWnd * pWnd), (pWnd))
RO_FORWARD_ALL(OnDestroyView, (CWnd * pWnd), (pWnd))
RO_FORWARD_ALL(OnUpdateView, (CWnd * pWnd, CWnd* pSender, long lHint, CObject* pHint), (pWnd, pSender, lHint, pHint))
RO_FORWARD_ALL(OnActivateView, (int bActivate, CWnd* pActivateView, CWnd* pDeactiveView),
               (bActivate, pActivateView, pDeactiveView))
RO_FORWARD_ALL(OnPreSaveDocument, (CDocument * pDoc), (pDoc))
RO_FORWARD_ALL(OnSaveDocument, (CDocument * pDoc, LPCSTR lpszPath), (pDoc, lpszPath))
RO_FORWARD_ALL(DeleteContents, (CDocument * pDoc), (pDoc))
#undef RO_FORWARD_ALL

int CRoCommandManager::OnNewDocument(CDocument* pDoc) {
  (void)pDoc;  // applications are told without the document
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnNewDocument();
  return 1;
}

namespace {
// Plain slots without a destructor: libraries remove their hooks while they
// unload, which may come after the process's static objects are gone.
constexpr int kLoadHooks = 8;
RO_LOADDOCUMENT_HOOK gLoadHooks[kLoadHooks] = {};
}  // namespace

int roAddLoadDocumentHook(RO_LOADDOCUMENT_HOOK pfnHook) {
  if (pfnHook == nullptr) return 0;
  for (RO_LOADDOCUMENT_HOOK h : gLoadHooks)
    if (h == pfnHook) return 0;
  for (RO_LOADDOCUMENT_HOOK& h : gLoadHooks)
    if (h == nullptr) {
      h = pfnHook;
      return 1;
    }
  return 0;
}

void roRemoveLoadDocumentHook(RO_LOADDOCUMENT_HOOK pfnHook) {
  for (RO_LOADDOCUMENT_HOOK& h : gLoadHooks)
    if (h == pfnHook) h = nullptr;
}

int CRoCommandManager::OnLoadDocument(CDocument* pDoc, LPCSTR lpszPath) {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnLoadDocument(pDoc, lpszPath);
  RoCadCommandHooks& cad = roCadCommandHooks();
  if (CRoFig* fig = pDoc ? roGetFigManager()->GetFig(pDoc) : nullptr)
    if (cad.pfnTemplateModifyStyle) cad.pfnTemplateModifyStyle(fig, 0);
  RO_LOADDOCUMENT_HOOK hooks[kLoadHooks];
  std::copy(std::begin(gLoadHooks), std::end(gLoadHooks), hooks);
  for (RO_LOADDOCUMENT_HOOK h : hooks)
    if (h != nullptr) h(pDoc, lpszPath);
  return 1;
}

int CRoCommandManager::CalcFittingRect(CDocument* pDoc, double& dMinX, double& dMinY, double& dMaxX, double& dMaxY) {
  bool any = false;
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!a->CalcFittingRect(pDoc, x1, y1, x2, y2)) continue;
    if (!any) {
      dMinX = x1, dMinY = y1, dMaxX = x2, dMaxY = y2;
    } else {
      dMinX = std::min(dMinX, x1), dMinY = std::min(dMinY, y1);
      dMaxX = std::max(dMaxX, x2), dMaxY = std::max(dMaxY, y2);
    }
    any = true;
  }
  return any ? 1 : 0;
}

int CRoCommandManager::LoadAppData(CDocument* pDoc, LPCSTR lpszPath, int nMode) {
  int any = 0;
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps)
    if (a->LoadAppData(pDoc, lpszPath, nMode)) any = 1;
  return any;
}

// ---- tooltips ----

int CRoCommandManager::OnToolTipText(CFrameWnd* pFrame, UINT nID, NMHDR* pNMHDR, LRESULT* pResult) {
  (void)pFrame, (void)nID;
  if (!pNMHDR || (pNMHDR->code != TTN_NEEDTEXTA && pNMHDR->code != TTN_NEEDTEXTW)) return 0;
  const bool wide = pNMHDR->code == TTN_NEEDTEXTW;
  auto* tipA = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
  auto* tipW = reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR);
  const UINT flags = wide ? tipW->uFlags : tipA->uFlags;
  UINT id = static_cast<UINT>(pNMHDR->idFrom);
  if (flags & TTF_IDISHWND) id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(pNMHDR->idFrom)));

  CString text;
  if (id >= ROID_COMMAND_FIRST && id <= ROID_COMMAND_LAST)
    if (CRoCommandRuntime* r = GetRuntime(static_cast<int>(id))) text = r->GetString(1);
  if (text.IsEmpty() && id != 0) {
    CString full;
    if (full.LoadString(id)) {
      int nl = full.Find('\n');
      if (nl >= 0) {
        text = full.Mid(nl + 1);
        int next = text.Find('\n');
        if (next >= 0) text = text.Left(next);
      }
    }
  }
  // At most 80 characters with the terminator, whole double-byte characters only.
  if (wide) {
    std::memset(tipW->szText, 0, sizeof tipW->szText);
    if (!text.IsEmpty()) {
      int n = MultiByteToWideChar(932, 0, text, text.GetLength(), nullptr, 0);
      std::u16string buffer(static_cast<size_t>(std::max(n, 0)), u'\0');
      if (n > 0) MultiByteToWideChar(932, 0, text, text.GetLength(), buffer.data(), n);
      size_t keep = std::min(buffer.size(), size_t{79});
      if (keep > 0 && keep < buffer.size() && buffer[keep - 1] >= 0xD800 && buffer[keep - 1] <= 0xDBFF) --keep;
      std::copy(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(keep), tipW->szText);
    }
  } else {
    std::memset(tipA->szText, 0, sizeof tipA->szText);
    int keep = 0;
    for (int i = 0; i < text.GetLength();) {
      int len = IsDBCSLeadByteEx(932, static_cast<BYTE>(text[i])) ? 2 : 1;
      if (i + len > 79 || i + len > text.GetLength()) break;
      i += len;
      keep = i;
    }
    std::memcpy(tipA->szText, text.GetString(), static_cast<size_t>(keep));
  }
  if (pResult) *pResult = 0;
  ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
  return 1;
}

// ---- cursor ----

void CRoCommandManager::DropCursor() {
  if (m_cursor.hComposed) ::DestroyCursor(m_cursor.hComposed);
  m_cursor = CursorCache{};
}

int CRoCommandManager::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (CRoCommandProj* proj = GetActiveCommandProj())
    if (!proj->OnSetCursor(pWnd, nHitTest, message)) {
      m_pCrossCursor->Erase();
      m_pCrossCursor->SetEnabled(0);
      return 0;
    }
  if (HCURSOR h = GetCursor()) {
    ::SetCursor(h);
    return 0;
  }
  return 1;
}

HCURSOR CRoCommandManager::GetCursor() {
  CRoUserProperty* user = roGetUserProperty();
  const int type = user ? user->GetCursorType() : 0;
  CRoCommand* cmd = GetActiveCommand();
  HCURSOR base = nullptr;
  CString text;
  int textMode = 0;
  DWORD color = kNoColor;
  bool own = false;
  if (cmd) {
    base = cmd->GetCursor();
    LPCSTR s = cmd->GetCursorString(&textMode);
    text = s ? s : "";
    if (base) {
      own = true;
      m_pCrossCursor->Erase();
      m_pCrossCursor->SetEnabled(0);
    }
    // The colour also tints a cursor of the command's own.
    if (type == kCursorTypeColor) color = cmd->GetCursorColor();
  } else if (type == kCursorTypeColor) {
    DWORD asked = 0;
    // Asked through a token of the answer, never by its address.
    const brask::ScopedToken answer(&asked, RO_NOTIFY_ANSWER_TOKEN);
    std::vector<CRoApp*> apps = m_apps;
    for (CRoApp* a : apps)
      if (a->IsActive() || (a->GetAttrib() & ROAPP_RESIDENT)) a->OnNotifyUIControl(4, 101, answer.get());
    color = asked;
    if (roCadCommandHooks().pfnGetCursorColor) color = roCadCommandHooks().pfnGetCursorColor(roGetFigManager()->GetActive(), asked);
  }
  if (!own) {
    base = user ? user->GetCursor() : nullptr;
    switch (type) {
      case kCursorTypeCross:
        m_pCrossCursor->SetEnabled(1);
        m_pCrossCursor->SetLength(42);
        break;
      case kCursorTypeLongCross:
        m_pCrossCursor->SetEnabled(1);
        m_pCrossCursor->SetLength(-1);
        break;
      case kCursorTypeColor:
        m_pCrossCursor->SetEnabled(0);
        if (color == kNoColor) base = nullptr;
        break;
      default:
        m_pCrossCursor->SetEnabled(0);
        break;
    }
  }

  if (base != m_cursor.hBase || text != m_cursor.strText || textMode != m_cursor.nTextMode || color != m_cursor.dwColor) {
    DropCursor();
    m_cursor.hBase = base;
    m_cursor.strText = text;
    m_cursor.nTextMode = textMode;
    m_cursor.dwColor = color;
    if (color != kNoColor) m_cursor.hComposed = roCreateColorCursor(base, color, 0xFF0000);
    if (!text.IsEmpty()) {
      if (m_pPopupText && m_pPopupText->m_hWnd) {
        POINT pt{0, 0};
        ::GetCursorPos(&pt);
        m_pPopupText->ShowText(CPoint(pt.x, pt.y), text, 0, 0);
      } else {
        HCURSOR from = m_cursor.hComposed ? m_cursor.hComposed : base;
        HCURSOR made = textMode ? roCreateTextCursor(from, text, 0x12421, 0, 0, ::GetSysColor(COLOR_CAPTIONTEXT),
                                                     ::GetSysColor(COLOR_ACTIVECAPTION))
                                : roCreateTextCursor(from, text, 0x22411, 0, 0, ::GetSysColor(COLOR_CAPTIONTEXT),
                                                     kNoColor);
        if (made) {
          if (m_cursor.hComposed) ::DestroyCursor(m_cursor.hComposed);
          m_cursor.hComposed = made;
        }
      }
    } else if (m_pPopupText && m_pPopupText->m_hWnd) {
      m_pPopupText->Hide();
    }
  }
  return m_cursor.hComposed ? m_cursor.hComposed : base;
}

// ---- drawing-command events ----

LPCSTR CRoCommandManager::GetCadEventName(int nEvent) {
  for (const CadEventName& e : kCadEventNames)
    if (e.nEvent == nEvent) return e.lpszName;
  return nullptr;
}

int CRoCommandManager::OnCadEvent(int nEvent, long lValue, int bBroadcast) {
  RoCadCommandHooks& hooks = roCadCommandHooks();
  int result = 0;
  std::vector<CRoCommand*> targets;
  if (bBroadcast)
    targets = m_running;
  else if (CRoCommand* active = GetActiveCommand())
    targets.push_back(active);
  if (hooks.pfnOnCadEvent) {
    for (CRoCommand* c : targets) {
      if (!IsRunning(c) || !roIsCadCommand(c)) continue;
      if (nEvent == kEventChangedAttr && lValue != 0 &&
          !((hooks.pfnGetAttrStyle ? hooks.pfnGetAttrStyle(c) : 0) & static_cast<DWORD>(lValue)))
        continue;
      int r = 0;
      if (!Guarded([&] { r = hooks.pfnOnCadEvent(c, nEvent, lValue); })) {
        OnTrapFatal(c, GetCadEventName(nEvent));
        result = 0;
        break;
      }
      result |= r;
    }
  }
  switch (nEvent) {
    case kEventChangedLayer:
      OnNotifyUIControl(2, 0, 0);
      if (CRoFig* fig = roGetFigManager()->GetActive())
        if (hooks.pfnTemplateModifyStyle)
          if (DWORD mask = hooks.pfnTemplateModifyStyle(fig, 0)) OnCadEvent(kEventChangedAttr, static_cast<long>(mask), 1);
      break;
    case kEventChangedAttr:
      OnNotifyUIControl(4, 0, 0);
      break;
    case kEventChangedSnapMode:
      OnNotifyUIControl(3, 0, 0);
      break;
    default:
      break;
  }
  return result;
}
