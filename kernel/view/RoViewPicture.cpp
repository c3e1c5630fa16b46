// Pictures on a view: bitmaps placed, stretched, rotated, recoloured and
// transparent through prepared copies in the view's picture cache, quarter-size
// copies of huge bitmaps, pixel cells at strong enlargements, and outlines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/RoWinUtil.h"
#include "view/RoDIB.h"
#include "view/RoGdi.h"
#include "view/RoImageFile.h"
#include "view/RoImageStretch.h"
#include "view/RoView.h"

namespace RoViewPicture_detail {

struct DPt {
  double x, y;
};

// Clips a polygon to a rectangle (Sutherland-Hodgman).
std::vector<DPt> ClipToRect(std::vector<DPt> poly, double x0, double y0, double x1, double y1) {
  auto clip = [&](auto inside, auto cross) {
    std::vector<DPt> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const DPt a = poly[i], b = poly[(i + 1) % poly.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cross(a, b));
    }
    poly.swap(out);
  };
  auto atX = [](DPt a, DPt b, double x) { return DPt{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  auto atY = [](DPt a, DPt b, double y) { return DPt{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  clip([&](DPt p) { return p.x >= x0; }, [&](DPt a, DPt b) { return atX(a, b, x0); });
  clip([&](DPt p) { return p.x <= x1; }, [&](DPt a, DPt b) { return atX(a, b, x1); });
  clip([&](DPt p) { return p.y >= y0; }, [&](DPt a, DPt b) { return atY(a, b, y0); });
  clip([&](DPt p) { return p.y <= y1; }, [&](DPt a, DPt b) { return atY(a, b, y1); });
  return poly;
}

constexpr double kPi = 3.141592653589793;

COLORREF Complement(COLORREF c) { return (~c) & 0xFFFFFF; }

// Gives a one-bit or grey copy the colour table c0 to c1: its two entries, or a
// ramp over all of them. The copy is replaced by a section with that table, so
// that no device context (and its pixel buffer) is needed.
HBITMAP Recolour(HBITMAP copy, COLORREF c0, COLORREF c1) {
  DIBSECTION ds{};
  if (GetObjectA(copy, sizeof ds, &ds) != int(sizeof ds) || ds.dsBmih.biBitCount > 8 || !ds.dsBm.bmBits) return copy;
  const int n = ds.dsBmih.biClrUsed ? int(std::min<DWORD>(ds.dsBmih.biClrUsed, 256)) : 1 << ds.dsBmih.biBitCount;
  CRoDIB::HeaderArea area{};
  area.hdr = ds.dsBmih;
  area.hdr.biSize = 40;
  area.hdr.biClrUsed = DWORD(n);
  // Rounded to nearest on both sides, so that the last entry is c1 itself.
  auto channel = [&](int a, int b, int i) {
    return BYTE(std::clamp(a + int(std::floor(i * double(b - a) / std::max(n - 1, 1) + 0.5)), 0, 255));
  };
  for (int i = 0; i < n; ++i)
    area.colors[i] = RGBQUAD{channel(GetBValue(c0), GetBValue(c1), i), channel(GetGValue(c0), GetGValue(c1), i),
                             channel(GetRValue(c0), GetRValue(c1), i), 0};
  BYTE* bits = nullptr;
  HBITMAP made = roCreateSection(area, &bits);
  if (!made) return copy;
  std::memcpy(bits, ds.dsBm.bmBits, size_t(ds.dsBm.bmWidthBytes) * size_t(std::abs(ds.dsBm.bmHeight)));
  DeleteObject(copy);
  return made;
}

}  // namespace RoViewPicture_detail

using namespace RoViewPicture_detail;

void CRoView::DeleteDispCache(int id, int sub) {
  if (!m_pImageStretch) return;
  if (id == 0x10000)
    m_pImageStretch->Purge(reinterpret_cast<HBITMAP>(intptr_t(sub)));
  else if (id == -1)
    m_pImageStretch->Purge(nullptr);
  else if (id >= 0)
    m_pImageStretch->Remove(id, sub >= 0 ? sub : -1);
}

int CRoView::DrawPicture(long id, long sub, double x, double y, double w, double h, int frame, int colour,
                         unsigned long options, HANDLE picture, double angle, unsigned long transparent,
                         const char* /*name*/) {
  if (!IsPassOpen()) return 0;
  HDC hdc = GetDC();
  m_pGdi->Flush();
  const bool filled = (frame & ~0x40000) == 0x10000;
  const bool xorMode = (colour & 0x8000) != 0;
  const bool framed = frame >= 0 && !xorMode;

  // Target facts.
  const int technology = GetDeviceCaps(hdc, TECHNOLOGY);
  const bool emf = GetObjectType(hdc) == OBJ_ENHMETADC;
  const bool display = technology == DT_RASDISPLAY && !emf;
  RECT clip{};
  if (GetClipBox(hdc, &clip) == ERROR || clip.right <= clip.left) clip = m_rcClient;
  clip.left -= 5, clip.top -= 5, clip.right += 5, clip.bottom += 5;

  // Picture facts.
  HBITMAP bitmap = nullptr;
  int bmW = 0, bmH = 0, bpp = 0;
  if (picture && GetObjectType(picture) == OBJ_BITMAP) {
    BITMAP bm{};
    if (GetObjectA(picture, sizeof bm, &bm) && bm.bmWidth >= 1 && std::abs(bm.bmHeight) >= 1) {
      bitmap = static_cast<HBITMAP>(picture);
      bmW = bm.bmWidth;
      bmH = std::abs(bm.bmHeight);
      bpp = bm.bmBitsPixel * bm.bmPlanes;
    }
  }
  if (!bitmap) {
    // Seam: enhanced metafiles cannot be played back by the platform yet; they
    // are shown, like anything that is no bitmap, as their outline.
    bmW = 100;
    bmH = (w > 0 && h > 0) ? std::max(1, int(100 * h / w)) : 100;
  }

  // Placement: the aligned corners, rotated about the insertion point.
  const double x0 = x - (options & 3) * w / 2, y0 = y - ((options >> 2) & 3) * h / 2;
  DPt corner[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
  if (std::fabs(angle) >= 1e-6) {
    const double c = std::cos(angle * kPi / 180), s = std::sin(angle * kPi / 180);
    for (DPt& p : corner) {
      const double dx = p.x - x, dy = p.y - y;
      p = DPt{x + dx * c - dy * s, y + dx * s + dy * c};
    }
  }
  // Culling against the visible area.
  const DRect area = ClipRect();
  double bx0 = corner[0].x, bx1 = bx0, by0 = corner[0].y, by1 = by0;
  for (const DPt& p : corner) bx0 = std::min(bx0, p.x), bx1 = std::max(bx1, p.x), by0 = std::min(by0, p.y), by1 = std::max(by1, p.y);
  if (!(bx1 >= area.minX && bx0 <= area.maxX && by1 >= area.minY && by0 <= area.maxY)) return 0;

  // Device size and rotation.
  const int dw = int(std::fabs(w) * m_dFactor * m_dScaleX + 0.5), dh = int(std::fabs(h) * m_dFactor * m_dScaleY + 0.5);
  double a = std::fmod(angle, 360.0);
  if (a < 0) a += 360.0;
  int rot = int(a * 100);
  if (rot >= 36000) rot = 0;

  // Device coordinates, unrounded.
  auto device = [&](DPt p) {
    const double dx = (m_dScaleX * p.x - m_drArea.minX) * m_dFactor + m_rcClient.left;
    const double ty = (m_dScaleY * p.y - m_drArea.minY) * m_dFactor;
    return DPt{dx, (m_uDrawFlags & kDrawYUp) ? ty + m_rcClient.top : m_rcClient.bottom - ty};
  };
  DPt dev[4];
  for (int i = 0; i < 4; ++i) dev[i] = device(corner[i]);
  POINT outline[4];
  for (int i = 0; i < 4; ++i) outline[i] = POINT{int(std::floor(dev[i].x + 0.5)), int(std::floor(dev[i].y + 0.5))};

  const int savedDC = SaveDC(hdc);
  bool drawn = false;
  int result = 1;
  auto finish = [&](int r) {
    RestoreDC(hdc, savedDC);
    return r;
  };

  // Monochrome colours.
  COLORREF c0 = RGB(0, 0, 0), c1 = RGB(255, 255, 255);
  if (bitmap && bpp == 1) {
    if (options & 0x200) {
      RGBQUAD t[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
      roSectionColours(bitmap, 1, t);
      c0 = CRoDIB::RGBQUADtoCOLORREF(t[0]) & 0xFFFFFF;
      c1 = CRoDIB::RGBQUADtoCOLORREF(t[1]) & 0xFFFFFF;
    } else {
      c0 = CRoDIB::m_cr0Color & 0xFFFFFF;
      c1 = CRoDIB::m_cr1Color & 0xFFFFFF;
    }
  }
  const int optionMode = int((options >> 16) & 0xF);
  if (bitmap && (options & 0x10) && m_pImageStretch) {
    m_pImageStretch->Remove(int(id), int(sub));
    m_pImageStretch->Purge(bitmap);
  }

  // Quarter-size copies of very large bitmaps.
  HBITMAP source = bitmap;
  int srcW = bmW, srcH = bmH;
  if (bitmap && !filled && m_pImageStretch && dw > 0 && bmW / dw >= 4 &&
      (roGetProfileInt("Picture", "bUseCache_1_1", 0) ||
       (dw <= bmW && int64_t(bmW) * bmH * bpp / 8 > 3 * 1048576LL))) {
    const int key2 = int(reinterpret_cast<intptr_t>(bitmap));
    const int mode = (optionMode == 1 || optionMode == 2) ? optionMode : (bpp == 1 ? BLACKONWHITE : COLORONCOLOR);
    CRoImageStretch::tStrectchImage* e = m_pImageStretch->Find(0x10000, key2);
    if (e && (e->hSource != bitmap || e->nStretchMode != mode)) {
      m_pImageStretch->Remove(0x10000, key2);
      e = nullptr;
    }
    if (!e) {
      const RECT whole{0, 0, bmW - 1, bmH - 1};
      e = m_pImageStretch->Add(RGB(255, 255, 255), &whole, 0x10000, key2, bitmap, 0.25, 0.25, 0, DWORD(mode) << 16);
      if (e) e->nStretchMode = mode;
    }
    BITMAP cb{};
    if (e && e->hBitmap && GetObjectA(e->hBitmap, sizeof cb, &cb) && cb.bmWidth > 0) {
      source = e->hBitmap;
      srcW = cb.bmWidth;
      srcH = std::abs(cb.bmHeight);
    } else if (e) {
      m_pImageStretch->Remove(0x10000, key2);
    }
  }

  if (dw <= 1 || dh <= 1) return finish(0);

  // The visible part of the source, through the inverse of the placement:
  // device = top-left + u * ex + v * ey for source pixel coordinates (u, v).
  const DPt topLeft = dev[3];
  const DPt ex{(dev[2].x - dev[3].x) / srcW, (dev[2].y - dev[3].y) / srcW};
  const DPt ey{(dev[0].x - dev[3].x) / srcH, (dev[0].y - dev[3].y) / srcH};
  const double det = ex.x * ey.y - ex.y * ey.x;
  if (std::fabs(det) < 1e-300) return finish(0);
  std::vector<DPt> visible = ClipToRect({dev[0], dev[1], dev[2], dev[3]}, clip.left, clip.top, clip.right, clip.bottom);
  if (visible.size() < 3) return finish(0);
  double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
  for (const DPt& p : visible) {
    const double px = p.x - topLeft.x, py = p.y - topLeft.y;
    const double u = (px * ey.y - py * ey.x) / det, v = (ex.x * py - ex.y * px) / det;
    u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
  }
  const int pu0 = std::clamp(int(std::floor(std::max(u0, -1.0))), 0, srcW);
  const int pv0 = std::clamp(int(std::floor(std::max(v0, -1.0))), 0, srcH);
  const int pu1 = std::clamp(int(std::min(u1 + 0.99, double(srcW))), 0, srcW);
  const int pv1 = std::clamp(int(std::min(v1 + 0.99, double(srcH))), 0, srcH);
  if (pu1 <= pu0 || pv1 <= pv0) return finish(0);
  const int pw = pu1 - pu0, ph = pv1 - pv0;
  const double kx = std::hypot(ex.x, ex.y), ky = std::hypot(ey.x, ey.y);
  const COLORREF transparentColour = COLORREF(transparent & 0xFFFFFF);

  // Strong enlargements: one filled polygon per visible pixel.
  if (source && display && kx > 32) {
    if (kx > 1024) return finish(1);
    CRoDIB cells;
    if (!cells.AttachBitmap(source, 0) && !cells.AttachBitmap(source, 1)) return finish(1);
    SelectObject(hdc, GetStockObject(NULL_PEN));
    SetROP2(hdc, R2_COPYPEN);
    SetPolyFillMode(hdc, WINDING);
    for (int v = pv0; v < pv1; ++v)
      for (int u = pu0; u < pu1; ++u) {
        const RGBQUAD q = cells.GetPixel(u, v);
        COLORREF c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        if (cells.GetBitCount() == 1) c = q.rgbReserved ? c1 : c0;
        if ((options & 0x400) && c == transparentColour) continue;
        auto at = [&](double uu, double vv) {
          return POINT{int(std::floor(topLeft.x + uu * ex.x + vv * ey.x + 0.5)),
                       int(std::floor(topLeft.y + uu * ex.y + vv * ey.y + 0.5))};
        };
        const POINT cell[4] = {at(u, v), at(u + 1, v), at(u + 1, v + 1), at(u, v + 1)};
        HBRUSH brush = CreateSolidBrush(c);
        HGDIOBJ old = SelectObject(hdc, brush);
        Polygon(hdc, cell, 4);
        SelectObject(hdc, old);
        DeleteObject(brush);
      }
    return finish(1);
  }

  if (source && !filled && !xorMode) {
    const bool mono = bpp == 1;
    int mode = COLORONCOLOR;
    if (mono)
      mode = optionMode == 0 ? BLACKONWHITE
             : (optionMode == 1 || optionMode == 2) ? optionMode
             : (kx > 1 ? BLACKONWHITE : HALFTONE);
    else
      mode = (optionMode == 1 || optionMode == 2) ? optionMode : COLORONCOLOR;
    SetStretchBltMode(hdc, (options & 0x400) ? BLACKONWHITE : mode);
    SetROP2(hdc, R2_COPYPEN);
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, RGB(255, 255, 255));
    HDC mem = CreateCompatibleDC(hdc);
    if (m_pImageStretch && !(rot == 0 && technology == DT_RASPRINTER)) {
      double sx = 1, sy = 1, stretchX = kx, stretchY = ky;
      bool displayScale = false;
      if (kx * ky <= 0.5) {
        sx = kx, sy = ky, stretchX = stretchY = 1, displayScale = true;
      } else if (rot != 0 && rot != 18000) {
        if (kx > ky)
          sx = 1.4, sy = 1.4 * ky / kx;
        else
          sx = 1.4 * kx / ky, sy = 1.4;
        stretchX = stretchY = std::max(kx, ky) / 1.4;
      }
      const int64_t fullW = int64_t(pw * kx), fullH = int64_t(ph * ky);
      const int64_t bytes = ((fullW * 24 + 31) / 32) * 4 * fullH;
      const int64_t limit = 64 * 1048576LL;
      const int d = bytes > limit ? int(bytes / limit) + 1 : 1;
      sx /= d, sy /= d;
      const int angleHundredths = int(std::lround(a * 100)) % 36000;
      const COLORREF back = mono ? c1 : transparentColour;
      const RECT part{pu0, pv0, pu1 - 1, pv1 - 1};
      // A transparent monochrome copy is made to differ from the transparent colour.
      COLORREF r0 = c0, r1 = c1, keyColour = transparentColour;
      if (mono && (options & 0x400)) {
        if (options & 0x800) r0 = Complement(r0);
        if (r0 == transparentColour) r1 = keyColour = Complement(r0);
      }
      const int expectW = int(sx * pw), expectH = int(sy * ph);
      CRoImageStretch::tStrectchImage* e = m_pImageStretch->Find(int(id), int(sub));
      if (e && (e->hSource != source || e->rcSource.left != pu0 || e->rcSource.top != pv0 ||
                e->rcSource.right != pu1 - 1 || e->rcSource.bottom != pv1 - 1 || e->nStretchMode != mode ||
                e->crColour0 != r0 || e->crColour1 != r1 || e->nAngle != angleHundredths ||
                e->nWidth != expectW || e->nHeight != expectH || (options & 0x10))) {
        m_pImageStretch->Remove(int(id), int(sub));
        e = nullptr;
      }
      if (!e) {
        e = m_pImageStretch->Add(back, &part, int(id), int(sub), source, sx, sy, angleHundredths,
                                 DWORD(mode) << 16);
        if (e) {
          e->nStretchMode = mode;
          e->crColour0 = r0;
          e->crColour1 = r1;
          if (mono) e->hBitmap = Recolour(e->hBitmap, r0, r1);
        }
      }
      if (e && e->hBitmap) {
        BITMAP cb{};
        GetObjectA(e->hBitmap, sizeof cb, &cb);
        const int cw = cb.bmWidth, ch = std::abs(cb.bmHeight);
        HGDIOBJ old = SelectObject(mem, e->hBitmap);
        if (rot != 0) {
          // Nothing outside the visible polygon.
          std::vector<POINT> pts;
          for (const DPt& p : visible) pts.push_back(POINT{int(std::floor(p.x + 0.5)), int(std::floor(p.y + 0.5))});
          HRGN rgn = CreatePolygonRgn(pts.data(), int(pts.size()), WINDING);
          ExtSelectClipRgn(hdc, rgn, RGN_AND);
          DeleteObject(rgn);
        }
        int destX, destY, destW, destH;
        if (rot == 0) {
          destX = int(std::floor(topLeft.x + pu0 * ex.x + 0.5));
          destY = int(std::floor(topLeft.y + pv0 * ey.y + 0.5));
          destW = displayScale && d == 1 ? cw : int(cw * d * stretchX + 0.5);
          destH = displayScale && d == 1 ? ch : int(ch * d * stretchY + 0.5);
          if (ex.x < 0) destW = -destW;
          if (ey.y < 0) destH = -destH;
        } else {
          // The turned copy is centred on the centre of the visible part; its size
          // is the turned box itself, so it is not grown further.
          const double cu = (pu0 + pu1) / 2.0, cv = (pv0 + pv1) / 2.0;
          const double px = topLeft.x + cu * ex.x + cv * ey.x, py = topLeft.y + cu * ex.y + cv * ey.y;
          destW = displayScale && d == 1 ? cw : int(cw * d * stretchX + 0.5);
          destH = displayScale && d == 1 ? ch : int(ch * d * stretchY + 0.5);
          destX = int(std::floor(px - destW / 2.0 + 0.5));
          destY = int(std::floor(py - destH / 2.0 + 0.5));
        }
        if (options & 0x400)
          roTransparentBlt(hdc, destX, destY, destW, destH, mem, 0, 0, cw, ch, keyColour);
        else if (std::abs(std::abs(destW) - cw) <= 1 && std::abs(std::abs(destH) - ch) <= 1 && cw >= 100 &&
                 destW > 0 && destH > 0)
          BitBlt(hdc, destX, destY, cw, ch, mem, 0, 0, SRCCOPY);
        else
          StretchBlt(hdc, destX, destY, destW, destH, mem, 0, 0, cw, ch, SRCCOPY);
        SelectObject(mem, old);
        drawn = true;
        if (sub < 1) m_pImageStretch->Remove(int(id), int(sub));
      }
    } else if (rot == 0) {
      // The whole bitmap onto its placed rectangle.
      HGDIOBJ old = SelectObject(mem, source);
      const int destX = int(std::floor(topLeft.x + 0.5)), destY = int(std::floor(topLeft.y + 0.5));
      const int destW = int(std::floor(dev[2].x + 0.5)) - destX, destH = int(std::floor(dev[0].y + 0.5)) - destY;
      if (options & 0x400)
        roTransparentBlt(hdc, destX, destY, destW, destH, mem, 0, 0, srcW, srcH, transparentColour);
      else
        StretchBlt(hdc, destX, destY, destW, destH, mem, 0, 0, srcW, srcH, SRCCOPY);
      SelectObject(mem, old);
      drawn = true;
    }
    DeleteDC(mem);
  }

  // The outline: always for what was not drawn, else when framed.
  if (!drawn || framed) {
    DWORD rgb = RGB(0, 0, 0);
    const int number = colour & 0xFFF;
    if (number < 256) rgb = m_pGdi->GetColor(number) & 0xFFFFFF;
    HPEN pen = CreatePen(PS_INSIDEFRAME, 2, rgb);
    HBRUSH brush = filled ? CreateSolidBrush(rgb)
                          : (frame >= 0 || xorMode) ? CreateHatchBrush(HS_DIAGCROSS, rgb)
                                                    : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    auto drawOutline = [&](HDC target) {
      HGDIOBJ op = SelectObject(target, pen), ob = SelectObject(target, brush);
      SetBkMode(target, TRANSPARENT);
      Polygon(target, outline, 4);
      SelectObject(target, op);
      SelectObject(target, ob);
    };
    if (xorMode && display) {
      // Drawn once into a black image and combined, so that pen and hatch
      // invert each pixel at most once.
      const int tw = m_rcClient.right + 1, th = m_rcClient.bottom + 1;
      HDC tmp = CreateCompatibleDC(hdc);
      HBITMAP bm = CreateCompatibleBitmap(hdc, tw, th);
      HGDIOBJ ob = SelectObject(tmp, bm);
      PatBlt(tmp, 0, 0, tw, th, BLACKNESS);
      SetROP2(tmp, R2_COPYPEN);
      drawOutline(tmp);
      BitBlt(hdc, 0, 0, tw, th, tmp, 0, 0, SRCINVERT);
      SelectObject(tmp, ob);
      DeleteObject(bm);
      DeleteDC(tmp);
    } else {
      SetROP2(hdc, xorMode ? R2_XORPEN : R2_COPYPEN);
      drawOutline(hdc);
    }
    DeleteObject(pen);
    if (!filled && !(frame >= 0 || xorMode)) {
      // stock brush
    } else {
      DeleteObject(brush);
    }
  }
  // Seam: the elapsed-time trace of the kernel foundation's timer is not built yet.
  return finish(result);
}
