// Element chain: dividing at points on it, cutting a piece of given length,
// and rotating a loop to start or end at a point.
#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace RoElemArrayDivide_detail {

bool CutInBox(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

// The elements of a chain with their parameters and slot indices.
struct Item {
  CRoElem e;
  LONG param;
  int slot;
};

std::vector<Item> Items(const CRoElemArray& c) {
  std::vector<Item> out;
  CRoElem e;
  LONG p = 0;
  for (int i = 0; i < c.GetCount(); ++i)
    if (c.GetElem(i, &e, &p)) out.push_back(Item{e, p, i});
  return out;
}

}  // namespace RoElemArrayDivide_detail

using RoElemArrayDivide_detail::CutInBox;
using RoElemArrayDivide_detail::Item;
using RoElemArrayDivide_detail::Items;

void CRoElemArray::Clear(CRoElemArray* out) {
  out->Remove(-1, 0);
  out->m_nClose = 0;
}

int CRoElemArray::Divide(const DPoint* p, CRoElemArray* first, CRoElemArray* second) const {
  DPoint s{0, 0}, e{0, 0};
  if (!GetTipPoint(&s, &e)) return 0;
  if (CutInBox(*p, s) || CutInBox(*p, e)) return 0;
  const std::vector<Item> items = Items(*this);
  Clear(first);
  Clear(second);
  bool split = false;
  for (const Item& it : items) {
    if (split) {
      second->AddElem(it.e, it.param);
      continue;
    }
    DPoint a{0, 0}, b{0, 0};
    it.e.GetTipPoint(&a, &b);
    CRoElem x, y;
    if (CutInBox(*p, a)) {
      second->AddElem(it.e, it.param);
      split = true;
    } else if (CDtPoint::Compare(p, &b)) {
      first->AddElem(it.e, it.param);
      split = true;
    } else if (it.e.Divide(p, &x, &y)) {
      first->AddElem(x, it.param);
      second->AddElem(y, it.param);
      split = true;
    } else {
      first->AddElem(it.e, it.param);
    }
  }
  return 1;
}

int CRoElemArray::Divide(const DPoint* p1, const DPoint* p2, CRoElemArray* first, CRoElemArray* second) const {
  Clear(first);
  if (second) Clear(second);
  DPoint s{0, 0}, e{0, 0};
  const bool ends = GetTipPoint(&s, &e) != 0;
  const std::vector<Item> items = Items(*this);
  const size_t n = items.size();
  if (second) {
    // The part from the start to p1, and from p2 to the end.
    bool done = false;
    for (size_t i = 0; i < n && !done; ++i) {
      const Item& it = items[i];
      DPoint a{0, 0}, b{0, 0};
      it.e.GetTipPoint(&a, &b);
      CRoElem x, y;
      if (CutInBox(*p1, a)) {
        done = true;
      } else if (CDtPoint::Compare(p1, &b)) {
        first->AddElem(it.e, it.param);
        done = true;
      } else if (it.e.Divide(p1, &x, &y)) {
        first->AddElem(x, it.param);
        done = true;
      } else {
        first->AddElem(it.e, it.param);
      }
    }
    bool started = false;
    for (size_t i = 0; i < n; ++i) {
      const Item& it = items[i];
      if (started) {
        second->AddElem(it.e, it.param);
        continue;
      }
      DPoint a{0, 0}, b{0, 0};
      it.e.GetTipPoint(&a, &b);
      CRoElem x, y;
      if (CutInBox(*p2, a)) {
        second->AddElem(it.e, it.param);
        started = true;
      } else if (CDtPoint::Compare(p2, &b)) {
        started = true;
      } else if (it.e.Divide(p2, &x, &y)) {
        second->AddElem(y, it.param);
        started = true;
      }
    }
    return 1;
  }
  // The part from p1 to p2; over the end of the chain when its ends cannot
  // be read (a closed element).
  size_t i = 0;
  size_t from = n;
  CRoElem pending;
  bool havePending = false;
  for (; i < n; ++i) {
    const Item& it = items[i];
    DPoint a{0, 0}, b{0, 0};
    it.e.GetTipPoint(&a, &b);
    CRoElem x, y;
    if (CutInBox(*p1, a)) {
      pending = it.e;
      havePending = true;
      from = i;
      break;
    }
    if (CDtPoint::Compare(p1, &b)) {
      from = i;
      break;
    }
    if (it.e.Divide(p1, &x, &y)) {
      CRoElem u, v;
      if (y.Divide(p2, &u, &v)) {
        first->AddElem(u, it.param);
        return 1;
      }
      pending = y;
      havePending = true;
      from = i;
      break;
    }
  }
  if (from == n) return 1;
  if (havePending) {
    // The element that starts at or holds p1 may also hold or end at p2.
    DPoint a{0, 0}, b{0, 0};
    pending.GetTipPoint(&a, &b);
    CRoElem u, v;
    if (pending.Divide(p2, &u, &v)) {
      first->AddElem(u, items[from].param);
      return 1;
    }
    first->AddElem(pending, items[from].param);
    if (CDtPoint::Compare(p2, &b)) return 1;
  }
  const size_t steps = ends ? n - from - 1 : n;
  for (size_t k = 1; k <= steps; ++k) {
    const Item& it = items[(from + k) % n];
    DPoint a{0, 0}, b{0, 0};
    it.e.GetTipPoint(&a, &b);
    CRoElem x, y;
    if (CutInBox(*p2, a)) return 1;
    if (CDtPoint::Compare(p2, &b)) {
      first->AddElem(it.e, it.param);
      return 1;
    }
    if (it.e.Divide(p2, &x, &y)) {
      first->AddElem(x, it.param);
      return 1;
    }
    first->AddElem(it.e, it.param);
  }
  return 1;
}

int CRoElemArray::CutOff(const DPoint* p, double length, CRoElemArray* out) const {
  *out = *this;
  if (length < -roCalErrDistGet()) out->Turn();
  if (!out->SetLoopStart(p) || !out->Shorten(std::fabs(length))) {
    Clear(out);
    return 0;
  }
  return 1;
}

int CRoElemArray::SetLoopStart(const DPoint* p) {
  // The closed flag stays as it was.
  struct KeepClose {
    CRoElemArray* c;
    int v;
    ~KeepClose() { c->m_nClose = v; }
  } keep{this, m_nClose};
  CRoElem e;
  const int k = GetOnLineElem(p, &e, 0);
  if (k < 0) return 0;
  const LONG param = GetParam(k);
  if (e.IsArc() && e.m_Arc.IsCircle(1)) {
    e.m_Arc.flags = static_cast<uint16_t>(e.m_Arc.flags | DTARC_FULL);
    e.m_Arc.SetTipPoint(p, nullptr);
    SetElem(k, e, param);
    return 1;
  }
  if (e.IsEllipse()) {
    CRoElemArray one;
    one.AddElem(e);
    if (one.IsCircle()) {
      const DtEllipse rec = e.m_Ellipse.GetDt();
      double t = 0;
      if (roCalElpDeg(&rec, p, &t)) {
        const bool cw = e.m_Ellipse.IsCW();
        e.m_Ellipse.start = t;
        e.m_Ellipse.end = cw ? t - 360 : t + 360;
        e.m_Ellipse.flags = static_cast<uint16_t>(e.m_Ellipse.flags & ~DTARC_FULL);
        DtEllipse n = e.m_Ellipse.GetDt();
        roCalElpArcAngle(0, &n);
        e.m_Ellipse = n;
      }
      SetElem(k, e, param);
      return 1;
    }
  }
  if (e.IsPolyLine()) {
    const int m = e.m_PolyLine.GetCount();
    const DPoint* pts = e.m_PolyLine.GetPointArray();
    if (!e.m_PolyLine.IsClose() && m > 1 && CDtPoint::Compare(&pts[0], &pts[m - 1])) e.m_PolyLine.SetClose(1);
    if (e.m_PolyLine.IsClose()) {
      e.m_PolyLine.SetTipPoint(p, nullptr);
      SetElem(k, e, param);
      return 1;
    }
  }
  if (e.IsRect()) return 0;
  DPoint sk{0, 0}, ek{0, 0};
  e.GetTipPoint(&sk, &ek);
  const std::vector<Item> items = Items(*this);
  size_t at = 0;
  while (at < items.size() && items[at].slot != k) ++at;
  std::vector<Item> order;
  if (CutInBox(*p, sk)) {
    if (k == 0) return 1;
    for (size_t i = at; i < items.size(); ++i) order.push_back(items[i]);
    for (size_t i = 0; i < at; ++i) order.push_back(items[i]);
  } else if (CDtPoint::Compare(p, &ek)) {
    for (size_t i = at + 1; i < items.size(); ++i) order.push_back(items[i]);
    for (size_t i = 0; i <= at; ++i) order.push_back(items[i]);
  } else {
    Item head = items[at], tail = items[at];
    head.e.SetTipPoint(p, nullptr);
    tail.e.SetTipPoint(nullptr, p);
    order.push_back(head);
    for (size_t i = at + 1; i < items.size(); ++i) order.push_back(items[i]);
    for (size_t i = 0; i < at; ++i) order.push_back(items[i]);
    order.push_back(tail);
  }
  CRoElemArray rebuilt;
  for (const Item& it : order) rebuilt.AddElem(it.e, it.param);
  m_arElem.Copy(rebuilt.m_arElem);
  m_arType.Copy(rebuilt.m_arType);
  m_arParam.Copy(rebuilt.m_arParam);
  return 1;
}

int CRoElemArray::SetLoopEnd(const DPoint* p) {
  if (IsClose()) return SetLoopStart(p);
  CRoElem e;
  const int k = GetOnLineElem(p, &e, 0);
  if (k < 0) return 0;
  DPoint sk{0, 0}, ek{0, 0};
  e.GetTipPoint(&sk, &ek);
  if (CutInBox(*p, sk)) {
    Remove(k == 0 ? -1 : k, k == 0 ? 1 : GetCount() - k);
    return 1;
  }
  const int next = e.IsPolyLine() ? k + static_cast<int>(m_arElem[k].first.slotCount) : k + 1;
  if (!CDtPoint::Compare(p, &ek)) {
    e.SetTipPoint(nullptr, p);
    SetElem(k, e, -1);
  }
  if (next < GetCount()) Remove(next, GetCount() - next);
  return 1;
}
