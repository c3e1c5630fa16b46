// Typed rows: values as numbers and text, limits, the entered flag, the
// reference servers, special characters, list data words and group headings.
#include "property/RoPropertyItemEx.h"

#include <cmath>
#include <cstring>

#include "base/RoLocalResource.h"
#include "base/RoNumString.h"
#include "base/roCalBase.h"
#include "command/RoCadCommand.h"
#include "command/RoCadsvMes.h"
#include "command/RoCadsvRef.h"
#include "command/RoManagerModule.h"
#include "property/RoPropertyStrings.h"
#include "win/winhandle.h"
#include "win/codepage.h"
#include "win/winsys.h"

IMPLEMENT_DYNCREATE(CRoPropertyItemEx, CRoPropertyItem)
IMPLEMENT_DYNCREATE(CRoPropertyItemExEx, CRoPropertyItemEx)
IMPLEMENT_DYNCREATE(CRoPropertyItemList, CRoPropertyItemEx)
IMPLEMENT_DYNCREATE(CRoPropertyItemGroup, CRoPropertyItemEx)

// The reference server writes into this record, never into the row: the row
// takes the value only when the server ends fixed and the value passes.
struct CRoPropertyItemEx::RefLaunch {
  CadsvMesParam param;
  double number = 0;
  CString text;
  long token = 0;
  ~RefLaunch() { brask::ReleaseToken(token); }
};

namespace {

CString ExText(const char* textOrId) {
  LPCSTR s = CRoLocalResource::ToString(textOrId);
  return s != nullptr ? CString(s) : CString();
}

bool ExIsIntegerType(int type) { return type == PIT_INT; }
bool ExIsRealType(int type) {
  return type == PIT_DOUBLE || type == PIT_FLOAT || (type >= PIT_LENGTH && type <= PIT_DIAMETER);
}
bool ExIsTextType(int type) { return type == PIT_STRING || type == PIT_REFSTRING; }
bool ExIsListRow(int control) { return control == PCT_LIST || control == PCT_ONOFF; }

// Full-width spaces become spaces, then leading white space goes.
CString ExTrimNumberText(const char* text) {
  CString s = text != nullptr ? text : "";
  s.Replace("\x81\x40", " ");
  s.TrimLeft();
  return s;
}

}  // namespace

// ---------------------------------------------------------------- Ex

CRoPropertyItemEx::CRoPropertyItemEx() = default;

CRoPropertyItemEx::CRoPropertyItemEx(const CRoPropertyItemEx& other) : CRoPropertyItem() {
  CRoPropertyItem::operator=(other);
  CopyEx(other);
}

CRoPropertyItemEx::CRoPropertyItemEx(int type) {
  SetItemType(type);
  SetItemTypeDefault(type);
}

CRoPropertyItemEx::CRoPropertyItemEx(int type, UINT status, const char* title, const char* comment)
    : CRoPropertyItemEx(type) {
  StatusON(status);
  SetTitle(title);
  SetComment(comment);
}

CRoPropertyItemEx::CRoPropertyItemEx(int type, double lower, int lowerKind, int upperKind, double upper)
    : CRoPropertyItemEx(type) {
  SetLimit(lower, lowerKind, upperKind, upper);
}

CRoPropertyItemEx::~CRoPropertyItemEx() { delete m_pLaunch; }

CRoPropertyItemEx& CRoPropertyItemEx::operator=(const CRoPropertyItemEx& other) {
  if (this == &other) return *this;
  CRoPropertyItem::operator=(other);
  CopyEx(other);
  return *this;
}

void CRoPropertyItemEx::CopyEx(const CRoPropertyItemEx& other) {
  m_nItemType = other.m_nItemType;
  m_bLimitCheck = other.m_bLimitCheck;
  m_dLower = other.m_dLower;
  m_dUpper = other.m_dUpper;
  m_nLowerKind = other.m_nLowerKind;
  m_nUpperKind = other.m_nUpperKind;
  m_bEntered = other.m_bEntered;
  m_dNumber = other.m_dNumber;
  m_nNumber = other.m_nNumber;
}

// ---- the type table

int CRoPropertyItemEx::GetPValueType(int type) {
  switch (type) {
    case PIT_INT: return PVT_INT;
    case PIT_FLOAT:
    case PIT_SIZE: return PVT_FLOAT;
    case PIT_STRING:
    case PIT_REFSTRING: return PVT_STRING;
    case PIT_DOUBLE:
    case PIT_LENGTH:
    case PIT_ANGLE:
    case PIT_RADIUS:
    case PIT_DIAMETER: return PVT_DOUBLE;
    default: return PVT_NONE;
  }
}

int CRoPropertyItemEx::GetPCtrlType(int type) { return type == PIT_BUTTON ? PCT_BUTTON : PCT_EDIT; }

UINT CRoPropertyItemEx::GetPCtrlStatus(int type) { return type >= PIT_LENGTH && type <= PIT_REFSTRING ? 1u : 0u; }

LPCSTR CRoPropertyItemEx::GetServerClass(int type) {
  switch (type) {
    case PIT_LENGTH:
    case PIT_SIZE: return "CCadsvRefLength";
    case PIT_ANGLE: return "CCadsvRefAngle";
    case PIT_RADIUS: return "CCadsvRefRad";
    case PIT_DIAMETER: return "CCadsvRefDia";
    case PIT_REFSTRING: return "CCadsvRefText";
    default: return nullptr;
  }
}

void CRoPropertyItemEx::SetItemType(int type) {
  m_nItemType = type;
  const double huge = roCalHugeRadiusGet();
  if (huge == 0) return;
  if (type == PIT_RADIUS) {
    if (m_nUpperKind == PLK_NONE || (m_nUpperKind == PLK_LESSEQUAL && m_dUpper == 2 * huge)) {
      m_nUpperKind = PLK_LESSEQUAL;
      m_dUpper = huge;
      m_bLimitCheck = 1;
    }
  } else if (type == PIT_DIAMETER) {
    if (m_nUpperKind == PLK_NONE || (m_nUpperKind == PLK_LESSEQUAL && m_dUpper == huge))
      SetLimit(m_dLower, m_nLowerKind, PLK_LESSEQUAL, 2 * huge);
  }
}

void CRoPropertyItemEx::SetItemTypeDefault(int type) {
  SetType(GetPCtrlType(type));
  SetValueType(GetPValueType(type));
  SetStatus(GetPCtrlStatus(type));
}

int CRoPropertyItemEx::SetTitleInit(int type) {
  if (type < 0) type = m_nItemType;
  UINT id = 0;
  switch (type) {
    case PIT_INT: id = IDS_PROPERTY_TITLE_INT; break;
    case PIT_DOUBLE:
    case PIT_FLOAT: id = IDS_PROPERTY_TITLE_REAL; break;
    case PIT_STRING:
    case PIT_REFSTRING: id = IDS_PROPERTY_TITLE_STRING; break;
    case PIT_LENGTH: id = IDS_PROPERTY_TITLE_LENGTH; break;
    case PIT_SIZE: id = IDS_PROPERTY_TITLE_SIZE; break;
    case PIT_ANGLE: id = IDS_PROPERTY_TITLE_ANGLE; break;
    case PIT_RADIUS: id = IDS_PROPERTY_TITLE_RADIUS; break;
    case PIT_DIAMETER: id = IDS_PROPERTY_TITLE_DIAMETER; break;
    case PIT_BUTTON: SetTitle("Button"); return 1;
    default: return 0;
  }
  SetTitle(roManagerString(id));
  return 1;
}

void CRoPropertyItemEx::SetPExCondition(UINT bits) { m_nCondition = bits; }

void CRoPropertyItemEx::SetRadioGroup(int group) {
  m_nRadioGroup = group;
  if (group > 0) StatusON(PCS_ADDCHK | PCS_RADIO);
}

void CRoPropertyItemEx::SetOnPropertyEventUpdateValue(RoPropertyItemCallback fn, long data) {
  m_pfnUpdate = fn;
  m_lUpdateData = data;
}

RoPropertyItemCallback CRoPropertyItemEx::GetOnPropertyEventUpdateValue(long* data) const {
  if (data != nullptr) *data = m_lUpdateData;
  return m_pfnUpdate;
}

void CRoPropertyItemEx::SetOnPropertyEventClickButton(RoPropertyItemCallback fn, long data) {
  m_pfnClick = fn;
  m_lClickData = data;
}

RoPropertyItemCallback CRoPropertyItemEx::GetOnPropertyEventClickButton(long* data) const {
  if (data != nullptr) *data = m_lClickData;
  return m_pfnClick;
}

void CRoPropertyItemEx::RunUpdateCallback() {
  if (m_pfnUpdate != nullptr) m_pfnUpdate(this, m_lUpdateData);
}

// ---- limits

void CRoPropertyItemEx::SetLimit(double lower, int lowerKind, int upperKind, double upper) {
  m_dLower = lower;
  m_nLowerKind = lowerKind;
  m_nUpperKind = upperKind;
  m_dUpper = upper;
  m_bLimitCheck = 1;
}

int CRoPropertyItemEx::GetLimit(double* lower, int* lowerKind, int* upperKind, double* upper) const {
  if (lower != nullptr) *lower = m_dLower;
  if (lowerKind != nullptr) *lowerKind = m_nLowerKind;
  if (upperKind != nullptr) *upperKind = m_nUpperKind;
  if (upper != nullptr) *upper = m_dUpper;
  return m_bLimitCheck;
}

int CRoPropertyItemEx::SetLimitInit(int type) {
  if (type < 0) type = m_nItemType;
  if (type == PIT_ANGLE) return 1;
  if (type < PIT_LENGTH || type > PIT_DIAMETER) return 0;
  const int lowerKind = type == PIT_RADIUS || type == PIT_DIAMETER ? PLK_GREATER : PLK_GREATEREQUAL;
  SetLimit(0, lowerKind, PLK_NONE, 0);
  return 1;
}

int CRoPropertyItemEx::LimitTest(double limit, int kind, double value) {
  switch (kind) {
    case PLK_NONE: return 1;
    case PLK_GREATER: return value > limit;
    case PLK_LESS: return value < limit;
    case PLK_EQUAL: return value == limit;
    case PLK_GREATEREQUAL: return value >= limit;
    case PLK_LESSEQUAL: return value <= limit;
    case 0x20:
    case 0x30: return value != limit;
    case 0x21:
    case 0x22:
    case 0x31:
    case 0x32: return !LimitTest(limit, kind & ~0x20, value);
    default: return kind & 0x20 ? 0 : 1;
  }
}

int CRoPropertyItemEx::LimitTest(double value) const {
  return LimitTest(m_dLower, m_nLowerKind, value) && LimitTest(m_dUpper, m_nUpperKind, value) ? 1 : 0;
}

int CRoPropertyItemEx::LimitTest(int value) const { return LimitTest(static_cast<double>(value)); }

int CRoPropertyItemEx::LimitTest(const char* text) const {
  return LimitTest(static_cast<double>(text != nullptr ? std::strlen(text) : 0));
}

// ---- values

int CRoPropertyItemEx::SetInitValue(const char* text) {
  const int type = m_nItemType;
  if (ExIsIntegerType(type) || ExIsRealType(type)) {
    const CString typed = ExTrimNumberText(ExText(text));
    if (typed.IsEmpty() && GetType() == PCT_EDIT) {
      DeleteValue();
      return 1;
    }
    CRoNumString ns(3, -1);
    ns = typed;
    int ok = 0;
    if (ExIsIntegerType(type)) {
      int v = 0;
      if (ns.GetNum(&v, 1, nullptr) != 1) return 0;
      ok = SetInitValue(v);
    } else {
      double v = 0;
      if (ns.GetNum(&v, 1, nullptr) != 1) return 0;
      ok = SetInitValue(v);
    }
    // The value string keeps the text as typed while the number holds its result.
    if (ok) SetString(typed);
    return ok;
  }
  if (ExIsTextType(type)) {
    const CString value = ExText(text);
    if (!LimitTest(value.GetString())) return 0;
    SetString(value);
    SetValueType(PVT_STRING);
    m_bEntered = 0;
    return 1;
  }
  return 0;
}

int CRoPropertyItemEx::SetInitValue(int value) {
  if (ExIsListRow(GetType())) {
    if (GetListCount() > 0 && value >= GetListCount()) return 0;
    m_bEntered = 1;
  } else {
    if (!LimitTest(value)) return 0;
    m_bEntered = 0;
  }
  switch (GetValueType()) {
    case PVT_INT:
      m_nNumber = value;
      CRoPropertyItem::SetValue(value);
      return 1;
    case PVT_STRING:
      CRoPropertyItem::SetValue(value);
      SetValueType(PVT_STRING);
      return 0;
    default: return SetInitNumber(value);
  }
}

// The number and the base row's double value.
int CRoPropertyItemEx::SetInitNumber(double value) {
  m_dNumber = value;
  CRoPropertyItem::SetValue(value);
  return 1;
}

int CRoPropertyItemEx::SetInitValue(double value) {
  // Cut to an integer only what an int holds.
  const bool integral = GetValueType() == PVT_INT || ExIsListRow(GetType());
  if (integral && !(value > -2147483649.0 && value < 2147483648.0)) return 0;
  if (ExIsListRow(GetType())) return SetInitValue(static_cast<int>(value));
  if (!LimitTest(value)) return 0;
  m_bEntered = 0;
  switch (GetValueType()) {
    case PVT_INT:
      m_nNumber = static_cast<int>(value);
      CRoPropertyItem::SetValue(m_nNumber);
      return 1;
    case PVT_STRING:
      CRoPropertyItem::SetValue(value);
      SetValueType(PVT_STRING);
      return 1;
    default: return SetInitNumber(value);
  }
}

int CRoPropertyItemEx::SetValue(const char* value) {
  if (!SetInitValue(value)) return 0;
  m_bEntered = m_strValue.IsEmpty() ? 0 : 1;
  RunUpdateCallback();
  return 1;
}

int CRoPropertyItemEx::SetValue(double value) {
  if (!SetInitValue(value)) return 0;
  m_bEntered = 1;
  RunUpdateCallback();
  return 1;
}

int CRoPropertyItemEx::SetValue(int value) {
  if (!SetInitValue(value)) return 0;
  m_bEntered = 1;
  RunUpdateCallback();
  return 1;
}

int CRoPropertyItemEx::SetValue(const double* values, int count) {
  if (values == nullptr || count <= 0) return 0;
  for (int i = 0; i < count; ++i)
    if (!LimitTest(values[i])) return 0;
  CRoNumString ns(m_nDecimals, m_nMinDecimals);
  ns.SetNum(values, count, ',');
  if (!CRoPropertyItemEx::SetValue(ns.GetString())) return 0;
  m_bEntered = 1;
  return 1;
}

int CRoPropertyItemEx::SetValue(const int* values, int count) {
  if (values == nullptr || count <= 0) return 0;
  for (int i = 0; i < count; ++i)
    if (!LimitTest(values[i])) return 0;
  CRoNumString ns(m_nDecimals, m_nMinDecimals);
  ns.SetNum(values, count, ',');
  if (!CRoPropertyItemEx::SetValue(ns.GetString())) return 0;
  m_bEntered = 1;
  return 1;
}

int CRoPropertyItemEx::GetValue(double* values, int count) const {
  if (values == nullptr || count <= 0 || m_strValue.IsEmpty()) return 0;
  CRoNumString ns(3, -1);
  ns = m_strValue;
  const int n = ns.GetNum(values, count, ",");
  return n > 0 ? n : 0;
}

int CRoPropertyItemEx::GetValue(int* values, int count) const {
  if (values == nullptr || count <= 0 || m_strValue.IsEmpty()) return 0;
  CRoNumString ns(3, -1);
  ns = m_strValue;
  const int n = ns.GetNum(values, count, ",");
  return n > 0 ? n : 0;
}

int CRoPropertyItemEx::GetValue(CString* value) const {
  if (value == nullptr) return 0;
  value->Empty();
  *value = m_strValue;
  return m_strValue.IsEmpty() ? 0 : 1;
}

int CRoPropertyItemEx::GetValue(double* value) const {
  if (value == nullptr || !m_bEntered || !ExIsRealType(m_nItemType)) return 0;
  *value = m_dNumber;
  return 1;
}

int CRoPropertyItemEx::GetValue(int* value) const {
  if (value == nullptr || !m_bEntered || GetValueType() != PVT_INT) return 0;
  *value = m_nNumber;
  return 1;
}

double* CRoPropertyItemEx::GetDouble() { return m_bEntered && ExIsRealType(m_nItemType) ? &m_dNumber : nullptr; }

int* CRoPropertyItemEx::GetInt() { return m_bEntered && GetValueType() == PVT_INT ? &m_nNumber : nullptr; }

LPCSTR CRoPropertyItemEx::GetStr() const { return m_strValue.GetString(); }

int CRoPropertyItemEx::DeleteValue() {
  if (GetType() != PCT_EDIT) return 0;
  m_strValue.Empty();
  m_strExpression.Empty();
  m_bEntered = 0;
  return 1;
}

// ---- reference input

int CRoPropertyItemEx::LaunchServer(CCadCommand* command, int index) {
  LPCSTR cls = GetServerClass(m_nItemType);
  if (command == nullptr || cls == nullptr) return 0;
  // The server writes through a registered token, never a raw address; the
  // previous launch's token goes with its record.
  delete m_pLaunch;
  m_pLaunch = new RefLaunch;
  if (m_nItemType == PIT_REFSTRING) {
    m_pLaunch->text = m_strRef;
    m_pLaunch->token = brask::RegisterToken(&m_pLaunch->text, kTokenKindString);
  } else {
    m_pLaunch->number = m_dNumber;
    m_pLaunch->param.Result = &m_pLaunch->number;
    m_pLaunch->param.ScaleMode = (m_nCondition & PEX_REFMODE2) ? 2 : (m_nCondition & PEX_REFMODE1) ? 1 : 0;
    m_pLaunch->param.OpFlags = 0x10;
    m_pLaunch->token = brask::RegisterToken(&m_pLaunch->param, kTokenKindMesParam);
  }
  command->LaunchServer(index, cls, m_pLaunch->token);
  return 1;
}

int CRoPropertyItemEx::RemoveServerEx(CCadCommand* command) {
  LPCSTR cls = GetServerClass(m_nItemType);
  if (command == nullptr || cls == nullptr) return 0;
  CRoCommand* server = command->GetCommandServer();
  if (server == nullptr || std::strcmp(server->GetRuntimeClass()->m_lpszClassName, cls) != 0) return 0;
  command->RemoveServer();
  return 1;
}

int CRoPropertyItemEx::OnServerFixed() {
  if (m_pLaunch == nullptr) return 0;
  if (m_nItemType == PIT_REFSTRING) {
    m_strRef = m_pLaunch->text;
    return SetValue(m_strRef.GetString());
  }
  if (!ExIsRealType(m_nItemType)) return 0;
  return SetValue(m_pLaunch->number);
}

int CRoPropertyItemEx::CalcDroppedItemSize(CDC*, int*, int*) { return 0; }

void CRoPropertyItemEx::DrawItem(void*) {}

// ---------------------------------------------------------------- ExEx

CRoPropertyItemExEx::CRoPropertyItemExEx() { StatusON(PCS_EXEX); }

CRoPropertyItemExEx::CRoPropertyItemExEx(const CRoPropertyItemExEx& other)
    : CRoPropertyItemEx(other), m_strSpCode(other.m_strSpCode) {}

CRoPropertyItemExEx::CRoPropertyItemExEx(int type, UINT status, const char* title, const char* comment)
    : CRoPropertyItemEx(type, status, title, comment) {
  StatusON(PCS_EXEX);
}

CRoPropertyItemExEx& CRoPropertyItemExEx::operator=(const CRoPropertyItemExEx& other) {
  CRoPropertyItemEx::operator=(other);
  m_strSpCode = other.m_strSpCode;
  return *this;
}

void CRoPropertyItemExEx::SetSpCode(const char* characters) { m_strSpCode = ExText(characters); }

int CRoPropertyItemExEx::FindSpCode(const char* text, int start) const {
  if (text == nullptr || m_strSpCode.IsEmpty() || start < 0) return -1;
  const int length = static_cast<int>(std::strlen(text));
  for (int i = 0; i < length;) {
    const int width = ::IsDBCSLeadByteEx(932, static_cast<BYTE>(text[i])) && i + 1 < length ? 2 : 1;
    if (i >= start) {
      const CString ch(text + i, width);
      if (m_strSpCode.Find(ch) >= 0) return i;
    }
    i += width;
  }
  return -1;
}

int CRoPropertyItemExEx::SetValue(const char* value) {
  const CString text = ExText(value);
  const int at = FindSpCode(text);
  if (ExIsTextType(m_nItemType) || at < 0) return CRoPropertyItemEx::SetValue(text.GetString());
  if (at == 0) {
    const int width = ::IsDBCSLeadByteEx(932, static_cast<BYTE>(text[0])) && text.GetLength() > 1 ? 2 : 1;
    CRoPropertyItemEx::SetValue(text.Mid(width).GetString());
  }
  // The whole text as the value string, as a text row would take it.
  const int type = m_nItemType, valueType = GetValueType(), entered = m_bEntered;
  m_nItemType = PIT_STRING;
  CRoPropertyItemEx::SetValue(text.GetString());
  m_nItemType = type;
  SetValueType(valueType);
  m_bEntered = entered;
  return 1;
}

// ---------------------------------------------------------------- List

CRoPropertyItemList::CRoPropertyItemList() : CRoPropertyItemEx(PIT_INT) { SetType(PCT_LIST); }

CRoPropertyItemList::CRoPropertyItemList(const CRoPropertyItemList& other) : CRoPropertyItemEx(other) {
  m_data.Copy(other.m_data);
}

CRoPropertyItemList::CRoPropertyItemList(int onOff, UINT status, const char* title, const char* comment,
                                         const CStringList* entries)
    : CRoPropertyItemEx(PIT_INT, 0, title, comment) {
  SetType(onOff ? PCT_ONOFF : PCT_LIST);
  SetStatus(status);
  CRoPropertyItemEx::SetValue(0);
  if (entries != nullptr)
    for (POSITION p = entries->GetHeadPosition(); p != nullptr;) AddListItem(entries->GetNext(p), 0);
}

CRoPropertyItemList& CRoPropertyItemList::operator=(const CRoPropertyItemList& other) {
  CRoPropertyItemEx::operator=(other);
  m_data.Copy(other.m_data);
  return *this;
}

int CRoPropertyItemList::SetList(const char* lines) {
  m_data.RemoveAll();
  return CRoPropertyItem::SetList(lines);
}

int CRoPropertyItemList::AddListItem(const char* text, long data) {
  if (!CRoPropertyItem::AddTail(text, 0)) return 0;
  m_data.SetAtGrow(GetListCount() - 1, data);
  return 1;
}

int CRoPropertyItemList::InsertListItem(int index, const char* text, long data) {
  if (index < 0 || index >= GetListCount()) return AddListItem(text, data);
  const CString entry = ExText(text);
  if (entry.IsEmpty() || !CRoPropertyItem::InsertList(index, entry)) return 0;
  if (index <= m_data.GetSize())
    m_data.InsertAt(index, data);
  else
    m_data.SetAtGrow(index, data);
  return 1;
}

int CRoPropertyItemList::GetListItem(int index, CString* text, long* data) const {
  if (text != nullptr) GetListString(index, text);
  if (data != nullptr) *data = index >= 0 && index < m_data.GetSize() ? m_data[index] : 0;
  return 1;
}

int CRoPropertyItemList::InsertList(int index, const char* text) { return InsertListItem(index, text, 0); }

int CRoPropertyItemList::AddHead(const char* text, int unique) {
  if (unique && FindListString(text) >= 0) return 0;
  return InsertListItem(0, text, 0);
}

int CRoPropertyItemList::AddTail(const char* text, int unique) {
  if (unique && FindListString(text) >= 0) return 0;
  return AddListItem(text, 0);
}

int CRoPropertyItemList::AddList(const char* text, int unique) { return AddTail(text, unique); }

int CRoPropertyItemList::RemoveList(int index) {
  const int removed = CRoPropertyItem::RemoveList(index);
  if (index < 0)
    m_data.RemoveAll();
  else if (removed && index < m_data.GetSize())
    m_data.RemoveAt(index);
  return removed;
}

// ---------------------------------------------------------------- Group

CRoPropertyItemGroup::CRoPropertyItemGroup() : CRoPropertyItemEx(PIT_STRING) { SetType(PCT_GROUP); }

CRoPropertyItemGroup::CRoPropertyItemGroup(const CRoPropertyItemGroup& other) : CRoPropertyItemEx(other) {}

CRoPropertyItemGroup::CRoPropertyItemGroup(UINT status, const char* title, const char* comment,
                                           unsigned long conditions)
    : CRoPropertyItemEx(PIT_STRING, status, title, comment) {
  SetType(PCT_GROUP);
  PExConditionON(static_cast<UINT>(conditions));
  if (!(status & PCS_ADDCHK) && (conditions & (PEX_GROUP_DISABLE | PEX_GROUP_CHECK)))
    ::OutputDebugStringA("CRoPropertyItemGroup Warnning!  PCS_ADDCHK BitOFF\n");
}

void CRoPropertyItemGroup::SetPExCondition(UINT bits) {
  CRoPropertyItemEx::SetPExCondition(bits & (PEX_GROUP_DISABLE | PEX_GROUP_CHECK));
}
