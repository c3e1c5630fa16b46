#include "command/RoNavi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "command/RoCadCommand.h"
#include "command/RoCrossCursor.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoNavi, CRoFigBase)

namespace {

// Colour words of the navigation's drawing: system pens drawn with
// exclusive-or on the view's overlay, so that drawing twice removes them.
constexpr int kElemColour = 0x30007;
constexpr int kLockedColour = 0x3000B;
constexpr int kMarker = 0x30002;
constexpr int kMarkerEmphasis = 0x30007;

CRoUserProperty* NaviUser() { return roGetUserProperty(); }

bool SamePlace(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

bool SameElem(const SchElem& a, const SchElem& b) { return a.pDtb == b.pDtb && a.dwElemNo == b.dwElemNo; }

}  // namespace

CRoNavi::CRoNavi() : CRoNavi(nullptr, nullptr) {}

CRoNavi::CRoNavi(CRoFig* pFig, CCadCommand* pOwner) : m_pOwner(pOwner) {
  m_pPopup = new CRoPopupText;
  HWND popup = brask::ui::Current().CreatePopupWindow();
  if (popup != nullptr) m_pPopup->Create(popup, CPoint(0, 0));
  m_pSch = new CRoSch(pFig, -1);
  // All kinds on; the mask's initial set opens with it, so that points of
  // every style and curves of every form are recognised.
  m_pElemMask = new CRoElemMask;
  m_pElemMask->SetBitAllOn(1);
  // Fill elements: filled arcs, ellipses and polylines and picture nodes.
  // The mask's node list holds one pattern per node kind: none passes but
  // hatchings and pictures.
  m_fillMask.SetBitAllOn(1);
  m_fillMask.SetEtype(DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE, 1);
  m_fillMask.AllNodeOFF(1);
  m_fillMask.SetNodeHatON(1);
  m_fillMask.SetNodePicON(1);
  m_nonFillMask = m_fillMask;
  m_nonFillMask.SetNodePicOFF(1);
  m_nonFillMask.SetEtcStyleOFF(ELEMMASK_ETC_FILL, 1);
  int first = 0, second = 0;
  if (CRoUserProperty* user = NaviUser()) user->GetNavigationLockTime(&first, &second);
  m_nTipShow = static_cast<UINT>(first);
  m_nTipHide = 15000;
  CRoFigBase::SetFig(pFig);
}

CRoNavi::~CRoNavi() {
  if (m_pSch != nullptr) m_pSch->SetFig(nullptr);
  delete m_pSch;
  delete m_pElemMask;
  if (m_pPopup != nullptr) {
    HWND popup = m_pPopup->m_hWnd;
    m_pPopup->Hide();
    delete m_pPopup;
    if (popup != nullptr) brask::ui::Current().DestroyPopupWindow(popup);
  }
  delete m_pPointMode;
}

void CRoNavi::SetFig(CRoFig* pFig) {
  CRoFigBase::SetFig(pFig);
  if (m_pSch != nullptr) m_pSch->SetFig(pFig);
}

HWND CRoNavi::ViewWindow(int nView) const {
  CRoFig* fig = m_pShownFig != nullptr ? m_pShownFig : GetFig();
  return fig != nullptr ? fig->GetViewCtrl()->GetWindow(nView) : nullptr;
}

// ---- Target

unsigned long CRoNavi::GetDefaultSchLevel(unsigned long kinds) {
  if (kinds & 0xF0000) return 0x10000;
  if (kinds & 0x300000) return 0x50000;
  if (kinds & 0x2C00000) return 0x20000;
  if (kinds & 0x1000000) return 0x10000;
  return 0x20000;
}

void CRoNavi::SetTarget(unsigned short flags, unsigned long kinds, unsigned long level) {
  m_pSch->SetElemMask(*m_pElemMask);
  m_pSch->SetSchElemEntryCheckFunc(nullptr);
  m_pSch->SetSchPointEntryCheckFunc(nullptr);
  m_bElemRecog = (flags & NAVI_ELEMENT) ? 1 : 0;
  m_wTarget = flags;
  m_dwKinds = kinds;
  if (level != 0) {
    m_dwLevel = level;
  } else {
    unsigned long def = GetDefaultSchLevel(kinds);
    if (flags & NAVI_CORNER) def = (def & ~0xD0000ul) | 0x20000ul;
    m_dwLevel = def;
  }
}

unsigned short CRoNavi::GetTarget(unsigned long* pKinds, unsigned long* pLevel) const {
  if (pKinds) *pKinds = m_dwKinds;
  if (pLevel) *pLevel = m_dwLevel;
  return m_wTarget;
}

void CRoNavi::SetElemMask(const CRoElemMask& mask) {
  *m_pElemMask = mask;
  m_pSch->SetElemMask(mask);
}

// ---- Point modes

void CRoNavi::UsePointModeLocal(const PointMode* pMode) {
  delete m_pPointMode;
  m_pPointMode = pMode != nullptr ? new PointMode(*pMode) : nullptr;
}

int CRoNavi::GetPointModeLocal(PointMode* pMode) const {
  if (m_pPointMode == nullptr || pMode == nullptr) return 0;
  *pMode = *m_pPointMode;
  return 1;
}

int CRoNavi::GetPointMode(PointMode* pMode) const {
  if (GetPointModeLocal(pMode)) return 1;
  CRoUserProperty* user = NaviUser();
  if (user == nullptr || pMode == nullptr) return 0;
  return user->GetPointMode(user->GetSelectIndex(), pMode) ? 1 : 0;
}

int CRoNavi::IsRefMode(int nModifiers, PointMode* pMode) {
  PointMode own{};
  if (pMode == nullptr) {
    if (!GetPointMode(&own)) return 0;
    pMode = &own;
  }
  return pMode->Key[nModifiers & 7].bRefElem != 0 ? 1 : 0;
}

int CRoNavi::IsInputMode(int nModifiers, PointMode* pMode) {
  PointMode own{};
  if (pMode == nullptr) {
    if (!GetPointMode(&own)) return 0;
    pMode = &own;
  }
  return (pMode->Key[nModifiers & 7].Option & 0x1) != 0 ? 1 : 0;
}

unsigned long CRoNavi::GetSchMode(int nModifiers, PointMode* pMode) {
  PointMode own{};
  if (pMode == nullptr) {
    if (!GetPointMode(&own)) return 0;
    pMode = &own;
  }
  const PointKey& key = pMode->Key[nModifiers & 7];
  const bool ref = key.bRefElem != 0;
  const unsigned long snap = static_cast<uint32_t>(key.SchMode);
  const unsigned long kept = m_pSch->GetMode() & 0xD00000ul;
  unsigned long mode = ref ? 0x20000ul : m_dwLevel;
  mode &= ~0xD00000ul;
  if ((m_wTarget & NAVI_POINT) && (snap & 0x1FFF) != 0) {
    if ((m_wTarget & 0x9) == 0x9) {
      if (ref) return 0;
      mode |= (snap & 0x600) | 0x1;
    } else if ((m_wTarget & 0x11) == 0x11) {
      mode |= 0x11;
    } else {
      mode |= snap & 0x1FFF;
    }
  } else if (!(m_wTarget & NAVI_POINT)) {
    mode &= ~0x1FFFul;
  }
  if (((m_wTarget & NAVI_ELEMENT) || ref) && (snap & 0x10))
    mode |= 0x10;
  else
    mode &= ~0x10ul;
  if (m_wTarget & NAVI_CORNER)
    mode = (mode & ~0x40000ul) | 0x800;
  else
    mode &= ~0x800ul;
  if (m_wTarget & NAVI_WIDE)
    mode |= 0x2000000;
  else
    mode &= ~0x2000000ul;
  if (mode == 0) return 0;
  return mode | kept;
}

// ---- Search

void CRoNavi::SchReset() {
  if (m_pSch != nullptr) {
    m_pSch->ResetSchPointElem();
    m_pSch->ResetSchElem();
    m_pSch->ResetSchPoint();
  }
  m_coincident.clear();
}

void CRoNavi::Reset() {
  Erase();
  SchReset();
}

int CRoNavi::Search(CRoFig* pFig, int nView, int nLimitDots, const DPoint& point, int nModifiers, int bMoving) {
  if (pFig == nullptr || m_pSch == nullptr) return 0;
  SetFig(pFig);
  SchReset();
  m_pSch->SetFig(pFig);
  m_pSch->SetView(nView);
  const double tol = pFig->GetViewCtrl()->Translate(nView, nLimitDots, -1);
  CRoUserProperty* user = NaviUser();
  PointMode mode{};
  if (user == nullptr || !GetPointMode(&mode)) return 0;
  unsigned long sch = GetSchMode(nModifiers, &mode);
  if (sch == 0) return 0;
  if (bMoving) sch |= SCHMODE_BREAK;
  if (!(sch & (SCHMODE_INSIDE | SCHMODE_OUTSIDE))) sch |= SCHMODE_INSIDE;
  if (user->IsNavigationPointNameAll()) sch |= SCHMODE_KEEPALL;
  if (user->IsEnableDispLayerCoordSnap()) sch |= SCHMODE_SHOWNLAYER;
  m_pSch->SetMode(m_dwKinds, sch);
  const bool ref = IsRefMode(nModifiers, &mode) != 0;
  CRoElemMask savedMask;
  SchElemEntryCheckFunc savedElem = nullptr;
  SchPointEntryCheckFunc savedPoint = nullptr;
  if (ref) {
    savedMask = m_pSch->GetElemMask();
    savedElem = m_pSch->GetSchElemEntryCheckFunc();
    savedPoint = m_pSch->GetSchPointEntryCheckFunc();
    CRoElemMask all;
    all.SetBitAllOn(1);
    all.SetEtypeOFF(DTB_ETYPE_CHAR, 0);
    m_pSch->SetElemMask(all);
    m_pSch->SetSchElemEntryCheckFunc(nullptr);
    m_pSch->SetSchPointEntryCheckFunc(nullptr);
  }
  // The point in the coordinates of the record store the search works on
  // (its own, else the active one unless it walks every store): through the
  // placement of a placed store, else divided by the layer's scale.
  const int layer = (m_wTarget & NAVI_SHEET) ? -2 : -1;
  DPoint scale{1.0, 1.0};
  if (layer == -1)
    if (CRoLayerCtrl* layers = pFig->GetLayerCtrl()) scale = layers->GetScale(layers->GetActive());
  CRoDtbCtrl* stores = pFig->GetDtbCtrl();
  CRoDtb* store = nullptr;
  if (m_pSch->GetDtbNo() > 0)
    store = m_pSch->GetDtb();
  else if (!(sch & SCHMODE_ALLDTB) && stores != nullptr)
    store = stores->GetPtr(stores->GetActiveDtbNo());
  DPoint p = point;
  CRoArrangeParam placement;
  if (store != nullptr && store->GetArrangeParam() != nullptr) placement = CRoArrangeParam(*store->GetArrangeParam());
  if (store != nullptr && placement.IsTranslate())
    placement.Translate(&p, &scale, 1);
  else if (scale.x != 0 && scale.y != 0)
    p = DPoint{p.x / scale.x, p.y / scale.y};
  const int ok = m_pSch->SchElem(layer, &p, tol, static_cast<DWORD>(user->GetSerchCount()));
  if (ref) {
    m_pSch->SetElemMask(savedMask);
    m_pSch->SetSchElemEntryCheckFunc(savedElem);
    m_pSch->SetSchPointEntryCheckFunc(savedPoint);
  }
  if (user->IsNavigationRelation() == 2 || user->IsNavigationPointNameAll()) MergeCoincident();
  return ok ? m_pSch->GetSchPointCount() : 0;
}

void CRoNavi::MergeCoincident() {
  for (int i = 0; i < m_pSch->GetSchPointCount(); ++i) {
    SchPoint a{};
    m_pSch->GetSchPoint(i, &a);
    if (a.nKind == SCHPOINT_ELEM) continue;
    for (int j = i + 1; j < m_pSch->GetSchPointCount();) {
      SchPoint b{};
      m_pSch->GetSchPoint(j, &b);
      if (b.nKind != SCHPOINT_ELEM && SamePlace(a.pt, b.pt)) {
        m_coincident.push_back(b);
        m_pSch->DelSchPoint(j);
      } else {
        ++j;
      }
    }
  }
}

int CRoNavi::GetSchPoint(SchPoint* pOut) const {
  if (pOut != nullptr) *pOut = m_shown;
  return m_pSch != nullptr ? m_pSch->GetSchPointDtbNo(const_cast<SchPoint*>(&m_shown)) : -1;
}

int CRoNavi::Next() {
  Erase();
  if (m_nShownIndex < 0) return 0;
  if (Disp(m_nShownView, m_nShownIndex + 1, 1, 0)) return 1;
  m_nShownIndex = -1;
  m_pShownFig = nullptr;
  m_nShownView = -1;
  m_shown = SchPoint{};
  m_nLock = 0;
  return 0;
}

// ---- Display

int CRoNavi::Disp() {
  if (!m_bTipShown) return 0;
  if (m_nLock == 3 && m_shown.nKind != 0) return Disp(m_nShownView, &m_shown, 0, m_bEmphasis);
  return Disp(m_nShownView, m_nShownIndex, 0, m_bEmphasis);
}

int CRoNavi::Disp(int nView, int nIndex, int bTooltip, int bEmphasis) {
  if (m_pSch == nullptr || GetFig() == nullptr || (m_wTarget & 0x7) == 0) return 0;
  SchPoint cand{};
  if (nIndex < 0) {
    if (m_pShownFig != GetFig() || m_nShownView != nView || m_shown.nKind == 0) return 0;
    cand = m_shown;
  } else {
    if (nIndex >= m_pSch->GetSchPointCount()) return 0;
    m_nShownIndex = nIndex;
    m_pSch->GetSchPoint(nIndex, &cand);
    if (cand.nKind == 0) return 0;
  }
  m_bEmphasis = bEmphasis;
  const int r = Disp(nView, &cand, 1, bEmphasis);
  CString text;
  CRoCommandProj* proj = m_pOwner != nullptr ? m_pOwner->GetCommandProj() : nullptr;
  if (bTooltip && proj != nullptr && proj->IsKindOf(RUNTIME_CLASS(CCadCommandProj)) &&
      static_cast<CCadCommandProj*>(proj)->OnNaviGetTipText(&cand, &text) && !text.IsEmpty()) {
    CString full;
    full.Format("%d/%d ", (nIndex < 0 ? m_nShownIndex : nIndex) + 1, m_pSch->GetSchPointCount());
    ToolTipDisp(full + text);
  } else {
    ToolTipErase();
  }
  m_bTipShown = 1;
  if (nIndex >= 0) SetOldInfo(&cand, GetFig(), nView);
  return r;
}

int CRoNavi::Disp(int nView, SchPoint* pPoint, int bShow, int bEmphasis) {
  CRoFig* fig = GetFig();
  if (fig == nullptr || pPoint == nullptr) return 0;
  CRoViewCtrl* vc = fig->GetViewCtrl();
  if (vc->DrawBegin(nView, nullptr, 0) != 1) return 0;
  CRoCommandProj* proj = m_pOwner != nullptr ? m_pOwner->GetCommandProj() : nullptr;
  CCadCommandProj* cad =
      proj != nullptr && proj->IsKindOf(RUNTIME_CLASS(CCadCommandProj)) ? static_cast<CCadCommandProj*>(proj) : nullptr;
  if (bShow) {
    BuildPointElem(pPoint);
    DispPointElem(m_nLock >= 2 ? kLockedColour : kElemColour);
    if (pPoint->nKind == SCHPOINT_ORIGIN) vc->DrawOrg(kElemColour);
    if (pPoint->nKind == SCHPOINT_FRAME) vc->DrawFrame(kElemColour);
    if (pPoint->nKind != SCHPOINT_ELEM && cad != nullptr) cad->OnNaviDisp(nView, pPoint, 1, bEmphasis);
  } else {
    if (pPoint->nKind != SCHPOINT_ELEM && cad != nullptr) cad->OnNaviDisp(nView, pPoint, 0, bEmphasis);
    if (pPoint->nKind == SCHPOINT_ORIGIN) vc->DrawOrg(kElemColour);
    if (pPoint->nKind == SCHPOINT_FRAME) vc->DrawFrame(kElemColour);
    DispPointElem(-1);
  }
  vc->DrawEnd();
  return 1;
}

void CRoNavi::Erase() {
  if (m_pSch == nullptr || GetFig() == nullptr || !m_bTipShown) return;
  if (m_pPopup != nullptr && m_pPopup->m_hWnd != nullptr) m_pPopup->Hide();
  if (m_shown.nKind != 0 && m_pShownFig == GetFig()) Disp(m_nShownView, &m_shown, 0, m_bEmphasis);
  m_bTipShown = 0;
}

void CRoNavi::ToolTipDisp(LPCSTR lpszText) {
  if (m_pPopup == nullptr || m_pPopup->m_hWnd == nullptr) return;
  POINT pt{0, 0};
  ::GetCursorPos(&pt);
  m_pPopup->SetPos(pt.x, pt.y, 1);
  m_pPopup->SetText(lpszText);
  m_pPopup->Show(m_nTipShow, m_nTipHide);
}

void CRoNavi::ToolTipErase() {
  if (m_pPopup == nullptr || m_pPopup->m_hWnd == nullptr) return;
  m_pPopup->Hide();
  m_pPopup->SetText("");
}

void CRoNavi::GetTipDelay(UINT* pShow, UINT* pHide) const {
  if (pShow) *pShow = m_nTipShow;
  if (pHide) *pHide = m_nTipHide;
}

// A temporary point record of the store, so that the marker takes the
// store's placement and the layer's scale as the store's points do. The
// marker shows whatever the display mask hides, at the user's marker size.
int CRoNavi::DrawMarker(CRoFig* pFig, int nView, int nDtb, int nLayer, int nStyle, int bEmphasis,
                        const DPoint* pPoint) {
  if (pFig == nullptr || pPoint == nullptr) return 0;
  CRoViewCtrl* vc = pFig->GetViewCtrl();
  if (vc->DrawBegin(nView, nullptr, 0) != 1) return 0;
  CRoDtbCtrl* stores = pFig->GetDtbCtrl();
  CRoDtbRecord rec;
  rec.SetFig(pFig);
  rec.SetDtb(stores != nullptr && nDtb >= 0 ? stores->GetPtr(nDtb) : nullptr);
  rec.SetDtPoint(pPoint);
  rec.SetLayNo(nLayer < 0 ? 0xFFFF : nLayer);
  rec.SetPointStyle(nStyle);
  CRoUserProperty* user = NaviUser();
  const int size = CRoViewCtrl::GetElementMarkerSize();
  CRoViewCtrl::SetElementMarkerSize(user != nullptr ? user->GetSerchMarkerDot() : 5);
  // The store's placement holds for the record only.
  ArrangeParam placement{};
  vc->GetArrangeParam(&placement);
  {
    const CRoIgnoreDrawMask shown(vc, 1);
    vc->Draw(&rec, bEmphasis ? kMarkerEmphasis : kMarker);
  }
  vc->SetArrangeParam(&placement);
  CRoViewCtrl::SetElementMarkerSize(size);
  vc->DrawEnd();
  return 1;
}

// ---- Point elements

int CRoNavi::AddPointElem(const SchElem* pElem) {
  if (pElem == nullptr || pElem->pDtb == nullptr || pElem->dwElemNo == 0) return -1;
  for (size_t i = 0; i < m_pointElems.size(); ++i)
    if (SameElem(m_pointElems[i], *pElem)) return static_cast<int>(i);
  m_pointElems.push_back(*pElem);
  return static_cast<int>(m_pointElems.size()) - 1;
}

int CRoNavi::AddPointElem(const SchPoint* pPoint) {
  if (pPoint == nullptr) return -1;
  AddPointElem(&pPoint->elem1);
  return AddPointElem(&pPoint->elem2);
}

int CRoNavi::PointElemOnLine(const DPoint* pPoint, CRoDtbRecord* pRec, DWORD) {
  return pPoint != nullptr && pRec != nullptr && pRec->IsOnLine(pPoint, 0) > 0 ? 1 : 0;
}

int CRoNavi::PointElemCenter(const DPoint* pPoint, CRoDtbRecord* pRec, DWORD) {
  if (pPoint == nullptr || pRec == nullptr) return 0;
  const DtbRecord* r = pRec->GetDtbRecordPtr();
  if (r->etype == DTB_ETYPE_ARC) {
    DtArc arc{};
    std::memcpy(&arc, &r->kind.arc.arc, sizeof arc);
    return SamePlace(arc.center, *pPoint) ? 1 : 0;
  }
  if (r->etype == DTB_ETYPE_ELLIPSE) {
    DtEllipse e{};
    std::memcpy(&e, &r->kind.ellipse.ellipse, sizeof e);
    return SamePlace(e.center, *pPoint) ? 1 : 0;
  }
  return 0;
}

int CRoNavi::PointElemPole(const DPoint* pPoint, CRoDtbRecord* pRec, DWORD) {
  if (pPoint == nullptr || pRec == nullptr) return 0;
  const DtbRecord* r = pRec->GetDtbRecordPtr();
  DPoint centre{};
  double radius = 0;
  if (r->etype == DTB_ETYPE_ARC) {
    DtArc arc{};
    std::memcpy(&arc, &r->kind.arc.arc, sizeof arc);
    centre = arc.center, radius = arc.radius;
  } else if (r->etype == DTB_ETYPE_ELLIPSE) {
    DtEllipse e{};
    std::memcpy(&e, &r->kind.ellipse.ellipse, sizeof e);
    centre = e.center, radius = std::max(e.radius1, e.radius2);
  } else {
    return 0;
  }
  if (pRec->IsOnLine(pPoint, 0) <= 0) return 0;
  const double angle = std::atan2(pPoint->y - centre.y, pPoint->x - centre.x) * 180.0 / 3.14159265358979323846;
  const double off = std::fabs(roCaAngleSub(0, angle));
  for (double pole : {0.0, 90.0, 180.0})
    if (roCalArcAngleIsSame(off, pole, radius)) return 1;
  return 0;
}

int CRoNavi::PointElemMiddle(const DPoint* pPoint, CRoDtbRecord* pRec, DWORD) {
  if (pPoint == nullptr || pRec == nullptr) return 0;
  DPoint a{}, b{};
  if (pRec->GetMiddlePoint(&a) > 0 && SamePlace(a, *pPoint)) return 1;
  CDtPolyLine poly;
  if (!pRec->IsPolyLineType() || !pRec->GetDtPolyLine(&poly) || poly.IsApprox()) return 0;
  const int n = poly.GetCount(), segments = poly.IsClose() ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    poly.GetPoint(i, &a);
    poly.GetPoint((i + 1) % n, &b);
    if (SamePlace(DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}, *pPoint)) return 1;
  }
  return 0;
}

int CRoNavi::PointElemTip(const DPoint* pPoint, CRoDtbRecord* pRec, DWORD) {
  if (pPoint == nullptr || pRec == nullptr) return 0;
  DPoint a{}, b{};
  if (pRec->GetTipPoint(&a, &b) > 0 && (SamePlace(a, *pPoint) || SamePlace(b, *pPoint))) return 1;
  CDtPolyLine poly;
  if (!pRec->IsPolyLineType() || !pRec->GetDtPolyLine(&poly) || poly.IsApprox()) return 0;
  for (int i = 0; i < poly.GetCount(); ++i)
    if (poly.GetPoint(i, &a) && SamePlace(a, *pPoint)) return 1;
  return 0;
}

int CRoNavi::LoopSchPointElem(SchPoint* pPoint, PointElemTest pfnTest) {
  if (pPoint == nullptr || pfnTest == nullptr || m_pSch == nullptr) return static_cast<int>(m_pointElems.size());
  for (int i = 0; i < m_pSch->GetSchPointElemCount(); ++i) {
    SchElemRec elem{};
    CRoDtbRecord rec;
    if (m_pSch->ReadSchPointElem(i, &elem, rec.GetDtbRecordPtr(), 0) < 0) continue;
    if (pfnTest(&pPoint->pt, &rec, 0)) AddPointElem(&elem);
  }
  return static_cast<int>(m_pointElems.size());
}

int CRoNavi::BuildPointElem(SchPoint* pPoint) {
  m_pointElems.clear();
  if (pPoint == nullptr || pPoint->nKind == SCHPOINT_OTHER) return 0;
  CRoUserProperty* user = NaviUser();
  const int relation = user != nullptr ? user->IsNavigationRelation() : 1;
  const int kind = pPoint->nKind;
  PointElemTest test = nullptr;
  switch (kind) {
    case SCHPOINT_NEAR:
    case SCHPOINT_CROSS: test = &CRoNavi::PointElemOnLine; break;
    case SCHPOINT_CENTER: test = &CRoNavi::PointElemCenter; break;
    case SCHPOINT_POLE: test = &CRoNavi::PointElemPole; break;
    case SCHPOINT_MIDDLE: test = &CRoNavi::PointElemMiddle; break;
    case SCHPOINT_TIP: test = &CRoNavi::PointElemTip; break;
    default: break;
  }
  if (relation == 2 && test != nullptr && m_pSch != nullptr) {
    AddPointElem(pPoint);
    return LoopSchPointElem(pPoint, test);
  }
  if (relation != 0 || kind == SCHPOINT_ELEM) AddPointElem(pPoint);
  if (relation == 2) {
    // Every element of a coincident candidate at the same place belongs to the point too.
    for (const SchPoint& c : m_coincident)
      if (SamePlace(c.pt, pPoint->pt)) AddPointElem(&c);
  }
  return static_cast<int>(m_pointElems.size());
}

int CRoNavi::IsFillElem(CRoDtb* pDtb, unsigned long dwElemNo) const {
  if (pDtb == nullptr || dwElemNo == 0) return 0;
  CRoDtbRecord rec;
  if (pDtb->GetRecord(static_cast<DWORD>(dwElemNo), rec.GetDtbRecordPtr()) < 0) return 0;
  const DtbRecord* r = rec.GetDtbRecordPtr();
  return m_fillMask.Test(r) && !m_nonFillMask.Test(r) ? 1 : 0;
}

// Drawn with exclusive-or on the view's overlay: drawing the elements again
// in the colours they were shown in removes them (a colour of 0 or less).
// Fill elements take the marker's colour, emphasised or not, whatever the
// colour of the others.
int CRoNavi::DispPointElem(int nColour) {
  CRoFig* fig = GetFig();
  if (fig == nullptr) return 0;
  if (nColour > 0) {
    m_nElemColour = nColour;
    m_nFillColour = m_bEmphasis ? kMarkerEmphasis : kMarker;
  }
  CRoViewCtrl* vc = fig->GetViewCtrl();
  ArrangeParam placement{};
  vc->GetArrangeParam(&placement);
  for (const SchElem& e : m_pointElems)
    vc->Draw(e.pDtb->GetDtbNo(), static_cast<int>(e.dwElemNo),
             IsFillElem(e.pDtb, e.dwElemNo) ? m_nFillColour : m_nElemColour);
  vc->SetArrangeParam(&placement);
  return 1;
}

int CRoNavi::GetSchPointElem(int i, SchElem* pOut) const {
  if (i < 0 || i >= GetSchPointElemCount() || pOut == nullptr) return 0;
  *pOut = m_pointElems[static_cast<size_t>(i)];
  return 1;
}

// ---- Lock

void CRoNavi::SetOldInfo(const SchPoint* pPoint, CRoFig* pFig, int nView) {
  m_nShownView = nView;
  m_pShownFig = pFig;
  m_shown = pPoint != nullptr ? *pPoint : SchPoint{};
  CRoUserProperty* user = NaviUser();
  if (m_nLock <= 1 && user != nullptr && user->IsNavigationLock()) {
    int first = 0, second = 0;
    user->GetNavigationLockTime(&first, &second);
    if (HWND wnd = ViewWindow(nView)) ::SetTimer(wnd, NAVI_TIMER_LOCK, static_cast<UINT>(first), nullptr);
    m_nLock = 1;
  }
}

void CRoNavi::InitOldInfo() {
  m_pShownFig = nullptr;
  m_nShownView = -1;
  m_shown = SchPoint{};
  m_nShownIndex = -1;
  m_nLock = 0;
}

int CRoNavi::IsEqualOld(const SchPoint* pPoint, int nView) {
  SchPoint first{};
  if (pPoint == nullptr) {
    if (m_pSch == nullptr || m_pSch->GetSchPointCount() == 0) return 0;
    m_pSch->GetSchPoint(0, &first);
    pPoint = &first;
  }
  if (m_pShownFig == nullptr || m_pShownFig != GetFig() || m_nShownView != nView) return 0;
  if (pPoint->nKind == SCHPOINT_ELEM)
    return m_shown.nKind == SCHPOINT_ELEM && SameElem(m_shown.elem1, pPoint->elem1) ? 1 : 0;
  return m_shown.nKind == pPoint->nKind && m_shown.pt.x == pPoint->pt.x && m_shown.pt.y == pPoint->pt.y &&
                 SameElem(m_shown.elem1, pPoint->elem1) && SameElem(m_shown.elem2, pPoint->elem2)
             ? 1
             : 0;
}

int CRoNavi::StartLock() {
  if (m_nLock != 1) return 0;
  m_nLock = 2;
  if (m_shown.nKind != 0 && m_bTipShown && m_pShownFig != nullptr) {
    CRoViewCtrl* vc = m_pShownFig->GetViewCtrl();
    if (vc->DrawBegin(m_nShownView, nullptr, 0) == 1) {
      DispPointElem(m_nElemColour);  // off in the old colour
      m_pointElems.clear();
      BuildPointElem(&m_shown);
      DispPointElem(kLockedColour);
      vc->DrawEnd();
    }
  }
  return 1;
}

int CRoNavi::LockCountDown() {
  if (m_nLock != 2) return 0;
  CRoUserProperty* user = NaviUser();
  int first = 0, second = 0;
  if (user != nullptr) user->GetNavigationLockTime(&first, &second);
  if (HWND wnd = ViewWindow(m_nShownView)) ::SetTimer(wnd, NAVI_TIMER_UNLOCK, static_cast<UINT>(second), nullptr);
  m_nLock = 3;
  return 1;
}

int CRoNavi::EndLock() {
  const int was = m_nLock;
  m_ptView = POINT{0, 0};
  Erase();
  ToolTipErase();
  m_nLock = 0;
  return was != 0 ? 1 : 0;
}
