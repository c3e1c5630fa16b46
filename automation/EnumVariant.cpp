#include "EnumVariant.h"

#include <algorithm>
#include <new>

#include "automation/AutRoCollection.h"
#include "ui/uiole.h"

IMPLEMENT_DYNAMIC(CEnumVariant, CCmdTarget)
IMPLEMENT_DYNAMIC(CEnumVariantList, CCmdTarget)

namespace {

// Copies n variants into the first entries of rgVar; on a failed copy the
// copies made are cleared and E_OUTOFMEMORY answered.
template <class Source>
HRESULT CopyOut(ULONG n, VARIANT* rgVar, Source next) {
  for (ULONG i = 0; i < n; ++i) VariantInit(&rgVar[i]);
  for (ULONG i = 0; i < n; ++i) {
    if (brask::aut::SimulatedOutOfMemory() || FAILED(VariantCopy(&rgVar[i], next(i)))) {
      for (ULONG k = 0; k < i; ++k) VariantClear(&rgVar[k]);
      return E_OUTOFMEMORY;
    }
  }
  return S_OK;
}

void* EnumHook(REFIID riid, IEnumVARIANT* pEnum) {
  return IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IEnumVARIANT) ? pEnum : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// CEnumVariant

CEnumVariant::~CEnumVariant() {
  if (m_pSource != nullptr) {
    m_pSource->ExternalRelease();
    return;
  }
  for (int i = 0; i < m_nCount; ++i) VariantClear(&m_pVariants[i]);
  delete[] m_pVariants;
}

void CEnumVariant::SetContents(VARIANT* pVariants, int nCount, int nCurrent) {
  m_pVariants = pVariants;
  m_nCount = nCount;
  m_nCurrent = nCurrent;
}

void* CEnumVariant::GetInterfaceHook(REFIID riid) { return EnumHook(riid, &m_xEnum); }

HRESULT CEnumVariant::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
  if (pCeltFetched != nullptr) *pCeltFetched = 0;
  const ULONG n = std::min<ULONG>(celt, static_cast<ULONG>(m_nCount - m_nCurrent));
  if (n > 0 && rgVar == nullptr) return E_POINTER;
  const HRESULT hr = CopyOut(n, rgVar, [&](ULONG i) { return &m_pVariants[m_nCurrent + static_cast<int>(i)]; });
  if (FAILED(hr)) return hr;
  m_nCurrent += static_cast<int>(n);
  if (pCeltFetched != nullptr) *pCeltFetched = n;
  return n != celt ? S_FALSE : S_OK;
}

HRESULT CEnumVariant::Skip(ULONG celt) {
  const ULONG left = static_cast<ULONG>(m_nCount - m_nCurrent);
  const ULONG n = celt > left ? left : celt;
  m_nCurrent += static_cast<int>(n);
  return n != celt ? S_FALSE : S_OK;
}

HRESULT CEnumVariant::Reset() {
  m_nCurrent = 0;
  return S_OK;
}

HRESULT CEnumVariant::Clone(IEnumVARIANT** ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = nullptr;
  auto* clone = brask::aut::TryNew<CEnumVariant>();
  if (clone == nullptr) return E_OUTOFMEMORY;
  // The clone reads the source's array; the source lives as long as the clone.
  clone->SetContents(m_pVariants, m_nCount, m_nCurrent);
  clone->m_pSource = m_pSource != nullptr ? m_pSource : this;
  clone->m_pSource->ExternalAddRef();
  *ppEnum = clone->GetEnum();
  return S_OK;
}

// ---------------------------------------------------------------------------
// CEnumVariantList

CEnumVariantList::CEnumVariantList() { AfxOleLockApp(); }

CEnumVariantList::CEnumVariantList(CObList* pList)
    : m_pList(pList), m_pos(pList != nullptr ? pList->GetHeadPosition() : nullptr) {
  AfxOleLockApp();
}

CEnumVariantList::~CEnumVariantList() {
  if (m_pSource != nullptr) m_pSource->ExternalRelease();
  AfxOleUnlockApp();
}

void CEnumVariantList::SetContents(CObList* pList, POSITION pos) {
  m_pList = pList;
  m_pos = pos;
}

void* CEnumVariantList::GetInterfaceHook(REFIID riid) { return EnumHook(riid, &m_xEnum); }

int CEnumVariantList::GetIndex() const {
  if (m_pList == nullptr) return 0;
  int index = 0;
  for (POSITION p = m_pList->GetHeadPosition(); p != nullptr && p != m_pos; ++index) m_pList->GetNext(p);
  return index;
}

HRESULT CEnumVariantList::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
  if (pCeltFetched != nullptr) *pCeltFetched = 0;
  if (m_pList == nullptr) return S_FALSE;
  const LONG left = static_cast<LONG>(m_pList->GetCount()) - GetIndex();
  const LONG n = std::min<LONG>(static_cast<LONG>(celt), left);
  if (n < 1) return S_FALSE;
  if (rgVar == nullptr) return E_POINTER;
  // The elements from the current position, each as its own dispatch interface.
  std::vector<CCmdTarget*> targets;
  POSITION p = m_pos;
  while (p != nullptr && static_cast<LONG>(targets.size()) < n) targets.push_back(dynamic_cast<CCmdTarget*>(m_pList->GetNext(p)));
  std::vector<VARIANT> items(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    VariantInit(&items[i]);
    IDispatch* d = targets[i] != nullptr ? targets[i]->GetIDispatch(FALSE) : nullptr;
    if (d != nullptr) {
      items[i].vt = VT_DISPATCH;
      items[i].pdispVal = d;  // borrowed: the copy adds the receiver's reference
    }
  }
  const ULONG got = static_cast<ULONG>(items.size());
  const HRESULT hr = CopyOut(got, rgVar, [&](ULONG i) { return &items[i]; });
  if (FAILED(hr)) return hr;
  m_pos = p;
  if (pCeltFetched != nullptr) *pCeltFetched = got;
  return got != celt ? S_FALSE : S_OK;
}

HRESULT CEnumVariantList::Skip(ULONG celt) {
  if (m_pList == nullptr) return celt == 0 ? S_OK : S_FALSE;
  const ULONG left = static_cast<ULONG>(m_pList->GetCount() - GetIndex());
  const ULONG n = celt > left ? left : celt;
  for (ULONG i = 0; i < n && m_pos != nullptr; ++i) m_pList->GetNext(m_pos);
  return n != celt ? S_FALSE : S_OK;
}

HRESULT CEnumVariantList::Reset() {
  m_pos = m_pList != nullptr ? m_pList->GetHeadPosition() : nullptr;
  return S_OK;
}

HRESULT CEnumVariantList::Clone(IEnumVARIANT** ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = nullptr;
  auto* clone = brask::aut::TryNew<CEnumVariantList>(m_pList);
  if (clone == nullptr) return E_OUTOFMEMORY;
  clone->m_pos = m_pos;
  clone->m_pSource = this;
  ExternalAddRef();
  *ppEnum = clone->GetEnum();
  return S_OK;
}
