#include "view/RoMakeImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "base/RoHostHooks.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "view/RoGdi.h"
#include "view/RoImageFile.h"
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

auto Clipboard() { return RoGetHostHooks().pfnSetClipboardImage; }

// The number after the keyword anywhere in the options (negative ones
// included; each caller has its rule for them), or fallback when there is
// none or it lies beyond a million either way.
int OptionNumber(const std::string& options, const char* key, int fallback) {
  const size_t at = options.find(key);
  if (at == std::string::npos) return fallback;
  const char* p = options.c_str() + at + std::strlen(key);
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (end == p || v < -1000000 || v > 1000000) return fallback;
  return int(v);
}

// What the image changes of the drawing and the view classes, put back on every path.
class DrawStateGuard {
 public:
  explicit DrawStateGuard(CRoFig* fig) : fig_(fig) {
    fig_->GetFigInt()->GetColorInfo(&colors_);
    flags_ = fig_->GetFigInt()->GetDrawFlags();
    paper_ = CRoViewCtrl::GetPaperColor();
    textLimit_ = CRoView::GetTextDrawLimit();
    pen_[0] = CRoViewCtrl::IsDisplayPenWidth();
    pen_[1] = CRoViewCtrl::IsDetailPenWidth();
    pen_[2] = CRoViewCtrl::IsPenWidthInDots();
  }
  ~DrawStateGuard() {
    fig_->GetFigInt()->SetColorInfo(&colors_);
    fig_->GetFigInt()->SetDrawFlags(flags_);
    CRoViewCtrl::SetPaperColor(paper_);
    CRoView::SetTextDrawLimit(textLimit_);
    CRoViewCtrl::SetDisplayPenWidth(pen_[0]);
    CRoViewCtrl::SetDetailPenWidth(pen_[1]);
    CRoViewCtrl::SetPenWidthInDots(pen_[2]);
  }
  DrawStateGuard(const DrawStateGuard&) = delete;
  DrawStateGuard& operator=(const DrawStateGuard&) = delete;
  DWORD flags() const { return flags_; }

 private:
  CRoFig* fig_;
  ColorInfo colors_{};
  DWORD flags_ = 0;
  COLORREF paper_;
  int textLimit_;
  int pen_[3];
};

// The drawing as the view control draws it on a white cx x cy bitmap; null
// when nothing could be drawn.
HBITMAP RenderFig(CRoFig* fig, int cx, int cy, int nMode) {
  HDC mem = CreateCompatibleDC(nullptr);
  if (mem == nullptr) return nullptr;
  // Monochrome: a bitmap of one bit per pixel. Colour: one compatible with
  // the screen (a fresh memory DC holds a monochrome one, whose compatible
  // bitmaps lose every colour).
  HBITMAP bmp = (nMode & 1) == 0 ? CreateBitmap(cx, cy, 1, 1, nullptr) : CreateCompatibleBitmap(nullptr, cx, cy);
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

// The drawing recorded as a metafile of cx x cy logical units; null when
// nothing could be recorded. The page's outline is drawn with the null pen
// first, so that the metafile's frame covers the whole page.
HENHMETAFILE RecordFig(CRoFig* fig, int cx, int cy, int nMode) {
  // The frame is the whole page, in hundredths of a millimetre at the
  // resolution of the metafile's reference device.
  HDC probe = CreateEnhMetaFileA(nullptr, nullptr, nullptr, "Brask");
  if (probe == nullptr) return nullptr;
  const int dpiX = std::max(1, GetDeviceCaps(probe, LOGPIXELSX));
  const int dpiY = std::max(1, GetDeviceCaps(probe, LOGPIXELSY));
  if (HENHMETAFILE none = CloseEnhMetaFile(probe)) DeleteEnhMetaFile(none);
  const RECT frame{0, 0, int(std::lround(cx * 2540.0 / dpiX)), int(std::lround(cy * 2540.0 / dpiY))};
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, "Brask");
  if (dc == nullptr) return nullptr;
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  const POINT outline[5] = {{0, 0}, {0, cy}, {cx, cy}, {cx, 0}, {0, 0}};
  Polyline(dc, outline, 5);
  SelectObject(dc, oldPen);
  const RECT rc{0, 0, cx, cy};
  const int drawn = fig->Preview(dc, &rc, nMode, nullptr);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  if (!drawn && emf != nullptr) {
    DeleteEnhMetaFile(emf);
    return nullptr;
  }
  return emf;
}

// The metafile factors of the drawing device for one recording, 1 again afterwards.
class EnhFactors {
 public:
  EnhFactors(int pitch, int width) {
    if (pitch > 1) CRoGdi::m_nEnhPitchFactor = pitch;
    if (width > 1) CRoGdi::m_nEnhWidthFactor = width;
  }
  ~EnhFactors() {
    CRoGdi::m_nEnhPitchFactor = 1;
    CRoGdi::m_nEnhWidthFactor = 1;
  }
  EnhFactors(const EnhFactors&) = delete;
  EnhFactors& operator=(const EnhFactors&) = delete;
};

}  // namespace

std::vector<uint32_t> roMakeImagePixels(HBITMAP hBitmap, int cx, int cy) {
  if (hBitmap == nullptr || !roMakeImageSizeOk(cx, cy)) return {};
  BITMAPINFO info = Info32(cx, cy);
  std::vector<uint32_t> out(size_t(cx) * size_t(cy));
  if (GetDIBits(nullptr, hBitmap, 0, UINT(cy), out.data(), &info, DIB_RGB_COLORS) != cy) return {};
  for (uint32_t& p : out) p &= 0xFFFFFF;
  return out;
}


int roMakeImageSizeOk(int64_t cx, int64_t cy) {
  if (cx <= 0 || cy <= 0 || cx > kRoMakeImageMaxSide || cy > kRoMakeImageMaxSide) return 0;
  return cx * cy <= kRoMakeImageMaxPixels ? 1 : 0;
}

namespace {

// A Windows or enhanced metafile of the drawing into the file, or onto the
// clipboard without one.
int MakeMetafile(CRoFig* fig, bool wmf, int cx, int cy, int nMode, int penMode, bool fromView, int viewWidth,
                 const std::string& options, const char* path) {
  int pitch = OptionNumber(options, "LINEPITCH=", 0);
  if (pitch <= 0) pitch = fromView ? 16 : viewWidth > 0 ? cx / viewWidth : 1;
  int widthFactor = cx > 1024 ? cx / 2048 : 16;
  if (fromView) {
    widthFactor = OptionNumber(options, "LINEWIDTH=", widthFactor);
    if (widthFactor <= 0) widthFactor = 16;
  }
  HENHMETAFILE emf = nullptr;
  {
    DrawStateGuard guard(fig);
    if (penMode == 0 || penMode == 1) {
      CRoViewCtrl::SetDisplayPenWidth(penMode);
      CRoViewCtrl::SetDetailPenWidth(0);
      CRoViewCtrl::SetPenWidthInDots(0);
    }
    if (penMode == 2 && CRoViewCtrl::IsDetailPenWidth()) widthFactor = 1;
    CRoView::SetTextDrawLimit(0);
    // The paper is white in the metafile.
    ColorInfo colors{};
    fig->GetFigInt()->GetColorInfo(&colors);
    colors.palette[colors.systemPen[0].color & 0xFF] = 0xFFFFFF;
    fig->GetFigInt()->SetColorInfo(&colors);
    fig->GetFigInt()->SetDrawFlags(guard.flags() & ~DWORD(DRAWINFO_GRID | DRAWINFO_BACK));
    EnhFactors factors(pitch, widthFactor);
    emf = RecordFig(fig, cx, cy, nMode);
  }
  if (emf == nullptr) return ROMAKEIMAGE_NO_IMAGE;
  const int empty = options.find("NotEmptyClipboard") == std::string::npos ? 1 : 0;
  if (!wmf) {
    if (path == nullptr) {
      if (Clipboard()(14, emf, cx, cy, empty)) return ROMAKEIMAGE_OK;
      DeleteEnhMetaFile(emf);
      return ROMAKEIMAGE_NO_BITMAP;
    }
    HENHMETAFILE written = CopyEnhMetaFileA(emf, path);
    DeleteEnhMetaFile(emf);
    if (written == nullptr) return ROMAKEIMAGE_NO_BITMAP;
    DeleteEnhMetaFile(written);
    return ROMAKEIMAGE_OK;
  }
  const UINT size = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr);
  std::vector<BYTE> bytes(size);
  const bool made = size > 0 && GetWinMetaFileBits(emf, size, bytes.data(), MM_ANISOTROPIC, nullptr) == size;
  DeleteEnhMetaFile(emf);
  HMETAFILE hmf = made ? SetMetaFileBitsEx(size, bytes.data()) : nullptr;
  if (hmf == nullptr) return ROMAKEIMAGE_NO_IMAGE;
  if (path == nullptr) {
    if (Clipboard()(3, hmf, cx, cy, empty)) return ROMAKEIMAGE_OK;
    DeleteMetaFile(hmf);
    return ROMAKEIMAGE_NO_BITMAP;
  }
  HMETAFILE written = CopyMetaFileA(hmf, path);
  DeleteMetaFile(hmf);
  if (written == nullptr) return ROMAKEIMAGE_NOT_MOVED;
  DeleteMetaFile(written);
  return ROMAKEIMAGE_OK;
}

}  // namespace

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
  const bool metafile = row->kind != kRaster;
  if (!metafile) {
    // The image writer decides by the file's name, or by the type without one.
    const std::string probe = toClipboard ? "." + name : std::string(lpszPath);
    int code = 0;
    if ((roImageCanHandle(probe.c_str(), &code) & 2) == 0) return ROMAKEIMAGE_NOT_WRITABLE;
  }
  const bool mono = row->mono || strcasecmp(sub.c_str(), "Mono") == 0;

  // The size: the caller's, else the drawing's area at its scale (an
  // enhanced metafile with a width of -2), else the active view's.
  CRoViewCtrl* vc = pFig->GetViewCtrl();
  CRoView* active = vc->GetActive() >= 0 ? vc->GetView(vc->GetActive()) : nullptr;
  int viewWidth = 0;
  if (active != nullptr) {
    RECT rc{};
    active->GetArea(&rc, nullptr, nullptr, 0);
    viewWidth = rc.right - rc.left;
  }
  int64_t w = cx, h = cy;
  bool fromView = false;
  if (cx <= 0 || cy <= 0) {
    if (active == nullptr) return ROMAKEIMAGE_NO_BITMAP;
    if (row->kind == kEmf && cx == -2) {
      FigInfo info{};
      pFig->GetFigInt()->GetFigInfo(&info);
      const double sw = (info.area.maxX - info.area.minX) * info.scale * 100.0;
      const double sh = (info.area.maxY - info.area.minY) * info.scale * 100.0;
      // Truncated; a size beyond the bound is refused below, never wrapped.
      w = std::isfinite(sw) && std::fabs(sw) < 1e12 ? int64_t(sw) : INT64_MAX;
      h = std::isfinite(sh) && std::fabs(sh) < 1e12 ? int64_t(sh) : INT64_MAX;
    } else {
      RECT rc{};
      active->GetArea(&rc, nullptr, nullptr, 0);
      w = int64_t(rc.right) - rc.left;
      h = int64_t(rc.bottom) - rc.top;
      fromView = true;
    }
    if (w < 16 || h < 16) w = 1024, h = 768;
    if (metafile && fromView) w *= 16, h *= 16;
  }
  if (row->kind == kWmf ? (w <= 0 || h <= 0 || w > 32767 || h > 32767)
                        : metafile ? (w <= 0 || h <= 0 || w > kRoMakeImageMaxMetaSide || h > kRoMakeImageMaxMetaSide)
                                   : !roMakeImageSizeOk(w, h))
    return ROMAKEIMAGE_NO_BITMAP;
  cx = int(w);
  cy = int(h);
  if (toClipboard && Clipboard() == nullptr) return ROMAKEIMAGE_NO_BITMAP;

  unsigned mode = mono ? 0u : 1u;
  if (options.find("WorldViewArea") != std::string::npos) mode += kWorldViewArea;
  int penMode = OptionNumber(options, "PENWIDTHMODE=", 2);
  if (penMode < 0 || penMode > 2) penMode = 2;
  if (metafile) return MakeMetafile(pFig, row->kind == kWmf, cx, cy, int(mode), penMode, fromView, viewWidth, options,
                                    toClipboard ? nullptr : lpszPath);
  HBITMAP bmp = nullptr;
  {
    DrawStateGuard guard(pFig);
    if (penMode == 0 || penMode == 1) {
      CRoViewCtrl::SetDisplayPenWidth(penMode);
      CRoViewCtrl::SetDetailPenWidth(0);
      CRoViewCtrl::SetPenWidthInDots(0);
    }
    CRoView::SetTextDrawLimit(0);
    pFig->GetFigInt()->SetDrawFlags(guard.flags() & ~DWORD(DRAWINFO_GRID));
    bmp = RenderFig(pFig, cx, cy, int(mode));
  }
  if (bmp == nullptr) return ROMAKEIMAGE_NO_IMAGE;
  std::vector<uint32_t> pixels = roMakeImagePixels(bmp, cx, cy);
  if (pixels.empty()) {
    DeleteObject(bmp);
    return ROMAKEIMAGE_NO_IMAGE;
  }
  if (mono) {
    // Monochrome output is a bitmap of one bit per pixel.
    ToMono(pixels);
    BITMAPINFO info = Info32(cx, cy);
    HBITMAP bits = CreateBitmap(cx, cy, 1, 1, nullptr);
    if (bits == nullptr || !SetDIBits(nullptr, bits, 0, UINT(cy), pixels.data(), &info, DIB_RGB_COLORS)) {
      if (bits != nullptr) DeleteObject(bits);
      DeleteObject(bmp);
      return ROMAKEIMAGE_NO_BITMAP;
    }
    DeleteObject(bmp);
    bmp = bits;
  }
  if (toClipboard) {
    const int empty = options.find("NotEmptyClipboard") == std::string::npos ? 1 : 0;
    if (Clipboard()(2, bmp, cx, cy, empty)) return ROMAKEIMAGE_OK;
    DeleteObject(bmp);
    return ROMAKEIMAGE_NO_BITMAP;
  }
  // The kernel's image writer, with the options after a byte 0x01 (it reads "DPI=" there); its result is ours.
  std::string target(lpszPath);
  if (!options.empty()) target += '\x01' + options;
  const int written = roImageSave(target.c_str(), bmp, nullptr);
  DeleteObject(bmp);
  return written;
}
