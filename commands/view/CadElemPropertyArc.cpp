// CCadElemProperty: the arc and circle flow (modes 8 to 13) and the ellipse
// flow (modes 14 to 21). Markers on the characteristic points lead to moving
// the element, moving its start or end point, or setting its radii and
// inclination; each change goes into the edit record and its copy.
#include "figure/RoFig.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtPoint.h"
#include "view/CadElemProperty.h"
#include "view/RoRubber.h"

namespace CadElemPropertyArc_detail {

// Place numbers of the markers.
enum { arcStart = 0, arcEnd = 1, arcCentre = 2, arcRadius = 4, ellipseMajor = 5, ellipseMinor = 6, ellipseSlant = 7 };
// Search kinds: end point, centre point, pole point, line.
constexpr int kArcKindTip = 0x80, kArcKindCentre = 0x8, kArcKindPole = 0x20, kArcKindLine = 1;
constexpr int kArcEtype = 4, kEllipseEtype = 16;

// The marker template with the kind, point and place number filled in.
SchPoint* ArcMarkerAt(SchPoint& p, int kind, const DPoint& at, int place) {
  p.nKind = kind;
  p.pt = at;
  p.dDist = place;
  return &p;
}

// The end of an axis nearer to the element: the first unless the second is
// strictly nearer.
DPoint NearerEnd(const CDtEllipse& e, double first, double second) {
  DPoint a{}, b{};
  e.GetPoint(first, &a);
  e.GetPoint(second, &b);
  return e.GetDistance(&b) < e.GetDistance(&a) ? b : a;
}

}  // namespace CadElemPropertyArc_detail

using namespace CadElemPropertyArc_detail;

int CCadElemProperty::InitArcMode(int nMode) {
  if (nMode < modeArcChoose || nMode > modeEllipseSlant || nMode == modeArcBase || nMode == modeEllipseBase) return 0;
  CRoFig* fig = GetCadFig();
  switch (nMode) {
    case modeArcChoose:
    case modeEllipseChoose: {
      SetOperation(GetCurrentRecord() != nullptr ? opElement | opRestart | opFixed : opElement | opRestart, 0, 0);
      SetStatusString("変更箇所を選択して下さい。");
      ReopenInputDtb();
      OpenMarkerStore(1);
      SchPoint p{};
      p.nLayNo = m_edit.GetLayNo();
      p.elem1.pDtb = m_edit.GetDtb();
      p.elem1.dwElemNo = m_edit.GetElemNo();
      DPoint s{}, e{};
      if (nMode == modeArcChoose) {
        DtArc raw{};
        if (!m_edit.GetDtArc(&raw)) break;
        const CDtArc arc(raw);
        if (arc.GetTipPoint(&s, &e)) {
          AddPointMarker(ArcMarkerAt(p, kArcKindTip, s, arcStart));
          AddPointMarker(ArcMarkerAt(p, kArcKindTip, e, arcEnd));
        }
        const DPoint centre = raw.center;
        AddPointMarker(ArcMarkerAt(p, kArcKindCentre, centre, arcCentre));
        const DtLine radius{centre, arc.IsCircle(1) ? arc.GetPoint(raw.start) : arc.GetMiddlePoint()};
        AddLineMarker(ArcMarkerAt(p, kArcKindLine, centre, arcRadius), &radius);
      } else {
        DtEllipse raw{};
        if (!m_edit.GetDtEllipse(&raw)) break;
        const CDtEllipse ellipse(raw);
        if (ellipse.GetTipPoint(&s, &e)) {
          AddPointMarker(ArcMarkerAt(p, kArcKindTip, s, arcStart));
          AddPointMarker(ArcMarkerAt(p, kArcKindTip, e, arcEnd));
        }
        const DPoint centre = raw.center;
        AddPointMarker(ArcMarkerAt(p, kArcKindCentre, centre, arcCentre));
        const DtLine major{centre, NearerEnd(ellipse, 0, 180)};
        AddLineMarker(ArcMarkerAt(p, kArcKindLine, centre, ellipseMajor), &major);
        DPoint pole{};
        ellipse.GetPoint(0, &pole);
        AddPointMarker(ArcMarkerAt(p, kArcKindPole, pole, ellipseSlant));
        const DtLine minor{centre, NearerEnd(ellipse, 90, 270)};
        AddLineMarker(ArcMarkerAt(p, kArcKindLine, centre, ellipseMinor), &minor);
      }
      break;
    }
    case modeArcMove:
    case modeEllipseMove:
      InitPointInput("移動点を指定して下さい。", 1);
      InitDragFrom(m_base, nMode == modeArcMove ? kArcEtype : kEllipseEtype);
      break;
    case modeArcStart:
    case modeArcEnd:
    case modeArcRadius: {
      InitPointInput(nMode == modeArcStart ? "始点の変更位置を指定して下さい。"
                     : nMode == modeArcEnd ? "終点の変更位置を指定して下さい。"
                                           : "半径を指定して下さい。",
                     0);
      const CRoDtbRecord* current = GetCurrentRecord();
      DtArc arc{};
      if (current != nullptr && current->GetDtArc(&arc))
        GetRubber()->SetArc(fig, &arc, nMode == modeArcStart ? 1 : nMode == modeArcEnd ? 2 : 0, 0.0, 1);
      break;
    }
    default: {
      struct Step {
        int mode;
        LPCSTR status;
        int rubber;
      };
      static const Step steps[] = {
          {modeEllipseStart, "始点の変更位置を指定して下さい。", 3}, {modeEllipseEnd, "終点の変更位置を指定して下さい。", 4},
          {modeEllipseMajor, "長径を指定して下さい。", 0},           {modeEllipseMinor, "短径を指定して下さい。", 1},
          {modeEllipseSlant, "傾斜角を指定して下さい。", 2},
      };
      for (const Step& step : steps) {
        if (step.mode != nMode) continue;
        InitPointInput(step.status, 0);
        const CRoDtbRecord* current = GetCurrentRecord();
        DtEllipse ellipse{};
        if (current != nullptr && current->GetDtEllipse(&ellipse)) GetRubber()->SetEllipse(fig, &ellipse, step.rubber);
      }
      break;
    }
  }
  return 1;
}

int CCadElemProperty::OnArcChoose(int nPlace, const DPoint& at) {
  const int mode = GetOpIndex();
  if (mode == modeArcChoose) {
    switch (nPlace) {
      case arcStart: InitOperation(modeArcStart); break;
      case arcCentre:
        m_base = at;
        InitOperation(modeArcMove);
        break;
      case arcRadius: InitOperation(modeArcRadius); break;
      default: InitOperation(modeArcEnd); break;
    }
    return 1;
  }
  if (mode == modeEllipseChoose) {
    switch (nPlace) {
      case arcStart: InitOperation(modeEllipseStart); break;
      case arcCentre:
        m_base = at;
        InitOperation(modeEllipseMove);
        break;
      case ellipseMajor: InitOperation(modeEllipseMajor); break;
      case ellipseMinor: InitOperation(modeEllipseMinor); break;
      case ellipseSlant: InitOperation(modeEllipseSlant); break;
      default: InitOperation(modeEllipseEnd); break;
    }
    return 1;
  }
  return 0;
}

int CCadElemProperty::OnArcCoord(const DPoint& point) {
  const int mode = GetOpIndex();
  if (mode < modeArcMove || mode > modeEllipseSlant || mode == modeArcBase || mode == modeEllipseChoose ||
      mode == modeEllipseBase)
    return 0;
  // A change is taken as given, also one that leaves no extent or turns the
  // axes: the commit repairs the element into a simpler kind or refuses it.
  if (mode <= modeArcRadius) {
    if (mode == modeArcMove) TakePanel(&m_edit);
    DtArc raw{};
    if (!m_edit.GetDtArc(&raw)) return 1;
    CDtArc arc(raw);
    if (mode == modeArcMove) {
      arc += DPoint{point.x - m_base.x, point.y - m_base.y};
    } else if (mode == modeArcRadius) {
      const DPoint centre = raw.center;
      arc.radius = CDtPoint(centre).GetDistance(&point);
    } else {
      arc.SetTipPoint(mode == modeArcStart ? &point : nullptr, mode == modeArcEnd ? &point : nullptr);
    }
    const DtArc changed = arc.GetDt();
    m_edit.SetDtArc(&changed);
    Apply(modeArcChoose);
    return 1;
  }
  if (mode == modeEllipseMove) TakePanel(&m_edit);
  DtEllipse raw{};
  if (!m_edit.GetDtEllipse(&raw)) return 1;
  CDtEllipse ellipse(raw);
  switch (mode) {
    case modeEllipseMove: ellipse += DPoint{point.x - m_base.x, point.y - m_base.y}; break;
    case modeEllipseStart:
    case modeEllipseEnd:
      ellipse.SetTipPoint(mode == modeEllipseStart ? &point : nullptr, mode == modeEllipseEnd ? &point : nullptr);
      break;
    default: {
      // The rubber band has already turned the cursor into the new shape.
      DtEllipse shown{};
      if (!GetRubber()->GetDispData(&shown)) return 1;
      ellipse = shown;
      break;
    }
  }
  const DtEllipse changed = ellipse.GetDt();
  m_edit.SetDtEllipse(&changed);
  Apply(modeEllipseChoose);
  return 1;
}
