#include "ole/dbus/dbuswire.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace brask::dbus {

int64_t Get64(const VARIANT& v) {
  int64_t bits;
  std::memcpy(&bits, &v.dblVal, sizeof bits);
  return bits;
}
void Set64(VARIANT* v, int64_t bits) { std::memcpy(&v->dblVal, &bits, sizeof bits); }

WireValue WireValue::Int(char type, int64_t v) {
  WireValue w;
  w.type = type;
  w.i = v;
  return w;
}
WireValue WireValue::Double(double v) {
  WireValue w;
  w.type = 'd';
  w.d = v;
  return w;
}
WireValue WireValue::Str(char type, std::string v) {
  WireValue w;
  w.type = type;
  w.s = std::move(v);
  return w;
}
WireValue WireValue::Var(WireValue inner) {
  WireValue w;
  w.type = 'v';
  w.items.push_back(std::move(inner));
  return w;
}
WireValue WireValue::Struct(std::vector<WireValue> fields) {
  WireValue w;
  w.type = 'r';
  w.items = std::move(fields);
  return w;
}
WireValue WireValue::Array(std::string elem, std::vector<WireValue> items) {
  WireValue w;
  w.type = 'a';
  w.elem = std::move(elem);
  w.items = std::move(items);
  return w;
}

std::string WireValue::Signature() const {
  switch (type) {
    case 'a': return "a" + elem;
    case 'r': {
      std::string s = "(";
      for (const WireValue& f : items) s += f.Signature();
      return s + ")";
    }
    default: return std::string(1, type);
  }
}

bool WireBudget::Take(size_t nBytes, size_t nElements) {
  if (nBytes > WireLimits::kMaxBytes - bytes || nElements > WireLimits::kMaxElements - elements) return false;
  bytes += nBytes;
  elements += nElements;
  return true;
}

bool Utf8ToBstr(const std::string& utf8, BSTR* out) {
  std::u16string w;
  w.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    uint32_t c = p[i];
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > n) return false;
    if (len > 1) {
      c &= 0xFFu >> (len + 1);
      for (size_t k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) return false;
        c = (c << 6) | (p[i + k] & 0x3F);
      }
      static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      w.push_back(char16_t(0xD800 + (c >> 10)));
      w.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
      w.push_back(char16_t(c));
    }
    i += len;
  }
  *out = SysAllocStringLen(w.empty() ? u"" : w.data(), UINT(w.size()));
  return *out != nullptr;
}

std::string BstrToUtf8(BSTR b) {
  std::string s;
  const UINT n = SysStringLen(b);
  s.reserve(n);
  for (UINT i = 0; i < n; ++i) {
    uint32_t c = b[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && b[i + 1] >= 0xDC00 && b[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (b[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      s.push_back(char(c));
    } else if (c < 0x800) {
      s.push_back(char(0xC0 | (c >> 6)));
      s.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      s.push_back(char(0xE0 | (c >> 12)));
      s.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      s.push_back(char(0x80 | (c & 0x3F)));
    } else {
      s.push_back(char(0xF0 | (c >> 18)));
      s.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      s.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      s.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return s;
}

namespace {

bool IsArrayElementType(VARTYPE t) {
  switch (t) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT: case VT_UINT:
    case kVtI8: case kVtUI8: case kVtCy: case VT_R4: case VT_R8: case VT_DATE: case VT_BOOL: case VT_ERROR:
    case VT_BSTR: case VT_DISPATCH: case VT_VARIANT:
      return true;
    default:
      return false;
  }
}

// Bytes of a scalar held by reference.
size_t ScalarSize(VARTYPE t) {
  switch (t) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case kVtI8: case kVtUI8: case kVtCy: case VT_R8: case VT_DATE: return 8;
    default: return 4;
  }
}

// The D-Bus type of a scalar VARTYPE; 0 for none.
char WireTypeOf(VARTYPE t) {
  switch (t) {
    case VT_EMPTY: case VT_NULL: case VT_UI1: return 'y';
    case VT_I1: case VT_I2: return 'n';
    case VT_UI2: return 'q';
    case VT_I4: case VT_INT: case VT_ERROR: return 'i';
    case VT_UI4: case VT_UINT: return 'u';
    case kVtI8: case kVtCy: return 'x';
    case kVtUI8: return 't';
    case VT_R4: case VT_R8: case VT_DATE: return 'd';
    case VT_BOOL: return 'b';
    case VT_BSTR: return 's';
    case VT_DISPATCH: case VT_UNKNOWN: return 'o';
    default: return 0;
  }
}

struct Decoder {
  WireObjects* objects;
  WireBudget* budget;
  std::string* why;

  HRESULT Fail(HRESULT hr, const char* text) {
    if (why != nullptr && why->empty()) *why = text;
    return hr;
  }

  // The (qv) inside a 'v': the type and the value node.
  HRESULT Unwrap(const WireValue& w, VARTYPE* vt, const WireValue** value) {
    if (w.type != 'v' || w.items.size() != 1) return Fail(DISP_E_TYPEMISMATCH, "a value is not a variant");
    const WireValue& st = w.items[0];
    if (st.type != 'r' || st.items.size() != 2 || st.items[0].type != 'q' || st.items[1].type != 'v' ||
        st.items[1].items.size() != 1)
      return Fail(DISP_E_TYPEMISMATCH, "a variant does not hold (qv)");
    *vt = VARTYPE(st.items[0].i);
    *value = &st.items[1].items[0];
    return S_OK;
  }

  HRESULT Scalar(VARTYPE t, const WireValue& p, VARIANT* out) {
    const char want = WireTypeOf(t);
    if (want == 0) return Fail(DISP_E_BADVARTYPE, "an unknown variant type");
    if (t == VT_EMPTY || t == VT_NULL) {
      out->vt = t;
      return S_OK;
    }
    if (p.type != want) return Fail(DISP_E_TYPEMISMATCH, "a value of the wrong D-Bus type");
    VARIANT v;
    VariantInit(&v);
    switch (t) {
      case VT_I1:
        if (p.i < -128 || p.i > 127) return Fail(DISP_E_OVERFLOW, "an I1 out of range");
        v.cVal = CHAR(p.i);
        break;
      case VT_UI1: v.bVal = BYTE(p.i); break;
      case VT_I2: v.iVal = SHORT(p.i); break;
      case VT_UI2: v.uiVal = USHORT(p.i); break;
      case VT_I4: v.lVal = LONG(p.i); break;
      case VT_INT: v.intVal = INT(p.i); break;
      case VT_ERROR: v.scode = SCODE(p.i); break;
      case VT_UI4: v.ulVal = ULONG(p.i); break;
      case VT_UINT: v.uintVal = UINT(p.i); break;
      case kVtI8: Set64(&v, p.i); break;
      case kVtCy: Set64(&v, p.i); break;
      case kVtUI8: Set64(&v, p.i); break;
      case VT_R4:
        if (std::isfinite(p.d) && std::fabs(p.d) > FLT_MAX) return Fail(DISP_E_OVERFLOW, "an R4 out of range");
        v.fltVal = float(p.d);
        break;
      case VT_R8: v.dblVal = p.d; break;
      case VT_DATE: v.date = p.d; break;
      case VT_BOOL: v.boolVal = p.i ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_BSTR:
        if (p.s.size() > WireLimits::kMaxString || !budget->Take(p.s.size() * 2 + 8, 0))
          return Fail(E_OUTOFMEMORY, "a string beyond the limit");
        if (!Utf8ToBstr(p.s, &v.bstrVal)) return Fail(DISP_E_TYPEMISMATCH, "a string that is no UTF-8");
        break;
      case VT_UNKNOWN:
        if (p.s == "/") {
          v.punkVal = nullptr;
        } else {
          if (objects == nullptr) return Fail(DISP_E_TYPEMISMATCH, "an object where none can be");
          HRESULT hr = objects->EnumFromPath(p.s, &v.punkVal);
          if (FAILED(hr)) return Fail(hr, "an enumerator path never issued");
        }
        break;
      case VT_DISPATCH:
        if (p.s == "/") {
          v.pdispVal = nullptr;
        } else {
          if (objects == nullptr) return Fail(DISP_E_TYPEMISMATCH, "an object where none can be");
          HRESULT hr = objects->FromPath(p.s, &v.pdispVal);
          if (FAILED(hr)) return Fail(hr, "an object path never issued");
        }
        break;
      default: return Fail(DISP_E_BADVARTYPE, "an unknown variant type");
    }
    v.vt = t;
    *out = v;
    return S_OK;
  }

  HRESULT Array(VARTYPE elemType, const WireValue& p, int depth, VARIANT* out) {
    if (!IsArrayElementType(elemType)) return Fail(DISP_E_BADVARTYPE, "an array of an unknown type");
    if (p.type != 'r' || p.items.size() != 2 || p.items[0].type != 'a' || p.items[0].elem != "i" ||
        p.items[1].type != 'a' || p.items[1].elem != "v")
      return Fail(DISP_E_TYPEMISMATCH, "an array that is not (aiav)");
    const auto& bounds = p.items[0].items;
    const auto& elems = p.items[1].items;
    const size_t nDims = bounds.size() / 2;
    if (bounds.size() % 2 != 0 || nDims == 0 || nDims > WireLimits::kMaxDims)
      return Fail(DISP_E_TYPEMISMATCH, "an array with a wrong number of dimensions");
    std::vector<SAFEARRAYBOUND> b(nDims);
    size_t count = 1;
    for (size_t k = 0; k < nDims; ++k) {
      if (bounds[2 * k].type != 'i' || bounds[2 * k + 1].type != 'i' || bounds[2 * k + 1].i < 0)
        return Fail(DISP_E_TYPEMISMATCH, "an array with wrong bounds");
      b[k].lLbound = LONG(bounds[2 * k].i);
      b[k].cElements = ULONG(bounds[2 * k + 1].i);
      if (b[k].cElements > WireLimits::kMaxElements) return Fail(E_OUTOFMEMORY, "an array beyond the limit");
      count *= b[k].cElements;
      if (count > WireLimits::kMaxElements) return Fail(E_OUTOFMEMORY, "an array beyond the limit");
    }
    if (count != elems.size()) return Fail(DISP_E_TYPEMISMATCH, "an array whose elements do not fill its bounds");
    if (!budget->Take(count * 16 + 64, count)) return Fail(E_OUTOFMEMORY, "a message beyond the limit");
    SAFEARRAY* psa = SafeArrayCreate(elemType, UINT(nDims), b.data());
    if (psa == nullptr) return Fail(E_OUTOFMEMORY, "an array could not be made");
    auto* data = static_cast<unsigned char*>(psa->pvData);
    const ULONG size = psa->cbElements;
    for (size_t k = 0; k < count; ++k) {
      VARIANT e;
      VariantInit(&e);
      HRESULT hr = Decode(elems[k], depth + 1, &e, nullptr);
      if (SUCCEEDED(hr) && elemType != VT_VARIANT && e.vt != elemType) {
        VariantClear(&e);
        hr = Fail(DISP_E_TYPEMISMATCH, "an array element of another type");
      }
      if (FAILED(hr)) {
        SafeArrayDestroy(psa);
        return hr;
      }
      unsigned char* slot = data + k * size;
      if (elemType == VT_VARIANT)
        std::memcpy(slot, &e, sizeof e);  // the array takes the element over
      else
        std::memcpy(slot, &e.lVal, size);  // a scalar, a BSTR or an interface, taken over
    }
    out->vt = VARTYPE(VT_ARRAY | elemType);
    out->parray = psa;
    return S_OK;
  }

  HRESULT Decode(const WireValue& w, int depth, VARIANT* out, VARTYPE* pRefType) {
    if (depth > WireLimits::kMaxDepth) return Fail(E_OUTOFMEMORY, "values nested too deep");
    VARTYPE vt = 0;
    const WireValue* p = nullptr;
    HRESULT hr = Unwrap(w, &vt, &p);
    if (FAILED(hr)) return hr;
    if (pRefType != nullptr) *pRefType = 0;
    if (vt & VT_BYREF) {
      if (pRefType == nullptr) return Fail(DISP_E_TYPEMISMATCH, "a reference where a value must be");
      vt = VARTYPE(vt & ~VT_BYREF);
      *pRefType = vt;
      if (vt == VT_EMPTY || vt == VT_NULL || vt == VT_UNKNOWN)
        return Fail(DISP_E_BADVARTYPE, "a reference to nothing or to an enumerator");
      if (vt == VT_VARIANT) return Decode(*p, depth + 1, out, nullptr);
      if (vt & VT_ARRAY) return Fail(DISP_E_BADVARTYPE, "a reference to an array");
    }
    if (vt & VT_ARRAY) {
      if (vt & ~(VT_ARRAY | VT_TYPEMASK)) return Fail(DISP_E_BADVARTYPE, "an unknown variant type");
      return Array(VARTYPE(vt & VT_TYPEMASK), *p, depth, out);
    }
    return Scalar(vt, *p, out);
  }
};

WireValue Tagged(VARTYPE vt, WireValue value) {
  return WireValue::Var(WireValue::Struct({WireValue::Int('q', vt), WireValue::Var(std::move(value))}));
}

struct Encoder {
  WireObjects* objects;
  std::string* why;
  int depth = 0;

  HRESULT Fail(HRESULT hr, const char* text) {
    if (why != nullptr && why->empty()) *why = text;
    return hr;
  }

  // *tagged: the type the value travels as.
  HRESULT Scalar(VARTYPE t, const VARIANT& v, WireValue* out, VARTYPE* tagged) {
    *tagged = t == VT_UNKNOWN ? VARTYPE(VT_DISPATCH) : t;
    const char c = WireTypeOf(t);
    switch (t) {
      case VT_EMPTY: case VT_NULL: *out = WireValue::Int('y', 0); return S_OK;
      case VT_I1: *out = WireValue::Int(c, v.cVal); return S_OK;
      case VT_UI1: *out = WireValue::Int(c, v.bVal); return S_OK;
      case VT_I2: *out = WireValue::Int(c, v.iVal); return S_OK;
      case VT_UI2: *out = WireValue::Int(c, v.uiVal); return S_OK;
      case VT_I4: *out = WireValue::Int(c, v.lVal); return S_OK;
      case VT_INT: *out = WireValue::Int(c, v.intVal); return S_OK;
      case VT_ERROR: *out = WireValue::Int(c, v.scode); return S_OK;
      case VT_UI4: *out = WireValue::Int(c, v.ulVal); return S_OK;
      case VT_UINT: *out = WireValue::Int(c, v.uintVal); return S_OK;
      case kVtI8: *out = WireValue::Int(c, Get64(v)); return S_OK;
      case kVtCy: *out = WireValue::Int(c, Get64(v)); return S_OK;
      case kVtUI8: *out = WireValue::Int(c, Get64(v)); return S_OK;
      case VT_R4: *out = WireValue::Double(v.fltVal); return S_OK;
      case VT_R8: *out = WireValue::Double(v.dblVal); return S_OK;
      case VT_DATE: *out = WireValue::Double(v.date); return S_OK;
      case VT_BOOL: *out = WireValue::Int(c, v.boolVal ? 1 : 0); return S_OK;
      case VT_BSTR:
        if (SysStringLen(v.bstrVal) > WireLimits::kMaxString) return Fail(E_OUTOFMEMORY, "a string beyond the limit");
        // D-Bus strings end at a NUL: a text holding one would arrive cut short.
        for (UINT k = 0, n = SysStringLen(v.bstrVal); k < n; ++k)
          if (v.bstrVal[k] == 0) return Fail(DISP_E_TYPEMISMATCH, "a string holding a NUL character");
        *out = WireValue::Str(c, BstrToUtf8(v.bstrVal));
        return S_OK;
      case VT_UNKNOWN:
      case VT_DISPATCH: {
        std::string path = "/";
        if (v.punkVal != nullptr) {
          if (objects == nullptr) return Fail(DISP_E_BADVARTYPE, "an object where none can be");
          IDispatch* d = nullptr;
          if (t == VT_DISPATCH) {
            d = v.pdispVal;
            d->AddRef();
          } else if (FAILED(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))) || d == nullptr) {
            IEnumVARIANT* e = nullptr;
            if (FAILED(v.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e))) || e == nullptr)
              return Fail(DISP_E_BADVARTYPE, "an interface that is neither a dispatch interface nor an enumerator");
            HRESULT hr = objects->EnumToPath(e, &path);
            e->Release();
            if (FAILED(hr)) return Fail(hr, "an enumerator that cannot be handed out");
            *out = WireValue::Str('o', path);
            *tagged = VT_UNKNOWN;
            return S_OK;
          }
          HRESULT hr = objects->ToPath(d, &path);
          d->Release();
          if (FAILED(hr)) return Fail(hr, "an object that cannot be handed out");
        }
        *out = WireValue::Str('o', path);
        return S_OK;
      }
      default: return Fail(DISP_E_BADVARTYPE, "a variant type that does not travel");
    }
  }

  HRESULT Array(const VARIANT& v, WireValue* out) {
    SAFEARRAY* psa = v.parray;
    if (psa == nullptr) return Fail(E_INVALIDARG, "an array variant without an array");
    VARTYPE et = 0;
    if (FAILED(SafeArrayGetVartype(psa, &et)) || !IsArrayElementType(et))
      return Fail(DISP_E_BADVARTYPE, "an array of a type that does not travel");
    const UINT nDims = SafeArrayGetDim(psa);
    if (nDims == 0 || nDims > WireLimits::kMaxDims) return Fail(DISP_E_BADVARTYPE, "an array of too many dimensions");
    std::vector<WireValue> bounds;
    size_t count = 1;
    for (UINT k = 1; k <= nDims; ++k) {
      LONG lb = 0, ub = 0;
      SafeArrayGetLBound(psa, k, &lb);
      SafeArrayGetUBound(psa, k, &ub);
      const int64_t n = int64_t(ub) - int64_t(lb) + 1;
      count *= size_t(n);
      if (n < 0 || count > WireLimits::kMaxElements) return Fail(E_OUTOFMEMORY, "an array beyond the limit");
      bounds.push_back(WireValue::Int('i', lb));
      bounds.push_back(WireValue::Int('i', n));
    }
    std::vector<WireValue> elems;
    elems.reserve(count);
    const auto* data = static_cast<const unsigned char*>(psa->pvData);
    for (size_t k = 0; k < count; ++k) {
      VARIANT e;
      VariantInit(&e);
      if (et == VT_VARIANT) {
        std::memcpy(&e, data + k * psa->cbElements, sizeof e);
      } else {
        e.vt = et;
        std::memcpy(&e.lVal, data + k * psa->cbElements, psa->cbElements);
      }
      WireValue w;
      HRESULT hr = Encode(e, &w);  // borrowed: e is not cleared
      if (FAILED(hr)) return hr;
      elems.push_back(std::move(w));
    }
    *out = WireValue::Struct({WireValue::Array("i", std::move(bounds)), WireValue::Array("v", std::move(elems))});
    return S_OK;
  }

  HRESULT Encode(const VARIANT& in, WireValue* out) {
    if (depth >= WireLimits::kMaxDepth) return Fail(E_OUTOFMEMORY, "values nested too deep");
    ++depth;
    HRESULT hr;
    if (in.vt & VT_BYREF) {
      VARIANT plain;
      VariantInit(&plain);
      hr = in.byref == nullptr ? E_INVALIDARG : VariantCopyInd(&plain, &in);
      if (FAILED(hr) && in.byref != nullptr && (in.vt & ~VT_BYREF) != VT_VARIANT) {
        // Types VariantCopyInd leaves out: the value sits at the union's start.
        const VARTYPE base = VARTYPE(in.vt & ~VT_BYREF);
        if (!(base & VT_ARRAY) && WireTypeOf(base) != 0 && base > VT_NULL && base != VT_BSTR && base != VT_DISPATCH &&
            base != VT_UNKNOWN) {
          plain.vt = base;
          std::memcpy(&plain.lVal, in.byref, ScalarSize(base));
          hr = S_OK;
        }
      }
      if (SUCCEEDED(hr)) hr = Encode(plain, out);
      VariantClear(&plain);
    } else if (in.vt & VT_ARRAY) {
      WireValue a;
      hr = Array(in, &a);
      if (SUCCEEDED(hr)) *out = Tagged(in.vt, std::move(a));
    } else {
      WireValue s;
      VARTYPE t = in.vt;
      hr = Scalar(in.vt, in, &s, &t);
      if (SUCCEEDED(hr)) *out = Tagged(t, std::move(s));
    }
    --depth;
    return hr;
  }
};

}  // namespace

HRESULT DecodeVariant(const WireValue& w, WireObjects* objects, WireBudget* budget, VARIANT* out,
                      VARTYPE* pRefType, std::string* why) {
  WireBudget local;
  Decoder d{objects, budget != nullptr ? budget : &local, why};
  VariantInit(out);
  return d.Decode(w, 0, out, pRefType);
}

WireValue TaggedValue(VARTYPE vt, WireValue value) { return Tagged(vt, std::move(value)); }

HRESULT EncodeArgument(const VARIANT& v, WireObjects* objects, WireValue* out, std::string* why) {
  if (!(v.vt & VT_BYREF)) return EncodeVariant(v, objects, out, why);
  if (v.byref == nullptr) return E_INVALIDARG;
  const VARTYPE base = VARTYPE(v.vt & ~VT_BYREF);
  if (base == VT_VARIANT) {
    WireValue inner;
    HRESULT hr = EncodeVariant(*v.pvarVal, objects, &inner, why);
    if (SUCCEEDED(hr)) *out = Tagged(VARTYPE(VT_BYREF | VT_VARIANT), std::move(inner));
    return hr;
  }
  if ((base & VT_ARRAY) || base <= VT_NULL || base == VT_UNKNOWN || WireTypeOf(base) == 0) return DISP_E_BADVARTYPE;
  HRESULT hr = EncodeVariant(v, objects, out, why);
  if (SUCCEEDED(hr)) out->items[0].items[0].i = VARTYPE(base | VT_BYREF);
  return hr;
}

HRESULT StoreByRef(const VARIANT& ref, VARIANT* value) {
  if (!(ref.vt & VT_BYREF) || ref.byref == nullptr) return E_INVALIDARG;
  const VARTYPE base = VARTYPE(ref.vt & ~VT_BYREF);
  if (base == VT_VARIANT) {
    VariantClear(ref.pvarVal);
    *ref.pvarVal = *value;
    VariantInit(value);
    return S_OK;
  }
  if (value->vt != base) {
    HRESULT hr = VariantChangeType(value, value, 0, base);
    if (FAILED(hr) || value->vt != base) return DISP_E_TYPEMISMATCH;
  }
  switch (base) {
    case VT_BSTR:
      SysFreeString(*ref.pbstrVal);
      *ref.pbstrVal = value->bstrVal;
      break;
    case VT_DISPATCH: {
      IDispatch** slot = static_cast<IDispatch**>(ref.byref);
      if (*slot != nullptr) (*slot)->Release();
      *slot = value->pdispVal;
      break;
    }
    default:
      if ((base & VT_ARRAY) || base == VT_UNKNOWN || WireTypeOf(base) == 0) return DISP_E_BADVARTYPE;
      std::memcpy(ref.byref, &value->lVal, ScalarSize(base));
      VariantClear(value);
      return S_OK;
  }
  VariantInit(value);
  return S_OK;
}

HRESULT EncodeVariant(const VARIANT& v, WireObjects* objects, WireValue* out, std::string* why) {
  Encoder e{objects, why};
  return e.Encode(v, out);
}

namespace {

struct ByteReader {
  const uint8_t* p;
  size_t n;
  size_t at = 0;
  size_t nodes = 0;

  bool U32(uint32_t* v) {
    if (n - at < 4) return false;
    *v = uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
    at += 4;
    return true;
  }
  bool U64(uint64_t* v) {
    uint32_t lo = 0, hi = 0;
    if (!U32(&lo) || !U32(&hi)) return false;
    *v = uint64_t(hi) << 32 | lo;
    return true;
  }
  bool Text(std::string* s) {
    uint32_t len = 0;
    if (!U32(&len) || len > WireLimits::kMaxString || n - at < len) return false;
    s->assign(reinterpret_cast<const char*>(p + at), len);
    at += len;
    return true;
  }
  bool Read(WireValue* w, int depth) {
    if (depth > WireLimits::kMaxWireDepth || at >= n || ++nodes > WireLimits::kMaxElements) return false;
    w->type = char(p[at++]);
    uint64_t bits = 0;
    switch (w->type) {
      case 'y': case 'b': case 'n': case 'q': case 'i': case 'u': case 'x': case 't':
        if (!U64(&bits)) return false;
        w->i = int64_t(bits);
        return true;
      case 'd':
        if (!U64(&bits)) return false;
        std::memcpy(&w->d, &bits, 8);
        return true;
      case 's': case 'o': case 'g': return Text(&w->s);
      case 'v':
        w->items.resize(1);
        return Read(&w->items[0], depth + 1);
      case 'a':
        if (!Text(&w->elem)) return false;
        [[fallthrough]];
      case 'r': {
        uint32_t count = 0;
        // Every item takes at least 9 bytes: a count beyond the rest is refused before allocating.
        if (!U32(&count) || count > (n - at) / 9 + 1) return false;
        w->items.resize(count);
        for (auto& item : w->items)
          if (!Read(&item, depth + 1)) return false;
        return true;
      }
      default: return false;
    }
  }
};

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out->push_back(uint8_t(v >> (8 * k)));
}
void PutText(std::vector<uint8_t>* out, const std::string& s) {
  Put32(out, uint32_t(s.size()));
  out->insert(out->end(), s.begin(), s.end());
}
void Write(const WireValue& w, std::vector<uint8_t>* out) {
  out->push_back(uint8_t(w.type));
  uint64_t bits = uint64_t(w.i);
  switch (w.type) {
    case 'd': std::memcpy(&bits, &w.d, 8); [[fallthrough]];
    case 'y': case 'b': case 'n': case 'q': case 'i': case 'u': case 'x': case 't':
      Put32(out, uint32_t(bits));
      Put32(out, uint32_t(bits >> 32));
      break;
    case 's': case 'o': case 'g': PutText(out, w.s); break;
    case 'v': Write(w.items.at(0), out); break;
    case 'a': PutText(out, w.elem); [[fallthrough]];
    case 'r':
      Put32(out, uint32_t(w.items.size()));
      for (const WireValue& item : w.items) Write(item, out);
      break;
    default: break;
  }
}

}  // namespace

bool ReadWireBytes(const uint8_t* data, size_t size, WireValue* out) {
  if (data == nullptr) return false;
  ByteReader r{data, size};
  return r.Read(out, 0);
}

std::vector<uint8_t> WriteWireBytes(const WireValue& w) {
  std::vector<uint8_t> out;
  Write(w, &out);
  return out;
}

}  // namespace brask::dbus
