#include "automation/AutRoExtraData.h"

#include <cstring>
#include <string>


using brask::aut::HandOutOr503;
using brask::aut::TryNew;

namespace {

constexpr VARTYPE kVtI8 = 20, kVtUI8 = 21;
// Blocks stay below 2 GB so that every offset fits a long.
constexpr uint64_t kMaxBlock = 0x7FFFFFFF;

// The block's bytes; false when it is empty or cannot be mapped.
bool Bytes(CRoExtraData* b, BYTE*& p, DWORD& len) {
  if (b == nullptr) return false;
  len = b->GetSize();
  if (len == 0) return false;
  auto* base = static_cast<BYTE*>(b->GetBasePtr());
  if (base == nullptr || uint64_t(b->GetOffsetPos()) + len > b->GetMappingSize()) return false;
  p = base + b->GetOffsetPos();
  return true;
}

// Sets the block's length; a failed request keeps the length it had.
bool Resize(CRoExtraData* b, uint64_t len) {
  const DWORD old = b->GetSize();
  if (len > kMaxBlock) return false;
  if (b->SetSize(DWORD(len))) return true;
  b->SetSize(old);
  return false;
}

// Bytes of one value of a GetData/SetData type; 0 for other types.
DWORD ValueSize(VARTYPE vt) {
  switch (vt) {
    case VT_I2: return 2;
    case VT_I4:
    case VT_R4: return 4;
    case VT_R8: return 8;
    case VT_I1: return 1;
    default: return 0;
  }
}

// A value given by reference taken as its value (a variant by reference is
// followed first); false for a reference to another type.
bool Plain(const VARIANT& in, VARIANT* out) {
  const VARIANT* v = &in;
  if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal != nullptr) v = v->pvarVal;
  if (!(v->vt & VT_BYREF)) return VariantCopy(out, v) == S_OK;
  if (v->byref == nullptr) return false;
  const VARTYPE base = VARTYPE(v->vt & ~VT_BYREF);
  VARIANT plain;
  VariantInit(&plain);
  switch (base) {
    case VT_BSTR: plain.bstrVal = *v->pbstrVal; break;
    case VT_BOOL: plain.boolVal = *v->pboolVal; break;
    case VT_I1: plain.cVal = *static_cast<const CHAR*>(v->byref); break;
    case VT_I2: plain.iVal = *v->piVal; break;
    case VT_I4: plain.lVal = *v->plVal; break;
    case VT_R4: plain.fltVal = *v->pfltVal; break;
    case VT_R8: plain.dblVal = *v->pdblVal; break;
    default: return false;
  }
  plain.vt = base;
  return VariantCopy(out, &plain) == S_OK;
}

// Element size of the array types SetBinaryData takes; 0 for others.
DWORD ArrayElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4: return 4;
    case kVtI8:
    case kVtUI8:
    case VT_R8: return 8;
    default: return 0;
  }
}

struct OwnedVariant {
  VARIANT v;
  OwnedVariant() { VariantInit(&v); }
  ~OwnedVariant() { VariantClear(&v); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
};

}  // namespace

// CAutRoExtraData

IMPLEMENT_DYNCREATE(CAutRoExtraData, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoExtraData, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY("Length", GetLength, SetLength, VT_I4)
  DISP_FUNCTION("GetData", mGetData, VT_VARIANT, VTS(VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("SetData", mSetData, VT_BOOL, VTS(VT_I4, VT_I4, VT_VARIANT))
  DISP_METHOD("GetBinaryData", mGetBinaryData, VT_VARIANT)
  DISP_FUNCTION("SetBinaryData", mSetBinaryData, VT_BOOL, VTS(VT_VARIANT))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoExtraData::CAutRoExtraData() : m_entry(std::make_unique<CRoExtraData>()) { EnableAutomation(); }
CAutRoExtraData::CAutRoExtraData(CRoExtraData* pBlock, CAutRoExtraDataCtrl* pOwner) : m_entry(pBlock, pOwner) {
  EnableAutomation();
}
CAutRoExtraData::~CAutRoExtraData() { CAutRoCollection::Remove(this); }

CRoExtraData* CAutRoExtraData::pGetData() { return m_entry.Get(); }

BSTR CAutRoExtraData::GetTypeName() { return brask::aut::TypeName("AutRoExtraData"); }

BSTR CAutRoExtraData::GetName() {
  CRoExtraData* b = pGetData();
  return brask::BstrFromMultiByte(b != nullptr ? b->GetName().GetString() : "");
}
void CAutRoExtraData::SetName(const char* name) {
  CRoExtraData* b = pGetData();
  if (b != nullptr && name != nullptr && *name != '\0') b->SetName(name);
}

LONG CAutRoExtraData::GetLength() {
  CRoExtraData* b = pGetData();
  return b != nullptr ? LONG(b->GetSize()) : 0;
}
void CAutRoExtraData::SetLength(LONG nLength) {
  CRoExtraData* b = pGetData();
  if (b != nullptr && nLength >= 0) Resize(b, uint64_t(nLength));
}

VARIANT CAutRoExtraData::mGetData(LONG nType, LONG nStart, LONG nLength) {
  VARIANT r;
  VariantInit(&r);
  BYTE* p = nullptr;
  DWORD len = 0;
  if (!Bytes(pGetData(), p, len) || nStart < 0 || DWORD(nStart) >= len) return r;
  const BYTE* at = p + nStart;
  const DWORD rest = len - DWORD(nStart);
  if (nType == VT_BSTR) {
    const DWORD n = nLength <= 0 || DWORD(nLength) > rest ? rest : DWORD(nLength);
    const std::string text(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), n));
    r.vt = VT_BSTR;
    r.bstrVal = brask::BstrFromMultiByte(text.c_str());
    return r;
  }
  const DWORD size = nType > 0 && nType <= 0xFFFF ? ValueSize(VARTYPE(nType)) : 0;
  // A value that would reach past the block's end is not read.
  if (size == 0 || size > rest) return r;
  std::memcpy(&r.dblVal, at, size);  // the union's first bytes hold every such value
  r.vt = VARTYPE(nType);
  return r;
}

BOOL CAutRoExtraData::mSetData(LONG nType, LONG nStart, const VARIANT& value) {
  CRoExtraData* b = pGetData();
  if (b == nullptr) return FALSE;
  OwnedVariant plain;
  if (!Plain(value, &plain.v)) return FALSE;
  if (nType > 0xFFFF) return FALSE;
  const VARTYPE type = nType <= 0 ? plain.v.vt : VARTYPE(nType);
  std::string text;
  DWORD size = 0;
  OwnedVariant conv;
  if (type == VT_BSTR) {
    if (plain.v.vt != VT_BSTR) return FALSE;
    text = brask::MultiByteFromBstr(plain.v.bstrVal);
    size = DWORD(text.size() + 1);
  } else {
    size = ValueSize(type);
    if (size == 0) return FALSE;
    const HRESULT hr = VariantChangeType(&conv.v, &plain.v, 0, type);
    if (FAILED(hr)) AfxThrowOleException(hr);
  }
  const uint64_t start = nStart < 0 ? b->GetSize() : uint64_t(nStart);
  if (start + size > b->GetSize() && !Resize(b, start + size)) return FALSE;
  BYTE* p = nullptr;
  DWORD len = 0;
  if (!Bytes(b, p, len) || start + size > len) return FALSE;
  if (type == VT_BSTR)
    std::memcpy(p + start, text.c_str(), size);
  else
    std::memcpy(p + start, &conv.v.dblVal, size);
  return TRUE;
}

VARIANT CAutRoExtraData::mGetBinaryData() {
  VARIANT r;
  VariantInit(&r);
  BYTE* p = nullptr;
  DWORD len = 0;
  if (!Bytes(pGetData(), p, len)) return r;
  SAFEARRAY* sa = SafeArrayCreateVector(VT_I1, 0, len);
  if (sa == nullptr) return r;
  void* data = nullptr;
  SafeArrayAccessData(sa, &data);
  std::memcpy(data, p, len);
  SafeArrayUnaccessData(sa);
  r.vt = VT_ARRAY | VT_I1;
  r.parray = sa;
  return r;
}

BOOL CAutRoExtraData::mSetBinaryData(const VARIANT& data) {
  CRoExtraData* b = pGetData();
  if (b == nullptr) return FALSE;
  const VARIANT* v = &data;
  if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal != nullptr) v = v->pvarVal;
  if (!(v->vt & VT_ARRAY)) return FALSE;
  SAFEARRAY* sa = (v->vt & VT_BYREF) ? (v->pparray != nullptr ? *v->pparray : nullptr) : v->parray;
  const DWORD elem = ArrayElementSize(VARTYPE(v->vt & VT_TYPEMASK));
  if (sa == nullptr || elem == 0 || SafeArrayGetDim(sa) != 1 || SafeArrayGetElemsize(sa) != elem) return FALSE;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(sa, 1, &lo);
  SafeArrayGetUBound(sa, 1, &hi);
  const uint64_t count = hi >= lo ? uint64_t(int64_t(hi) - lo + 1) : 0;
  const uint64_t size = count * elem;
  if (!Resize(b, size)) return FALSE;
  if (size == 0) return TRUE;
  BYTE* p = nullptr;
  DWORD len = 0;
  void* src = nullptr;
  if (!Bytes(b, p, len) || len < size || FAILED(SafeArrayAccessData(sa, &src))) return FALSE;
  std::memcpy(p, src, size);
  SafeArrayUnaccessData(sa);
  return TRUE;
}

// CAutRoExtraDataCtrl

IMPLEMENT_DYNCREATE(CAutRoExtraDataCtrl, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoExtraDataCtrl, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_FUNCTION("FindIndex", mFindIndex, VT_I4, VTS(VT_BSTR))
  DISP_FUNCTION("GetAt", mGetAt, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("Add", mAdd, VT_I4, VTS(VT_DISPATCH))
  DISP_FUNCTION("DeleteAt", mDeleteAt, VT_BOOL, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoExtraDataCtrl::CAutRoExtraDataCtrl() { EnableAutomation(); }
CAutRoExtraDataCtrl::CAutRoExtraDataCtrl(CRoFig* pFig, CCmdTarget* pOwner) : m_fig(pFig, pOwner) {
  EnableAutomation();
}
CAutRoExtraDataCtrl::~CAutRoExtraDataCtrl() { CAutRoCollection::Remove(this); }

CRoExtraDataCtrl* CAutRoExtraDataCtrl::pGetData() { return m_fig.Get(&CRoFig::GetExtraDataCtrl); }

bool CAutRoExtraDataCtrl::Holds(const CRoExtraData* pBlock) {
  CRoExtraDataCtrl* t = pGetData();
  if (t == nullptr || pBlock == nullptr) return false;
  for (INT_PTR i = 0; i < t->GetSize(); ++i)
    if (&(*t)[i] == pBlock) return true;
  return false;
}

BSTR CAutRoExtraDataCtrl::GetTypeName() { return brask::aut::TypeName("AutRoExtraDataCtrl"); }

LONG CAutRoExtraDataCtrl::GetCount() {
  CRoExtraDataCtrl* t = pGetData();
  return t != nullptr ? LONG(t->GetSize()) : -1;
}

LONG CAutRoExtraDataCtrl::mFindIndex(const char* name) {
  CRoExtraDataCtrl* t = pGetData();
  return t != nullptr && name != nullptr ? LONG(t->GetIndex(name)) : -1;
}

IDispatch* CAutRoExtraDataCtrl::mGetAt(LONG nIndex) {
  CRoExtraDataCtrl* t = pGetData();
  if (t == nullptr || nIndex < 0 || nIndex >= t->GetSize()) return nullptr;
  return HandOutOr503(TryNew<CAutRoExtraData>(&(*t)[nIndex], this));
}

LONG CAutRoExtraDataCtrl::mAdd(IDispatch* dspData) {
  CRoExtraDataCtrl* t = pGetData();
  CAutRoExtraData* item = brask::aut::Arg<CAutRoExtraData>(dspData);
  const CRoExtraData* b = item != nullptr ? item->pGetData() : nullptr;
  if (t == nullptr || b == nullptr) return -1;
  return LONG(t->Add(*b));
}

BOOL CAutRoExtraDataCtrl::mDeleteAt(LONG nIndex) {
  CRoExtraDataCtrl* t = pGetData();
  if (t == nullptr || nIndex >= t->GetSize()) return FALSE;
  t->Remove(nIndex < 0 ? -1 : nIndex);
  return TRUE;
}
