#include "automation/AutRoCollection.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "afx/afxexcept.h"

// The kernel's script names in their registration order (AutRoClasses.cpp).
extern const AutRoClassName kHalcorAutClasses[];
extern const size_t kHalcorAutClassCount;

namespace {

// A wrapper's entry is found by its first interface: its own dispatch
// interface needs no reverse entry; another one is kept in byTarget.
struct Registry {
  std::unordered_map<IDispatch*, CCmdTarget*> live;
  std::unordered_map<CCmdTarget*, IDispatch*> byTarget;
  std::unordered_map<std::string, CRuntimeClass*> byName;

  // The first interface entered for the wrapper; null when it has none.
  IDispatch* FirstOf(CCmdTarget* pTarget) const {
    if (!byTarget.empty()) {
      const auto it = byTarget.find(pTarget);
      if (it != byTarget.end()) return it->second;
    }
    IDispatch* own = pTarget->GetIDispatch(FALSE);
    if (own == nullptr) return nullptr;
    const auto it = live.find(own);
    return it != live.end() && it->second == pTarget ? own : nullptr;
  }
};

std::unique_ptr<Registry>& Holder() {
  static std::unique_ptr<Registry> holder;
  return holder;
}

// Created on first use, with the kernel's own names; freed when the library
// unloads (no wrapper is deleted then).
Registry& R() {
  auto& h = Holder();
  if (!h) {
    h = std::make_unique<Registry>();
    h->live.reserve(16);
    for (size_t i = 0; i < kHalcorAutClassCount; ++i)
      h->byName[kHalcorAutClasses[i].name] = kHalcorAutClasses[i].cls();
  }
  return *h;
}

thread_local int t_failNew = 0;

}  // namespace

void CAutRoCollection::AddAutRuntime(CRuntimeClass* pClass, const char* lpszName) {
  if (pClass == nullptr) return;
  const char* name = lpszName != nullptr ? lpszName : pClass->m_lpszClassName;
  R().byName[name] = pClass;
}

CCmdTarget* CAutRoCollection::CreateAutObject(const char* lpszName) {
  if (lpszName == nullptr || *lpszName == '\0') return nullptr;
  const auto it = R().byName.find(lpszName);
  if (it == R().byName.end() || it->second == nullptr) return nullptr;
  CObject* obj = nullptr;
  try {
    obj = it->second->CreateObject();
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  auto* target = dynamic_cast<CCmdTarget*>(obj);
  if (target == nullptr || target->GetIDispatch(FALSE) == nullptr) {
    delete obj;
    return nullptr;
  }
  return target;
}

int CAutRoCollection::Add(CCmdTarget* pTarget, IDispatch* pDispatch) {
  if (pDispatch == nullptr) return 0;
  Registry& r = R();
  const bool first = pTarget != nullptr && pDispatch != pTarget->GetIDispatch(FALSE) && r.FirstOf(pTarget) == nullptr;
  if (!r.live.emplace(pDispatch, pTarget).second) return 0;
  if (first) r.byTarget.emplace(pTarget, pDispatch);
  return 1;
}

int CAutRoCollection::Remove(CCmdTarget* pTarget) {
  auto& h = Holder();
  if (!h || pTarget == nullptr) return 0;
  IDispatch* d = h->FirstOf(pTarget);
  if (d == nullptr) return 0;
  h->live.erase(d);
  if (!h->byTarget.empty() && h->byTarget.erase(pTarget) != 0) {
    // Entered under another interface first: its own interface's entry goes too.
    IDispatch* own = pTarget->GetIDispatch(FALSE);
    const auto it = own != nullptr ? h->live.find(own) : h->live.end();
    if (it != h->live.end() && it->second == pTarget) h->live.erase(it);
  }
  return 1;
}

CCmdTarget* CAutRoCollection::Find(IDispatch* pDispatch, CRuntimeClass* pClass) {
  if (pDispatch == nullptr) return nullptr;
  CCmdTarget* candidate = nullptr;
  const auto it = R().live.find(pDispatch);
  if (it != R().live.end() && it->second != nullptr)
    candidate = it->second;
  else
    candidate = CCmdTarget::FromIDispatch(pDispatch);
  if (candidate == nullptr) return nullptr;
  if (pClass != nullptr && !candidate->IsKindOf(pClass)) return nullptr;
  return candidate;
}

IDispatch* CAutRoCollection::Find(CCmdTarget* pTarget) {
  auto& h = Holder();
  if (!h || pTarget == nullptr) return nullptr;
  return h->FirstOf(pTarget);
}

size_t CAutRoCollection::GetLiveCount() { return Holder() ? Holder()->live.size() : 0; }
size_t CAutRoCollection::GetNameCount() { return R().byName.size(); }

extern "C" IDispatch* roCreateElement(const char* lpszName) {
  CCmdTarget* t = CAutRoCollection::CreateAutObject(lpszName);
  return t != nullptr ? t->GetIDispatch(FALSE) : nullptr;
}

namespace brask::aut {

void Throw503() { AfxThrowOleDispatchException(503, UINT(503), 503); }

IDispatch* HandOut(CCmdTarget* pWrapper) {
  if (pWrapper == nullptr) return nullptr;
  IDispatch* d = pWrapper->GetIDispatch(FALSE);
  CAutRoCollection::Add(pWrapper, d);
  return d;
}

IDispatch* HandOutOr503(CCmdTarget* pWrapper) {
  IDispatch* d = HandOut(pWrapper);
  if (d == nullptr) Throw503();
  return d;
}

void SimulateOutOfMemory(int n) { t_failNew = n; }
bool SimulatedOutOfMemory() {
  if (t_failNew <= 0) return false;
  --t_failNew;
  return true;
}

BSTR TypeName(const char* text) { return BstrFromMultiByte(text); }

}  // namespace brask::aut
