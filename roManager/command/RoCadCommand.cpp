#include "command/RoCadCommand.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/RoLocalResource.h"
#include "command/RoApp.h"
#include "command/RoCommandGuard.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoCrossCursor.h"
#include "command/RoInputCoord.h"
#include "command/RoManagerModule.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/winicon.h"
#include "search/RoDrag.h"
#include "property/RoProperties.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"
#include "view/RoRubber.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"
#include "win/winres.h"

IMPLEMENT_DYNCREATE(CCadCommand, CRoCommand)

namespace {

// Sends each active application (or one that always listens) a notification.
void NotifyApps(int nKind, int nCode, long lValue) {
  const std::vector<CRoApp*> apps = roGetCommandManager()->GetApps();
  for (CRoApp* a : apps)
    if (a != nullptr && (a->IsActive() || (a->GetAttrib() & ROAPP_RESIDENT)))
      a->OnNotifyUIControl(nKind, nCode, lValue);
}

const DWORD kAllBits[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};

}  // namespace

CCadCommand::CCadCommand() {
  m_pNavi = new CRoNavi(nullptr, this);
  m_pRubber = new CRoRubber;
  m_pDrag = new CRoDrag;
  m_pDrag->SetMode(m_pDrag->GetMode());
  m_pInputDtb = new CRoInputDtb;
  CRoUserProperty* user = roGetUserProperty();
  m_pInputDtb->SetPointStyle(user != nullptr ? user->GetInpPointStyle() : 5);
  m_pWorkDtb = new CRoWorkDtb(6, 0x10002, 1);
  m_pInputCoord = new CRoInputCoord(this);
  m_pProperties = new CRoProperties(this);
  m_lRefToken = brask::RegisterToken(&m_refPoint, kTokenKindSchPoint);
}

CCadCommand::~CCadCommand() {
  brask::ReleaseToken(m_lRefToken);
  delete m_pNavi;
  delete m_pRubber;
  delete m_pDrag;
  delete m_pInputDtb;
  delete m_pWorkDtb;
  delete m_pInputCoord;
  delete m_pProperties;
  for (HCURSOR& h : m_hCursors) {
    if (h != nullptr) ::DestroyCursor(h);
    h = nullptr;
  }
  if (m_dwPressTime != 0) ::ReleaseCapture();
}

CRoCommandProj* CCadCommand::CreateCommandProj() {
  CRoCommandProj* proj = nullptr;
  CRuntimeClass* cls = m_pRuntime ? m_pRuntime->GetProjRuntime() : nullptr;
  if (cls) proj = DYNAMIC_DOWNCAST(CRoCommandProj, cls->CreateObject());
  if (!proj) proj = new CCadCommandProj;
  proj->SetCommand(this);
  proj->Initialize();
  return proj;
}

HCURSOR CCadCommand::GetCadCursor(int nId) {
  const int i = nId == kCursorInput ? 0 : nId == kCursorRef ? 1 : nId == kCursorTouch ? 2 : -1;
  if (i < 0) return nullptr;
  if (m_hCursors[i] == nullptr)
    m_hCursors[i] =
        static_cast<HCURSOR>(CRoLocalResource::LoadImage(MerrowDLL, MAKEINTRESOURCE(nId), IMAGE_CURSOR, 32, 32, 0));
  return m_hCursors[i];
}

// ---- Servers

CCadCommand* CCadCommand::CadServer() const {
  return m_pServer != nullptr && m_pServer->IsKindOf(RUNTIME_CLASS(CCadCommand)) ? static_cast<CCadCommand*>(m_pServer)
                                                                                 : nullptr;
}

CCadCommand* CCadCommand::Innermost() {
  CCadCommand* c = this;
  while (CCadCommand* s = c->CadServer()) c = s;
  return c;
}

CRoFig* CCadCommand::GetFig(CDocument* pDoc) { return roGetFigManager()->GetFig(pDoc); }
CRoNavi* CCadCommand::GetNavi() { return CadServer() ? CadServer()->m_pNavi : m_pNavi; }
CRoRubber* CCadCommand::GetRubber() { return CadServer() ? CadServer()->m_pRubber : m_pRubber; }
CRoDrag* CCadCommand::GetDrag() { return CadServer() ? CadServer()->m_pDrag : m_pDrag; }
CRoInputDtb* CCadCommand::GetInputDtb() { return CadServer() ? CadServer()->m_pInputDtb : m_pInputDtb; }
CRoWorkDtb* CCadCommand::GetWorkDtb() { return CadServer() ? CadServer()->m_pWorkDtb : m_pWorkDtb; }
CRoInputCoord* CCadCommand::GetInputCoord() { return CadServer() ? CadServer()->m_pInputCoord : m_pInputCoord; }

// ---- Events

int CCadCommand::SendTrapped(CadEvent event, long lValue, LPCSTR lpszName) {
  int result = 0;
  if (!ro_command::Guarded([&] { result = OnCadEvent(event, lValue); })) {
    roGetCommandManager()->OnTrapFatal(this, lpszName);
    return 0;
  }
  return result;
}

int CCadCommand::SendRubberDisp(int nState) {
  m_rubberDisp.nState = nState;
  return SendTrapped(eventRubberDisp, 0, "eventRubberDisp");
}

CRoFig* CCadCommand::FigOfEvent(long lValue) { return brask::LookupTokenAs<CRoFig>(lValue, kTokenKindFig); }

int CCadCommand::IsCadCommand(CRoCommand* pCommand) {
  return pCommand != nullptr && pCommand->IsKindOf(RUNTIME_CLASS(CCadCommand)) ? 1 : 0;
}

int CCadCommand::DeliverCadEvent(CRoCommand* pCommand, int nEvent, long lValue) {
  if (!IsCadCommand(pCommand)) return 1;
  return static_cast<CCadCommand*>(pCommand)->OnCadEvent(static_cast<CadEvent>(nEvent), lValue);
}

DWORD CCadCommand::AttrStyleOf(CRoCommand* pCommand) {
  return IsCadCommand(pCommand) ? static_cast<CCadCommand*>(pCommand)->GetAttrStyle() : 0;
}

// ---- Lifecycle

int CCadCommand::Initialize(long lArg) {
  (void)lArg;
  if (m_pFig == nullptr) m_pFig = GetFig(nullptr);
  if (m_pFig == nullptr) return 0;
  return Reset();
}

int CCadCommand::Reset() {
  m_pRubber->Reset(1);
  m_pRubber->SetFig(m_pFig);
  SendRubberDisp(0);
  m_pDrag->Reset(1);
  m_pDrag->SetFig(m_pFig);
  m_pNavi->Reset();
  m_pNavi->SetFig(m_pFig);
  m_pInputDtb->Close();
  m_pWorkDtb->Close();
  if (m_pFig != nullptr) {
    m_pInputDtb->Open(m_pFig);
    m_pWorkDtb->Open(m_pFig);
  }
  return 1;
}

int CCadCommand::Terminate() {
  SendRubberDisp(0);
  if (m_nOpIndex != -1) {
    ExitOperation(m_nOpIndex);
    m_nOpIndex = -1;
  }
  m_pRubber->Reset(1);
  m_pDrag->Reset(1);
  m_pNavi->Reset();
  m_pInputDtb->Close();
  m_pWorkDtb->Close();
  m_pInputCoord->EndEdit();
  m_pProperties->Reset();
  return CRoCommand::Terminate();
}

int CCadCommand::Sleep(DWORD dwLevel) {
  m_pRubber->Erase();
  m_pDrag->Erase();
  SendRubberDisp(0);
  m_pNavi->ToolTipErase();
  m_pNavi->Erase();
  m_pInputCoord->EndEdit();
  if (dwLevel > 1) {
    m_pInputDtb->Sleep();
    m_pWorkDtb->Sleep();
  }
  CRoCommand::Sleep(dwLevel);
  return 1;
}

int CCadCommand::Resume(DWORD dwLevel) {
  const int level = CRoCommand::Resume(dwLevel);
  if (level < 3) {
    SetAttrStyle(m_dwAttrStyle);
    m_pProperties->Resume();
  }
  if (level < 2) {
    m_pInputDtb->Resume();
    m_pWorkDtb->Resume();
  }
  if (level == 0) {
    m_pRubber->Disp(0);
    m_pDrag->Disp(0);
  }
  return level;
}

int CCadCommand::OnPreChangeDocument(CDocument* pDoc) {
  CRoFig* fig = pDoc != nullptr ? GetFig(pDoc) : nullptr;
  if (fig != nullptr) {
    brask::ScopedToken token(fig, kTokenKindFig);
    SendTrapped(eventPreChangeFigure, token.get(), "eventPreChangeFigure");
  }
  return 1;
}

int CCadCommand::OnChangedDocument(CDocument* pDoc) {
  (void)pDoc;
  m_pFig = GetFig(nullptr);
  if (m_pFig == nullptr) return 0;
  m_pNavi->ToolTipErase();
  m_pInputDtb->Close();
  m_pWorkDtb->Close();
  m_pInputDtb->Open(m_pFig);
  m_pWorkDtb->Open(m_pFig);
  if (CRoSch* sch = m_pNavi->GetSchPtr()) {
    ElemMask draw{};
    std::memcpy(&draw, m_pFig->GetFigInt()->GetDrawMask(), sizeof(draw));
    sch->SetDrawMask(&draw);
  }
  CRoElemMask mask = m_pNavi->GetElemMask();
  mask.SetLineStyle(kAllBits, 0);
  mask.SetCharStyle(kAllBits, 0);
  m_pNavi->SetElemMask(mask);
  SendTrapped(eventChangedFigure, 0, "eventChangedFigure");
  return 1;
}

int CCadCommand::OnCloseDocument(CDocument* pDoc) {
  CRoFig* fig = pDoc != nullptr ? GetFig(pDoc) : nullptr;
  if (fig == nullptr) return 1;
  m_pInputDtb->FigClose(fig);
  m_pWorkDtb->FigClose(fig);
  m_pRubber->FigClose(fig);
  m_pDrag->FigClose(fig);
  if (m_rubberDisp.pFig == fig) SendRubberDisp(0);
  {
    brask::ScopedToken token(fig, kTokenKindFig);
    SendTrapped(eventCloseFigure, token.get(), "eventCloseFigure");
  }
  if (fig == m_pFig) {
    m_pNavi->ToolTipErase();
    m_pNavi->SetFig(nullptr);
    m_pFig = nullptr;
  }
  return 1;
}

// ---- Operation state

void CCadCommand::SetOperation(int nFlags, int nKinds, int nLevel) {
  m_dwOpFlags = static_cast<unsigned long>(nFlags);
  unsigned short target = static_cast<unsigned short>(nFlags & 0x7);
  if ((nFlags & 0x101) == 0x101) target |= 0x11;
  if ((nFlags & 0x201) == 0x201) target |= 0x9;
  if (nFlags & opSheet) target |= NAVI_SHEET;
  if (nFlags & opWideElem) target |= NAVI_WIDE;
  m_pNavi->SetTarget(target, static_cast<unsigned long>(nKinds), static_cast<unsigned long>(nLevel));
  m_bNaviNext = 0;
}

void CCadCommand::GetOperation(int* pFlags, unsigned long* pKinds, unsigned long* pLevel) {
  if (pFlags) *pFlags = static_cast<int>(m_dwOpFlags);
  unsigned long kinds = 0, level = 0;
  m_pNavi->GetTarget(&kinds, &level);
  if (pKinds) *pKinds = kinds;
  if (pLevel) *pLevel = level;
}

int CCadCommand::InitOperation(int nIndex) {
  if (m_pNavi->GetLockStatus() > 1) m_pNavi->EndLock();
  if (nIndex < 0) return m_nOpIndex;
  ExitOperation(m_nOpIndex);
  m_nOpIndex = nIndex;
  return m_nOpIndex;
}

int CCadCommand::SetOpIndex(int nIndex) { return CCadCommand::InitOperation(nIndex); }

int CCadCommand::GetActiveOpIndex() { return Innermost()->m_nOpIndex; }

void CCadCommand::TermOperation() { SendRubberDisp(0); }

void CCadCommand::SetAttrStyle(DWORD dwStyle) {
  m_dwAttrStyle = dwStyle;
  NotifyApps(4, 0, static_cast<long>(dwStyle));
}

DWORD CCadCommand::GetAttrStyle() const {
  const CCadCommand* s = CadServer();
  if (s != nullptr && s->GetAttrStyle() != 0) return s->GetAttrStyle();
  return m_dwAttrStyle;
}

int CCadCommand::CheckCtrlKey() {
  WORD m = 0;
  if (::GetKeyState(VK_SHIFT) & 0x8000) m |= 0x1;
  if (::GetKeyState(VK_CONTROL) & 0x8000) m |= 0x2;
  if (::GetKeyState(VK_MENU) & 0x8000) m |= 0x4;
  m_wModifiers = m;
  return m;
}

int CCadCommand::GetNavigationStyle(int nKinds) {
  static const int kinds[] = {0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};
  static const int index[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
  CRoUserProperty* user = roGetUserProperty();
  for (int i = 0; i < 10; ++i)
    if (nKinds & kinds[i]) return user != nullptr ? user->GetNavigationMarker(index[i]) : 2;
  return 2;
}

int CCadCommand::NavigationStartLock() { return m_pNavi->StartLock(); }

int CCadCommand::NavigationEndLock() {
  CRoNavi* navi = GetNavi();
  if (navi->GetLockStatus() == 0) return 0;
  navi->EndLock();
  return 1;
}

// ---- Cursor and colours

DWORD CCadCommand::GetCursorColor() {
  if (m_pServer != nullptr) return m_pServer->GetCursorColor();
  if (m_dwCursorColor != 0xFFFFFFFFu) return m_dwCursorColor;
  DWORD style = m_dwAttrStyle;
  // The applications answer into the DWORD that the token names, as they do
  // for the command manager's own cursor colour.
  if (style == 0) {
    const brask::ScopedToken answer(&style, RO_NOTIFY_ANSWER_TOKEN);
    NotifyApps(4, 101, answer.get());
  }
  return GetCursorColor(m_pFig, style);
}

COLORREF CCadCommand::GetCursorColor(CRoFig* pFig, DWORD dwStyle) {
  if (pFig == nullptr || dwStyle == 0) return 0xFFFFFFFFu;
  CRoFigInt* fi = pFig->GetFigInt();
  int colourNo = -1, pen = -1;
  if (dwStyle & 0x7) {
    PntAttr a{};
    fi->GetAttr(&a);
    colourNo = a.color, pen = a.pen;
  } else if (dwStyle & 0x1F0) {
    LinAttr a{};
    fi->GetAttr(&a, 0);
    colourNo = a.color, pen = a.pen;
  } else if (dwStyle & 0x1000) {
    ChrAttr a{};
    fi->GetAttr(&a, 0);
    colourNo = a.ColorNo, pen = a.pen;
  } else if (dwStyle & 0x3F0000) {
    LinAttr a{};
    fi->GetAttr(&a, 1);
    colourNo = a.color, pen = a.pen;
  } else {
    return 0xFFFFFFFFu;
  }
  // By colour number unless the drawing relates colours to pens.
  int index = fi->IsUsedPenAndColor() ? fi->GetPenColor(pen) : colourNo - 1;
  if (index < 0) index = 0;
  return fi->GetColorPalette(index);
}

HCURSOR CCadCommand::GetCursor() {
  if (m_pServer != nullptr) return m_pServer->GetCursor();
  PointMode mode{};
  CRoUserProperty* user = roGetUserProperty();
  const int haveMode = m_pNavi->GetPointMode(&mode);
  if (user != nullptr && !haveMode) return nullptr;
  const unsigned short target = m_pNavi->GetTarget();
  if ((target & NAVI_POINT) && haveMode && mode.Key[m_wModifiers & 7].bRefElem != 0 && !m_bRefServer)
    return GetCadCursor(kCursorRef);
  if ((target & 0x7) == 0 && !IsOperationNaviNext()) {
    SetCursorString(GetStatusString(), 1);
    return GetCadCursor(kCursorInput);
  }
  SetCursorString(nullptr, 0);
  return nullptr;
}

int CCadCommand::SetCurLayer(int nStyle) {
  if (m_pFig == nullptr) return 0;
  CRoLayerCtrl* layers = m_pFig->GetLayerCtrl();
  CRoUserProperty* user = roGetUserProperty();
  if (layers == nullptr) return 0;
  if (user != nullptr && !user->IsCurLayer()) {
    layers->SetActiveStyle(0);
    return 0;
  }
  const int oldActive = layers->GetActive(), oldFilter = layers->GetActiveFilter();
  layers->SetActiveStyle(nStyle);
  // Any change of the active layer or filter is redrawn: with inactive layers
  // coloured, two shown layers change their colours too.
  if (layers->GetActive() != oldActive || layers->GetActiveFilter() != oldFilter)
    m_pFig->GetViewCtrl()->Redraw(-2, 0, 1);
  if (nStyle != 0) roGetCommandManager()->OnNotifyUIControl(2, 8, 0);
  return 1;
}

int CCadCommand::MarkUndoBlockCount(int bFlag) {
  if (m_pFig == nullptr) return 0;
  if (bFlag) {
    if (CRoUndoCtrl* undo = m_pFig->GetUndoCtrl()) {
      const int cur = undo->GetCurBlockIndex();
      m_nUndoNotifyIndex = cur < 0 ? 0 : cur + 1;
    }
  } else {
    m_nUndoNotifyIndex = -2;
  }
  return 1;
}

// ---- Drawing

int CCadCommand::OnNaviDisp(int nView, SchPoint* pPoint, int bShow, int nFlag) {
  (void)bShow;
  if (pPoint == nullptr) return 0;
  CRoUserProperty* user = roGetUserProperty();
  const int style = user != nullptr ? user->GetNavigationMarker(roSchKindIndexGet(pPoint->nKind)) : 2;
  const int dtb = m_pNavi->GetSchPtr() ? m_pNavi->GetSchPtr()->GetSchPointDtbNo(pPoint) : -1;
  CRoNavi::DrawMarker(m_pFig, nView, dtb, pPoint->nLayNo, style, nFlag, &pPoint->pt);
  return 1;
}

void CCadCommand::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  if (m_pFig == nullptr || pWnd == nullptr || order != 1) return;
  if (pDC != nullptr && pDC->IsPrinting()) return;
  CRoFig* shown = roGetFigManager()->GetFig(pWnd);
  if (shown != m_pFig) return;
  CRoViewCtrl* vc = m_pFig->GetViewCtrl();
  const int view = vc->GetNo(pWnd->GetSafeHwnd());
  if (view < 0) return;
  if (vc->DrawBegin(view, pDC != nullptr ? pDC->GetSafeHdc() : nullptr, 0) != 1) return;
  CRoNavi* navi = GetNavi();
  if (navi->GetShownFig() == m_pFig && navi->GetViewNo() == view) navi->Disp();
  CRoRubber* rubber = GetRubber();
  if (rubber->GetViewNo() == view && rubber->GetFig() == m_pFig) {
    rubber->SetSchDist(FeedbackSchDist(view, rubber->IsSemiAutoAngle()));
    rubber->Disp(0);
  }
  if (m_rubberDisp.nView == view && m_rubberDisp.pFig == m_pFig) SendRubberDisp(2);
  CRoDrag* drag = GetDrag();
  if (drag->GetViewNo() == view && drag->GetDispFig() == m_pFig) drag->Draw();
  if (GetInputCoord()->GetViewNo() == view) GetInputCoord()->Draw();
  vc->DrawEnd();
}

double CCadCommand::FeedbackSchDist(int nView, int bSemiAuto) const {
  if (m_pNavi->IsSnapped() || !bSemiAuto || m_pFig == nullptr) return 0;
  return m_pFig->GetViewCtrl()->Translate(nView, SearchLimit(), -1);
}

int CCadCommand::SearchLimit() const {
  CRoUserProperty* user = roGetUserProperty();
  return user != nullptr ? user->GetSerchLimitDot() : 10;
}

// ---- Plain handlers

int CCadCommand::OnRButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) {
  (void)pWnd, (void)nFlags, (void)pt;
  GetNavi()->ToolTipErase();
  EraseFeedback();
  return 1;
}

int CCadCommand::OnMouseOver(CWnd* pWnd, UINT nFlags, CPoint pt) {
  (void)pWnd, (void)nFlags, (void)pt;
  if (GetInputCoord()->IsEditing() || GetNavi()->GetShownIndex() > 0) return 1;
  GetDrag()->Erase();
  GetRubber()->Erase();
  GetNavi()->Erase();
  SendRubberDisp(0);
  return 1;
}

int CCadCommand::OnContextMenu(CWnd* pWnd, CWnd* pFocus, CPoint pt) {
  (void)pWnd, (void)pFocus, (void)pt;
  return SendTrapped(eventContextMenu, 0, "eventContextMenu");
}

int CCadCommand::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  (void)nFlags, (void)zDelta, (void)pt;
  EraseFeedback();
  GetNavi()->ToolTipErase();
  return 1;
}

void CCadCommand::OnSelectSubMenu(UINT nID) {
  CRoCommand* launcher = GetCommandClient();
  if (launcher != nullptr && IsCadCommand(launcher))
    static_cast<CCadCommand*>(launcher)->OnServerEvent(eventSelectSubMenu, static_cast<long>(nID));
}

void CCadCommand::EraseFeedback() {
  GetDrag()->Erase();
  GetRubber()->Erase();
  SendRubberDisp(0);
}

// ---- Communicate and system server events

int CCadCommand::OnCommunicateEvent(CommunicateEvent event, long lValue) {
  if (CCadCommand* s = CadServer()) return s->OnCommunicateEvent(event, lValue);
  if (event == eventNaviNext) {
    CRoUserProperty* user = roGetUserProperty();
    if ((user != nullptr && !user->IsNavigation()) || !m_pNavi->Next()) return 1;
    if (LaunchServer(0, "CNaviNext", 0)) return 0;
  }
  return OnCadEvent(static_cast<CadEvent>(event), lValue);
}

int CCadCommand::OnSystemServerEvent(SystemServerEvent event, long lValue) {
  (void)lValue;
  if (m_pFig == nullptr) return 0;
  CView* view = roGetCommandManager()->GetActiveView();
  CWnd* wnd = view;
  DPoint p{0, 0};
  switch (event) {
    case 101:
      RemoveServer();
      m_pNavi->Erase();
      return 1;
    case 102: {
      RemoveServer();
      SchPoint sp{};
      if (m_pNavi->IsSnapped()) {
        m_pNavi->GetSchPoint(&sp);
        m_nInputLay = sp.nLayNo;
        m_nInputDtb = m_pNavi->GetSchPtr()->GetSchPointDtbNo(&sp);
        m_pInputCoord->SetPoint(CRoInputCoord::POINT_INPUT, &sp.pt, m_nInputLay, m_nInputDtb);
        p = sp.pt;
      } else {
        m_pInputCoord->GetPoint(CRoInputCoord::POINT_CURSOR, &p, m_nInputLay, m_nInputDtb);
      }
      return SendCadEvent(wnd, 0, p);
    }
    case 103: {
      if (m_pNavi->Next() && m_pNavi->IsSnapped()) {
        SchPoint sp{};
        m_pNavi->GetSchPoint(&sp);
        const int dtb = m_pNavi->GetSchPtr()->GetSchPointDtbNo(&sp);
        m_pInputCoord->SetPoint(CRoInputCoord::POINT_INPUT, &sp.pt, sp.nLayNo, dtb);
        m_pInputCoord->SetPoint(CRoInputCoord::POINT_FIXED, &sp.pt, sp.nLayNo, dtb);
        m_pInputCoord->SetInputType(1);
        return 1;
      }
      if (m_pNavi->GetShownIndex() < 0) {
        RemoveServer();
        m_pNavi->Erase();
      }
      return 1;
    }
    case 201:
    case 203: RemoveServer(); return 1;
    case 202: {
      CRoUserProperty* user = roGetUserProperty();
      PointMode mode{};
      if (user == nullptr || !m_pNavi->GetPointMode(&mode)) return 0;
      SchPoint sp = m_refPoint;
      m_nInputDtb = m_pNavi->GetSchPtr()->GetSchPointDtbNo(&sp);
      m_nInputLay = sp.nLayNo;
      m_pInputCoord->SetPoint(CRoInputCoord::POINT_INPUT, &sp.pt, m_nInputLay, m_nInputDtb);
      m_pNavi->SetOldInfo(&sp, m_pFig, m_pNavi->GetViewNo());
      if (m_pNavi->IsInputMode(m_wModifiers, &mode)) {
        m_pInputCoord->SetPoint(CRoInputCoord::POINT_FIXED, &sp.pt, m_nInputLay, m_nInputDtb);
        m_pInputCoord->SetInputType(1);
        return 1;
      }
      const int viewNo = m_pInputCoord->GetViewNo();
      DPoint at = sp.pt;
      m_pRubber->SetSchDist(0);
      m_pRubber->Disp(m_pFig, viewNo, m_nInputLay, &at);
      SendRubberDisp(1);
      m_pDrag->Disp(m_pFig, viewNo, m_nInputLay, &at, 0);
      SendRubberDisp(0);
      m_pInputCoord->SetPoint(CRoInputCoord::POINT_FIXED, &sp.pt, m_nInputLay, m_nInputDtb);
      m_pInputCoord->SetInputType(1);
      m_pDrag->Erase();
      m_pRubber->Erase();
      m_pNavi->Erase();
      return SendTrapped(eventInputCoord, 0, "eventInputCoord");
    }
    default: return 1;
  }
}

int roCadIsCadCommand(CRoCommand* pCommand) { return CCadCommand::IsCadCommand(pCommand); }
int roCadOnCadEvent(CRoCommand* pCommand, int nEvent, long lValue) {
  return CCadCommand::DeliverCadEvent(pCommand, nEvent, lValue);
}
DWORD roCadGetAttrStyle(CRoCommand* pCommand) { return CCadCommand::AttrStyleOf(pCommand); }
COLORREF roCadGetCursorColor(CRoFig* pFig, COLORREF color) { return CCadCommand::GetCursorColor(pFig, color); }

// ---- Steps and layer styles shared by commands and servers

void CCadCommand::MoveCurLayerStyle(CRoFig* pFig) {
  CRoUserProperty* user = roGetUserProperty();
  if (user == nullptr || !user->IsCurLayer()) return;
  CRoFig* own = GetCadFig();
  CRoLayerCtrl* ownLayers = own != nullptr ? own->GetLayerCtrl() : nullptr;
  const int style = ownLayers != nullptr ? ownLayers->GetActiveStyle() : CRoLayerCtrl::m_gActiveStyle;
  if (style == 0) return;
  if (pFig != nullptr && pFig->GetLayerCtrl() != nullptr) pFig->GetLayerCtrl()->SetActiveStyle(style);
  // Moving onto the same figure keeps the style there.
  if (ownLayers != nullptr && own != pFig) ownLayers->SetActiveStyle(0);
  CRoLayerCtrl::m_gActiveStyle = style;
}

void CCadCommand::KeepActiveStyle() {
  CRoFig* fig = GetCadFig();
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (layers != nullptr && layers->GetActiveStyle() != 0) CRoLayerCtrl::m_gActiveStyle = layers->GetActiveStyle();
}

void CCadCommand::StepBack() {
  const int from = GetOpIndex();
  for (int index = from - 1; index >= 0; --index) {
    const int answer = InitOperation(index);
    if (answer == 0 || answer != from) break;
  }
}
