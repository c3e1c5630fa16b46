// CNaviNext: holds the launcher's navigation on the shown candidate while the
// user steps through the candidates at one place, and hands the next press or
// key to the launcher at the candidate.
#include "command/RoCadsvYesNo.h"
#include "command/RoCommandManager.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoDrag.h"
#include "view/RoRubber.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CNaviNext, CCadCommandServer)

namespace {
// What the operation of the navigation-next run adds to the launcher's flags.
constexpr unsigned long kNaviNextFlags = 0xFAB;
}  // namespace

int CNaviNext::OnRun() {
  CCadCommand* l = GetCadLauncher();
  if (l == nullptr) return 0;
  int flags = 0;
  l->GetOperation(&flags, &m_dwKinds, &m_dwLevel);
  m_dwFlags = static_cast<unsigned long>(flags);
  CRoNavi* shared = l->GetOwnNavi();
  m_pfnElemCheck = shared->GetSchPtr() != nullptr ? shared->GetSchPtr()->GetSchElemEntryCheckFunc() : nullptr;
  m_pOwnNavi = ExchangeNavi(shared);
  SetOperation(static_cast<int>(m_dwFlags | kNaviNextFlags), static_cast<int>(m_dwKinds), static_cast<int>(m_dwLevel));
  l->SetNaviNextOperation(1);
  SchPoint sp{};
  shared->GetSchPoint(&sp);
  FollowCandidate(l);
  // Where a press is delivered: the cursor point at the candidate, on the sheet.
  const DPoint cursor = l->GetOwnInputCoord()->GetPoint(CRoInputCoord::POINT_CURSOR, sp.nLayNo, -2);
  m_ptPress = CRoInputCoord::ToSheet(l->GetCadFig(), cursor, sp.nLayNo, -2);
  l->OnCadEvent(eventMouseMove, 0);
  return 1;
}

int CNaviNext::FollowCandidate(CCadCommand* l) {
  CRoNavi* shared = GetNavi();
  SchPoint sp{};
  shared->GetSchPoint(&sp);
  if (sp.nKind == 0) return 0;
  if (sp.nKind & SCHPOINT_ELEM) return 1;
  CRoFig* fig = l->GetCadFig();
  CRoRubber* rubber = l->GetOwnRubber();
  // Feedback drawn without a view goes to every view and can never be taken
  // off again: a rubber that the step key took off the view, and this
  // server's coordinate input, which the launcher reads through its
  // accessors, take the candidate's view.
  const int view = rubber->GetViewNo() >= 0 ? rubber->GetViewNo() : shared->GetViewNo();
  l->GetOwnDrag()->Erase();
  l->RefRubberDisp().nState = 0;
  l->OnCadEvent(eventRubberDisp, 0);
  rubber->Erase();
  // The launcher reads its points through its accessors, which answer with this server's.
  for (CRoInputCoord* coord : {l->GetOwnInputCoord(), GetInputCoord()}) {
    coord->SetPoint(CRoInputCoord::POINT_CURSOR, &sp.pt, sp.nLayNo, -2);
    coord->SetPoint(CRoInputCoord::POINT_INPUT, &sp.pt, sp.nLayNo, -2);
    coord->SetInputType(1);
    if (view >= 0) coord->SetViewNo(view);
  }
  DPoint at = sp.pt;
  rubber->Disp(fig, view, sp.nLayNo, &at);
  l->RefRubberDisp().nState = 1;
  l->OnCadEvent(eventRubberDisp, 0);
  l->GetOwnDrag()->Disp(fig, view, sp.nLayNo, &at, 0);
  return 1;
}

int CNaviNext::Terminate() {
  CCadCommand::Terminate();
  if (m_pOwnNavi != nullptr) ExchangeNavi(m_pOwnNavi);
  m_pOwnNavi = nullptr;
  CCadCommand* l = GetCadLauncher();
  // A launcher that set an operation of its own meanwhile keeps it.
  if (l != nullptr && l->IsNaviNextOperation()) {
    l->SetOperation(static_cast<int>(m_dwFlags), static_cast<int>(m_dwKinds), static_cast<int>(m_dwLevel));
    if (CRoSch* sch = l->GetOwnNavi()->GetSchPtr()) sch->SetSchElemEntryCheckFunc(m_pfnElemCheck);
  }
  return 1;
}

int CNaviNext::Sleep(DWORD dwLevel) {
  if (CRoCommand* s = GetCommandServer()) s->Sleep(dwLevel);
  return 1;
}

int CNaviNext::Resume(DWORD dwLevel) {
  if (CRoCommand* s = GetCommandServer()) s->Resume(dwLevel);
  return 1;
}

void CNaviNext::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  if (CRoCommand* l = GetCommandClient()) l->OnDraw(pWnd, pDC, order);
}

int CNaviNext::OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  CRoCommand* l = GetCommandClient();
  if (l == nullptr) return 1;
  l->OnChar(pWnd, nChar, nRepCnt, nFlags);
  DoExit();
  return 1;
}

int CNaviNext::OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) {
  (void)pt;
  CCadCommand* l = GetCadLauncher();
  if (l == nullptr) return 0;
  CRoFig* fig = GetCadFig();
  POINT pix{0, 0};
  if (fig != nullptr) {
    CRoViewCtrl* views = fig->GetViewCtrl();
    views->Translate(views->GetNo(pWnd), &m_ptPress, &pix);
  }
  l->OnLButtonDown(pWnd, nFlags, CPoint(pix.x, pix.y));
  DoExit();
  return 0;
}

int CNaviNext::OnRButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) {
  (void)pWnd, (void)nFlags, (void)pt;
  DoExit();
  return 0;
}

int CNaviNext::OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }

int CNaviNext::OnCommunicateEvent(CommunicateEvent event, long lValue) {
  if (CRoCommand* s = GetCommandServer()) {
    if (CCadCommand::IsCadCommand(s)) return static_cast<CCadCommand*>(s)->OnCommunicateEvent(event, lValue);
  }
  if (event != eventNaviNext) return CCadCommand::OnCommunicateEvent(event, lValue);
  if (!GetNavi()->Next()) {
    DoExit();
    return 1;
  }
  if (CCadCommand* l = GetCadLauncher()) {
    FollowCandidate(l);
    l->OnCadEvent(eventMouseMove, 0);
    GetInputCoord()->Draw();
  }
  return 1;
}

int CNaviNext::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventOperationBack:
    case eventOperationCancel:
      GetNavi()->Reset();
      OnCadEventOperationCancel();
      return 1;
    case eventOperationRestart:
      GetNavi()->Reset();
      InitOperation(0);
      return 1;
    case eventChangedLayer: GetNavi()->Reset(); return OnCadEventChangedLayer(ActiveLayer());
    case eventPreChangeFigure: {
      CRoFig* fig = FigOfEvent(lValue);
      MoveCurLayerStyle(fig);
      GetNavi()->Reset();
      const int result = OnCadEventPreChangeFigure(fig);
      MoveCurLayerStyle(fig);
      return result;
    }
    case eventChangedFigure: return OnCadEventChangedFigure();
    case eventCloseFigure: KeepActiveStyle(); return OnCadEventCloseFigure(FigOfEvent(lValue));
    default: return 1;
  }
}

int CNaviNext::OnCadEventOperationCancel() {
  DoExit();
  return 1;
}

int CNaviNext::OnCadEventChangedFigure() {
  if (CCadCommand* l = GetCadLauncher()) {
    l->OnChangedDocument(GetDocument());
    DoExit();
  }
  return 1;
}

int CNaviNext::OnCadEventPreChangeFigure(CRoFig* pFig) {
  if (CCadCommand* l = GetCadLauncher())
    l->OnPreChangeDocument(pFig != nullptr ? roGetFigManager()->GetDocument(pFig) : nullptr);
  return 1;
}

int CNaviNext::OnCadEventChangedLayer(int nLayer) {
  (void)nLayer;
  if (CCadCommand* l = GetCadLauncher()) {
    l->OnCadEvent(eventChangedLayer, 0);
    DoExit();
  }
  return 1;
}

int CNaviNext::OnCadEventCloseFigure(CRoFig* pFig) {
  (void)pFig;
  DoExit();
  return 1;
}
