// Enhanced-metafile DCs that record what the primitives draw as vector graphics
// in an SVG (QSvgGenerator) or PDF (QPdfWriter) file.
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPainterPathStroker>
#include <QtGui/QPdfWriter>
#include <QtGui/QRegion>
#include <QtSvg/QSvgGenerator>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "gdi/gdiinternal.h"
#include "win/codepage.h"
#include "win/winerror.h"

namespace gdimeta_detail {

using brask::gdi::BrushObject;
using brask::gdi::DCObject;
using brask::gdi::PenObject;

// The pixel buffer behind a metafile DC serves only the raster queries; bounded.
constexpr int64_t kMaxPixels = int64_t(1) << 22;
constexpr int kDefaultWidth = 1024, kDefaultHeight = 768;

QColor ToColor(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// True when a ternary raster operation reads the destination (XOR kinds among them):
// such operations have no vector form and are not recorded.
bool Rop3ReadsDest(DWORD rop) {
  const uint32_t c = (rop >> 16) & 0xFF;
  return ((c >> 1) ^ c) & 0x55;
}

// Colour of ink under a binary raster operation; false when the operation depends on
// what is already there (XOR, merge, mask, no-op) and is not recorded.
bool Rop2Ink(int rop, COLORREF in, COLORREF* out) {
  switch (rop) {
    case R2_COPYPEN: *out = in & 0xFFFFFF; return true;
    case R2_NOTCOPYPEN: *out = ~in & 0xFFFFFF; return true;
    case R2_BLACK: *out = 0; return true;
    case R2_WHITE: *out = 0xFFFFFF; return true;
    default: return false;
  }
}

class MetaOutput : public brask::gdi::VectorOutput {
 public:
  ~MetaOutput() override { Finish(); }

  // Opens the file and starts painting; false when the file cannot be written.
  bool Start(const std::string& utf8Path, bool pdf, int width, int height, int dpi, double ox, double oy,
             const QString& title, const QString& app) {
    file_ = std::make_unique<QFile>(QString::fromUtf8(utf8Path.data(), qsizetype(utf8Path.size())));
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    bool ok;
    if (pdf) {
      pdf_ = std::make_unique<QPdfWriter>(file_.get());
      pdf_->setResolution(dpi);
      pdf_->setTitle(title);
      pdf_->setCreator(app);
      QPageLayout layout(QPageSize(QSizeF(width * 25.4 / dpi, height * 25.4 / dpi), QPageSize::Millimeter),
                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
      pdf_->setPageLayout(layout);
      ok = painter_.begin(pdf_.get());
    } else {
      svg_ = std::make_unique<QSvgGenerator>();
      svg_->setOutputDevice(file_.get());
      svg_->setSize(QSize(width, height));
      svg_->setViewBox(QRect(0, 0, width, height));
      svg_->setResolution(dpi);
      svg_->setTitle(title);
      svg_->setDescription(app);
      ok = painter_.begin(svg_.get());
    }
    if (!ok) {
      // Nothing half-written stays behind.
      pdf_.reset();
      svg_.reset();
      file_->remove();
      file_.reset();
      return false;
    }
    painter_.translate(-ox, -oy);
    ox_ = ox;
    oy_ = oy;
    width_ = width;
    height_ = height;
    return true;
  }

  // Ends painting and closes the file; false when anything failed to be written.
  bool Finish() {
    if (!file_) return false;
    bool ok = !painter_.isActive() || painter_.end();
    pdf_.reset();
    svg_.reset();
    ok = ok && file_->error() == QFileDevice::NoError && file_->flush();
    file_->close();
    ok = ok && file_->error() == QFileDevice::NoError;
    file_.reset();
    return ok;
  }

  void Figures(const DCObject& dc, const std::vector<DCObject::PathFigure>& figures, bool fill) override {
    QPainterPath all, closedOnly;
    for (const auto& f : figures) {
      if (f.xy.size() < 2) continue;
      QPainterPath p;
      p.moveTo(f.xy[0], f.xy[1]);
      for (size_t i = 2; i + 1 < f.xy.size(); i += 2) p.lineTo(f.xy[i], f.xy[i + 1]);
      if (f.closed) {
        p.closeSubpath();
        closedOnly.addPath(p);
      }
      all.addPath(p);
    }
    const Qt::FillRule rule = dc.st.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    all.setFillRule(rule);
    closedOnly.setFillRule(rule);
    if (fill) FillArea(dc, closedOnly, dc.st.brush.get(), false);
    StrokeOutline(dc, all);
  }

  void BrushRect(const DCObject& dc, int64_t l, int64_t t, int64_t r, int64_t b, DWORD rop,
                 const BrushObject* brush) override {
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

  void Image(const DCObject& dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int w, int h,
             const std::vector<COLORREF>& px, const std::vector<uint8_t>& alpha, DWORD rop) override {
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

 private:
  // The DC's clip region as a path; false when it lets nothing through.
  bool ClipPath(const DCObject& dc, QPainterPath* out) const {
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
  void Draw(const DCObject& dc, const QPainterPath& shape, const QPen& pen, const QBrush& brush) {
    QPainterPath clip;
    if (!ClipPath(dc, &clip)) return;
    if (dc.st.hasClip) {
      QRectF box = shape.controlPointRect();
      double grow = pen.style() == Qt::NoPen ? 0 : std::max(1.0, pen.widthF()) * 4;
      box.adjust(-grow, -grow, grow, grow);
      if (!clip.contains(box)) {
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

  void FillArea(const DCObject& dc, const QPainterPath& area, const BrushObject* b, bool opaqueHatch,
                int rop = -1) {
    if (area.isEmpty() || !b || b->style == BS_NULL) return;
    if (rop < 0) rop = dc.st.rop2;
    COLORREF color;
    if (!Rop2Ink(rop, b->color, &color)) return;
    if (b->style == BS_SOLID || rop != R2_COPYPEN) {
      Draw(dc, area, QPen(Qt::NoPen), QBrush(ToColor(color)));
      return;
    }
    TextureFill(dc, area, b, opaqueHatch || dc.st.bkMode == OPAQUE);
  }

  // Hatched and pattern brushes: their pixels over the figure, cut to it and to the clip
  // region, as one image (the formats' own pattern brushes need a running GUI).
  void TextureFill(const DCObject& dc, const QPainterPath& area, const BrushObject* b, bool opaque) {
    QPainterPath shape = area;
    QPainterPath clip;
    if (!ClipPath(dc, &clip)) return;
    if (dc.st.hasClip) shape = shape.intersected(clip);
    QRect box = shape.boundingRect().toAlignedRect().intersected(QRect(int(std::floor(ox_)), int(std::floor(oy_)),
                                                                        width_ + 1, height_ + 1));
    if (box.isEmpty()) return;
    QImage img(box.size(), QImage::Format_ARGB32);
    for (int y = 0; y < box.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < box.width(); ++x) {
        COLORREF c = 0;
        bool ink = brask::gdi::BrushPixel(dc.st, b, box.left() + x, box.top() + y, opaque, &c);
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

  void StrokeOutline(const DCObject& dc, const QPainterPath& path) {
    const PenObject* p = dc.st.pen.get();
    if (path.isEmpty() || !p || p->kind() == PS_NULL) return;
    COLORREF color;
    if (!Rop2Ink(dc.st.rop2, p->color, &color)) return;
    double m[6];
    dc.Matrix(m);
    double det = std::fabs(m[0] * m[3] - m[1] * m[2]);
    const double scale = std::isfinite(det) && det > 0 ? std::sqrt(det) : 1.0;
    QPen pen(ToColor(color));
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
    pen.setWidthF(width);
    if (!dashes.empty()) {
      // An odd pattern repeats with ink and gaps swapped.
      if (dashes.size() % 2) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
      QList<qreal> pattern;
      for (double d : dashes) pattern.push_back(std::max(d, 0.01) / width);
      if (dc.st.bkMode == OPAQUE) {
        QPen gap = pen;
        gap.setColor(ToColor(dc.st.bkColor));
        Draw(dc, path, gap, QBrush());
      }
      pen.setDashPattern(pattern);
    }
    Draw(dc, path, pen, QBrush());
  }

  std::unique_ptr<QFile> file_;
  std::unique_ptr<QSvgGenerator> svg_;
  std::unique_ptr<QPdfWriter> pdf_;
  QPainter painter_;
  double ox_ = 0, oy_ = 0;  // device position of the picture's top left
  int width_ = 1, height_ = 1;
};

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}

}  // namespace gdimeta_detail

HDC CreateEnhMetaFileA(HDC hdcRef, LPCSTR lpFilename, const RECT* lprc, LPCSTR lpDesc) {
  using namespace gdimeta_detail;
  // Seam: a metafile held in memory (no file name) must give back EMF records
  // (PlayEnhMetaFile, GetEnhMetaFileBits); it waits for the EMF record writer
  // and the metafile handles over EMF bytes, which come with metafile pictures
  // and the image and clipboard output. SVG or PDF under a metafile handle
  // would be another format under that name.
  if (!lpFilename || !*lpFilename) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string name(lpFilename);
  const bool pdf = EndsWith(name, ".pdf");
  if (!pdf && !EndsWith(name, ".svg")) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  brask::GdiDeviceInfo ref;
  if (hdcRef) {
    auto r = brask::gdi::LookupDC(hdcRef);
    if (!r) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    ref = r->info;
  }
  int dpi = std::max(1, ref.dpiX);
  double ox = 0, oy = 0;
  int width = hdcRef ? ref.width : kDefaultWidth, height = hdcRef ? ref.height : kDefaultHeight;
  auto fromFrame = [&](int d) {
    width = int(std::ceil(double(lprc->right - lprc->left) * d / 2540.0));
    height = int(std::ceil(double(lprc->bottom - lprc->top) * d / 2540.0));
    ox = double(lprc->left) * d / 2540.0;
    oy = double(lprc->top) * d / 2540.0;
  };
  if (lprc) {
    if (int64_t(lprc->right) - lprc->left <= 0 || int64_t(lprc->bottom) - lprc->top <= 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    fromFrame(dpi);
  }
  // A large picture gets a coarser device so that the pixel buffer stays bounded.
  if (int64_t(width) * height > kMaxPixels) {
    double f = std::sqrt(double(kMaxPixels) / (double(width) * height));
    int reduced = std::max(1, int(std::floor(dpi * f)));
    if (lprc) {
      dpi = reduced;
      fromFrame(dpi);
    } else {
      width = std::max(1, int(width * f));
      height = std::max(1, int(height * f));
    }
  }
  if (width < 1 || height < 1 || int64_t(width) * height > kMaxPixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  QString app, title;
  if (lpDesc) {
    app = QString::fromStdString(brask::Cp932ToUtf8(lpDesc));
    title = QString::fromStdString(brask::Cp932ToUtf8(lpDesc + std::strlen(lpDesc) + 1));
  }
  auto out = std::make_shared<MetaOutput>();
  if (!out->Start(brask::Cp932ToUtf8(name), pdf, width, height, dpi, ox, oy, title.isEmpty() ? app : title, app)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  brask::GdiDeviceInfo info;
  info.technology = DT_METAFILE;
  info.width = width;
  info.height = height;
  info.dpiX = info.dpiY = dpi;
  info.bitsPixel = ref.bitsPixel;
  HDC hdc = brask::CreateDeviceDC(info);
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return nullptr;
  dc->vector = out;
  return hdc;
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
  using namespace gdimeta_detail;
  auto dc = brask::gdi::LookupDC(hdc);
  auto out = dc ? std::dynamic_pointer_cast<MetaOutput>(dc->vector) : nullptr;
  if (!out) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  bool ok = out->Finish();
  dc->vector.reset();
  dc.reset();
  DeleteDC(hdc);
  if (!ok) {
    SetLastError(ERROR_WRITE_FAULT);
    return nullptr;
  }
  return reinterpret_cast<HENHMETAFILE>(brask::gdi::RegisterObject(std::make_shared<brask::gdi::EnhMetaFileObject>()));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE hmf) {
  {
    auto o = brask::gdi::LookupObject(hmf);
    if (!o || o->type != OBJ_ENHMETAFILE) return FALSE;
  }
  return DeleteObject(hmf);
}
