#include "figure/RoLayer.h"

#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"

IMPLEMENT_SERIAL(CRoLayer, CObject, 1)

namespace RoLayer_detail {

constexpr uint32_t kVersion = 3;
const char kTag[] = "@Layer@";

[[noreturn]] void Fail(int cause) { AfxThrowArchiveException(cause, "CRoLayer"); }

void ReadBlock(CArchive& ar, void* to, UINT size) {
  if (ar.Read(to, size) != size) Fail(CArchiveException::endOfFile);
}

}  // namespace RoLayer_detail

CRoLayer::CRoLayer() = default;

CRoLayer::CRoLayer(const CRoLayer& other) : CObject() { *this = other; }

CRoLayer& CRoLayer::operator=(const CRoLayer& other) {
  if (this == &other) return *this;
  m_strName = other.m_strName;
  m_wNo = other.m_wNo;
  m_nCondition = other.m_nCondition;
  m_nScaleXNum = other.m_nScaleXNum;
  m_nScaleXDen = other.m_nScaleXDen;
  m_nScaleYNum = other.m_nScaleYNum;
  m_nScaleYDen = other.m_nScaleYDen;
  m_dwFlags = other.m_dwFlags;
  m_dwUsedCount = other.m_dwUsedCount;
  m_strComment = other.m_strComment;
  m_dwRuleFlags = other.m_dwRuleFlags;
  m_nRulePen = other.m_nRulePen;
  m_nRuleColor = other.m_nRuleColor;
  m_nRuleLineStyle = other.m_nRuleLineStyle;
  m_nRuleReserved = other.m_nRuleReserved;
  m_dwRuleElemType = other.m_dwRuleElemType;
  // The list's assignment appends: empty it first so the copy replaces.
  m_attr.RemoveAll();
  m_attr = other.m_attr;
  NormaliseScale();
  return *this;
}

CRoLayer::~CRoLayer() = default;

void CRoLayer::NormaliseScale() {
  if (m_nScaleXNum == 0 || m_nScaleXDen == 0) m_nScaleXNum = m_nScaleXDen = 1;
  if (m_nScaleYNum == 0 || m_nScaleYDen == 0) m_nScaleYNum = m_nScaleYDen = 1;
  m_dScaleX = static_cast<double>(m_nScaleXNum) / m_nScaleXDen;
  m_dScaleY = static_cast<double>(m_nScaleYNum) / m_nScaleYDen;
}

void* CRoLayer::GetAttr(const char* name, DWORD* size) { return m_attr.GetAt(name, size); }

int CRoLayer::SetAttr(const char* name, const void* data, DWORD size) { return m_attr.SetAt(name, data, size); }

int CRoLayer::RemoveAttr(const char* name) {
  if (name == nullptr) {
    m_attr.RemoveAll();
    return 1;
  }
  return m_attr.RemoveAt(name);
}

int CRoLayer::SetName(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  m_strName = name;
  return 1;
}

int CRoLayer::SetCondition(int condition) {
  m_nCondition = (condition >= 0 && condition <= 2) ? condition : 2;
  return 1;
}

void CRoLayer::SetUsed(BOOL used) {
  if (used) {
    m_dwFlags |= LAYER_USED;
    ++m_dwUsedCount;
  } else {
    m_dwFlags &= ~LAYER_USED;
    m_dwUsedCount = 0;
  }
}

int CRoLayer::SetComment(const char* comment) {
  if (comment == nullptr) return 0;
  m_strComment = comment;
  return 1;
}

DPoint CRoLayer::GetScale(int* nx, int* dx, int* ny, int* dy) const {
  const bool separate = IsScaleXY() != 0;
  if (nx != nullptr) *nx = m_nScaleXNum;
  if (dx != nullptr) *dx = m_nScaleXDen;
  if (ny != nullptr) *ny = separate ? m_nScaleYNum : m_nScaleXNum;
  if (dy != nullptr) *dy = separate ? m_nScaleYDen : m_nScaleXDen;
  return {m_dScaleX, m_dScaleY};
}

int CRoLayer::SetScale(int nx, int dx, int ny, int dy) {
  if (nx < 1 || dx < 1) return 0;
  m_nScaleXNum = nx;
  m_nScaleXDen = dx;
  if (IsScaleXY() && ny >= 1 && dy >= 1) {
    m_nScaleYNum = ny;
    m_nScaleYDen = dy;
  } else {
    m_nScaleYNum = nx;
    m_nScaleYDen = dx;
  }
  NormaliseScale();
  return 1;
}

void CRoLayer::Serialize(CArchive& ar) {
  using namespace RoLayer_detail;
  const uint8_t zeros[16] = {};
  if (ar.IsStoring()) {
    ar << CString(kTag);
    ar << static_cast<DWORD>(kVersion);
    ar << m_strName;
    ar << static_cast<WORD>(m_wNo);
    ar << static_cast<DWORD>(m_nCondition);
    ar << static_cast<DWORD>(m_dwFlags);
    const int32_t scale[4] = {m_nScaleXNum, m_nScaleXDen, m_nScaleYNum, m_nScaleYDen};
    ar.Write(scale, sizeof(scale));
    ar << m_strComment;
    const uint32_t rules[6] = {m_dwRuleFlags,
                               static_cast<uint32_t>(m_nRulePen),
                               static_cast<uint32_t>(m_nRuleColor),
                               static_cast<uint32_t>(m_nRuleLineStyle),
                               static_cast<uint32_t>(m_nRuleReserved),
                               m_dwRuleElemType};
    for (uint32_t v : rules) ar << static_cast<DWORD>(v);
    ar.Write(zeros, sizeof(zeros));
    m_attr.Serialize(ar);
    ar.Write(zeros, sizeof(zeros));
    return;
  }

  m_attr.RemoveAll();
  CString tag;
  ar >> tag;
  if (tag != kTag) Fail(CArchiveException::badIndex);
  DWORD version = 0;
  ar >> version;
  if (version > kVersion || version == 0) Fail(CArchiveException::badSchema);
  WORD no = 0;
  DWORD condition = 0, flags = 0;
  ar >> m_strName;
  ar >> no;
  ar >> condition;
  ar >> flags;
  int32_t scale[4];
  ReadBlock(ar, scale, sizeof(scale));
  m_wNo = no;
  m_nCondition = static_cast<int32_t>(condition);
  m_dwFlags = flags;
  m_nScaleXNum = scale[0];
  m_nScaleXDen = scale[1];
  m_nScaleYNum = scale[2];
  m_nScaleYDen = scale[3];
  uint8_t skipped[16];
  if (version >= 2) {
    ar >> m_strComment;
    DWORD rules[6];
    for (DWORD& v : rules) ar >> v;
    m_dwRuleFlags = rules[0];
    m_nRulePen = static_cast<int32_t>(rules[1]);
    m_nRuleColor = static_cast<int32_t>(rules[2]);
    m_nRuleLineStyle = static_cast<int32_t>(rules[3]);
    m_nRuleReserved = static_cast<int32_t>(rules[4]);
    m_dwRuleElemType = rules[5];
  }
  ReadBlock(ar, skipped, sizeof(skipped));
  if (version >= 3) {
    m_attr.Serialize(ar);
    ReadBlock(ar, skipped, sizeof(skipped));
  }
  m_dwUsedCount = 0;
  NormaliseScale();
}
