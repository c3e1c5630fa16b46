// The record a value wrapper works on: its own copy, or a record that lives
// elsewhere. A record inside another wrapper keeps that wrapper alive (a
// reference on it while bound), so a view never outlives its owner. A record
// found by index in a list of its owner is looked up again on every access;
// once the list no longer holds it, the record is gone and Get gives null.
#pragma once

#include <cstring>
#include <type_traits>

#include "automation/AutRoCollection.h"

template <class T>
class CAutBinding {
 public:
  using Resolver = T* (*)(CCmdTarget* pOwner, LONG nKey);

  CAutBinding() {
    if constexpr (std::is_trivially_copyable_v<T>) std::memset(static_cast<void*>(&m_copy), 0, sizeof m_copy);
  }
  explicit CAutBinding(const T& value) : m_copy(value) {}
  // Bound to a record; pOwner (may be null) is the wrapper that holds it.
  CAutBinding(T* pRecord, CCmdTarget* pOwner) : m_copy(*pRecord), m_pBound(pRecord) { Hold(pOwner); }
  // Bound to the record that the resolver finds in the owner under the key.
  CAutBinding(CCmdTarget* pOwner, Resolver resolve, LONG nKey) : CAutBinding() {
    m_resolve = resolve;
    m_nKey = nKey;
    Hold(pOwner);
    if (T* p = Get()) m_copy = *p;
  }
  ~CAutBinding() {
    if (m_pOwner != nullptr) m_pOwner->ExternalRelease();
  }
  CAutBinding(const CAutBinding&) = delete;
  CAutBinding& operator=(const CAutBinding&) = delete;

  // The record in effect; null when a looked-up record is gone.
  T* Get() {
    if (m_resolve != nullptr) return m_resolve(m_pOwner, m_nKey);
    return m_pBound != nullptr ? m_pBound : &m_copy;
  }
  const T* Get() const { return const_cast<CAutBinding*>(this)->Get(); }
  // The record in effect, or the copy once a looked-up record is gone.
  T& Data() {
    T* p = Get();
    return p != nullptr ? *p : m_copy;
  }
  bool IsBound() const { return m_pBound != nullptr || m_resolve != nullptr; }
  T* Bound() const { return m_pBound; }

 private:
  void Hold(CCmdTarget* pOwner) {
    m_pOwner = pOwner;
    if (m_pOwner != nullptr) m_pOwner->ExternalAddRef();
  }

  T m_copy;
  T* m_pBound = nullptr;
  CCmdTarget* m_pOwner = nullptr;
  Resolver m_resolve = nullptr;
  LONG m_nKey = 0;
};

// The pieces every value wrapper has: constructors over its binding, the
// type text, the record in effect and the registry's entry removed at the
// end.
#define AUT_VALUE_WRAPPER(theClass, Record)                                                  \
  DECLARE_DYNCREATE(theClass)                                                                \
  DECLARE_DISPATCH_MAP()                                                                     \
                                                                                             \
 public:                                                                                     \
  using RecordType = Record;                                                                 \
  theClass() { EnableAutomation(); }                                                         \
  explicit theClass(const Record& value) : m_bind(value) { EnableAutomation(); }              \
  explicit theClass(Record* pRecord, CCmdTarget* pOwner = nullptr) : m_bind(pRecord, pOwner) { \
    EnableAutomation();                                                                      \
  }                                                                                          \
  theClass(CCmdTarget* pOwner, CAutBinding<Record>::Resolver resolve, LONG nKey)               \
      : m_bind(pOwner, resolve, nKey) {                                                      \
    EnableAutomation();                                                                      \
  }                                                                                          \
  ~theClass() override { CAutRoCollection::Remove(this); }                                   \
  BSTR GetTypeName();                                                                        \
  IDispatch* mDuplicate();                                                                   \
  Record* pGetData() { return &m_bind.Data(); }                                              \
  bool IsBound() const { return m_bind.IsBound(); }                                          \
                                                                                             \
 protected:                                                                                  \
  CAutBinding<Record> m_bind;                                                                \
                                                                                             \
 public:
