// Extension modules and the resource chain of the class library.
//
// Every library that keeps resources registers an AFX_EXTENSION_MODULE and
// puts a CDynLinkLibrary into the chain. Lookups by id try the current
// resource handle first, then each chain entry's resource handle from the head.
// The state is process-wide; the chain is changed and walked under the global
// lock CRIT_DYNLINKLIST.
#pragma once

#include "afx/afxobject.h"
#include "win/wintypes.h"

// Global locks of the class library, by id.
#define CRIT_DYNLINKLIST 0
#define CRIT_RUNTIMECLASSLIST 1
#define CRIT_OBJECTFACTORYLIST 2
#define CRIT_MAX 16

// Recursive per id; an id outside 0..CRIT_MAX-1 throws CInvalidArgException*.
void AfxLockGlobals(int nLockType);
void AfxUnlockGlobals(int nLockType);

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized;
  HMODULE hModule;    // the library
  HMODULE hResource;  // where its resources are looked up first (its language library once loaded)
};

// Records the library: hModule and hResource become hModule. FALSE for a null
// module. A record already initialised is left as it is.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Ends the registration: the chain entries of the library are deleted
// (entries are heap objects) and the record marked uninitialised. bAll is
// accepted for callers; every entry of the module goes either way.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// One entry of the resource chain: joins at the head on construction and
// leaves on destruction.
class CDynLinkLibrary : public CObject {
 public:
  // Takes the record's module and resource handles as they are now.
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
  ~CDynLinkLibrary() override;
  CDynLinkLibrary(const CDynLinkLibrary&) = delete;
  CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;  // system libraries are searched after all others
  CDynLinkLibrary* m_pNextDLL;

 private:
  void Join();
};

// Process-wide state of the class library.
struct AFX_MODULE_STATE {
  HINSTANCE m_hCurrentInstanceHandle;  // the program; null until first asked
  HINSTANCE m_hCurrentResourceHandle;  // null: the instance handle
  CDynLinkLibrary* m_pFirstDLL;        // head of the resource chain
};
AFX_MODULE_STATE* AfxGetModuleState();

// The program's module handle.
HINSTANCE AfxGetInstanceHandle();
// Where lookups start; the instance handle until set.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);

// The first of the current resource handle and the chain's resource handles
// (non-system entries, then system ones) that holds the resource; the current
// resource handle when none does.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
// The same search for a string that exists and is not empty; null when none.
HINSTANCE AfxFindStringResourceHandle(UINT nID);
// String nID through the chain into lpszBuf (at most nMaxBuf - 1 bytes);
// its length, or 0 and "" when not found.
// CString::LoadString looks strings up the same way, at any length.
int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf = 256);

// Moves the chain entry whose module handle is hModule to the head of the
// chain, under CRIT_DYNLINKLIST. FALSE when no entry has that module.
BOOL AfxMoveResourceChainHead(HMODULE hModule);
// The chain entry of hModule, or null.
CDynLinkLibrary* AfxFindDynLinkLibrary(HMODULE hModule);
