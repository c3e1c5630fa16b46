#include "command/RoCadsvGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoInputCoord.h"
#include "command/RoManagerModule.h"
#include "command/RoNavi.h"
#include "command/RoWaitCursor.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "elements/RoElem.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"
#include "database/RoElemMask.h"
#include "search/RoSchLoop.h"
#include "settings/RoUserProperty.h"
#include "ui/uimenu.h"
#include "view/RoRubber.h"
#include "win/winhandle.h"

IMPLEMENT_DYNCREATE(CCadsvGroup, CCadCommandServer)

int* CadsvGroupCutAlways() { return reinterpret_cast<int*>(static_cast<intptr_t>(-1)); }

namespace {

constexpr UINT kGroupPrompts[] = {0, 18097, 0, 0, 18101, 18101, 0, 18106, 18095};

// Orientation of c against the line a-b.
double Cross(const DPoint& a, const DPoint& b, const DPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Same(const DPoint& a, const DPoint& b) { return a.x == b.x && a.y == b.y; }

bool OnSegment(const DPoint& a, const DPoint& b, const DPoint& p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Whether the segments p-q and a-b share a point other than p itself.
bool CrossesBesides(const DPoint& p, const DPoint& q, const DPoint& a, const DPoint& b) {
  const double d1 = Cross(a, b, p), d2 = Cross(a, b, q), d3 = Cross(p, q, a), d4 = Cross(p, q, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  // Touching or collinear: the shared points other than p count.
  if (d2 == 0 && OnSegment(a, b, q) && !Same(q, p)) return true;
  if (d3 == 0 && OnSegment(p, q, a) && !Same(a, p)) return true;
  if (d4 == 0 && OnSegment(p, q, b) && !Same(b, p)) return true;
  if (d1 == 0 && d2 == 0 && d3 == 0 && d4 == 0) {
    // Collinear overlap reaching beyond p.
    return (OnSegment(p, q, a) && !Same(a, p)) || (OnSegment(p, q, b) && !Same(b, p)) ||
           (OnSegment(a, b, q) && !Same(q, p));
  }
  return false;
}

bool SelfCrossing(const std::vector<DPoint>& pts) {
  if (pts.size() <= 3) return false;
  CDPointArray crossings;
  return CDtPolyLine::GetSelfCrossPoint(pts.data(), static_cast<int>(pts.size()), 1, &crossings) > 0;
}

}  // namespace

CCadsvGroup::CCadsvGroup() : m_pPolyDtb(new CRoWorkDtb()) {}

CCadsvGroup::~CCadsvGroup() {
  m_pPolyDtb->Close();
  delete m_pPolyDtb;
}

// ---- Switches

int CCadsvGroup::Selected() const { return m_group.GetCount() > 0 ? 1 : 0; }

int CCadsvGroup::IsCutOn() const {
  if (m_param.Operation & opNoDtb) return 0;
  if (m_param.CutResult == CadsvGroupCutAlways()) return 1;
  return m_param.CutResult != nullptr && *m_param.CutResult != 0 ? 1 : 0;
}

int CCadsvGroup::IsPolygonOffered() const {
  return !(m_param.Flags & fNoPolygon) && !(m_param.Operation & opNoDtb) && m_param.ProcType != kProcRectOnly;
}

int CCadsvGroup::IsCircleOffered() const {
  return !(m_param.Flags & fNoCircle) && !(m_param.Operation & opNoDtb) && m_param.ProcType != kProcRectOnly;
}

int CCadsvGroup::IsPolygonRange() const { return IsPolygonOffered() && (m_param.Flags & fPolygon) ? 1 : 0; }

int CCadsvGroup::IsCircleRange() const { return IsCircleOffered() && (m_param.Flags & fCircle) ? 1 : 0; }

int CCadsvGroup::Toggle() const { return roGetUserProperty()->IsGroupXor(); }

int CCadsvGroup::InputLayer() const {
  if (m_param.Operation & opNoLayer) return -1;
  CRoFig* fig = GetCadFig();
  return fig != nullptr && fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : -1;
}

int CCadsvGroup::InputDtb() const {
  if (m_param.Operation & opNoDtb) return -1;
  CRoFig* fig = GetCadFig();
  return fig != nullptr && fig->GetDtbCtrl() != nullptr ? fig->GetDtbCtrl()->GetActiveDtbNo() : -1;
}

DPoint CCadsvGroup::InputPoint() const {
  auto* self = const_cast<CCadsvGroup*>(this);
  return self->GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, InputLayer(), InputDtb());
}

// ---- Lifecycle

int CCadsvGroup::Initialize(long lArg) {
  m_pPolyDtb->Close();
  if (!CCadCommandServer::Initialize(lArg)) return 0;
  auto* block = brask::LookupTokenAs<CadsvGroupParam>(lArg, kTokenKindGroupParam);
  if (block == nullptr || block->roGroupDtb == nullptr) return 0;
  m_param = *block;
  m_pBlock = block;
  CRoNavi* navi = GetNavi();
  CRoSch* sch = navi->GetSchPtr();
  if (m_param.ElemFilter != nullptr) {
    navi->SetElemMask(*m_param.ElemFilter);
    sch->SetElemMask(*m_param.ElemFilter);
  }
  sch->SetSchElemEntryCheckFunc(m_param.SchElemEntryCheck);
  if (m_param.SchRectEntryCheck != nullptr)
    m_group.SetSchRectEntryCheckFunc(m_param.SchRectEntryCheck, m_param.SchRectEntryCheckData);
  if (!(m_param.Operation & opCoord)) {
    m_param.CutResult = nullptr;
    m_param.Flags = (m_param.Flags & ~fPolygon) | fNoPolygon;
  }
  const CRoUserProperty* user = roGetUserProperty();
  const int pickMode = (m_param.Flags & (fPoint | fTransform)) != 0;
  for (int k = 0; k < 9; ++k) {
    if (m_param.Msg[k] != nullptr) {
      m_prompts[k] = m_param.Msg[k];
      continue;
    }
    UINT id = kGroupPrompts[k];
    if (k == 0) id = user->IsGroupSingleRect() || pickMode ? 18094 : 18096;
    if (k == 2) id = (m_param.Flags & fPoint) ? 18098 : (m_param.Flags & fTransform) ? 18099 : 18095;
    if (k == 3) id = (m_param.Operation & opElem) ? 18100 : 18101;
    if (k == 6) id = (m_param.Operation & opElem) ? 18102 : 18104;
    m_prompts[k] = roManagerString(id);
  }
  if (pickMode) m_param.CutResult = nullptr;

  m_group.SetFig(GetCadFig());
  m_group.Attach(m_param.roGroupDtb);
  if (m_param.PointElemDtb != nullptr) m_group.AttachPointElemDtb(m_param.PointElemDtb);
  for (CRoWorkDtb* store : {m_param.roGroupDtb, m_param.PointElemDtb}) {
    if (store == nullptr) continue;
    if (!(m_param.Flags & fKeepOrder)) store->SetOrder(5);
    if (!(m_param.Flags & fKeepColor))
      store->SetColorNo(store == m_param.roGroupDtb ? (store->GetColorNo() & 0x40000) | 0x10002 : 0x10003);
    if (!(m_param.Flags & fKeepCondition)) store->SetCondition(1);
  }
  for (int i = 0; i < 12; ++i)
    m_group.SetDispPointStyle(
        i, m_param.PointStyles != nullptr ? m_param.PointStyles[i] : static_cast<WORD>(user->GetNavigationMarker(i)));
  if (!(m_param.Flags & (fWhole | fPartial))) m_param.Flags |= user->IsGroupPart() ? fPartial : fWhole;
  if (m_param.ProcType == kProcRectOnly || m_param.CutResult == CadsvGroupCutAlways() || IsCutOn())
    m_param.Flags = (m_param.Flags & ~fPartial) | fWhole;
  m_bConnected = (m_param.Flags & fConnected) ? 1 : 0;
  if (m_param.Flags & (fPartial | fTransform))
    sch->SetMode((sch->GetMode() | 0x400000) & ~0x100000ul);
  else
    sch->SetMode((sch->GetMode() | 0x100000) & ~0x400000ul);
  return 1;
}

int CCadsvGroup::OnRun() {
  CCadCommandServer::OnRun();
  if (GetCommandClient() == nullptr) return 0;
  InitOperation(0);
  return 1;
}

int CCadsvGroup::Terminate() {
  m_pPolyDtb->Close();
  CRoNavi* navi = GetNavi();
  if (m_param.ElemFilter != nullptr) *m_param.ElemFilter = navi->GetElemMask();
  unsigned long level = 0;
  navi->GetTarget(nullptr, &level);
  m_param.SchLevel = level;
  m_group.Detach();
  m_group.DetachPointElemDtb();
  WriteBackFlags();
  return CCadCommandServer::Terminate();
}

int CCadsvGroup::Sleep(DWORD dwLevel) {
  const int r = CCadCommandServer::Sleep(dwLevel);
  if (dwLevel > 1) {
    m_group.Sleep();
    m_pPolyDtb->Sleep();
  }
  return r;
}

int CCadsvGroup::Resume(DWORD dwLevel) {
  if (CCadCommandServer::Resume(dwLevel) < 2) {
    m_group.Resume();
    m_pPolyDtb->Resume();
  }
  return 2;
}

void CCadsvGroup::WriteBackFlags() {
  if (m_pBlock != nullptr)
    m_pBlock->Flags = (m_pBlock->Flags & ~(fPolygon | fCircle)) | (m_param.Flags & (fPolygon | fCircle));
}

// ---- States

int CCadsvGroup::OperationFlags(int nState) const {
  const DWORD op = m_param.Operation;
  const DWORD cut = IsCutOn() ? 0x100 : 0;
  const DWORD sel = Selected() ? 1 : 0;
  switch (nState) {
    case 0:
    case 1:
      if (IsPolygonRange()) return static_cast<int>((op & ~cut) | 0x2000 | 0x20000 | (sel ? 0x30 : 0));
      if (IsCircleRange()) return static_cast<int>((op & ~cut) | 0x2000 | 0x10000 | (sel ? 0x20 : 0));
      return static_cast<int>((op & ~cut) | 0x2000 | 0x10000 | (sel ? 0x70 : 0));
    case 2:
    case 8: return static_cast<int>((((op & 0xd01) | 0x50) & ~cut) | (sel ? 0x20 : 0));
    case 3: return static_cast<int>((op & ~0x301ul) | 0x2002 | ((op & 0x1) ? 0x10 : 0) | (sel ? 0x20 : 0));
    case 4: return static_cast<int>((op & 0x1) | 0x40 | (sel ? 0x20 : 0));
    case 5: return static_cast<int>((op & ~0x300ul) | 0x3 | ((op & 0x1) ? 0x10 : 0) | (sel ? 0x20 : 0));
    case 6: return static_cast<int>((((op & 0xd01) | 0x50) & ~cut) | (sel ? 0x20 : 0) | 0x20000);
    case 7: return static_cast<int>((((op & 0xd01) | 0x70) & ~cut) | (sel ? 0x20 : 0) | 0x20000);
    default: return static_cast<int>(op);
  }
}

int CCadsvGroup::InitOperation(int nIndex) {
  TermOperation();
  const int state = CCadCommand::InitOperation(nIndex);
  SetUpState(state);
  return GetOpIndex();
}

void CCadsvGroup::TermOperation() {
  const int state = GetOpIndex();
  if ((state == 0 || state == 1) && !IsPolygonRange() && !IsCircleRange()) GetRubber()->Reset(1);
  CCadCommandServer::TermOperation();
}

// The kinds of point picking: the block's, else (0) the low 13 bits of the
// user's current point mode; false without either.
bool CCadsvGroup::PointKinds(DWORD* pKinds) const {
  *pKinds = m_param.PointSchMode;
  if (*pKinds != 0) return true;
  PointMode mode{};
  const CRoUserProperty* user = roGetUserProperty();
  if (user == nullptr || user->GetSelectIndex() < 0 || !user->GetPointMode(user->GetSelectIndex(), &mode)) return false;
  *pKinds = static_cast<DWORD>(mode.Key[0].SchMode) & 0x1FFF;
  return true;
}

int CCadsvGroup::PointModeOf(DWORD dwKinds, PointMode* pMode) const {
  const CRoUserProperty* user = roGetUserProperty();
  const int index = user->GetSelectIndex();
  if (index < 0 || !user->GetPointMode(index, pMode)) return 0;
  for (PointKey& key : pMode->Key) key.SchMode = static_cast<int32_t>(dwKinds);
  return 1;
}

void CCadsvGroup::SetUpRange(int nState) {
  CRoNavi* navi = GetNavi();
  Reset();
  int flags = OperationFlags(1);
  int prompt = IsPolygonRange() ? 3 : IsCircleRange() ? 6 : 0;
  if (m_param.Flags & (fPoint | fTransform)) {
    if (Selected()) {
      CCadCommand::InitOperation(5);
      SetUpState(5);
      return;
    }
    flags &= ~0x2;
  } else if (IsCutOn() && Selected()) {
    CCadCommand::InitOperation(3);
    SetUpState(3);
    return;
  } else if (roGetUserProperty()->IsGroupSingleRect()) {
    if (!(m_param.Operation & opCoord)) {
      CCadCommand::InitOperation(3);
      SetUpState(3);
      return;
    }
    flags &= ~0x2;
  }
  unsigned long kinds = 0, level = 0;
  GetOperation(nullptr, &kinds, &level);
  unsigned long useLevel = m_param.SchLevel;
  if (kinds == m_param.ProcType && (kinds & 0x300000)) useLevel = (useLevel & ~0x70000ul) | (level & 0x70000);
  navi->UnusePointModeLocal();
  SetStatusString(m_prompts[prompt]);
  // The operation retargets the navigation, which drops its search's checks: they follow it.
  SetOperation(flags, static_cast<int>(m_param.ProcType), static_cast<int>(useLevel));
  navi->GetSchPtr()->SetSchElemEntryCheckFunc(m_param.SchElemEntryCheck);
  navi->ElemMaskEnable(1);
  if (IsPolygonRange()) {
    m_pPolyDtb->Open(GetCadFig(), 4, 0x10003, 1);
  } else if (!IsCircleRange() && roGetUserProperty()->IsRect1Cross()) {
    const StLine none{{0, 0}, 0};
    GetRubber()->SetStLine(GetCadFig(), &none, 1, 1, 4, 0.0);
  }
  (void)nState;
}

void CCadsvGroup::SetUpState(int nState) {
  CRoNavi* navi = GetNavi();
  if (nState == 0 && Selected()) {
    CCadCommand::InitOperation(1);
    nState = 1;
  }
  if (nState == 0 || nState == 1) {
    SetUpRange(nState);
    return;
  }
  if (nState == 3 && (m_param.Flags & fPoint)) nState = 4;
  if (nState == 4 && !(m_param.Flags & fPoint)) nState = (m_param.Flags & fTransform) ? 5 : 3;
  if (nState == 5 && !(m_param.Flags & fTransform)) {
    DoExit();
    return;
  }
  if (nState != GetOpIndex()) CCadCommand::InitOperation(nState);
  static constexpr int kPrompt[] = {0, 0, 1, 2, 2, 2, 4, 5, 7};
  int flags = OperationFlags(nState);
  if (nState == 7) {
    if (SelfCrossing(m_poly))
      flags &= ~0x20;
    else
      flags |= 0x20020;
  }
  if (nState == 3) navi->UnusePointModeLocal();
  if (nState == 4) {
    PointMode mode{};
    DWORD kinds = 0;
    PointKinds(&kinds);
    if (kinds & 0x8)
      kinds |= 0x800000;
    else
      kinds &= ~0x800000ul;
    if (PointModeOf(kinds, &mode)) navi->UsePointModeLocal(&mode);
  }
  if (nState == 5) {
    PointMode mode{};
    std::strncpy(mode.Name, roManagerString(19505), sizeof mode.Name - 1);
    for (PointKey& key : mode.Key) key = PointKey{0, 0x90, 0, 0};
    navi->UsePointModeLocal(&mode);
  }
  SetStatusString(m_prompts[kPrompt[nState]]);
  const DWORD mode = m_param.ProcType != 0 ? m_param.ProcType : 0x10000;
  SetOperation(flags, static_cast<int>(mode), static_cast<int>(m_param.SchLevel));
  navi->GetSchPtr()->SetSchElemEntryCheckFunc(m_param.SchElemEntryCheck);
  navi->ElemMaskEnable(1);
}

// ---- Events

int CCadsvGroup::OnCadEvent(CadEvent event, long lValue) {
  CRoNavi* navi = GetNavi();
  const int view = GetInputCoord()->GetViewNo();
  const int state = GetOpIndex();
  if (event == eventInputCoord) {
    const DPoint pt = InputPoint();
    switch (state) {
      case 0:
      case 1: return OnCadEventInputCoordRangeStart(view, pt);
      case 2: return OnCadEventInputCoordRectEnd(view, pt);
      case 4:
      case 5: return OnCadEventInputCoordPoint(view, pt);
      case 6: return OnCadEventInputCoordPolygonPoint(view, pt);
      case 7: return OnCadEventInputCoordPolygonNext(view, pt);
      case 8: return OnCadEventInputCoordCircleEnd(view, pt);
      default: return 1;
    }
  }
  if (event == eventInputElement) {
    if (state != 0 && state != 1 && state != 3 && state != 5) return 1;
    SchPoint shown{};
    navi->GetSchPoint(&shown);
    const int dtb = shown.elem1.pDtb != nullptr ? shown.elem1.pDtb->GetDtbNo() : InputDtb();
    return OnCadEventInputElement(view, GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, -1, -1), dtb,
                                  navi->GetNaviElemNo());
  }
  if (event == eventOperationAllRecog) {
    navi->Reset();
    return OnCadEventOperationAllRecog();
  }
  return CCadCommandServer::OnCadEvent(event, lValue);
}

int CCadsvGroup::OnCadEventInputCoordRangeStart(int nView, const DPoint& pt) {
  if (IsPolygonRange()) return OnCadEventInputCoordPolygonStart(nView, pt);
  if (IsCircleRange()) return OnCadEventInputCoordCircleCenter(nView, pt);
  GetRubber()->Reset(1);
  m_start = pt;
  InitOperation(2);
  // Free proportions: the rectangle runs from the first corner to the pointer.
  GetRubber()->SetRect(GetCadFig(), &m_start, 0.0, 0.0, 0.0, 0);
  return 1;
}

void CCadsvGroup::AfterRange(int bHadSelection) {
  (void)bHadSelection;
  if (roGetUserProperty()->IsGroupSingleRect() || (IsCutOn() && Selected()))
    InitOperation(3);
  else
    InitOperation(0);
}

int CCadsvGroup::OnCadEventInputCoordRectEnd(int nView, const DPoint& pt) {
  (void)nView;
  const DRect rect{std::min(m_start.x, pt.x), std::min(m_start.y, pt.y), std::max(m_start.x, pt.x),
                   std::max(m_start.y, pt.y)};
  if (IsCutOn()) SetRangeElem(CRoElem(&rect));
  GetRubber()->Reset(1);
  CRoSch* sch = GetNavi()->GetSchPtr();
  CRoFig* fig = GetCadFig();
  const int toggle = Toggle();
  CRoWaitCursor wait;
  if (m_param.Flags & fPoint) {
    DWORD kinds = 0;
    if (!PointKinds(&kinds)) return 0;
    m_group.SchPointRect(sch, fig, SchLayer(), &rect, kinds, (m_param.Flags & fPointOption) ? 1 : 0, 0, toggle);
    InitOperation(4);
  } else if (m_param.Flags & fTransform) {
    m_group.SchRectTransform(sch, fig, SchLayer(), &rect, toggle);
    InitOperation(5);
  } else {
    if (IsCutOn())
      m_group.SchRectCut(sch, fig, SchLayer(), &rect, toggle);
    else
      m_group.SchRect(sch, fig, SchLayer(), &rect, toggle);
    AfterRange(1);
  }
  if (m_param.RangeRect != nullptr) *m_param.RangeRect = DRect{m_start.x, m_start.y, pt.x, pt.y};
  return 1;
}

int CCadsvGroup::OnCadEventInputCoordPoint(int nView, const DPoint& pt) {
  (void)nView, (void)pt;
  CRoNavi* navi = GetNavi();
  SchPoint snap{};
  navi->GetSchPoint(&snap);
  CRoFig* fig = GetCadFig();
  const int toggle = Toggle();
  if (m_param.Flags & fTransform) {
    CRoSch* sch = navi->GetSchPtr();
    std::vector<SchElem> elems;
    for (int i = 0; i < sch->GetSchPointCount(); ++i) {
      SchPoint p{};
      if (!sch->GetSchPoint(i, &p) || p.pt.x != snap.pt.x || p.pt.y != snap.pt.y) continue;
      for (const SchElem* e : {&p.elem1, &p.elem2})
        if (e->pDtb != nullptr && e->dwElemNo != 0) elems.push_back(*e);
    }
    if (elems.empty() && snap.elem1.pDtb != nullptr) elems.push_back(snap.elem1);
    for (const SchElem& e : elems) {
      CRoDtbRecord rec;
      const int no = e.pDtb->GetDtbNo();
      if (fig->GetDtbCtrl()->Read(no, e.dwElemNo, &rec) < 0) continue;
      if (rec.IsLineType() || rec.IsArcType()) {
        SchPoint one = snap;
        one.elem1 = e;
        one.elem2 = SchElem{};
        m_group.AddPointTransform(fig, &one, toggle);
      } else {
        m_group.AddElemTransform(fig, no, e.dwElemNo, toggle);
      }
    }
  } else if (m_param.Flags & fPoint) {
    m_group.AddPoint(fig, &snap, (m_param.Flags & fPointOption) ? 0 : 1, toggle);
  }
  InitOperation(-1);
  return 1;
}

int CCadsvGroup::OnCadEventInputElement(int nView, const DPoint& pt, int nDtb, DWORD dwElemNo) {
  (void)nView;
  CRoFig* fig = GetCadFig();
  if (fig == nullptr || dwElemNo == 0) return 1;
  const int toggle = Toggle();
  CRoDtbRecord rec;
  const int readable = fig->GetDtbCtrl()->Read(nDtb, dwElemNo, &rec) >= 0;
  if (m_param.Flags & fTransform)
    m_group.AddElemTransform(fig, nDtb, dwElemNo, toggle);
  else if (IsCutOn())
    m_group.AddElemCut(fig, nDtb, dwElemNo, toggle);
  else if (m_bConnected && readable && !rec.IsPointType())
    ConnectedPick(pt, nDtb, dwElemNo);
  else
    m_group.AddElement(fig, nDtb, dwElemNo, toggle);
  InitOperation(-1);
  return 1;
}

int CCadsvGroup::ConnectedPick(const DPoint& pt, int nDtb, DWORD dwElemNo) {
  CRoFig* fig = GetCadFig();
  CRoNavi* navi = GetNavi();
  CRoSch* sch = navi->GetSchPtr();
  const CRoElemMask saved = navi->GetElemMask();
  CRoElemMask mask = saved;
  mask.SetCommonON(1);
  mask.SetNodeSymOFF(0);
  mask.SetNodeHatOFF(0);
  mask.SetNodePicOFF(0);
  mask.SetNodeFigOFF(0);
  sch->SetElemMask(mask);
  if (sch->GetFig() == nullptr) sch->SetFig(fig);
  CRoDtbRecord rec;
  fig->GetDtbCtrl()->Read(nDtb, dwElemNo, &rec);
  CRoSchLoop loop;
  loop.Init(sch, 0x4100, -1.0);
  const int added = loop.ElemAdd(&pt, &rec, 1, 0);
  int r = added;
  if (added >= 0) {
    do {
      r = loop.OperationGo();
      if (r == -5) r = loop.OperationFindForward(0);
    } while (r >= 0 && r != 2);
  }
  const int toggle = Toggle();
  if (added == 0 || r == 2) {
    CRoWorkDtb* sel = m_param.roGroupDtb;
    sel->StopDisplay();
    sel->Erase(-1);
    int count = 0;
    loop.GetSchLoopDtb()->GetBaseLink(&count);
    std::vector<std::pair<int, DWORD>> chain;
    chain.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      int dtb = -1, address = 0, mark = 0;
      if (loop.GetSchLoopDtb()->GetBaseLink2(i, &dtb, &address, &mark) && dtb >= 0 && address != 0)
        chain.emplace_back(dtb, static_cast<DWORD>(address));
    }
    m_group.AddElements(fig, chain, toggle);
    sel->StartDisplay();
  } else {
    m_group.AddElement(fig, nDtb, dwElemNo, toggle);
  }
  sch->SetElemMask(saved);
  navi->SetElemMask(saved);
  return 1;
}

void CCadsvGroup::ShowPolygon() {
  CRoRubber* rubber = GetRubber();
  rubber->Reset(1);
  if (m_poly.empty()) return;
  rubber->SetPolyline(GetCadFig(), &m_poly[0], 3);
  for (size_t i = 1; i < m_poly.size(); ++i) rubber->AddPolylinePoint(&m_poly[i], nullptr);
}

// Writes the polygon's points again as one closed polyline of the private store.
int CCadsvGroup::WritePolygon() {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr) return 0;
  if (m_nPolySlot > 0) m_pPolyDtb->Delete(m_nPolySlot);
  m_nPolySlot = 0;
  if (m_poly.size() < 2) return 1;
  LinAttr attr{};
  fig->GetFigInt()->GetAttr(&attr);
  attr.startTip = attr.endTip = 0;
  CDtPolyLine poly(m_poly.data(), static_cast<int>(m_poly.size()), 1);
  const int layer = fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : 0;
  m_nPolySlot = m_pPolyDtb->Write(layer, CRoElem(poly), &attr, -1, 0, 0);
  if (m_nPolySlot > 0) m_pPolyDtb->Draw(m_nPolySlot);
  return m_nPolySlot > 0 ? 1 : 0;
}

int CCadsvGroup::OnCadEventInputCoordPolygonStart(int nView, const DPoint& pt) {
  (void)nView;
  m_poly.assign(1, pt);
  m_nPolySlot = 0;
  InitOperation(6);
  ShowPolygon();
  return 1;
}

int CCadsvGroup::OnCadEventInputCoordPolygonPoint(int nView, const DPoint& pt) {
  (void)nView;
  if (!m_pPolyDtb->GetDtbTemp()) return 0;
  m_poly.push_back(pt);
  ShowPolygon();
  if (!WritePolygon()) return 0;
  if (m_poly.size() >= 3) InitOperation(7);
  return 1;
}

int CCadsvGroup::OnCadEventInputCoordPolygonNext(int nView, const DPoint& pt) {
  (void)nView;
  if (m_nPolySlot <= 0) return 0;
  const size_t n = m_poly.size();
  if (n > 2) {
    const DPoint& last = m_poly.back();
    for (size_t i = 0; i < n; ++i) {
      const DPoint& a = m_poly[i];
      const DPoint& b = m_poly[(i + 1) % n];
      if (CrossesBesides(last, pt, a, b)) return 1;  // refused without a message
    }
  }
  m_poly.push_back(pt);
  ShowPolygon();
  WritePolygon();
  InitOperation(7);
  return 1;
}

int CCadsvGroup::FinishPolygon() {
  if (m_nPolySlot <= 0) return 0;
  const std::vector<DPoint> points = m_poly;
  const DtPolyLine poly{static_cast<int32_t>(points.size()), const_cast<DPoint*>(points.data()), DTPOLY_CLOSED};
  GetRubber()->Reset(1);
  m_pPolyDtb->Close();
  m_nPolySlot = 0;
  if (IsCutOn()) SetRangeElem(CRoElem(&poly));
  CRoSch* sch = GetNavi()->GetSchPtr();
  CRoFig* fig = GetCadFig();
  const int toggle = Toggle();
  CRoWaitCursor wait;
  if (m_param.Flags & fPoint) {
    DWORD kinds = 0;
    if (!PointKinds(&kinds)) return 0;
    m_group.SchPointPolygon(sch, fig, SchLayer(), &poly, kinds, (m_param.Flags & fPointOption) ? 1 : 0, 0, toggle);
    InitOperation(4);
  } else if (m_param.Flags & fTransform) {
    InitOperation(5);
  } else {
    if (IsCutOn())
      m_group.SchPolygonCut(sch, fig, SchLayer(), &poly, toggle);
    else
      m_group.SchPolygon(sch, fig, SchLayer(), &poly, toggle);
    AfterRange(1);
  }
  return 1;
}

int CCadsvGroup::OnCadEventInputCoordCircleCenter(int nView, const DPoint& pt) {
  (void)nView;
  m_start = pt;
  InitOperation(8);
  GetRubber()->SetArc2p(GetCadFig(), &m_start, 0.0, 0.0, 360.0, 0.0, 0);
  return 1;
}

int CCadsvGroup::OnCadEventInputCoordCircleEnd(int nView, const DPoint& pt) {
  (void)nView;
  const DtCircle circle{m_start, std::hypot(pt.x - m_start.x, pt.y - m_start.y)};
  if (IsCutOn()) {
    const DtArc arc{circle.center, circle.radius, 0, 360, DTARC_FULL};
    SetRangeElem(CRoElem(&arc));
  }
  GetRubber()->Reset(1);
  if (m_param.Flags & (fPoint | fTransform)) return 1;  // no search for a circle in these modes
  CRoSch* sch = GetNavi()->GetSchPtr();
  if (IsCutOn())
    m_group.SchCircleCut(sch, GetCadFig(), SchLayer(), &circle, Toggle());
  else
    m_group.SchCircle(sch, GetCadFig(), SchLayer(), &circle, Toggle());
  AfterRange(1);
  return 1;
}

int CCadsvGroup::OnCadEventOperationAllRecog() {
  CRoNavi* navi = GetNavi();
  CRoSch* sch = navi->GetSchPtr();
  if (!(sch->GetMode() & 0xf0000)) {
    PointMode mode{};
    if (navi->GetPointMode(&mode)) sch->SetMode(sch->GetMode() | (navi->GetSchMode(0, &mode) & 0xf0000));
  }
  m_group.SchRect(sch, GetCadFig(), SchLayer(), nullptr, Toggle());
  InitOperation(0);
  return 1;
}

int CCadsvGroup::SetRangeElem(const CRoElem& elem) {
  if (m_param.RangeElem == nullptr) return 0;
  *m_param.RangeElem = elem;
  return 1;
}

// ---- Operations

int CCadsvGroup::EndAndReport(int nEvent) {
  CCadCommand* launcher = GetCadLauncher();
  DoExit();
  if (launcher != nullptr) launcher->OnServerEvent(nEvent, 0);
  return 1;
}

void CCadsvGroup::EmptySelection() {
  m_pPolyDtb->Close();
  m_nPolySlot = 0;
  if (!Selected()) return;
  for (CRoWorkDtb* store : {m_param.roGroupDtb, m_param.PointElemDtb}) {
    if (store == nullptr) continue;
    store->Erase(-1);
    store->RemoveAll();
  }
}

int CCadsvGroup::OnCadEventOperationFixed() {
  WriteBackFlags();
  if (GetOpIndex() == 7 && IsPolygonRange()) return FinishPolygon(), 1;
  return EndAndReport(eventOperationFixed);
}

int CCadsvGroup::OnCadEventOperationBack() {
  const int state = GetOpIndex();
  switch (state) {
    case 0:
      if (Selected()) {
        EmptySelection();
        InitOperation(0);
      } else {
        EndAndReport(eventOperationBack);
      }
      break;
    case 1:
    case 5:
      EmptySelection();
      InitOperation(0);
      break;
    case 3:
      if (IsCutOn()) EmptySelection();
      InitOperation(0);
      break;
    case 2:
    case 8: InitOperation(0); break;
    case 6:
    case 7:
      if (!m_poly.empty()) m_poly.pop_back();
      if (m_poly.size() > 2) {
        WritePolygon();
      } else {
        m_pPolyDtb->Close();
        m_nPolySlot = 0;
        m_pPolyDtb->Open(GetCadFig(), 4, 0x10003, 1);
      }
      if (m_poly.size() <= 1) {
        m_poly.clear();
        GetRubber()->Reset(1);
        InitOperation(0);
      } else {
        ShowPolygon();
        InitOperation(m_poly.size() <= 3 ? 6 : 7);
      }
      break;
    default: break;
  }
  return 1;
}

int CCadsvGroup::OnCadEventOperationRestart() {
  EmptySelection();
  if (m_param.Operation & opRestartEnds) {
    return EndAndReport(eventOperationRestart);
  }
  InitOperation(0);
  return 1;
}

int CCadsvGroup::OnCadEventOperationCancel() {
  EmptySelection();
  return EndAndReport(eventOperationCancel);
}

int CCadsvGroup::OnCadEventChangedFigure() {
  m_group.SetFig(GetCadFig());
  InitOperation(0);
  return CCadCommandServer::OnCadEventChangedFigure();
}

int CCadsvGroup::OnCadEventCloseFigure(CRoFig* pFig) {
  m_group.FigClose(pFig);
  m_pPolyDtb->FigClose(pFig);
  return 1;
}

// ---- Context menu

int CCadsvGroup::OnAppendContextMenu(CMenu* pMenu, int& nPos) {
  if (pMenu == nullptr) return 0;
  const int first = nPos;
  auto item = [&](UINT id, LPCSTR text, bool checked, bool grey) {
    UINT flags = MF_BYPOSITION | MF_STRING;
    if (checked) flags |= MF_CHECKED;
    if (grey) flags |= MF_GRAYED;
    pMenu->InsertMenu(static_cast<UINT>(nPos++), flags, id, text);
  };
  if (CRoCommandRuntime* all = roGetCommandManager()->GetRuntime("CCadEventOperationAllRecog")) {
    CString text = all->GetString(1);
    item(static_cast<UINT>(all->GetMenuID()), text, false, GetOpIndex() == 2);
  }
  if (IsPolygonOffered() || IsCircleOffered()) {
    item(idRect, roManagerString(18108), !IsPolygonRange() && !IsCircleRange(), false);
    if (IsPolygonOffered()) item(idPolygon, roManagerString(18109), IsPolygonRange() != 0, false);
    if (IsCircleOffered()) item(idCircle, roManagerString(18110), IsCircleRange() != 0, false);
  }
  pMenu->InsertMenu(static_cast<UINT>(nPos++), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  item(idConnected, roManagerString(18111), m_bConnected != 0, false);
  item(idPartial, roManagerString(18112), (m_param.Flags & fPartial) != 0, false);
  item(idCut, roManagerString(18113), IsCutOn() != 0, false);
  const int added = nPos - first;
  return added + CCadCommandServer::OnAppendContextMenu(pMenu, nPos, 47010);
}

void CCadsvGroup::OnUpdateUISubMenu(CCmdUI* pCmdUI) {
  const bool rectOnly = m_param.ProcType == kProcRectOnly;
  switch (pCmdUI->m_nID) {
    case idConnected: pCmdUI->Enable((m_param.Operation & opElem) && !(m_param.Flags & fTransform)); return;
    case idPartial: pCmdUI->Enable(!rectOnly && m_param.CutResult != CadsvGroupCutAlways()); return;
    case idCut:
      pCmdUI->Enable(!(m_param.Operation & opNoDtb) && !rectOnly && m_param.CutResult != CadsvGroupCutAlways() &&
                     m_param.CutResult != nullptr);
      return;
    case idRect: pCmdUI->Enable(TRUE); return;
    case idPolygon:
    case idCircle: pCmdUI->Enable(IsPolygonOffered() || IsCircleOffered()); return;
    default:
      pCmdUI->Enable(FALSE);
      CCadCommandServer::OnUpdateUISubMenu(pCmdUI);
      return;
  }
}

void CCadsvGroup::FlipPartial() {
  CRoSch* sch = GetNavi()->GetSchPtr();
  if (m_param.Flags & fPartial) {
    m_param.Flags = (m_param.Flags & ~fPartial) | fWhole;
    sch->SetMode((sch->GetMode() | 0x100000) & ~0x400000ul);
  } else if (m_param.ProcType != kProcRectOnly) {
    m_param.Flags = (m_param.Flags & ~fWhole) | fPartial;
    if (m_param.CutResult != nullptr && m_param.CutResult != CadsvGroupCutAlways()) *m_param.CutResult = 0;
    sch->SetMode((sch->GetMode() | 0x400000) & ~0x100000ul);
  }
}

void CCadsvGroup::FlipCut() {
  if (m_param.CutResult == nullptr || m_param.CutResult == CadsvGroupCutAlways()) return;
  *m_param.CutResult = !*m_param.CutResult;
  if (*m_param.CutResult && (m_param.Flags & fPartial)) FlipPartial();
  if (Selected()) m_group.SetFig(nullptr);
}

void CCadsvGroup::OnSelectSubMenu(UINT nID) {
  switch (nID) {
    case idConnected:
      m_bConnected = !m_bConnected;
      InitOperation(-1);
      return;
    case idPartial: FlipPartial(); break;
    case idCut: FlipCut(); break;
    case idRect: m_param.Flags &= ~(fPolygon | fCircle); break;
    case idPolygon: m_param.Flags = (m_param.Flags | fPolygon) & ~fCircle; break;
    case idCircle: m_param.Flags = (m_param.Flags | fCircle) & ~fPolygon; break;
    default: CCadCommandServer::OnSelectSubMenu(nID); return;
  }
  InitOperation(0);
}
