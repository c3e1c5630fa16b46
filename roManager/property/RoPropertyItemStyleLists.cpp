// Rows that list a drawing's tables: line styles drawn as samples, font and
// character styles by name, and the user's line styles that fill the sibling
// attribute rows when chosen.
#include <algorithm>

#include "command/RoApp.h"
#include "command/RoCommandManager.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLineStyle.h"
#include "property/RoPropertyItemOwnerDraw.h"
#include "settings/RoUserLineStyle.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"

IMPLEMENT_DYNCREATE(CRoPropertyItemLineStyle, CRoPropertyItemStyle)
IMPLEMENT_DYNCREATE(CRoPropertyItemFontList, CRoPropertyItemStyle)
IMPLEMENT_DYNCREATE(CRoPropertyItemCharStyleList, CRoPropertyItemStyle)
IMPLEMENT_DYNCREATE(CRoPropertyItemLineStyleList, CRoPropertyItemList)

namespace RoPropertyItemStyleLists_detail {

constexpr int kLineSample = 127;  // length of a drop-down entry's line
constexpr int kLineName = 132;    // where its name begins
constexpr int kNameRoom = 140;    // width of an entry beside its name

int TextWidth(CDC* dc, const CString& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc->GetSafeHdc(), text, text.GetLength(), &size);
  return int(size.cx);
}

// Refills a list row from a table and chooses the entry of the name chosen
// before (the table's index of that name), else entry 0.
template <class Row, class Table>
int RefillByName(Row& row, Table* table) {
  int old = -1;
  CString name;
  if (row.CRoPropertyItem::GetValue(&old) && old >= 0) row.GetListString(old, &name);
  row.RemoveList(-1);
  row.AddList(table);
  const int choice = table != nullptr && !name.IsEmpty() ? table->GetIndex(name) : -1;
  return row.SetInitValue(choice >= 0 ? choice : 0);
}

}  // namespace RoPropertyItemStyleLists_detail

using namespace RoPropertyItemStyleLists_detail;

// ---------------------------------------------------------------- line styles

CRoPropertyItemLineStyle::CRoPropertyItemLineStyle() { m_nMaxStyles = 0x7FFFFFFF; }

CRoPropertyItemLineStyle::CRoPropertyItemLineStyle(CRoLineStyleCtrl* styles, int ownerDraw, UINT status,
                                                   const char* title, const char* comment)
    : CRoPropertyItemStyle(status, title, comment) {
  m_nMaxStyles = 0x7FFFFFFF;
  SetLimit(-1, PLK_GREATEREQUAL, PLK_NONE, 0);
  LimitCheck(1);
  AddList(styles, ownerDraw);
  SetDroppedItemSize(65, -1);
}

int CRoPropertyItemLineStyle::AddList(CRoLineStyleCtrl* styles, int ownerDraw) {
  if (m_nItemCount > 0) return 0;
  m_pStyles = styles;
  SetFigBase(styles);
  if (styles == nullptr) return 1;
  for (int i = 0; i < styles->GetCount(); ++i) {
    const CRoLineStyle* style = styles->GetAt(i);
    if (style == nullptr) continue;
    if (ownerDraw) {
      AddStyleEntry(style->GetName(), style->GetStyleNo());
    } else {
      AddListItem(style->GetName(), 0);
    }
  }
  styles->UpdateGdi(&m_gdi, 0.0);
  return 1;
}

int CRoPropertyItemLineStyle::ChangeList(CRoLineStyleCtrl* styles, int ownerDraw) {
  if (GetListCount() < m_nStringCount + m_nItemCount) return 0;
  // Where the table's first style stands in the list: the owner-drawn block,
  // or the names that the plain form appends after the leading texts.
  const auto firstStyle = [this](const CRoLineStyleCtrl* table) {
    if (m_nItemCount > 0) return m_nStringCount;
    return table != nullptr ? GetListCount() - table->GetCount() : GetListCount();
  };
  CString name;
  int base = -1;
  int old = -1;
  if (CRoPropertyItem::GetValue(&old) && old >= 0 && m_pStyles != nullptr) {
    GetListString(old, &name);
    const int at = IsOwnerDraw(old) ? StyleIndexOf(GetStyleNo(old)) : old - firstStyle(m_pStyles);
    if (const CRoLineStyle* style = at >= 0 ? m_pStyles->GetAt(at) : nullptr) base = style->GetBaseNo();
  }
  const int oldAt = old >= 0 ? old - firstStyle(m_pStyles) : -1;
  if (ownerDraw)
    RemoveListAllItem();
  else
    RemoveList(-1);
  AddList(styles, ownerDraw);
  int choice = name.IsEmpty() ? -1 : FindListString(name);
  if (choice < 0 && base >= 0 && styles != nullptr) {
    auto baseAt = [&](int index) {
      const CRoLineStyle* style = styles->GetAt(index);
      return style != nullptr && style->GetBaseNo() == base;
    };
    const int offset = firstStyle(styles);
    if (oldAt >= 0 && oldAt < styles->GetCount() && baseAt(oldAt))
      choice = offset + oldAt;
    else
      for (int i = 0; i < styles->GetCount() && choice < 0; ++i)
        if (baseAt(i)) choice = offset + i;
  }
  return SetInitValue(choice >= 0 ? choice : 0);
}

int CRoPropertyItemLineStyle::StyleIndexOf(int styleNo) const {
  return m_pStyles != nullptr ? m_pStyles->GetIndex(styleNo) : -1;
}

int CRoPropertyItemLineStyle::SetStyleNo(int styleNo) {
  const int at = StyleIndexOf(styleNo);
  if (at < 0 || !SetInitValue(at + m_nStringCount)) return 0;
  m_bEntered = 1;
  RunUpdateCallback();
  return 1;
}

int CRoPropertyItemLineStyle::SetInitStyleNo(int styleNo) {
  const int at = StyleIndexOf(styleNo);
  return at >= 0 ? SetInitValue(at + m_nStringCount) : 0;
}

int CRoPropertyItemLineStyle::GetStyleNo(int* styleNo) const {
  int index = -1;
  if (styleNo == nullptr || !CRoPropertyItem::GetValue(&index) || index < 0) return 0;
  if (index < m_nStringCount) {
    *styleNo = index - m_nStringCount;
    return 1;
  }
  const CRoLineStyle* style = m_pStyles != nullptr ? m_pStyles->GetAt(index - m_nStringCount) : nullptr;
  if (style == nullptr) return 0;
  *styleNo = style->GetStyleNo();
  return 1;
}

int CRoPropertyItemLineStyle::CalcDroppedItemSize(CDC* dc, int* width, int* height) {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr || width == nullptr) return 0;
  int widest = 0;
  for (int i = 0; i < m_nStringCount; ++i) {
    CString text;
    GetListString(i, &text);
    widest = std::max(widest, TextWidth(dc, text));
  }
  int named = 0;
  for (int i = 0; m_pStyles != nullptr && i < m_pStyles->GetCount(); ++i)
    if (const CRoLineStyle* style = m_pStyles->GetAt(i)) named = std::max(named, TextWidth(dc, style->GetName()));
  *width = std::max(widest, named > 0 ? named + kNameRoom : kLineName);
  (void)height;
  return 1;
}

void CRoPropertyItemLineStyle::DrawItem(void* drawItem) {
  auto* dis = static_cast<DRAWITEMSTRUCT*>(drawItem);
  if (dis == nullptr || dis->hDC == nullptr) return;
  const int index = EntryOf(dis);
  if (index < 0 || !IsOwnerDraw(index)) {
    CRoPropertyItemOwnerDrawList::DrawItem(drawItem);
    return;
  }
  BeginEntry(dis);
  CRect r(dis->rcItem);
  r.DeflateRect(2, 2);
  const bool edit = (dis->itemState & ODS_COMBOBOXEDIT) != 0;
  const int y = r.top + r.Height() / 2;
  if (m_gdi.Begin(dis->hDC, 0)) {
    m_gdi.SetModal(EntryMode(dis->itemState), GetStyleNo(index), 1);
    m_gdi.Line(r.left, y, edit ? r.right : r.left + kLineSample, y, -1, -1, -1);
    m_gdi.End();
  }
  if (edit) return;
  CString name;
  GetListString(index, &name);
  CRect text(dis->rcItem);
  text.left += kLineName;
  DrawEntryText(dis->hDC, name, text);
}

// ---------------------------------------------------------------- font and character styles

CRoPropertyItemFontList::CRoPropertyItemFontList() {
  StatusOFF(PCS_OWNERDRAW);
  SetVisibleColumn(16);
}

CRoPropertyItemFontList::CRoPropertyItemFontList(CRoFig* figure, UINT status, const char* title,
                                                 const char* comment)
    : CRoPropertyItemFontList(figure != nullptr ? figure->GetFontStyleCtrl() : nullptr, status, title, comment) {
  m_pFig = figure;
}

CRoPropertyItemFontList::CRoPropertyItemFontList(CRoFontStyleCtrl* fonts, UINT status, const char* title,
                                                 const char* comment)
    : CRoPropertyItemStyle(status, title, comment) {
  StatusOFF(PCS_OWNERDRAW);
  SetVisibleColumn(16);
  AddList(fonts);
}

int CRoPropertyItemFontList::AddList(CRoFontStyleCtrl* fonts) {
  if (m_nItemCount > 0) return 0;
  m_pFonts = fonts;
  SetFigBase(fonts);
  if (fonts == nullptr || fonts->GetCount() == 0) {
    AddListItem("(ベクトルフォント)", 0);
    return 0;
  }
  for (int i = 0; i < fonts->GetCount(); ++i)
    if (const CRoFontStyle* font = fonts->GetAt(i)) AddListItem(font->GetName(7), 0);
  return 1;
}

int CRoPropertyItemFontList::ChangeList(CRoFontStyleCtrl* fonts) {
  int old = -1;
  CRoPropertyItem::GetValue(&old);
  CString name;
  if (const CRoFontStyle* font = m_pFonts != nullptr && old >= 0 ? m_pFonts->GetAt(old) : nullptr)
    name = font->GetName(3);
  RemoveList(-1);
  AddList(fonts);
  int choice = fonts != nullptr && !name.IsEmpty() ? fonts->GetIndex(name) : -1;
  if (choice < 0) choice = old >= 0 && old < GetListCount() ? old : 0;
  return SetInitValue(choice);
}

CRoPropertyItemCharStyleList::CRoPropertyItemCharStyleList() {
  StatusOFF(PCS_OWNERDRAW);
  SetVisibleColumn(16);
}

CRoPropertyItemCharStyleList::CRoPropertyItemCharStyleList(CRoFig* figure, UINT status, const char* title,
                                                           const char* comment)
    : CRoPropertyItemCharStyleList(figure != nullptr ? figure->GetCharStyleCtrl() : nullptr, status, title,
                                   comment) {
  m_pFig = figure;
}

CRoPropertyItemCharStyleList::CRoPropertyItemCharStyleList(CRoCharStyleCtrl* styles, UINT status,
                                                           const char* title, const char* comment)
    : CRoPropertyItemStyle(status, title, comment) {
  StatusOFF(PCS_OWNERDRAW);
  SetVisibleColumn(16);
  AddList(styles);
}

int CRoPropertyItemCharStyleList::AddList(CRoCharStyleCtrl* styles) {
  if (m_nItemCount > 0) return 0;
  SetFigBase(styles);
  if (styles == nullptr || styles->GetCount() == 0) return 0;
  for (int i = 0; i < styles->GetCount(); ++i)
    if (const CRoCharStyle* style = styles->GetAt(i)) AddListItem(style->GetName(), 0);
  return 1;
}

int CRoPropertyItemCharStyleList::ChangeList(CRoCharStyleCtrl* styles) { return RefillByName(*this, styles); }

// ---------------------------------------------------------------- user line styles

CRoPropertyItemLineStyleList::CRoPropertyItemLineStyleList() {
  SetType(PCT_LIST);
  // The callback works on the row it is called for, so copies of the row keep working.
  SetOnPropertyEventUpdateValue(&OnPropertyEventUpdateValueStyleList, reinterpret_cast<long>(this));
}

CRoPropertyItemLineStyleList::CRoPropertyItemLineStyleList(CRoUserLineStyleList* styles, CRoFig* figure,
                                                           UINT status, const char* title, const char* comment)
    : CRoPropertyItemLineStyleList() {
  StatusON(status);
  SetTitle(title);
  SetComment(comment);
  m_pFig = figure;
  AddList(styles);
}

int CRoPropertyItemLineStyleList::AddList(CRoUserLineStyleList* styles) {
  m_pStyles = styles;
  if (styles == nullptr) return 0;
  for (const CRoUserLineStyle& style : styles->m_styles)
    if (style.IsUsed()) AddListItem(style.GetUserName(), 0);
  return 1;
}

namespace {

// The list shows the used entries only: entry n is the n-th used style.
const CRoUserLineStyle* NthUsed(const CRoUserLineStyleList* styles, int n) {
  if (styles == nullptr || n < 0) return nullptr;
  for (const CRoUserLineStyle& style : styles->m_styles)
    if (style.IsUsed() && n-- == 0) return &style;
  return nullptr;
}

}  // namespace

// The chosen name stays chosen in the new list when it is there.
int CRoPropertyItemLineStyleList::ChangeList(CRoUserLineStyleList* styles) {
  int old = -1;
  CString name;
  if (CRoPropertyItem::GetValue(&old) && old >= 0) GetListString(old, &name);
  RemoveList(-1);
  AddList(styles);
  int choice = 0;
  for (int i = 0; !name.IsEmpty(); ++i) {
    const CRoUserLineStyle* style = NthUsed(styles, i);
    if (style == nullptr) break;
    if (name == style->GetUserName()) {
      choice = i;
      break;
    }
  }
  return SetInitValue(choice);
}

void CRoPropertyItemLineStyleList::SetAttrItem(CRoPropertyItemEx* pen, CRoPropertyItemEx* color,
                                               CRoPropertyItemEx* lineStyle, CRoPropertyItemEx* startTip,
                                               CRoPropertyItemEx* endTip) {
  m_pAttr[0] = pen;
  m_pAttr[1] = color;
  m_pAttr[2] = lineStyle;
  m_pAttr[3] = startTip;
  m_pAttr[4] = endTip;
}

int CRoPropertyItemLineStyleList::OnPropertyEventUpdateValueStyleList(CRoPropertyItem* item, long data) {
  (void)data;
  auto* row = DYNAMIC_DOWNCAST(CRoPropertyItemLineStyleList, item);
  if (row == nullptr) return 0;
  CRoUserProperty* user = roGetUserProperty();
  const CRoUserLineStyleList* current = user != nullptr ? user->GetUserLineStyleLists().GetCurrent() : nullptr;
  int chosen = -1;
  if (current == nullptr || !row->CRoPropertyItem::GetValue(&chosen) || chosen < 0) return 0;
  const CRoUserLineStyle* style = NthUsed(current, chosen);
  if (style == nullptr) return 0;
  LinAttr attr{};
  style->GetLineAttr(&attr, row->m_pFig);
  const DWORD off = style->GetDisable();
  auto leading = [](CRoPropertyItemEx* sibling) {
    auto* list = DYNAMIC_DOWNCAST(CRoPropertyItemOwnerDrawList, sibling);
    return list != nullptr ? list->GetStringCount() : 0;
  };
  if (CRoPropertyItemEx* pen = row->m_pAttr[0]; pen != nullptr && !(off & RO_ULS_PEN))
    pen->SetValue(int(attr.pen) + leading(pen));
  const CRoFigInt* fig = row->m_pFig != nullptr ? row->m_pFig->GetFigInt() : nullptr;
  if (CRoPropertyItemEx* color = row->m_pAttr[1];
      color != nullptr && !(off & RO_ULS_COLOR) && fig != nullptr && fig->IsUsedPenAndColor())
    color->SetValue(int(attr.color) + leading(color) - 1);
  if (CRoPropertyItemEx* line = row->m_pAttr[2]; line != nullptr && !(off & RO_ULS_LINESTYLE)) {
    const CRoLineStyleCtrl* table = row->m_pFig != nullptr ? row->m_pFig->GetLineStyleCtrl() : nullptr;
    const int at = table != nullptr ? table->GetIndex(int(attr.style)) : -1;
    auto* owner = DYNAMIC_DOWNCAST(CRoPropertyItemOwnerDrawList, line);
    const int lead = owner != nullptr && owner->GetItemCount() > 0 ? owner->GetStringCount() : 0;
    if (at >= 0) line->SetValue(at + lead);
  }
  // A tip list may leave tips out: its entry is found by the tip number.
  auto setTip = [&](CRoPropertyItemEx* sibling, int tip) {
    if (auto* tips = DYNAMIC_DOWNCAST(CRoPropertyItemTipStyle, sibling))
      tips->SelectStyle(tip);
    else
      sibling->SetValue(tip + leading(sibling));
  };
  if (CRoPropertyItemEx* tip = row->m_pAttr[3]; tip != nullptr && !(off & RO_ULS_STARTTIP))
    setTip(tip, attr.startTip);
  if (CRoPropertyItemEx* tip = row->m_pAttr[4]; tip != nullptr && !(off & RO_ULS_ENDTIP)) setTip(tip, attr.endTip);
  if (CRoCommandManager* manager = roGetCommandManager())
    for (CRoApp* app : manager->GetApps())
      if (app != nullptr && app->IsActive()) app->OnNotifyUIControl(0, 1, -1);
  return 0;
}
