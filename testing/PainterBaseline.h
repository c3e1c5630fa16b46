// The benchmarks' baseline: a drawing's lines and arcs painted straight with
// QPainter, the drawing's area mapped onto the device with y upwards.
#pragma once

#include <QtGui/QPainter>

#include <cmath>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"

namespace brask_testing {

struct Painting {
  QPainter* painter;
  DRect area;
  double scale;  // device units per drawing unit
  QPointF Map(double x, double y) const { return {(x - area.minX) * scale, (area.maxY - y) * scale}; }
};

inline int PaintRecord(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* p = reinterpret_cast<Painting*>(lData);
  const DtbRecord* r = pRec->GetDtbRecordPtr();
  if (r == nullptr) return 0;
  if (r->etype == DTB_ETYPE_LINE) {
    const DtLine l = r->kind.line.line;
    p->painter->drawLine(p->Map(l.start.x, l.start.y), p->Map(l.end.x, l.end.y));
  } else if (r->etype == DTB_ETYPE_ARC) {
    const DtArc a = r->kind.arc.arc;
    const QPointF c = p->Map(a.center.x, a.center.y);
    const double rad = a.radius * p->scale;
    double sweep = a.end - a.start;
    if (sweep <= 0) sweep += 2 * M_PI;
    p->painter->drawArc(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), int(std::lround(a.start * 180 / M_PI * 16)),
                        int(std::lround(sweep * 180 / M_PI * 16)));
  }
  return 0;
}

// Paints the top-level lines and arcs of the drawing's first store.
inline void PaintDrawing(QPainter& painter, CRoFig* fig, const DRect& area, double scale) {
  Painting p{&painter, area, scale};
  fig->GetDtbCtrl()->DtbLoopRead(0, DTBCTRL_LOOP_TOP, &PaintRecord, reinterpret_cast<LONG_PTR>(&p));
}

}  // namespace brask_testing
