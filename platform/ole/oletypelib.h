// Type libraries made from our own type information: a library is an id, a
// version, a locale and its types (dispinterfaces and coclasses of
// oletypeinfo.h). Registration is per process: a host registers the library
// it serves under a path, and LoadRegTypeLib (by id and version) and
// LoadTypeLib (by that path) find it. There is no type-library file format:
// a path names a registered library, not a file to read.
#pragma once

#include <vector>

#include "ole/oletypeinfo.h"

extern const IID IID_ITypeLib;

#define TYPE_E_LIBNOTREGISTERED ((HRESULT)0x8002801DL)
#define TYPE_E_CANTLOADLIBRARY ((HRESULT)0x80029C4AL)

struct TLIBATTR {
  GUID guid;
  LCID lcid;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
};

class ITypeLib : public IUnknown {
 public:
  virtual UINT GetTypeInfoCount() = 0;
  // The type at index (0 .. count - 1), with a reference added;
  // TYPE_E_ELEMENTNOTFOUND outside.
  virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* pTKind) = 0;
  // The type whose GUID is guid, with a reference added; TYPE_E_ELEMENTNOTFOUND when absent.
  virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTInfo) = 0;
  // The library's attributes, freed with ReleaseTLibAttr.
  virtual HRESULT GetLibAttr(TLIBATTR** ppTLibAttr) = 0;
  virtual void ReleaseTLibAttr(TLIBATTR* pTLibAttr) = 0;
  // The library's name for index -1, else the type's name; any pointer may be null.
  virtual HRESULT GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                   BSTR* pBstrHelpFile) = 0;
};

// Registers the library under its id, version and locale, found by
// LoadTypeLib under szFullPath (compared exactly); a library registered
// again under the same id, version and locale replaces the earlier one.
HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir);
// TYPE_E_LIBNOTREGISTERED when no such registration.
HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid);
// The registered library of that id and major version whose minor version is
// at least the one asked (the highest such), in that locale, else in locale
// 0; TYPE_E_LIBNOTREGISTERED when there is none.
HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib);
// The library registered under that path; TYPE_E_CANTLOADLIBRARY when none.
HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib);

namespace brask {

// A library holding the given types (it keeps a reference on each).
ITypeLib* NewTypeLib(const char* name, REFGUID libId, WORD major, WORD minor, LCID lcid,
                     const std::vector<ITypeInfo*>& types);

}  // namespace brask
