// Late-bound calls by member name: CRoCmdTarget reads, writes and calls the
// members of any command target through its own member table (without
// IDispatch); CRoDispatchDriver is a dispatch driver that names members by
// string and attaches to running objects.
#pragma once

#include "automation/AutRoCollection.h"
#include "ole/oledriver.h"

class CRoCmdTarget : public CCmdTarget {
  DECLARE_DYNCREATE(CRoCmdTarget)
  DECLARE_DISPATCH_MAP()
 public:
  CRoCmdTarget();
  // Its dispatch interface IRoCmdTarget.
  BOOL GetDispatchIID(IID* pIID) override;

  // The property's value, or VT_EMPTY when the target's own table (not its
  // base tables) has no such member or it cannot be read. index: VT_EMPTY or
  // VT_ERROR for none, else converted to I4.
  static VARIANT sGetProperty(CCmdTarget* pTarget, const char* lpszName, const VARIANT& index);
  // TRUE when the setter was called. Values are converted to the property's
  // type; BSTR and DISPATCH must match the property's type exactly; R4 and R8
  // properties are not set this way.
  static int sSetProperty(CCmdTarget* pTarget, const char* lpszName, const VARIANT& value, const VARIANT& index);
  // Calls a member by name: "Name@Put" (or "@PropPut") selects a property's
  // setter, the value last. Arguments are converted to each parameter's
  // declared type (a missing one is empty: 0, "" or null; a string parameter
  // given anything but a string receives ""). VT_EMPTY for an unknown name,
  // a missing handler or a setter.
  static VARIANT sInvoke(CCmdTarget* pTarget, const char* lpszName, int nArgs, const VARIANT* const* ppArgs);

  VARIANT mGetProperty(const char* lpszName);
  BOOL mSetProperty(const char* lpszName, const VARIANT& value);
  VARIANT mGetPropertyIndex(const char* lpszName, LONG nIndex);
  BOOL mSetPropertyIndex(const char* lpszName, LONG nIndex, const VARIANT& value);
};

extern const IID IID_IRoCmdTarget;

class CRoDispatchDriver : public COleDispatchDriver {
 public:
  CRoDispatchDriver() = default;
  CRoDispatchDriver(IDispatch* lpDispatch, BOOL bAutoRelease) : COleDispatchDriver(lpDispatch, bAutoRelease) {}
  CRoDispatchDriver(const CRoDispatchDriver& other) = default;
  CRoDispatchDriver& operator=(const CRoDispatchDriver& other) {
    COleDispatchDriver::operator=(other);
    return *this;
  }
  virtual ~CRoDispatchDriver() = default;

  // The DISPID; -1 when the object does not know the name, -9 when nothing
  // is attached.
  long GetIDsOfName(const char* lpszName);
  // Nothing happens when nothing is attached or the name is unknown.
  void InvokeHelper(const char* lpszName, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  void GetProperty(const char* lpszName, VARTYPE vtProp, void* pvProp);
  void SetProperty(const char* lpszName, VARTYPE vtProp, ...);
  HRESULT GetActiveObject(REFCLSID clsid);
  // A "{...}" class id string, else a ProgID.
  HRESULT GetActiveObject(const char* lpszProgIdOrClsid);

 private:
  void InvokeByNameV(const char* lpszName, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                     va_list args);
};
