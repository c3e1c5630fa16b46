// Calls through IDispatch by member name or DISPID with owned variants, as a
// script engine makes them: for tests and benchmarks alike.
#pragma once

#include <string>
#include <vector>

#include "ole/oleauto.h"

namespace testing_disp {

// A variant that frees what it holds.
struct Var {
  VARIANT v;
  Var() { VariantInit(&v); }
  explicit Var(LONG n) : Var() {
    v.vt = VT_I4;
    v.lVal = n;
  }
  explicit Var(double d) : Var() {
    v.vt = VT_R8;
    v.dblVal = d;
  }
  explicit Var(const char* s) : Var() {
    v.vt = VT_BSTR;
    v.bstrVal = brask::BstrFromMultiByte(s);
  }
  // Takes over a variant (a result).
  explicit Var(VARIANT taken) : v(taken) {}
  // Takes over a dispatch reference (a wrapper handed out); empty for null.
  static Var Taken(IDispatch* d) {
    Var r;
    if (d != nullptr) {
      r.v.vt = VT_DISPATCH;
      r.v.pdispVal = d;
    }
    return r;
  }
  // A dispatch argument, with a reference of its own.
  static Var Disp(IDispatch* d) {
    Var r;
    r.v.vt = VT_DISPATCH;
    r.v.pdispVal = d;
    if (d != nullptr) d->AddRef();
    return r;
  }
  static Var I2(SHORT n) {
    Var r;
    r.v.vt = VT_I2;
    r.v.iVal = n;
    return r;
  }
  static Var Bool(bool b) {
    Var r;
    r.v.vt = VT_BOOL;
    r.v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return r;
  }
  static Var Missing() {
    Var r;
    r.v.vt = VT_ERROR;
    r.v.scode = DISP_E_PARAMNOTFOUND;
    return r;
  }
  Var(const Var& o) : Var() { VariantCopy(&v, &o.v); }
  Var& operator=(const Var& o) {
    VariantCopy(&v, &o.v);
    return *this;
  }
  ~Var() { VariantClear(&v); }
  std::string Text() const { return v.vt == VT_BSTR ? brask::MultiByteFromBstr(v.bstrVal) : "<not a string>"; }
  LONG Long() const { return v.vt == VT_I4 ? v.lVal : v.vt == VT_BOOL ? (v.boolVal ? 1 : 0) : -999999; }
  double Double() const { return v.vt == VT_R8 ? v.dblVal : -999999.0; }
  IDispatch* Dispatch() const { return v.vt == VT_DISPATCH ? v.pdispVal : nullptr; }
};

// Calls members of one dispatch interface (not owned) and keeps the last
// exception information.
struct DispClient {
  IDispatch* d = nullptr;
  EXCEPINFO excep{};
  UINT argErr = 99;
  HRESULT hr = S_OK;

  explicit DispClient(IDispatch* disp) : d(disp) {}
  ~DispClient() { ClearExcep(); }
  DispClient(const DispClient&) = delete;
  DispClient& operator=(const DispClient&) = delete;

  void ClearExcep() {
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrHelpFile);
    excep = EXCEPINFO{};
  }
  DISPID Id(const char* name) {
    BSTR b = brask::BstrFromMultiByte(name);
    LPOLESTR names[1] = {b};
    DISPID id = DISPID_UNKNOWN;
    d->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    SysFreeString(b);
    return id;
  }
  // Arguments in order; they are reversed into DISPPARAMS as a client does.
  Var Invoke(DISPID id, WORD flags, const std::vector<Var>& args = {}) {
    ClearExcep();
    std::vector<VARIANT> rev;
    for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back(it->v);
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS dp{rev.empty() ? nullptr : rev.data(), nullptr, UINT(rev.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      dp.rgdispidNamedArgs = &put;
      dp.cNamedArgs = 1;
    }
    Var r;
    hr = d->Invoke(id, IID_NULL, 0, flags, &dp, &r.v, &excep, &argErr);
    return r;
  }
  Var Get(const char* name, const std::vector<Var>& index = {}) {
    return Invoke(Id(name), DISPATCH_PROPERTYGET, index);
  }
  HRESULT Put(const char* name, const Var& value) {
    Invoke(Id(name), DISPATCH_PROPERTYPUT, {value});
    return hr;
  }
  Var Call(const char* name, const std::vector<Var>& args = {}) {
    return Invoke(Id(name), DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
  }
};

}  // namespace testing_disp
