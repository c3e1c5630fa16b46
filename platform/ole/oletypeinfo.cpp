#include "ole/oletypeinfo.h"

#include <atomic>
#include <utility>

#include "win/codepage.h"

const IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace brask {

namespace {

bool SameName(const std::string& a, const char* b) {
  return b != nullptr && _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()),
                                  reinterpret_cast<const unsigned char*>(b)) == 0;
}

// What both kinds share: reference counting, the name and GUID, and answers
// of "not there" for the parts a kind does not have.
class TypeInfoBase : public ITypeInfo {
 public:
  TypeInfoBase(const char* name, const GUID& guid, TYPEKIND kind)
      : m_name(name != nullptr ? name : ""), m_guid(guid), m_kind(kind) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ITypeInfo)) {
      *ppv = static_cast<ITypeInfo*>(this);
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

  HRESULT GetTypeAttr(TYPEATTR** ppTypeAttr) override {
    if (ppTypeAttr == nullptr) return E_POINTER;
    auto* a = new TYPEATTR{};
    a->guid = m_guid;
    a->typekind = m_kind;
    a->cFuncs = WORD(FuncCount());
    a->cImplTypes = WORD(ImplCount());
    a->wMajorVerNum = 1;
    *ppTypeAttr = a;
    return S_OK;
  }
  void ReleaseTypeAttr(TYPEATTR* pTypeAttr) override { delete pTypeAttr; }

  HRESULT GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                           BSTR* pBstrHelpFile) override {
    const std::string* name = memid == MEMBERID_NIL ? &m_name : MemberName(memid);
    if (name == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    if (pBstrName != nullptr) *pBstrName = BstrFromMultiByte(name->c_str());
    if (pBstrDocString != nullptr) *pBstrDocString = nullptr;
    if (pdwHelpContext != nullptr) *pdwHelpContext = 0;
    if (pBstrHelpFile != nullptr) *pBstrHelpFile = nullptr;
    return S_OK;
  }
  HRESULT GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override {
    if (rgBstrNames == nullptr || pcNames == nullptr) return E_POINTER;
    *pcNames = 0;
    const std::string* name = MemberName(memid);
    if (name == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    if (cMaxNames > 0) {
      rgBstrNames[0] = BstrFromMultiByte(name->c_str());
      *pcNames = 1;
    }
    return S_OK;
  }

  HRESULT GetFuncDesc(UINT, FUNCDESC** ppFuncDesc) override {
    if (ppFuncDesc != nullptr) *ppFuncDesc = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  void ReleaseFuncDesc(FUNCDESC* pFuncDesc) override {
    if (pFuncDesc == nullptr) return;
    delete[] pFuncDesc->lprgelemdescParam;
    delete pFuncDesc;
  }
  HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override {
    if (rgszNames == nullptr || pMemId == nullptr) return E_POINTER;
    for (UINT i = 0; i < cNames; ++i) pMemId[i] = MEMBERID_NIL;
    return cNames == 0 ? S_OK : DISP_E_UNKNOWNNAME;
  }
  HRESULT GetRefTypeOfImplType(UINT, HREFTYPE* pRefType) override {
    if (pRefType != nullptr) *pRefType = 0;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetImplTypeFlags(UINT, INT* pImplTypeFlags) override {
    if (pImplTypeFlags != nullptr) *pImplTypeFlags = 0;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetRefTypeInfo(HREFTYPE, ITypeInfo** ppTInfo) override {
    if (ppTInfo != nullptr) *ppTInfo = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }

 protected:
  ~TypeInfoBase() override = default;
  virtual size_t FuncCount() const { return 0; }
  virtual size_t ImplCount() const { return 0; }
  virtual const std::string* MemberName(MEMBERID) const { return nullptr; }

 private:
  std::atomic<ULONG> m_ref{1};
  std::string m_name;
  GUID m_guid;
  TYPEKIND m_kind;
};

class DispTypeInfo final : public TypeInfoBase {
 public:
  DispTypeInfo(const char* name, REFIID iid, std::vector<DispMemberInfo> members)
      : TypeInfoBase(name, iid, TKIND_DISPATCH), m_members(std::move(members)) {}

  HRESULT GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) override {
    if (ppFuncDesc == nullptr) return E_POINTER;
    *ppFuncDesc = nullptr;
    if (index >= m_members.size()) return TYPE_E_ELEMENTNOTFOUND;
    const DispMemberInfo& m = m_members[index];
    auto* f = new FUNCDESC{};
    f->memid = m.id;
    f->funckind = FUNC_DISPATCH;
    f->invkind = INVOKEKIND(m.invkind);
    f->callconv = CC_STDCALL;
    f->cParams = SHORT(m.params.size());
    f->cParamsOpt = SHORT(m.nOptional);
    f->elemdescFunc.tdesc.vt = m.result;
    if (!m.params.empty()) {
      f->lprgelemdescParam = new ELEMDESC[m.params.size()]{};
      // Optional parameters trail; a put's value is never optional.
      const size_t firstOptional = m.params.size() - size_t(m.nOptional);
      for (size_t i = 0; i < m.params.size(); ++i) {
        f->lprgelemdescParam[i].tdesc.vt = m.params[i];
        f->lprgelemdescParam[i].paramdesc.wParamFlags =
            USHORT(PARAMFLAG_FIN | (i >= firstOptional ? PARAMFLAG_FOPT : 0));
      }
    }
    *ppFuncDesc = f;
    return S_OK;
  }
  HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override {
    if (rgszNames == nullptr || pMemId == nullptr) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < cNames; ++i) {
      pMemId[i] = MEMBERID_NIL;
      const std::string wanted = MultiByteFromBstr(rgszNames[i]);
      for (const DispMemberInfo& m : m_members) {
        if (SameName(m.name, wanted.c_str())) {
          pMemId[i] = m.id;
          break;
        }
      }
      if (pMemId[i] == MEMBERID_NIL) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

 protected:
  size_t FuncCount() const override { return m_members.size(); }
  const std::string* MemberName(MEMBERID memid) const override {
    for (const DispMemberInfo& m : m_members)
      if (m.id == memid) return &m.name;
    return nullptr;
  }

 private:
  std::vector<DispMemberInfo> m_members;
};

class CoClassTypeInfo final : public TypeInfoBase {
 public:
  CoClassTypeInfo(const char* name, REFCLSID clsid, ITypeInfo* pDefault, ITypeInfo* pSource)
      : TypeInfoBase(name, clsid, TKIND_COCLASS) {
    if (pDefault != nullptr) m_impl.push_back({pDefault, IMPLTYPEFLAG_FDEFAULT});
    if (pSource != nullptr) m_impl.push_back({pSource, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE});
    for (const Impl& i : m_impl) i.info->AddRef();
  }

  HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) override {
    if (pRefType == nullptr) return E_POINTER;
    *pRefType = 0;
    if (index >= m_impl.size()) return TYPE_E_ELEMENTNOTFOUND;
    *pRefType = HREFTYPE(index);
    return S_OK;
  }
  HRESULT GetImplTypeFlags(UINT index, INT* pImplTypeFlags) override {
    if (pImplTypeFlags == nullptr) return E_POINTER;
    *pImplTypeFlags = 0;
    if (index >= m_impl.size()) return TYPE_E_ELEMENTNOTFOUND;
    *pImplTypeFlags = m_impl[index].flags;
    return S_OK;
  }
  HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) override {
    if (ppTInfo == nullptr) return E_POINTER;
    *ppTInfo = nullptr;
    if (hRefType >= m_impl.size()) return TYPE_E_ELEMENTNOTFOUND;
    *ppTInfo = m_impl[hRefType].info;
    (*ppTInfo)->AddRef();
    return S_OK;
  }

 protected:
  ~CoClassTypeInfo() override {
    for (const Impl& i : m_impl) i.info->Release();
  }
  size_t ImplCount() const override { return m_impl.size(); }

 private:
  struct Impl {
    ITypeInfo* info;
    INT flags;
  };
  std::vector<Impl> m_impl;
};

}  // namespace

ITypeInfo* NewDispTypeInfo(const char* name, REFIID iid, std::vector<DispMemberInfo> members) {
  return new DispTypeInfo(name, iid, std::move(members));
}

ITypeInfo* NewDispTypeInfo(const char* name, REFIID iid, const DispMap& map) {
  return NewDispTypeInfo(name, iid, DescribeDispMap(map));
}

ITypeInfo* NewCoClassTypeInfo(const char* name, REFCLSID clsid, ITypeInfo* pDefault, ITypeInfo* pSource) {
  return new CoClassTypeInfo(name, clsid, pDefault, pSource);
}

}  // namespace brask
