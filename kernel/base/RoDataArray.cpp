#include "base/RoDataArray.h"

#include <cstring>
#include <memory>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"

namespace RoDataArray_detail {

constexpr char kTag[] = "@DataArray@";
constexpr DWORD kVersion = 1;
constexpr UINT kReservedBytes = 128;

// Throws end of file naming the item when fewer than nBytes are left.
void NeedBytes(CArchive& ar, ULONGLONG nBytes) {
  try {
    ar.CheckAvailable(nBytes);
  } catch (CArchiveException* e) {
    e->Delete();
    AfxThrowArchiveException(CArchiveException::endOfFile, "CRoNameData");
  }
}

}  // namespace RoDataArray_detail

IMPLEMENT_DYNCREATE(CRoDataArray, CObject)

CRoDataArray::~CRoDataArray() { CRoDataArray::RemoveAll(); }

void CRoDataArray::AssertValid() const {}
void CRoDataArray::Dump(CDumpContext&) const {}

int CRoDataArray::Find(const char* lpszName) const {
  if (lpszName == nullptr) return -1;
  for (INT_PTR i = 0; i < m_arItem.GetSize(); ++i)
    if (std::strcmp(Item(i)->m_strName.GetString(), lpszName) == 0) return static_cast<int>(i);
  return -1;
}

const char* CRoDataArray::GetName(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_arItem.GetSize()) return nullptr;
  return Item(nIndex)->m_strName.GetString();
}

void* CRoDataArray::GetAt(const char* lpszName, DWORD* pdwSize) {
  const int i = Find(lpszName);
  if (i < 0) return nullptr;
  CRoNameData* p = Item(i);
  if (pdwSize != nullptr) *pdwSize = static_cast<DWORD>(p->m_arData.GetSize());
  return p->m_arData.GetData();
}

int CRoDataArray::SetAt(const char* lpszName, const void* pData, DWORD dwSize) {
  if (lpszName == nullptr || (pData == nullptr && dwSize != 0)) return 0;
  const int i = Find(lpszName);
  CRoNameData* p = i >= 0 ? Item(i) : nullptr;
  std::unique_ptr<CRoNameData> added;
  if (p == nullptr) {
    added = std::make_unique<CRoNameData>();
    added->m_strName = lpszName;
    p = added.get();
  }
  p->m_arData.SetSize(dwSize);
  if (dwSize != 0) std::memcpy(p->m_arData.GetData(), pData, dwSize);
  if (added) m_arItem.Add(added.release());
  return 1;
}

int CRoDataArray::RemoveAt(const char* lpszName) {
  const int i = Find(lpszName);
  if (i < 0) return 0;
  delete Item(i);
  m_arItem.RemoveAt(i);
  return 1;
}

void CRoDataArray::RemoveAll() {
  for (INT_PTR i = 0; i < m_arItem.GetSize(); ++i) delete Item(i);
  m_arItem.RemoveAll();
}

CRoDataArray& CRoDataArray::operator=(const CRoDataArray& other) {
  if (this == &other) return *this;
  for (INT_PTR i = 0; i < other.m_arItem.GetSize(); ++i) {
    const CRoNameData* src = other.Item(i);
    auto p = std::make_unique<CRoNameData>();
    p->m_strName = src->m_strName;
    p->m_arData.Copy(src->m_arData);
    m_arItem.Add(p.release());
  }
  return *this;
}

void CRoDataArray::Serialize(CArchive& ar) {
  using namespace RoDataArray_detail;
  if (ar.IsStoring()) {
    ar << CString(kTag);
    ar << static_cast<UINT>(kVersion);
    ar << static_cast<UINT>(m_arItem.GetSize());
    const BYTE reserved[kReservedBytes] = {};
    for (INT_PTR i = 0; i < m_arItem.GetSize(); ++i) {
      const CRoNameData* p = Item(i);
      ar << static_cast<UINT>(0);
      ar.Write(reserved, kReservedBytes);
      ar << p->m_strName;
      ar << static_cast<UINT>(p->m_arData.GetSize());
      if (p->m_arData.GetSize() != 0) ar.Write(p->m_arData.GetData(), static_cast<UINT>(p->m_arData.GetSize()));
    }
    return;
  }
  CString strTag;
  ar >> strTag;
  if (strTag != kTag) AfxThrowArchiveException(CArchiveException::badIndex, "CRoDataArray");
  UINT nVersion = 0;
  ar >> nVersion;
  RemoveAll();
  if (nVersion > kVersion) return;
  UINT nCount = 0;
  ar >> nCount;
  for (UINT n = 0; n < nCount; ++n) {
    // Each item is read whole before it is added: a count beyond the data
    // ends with the exception and the items read so far.
    NeedBytes(ar, sizeof(UINT) + kReservedBytes);
    UINT nZero = 0;
    ar >> nZero;
    BYTE reserved[kReservedBytes];
    ar.EnsureRead(reserved, kReservedBytes);
    auto p = std::make_unique<CRoNameData>();
    ar >> p->m_strName;
    UINT nBytes = 0;
    ar >> nBytes;
    NeedBytes(ar, nBytes);
    p->m_arData.SetSize(nBytes);
    if (nBytes != 0) ar.EnsureRead(p->m_arData.GetData(), nBytes);
    m_arItem.Add(p.release());
  }
}
