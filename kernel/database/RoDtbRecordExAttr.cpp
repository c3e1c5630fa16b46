// CRoDtbRecord: ex-attribute, entity procedure and sub-ex-attributes.
#include <cstring>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxcoll.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"

namespace RoDtbRecordExAttr_detail {

constexpr uint32_t kProcFlag = 0x80000000u;
constexpr size_t kHead = sizeof(SubExAttrHead);

// The name zero-padded to 32 bytes (longer names are cut).
void PadName(const char* pszName, char out[DTB_EXATTR_NAME_SIZE]) {
  std::memset(out, 0, DTB_EXATTR_NAME_SIZE);
  if (pszName != nullptr) std::strncpy(out, pszName, DTB_EXATTR_NAME_SIZE);
}

bool SameName(const char* stored, const char* pszName) {
  char padded[DTB_EXATTR_NAME_SIZE];
  PadName(pszName, padded);
  return std::memcmp(stored, padded, DTB_EXATTR_NAME_SIZE) == 0;
}

// A stored 32-byte name as a terminated string.
CString StoredName(const char* stored) {
  const void* z = std::memchr(stored, 0, DTB_EXATTR_NAME_SIZE);
  const int n = z != nullptr ? static_cast<int>(static_cast<const char*>(z) - stored)
                             : static_cast<int>(DTB_EXATTR_NAME_SIZE);
  return CString(stored, n);
}

// Zeroes an owned buffer over its capacity; forgets the memory an unowned
// descriptor only refers to. The length becomes 0.
void ClearBuffer(DtbBuffer& b) {
  if (b.flags & DTB_BUFFER_OWNED) {
    if (b.data != nullptr) std::memset(b.data, 0, b.capacity);
  } else {
    b.data = nullptr;
    b.capacity = 0;
  }
  b.length = 0;
}

// Serialises an object into bytes.
bool ObjectBytes(CObject* pObject, UINT nGrow, std::vector<uint8_t>* pOut) {
  CMemFile file(nGrow);
  {
    CArchive ar(&file, CArchive::store, 4096);
    pObject->Serialize(ar);
    ar.Close();
  }
  const auto n = static_cast<size_t>(file.GetLength());
  pOut->resize(n);
  file.SeekToBegin();
  return n == 0 || file.Read(pOut->data(), static_cast<UINT>(n)) == n;
}

// Loads an object from bytes; false when the bytes do not hold one.
bool LoadObject(const void* pData, DWORD dwSize, CObject* pObject) {
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + dwSize);
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load, 4096);
    pObject->Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

}  // namespace RoDtbRecordExAttr_detail

namespace dtbexattr = RoDtbRecordExAttr_detail;

// Ex-attribute ----------------------------------------------------------------

int CRoDtbRecord::SetExAttr(const char* pszName, const void* pData, DWORD dwSize) {
  if (pszName == nullptr) return 0;
  if (m_pRec->exAttrName[0] == 0) {
    dtbexattr::PadName(pszName, m_pRec->exAttrName);
  } else if (!dtbexattr::SameName(m_pRec->exAttrName, pszName)) {
    return 0;
  }
  const int r = SetData(pData, dwSize);
  if (r != 0) m_pRec->condition &= ~DTB_COND_PROCEDURE;
  return r;
}

int CRoDtbRecord::SetExAttr(const char* pszName, CObject* pObject) {
  if (pObject == nullptr) return 0;
  std::vector<uint8_t> bytes;
  if (!dtbexattr::ObjectBytes(pObject, 32, &bytes)) return 0;
  return SetExAttr(pszName, bytes.data(), static_cast<DWORD>(bytes.size()));
}

int CRoDtbRecord::GetExAttr(const char* pszName, void* pOut) const {
  if (pszName == nullptr || !dtbexattr::SameName(m_pRec->exAttrName, pszName)) return 0;
  if (pOut != nullptr && m_pRec->exAttr.data != nullptr && m_pRec->exAttr.length != 0)
    std::memcpy(pOut, m_pRec->exAttr.data, m_pRec->exAttr.length);
  return 1;
}

const void* CRoDtbRecord::GetExAttr(const char* pszName, DWORD* pSize) const {
  if (pszName == nullptr || !dtbexattr::SameName(m_pRec->exAttrName, pszName)) {
    if (pSize != nullptr) *pSize = 0;
    return nullptr;
  }
  if (pSize != nullptr) *pSize = m_pRec->exAttr.length;
  return m_pRec->exAttr.data;
}

int CRoDtbRecord::GetExAttr(const char* pszName, CObject* pObject) const {
  if (pObject == nullptr || pszName == nullptr || !dtbexattr::SameName(m_pRec->exAttrName, pszName)) return 0;
  if (m_pRec->exAttr.data == nullptr) return 0;
  return dtbexattr::LoadObject(m_pRec->exAttr.data, m_pRec->exAttr.length, pObject) ? 1 : 0;
}

int CRoDtbRecord::DelExAttr(const char* pszName) {
  if (pszName == nullptr || !dtbexattr::SameName(m_pRec->exAttrName, pszName)) return 0;
  if (m_pRec->condition & DTB_COND_PROCEDURE) return 0;
  std::memset(m_pRec->exAttrName, 0, DTB_EXATTR_NAME_SIZE);
  dtbexattr::ClearBuffer(m_pRec->exAttr);
  return 1;
}

void CRoDtbRecord::ClearExAttr() {
  m_pRec->condition &= ~(DTB_COND_PROCEDURE | DTB_COND_CURVE);
  std::memset(m_pRec->exAttrName, 0, DTB_EXATTR_NAME_SIZE);
  dtbexattr::ClearBuffer(m_pRec->exAttr);
}

int CRoDtbRecord::ExAttrIdNameCompare(const char* pszName) const {
  return dtbexattr::SameName(m_pRec->exAttrName, pszName) ? 1 : 0;
}

// Entity procedure ------------------------------------------------------------

int CRoDtbRecord::SetEntityProc(const char* pszClassName, const void* pData, DWORD dwSize) {
  const int r = SetExAttr(pszClassName, pData, dwSize);
  if (r != 0) m_pRec->condition |= DTB_COND_PROCEDURE;
  return r;
}

int CRoDtbRecord::DelEntityProc(const char* pszClassName) {
  if (pszClassName == nullptr || !dtbexattr::SameName(m_pRec->exAttrName, pszClassName)) return 0;
  if ((m_pRec->condition & DTB_COND_PROCEDURE) == 0) return 0;
  ClearExAttr();
  return 1;
}

int CRoDtbRecord::GetEntityProcName(CString* pStr) const {
  if ((m_pRec->condition & DTB_COND_PROCEDURE) == 0 || pStr == nullptr) return 0;
  *pStr = dtbexattr::StoredName(m_pRec->exAttrName);
  return 1;
}

int CRoDtbRecord::GetEntityProcName(char* pOut) const {
  if ((m_pRec->condition & DTB_COND_PROCEDURE) == 0 || pOut == nullptr) return 0;
  std::memcpy(pOut, m_pRec->exAttrName, DTB_EXATTR_NAME_SIZE);
  return 1;
}

const char* CRoDtbRecord::GetEntityProcName() const {
  return (m_pRec->condition & DTB_COND_PROCEDURE) ? m_pRec->exAttrName : nullptr;
}

CRoEntityProc* CRoDtbRecord::GetSiEntityProc(const DtbRecord* pRec) {
  CRoEntityProcRegistry& registry = CRoEntityProcRegistry::Get();
  if (pRec != nullptr && (pRec->condition & DTB_COND_PROCEDURE) && pRec->exAttrName[0] != 0) {
    const CString name = dtbexattr::StoredName(pRec->exAttrName);
    return registry.GetEntityProc(name.GetString());
  }
  return registry.GetSuperEntityProc();
}

CRoEntityProc* CRoDtbRecord::GetSiEntityProc(int bFallback) const {
  CRoEntityProc* p = GetSiEntityProc(m_pRec);
  if (p == nullptr && bFallback) p = CRoEntityProcRegistry::Get().GetEntityProc("CRoEntityProc");
  return p;
}

int CRoDtbRecord::IsValid() {
  CRoEntityProc* p = GetSiEntityProc(1);
  return p != nullptr ? p->IsValid(this) : 1;
}

// Sub-ex-attributes -----------------------------------------------------------

SubExAttrHead* CRoDtbRecord::FindSubExAttrPtr(const char* pszName) const {
  const DtbBuffer& b = m_pRec->subExAttr;
  if (pszName == nullptr || b.data == nullptr) return nullptr;
  size_t at = 0;
  while (at + dtbexattr::kHead <= b.length) {
    auto* h = reinterpret_cast<SubExAttrHead*>(b.data + at);
    const size_t next = at + dtbexattr::kHead + h->size;
    if (next > b.length || next < at) break;  // a damaged list ends here
    if (dtbexattr::SameName(h->name, pszName)) return h;
    at = next;
  }
  return nullptr;
}

const SubExAttrHead* CRoDtbRecord::FindSubExAttr(const char* pszName) const { return FindSubExAttrPtr(pszName); }

int CRoDtbRecord::ReplaceSubExAttrList(const uint8_t* pData, DWORD dwSize) {
  DtbBuffer& b = m_pRec->subExAttr;
  if (b.flags & DTB_BUFFER_OWNED) return roDtbRecordSetSubExAttr(m_pRec, pData, dwSize);
  // A list the record only refers to cannot grow.
  if (b.data == nullptr || dwSize > b.capacity) return 0;
  if (dwSize != 0) std::memmove(b.data, pData, dwSize);
  b.length = dwSize;
  return 1;
}

int CRoDtbRecord::InsertSubExAttr(const char* pszName, const void* pData, DWORD dwSize, long lFlags) {
  if (pszName == nullptr) return 0;
  const DtbBuffer& b = m_pRec->subExAttr;
  std::vector<uint8_t> list;
  try {
    list.reserve(b.length + dtbexattr::kHead + dwSize);
  } catch (const std::exception&) {
    return 0;
  }
  SubExAttrHead head;
  dtbexattr::PadName(pszName, head.name);
  head.size = dwSize;
  head.flags = static_cast<uint32_t>(lFlags);
  std::vector<uint8_t> entry(dtbexattr::kHead + dwSize, 0);
  std::memcpy(entry.data(), &head, dtbexattr::kHead);
  if (pData != nullptr && dwSize != 0) std::memcpy(entry.data() + dtbexattr::kHead, pData, dwSize);
  const uint8_t* old = b.data;
  const uint32_t oldLen = old != nullptr ? b.length : 0;
  if (static_cast<int32_t>(head.flags) < 0) {
    list.insert(list.end(), entry.begin(), entry.end());
    list.insert(list.end(), old, old + oldLen);
  } else {
    list.insert(list.end(), old, old + oldLen);
    list.insert(list.end(), entry.begin(), entry.end());
  }
  return ReplaceSubExAttrList(list.data(), static_cast<DWORD>(list.size())) != 0 ? 1 : 0;
}

int CRoDtbRecord::DeleteSubExAttr(const SubExAttrHead* pHead) {
  DtbBuffer& b = m_pRec->subExAttr;
  if (pHead == nullptr || b.data == nullptr) return 0;
  const auto* p = reinterpret_cast<const uint8_t*>(pHead);
  if (p < b.data || p + dtbexattr::kHead > b.data + b.length) return 0;
  const size_t at = static_cast<size_t>(p - b.data);
  size_t end = at + dtbexattr::kHead + pHead->size;
  if (end > b.length) end = b.length;
  std::memmove(b.data + at, b.data + end, b.length - end);
  b.length -= static_cast<uint32_t>(end - at);
  return 1;
}

int CRoDtbRecord::DeleteSubExAttr(const char* pszName) {
  SubExAttrHead* h = FindSubExAttrPtr(pszName);
  return h != nullptr ? DeleteSubExAttr(h) : 0;
}

int CRoDtbRecord::SetSubExAttr(const char* pszName, const void* pData, DWORD dwSize) {
  SubExAttrHead* h = FindSubExAttrPtr(pszName);
  if (h != nullptr && h->size == dwSize) {
    uint8_t* data = reinterpret_cast<uint8_t*>(h) + dtbexattr::kHead;
    if (pData != nullptr) {
      std::memmove(data, pData, dwSize);
    } else {
      std::memset(data, 0, dwSize);
    }
    return 1;
  }
  if (h != nullptr) DeleteSubExAttr(h);
  return InsertSubExAttr(pszName, pData, dwSize, 0);
}

int CRoDtbRecord::SetSubExAttr(const char* pszName, CObject* pObject) {
  if (pObject == nullptr) return 0;
  std::vector<uint8_t> bytes;
  if (!dtbexattr::ObjectBytes(pObject, 1024, &bytes)) return 0;
  return SetSubExAttr(pszName, bytes.data(), static_cast<DWORD>(bytes.size()));
}

int CRoDtbRecord::GetSubExAttr(const char* pszName, void* pOut) const {
  const SubExAttrHead* h = FindSubExAttrPtr(pszName);
  if (h == nullptr) return 0;
  if (pOut != nullptr && h->size != 0) std::memcpy(pOut, reinterpret_cast<const uint8_t*>(h) + dtbexattr::kHead, h->size);
  return 1;
}

const void* CRoDtbRecord::GetSubExAttr(const char* pszName, DWORD* pSize) const {
  const SubExAttrHead* h = FindSubExAttrPtr(pszName);
  if (pSize != nullptr) *pSize = h != nullptr ? h->size : 0;
  return h != nullptr ? reinterpret_cast<const uint8_t*>(h) + dtbexattr::kHead : nullptr;
}

int CRoDtbRecord::GetSubExAttr(const char* pszName, CObject* pObject) const {
  const SubExAttrHead* h = FindSubExAttrPtr(pszName);
  if (h == nullptr || pObject == nullptr) return 0;
  return dtbexattr::LoadObject(reinterpret_cast<const uint8_t*>(h) + dtbexattr::kHead, h->size, pObject) ? 1 : 0;
}

DWORD CRoDtbRecord::GetSubExAttrSize(const char* pszName) const {
  const SubExAttrHead* h = FindSubExAttrPtr(pszName);
  return h != nullptr ? h->size : 0;
}

void CRoDtbRecord::ClearSubExAttr() { dtbexattr::ClearBuffer(m_pRec->subExAttr); }

int CRoDtbRecord::SetSubEntityProc(const char* pszClassName, const void* pData, DWORD dwSize) {
  SubExAttrHead* h = FindSubExAttrPtr(pszClassName);
  if (h != nullptr && h->size == dwSize) return SetSubExAttr(pszClassName, pData, dwSize);
  if (h != nullptr) DeleteSubExAttr(h);
  return InsertSubExAttr(pszClassName, pData, dwSize, static_cast<long>(static_cast<int32_t>(dtbexattr::kProcFlag)));
}

int CRoDtbRecord::DelSubEntityProc(const char* pszClassName) {
  SubExAttrHead* h = FindSubExAttrPtr(pszClassName);
  if (h == nullptr || static_cast<int32_t>(h->flags) >= 0) return 0;
  return DeleteSubExAttr(h);
}

int CRoDtbRecord::GetSubEntityProcName(CStringArray* pNames, int bAll) const {
  if (pNames == nullptr) return 0;
  pNames->RemoveAll();
  const DtbBuffer& b = m_pRec->subExAttr;
  if (b.data == nullptr || b.length == 0) return 0;
  size_t at = 0;
  while (at + dtbexattr::kHead <= b.length) {
    const auto* h = reinterpret_cast<const SubExAttrHead*>(b.data + at);
    if (!bAll && static_cast<int32_t>(h->flags) >= 0) break;
    pNames->Add(dtbexattr::StoredName(h->name));
    const size_t next = at + dtbexattr::kHead + h->size;
    if (next > b.length) break;
    at = next;
  }
  return 1;
}

int CRoDtbRecord::GetSubEntityProcs(CRoSubEntityProc** ppOut, int nMax) const {
  const DtbBuffer& b = m_pRec->subExAttr;
  if (b.data == nullptr) return 0;
  CRoEntityProcRegistry& registry = CRoEntityProcRegistry::Get();
  int n = 0;
  size_t at = 0;
  while (at + dtbexattr::kHead <= b.length && n < nMax) {
    const auto* h = reinterpret_cast<const SubExAttrHead*>(b.data + at);
    if (static_cast<int32_t>(h->flags) >= 0) break;
    CRoSubEntityProc* p = registry.GetSubEntityProc(dtbexattr::StoredName(h->name).GetString());
    if (p != nullptr) ppOut[n++] = p;
    const size_t next = at + dtbexattr::kHead + h->size;
    if (next > b.length) break;
    at = next;
  }
  return n;
}
