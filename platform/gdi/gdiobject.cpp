// GDI handle table, pens, brushes, regions, device contexts and coordinate spaces.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <unordered_map>

#include "gdi/gdidrawstate.h"
#include "gdi/gdiinternal.h"

namespace gdiobject_detail {

using brask::gdi::GdiObject;

struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
  uintptr_t next = 1;
  // Changes whenever a handle comes or goes: the lookup caches compare it.
  std::atomic<uint64_t> generation{0};
};

// The last handles a thread looked up (drawing asks for the same DC and a
// pen and brush for each of a few colours over and over: eight hold the DC
// with three colours); weak, so a cached object dies with its handle. Once
// the thread's cache is destroyed (at thread or process exit, before static
// objects that still delete handles), lookups go to the table.
thread_local bool t_lookupGone = false;
struct LookupCache {
  static constexpr int kSize = 8;
  uint64_t generation = ~uint64_t(0);
  uintptr_t keys[kSize] = {};
  std::weak_ptr<GdiObject> objects[kSize];
  int next = 0;
  void Reset(uint64_t g) {
    generation = g;
    for (int i = 0; i < kSize; ++i) {
      keys[i] = 0;
      objects[i].reset();
    }
    next = 0;
  }
  ~LookupCache() { t_lookupGone = true; }
};
thread_local LookupCache t_lookup;

Table& GetTable() {
  static Table* table = new Table;  // outlives static destructors of other modules
  return *table;
}

// GDI handles are 2 mod 4, kernel handles multiples of 4: the two never mix.
uintptr_t ToValue(uintptr_t index) { return (index << 2) | 2; }

struct Stock {
  HGDIOBJ objects[NULL_PEN + 1] = {};
};

HGDIOBJ MakeStockBrush(UINT style, COLORREF color) {
  auto b = std::make_shared<brask::gdi::BrushObject>();
  b->style = style;
  b->color = color;
  b->stock = true;
  return brask::gdi::RegisterObject(b);
}

HGDIOBJ MakeStockPen(DWORD style, COLORREF color) {
  auto p = std::make_shared<brask::gdi::PenObject>(OBJ_PEN);
  p->style = style;
  p->color = color;
  p->stock = true;
  return brask::gdi::RegisterObject(p);
}

const Stock& GetStock() {
  static const Stock stock = [] {
    Stock s;
    s.objects[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    s.objects[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
    s.objects[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
    s.objects[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
    s.objects[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
    s.objects[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
    s.objects[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    s.objects[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    s.objects[NULL_PEN] = MakeStockPen(PS_NULL, 0);
    return s;
  }();
  return stock;
}

bool ValidHatch(ULONG_PTR h) { return h <= HS_DIAGCROSS; }

int ClampInt(double v) {
  if (!(v == v)) return 0;
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483648.0) return -2147483647 - 1;
  return int(std::lround(v));
}

// Window/viewport extents of the fixed mapping modes: units per inch against dots per inch.
bool FixedExtents(const brask::gdi::DCObject& dc, int mode, SIZE* wnd, SIZE* vp) {
  int upi;
  switch (mode) {
    case MM_LOMETRIC: upi = 254; break;
    case MM_HIMETRIC: upi = 2540; break;
    case MM_LOENGLISH: upi = 100; break;
    case MM_HIENGLISH: upi = 1000; break;
    case MM_TWIPS: upi = 1440; break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: upi = 254; break;
    default: return false;
  }
  *wnd = SIZE{upi, upi};
  *vp = SIZE{dc.info.dpiX, -dc.info.dpiY};
  return true;
}

void MultiplyXform(const double a[6], const double b[6], double out[6]) {
  // Row vectors: p' = p * A * B.
  double r[6];
  r[0] = a[0] * b[0] + a[1] * b[2];
  r[1] = a[0] * b[1] + a[1] * b[3];
  r[2] = a[2] * b[0] + a[3] * b[2];
  r[3] = a[2] * b[1] + a[3] * b[3];
  r[4] = a[4] * b[0] + a[5] * b[2] + b[4];
  r[5] = a[4] * b[1] + a[5] * b[3] + b[5];
  std::memcpy(out, r, sizeof r);
}

bool XformUsable(const XFORM* x) {
  const double v[6] = {x->eM11, x->eM12, x->eM21, x->eM22, x->eDx, x->eDy};
  for (double d : v)
    if (!std::isfinite(d)) return false;
  return double(x->eM11) * x->eM22 - double(x->eM12) * x->eM21 != 0.0;
}

void AdjustIsotropic(brask::gdi::DCObject& dc) {
  auto& s = dc.st;
  if (s.mapMode != MM_ISOTROPIC) return;
  double sx = std::fabs(double(s.vpExt.cx) / s.wndExt.cx);
  double sy = std::fabs(double(s.vpExt.cy) / s.wndExt.cy);
  if (sx == sy) return;
  double m = std::min(sx, sy);
  if (sx > m) {
    int v = std::max(1, ClampInt(std::fabs(double(s.wndExt.cx)) * m));
    s.vpExt.cx = s.vpExt.cx < 0 ? -v : v;
  } else {
    int v = std::max(1, ClampInt(std::fabs(double(s.wndExt.cy)) * m));
    s.vpExt.cy = s.vpExt.cy < 0 ? -v : v;
  }
}

std::shared_ptr<brask::gdi::DCObject> NewDC(const brask::GdiDeviceInfo& info, int type, bool surface = true) {
  auto dc = std::make_shared<brask::gdi::DCObject>(type);
  dc->info = info;
  dc->width = std::max(1, info.width);
  dc->height = std::max(1, info.height);
  dc->info.width = dc->width;
  dc->info.height = dc->height;
  if (dc->info.dpiX < 1) dc->info.dpiX = 96;
  if (dc->info.dpiY < 1) dc->info.dpiY = 96;
  // Without a surface of its own (a compatible DC) one pixel stands in.
  if (surface)
    dc->Blank();
  else
    dc->SetPixels(std::vector<COLORREF>(1, 0));
  const Stock& s = GetStock();
  dc->st.hpen = s.objects[BLACK_PEN];
  dc->st.pen = std::static_pointer_cast<brask::gdi::PenObject>(brask::gdi::LookupObject(dc->st.hpen));
  dc->st.hbrush = s.objects[WHITE_BRUSH];
  dc->st.brush = std::static_pointer_cast<brask::gdi::BrushObject>(brask::gdi::LookupObject(dc->st.hbrush));
  return dc;
}

}  // namespace gdiobject_detail

namespace brask::gdi {

GdiObject::~GdiObject() = default;

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object) {
  auto& t = gdiobject_detail::GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (;;) {
    uintptr_t v = gdiobject_detail::ToValue(t.next);
    t.next = (t.next + 1 >= 0x1FFFFFF0u) ? 1 : t.next + 1;
    if (t.objects.find(v) == t.objects.end()) {
      t.objects.emplace(v, std::move(object));
      t.generation.fetch_add(1, std::memory_order_release);
      return reinterpret_cast<HGDIOBJ>(v);
    }
  }
}

std::shared_ptr<GdiObject> LookupObject(HGDIOBJ h) {
  using gdiobject_detail::LookupCache;
  auto& t = gdiobject_detail::GetTable();
  const uintptr_t key = reinterpret_cast<uintptr_t>(h);
  LookupCache* cache = gdiobject_detail::t_lookupGone ? nullptr : &gdiobject_detail::t_lookup;
  if (cache != nullptr) {
    const uint64_t generation = t.generation.load(std::memory_order_acquire);
    if (cache->generation != generation) {
      cache->Reset(generation);
    } else if (key != 0) {
      for (int i = 0; i < LookupCache::kSize; ++i)
        if (cache->keys[i] == key)
          if (auto o = cache->objects[i].lock()) return o;
    }
  }
  std::shared_ptr<GdiObject> found;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(key);
    if (it == t.objects.end()) return nullptr;
    found = it->second;
  }
  if (cache != nullptr) {
    cache->keys[cache->next] = key;
    cache->objects[cache->next] = found;
    cache->next = (cache->next + 1) % LookupCache::kSize;
  }
  return found;
}

std::shared_ptr<DCObject> LookupDC(HDC hdc) {
  auto o = LookupObject(hdc);
  if (!o) return nullptr;
  switch (o->type) {
    case OBJ_DC:
    case OBJ_MEMDC:
    case OBJ_ENHMETADC:
    case OBJ_METADC: break;
    default: return nullptr;
  }
  auto dc = std::static_pointer_cast<DCObject>(std::move(o));
  if (!dc->bitmap || !dc->bitmap->NeedsSync()) return dc;
  // A DIB section or a bitmap of another format: its bits are brought into the
  // DC's pixels now and written back when the caller lets go of the DC.
  BeginDCAccess(*dc);
  DCObject* raw = dc.get();
  return std::shared_ptr<DCObject>(raw, [keep = std::move(dc)](DCObject*) { EndDCAccess(*keep); });
}

void DCObject::Matrix(double m[6]) const {
  double page[6];
  // Equal extents (the text mapping) scale by exactly 1 without a division.
  const bool same = st.vpExt.cx == st.wndExt.cx && st.vpExt.cy == st.wndExt.cy && st.wndExt.cx != 0 &&
                    st.wndExt.cy != 0;
  double sx = same ? 1.0 : double(st.vpExt.cx) / st.wndExt.cx;
  double sy = same ? 1.0 : double(st.vpExt.cy) / st.wndExt.cy;
  page[0] = sx;
  page[1] = 0;
  page[2] = 0;
  page[3] = sy;
  page[4] = st.vpOrg.x - st.wndOrg.x * sx;
  page[5] = st.vpOrg.y - st.wndOrg.y * sy;
  // The identity world transform gives the page's own numbers.
  const double* w = st.world;
  if (w[0] == 1 && w[1] == 0 && w[2] == 0 && w[3] == 1 && w[4] == 0 && w[5] == 0 && std::isfinite(sx) &&
      std::isfinite(sy) && std::isfinite(page[4]) && std::isfinite(page[5])) {
    std::memcpy(m, page, sizeof page);
    return;
  }
  gdiobject_detail::MultiplyXform(st.world, page, m);
}

void DCObject::ToDevice(double x, double y, double* dx, double* dy) const {
  double m[6];
  Matrix(m);
  *dx = x * m[0] + y * m[2] + m[4];
  *dy = x * m[1] + y * m[3] + m[5];
}

// ---- regions ----

RegionData RegionData::FromRect(int32_t l, int32_t t, int32_t r, int32_t b) {
  RegionData d;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (l < r && t < b) d.bands.push_back(Band{t, b, {Span{l, r}}});
  return d;
}

namespace gdiobject_rects {
bool TopBefore(const RECT& a, const RECT& b) { return a.top < b.top; }
bool LeftBefore(const RECT& a, const RECT& b) { return a.left < b.left; }

// Spans of the rectangles crossing one band, sorted and merged where they overlap or touch.
std::vector<Span> BandSpans(std::vector<RECT>& active) {
  if (!std::is_sorted(active.begin(), active.end(), LeftBefore)) std::sort(active.begin(), active.end(), LeftBefore);
  std::vector<Span> spans;
  for (const RECT& r : active) {
    if (!spans.empty() && spans.back().x1 >= r.left)
      spans.back().x1 = std::max<int32_t>(spans.back().x1, r.right);
    else
      spans.push_back(Span{r.left, r.right});
  }
  return spans;
}
}  // namespace gdiobject_rects

// Sweeps the rectangles down: each band up to the next top or bottom takes the
// spans of the rectangles crossing it, and equal neighbouring bands coalesce.
RegionData RegionData::FromRects(const RECT* rects, size_t count) {
  auto valid = [](const RECT& r) { return r.left < r.right && r.top < r.bottom; };
  std::vector<RECT> copy;
  const RECT* rs = rects;
  size_t n = count;
  if (!std::all_of(rects, rects + count, valid) || !std::is_sorted(rects, rects + count, gdiobject_rects::TopBefore)) {
    std::copy_if(rects, rects + count, std::back_inserter(copy), valid);
    std::stable_sort(copy.begin(), copy.end(), gdiobject_rects::TopBefore);
    rs = copy.data();
    n = copy.size();
  }
  RegionData out;
  std::vector<RECT> active;
  size_t next = 0;
  int32_t y0 = n ? rs[0].top : 0;
  while (next < n || !active.empty()) {
    if (active.empty()) y0 = rs[next].top;  // a gap between rectangles
    while (next < n && rs[next].top <= y0) active.push_back(rs[next++]);
    int32_t y1 = next < n ? rs[next].top : INT32_MAX;
    for (const RECT& r : active) y1 = std::min<int32_t>(y1, r.bottom);
    std::vector<Span> spans = gdiobject_rects::BandSpans(active);
    if (!out.bands.empty() && out.bands.back().y1 == y0 && out.bands.back().spans == spans)
      out.bands.back().y1 = y1;
    else
      out.bands.push_back(Band{y0, y1, std::move(spans)});
    std::erase_if(active, [y1](const RECT& r) { return r.bottom <= y1; });
    y0 = y1;
  }
  return out;
}

const std::vector<Span>* RegionData::Row(int32_t y) const {
  auto it = std::upper_bound(bands.begin(), bands.end(), y, [](int32_t v, const Band& b) { return v < b.y1; });
  if (it == bands.end() || y < it->y0) return nullptr;
  return &it->spans;
}

bool RegionData::Contains(int32_t x, int32_t y) const {
  const auto* row = Row(y);
  if (!row) return false;
  auto it = std::upper_bound(row->begin(), row->end(), x, [](int32_t v, const Span& s) { return v < s.x1; });
  return it != row->end() && x >= it->x0;
}

int RegionData::Complexity() const {
  if (bands.empty()) return NULLREGION;
  return bands.size() == 1 && bands[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT RegionData::Box() const {
  RECT r{0, 0, 0, 0};
  if (bands.empty()) return r;
  r.top = bands.front().y0;
  r.bottom = bands.back().y1;
  r.left = INT32_MAX;
  r.right = INT32_MIN;
  for (const auto& b : bands) {
    r.left = std::min(r.left, b.spans.front().x0);
    r.right = std::max(r.right, b.spans.back().x1);
  }
  return r;
}

namespace gdiobject_spans {
std::vector<Span> CombineSpans(const std::vector<Span>* a, const std::vector<Span>* b, int mode) {
  static const std::vector<Span> kEmpty;
  if (!a) a = &kEmpty;
  if (!b) b = &kEmpty;
  std::vector<int32_t> xs;
  xs.reserve(2 * (a->size() + b->size()));
  for (const auto& s : *a) xs.insert(xs.end(), {s.x0, s.x1});
  for (const auto& s : *b) xs.insert(xs.end(), {s.x0, s.x1});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Span> out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    int32_t x0 = xs[i], x1 = xs[i + 1];
    while (ia < a->size() && (*a)[ia].x1 <= x0) ++ia;
    while (ib < b->size() && (*b)[ib].x1 <= x0) ++ib;
    bool inA = ia < a->size() && (*a)[ia].x0 <= x0;
    bool inB = ib < b->size() && (*b)[ib].x0 <= x0;
    bool in;
    switch (mode) {
      case RGN_AND: in = inA && inB; break;
      case RGN_OR: in = inA || inB; break;
      case RGN_XOR: in = inA != inB; break;
      case RGN_DIFF: in = inA && !inB; break;
      default: in = inA; break;
    }
    if (!in) continue;
    if (!out.empty() && out.back().x1 == x0)
      out.back().x1 = x1;
    else
      out.push_back(Span{x0, x1});
  }
  return out;
}
}  // namespace gdiobject_spans

RegionData RegionData::Combine(const RegionData& a, const RegionData& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<int32_t> ys;
  for (const auto& band : a.bands) ys.insert(ys.end(), {band.y0, band.y1});
  for (const auto& band : b.bands) ys.insert(ys.end(), {band.y0, band.y1});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  RegionData out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int32_t y0 = ys[i], y1 = ys[i + 1];
    while (ia < a.bands.size() && a.bands[ia].y1 <= y0) ++ia;
    while (ib < b.bands.size() && b.bands[ib].y1 <= y0) ++ib;
    const std::vector<Span>* sa = (ia < a.bands.size() && a.bands[ia].y0 <= y0) ? &a.bands[ia].spans : nullptr;
    const std::vector<Span>* sb = (ib < b.bands.size() && b.bands[ib].y0 <= y0) ? &b.bands[ib].spans : nullptr;
    std::vector<Span> spans = gdiobject_spans::CombineSpans(sa, sb, mode);
    if (spans.empty()) continue;
    if (!out.bands.empty() && out.bands.back().y1 == y0 && out.bands.back().spans == spans)
      out.bands.back().y1 = y1;
    else
      out.bands.push_back(Band{y0, y1, std::move(spans)});
  }
  return out;
}

}  // namespace brask::gdi

using brask::gdi::BrushObject;
using brask::gdi::DCObject;
using brask::gdi::LookupDC;
using brask::gdi::LookupObject;
using brask::gdi::PenObject;
using brask::gdi::RegionData;
using brask::gdi::RegionObject;

// ---- objects ----

int GetObjectType(HGDIOBJ h) {
  auto o = LookupObject(h);
  return o ? o->type : 0;
}

HGDIOBJ GetStockObject(int i) {
  if (i < 0 || i > NULL_PEN) return nullptr;
  return gdiobject_detail::GetStock().objects[i];
}

BOOL DeleteObject(HGDIOBJ ho) {
  auto o = LookupObject(ho);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  if (o->type == OBJ_DC || o->type == OBJ_MEMDC || o->type == OBJ_ENHMETADC || o->type == OBJ_METADC) return FALSE;
  // An object still selected into a DC (or kept by a saved state) stays alive.
  auto& t = gdiobject_detail::GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (o.use_count() > 2) return FALSE;
  t.objects.erase(reinterpret_cast<uintptr_t>(ho));
  t.generation.fetch_add(1, std::memory_order_release);
  return TRUE;
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) return nullptr;
  auto p = std::make_shared<PenObject>(OBJ_PEN);
  p->width = std::max(0, cWidth);
  p->color = color & 0xFFFFFF;
  // A pen wider than one unit is geometric with round ends and joins.
  p->style = DWORD(iStyle) | (p->width > 1 ? PS_GEOMETRIC : 0);
  return reinterpret_cast<HPEN>(brask::gdi::RegisterObject(p));
}

HPEN CreatePenIndirect(const LOGPEN* plpen) {
  if (!plpen) return nullptr;
  return CreatePen(int(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle) {
  if (!plbrush) return nullptr;
  DWORD kind = iPenStyle & PS_STYLE_MASK;
  DWORD type = iPenStyle & PS_TYPE_MASK;
  if (kind > PS_ALTERNATE || (type != PS_COSMETIC && type != PS_GEOMETRIC)) return nullptr;
  if (iPenStyle & ~(PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK)) return nullptr;
  if ((iPenStyle & PS_ENDCAP_MASK) > PS_ENDCAP_FLAT || (iPenStyle & PS_JOIN_MASK) > PS_JOIN_MITER) return nullptr;
  if (type == PS_COSMETIC && (cWidth != 1 || plbrush->lbStyle != BS_SOLID)) return nullptr;
  if (kind == PS_ALTERNATE && type != PS_COSMETIC) return nullptr;
  if (cWidth > 0x7FFFFFF) return nullptr;
  if (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL && plbrush->lbStyle != BS_HATCHED) return nullptr;
  if (plbrush->lbStyle == BS_HATCHED && !gdiobject_detail::ValidHatch(plbrush->lbHatch)) return nullptr;
  auto p = std::make_shared<PenObject>(OBJ_EXTPEN);
  if (kind == PS_USERSTYLE) {
    if (cStyle == 0 || cStyle > 16 || !pstyle) return nullptr;
    DWORD total = 0;
    for (DWORD i = 0; i < cStyle; ++i) {
      if (pstyle[i] > 0xFFFF) return nullptr;
      total += pstyle[i];
    }
    if (total == 0) return nullptr;
    p->user.assign(pstyle, pstyle + cStyle);
  } else if (cStyle != 0 || pstyle) {
    return nullptr;
  }
  p->style = iPenStyle;
  p->width = int(cWidth);
  p->color = plbrush->lbColor & 0xFFFFFF;
  p->brushStyle = plbrush->lbStyle;
  p->hatch = plbrush->lbHatch;
  if (p->brushStyle == BS_NULL) p->style = (p->style & ~PS_STYLE_MASK) | PS_NULL;
  return reinterpret_cast<HPEN>(brask::gdi::RegisterObject(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<BrushObject>();
  b->color = color & 0xFFFFFF;
  return reinterpret_cast<HBRUSH>(brask::gdi::RegisterObject(b));
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_shared<BrushObject>();
  b->style = BS_HATCHED;
  b->hatch = iHatch;
  b->color = color & 0xFFFFFF;
  return reinterpret_cast<HBRUSH>(brask::gdi::RegisterObject(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush) {
  if (!plbrush) return nullptr;
  switch (plbrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(plbrush->lbColor);
    case BS_HATCHED:
      return gdiobject_detail::ValidHatch(plbrush->lbHatch) ? CreateHatchBrush(int(plbrush->lbHatch), plbrush->lbColor)
                                                             : nullptr;
    case BS_NULL: {
      auto b = std::make_shared<BrushObject>();
      b->style = BS_NULL;
      return reinterpret_cast<HBRUSH>(brask::gdi::RegisterObject(b));
    }
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    case BS_DIBPATTERNPT:
      // lbHatch points at a packed DIB; lbColor's low word is its colour use.
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(plbrush->lbHatch), plbrush->lbColor & 0xFFFF);
    default: return nullptr;  // BS_DIBPATTERN takes a global memory handle, which we have not got
  }
}

int GetObjectA(HANDLE h, int c, LPVOID pv) {
  auto o = LookupObject(h);
  if (!o || c < 0) return 0;
  if (o->type == OBJ_PEN) {
    auto p = std::static_pointer_cast<PenObject>(o);
    if (!pv) return int(sizeof(LOGPEN));
    if (c < int(sizeof(LOGPEN))) return 0;
    LOGPEN lp{};
    lp.lopnStyle = p->style & PS_STYLE_MASK;
    lp.lopnWidth.x = p->width;
    lp.lopnColor = p->color;
    std::memcpy(pv, &lp, sizeof lp);
    return int(sizeof lp);
  }
  if (o->type == OBJ_EXTPEN) {
    auto p = std::static_pointer_cast<PenObject>(o);
    int need = int(offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * p->user.size());
    if (!pv) return need;
    if (c < need) return 0;
    EXTLOGPEN e{};
    e.elpPenStyle = p->style;
    e.elpWidth = DWORD(p->width);
    e.elpBrushStyle = p->brushStyle;
    e.elpColor = p->color;
    e.elpHatch = p->hatch;
    e.elpNumEntries = DWORD(p->user.size());
    std::memcpy(pv, &e, offsetof(EXTLOGPEN, elpStyleEntry));
    if (!p->user.empty())
      std::memcpy(static_cast<char*>(pv) + offsetof(EXTLOGPEN, elpStyleEntry), p->user.data(),
                  sizeof(DWORD) * p->user.size());
    return need;
  }
  if (o->type == OBJ_BRUSH) {
    auto b = std::static_pointer_cast<BrushObject>(o);
    if (!pv) return int(sizeof(LOGBRUSH));
    if (c < int(sizeof(LOGBRUSH))) return 0;
    LOGBRUSH lb{};
    lb.lbStyle = b->style == BS_DIBPATTERNPT ? BS_DIBPATTERN : b->style;
    lb.lbColor = b->color;
    lb.lbHatch = ULONG_PTR(b->hatch);
    std::memcpy(pv, &lb, sizeof lb);
    return int(sizeof lb);
  }
  if (o->type == OBJ_FONT) {
    // The logical font as it was created; a short buffer takes its first bytes.
    auto f = std::static_pointer_cast<brask::gdi::FontObject>(o);
    if (!pv) return int(sizeof(LOGFONTA));
    const int n = c < int(sizeof(LOGFONTA)) ? c : int(sizeof(LOGFONTA));
    std::memcpy(pv, &f->lf, size_t(n));
    return n;
  }
  if (o->type == OBJ_BITMAP) return brask::gdi::GetBitmapObject(*o, c, pv);
  return 0;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  auto dc = LookupDC(hdc);
  auto o = LookupObject(h);
  if (!dc || !o) return nullptr;
  switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
      HGDIOBJ prev = dc->st.hpen;
      dc->st.pen = std::static_pointer_cast<PenObject>(std::move(o));
      dc->st.hpen = h;
      return prev;
    }
    case OBJ_BRUSH: {
      HGDIOBJ prev = dc->st.hbrush;
      dc->st.brush = std::static_pointer_cast<BrushObject>(std::move(o));
      dc->st.hbrush = h;
      return prev;
    }
    case OBJ_REGION: {
      int r = SelectClipRgn(hdc, reinterpret_cast<HRGN>(h));
      return reinterpret_cast<HGDIOBJ>(intptr_t(r == ERROR ? -1 : r));
    }
    case OBJ_BITMAP: return brask::gdi::SelectBitmap(*dc, h, o);
    case OBJ_FONT: {
      HGDIOBJ prev = dc->st.hfont ? dc->st.hfont : brask::gdi::DefaultFont();
      dc->st.font = std::static_pointer_cast<brask::gdi::FontObject>(o);
      dc->st.hfont = h;
      return prev;
    }
    // Every device is true-colour (no RC_PALETTE): no logical palette is selected.
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = LookupDC(hdc);
  if (!dc) return nullptr;
  if (type == OBJ_PEN || type == OBJ_EXTPEN) return dc->st.hpen;
  if (type == OBJ_BRUSH) return dc->st.hbrush;
  if (type == OBJ_BITMAP) return dc->hbitmap;
  if (type == OBJ_FONT) return dc->st.hfont ? dc->st.hfont : brask::gdi::DefaultFont();
  return nullptr;  // true-colour devices hold no palette
}

// ---- device contexts ----

namespace brask {

BOOL SelectDrawState(HDC hdc, HGDIOBJ pen, HGDIOBJ brush, int bkMode, int rop2, HGDIOBJ* oldPen,
                     HGDIOBJ* oldBrush, int* oldBkMode, int* oldRop2) {
  if (oldPen) *oldPen = nullptr;
  if (oldBrush) *oldBrush = nullptr;
  if (oldBkMode) *oldBkMode = 0;
  if (oldRop2) *oldRop2 = 0;
  auto dc = gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  if (pen != nullptr) {
    auto o = gdi::LookupObject(pen);
    if (o && (o->type == OBJ_PEN || o->type == OBJ_EXTPEN)) {
      if (oldPen) *oldPen = dc->st.hpen;
      dc->st.pen = std::static_pointer_cast<gdi::PenObject>(std::move(o));
      dc->st.hpen = pen;
    }
  }
  if (brush != nullptr) {
    auto o = gdi::LookupObject(brush);
    if (o && o->type == OBJ_BRUSH) {
      if (oldBrush) *oldBrush = dc->st.hbrush;
      dc->st.brush = std::static_pointer_cast<gdi::BrushObject>(std::move(o));
      dc->st.hbrush = brush;
    }
  }
  if (bkMode == TRANSPARENT || bkMode == OPAQUE) {
    if (oldBkMode) *oldBkMode = dc->st.bkMode;
    dc->st.bkMode = bkMode;
  }
  if (rop2 >= R2_BLACK && rop2 <= R2_WHITE) {
    if (oldRop2) *oldRop2 = dc->st.rop2;
    dc->st.rop2 = rop2;
  }
  return TRUE;
}

HDC CreateMemoryDC(int width, int height) {
  GdiDeviceInfo info;
  info.width = width;
  info.height = height;
  if (width < 1 || height < 1 || int64_t(width) * height > (int64_t(1) << 28)) return nullptr;
  auto dc = gdiobject_detail::NewDC(info, OBJ_MEMDC);
  dc->hbitmap = gdi::DefaultBitmap();
  return reinterpret_cast<HDC>(gdi::RegisterObject(dc));
}

HDC CreateDeviceDC(const GdiDeviceInfo& info) {
  if (info.width < 1 || info.height < 1 || int64_t(info.width) * info.height > (int64_t(1) << 28)) return nullptr;
  int type = info.technology == DT_METAFILE ? OBJ_ENHMETADC : OBJ_DC;
  return reinterpret_cast<HDC>(gdi::RegisterObject(gdiobject_detail::NewDC(info, type)));
}

HDC gdi::CreateInfoDC(const GdiDeviceInfo& info) {
  if (info.width < 1 || info.height < 1) return nullptr;
  auto dc = gdiobject_detail::NewDC(info, OBJ_DC, false);
  dc->width = dc->height = 1;
  return reinterpret_cast<HDC>(gdi::RegisterObject(dc));
}

const COLORREF* GetDCPixels(HDC hdc, int* width, int* height) {
  auto dc = gdi::LookupDC(hdc);
  if (!dc) return nullptr;
  if (width) *width = dc->width;
  if (height) *height = dc->height;
  return dc->Pixels().data();
}

}  // namespace brask

HDC CreateDCA(LPCSTR lpszDriver, LPCSTR, LPCSTR, const void*) {
  if (lpszDriver == nullptr || strcasecmp(lpszDriver, "DISPLAY") != 0) return nullptr;
  return CreateCompatibleDC(nullptr);
}

HDC CreateCompatibleDC(HDC hdc) {
  brask::GdiDeviceInfo info;
  if (hdc) {
    auto ref = LookupDC(hdc);
    if (!ref) return nullptr;
    info = ref->info;
  } else {
    info.width = 1920;
    info.height = 1080;
  }
  // A compatible DC starts on the one-pixel monochrome default bitmap.
  auto dc = gdiobject_detail::NewDC(info, OBJ_MEMDC, false);
  dc->width = dc->height = 1;
  dc->hbitmap = brask::gdi::DefaultBitmap();
  return reinterpret_cast<HDC>(brask::gdi::RegisterObject(dc));
}

BOOL DeleteDC(HDC hdc) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  brask::gdi::ReleaseBitmap(*dc);
  auto& t = gdiobject_detail::GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.objects.erase(reinterpret_cast<uintptr_t>(hdc));
  t.generation.fetch_add(1, std::memory_order_release);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  auto dc = LookupDC(hdc);
  if (!dc) return 0;
  const auto& in = dc->info;
  bool raster = in.technology == DT_RASDISPLAY || in.technology == DT_RASPRINTER;
  bool printer = in.technology == DT_RASPRINTER || in.technology == DT_PLOTTER;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return in.technology;
    case HORZSIZE: return int(std::lround(in.width * 25.4 / in.dpiX));
    case VERTSIZE: return int(std::lround(in.height * 25.4 / in.dpiY));
    case HORZRES:
    case DESKTOPHORZRES: return in.width;
    case VERTRES:
    case DESKTOPVERTRES: return in.height;
    case BITSPIXEL: return in.bitsPixel;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return in.bitsPixel <= 8 ? (1 << in.bitsPixel) : -1;
    case NUMFONTS: return 0;
    case RASTERCAPS:
      // A raster device blits, stretches, takes DIBs and flood-fills.
      return raster ? (RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
                       RC_FLOODFILL | (in.technology == DT_RASPRINTER ? RC_BANDING : 0))
                    : 0;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return in.dpiX;
    case LOGPIXELSY: return in.dpiY;
    case SIZEPALETTE:
    case NUMRESERVED: return in.bitsPixel <= 8 ? (1 << in.bitsPixel) : 0;
    case COLORRES: return in.bitsPixel >= 24 ? 24 : in.bitsPixel;
    case PHYSICALWIDTH: return printer ? (dc->physWidth > 0 ? dc->physWidth : in.width) : 0;
    case PHYSICALHEIGHT: return printer ? (dc->physHeight > 0 ? dc->physHeight : in.height) : 0;
    case PHYSICALOFFSETX: return printer ? dc->offsetX : 0;
    case PHYSICALOFFSETY: return printer ? dc->offsetY : 0;
    case SCALINGFACTORX:
    case SCALINGFACTORY: return 0;
    default: return 0;
  }
}

int SaveDC(HDC hdc) {
  auto dc = LookupDC(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  int n = int(dc->saved.size());
  int level = nSavedDC < 0 ? n + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > n) return FALSE;
  dc->st = dc->saved[size_t(level - 1)];
  dc->saved.resize(size_t(level - 1));
  return TRUE;
}

// ---- coordinate spaces ----

int SetMapMode(HDC hdc, int iMode) {
  auto dc = LookupDC(hdc);
  if (!dc || iMode < MM_TEXT || iMode > MM_ANISOTROPIC) return 0;
  int prev = dc->st.mapMode;
  if (iMode == prev && (iMode == MM_ISOTROPIC || iMode == MM_ANISOTROPIC)) return prev;
  dc->st.mapMode = iMode;
  if (iMode == MM_TEXT) {
    dc->st.wndExt = SIZE{1, 1};
    dc->st.vpExt = SIZE{1, 1};
  } else {
    gdiobject_detail::FixedExtents(*dc, iMode, &dc->st.wndExt, &dc->st.vpExt);
  }
  return prev;
}

int GetMapMode(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->st.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->st.wndOrg;
  dc->st.wndOrg = POINT{x, y};
  return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint) {
  auto dc = LookupDC(hdc);
  if (!dc || !lppoint) return FALSE;
  *lppoint = dc->st.wndOrg;
  return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->st.vpOrg;
  dc->st.vpOrg = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
  auto dc = LookupDC(hdc);
  if (!dc || !lppoint) return FALSE;
  *lppoint = dc->st.vpOrg;
  return TRUE;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (lpsz) *lpsz = dc->st.wndExt;
  if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  dc->st.wndExt = SIZE{x, y};
  gdiobject_detail::AdjustIsotropic(*dc);
  return TRUE;
}

BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsize) {
  auto dc = LookupDC(hdc);
  if (!dc || !lpsize) return FALSE;
  *lpsize = dc->st.wndExt;
  return TRUE;
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (lpsz) *lpsz = dc->st.vpExt;
  if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  dc->st.vpExt = SIZE{x, y};
  gdiobject_detail::AdjustIsotropic(*dc);
  return TRUE;
}

BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsize) {
  auto dc = LookupDC(hdc);
  if (!dc || !lpsize) return FALSE;
  *lpsize = dc->st.vpExt;
  return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c) {
  auto dc = LookupDC(hdc);
  if (!dc || (c > 0 && !lppt) || c < 0) return FALSE;
  double m[6];
  dc->Matrix(m);
  for (int i = 0; i < c; ++i) {
    double x = lppt[i].x, y = lppt[i].y;
    lppt[i].x = gdiobject_detail::ClampInt(x * m[0] + y * m[2] + m[4]);
    lppt[i].y = gdiobject_detail::ClampInt(x * m[1] + y * m[3] + m[5]);
  }
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c) {
  auto dc = LookupDC(hdc);
  if (!dc || (c > 0 && !lppt) || c < 0) return FALSE;
  double m[6];
  dc->Matrix(m);
  double det = m[0] * m[3] - m[1] * m[2];
  if (det == 0 || !std::isfinite(det)) return FALSE;
  for (int i = 0; i < c; ++i) {
    double x = lppt[i].x - m[4], y = lppt[i].y - m[5];
    lppt[i].x = gdiobject_detail::ClampInt((x * m[3] - y * m[2]) / det);
    lppt[i].y = gdiobject_detail::ClampInt((y * m[0] - x * m[1]) / det);
  }
  return TRUE;
}

int SetGraphicsMode(HDC hdc, int iMode) {
  auto dc = LookupDC(hdc);
  if (!dc || (iMode != GM_COMPATIBLE && iMode != GM_ADVANCED)) return 0;
  int prev = dc->st.graphicsMode;
  if (iMode == GM_COMPATIBLE) {
    const double* w = dc->st.world;
    if (w[0] != 1 || w[1] != 0 || w[2] != 0 || w[3] != 1 || w[4] != 0 || w[5] != 0) return 0;
  }
  dc->st.graphicsMode = iMode;
  return prev;
}

int GetGraphicsMode(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->st.graphicsMode : 0;
}

BOOL SetWorldTransform(HDC hdc, const XFORM* lpxf) {
  auto dc = LookupDC(hdc);
  if (!dc || !lpxf || dc->st.graphicsMode != GM_ADVANCED || !gdiobject_detail::XformUsable(lpxf)) return FALSE;
  double v[6] = {lpxf->eM11, lpxf->eM12, lpxf->eM21, lpxf->eM22, lpxf->eDx, lpxf->eDy};
  std::memcpy(dc->st.world, v, sizeof v);
  return TRUE;
}

BOOL GetWorldTransform(HDC hdc, LPXFORM lpxf) {
  auto dc = LookupDC(hdc);
  if (!dc || !lpxf) return FALSE;
  const double* w = dc->st.world;
  *lpxf = XFORM{FLOAT(w[0]), FLOAT(w[1]), FLOAT(w[2]), FLOAT(w[3]), FLOAT(w[4]), FLOAT(w[5])};
  return TRUE;
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode) {
  auto dc = LookupDC(hdc);
  if (!dc || dc->st.graphicsMode != GM_ADVANCED) return FALSE;
  if (mode == MWT_IDENTITY) {
    const double id[6] = {1, 0, 0, 1, 0, 0};
    std::memcpy(dc->st.world, id, sizeof id);
    return TRUE;
  }
  if (!lpxf || (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY)) return FALSE;
  if (!gdiobject_detail::XformUsable(lpxf)) return FALSE;
  double x[6] = {lpxf->eM11, lpxf->eM12, lpxf->eM21, lpxf->eM22, lpxf->eDx, lpxf->eDy};
  double r[6];
  if (mode == MWT_LEFTMULTIPLY)
    gdiobject_detail::MultiplyXform(x, dc->st.world, r);
  else
    gdiobject_detail::MultiplyXform(dc->st.world, x, r);
  double det = r[0] * r[3] - r[1] * r[2];
  if (det == 0 || !std::isfinite(det)) return FALSE;
  std::memcpy(dc->st.world, r, sizeof r);
  return TRUE;
}

// ---- attributes ----

int SetROP2(HDC hdc, int rop2) {
  auto dc = LookupDC(hdc);
  if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  int prev = dc->st.rop2;
  dc->st.rop2 = rop2;
  return prev;
}

int GetROP2(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->st.rop2 : 0;
}

int SetBkMode(HDC hdc, int mode) {
  auto dc = LookupDC(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int prev = dc->st.bkMode;
  dc->st.bkMode = mode;
  return prev;
}

int GetBkMode(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->st.bkMode : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  auto dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF prev = dc->st.bkColor;
  dc->st.bkColor = color & 0xFFFFFF;
  return prev;
}

COLORREF GetBkColor(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->st.bkColor : CLR_INVALID;
}

int SetPolyFillMode(HDC hdc, int mode) {
  auto dc = LookupDC(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  int prev = dc->st.fillMode;
  dc->st.fillMode = mode;
  return prev;
}

int GetPolyFillMode(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->st.fillMode : 0;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->st.brushOrg;
  dc->st.brushOrg = POINT{x, y};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt) {
  auto dc = LookupDC(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->st.brushOrg;
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->st.pos;
  dc->st.pos = POINT{x, y};
  dc->st.stylePos = 0;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  auto dc = LookupDC(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->st.pos;
  return TRUE;
}

// ---- regions ----

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  auto r = std::make_shared<RegionObject>();
  r->data = RegionData::FromRect(x1, y1, x2, y2);
  return reinterpret_cast<HRGN>(brask::gdi::RegisterObject(r));
}

HRGN CreateRectRgnIndirect(const RECT* lprect) {
  if (!lprect) return nullptr;
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  auto d = LookupObject(hrgnDst);
  auto a = LookupObject(hrgnSrc1);
  if (!d || d->type != OBJ_REGION || !a || a->type != OBJ_REGION) return ERROR;
  if (iMode < RGN_AND || iMode > RGN_COPY) return ERROR;
  const RegionData& da = std::static_pointer_cast<RegionObject>(a)->data;
  RegionData result;
  if (iMode == RGN_COPY) {
    result = da;
  } else {
    auto b = LookupObject(hrgnSrc2);
    if (!b || b->type != OBJ_REGION) return ERROR;
    result = RegionData::Combine(da, std::static_pointer_cast<RegionObject>(b)->data, iMode);
  }
  auto& dst = std::static_pointer_cast<RegionObject>(d)->data;
  dst = std::move(result);
  return dst.Complexity();
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  auto o = LookupObject(hrgn);
  if (!o || o->type != OBJ_REGION) return FALSE;
  return std::static_pointer_cast<RegionObject>(o)->data.Contains(x, y) ? TRUE : FALSE;
}

int OffsetRgn(HRGN hrgn, int x, int y) {
  auto o = LookupObject(hrgn);
  if (!o || o->type != OBJ_REGION) return ERROR;
  auto& d = std::static_pointer_cast<RegionObject>(o)->data;
  for (auto& band : d.bands) {
    band.y0 += y;
    band.y1 += y;
    for (auto& span : band.spans) {
      span.x0 += x;
      span.x1 += x;
    }
  }
  return d.Complexity();
}

int GetRgnBox(HRGN hrgn, LPRECT lprc) {
  auto o = LookupObject(hrgn);
  if (!o || o->type != OBJ_REGION || !lprc) return ERROR;
  const auto& d = std::static_pointer_cast<RegionObject>(o)->data;
  *lprc = d.Box();
  return d.Complexity();
}

DWORD GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData) {
  auto o = LookupObject(hrgn);
  if (!o || o->type != OBJ_REGION) return 0;
  const auto& d = std::static_pointer_cast<RegionObject>(o)->data;
  size_t rects = 0;
  for (const auto& band : d.bands) rects += band.spans.size();
  const uint64_t need = sizeof(RGNDATAHEADER) + uint64_t(rects) * sizeof(RECT);
  if (need > UINT32_MAX) return 0;
  if (!lpRgnData) return DWORD(need);
  if (nCount < need) return 0;
  RGNDATAHEADER& h = lpRgnData->rdh;
  h.dwSize = sizeof(RGNDATAHEADER);
  h.iType = RDH_RECTANGLES;
  h.nCount = DWORD(rects);
  h.nRgnSize = DWORD(rects * sizeof(RECT));
  h.rcBound = d.Box();
  RECT* out = reinterpret_cast<RECT*>(lpRgnData->Buffer);
  for (const auto& band : d.bands)
    for (const auto& s : band.spans) *out++ = RECT{s.x0, band.y0, s.x1, band.y1};
  return nCount;
}

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  auto dc = LookupDC(hdc);
  if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  auto& st = dc->st;
  if (!hrgn) {
    if (mode != RGN_COPY) return ERROR;
    st.hasClip = false;
    st.clip = RegionData();
    return SIMPLEREGION;
  }
  auto o = LookupObject(hrgn);
  if (!o || o->type != OBJ_REGION) return ERROR;
  const RegionData& r = std::static_pointer_cast<RegionObject>(o)->data;
  if (mode == RGN_COPY) {
    st.clip = r;
  } else {
    RegionData cur = st.hasClip ? st.clip : RegionData::FromRect(0, 0, dc->width, dc->height);
    st.clip = RegionData::Combine(cur, r, mode);
  }
  st.hasClip = true;
  return st.clip.Complexity();
}

int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

namespace gdiobject_detail {
// A logical rectangle as a device region (its bounding box under a rotating transform).
RegionData DeviceRect(const DCObject& dc, int l, int t, int r, int b) {
  double xs[4], ys[4];
  dc.ToDevice(l, t, &xs[0], &ys[0]);
  dc.ToDevice(r, t, &xs[1], &ys[1]);
  dc.ToDevice(r, b, &xs[2], &ys[2]);
  dc.ToDevice(l, b, &xs[3], &ys[3]);
  double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
  double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
  return RegionData::FromRect(ClampInt(x0), ClampInt(y0), ClampInt(x1), ClampInt(y1));
}
}  // namespace gdiobject_detail

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = LookupDC(hdc);
  if (!dc) return ERROR;
  auto& st = dc->st;
  RegionData cur = st.hasClip ? st.clip : RegionData::FromRect(0, 0, dc->width, dc->height);
  st.clip = RegionData::Combine(cur, gdiobject_detail::DeviceRect(*dc, left, top, right, bottom), RGN_AND);
  st.hasClip = true;
  return st.clip.Complexity();
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = LookupDC(hdc);
  if (!dc) return ERROR;
  auto& st = dc->st;
  RegionData cur = st.hasClip ? st.clip : RegionData::FromRect(0, 0, dc->width, dc->height);
  st.clip = RegionData::Combine(cur, gdiobject_detail::DeviceRect(*dc, left, top, right, bottom), RGN_DIFF);
  st.hasClip = true;
  return st.clip.Complexity();
}

int GetClipBox(HDC hdc, LPRECT lprect) {
  auto dc = LookupDC(hdc);
  if (!dc || !lprect) return ERROR;
  RegionData vis = RegionData::FromRect(0, 0, dc->width, dc->height);
  if (dc->st.hasClip) vis = RegionData::Combine(vis, dc->st.clip, RGN_AND);
  RECT b = vis.Box();
  POINT pts[2] = {{b.left, b.top}, {b.right, b.bottom}};
  DPtoLP(hdc, pts, 2);
  *lprect = RECT{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
                 std::max(pts[0].y, pts[1].y)};
  return vis.Complexity();
}
