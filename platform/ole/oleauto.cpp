// VARIANT and BSTR.
#include "ole/oleauto.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "win/codepage.h"

namespace {

constexpr UINT kCp932 = 932;

// Layout: u32 byte length, the characters, a NUL character.
BSTR AllocBytes(const void* src, UINT bytes) {
  const size_t total = sizeof(uint32_t) + size_t(bytes) + sizeof(OLECHAR);
  auto* block = static_cast<unsigned char*>(std::malloc(total));
  if (block == nullptr) return nullptr;
  const uint32_t n = bytes;
  std::memcpy(block, &n, sizeof n);
  unsigned char* text = block + sizeof(uint32_t);
  if (src != nullptr) {
    std::memcpy(text, src, bytes);
  } else {
    std::memset(text, 0, bytes);
  }
  std::memset(text + bytes, 0, sizeof(OLECHAR));
  return reinterpret_cast<BSTR>(text);
}

size_t Length(const OLECHAR* p) {
  size_t n = 0;
  while (p[n] != 0) ++n;
  return n;
}

bool IsOwnedType(VARTYPE vt) { return vt == VT_BSTR; }

// Reads a whole text as a double ("." decimal separator, surrounding blanks allowed).
bool ParseDouble(const std::string& s, double* out) {
  const char* p = s.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(p, &end);
  if (end == p) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0' || !std::isfinite(d)) return false;
  *out = d;
  return true;
}

// The value of a variant as a double, for the numeric targets.
HRESULT ToDouble(const VARIANT& v, double* out) {
  switch (v.vt) {
    case VT_EMPTY: *out = 0; return S_OK;
    case VT_I1: *out = v.cVal; return S_OK;
    case VT_UI1: *out = v.bVal; return S_OK;
    case VT_I2: *out = v.iVal; return S_OK;
    case VT_UI2: *out = v.uiVal; return S_OK;
    case VT_I4: *out = v.lVal; return S_OK;
    case VT_UI4: *out = v.ulVal; return S_OK;
    case VT_INT: *out = v.intVal; return S_OK;
    case VT_UINT: *out = v.uintVal; return S_OK;
    case VT_R4: *out = v.fltVal; return S_OK;
    case VT_R8: *out = v.dblVal; return S_OK;
    case VT_DATE: *out = v.date; return S_OK;
    case VT_BOOL: *out = v.boolVal ? -1.0 : 0.0; return S_OK;
    case VT_BSTR:
      return ParseDouble(brask::MultiByteFromBstr(v.bstrVal), out) ? S_OK : DISP_E_TYPEMISMATCH;
    case VT_LPSTR:
      return v.pszVal != nullptr && ParseDouble(v.pszVal, out) ? S_OK : DISP_E_TYPEMISMATCH;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Integers round half away from zero, as automation conversions do for
// non-integral values (banker's rounding is not needed by any caller).
template <class T>
HRESULT ToInteger(double d, T* out) {
  const double r = std::nearbyint(d);
  if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
    return DISP_E_OVERFLOW;
  *out = static_cast<T>(r);
  return S_OK;
}

std::string FormatDouble(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  // The C locale is never switched process-wide, so "." is the separator.
  return buf;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) return nullptr;
  return AllocBytes(psz, UINT(Length(psz) * sizeof(OLECHAR)));
}

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) {
  if (pch == nullptr && cch == 0) return nullptr;
  if (cch > 0x7FFFFFF0u / sizeof(OLECHAR)) return nullptr;
  return AllocBytes(pch, UINT(cch * sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) {
  if (len > 0x7FFFFFF0u) return nullptr;
  return AllocBytes(psz, len);
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (pbstr == nullptr) return FALSE;
  BSTR fresh = SysAllocString(psz);
  if (psz != nullptr && fresh == nullptr) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

void SysFreeString(BSTR bstr) {
  if (bstr != nullptr) std::free(reinterpret_cast<unsigned char*>(bstr) - sizeof(uint32_t));
}

UINT SysStringByteLen(BSTR bstr) {
  if (bstr == nullptr) return 0;
  uint32_t n = 0;
  std::memcpy(&n, reinterpret_cast<unsigned char*>(bstr) - sizeof(uint32_t), sizeof n);
  return n;
}

UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }

void VariantInit(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return;
  std::memset(pvarg, 0, sizeof *pvarg);
  pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  if (pvarg->vt == VT_BSTR) SysFreeString(pvarg->bstrVal);
  if ((pvarg->vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY) {
    HRESULT hr = SafeArrayDestroy(pvarg->parray);
    if (FAILED(hr)) return hr;
  }
  if ((pvarg->vt == VT_UNKNOWN || pvarg->vt == VT_DISPATCH) && pvarg->punkVal != nullptr) pvarg->punkVal->Release();
  VariantInit(pvarg);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  VARIANT copy = *pvargSrc;
  if (IsOwnedType(pvargSrc->vt) && pvargSrc->bstrVal != nullptr) {
    copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvargSrc->bstrVal),
                                         SysStringByteLen(pvargSrc->bstrVal));
    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
  }
  if ((pvargSrc->vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY) {
    HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
    if (FAILED(hr)) return hr;
  }
  if ((pvargSrc->vt == VT_UNKNOWN || pvargSrc->vt == VT_DISPATCH) && pvargSrc->punkVal != nullptr)
    pvargSrc->punkVal->AddRef();
  VariantClear(pvargDest);
  *pvargDest = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (pvarDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
  if (pvargSrc->byref == nullptr) return E_INVALIDARG;
  VARIANT plain;
  VariantInit(&plain);
  const VARTYPE base = VARTYPE(pvargSrc->vt & ~VT_BYREF);
  switch (base) {
    case VT_VARIANT: return VariantCopy(pvarDest, pvargSrc->pvarVal);
    case VT_I4: plain.lVal = *pvargSrc->plVal; break;
    case VT_R8: plain.dblVal = *pvargSrc->pdblVal; break;
    case VT_BSTR: plain.bstrVal = *pvargSrc->pbstrVal; break;
    case VT_BOOL: plain.boolVal = *static_cast<const VARIANT_BOOL*>(pvargSrc->byref); break;
    case VT_I2: plain.iVal = *static_cast<const SHORT*>(pvargSrc->byref); break;
    default: return DISP_E_BADVARTYPE;
  }
  plain.vt = base;
  return VariantCopy(pvarDest, &plain);
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT, VARTYPE vt) {
  if (pvargDest == nullptr || pvarSrc == nullptr) return E_INVALIDARG;
  if (pvarSrc->vt & VT_BYREF) {
    VARIANT plain;
    VariantInit(&plain);
    HRESULT hr = VariantCopyInd(&plain, pvarSrc);
    if (hr == S_OK) hr = VariantChangeType(pvargDest, &plain, 0, vt);
    VariantClear(&plain);
    return hr;
  }
  if (pvarSrc->vt == vt) return VariantCopy(pvargDest, pvarSrc);
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = S_OK;
  if (vt == VT_BSTR) {
    std::string text;
    if (pvarSrc->vt == VT_LPSTR) {
      text = pvarSrc->pszVal != nullptr ? pvarSrc->pszVal : "";
    } else if (pvarSrc->vt == VT_BOOL) {
      text = pvarSrc->boolVal ? "True" : "False";
    } else if (pvarSrc->vt == VT_EMPTY) {
      text.clear();
    } else {
      double d = 0;
      if ((hr = ToDouble(*pvarSrc, &d)) != S_OK) return hr;
      text = FormatDouble(d);
    }
    out.bstrVal = brask::BstrFromMultiByte(text.c_str());
    if (out.bstrVal == nullptr) return E_OUTOFMEMORY;
  } else if (vt == VT_EMPTY) {
  } else {
    double d = 0;
    if ((hr = ToDouble(*pvarSrc, &d)) != S_OK) return hr;
    switch (vt) {
      case VT_I1: hr = ToInteger(d, &out.cVal); break;
      case VT_UI1: hr = ToInteger(d, &out.bVal); break;
      case VT_I2: hr = ToInteger(d, &out.iVal); break;
      case VT_UI2: hr = ToInteger(d, &out.uiVal); break;
      case VT_I4: hr = ToInteger(d, &out.lVal); break;
      case VT_UI4: hr = ToInteger(d, &out.ulVal); break;
      case VT_INT: hr = ToInteger(d, &out.intVal); break;
      case VT_UINT: hr = ToInteger(d, &out.uintVal); break;
      case VT_R4:
        if (std::fabs(d) > double(std::numeric_limits<float>::max())) return DISP_E_OVERFLOW;
        out.fltVal = float(d);
        break;
      case VT_R8: out.dblVal = d; break;
      case VT_DATE: out.date = d; break;
      case VT_BOOL: out.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
      default: return DISP_E_TYPEMISMATCH;
    }
    if (hr != S_OK) return hr;
  }
  out.vt = vt;
  VariantClear(pvargDest);
  *pvargDest = out;
  return S_OK;
}

namespace brask {

BSTR BstrFromMultiByte(const char* psz) {
  if (psz == nullptr) return nullptr;
  const int len = int(std::strlen(psz));
  if (len == 0) return SysAllocStringLen(u"", 0);
  const int n = MultiByteToWideChar(kCp932, 0, psz, len, nullptr, 0);
  if (n <= 0) return nullptr;
  BSTR b = SysAllocStringLen(nullptr, UINT(n));
  if (b == nullptr) return nullptr;
  MultiByteToWideChar(kCp932, 0, psz, len, b, n);
  return b;
}

std::string MultiByteFromBstr(BSTR bstr) {
  const int len = int(SysStringLen(bstr));
  if (len == 0) return std::string();
  const int n = WideCharToMultiByte(kCp932, 0, bstr, len, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(kCp932, 0, bstr, len, s.data(), n, nullptr, nullptr);
  return s;
}

}  // namespace brask

// ---- Interface ids and arrays ----

const IID IID_NULL = {0x00000000, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumVARIANT = {0x00020404, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace oleauto_array {

// Every array is allocated behind a small head that keeps its element type.
struct Head {
  VARTYPE vt;
  uint16_t pad[7];
};
static_assert(sizeof(Head) == 16);

Head* HeadOf(SAFEARRAY* psa) { return reinterpret_cast<Head*>(reinterpret_cast<unsigned char*>(psa) - sizeof(Head)); }

ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_R8:
    case VT_DATE:
    case 6:    // currency
    case 20:   // 64-bit integer
    case 21:   // 64-bit unsigned integer
      return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

// Total element count; false when a product overflows.
bool CountOf(const SAFEARRAY* psa, size_t* out) {
  size_t n = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    const size_t c = psa->rgsabound[i].cElements;
    if (c != 0 && n > std::numeric_limits<size_t>::max() / c) return false;
    n *= c;
  }
  *out = n;
  return true;
}

// Frees what one element owns and zeroes it.
void ClearElement(VARTYPE vt, void* p) {
  switch (vt) {
    case VT_BSTR: SysFreeString(*static_cast<BSTR*>(p)); *static_cast<BSTR*>(p) = nullptr; break;
    case VT_VARIANT: VariantClear(static_cast<VARIANT*>(p)); break;
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown*& unk = *static_cast<IUnknown**>(p);
      if (unk) unk->Release();
      unk = nullptr;
      break;
    }
    default: break;
  }
}

// Copies one element from src to dst (dst holds nothing owned).
HRESULT CopyElement(VARTYPE vt, void* dst, const void* src, ULONG size) {
  switch (vt) {
    case VT_BSTR: {
      BSTR s = *static_cast<const BSTR*>(src);
      BSTR c = s ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s)) : nullptr;
      if (s && !c) return E_OUTOFMEMORY;
      *static_cast<BSTR*>(dst) = c;
      return S_OK;
    }
    case VT_VARIANT:
      VariantInit(static_cast<VARIANT*>(dst));
      return VariantCopy(static_cast<VARIANT*>(dst), static_cast<const VARIANT*>(src));
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* unk = *static_cast<IUnknown* const*>(src);
      if (unk) unk->AddRef();
      *static_cast<IUnknown**>(dst) = unk;
      return S_OK;
    }
    default: std::memcpy(dst, src, size); return S_OK;
  }
}

// The address of an element; null when an index is outside its bounds.
void* ElementAt(SAFEARRAY* psa, const LONG* idx) {
  // Column order: the leftmost dimension (the last index given) varies fastest.
  size_t offset = 0, stride = 1;
  for (int i = psa->cDims - 1; i >= 0; --i) {
    const int64_t rel = int64_t(idx[i]) - psa->rgsabound[i].lLbound;
    if (rel < 0 || rel >= int64_t(psa->rgsabound[i].cElements)) return nullptr;
    offset += size_t(rel) * stride;
    stride *= psa->rgsabound[i].cElements;
  }
  return static_cast<unsigned char*>(psa->pvData) + offset * psa->cbElements;
}

}  // namespace oleauto_array

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  using namespace oleauto_array;
  const ULONG size = ElementSize(vt);
  if (size == 0 || cDims == 0 || cDims > 60 || rgsabound == nullptr) return nullptr;
  const size_t bytes = sizeof(Head) + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<unsigned char*>(std::calloc(1, bytes));
  if (block == nullptr) return nullptr;
  reinterpret_cast<Head*>(block)->vt = vt;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + sizeof(Head));
  psa->cDims = static_cast<USHORT>(cDims);
  psa->cbElements = size;
  for (UINT i = 0; i < cDims; ++i) psa->rgsabound[i] = rgsabound[cDims - 1 - i];
  size_t count = 0;
  if (!CountOf(psa, &count) || count > std::numeric_limits<size_t>::max() / size) {
    std::free(block);
    return nullptr;
  }
  if (count > 0) {
    psa->pvData = std::calloc(count, size);
    if (psa->pvData == nullptr) {
      std::free(block);
      return nullptr;
    }
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND b{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  using namespace oleauto_array;
  if (psa == nullptr) return S_OK;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  size_t count = 0;
  CountOf(psa, &count);
  const VARTYPE vt = HeadOf(psa)->vt;
  for (size_t i = 0; psa->pvData && i < count; ++i)
    ClearElement(vt, static_cast<unsigned char*>(psa->pvData) + i * psa->cbElements);
  std::free(psa->pvData);
  std::free(HeadOf(psa));
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (psa == nullptr || pvt == nullptr) return E_INVALIDARG;
  *pvt = oleauto_array::HeadOf(psa)->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (psa == nullptr || plLbound == nullptr) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (psa == nullptr || plUbound == nullptr) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(int64_t(b.lLbound) + int64_t(b.cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  using namespace oleauto_array;
  if (psa == nullptr || rgIndices == nullptr || pv == nullptr) return E_INVALIDARG;
  void* at = ElementAt(psa, rgIndices);
  if (at == nullptr) return DISP_E_BADINDEX;
  return CopyElement(HeadOf(psa)->vt, pv, at, psa->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  using namespace oleauto_array;
  if (psa == nullptr || rgIndices == nullptr) return E_INVALIDARG;
  void* at = ElementAt(psa, rgIndices);
  if (at == nullptr) return DISP_E_BADINDEX;
  const VARTYPE vt = HeadOf(psa)->vt;
  const bool byValue = vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH;
  if (pv == nullptr && !byValue) return E_INVALIDARG;
  std::vector<unsigned char> fresh(psa->cbElements, 0);
  const void* src = byValue ? static_cast<const void*>(&pv) : pv;
  HRESULT hr = CopyElement(vt, fresh.data(), src, psa->cbElements);
  if (FAILED(hr)) return hr;
  ClearElement(vt, at);
  std::memcpy(at, fresh.data(), psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (psa == nullptr || ppvData == nullptr) return E_INVALIDARG;
  ++psa->cLocks;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  using namespace oleauto_array;
  if (ppsaOut == nullptr) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (psa == nullptr) return S_OK;
  std::vector<SAFEARRAYBOUND> bounds(psa->cDims);
  for (USHORT i = 0; i < psa->cDims; ++i) bounds[i] = psa->rgsabound[psa->cDims - 1 - i];
  const VARTYPE vt = HeadOf(psa)->vt;
  SAFEARRAY* copy = SafeArrayCreate(vt, psa->cDims, bounds.data());
  if (copy == nullptr) return E_OUTOFMEMORY;
  size_t count = 0;
  CountOf(psa, &count);
  for (size_t i = 0; i < count; ++i) {
    HRESULT hr = CopyElement(vt, static_cast<unsigned char*>(copy->pvData) + i * psa->cbElements,
                             static_cast<unsigned char*>(psa->pvData) + i * psa->cbElements, psa->cbElements);
    if (FAILED(hr)) {
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}
