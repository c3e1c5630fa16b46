#include "view/CmdDrawElemTip.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "command/RoNavi.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "dialogs/CadDrawMask.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "search/RoSch.h"
#include "settings/RoUserProperty.h"
#include "view/CadMesStrings.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CCmdDrawElemTip, CCadCommand)

using namespace mes_text;

namespace CmdDrawElemTip_detail {

// The navigation's marker colour (a system colour).
constexpr int kTipColor = 0x30002;
// The marker style drawn for an end-point marker that is a single dot.
constexpr int kDotReplacement = 3;

CCmdDrawElemTip*& Showing() {
  static CCmdDrawElemTip* showing = nullptr;
  return showing;
}

}  // namespace CmdDrawElemTip_detail

using namespace CmdDrawElemTip_detail;

CCmdDrawElemTip::CCmdDrawElemTip() : m_bTurnOff(Showing() != nullptr) {}

CCmdDrawElemTip::~CCmdDrawElemTip() {
  if (Showing() == this) Showing() = nullptr;
}

CCmdDrawElemTip* CCmdDrawElemTip::GetShowing() { return Showing(); }

int CCmdDrawElemTip::CollectTips(CRoFig* pFig, int nView, std::vector<Tip>* pTips, size_t nMax) {
  pTips->clear();
  CRoViewCtrl* views = pFig != nullptr ? pFig->GetViewCtrl() : nullptr;
  DRect area{};
  if (views == nullptr || !views->GetArea(nView, nullptr, &area, nullptr, 0)) return 0;
  CRoSch sch;
  sch.SetFig(pFig);
  sch.SetDtb(nullptr);
  sch.SetMode(SCHMODE_ENTRY | SCHMODE_INSIDE | SCHMODE_CROSS);
  sch.SchElem(-1, &area, 0, static_cast<DWORD>(nMax));
  CRoDtbCtrl* stores = pFig->GetDtbCtrl();
  // Where elements meet, their shared end is marked once: the markers are
  // drawn exclusive-or, and a second one would take the first away.
  const double tol = std::max(pFig->GetFigInt()->GetErrorDist(), 1e-9);
  std::set<std::tuple<int, long long, long long>> marked;
  auto add = [&](const DPoint& p, int layer) {
    if (pTips->size() >= nMax) return;
    if (marked.emplace(layer, std::llround(p.x / tol), std::llround(p.y / tol)).second) pTips->push_back(Tip{p, layer});
  };
  for (int i = 0; i < sch.GetSchElemCount() && pTips->size() < nMax; ++i) {
    SchElem found{};
    CRoDtbRecord record;
    if (!sch.GetSchElem(i, &found) || found.pDtb == nullptr ||
        stores->Read(found.pDtb->GetDtbNo(), found.dwElemNo, &record) < 0)
      continue;
    DPoint start{}, end{};
    if (record.GetTipPoint(&start, &end) <= 0) continue;
    add(start, record.GetLayNo());
    add(end, record.GetLayNo());
  }
  return static_cast<int>(pTips->size());
}

void CCmdDrawElemTip::Redraw() { roRedrawFigViews(GetCadFig(), 1); }

int CCmdDrawElemTip::OnRun() {
  if (m_bTurnOff) return 0;
  Showing() = this;
  SetOpIndex(0);
  SetOperation(0, 0, 0);
  CString text;
  CRoCommandResource::LoadStringA(this, idsTipsShowing, text);
  SetStatusString(text);
  Redraw();
  return 1;
}

int CCmdDrawElemTip::Terminate() {
  const int result = CCadCommand::Terminate();
  if (Showing() == this) {
    Showing() = nullptr;
    Redraw();
  }
  return result;
}

int CCmdDrawElemTip::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventOperationCancel:
      if (CanDoExit()) DoExit();
      break;
    case eventChangedFigure: Redraw(); break;
    case eventCloseFigure: KeepActiveStyle(); break;
    case eventPreChangeFigure:
      MoveCurLayerStyle(FigOfEvent(lValue));
      // The drawing left keeps no marks.
      Redraw();
      break;
    default: break;
  }
  return 1;
}

void CCmdDrawElemTip::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  CCadCommand::OnDraw(pWnd, pDC, order);
  CRoFig* fig = GetCadFig();
  // Ending, it repaints the views without the marks.
  if (Showing() != this) return;
  if (order != 1 || pWnd == nullptr || fig == nullptr || (pDC != nullptr && pDC->IsPrinting())) return;
  if (roGetFigManager()->GetFig(pWnd) != fig) return;
  CRoViewCtrl* views = fig->GetViewCtrl();
  const int view = views->GetNo(pWnd->GetSafeHwnd());
  std::vector<Tip> tips;
  if (view < 0 || CollectTips(fig, view, &tips) == 0) return;
  if (views->DrawBegin(view, pDC != nullptr ? pDC->GetSafeHdc() : nullptr, 0) != 1) return;
  CRoUserProperty* user = roGetUserProperty();
  const int size = user != nullptr ? user->GetSerchMarkerDot() : 5;
  // The navigation's end-point marker; its single dot (style 0, the fresh
  // profile's) would not show the points, a circle of the marker size does.
  int style = GetNavigationStyle(SCHPOINT_TIP);
  if (style <= 0 || style >= 16) style = kDotReplacement;
  const int layer = views->DrawGetLayer();
  for (const Tip& tip : tips) {
    views->DrawSetLayer(tip.layer < 0 || tip.layer >= 0xFFFF ? -1 : tip.layer);
    views->Draw(&tip.point, size, kTipColor, style);
  }
  views->DrawSetLayer(layer);
  views->DrawEnd();
}
