#include "command/RoCadsvSchLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
#include "file/dialogs/RoDlgProgress.h"
#include "elements/RoElem.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtPolyLine.h"
#include "database/RoDtbTemp.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "database/RoElemMask.h"
#include "search/RoGroupSch.h"
#include "search/RoSchLoop.h"
#include "search/RoSchLoopDtb.h"
#include "settings/RoUserProperty.h"
#include "ui/uimenu.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

IMPLEMENT_DYNCREATE(CCadsvSchLoop, CCadCommandServer)

namespace {

constexpr UINT kLoopPrompts[] = {18128, 18129, 18130, 0, 18131, 18094, 18097, 18215};
// Which prompt each replacement text stands for (text 0 also replaces prompt 7).
constexpr int kLoopReplaced[] = {0, 1, 2, 4, 5, 6};

enum : DWORD {
  kCondStart = 0x1,
  kCondFirstElem = 0x2,
  kCondArea = 0x4,
  kCondArea1 = 0x8,
  kCondEndPoint = 0x10,
  kCondArea2 = 0x40,
  kCondSkipStart = 0x80,
  kCondClosed = 0x1000,
  kCondFixedClose = 0x2000,
  kCondAreaClosed = 0x80000,
  kCondPassPoints = 0x80000000,
};
enum : DWORD { kOpManual = 0x1000, kOpContinue = 0x2000, kOpLauncherMenu = 0x8000 };

int TipPoints(const CRoDtbRecord& rec, DPoint* s, DPoint* e) {
  DtLine l{};
  if (rec.GetDtLine(&l)) return *s = l.start, *e = l.end, 1;
  DtArc a{};
  if (rec.GetDtArc(&a)) return CDtArc(a).GetTipPoint(s, e);
  DtEllipse el{};
  if (rec.GetDtEllipse(&el)) return CDtEllipse(el).GetTipPoint(s, e);
  CDtPolyLine p;
  if (rec.GetDtPolyLine(&p)) return p.GetTipPoint(s, e);
  return 0;
}

// The crossings of the loop's last element with another element that lie on
// both; a node is crossed piece by piece.
int CrossingsWith(const CRoDtbRecord& last, const CRoDtbRecord& elem, CDPointArray* out) {
  out->RemoveAll();
  if (last.IsNodeType()) return CRoSchLoop::GetCrossPoint(last, elem, out);
  CDPointArray pts;
  CWordArray kinds;
  const int n = last.GetCrossPoint(elem, &pts, kinds);
  for (int i = 0; i < n && i < pts.GetSize(); ++i)
    if (i >= kinds.GetSize() || kinds[i] != 0) out->Add(pts[i]);
  return static_cast<int>(out->GetSize());
}

}  // namespace

CCadsvSchLoop::CCadsvSchLoop() : m_pDisp(new CRoWorkDtb()) {}

CCadsvSchLoop::~CCadsvSchLoop() {
  m_pDisp->Close();
  delete m_pDisp;
}

int CCadsvSchLoop::LoopEmpty() const {
  CRoSchLoop* loop = Loop();
  return loop == nullptr || loop->GetSchLoopDtb()->GetCount() == 0 ? 1 : 0;
}

int CCadsvSchLoop::InputLayer() const {
  const int layer = ActiveLayer();
  return layer < 0 ? 0 : layer;
}

int CCadsvSchLoop::Report(int nEvent) {
  CCadCommand* launcher = GetCadLauncher();
  DoExit();
  if (launcher != nullptr) launcher->OnServerEvent(nEvent, 0);
  return 1;
}

// ---- Start and end

int CCadsvSchLoop::Initialize(long lArg) {
  if (!CCadCommandServer::Initialize(lArg)) return 0;
  CRoNavi* navi = GetNavi();
  CRoElemMask mask = navi->GetElemMask();
  mask.SetCommonON(1);
  mask.SetEtypeOFF(DTB_ETYPE_POINT | DTB_ETYPE_CHAR, 0);
  mask.SetNodeDimON(0);
  mask.SetNodeSymOFF(0);
  mask.SetNodeHatOFF(0);
  mask.SetNodePicOFF(0);
  mask.SetNodeFigOFF(0);
  navi->SetElemMask(mask);
  auto* block = brask::LookupTokenAs<CadsvSchLoopParam>(lArg, kTokenKindSchLoopParam);
  if (block == nullptr || block->SchLoop == nullptr) return 0;
  InitParam(block);
  return Init();
}

int CCadsvSchLoop::InitParam(CadsvSchLoopParam* pParam) {
  m_pParam = pParam;
  for (int k = 0; k < 8; ++k) m_prompts[k] = k == 3 ? CString() : roManagerString(kLoopPrompts[k]);
  for (int t = 0; t < 6; ++t)
    if (pParam->Msg[t] != nullptr) m_prompts[kLoopReplaced[t]] = pParam->Msg[t];
  if (pParam->Msg[0] != nullptr) m_prompts[7] = pParam->Msg[0];
  m_dwOperation = pParam->Operation;
  m_dwCondition = pParam->Condition;
  m_bManual = (pParam->OpMode & kOpManual) ? 1 : 0;
  m_bContinue = (pParam->OpMode & kOpContinue) ? 1 : 0;
  m_nAreaMode = static_cast<int>(pParam->OpMode & 0xF);
  if ((m_nAreaMode == 1 && !(m_dwCondition & kCondArea1)) || (m_nAreaMode == 2 && !(m_dwCondition & kCondArea2)) ||
      !LoopEmpty())
    m_nAreaMode = 0;
  if (pParam->ElemFilter != nullptr) {
    GetNavi()->SetElemMask(*pParam->ElemFilter);
    GetNavi()->GetSchPtr()->SetElemMask(*pParam->ElemFilter);
  }
  return 1;
}

int CCadsvSchLoop::Init() {
  CRoSch* sch = GetNavi()->GetSchPtr();
  if (sch->GetFig() == nullptr) sch->SetFig(GetCadFig());
  CRoSchLoop* loop = Loop();
  return loop->Init(sch, m_dwCondition, loop->GetErrDist()) ? 1 : 1;
}

void CCadsvSchLoop::TermParam() {
  if (m_pParam == nullptr) return;
  if (m_pParam->ElemFilter != nullptr) *m_pParam->ElemFilter = GetNavi()->GetElemMask();
  DWORD mode = (m_pParam->OpMode & ~0xFul & ~(kOpManual | kOpContinue)) | static_cast<DWORD>(m_nAreaMode);
  if (m_bManual) mode |= kOpManual;
  if (m_bContinue) mode |= kOpContinue;
  m_pParam->OpMode = mode;
}

int CCadsvSchLoop::OnRun() {
  CRoCommand* launcher = GetCommandClient();
  if (launcher == nullptr) return 0;
  launcher->Sleep(1);
  if (!launcher->IsSleeping(2)) launcher->Sleep(2);
  m_pDisp->SetOrder(6);
  m_pDisp->SetColorNo(0x10002);
  m_pDisp->SetCondition(0x20001);
  InitOperation(0);
  return 1;
}

int CCadsvSchLoop::Terminate() {
  TermParam();
  m_pDisp->Close();
  return CCadCommandServer::Terminate();
}

int CCadsvSchLoop::Sleep(DWORD dwLevel) {
  const int r = CCadCommandServer::Sleep(dwLevel);
  m_pDisp->Sleep();
  return r;
}

int CCadsvSchLoop::Resume(DWORD dwLevel) {
  CCadCommandServer::Resume(dwLevel);
  m_pDisp->Resume();
  return 2;
}

void CCadsvSchLoop::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  CCadCommandServer::OnDraw(pWnd, pDC, order);
  if (m_pDisp->GetDtbTemp() != nullptr) m_pDisp->Draw(-1);
}

// ---- States

int CCadsvSchLoop::StartApplies() const {
  return (m_dwCondition & (kCondStart | kCondArea)) && LoopEmpty() &&
         (!(m_dwCondition & kCondSkipStart) || m_nAreaMode != 0);
}

int CCadsvSchLoop::InitOperation(int nIndex) {
  TermOperation();
  // A new state shows its own feedback from the next move on.
  m_lastHover = SchPoint{};
  const int state = CCadCommand::InitOperation(nIndex);
  switch (state) {
    case 0: InitOperationStartPointelem(); break;
    case 1: InitOperationLoopElem(); break;
    case 2: InitOperationEndPoint(); break;
    case 3: InitOperationRect2(); break;
    default: break;
  }
  return GetOpIndex();
}

void CCadsvSchLoop::TermOperation() {
  if (GetOpIndex() == 0) TermOperationStartPointelem();
  CCadCommandServer::TermOperation();
}

int CCadsvSchLoop::InitOperationStartPointelem() {
  Reset();
  if (!StartApplies()) {
    CCadCommand::InitOperation(1);
    return InitOperationLoopElem();
  }
  int flags = (m_dwCondition & 0x5) == 0x4 ? 0x103 : 0x3;
  if (m_nAreaMode == 1) flags &= ~0x2;
  if (m_nAreaMode == 2) {
    flags = (flags & ~0x103) | 0x10101;
    if (roGetUserProperty()->IsRect1Cross()) {
      const StLine none{{0, 0}, 0};
      GetRubber()->SetStLine(GetCadFig(), &none, 1, 1, 4, 0.0);
    }
  }
  flags |= static_cast<int>(m_dwOperation);
  // With loops fixed, a fix ends the search and reports them: the step offers it.
  if (Loop()->GetCountFixedLoop() > 0) flags |= opFixed;
  m_pDisp->Close();
  m_pDisp->Open(GetCadFig(), 6, 0x10002, 0x20001);
  SetOperation(flags, static_cast<int>(m_pParam->SchMode), 0);
  CRoSch* sch = GetNavi()->GetSchPtr();
  sch->SetSchElemEntryCheckFunc(&CRoSchLoop::SchElemEntryCheckFunc);
  sch->SetSchPointEntryCheckFunc(nullptr);
  GetNavi()->ElemMaskEnable(1);
  int prompt = 0;
  if (m_nAreaMode == 1) {
    prompt = 4;
    sch->SetSchPointEntryCheckFunc(&SchElemEntryCheckFuncAreaInOut);
  } else if (m_nAreaMode == 2) {
    prompt = 5;
  } else if ((m_dwCondition & 0x5) == 0x4) {
    prompt = 7;
  }
  SetStatusString(m_prompts[prompt]);
  return 1;
}

void CCadsvSchLoop::TermOperationStartPointelem() {
  GetRubber()->Reset(1);
  GetNavi()->GetSchPtr()->SetSchPointEntryCheckFunc(nullptr);
}

int CCadsvSchLoop::InitOperationLoopElem() {
  CRoSchLoop* loop = Loop();
  CRoSchLoopDtb* cur = loop->GetSchLoopDtb();
  const int base = (m_dwCondition & kCondPassPoints) && m_nAreaMode == 0 ? 3 : 2;
  int flags = base;
  CRoDtbRecord last;
  const int count = cur->GetCount();
  const int singlePoint = count == 1 && cur->GetLastElem(&last) && last.IsPointType();
  if (count == 0 || singlePoint) {
    flags = static_cast<int>(m_dwOperation) | base | (singlePoint ? 0x10 : 0);
    // An empty loop after loops fixed: a fix ends the search and reports them.
    if (count == 0 && loop->GetCountFixedLoop() > 0) flags |= opFixed;
  } else if (m_bStart) {
    flags = base | 0x50;
  } else {
    if (count == 1 && cur->GetStartPointFlag()) {
      m_start = cur->GetFirstPoint();
      m_bStart = 1;
      GetInputDtb()->Write(InputLayer(), CRoElem(&m_start), nullptr, -1, 0, 0);
    }
    flags = base | 0x70 | 0x1000;
    if ((m_dwCondition & kCondClosed) && !loop->IsClosed(-1)) flags &= ~0x20;
  }
  SetOperation(flags, static_cast<int>(m_pParam->SchMode), 0);
  GetNavi()->GetSchPtr()->SetSchElemEntryCheckFunc(&CRoSchLoop::SchElemEntryCheckFunc);
  SetStatusString(m_prompts[1]);
  return 1;
}

int CCadsvSchLoop::InitOperationEndPoint() {
  m_pDisp->Close();
  m_pDisp->Open(GetCadFig(), 6, 0x10002, 0x20001);
  SetOperation(0x73, static_cast<int>(m_pParam->SchMode), 0);
  GetNavi()->SetTarget(3, m_pParam->SchMode, 0);
  GetNavi()->GetSchPtr()->SetSchElemEntryCheckFunc(&CRoSchLoop::SchElemEntryCheckFunc);
  SetStatusString(m_prompts[2]);
  return 1;
}

int CCadsvSchLoop::InitOperationRect2() {
  const DWORD mode = m_pParam->SchMode != 0 ? m_pParam->SchMode : 0x10000;
  SetOperation(0x151, static_cast<int>(mode), 0);
  SetStatusString(m_prompts[6]);
  // Free proportions: the rectangle runs from the first corner to the pointer.
  GetRubber()->SetRect(GetCadFig(), &m_corner, 0.0, 0.0, 0.0, 0);
  return 1;
}

// ---- Events

int CCadsvSchLoop::OnCadEvent(CadEvent event, long lValue) {
  const int view = GetInputCoord()->GetViewNo();
  const int state = GetOpIndex();
  const DPoint pt = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, InputLayer(), -1);
  switch (event) {
    case eventInputCoord:
      if (state == 0) return OnCadEventInputCoordStartPoint(view, pt);
      if (state == 1) return OnCadEventInputCoordElement(view, pt);
      if (state == 2) return OnCadEventInputCoordEndPoint(view, pt);
      if (state == 3) return OnCadEventInputCoord2(view, pt);
      return 1;
    case eventInputElement: {
      SchPoint shown{};
      GetNavi()->GetSchPoint(&shown);
      const int dtb = shown.elem1.pDtb != nullptr ? shown.elem1.pDtb->GetDtbNo() : -1;
      const DPoint at = GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, -1, -1);
      if (state == 2) return OnCadEventInputElementEndPoint(view, at, dtb, GetNavi()->GetNaviElemNo());
      return OnCadEventInputElement(view, at, dtb, GetNavi()->GetNaviElemNo());
    }
    case eventOperationAutoGo: GetNavi()->Reset(); return OnCadEventOperationAutoGo();
    case eventOperationAllRecog: GetNavi()->Reset(); return OnCadEventOperationAllRecog();
    case eventMouseMove: {
      const int r = CCadCommandServer::OnCadEvent(event, lValue);
      const DPoint cursor = GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, InputLayer(), -2);
      if (state == 0) OnCadEventMouseMoveFirstElem(view, cursor);
      if (state == 1) OnCadEventMouseMoveSpToElem(view, cursor);
      if (state == 2) OnCadEventMouseMoveEpToElem(view, cursor);
      return r;
    }
    default: return CCadCommandServer::OnCadEvent(event, lValue);
  }
}

int CCadsvSchLoop::OnCadEventInputCoordStartPoint(int nView, const DPoint& pt) {
  (void)nView;
  CRoSchLoop* loop = Loop();
  CRoFig* fig = GetCadFig();
  if (m_dwCondition & kCondArea) {
    SchPoint shown{};
    GetNavi()->GetSchPoint(&shown);
    const int typed = GetInputCoord()->GetInputType() != 1;
    if ((shown.nKind == 0 || shown.nKind == SCHPOINT_ELEM) && !typed) {
      int r = 1;
      CRoSch* sch = GetNavi()->GetSchPtr();
      if (m_nAreaMode == 1) {
        CRoWaitCursor wait;
        r = loop->AreaSch2(fig, sch->GetDtb() != nullptr ? sch->GetDtb()->GetDtbNo() : -1, InputLayer(), &pt, 1);
      } else if (m_nAreaMode == 2) {
        m_corner = pt;
        InitOperation(3);
        return 1;
      } else {
        r = loop->AreaSch(fig, sch->GetDtb() != nullptr ? sch->GetDtb()->GetDtbNo() : -1, InputLayer(), &pt);
      }
      if (r == 2) {
        m_dwCondition |= kCondAreaClosed;
        return OnCadEventOperationFixed();
      }
      InitOperation(-1);
      return 1;
    }
  }
  loop->StartPointAdd(InputLayer(), &pt);
  m_start = pt;
  m_bStart = 1;
  GetInputDtb()->Write(InputLayer(), CRoElem(&pt), nullptr, -1, 0, 0);
  if ((m_dwCondition & kCondFirstElem) && !m_bManual) {
    CRoSch* sch = GetNavi()->GetSchPtr();
    SchPoint first{};
    if (sch->GetSchPointCount() > 0 && sch->GetSchPoint(0, &first) && first.nKind == SCHPOINT_TIP &&
        first.elem1.pDtb != nullptr) {
      CRoDtbRecord rec;
      if (fig->GetDtbCtrl()->Read(first.elem1.pDtb->GetDtbNo(), first.elem1.dwElemNo, &rec) >= 0 &&
          CRoSchLoop::SchElemEntryCheckFunc(sch, first.elem1.pDtb, first.elem1.dwElemNo, rec.GetDtbRecordPtr())) {
        DPoint s{}, e{};
        const int ends = TipPoints(rec, &s, &e);
        if (!rec.IsPolyLineType() || (ends && ((s.x == pt.x && s.y == pt.y) || (e.x == pt.x && e.y == pt.y))))
          OnCadEventInputElement(nView, pt, first.elem1.pDtb->GetDtbNo(), first.elem1.dwElemNo);
      }
    }
  }
  if (GetCommandClient() != nullptr && GetOpIndex() == 0) InitOperation(1);
  return 1;
}

int CCadsvSchLoop::OnCadEventInputCoordElement(int nView, const DPoint& pt) {
  (void)nView;
  if (Loop()->PassPointAdd(InputLayer(), &pt) == 0) InitOperation(-1);
  return 1;
}

int CCadsvSchLoop::GoOn(int nResult) {
  CRoSchLoop* loop = Loop();
  int r = nResult;
  if (!m_bManual && m_bContinue) {
    while (r >= 0 && r != 2) {
      // Back at the loop's first point: the walk closed the loop, as a pick closing it does.
      DPoint first{}, last{};
      if (loop->GetSchLoopDtb()->GetCount() > 1 && loop->GetSchLoopDtb()->GetLoopCurTipPoint(&first, &last) &&
          loop->GetSchLoopDtb()->IsLoopFirstPoint(&last)) {
        r = 2;
        break;
      }
      r = loop->OperationGo();
      if (r == -5) r = loop->OperationFindForward(0);
    }
  }
  return r;
}

void CCadsvSchLoop::ShowSplit(int nView, const DPoint& pt, const CRoDtbRecord& rec) {
  (void)nView;
  CRoFig* fig = GetCadFig();
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  DRect area{-1e300, -1e300, 1e300, 1e300};
  if (views != nullptr && views->GetView(nView >= 0 ? nView : 0) != nullptr)
    views->GetView(nView >= 0 ? nView : 0)->GetArea(nullptr, &area, nullptr, 0);
  const DPoint s = fig != nullptr ? fig->GetLayerCtrl()->GetScale(InputLayer()) : DPoint{1, 1};
  area = DRect{area.minX / s.x, area.minY / s.y, area.maxX / s.x, area.maxY / s.y};
  CRoDtbRecord first(rec), second(rec);
  GetClipDir(&area, &pt, &first, &second);
  first.SetTip(0, 0);
  second.SetTip(0, 129);
  m_pDisp->Write(first, -1, 0, 0);
  m_pDisp->Write(second, -1, 0, 0);
  m_pDisp->Draw(-1);
}

int CCadsvSchLoop::OnCadEventInputElement(int nView, const DPoint& pt, int nDtb, DWORD dwElemNo) {
  CRoSchLoop* loop = Loop();
  CRoFig* fig = GetCadFig();
  CRoWaitCursor wait;
  CRoDtbRecord rec;
  if (fig == nullptr || dwElemNo == 0 || fig->GetDtbCtrl()->Read(nDtb, dwElemNo, &rec) < 0) return 1;
  int r;
  if (!LoopEmpty()) {
    if (m_bStart && (loop->GetCondition() & 0x2)) {
      DPoint s{}, e{};
      if (!rec.IsOnLine(&m_start, 0)) return 1;
      (void)s, (void)e;
    }
    r = loop->ElemAdd(&pt, &rec, 1, !m_bManual);
    if (r == -2) {
      CDWordArray list;
      if (loop->LoopElemFindReverseConnect(rec, &list) > 0) {
        DPoint lastS{}, lastE{};
        CRoDtbRecord lastRec;
        loop->GetLastElem(&lastRec);
        TipPoints(lastRec, &lastS, &lastE);
        for (int i = static_cast<int>(list.GetSize()) - 1; i >= 0; --i) {
          CRoDtbRecord link;
          if (fig->GetDtbCtrl()->Read(nDtb, list[i], &link) < 0) break;
          DPoint s{}, e{}, at{};
          if (TipPoints(link, &s, &e))
            at = std::hypot(s.x - lastE.x, s.y - lastE.y) <= std::hypot(e.x - lastE.x, e.y - lastE.y) ? s : e;
          else
            CRoSchLoop::GetElemMidPoint(link, &at);
          // The pieces between are known: no walk of its own between them.
          if (loop->ElemAdd(&at, &link, i == static_cast<int>(list.GetSize()) - 1 ? 1 : 0, 0) < 0) break;
          loop->GetLastElem(&lastRec);
          TipPoints(lastRec, &lastS, &lastE);
        }
        r = loop->ElemAdd(&pt, &rec, 1, !m_bManual);
      }
    }
  } else {
    const DPoint at = GetInputCoord()->GetPoint(CRoInputCoord::POINT_CURSOR, InputLayer(), -1);
    CRoFig* f = fig;
    CRoViewCtrl* views = f->GetViewCtrl();
    DRect area{-1e300, -1e300, 1e300, 1e300};
    if (views != nullptr && views->GetView(nView >= 0 ? nView : 0) != nullptr)
      views->GetView(nView >= 0 ? nView : 0)->GetArea(nullptr, &area, nullptr, 0);
    const DPoint s = f->GetLayerCtrl()->GetScale(InputLayer());
    area = DRect{area.minX / s.x, area.minY / s.y, area.maxX / s.x, area.maxY / s.y};
    CRoDtbRecord first(rec), second(rec);
    GetClipDir(&area, &at, &first, &second);
    DPoint start{}, end{};
    if (!TipPoints(first, &start, &end)) start = at;
    r = loop->ElemAdd(&start, &first, 1, !m_bManual);
  }
  r = GoOn(r);
  if (r < 0) return 1;
  m_bStart = 0;
  GetInputDtb()->Close();
  GetInputDtb()->Open(fig);
  if (r == 2) return OnCadEventOperationFixed();
  InitOperation(1);
  return 1;
}

void CCadsvSchLoop::ClearFeedback() {
  if (m_pDisp->GetDtbTemp() == nullptr) return;
  m_pDisp->Erase(-1);
  m_pDisp->RemoveAll();
}

// Whether the element under the pointer is the one hovered last, whose
// feedback then stays; otherwise the feedback goes and the element (or
// nothing) is remembered.
bool CCadsvSchLoop::SameHover(const SchPoint& shown, bool bElement) {
  if (bElement && m_lastHover.elem1.pDtb == shown.elem1.pDtb && m_lastHover.elem1.dwElemNo == shown.elem1.dwElemNo)
    return true;
  ClearFeedback();
  m_lastHover = bElement ? shown : SchPoint{};
  return false;
}

int CCadsvSchLoop::OnCadEventMouseMoveFirstElem(int nView, const DPoint& pt) {
  SchPoint shown{};
  GetNavi()->GetSchPoint(&shown);
  const bool element = LoopEmpty() && shown.nKind == SCHPOINT_ELEM && shown.elem1.pDtb != nullptr;
  if (SameHover(shown, element) || !element) return 1;
  CRoDtbRecord rec;
  if (GetCadFig()->GetDtbCtrl()->Read(shown.elem1.pDtb->GetDtbNo(), shown.elem1.dwElemNo, &rec) < 0) return 1;
  ShowSplit(nView, pt, rec);
  return 1;
}

int CCadsvSchLoop::OnCadEventMouseMoveSpToElem(int nView, const DPoint& pt) {
  (void)nView;
  SchPoint shown{};
  GetNavi()->GetSchPoint(&shown);
  const bool element = m_bStart && shown.nKind == SCHPOINT_ELEM && shown.elem1.pDtb != nullptr;
  if (SameHover(shown, element) || !element) return 1;
  CRoDtbRecord rec;
  if (GetCadFig()->GetDtbCtrl()->Read(shown.elem1.pDtb->GetDtbNo(), shown.elem1.dwElemNo, &rec) < 0) return 1;
  // The element as the start point extends it; nothing when it cannot be.
  if (Loop()->GetSchLoopDtb()->ExtendPointToElem(&m_start, &pt, &rec) != 0) return 1;
  rec.SetTip(0, 129);
  m_pDisp->Write(rec, -1, 0, 0);
  if (!(Loop()->GetCondition() & 0x2)) {
    DPoint s{}, e{};
    if (TipPoints(rec, &s, &e)) {
      CRoDtbRecord line(rec);
      const DtLine l{m_start, s};
      line.SetDtLine(&l);
      line.SetLineStyle(1);
      line.SetTip(0, 0);
      m_pDisp->Write(line, -1, 0, 0);
    }
  }
  m_pDisp->Draw(-1);
  return 1;
}

int CCadsvSchLoop::OnCadEventInputCoordEndPoint(int nView, const DPoint& pt) {
  (void)nView;
  if (Loop()->EndPointAdd(InputLayer(), &pt) == 0) return OnCadEventOperationFixed();
  return 1;
}

int CCadsvSchLoop::OnCadEventInputElementEndPoint(int nView, const DPoint& pt, int nDtb, DWORD dwElemNo) {
  CRoDtbRecord rec, last;
  CRoFig* fig = GetCadFig();
  if (fig->GetDtbCtrl()->Read(nDtb, dwElemNo, &rec) < 0 || !Loop()->GetLastElem(&last)) return InitOperation(-1), 1;
  CDPointArray crossings;
  if (CrossingsWith(last, rec, &crossings) == 0) return InitOperation(-1), 1;
  DPoint best = crossings[0];
  for (int i = 1; i < crossings.GetSize(); ++i)
    if (std::hypot(crossings[i].x - pt.x, crossings[i].y - pt.y) < std::hypot(best.x - pt.x, best.y - pt.y))
      best = crossings[i];
  return OnCadEventInputCoordEndPoint(nView, best);
}

int CCadsvSchLoop::OnCadEventMouseMoveEpToElem(int nView, const DPoint& pt) {
  (void)nView;
  ClearFeedback();
  CRoDtbRecord last;
  if (!Loop()->GetLastElem(&last)) return 1;
  DPoint target = pt;
  SchPoint shown{};
  GetNavi()->GetSchPoint(&shown);
  if (shown.nKind == SCHPOINT_ELEM && shown.elem1.pDtb != nullptr) {
    // Over an element the end point is its crossing with the last element
    // nearest to the pointer, as a click there gives it; none shows nothing.
    CRoDtbRecord over;
    CDPointArray crossings;
    if (GetCadFig()->GetDtbCtrl()->Read(shown.elem1.pDtb->GetDtbNo(), shown.elem1.dwElemNo, &over) < 0 ||
        CrossingsWith(last, over, &crossings) == 0)
      return 1;
    target = crossings[0];
    for (int i = 1; i < crossings.GetSize(); ++i)
      if (std::hypot(crossings[i].x - pt.x, crossings[i].y - pt.y) < std::hypot(target.x - pt.x, target.y - pt.y))
        target = crossings[i];
  } else if (shown.nKind != 0) {
    target = shown.pt;
  }
  // The last element keeps its start and ends at the foot, as the end point would leave it.
  if (Loop()->GetSchLoopDtb()->ExtendPointToElem(&target, nullptr, &last) != 0) return 1;
  last.SetTip(0, 129);
  m_pDisp->Write(last, -1, 0, 0);
  m_pDisp->Draw(-1);
  return 1;
}

namespace RoCadsvSchLoop_detail {

struct OutLineRun {
  CRoSchLoop* loop;
  CRoFig* fig;
  int dtbNo;
  int result;
};

int OutLineBody(CRoSyncUI* pSync, long lData) {
  auto* run = reinterpret_cast<OutLineRun*>(lData);
  run->result = run->loop->OutLineSch(run->fig, run->dtbNo, -1, 1, 0, pSync);
  return 1;
}

}  // namespace RoCadsvSchLoop_detail

int CCadsvSchLoop::RunOutLineSch(CRoFig* pFig, int dtbNo) {
  using namespace RoCadsvSchLoop_detail;
  // A long search shows its progress after a second and may be cancelled;
  // a cancelled one leaves the fixed loops as they were.
  OutLineRun run{Loop(), pFig, dtbNo, -1};
  CRoDlgProgress progress(nullptr);
  progress.SetShowDelay(kOutLineProgressDelayMs);
  progress.DoModal(roManagerString(18136), OutLineBody, reinterpret_cast<long>(&run), 0);
  return run.result;
}

int CCadsvSchLoop::OnCadEventInputCoord2(int nView, const DPoint& pt) {
  (void)nView;
  const DRect rect{std::min(m_corner.x, pt.x), std::min(m_corner.y, pt.y), std::max(m_corner.x, pt.x),
                   std::max(m_corner.y, pt.y)};
  GetRubber()->Reset(1);
  CRoFig* fig = GetCadFig();
  CRoWaitCursor wait;
  CRoWorkDtb found;
  found.Open(fig, 5, 0x10002, 512);
  CRoSch* sch = GetNavi()->GetSchPtr();
  CRoFig* savedFig = sch->GetFig();
  CRoDtb* savedDtb = sch->GetDtb();
  const DWORD savedMode = sch->GetMode();
  sch->SetMode(0x2000000, (savedMode & ~0x01010000ul) | 0x20000);
  CRoGroupSch group;
  group.Attach(&found);
  group.SchRect(sch, fig, -1, &rect, roGetUserProperty()->IsGroupXor());
  group.Detach();
  sch->SetFig(savedFig);
  sch->SetDtb(savedDtb);
  sch->SetMode(savedMode);
  if (found.GetCount() > 0 && found.GetDtbTemp() != nullptr && RunOutLineSch(fig, found.GetDtbTemp()->GetDtbNo()) == 2) {
    found.Close();
    ClearFeedback();
    return OnCadEventOperationFixed();
  }
  found.Close();
  InitOperation(0);
  return 1;
}

// ---- Operations

int CCadsvSchLoop::OnCadEventOperationFixed() {
  const DWORD sel = (m_dwCondition >> 20) & 0xF;
  const int mode = sel == 1 ? 0 : sel == 2 ? 2 : 1;
  const int areaClosed = (m_dwCondition & kCondAreaClosed) ? 1 : 0;
  m_dwCondition &= ~kCondAreaClosed;
  ClearFeedback();
  m_lastHover = SchPoint{};
  CRoSchLoop* loop = Loop();
  if ((m_dwCondition & kCondClosed) && !LoopEmpty()) {
    DPoint first{}, last{};
    loop->GetSchLoopDtb()->GetLoopCurTipPoint(&first, &last);
    const double tol = loop->GetErrDist();
    if (std::fabs(first.x - last.x) > tol || std::fabs(first.y - last.y) > tol) return 1;
  }
  if (!LoopEmpty() || loop->GetCountFixedLoop() == 0) {
    const int r = loop->OperationFixed(1, (m_dwCondition & kCondFixedClose) ? 1 : 0,
                                       mode | (areaClosed ? static_cast<int>(kCondAreaClosed) : 0));
    if (r == 5) return Report(eventOperationFixed);
    // A loop fixed (0) or taken again (6): the next loop starts.
    if (r == 0 || r == 6) return InitOperation(0), 1;
    return 1;
  }
  return Report(eventOperationFixed);
}

int CCadsvSchLoop::OnCadEventOperationBackStartPoint() { return Report(eventOperationBack); }

int CCadsvSchLoop::OnCadEventOperationBackEndPoint() { return InitOperation(1), 1; }

int CCadsvSchLoop::OnCadEventOperationBackInputCoord2() { return InitOperation(0), 1; }

int CCadsvSchLoop::OnCadEventOperationBack() {
  switch (GetOpIndex()) {
    case 0: return OnCadEventOperationBackStartPoint();
    case 2: return OnCadEventOperationBackEndPoint();
    case 3: return OnCadEventOperationBackInputCoord2();
    default: break;
  }
  if (Loop()->OperationBack(1) < 0) return Report(eventOperationBack);
  if (!LoopEmpty()) return InitOperation(-1), 1;
  if (!StartApplies()) return Report(eventOperationBack);
  InitOperation(0);
  return 1;
}

int CCadsvSchLoop::OnCadEventOperationRestart() {
  m_bStart = 0;
  const int emptyLoop = GetOpIndex() == 1 && LoopEmpty();
  return Report(emptyLoop ? eventOperationCancel : eventOperationRestart);
}

int CCadsvSchLoop::OnCadEventOperationCancel() { return Report(eventOperationCancel); }

int CCadsvSchLoop::OnCadEventOperationAutoGo() {
  CRoSchLoop* loop = Loop();
  int r = loop->OperationFindForward(1);
  if (r == 2) return OnCadEventOperationFixed();
  if (!m_bManual) {
    // The walk goes on from the forward step only when that step was taken.
    while (r >= 0 && r != 2) {
      DPoint first{}, last{};
      if (loop->GetSchLoopDtb()->GetLoopCurTipPoint(&first, &last) && loop->GetSchLoopDtb()->IsLoopFirstPoint(&last))
        break;
      r = loop->OperationGo();
      if (r == -5) r = loop->OperationFindForward(0);
      if (!m_bContinue) break;
    }
    if (r == 2) return OnCadEventOperationFixed();
  }
  InitOperation(1);
  return 1;
}

int CCadsvSchLoop::OnCadEventOperationAllRecog() {
  const int r = Loop()->OperationGo();
  if (r == 2) return OnCadEventOperationFixed();
  InitOperation(1);
  return 1;
}

int CCadsvSchLoop::OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) {
  CCadCommand* sub = GetCommandServer() != nullptr && IsCadCommand(GetCommandServer())
                         ? static_cast<CCadCommand*>(GetCommandServer())
                         : this;
  int flags = 0;
  sub->GetOperation(&flags, nullptr, nullptr);
  SchPoint shown{};
  GetNavi()->GetSchPoint(&shown);
  if ((flags & opAutoGo) && !(flags & opPoint) && roGetUserProperty()->IsNavigation() &&
      (shown.nKind != SCHPOINT_ELEM || shown.elem1.dwElemNo == 0)) {
    // The step is this server's, whichever command offers it.
    OnCadEvent(eventOperationAutoGo, 0);
    return 0;
  }
  return CCadCommandServer::OnLButtonDown(pWnd, nFlags, pt);
}

int CCadsvSchLoop::OnCadEventChangedFigure() {
  m_pDisp->Close();
  Loop()->SetFig(GetCadFig());
  InitOperation(0);
  return CCadCommandServer::OnCadEventChangedFigure();
}

int CCadsvSchLoop::OnCadEventChangedLayer(int nLayer) {
  Loop()->Reset();
  // The reset lets go of the search and the drawing: the loop search takes
  // them again, so that it goes on searching and its stores close with the drawing.
  Init();
  InitOperation(0);
  return CCadCommandServer::OnCadEventChangedLayer(nLayer);
}

int CCadsvSchLoop::OnCadEventCloseFigure(CRoFig* pFig) {
  m_pDisp->FigClose(pFig);
  Loop()->FigClose(pFig);
  return 1;
}

// ---- Helpers

int CCadsvSchLoop::GetClipDir(const DRect* pRect, const DPoint* pPoint, CRoDtbRecord* pFirst, CRoDtbRecord* pSecond) {
  if (pFirst == nullptr || pSecond == nullptr) return 0;
  const int dir = CCadCommand::GetClipDir(pRect, pPoint, *pFirst, pSecond);
  if (dir) {
    pFirst->Turn();
    pSecond->Turn();
  }
  return dir;
}

int CCadsvSchLoop::SchElemEntryCheckFuncAreaInOut(CRoSch*, SchPoint* pPoint) {
  return pPoint != nullptr && (pPoint->nKind & 0x8) ? 0 : 1;
}

int CCadsvSchLoop::RubberWrite(int nView, CRoRubber* pRubber, const CRoDtbRecord& rec) {
  CRoFig* fig = GetCadFig();
  if (pRubber == nullptr || fig == nullptr) return 0;
  DtLine l{};
  DtArc a{};
  DtEllipse e{};
  if (rec.GetDtLine(&l)) {
    pRubber->SetLine(fig, &l.start, 0, 0.0, 0.0, 0.0, 0);
    DPoint at = l.end;
    return pRubber->Disp(fig, nView, InputLayer(), &at);
  }
  if (rec.GetDtArc(&a)) {
    pRubber->SetArc(fig, &a, 0, 0.0, 0);
    DPoint at{a.center.x + a.radius, a.center.y};
    return pRubber->Disp(fig, nView, rec.GetLayNo(), &at);
  }
  if (rec.GetDtEllipse(&e)) {
    pRubber->SetEllipse(fig, &e, 0);
    const double r = e.rotation * M_PI / 180.0;
    DPoint at{e.center.x + e.radius1 * std::cos(r), e.center.y + e.radius1 * std::sin(r)};
    return pRubber->Disp(fig, nView, rec.GetLayNo(), &at);
  }
  return 0;
}

// ---- Context menu

int CCadsvSchLoop::OnAppendContextMenu(CMenu* pMenu, int& nPos) {
  if (pMenu == nullptr) return 0;
  auto item = [&](UINT id, LPCSTR text, bool checked) {
    pMenu->InsertMenu(static_cast<UINT>(nPos++), MF_BYPOSITION | MF_STRING | (checked ? MF_CHECKED : 0), id, text);
  };
  if (CRoCommandRuntime* go = roGetCommandManager()->GetRuntime("CCadEventOperationAutoGo"))
    item(static_cast<UINT>(go->GetMenuID()), go->GetString(1), false);
  else
    ++nPos, pMenu->InsertMenu(static_cast<UINT>(nPos - 1), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  item(idManual, roManagerString(18132), !m_bManual);
  item(idContinue, roManagerString(18133), !m_bContinue);
  item(idEndPoint, roManagerString(18134), false);
  item(idArea, roManagerString(18135), m_nAreaMode == 1);
  item(idOutlines, roManagerString(18136), m_nAreaMode == 2);
  CRoCommand* launcher = GetCommandClient();
  if ((m_pParam->OpMode & kOpLauncherMenu) && launcher != nullptr)
    return launcher->OnAppendContextMenu(pMenu, nPos) + 6;
  return CCadCommandServer::OnAppendContextMenu(pMenu, nPos, 47007) + 6;
}

void CCadsvSchLoop::OnUpdateUISubMenu(CCmdUI* pCmdUI) {
  CRoSchLoop* loop = Loop();
  switch (pCmdUI->m_nID) {
    case idManual: pCmdUI->Enable(m_nAreaMode == 0); return;
    case idContinue: pCmdUI->Enable(!m_bManual && m_nAreaMode == 0); return;
    case idEndPoint:
      pCmdUI->Enable((m_dwCondition & kCondEndPoint) && !LoopEmpty() && IsOperationFixed());
      return;
    case idArea: pCmdUI->Enable((m_dwCondition & kCondArea1) && LoopEmpty()); return;
    case idOutlines: pCmdUI->Enable((m_dwCondition & kCondArea2) && LoopEmpty()); return;
    case idCancelFixed: pCmdUI->Enable(loop->GetCountFixedLoop() > 0); return;
    default:
      if ((m_pParam->OpMode & kOpLauncherMenu) && GetCommandClient() != nullptr) {
        GetCommandClient()->OnUpdateUISubMenu(pCmdUI);
        return;
      }
      pCmdUI->Enable(TRUE);
      CCadCommandServer::OnUpdateUISubMenu(pCmdUI);
      return;
  }
}

void CCadsvSchLoop::OnSelectSubMenu(UINT nID) {
  switch (nID) {
    case idManual: m_bManual = !m_bManual, InitOperation(-1); return;
    case idContinue: m_bContinue = !m_bContinue, InitOperation(-1); return;
    case idEndPoint: InitOperation(2); return;
    case idArea: m_nAreaMode = m_nAreaMode == 1 ? 0 : 1, InitOperation(0); return;
    case idOutlines: m_nAreaMode = m_nAreaMode == 2 ? 0 : 2, InitOperation(0); return;
    case idCancelFixed:
      if (Loop()->GetCountFixedLoop() > 0) Loop()->GetFixedDtb()->Back(1);
      return;
    default:
      if ((m_pParam->OpMode & kOpLauncherMenu) && GetCommandClient() != nullptr) {
        GetCommandClient()->OnSelectSubMenu(nID);
        return;
      }
      CCadCommandServer::OnSelectSubMenu(nID);
  }
}
