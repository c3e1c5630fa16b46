// Drawing and measuring the entries of owner-drawn rows: the common frame of
// an entry, images, colour swatches, pens, image strips, tips, point markers
// and fill patterns.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "afx/afxgeom.h"
#include "figure/RoFigInt.h"
#include "figure/RoTip.h"
#include "property/RoPropertyItemOwnerDraw.h"
#include "afx/afxres.h"
#include "ui/uiframe.h"
#include "win/winres.h"

namespace RoPropertyItemDraw_detail {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTipShapes = 15;

// An image list's images of the same size, copied one by one.
void CopyImages(CImageList& from, CImageList& to) {
  int cx = 0, cy = 0;
  ImageList_GetIconSize(from.GetSafeHandle(), &cx, &cy);
  HDC dc = brask::CreateMemoryDC(cx, cy);
  HBITMAP cell = CreateCompatibleBitmap(dc, cx, cy);
  HGDIOBJ old = SelectObject(dc, cell);
  HBRUSH mask = CreateSolidBrush(CRoPropertyItemOwnerDrawList::kImageMask);
  const RECT all{0, 0, cx, cy};
  for (int i = 0; i < from.GetImageCount(); ++i) {
    ::FillRect(dc, &all, mask);
    ImageList_Draw(from.GetSafeHandle(), i, dc, 0, 0, ILD_TRANSPARENT);
    SelectObject(dc, old);
    to.Add(cell, CRoPropertyItemOwnerDrawList::kImageMask);
    SelectObject(dc, cell);
  }
  DeleteObject(mask);
  SelectObject(dc, old);
  DeleteObject(cell);
  DeleteDC(dc);
}

// The opaque pixels of an image: drawn over black and over white, they agree.
struct ImagePixels {
  int cx = 0, cy = 0;
  std::vector<COLORREF> color;
  std::vector<bool> opaque;
};

ImagePixels ReadImage(HIMAGELIST list, int image) {
  ImagePixels p;
  ImageList_GetIconSize(list, &p.cx, &p.cy);
  if (p.cx <= 0 || p.cy <= 0) return p;
  std::vector<COLORREF> over[2];
  for (int pass = 0; pass < 2; ++pass) {
    HDC dc = brask::CreateMemoryDC(p.cx, p.cy);
    const RECT all{0, 0, p.cx, p.cy};
    HBRUSH brush = CreateSolidBrush(pass == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    ::FillRect(dc, &all, brush);
    DeleteObject(brush);
    ImageList_Draw(list, image, dc, 0, 0, ILD_TRANSPARENT);
    int w = 0, h = 0;
    const COLORREF* px = brask::GetDCPixels(dc, &w, &h);
    over[pass].assign(px, px + size_t(w) * size_t(h));
    DeleteDC(dc);
  }
  p.color = over[0];
  p.opaque.resize(p.color.size());
  for (size_t i = 0; i < p.color.size(); ++i) p.opaque[i] = (over[0][i] & 0xFFFFFF) == (over[1][i] & 0xFFFFFF);
  return p;
}

COLORREF Grey(COLORREF c) {
  const int l = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
  return RGB(l, l, l);
}

CRect Deflated(const RECT& r, int dx, int dy) {
  CRect c(r);
  c.DeflateRect(dx, dy);
  return c;
}

// A filled circle as a polygon of the device.
void FillCircle(CRoGdi& gdi, int cx, int cy, int r) {
  POINT pts[32];
  for (int i = 0; i < 32; ++i) {
    const double a = 2 * kPi * i / 32;
    pts[i] = POINT{cx + int(std::lround(r * std::cos(a))), cy - int(std::lround(r * std::sin(a)))};
  }
  gdi.Polygon(pts, 32, -1);
}

// Where a user tip is drawn: pixels per unit and the origin.
struct TipPlacement {
  CRoGdi* gdi;
  double scale;
  POINT origin;
};

POINT Place(const TipPlacement& at, const DPoint& p) {
  auto round = [](double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); };
  return POINT{at.origin.x + round(p.x * at.scale), at.origin.y - round(p.y * at.scale)};
}

}  // namespace RoPropertyItemDraw_detail

using namespace RoPropertyItemDraw_detail;

// ---------------------------------------------------------------- images

CImageList* CRoSharedImageList::Writable(int cx, int cy, UINT flags, int initial, int grow) {
  if (Get() == nullptr) {
    if (cx < 1 || cy < 1) return nullptr;
    m_list = std::make_shared<CImageList>();
    if (!m_list->Create(cx, cy, flags, initial, grow)) {
      m_list.reset();
      return nullptr;
    }
    return m_list.get();
  }
  if (m_list.use_count() > 1) {
    int w = 0, h = 0;
    ImageList_GetIconSize(m_list->GetSafeHandle(), &w, &h);
    auto copy = std::make_shared<CImageList>();
    if (!copy->Create(w, h, ILC_COLOR24 | ILC_MASK, m_list->GetImageCount(), 1)) return nullptr;
    CopyImages(*m_list, *copy);
    m_list = copy;
  }
  return m_list.get();
}

HBITMAP CRoPropertyItemOwnerDrawList::LoadBitmapOf(HINSTANCE instance, UINT id) {
  if (id == 0) return nullptr;
  return static_cast<HBITMAP>(
      LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
}

int CRoPropertyItemOwnerDrawList::AddBitmap(CRoSharedImageList& list, HBITMAP bitmap) {
  BITMAP bm{};
  if (bitmap == nullptr || !GetObjectA(bitmap, sizeof bm, &bm)) return -1;
  CImageList* images = list.Writable(bm.bmWidth, bm.bmHeight);
  return images != nullptr ? images->Add(bitmap, kImageMask) : -1;
}

int CRoPropertyItemOwnerDrawList::AddImage(HBITMAP image, HBITMAP hot) {
  if (image == nullptr) return 0;
  if (AddBitmap(m_images, image) < 0) return 0;
  return AddBitmap(m_hotImages, hot != nullptr ? hot : image) >= 0 ? 1 : 0;
}

int CRoPropertyItemOwnerDrawList::AddImage(HINSTANCE instance, UINT imageId, UINT hotId) {
  HBITMAP image = LoadBitmapOf(instance, imageId);
  if (image == nullptr) return 0;
  HBITMAP hot = LoadBitmapOf(instance, hotId);
  const int added = AddImage(image, hot);
  DeleteObject(image);
  if (hot != nullptr) DeleteObject(hot);
  return added;
}

int CRoPropertyItemOwnerDrawList::DrawImage(HDC dc, CImageList* list, int image, int x, const RECT& rect,
                                            bool disabled, bool fit, const COLORREF* tint) {
  if (list == nullptr || image < 0 || image >= list->GetImageCount()) return 0;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(list->GetSafeHandle(), &cx, &cy);
  const int height = rect.bottom - rect.top;
  if (fit && cy > height) return 0;
  const int y = rect.top + (height - cy) / 2;
  if (!disabled && tint == nullptr) {
    ImageList_Draw(list->GetSafeHandle(), image, dc, x, y, ILD_TRANSPARENT);
    return cx;
  }
  const ImagePixels p = ReadImage(list->GetSafeHandle(), image);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  for (int j = 0; j < p.cy; ++j)
    for (int i = 0; i < p.cx; ++i) {
      const size_t at = size_t(j) * size_t(p.cx) + size_t(i);
      if (!p.opaque[at]) continue;
      COLORREF c = tint != nullptr ? *tint : p.color[at];
      // Greyed: the dark pixels in the shadow colour, the light ones left out.
      if (disabled) {
        if (GetRValue(Grey(c)) >= 192) continue;
        c = shadow;
      }
      SetPixelV(dc, x + i, y + j, c & 0xFFFFFF);
    }
  return cx;
}

// ---------------------------------------------------------------- the common frame

COLORREF CRoPropertyItemOwnerDrawList::EntryTextColor(UINT state) {
  if (state & (ODS_DISABLED | ODS_GRAYED)) return GetSysColor(COLOR_GRAYTEXT);
  return GetSysColor((state & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
}

void CRoPropertyItemOwnerDrawList::BeginEntry(const DRAWITEMSTRUCT* dis) {
  HBRUSH back = CreateSolidBrush(GetSysColor((dis->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  ::FillRect(dis->hDC, &dis->rcItem, back);
  DeleteObject(back);
  SetBkMode(dis->hDC, TRANSPARENT);
  SetTextColor(dis->hDC, EntryTextColor(dis->itemState));
}

void CRoPropertyItemOwnerDrawList::DrawEntryText(HDC dc, const char* text, const RECT& rect) {
  if (text == nullptr || *text == '\0' || rect.right <= rect.left) return;
  RECT r = rect;
  DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

int CRoPropertyItemOwnerDrawList::EntryOf(const DRAWITEMSTRUCT* dis) const {
  int index = static_cast<int>(dis->itemID);
  if (index < 0) index = GetCurSel();
  return index >= 0 && (index < GetListCount() || IsOwnerDraw(index)) ? index : -1;
}

int CRoPropertyItemOwnerDrawList::CalcDroppedItemSize(CDC* dc, int* width, int* height) {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr || width == nullptr) return 0;
  int cx = 0, cy = 0;
  if (CImageList* list = GetImageList()) ImageList_GetIconSize(list->GetSafeHandle(), &cx, &cy);
  for (int i = 0; i < m_nItemCount && i < GetListCount(); ++i) {
    CString text;
    GetListString(i, &text);
    SIZE size{};
    GetTextExtentPoint32A(dc->GetSafeHdc(), text, text.GetLength(), &size);
    *width = std::max(*width, cx + int(size.cx) + 6);
  }
  (void)height;
  return 1;
}

void CRoPropertyItemOwnerDrawList::DrawItem(void* drawItem) {
  auto* dis = static_cast<DRAWITEMSTRUCT*>(drawItem);
  if (dis == nullptr || dis->hDC == nullptr) return;
  BeginEntry(dis);
  const int index = EntryOf(dis);
  if (index < 0) return;
  const bool named = (GetPExCondition() & 0x1) != 0;
  int imageWidth = 0;
  if (IsOwnerDraw(index)) {
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    CImageList* list = selected && GetImageListHot() != nullptr ? GetImageListHot() : GetImageList();
    const bool edit = (dis->itemState & ODS_COMBOBOXEDIT) != 0;
    imageWidth = DrawImage(dis->hDC, list, index - m_nStringCount, dis->rcItem.left, dis->rcItem,
                           (dis->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0, edit && !named);
    if (!named) return;
  }
  CString text;
  GetListString(index, &text);
  CRect r = Deflated(dis->rcItem, 2, 0);
  r.left += imageWidth;
  DrawEntryText(dis->hDC, text, r);
}

// ---------------------------------------------------------------- colours and pens

void CRoPropertyItemColorList::DrawItem(DRAWITEMSTRUCT* dis, const DWORD* color, const char* text) {
  if (dis == nullptr || dis->hDC == nullptr) return;
  BeginEntry(dis);
  CRect r = Deflated(dis->rcItem, 2, 1);
  if (color != nullptr) {
    CRect swatch = r;
    if (text != nullptr) swatch.right = swatch.left + std::min(r.Width(), r.Height() * 2 + 2);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    HBRUSH frame = CreateSolidBrush(shadow);
    ::FrameRect(dis->hDC, swatch, frame);
    DeleteObject(frame);
    const bool greyed = (dis->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    HBRUSH fill = CreateSolidBrush(greyed ? shadow : (*color & 0xFFFFFF));
    CRect inside = swatch;
    inside.DeflateRect(1, 1);
    ::FillRect(dis->hDC, inside, fill);
    DeleteObject(fill);
    r.left = swatch.right + 2;
  }
  if (text != nullptr) DrawEntryText(dis->hDC, text, r);
}

void CRoPropertyItemColorList::DrawItem(void* drawItem) {
  auto* dis = static_cast<DRAWITEMSTRUCT*>(drawItem);
  if (dis == nullptr || dis->hDC == nullptr) return;
  const int index = EntryOf(dis);
  if (index < 0) {
    BeginEntry(dis);
    return;
  }
  CString text;
  GetListString(index, &text);
  const bool owner = IsOwnerDraw(index) && index - m_nStringCount < GetColorCount();
  const DWORD* color = owner ? &m_colors[size_t(index - m_nStringCount)] : nullptr;
  const bool named = !owner || (GetPExCondition() & 0x1);
  DrawItem(dis, color, named ? text.GetString() : nullptr);
}

void CRoPropertyItemPenList::DrawItem(void* drawItem) {
  auto* dis = static_cast<DRAWITEMSTRUCT*>(drawItem);
  if (dis == nullptr || dis->hDC == nullptr) return;
  const int index = EntryOf(dis);
  if (m_penColors.empty() || index < 0 || !IsOwnerDraw(index)) {
    CRoPropertyItemOwnerDrawList::DrawItem(drawItem);
    return;
  }
  BeginEntry(dis);
  const int pen = index - m_nStringCount;
  const COLORREF color = pen < int(m_penColors.size()) ? (m_penColors[size_t(pen)] & 0xFFFFFF) : 0;
  const bool disabled = (dis->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
  const int width = DrawImage(dis->hDC, GetImageList(), pen, dis->rcItem.left, dis->rcItem, disabled, false, &color);
  DrawImage(dis->hDC, m_overlay.Get(), 0, dis->rcItem.left, dis->rcItem, disabled, false);
  if (!(GetPExCondition() & 0x1)) return;
  CString text;
  GetListString(index, &text);
  CRect r = Deflated(dis->rcItem, 2, 0);
  r.left += width;
  DrawEntryText(dis->hDC, text, r);
}

// ---------------------------------------------------------------- image strips

CRoPropertyItemImageList::CRoPropertyItemImageList() { PExConditionON(0x1); }

CRoPropertyItemImageList::CRoPropertyItemImageList(UINT status, const char* title, const char* comment) {
  StatusON(status);
  SetTitle(title);
  SetComment(comment);
  PExConditionON(0x1);
}

int CRoPropertyItemImageList::LoadImageList(CImageList& list, UINT bitmapId, int cx, int cy, UINT flags,
                                            int initial, int grow, COLORREF mask) {
  HINSTANCE from = AfxFindResourceHandle(MAKEINTRESOURCEA(bitmapId), RT_BITMAP);
  HBITMAP strip = from != nullptr ? LoadBitmapOf(from, bitmapId) : nullptr;
  if (strip == nullptr) return 0;
  const int before = list.GetSafeHandle() != nullptr ? list.GetImageCount() : 0;
  if (list.GetSafeHandle() == nullptr) list.Create(cx, cy, flags, initial, grow);
  if (list.GetSafeHandle() != nullptr) list.Add(strip, mask);
  DeleteObject(strip);
  return before;
}

int CRoPropertyItemImageList::LoadImageList(UINT bitmapId, UINT hotBitmapId, int cx, int cy, UINT flags,
                                            int initial, int grow, COLORREF mask) {
  CImageList* images = m_images.Writable(cx, cy, flags, initial, grow);
  if (images == nullptr) return 0;
  LoadImageList(*images, bitmapId, cx, cy, flags, initial, grow, mask);
  if (hotBitmapId != 0)
    if (CImageList* hot = m_hotImages.Writable(cx, cy, flags, initial, grow))
      LoadImageList(*hot, hotBitmapId, cx, cy, flags, initial, grow, mask);
  SetItemCount(images->GetImageCount());
  const CSize size = GetDroppedItemSize();
  if (size.cy < cy) SetDroppedItemSize(size.cx, cy);
  return GetItemCount() > 0 ? 1 : 0;
}

// ---------------------------------------------------------------- styles

int CRoPropertyItemStyle::EntryMode(UINT state) {
  if (state & (ODS_DISABLED | ODS_GRAYED)) return 2;
  return (state & ODS_SELECTED) ? 1 : 0;
}

CRect CRoPropertyItemStyle::SampleArea(const RECT& rect) const {
  CRect area = Deflated(rect, 2, 4);
  if ((GetPExCondition() & 0x1) && area.Width() > area.Height() * 3) area.right = area.left + area.Height() * 3;
  return area;
}

void CRoPropertyItemStyle::DrawSampleEntry(void* drawItem,
                                           const std::function<void(const CRect&, int, int)>& sample) {
  auto* dis = static_cast<DRAWITEMSTRUCT*>(drawItem);
  if (dis == nullptr || dis->hDC == nullptr) return;
  const int index = EntryOf(dis);
  const bool pending = (dis->itemState & ODS_COMBOBOXEDIT) && m_nPending >= 0;
  if (!pending && (index < 0 || !IsOwnerDraw(index))) {
    CRoPropertyItemOwnerDrawList::DrawItem(drawItem);
    return;
  }
  BeginEntry(dis);
  const int style = pending ? m_nPending : GetStyleNo(index);
  const CRect area = SampleArea(dis->rcItem);
  if (area.Height() > 0 && m_gdi.Begin(dis->hDC, 0)) {
    sample(area, EntryMode(dis->itemState), style);
    m_gdi.End();
  }
  if (!(GetPExCondition() & 0x1)) return;
  CString name;
  if (pending)
    name = PendingName(style);
  else
    GetListString(index, &name);
  CRect r(dis->rcItem);
  r.left = area.right + 4;
  DrawEntryText(dis->hDC, name, r);
}

CString CRoPropertyItemTipStyle::PendingName(int tip) const {
  if (tip >= 0 && tip <= kTipShapes)
    if (const char* name = CRoTipInfoCtrl::GetSysTipName(tip)) return name;
  if (m_pTips != nullptr)
    if (const CRoTipInfo* info = m_pTips->GetTipInfo(tip)) return info->GetName();
  return CString();
}

void CRoPropertyItemTipStyle::DrawItem(void* drawItem) {
  DrawSampleEntry(drawItem, [this](const CRect& area, int mode, int tip) {
    m_gdi.SetModal(mode, 0, 1);
    const int size = area.Height();
    const int y = area.top + area.Height() / 2;
    if (m_wEnds & 0x1) DrawTip(tip, m_gdi, CPoint(area.left + size / 2 + 1, y), area, size, 0, m_pTips);
    if (m_wEnds & 0x2) DrawTip(tip, m_gdi, CPoint(area.right - size / 2 - 1, y), area, size, 1, m_pTips);
  });
}

void CRoPropertyItemTipStyle::DrawTip(int tip, CRoGdi& gdi, const CPoint& end, const CRect& area, int size,
                                      int atEnd, CRoTipInfoCtrl* tips) {
  const int s = atEnd ? -size : size;
  const int x = end.x, y = end.y;
  const int a = std::abs(s);
  // Points along the line (into the area) and across it (up).
  auto at = [&](double along, double up) {
    return POINT{x + int(std::lround(along)), y - int(std::lround(up))};
  };
  const double cos30 = std::cos(kPi / 6), sin30 = std::sin(kPi / 6);
  auto line = [&](POINT p, POINT q) { gdi.Line(p.x, p.y, q.x, q.y, -1, -1, -1); };
  int from = x;  // where the line leaves the tip
  switch (tip) {
    case 0:
      break;
    case 1:
    case 2:
    case 3:
      if (tip != 3) line(at(0, 0), at(s * cos30, s * sin30));
      if (tip != 2) line(at(0, 0), at(s * cos30, -s * sin30));
      break;
    case 4:
    case 5:
      gdi.Arc(x, y, a / 2, 0, 360, -1, -1, -1);
      if (tip == 5) from = x + s / 2;
      break;
    case 6:
      FillCircle(gdi, x, y, a / 2);
      break;
    case 7:
    case 8:
    case 12: {
      POINT tri[4] = {at(0, 0), at(s * cos30, s * sin30), at(s * cos30, -s * sin30), at(0, 0)};
      if (tip == 8)
        gdi.Polygon(tri, 3, -1);
      else
        gdi.Polyline(tri, 4, -1, -1, -1, 1);
      if (tip == 12) from = tri[1].x;
      break;
    }
    case 9:
      line(at(-s / 2.0, -s / 2.0), at(s / 2.0, s / 2.0));
      break;
    case 10: {
      const int low = int(std::lround(s / 6.0)), high = int(std::lround(s / 3.0));
      line(at(0, low), at(s, low));
      line(at(0, high), at(s, high));
      break;
    }
    case 11:
      gdi.Arc(x, y - a / 4, a / 4, atEnd ? 270 : 90, atEnd ? 90 : 270, -1, -1, -1);
      gdi.Arc(x, y + a / 4, a / 4, atEnd ? 270 : 90, atEnd ? 90 : 270, -1, -1, -1);
      break;
    case 13:
    case 14:
      gdi.Rect(x - a / 2, y - a / 2, x + a / 2, y + a / 2, -1, -1, -1);
      if (tip == 14) from = x + s / 2;
      break;
    case 15:
      gdi.FillRect(x - a / 2, y - a / 2, x + a / 2, y + a / 2, -1);
      break;
    default:
      if (tips != nullptr)
        if (const CRoTipInfo* info = tips->GetTipInfo(tip)) {
          double unit = 0;
          if (info->IsKindArrow()) {
            DSize arrow{};
            tips->GetTipSize(&arrow);
            unit = arrow.cx;
          } else {
            unit = tips->GetTipSize();
          }
          if (unit > 0 && std::isfinite(unit)) {
            TipPlacement place{&gdi, s / unit, POINT{x, y}};
            info->LoopTip(&DrawUserTipFunc, reinterpret_cast<long>(&place), 0);
          }
        }
      break;
  }
  const int side = atEnd ? area.left : area.right;
  if (from != side) gdi.Line(from, y, side, y, -1, -1, -1);
}

int CRoPropertyItemTipStyle::DrawUserTipFunc(int, int kind, const DtElem* elem, long param) {
  const auto* place = reinterpret_cast<const TipPlacement*>(param);
  if (place == nullptr || elem == nullptr) return 0;
  CRoGdi& gdi = *place->gdi;
  const double scale = std::abs(place->scale);
  // A negative scale turns the shape half round (the end of a line).
  const double turn = place->scale < 0 ? 180.0 : 0.0;
  switch (kind) {
    case ROELEM_POINT: {
      const POINT p = Place(*place, elem->point);
      gdi.Pset(p.x, p.y, -1);
      break;
    }
    case ROELEM_LINE: {
      const POINT p = Place(*place, elem->line.start), q = Place(*place, elem->line.end);
      gdi.Line(p.x, p.y, q.x, q.y, -1, -1, -1);
      break;
    }
    case ROELEM_ARC: {
      const DtArc& arc = elem->arc;
      const POINT c = Place(*place, arc.center);
      const int r = int(std::lround(arc.radius * scale));
      double start = arc.start + turn, end = arc.end + turn;
      if (arc.flags & DTARC_CW) std::swap(start, end);
      const bool full = (arc.flags & 0x2) != 0;
      if (arc.flags & 0x10) {
        std::vector<POINT> pts;
        const double sweep = full ? 360.0 : std::fmod(end - start + 720.0, 360.0);
        for (int i = 0; i <= 32; ++i) {
          const double t = (start + sweep * i / 32) * kPi / 180.0;
          pts.push_back(POINT{c.x + int(std::lround(r * std::cos(t))), c.y - int(std::lround(r * std::sin(t)))});
        }
        gdi.Polygon(pts.data(), int(pts.size()), -1);
      } else {
        gdi.Arc(c.x, c.y, r, full ? 0 : start, full ? 360 : end, -1, -1, -1);
      }
      break;
    }
    case ROELEM_RECT: {
      const POINT p = Place(*place, DPoint{elem->rect.minX, elem->rect.minY});
      const POINT q = Place(*place, DPoint{elem->rect.maxX, elem->rect.maxY});
      gdi.Rect(p.x, p.y, q.x, q.y, -1, -1, -1);
      break;
    }
    case ROELEM_ELLIPSE: {
      const DtEllipse& e = elem->ellipse;
      const POINT c = Place(*place, e.center);
      double start = e.start, end = e.end;
      if (e.flags & DTARC_CW) std::swap(start, end);
      const bool full = (e.flags & 0x2) != 0;
      if (e.flags & 0x10) {
        // A closed ellipse is filled: its outline as a polygon.
        std::vector<POINT> pts;
        const double sweep = full ? 360.0 : std::fmod(end - start + 720.0, 360.0);
        const double rot = (e.rotation + turn) * kPi / 180.0;
        const double a = e.radius1 * scale, b = e.radius2 * scale;
        for (int i = 0; i <= 32; ++i) {
          const double t = (start + sweep * i / 32) * kPi / 180.0;
          const double x = a * std::cos(t), y = b * std::sin(t);
          pts.push_back(POINT{c.x + int(std::lround(x * std::cos(rot) - y * std::sin(rot))),
                              c.y - int(std::lround(x * std::sin(rot) + y * std::cos(rot)))});
        }
        gdi.Polygon(pts.data(), int(pts.size()), -1);
      } else {
        gdi.Ellipse(c.x, c.y, int(std::lround(e.radius1 * scale)), int(std::lround(e.radius2 * scale)),
                    e.rotation + turn, full ? 0 : start, full ? 360 : end, -1, -1, -1);
      }
      break;
    }
    case ROELEM_POLYLINE_HEAD: {
      const DtPolyLine_First& head = elem->first;
      const uint64_t slots = roElemPolySlots(head.count);
      if (head.count < 2 || head.slotCount < slots) break;
      // The points continue over the following slots of the chain.
      std::vector<POINT> pts;
      for (uint32_t i = 0; i < head.count; ++i) {
        const DPoint& p = i < 3 ? head.points[i] : elem[1 + (i - 3) / 4].next.points[(i - 3) % 4];
        pts.push_back(Place(*place, p));
      }
      if (head.flags & 0x2)
        gdi.Polygon(pts.data(), int(pts.size()), -1);
      else {
        if (head.flags & 0x1) pts.push_back(pts.front());
        gdi.Polyline(pts.data(), int(pts.size()), -1, -1, -1, 1);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

CString CRoPropertyItemPointStyle::PendingName(int marker) const {
  const char* name = CRoFigInt::GetMakerName(marker);
  return name != nullptr ? name : "";
}

void CRoPropertyItemPointStyle::DrawItem(void* drawItem) {
  DrawSampleEntry(drawItem, [this](const CRect& area, int mode, int marker) {
    m_gdi.Mark(area.left + area.Width() / 2, area.top + area.Height() / 2, area.Height(), mode, marker);
  });
}

// ---------------------------------------------------------------- fill patterns

void CRoPropertyItemFillStyleList::DrawItem(void* drawItem) {
  auto* dis = static_cast<DRAWITEMSTRUCT*>(drawItem);
  if (dis == nullptr || dis->hDC == nullptr) return;
  CRoPropertyItemOwnerDrawList::BeginEntry(dis);
  int entry = static_cast<int>(dis->itemID);
  if (entry < 0) entry = GetCurSel();
  if (entry < 0) return;
  const CRect r = Deflated(dis->rcItem, 2, 2);
  if (GetListCount() == 8) {
    if (entry == 0) {
      CRoPropertyItemOwnerDrawList::DrawEntryText(dis->hDC, "塗らない", r);
      return;
    }
    --entry;
  }
  const COLORREF color = CRoPropertyItemOwnerDrawList::EntryTextColor(dis->itemState);
  HBRUSH brush = entry >= 1 && entry <= 6 ? CreateHatchBrush(entry - 1, color) : CreateSolidBrush(color);
  POINT oldOrigin{};
  SetBrushOrgEx(dis->hDC, dis->rcItem.left, dis->rcItem.top, &oldOrigin);
  ::FillRect(dis->hDC, r, brush);
  SetBrushOrgEx(dis->hDC, oldOrigin.x, oldOrigin.y, nullptr);
  DeleteObject(brush);
}
