#include "automation/AutRoCollection.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/afxexcept.h"
#include "figure/RoFigManager.h"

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
  // Removes the interface's entry when it is the wrapper's (any wrapper when null).
  bool erase(IDispatch* key, const CCmdTarget* value = nullptr) {
    if (m_count == 0 || key == nullptr) return false;
    size_t i = Home(key);
    while (m_slots[i].key != key) {
      if (m_slots[i].key == nullptr) return false;
      i = (i + 1) & m_mask;
    }
    if (value != nullptr && m_slots[i].value != value) return false;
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

// A wrapper is mostly entered under its own dispatch interface alone, which
// needs nothing besides the live map. The interfaces it is entered under
// besides its own are kept in others, in their order, with whether its own
// came first.
struct Registry {
  struct Others {
    std::vector<IDispatch*> list;
    bool ownFirst = false;
  };
  LiveMap live;
  std::unordered_map<CCmdTarget*, Others> others;
  std::unordered_map<std::string, CRuntimeClass*> byName;

  bool Holds(IDispatch* d, const CCmdTarget* pTarget) const {
    bool found = false;
    return d != nullptr && live.find(d, &found) == pTarget && found;
  }
  // The first interface entered for the wrapper; null when it has none.
  IDispatch* FirstOf(CCmdTarget* pTarget) const {
    IDispatch* own = pTarget->GetIDispatch(FALSE);
    if (!others.empty()) {
      const auto it = others.find(pTarget);
      if (it != others.end() && !(it->second.ownFirst && Holds(own, pTarget))) return it->second.list.front();
    }
    return Holds(own, pTarget) ? own : nullptr;
  }
};

// The registry once made; cleared before it is freed.
Registry* g_registry = nullptr;

struct RegistryHolder {
  std::unique_ptr<Registry> p;
  ~RegistryHolder() { g_registry = nullptr; }
};

// Made on first use, with the kernel's own names; freed when the library
// unloads (no wrapper is deleted then).
Registry& Make() {
  static RegistryHolder holder;
  if (!holder.p) {
    holder.p = std::make_unique<Registry>();
    for (size_t i = 0; i < kHalcorAutClassCount; ++i)
      holder.p->byName[kHalcorAutClasses[i].name] = kHalcorAutClasses[i].cls();
    g_registry = holder.p.get();
  }
  return *holder.p;
}

Registry& R() { return g_registry != nullptr ? *g_registry : Make(); }

thread_local int t_failNew = 0;
thread_local int t_failAfter = 0;

// The lists of a thread, made on its first wrapper; freed with their
// blocks when the thread ends, after which its blocks go to the heap.
struct ThreadBlocks {
  brask::aut::wrapper_memory::List lists[brask::aut::wrapper_memory::kSizes + 1] = {};
  ~ThreadBlocks() {
    using brask::aut::wrapper_memory::Node;
    brask::aut::wrapper_memory::t_lists = nullptr;
    brask::aut::wrapper_memory::t_closed = true;
    for (auto& l : lists) {
      while (l.head != nullptr) {
        Node* n = l.head;
        l.head = n->next;
        ::operator delete(n);
      }
    }
  }
};

brask::aut::wrapper_memory::List* ThreadLists() {
  using namespace brask::aut::wrapper_memory;
  if (t_lists == nullptr && !t_closed) {
    thread_local ThreadBlocks blocks;
    t_lists = blocks.lists;
  }
  return t_lists;
}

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
  IDispatch* own = pTarget != nullptr ? pTarget->GetIDispatch(FALSE) : nullptr;
  if (!r.live.emplace(pDispatch, pTarget)) return 0;
  if (pTarget != nullptr && pDispatch != own) {
    auto [it, fresh] = r.others.try_emplace(pTarget);
    if (fresh) it->second.ownFirst = r.Holds(own, pTarget);
    it->second.list.push_back(pDispatch);
  }
  return 1;
}

int CAutRoCollection::Remove(CCmdTarget* pTarget) {
  Registry* h = g_registry;
  if (h == nullptr || pTarget == nullptr) return 0;
  bool removed = h->live.erase(pTarget->GetIDispatch(FALSE), pTarget);
  if (!h->others.empty()) {
    const auto it = h->others.find(pTarget);
    if (it != h->others.end()) {
      for (IDispatch* d : it->second.list) removed = h->live.erase(d, pTarget) || removed;
      h->others.erase(it);
    }
  }
  return removed ? 1 : 0;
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
  Registry* h = g_registry;
  if (h == nullptr || pTarget == nullptr) return nullptr;
  return h->FirstOf(pTarget);
}

size_t CAutRoCollection::GetLiveCount() { return g_registry != nullptr ? g_registry->live.size() : 0; }
size_t CAutRoCollection::GetNameCount() { return R().byName.size(); }

extern "C" IDispatch* roCreateElement(const char* lpszName) {
  // As every C function, it works with the figure manager in place.
  roGetFigManager();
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

std::atomic<bool> g_failArmed{false};

void SimulateOutOfMemory(int n, int after) {
  if (n > 0) g_failArmed.store(true, std::memory_order_relaxed);
  t_failNew = n;
  t_failAfter = n > 0 ? after : 0;
}
bool SimulatedOutOfMemoryOnThread() {
  if (t_failNew <= 0) return false;
  if (t_failAfter > 0) {
    --t_failAfter;
    return false;
  }
  --t_failNew;
  return true;
}

namespace wrapper_memory {

__thread List* t_lists = nullptr;
__thread bool t_closed = false;

void* AllocSlow(size_t n) {
  const size_t cls = SizeClass(n);
  if (kKeepBlocks && cls <= kSizes) {
    ThreadLists();
    return ::operator new(cls * kStep);
  }
  return ::operator new(n);
}

void FreeSlow(void* p, size_t n) noexcept {
  const size_t cls = SizeClass(n);
  List* lists = kKeepBlocks && cls <= kSizes ? ThreadLists() : nullptr;
  if (lists != nullptr && lists[cls].count < kKeep) {
    lists[cls].head = new (p) Node{lists[cls].head};
    ++lists[cls].count;
    return;
  }
  ::operator delete(p);
}

}  // namespace wrapper_memory

BSTR TypeName(const char* text) { return BstrFromMultiByte(text); }

}  // namespace brask::aut
