// Painting the primitives of a vector DC with a QPainter, in device coordinates.
#include "gdi/gdipainter.h"

#include "gdi/winfont.h"

#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainterPathStroker>
#include <QtGui/QPolygonF>
#include <QtGui/QRegion>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

namespace brask::gdi {

bool Rop2Ink(int rop, COLORREF in, COLORREF* out) {
  switch (rop) {
    case R2_COPYPEN: *out = in & 0xFFFFFF; return true;
    case R2_NOTCOPYPEN: *out = ~in & 0xFFFFFF; return true;
    case R2_BLACK: *out = 0; return true;
    case R2_WHITE: *out = 0xFFFFFF; return true;
    default: return false;
  }
}

namespace {

// The font family that Qt knows a face file by: the file is added to the
// application's fonts once when the system's fonts do not have the family.
QString QtFamily(const TextRun& run) {
  static std::mutex mutex;
  static std::map<std::string, QString> known;
  std::lock_guard<std::mutex> lock(mutex);
  const std::string key = run.fontFile + '\n' + run.family;
  auto it = known.find(key);
  if (it != known.end()) return it->second;
  QString family = QString::fromUtf8(run.family.data(), qsizetype(run.family.size()));
  if ((family.isEmpty() || !QFontDatabase::hasFamily(family)) && !run.fontFile.empty()) {
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(run.fontFile.data(), qsizetype(run.fontFile.size())));
    const QStringList added = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (family.isEmpty() || !added.contains(family)) family = added.isEmpty() ? QString() : added.front();
  }
  known[key] = family;
  return family;
}

}  // namespace

bool PainterOutput::Text(const DCObject& dc, const TextRun& run) {
  // Vertical faces and faces Qt cannot name are drawn as outlines.
  if (!options_.text || run.family.empty() || run.lf.lfFaceName[0] == '@' || run.emHeight <= 0) return false;
  const QString family = QtFamily(run);
  if (family.isEmpty()) return false;
  QPainterPath clip;
  if (!ClipPath(dc, &clip)) return true;
  QFont font(family);
  font.setPixelSize(std::max(1, int(std::lround(run.emHeight))));
  // Sizes below a pixel or fractional ones: the font is laid out at a whole size and scaled.
  const double sy = run.emHeight / font.pixelSize();
  font.setItalic(run.lf.lfItalic != 0);
  if (run.lf.lfWeight > 0) font.setWeight(QFont::Weight(std::clamp(int(run.lf.lfWeight), 1, 1000)));
  font.setUnderline(run.lf.lfUnderline != 0);
  font.setStrikeOut(run.lf.lfStrikeOut != 0);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF fm(font);
  double sx = sy;
  if (run.width > 0 && fm.averageCharWidth() > 0) sx = run.width / fm.averageCharWidth();
  painter_.save();
  if (dc.st.hasClip) painter_.setClipPath(clip);
  if (dc.st.bkMode == OPAQUE) {
    QPolygonF cell;
    for (int k = 0; k < 4; ++k) cell << QPointF(run.box[2 * k], run.box[2 * k + 1]);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(dc.st.bkColor));
    painter_.drawPolygon(cell);
  }
  painter_.translate(run.x, run.y);
  painter_.rotate(-run.angle * 180.0 / std::numbers::pi);
  painter_.scale(sx, sy);
  painter_.setFont(font);
  painter_.setPen(ToQColor(dc.st.textColor));
  painter_.setBrush(Qt::NoBrush);
  // One string when Qt's own advances match the laid-out ones, else character by character.
  const QString all = QString::fromUcs4(run.text.data(), qsizetype(run.text.size()));
  bool same = run.advances.size() == run.text.size();
  std::vector<QString> chars;
  for (size_t i = 0; i < run.text.size(); ++i) {
    chars.push_back(QString::fromUcs4(&run.text[i], 1));
    if (same) same = std::fabs(fm.horizontalAdvance(chars.back()) * sx - run.advances[i]) <= 0.02 * run.emHeight;
  }
  if (same) {
    painter_.drawText(QPointF(0, 0), all);
  } else {
    double pen = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
      painter_.drawText(QPointF(pen / sx, 0), chars[i]);
      pen += i < run.advances.size() ? run.advances[i] : fm.horizontalAdvance(chars[i]) * sx;
    }
  }
  painter_.restore();
  return true;
}

void PainterOutput::Label(const DCObject& dc, const double cell[8], const std::u32string& text,
                          const std::vector<double>& starts) {
  if (!options_.text || text.empty() || !painter_.isActive()) return;
  const double bx = cell[2] - cell[0], by = cell[3] - cell[1];  // along the baseline
  const double ux = cell[6] - cell[0], uy = cell[7] - cell[1];  // up the cell
  const double length = std::hypot(bx, by), height = std::hypot(ux, uy);
  if (!(length > 0) || !(height > 0) || !std::isfinite(length * height)) return;
  QPainterPath clip;
  if (!ClipPath(dc, &clip)) return;
  // The Japanese Gothic face that stands for the drawing fonts gives the
  // characters' proportions; without it they share the cell evenly.
  static const std::string file = [] {
    brask::FontFace face;
    return brask::FindFontFace("\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", DEFAULT_CHARSET, &face)
               ? face.filePath
               : std::string();
  }();
  if (!labelFontTried_) {
    labelFontTried_ = true;
    TextRun run;
    run.fontFile = file;
    const QString family = QtFamily(run);
    if (!family.isEmpty()) {
      QFont font(family);
      font.setPixelSize(64);
      font.setKerning(false);
      labelFont_ = QRawFont::fromFont(font);
    }
  }
  const size_t n = text.size();
  std::vector<double> advances(n, 1.0);
  if (labelFont_.isValid()) {
    // Glyphs one per character, by their advances without shaping.
    const QList<quint32> glyphs = labelFont_.glyphIndexesForString(QString::fromUcs4(text.data(), qsizetype(n)));
    const QList<QPointF> a = glyphs.size() == qsizetype(n) ? labelFont_.advancesForGlyphIndexes(glyphs) : QList<QPointF>();
    if (a.size() == qsizetype(n))
      for (size_t i = 0; i < n; ++i) advances[i] = std::max(0.0, a[qsizetype(i)].x());
  }
  double natural = 0;
  for (double a : advances) natural += a;
  if (!(natural > 0)) return;
  // Where each character starts along the baseline and how wide its cell is:
  // the text stretched over the whole cell, or each character from its start
  // to the next one's.
  const bool placed = starts.size() == n;
  std::vector<double> at(n), width(n);
  double x = 0;
  for (size_t i = 0; i < n; ++i) {
    if (placed && starts[i] >= 0) x = starts[i] * length;
    at[i] = x;
    x += advances[i] * length / natural;
  }
  for (size_t i = 0; i < n; ++i) {
    const double next = i + 1 < n ? at[i + 1] : length;
    width[i] = placed && next > at[i] ? next - at[i] : advances[i] * length / natural;
  }
  // The page's characters in device pixels of the paint device.
  const QTransform toDevice = painter_.deviceTransform();
  if (layer_.empty()) NewPage();
  LayerRun run;
  QPolygonF box;
  for (int k = 0; k < 4; ++k) box << QPointF(cell[2 * k], cell[2 * k + 1]);
  if (dc.st.hasClip && !clip.contains(box.boundingRect())) {
    run.clipped = true;
    for (const auto& band : dc.st.clip.bands)
      for (const auto& s : band.spans) {
        const QPolygonF q = toDevice.map(QPolygonF(QRectF(s.x0, band.y0, s.x1 - s.x0, band.y1 - band.y0)));
        run.clip.push_back({q[0].x(), q[0].y(), q[1].x(), q[1].y(), q[2].x(), q[2].y(), q[3].x(), q[3].y()});
      }
  }
  const QPointF up = toDevice.map(QPointF(cell[0] + ux, cell[1] + uy)) - toDevice.map(QPointF(cell[0], cell[1]));
  for (size_t i = 0; i < n; ++i) {
    if (!(width[i] > 0)) continue;
    const QPointF o(cell[0] + bx * at[i] / length, cell[1] + by * at[i] / length);
    const QPointF start = toDevice.map(o);
    const QPointF along = toDevice.map(o + QPointF(bx * width[i] / length, by * width[i] / length)) - start;
    run.chars.push_back(LayerChar{text[i], start.x(), start.y(), along.x(), along.y(), up.x(), up.y()});
  }
  if (!run.chars.empty()) layer_.back().runs.push_back(std::move(run));
  layer_.back().dpi = painter_.device() ? painter_.device()->logicalDpiX() : 0;
}

void PainterOutput::Figures(const DCObject& dc, const std::vector<DCObject::PathFigure>& figures, bool fill) {
  QPainterPath all, closedOnly;
  auto trace = [](QPainterPath& p, const DCObject::PathFigure& f) {
    p.moveTo(f.xy[0], f.xy[1]);
    for (size_t i = 2, k = 0; i + 1 < f.xy.size(); i += 2, ++k) {
      if (k < f.curve.size() && f.curve[k] == 1 && i + 5 < f.xy.size()) {
        p.cubicTo(f.xy[i], f.xy[i + 1], f.xy[i + 2], f.xy[i + 3], f.xy[i + 4], f.xy[i + 5]);
        i += 4;
        k += 2;
      } else {
        p.lineTo(f.xy[i], f.xy[i + 1]);
      }
    }
    if (f.closed) p.closeSubpath();
  };
  for (const auto& f : figures) {
    if (f.xy.size() < 4) continue;  // a lone point draws nothing
    trace(all, f);
    if (f.closed) trace(closedOnly, f);
  }
  const Qt::FillRule rule = dc.st.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  all.setFillRule(rule);
  closedOnly.setFillRule(rule);
  if (fill) FillArea(dc, closedOnly, dc.st.brush.get(), false);
  StrokeOutline(dc, all);
}

void PainterOutput::BrushRect(const DCObject& dc, int64_t l, int64_t t, int64_t r, int64_t b, DWORD rop,
                              const BrushObject* brush) {
  if (Rop3ReadsDest(rop)) return;
  QPainterPath area;
  area.addRect(QRectF(double(l), double(t), double(r - l), double(b - t)).normalized());
  BrushObject solid;
  switch ((rop >> 16) & 0xFF) {
    case 0xF0: FillArea(dc, area, brush, true, R2_COPYPEN); return;
    case 0x00: solid.color = 0; break;
    case 0xFF: solid.color = 0xFFFFFF; break;
    case 0x0F:
      if (!brush || brush->style != BS_SOLID) return;
      solid.color = ~brush->color & 0xFFFFFF;
      break;
    default: return;
  }
  FillArea(dc, area, &solid, true, R2_COPYPEN);
}

void PainterOutput::Image(const DCObject& dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int w, int h,
                          const std::vector<COLORREF>& px, const std::vector<uint8_t>& alpha, DWORD rop) {
  if (Rop3ReadsDest(rop)) return;
  const uint32_t code = (rop >> 16) & 0xFF;
  if (code != 0xCC && code != 0x33) return;
  QPainterPath clip;
  if (!ClipPath(dc, &clip)) return;
  QImage img(w, h, QImage::Format_ARGB32);
  if (img.isNull()) return;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      size_t i = size_t(y) * size_t(w) + size_t(x);
      COLORREF c = code == 0x33 ? ~px[i] : px[i];
      row[x] = qRgba(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), alpha[i]);
    }
  }
  if (dc.st.hasClip) {
    // The SVG generator ignores clipping: the clip region also goes into the image's alpha.
    QPainter mask(&img);
    mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    mask.scale(double(w) / double(x1 - x0), double(h) / double(y1 - y0));
    mask.translate(-double(x0), -double(y0));
    mask.fillPath(clip, Qt::black);
    mask.end();
    painter_.setClipPath(clip);
  }
  painter_.drawImage(QRectF(double(x0), double(y0), double(x1 - x0), double(y1 - y0)), img);
  painter_.setClipping(false);
}

// The DC's clip region as a path; false when it lets nothing through.
bool PainterOutput::ClipPath(const DCObject& dc, QPainterPath* out) const {
  if (!dc.st.hasClip) return true;
  if (dc.st.clip.Empty()) return false;
  QRegion region;
  for (const auto& band : dc.st.clip.bands)
    for (const auto& s : band.spans) region += QRect(s.x0, band.y0, s.x1 - s.x0, band.y1 - band.y0);
  out->addRegion(region);
  return true;
}

// Draws `shape` filled with `brush` (pen or fill), cut to the clip region by geometry so
// that every output format honours it.
void PainterOutput::Draw(const DCObject& dc, const QPainterPath& shape, const QPen& pen, const QBrush& brush) {
  QPainterPath clip;
  if (!ClipPath(dc, &clip)) return;
  if (dc.st.hasClip) {
    QRectF box = shape.controlPointRect();
    double grow = pen.style() == Qt::NoPen ? 0 : std::max(1.0, pen.widthF()) * 4;
    box.adjust(-grow, -grow, grow, grow);
    if (!clip.contains(box)) {
      if (pen.style() != Qt::NoPen && options_.hairline && pen.widthF() == 0) {
        // A hairline stays a line: the device clips it.
        painter_.save();
        painter_.setClipPath(clip);
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPath(shape);
        painter_.restore();
        return;
      }
      QPainterPath area = shape;
      if (pen.style() != Qt::NoPen) {
        QPainterPathStroker stroker(pen);
        stroker.setWidth(std::max(1.0, pen.widthF()));
        area = stroker.createStroke(shape);
        area.setFillRule(Qt::WindingFill);
      }
      painter_.fillPath(area.intersected(clip), pen.style() != Qt::NoPen ? pen.brush() : brush);
      return;
    }
  }
  painter_.setPen(pen);
  painter_.setBrush(pen.style() == Qt::NoPen ? brush : QBrush(Qt::NoBrush));
  painter_.drawPath(shape);
}

void PainterOutput::FillArea(const DCObject& dc, const QPainterPath& area, const BrushObject* b, bool opaqueHatch,
                             int rop) {
  if (area.isEmpty() || !b || b->style == BS_NULL) return;
  if (rop < 0) rop = dc.st.rop2;
  COLORREF color;
  if (!Rop2Ink(rop, b->color, &color)) return;
  if (b->style == BS_SOLID || rop != R2_COPYPEN) {
    Draw(dc, area, QPen(Qt::NoPen), QBrush(ToQColor(color)));
    return;
  }
  TextureFill(dc, area, b, opaqueHatch || dc.st.bkMode == OPAQUE);
}

// Hatched and pattern brushes: their pixels over the figure, cut to it and to the clip
// region, as one image (the formats' own pattern brushes need a running GUI).
void PainterOutput::TextureFill(const DCObject& dc, const QPainterPath& area, const BrushObject* b, bool opaque) {
  QPainterPath shape = area;
  QPainterPath clip;
  if (!ClipPath(dc, &clip)) return;
  if (dc.st.hasClip) shape = shape.intersected(clip);
  QRect box = shape.boundingRect().toAlignedRect().intersected(bounds_);
  if (box.isEmpty()) return;
  QImage img(box.size(), QImage::Format_ARGB32);
  for (int y = 0; y < box.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < box.width(); ++x) {
      COLORREF c = 0;
      bool ink = BrushPixel(dc.st, b, box.left() + x, box.top() + y, opaque, &c);
      row[x] = ink ? qRgba(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), 255) : 0;
    }
  }
  {
    QPainter mask(&img);
    mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    mask.translate(-box.left(), -box.top());
    mask.fillPath(shape, Qt::black);
  }
  painter_.drawImage(box.topLeft(), img);
}

void PainterOutput::StrokeOutline(const DCObject& dc, const QPainterPath& path) {
  const PenObject* p = dc.st.pen.get();
  if (path.isEmpty() || !p || p->kind() == PS_NULL) return;
  COLORREF color;
  if (!Rop2Ink(dc.st.rop2, p->color, &color)) return;
  double m[6];
  dc.Matrix(m);
  double det = std::fabs(m[0] * m[3] - m[1] * m[2]);
  const double scale = std::isfinite(det) && det > 0 ? std::sqrt(det) : 1.0;
  QPen pen(ToQColor(color));
  std::vector<double> dashes;  // in device pixels
  double width = 1;
  if (p->geometric()) {
    width = std::max(1.0, p->width * scale);
    switch (p->style & PS_ENDCAP_MASK) {
      case PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
      case PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
      default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (p->style & PS_JOIN_MASK) {
      case PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
      case PS_JOIN_MITER: pen.setJoinStyle(Qt::MiterJoin); break;
      default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    switch (p->kind()) {
      case PS_DASH: dashes = {3 * width, width}; break;
      case PS_DOT: dashes = {width, width}; break;
      case PS_DASHDOT: dashes = {3 * width, width, width, width}; break;
      case PS_DASHDOTDOT: dashes = {3 * width, width, width, width, width, width}; break;
      default: break;
    }
  } else {
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (p->kind()) {
      case PS_DASH: dashes = {18, 6}; break;
      case PS_DOT: dashes = {3, 3}; break;
      case PS_DASHDOT: dashes = {9, 6, 3, 6}; break;
      case PS_DASHDOTDOT: dashes = {9, 3, 3, 3, 3, 3}; break;
      case PS_ALTERNATE: dashes = {1, 1}; break;
      default: break;
    }
  }
  if (p->kind() == PS_USERSTYLE)
    for (DWORD e : p->user) dashes.push_back(p->geometric() ? e * scale : double(e));
  pen.setWidthF(!p->geometric() && options_.hairline ? 0.0 : width);
  if (!dashes.empty()) {
    // An odd pattern repeats with ink and gaps swapped.
    if (dashes.size() % 2) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
    QList<qreal> pattern;
    for (double d : dashes) pattern.push_back(std::max(d, 0.01) / width);
    if (dc.st.bkMode == OPAQUE) {
      QPen gap = pen;
      gap.setColor(ToQColor(dc.st.bkColor));
      Draw(dc, path, gap, QBrush());
    }
    pen.setDashPattern(pattern);
  }
  Draw(dc, path, pen, QBrush());
}

}  // namespace brask::gdi
