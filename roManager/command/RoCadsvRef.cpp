// The reference servers: reference points from two references, the value
// servers with their cursors, and the text reference.
#include "command/RoCadsvRef.h"

#include <cmath>

#include "base/RoLocalResource.h"
#include "base/roCalBase.h"
#include "base/roStrHelper.h"
#include "command/RoCommandManager.h"
#include "command/RoInputCoord.h"
#include "command/RoManagerModule.h"
#include "command/RoNavi.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"
#include "gdi/winicon.h"
#include "search/RoDrag.h"
#include "database/RoElemMask.h"
#include "settings/RoUserProperty.h"
#include "view/RoRubber.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"
#include "win/winres.h"

IMPLEMENT_DYNCREATE(CCadsvRefMode, CCadCommandServer)
IMPLEMENT_DYNCREATE(CCadsvRefModeEx, CCadsvRefMode)
IMPLEMENT_DYNCREATE(CCadsvRefLength, CCadsvMesLength)
IMPLEMENT_DYNCREATE(CCadsvRefAngle, CCadsvMesAngle)
IMPLEMENT_DYNCREATE(CCadsvRefRad, CCadsvMesRad)
IMPLEMENT_DYNCREATE(CCadsvRefDia, CCadsvMesDia)
IMPLEMENT_DYNCREATE(CCadsvRefText, CCadCommandServer)

namespace {

constexpr int kKindFoot = 4, kKindMiddle = 64, kKindCross = 256;

HCURSOR LoadRefCursor(int nId) {
  return static_cast<HCURSOR>(CRoLocalResource::LoadImage(MerrowDLL, MAKEINTRESOURCE(nId), IMAGE_CURSOR, 32, 32, 0));
}

// Reference 1 as the navigation's element check sees it.
SchPoint& CheckedRef() {
  static thread_local SchPoint ref{};
  return ref;
}

// The record a search hit names.
bool ReadSchElem(CRoFig* pFig, const SchElem& e, CRoDtbRecord* pRec) {
  if (pFig == nullptr || e.pDtb == nullptr || e.dwElemNo == 0) return false;
  return pFig->GetDtbCtrl()->Read(e.pDtb->GetDtbNo(), e.dwElemNo, pRec) >= 0;
}

bool IsElementRef(const SchPoint& r) { return (r.nKind & SCHPOINT_ELEM) != 0 && r.elem1.dwElemNo != 0; }

// The segment of a polyline nearest to p, as a line record; an approximated
// curve stays whole.
void NearestSegment(CRoDtbRecord* pRec, const DPoint& p) {
  if (!pRec->IsPolyLineType()) return;
  CDtPolyLine whole;
  if (pRec->GetDtPolyLine(&whole) && whole.IsApprox()) return;
  const int n = pRec->GetPolyLineCount();
  double best = -1;
  DtLine bestLine{};
  for (int i = 0; i < n; ++i) {
    DtLine seg{};
    if (pRec->GetDtPolyLine(i, &seg) <= 0) continue;
    CRoDtbRecord line;
    line.SetDtLine(&seg);
    const double d = line.GetDistance(&p, nullptr);
    if (d >= 0 && (best < 0 || d < best)) best = d, bestLine = seg;
  }
  if (best < 0) return;
  const int layer = pRec->GetLayNo();
  const DWORD elem = pRec->GetElemNo();
  CRoDtbRecord line;
  line.SetDtLine(&bestLine);
  line.SetLayNo(layer);
  line.SetElemNo(elem);
  *pRec = line;
}

}  // namespace

// ---- Reference points

CCadsvRefMode::CCadsvRefMode() { m_pRubber2 = new CRoRubber; }

CCadsvRefMode::~CCadsvRefMode() {
  delete m_pRefDtb;
  delete m_pRubber2;
}

HCURSOR CCadsvRefMode::GetCursor() { return GetCadCursor(kCursorRef); }

int CCadsvRefMode::Initialize(long lArg) {
  if (!CCadCommand::Initialize(lArg)) return 0;
  m_pResult = brask::LookupTokenAs<SchPoint>(lArg, kTokenKindSchPoint);
  if (m_pResult == nullptr) return 0;
  m_pRubber2->SetFig(GetCadFig());
  if (m_bEx) return 1;
  m_ref1 = *m_pResult;
  m_nDtb1 = GetNavi()->GetSchPtr()->GetSchPointDtbNo(&m_ref1);
  m_pRefDtb = new CRoWorkDtb(6, 0x10002, 1);
  if (!m_pRefDtb->Open(GetCadFig())) return 0;
  WriteReference(m_ref1, m_nDtb1);
  return 1;
}

int CCadsvRefMode::OnRun() {
  CRoCommand* l = GetCommandClient();
  if (l == nullptr || l->IsKindOf(RUNTIME_CLASS(CCadsvRefMode))) return 0;
  if (!m_bEx) l->Sleep(1);
  if (l->GetSleepLevel() == 0) l->Sleep(2);
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  mask.SetEtypeOFF(DTB_ETYPE_CHAR, 0);
  mask.SetNodeSymOFF(0);
  mask.SetNodeHatOFF(0);
  mask.SetNodePicOFF(0);
  mask.SetNodeFigOFF(0);
  GetNavi()->SetElemMask(mask);
  InitOperation(0);
  return 1;
}

int CCadsvRefMode::InitOperation(int nIndex) {
  if (nIndex < 0) return CCadCommandServer::InitOperation(nIndex);
  CCadCommandServer::InitOperation(nIndex);
  if (nIndex == 0) {
    if (!m_bEx) return InitOperation(1);
    SetOperation(0x13, 0, 0);
    SetStatusString(CRoLocalResource::ToString(MerrowDLL, 18122));
    return 0;
  }
  SetOperation(0x13, 0, 0);
  SetStatusString(CRoLocalResource::ToString(MerrowDLL, 18123));
  CheckedRef() = m_ref1;
  if (CRoSch* sch = GetNavi()->GetSchPtr()) sch->SetSchElemEntryCheckFunc(&CCadsvRefMode::SchElemEntryCheckFunc);
  return 1;
}

int CCadsvRefMode::SchElemEntryCheckFunc(CRoSch* pSch, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec) {
  (void)pSch, (void)pRec;
  const SchPoint& r = CheckedRef();
  return ((r.nKind & SCHPOINT_ELEM) && r.elem1.pDtb == pDtb && r.elem1.dwElemNo == dwElemNo) ? 0 : 1;
}

int CCadsvRefMode::ReadRecord(const SchPoint& ref, int nDtb, CRoDtbRecord* pRec) const {
  (void)nDtb;
  return IsElementRef(ref) && ReadSchElem(GetCadFig(), ref.elem1, pRec) ? 1 : 0;
}

int CCadsvRefMode::WriteReference(const SchPoint& ref, int nDtb) {
  if (m_pRefDtb == nullptr) return 0;
  CRoDtbRecord rec;
  if (IsElementRef(ref)) {
    if (!ReadRecord(ref, nDtb, &rec)) return 0;
    NearestSegment(&rec, ref.pt);
    return m_pRefDtb->Write(rec, nDtb, static_cast<int>(ref.elem1.dwElemNo), 0);
  }
  rec.SetDtPoint(&ref.pt);
  rec.SetLayNo(ref.nLayNo == 0xFFFF ? 0 : ref.nLayNo);
  if (const CRoUserProperty* user = roGetUserProperty())
    rec.SetPointStyle(user->GetNavigationMarker(roSchKindIndexGet(ref.nKind)));
  return m_pRefDtb->Write(rec, -1, 0, 0);
}

void CCadsvRefMode::TakeReference(SchPoint* pRef, int* pDtb, const DPoint& point) {
  SchPoint sp{};
  GetNavi()->GetSchPoint(&sp);
  if (sp.nKind == 0) {
    sp = SchPoint{};
    sp.nKind = SCHPOINT_FREE;
    sp.pt = point;
    CRoLayerCtrl* layers = GetCadFig() != nullptr ? GetCadFig()->GetLayerCtrl() : nullptr;
    sp.nLayNo = layers != nullptr ? layers->GetActive() : 0;
  }
  *pRef = sp;
  *pDtb = GetNavi()->GetSchPtr()->GetSchPointDtbNo(&sp);
}

int CCadsvRefMode::Candidate(const SchPoint& r1, int nDtb1, const SchPoint& r2, int nDtb2, const DPoint& from,
                             DPoint* pOut) const {
  CRoDtbRecord e1, e2;
  const bool has1 = ReadRecord(r1, nDtb1, &e1) != 0, has2 = ReadRecord(r2, nDtb2, &e2) != 0;
  // Reference 1 as the store keeps it: a polyline by its segment nearest the
  // pick. The Ex form takes reference 1 itself.
  if (has1 && !m_bEx) NearestSegment(&e1, r1.pt);
  DPoint p1 = r1.pt, p2 = r2.pt;
  const bool point1 = !has1 || e1.IsPointType(), point2 = !has2 || e2.IsPointType();
  if (has1 && e1.IsPointType()) e1.GetDtPoint(&p1);
  if (has2 && e2.IsPointType()) e2.GetDtPoint(&p2);
  if (point1 && point2) {
    *pOut = DPoint{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    return kKindMiddle;
  }
  if (point1 || point2) {
    const DPoint& p = point1 ? p1 : p2;
    CRoDtbRecord& e = point1 ? e2 : e1;
    NearestSegment(&e, point1 ? r2.pt : r1.pt);
    double d = 0;
    return e.Perln(&p, pOut, &d) < 0 ? 0 : kKindFoot;
  }
  NearestSegment(&e2, r2.pt);
  CDPointArray crossings;
  if (e1.GetCrossPoint(e2, &crossings, static_cast<int*>(nullptr)) <= 0 || crossings.GetSize() == 0) return 0;
  double best = -1;
  for (int i = 0; i < crossings.GetSize(); ++i) {
    const double d = std::hypot(crossings[i].x - from.x, crossings[i].y - from.y);
    if (best < 0 || d < best) best = d, *pOut = crossings[i];
  }
  return kKindCross;
}

int CCadsvRefMode::OnCadEvent(CadEvent event, long lValue) {
  if (event == eventInputCoord || event == eventInputElement) {
    const int layer = GetCadFig() != nullptr ? GetCadFig()->GetLayerCtrl()->GetActive() : 0;
    return OnInput(GetInputCoord()->GetPoint(CRoInputCoord::POINT_CURSOR, layer, -2));
  }
  return CCadCommandServer::OnCadEvent(event, lValue);
}

int CCadsvRefMode::OnInput(const DPoint& point) {
  if (GetOpIndex() == 0) {
    TakeReference(&m_ref1, &m_nDtb1, point);
    delete m_pRefDtb;
    m_pRefDtb = new CRoWorkDtb(6, 0x10002, 1);
    m_pRefDtb->Open(GetCadFig());
    WriteReference(m_ref1, m_nDtb1);
    InitOperation(1);
    return 1;
  }
  SchPoint r2{};
  int dtb2 = -1;
  TakeReference(&r2, &dtb2, point);
  const bool sameRecord = IsElementRef(r2) && IsElementRef(m_ref1) && r2.elem1.pDtb == m_ref1.elem1.pDtb &&
                          r2.elem1.dwElemNo == m_ref1.elem1.dwElemNo;
  const bool samePoint =
      !IsElementRef(r2) && !IsElementRef(m_ref1) && ZERO(r2.pt.x - m_ref1.pt.x) && ZERO(r2.pt.y - m_ref1.pt.y);
  if (sameRecord || samePoint) {
    Clear();
    return OnCadEventOperationBack();
  }
  return Finish(r2, dtb2, point);
}

int CCadsvRefMode::Finish(const SchPoint& r2, int nDtb2, const DPoint& from) {
  DPoint at{};
  const int kind = Candidate(m_ref1, m_nDtb1, r2, nDtb2, from, &at);
  if (kind == 0) return 1;
  m_ref2 = r2;
  m_nDtb2 = nDtb2;
  WriteReference(m_ref2, m_nDtb2);
  // The kind and layer are those of the clicked candidate, not of the last move.
  SchPoint result{};
  result.nKind = kind;
  result.nLayNo = r2.nLayNo != 0xFFFF ? r2.nLayNo : m_ref1.nLayNo;
  result.pt = at;
  SchElem* slot = &result.elem1;
  if (IsElementRef(m_ref1)) *slot = m_ref1.elem1, slot = &result.elem2;
  if (IsElementRef(m_ref2)) *slot = m_ref2.elem1;
  *m_pResult = result;
  Report(m_bEx ? eventOperationFixed : 202);
  return 1;
}

void CCadsvRefMode::Report(int nEvent) {
  CCadCommand* l = GetCadLauncher();
  DoExit();
  if (l == nullptr) return;
  if (m_bEx)
    l->OnServerEvent(nEvent, 0);
  else
    l->OnSystemServerEvent(nEvent, 0);
}

void CCadsvRefMode::Clear() {
  GetRubber()->Reset(1);
  m_pRubber2->Reset(1);
  EraseCandMarker();
  GetNavi()->Erase();
  delete m_pRefDtb;
  m_pRefDtb = nullptr;
  m_ref1 = SchPoint{};
  m_ref2 = SchPoint{};
  m_nDtb1 = m_nDtb2 = -1;
}

int CCadsvRefMode::OnCadEventOperationBack() {
  if (!m_bEx) {
    Report(203);
  } else if (GetOpIndex() <= 0) {
    Report(eventOperationCancel);
  } else {
    Clear();
    InitOperation(0);
  }
  return 1;
}

int CCadsvRefMode::OnCadEventOperationCancel() {
  Report(m_bEx ? eventOperationCancel : 201);
  return 1;
}

int CCadsvRefMode::OnCadEventOperationRestart() { return OnCadEventOperationCancel(); }

int CCadsvRefMode::OnCadEventMouseMove(int nView, DPoint point) {
  (void)point;
  GetRubber()->Erase();
  m_pRubber2->Erase();
  EraseCandMarker();
  m_nCandKind = 0;
  if (GetOpIndex() != 1) return 1;
  const int layer = GetCadFig() != nullptr ? GetCadFig()->GetLayerCtrl()->GetActive() : 0;
  const DPoint from = GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, layer, -2);
  SchPoint r2{};
  int dtb2 = -1;
  TakeReference(&r2, &dtb2, from);
  DPoint at{};
  const int kind = Candidate(m_ref1, m_nDtb1, r2, dtb2, from, &at);
  if (kind == 0) return 1;
  m_candPoint = at;
  m_nCandKind = kind;
  m_nCandLayer = r2.nLayNo != 0xFFFF ? r2.nLayNo : m_ref1.nLayNo;
  m_nCandDtb = dtb2;
  m_nCandView = nView;
  m_candRef2 = r2;
  ShowReference(GetRubber(), m_ref1, m_nDtb1, nView);
  ShowReference(m_pRubber2, r2, dtb2, nView);
  DrawCandMarker();
  m_bMarker = 1;
  return 1;
}

void CCadsvRefMode::ShowReference(CRoRubber* pRubber, const SchPoint& ref, int nDtb, int nView) {
  CRoDtbRecord rec;
  const bool element = ReadRecord(ref, nDtb, &rec) != 0;
  const double distance = element ? rec.GetDistance(&m_candPoint, nullptr)
                                  : std::hypot(ref.pt.x - m_candPoint.x, ref.pt.y - m_candPoint.y);
  pRubber->Reset(1);
  if (distance == 0) return;
  DtArc arc{};
  DtEllipse ellipse{};
  if (element && rec.IsArcType() && rec.GetDtArc(&arc) > 0) {
    // Mode 3 puts the centre where the rubber is shown: the arc stays as set.
    arc.flags = uint16_t(arc.flags ^ DTARC_CW);
    pRubber->SetArc(GetCadFig(), &arc, 3, 0, 0);
    DPoint centre = arc.center;
    pRubber->Disp(GetCadFig(), nView, m_nCandLayer, &centre);
  } else if (element && rec.IsEllipseType() && rec.GetDtEllipse(&ellipse) > 0) {
    if (distance <= 0.001) return;
    ellipse.flags = uint16_t(ellipse.flags | DTARC_FULL);
    pRubber->SetEllipse(GetCadFig(), &ellipse, 5);
    DPoint centre = ellipse.center;
    pRubber->Disp(GetCadFig(), nView, m_nCandLayer, &centre);
  } else {
    pRubber->SetLine(GetCadFig(), &ref.pt, 0x10003, 0, 0, 0, 0);
    DPoint to = m_candPoint;
    pRubber->Disp(GetCadFig(), nView, m_nCandLayer, &to);
  }
}

void CCadsvRefMode::DrawCandMarker() {
  const CRoUserProperty* user = roGetUserProperty();
  const int style = user != nullptr ? user->GetNavigationMarker(roSchKindIndexGet(m_nCandKind)) : 2;
  CRoNavi::DrawMarker(GetCadFig(), m_nCandView, -1, m_nCandLayer, style, 0, &m_candPoint);
}

void CCadsvRefMode::EraseCandMarker() {
  if (!m_bMarker) return;
  DrawCandMarker();
  m_bMarker = 0;
}

int CCadsvRefMode::OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  CCadCommand* l = GetCadLauncher();
  if (l == nullptr) return 1;
  if (m_nCandKind != 0) {
    SchPoint cand{};
    cand.nKind = m_nCandKind;
    cand.nLayNo = m_nCandLayer;
    cand.pt = m_candPoint;
    cand.elem1 = m_ref1.elem1;
    cand.elem2 = m_candRef2.elem1;
    l->GetOwnNavi()->SetOldInfo(&cand, GetCadFig(), m_nCandView);
  }
  DoExit();
  return l->OnChar(pWnd, nChar, nRepCnt, nFlags);
}

int CCadsvRefMode::OnCadEventChangedFigure() {
  CCadCommand* l = GetCadLauncher();
  DoExit();
  return l != nullptr ? l->OnChangedDocument(GetDocument()) : 1;
}

int CCadsvRefMode::OnCadEventChangedLayer(int nLayer) {
  (void)nLayer;
  CCadCommand* l = GetCadLauncher();
  DoExit();
  return l != nullptr ? l->OnCadEvent(eventChangedLayer, 0) : 1;
}

int CCadsvRefMode::Sleep(DWORD dwLevel) {
  if (dwLevel > 1) {
    GetRubber()->Erase();
    m_pRubber2->Erase();
    if (m_pRefDtb != nullptr) m_pRefDtb->Sleep();
  }
  return CCadCommandServer::Sleep(dwLevel);
}

int CCadsvRefMode::Resume(DWORD dwLevel) {
  const int level = CCadCommandServer::Resume(dwLevel);
  if (dwLevel <= 1) return level;
  if (m_pRefDtb != nullptr) m_pRefDtb->Resume();
  return m_bEx ? 3 : 1;
}

// The base shows the first reference's rubber band; the second one and the
// marker are shown again only in the view they stand in, on the screen.
void CCadsvRefMode::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  CCadCommandServer::OnDraw(pWnd, pDC, order);
  CRoFig* fig = GetCadFig();
  if (order != 1 || fig == nullptr || pWnd == nullptr || (pDC != nullptr && pDC->IsPrinting())) return;
  if (roGetFigManager()->GetFig(pWnd) != fig) return;
  CRoViewCtrl* vc = fig->GetViewCtrl();
  const int view = vc->GetNo(pWnd->GetSafeHwnd());
  if (view < 0) return;
  if (m_pRubber2->GetViewNo() == view && m_pRubber2->GetFig() == fig &&
      vc->DrawBegin(view, pDC != nullptr ? pDC->GetSafeHdc() : nullptr, 0) == 1) {
    m_pRubber2->Disp(0);
    vc->DrawEnd();
  }
  if (m_bMarker && m_nCandView == view) DrawCandMarker();
}

int CCadsvRefMode::Terminate() {
  Clear();
  return CCadCommandServer::Terminate();
}

// ---- Value servers

#define RO_IMPLEMENT_REF_VALUE(Name, Base, Cursor)        \
  Name::Name() { m_hCursor = LoadRefCursor(Cursor); }     \
  Name::~Name() {                                         \
    if (m_hCursor != nullptr) ::DestroyCursor(m_hCursor); \
  }                                                       \
  HCURSOR Name::GetCursor() { return m_hCursor; }
RO_IMPLEMENT_REF_VALUE(CCadsvRefLength, CCadsvMesLength, 7021)
RO_IMPLEMENT_REF_VALUE(CCadsvRefAngle, CCadsvMesAngle, 7018)
RO_IMPLEMENT_REF_VALUE(CCadsvRefRad, CCadsvMesRad, 7019)
RO_IMPLEMENT_REF_VALUE(CCadsvRefDia, CCadsvMesDia, 7020)
#undef RO_IMPLEMENT_REF_VALUE

// ---- Text reference

CCadsvRefText::CCadsvRefText() { m_hCursor = LoadRefCursor(7022); }

CCadsvRefText::~CCadsvRefText() {
  if (m_hCursor != nullptr) ::DestroyCursor(m_hCursor);
}

HCURSOR CCadsvRefText::GetCursor() { return m_hCursor; }

int CCadsvRefText::Initialize(long lArg) {
  if (!CCadCommand::Initialize(lArg)) return 0;
  m_pText = brask::LookupTokenAs<CString>(lArg, kTokenKindString);
  return m_pText != nullptr ? 1 : 0;
}

int CCadsvRefText::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  CCadCommand* launcher = GetCadLauncher();
  CRoProperties* props = launcher != nullptr ? launcher->GetProperties() : GetProperties();
  if (props == nullptr || pEvent == nullptr) return 1;
  auto* item = dynamic_cast<CRoPropertyItemEx*>(pEvent->item);
  switch (event) {
    case PE_CLICKCHECK: props->OnPropertyEventClickCheck(pEvent); break;
    case PE_CLICKBUTTON: {
      long data = 0;
      RoPropertyItemCallback own = item != nullptr ? item->GetOnPropertyEventClickButton(&data) : nullptr;
      if (own != nullptr)
        own(item, data);
      else
        props->LaunchServerRef(pEvent->index, item);
      break;
    }
    case PE_UPDATEVALUE:
      props->OnPropertyEventUpdate(pEvent);
      OnCadEvent(eventOperationCancel, 0);
      break;
    case PE_OWNERDRAW:
      if (item != nullptr) item->DrawItem(pEvent->data);
      break;
    default: break;
  }
  return 1;
}

int CCadsvRefText::OnRun() {
  CRoCommand* l = GetCommandClient();
  if (l == nullptr) return 0;
  l->Sleep(1);
  if (!l->IsSleeping(2)) l->Sleep(2);
  if (CCadCommand* cad = GetCadLauncher()) {
    cad->GetOwnRubber()->Erase();
    cad->GetOwnDrag()->Erase();
    if (CRoInputDtb* input = cad->GetOwnInputDtb()) {
      input->Erase(-1);
      input->RemoveAll();
    }
    cad->GetOwnNavi()->Reset();
  }
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  mask.SetEtype(DTB_ETYPE_CHAR, 0);
  mask.SetNodeSymOFF(0);
  mask.SetNodeHatOFF(0);
  mask.SetNodePicOFF(0);
  mask.SetNodeFigOFF(0);
  GetNavi()->SetElemMask(mask);
  InitOperation(0);
  return 1;
}

int CCadsvRefText::InitOperation(int nIndex) {
  if (nIndex < 0) return CCadCommandServer::InitOperation(nIndex);
  CCadCommandServer::InitOperation(nIndex);
  SetOperation(0x12, 0, 0);
  SetStatusString(CRoLocalResource::ToString(MerrowDLL, 18124));
  return nIndex;
}

int CCadsvRefText::OnCadEvent(CadEvent event, long lValue) {
  if (event != eventInputElement) return CCadCommandServer::OnCadEvent(event, lValue);
  SchPoint sp{};
  GetNavi()->GetSchPoint(&sp);
  CRoDtbRecord rec;
  if (sp.elem1.dwElemNo == 0 || !ReadSchElem(GetCadFig(), sp.elem1, &rec) || !rec.IsCharType()) return 1;
  CString text;
  rec.GetDtCharString(&text);
  CRoUserProperty* user = roGetUserProperty();
  const SpecalChar* from = user != nullptr ? user->GetSpecalChar(0) : nullptr;
  const SpecalChar* to = user != nullptr ? user->GetSpecalChar(user->GetSpecalCharIndex()) : nullptr;
  if (from == nullptr || to == nullptr || roStrConvSpecalChar(from, text, to, m_pText) <= 0) *m_pText = text;
  CCadCommand* l = GetCadLauncher();
  DoExit();
  if (l != nullptr) l->OnServerEvent(eventOperationFixed, 0);
  return 1;
}

int CCadsvRefText::OnCadEventOperationBack() {
  CCadCommand* l = GetCadLauncher();
  DoExit();
  if (l != nullptr) l->OnServerEvent(eventOperationBack, 0);
  return 1;
}

int CCadsvRefText::OnCadEventOperationCancel() {
  CCadCommand* l = GetCadLauncher();
  DoExit();
  if (l != nullptr) l->OnServerEvent(eventOperationCancel, 0);
  return 1;
}

int CCadsvRefText::OnCadEventChangedFigure() {
  InitOperation(0);
  return CCadCommandServer::OnCadEventChangedFigure();
}

int CCadsvRefText::OnCadEventChangedLayer(int nLayer) {
  InitOperation(0);
  return CCadCommandServer::OnCadEventChangedLayer(nLayer);
}
