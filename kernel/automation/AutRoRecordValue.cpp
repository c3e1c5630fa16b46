#include "automation/AutRoRecordValue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "afx/afxexcept.h"

namespace aut_record_value_detail {

// Types the platform's VARENUM does not name.
constexpr VARTYPE kVtCy = 6;
constexpr VARTYPE kVtI8 = 20;
constexpr VARTYPE kVtUI8 = 21;

constexpr const char* kNodeKinds[] = {"Group::", "Dimension::", "Symbol::", "Hatching::",
                                      "Picture::", "Figure::", "Union::"};

// A variant that is cleared when it goes.
struct HeldVariant {
  VARIANT v;
  HeldVariant() { VariantInit(&v); }
  ~HeldVariant() { VariantClear(&v); }
  HeldVariant(const HeldVariant&) = delete;
  HeldVariant& operator=(const HeldVariant&) = delete;
};

void OwnBuffer(DtbBuffer& b) {
  if (b.flags & DTB_BUFFER_OWNED) return;
  const uint32_t keep = b.data != nullptr ? b.length : 0;
  const uint32_t capacity = b.capacity;
  const uint64_t want = std::max<uint64_t>(uint64_t(std::max(capacity, keep)) + 1, 64);
  void* p = want <= 0xFFFFFFFFu ? std::calloc(size_t(want), 1) : nullptr;
  if (p != nullptr && keep != 0) std::memcpy(p, b.data, keep);
  b.data = static_cast<uint8_t*>(p);
  b.capacity = p != nullptr ? uint32_t(want) : 0;
  b.length = p != nullptr ? keep : 0;
  b.flags |= DTB_BUFFER_OWNED;
}

uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The width of a scalar that a typed sub-block stores; 0 for others.
DWORD ScalarWidth(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_BOOL:
    case VT_UI2: return 2;
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
    case VT_UI4:
    case VT_INT:
    case VT_UINT: return 4;
    case VT_R8:
    case VT_DATE:
    case kVtCy: return 8;
    default: return 0;
  }
}

// The element width of an array of numbers; 0 for other arrays.
DWORD ElementWidth(VARTYPE vt) {
  if (vt == kVtI8 || vt == kVtUI8) return 8;
  if (vt == kVtCy) return 0;
  return ScalarWidth(vt);
}

// The elements of a one-dimensional array of numbers of the listed types.
bool NumberArray(const VARIANT& v, bool bWithBool, std::vector<uint8_t>* pBytes) {
  if ((v.vt & VT_ARRAY) == 0 || v.parray == nullptr) return false;
  const VARTYPE elem = VARTYPE(v.vt & VT_TYPEMASK);
  if (!bWithBool && (elem == VT_BOOL || elem == VT_ERROR || elem == VT_DATE || elem == VT_INT || elem == VT_UINT))
    return false;
  if (ElementWidth(elem) == 0 || SafeArrayGetDim(v.parray) != 1) return false;
  const UINT size = SafeArrayGetElemsize(v.parray);
  if (size != ElementWidth(elem)) return false;
  LONG lb = 0, ub = -1;
  if (SafeArrayGetLBound(v.parray, 1, &lb) != S_OK || SafeArrayGetUBound(v.parray, 1, &ub) != S_OK) return false;
  const int64_t count = ub >= lb ? int64_t(ub) - lb + 1 : 0;
  const uint64_t bytes = uint64_t(count) * size;
  if (bytes > 0x7FFFFFFFu) return false;
  try {
    pBytes->assign(size_t(bytes), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (bytes == 0) return true;
  void* data = nullptr;
  if (SafeArrayAccessData(v.parray, &data) != S_OK) return false;
  std::memcpy(pBytes->data(), data, size_t(bytes));
  SafeArrayUnaccessData(v.parray);
  return true;
}

// n bytes: the first keep bytes of the buffer (at most its length), then
// zeros; the record's buffers made its own first. False when memory runs out.
bool Resized(DtbRecord* r, const DtbBuffer& b, DWORD n, DWORD keep, std::vector<uint8_t>* pBytes) {
  brask::aut::OwnRecordBuffers(r);
  try {
    pBytes->assign(n, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const uint32_t length = b.data != nullptr ? b.length : 0u;
  keep = std::min({keep, n, length});
  if (keep != 0) std::memcpy(pBytes->data(), b.data, keep);
  return true;
}

}  // namespace aut_record_value_detail

namespace arv = aut_record_value_detail;

namespace brask::aut {

void OwnRecordBuffersNow(DtbRecord* r) {
  arv::OwnBuffer(r->string);
  arv::OwnBuffer(r->exAttr);
  arv::OwnBuffer(r->subExAttr);
  if (r->etype & DTB_ETYPE_NODE) r->kind.node.name = reinterpret_cast<char*>(r->string.data);
}

void KeepKindPointers(DtbRecord* r) {
  if (r->etype & DTB_ETYPE_NODE) r->kind.node.name = reinterpret_cast<char*>(r->string.data);
  if (r->etype & DTB_ETYPE_POLYLINE) {
    DtPolyLine& p = r->kind.poly.poly;
    p.points = r->pointBuffer.points;
    if (p.count < 0 || uint32_t(p.count) > r->pointBuffer.count) p.count = int32_t(r->pointBuffer.count);
  }
}

std::string NodePath(const CRoDtbRecord& rec) {
  const DtbRecord* r = rec.GetDtbRecordPtr();
  if ((r->etype & DTB_ETYPE_NODE) == 0 || r->string.data == nullptr) return {};
  const auto* p = reinterpret_cast<const char*>(r->string.data);
  const void* z = std::memchr(p, 0, r->string.length);
  return std::string(p, z != nullptr ? size_t(static_cast<const char*>(z) - p) : r->string.length);
}

int NodeKind(const CRoDtbRecord& rec) {
  if (!rec.IsNodeType()) return -2;
  return CRoDtbRecord::GetNodeType(NodePath(rec).c_str());
}

std::string NodePrefix(int nKind) {
  if (nKind < 1 || nKind > 7) return {};
  return std::string("BaseModule::") + arv::kNodeKinds[nKind - 1];
}

VARIANT ReadBlockValue(const uint8_t* block, DWORD length, LONG nType, LONG nStart, LONG nLength, bool bAttrForms) {
  VARIANT r;
  VariantInit(&r);
  if (block == nullptr || nStart < 0 || DWORD(nStart) >= length) return r;
  const uint8_t* p = block + nStart;
  const DWORD left = length - DWORD(nStart);
  if (bAttrForms && nType == 18) nType = 2;
  if (bAttrForms && nType == 19) nType = 3;
  // The numbers: their type and width.
  struct Number {
    LONG type;
    DWORD width;
  };
  static constexpr Number kNumbers[] = {{VT_I2, 2}, {VT_I4, 4}, {VT_R4, 4}, {VT_R8, 8}, {VT_I1, 1}};
  for (const Number& k : kNumbers) {
    if (k.type != nType) continue;
    if (left < k.width) return r;
    r.dblVal = 0;
    std::memcpy(&r.dblVal, p, k.width);  // the union's first bytes
    r.vt = VARTYPE(k.type);
    return r;
  }
  switch (nType) {
    case VT_BSTR: {
      const DWORD n = nLength <= 0 || DWORD(nLength) > left ? left : DWORD(nLength);
      const void* z = std::memchr(p, 0, n);
      const size_t len = z != nullptr ? size_t(static_cast<const uint8_t*>(z) - p) : n;
      r.bstrVal = BstrFromMultiByte(std::string(reinterpret_cast<const char*>(p), len).c_str());
      r.vt = VT_BSTR;
      break;
    }
    default:
      break;
  }
  return r;
}

bool EncodeBlockValue(LONG nType, const VARIANT& Value, std::vector<uint8_t>* pBytes) {
  arv::HeldVariant v;
  if (!Dereference(Value, &v.v)) return false;
  const VARTYPE type = nType <= 0 ? v.v.vt : VARTYPE(nType);
  if (nType > 0xFFFF) return false;
  size_t width = 0;
  switch (type) {
    case VT_I2: width = 2; break;
    case VT_I4:
    case VT_R4: width = 4; break;
    case VT_R8: width = 8; break;
    case VT_I1: width = 1; break;
    case VT_BSTR: {
      if (v.v.vt != VT_BSTR) return false;
      const std::string text = MultiByteFromBstr(v.v.bstrVal);
      pBytes->assign(text.begin(), text.end());
      pBytes->push_back(0);
      return true;
    }
    default: return false;
  }
  arv::HeldVariant conv;
  const HRESULT hr = VariantChangeType(&conv.v, &v.v, 0, type);
  if (FAILED(hr)) AfxThrowOleException(hr);
  pBytes->assign(width, 0);
  std::memcpy(pBytes->data(), &conv.v.dblVal, width);  // the union's first bytes
  return true;
}

VARIANT BlockBytes(const uint8_t* block, DWORD length) {
  VARIANT r;
  VariantInit(&r);
  if (block == nullptr || length == 0) return r;
  SAFEARRAY* sa = SafeArrayCreateVector(VT_I1, 0, length);
  if (sa == nullptr) AfxThrowMemoryException();
  void* data = nullptr;
  if (SafeArrayAccessData(sa, &data) == S_OK) {
    std::memcpy(data, block, length);
    SafeArrayUnaccessData(sa);
  }
  r.vt = VARTYPE(VT_ARRAY | VT_I1);
  r.parray = sa;
  return r;
}

bool ArrayBytes(const VARIANT& vData, std::vector<uint8_t>* pBytes) {
  arv::HeldVariant v;
  if (!Dereference(vData, &v.v)) return false;
  return arv::NumberArray(v.v, false, pBytes);
}

bool Dereference(const VARIANT& in, VARIANT* pOut) {
  VariantInit(pOut);
  if ((in.vt & VT_BYREF) == 0) return VariantCopy(pOut, &in) == S_OK;
  if (in.byref == nullptr) return false;
  const VARTYPE base = VARTYPE(in.vt & ~VT_BYREF);
  if (base == VT_VARIANT) {
    if (in.pvarVal->vt & VT_BYREF) return false;
    return VariantCopy(pOut, in.pvarVal) == S_OK;
  }
  VARIANT plain;
  VariantInit(&plain);
  plain.vt = base;
  if (base & VT_ARRAY) {
    plain.parray = *in.pparray;
    return VariantCopy(pOut, &plain) == S_OK;
  }
  if (base == VT_BSTR) {
    plain.bstrVal = *in.pbstrVal;
    return VariantCopy(pOut, &plain) == S_OK;
  }
  const DWORD width = arv::ScalarWidth(base);
  if (width == 0) return false;
  std::memcpy(&plain.dblVal, in.byref, width);
  *pOut = plain;
  return true;
}

VARIANT ReadSubBlock(const CRoDtbRecord& rec, const char* pszName) {
  VARIANT r;
  VariantInit(&r);
  DWORD size = 0;
  const auto* d = pszName != nullptr ? static_cast<const uint8_t*>(rec.GetSubExAttr(pszName, &size)) : nullptr;
  if (d == nullptr || size == 0) return r;
  if (size < kTypedSubHead || std::memcmp(d, kTypedSubTag, 4) != 0) return BlockBytes(d, size);
  const uint32_t vt = arv::Get32(d + 4);
  const uint8_t* value = d + kTypedSubHead;
  const DWORD n = size - kTypedSubHead;
  if (vt & VT_ARRAY) return BlockBytes(value, n);
  if (vt == VT_BSTR) {
    r.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(value), n);
    r.vt = VT_BSTR;
    return r;
  }
  // Only the plain numbers it writes: bytes stored as an interface or a
  // reference would become an address.
  if (vt > 0xFFFF || arv::ScalarWidth(VARTYPE(vt)) == 0) return r;
  r.dblVal = 0;
  std::memcpy(&r.dblVal, value, std::min<DWORD>(n, 8));
  r.vt = VARTYPE(vt);
  return r;
}

BOOL WriteSubBlock(CRoDtbRecord* rec, const char* pszName, const VARIANT& vData) {
  if (pszName == nullptr) return FALSE;
  arv::HeldVariant v;
  if (!Dereference(vData, &v.v)) return FALSE;
  std::vector<uint8_t> value;
  if (v.v.vt & VT_ARRAY) {
    if (!arv::NumberArray(v.v, true, &value)) return FALSE;
  } else if (v.v.vt == VT_BSTR) {
    const UINT n = SysStringByteLen(v.v.bstrVal);
    const auto* p = reinterpret_cast<const uint8_t*>(v.v.bstrVal);
    if (p != nullptr) value.assign(p, p + n);
  } else {
    const DWORD width = arv::ScalarWidth(v.v.vt);
    value.assign(width, 0);
    if (width != 0) std::memcpy(value.data(), &v.v.dblVal, width);
  }
  if (value.empty() || value.size() > 0x7FFFFFFFu - kTypedSubHead) return FALSE;
  std::vector<uint8_t> block(kTypedSubHead, 0);
  std::memcpy(block.data(), kTypedSubTag, 4);
  const uint32_t vt = v.v.vt;
  std::memcpy(block.data() + 4, &vt, 4);
  block.insert(block.end(), value.begin(), value.end());
  return rec->SetSubExAttr(pszName, block.data(), DWORD(block.size())) ? TRUE : FALSE;
}

VARIANT ReadSubBlockRaw(const CRoDtbRecord& rec, const char* pszName, LONG nType) {
  DWORD size = 0;
  const auto* d = pszName != nullptr ? static_cast<const uint8_t*>(rec.GetSubExAttr(pszName, &size)) : nullptr;
  return ReadBlockValue(d, d != nullptr ? size : 0, nType, 0, 0, false);
}

BOOL WriteSubBlockRaw(CRoDtbRecord* rec, const char* pszName, LONG nType, const VARIANT& vData) {
  if (pszName == nullptr) return FALSE;
  std::vector<uint8_t> bytes;
  if (!EncodeBlockValue(nType, vData, &bytes)) return FALSE;
  return rec->SetSubExAttr(pszName, bytes.data(), DWORD(bytes.size())) ? TRUE : FALSE;
}

bool ResizeExAttr(CRoDtbRecord* rec, DWORD n) {
  DtbRecord* r = rec->GetDtbRecordPtr();
  std::vector<uint8_t> bytes;
  return arv::Resized(r, r->exAttr, n, n, &bytes) && roDtbRecordSetExAttr(r, bytes.data(), n) != 0;
}

bool ResizeAttrBlock(CRoDtbRecord* rec, DWORD n, DWORD keep) {
  DtbRecord* r = rec->GetDtbRecordPtr();
  std::vector<uint8_t> bytes;
  return arv::Resized(r, r->string, n, keep, &bytes) && rec->SetDtAttr(bytes.data(), n) != 0;
}

}  // namespace brask::aut
