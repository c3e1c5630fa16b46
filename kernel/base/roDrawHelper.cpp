#include "base/roDrawHelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace roDrawHelper_detail {

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH brush = CreateSolidBrush(color);
  if (brush == nullptr) return;
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

COLORREF Shade(COLORREF color, int64_t d, int64_t s) {
  auto part = [&](int c) { return int(c - int64_t(c) * d * d / (s * s)); };
  return RGB(part(GetRValue(color)), part(GetGValue(color)), part(GetBValue(color)));
}

std::vector<std::string> LinesOf(const char* text) {
  std::vector<std::string> lines(1);
  for (const char* p = text; *p; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n') lines.emplace_back();
    else lines.back() += *p;
  }
  return lines;
}

// A rectangle with corners rounded by an ellipse of w x h, as a polygon.
std::vector<POINT> RoundedOutline(const RECT& r, int w, int h) {
  const double rx = w / 2.0, ry = h / 2.0;
  const double pi = 3.14159265358979323846;
  struct Corner {
    double cx, cy, from;
  } corners[4] = {{r.right - 1 - rx, r.top + ry, -90},
                  {r.right - 1 - rx, r.bottom - 1 - ry, 0},
                  {r.left + rx, r.bottom - 1 - ry, 90},
                  {r.left + rx, r.top + ry, 180}};
  std::vector<POINT> pts;
  for (const Corner& c : corners)
    for (int k = 0; k <= 4; ++k) {
      const double a = (c.from + 22.5 * k) * pi / 180.0;
      pts.push_back(POINT{LONG(std::lround(c.cx + rx * std::cos(a))), LONG(std::lround(c.cy + ry * std::sin(a)))});
    }
  return pts;
}

void Shift(RECT* r, int dx, int dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

}  // namespace roDrawHelper_detail

namespace drawd = roDrawHelper_detail;

extern "C" int roDrawShading(HDC dc, const RECT* rect, int vertical, COLORREF color) {
  if (dc == nullptr || rect == nullptr) return 1;
  const int size = vertical ? rect->bottom - rect->top : rect->right - rect->left;
  if (size <= 0) return 1;
  const int s = size * 5 / 6;
  const int band = std::max(1, s / 64);
  // The part beyond s in the full colour.
  RECT solid = *rect;
  (vertical ? solid.top : solid.left) = (vertical ? rect->top : rect->left) + s;
  drawd::FillSolid(dc, solid, color);
  // Bands towards the near edge, darker with the square of their distance.
  int x = s;  // width still to fill from the near edge
  for (int d = band; x > band && s > 0; d += band) {
    RECT r = *rect;
    if (vertical) {
      r.top = rect->top + x - band;
      r.bottom = rect->top + x;
    } else {
      r.left = rect->left + x - band;
      r.right = rect->left + x;
    }
    drawd::FillSolid(dc, r, drawd::Shade(color, d, s));
    x -= band;
  }
  RECT rest = *rect;
  (vertical ? rest.bottom : rest.right) = (vertical ? rect->top : rect->left) + x;
  drawd::FillSolid(dc, rest, RGB(0, 0, 0));
  return 1;
}

extern "C" HBITMAP roSaveBMP(const RECT* rect) {
  HWND screen = brask::GetScreenWindow();
  HDC dc = screen ? brask::GetOverlayDC(screen) : nullptr;
  if (dc == nullptr || rect == nullptr) return nullptr;
  HDC mem = CreateCompatibleDC(dc);
  if (mem == nullptr) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(dc, rect->right - rect->left, rect->bottom - rect->top);
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, rect->right - rect->left, rect->bottom - rect->top, dc, rect->left, rect->top, SRCCOPY);
    SelectObject(mem, old);
  }
  DeleteDC(mem);
  return bitmap;
}

extern "C" int roRestoreBMP(HBITMAP bitmap, const RECT* rect) {
  if (bitmap == nullptr) return 0;
  HWND screen = brask::GetScreenWindow();
  HDC dc = screen ? brask::GetOverlayDC(screen) : nullptr;
  HDC mem = dc ? CreateCompatibleDC(dc) : nullptr;
  int result = 0;
  if (mem != nullptr && rect != nullptr) {
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    InvalidateRect(screen, rect, FALSE);
    result = 1;
  }
  if (mem) DeleteDC(mem);
  DeleteObject(bitmap);
  return result;
}

extern "C" int roNaviDrawTips(HFONT font, int x, int y, const char* text, RECT* measure) {
  if (text == nullptr) return 0;
  HWND screen = brask::GetScreenWindow();
  HDC overlay = screen ? brask::GetOverlayDC(screen) : nullptr;
  HDC dc = overlay ? overlay : CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 1;
  RECT client{0, 0, 0, 0};
  if (screen) GetClientRect(screen, &client);

  HFONT made = nullptr;
  if (font == nullptr) {
    LOGFONTA lf{};
    if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) made = CreateFontIndirectA(&lf);
    font = made;
  }
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const std::vector<std::string> lines = drawd::LinesOf(text);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  int width = 0;
  for (const std::string& line : lines) {
    SIZE sz{0, 0};
    GetTextExtentPoint32A(dc, line.c_str(), int(line.size()), &sz);
    width = std::max<int>(width, sz.cx);
  }
  RECT textRect{x + 4, y + 22, x + 4 + width, y + 22 + int(lines.size()) * tm.tmHeight};
  RECT frame{textRect.left - 4, textRect.top - 2, textRect.right + 4, textRect.bottom + 2};
  if (screen) {
    if (frame.right > client.right) {
      const int dx = frame.right - client.right;
      drawd::Shift(&frame, -dx, 0);
      drawd::Shift(&textRect, -dx, 0);
    }
    if (frame.bottom > client.bottom) {
      const int dy = frame.bottom - (y - 2);
      drawd::Shift(&frame, 0, -dy);
      drawd::Shift(&textRect, 0, -dy);
    }
  }
  if (measure != nullptr || overlay == nullptr) {
    if (measure) *measure = frame;
  } else {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_INFOTEXT));
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const std::vector<POINT> outline = drawd::RoundedOutline(frame, 8, 8);
    Polygon(dc, outline.data(), int(outline.size()));
    for (size_t i = 0; i < lines.size(); ++i)
      TextOutA(dc, textRect.left, textRect.top + int(i) * tm.tmHeight, lines[i].c_str(), int(lines[i].size()));
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    DeleteObject(brush);
    InvalidateRect(screen, &frame, FALSE);
  }
  if (oldFont) SelectObject(dc, oldFont);
  if (made) DeleteObject(made);
  if (overlay == nullptr) DeleteDC(dc);
  return 1;
}
