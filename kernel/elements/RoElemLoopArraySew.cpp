// Division of chains into loops, clipping, and sewing holes to outlines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemLoopArray.h"

namespace RoElemLoopArraySew_detail {

bool SamePoint(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

// Start and end of a chain meet: both coordinate differences within the tolerance.
bool EndsMeet(const CRoElemArray& c) {
  DPoint s{0, 0}, e{0, 0};
  return c.GetTipPoint(&s, &e) && SamePoint(s, e);
}

// A grid over the elements of a chain: each element is listed in the cells
// that it comes within the margin of (a segment in those along it, anything
// else in those of its rectangle); elements without a rectangle are kept
// apart, to be looked at for every point.
class ElemGrid {
 public:
  // extent: the rectangle of every element to come; count: about how many.
  void Init(const DRect& extent, size_t count, double margin);
  void Add(int id, const CRoElem& e);
  int CellX(double x) const { return CellOf(x, m_box.minX, m_nx); }
  int CellY(double y) const { return CellOf(y, m_box.minY, m_ny); }
  const std::vector<int>& At(int x, int y) const { return m_cells[static_cast<size_t>(y) * m_nx + x]; }
  const std::vector<int>& Apart() const { return m_apart; }

 private:
  int CellOf(double v, double lo, int n) const {
    const double c = std::floor((v - lo) / m_cell);
    if (!(c > 0)) return 0;
    return c >= n - 1 ? n - 1 : static_cast<int>(c);
  }

  double m_margin = 0;
  DRect m_box{0, 0, 0, 0};
  double m_cell = 1;
  int m_nx = 1, m_ny = 1;
  std::vector<std::vector<int>> m_cells;
  std::vector<int> m_apart;
};

void ElemGrid::Init(const DRect& extent, size_t count, double margin) {
  m_margin = margin;
  DRect box = extent;
  if (!(box.minX <= box.maxX && box.minY <= box.maxY) || !std::isfinite(box.maxX - box.minX) ||
      !std::isfinite(box.maxY - box.minY))
    box = DRect{0, 0, 0, 0};
  m_box = DRect{box.minX - margin, box.minY - margin, box.maxX + margin, box.maxY + margin};
  const double w = m_box.maxX - m_box.minX, h = m_box.maxY - m_box.minY;
  const double side = std::max(1.0, std::floor(std::sqrt(static_cast<double>(count))));
  m_cell = std::max(w, h) / side;
  if (!(m_cell > 0)) m_cell = 1;
  m_nx = std::clamp(static_cast<int>(w / m_cell) + 1, 1, 4096);
  m_ny = std::clamp(static_cast<int>(h / m_cell) + 1, 1, 4096);
  m_cells.assign(static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny), {});
  m_apart.clear();
}

void ElemGrid::Add(int id, const CRoElem& e) {
  DRect r{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  if (!e.GetMaxRect(&r) || !(r.minX <= r.maxX && r.minY <= r.maxY)) {
    m_apart.push_back(id);
    return;
  }
  DPoint a{r.minX, r.minY}, b{r.maxX, r.maxY};
  int steps = 1;
  const bool line = e.IsLine() && e.GetTipPoint(&a, &b);
  if (line) steps = static_cast<int>(std::min(std::hypot(b.x - a.x, b.y - a.y) / m_cell + 1, 1e6));
  for (int k = 0; k < steps; ++k) {
    DPoint p = a, q = b;
    if (line) {
      const double t0 = static_cast<double>(k) / steps, t1 = static_cast<double>(k + 1) / steps;
      p = DPoint{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0};
      q = DPoint{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
    }
    const int x0 = CellX(std::min(p.x, q.x) - m_margin), x1 = CellX(std::max(p.x, q.x) + m_margin);
    const int y0 = CellY(std::min(p.y, q.y) - m_margin), y1 = CellY(std::max(p.y, q.y) + m_margin);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        std::vector<int>& cell = m_cells[static_cast<size_t>(y) * m_nx + x];
        if (cell.empty() || cell.back() != id) cell.push_back(id);
      }
  }
}

// The union of the rectangles of the chains' elements, and their number.
DRect ElemExtent(const std::vector<const CRoElemArray*>& chains, size_t* count) {
  DRect box{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  *count = 0;
  CRoElem e;
  for (const CRoElemArray* c : chains)
    for (int i = 0; i < c->GetCount(); ++i)
      if (c->GetElem(i, &e)) {
        e.GetMaxRect(&box);
        ++*count;
      }
  return box;
}

// An outline held as a linked list of elements while holes are spliced into
// it. The result is the one that dividing the whole chain at each hole's
// start point and rebuilding it would give, without walking the chain per
// hole: every element carries an order label, and a grid over the original
// elements with, per original element, its pieces sorted along it finds the
// elements near a point.
class SpliceChain {
 public:
  SpliceChain(const CRoElemArray& outline, const std::vector<const CRoElemArray*>& holes);
  SpliceChain(const SpliceChain&) = delete;
  SpliceChain& operator=(const SpliceChain&) = delete;

  // Puts the hole into the chain where a division of the chain at the
  // hole's start point cuts it; at the end when it does not cut it (before
  // the first element when the point is the chain's start).
  void Splice(const CRoElemArray& hole);
  // Appends the elements in chain order.
  void Flatten(CRoElemArray* out) const;
  // The number of elements.
  size_t Count() const { return m_nodes.size(); }

 private:
  enum Where { kNowhere, kBefore, kAfter, kSplit };
  static constexpr uint64_t kLabelEnd = uint64_t{1} << 62;
  static constexpr uint64_t kLabelStep = uint64_t{1} << 20;
  enum Kind { kLine, kArc, kOther };
  using Pieces = std::multimap<double, int>;
  struct Node {
    CRoElem e;
    LONG param;
    int prev, next;
    uint64_t label;
    int group;
    Pieces::iterator at;
  };
  // One element as it was when it entered the chain, with the pieces that
  // divisions made of it, keyed by their start's position along it.
  struct Group {
    Kind kind;
    DPoint origin;  // line: start; arc: centre
    double ux, uy;  // line: unit direction
    double radius, angle0, sense;
    Pieces pieces;
  };

  int AddGroup(const CRoElem& e, LONG param);
  double Key(const Group& g, const DPoint& p) const;
  // The first element in chain order that a division at p cuts, and how.
  int Find(const DPoint& p, Where* where, CRoElem* first, CRoElem* second);
  Where Test(const Node& n, const DPoint& p, CRoElem* first, CRoElem* second) const;
  void CollectGroup(int group, const DPoint& p, std::vector<int>* out) const;
  // Links nodes [from, to) as a run after node after (-1: before the head).
  void LinkAfter(int after, int from, int to);
  void Relabel();
  // Labels the run [first, last] and its neighbours afresh: the smallest
  // window around it, doubled step by step, whose labels leave room enough.
  void RelabelAround(int first, int last);

  std::vector<Node> m_nodes;
  std::vector<Group> m_groups;
  int m_head = -1, m_tail = -1;
  double m_margin = 0;
  ElemGrid m_grid;  // of the groups
  std::vector<int> m_candidates;
};

SpliceChain::SpliceChain(const CRoElemArray& outline, const std::vector<const CRoElemArray*>& holes) {
  m_margin = 8 * roCalErrDistGet();
  std::vector<const CRoElemArray*> all(holes);
  all.push_back(&outline);
  size_t count = 0;
  const DRect box = ElemExtent(all, &count);
  m_grid.Init(box, count, m_margin);
  m_nodes.reserve(count + holes.size());
  m_groups.reserve(count);
  CRoElem e;
  LONG param = 0;
  for (int i = 0; i < outline.GetCount(); ++i)
    if (outline.GetElem(i, &e, &param)) AddGroup(e, param);
  LinkAfter(-1, 0, static_cast<int>(m_nodes.size()));
  Relabel();
}

double SpliceChain::Key(const Group& g, const DPoint& p) const {
  switch (g.kind) {
    case kLine: return (p.x - g.origin.x) * g.ux + (p.y - g.origin.y) * g.uy;
    case kArc: {
      double a = g.sense * (std::atan2(p.y - g.origin.y, p.x - g.origin.x) - g.angle0);
      a = std::fmod(a, 2 * M_PI);
      if (a < 0) a += 2 * M_PI;
      return a * g.radius;
    }
    default: return 0;
  }
}

int SpliceChain::AddGroup(const CRoElem& e, LONG param) {
  const int g = static_cast<int>(m_groups.size());
  Group group{kOther, {0, 0}, 0, 0, 0, 0, 1, {}};
  DPoint s{0, 0}, x{0, 0};
  const bool tips = e.GetTipPoint(&s, &x) != 0;
  if (tips && e.IsLine()) {
    const double len = std::hypot(x.x - s.x, x.y - s.y);
    if (len > 16 * m_margin && std::isfinite(len)) {
      group.kind = kLine;
      group.origin = s;
      group.ux = (x.x - s.x) / len;
      group.uy = (x.y - s.y) / len;
    }
  } else if (tips && e.IsArc()) {
    const DtArc& a = e.m_Arc;
    if (a.radius > 16 * m_margin && std::isfinite(a.radius)) {
      group.kind = kArc;
      group.origin = a.center;
      group.radius = a.radius;
      group.angle0 = std::atan2(s.y - a.center.y, s.x - a.center.x);
      group.sense = (a.flags & DTARC_CW) ? -1 : 1;
    }
  }
  m_groups.push_back(group);
  const int n = static_cast<int>(m_nodes.size());
  m_nodes.push_back(Node{e, param, -1, -1, 0, g, {}});
  // The first piece starts where the element does.
  m_nodes[n].at = m_groups[g].pieces.emplace(0.0, n);
  m_grid.Add(g, e);
  return n;
}

void SpliceChain::LinkAfter(int after, int from, int to) {
  if (from >= to) return;
  const int next = after >= 0 ? m_nodes[after].next : m_head;
  for (int k = from; k < to; ++k) {
    m_nodes[k].prev = k == from ? after : k - 1;
    m_nodes[k].next = k + 1 == to ? next : k + 1;
  }
  if (after >= 0)
    m_nodes[after].next = from;
  else
    m_head = from;
  if (next >= 0)
    m_nodes[next].prev = to - 1;
  else
    m_tail = to - 1;
  // Labels for the run: close together after the last or before the first
  // element, centred in the gap between two elements; the run and its
  // neighbours are labelled afresh when the gap is too narrow.
  const uint64_t m = static_cast<uint64_t>(to - from);
  const uint64_t lo = after >= 0 ? m_nodes[after].label : 0;
  const uint64_t hi = next >= 0 ? m_nodes[next].label : kLabelEnd;
  if (hi <= lo || hi - lo < 2 * (m + 1)) {
    RelabelAround(from, to - 1);
    return;
  }
  const uint64_t step = std::min<uint64_t>((hi - lo) / (m + 1), kLabelStep);
  uint64_t label = 0;
  if (after < 0 && next >= 0)
    label = hi - step * m;
  else if (next < 0)
    label = lo + step;
  else
    label = lo + (hi - lo - step * (m - 1)) / 2;
  for (int k = from; k < to; ++k, label += step) m_nodes[k].label = label;
}

void SpliceChain::RelabelAround(int first, int last) {
  uint64_t count = 0;
  for (int n = first;; n = m_nodes[n].next) {
    ++count;
    if (n == last) break;
  }
  for (uint64_t reach = 1;; reach *= 2) {
    for (uint64_t k = 0; k < reach && m_nodes[first].prev >= 0; ++k, ++count) first = m_nodes[first].prev;
    for (uint64_t k = 0; k < reach && m_nodes[last].next >= 0; ++k, ++count) last = m_nodes[last].next;
    const int before = m_nodes[first].prev, after = m_nodes[last].next;
    if (before < 0 && after < 0) {
      Relabel();
      return;
    }
    const uint64_t lo = before >= 0 ? m_nodes[before].label : 0;
    const uint64_t hi = after >= 0 ? m_nodes[after].label : kLabelEnd;
    // Room for twice as many labels as the window holds, between each.
    if (hi > lo && (hi - lo) / (count + 1) >= 2 * (count + 1)) {
      const uint64_t step = (hi - lo) / (count + 1);
      uint64_t label = lo;
      for (int n = first;; n = m_nodes[n].next) {
        m_nodes[n].label = (label += step);
        if (n == last) break;
      }
      return;
    }
  }
}

void SpliceChain::Relabel() {
  // The middle half of the label range, leaving room before and after.
  const uint64_t step = (kLabelEnd / 2) / (static_cast<uint64_t>(m_nodes.size()) + 1);
  uint64_t label = kLabelEnd / 4;
  for (int n = m_head; n >= 0; n = m_nodes[n].next) m_nodes[n].label = (label += step);
}

SpliceChain::Where SpliceChain::Test(const Node& n, const DPoint& p, CRoElem* first, CRoElem* second) const {
  DPoint a{0, 0}, b{0, 0};
  n.e.GetTipPoint(&a, &b);
  if (SamePoint(p, a)) return kBefore;
  if (CDtPoint::Compare(&p, &b)) return kAfter;
  if (n.e.Divide(&p, first, second)) return kSplit;
  return kNowhere;
}

void SpliceChain::CollectGroup(int group, const DPoint& p, std::vector<int>* out) const {
  const Group& g = m_groups[group];
  if (g.kind == kOther) {
    for (const auto& piece : g.pieces) out->push_back(piece.second);
    return;
  }
  const double t = Key(g, p);
  const double period = g.kind == kArc ? 2 * M_PI * g.radius : 0;
  for (const double shift : {0.0, -period, period}) {
    if (shift != 0 && period == 0) continue;
    // The pieces starting near the point, and the one before them, which may
    // run through it.
    const double lo = t + shift - m_margin, hi = t + shift + m_margin;
    auto it = g.pieces.lower_bound(lo);
    if (it != g.pieces.begin()) out->push_back(std::prev(it)->second);
    for (; it != g.pieces.end() && it->first <= hi; ++it) out->push_back(it->second);
  }
}

int SpliceChain::Find(const DPoint& p, Where* where, CRoElem* first, CRoElem* second) {
  std::vector<int>& candidates = m_candidates;
  candidates.clear();
  for (int g : m_grid.At(m_grid.CellX(p.x), m_grid.CellY(p.y))) CollectGroup(g, p, &candidates);
  for (int g : m_grid.Apart()) CollectGroup(g, p, &candidates);
  // The first in chain order that the division takes.
  std::sort(candidates.begin(), candidates.end(),
            [this](int a, int b) { return m_nodes[a].label < m_nodes[b].label; });
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (int n : candidates) {
    *where = Test(m_nodes[n], p, first, second);
    if (*where != kNowhere) return n;
  }
  return -1;
}

void SpliceChain::Splice(const CRoElemArray& hole) {
  DPoint p{0, 0};
  int after = m_tail;
  if (hole.GetTipPoint(&p, nullptr) && m_head >= 0) {
    // The division's own refusal: a point at either end of the chain.
    DPoint s{0, 0}, e{0, 0}, u{0, 0};
    const bool haveStart = m_nodes[m_head].e.GetTipPoint(&s, &u) != 0;
    const bool haveEnd = m_nodes[m_tail].e.GetTipPoint(&u, &e) != 0;
    if (haveStart && haveEnd && SamePoint(p, s)) {
      after = -1;
    } else if (!(haveEnd && SamePoint(p, e))) {
      Where where = kNowhere;
      CRoElem first, second;
      const int n = Find(p, &where, &first, &second);
      if (n >= 0 && where == kBefore) {
        after = m_nodes[n].prev;
      } else if (n >= 0 && where == kAfter) {
        after = n;
      } else if (n >= 0 && where == kSplit) {
        // The element keeps its first part; the second part follows the hole.
        Node& cut = m_nodes[n];
        cut.e = first;
        const int g = cut.group;
        const int y = static_cast<int>(m_nodes.size());
        m_nodes.push_back(Node{second, cut.param, -1, -1, 0, g, {}});
        DPoint ys{0, 0};
        second.GetTipPoint(&ys, nullptr);
        m_nodes[y].at = m_groups[g].pieces.emplace_hint(std::next(m_nodes[n].at), Key(m_groups[g], ys), y);
        LinkAfter(n, y, y + 1);
        after = n;
      }
    }
  }
  const int from = static_cast<int>(m_nodes.size());
  CRoElem e;
  LONG param = 0;
  for (int i = 0; i < hole.GetCount(); ++i)
    if (hole.GetElem(i, &e, &param)) AddGroup(e, param);
  LinkAfter(after, from, static_cast<int>(m_nodes.size()));
}

void SpliceChain::Flatten(CRoElemArray* out) const {
  for (int n = m_head; n >= 0; n = m_nodes[n].next) out->AddElem(m_nodes[n].e, m_nodes[n].param);
}

}  // namespace RoElemLoopArraySew_detail

CRoElemArray* CRoElemLoopArray::FindLoopStartPoint(const DPoint* p, int* index) const {
  DPoint s{0, 0};
  for (int i = 0; i < GetCount(); ++i) {
    CRoElemArray* l = m_arLoop.GetAt(i);
    if (l == nullptr || l->IsClose() || !l->GetTipPoint(&s, nullptr)) continue;
    if (!RoElemLoopArraySew_detail::SamePoint(s, *p)) continue;
    if (index) *index = i;
    return l;
  }
  return nullptr;
}

CRoElemArray* CRoElemLoopArray::FindLoopEndPoint(const DPoint* p, int* index) const {
  DPoint e{0, 0};
  for (int i = 0; i < GetCount(); ++i) {
    CRoElemArray* l = m_arLoop.GetAt(i);
    if (l == nullptr || l->IsClose() || !l->GetTipPoint(nullptr, &e)) continue;
    if (!RoElemLoopArraySew_detail::SamePoint(e, *p)) continue;
    if (index) *index = i;
    return l;
  }
  return nullptr;
}

CRoElemArray* CRoElemLoopArray::GetNextLoop(const DPoint* p) {
  if (CRoElemArray* l = FindLoopEndPoint(p, nullptr)) return l;
  auto* l = new CRoElemArray;
  Add(l);
  return l;
}

int CRoElemLoopArray::CrossDivide2(CRoElemLoopArray* a, CRoElemLoopArray* b, const CRoElemArray* chain,
                                   CDPointArray* points) {
  using RoElemLoopArraySew_detail::SamePoint;
  if (chain->GetCount() == 0) return 0;
  CRoElemLoopArray* set = a;
  DPoint start{0, 0};
  CRoElemArray* piece = nullptr;
  if (chain->GetTipPoint(&start, nullptr)) {
    piece = set->GetNextLoop(&start);
  } else {
    piece = new CRoElemArray;
    set->Add(piece);
  }
  CRoElem e;
  LONG param = 0;
  for (int i = 0; i < chain->GetCount(); ++i) {
    if (!chain->GetElem(i, &e, &param)) continue;
    bool used = false, divided = false, consumed = false;
    DPoint last{0, 0};
    while (points->GetSize() > 0 && !consumed) {
      const DPoint p = (*points)[0];
      DPoint es{0, 0}, ee{0, 0};
      if (used && SamePoint(p, last)) break;
      if (!e.IsOnLine(&p, 0)) break;
      const bool tips = e.GetTipPoint(&es, &ee) != 0;
      if (tips && SamePoint(p, es)) break;
      if (tips && SamePoint(p, ee)) {
        // A crossing at the element's end: the element goes whole, the
        // cut lies at the vertex.
        piece->AddElem(e, param);
        consumed = true;
      } else {
        CRoElem first, second;
        if (!e.Divide(&p, &first, &second)) break;
        piece->AddElem(first, param);
        e = second;
      }
      divided = true;
      if (!piece->CheckClose(0)) {
        int at = -1;
        CRoElemArray* found = set->FindLoopStartPoint(&p, &at);
        if (found != nullptr && found != piece) {
          piece->Append(*found);
          DPoint s{0, 0}, t{0, 0};
          if (piece->GetCount() > 1 && piece->GetTipPoint(&s, &t) && SamePoint(s, t)) piece->SetClose(1);
          set->Remove(at);
        }
      }
      set = set == a ? b : a;
      piece = set->GetNextLoop(&p);
      last = p;
      used = true;
      points->RemoveAt(0);
    }
    if (!consumed) piece->AddElem(e, param);
    if (!divided && piece->CheckClose(0)) piece->SetClose(0);
  }
  for (CRoElemLoopArray* s : {a, b})
    for (int i = 0; i < s->GetCount(); ++i) {
      CRoElemArray* l = s->m_arLoop.GetAt(i);
      if (l != nullptr && !l->IsClose() && l->GetCount() > 0 && RoElemLoopArraySew_detail::EndsMeet(*l)) l->SetClose(1);
    }
  return 1;
}

int CRoElemLoopArray::SelfCrossDivide2CheckDir(CRoElemLoopArray* set, int dir, int) {
  int found = -1;
  for (int i = 0; i < set->GetCount(); ++i) {
    CRoElemArray* l = set->m_arLoop.GetAt(i);
    if (l == nullptr) continue;
    l->m_nDir = l->CheckDir(0);
    if (found < 0 && l->m_nDir == dir) found = i;
  }
  if (found > 0) set->Swap(0, found);
  return dir != 0 && found >= 0 ? 1 : 0;
}

int CRoElemLoopArray::SelfCrossDivide(const CRoElemArray& chain, const CRoElemArray* reference, double distance,
                                      int) {
  RemoveAll();
  CDPointArray points;
  if (!chain.CheckSelfCross(&points)) {
    AddDt(chain);
    return 1;
  }
  CRoElemLoopArray other;
  if (!CrossDivide2(this, &other, &chain, &points)) return 0;
  const CRoElemArray& ruling = reference ? *reference : chain;
  const int want = ruling.m_nDir != 0 ? ruling.m_nDir : ruling.CheckDir(0);
  if (other.GetCount() > 0) {
    if (!SelfCrossDivide2CheckDir(this, want, 0)) {
      if (!SelfCrossDivide2CheckDir(&other, want, 0)) {
        RemoveAll();
        return 0;
      }
      *this = other;
    } else if (reference != nullptr) {
      const CRoElemArray* first = m_arLoop.GetAt(0);
      const CRoElemArray* otherFirst = other.m_arLoop.GetAt(0);
      DPoint s{0, 0};
      const bool far = reference->GetTipPoint(&s, nullptr) && ZEROGR(distance - first->GetDistance(&s));
      if (far || (first->m_nDir != want && otherFirst != nullptr && otherFirst->m_nDir == want)) *this = other;
    }
  }
  if (chain.GetCount() > 2 && GetCount() == 1 && m_arLoop.GetAt(0) != nullptr && m_arLoop.GetAt(0)->GetCount() < 2) {
    Remove(0);
    return 1;
  }
  return GetCount();
}

void CRoElemLoopArray::DropMeasures(CRoElemArray* chain) {
  const int dir = chain->m_nDir;
  chain->ResetCaches();
  chain->m_nDir = dir;
}

int CRoElemLoopArray::LoopSewDiv(CRoElemArray* outline, int index) {
  // The holes taken, in set order: every one but the last is spliced in at
  // its start point; the last (when the hole count runs down to it) becomes
  // the tail of the stroke.
  std::vector<int> spliced;
  int tail = -1;
  int left = outline->m_nHoleCount;
  for (int i = index + 1; i < GetCount() && left >= 1; ++i) {
    const CRoElemArray* hole = m_arLoop.GetAt(i);
    if (hole == nullptr || hole->m_nOutline != index) continue;
    if (left != 1)
      spliced.push_back(i);
    else
      tail = i;
    --left;
  }
  if (!spliced.empty()) {
    std::vector<const CRoElemArray*> holes;
    for (int i : spliced) holes.push_back(m_arLoop.GetAt(i));
    RoElemLoopArraySew_detail::SpliceChain chain(*outline, holes);
    // A spliced hole runs inside the outline's stroke and stays in the set.
    for (int i : spliced) chain.Splice(*m_arLoop.GetAt(i));
    // Room for the whole stroke at once, not grown slot by slot.
    CRoElemArray flat;
    const INT_PTR slots = static_cast<INT_PTR>(chain.Count());
    flat.m_arElem.SetSize(0, slots);
    flat.m_arType.SetSize(0, slots);
    flat.m_arParam.SetSize(0, slots);
    chain.Flatten(&flat);
    const int closed = outline->m_nClose, outer = outline->m_nOutline, source = outline->m_nSource;
    *outline = flat;
    outline->m_nClose = closed;
    outline->m_nOutline = outer;
    outline->m_nSource = source;
    outline->ResetCaches();
  }
  if (tail >= 0) {
    CRoElemArray* hole = m_arLoop.GetAt(tail);
    outline->Append(*hole);
    delete hole;
    m_arLoop.SetAt(tail, nullptr);
    DropMeasures(outline);
  }
  outline->m_nHoleCount = left;
  return 1;
}

int CRoElemLoopArray::LoopSew() {
  for (int i = GetCount() - 1; i >= 0; --i) {
    CRoElemArray* loop = m_arLoop.GetAt(i);
    if (loop == nullptr) continue;
    if (loop->m_nHoleCount > 1) LoopSewDiv(loop, i);
    if (loop->m_nOutline < 0) continue;
    if (loop->m_nOutline >= GetCount() || m_arLoop.GetAt(loop->m_nOutline) == nullptr) return 1;
    CRoElemArray* outline = m_arLoop.GetAt(loop->m_nOutline);
    if (loop->IsCircle()) {
      CRoElem e;
      LONG param = 0;
      if (loop->GetElem(0, &e, &param) && e.IsArc()) {
        e.m_Arc.flags = static_cast<uint16_t>(e.m_Arc.flags & ~DTARC_FULL);
        loop->SetElem(0, e, param);
      }
    }
    DPoint s{0, 0}, e{0, 0};
    if (!loop->GetTipPoint(&s, &e)) return 0;
    DtLine link{s, s};
    outline->FindNearElem(&s, 0, nullptr, &link);
    const DPoint n = link.end;
    const DtLine out{n, s};
    if (outline->IsClose()) {
      outline->SetTipPoint(&n, &n);
      outline->SetClose(0);
      if (outline->m_nHoleCount == 1) {
        outline->AddDt(&out);
        outline->Append(*loop);
        delete loop;
        m_arLoop.SetAt(i, nullptr);
        loop = nullptr;
      } else {
        loop->InsertDt(0, &out, 0);
      }
      DropMeasures(outline);
    } else {
      const DtLine back{e, n};
      loop->InsertDt(0, &out, 0);
      loop->AddDt(&back, 0);
    }
    if (loop != nullptr) DropMeasures(loop);
  }
  return 1;
}

int CRoElemLoopArray::GetCrossPoint(const StLine* line, CDPointArray* points) const {
  points->RemoveAll();
  CDPointArray one;
  for (int i = 0; i < GetCount(); ++i) {
    const CRoElemArray* l = m_arLoop.GetAt(i);
    if (l == nullptr) continue;
    l->GetCrossPoint(line, &one);
    for (INT_PTR k = 0; k < one.GetSize(); ++k) points->Add(one[k]);
  }
  return static_cast<int>(points->GetSize());
}

int CRoElemLoopArray::ClipAdd(const CRoElemArray& boundary, const CRoElemArray& chain, int keepOutside) {
  auto kept = [&](const DPoint& p) { return (boundary.IsInSide(&p) == 1) == (keepOutside == 0); };
  auto take = [&](const CRoElemArray& piece) -> int {
    CRoElem e;
    DPoint m{0, 0};
    if (!piece.GetElem(0, &e) || !e.GetMiddlePoint(&m) || !kept(m)) return 0;
    return AddDt(piece) >= 0 ? 1 : -1;
  };
  if (chain.GetCount() == 0) return 0;
  if (boundary.GetCount() == 0) return AddDt(chain) >= 0 ? 1 : 0;
  CDPointArray points;
  chain.GetCrossPoint(boundary, &points);
  const INT_PTR n = points.GetSize();
  DPoint start{0, 0};
  const bool haveStart = chain.GetTipPoint(&start, nullptr) != 0;
  if (n == 0) {
    // A chain without ends (a whole circle) is judged by its middle point.
    if (!haveStart) return take(chain) > 0 ? 1 : 0;
    if (kept(start)) return AddDt(chain) >= 0 ? 1 : 0;
    return 0;
  }
  if (n == 1) {
    if (chain.IsClose()) return AddDt(chain) >= 0 ? 1 : 0;
    CRoElemArray first, second;
    if (chain.Divide(&points[0], &first, &second)) {
      AddDt(haveStart && kept(start) ? first : second);
      return 1;
    }
    return take(chain) > 0 ? 1 : 0;
  }
  CRoElemArray rest(chain);
  INT_PTR k = 0;
  if (rest.IsClose()) {
    rest.SetTipPoint(&points[0], &points[0]);
    k = 1;
  }
  int added = 0;
  for (; k < n; ++k) {
    CRoElemArray first, second;
    if (!rest.Divide(&points[k], &first, &second)) break;
    const int r = take(first);
    if (r < 0) break;
    added += r;
    rest = second;
  }
  if (take(rest) > 0) ++added;
  return added;
}
