// The area search: the ray from the clicked point, the keep-left walk along
// the targets with its steps back out of dead ends, and the finishing of a
// found boundary; the search in a window that grows around the click.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/StLine.h"
#include "search/RoSch.h"
#include "search/RoSchArea.h"
#include "search/RoSchLoopDtb.h"
#include "search/RoSchNearIndex.h"
#include "view/RoViewCtrl.h"

namespace RoSchAreaWalk_detail {

constexpr double kTol = 1e-6;
constexpr DWORD kWalkMode = 0x20010;
// Whether the walk's searches use the search store's near index.
int g_bWalkIndex = 1;

bool SamePt(const DPoint& a, const DPoint& b) { return std::fabs(a.x - b.x) < kTol && std::fabs(a.y - b.y) < kTol; }

bool EscapeDown() {
  CRoDtbCtrl::KeyDownFunc f = CRoDtbCtrl::GetKeyDownFunc();
  return f != nullptr && f(0x1B) != 0;
}

// The tips of an element; a full circle or ellipse starts and ends at its start angle.
bool Tips(const CRoDtbRecord& rec, DPoint* s, DPoint* e) {
  if (rec.GetTipPoint(s, e) > 0) return true;
  DtArc a{};
  DtEllipse el{};
  if (rec.GetDtArc(&a)) {
    *s = *e = DPoint{a.center.x + a.radius * cosd(a.start), a.center.y + a.radius * sind(a.start)};
    return true;
  }
  if (rec.GetDtEllipse(&el)) {
    const double x = el.radius1 * cosd(el.start), y = el.radius2 * sind(el.start);
    *s = *e = DPoint{el.center.x + x * cosd(el.rotation) - y * sind(el.rotation),
                     el.center.y + x * sind(el.rotation) + y * cosd(el.rotation)};
    return true;
  }
  return false;
}
DPoint EndOf(const CRoDtbRecord& rec) {
  DPoint s{}, e{};
  Tips(rec, &s, &e);
  return e;
}

bool FullCurve(const CRoDtbRecord& rec) {
  DtArc a{};
  DtEllipse e{};
  return (rec.GetDtArc(&a) && (a.flags & DTARC_FULL) != 0) || (rec.GetDtEllipse(&e) && (e.flags & DTARC_FULL) != 0);
}

// Moves the element's end to p; a full circle or ellipse becomes the arc
// from its start to p.
void CutEnd(CRoDtbRecord* rec, const DPoint& p) {
  DtArc a{};
  DtEllipse e{};
  if (rec->GetDtArc(&a) && (a.flags & DTARC_FULL) != 0) {
    a.flags = static_cast<uint16_t>(a.flags & ~DTARC_FULL);
    a.end = atan2d(p.y - a.center.y, p.x - a.center.x);
    rec->SetDtArc(&a);
    return;
  }
  if (rec->GetDtEllipse(&e) && (e.flags & DTARC_FULL) != 0) {
    double t = 0;
    if (roCalElpDeg(&e, &p, &t)) {
      e.flags = static_cast<uint16_t>(e.flags & ~DTARC_FULL);
      e.end = t;
      rec->SetDtEllipse(&e);
      return;
    }
  }
  rec->SetTipPoint(nullptr, &p);
}

// Hits by ascending distance; equal distances put the higher record first.
void SortHits(CRoSch* sch) {
  const int n = sch->GetSchElemCount();
  if (n < 2) return;
  SchElem* h = sch->GetDataSchElem();
  auto before = [](const SchElem& a, const SchElem& b) {
    if (a.dDist != b.dDist) return a.dDist < b.dDist;
    return a.dwElemNo > b.dwElemNo;
  };
  // A walk step meets a few hits: a stable insertion sort needs no buffer.
  if (n > 16) {
    std::stable_sort(h, h + n, before);
    return;
  }
  for (int i = 1; i < n; ++i) {
    const SchElem x = h[i];
    int j = i;
    for (; j > 0 && before(x, h[j - 1]); --j) h[j] = h[j - 1];
    h[j] = x;
  }
}

void Grow(DRect* r, const DRect& by) {
  if (r->maxX < r->minX) {
    *r = by;
    return;
  }
  r->minX = std::min(r->minX, by.minX);
  r->minY = std::min(r->minY, by.minY);
  r->maxX = std::max(r->maxX, by.maxX);
  r->maxY = std::max(r->maxY, by.maxY);
}

// The bounds of a line or a point, read from the record itself: what its
// extent in place is without a placement. False for other records.
bool PlainBounds(const CRoDtbRecord& rec, DRect* box) {
  const DtbRecord* r = rec.GetDtbRecordPtr();
  if (r == nullptr || (r->condition & DTB_COND_PROCEDURE) != 0 ||
      (r->etype != DTB_ETYPE_LINE && r->etype != DTB_ETYPE_POINT))
    return false;
  return CRoSchNearIndex::BoundsOf(r, box);
}

// The state of the search object that a search changes.
struct SchState {
  CRoFig* fig;
  CRoDtb* dtb;
  DWORD mode;
};

}  // namespace RoSchAreaWalk_detail

// ---------------------------------------------------------------------------
// Ray direction and corner comparisons

double CRoSchArea::GetCrossAngle(const CRoDtbRecord& rec, const DPoint* p, double* pRadius) {
  using namespace RoSchAreaWalk_detail;
  if (pRadius != nullptr) *pRadius = 0;
  if (p == nullptr) return 0;
  DtLine l{};
  DtArc a{};
  if (rec.GetDtLine(&l)) {
    if (l.start.y - p->y > kTol) return atan2d(l.start.y - p->y, l.start.x - p->x);
    if (l.end.y - p->y > kTol) return atan2d(l.end.y - p->y, l.end.x - p->x);
    return 0;
  }
  if (!rec.GetDtArc(&a)) return 0;
  if (a.radius < kTol) return -90;
  const bool cw = (a.flags & DTARC_CW) != 0;
  if (pRadius != nullptr) *pRadius = cw ? a.radius : -a.radius;
  if ((a.flags & DTARC_FULL) == 0) {
    DPoint s{}, e{};
    rec.GetTipPoint(&s, &e);
    if (SamePt(*p, s)) return cw ? a.start - 90 : a.start + 90;
    if (SamePt(*p, e)) return cw ? a.end + 90 : a.end - 90;
    return 0;
  }
  if (std::fabs(p->x - a.center.x) < kTol) return 0;
  const double d = atan2d(p->y - a.center.y, p->x - a.center.x);
  return a.center.x > p->x ? d - 90 : d + 90;
}

int CRoSchArea::CornerCmpLeftFunc(const CornerInfo* best, const CornerInfo* cand) {
  using namespace RoSchAreaWalk_detail;
  const double R = std::max(best->turnRadius, cand->turnRadius);
  if (std::fabs(best->junctionPos - cand->junctionPos) >= kTol) {
    if (best->junctionPos < 0 && cand->junctionPos >= 0) return -1;
    if (best->junctionPos >= 0 && cand->junctionPos < 0) return 1;
    if (std::fabs(cand->junctionPos) > std::fabs(best->junctionPos)) {
      const double v = (R != 0 || best->turnSide != 0 || cand->turnSide >= 0) ? 1 : 0;
      return ZEROANGLE(best->turnAngle, v) ? 0 : 1;
    }
    if (!ZEROANGLE(cand->turnAngle, R)) return -1;
    if (cand->turnSide != 0) return -1;
    return best->turnSide < 0 ? 0 : -1;
  }
  if (roCalArcAngleIsSame(best->turnAngle, cand->turnAngle, R)) {
    if (best->turnSide <= 0 && cand->turnSide > 0) return 1;
    if (best->turnSide >= 0 && cand->turnSide < 0) return -1;
    if (best->turnSide * cand->turnSide <= 0) return 0;
    if (ZERO(best->turnRadius - cand->turnRadius)) return 0;
    auto k = [](double r) { return r == 0 ? 0.0 : -1.0 / r; };
    return k(cand->turnRadius) > k(best->turnRadius) ? 1 : -1;
  }
  if (best->turnSide < cand->turnSide) return 1;
  if (best->turnSide > cand->turnSide) return -1;
  return cand->turnAngle < best->turnAngle ? 1 : -1;
}

int CRoSchArea::CornerCmpRightFunc(const CornerInfo* best, const CornerInfo* cand) {
  using namespace RoSchAreaWalk_detail;
  const double R = std::max(best->turnRadius, cand->turnRadius);
  if (std::fabs(best->junctionPos - cand->junctionPos) >= kTol) {
    if (best->junctionPos < 0 && cand->junctionPos >= 0) return -1;
    if (best->junctionPos >= 0 && cand->junctionPos < 0) return 1;
    if (std::fabs(cand->junctionPos) > std::fabs(best->junctionPos)) {
      const double v = (R != 0 || best->turnSide != 0) ? 1 : 0;
      return ZEROANGLE(best->turnAngle, v) && cand->turnSide > 0 ? 0 : 1;
    }
    const double v = (R != 0 || cand->turnSide != 0) ? 1 : 0;
    return ZEROANGLE(cand->turnAngle, v) && best->turnSide > 0 ? 0 : -1;
  }
  if (roCalArcAngleIsSame(best->turnAngle, cand->turnAngle, 0)) {
    if (best->turnSide >= 0 && cand->turnSide < 0) return 1;
    if (best->turnSide <= 0 && cand->turnSide > 0) return -1;
    if (best->turnSide * cand->turnSide <= 0) return 0;
    if (ZERO(best->turnRadius - cand->turnRadius)) return 0;
    if (best->turnRadius < 0 && !ZEROSM(best->turnRadius) && cand->turnRadius < 0 && !ZEROSM(cand->turnRadius))
      return cand->turnRadius < best->turnRadius ? 1 : -1;
    return cand->turnRadius > best->turnRadius ? 1 : -1;
  }
  return cand->turnAngle > best->turnAngle ? 1 : -1;
}

// ---------------------------------------------------------------------------
// Candidates and steps of the walk

int CRoSchArea::SetWalkIndex(int bOn) {
  const int was = RoSchAreaWalk_detail::g_bWalkIndex;
  RoSchAreaWalk_detail::g_bWalkIndex = bOn != 0 ? 1 : 0;
  return was;
}

int CRoSchArea::LoopSchElem2(const CRoDtbRecord& rec) {
  using namespace RoSchAreaWalk_detail;
  if (m_pSch == nullptr) return 0;
  m_pSch->SetFig(GetFig());
  m_pSch->SetDtb(m_pSchDtb->GetDtb());
  m_pSch->ResetSchElem();
  m_pSch->SetMode(kWalkMode);
  // Each step looks near the current element only: the search store's near
  // index spares walking the whole store.
  if (g_bWalkIndex) {
    m_near.Update(m_pSchDtb->GetDtb());
    m_pSch->SetNearIndex(&m_near);
  }
  m_pSch->SchElem2(-1, rec.GetDtbRecordPtr(), GetErrDist(), static_cast<DWORD>(-1));
  m_pSch->SetNearIndex(nullptr);
  SortHits(m_pSch);
  return 1;
}

int CRoSchArea::LoopElemFind2(int side, CRoDtbRecord* pCur, CRoDtbRecord* pOut, int flag) {
  using namespace RoSchAreaWalk_detail;
  if (pCur == nullptr || pOut == nullptr || m_pSchLoopDtb == nullptr || GetDtbCtrl() == nullptr) return 0;
  LoopSchElem2(*pCur);
  const DPoint e = EndOf(*pCur);
  CRoDtbRecord& curCopy = m_stepCur;
  curCopy = *pCur;
  int srcDtb = -1, srcNo = 0, mark = 0;
  DWORD local = 0;
  m_pSchLoopDtb->GetBaseLink(static_cast<int>(pCur->GetElemNo()), &local, &srcDtb, &srcNo, &mark);
  int firstDtb = -1, firstNo = 0;
  m_pSchLoopDtb->GetFirstSrc(&firstDtb, &firstNo);
  CornerInfo best{{0, 0}, kNoJunction, 0, 0, 0};
  auto cmp = side < 0 ? CornerCmpLeftFunc : CornerCmpRightFunc;
  CRoDtbCtrl* set = GetDtbCtrl();
  bool found = false;
  std::vector<SchElem>& hits = m_stepHits;
  hits.assign(m_pSch->GetDataSchElem(), m_pSch->GetDataSchElem() + m_pSch->GetSchElemCount());
  // The record reused by every candidate; the corner analysis reads the
  // current element as it was when the step began.
  CRoDtbRecord& cand = m_stepCand;
  for (const SchElem& h : hits) {
    const int dtbNo = h.pDtb != nullptr ? h.pDtb->GetDtbNo() : -1;
    if (dtbNo == srcDtb && static_cast<int>(h.dwElemNo) == srcNo) continue;
    if (m_pSchLoopDtb->FindBindElem(h) >= 0) continue;
    const int rr = set->Read(dtbNo, h.dwElemNo, &cand);
    if (rr < 0 || (rr & 1) != 0) continue;
    cand.SetDtbCtrl(set);
    cand.SetDtb(h.pDtb);
    cand.SetElemNo(h.dwElemNo);
    NoteWalk(cand);
    CornerInfo info{};
    if (!LoopElemCornerInfo(side, &curCopy, &cand, &info)) continue;
    const int c = cmp(&best, &info);
    if (c > 0) continue;
    if (c == 0 && !(static_cast<int>(h.dwElemNo) == firstNo && dtbNo == firstDtb)) continue;
    if (!(flag != 0 || info.turnSide * side > 0 || SamePt(info.junctionPoint, e))) continue;
    *pOut = cand;
    best = info;
    found = true;
    if (!SamePt(EndOf(*pCur), info.junctionPoint)) CutEnd(pCur, info.junctionPoint);
  }
  return found ? 1 : 0;
}

int CRoSchArea::AddCurRecord(CRoDtbRecord& rec, int linkValue) {
  if (m_pSchLoopDtb == nullptr) return -1;
  const int r = RoSchAreaWalk_detail::FullCurve(rec) ? 0 : m_pSchLoopDtb->LoopElemFirstCheck(&rec);
  if (r == 0) return m_pSchLoopDtb->LoopFindElem(rec) ? 3 : m_pSchLoopDtb->SetCurRecord(&rec, linkValue);
  if (r == 2 || r == 4) {
    const int s = m_pSchLoopDtb->SetCurRecord(&rec, linkValue);
    return s == 0 ? 2 : s;
  }
  return r;
}

int CRoSchArea::ElemDeleteSchDtb(const CRoDtbRecord& piece, int* pDtbNo, int* pRecNo, int* pLink, int draw) {
  using namespace RoSchAreaWalk_detail;
  m_near.Invalidate();
  CRoDtbCtrl* set = GetDtbCtrl();
  if (set == nullptr || m_pSchDtb->GetDtbTemp() == nullptr || m_pSchLoopDtb == nullptr) return 0;
  int d0 = -1, n0 = 0, k0 = 0;
  int* dtbNo = pDtbNo != nullptr ? pDtbNo : &d0;
  int* recNo = pRecNo != nullptr ? pRecNo : &n0;
  int* link = pLink != nullptr ? pLink : &k0;
  int srcDtb = -1, slot = 0, mark = 0;
  DWORD local = 0;
  if (m_pSchLoopDtb->GetBaseLink(static_cast<int>(piece.GetElemNo()), &local, &srcDtb, &slot, &mark) <= 0 || slot < 1 ||
      srcDtb != SchDtbNo())
    return 0;
  CRoDtbRecord w;
  const int rr = m_pSchDtb->Read(slot, &w, &local, dtbNo, recNo, link);
  if (rr < 0 || (rr & 1) != 0) return 0;
  DPoint ps{}, pe{}, ws{}, we{};
  if (!Tips(piece, &ps, &pe) || !Tips(w, &ws, &we)) return 0;
  int result = 0;
  if ((SamePt(ws, ps) && SamePt(we, pe)) || (SamePt(ws, pe) && SamePt(we, ps))) {
    result = m_pSchDtb->Delete(slot);
  } else {
    const DPoint* to = nullptr;
    bool start = true;
    if (SamePt(ws, ps)) {
      to = &pe;
    } else if (SamePt(ws, pe)) {
      to = &ps;
    } else if (SamePt(we, ps)) {
      to = &pe, start = false;
    } else if (SamePt(we, pe)) {
      to = &ps, start = false;
    }
    if (to != nullptr) {
      w.SetTipPoint(start ? to : nullptr, start ? nullptr : to);
      w.SetElemNo(static_cast<DWORD>(slot));
      result = m_pSchDtb->Update(w, nullptr, nullptr, nullptr);
    }
  }
  DtArc pa{}, wa{};
  if (result == 0 && SamePt(ps, pe) && SamePt(ws, we) && piece.GetDtArc(&pa) && w.GetDtArc(&wa) &&
      CDtArc(pa).IsCircle(1) && CDtArc(wa).IsCircle(1))
    result = m_pSchDtb->Delete(slot);
  if (draw != 0 && GetViewCtrl() != nullptr && *dtbNo >= 0 && *recNo > 0) GetViewCtrl()->Draw(*dtbNo, *recNo, -1);
  return result != 0 ? result : 0;
}

int CRoSchArea::ElemBack() {
  if (GetDtbCtrl() == nullptr || m_pSchLoopDtb == nullptr) return -1;
  CRoDtbRecord* cur = m_pSchLoopDtb->RefCurRecord();
  if (cur == nullptr) return -1;
  const CRoDtbRecord copy(*cur);
  int dtbNo = -1, recNo = 0;
  if (ElemDeleteSchDtb(copy, &dtbNo, &recNo, nullptr, 0) == 0) return -1;
  m_pSchLoopDtb->ElemBack(1, 1);
  if (GetViewCtrl() != nullptr && dtbNo >= 0 && recNo > 0) GetViewCtrl()->Draw(dtbNo, recNo, -1);
  return 0;
}

// ---------------------------------------------------------------------------
// The walk

int CRoSchArea::AutoGoRoundLeft(int flag) {
  using namespace RoSchAreaWalk_detail;
  if (m_pSchLoopDtb == nullptr) return -5;
  CRoSchLoopDtb& loop = *m_pSchLoopDtb;
  // The walk's searches share the drawing's display mask.
  struct MaskKept {
    CRoSch* sch;
    ~MaskKept() {
      if (sch != nullptr) sch->KeepDrawMask(0);
    }
  } maskKept{m_pSch};
  if (m_pSch != nullptr) m_pSch->KeepDrawMask(1);
  int result = -5;
  int steps = 1;
  auto endsAtStart = [&]() {
    const CRoDtbRecord* cur = loop.RefCurRecord();
    if (cur == nullptr) return false;
    const DPoint e = EndOf(*cur), f = loop.GetFirstPoint();
    return std::fabs(e.x - f.x) < GetErrDist() && std::fabs(e.y - f.y) < GetErrDist();
  };
  bool atStart = endsAtStart();
  for (;;) {
    if (EscapeDown()) return 3;
    if (m_walkOut) return -5;
    CRoDtbRecord* cur = loop.RefCurRecord();
    if (cur == nullptr) return result;
    CRoDtbRecord cand;
    if (!LoopElemFind2(-1, cur, &cand, atStart ? 0 : flag)) {
      if (result != 0) return result;
      if (atStart) return 2;
      if (ElemBack() != 0) return result;
      if (--steps == 0) return -5;
      atStart = endsAtStart();
      continue;
    }
    if (atStart && steps > 1) {
      CRoDtbRecord joined;
      if (CRoDtbRecord::BindRecord(loop.GetFirstRecord(), cand, &joined, 0, 0) > 0) return 2;
    }
    const DPoint first = loop.GetFirstPoint();
    if (cand.IsOnLine(&first, 0)) {
      CutEnd(&cand, first);
      if (atStart && cand.GetLength() < roCalErrDistGet()) return 2;
    }
    // A whole circle or ellipse leaving the junction ends there too: its end
    // is no closing of the loop.
    int r2 = FullCurve(cand) ? 0 : loop.LoopElemFirstCheck(&cand);
    if (r2 == 0) {
      r2 = loop.LoopFindElem(cand) ? 3 : loop.SetCurRecord(&cand, 1);
    } else if (r2 == 2 || r2 == 4) {
      r2 = loop.SetCurRecord(&cand, 1);
      if (r2 == 0) r2 = 2;
    }
    result = r2;
    if (r2 == 3) return atStart ? 2 : 3;
    ++steps;
    if (EscapeDown()) return 3;
    if (endsAtStart()) {
      atStart = true;
    } else {
      if (r2 != 0) return r2;
      atStart = false;
    }
  }
}

void CRoSchArea::NoteWalk(const CRoDtbRecord& rec) {
  using namespace RoSchAreaWalk_detail;
  DRect box{1, 1, -1, -1};
  if (!PlainBounds(rec, &box)) {
    const CRoArrangeParam neutral;
    CRoDtbRecord copy(rec);
    if (copy.GetMaxRect(&box, 0, 0, nullptr, &neutral) <= 0) box = DRect{1, 1, -1, -1};
  }
  if (box.maxX >= box.minX) Grow(&m_walkBox, box);
  const double m = GetErrDist();
  if (m_walkLimit.maxX >= m_walkLimit.minX && m_walkBox.maxX >= m_walkBox.minX &&
      !(m_walkBox.minX > m_walkLimit.minX + m && m_walkBox.minY > m_walkLimit.minY + m &&
        m_walkBox.maxX < m_walkLimit.maxX - m && m_walkBox.maxY < m_walkLimit.maxY - m))
    m_walkOut = true;
}

// ---------------------------------------------------------------------------
// The area search

namespace RoSchAreaWalk_detail {

// Whether the first piece runs downwards at its start, and the middle
// height of the element then.
bool RunsDown(const CRoDtbRecord& rec, double* pMidY) {
  DtLine l{};
  DtArc a{};
  DtEllipse e{};
  DRect box{1, 1, -1, -1};
  const CRoArrangeParam neutral;
  CRoDtbRecord copy(rec);
  auto mid = [&]() {
    if (copy.GetMaxRect(&box, 0, 0, nullptr, &neutral) > 0) *pMidY = (box.minY + box.maxY) / 2;
  };
  if (rec.GetDtLine(&l)) {
    *pMidY = (l.start.y + l.end.y) / 2;
    return l.start.y - l.end.y > kTol;
  }
  if (rec.GetDtArc(&a)) {
    double d = (a.flags & DTARC_CW) != 0 ? a.start - 90 : a.start + 90;
    if (roCalAngleCorrect(0, 180, a.radius, &d)) return false;
    mid();
    return true;
  }
  if (rec.GetDtEllipse(&e)) {
    DPoint at{};
    double d = 0;
    if (!CDtEllipse(e).GetTangentVector(e.start, &at, &d)) return false;
    if (roCalAngleCorrect(0, 180, e.radius1, &d)) return false;
    mid();
    return true;
  }
  return false;
}

// The pass point above the ray crossing, moved onto an ellipse.
DPoint PassPoint(const CRoDtbRecord& rec, const DPoint& p, double errDist) {
  DPoint q{p.x, p.y + 2 * errDist};
  DtEllipse e{};
  if (!rec.GetDtEllipse(&e)) return q;
  const CStLine h(&q, 0);
  DPoint x1{}, x2{};
  const int n = h.GetCrossPointEx(&e, &x1, &x2);
  if (n == 1) return x1;
  if (n >= 2) return std::fabs(x2.x - p.x) < std::fabs(x1.x - p.x) ? x2 : x1;
  return q;
}

}  // namespace RoSchAreaWalk_detail

int CRoSchArea::AreaSch(int nLayNo, const DPoint* pt, int mode) {
  using namespace RoSchAreaWalk_detail;
  if (m_pSch == nullptr || m_pSchLoopDtb == nullptr || pt == nullptr || m_pSchDtb->GetDtbTemp() == nullptr ||
      GetDtbCtrl() == nullptr)
    return -5;
  CRoSchLoopDtb& loop = *m_pSchLoopDtb;
  CRoDtbCtrl* set = GetDtbCtrl();
  const DWORD savedStore = m_pSchDtb->GetCondition();
  const unsigned long savedLoop = loop.GetCondition();
  const SchState saved{m_pSch->GetFig(), m_pSch->GetDtb(), m_pSch->GetMode()};
  auto restore = [&]() {
    m_pSchDtb->SetCondition(savedStore | 0x106);
    loop.SetCondition(savedLoop);
    m_pSch->SetFig(saved.fig);
    m_pSch->SetDtb(saved.dtb);
    m_pSch->SetMode(saved.mode);
  };
  m_pSchDtb->SetCondition(0x106);
  loop.SetCondition(savedLoop & ~0x100UL);

  m_pSch->SetFig(GetFig());
  m_pSch->SetDtb(m_pSchDtb->GetDtb());
  m_pSch->ResetSchElem();
  m_pSch->SetMode(kWalkMode);
  const StLine ray{*pt, 0};
  const double errDist = GetErrDist();
  if (g_bWalkIndex) {
    m_near.Update(m_pSchDtb->GetDtb());
    m_pSch->SetNearIndex(&m_near);
  }
  m_pSch->SchElem(nLayNo, &ray, errDist, static_cast<DWORD>(-1));
  m_pSch->SetNearIndex(nullptr);
  SortHits(m_pSch);
  std::vector<SchElem> hits(m_pSch->GetDataSchElem(), m_pSch->GetDataSchElem() + m_pSch->GetSchElemCount());
  auto readHit = [&](const SchElem& h, CRoDtbRecord* rec) {
    const int no = h.pDtb != nullptr ? h.pDtb->GetDtbNo() : -1;
    const int rr = set->Read(no, h.dwElemNo, rec);
    if (rr < 0 || (rr & 1) != 0) return false;
    rec->SetDtbCtrl(set);
    rec->SetDtb(h.pDtb);
    rec->SetElemNo(h.dwElemNo);
    return true;
  };

  // The first crossing starts from the element that leaves it most to the left.
  if (hits.size() > 1) {
    auto curvature = [](double r) { return std::fabs(r) < kTol ? 0.0 : -1.0 / r; };
    CRoDtbRecord r0;
    if (readHit(hits[0], &r0)) {
      const DPoint p0{pt->x + hits[0].dDist, pt->y};
      double rad = 0;
      double aBest = GetCrossAngle(r0, &p0, &rad), kBest = curvature(rad);
      for (size_t i = 1; i < hits.size() && std::fabs(hits[0].dDist - hits[i].dDist) < kTol; ++i) {
        CRoDtbRecord ri;
        if (!readHit(hits[i], &ri)) continue;
        const DPoint pi{pt->x + hits[i].dDist, pt->y};
        const double ai = GetCrossAngle(ri, &pi, &rad), ki = curvature(rad);
        double diff = roCaAngleSub(aBest, ai);
        if (std::fabs(diff) < kTol) diff += ki > kBest ? 10 : -10;
        if (diff > 0) {
          std::swap(hits[0], hits[i]);
          aBest = ai;
          kBest = ki;
        }
      }
    }
  }

  int r = -5;
  bool found = false;
  for (size_t k = 0; k < hits.size(); ++k) {
    loop.Reset();
    CRoDtbRecord rec;
    if (hits[k].dwElemNo == 0 || !readHit(hits[k], &rec)) continue;
    NoteWalk(rec);
    const DPoint p{pt->x + hits[k].dDist, pt->y};
    loop.StartPointAdd(rec.GetLayNo(), &p);
    if (m_walkOut) {
      r = -5;
      break;
    }
    DPoint q = PassPoint(rec, p, errDist);
    r = loop.ElemAdd(&q, &rec, 1);
    if (r == 0) {
      CRoDtbRecord* cur = loop.RefCurRecord();
      if (cur == nullptr) continue;
      double midY = 0;
      if (mode == 1 && RunsDown(*cur, &midY)) {
        loop.Reset();
        const DPoint again{pt->x, midY};
        restore();
        const int r1 = AreaSch(nLayNo, &again, 2);
        restore();
        return r1;
      }
      const CRoDtbRecord first(*cur);
      r = AutoGoRoundLeft(1);
      if (m_walkOut) {
        r = -5;
        break;
      }
      if (r == -5) {
        DPoint last{}, ignored{};
        const CRoDtbRecord* now = loop.RefCurRecord();
        if ((loop.GetLoopCurTipPoint(nullptr, &last) || (now != nullptr && Tips(*now, &ignored, &last))) &&
            SamePt(last, loop.GetFirstPoint())) {
          r = 2;
        } else {
          ElemDeleteSchDtb(first, nullptr, nullptr, nullptr, 1);
          continue;
        }
      }
    }
    if (r == 3) break;
    if (r != 2) continue;
    if ((AreaSchFixedCheck() == 2 && mode != 0) || loop.IsInSide(pt)) {
      found = true;
      break;
    }
    // The boundary does not enclose the point: its crossings are dropped.
    auto isSource = [&](const SchElem& h) {
      return h.pDtb != nullptr && loop.FindBaseLinkToElemNo(h.pDtb->GetDtbNo(), static_cast<int>(h.dwElemNo)) >= 1;
    };
    size_t j = k + 1;
    while (j < hits.size() && !isSource(hits[j])) ++j;
    if (j < hits.size()) {
      for (size_t m = k + 1; m <= j; ++m)
        if (std::fabs(hits[m].dDist - hits[k].dDist) >= kTol && std::fabs(hits[m].dDist - hits[j].dDist) >= kTol)
          hits[m].dwElemNo = 0;
      for (size_t m = j + 1; m < hits.size() && isSource(hits[m]); ++m) hits[m].dwElemNo = 0;
    }
    r = -5;
  }
  if (found) {
    r = 2;
    AreaSchFixedLink();
  } else {
    if (r != 3) r = -5;
    loop.Reset();
  }
  restore();
  return r;
}

// ---------------------------------------------------------------------------
// Finishing a found boundary

namespace RoSchAreaWalk_detail {

struct LoopPiece {
  CRoDtbRecord rec;
  int dtb = -1, src = 0;
};

bool ReadPiece(CRoSchLoopDtb& loop, int slot, LoopPiece* out) {
  DWORD local = 0;
  int mark = 0;
  const int r = loop.Read(slot, &out->rec, &local, &out->dtb, &out->src, &mark);
  return r >= 0 && (r & 1) == 0 && out->rec.GetEtype() != 0;
}

bool LineKind(const CRoDtbRecord& r) {
  return r.IsLineType() || r.IsArcType() || r.IsEllipseType() || r.IsPolyLineType();
}

}  // namespace RoSchAreaWalk_detail

int CRoSchArea::AreaSchFixedCheck() {
  using namespace RoSchAreaWalk_detail;
  if (m_pSchLoopDtb == nullptr || m_pSchLoopDtb->GetDtbTemp() == nullptr) return 2;
  CRoSchLoopDtb& loop = *m_pSchLoopDtb;
  int n = loop.GetRecordCount();
  int i = 1;
  for (int guard = 0; i < n && guard < 4 * (n + 2); ++guard) {
    LoopPiece a, b;
    const bool okA = ReadPiece(loop, i, &a), okB = ReadPiece(loop, n, &b);
    if (!okA || !okB) {
      if (!okA) ++i;
      if (!okB) --n;
      continue;
    }
    DPoint as{}, ae{}, bs{}, be{};
    Tips(a.rec, &as, &ae);
    Tips(b.rec, &bs, &be);
    if (n - i > 1 && SamePt(as, ae) && !FullCurve(a.rec)) {
      // A first piece cut to nothing where the loop closed at its end.
      loop.Delete(i++);
      continue;
    }
    if (!SamePt(as, be) && (b.rec.IsLineType() || b.rec.IsArcType()) && b.rec.IsOnLine(&as, 0)) {
      // The last piece runs on through the loop's start: it ends there.
      b.rec.SetTipPoint(nullptr, &as);
      loop.Update(b.rec, nullptr, nullptr, nullptr);
      Tips(b.rec, &bs, &be);
    }
    loop.m_curRecord = b.rec;
    if (loop.m_firstRecord.GetElemNo() != a.rec.GetElemNo()) loop.m_firstRecord = a.rec;
    const bool sameSrc = a.dtb == b.dtb && a.src == b.src;
    if (!sameSrc && !((loop.GetCondition() & 0x4000) == 0 && a.rec.GetEtype() == b.rec.GetEtype() && SamePt(as, be)))
      break;
    int st = 0, en = 0;
    b.rec.GetTip(&st, &en);
    if (LineKind(b.rec) && en != 0) b.rec.SetTip(st, 0);
    loop.Update(b.rec, nullptr, nullptr, nullptr);
    b.rec.SetTip(0, 0);

    CRoDtbRecord x;
    if (CRoDtbRecord::BindRecord(a.rec, b.rec, &x, 1, 0) > 0) {
      x.SetFig(a.rec.GetFig());
      x.SetDtb(a.rec.GetDtb());
      x.SetElemNo(a.rec.GetElemNo());
      loop.Delete(n);
      loop.Update(x, nullptr, nullptr, nullptr);
      loop.m_firstRecord = x;
    } else if (SamePt(ae, bs)) {
      // A and B alone make the loop: their join takes A's place.
      if (CRoDtbRecord::BindRecord(a.rec, b.rec, &x, 0, 0) <= 0) break;
      ElemDeleteSchDtb(a.rec, nullptr, nullptr, nullptr, 1);
      ElemDeleteSchDtb(b.rec, nullptr, nullptr, nullptr, 1);
      x.SetFig(a.rec.GetFig());
      x.SetDtb(a.rec.GetDtb());
      x.SetElemNo(a.rec.GetElemNo());
      loop.Delete(n);
      loop.Update(x, nullptr, nullptr, nullptr);
      loop.m_firstRecord = x;
      loop.m_curRecord = x;
    } else if (b.rec.IsOnLine(&ae, 0)) {
      ElemDeleteSchDtb(a.rec, nullptr, nullptr, nullptr, 1);
      loop.Delete(i);
      if (!sameSrc) {
        CRoDtbRecord p1, p2;
        if (b.rec.Divide(&ae, &p1, &p2) > 0) {
          p1.SetFig(b.rec.GetFig());
          p1.SetDtb(b.rec.GetDtb());
          p1.SetElemNo(b.rec.GetElemNo());
          p2.SetElemNo(b.rec.GetElemNo());
          ElemDeleteSchDtb(p2, nullptr, nullptr, nullptr, 1);
          loop.Update(p1, nullptr, nullptr, nullptr);
        }
      } else {
        b.rec.SetTipPoint(nullptr, &ae);
        loop.Update(b.rec, nullptr, nullptr, nullptr);
      }
      LoopPiece again;
      if (ReadPiece(loop, n, &again)) loop.m_curRecord = again.rec;
    } else if (a.rec.IsOnLine(&bs, 0)) {
      if (!sameSrc) {
        CRoDtbRecord p1, p2;
        if (a.rec.Divide(&bs, &p1, &p2) > 0) {
          p1.SetElemNo(a.rec.GetElemNo());
          ElemDeleteSchDtb(p1, nullptr, nullptr, nullptr, 1);
          p2.SetFig(a.rec.GetFig());
          p2.SetDtb(a.rec.GetDtb());
          p2.SetElemNo(a.rec.GetElemNo());
          loop.Update(p2, nullptr, nullptr, nullptr);
          loop.m_firstRecord = p2;
        }
      } else {
        a.rec.SetTipPoint(&bs, nullptr);
        loop.Update(a.rec, nullptr, nullptr, nullptr);
        loop.m_firstRecord = a.rec;
      }
      ElemDeleteSchDtb(b.rec, nullptr, nullptr, nullptr, 1);
      loop.Delete(n);
    } else {
      break;
    }
    loop.m_startPointFlag = 0;
  }
  return 2;
}

void CRoSchArea::AreaSchFixedLink() {
  if (m_pSchLoopDtb == nullptr || m_pSchLoopDtb->GetDtbTemp() == nullptr || m_pSchDtb->GetDtbTemp() == nullptr) return;
  const int own = SchDtbNo();
  const int n = m_pSchLoopDtb->GetRecordCount();
  std::vector<TempBaseLink> links;
  for (int i = 1; i <= n; ++i) {
    DWORD local = 0;
    int d = -1, a = 0, m = 0;
    if (m_pSchLoopDtb->GetBaseLink(i, &local, &d, &a, &m) <= 0 || d != own || a < 1) continue;
    int dd = -1, aa = 0, mm = 0;
    if (m_pSchDtb->GetBaseLink(a, &local, &dd, &aa, &mm) <= 0 || dd < 0 || aa < 1) continue;
    links.push_back(TempBaseLink{i, dd, aa, 0});
  }
  m_pSchLoopDtb->GetDtbTemp()->SetBaseLinks(links);
}

// ---------------------------------------------------------------------------
// The search in a window around the click

int CRoSchArea::AreaSchAround(CRoFig* pFig, int nDtbNo, int nLayNo, CRoElemMask* pMask, int deep, const DPoint* pt,
                              int mode) {
  if (pFig == nullptr || pt == nullptr || pFig->GetFigInt() == nullptr) return -5;
  DRect area{};
  pFig->GetFigInt()->GetArea(&area);
  const double span = std::max({area.maxX - area.minX, area.maxY - area.minY, 1.0});
  double half = std::max(span / 4096, 1e-3);
  for (;;) {
    const DRect window{pt->x - half, pt->y - half, pt->x + half, pt->y + half};
    const bool all =
        window.minX <= area.minX && window.minY <= area.minY && window.maxX >= area.maxX && window.maxY >= area.maxY;
    if (SetTarget(pFig, nLayNo) == 0) return -5;
    // Once the window holds the drawing's area, the last try copies every target.
    CopyTarget(pFig, nDtbNo, nLayNo, nullptr, pMask, deep, all ? nullptr : &window);
    m_walkBox = DRect{1, 1, -1, -1};
    m_walkLimit = all ? DRect{1, 1, -1, -1} : window;
    m_walkOut = false;
    const int r = AreaSch(nLayNo, pt, mode);
    m_walkLimit = DRect{1, 1, -1, -1};
    m_walkOut = false;
    if (all || r == 3) return r;
    // The result stands when the ray and the walk stayed inside the window.
    const double m = GetErrDist();
    const bool inside = m_walkBox.maxX >= m_walkBox.minX && m_walkBox.minX > window.minX + m &&
                        m_walkBox.minY > window.minY + m && m_walkBox.maxX < window.maxX - m &&
                        m_walkBox.maxY < window.maxY - m;
    if (r == 2 && inside) return r;
    // Half as wide again: a last step past the boundary copies less than a
    // doubling would, and the steps before it cost little.
    half *= 1.5;
  }
}
