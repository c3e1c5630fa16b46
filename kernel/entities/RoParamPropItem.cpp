// Parameter items of parametric parts and their arrays.
#include "entities/RoParamPropItem.h"

#include <cmath>
#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "base/RoLocalResource.h"
#include "base/RoNumString.h"

IMPLEMENT_SERIAL(CRoParamPropItem, CObject, 0)

namespace RoParamPropItem_detail {

constexpr const char* kItemTag = "@RoParamPropItem@";
constexpr const char* kItemClass = "CRoParamPropItem";
constexpr UINT kItemVersion = 1;

CString FormatNumber(double d, int nDecimals, int nKept) {
  CRoNumString s(nDecimals, nKept, 0);
  s = d;
  return CString(s);
}

CString FormatNumber(int n, int nDecimals, int nKept) {
  CRoNumString s(nDecimals, nKept, 0);
  s = n;
  return CString(s);
}

int IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace RoParamPropItem_detail

using namespace RoParamPropItem_detail;

CRoParamPropItem::CRoParamPropItem() = default;

CRoParamPropItem::CRoParamPropItem(int nRowKind, unsigned nRowId, const char* pszTitle, const char* pszComment,
                                   unsigned long dwColor)
    : m_nRowKind(nRowKind), m_dwRowId(nRowId), m_dwTextColor1(static_cast<DWORD>(dwColor)) {
  if (pszTitle != nullptr) m_strTitle = pszTitle;
  if (pszComment != nullptr) m_strComment = pszComment;
}

CRoParamPropItem::CRoParamPropItem(const CRoParamPropItem& other) : CObject() { CopyFrom(other); }

CRoParamPropItem& CRoParamPropItem::operator=(const CRoParamPropItem& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

CRoParamPropItem::~CRoParamPropItem() { m_choices.RemoveAll(); }

void CRoParamPropItem::CopyFrom(const CRoParamPropItem& o) {
  m_dwFlags = o.m_dwFlags;
  m_dwOpNo = o.m_dwOpNo;
  m_nParamId = o.m_nParamId;
  m_nRowIndex = o.m_nRowIndex;
  m_nRowKind = o.m_nRowKind;
  m_dwRowId = o.m_dwRowId;
  m_strTitle = o.m_strTitle;
  m_strName = o.m_strName;
  m_nType = o.m_nType;
  m_nValue = o.m_nValue;
  m_dValue = o.m_dValue;
  m_strValue = o.m_strValue;
  m_nDecimals = o.m_nDecimals;
  m_nKept = o.m_nKept;
  m_strComment = o.m_strComment;
  // Settings go through the virtual setters so that a derived item sees them.
  SetList(&o.m_choices);
  SetColor(o.m_dwTextColor1, 1);
  SetColor(o.m_dwTextColor0, 0);
  SetBkColor(o.m_dwBkColor1, 1);
  SetBkColor(o.m_dwBkColor0, 0);
  m_dwReserved = o.m_dwReserved;
  m_nHistoryLimit = o.m_nHistoryLimit;
  m_nVisibleColumn = o.m_nVisibleColumn;
  m_nDroppedWidth = o.m_nDroppedWidth;
  m_nDroppedItemHeight = o.m_nDroppedItemHeight;
  m_nDroppedHeight = o.m_nDroppedHeight;
  m_bLimit = o.m_bLimit;
  m_dMin = o.m_dMin;
  m_dMax = o.m_dMax;
  m_nMinMode = o.m_nMinMode;
  m_nMaxMode = o.m_nMaxMode;
}

void CRoParamPropItem::Init() {
  m_dwFlags = PRMITEM_DEFAULT;
  m_dwOpNo = 0;
  m_nParamId = 0;
  m_nRowIndex = -1;
  m_nRowKind = 0;
  m_dwRowId = 0;
  m_strTitle.Empty();
  m_strName.Empty();
  m_dValue = 0.0;
  m_nType = PRMITEM_TEXT;
  m_nValue = 0;
  m_strValue.Empty();
  m_choices.RemoveAll();
  m_dwReserved = 0;
  SetColor(0xFFFFFFFF, 1);
  SetColor(0xFFFFFFFF, 0);
  SetBkColor(0xFFFFFFFF, 1);
  SetBkColor(0xFFFFFFFF, 0);
  SetDoubleForm(5, 1);
  m_nVisibleColumn = 0;
  m_nDroppedWidth = m_nDroppedItemHeight = 0;
  m_nDroppedHeight = 0;
  m_nHistoryLimit = 0;
  m_bLimit = 0;
  m_dMin = m_dMax = 0.0;
  m_nMinMode = m_nMaxMode = 0;
}

// Values ------------------------------------------------------------------------

int CRoParamPropItem::SetValue(const char* psz) {
  m_nType = PRMITEM_TEXT;
  const char* pszText = CRoLocalResource::ToString(psz);
  m_strValue = pszText != nullptr ? pszText : "";
  return 1;
}

int CRoParamPropItem::SetValue(double d) {
  m_nType = PRMITEM_DOUBLE;
  m_dValue = d;
  if (std::isnan(d) || std::fabs(d) >= 1e50)
    m_strValue.Empty();
  else
    m_strValue = FormatNumber(d, m_nDecimals, m_nKept);
  return 1;
}

int CRoParamPropItem::SetValue(float f) {
  m_nType = PRMITEM_FLOAT;
  m_dValue = f;
  m_strValue = FormatNumber(static_cast<double>(f), 2, m_nKept);
  return 1;
}

int CRoParamPropItem::SetValue(int n) {
  m_nType = PRMITEM_INT;
  m_nValue = n;
  m_strValue = FormatNumber(n, m_nDecimals, m_nKept);
  return 1;
}

int CRoParamPropItem::SetValue(char c) {
  m_nType = PRMITEM_CHAR;
  m_nValue = static_cast<signed char>(c);
  m_strValue = FormatNumber(m_nValue, m_nDecimals, m_nKept);
  return 1;
}

// Choices -----------------------------------------------------------------------

void CRoParamPropItem::SetList(const CStringList* pList) {
  m_choices.RemoveAll();
  if (pList == nullptr) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) m_choices.AddTail(pList->GetNext(pos));
}

void CRoParamPropItem::SetList(const CStringList& list) { SetList(&list); }

void CRoParamPropItem::SetList(const char* pszText) {
  const char* p = CRoLocalResource::ToString(pszText);
  if (p == nullptr) return;
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  const size_t n = std::strlen(p);
  size_t begin = 0;
  for (size_t i = 0; i <= n;) {
    if (i == n || s[i] == '\n') {
      if (i == begin) break;  // an empty piece ends the list
      m_choices.AddTail(CString(p + begin, static_cast<int>(i - begin)));
      begin = ++i;
      continue;
    }
    i += (IsLeadByte(s[i]) && i + 1 < n) ? 2 : 1;
  }
}

// Settings ----------------------------------------------------------------------

void CRoParamPropItem::SetDoubleForm(int nDecimals, int nKept) {
  m_nDecimals = nDecimals;
  m_nKept = nKept;
}

void CRoParamPropItem::GetDoubleForm(int* pDecimals, int* pKept) const {
  if (pDecimals != nullptr) *pDecimals = m_nDecimals;
  if (pKept != nullptr) *pKept = m_nKept;
}

void CRoParamPropItem::SetColor(unsigned long dwColor, int nColumn) {
  (nColumn != 0 ? m_dwTextColor1 : m_dwTextColor0) = static_cast<DWORD>(dwColor);
}

unsigned long CRoParamPropItem::GetColor(int nColumn) const { return nColumn != 0 ? m_dwTextColor1 : m_dwTextColor0; }

void CRoParamPropItem::SetBkColor(unsigned long dwColor, int nColumn) {
  (nColumn != 0 ? m_dwBkColor1 : m_dwBkColor0) = static_cast<DWORD>(dwColor);
}

unsigned long CRoParamPropItem::GetBkColor(int nColumn) const { return nColumn != 0 ? m_dwBkColor1 : m_dwBkColor0; }

void CRoParamPropItem::SetVisibleColumn(int n) { m_nVisibleColumn = n; }
int CRoParamPropItem::GetVisibleColumn() const { return m_nVisibleColumn; }

void CRoParamPropItem::SetDroppedItemSize(int cx, int cy) {
  if (cx >= 0) m_nDroppedWidth = cx;
  if (cy >= 0) m_nDroppedItemHeight = cy;
}

CSize CRoParamPropItem::GetDroppedItemSize() const { return CSize(m_nDroppedWidth, m_nDroppedItemHeight); }

void CRoParamPropItem::SetDroppedHeight(int n) { m_nDroppedHeight = n; }
int CRoParamPropItem::GetDroppedHeight() const { return m_nDroppedHeight; }

void CRoParamPropItem::SetLimit(double dMin, int nMinMode, int nMaxMode, double dMax) {
  m_dMin = dMin;
  m_nMinMode = nMinMode;
  m_nMaxMode = nMaxMode;
  m_dMax = dMax;
  m_bLimit = 1;
}

int CRoParamPropItem::SetItemData(int nRowKind, unsigned nRowId, const char* pszTitle, const char* pszComment,
                                  unsigned long dwColor) {
  Init();
  m_strTitle = pszTitle != nullptr ? pszTitle : "";
  m_nRowKind = nRowKind;
  m_dwRowId = nRowId;
  m_nType = PRMITEM_TEXT;
  m_strComment = pszComment != nullptr ? pszComment : "";
  SetColor(dwColor, 1);
  return 1;
}

int CRoParamPropItem::SetValiable(int nType, const char* pszTitle, const char* pszName, const char* pszValue) {
  Init();
  if (nType < PRMITEM_CHAR || nType > PRMITEM_TEXT) return 0;
  m_dwFlags = PRMITEM_USER;
  m_nType = nType;
  m_nRowKind = 0;
  m_strTitle = (pszTitle != nullptr && *pszTitle != 0) ? pszTitle : "";
  m_strName = pszName != nullptr ? pszName : "";
  m_strValue = (pszValue != nullptr && *pszValue != 0) ? pszValue : "";
  return 1;
}

int CRoParamPropItem::IsUserKeyword() const {
  return m_strName.GetLength() > 2 && std::strncmp(m_strName.GetString(), "{U", 2) == 0 ? 1 : 0;
}

int CRoParamPropItem::IsActKeyword() const {
  return m_strName.GetLength() > 2 && std::strncmp(m_strName.GetString(), "{A", 2) == 0 ? 1 : 0;
}

// Stored form -------------------------------------------------------------------

void CRoParamPropItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << CString(kItemTag) << kItemVersion;
    ar << static_cast<UINT>(m_dwFlags) << static_cast<UINT>(m_dwOpNo) << m_nParamId << m_nRowIndex << m_nRowKind
       << static_cast<UINT>(m_dwRowId) << m_strTitle << m_strName << m_nType << m_nValue << m_dValue << m_strValue
       << m_nDecimals << m_nKept << m_strComment;
    m_choices.Serialize(ar);
    ar << static_cast<UINT>(m_dwTextColor1) << static_cast<UINT>(m_dwTextColor0) << static_cast<UINT>(m_dwBkColor1)
       << static_cast<UINT>(m_dwBkColor0) << static_cast<UINT>(m_dwReserved) << m_nHistoryLimit << m_bLimit << m_dMin
       << m_dMax << m_nMinMode << m_nMaxMode;
    return;
  }
  CString tag;
  ar >> tag;
  if (tag != kItemTag) AfxThrowArchiveException(CArchiveException::badIndex, kItemClass);
  UINT version = 0;
  ar >> version;
  if (version != kItemVersion) AfxThrowArchiveException(CArchiveException::badSchema, kItemClass);
  UINT u = 0;
  ar >> u;
  m_dwFlags = u;
  ar >> u;
  m_dwOpNo = u;
  ar >> m_nParamId >> m_nRowIndex >> m_nRowKind >> u;
  m_dwRowId = u;
  ar >> m_strTitle >> m_strName >> m_nType >> m_nValue >> m_dValue >> m_strValue >> m_nDecimals >> m_nKept >>
      m_strComment;
  m_choices.RemoveAll();
  m_choices.Serialize(ar);
  ar >> u;
  m_dwTextColor1 = u;
  ar >> u;
  m_dwTextColor0 = u;
  ar >> u;
  m_dwBkColor1 = u;
  ar >> u;
  m_dwBkColor0 = u;
  ar >> u;
  m_dwReserved = u;
  ar >> m_nHistoryLimit >> m_bLimit >> m_dMin >> m_dMax >> m_nMinMode >> m_nMaxMode;
  // Rows belong to the running panel.
  m_nRowIndex = -1;
}

// Arrays ------------------------------------------------------------------------

int CRoParamPropArray::Find(const char* pszName) const {
  if (pszName == nullptr) return -1;
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    const CRoParamPropItem* p = GetAt(i);
    if (p != nullptr && std::strcmp(p->m_strName.GetString(), pszName) == 0) return static_cast<int>(i);
  }
  return -1;
}

CRoParamPropItem* CRoParamPropArray::FindItem(const char* pszName) const {
  const int i = Find(pszName);
  return i < 0 ? nullptr : GetAt(i);
}
