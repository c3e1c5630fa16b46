// Enhanced and Windows metafiles over their record bytes: reading, copying,
// checking, playing (EMF records to SVG by libemf2svg, drawn by QSvgRenderer)
// and translating Windows metafile records into EMF records.
#include <QtCore/QByteArray>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>
#include <QtSvg/QSvgRenderer>
#include <emf2svg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "gdi/gdiinternal.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winerror.h"

namespace gdiemf_detail {

using brask::gdi::EnhMetaFileObject;
using brask::gdi::MetaFileObject;

constexpr size_t kMaxMetafileBytes = size_t(1) << 28;
constexpr uint32_t kEmrHeader = 1, kEmrEof = 14;

uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
  return v;
}
uint16_t Get16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8)); }
void Set32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}

bool ReadFile(LPCSTR name, std::string* out) {
  if (!name || !*name) return false;
  std::ifstream in(brask::OsPath(name), std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (ss.str().size() > kMaxMetafileBytes) return false;
  *out = ss.str();
  return true;
}

bool WriteFile(LPCSTR name, const std::string& bytes) {
  std::ofstream out(brask::OsPath(name), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  return bool(out);
}

// ---- Checking EMF records ---------------------------------------------------------

// How a record's size is checked: a fixed least size, or a point count at an
// offset with the bytes per point, or a poly-poly layout.
enum class Shape { kFixed, kPoints, kPolyPoly, kText, kExtPen, kFont, kObject, kSelect, kBitmap };
struct RecordRule {
  uint32_t type;
  Shape shape;
  uint32_t size;  // least size (fixed part)
  uint32_t per;   // bytes per point for counted records
};

// The records handed on for playing; everything else (other bitmap records,
// regions, palettes, comments, clipping by paths) is left out.
constexpr RecordRule kRules[] = {
    {2, Shape::kPoints, 28, 8},   {3, Shape::kPoints, 28, 8},    {4, Shape::kPoints, 28, 8},
    {5, Shape::kPoints, 28, 8},   {6, Shape::kPoints, 28, 8},    {7, Shape::kPolyPoly, 32, 8},
    {8, Shape::kPolyPoly, 32, 8}, {9, Shape::kFixed, 16, 0},     {10, Shape::kFixed, 16, 0},
    {11, Shape::kFixed, 16, 0},   {12, Shape::kFixed, 16, 0},    {13, Shape::kFixed, 16, 0},
    {17, Shape::kFixed, 12, 0},   {18, Shape::kFixed, 12, 0},    {19, Shape::kFixed, 12, 0},
    {20, Shape::kFixed, 12, 0},   {21, Shape::kFixed, 12, 0},    {22, Shape::kFixed, 12, 0},
    {24, Shape::kFixed, 12, 0},   {25, Shape::kFixed, 12, 0},    {27, Shape::kFixed, 16, 0},
    {31, Shape::kFixed, 24, 0},   {32, Shape::kFixed, 24, 0},    {33, Shape::kFixed, 8, 0},
    {34, Shape::kFixed, 12, 0},   {35, Shape::kFixed, 32, 0},    {36, Shape::kFixed, 36, 0},
    {37, Shape::kSelect, 12, 0},  {38, Shape::kObject, 28, 0},   {39, Shape::kObject, 24, 0},
    {40, Shape::kSelect, 12, 0},  {41, Shape::kFixed, 28, 0},    {42, Shape::kFixed, 24, 0},
    {43, Shape::kFixed, 24, 0},   {44, Shape::kFixed, 32, 0},    {45, Shape::kFixed, 40, 0},
    {46, Shape::kFixed, 40, 0},   {47, Shape::kFixed, 40, 0},    {54, Shape::kFixed, 16, 0},
    {55, Shape::kFixed, 40, 0},   {57, Shape::kFixed, 12, 0},    {58, Shape::kFixed, 12, 0},
    {59, Shape::kFixed, 8, 0},    {60, Shape::kFixed, 8, 0},     {61, Shape::kFixed, 8, 0},
    {62, Shape::kFixed, 24, 0},   {63, Shape::kFixed, 24, 0},    {64, Shape::kFixed, 24, 0},
    {65, Shape::kFixed, 8, 0},    {68, Shape::kFixed, 8, 0},     {82, Shape::kFont, 104, 0},
    {83, Shape::kText, 76, 1},    {84, Shape::kText, 76, 2},     {85, Shape::kPoints, 28, 4},
    {86, Shape::kPoints, 28, 4},  {87, Shape::kPoints, 28, 4},   {88, Shape::kPoints, 28, 4},
    {89, Shape::kPoints, 28, 4},  {90, Shape::kPolyPoly, 32, 4}, {91, Shape::kPolyPoly, 32, 4},
    {95, Shape::kExtPen, 52, 0},  {81, Shape::kBitmap, 80, 0},   {114, Shape::kBitmap, 108, 0},
};

const RecordRule* RuleOf(uint32_t type) {
  for (const RecordRule& r : kRules)
    if (r.type == type) return &r;
  return nullptr;
}

// Stock objects that may be selected: white brush .. default GUI font.
bool IsStock(uint32_t ih) { return (ih & 0x80000000u) && (ih & 0x7FFFFFFFu) <= 0x13; }

enum class Verdict { kKeep, kDrop, kRefuse };

// Whether the count 32-bit floats from offset off of the record at `at` are numbers.
bool FloatsFinite(const std::string& b, size_t at, uint32_t off, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    float f;
    const uint32_t v = Get32(b, at + off + 4 * i);
    std::memcpy(&f, &v, 4);
    if (!std::isfinite(f)) return false;
  }
  return true;
}

// Whether a stretched bitmap (81) or alpha blend (114) record holds a plain
// device-independent bitmap that lies whole inside it: an information header
// of 40 bytes, uncompressed pixels of 1, 4, 8, 24 or 32 bits with their
// colour table, and a source rectangle inside the bitmap. Anything else is
// left out, the rest of the picture is still played.
bool BitmapFits(const std::string& b, size_t at, uint32_t type, uint32_t size) {
  auto word = [&](uint32_t off) { return Get32(b, at + off); };
  auto value = [&](uint32_t off) { return int32_t(word(off)); };
  const bool blend = type == 114;
  const uint32_t fixed = blend ? 108 : 80;
  const uint32_t usageAt = blend ? 80 : 64, bmiAt = blend ? 84 : 48;
  const int32_t xSrc = value(blend ? 44 : 32), ySrc = value(blend ? 48 : 36);
  const int32_t cxSrc = value(blend ? 100 : 40), cySrc = value(blend ? 104 : 44);
  const uint64_t offBmi = word(bmiAt), cbBmi = word(bmiAt + 4), offBits = word(bmiAt + 8), cbBits = word(bmiAt + 12);
  if (word(usageAt) != DIB_RGB_COLORS) return false;
  if (offBmi < fixed || cbBmi < 40 || offBmi + cbBmi > size || offBits < fixed || offBits + cbBits > size) return false;
  if (blend && !FloatsFinite(b, at, 52, 6)) return false;  // the source transform
  const uint32_t h0 = uint32_t(at + offBmi);
  const int32_t width = int32_t(Get32(b, h0 + 4)), height = int32_t(Get32(b, h0 + 8));
  const uint16_t planes = Get16(b, h0 + 12), bits = Get16(b, h0 + 14);
  const uint32_t compression = Get32(b, h0 + 16), used = Get32(b, h0 + 32);
  constexpr int32_t kSide = 1 << 14;
  if (Get32(b, h0) != 40 || planes != 1 || compression != BI_RGB) return false;
  if (width < 1 || width > kSide || height == 0 || height < -kSide || height > kSide) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  if (blend && bits != 32) return false;
  const uint64_t colours = bits <= 8 ? (used != 0 ? used : (1u << bits)) : used;
  if (bits <= 8 && colours > (1u << bits)) return false;
  if (40 + colours * 4 > cbBmi) return false;
  const uint64_t rows = uint64_t(height < 0 ? -int64_t(height) : height);
  const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
  if (stride * rows > cbBits) return false;
  if (xSrc < 0 || ySrc < 0 || cxSrc < 1 || cySrc < 1) return false;
  return int64_t(xSrc) + cxSrc <= width && uint64_t(ySrc) + uint64_t(cySrc) <= rows;
}

// Whether a record of `size` bytes at `at` holds what its type needs.
Verdict CheckRecord(const std::string& b, size_t at, uint32_t type, uint32_t size, uint32_t handles) {
  const RecordRule* rule = RuleOf(type);
  if (!rule) return Verdict::kDrop;
  if (size < rule->size) return rule->shape == Shape::kBitmap ? Verdict::kDrop : Verdict::kRefuse;
  auto word = [&](uint32_t off) { return Get32(b, at + off); };
  switch (rule->shape) {
    case Shape::kFixed: return Verdict::kKeep;
    case Shape::kPoints: {
      const uint64_t need = 28 + uint64_t(word(24)) * rule->per;
      return need <= size ? Verdict::kKeep : Verdict::kRefuse;
    }
    case Shape::kPolyPoly: {
      const uint64_t polys = word(24), points = word(28);
      const uint64_t need = 32 + polys * 4 + points * rule->per;
      if (need > size) return Verdict::kRefuse;
      uint64_t sum = 0;
      for (uint64_t i = 0; i < polys; ++i) sum += word(uint32_t(32 + 4 * i));
      return sum == points ? Verdict::kKeep : Verdict::kRefuse;
    }
    case Shape::kText: {
      const uint64_t chars = word(44), offString = word(48), offDx = word(72), options = word(52);
      if (offString < 76 || offString + chars * rule->per > size) return Verdict::kRefuse;
      const uint64_t dxBytes = chars * ((options & 0x2000) ? 8 : 4);
      if (offDx != 0 && (offDx < 76 || offDx + dxBytes > size)) return Verdict::kRefuse;
      return FloatsFinite(b, at, 28, 2) ? Verdict::kKeep : Verdict::kRefuse;  // scales must be numbers
    }
    case Shape::kExtPen: {
      const uint64_t entries = word(48);
      if (52 + entries * 4 > size) return Verdict::kRefuse;
      // Pattern pens carry bitmaps.
      if (word(16) != 0 || word(24) != 0 || word(36) == 3 || word(36) >= 5) return Verdict::kDrop;
      [[fallthrough]];
    }
    case Shape::kFont:
    case Shape::kObject: {
      const uint32_t ih = word(8);
      return ih >= 1 && ih < handles ? Verdict::kKeep : Verdict::kRefuse;
    }
    case Shape::kSelect: {
      const uint32_t ih = word(8);
      if (type == 40 && IsStock(ih)) return Verdict::kDrop;
      return (ih >= 1 && ih < handles) || IsStock(ih) ? Verdict::kKeep : Verdict::kRefuse;
    }
    case Shape::kBitmap: return BitmapFits(b, at, type, size) ? Verdict::kKeep : Verdict::kDrop;
  }
  return Verdict::kRefuse;
}

// The transform records must hold numbers.
bool FiniteFloats(const std::string& b, size_t at, uint32_t type) {
  return (type != 35 && type != 36) || FloatsFinite(b, at, 8, 6);
}

// Text records keep only the opaque and clipped options (the others change
// how the converter reads the string), and their characters are printable:
// controls and lone surrogates become spaces.
void CleanText(std::string* body, size_t at, bool wide) {
  std::string& b = *body;
  Set32(b, at + 52, Get32(b, at + 52) & 0x6);
  const uint32_t chars = Get32(b, at + 44), off = Get32(b, at + 48);
  for (uint32_t i = 0; i < chars; ++i) {
    if (!wide) {
      const uint8_t c = uint8_t(b[at + off + i]);
      if (c < 0x20 || c >= 0x7F) b[at + off + i] = ' ';
      continue;
    }
    const size_t p = at + off + 2 * size_t(i);
    const uint16_t c = Get16(b, p);
    if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
      b[p] = ' ';
      b[p + 1] = 0;
    }
  }
}

// Checks EMF bytes and gives the records that are played: a header of 88 bytes
// without description, the known records, the end record. False when the bytes
// are no well-formed enhanced metafile.
bool CleanEmf(const std::string& b, std::string* out) {
  if (b.size() < 88 + 20 || b.size() > kMaxMetafileBytes) return false;
  if (Get32(b, 0) != kEmrHeader || Get32(b, 40) != ENHMETA_SIGNATURE) return false;
  const uint32_t headerSize = Get32(b, 4), total = Get32(b, 48), records = Get32(b, 52);
  const uint32_t handles = Get16(b, 56);
  if (headerSize < 88 || headerSize % 4 || total % 4 || total > b.size() || headerSize > total) return false;
  if (records < 2 || records > total / 8) return false;
  const uint32_t nDesc = Get32(b, 64), offDesc = Get32(b, 68);
  if (nDesc != 0 && (offDesc < 88 || uint64_t(offDesc) + uint64_t(nDesc) * 2 > headerSize)) return false;
  std::string body;
  uint32_t kept = 0;
  size_t at = headerSize;
  for (uint32_t n = 1;; ++n) {
    if (n >= records || at + 8 > total) return false;
    const uint32_t type = Get32(b, at), size = Get32(b, at + 4);
    if (size < 8 || size % 4 || size > total - at) return false;
    if (type == kEmrEof) {
      if (size < 20 || n + 1 != records) return false;
      break;
    }
    if (type == kEmrHeader) return false;
    const Verdict v = CheckRecord(b, at, type, size, handles);
    if (v == Verdict::kRefuse || !FiniteFloats(b, at, type)) return false;
    if (v == Verdict::kKeep) {
      const size_t from = body.size();
      body.append(b, at, size);
      // A face name always ends within its 32 characters.
      if (type == 82) body[from + 102] = body[from + 103] = 0;
      if (type == 83 || type == 84) CleanText(&body, from, type == 84);
      ++kept;
    }
    at += size;
  }
  std::string head = b.substr(0, 88);
  Set32(head, 4, 88);
  Set32(head, 64, 0);
  Set32(head, 68, 0);
  std::string eof;
  for (uint32_t v : {kEmrEof, 20u, 0u, 0u, 20u}) Put32(eof, v);
  Set32(head, 48, uint32_t(88 + body.size() + eof.size()));
  Set32(head, 52, kept + 2);
  *out = head + body + eof;
  return true;
}

HENHMETAFILE MakeEnh(std::string bytes) {
  std::string clean;
  if (!CleanEmf(bytes, &clean)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto o = std::make_shared<EnhMetaFileObject>();
  o->bytes = std::move(bytes);
  return reinterpret_cast<HENHMETAFILE>(brask::gdi::RegisterObject(o));
}

std::shared_ptr<EnhMetaFileObject> LookupEnh(HENHMETAFILE h) {
  auto o = brask::gdi::LookupObject(h);
  if (!o || o->type != OBJ_ENHMETAFILE) return nullptr;
  return std::static_pointer_cast<EnhMetaFileObject>(o);
}

std::shared_ptr<MetaFileObject> LookupWmf(HMETAFILE h) {
  auto o = brask::gdi::LookupObject(h);
  if (!o || o->type != OBJ_METAFILE) return nullptr;
  return std::static_pointer_cast<MetaFileObject>(o);
}

// ---- Playing ----------------------------------------------------------------------

// The SVG document of checked EMF bytes; empty when the converter gives none.
QByteArray EmfToSvg(const std::string& bytes) {
  std::string clean;
  if (!CleanEmf(bytes, &clean)) return {};
  generatorOptions options{};
  char noNamespace[] = "";
  options.nameSpace = noNamespace;
  options.verbose = false;
  options.emfplus = false;
  options.svgDelimiter = true;
  char* svg = nullptr;
  size_t length = 0;
  const int ok = emf2svg(clean.data(), clean.size(), &svg, &length, &options);
  QByteArray doc;
  if (ok && svg) doc = QByteArray(svg, qsizetype(length));
  std::free(svg);
  return doc;
}

// Blends a premultiplied image at device offset (x0, y0) into the DC's pixels,
// inside its clip region.
void Compose(brask::gdi::DCObject& dc, const QImage& img, int x0, int y0) {
  brask::gdi::BeginDCAccess(dc);
  for (int y = 0; y < img.height(); ++y) {
    const int dy = y0 + y;
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb s = row[x];
      const int a = qAlpha(s);
      if (a == 0) continue;
      const int dx = x0 + x;
      if (dc.st.hasClip && !dc.st.clip.Contains(dx, dy)) continue;
      COLORREF& d = brask::gdi::TargetPixel(dc, size_t(dy) * size_t(dc.width) + size_t(dx), false);
      auto mix = [&](int src, int dst) { return std::min(255, src + dst * (255 - a) / 255); };
      d = RGB(mix(qRed(s), GetRValue(d)), mix(qGreen(s), GetGValue(d)), mix(qBlue(s), GetBValue(d)));
    }
  }
  brask::gdi::EndDCAccess(dc);
}

// Hands the image to a recording DC as pixels with straight alpha.
void RecordImage(brask::gdi::DCObject& dc, const QImage& img, int x0, int y0) {
  const QImage straight = img.convertToFormat(QImage::Format_ARGB32);
  std::vector<COLORREF> px(size_t(img.width()) * size_t(img.height()));
  std::vector<uint8_t> alpha(px.size());
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const size_t i = size_t(y) * size_t(img.width()) + size_t(x);
      px[i] = RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
      alpha[i] = uint8_t(qAlpha(row[x]));
    }
  }
  dc.vector->Image(dc, x0, y0, x0 + img.width(), y0 + img.height(), img.width(), img.height(), px, alpha, SRCCOPY);
}

// The SVG renderer asks for smoothed edges; screen drawing is aliased. This
// engine hands every call on to a painter on the image and keeps that
// painter's antialiasing off.
class AliasedEngine : public QPaintEngine {
 public:
  explicit AliasedEngine(QImage* img) : QPaintEngine(QPaintEngine::AllFeatures), img_(img) {}
  bool begin(QPaintDevice*) override {
    if (!target_.begin(img_)) return false;
    target_.setRenderHint(QPainter::Antialiasing, false);
    target_.setRenderHint(QPainter::TextAntialiasing, false);
    return true;
  }
  bool end() override { return target_.end(); }
  void updateState(const QPaintEngineState& s) override {
    const QPaintEngine::DirtyFlags f = s.state();
    if (f & DirtyPen) target_.setPen(s.pen());
    if (f & DirtyBrush) target_.setBrush(s.brush());
    if (f & DirtyBrushOrigin) target_.setBrushOrigin(s.brushOrigin());
    if (f & DirtyFont) target_.setFont(s.font());
    if (f & DirtyBackground) target_.setBackground(s.backgroundBrush());
    if (f & DirtyBackgroundMode) target_.setBackgroundMode(s.backgroundMode());
    if (f & DirtyTransform) target_.setTransform(s.transform());
    if (f & DirtyClipPath) target_.setClipPath(s.clipPath(), s.clipOperation());
    if (f & DirtyClipRegion) target_.setClipRegion(s.clipRegion(), s.clipOperation());
    if (f & DirtyClipEnabled) target_.setClipping(s.isClipEnabled());
    if (f & DirtyCompositionMode) target_.setCompositionMode(s.compositionMode());
    if (f & DirtyOpacity) target_.setOpacity(s.opacity());
    target_.setRenderHint(QPainter::Antialiasing, false);
    target_.setRenderHint(QPainter::TextAntialiasing, false);
  }
  void drawPath(const QPainterPath& path) override { target_.drawPath(path); }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    if (mode == PolylineMode) {
      target_.drawPolyline(points, count);
      return;
    }
    target_.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
  }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { target_.drawPixmap(r, pm, sr); }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override {
    target_.drawImage(r, image, sr);
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override { target_.drawTextItem(p, item); }
  Type type() const override { return QPaintEngine::User; }

 private:
  QImage* img_;
  QPainter target_;
};

class AliasedDevice : public QPaintDevice {
 public:
  explicit AliasedDevice(QImage* img) : img_(img), engine_(img) {}
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return img_->width();
      case PdmHeight: return img_->height();
      case PdmWidthMM: return img_->widthMM();
      case PdmHeightMM: return img_->heightMM();
      case PdmNumColors: return 0;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmPhysicalDpiX: return img_->logicalDpiX();
      case PdmDpiY:
      case PdmPhysicalDpiY: return img_->logicalDpiY();
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  QImage* img_;
  mutable AliasedEngine engine_;
};

// Text needs the font database, which only a GUI application has: without one
// the text elements are left out.
QByteArray WithoutText(QByteArray svg) {
  for (qsizetype at = svg.indexOf("<text"); at >= 0; at = svg.indexOf("<text", at)) {
    const qsizetype end = svg.indexOf("</text>", at);
    svg.remove(at, end < 0 ? svg.size() - at : end + 7 - at);
  }
  return svg;
}

bool Play(brask::gdi::DCObject& dc, const QByteArray& doc, const RECT& r) {
  const QByteArray svg = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? doc : WithoutText(doc);
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return false;
  const QRectF view = renderer.viewBoxF();
  if (!(view.width() > 0) || !(view.height() > 0)) return false;
  double m[6];
  dc.Matrix(m);
  const QTransform toDevice(m[0], m[1], m[2], m[3], m[4], m[5]);
  // The picture's frame onto the rectangle (logical units), then to the device.
  QTransform t = QTransform::fromTranslate(r.left, r.top);
  t = QTransform::fromScale(double(r.right - r.left) / view.width(), double(r.bottom - r.top) / view.height()) * t;
  t = t * toDevice;
  const QRectF box = t.mapRect(QRectF(0, 0, view.width(), view.height()));
  const QRect area = box.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(QRect(0, 0, dc.width, dc.height));
  if (area.isEmpty()) return true;
  QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return false;
  img.fill(Qt::transparent);
  {
    AliasedDevice device(&img);
    QPainter p(&device);
    p.setTransform(t * QTransform::fromTranslate(-area.left(), -area.top()));
    renderer.render(&p, QRectF(0, 0, view.width(), view.height()));
  }
  if (dc.vector)
    RecordImage(dc, img, area.left(), area.top());
  else
    Compose(dc, img, area.left(), area.top());
  return true;
}

// ---- Windows metafiles --------------------------------------------------------------

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

// WMF bytes without a placeable header; false when the header does not fit.
bool WmfBody(const std::string& in, std::string* out) {
  size_t at = 0;
  if (in.size() >= 22 && Get32(in, 0) == kPlaceableKey) at = 22;
  if (in.size() < at + 18) return false;
  const uint16_t type = Get16(in, at), words = Get16(in, at + 2), version = Get16(in, at + 4);
  if ((type != 1 && type != 2) || words != 9 || (version != 0x100 && version != 0x300)) return false;
  *out = in.substr(at);
  return true;
}

// EMF records written from WMF records.
class WmfTranslator {
 public:
  explicit WmfTranslator(const std::string& wmf) : w_(wmf) {}

  bool Run(const METAFILEPICT* mfp, std::string* emf) {
    objects_.assign(Get16(w_, 10), 0);
    Emit(17, {8});  // MM_ANISOTROPIC
    size_t at = 18;
    bool ended = false;
    while (at + 6 <= w_.size()) {
      const uint64_t words = Get32(w_, at);
      const uint16_t fn = Get16(w_, at + 4);
      if (words < 3 || words * 2 > w_.size() - at) return false;
      if (fn == 0) {
        ended = true;
        break;
      }
      if (!Record(fn, at + 6, size_t(words * 2 - 6))) return false;
      at += size_t(words * 2);
    }
    if (!ended || records_ == 1) return false;
    *emf = Header(mfp) + body_;
    std::string eof;
    for (uint32_t v : {14u, 20u, 0u, 0u, 20u}) Put32(eof, v);
    *emf += eof;
    return true;
  }

 private:
  int16_t P(size_t i) const { return int16_t(Get16(w_, at_ + 2 * i)); }
  bool Has(size_t n) const { return n * 2 <= len_; }

  void Emit(uint32_t type, const std::vector<int32_t>& params) {
    Put32(body_, type);
    Put32(body_, uint32_t(8 + 4 * params.size()));
    for (int32_t v : params) Put32(body_, uint32_t(v));
    ++records_;
  }
  void EmitRaw(uint32_t type, const std::string& data) {
    Put32(body_, type);
    Put32(body_, uint32_t(8 + data.size()));
    body_ += data;
    ++records_;
  }
  int32_t Colour(size_t i) const { return int32_t((uint16_t(P(i)) | (uint32_t(uint16_t(P(i + 1))) << 16)) & 0xFFFFFF); }

  // The WMF object slot taken by a new object, as an EMF handle (slot + 1).
  int32_t NewObject() {
    for (size_t i = 0; i < objects_.size(); ++i)
      if (!objects_[i]) {
        objects_[i] = 1;
        return int32_t(i + 1);
      }
    return -1;
  }

  bool Record(uint16_t fn, size_t at, size_t len) {
    at_ = at;
    len_ = len;
    switch (fn) {
      case 0x020B: return Has(2) && (Emit(10, {P(1), P(0)}), Track(P(1), P(0), &org_), true);  // SetWindowOrg
      case 0x020C: return Has(2) && (Emit(9, {P(1), P(0)}), Track(P(1), P(0), &ext_), true);   // SetWindowExt
      case 0x020D: return Has(2) && (Emit(12, {P(1), P(0)}), true);                            // SetViewportOrg
      case 0x020E: return Has(2) && (Emit(11, {P(1), P(0)}), true);                            // SetViewportExt
      case 0x0103: return Has(1) && (Emit(17, {P(0)}), true);                                  // SetMapMode
      case 0x0102: return Has(1) && (Emit(18, {P(0)}), true);                                  // SetBkMode
      case 0x0106: return Has(1) && (Emit(19, {P(0)}), true);                                  // SetPolyFillMode
      case 0x0104: return Has(1) && (Emit(20, {P(0)}), true);                                  // SetROP2
      case 0x0107: return Has(1) && (Emit(21, {P(0)}), true);                                  // SetStretchBltMode
      case 0x012E: return Has(1) && (Emit(22, {uint16_t(P(0))}), true);                        // SetTextAlign
      case 0x0209: return Has(2) && (Emit(24, {Colour(0)}), true);                             // SetTextColor
      case 0x0201: return Has(2) && (Emit(25, {Colour(0)}), true);                             // SetBkColor
      case 0x001E: return Emit(33, {}), true;                                                  // SaveDC
      case 0x0127: return Has(1) && (Emit(34, {P(0)}), true);                                  // RestoreDC
      case 0x0214: return Has(2) && (Emit(27, {P(1), P(0)}), true);                            // MoveTo
      case 0x0213: return Has(2) && (Emit(54, {P(1), P(0)}), true);                            // LineTo
      case 0x041B: return Box(43);                                                             // Rectangle
      case 0x0418: return Box(42);                                                             // Ellipse
      case 0x061C: return Has(6) && (Emit(44, {P(5), P(4), P(3), P(2), P(1), P(0)}), true);    // RoundRect
      case 0x0817: return ArcLike(45);
      case 0x0830: return ArcLike(46);
      case 0x081A: return ArcLike(47);
      case 0x0324: return Poly(86);  // Polygon
      case 0x0325: return Poly(87);  // Polyline
      case 0x0538: return PolyPolygon();
      case 0x02FA: return Pen();
      case 0x02FC: return Brush();
      case 0x02FB: return Font();
      case 0x012D: return Select();
      case 0x01F0: return Delete();
      case 0x0521: return TextOut();
      case 0x0A32: return ExtTextOut();
      case 0x0416: return Has(4) && (Emit(30, {P(3), P(2), P(1), P(0)}), true);  // IntersectClipRect
      case 0x0415: return Has(4) && (Emit(29, {P(3), P(2), P(1), P(0)}), true);  // ExcludeClipRect
      case 0x0626:                                                               // Escape
      case 0x0231:                                                               // SetMapperFlags
      case 0x0035:                                                               // RealizePalette
      case 0x0234:                                                               // SelectPalette
      case 0x0037: return true;                                                  // SetRelAbs
      default: return false;
    }
  }

  static void Track(int32_t x, int32_t y, POINT* p) { *p = POINT{x, y}; }

  bool Box(uint32_t type) {
    if (!Has(4)) return false;
    Emit(type, {P(3), P(2), P(1), P(0)});
    return true;
  }
  bool ArcLike(uint32_t type) {
    if (!Has(8)) return false;
    Emit(type, {P(7), P(6), P(5), P(4), P(3), P(2), P(1), P(0)});
    return true;
  }
  bool Poly(uint32_t type) {
    if (!Has(1)) return false;
    const size_t n = uint16_t(P(0));
    if (!Has(1 + 2 * n)) return false;
    std::string d;
    for (int i = 0; i < 4; ++i) Put32(d, 0);  // bounds
    Put32(d, uint32_t(n));
    for (size_t i = 0; i < 2 * n; ++i) Put16(d, uint16_t(P(1 + i)));
    if (d.size() % 4) Put16(d, 0);
    EmitRaw(type, d);
    return true;
  }
  bool PolyPolygon() {
    if (!Has(1)) return false;
    const size_t polys = uint16_t(P(0));
    if (!Has(1 + polys)) return false;
    size_t points = 0;
    for (size_t i = 0; i < polys; ++i) points += uint16_t(P(1 + i));
    if (!Has(1 + polys + 2 * points)) return false;
    std::string d;
    for (int i = 0; i < 4; ++i) Put32(d, 0);
    Put32(d, uint32_t(polys));
    Put32(d, uint32_t(points));
    for (size_t i = 0; i < polys; ++i) Put32(d, uint16_t(P(1 + i)));
    for (size_t i = 0; i < 2 * points; ++i) Put16(d, uint16_t(P(1 + polys + i)));
    if (d.size() % 4) Put16(d, 0);
    EmitRaw(91, d);
    return true;
  }
  bool Pen() {
    if (!Has(5)) return false;
    const int32_t h = NewObject();
    if (h < 0) return false;
    Emit(38, {h, uint16_t(P(0)), P(1), 0, Colour(3)});
    return true;
  }
  bool Brush() {
    if (!Has(4)) return false;
    const int32_t h = NewObject();
    if (h < 0) return false;
    Emit(39, {h, uint16_t(P(0)), Colour(1), uint16_t(P(3))});
    return true;
  }
  bool Font() {
    if (!Has(9)) return false;
    const int32_t h = NewObject();
    if (h < 0) return false;
    std::string d;
    Put32(d, uint32_t(h));
    for (size_t i = 0; i < 5; ++i) Put32(d, uint32_t(int32_t(P(i))));  // height .. weight
    const size_t bytesAt = at_ + 10, bytesEnd = at_ + len_;
    for (size_t i = 0; i < 8; ++i) d.push_back(bytesAt + i < bytesEnd ? w_[bytesAt + i] : 0);
    std::string face;
    for (size_t i = bytesAt + 8; i < bytesEnd && i < bytesAt + 8 + 32 && w_[i]; ++i) face.push_back(w_[i]);
    const std::u16string wide = brask::MultiByteToUtf16(932, face);
    for (size_t i = 0; i < 32; ++i) Put16(d, i < wide.size() && i < 31 ? uint16_t(wide[i]) : 0);
    EmitRaw(82, d);
    return true;
  }
  bool Select() {
    if (!Has(1)) return false;
    const size_t slot = uint16_t(P(0));
    if (slot >= objects_.size() || !objects_[slot]) return false;
    Emit(37, {int32_t(slot + 1)});
    return true;
  }
  bool Delete() {
    if (!Has(1)) return false;
    const size_t slot = uint16_t(P(0));
    if (slot >= objects_.size() || !objects_[slot]) return false;
    objects_[slot] = 0;
    Emit(40, {int32_t(slot + 1)});
    return true;
  }
  // A text record (EXTTEXTOUTW) at (x, y) with CP932 bytes.
  void Text(int32_t x, int32_t y, const std::string& cp932) {
    const std::u16string wide = brask::MultiByteToUtf16(932, cp932);
    std::string d;
    for (int32_t v : {0, 0, -1, -1}) Put32(d, uint32_t(v));
    Put32(d, 1);  // GM_COMPATIBLE
    Put32(d, 0);
    Put32(d, 0);
    Put32(d, uint32_t(x));
    Put32(d, uint32_t(y));
    Put32(d, uint32_t(wide.size()));
    Put32(d, 76);
    Put32(d, 0);
    for (int32_t v : {0, 0, -1, -1}) Put32(d, uint32_t(v));
    Put32(d, 0);
    for (char16_t c : wide) Put16(d, uint16_t(c));
    while (d.size() % 4) d.push_back(0);
    EmitRaw(84, d);
  }
  bool TextOut() {
    if (!Has(1)) return false;
    const size_t n = uint16_t(P(0)), words = (n + 1) / 2;
    if (!Has(1 + words + 2)) return false;
    Text(P(1 + words + 1), P(1 + words), w_.substr(at_ + 2, n));
    return true;
  }
  bool ExtTextOut() {
    if (!Has(4)) return false;
    const int32_t y = P(0), x = P(1);
    const size_t n = uint16_t(P(2));
    const uint16_t options = uint16_t(P(3));
    const size_t skip = (options & 0x0006) ? 4 : 0;
    if (!Has(4 + skip + (n + 1) / 2)) return false;
    Text(x, y, w_.substr(at_ + 2 * (4 + skip), n));
    return true;
  }

  // The header: the frame from the metafile picture's extent (0.01 mm) when it
  // gives one, else from the window extent at 96 dpi; the viewport takes the
  // frame in reference pixels.
  std::string Header(const METAFILEPICT* mfp) {
    const int32_t extX = ext_.x != 0 ? std::abs(ext_.x) : 1000, extY = ext_.y != 0 ? std::abs(ext_.y) : 1000;
    int64_t frameW = int64_t(extX) * 2540 / 96, frameH = int64_t(extY) * 2540 / 96;
    if (mfp && mfp->xExt > 0 && mfp->yExt > 0) frameW = mfp->xExt, frameH = mfp->yExt;
    const int32_t pxW = std::max<int32_t>(1, int32_t(frameW * 96 / 2540)),
                  pxH = std::max<int32_t>(1, int32_t(frameH * 96 / 2540));
    // The viewport goes first, after the map mode.
    std::string vp;
    for (uint32_t v : {11u, 16u}) Put32(vp, v);
    Put32(vp, uint32_t(ext_.x < 0 ? -pxW : pxW));
    Put32(vp, uint32_t(ext_.y < 0 ? -pxH : pxH));
    std::string vorg;
    for (uint32_t v : {9u, 16u}) Put32(vorg, v);
    Put32(vorg, uint32_t(extX));
    Put32(vorg, uint32_t(extY));
    body_.insert(12, vorg + vp);
    records_ += 2;
    std::string h;
    Put32(h, 1);
    Put32(h, 88);
    for (int32_t v : {0, 0, pxW - 1, pxH - 1}) Put32(h, uint32_t(v));
    for (int64_t v : {int64_t(0), int64_t(0), frameW - 1, frameH - 1}) Put32(h, uint32_t(int32_t(v)));
    Put32(h, ENHMETA_SIGNATURE);
    Put32(h, 0x10000);
    Put32(h, uint32_t(88 + body_.size() + 20));
    Put32(h, uint32_t(records_ + 2));
    Put16(h, uint16_t(std::min<size_t>(objects_.size() + 1, 0xFFFF)));
    Put16(h, 0);
    for (int i = 0; i < 3; ++i) Put32(h, 0);
    for (uint32_t v : {1024u, 768u, 270u, 203u}) Put32(h, v);
    return h;
  }

  const std::string& w_;
  std::string body_;
  uint32_t records_ = 0;
  std::vector<uint8_t> objects_;
  size_t at_ = 0, len_ = 0;
  POINT org_{0, 0}, ext_{0, 0};
};

// WMF records written from the EMF records the metafile recorder writes:
// pens, brushes, fonts, their selection and deletion, polylines, polygons,
// rectangles, ellipses and arcs, moves and lines, text and the text and
// background settings. Coordinates stay in the EMF's units (device pixels of
// the reference device), divided down to fit 16 bits; the window maps the
// frame. A null pen and a null brush made first stand for the stock ones.
class EmfToWmf {
 public:
  explicit EmfToWmf(const std::string& emf) : e_(emf) {}

  bool Run(std::string* wmf) {
    const uint32_t headerSize = Get32(e_, 4), total = Get32(e_, 48);
    RECT bounds, frame;
    std::memcpy(&bounds, e_.data() + 8, sizeof bounds);
    std::memcpy(&frame, e_.data() + 24, sizeof frame);
    const int32_t devW = int32_t(Get32(e_, 72)), devH = int32_t(Get32(e_, 76));
    const int32_t mmW = int32_t(Get32(e_, 80)), mmH = int32_t(Get32(e_, 84));
    if (devW <= 0 || devH <= 0 || mmW <= 0 || mmH <= 0) return false;
    // The frame in reference pixels.
    auto px = [](int64_t hundredths, int32_t dev, int32_t mm) { return hundredths * dev / (int64_t(mm) * 100); };
    const int64_t left = px(frame.left, devW, mmW), top = px(frame.top, devH, mmH);
    const int64_t width = std::max<int64_t>(1, px(int64_t(frame.right) - frame.left, devW, mmW) + 1);
    const int64_t height = std::max<int64_t>(1, px(int64_t(frame.bottom) - frame.top, devH, mmH) + 1);
    int64_t reach = std::max({width, height, int64_t(std::llabs(left)) + width, int64_t(std::llabs(top)) + height});
    for (int32_t v : {bounds.left, bounds.top, bounds.right, bounds.bottom}) reach = std::max<int64_t>(reach, std::abs(v));
    div_ = std::max<int64_t>(1, (reach + 32766) / 32767);
    Record(0x0103, {8});  // MM_ANISOTROPIC
    Record(0x020B, {X(top), X(left)});
    Record(0x020C, {X(height), X(width)});
    nullPen_ = NewSlot();
    Record(0x02FA, {PS_NULL, 0, 0, 0, 0});
    nullBrush_ = NewSlot();
    Record(0x02FC, {BS_NULL, 0, 0, 0});
    Record(0x012D, {int16_t(nullPen_)});
    Record(0x012D, {int16_t(nullBrush_)});
    for (size_t at = headerSize; at + 8 <= total;) {
      const uint32_t type = Get32(e_, at), size = Get32(e_, at + 4);
      if (size < 8 || at + size > total) return false;
      if (type == kEmrEof) break;
      if (!Translate(type, at, size)) return false;
      at += size;
    }
    std::string end;
    Put32(end, 3);
    Put16(end, 0);
    body_ += end;
    std::string h;
    Put16(h, 1);  // in memory
    Put16(h, 9);
    Put16(h, 0x0300);
    const uint64_t words = 9 + body_.size() / 2;
    if (words > 0xFFFFFFFFu || slots_.size() > 0xFFFF) return false;
    Put32(h, uint32_t(words));
    Put16(h, uint16_t(slots_.size()));
    Put32(h, max_);
    Put16(h, 0);
    *wmf = h + body_;
    return true;
  }

 private:
  int16_t X(int64_t v) const { return int16_t(std::clamp<int64_t>(v / div_, -32768, 32767)); }
  int32_t I(size_t at) const { return int32_t(Get32(e_, at)); }
  int16_t Word(size_t at) const { return int16_t(Get16(e_, at)); }

  void Record(uint16_t fn, const std::vector<int16_t>& params, const std::string& tail = {}) {
    const uint32_t words = uint32_t(3 + params.size() + tail.size() / 2);
    Put32(body_, words);
    Put16(body_, fn);
    for (int16_t p : params) Put16(body_, uint16_t(p));
    body_ += tail;
    max_ = std::max(max_, words);
  }
  static void Colour(std::vector<int16_t>& p, uint32_t c) {
    p.push_back(int16_t(c & 0xFFFF));
    p.push_back(int16_t((c >> 16) & 0xFF));
  }

  int NewSlot() {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i]) {
        slots_[i] = 1;
        return int(i);
      }
    slots_.push_back(1);
    return int(slots_.size() - 1);
  }
  // A new object for the EMF handle: its slot, or -1 when the handle is taken.
  int Bind(uint32_t ih) {
    if (handles_.count(ih)) return -1;
    const int slot = NewSlot();
    handles_[ih] = slot;
    return slot;
  }

  bool Points(uint16_t fn, size_t at, uint32_t size, bool small) {
    const uint64_t n = Get32(e_, at + 24), per = small ? 4 : 8;
    if (n > 0xFFFF || 28 + n * per > size) return false;
    std::vector<int16_t> p = {int16_t(uint16_t(n))};
    for (uint64_t i = 0; i < n; ++i) {
      const size_t q = at + 28 + size_t(i * per);
      p.push_back(X(small ? Word(q) : I(q)));
      p.push_back(X(small ? Word(q + 2) : I(q + 4)));
    }
    Record(fn, p);
    return true;
  }
  // Rectangle-like records: the box and optional radial points, WMF order reversed.
  bool Box(uint16_t fn, size_t at, int values) {
    std::vector<int16_t> p;
    for (int i = values - 1; i >= 0; --i) p.push_back(X(I(at + 8 + 4 * size_t(i))));
    Record(fn, p);
    return true;
  }

  bool Text(size_t at, uint32_t size) {
    const uint32_t chars = Get32(e_, at + 44), offString = Get32(e_, at + 48), offDx = Get32(e_, at + 72);
    if (offString < 76 || uint64_t(offString) + uint64_t(chars) * 2 > size) return false;
    const bool withDx = offDx >= 76 && uint64_t(offDx) + uint64_t(chars) * 4 <= size;
    // Each character on its own, so that its advance goes to its first byte.
    std::string bytes;
    std::vector<int16_t> dx;
    for (uint32_t i = 0; i < chars; ++i) {
      std::u16string one(1, char16_t(Get16(e_, at + offString + 2 * size_t(i))));
      if (one[0] >= 0xD800 && one[0] <= 0xDBFF && i + 1 < chars) {
        one.push_back(char16_t(Get16(e_, at + offString + 2 * size_t(i + 1))));
      }
      int64_t advance = 0;
      for (size_t k = 0; k < one.size(); ++k)
        if (withDx) advance += I(at + offDx + 4 * size_t(i + k));
      i += uint32_t(one.size() - 1);
      const std::string mb = brask::Utf16ToMultiByte(932, one);
      for (size_t k = 0; k < mb.size(); ++k) dx.push_back(k == 0 ? X(advance) : 0);
      bytes += mb;
    }
    if (bytes.size() > 0x7FFF) return false;
    std::string tail = bytes;
    if (tail.size() % 2) tail.push_back(0);
    if (withDx)
      for (int16_t d : dx) Put16(tail, uint16_t(d));
    Record(0x0A32, {X(I(at + 40)), X(I(at + 36)), int16_t(bytes.size()), 0}, tail);
    return true;
  }

  bool Font(size_t at, uint32_t size) {
    if (size < 104) return false;
    const int slot = Bind(Get32(e_, at + 8));
    if (slot < 0) return false;
    std::vector<int16_t> p;
    p.push_back(X(I(at + 12)));  // height
    p.push_back(X(I(at + 16)));  // width
    for (size_t off : {20u, 24u, 28u}) p.push_back(int16_t(std::clamp(I(at + off), -32768, 32767)));
    std::string tail(e_, at + 32, 8);  // italic .. pitch and family
    std::u16string face;
    for (size_t i = 0; i < 32; ++i) {
      const char16_t c = char16_t(Get16(e_, at + 40 + 2 * i));
      if (c == 0) break;
      face.push_back(c);
    }
    std::string name = brask::Utf16ToMultiByte(932, face);
    if (name.size() > 31) name.resize(31);
    tail += name;
    tail.push_back(0);
    if (tail.size() % 2) tail.push_back(0);
    Record(0x02FB, p, tail);
    return true;
  }

  bool Select(uint32_t ih) {
    if (ih & 0x80000000u) {
      const uint32_t stock = ih & 0x7FFFFFFFu;
      if (stock == NULL_PEN) Record(0x012D, {int16_t(nullPen_)});
      if (stock == NULL_BRUSH) Record(0x012D, {int16_t(nullBrush_)});
      return true;  // other stock objects have no Windows metafile form
    }
    auto it = handles_.find(ih);
    if (it == handles_.end()) return false;
    Record(0x012D, {int16_t(it->second)});
    return true;
  }
  // Deleting a handle that holds no object does nothing.
  bool Delete(uint32_t ih) {
    auto it = handles_.find(ih);
    if (it == handles_.end()) return true;
    Record(0x01F0, {int16_t(it->second)});
    slots_[size_t(it->second)] = 0;
    handles_.erase(it);
    return true;
  }

  bool Translate(uint32_t type, size_t at, uint32_t size) {
    const RecordRule* rule = RuleOf(type);
    if (rule && size < rule->size) return false;
    switch (type) {
      case 3: return Points(0x0324, at, size, false);   // polygon
      case 4: return Points(0x0325, at, size, false);   // polyline
      case 86: return Points(0x0324, at, size, true);   // polygon16
      case 87: return Points(0x0325, at, size, true);   // polyline16
      case 42: return Box(0x0418, at, 4);               // ellipse
      case 43: return Box(0x041B, at, 4);               // rectangle
      case 45: return Box(0x0817, at, 8);               // arc
      case 46: return Box(0x0830, at, 8);               // chord
      case 47: return Box(0x081A, at, 8);               // pie
      case 27: return Record(0x0214, {X(I(at + 12)), X(I(at + 8))}), true;  // move
      case 54: return Record(0x0213, {X(I(at + 12)), X(I(at + 8))}), true;  // line
      case 18: return Record(0x0102, {int16_t(I(at + 8))}), true;           // background mode
      case 19: return Record(0x0106, {int16_t(I(at + 8))}), true;           // fill mode
      case 20: return Record(0x0104, {int16_t(I(at + 8))}), true;           // raster operation
      case 22: return Record(0x012E, {int16_t(I(at + 8))}), true;           // text alignment
      case 24:
      case 25: {  // text and background colours
        std::vector<int16_t> p;
        Colour(p, Get32(e_, at + 8));
        Record(type == 24 ? 0x0209 : 0x0201, p);
        return true;
      }
      case 37: return Select(Get32(e_, at + 8));
      case 40: return Delete(Get32(e_, at + 8));
      case 38: {  // pen
        const int slot = Bind(Get32(e_, at + 8));
        if (slot < 0) return false;
        std::vector<int16_t> p = {int16_t(I(at + 12)), X(I(at + 16)), 0};
        Colour(p, Get32(e_, at + 24));
        Record(0x02FA, p);
        return true;
      }
      case 39: {  // brush
        const int slot = Bind(Get32(e_, at + 8));
        if (slot < 0) return false;
        std::vector<int16_t> p = {int16_t(I(at + 12))};
        Colour(p, Get32(e_, at + 16));
        p.push_back(int16_t(I(at + 20)));
        Record(0x02FC, p);
        return true;
      }
      case 82: return Font(at, size);
      case 84: return Text(at, size);
      case 81:
      case 114: return true;  // images are not translated: the Windows metafile holds the rest
      default: return false;
    }
  }

  const std::string& e_;
  std::string body_;
  uint32_t max_ = 3;
  int64_t div_ = 1;
  std::vector<uint8_t> slots_;
  std::map<uint32_t, int> handles_;
  int nullPen_ = 0, nullBrush_ = 0;
};

}  // namespace gdiemf_detail

using namespace gdiemf_detail;

HENHMETAFILE GetEnhMetaFileA(LPCSTR lpName) {
  std::string bytes;
  if (!ReadFile(lpName, &bytes)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return MakeEnh(std::move(bytes));
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE hEnh, LPCSTR lpFileName) {
  auto o = LookupEnh(hEnh);
  if (!o || o->bytes.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (lpFileName && !WriteFile(lpFileName, o->bytes)) {
    SetLastError(ERROR_WRITE_FAULT);
    return nullptr;
  }
  return MakeEnh(o->bytes);
}

UINT GetEnhMetaFileBits(HENHMETAFILE hEMF, UINT nSize, BYTE* lpData) {
  auto o = LookupEnh(hEMF);
  if (!o || o->bytes.empty()) return 0;
  const UINT n = UINT(o->bytes.size());
  if (!lpData) return n;
  if (nSize < n) return 0;
  std::memcpy(lpData, o->bytes.data(), n);
  return n;
}

HENHMETAFILE SetEnhMetaFileBits(UINT nSize, const BYTE* pb) {
  if (!pb || nSize == 0) return nullptr;
  return MakeEnh(std::string(reinterpret_cast<const char*>(pb), nSize));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, LPENHMETAHEADER lpEnhMetaHeader) {
  auto o = LookupEnh(hemf);
  if (!o || o->bytes.empty()) return 0;
  const UINT n = std::min<UINT>(Get32(o->bytes, 4), sizeof(ENHMETAHEADER));
  if (!lpEnhMetaHeader) return n;
  ENHMETAHEADER h{};
  std::memcpy(&h, o->bytes.data(), n);
  const UINT give = std::min(nSize, n);
  std::memcpy(lpEnhMetaHeader, &h, give);
  return give;
}

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect) {
  auto dc = brask::gdi::LookupDC(hdc);
  auto o = LookupEnh(hmf);
  if (!dc || !o || !lprect || o->bytes.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const QByteArray svg = EmfToSvg(o->bytes);
  if (svg.isEmpty()) return FALSE;
  return Play(*dc, svg, *lprect) ? TRUE : FALSE;
}

HMETAFILE SetMetaFileBitsEx(UINT cbBuffer, const BYTE* lpData) {
  if (!lpData || cbBuffer == 0 || cbBuffer > kMaxMetafileBytes) return nullptr;
  std::string body;
  if (!WmfBody(std::string(reinterpret_cast<const char*>(lpData), cbBuffer), &body)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto o = std::make_shared<MetaFileObject>();
  o->bytes = std::move(body);
  return reinterpret_cast<HMETAFILE>(brask::gdi::RegisterObject(o));
}

HMETAFILE GetMetaFileA(LPCSTR lpName) {
  std::string bytes;
  if (!ReadFile(lpName, &bytes)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return SetMetaFileBitsEx(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
}

HMETAFILE CopyMetaFileA(HMETAFILE hmf, LPCSTR lpFileName) {
  auto o = LookupWmf(hmf);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (lpFileName && !WriteFile(lpFileName, o->bytes)) {
    SetLastError(ERROR_WRITE_FAULT);
    return nullptr;
  }
  return SetMetaFileBitsEx(UINT(o->bytes.size()), reinterpret_cast<const BYTE*>(o->bytes.data()));
}

UINT GetMetaFileBitsEx(HMETAFILE hMF, UINT cbBuffer, LPVOID lpData) {
  auto o = LookupWmf(hMF);
  if (!o) return 0;
  const UINT n = UINT(o->bytes.size());
  if (!lpData) return n;
  if (cbBuffer < n) return 0;
  std::memcpy(lpData, o->bytes.data(), n);
  return n;
}

BOOL DeleteMetaFile(HMETAFILE hmf) {
  if (!LookupWmf(hmf)) return FALSE;
  return DeleteObject(hmf);
}

UINT GetWinMetaFileBits(HENHMETAFILE hemf, UINT cbData16, LPBYTE pData16, INT, HDC) {
  auto o = LookupEnh(hemf);
  std::string clean, wmf;
  if (!o || o->bytes.empty() || !CleanEmf(o->bytes, &clean)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  EmfToWmf translate(o->bytes);
  if (!translate.Run(&wmf)) {
    SetLastError(ERROR_INVALID_DATA);
    return 0;
  }
  const UINT n = UINT(wmf.size());
  if (!pData16) return n;
  if (cbData16 < n) return 0;
  std::memcpy(pData16, wmf.data(), n);
  return n;
}

HENHMETAFILE SetWinMetaFileBits(UINT nSize, const BYTE* lpMeta16Data, HDC, const METAFILEPICT* lpMFP) {
  if (!lpMeta16Data || nSize == 0 || nSize > kMaxMetafileBytes) return nullptr;
  std::string wmf;
  if (!WmfBody(std::string(reinterpret_cast<const char*>(lpMeta16Data), nSize), &wmf)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::string emf;
  WmfTranslator translate(wmf);
  if (!translate.Run(lpMFP, &emf)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return MakeEnh(std::move(emf));
}
