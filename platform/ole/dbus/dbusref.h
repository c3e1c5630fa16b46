// Reference counting and interface answers of the library's own small
// interface objects (event sinks, enumerators): they start with one
// reference and delete themselves with the last.
#pragma once

#include <initializer_list>

#include "ole/oleauto.h"

namespace brask::dbus {

template <class I>
class RefCounted : public I {
 public:
  ULONG AddRef() override { return ULONG(++m_ref); }
  ULONG Release() override {
    const LONG n = --m_ref;
    if (n == 0) delete this;
    return ULONG(n);
  }

 protected:
  ~RefCounted() override = default;
  // Answers IUnknown and the given interfaces with this object.
  HRESULT Answer(REFIID riid, void** ppv, std::initializer_list<const IID*> iids) {
    if (ppv == nullptr) return E_POINTER;
    bool ok = IsEqualGUID(riid, IID_IUnknown);
    for (const IID* iid : iids) ok = ok || IsEqualGUID(riid, *iid);
    if (!ok) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<I*>(this);
    AddRef();
    return S_OK;
  }

 private:
  LONG m_ref = 1;
};

}  // namespace brask::dbus
