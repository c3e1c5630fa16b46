// Window surfaces: a back buffer and an XOR overlay per window, window DCs,
// painting brackets and the pending screen update the window's widget takes.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gdi/gdiinternal.h"
#include "gdi/winownerdraw.h"

namespace gdiwindow_detail {

using brask::gdi::DCObject;

struct WindowSurface {
  int width = 1, height = 1;
  HDC hdc = nullptr;      // the window's own DC on the back buffer
  HDC hoverlay = nullptr;  // DC on the overlay image
  std::shared_ptr<DCObject> back, overlay;
  int dcUsers = 0;           // GetDC/BeginPaint without their release
  bool hasUpdate = false;    // pending screen update
  RECT update{0, 0, 0, 0};
  bool hasInvalid = false;   // region not yet validated by BeginPaint
  RECT invalid{0, 0, 0, 0};
  bool erase = false;
  std::vector<COLORREF> composed;
  std::vector<uint32_t> composed32;  // ComposeWindowRgb32's
};

struct WindowTable {
  std::mutex mutex;
  std::map<uintptr_t, std::shared_ptr<WindowSurface>> windows;
  uintptr_t next = 0;
};

WindowTable& Table() {
  static WindowTable t;
  return t;
}

// Window handles live apart from GDI object handles so that neither passes for the other.
constexpr uintptr_t kWindowBase = 0x40000000u;
constexpr uintptr_t kWindowSpan = 0x3FFFFFF0u;
constexpr int kMaxSide = 32768;

std::shared_ptr<WindowSurface> Find(HWND hwnd) {
  auto& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == t.windows.end() ? nullptr : it->second;
}

bool SizeOk(int w, int h) {
  return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && int64_t(w) * h <= (int64_t(1) << 26);
}

void Unite(bool* has, RECT* acc, const RECT& r) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (!*has) {
    *acc = r;
    *has = true;
    return;
  }
  acc->left = std::min(acc->left, r.left);
  acc->top = std::min(acc->top, r.top);
  acc->right = std::max(acc->right, r.right);
  acc->bottom = std::max(acc->bottom, r.bottom);
}

RECT ClipToClient(const WindowSurface& w, const RECT& r) {
  RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, w.width),
         std::min<LONG>(r.bottom, w.height)};
  if (c.left >= c.right || c.top >= c.bottom) c = RECT{0, 0, 0, 0};
  return c;
}

// The DC handle of a surface DC, registered again if someone deleted it.
HDC Handle(HDC* h, const std::shared_ptr<DCObject>& dc) {
  if (brask::gdi::LookupDC(*h) != dc) *h = reinterpret_cast<HDC>(brask::gdi::RegisterObject(dc));
  return *h;
}

// Brings the window DC back to its default attributes (a fresh DC for every first GetDC).
void ResetDC(HDC hdc) {
  AbortPath(hdc);
  RestoreDC(hdc, 1);
  SaveDC(hdc);
}

// Keeps the top-left part of the pixels, the rest in the fill colour. The rows
// move within the buffer the surface already has, so that a window going back
// and forth between sizes touches no fresh memory.
void Resize(DCObject& dc, int w, int h, COLORREF fill) {
  if (!dc.HoldsPixels()) {
    // Nothing drawn yet: it stays blank, at the new size.
    dc.width = dc.info.width = w;
    dc.height = dc.info.height = h;
    return;
  }
  if (w == dc.width && h == dc.height) return;
  std::vector<COLORREF>& px = dc.Pixels();
  const size_t ow = size_t(dc.width), nw = size_t(w), n = nw * size_t(h);
  const size_t cw = std::min(nw, ow), ch = size_t(std::min(h, dc.height));
  if (n > px.capacity()) {
    // Room for a little more, so that a window grown by a drag does not move
    // its pixels at every step.
    std::vector<COLORREF> grown;
    grown.reserve(n + n / 4);
    grown.assign(n, fill);
    for (size_t y = 0; y < ch; ++y) std::copy_n(px.begin() + ptrdiff_t(y * ow), cw, grown.begin() + ptrdiff_t(y * nw));
    dc.SetPixels(std::move(grown));
  } else {
    if (n > px.size()) px.resize(n);
    COLORREF* p = px.data();
    if (nw <= ow) {
      // Rows move toward the start: from the top down, each before the next one's place is written.
      for (size_t y = 0; y < ch; ++y) std::memmove(p + y * nw, p + y * ow, cw * sizeof(COLORREF));
    } else {
      // Rows move toward the end: from the bottom up, each row's new part filled after its move.
      for (size_t y = ch; y-- > 0;) {
        std::memmove(p + y * nw, p + y * ow, cw * sizeof(COLORREF));
        std::fill(p + y * nw + cw, p + (y + 1) * nw, fill);
      }
    }
    std::fill(p + ch * nw, p + n, fill);
    px.resize(n);
  }
  dc.width = dc.info.width = w;
  dc.height = dc.info.height = h;
}

// The screen's DC, GetDC(nullptr): a display of 1920 x 1080 pixels at 96 dots
// per inch, made on first use and kept for the process. What is drawn on it
// shows nowhere; it answers the screen's capabilities.
HDC ScreenDC() {
  static const HDC screen = [] {
    brask::GdiDeviceInfo info;
    info.technology = DT_RASDISPLAY;
    info.width = 1920;
    info.height = 1080;
    return brask::CreateDeviceDC(info);
  }();
  return screen;
}

// One row of the window as shown: 0x00BBGGRR pixels, XORed with the
// overlay's when it holds any, to 0xFFRRGGBB.
void ScreenRow(const COLORREF* back, const COLORREF* over, size_t n, uint32_t* out) {
  const auto screen = [](uint32_t v) {
    return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
  };
  size_t x = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi32(0xFF), green = _mm_set1_epi32(0xFF00), opaque = _mm_set1_epi32(int(0xFF000000u));
  for (; x + 4 <= n; x += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(back + x));
    if (over != nullptr) v = _mm_xor_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + x)));
    const __m128i red = _mm_slli_epi32(_mm_and_si128(v, low), 16);
    const __m128i blue = _mm_and_si128(_mm_srli_epi32(v, 16), low);
    v = _mm_or_si128(_mm_or_si128(red, blue), _mm_or_si128(_mm_and_si128(v, green), opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), v);
  }
#endif
  for (; x < n; ++x) out[x] = screen(over != nullptr ? back[x] ^ over[x] : back[x]);
}

HDC AcquireDC(HWND hwnd) {
  if (hwnd == nullptr) return ScreenDC();
  auto w = Find(hwnd);
  if (!w) return nullptr;
  HDC h = Handle(&w->hdc, w->back);
  if (w->dcUsers++ == 0) ResetDC(h);
  return h;
}

}  // namespace gdiwindow_detail

namespace brask {

HWND CreateWindowSurface(int width, int height) {
  using namespace gdiwindow_detail;
  if (!SizeOk(width, height)) return nullptr;
  auto w = std::make_shared<WindowSurface>();
  GdiDeviceInfo info;
  info.technology = DT_RASDISPLAY;
  info.width = width;
  info.height = height;
  w->hdc = CreateDeviceDC(info);
  w->hoverlay = CreateDeviceDC(info);
  if (!w->hdc || !w->hoverlay) {
    DeleteDC(w->hdc);
    DeleteDC(w->hoverlay);
    return nullptr;
  }
  w->back = gdi::LookupDC(w->hdc);
  w->overlay = gdi::LookupDC(w->hoverlay);
  w->overlay->Blank(0);  // empty, its pixels made when something is drawn on it
  w->back->overlay = w->overlay;
  SaveDC(w->hdc);  // the default attributes ResetDC returns to
  w->width = width;
  w->height = height;
  auto& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (;;) {
    uintptr_t v = kWindowBase + t.next;
    t.next = (t.next + 1) % kWindowSpan;
    if (t.windows.emplace(v, w).second) return reinterpret_cast<HWND>(v);
  }
}

BOOL ResizeWindowSurface(HWND hWnd, int width, int height) {
  using namespace gdiwindow_detail;
  auto w = Find(hWnd);
  if (!w || !SizeOk(width, height)) return FALSE;
  Resize(*w->back, width, height, RGB(255, 255, 255));
  Resize(*w->overlay, width, height, 0);
  w->width = width;
  w->height = height;
  if (w->hasUpdate) w->update = ClipToClient(*w, w->update);
  if (w->hasInvalid) w->invalid = ClipToClient(*w, w->invalid);
  return TRUE;
}

BOOL DestroyWindowSurface(HWND hWnd) {
  using namespace gdiwindow_detail;
  std::shared_ptr<WindowSurface> w;
  {
    auto& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.windows.find(reinterpret_cast<uintptr_t>(hWnd));
    if (it == t.windows.end()) return FALSE;
    w = it->second;
    t.windows.erase(it);
  }
  if (gdi::LookupDC(w->hdc) == w->back) DeleteDC(w->hdc);
  if (gdi::LookupDC(w->hoverlay) == w->overlay) DeleteDC(w->hoverlay);
  return TRUE;
}

BOOL TakeWindowUpdate(HWND hWnd, RECT* rect) {
  using namespace gdiwindow_detail;
  auto w = Find(hWnd);
  if (rect) *rect = RECT{0, 0, 0, 0};
  if (!w || !w->hasUpdate) return FALSE;
  if (rect) *rect = w->update;
  w->hasUpdate = false;
  w->update = RECT{0, 0, 0, 0};
  return TRUE;
}

HDC GetOverlayDC(HWND hWnd) {
  using namespace gdiwindow_detail;
  auto w = Find(hWnd);
  return w ? Handle(&w->hoverlay, w->overlay) : nullptr;
}

const COLORREF* ComposeWindow(HWND hWnd, int* width, int* height) {
  using namespace gdiwindow_detail;
  auto w = Find(hWnd);
  if (!w) return nullptr;
  const size_t n = size_t(w->width) * size_t(w->height);
  w->composed.resize(n);
  const COLORREF* back = w->back->Pixels().data();
  if (!w->overlay->HoldsPixels()) {
    for (size_t i = 0; i < n; ++i) w->composed[i] = back[i] & 0xFFFFFF;
  } else {
    const COLORREF* over = w->overlay->Pixels().data();
    for (size_t i = 0; i < n; ++i) w->composed[i] = (back[i] ^ over[i]) & 0xFFFFFF;
  }
  if (width) *width = w->width;
  if (height) *height = w->height;
  return w->composed.data();
}

const uint32_t* ComposeWindowRgb32(HWND hWnd, const RECT* area, int* width, int* height) {
  using namespace gdiwindow_detail;
  auto w = Find(hWnd);
  if (!w) return nullptr;
  const size_t stride = size_t(w->width);
  // Kept between calls: a window back at an earlier size touches no fresh memory.
  if (w->composed32.size() < stride * size_t(w->height)) w->composed32.resize(stride * size_t(w->height));
  const RECT c = ClipToClient(*w, area != nullptr ? *area : RECT{0, 0, w->width, w->height});
  const COLORREF* back = w->back->Pixels().data();
  const COLORREF* over = w->overlay->HoldsPixels() ? w->overlay->Pixels().data() : nullptr;
  for (LONG y = c.top; y < c.bottom; ++y) {
    const size_t row = size_t(y) * stride;
    ScreenRow(back + row + c.left, over != nullptr ? over + row + c.left : nullptr, size_t(c.right - c.left),
              w->composed32.data() + row + c.left);
  }
  if (width) *width = w->width;
  if (height) *height = w->height;
  return w->composed32.data();
}

}  // namespace brask

HDC GetDC(HWND hWnd) { return gdiwindow_detail::AcquireDC(hWnd); }

void brask::gdi::FoldOverlay(DCObject& dc) {
  if (!dc.overlay || !dc.overlay->HoldsPixels()) return;
  std::vector<COLORREF>& back = dc.Pixels();
  std::vector<COLORREF>& over = dc.overlay->Pixels();
  for (size_t i = 0; i < back.size(); ++i) {
    back[i] = (back[i] ^ over[i]) & 0xFFFFFF;
    over[i] = 0;
  }
}

// No non-client area: the window DC is the client DC.
HDC GetWindowDC(HWND hWnd) { return gdiwindow_detail::AcquireDC(hWnd); }

namespace gdiwindow_detail {
int Release(HWND hWnd, HDC hDC, bool drawnOutsidePainting) {
  if (hWnd == nullptr) return hDC != nullptr && hDC == ScreenDC() ? 1 : 0;
  auto w = Find(hWnd);
  if (!w || !hDC || hDC != w->hdc || w->dcUsers == 0) return 0;
  --w->dcUsers;
  // What was drawn outside painting reaches the screen at the next update.
  if (drawnOutsidePainting) Unite(&w->hasUpdate, &w->update, RECT{0, 0, w->width, w->height});
  return 1;
}
}  // namespace gdiwindow_detail

int ReleaseDC(HWND hWnd, HDC hDC) { return gdiwindow_detail::Release(hWnd, hDC, true); }

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  using namespace gdiwindow_detail;
  auto w = Find(hWnd);
  if (!w) return FALSE;
  RECT r = ClipToClient(*w, lpRect ? *lpRect : RECT{0, 0, w->width, w->height});
  Unite(&w->hasInvalid, &w->invalid, r);
  Unite(&w->hasUpdate, &w->update, r);
  if (bErase) w->erase = true;
  return TRUE;
}

namespace gdiwindow_detail {
std::atomic<brask::WindowPaintHandler> g_paintHandler{nullptr};
}  // namespace gdiwindow_detail

brask::WindowPaintHandler brask::SetWindowPaintHandler(WindowPaintHandler handler) {
  return gdiwindow_detail::g_paintHandler.exchange(handler);
}

// Paints at once what is pending through the window layer's handler; without
// one (or when it cannot paint now) the widget shows it at its next update.
BOOL UpdateWindow(HWND hWnd) {
  using namespace gdiwindow_detail;
  auto w = Find(hWnd);
  if (!w) return FALSE;
  const brask::WindowPaintHandler paint = g_paintHandler.load();
  if (paint == nullptr || (!w->hasInvalid && !w->hasUpdate)) return TRUE;
  RECT rect{0, 0, 0, 0};
  bool has = false;
  if (w->hasInvalid) Unite(&has, &rect, w->invalid);
  if (w->hasUpdate) Unite(&has, &rect, w->update);
  if (paint(hWnd, &rect)) {
    // The painted part is on the screen now.
    w->hasUpdate = false;
    w->update = RECT{0, 0, 0, 0};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL /*bErase*/) {
  auto w = gdiwindow_detail::Find(hWnd);
  if (lpRect) *lpRect = RECT{0, 0, 0, 0};
  if (!w || !w->hasInvalid) return FALSE;
  if (lpRect) *lpRect = w->invalid;
  return TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  using namespace gdiwindow_detail;
  auto w = Find(hWnd);
  if (!w || !lpPaint) return nullptr;
  HDC h = AcquireDC(hWnd);
  *lpPaint = PAINTSTRUCT{};
  lpPaint->hdc = h;
  lpPaint->fErase = w->erase ? TRUE : FALSE;
  lpPaint->rcPaint = w->hasInvalid ? w->invalid : RECT{0, 0, 0, 0};
  // Painting is clipped to the invalid part, which it validates; what was drawn
  // there with exclusive-or is gone, as on a screen that repaints.
  IntersectClipRect(h, lpPaint->rcPaint.left, lpPaint->rcPaint.top, lpPaint->rcPaint.right,
                    lpPaint->rcPaint.bottom);
  const RECT c = ClipToClient(*w, lpPaint->rcPaint);
  for (LONG y = c.top; y < c.bottom && w->overlay->HoldsPixels(); ++y)
    std::fill_n(w->overlay->Pixels().begin() + ptrdiff_t(size_t(y) * size_t(w->width) + size_t(c.left)),
                c.right - c.left, COLORREF(0));
  w->hasInvalid = false;
  w->invalid = RECT{0, 0, 0, 0};
  w->erase = false;
  return h;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  using namespace gdiwindow_detail;
  auto w = Find(hWnd);
  if (!w || !lpPaint || lpPaint->hdc != w->hdc) return FALSE;
  Unite(&w->hasUpdate, &w->update, ClipToClient(*w, lpPaint->rcPaint));
  Release(hWnd, lpPaint->hdc, false);
  return TRUE;
}

HWND WindowFromDC(HDC hDC) {
  if (hDC == nullptr) return nullptr;
  const auto dc = brask::gdi::LookupDC(hDC);
  if (!dc) return nullptr;
  auto& t = gdiwindow_detail::Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const auto& [handle, w] : t.windows)
    if (w && (w->back == dc || w->overlay == dc)) return reinterpret_cast<HWND>(handle);
  return nullptr;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  auto w = gdiwindow_detail::Find(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = RECT{0, 0, w->width, w->height};
  return TRUE;
}

namespace gdiwindow_screen {
std::atomic<HWND> gScreen{nullptr};
}  // namespace gdiwindow_screen

HWND brask::SetScreenWindow(HWND hWnd) { return gdiwindow_screen::gScreen.exchange(hWnd); }

HWND brask::GetScreenWindow() {
  HWND h = gdiwindow_screen::gScreen.load();
  return gdiwindow_detail::Find(h) ? h : nullptr;
}

DWORD GetSysColor(int nIndex) {
  switch (nIndex) {
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_INACTIVEBORDER: return RGB(244, 247, 252);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    default: return RGB(0, 0, 0);  // the text colours
  }
}

BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT) {
  if (pvParam == nullptr) return FALSE;
  // Every part of the window system uses the one user-interface font.
  LOGFONTA lf{};
  lf.lfHeight = -12;
  lf.lfWeight = 400;
  lf.lfCharSet = 128;  // Shift JIS
  std::strcpy(lf.lfFaceName, "Meiryo UI");
  if (uiAction == SPI_GETICONTITLELOGFONT) {
    if (uiParam != 0 && uiParam < sizeof(LOGFONTA)) return FALSE;
    std::memcpy(pvParam, &lf, sizeof lf);
    return TRUE;
  }
  if (uiAction == SPI_GETNONCLIENTMETRICS) {
    auto* m = static_cast<NONCLIENTMETRICSA*>(pvParam);
    if (uiParam != sizeof(NONCLIENTMETRICSA) || m->cbSize != sizeof(NONCLIENTMETRICSA)) return FALSE;
    *m = NONCLIENTMETRICSA{};
    m->cbSize = sizeof(NONCLIENTMETRICSA);
    m->iBorderWidth = 1;
    m->iScrollWidth = m->iScrollHeight = 17;
    m->iCaptionWidth = m->iCaptionHeight = m->iSmCaptionWidth = m->iSmCaptionHeight = 22;
    m->iMenuWidth = m->iMenuHeight = 19;
    m->lfCaptionFont = m->lfSmCaptionFont = m->lfMenuFont = m->lfStatusFont = m->lfMessageFont = lf;
    return TRUE;
  }
  return FALSE;
}
