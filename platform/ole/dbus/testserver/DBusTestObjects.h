// Automation objects served in the D-Bus tests and the activated test server.
#pragma once

#include <string>
#include <vector>

#include "ole/oledisp.h"

namespace brask_test {

// A named object handed out by the application.
class CDBusTestChild : public CCmdTarget {
  DECLARE_DISPATCH_MAP()
 public:
  explicit CDBusTestChild(std::string name);
  ~CDBusTestChild() override;
  static int s_live;  // objects alive
  std::string m_name;

  BSTR GetName();
  void SetName(const char* name);
};

// An enumerator over copies of some values.
class CDBusTestEnum final : public IEnumVARIANT {
 public:
  explicit CDBusTestEnum(const std::vector<VARIANT>& items, size_t pos = 0);
  static int s_live;
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ULONG(++m_ref); }
  ULONG Release() override;
  HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
  HRESULT Skip(ULONG celt) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumVARIANT** ppEnum) override;

 private:
  ~CDBusTestEnum() override;
  std::vector<VARIANT> m_items;
  size_t m_pos;
  LONG m_ref = 1;
};

// The application: values in and out, objects, failures and an event,
// Pinged(long n, BSTR text) (DISPID 1), and an enumeration of 1, "二" and a
// child named "item".
class CDBusTestApp : public CCmdTarget {
  DECLARE_DISPATCH_MAP()
 public:
  CDBusTestApp();
  ~CDBusTestApp() override;
  static int s_live;

  VARIANT Echo(const VARIANT& v);
  LONG Add(LONG a, LONG b);
  LONG Nothing();
  BSTR GetName();
  void SetName(const char* name);
  IDispatch* Child(const char* name);
  IDispatch* Self();
  BSTR NameOf(IDispatch* d);
  LONG Fail();
  // A box the member would raise while a client's call runs (as the window
  // side turns it away when nobody is there): the call answers its text.
  LONG Warn(const char* text);
  void Fill(VARIANT* v);
  void Ping(LONG n);
  IUnknown* GetNewEnum();

  IConnectionPoint* GetConnectionHook(REFIID riid) override;
  BOOL GetExtraConnectionPoints(std::vector<IConnectionPoint*>* points) override;

 private:
  class Point : public CConnectionPoint {
   public:
    using CConnectionPoint::CConnectionPoint;
    REFIID GetIID() override { return IID_IDispatch; }
  } m_point;
  std::string m_name = "アプリ";
};

}  // namespace brask_test
