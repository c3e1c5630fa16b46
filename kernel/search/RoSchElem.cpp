// The hit search: walks the record stores of the drawing, tests each record
// against masks, layers and the shape, descends into nodes and fills the hit
// and candidate lists.
#include <algorithm>
#include <optional>
#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "database/RoDtbCtrl.h"
#include "database/RoEntityProc.h"
#include "database/roCalRecord.h"
#include "elements/RoElemArray.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "search/RoSch.h"
#include "search/RoSchNearIndex.h"
#include "search/RoSchWork.h"

namespace RoSchElem_detail {

// One level of the walk.
struct WalkCtx {
  CRoSch* sch;
  double least;
  DWORD flags;
};

constexpr DWORD kAreaFlags = 0x700;

DRect Extent(const DPoint& a, const DPoint& b) {
  return DRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

DRect Unbounded() { return DRect{-SCH_FAR, -SCH_FAR, SCH_FAR, SCH_FAR}; }

// Outcode of a point against the box (strict comparisons).
int Outcode(const DRect& b, double x, double y) {
  return (x < b.minX ? 1 : 0) | (x > b.maxX ? 2 : 0) | (y < b.minY ? 4 : 0) | (y > b.maxY ? 8 : 0);
}

// Restores the geometry tolerance when the walk ends.
struct TolGuard {
  double saved;
  explicit TolGuard(double d) : saved(roCalErrDistGet()) { roCalErrDistSet(d); }
  ~TolGuard() { roCalErrDistSet(saved); }
};

// Records off the search's cells that are still measured: those that
// measure themselves through a procedure, and arcs and ellipses, which the
// segment map does not judge; in a point search only those that bound an
// area reach beyond the cells that their curve passes through.
bool VisitOffShape(const CellRecord* c) {
  return (c->head.condition & DTB_COND_PROCEDURE) != 0 || c->head.etype == DTB_ETYPE_ARC ||
         c->head.etype == DTB_ETYPE_ELLIPSE;
}
bool VisitOffPoint(const CellRecord* c) {
  if (c->head.condition & DTB_COND_PROCEDURE) return true;
  const DtbRecord* r = reinterpret_cast<const DtbRecord*>(c);
  if (c->head.etype == DTB_ETYPE_ARC) return (r->kind.arc.arc.flags & DTARC_AREA) != 0;
  if (c->head.etype == DTB_ETYPE_ELLIPSE) return (r->kind.ellipse.ellipse.flags & DTARC_AREA) != 0;
  return false;
}

CRoFigInt* FigIntOf(CRoFig* fig) { return fig != nullptr ? fig->GetFigInt() : nullptr; }

}  // namespace RoSchElem_detail

using namespace RoSchElem_detail;

// ---------------------------------------------------------------------------
// Set-up of a shape search

DPoint CRoSch::DistPair(double d) const {
  if (CRoDtb* dtb = PlacementDtb()) {
    const ArrangeParam* ap = dtb->GetArrangeParam();
    if (ap != nullptr && ap->Zoom.x != 0 && ap->Zoom.y != 0) return DPoint{d / ap->Zoom.x, d / ap->Zoom.y};
  }
  return DPoint{d, d};
}

int CRoSch::PrepareLayer(int nLayNo, int bAllowNone) {
  if (GetFig() == nullptr) return 0;
  if (nLayNo == -2) {
    if (!bAllowNone) return 0;
    SetLayNo(-2);
    return 1;
  }
  if (GetFig()->GetLayerCtrl() == nullptr) return 0;
  SetLayNo(nLayNo);
  return 1;
}

void CRoSch::SetBox(const DRect& box, int bWiden) {
  DRect b = box;
  if (bWiden) {
    const double tol = roCalErrDistGet();
    b.minX -= m_dist.x + tol, b.maxX += m_dist.x + tol;
    b.minY -= m_dist.y + tol, b.maxY += m_dist.y + tol;
  }
  Running().box = b;
  m_box = b;
}

namespace RoSchElem_detail {

// Common start of the shape searches: limit, distance pair and mode.
struct ShapeStart {
  static void Mode(DWORD* mode, bool fence) {
    if (fence) {
      if (*mode & SCHMODE_TOPONLY)
        *mode |= SCHMODE_CROSS;
      else
        *mode &= ~SCHMODE_CROSS;
    }
    if ((*mode & SCHMODE_AREAS) == 0) *mode |= SCHMODE_INSIDE;
  }
};

}  // namespace RoSchElem_detail

int CRoSch::SchElem(int nLayNo, const DPoint* p, double dDist, DWORD dwMax) {
  if (p == nullptr || !PrepareLayer(nLayNo, 1)) return 0;
  m_dwElemMax = dwMax;
  m_nPointMax = static_cast<int>(dwMax);
  m_point = m_nLayNo == -2 ? *p : DPoint{p->x * m_layScale.x, p->y * m_layScale.y};
  SetPoint(&m_point);
  m_pDistCheck = &CRoSch::PointDistCheck;
  m_nTest = TEST_POINT;
  ShapeStart::Mode(&m_dwMode, false);
  const DPoint pair = DistPair(dDist);
  SetDist(&pair);
  SetBox(DRect{m_point.x - m_dist.x, m_point.y - m_dist.y, m_point.x + m_dist.x, m_point.y + m_dist.y}, 1);
  const DRect box = Running().box;
  m_wSegmap = FigIntOf(GetFig()) != nullptr ? FigIntOf(GetFig())->GetSegmap(&box, -1) : 0;
  int r = SchDtb(m_nLayNo, &pair, 1, nullptr, 0);
  if (FindPoint(1) < 0) r = 0;
  return r;
}

int CRoSch::SchElem(int nLayNo, const DRect* p, double dDist, DWORD dwMax) {
  if (p == nullptr || !PrepareLayer(nLayNo, 1)) return 0;
  m_dwElemMax = dwMax;
  m_nPointMax = static_cast<int>(dwMax);
  SetRect(p);
  m_rect = DRect{m_rect.minX * m_layScale.x, m_rect.minY * m_layScale.y, m_rect.maxX * m_layScale.x,
                 m_rect.maxY * m_layScale.y};
  m_pDistCheck = &CRoSch::RectDistCheck;
  m_nTest = TEST_RECT;
  const DPoint pair = DistPair(dDist);
  SetDist(&pair);
  SetBox(m_rect, 0);
  m_wSegmap = FigIntOf(GetFig()) != nullptr ? FigIntOf(GetFig())->GetSegmap(&m_rect, -1) : 0;
  return SchDtb(m_nLayNo, &pair, 1, nullptr, 0);
}

int CRoSch::SchElem(int nLayNo, const DtLine* p, double dDist, DWORD dwMax) {
  if (p == nullptr || !PrepareLayer(nLayNo, 1)) return 0;
  m_dwElemMax = dwMax;
  SetLine(p);
  m_pDistCheck = &CRoSch::LineDistCheck;
  m_nTest = TEST_LINE;
  ShapeStart::Mode(&m_dwMode, true);
  const DPoint pair = DistPair(dDist);
  SetDist(&pair);
  SetBox(Extent(p->start, p->end), 1);
  m_wSegmap = FigIntOf(GetFig()) != nullptr ? FigIntOf(GetFig())->GetSegmap(p, m_nLayNo) : 0;
  return SchDtb(m_nLayNo, &pair, 1, nullptr, 0);
}

int CRoSch::SchElem(int nLayNo, const StLine* p, double dDist, DWORD dwMax) {
  if (p == nullptr || !PrepareLayer(nLayNo, 0)) return 0;
  m_dwElemMax = dwMax;
  m_line = DtLine{p->point, DPoint{p->point.x + cosd(p->angle), p->point.y + sind(p->angle)}};
  SetLine(&m_line);
  m_pDistCheck = &CRoSch::StLineDistCheck;
  m_nTest = TEST_STLINE;
  ShapeStart::Mode(&m_dwMode, true);
  const DPoint pair = DistPair(dDist);
  SetDist(&pair);
  DRect box = Unbounded();
  double a = std::fmod(p->angle, 360.0);
  if (a < 0) a += 360;
  if (a == 0 || a == 180) box.minY = p->point.y - m_dist.y, box.maxY = p->point.y + m_dist.y;
  if (a == 90 || a == 270) box.minX = p->point.x - m_dist.x, box.maxX = p->point.x + m_dist.x;
  SetBox(box, 1);
  m_wSegmap = 0;
  return SchDtb(m_nLayNo, &pair, 1, nullptr, 0);
}

int CRoSch::SchElem(int nLayNo, const DtArc* p, double dDist, DWORD dwMax) {
  if (p == nullptr || !PrepareLayer(nLayNo, 0)) return 0;
  m_dwElemMax = dwMax;
  SetArc(p);
  m_pDistCheck = &CRoSch::ArcDistCheck;
  m_nTest = TEST_ARC;
  ShapeStart::Mode(&m_dwMode, true);
  const DPoint pair = DistPair(dDist);
  SetDist(&pair);
  DRect box;
  if (!CDtArc(*p).GetMaxRect(&box))
    box = DRect{p->center.x - p->radius, p->center.y - p->radius, p->center.x + p->radius, p->center.y + p->radius};
  SetBox(box, 1);
  m_wSegmap = FigIntOf(GetFig()) != nullptr ? FigIntOf(GetFig())->GetSegmap(p, m_nLayNo) : 0;
  return SchDtb(m_nLayNo, &pair, 1, nullptr, 0);
}

int CRoSch::SchElem(int nLayNo, const DtCircle* p, double dDist, DWORD dwMax) {
  if (p == nullptr || !PrepareLayer(nLayNo, 1)) return 0;
  m_dwElemMax = dwMax;
  m_arc = DtArc{p->center, p->radius, 0, 360, DTARC_FULL};
  if (m_nLayNo != -2) {
    m_arc.center = DPoint{p->center.x * m_layScale.x, p->center.y * m_layScale.y};
    m_arc.radius = p->radius * std::min(m_layScale.x, m_layScale.y);
  }
  SetArc(&m_arc);
  m_pDistCheck = &CRoSch::CirDistCheck;
  m_nTest = TEST_CIR;
  const DPoint pair = DistPair(dDist);
  SetDist(&pair);
  SetBox(DRect{m_arc.center.x - m_arc.radius, m_arc.center.y - m_arc.radius, m_arc.center.x + m_arc.radius,
               m_arc.center.y + m_arc.radius},
         1);
  m_wSegmap = 0;
  return SchDtb(m_nLayNo, &pair, 1, nullptr, 0);
}

int CRoSch::SchElem(int nLayNo, const DtEllipse* p, double dDist, DWORD dwMax) {
  if (p == nullptr || !PrepareLayer(nLayNo, 0)) return 0;
  m_dwElemMax = dwMax;
  SetEllipse(p);
  m_pDistCheck = &CRoSch::EllipseDistCheck;
  m_nTest = TEST_ELLIPSE;
  ShapeStart::Mode(&m_dwMode, true);
  const DPoint pair = DistPair(dDist);
  SetDist(&pair);
  DPoint lo, hi;
  DRect box;
  if (roCalElpMinMax(&m_ellipse, &lo, &hi))
    box = DRect{lo.x, lo.y, hi.x, hi.y};
  else
    box = DRect{p->center.x - p->radius1, p->center.y - p->radius1, p->center.x + p->radius1,
                p->center.y + p->radius1};
  SetBox(box, 1);
  m_wSegmap = FigIntOf(GetFig()) != nullptr ? FigIntOf(GetFig())->GetSegmap(&m_ellipse, m_nLayNo) : 0;
  return SchDtb(m_nLayNo, &pair, 1, nullptr, 0);
}

int CRoSch::SchElem(int nLayNo, const DtPolyLine* p, double dDist, DWORD dwMax) {
  if (p == nullptr || p->count < 1 || p->points == nullptr) return 0;
  const bool area = IsPolygonAreaCheck() != 0;
  if (!PrepareLayer(nLayNo, area ? 1 : 0)) return 0;
  m_dwElemMax = dwMax;
  if (area) {
    m_polyPoints.assign(p->points, p->points + p->count);
    if (m_nLayNo != -2)
      for (DPoint& q : m_polyPoints) q = DPoint{q.x * m_layScale.x, q.y * m_layScale.y};
    m_poly = DtPolyLine{p->count, m_polyPoints.data(), p->flags};
    SetPolyLine(&m_poly);
  } else {
    SetPolyLine(p);
    SetMode(m_dwCmdType, (m_dwMode & SCHMODE_TOPONLY) ? (m_dwMode | SCHMODE_CROSS) : (m_dwMode & ~SCHMODE_CROSS));
  }
  m_pDistCheck = &CRoSch::PolyLineDistCheck;
  m_nTest = TEST_POLYLINE;
  const DPoint pair = DistPair(dDist);
  SetDist(&pair);
  const DtPolyLine& shape = *static_cast<const DtPolyLine*>(m_pShape);
  DRect box{SCH_FAR, SCH_FAR, -SCH_FAR, -SCH_FAR};
  for (int i = 0; i < shape.count; ++i) {
    box.minX = std::min(box.minX, shape.points[i].x), box.maxX = std::max(box.maxX, shape.points[i].x);
    box.minY = std::min(box.minY, shape.points[i].y), box.maxY = std::max(box.maxY, shape.points[i].y);
  }
  SetBox(box, 1);
  m_wSegmap = (!area && FigIntOf(GetFig()) != nullptr) ? FigIntOf(GetFig())->GetSegmap(p, m_nLayNo) : 0;
  return SchDtb(m_nLayNo, &pair, 1, nullptr, 0);
}

int CRoSch::SchElem(int nLayNo, CRoElemArray* p, double dDist, DWORD dwMax) {
  if (p == nullptr) return 0;
  const bool area = (m_dwMode & (SCHMODE_INSIDE | SCHMODE_OUTSIDE)) != 0;
  if (!PrepareLayer(nLayNo, area ? 1 : 0)) return 0;
  m_dwElemMax = dwMax;
  if (!area) m_dwMode |= SCHMODE_CROSS;
  SetElemArray(p);
  m_pDistCheck = &CRoSch::ElemArrayDistCheck;
  m_nTest = TEST_ELEMARRAY;
  const DPoint pair = DistPair(dDist);
  SetDist(&pair);
  DRect box;
  if (!p->GetMaxRect(&box)) box = Unbounded();
  SetBox(box, 0);
  m_wSegmap = 0;
  return SchDtb(m_nLayNo, &pair, 1, nullptr, 0);
}

int CRoSch::SchElem(int nLayNo, const DtbRecord* p, double dDist, DWORD) {
  if (p == nullptr) return 0;
  const double tol = roCalErrDistGet();
  switch (p->etype) {
    case DTB_ETYPE_LINE: {
      const DtLine l = p->kind.line.line;
      if (std::fabs(l.end.x - l.start.x) < tol && std::fabs(l.end.y - l.start.y) < tol)
        return SchElem(nLayNo, &l.end, dDist, 0xFFFFFFFF);
      return SchElem(nLayNo, &l, dDist, 0xFFFFFFFF);
    }
    case DTB_ETYPE_ARC: {
      const DtArc a = p->kind.arc.arc;
      double s = a.start, e = a.end;
      roCalArcAngleCCW(&a, &s, &e);
      const double sweep = (a.flags & DTARC_FULL) ? 360 : std::fabs(e - s);
      if (a.radius * 2 * 3.14159265358979323846 * sweep / 360 < tol) {
        const DPoint end{a.center.x + a.radius * cosd(a.end), a.center.y + a.radius * sind(a.end)};
        return SchElem(nLayNo, &end, dDist, 0xFFFFFFFF);
      }
      return SchElem(nLayNo, &p->kind.arc.arc, dDist, 0xFFFFFFFF);
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse e = p->kind.ellipse.ellipse;
      if (CDtEllipse(e).GetLength() < tol) {
        DPoint start;
        roCalElpCdEx(&e, e.start, &start);
        return SchElem(nLayNo, &start, dDist, 0xFFFFFFFF);
      }
      return SchElem(nLayNo, &p->kind.ellipse.ellipse, dDist, 0xFFFFFFFF);
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(p);
      if (pl.count < 1 || pl.points == nullptr) return 0;
      double len = 0;
      for (int i = 1; i < pl.count; ++i)
        len += std::hypot(pl.points[i].x - pl.points[i - 1].x, pl.points[i].y - pl.points[i - 1].y);
      if (len < tol) return SchElem(nLayNo, &pl.points[pl.count - 1], dDist, 0xFFFFFFFF);
      m_polyPoints.assign(pl.points, pl.points + pl.count);
      const DtPolyLine copy{pl.count, m_polyPoints.data(), pl.flags};
      m_poly = copy;
      return SchElem(nLayNo, &m_poly, dDist, 0xFFFFFFFF);
    }
    default:
      return 0;
  }
}

int CRoSch::SchElem(int nLayNo) {
  if (!PrepareLayer(nLayNo, 1)) return 0;
  m_wSegmap = 0xFFFF;
  m_pDistCheck = nullptr;
  m_nTest = TEST_NONE;
  m_pShape = nullptr;
  m_dwElemMax = 0xFFFFFFFF;
  SetBox(Unbounded(), 0);
  return SchDtb(m_nLayNo, nullptr, 1, nullptr, 0);
}

int CRoSch::SchElem2(int nLayNo, const DtbRecord* p, double dDist, DWORD dwMax) {
  RoDtbLoopProc savedFunc = m_pCustamFunc;
  const LONG_PTR savedParam = m_lCustamParam;
  const int savedTop = m_bCustamTop;
  WalkCtx ctx{this, 1e16, 0};
  SetCustamFunc(&CRoSch::EasyElemCheckCallBack, reinterpret_cast<LONG_PTR>(&ctx), 0);
  const int r = SchElem(nLayNo, p, dDist, dwMax);
  SetCustamFunc(savedFunc, savedParam, savedTop);
  return r;
}

// ---------------------------------------------------------------------------
// The walk

int CRoSch::SchDtb(int nLayNo, const DPoint* pDist, int bTop, RoDtbLoopProc pFunc, LONG_PTR lParam) {
  CRoFigInt* fi = FigIntOf(GetFig());
  TolGuard tol(fi != nullptr ? fi->GetErrorDist() : roCalErrDistGet());
  SetLayNo(nLayNo);
  m_ptCursorOld = CPoint(-1, -1);
  m_nSchElemNum = 0;
  m_dwSchCond = 0;
  SetDist(pDist);
  Statics& st = Running();
  // The drawing is the walk's only while it runs: frames asked for after it
  // must not reach a drawing that may be gone.
  struct FigBack {
    Statics& st;
    CRoFig* fig;
    ~FigBack() { st.fig = fig; }
  } figBack{st, st.fig};
  st.fig = GetFig();
  st.mode = m_dwMode;
  st.scale = m_layScale;
  st.dist = m_dist;
  // The drawing's whole display mask: what the views hide is not found.
  const CRoElemMask* shown = fi != nullptr ? fi->GetElemMask() : nullptr;
  if (!m_bKeepMask || shown == nullptr || shown != m_pMaskKept) {
    if (shown != nullptr) m_drawMask = *shown;
    ElemMask em;
    m_elemMask.GetElemMask(&em);
    if (em.condition & 0x2) {
      ElemMask dm;
      m_drawMask.GetElemMask(&dm);
      dm.condition |= 0x2;
      m_drawMask.SetElemMask(&dm);
    }
    m_pMaskKept = m_bKeepMask ? shown : nullptr;
  }
  WalkCtx ctx{this, 1e16, 0};
  if (pFunc == nullptr) {
    if (m_pCustamFunc != nullptr) {
      pFunc = m_pCustamFunc;
      lParam = m_lCustamParam;
      bTop = m_bCustamTop;
    } else {
      pFunc = &CRoSch::ElemCheckCallBack;
      lParam = reinterpret_cast<LONG_PTR>(&ctx);
      bTop = 1;
    }
  }
  const int r = LoopPtrElem(bTop, pFunc, lParam);
  if (r < 0 && r != -2) return 0;
  if ((m_dwMode & SCHMODE_TREE) && (m_dwMode & SCHMODE_ENTRY)) TreeCheckSchElem();
  return 1;
}

int CRoSch::LoopPtrElem(int bTop, RoDtbLoopProc pFunc, LONG_PTR lParam) {
  CRoFig* fig = GetFig();
  CRoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  if (ctrl == nullptr) return 0;
  DWORD flags = bTop ? DTB_LOOP_TOP : 0;
  if (m_pElemEntryCheck != nullptr) flags |= DTB_LOOP_FULL;
  // Records off the search box's cells are passed over unread, unless the
  // records of every cell count (arcs and ellipses bound areas beyond their
  // cells; records naming a procedure measure themselves).
  DWORD segmap = 0;
  if (pFunc == &CRoSch::ElemCheckCallBack && bTop && m_pDistCheck != nullptr && m_wSegmap != 0 &&
      m_wSegmap != 0xFFFF && !((m_dwMode & SCHMODE_CENTERHIT) && (m_dwMode & SCHPOINT_CENTER)) &&
      !(m_nTest == TEST_RECT && (m_dwMode & SCHMODE_INSIDE) == 0))
    segmap = m_wSegmap;
  DtbLayerScales scales;
  bool scalesTaken = false;
  auto walk = [&](CRoDtb* dtb) {
    m_bPlaced = m_arrange.IsTranslate() != 0 || m_arrange.Angle != 0 || m_arrange.Zoom.x != 1 ||
                m_arrange.Zoom.y != 1;
    m_bBoxFirst = pFunc == &CRoSch::ElemCheckCallBack && m_pDistCheck != nullptr && m_nTest != TEST_STLINE &&
                  !m_bPlaced && m_nLayNo != -2 && !(m_arrange.Cond & (SMBCOND_ACTIVELAYER | SMBCOND_PAPERSIZE));
    const bool layerScaled = m_nTest == TEST_POINT || m_nTest == TEST_RECT || m_nTest == TEST_CIR ||
                             (m_nTest == TEST_POLYLINE && IsPolygonAreaCheck());
    m_boxScale = layerScaled ? m_layScale : DPoint{1, 1};
    const DWORD count = static_cast<DWORD>(dtb->GetRecordCount());
    // A point search, and a rectangle search that does not ask for records
    // outside, find nothing that lies off their box in layer-scaled
    // coordinates: only the records near the box are walked.
    const bool nearOnly = segmap != 0 && m_bBoxFirst && (m_nTest == TEST_POINT || m_nTest == TEST_RECT) &&
                          (m_dwMode & SCHMODE_OUTSIDE) == 0 && m_layScale.x > 0 && m_layScale.y > 0;
    if (nearOnly && !scalesTaken) {
      CRoSchNearIndex::LayerScales(fig, &scales);
      scalesTaken = true;
    }
    // The simple record test passes nothing off the box (in the records' own
    // coordinates): a near index of the store gives the records to walk.
    const bool shaped = m_nTest == TEST_LINE || m_nTest == TEST_ARC || m_nTest == TEST_ELLIPSE || m_nTest == TEST_POINT;
    // So does the full test of an infinite line, which measures unplaced
    // records unscaled: nothing off its band of the box is crossed.
    const bool ray = m_nTest == TEST_STLINE && pFunc == &CRoSch::ElemCheckCallBack && !m_bPlaced && m_nLayNo != -2;
    const bool listed = m_pNear != nullptr && m_pNear->GetDtb() == dtb &&
                        ((pFunc == &CRoSch::EasyElemCheckCallBack && shaped) || ray) && segmap == 0 &&
                        (m_dwMode & SCHMODE_OUTSIDE) == 0;
    m_dwRestart = 0;
    m_pWalkDtb = dtb;
    int r;
    for (;;) {
      const RoDtbCellTest anyway = m_nTest == TEST_POINT ? &VisitOffPoint : &VisitOffShape;
      if (listed) {
        m_pNear->Collect(m_box, m_dwRestart + 1, &m_nearList);
        // Cells freed since the index was built are passed over, as the full walk does.
        std::erase_if(m_nearList, [dtb](int a) { return dtb->GetCPtr(static_cast<DWORD>(a)) == nullptr; });
        const int n = static_cast<int>(m_nearList.size());
        r = n == 0 ? 0 : dtb->LoopPtr(flags, m_nearList.data(), n, pFunc, lParam);
      } else if (nearOnly) {
        r = dtb->LoopPtrInBox(flags, 0xFFFF, m_box, scales, segmap, anyway, pFunc, lParam, m_dwRestart + 1);
      } else {
        r = dtb->LoopPtrInSegments(flags, 0xFFFF, m_bPlaced ? 0 : segmap, anyway, pFunc, lParam, m_dwRestart + 1);
      }
      if (r != -100 || m_dwRestart >= count) break;
    }
    m_pWalkDtb = nullptr;
    return r == -100 ? 0 : r;
  };
  if (m_pDtb != nullptr && GetDtbNo() > 0) {
    if (!m_pDtb->IsRecog()) return 0;
    m_arrange.Init(fig, nullptr, nullptr);
    m_arrangeBase = m_arrange;
    return walk(m_pDtb);
  }
  CRoDtb* active = ctrl->GetPtr(ctrl->GetActiveDtbNo());
  int result = 0;
  for (int no = ctrl->GetNextDtbNo(-1); no >= 0; no = ctrl->GetNextDtbNo(no)) {
    CRoDtb* dtb = ctrl->GetPtr(no);
    if (dtb == nullptr || !dtb->IsRecog()) continue;
    if (!(m_dwMode & SCHMODE_ALLDTB) && active != nullptr && dtb != active) {
      const CRoArrangeParam mine(*dtb->GetArrangeParam());
      if (mine != *active->GetArrangeParam()) continue;
    }
    m_arrange.Init(fig, (m_dwMode & SCHMODE_ALLDTB) ? dtb : nullptr, nullptr);
    m_arrangeBase = m_arrange;
    result = walk(dtb);
    if (result < 0) return result;
  }
  return result;
}

int CRoSch::BoxTest(const DtbRecord* pRec, const DPoint& s) const {
  const DRect& b = m_box;
  int code;
  switch (pRec->etype) {
    case DTB_ETYPE_POINT: {
      const DPoint p = pRec->kind.point.point;
      return Outcode(b, p.x * s.x, p.y * s.y) != 0 ? 1 : 0;
    }
    case DTB_ETYPE_LINE: {
      const DtLine l = pRec->kind.line.line;
      const int c1 = Outcode(b, l.start.x * s.x, l.start.y * s.y);
      const int c2 = Outcode(b, l.end.x * s.x, l.end.y * s.y);
      if (c1 & c2) return 1;
      code = (c1 | c2) == 0 ? 0 : 2;
      break;
    }
    case DTB_ETYPE_ARC: {
      const DtArc a = pRec->kind.arc.arc;
      const double x1 = (a.center.x - a.radius) * s.x, x2 = (a.center.x + a.radius) * s.x;
      const double y1 = (a.center.y - a.radius) * s.y, y2 = (a.center.y + a.radius) * s.y;
      const int c[4] = {Outcode(b, x1, y1), Outcode(b, x2, y1), Outcode(b, x2, y2), Outcode(b, x1, y2)};
      if (c[0] & c[1] & c[2] & c[3]) return 1;
      code = (c[0] | c[1] | c[2] | c[3]) == 0 ? 0 : 2;
      break;
    }
    default:
      return 2;
  }
  return code;
}

namespace RoSchElem_detail {

// 1 when the box test lets the record through for the mode.
bool BoxPasses(int code, DWORD mode) {
  if (code == 2) return true;
  if (code == 0) return (mode & SCHMODE_INSIDE) != 0;
  return (mode & SCHMODE_OUTSIDE) != 0;
}

}  // namespace RoSchElem_detail

SchPlace SchPlace::Of(const ArrangeParam& ap, const DPoint& s, int layer) {
  SchPlace p;
  p.zoom = ap.Zoom;
  p.angle = ap.Angle;
  p.move = DPoint{ap.Pos.x - ap.Base.x, ap.Pos.y - ap.Base.y};
  if (std::fabs(s.x - 1) > roCalErrDistGet()) p.move.x /= s.x;
  if (std::fabs(s.y - 1) > roCalErrDistGet()) p.move.y /= s.y;
  p.charZoom = static_cast<int>(ap.Cond & SMBCOND_CHARZOOM);
  p.layer = layer;
  return p;
}

void SchPlace::Apply(DtbRecord* pRec) const {
  const DPoint origin{0, 0};
  roZoomDtbRecord(&origin, &zoom, charZoom, pRec);
  if (angle != 0) roRoteDtbRecord(&origin, angle, pRec);
  roPrllDtbRecord(&move, pRec);
  if (layer != 0xFFFF) pRec->layer = static_cast<uint16_t>(layer);
}

void CRoSch::AddCandidate(const SchElemRec& e, const DtbRecord* pRec, int nLayNo, const SchPlace* pPlace) {
  if (m_dwSchCond & 0x10) return;
  if (nLayNo == 0xFFFF || pRec->etype == DTB_ETYPE_CHAR || (pRec->condition & DTB_COND_NODISP)) return;
  const DWORD kinds = m_dwMode & SCHMODE_KINDS;
  if (kinds == SCHPOINT_FREE || kinds == SCHPOINT_GRID) return;
  if (pRec->etype == DTB_ETYPE_POINT && !(kinds & SCHPOINT_TIP)) return;
  // A record inside a placed part lies in the hidden store of definitions;
  // it is shown as the store through which the part was reached.
  CRoDtb* shown = pPlace != nullptr && m_pWalkDtb != nullptr ? m_pWalkDtb : e.pDtb;
  if (e.pDtb == nullptr || shown == nullptr || !shown->IsDisplay()) return;
  if (m_arPointElem.size() >= static_cast<unsigned>(m_nPointMax)) return;
  int place = -1;
  if (pPlace != nullptr) {
    if (m_arPlace.empty() || !m_arPlace.back().Same(*pPlace)) m_arPlace.push_back(*pPlace);
    place = static_cast<int>(m_arPlace.size()) - 1;
    m_nFrameUsed = std::max(m_nFrameUsed, pPlace->frame);
  }
  m_arPointElem.push_back(PointElem{e, place});
}

int CRoSch::ElemCheck(SchElemRec* pElem, const DtbRecord* pRec, CRoEntityProc* pProc, DPoint* pScale,
                      LONG_PTR lSch) {
  CRoSch* sch = reinterpret_cast<CRoSch*>(lSch);
  CRoFig* fig = sch->GetFig();
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  const CRoArrangeParam& ap = sch->m_arrange;
  const DWORD mode = sch->m_dwMode;
  *pScale = DPoint{1, 1};
  // 1. Draw mask.
  if (!(ap.Cond & SMBCOND_STYLE)) {
    int pass = 0;
    if (!(pProc != nullptr && pProc->MaskTest(&sch->m_record, sch->m_drawMask, &pass)))
      pass = sch->m_drawMask.Test(pRec);
    if (!pass) return 1;
  }
  // 2. The record's layer.
  int layer = pRec->layer;
  if ((ap.Cond & SMBCOND_ACTIVELAYER) || layer == 0xFFFF) layer = ap.LayNo;
  const bool target = (sch->m_dwCmdType & 0x7FFFFFFF) != 0;
  // 3. Nodes are not measured here.
  if (pRec->etype == DTB_ETYPE_NODE) {
    if (layer == 0xFFFF || layers == nullptr) return 0;
    if (!(pRec->condition & DTB_COND_NOLAYSCALE)) *pScale = layers->GetScale(layer);
    if (target && !layers->IsTarget(layer)) return 64;
    if (layer == layers->GetActive() || layers->IsEnabled(layer)) return 0;
    return 64;
  }
  // 4. Segment map.
  if (pProc == nullptr && pRec->segment != 0 && sch->m_wSegmap != 0 && (pRec->segment & sch->m_wSegmap) == 0) {
    if (sch->m_nTest == TEST_RECT) {
      if (mode & SCHMODE_INSIDE) return 0x100;
    } else if (sch->m_pDistCheck != nullptr && !((mode & SCHMODE_CENTERHIT) && (mode & SCHPOINT_CENTER)) &&
               pRec->etype != DTB_ETYPE_ARC && pRec->etype != DTB_ETYPE_ELLIPSE) {
      return 16;
    }
  }
  // 5. Layer table.
  bool shownOnly = false;
  if (layers != nullptr && layer != 0xFFFF) {
    if (target && !layers->IsTarget(layer)) return 64;
    if (layer != layers->GetActive() && !layers->IsEnabled(layer)) {
      const CRoLayer* l = layers->GetLayer(layer);
      if (sch->m_nTest == TEST_POINT && (mode & SCHMODE_SHOWNLAYER) && l != nullptr && l->GetCondition() == 1 &&
          layers->IsVisible(layer))
        shownOnly = true;
      else
        return 64;
    }
  }
  // 6. Scale.
  DPoint s = sch->m_layScale;
  if (s.x > 0 && s.y > 0) s = (layers != nullptr && layer != 0xFFFF) ? layers->GetScale(layer) : DPoint{1, 1};
  if (sch->m_nLayNo != -2) {
    if (!EQSCALE(s.x, sch->m_layScale.x) || !EQSCALE(s.y, sch->m_layScale.y)) return 32;
    if (sch->m_nTest != TEST_POINT && sch->m_nTest != TEST_RECT && sch->m_nTest != TEST_CIR &&
        !(sch->m_nTest == TEST_POLYLINE && sch->IsPolygonAreaCheck()))
      s = DPoint{1, 1};
  }
  if ((pRec->condition & DTB_COND_NOLAYSCALE) || (ap.Cond & SMBCOND_PAPERSIZE) || layer == 0xFFFF) s = DPoint{1, 1};
  *pScale = s;
  // 7. Distance.
  if (sch->m_pDistCheck == nullptr) {
    pElem->dDist = 0;
  } else {
    const DtbRecord* rec = pRec;
    SchRecCopy local;
    if (sch->m_bPlaced) {
      DtbRecord* moved = local.From(pRec);
      SchPlace::Of(ap, s, 0xFFFF).Apply(moved);
      rec = moved;
    }
    int r = -1;
    if (pProc != nullptr) {
      int flags = 0;
      if (sch->m_record.GetDtbRecordPtr() != rec) sch->m_record.SetDtbRecord(rec);
      if (sch->DistCheckProcCall(sch->m_record, pProc, &s, &pElem->dDist, &flags)) r = flags;
    }
    if (r < 0) {
      if (pProc == nullptr && sch->m_nTest != TEST_STLINE && !BoxPasses(sch->BoxTest(rec, s), mode))
        r = 16;
      else
        r = sch->m_pDistCheck(sch->m_pShape, rec, &s, &pElem->dDist, sch);
    }
    if (r != 0) return r;
  }
  // 9. Candidates; one found inside a placed part keeps the placement it
  // was seen under, for its snap points.
  if (ap != sch->m_arrangeBase || sch->m_nFrame >= 0) {
    SchPlace place = SchPlace::Of(ap, sch->m_bPlaced ? s : DPoint{1, 1}, layer);
    place.frame = sch->m_nFrame;
    sch->AddCandidate(*pElem, pRec, layer, &place);
  } else {
    sch->AddCandidate(*pElem, pRec, layer, nullptr);
  }
  return shownOnly ? 64 : 0;
}

int CRoSch::DistCheckProcCall(CRoDtbRecord& rec, CRoEntityProc* pProc, const DPoint* pScale, double* pDist,
                              int* pFlags) {
  if (pProc == nullptr) return 0;
  switch (m_nTest) {
    case TEST_POINT:
      return pProc->DistCheckPoint(&m_point, &rec, pScale, this, pDist, pFlags);
    case TEST_RECT:
      return pProc->DistCheckRect(&m_rect, &rec, pScale, this, pDist, pFlags);
    case TEST_LINE:
    case TEST_STLINE:
      return pProc->DistCheckLine(static_cast<const DtLine*>(m_pShape), &rec, pScale, this, pDist, pFlags);
    case TEST_ARC:
      return pProc->DistCheckArc(static_cast<const DtArc*>(m_pShape), &rec, pScale, this, pDist, pFlags);
    case TEST_CIR:
      return pProc->DistCheckCir(static_cast<const DtArc*>(m_pShape), &rec, pScale, this, pDist, pFlags);
    case TEST_ELLIPSE:
      return pProc->DistCheckEllipse(&m_ellipse, &rec, pScale, this, pDist, pFlags);
    case TEST_POLYLINE:
      return pProc->DistCheckPolyLine(static_cast<const DtPolyLine*>(m_pShape), &rec, pScale, this, pDist, pFlags);
    case TEST_ELEMARRAY:
      return pProc->DistCheckElemArray(m_pElemArray, &rec, pScale, this, pDist, pFlags);
    case TEST_NONE:
    default:
      return pProc->DistCheckAll(&rec, pScale, this, pDist, pFlags);
  }
}

int CRoSch::ElemCheckCallBack(DWORD dwFlags, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec, LONG_PTR lCtx) {
  WalkCtx* ctx = reinterpret_cast<WalkCtx*>(lCtx);
  CRoSch* sch = ctx->sch;
  sch->IncSchElemNum(1);
  if (sch->IsSchBreak()) return -1;
  const DWORD mode = sch->m_dwMode;
  if (sch->m_bBoxFirst && pRec->level == 0 && pRec->etype != DTB_ETYPE_NODE &&
      !(pRec->condition & DTB_COND_PROCEDURE)) {
    const DPoint s = ((pRec->condition & DTB_COND_NOLAYSCALE) || pRec->layer == 0xFFFF) ? DPoint{1, 1}
                                                                                          : sch->m_boxScale;
    if (!BoxPasses(sch->BoxTest(pRec, s), mode)) {
      ctx->flags |= 16;
      return 0;
    }
  }
  SchElemRec e{pDtb, dwElemNo, SCH_FAR};
  const DtbRecord* rec = pRec;
  CRoEntityProc* proc = nullptr;
  if (pRec->condition & DTB_COND_PROCEDURE) {
    if (sch->ReadRecord(pDtb, dwElemNo, &sch->m_record) < 0) return 2;
    rec = sch->m_record.GetDtbRecordPtr();
    proc = CRoDtbRecord::GetSiEntityProc(rec);
  }
  const bool node = rec->etype == DTB_ETYPE_NODE;
  DPoint scale;
  int hit = ElemCheck(&e, rec, proc, &scale, reinterpret_cast<LONG_PTR>(sch));
  ctx->flags |= static_cast<DWORD>(hit);
  bool shownOnly = false;
  if (hit != 0) {
    if (rec->level > 0 && (hit & kAreaFlags) && !(mode & (SCHMODE_CROSS | SCHMODE_NODEWHOLE))) {
      ctx->least = SCH_FAR;
      return -3;
    }
    if (!(node && hit == 64 && (mode & SCHMODE_SHOWNLAYER))) return 0;
    shownOnly = true;
  }
  // 6. Element mask.
  if ((mode & SCHMODE_ENTRY) && !(sch->m_arrange.Cond & SMBCOND_STYLE)) {
    int pass = 0;
    if (!(proc != nullptr && proc->MaskTest(&sch->m_record, sch->m_elemMask, &pass))) pass = sch->m_elemMask.Test(rec);
    if (!pass) {
      ctx->flags |= 2;
      hit |= 2;
    }
  }
  const DWORD cmdBits = sch->m_dwCmdType & 0x7FFF0000;
  bool whole = false;
  int result = 0;
  // 7. Nodes.
  if (node) {
    if (rec->condition & DTB_COND_NODISP) return 2;
    const bool excluded = (hit != 0 || (rec->condition & cmdBits)) && !(sch->m_dwSchCond & 1);
    if (excluded) sch->m_dwSchCond |= 1;
    int flags = 0;
    // A procedure that searches the node's children reads them into the
    // record buffer; the node is put back for the tests that follow.
    std::optional<CRoDtbRecord> keep;
    if (proc != nullptr) keep.emplace(sch->m_record);
    const int answered = proc != nullptr && sch->DistCheckProcCall(sch->m_record, proc, &scale, &e.dDist, &flags);
    if (keep) {
      sch->m_record = *keep;
      rec = sch->m_record.GetDtbRecordPtr();
    }
    if (answered) {
      if (excluded) sch->m_dwSchCond &= ~1u;
      if (e.dDist >= SCH_FAR) {
        ctx->flags |= 16;
        return 0;
      }
      if (flags & 0x1000) {
        ctx->flags = 0;
        whole = true;
        sch->m_dwRestart = dwElemNo;
      }
    } else {
      double least = SCH_FAR;
      result = NodeChildCheck(dwFlags, pDtb, dwElemNo, rec, sch, &least, &flags);
      if (excluded) sch->m_dwSchCond &= ~1u;
      if (result < 0 && result != -3 && result != -100) return result;
      if (result == -3 || least >= SCH_FAR) {
        ctx->flags |= 16;
        return 0;
      }
      e.dDist = least;
      if (result == -100 && !(sch->m_dwSchCond & 1)) {
        ctx->flags = 0;
        whole = true;
        sch->m_dwRestart = dwElemNo;
      }
      if (mode & SCHMODE_CROSS) ctx->flags &= ~0x710u;
      result = 0;
    }
    if (shownOnly) return 0;
  }
  // 8.
  if (hit != 0 || (rec->condition & DTB_COND_NODISP)) return node ? result : 0;
  // 9.
  if (e.dDist < ctx->least) ctx->least = e.dDist;
  // 10.
  const bool top = rec->level == 0;
  if ((rec->condition & cmdBits) && !(top && !(sch->m_dwSchCond & 1) && (sch->m_dwCmdType & 0x100000))) return 0;
  if ((sch->m_dwSchCond & 1) || !(mode & SCHMODE_ENTRY)) return 0;
  if (sch->m_pElemEntryCheck != nullptr && sch->m_pElemEntryCheck(sch, pDtb, dwElemNo, rec) == 0) return 0;
  // 11.
  const DWORD sel = mode & 0xF0000;
  if (sel == SCHMODE_TOPONLY) {
    if (!top) return 0;
  } else if (sel == SCHMODE_NODEWHOLE) {
    if (node) {
      const bool marked = (rec->condition & cmdBits) && top && (sch->m_dwCmdType & 0x100000);
      if (whole && sch->m_dwCmdType != 0 && !marked) {
        if (!sch->SchElemEntry(&e)) return -2;
        return 0;
      }
      if (marked && !sch->SchElemEntry(&e)) return -2;
      sch->m_dwRestart = dwElemNo;
      return -100;
    }
  } else {
    if (node && (rec->condition & cmdBits)) return 0;
    if (node && !top && (mode & SCHMODE_TOPONLY) && !(mode & (SCHMODE_TREE | SCHMODE_LOWER))) return 0;
  }
  // 12.
  if (!sch->SchElemEntry(&e)) return -2;
  return 0;
}

int CRoSch::NodeChildCheck(DWORD dwFlags, CRoDtb* pDtb, DWORD, const DtbRecord* pNode, CRoSch* pSch, double* pDist,
                           int* pFlags) {
  if (pNode == nullptr || pNode->etype != DTB_ETYPE_NODE || pDtb == nullptr) {
    *pFlags |= 16;
    return -1;
  }
  WalkCtx ctx{pSch, SCH_FAR, 0};
  const DWORD first = pNode->kind.node.child;
  // The record buffer belongs to this level's node; the children may reuse it.
  const int r = first != 0 ? pDtb->LoopPtrNextLink(dwFlags & DTB_LOOP_FULL, 0xFFFF, first, &CRoSch::ElemCheckCallBack,
                                                   reinterpret_cast<LONG_PTR>(&ctx))
                           : 0;
  if (ctx.least >= SCH_FAR) *pFlags |= 16;
  const DWORD mode = pSch->m_dwMode;
  const bool area = pSch->m_nTest == TEST_RECT || pSch->m_nTest == TEST_CIR ||
                    (pSch->m_nTest == TEST_POLYLINE && pSch->IsPolygonAreaCheck());
  if (area && (mode & (SCHMODE_INSIDE | SCHMODE_OUTSIDE)) && !(mode & SCHMODE_CROSS) && (mode & SCHMODE_TOPONLY) &&
      ctx.flags != 0)
    *pFlags |= 16;
  *pDist = ctx.least;
  return r;
}

int CRoSch::ElemCheck2(SchElemRec* pElem, const DtbRecord* pRec, LONG_PTR lSch) {
  CRoSch* sch = reinterpret_cast<CRoSch*>(lSch);
  if (pRec->etype == DTB_ETYPE_NODE) return 0;
  const bool named = (pRec->condition & DTB_COND_PROCEDURE) != 0;
  if (!named && pRec->segment != 0 && sch->m_wSegmap != 0 && (pRec->segment & sch->m_wSegmap) == 0)
    return (sch->m_nTest == TEST_RECT && (sch->m_dwMode & SCHMODE_INSIDE)) ? 0x100 : 16;
  if (sch->m_pDistCheck == nullptr) {
    pElem->dDist = 0;
    return 0;
  }
  const DPoint one{1, 1};
  if (!named && sch->m_nTest != TEST_STLINE && !BoxPasses(sch->BoxTest(pRec, one), sch->m_dwMode)) return 16;
  return sch->m_pDistCheck(sch->m_pShape, pRec, &one, &pElem->dDist, sch);
}

int CRoSch::EasyElemCheckCallBack(DWORD, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec, LONG_PTR lCtx) {
  WalkCtx* ctx = reinterpret_cast<WalkCtx*>(lCtx);
  CRoSch* sch = ctx->sch;
  sch->IncSchElemNum(1);
  if (sch->IsSchBreak()) return -1;
  const DtbRecord* rec = pRec;
  if (pRec->condition & DTB_COND_PROCEDURE) {
    if (sch->ReadRecord(pDtb, dwElemNo, &sch->m_record) < 0) return 2;
    rec = sch->m_record.GetDtbRecordPtr();
  }
  SchElemRec e{pDtb, dwElemNo, SCH_FAR};
  const int hit = ElemCheck2(&e, rec, reinterpret_cast<LONG_PTR>(sch));
  ctx->flags |= static_cast<DWORD>(hit);
  const DWORD mode = sch->m_dwMode;
  if (hit != 0) {
    if (rec->level > 0 && (hit & kAreaFlags) && !(mode & 0x420000)) {
      ctx->least = SCH_FAR;
      return -3;
    }
    return 0;
  }
  if ((mode & SCHMODE_ENTRY) && !sch->m_elemMask.Test(rec)) {
    ctx->flags |= 2;
    return 0;
  }
  if (rec->condition & DTB_COND_NODISP) return 0;
  if (e.dDist < ctx->least) ctx->least = e.dDist;
  if ((rec->condition & (sch->m_dwCmdType & 0x7FFF0000)) || (sch->m_dwSchCond & 1) || !(mode & SCHMODE_ENTRY))
    return 0;
  if (sch->m_pElemEntryCheck != nullptr && sch->m_pElemEntryCheck(sch, pDtb, dwElemNo, rec) == 0) return 0;
  return sch->SchElemEntry(&e) ? 0 : -2;
}

int CRoSch::FindElemNoSchElem(CRoDtb* pDtb, DWORD dwElemNo, int nFrom, int nStep) const {
  for (int i = nFrom; i >= 0 && i < GetSchElemCount(); i += nStep)
    if (m_arElem[i].pDtb == pDtb && m_arElem[i].dwElemNo == dwElemNo) return i;
  return -1;
}

void CRoSch::TreeCheckSchElem() {
  const double tol = roCalErrDistGet();
  for (int i = 0; i < GetSchElemCount(); ++i) {
    SchElemRec& child = m_arElem[i];
    const CellRecord* cell = child.pDtb != nullptr ? child.pDtb->GetCPtr(child.dwElemNo) : nullptr;
    if (cell == nullptr || cell->head.father == 0) continue;
    int p = FindElemNoSchElem(child.pDtb, cell->head.father, i + 1, 1);
    if (p < 0) p = FindElemNoSchElem(child.pDtb, cell->head.father, i, -1);
    if (p < 0) continue;
    SchElemRec& parent = m_arElem[p];
    if (m_dwMode & SCHMODE_TOPONLY) {
      if (std::fabs(child.dDist - parent.dDist) < tol) child.dDist = parent.dDist + cell->head.level * tol * 0.01;
    } else if (parent.dDist <= child.dDist) {
      parent.dDist = child.dDist + tol * 0.01;
    }
  }
}
