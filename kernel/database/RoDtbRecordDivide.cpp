// Cutting records into pieces, reducing degenerate records to simpler
// kinds and putting angles and points into canonical form.
#include <cmath>
#include <utility>

#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

namespace RoDtbRecordDivide_detail {

constexpr uint16_t kDivideClockwise = 0x1;
constexpr uint16_t kDivideWhole = 0x2;
constexpr double kDividePi = 3.14159265358979323846;

// Doubles the geometry error distance for a scope.
class DoubleErrDist {
 public:
  DoubleErrDist() : m_saved(roCalErrDistGet()) { roCalErrDistSet(m_saved * 2.0); }
  ~DoubleErrDist() { roCalErrDistSet(m_saved); }
  DoubleErrDist(const DoubleErrDist&) = delete;
  DoubleErrDist& operator=(const DoubleErrDist&) = delete;

 private:
  double m_saved;
};

bool WholeEllipse(const DtEllipse& e) {
  if ((e.flags & kDivideWhole) != 0) return true;
  const double w = e.radius2 < roCalErrDistGet() ? 1e-6 : std::asin(1e-6 / e.radius2) * 180.0 / kDividePi;
  double s = e.start, t = e.end;
  if ((e.flags & kDivideClockwise) != 0) std::swap(s, t);
  roCalArcAngle360(&s, &t);
  return t - s > 360.0 - w;
}

// The arc an ellipse of equal radii is: angles turned by the rotation, then
// put into counter-clockwise order.
DtArc ArcOf(const DtEllipse& e) {
  DtArc arc{e.center, e.radius1, e.start + e.rotation, e.end + e.rotation, e.flags};
  double s = 0, t = 0;
  const int dir = roCalArcAngleCCW(&arc, &s, &t);
  if (dir == 0) {
    arc.start = 0.0;
    arc.end = 360.0;
  } else if (dir > 0) {
    arc.start = s;
    arc.end = t;
  } else {
    arc.start = t;
    arc.end = s;
  }
  return arc;
}

// Piece geometry from the divided value (line, arc, ellipse or polyline).
void PutLine(CRoDtbRecord* r, const DtLine& l) { r->SetDtLine(&l); }
void PutArc(CRoDtbRecord* r, const DtArc& a) { r->SetDtArc(&a); }
void PutEllipse(CRoDtbRecord* r, const DtEllipse& e) { r->SetDtEllipse(&e); }
void PutPoly(CRoDtbRecord* r, CDtPolyLine& p) { r->SetDtPolyLine(p); }

void ClearStartTip(CRoDtbRecord* r) {
  int s = 0, e = 0;
  r->GetTip(&s, &e);
  r->SetTip(0, e);
}
void ClearEndTip(CRoDtbRecord* r) {
  int s = 0, e = 0;
  r->GetTip(&s, &e);
  r->SetTip(s, 0);
}

// Makes the record a point with its line attribute's pen and colour.
void BecomePoint(CRoDtbRecord* r, const DPoint& at) {
  LinAttr la{};
  r->GetLineAttr(&la);
  r->SetDtPoint(&at);
  const PntAttr pa{la.pen, la.color, 0};
  r->SetPointAttr(&pa);
}

void BecomeLine(CRoDtbRecord* r, const DtLine& l) {
  LinAttr la{};
  r->GetLineAttr(&la);
  r->SetDtLine(&l);
  r->SetLineAttr(&la);
}

void BecomeArc(CRoDtbRecord* r, const DtArc& a) {
  LinAttr la{};
  r->GetLineAttr(&la);
  r->SetDtArc(&a);
  r->SetLineAttr(&la);
}

}  // namespace RoDtbRecordDivide_detail

using namespace RoDtbRecordDivide_detail;

int CRoDtbRecord::DivideRecord(const CRoDtbRecord& rec, const DPoint* pAt, CRoDtbRecord* pFirst,
                               CRoDtbRecord* pSecond) {
  if (pAt == nullptr || pFirst == nullptr || pSecond == nullptr) return 0;
  DoubleErrDist tolerance;
  if (CRoEntityProc* proc = GetSiEntityProc(rec.GetDtbRecordPtr())) return proc->Divide(rec, pAt, pFirst, pSecond);
  *pFirst = rec;
  *pSecond = rec;
  switch (rec.GetEtype()) {
    case DTB_ETYPE_LINE: {
      DtLine l{}, a{}, b{};
      rec.GetDtLine(&l);
      if (CDtLine(l).Divide(pAt, &a, &b) == 0) return 0;
      PutLine(pFirst, a);
      PutLine(pSecond, b);
      return 1;
    }
    case DTB_ETYPE_ARC: {
      DtArc c{}, a{}, b{};
      rec.GetDtArc(&c);
      if (CDtArc(c).Divide(pAt, &a, &b) == 0) return 0;
      PutArc(pFirst, a);
      PutArc(pSecond, b);
      return 1;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e{}, a{}, b{};
      rec.GetDtEllipse(&e);
      if (CDtEllipse(e).Divide(pAt, &a, &b) == 0) return 0;
      PutEllipse(pFirst, a);
      PutEllipse(pSecond, b);
      return 1;
    }
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine p, a, b;
      rec.GetDtPolyLine(&p, nullptr);
      if (p.Divide(pAt, &a, &b) == 0) return 0;
      PutPoly(pFirst, a);
      PutPoly(pSecond, b);
      return 1;
    }
    default:
      return 0;
  }
}

int CRoDtbRecord::DivideRecord(const CRoDtbRecord& rec, const CRoDtbRecord& cutter, CRoDtbRecord* pFirst,
                               CRoDtbRecord* pSecond) {
  if (pFirst == nullptr || pSecond == nullptr) return 0;
  CRoEntityProc* proc = GetSiEntityProc(rec.GetDtbRecordPtr());
  const int kind = rec.GetEtype();
  // The pieces as plain geometry, with their tips and the whole-curve test.
  int n = 0;
  bool whole = false;
  DPoint aStart{}, aEnd{}, bStart{}, recStart{};
  DtLine la{}, lb{};
  DtArc ca{}, cb{};
  DtEllipse ea{}, eb{};
  CDtPolyLine pa, pb;
  switch (kind) {
    case DTB_ETYPE_LINE: {
      DtLine r{}, c{};
      if (cutter.GetEtype() != DTB_ETYPE_LINE || !rec.GetDtLine(&r) || !cutter.GetDtLine(&c)) return 0;
      n = CDtLine(r).Divide(&c, &la, &lb);
      aStart = la.start;
      aEnd = la.end;
      bStart = lb.start;
      recStart = r.start;
      break;
    }
    case DTB_ETYPE_ARC: {
      DtArc r{}, c{};
      if (!rec.GetDtArc(&r) || !cutter.GetDtArc(&c)) return 0;
      n = CDtArc(r).Divide(&c, &ca, &cb);
      whole = CDtArc(r).IsCircle(1) != 0;
      CDtArc(ca).GetTipPoint(&aStart, &aEnd);
      CDtArc(cb).GetTipPoint(&bStart, nullptr);
      CDtArc(r).GetTipPoint(&recStart, nullptr);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse r{}, c{};
      if (!rec.GetDtEllipse(&r) || !cutter.GetDtEllipse(&c)) return 0;
      n = CDtEllipse(r).Divide(&c, &ea, &eb);
      whole = WholeEllipse(r);
      CDtEllipse(ea).GetTipPoint(&aStart, &aEnd);
      CDtEllipse(eb).GetTipPoint(&bStart, nullptr);
      CDtEllipse(r).GetTipPoint(&recStart, nullptr);
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine r, c;
      if (!rec.GetDtPolyLine(&r, nullptr) || !cutter.GetDtPolyLine(&c, nullptr)) return 0;
      n = r.Divide(c, &pa, &pb);
      whole = r.IsClose() != 0;
      if (pa.GetCount() > 0) {
        pa.GetPoint(0, &aStart);
        pa.GetPoint(pa.GetCount() - 1, &aEnd);
      }
      if (pb.GetCount() > 0) pb.GetPoint(0, &bStart);
      if (r.GetCount() > 0) r.GetPoint(0, &recStart);
      break;
    }
    default:
      return 0;
  }
  if (n != 1 && n != 2) return 0;
  auto putA = [&](CRoDtbRecord* r) {
    switch (kind) {
      case DTB_ETYPE_LINE: PutLine(r, la); break;
      case DTB_ETYPE_ARC: PutArc(r, ca); break;
      case DTB_ETYPE_ELLIPSE: PutEllipse(r, ea); break;
      default: PutPoly(r, pa); break;
    }
  };
  auto putB = [&](CRoDtbRecord* r) {
    switch (kind) {
      case DTB_ETYPE_LINE: PutLine(r, lb); break;
      case DTB_ETYPE_ARC: PutArc(r, cb); break;
      case DTB_ETYPE_ELLIPSE: PutEllipse(r, eb); break;
      default: PutPoly(r, pb); break;
    }
  };
  if (n == 2) {
    if (proc != nullptr) {
      CRoDtbRecord scratch;
      return proc->Divide(rec, &aEnd, pFirst, pSecond) != 0 && proc->Divide(rec, &bStart, &scratch, pSecond) != 0
                 ? 2
                 : 0;
    }
    *pFirst = rec;
    putA(pFirst);
    ClearEndTip(pFirst);
    *pSecond = rec;
    putB(pSecond);
    ClearStartTip(pSecond);
    return 2;
  }
  if (whole) {
    *pFirst = rec;
    if (proc != nullptr) return proc->Extend(pFirst, &aStart, &aEnd) != 0 ? 1 : 0;
    putA(pFirst);
    pFirst->SetTip(0, 0);
    return 1;
  }
  if (CDtPoint(aStart) == recStart) {
    // The piece keeps the record's start.
    if (proc != nullptr) {
      if (proc->Divide(rec, &aEnd, pFirst, pSecond) == 0) return 0;
      pSecond->Clear();
      return 1;
    }
    *pFirst = rec;
    putA(pFirst);
    ClearEndTip(pFirst);
    return 1;
  }
  if (proc != nullptr) {
    if (proc->Divide(rec, &aStart, pSecond, pFirst) == 0) return 0;
    pSecond->Clear();
    return 1;
  }
  *pFirst = rec;
  putA(pFirst);
  ClearStartTip(pFirst);
  return 1;
}

int CRoDtbRecord::Divide(const DPoint* pAt, CRoDtbRecord* pFirst, CRoDtbRecord* pSecond) const {
  if (DivideRecord(*this, pAt, pFirst, pSecond) == 0) return 0;
  CRoSubEntityProc* subs[64];
  const int n = GetSubEntityProcs(subs, 64);
  for (int i = 0; i < n; ++i) subs[i]->Divide(*this, pAt, pFirst, pSecond);
  return 1;
}

int CRoDtbRecord::Divide(const CRoDtbRecord& cutter, CRoDtbRecord* pFirst, CRoDtbRecord* pSecond) const {
  return DivideRecord(*this, cutter, pFirst, pSecond);
}

int CRoDtbRecord::Repair() {
  const double tol = roCalErrDistGet();
  switch (GetEtype()) {
    case DTB_ETYPE_LINE: {
      DtLine l{};
      GetDtLine(&l);
      if (std::fabs(l.end.x - l.start.x) < tol && std::fabs(l.end.y - l.start.y) < tol) {
        BecomePoint(this, l.start);
        return 1;
      }
      return 0;
    }
    case DTB_ETYPE_ARC: {
      DtArc a{};
      GetDtArc(&a);
      if (std::fabs(a.radius) < tol) {
        BecomePoint(this, a.center);
        return 1;
      }
      const CDtArc arc(a);
      if (arc.IsCircle(0)) return 0;
      double s = 0, e = 0;
      arc.GetAngleCCW(&s, &e);
      DPoint ts{}, te{};
      arc.GetTipPoint(&ts, &te);
      if (roCalArcAngleIsSame(s, e, a.radius) && CDtPoint(ts) == te) {
        BecomePoint(this, ts);
        return 1;
      }
      return 0;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse el{};
      GetDtEllipse(&el);
      if (std::fabs(el.radius1) < tol && ZERO(el.radius2)) {
        BecomePoint(this, el.center);
        return 1;
      }
      if (std::fabs(el.radius1 - el.radius2) < tol) {
        BecomeArc(this, ArcOf(el));
        return 1;
      }
      const CDtEllipse ce(el);
      double a1 = 0, a2 = 0;
      ce.GetAngleCCW(&a1, &a2);
      const double cx = el.center.x, cy = el.center.y;
      auto inRange = [&](double angle) {
        double x = angle;
        return roCalAngleCorrect(a1, a2, el.radius2, &x) != 0;
      };
      if (ZERO(el.radius1) || ZERO(el.radius2)) {
        DtLine l{};
        const double r1 = el.radius1, r2 = el.radius2;
        if (ZERO(r1)) {
          l = DtLine{{cx, cy + r2 * std::sin(a1 * kDividePi / 180.0)}, {cx, cy + r2 * std::sin(a2 * kDividePi / 180.0)}};
          if (inRange(90.0)) (l.end.y > l.start.y ? l.end : l.start) = DPoint{cx, cy + r2};
          if (inRange(270.0)) (l.end.y < l.start.y ? l.end : l.start) = DPoint{cx, cy - r2};
        } else {
          l = DtLine{{cx + r1 * std::cos(a1 * kDividePi / 180.0), cy}, {cx + r1 * std::cos(a2 * kDividePi / 180.0), cy}};
          if (inRange(0.0)) (l.end.x > l.start.x ? l.end : l.start) = DPoint{cx + r1, cy};
          if (inRange(180.0)) (l.end.x < l.start.x ? l.end : l.start) = DPoint{cx - r1, cy};
        }
        roRoteDtLine(&el.center, el.rotation, &l);
        BecomeLine(this, l);
        return 1;
      }
      if (WholeEllipse(el)) return 0;
      DPoint ts{}, te{};
      ce.GetTipPoint(&ts, &te);
      if (roCalArcAngleIsSame(a1, a2, el.radius1) && CDtPoint(ts) == te) {
        BecomePoint(this, ts);
        return 1;
      }
      return 0;
    }
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine p;
      GetDtPolyLine(&p, nullptr);
      if (p.GetCount() < 1) return 0;
      DPoint first{};
      p.GetPoint(0, &first);
      if (p.GetCount() < 2) {
        BecomePoint(this, first);
        return 1;
      }
      if (p.GetCount() == 2) {
        DPoint second{};
        p.GetPoint(1, &second);
        if (ZERO(second.x - first.x) && ZERO(second.y - first.y)) {
          BecomePoint(this, first);
          return 1;
        }
      }
      return 0;
    }
    default:
      return 0;
  }
}

int CRoDtbRecord::Normalize() {
  const double tol = roCalErrDistGet();
  switch (GetEtype()) {
    case DTB_ETYPE_LINE: {
      DtLine l{};
      GetDtLine(&l);
      return std::fabs(l.end.x - l.start.x) < tol && std::fabs(l.end.y - l.start.y) < tol ? 0 : 1;
    }
    case DTB_ETYPE_ARC: {
      DtArc a{};
      GetDtArc(&a);
      double s = 0, e = 0;
      const int dir = roCalArcAngleCCW(&a, &s, &e);
      if (dir >= 0) {
        a.start = s;
        a.end = e;
      } else {
        a.start = e;
        a.end = s;
      }
      SetDtArc(&a);
      if (std::fabs(a.radius) < tol || a.radius < 0) return 0;
      return ZEROANGLE(a.end - a.start, a.radius) ? 0 : 1;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse el{};
      GetDtEllipse(&el);
      roCalElpArcAngle(0, &el);
      SetDtEllipse(&el);
      if (std::fabs(el.radius1) < tol || el.radius1 < 0 || ZERO(el.radius2) || el.radius2 < 0) return 0;
      if (ZEROANGLE(el.start - el.end, el.radius1)) return 0;
      if (!ZERO(el.radius1 - el.radius2)) return 1;
      BecomeArc(this, ArcOf(el));
      return 1;
    }
    case DTB_ETYPE_CHAR: {
      DWORD len = 0;
      const char* text = GetDtCharString(&len);
      return text != nullptr && text[0] != 0 ? 1 : 0;
    }
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine p;
      GetDtPolyLine(&p, nullptr);
      p.Normalize();
      SetDtPolyLine(p);
      return p.GetCount() >= 2 ? 1 : 0;
    }
    default:
      return 1;
  }
}
