// The snap search: the snap points of the candidate elements that the point
// search found, the drawing's own points, and their ranking.
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "search/RoSch.h"
#include "search/RoSchWork.h"
#include "view/RoGrid.h"
#include "view/RoViewCtrl.h"

namespace RoSchPoint_detail {

constexpr double kSnapPi = 3.14159265358979323846;

// One candidate with its full record as the search saw it; mapped: its
// points are in the search's coordinates already.
struct Cand {
  SchElem e{};
  DtbRecord r{};
  int mapped = 0;
  int frame = -1;  // clipping frame of the part it lies in
  Cand() { roDtbRecordInit(DTB_INIT_NOEXATTR, &r); }
  ~Cand() { roDtbRecordTerm(&r); }
  Cand(const Cand&) = delete;
  Cand& operator=(const Cand&) = delete;
};

// The candidates; with bStorePlace those of placed stores are mapped through
// their store's placement too (mode bit 0x2000000).
std::vector<std::unique_ptr<Cand>> ReadCandidates(const CRoSch& sch, int bStorePlace = 0) {
  std::vector<std::unique_ptr<Cand>> out;
  for (int i = 0; i < sch.GetSchPointElemCount(); ++i) {
    auto c = std::make_unique<Cand>();
    const int r = sch.ReadSchPointElem(i, &c->e, &c->r, bStorePlace, &c->frame);
    if (r < 0) continue;
    c->mapped = r;
    out.push_back(std::move(c));
  }
  return out;
}

DPoint ArcAt(const DtArc& a, double deg) {
  return DPoint{a.center.x + a.radius * cosd(deg), a.center.y + a.radius * sind(deg)};
}

bool FullArc(const DtArc& a) { return (a.flags & DTARC_FULL) || roCalArcIsCircle(&a); }
bool FullEllipse(const DtEllipse& e) { return (e.flags & DTARC_FULL) || roCalElpIsFull(&e); }

// Counter-clockwise range of an arc or elliptic arc: start in [0, 360), sweep in (0, 360].
void CcwRange(double start, double end, uint16_t flags, bool full, double* s, double* w) {
  if (full) {
    *s = 0, *w = 360;
    return;
  }
  double a = (flags & DTARC_CW) ? end : start;
  const double b = (flags & DTARC_CW) ? start : end;
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360;
  double sw = std::fmod(b - a, 360.0);
  if (sw <= 0) sw += 360;
  *s = a, *w = sw;
}

DtPolyLine PolyOf(const DtbRecord& r) { return roDtbRecPolyLine(&r); }

int Segments(const DtPolyLine& pl) {
  if (pl.count < 2) return 0;
  return pl.count - 1 + ((pl.flags & DTPOLY_CLOSED) && pl.count > 2 ? 1 : 0);
}

DtLine Seg(const DtPolyLine& pl, int i) { return DtLine{pl.points[i], pl.points[(i + 1) % pl.count]}; }

bool Same(const DPoint& a, const DPoint& b) {
  const double tol = roCalErrDistGet();
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

// Crossings of two plain elements (not polylines); the number written (up to 4).
int CrossPlain(const DtbRecord& a, const DtbRecord& b, DPoint out[4]) {
  int n = 0;
  if (a.etype == DTB_ETYPE_LINE && b.etype == DTB_ETYPE_LINE) {
    const DtLine la = a.kind.line.line, lb = b.kind.line.line;
    return roCalIns2l(&la, &lb, out) == 0 ? 1 : 0;
  }
  if (a.etype == DTB_ETYPE_LINE && b.etype == DTB_ETYPE_ARC) {
    const DtLine l = a.kind.line.line;
    const DtArc c = b.kind.arc.arc;
    return roCalInslc(&l, &c, out, &n) ? n : 0;
  }
  if (a.etype == DTB_ETYPE_LINE && b.etype == DTB_ETYPE_ELLIPSE) {
    const DtLine l = a.kind.line.line;
    const DtEllipse e = b.kind.ellipse.ellipse;
    return roCalInsle(&l, &e, out, &n) ? n : 0;
  }
  if (a.etype == DTB_ETYPE_ARC && b.etype == DTB_ETYPE_ARC) {
    const DtArc c1 = a.kind.arc.arc, c2 = b.kind.arc.arc;
    return roCalIns2c(&c1, &c2, out, &n) ? n : 0;
  }
  if (a.etype == DTB_ETYPE_ARC && b.etype == DTB_ETYPE_ELLIPSE) {
    const DtArc c = a.kind.arc.arc;
    const DtEllipse e = b.kind.ellipse.ellipse;
    return roCalInsce(&c, &e, out, &n) ? n : 0;
  }
  if (a.etype == DTB_ETYPE_ELLIPSE && b.etype == DTB_ETYPE_ELLIPSE) {
    const DtEllipse e1 = a.kind.ellipse.ellipse, e2 = b.kind.ellipse.ellipse;
    return roCalIns2e(&e1, &e2, out, &n) ? n : 0;
  }
  if (b.etype == DTB_ETYPE_LINE || (b.etype == DTB_ETYPE_ARC && a.etype == DTB_ETYPE_ELLIPSE))
    return CrossPlain(b, a, out);
  return 0;
}

// A segment as a line record, for the plain crossings.
DtbRecord LineRecord(const DtLine& l) {
  DtbRecord r{};
  r.etype = DTB_ETYPE_LINE;
  r.kind.line.line = l;
  return r;
}

// The direction leaving a point of an element, as a segment from it.
DtLine Leaving(const DPoint& p, const DPoint& towards) { return DtLine{p, towards}; }

}  // namespace RoSchPoint_detail

using namespace RoSchPoint_detail;

// ---------------------------------------------------------------------------

int CRoSch::FindPoint(int bSort) {
  // Part of the search: under the drawing's own tolerance.
  struct Tolerance {
    double saved = roCalErrDistGet();
    explicit Tolerance(const CRoFig* fig) {
      if (fig != nullptr && fig->GetFigInt() != nullptr) roCalErrDistSet(fig->GetFigInt()->GetErrorDist());
    }
    ~Tolerance() { roCalErrDistSet(saved); }
  } tolerance(GetFig());
  const DWORD k = m_dwMode & SCHMODE_KINDS;
  if (k & SCHPOINT_NEAR) PointCheckOnLine();
  if (k & SCHPOINT_TIP) PointCheckTip();
  if (k & SCHPOINT_CROSS) {
    if (PointCheckCross() < 0) return 0;
  }
  if (k & SCHPOINT_CENTER) PointCheckCenter();
  if (k & SCHPOINT_MIDDLE) PointCheckMiddle((k & (SCHPOINT_ELEM | SCHPOINT_NEAR)) ? 0 : 1);
  if (k & SCHPOINT_POLE) PointCheckPole();
  CRoFigInt* fi = GetFig() != nullptr ? GetFig()->GetFigInt() : nullptr;
  DrawInfo di{};
  if (fi != nullptr) fi->GetDrawInfo(&di);
  const int layer = m_nLayNo < 0 ? 0xFFFF : m_nLayNo;
  if ((k & SCHPOINT_ORIGIN) && fi != nullptr && (di.flags & DRAWINFO_ORIGIN)) {
    DPoint org;
    if (fi->GetOrgPoint(&org, m_nLayNo)) AddSchPoint(SCHPOINT_ORIGIN, layer, &org, nullptr, nullptr);
  }
  if ((k & SCHPOINT_FRAME) && fi != nullptr && (di.flags & DRAWINFO_FRAME)) {
    DRect a;
    fi->GetArea(&a);
    DPoint c[4] = {{a.minX, a.minY}, {a.maxX, a.minY}, {a.maxX, a.maxY}, {a.minX, a.maxY}};
    double ang = 0;
    DPoint base{0, 0};
    const bool slant = fi->GetSlant(&ang, &base) != 0;
    if (!slant || EQSCALE(m_layScale.x, m_layScale.y)) {
      for (DPoint& p : c) {
        if (slant) roCalRvpnt(&base, &p, &p, ang);
        if (m_nLayNo >= 0) p = DPoint{p.x / m_layScale.x, p.y / m_layScale.y};
        AddSchPoint(SCHPOINT_FRAME, layer, &p, nullptr, nullptr);
      }
    }
  }
  if ((k & SCHPOINT_GRID) && fi != nullptr && (di.flags & DRAWINFO_GRID) && m_nView >= 0) {
    tagDtGrid g{};
    fi->GetGridInfo(&g);
    CRoGrid grid(g);
    if (grid.kind != CRoGrid::KIND_LATTICE && grid.kind != CRoGrid::KIND_OBLIQUE) {
      grid.flags &= ~CRoGrid::FLAG_LINES;
      CRoViewCtrl* vc = GetFig()->GetViewCtrl();
      CRoView* view = vc != nullptr ? vc->GetView(m_nView) : nullptr;
      if (view != nullptr)
        grid.Translate(view, reinterpret_cast<CRoGrid::TranslateFunc>(&CRoSch::GridCallBack),
                       reinterpret_cast<unsigned long>(this));
    } else {
      // The search point in the drawing, where the grid lies.
      DPoint q = m_point;
      if (CRoDtb* dtb = PlacementDtb()) {
        CRoArrangeParam ap(*dtb->GetArrangeParam());
        if (ap.IsTranslate()) {
          q = DPoint{m_point.x / m_layScale.x, m_point.y / m_layScale.y};
          ap.Translate(&q, &m_layScale, 0);
        }
      }
      DPoint pts[9];
      const int n = grid.FindPointXY(&q, pts);
      for (int i = 0; i < n && i < 9; ++i) {
        DPoint p{pts[i].x / m_layScale.x, pts[i].y / m_layScale.y};
        AddSchPoint(SCHPOINT_GRID, m_nLayNo == -2 ? 0xFFFF : layer, &p, nullptr, nullptr);
      }
    }
  }
  if (k & SCHPOINT_CORNER) RecogCheckCorner();
  if (k & SCHPOINT_ELEM) {
    const DPoint p{m_point.x / m_layScale.x, m_point.y / m_layScale.y};
    for (SchElemRec& hit : std::vector<SchElemRec>(m_arElem)) AddSchPoint(SCHPOINT_ELEM, layer, &p, &hit, nullptr);
  }
  if (bSort) {
    SortSchPoint();
    if (m_nTest == TEST_RECT) {
      SchPointRankCheckPointRect();
    } else {
      SchPointRankCheck();
      SortSchPointRank();
    }
  }
  return GetSchPointElemCount();
}

int CRoSch::GridCallBack(void* pItem, unsigned long dwSch) {
  CRoSch* sch = reinterpret_cast<CRoSch*>(dwSch);
  auto* item = static_cast<CRoGrid::GridTranslate*>(pItem);
  sch->IncSchElemNum(1);
  if (sch->IsSchBreak()) return 0;
  if (item->type != CRoGrid::ITEM_POINT) return 1;
  DPoint p{item->p1.x / sch->m_layScale.x, item->p1.y / sch->m_layScale.y};
  sch->AddSchPoint(SCHPOINT_GRID, sch->m_nLayNo < 0 ? 0xFFFF : sch->m_nLayNo, &p, nullptr, nullptr);
  return 1;
}

int CRoSch::PointCheckTip() {
  int added = 0;
  for (auto& c : ReadCandidates(*this)) {
    const DtbRecord& r = c->r;
    auto add = [&](const DPoint& p) { added += AddSchPointAt(SCHPOINT_TIP, r.layer, &p, &c->e, nullptr, c->mapped, c->frame); };
    switch (r.etype) {
      case DTB_ETYPE_POINT:
        add(DPoint(r.kind.point.point));
        break;
      case DTB_ETYPE_LINE:
        add(DPoint(r.kind.line.line.start));
        add(DPoint(r.kind.line.line.end));
        break;
      case DTB_ETYPE_ARC: {
        const DtArc a = r.kind.arc.arc;
        if (!FullArc(a)) {
          add(ArcAt(a, a.start));
          add(ArcAt(a, a.end));
        }
        break;
      }
      case DTB_ETYPE_ELLIPSE: {
        const DtEllipse e = r.kind.ellipse.ellipse;
        if (!(e.flags & DTARC_FULL) && !FullEllipse(e)) {
          DPoint s, t;
          roCalElpCdEx(&e, e.start, &s);
          roCalElpCdEx(&e, e.end, &t);
          add(s);
          add(t);
        }
        break;
      }
      case DTB_ETYPE_POLYLINE: {
        const DtPolyLine pl = PolyOf(r);
        if (pl.count < 1 || pl.points == nullptr) break;
        if (pl.flags & DTPOLY_APPROX) {
          if (!(pl.flags & DTPOLY_CLOSED)) {
            add(pl.points[0]);
            add(pl.points[pl.count - 1]);
          }
        } else {
          for (int i = 0; i < pl.count; ++i) add(pl.points[i]);
        }
        break;
      }
      default:
        break;
    }
  }
  return added;
}

int CRoSch::PointCheckCenter() {
  int added = 0;
  for (auto& c : ReadCandidates(*this)) {
    if (c->r.etype == DTB_ETYPE_ARC) {
      const DPoint p = c->r.kind.arc.arc.center;
      added += AddSchPointAt(SCHPOINT_CENTER, c->r.layer, &p, &c->e, nullptr, c->mapped, c->frame);
    } else if (c->r.etype == DTB_ETYPE_ELLIPSE) {
      const DPoint p = c->r.kind.ellipse.ellipse.center;
      added += AddSchPointAt(SCHPOINT_CENTER, c->r.layer, &p, &c->e, nullptr, c->mapped, c->frame);
    }
  }
  return added;
}

int CRoSch::PointCheckMiddle(int bElemDist) {
  int added = 0;
  const int kind = bElemDist ? 80 : SCHPOINT_MIDDLE;
  for (auto& c : ReadCandidates(*this, 1)) {
    const DtbRecord& r = c->r;
    const DPoint ls = LayerScaleOf(r.layer);
    // A point mapped through its store's placement is measured there and
    // kept in the store's coordinates, as the store's own points are.
    auto add = [&](DPoint p, SchElemRec* e) {
      const DPoint kept = c->mapped == 2 ? StorePointOf(c->e, r, p) : p;
      added += AddSchPointAt(kind, r.layer, &p, e, nullptr, c->mapped, c->frame, -1, &kept);
    };
    switch (r.etype) {
      case DTB_ETYPE_LINE: {
        const DtLine l = r.kind.line.line;
        add(DPoint{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2}, &c->e);
        break;
      }
      case DTB_ETYPE_ARC: {
        const DtArc a = r.kind.arc.arc;
        if (FullArc(a)) break;
        double s, w;
        CcwRange(a.start, a.end, a.flags, false, &s, &w);
        add(ArcAt(a, s + w / 2), &c->e);
        break;
      }
      case DTB_ETYPE_POLYLINE: {
        const DtPolyLine pl = PolyOf(r);
        if (pl.count < 2 || pl.points == nullptr) break;
        if (pl.flags & DTPOLY_APPROX) {
          DPoint m;
          if (roCalMiddlePolyLine(&pl, &m, 1) > 0) add(m, &c->e);
          break;
        }
        const DPoint sp{m_point.x / ls.x, m_point.y / ls.y};
        const int n = pl.count - 1 + ((pl.flags & DTPOLY_CLOSED) ? 1 : 0);
        for (int i = 0; i < n; ++i) {
          const DtLine l = Seg(pl, i);
          SchElemRec e = c->e;
          double d = SCH_FAR;
          roMesDistPL(&sp, &l, &d, nullptr);
          e.dDist = d * std::max(ls.x, ls.y);
          if (bElemDist && (e.dDist > m_dist.x || e.dDist > m_dist.y)) continue;
          add(DPoint{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2}, &e);
        }
        break;
      }
      default:
        break;
    }
  }
  return added;
}

int CRoSch::PointCheckPole() {
  int added = 0;
  for (auto& c : ReadCandidates(*this)) {
    const DtbRecord& r = c->r;
    if (r.etype == DTB_ETYPE_ARC) {
      const DtArc a = r.kind.arc.arc;
      double s, w;
      const bool full = FullArc(a);
      CcwRange(a.start, a.end, a.flags, full, &s, &w);
      const double tol = roCalErrDistGet();
      for (int k = full ? 0 : -4; k <= (full ? 3 : 8); ++k) {
        const double ang = k * 90.0;
        if (!full && (ang < s - tol || ang > s + w + tol)) continue;
        const DPoint p = ArcAt(a, ang);
        added += AddSchPointAt(SCHPOINT_POLE, r.layer, &p, &c->e, nullptr, c->mapped, c->frame);
      }
    } else if (r.etype == DTB_ETYPE_ELLIPSE) {
      const DtEllipse e = r.kind.ellipse.ellipse;
      const bool full = FullEllipse(e);
      double s, w;
      CcwRange(e.start, e.end, e.flags, full, &s, &w);
      const double tol = roCalErrDistGet();
      for (int k = full ? 0 : -4; k <= (full ? 3 : 8); ++k) {
        const double t = k * 90.0;
        if (!full && (t < s - tol || t > s + w + tol)) continue;
        DPoint p;
        roCalElpCdEx(&e, t, &p);
        added += AddSchPointAt(SCHPOINT_POLE, r.layer, &p, &c->e, nullptr, c->mapped, c->frame);
      }
    }
  }
  return added;
}

int CRoSch::PointCheckOnLine() {
  int added = 0;
  for (auto& c : ReadCandidates(*this)) {
    const DtbRecord& r = c->r;
    const DPoint ls = LayerScaleOf(r.layer);
    const DPoint p{m_point.x / ls.x, m_point.y / ls.y};
    DPoint foot;
    bool ok = false;
    switch (r.etype) {
      case DTB_ETYPE_LINE: {
        const DtLine l = r.kind.line.line;
        double d;
        roCalPerlnCore(&l.start, &l.end, &p, &foot, &d);
        ok = roCalOnlinCore(&l.start, &l.end, &foot) == 0;
        break;
      }
      case DTB_ETYPE_ARC: {
        const DtArc a = r.kind.arc.arc;
        const double len = std::hypot(p.x - a.center.x, p.y - a.center.y);
        if (len > 0) {
          foot = DPoint{a.center.x + a.radius * (p.x - a.center.x) / len, a.center.y + a.radius * (p.y - a.center.y) / len};
          ok = FullArc(a) || roCalOnArc(&a, &foot);
        }
        break;
      }
      case DTB_ETYPE_ELLIPSE: {
        const DtEllipse e = r.kind.ellipse.ellipse;
        DPoint feet[2];
        double d;
        if (roEllpsPer(&p, &e, feet, &d)) {
          double best = SCH_FAR;
          for (const DPoint& f : feet) {
            if (!FullEllipse(e) && !roCalOnelp(&e, &f)) continue;
            const double df = std::hypot(f.x - p.x, f.y - p.y);
            if (df < best) best = df, foot = f, ok = true;
          }
        }
        break;
      }
      case DTB_ETYPE_POLYLINE: {
        const DtPolyLine pl = PolyOf(r);
        if (pl.count < 2 || pl.points == nullptr) break;
        const int n = Segments(pl);
        double best = SCH_FAR;
        for (int i = 0; i < n; ++i) {
          const DtLine l = Seg(pl, i);
          DPoint f;
          double d;
          roCalPerlnCore(&l.start, &l.end, &p, &f, &d);
          if (roCalOnlinCore(&l.start, &l.end, &f) != 0) continue;
          const double df = std::hypot(f.x - p.x, f.y - p.y);
          if (df < best) best = df, foot = f, ok = true;
        }
        break;
      }
      default:
        break;
    }
    if (ok) added += AddSchPointAt(SCHPOINT_NEAR, r.layer, &foot, &c->e, nullptr, c->mapped, c->frame);
  }
  return added;
}

int CRoSch::PolyLine_CrossInit(const DtPolyLine* p, const DPoint* pScale, int nWhich) {
  std::vector<int>& idx = m_arWorkIndex[nWhich == 1 ? 1 : 0];
  idx.clear();
  const DRect& b = Running().box;
  for (int i = 0, n = Segments(*p); i < n; ++i) {
    const DtLine s = Seg(*p, i);
    if (std::max(s.start.x, s.end.x) * pScale->x < b.minX || std::min(s.start.x, s.end.x) * pScale->x > b.maxX ||
        std::max(s.start.y, s.end.y) * pScale->y < b.minY || std::min(s.start.y, s.end.y) * pScale->y > b.maxY)
      continue;
    idx.push_back(i);
  }
  return static_cast<int>(idx.size());
}

int CRoSch::PolyLine_GetSelfCrossPoint(const DtPolyLine* p, const DPoint* pScale, std::vector<DPoint>* pOut) {
  PolyLine_CrossInit(p, pScale, 0);
  const std::vector<int>& ia = m_arWorkIndex[0];
  const int segs = Segments(*p);
  int n = 0;
  for (int x : ia) {
    for (int y : ia) {
      // Neighbours meet at their shared vertex, not across.
      if (y <= x + 1 || (x == 0 && y == segs - 1 && (p->flags & DTPOLY_CLOSED))) continue;
      const DtLine la = Seg(*p, x), lb = Seg(*p, y);
      DPoint q;
      if (roCalIns2l(&la, &lb, &q) == 0) pOut->push_back(q), ++n;
    }
    IncSchElemNum(1);
    if (IsSchBreak()) return -1;
  }
  return n;
}

int CRoSch::PolyLine_GetCrossPoint(const DtPolyLine* p1, const DPoint* pScale1, const DtPolyLine* p2,
                                   const DPoint* pScale2, std::vector<DPoint>* pOut) {
  PolyLine_CrossInit(p1, pScale1, 0);
  PolyLine_CrossInit(p2, pScale2, 1);
  int n = 0;
  for (int x : m_arWorkIndex[0]) {
    for (int y : m_arWorkIndex[1]) {
      const DtLine la = Seg(*p1, x), lb = Seg(*p2, y);
      DPoint q;
      if (roCalIns2l(&la, &lb, &q) == 0) pOut->push_back(q), ++n;
    }
    IncSchElemNum(1);
    if (IsSchBreak()) return -1;
  }
  return n;
}

int CRoSch::PointCheckCross() {
  auto cands = ReadCandidates(*this, 1);
  int added = 0;
  DPoint pts[4];
  std::vector<DPoint> found;
  for (size_t i = 0; i < cands.size(); ++i) {
    for (size_t j = i; j < cands.size(); ++j) {
      IncSchElemNum(1);
      if (IsSchBreak()) return -1;
      Cand& a = *cands[i];
      Cand& b = *cands[j];
      if (((a.r.condition ^ b.r.condition) & DTB_COND_NOLAYSCALE) != 0) continue;
      const bool polyA = a.r.etype == DTB_ETYPE_POLYLINE, polyB = b.r.etype == DTB_ETYPE_POLYLINE;
      if (i == j && !polyA) continue;
      auto add = [&](DPoint p) {
        const DPoint kept = a.mapped == 2 ? StorePointOf(a.e, a.r, p) : p;
        added += AddSchPointAt(SCHPOINT_CROSS, a.r.layer, &p, &a.e, &b.e, a.mapped | b.mapped, a.frame, b.frame, &kept);
      };
      if (!polyA && !polyB) {
        const int n = CrossPlain(a.r, b.r, pts);
        for (int k = 0; k < n; ++k) add(pts[k]);
        continue;
      }
      if (polyA && polyB) {
        const DtPolyLine pa = PolyOf(a.r), pb = PolyOf(b.r);
        const DPoint la = LayerScaleOf(a.r.layer), lb = LayerScaleOf(b.r.layer);
        found.clear();
        const int n = i == j ? PolyLine_GetSelfCrossPoint(&pa, &la, &found)
                             : PolyLine_GetCrossPoint(&pa, &la, &pb, &lb, &found);
        for (const DPoint& q : found) add(q);
        if (n < 0) return -1;
        continue;
      }
      const Cand& poly = polyA ? a : b;
      const Cand& other = polyA ? b : a;
      const DtPolyLine pl = PolyOf(poly.r);
      const DPoint ls = LayerScaleOf(poly.r.layer);
      PolyLine_CrossInit(&pl, &ls, 0);
      for (int x : m_arWorkIndex[0]) {
        const DtbRecord seg = LineRecord(Seg(pl, x));
        const int n = CrossPlain(seg, other.r, pts);
        for (int k = 0; k < n; ++k) add(pts[k]);
        IncSchElemNum(1);
        if (IsSchBreak()) return -1;
      }
    }
  }
  return added;
}

int CRoSch::GetTipPoint(const DtbRecord* pRec, DPoint* pStart, DPoint* pEnd) {
  switch (pRec->etype) {
    case DTB_ETYPE_LINE: {
      // Copied whole: the packed record may hold the points unaligned.
      const DtLine l = pRec->kind.line.line;
      *pStart = l.start;
      *pEnd = l.end;
      return 1;
    }
    case DTB_ETYPE_ARC: {
      const DtArc a = pRec->kind.arc.arc;
      if ((a.flags & DTARC_AREA) || FullArc(a)) return 0;
      *pStart = ArcAt(a, a.start);
      *pEnd = ArcAt(a, a.end);
      return 1;
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(pRec);
      if (pl.count < 2 || pl.points == nullptr || (pl.flags & DTPOLY_CLOSED)) return 0;
      *pStart = pl.points[0];
      *pEnd = pl.points[pl.count - 1];
      return 1;
    }
    default:
      return 0;
  }
}

int CRoSch::GetCornerVector(const DPoint& p, const DtbRecord* pRec, DtLine* pOut) {
  DPoint s, e;
  if (!GetTipPoint(pRec, &s, &e)) return 0;
  const bool atStart = Same(p, s);
  switch (pRec->etype) {
    case DTB_ETYPE_LINE:
      *pOut = Leaving(p, atStart ? e : s);
      return 1;
    case DTB_ETYPE_ARC: {
      const DtArc a = pRec->kind.arc.arc;
      const double ang = atan2d(p.y - a.center.y, p.x - a.center.x);
      // Counter-clockwise tangent; it leaves the start of a counter-clockwise arc.
      DPoint t{-sind(ang), cosd(ang)};
      const bool ccwLeaves = atStart != ((a.flags & DTARC_CW) != 0);
      if (!ccwLeaves) t = DPoint{-t.x, -t.y};
      *pOut = DtLine{p, DPoint{p.x + t.x, p.y + t.y}};
      return 1;
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(pRec);
      *pOut = Leaving(p, atStart ? pl.points[1] : pl.points[pl.count - 2]);
      return 1;
    }
    default:
      return 0;
  }
}

int CRoSch::IsParallel(const DtLine* a, const DtLine* b) {
  const double ax = a->end.x - a->start.x, ay = a->end.y - a->start.y;
  const double bx = b->end.x - b->start.x, by = b->end.y - b->start.y;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (la == 0 || lb == 0) return 1;
  return std::fabs((ax * by - ay * bx) / (la * lb)) < roCalErrDistGet() ? 1 : 0;
}

int CRoSch::RecogCheckCorner() {
  auto cands = ReadCandidates(*this);
  int added = 0;
  for (size_t i = 0; i < cands.size(); ++i) {
    Cand& a = *cands[i];
    DPoint as, ae;
    if (GetTipPoint(&a.r, &as, &ae)) {
      for (size_t j = i + 1; j < cands.size(); ++j) {
        Cand& b = *cands[j];
        DPoint bs, be;
        if (!GetTipPoint(&b.r, &bs, &be)) continue;
        for (const DPoint& p : {as, ae}) {
          if (!Same(p, bs) && !Same(p, be)) continue;
          DtLine va, vb;
          if (GetCornerVector(p, &a.r, &va) && GetCornerVector(Same(p, bs) ? bs : be, &b.r, &vb) &&
              !IsParallel(&va, &vb))
            added += AddSchPointAt(SCHPOINT_CORNER, a.r.layer, &p, &a.e, &b.e, a.mapped | b.mapped, a.frame, b.frame);
        }
      }
    }
    if (a.r.etype != DTB_ETYPE_POLYLINE) continue;
    const DtPolyLine pl = PolyOf(a.r);
    if (pl.count < 3 || pl.points == nullptr) continue;
    const double tol = roCalErrDistGet();
    for (int k = 1; k + 1 < pl.count; ++k) {
      const DPoint& p0 = pl.points[k - 1];
      const DPoint& p1 = pl.points[k];
      const DPoint& p2 = pl.points[k + 1];
      const double d = roCaAngleSub(atan2d(p1.y - p0.y, p1.x - p0.x), atan2d(p2.y - p1.y, p2.x - p1.x));
      if (std::fabs(d) >= tol)
        added += AddSchPointAt(SCHPOINT_CORNER, a.r.layer, &pl.points[k], &a.e, nullptr, a.mapped, a.frame);
    }
    if (Same(pl.points[0], pl.points[pl.count - 1]))
      added += AddSchPointAt(SCHPOINT_CORNER, a.r.layer, &pl.points[0], &a.e, nullptr, a.mapped, a.frame);
  }
  return added;
}

// ---------------------------------------------------------------------------
// Reconciliation

int CRoSch::SchPointRankCheck() {
  m_nSchElemNum = 0;
  const double tol = roCalErrDistGet();
  const bool keep = (m_dwMode & SCHMODE_KEEPALL) != 0;
  auto pair = [](const SchPoint& p, const SchPoint& q) {
    return (p.nKind == SCHPOINT_CROSS && q.nKind == SCHPOINT_CROSS) ||
           (p.nKind == SCHPOINT_CENTER && q.nKind == SCHPOINT_CENTER);
  };
  // A pass over i starts again after entry i changed; the restarts are
  // bounded so that a cycle of exchanges cannot run forever.
  size_t restarts = 0;
  const size_t limit = 4 * m_arPoint.size() * m_arPoint.size() + 16;
  size_t i = 0;
  while (i < m_arPoint.size()) {
    bool restart = false;
    for (size_t j = i + 1; j < m_arPoint.size(); ++j) {
      IncSchElemNum(1);
      if (IsSchBreak()) {
        ResetSchPoint();
        return 0;
      }
      SchPoint& a = m_arPoint[i];
      SchPoint& b = m_arPoint[j];
      const int c = ComparePoint(a, b);
      if (c == 0 && a.nKind != SCHPOINT_ELEM && b.nKind != SCHPOINT_ELEM && std::fabs(a.pt.x - b.pt.x) < tol &&
          ZERO(a.pt.y - b.pt.y)) {
        const int ra = GetRank(a.nKind), rb = GetRank(b.nKind);
        if (!keep) {
          if (ra > rb) {
            m_arPoint.erase(m_arPoint.begin() + static_cast<long>(i));
            restart = true;
            break;
          }
          m_arPoint.erase(m_arPoint.begin() + static_cast<long>(j));
          --j;
        } else if (ra > rb) {
          std::swap(a, b);
          restart = true;
          break;
        }
      } else if (c == -1 && pair(a, b)) {
        if (!keep) {
          m_arPoint.erase(m_arPoint.begin() + static_cast<long>(j));
          --j;
        } else {
          std::swap(a, b);
          restart = true;
          break;
        }
      } else if (c == 1 && pair(a, b) && !keep) {
        m_arPoint.erase(m_arPoint.begin() + static_cast<long>(i));
        restart = true;
        break;
      }
    }
    if (restart && restarts++ < limit) continue;
    ++i;
  }
  return 1;
}

int CRoSch::SchPointRankCheckPointRect() {
  const double tol = roCalErrDistGet();
  std::vector<char> marked(m_arPoint.size(), 0);
  for (size_t i = 0; i < m_arPoint.size(); ++i) {
    for (size_t j = i + 1; j < m_arPoint.size(); ++j) {
      IncSchElemNum(1);
      if (IsSchBreak()) {
        ResetSchPoint();
        return 0;
      }
      if (std::fabs(m_arPoint[j].pt.x - m_arPoint[i].pt.x) >= tol) break;
      if (std::fabs(m_arPoint[j].pt.y - m_arPoint[i].pt.y) >= tol) continue;
      const int ri = GetRank(m_arPoint[i].nKind), rj = GetRank(m_arPoint[j].nKind);
      if (ri >= rj) {
        marked[i] = 1;
        break;
      }
      marked[j] = 1;
    }
  }
  std::vector<SchPoint> kept;
  for (size_t i = 0; i < m_arPoint.size(); ++i)
    if (!marked[i]) kept.push_back(m_arPoint[i]);
  m_arPoint.swap(kept);
  return 1;
}
