// Dispatch by name and id for command targets: CCmdTarget with its IDispatch,
// per-class member tables, connection points and the description of members
// (kinds, argument and result types) that type information is made from.
//
// A class declares its member table in the order of its interface; the
// DISPID of a member is its position counting from 1. Explicit ids are the
// default value (DISPID 0, an alias of a member) and "_NewEnum" (-4).
//
//   // Point.h
//   class CPoint2 : public CCmdTarget {
//     DECLARE_DYNCREATE(CPoint2)
//     DECLARE_DISPATCH_MAP()
//    public:
//     CPoint2() { EnableAutomation(); }
//     BSTR GetTypeName();                    // "ObjTypeName"
//     LONG GetX();  void SetX(LONG x);       // "x"
//     BOOL mOffset(double d, BOOL bLeft);    // "Offset"
//     VARIANT mFind(const char* name, const VARIANT& from);  // second one optional
//   };
//
//   // Point.cpp
//   BEGIN_DISPATCH_MAP(CPoint2, CCmdTarget)
//     DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)       // DISPID 1
//     DISP_PROPERTY("x", GetX, SetX, VT_I4)                       // DISPID 2
//     DISP_FUNCTION("Offset", mOffset, VT_BOOL, VTS(VT_R8, VT_BOOL))  // 3
//     DISP_FUNCTION_OPT("Find", mFind, VT_VARIANT, VTS(VT_BSTR, VT_VARIANT), 1)
//     DISP_DEFVALUE("ObjTypeName")                                 // DISPID 0
//   END_DISPATCH_MAP()
//
// Parameter types are deduced from the handler's C++ types (LONG/int I4,
// SHORT I2, BYTE UI1, float R4, double R8, const char* BSTR as a code page
// 932 text, IDispatch* DISPATCH, const VARIANT& VARIANT); DISP_FUNCTION and
// DISP_PROPERTY_PARAM name them where the C++ type says less (BOOL is an int:
// declare VT_BOOL). Invoke coerces every argument to its declared type
// (DISP_E_TYPEMISMATCH / DISP_E_OVERFLOW with the argument's position),
// checks the count (DISP_E_BADPARAMCOUNT; trailing optional parameters may be
// left out or given as VT_ERROR DISP_E_PARAMNOTFOUND: a VARIANT parameter then
// receives that marker, any other type its zero value), reports an unknown id
// or kind as DISP_E_MEMBERNOTFOUND, a write to a read-only property as an
// exception CTL_E_SETNOTSUPPORTED, and turns a class-library exception thrown
// by a handler into EXCEPINFO and DISP_E_EXCEPTION. Handlers returning BSTR,
// IDispatch* or VARIANT hand their reference to the caller. Names are found
// without regard to case.
#pragma once

#include <cstdarg>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "ole/oleauto.h"

class CCmdTarget;
class CException;
class IConnectionPoint;

extern const IID IID_IConnectionPoint;
extern const IID IID_IConnectionPointContainer;
extern const IID IID_IProvideClassInfo;
extern const IID IID_IProvideClassInfo2;

class IConnectionPoint : public IUnknown {
 public:
  virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
  // The sink is asked for the event interface; CONNECT_E_CANNOTCONNECT when it
  // gives none. Cookies start at 1 and are never reused.
  virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
  virtual HRESULT Unadvise(DWORD dwCookie) = 0;
};

class IConnectionPointContainer : public IUnknown {
 public:
  // Every connection point, each with a reference the caller releases.
  virtual HRESULT EnumConnectionPoints(std::vector<IConnectionPoint*>* pPoints) = 0;
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};

class ITypeInfo;
enum { GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1 };
class IProvideClassInfo : public IUnknown {
 public:
  virtual HRESULT GetClassInfo(ITypeInfo** ppTI) = 0;
};
class IProvideClassInfo2 : public IProvideClassInfo {
 public:
  virtual HRESULT GetGUID(DWORD dwGuidKind, GUID* pGUID) = 0;
};

namespace brask {

// Calls a handler with its arguments in declaration order, each already of
// its declared type (types[i]); vt is the result type.
using DispThunk = void (*)(CCmdTarget* target, VARIANT* const* args, VARTYPE vt, VARIANT* result);

enum class DispKind : BYTE { Method, Property, Default };

struct DispEntry {
  const char* name = nullptr;
  DispKind kind = DispKind::Method;
  VARTYPE vt = VT_EMPTY;        // a method's result, a property's type
  std::vector<VARTYPE> params;  // a method's parameters, a property's indices
  int nOptional = 0;            // trailing parameters that may be left out
  DispThunk get = nullptr;      // the method or the property's getter
  DispThunk put = nullptr;      // the property's setter; null when read-only
  DISPID id = DISPID_UNKNOWN;   // explicit id; else the position from 1
  const char* alias = nullptr;  // DispKind::Default: the member it stands for
};

class DispMap {
 public:
  DispMap(const DispMap* base, std::vector<DispEntry> entries);
  const DispMap* Base() const { return m_base; }
  const std::vector<DispEntry>& Entries() const { return m_entries; }
  // Own entries only (no base map): the entry and its DISPID, or null.
  const DispEntry* FindOwn(const char* name, DISPID* pId = nullptr) const;
  // Through the base maps too; a base map at depth d numbers its members
  // d * 65536 + position.
  const DispEntry* Find(const char* name, DISPID* pId = nullptr) const;
  const DispEntry* Find(DISPID id) const;
  // The entry a default value stands for; the entry itself otherwise.
  const DispEntry* Resolve(const DispEntry* e) const;
  DISPID IdOf(size_t index) const;
  // The same seen from a map depth levels above this one.
  DISPID IdOf(size_t index, DISPID depth) const {
    const DISPID id = IdOf(index);
    return id > 0 ? depth * 65536 + id : id;
  }

 private:
  const DispMap* m_base;
  std::vector<DispEntry> m_entries;
};

// One row of type information. A read-write property gives a get and a put
// row; a put row's parameters end with the value.
struct DispMemberInfo {
  std::string name;
  DISPID id = 0;
  WORD invkind = DISPATCH_METHOD;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
  VARTYPE result = VT_EMPTY;
  std::vector<VARTYPE> params;
  int nOptional = 0;
};
// The members of a map and its base maps, in DISPID order of the own map
// (the default value as "_" + its member's name).
std::vector<DispMemberInfo> DescribeDispMap(const DispMap& map);
// The same as JSON: {"interface":NAME,"members":[{"name":..,"dispid":..,
// "kind":"method"|"get"|"put","result":"I4",.."params":["R8",..],"optional":N}]}.
std::string DispMapToJson(const char* interfaceName, const DispMap& map);
// "I4", "BSTR", "DISPATCH" ... for a VARTYPE.
const char* VarTypeName(VARTYPE vt);

// Calls a member on a target with arguments in declaration order (null
// pointers count as left out). Coerces as Invoke does; exceptions of the
// handler pass to the caller. put selects the setter (the value last).
HRESULT DispCall(CCmdTarget* target, const DispEntry& entry, bool put, VARIANT* const* args, UINT nArgs,
                 VARIANT* result, UINT* puArgErr = nullptr);
// The whole of IDispatch::Invoke on a target's map.
HRESULT DispInvoke(CCmdTarget* target, const DispMap& map, DISPID id, WORD wFlags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excep, UINT* puArgErr);
// Fills EXCEPINFO from a class-library exception (deleting it) or an out-of-memory.
void FillExcepInfo(CException* e, EXCEPINFO* excep);

// Invokes an event as a method on every sink in turn; what one sink throws
// or fails is dropped and the next sink is served. Arguments in order.
// Returns the number of sinks whose Invoke succeeded.
int FireDispatchEvent(const std::vector<IUnknown*>& sinks, DISPID id, VARIANT* args, UINT nArgs);

// Conversion of handler arguments and results.
namespace disp_detail {

template <class T>
constexpr VARTYPE VtOf() {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*> || std::is_same_v<D, BSTR> ||
                std::is_same_v<D, CString> || std::is_same_v<D, std::string>)
    return VT_BSTR;
  else if constexpr (std::is_same_v<D, VARIANT>)
    return VT_VARIANT;
  else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<IDispatch, std::remove_pointer_t<D>>)
    return VT_DISPATCH;
  else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<IUnknown, std::remove_pointer_t<D>>)
    return VT_UNKNOWN;
  else if constexpr (std::is_same_v<D, bool>)
    return VT_BOOL;
  else if constexpr (std::is_same_v<D, double>)
    return VT_R8;
  else if constexpr (std::is_same_v<D, float>)
    return VT_R4;
  else if constexpr (std::is_same_v<D, SHORT>)
    return VT_I2;
  else if constexpr (std::is_same_v<D, BYTE>)
    return VT_UI1;
  else if constexpr (std::is_integral_v<D>)
    return VT_I4;
  else if constexpr (std::is_void_v<D>)
    return VT_EMPTY;
  else
    static_assert(sizeof(D) == 0, "no automation type for this handler type");
}

// A number held by a variant of a numeric or boolean type (0 for others).
double NumberOf(const VARIANT& v);

template <class T>
struct Arg {
  std::remove_cvref_t<T> value{};
  void Load(VARIANT* v) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool>)
      value = NumberOf(*v) != 0;
    else if (std::is_same_v<D, LONG> && v->vt == VT_I4)
      value = D(v->lVal);
    else if (v->vt == VT_BOOL)
      value = v->boolVal ? D(1) : D(0);
    else
      value = static_cast<D>(NumberOf(*v));
  }
  T Get() { return value; }
};
template <>
struct Arg<const char*> {
  std::string text;
  void Load(VARIANT* v) { text = v->vt == VT_BSTR ? MultiByteFromBstr(v->bstrVal) : std::string(); }
  const char* Get() { return text.c_str(); }
};
template <>
struct Arg<const VARIANT&> {
  VARIANT* p = nullptr;
  void Load(VARIANT* v) { p = v; }
  const VARIANT& Get() { return *p; }
};
template <>
struct Arg<VARIANT*> {
  VARIANT* p = nullptr;
  void Load(VARIANT* v) { p = v; }
  VARIANT* Get() { return p; }
};
template <>
struct Arg<IDispatch*> {
  IDispatch* p = nullptr;
  void Load(VARIANT* v) { p = v->vt == VT_DISPATCH ? v->pdispVal : nullptr; }
  IDispatch* Get() { return p; }
};

void PutBstr(BSTR b, VARIANT* out);
void PutText(const char* text, VARIANT* out);
void PutNumber(double d, VARTYPE natural, VARTYPE vt, VARIANT* out);

template <class R>
void PutResult(R&& r, VARTYPE vt, VARIANT* out) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<D, VARIANT>) {
    *out = r;
  } else if constexpr (std::is_same_v<D, BSTR>) {
    PutBstr(r, out);
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    PutText(r, out);
  } else if constexpr (std::is_same_v<D, CString>) {
    PutText(static_cast<LPCSTR>(r), out);
  } else if constexpr (std::is_same_v<D, std::string>) {
    PutText(r.c_str(), out);
  } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<IDispatch, std::remove_pointer_t<D>>) {
    out->vt = VT_DISPATCH;
    out->pdispVal = r;
  } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<IUnknown, std::remove_pointer_t<D>>) {
    out->vt = VT_UNKNOWN;
    out->punkVal = r;
  } else if (std::is_same_v<D, LONG> && (vt == VT_I4 || vt == VT_EMPTY || vt == VT_VARIANT)) {
    out->vt = VT_I4;
    out->lVal = LONG(r);
  } else {
    PutNumber(static_cast<double>(r), VtOf<D>(), vt, out);
  }
}

template <class F>
struct Member;
template <class R, class C, class... A>
struct Member<R (C::*)(A...)> {
  using Ret = R;
  using Class = C;
  using Args = std::tuple<A...>;
  static constexpr size_t arity = sizeof...(A);
};
template <class R, class C, class... A>
struct Member<R (C::*)(A...) const> : Member<R (C::*)(A...)> {};

template <auto F, size_t... I>
void CallImpl(CCmdTarget* t, VARIANT* const* args, VARTYPE vt, VARIANT* result, std::index_sequence<I...>) {
  using M = Member<decltype(F)>;
  std::tuple<Arg<std::tuple_element_t<I, typename M::Args>>...> held;
  (std::get<I>(held).Load(args[I]), ...);
  auto* obj = static_cast<typename M::Class*>(t);
  if constexpr (std::is_void_v<typename M::Ret>) {
    (obj->*F)(std::get<I>(held).Get()...);
  } else {
    auto r = (obj->*F)(std::get<I>(held).Get()...);
    if (result != nullptr) PutResult(std::move(r), vt, result);
  }
}

template <auto F>
void Thunk(CCmdTarget* t, VARIANT* const* args, VARTYPE vt, VARIANT* result) {
  CallImpl<F>(t, args, vt, result, std::make_index_sequence<Member<decltype(F)>::arity>{});
}

template <auto F, size_t... I>
std::vector<VARTYPE> DeducedImpl(size_t drop, std::index_sequence<I...>) {
  std::vector<VARTYPE> v{VtOf<std::tuple_element_t<I, typename Member<decltype(F)>::Args>>()...};
  v.resize(v.size() - drop);
  return v;
}
// The parameter types of a handler, less its last `drop` ones.
template <auto F>
std::vector<VARTYPE> Deduced(size_t drop = 0) {
  return DeducedImpl<F>(drop, std::make_index_sequence<Member<decltype(F)>::arity>{});
}
// Aborts when a declared list does not match the handler (a fault of the table).
void CheckArity(const char* name, size_t declared, size_t handler);

}  // namespace disp_detail

template <auto F>
DispEntry DispMethod(const char* name, VARTYPE vt, std::vector<VARTYPE> params, int nOptional = 0) {
  disp_detail::CheckArity(name, params.size(), disp_detail::Member<decltype(F)>::arity);
  DispEntry e;
  e.name = name;
  e.kind = DispKind::Method;
  e.vt = vt;
  e.params = std::move(params);
  e.nOptional = nOptional;
  e.get = &disp_detail::Thunk<F>;
  return e;
}
template <auto F>
DispEntry DispMethod(const char* name, VARTYPE vt) {
  return DispMethod<F>(name, vt, disp_detail::Deduced<F>());
}
// A property: the getter takes the indices, the setter the indices and the
// value. Set null for a read-only property.
template <auto Get, auto Set>
DispEntry DispProperty(const char* name, VARTYPE vt, std::vector<VARTYPE> index) {
  DispEntry e;
  e.name = name;
  e.kind = DispKind::Property;
  e.vt = vt;
  disp_detail::CheckArity(name, index.size(), disp_detail::Member<decltype(Get)>::arity);
  e.params = std::move(index);
  e.get = &disp_detail::Thunk<Get>;
  if constexpr (!std::is_same_v<decltype(Set), std::nullptr_t>) {
    disp_detail::CheckArity(name, e.params.size() + 1, disp_detail::Member<decltype(Set)>::arity);
    e.put = &disp_detail::Thunk<Set>;
  }
  return e;
}
template <auto Get, auto Set>
DispEntry DispProperty(const char* name, VARTYPE vt) {
  return DispProperty<Get, Set>(name, vt, disp_detail::Deduced<Get>());
}
DispEntry DispDefault(const char* member);
// The entry answered at an explicit DISPID too (a type library's number for
// a member the map holds at its position); names still find the position.
inline DispEntry DispAtId(DISPID id, DispEntry e) {
  e.id = id;
  return e;
}
template <auto F>
DispEntry DispNewEnum() {
  DispEntry e = DispProperty<F, nullptr>("_NewEnum", VT_UNKNOWN, {});
  e.id = DISPID_NEWENUM;
  return e;
}

}  // namespace brask

#define VTS(...) \
  std::vector<VARTYPE> { __VA_ARGS__ }

#define DECLARE_DISPATCH_MAP()                                 \
 public:                                                      \
  static const brask::DispMap& DispatchMap();                  \
  const brask::DispMap* GetDispatchMap() const override;       \
                                                              \
 private:

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                            \
  const brask::DispMap* theClass::GetDispatchMap() const { return &theClass::DispatchMap(); } \
  const brask::DispMap& theClass::DispatchMap() {                                          \
    using ThisClass [[maybe_unused]] = theClass;                                          \
    static const brask::DispMap map(&baseClass::DispatchMap(), {
#define END_DISPATCH_MAP() \
  });                      \
  return map;              \
  }

#define DISP_FUNCTION(name, fn, vtRet, params) brask::DispMethod<&ThisClass::fn>(name, vtRet, params),
#define DISP_FUNCTION_OPT(name, fn, vtRet, params, nOptional) \
  brask::DispMethod<&ThisClass::fn>(name, vtRet, params, nOptional),
#define DISP_METHOD(name, fn, vtRet) brask::DispMethod<&ThisClass::fn>(name, vtRet),
#define DISP_PROPERTY(name, get, set, vt) brask::DispProperty<&ThisClass::get, &ThisClass::set>(name, vt),
#define DISP_PROPERTY_RO(name, get, vt) brask::DispProperty<&ThisClass::get, nullptr>(name, vt),
#define DISP_PROPERTY_PARAM(name, get, set, vt, index) \
  brask::DispProperty<&ThisClass::get, &ThisClass::set>(name, vt, index),
#define DISP_PROPERTY_PARAM_RO(name, get, vt, index) brask::DispProperty<&ThisClass::get, nullptr>(name, vt, index),
#define DISP_DEFVALUE(member) brask::DispDefault(member),
#define DISP_NEWENUM(get) brask::DispNewEnum<&ThisClass::get>(),

// Parameter strings of events (FireEvent): one code a parameter.
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"  // passed as const char* (code page 932)
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"  // passed as const VARIANT*
#define VTS_UI1 "\x11"
#define VTS_PI4 "\x43"  // LONG*, passed by reference
#define VTS_PBOOL "\x4B"  // VARIANT_BOOL*, passed by reference
#define VTS_NONE ""

class CConnectionPoint;

// The class library's command target with automation: reference counting,
// IDispatch over the class's member table, and a connection-point container.
// The object starts with one reference; the last Release calls
// OnFinalRelease, which deletes it.
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget();
  ~CCmdTarget() override;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  void EnableAutomation();
  void EnableConnections();
  BOOL IsAutomationEnabled() const { return m_bAutomation; }
  // The dispatch interface; null unless automation is enabled.
  IDispatch* GetIDispatch(BOOL bAddRef) {
    if (!m_bAutomation) return nullptr;
    if (bAddRef) ExternalAddRef();
    return &m_xDispatch;
  }
  // The target behind an interface of this class library; null for any
  // other interface.
  static CCmdTarget* FromIDispatch(IDispatch* pDispatch);

  DWORD ExternalAddRef() { return DWORD(++m_dwRef); }
  DWORD ExternalRelease() {
    if (m_dwRef <= 0) return 0;
    const LONG n = --m_dwRef;
    if (n == 0) OnFinalRelease();
    return DWORD(n);
  }
  HRESULT ExternalQueryInterface(REFIID riid, void** ppv);
  LONG GetRefCount() const { return m_dwRef; }

  virtual void OnFinalRelease();
  virtual const brask::DispMap* GetDispatchMap() const;
  static const brask::DispMap& DispatchMap();
  // The IID answered with the dispatch interface besides IID_IDispatch.
  virtual BOOL GetDispatchIID(IID* pIID);
  // A further interface of the object (with no reference added), or null.
  virtual void* GetInterfaceHook(REFIID riid);
  // Connection points: by IID, and the ones enumeration lists.
  virtual IConnectionPoint* GetConnectionHook(REFIID riid);
  virtual BOOL GetExtraConnectionPoints(std::vector<IConnectionPoint*>* pPoints);

  // The handler of a read-only property's put: raises CTL_E_SETNOTSUPPORTED.
  [[noreturn]] static void SetNotSupported();

 private:
  class XDispatch final : public IDispatch {
   public:
    explicit XDispatch(CCmdTarget* pOwner) : m_pOwner(pOwner) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* puArgErr) override;
    CCmdTarget* Owner() { return m_pOwner; }

   private:
    CCmdTarget* m_pOwner;
  };
  class XConnPtContainer final : public IConnectionPointContainer {
   public:
    explicit XConnPtContainer(CCmdTarget* pOwner) : m_pOwner(pOwner) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT EnumConnectionPoints(std::vector<IConnectionPoint*>* pPoints) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;
    CCmdTarget* Owner();

   private:
    CCmdTarget* m_pOwner;
  };
  friend class XDispatch;
  friend class XConnPtContainer;

  LONG m_dwRef = 1;
  BOOL m_bAutomation = FALSE;
  BOOL m_bConnections = FALSE;
  XDispatch m_xDispatch;
  XConnPtContainer m_xConnPtContainer;
};

// A connection point embedded in a command target; it counts references on
// its owner. Sinks are kept in the order they advised.
class CConnectionPoint : public IConnectionPoint {
 public:
  explicit CConnectionPoint(CCmdTarget* pOwner) : m_pOwner(pOwner) {}
  ~CConnectionPoint() override;
  CConnectionPoint(const CConnectionPoint&) = delete;
  CConnectionPoint& operator=(const CConnectionPoint&) = delete;

  // The event interface; IID_NULL unless overridden.
  virtual REFIID GetIID();
  // The interface a sink is kept by (the event interface, else IDispatch).
  virtual HRESULT QuerySinkInterface(IUnknown* pUnkSink, void** ppv);
  // The connected sinks, in order, without references added.
  std::vector<IUnknown*> GetConnections() const;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return m_pOwner->ExternalAddRef(); }
  ULONG Release() override { return m_pOwner->ExternalRelease(); }
  HRESULT GetConnectionInterface(IID* pIID) override;
  HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  HRESULT Unadvise(DWORD dwCookie) override;

 private:
  CCmdTarget* m_pOwner;
  std::vector<std::pair<DWORD, IUnknown*>> m_sinks;
  DWORD m_nextCookie = 1;
};
