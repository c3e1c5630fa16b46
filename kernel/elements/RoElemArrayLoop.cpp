// Element chain: walks with callbacks, element and parameter access, joining
// whole chains, and moving, turning, scaling and mirroring every element.
#include <cmath>
#include <cstring>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtLineArc.h"
#include "geometry/DtRect.h"

namespace RoElemArrayLoop_detail {

// The points of a polyline slot: a view (kind 5) or a head (kind 6) with its
// points running on behind it.
DPoint* PolyPoints(int kind, DtElem* dt, int* n) {
  if (kind == ROELEM_POLYLINE) {
    *n = dt->polyline.points ? dt->polyline.count : 0;
    return dt->polyline.points;
  }
  *n = static_cast<int>(dt->first.count);
  return reinterpret_cast<DPoint*>(dt->bytes + 16);
}

DRect Normalised(DRect r) {
  if (r.minX > r.maxX) std::swap(r.minX, r.maxX);
  if (r.minY > r.maxY) std::swap(r.minY, r.maxY);
  return r;
}

constexpr DRect kEmptyRect{1.7e308, 1.7e308, -1.7e308, -1.7e308};

// Arguments handed through a walk to the per-slot transforms.
struct TransformArgs {
  const CRoElemArray* chain;
  DPoint a;
  DPoint b;
  bool hasA;
  double angle;
  DtLine axis;
  CArray<short, short>* kinds;
};

// A polyline head is handed to the static forms as a view over the points the
// chain actually holds, so a head that claims more points is never overrun.
template <class F>
int ForSlot(const TransformArgs& args, int index, int kind, DtElem* slot, F f) {
  if (kind != ROELEM_POLYLINE_HEAD) return f(kind, slot);
  DtElem view;
  args.chain->GetElem(index, &view);
  return f(ROELEM_POLYLINE, &view);
}

}  // namespace RoElemArrayLoop_detail

using RoElemArrayLoop_detail::TransformArgs;

// ---------------------------------------------------------------------------
// Walking

int CRoElemArray::Loop(LOOPPROC proc, long data, int start) const {
  if (proc == nullptr || start < 0) return 0;
  int result = 0;
  for (int i = start; i < GetCount(); ++i) {
    const int kind = m_arType[i];
    if (kind == ROELEM_POLYLINE_NEXT) continue;
    const int r = proc(i, kind, const_cast<DtElem*>(&m_arElem.GetData()[i]), data);
    if (r < 0) return r;
    if (r > 0) result = r;
  }
  return result;
}

int CRoElemArray::LoopEx(LOOPEXPROC proc, long data, int start) const {
  if (proc == nullptr || start < 0) return 0;
  int result = 0;
  for (int i = start; i < GetCount(); ++i) {
    const int kind = m_arType[i];
    if (kind == ROELEM_POLYLINE_NEXT) continue;
    const int r = proc(i, kind, const_cast<DtElem*>(&m_arElem.GetData()[i]), m_arParam[i], data);
    if (r < 0) return r;
    if (r > 0) result = r;
  }
  return result;
}

int CRoElemArray::LoopElem(LOOPELEMPROC proc, long data, int start) const {
  if (proc == nullptr || start < 0) return 0;
  int result = 0;
  CRoElem e;
  for (int i = start; i < GetCount(); ++i) {
    if (m_arType[i] == ROELEM_POLYLINE_NEXT) continue;
    LONG param = 0;
    GetElem(i, &e, &param);
    const int r = proc(i, e, param, data);
    if (r < 0) return r;
    if (r > 0) result = r;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Element and parameter access

void CRoElemArray::SetDt(int i, const DPoint* p, LONG param) { SetElem(i, CRoElem(p), param); }
void CRoElemArray::SetDt(int i, const DtLine* l, LONG param) { SetElem(i, CRoElem(l), param); }
void CRoElemArray::SetDt(int i, const DtArc* a, LONG param) { SetElem(i, CRoElem(a), param); }
void CRoElemArray::SetDt(int i, const DRect* r, LONG param) { SetElem(i, CRoElem(r), param); }
void CRoElemArray::SetDt(int i, const DtEllipse* e, LONG param) { SetElem(i, CRoElem(e), param); }

LONG CRoElemArray::GetParam(int i) const { return i >= 0 && i < GetCount() ? m_arParam[i] : -1; }

void CRoElemArray::SetParam(int i, LONG param) {
  if (i >= 0 && i < GetCount()) m_arParam[i] = param;
}

int CRoElemArray::GetNextIndex(int i) const { return i + 1 < GetCount() ? i + 1 : 0; }

int CRoElemArray::GetPrevIndex(int i) const { return i - 1 >= 0 ? i - 1 : GetCount() - 1; }

// ---------------------------------------------------------------------------
// Joining whole chains

bool CRoElemArray::RectValid() const {
  const double t = roCalErrDistGet();
  return m_rcMax.maxX + t >= m_rcMax.minX && m_rcMax.maxY + t >= m_rcMax.minY;
}

// The length cache after joining two chains: the sum when both lengths are
// known (an empty chain is known to be 0 long), else unknown.
double CRoElemArray::JoinedLength(const CRoElemArray& other) const {
  const bool mine = m_dLength > 0 || GetCount() == 0;
  const bool theirs = other.m_dLength > 0 || other.GetCount() == 0;
  return mine && theirs ? m_dLength + other.m_dLength : 0;
}

void CRoElemArray::InsertSlots(int i, const CRoElemArray& other) {
  const CRoElemArray copy(other);  // other may be this chain
  const INT_PTR m = copy.GetCount();
  if (m == 0) return;
  const INT_PTR before = GetCount();
  try {
    m_arType.InsertAt(i, 0, m);
    m_arParam.InsertAt(i, 0, m);
    m_arElem.InsertAt(i, &copy.m_arElem);
  } catch (...) {
    UndoInsert(before, i, m);
    throw;
  }
  for (INT_PTR k = 0; k < m; ++k) {
    m_arType[i + k] = copy.m_arType[k];
    m_arParam[i + k] = copy.m_arParam[k];
  }
}

int CRoElemArray::Append(const CRoElemArray& other) {
  const int first = GetCount();
  const bool bothValid = RectValid() && other.RectValid();
  const DRect theirs = other.m_rcMax;
  const double length = JoinedLength(other);
  InsertSlots(first, other);
  m_nClose = 0;
  if (bothValid) {
    CDtRect r(m_rcMax);
    r.OR(theirs);
    m_rcMax = r;
  } else {
    m_rcMax = RoElemArrayLoop_detail::kEmptyRect;
  }
  m_dLength = length;
  return first;
}

void CRoElemArray::Insert(int i, const CRoElemArray& other) {
  if (i < 0 || i >= GetCount()) {
    Append(other);
    return;
  }
  const bool bothValid = RectValid() && other.RectValid();
  const DRect theirs = other.m_rcMax;
  const double length = JoinedLength(other);
  InsertSlots(i, other);
  if (bothValid) {
    CDtRect r(m_rcMax);
    r.OR(theirs);
    m_rcMax = r;
  } else {
    m_rcMax = RoElemArrayLoop_detail::kEmptyRect;
  }
  m_dLength = length;
}

int CRoElemArray::AppendFunc(int, int, const CDtLineArc& elem, long data) {
  CRoElemArray* chain = reinterpret_cast<CRoElemArray*>(data);
  if (const DtLine* l = elem) chain->AddDt(l, 0);
  if (const DtArc* a = elem) chain->AddDt(a, 0);
  return 0;
}

int CRoElemArray::Append(const CDtArcLine& chain) {
  const int first = GetCount();
  m_nClose = 0;
  m_rcMax = RoElemArrayLoop_detail::kEmptyRect;
  // The length of the appended elements is not known: the cache is dropped
  // rather than left short.
  m_dLength = 0;
  chain.LoopElem(0, &CRoElemArray::AppendFunc, reinterpret_cast<long>(this));
  m_nClose = 0;
  return first;
}

void CRoElemArray::Copy(const CDtArcLine& chain) {
  Remove(-1, 0);
  Construct();
  Append(chain);
  m_nClose = chain.IsClose();
}

// ---------------------------------------------------------------------------
// Transforms of one slot

int CRoElemArray::DtElemPrll(int kind, DtElem* dt, const DPoint* v) {
  const DPoint d = *v;
  auto move = [&d](DPoint& p) {
    p.x += d.x;
    p.y += d.y;
  };
  switch (kind) {
    case ROELEM_POINT: move(dt->point); return 1;
    case ROELEM_LINE: move(dt->line.start); move(dt->line.end); return 1;
    case ROELEM_RECT:
      dt->rect.minX += d.x;
      dt->rect.maxX += d.x;
      dt->rect.minY += d.y;
      dt->rect.maxY += d.y;
      return 1;
    case ROELEM_ARC: {
      DPoint c = dt->arc.center;
      move(c);
      dt->arc.center = c;
      return 1;
    }
    case ROELEM_ELLIPSE: {
      DPoint c = dt->ellipse.center;
      move(c);
      dt->ellipse.center = c;
      return 1;
    }
    case ROELEM_POLYLINE: roPrllDtPolyLine(&d, &dt->polyline); return 1;
    case ROELEM_POLYLINE_HEAD: {
      int n = 0;
      DPoint* p = RoElemArrayLoop_detail::PolyPoints(kind, dt, &n);
      CDPointArray::PrllArray(p, n, &d);
      return 1;
    }
    default: return 0;
  }
}

int CRoElemArray::DtElemRote(int kind, DtElem* dt, const DPoint* c, double angle) {
  switch (kind) {
    case ROELEM_POINT: roRoteDtPoint(c, angle, &dt->point); return 1;
    case ROELEM_LINE:
    case ROELEM_RECT: roRoteDtLine(c, angle, &dt->line); return 1;
    case ROELEM_ARC: {
      DtArc a = dt->arc;
      roRoteDtArc(c, angle, &a);
      roCalArcAngle(0, &a);
      dt->arc = a;
      return 1;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = dt->ellipse;
      roRoteDtEllipse(c, angle, &e);
      roCalElpArcAngle(0, &e);
      double rot = e.rotation;
      roCalAngleCorrect(-360, 360, e.radius2, &rot);
      e.rotation = rot;
      dt->ellipse = e;
      return 1;
    }
    case ROELEM_POLYLINE: roRoteDtPolyLine(c, angle, &dt->polyline); return 1;
    case ROELEM_POLYLINE_HEAD: {
      int n = 0;
      DPoint* p = RoElemArrayLoop_detail::PolyPoints(kind, dt, &n);
      CDPointArray::RoteArray(p, n, c, angle);
      return 1;
    }
    default: return 0;
  }
}

int CRoElemArray::DtElemMirr(int kind, DtElem* dt, const DtLine* axis) {
  switch (kind) {
    case ROELEM_POINT: roMirrDtPoint(axis, &dt->point); return 1;
    case ROELEM_LINE:
    case ROELEM_RECT: roMirrDtLine(axis, &dt->line); return 1;
    case ROELEM_ARC: {
      DtArc a = dt->arc;
      roMirrDtArc(axis, &a);
      roCalArcAngle(0, &a);
      dt->arc = a;
      return 1;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = dt->ellipse;
      roMirrDtEllipse(axis, &e);
      roCalElpArcAngle(0, &e);
      double rot = e.rotation;
      roCalAngleCorrect(-360, 360, e.radius2, &rot);
      e.rotation = rot;
      dt->ellipse = e;
      return 1;
    }
    case ROELEM_POLYLINE: roMirrDtPolyLine(axis, &dt->polyline); return 1;
    case ROELEM_POLYLINE_HEAD: {
      int n = 0;
      DPoint* p = RoElemArrayLoop_detail::PolyPoints(kind, dt, &n);
      DtPolyLine view{n, p, dt->first.flags};
      roMirrDtPolyLine(axis, &view);
      return 1;
    }
    default: return 0;
  }
}

int CRoElemArray::DtElemZoom(int* kind, DtElem* dt, const DPoint* center, const DPoint* scale) {
  const DPoint k = *scale;
  const DPoint c = center ? *center : DPoint{0, 0};
  switch (*kind) {
    case ROELEM_POINT: roZoomDtPoint(center, scale, &dt->point); return 1;
    case ROELEM_LINE:
    case ROELEM_RECT: roZoomDtLine(center, scale, &dt->line); return 1;
    case ROELEM_POLYLINE:
    case ROELEM_POLYLINE_HEAD: {
      int n = 0;
      DPoint* p = RoElemArrayLoop_detail::PolyPoints(*kind, dt, &n);
      roZoomPointArray(center, scale, p, n);
      return 1;
    }
    case ROELEM_ARC: {
      // A negative factor mirrors the arc through the centre first, so that
      // it turns the other way like the rest of the chain.
      if (k.x < 0) {
        const DtLine axis{c, {c.x, c.y + 1}};
        DtElemMirr(ROELEM_ARC, dt, &axis);
      }
      if (k.y < 0) {
        const DtLine axis{c, {c.x + 1, c.y}};
        DtElemMirr(ROELEM_ARC, dt, &axis);
      }
      const DPoint absK{std::fabs(k.x), std::fabs(k.y)};
      DtArc a = dt->arc;
      if (EQSCALE(absK.x, absK.y)) {
        roZoomDtArc(&c, &absK, &a);
        dt->arc = a;
        return 1;
      }
      DtEllipse e{a.center, a.radius, a.radius, 0, a.start, a.end, a.flags};
      roZoomDtEllipse(&c, &absK, &e);
      std::memset(dt, 0, sizeof *dt);
      dt->ellipse = e;
      *kind = ROELEM_ELLIPSE;
      return 2;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = dt->ellipse;
      roZoomDtEllipse(&c, &k, &e);
      if (!ZERO(e.radius1 - e.radius2)) {
        dt->ellipse = e;
        return 1;
      }
      DtArc a{e.center, e.radius1, e.start + e.rotation, e.end + e.rotation, e.flags};
      double s = 0, t = 0;
      if (roCalArcAngleCCW(&a, &s, &t) == 0) {
        s = 0;
        t = 360;
      }
      a.start = (a.flags & DTARC_CW) ? t : s;
      a.end = (a.flags & DTARC_CW) ? s : t;
      std::memset(dt, 0, sizeof *dt);
      dt->arc = a;
      *kind = ROELEM_ARC;
      return 2;
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Transforms of the chain

namespace RoElemArrayLoop_detail {

int FuncPrll(int index, int kind, DtElem* slot, long data) {
  const TransformArgs& a = *reinterpret_cast<const TransformArgs*>(data);
  ForSlot(a, index, kind, slot, [&a](int k, DtElem* dt) { return CRoElemArray::DtElemPrll(k, dt, &a.a); });
  return 0;
}

int FuncRote(int index, int kind, DtElem* slot, long data) {
  const TransformArgs& a = *reinterpret_cast<const TransformArgs*>(data);
  ForSlot(a, index, kind, slot,
          [&a](int k, DtElem* dt) { return CRoElemArray::DtElemRote(k, dt, &a.a, a.angle); });
  return 0;
}

int FuncMirr(int index, int kind, DtElem* slot, long data) {
  const TransformArgs& a = *reinterpret_cast<const TransformArgs*>(data);
  ForSlot(a, index, kind, slot, [&a](int k, DtElem* dt) { return CRoElemArray::DtElemMirr(k, dt, &a.axis); });
  return 0;
}

int FuncZoom(int index, int kind, DtElem* slot, long data) {
  const TransformArgs& a = *reinterpret_cast<const TransformArgs*>(data);
  ForSlot(a, index, kind, slot, [&](int k, DtElem* dt) {
    int changed = k;
    if (CRoElemArray::DtElemZoom(&changed, dt, a.hasA ? &a.a : nullptr, &a.b) == 2)
      (*a.kinds)[index] = static_cast<short>(changed);
    return 0;
  });
  return 0;
}

}  // namespace RoElemArrayLoop_detail

int CRoElemArray::Prll(const DPoint* vector) {
  TransformArgs args{this, *vector, {0, 0}, true, 0, {}, nullptr};
  Loop(&RoElemArrayLoop_detail::FuncPrll, reinterpret_cast<long>(&args));
  if (RectValid()) {
    CDtRect r(m_rcMax);
    r += *vector;
    m_rcMax = r;
  }
  return 1;
}

int CRoElemArray::Rote(const DPoint* center, double angle) {
  TransformArgs args{this, *center, {0, 0}, true, angle, {}, nullptr};
  Loop(&RoElemArrayLoop_detail::FuncRote, reinterpret_cast<long>(&args));
  m_rcMax = RoElemArrayLoop_detail::kEmptyRect;
  return 1;
}

int CRoElemArray::Zoom(const DPoint* center, const DPoint* scale) {
  const DPoint k = *scale;
  TransformArgs args{this, center ? *center : DPoint{0, 0}, k, center != nullptr, 0, {}, &m_arType};
  Loop(&RoElemArrayLoop_detail::FuncZoom, reinterpret_cast<long>(&args));
  if (RectValid()) {
    CDtRect r(m_rcMax);
    r.Zoom(k, center);
    m_rcMax = RoElemArrayLoop_detail::Normalised(r);
  }
  if (EQSCALE(k.x, k.y))
    m_dLength *= std::fabs(k.x);
  else
    m_dLength = 0;  // an uneven scale changes lengths in no fixed ratio
  // One negative factor reflects the chain and turns its direction.
  if ((k.x < 0) != (k.y < 0)) m_nDir = -m_nDir;
  return 1;
}

int CRoElemArray::Mirr(const DtLine* axis) {
  TransformArgs args{this, {0, 0}, {0, 0}, false, 0, *axis, nullptr};
  Loop(&RoElemArrayLoop_detail::FuncMirr, reinterpret_cast<long>(&args));
  m_rcMax = RoElemArrayLoop_detail::kEmptyRect;
  m_nDir = -m_nDir;
  return 1;
}
