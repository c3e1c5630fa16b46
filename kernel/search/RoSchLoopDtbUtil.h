// Small geometry helpers of the loop trace on records: tips, tangents,
// equality under the global tolerance, degenerate pieces.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "afx/afxcoll.h"
#include "base/RoDPointArray.h"

#include "base/roCalBase.h"
#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "database/RoDtb.h"
#include "database/RoDtbRecordObj.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "geometry/StLine.h"

namespace schloop_util {

inline double SlDist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Equal within the global tolerance on both coordinates.
inline bool SlSame(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

inline double SlAngle(const DPoint& from, const DPoint& to) {
  return std::atan2(to.y - from.y, to.x - from.x) * 180.0 / M_PI;
}

inline int DtbNoOf(const CRoDtbRecord& rec) { return rec.GetDtb() != nullptr ? rec.GetDtb()->GetDtbNo() : -1; }

// A record's key in a set of records: store number << 32 | address.
inline uint64_t RecordKey(int dtbNo, DWORD address) {
  return static_cast<uint64_t>(static_cast<uint32_t>(dtbNo)) << 32 | address;
}

// The records the island search (CRoSchLoop::LoopInsideSch) passes over on
// this thread while a scope holds them: the area's own boundary, which is
// never its island. Null when none are.
const std::unordered_set<uint64_t>*& InsideSkip();

// The middle point of the arc's piece from one point to another in the arc's
// direction, or of the other side of the circle when that piece spans more
// than 180 degrees.
inline DPoint SlArcSideMiddle(const DtArc& a, const DPoint& from, const DPoint& to) {
  CDtArc arc(a);
  arc.flags &= static_cast<uint16_t>(~DTARC_FULL);
  arc.SetTipPoint(&from, &to);
  if (arc.GetOpenAngle() > 180.0) arc.flags ^= DTARC_CW;
  return arc.GetMiddlePoint();
}

// A line, arc, ellipse or polyline: a piece that can bound a loop.
inline bool IsLineLike(const CRoDtbRecord& r) {
  return r.IsLineType() || r.IsArcType() || r.IsEllipseType() || r.IsPolyLineType();
}

// Whether the loop's crossing check goes through the index of its pieces
// (CRoSchLoopDtb::SetTraceIndex).
int& TraceIndexOn();

// The same stored record: same record number in the same store.
inline bool SameRecord(const CRoDtbRecord& a, const CRoDtbRecord& b) {
  return a.GetElemNo() == b.GetElemNo() && DtbNoOf(a) == DtbNoOf(b);
}

// Start and end of a record; a point record's point for both.
inline bool StartOf(const CRoDtbRecord& rec, DPoint* p) {
  if (rec.IsPointType()) return rec.GetDtPoint(p) != 0;
  return rec.GetTipPoint(p, nullptr) != 0;
}
inline bool EndOf(const CRoDtbRecord& rec, DPoint* p) {
  if (rec.IsPointType()) return rec.GetDtPoint(p) != 0;
  return rec.GetTipPoint(nullptr, p) != 0;
}

// The tangent in running direction at the end of a line or arc.
inline bool EndTangent(const CRoDtbRecord& rec, StLine* out) {
  if (rec.IsLineType()) {
    DtLine l{};
    rec.GetDtLine(&l);
    *out = StLine{l.end, SlAngle(l.start, l.end)};
    return true;
  }
  if (rec.IsArcType()) {
    DtArc a{};
    rec.GetDtArc(&a);
    const CDtArc arc(a);
    *out = StLine{arc.GetPoint(a.end), a.end + ((a.flags & DTARC_CW) != 0 ? -90.0 : 90.0)};
    return true;
  }
  return false;
}

// p lies on the segment a-b (ends included) within the global tolerance.
inline bool OnSegment(const DPoint& a, const DPoint& b, const DPoint& p) {
  const double len = SlDist(a, b);
  if (ZERO(len)) return SlSame(a, p);
  const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
  const double along = (p.x - a.x) * ux + (p.y - a.y) * uy;
  const double across = (p.x - a.x) * uy - (p.y - a.y) * ux;
  const double tol = roCalErrDistGet();
  return ZERO(across) && along > -tol && along < len + tol;
}

// A piece that cannot stand as an element of the loop.
inline bool IsDegenerate(const CRoDtbRecord& rec) {
  if (rec.IsLineType()) {
    DtLine l{};
    rec.GetDtLine(&l);
    return SlSame(l.start, l.end);
  }
  if (rec.IsArcType()) {
    DtArc a{};
    rec.GetDtArc(&a);
    if (ZERO(a.radius)) return true;
    if ((a.flags & DTARC_FULL) != 0) return false;
    double s = a.start, e = a.end;
    roCalArcAngle360(&s, &e);
    return ZEROANGLE(e - s, a.radius) || ZEROANGLE(e - s - 360.0, a.radius);
  }
  if (rec.IsEllipseType()) {
    DtEllipse e{};
    rec.GetDtEllipse(&e);
    return ZERO(e.radius1) || ZERO(e.radius2);
  }
  if (rec.IsPolyLineType()) {
    CDtPolyLine p;
    rec.GetDtPolyLine(&p);
    if (p.GetCount() < 2) return true;
    DPoint a{}, b{};
    p.GetPoint(0, &a);
    p.GetPoint(1, &b);
    return SlSame(a, b);
  }
  return false;
}

// Clears the closed-area flag of an arc, ellipse or polyline.
inline void ClearAreaFlag(CRoDtbRecord* rec) {
  DtbRecord* r = rec->GetDtbRecordPtr();
  if (rec->IsArcType()) r->kind.arc.arc.flags &= static_cast<uint16_t>(~DTARC_AREA);
  if (rec->IsEllipseType()) r->kind.ellipse.ellipse.flags &= static_cast<uint16_t>(~DTARC_AREA);
  if (rec->IsPolyLineType()) r->kind.poly.poly.flags &= static_cast<uint16_t>(~DTPOLY_AREA);
}

// Copies the geometry of from into to (same kind), keeping to's attributes.
inline void CopyGeometry(const CRoDtbRecord& from, CRoDtbRecord* to) {
  if (from.IsLineType()) {
    DtLine l{};
    from.GetDtLine(&l);
    to->SetDtLine(&l);
  } else if (from.IsArcType()) {
    DtArc a{};
    from.GetDtArc(&a);
    to->SetDtArc(&a);
  } else if (from.IsEllipseType()) {
    DtEllipse e{};
    from.GetDtEllipse(&e);
    to->SetDtEllipse(&e);
  } else if (from.IsPolyLineType()) {
    CDtPolyLine p;
    from.GetDtPolyLine(&p);
    to->SetDtPolyLine(p);
  }
}

// The crossings of two records that lie on both (the carriers' other
// crossings are dropped).
inline std::vector<DPoint> SlCrossings(const CRoDtbRecord& a, const CRoDtbRecord& b) {
  CDPointArray pts;
  CWordArray kinds;
  const int n = a.GetCrossPoint(b, &pts, kinds);
  std::vector<DPoint> out;
  for (int i = 0; i < n && i < pts.GetSize(); ++i)
    if (i >= kinds.GetSize() || kinds[i] != 0) out.push_back(pts[i]);
  return out;
}

}  // namespace schloop_util
