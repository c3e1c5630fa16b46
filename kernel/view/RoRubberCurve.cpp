// CRoRubber: the display step of the curved kinds: arcs with their bands and
// caps, ellipses, spline and NURBS curves and multiple arcs, and the rule by
// which a cursor point changes an arc.
#include <cmath>
#include <cstdlib>

#include "base/Ro2DNurbs.h"
#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "database/roDtbRecord.h"
#include "geometry/DtArc.h"
#include "geometry/StLine.h"
#include "view/RoGdi.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace RoRubberCurve_detail {

DPoint CvAlong(const DPoint& p, double length, double angle) {
  return DPoint{p.x + length * cosd(angle), p.y + length * sind(angle)};
}

double CvDist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Sweep of an arc in degrees along its direction, 0 to 360.
double CvSweep(const DtArc& a) {
  return roCalTurnInto((a.flags & DTARC_CW) ? a.start - a.end : a.end - a.start, 0.0, 360.0);
}

// Side (+1 / -1) of p to the reference ray from c at angle, when the path
// from prev to p crosses that ray (not its opposite); 0 otherwise.
int CrossSide(const DPoint& c, double angle, const DPoint& prev, const DPoint& p) {
  const double ux = cosd(angle), uy = sind(angle);
  auto across = [&](const DPoint& q) { return -(q.x - c.x) * uy + (q.y - c.y) * ux; };
  const double d1 = across(prev), d2 = across(p);
  if (d1 * d2 > 0 || (d1 == 0 && d2 == 0)) return 0;
  const double t = d1 / (d1 - d2);
  const DPoint x{prev.x + t * (p.x - prev.x), prev.y + t * (p.y - prev.y)};
  if ((x.x - c.x) * ux + (x.y - c.y) * uy < 0) return 0;
  const int side = CStLine(&c, angle).Position(&p);
  return side > 0 ? 1 : side < 0 ? -1 : 0;
}

}  // namespace RoRubberCurve_detail

using namespace RoRubberCurve_detail;

int CRoRubber::SetDispDataArc(int mode, DtArc* arc, const DPoint& point) {
  m_dCurValue[0] = m_dCurValue[1] = m_dCurValue[2] = kNone;
  if (arc == nullptr) return 0;
  const double tol = roCalErrDistGet();
  switch (mode & 0xFFF) {
    case 0: {
      arc->radius = CvDist(arc->center, point);
      if (mode & 0x8000) {
        const double step = FixDistance(&arc->radius);
        if (step > 0) {
          m_dCurAngle = atan2d(point.y - arc->center.y, point.x - arc->center.x);
          const DPoint snap = CvAlong(arc->center, arc->radius, m_dCurAngle);
          if (CvDist(snap, point) < m_dSchDist) {
            m_uFixInfo |= FIX_LENGTH;
            m_dFixLength = m_dCurLength = arc->radius;
          }
          AddGraduate(DtLine{arc->center, snap}, step, -1, 0, 1);
          m_uFixInfo |= FIX_GRADUATE;
        }
      }
      m_dCurValue[0] = arc->radius;
      return 1;
    }
    case 1:
    case 2: {
      const bool moveStart = (mode & 0xFFF) == 1;
      const double fixedAngle = moveStart ? arc->end : arc->start;
      const DPoint prev = m_prevPoint.x >= kNone ? CvAlong(arc->center, arc->radius, fixedAngle) : m_prevPoint;
      const int side = CrossSide(arc->center, fixedAngle, prev, point);
      if (side != 0) m_nArcSide = moveStart ? -side : side;
      if (mode & 0x1000) {
        if (m_nArcSide > 0)
          arc->flags |= DTARC_CW;
        else
          arc->flags &= uint16_t(~DTARC_CW);
      }
      m_prevPoint = point;
      const double moving =
          CvDist(arc->center, point) < tol ? fixedAngle : atan2d(point.y - arc->center.y, point.x - arc->center.x);
      if (moveStart)
        arc->start = moving;
      else
        arc->end = moving;
      arc->flags &= uint16_t(~DTARC_FULL);
      if (arc->radius * 2 * M_PI * CvSweep(*arc) / 360 < tol) {
        arc->flags |= DTARC_FULL;
        roCalArcAngle(1, arc);
      }
      m_dCurValue[moveStart ? 1 : 2] = moving;
      return 1;
    }
    case 3: arc->center = point; return 1;
    default: return 0;
  }
}

void CRoRubber::DispArcDual(int viewNo, int layNo, DtbRecord* record) {
  CRoViewCtrl* vc = ViewCtrl();
  const double w = GetWidth();
  const int base = GetBase();
  const int pos = base & 0xFF;
  const double f = pos == 0 ? 0.0 : pos == 2 ? 1.0 : 0.5;
  const DtArc arc = record->kind.arc.arc;
  const double s = (arc.flags & DTARC_CW) ? -1.0 : 1.0;
  const double r1 = arc.radius - f * w * s;
  const double radii[3] = {r1, (base & 0x100) ? r1 + 0.5 * w * s : 0.0, r1 + w * s};
  if (vc != nullptr) vc->DrawSetModal(0, viewNo, layNo, -1, -1, -1);
  for (int i = 0; i < 3; ++i) {
    if (i == 1 && !(base & 0x100)) continue;
    DtArc a = arc;
    a.radius = radii[i];
    PutArc(i, a);
    if (a.radius > 0) Record(OP_GATE, i, PlainColor(), -1);
  }
  m_nDispCount = 3;
}

int CRoRubber::DispArcKinds(const DPoint& p) {
  const double tol = roCalErrDistGet();
  DtArc arc{};
  const uint32_t base = uint32_t(GetBase());
  const double width = GetWidth();
  switch (m_nDispType) {
    case TYPE_ARC:
      SetDispDataArc(m_param.arc.Mode, &m_param.arc.arc, p);
      arc = m_param.arc.arc;
      break;
    case TYPE_ARC2P: {
      const Arc2pParam& a = m_param.arc2p;
      if (a.dR != 0) {
        arc.center = CvAlong(a.point, a.dR, atan2d(p.y - a.point.y, p.x - a.point.x));
        arc.radius = std::fabs(a.dR);
      } else {
        arc.center = DPoint{(a.point.x + p.x) / 2, (a.point.y + p.y) / 2};
        arc.radius = CvDist(a.point, p) / 2;
      }
      if (std::fabs(a.As - a.Ae) >= tol) {
        arc.start = a.As;
        arc.end = a.Ae;
        arc.flags = a.As > a.Ae ? DTARC_CW : 0;
      } else {
        arc.start = 0;
        arc.end = 360;
        arc.flags = DTARC_FULL;
      }
      break;
    }
    case TYPE_ARC3P:
    case TYPE_ARCTAN: {
      const bool three = m_nDispType == TYPE_ARC3P;
      const int ok = three ? roCalArc3p(&m_param.arc3p.first, &m_param.arc3p.second, &p, &arc)
                           : roCalArcVec(&m_param.arcTan.start, m_param.arcTan.TanAng, &p, &arc);
      if (!ok || arc.radius <= 0) return 1;
      const double length = three ? m_param.arc3p.Length : m_param.arcTan.Length;
      if (length > 0) {
        const double sweep = std::fmin(360.0, length * 360 / (2 * M_PI * arc.radius));
        arc.end = (arc.flags & DTARC_CW) ? arc.start - sweep : arc.start + sweep;
        arc.flags &= uint16_t(~DTARC_FULL);
      }
      m_dCurValue[0] = arc.radius;
      m_dCurValue[1] = arc.start;
      m_dCurValue[2] = arc.end;
      break;
    }
    default: return 1;
  }
  if (width != 0) {
    DtbRecord rec{};
    rec.etype = DTB_ETYPE_ARC;
    rec.kind.arc.attr = m_attr;
    rec.kind.arc.arc = arc;
    DispArcDual(m_nViewNo, m_nLayNo, &rec);
  } else {
    PutArc(1, arc);
    m_nDispCount = 3;
    Record(OP_ENTRY, 1, int(m_uColor), -1);
  }
  if (m_nDispType == TYPE_ARC && width != 0 && (base & 0xEE00) && !(base & 0x10000)) {
    StLine s{}, e{};
    CDtArc(arc).GetTipTangentLine(&s, &e);
    SetDispDataTip(base, width, &s, &e);
    for (int i = 3; i <= 4; ++i)
      if (m_aDisp[i].kind == ROELEM_LINE || m_aDisp[i].kind == ROELEM_ARC) Record(OP_ENTRY, i, int(m_uColor), -1);
  } else if (m_nDispType == TYPE_ARCTAN && (base & 0xE00)) {
    StLine s{}, e{};
    const CDtArc c(arc);
    c.GetTangentLine(arc.start, &s);
    c.GetTangentLine(arc.end, &e);
    SetDispDataTip(base, width, &s, &e);
    const DtElement caps[2] = {m_aDisp[3], m_aDisp[4]};
    if (CRoViewCtrl* vc = ViewCtrl(); vc != nullptr && m_bDispEnable) vc->Draw(caps, 2, int(m_uColor), m_attr.style, 1);
    m_aOps.push_back(DrawOp{OP_CAPS, 0, int(m_uColor), m_attr.style});
  }
  if (m_nDispType == TYPE_ARC && (m_uFixInfo & FIX_GRADUATE)) {
    const DPoint to = CvAlong(arc.center, arc.radius, atan2d(p.y - arc.center.y, p.x - arc.center.x));
    PutLine(3, DtLine{arc.center, to});
    Record(OP_ENTRY, 3, int(m_uColor), -1);
  }
  return 1;
}

// Start (mode 3) or end (mode 4) angle of an ellipse from the cursor: 0 when
// the ray from the centre misses the ellipse.
int CRoRubber::EllipseAngle(int mode, DtEllipse* e, const DPoint& p) {
  const double tol = roCalErrDistGet();
  if (CvDist(e->center, p) < tol) return 0;
  const DtLine ray{e->center, p};
  DPoint x[2]{};
  int n = 0;
  if (!roCalInsleExt(&ray, e, x, &n) || n <= 0) return 0;
  DPoint hit = x[0];
  for (int i = 0; i < n; ++i)
    if ((x[i].x - e->center.x) * (p.x - e->center.x) + (x[i].y - e->center.y) * (p.y - e->center.y) > 0) hit = x[i];
  double t = 0;
  roCalElpDeg(e, &hit, &t);
  const bool moveStart = mode == 3;
  const double other = moveStart ? e->end : e->start;
  // The direction follows the cursor across the radius line at the other angle.
  DPoint ref{};
  roCalElpCdEx(e, other, &ref);
  const double refAngle = atan2d(ref.y - e->center.y, ref.x - e->center.x);
  const DPoint prev = m_prevPoint.x >= kNone ? ref : m_prevPoint;
  const int side = CrossSide(e->center, refAngle, prev, p);
  if (side != 0) m_nArcSide = moveStart ? -side : side;
  if (m_param.ellipse.Mode & 0x1000) {
    if (m_nArcSide > 0)
      e->flags |= DTARC_CW;
    else
      e->flags &= uint16_t(~DTARC_CW);
  }
  m_prevPoint = p;
  if (moveStart)
    e->start = t;
  else
    e->end = t;
  const double d = std::fabs(e->end - e->start);
  if (d < 1e-6 || std::fabs(d - 360) < 1e-6) {
    e->flags |= DTARC_FULL;
  } else {
    e->flags &= uint16_t(~DTARC_FULL);
  }
  return 1;
}

int CRoRubber::DispEllipse(const DPoint& p) {
  DtEllipse& e = m_param.ellipse.ellipse;
  const int mode = m_param.ellipse.Mode;
  const int m = mode & 0xFF;
  const double tol = roCalErrDistGet();
  auto toward = [&](const DPoint& q) { return atan2d(q.y - e.center.y, q.x - e.center.x); };
  auto distFrom = [&](double angle) {
    return std::fabs(-(p.x - e.center.x) * sind(angle) + (p.y - e.center.y) * cosd(angle));
  };
  switch (m) {
    case 5: e.center = p; break;
    case 2:
      e.rotation = toward(p);
      if (e.radius1 < e.radius2) {
        e.rotation += 90;
        e.start -= 90;
        e.end -= 90;
        roCalElpArcAngle(0, &e);
      }
      break;
    case 0:
    case 6:
      if (m == 6) e.rotation = toward(p);
      e.radius1 = distFrom(e.rotation + 90);
      break;
    case 1:
    case 7:
      if (m == 7) {
        e.rotation = toward(p) + 90;
        roCalAngleCorrect(-180, 180, 1.0, &e.rotation);
      }
      e.radius2 = distFrom(e.rotation);
      break;
    case 3:
    case 4:
      if (!EllipseAngle(m, &e, p)) return 0;
      break;
    default: break;
  }
  if ((mode & 0x8000) && (m == 0 || m == 1 || m == 6 || m == 7)) {
    const bool first = m == 0 || m == 6;
    double& radius = first ? e.radius1 : e.radius2;
    const double step = FixDistance(&radius);
    if (step > 0) {
      double axis = first ? e.rotation : e.rotation + 90;
      if ((p.x - e.center.x) * cosd(axis) + (p.y - e.center.y) * sind(axis) < 0) axis += 180;
      const DPoint snap = CvAlong(e.center, radius, axis);
      if (CvDist(snap, p) < m_dSchDist) {
        m_uFixInfo |= FIX_LENGTH;
        m_dFixLength = m_dCurLength = radius;
      }
      PutLine(3, DtLine{e.center, snap});
      AddGraduate(DtLine{e.center, snap}, step, -1, 1, 1);
      m_uFixInfo |= FIX_GRADUATE;
    }
  }
  DtEllipse shown = e;
  if (m != 1 && (mode & 0x100)) shown.radius2 = e.radius2 * e.radius1;
  m_dCurValue[0] = shown.radius1;
  m_dCurValue[1] = shown.radius2;
  m_dCurValue[2] = shown.start;
  m_dCurValue[3] = shown.end;
  if (std::fabs(shown.radius1) < tol || std::fabs(shown.radius2) < tol ||
      std::fabs(shown.radius1 - shown.radius2) < tol)
    return 0;
  roSetElementBody(&m_aDisp[0], ROELEM_ELLIPSE, shown);
  m_nDispCount = 1;
  Record(OP_ENTRY, 0, int(m_uColor), -1);
  if (m_aDisp[3].kind == ROELEM_LINE) Record(OP_ENTRY, 3, int(m_uColor), -1);
  return 1;
}

int CRoRubber::DispEllipse2p(const DPoint& p) {
  Ellipse2pParam& k = m_param.ellipse2p;
  DtEllipse& e = k.ellipse;
  const double dx = p.x - k.point.x, dy = p.y - k.point.y;
  const int m = k.Mode & 0xFF;
  if (m == 0 || m == 2) e.radius1 = std::hypot(dx, dy) / 2;
  if (m == 1 || m == 2) e.rotation = atan2d(dy, dx);
  e.center = CvAlong(k.point, e.radius1, e.rotation);
  DtEllipse shown = e;
  if (k.Mode & 0x100) shown.radius2 = e.radius2 * e.radius1;
  const double tol = roCalErrDistGet();
  if (std::fabs(shown.radius1) < tol || std::fabs(shown.radius2) < tol) return 1;
  roSetElementBody(&m_aDisp[0], ROELEM_ELLIPSE, shown);
  m_nDispCount = 1;
  Record(OP_ENTRY, 0, int(m_uColor), -1);
  return 1;
}

void CRoRubber::DispSpline(const DPoint& p) {
  SplineParam& sp = m_param.spline;
  const int count = int(m_aPass.GetSize());
  const int move = sp.moveIndex & ~0x40000000;
  const bool asIs = (sp.moveIndex & 0x40000000) != 0;
  const bool closedAttr = (sp.attribute & 1) != 0;
  // The cursor takes a pass point's place, or is appended, for this display only.
  int moved = -1, twin = -1;
  DPoint keep{}, keepTwin{};
  bool appended = false;
  if (!asIs) {
    if (move >= 1 && move <= count) {
      moved = move - 1;
      keep = m_aPass[moved];
      if (closedAttr && count > 1) {
        const DPoint a = m_aPass[0], b = m_aPass[count - 1];
        const double tol = roCalErrDistGet();
        if (std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol) {
          if (moved == 0)
            twin = count - 1;
          else if (moved == count - 1)
            twin = 0;
        }
      }
      m_aPass[moved] = p;
      if (twin >= 0) {
        keepTwin = m_aPass[twin];
        m_aPass[twin] = p;
      }
    } else {
      m_aPass.Add(p);
      appended = true;
    }
  }
  double step = sp.step;
  if (step == 0) {
    CRoViewCtrl* vc = ViewCtrl();
    CRoView* view = vc != nullptr ? vc->GetView(m_nViewNo) : nullptr;
    const double factor = view != nullptr ? view->GetFactor() : 0.0;
    step = factor > 0 ? view->GetGdi()->GetScaledDivLength() / factor : 0.0;
    if (sp.type != 0) step *= 0.1;
  }
  if (sp.type == 1) {
    m_poly.GenerateSpline(m_aPass, sp.attribute | 0x2000, step);
  } else if (sp.type == 2) {
    DispNurbs(step);
  } else {
    m_poly.GenerateSpline(m_aPass, sp.attribute, step);
  }
  if (appended) m_aPass.RemoveAt(m_aPass.GetSize() - 1);
  if (moved >= 0) m_aPass[moved] = keep;
  if (twin >= 0) m_aPass[twin] = keepTwin;
  roSetElementBody(&m_aDisp[0], ROELEM_POLYLINE, m_poly.GetDtPolyLine());
  m_nDispCount = 1;
  Record(OP_ENTRY, 0, int(m_uColor), -1);
}

void CRoRubber::DispNurbs(double step) {
  SplineParam& sp = m_param.spline;
  const uint32_t attr = sp.attribute & ~0x2u;
  const double tol = roCalErrDistGet();
  bool closing = false;
  int n = int(m_aPass.GetSize());
  if ((attr & 1) && n > 2 && m_aWeight.empty() && m_aKnot.empty()) {
    const DPoint a = m_aPass[0], b = m_aPass[n - 1];
    if (std::fabs(a.x - b.x) >= tol || std::fabs(a.y - b.y) >= tol) {
      m_aPass.Add(a);
      closing = true;
      ++n;
    }
  }
  CRo2DNurbs nurbs;
  nurbs.SetOrder(sp.order);
  const DPoint* pts = static_cast<const DPoint*>(m_aPass);
  if (attr & 0x10) {
    const bool tangents =
        sp.startTangent.x != 0 || sp.startTangent.y != 0 || sp.endTangent.x != 0 || sp.endTangent.y != 0;
    DPoint t0 = sp.startTangent, t1 = sp.endTangent;
    if (tangents && n >= 2) {
      if (t0.x == 0 && t0.y == 0) t0 = DPoint{pts[1].x - pts[0].x, pts[1].y - pts[0].y};
      if (t1.x == 0 && t1.y == 0) t1 = DPoint{pts[n - 1].x - pts[n - 2].x, pts[n - 1].y - pts[n - 2].y};
    }
    nurbs.SetPassPoints(n, pts, tangents ? &t0 : nullptr, tangents ? &t1 : nullptr);
    nurbs.PassPointsToControlPoints();
  } else {
    nurbs.SetControlPoints(n, pts, m_aWeight.empty() ? nullptr : m_aWeight.data());
  }
  if (!m_aKnot.empty()) nurbs.SetKnots(int(m_aKnot.size()), m_aKnot.data());
  if (nurbs.IsValidNurbs()) {
    int k = 0;
    if (step < -1) {
      k = int(std::trunc(-step));
    } else if (step > 1e-6) {
      // Without the library the curve is its own point polygon.
      DPoint* ctrl = nullptr;
      int c = nurbs.GetControlPoints(&ctrl);
      const bool own = c >= 0;
      if (!own) {
        c = nurbs.m_nPoint;
        ctrl = nurbs.m_pPoint;
      }
      double length = 0;
      for (int i = 1; i < c && ctrl; ++i) length += CvDist(ctrl[i - 1], ctrl[i]);
      if (own) std::free(ctrl);
      const int per = (c + 3) / 4;
      k = per > 0 ? int(std::trunc(length / step / per)) : 0;
    }
    if (k <= 0) k = 64;
    if (k > 1024) k = 1024;
    if (k < 4) k = 4;
    m_nNurbsSegments = k;
    DPoint* out = nullptr;
    const int got = nurbs.MakePolyline(k, &out);
    if (got > 0 && out != nullptr) {
      m_poly.SetDt(out, got, int(attr & 1));
      m_poly.SetApprox(1);
      m_poly.SetArea((attr & 0x8000) ? 1 : 0);
    }
    std::free(out);
  }
  if (closing) m_aPass.RemoveAt(m_aPass.GetSize() - 1);
}

void CRoRubber::DispMultiArc(const DPoint& p) {
  for (size_t i = 0; i < m_aMulti.size(); ++i) {
    MultiArc& a = m_aMulti[i].arc;
    SetDispDataArc(a.mode, &a.arc, p);
    a.shown = a.arc;
    a.displayed = 1;
    Record(OP_MULTIARC, int(i), int(m_uColor), -1);
  }
}
