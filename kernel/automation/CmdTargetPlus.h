// The automation base of objects that fire events: one event connection
// point serving every advised sink in order, an event map chained to its
// base maps, and class information.
#pragma once

#include "automation/AutRoCollection.h"
#include "ole/olectl.h"  // event maps

class CCmdTargetPlus : public CCmdTarget {
  DECLARE_DYNCREATE(CCmdTargetPlus)
  DECLARE_DISPATCH_MAP()
 public:
  CCmdTargetPlus();
  ~CCmdTargetPlus() override;

  void SetInstance(HINSTANCE hInstance) { m_hInstance = hInstance; }
  // Fires an event to every connected sink; arguments follow pbParams.
  void FireEvent(DISPID dispid, const BYTE* pbParams, ...);
  // The same with the arguments as variants, in order.
  void FireEventArgs(DISPID dispid, VARIANT* args, UINT nArgs);

  virtual const AFX_EVENTMAP* GetEventMap() const;
  virtual HRESULT GetClassID(GUID* pGuid);
  BOOL GetDispatchIID(IID* pIID) override;
  IConnectionPoint* GetConnectionHook(REFIID riid) override;
  BOOL GetExtraConnectionPoints(std::vector<IConnectionPoint*>* pPoints) override;
  void* GetInterfaceHook(REFIID riid) override;
  void OnFinalRelease() override;

  // The events of the event map and its base maps as type information
  // rows, each under the DISPID GetEventMapEntry gives it.
  std::vector<brask::DispMemberInfo> DescribeEvents() const;

  // The connected sinks, in order.
  std::vector<IUnknown*> GetSinks() const { return m_xEventConnPt.GetConnections(); }

 protected:
  void FireEventV(DISPID dispid, const BYTE* pbParams, va_list argList);
  const AFX_EVENTMAP_ENTRY* GetEventMapEntry(const char* pszName, DISPID* pDispid) const;

  HINSTANCE m_hInstance = nullptr;

  CEventConnPt m_xEventConnPt;

  class XProvideClassInfo : public IProvideClassInfo2 {
   public:
    explicit XProvideClassInfo(CCmdTargetPlus* pOwner) : m_pOwner(pOwner) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_pOwner->ExternalQueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_pOwner->ExternalAddRef(); }
    ULONG Release() override { return m_pOwner->ExternalRelease(); }
    HRESULT GetClassInfo(ITypeInfo** ppTI) override;
    HRESULT GetGUID(DWORD dwGuidKind, GUID* pGUID) override;

   private:
    CCmdTargetPlus* m_pOwner;
  } m_xProvideClassInfo;

  const IID* m_piidEvents = nullptr;
  const IID* m_piidPrimary = nullptr;
  const CLSID* m_pclsid = nullptr;

  static const AFX_EVENTMAP eventMap;
};

// The dispatch IID of CCmdTargetPlus itself.
extern const IID IID_ICmdTargetPlus;
