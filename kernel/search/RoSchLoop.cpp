// The loop search: lifecycle, fixed-loop nodes, the interactive operations
// and fixing a traced loop.
#include "search/RoSchLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "elements/RoElemArray.h"
#include "figure/RoFig.h"
#include "geometry/DtPolyLine.h"
#include "search/RoLoop.h"
#include "search/RoSch.h"
#include "search/RoSchLoopDtbUtil.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoSchLoop, CRoFigObject)

CRoSchLoop::CRoSchLoop() {
  m_fixedDtb.SetOrder(5);
  m_fixedDtb.SetColorNo(0x50002);
  m_fixedDtb.CRoWorkDtb::SetCondition(0x20107);
  m_loopDtb.SetOrder(5);
  m_loopDtb.SetColorNo(0x50003);
  m_loopDtb.CRoWorkDtb::SetCondition(0x20107);
  m_area.SetSchLoopDtb(&m_loopDtb);
}

CRoSchLoop::~CRoSchLoop() {
  m_fixedDtb.Close();
  m_loopDtb.Close();
}

void CRoSchLoop::SetFig(CRoFig* pFig) {
  if (pFig == GetFig()) return;
  m_fixedDtb.Close();
  m_loopDtb.Close();
  m_area.SetFig(pFig);
  CRoFigObject::SetFig(pFig);
  if (pFig != nullptr) {
    m_fixedDtb.Open(pFig);
    m_loopDtb.Open(pFig);
    m_loopDtb.Reset();
  }
}

int CRoSchLoop::SetSch(CRoSch* pSch) {
  if (m_pSch != nullptr && pSch != nullptr && m_pSch->GetFig() != pSch->GetFig()) {
    m_fixedDtb.Close();
    m_loopDtb.Reset();
    CRoFigObject::SetFig(nullptr);
    m_pSch = nullptr;
  }
  if (pSch != nullptr) {
    SetFig(pSch->GetFig());
    pSch->SetSchElemEntryCheckFunc(SchElemEntryCheckFunc);
  }
  m_pSch = pSch;
  return 1;
}

int CRoSchLoop::SchElemEntryCheckFunc(CRoSch*, CRoDtb*, DWORD, const DtbRecord*) { return 1; }

int CRoSchLoop::Reset() {
  m_fixedDtb.Close();
  m_loopDtb.Reset();
  CRoFigObject::SetFig(nullptr);
  // The search object belongs to whoever drove the search and may be gone:
  // the area search lets go of it too.
  m_area.SetSch(nullptr);
  m_pSch = nullptr;
  return 1;
}

int CRoSchLoop::Init(CRoSch* pSch, unsigned long condition, double errDist) {
  SetSch(pSch);
  m_loopDtb.SetCondition(condition);
  if (errDist > 0) m_loopDtb.SetErrDist(errDist);
  m_area.SetSch(pSch);
  return 1;
}

int CRoSchLoop::Sleep(unsigned long) {
  m_fixedDtb.Sleep();
  m_loopDtb.Sleep();
  return 1;
}

int CRoSchLoop::Resume(unsigned long) {
  m_loopDtb.Resume();
  m_fixedDtb.Resume();
  return 1;
}

int CRoSchLoop::FigClose(CRoFig* pFig) {
  if (pFig == nullptr) return 0;
  if (pFig != GetFig()) {
    // A reset lets go of the drawing, not of the loop store opened on it.
    m_fixedDtb.FigClose(pFig);
    m_loopDtb.FigClose(pFig);
    m_area.FigClose(pFig);
    return 0;
  }
  m_fixedDtb.Close();
  m_loopDtb.Reset();
  CRoFigObject::SetFig(nullptr);
  m_pSch = nullptr;
  m_fixedDtb.FigClose(pFig);
  m_loopDtb.FigClose(pFig);
  m_area.FigClose(pFig);
  return 1;
}

// ---------------------------------------------------------------------------
// Node records

int CRoSchLoop::NodeBegin(unsigned long* pAddress, int dir, unsigned long flags, const DRect* rect, double length,
                          double area, int option) {
  CRoDtbCtrl* ctrl = GetFig() != nullptr ? GetDtbCtrl() : nullptr;
  if (m_fixedDtb.GetDtbTemp() == nullptr || ctrl == nullptr) return 0;
  SchLoopNodeInfo info{dir, static_cast<uint32_t>(flags), rect != nullptr ? *rect : DRect{1, 1, -1, -1}, length, area};
  CRoDtbRecord node;
  node.SetDtNode(kNodeName);
  node.SetCondition(0);
  node.SetLayNo(0xFFFF);
  node.SetExAttr(kNodeAttrName, &info, sizeof info);
  const int address = m_fixedDtb.Write(node, -1, 0, option);
  if (address < 1) return 0;
  if (ctrl->NodeBegin(m_fixedDtb.GetDtbTemp()->GetDtbNo(), static_cast<DWORD>(address)) < 0) return 0;
  if (pAddress != nullptr) *pAddress = static_cast<unsigned long>(address);
  return 1;
}

int CRoSchLoop::NodeEnd() {
  CRoDtbCtrl* ctrl = GetFig() != nullptr ? GetDtbCtrl() : nullptr;
  if (m_fixedDtb.GetDtbTemp() == nullptr || ctrl == nullptr) return 0;
  const int no = m_fixedDtb.GetDtbTemp()->GetDtbNo();
  if (ctrl->GetPtr(no) == nullptr) return 0;
  return ctrl->NodeEnd(no, -1) > 0 ? 1 : 0;
}

unsigned long CRoSchLoop::WriteDtbFix(int layNo, const CRoLoop& loop, const LinAttr* pAttr, int option) {
  CRoElemArray chain;
  chain.Copy(loop);
  AreaMoments m{};
  chain.AnalizeLoop(&m);
  DRect rect{1, 1, -1, -1};
  loop.GetMaxRect(&rect);
  unsigned long address = 0;
  if (!NodeBegin(&address, loop.GetDir(), loop.IsClose() ? kNodeClosed : 0, &rect, m.length, std::fabs(m.area), 1))
    return 0;
  m_fixedDtb.Write(layNo, static_cast<const CDtArcLine&>(loop), pAttr, option, -1, 0, 0);
  NodeEnd();
  return address;
}

unsigned long CRoSchLoop::WriteDtbFix(int layNo, CRoElemArray& elems, const LinAttr* pAttr, int value) {
  DRect rect{1, 1, -1, -1};
  elems.GetMaxRect(&rect);
  double length = elems.GetLength();
  if (!(length > 0)) length = 0;
  unsigned long address = 0;
  if (!NodeBegin(&address, elems.CheckDir(0), elems.IsClose() ? kNodeClosed : 0, &rect, length,
                 static_cast<double>(value), 1))
    return 0;
  m_fixedDtb.Write(layNo, elems, pAttr, -1, 0, 0);
  NodeEnd();
  return address;
}

int CRoSchLoop::IsClosed(int index) {
  if (index < 0) {
    DPoint first{}, last{};
    if (!m_loopDtb.GetLoopCurTipPoint(&first, &last)) return 1;
    const double err = GetErrDist();
    return std::fabs(first.x - last.x) < err && std::fabs(first.y - last.y) < err ? 1 : 0;
  }
  CRoDtbRecord node;
  if (!GetNodeFixedLoop(index, &node)) return 0;
  unsigned long flags = 0;
  return GetNodeInfoEx(&node, nullptr, &flags, nullptr, nullptr, nullptr) && (flags & kNodeClosed) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Interactive operations

bool CRoSchLoop::CurEndsAtFirstPoint() {
  const CRoDtbRecord* cur = m_loopDtb.RefCurRecord();
  DPoint e{};
  if (cur == nullptr || !schloop_util::EndOf(*cur, &e)) return false;
  const DPoint& f = m_loopDtb.GetFirstPoint();
  return std::fabs(e.x - f.x) < GetErrDist() && std::fabs(e.y - f.y) < GetErrDist();
}

int CRoSchLoop::ElemAdd(const DPoint* p, CRoDtbRecord* rec, int linkValue, int autoFlag) {
  int r = m_loopDtb.ElemAdd(p, rec, linkValue);
  if ((r == 0 || r == 1) && m_loopDtb.RefCurRecord() != nullptr && CurEndsAtFirstPoint()) {
    CRoDtbRecord next;
    if (LoopElemFindEx(*m_loopDtb.RefCurRecord(), &next) == 0) r = 2;
    return r;
  }
  if ((r == 0 || r == 1) && autoFlag != 0) {
    r = OperationGo();
    if (r == -5) r = 0;
  }
  return r;
}

namespace RoSchLoop_detail {

constexpr int kEscapeCode = -27;
constexpr int kVkEscape = 0x1B;

bool EscapeDown() {
  CRoDtbCtrl::KeyDownFunc f = CRoDtbCtrl::GetKeyDownFunc();
  return f != nullptr && f(kVkEscape) != 0;
}

}  // namespace RoSchLoop_detail

int CRoSchLoop::OperationGo() {
  CRoDtbRecord* cur = m_loopDtb.RefCurRecord();
  if (cur == nullptr) return -2;
  const unsigned long saved = GetCondition();
  SetCondition(saved & ~SCHLOOP_EXTEND);
  // What Escape gives back: the trace as it was before this walk.
  const CRoDtbRecord before(*cur);
  const int countBefore = m_loopDtb.GetCount();
  int result = -5;
  int link = 1;
  CRoDtbRecord found;
  int f = LoopElemFindEx(*cur, &found);
  while (f == 1) {
    if (RoSchLoop_detail::EscapeDown()) {
      if (m_loopDtb.GetCount() > countBefore) m_loopDtb.ElemBack(1, 0);
      CRoDtbRecord* now = m_loopDtb.RefCurRecord();
      if (now != nullptr && schloop_util::SameRecord(*now, before)) {
        schloop_util::CopyGeometry(before, now);
        now->SetTip(0, 0x88);
        m_loopDtb.SetCurRecord(nullptr, 0);
      }
      result = RoSchLoop_detail::kEscapeCode;
      break;
    }
    DPoint e{};
    schloop_util::EndOf(*cur, &e);
    result = m_loopDtb.ElemAdd(&e, &found, link);
    if (result != 0) break;
    cur = m_loopDtb.RefCurRecord();
    if (CurEndsAtFirstPoint()) {
      LoopSchElem(*cur);
      if (!LoopSchElemCheckCrossRec(*cur)) result = 2;
      break;
    }
    link = 0;
    f = LoopElemFindEx(*cur, &found);
  }
  if (result == -3) result = -5;
  SetCondition(saved);
  return result;
}

int CRoSchLoop::OperationFindForward(int linkValue) {
  CRoDtbRecord* cur = m_loopDtb.RefCurRecord();
  if (cur == nullptr) return -2;
  if (CurEndsAtFirstPoint()) return (GetCondition() & SCHLOOP_OPEN) != 0 ? -5 : 2;
  CRoDtbRecord cand;
  if (!LoopElemFindForward(&cand)) return -2;
  int fd = -1, fe = 0;
  m_loopDtb.GetFirstSrc(&fd, &fe);
  if (static_cast<int>(cand.GetElemNo()) == fe && schloop_util::DtbNoOf(cand) == fd) return -5;
  const unsigned long saved = GetCondition();
  SetCondition(saved & ~SCHLOOP_EXTEND);
  DPoint e{};
  schloop_util::EndOf(*cur, &e);
  const int r = m_loopDtb.ElemAdd(&e, &cand, linkValue);
  SetCondition(saved);
  return r;
}

int CRoSchLoop::IsEnableMenuFixed(int, int lineRule) {
  if (GetFig() == nullptr || m_loopDtb.GetDtbTemp() == nullptr || m_loopDtb.GetCount() == 0) return 0;
  const CRoDtbRecord* cur = m_loopDtb.RefCurRecord();
  if (cur == nullptr) return 0;
  if (m_loopDtb.GetCount() < 3 && cur->IsLineType() && lineRule != 0 && (GetCondition() & SCHLOOP_OVERLAP_NEW) == 0)
    return 0;
  return cur->IsLineType() || cur->IsArcType() ? 1 : 0;
}

int CRoSchLoop::IsEnableMenuBack() {
  if (GetFig() == nullptr) return 0;
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  const int no = m_loopDtb.GetDtbTemp() != nullptr ? m_loopDtb.GetDtbTemp()->GetDtbNo() : -1;
  if (ctrl == nullptr || ctrl->GetPtr(no) == nullptr) return 1;
  return ctrl->GetPtr(no)->GetRecordCount() > 0 ? 1 : 0;
}

int CRoSchLoop::IsEnableMenuEndPoint() {
  const CRoDtbRecord* cur = m_loopDtb.RefCurRecord();
  return cur != nullptr && (cur->IsLineType() || cur->IsArcType()) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Fixing

int CRoSchLoop::OperationFixed2(int mode, int close, int kind, int* pAddress) {
  if (m_fixedDtb.GetDtbTemp() == nullptr) return 0;
  if (mode == 0) m_loopDtb.ElemBack(1, 0);
  if (m_loopDtb.GetDtbTemp() == nullptr || m_loopDtb.GetCount() == 0) return -1;
  unsigned long flags = IsClosed(-1) ? kNodeClosed : 0;
  CRoDtbRecord* cur = m_loopDtb.RefCurRecord();
  if (cur != nullptr && m_loopDtb.LoopElemCrossCheck(cur, static_cast<int>(flags & kNodeClosed))) return -4;
  if (close != 0 && (flags & kNodeClosed) == 0) {
    if ((GetCondition() & SCHLOOP_OVERLAP_NEW) == 0 && m_loopDtb.GetCount() < 2 && cur != nullptr && cur->IsLineType())
      return -3;
    DPoint first{}, last{};
    if (m_jointRect != 0 && JointCloseRect()) {
      flags |= kNodeClosed;
    } else if (cur != nullptr && m_loopDtb.GetLoopCurTipPoint(&first, &last)) {
      cur->SetTip(0, 0);
      CRoDtbRecord line(*cur);
      const DtLine l{last, first};
      line.SetDtLine(&l);
      line.SetElemNo(0);
      line.SetDtb(nullptr);
      if (m_loopDtb.SetCurRecord(&line, 1) == 0) {
        cur = m_loopDtb.RefCurRecord();
        cur->SetLineStyle(1);
        m_loopDtb.SetCurRecord(nullptr, 1);
        flags |= kNodeClosed;
        if (m_loopDtb.LoopElemCrossCheck(cur, static_cast<int>(kNodeClosed))) {
          m_loopDtb.ElemBack(1, 0);
          if ((GetCondition() & 0x1000) != 0) return -4;
        }
      }
    }
  }
  int dir = 0;
  DRect rect{1, 1, -1, -1};
  double length = 0, area = -1;
  m_loopDtb.Analyze(&dir, &flags, &rect, &length, &area);
  area = std::fabs(area);
  const bool closed = (flags & kNodeClosed) != 0;
  if ((kind & 15) != 2) {
    CRoDtbRecord found;
    if (FindFixedLoop(&rect, length, area, &found) >= 0) {
      int result = 6;
      if ((kind & 15) == 1) {
        result = 5;
        if (pAddress != nullptr) {
          *pAddress = static_cast<int>(found.GetElemNo());
        } else if (GetDtbCtrl() != nullptr) {
          GetDtbCtrl()->Delete(found);
        }
      } else if (pAddress != nullptr) {
        *pAddress = static_cast<int>(found.GetElemNo());
      }
      m_loopDtb.Reset();
      m_fixedDtb.Draw(-1);
      return result;
    }
  }
  unsigned long address = 0;
  if (!NodeBegin(&address, dir, flags | (static_cast<unsigned long>(kind) & kNodeJoinStart), &rect, length, area, 1)) {
    NodeEnd();
    return -1;
  }
  // The current piece is drawn over in the system pen before the trace is redrawn.
  CRoDtbRecord* piece = m_loopDtb.RefCurRecord();
  CRoViewCtrl* views = GetFig() != nullptr ? GetFig()->GetViewCtrl() : nullptr;
  if (views != nullptr && piece != nullptr && piece->GetEtype() != 0) views->Draw(piece, 0x10000);
  const int hidden = m_fixedDtb.StopDisplay();
  m_loopDtb.Draw(-1);
  CopyPieces(kind, closed);
  m_loopDtb.Erase(-1);
  m_loopDtb.RemoveAll();
  m_loopDtb.Reset();
  NodeEnd();
  if (hidden) m_fixedDtb.StartDisplay();
  m_fixedDtb.Draw(-1);
  return 0;
}

namespace RoSchLoop_detail {

struct Piece {
  CRoDtbRecord rec;
  int dtb = -1;
  int address = 0;
};

// The pieces of the trace in loop order with their base links.
std::vector<Piece> ReadPieces(CRoSchLoopDtb& loop) {
  std::vector<Piece> out;
  out.reserve(static_cast<size_t>(std::max(loop.GetCount(), 0)));
  for (int i = 1; i <= loop.GetCount(); ++i) {
    Piece& p = out.emplace_back();
    const int r = loop.Read(i, &p.rec, nullptr, &p.dtb, &p.address, nullptr);
    if (r < 0 || (r & 1) != 0) out.pop_back();
  }
  return out;
}

bool SourceIsPolyLine(CRoDtbCtrl* ctrl, int dtb, int address, CRoDtbRecord* scratch) {
  if (ctrl == nullptr || dtb < 0 || address < 1) return false;
  return ctrl->Read(dtb, static_cast<DWORD>(address), scratch) >= 0 && scratch->IsPolyLineType();
}

// A line record rewritten as a polyline of its two points.
void LineToPolyLine(CRoDtbRecord* rec) {
  DtLine l{};
  if (!rec->GetDtLine(&l)) return;
  LinAttr attr{};
  rec->GetLineAttr(&attr);
  const DPoint pts[2] = {l.start, l.end};
  CDtPolyLine pl(pts, 2, 0);
  rec->SetDtPolyLine(pl);
  rec->SetLineAttr(&attr);
}

}  // namespace RoSchLoop_detail

void CRoSchLoop::CopyPieces(int kind, bool closed) {
  using RoSchLoop_detail::Piece;
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  std::vector<Piece> pieces = RoSchLoop_detail::ReadPieces(m_loopDtb);
  for (Piece& p : pieces) p.rec.SetTipe(0);
  int lastAddr = 0, lastDtb = -1, lastSrc = 0;
  size_t from = 0;
  auto rewrite = [this](int address, CRoDtbRecord& rec) {
    rec.SetElemNo(static_cast<DWORD>(address));
    m_fixedDtb.Update(rec, nullptr, nullptr, nullptr);
  };
  auto readBack = [this](int address, CRoDtbRecord* rec) {
    return m_fixedDtb.Read(address, rec, nullptr, nullptr, nullptr, nullptr) >= 0;
  };
  // Records reused by every piece.
  CRoDtbRecord scratch, last;
  auto finishLast = [&]() {
    if (lastAddr < 1 || !RoSchLoop_detail::SourceIsPolyLine(ctrl, lastDtb, lastSrc, &scratch)) return;
    if (readBack(lastAddr, &last) && last.IsLineType()) {
      RoSchLoop_detail::LineToPolyLine(&last);
      rewrite(lastAddr, last);
    }
  };
  if ((kind & kNodeJoinStart) != 0 && closed && !pieces.empty() && pieces.front().rec.IsLineType()) {
    // Lines at the end of the trace cut from the first piece's record go in front of it.
    Piece& first = pieces.front();
    DtLine l{};
    first.rec.GetDtLine(&l);
    std::vector<DPoint> pts{l.start, l.end};
    size_t n = pieces.size();
    while (n > 1 && pieces[n - 1].dtb == first.dtb && pieces[n - 1].address == first.address && first.address > 0 &&
           pieces[n - 1].rec.IsLineType()) {
      DtLine t{};
      pieces[n - 1].rec.GetDtLine(&t);
      pts.insert(pts.begin(), t.start);
      --n;
    }
    pieces.resize(n);
    const bool srcPoly = RoSchLoop_detail::SourceIsPolyLine(ctrl, first.dtb, first.address, &scratch);
    if (pts.size() > 2 || srcPoly) {
      int closedPoly = 0;
      if (pts.size() > 2 && schloop_util::SlSame(pts.front(), pts.back())) {
        pts.pop_back();
        closedPoly = 1;
      }
      LinAttr attr{};
      first.rec.GetLineAttr(&attr);
      CDtPolyLine pl(pts.data(), static_cast<int>(pts.size()), closedPoly);
      first.rec.SetDtPolyLine(pl);
      first.rec.SetLineAttr(&attr);
      lastAddr = m_fixedDtb.Write(first.rec, first.dtb, first.address, 0);
      lastDtb = first.dtb;
      lastSrc = first.address;
    } else {
      m_fixedDtb.Write(first.rec, first.dtb, first.address, 0);
    }
    from = 1;
  }
  for (size_t i = from; i < pieces.size(); ++i) {
    Piece& p = pieces[i];
    if (lastAddr > 0 && p.dtb == lastDtb && p.address == lastSrc && p.address > 0 && p.rec.IsLineType() &&
        readBack(lastAddr, &last)) {
      DtLine l{};
      p.rec.GetDtLine(&l);
      if (last.IsPolyLineType()) {
        CDtPolyLine pl;
        last.GetDtPolyLine(&pl);
        DPoint s{};
        pl.GetPoint(0, &s);
        if (schloop_util::SlSame(s, l.end)) {
          pl.SetClose(1);
        } else {
          pl.AddPoint(&l.end);
        }
        last.SetDtPolyLine(pl);
        rewrite(lastAddr, last);
        continue;
      }
      if (last.IsLineType()) {
        DtLine ll{};
        last.GetDtLine(&ll);
        LinAttr attr{};
        last.GetLineAttr(&attr);
        const DPoint pts[3] = {ll.start, ll.end, l.end};
        CDtPolyLine pl(pts, 3, 0);
        last.SetDtPolyLine(pl);
        last.SetLineAttr(&attr);
        rewrite(lastAddr, last);
        continue;
      }
    }
    finishLast();
    lastAddr = m_fixedDtb.Write(p.rec, p.dtb, p.address, 0);
    lastDtb = p.dtb;
    lastSrc = p.address;
  }
  finishLast();
}
