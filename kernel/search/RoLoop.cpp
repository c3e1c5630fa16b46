#include "search/RoLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalLine.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArc.h"
#include "geometry/DtArcLineWork.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"
#include "search/RoSchLoop.h"

IMPLEMENT_DYNCREATE(CRoLoop, CDtArcLine)

namespace RoLoop_detail {

constexpr DRect kEmptyRect{1, 1, -1, -1};

void Widen(DRect* r, const DRect& add) {
  if (CRoLoop::IsEmptyRect(add)) return;
  if (CRoLoop::IsEmptyRect(*r)) {
    *r = add;
    return;
  }
  r->minX = std::min(r->minX, add.minX);
  r->minY = std::min(r->minY, add.minY);
  r->maxX = std::max(r->maxX, add.maxX);
  r->maxY = std::max(r->maxY, add.maxY);
}

DRect PointRect(const DPoint& a, const DPoint& b) {
  return DRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Counter-clockwise angular span of an arc in degrees.
double ArcSpan(const DtArc& a) {
  double s = a.start, e = a.end;
  if (a.flags & DTARC_CW) std::swap(s, e);
  return roCalTurnInto(e - s, 0.0, 360.0);
}

// Arc length from the arc's start (in its running direction) to p on it.
double ArcLengthTo(const DtArc& a, const DPoint& p) {
  const double ang = atan2d(p.y - a.center.y, p.x - a.center.x);
  const double d = roCalTurnInto((a.flags & DTARC_CW) ? a.start - ang : ang - a.start, 0.0, 360.0, true);
  return d * 2 * M_PI * a.radius / 360.0;
}

}  // namespace RoLoop_detail

using RoLoop_detail::kEmptyRect;

CRoLoop::CRoLoop() { Reset(); }

CRoLoop::CRoLoop(const CRoLoop& src) : CDtArcLine(src) { CopyInfo(src); }

CRoLoop::CRoLoop(const CRoDtbRecord& rec) {
  Reset();
  CreateLoop(rec);
}

CRoLoop::CRoLoop(const CRoElemArray& chain) {
  Reset();
  *this = chain;
}

CRoLoop::~CRoLoop() = default;

void CRoLoop::CopyInfo(const CRoLoop& src) {
  m_maxRect = src.m_maxRect;
  m_dLength = src.m_dLength;
  m_nDir = src.m_nDir;
  m_dwCondition = src.m_dwCondition;
  m_nInclude = src.m_nInclude;
  m_nIncludeCount = src.m_nIncludeCount;
  m_nSrcIndex = src.m_nSrcIndex;
  m_dwLoopFlags = src.m_dwLoopFlags;
  m_crossInfo.Copy(src.m_crossInfo);
}

CRoLoop& CRoLoop::operator=(const CRoLoop& src) {
  if (this == &src) return *this;
  CDtArcLine::operator=(src);
  CopyInfo(src);
  return *this;
}

CRoLoop& CRoLoop::operator=(const CDtArcLine& src) {
  if (this != &src) CDtArcLine::operator=(src);
  return *this;
}

CRoLoop& CRoLoop::operator=(const CRoElemArray& chain) {
  Remove(-1, 0);
  SetClose(0);
  CDtArcLine conv;
  if (chain.ConvertArcLine(&conv)) {
    CDtArcLine::operator=(conv);
    CheckClose();
  } else {
    CDtArcLine::operator=(conv);
  }
  m_nInclude = chain.m_nOutline;
  m_nIncludeCount = chain.m_nHoleCount;
  m_nSrcIndex = chain.m_nSource;
  DRect r = kEmptyRect;
  if (!chain.GetMaxRect(&r)) r = kEmptyRect;
  m_maxRect = r;
  m_dLength = chain.GetLength();
  m_nDir = chain.GetDir();
  return *this;
}

int CRoLoop::operator==(const CRoLoop& other) const {
  const double t = roCalErrDistGet();
  const DRect& a = m_maxRect;
  const DRect& b = other.m_maxRect;
  if (std::fabs(a.minX - b.minX) >= t || std::fabs(a.minY - b.minY) >= t || std::fabs(a.maxX - b.maxX) >= t ||
      std::fabs(a.maxY - b.maxY) >= t)
    return 0;
  return ZERO(m_dLength - other.m_dLength);
}

CRoLoop& CRoLoop::operator+=(const DPoint& d) {
  CDtArcLine::operator+=(d);
  if (!IsEmptyRect(m_maxRect)) {
    m_maxRect.minX += d.x;
    m_maxRect.maxX += d.x;
    m_maxRect.minY += d.y;
    m_maxRect.maxY += d.y;
  }
  return *this;
}

CRoLoop& CRoLoop::operator-=(const DPoint& d) { return *this += DPoint{-d.x, -d.y}; }

CRoLoop& CRoLoop::operator*=(double f) {
  CDtArcLine::operator*=(f);
  if (!IsEmptyRect(m_maxRect)) {
    m_maxRect.minX *= f;
    m_maxRect.minY *= f;
    m_maxRect.maxX *= f;
    m_maxRect.maxY *= f;
  }
  if (m_dLength != 0) m_dLength *= f;
  return *this;
}

CRoLoop& CRoLoop::operator/=(double f) {
  CDtArcLine::operator/=(f);
  if (!IsEmptyRect(m_maxRect)) {
    m_maxRect.minX /= f;
    m_maxRect.minY /= f;
    m_maxRect.maxX /= f;
    m_maxRect.maxY /= f;
  }
  if (m_dLength != 0) m_dLength /= f;
  return *this;
}

void CRoLoop::Serialize(CArchive&) {}
void CRoLoop::AssertValid() const {}
void CRoLoop::Dump(CDumpContext&) const {}

// ---- fields

int CRoLoop::CheckMaxRect(const DPoint* p) const {
  if (IsEmptyRect(m_maxRect)) return -1;
  if (p->x < m_maxRect.minX || p->x > m_maxRect.maxX || p->y < m_maxRect.minY || p->y > m_maxRect.maxY) return 1;
  return 0;
}

int CRoLoop::IsOutSideMaxRect(const DRect* rect) const { return roCalRectOutSide(&m_maxRect, rect); }

// ---- building

void CRoLoop::Reset() {
  Remove(-1, 0);
  SetClose(0);
  m_maxRect = kEmptyRect;
  m_dLength = 0;
  m_nDir = 0;
  m_dwCondition = 0;
  m_nInclude = -1;
  m_nIncludeCount = 0;
  m_nSrcIndex = -1;
  m_dwLoopFlags = 0;
}

int CRoLoop::CreateLoop(const CRoDtbRecord& rec) {
  CLoopCrossInfoList keep;
  keep.Copy(m_crossInfo);
  Reset();
  m_crossInfo.Copy(keep);
  int dir = 0;
  unsigned long bits = 0;
  DRect rect = kEmptyRect;
  double length = 0;
  if (CRoSchLoop::GetNodeInfoEx(&rec, &dir, &bits, &rect, &length, nullptr)) {
    m_nDir = dir;
    m_maxRect = rect;
    m_dLength = length;
  }
  if (rec.GetDtb() == nullptr || !rec.IsNodeType()) return 0;
  if (rec.LoopChildLink(0, &CRoLoop::CreateLoopFunc, reinterpret_cast<LONG_PTR>(this)) < 0) return 0;
  if ((bits & CRoSchLoop::kNodeClosed) && GetCount() >= 3) {
    ArcLine last{};
    GetDt(GetCount() - 1, &last);
    SetClose(1, last.param);
  }
  return 1;
}

int CRoLoop::CreateLoopFunc(DWORD, CRoDtbRecord* rec, LONG_PTR data) {
  auto* loop = reinterpret_cast<CRoLoop*>(data);
  switch (rec->GetEtype() & 0xFFF) {
    case DTB_ETYPE_LINE: {
      DtLine l{};
      rec->GetDtLine(&l);
      CDtLine line(l);
      loop->AddDtLine(line, 1, 0, 1, 0.0);
      break;
    }
    case DTB_ETYPE_ARC: {
      DtArc a{};
      rec->GetDtArc(&a);
      CDtArc arc(a);
      loop->AddDtArc(arc, 1, 0, 1, 0.0);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e{};
      rec->GetDtEllipse(&e);
      double s = 0, en = 0;
      if (e.flags & DTARC_FULL) {
        s = 0;
        en = 360;
      } else {
        roCalElpArcAngleCCW(&e, &s, &en);
      }
      const int quarters = static_cast<int>((en - s - EPD(e.radius1)) / 90.0);
      const int pieces = std::max(16, 16 * quarters);
      CDtArcLine arcs;
      if (arcs.DivideEllipse(&e, pieces) && arcs.GetCount() > 0) {
        if (loop->GetCount() == 0) {
          loop->CDtArcLine::operator=(arcs);
          loop->SetClose(0);
        } else {
          loop->Append(arcs);
        }
        DRect r = kEmptyRect;
        if (arcs.CDtArcLine::GetMaxRect(&r)) RoLoop_detail::Widen(&loop->m_maxRect, r);
      }
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine poly;
      if (rec->GetDtPolyLine(&poly)) loop->AddDt(poly);
      break;
    }
    default: break;
  }
  return 0;
}

void CRoLoop::ResetInfo(unsigned long mask) {
  DRect rect = kEmptyRect;
  double length = 0;
  const int n = IsClose() ? GetCount() : GetCount() - 1;
  for (int i = 0; i < n; ++i) {
    CDtLineArc e;
    if (!GetDt(i, &e)) continue;
    if (e.IsArc()) {
      const DtArc a = *static_cast<const DtArc*>(e);
      length += RoLoop_detail::ArcSpan(a) * 2 * M_PI * a.radius / 360.0;
      DRect r = kEmptyRect;
      if (CDtArc(a).GetMaxRect(&r)) RoLoop_detail::Widen(&rect, r);
    } else if (e.IsLine()) {
      const DtLine l = *static_cast<const DtLine*>(e);
      length += CDtPoint::GetDistance(&l.start, &l.end);
      RoLoop_detail::Widen(&rect, RoLoop_detail::PointRect(l.start, l.end));
    }
  }
  if (mask & 1) m_maxRect = rect;
  if (mask & 2) m_dLength = length;
}

void CRoLoop::Turn() {
  CDtArcLine::Turn();
  m_nDir = -m_nDir;
}

// ---- crossings

int CRoLoop::CrossFilter(const DRect& elemRect) const {
  if (IsEmptyRect(m_maxRect)) return 1;
  const double t = roCalErrDistGet();
  const DRect wide{m_maxRect.minX - t, m_maxRect.minY - t, m_maxRect.maxX + t, m_maxRect.maxY + t};
  return roCalRectOutSide(&wide, &elemRect) ? 0 : 1;
}

int CRoLoop::FindCrossElem(const DtEllipse* ellipse, int start, DPoint* points, int* count) const {
  if (start < 1) {
    DRect r = kEmptyRect;
    if (CDtEllipse(*ellipse).GetMaxRect(&r) && !CrossFilter(r)) return -1;
  }
  return CDtArcLine::FindCrossElem(ellipse, start, points, count);
}

int CRoLoop::FindCrossElem(const DtArc* arc, int start, DPoint* points, int* count) const {
  if (start < 1) {
    DRect r = kEmptyRect;
    if (CDtArc(*arc).GetMaxRect(&r) && !CrossFilter(r)) return -1;
  }
  return CDtArcLine::FindCrossElem(arc, start, points, count);
}

int CRoLoop::FindCrossElem(const DtLine* line, int start, DPoint* points, int* count) const {
  if (start < 1 && !CrossFilter(RoLoop_detail::PointRect(line->start, line->end))) return -1;
  return CDtArcLine::FindCrossElem(line, start, points, count);
}

int CRoLoop::GetCrossPoint(const DPoint* p, double angle, CDPointArray* points) const {
  return CDtArcLine::GetCrossPoint(p, angle, points);
}

namespace RoLoop_detail {

constexpr DRect kEverywhere{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};

// The elements of one loop searched against another's, kept per thread so
// that repeated tests allocate nothing.
struct CrossScratch {
  std::vector<CDtLineArc> elems;
  std::vector<DRect> boxes;
  DRect all = kEmptyRect;
  arcline_work::BoxGrid grid;
  std::vector<int> cand;

  void Clear() {
    elems.clear();
    boxes.clear();
    all = kEmptyRect;
  }
  void Add(const CDtLineArc& e, const DRect& r) {
    elems.push_back(e);
    boxes.push_back(r);
    Widen(&all, r);
  }
};

CrossScratch& Scratch() {
  thread_local CrossScratch s;
  return s;
}

// Whether any element of the loop meets one of the gathered elements: the
// loop's elements are rejected by their hulls first, the rest are tested
// only against the gathered elements near them.
int AnyElemCross(const CRoLoop& loop, CrossScratch* w) {
  if (w->elems.empty()) return 0;
  const int count = static_cast<int>(w->elems.size());
  const bool useGrid = count > 8;
  if (useGrid) w->grid.Build(w->boxes, 0.0);
  const double margin = arcline_work::HullMargin();
  const ArcLine* v = loop.GetData();
  const int n = loop.GetCount();
  const int elems = arcline_work::ElemCount(loop);
  DPoint pts[4];
  for (int i = 0; i < elems; ++i) {
    const ArcLine& next = v[(i + 1) % n];
    const DRect hull = arcline_work::ElemHull(v[i].point, next.point, next.param);
    if (!arcline_work::BoxesMeet(hull, w->all, margin)) continue;
    auto test = [&](int j) {
      if (!arcline_work::BoxesMeet(hull, w->boxes[j], margin)) return false;
      const CDtLineArc& e = w->elems[j];
      if (e.IsArc()) return loop.GetCrossPointElem(i, static_cast<const DtArc*>(e), pts) > 0;
      return loop.GetCrossPointElem(i, static_cast<const DtLine*>(e), pts) > 0;
    };
    if (useGrid) {
      w->grid.Query(hull, margin, w->cand);
      for (int j : w->cand)
        if (test(j)) return 1;
    } else {
      for (int j = 0; j < count; ++j)
        if (test(j)) return 1;
    }
  }
  return 0;
}

}  // namespace RoLoop_detail

namespace RoLoop_detail {

// This loop's extent narrowed by the tolerance overlaps the other's (an
// empty extent on either side lets the search run).
bool NarrowOverlap(const DRect& a, const DRect& b) {
  if (CRoLoop::IsEmptyRect(a) || CRoLoop::IsEmptyRect(b)) return true;
  const double t = roCalErrDistGet();
  const DRect n{a.minX + t, a.minY + t, a.maxX - t, a.maxY - t};
  if (n.maxX < n.minX || n.maxY < n.minY) return true;
  return !(n.maxX < b.minX || n.minX > b.maxX || n.maxY < b.minY || n.minY > b.maxY);
}

}  // namespace RoLoop_detail

int CRoLoop::GetCrossPoint(const CRoLoop& other, CDPointArray* points) const {
  if (points) points->RemoveAll();
  if (!RoLoop_detail::NarrowOverlap(m_maxRect, other.m_maxRect)) return 0;
  return CDtArcLine::GetCrossPoint(other, points);
}

int CRoLoop::GetCrossPoint(CDPointArray* points) const {
  points->RemoveAll();
  for (INT_PTR i = 0; i < m_crossInfo.GetSize(); ++i) points->Add(m_crossInfo[i].point);
  return static_cast<int>(points->GetSize());
}

int CRoLoop::AddCrossInfo(CRoLoop* other, int noForOther, int noForThis) {
  if (!RoLoop_detail::NarrowOverlap(m_maxRect, other->m_maxRect)) return 0;
  CDPointArray pts, places;
  const int n = CDtArcLine::GetCrossPoint(*other, &pts, &places);
  if (n <= 0) return 0;
  for (int k = 0; k < n; ++k) m_crossInfo.Add(LoopCrossInfo{pts[k], places[k].x, noForThis});
  const double t = roCalErrDistGet();
  CDPointArray left;
  left.Copy(pts);
  double sum = 0;
  const int m = other->IsClose() ? other->GetCount() : other->GetCount() - 1;
  for (int i = 0; i < m && left.GetSize() > 0; ++i) {
    CDtLineArc e;
    if (!other->GetDt(i, &e)) continue;
    for (INT_PTR k = 0; k < left.GetSize();) {
      const DPoint q = left[k];
      bool placed = false;
      if (e.IsArc()) {
        const DtArc a = *static_cast<const DtArc*>(e);
        if (roCalOnArc(&a, &q)) {
          const double d = sum + RoLoop_detail::ArcLengthTo(a, q);
          if (d >= t) {
            other->m_crossInfo.Add(LoopCrossInfo{q, d, noForOther});
            placed = true;
          }
        }
      } else if (e.IsLine()) {
        const DtLine l = *static_cast<const DtLine*>(e);
        if (roCalOnlinCore(&l.start, &l.end, &q) == 0 &&
            (std::fabs(q.x - l.start.x) >= t || std::fabs(q.y - l.start.y) >= t)) {
          other->m_crossInfo.Add(LoopCrossInfo{q, sum + CDtPoint::GetDistance(&l.start, &q), noForOther});
          placed = true;
        }
      }
      if (placed) {
        left.RemoveAt(k);
      } else {
        ++k;
      }
    }
    sum += e.GetLength();
  }
  return n;
}

void CRoLoop::DelCrossInfo(int i) {
  if (i < 0) {
    m_crossInfo.RemoveAll();
    return;
  }
  m_crossInfo.RemoveAt(i);
}

int CRoLoop::LoopCrossInfoCompareLength(const void* a, const void* b) {
  const double la = static_cast<const LoopCrossInfo*>(a)->length;
  const double lb = static_cast<const LoopCrossInfo*>(b)->length;
  if (la > lb) return 1;
  if (la < lb) return -1;
  return 0;
}

int CRoLoop::LoopCrossInfoCompareX(const void* a, const void* b) { return RoLoopCrossInfoCompareX(a, b); }

void CRoLoop::SortCrossInfoLength() {
  LoopCrossInfo* d = m_crossInfo.GetData();
  std::stable_sort(d, d + m_crossInfo.GetSize(), [](const LoopCrossInfo& a, const LoopCrossInfo& b) {
    return LoopCrossInfoCompareLength(&a, &b) < 0;
  });
}

void CRoLoop::SortCrossInfoX() { CRoLoopCrossInfoArray::SortCrossInfoX(&m_crossInfo); }

// ---- position tests

int CRoLoop::IsInSide(const DPoint* p) const {
  if (!IsClose()) return 0;
  CDPointArray x;
  const int n = CDtArcLine::GetCrossPoint(p, 3.0, &x);
  if (n == 0 || n % 2) return 0;
  CDPointArray::SortArray(static_cast<DPoint*>(x), n, 3.0);
  const double lim = p->x - roCalErrDistGet();
  int behind = 0;
  for (int i = 0; i < n; ++i)
    if (x[i].x <= lim) ++behind;
  return behind % 2;
}

int CRoLoop::IsInSide(const DPoint* p, int mode) const {
  if (!IsClose()) return 0;
  if (IsCircle()) {
    CDtLineArc e;
    GetDt(0, &e);
    const DtArc a = *static_cast<const DtArc*>(e);
    int pos = 0;
    roCalPosarCore(&a.center, a.radius, p, &pos);
    if (pos == 0) return mode == 0 ? 0 : 1;
    return pos < 0 ? 1 : 0;
  }
  CDPointArray x;
  const int n = CDtArcLine::GetCrossPoint(p, 3.0, &x);
  if (n == 0 || n % 2) return 0;
  CDPointArray::SortArray(static_cast<DPoint*>(x), n, 3.0);
  const double t = roCalErrDistGet();
  int behind = 0;
  for (int i = 0; i < n; ++i) {
    if (std::fabs(x[i].x - p->x) < t) return mode == 2 ? 2 : (mode == 1 ? 1 : 0);
    if (x[i].x < p->x) ++behind;
  }
  return behind % 2;
}

int CRoLoop::IsInSide(const CRoLoop& other) const {
  if (!IsEmptyRect(m_maxRect) && !IsEmptyRect(other.m_maxRect) && roCalRectOutSide(&m_maxRect, &other.m_maxRect))
    return 0;
  const int mode = (m_nDir == other.m_nDir) ? 0 : (other.m_nDir >= 0 ? 1 : 0);
  DPoint test{0, 0};
  CDtLineArc e;
  if (other.GetDt(0, &e)) {
    if (e.IsLine()) {
      CDtLine l(*static_cast<const DtLine*>(e));
      const double ang = atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
      const double r = CDtPoint::GetDistance(&l.start, &l.end);
      if (ZEROANGLE(ang, r) || ZEROANGLE(ang - 180.0, r) || ZEROANGLE(ang + 180.0, r) || ZEROANGLE(ang - 360.0, r)) {
        const double t = roCalErrDistGet();
        l.Offset(2 * t, other.m_nDir);
        test = l.start;
      } else {
        test = DPoint{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2};
      }
    } else if (e.IsArc()) {
      e.GetMiddlePoint(&test);
    }
  }
  return IsInSide(&test, mode);
}

int CRoLoop::IsInSide2(const CRoLoop& other) const {
  if (!IsEmptyRect(m_maxRect) && !IsEmptyRect(other.m_maxRect) && roCalRectOutSide(&m_maxRect, &other.m_maxRect))
    return 0;
  if (IsCross(other)) return 2;
  // A loop without vertices lies nowhere: outside.
  if (other.GetCount() == 0) return 0;
  for (int i = 0; i < other.GetCount(); ++i) {
    ArcLine v{};
    other.GetDt(i, &v);
    const int r = IsInSide(&v.point, 2);
    if (r != 2) return r;
  }
  return 2;
}

int CRoLoop::IsCross(const CRoLoop& other) const {
  if (!IsEmptyRect(m_maxRect) && !IsEmptyRect(other.m_maxRect) && roCalRectOutSide(&m_maxRect, &other.m_maxRect))
    return 0;
  // The other loop's elements that pass this loop's extent, with their boxes.
  RoLoop_detail::CrossScratch& w = RoLoop_detail::Scratch();
  w.Clear();
  const int m = other.IsClose() ? other.GetCount() : other.GetCount() - 1;
  const bool bounded = !IsEmptyRect(m_maxRect);
  const double margin = arcline_work::HullMargin();
  const ArcLine* ov = other.GetData();
  for (int i = 0; i < m; ++i) {
    // Elements far from this loop's extent are not built.
    if (bounded && other.GetCount() > 0) {
      const ArcLine& next = ov[(i + 1) % other.GetCount()];
      if (!arcline_work::BoxesMeet(arcline_work::ElemHull(ov[i].point, next.point, next.param), m_maxRect, margin))
        continue;
    }
    CDtLineArc e;
    if (!other.GetDt(i, &e)) continue;
    DRect r = kEmptyRect;
    if (e.IsArc()) {
      const bool hasRect = CDtArc(*static_cast<const DtArc*>(e)).GetMaxRect(&r) != 0;
      if (hasRect && !CrossFilter(r)) continue;
      if (!hasRect) r = RoLoop_detail::kEverywhere;
    } else if (e.IsLine()) {
      const DtLine* l = e;
      r = RoLoop_detail::PointRect(l->start, l->end);
      if (!CrossFilter(r)) continue;
    } else {
      continue;
    }
    w.Add(e, r);
  }
  return RoLoop_detail::AnyElemCross(*this, &w);
}
