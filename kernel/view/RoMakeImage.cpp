#include "view/RoMakeImage.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "gdi/gdiimagewrite.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace {

enum Kind { kWmf, kEmf, kRaster };

struct TypeRow {
  const char* name;
  Kind kind;
  const char* writer;  // the image writer's format name
  bool mono;
};

const TypeRow kTypes[] = {
    {"WMF", kWmf, nullptr, false},   {"EMF", kEmf, nullptr, false},   {"JPG", kRaster, "jpeg", false},
    {"JPEG", kRaster, "jpeg", false}, {"BMP", kRaster, "bmp", false}, {"TIF", kRaster, "tiff", true},
    {"TIFF", kRaster, "tiff", true},  {"PNG", kRaster, "png", false},
};

// Drawing flags of CRoFig::Preview for the region of the active view without
// the drawing frame.
constexpr unsigned kWorldViewArea = 0xA5A50006u;

RoImageClipboardFunc& Clipboard() {
  static RoImageClipboardFunc func = nullptr;
  return func;
}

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

// The drawing as the view control draws it on a white cx x cy bitmap; null
// when nothing could be drawn.
HBITMAP RenderFig(CRoFig* fig, int cx, int cy, int nMode) {
  HDC mem = CreateCompatibleDC(nullptr);
  if (mem == nullptr) return nullptr;
  HBITMAP bmp = CreateCompatibleBitmap(mem, cx, cy);
  if (bmp == nullptr) {
    DeleteDC(mem);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT rc{0, 0, cx, cy};
  PatBlt(mem, 0, 0, cx, cy, WHITENESS);
  const int drawn = fig->Preview(mem, &rc, nMode, nullptr);
  SelectObject(mem, old);
  DeleteDC(mem);
  if (!drawn) {
    DeleteObject(bmp);
    return nullptr;
  }
  return bmp;
}

BITMAPINFO Info32(int cx, int cy) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = cx;
  info.bmiHeader.biHeight = -cy;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Black and white, as the image writers reduce a monochrome image.
void ToMono(std::vector<uint32_t>& pixels) {
  for (uint32_t& p : pixels) {
    const int grey = (int((p >> 16) & 0xFF) * 11 + int((p >> 8) & 0xFF) * 16 + int(p & 0xFF) * 5) / 32;
    p = grey >= 128 ? 0xFFFFFFu : 0u;
  }
}

}  // namespace

std::vector<uint32_t> roMakeImagePixels(HBITMAP hBitmap, int cx, int cy) {
  if (hBitmap == nullptr || !roMakeImageSizeOk(cx, cy)) return {};
  BITMAPINFO info = Info32(cx, cy);
  std::vector<uint32_t> out(size_t(cx) * size_t(cy));
  if (GetDIBits(nullptr, hBitmap, 0, UINT(cy), out.data(), &info, DIB_RGB_COLORS) != cy) return {};
  for (uint32_t& p : out) p &= 0xFFFFFF;
  return out;
}

void roSetImageClipboardFunc(RoImageClipboardFunc pFunc) { Clipboard() = pFunc; }
RoImageClipboardFunc roGetImageClipboardFunc() { return Clipboard(); }

int roMakeImageSizeOk(int64_t cx, int64_t cy) {
  if (cx <= 0 || cy <= 0 || cx > kRoMakeImageMaxSide || cy > kRoMakeImageMaxSide) return 0;
  return cx * cy <= kRoMakeImageMaxPixels ? 1 : 0;
}

int roMakeFigImage(CRoFig* pFig, const char* lpszType, int cx, int cy, const char* lpszPath,
                   const char* lpszOption) {
  if (pFig == nullptr || pFig->GetFigInt() == nullptr || pFig->GetViewCtrl() == nullptr) return ROMAKEIMAGE_NO_FIG;
  const std::string type = lpszType != nullptr ? lpszType : "";
  const std::string options = lpszOption != nullptr ? lpszOption : "";
  const bool toClipboard = lpszPath == nullptr || *lpszPath == '\0';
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
  if (!brask::gdi::CanWriteImageFormat(row->writer)) return ROMAKEIMAGE_NOT_WRITABLE;
  const bool mono = row->mono || strcasecmp(sub.c_str(), "Mono") == 0;

  // The size: the caller's, else the active view's.
  CRoViewCtrl* vc = pFig->GetViewCtrl();
  if (cx <= 0 || cy <= 0) {
    CRoView* view = vc->GetActive() >= 0 ? vc->GetView(vc->GetActive()) : nullptr;
    if (view == nullptr) return ROMAKEIMAGE_NO_BITMAP;
    RECT rc{};
    view->GetArea(&rc, nullptr, nullptr, 0);
    cx = rc.right - rc.left;
    cy = rc.bottom - rc.top;
    if (cx < 16 || cy < 16) cx = 1024, cy = 768;
  }
  if (!roMakeImageSizeOk(cx, cy)) return ROMAKEIMAGE_NO_BITMAP;
  if (toClipboard && Clipboard() == nullptr) return ROMAKEIMAGE_NO_BITMAP;

  unsigned mode = mono ? 0u : 1u;
  if (options.find("WorldViewArea") != std::string::npos) mode += kWorldViewArea;
  HBITMAP bmp = nullptr;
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
    bmp = RenderFig(pFig, cx, cy, int(mode));
  }
  if (bmp == nullptr) return ROMAKEIMAGE_NO_IMAGE;
  std::vector<uint32_t> pixels = roMakeImagePixels(bmp, cx, cy);
  if (pixels.empty()) {
    DeleteObject(bmp);
    return ROMAKEIMAGE_NO_IMAGE;
  }
  if (toClipboard) {
    if (mono) {
      ToMono(pixels);
      BITMAPINFO info = Info32(cx, cy);
      SetDIBits(nullptr, bmp, 0, UINT(cy), pixels.data(), &info, DIB_RGB_COLORS);
    }
    const int empty = options.find("NotEmptyClipboard") == std::string::npos ? 1 : 0;
    if (Clipboard()(bmp, empty)) return ROMAKEIMAGE_OK;
    DeleteObject(bmp);
    return ROMAKEIMAGE_NO_BITMAP;
  }
  DeleteObject(bmp);
  const int written =
      brask::gdi::WriteImageFile(pixels.data(), cx, cy, row->writer, mono, OptionNumber(options, "DPI=", 0), lpszPath);
  return written == 0 ? ROMAKEIMAGE_OK : ROMAKEIMAGE_WRITE_FAILED;
}
