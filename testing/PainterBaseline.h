// The benchmarks' baseline: a drawing's lines, arcs and texts painted straight
// with QPainter, the drawing's area mapped onto the device with y upwards. Texts
// go as text in the Japanese Gothic face (a PDF embeds it, as a drawing's texts do).
#pragma once

#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>

#include <cmath>
#include <string>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "gdi/winfont.h"

namespace brask_testing {

// The Japanese Gothic face's family as Qt knows it (empty without the face).
inline QString GothicFamily() {
  static const QString family = [] {
    brask::FontFace face;
    if (!brask::FindFontFace("\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", DEFAULT_CHARSET, &face))
      return QString();
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(face.filePath));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? QString() : families.front();
  }();
  return family;
}

struct Painting {
  QPainter* painter;
  DRect area;
  double scale;  // device units per drawing unit
  QString family = GothicFamily();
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
  } else if (r->etype == DTB_ETYPE_CHAR && !p->family.isEmpty()) {
    DWORD length = 0;
    const char* text = pRec->GetDtCharString(&length);
    const DtbRecChar& c = r->kind.chr;
    const double height = c.info.Height * p->scale;
    if (text == nullptr || *text == '\0' || !(height >= 1)) return 0;
    const std::u16string wide = pRec->ToWideString(text, -1, 0);
    QFont font(p->family);
    font.setPixelSize(int(std::lround(height)));
    p->painter->save();
    p->painter->translate(p->Map(c.point.x, c.point.y));
    p->painter->rotate(-c.info.Slope);
    p->painter->setFont(font);
    p->painter->drawText(QPointF(0, 0), QString::fromUtf16(wide.data(), qsizetype(wide.size())));
    p->painter->restore();
  }
  return 0;
}

// Paints the top-level lines, arcs and texts of the drawing's first store.
inline void PaintDrawing(QPainter& painter, CRoFig* fig, const DRect& area, double scale) {
  Painting p{&painter, area, scale};
  fig->GetDtbCtrl()->DtbLoopRead(0, DTBCTRL_LOOP_TOP, &PaintRecord, reinterpret_cast<LONG_PTR>(&p));
}

}  // namespace brask_testing
