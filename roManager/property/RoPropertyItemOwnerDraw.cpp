// Owner-drawn list rows: the owner-drawn block and its counts, its images,
// colour lists named by the user's colour names, pen lists, image strips,
// the style rows' lists and fill patterns.
#include "property/RoPropertyItemOwnerDraw.h"

#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoTip.h"
#include "figure/roFigCtrl.h"
#include "command/RoManagerModule.h"
#include "settings/RoUserProperty.h"

IMPLEMENT_DYNCREATE(CRoPropertyItemOwnerDrawList, CRoPropertyItemList)
IMPLEMENT_DYNCREATE(CRoPropertyItemColorList, CRoPropertyItemOwnerDrawList)
IMPLEMENT_DYNCREATE(CRoPropertyItemPenList, CRoPropertyItemOwnerDrawList)
IMPLEMENT_DYNCREATE(CRoPropertyItemImageList, CRoPropertyItemOwnerDrawList)
IMPLEMENT_DYNCREATE(CRoPropertyItemStyle, CRoPropertyItemOwnerDrawList)
IMPLEMENT_DYNCREATE(CRoPropertyItemTipStyle, CRoPropertyItemStyle)
IMPLEMENT_DYNCREATE(CRoPropertyItemPointStyle, CRoPropertyItemStyle)
IMPLEMENT_DYNCREATE(CRoPropertyItemFillStyleList, CRoPropertyItemEx)

namespace {

constexpr const char* kColorListTag = "@CRoPropertyItemColorList@";
// Pen images of the manager's resources: the plain pen, the pen drawn in its
// colour and the frame drawn over it.
constexpr UINT kPenBitmap = 7023;
constexpr UINT kPenColorBitmap = 7024;
constexpr UINT kPenOverlayBitmap = 7025;

CString OwnerDrawColorName(DWORD color) {
  if (const CRoUserProperty* user = roGetUserProperty())
    if (const RoColorName* named = user->FindUserColorName(color)) return named->name;
  CString s;
  s.Format("R:%03d G:%03d B:%03d", GetRValue(color), GetGValue(color), GetBValue(color));
  return s;
}

}  // namespace

// ---------------------------------------------------------------- owner-drawn block

CRoPropertyItemOwnerDrawList::CRoPropertyItemOwnerDrawList() { StatusON(PCS_OWNERDRAW); }

void CRoPropertyItemOwnerDrawList::SetPExCondition(UINT bits) { CRoPropertyItemEx::SetPExCondition(bits & 0x1); }

int CRoPropertyItemOwnerDrawList::IsString(int index) const {
  return index >= 0 && index < GetListCount() && !IsOwnerDraw(index) ? 1 : 0;
}

int CRoPropertyItemOwnerDrawList::IsOwnerDraw(int index) const {
  return index >= m_nStringCount && index < m_nStringCount + m_nItemCount ? 1 : 0;
}

int CRoPropertyItemOwnerDrawList::AddListItem(const char* text, long data) {
  if (!CRoPropertyItemList::AddListItem(text, data)) return 0;
  if (m_nItemCount == 0) m_nStringCount = GetListCount();
  return 1;
}

int CRoPropertyItemOwnerDrawList::InsertListItem(int index, const char* text, long data) {
  if (index > m_nStringCount && index < m_nStringCount + m_nItemCount) return 0;
  // Past the end the entry is appended, and appending counts it itself.
  if (index < 0 || index >= GetListCount()) return AddListItem(text, data);
  if (!CRoPropertyItemList::InsertListItem(index, text, data)) return 0;
  if (index <= m_nStringCount) ++m_nStringCount;
  return 1;
}

void CRoPropertyItemOwnerDrawList::AddOwnerDrawEntry(const char* text, long data) {
  // The block ends where the text entries after it begin.
  const int at = m_nStringCount + m_nItemCount;
  if (at >= GetListCount())
    CRoPropertyItemList::AddListItem(text, data);
  else
    CRoPropertyItemList::InsertListItem(at, text, data);
  ++m_nItemCount;
}

int CRoPropertyItemOwnerDrawList::AddHead(const char* text, int unique) {
  if (unique && FindListString(text) >= 0) return 0;
  return InsertListItem(0, text, 0);
}

int CRoPropertyItemOwnerDrawList::AddTail(const char* text, int unique) {
  if (unique && FindListString(text) >= 0) return 0;
  return AddListItem(text, 0);
}

int CRoPropertyItemOwnerDrawList::RemoveList(int index) {
  if (index < 0) {
    CRoPropertyItemList::RemoveList(-1);
    m_nStringCount = m_nItemCount = 0;
    m_images.Reset();
    m_hotImages.Reset();
    return 1;
  }
  const bool owner = IsOwnerDraw(index) != 0;
  const bool leading = index < m_nStringCount;
  const int image = index - m_nStringCount;
  if (!CRoPropertyItemList::RemoveList(index)) return 0;
  if (owner) {
    --m_nItemCount;
    // The images stay in step with the entries.
    for (CRoSharedImageList* images : {&m_images, &m_hotImages})
      if (CImageList* list = images->Get(); list != nullptr && image < list->GetImageCount())
        images->Writable(0, 0)->Remove(image);
  } else if (leading) {
    --m_nStringCount;
  }
  return 1;
}

int CRoPropertyItemOwnerDrawList::RemoveList(const char* text) {
  if (text == nullptr) return RemoveList(-1);
  const int index = FindListString(text);
  return index >= 0 ? RemoveList(index) : 0;
}

void CRoPropertyItemOwnerDrawList::RemoveListAllItem() {
  for (int i = m_nItemCount - 1; i >= 0; --i) CRoPropertyItemList::RemoveList(m_nStringCount + i);
  m_nItemCount = 0;
  m_nStringCount = GetListCount();
  m_images.Reset();
  m_hotImages.Reset();
}

// ---------------------------------------------------------------- colours

CRoPropertyItemColorList::CRoPropertyItemColorList() = default;

CRoPropertyItemColorList::CRoPropertyItemColorList(UINT status, const DWORD* colors, int count) {
  StatusON(status);
  SetTitle("カラー");
  SetComment("");
  SetColorList(colors, count);
  PExConditionON(0x1);
  SetDroppedItemSize(150, -1);
}

CRoPropertyItemColorList::CRoPropertyItemColorList(UINT status, CRoFig* figure, int all) {
  StatusON(status);
  SetTitle("カラー");
  SetComment("");
  SetColorList(figure, all);
  PExConditionON(0x1);
  SetDroppedItemSize(150, -1);
}

void CRoPropertyItemColorList::RemoveListAllItem() {
  CRoPropertyItemOwnerDrawList::RemoveListAllItem();
  m_colors.clear();
}

int CRoPropertyItemColorList::SetColorList(const DWORD* colors, int count) {
  RemoveListAllItem();
  if (colors == nullptr || count <= 0) return 1;
  m_colors.assign(colors, colors + count);
  for (DWORD c : m_colors) AddOwnerDrawEntry(OwnerDrawColorName(c), 0);
  return 1;
}

int CRoPropertyItemColorList::SetColorList(CRoFig* figure, int all) {
  CRoFigInt* fig = figure != nullptr ? figure->GetFigInt() : nullptr;
  if (fig == nullptr) return SetColorList(static_cast<const DWORD*>(nullptr), 0);
  ColorInfo info;
  std::memset(&info, 0, sizeof(info));
  fig->GetColorInfo(&info);
  int count = 256;
  if (!all) {
    for (int i = 254; i >= 0; --i)
      if (info.palette[i] != info.palette[255]) {
        count = i + 2;
        break;
      }
  }
  return SetColorList(info.palette, count);
}

int CRoPropertyItemColorList::GetColor(DWORD* color, CString* name, long* data) const {
  int index = -1;
  if (!CRoPropertyItem::GetValue(&index) || index < 0 || index >= m_nStringCount + GetColorCount()) return 0;
  if (color != nullptr) *color = index < m_nStringCount ? 0 : m_colors[index - m_nStringCount];
  if (name != nullptr || data != nullptr) GetListItem(index, name, data);
  return 1;
}

int CRoPropertyItemColorList::SetColor(DWORD color) {
  for (int i = 0; i < GetColorCount(); ++i)
    if (m_colors[i] == color) return CRoPropertyItemEx::SetValue(m_nStringCount + i);
  return 0;
}

void CRoPropertyItemColorList::Serialize(CArchive& ar) {
  CRoPropertyItem::Serialize(ar);
  if (ar.IsStoring()) {
    DWORD color = 0;
    int index = -1;
    if (CRoPropertyItem::GetValue(&index) && index >= m_nStringCount) GetColor(&color);
    ar << CString(kColorListTag) << DWORD(1) << static_cast<DWORD>(m_nStringCount) << color;
    return;
  }
  CString tag;
  ar >> tag;
  if (tag != kColorListTag) AfxThrowArchiveException(CArchiveException::badIndex, "CRoPropertyItemColorList");
  DWORD version = 0, color = 0;
  int leading = 0;
  ar >> version;
  if (version != 1) AfxThrowArchiveException(CArchiveException::badSchema, "CRoPropertyItemColorList");
  ar >> leading >> color;
  int index = -1;
  if (CRoPropertyItem::GetValue(&index) && index >= leading) SetColor(color);
}

// ---------------------------------------------------------------- pens

CRoPropertyItemPenList::CRoPropertyItemPenList() { AddPenList(-1); }

CRoPropertyItemPenList::CRoPropertyItemPenList(UINT status, CRoFig* figure) {
  StatusON(status);
  SetTitle("ペン");
  SetComment("");
  SetPenList(figure);
  PExConditionON(0x1);
  SetDroppedItemSize(150, -1);
}

CRoPropertyItemPenList::CRoPropertyItemPenList(UINT status, const char* title, const char* comment) {
  StatusON(status);
  SetTitle(title);
  SetComment(comment);
  AddPenList(-1);
}

int CRoPropertyItemPenList::AddPenList(int count) {
  if (m_nItemCount > 0) return 0;
  if (count <= 0) {
    count = 16;
    PExConditionON(0x1);
  }
  for (int i = 1; i <= count; ++i) {
    CString s;
    s.Format("%d", i);
    AddOwnerDrawEntry(s, 0);
    AddImage(MerrowDLL.hModule, kPenBitmap, 0);
  }
  return 1;
}

int CRoPropertyItemPenList::SetPenList(CRoFig* figure) {
  CRoFigInt* fig = figure != nullptr ? figure->GetFigInt() : nullptr;
  m_penColors.clear();
  if (fig == nullptr) return SetPenList(static_cast<const ColorInfo*>(nullptr));
  ColorInfo info;
  std::memset(&info, 0, sizeof(info));
  fig->GetColorInfo(&info);
  if (!fig->IsUsedPenAndColor())
    for (const ColorPen& pen : info.pen) m_penColors.push_back(pen.color < 256 ? info.palette[pen.color] : 0);
  return SetPenList(&info);
}

int CRoPropertyItemPenList::SetPenList(const ColorInfo* info) {
  RemoveListAllItem();
  m_overlay.Reset();
  // SetPenList(CRoFig*) fills the pen colours in before it comes here.
  const bool colored = !m_penColors.empty();
  for (int i = 0; i < 16; ++i) {
    CString s;
    s.Format("%2d   (%.2lf mm)", i + 1, info != nullptr ? static_cast<double>(info->pen[i].width) : 0.0);
    AddOwnerDrawEntry(s, 0);
    AddImage(MerrowDLL.hModule, colored ? kPenColorBitmap : kPenBitmap, 0);
  }
  if (colored)
    if (HBITMAP overlay = LoadBitmapOf(MerrowDLL.hModule, kPenOverlayBitmap)) {
      AddBitmap(m_overlay, overlay);
      DeleteObject(overlay);
    }
  return 1;
}

long CRoPropertyItemPenList::GetPenColor(int pen) const {
  return pen >= 0 && pen < static_cast<int>(m_penColors.size()) ? static_cast<long>(m_penColors[pen]) : -1;
}

// ---------------------------------------------------------------- styles

CRoPropertyItemStyle::CRoPropertyItemStyle() {
  m_gdi.SetColor(0, GetSysColor(COLOR_WINDOWTEXT));
  m_gdi.SetColor(1, GetSysColor(COLOR_HIGHLIGHTTEXT));
  m_gdi.SetColor(2, GetSysColor(COLOR_GRAYTEXT));
}

CRoPropertyItemStyle::CRoPropertyItemStyle(UINT status, const char* title, const char* comment)
    : CRoPropertyItemStyle() {
  StatusON(status);
  SetTitle(title);
  SetComment(comment);
}

CRoPropertyItemStyle::CRoPropertyItemStyle(CRoFig* figure, UINT status, const char* title, const char* comment)
    : CRoPropertyItemStyle(status, title, comment) {
  m_pFig = figure;
}

CRoPropertyItemStyle::CRoPropertyItemStyle(CRoFigBase* table, UINT status, const char* title, const char* comment)
    : CRoPropertyItemStyle(status, title, comment) {
  SetFigBase(table);
}

void CRoPropertyItemStyle::SetFigBase(CRoFigBase* table) { m_pFig = table != nullptr ? table->GetFig() : nullptr; }

int CRoPropertyItemStyle::AddStyleEntry(const char* name, int style) {
  if (!HasRoom()) return 0;
  AddOwnerDrawEntry(name, 0);
  m_styles.push_back(style);
  return 1;
}

int CRoPropertyItemStyle::GetStyleNo(int index) const {
  if (index < 0) {
    if (m_nPending >= 0) return m_nPending;
    if (!CRoPropertyItem::GetValue(&index)) return 0;
  }
  const int at = index - m_nStringCount;
  return IsOwnerDraw(index) && at < static_cast<int>(m_styles.size()) ? m_styles[at] : 0;
}

int CRoPropertyItemStyle::FindStyle(int style) const {
  for (size_t i = 0; i < m_styles.size(); ++i)
    if (m_styles[i] == style) return m_nStringCount + static_cast<int>(i);
  return -1;
}

int CRoPropertyItemStyle::SelectStyle(int style) {
  const int index = FindStyle(style);
  if (index >= 0) {
    SetValue(index);
    return 1;
  }
  m_nPending = style;
  if (SetInitValue(0)) {
    m_bEntered = 1;
    RunUpdateCallback();
  }
  return 1;
}

int CRoPropertyItemStyle::SetValue(int value) {
  m_nPending = -1;
  if (!SetInitValue(value)) return 0;
  m_bEntered = 1;
  RunUpdateCallback();
  return 1;
}

int CRoPropertyItemStyle::RemoveList(int index) {
  const int at = index - m_nStringCount;
  const bool owner = index >= 0 && IsOwnerDraw(index);
  if (!CRoPropertyItemOwnerDrawList::RemoveList(index)) return 0;
  if (index < 0)
    m_styles.clear();
  else if (owner && at < static_cast<int>(m_styles.size()))
    m_styles.erase(m_styles.begin() + at);
  return 1;
}

void CRoPropertyItemStyle::RemoveListAllItem() {
  CRoPropertyItemOwnerDrawList::RemoveListAllItem();
  m_styles.clear();
}

// ---------------------------------------------------------------- tips

CRoPropertyItemTipStyle::CRoPropertyItemTipStyle() = default;

CRoPropertyItemTipStyle::CRoPropertyItemTipStyle(CRoTipInfoCtrl* tips, unsigned short ends, UINT status,
                                                 const char* title, const char* comment)
    : CRoPropertyItemStyle(status, title, comment), m_wEnds(ends) {
  AddList(tips, 0);
  PExConditionON(0x1);
  SetDroppedItemSize(88, -1);
}

int CRoPropertyItemTipStyle::AddList(CRoTipInfoCtrl* tips, int all) {
  if (m_nItemCount > 0) return 0;
  m_pTips = tips;
  SetFigBase(tips);
  int entry = 0;
  auto add = [&](const char* name, int tip) {
    CString running;
    running.Format("%d", entry);
    if (AddStyleEntry(name != nullptr && *name != '\0' ? name : running.GetString(), tip)) ++entry;
  };
  add(CRoTipInfoCtrl::GetSysTipName(0), 0);
  const DWORD used = tips != nullptr ? tips->GetTipUsedFlag() : 0;
  for (int tip = 1; tip <= 15; ++tip)
    if (all || (used & (1u << (tip - 1)))) add(CRoTipInfoCtrl::GetSysTipName(tip), tip);
  // A table with more user tips than the list has room for offers the first
  // ones: every entry keeps the tip number it chooses.
  for (int i = 0; tips != nullptr && i < tips->GetCount() && HasRoom(); ++i) {
    const CRoTipInfo* tip = tips->GetAt(i);
    if (tip != nullptr && (all || tip->IsSelUsed())) add(tip->GetName(), tip->GetNo());
  }
  return 1;
}

int CRoPropertyItemTipStyle::ChangeList(CRoTipInfoCtrl* tips, int all) {
  if (GetListCount() < m_nStringCount + m_nItemCount) return 0;
  const int kept = GetStyleNo(-1);
  RemoveListAllItem();
  AddList(tips, all);
  return SelectStyle(kept);
}

int CRoPropertyItemTipStyle::GetStyle(unsigned short* tip, int index) const {
  if (tip == nullptr) return 0;
  *tip = static_cast<unsigned short>(GetStyleNo(index));
  return 1;
}

// ---------------------------------------------------------------- point markers

CRoPropertyItemPointStyle::CRoPropertyItemPointStyle() { m_nMaxStyles = 16; }

CRoPropertyItemPointStyle::CRoPropertyItemPointStyle(CRoFig* figure, UINT status, const char* title,
                                                     const char* comment, int all, int sixteen)
    : CRoPropertyItemStyle(figure, status, title, comment) {
  m_nMaxStyles = 16;
  AddList(figure, all, sixteen);
  PExConditionON(0x1);
  SetDroppedItemSize(88, -1);
}

int CRoPropertyItemPointStyle::AddList(CRoFig* figure, int all, int sixteen) {
  if (m_nItemCount > 0) return 0;
  m_pFig = figure;
  m_nOffered = sixteen ? 16 : 6;
  CRoFigInt* fig = figure != nullptr ? figure->GetFigInt() : nullptr;
  int entry = 0;
  for (int marker = 0; marker < m_nOffered; ++marker) {
    if (!all && (fig == nullptr || !fig->MakerUsed(marker))) continue;
    const char* name = CRoFigInt::GetMakerName(marker);
    CString running;
    running.Format("%d", entry);
    if (AddStyleEntry(name != nullptr && *name != '\0' ? name : running.GetString(), marker)) ++entry;
  }
  return 1;
}

int CRoPropertyItemPointStyle::ChangeList(CRoFig* figure, int all, int sixteen) {
  if (GetListCount() < m_nStringCount + m_nItemCount) return 0;
  const int kept = GetStyleNo(-1);
  RemoveListAllItem();
  AddList(figure, all, sixteen);
  return SelectStyle(kept);
}

int CRoPropertyItemPointStyle::GetStyle(int* marker, int index) const {
  if (marker == nullptr) return 0;
  *marker = GetStyleNo(index);
  return 1;
}

// ---------------------------------------------------------------- fill patterns

CRoPropertyItemFillStyleList::CRoPropertyItemFillStyleList() : CRoPropertyItemFillStyleList(0) {}

CRoPropertyItemFillStyleList::CRoPropertyItemFillStyleList(UINT status) : CRoPropertyItemEx(PIT_INT) {
  StatusON(status | PCS_OWNERDRAW);
  SetTitle("ブラシ");
  SetType(PCT_LIST);
  SetList(7);
  const CSize size = GetDroppedItemSize();
  SetDroppedItemSize(size.cx <= 16 ? 32 : size.cx, size.cy <= 16 ? 32 : size.cy);
}
