// Tests platform/ole/oletypeinfo.cpp and oletypelib.cpp: type information
// made from a member table and a coclass over it, read back as a client
// reads it; libraries of such types, registered and found again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ole/oletypeinfo.h"
#include "ole/oletypelib.h"

namespace {

class CTyped : public CCmdTarget {
  DECLARE_DYNCREATE(CTyped)
  DECLARE_DISPATCH_MAP()
 public:
  CTyped() { EnableAutomation(); }
  BSTR GetTypeName() { return brask::BstrFromMultiByte("Typed"); }
  LONG GetCount() { return 0; }
  void SetCount(LONG) {}
  BOOL mMove(double, BOOL) { return TRUE; }
  VARIANT mFind(const char*, const VARIANT&, const VARIANT&) {
    VARIANT v;
    VariantInit(&v);
    return v;
  }
};
IMPLEMENT_DYNCREATE(CTyped, CCmdTarget)
BEGIN_DISPATCH_MAP(CTyped, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Count", GetCount, SetCount, VT_I4)
  DISP_FUNCTION("Move", mMove, VT_BOOL, VTS(VT_R8, VT_BOOL))
  DISP_FUNCTION_OPT("Find", mFind, VT_VARIANT, VTS(VT_BSTR, VT_VARIANT, VT_VARIANT), 2)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

const IID kIID = {0x1A2B3C4D, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID kEvents = {0x1A2B3C4D, 0x1111, 0x2222, {8, 7, 6, 5, 4, 3, 2, 1}};
const CLSID kClsid = {0x1A2B3C4D, 0x3333, 0x4444, {1, 1, 1, 1, 1, 1, 1, 1}};

std::string Text(BSTR b) {
  std::string s = brask::MultiByteFromBstr(b);
  SysFreeString(b);
  return s;
}

std::string NameOf(ITypeInfo* ti, MEMBERID id) {
  BSTR name = nullptr;
  UINT n = 0;
  if (ti->GetNames(id, &name, 1, &n) != S_OK || n != 1) return "<none>";
  return Text(name);
}

MEMBERID IdOf(ITypeInfo* ti, const char* name) {
  BSTR b = brask::BstrFromMultiByte(name);
  MEMBERID id = 12345;
  const HRESULT hr = ti->GetIDsOfNames(&b, 1, &id);
  SysFreeString(b);
  return hr == S_OK ? id : MEMBERID_NIL;
}

TEST(TypeInfo, FunctionsNamesAndIdsReadBackAsTheMemberTable) {
  const std::vector<brask::DispMemberInfo> rows = brask::DescribeDispMap(CTyped::DispatchMap());
  ITypeInfo* ti = brask::NewDispTypeInfo("ITyped", kIID, CTyped::DispatchMap());
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(ti->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_TRUE(IsEqualGUID(attr->guid, kIID));
  EXPECT_EQ(attr->cFuncs, rows.size());
  EXPECT_EQ(attr->cImplTypes, 0);
  ti->ReleaseTypeAttr(attr);

  // Get and put of Count share an id; the default value is "_ObjTypeName".
  ASSERT_EQ(rows.size(), 6u);
  for (UINT i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    FUNCDESC* f = nullptr;
    ASSERT_EQ(ti->GetFuncDesc(i, &f), S_OK);
    EXPECT_EQ(f->memid, rows[i].id);
    EXPECT_EQ(f->invkind, rows[i].invkind);
    EXPECT_EQ(f->funckind, FUNC_DISPATCH);
    EXPECT_EQ(f->elemdescFunc.tdesc.vt, rows[i].result);
    ASSERT_EQ(size_t(f->cParams), rows[i].params.size());
    EXPECT_EQ(f->cParamsOpt, rows[i].nOptional);
    for (SHORT p = 0; p < f->cParams; ++p) {
      EXPECT_EQ(f->lprgelemdescParam[p].tdesc.vt, rows[i].params[size_t(p)]);
      const bool optional = p >= f->cParams - f->cParamsOpt;
      EXPECT_EQ((f->lprgelemdescParam[p].paramdesc.wParamFlags & PARAMFLAG_FOPT) != 0, optional);
    }
    ti->ReleaseFuncDesc(f);
    EXPECT_EQ(NameOf(ti, rows[i].id), rows[i].name);
  }
  const struct {
    const char* name;
    MEMBERID id;
  } ids[] = {{"_ObjTypeName", 0}, {"ObjTypeName", 1}, {"count", 2}, {"Move", 3}, {"FIND", 4}, {"Nothing", MEMBERID_NIL}};
  for (const auto& c : ids) EXPECT_EQ(IdOf(ti, c.name), c.id) << c.name;

  BSTR name = nullptr;
  ASSERT_EQ(ti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(name), "ITyped");
  ASSERT_EQ(ti->GetDocumentation(3, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(name), "Move");
  EXPECT_EQ(ti->Release(), 0u);
}

TEST(TypeInfo, BadIndexesAndIdsGiveErrors) {
  ITypeInfo* ti = brask::NewDispTypeInfo("ITyped", kIID, CTyped::DispatchMap());
  ITypeInfo* co = brask::NewCoClassTypeInfo("Typed", kClsid, ti, nullptr);
  FUNCDESC* f = reinterpret_cast<FUNCDESC*>(1);
  EXPECT_EQ(ti->GetFuncDesc(6, &f), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(ti->GetFuncDesc(0xFFFFFFFFu, &f), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(co->GetFuncDesc(0, &f), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(ti->GetFuncDesc(0, nullptr), E_POINTER);
  BSTR name = nullptr;
  UINT n = 7;
  EXPECT_EQ(ti->GetNames(99, &name, 1, &n), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(ti->GetNames(1, &name, 0, &n), S_OK);  // no room: no name
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(ti->GetDocumentation(99, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
  HREFTYPE ref = 9;
  INT flags = 9;
  ITypeInfo* out = reinterpret_cast<ITypeInfo*>(1);
  EXPECT_EQ(ti->GetRefTypeOfImplType(0, &ref), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(co->GetRefTypeOfImplType(1, &ref), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(co->GetImplTypeFlags(1, &flags), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(co->GetRefTypeInfo(1, &out), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(co->GetRefTypeInfo(0xFFFFFFFFu, &out), TYPE_E_ELEMENTNOTFOUND);
  LPOLESTR none = nullptr;
  MEMBERID id = 0;
  EXPECT_EQ(co->GetIDsOfNames(&none, 1, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, MEMBERID_NIL);
  void* p = nullptr;
  EXPECT_EQ(ti->QueryInterface(IID_IDispatch, &p), E_NOINTERFACE);
  EXPECT_EQ(co->Release(), 0u);
  EXPECT_EQ(ti->Release(), 0u);
}

// A coclass keeps its interfaces alive; every reference handed out is the
// client's to release, and the last release frees everything.
TEST(TypeInfo, CoClassNamesItsDefaultAndSourceInterfaces) {
  ITypeInfo* def = brask::NewDispTypeInfo("ITyped", kIID, CTyped::DispatchMap());
  brask::DispMemberInfo fired;
  fired.name = "Fired";
  fired.id = 1;
  fired.params = {VT_I4, VT_BSTR};
  ITypeInfo* src = brask::NewDispTypeInfo("ITypedEvents", kEvents, {fired});
  ITypeInfo* co = brask::NewCoClassTypeInfo("Typed", kClsid, def, src);
  EXPECT_EQ(def->Release(), 1u);
  EXPECT_EQ(src->Release(), 1u);

  TYPEATTR* attr = nullptr;
  ASSERT_EQ(co->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  EXPECT_TRUE(IsEqualGUID(attr->guid, kClsid));
  ASSERT_EQ(attr->cImplTypes, 2);
  co->ReleaseTypeAttr(attr);
  const struct {
    INT flags;
    const char* name;
    const IID* iid;
    const char* member;
  } impl[] = {{IMPLTYPEFLAG_FDEFAULT, "ITyped", &kIID, "ObjTypeName"},
              {IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, "ITypedEvents", &kEvents, "Fired"}};
  for (UINT i = 0; i < 2; ++i) {
    INT flags = 0;
    HREFTYPE ref = 0;
    ITypeInfo* ti = nullptr;
    ASSERT_EQ(co->GetImplTypeFlags(i, &flags), S_OK);
    EXPECT_EQ(flags, impl[i].flags);
    ASSERT_EQ(co->GetRefTypeOfImplType(i, &ref), S_OK);
    ASSERT_EQ(co->GetRefTypeInfo(ref, &ti), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(ti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Text(name), impl[i].name);
    ASSERT_EQ(ti->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, *impl[i].iid));
    ti->ReleaseTypeAttr(attr);
    EXPECT_EQ(NameOf(ti, 1), impl[i].member);
    EXPECT_EQ(ti->Release(), 1u) << "the coclass still holds it";
  }
  ITypeInfo* viaQuery = nullptr;
  ASSERT_EQ(co->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&viaQuery)), S_OK);
  EXPECT_EQ(viaQuery, co);
  EXPECT_EQ(viaQuery->Release(), 1u);
  EXPECT_EQ(co->Release(), 0u);
}

const GUID kLib = {0x1A2B3C4D, 0x5555, 0x6666, {2, 2, 2, 2, 2, 2, 2, 2}};

// A library of the dispinterface and its coclass, registered under path at
// that version and locale; the caller unregisters it.
ITypeLib* RegisteredLibrary(const char* path, WORD major, WORD minor, LCID lcid) {
  ITypeInfo* ti = brask::NewDispTypeInfo("ITyped", kIID, CTyped::DispatchMap());
  ITypeInfo* co = brask::NewCoClassTypeInfo("Typed", kClsid, ti, nullptr);
  ITypeLib* lib = brask::NewTypeLib("TypedLib", kLib, major, minor, lcid, {ti, co});
  ti->Release();
  co->Release();
  BSTR file = brask::BstrFromMultiByte(path);
  EXPECT_EQ(RegisterTypeLib(lib, file, nullptr), S_OK);
  SysFreeString(file);
  return lib;
}

TEST(OleTypeLib, AnswersItsTypesByIndexAndByGuid) {
  ITypeLib* lib = RegisteredLibrary("/lib/typed.tlb", 1, 0, 0);
  ASSERT_EQ(lib->GetTypeInfoCount(), 2u);
  TYPEKIND kind = TKIND_ENUM;
  ASSERT_EQ(lib->GetTypeInfoType(1, &kind), S_OK);
  EXPECT_EQ(kind, TKIND_COCLASS);
  ITypeInfo* ti = nullptr;
  EXPECT_EQ(lib->GetTypeInfo(2, &ti), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(ti, nullptr);
  // The interface by its IID answers names and ids from the member table.
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kIID, &ti), S_OK);
  EXPECT_EQ(IdOf(ti, "move"), MEMBERID(3));
  EXPECT_EQ(NameOf(ti, 2), "Count");
  ti->Release();
  EXPECT_EQ(lib->GetTypeInfoOfGuid(kLib, &ti), TYPE_E_ELEMENTNOTFOUND);
  BSTR name = nullptr;
  ASSERT_EQ(lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(name), "TypedLib");
  ASSERT_EQ(lib->GetDocumentation(1, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(name), "Typed");
  EXPECT_EQ(UnRegisterTypeLib(kLib, 1, 0, 0), S_OK);
  lib->Release();
}

TEST(OleTypeLib, RegisteredLibrariesAreFoundByVersionLocaleAndPath) {
  ITypeLib* v10 = RegisteredLibrary("/lib/typed10.tlb", 1, 0, 0);
  ITypeLib* v12 = RegisteredLibrary("/lib/\x8c\x5e.tlb", 1, 2, 0);
  ITypeLib* jp = RegisteredLibrary("/lib/typed-jp.tlb", 1, 1, 0x411);
  struct Case {
    WORD major, minor;
    LCID lcid;
    ITypeLib* found;
  };
  // Same major, at least the minor asked for (the highest), the locale before the neutral one.
  for (const Case& c : {Case{1, 0, 0, v12}, Case{1, 2, 0x409, v12}, Case{1, 0, 0x411, jp}, Case{1, 3, 0, nullptr},
                        Case{2, 0, 0, nullptr}}) {
    ITypeLib* lib = reinterpret_cast<ITypeLib*>(1);
    const HRESULT hr = LoadRegTypeLib(kLib, c.major, c.minor, c.lcid, &lib);
    EXPECT_EQ(hr, c.found != nullptr ? S_OK : TYPE_E_LIBNOTREGISTERED) << c.major << "." << c.minor;
    EXPECT_EQ(lib, c.found) << c.major << "." << c.minor << " " << c.lcid;
    if (lib != nullptr) lib->Release();
  }
  // By the registered path, a Japanese one (code page 932) too; an unknown path is no library.
  for (const char* path : {"/lib/typed10.tlb", "/lib/\x8c\x5e.tlb", "/lib/other.tlb"}) {
    BSTR file = brask::BstrFromMultiByte(path);
    ITypeLib* lib = nullptr;
    const HRESULT hr = LoadTypeLib(file, &lib);
    SysFreeString(file);
    if (std::string(path) == "/lib/other.tlb") {
      EXPECT_EQ(hr, TYPE_E_CANTLOADLIBRARY);
      EXPECT_EQ(lib, nullptr);
    } else {
      EXPECT_EQ(hr, S_OK) << path;
      EXPECT_EQ(lib, std::string(path) == "/lib/typed10.tlb" ? v10 : v12);
      if (lib != nullptr) lib->Release();
    }
  }
  EXPECT_EQ(LoadTypeLib(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(UnRegisterTypeLib(kLib, 1, 2, 0), S_OK);
  EXPECT_EQ(UnRegisterTypeLib(kLib, 1, 2, 0), TYPE_E_LIBNOTREGISTERED);
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadRegTypeLib(kLib, 1, 0, 0, &lib), S_OK);
  EXPECT_EQ(lib, v10);
  lib->Release();
  EXPECT_EQ(UnRegisterTypeLib(kLib, 1, 0, 0), S_OK);
  EXPECT_EQ(UnRegisterTypeLib(kLib, 1, 1, 0x411), S_OK);
  for (ITypeLib* l : {v10, v12, jp}) l->Release();
}

}  // namespace
