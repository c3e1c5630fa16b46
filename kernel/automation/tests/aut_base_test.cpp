// Tests kernel/automation/AutRoCollection.cpp, CmdTargetPlus.cpp and
// RoCmdTarget.cpp: the wrapper registry, event firing and late-bound calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/CmdTargetPlus.h"
#include "automation/RoCmdTarget.h"
#include "DispatchClient.h"

namespace {

// A wrapper with members of every kind the late-bound calls serve.
class CTestWrap : public CCmdTarget {
  DECLARE_DYNCREATE(CTestWrap)
  DECLARE_DISPATCH_MAP()
 public:
  CTestWrap() { EnableAutomation(); }
  ~CTestWrap() override { CAutRoCollection::Remove(this); }
  BSTR GetTypeName() { return brask::aut::TypeName("TestWrap"); }
  LONG GetDrawOrder() { return m_order; }
  void SetDrawOrder(LONG n) {
    m_order = n;
    ++m_sets;
  }
  double GetScale() { return m_scale; }
  void SetScale(double d) {
    m_scale = d;
    ++m_sets;
  }
  BSTR GetName() { return brask::BstrFromMultiByte(m_name.c_str()); }
  void SetName(const char* s) { m_name = s; }
  LONG GetCell(LONG i) { return i * 10; }
  void SetCell(LONG i, LONG v) { m_cell = i * 1000 + v; }
  LONG mSum(LONG a, LONG b) { return a + b; }
  BSTR mEcho(const char* s) { return brask::BstrFromMultiByte(s); }
  double mMix(double d, BOOL flag, float f) { return flag ? d + f : d - f; }
  IDispatch* mChild() { return brask::aut::HandOutOr503(brask::aut::TryNew<CTestWrap>()); }

  LONG m_order = 0;
  double m_scale = 0;
  std::string m_name;
  LONG m_cell = 0;
  int m_sets = 0;
};
IMPLEMENT_DYNCREATE(CTestWrap, CCmdTarget)

BEGIN_DISPATCH_MAP(CTestWrap, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("DrawOrder", GetDrawOrder, SetDrawOrder, VT_I4)
  DISP_PROPERTY("Scale", GetScale, SetScale, VT_R8)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY_PARAM("Cell", GetCell, SetCell, VT_I4, VTS(VT_I4))
  DISP_METHOD("Sum", mSum, VT_I4)
  DISP_METHOD("Echo", mEcho, VT_BSTR)
  DISP_FUNCTION("Mix", mMix, VT_R8, VTS(VT_R8, VT_BOOL, VT_R4))
  DISP_METHOD("Child", mChild, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

// A derived class: members of the base table are not reached by name here.
class CTestWrap2 : public CTestWrap {
  DECLARE_DYNCREATE(CTestWrap2)
  DECLARE_DISPATCH_MAP()
 public:
  LONG GetExtra() { return 5; }
};
IMPLEMENT_DYNCREATE(CTestWrap2, CTestWrap)
BEGIN_DISPATCH_MAP(CTestWrap2, CTestWrap)
  DISP_PROPERTY_RO("Extra", GetExtra, VT_I4)
END_DISPATCH_MAP()

class COther : public CCmdTarget {
  DECLARE_DYNCREATE(COther)
 public:
  COther() { EnableAutomation(); }
};
IMPLEMENT_DYNCREATE(COther, CCmdTarget)

using testing_disp::Var;

TEST(AutRoCollection, RegistersCreatesAndReplacesByExactName) {
  CAutRoCollection::AddAutRuntime(RUNTIME_CLASS(CTestWrap), "AutTestWrap");
  CAutRoCollection::AddAutRuntime(RUNTIME_CLASS(COther), nullptr);  // under its class name
  CCmdTarget* t = CAutRoCollection::CreateAutObject("AutTestWrap");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsKindOf(RUNTIME_CLASS(CTestWrap)));
  EXPECT_EQ(t->GetRefCount(), 1);
  t->ExternalRelease();
  for (const char* name : {"auttestwrap", "", "AutNothing"}) EXPECT_EQ(CAutRoCollection::CreateAutObject(name), nullptr);
  EXPECT_EQ(CAutRoCollection::CreateAutObject(nullptr), nullptr);
  CCmdTarget* o = CAutRoCollection::CreateAutObject("COther");
  ASSERT_NE(o, nullptr);
  o->ExternalRelease();
  // A later registration under the same name wins.
  CAutRoCollection::AddAutRuntime(RUNTIME_CLASS(CTestWrap2), "AutTestWrap");
  t = CAutRoCollection::CreateAutObject("AutTestWrap");
  EXPECT_TRUE(t->IsKindOf(RUNTIME_CLASS(CTestWrap2)));
  t->ExternalRelease();
  CAutRoCollection::AddAutRuntime(RUNTIME_CLASS(CTestWrap), "AutTestWrap");
  // The flat entry does not enter the wrapper in the live map.
  const size_t live = CAutRoCollection::GetLiveCount();
  IDispatch* d = roCreateElement("AutTestWrap");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live);
  d->Release();
  EXPECT_EQ(roCreateElement("nope"), nullptr);
}

TEST(AutRoCollection, LiveMapAddFindRemove) {
  auto* a = new CTestWrap;
  auto* b = new CTestWrap;
  IDispatch* da = a->GetIDispatch(FALSE);
  const size_t live = CAutRoCollection::GetLiveCount();
  EXPECT_EQ(CAutRoCollection::Add(a, da), 1);
  EXPECT_EQ(CAutRoCollection::Add(b, da), 0);  // the first wrapper stays
  EXPECT_EQ(CAutRoCollection::Add(a, nullptr), 0);
  EXPECT_EQ(CAutRoCollection::Find(da, nullptr), a);
  EXPECT_EQ(CAutRoCollection::Find(da, RUNTIME_CLASS(CCmdTarget)), a);
  EXPECT_EQ(CAutRoCollection::Find(da, RUNTIME_CLASS(COther)), nullptr);
  EXPECT_EQ(CAutRoCollection::Find(a), da);
  // Not in the map, but one of the class library's own: still found.
  EXPECT_EQ(CAutRoCollection::Find(b->GetIDispatch(FALSE), RUNTIME_CLASS(CTestWrap)), b);
  EXPECT_EQ(CAutRoCollection::Find(b), nullptr);
  EXPECT_EQ(CAutRoCollection::Find(static_cast<IDispatch*>(nullptr), nullptr), nullptr);
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live + 1);
  // Release removes the entry with its wrapper.
  da->Release();
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live);
  EXPECT_EQ(CAutRoCollection::Remove(b), 0);
  b->ExternalRelease();
}

TEST(AutRoCollection, AWrapperEnteredUnderSeveralInterfacesIsFoundByItsFirstAndLeavesThemAll) {
  auto* a = new CTestWrap;
  auto* b = new CTestWrap;
  auto* c = new CTestWrap;
  auto* d = new CTestWrap;
  IDispatch* da = a->GetIDispatch(FALSE);
  IDispatch* db = b->GetIDispatch(FALSE);
  IDispatch* dc = c->GetIDispatch(FALSE);
  IDispatch* dd = d->GetIDispatch(FALSE);
  const size_t live = CAutRoCollection::GetLiveCount();
  // b under a's interface first, then under its own: the first one answers.
  EXPECT_EQ(CAutRoCollection::Add(b, da), 1);
  EXPECT_EQ(CAutRoCollection::Add(b, db), 1);
  EXPECT_EQ(CAutRoCollection::Find(b), da);
  EXPECT_EQ(CAutRoCollection::Find(da, nullptr), b);
  EXPECT_EQ(CAutRoCollection::Find(a), nullptr) << "a's interface names b";
  // c under its own interface first, then under a's (taken) and d's: its own answers.
  EXPECT_EQ(CAutRoCollection::Add(c, dc), 1);
  EXPECT_EQ(CAutRoCollection::Add(c, da), 0) << "a's interface is taken";
  EXPECT_EQ(CAutRoCollection::Add(c, dd), 1);
  EXPECT_EQ(CAutRoCollection::Find(c), dc);
  EXPECT_EQ(CAutRoCollection::Find(dd, nullptr), c);
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live + 4);

  // Removing a wrapper takes all its entries: none is left to name a wrapper that is gone.
  EXPECT_EQ(CAutRoCollection::Remove(b), 1);
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live + 2);
  EXPECT_EQ(CAutRoCollection::Find(da, nullptr), a) << "no longer in the map: a's own";
  EXPECT_EQ(CAutRoCollection::Find(b), nullptr);
  EXPECT_EQ(CAutRoCollection::Remove(b), 0);
  EXPECT_EQ(CAutRoCollection::Remove(c), 1);
  EXPECT_EQ(CAutRoCollection::Find(c), nullptr);
  EXPECT_EQ(CAutRoCollection::Find(dd, nullptr), d) << "no longer in the map: d's own";
  EXPECT_EQ(CAutRoCollection::Remove(c), 0);
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live);
  a->ExternalRelease();
  b->ExternalRelease();
  c->ExternalRelease();
  d->ExternalRelease();
}

TEST(AutRoCollection, ManyWrappersEnteredAndRemovedInAnyOrderStayFound) {
  // Enough entries for the map to grow several times; every third wrapper is
  // entered under a spare interface first, then under its own.
  constexpr int kCount = 3000;
  std::vector<CTestWrap*> w;
  for (int i = 0; i < kCount; ++i) w.push_back(new CTestWrap);
  std::vector<CTestWrap*> spare;
  for (int i = 0; i < kCount / 3; ++i) spare.push_back(new CTestWrap);
  const size_t live = CAutRoCollection::GetLiveCount();
  for (int i = 0; i < kCount; ++i) {
    if (i % 3 == 0) EXPECT_EQ(CAutRoCollection::Add(w[i], spare[i / 3]->GetIDispatch(FALSE)), 1);
    ASSERT_EQ(brask::aut::HandOut(w[i]), w[i]->GetIDispatch(FALSE));
  }
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live + kCount + kCount / 3);
  // Released in a scrambled order; every one left is still found after each removal.
  std::vector<bool> gone(kCount, false);
  for (int step = 0; step < kCount; ++step) {
    const int i = int((step * 7919L) % kCount);
    ASSERT_FALSE(gone[i]);
    w[i]->GetIDispatch(FALSE)->Release();
    gone[i] = true;
    if (step % 97 != 0) continue;
    for (int k = 0; k < kCount; ++k) {
      if (gone[k]) continue;
      ASSERT_EQ(CAutRoCollection::Find(w[k]), k % 3 == 0 ? spare[k / 3]->GetIDispatch(FALSE) : w[k]->GetIDispatch(FALSE))
          << "after " << step << " removals";
      ASSERT_EQ(CAutRoCollection::Find(w[k]->GetIDispatch(FALSE), nullptr), w[k]);
    }
  }
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live);
  // The spare interfaces answer for their own wrappers again.
  for (CTestWrap* s : spare) {
    EXPECT_EQ(CAutRoCollection::Find(s->GetIDispatch(FALSE), nullptr), s);
    s->ExternalRelease();
  }
}

TEST(AutRoCollection, HandedOutWrappersAreDistinctAnd503WhenNoneCanBeMade) {
  auto* w = new CTestWrap;
  IDispatch* d = w->GetIDispatch(FALSE);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Var r1, r2;
  ASSERT_EQ(d->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &none, &r1.v, nullptr, nullptr), S_OK);
  ASSERT_EQ(d->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &none, &r2.v, nullptr, nullptr), S_OK);
  ASSERT_EQ(r1.v.vt, VT_DISPATCH);
  EXPECT_NE(r1.v.pdispVal, r2.v.pdispVal);
  EXPECT_NE(CAutRoCollection::Find(r1.v.pdispVal, RUNTIME_CLASS(CTestWrap)), nullptr);
  VariantClear(&r1.v);  // releasing one leaves the other
  EXPECT_NE(CAutRoCollection::Find(r2.v.pdispVal, RUNTIME_CLASS(CTestWrap)), nullptr);

  EXCEPINFO excep{};
  brask::aut::SimulateOutOfMemory(1);
  Var r3;
  EXPECT_EQ(d->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &none, &r3.v, &excep, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 503);
  EXPECT_EQ(excep.dwHelpContext, 503u);
  EXPECT_EQ(r3.v.vt, VT_EMPTY);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrSource);
  d->Release();
}

// Event sources and sinks.
const IID IID_ITestEvents = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

class CTestSource : public CCmdTargetPlus {
 public:
  CTestSource() { m_piidEvents = &IID_ITestEvents; }
  const AFX_EVENTMAP* GetEventMap() const override { return &s_map; }
  using CCmdTargetPlus::GetEventMapEntry;
  static const AFX_EVENTMAP s_baseMap;
  static const AFX_EVENTMAP s_map;
};
const AFX_EVENTMAP_ENTRY kBaseEvents[] = {{0, DISPID_UNKNOWN, "Started", (const BYTE*)VTS_NONE},
                                          {0, DISPID_UNKNOWN, "Moved", (const BYTE*)(VTS_I4 VTS_I4)},
                                          {0, DISPID_UNKNOWN, nullptr, nullptr}};
const AFX_EVENTMAP_ENTRY kOwnEvents[] = {{0, 7, "Clicked", (const BYTE*)VTS_I4},
                                         {0, DISPID_UNKNOWN, "Closed", (const BYTE*)VTS_NONE},
                                         {0, DISPID_UNKNOWN, nullptr, nullptr}};
const AFX_EVENTMAP CTestSource::s_baseMap = {nullptr, kBaseEvents};
const AFX_EVENTMAP CTestSource::s_map = {&CTestSource::s_baseMap, kOwnEvents};


TEST(CmdTargetPlus, EventsReachEverySinkWhenOneThrows) {
  auto* src = new CTestSource;
  void* p = nullptr;
  ASSERT_EQ(src->GetIDispatch(FALSE)->QueryInterface(IID_IConnectionPointContainer, &p), S_OK);
  auto* cpc = static_cast<IConnectionPointContainer*>(p);
  IConnectionPoint* cp = nullptr;
  ASSERT_EQ(cpc->FindConnectionPoint(IID_ITestEvents, &cp), S_OK);
  IConnectionPoint* wrong = nullptr;
  EXPECT_EQ(cpc->FindConnectionPoint(IID_IDispatch, &wrong), CONNECT_E_NOCONNECTION);
  IID iid{};
  cp->GetConnectionInterface(&iid);
  EXPECT_TRUE(IsEqualGUID(iid, IID_ITestEvents));
  testing_disp::EventSink first(&IID_ITestEvents), second, third(&IID_ITestEvents);
  first.onEvent = [](DISPID) { AfxThrowOleDispatchException(1, "sink failed"); };
  DWORD c1 = 0, c2 = 0, c3 = 0;
  ASSERT_EQ(cp->Advise(&first, &c1), S_OK);
  ASSERT_EQ(cp->Advise(&second, &c2), S_OK);  // kept through IDispatch
  ASSERT_EQ(cp->Advise(&third, &c3), S_OK);
  src->FireEvent(7, (const BYTE*)(VTS_I4 VTS_BSTR VTS_R8), LONG(3), "図面", 2.0);
  for (testing_disp::EventSink* s : {&first, &second, &third}) {
    ASSERT_EQ(s->ids, (std::vector<DISPID>{7}));
    ASSERT_EQ(s->args[0].size(), 3u);
    EXPECT_EQ(s->args[0][0].v.lVal, 3);
    EXPECT_EQ(brask::MultiByteFromBstr(s->args[0][1].v.bstrVal), "図面");
    EXPECT_EQ(s->args[0][2].v.dblVal, 2.0);
  }
  cp->Unadvise(c1);
  cp->Unadvise(c2);
  cp->Unadvise(c3);
  cp->Release();
  cpc->Release();
  EXPECT_EQ(first.refs, 1u);
  src->ExternalRelease();
}

TEST(CmdTargetPlus, EventLookupClassIdAndClassInfo) {
  CTestSource* src = new CTestSource;
  struct {
    const char* name;
    DISPID id;
  } cases[] = {{"Clicked", 7}, {"Closed", 2}, {"Started", 65536 + 1}, {"Moved", 65536 + 2}};
  for (const auto& k : cases) {
    DISPID id = 0;
    ASSERT_NE(src->GetEventMapEntry(k.name, &id), nullptr) << k.name;
    EXPECT_EQ(id, k.id) << k.name;
  }
  DISPID id = 0;
  EXPECT_EQ(src->GetEventMapEntry("clicked", &id), nullptr);  // case counts
  GUID g{1, 0, 0, {}};
  EXPECT_EQ(src->GetClassID(&g), S_OK);
  EXPECT_TRUE(IsEqualGUID(g, GUID{}));
  void* p = nullptr;
  ASSERT_EQ(src->GetIDispatch(FALSE)->QueryInterface(IID_ICmdTargetPlus, &p), S_OK);  // its own dispinterface
  EXPECT_EQ(p, src->GetIDispatch(FALSE));
  static_cast<IDispatch*>(p)->Release();
  ASSERT_EQ(src->GetIDispatch(FALSE)->QueryInterface(IID_IProvideClassInfo2, &p), S_OK);
  auto* pci = static_cast<IProvideClassInfo2*>(p);
  GUID out{};
  EXPECT_EQ(pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &out), S_OK);
  EXPECT_TRUE(IsEqualGUID(out, IID_ITestEvents));
  EXPECT_EQ(pci->GetGUID(2, &out), E_INVALIDARG);
  pci->Release();
  src->ExternalRelease();
}

class RoCmdTargetTest : public ::testing::Test {
 protected:
  void TearDown() override { w->ExternalRelease(); }
  CTestWrap* w = new CTestWrap;
  VARIANT Invoke(const char* name, std::vector<Var> args) {
    std::vector<const VARIANT*> p;
    for (auto& a : args) p.push_back(&a.v);
    return CRoCmdTarget::sInvoke(w, name, int(p.size()), p.data());
  }
};

TEST_F(RoCmdTargetTest, InvokeSelectsSetterOrGetterBySuffix) {
  Var r(Invoke("DrawOrder@Put", {Var(LONG(2))}));
  EXPECT_EQ(r.v.vt, VT_EMPTY);
  EXPECT_EQ(w->m_order, 2);
  for (const char* name : {"DrawOrder@Get", "DrawOrder", "draworder@x"}) {
    Var g(Invoke(name, {Var(LONG(9))}));
    EXPECT_EQ(g.v.vt, VT_I4) << name;
    EXPECT_EQ(g.v.lVal, 2) << name;
  }
  Var pp(Invoke("DrawOrder@propput", {Var(LONG(4))}));
  EXPECT_EQ(w->m_order, 4);
  Var missing(Invoke("Nothing", {}));
  EXPECT_EQ(missing.v.vt, VT_EMPTY);
  Var ro(Invoke("ObjTypeName@Put", {Var("x")}));
  EXPECT_EQ(ro.v.vt, VT_EMPTY);
  Var none(CRoCmdTarget::sInvoke(nullptr, "DrawOrder", 0, nullptr));
  EXPECT_EQ(none.v.vt, VT_EMPTY);
}

TEST_F(RoCmdTargetTest, InvokeArgumentsTable) {
  Var sum(Invoke("Sum", {Var(LONG(5))}));  // the missing second is 0
  EXPECT_EQ(sum.v.lVal, 5);
  Var sum2(Invoke("SUM", {Var(LONG(5)), Var("7")}));
  EXPECT_EQ(sum2.v.lVal, 12);
  Var bad(Invoke("Sum", {Var(LONG(5)), Var("x")}));  // not a number: 0
  EXPECT_EQ(bad.v.lVal, 5);
  Var echo(Invoke("Echo", {Var(LONG(12))}));  // a string parameter given a number
  ASSERT_EQ(echo.v.vt, VT_BSTR);
  EXPECT_EQ(brask::MultiByteFromBstr(echo.v.bstrVal), "");
  Var echo2(Invoke("Echo", {Var("寸法")}));
  EXPECT_EQ(brask::MultiByteFromBstr(echo2.v.bstrVal), "寸法");
  // BOOL, R4 and R8 parameters receive their values.
  Var mix(Invoke("Mix", {Var(1.5), Var::Bool(true), Var(0.25)}));
  ASSERT_EQ(mix.v.vt, VT_R8);
  EXPECT_DOUBLE_EQ(mix.v.dblVal, 1.75);
  Var mix2(Invoke("Mix", {Var(1.5), Var(LONG(0)), Var(0.25)}));
  EXPECT_DOUBLE_EQ(mix2.v.dblVal, 1.25);
  Var scale(Invoke("Scale@Put", {Var(2.5)}));
  EXPECT_DOUBLE_EQ(w->m_scale, 2.5);
}

TEST_F(RoCmdTargetTest, GetAndSetPropertyByName) {
  Var none;
  w->m_order = 3;
  Var g(CRoCmdTarget::sGetProperty(w, "draworder", none.v));
  EXPECT_EQ(g.v.vt, VT_I4);
  EXPECT_EQ(g.v.lVal, 3);
  Var cell(CRoCmdTarget::sGetProperty(w, "Cell", Var(LONG(4)).v));
  EXPECT_EQ(cell.v.lVal, 40);
  EXPECT_EQ(CRoCmdTarget::sSetProperty(w, "DrawOrder", Var::I2(6).v, none.v), TRUE);
  EXPECT_EQ(w->m_order, 6);
  // A floating value goes to an integer property with its value, not 0.
  EXPECT_EQ(CRoCmdTarget::sSetProperty(w, "DrawOrder", Var(6.6).v, none.v), TRUE);
  EXPECT_EQ(w->m_order, 7);
  const int sets = w->m_sets;
  EXPECT_EQ(CRoCmdTarget::sSetProperty(w, "Scale", Var(1.0).v, none.v), FALSE);
  EXPECT_EQ(w->m_sets, sets);  // nothing called
  EXPECT_EQ(CRoCmdTarget::sSetProperty(w, "Name", Var(LONG(1)).v, none.v), FALSE);
  EXPECT_EQ(CRoCmdTarget::sSetProperty(w, "Name", Var("図").v, none.v), TRUE);
  EXPECT_EQ(w->m_name, "図");
  EXPECT_EQ(CRoCmdTarget::sSetProperty(w, "Cell", Var(LONG(5)).v, Var(LONG(2)).v), TRUE);
  EXPECT_EQ(w->m_cell, 2005);
  EXPECT_EQ(CRoCmdTarget::sSetProperty(w, "ObjTypeName", Var("x").v, none.v), FALSE);
  // Only the target's own table is searched, also for a class that no call
  // through IDispatch has resolved yet.
  auto* derived = new CTestWrap2;
  Var own(CRoCmdTarget::sGetProperty(derived, "Extra", none.v));
  EXPECT_EQ(own.v.lVal, 5);
  Var base(CRoCmdTarget::sGetProperty(derived, "DrawOrder", none.v));
  EXPECT_EQ(base.v.vt, VT_EMPTY);
  derived->ExternalRelease();
}

TEST(RoCmdTargetDispatch, OwnMembersByName) {
  auto* t = new CRoCmdTarget;
  void* own = nullptr;
  ASSERT_EQ(t->GetIDispatch(FALSE)->QueryInterface(IID_IRoCmdTarget, &own), S_OK);  // its dispinterface
  EXPECT_EQ(own, t->GetIDispatch(FALSE));
  static_cast<IDispatch*>(own)->Release();
  CRoDispatchDriver drv(t->GetIDispatch(FALSE), TRUE);
  EXPECT_EQ(drv.GetIDsOfName("mGetProperty"), 1);
  EXPECT_EQ(drv.GetIDsOfName("MSETPROPERTYINDEX"), 4);
  EXPECT_EQ(drv.GetIDsOfName("ObjTypeName"), -1);
  VARIANT r;
  VariantInit(&r);
  drv.InvokeHelper("mGetProperty", DISPATCH_METHOD, VT_VARIANT, &r, (const BYTE*)VTS_BSTR, "x");
  EXPECT_EQ(r.vt, VT_EMPTY);
  CRoDispatchDriver empty;
  EXPECT_EQ(empty.GetIDsOfName("mGetProperty"), -9);
  LONG n = 77;
  empty.GetProperty("x", VT_I4, &n);  // nothing attached: nothing happens
  EXPECT_EQ(n, 77);
}

TEST(RoDispatchDriver, PropertiesMethodsAndErrors) {
  auto* w = new CTestWrap;
  CRoDispatchDriver drv(w->GetIDispatch(FALSE), TRUE);
  drv.SetProperty("DrawOrder", VT_I4, LONG(8));
  EXPECT_EQ(w->m_order, 8);
  drv.SetProperty("Name", VT_BSTR, "線種");
  EXPECT_EQ(w->m_name, "線種");
  LONG order = 0;
  drv.GetProperty("draworder", VT_I4, &order);
  EXPECT_EQ(order, 8);
  double mixed = 0;
  drv.InvokeHelper("Mix", DISPATCH_METHOD, VT_R8, &mixed, (const BYTE*)(VTS_R8 VTS_BOOL VTS_R4), 1.0, TRUE, 0.5);
  EXPECT_DOUBLE_EQ(mixed, 1.5);
  drv.SetProperty("Unknown", VT_I4, LONG(1));  // unresolved: nothing raised
  bool raised = false;
  try {
    drv.SetProperty("ObjTypeName", VT_BSTR, "x");
  } catch (COleDispatchException* e) {
    raised = true;
    EXPECT_EQ(e->m_scError, CTL_E_SETNOTSUPPORTED);
    e->Delete();
  }
  EXPECT_TRUE(raised);
  // Copies share the attachment with references of their own.
  CRoDispatchDriver copy(drv);
  EXPECT_EQ(w->GetRefCount(), 2);
}

TEST(RoDispatchDriver, ActiveObjectsByClassIdOrProgId) {
  const CLSID clsid = {0xA1B2C3D4, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}};
  CRoDispatchDriver drv;
  EXPECT_EQ(drv.GetActiveObject("{A1B2C3D4-1111-2222-3344-5566778899AA}"), MK_E_UNAVAILABLE);
  EXPECT_EQ(drv.m_lpDispatch, nullptr);
  EXPECT_EQ(drv.GetActiveObject("{A1B2C3D4-1111-2222-3344-55667788}"), CO_E_CLASSSTRING);
  EXPECT_EQ(drv.GetActiveObject("Test.Running"), CO_E_CLASSSTRING);
  auto* w = new CTestWrap;
  DWORD reg = 0;
  ASSERT_EQ(RegisterActiveObject(w->GetIDispatch(FALSE), clsid, 0, &reg), S_OK);
  brask::RegisterProgID("Test.Running", clsid);
  ASSERT_EQ(drv.GetActiveObject("test.running"), S_OK);
  EXPECT_EQ(CCmdTarget::FromIDispatch(drv.m_lpDispatch), w);
  ASSERT_EQ(drv.GetActiveObject("{a1b2c3d4-1111-2222-3344-5566778899aa}"), S_OK);
  EXPECT_EQ(w->GetRefCount(), 3);  // ours, the table's, the driver's
  drv.ReleaseDispatch();
  RevokeActiveObject(reg, nullptr);
  brask::RevokeProgID("Test.Running");
  w->ExternalRelease();
}

}  // namespace
