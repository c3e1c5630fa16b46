// CRoRubber: the display step of the straight kinds (lines, rectangles,
// multiple lines, balloons, polylines, construction and two-leg lines), the
// redisplay and erase of the recorded image, and the read-back of it.
#include <cmath>

#include "base/roCalBase.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "elements/RoElem.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"
#include "geometry/DtRect.h"
#include "geometry/StLine.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace RoRubberDisp_detail {

constexpr int kBold = CRoViewCtrl::COLOR_HILITE;

DPoint RbAlong(const DPoint& p, double length, double angle) {
  return DPoint{p.x + length * cosd(angle), p.y + length * sind(angle)};
}

DPoint RbFoot(const DPoint& p, const DPoint& start, double angle) {
  const double ux = cosd(angle), uy = sind(angle);
  const double t = (p.x - start.x) * ux + (p.y - start.y) * uy;
  return DPoint{start.x + t * ux, start.y + t * uy};
}

bool Same(const DPoint& a, const DPoint& b) {
  const double tol = roCalErrDistGet();
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

DtLine Moved(const DtLine& l, double distance, int side) {
  CDtLine c(l);
  if (distance != 0) c.Offset(std::fabs(distance), distance < 0 ? -side : side);
  return c;
}

DtArc Circle(const DPoint& c, double r) { return DtArc{c, r, 0.0, 360.0, DTARC_FULL}; }

// A point of an entry at its start (or end) for straight caps.
bool EntryEnd(const DtElement& e, int end, DPoint* out) {
  if (e.kind == ROELEM_LINE) {
    const DtLine l = roElementBody<DtLine>(e);
    *out = end ? l.end : l.start;
    return true;
  }
  if (e.kind == ROELEM_ARC) {
    const DtArc a = roElementBody<DtArc>(e);
    const DPoint c = a.center;
    *out = RbAlong(c, a.radius, end ? a.end : a.start);
    return true;
  }
  return false;
}

}  // namespace RoRubberDisp_detail

using namespace RoRubberDisp_detail;

CRoViewCtrl* CRoRubber::ViewCtrl() const { return m_pFig != nullptr ? GetViewCtrl() : nullptr; }

void CRoRubber::SetModal() const {
  CRoViewCtrl* vc = ViewCtrl();
  if (vc == nullptr) return;
  CRoArrangeParam arrange;
  const DPoint scale = LayerScale();
  arrange.Init(m_pFig, m_pDtb, &scale);
  vc->SetArrangeParam(&arrange);
  // Through "no layer" first, so that the layer's scale is read again.
  vc->DrawSetModal(0, m_nViewNo, -2, -1, -1, -1);
  if (m_nLayNo >= 0) vc->DrawSetModal(0, m_nViewNo, m_nLayNo, -1, -1, -1);
}

void CRoRubber::PutLine(int i, const DtLine& l) { roSetElementBody(&m_aDisp[i], ROELEM_LINE, l); }

void CRoRubber::PutArc(int i, const DtArc& a) { roSetElementBody(&m_aDisp[i], ROELEM_ARC, a); }

void CRoRubber::DrawEntry(const DtElement& e, int colour) {
  CRoViewCtrl* vc = ViewCtrl();
  if (vc == nullptr || !m_bDispEnable) return;
  switch (e.kind) {
    case ROELEM_LINE: {
      const DtbRecLine rec{m_attr, roElementBody<DtLine>(e)};
      vc->Draw(&rec, colour, -1, 1, nullptr);
      break;
    }
    case ROELEM_ARC: {
      const DtbRecArc rec{m_attr, roElementBody<DtArc>(e)};
      vc->Draw(&rec, colour, -1, 1, nullptr);
      break;
    }
    case ROELEM_ELLIPSE: {
      const DtbRecEllipse rec{m_attr, roElementBody<DtEllipse>(e)};
      vc->Draw(&rec, colour, -1, 1, nullptr);
      break;
    }
    case ROELEM_POLYLINE: {
      DtbRecPolyLine rec{};
      rec.attr = m_attr;
      rec.poly = roElementBody<DtPolyLine>(e);
      vc->Draw(&rec, colour, -1, 1, nullptr);
      break;
    }
    case ROELEM_RECT: {
      const DRect r = roElementBody<DRect>(e);
      vc->Draw(&r, colour, m_attr.style, 1);
      break;
    }
    default: break;
  }
}

void CRoRubber::DrawList(int colour) {
  CRoViewCtrl* vc = ViewCtrl();
  if (vc == nullptr || !m_bDispEnable) return;
  vc->Draw(m_aDisp, m_nDispCount, colour, m_attr.style, 1);
}

// ---- Display step ----

int CRoRubber::Disp(CRoFig* pFig, int viewNo, int layNo, DPoint* point) {
  return Disp(pFig, viewNo, GetDtbNo(), layNo, point);
}

int CRoRubber::Disp(CRoFig* pFig, int viewNo, int dtbNo, int layNo, DPoint* point) {
  Disp(1);
  ClearDisp();
  m_aGraduate.clear();
  m_aOps.clear();
  if (pFig == nullptr || pFig != m_pFig || point == nullptr) return 0;
  CRoDtbCtrl* set = GetDtbCtrl();
  CRoDtb* target = set != nullptr ? set->GetPtr(dtbNo) : nullptr;
  m_nLayNo = layNo;
  m_nViewNo = viewNo;
  // The point into the bound store's coordinates.
  CRoArrangeParam targetPlace, boundPlace;
  const bool convert = target != m_pDtb;
  if (convert) {
    targetPlace.Init(m_pFig, target, nullptr);
    boundPlace.Init(m_pFig, m_pDtb, nullptr);
    targetPlace.Translate(point, nullptr, 0);
    boundPlace.Translate(point, nullptr, 1);
  }
  m_uColor = (m_attr.color != 0 ? uint32_t(m_attr.color - 1) : 0x30001u) | 0x20000u;
  SetModal();
  const int fixResult = Fix(point);
  const DPoint p = *point;
  if (convert) {
    boundPlace.Translate(point, nullptr, 0);
    targetPlace.Translate(point, nullptr, 1);
  }
  SetModal();
  int result = 1;
  switch (m_nDispType) {
    case TYPE_LINE: DispLine(p, fixResult); break;
    case TYPE_RECT:
    case TYPE_RECTARC: DispRect(p); break;
    case TYPE_ARC:
    case TYPE_ARC2P:
    case TYPE_ARC3P:
    case TYPE_ARCTAN: result = DispArcKinds(p); break;
    case TYPE_ELLIPSE: result = DispEllipse(p); break;
    case TYPE_ELLIPSE2P: result = DispEllipse2p(p); break;
    case TYPE_SPLINE: DispSpline(p); break;
    case TYPE_MULTILINE: DispMultiLine(p); break;
    case TYPE_BALLOON: DispBalloon(p, fixResult); break;
    case TYPE_POLYLINE: DispPolyline(p); break;
    case TYPE_MULTIARC: DispMultiArc(p); break;
    case TYPE_STLINE: DispStLine(p, fixResult); break;
    case TYPE_LINEL: DispLineL(p); break;
    default: break;
  }
  m_nLastDispType = m_nDispType;
  return result;
}

void CRoRubber::Record(int what, int index, int colour, int style) {
  m_aOps.push_back(DrawOp{what, index, colour, style});
  Replay(m_aOps.back());
}

void CRoRubber::Replay(const DrawOp& op) {
  CRoViewCtrl* vc = ViewCtrl();
  if (vc == nullptr || !m_bDispEnable) return;
  switch (op.what) {
    case OP_ENTRY: DrawEntry(m_aDisp[op.index], op.colour); break;
    case OP_LIST: vc->Draw(m_aDisp, op.index, op.colour, op.style, 1); break;
    case OP_MULTILINE: {
      DtElement e{};
      roSetElementBody(&e, ROELEM_LINE, m_aMulti[size_t(op.index)].line.line);
      DrawEntry(e, op.colour);
      break;
    }
    case OP_MULTIARC: {
      DtElement e{};
      roSetElementBody(&e, ROELEM_ARC, m_aMulti[size_t(op.index)].arc.shown);
      DrawEntry(e, op.colour);
      break;
    }
    case OP_CIRCLE: {
      DtbRecArc rec{m_attr, Circle(m_param.multi.center, m_param.multi.radius)};
      rec.attr.style = 6;
      vc->Draw(&rec, op.colour, -1, 1, nullptr);
      break;
    }
    case OP_GATE: {
      DtbRecord rec{};
      rec.etype = DTB_ETYPE_ARC;
      rec.layer = uint16_t(m_nLayNo < 0 ? 0xFFFF : m_nLayNo);
      rec.kind.arc.attr = m_attr;
      rec.kind.arc.arc = roElementBody<DtArc>(m_aDisp[op.index]);
      vc->Draw(&rec, op.colour, nullptr);
      break;
    }
    case OP_CAPS: {
      const DtElement caps[2] = {m_aDisp[3], m_aDisp[4]};
      vc->Draw(caps, 2, op.colour, op.style, 1);
      break;
    }
    case OP_GRADUATE: {
      const Graduate& g = m_aGraduate[size_t(op.index)];
      DispLineGraduate(m_pFig, m_nViewNo, m_nLayNo, op.colour, &g.line, g.step, g.markLength, g.side, g.baseLine,
                       g.extend);
      // The scale's own pass ended by setting the controller back to every
      // view without placement: the rest of the image goes to this view again.
      SetModal();
      break;
    }
    default: break;
  }
}

void CRoRubber::AddGraduate(const DtLine& line, double step, int side, int baseLine, int extend) {
  m_aGraduate.push_back(Graduate{line, step, m_dSchDist, side, baseLine, extend});
  Record(OP_GRADUATE, int(m_aGraduate.size()) - 1, PlainColor(), -1);
}

// ---- Redisplay and erase ----

int CRoRubber::Disp(int bErase) {
  if (m_pFig == nullptr || m_nViewNo < 0) return 0;
  if (m_nLastDispType <= 0) {
    if (bErase) m_nViewNo = -1;
    return 1;
  }
  SetModal();
  for (const DrawOp& op : m_aOps) Replay(op);
  for (MultiData& d : m_aMulti) {
    int& shown = m_nLastDispType == TYPE_MULTIARC ? d.arc.displayed : d.line.displayed;
    if (shown) shown = bErase ? 0 : 1;
  }
  if (bErase) {
    m_nLastDispType = 0;
    m_nViewNo = -1;
  }
  return 1;
}

// ---- Lines ----

void CRoRubber::DispLine(const DPoint& p, int fixResult) {
  const LineParam& l = m_param.line;
  DPoint s = l.start;
  if (l.Base & 0x20000) s = DPoint{l.start.x + p.x - l.end.x, l.start.y + p.y - l.end.y};
  const DtLine L{s, p};
  const int mode = l.Mode & 0xF;
  if (fixResult != 0 && (mode == 6 || (m_uFixInfo & FIX_LENGTH)) && m_dSchDist != 0) m_uColor |= kBold;
  const double W = l.Width, gap = l.gap;
  const int pos = int(l.Base & 0xFF);
  const bool centre = (l.Base & 0x100) != 0;
  const bool dbl = (l.Base & 0x10000) && (W != 0 || gap != 0);
  if (dbl) {
    if (pos == 0) {
      if (!(W == 0 && centre)) PutLine(0, L);
      if (centre) PutLine(1, Moved(L, W, 1));
      if (W != 0 || gap != 0) PutLine(2, Moved(L, W + gap, 1));
    } else if (pos == 2) {
      if (!(gap == 0 && centre)) PutLine(2, L);
      if (centre) PutLine(1, Moved(L, gap, -1));
      if (W != 0 || gap != 0) PutLine(0, Moved(L, W + gap, -1));
    } else {
      if (!(W == 0 && centre)) PutLine(0, Moved(L, W, -1));
      if (centre) PutLine(1, L);
      if (gap != 0) PutLine(2, Moved(L, gap, 1));
    }
  } else if (W != 0 && !(l.Base & 0x10000)) {
    const double f = pos == 0 ? 0.0 : pos == 2 ? 1.0 : 0.5;
    PutLine(0, Moved(L, f * W, -1));
    PutLine(2, Moved(L, (1 - f) * W, 1));
    if (centre || (l.Mode & 0x8000)) PutLine(1, Moved(L, (0.5 - f) * W, 1));
  } else {
    PutLine(1, L);
  }
  m_nDispCount = 3;
  const bool caps = (l.Base & 0xEE00) != 0;
  if (caps) {
    if (!dbl && W != 0) {
      const DtLine mid = Moved(L, (0.5 - f0(pos)) * W, 1);
      const double a = atan2d(mid.end.y - mid.start.y, mid.end.x - mid.start.x);
      const StLine st{mid.start, a}, en{mid.end, a};
      SetDispDataTip(l.Base, W, &st, &en);
    } else if (dbl && m_aDisp[0].kind == ROELEM_LINE && m_aDisp[2].kind == ROELEM_LINE) {
      const DtLine first = roElementBody<DtLine>(m_aDisp[0]), second = roElementBody<DtLine>(m_aDisp[2]);
      SetDispDataTip(l.Base, &first, &second);
    }
    Record(OP_LIST, m_nDispCount, int(m_uColor), m_attr.style);
    return;
  }
  const int edge = mode == 6 ? int(m_uColor) : PlainColor();
  for (int i = 0; i < 3; ++i) {
    if (m_aDisp[i].kind != ROELEM_LINE) continue;
    Record(OP_ENTRY, i, i == 1 ? int(m_uColor) : edge, -1);
  }
}

double CRoRubber::f0(int pos) { return pos == 0 ? 0.0 : pos == 2 ? 1.0 : 0.5; }

void CRoRubber::SetDispDataTip(unsigned long base, double width, const StLine* start, const StLine* end) {
  const double r = width / 2;
  if (start) {
    const StLine& s = *start;
    if (base & 0x2000) PutArc(3, DtArc{s.point, std::fabs(r), s.angle + 90, s.angle + 270, 0});
    DPoint a, b;
    if ((base & 0x4000) && EntryEnd(m_aDisp[0], 0, &a) && EntryEnd(m_aDisp[2], 0, &b)) PutLine(3, DtLine{a, b});
    if (base & 0x8000) PutArc(3, Circle(s.point, std::fabs(r)));
  }
  if (end) {
    const StLine& e = *end;
    if (base & 0x200) PutArc(4, DtArc{e.point, std::fabs(r), e.angle - 90, e.angle + 90, 0});
    DPoint a, b;
    if ((base & 0x400) && EntryEnd(m_aDisp[0], 1, &a) && EntryEnd(m_aDisp[2], 1, &b)) PutLine(4, DtLine{a, b});
    if (base & 0x800) PutArc(4, Circle(e.point, std::fabs(r)));
  }
  if (base & 0xEE00) m_nDispCount += 2;
}

void CRoRubber::SetDispDataTip(unsigned long base, const DtLine* first, const DtLine* second) {
  if (first == nullptr || second == nullptr) return;
  const double a = atan2d(first->end.y - first->start.y, first->end.x - first->start.x);
  auto mid = [](const DPoint& u, const DPoint& v) { return DPoint{(u.x + v.x) / 2, (u.y + v.y) / 2}; };
  const DPoint ms = mid(first->start, second->start), me = mid(first->end, second->end);
  const double rs = std::hypot(first->start.x - second->start.x, first->start.y - second->start.y) / 2;
  const double re = std::hypot(first->end.x - second->end.x, first->end.y - second->end.y) / 2;
  if (base & 0x2000) PutArc(3, DtArc{ms, rs, a + 90, a + 270, 0});
  if (base & 0x4000) PutLine(3, DtLine{first->start, second->start});
  if (base & 0x8000) PutArc(3, Circle(ms, rs));
  if (base & 0x200) PutArc(4, DtArc{me, re, a - 90, a + 90, 0});
  if (base & 0x400) PutLine(4, DtLine{first->end, second->end});
  if (base & 0x800) PutArc(4, Circle(me, re));
  if (base & 0xEE00) m_nDispCount += 2;
}

// ---- Rectangles ----

void CRoRubber::DispRect(const DPoint& C) {
  const RectParam& r = m_param.rect;
  const double A = r.Angle;
  const double tol = roCalErrDistGet();
  DPoint Q[4];
  const bool fixedSize = (r.BType & 0x100) && std::fabs(r.FactX) >= tol && std::fabs(r.FactY) >= tol;
  const uint32_t wb = r.BType & 0xF0000, hb = r.BType & 0xF00000;
  const bool both = (r.BType & 0xFF) == 1;
  if (!fixedSize) {
    if (Same(C, r.base)) return;
    DPoint q0 = r.base;
    const double ux = cosd(A), uy = sind(A), vx = -uy, vy = ux;
    if (wb == 0x20000 || both) {
      const double t = (C.x - r.base.x) * ux + (C.y - r.base.y) * uy;
      q0 = DPoint{q0.x - t * ux, q0.y - t * uy};
    }
    if (hb == 0x200000 || both) {
      const double t = (C.x - r.base.x) * vx + (C.y - r.base.y) * vy;
      q0 = DPoint{q0.x - t * vx, q0.y - t * vy};
    }
    Q[0] = q0;
    Q[1] = RbFoot(C, q0, A);
    Q[2] = C;
    Q[3] = RbFoot(q0, C, A);
  } else {
    DPoint q0 = C;
    if (wb == 0x20000)
      q0 = RbAlong(q0, -r.FactX / 2, A);
    else if (wb == 0x40000)
      q0 = RbAlong(q0, -r.FactX, A);
    if (hb == 0x200000)
      q0 = RbAlong(q0, r.FactY / 2, A - 90);
    else if (hb == 0x400000)
      q0 = RbAlong(q0, r.FactY, A - 90);
    Q[0] = q0;
    Q[1] = RbAlong(Q[0], r.FactX, A);
    Q[2] = RbAlong(Q[1], r.FactY, A + 90);
    Q[3] = RbAlong(Q[2], r.FactX, A + 180);
  }
  int n = 0;
  const double rad = m_nDispType == TYPE_RECTARC ? r.dR : 0.0;
  double len[4];
  for (int i = 0; i < 4; ++i) len[i] = std::hypot(Q[(i + 1) % 4].x - Q[i].x, Q[(i + 1) % 4].y - Q[i].y);
  bool round = std::fabs(rad) >= tol;
  if (round && !(r.BType & 0x1000))
    for (double l : len)
      if (l < 2 * std::fabs(rad)) round = false;
  if (!round) {
    for (int i = 0; i < 4; ++i)
      if (!Same(Q[i], Q[(i + 1) % 4])) PutLine(n++, DtLine{Q[i], Q[(i + 1) % 4]});
  } else {
    const double ra = std::fabs(rad);
    double dir[4];
    for (int i = 0; i < 4; ++i) dir[i] = atan2d(Q[(i + 1) % 4].y - Q[i].y, Q[(i + 1) % 4].x - Q[i].x);
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      const DPoint s = RbAlong(Q[i], ra, dir[i]), e = RbAlong(Q[j], -ra, dir[i]);
      PutLine(n++, DtLine{s, e});
      const DPoint next = RbAlong(Q[j], ra, dir[j]);
      if (r.BType & 0x2000) {
        PutLine(n++, DtLine{e, next});
        continue;
      }
      const double turn = roCalTurnInto(dir[j] - dir[i], 0.0, HUGE_VAL);
      const bool cw = turn > 180;
      // Convex corners turn about a centre inside; a negative radius turns about the corner itself.
      const DPoint c = rad > 0 ? RbAlong(e, ra, dir[i] + (cw ? -90 : 90)) : Q[j];
      const double a1 = atan2d(e.y - c.y, e.x - c.x), a2 = atan2d(next.y - c.y, next.x - c.x);
      const double sweep = roCalTurnInto(a2 - a1, 0.0, HUGE_VAL);
      PutArc(n++, DtArc{c, ra, a1, a2, uint16_t(sweep > 180 ? DTARC_CW : 0)});
    }
  }
  m_nDispCount = n;
  Record(OP_LIST, n, int(m_uColor), m_attr.style);
}

// ---- Multiple lines ----

void CRoRubber::DispMultiLine(const DPoint& p) {
  MultiLineParam& m = m_param.multi;
  const double tol = roCalErrDistGet();
  if (!m.hasCenter) {
    for (size_t i = 0; i < m_aMulti.size(); ++i) {
      MultiLine& e = m_aMulti[i].line;
      DPoint end = p;
      if (i > 0 && (e.Mode & 0xF) == 5) {
        end = m_aMulti[0].line.line.end;
        FixLinePoint(&end, 0, &e.start, 0, e.angle, e.Length, m_dSchDist);
      } else {
        FixLinePoint(&end, e.Mode, &e.start, 0, e.angle, e.Length, m_dSchDist);
      }
      e.line = DtLine{e.start, end};
      e.displayed = 1;
      Record(OP_MULTILINE, int(i), int(m_uColor), -1);
    }
    return;
  }
  const DPoint c = m.center;
  const double r = std::hypot(p.x - c.x, p.y - c.y);
  m.radius = r;
  if (r >= tol) Record(OP_CIRCLE, 0, int(m_uColor), 6);
  // Whether the cursor has passed the centre along the first line.
  bool passed = false;
  if (!m_aMulti.empty()) {
    const MultiLine& f = m_aMulti[0].line;
    const DPoint foot = RbFoot(p, f.start, f.angle);
    const double ux = cosd(f.angle), uy = sind(f.angle);
    const double tc = (c.x - f.start.x) * ux + (c.y - f.start.y) * uy;
    const double tf = (foot.x - f.start.x) * ux + (foot.y - f.start.y) * uy;
    const double off = std::fabs(-(c.x - f.start.x) * uy + (c.y - f.start.y) * ux);
    passed = off < tol && ((tc < -tol && tf <= tc + tol) || (tc > tol && tf >= tc - tol));
  }
  for (size_t i = 0; i < m_aMulti.size(); ++i) {
    MultiLine& e = m_aMulti[i].line;
    e.displayed = 0;
    DPoint to;
    bool have = true;
    if (r < tol) {
      to = c;
    } else if (!m.bCenterPass) {
      to = RbAlong(c, r, e.angle);
    } else {
      CStLine line(&e.start, e.angle);
      const DtArc circle = Circle(c, r);
      DPoint x1{}, x2{};
      const int n = line.GetCrossPoint(&circle, &x1, &x2);
      if (n <= 0) {
        have = false;
      } else {
        if (n == 1) x2 = x1;
        const double ux = cosd(e.angle), uy = sind(e.angle);
        const double t1 = x1.x * ux + x1.y * uy, t2 = x2.x * ux + x2.y * uy;
        const DPoint nearX = t1 >= t2 ? x1 : x2, farX = t1 >= t2 ? x2 : x1;
        to = passed ? farX : nearX;
      }
    }
    if (!have) continue;
    DPoint end = to;
    if (std::fabs(e.Length) >= tol) {
      const double a = Same(to, e.start) ? e.angle : atan2d(to.y - e.start.y, to.x - e.start.x);
      end = RbAlong(e.start, e.Length, a);
    }
    if (Same(end, e.start)) continue;
    e.line = DtLine{e.start, end};
    e.displayed = 1;
    Record(OP_MULTILINE, int(i), int(m_uColor), -1);
  }
}

// ---- Balloon, polyline ----

void CRoRubber::DispBalloon(const DPoint& p, int fixResult) {
  const BalloonParam& b = m_param.balloon;
  if (fixResult != 0 && (b.Mode & 0xF) == 6 && m_dSchDist != 0) m_uColor |= kBold;
  PutLine(0, DtLine{b.start, p});
  PutArc(1, Circle(p, b.radius));
  m_nDispCount = 2;
  Record(OP_ENTRY, 0, int(m_uColor), -1);
  Record(OP_ENTRY, 1, int(m_uColor), -1);
}

void CRoRubber::DispPolyline(const DPoint& p) {
  const int n = int(m_aPass.GetSize());
  // Without a vertex there is nothing to draw from.
  if (n == 0) return;
  const uint32_t attr = m_param.poly.attribute;
  m_poly.SetDt(static_cast<const DPoint*>(m_aPass), n, int(attr & 1));
  roSetElementBody(&m_aDisp[0], ROELEM_POLYLINE, m_poly.GetDtPolyLine());
  PutLine(1, DtLine{m_aPass[n - 1], p});
  m_nDispCount = 2;
  if ((attr & 1) && n > 1) {
    PutLine(2, DtLine{m_aPass[0], p});
    m_nDispCount = 3;
  }
  if (!(attr & 2)) Record(OP_ENTRY, 0, 0x30003, -1);
  Record(OP_ENTRY, 1, int(m_uColor), -1);
  if (m_nDispCount == 3) Record(OP_ENTRY, 2, int(m_uColor), -1);
}

// ---- Construction line ----

void CRoRubber::DispStLine(const DPoint& p, int fixResult) {
  const StLineParam& s = m_param.stLine;
  m_uFixInfo &= ~(FIX_CURANGLE | FIX_CURLENGTH);
  CRoViewCtrl* vc = ViewCtrl();
  CRoView* view = vc != nullptr ? vc->GetView(m_nViewNo) : nullptr;
  if (view == nullptr) return;
  if (fixResult != 0 && (s.Mode & 0xF) == 6 && m_dSchDist != 0) m_uColor |= kBold;
  DRect area{};
  view->GetArea(nullptr, &area, nullptr, 0);
  const DPoint sc = LayerScale();
  const CDtRect box(area.minX / sc.x, area.minY / sc.y, area.maxX / sc.x, area.maxY / sc.y);
  StLine line{s.line.point, s.line.angle}, cross{s.line.point, s.line.angle + 90};
  switch (s.Mode & 0xF) {
    case 4: line.point = cross.point = DPoint{s.line.point.x + p.x, s.line.point.y + p.y}; break;
    case 2: line.point = p; break;
    case 1: cross.point = p; break;
    default:
      if (!Same(p, s.line.point)) line.angle = atan2d(p.y - s.line.point.y, p.x - s.line.point.x);
      cross.angle = line.angle + 90;
      break;
  }
  auto clip = [&](const StLine& l, DtLine* out) {
    if (!box.Clip(&l, out)) return false;
    if ((s.flags & 0x40000) || !box.Check(&l.point)) return true;
    // A ray from its point to the edge.
    const double ux = cosd(l.angle), uy = sind(l.angle);
    const double t0 = (out->start.x - l.point.x) * ux + (out->start.y - l.point.y) * uy;
    const DPoint far = t0 > 0 ? out->start : out->end;
    *out = DtLine{l.point, far};
    return true;
  };
  DtLine a{}, b{};
  if (!clip(line, &a)) return;
  const bool withCross = (s.flags & 0x80000) != 0;
  if (withCross && !clip(cross, &b)) return;
  PutLine(1, a);
  if (withCross) PutLine(0, b);
  m_nDispCount = 3;
  if (withCross) Record(OP_ENTRY, 0, int(m_uColor), -1);
  Record(OP_ENTRY, 1, int(m_uColor), -1);
}

// ---- Two-leg line ----

void CRoRubber::DispLineL(const DPoint& p) {
  const LineLParam& l = m_param.lineL;
  const double tol = roCalErrDistGet();
  auto behind = [&](const DPoint& from, double angle) {
    return (p.x - from.x) * cosd(angle) + (p.y - from.y) * sind(angle) < 0;
  };
  DPoint mid;
  if (std::fabs(l.firstLength) >= tol) {
    const double a = behind(l.start, l.firstAngle) ? l.firstAngle + 180 : l.firstAngle;
    mid = RbAlong(l.start, l.firstLength, a);
  } else {
    CStLine first(&l.start, l.firstAngle);
    const StLine second{p, l.secondAngle};
    if (first.GetCrossPoint(&second, &mid) <= 0) return;
  }
  DPoint end;
  if (std::fabs(l.secondLength) >= tol) {
    const double a = behind(mid, l.secondAngle) ? l.secondAngle + 180 : l.secondAngle;
    end = RbAlong(mid, l.secondLength, a);
  } else if (std::fabs(l.firstLength) >= tol) {
    end = RbFoot(p, mid, l.secondAngle);
  } else {
    end = p;
  }
  if (!(l.flags & 0x40000)) PutLine(0, DtLine{l.start, mid});
  PutLine(1, DtLine{mid, end});
  m_nDispCount = 2;
  Record(OP_LIST, 2, int(m_uColor), m_attr.style);
}

// ---- Read-back ----

int CRoRubber::GetDispDataCount() const {
  if (m_nDispType == TYPE_MULTILINE || m_nDispType == TYPE_MULTIARC) return int(m_aMulti.size());
  return m_nDispCount;
}

int CRoRubber::GetDispData(DtLine* line) {
  if (m_nDispType == TYPE_MULTILINE) return m_aMulti.size() >= 2 ? GetDispData(1, line) : 0;
  if (m_nDispCount <= 1) return 0;
  return GetDispData(1, line);
}

int CRoRubber::GetDispData(int i, DtLine* line) {
  if (line == nullptr) return 0;
  if (m_nDispType == TYPE_LINE || m_nDispType == TYPE_BALLOON) {
    if (i < 0 || i >= m_nDispCount || m_aDisp[i].kind != ROELEM_LINE) return 0;
    *line = roElementBody<DtLine>(m_aDisp[i]);
    return 1;
  }
  if (m_nDispType == TYPE_MULTILINE) {
    if (i < 0 || i >= int(m_aMulti.size())) return 0;
    *line = m_aMulti[size_t(i)].line.line;
    return 1;
  }
  return 0;
}

int CRoRubber::GetDispData(DPoint* corners) {
  if (corners == nullptr || m_nDispType != TYPE_RECT || m_nDispCount <= 3) return 0;
  for (int i = 0; i < 4; ++i) {
    if (m_aDisp[i].kind != ROELEM_LINE) return 0;
    corners[i] = roElementBody<DtLine>(m_aDisp[i]).start;
  }
  return 1;
}

int CRoRubber::GetDispData(DtArc* arc) { return GetDispData(1, arc); }

int CRoRubber::GetDispData(int i, DtArc* arc) {
  if (arc == nullptr) return 0;
  if (m_nDispType >= TYPE_ARC && m_nDispType <= TYPE_ARCTAN) {
    if (i < 0 || i >= m_nDispCount || m_aDisp[i].kind != ROELEM_ARC) return 0;
    *arc = roElementBody<DtArc>(m_aDisp[i]);
    return arc->radius > 0 ? 1 : 0;
  }
  if (m_nDispType == TYPE_MULTIARC) {
    if (i < 0 || i >= int(m_aMulti.size())) return 0;
    *arc = m_aMulti[size_t(i)].arc.shown;
    return 1;
  }
  return 0;
}

int CRoRubber::GetDispData(DtEllipse* ellipse) {
  if (ellipse == nullptr || (m_nDispType != TYPE_ELLIPSE && m_nDispType != TYPE_ELLIPSE2P)) return 0;
  if (m_nDispCount <= 0 || m_aDisp[0].kind != ROELEM_ELLIPSE) return 0;
  *ellipse = roElementBody<DtEllipse>(m_aDisp[0]);
  return 1;
}

int CRoRubber::GetDispData(int i, DtElement* elem) {
  if (elem == nullptr || i < 0 || i >= GetDispDataCount()) return 0;
  if (m_nDispType == TYPE_MULTILINE) {
    *elem = DtElement{};
    roSetElementBody(elem, ROELEM_LINE, m_aMulti[size_t(i)].line.line);
    return 1;
  }
  if (m_nDispType == TYPE_MULTIARC) {
    *elem = DtElement{};
    roSetElementBody(elem, ROELEM_ARC, m_aMulti[size_t(i)].arc.shown);
    return 1;
  }
  *elem = m_aDisp[i];
  return 1;
}

int CRoRubber::GetDispData(int i, CRoElem* elem) {
  DtElement e{};
  if (elem == nullptr) return 0;
  elem->Empty();
  if (!GetDispData(i, &e) || e.kind < ROELEM_POINT || e.kind > ROELEM_POLYLINE) return 0;
  elem->SetDt(e.kind, &e.body);
  return 1;
}
