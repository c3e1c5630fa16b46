#include "automation/CmdTargetPlus.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "afx/afxexcept.h"
#include "ole/oletypeinfo.h"

const IID IID_ICmdTargetPlus = {0x5B2E7C41, 0x3D6A, 0x4F1B, {0x9A, 0x42, 0x1C, 0x77, 0x0E, 0x51, 0x8D, 0x01}};

IMPLEMENT_DYNCREATE(CCmdTargetPlus, CCmdTarget)

BEGIN_DISPATCH_MAP(CCmdTargetPlus, CCmdTarget)
END_DISPATCH_MAP()

namespace {
const AFX_EVENTMAP_ENTRY kNoEvents[] = {{0, DISPID_UNKNOWN, nullptr, nullptr}};
}
const AFX_EVENTMAP CCmdTargetPlus::eventMap = {nullptr, kNoEvents};

CCmdTargetPlus::CCmdTargetPlus() : m_xEventConnPt(this, &m_piidEvents), m_xProvideClassInfo(this) {
  EnableAutomation();
  EnableConnections();
}

CCmdTargetPlus::~CCmdTargetPlus() { CAutRoCollection::Remove(this); }

void CCmdTargetPlus::OnFinalRelease() { CCmdTarget::OnFinalRelease(); }

const AFX_EVENTMAP* CCmdTargetPlus::GetEventMap() const { return &eventMap; }

HRESULT CCmdTargetPlus::GetClassID(GUID* pGuid) {
  if (pGuid == nullptr) return E_POINTER;
  if (m_pclsid != nullptr)
    *pGuid = *m_pclsid;
  else
    *pGuid = GUID{};
  return S_OK;
}

BOOL CCmdTargetPlus::GetDispatchIID(IID* pIID) { return brask::CopyNamedIID(m_piidPrimary, pIID); }

IConnectionPoint* CCmdTargetPlus::GetConnectionHook(REFIID riid) { return m_xEventConnPt.ForIID(riid); }

BOOL CCmdTargetPlus::GetExtraConnectionPoints(std::vector<IConnectionPoint*>* pPoints) {
  if (pPoints != nullptr) pPoints->push_back(&m_xEventConnPt);
  return TRUE;
}

void* CCmdTargetPlus::GetInterfaceHook(REFIID riid) {
  if (IsEqualGUID(riid, IID_IProvideClassInfo) || IsEqualGUID(riid, IID_IProvideClassInfo2))
    return static_cast<IProvideClassInfo2*>(&m_xProvideClassInfo);
  // The class's own dispatch interface.
  if (IsEqualGUID(riid, IID_ICmdTargetPlus)) return GetIDispatch(FALSE);
  return nullptr;
}

const AFX_EVENTMAP_ENTRY* CCmdTargetPlus::GetEventMapEntry(const char* pszName, DISPID* pDispid) const {
  return brask::FindEventMapEntry(GetEventMap(), pszName, pDispid);
}

void CCmdTargetPlus::FireEvent(DISPID dispid, const BYTE* pbParams, ...) {
  va_list args;
  va_start(args, pbParams);
  FireEventV(dispid, pbParams, args);
  va_end(args);
}

void CCmdTargetPlus::FireEventV(DISPID dispid, const BYTE* pbParams, va_list argList) {
  std::vector<VARIANT> args = brask::EventArgsFromList(pbParams, argList);
  FireEventArgs(dispid, args.data(), UINT(args.size()));
  for (VARIANT& v : args) VariantClear(&v);
}

void CCmdTargetPlus::FireEventArgs(DISPID dispid, VARIANT* args, UINT nArgs) {
  brask::FireDispatchEvent(m_xEventConnPt.GetConnections(), dispid, args, nArgs);
}

std::vector<brask::DispMemberInfo> CCmdTargetPlus::DescribeEvents() const {
  return brask::DescribeEventMap(GetEventMap());
}

HRESULT CCmdTargetPlus::XProvideClassInfo::GetClassInfo(ITypeInfo** ppTI) {
  if (ppTI == nullptr) return E_POINTER;
  *ppTI = nullptr;
  // The coclass is named after the class without its "C"; its interface and
  // event interface after the coclass.
  std::string coclass = m_pOwner->GetRuntimeClass()->m_lpszClassName;
  if (!coclass.empty() && coclass[0] == 'C') coclass.erase(0, 1);
  CLSID clsid{};
  m_pOwner->GetClassID(&clsid);
  const IID primary = m_pOwner->m_piidPrimary != nullptr ? *m_pOwner->m_piidPrimary : IID_NULL;
  ITypeInfo* pDefault = brask::NewDispTypeInfo(("I" + coclass).c_str(), primary, *m_pOwner->GetDispatchMap());
  // Without an event interface the class has no source.
  ITypeInfo* pSource = nullptr;
  if (m_pOwner->m_piidEvents != nullptr)
    pSource = brask::NewDispTypeInfo(("I" + coclass + "Events").c_str(), *m_pOwner->m_piidEvents,
                                     m_pOwner->DescribeEvents());
  *ppTI = brask::NewCoClassTypeInfo(coclass.c_str(), clsid, pDefault, pSource);
  pDefault->Release();
  if (pSource != nullptr) pSource->Release();
  return S_OK;
}

HRESULT CCmdTargetPlus::XProvideClassInfo::GetGUID(DWORD dwGuidKind, GUID* pGUID) {
  if (pGUID == nullptr) return E_POINTER;
  if (dwGuidKind == GUIDKIND_DEFAULT_SOURCE_DISP_IID && m_pOwner->m_piidEvents != nullptr) {
    *pGUID = *m_pOwner->m_piidEvents;
    return S_OK;
  }
  *pGUID = GUID{};
  return E_INVALIDARG;
}
