// The loop trace's work store: lifecycle, storing elements, the building
// steps and taking elements back.
#include "search/RoSchLoopDtb.h"

#include <algorithm>
#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "search/RoSchLoopDtbUtil.h"
#include "search/RoSchNearIndex.h"

IMPLEMENT_DYNCREATE(CRoSchLoopDtb, CRoWorkDtb)

using namespace schloop_util;
namespace RoSchLoopDtb_detail {}
using namespace RoSchLoopDtb_detail;

CRoSchLoopDtb::CRoSchLoopDtb() : m_errDist(roCalErrDistGet()) {
  m_nOrder = 5;
  m_nColorNo = 0x10003;
}

CRoSchLoopDtb::~CRoSchLoopDtb() {
  m_bindElems.clear();
  m_firstRecord.Clear();
  m_curRecord.Clear();
  Close();
}

int CRoSchLoopDtb::IsZERO(double v) const { return std::fabs(v) < m_errDist ? 1 : 0; }

int CRoSchLoopDtb::Reset() {
  CRoFig* fig = GetFig();
  Close();
  if (fig != nullptr) Open(fig);
  m_firstRecord.Clear();
  m_curRecord.Clear();
  m_bindElems.clear();
  m_firstSrcDtbNo = m_lastSrcDtbNo = -1;
  m_firstSrcElemNo = m_lastSrcElemNo = 0;
  m_startPointFlag = 0;
  return 1;
}

int CRoSchLoopDtb::FigClose(CRoFig* pFig) {
  if (pFig == nullptr || pFig != GetFig()) return 0;
  Close();
  CRoDtbObject::SetFig(nullptr);
  m_pDtb = nullptr;
  m_firstRecord.FigClose(pFig);
  m_curRecord.FigClose(pFig);
  m_firstRecord.Clear();
  m_curRecord.Clear();
  Close();
  return 1;
}

int CRoSchLoopDtb::Sleep() {
  if (m_pTemp != nullptr) {
    Erase(-1);
    if (!m_pTemp->IsSleep()) CRoWorkDtb::Sleep();
  }
  return 1;
}

int CRoSchLoopDtb::Resume() {
  CRoWorkDtb::Resume();
  return 1;
}

// ---------------------------------------------------------------------------
// The index of the stored pieces

int& schloop_util::TraceIndexOn() {
  static int on = 1;
  return on;
}

int CRoSchLoopDtb::SetTraceIndex(int bOn) {
  const int was = TraceIndexOn();
  TraceIndexOn() = bOn != 0 ? 1 : 0;
  return was;
}

int CRoSchLoopDtb::Open(CRoFig* pFig, int nOrder, int nColorNo, DWORD dwCondition) {
  // A new store may take the place of the old one in memory.
  m_pPiecesOf = nullptr;
  return CRoWorkDtb::Open(pFig, nOrder, nColorNo, dwCondition);
}

void CRoSchLoopDtb::PieceRefresh(DWORD a) const {
  if (a < 1 || a > static_cast<DWORD>(m_pTemp->GetRecordCount())) {
    m_pieces.Remove(a);
    return;
  }
  // Read as the crossing check's walk reads it, into a record kept for it.
  CRoDtbRecord& rec = m_pieceRead;
  const int r = m_pTemp->GetRecord(a, rec.GetDtbRecordPtr());
  DWORD local = 0;
  DRect box{};
  if (r == -2 || r == -3 || (r >= 0 && (r & 1) != 0)) {
    m_pieces.Remove(a);
  } else if (r < 0 || (m_pTemp->GetBaseLink(static_cast<int>(a), &local, nullptr, nullptr, nullptr) && local == 0)) {
    // A failing read, or a record read through from the drawing.
    m_pieces.SetAlways(a);
  } else if (!IsLineLike(rec)) {
    m_pieces.Remove(a);  // crosses nothing
  } else if (CRoSchNearIndex::BoundsOf(rec.GetDtbRecordPtr(), &box)) {
    m_pieces.SetBox(a, box);
  } else {
    m_pieces.SetAlways(a);
  }
}

const CRoSchLoopTraceIndex* CRoSchLoopDtb::Pieces() const {
  if (m_pTemp == nullptr) return nullptr;
  if (m_pPiecesOf == m_pTemp && m_pTemp->GetChangeCount() == m_nPiecesChange) return &m_pieces;
  m_pieces.Clear();
  const DWORD n = static_cast<DWORD>(m_pTemp->GetRecordCount());
  for (DWORD a = 1; a <= n; ++a) PieceRefresh(a);
  m_pPiecesOf = m_pTemp;
  m_nPiecesChange = m_pTemp->GetChangeCount();
  ++m_nPieceBuilds;
  return &m_pieces;
}

CRoSchLoopDtb::PieceChange CRoSchLoopDtb::BeforePieceChange() const {
  const bool current = m_pTemp != nullptr && m_pPiecesOf == m_pTemp && m_pTemp->GetChangeCount() == m_nPiecesChange;
  return PieceChange{current, current ? m_pTemp->GetRecordCount() : 0};
}

void CRoSchLoopDtb::AfterPieceChange(const PieceChange& change, std::initializer_list<DWORD> addresses) {
  // An index out of date is built again when it is next asked.
  if (!change.current || m_pTemp != m_pPiecesOf || m_pTemp == nullptr) return;
  const int count = m_pTemp->GetRecordCount();
  if (count < change.count) m_pieces.Truncate(static_cast<DWORD>(count));
  // A slot kept at its own cell is named more than once: it is read once.
  for (auto it = addresses.begin(); it != addresses.end(); ++it)
    if (*it != 0 && std::find(addresses.begin(), it, *it) == it) PieceRefresh(*it);
  for (int a = change.count + 1; a <= count; ++a) PieceRefresh(static_cast<DWORD>(a));
  m_nPiecesChange = m_pTemp->GetChangeCount();
}

int CRoSchLoopDtb::Write(CRoDtbRecord& rec, int nDtb, int nAddress, int nMark) {
  const PieceChange change = BeforePieceChange();
  const int r = CRoWorkDtb::Write(rec, nDtb, nAddress, nMark);
  AfterPieceChange(change, {r > 0 ? static_cast<DWORD>(r) : 0});
  return r;
}

namespace RoSchLoopDtb_detail {

// The cell a slot of the store keeps its own record in; 0 for none.
DWORD LocalOf(const CRoDtbTemp* temp, int slot) {
  DWORD local = 0;
  return temp != nullptr && temp->GetBaseLink(slot, &local, nullptr, nullptr, nullptr) ? local : 0;
}

}  // namespace RoSchLoopDtb_detail

int CRoSchLoopDtb::Update(CRoDtbRecord& rec, int* pDtb, int* pAddress, int* pMark) {
  const PieceChange change = BeforePieceChange();
  const int slot = static_cast<int>(rec.GetElemNo());
  const DWORD before = LocalOf(m_pTemp, slot);
  const int r = CRoWorkDtb::Update(rec, pDtb, pAddress, pMark);
  AfterPieceChange(change, {static_cast<DWORD>(slot), before, LocalOf(m_pTemp, slot)});
  return r;
}

int CRoSchLoopDtb::Delete(int nSlot) {
  const PieceChange change = BeforePieceChange();
  const DWORD before = LocalOf(m_pTemp, nSlot);
  const int r = CRoWorkDtb::Delete(nSlot);
  AfterPieceChange(change, {static_cast<DWORD>(std::max(nSlot, 0)), before});
  return r;
}

// ---------------------------------------------------------------------------
// The current element

CRoDtbRecord* CRoSchLoopDtb::RefCurRecord() { return m_curRecord.GetEtype() != 0 ? &m_curRecord : nullptr; }

int CRoSchLoopDtb::GetLastElem(CRoDtbRecord* pOut) const {
  if (pOut == nullptr || m_curRecord.GetEtype() == 0) return 0;
  *pOut = m_curRecord;
  return 1;
}

void CRoSchLoopDtb::GetFirstSrc(int* pDtbNo, int* pElemNo) const {
  if (pDtbNo != nullptr) *pDtbNo = m_firstSrcDtbNo;
  if (pElemNo != nullptr) *pElemNo = m_firstSrcElemNo;
}

void CRoSchLoopDtb::GetLastSrc(int* pDtbNo, int* pElemNo) const {
  if (pDtbNo != nullptr) *pDtbNo = m_lastSrcDtbNo;
  if (pElemNo != nullptr) *pElemNo = m_lastSrcElemNo;
}

namespace RoSchLoopDtb_detail {

// The layer every stored record gets: the drawing's active layer.
int ActiveLayer(CRoFig* fig, const CRoDtbRecord& rec) {
  if (rec.IsAttrType() || fig == nullptr) return 0xFFFF;
  const CRoLayerCtrl* layers = fig->GetLayerCtrl();
  if (layers == nullptr) return 0xFFFF;
  const int n = layers->GetActive();
  return n >= 0 && n < layers->GetCount() && n < 0xFFFF ? n : 0xFFFF;
}

}  // namespace RoSchLoopDtb_detail

int CRoSchLoopDtb::SetCurRecord(CRoDtbRecord* rec, int linkValue) {
  CRoDtbRecord* cur = RefCurRecord();
  if (rec == nullptr) {
    if (cur != nullptr) Update(*cur, nullptr, nullptr, nullptr);
    return 0;
  }
  if (IsDegenerate(*rec)) return -1;
  ClearAreaFlag(rec);
  if (cur != nullptr && LoopElemCrossCheck(cur, 0)) return -4;

  bool closed = false;
  DPoint s{};
  if ((m_condition & SCHLOOP_OPEN) == 0 && m_firstRecord.GetEtype() != 0 && m_firstRecord.GetTipPoint(&s, nullptr)) {
    DPoint rs{};
    if (rec->GetTipPoint(&rs, nullptr) && SlSame(rs, s)) {
      closed = true;
    } else if (cur != nullptr && !SameRecord(*cur, m_firstRecord) && cur->IsOnLine(&s, 0)) {
      closed = true;
      cur->SetTipPoint(nullptr, &s);
    }
  }

  if (!closed) {
    rec->SetLineStyle(0);
    rec->SetTip(0, 0x88);
    rec->SetLayNo(ActiveLayer(GetFig(), *rec));
    m_lastSrcDtbNo = DtbNoOf(*rec);
    m_lastSrcElemNo = static_cast<int>(rec->GetElemNo());
    rec->ClearExAttr();
    const int no = Write(*rec, m_lastSrcDtbNo, m_lastSrcElemNo, linkValue);
    if (no < 1) return -1;
    Read(no, rec, nullptr, nullptr, nullptr, nullptr);
    m_lastNo = no;
  }
  if (cur != nullptr) {
    cur->SetTip(0, closed ? 0x88 : 0);
    Update(*cur, nullptr, nullptr, nullptr);
    if (m_firstRecord.GetEtype() == 0 || m_firstRecord.GetElemNo() == cur->GetElemNo())
      Read(static_cast<int>(cur->GetElemNo()), &m_firstRecord, nullptr, nullptr, nullptr, nullptr);
  } else if (!closed) {
    StartOf(*rec, &m_firstPoint);
    m_firstSrcDtbNo = m_lastSrcDtbNo;
    m_firstSrcElemNo = m_lastSrcElemNo;
  }
  if (!closed) m_curRecord = *rec;
  return 0;
}

int CRoSchLoopDtb::GetLoopCurTipPoint(DPoint* pFirst, DPoint* pLast) const {
  auto* self = const_cast<CRoSchLoopDtb*>(this);
  CRoDtbRecord rec;
  if (pFirst != nullptr) {
    if (self->Read(1, &rec, nullptr, nullptr, nullptr, nullptr) < 0 || !rec.GetTipPoint(pFirst, nullptr)) return 0;
  }
  if (pLast != nullptr) {
    if (self->Read(m_lastNo, &rec, nullptr, nullptr, nullptr, nullptr) < 0 || !rec.GetTipPoint(nullptr, pLast))
      return 0;
  }
  return 1;
}

int CRoSchLoopDtb::IsLoopFirstPoint(const DPoint* p) const {
  if (p == nullptr) return 0;
  return std::fabs(p->x - m_firstPoint.x) < m_errDist && std::fabs(p->y - m_firstPoint.y) < m_errDist ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Building the loop

int CRoSchLoopDtb::GapBridge(const DPoint* p, CRoDtbRecord* rec, int& linkValue, int* r) {
  CRoDtbRecord* cur = RefCurRecord();
  DPoint e{};
  if (!EndOf(*cur, &e)) return *r;
  DPoint ks{}, ke{};
  if (!rec->GetTipPoint(&ks, &ke)) return *r;
  const DPoint ref = p != nullptr ? *p : e;
  DPoint t = SlDist(ks, ref) <= SlDist(ke, ref) ? ks : ke;
  if (rec->IsLineType() && (cur->IsLineType() || cur->IsArcType())) {
    StLine tan{};
    if (EndTangent(*cur, &tan)) {
      const double dir = std::atan2(ke.y - ks.y, ke.x - ks.x) * 180.0 / M_PI;
      const double d = roCaAngleSub(tan.angle, dir);
      CStLine carrier(&tan.point, tan.angle);
      if ((ZEROANGLE(d, SlDist(ks, ke)) || ZEROANGLE(std::fabs(d) - 180.0, SlDist(ks, ke))) &&
          carrier.Position(&ks) == 0)
        t = SlDist(ks, e) <= SlDist(ke, e) ? ks : ke;
    }
  }
  DPoint s{};
  if ((m_condition & SCHLOOP_OPEN) == 0 && m_firstRecord.GetTipPoint(&s, nullptr) && OnSegment(e, t, s)) t = s;

  CRoDtbRecord bridge;
  const DtLine l{e, t};
  LinAttr attr{};
  rec->GetLineAttr(&attr);
  bridge.SetDtLine(&l);
  bridge.SetLineAttr(&attr);
  const int stored = SetCurRecord(&bridge, linkValue);
  if (stored != 0) return stored;
  cur = RefCurRecord();
  DPoint now{};
  if (cur == nullptr || !EndOf(*cur, &now) || !SlSame(now, t)) return -2;
  cur->SetLineStyle(1);
  SetCurRecord(nullptr, linkValue);
  linkValue = 0;
  if (SlSame(t, m_firstPoint)) return 0;
  *r = 1000;  // carried on by the caller
  return 1000;
}

int CRoSchLoopDtb::ElemAdd(const DPoint* p, CRoDtbRecord* rec, int linkValue) {
  if (rec == nullptr) return -5;
  const unsigned long saved = m_condition;
  int r = LoopElemCheck(p, rec, linkValue);
  if ((m_condition & SCHLOOP_GAP_BRIDGE) != 0 && r == -2 && RefCurRecord() != nullptr) {
    for (int bridges = 0; r == -2 && RefCurRecord() != nullptr; ++bridges) {
      int carry = r;
      const int b = GapBridge(p, rec, linkValue, &carry);
      if (b != 1000) {
        m_condition = saved;
        return b;
      }
      if (bridges == 1) {
        r = 0;
        break;
      }
      r = LoopElemCheck(p, rec, linkValue);
    }
  }
  m_condition = saved;
  int s = 0;
  switch (r) {
    case 0:
      s = SetCurRecord(rec, linkValue);
      if (s == 0) DelBindElem(-1);
      return s;
    case 1:
      s = SetCurRecord(nullptr, linkValue);
      if (s != 0) return s;
      AddBindElem(SchElem{rec->GetDtb(), rec->GetElemNo(), 0.0});
      return 1;
    case 2: s = SetCurRecord(rec, linkValue); return s == 0 ? 2 : s;
    case 3: return 0;
    case 4: return SetCurRecord(rec, linkValue);
    default: return r;
  }
}

int CRoSchLoopDtb::StartPointAdd(int layNo, const DPoint* p) {
  if (p == nullptr) return -1;
  if (m_pTemp != nullptr && GetCount() > 0) return -1;
  CRoDtbRecord point;
  point.SetDtPoint(p);
  point.SetPointStyle(5);
  point.SetPen(0);
  point.SetColorNo(0);
  point.SetLayNo(layNo);
  m_startPointFlag = 1;
  return ElemAdd(p, &point, 1);
}

int CRoSchLoopDtb::PassPointAdd(int layNo, const DPoint* p) {
  if (p == nullptr) return -1;
  CRoDtbRecord* cur = RefCurRecord();
  DPoint from{};
  if (cur != nullptr && cur->GetTipPoint(nullptr, &from)) {
  } else if (cur != nullptr && m_startPointFlag != 0 && cur->IsPointType()) {
    cur->GetDtPoint(&from);
  } else {
    return StartPointAdd(layNo, p);
  }
  if (SlDist(from, *p) < roCalErrDistGet()) return 1;
  CRoDtbRecord line;
  const DtLine l{from, *p};
  line.SetDtLine(&l);
  line.SetLineStyle(1);
  line.SetLayNo(layNo);
  const int r = ElemAdd(p, &line, 1);
  if (r == 0 && (cur = RefCurRecord()) != nullptr) {
    cur->SetLineStyle(1);
    SetCurRecord(nullptr, 1);
  }
  return r;
}

int CRoSchLoopDtb::EndPointAdd(int layNo, const DPoint* p) {
  if (p == nullptr) return -1;
  if (m_pTemp != nullptr && GetCount() == 0) return -1;
  CRoDtbRecord* cur = RefCurRecord();
  if (cur == nullptr) return -1;
  const int r = ExtendPointToElem(p, nullptr, cur);
  if (r != 0) return r;
  if ((m_condition & SCHLOOP_NO_CLOSE_LINE) != 0) return SetCurRecord(nullptr, 1);
  cur->SetTip(0, 0);
  const int s = SetCurRecord(nullptr, 1);
  DPoint e{};
  EndOf(*cur, &e);
  CRoDtbRecord line;
  const DtLine l{e, *p};
  line.SetDtLine(&l);
  line.SetPen(0);
  line.SetColorNo(0);
  line.SetLineStyle(1);
  line.SetTip(0, 0x88);
  line.SetLayNo(layNo);
  SetCurRecord(&line, 1);
  return s;
}

namespace RoSchLoopDtb_detail {

// The geometry of the current piece extended again along its source.
int RestoreFromSource(const CRoSchLoopDtb& self, const CRoDtbRecord& cur, const CRoDtbRecord& src, CRoDtbRecord* out) {
  DPoint s{}, e{};
  if (!cur.GetTipPoint(&s, &e)) return 0;
  if (cur.IsLineType() && src.IsLineType()) {
    DtLine in{}, piece{};
    src.GetDtLine(&in);
    if (!roDfdrLine(&in, &piece, &s, &e)) return 0;
    return out->SetDtLine(&piece);
  }
  if (cur.IsArcType() && src.IsArcType()) {
    DtArc a{}, in{}, piece{};
    cur.GetDtArc(&a);
    src.GetDtArc(&in);
    const DPoint h = CDtArc(a).GetPoint(a.start + ((a.flags & DTARC_CW) != 0 ? -1.0 : 1.0));
    if (!roDfdrArc(&in, &piece, &s, &h)) return 0;
    return out->SetDtArc(&piece);
  }
  if (cur.IsEllipseType() && src.IsEllipseType()) {
    DtEllipse a{}, in{}, piece{};
    cur.GetDtEllipse(&a);
    src.GetDtEllipse(&in);
    DPoint h{};
    CDtEllipse(a).GetPoint(a.start + ((a.flags & DTARC_CW) != 0 ? -1.0 : 1.0), &h);
    if (!roDfdrEllipse(&in, &piece, &s, &h)) return 0;
    return out->SetDtEllipse(&piece);
  }
  if (cur.IsPolyLineType() && src.IsPolyLineType()) {
    CDtPolyLine pc, in, piece;
    cur.GetDtPolyLine(&pc);
    src.GetDtPolyLine(&in);
    DtLine first{};
    if (!pc.GetDtLine(0, &first)) return 0;
    const DPoint toward = CDtLine(first).GetMiddlePoint();
    if (!self.DfdrPolyLine(in, &piece, &s, &toward)) return 0;
    return out->SetDtPolyLine(piece);
  }
  return 0;
}

}  // namespace RoSchLoopDtb_detail

int CRoSchLoopDtb::ElemBack(int n, int restore) {
  if (GetFig() == nullptr) return 0;
  const int before = GetCount();
  if (m_pTemp != nullptr) Back(n);
  if (m_pTemp == nullptr || GetCount() == before) {
    if (m_startPointFlag != 0) {
      Reset();
      return 0;
    }
    return -1;
  }
  int dtb = -1, address = 0;
  for (m_lastNo = GetCount(); m_lastNo >= 1; --m_lastNo) {
    const int r = Read(m_lastNo, &m_curRecord, nullptr, &dtb, &address, nullptr);
    if (r >= 0 && (r & 1) == 0) break;
  }
  if (m_lastNo < 1) {
    Reset();
    return 0;
  }
  if (!m_curRecord.IsLineType() && !m_curRecord.IsArcType() && !m_curRecord.IsEllipseType() &&
      !m_curRecord.IsPolyLineType())
    return -1;
  CRoDtbRecord src;
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  const bool haveSrc = address > 0 && dtb >= 0 && ctrl != nullptr &&
                       ctrl->Read(dtb, static_cast<DWORD>(address), &src) >= 0 && src.GetEtype() != 0;
  if (restore != 0 && haveSrc) {
    CRoDtbRecord piece(m_curRecord);
    if (RestoreFromSource(*this, m_curRecord, src, &piece)) {
      if (GetCount() == 1) {
        CopyGeometry(piece, &m_curRecord);
        CopyGeometry(piece, &m_firstRecord);
      } else {
        LoopElemFirstCheck(&piece);
        CopyGeometry(piece, &m_curRecord);
      }
    }
  }
  m_curRecord.SetTip(0, 0x88);
  Update(m_curRecord, nullptr, nullptr, nullptr);
  m_lastSrcDtbNo = dtb;
  m_lastSrcElemNo = address;
  Draw(-1);
  return 0;
}

// ---------------------------------------------------------------------------
// Merged elements

int CRoSchLoopDtb::AddBindElem(const SchElem& elem) {
  m_bindElems.push_back(elem);
  return static_cast<int>(m_bindElems.size()) - 1;
}

int CRoSchLoopDtb::FindBindElem(const SchElem& elem) const {
  const int no = elem.pDtb != nullptr ? elem.pDtb->GetDtbNo() : -1;
  for (size_t i = 0; i < m_bindElems.size(); ++i) {
    const SchElem& b = m_bindElems[i];
    if (b.dwElemNo == elem.dwElemNo && (b.pDtb != nullptr ? b.pDtb->GetDtbNo() : -1) == no) return static_cast<int>(i);
  }
  return -1;
}

void CRoSchLoopDtb::DelBindElem(int i) {
  if (i < 0) {
    m_bindElems.clear();
  } else if (static_cast<size_t>(i) < m_bindElems.size()) {
    m_bindElems.erase(m_bindElems.begin() + i);
  }
}
