// Enumerators (IEnumVARIANT) of the collections: over an array of variants,
// and over a list of command targets handed out as their dispatch interfaces.
// A clone shares its source's elements and keeps the source alive.
#pragma once

#include "afx/afxcoll.h"
#include "ole/oledisp.h"

namespace brask::dunmore {
// The IEnumVARIANT part of an enumerator: it counts references on its owner.
template <class Owner>
class XEnum final : public IEnumVARIANT {
 public:
  explicit XEnum(Owner* pOwner) : m_pOwner(pOwner) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_pOwner->ExternalQueryInterface(riid, ppv); }
  ULONG AddRef() override { return m_pOwner->ExternalAddRef(); }
  ULONG Release() override { return m_pOwner->ExternalRelease(); }
  HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override {
    return m_pOwner->Next(celt, rgVar, pCeltFetched);
  }
  HRESULT Skip(ULONG celt) override { return m_pOwner->Skip(celt); }
  HRESULT Reset() override { return m_pOwner->Reset(); }
  HRESULT Clone(IEnumVARIANT** ppEnum) override { return m_pOwner->Clone(ppEnum); }

 private:
  Owner* m_pOwner;
};
}  // namespace brask::dunmore

class CEnumVariant : public CCmdTarget {
  DECLARE_DYNAMIC(CEnumVariant)
  using ThisEnum = CEnumVariant;

 public:
  CEnumVariant() = default;
  ~CEnumVariant() override;

  // Takes the array (made with new[]) unless this is a clone.
  void SetContents(VARIANT* pVariants, int nCount, int nCurrent);
  IEnumVARIANT* GetEnum() { return &m_xEnum; }
  void* GetInterfaceHook(REFIID riid) override;

  HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched);
  HRESULT Skip(ULONG celt);
  HRESULT Reset();
  HRESULT Clone(IEnumVARIANT** ppEnum);

 private:
  int m_nCurrent = 0;
  int m_nCount = 0;
  VARIANT* m_pVariants = nullptr;
  CEnumVariant* m_pSource = nullptr;
  brask::dunmore::XEnum<ThisEnum> m_xEnum{this};
};

class CEnumVariantList : public CCmdTarget {
  DECLARE_DYNAMIC(CEnumVariantList)
  using ThisEnum = CEnumVariantList;

 public:
  CEnumVariantList();
  explicit CEnumVariantList(CObList* pList);
  ~CEnumVariantList() override;

  void SetContents(CObList* pList, POSITION pos);
  // Elements between the list's head and the current position; the count past the end.
  int GetIndex() const;
  IEnumVARIANT* GetEnum() { return &m_xEnum; }
  void* GetInterfaceHook(REFIID riid) override;

  HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched);
  HRESULT Skip(ULONG celt);
  HRESULT Reset();
  HRESULT Clone(IEnumVARIANT** ppEnum);

 private:
  CObList* m_pList = nullptr;
  POSITION m_pos = nullptr;
  CEnumVariantList* m_pSource = nullptr;
  brask::dunmore::XEnum<ThisEnum> m_xEnum{this};
};
