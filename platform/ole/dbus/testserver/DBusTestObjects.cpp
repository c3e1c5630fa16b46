#include "DBusTestObjects.h"
#include "ole/olecall.h"

#include <algorithm>

#include "afx/afxexcept.h"

namespace brask_test {

int CDBusTestChild::s_live = 0;
int CDBusTestApp::s_live = 0;
int CDBusTestEnum::s_live = 0;

CDBusTestEnum::CDBusTestEnum(const std::vector<VARIANT>& items, size_t pos) : m_items(items.size()), m_pos(pos) {
  for (size_t k = 0; k < items.size(); ++k) {
    VariantInit(&m_items[k]);
    VariantCopy(&m_items[k], &items[k]);
  }
  ++s_live;
}
CDBusTestEnum::~CDBusTestEnum() {
  for (VARIANT& v : m_items) VariantClear(&v);
  --s_live;
}
HRESULT CDBusTestEnum::QueryInterface(REFIID riid, void** ppv) {
  if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IEnumVARIANT)) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  *ppv = static_cast<IEnumVARIANT*>(this);
  AddRef();
  return S_OK;
}
ULONG CDBusTestEnum::Release() {
  const LONG n = --m_ref;
  if (n == 0) delete this;
  return ULONG(n);
}
HRESULT CDBusTestEnum::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) {
  ULONG got = 0;
  for (; got < celt && m_pos < m_items.size(); ++got, ++m_pos) {
    VariantInit(&rgVar[got]);
    VariantCopy(&rgVar[got], &m_items[m_pos]);
  }
  if (pCeltFetched != nullptr) *pCeltFetched = got;
  return got == celt ? S_OK : S_FALSE;
}
HRESULT CDBusTestEnum::Skip(ULONG celt) {
  const size_t left = m_items.size() - m_pos;
  m_pos += std::min<size_t>(celt, left);
  return celt <= left ? S_OK : S_FALSE;
}
HRESULT CDBusTestEnum::Reset() {
  m_pos = 0;
  return S_OK;
}
HRESULT CDBusTestEnum::Clone(IEnumVARIANT** ppEnum) {
  *ppEnum = new CDBusTestEnum(m_items, m_pos);
  return S_OK;
}

CDBusTestChild::CDBusTestChild(std::string name) : m_name(std::move(name)) {
  EnableAutomation();
  ++s_live;
}
CDBusTestChild::~CDBusTestChild() { --s_live; }
BSTR CDBusTestChild::GetName() { return brask::BstrFromMultiByte(m_name.c_str()); }
void CDBusTestChild::SetName(const char* name) { m_name = name; }

BEGIN_DISPATCH_MAP(CDBusTestChild, CCmdTarget)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
END_DISPATCH_MAP()

CDBusTestApp::CDBusTestApp() : m_point(this) {
  EnableAutomation();
  EnableConnections();
  ++s_live;
}
CDBusTestApp::~CDBusTestApp() { --s_live; }

VARIANT CDBusTestApp::Echo(const VARIANT& v) {
  VARIANT r;
  VariantInit(&r);
  VariantCopy(&r, &v);
  return r;
}
LONG CDBusTestApp::Add(LONG a, LONG b) { return a + b; }
LONG CDBusTestApp::Nothing() { return 0; }
BSTR CDBusTestApp::GetName() { return brask::BstrFromMultiByte(m_name.c_str()); }
void CDBusTestApp::SetName(const char* name) { m_name = name; }
IDispatch* CDBusTestApp::Child(const char* name) {
  auto* c = new CDBusTestChild(name);
  return c->GetIDispatch(FALSE);  // the new object's own reference goes to the caller
}
IDispatch* CDBusTestApp::Self() { return GetIDispatch(TRUE); }
BSTR CDBusTestApp::NameOf(IDispatch* d) {
  auto* c = dynamic_cast<CDBusTestChild*>(CCmdTarget::FromIDispatch(d));
  return brask::BstrFromMultiByte(c != nullptr ? c->m_name.c_str() : "");
}
LONG CDBusTestApp::Warn(const char* text) { return brask::DivertToClientCall(text) ? 1 : 0; }
LONG CDBusTestApp::Fail() { AfxThrowOleDispatchException(503, "メモリが確保できませんでした"); }
void CDBusTestApp::Fill(VARIANT* v) {
  if (v->vt == (VT_BYREF | VT_BSTR)) {
    SysFreeString(*v->pbstrVal);
    *v->pbstrVal = brask::BstrFromMultiByte("埋めた");
  } else if (v->vt == (VT_BYREF | VT_I4)) {
    *v->plVal *= 2;
  } else {
    // A VARIANT passed by reference arrives as the variant itself.
    VariantClear(v);
    v->vt = VT_R8;
    v->dblVal = 2.5;
  }
}
void CDBusTestApp::Ping(LONG n) {
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_I4;
  args[0].lVal = n;
  args[1].vt = VT_BSTR;
  args[1].bstrVal = brask::BstrFromMultiByte("ピン");
  brask::FireDispatchEvent(m_point.GetConnections(), 1, args, 2);
  VariantClear(&args[1]);
}

IUnknown* CDBusTestApp::GetNewEnum() {
  std::vector<VARIANT> items(3);
  for (VARIANT& v : items) VariantInit(&v);
  items[0].vt = VT_I4;
  items[0].lVal = 1;
  items[1].vt = VT_BSTR;
  items[1].bstrVal = brask::BstrFromMultiByte("二");
  items[2].vt = VT_DISPATCH;
  items[2].pdispVal = Child("item");
  auto* e = new CDBusTestEnum(items);
  for (VARIANT& v : items) VariantClear(&v);
  return e;
}

IConnectionPoint* CDBusTestApp::GetConnectionHook(REFIID riid) {
  return IsEqualGUID(riid, IID_IDispatch) ? &m_point : nullptr;
}
BOOL CDBusTestApp::GetExtraConnectionPoints(std::vector<IConnectionPoint*>* points) {
  points->push_back(&m_point);
  return TRUE;
}

BEGIN_DISPATCH_MAP(CDBusTestApp, CCmdTarget)
  DISP_FUNCTION("Echo", Echo, VT_VARIANT, VTS(VT_VARIANT))
  DISP_FUNCTION("Add", Add, VT_I4, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("Nothing", Nothing, VT_I4, VTS())
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_FUNCTION("Child", Child, VT_DISPATCH, VTS(VT_BSTR))
  DISP_FUNCTION("Self", Self, VT_DISPATCH, VTS())
  DISP_FUNCTION("NameOf", NameOf, VT_BSTR, VTS(VT_DISPATCH))
  DISP_FUNCTION("Fail", Fail, VT_I4, VTS())
  DISP_FUNCTION("Warn", Warn, VT_I4, VTS(VT_BSTR))
  DISP_FUNCTION("Fill", Fill, VT_EMPTY, VTS(VT_VARIANT))
  DISP_FUNCTION("Ping", Ping, VT_EMPTY, VTS(VT_I4))
  DISP_NEWENUM(GetNewEnum)
END_DISPATCH_MAP()

}  // namespace brask_test
