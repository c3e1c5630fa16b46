#include "automation/AutRoCollection.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/afxexcept.h"

// The kernel's script names in their registration order (AutRoClasses.cpp).
extern const AutRoClassName kHalcorAutClasses[];
extern const size_t kHalcorAutClassCount;

namespace {

// The live map: interfaces to wrappers in one open table (linear probing,
// entries shifted back on erase), so that entering and leaving cost no
// allocation. Null keys are empty slots; the table is at most half full.
class LiveMap {
 public:
  size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  // The wrapper entered for the interface; found tells whether there is one.
  CCmdTarget* find(IDispatch* key, bool* found) const {
    *found = false;
    if (m_count == 0) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & m_mask) {
      const Slot& s = m_slots[i];
      if (s.key == nullptr) return nullptr;
      if (s.key == key) {
        *found = true;
        return s.value;
      }
    }
  }
  // False when the interface is entered already (the first entry stays).
  bool emplace(IDispatch* key, CCmdTarget* value) {
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    for (size_t i = Home(key);; i = (i + 1) & m_mask) {
      Slot& s = m_slots[i];
      if (s.key == key) return false;
      if (s.key == nullptr) {
        s = {key, value};
        ++m_count;
        return true;
      }
    }
  }
  bool erase(IDispatch* key) {
    if (m_count == 0) return false;
    size_t i = Home(key);
    while (m_slots[i].key != key) {
      if (m_slots[i].key == nullptr) return false;
      i = (i + 1) & m_mask;
    }
    // Later entries of the run move back into the hole when their home allows.
    for (size_t j = (i + 1) & m_mask; m_slots[j].key != nullptr; j = (j + 1) & m_mask) {
      const size_t home = Home(m_slots[j].key);
      if (((j - home) & m_mask) >= ((j - i) & m_mask)) {
        m_slots[i] = m_slots[j];
        i = j;
      }
    }
    m_slots[i] = {};
    --m_count;
    return true;
  }

 private:
  struct Slot {
    IDispatch* key = nullptr;
    CCmdTarget* value = nullptr;
  };
  size_t Home(IDispatch* key) const {
    auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & m_mask;
  }
  void Grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.resize(old.empty() ? 64 : old.size() * 2);
    m_mask = m_slots.size() - 1;
    m_count = 0;
    for (const Slot& s : old)
      if (s.key != nullptr) emplace(s.key, s.value);
  }

  std::vector<Slot> m_slots;
  size_t m_mask = 0;
  size_t m_count = 0;
};

// A wrapper's entry is found by its first interface: its own dispatch
// interface needs no reverse entry; another one is kept in byTarget.
struct Registry {
  LiveMap live;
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
    bool found = false;
    return live.find(own, &found) == pTarget && found ? own : nullptr;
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
    for (size_t i = 0; i < kHalcorAutClassCount; ++i)
      h->byName[kHalcorAutClasses[i].name] = kHalcorAutClasses[i].cls();
  }
  return *h;
}

thread_local int t_failNew = 0;
// Set once any thread has asked for failures: until then no wrapper made
// looks at the thread's count.
std::atomic<bool> g_failArmed{false};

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
  if (!r.live.emplace(pDispatch, pTarget)) return 0;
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
    bool found = false;
    if (own != nullptr && h->live.find(own, &found) == pTarget && found) h->live.erase(own);
  }
  return 1;
}

CCmdTarget* CAutRoCollection::Find(IDispatch* pDispatch, CRuntimeClass* pClass) {
  if (pDispatch == nullptr) return nullptr;
  bool found = false;
  CCmdTarget* candidate = R().live.find(pDispatch, &found);
  if (candidate == nullptr) candidate = CCmdTarget::FromIDispatch(pDispatch);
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

void SimulateOutOfMemory(int n) {
  if (n > 0) g_failArmed.store(true, std::memory_order_relaxed);
  t_failNew = n;
}
bool SimulatedOutOfMemory() {
  if (!g_failArmed.load(std::memory_order_relaxed) || t_failNew <= 0) return false;
  --t_failNew;
  return true;
}

BSTR TypeName(const char* text) { return BstrFromMultiByte(text); }

}  // namespace brask::aut
