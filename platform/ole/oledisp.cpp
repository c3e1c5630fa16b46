#include "ole/oledisp.h"

#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "afx/afxexcept.h"
#include "ole/olecall.h"
#include "win/codepage.h"

const IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPointContainer = {0xB196B284, 0xBAB4, 0x101A,
                                           {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IProvideClassInfo = {0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IProvideClassInfo2 = {0xA6BC3AC0, 0xDBAA, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

namespace brask {

namespace {

bool SameName(const char* a, const char* b) {
  return a != nullptr && b != nullptr &&
         _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}

bool IsMissing(const VARIANT* v) { return v == nullptr || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND); }

// Converts one argument to its declared type into `tmp` (or points at the
// caller's variant for VARIANT parameters). S_OK or the conversion's failure.
HRESULT Coerce(VARIANT* src, VARTYPE declared, VARIANT* tmp, VARIANT** use) {
  VARIANT* plain = src;
  if (src->vt == (VT_BYREF | VT_VARIANT) && src->pvarVal != nullptr) plain = src->pvarVal;
  if (declared == VT_VARIANT) {
    *use = plain;
    return S_OK;
  }
  *use = tmp;
  // A number or flag already of its declared type is taken as it is.
  if (plain->vt == declared && (declared == VT_I4 || declared == VT_I2 || declared == VT_R8 || declared == VT_R4 ||
                                declared == VT_BOOL || declared == VT_UI1)) {
    *tmp = *plain;
    return S_OK;
  }
  if (declared == VT_DISPATCH || declared == VT_UNKNOWN) {
    VARTYPE vt = plain->vt;
    IUnknown* p = nullptr;
    if (vt == (VT_BYREF | VT_DISPATCH) || vt == (VT_BYREF | VT_UNKNOWN)) {
      p = plain->byref != nullptr ? *static_cast<IUnknown**>(plain->byref) : nullptr;
      vt = VARTYPE(vt & ~VT_BYREF);
    } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
      p = plain->punkVal;
    } else if (vt != VT_EMPTY && vt != VT_NULL) {
      return DISP_E_TYPEMISMATCH;
    }
    // An IUnknown where a dispatch is wanted is kept only when it is one of ours.
    if (declared == VT_DISPATCH && vt == VT_UNKNOWN && p != nullptr) return DISP_E_TYPEMISMATCH;
    tmp->vt = declared;  // not owned: never cleared with a release
    tmp->punkVal = p;
    return S_OK;
  }
  return VariantChangeType(tmp, plain, 0, declared);
}

// Frees what a variant owns (a text, an array) and empties it.
void ClearOwned(VARIANT& v) {
  if (v.vt == VT_BSTR || (v.vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY)
    VariantClear(&v);
  else
    v = VARIANT{};
}

// The converted arguments: their interfaces are borrowed from the caller's.
void ClearTemps(VARIANT* temps, size_t n) {
  for (size_t i = 0; i < n; ++i) ClearOwned(temps[i]);
}

// Room for a call's few items on the stack; more go to the heap.
template <class T>
class SmallArray {
 public:
  explicit SmallArray(size_t n) : m_n(n) {
    if (n > kInline) m_heap.resize(n);
  }
  T* data() { return m_n > kInline ? m_heap.data() : m_inline; }
  T& operator[](size_t i) { return data()[i]; }
  size_t size() const { return m_n; }

 private:
  static constexpr size_t kInline = 8;
  size_t m_n;
  T m_inline[kInline];
  std::vector<T> m_heap;
};

// A result variant handed in holds a value or nothing; the result goes
// there, or is dropped when none is wanted.
VARIANT* PrepareResult(VARIANT* result, VARIANT* local) {
  VARIANT* out = result != nullptr ? result : local;
  if (out->vt == VT_EMPTY)
    *out = VARIANT{};
  else
    VariantClear(out);
  return out;
}

// Every argument is given and of its declared type already (a plain number
// or flag, an interface, or any value for a VARIANT parameter), so that it
// goes to the handler as it is.
bool AllOfTheirTypes(VARIANT* const* args, UINT nArgs, const DispEntry& entry, bool put) {
  for (UINT i = 0; i < nArgs; ++i) {
    const VARIANT* a = args[i];
    const VARTYPE t = i < entry.params.size() ? entry.params[i] : (put ? entry.vt : VARTYPE(VT_EMPTY));
    if (a == nullptr) return false;
    switch (t) {
      case VT_I4:
      case VT_I2:
      case VT_R8:
      case VT_R4:
      case VT_BOOL:
      case VT_UI1:
      case VT_DISPATCH:
        if (a->vt != t) return false;
        break;
      case VT_VARIANT:
        if (a->vt == (VT_BYREF | VT_VARIANT) || IsMissing(a)) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

void ClearExcep(EXCEPINFO* excep) {
  if (excep == nullptr) return;
  *excep = EXCEPINFO{};
}

}  // namespace

namespace {
// The entry of a DISPID (a default value as itself), or null.
const DispEntry* EntryById(const DispMap& map, DISPID id) {
  if (id > 0) {
    const DispMap* m = &map;
    for (DISPID depth = id >> 16; depth > 0 && m != nullptr; --depth) m = m->Base();
    const DISPID pos = id & 0xFFFF;
    if (m == nullptr || pos < 1 || size_t(pos) > m->Entries().size()) return nullptr;
    const DispEntry& e = m->Entries()[size_t(pos - 1)];
    if (e.id == DISPID_UNKNOWN && e.kind != DispKind::Default) return &e;
    // A position held by no member of its own: an explicit id may name it.
    for (const DispEntry& other : m->Entries())
      if (other.id == (id & 0xFFFF) && other.kind != DispKind::Default) return &other;
    return nullptr;
  }
  for (const DispMap* m = &map; m != nullptr; m = m->Base())
    for (size_t i = 0; i < m->Entries().size(); ++i)
      if (m->IdOf(i) == id) return &m->Entries()[i];
  return nullptr;
}

}  // namespace

DispMap::DispMap(const DispMap* base, std::vector<DispEntry> entries) : m_base(base), m_entries(std::move(entries)) {
  if (m_base != nullptr && m_base->m_entries.empty() && m_base->m_base == nullptr) m_base = nullptr;
}

DISPID DispMap::IdOf(size_t index) const {
  const DispEntry& e = m_entries[index];
  if (e.kind == DispKind::Default) return DISPID_VALUE;
  return e.id != DISPID_UNKNOWN ? e.id : DISPID(index + 1);
}

const DispEntry* DispMap::FindOwn(const char* name, DISPID* pId) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].kind != DispKind::Default && SameName(m_entries[i].name, name)) {
      if (pId != nullptr) *pId = IdOf(i);
      return &m_entries[i];
    }
  }
  return nullptr;
}

const DispEntry* DispMap::Find(const char* name, DISPID* pId) const {
  DISPID depth = 0;
  for (const DispMap* m = this; m != nullptr; m = m->m_base, ++depth) {
    if (const DispEntry* e = m->FindOwn(name)) {
      if (pId != nullptr) *pId = m->IdOf(size_t(e - m->m_entries.data()), depth);
      return e;
    }
  }
  return nullptr;
}

const DispEntry* DispMap::Find(DISPID id) const { return EntryById(*this, id); }

const DispEntry* DispMap::Resolve(const DispEntry* e) const {
  if (e == nullptr || e->kind != DispKind::Default) return e;
  return Find(e->alias);
}

DispEntry DispDefault(const char* member) {
  DispEntry e;
  e.kind = DispKind::Default;
  e.alias = member;
  e.id = DISPID_VALUE;
  return e;
}

const char* VarTypeName(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_I2: return "I2";
    case VT_I4: return "I4";
    case VT_R4: return "R4";
    case VT_R8: return "R8";
    case VT_DATE: return "DATE";
    case VT_BSTR: return "BSTR";
    case VT_DISPATCH: return "DISPATCH";
    case VT_ERROR: return "ERROR";
    case VT_BOOL: return "BOOL";
    case VT_VARIANT: return "VARIANT";
    case VT_UNKNOWN: return "UNKNOWN";
    case VT_I1: return "I1";
    case VT_UI1: return "UI1";
    case VT_UI2: return "UI2";
    case VT_UI4: return "UI4";
    case VT_INT: return "INT";
    case VT_UINT: return "UINT";
    default: return "?";
  }
}

std::vector<DispMemberInfo> DescribeDispMap(const DispMap& map) {
  std::vector<DispMemberInfo> out;
  DISPID depth = 0;
  for (const DispMap* m = &map; m != nullptr; m = m->Base(), ++depth) {
    for (size_t i = 0; i < m->Entries().size(); ++i) {
      const DispEntry& e = m->Entries()[i];
      DispMemberInfo info;
      info.id = m->IdOf(i, depth);
      if (e.kind == DispKind::Default) {
        const DispEntry* target = map.Resolve(&e);
        if (target == nullptr) continue;
        info.name = std::string("_") + e.alias;
        info.invkind = DISPATCH_PROPERTYGET;
        info.result = target->vt;
        info.params = target->params;
        out.push_back(std::move(info));
        continue;
      }
      info.name = e.name;
      info.params = e.params;
      info.nOptional = e.nOptional;
      info.result = e.vt;
      if (e.kind == DispKind::Method) {
        out.push_back(std::move(info));
        continue;
      }
      info.invkind = DISPATCH_PROPERTYGET;
      DispMemberInfo put = info;
      out.push_back(std::move(info));
      if (e.put != nullptr) {
        put.invkind = DISPATCH_PROPERTYPUT;
        put.params.push_back(e.vt);
        put.result = VT_EMPTY;
        out.push_back(std::move(put));
      }
    }
  }
  return out;
}

namespace {
std::string JsonText(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') o += '\\';
    o += c;
  }
  return o + "\"";
}
}  // namespace

std::string DispMapToJson(const char* interfaceName, const DispMap& map) {
  std::string o = "{\"interface\":" + JsonText(interfaceName != nullptr ? interfaceName : "") + ",\"members\":[";
  bool first = true;
  for (const DispMemberInfo& m : DescribeDispMap(map)) {
    if (!first) o += ",";
    first = false;
    const char* kind = m.invkind == DISPATCH_METHOD ? "method" : m.invkind == DISPATCH_PROPERTYGET ? "get" : "put";
    o += "{\"name\":" + JsonText(m.name) + ",\"dispid\":" + std::to_string(m.id) + ",\"kind\":\"" + kind +
         "\",\"result\":\"" + VarTypeName(m.result) + "\",\"params\":[";
    for (size_t i = 0; i < m.params.size(); ++i) {
      if (i > 0) o += ",";
      o += std::string("\"") + VarTypeName(m.params[i]) + "\"";
    }
    o += "],\"optional\":" + std::to_string(m.nOptional) + "}";
  }
  return o + "]}";
}

namespace {

HRESULT CallMember(CCmdTarget* target, const DispEntry& entry, bool put, VARIANT* const* args, UINT nArgs,
                   VARIANT* result, UINT* puArgErr) {
  DispThunk fn = put ? entry.put : entry.get;
  if (target == nullptr || fn == nullptr) return DISP_E_MEMBERNOTFOUND;
  // The declared parameters, and the value of a property put last.
  const size_t nTypes = entry.params.size() + (put ? 1 : 0);
  auto typeAt = [&](size_t i) { return i < entry.params.size() ? entry.params[i] : entry.vt; };
  // Trailing left-out arguments count as not given.
  UINT given = nArgs;
  while (given > 0 && IsMissing(args[given - 1])) --given;
  const size_t nOpt = put ? 0 : size_t(entry.nOptional);
  if (nArgs > nTypes || given + nOpt < nTypes) return DISP_E_BADPARAMCOUNT;
  if (nArgs == nTypes && AllOfTheirTypes(args, nArgs, entry, put)) {
    VARIANT local{};
    struct Drop {
      VARIANT& l;
      ~Drop() {
        if (l.vt != VT_EMPTY) VariantClear(&l);
      }
    } drop{local};
    fn(target, args, put ? VARTYPE(VT_EMPTY) : entry.vt, PrepareResult(result, &local));
    return S_OK;
  }
  SmallArray<VARIANT> temps(nTypes);
  SmallArray<VARIANT*> use(nTypes);
  VARIANT missing{};
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  for (size_t i = 0; i < nTypes; ++i) temps[i] = VARIANT{};
  for (size_t i = 0; i < nTypes; ++i) {
    VARIANT* a = i < nArgs ? args[i] : nullptr;
    if (IsMissing(a)) {
      if (i + nOpt < nTypes) {
        ClearTemps(temps.data(), nTypes);
        if (puArgErr != nullptr) *puArgErr = UINT(i);
        return DISP_E_PARAMNOTOPTIONAL;
      }
      use[i] = typeAt(i) == VT_VARIANT ? &missing : &temps[i];  // zero value of its type
      continue;
    }
    HRESULT hr = Coerce(a, typeAt(i), &temps[i], &use[i]);
    if (FAILED(hr)) {
      ClearTemps(temps.data(), nTypes);
      if (puArgErr != nullptr) *puArgErr = UINT(i);
      return hr;
    }
  }
  VARIANT local{};
  VARIANT* out = PrepareResult(result, &local);
  struct Cleanup {
    SmallArray<VARIANT>& t;
    VARIANT& l;
    ~Cleanup() {
      ClearTemps(t.data(), t.size());
      if (l.vt != VT_EMPTY) VariantClear(&l);
    }
  } cleanup{temps, local};
  fn(target, use.data(), put ? VARTYPE(VT_EMPTY) : entry.vt, out);
  return S_OK;
}

}  // namespace

HRESULT DispCall(CCmdTarget* target, const DispEntry& entry, bool put, VARIANT* const* args, UINT nArgs,
                 VARIANT* result, UINT* puArgErr) {
  return CallMember(target, entry, put, args, nArgs, result, puArgErr);
}

void FillExcepInfo(CException* e, EXCEPINFO* excep) {
  if (excep != nullptr) {
    ClearExcep(excep);
    if (auto* d = dynamic_cast<COleDispatchException*>(e)) {
      excep->wCode = d->m_wCode;
      excep->scode = d->m_wCode != 0 ? 0 : d->m_scError;
      excep->dwHelpContext = d->m_dwHelpContext;
      excep->bstrDescription = BstrFromMultiByte(d->m_strDescription);
      excep->bstrSource = BstrFromMultiByte(d->m_strSource);
      if (!d->m_strHelpFile.IsEmpty()) excep->bstrHelpFile = BstrFromMultiByte(d->m_strHelpFile);
    } else if (e != nullptr) {
      excep->scode = COleException::Process(e);
      char text[256] = {};
      if (e->GetErrorMessage(text, sizeof text)) excep->bstrDescription = BstrFromMultiByte(text);
    } else {
      excep->scode = E_OUTOFMEMORY;
    }
  }
  if (e != nullptr) e->Delete();
}

namespace {

HRESULT InvokeMember(CCmdTarget* target, const DispMap& map, DISPID id, WORD wFlags, DISPPARAMS* params,
                     VARIANT* result, EXCEPINFO* excep, UINT* puArgErr) {
  const DispEntry* e = EntryById(map, id);
  if (e != nullptr && e->kind == DispKind::Default) e = map.Find(e->alias);
  if (e == nullptr) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (params == nullptr) params = &none;
  const bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if (put) {
    if (e->kind != DispKind::Property) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs == 0) return DISP_E_BADPARAMCOUNT;
    if (params->cNamedArgs > 1 || (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
      return DISP_E_NONAMEDARGS;
  } else {
    if ((wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0) return DISP_E_MEMBERNOTFOUND;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  }
  // An outside client's call that would change state while the program is
  // busy (a modal loop runs) is answered at once and does not run.
  if (const char* busy = ClientCallRefusal(put || e->kind == DispKind::Method)) {
    ClearExcep(excep);
    if (excep != nullptr) {
      excep->scode = RPC_E_SERVERCALL_RETRYLATER;
      excep->bstrDescription = BstrFromMultiByte(busy);
    }
    return DISP_E_EXCEPTION;
  }
  if (put && e->put == nullptr) {
    ClearExcep(excep);
    if (excep != nullptr) {
      excep->scode = CTL_E_SETNOTSUPPORTED;
      excep->bstrDescription = BstrFromMultiByte("読み取り専用のプロパティです");
    }
    return DISP_E_EXCEPTION;
  }
  // Arguments come last first.
  SmallArray<VARIANT*> args(params->cArgs);
  for (UINT i = 0; i < params->cArgs; ++i) args[i] = &params->rgvarg[params->cArgs - 1 - i];
  UINT argErr = 0;
  HRESULT hr = S_OK;
  try {
    hr = CallMember(target, *e, put, args.data(), params->cArgs, result, &argErr);
  } catch (CException* ex) {
    FillExcepInfo(ex, excep);
    return DISP_E_EXCEPTION;
  } catch (const std::bad_alloc&) {
    FillExcepInfo(nullptr, excep);
    return DISP_E_EXCEPTION;
  } catch (const std::invalid_argument&) {
    // A library error thrown as a standard exception (a damaged undo record,
    // for one) is the caller's error as the class library's would be.
    FillExcepInfo(new CInvalidArgException, excep);
    return DISP_E_EXCEPTION;
  } catch (const std::exception&) {
    ClearExcep(excep);
    if (excep != nullptr) excep->scode = E_FAIL;
    return DISP_E_EXCEPTION;
  }
  if ((hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW || hr == DISP_E_PARAMNOTOPTIONAL) && puArgErr != nullptr)
    *puArgErr = params->cArgs - 1 - argErr;
  return hr;
}

}  // namespace

HRESULT DispInvoke(CCmdTarget* target, const DispMap& map, DISPID id, WORD wFlags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excep, UINT* puArgErr) {
  return InvokeMember(target, map, id, wFlags, params, result, excep, puArgErr);
}

int FireDispatchEvent(const std::vector<IUnknown*>& sinks, DISPID id, VARIANT* args, UINT nArgs) {
  std::vector<VARIANT> rev(nArgs);
  for (UINT i = 0; i < nArgs; ++i) rev[i] = args[nArgs - 1 - i];
  // Every sink is held while the event goes round, so that one that
  // unadvises another (or itself) does not pull it away mid-call.
  std::vector<IDispatch*> held;
  held.reserve(sinks.size());
  for (IUnknown* s : sinks) {
    void* p = nullptr;
    if (s != nullptr && SUCCEEDED(s->QueryInterface(IID_IDispatch, &p)) && p != nullptr)
      held.push_back(static_cast<IDispatch*>(p));
  }
  int reached = 0;
  for (IDispatch* d : held) {
    DISPPARAMS dp{nArgs > 0 ? rev.data() : nullptr, nullptr, nArgs, 0};
    EXCEPINFO excep{};
    try {
      if (SUCCEEDED(d->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, &excep, nullptr))) ++reached;
    } catch (CException* ex) {
      ex->Delete();
    } catch (...) {
    }
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
  }
  for (IDispatch* d : held) d->Release();
  return reached;
}

namespace disp_detail {

double NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    case VT_UI2: return v.uiVal;
    case VT_I4: return v.lVal;
    case VT_UI4: return v.ulVal;
    case VT_INT: return v.intVal;
    case VT_UINT: return v.uintVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_DATE: return v.date;
    case VT_BOOL: return v.boolVal ? 1 : 0;
    default: return 0;
  }
}

void PutBstr(BSTR b, VARIANT* out) {
  out->vt = VT_BSTR;
  out->bstrVal = b;
}

void PutText(const char* text, VARIANT* out) { PutBstr(BstrFromMultiByte(text != nullptr ? text : ""), out); }

void PutNumber(double d, VARTYPE natural, VARTYPE vt, VARIANT* out) {
  if (vt == VT_EMPTY || vt == VT_VARIANT) vt = natural;
  // The common results as they are: a whole number that fits a 4-byte
  // integer, a real (a flag converts by its own rule: true is -1).
  if (vt == VT_I4 && natural != VT_BOOL && d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0) {
    out->vt = VT_I4;
    out->lVal = LONG(d);
    return;
  }
  if (vt == VT_R8 && natural != VT_BOOL) {
    out->vt = VT_R8;
    out->dblVal = d;
    return;
  }
  VARIANT v;
  VariantInit(&v);
  v.vt = natural;
  switch (natural) {
    case VT_BOOL: v.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_R8: v.dblVal = d; break;
    case VT_R4: v.fltVal = float(d); break;
    case VT_I2: v.iVal = SHORT(d); break;
    case VT_UI1: v.bVal = BYTE(d); break;
    default:
      v.vt = VT_R8;  // wide integers keep their value through a double
      v.dblVal = d;
      break;
  }
  if (vt == VT_EMPTY || vt == VT_VARIANT) vt = natural;
  if (FAILED(VariantChangeType(out, &v, 0, vt))) VariantCopy(out, &v);
}

void CheckArity(const char* name, size_t declared, size_t handler) {
  if (declared == handler) return;
  std::fprintf(stderr, "dispatch map: member %s declares %zu parameters, its handler takes %zu\n",
               name != nullptr ? name : "?", declared, handler);
  std::abort();
}

}  // namespace disp_detail

}  // namespace brask

// CCmdTarget

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() : m_xDispatch(this), m_xConnPtContainer(this) {}
CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::EnableAutomation() { m_bAutomation = TRUE; }
void CCmdTarget::EnableConnections() { m_bConnections = TRUE; }


CCmdTarget* CCmdTarget::FromIDispatch(IDispatch* pDispatch) {
  auto* x = dynamic_cast<XDispatch*>(pDispatch);
  return x != nullptr ? x->Owner() : nullptr;
}


HRESULT CCmdTarget::ExternalQueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  IID primary{};
  if (m_bAutomation && (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDispatch) ||
                        (GetDispatchIID(&primary) && IsEqualGUID(riid, primary)))) {
    *ppv = static_cast<IDispatch*>(&m_xDispatch);
  } else if (m_bConnections && IsEqualGUID(riid, IID_IConnectionPointContainer)) {
    *ppv = static_cast<IConnectionPointContainer*>(&m_xConnPtContainer);
  } else {
    *ppv = GetInterfaceHook(riid);
  }
  if (*ppv == nullptr) return E_NOINTERFACE;
  ExternalAddRef();
  return S_OK;
}

void CCmdTarget::OnFinalRelease() { delete this; }

const brask::DispMap* CCmdTarget::GetDispatchMap() const { return &DispatchMap(); }

const brask::DispMap& CCmdTarget::DispatchMap() {
  static const brask::DispMap map(nullptr, {});
  return map;
}

BOOL CCmdTarget::GetDispatchIID(IID*) { return FALSE; }
void* CCmdTarget::GetInterfaceHook(REFIID) { return nullptr; }
IConnectionPoint* CCmdTarget::GetConnectionHook(REFIID) { return nullptr; }
BOOL CCmdTarget::GetExtraConnectionPoints(std::vector<IConnectionPoint*>*) { return FALSE; }

void CCmdTarget::SetNotSupported() {
  auto* e = new COleDispatchException("読み取り専用のプロパティです", 0, 0);
  e->m_scError = CTL_E_SETNOTSUPPORTED;
  throw e;
}

HRESULT CCmdTarget::XDispatch::QueryInterface(REFIID riid, void** ppv) {
  return Owner()->ExternalQueryInterface(riid, ppv);
}
ULONG CCmdTarget::XDispatch::AddRef() { return Owner()->ExternalAddRef(); }
ULONG CCmdTarget::XDispatch::Release() { return Owner()->ExternalRelease(); }

HRESULT CCmdTarget::XDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (!IsEqualGUID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (rgszNames == nullptr || rgDispId == nullptr || cNames == 0) return E_INVALIDARG;
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  const brask::DispMap* map = Owner()->GetDispatchMap();
  // Names are plain NUL-terminated strings, not BSTRs.
  BSTR copy = SysAllocString(rgszNames[0]);
  const std::string name = brask::MultiByteFromBstr(copy);
  SysFreeString(copy);
  DISPID id = DISPID_UNKNOWN;
  if (map == nullptr || map->Find(name.c_str(), &id) == nullptr) return DISP_E_UNKNOWNNAME;
  rgDispId[0] = id;
  // Named arguments are not supported.
  return cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT CCmdTarget::XDispatch::Invoke(DISPID id, REFIID riid, LCID, WORD wFlags, DISPPARAMS* params,
                                      VARIANT* result, EXCEPINFO* excep, UINT* puArgErr) {
  if (!IsEqualGUID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  CCmdTarget* owner = Owner();
  const brask::DispMap* map = owner->GetDispatchMap();
  if (map == nullptr) return DISP_E_MEMBERNOTFOUND;
  // The object stays alive while its own member runs, whatever the member releases.
  owner->ExternalAddRef();
  const HRESULT hr = brask::InvokeMember(owner, *map, id, wFlags, params, result, excep, puArgErr);
  owner->ExternalRelease();
  return hr;
}

CCmdTarget* CCmdTarget::XConnPtContainer::Owner() { return m_pOwner; }
HRESULT CCmdTarget::XConnPtContainer::QueryInterface(REFIID riid, void** ppv) {
  return Owner()->ExternalQueryInterface(riid, ppv);
}
ULONG CCmdTarget::XConnPtContainer::AddRef() { return Owner()->ExternalAddRef(); }
ULONG CCmdTarget::XConnPtContainer::Release() { return Owner()->ExternalRelease(); }

HRESULT CCmdTarget::XConnPtContainer::EnumConnectionPoints(std::vector<IConnectionPoint*>* pPoints) {
  if (pPoints == nullptr) return E_POINTER;
  pPoints->clear();
  Owner()->GetExtraConnectionPoints(pPoints);
  for (IConnectionPoint* p : *pPoints) p->AddRef();
  return S_OK;
}

HRESULT CCmdTarget::XConnPtContainer::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (ppCP == nullptr) return E_POINTER;
  *ppCP = Owner()->GetConnectionHook(riid);
  if (*ppCP == nullptr) return CONNECT_E_NOCONNECTION;
  (*ppCP)->AddRef();
  return S_OK;
}

// CConnectionPoint

CConnectionPoint::~CConnectionPoint() {
  for (auto& s : m_sinks) s.second->Release();
}

REFIID CConnectionPoint::GetIID() { return IID_NULL; }

HRESULT CConnectionPoint::QuerySinkInterface(IUnknown* pUnkSink, void** ppv) {
  return pUnkSink->QueryInterface(GetIID(), ppv);
}

std::vector<IUnknown*> CConnectionPoint::GetConnections() const {
  std::vector<IUnknown*> out;
  out.reserve(m_sinks.size());
  for (const auto& s : m_sinks) out.push_back(s.second);
  return out;
}

HRESULT CConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IConnectionPoint)) {
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT CConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (pIID == nullptr) return E_POINTER;
  *pIID = GetIID();
  return S_OK;
}

HRESULT CConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  if (pUnkSink == nullptr || pdwCookie == nullptr) return E_POINTER;
  *pdwCookie = 0;
  void* p = nullptr;
  if (FAILED(QuerySinkInterface(pUnkSink, &p)) || p == nullptr) return CONNECT_E_CANNOTCONNECT;
  m_sinks.emplace_back(m_nextCookie, static_cast<IUnknown*>(p));
  *pdwCookie = m_nextCookie++;
  return S_OK;
}

HRESULT CConnectionPoint::Unadvise(DWORD dwCookie) {
  for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
    if (it->first == dwCookie) {
      IUnknown* sink = it->second;
      m_sinks.erase(it);
      sink->Release();
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}
