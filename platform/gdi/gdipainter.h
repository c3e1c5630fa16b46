// A vector target that paints the primitives with a QPainter (PDF, SVG, printers).
#pragma once

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>

#include <utility>
#include <vector>

#include "gdi/gdiinternal.h"
#include "gdi/gdipdflayer.h"

namespace brask::gdi {

inline QColor ToQColor(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// True when a ternary raster operation reads the destination (XOR kinds among them):
// such operations have no vector form and are not recorded.
inline bool Rop3ReadsDest(DWORD rop) {
  const uint32_t c = (rop >> 16) & 0xFF;
  return ((c >> 1) ^ c) & 0x55;
}

// Colour of ink under a binary raster operation; false when the operation depends on
// what is already there (XOR, merge, mask, no-op) and is not recorded.
bool Rop2Ink(int rop, COLORREF in, COLORREF* out);

class PainterOutput : public VectorOutput {
 public:
  struct Options {
    // A cosmetic pen draws the device's thinnest line (width 0) instead of one pixel.
    bool hairline = false;
    // Text runs stay text in the face they were laid out in.
    bool text = false;
  };
  explicit PainterOutput(Options options) : options_(options) {}
  QPainter& Painter() { return painter_; }
  // The device area that texture fills are cut to.
  void SetBounds(const QRect& bounds) { bounds_ = bounds; }

  // Searchable labels are kept per page for the PDF file's text layer
  // (AppendTextLayer): the pages start here; the layer is taken at the end.
  void NewPage() { layer_.emplace_back(); }
  TextLayer TakeTextLayer() { return std::exchange(layer_, {}); }

  bool Text(const DCObject& dc, const TextRun& run) override;
  void Label(const DCObject& dc, const double cell[8], const std::u32string& text,
             const std::vector<double>& starts) override;
  bool Curves() const override { return true; }
  void Figures(const DCObject& dc, const std::vector<DCObject::PathFigure>& figures, bool fill) override;
  void BrushRect(const DCObject& dc, int64_t l, int64_t t, int64_t r, int64_t b, DWORD rop,
                 const BrushObject* brush) override;
  void Image(const DCObject& dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int w, int h,
             const std::vector<COLORREF>& px, const std::vector<uint8_t>& alpha, DWORD rop) override;

 protected:
  QPainter painter_;

 private:
  bool ClipPath(const DCObject& dc, QPainterPath* out) const;
  void Draw(const DCObject& dc, const QPainterPath& shape, const QPen& pen, const QBrush& brush);
  void FillArea(const DCObject& dc, const QPainterPath& area, const BrushObject* b, bool opaqueHatch, int rop = -1);
  void TextureFill(const DCObject& dc, const QPainterPath& area, const BrushObject* b, bool opaque);
  void StrokeOutline(const DCObject& dc, const QPainterPath& path);

  Options options_;
  QRect bounds_{0, 0, 1, 1};
  // The face whose advances space the characters of searchable labels,
  // looked up at the first label.
  QRawFont labelFont_;
  bool labelFontTried_ = false;
  TextLayer layer_;
};

}  // namespace brask::gdi
