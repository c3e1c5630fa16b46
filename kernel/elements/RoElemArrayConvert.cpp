// Conversion of element chains into arcs and lines: fitting runs of short
// lines and polyline pieces, circular arcs through ellipses, and the
// arc-line chain form.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArc.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "geometry/DtRect.h"

namespace RoElemArrayConvert_detail {

constexpr double kNoLimit = 1.7e308;

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
bool Coincide(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

// Angle an elliptic arc must miss a full turn by to count as open.
double OpenMargin(double radius1) {
  return radius1 < roCalErrDistGet() ? 1e-6 : asind(std::min(1.0, 1e-6 / radius1));
}

// Counter-clockwise span of an elliptic arc and whether it counts as full.
bool EllipseFull(const DtEllipse& e, double* span) {
  double s = 0, en = 0;
  roCalElpArcAngleCCW(&e, &s, &en);
  *span = en - s;
  return (e.flags & DTARC_FULL) || !(360.0 - *span > OpenMargin(e.radius1));
}

// The end of a rectangle's last edge and its direction.
StLine RectEndTangent(const DRect& r) {
  DtLine edge{};
  CDtRect(r).GetDtLine(3, &edge);
  return StLine{edge.end, atan2d(edge.end.y - edge.start.y, edge.end.x - edge.start.x)};
}

class Converter {
 public:
  Converter(CRoElemArray* out, double tol, double maxStep, double corner, double ratio, int tangent, double startDir)
      : m_out(out), m_tol(tol), m_maxStep(maxStep), m_corner(corner), m_ratio(ratio), m_tangent(tangent),
        m_startDir(startDir), m_T(startDir) {}

  int Run(const std::vector<CRoElem>& elems, int lengthCheck);

 private:
  // Adds a point to the collector, leaving out a repeat of its last point.
  void Collect(const DPoint& p) {
    const int n = m_col.GetCount();
    if (n > 0) {
      DPoint last{0, 0};
      m_col.GetPoint(n - 1, &last);
      if (Coincide(last, p)) return;
    }
    m_col.AddPoint(&p);
  }
  void CollectRange(const CDtPolyLine& pl, int from, int to) {
    DPoint p{0, 0};
    for (int k = from; k <= to; ++k)
      if (pl.GetPoint(k, &p)) Collect(p);
  }
  bool Append(const CRoElemArray& work) {
    m_out->Append(work);
    StLine end{};
    m_T = (work.GetCount() > 0 && work.GetTipTangentLine(nullptr, &end)) ? end.angle : m_startDir;
    return true;
  }
  // Fits the collected points, appends them and empties the collector.
  bool Fit(int lengthCheck = 0) {
    if (m_col.GetCount() == 0) return true;
    CRoElemArray work;
    const int r = work.SetArcLine(m_col, m_tol, m_maxStep, m_tangent, m_T, lengthCheck);
    m_col.SetCount(0);
    m_col.SetClose(0);
    if (!r) return false;
    return Append(work);
  }
  bool FitPiece(const CDtPolyLine& pl, int from, int to, bool thenFirst) {
    CollectRange(pl, from, to);
    if (thenFirst) CollectRange(pl, 0, 0);
    return Fit();
  }
  bool Ellipse(const DtEllipse& e);
  bool ClosedPolyline(const CDtPolyLine& pl);
  // Fits the corner pieces of an open polyline and collects the rest.
  bool OpenPolyline(const CDtPolyLine& pl);
  bool LengthsAgree(double len) const {
    if (!(m_ratio > 0) || len == 0 || m_lastLen == 0) return true;
    return len / m_lastLen <= m_ratio && m_lastLen / len <= m_ratio;
  }
  // Gathers the lines and polylines that continue the collected points from
  // element k on; the index of the first element not gathered.
  int Gather(const std::vector<CRoElem>& elems, int k, bool* failed);

  CRoElemArray* m_out;
  double m_tol, m_maxStep, m_corner, m_ratio;
  int m_tangent;
  double m_startDir;
  double m_T;
  CDtPolyLine m_col;
  double m_lastLen = 0;
  StLine m_end{};  // tangent at the end of the gathered points
};

bool Converter::Ellipse(const DtEllipse& e) {
  const double base = m_tol < 5e-7 ? 288 : (m_tol < 0.0005 ? 144 : 72);
  double span = 0;
  int n = static_cast<int>(base);
  if (!EllipseFull(e, &span)) n = std::max(5, static_cast<int>((span + 1e-6) * base / 360));
  CRoElemArray work;
  if (!work.SetArcLine(&e, n)) return false;
  return Append(work);
}

bool Converter::ClosedPolyline(const CDtPolyLine& pl) {
  if (!Fit()) return false;
  const int n = pl.GetCount();
  int p = 0;
  bool found = false;
  for (;;) {
    const int k = pl.FindCorner(m_corner, m_ratio, p);
    if (k <= p) break;
    found = true;
    if (k >= n) {
      if (!FitPiece(pl, p, n - 1, true)) return false;
      p = n;
      break;
    }
    if (!FitPiece(pl, p, k, false)) return false;
    p = k;
  }
  if (found) {
    if (p < n && !FitPiece(pl, p, n - 1, true)) return false;
    return true;
  }
  CRoElemArray work;
  if (!work.SetArcLine(pl, m_tol, m_maxStep, m_tangent, m_T, 0)) return false;
  return Append(work);
}

bool Converter::OpenPolyline(const CDtPolyLine& pl) {
  const int n = pl.GetCount();
  int p = 0;
  for (;;) {
    const int k = pl.FindCorner(m_corner, m_ratio, p);
    if (k <= p || k >= n) break;
    if (!Fit()) return false;
    if (!FitPiece(pl, p, k, false)) return false;
    p = k;
  }
  CollectRange(pl, p, n - 1);
  StLine s{};
  CRoElem(pl).GetTipTangentLine(&s, &m_end);
  return true;
}

int Converter::Gather(const std::vector<CRoElem>& elems, int k, bool* failed) {
  const int count = static_cast<int>(elems.size());
  for (; k < count; ++k) {
    const CRoElem& e = elems[static_cast<size_t>(k)];
    StLine s{}, end{};
    const bool usable = (e.IsLine() || (e.IsPolyLine() && !e.m_PolyLine.IsClose() && e.m_PolyLine.GetCount() >= 2)) &&
                        e.GetTipTangentLine(&s, &end);
    bool take = usable;
    if (take && m_corner > 0 && std::fabs(roCaAngleSub(m_end.angle, s.angle)) > m_corner) take = false;
    double len = 0;
    if (take) {
      DtLine first{};
      if (e.IsLine()) {
        first = e.m_Line;
      } else {
        e.m_PolyLine.GetDtLine(0, &first);
      }
      len = Dist(first.start, first.end);
      take = Coincide(first.start, m_end.point) && LengthsAgree(len) && len <= m_maxStep;
    }
    if (!take) {
      if (!Fit()) *failed = true;
      return k;
    }
    if (e.IsLine()) {
      const DtLine l = e.m_Line;
      Collect(l.start);
      Collect(l.end);
      m_lastLen = len;
      m_end = end;
    } else {
      m_lastLen = len;
      if (!OpenPolyline(e.m_PolyLine)) {
        *failed = true;
        return k;
      }
    }
  }
  return k;
}

int Converter::Run(const std::vector<CRoElem>& elems, int lengthCheck) {
  const int count = static_cast<int>(elems.size());
  int k = 0;
  while (k < count) {
    const CRoElem& e = elems[static_cast<size_t>(k)];
    bool gather = false;
    if (e.IsLine()) {
      const DtLine l = e.m_Line;
      const double len = Dist(l.start, l.end);
      if (len <= m_maxStep) {
        Collect(l.start);
        Collect(l.end);
        m_lastLen = len;
        StLine s{};
        e.GetTipTangentLine(&s, &m_end);
        gather = true;
      } else {
        if (!Fit()) return 0;
        m_out->AddDt(&l, 0);
      }
    } else if (e.IsArc()) {
      if (!Fit()) return 0;
      const DtArc a = e.m_Arc;
      m_out->AddDt(&a, 0);
    } else if (e.IsRect()) {
      if (!Fit()) return 0;
      const DRect r = e.m_Rect;
      m_out->AddDt(&r, 0);
      m_end = RectEndTangent(r);
      m_lastLen = 0;
      gather = true;
    } else if (e.IsEllipse()) {
      if (!Fit()) return 0;
      if (!Ellipse(e.m_Ellipse)) return 0;
    } else if (e.IsPolyLine()) {
      const CDtPolyLine& pl = e.m_PolyLine;
      DtLine first{};
      m_lastLen = pl.GetDtLine(0, &first) ? Dist(first.start, first.end) : 0;
      if (pl.IsClose()) {
        if (!ClosedPolyline(pl)) return 0;
      } else {
        if (!Fit()) return 0;
        if (!OpenPolyline(pl)) return 0;
        gather = true;
      }
    }
    ++k;
    if (gather) {
      bool failed = false;
      k = Gather(elems, k, &failed);
      if (failed) return 0;
    }
  }
  return Fit(lengthCheck) ? 1 : 0;
}

// Circular arcs through pieces of an ellipse; depth bounds the subdivision
// of pieces that still sweep a quarter turn.
int EllipseArcs(CRoElemArray* chain, const DtEllipse& e, int n, int depth) {
  const double d = (e.flags & DTARC_CW) ? -1.0 : 1.0;
  double span = 0;
  const bool full = EllipseFull(e, &span);
  double start = e.start;
  double step = 0;
  int pieces = 0;
  if (!full) {
    if (n < 1) return 1;
    step = span / (2.0 * n);
    pieces = n;
  } else {
    if (n <= 2) return 1;
    step = 360.0 / (2.0 * n - 4);
    start -= d * step;
    pieces = n - 2;
  }
  if (!std::isfinite(start) || !std::isfinite(step)) return 1;
  DPoint p0{0, 0};
  roCalElpCdEx(&e, start, &p0);
  for (int k = 0; k < pieces; ++k) {
    const double t0 = start + d * step * (2 * k);
    const double t1 = t0 + d * step, t2 = t0 + d * step * 2;
    DPoint p1{0, 0}, p2{0, 0};
    roCalElpCdEx(&e, t1, &p1);
    roCalElpCdEx(&e, t2, &p2);
    DtArc arc{};
    if (roCalArc3p(&p0, &p1, &p2, &arc)) {
      if (CDtArc(arc).GetOpenAngle() >= 90 && depth < 24) {
        DtEllipse sub = e;
        sub.start = t0;
        sub.end = t2;
        sub.flags = static_cast<uint16_t>(e.flags & ~DTARC_FULL);
        CRoElemArray part;
        if (!EllipseArcs(&part, sub, 3, depth + 1)) return 0;
        chain->Append(part);
      } else if (chain->AddDt(&arc, 0) < 0) {
        return 0;
      }
    } else {
      const DtLine l{p0, p2};
      chain->AddDt(&l, 0);
    }
    p0 = p2;
  }
  return 1;
}

}  // namespace RoElemArrayConvert_detail

int CRoElemArray::ConvertAL(CRoElemArray* out, double tolerance, double maxStep, double cornerAngle,
                            double lengthRatio, int tangent, double startDir, int lengthCheck) const {
  using namespace RoElemArrayConvert_detail;
  // The output may be this chain itself: the elements are read first.
  std::vector<CRoElem> elems;
  CRoElem e;
  for (int i = 0; i < GetCount(); ++i)
    if (GetElem(i, &e)) elems.push_back(e);
  Clear(out);
  if (tolerance <= 0) tolerance = roCalErrDistGet();
  if (maxStep <= 0) maxStep = kNoLimit;
  if (lengthRatio > 0 && lengthRatio < 1) lengthRatio = 1.0 / lengthRatio;
  Converter conv(out, tolerance, maxStep, cornerAngle, lengthRatio, tangent, startDir);
  return conv.Run(elems, lengthCheck);
}

int CRoElemArray::SetArcLine(const DtEllipse* ellipse, int n) {
  const DtEllipse e = *ellipse;  // may point into this chain
  Clear(this);
  return RoElemArrayConvert_detail::EllipseArcs(this, e, n, 0);
}

int CRoElemArray::ConvertArcLineFunc(int, const CRoElem& elem, LONG, long data) {
  CDtArcLine* out = reinterpret_cast<CDtArcLine*>(data);
  switch (elem.GetType()) {
    case ROELEM_LINE: {
      CDtLine l(elem.m_Line);
      out->AddDtLine(l, 1, 0, 1, 0.0);
      break;
    }
    case ROELEM_ARC: {
      CDtArc a(elem.m_Arc);
      out->AddDtArc(a, 1, 0, 1, 0.0);
      break;
    }
    case ROELEM_RECT: {
      const CDtRect r(elem.m_Rect);
      for (int side = 0; side < 4; ++side) {
        DtLine edge{};
        r.GetDtLine(side, &edge);
        CDtLine l(edge);
        out->AddDtLine(l, 1, 0, 1, 0.0);
      }
      break;
    }
    case ROELEM_ELLIPSE: {
      const DtEllipse e = elem.m_Ellipse;
      double s = 0, en = 0;
      elem.m_Ellipse.GetAngleCCW(&s, &en);
      const int pieces = std::max(16, 16 * static_cast<int>((en - s - EPD(e.radius1)) / 90));
      CDtArcLine part;
      part.DivideEllipse(&e, pieces);
      // A full ellipse comes back closed; opened it joins the chain.
      part.SetClose(0);
      out->Append(part);
      break;
    }
    case ROELEM_POLYLINE: out->AddDt(elem.m_PolyLine); break;
    default: break;
  }
  return 0;
}

int CRoElemArray::ConvertArcLine(CDtArcLine* out) const {
  if (LoopElem(&CRoElemArray::ConvertArcLineFunc, reinterpret_cast<long>(out), 0) < 0) return 0;
  out->CheckClose();
  return 1;
}
