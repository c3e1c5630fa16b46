// How a candidate element joins the traced loop: the first element, the
// junction with the current element, continuations, meeting the first
// element and crossing the loop.
#include <algorithm>
#include <cmath>
#include <vector>

#include "afx/afxcoll.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "database/RoDtbCtrl.h"
#include "geometry/DtLine.h"
#include "geometry/StLine.h"
#include "search/RoSchLoopDtb.h"
#include "search/RoSchLoopDtbUtil.h"
#include "search/RoSchNearIndex.h"

using namespace schloop_util;
namespace RoSchLoopDtbCheck_detail {}
using namespace RoSchLoopDtbCheck_detail;

namespace RoSchLoopDtbCheck_detail {

std::vector<DPoint> Crossings(const CRoDtbRecord& a, const CRoDtbRecord& b) {
  DtLine la{}, lb{};
  if (a.GetEtype() == DTB_ETYPE_LINE && b.GetEtype() == DTB_ETYPE_LINE && a.GetDtLine(&la) && b.GetDtLine(&lb)) {
    // Two lines meet once at most: the record's crossing without its arrays.
    std::vector<DPoint> out;
    DPoint q{};
    int on = 0;
    if (CDtLine(la).GetCrossPoint(&lb, &q, &on) > 0 && on != 0 && a.IsOnLine(&q, 0) && b.IsOnLine(&q, 0))
      out.push_back(q);
    return out;
  }
  CDPointArray pts;
  CWordArray kinds;
  const int n = a.GetCrossPoint(b, &pts, kinds);
  std::vector<DPoint> out;
  // The record's crossings come with the crossings of the carriers; kind 0
  // marks one that lies off either element.
  for (int i = 0; i < n && i < pts.GetSize(); ++i)
    if ((i >= kinds.GetSize() || kinds[i] != 0) && a.IsOnLine(&pts[i], 0) && b.IsOnLine(&pts[i], 0))
      out.push_back(pts[i]);
  return out;
}

// The record stretched to the extension that junctions may lie on: a line
// far along both ways, an arc or elliptic arc to its whole curve, a
// polyline's last segment far ahead.
CRoDtbRecord Extended(const CRoDtbRecord& rec, bool last) {
  CRoDtbRecord out(rec);
  constexpr double kFar = 1e6;
  if (rec.IsLineType()) {
    DtLine l{};
    rec.GetDtLine(&l);
    const double len = SlDist(l.start, l.end);
    if (len > 0) {
      const double ux = (l.end.x - l.start.x) / len, uy = (l.end.y - l.start.y) / len;
      const DtLine e{{l.start.x - ux * kFar, l.start.y - uy * kFar}, {l.end.x + ux * kFar, l.end.y + uy * kFar}};
      out.SetDtLine(&e);
    }
  } else if (rec.IsArcType()) {
    DtArc a{};
    rec.GetDtArc(&a);
    a.flags |= DTARC_FULL;
    a.end = a.start + 360.0;
    out.SetDtArc(&a);
  } else if (rec.IsEllipseType()) {
    DtEllipse e{};
    rec.GetDtEllipse(&e);
    e.flags |= DTARC_FULL;
    e.end = e.start + 360.0;
    out.SetDtEllipse(&e);
  } else if (rec.IsPolyLineType() && last) {
    CDtPolyLine p;
    rec.GetDtPolyLine(&p);
    const int n = p.GetCount();
    DPoint a{}, b{};
    if (n >= 2 && p.GetPoint(n - 2, &a) && p.GetPoint(n - 1, &b)) {
      const double len = SlDist(a, b);
      if (len > 0) {
        const DPoint far{b.x + (b.x - a.x) / len * kFar, b.y + (b.y - a.y) / len * kFar};
        p.SetPoint(n - 1, &far);
        out.SetDtPolyLine(p);
      }
    }
  }
  return out;
}

// Distance of x along the record from its start in its running direction.
double Along(const CRoDtbRecord& rec, const DPoint& x) {
  DPoint s{};
  rec.GetTipPoint(&s, nullptr);
  if (rec.IsLineType()) {
    DtLine l{};
    rec.GetDtLine(&l);
    const double len = SlDist(l.start, l.end);
    return len > 0 ? ((x.x - l.start.x) * (l.end.x - l.start.x) + (x.y - l.start.y) * (l.end.y - l.start.y)) / len : 0;
  }
  if (rec.IsArcType()) {
    DtArc a{};
    rec.GetDtArc(&a);
    double d = SlAngle(a.center, x) - a.start;
    if ((a.flags & DTARC_CW) != 0) d = -d;
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
  }
  if (rec.IsEllipseType()) {
    DtEllipse e{};
    rec.GetDtEllipse(&e);
    double t = 0;
    roCalElpDeg(&e, &x, &t);
    double d = t - e.start;
    if ((e.flags & DTARC_CW) != 0) d = -d;
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
  }
  if (rec.IsPolyLineType()) {
    CDtPolyLine p;
    rec.GetDtPolyLine(&p);
    CDPointArray one;
    one.Add(x);
    _tagSortInfo info{};
    return CRoSchLoopDtb::SortByPolyLine(p, &one, &info) ? info.distance : 0;
  }
  return 0;
}

// The piece of rec from x towards p, written into rec; 0 when it cannot be formed.
int PieceFrom(const CRoSchLoopDtb& self, const DPoint& x, const DPoint& p, CRoDtbRecord* rec) {
  if (rec->IsLineType()) {
    DtLine in{}, out{};
    rec->GetDtLine(&in);
    if (!roDfdrLine(&in, &out, &x, &p) || SlSame(out.start, out.end)) return 0;
    return rec->SetDtLine(&out);
  }
  if (rec->IsArcType()) {
    DtArc in{}, out{};
    rec->GetDtArc(&in);
    if (!roDfdrArc(&in, &out, &x, &p)) return 0;
    return rec->SetDtArc(&out);
  }
  if (rec->IsEllipseType()) {
    DtEllipse in{}, out{};
    rec->GetDtEllipse(&in);
    if (!roDfdrEllipse(&in, &out, &x, &p)) return 0;
    return rec->SetDtEllipse(&out);
  }
  if (rec->IsPolyLineType()) {
    CDtPolyLine in, out;
    rec->GetDtPolyLine(&in);
    if (!self.DfdrPolyLine(in, &out, &x, &p) || out.GetCount() < 2 || out.IsZeroLength()) return 0;
    return rec->SetDtPolyLine(out);
  }
  return 0;
}

// Moves the end of the current element to x; a polyline keeps its part before x.
void CutEndAt(CRoDtbRecord* cur, const DPoint& x) {
  if (cur->IsPolyLineType()) {
    CDtPolyLine p, first, second;
    cur->GetDtPolyLine(&p);
    if (p.IsOnLine(&x) && p.Divide(&x, &first, &second) && first.GetCount() >= 2) {
      cur->SetDtPolyLine(first);
    } else if (!p.IsOnLine(&x) && p.GetCount() >= 2) {
      // A junction on the extension of the last segment becomes its end.
      p.SetPoint(p.GetCount() - 1, &x);
      cur->SetDtPolyLine(p);
    } else {
      cur->SetTipPoint(nullptr, &x);
    }
  } else if (cur->IsLineType()) {
    DtLine l{};
    cur->GetDtLine(&l);
    l.end = x;
    cur->SetDtLine(&l);
  } else {
    cur->SetTipPoint(nullptr, &x);
  }
  cur->SetTip(0, 0);
}

double Distance(const CRoDtbRecord& a, const CRoDtbRecord& b) {
  // The pieces touch when some tip of one lies on the other.
  DPoint as{}, ae{}, bs{}, be{};
  double best = 1e300;
  auto on = [&best](const CRoDtbRecord& r, const DPoint& p) {
    double d = 0;
    if (r.IsLineType()) {
      DtLine l{};
      r.GetDtLine(&l);
      roMesDistPL(&p, &l, &d, nullptr);
    } else if (r.IsArcType()) {
      DtArc c{};
      r.GetDtArc(&c);
      roMesDistPC(&p, &c, &d, nullptr);
    } else if (r.IsEllipseType()) {
      DtEllipse e{};
      r.GetDtEllipse(&e);
      roMesDistEP(&e, &p, &d, nullptr);
    } else if (r.IsPolyLineType()) {
      CDtPolyLine pl;
      r.GetDtPolyLine(&pl);
      d = pl.GetDistance(&p);
    } else {
      return;
    }
    best = std::min(best, d);
  };
  if (a.GetTipPoint(&as, &ae)) {
    on(b, as);
    on(b, ae);
  }
  if (b.GetTipPoint(&bs, &be)) {
    on(a, bs);
    on(a, be);
  }
  return best;
}

}  // namespace RoSchLoopDtbCheck_detail

int CRoSchLoopDtb::ArcToTangent(const CDtArc& arc, StLine* lines) {
  const double turn = arc.IsCW() ? -90.0 : 90.0;
  lines[0] = StLine{arc.GetPoint(arc.start), arc.start + turn};
  lines[1] = StLine{arc.GetPoint(arc.end), arc.end + turn};
  return 1;
}

int CRoSchLoopDtb::LoopElemCheck(const DPoint* p, CRoDtbRecord* rec, int& linkValue) {
  if (rec == nullptr) return -5;
  CRoDtbRecord* cur = RefCurRecord();
  if (cur == nullptr) return CheckFirstElem(p, rec);
  if (cur->IsPointType() && m_startPointFlag != 0) return CheckAfterStartPoint(p, rec, linkValue);
  if (!IsLineLike(*rec)) return 0;
  if (!IsLineLike(*cur)) return -2;
  if (cur->IsLineType() && rec->IsLineType()) return CheckLineLine(p, rec);
  int handled = 0;
  const int r = CheckContinuation(p, rec, &handled);
  if (handled) return r;
  return CheckJunction(p, rec);
}

int CRoSchLoopDtb::CheckFirstElem(const DPoint* p, CRoDtbRecord* rec) {
  if (p == nullptr) return 0;
  if (rec->IsLineType()) {
    DtLine l{};
    rec->GetDtLine(&l);
    if (SlDist(*p, l.end) < SlDist(*p, l.start)) {
      const DtLine t{l.end, l.start};
      rec->SetDtLine(&t);
    }
  } else if (rec->IsArcType()) {
    DtArc a{};
    rec->GetDtArc(&a);
    if ((a.flags & DTARC_FULL) != 0) return 2;
    const double at = SlAngle(a.center, *p);
    if (std::fabs(roCaAngleSub(at, a.end)) < std::fabs(roCaAngleSub(at, a.start))) {
      a.flags ^= DTARC_CW;
      std::swap(a.start, a.end);
      rec->SetDtArc(&a);
    }
  } else if (rec->IsEllipseType()) {
    DtEllipse e{};
    rec->GetDtEllipse(&e);
    DPoint s{}, t{};
    if (!CDtEllipse(e).GetTipPoint(&s, &t) || (e.flags & DTARC_FULL) != 0) return 2;
    if (SlDist(*p, s) > SlDist(*p, t)) {
      e.flags ^= DTARC_CW;
      std::swap(e.start, e.end);
      rec->SetDtEllipse(&e);
    }
  } else if (rec->IsPolyLineType()) {
    CDtPolyLine pl;
    rec->GetDtPolyLine(&pl);
    pl.Normalize();
    DtLine seg{};
    double d = 0;
    const int i = pl.FindNearLine(p, 0, &d, &seg);
    if (i >= 0) {
      if (pl.IsClose()) pl.SetTipPoint(&seg.start, nullptr);
      if (SlDist(*p, seg.end) < SlDist(*p, seg.start)) pl.Turn();
    }
    rec->SetDtPolyLine(pl);
  }
  return 0;
}

int CRoSchLoopDtb::CheckAfterStartPoint(const DPoint* p, CRoDtbRecord* rec, int& linkValue) {
  DPoint start{};
  m_curRecord.GetDtPoint(&start);
  const int r = ExtendPointToElem(&start, p, rec);
  if (r != 0) return r;
  const int flag = m_startPointFlag;
  ElemBack(1, 1);
  m_startPointFlag = flag;
  DPoint ks{};
  if ((m_condition & SCHLOOP_NO_START_LINE) == 0 && rec->GetTipPoint(&ks, nullptr) && !SlSame(start, ks)) {
    CRoDtbRecord line;
    const DtLine l{start, ks};
    line.SetDtLine(&l);
    line.SetPen(0);
    line.SetColorNo(0);
    line.SetLineStyle(1);
    if (SetCurRecord(&line, linkValue) == 0) {
      // Marked as a line of the trace, like the pass-point lines.
      m_curRecord.SetLineStyle(1);
      SetCurRecord(nullptr, linkValue);
      linkValue = 0;
      m_startPointFlag = 0;
    }
  }
  return 0;
}

int CRoSchLoopDtb::CheckLineLine(const DPoint* p, CRoDtbRecord* rec) {
  CRoDtbRecord* cur = RefCurRecord();
  DtLine c{}, k{};
  cur->GetDtLine(&c);
  rec->GetDtLine(&k);
  const DPoint side = p != nullptr ? *p : k.end;
  DPoint x{};
  const int t = roCalIns2l(&c, &k, &x);
  auto join = [&](const DPoint& at) -> int {
    const CStLine along(&c.start, SlAngle(c.start, c.end));
    if (along.PosFB(&at) < 0) return -2;
    DtLine piece{};
    if (!roDfdrLine(&k, &piece, &at, &side) || SlSame(piece.start, piece.end)) return -1;
    c.end = at;
    cur->SetDtLine(&c);
    cur->SetTip(0, 0);
    rec->SetDtLine(&piece);
    return LoopElemFirstCheck(rec);
  };
  if (t != 2) {
    if (IsZERO(x.x - c.start.x) && IsZERO(x.y - c.start.y)) return -2;
    if (t == 1 && (m_condition & SCHLOOP_EXTEND) == 0) {
      double d = 0;
      roMesDistLL(&c, &k, &d, nullptr);
      if (!IsZERO(d)) return -2;
      double dc = 0, dk = 0;
      roMesDistPL(&x, &c, &dc, nullptr);
      roMesDistPL(&x, &k, &dk, nullptr);
      if (!IsZERO(dc) || !IsZERO(dk)) x = c.end;
    }
    return join(x);
  }
  if (cur->GetLineStyle() == 1 && rec->GetLineStyle() != 1) return join(c.end);
  double d = 0;
  roMesDistLL(&c, &k, &d, nullptr);
  if (!IsZERO(d)) {
    const CStLine carrier(&c.start, SlAngle(c.start, c.end));
    if ((m_condition & SCHLOOP_EXTEND) == 0 || (carrier.Position(&k.start) != 0 && carrier.Position(&k.end) != 0))
      return -2;
  }
  DtLine kk{};
  if (!roDfdrLine(&k, &kk, &c.end, &side)) return -1;
  DtLine merged{};
  const int b = roBindLine(1, &c, &kk, m_errDist, &merged);
  if (b == 0 || b == 1) {
    if (b == 1) {
      const DPoint far = SlDist(c.start, kk.end) > SlDist(c.start, kk.start) ? kk.end : kk.start;
      merged = DtLine{c.start, far};
    }
    const int styleK = rec->GetLineStyle();
    rec->SetDtLine(&kk);
    const int r = LoopElemFirstCheck(rec);
    if (r == 0 && (m_condition & SCHLOOP_NO_MERGE) == 0 && (b == 1 || styleK == cur->GetLineStyle())) {
      cur->SetDtLine(&merged);
      return 1;
    }
    return r;
  }
  if (b == 2 || b == 3) {
    if ((m_condition & SCHLOOP_OVERLAP_NEW) == 0) return -3;
    return LoopElemFirstCheck(rec);
  }
  return -2;
}

int CRoSchLoopDtb::CheckContinuation(const DPoint* p, CRoDtbRecord* rec, int* handled) {
  CRoDtbRecord* cur = RefCurRecord();
  *handled = 0;
  DPoint ce{};
  if (!cur->GetTipPoint(nullptr, &ce) && !cur->IsArcType() && !cur->IsEllipseType()) return 0;
  const DPoint side = p != nullptr ? *p : ce;
  if (cur->IsArcType() && rec->IsArcType()) {
    DtArc c{}, k{};
    cur->GetDtArc(&c);
    rec->GetDtArc(&k);
    if (!ZERO(SlDist(c.center, k.center)) || !ZERO(c.radius - k.radius)) return 0;
    *handled = 1;
    if ((m_condition & SCHLOOP_NO_MERGE) == 0 && (roCalArcIsCircle(&c) || roCalArcIsCircle(&k))) {
      DtArc whole = c;
      whole.end = whole.start + ((c.flags & DTARC_CW) != 0 ? -360.0 : 360.0);
      rec->SetDtArc(&whole);
      return 1;
    }
    DtArc kk{}, merged{};
    if (!roDfdrArc(&k, &kk, &ce, &side)) return -1;
    const int b = roBindArc(1, &c, &kk, m_errDist, &merged);
    if (b == 0 || b == 1) {
      if (b == 1) {
        merged = c;
        DPoint ke{};
        CDtArc(kk).GetTipPoint(nullptr, &ke);
        CDtArc m(merged);
        m.SetTipPoint(nullptr, &ke);
        merged = m;
      }
      rec->SetDtArc(&kk);
      const int r = LoopElemFirstCheck(rec);
      if (r == 0 && (m_condition & SCHLOOP_NO_MERGE) == 0) {
        cur->SetDtArc(&merged);
        return 1;
      }
      return r;
    }
    if (b == 2 || b == 3) return (m_condition & SCHLOOP_OVERLAP_NEW) == 0 ? -3 : LoopElemFirstCheck(rec);
    return -2;
  }
  if (cur->IsEllipseType() && rec->IsEllipseType()) {
    DtEllipse c{}, k{};
    cur->GetDtEllipse(&c);
    rec->GetDtEllipse(&k);
    if (!ZERO(SlDist(c.center, k.center)) || !ZERO(c.radius1 - k.radius1) || !ZERO(c.radius2 - k.radius2) ||
        !ZEROANGLE(roCaAngleSub(c.rotation, k.rotation), c.radius1))
      return 0;
    *handled = 1;
    DtEllipse kk{}, merged{};
    if (!roDfdrEllipse(&k, &kk, &ce, &side)) return -1;
    const int b = roBindEllipse(1, &c, &kk, m_errDist, &merged);
    if (b == 0) {
      rec->SetDtEllipse(&kk);
      const int r = LoopElemFirstCheck(rec);
      if (r == 0 && (m_condition & SCHLOOP_NO_MERGE) == 0) {
        cur->SetDtEllipse(&merged);
        return 1;
      }
      return r;
    }
    if (b == 2 || b == 3) return (m_condition & SCHLOOP_OVERLAP_NEW) == 0 ? -3 : LoopElemFirstCheck(rec);
    *handled = 0;
    return 0;
  }
  return 0;
}

int CRoSchLoopDtb::CheckJunction(const DPoint* p, CRoDtbRecord* rec) {
  CRoDtbRecord* cur = RefCurRecord();
  DPoint cs{}, ce{};
  const bool tips = cur->GetTipPoint(&cs, &ce) != 0;
  const bool extend = (m_condition & SCHLOOP_EXTEND) != 0;
  std::vector<DPoint> pts;
  if (extend && cur->IsPolyLineType() && rec->IsLineType()) {
    // A line meets the polyline itself, or the extension of its last segment.
    pts = Crossings(*cur, *rec);
    CDtPolyLine poly;
    DtLine l{};
    cur->GetDtPolyLine(&poly);
    rec->GetDtLine(&l);
    CDtLine line(l);
    CDPointArray found;
    if (LoopElemCheckExtendEnable(p, &poly, &line, &found) > 0) pts.push_back(found[0]);
  } else {
    pts = extend ? Crossings(Extended(*cur, true), Extended(*rec, false)) : Crossings(*cur, *rec);
  }
  DPoint ks{}, ke{};
  const bool ktips = rec->GetTipPoint(&ks, &ke) != 0;
  if (tips && (cur->IsPolyLineType() || rec->IsPolyLineType()) && ktips &&
      (cur->IsPolyLineType() ? (SlSame(ks, ce) || SlSame(ke, ce)) : true)) {
    double d = 0;
    if (rec->IsPolyLineType()) {
      CDtPolyLine pl;
      rec->GetDtPolyLine(&pl);
      d = pl.GetDistance(&ce);
    }
    if (!rec->IsPolyLineType() || IsZERO(d)) pts.push_back(ce);
  }
  // A junction never lies at or before the start of the current element.
  std::vector<DPoint> kept;
  for (const DPoint& x : pts) {
    if (tips && SlSame(x, cs)) continue;
    if (tips && cur->IsLineType() && CStLine(&cs, SlAngle(cs, ce)).PosFB(&x) < 0) continue;
    if (std::any_of(kept.begin(), kept.end(), [&x](const DPoint& k) { return SlSame(k, x); })) continue;
    kept.push_back(x);
  }
  if (cur->IsLineType() && (rec->IsArcType() || rec->IsEllipseType()) && kept.size() > 2) return -2;
  DPoint x{};
  if (kept.empty()) {
    if (!tips || !IsZERO(Distance(*cur, *rec))) return -2;
    x = ce;
  } else if (kept.size() == 1 || p == nullptr) {
    x = kept.front();
  } else if (kept.size() == 2) {
    x = SlDist(kept[1], *p) < SlDist(kept[0], *p) ? kept[1] : kept[0];
  } else {
    x = kept[CDPointArray::FindNearArray(kept.data(), static_cast<int>(kept.size()), p)];
  }
  const DPoint side = p != nullptr ? *p : (ktips ? (SlSame(ks, x) ? ke : ks) : x);
  CRoDtbRecord piece(*rec);
  if (!PieceFrom(*this, x, side, &piece)) return -1;
  CutEndAt(cur, x);
  CopyGeometry(piece, rec);
  return LoopElemFirstCheck(rec);
}

int CRoSchLoopDtb::LoopElemFirstCheck(CRoDtbRecord* rec) {
  DPoint x{};
  if ((m_condition & SCHLOOP_OPEN) != 0 || rec == nullptr || !CrossLoopFirstElem(rec, &x)) return 0;
  int result = 0;
  if (rec->IsLineType()) {
    DtLine l{};
    rec->GetDtLine(&l);
    if (SlSame(l.start, x)) return 0;
    l.end = x;
    rec->SetDtLine(&l);
  } else if (rec->IsArcType()) {
    DPoint s{};
    if (rec->GetTipPoint(&s, nullptr) && !SlSame(s, x)) {
      CRoDtbRecord cut(*rec);
      cut.SetTipPoint(nullptr, &x);
      if (IsDegenerate(cut)) return 0;
      CopyGeometry(cut, rec);
    }
  } else if (rec->IsEllipseType()) {
    DtEllipse e{};
    rec->GetDtEllipse(&e);
    double t = 0;
    if (roCalElpDeg(&e, &x, &t)) {
      e.end = t;
      e.flags &= static_cast<uint16_t>(~DTARC_FULL);
      rec->SetDtEllipse(&e);
    }
  } else if (rec->IsPolyLineType()) {
    CDtPolyLine pl, first, second;
    rec->GetDtPolyLine(&pl);
    DPoint e{};
    if (pl.GetTipPoint(nullptr, &e) && SlSame(e, x)) return 0;
    if (pl.Divide(&x, &first, &second)) {
      if (first.GetCount() < 2 || first.IsZeroLength()) {
        result = 2;
      } else {
        rec->SetDtPolyLine(first);
      }
    }
  }
  DPoint fs{};
  const CRoDtbRecord& first = m_firstRecord.GetEtype() != 0 ? m_firstRecord : m_curRecord;
  if (!first.GetTipPoint(&fs, nullptr) || SlSame(fs, x)) return result;

  // The loop closes inside the first element: it now starts at x.
  if (SlSame(m_firstPoint, fs)) m_firstPoint = x;
  auto cutStart = [&x](CRoDtbRecord* r) {
    if (r->IsPolyLineType()) {
      CDtPolyLine pl, a, b;
      r->GetDtPolyLine(&pl);
      if (pl.Divide(&x, &a, &b) && b.GetCount() >= 2) r->SetDtPolyLine(b);
    } else {
      r->SetTipPoint(&x, nullptr);
    }
  };
  const bool firstIsCur = m_firstRecord.GetEtype() == 0 || SameRecord(m_firstRecord, m_curRecord);
  if (m_firstRecord.GetEtype() != 0) {
    cutStart(&m_firstRecord);
    Update(m_firstRecord, nullptr, nullptr, nullptr);
  }
  if (firstIsCur) cutStart(&m_curRecord);
  return 4;
}

int CRoSchLoopDtb::CrossLoopFirstElem(CRoDtbRecord* rec, DPoint* x) const {
  if (rec == nullptr) return 0;
  const CRoDtbRecord& first = m_firstRecord.GetEtype() != 0 ? m_firstRecord : m_curRecord;
  if (first.GetEtype() == 0 || first.IsPointType()) return 0;
  if (m_firstSrcElemNo > 0 && static_cast<int>(rec->GetElemNo()) == m_firstSrcElemNo &&
      DtbNoOf(*rec) == m_firstSrcDtbNo) {
    DPoint s{};
    if (!first.GetTipPoint(&s, nullptr)) return 0;
    if (x != nullptr) *x = s;
    if (!IsLineLike(*rec)) return 1;
    if (rec->IsPolyLineType()) {
      CDtPolyLine pl;
      rec->GetDtPolyLine(&pl);
      return pl.IsOnLine(&s) ? 1 : 0;
    }
    return rec->IsOnLine(&s, 0) ? 1 : 0;
  }
  std::vector<DPoint> pts = Crossings(*rec, first);
  // The candidate starts at its junction with the current element; that is
  // no meeting with the first element.
  DPoint rs{};
  if (rec->GetTipPoint(&rs, nullptr)) {
    pts.erase(std::remove_if(pts.begin(), pts.end(),
                             [&](const DPoint& q) { return SlSame(q, rs) && !SlSame(q, m_firstPoint); }),
              pts.end());
  }
  if (pts.empty()) return 0;
  for (const DPoint& q : pts) {
    if (SlSame(q, m_firstPoint)) {
      if (x != nullptr) *x = m_firstPoint;
      return 1;
    }
  }
  std::stable_sort(pts.begin(), pts.end(),
                   [rec](const DPoint& a, const DPoint& b) { return Along(*rec, a) < Along(*rec, b); });
  if (x != nullptr) *x = pts.front();
  return 1;
}

namespace RoSchLoopDtbCheck_detail {

struct CrossContext {
  const CRoDtbRecord* rec;
  int touches;
  int mode;
};

}  // namespace RoSchLoopDtbCheck_detail

int CRoSchLoopDtb::LoopElemCrossCheck(CRoDtbRecord* rec, int nMode) const {
  if ((m_condition & SCHLOOP_OPEN) != 0 || rec == nullptr || m_pTemp == nullptr) return 0;
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  if (ctrl == nullptr) return 0;
  CrossContext ctx{rec, 0, nMode};
  const int no = m_pTemp->GetDtbNo();
  const LONG_PTR data = reinterpret_cast<LONG_PTR>(&ctx);
  DRect box{};
  const CRoSchLoopTraceIndex* pieces = nullptr;
  if (TraceIndexOn() != 0 && CRoSchNearIndex::BoundsOf(rec->GetDtbRecordPtr(), &box))
    pieces = Pieces();
  if (pieces == nullptr) return ctrl->LoopRead(no, 0, LoopElemCrossCheckFunc, data) < 0 ? 1 : 0;
  // A crossing lies on both pieces within the tolerance: only pieces whose
  // bounds come that near can cross.
  const double margin = 64 * std::max(m_errDist, roCalErrDistGet());
  box = DRect{box.minX - margin, box.minY - margin, box.maxX + margin, box.maxY + margin};
  pieces->Collect(box, &m_crossNear);
  // The pieces are read as the store's walk reads them, into the record the
  // index keeps for its reads.
  CRoDtb* store = ctrl->GetPtr(no);
  if (store == nullptr) return 1;
  CRoDtbRecord& piece = m_pieceRead;
  for (DWORD a : m_crossNear) {
    const int r = store->GetRecord(a, piece.GetDtbRecordPtr());
    piece.SetDtbCtrl(ctrl);
    piece.SetDtb(store);
    piece.SetElemNo(a);
    if (r == -2 || r == -3 || (r >= 0 && (r & 1) != 0)) continue;
    if (r < 0 || LoopElemCrossCheckFunc(0, &piece, data) < 0) return 1;
  }
  return 0;
}

int CRoSchLoopDtb::LoopElemCrossCheckFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<CrossContext*>(lData);
  if (pRec->GetElemNo() == ctx->rec->GetElemNo()) return 0;
  if (!IsLineLike(*pRec)) return 0;
  const std::vector<DPoint> pts = Crossings(*ctx->rec, *pRec);
  if (pts.empty()) return 0;
  DPoint as{}, ae{}, bs{}, be{};
  if (!ctx->rec->GetTipPoint(&as, &ae) || !pRec->GetTipPoint(&bs, &be)) return -1;
  bool crossing = false;
  for (const DPoint& q : pts) {
    if (SlSame(q, as) || SlSame(q, ae)) {
      ++ctx->touches;
    } else if (!SlSame(q, bs) && !SlSame(q, be)) {
      crossing = true;
    }
  }
  return crossing ? -1 : 0;
}

int CRoSchLoopDtb::LoopFindElem(const CRoDtbRecord& rec) const {
  if (m_pTemp == nullptr) return 0;
  const int dtb = DtbNoOf(rec), address = static_cast<int>(rec.GetElemNo());
  int i = GetBaseLinkMiniIndex(dtb, address);
  if (i < 0) return 0;
  StLine want{}, ignored{};
  if (!rec.GetTipTangentLine(&want, &ignored)) return 0;
  auto* self = const_cast<CRoSchLoopDtb*>(this);
  for (;; ++i) {
    int d = 0, a = 0;
    const int slot = GetBaseLink2(i, &d, &a, nullptr);
    if (slot < 1 || d != dtb || a != address) return 0;
    CRoDtbRecord piece;
    if (self->Read(slot, &piece, nullptr, nullptr, nullptr, nullptr) < 0) return 0;
    StLine have{};
    if (piece.GetTipTangentLine(&have, &ignored) && CStLine(&have) == &want) return 1;
  }
}

int CRoSchLoopDtb::LoopFindElemNoCheck(int dtbNo, int elemNo) const {
  return m_pTemp != nullptr && FindBaseLinkToElemNo(dtbNo, elemNo) >= 1 ? 1 : 0;
}
