#include "printer/RoMakeImage.h"

#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "file/dialogs/RoPreviewBmp.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"

namespace {

enum Kind { kWmf, kEmf, kRaster };

struct TypeRow {
  const char* name;
  Kind kind;
  const char* writer;  // Qt's format name
  bool mono;
};

const TypeRow kTypes[] = {
    {"WMF", kWmf, nullptr, false},   {"EMF", kEmf, nullptr, false},   {"JPG", kRaster, "jpeg", false},
    {"JPEG", kRaster, "jpeg", false}, {"BMP", kRaster, "bmp", false}, {"TIF", kRaster, "tiff", true},
    {"TIFF", kRaster, "tiff", true},  {"PNG", kRaster, "png", false},
};

// The number after the keyword anywhere in the options, or fallback.
int OptionNumber(const std::string& options, const char* key, int fallback) {
  const size_t at = options.find(key);
  if (at == std::string::npos) return fallback;
  const char* p = options.c_str() + at + std::strlen(key);
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (end == p || v < 0 || v > 1000000) return fallback;
  return int(v);
}

// What the image changes of the drawing and the view classes, put back on every path.
class DrawStateGuard {
 public:
  explicit DrawStateGuard(CRoFig* fig) : fig_(fig) {
    fig_->GetFigInt()->GetColorInfo(&colors_);
    fig_->GetFigInt()->GetDrawInfo(&draw_);
    paper_ = CRoViewCtrl::GetPaperColor();
    textLimit_ = CRoView::GetTextDrawLimit();
    pen_[0] = CRoViewCtrl::IsDisplayPenWidth();
    pen_[1] = CRoViewCtrl::IsDetailPenWidth();
    pen_[2] = CRoViewCtrl::IsPenWidthInDots();
  }
  ~DrawStateGuard() {
    fig_->GetFigInt()->SetColorInfo(&colors_);
    fig_->GetFigInt()->SetDrawInfo(&draw_);
    CRoViewCtrl::SetPaperColor(paper_);
    CRoView::SetTextDrawLimit(textLimit_);
    CRoViewCtrl::SetDisplayPenWidth(pen_[0]);
    CRoViewCtrl::SetDetailPenWidth(pen_[1]);
    CRoViewCtrl::SetPenWidthInDots(pen_[2]);
  }
  DrawStateGuard(const DrawStateGuard&) = delete;
  DrawStateGuard& operator=(const DrawStateGuard&) = delete;
  const DrawInfo& draw() const { return draw_; }

 private:
  CRoFig* fig_;
  ColorInfo colors_{};
  DrawInfo draw_{};
  COLORREF paper_;
  int textLimit_;
  int pen_[3];
};

// The drawing as the view control draws it on a white cx x cy bitmap, as a
// top-down image; a null image when nothing could be drawn.
QImage RenderFig(CRoFig* fig, int cx, int cy, bool colour) {
  HDC mem = CreateCompatibleDC(nullptr);
  if (mem == nullptr) return {};
  HBITMAP bmp = CreateCompatibleBitmap(mem, cx, cy);
  if (bmp == nullptr) {
    DeleteDC(mem);
    return {};
  }
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT rc{0, 0, cx, cy};
  PatBlt(mem, 0, 0, cx, cy, WHITENESS);
  const int drawn = fig->Preview(mem, &rc, colour ? 1 : 0, nullptr);
  SelectObject(mem, old);
  DeleteDC(mem);
  QImage image;
  if (drawn) {
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = roBitmapPixels(bmp, &w, &h);
    if (w == cx && h == cy && !pixels.empty()) {
      image = QImage(cx, cy, QImage::Format_RGB32);
      for (int y = 0; y < cy; ++y)
        std::memcpy(image.scanLine(y), pixels.data() + size_t(cy - 1 - y) * size_t(cx), size_t(cx) * 4);
    }
  }
  DeleteObject(bmp);
  return image;
}

}  // namespace

int roMakeImageSizeOk(int64_t cx, int64_t cy) {
  if (cx <= 0 || cy <= 0 || cx > kRoMakeImageMaxSide || cy > kRoMakeImageMaxSide) return 0;
  return cx * cy <= kRoMakeImageMaxPixels ? 1 : 0;
}

int roMakeFigImage(CRoFig* pFig, const char* lpszType, int cx, int cy, const char* lpszPath,
                   const char* lpszOption) {
  if (pFig == nullptr || pFig->GetFigInt() == nullptr || pFig->GetViewCtrl() == nullptr) return ROMAKEIMAGE_NO_FIG;
  const std::string type = lpszType != nullptr ? lpszType : "";
  const std::string options = lpszOption != nullptr ? lpszOption : "";
  const size_t dash = type.find('-');
  const std::string name = type.substr(0, dash);
  const std::string sub = dash == std::string::npos ? std::string() : type.substr(dash + 1);
  const TypeRow* row = nullptr;
  for (const TypeRow& r : kTypes)
    if (strcasecmp(r.name, name.c_str()) == 0) row = &r;
  if (row == nullptr) return ROMAKEIMAGE_BAD_TYPE;
  // Seam: Windows and enhanced metafiles wait for a metafile writer that
  // records text and writes .wmf/.emf files; until then they are refused.
  if (row->kind != kRaster) return ROMAKEIMAGE_NOT_WRITABLE;
  if (!QImageWriter::supportedImageFormats().contains(QByteArray(row->writer))) return ROMAKEIMAGE_NOT_WRITABLE;
  if (lpszPath == nullptr || *lpszPath == '\0') return ROMAKEIMAGE_NOT_WRITABLE;
  const bool mono = row->mono || strcasecmp(sub.c_str(), "Mono") == 0;

  // The size: the caller's, else the active view's.
  if (cx <= 0 || cy <= 0) {
    CRoView* view = pFig->GetViewCtrl()->GetView(pFig->GetViewCtrl()->GetActive());
    if (view == nullptr) return ROMAKEIMAGE_NO_BITMAP;
    RECT rc{};
    view->GetArea(&rc, nullptr, nullptr, 0);
    cx = rc.right - rc.left;
    cy = rc.bottom - rc.top;
    if (cx < 16 || cy < 16) cx = 1024, cy = 768;
  }
  if (!roMakeImageSizeOk(cx, cy)) return ROMAKEIMAGE_NO_BITMAP;

  QImage image;
  {
    DrawStateGuard guard(pFig);
    const int penMode = OptionNumber(options, "PENWIDTHMODE=", 2);
    if (penMode == 0 || penMode == 1) {
      CRoViewCtrl::SetDisplayPenWidth(penMode);
      CRoViewCtrl::SetDetailPenWidth(0);
      CRoViewCtrl::SetPenWidthInDots(0);
    }
    CRoView::SetTextDrawLimit(0);
    DrawInfo draw = guard.draw();
    draw.flags &= ~DRAWINFO_GRID;
    pFig->GetFigInt()->SetDrawInfo(&draw);
    image = RenderFig(pFig, cx, cy, !mono);
  }
  if (image.isNull()) return ROMAKEIMAGE_NO_IMAGE;
  if (mono) image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  const int dpi = OptionNumber(options, "DPI=", 0);
  if (dpi > 0) {
    const int perMetre = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
  }
  QImageWriter writer(QString::fromStdString(brask::Cp932ToUtf8(lpszPath)), QByteArray(row->writer));
  if (std::strcmp(row->writer, "jpeg") == 0) writer.setQuality(90);
  if (std::strcmp(row->writer, "tiff") == 0) writer.setCompression(1);
  return writer.write(image) ? ROMAKEIMAGE_OK : ROMAKEIMAGE_WRITE_FAILED;
}
