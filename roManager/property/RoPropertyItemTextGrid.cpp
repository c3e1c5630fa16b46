#include "property/RoPropertyItemTextGrid.h"

#include "command/RoApp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "afx/afxgeom.h"
#include "base/RoLocalResource.h"
#include "base/RoNumString.h"
#include "gdi/winownerdraw.h"
#include "property/RoPropertyItemOwnerDraw.h"
#include "ui/uiframe.h"
#include "ui/uiimagelist.h"
#include "win/winres.h"

IMPLEMENT_DYNCREATE(CRoPropertyItemTextGrid, CRoPropertyItemEx)

namespace RoPropertyItemTextGrid_detail {

// The font of the context in bold, or null when it is bold already.
HFONT BoldOf(HDC dc) {
  LOGFONTA lf{};
  HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
  if (current == nullptr || GetObjectA(current, sizeof lf, &lf) == 0 || lf.lfWeight > 400) return nullptr;
  lf.lfWeight = 700;
  return CreateFontIndirectA(&lf);
}

int TextWidth(HDC dc, const CString& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
  return static_cast<int>(size.cx);
}

COLORREF Lowered(COLORREF c) {
  auto low = [](int v) { return v > 128 ? v - 12 : v; };
  return RGB(low(GetRValue(c)), low(GetGValue(c)), low(GetBValue(c)));
}

}  // namespace RoPropertyItemTextGrid_detail

using namespace RoPropertyItemTextGrid_detail;

CRoPropertyItemTextGrid::CRoPropertyItemTextGrid() : CRoPropertyItemEx(PIT_INT) {
  SetValueType(PVT_INT);
  SetType(PCT_LIST);
  SetStatus(PCS_OWNERDRAW);
}

CRoPropertyItemTextGrid::CRoPropertyItemTextGrid(int type, UINT status, const char* title, const char* comment)
    : CRoPropertyItemEx(type, 0, title, comment) {
  SetType(PCT_LIST);
  SetStatus(status | PCS_OWNERDRAW);
}

CRoPropertyItemTextGrid::CRoPropertyItemTextGrid(const CRoPropertyItemTextGrid& other) : CRoPropertyItemEx(other) {
  *this = other;
}

CRoPropertyItemTextGrid& CRoPropertyItemTextGrid::operator=(const CRoPropertyItemTextGrid& other) {
  if (this == &other) return *this;
  CRoPropertyItemEx::operator=(other);
  m_columns = other.m_columns;
  m_params = other.m_params;
  m_pImages = other.m_pImages;
  m_display.RemoveAll();
  for (POSITION p = other.m_display.GetHeadPosition(); p != nullptr;) m_display.AddTail(other.m_display.GetNext(p));
  m_bBoldChoice = other.m_bBoldChoice;
  m_bAlternate = other.m_bAlternate;
  return *this;
}

// ---- columns

int CRoPropertyItemTextGrid::SetGridColumnMax(int n) {
  if (n <= 0) return 0;
  m_columns.assign(static_cast<size_t>(n), Column{});
  return 1;
}

int CRoPropertyItemTextGrid::SetGridColumnInfo(int column, UINT format, int characters, int extra,
                                               const char* formatString) {
  if (column < 0 || column >= GetGridColumnMax()) return 0;
  Column& c = m_columns[static_cast<size_t>(column)];
  if (format != 0) c.format = format;
  c.characters = characters;
  if (extra >= 0) c.extra = extra;
  if (formatString != reinterpret_cast<const char*>(-1)) {
    c.hasFormat = formatString != nullptr;
    c.formatString = formatString != nullptr ? formatString : "";
  }
  return 1;
}

int CRoPropertyItemTextGrid::GetGridColumnInfo(int column, UINT* format, int* characters, int* extra,
                                               const char** formatString) const {
  if (column < 0 || column >= GetGridColumnMax()) return 0;
  const Column& c = m_columns[static_cast<size_t>(column)];
  if (format != nullptr) *format = c.format;
  if (characters != nullptr) *characters = c.characters;
  if (extra != nullptr) *extra = c.extra;
  if (formatString != nullptr) *formatString = c.hasFormat ? c.formatString.c_str() : nullptr;
  return 1;
}

int CRoPropertyItemTextGrid::GetGridColumnWidth(int column) const {
  return column >= 0 && column < GetGridColumnMax() ? m_columns[static_cast<size_t>(column)].width : 0;
}

int CRoPropertyItemTextGrid::GetImageSize(SIZE* size) const {
  if (size == nullptr || m_pImages == nullptr || m_pImages->GetSafeHandle() == nullptr) return 0;
  int cx = 0, cy = 0;
  if (!ImageList_GetIconSize(m_pImages->GetSafeHandle(), &cx, &cy)) return 0;
  *size = SIZE{cx, cy};
  return 1;
}

// ---- entry texts

std::vector<CString> CRoPropertyItemTextGrid::Fields(const CString& text) {
  std::vector<CString> out;
  int start = 0;
  for (;;) {
    const int tab = text.Find(m_cDelimiter, start);
    if (tab < 0) {
      out.push_back(text.Mid(start));
      return out;
    }
    out.push_back(text.Mid(start, tab - start));
    start = tab + 1;
  }
}

CString CRoPropertyItemTextGrid::JoinColumns(const std::vector<CString>& columns) const {
  CString out;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0 || IsEditable()) out += m_cDelimiter;
    out += columns[i];
  }
  return out;
}

std::vector<CString> CRoPropertyItemTextGrid::Columns(const CString& entry) const {
  std::vector<CString> fields = Fields(entry);
  if (IsEditable() && !fields.empty()) fields.erase(fields.begin());
  return fields;
}

CString CRoPropertyItemTextGrid::EntryText(int entry) const {
  CString text;
  GetListString(entry, &text);
  return text;
}

int CRoPropertyItemTextGrid::InsertGrid(int index, const char* text, char separator, long param, int image,
                                        const char* display) {
  const CString whole = CRoLocalResource::ToString(text) != nullptr ? CRoLocalResource::ToString(text) : "";
  std::vector<CString> columns(static_cast<size_t>(GetGridColumnMax()));
  if (!whole.IsEmpty() && separator != 0 && !columns.empty()) {
    int start = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      const int at = whole.Find(separator, start);
      columns[i] = at < 0 ? whole.Mid(start) : whole.Mid(start, at - start);
      if (at < 0) break;
      start = at + 1;
    }
  } else if (!columns.empty()) {
    columns[0] = whole;
  }
  const CString entry = JoinColumns(columns);
  const int count = GetListCount();
  const EntryParam record{param, image};
  if (index >= 0 && index < count) {
    InsertList(index, entry);
    m_params.insert(m_params.begin() + std::min<size_t>(static_cast<size_t>(index), m_params.size()), record);
    if (display != nullptr) {
      POSITION p = m_display.FindIndex(index);
      if (p != nullptr)
        m_display.InsertBefore(p, CRoLocalResource::ToString(display));
      else
        m_display.AddTail(CRoLocalResource::ToString(display));
    }
  } else {
    m_list.AddTail(entry);
    m_params.push_back(record);
    if (display != nullptr) m_display.AddTail(CRoLocalResource::ToString(display));
  }
  return GetListCount() - 1;
}

int CRoPropertyItemTextGrid::RemoveGrid(int entry, int column) {
  if (column >= GetGridColumnMax()) return 0;
  if (entry < 0 || column < 0) return RemoveList(entry);
  POSITION p = m_list.FindIndex(entry);
  if (p == nullptr) return 0;
  std::vector<CString> fields = Fields(m_list.GetAt(p));
  const size_t at = static_cast<size_t>(column) + (IsEditable() ? 1 : 0);
  if (at >= fields.size()) return 0;
  fields.erase(fields.begin() + static_cast<long>(at));
  CString text;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += m_cDelimiter;
    text += fields[i];
  }
  m_list.SetAt(p, text);
  return 1;
}

LPCSTR CRoPropertyItemTextGrid::GetGrid(int entry, int column) const {
  if (column < 0 || column >= GetGridColumnMax() || entry < -1 || entry >= GetListCount()) return nullptr;
  if (entry == -1) {
    const std::vector<CString> columns = Columns(m_strValue);
    if (static_cast<size_t>(column) < columns.size())
      m_strBuffer = columns[static_cast<size_t>(column)];
    else if (IsEditable() && column == 0)
      m_strBuffer = m_strValue;
    else
      m_strBuffer.Empty();
    return m_strBuffer;
  }
  const std::vector<CString> columns = Columns(EntryText(entry));
  m_strBuffer = static_cast<size_t>(column) < columns.size() ? columns[static_cast<size_t>(column)] : CString();
  return m_strBuffer;
}

int CRoPropertyItemTextGrid::SetGrid(int entry, int column, const char* text) {
  if (column < 0 || column >= GetGridColumnMax() || entry < 0) return 0;
  POSITION p = m_list.FindIndex(entry);
  if (p == nullptr) return 0;
  std::vector<CString> columns = Columns(m_list.GetAt(p));
  if (columns.size() <= static_cast<size_t>(column)) columns.resize(static_cast<size_t>(column) + 1);
  columns[static_cast<size_t>(column)] = text != nullptr ? text : "";
  m_list.SetAt(p, JoinColumns(columns));
  return 1;
}

int CRoPropertyItemTextGrid::FindGrid(const char* text, int column) const {
  if (column < 0 || column >= GetGridColumnMax() || text == nullptr) return -1;
  for (int i = 0; i < GetListCount(); ++i) {
    const std::vector<CString> columns = Columns(EntryText(i));
    const CString cell = static_cast<size_t>(column) < columns.size() ? columns[static_cast<size_t>(column)] : CString();
    if (cell.CompareNoCase(text) == 0) return i;
  }
  return -1;
}

int CRoPropertyItemTextGrid::ReadsAs(int entry, int column, double value) const {
  const std::vector<CString> columns = Columns(EntryText(entry));
  if (static_cast<size_t>(column) >= columns.size() || columns[static_cast<size_t>(column)].IsEmpty()) return 0;
  // A cell that is no number reads as nothing, not as 0.
  CRoNumString n(3, -1);
  n = columns[static_cast<size_t>(column)];
  if (n.Compute(nullptr) <= 0) return 0;
  return n.GetDouble() == value;
}

int CRoPropertyItemTextGrid::FindGrid(int value, int column) const { return FindGrid(static_cast<double>(value), column); }

int CRoPropertyItemTextGrid::FindGrid(double value, int column) const {
  if (column < 0 || column >= GetGridColumnMax()) return -1;
  for (int i = 0; i < GetListCount(); ++i)
    if (ReadsAs(i, column, value)) return i;
  return -1;
}

long CRoPropertyItemTextGrid::GetGridParam(int entry) const {
  return entry >= 0 && static_cast<size_t>(entry) < m_params.size() ? m_params[static_cast<size_t>(entry)].param : 0;
}

int CRoPropertyItemTextGrid::SetGridParam(int entry, long param) {
  if (entry < 0 || static_cast<size_t>(entry) >= m_params.size()) return 0;
  m_params[static_cast<size_t>(entry)].param = param;
  return 1;
}

int CRoPropertyItemTextGrid::FindGridParam(long param) const {
  for (size_t i = 0; i < m_params.size(); ++i)
    if (m_params[i].param == param) return static_cast<int>(i);
  return -1;
}

int CRoPropertyItemTextGrid::GetGridImage(int entry) const {
  return entry >= 0 && static_cast<size_t>(entry) < m_params.size() ? m_params[static_cast<size_t>(entry)].image : -1;
}

int CRoPropertyItemTextGrid::SetGridParam(int entry, int image) {
  if (entry < 0 || static_cast<size_t>(entry) >= m_params.size()) return 0;
  m_params[static_cast<size_t>(entry)].image = image;
  return 1;
}

// ---- overrides

int CRoPropertyItemTextGrid::RemoveList(int entry) {
  if (entry < 0) {
    m_params.clear();
    m_display.RemoveAll();
  } else if (entry < GetListCount()) {
    if (static_cast<size_t>(entry) < m_params.size()) m_params.erase(m_params.begin() + entry);
    if (POSITION p = m_display.FindIndex(entry)) m_display.RemoveAt(p);
  }
  return CRoPropertyItemEx::RemoveList(entry);
}

int CRoPropertyItemTextGrid::GetCurSel() const {
  if (m_strValue.IsEmpty()) return -1;
  switch (GetValueType()) {
    case PVT_NONE:
    case PVT_STRING: return FindGrid(m_strValue.GetString(), 0);
    case PVT_CHAR:
    case PVT_INT: {
      if (IsEditable()) {
        CRoNumString n(3, -1);
        n = m_strValue;
        return FindGrid(n.GetInt(), 0);
      }
      int v = 0;
      return CRoPropertyItemEx::GetValue(&v) ? v : -1;
    }
    case PVT_FLOAT:
    case PVT_DOUBLE: {
      CRoNumString n(3, -1);
      n = m_strValue;
      if (IsEditable()) return FindGrid(n.GetDouble(), 0);
      return static_cast<int>(n.GetDouble());
    }
    default: return -1;
  }
}

int CRoPropertyItemTextGrid::GetValue(CString* value) const {
  if (value == nullptr) return 0;
  const LPCSTR text = GetItemType() == PIT_STRING ? GetGrid(-1, 0) : GetGrid(GetCurSel(), 0);
  *value = text != nullptr ? text : "";
  return 1;
}

LPCSTR CRoPropertyItemTextGrid::GetStr() const {
  CString text;
  GetValue(&text);
  m_strBuffer = text;
  return m_strBuffer;
}

CStringList& CRoPropertyItemTextGrid::GetList() {
  if (GetListCount() > 0 && GetDisplayCount() == GetListCount()) return m_display;
  return m_list;
}

int CRoPropertyItemTextGrid::FindListString(const char* text) const { return FindGrid(text, 0); }
int CRoPropertyItemTextGrid::FindList(double value) const { return FindGrid(value, 0); }
int CRoPropertyItemTextGrid::FindList(int value) const { return FindGrid(value, 0); }

int CRoPropertyItemTextGrid::GetDisplayString(CString* out, int entry) const {
  if (out == nullptr) return 0;
  if ((GetStatus() & PCS_OWNERDRAW) == 0) return CRoPropertyItemEx::GetDisplayString(out, entry);
  if (entry < 0) {
    *out = m_strValue;
    return 1;
  }
  if (GetListCount() > 0 && GetDisplayCount() == GetListCount()) {
    POSITION p = m_display.FindIndex(entry);
    if (p == nullptr) return 0;
    *out = m_display.GetAt(p);
    return 1;
  }
  const LPCSTR text = GetGrid(entry, 0);
  *out = text != nullptr ? text : "";
  return 1;
}

// ---- measuring and drawing

CString CRoPropertyItemTextGrid::Shown(int entry, int column) const {
  const LPCSTR cell = GetGrid(entry, column);
  const CString text = cell != nullptr ? cell : "";
  const Column& c = m_columns[static_cast<size_t>(column)];
  if (!c.hasFormat) return text;
  // Only a format with one %s and no other conversion is used.
  const std::string& f = c.formatString;
  size_t conversions = 0, strings = 0;
  for (size_t i = 0; i + 1 < f.size(); ++i) {
    if (f[i] != '%') continue;
    if (f[i + 1] == '%') {
      ++i;
      continue;
    }
    ++conversions;
    if (f[i + 1] == 's') ++strings;
  }
  if (conversions != 1 || strings != 1) return text;
  CString out;
  out.Format(f.c_str(), text.GetString());
  return out;
}

int CRoPropertyItemTextGrid::AverageWidth(CDC* dc) const {
  TEXTMETRICA tm{};
  if (!GetTextMetricsA(dc->GetSafeHdc(), &tm)) return 0;
  return static_cast<int>(tm.tmAveCharWidth);
}

int CRoPropertyItemTextGrid::CalcDroppedItemSize(CDC* dc, int* width, int* height) {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr || width == nullptr) return 0;
  HDC hdc = dc->GetSafeHdc();
  const int average = AverageWidth(dc);
  const int chosen = m_bBoldChoice ? GetCurSel() : -1;
  HFONT bold = chosen >= 0 ? BoldOf(hdc) : nullptr;
  for (Column& c : m_columns) c.width = c.characters < 0 ? -c.characters * average : 0;
  for (int i = 0; i < GetListCount(); ++i) {
    HGDIOBJ old = i == chosen && bold != nullptr ? SelectObject(hdc, bold) : nullptr;
    for (int col = 0; col < GetGridColumnMax(); ++col) {
      Column& c = m_columns[static_cast<size_t>(col)];
      if (c.characters < 0) continue;
      c.width = std::max(c.width, TextWidth(hdc, Shown(i, col)));
    }
    if (old != nullptr) SelectObject(hdc, old);
  }
  if (bold != nullptr) DeleteObject(bold);
  int total = 0;
  SIZE image{};
  if (GetImageSize(&image)) {
    total += image.cx + 2;
    if (height != nullptr) *height = std::max(*height, static_cast<int>(image.cy));
  }
  for (Column& c : m_columns) {
    if (c.width <= 0) continue;
    if (c.extra > 0) c.width += c.extra * average;
    if (c.characters > 0) c.width = std::max(c.width, c.characters * average);
    total += c.width + 5;
  }
  *width = total;
  return 1;
}

int CRoPropertyItemTextGrid::DrawGrid(CDC*, int, int, UINT, const RECT*) { return 0; }

void CRoPropertyItemTextGrid::DrawItem(void* drawItem) {
  auto* dis = static_cast<DRAWITEMSTRUCT*>(drawItem);
  if (dis == nullptr || dis->hDC == nullptr) return;
  HDC hdc = dis->hDC;
  CDC dc(hdc);
  const int entry = static_cast<int>(dis->itemID);
  const bool edit = (dis->itemState & ODS_COMBOBOXEDIT) != 0;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  // Odd entries take the host's alternate background, else the window colour lowered.
  if (m_bAlternate && !selected && !edit && entry >= 0 && (entry % 2) == 1) {
    CRoAppToolBarHelper* host = CRoApp::GetToolBarHelper();
    back = host != nullptr ? host->GetBackColor() : Lowered(back);
  }
  HBRUSH brush = CreateSolidBrush(back);
  ::FillRect(hdc, &dis->rcItem, brush);
  DeleteObject(brush);
  SetBkMode(hdc, TRANSPARENT);
  const bool disabled = (dis->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
  COLORREF text = GetSysColor(disabled ? COLOR_GRAYTEXT : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  if (edit) {
    if (entry < 0 && GetColor(0) != DWORD(-1)) text = GetColor(0);
    SetTextColor(hdc, text);
    RECT r = dis->rcItem;
    r.left += 2;
    if (!DrawGrid(&dc, entry, -1, dis->itemState, &r)) {
      CString shown;
      if (!GetDisplayString(&shown, entry) || shown.IsEmpty()) {
        const LPCSTR cell = GetGrid(entry, 0);
        shown = cell != nullptr ? cell : "";
      }
      DrawTextA(hdc, shown, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    return;
  }
  SetTextColor(hdc, text);
  HFONT bold = m_bBoldChoice && entry >= 0 && entry == GetCurSel() ? BoldOf(hdc) : nullptr;
  HGDIOBJ oldFont = bold != nullptr ? SelectObject(hdc, bold) : nullptr;
  int x = dis->rcItem.left;
  SIZE image{};
  if (GetImageSize(&image)) {
    CRoPropertyItemOwnerDrawList::DrawImage(hdc, m_pImages, GetGridImage(entry), x + 2, dis->rcItem, disabled, false);
    x += 2 + image.cx;
  }
  x += 2;
  bool first = true;
  for (int col = 0; col < GetGridColumnMax(); ++col) {
    const Column& c = m_columns[static_cast<size_t>(col)];
    if (c.width <= 0) continue;
    if (!first) {
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
      HGDIOBJ oldPen = SelectObject(hdc, pen);
      MoveToEx(hdc, x, dis->rcItem.top, nullptr);
      LineTo(hdc, x, dis->rcItem.bottom);
      SelectObject(hdc, oldPen);
      DeleteObject(pen);
      x += 1 + 2;
    }
    first = false;
    RECT cell{x, dis->rcItem.top, std::min(static_cast<int>(dis->rcItem.right), x + c.width), dis->rcItem.bottom};
    if (!DrawGrid(&dc, entry, col, dis->itemState, &cell)) {
      const CString shown = Shown(entry, col);
      DrawTextA(hdc, shown, -1, &cell, c.format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    x = cell.right + 2;
  }
  if (oldFont != nullptr) SelectObject(hdc, oldFont);
  if (bold != nullptr) DeleteObject(bold);
}
