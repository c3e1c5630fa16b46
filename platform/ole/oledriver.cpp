#include "ole/oledriver.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "afx/afxexcept.h"
#include "win/codepage.h"

namespace {

struct ActiveObject {
  DWORD id;
  CLSID clsid;
  IUnknown* punk;
};

std::vector<ActiveObject>& RunningObjects() {
  static std::vector<ActiveObject> table;
  return table;
}

std::map<std::string, CLSID>& ProgIds() {
  static std::map<std::string, CLSID> table;
  return table;
}

std::string Folded(const char* s) {
  std::string out;
  for (; s != nullptr && *s != '\0'; ++s) {
    const unsigned char c = static_cast<unsigned char>(*s);
    out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
  }
  return out;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool ReadHex(const char16_t*& p, int digits, uint64_t* out) {
  uint64_t v = 0;
  for (int i = 0; i < digits; ++i, ++p) {
    const int d = HexDigit(*p);
    if (d < 0) return false;
    v = v * 16 + uint64_t(d);
  }
  *out = v;
  return true;
}

}  // namespace

HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD, DWORD* pdwRegister) {
  if (punk == nullptr || pdwRegister == nullptr) return E_INVALIDARG;
  static DWORD next = 1;
  punk->AddRef();
  RunningObjects().push_back({next, rclsid, punk});
  *pdwRegister = next++;
  return S_OK;
}

HRESULT RevokeActiveObject(DWORD dwRegister, void*) {
  auto& t = RunningObjects();
  for (auto it = t.begin(); it != t.end(); ++it) {
    if (it->id == dwRegister) {
      IUnknown* p = it->punk;
      t.erase(it);
      p->Release();
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

HRESULT GetActiveObject(REFCLSID rclsid, void*, IUnknown** ppunk) {
  if (ppunk == nullptr) return E_POINTER;
  *ppunk = nullptr;
  const auto& t = RunningObjects();
  for (auto it = t.rbegin(); it != t.rend(); ++it) {
    if (IsEqualGUID(it->clsid, rclsid)) {
      it->punk->AddRef();
      *ppunk = it->punk;
      return S_OK;
    }
  }
  return MK_E_UNAVAILABLE;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid) {
  if (lpsz == nullptr || pclsid == nullptr) return E_INVALIDARG;
  const char16_t* p = lpsz;
  uint64_t v = 0;
  CLSID id{};
  if (*p++ != u'{' || !ReadHex(p, 8, &v) || *p++ != u'-') return CO_E_CLASSSTRING;
  id.Data1 = DWORD(v);
  if (!ReadHex(p, 4, &v) || *p++ != u'-') return CO_E_CLASSSTRING;
  id.Data2 = WORD(v);
  if (!ReadHex(p, 4, &v) || *p++ != u'-') return CO_E_CLASSSTRING;
  id.Data3 = WORD(v);
  for (int i = 0; i < 8; ++i) {
    if (i == 2 && *p++ != u'-') return CO_E_CLASSSTRING;
    if (!ReadHex(p, 2, &v)) return CO_E_CLASSSTRING;
    id.Data4[i] = BYTE(v);
  }
  if (*p++ != u'}' || *p != u'\0') return CO_E_CLASSSTRING;
  *pclsid = id;
  return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* pclsid) {
  if (lpszProgID == nullptr || pclsid == nullptr) return E_INVALIDARG;
  BSTR b = SysAllocString(lpszProgID);
  const std::string name = Folded(brask::MultiByteFromBstr(b).c_str());
  SysFreeString(b);
  const auto it = ProgIds().find(name);
  if (it == ProgIds().end()) return CO_E_CLASSSTRING;
  *pclsid = it->second;
  return S_OK;
}

namespace brask {
void RegisterProgID(const char* progId, REFCLSID clsid) { ProgIds()[Folded(progId)] = clsid; }
void RevokeProgID(const char* progId) { ProgIds().erase(Folded(progId)); }
}  // namespace brask

COleDispatchDriver::COleDispatchDriver(IDispatch* lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other) : m_lpDispatch(other.m_lpDispatch) {
  if (m_lpDispatch != nullptr) m_lpDispatch->AddRef();
  m_bAutoRelease = TRUE;
}

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
  if (this != &other) {
    if (other.m_lpDispatch != nullptr) other.m_lpDispatch->AddRef();
    ReleaseDispatch();
    m_lpDispatch = other.m_lpDispatch;
    m_bAutoRelease = TRUE;
  }
  return *this;
}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

void COleDispatchDriver::AttachDispatch(IDispatch* lpDispatch, BOOL bAutoRelease) {
  ReleaseDispatch();
  m_lpDispatch = lpDispatch;
  m_bAutoRelease = bAutoRelease;
}

IDispatch* COleDispatchDriver::DetachDispatch() {
  IDispatch* p = m_lpDispatch;
  m_lpDispatch = nullptr;
  return p;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch != nullptr && m_bAutoRelease) m_lpDispatch->Release();
  m_lpDispatch = nullptr;
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...) {
  va_list args;
  va_start(args, pbParamInfo);
  try {
    InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

namespace {

// Reads one argument of a parameter code into a variant; strings made here
// are freed by the caller.
void ReadArg(BYTE code, va_list& args, VARIANT* v) {
  VariantInit(v);
  if (code & VT_MFCBYREF) {
    v->vt = VARTYPE(VT_BYREF | (code & ~VT_MFCBYREF));
    v->byref = va_arg(args, void*);
    return;
  }
  switch (code) {
    case VT_I2: v->vt = VT_I2; v->iVal = SHORT(va_arg(args, int)); break;
    case VT_I4: v->vt = VT_I4; v->lVal = va_arg(args, LONG); break;
    case VT_R4: v->vt = VT_R4; v->fltVal = float(va_arg(args, double)); break;
    case VT_R8: v->vt = VT_R8; v->dblVal = va_arg(args, double); break;
    case VT_UI1: v->vt = VT_UI1; v->bVal = BYTE(va_arg(args, int)); break;
    case VT_BOOL: v->vt = VT_BOOL; v->boolVal = va_arg(args, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR:
      v->vt = VT_BSTR;
      v->bstrVal = brask::BstrFromMultiByte(va_arg(args, const char*));
      break;
    case VT_DISPATCH: v->vt = VT_DISPATCH; v->pdispVal = va_arg(args, IDispatch*); break;
    case VT_UNKNOWN: v->vt = VT_UNKNOWN; v->punkVal = va_arg(args, IUnknown*); break;
    case VT_VARIANT: {
      const VARIANT* p = va_arg(args, const VARIANT*);
      if (p != nullptr) *v = *p;  // borrowed: never cleared here
      break;
    }
    default: AfxThrowOleException(DISP_E_BADVARTYPE);
  }
}

void StoreResult(VARIANT& r, VARTYPE vtRet, void* pvRet) {
  if (vtRet == VT_VARIANT) {
    *static_cast<VARIANT*>(pvRet) = r;
    VariantInit(&r);
    return;
  }
  if (r.vt != vtRet) {
    VARIANT conv;
    VariantInit(&conv);
    if (vtRet == VT_DISPATCH && (r.vt == VT_EMPTY || r.vt == VT_NULL)) {
      conv.vt = VT_DISPATCH;
    } else {
      const HRESULT hr = VariantChangeType(&conv, &r, 0, vtRet);
      if (FAILED(hr)) {
        VariantClear(&r);
        AfxThrowOleException(hr);
      }
    }
    VariantClear(&r);
    r = conv;
  }
  switch (vtRet) {
    case VT_I2: *static_cast<SHORT*>(pvRet) = r.iVal; break;
    case VT_I4: *static_cast<LONG*>(pvRet) = r.lVal; break;
    case VT_R4: *static_cast<float*>(pvRet) = r.fltVal; break;
    case VT_R8: *static_cast<double*>(pvRet) = r.dblVal; break;
    case VT_UI1: *static_cast<BYTE*>(pvRet) = r.bVal; break;
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = r.boolVal != 0; break;
    case VT_BSTR: *static_cast<BSTR*>(pvRet) = r.bstrVal; VariantInit(&r); break;
    case VT_DISPATCH: *static_cast<IDispatch**>(pvRet) = r.pdispVal; VariantInit(&r); break;
    case VT_UNKNOWN: *static_cast<IUnknown**>(pvRet) = r.punkVal; VariantInit(&r); break;
    default: break;
  }
  VariantClear(&r);
}

}  // namespace

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList) {
  if (m_lpDispatch == nullptr) AfxThrowOleException(E_POINTER);
  const size_t n = pbParamInfo != nullptr ? std::strlen(reinterpret_cast<const char*>(pbParamInfo)) : 0;
  std::vector<VARIANT> rev(n);
  std::vector<bool> owned(n, false);
  va_list args;
  va_copy(args, argList);
  try {
    for (size_t i = 0; i < n; ++i) {
      ReadArg(pbParamInfo[i], args, &rev[n - 1 - i]);
      owned[n - 1 - i] = rev[n - 1 - i].vt == VT_BSTR;
    }
  } catch (...) {
    va_end(args);
    for (size_t i = 0; i < n; ++i)
      if (owned[i]) VariantClear(&rev[i]);
    throw;
  }
  va_end(args);
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS dp{n > 0 ? rev.data() : nullptr, nullptr, UINT(n), 0};
  if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    dp.rgdispidNamedArgs = &put;
    dp.cNamedArgs = 1;
  }
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep{};
  UINT argErr = 0;
  const HRESULT hr =
      m_lpDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &dp, vtRet != VT_EMPTY ? &result : nullptr, &excep, &argErr);
  for (size_t i = 0; i < n; ++i)
    if (owned[i]) VariantClear(&rev[i]);
  if (FAILED(hr)) {
    VariantClear(&result);
    if (hr == DISP_E_EXCEPTION) {
      auto* e = new COleDispatchException(excep.bstrDescription != nullptr
                                              ? brask::MultiByteFromBstr(excep.bstrDescription).c_str()
                                              : "",
                                          UINT(excep.dwHelpContext), excep.wCode);
      e->m_scError = excep.scode;
      if (excep.bstrSource != nullptr) e->m_strSource = brask::MultiByteFromBstr(excep.bstrSource).c_str();
      SysFreeString(excep.bstrSource);
      SysFreeString(excep.bstrDescription);
      SysFreeString(excep.bstrHelpFile);
      throw e;
    }
    AfxThrowOleException(hr);
  }
  if (vtRet != VT_EMPTY && pvRet != nullptr) StoreResult(result, vtRet, pvRet);
  VariantClear(&result);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
}

void COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...) {
  va_list args;
  va_start(args, vtProp);
  const BYTE code[2] = {BYTE(vtProp), 0};
  const WORD flags = vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  try {
    InvokeHelperV(dwDispID, flags, VT_EMPTY, nullptr, code, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}
