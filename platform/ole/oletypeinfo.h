// Type information made from member tables: a dispinterface whose functions
// are the rows of DescribeDispMap (a read-write property gives a get and a
// put function under one member id), and a coclass naming its default
// interface and its default source (event) interface. Only what a client
// needs to read a class's interfaces and their members: the type's
// attributes, functions by index, names and ids, the implemented types.
// Every object starts with one reference; GetRefTypeInfo adds one.
#pragma once

#include <string>
#include <vector>

#include "afx/afxexcept.h"
#include "ole/oledisp.h"

extern const IID IID_ITypeInfo;

typedef LONG MEMBERID;
typedef DWORD HREFTYPE;
#define MEMBERID_NIL DISPID_UNKNOWN
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802BL)

enum TYPEKIND { TKIND_ENUM, TKIND_RECORD, TKIND_MODULE, TKIND_INTERFACE, TKIND_DISPATCH, TKIND_COCLASS };
enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4 };
enum FUNCKIND { FUNC_VIRTUAL, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };
enum CALLCONV { CC_STDCALL = 4 };
#define IMPLTYPEFLAG_FDEFAULT 0x1
#define IMPLTYPEFLAG_FSOURCE 0x2
#define PARAMFLAG_FIN 0x1
#define PARAMFLAG_FOPT 0x10

struct TYPEDESC {
  VARTYPE vt;
};
struct PARAMDESC {
  USHORT wParamFlags;
};
struct ELEMDESC {
  TYPEDESC tdesc;
  PARAMDESC paramdesc;
};
struct TYPEATTR {
  GUID guid;
  LCID lcid;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cVars;
  WORD cImplTypes;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
};
struct FUNCDESC {
  MEMBERID memid;
  ELEMDESC* lprgelemdescParam;
  FUNCKIND funckind;
  INVOKEKIND invkind;
  CALLCONV callconv;
  SHORT cParams;
  SHORT cParamsOpt;
  ELEMDESC elemdescFunc;
};

class ITypeInfo : public IUnknown {
 public:
  // The attributes, freed with ReleaseTypeAttr.
  virtual HRESULT GetTypeAttr(TYPEATTR** ppTypeAttr) = 0;
  // Function `index` (0 .. cFuncs - 1), freed with ReleaseFuncDesc;
  // TYPE_E_ELEMENTNOTFOUND outside.
  virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) = 0;
  // The member's name (the only name kept); TYPE_E_ELEMENTNOTFOUND for an
  // unknown id.
  virtual HRESULT GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) = 0;
  // Implemented types of a coclass (0 .. cImplTypes - 1).
  virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) = 0;
  virtual HRESULT GetImplTypeFlags(UINT index, INT* pImplTypeFlags) = 0;
  // Names compared without regard to case; DISP_E_UNKNOWNNAME when absent.
  virtual HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) = 0;
  // The type's name for MEMBERID_NIL, else the member's; any pointer may be null.
  virtual HRESULT GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                   BSTR* pBstrHelpFile) = 0;
  // The type an implemented type refers to, with a reference added.
  virtual HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) = 0;
  virtual void ReleaseTypeAttr(TYPEATTR* pTypeAttr) = 0;
  virtual void ReleaseFuncDesc(FUNCDESC* pFuncDesc) = 0;
};

namespace brask {

// A dispinterface over the given members.
ITypeInfo* NewDispTypeInfo(const char* name, REFIID iid, std::vector<DispMemberInfo> members);
// A dispinterface over a member table (with its base tables), the default
// value named "_" and its member's name.
ITypeInfo* NewDispTypeInfo(const char* name, REFIID iid, const DispMap& map);
// A coclass whose default interface is pDefault and default source
// interface pSource (either may be null); it keeps a reference on both.
ITypeInfo* NewCoClassTypeInfo(const char* name, REFCLSID clsid, ITypeInfo* pDefault, ITypeInfo* pSource);

}  // namespace brask
