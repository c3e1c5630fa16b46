#include "elements/RoAreaElemArray.h"

#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxstr.h"
#include "elements/RoElem.h"

IMPLEMENT_SERIAL(CRoAreaElemArray, CRoElemArray, 1)

namespace RoAreaElemArray_detail {
constexpr const char* kTag = "@RoAreaElemArray@";
constexpr const char* kClassName = "CRoAreaElemArray";
constexpr UINT kVersion = 1;
}  // namespace RoAreaElemArray_detail

CRoAreaElemArray::CRoAreaElemArray() : m_nVisible(0), m_LinAttr{}, m_pCloseLine(nullptr) {}

CRoAreaElemArray::CRoAreaElemArray(const CRoAreaElemArray& other) : CRoAreaElemArray() { *this = other; }

CRoAreaElemArray::~CRoAreaElemArray() { delete m_pCloseLine; }

CRoAreaElemArray& CRoAreaElemArray::operator=(const CRoAreaElemArray& other) {
  if (this == &other) return *this;
  CRoElemArray::operator=(other);
  m_nVisible = other.m_nVisible;
  m_LinAttr = other.m_LinAttr;
  if (other.m_pCloseLine) {
    if (!m_pCloseLine) m_pCloseLine = new DtLine;
    *m_pCloseLine = *other.m_pCloseLine;
  } else {
    delete m_pCloseLine;
    m_pCloseLine = nullptr;
  }
  return *this;
}

int CRoAreaElemArray::GetChainTips(CRoElemArray chain, DtLine* out) {
  CRoElem e;
  bool any = false;
  for (int i = 0; i < chain.GetCount(); ++i) {
    if (!chain.GetElem(i, &e)) continue;
    if (!e.IsLine() && !e.IsArc() && !e.IsEllipse() && !e.IsPolyLine()) continue;
    DPoint s{0, 0}, t{0, 0};
    if (!e.GetTipPoint(&s, &t)) continue;
    if (!any) out->end = s;
    out->start = t;
    any = true;
  }
  return any && !CDtPoint::Compare(&out->start, &out->end) ? 1 : 0;
}

int CRoAreaElemArray::EndArea() {
  delete m_pCloseLine;
  m_pCloseLine = nullptr;
  if (GetCount() == 0) return 0;
  ResetInfo(7);
  if (CheckClose(1)) return 1;
  DtLine tips{};
  if (GetChainTips(*this, &tips)) m_pCloseLine = new DtLine(tips);
  return 1;
}

void CRoAreaElemArray::Serialize(CArchive& ar) {
  using namespace RoAreaElemArray_detail;
  if (ar.IsStoring()) {
    ar << CString(kTag);
    ar << kVersion;
    ar << static_cast<UINT>(m_nVisible);
    ar.Write(&m_LinAttr, sizeof m_LinAttr);
    CRoElemArray::Serialize(ar);
    return;
  }
  CString tag;
  ar >> tag;
  if (tag != kTag) AfxThrowArchiveException(CArchiveException::badIndex, kClassName);
  UINT version = 0;
  ar >> version;
  if (version != kVersion) AfxThrowArchiveException(CArchiveException::badSchema, kClassName);
  UINT visible = 0;
  ar >> visible;
  LinAttr attr{};
  ar.EnsureRead(&attr, sizeof attr);
  CRoElemArray::Serialize(ar);
  m_nVisible = static_cast<int>(visible);
  m_LinAttr = attr;
  ResetInfo(7);
  CheckClose(1);
}
