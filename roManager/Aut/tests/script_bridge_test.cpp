// Tests roManager/Aut/ScriptEngineJs.cpp: scripts against automation objects
// through IDispatch (members, values both ways, iteration, hostile input),
// event handlers called through the script's dispatch, and references.
#include <gtest/gtest.h>

#include <string>

#include "ScriptTestKit.h"
#include "automation/AutRoCollection.h"
#include "ole/oletypeinfo.h"
#include "ole/oletypelib.h"

namespace script_test {
namespace {

// A value as the table writes it: text, number, true/false, null, undefined.
std::string Show(VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY:
      return "undefined";
    case VT_NULL:
      return "null";
    case VT_BOOL:
      return v.boolVal ? "true" : "false";
    case VT_BSTR:
      return brask::MultiByteFromBstr(v.bstrVal);
    default: {
      VARIANT s;
      VariantInit(&s);
      if (FAILED(VariantChangeType(&s, &v, 0, VT_BSTR))) return "<vt " + std::to_string(v.vt) + ">";
      std::string text = brask::MultiByteFromBstr(s.bstrVal);
      VariantClear(&s);
      return text;
    }
  }
}

class ScriptBridgeTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    host_ = new TestHost;
    obj_ = new TestObject;
    obj_->child = new TestObject;
    host_->Name("Obj", obj_);
    ASSERT_EQ(host_->Run(), S_OK);
  }
  void TearDown() override {
    obj_->Release();
    delete host_;
    // The engine let go of every object it handed to the script.
    EXPECT_EQ(TestObject::live, 0);
    EXPECT_EQ(ValueEnum::live, 0);
    ScriptTest::TearDown();
  }
  std::string Eval(const char* script) {
    VARIANT v;
    VariantInit(&v);
    const HRESULT hr = host_->Parse(script, 0, SCRIPTTEXT_ISEXPRESSION, &v);
    std::string text = SUCCEEDED(hr) ? Show(v) : "<error>";
    VariantClear(&v);
    return text;
  }

  TestHost* host_ = nullptr;
  TestObject* obj_ = nullptr;
};

struct Case {
  const char* script;
  const char* result;
};

TEST_F(ScriptBridgeTest, MembersValuesAndIteration) {
  const Case cases[] = {
      {"Obj.Count", "3"},
      {"Obj.count + Obj.COUNT", "6"},  // names without regard to case
      {"Obj.Add(2, 3.25)", "5.25"},
      {"Obj.Name = 'abc'; Obj.Name", "abc"},
      {"Obj.Item(1)", "two"},
      {"Obj.$put('Item', 1, 'zwei'); Obj.Item(1)", "zwei"},
      {"Obj.$put('item', 2, Obj.Child); var r = Obj.Item(2).ObjTypeName; Obj.$put('Item', 2, 3.5); r", "TestObject"},
      {"Obj.Values.length + ':' + Obj.Values.join(',')", "3:1,zwei,3.5"},
      {"Obj.Sum([1, 2, 3.5])", "6.5"},
      {"Obj.Sum([[1], 2])", "2"},
      {"Obj.Child.ObjTypeName", "TestObject"},
      {"Obj.Nothing === null", "true"},
      {"var s = []; for (const v of Obj) s.push(v); s.join('|')", "1|zwei|3.5"},
      {"Obj.Touch(); Obj.Touch(); Obj.Touch() === undefined", "true"},
      {"Obj.Echo(Obj.Child).ObjTypeName", "TestObject"},
      {"Obj.Echo(true) === true && Obj.Echo(null) === null && Obj.Echo(undefined) === undefined", "true"},
      {"Obj.Echo(2147483648) + Obj.Echo(-0.5)", "2147483647.5"},
      {"Obj.Echo([1, 'a', [true]])[2][0]", "true"},
      {"Obj.Echo('表示')", "表示"},
      {"'' + Obj", "TestObject"},
      {"('Count' in Obj) + ',' + ('Nope' in Obj)", "true,false"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.script), c.result) << c.script;
  EXPECT_EQ(obj_->touches, 3);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ScriptBridgeTest, NumbersOfEveryWidthReachTheScript) {
  struct Number {
    VARTYPE vt;
    void (*set)(VARIANT&);
    const char* result;
  } numbers[] = {
      {VT_I1, [](VARIANT& v) { v.cVal = -5; }, "-5"},
      {VT_UI1, [](VARIANT& v) { v.bVal = 200; }, "200"},
      {VT_I2, [](VARIANT& v) { v.iVal = -30000; }, "-30000"},
      {VT_UI2, [](VARIANT& v) { v.uiVal = 60000; }, "60000"},
      {VT_INT, [](VARIANT& v) { v.intVal = -7; }, "-7"},
      {VT_UI4, [](VARIANT& v) { v.ulVal = 4000000000u; }, "4000000000"},
      {VT_UINT, [](VARIANT& v) { v.uintVal = 9; }, "9"},
      {VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }, "1.5"},
      {VT_ERROR, [](VARIANT& v) { v.scode = 0; }, "undefined"},
  };
  for (const Number& n : numbers) {
    VariantClear(&obj_->last);
    obj_->last.vt = n.vt;
    n.set(obj_->last);
    EXPECT_EQ(Eval("'' + Obj.Last"), n.result) << n.vt;
  }
}

TEST_F(ScriptBridgeTest, HostileInputGivesTheNeutralValue) {
  const Case cases[] = {
      {"Obj['x'.repeat(100000)] === undefined", "true"},
      {"Obj.NoSuchMember === undefined", "true"},
      {"Obj.NoSuchMember = 4; Obj.NoSuchMember === undefined", "true"},
      {"Obj.Count = 5; Obj.Count", "3"},
      {"Obj.Name = 12; Obj.Name", ""},
      {"Obj.Add('a', {}) === undefined", "true"},
      {"Obj.Add() === undefined", "true"},
      {"Obj.Item(99) === undefined && Obj.Item('x') === undefined", "true"},
      {"Obj.$put('Item', 99, 1); Obj.$put('Nope', 1, 2); Obj.$put('Item'); 'ok'", "ok"},
      {"Obj.Echo(function () {}) === undefined && Obj.Echo({a: 1}) === undefined", "true"},
      {"Obj.Echo(Obj.Echo) === undefined && Obj.Echo(Symbol('s')) === undefined", "true"},
      {"var a = []; a.push(a); Array.isArray(Obj.Echo(a))", "true"},
      {"var b = []; b.length = 1e7; Obj.Echo(b) === undefined", "true"},
      {"Obj.Echo(NaN) !== Obj.Echo(NaN)", "true"},
      {"Obj.Add.apply(null, new Array(1000).fill(1)) === undefined", "true"},
      {"delete Obj.Count; Obj.Count", "3"},
      {"Object.keys(Obj).length", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.script), c.result) << c.script;
  EXPECT_TRUE(BoxTexts().empty());
}

// An object with a member table, whose methods without parameters also
// answer a property get (as the class library's objects do).
class CTableObject : public CCmdTarget {
  DECLARE_DISPATCH_MAP()
 public:
  CTableObject() { EnableAutomation(); }
  BSTR GetTypeName() { return brask::BstrFromMultiByte("TableObject"); }
  LONG GetCalls() { return m_calls; }
  LONG mNext() { return ++m_calls; }
  LONG m_calls = 0;
};
BEGIN_DISPATCH_MAP(CTableObject, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Calls", GetCalls, VT_I4)
  DISP_METHOD("Next", mNext, VT_I4)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

TEST_F(ScriptBridgeTest, MethodsWithoutParametersAreFunctionsThatRunOnlyWhenCalled) {
  auto* table = new CTableObject;
  host_->Name("Tbl", table->GetIDispatch(FALSE));
  const Case cases[] = {
      {"typeof Tbl.Next", "function"},
      {"Tbl.Calls", "0"},
      {"Tbl.Next() + Tbl.next()", "3"},
      {"Tbl.Calls + ':' + Tbl", "2:TableObject"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.script), c.result) << c.script;
  EXPECT_EQ(table->m_calls, 2);
  table->GetIDispatch(FALSE)->Release();
}

TEST_F(ScriptBridgeTest, HandlersAreGlobalFunctionsNamedAfterItemAndEvent) {
  ASSERT_EQ(host_->Parse("function Obj_OnKey(a, b) { Obj.Name = 'k' + a + b; return a * 10 + b; }\n"
                         "function Obj_OnFail() {\n  null.x;\n}\n",
                         3),
            S_OK);
  IDispatch* script = host_->GetScriptDispatch(nullptr);
  ASSERT_NE(script, nullptr);
  auto idOf = [&](const char* name, DISPID* id) {
    BSTR n = brask::BstrFromMultiByte(name);
    const HRESULT hr = script->GetIDsOfNames(IID_NULL, &n, 1, 0, id);
    SysFreeString(n);
    return hr;
  };
  DISPID key = 0, fail = 0, none = 0;
  ASSERT_EQ(idOf("Obj_OnKey", &key), S_OK);
  ASSERT_EQ(idOf("Obj_OnFail", &fail), S_OK);
  EXPECT_EQ(idOf("Obj_OnNothing", &none), DISP_E_UNKNOWNNAME);
  VARIANT args[2];
  for (VARIANT& a : args) VariantInit(&a);
  // The positional arguments as the dispatch convention keeps them, last first.
  args[0].vt = args[1].vt = VT_I4;
  args[0].lVal = 2;
  args[1].lVal = 1;
  EXPECT_EQ(CScriptEngine::InvokeEvent(script, key, args, 2), S_OK);
  EXPECT_EQ(Eval("Obj.Name"), "k12");
  // A failing handler shows the box at its own line and does not reach the caller.
  EXPECT_EQ(CScriptEngine::InvokeEvent(script, fail, nullptr, 0), DISP_E_EXCEPTION);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_NE(BoxTexts()[0].find("の 6 行目にエラーがあります。"), std::string::npos) << BoxTexts()[0];
  EXPECT_NE(BoxTexts()[0].find("行:   null.x;"), std::string::npos) << BoxTexts()[0];
  // The dispatch outlives the engine without reaching it.
  host_->ReleaseEngine();
  EXPECT_EQ(CScriptEngine::InvokeEvent(script, key, args, 2), E_UNEXPECTED);
  script->Release();
}

TEST_F(ScriptBridgeTest, ObjectsHandedOutAreReleasedWithTheEngine) {
  EXPECT_EQ(Eval("var kept = []; for (var i = 0; i < 50; ++i) kept.push(Obj.Child); kept.length"), "50");
  EXPECT_EQ(Eval("var it = Obj[Symbol.iterator](); it.next().value"), "1");
  // Two objects live (Obj and its child), however many wrappers the script made.
  EXPECT_EQ(TestObject::live, 2);
}

TEST_F(ScriptBridgeTest, ObjectsOfOneClassShareMemberNamesButKeepTheirOwnValues) {
  CCmdTarget* a = CAutRoCollection::CreateAutObject("AutRoDtLine");
  CCmdTarget* b = CAutRoCollection::CreateAutObject("AutRoDtLine");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  host_->Name("A", a->GetIDispatch(FALSE));
  host_->Name("B", b->GetIDispatch(FALSE));
  a->GetIDispatch(FALSE)->Release();
  b->GetIDispatch(FALSE)->Release();
  const Case cases[] = {
      {"A.Start.X = 3; A.End.X = 7; B.End.Y = 2; [A.GetLength(), B.GetLength()].join(',')", "4,2"},
      {"[A.Start.X, B.Start.X, A.End.X, B.End.Y].join(',')", "3,0,7,2"},
      // A method read twice from one object is the same function; each object calls its own.
      {"var f = A.GetLength, g = B.GetLength; (f === A.GetLength) + ',' + f() + ',' + g()", "true,4,2"},
      {"typeof A.Start + ',' + typeof B.GetAngle + ',' + B.Nothing", "object,function,undefined"},
      // Names in another case, unknown names, and nothing of their own to list.
      {"A.start.x = 1; [A.getlength(), A.START.X, 'getLENGTH' in A, 'Nope' in A, A.Nope].join(',')",
       "6,1,true,false,"},
      {"A.Nope = 1; var k = []; for (var n in A) k.push(n); [k.length, Object.keys(A).length, A.Nope].join(',')",
       "0,0,"},
      {"A.GetLength.apply(null) + ',' + String(A) + ',' + (A.Start === A.Start)", "6,AutRoDtLine,false"},
      {"var p = A.Start; p.$put('X', 9); p.$put('x'); A.$put('Start', B.End); [A.Start.x, p.Y, p.ObjTypeName].join(',')",
       "9,0,AutRoDtPoint"},
      // Arguments keep their order, however many are given.
      {"var L = B.Duplicate(), M = B.Duplicate(); L.Offset(3, -1); M.Offset(2, 1); [L.Start.X, M.Start.X].join(',')",
       "-3,2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.script), c.result) << c.script;
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ScriptBridgeTest, TypeInformationComesFromTheRegisteredLibraries) {
  const GUID lib = {0x5C0FFEE0, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, 2}};
  const IID iid = {0x5C0FFEE1, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, 2}};
  const CLSID clsid = {0x5C0FFEE2, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, 2}};
  // Not registered yet: the engine and the loader answer the library's error.
  EXPECT_EQ(host_->AddTypeLib(lib, 1, 0, 0), TYPE_E_LIBNOTREGISTERED);
  ITypeLib* found = nullptr;
  EXPECT_EQ(CScriptEngine::LoadTypeInfo("/x/\x8c\x5e.tlb", 0, 1, 0, 0, lib, iid, clsid, FALSE, &found, nullptr,
                                        nullptr),
            TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(found, nullptr);

  ITypeInfo* disp = brask::NewDispTypeInfo("ITestObject", iid, {{"Count", 7, DISPATCH_PROPERTYGET, VT_I4, {}, 0}});
  ITypeInfo* co = brask::NewCoClassTypeInfo("TestObject", clsid, disp, nullptr);
  ITypeLib* library = brask::NewTypeLib("TestLib", lib, 1, 2, 0, {disp, co});
  BSTR file = brask::BstrFromMultiByte("/x/\x8c\x5e.tlb");
  ASSERT_EQ(RegisterTypeLib(library, file, nullptr), S_OK);
  SysFreeString(file);
  EXPECT_EQ(host_->AddTypeLib(lib, 1, 0, 0), S_OK);
  EXPECT_EQ(host_->AddTypeLib(lib, 2, 0, 0), TYPE_E_LIBNOTREGISTERED);

  struct LoadCase {
    UINT index;
    WORD major;
    bool libOut;
    BOOL dispatchSide;
    HRESULT hr;
  };
  // By id and version; by the file name when the version is not registered; index 0 only.
  for (const LoadCase& c : {LoadCase{0, 1, true, FALSE, S_OK}, LoadCase{0, 3, true, TRUE, S_OK},
                            LoadCase{1, 1, true, FALSE, DISP_E_BADINDEX}, LoadCase{0, 1, false, FALSE, E_POINTER}}) {
    ITypeLib* l = nullptr;
    ITypeInfo* ti = nullptr;
    ITypeInfo* ci = nullptr;
    const HRESULT hr = CScriptEngine::LoadTypeInfo("/x/\x8c\x5e.tlb", c.index, c.major, 0, 0x411, lib, iid, clsid,
                                                   c.dispatchSide, c.libOut ? &l : nullptr, &ti, &ci);
    EXPECT_EQ(hr, c.hr) << c.index << " " << c.major;
    if (hr == S_OK) {
      EXPECT_EQ(l, library);
      EXPECT_EQ(ti, disp);
      // The class is no interface: asked for its dispatch side it comes as it is.
      EXPECT_EQ(ci, co);
      MEMBERID id = 0;
      BSTR name = brask::BstrFromMultiByte("count");
      EXPECT_EQ(ti->GetIDsOfNames(&name, 1, &id), S_OK);
      SysFreeString(name);
      EXPECT_EQ(id, 7);
    }
    for (IUnknown* u : {static_cast<IUnknown*>(l), static_cast<IUnknown*>(ti), static_cast<IUnknown*>(ci)})
      if (u != nullptr) u->Release();
  }
  // A given library is used as it is; filled pointers are left alone; an unknown type is an error.
  ITypeInfo* kept = disp;
  ITypeInfo* ci = nullptr;
  ITypeLib* given = library;
  EXPECT_EQ(CScriptEngine::LoadTypeInfo(nullptr, 0, 9, 9, 0, GUID{}, iid, iid, FALSE, &given, &kept, &ci), S_OK);
  EXPECT_EQ(kept, disp);
  EXPECT_EQ(ci, disp);
  ci->Release();
  ci = nullptr;
  EXPECT_EQ(CScriptEngine::LoadTypeInfo(nullptr, 0, 9, 9, 0, GUID{}, iid, lib, FALSE, &given, nullptr, &ci),
            TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(ci, nullptr);

  EXPECT_EQ(UnRegisterTypeLib(lib, 1, 2, 0), S_OK);
  for (IUnknown* u : {static_cast<IUnknown*>(library), static_cast<IUnknown*>(co), static_cast<IUnknown*>(disp)})
    u->Release();
}

// An object whose one method answers how many wrappers are live.
class CLiveProbe : public CCmdTarget {
  DECLARE_DISPATCH_MAP()
 public:
  CLiveProbe() { EnableAutomation(); }
  LONG mLive() { return static_cast<LONG>(CAutRoCollection::GetLiveCount()); }
};
BEGIN_DISPATCH_MAP(CLiveProbe, CCmdTarget)
  DISP_METHOD("Live", mLive, VT_I4)
END_DISPATCH_MAP()

TEST_F(ScriptBridgeTest, ObjectsTheScriptDropsAreReleasedWhileItRuns) {
  CCmdTarget* line = CAutRoCollection::CreateAutObject("AutRoDtLine");
  ASSERT_NE(line, nullptr);
  auto* probe = new CLiveProbe;
  host_->Name("L", line->GetIDispatch(FALSE));
  host_->Name("P", probe->GetIDispatch(FALSE));
  line->GetIDispatch(FALSE)->Release();
  probe->GetIDispatch(FALSE)->Release();
  const size_t before = CAutRoCollection::GetLiveCount();
  // Each read of Start hands out a new point; the script keeps none of them.
  const std::string most = Eval(
      "var most = 0; for (var i = 0; i < 200000; ++i) { L.Start.X; if (i % 1000 == 0) most = Math.max(most, P.Live()); }"
      " most");
  ASSERT_NE(most, "<error>");
  EXPECT_LT(std::stoul(most), before + 100000) << "dropped points pile up until the script ends";
  EXPECT_TRUE(BoxTexts().empty());
  // What the collector had not reached yet goes with the engine.
  host_->ReleaseEngine();
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), before);
}

}  // namespace
}  // namespace script_test
