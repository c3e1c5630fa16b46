#include "property/RoPropertyBlockNode.h"

#include <cstdint>
#include <cstring>

#include "base/RoNumString.h"
#include "base/roCalBase.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUnionProc.h"
#include "elements/RoAreaElemArray.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/roArrangeUtil.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoPicture.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "settings/RoUserProperty.h"
#include "win/winsys.h"

namespace {

void NodeSetFlag(uint32_t* flags, uint32_t bit, int on) {
  if (on)
    *flags |= bit;
  else
    *flags &= ~bit;
}

const UINT kNodeNoYes[] = {19345, 19344};
const UINT kNodeDependent[] = {19049, 19050};

}  // namespace

// ---- placed symbol or linked drawing

int CRoPropertyArrange::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  m_pFig = fig;
  Begin(properties);
  Append(MakeGroup(flags, 19532, 18031));
  CRoPropertyItemEx* path = MakeEx(PIT_STRING, flags | PCS_READONLY, 19362);
  path->SetVisibleColumn(32);
  Append(path);
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19348));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19349));
  Append(MakeEx(PIT_ANGLE, flags, 19310));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19038, 19039));
  const UINT style[] = {19040, 19041};
  Append(MakeList(1, flags | PCS_READONLY, 19339, style, 2));
  Append(new CRoPropertyItemPenList(Plain(flags), fig));
  auto* colours = new CRoPropertyItemColorList(Plain(flags), fig, 0);
  colours->AddHead(RoText(19340));
  Append(colours);
  const UINT unit[] = {19044, 19045};
  Append(MakeList(1, Plain(flags), 19042, unit, 2, 18051));
  const UINT chars[] = {19046, 19047};
  Append(MakeList(1, Plain(flags), 19043, chars, 2, 18052));
  Append(MakeList(1, Plain(flags), 19048, kNodeDependent, 2));
  Append(MakeList(1, Plain(flags), 19051, kNodeDependent, 2));
  const UINT layer[] = {19052, 19053};
  Append(MakeList(1, Plain(flags), 19335, layer, 2));
  Append(MakeGroup(flags, 19054, 0));
  Append(MakeList(1, Plain(flags), 19055, kNodeNoYes, 2));
  Adopt(m_penColor.Add(properties, flags, fig));
  Append(MakeLineStyle(Plain(flags), fig));
  return m_nCount;
}

void CRoPropertyArrange::SetFig(CRoFig* fig) {
  if (fig == m_pFig || fig == nullptr) {
    m_pFig = fig;
    return;
  }
  m_pFig = fig;
  if (auto* pens = dynamic_cast<CRoPropertyItemPenList*>(GetItem(7))) pens->SetPenList(fig);
  if (auto* colours = dynamic_cast<CRoPropertyItemColorList*>(GetItem(8))) {
    colours->RemoveList(-1);
    colours->SetColorList(fig, 0);
    colours->AddHead(RoText(19340));
  }
}

int CRoPropertyArrange::SetValue(const CRoDtbRecord& record, const DPoint* base) {
  CRoDtbRecord placement(record);
  const _ArrangeExAttr* settings = CRoArrangeProc::GetArrangeExAttr(&placement);
  // The definition is read from the arrangement store of the record's drawing.
  CRoFig* fig = record.GetFig() != nullptr ? record.GetFig() : m_pFig;
  if (settings == nullptr || fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
  CRoArrangeCtrl arrange(fig);
  CRoDtbRecord definition;
  if (arrange.GetDtbNo() < 0 || fig->GetDtbCtrl()->Read(arrange.GetDtbNo(), settings->Link, &definition) < 0) return 0;
  const char* name = record.GetDtNode();
  if (name == nullptr) return 0;
  if (CRoPropertyItem* head = Data(0)) head->SetTitle(RoText(CRoDtbRecord::IsNodeTypeFig(name) > 0 ? 19535u : 19532u));
  const _ArrangeExAttr* own = CRoArrangeProc::GetArrangeExAttr(&definition);
  const _ArrangeExAttr* source = own != nullptr ? own : settings;
  char path[sizeof source->Path + 1] = {};
  std::memcpy(path, source->Path, sizeof source->Path);
  FillText(1, path);
  const DPoint b = BaseOf(base);
  Fill(2, settings->Pos.x - b.x);
  Fill(3, settings->Pos.y - b.y);
  Fill(4, settings->Angle);
  FillScales(5, settings->Zoom.x, settings->Zoom.y);
  const _ArrangeExAttr2* over = roArrangeUtil::ArrStyleOf(&placement);
  if ((settings->Cond & 0x200) && over != nullptr) {
    SetHide(0, 7);
    SetHide(0, 8);
    Fill(6, 1);
    Fill(7, over->PenNo);
    Fill(8, over->ColorNo);
  } else {
    Fill(6, 0);
    SetHide(1, 7);
    SetHide(1, 8);
  }
  const uint32_t bits[] = {0x100, 0x1, 0x1000, 0x2000, 0x4000};
  for (int i = 0; i < 5; ++i) Fill(9 + i, (settings->Cond & bits[i]) ? 1 : 0);
  SetDisable(1, 13);
  CRoAreaElemArray area;
  const int framed = CRoArrangeProc::GetAreaElemArray(&placement, &area);
  for (int row = 14; row <= 18; ++row) SetHide(framed ? 0 : 1, row);
  if (framed) {
    Fill(15, area.IsVisible() ? 1 : 0);
    m_penColor.SetValue(area.GetLinAttr().pen, area.GetLinAttr().color);
    if (auto* style = dynamic_cast<CRoPropertyItemStyle*>(GetItem(18))) style->SelectStyle(area.GetLinAttr().style);
  }
  return 1;
}

int CRoPropertyArrange::GetValue(CRoDtbRecord* record, const DPoint* base) const {
  _ArrangeExAttr* settings = record != nullptr ? CRoArrangeProc::GetArrangeExAttr(record) : nullptr;
  if (settings == nullptr) return 0;
  const DPoint b = BaseOf(base);
  int got = 0;
  double v = 0;
  if (Take(2, &v)) settings->Pos.x = v + b.x, got = 1;
  if (Take(3, &v)) settings->Pos.y = v + b.y, got = 1;
  got |= Take(4, &settings->Angle);
  got |= TakeScales(5, &settings->Zoom.x, &settings->Zoom.y);
  // The pen and colour stand only in settings long enough to hold them.
  if ((settings->Cond & 0x200) && roArrangeUtil::ArrStyleOf(record) != nullptr) {
    auto* over = reinterpret_cast<_ArrangeExAttr2*>(settings);
    int value = 0;
    if (Take(7, &value)) over->PenNo = value, got = 1;
    if (Take(8, &value)) over->ColorNo = value, got = 1;
  }
  const uint32_t bits[] = {0x100, 0x1, 0x1000, 0x2000, 0x4000};
  for (int i = 0; i < 5; ++i) {
    int on = 0;
    if (i == 4 && GetDisable(13)) continue;
    if (Take(9 + i, &on)) NodeSetFlag(&settings->Cond, bits[i], on), got = 1;
  }
  CRoAreaElemArray area;
  if (CRoArrangeProc::GetAreaElemArray(record, &area)) {
    int on = 0;
    if (Take(15, &on)) area.SetVisible(on ? 1 : 0), got = 1;
    LinAttr attr = area.GetLinAttr();
    got |= m_penColor.GetValue(&attr.pen, &attr.color);
    const auto* style = dynamic_cast<const CRoPropertyItemStyle*>(GetItem(18));
    const int number = style != nullptr ? style->GetStyleNo(-1) : -1;
    if (number >= 0 && number <= 0xFF) attr.style = static_cast<uint8_t>(number);
    area.SetLinAttr(attr);
    CRoArrangeProc::SetAreaElemArray(record, area);
  }
  return got;
}

// ---- picture

const COLORREF CRoPropertyPicture::kStandardColours[16] = {
    RGB(0, 0, 0),       RGB(0, 0, 127),   RGB(0, 127, 0),   RGB(0, 127, 127), RGB(127, 0, 0),     RGB(127, 0, 127),
    RGB(127, 127, 0),   RGB(127, 127, 127), RGB(192, 192, 192), RGB(0, 0, 255), RGB(0, 255, 0), RGB(0, 255, 255),
    RGB(255, 0, 0),     RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255)};

CRoPropertyPicture::CRoPropertyPicture() { std::memcpy(m_colors, kStandardColours, sizeof m_colors); }

double CRoPropertyPicture::Factor() const { return RoPaperFactor(m_pFig); }

int CRoPropertyPicture::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  SetFig(fig);
  Begin(properties);
  Append(MakeGroup(flags, 19534, 18031));
  const UINT input[] = {19088, 19089, 19090};
  Append(MakeList(1, Plain(flags) | PCS_READONLY, 19087, input, 3));
  CRoPropertyItemEx* path = MakeEx(PIT_STRING, Plain(flags) | PCS_READONLY, 19362);
  path->SetVisibleColumn(32);
  Append(path);
  const UINT paste[] = {19092, 19093};
  Append(MakeList(1, Plain(flags) | PCS_READONLY, 19091, paste, 2));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19348));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19349));
  Append(MakeList(0, Plain(flags), 19094, RoTextId(18057)));
  const CRoUserProperty* user = roGetUserProperty();
  const UINT sizeMode = user != nullptr && user->IsDispAttrPaperSize() ? PEX_REFMODE2 : PEX_REFMODE1;
  for (UINT title : {19095u, 19096u, 19310u}) {
    CRoPropertyItemEx* row = MakeEx(title == 19310u ? PIT_ANGLE : PIT_LENGTH, flags, title);
    row->SetPExCondition(sizeMode);
    Append(row);
  }
  Append(MakeList(0, Plain(flags), 19032, RoTextId(18047)));
  Append(MakeList(0, Plain(flags), 19033, RoTextId(18048)));
  for (UINT title : {19097u, 19098u}) {
    auto* colour = new CRoPropertyItemColorList(0, m_colors, 16);
    colour->SetTitle(RoText(title));
    Append(colour);
  }
  const UINT twoColour[] = {19100, 19101, 19102};
  Append(MakeList(0, Plain(flags), 19099, twoColour, 3, 18058));
  const UINT manyColour[] = {19100, 19101, 19103};
  Append(MakeList(0, Plain(flags), 19099, manyColour, 3, 18059));
  Append(MakeList(0, Plain(flags), 19104, RoTextId(18040), 18060));
  auto* transparent = new CRoPropertyItemColorList(0, m_colors, 16);
  transparent->SetTitle(RoText(19105));
  Append(transparent);
  return m_nCount;
}

void CRoPropertyPicture::SetFig(CRoFig* fig) {
  m_pFig = fig;
  CRoExtraDataCtrl* extra = fig != nullptr ? fig->GetExtraDataCtrl() : nullptr;
  m_pPictures = extra != nullptr ? extra->GetData("CRoPicture") : nullptr;
}

namespace {

// The image entry of a picture: its header, or null.
const _PictureExtraHeader* NodePictureHeader(CRoFig* fig, const _PictureInfo* info) {
  if (fig == nullptr || fig->GetDtbCtrl() == nullptr || info == nullptr) return nullptr;
  long size = 0;
  void* data = nullptr;
  if (CRoPicture::GetExtraData(fig->GetDtbCtrl(), info, &size, &data) != 0 || data == nullptr ||
      size < static_cast<long>(sizeof(_PictureExtraHeader)))
    return nullptr;
  return static_cast<const _PictureExtraHeader*>(data);
}

// Shows or hides a row of the block; a change rebuilds the collection.
void ShowRow(CRoPropertyBlock& block, CRoProperties* properties, int index, int show) {
  if (block.GetHide(index) != (show ? 0 : 1)) {
    block.SetHide(show ? 0 : 1, index);
    if (properties != nullptr) properties->Modify();
  }
}

// The bitmap behind an image handle; false for no handle or another kind of image.
bool BitmapOf(HGDIOBJ image, BITMAP* bm) {
  *bm = BITMAP{};
  return image != nullptr && GetObjectType(image) == OBJ_BITMAP && GetObjectA(image, sizeof *bm, bm) != 0;
}

// Up to count entries of a DIB section's colour table; the number read.
UINT BitmapColours(HGDIOBJ image, RGBQUAD* colours, UINT count) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  HGDIOBJ old = SelectObject(dc, image);
  const UINT got = old != nullptr ? GetDIBColorTable(dc, 0, count, colours) : 0;
  if (old != nullptr) SelectObject(dc, old);
  DeleteDC(dc);
  return got;
}

COLORREF ColourOf(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// The index of a colour in the table; -1 when it is not there.
int IndexOf(const COLORREF* table, COLORREF colour) {
  for (int i = 0; i < 16; ++i)
    if (table[i] == colour) return i;
  return -1;
}

// Windows before NT 5 cannot draw transparently.
bool OldWindows() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return false;
  return version.dwPlatformId != VER_PLATFORM_WIN32_NT || version.dwMajorVersion <= 4;
}

// The image's size in pixels for keeping its proportions: a bitmap's own, a
// metafile's stored one, an enhanced metafile's stored one or its frame.
bool ImageProportions(HGDIOBJ image, const _PictureInfo& info, double* width, double* height) {
  *width = *height = 0;
  BITMAP bm;
  if (BitmapOf(image, &bm)) {
    *width = bm.bmWidth, *height = bm.bmHeight;
  } else if (image != nullptr && GetObjectType(image) == OBJ_METAFILE) {
    *width = info.NativeWidth, *height = info.NativeHeight;
  } else if (image != nullptr && GetObjectType(image) == OBJ_ENHMETAFILE) {
    *width = info.NativeWidth, *height = info.NativeHeight;
    ENHMETAHEADER header{};
    if ((*width <= 0 || *height <= 0) &&
        GetEnhMetaFileHeader(static_cast<HENHMETAFILE>(image), sizeof header, &header) != 0)
      *width = header.rclFrame.right, *height = header.rclFrame.bottom;
  }
  return *width > 0 && *height > 0;
}

}  // namespace

int CRoPropertyPicture::SetValue(const CRoDtbRecord& record, const DPoint* base) {
  // A two-colour image's own palette is written into the record's settings.
  _PictureInfo* info = CRoPicture::GetInfo(&record, 0);
  if (info == nullptr || m_pPictures == nullptr) return 0;
  const double k = Factor();
  const _PictureExtraHeader* header = NodePictureHeader(m_pFig, info);
  const char* name = header != nullptr ? CRoPicture::GetFileName(header) : nullptr;
  int aspect = header != nullptr ? (header->Flags & 0x1) : 0;
  const int embedded = header != nullptr && (header->Flags & 0x2) ? 1 : 0;
  if (info->Flags & PICTINFO_ASPECT_VALID) aspect = info->Flags & PICTINFO_KEEP_ASPECT;
  Fill(1, 1);
  FillText(2, name != nullptr ? name : "");
  Fill(3, embedded);
  const DPoint b = BaseOf(base);
  Fill(4, info->Pos.x - b.x);
  Fill(5, info->Pos.y - b.y);
  Fill(6, aspect ? 1 : 0);
  Fill(7, info->Width * k);
  Fill(8, info->Height * k);
  SetDisable(aspect ? 1 : 0, 8);
  Fill(9, info->Angle);
  Fill(10, static_cast<int>(info->HAnchor));
  Fill(11, 2 - static_cast<int>(info->VAnchor));
  ShowColours(info, header != nullptr ? PictureHandle(header->Handle) : nullptr,
              CRoPicture::GetInfoSize(&record) >= sizeof(_PictureInfo));
  return 1;
}

void CRoPropertyPicture::ShowColours(_PictureInfo* info, HGDIOBJ image, bool full) {
  BITMAP bm;
  const bool bitmap = BitmapOf(image, &bm);
  const int bits = bitmap ? bm.bmBitsPixel : 0;
  if (CRoPropertyItemEx* input = GetItem(1)) {
    CString size;
    if (bits > 0) size.Format(RoText(18062), static_cast<int>(bm.bmWidth), static_cast<int>(bm.bmHeight), bits);
    input->SetComment(size);
  }
  const int depth = full && info->Version > 109 ? bits : 0;
  m_nDepth = depth;
  // Each fill starts from the standard colours; a 16-colour or grey image brings its own.
  std::memcpy(m_colors, kStandardColours, sizeof m_colors);
  RGBQUAD palette[256];
  if (depth == 4) {
    const UINT got = BitmapColours(image, palette, 16);
    for (UINT i = 0; i < got; ++i) m_colors[i] = ColourOf(palette[i]);
  } else if (depth == 8) {
    const UINT got = BitmapColours(image, palette, 256);
    bool grey = got > 0;
    for (UINT i = 0; i < got && grey; ++i)
      grey = palette[i].rgbRed == palette[i].rgbGreen && palette[i].rgbGreen == palette[i].rgbBlue;
    if (grey)
      for (int i = 0; i < 16; ++i) {
        const int level = i == 0 ? 0 : ((i * 16) | 15);
        m_colors[i] = RGB(level, level, level);
      }
  }
  if (auto* transparent = dynamic_cast<CRoPropertyItemColorList*>(GetItem(17)))
    transparent->SetColorList(m_colors, 16);
  const int mode = depth >= 1 ? info->Stretch & 0xF : 0;
  const int on = info->Flags & PICTINFO_TRANSPARENT ? 1 : 0;
  if (depth >= 1) {
    if (depth == 1 && !(info->Flags & PICTINFO_COLORS) && BitmapColours(image, palette, 2) == 2) {
      info->Color0 = ColourOf(palette[0]);
      info->Color1 = ColourOf(palette[1]);
    }
    int fore = IndexOf(m_colors, info->Color0), back = IndexOf(m_colors, info->Color1);
    if (depth == 1 && (fore < 0 || back < 0)) fore = 0, back = 15;
    if (depth >= 2) fore = 0;
    if (back < 0) back = 15;
    Fill(12, fore);
    Fill(13, back);
    Fill(17, back);
  }
  if (depth == 1) {
    for (int row : {12, 13, 14, 16}) ShowRow(*this, m_pProperties, row, 1);
    Fill(14, mode == 5 ? 2 : (mode == 0 || mode > 3) ? 0 : mode - 1);
    Fill(16, on);
    ShowRow(*this, m_pProperties, 17, 0);
  } else {
    for (int row : {12, 13, 14}) ShowRow(*this, m_pProperties, row, 0);
    ShowRow(*this, m_pProperties, 16, bitmap);
    ShowRow(*this, m_pProperties, 17, bitmap);
    Fill(16, bitmap ? on : 0);
    if (bitmap) SetDisable(on ? 0 : 1, 17);
  }
  ShowRow(*this, m_pProperties, 15, depth >= 2);
  if (depth >= 2) Fill(15, (mode == 0 || mode > 3) ? 2 : mode - 1);
  if (OldWindows()) {
    ShowRow(*this, m_pProperties, 16, 0);
    if (depth != 1) ShowRow(*this, m_pProperties, 13, 0);
  }
}

int CRoPropertyPicture::GetValue(CRoDtbRecord* record, const DPoint* base) const {
  _PictureInfo* info = record != nullptr ? CRoPicture::GetInfo(record, 0) : nullptr;
  if (info == nullptr || m_pPictures == nullptr) return 0;
  const double k = Factor();
  const DPoint b = BaseOf(base);
  int got = 0, value = 0;
  double v = 0;
  if (Take(4, &v)) info->Pos.x = v + b.x, got = 1;
  if (Take(5, &v)) info->Pos.y = v + b.y, got = 1;
  const _PictureExtraHeader* header = NodePictureHeader(m_pFig, info);
  // The aspect in force: the row's, else the settings' when they hold one, else the image's.
  int aspect = (info->Flags & PICTINFO_ASPECT_VALID) ? (info->Flags & PICTINFO_KEEP_ASPECT)
               : header != nullptr                   ? (header->Flags & 0x1)
                                                     : 0;
  // The aspect row always holds a choice, which the settings take as their
  // own from then on; the Y size row is locked while it is fixed. The image's
  // entry in the drawing's picture data is left alone: it lies outside the
  // record, where the command's undo step does not reach.
  if (Take(6, &value)) {
    NodeSetFlag(&info->Flags, PICTINFO_KEEP_ASPECT, value);
    info->Flags |= PICTINFO_ASPECT_VALID;
    aspect = value;
    got = 1;
    if (m_pProperties != nullptr && Row(8) >= 0) m_pProperties->SetItemDisable(Row(8), value ? 1 : 0, 1);
  }
  if (Take(7, &v)) info->Width = v / k, got = 1;
  // A fixed aspect follows the image's proportions.
  double w = 0, h = 0;
  if (aspect && header != nullptr && ImageProportions(PictureHandle(header->Handle), *info, &w, &h)) {
    const double height = h * info->Width / w;
    if (height != info->Height) info->Height = height, got = 1;
    if (m_pProperties != nullptr && Row(8) >= 0) m_pProperties->SetValue(Row(8), height * k);
  } else if (Take(8, &v)) {
    info->Height = v / k, got = 1;
  }
  got |= Take(9, &info->Angle);
  if (Take(10, &value) && value >= 0 && value <= 2) info->HAnchor = static_cast<uint16_t>(value), got = 1;
  if (Take(11, &value) && value >= 0 && value <= 2) info->VAnchor = static_cast<uint16_t>(2 - value), got = 1;
  if (CRoPicture::GetInfoSize(record) >= sizeof(_PictureInfo)) TakeColours(info);
  return got;
}

void CRoPropertyPicture::TakeColours(_PictureInfo* info) const {
  // The colour rows belong to the depth of the last fill; they do not count
  // as a change of the picture's place or size.
  const auto colour = [this](int row, COLORREF* out) {
    int index = 0;
    if (Take(row, &index) && index >= 0 && index < 16) *out = m_colors[index];
  };
  const auto mode = [this](int row, uint8_t* out) {
    int index = 0;
    if (Take(row, &index) && index >= 0) *out = static_cast<uint8_t>((*out & 0xF0) | ((index & 0xF) + 1));
  };
  int transparent = 0;
  const int shown = Take(16, &transparent);
  if (m_nDepth == 1) {
    colour(12, &info->Color0);
    colour(13, &info->Color1);
    info->Flags |= PICTINFO_COLORS;
    mode(14, &info->Stretch);
    if (shown) NodeSetFlag(&info->Flags, PICTINFO_TRANSPARENT, transparent ? 1 : 0);
  } else if (m_nDepth > 1) {
    mode(15, &info->Stretch);
    info->Flags &= ~(PICTINFO_COLORS | PICTINFO_TRANSPARENT);
    if (shown && transparent) info->Flags |= PICTINFO_TRANSPARENT;
    if (shown && m_pProperties != nullptr && Row(17) >= 0)
      m_pProperties->SetItemDisable(Row(17), transparent ? 0 : 1, 1);
    colour(17, &info->Color1);
  }
}

int CRoPropertyPicture::OnPreUpdate(CRoDtbRecord*) {
  // The embed flag would come from a row of this block; it makes none, and
  // the rows after it belong to other blocks.
  return 1;
}

// ---- union

int CRoPropertyUnion::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  Begin(properties);
  Append(MakeGroup(flags, 19536, 18031));
  Adopt(m_penColor.Add(properties, flags, fig));
  for (int row = 1; row <= 2; ++row)
    if (CRoPropertyItemEx* item = GetItem(row)) item->AddHead(RoText(19107));
  return m_nCount;
}

namespace {

// A stored pen or colour as its row shows it: one up, none (0) for a negative
// one; the largest stays the largest.
int ShownPenColour(int32_t v) { return v < 0 ? 0 : v < INT32_MAX ? v + 1 : INT32_MAX; }

}  // namespace

int CRoPropertyUnion::SetValue(const CRoDtbRecord& record) {
  CRoDtbRecord copy(record);
  const _UnionExAttr* attr = CRoUnionProc::GetExAttr(&copy);
  if (attr == nullptr) return 0;
  m_penColor.SetValue(ShownPenColour(attr->pen), ShownPenColour(attr->color));
  return 1;
}

int CRoPropertyUnion::GetValue(CRoDtbRecord* record) const {
  _UnionExAttr* attr = record != nullptr ? CRoUnionProc::GetExAttr(record) : nullptr;
  if (attr == nullptr) return 0;
  const int shownPen = ShownPenColour(attr->pen), shownColour = ShownPenColour(attr->color);
  int pen = shownPen, colour = shownColour;
  const int got = m_penColor.GetValue(&pen, &colour);
  // A value the rows left as shown keeps what is stored (a negative one reads as none).
  if (pen != shownPen || attr->pen < 0) attr->pen = pen - 1;
  if (colour != shownColour || attr->color < 0) attr->color = colour - 1;
  if (attr->pen < -1) attr->pen = -1;
  if (attr->color < -1) attr->color = -1;
  return got;
}

// ---- curve

int CRoPropertyCurve::Add(CRoProperties* properties, unsigned int flags) {
  Begin(properties);
  Append(MakeGroup(flags, 18034, 18031));
  Append(MakeEx(PIT_LENGTH, flags, 19365));
  Append(MakeGroup(flags, 19073, 0));
  const UINT noYes[] = {19343, 19342};
  Append(MakeList(1, Plain(flags), 19356, noYes, 2));
  Append(MakeEx(PIT_INT, Plain(flags) | PCS_READONLY, 19355));
  const UINT types[] = {19075, 19076};
  CRoPropertyItemList* type = MakeList(1, Plain(flags), 19074, types, 2);
  type->SetValue(0);
  type->SetOnPropertyEventUpdateValue(OnPropertyEventUpdateValueCurveType, reinterpret_cast<long>(this));
  Append(type);
  CRoPropertyItemList* smooth = MakeList(1, Plain(flags), 19077, noYes, 2);
  smooth->SetValue(1);
  Append(smooth);
  const UINT form[] = {19079, 19080};
  Append(MakeList(1, Plain(flags) | PCS_READONLY, 19078, form, 2));
  Append(MakeEx(PIT_INT, Plain(flags) | PCS_READONLY, 19081));
  Append(MakeEx(PIT_INT, Plain(flags) | PCS_READONLY, 19082));
  Append(MakeList(1, Plain(flags), 19083, RoTextId(18039)));
  for (UINT title : {19084u, 19085u}) {
    CRoPropertyItemEx* tangent = MakeEx(PIT_ANGLE, flags, title, 18056);
    tangent->SetLimit(-360, PLK_GREATEREQUAL, PLK_LESSEQUAL, 360);
    tangent->LimitCheck(1);
    Append(tangent);
  }
  Append(MakeList(1, Plain(flags), 19352, RoTextId(18039)));
  return m_nCount;
}

void CRoPropertyCurve::Show(int index, int show) {
  ShowRow(*this, m_pProperties, index, show);
}

int CRoPropertyCurve::SetValue(const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr,
                               const CRoCurveRec::tDTPOLYLINE_NURBSATTR* nurbs) {
  if (attr == nullptr) return 0;
  m_nType = static_cast<int>(attr->CurveType);
  CRoPropertyItemEx* type = GetItem(5);
  if (m_nType == 2 && type != nullptr && type->GetListCount() <= 2) type->AddTail(RoText(19086));
  Fill(1, attr->Step);
  Fill(3, static_cast<int>(attr->Flags & 0x1));
  Fill(4, static_cast<int>(attr->PointCount));
  Fill(5, m_nType);
  Fill(6, static_cast<int>((attr->Flags >> 1) & 0x1));
  SetDisable(m_nType == 1 ? 0 : 1, 6);
  Fill(13, static_cast<int>((attr->Flags >> 15) & 0x1));
  if (m_nType == 2 && nurbs != nullptr) {
    const int through = (nurbs->Flags & CRoCurveRec::kNurbsPass) ? 1 : 0;
    Show(6, 0);
    Fill(7, through);
    Fill(8, static_cast<int>(nurbs->Order) - 1);
    Fill(9, static_cast<int>(nurbs->KnotCount));
    Fill(10, through ? 0 : ((nurbs->Flags & CRoCurveRec::kNurbsWeights) ? 1 : 0));
    const DPoint* tangents[] = {&nurbs->StartTangent, &nurbs->EndTangent};
    for (int i = 0; i < 2; ++i) {
      const DPoint& t = *tangents[i];
      if (through && (t.x != 0 || t.y != 0))
        SetValue(11 + i, atan2d(t.y, t.x), 1);
      else
        DeleteValue(11 + i);
      SetReadOnly(through ? 0 : 1, 11 + i);
      SetDisable(through ? 0 : 1, 11 + i);
    }
    SetReadOnly(1, 5);
    SetReadOnly(through ? 1 : 0, 10);
    SetDisable(through ? 1 : 0, 10);
    for (int row = 7; row <= 12; ++row) Show(row, 1);
  } else {
    Show(6, 1);
    SetReadOnly(0, 5);
    for (int row = 7; row <= 12; ++row) Show(row, 0);
  }
  return 1;
}

int CRoPropertyCurve::GetValue(CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr,
                               CRoCurveRec::tDTPOLYLINE_NURBSATTR* nurbs) const {
  if (attr == nullptr) return 0;
  int got = 0, value = 0;
  double step = 0;
  if (Take(1, &step) && step != attr->Step) attr->Step = step, got = 1;
  auto flag = [&](int row, uint32_t bit) {
    if (!Take(row, &value)) return;
    const uint32_t flags = value ? (attr->Flags | bit) : (attr->Flags & ~bit);
    if (flags != attr->Flags) attr->Flags = flags, got = 1;
  };
  flag(3, 0x1);
  if (Take(5, &value) && value >= 0 && value <= 2 && static_cast<uint32_t>(value) != attr->CurveType)
    attr->CurveType = static_cast<uint32_t>(value), got = 1;
  if (!GetHide(6)) flag(6, 0x2);
  flag(13, 0x8000);
  // The tangent rows count only in the through-point form that shows them.
  if (nurbs != nullptr && attr->CurveType == 2 && !GetDisable(11) && !GetHide(11)) {
    DPoint* tangents[] = {&nurbs->StartTangent, &nurbs->EndTangent};
    int given = 0;
    for (int i = 0; i < 2; ++i) {
      double angle = 0;
      if (Take(11 + i, &angle)) {
        *tangents[i] = DPoint{cosd(angle), sind(angle)};
        given = 1;
      } else if (IsEmptyValue(11 + i)) {
        *tangents[i] = DPoint{0, 0};
      }
    }
    if (given)
      nurbs->Flags |= CRoCurveRec::kNurbsTangents;
    else
      nurbs->Flags &= ~CRoCurveRec::kNurbsTangents;
  }
  return got;
}

int CRoPropertyCurve::OnPropertyEventUpdateValueCurveType(CRoPropertyItem* item, long block) {
  auto* self = reinterpret_cast<CRoPropertyCurve*>(block);
  int type = 0;
  if (self == nullptr || item == nullptr || !item->GetValue(&type)) return 0;
  const int disable = type == 1 ? 0 : 1;
  if (self->GetDisable(6) != disable) {
    self->SetDisable(disable, 6);
    self->Update(6);
  }
  return 1;
}
