#include "ole/olectl.h"

#include <cstdio>
#include <cstring>

namespace brask {

namespace {

bool IsNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool PropTextFail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

}  // namespace

bool CPropertyText::IsValidName(const char* name, size_t len) {
  if (name == nullptr || len == 0 || len > 64) return false;
  for (size_t i = 0; i < len; ++i)
    if (!IsNameChar(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

bool CPropertyText::Parse(const char* data, size_t size, std::string* error) {
  if (data == nullptr && size != 0) return PropTextFail(error, "no data");
  if (size > kMaxPropText) return PropTextFail(error, "property text too long");
  std::vector<std::pair<std::string, std::string>> items;
  size_t pos = 0;
  while (pos < size) {
    const char* line = data + pos;
    const void* nl = std::memchr(line, '\n', size - pos);
    if (nl == nullptr) return PropTextFail(error, "line without its end");
    const size_t len = static_cast<size_t>(static_cast<const char*>(nl) - line);
    pos += len + 1;
    const void* eq = std::memchr(line, '=', len);
    if (eq == nullptr) return PropTextFail(error, "line without \"=\"");
    const size_t nameLen = static_cast<size_t>(static_cast<const char*>(eq) - line);
    if (!IsValidName(line, nameLen)) return PropTextFail(error, "bad property name");
    std::string name(line, nameLen);
    for (const auto& it : items)
      if (it.first == name) return PropTextFail(error, "property given twice");
    if (items.size() >= kMaxPropCount) return PropTextFail(error, "too many properties");
    std::string value;
    for (size_t i = nameLen + 1; i < len; ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c < 0x20) return PropTextFail(error, "control byte in a value");
      if (c != '\\') {
        value += char(c);
      } else {
        if (++i >= len) return PropTextFail(error, "escape at the end of a line");
        const char e = line[i];
        if (e == '\\') {
          value += '\\';
        } else if (e == 'n') {
          value += '\n';
        } else if (e == 'r') {
          value += '\r';
        } else if (e == 'x') {
          if (i + 2 >= len) return PropTextFail(error, "short hexadecimal escape");
          const int hi = HexValue(static_cast<unsigned char>(line[i + 1]));
          const int lo = HexValue(static_cast<unsigned char>(line[i + 2]));
          if (hi < 0 || lo < 0) return PropTextFail(error, "bad hexadecimal escape");
          value += char(hi * 16 + lo);
          i += 2;
        } else {
          return PropTextFail(error, "unknown escape");
        }
      }
      if (value.size() > kMaxPropValue) return PropTextFail(error, "property value too long");
    }
    items.emplace_back(std::move(name), std::move(value));
  }
  m_items = std::move(items);
  return true;
}

std::string CPropertyText::Format() const {
  std::string out;
  for (const auto& [name, value] : m_items) {
    out += name;
    out += '=';
    for (const char ch : value) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == '\\') {
        out += "\\\\";
      } else if (c == '\n') {
        out += "\\n";
      } else if (c == '\r') {
        out += "\\r";
      } else if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
      } else {
        out += ch;
      }
    }
    out += '\n';
  }
  return out;
}

const std::string* CPropertyText::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& it : m_items)
    if (it.first == name) return &it.second;
  return nullptr;
}

bool CPropertyText::Set(const char* name, const std::string& value) {
  if (name == nullptr || !IsValidName(name, std::strlen(name)) || value.size() > kMaxPropValue) return false;
  for (auto& it : m_items) {
    if (it.first == name) {
      it.second = value;
      return true;
    }
  }
  if (m_items.size() >= kMaxPropCount) return false;
  m_items.emplace_back(name, value);
  return true;
}

const AFX_EVENTMAP_ENTRY* FindEventMapEntry(const AFX_EVENTMAP* map, const char* pszName, DISPID* pDispid) {
  if (pszName == nullptr) return nullptr;
  DISPID depth = 0;
  for (; map != nullptr; map = map->pBaseMap, ++depth) {
    DISPID pos = 1;
    for (const AFX_EVENTMAP_ENTRY* e = map->lpEntries; e != nullptr && e->pszName != nullptr; ++e, ++pos) {
      if (std::strcmp(e->pszName, pszName) != 0) continue;
      if (pDispid != nullptr) *pDispid = e->dispid != DISPID_UNKNOWN ? e->dispid : depth * 65536 + pos;
      return e;
    }
  }
  return nullptr;
}

std::vector<DispMemberInfo> DescribeEventMap(const AFX_EVENTMAP* top) {
  std::vector<DispMemberInfo> out;
  for (const AFX_EVENTMAP* map = top; map != nullptr; map = map->pBaseMap) {
    for (const AFX_EVENTMAP_ENTRY* e = map->lpEntries; e != nullptr && e->pszName != nullptr; ++e) {
      // A name of a derived map hides the same name further down.
      DISPID id = DISPID_UNKNOWN;
      if (FindEventMapEntry(top, e->pszName, &id) != e) continue;
      DispMemberInfo info;
      info.name = e->pszName;
      info.id = id;
      info.invkind = DISPATCH_METHOD;
      info.result = VT_EMPTY;
      // A code with 0x40 set passes its value by reference.
      for (const BYTE* c = e->pbParams; c != nullptr && *c != 0; ++c)
        info.params.push_back((*c & 0x40) != 0 ? VARTYPE(VT_BYREF | (*c & ~0x40)) : VARTYPE(*c));
      out.push_back(std::move(info));
    }
  }
  return out;
}

std::vector<VARIANT> EventArgsFromList(const BYTE* pbParams, va_list argList) {
  const size_t n = pbParams != nullptr ? std::strlen(reinterpret_cast<const char*>(pbParams)) : 0;
  std::vector<VARIANT> args(n);
  va_list ap;
  va_copy(ap, argList);
  for (size_t i = 0; i < n; ++i) {
    VARIANT& v = args[i];
    VariantInit(&v);
    const BYTE code = pbParams[i];
    if (code & 0x40) {
      v.vt = VARTYPE(VT_BYREF | (code & ~0x40));
      v.byref = va_arg(ap, void*);
      continue;
    }
    switch (code) {
      case VT_I2: v.vt = VT_I2; v.iVal = SHORT(va_arg(ap, int)); break;
      case VT_I4: v.vt = VT_I4; v.lVal = va_arg(ap, LONG); break;
      case VT_R4: v.vt = VT_R4; v.fltVal = float(va_arg(ap, double)); break;
      case VT_R8: v.vt = VT_R8; v.dblVal = va_arg(ap, double); break;
      case VT_UI1: v.vt = VT_UI1; v.bVal = BYTE(va_arg(ap, int)); break;
      case VT_BOOL: v.vt = VT_BOOL; v.boolVal = va_arg(ap, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_BSTR: v.vt = VT_BSTR; v.bstrVal = BstrFromMultiByte(va_arg(ap, const char*)); break;
      case VT_DISPATCH:
        v.vt = VT_DISPATCH;
        v.pdispVal = va_arg(ap, IDispatch*);
        // Interfaces passed in are the caller's: the copy holds its own reference.
        if (v.pdispVal != nullptr) v.pdispVal->AddRef();
        break;
      case VT_VARIANT: {
        const VARIANT* p = va_arg(ap, const VARIANT*);
        if (p != nullptr) VariantCopy(&v, p);
        break;
      }
      default: break;  // an unknown code passes an empty argument
    }
  }
  va_end(ap);
  return args;
}

}  // namespace brask

BOOL CPropExchange::ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL) {
  if (!m_bLoading) {
    m_dwVersion = dwVersionDefault;
    dwVersionLoaded = dwVersionDefault;
    return m_pText->Set("_Version", std::to_string(dwVersionDefault));
  }
  ULONG v = dwVersionDefault;
  ExchangeULong("_Version", v, dwVersionDefault);
  m_dwVersion = v;
  dwVersionLoaded = v;
  return TRUE;
}

BOOL CPropExchange::ExchangeString(LPCSTR pszName, CString& value, LPCSTR pszDefault) {
  if (!m_bLoading) return m_pText->Set(pszName, std::string(static_cast<LPCSTR>(value), size_t(value.GetLength())));
  const std::string* stored = m_pText->Find(pszName);
  // A value with a zero byte cannot be a text.
  if (stored == nullptr || stored->find('\0') != std::string::npos) {
    value = pszDefault != nullptr ? pszDefault : "";
    return stored == nullptr;
  }
  value = stored->c_str();
  return TRUE;
}

BOOL CPropExchange::ExchangeULong(LPCSTR pszName, ULONG& value, ULONG ulDefault) {
  if (!m_bLoading) return m_pText->Set(pszName, std::to_string(value));
  const std::string* stored = m_pText->Find(pszName);
  value = ulDefault;
  if (stored == nullptr) return TRUE;
  // Decimal digits only, within 32 bits.
  if (stored->empty() || stored->size() > 10) return FALSE;
  unsigned long long v = 0;
  for (const char c : *stored) {
    if (c < '0' || c > '9') return FALSE;
    v = v * 10 + unsigned(c - '0');
  }
  if (v > 0xFFFFFFFFull) return FALSE;
  value = ULONG(v);
  return TRUE;
}

BOOL PX_String(CPropExchange* pPX, LPCSTR pszPropName, CString& strValue, LPCSTR lpszDefault) {
  return pPX != nullptr && pPX->ExchangeString(pszPropName, strValue, lpszDefault);
}

BOOL PX_ULong(CPropExchange* pPX, LPCSTR pszPropName, ULONG& ulValue, ULONG ulDefault) {
  return pPX != nullptr && pPX->ExchangeULong(pszPropName, ulValue, ulDefault);
}

IMPLEMENT_DYNAMIC(COleControl, CCmdTarget)

BEGIN_DISPATCH_MAP(COleControl, CCmdTarget)
END_DISPATCH_MAP()

namespace {
const AFX_EVENTMAP_ENTRY kNoControlEvents[] = {{0, DISPID_UNKNOWN, nullptr, nullptr}};
}
const AFX_EVENTMAP COleControl::eventMap = {nullptr, kNoControlEvents};

const AFX_EVENTMAP* COleControl::GetEventMap() const { return &eventMap; }

COleControl::COleControl() : m_xEventConnPt(this, &m_piidEvents) {
  EnableAutomation();
  EnableConnections();
}

COleControl::~COleControl() = default;

void COleControl::InitializeIIDs(const IID* piidPrimary, const IID* piidEvents) {
  m_piidPrimary = piidPrimary;
  m_piidEvents = piidEvents;
}

BOOL COleControl::GetDispatchIID(IID* pIID) { return brask::CopyNamedIID(m_piidPrimary, pIID); }

IConnectionPoint* COleControl::GetConnectionHook(REFIID riid) { return m_xEventConnPt.ForIID(riid); }

BOOL COleControl::GetExtraConnectionPoints(std::vector<IConnectionPoint*>* pPoints) {
  if (pPoints != nullptr) pPoints->push_back(&m_xEventConnPt);
  return TRUE;
}

HRESULT COleControl::GetClassID(CLSID* pClsid) {
  if (pClsid == nullptr) return E_POINTER;
  *pClsid = GUID{};
  return E_NOTIMPL;
}

void COleControl::FireEvent(DISPID dispid, const BYTE* pbParams, ...) {
  va_list args;
  va_start(args, pbParams);
  FireEventV(dispid, pbParams, args);
  va_end(args);
}

void COleControl::FireEventV(DISPID dispid, const BYTE* pbParams, va_list argList) {
  std::vector<VARIANT> args = brask::EventArgsFromList(pbParams, argList);
  FireEventArgs(dispid, args.data(), UINT(args.size()));
  for (VARIANT& v : args) VariantClear(&v);
}

int COleControl::FireEventArgs(DISPID dispid, VARIANT* args, UINT nArgs) {
  const std::vector<IUnknown*> sinks = m_xEventConnPt.GetConnections();
  if (sinks.empty()) return 0;
  // The control stays alive while a sink's handler runs, whatever it releases.
  ExternalAddRef();
  const int reached = brask::FireDispatchEvent(sinks, dispid, args, nArgs);
  ExternalRelease();
  return reached;
}

int COleControl::GetEventSinkCount() const { return int(m_xEventConnPt.GetConnections().size()); }

void COleControl::FreezeEvents(BOOL bFreeze) {
  if (bFreeze)
    ++m_nFreezeEvents;
  else if (m_nFreezeEvents > 0)
    --m_nFreezeEvents;
  OnFreezeEvents(bFreeze);
}

void COleControl::OnFreezeEvents(BOOL) {}

void COleControl::InvalidateControl(const RECT* lpRect, BOOL bErase) {
  if (m_invalidate) m_invalidate(lpRect, bErase);
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&) {}

void COleControl::SetClientSite(COleClientSite* pSite) {
  m_pClientSite = pSite;
  OnSetClientSite();
}

void COleControl::OnSetClientSite() {}

BOOL COleControl::GetContainerUrl(CString& strUrl) const {
  strUrl.Empty();
  if (m_pClientSite == nullptr) return FALSE;
  strUrl = m_pClientSite->GetPageUrl();
  return !strUrl.IsEmpty();
}

BOOL COleControl::IsRestricted() const {
  return m_bRestricted || (m_pClientSite != nullptr && m_pClientSite->IsRestricted());
}

void COleControl::DoPropExchange(CPropExchange*) {}

void COleControl::OnResetState() {
  brask::CPropertyText empty;
  CPropExchange px(true, &empty);
  DoPropExchange(&px);
}

CString COleControl::SaveProperties() {
  brask::CPropertyText text;
  CPropExchange px(false, &text);
  DoPropExchange(&px);
  const std::string out = text.Format();
  return CString(out.c_str());
}

BOOL COleControl::LoadProperties(const char* data, size_t size, std::string* error) {
  brask::CPropertyText text;
  if (!text.Parse(data, size, error)) return FALSE;
  CPropExchange px(true, &text);
  DoPropExchange(&px);
  return TRUE;
}

BOOL brask::CopyNamedIID(const IID* piid, IID* pOut) {
  if (piid == nullptr || pOut == nullptr) return FALSE;
  *pOut = *piid;
  return TRUE;
}

IConnectionPoint* CEventConnPt::ForIID(REFIID riid) {
  return *m_ppiidEvents != nullptr && IsEqualGUID(**m_ppiidEvents, riid) ? this : nullptr;
}

REFIID CEventConnPt::GetIID() { return *m_ppiidEvents != nullptr ? **m_ppiidEvents : IID_NULL; }

HRESULT CEventConnPt::QuerySinkInterface(IUnknown* pUnkSink, void** ppv) {
  if (*m_ppiidEvents != nullptr && SUCCEEDED(pUnkSink->QueryInterface(**m_ppiidEvents, ppv))) return S_OK;
  return pUnkSink->QueryInterface(IID_IDispatch, ppv);
}
