// Entity-procedure registrations and lookups by class name.
#include "database/RoEntityRegistry.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "base/roStrHelper.h"
#include "database/RoEntityProc.h"

IMPLEMENT_DYNAMIC(CRoEntityProcRuntime, CObject)

namespace RoEntityRegistry_detail {

// The kernel's procedure classes in the order in which they register; a name
// whose class is not linked in is passed over.
constexpr const char* kKernelProcs[] = {
    "CRoPrmArgEntitySubProc",
    "CRoDimALSerialProc",
    "CRoDimArcLenProc",
    "CRoDimArcMarkEntProc",
    "CRoDimArcProc",
    "CRoDimArcTextProc",
    "CRoDimASerialProc",
    "CRoDimBallLeaderProc",
    "CRoDimBalloonProc",
    "CRoDimDiameterProc",
    "CRoDimensionProc",
    "CRoDimEntityProc",
    "CRoDimExtLineProc",
    "CRoDimFinishProc",
    "CRoDimGToleranceProc",
    "CRoDimLeaderProc",
    "CRoDimLineProc",
    "CRoDimLSerialProc",
    "CRoDimMarkEntProc",
    "CRoDimMarkTextProc",
    "CRoDimRadiusProc",
    "CRoDimSRLeaderProc",
    "CRoDimSRPartProc",
    "CRoDimSRProc",
    "CRoDimTextProc",
    "CRoDimTipArrowProc",
    "CRoDimWeldingProc",
    "CRoArrangeProc",
    "CRoCurveProc",
    "CRoHatchingProc",
    "CRoPictureProc",
    "CRoUnionProc",
    "CRoSubEntityProc",
    "CRoEntityProc",
};
static_assert(sizeof(kKernelProcs) / sizeof(kKernelProcs[0]) == 34);

}  // namespace RoEntityRegistry_detail

// Entries ------------------------------------------------------------------------

CRoEntityProcRuntime::CRoEntityProcRuntime() = default;

CRoEntityProcRuntime::CRoEntityProcRuntime(CRuntimeClass* pClass) : m_pClass(pClass) {
  CRoEntityProcRegistry::Get().Register(this);
}

CRoEntityProcRuntime::CRoEntityProcRuntime(CRuntimeClass* pClass, NoRegister) : m_pClass(pClass) {}

CRoEntityProcRuntime::~CRoEntityProcRuntime() {
  delete m_pEntityProc;
  m_pEntityProc = nullptr;
  if (m_pClass != nullptr) CRoEntityProcRegistry::Get().Unregister(this);
}

CRoSubEntityProc* CRoEntityProcRuntime::GetSubEntityProc() {
  if (m_pClass == nullptr) return nullptr;
  if (m_pEntityProc == nullptr) {
    CObject* pObject = m_pClass->CreateObject();
    if (pObject != nullptr && !pObject->IsKindOf(RUNTIME_CLASS(CRoSubEntityProc))) {
      // A class that is no procedure cannot serve as one.
      delete pObject;
      pObject = nullptr;
    }
    m_pEntityProc = static_cast<CRoSubEntityProc*>(pObject);
  }
  return m_pEntityProc;
}

CRoEntityProc* CRoEntityProcRuntime::GetEntityProc() {
  CRoSubEntityProc* p = GetSubEntityProc();
  if (p == nullptr || !p->IsKindOf(RUNTIME_CLASS(CRoEntityProc))) return nullptr;
  return static_cast<CRoEntityProc*>(p);
}

const char* CRoEntityProcRuntime::GetClassNameA() const {
  return m_pClass != nullptr ? m_pClass->m_lpszClassName : nullptr;
}

// Registry ------------------------------------------------------------------------

CRoEntityProcRegistry& CRoEntityProcRegistry::Get() {
  static CRoEntityProcRegistry s_registry;
  return s_registry;
}

CRoEntityProcRegistry::CRoEntityProcRegistry() {
  for (const char* pszName : RoEntityRegistry_detail::kKernelProcs) {
    CRuntimeClass* pClass = CRuntimeClass::FromName(pszName);
    if (pClass == nullptr) continue;
    auto entry = std::unique_ptr<CRoEntityProcRuntime>(
        new CRoEntityProcRuntime(pClass, CRoEntityProcRuntime::NoRegister{}));
    Register(entry.get());
    m_kernel.push_back(std::move(entry));
  }
}

CRoEntityProcRegistry::~CRoEntityProcRegistry() {
  m_bDestroying = true;
  // The kernel's entries go in reverse order of registration.
  while (!m_kernel.empty()) m_kernel.pop_back();
}

const char* const* CRoEntityProcRegistry::GetKernelTable(int* pCount) {
  if (pCount != nullptr) *pCount = static_cast<int>(std::size(RoEntityRegistry_detail::kKernelProcs));
  return RoEntityRegistry_detail::kKernelProcs;
}

void CRoEntityProcRegistry::Register(CRoEntityProcRuntime* pEntry) {
  if (pEntry == nullptr) return;
  m_list.push_back(pEntry);
  const char* pszName = pEntry->GetClassNameA();
  if (pszName != nullptr) m_map[pszName] = pEntry;
}

void CRoEntityProcRegistry::Unregister(CRoEntityProcRuntime* pEntry) {
  if (m_bDestroying) {
    // Static entries of other modules may outlive the registry's teardown.
    m_list.erase(std::remove(m_list.begin(), m_list.end(), pEntry), m_list.end());
    for (auto it = m_map.begin(); it != m_map.end();) it = it->second == pEntry ? m_map.erase(it) : std::next(it);
    return;
  }
  m_list.erase(std::remove(m_list.begin(), m_list.end(), pEntry), m_list.end());
  const char* pszName = pEntry->GetClassNameA();
  if (pszName == nullptr) return;
  auto it = m_map.find(pszName);
  if (it == m_map.end() || it->second != pEntry) return;
  // An earlier entry of the same name answers again.
  m_map.erase(it);
  for (auto r = m_list.rbegin(); r != m_list.rend(); ++r) {
    const char* n = (*r)->GetClassNameA();
    if (n != nullptr && std::strcmp(n, pszName) == 0) {
      m_map[pszName] = *r;
      break;
    }
  }
}

int CRoEntityProcRegistry::IsNameListed(const char* pszName) const {
  if (pszName == nullptr || m_exclude.IsEmpty()) return 0;
  POSITION pos = m_exclude.GetHeadPosition();
  while (pos != nullptr) {
    const CString& entry = m_exclude.GetNext(pos);
    if (std::strcmp(entry.GetString(), pszName) == 0) return 1;
    if (roStrCompWildcard(entry.GetString(), pszName) == 0) return 1;
  }
  return 0;
}

CRoEntityProcRuntime* CRoEntityProcRegistry::Lookup(const char* pszClassName) const {
  if (pszClassName == nullptr) return nullptr;
  auto it = m_map.find(pszClassName);
  return it != m_map.end() ? it->second : nullptr;
}

CRoEntityProc* CRoEntityProcRegistry::GetEntityProc(const char* pszClassName) {
  if (pszClassName == nullptr || IsNameListed(pszClassName)) return nullptr;
  CRoEntityProcRuntime* pEntry = Lookup(pszClassName);
  return pEntry != nullptr ? pEntry->GetEntityProc() : nullptr;
}

CRoSubEntityProc* CRoEntityProcRegistry::GetSubEntityProc(const char* pszClassName) {
  if (pszClassName == nullptr || IsNameListed(pszClassName)) return nullptr;
  CRoEntityProcRuntime* pEntry = Lookup(pszClassName);
  return pEntry != nullptr ? pEntry->GetSubEntityProc() : nullptr;
}

int CRoEntityProcRegistry::GetEntityProc(CObArray& ar) {
  ar.RemoveAll();
  for (CRoEntityProcRuntime* pEntry : m_list) {
    if (IsNameListed(pEntry->GetClassNameA())) continue;
    CRoEntityProc* p = pEntry->GetEntityProc();
    if (p != nullptr) ar.Add(p);
  }
  return static_cast<int>(ar.GetSize());
}

int CRoEntityProcRegistry::GetSubEntityProc(CObArray& ar) {
  ar.RemoveAll();
  for (CRoEntityProcRuntime* pEntry : m_list) {
    if (IsNameListed(pEntry->GetClassNameA())) continue;
    ar.Add(pEntry->GetSubEntityProc());
  }
  return static_cast<int>(ar.GetSize());
}

CRoEntityProc* CRoEntityProcRegistry::SetSuperEntityProc(CRoEntityProc* pProc) {
  CRoEntityProc* pOld = m_pSuper;
  m_pSuper = pProc;
  return pOld;
}

int CRoEntityProcRegistry::MoveToHead(const char* pszClassName) {
  if (pszClassName == nullptr) return 0;
  for (auto it = m_list.begin(); it != m_list.end(); ++it) {
    const char* n = (*it)->GetClassNameA();
    if (n != nullptr && strcasecmp(n, pszClassName) == 0) {
      CRoEntityProcRuntime* pEntry = *it;
      m_list.erase(it);
      m_list.insert(m_list.begin(), pEntry);
      return 1;
    }
  }
  return 0;
}
