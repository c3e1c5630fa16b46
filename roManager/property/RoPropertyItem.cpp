// The property grid's row: values as text, the string list, status bits and
// the archived record.
#include "property/RoPropertyItem.h"

#include <cmath>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "base/RoLocalResource.h"
#include "base/RoNumString.h"
#include "command/RoDlgTenKey.h"

IMPLEMENT_SERIAL(CRoPropertyItem, CObject, 1)

namespace {

CString ItemText(const char* textOrId) {
  LPCSTR s = CRoLocalResource::ToString(textOrId);
  return s != nullptr ? CString(s) : CString();
}

CString ItemFormatNumber(double value, int decimals, int minDecimals) {
  CRoNumString ns(decimals, minDecimals);
  ns.SetNum(value);
  return ns;
}

}  // namespace

CRoPropertyItem::CRoPropertyItem() : m_pTenkeyRuntime(RUNTIME_CLASS(CRoDlgTenKey)) {}

CRoPropertyItem::CRoPropertyItem(const CRoPropertyItem& other) : CRoPropertyItem() {
  CopyFrom(other);
  // The grid's own settings are not copied.
  m_nVisibleColumn = 0;
  m_nDroppedItemCx = m_nDroppedItemCy = 0;
  m_nDroppedHeight = 0;
  m_pTenkeyRuntime = RUNTIME_CLASS(CRoDlgTenKey);
}

CRoPropertyItem::CRoPropertyItem(int type, UINT status) : CRoPropertyItem() {
  m_nType = type;
  m_nStatus = status;
}

CRoPropertyItem::CRoPropertyItem(int type, UINT status, const char* title, const char* comment, DWORD titleColor)
    : CRoPropertyItem(type, status) {
  SetTitle(title);
  SetComment(comment);
  m_dwTitleColor = titleColor;
}

#define RO_PROPERTY_VALUE_CTOR(ValueType)                                                                          \
  CRoPropertyItem::CRoPropertyItem(int type, UINT status, const char* title, const char* comment, ValueType value, \
                                   const CStringList* list, DWORD titleColor)                                      \
      : CRoPropertyItem(type, status, title, comment, titleColor) {                                                \
    CRoPropertyItem::SetValue(value);                                                                              \
    if (list != nullptr) CRoPropertyItem::SetList(list);                                                           \
  }
RO_PROPERTY_VALUE_CTOR(char)
RO_PROPERTY_VALUE_CTOR(int)
RO_PROPERTY_VALUE_CTOR(float)
RO_PROPERTY_VALUE_CTOR(double)
RO_PROPERTY_VALUE_CTOR(const char*)
#undef RO_PROPERTY_VALUE_CTOR

CRoPropertyItem::CRoPropertyItem(int type, UINT status, const char* title, const char* comment, int value, int count,
                                 DWORD titleColor)
    : CRoPropertyItem(type, status, title, comment, titleColor) {
  CRoPropertyItem::SetValue(value);
  CRoPropertyItem::SetList(count);
}

CRoPropertyItem::~CRoPropertyItem() = default;

CRoPropertyItem& CRoPropertyItem::operator=(const CRoPropertyItem& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void CRoPropertyItem::CopyFrom(const CRoPropertyItem& other) {
  m_nType = other.m_nType;
  m_nStatus = other.m_nStatus;
  m_strTitle = other.m_strTitle;
  m_nValueType = other.m_nValueType;
  m_strComment = other.m_strComment;
  m_list.RemoveAll();
  for (POSITION p = other.m_list.GetHeadPosition(); p != nullptr;) m_list.AddTail(other.m_list.GetNext(p));
  m_lParam = other.m_lParam;
  m_dwTitleColor = other.m_dwTitleColor;
  m_dwValueColor = other.m_dwValueColor;
  m_dwTitleBkColor = other.m_dwTitleBkColor;
  m_dwValueBkColor = other.m_dwValueBkColor;
  m_nHistoryMax = other.m_nHistoryMax;
  m_nVisibleColumn = other.m_nVisibleColumn;
  m_nDroppedItemCx = other.m_nDroppedItemCx;
  m_nDroppedItemCy = other.m_nDroppedItemCy;
  m_nDroppedHeight = other.m_nDroppedHeight;
  m_strValue = other.m_strValue;
  m_nDecimals = other.m_nDecimals;
  m_nMinDecimals = other.m_nMinDecimals;
  m_strExpression = other.m_strExpression;
  m_pUserIcon = other.m_pUserIcon;
  for (int i = 0; i < 3; ++i) m_nUserIconIndex[i] = other.m_nUserIconIndex[i];
  m_pTenkeyRuntime = other.m_pTenkeyRuntime;
}

// ---- archive

void CRoPropertyItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << CString(kPropertyItemTag);
    ar << kPropertyItemVersion;
    ar << static_cast<DWORD>(m_nType) << static_cast<DWORD>(m_nStatus);
    ar << m_strTitle;
    ar << static_cast<DWORD>(m_nValueType);
    ar << m_strValue << m_strComment;
    m_list.Serialize(ar);
    ar << m_dwTitleColor << static_cast<DWORD>(m_lParam) << static_cast<DWORD>(m_nHistoryMax);
    ar << static_cast<DWORD>(m_nDecimals) << static_cast<DWORD>(m_nMinDecimals);
    ar << m_dwValueColor << m_dwTitleBkColor << m_dwValueBkColor;
    return;
  }
  CString tag;
  ar >> tag;
  if (tag != kPropertyItemTag) AfxThrowArchiveException(CArchiveException::badIndex, "CRoPropertyItem");
  DWORD version = 0;
  ar >> version;
  if (version != kPropertyItemVersion && version != kPropertyItemVersion1)
    AfxThrowArchiveException(CArchiveException::badSchema, "CRoPropertyItem");
  int type = 0, valueType = 0, param = 0, historyMax = 0, decimals = 0, minDecimals = 0;
  UINT status = 0;
  DWORD titleColor = 0;
  CString title, value, comment;
  CStringList list;
  ar >> type >> status >> title >> valueType >> value >> comment;
  list.Serialize(ar);
  ar >> titleColor >> param >> historyMax >> decimals >> minDecimals;
  DWORD later[3] = {m_dwValueColor, m_dwTitleBkColor, m_dwValueBkColor};
  if (version == kPropertyItemVersion) ar >> later[0] >> later[1] >> later[2];
  // Read whole before anything changes: a record cut short leaves the row as it was.
  m_nType = type;
  m_nStatus = status;
  m_strTitle = title;
  m_nValueType = valueType;
  m_strValue = value;
  m_strComment = comment;
  m_list.RemoveAll();
  for (POSITION p = list.GetHeadPosition(); p != nullptr;) m_list.AddTail(list.GetNext(p));
  m_dwTitleColor = titleColor;
  m_lParam = param;
  m_nHistoryMax = historyMax;
  m_nDecimals = decimals;
  m_nMinDecimals = minDecimals;
  m_dwValueColor = later[0];
  m_dwTitleBkColor = later[1];
  m_dwValueBkColor = later[2];
}

// ---- values

int CRoPropertyItem::SetValue(const char* value) {
  m_strValue = ItemText(value);
  m_strExpression.Empty();
  m_nValueType = PVT_STRING;
  return 1;
}

int CRoPropertyItem::SetValue(double value) {
  if (std::fabs(value) >= 1e50)
    m_strValue.Empty();
  else
    m_strValue = ItemFormatNumber(value, m_nDecimals, m_nMinDecimals);
  m_strExpression.Empty();
  m_nValueType = PVT_DOUBLE;
  return 1;
}

int CRoPropertyItem::SetValue(float value) {
  m_strValue = ItemFormatNumber(value, 2, m_nMinDecimals);
  m_strExpression.Empty();
  m_nValueType = PVT_FLOAT;
  return 1;
}

int CRoPropertyItem::SetValue(int value) {
  CRoNumString ns(m_nDecimals, m_nMinDecimals);
  ns.SetNum(value);
  m_strValue = ns;
  m_strExpression.Empty();
  m_nValueType = PVT_INT;
  return 1;
}

int CRoPropertyItem::SetValue(char value) {
  m_strValue = ItemFormatNumber(static_cast<double>(value), m_nDecimals, m_nMinDecimals);
  m_strExpression.Empty();
  m_nValueType = PVT_CHAR;
  return 1;
}

LPCSTR CRoPropertyItem::GetValue() const { return m_strValue.GetString(); }

int CRoPropertyItem::GetValue(CString* value) const {
  if (value == nullptr) return 0;
  *value = m_strValue;
  return m_strValue.IsEmpty() ? 0 : 1;
}

int CRoPropertyItem::GetValue(double* value) const {
  if (value == nullptr || m_strValue.IsEmpty()) return 0;
  CRoNumString ns(m_nDecimals, m_nMinDecimals);
  ns = m_strValue;
  *value = ns.GetDouble();
  return 1;
}

// The float and char forms read the value string whatever a kind makes of the others.
int CRoPropertyItem::GetValue(float* value) const {
  double d = 0;
  if (value == nullptr || !CRoPropertyItem::GetValue(&d)) return 0;
  *value = static_cast<float>(d);
  return 1;
}

int CRoPropertyItem::GetValue(int* value) const {
  if (value == nullptr || m_strValue.IsEmpty()) return 0;
  CRoNumString ns(m_nDecimals, m_nMinDecimals);
  ns = m_strValue;
  *value = ns.GetInt();
  return 1;
}

int CRoPropertyItem::GetValue(char* value) const {
  int i = 0;
  if (value == nullptr || !CRoPropertyItem::GetValue(&i)) return 0;
  *value = static_cast<char>(i);
  return 1;
}

void CRoPropertyItem::SetValueType(int type) { m_nValueType = type; }
int CRoPropertyItem::GetValueType() const { return m_nValueType; }

void CRoPropertyItem::SetDoubleForm(int decimals, int minDecimals) {
  m_nDecimals = decimals;
  m_nMinDecimals = minDecimals;
}

void CRoPropertyItem::GetDoubleForm(int* decimals, int* minDecimals) const {
  if (decimals != nullptr) *decimals = m_nDecimals;
  if (minDecimals != nullptr) *minDecimals = m_nMinDecimals;
}

void CRoPropertyItem::SetString(const char* text) {
  m_strValue = ItemText(text);
  m_strExpression.Empty();
}

int CRoPropertyItem::SetExpression(const char* expression) {
  if (m_nValueType == PVT_NONE || m_nValueType == PVT_STRING) return 0;
  m_strExpression = expression != nullptr ? expression : "";
  return 1;
}

LPCSTR CRoPropertyItem::GetExpression() const {
  if (m_strValue.IsEmpty() || m_nValueType == PVT_NONE || m_nValueType == PVT_STRING) return "";
  return m_strExpression.GetString();
}

int CRoPropertyItem::EditStringCheck(const char* text, UINT, int* errorStart, int* errorEnd) {
  if (text == nullptr || *text == '\0') return 1;
  CRoNumString ns(text);
  if (ns.Compute(",") == 0) {
    int length = 0;
    const int at = ns.GetErrorIndex(&length);
    if (errorStart != nullptr) *errorStart = at;
    if (errorEnd != nullptr) *errorEnd = at >= 0 ? at + length : at;
  }
  return errorStart == nullptr || *errorStart < 0 ? 1 : 0;
}

// ---- list and history

void CRoPropertyItem::SetHistoryMax(int max) { m_nHistoryMax = max; }
int CRoPropertyItem::GetHistoryMax() const { return m_nHistoryMax; }

int CRoPropertyItem::AddHistory(const char* text) {
  const CString entry = text != nullptr ? ItemText(text) : m_strValue;
  const int added = AddHead(entry, 1);
  while (m_list.GetCount() > (m_nHistoryMax > 0 ? m_nHistoryMax : 0)) m_list.RemoveTail();
  return added;
}

int CRoPropertyItem::SetList(int count) {
  m_list.RemoveAll();
  for (int i = 0; i < count; ++i) {
    CString s;
    s.Format("item%d", i);
    m_list.AddTail(s);
  }
  return 1;
}

int CRoPropertyItem::SetList(const char* lines) {
  m_list.RemoveAll();
  const CString all = ItemText(lines);
  int at = 0;
  while (at < all.GetLength()) {
    int end = all.Find('\n', at);
    if (end < 0) end = all.GetLength();
    const CString entry = all.Mid(at, end - at);
    if (entry.IsEmpty() || !AddTail(entry, 0)) break;
    at = end + 1;
  }
  return 1;
}

int CRoPropertyItem::SetList(const CStringList& list) { return SetList(&list); }

int CRoPropertyItem::SetList(const CStringList* list) {
  if (list == &m_list) return 1;
  m_list.RemoveAll();
  if (list != nullptr)
    for (POSITION p = list->GetHeadPosition(); p != nullptr;) m_list.AddTail(list->GetNext(p));
  return 1;
}

CStringList& CRoPropertyItem::GetList() { return m_list; }

int CRoPropertyItem::InsertList(int index, const char* text) {
  POSITION p = index >= 0 ? m_list.FindIndex(index) : nullptr;
  if (p == nullptr) return AddTail(text, 0);
  const CString entry = ItemText(text);
  m_list.InsertBefore(p, entry);
  return 1;
}

int CRoPropertyItem::AddList(const char* text, int unique) { return AddTail(text, unique); }

POSITION CRoPropertyItem::FindPosition(const CString& text) const {
  for (POSITION p = m_list.GetHeadPosition(); p != nullptr;) {
    POSITION at = p;
    if (m_list.GetNext(p) == text) return at;
  }
  return nullptr;
}

int CRoPropertyItem::AddHead(const char* text, int unique) {
  const CString entry = ItemText(text);
  if (entry.IsEmpty()) return 0;
  if (unique) {
    POSITION p = FindPosition(entry);
    if (p != nullptr) m_list.RemoveAt(p);
  }
  m_list.AddHead(entry);
  return 1;
}

int CRoPropertyItem::AddTail(const char* text, int unique) {
  const CString entry = ItemText(text);
  if (entry.IsEmpty()) return 0;
  if (unique && FindPosition(entry) != nullptr) return 0;
  m_list.AddTail(entry);
  return 1;
}

int CRoPropertyItem::GetListString(int index, CString* text) const {
  if (text == nullptr) return 0;
  if (index < 0) {
    if (m_nValueType == PVT_STRING)
      index = FindListString(m_strValue);
    else if (!GetValue(&index))
      index = -1;
  }
  if (index < 0) index = 0;
  POSITION p = m_list.FindIndex(index);
  if (p == nullptr) {
    text->Empty();
    return 0;
  }
  *text = m_list.GetAt(p);
  return 1;
}

int CRoPropertyItem::FindListString(const char* text) const {
  const CString wanted = ItemText(text);
  int i = 0;
  for (POSITION p = m_list.GetHeadPosition(); p != nullptr; ++i)
    if (m_list.GetNext(p) == wanted) return i;
  return -1;
}

int CRoPropertyItem::FindList(double value) const {
  int i = 0;
  for (POSITION p = m_list.GetHeadPosition(); p != nullptr; ++i) {
    CRoNumString ns(3, -1);
    ns = m_list.GetNext(p);
    double v = 0;
    if (ns.GetNum(&v, 1, nullptr) == 1 && v == value) return i;
  }
  return -1;
}

int CRoPropertyItem::FindList(int value) const { return FindList(static_cast<double>(value)); }

int CRoPropertyItem::RemoveList(int index) {
  if (index < 0) {
    m_list.RemoveAll();
    return 1;
  }
  POSITION p = m_list.FindIndex(index);
  if (p == nullptr) return 0;
  m_list.RemoveAt(p);
  return 1;
}

int CRoPropertyItem::RemoveList(const char* text) {
  if (text == nullptr) {
    m_list.RemoveAll();
    return 1;
  }
  POSITION p = FindPosition(ItemText(text));
  if (p == nullptr) return 0;
  m_list.RemoveAt(p);
  return 1;
}

int CRoPropertyItem::GetCurSel() const {
  if (m_list.IsEmpty()) return -1;
  if (m_nValueType == PVT_STRING) return FindListString(m_strValue);
  if (m_nType == PCT_LIST || m_nType == PCT_ONOFF) {
    int v = 0;
    return GetValue(&v) ? v : -1;
  }
  return -1;
}

// ---- state

void CRoPropertyItem::SetParam(long param) { m_lParam = param; }
long CRoPropertyItem::GetParam() const { return m_lParam; }

namespace {
bool ItemExpandable(int type) { return type == PCT_LIST || type == PCT_ONOFF || type == PCT_GROUP; }
void ItemSetBit(UINT& word, UINT bit, int on) { word = on ? (word | bit) : (word & ~bit); }
}  // namespace

int CRoPropertyItem::SetExpand(int on) {
  if (!ItemExpandable(m_nType)) return 0;
  ItemSetBit(m_nStatus, PCS_EXPAND, on);
  return 1;
}

int CRoPropertyItem::GetExpand() const { return ItemExpandable(m_nType) && (m_nStatus & PCS_EXPAND) ? 1 : 0; }

int CRoPropertyItem::SetCheck(int on) {
  if (!(m_nStatus & PCS_ADDCHK)) return 0;
  ItemSetBit(m_nStatus, PCS_CHECK, on);
  return 1;
}

int CRoPropertyItem::GetCheck() const { return (m_nStatus & PCS_ADDCHK) && (m_nStatus & PCS_CHECK) ? 1 : 0; }

int CRoPropertyItem::SetPush(int on) {
  if (m_nType != PCT_BUTTON && !(m_nStatus & PCS_BUTTON)) return 0;
  ItemSetBit(m_nStatus, PCS_PUSH, on);
  return 1;
}

int CRoPropertyItem::GetPush() const {
  if (m_nType != PCT_BUTTON && !(m_nStatus & PCS_BUTTON)) return 0;
  return m_nStatus & PCS_PUSH ? 1 : 0;
}

int CRoPropertyItem::SetDisable(int on) {
  ItemSetBit(m_nStatus, PCS_DISABLE, on);
  return 1;
}

int CRoPropertyItem::GetDisable() const { return m_nStatus & PCS_DISABLE ? 1 : 0; }

int CRoPropertyItem::SetReadOnly(int on) {
  if (m_nType == PCT_GROUP) return 0;
  ItemSetBit(m_nStatus, PCS_READONLY, on);
  return 1;
}

int CRoPropertyItem::GetReadOnly() const { return m_nType != PCT_GROUP && (m_nStatus & PCS_READONLY) ? 1 : 0; }

void CRoPropertyItem::SetColor(DWORD color, int cell) { (cell ? m_dwTitleColor : m_dwValueColor) = color; }
DWORD CRoPropertyItem::GetColor(int cell) const { return cell ? m_dwTitleColor : m_dwValueColor; }
void CRoPropertyItem::SetBkColor(DWORD color, int cell) { (cell ? m_dwTitleBkColor : m_dwValueBkColor) = color; }
DWORD CRoPropertyItem::GetBkColor(int cell) const { return cell ? m_dwTitleBkColor : m_dwValueBkColor; }

int CRoPropertyItem::SetHide(int on) {
  ItemSetBit(m_nStatus, PCS_HIDE, on);
  return 1;
}

int CRoPropertyItem::GetHide() const { return m_nStatus & PCS_HIDE ? 1 : 0; }

void CRoPropertyItem::SetVisibleColumn(int column) { m_nVisibleColumn = column; }
int CRoPropertyItem::GetVisibleColumn() const { return m_nVisibleColumn; }

void CRoPropertyItem::SetDroppedItemSize(int cx, int cy) {
  if (cx >= 0) m_nDroppedItemCx = cx;
  if (cy >= 0) m_nDroppedItemCy = cy;
}

CSize CRoPropertyItem::GetDroppedItemSize() const { return CSize(m_nDroppedItemCx, m_nDroppedItemCy); }
void CRoPropertyItem::SetDroppedHeight(int height) { m_nDroppedHeight = height; }
int CRoPropertyItem::GetDroppedHeight() const { return m_nDroppedHeight; }

int CRoPropertyItem::SetBold(int on, int cell) {
  ItemSetBit(m_nStatus, cell ? PCS_TITLEBOLD : PCS_VALUEBOLD, on);
  return 1;
}

int CRoPropertyItem::GetBold(int cell) const { return m_nStatus & (cell ? PCS_TITLEBOLD : PCS_VALUEBOLD) ? 1 : 0; }

int CRoPropertyItem::SetSystemHide(int on) {
  if (on) {
    if (m_nStatus & PCS_NOSYSHIDE) return 0;
    m_nStatus |= PCS_SYSHIDE;
  } else {
    m_nStatus &= ~PCS_SYSHIDE;
  }
  return 1;
}

int CRoPropertyItem::GetSystemHide() const { return m_nStatus & PCS_SYSHIDE ? 1 : 0; }

int CRoPropertyItem::GetDisplayString(CString* out, int index) const {
  if (out == nullptr) return 0;
  if (m_nType == PCT_GROUP) {
    out->Empty();
    return 0;
  }
  if (m_nType == PCT_ONOFF || (m_nType == PCT_LIST && m_nValueType != PVT_STRING)) {
    if (index < 0 && !GetValue(&index)) index = 0;
    if (m_nType == PCT_ONOFF && m_list.IsEmpty()) {
      *out = index != 0 ? "True" : "False";
      return 1;
    }
    POSITION p = index >= 0 ? m_list.FindIndex(index) : nullptr;
    if (p != nullptr)
      *out = m_list.GetAt(p);
    else
      out->Empty();
    return 1;
  }
  *out = m_strValue;
  return 1;
}

// ---- plain accessors

void CRoPropertyItem::SetTitle(const char* title) { m_strTitle = ItemText(title); }
void CRoPropertyItem::SetComment(const char* comment) { m_strComment = ItemText(comment); }

void CRoPropertyItem::SetUserIconIndex(int place, int image) {
  if (place >= 0 && place <= 2) {
    m_nUserIconIndex[place] = image;
  } else if (place < 0 && image < 0) {
    for (int& i : m_nUserIconIndex) i = -1;
  }
}

int CRoPropertyItem::GetUserIconIndex(int place) const {
  return place >= 0 && place <= 2 ? m_nUserIconIndex[place] : -1;
}

CRuntimeClass* CRoPropertyItem::SetTenkeyRuntime(CRuntimeClass* cls) {
  m_pTenkeyRuntime = cls;
  return m_pTenkeyRuntime;
}
