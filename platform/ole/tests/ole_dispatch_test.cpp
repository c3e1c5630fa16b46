// Tests platform/ole/oledisp.cpp: member tables, GetIDsOfNames, Invoke,
// type descriptions and connection points.
#include <gtest/gtest.h>

#include <stdexcept>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "afx/afxexcept.h"
#include "ole/olecall.h"
#include "ole/oledisp.h"
#include "DispatchClient.h"

namespace {

class CSample : public CCmdTarget {
  DECLARE_DYNCREATE(CSample)
  DECLARE_DISPATCH_MAP()
 public:
  CSample() { EnableAutomation(); }
  ~CSample() override { ++s_destroyed; }
  static int s_destroyed;

  BSTR GetTypeName() { return brask::BstrFromMultiByte("Sample"); }
  LONG GetCount() { return m_count; }
  void SetCount(LONG n) { m_count = n; }
  double GetScale() { return m_scale; }
  void SetScale(double d) { m_scale = d; }
  LONG GetItem(LONG i) { return i >= 0 && i < 4 ? m_items[i] : -1; }
  void SetItem(LONG i, LONG v) {
    if (i >= 0 && i < 4) m_items[i] = v;
  }
  BOOL mMove(double d, BOOL bBack) {
    m_scale += bBack ? -d : d;
    return TRUE;
  }
  CString mJoin(const char* a, const VARIANT& b) {
    CString s(a);
    if (b.vt == VT_BSTR) s += brask::MultiByteFromBstr(b.bstrVal).c_str();
    if (b.vt == VT_ERROR) s += "(none)";
    return s;
  }
  LONG mAdd(LONG a, LONG b) { return a + b; }
  IDispatch* mSelf() { return GetIDispatch(TRUE); }
  IUnknown* GetNewEnum() { return GetIDispatch(TRUE); }
  LONG mFail(LONG code) {
    if (code == 503) AfxThrowOleDispatchException(503, "メモリが確保できませんでした", 503);
    if (code == 1) AfxThrowInvalidArgException();
    if (code == 3) throw std::invalid_argument("undo record of an unknown class");
    if (code == 4) throw std::runtime_error("other");
    throw std::bad_alloc();
  }

  LONG m_count = 0;
  double m_scale = 1.0;
  LONG m_items[4] = {};
};
int CSample::s_destroyed = 0;
IMPLEMENT_DYNCREATE(CSample, CCmdTarget)

BEGIN_DISPATCH_MAP(CSample, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Count", GetCount, SetCount, VT_I4)
  DISP_PROPERTY("Scale", GetScale, SetScale, VT_R8)
  DISP_PROPERTY_PARAM("Item", GetItem, SetItem, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("Move", mMove, VT_BOOL, VTS(VT_R8, VT_BOOL))
  DISP_FUNCTION_OPT("Join", mJoin, VT_BSTR, VTS(VT_BSTR, VT_VARIANT), 1)
  DISP_METHOD("Add", mAdd, VT_I4)
  DISP_METHOD("Self", mSelf, VT_DISPATCH)
  DISP_METHOD("Fail", mFail, VT_I4)
  DISP_DEFVALUE("ObjTypeName")
  DISP_NEWENUM(GetNewEnum)
END_DISPATCH_MAP()

using testing_disp::Var;

struct Client {
  IDispatch* d;
  EXCEPINFO excep{};
  UINT argErr = 99;
  ~Client() { Clear(); }
  void Clear() {
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrHelpFile);
    excep = EXCEPINFO{};
  }
  DISPID Id(const char16_t* name) {
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    DISPID id = 12345;
    d->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    return id;
  }
  // Arguments in order (reversed into DISPPARAMS as a client does).
  HRESULT Call(DISPID id, WORD flags, std::vector<Var> args, Var* result) {
    Clear();
    std::vector<VARIANT> rev;
    for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back(it->v);
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS dp{rev.empty() ? nullptr : rev.data(), nullptr, UINT(rev.size()), 0};
    if (flags & DISPATCH_PROPERTYPUT) {
      dp.rgdispidNamedArgs = &put;
      dp.cNamedArgs = 1;
    }
    return d->Invoke(id, IID_NULL, 0, flags, &dp, result ? &result->v : nullptr, &excep, &argErr);
  }
};

class OleDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    obj = new CSample;
    c.d = obj->GetIDispatch(FALSE);
  }
  void TearDown() override { c.d->Release(); }
  CSample* obj = nullptr;
  Client c{nullptr};
};

TEST_F(OleDispatch, IdsArePositionsAndNamesIgnoreCase) {
  struct {
    const char16_t* name;
    DISPID id;
  } cases[] = {{u"ObjTypeName", 1}, {u"objtypename", 1}, {u"COUNT", 2}, {u"scale", 3}, {u"Item", 4},
               {u"move", 5},        {u"JOIN", 6},        {u"Add", 7},    {u"Self", 8},  {u"Fail", 9},
               {u"Nope", DISPID_UNKNOWN}};
  for (const auto& k : cases) EXPECT_EQ(c.Id(k.name), k.id) << std::string(k.name, k.name + 4);
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"Nope")};
  DISPID id = 0;
  EXPECT_EQ(c.d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
}

TEST_F(OleDispatch, PropertiesReadWriteAndDefaultValue) {
  Var r;
  ASSERT_EQ(c.Call(0, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.Text(), "Sample");
  ASSERT_EQ(c.Call(2, DISPATCH_PROPERTYPUT, {Var(LONG(7))}, nullptr), S_OK);
  EXPECT_EQ(obj->m_count, 7);
  // A text holding a number is coerced to the declared I4; a double is rounded.
  ASSERT_EQ(c.Call(2, DISPATCH_PROPERTYPUT, {Var("12")}, nullptr), S_OK);
  EXPECT_EQ(obj->m_count, 12);
  ASSERT_EQ(c.Call(3, DISPATCH_PROPERTYPUT, {Var(LONG(3))}, nullptr), S_OK);
  EXPECT_DOUBLE_EQ(obj->m_scale, 3.0);
  Var s;
  ASSERT_EQ(c.Call(3, DISPATCH_PROPERTYGET, {}, &s), S_OK);
  EXPECT_EQ(s.v.vt, VT_R8);
  EXPECT_DOUBLE_EQ(s.v.dblVal, 3.0);
  // Indexed property: get with the index, put with the index and the value.
  ASSERT_EQ(c.Call(4, DISPATCH_PROPERTYPUT, {Var(LONG(2)), Var(LONG(40))}, nullptr), S_OK);
  Var item;
  ASSERT_EQ(c.Call(4, DISPATCH_PROPERTYGET, {Var(LONG(2))}, &item), S_OK);
  EXPECT_EQ(item.v.lVal, 40);
}

TEST_F(OleDispatch, RefusalsAndErrors) {
  struct {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<Var> args;
    HRESULT hr;
  } cases[] = {
      {"unknown id", 42, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
      {"put on a method", 7, DISPATCH_PROPERTYPUT, {Var(LONG(1))}, DISP_E_MEMBERNOTFOUND},
      {"too few", 7, DISPATCH_METHOD, {Var(LONG(1))}, DISP_E_BADPARAMCOUNT},
      {"too many", 7, DISPATCH_METHOD, {Var(LONG(1)), Var(LONG(2)), Var(LONG(3))}, DISP_E_BADPARAMCOUNT},
      {"not a number", 7, DISPATCH_METHOD, {Var(LONG(1)), Var("abc")}, DISP_E_TYPEMISMATCH},
      {"overflow", 7, DISPATCH_METHOD, {Var(LONG(1)), Var(1e12)}, DISP_E_OVERFLOW},
      {"read-only", 1, DISPATCH_PROPERTYPUT, {Var("x")}, DISP_E_EXCEPTION},
      {"required left out", 6, DISPATCH_METHOD, {Var::Missing(), Var("b")}, DISP_E_PARAMNOTOPTIONAL},
  };
  for (auto& k : cases) {
    Var r;
    EXPECT_EQ(c.Call(k.id, k.flags, k.args, &r), k.hr) << k.what;
  }
  // The failing argument's position counts in DISPPARAMS order (last first).
  Var r;
  c.Call(7, DISPATCH_METHOD, {Var(LONG(1)), Var("abc")}, &r);
  EXPECT_EQ(c.argErr, 0u);
  c.Call(1, DISPATCH_PROPERTYPUT, {Var("x")}, nullptr);
  EXPECT_EQ(c.excep.scode, CTL_E_SETNOTSUPPORTED);
}

// While the program is busy an outside client's call whose first member
// would change state (a method or a put) is refused and does not run; a read
// runs, and so does everything inside a call already admitted or outside one.
TEST_F(OleDispatch, ABusyProgramRefusesClientCallsThatWouldChangeState) {
  static bool busy = false;
  brask::SetBusyProbe([]() -> const char* { return busy ? "使用中" : nullptr; });
  struct Case {
    const char* what;
    bool busy, inCall;
    DISPID id;
    WORD flags;
    std::vector<Var> args;
    bool refused;
  } cases[] = {
      {"a method while busy", true, true, 7, DISPATCH_METHOD, {Var(LONG(1)), Var(LONG(2))}, true},
      {"a method called as method or get", true, true, 7, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
       {Var(LONG(1)), Var(LONG(2))}, true},
      {"a put while busy", true, true, 2, DISPATCH_PROPERTYPUT, {Var(LONG(5))}, true},
      {"a read while busy", true, true, 2, DISPATCH_PROPERTYGET, {}, false},
      {"a read as method or get", true, true, 2, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, false},
      {"a method when not busy", false, true, 7, DISPATCH_METHOD, {Var(LONG(1)), Var(LONG(2))}, false},
      {"a method of the program's own while busy", true, false, 7, DISPATCH_METHOD, {Var(LONG(1)), Var(LONG(2))},
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    busy = k.busy;
    std::optional<brask::CClientCall> call;
    if (k.inCall) call.emplace();
    Var r;
    const HRESULT hr = c.Call(k.id, k.flags, k.args, &r);
    if (k.refused) {
      EXPECT_EQ(hr, DISP_E_EXCEPTION);
      EXPECT_EQ(c.excep.scode, RPC_E_SERVERCALL_RETRYLATER);
      EXPECT_EQ(brask::MultiByteFromBstr(c.excep.bstrDescription), "使用中");
      EXPECT_EQ(obj->m_count, 0) << "the put did not run";
    } else {
      EXPECT_EQ(hr, S_OK);
    }
    // The first member decides for the whole call: members it runs are not asked again.
    if (call && !k.refused) EXPECT_EQ(c.Call(2, DISPATCH_PROPERTYPUT, {Var(LONG(0))}, nullptr), S_OK);
  }
  busy = false;
  brask::SetBusyProbe(nullptr);
}

TEST_F(OleDispatch, BooleanAndDoubleArgumentsArriveWithTheirValues) {
  Var r;
  ASSERT_EQ(c.Call(5, DISPATCH_METHOD, {Var(2.5), Var::Bool(false)}, &r), S_OK);
  EXPECT_DOUBLE_EQ(obj->m_scale, 3.5);
  EXPECT_EQ(r.v.vt, VT_BOOL);
  EXPECT_EQ(r.v.boolVal, VARIANT_TRUE);
  ASSERT_EQ(c.Call(5, DISPATCH_METHOD, {Var(0.25), Var::Bool(true)}, &r), S_OK);
  EXPECT_DOUBLE_EQ(obj->m_scale, 3.25);
}

TEST_F(OleDispatch, OptionalArgumentsMayBeLeftOut) {
  Var r;
  ASSERT_EQ(c.Call(6, DISPATCH_METHOD, {Var("図面"), Var("枠")}, &r), S_OK);
  EXPECT_EQ(r.Text(), "図面枠");
  ASSERT_EQ(c.Call(6, DISPATCH_METHOD, {Var("a")}, &r), S_OK);
  EXPECT_EQ(r.Text(), "a(none)");
  ASSERT_EQ(c.Call(6, DISPATCH_METHOD, {Var("a"), Var::Missing()}, &r), S_OK);
  EXPECT_EQ(r.Text(), "a(none)");
}

TEST_F(OleDispatch, ExceptionsBecomeExcepInfo) {
  Var r;
  ASSERT_EQ(c.Call(9, DISPATCH_METHOD, {Var(LONG(503))}, &r), DISP_E_EXCEPTION);
  EXPECT_EQ(c.excep.wCode, 503);
  EXPECT_EQ(c.excep.dwHelpContext, 503u);
  EXPECT_EQ(brask::MultiByteFromBstr(c.excep.bstrDescription), "メモリが確保できませんでした");
  ASSERT_EQ(c.Call(9, DISPATCH_METHOD, {Var(LONG(1))}, &r), DISP_E_EXCEPTION);
  EXPECT_EQ(c.excep.scode, E_INVALIDARG);
  ASSERT_EQ(c.Call(9, DISPATCH_METHOD, {Var(LONG(2))}, &r), DISP_E_EXCEPTION);
  EXPECT_EQ(c.excep.scode, E_OUTOFMEMORY);
  // Standard exceptions end the call as errors instead of the program.
  ASSERT_EQ(c.Call(9, DISPATCH_METHOD, {Var(LONG(3))}, &r), DISP_E_EXCEPTION);
  EXPECT_EQ(c.excep.scode, E_INVALIDARG);
  ASSERT_EQ(c.Call(9, DISPATCH_METHOD, {Var(LONG(4))}, &r), DISP_E_EXCEPTION);
  EXPECT_EQ(c.excep.scode, E_FAIL);
}

TEST_F(OleDispatch, NewEnumAnswersAtItsOwnId) {
  EXPECT_EQ(c.Id(u"_NewEnum"), DISPID_NEWENUM);
  Var r;
  ASSERT_EQ(c.Call(DISPID_NEWENUM, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.v.vt, VT_UNKNOWN);
  EXPECT_EQ(c.Call(10, DISPATCH_PROPERTYGET, {}, &r), DISP_E_MEMBERNOTFOUND);  // not a position
}

TEST_F(OleDispatch, DispatchResultsCarryTheirReference) {
  Var r;
  ASSERT_EQ(c.Call(8, DISPATCH_METHOD, {}, &r), S_OK);
  ASSERT_EQ(r.v.vt, VT_DISPATCH);
  EXPECT_EQ(CCmdTarget::FromIDispatch(r.v.pdispVal), obj);
  EXPECT_EQ(obj->GetRefCount(), 2);
}

TEST(OleDispatchResults, NumbersTakeTheDeclaredTypeWithTheirValue) {
  struct Case {
    double value;
    VARTYPE natural;  // the handler's C++ type
    VARTYPE declared;
    VARTYPE vt;
    double expected;
  };
  const Case cases[] = {
      {42, VT_I4, VT_I4, VT_I4, 42},
      {-2147483648.0, VT_I4, VT_VARIANT, VT_I4, -2147483648.0},
      {4294967295.0, VT_I4, VT_I4, VT_R8, 4294967295.0},  // an unsigned value too wide keeps its value
      {1, VT_BOOL, VT_I4, VT_I4, -1},                      // true is -1 as a number
      {1, VT_BOOL, VT_R8, VT_R8, -1},
      {1, VT_BOOL, VT_EMPTY, VT_BOOL, -1},
      {2.5, VT_R8, VT_I4, VT_I4, 2},                       // halves round to even
      {0.1f, VT_R4, VT_R8, VT_R8, double(0.1f)},
      {7, VT_I2, VT_EMPTY, VT_I2, 7},
      {3.25, VT_R8, VT_EMPTY, VT_R8, 3.25},
  };
  for (const Case& c : cases) {
    VARIANT out;
    VariantInit(&out);
    brask::disp_detail::PutNumber(c.value, c.natural, c.declared, &out);
    EXPECT_EQ(out.vt, c.vt) << c.value << " " << c.natural << " " << c.declared;
    VARIANT d;
    VariantInit(&d);
    ASSERT_EQ(VariantChangeType(&d, &out, 0, VT_R8), S_OK);
    EXPECT_EQ(d.dblVal, c.expected) << c.value << " " << c.natural << " " << c.declared;
  }
}

TEST(OleDispatchLife, LastReleaseDeletesAndForeignInterfacesAreNotTargets) {
  const int before = CSample::s_destroyed;
  auto* o = new CSample;
  IDispatch* d = o->GetIDispatch(FALSE);
  void* p = nullptr;
  ASSERT_EQ(d->QueryInterface(IID_IDispatch, &p), S_OK);
  EXPECT_EQ(d->Release(), 1u);
  EXPECT_EQ(CSample::s_destroyed, before);
  EXPECT_EQ(d->Release(), 0u);
  EXPECT_EQ(CSample::s_destroyed, before + 1);
  EXPECT_EQ(CCmdTarget::FromIDispatch(nullptr), nullptr);
  CCmdTarget plain;  // automation not enabled
  EXPECT_EQ(plain.GetIDispatch(FALSE), nullptr);
}

TEST(OleDispatchDescription, MembersKindsAndTypes) {
  const auto members = brask::DescribeDispMap(CSample::DispatchMap());
  auto find = [&](const std::string& name, WORD kind) -> const brask::DispMemberInfo* {
    for (const auto& m : members)
      if (m.name == name && m.invkind == kind) return &m;
    return nullptr;
  };
  ASSERT_NE(find("ObjTypeName", DISPATCH_PROPERTYGET), nullptr);
  EXPECT_EQ(find("ObjTypeName", DISPATCH_PROPERTYPUT), nullptr);
  const auto* def = find("_ObjTypeName", DISPATCH_PROPERTYGET);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->id, 0);
  const auto* put = find("Item", DISPATCH_PROPERTYPUT);
  ASSERT_NE(put, nullptr);
  EXPECT_EQ(put->params, (std::vector<VARTYPE>{VT_I4, VT_I4}));
  const auto* move = find("Move", DISPATCH_METHOD);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->id, 5);
  EXPECT_EQ(move->result, VT_BOOL);
  EXPECT_EQ(move->params, (std::vector<VARTYPE>{VT_R8, VT_BOOL}));
  EXPECT_EQ(find("Join", DISPATCH_METHOD)->nOptional, 1);
  const std::string json = brask::DispMapToJson("ISample", CSample::DispatchMap());
  EXPECT_NE(json.find("{\"name\":\"Move\",\"dispid\":5,\"kind\":\"method\",\"result\":\"BOOL\","
                      "\"params\":[\"R8\",\"BOOL\"],\"optional\":0}"),
            std::string::npos)
      << json;
  EXPECT_EQ(json.rfind("{\"interface\":\"ISample\",\"members\":[", 0), 0u);
}

// An event source with one connection point, and sinks that count calls.
class CSource : public CCmdTarget {
 public:
  CSource() : m_point(this) {
    EnableAutomation();
    EnableConnections();
  }
  IConnectionPoint* GetConnectionHook(REFIID riid) override {
    return IsEqualGUID(riid, IID_IDispatch) ? &m_point : nullptr;
  }
  BOOL GetExtraConnectionPoints(std::vector<IConnectionPoint*>* p) override {
    p->push_back(&m_point);
    return TRUE;
  }
  class Point : public CConnectionPoint {
   public:
    using CConnectionPoint::CConnectionPoint;
    REFIID GetIID() override { return IID_IDispatch; }
  } m_point;
};

class Sink final : public IDispatch {
 public:
  enum Mode { Fine, ThrowsClassLibrary, ThrowsOther, Fails };
  explicit Sink(Mode m) : mode(m) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!IsEqualGUID(riid, IID_IDispatch) && !IsEqualGUID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO*, UINT*) override {
    lastId = id;
    ++calls;
    if (dp->cArgs == 2) lastArgs = {dp->rgvarg[1].lVal, dp->rgvarg[0].lVal};
    if (mode == ThrowsClassLibrary) AfxThrowInvalidArgException();
    if (mode == ThrowsOther) throw 42;
    return mode == Fails ? E_FAIL : S_OK;
  }
  Mode mode;
  ULONG refs = 1;
  int calls = 0;
  DISPID lastId = 0;
  std::vector<LONG> lastArgs;
};

TEST(OleConnectionPoints, EveryEventReachesEverySinkInOrder) {
  auto* src = new CSource;
  IDispatch* d = src->GetIDispatch(FALSE);
  void* p = nullptr;
  ASSERT_EQ(d->QueryInterface(IID_IConnectionPointContainer, &p), S_OK);
  auto* container = static_cast<IConnectionPointContainer*>(p);
  IConnectionPoint* cp = nullptr;
  ASSERT_EQ(container->FindConnectionPoint(IID_IDispatch, &cp), S_OK);
  IConnectionPoint* none = nullptr;
  EXPECT_EQ(container->FindConnectionPoint(IID_IUnknown, &none), CONNECT_E_NOCONNECTION);
  std::vector<IConnectionPoint*> all;
  container->EnumConnectionPoints(&all);
  ASSERT_EQ(all.size(), 1u);
  all[0]->Release();

  Sink a(Sink::ThrowsClassLibrary), b(Sink::ThrowsOther), c2(Sink::Fails), e(Sink::Fine);
  DWORD cookies[4] = {};
  Sink* sinks[4] = {&a, &b, &c2, &e};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(cp->Advise(sinks[i], &cookies[i]), S_OK);
  EXPECT_EQ(cookies[3], 4u);

  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = args[1].vt = VT_I4;
  args[0].lVal = 10;
  args[1].lVal = 20;
  EXPECT_EQ(brask::FireDispatchEvent(src->m_point.GetConnections(), 7, args, 2), 1);
  for (Sink* s : sinks) {
    EXPECT_EQ(s->calls, 1);
    EXPECT_EQ(s->lastId, 7);
    EXPECT_EQ(s->lastArgs, (std::vector<LONG>{10, 20}));
    EXPECT_EQ(s->refs, 2u);  // the connection's own reference only
  }
  EXPECT_EQ(cp->Unadvise(cookies[0]), S_OK);
  EXPECT_EQ(cp->Unadvise(cookies[0]), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(a.refs, 1u);
  cp->Release();
  container->Release();
  d->Release();  // the remaining connections are released with the source
  EXPECT_EQ(e.refs, 1u);
}

}  // namespace
