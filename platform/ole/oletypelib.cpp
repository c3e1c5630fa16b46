#include "ole/oletypelib.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

const IID IID_ITypeLib = {0x00020402, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

class TypeLib final : public ITypeLib {
 public:
  TypeLib(const char* name, const GUID& id, WORD major, WORD minor, LCID lcid, const std::vector<ITypeInfo*>& types)
      : m_name(name != nullptr ? name : ""), m_attr{id, lcid, major, minor} {
    for (ITypeInfo* t : types) {
      if (t == nullptr) continue;
      t->AddRef();
      m_types.push_back(t);
    }
  }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ITypeLib)) {
      *ppv = static_cast<ITypeLib*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    const ULONG n = --m_ref;
    if (n == 0) delete this;
    return n;
  }

  UINT GetTypeInfoCount() override { return static_cast<UINT>(m_types.size()); }
  HRESULT GetTypeInfo(UINT index, ITypeInfo** ppTInfo) override {
    if (ppTInfo == nullptr) return E_POINTER;
    *ppTInfo = nullptr;
    if (index >= m_types.size()) return TYPE_E_ELEMENTNOTFOUND;
    *ppTInfo = m_types[index];
    (*ppTInfo)->AddRef();
    return S_OK;
  }
  HRESULT GetTypeInfoType(UINT index, TYPEKIND* pTKind) override {
    if (pTKind == nullptr) return E_POINTER;
    if (index >= m_types.size()) return TYPE_E_ELEMENTNOTFOUND;
    TYPEATTR* a = nullptr;
    const HRESULT hr = m_types[index]->GetTypeAttr(&a);
    if (FAILED(hr)) return hr;
    *pTKind = a->typekind;
    m_types[index]->ReleaseTypeAttr(a);
    return S_OK;
  }
  HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTInfo) override {
    if (ppTInfo == nullptr) return E_POINTER;
    *ppTInfo = nullptr;
    for (ITypeInfo* t : m_types) {
      TYPEATTR* a = nullptr;
      if (FAILED(t->GetTypeAttr(&a))) continue;
      const bool same = IsEqualGUID(a->guid, guid);
      t->ReleaseTypeAttr(a);
      if (!same) continue;
      *ppTInfo = t;
      t->AddRef();
      return S_OK;
    }
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetLibAttr(TLIBATTR** ppTLibAttr) override {
    if (ppTLibAttr == nullptr) return E_POINTER;
    *ppTLibAttr = new TLIBATTR(m_attr);
    return S_OK;
  }
  void ReleaseTLibAttr(TLIBATTR* pTLibAttr) override { delete pTLibAttr; }
  HRESULT GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                           BSTR* pBstrHelpFile) override {
    if (index >= 0) {
      if (static_cast<size_t>(index) >= m_types.size()) return TYPE_E_ELEMENTNOTFOUND;
      return m_types[static_cast<size_t>(index)]->GetDocumentation(MEMBERID_NIL, pBstrName, pBstrDocString,
                                                                   pdwHelpContext, pBstrHelpFile);
    }
    if (index != -1) return TYPE_E_ELEMENTNOTFOUND;
    if (pBstrName != nullptr) *pBstrName = brask::BstrFromMultiByte(m_name.c_str());
    if (pBstrDocString != nullptr) *pBstrDocString = nullptr;
    if (pdwHelpContext != nullptr) *pdwHelpContext = 0;
    if (pBstrHelpFile != nullptr) *pBstrHelpFile = nullptr;
    return S_OK;
  }

 private:
  ~TypeLib() {
    for (ITypeInfo* t : m_types) t->Release();
  }

  std::atomic<ULONG> m_ref{1};
  std::string m_name;
  TLIBATTR m_attr;
  std::vector<ITypeInfo*> m_types;
};

struct Registration {
  TLIBATTR attr;
  std::u16string path;
  ITypeLib* lib;
};

struct Registry {
  std::mutex mutex;
  std::vector<Registration> entries;
  ~Registry() {
    for (Registration& r : entries) r.lib->Release();
  }
};

Registry& Libraries() {
  static Registry registry;
  return registry;
}

std::u16string PathOf(LPCOLESTR s) {
  std::u16string out;
  if (s != nullptr)
    for (; *s != 0; ++s) out.push_back(static_cast<char16_t>(*s));
  return out;
}

bool SameVersion(const TLIBATTR& a, REFGUID id, WORD major, WORD minor, LCID lcid) {
  return IsEqualGUID(a.guid, id) && a.wMajorVerNum == major && a.wMinorVerNum == minor && a.lcid == lcid;
}

}  // namespace

HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR) {
  if (ptlib == nullptr || szFullPath == nullptr) return E_INVALIDARG;
  TLIBATTR* a = nullptr;
  const HRESULT hr = ptlib->GetLibAttr(&a);
  if (FAILED(hr)) return hr;
  const TLIBATTR attr = *a;
  ptlib->ReleaseTLibAttr(a);
  Registry& r = Libraries();
  std::lock_guard<std::mutex> lock(r.mutex);
  ptlib->AddRef();
  for (Registration& e : r.entries) {
    if (!SameVersion(e.attr, attr.guid, attr.wMajorVerNum, attr.wMinorVerNum, attr.lcid)) continue;
    e.lib->Release();
    e.lib = ptlib;
    e.path = PathOf(szFullPath);
    return S_OK;
  }
  r.entries.push_back({attr, PathOf(szFullPath), ptlib});
  return S_OK;
}

HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid) {
  Registry& r = Libraries();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto it = r.entries.begin(); it != r.entries.end(); ++it) {
    if (!SameVersion(it->attr, libID, wVerMajor, wVerMinor, lcid)) continue;
    it->lib->Release();
    r.entries.erase(it);
    return S_OK;
  }
  return TYPE_E_LIBNOTREGISTERED;
}

HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib) {
  if (pptlib == nullptr) return E_POINTER;
  *pptlib = nullptr;
  Registry& r = Libraries();
  std::lock_guard<std::mutex> lock(r.mutex);
  const Registration* best = nullptr;
  // The locale asked for wins over the neutral one; then the highest minor version.
  for (const Registration& e : r.entries) {
    if (!IsEqualGUID(e.attr.guid, rguid) || e.attr.wMajorVerNum != wVerMajor || e.attr.wMinorVerNum < wVerMinor)
      continue;
    if (e.attr.lcid != lcid && e.attr.lcid != 0) continue;
    if (best == nullptr || (e.attr.lcid == lcid && best->attr.lcid != lcid) ||
        (e.attr.lcid == best->attr.lcid && e.attr.wMinorVerNum > best->attr.wMinorVerNum))
      best = &e;
  }
  if (best == nullptr) return TYPE_E_LIBNOTREGISTERED;
  *pptlib = best->lib;
  best->lib->AddRef();
  return S_OK;
}

HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
  if (pptlib == nullptr) return E_POINTER;
  *pptlib = nullptr;
  if (szFile == nullptr) return E_INVALIDARG;
  const std::u16string path = PathOf(szFile);
  Registry& r = Libraries();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const Registration& e : r.entries) {
    if (e.path != path) continue;
    *pptlib = e.lib;
    e.lib->AddRef();
    return S_OK;
  }
  return TYPE_E_CANTLOADLIBRARY;
}

namespace brask {

ITypeLib* NewTypeLib(const char* name, REFGUID libId, WORD major, WORD minor, LCID lcid,
                     const std::vector<ITypeInfo*>& types) {
  return new TypeLib(name, libId, major, minor, lcid, types);
}

}  // namespace brask
