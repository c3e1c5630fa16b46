// Joining two records into one (CRoDtbRecord::BindRecord) and the tips of
// the joined record; the record's own Bind routes through its procedures.
#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalTangent.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"
#include "geometry/DtRect.h"

namespace RoDtbRecordBind_detail {

constexpr uint16_t kCurveArea = 0x10;  // arc and ellipse flags: closed area

bool SamePoint(const DPoint& a, const DPoint& b) { return CDtPoint(a) == b; }

bool SameDrawing(const LinAttr& a, const LinAttr& b) {
  return a.pen == b.pen && a.color == b.color && a.style == b.style;
}

uint16_t CurveFill(const LinAttr& attr, uint16_t flags, uint16_t areaBit) {
  return (flags & areaBit) != 0 ? attr.fill : 0;
}

// With tips: an end of a that has a tip and meets an end of b that has one
// must carry the same tip.
bool TipsAgree(const CRoDtbRecord& a, const CRoDtbRecord& b) {
  DtLine la{}, lb{};
  a.GetDtLine(&la);
  b.GetDtLine(&lb);
  const DPoint aEnds[2] = {la.start, la.end};
  const DPoint bEnds[2] = {lb.start, lb.end};
  int aTips[2] = {0, 0}, bTips[2] = {0, 0};
  a.GetTip(&aTips[0], &aTips[1]);
  b.GetTip(&bTips[0], &bTips[1]);
  for (int i = 0; i < 2; ++i) {
    if (aTips[i] == 0) continue;
    for (int j = 0; j < 2; ++j) {
      if (bTips[j] == 0) continue;
      if (ZERO(std::hypot(aEnds[i].x - bEnds[j].x, aEnds[i].y - bEnds[j].y)) && aTips[i] != bTips[j]) return false;
    }
  }
  return true;
}

bool BoundsMeet(const DRect& a, const DRect& b) {
  const double t = roCalErrDistGet();
  return a.minX - t <= b.maxX && a.maxX + t >= b.minX && a.minY - t <= b.maxY && a.maxY + t >= b.minY;
}

bool RectEmpty(const DRect& r) { return CDtRect(r).IsEmpty() != 0; }

void Enlarge(DRect* r, const DPoint& p) { roComPmnx(r, &p); }

// Polyline a joined with line b (a open); 0 when they do not meet.
int BindPolyLine(const CRoDtbRecord& a, const CRoDtbRecord& b, CRoDtbRecord* result, int bindMode) {
  CDtPolyLine pa;
  DRect bounds{};
  a.GetDtPolyLine(&pa, &bounds);
  if (pa.IsClose() || pa.GetCount() < 1) return 0;
  DtLine line{};
  b.GetDtLine(&line);
  DPoint first{}, last{};
  pa.GetPoint(0, &first);
  pa.GetPoint(pa.GetCount() - 1, &last);
  bool added = false;
  if (SamePoint(last, line.start)) {
    DPoint before = last;
    if (pa.GetCount() >= 2) pa.GetPoint(pa.GetCount() - 2, &before);
    if (pa.GetCount() < 2 || roCalOnlinCore(&before, &last, &line.end) != 0) {
      pa.AddPoint(&line.end);
      added = true;
    }
  } else if (SamePoint(first, line.end)) {
    DPoint after = first;
    if (pa.GetCount() >= 2) pa.GetPoint(1, &after);
    if (pa.GetCount() < 2 || roCalOnlinCore(&first, &after, &line.start) != 0) {
      pa.InsertPoint(0, &line.start);
      added = true;
    }
  } else {
    return 0;
  }
  if (!added) return bindMode == 0 ? 1 : 0;
  Enlarge(&bounds, line.start);
  Enlarge(&bounds, line.end);
  result->SetDtPolyLine(pa, &bounds);
  return 1;
}

// Two polylines; 0 when they cannot be joined.
int BindPolyLines(const CRoDtbRecord& a, const CRoDtbRecord& b, CRoDtbRecord* result, int bindMode) {
  CDtPolyLine pa, pb;
  DRect ba{}, bb{};
  a.GetDtPolyLine(&pa, &ba);
  b.GetDtPolyLine(&pb, &bb);
  if (!RectEmpty(ba) && !RectEmpty(bb) && !BoundsMeet(ba, bb)) return 0;
  if (pa.IsApprox() || pb.IsApprox() || pa.IsClose() || pb.IsClose()) return 0;
  if (pa.GetCount() < 1 || pb.GetCount() < 1) return 0;
  DPoint aFirst{}, aLast{}, bFirst{}, bLast{};
  pa.GetPoint(0, &aFirst);
  pa.GetPoint(pa.GetCount() - 1, &aLast);
  pb.GetPoint(0, &bFirst);
  pb.GetPoint(pb.GetCount() - 1, &bLast);
  CDtPolyLine joined;
  if (SamePoint(aLast, bFirst)) {
    joined = pa;
    joined.Append(pb);
  } else if (SamePoint(aFirst, bLast)) {
    joined = pb;
    joined.Append(pa);
  } else if (bindMode != 0) {
    return 0;
  } else if (SamePoint(aFirst, bFirst)) {
    joined = pa;
    joined.Turn();
    joined.Append(pb);
  } else if (SamePoint(aLast, bLast)) {
    CDtPolyLine turned = pb;
    turned.Turn();
    joined = pa;
    joined.Append(turned);
  } else {
    return 0;
  }
  DRect bounds = ba;
  Enlarge(&bounds, DPoint{bb.minX, bb.minY});
  Enlarge(&bounds, DPoint{bb.maxX, bb.maxY});
  result->SetDtPolyLine(joined, &bounds);
  return 1;
}

bool SameText(const CRoDtbRecord& a, const CRoDtbRecord& b, int checkAttributes) {
  const DtbRecChar* ca = a.RefDtbRecChar();
  const DtbRecChar* cb = b.RefDtbRecChar();
  if (ca == nullptr || cb == nullptr) return false;
  const ChrInfo& ia = ca->info;
  const ChrInfo& ib = cb->info;
  if (checkAttributes != 0 &&
      (ia.Attr.ColorNo != ib.Attr.ColorNo || ia.Attr.FontNo != ib.Attr.FontNo || ia.Attr.pen != ib.Attr.pen ||
       a.GetDtbRecordPtr()->charStyle != b.GetDtbRecordPtr()->charStyle))
    return false;
  if (!ZERO(ca->point.x - cb->point.x) || !ZERO(ca->point.y - cb->point.y)) return false;
  if (!ZERO(ia.Height - ib.Height) || !ZERO(ia.Width - ib.Width) || !ZERO(ia.Slope - ib.Slope) ||
      !ZERO(ia.Slant - ib.Slant) || !ZERO(ia.LineSpace - ib.LineSpace))
    return false;
  if (ia.Attr.Hbase != ib.Attr.Hbase || ia.Attr.Vbase != ib.Attr.Vbase) return false;
  if ((ia.Attr.Option & 1) != (ib.Attr.Option & 1)) return false;
  DWORD la = 0, lb = 0;
  const char* ta = a.GetDtCharString(&la);
  const char* tb = b.GetDtCharString(&lb);
  if (ta == nullptr || tb == nullptr) return ta == tb;
  return la == lb && std::memcmp(ta, tb, la) == 0;
}

}  // namespace RoDtbRecordBind_detail

using namespace RoDtbRecordBind_detail;

int CRoDtbRecord::GetTipPoint(DPoint* pStart, DPoint* pEnd) const {
  DPoint s{}, e{};
  int ok = 0;
  switch (m_pRec->etype) {
    case DTB_ETYPE_LINE: {
      DtLine l{};
      GetDtLine(&l);
      s = l.start;
      e = l.end;
      ok = 1;
      break;
    }
    case DTB_ETYPE_ARC: {
      DtArc arc{};
      GetDtArc(&arc);
      ok = CDtArc(arc).GetTipPoint(&s, &e) != 0 ? 1 : 0;
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse ell{};
      GetDtEllipse(&ell);
      ok = CDtEllipse(ell).GetTipPoint(&s, &e) != 0 ? 1 : 0;
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      DtPolyLine pl{};
      GetDtPolyLine(&pl);
      if ((pl.flags & DTPOLY_CLOSED) != 0 || pl.count < 1 || pl.points == nullptr) return 0;
      s = pl.points[0];
      e = pl.points[pl.count - 1];
      ok = 1;
      break;
    }
    default:
      return 0;
  }
  if (ok == 0) return 0;
  if (pStart != nullptr) *pStart = s;
  if (pEnd != nullptr) *pEnd = e;
  return 1;
}

int CRoDtbRecord::BindRecordTipStyleSet(const CRoDtbRecord& a, const CRoDtbRecord& b, CRoDtbRecord* result) {
  DPoint rs{}, re{};
  if (result->GetTipPoint(&rs, &re) == 0) {
    result->SetTip(0, 0);
    return 1;
  }
  const double tol = roCalErrDistGet();
  int start = 0, end = 0;
  for (const CRoDtbRecord* r : {&a, &b}) {
    int tips[2] = {0, 0};
    r->GetTip(&tips[0], &tips[1]);
    DPoint ends[2]{};
    if (r->GetTipPoint(&ends[0], &ends[1]) == 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (tips[i] == 0) continue;
      if (std::hypot(ends[i].x - rs.x, ends[i].y - rs.y) <= tol)
        start = tips[i];
      else if (std::hypot(ends[i].x - re.x, ends[i].y - re.y) <= tol)
        end = tips[i];
      else
        return 0;
    }
  }
  result->SetTip(start, end);
  return 1;
}

int CRoDtbRecord::BindRecord(const CRoDtbRecord& a, const CRoDtbRecord& b, CRoDtbRecord* result, int bindMode,
                             int checkAttributes) {
  if (result == nullptr || a.GetLayNo() != b.GetLayNo()) return 0;
  CRoEntityProc* pa = GetSiEntityProc(a.GetDtbRecordPtr());
  CRoEntityProc* pb = GetSiEntityProc(b.GetDtbRecordPtr());
  if (pa != pb) return 0;
  if (pa != nullptr) {
    *result = a;
    return pa->Bind(a, b, result, bindMode, checkAttributes);
  }
  const int ka = a.GetEtype();
  const int kb = b.GetEtype();
  const bool linePoly = (ka == DTB_ETYPE_LINE && kb == DTB_ETYPE_POLYLINE) ||
                        (ka == DTB_ETYPE_POLYLINE && kb == DTB_ETYPE_LINE);
  if (ka != kb && !linePoly) return 0;
  *result = a;
  result->SetTip(0, 0);
  // Packed record fields are read into aligned locals.
  LinAttr la{}, lb{};
  a.GetLineAttr(&la);
  b.GetLineAttr(&lb);
  switch (ka) {
    case DTB_ETYPE_POINT: {
      PntAttr pa{}, pb{};
      a.GetPointAttr(&pa);
      b.GetPointAttr(&pb);
      if (checkAttributes != 0 && (pa.pen != pb.pen || pa.color != pb.color || pa.style != pb.style)) return 0;
      DPoint qa{}, qb{};
      a.GetDtPoint(&qa);
      b.GetDtPoint(&qb);
      if (!SamePoint(qa, qb)) return 0;
      break;
    }
    case DTB_ETYPE_LINE: {
      if (kb != DTB_ETYPE_LINE) return BindRecord(b, a, result, bindMode, checkAttributes);
      if (checkAttributes != 0 && (!SameDrawing(la, lb) || !TipsAgree(a, b))) return 0;
      DtLine sa{}, sb{};
      a.GetDtLine(&sa);
      b.GetDtLine(&sb);
      CDtLine joined(sa);
      if (joined.Bind(&sb, bindMode) == 0) return 0;
      result->SetDtLine(&joined);
      break;
    }
    case DTB_ETYPE_ARC: {
      DtArc ca{}, cb{};
      a.GetDtArc(&ca);
      b.GetDtArc(&cb);
      if (checkAttributes != 0 &&
          (!SameDrawing(la, lb) || CurveFill(la, ca.flags, kCurveArea) != CurveFill(lb, cb.flags, kCurveArea)))
        return 0;
      CDtArc joined(ca);
      if (joined.Bind(&cb, bindMode) == 0) return 0;
      result->SetDtArc(&joined);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse ea{}, eb{};
      a.GetDtEllipse(&ea);
      b.GetDtEllipse(&eb);
      if (checkAttributes != 0 &&
          (!SameDrawing(la, lb) || CurveFill(la, ea.flags, kCurveArea) != CurveFill(lb, eb.flags, kCurveArea)))
        return 0;
      CDtEllipse joined(ea);
      if (joined.Bind(&eb, bindMode) == 0) return 0;
      result->SetDtEllipse(&joined);
      break;
    }
    case DTB_ETYPE_CHAR:
      return SameText(a, b, checkAttributes) ? 1 : 0;
    case DTB_ETYPE_POLYLINE: {
      if (checkAttributes != 0) {
        if (!SameDrawing(la, lb)) return 0;
        const uint16_t fa = CurveFill(la, a.GetDtbRecordPtr()->kind.poly.poly.flags, DTPOLY_AREA);
        const uint16_t fb =
            kb == DTB_ETYPE_POLYLINE ? CurveFill(lb, b.GetDtbRecordPtr()->kind.poly.poly.flags, DTPOLY_AREA) : 0;
        if (fa != fb) return 0;
      }
      const int r = kb == DTB_ETYPE_LINE ? BindPolyLine(a, b, result, bindMode) : BindPolyLines(a, b, result, bindMode);
      if (r == 0) return 0;
      break;
    }
    default:
      return 0;
  }
  return BindRecordTipStyleSet(a, b, result);
}

int CRoDtbRecord::Bind(const CRoDtbRecord& a, const CRoDtbRecord& b, int bindMode, int checkAttributes) {
  if (BindRecord(a, b, this, bindMode, checkAttributes) == 0) return 0;
  CRoSubEntityProc* subs[64];
  const int n = GetSubEntityProcs(subs, 64);
  for (int i = 0; i < n; ++i) subs[i]->Bind(a, b, this, bindMode, checkAttributes);
  return 1;
}
