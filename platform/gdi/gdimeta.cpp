// Enhanced-metafile DCs that record what the primitives draw as vector graphics
// in an SVG (QSvgGenerator) or PDF (QPdfWriter) file, or, without a file name,
// as EMF records in memory (outlines, fills, images and text; without a frame
// the frame is the bounds of what was drawn).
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
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "gdi/gdiinternal.h"
#include "gdi/gdipainter.h"
#include "win/codepage.h"
#include "win/winerror.h"
#include "win/winfile.h"

namespace gdimeta_detail {

using brask::gdi::BrushObject;
using brask::gdi::DCObject;
using brask::gdi::PenObject;

// The pixel buffer behind a metafile DC serves only the raster queries; bounded.
constexpr int64_t kMaxPixels = int64_t(1) << 22;
constexpr int kDefaultWidth = 1024, kDefaultHeight = 768;

using brask::gdi::Rop2Ink;

class MetaOutput : public brask::gdi::PainterOutput {
 public:
  // PDF keeps text as text; SVG draws its outlines.
  explicit MetaOutput(bool pdf) : PainterOutput({.hairline = false, .text = pdf}) {}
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
    SetBounds(QRect(int(std::floor(ox)), int(std::floor(oy)), width + 1, height + 1));
    NewPage();
    return true;
  }

  // Ends painting and closes the file; false when anything failed to be written.
  bool Finish() {
    if (!file_) return false;
    bool ok = !painter_.isActive() || painter_.end();
    const bool pdf = pdf_ != nullptr;
    pdf_.reset();
    svg_.reset();
    ok = ok && file_->error() == QFileDevice::NoError && file_->flush();
    file_->close();
    ok = ok && file_->error() == QFileDevice::NoError;
    // The searchable text goes in once Qt's file is whole.
    if (ok && pdf) ok = brask::gdi::AppendTextLayer(file_->fileName().toStdString(), TakeTextLayer());
    file_.reset();
    return ok;
  }

 private:
  std::unique_ptr<QFile> file_;
  std::unique_ptr<QSvgGenerator> svg_;
  std::unique_ptr<QPdfWriter> pdf_;
};

// Records what the primitives draw as EMF records in device units of the
// reference device: outlines and fills of figures, brush rectangles, images
// and text. Raster operations that read the destination are not recorded.
class EmfOutput : public brask::gdi::VectorOutput {
 public:
  void Figures(const DCObject& dc, const std::vector<DCObject::PathFigure>& figures, bool fill) override {
    const PenObject* p = dc.st.pen.get();
    const BrushObject* b = dc.st.brush.get();
    COLORREF ink = 0, paint = 0;
    const bool stroke = p && p->kind() != PS_NULL && Rop2Ink(dc.st.rop2, p->color, &ink);
    const bool filled = fill && b && b->style != BS_NULL && (b->style == BS_SOLID || b->style == BS_HATCHED) &&
                        Rop2Ink(dc.st.rop2, b->color, &paint);
    if (!stroke && !filled) return;
    double m[6];
    dc.Matrix(m);
    const double det = std::fabs(m[0] * m[3] - m[1] * m[2]);
    const double scale = std::isfinite(det) && det > 0 ? std::sqrt(det) : 1.0;
    const int width = p && p->geometric() ? std::max(1, int(std::lround(p->width * scale))) : 0;
    Select(stroke, filled, stroke ? int(p->kind()) : 0, width, ink, filled ? b->style : BS_NULL, paint,
           b ? b->hatch : 0);
    for (const auto& f : figures) {
      if (f.xy.size() < 4) continue;
      const bool closed = f.closed && filled;
      std::vector<int32_t> params = {0, 0, 0, 0, int32_t(f.xy.size() / 2)};
      for (size_t i = 0; i + 1 < f.xy.size(); i += 2) {
        params.push_back(Clamp(f.xy[i]));
        params.push_back(Clamp(f.xy[i + 1]));
        Grow(params[params.size() - 2], params.back());
      }
      if (f.closed && !filled) {  // a closed outline comes back to its start
        params.push_back(params[5]);
        params.push_back(params[6]);
        ++params[4];
      }
      Emit(closed ? 3 : 4, params);
    }
    Unselect();
  }

  void BrushRect(const DCObject&, int64_t l, int64_t t, int64_t r, int64_t b, DWORD rop,
                 const BrushObject* brush) override {
    COLORREF colour;
    switch ((rop >> 16) & 0xFF) {
      case 0xF0:
        if (!brush || brush->style != BS_SOLID) return;
        colour = brush->color;
        break;
      case 0x00: colour = 0; break;
      case 0xFF: colour = 0xFFFFFF; break;
      default: return;
    }
    Select(false, true, 0, 0, 0, BS_SOLID, colour, 0);
    // A rectangle record leaves out its right and bottom edges, as the rectangle does.
    const int32_t x0 = Clamp(double(l)), y0 = Clamp(double(t)), x1 = Clamp(double(r) + 1), y1 = Clamp(double(b) + 1);
    Grow(x0, y0);
    Grow(x1 - 1, y1 - 1);
    Emit(43, {x0, y0, x1, y1});
    Unselect();
  }

  // An image copied as a device-independent bitmap stretched over its
  // rectangle: 24 bits when every pixel is opaque, else 32 premultiplied bits
  // blended by their alpha. Images past the bound of one record are left out.
  void Image(const DCObject&, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int w, int h,
             const std::vector<COLORREF>& px, const std::vector<uint8_t>& alpha, DWORD rop) override {
    constexpr int kSide = 1 << 14;
    if (rop != SRCCOPY) return;
    if (w < 1 || h < 1 || w > kSide || h > kSide || px.size() < size_t(w) * size_t(h)) return;
    const size_t n = size_t(w) * size_t(h);
    const bool hasAlpha = alpha.size() >= n;
    const bool blend = hasAlpha && std::any_of(alpha.begin(), alpha.begin() + long(n), [](uint8_t a) { return a != 255; });
    if (blend && std::all_of(alpha.begin(), alpha.begin() + long(n), [](uint8_t a) { return a == 0; })) return;
    const int bits = blend ? 32 : 24;
    const size_t stride = ((size_t(w) * size_t(bits) + 31) / 32) * 4;
    std::string dib(stride * size_t(h), '\0');
    for (int r = 0; r < h; ++r) {
      // Rows bottom-up, as a bitmap of positive height keeps them.
      char* row = dib.data() + stride * size_t(h - 1 - r);
      for (int c = 0; c < w; ++c) {
        const size_t i = size_t(r) * size_t(w) + size_t(c);
        const COLORREF v = px[i];
        unsigned red = GetRValue(v), green = GetGValue(v), blue = GetBValue(v);
        if (blend) {
          const unsigned a = alpha[i];
          red = (red * a + 127) / 255, green = (green * a + 127) / 255, blue = (blue * a + 127) / 255;
          row[4 * c] = char(blue), row[4 * c + 1] = char(green), row[4 * c + 2] = char(red), row[4 * c + 3] = char(a);
        } else {
          row[3 * c] = char(blue), row[3 * c + 1] = char(green), row[3 * c + 2] = char(red);
        }
      }
    }
    std::string header;
    for (uint32_t v : {40u, uint32_t(w), uint32_t(h)}) Put32(header, v);
    Put16(header, 1);
    Put16(header, uint16_t(bits));
    for (uint32_t v : {uint32_t(BI_RGB), uint32_t(dib.size()), 0u, 0u, 0u, 0u}) Put32(header, v);
    const int32_t l = Clamp(double(std::min(x0, x1))), t = Clamp(double(std::min(y0, y1)));
    const int32_t r = Clamp(double(std::max(x0, x1))), b = Clamp(double(std::max(y0, y1)));
    const int32_t dx = Clamp(double(x0)), dy = Clamp(double(y0));
    const int32_t cx = Clamp(double(x1 - x0)), cy = Clamp(double(y1 - y0));
    if (cx == 0 || cy == 0) return;
    Grow(l, t);
    Grow(r - 1, b - 1);
    std::string data;
    for (int32_t v : {l, t, r - 1, b - 1}) Put32(data, uint32_t(v));
    const uint32_t fixed = blend ? 108 : 80;
    if (blend) {
      for (int32_t v : {dx, dy, cx, cy}) Put32(data, uint32_t(v));
      Put32(data, uint32_t(AC_SRC_OVER) | (255u << 16) | (uint32_t(AC_SRC_ALPHA) << 24));
      Put32(data, 0);  // source origin
      Put32(data, 0);
      for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        Put32(data, v);
      }
      Put32(data, 0);  // background colour
      Put32(data, DIB_RGB_COLORS);
      for (uint32_t v : {fixed, 40u, fixed + 40, uint32_t(dib.size()), uint32_t(w), uint32_t(h)}) Put32(data, v);
    } else {
      for (int32_t v : {dx, dy, 0, 0, w, h}) Put32(data, uint32_t(v));
      for (uint32_t v : {fixed, 40u, fixed + 40, uint32_t(dib.size())}) Put32(data, v);
      Put32(data, DIB_RGB_COLORS);
      Put32(data, SRCCOPY);
      Put32(data, uint32_t(cx));
      Put32(data, uint32_t(cy));
    }
    EmitRaw(blend ? 114 : 81, data + header + dib);
  }

  // The run as a font record (handle 3), the text's colour, a transparent
  // background, baseline alignment and an EXTTEXTOUTW record with the
  // advance of each character.
  bool Text(const DCObject& dc, const brask::gdi::TextRun& run) override {
    std::u16string wide;
    std::vector<int32_t> dx;
    for (size_t i = 0; i < run.text.size(); ++i) {
      const char32_t c = run.text[i];
      const int32_t advance = Clamp(i < run.advances.size() ? run.advances[i] : 0);
      if (c >= 0x10000 && c <= 0x10FFFF) {
        wide.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
        wide.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        dx.push_back(advance);
        dx.push_back(0);
      } else {
        wide.push_back(c < 0x10000 ? char16_t(c) : u'?');
        dx.push_back(advance);
      }
    }
    if (wide.empty()) return true;
    const int32_t escapement = int32_t(std::lround(run.angle * 1800.0 / std::numbers::pi));
    std::string font;
    Put32(font, 3);
    for (int32_t v : {-std::max(1, Clamp(run.emHeight)), Clamp(run.width), escapement, escapement,
                      int32_t(run.lf.lfWeight)})
      Put32(font, uint32_t(v));
    for (BYTE b : {run.lf.lfItalic, run.lf.lfUnderline, run.lf.lfStrikeOut, run.lf.lfCharSet, run.lf.lfOutPrecision,
                   run.lf.lfClipPrecision, run.lf.lfQuality, run.lf.lfPitchAndFamily})
      font.push_back(char(b));
    const std::u16string face = brask::MultiByteToUtf16(
        932, std::string(run.lf.lfFaceName, strnlen(run.lf.lfFaceName, sizeof run.lf.lfFaceName)));
    for (size_t i = 0; i < 32; ++i) Put16(font, i < face.size() && i < 31 ? uint16_t(face[i]) : 0);
    EmitRaw(82, font);
    Emit(37, {3});
    Emit(24, {int32_t(dc.st.textColor & 0xFFFFFF)});
    Emit(18, {TRANSPARENT});
    Emit(22, {TA_BASELINE | TA_LEFT});
    int32_t box[4] = {Clamp(run.box[0]), Clamp(run.box[1]), Clamp(run.box[0]), Clamp(run.box[1])};
    for (int k = 0; k < 4; ++k) {
      const int32_t x = Clamp(run.box[2 * k]), y = Clamp(run.box[2 * k + 1]);
      box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
      box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
      Grow(x, y);
    }
    const uint32_t offString = 76, offDx = uint32_t(offString + ((wide.size() * 2 + 3) & ~size_t(3)));
    std::string text;
    for (int32_t v : box) Put32(text, uint32_t(v));
    Put32(text, GM_COMPATIBLE);
    Put32(text, 0);  // exScale, eyScale
    Put32(text, 0);
    Put32(text, uint32_t(Clamp(run.x)));
    Put32(text, uint32_t(Clamp(run.y)));
    Put32(text, uint32_t(wide.size()));
    Put32(text, offString);
    Put32(text, 0);  // options
    for (int32_t v : box) Put32(text, uint32_t(v));
    Put32(text, offDx);
    for (char16_t c : wide) Put16(text, uint16_t(c));
    while (text.size() + 8 < offDx) text.push_back(0);
    for (int32_t d : dx) Put32(text, uint32_t(d));
    EmitRaw(84, text);
    Emit(37, {int32_t(0x80000000u | 13)});  // the stock system font
    Emit(40, {3});
    return true;
  }

  // The whole metafile: header, records, end record. The frame in 0.01 mm,
  // or null for the bounds of what was drawn.
  std::string Bytes(const RECT* frame, int width, int height, int dpi) const {
    std::string eof;
    for (uint32_t v : {14u, 20u, 0u, 0u, 20u}) Put32(eof, v);
    const RECT bounds = drawn_ ? RECT{x0_, y0_, x1_, y1_} : RECT{0, 0, 0, 0};
    auto hundredths = [dpi](int32_t px) { return int32_t(std::lround(px * 2540.0 / dpi)); };
    const RECT made = frame ? *frame
                            : RECT{hundredths(bounds.left), hundredths(bounds.top), hundredths(bounds.right),
                                   hundredths(bounds.bottom)};
    std::string h;
    for (int32_t v : {1, 88, int32_t(bounds.left), int32_t(bounds.top), int32_t(bounds.right), int32_t(bounds.bottom),
                      int32_t(made.left), int32_t(made.top), int32_t(made.right), int32_t(made.bottom)})
      Put32(h, uint32_t(v));
    Put32(h, 0x464D4520);
    Put32(h, 0x10000);
    Put32(h, uint32_t(88 + body_.size() + eof.size()));
    Put32(h, records_ + 2);
    Put32(h, 4);  // handles: the table's own slot, a pen, a brush and a font
    for (int i = 0; i < 3; ++i) Put32(h, 0);
    Put32(h, uint32_t(width));
    Put32(h, uint32_t(height));
    Put32(h, uint32_t(std::max(1L, std::lround(width * 25.4 / dpi))));
    Put32(h, uint32_t(std::max(1L, std::lround(height * 25.4 / dpi))));
    return h + body_ + eof;
  }

 private:
  static void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
  }
  static void Put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
  }
  static int32_t Clamp(double v) {
    if (!std::isfinite(v)) return 0;
    return int32_t(std::clamp(std::floor(v + 0.5), -1e9, 1e9));
  }
  void Grow(int32_t x, int32_t y) {
    if (!drawn_) x0_ = x1_ = x, y0_ = y1_ = y;
    x0_ = std::min(x0_, x), x1_ = std::max(x1_, x), y0_ = std::min(y0_, y), y1_ = std::max(y1_, y);
    drawn_ = true;
  }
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
  // Pen 1 and brush 2 made and selected, or the stock null pen and brush.
  void Select(bool stroke, bool fill, int style, int width, COLORREF ink, UINT brushStyle, COLORREF paint,
              int hatch) {
    if (stroke) {
      Emit(38, {1, style, width, 0, int32_t(ink & 0xFFFFFF)});
      Emit(37, {1});
    } else {
      Emit(37, {int32_t(0x80000000u | NULL_PEN)});
    }
    if (fill) {
      Emit(39, {2, int32_t(brushStyle), int32_t(paint & 0xFFFFFF), hatch});
      Emit(37, {2});
    } else {
      Emit(37, {int32_t(0x80000000u | NULL_BRUSH)});
    }
  }
  void Unselect() {
    Emit(37, {int32_t(0x80000000u | NULL_PEN)});
    Emit(37, {int32_t(0x80000000u | NULL_BRUSH)});
    Emit(40, {1});
    Emit(40, {2});
  }

  std::string body_;
  uint32_t records_ = 0;
  bool drawn_ = false;
  int32_t x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
};

// The reference device and frame of a metafile recorded in memory.
struct MemoryMetafile {
  std::shared_ptr<EmfOutput> out;
  bool hasFrame = false;
  RECT frame{};
  int width = 0, height = 0, dpi = 96;
};

std::mutex& MemoryLock() {
  static std::mutex m;
  return m;
}
std::map<HDC, MemoryMetafile>& MemoryMetafiles() {
  static std::map<HDC, MemoryMetafile> all;
  return all;
}

HDC CreateMemoryMetafile(HDC hdcRef, const RECT* lprc) {
  brask::GdiDeviceInfo ref;
  if (hdcRef) {
    auto r = brask::gdi::LookupDC(hdcRef);
    if (!r) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    ref = r->info;
  }
  MemoryMetafile mm;
  mm.dpi = std::max(1, ref.dpiX);
  mm.width = hdcRef ? ref.width : kDefaultWidth;
  mm.height = hdcRef ? ref.height : kDefaultHeight;
  if (lprc) {
    if (int64_t(lprc->right) - lprc->left <= 0 || int64_t(lprc->bottom) - lprc->top <= 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    mm.hasFrame = true;
    mm.frame = *lprc;
  }
  if (mm.width < 1 || mm.height < 1 || int64_t(mm.width) * mm.height > kMaxPixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  brask::GdiDeviceInfo info;
  info.technology = DT_METAFILE;
  info.width = mm.width;
  info.height = mm.height;
  info.dpiX = info.dpiY = mm.dpi;
  info.bitsPixel = ref.bitsPixel;
  HDC hdc = brask::CreateDeviceDC(info);
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return nullptr;
  mm.out = std::make_shared<EmfOutput>();
  dc->vector = mm.out;
  std::lock_guard<std::mutex> guard(MemoryLock());
  MemoryMetafiles()[hdc] = mm;
  return hdc;
}

// The recorded bytes of a memory metafile DC, which is deleted; false for any other DC.
bool CloseMemoryMetafile(HDC hdc, std::string* bytes) {
  MemoryMetafile mm;
  {
    std::lock_guard<std::mutex> guard(MemoryLock());
    auto it = MemoryMetafiles().find(hdc);
    if (it == MemoryMetafiles().end()) return false;
    mm = it->second;
    MemoryMetafiles().erase(it);
  }
  *bytes = mm.out->Bytes(mm.hasFrame ? &mm.frame : nullptr, mm.width, mm.height, mm.dpi);
  if (auto dc = brask::gdi::LookupDC(hdc)) dc->vector.reset();
  DeleteDC(hdc);
  return true;
}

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
  // Without a file name the metafile is recorded in memory as EMF records.
  if (!lpFilename || !*lpFilename) return CreateMemoryMetafile(hdcRef, lprc);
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
  auto out = std::make_shared<MetaOutput>(pdf);
  if (!out->Start(brask::OsPath(name), pdf, width, height, dpi, ox, oy, title.isEmpty() ? app : title, app)) {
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
  std::string bytes;
  if (CloseMemoryMetafile(hdc, &bytes))
    return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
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
