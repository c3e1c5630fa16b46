// The registry of automation wrappers: the live map from each handed-out
// IDispatch to its wrapper (with the reverse map, so that a wrapper leaves it
// without a scan), and the script names of the creatable wrapper classes.
// Also the helpers every wrapper uses to hand out another wrapper.
#pragma once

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

// Tests make the next n TryNew calls of this thread fail.
void SimulateOutOfMemory(int n);
bool SimulatedOutOfMemory();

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

// One script-name registration of the kernel's ordered table.
struct AutRoClassName {
  const char* name;
  CRuntimeClass* (*cls)();
};
