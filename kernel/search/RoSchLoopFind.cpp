// Which drawing element continues the traced loop: the records touching an
// element, the single joined element, the best element going on at a branch
// and a chain joining a picked element to the loop's end.
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "geometry/DtArc.h"
#include "geometry/StLine.h"
#include "search/RoSch.h"
#include "search/RoSchLoop.h"
#include "search/RoSchLoopDtbUtil.h"

namespace RoSchLoopFind_detail {

using schloop_util::SlCrossings;
using schloop_util::SlDist;

bool Coincide(const CRoSchLoop& loop, const DPoint& a, const DPoint& b) {
  return loop.IsZERO(a.x - b.x) && loop.IsZERO(a.y - b.y);
}

double Length(const CRoDtbRecord& rec) {
  if (rec.IsLineType()) {
    DtLine l{};
    rec.GetDtLine(&l);
    return SlDist(l.start, l.end);
  }
  if (rec.IsArcType()) {
    DtArc a{};
    rec.GetDtArc(&a);
    return CDtArc(a).GetLength();
  }
  if (rec.IsEllipseType()) {
    DtEllipse e{};
    rec.GetDtEllipse(&e);
    return CDtEllipse(e).GetLength();
  }
  if (rec.IsPolyLineType()) {
    CDtPolyLine p;
    rec.GetDtPolyLine(&p);
    return p.GetLength();
  }
  return 0;
}

// The foot of p on the record coincides with p.
bool OnRecord(const CRoSchLoop& loop, const CRoDtbRecord& rec, const DPoint& p) {
  DPoint foot{};
  double d = 0;
  if (rec.IsLineType()) {
    DtLine l{};
    rec.GetDtLine(&l);
    // Perln answers 0 for a foot on the segment, 1 beyond it, -1 for no line.
    if (CDtLine(l).Perln(&p, &foot, &d) < 0) return false;
    return Coincide(loop, foot, p) && rec.IsOnLine(&p, 0);
  }
  if (rec.IsPolyLineType()) {
    CDtPolyLine pl;
    rec.GetDtPolyLine(&pl);
    DtLine near{};
    if (pl.FindNearLine(&p, 0, &d, &near) < 0) return false;
    pl.Perln(&p, &foot, &d);
    return Coincide(loop, foot, p);
  }
  return rec.IsOnLine(&p, 0) != 0;
}

}  // namespace RoSchLoopFind_detail

using namespace RoSchLoopFind_detail;

bool CRoSchLoop::SourceOf(const CRoDtbRecord& rec, bool viaLink, int* pDtbNo, int* pElemNo) const {
  if (rec.GetDtb() != nullptr && rec.GetDtb() == m_loopDtb.GetDtbTemp())
    return m_loopDtb.GetBaseLink(static_cast<int>(rec.GetElemNo()), nullptr, pDtbNo, pElemNo, nullptr) != 0;
  if (viaLink) return false;
  *pDtbNo = schloop_util::DtbNoOf(rec);
  *pElemNo = static_cast<int>(rec.GetElemNo());
  return true;
}

// Reads a hit into pOut; true when it is no candidate.
bool CRoSchLoop::SkipCandidate(const CRoDtbRecord&, int ownDtb, int ownElem, const SchElem& hit, CRoDtbRecord* pOut) {
  const int dtb = hit.pDtb != nullptr ? hit.pDtb->GetDtbNo() : -1;
  if (dtb == ownDtb && static_cast<int>(hit.dwElemNo) == ownElem) return true;
  if (m_loopDtb.FindBindElem(hit) >= 0) return true;
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  if (ctrl == nullptr || ctrl->Read(dtb, hit.dwElemNo, pOut) < 0 || pOut->GetEtype() == 0) return true;
  if (pOut->IsLineType()) {
    DtLine l{};
    pOut->GetDtLine(&l);
    if (std::fabs(l.start.x - l.end.x) < 1e-6 && std::fabs(l.start.y - l.end.y) < 1e-6) return true;
  }
  return false;
}

int CRoSchLoop::LoopSchElem(const CRoDtbRecord& rec) {
  if (m_pSch == nullptr) return 0;
  m_pSch->SetFig(GetFig());
  if (m_pSch->GetFig() != nullptr) m_pSch->SetDtb(nullptr);
  m_pSch->ResetSchElem();
  m_pSch->SetMode(0x20010);
  m_pSch->SchElem(-1, rec.GetDtbRecordPtr(), GetErrDist(), static_cast<DWORD>(-1));
  return 1;
}

int CRoSchLoop::LoopSchElemCheckCrossRec(const CRoDtbRecord& rec) {
  if (m_pSch == nullptr) return 0;
  int ownDtb = -1, ownElem = 0;
  SourceOf(rec, true, &ownDtb, &ownElem);
  DPoint s{}, e{};
  if (!schloop_util::StartOf(rec, &s) || !schloop_util::EndOf(rec, &e)) return 0;
  for (int i = 0; i < m_pSch->GetSchElemCount(); ++i) {
    SchElem hit{};
    CRoDtbRecord t;
    if (!m_pSch->GetSchElem(i, &hit) || SkipCandidate(rec, ownDtb, ownElem, hit, &t)) continue;
    const std::vector<DPoint> c = SlCrossings(rec, t);
    if (c.size() >= 2) return 1;
    DPoint ts{}, te{};
    const bool tips = t.GetTipPoint(&ts, &te) != 0;
    if (c.size() == 1 && Coincide(*this, c[0], s)) continue;
    if (c.empty() && tips && (Coincide(*this, ts, s) || Coincide(*this, te, s))) continue;
    if (tips && (Coincide(*this, ts, e) || Coincide(*this, te, e))) continue;
    return 1;
  }
  return 0;
}

int CRoSchLoop::LoopElemFindEx(const CRoDtbRecord& rec, CRoDtbRecord* pOut) {
  if (m_pSch == nullptr) return 0;
  int ownDtb = -1, ownElem = 0;
  SourceOf(rec, false, &ownDtb, &ownElem);
  DPoint s{}, e{};
  if (!schloop_util::StartOf(rec, &s) || !schloop_util::EndOf(rec, &e)) return 0;
  LoopSchElem(rec);
  int fd = -1, fe = 0;
  m_loopDtb.GetFirstSrc(&fd, &fe);
  int result = 0;
  for (int i = 0; i < m_pSch->GetSchElemCount(); ++i) {
    SchElem hit{};
    CRoDtbRecord t;
    if (!m_pSch->GetSchElem(i, &hit) || SkipCandidate(rec, ownDtb, ownElem, hit, &t)) continue;
    const std::vector<DPoint> c = SlCrossings(rec, t);
    DPoint ts{}, te{};
    t.GetTipPoint(&ts, &te);
    bool candidate = false;
    if (c.size() > 2) return -2;
    if (c.size() == 2) {
      const DPoint c0 = c[0], c1 = c[1];
      if ((Coincide(*this, c0, s) && Coincide(*this, c1, e)) || (Coincide(*this, c1, s) && Coincide(*this, c0, e))) {
        candidate = true;
      } else {
        bool flag = false, ignore = false;
        auto middle = [](const CRoDtbRecord& arcRec, const DPoint& from, const DPoint& to) {
          DtArc a{};
          arcRec.GetDtArc(&a);
          return schloop_util::SlArcSideMiddle(a, from, to);
        };
        if (rec.IsArcType()) {
          const DPoint m = middle(rec, c1, c0);
          if (t.IsOnLine(&m, 0)) {
            if (Coincide(*this, s, c0) || Coincide(*this, s, c1)) ignore = true;
            if (t.IsOnLine(&e, 0)) flag = true;
          }
        }
        if (!ignore && t.IsArcType()) {
          const DPoint m = middle(t, c0, c1);
          if (rec.IsOnLine(&m, 0)) {
            if (Coincide(*this, s, c0) || Coincide(*this, s, c1))
              ignore = true;
            else if (t.IsOnLine(&e, 0))
              candidate = true;
          }
        }
        if (ignore) continue;
        if (!candidate && !flag) return -2;
        candidate = true;
      }
    } else if (c.size() == 1) {
      if (Coincide(*this, c[0], s)) continue;
      if (Coincide(*this, e, ts)) {
        candidate = true;
      } else if (!Coincide(*this, e, te)) {
        return -2;
      } else {
        candidate = true;
      }
    } else {
      int count = 0;
      if (Coincide(*this, e, ts)) ++count;
      if (Coincide(*this, e, te)) {
        bool onSegment = false;
        if (rec.IsLineType() && t.IsLineType()) {
          DtLine l{};
          rec.GetDtLine(&l);
          onSegment = schloop_util::OnSegment(l.start, l.end, ts);
        }
        if (!onSegment) ++count;
      }
      candidate = count >= 1;
    }
    if (!candidate) continue;
    if (result == 1) return -1;
    const int td = schloop_util::DtbNoOf(t), tn = static_cast<int>(t.GetElemNo());
    if (m_loopDtb.LoopFindElemNoCheck(td, tn) && !(m_loopDtb.GetStartPointFlag() != 0 && td == fd && tn == fe))
      continue;
    result = 1;
    if (pOut != nullptr) *pOut = t;
  }
  return result;
}

namespace RoSchLoopFind_detail {

struct Best {
  int score = 0;
  double turn = 360;
  double radius = 1.7e308;
  double dist = 1.7e308;
  double length = 0;
};

bool Wins(const Best& best, const Best& cand) {
  if (cand.score != best.score) return cand.score > best.score;
  if (!ZERO(best.dist) && !ZERO(best.dist - cand.dist)) return ZEROGR(best.dist) && cand.dist < best.dist;
  if (ZEROANGLE(cand.turn - best.turn, best.length)) {
    if (!ZEROANGLE(cand.radius - best.radius, best.length) && cand.radius > best.radius) return true;
    return cand.length > best.length * 1.05;
  }
  return cand.turn < best.turn;
}

}  // namespace RoSchLoopFind_detail

int CRoSchLoop::LoopElemFindForward(CRoDtbRecord* pOut) {
  CRoDtbRecord* cur = m_loopDtb.RefCurRecord();
  if (cur == nullptr || m_pSch == nullptr) return 0;
  StLine ts0{}, te0{};
  if (!cur->GetTipTangentLine(&ts0, &te0)) return 0;
  const DPoint p = te0.point;
  const double a = te0.angle;
  m_pSch->SetFig(GetFig());
  if (m_pSch->GetFig() != nullptr) m_pSch->SetDtb(nullptr);
  m_pSch->ResetSchElem();
  m_pSch->SchElem(-1, &p, GetErrDist(), static_cast<DWORD>(-1));
  if (m_pSch->GetSchElemCount() == 0) return 0;
  int ownDtb = -1, ownElem = 0;
  SourceOf(*cur, false, &ownDtb, &ownElem);
  CRoDtbRecord src;
  const bool haveSrc = ownElem > 0 && GetDtbCtrl()->Read(ownDtb, static_cast<DWORD>(ownElem), &src) >= 0;
  int fd = -1, fe = 0;
  m_loopDtb.GetFirstSrc(&fd, &fe);
  Best best;
  int found = 0;
  for (int i = 0; i < m_pSch->GetSchElemCount(); ++i) {
    SchElem hit{};
    CRoDtbRecord t;
    if (!m_pSch->GetSchElem(i, &hit) || SkipCandidate(*cur, ownDtb, ownElem, hit, &t)) continue;
    const double l = Length(t);
    if (l < 1e-6) continue;
    DPoint ts{}, te{};
    if (!t.GetTipPoint(&ts, &te)) continue;
    StLine tanS{}, tanE{};
    CRoDtbRecord cand(t);
    double angle = 0;
    if (Coincide(*this, p, ts)) {
      t.GetTipTangentLine(&tanS, &tanE);
      angle = tanS.angle;
    } else if (Coincide(*this, p, te)) {
      t.GetTipTangentLine(&tanS, &tanE);
      angle = tanE.angle + 180;
    } else {
      if (!OnRecord(*this, t, p)) continue;
      if (OnRecord(*this, *cur, ts)) {
        cand.SetTipPoint(&p, nullptr);
        cand.GetTipTangentLine(&tanS, &tanE);
        angle = tanS.angle;
      } else if (OnRecord(*this, *cur, te)) {
        cand.SetTipPoint(nullptr, &p);
        cand.GetTipTangentLine(&tanS, &tanE);
        angle = tanE.angle + 180;
      } else {
        const std::vector<DPoint> xs = SlCrossings(*cur, t);
        if (xs.empty()) continue;
        const DPoint x = xs[CDPointArray::FindNearArray(xs.data(), static_cast<int>(xs.size()), &p)];
        CRoDtbRecord partA(t), partB(t);
        if (!partA.SetTipPoint(nullptr, &x) || !partB.SetTipPoint(&x, nullptr)) continue;
        const double la = Length(partA), lb = Length(partB);
        StLine as{}, ae{}, bs{}, be{};
        partA.GetTipTangentLine(&as, &ae);
        partB.GetTipTangentLine(&bs, &be);
        bool takeB = false;
        if (la < 0.1 * l) {
          takeB = true;
        } else if (lb < 0.1 * l) {
          takeB = false;
        } else {
          const double dA = std::fabs(roCaAngleSub(a, ae.angle + 180)), dB = std::fabs(roCaAngleSub(a, bs.angle));
          if (std::fabs(dA - dB) > 5) {
            takeB = dA >= dB;
          } else if (la < 0.45 * l) {
            takeB = true;
          } else if (lb < 0.45 * l) {
            takeB = false;
          } else {
            continue;
          }
        }
        cand = takeB ? partB : partA;
        angle = takeB ? bs.angle : ae.angle + 180;
      }
    }
    const int td = schloop_util::DtbNoOf(t), tn = static_cast<int>(t.GetElemNo());
    if (m_loopDtb.LoopFindElemNoCheck(td, tn) && !(m_loopDtb.GetStartPointFlag() != 0 && td == fd && tn == fe))
      continue;
    Best b;
    if (haveSrc) {
      b.score = (src.GetPen() == t.GetPen()) + (src.GetColorNo() == t.GetColorNo()) +
                (src.GetLineStyle() == t.GetLineStyle());
    }
    b.turn = std::fabs(roCaAngleSub(a, angle));
    DtArc arc{};
    b.radius = cand.GetDtArc(&arc) ? arc.radius : 1.7e308;
    b.length = Length(cand);
    b.dist = hit.dDist;
    if (!found || Wins(best, b)) {
      best = b;
      if (pOut != nullptr) *pOut = cand;
      found = 1;
    }
  }
  return found;
}

int CRoSchLoop::LoopElemFindReverseConnect(const CRoDtbRecord& picked, CDWordArray* pList) {
  CRoDtbRecord* cur = m_loopDtb.RefCurRecord();
  if (cur == nullptr || pList == nullptr) return 0;
  DPoint q{};
  schloop_util::EndOf(*cur, &q);
  const int pd = schloop_util::DtbNoOf(picked), pn = static_cast<int>(picked.GetElemNo());
  auto reversed = [](CRoDtbRecord* r) {
    DPoint s{}, e{};
    if (!r->GetTipPoint(&s, &e)) return;
    if (r->IsLineType()) {
      const DtLine l{e, s};
      r->SetDtLine(&l);
    } else if (r->IsArcType()) {
      DtArc a{};
      r->GetDtArc(&a);
      CDtArc arc(a);
      arc.Turn();
      r->SetDtArc(&arc);
    } else if (r->IsEllipseType()) {
      DtEllipse el{};
      r->GetDtEllipse(&el);
      CDtEllipse ell(el);
      ell.Turn();
      r->SetDtEllipse(&ell);
    } else if (r->IsPolyLineType()) {
      CDtPolyLine pl;
      r->GetDtPolyLine(&pl);
      pl.Turn();
      r->SetDtPolyLine(pl);
    }
  };
  // 1: a chain was found; 0: try the other direction; -1: the chain came back to the picked element.
  auto walk = [&](CRoDtbRecord work) -> int {
    pList->RemoveAll();
    for (int guard = 0; guard < 100000; ++guard) {
      CRoDtbRecord n;
      // A piece crossed by another element blocks the way back.
      if (LoopElemFindEx(work, &n) != 1) return 0;
      pList->Add(static_cast<DWORD>(n.GetElemNo()));
      DPoint ns{}, ne{};
      n.GetTipPoint(&ns, &ne);
      if (n.IsOnLine(&q, 0) || Coincide(*this, ns, q) || Coincide(*this, ne, q) || !SlCrossings(n, *cur).empty())
        return 1;
      const int nd = schloop_util::DtbNoOf(n), nn = static_cast<int>(n.GetElemNo());
      if (m_loopDtb.LoopFindElemNoCheck(nd, nn)) return 0;
      if (nd == pd && nn == pn) return -1;
      DPoint we{};
      schloop_util::EndOf(work, &we);
      if (SlDist(ns, we) > SlDist(ne, we)) reversed(&n);
      work = n;
      DPoint end{};
      if (schloop_util::EndOf(work, &end) && m_loopDtb.IsLoopFirstPoint(&end)) return 0;
    }
    return 0;
  };
  CRoDtbRecord work(picked);
  DPoint s{}, e{};
  bool turned = false;
  if (work.GetTipPoint(&s, &e) && SlDist(s, q) < SlDist(e, q)) {
    reversed(&work);
    turned = true;
  }
  const int first = walk(work);
  if (first != 0) return first > 0 ? 1 : 0;
  CRoDtbRecord other(picked);
  if (!turned) reversed(&other);
  return walk(other) > 0 ? 1 : 0;
}
