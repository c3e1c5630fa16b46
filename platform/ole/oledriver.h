// The client side of dispatch: COleDispatchDriver calls members of an
// attached IDispatch by DISPID with a parameter string of VTS_ codes
// (ole/oledisp.h), and the process's running-object table and ProgID table.
#pragma once

#include <cstdarg>

#include "ole/oledisp.h"

#define MK_E_UNAVAILABLE ((HRESULT)0x800401E3L)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
// Parameter codes passed by reference (the value is a pointer).
#define VT_MFCBYREF 0x40
#define VTS_PVARIANT "\x4C"  // VARIANT*
#define VTS_PBSTR "\x48"     // BSTR*

// Objects of a class running in this process, published by their class id.
// A later registration of the same class id is found first.
HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister);
HRESULT RevokeActiveObject(DWORD dwRegister, void* pvReserved);
// MK_E_UNAVAILABLE when no object of the class runs; else the object with a
// reference added.
HRESULT GetActiveObject(REFCLSID rclsid, void* pvReserved, IUnknown** ppunk);
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"; CO_E_CLASSSTRING otherwise.
HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid);
// A ProgID registered in this process; CO_E_CLASSSTRING when unknown.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* pclsid);

namespace brask {
// Enters a ProgID (case-insensitive) for its class id; a later entry replaces one of the same name.
void RegisterProgID(const char* progId, REFCLSID clsid);
void RevokeProgID(const char* progId);
}  // namespace brask

class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  explicit COleDispatchDriver(IDispatch* lpDispatch, BOOL bAutoRelease = TRUE);
  // Shares the attachment with a reference of its own.
  COleDispatchDriver(const COleDispatchDriver& other);
  const COleDispatchDriver& operator=(const COleDispatchDriver& other);
  ~COleDispatchDriver();

  void AttachDispatch(IDispatch* lpDispatch, BOOL bAutoRelease = TRUE);
  IDispatch* DetachDispatch();
  void ReleaseDispatch();

  // Invokes a member. Arguments follow pbParamInfo's codes (VTS_BSTR a
  // const char*, VTS_VARIANT a const VARIANT*, by-reference codes pointers);
  // the result is converted to vtRet and stored through pvRet (VT_BSTR a
  // BSTR*, VT_DISPATCH an IDispatch**, VT_BOOL a BOOL*, VT_VARIANT a VARIANT*).
  // A failure raises COleException, an exception of the member
  // COleDispatchException.
  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                     va_list argList);
  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
  void SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);

  IDispatch* m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;
};
