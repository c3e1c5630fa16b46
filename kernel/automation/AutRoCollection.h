// The registry of automation wrappers: the live map from each handed-out
// IDispatch to its wrapper (with the reverse map, so that a wrapper leaves it
// without a scan), and the script names of the creatable wrapper classes.
// Also the helpers every wrapper uses to hand out another wrapper.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <utility>

#include "afx/afxexcept.h"
#include "ole/oledisp.h"

class CAutRoCollection {
 public:
  // Registers a class under a script name (its class name when null); a
  // later registration of the name replaces the earlier one.
  static void AddAutRuntime(CRuntimeClass* pClass, const char* lpszName);
  // A new wrapper of the class registered under the name (names match case
  // included), with its one reference; null for an empty or unknown name or
  // an object without a dispatch interface.
  static CCmdTarget* CreateAutObject(const char* lpszName);
  // 1 when entered; 0 when the interface is null or already present (the
  // first entry stays).
  static int Add(CCmdTarget* pTarget, IDispatch* pDispatch);
  static int Remove(CCmdTarget* pTarget);
  // The wrapper behind an interface (from the live map, else one of the
  // class library's own) when it is of the class or derived from it (any
  // class when null); else null.
  static CCmdTarget* Find(IDispatch* pDispatch, CRuntimeClass* pClass);
  static IDispatch* Find(CCmdTarget* pTarget);
  // Live entries and registered names, for tests and diagnostics.
  static size_t GetLiveCount();
  static size_t GetNameCount();
};

// The kernel's flat entry: a new wrapper by script name, not entered in the
// live map; null for an unknown name.
extern "C" IDispatch* roCreateElement(const char* lpszName);

namespace brask::aut {

// The dispatch exception 503 (out of memory) with its description from the
// resource chain.
[[noreturn]] void Throw503();

// Enters a new wrapper in the live map and gives its interface (the
// wrapper's one reference goes to the caller); null for a null wrapper.
IDispatch* HandOut(CCmdTarget* pWrapper);
// As HandOut, but raises 503 when no wrapper could be made.
IDispatch* HandOutOr503(CCmdTarget* pWrapper);

// Tests make the next n TryNew calls of this thread fail, after the given
// number of calls that succeed.
void SimulateOutOfMemory(int n, int after = 0);
bool SimulatedOutOfMemoryOnThread();
// Set once any thread has asked for failures: until then no wrapper made
// looks at the thread's count.
extern std::atomic<bool> g_failArmed;
inline bool SimulatedOutOfMemory() {
  return g_failArmed.load(std::memory_order_relaxed) && SimulatedOutOfMemoryOnThread();
}

// Memory of the wrappers made and dropped by the thousand (a record and its
// views): each thread keeps a few blocks it freed (up to 64 of each size, in
// steps of 16 bytes up to 1 KB) for the next wrapper of that size.
// Address-checking builds take every block from the heap.
namespace wrapper_memory {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif
constexpr size_t kStep = 16;
constexpr size_t kSizes = 64;
constexpr int kKeep = 64;
struct Node {
  Node* next;
};
struct List {
  Node* head;
  int count;
};
// The calling thread's lists by size; null until its first wrapper is freed
// and again once the thread is ending.
extern __thread List* t_lists __attribute__((tls_model("initial-exec")));
extern __thread bool t_closed __attribute__((tls_model("initial-exec")));
constexpr size_t SizeClass(size_t n) { return (n + kStep - 1) / kStep; }
void* AllocSlow(size_t n);
void FreeSlow(void* p, size_t n) noexcept;
}  // namespace wrapper_memory

inline void* WrapperAlloc(size_t n) {
  using namespace wrapper_memory;
  const size_t cls = SizeClass(n);
  List* lists = t_lists;
  if (kKeepBlocks && lists != nullptr && cls <= kSizes && lists[cls].head != nullptr) {
    Node* node = lists[cls].head;
    lists[cls].head = node->next;
    --lists[cls].count;
    return node;
  }
  return AllocSlow(n);
}

inline void WrapperFree(void* p, size_t n) noexcept {
  using namespace wrapper_memory;
  if (p == nullptr) return;
  const size_t cls = SizeClass(n);
  List* lists = t_lists;
  if (kKeepBlocks && lists != nullptr && cls <= kSizes && lists[cls].count < kKeep) {
    lists[cls].head = new (p) Node{lists[cls].head};
    ++lists[cls].count;
    return;
  }
  FreeSlow(p, n);
}

// Makes a wrapper, or null when memory runs out (the memory exception is
// caught and deleted).
template <class W, class... A>
W* TryNew(A&&... args) {
  if (SimulatedOutOfMemory()) return nullptr;
  try {
    return new W(std::forward<A>(args)...);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}
// A new detached value wrapper holding a copy of the record (Duplicate);
// an empty dispatch when it cannot be made.
template <class W>
IDispatch* NewDetached(const typename W::RecordType& record) {
  return HandOut(TryNew<W>(record));
}
// A new value wrapper bound to a record inside pOwner (a view), which it
// keeps alive; raises 503 when it cannot be made.
template <class W>
IDispatch* NewView(typename W::RecordType* record, CCmdTarget* pOwner) {
  return HandOutOr503(TryNew<W>(record, pOwner));
}

// The wrapper of the expected class behind a dispatch argument, or null.
template <class W>
W* Arg(IDispatch* pDispatch) {
  return static_cast<W*>(CAutRoCollection::Find(pDispatch, RUNTIME_CLASS(W)));
}

// A wrapper's type text as a BSTR.
BSTR TypeName(const char* text);

}  // namespace brask::aut

// A wrapper class whose memory comes from WrapperAlloc.
#define AUT_WRAPPER_MEMORY()                                                              \
 public:                                                                                  \
  static void* operator new(size_t n) { return brask::aut::WrapperAlloc(n); }             \
  static void operator delete(void* p, size_t n) noexcept { brask::aut::WrapperFree(p, n); } \
                                                                                          \
 private:

// One script-name registration of the kernel's ordered table.
struct AutRoClassName {
  const char* name;
  CRuntimeClass* (*cls)();
};
