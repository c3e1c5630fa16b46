#include "automation/RoCmdTarget.h"

#include <cstring>
#include <string>
#include <vector>

#include "ole/olectl.h"
#include "win/codepage.h"

const IID IID_IRoCmdTarget = {0x5B2E7C41, 0x3D6A, 0x4F1B, {0x9A, 0x42, 0x1C, 0x77, 0x0E, 0x51, 0x8D, 0x02}};

IMPLEMENT_DYNCREATE(CRoCmdTarget, CCmdTarget)

BEGIN_DISPATCH_MAP(CRoCmdTarget, CCmdTarget)
  DISP_METHOD("mGetProperty", mGetProperty, VT_VARIANT)
  DISP_FUNCTION("mSetProperty", mSetProperty, VT_BOOL, VTS(VT_BSTR, VT_VARIANT))
  DISP_METHOD("mGetPropertyIndex", mGetPropertyIndex, VT_VARIANT)
  DISP_FUNCTION("mSetPropertyIndex", mSetPropertyIndex, VT_BOOL, VTS(VT_BSTR, VT_I4, VT_VARIANT))
END_DISPATCH_MAP()

CRoCmdTarget::CRoCmdTarget() { EnableAutomation(); }

BOOL CRoCmdTarget::GetDispatchIID(IID* pIID) { return brask::CopyNamedIID(&IID_IRoCmdTarget, pIID); }

namespace {

const brask::DispEntry* OwnEntry(CCmdTarget* t, const char* name) {
  if (t == nullptr || name == nullptr) return nullptr;
  const brask::DispMap* map = t->GetDispatchMap();
  if (map == nullptr) return nullptr;
  return map->Resolve(map->FindOwn(name));
}

const VARIANT& Plain(const VARIANT& v) {
  return (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal != nullptr) ? *v.pvarVal : v;
}

// The index as an I4 variant; false when there is none.
bool IndexOf(const VARIANT& index, VARIANT* out) {
  const VARIANT& v = Plain(index);
  VariantInit(out);
  if (v.vt == VT_EMPTY || v.vt == VT_ERROR) return false;
  return SUCCEEDED(VariantChangeType(out, &v, 0, VT_I4));
}

bool Readable(VARTYPE vt) {
  switch (vt) {
    case VT_BOOL: case VT_I2: case VT_UI1: case VT_I4: case VT_BSTR: case VT_DISPATCH: case VT_R4: case VT_R8:
      return true;
    default:
      return false;
  }
}

}  // namespace

VARIANT CRoCmdTarget::sGetProperty(CCmdTarget* pTarget, const char* lpszName, const VARIANT& index) {
  VARIANT result;
  VariantInit(&result);
  const brask::DispEntry* e = OwnEntry(pTarget, lpszName);
  if (e == nullptr || e->get == nullptr || !Readable(e->vt) || e->params.size() > 1) return result;
  VARIANT idx;
  if (!IndexOf(index, &idx)) {
    idx.vt = VT_I4;
    idx.lVal = 0;
  }
  VARIANT* args[1] = {&idx};
  if (FAILED(brask::DispCall(pTarget, *e, false, args, UINT(e->params.size()), &result))) VariantInit(&result);
  return result;
}

int CRoCmdTarget::sSetProperty(CCmdTarget* pTarget, const char* lpszName, const VARIANT& value,
                               const VARIANT& index) {
  const brask::DispEntry* e = OwnEntry(pTarget, lpszName);
  if (e == nullptr || e->put == nullptr || e->params.size() > 1) return FALSE;
  const VARIANT& v = Plain(value);
  switch (v.vt) {
    case VT_BSTR: case VT_BOOL: case VT_I2: case VT_UI1: case VT_I4: case VT_DISPATCH: case VT_R4: case VT_R8:
      break;
    default:
      return FALSE;
  }
  switch (e->vt) {
    case VT_BOOL: case VT_UI1: case VT_I2: case VT_I4: case VT_DISPATCH: case VT_BSTR:
      break;
    default:
      return FALSE;  // floating properties are set through IDispatch
  }
  const bool refType = e->vt == VT_DISPATCH || e->vt == VT_BSTR || v.vt == VT_DISPATCH || v.vt == VT_BSTR;
  if (refType && e->vt != v.vt) return FALSE;
  VARIANT idx;
  if (!IndexOf(index, &idx)) {
    idx.vt = VT_I4;
    idx.lVal = 0;
  }
  VARIANT val = v;  // borrowed
  VARIANT* args[2];
  UINT n = 0;
  if (!e->params.empty()) args[n++] = &idx;
  args[n++] = &val;
  return SUCCEEDED(brask::DispCall(pTarget, *e, true, args, n, nullptr)) ? TRUE : FALSE;
}

VARIANT CRoCmdTarget::sInvoke(CCmdTarget* pTarget, const char* lpszName, int nArgs, const VARIANT* const* ppArgs) {
  VARIANT result;
  VariantInit(&result);
  if (pTarget == nullptr || lpszName == nullptr) return result;
  std::string name(lpszName, strnlen(lpszName, 127));
  bool put = false;
  if (const size_t at = name.find('@'); at != std::string::npos) {
    const std::string access = name.substr(at + 1);
    put = _mbsicmp(reinterpret_cast<const unsigned char*>(access.c_str()),
                   reinterpret_cast<const unsigned char*>("Put")) == 0 ||
          _mbsicmp(reinterpret_cast<const unsigned char*>(access.c_str()),
                   reinterpret_cast<const unsigned char*>("PropPut")) == 0;
    name.resize(at);
  }
  const brask::DispEntry* e = OwnEntry(pTarget, name.c_str());
  if (e == nullptr || (put ? e->put : e->get) == nullptr) return result;
  std::vector<VARTYPE> types = e->params;
  if (put) types.push_back(e->vt);
  // Each declared parameter takes the argument in its position, or empty.
  std::vector<VARIANT> args(types.size());
  std::vector<VARIANT*> ptrs(types.size());
  for (size_t i = 0; i < types.size(); ++i) {
    VariantInit(&args[i]);
    const VARIANT* a = (int(i) < nArgs && ppArgs != nullptr) ? ppArgs[i] : nullptr;
    if (a != nullptr) {
      const VARIANT& p = Plain(*a);
      if (types[i] != VT_BSTR || p.vt == VT_BSTR) args[i] = p;  // borrowed
    }
    if (types[i] != VT_BSTR && types[i] != VT_VARIANT && types[i] != VT_DISPATCH && args[i].vt != VT_EMPTY) {
      VARIANT probe;
      VariantInit(&probe);
      if (FAILED(VariantChangeType(&probe, &args[i], 0, types[i]))) VariantInit(&args[i]);  // 0 when it does not convert
      VariantClear(&probe);
    }
    if (types[i] == VT_BSTR && args[i].vt != VT_BSTR) {
      VariantInit(&args[i]);  // a string parameter given anything else receives ""
      args[i].vt = VT_LPSTR;
      args[i].pszVal = const_cast<char*>("");
    }
    ptrs[i] = &args[i];
  }
  HRESULT hr = brask::DispCall(pTarget, *e, put, ptrs.data(), UINT(ptrs.size()), put ? nullptr : &result);
  if (FAILED(hr) || put) {
    VariantClear(&result);
    VariantInit(&result);
  }
  return result;
}

VARIANT CRoCmdTarget::mGetProperty(const char* lpszName) {
  VARIANT none;
  VariantInit(&none);
  return sGetProperty(this, lpszName, none);
}

BOOL CRoCmdTarget::mSetProperty(const char* lpszName, const VARIANT& value) {
  VARIANT none;
  VariantInit(&none);
  return sSetProperty(this, lpszName, value, none);
}

VARIANT CRoCmdTarget::mGetPropertyIndex(const char* lpszName, LONG nIndex) {
  VARIANT idx;
  VariantInit(&idx);
  idx.vt = VT_I4;
  idx.lVal = nIndex;
  return sGetProperty(this, lpszName, idx);
}

BOOL CRoCmdTarget::mSetPropertyIndex(const char* lpszName, LONG nIndex, const VARIANT& value) {
  VARIANT idx;
  VariantInit(&idx);
  idx.vt = VT_I4;
  idx.lVal = nIndex;
  return sSetProperty(this, lpszName, value, idx);
}

// CRoDispatchDriver

long CRoDispatchDriver::GetIDsOfName(const char* lpszName) {
  if (m_lpDispatch == nullptr) return -9;
  BSTR name = brask::BstrFromMultiByte(lpszName != nullptr ? lpszName : "");
  LPOLESTR names[1] = {name};
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  SysFreeString(name);
  return FAILED(hr) ? -1 : long(id);
}

void CRoDispatchDriver::InvokeByNameV(const char* lpszName, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, va_list args) {
  if (m_lpDispatch == nullptr) return;
  const long id = GetIDsOfName(lpszName);
  if (id == -1) return;
  InvokeHelperV(DISPID(id), wFlags, vtRet, pvRet, pbParamInfo, args);
}

void CRoDispatchDriver::InvokeHelper(const char* lpszName, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                     const BYTE* pbParamInfo, ...) {
  va_list args;
  va_start(args, pbParamInfo);
  try {
    InvokeByNameV(lpszName, wFlags, vtRet, pvRet, pbParamInfo, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void CRoDispatchDriver::GetProperty(const char* lpszName, VARTYPE vtProp, void* pvProp) {
  InvokeHelper(lpszName, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
}

void CRoDispatchDriver::SetProperty(const char* lpszName, VARTYPE vtProp, ...) {
  // A by-reference value is passed as a pointer; a string as const char*.
  BYTE code = BYTE(vtProp & VT_TYPEMASK);
  if (vtProp & VT_BYREF) code = BYTE(code | VT_MFCBYREF);
  const BYTE params[2] = {code, 0};
  const WORD flags = vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  va_list args;
  va_start(args, vtProp);
  try {
    InvokeByNameV(lpszName, flags, VT_EMPTY, nullptr, params, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

HRESULT CRoDispatchDriver::GetActiveObject(REFCLSID clsid) {
  if (m_lpDispatch != nullptr && m_bAutoRelease) {
    m_lpDispatch->Release();
    m_lpDispatch = nullptr;
  }
  IUnknown* running = nullptr;
  HRESULT hr = ::GetActiveObject(clsid, nullptr, &running);
  if (FAILED(hr)) return hr;
  void* p = nullptr;
  hr = running->QueryInterface(IID_IDispatch, &p);
  if (SUCCEEDED(hr)) m_lpDispatch = static_cast<IDispatch*>(p);
  running->Release();
  return hr;
}

HRESULT CRoDispatchDriver::GetActiveObject(const char* lpszProgIdOrClsid) {
  if (lpszProgIdOrClsid == nullptr) return E_INVALIDARG;
  BSTR wide = brask::BstrFromMultiByte(lpszProgIdOrClsid);
  if (wide == nullptr) return HRESULT(0x80070000u | 87u);  // the text does not convert
  CLSID clsid{};
  const HRESULT hr = lpszProgIdOrClsid[0] == '{' ? CLSIDFromString(wide, &clsid) : CLSIDFromProgID(wide, &clsid);
  SysFreeString(wide);
  if (FAILED(hr)) return hr;
  return GetActiveObject(clsid);
}
