// The entry a wrapper stands for: one of its own, or a view of an entry in a
// table that another wrapper (the owner) holds. A view keeps its owner alive
// and asks it on every access whether the table still holds the entry: once
// it does not, the entry is gone and Get gives null.
#pragma once

#include <memory>
#include <utility>

template <class Entry, class Owner>
class CAutEntry {
 public:
  CAutEntry() = default;
  explicit CAutEntry(std::unique_ptr<Entry> pOwned) : m_pOwned(std::move(pOwned)) {}
  CAutEntry(Entry* pEntry, Owner* pOwner) : m_pView(pEntry), m_pOwner(pOwner) {
    if (m_pOwner != nullptr) m_pOwner->ExternalAddRef();
  }
  ~CAutEntry() {
    if (m_pOwner != nullptr) m_pOwner->ExternalRelease();
  }
  CAutEntry(const CAutEntry&) = delete;
  CAutEntry& operator=(const CAutEntry&) = delete;

  Entry* Get() const {
    if (m_pOwned) return m_pOwned.get();
    return m_pOwner != nullptr && m_pOwner->Holds(m_pView) ? m_pView : nullptr;
  }

 private:
  std::unique_ptr<Entry> m_pOwned;
  Entry* m_pView = nullptr;
  Owner* m_pOwner = nullptr;
};
