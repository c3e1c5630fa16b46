#include "afx/afxobject.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "afx/afxarchive.h"

namespace afxobject_detail {

// Name -> classes of that name in registration order (the first one alive wins).
struct ClassRegistry {
  std::mutex mutex;
  std::map<std::string, std::vector<CRuntimeClass*>, std::less<>> byName;
};

// Never destroyed: libraries may unregister during process exit in any order.
ClassRegistry& Registry() {
  static ClassRegistry* registry = new ClassRegistry;
  return *registry;
}

}  // namespace afxobject_detail

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                             nullptr};

CRuntimeClass* CObject::GetThisClass() { return const_cast<CRuntimeClass*>(&CObject::classCObject); }

[[gnu::init_priority(200)]] static const AFX_CLASSINIT brask_classinit_CObject(CObject::GetThisClass());

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass) {
  if (m_pClass == nullptr || m_pClass->m_lpszClassName == nullptr) return;
  auto& reg = afxobject_detail::Registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  reg.byName[m_pClass->m_lpszClassName].push_back(m_pClass);
}

AFX_CLASSINIT::~AFX_CLASSINIT() {
  if (m_pClass == nullptr || m_pClass->m_lpszClassName == nullptr) return;
  auto& reg = afxobject_detail::Registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.byName.find(std::string_view(m_pClass->m_lpszClassName));
  if (it == reg.byName.end()) return;
  auto& list = it->second;
  for (auto p = list.begin(); p != list.end(); ++p) {
    if (*p == m_pClass) {
      list.erase(p);
      break;
    }
  }
  if (list.empty()) reg.byName.erase(it);
}

CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) return nullptr;
  return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  if (pBaseClass == nullptr) return FALSE;
  for (const CRuntimeClass* p = this; p != nullptr; p = p->GetBaseClass()) {
    if (p == pBaseClass) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  auto& reg = afxobject_detail::Registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.byName.find(std::string_view(lpszClassName));
  if (it == reg.byName.end() || it->second.empty()) return nullptr;
  return it->second.front();
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* pClass = FromName(lpszClassName);
  return pClass ? pClass->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const {
  const WORD nLen = static_cast<WORD>(std::strlen(m_lpszClassName));
  ar << static_cast<WORD>(m_wSchema) << nLen;
  ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  if (pwSchemaNum == nullptr) return nullptr;
  WORD wSchema = 0;
  WORD nLen = 0;
  ar >> wSchema;
  *pwSchemaNum = wSchema;
  ar >> nLen;
  char szClassName[64];
  if (nLen >= sizeof(szClassName) || ar.Read(szClassName, nLen) != nLen) return nullptr;
  szClassName[nLen] = '\0';
  return FromName(szClassName);
}

CRuntimeClass* CObject::GetRuntimeClass() const { return CObject::GetThisClass(); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext&) const {}

CObject* AfxReadObjectForExtraction(CArchive& ar, const CRuntimeClass* pClass) { return ar.ReadObject(pClass); }

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  if (pObject != nullptr && pObject->IsKindOf(pClass)) return pObject;
  return nullptr;
}
