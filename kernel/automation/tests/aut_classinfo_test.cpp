// Tests the class information of kernel/automation/CmdTargetPlus.cpp: the
// coclass a client reads through IProvideClassInfo, its default interface
// made from the dispatch map and its source interface from the event maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/CmdTargetPlus.h"
#include "ole/oletypeinfo.h"

namespace aut_classinfo_test {

const IID kPrimary = {0x6C1D2E3F, 0x0101, 0x4A4A, {1, 2, 3, 4, 5, 6, 7, 9}};
const IID kEvents = {0x6C1D2E3F, 0x0202, 0x4A4A, {1, 2, 3, 4, 5, 6, 7, 9}};
const CLSID kClsid = {0x6C1D2E3F, 0x0303, 0x4A4A, {1, 2, 3, 4, 5, 6, 7, 9}};

class CEventSource : public CCmdTargetPlus {
  DECLARE_DYNCREATE(CEventSource)
  DECLARE_DISPATCH_MAP()
 public:
  explicit CEventSource(bool withEvents = true) {
    m_piidPrimary = &kPrimary;
    m_pclsid = &kClsid;
    if (withEvents) m_piidEvents = &kEvents;
  }
  const AFX_EVENTMAP* GetEventMap() const override { return &s_map; }
  BSTR GetTypeName() { return brask::BstrFromMultiByte("EventSource"); }
  LONG mRun(LONG n) { return n; }
  static const AFX_EVENTMAP s_baseMap;
  static const AFX_EVENTMAP s_map;
};
IMPLEMENT_DYNCREATE(CEventSource, CCmdTargetPlus)
BEGIN_DISPATCH_MAP(CEventSource, CCmdTargetPlus)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_FUNCTION("Run", mRun, VT_I4, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

const AFX_EVENTMAP_ENTRY kBaseEvents[] = {{0, DISPID_UNKNOWN, "Started", (const BYTE*)VTS_NONE},
                                          {0, DISPID_UNKNOWN, "Closed", (const BYTE*)VTS_BSTR},
                                          {0, DISPID_UNKNOWN, nullptr, nullptr}};
const AFX_EVENTMAP_ENTRY kOwnEvents[] = {{0, 7, "Clicked", (const BYTE*)(VTS_I4 VTS_PBOOL)},
                                         {0, DISPID_UNKNOWN, "Closed", (const BYTE*)(VTS_I4 VTS_R8)},
                                         {0, DISPID_UNKNOWN, nullptr, nullptr}};
const AFX_EVENTMAP CEventSource::s_baseMap = {nullptr, kBaseEvents};
const AFX_EVENTMAP CEventSource::s_map = {&CEventSource::s_baseMap, kOwnEvents};

std::string Name(ITypeInfo* ti, MEMBERID id = MEMBERID_NIL) {
  BSTR b = nullptr;
  if (ti->GetDocumentation(id, &b, nullptr, nullptr, nullptr) != S_OK) return "<none>";
  std::string s = brask::MultiByteFromBstr(b);
  SysFreeString(b);
  return s;
}

// The function rows of an interface: name, id, kind and parameter types.
struct Row {
  std::string name;
  MEMBERID id;
  int invkind;
  std::vector<VARTYPE> params;
  bool operator==(const Row&) const = default;
};
std::vector<Row> Rows(ITypeInfo* ti) {
  std::vector<Row> out;
  TYPEATTR* attr = nullptr;
  if (ti->GetTypeAttr(&attr) != S_OK) return out;
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* f = nullptr;
    if (ti->GetFuncDesc(i, &f) != S_OK) continue;
    Row r{Name(ti, f->memid), f->memid, f->invkind, {}};
    for (SHORT p = 0; p < f->cParams; ++p) r.params.push_back(f->lprgelemdescParam[p].tdesc.vt);
    ti->ReleaseFuncDesc(f);
    out.push_back(r);
  }
  ti->ReleaseTypeAttr(attr);
  return out;
}

ITypeInfo* ClassInfo(CCmdTargetPlus* obj) {
  void* p = nullptr;
  EXPECT_EQ(obj->GetIDispatch(FALSE)->QueryInterface(IID_IProvideClassInfo, &p), S_OK);
  auto* pci = static_cast<IProvideClassInfo*>(p);
  ITypeInfo* ti = nullptr;
  EXPECT_EQ(pci->GetClassInfo(&ti), S_OK);
  EXPECT_EQ(pci->GetClassInfo(nullptr), E_POINTER);
  pci->Release();
  return ti;
}

// The implemented type of the coclass with the given flags, or null.
ITypeInfo* Implemented(ITypeInfo* co, INT wanted) {
  TYPEATTR* attr = nullptr;
  if (co->GetTypeAttr(&attr) != S_OK) return nullptr;
  const UINT n = attr->cImplTypes;
  co->ReleaseTypeAttr(attr);
  for (UINT i = 0; i < n; ++i) {
    INT flags = 0;
    HREFTYPE ref = 0;
    ITypeInfo* ti = nullptr;
    if (co->GetImplTypeFlags(i, &flags) == S_OK && flags == wanted && co->GetRefTypeOfImplType(i, &ref) == S_OK &&
        co->GetRefTypeInfo(ref, &ti) == S_OK)
      return ti;
  }
  return nullptr;
}

TEST(CmdTargetPlusClassInfo, TheCoclassNamesItsInterfaceAndEvents) {
  auto* obj = new CEventSource;
  ITypeInfo* co = ClassInfo(obj);
  ASSERT_NE(co, nullptr);
  EXPECT_EQ(Name(co), "EventSource");
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(co->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  EXPECT_TRUE(IsEqualGUID(attr->guid, kClsid));
  co->ReleaseTypeAttr(attr);

  ITypeInfo* def = Implemented(co, IMPLTYPEFLAG_FDEFAULT);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(Name(def), "IEventSource");
  EXPECT_EQ(Rows(def), (std::vector<Row>{{"ObjTypeName", 1, INVOKE_PROPERTYGET, {}},
                                         {"Run", 2, INVOKE_FUNC, {VT_I4}},
                                         {"_ObjTypeName", 0, INVOKE_PROPERTYGET, {}}}));

  // The source interface: its events under the ids GetEventMapEntry gives;
  // the derived "Closed" hides the base one; by-reference codes keep the flag.
  ITypeInfo* src = Implemented(co, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(Name(src), "IEventSourceEvents");
  ASSERT_EQ(src->GetTypeAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, kEvents));
  src->ReleaseTypeAttr(attr);
  EXPECT_EQ(Rows(src), (std::vector<Row>{{"Clicked", 7, INVOKE_FUNC, {VT_I4, VARTYPE(VT_BYREF | VT_BOOL)}},
                                         {"Closed", 2, INVOKE_FUNC, {VT_I4, VT_R8}},
                                         {"Started", 65536 + 1, INVOKE_FUNC, {}}}));
  def->Release();
  src->Release();
  co->Release();
  obj->ExternalRelease();
}

// The type information lives on after the object is released.
TEST(CmdTargetPlusClassInfo, WithoutAnEventInterfaceThereIsNoSource) {
  auto* obj = new CEventSource(false);
  ITypeInfo* co = ClassInfo(obj);
  obj->ExternalRelease();
  ASSERT_NE(co, nullptr);
  EXPECT_EQ(Implemented(co, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE), nullptr);
  ITypeInfo* def = Implemented(co, IMPLTYPEFLAG_FDEFAULT);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(Rows(def).size(), 3u);
  def->Release();
  EXPECT_EQ(co->Release(), 0u);
}

}  // namespace aut_classinfo_test
