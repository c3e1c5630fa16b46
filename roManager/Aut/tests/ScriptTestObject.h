// Helpers for script_engine_test.cpp, script_bridge_test.cpp and the script host's benchmark.
// A small automation object that keeps the standard IDispatch contract:
// names without regard to case, properties that refuse DISPATCH_METHOD-less
// calls with DISP_E_MEMBERNOTFOUND, a parameterised "Item", an array, a child
// object and a _NewEnum enumerator; and a script host that names such objects.
#pragma once

#include <strings.h>

#include <map>
#include <string>
#include <vector>

#include "Aut/ScriptEngine.h"
#include "ole/oleauto.h"

namespace script_test {

// Reference counting shared by the test's interfaces; counts live objects.
template <class Base>
class RefCounted : public Base {
 public:
  static inline int live = 0;
  RefCounted() { ++live; }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualGUID(riid, IID_IUnknown) || Matches(riid)) {
      *ppv = static_cast<Base*>(this);
      this->AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }

 protected:
  ~RefCounted() override { --live; }
  virtual bool Matches(REFIID riid) const = 0;

 private:
  ULONG refs_ = 1;
};

class ValueEnum : public RefCounted<IEnumVARIANT> {
 public:
  explicit ValueEnum(std::vector<VARIANT> items) : items_(std::move(items)) {}
  HRESULT Next(ULONG celt, VARIANT* out, ULONG* fetched) override {
    ULONG n = 0;
    for (; n < celt && pos_ < items_.size(); ++n, ++pos_) {
      VariantInit(&out[n]);
      VariantCopy(&out[n], &items_[pos_]);
    }
    if (fetched != nullptr) *fetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    pos_ += celt;
    return pos_ <= items_.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    pos_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

 protected:
  ~ValueEnum() override {
    for (VARIANT& v : items_) VariantClear(&v);
  }
  bool Matches(REFIID riid) const override { return IsEqualGUID(riid, IID_IEnumVARIANT); }

 private:
  std::vector<VARIANT> items_;
  size_t pos_ = 0;
};

// Members: 0 ObjTypeName (get), 1 Name (get/put BSTR), 2 Count (get), 3 Add
// (method, two numbers), 4 Echo (method, answers its argument), 5 Item
// (parameterised get/put), 6 Child (get, object), 7 Nothing (get, empty
// dispatch), 8 Values (get, array), 9 Sum (method, array), 10 Touch (method,
// no arguments), 11 Last (get, the last value put or echoed), -4 _NewEnum.
class TestObject : public RefCounted<IDispatch> {
 public:
  int touches = 0;
  std::u16string name;
  VARIANT last{};
  TestObject* child = nullptr;  // owned reference

  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    static const char* const kNames[] = {"ObjTypeName", "Name", "Count", "Add", "Echo", "Item",
                                         "Child", "Nothing", "Values", "Sum", "Touch", "Last"};
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      const std::string n = brask::MultiByteFromBstr(names[i]);
      ids[i] = -1;
      if (strcasecmp(n.c_str(), "_NewEnum") == 0) {
        ids[i] = DISPID_NEWENUM;
        continue;
      }
      for (int k = 0; k < 12; ++k)
        if (strcasecmp(n.c_str(), kNames[k]) == 0) ids[i] = k;
      if (ids[i] < 0) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    const bool get = (flags & DISPATCH_PROPERTYGET) != 0, put = (flags & DISPATCH_PROPERTYPUT) != 0;
    const bool method = (flags & DISPATCH_METHOD) != 0;
    const UINT argc = p->cArgs - (put ? 1 : 0);
    VARIANT scratch;
    VariantInit(&scratch);
    VARIANT* out = result != nullptr ? result : &scratch;
    switch (id) {
      case 0:
        if (!get || argc != 0) return DISP_E_MEMBERNOTFOUND;
        out->vt = VT_BSTR;
        out->bstrVal = brask::BstrFromMultiByte("TestObject");
        return S_OK;
      case 1:
        if (put) {
          if (p->rgvarg[0].vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
          name.assign(p->rgvarg[0].bstrVal, p->rgvarg[0].bstrVal + SysStringLen(p->rgvarg[0].bstrVal));
          return S_OK;
        }
        if (!get) return DISP_E_MEMBERNOTFOUND;
        out->vt = VT_BSTR;
        out->bstrVal = SysAllocStringLen(name.c_str(), static_cast<UINT>(name.size()));
        return S_OK;
      case 2:
        if (put || !get) return DISP_E_MEMBERNOTFOUND;
        out->vt = VT_I4;
        out->lVal = 3;
        return S_OK;
      case 3: {
        if (!method) return DISP_E_MEMBERNOTFOUND;
        if (p->cArgs != 2) return DISP_E_BADPARAMCOUNT;
        VARIANT a, b;
        VariantInit(&a);
        VariantInit(&b);
        if (FAILED(VariantChangeType(&a, &p->rgvarg[1], 0, VT_R8)) ||
            FAILED(VariantChangeType(&b, &p->rgvarg[0], 0, VT_R8)))
          return DISP_E_TYPEMISMATCH;
        out->vt = VT_R8;
        out->dblVal = a.dblVal + b.dblVal;
        return S_OK;
      }
      case 4:
        if (!method) return DISP_E_MEMBERNOTFOUND;
        if (p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        VariantCopy(&last, &p->rgvarg[0]);
        VariantCopy(out, &p->rgvarg[0]);
        return S_OK;
      case 5: {
        if (argc != 1) return DISP_E_BADPARAMCOUNT;
        const VARIANT& index = p->rgvarg[p->cArgs - 1];
        if (index.vt != VT_I4 || index.lVal < 0 || index.lVal > 2) return DISP_E_BADINDEX;
        if (put) return VariantCopy(&items_[index.lVal], &p->rgvarg[0]);
        return VariantCopy(out, &items_[index.lVal]);
      }
      case 6:
      case 7:
        if (put || !get) return DISP_E_MEMBERNOTFOUND;
        out->vt = VT_DISPATCH;
        out->pdispVal = id == 6 ? child : nullptr;
        if (out->pdispVal != nullptr) out->pdispVal->AddRef();
        return S_OK;
      case 8: {
        if (put || !get) return DISP_E_MEMBERNOTFOUND;
        SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 3);
        for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(psa, &i, &items_[i]);
        out->vt = VT_ARRAY | VT_VARIANT;
        out->parray = psa;
        return S_OK;
      }
      case 9: {
        if (!method) return DISP_E_MEMBERNOTFOUND;
        if (p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        if (p->rgvarg[0].vt != (VT_ARRAY | VT_VARIANT)) return DISP_E_TYPEMISMATCH;
        SAFEARRAY* psa = p->rgvarg[0].parray;
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(psa, 1, &lo);
        SafeArrayGetUBound(psa, 1, &hi);
        double sum = 0;
        for (LONG i = lo; i <= hi; ++i) {
          VARIANT e, d;
          VariantInit(&e);
          VariantInit(&d);
          SafeArrayGetElement(psa, &i, &e);
          if (SUCCEEDED(VariantChangeType(&d, &e, 0, VT_R8))) sum += d.dblVal;
          VariantClear(&e);
        }
        out->vt = VT_R8;
        out->dblVal = sum;
        return S_OK;
      }
      case 10:
        if (!method) return DISP_E_MEMBERNOTFOUND;
        if (p->cArgs != 0) return DISP_E_BADPARAMCOUNT;
        ++touches;
        return S_OK;
      case 11:
        if (put || !get) return DISP_E_MEMBERNOTFOUND;
        return VariantCopy(out, &last);
      case DISPID_NEWENUM: {
        std::vector<VARIANT> items(3);
        for (int i = 0; i < 3; ++i) {
          VariantInit(&items[i]);
          VariantCopy(&items[i], &items_[i]);
        }
        out->vt = VT_UNKNOWN;
        out->punkVal = new ValueEnum(std::move(items));
        return S_OK;
      }
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

  TestObject() {
    for (VARIANT& v : items_) VariantInit(&v);
    items_[0].vt = VT_I4;
    items_[0].lVal = 1;
    items_[1].vt = VT_BSTR;
    items_[1].bstrVal = brask::BstrFromMultiByte("two");
    items_[2].vt = VT_R8;
    items_[2].dblVal = 3.5;
  }

 protected:
  ~TestObject() override {
    for (VARIANT& v : items_) VariantClear(&v);
    VariantClear(&last);
    if (child != nullptr) child->Release();
  }
  bool Matches(REFIID riid) const override { return IsEqualGUID(riid, IID_IDispatch); }

 private:
  VARIANT items_[3];
};

// A host that names its objects (it holds a reference to each).
class TestHost : public CScriptEngine {
 public:
  TestHost() { Create(CLSID_JScript); }
  ~TestHost() override {
    ReleaseEngine();
    for (auto& [name, obj] : items_) obj->Release();
  }
  void Name(const char* name, IDispatch* obj) {
    obj->AddRef();
    items_[name] = obj;
    BSTR wide = brask::BstrFromMultiByte(name);
    AddNamedItem(wide, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE);
    SysFreeString(wide);
  }
  HRESULT OnGetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** ppunk, void**) override {
    auto it = items_.find(brask::MultiByteFromBstr(const_cast<BSTR>(name)));
    if (it == items_.end() || !(mask & SCRIPTINFO_IUNKNOWN)) return E_FAIL;
    *ppunk = it->second;
    (*ppunk)->AddRef();
    return S_OK;
  }
  // Parses code (code page 932) starting at that script-text line.
  HRESULT Parse(const char* code, int startLine = 0, DWORD flags = 0, VARIANT* result = nullptr) {
    BSTR wide = brask::BstrFromMultiByte(code);
    const HRESULT hr = ParseScriptText(wide, nullptr, nullptr, nullptr, 0, static_cast<ULONG>(startLine), flags,
                                       result, nullptr);
    SysFreeString(wide);
    return hr;
  }

 private:
  std::map<std::string, IDispatch*> items_;
};

}  // namespace script_test
