#include "base/roVariant.h"

#include <climits>
#include <cmath>
#include <vector>

#include "win/winlocale.h"

namespace roVariant_detail {

// Nested script arrays deeper than this are stored as they come.
constexpr int kMaxNesting = 32;
// Items counted from one enumerator at most.
constexpr ULONG kMaxItems = 1u << 24;

// The value truncated toward zero as a 64-bit integer; false for NaN or a
// value beyond the 64-bit range, which no integer type can take.
bool Truncated(double v, int64_t* out) {
  if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) return false;
  *out = static_cast<int64_t>(std::trunc(v));
  return true;
}

// Truncated toward zero into an int, saturating at its range (NaN gives 0).
int ToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

VARTYPE BaseType(const VARIANT* v) { return static_cast<VARTYPE>(v->vt & VT_TYPEMASK); }

bool IsPlainReference(const VARIANT* v) {
  return v != nullptr && (v->vt & VT_BYREF) && !(v->vt & VT_ARRAY) && v->byref != nullptr;
}

// Element i of a one-dimensional array as a double; false when a variant
// element cannot be converted (the reading stops there).
bool ElementValue(SAFEARRAY* sa, VARTYPE vt, LONG index, double* out) {
  *out = 0;
  switch (vt) {
    case VT_I2: {
      SHORT v = 0;
      if (FAILED(SafeArrayGetElement(sa, &index, &v))) return false;
      *out = v;
      return true;
    }
    case VT_I4: {
      LONG v = 0;
      if (FAILED(SafeArrayGetElement(sa, &index, &v))) return false;
      *out = v;
      return true;
    }
    case VT_R4: {
      float v = 0;
      if (FAILED(SafeArrayGetElement(sa, &index, &v))) return false;
      *out = v;
      return true;
    }
    case VT_R8: {
      double v = 0;
      if (FAILED(SafeArrayGetElement(sa, &index, &v))) return false;
      *out = v;
      return true;
    }
    case VT_VARIANT: {
      VARIANT v, n;
      VariantInit(&v);
      VariantInit(&n);
      if (FAILED(SafeArrayGetElement(sa, &index, &v))) return false;
      bool ok = true;
      if (v.vt == VT_R8) {
        *out = v.dblVal;
      } else if (v.vt == VT_R4) {
        *out = v.fltVal;
      } else if (v.vt != VT_BSTR) {
        ok = SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4));
        if (ok) *out = n.lVal;
      }
      VariantClear(&v);
      VariantClear(&n);
      return ok;
    }
    default: return true;  // strings and other types give 0
  }
}

SAFEARRAY* JsArray(IDispatch* disp, int depth) {
  if (disp == nullptr || depth > kMaxNesting) return nullptr;
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  HRESULT hr = disp->Invoke(DISPID_NEWENUM, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                            nullptr, nullptr);
  if (FAILED(hr)) {
    VARIANT unk;
    VariantInit(&unk);
    hr = VariantChangeType(&unk, &result, 0, VT_UNKNOWN);
    VariantClear(&result);
    result = unk;
    if (FAILED(hr)) return nullptr;
  }
  IEnumVARIANT* items = nullptr;
  if ((result.vt == VT_UNKNOWN || result.vt == VT_DISPATCH) && result.punkVal != nullptr)
    result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&items));
  VariantClear(&result);
  if (items == nullptr) return nullptr;

  auto fetch = [items](VARIANT* item) {
    VariantInit(item);
    ULONG got = 0;
    if (items->Next(1, item, &got) == S_OK && got == 1 && item->vt != VT_EMPTY) return true;
    VariantClear(item);
    return false;
  };
  ULONG count = 0;
  for (VARIANT item; count < kMaxItems && fetch(&item); ++count) VariantClear(&item);
  items->Reset();
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, count);
  for (LONG i = 0; sa != nullptr && ULONG(i) < count; ++i) {
    VARIANT item;
    if (!fetch(&item)) break;
    if (item.vt == VT_DISPATCH) {
      if (SAFEARRAY* nested = JsArray(item.pdispVal, depth + 1)) {
        VariantClear(&item);
        item.vt = VT_ARRAY | VT_VARIANT;
        item.parray = nested;
      }
    }
    SafeArrayPutElement(sa, &i, &item);
    VariantClear(&item);
  }
  items->Release();
  return sa;
}

}  // namespace roVariant_detail

extern "C" int vtSetVariantDouble(VARIANT* pVar, double value) {
  using namespace roVariant_detail;
  if (!IsPlainReference(pVar)) return 0;
  int64_t whole = 0;
  switch (BaseType(pVar)) {
    case VT_I2:
      if (!Truncated(value, &whole)) return 0;
      *pVar->piVal = static_cast<SHORT>(static_cast<uint16_t>(whole));
      return 1;
    case VT_I4:
      if (!Truncated(value, &whole)) return 0;
      *pVar->plVal = static_cast<LONG>(static_cast<uint32_t>(whole));
      return 1;
    case VT_R4: *pVar->pfltVal = static_cast<float>(value); return 1;
    case VT_R8: *pVar->pdblVal = value; return 1;
    case VT_BOOL:
      if (!Truncated(value, &whole)) return 0;
      *pVar->pboolVal = whole != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      return 1;
    case VT_VARIANT:
      VariantClear(pVar->pvarVal);
      pVar->pvarVal->vt = VT_R8;
      pVar->pvarVal->dblVal = value;
      return 1;
    default: return 0;
  }
}

extern "C" int vtSetVariantInt(VARIANT* pVar, int value) {
  using namespace roVariant_detail;
  if (!IsPlainReference(pVar)) return 0;
  switch (BaseType(pVar)) {
    case VT_I2: *pVar->piVal = static_cast<SHORT>(static_cast<uint16_t>(value)); return 1;
    case VT_I4: *pVar->plVal = value; return 1;
    case VT_R4: *pVar->pfltVal = static_cast<float>(value); return 1;
    case VT_R8: *pVar->pdblVal = value; return 1;
    case VT_BOOL: *pVar->pboolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE; return 1;
    case VT_VARIANT:
      VariantClear(pVar->pvarVal);
      pVar->pvarVal->vt = VT_I4;
      pVar->pvarVal->lVal = value;
      return 1;
    default: return 0;
  }
}

extern "C" int vtSetVariantString(VARIANT var, const char* text) {
  using namespace roVariant_detail;
  if (!IsPlainReference(&var)) return 0;
  const VARTYPE base = BaseType(&var);
  if (base != VT_BSTR && base != VT_VARIANT) return 0;
  BSTR s = brask::BstrFromMultiByte(text ? text : "");
  if (s == nullptr) return 0;
  if (base == VT_BSTR) {
    SysFreeString(*var.pbstrVal);
    *var.pbstrVal = s;
  } else {
    VariantClear(var.pvarVal);
    var.pvarVal->vt = VT_BSTR;
    var.pvarVal->bstrVal = s;
  }
  return 1;
}

extern "C" int vtGetArrayValue(VARIANT* pVar, int kind, void* pArray) {
  using namespace roVariant_detail;
  if (pVar == nullptr) return -1;
  const VARIANT* v = pVar;
  for (int hops = 0; hops < 2 && v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr; ++hops) v = v->pvarVal;
  SAFEARRAY* sa = nullptr;
  SAFEARRAY* owned = nullptr;
  VARTYPE vt = VT_EMPTY;
  if (v->vt & VT_ARRAY) {
    sa = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
    vt = BaseType(v);
  } else if (v->vt == VT_DISPATCH) {
    sa = owned = JsArray(v->pdispVal, 0);
    vt = VT_VARIANT;
  }
  if (sa == nullptr) return -1;
  int result = -1;
  if (SafeArrayGetDim(sa) != 1) {
    result = -2;
  } else if ((kind == VTARRAY_DOUBLE || kind == VTARRAY_DOUBLE2 || kind == VTARRAY_INT) && pArray != nullptr) {
    LONG lb = 0, ub = -1;
    SafeArrayGetLBound(sa, 1, &lb);
    SafeArrayGetUBound(sa, 1, &ub);
    const int count = static_cast<int>(int64_t(ub) - lb + 1);
    std::vector<double> values(static_cast<size_t>(count > 0 ? count : 0), 0.0);
    for (int i = 0; i < count; ++i)
      if (!ElementValue(sa, vt, static_cast<LONG>(lb + i), &values[size_t(i)])) break;
    if (kind == VTARRAY_INT) {
      auto* out = static_cast<CRoVtIntArray*>(pArray);
      if (out->GetSize() < count) out->SetSize(count);
      for (int i = 0; i < count; ++i) out->SetAt(i, ToInt(values[size_t(i)]));
    } else {
      auto* out = static_cast<CRoVtDoubleArray*>(pArray);
      if (out->GetSize() < count) out->SetSize(count);
      for (int i = 0; i < count; ++i) out->SetAt(i, values[size_t(i)]);
    }
    result = count;
  }
  if (owned != nullptr) SafeArrayDestroy(owned);
  return result;
}

extern "C" int vtSetArrayValue(VARIANT* pVar, int kind, void* pArray) {
  if (pVar == nullptr) return 0;
  VariantInit(pVar);
  const int base = kind & 0xFFF;
  const bool ofVariants = (kind & VTARRAY_OF_VARIANTS) != 0;
  if ((base != VTARRAY_DOUBLE && base != VTARRAY_DOUBLE2 && base != VTARRAY_INT) || pArray == nullptr) return 0;
  const bool ints = base == VTARRAY_INT;
  const INT_PTR count =
      ints ? static_cast<CRoVtIntArray*>(pArray)->GetSize() : static_cast<CRoVtDoubleArray*>(pArray)->GetSize();
  if (count <= 0 || count > INT_MAX) return 0;
  const VARTYPE element = ofVariants ? VT_VARIANT : (ints ? VT_I4 : VT_R8);
  SAFEARRAY* sa = SafeArrayCreateVector(element, 0, static_cast<ULONG>(count));
  if (sa == nullptr) return 0;
  void* data = nullptr;
  SafeArrayAccessData(sa, &data);
  for (INT_PTR i = 0; i < count; ++i) {
    const int n = ints ? static_cast<CRoVtIntArray*>(pArray)->GetAt(i) : 0;
    const double d = ints ? 0.0 : static_cast<CRoVtDoubleArray*>(pArray)->GetAt(i);
    if (ofVariants) {
      VARIANT& v = static_cast<VARIANT*>(data)[i];
      v.vt = ints ? VT_I4 : VT_R8;
      if (ints) v.lVal = n;
      else v.dblVal = d;
    } else if (ints) {
      static_cast<LONG*>(data)[i] = n;
    } else {
      static_cast<double*>(data)[i] = d;
    }
  }
  SafeArrayUnaccessData(sa);
  pVar->vt = VT_ARRAY | element;
  pVar->parray = sa;
  return 1;
}

extern "C" SAFEARRAY* vtJsArrayToSafeArray(IDispatch* pDisp) { return roVariant_detail::JsArray(pDisp, 0); }
