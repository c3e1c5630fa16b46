// Extension modules, the resource chain and string lookup through it.
#include "afx/afxres.h"

#include <atomic>
#include <mutex>
#include <string>

#include "afx/afxexcept.h"
#include "afx/afxstr.h"
#include "win/codepage.h"
#include "win/winmodule.h"
#include "win/winres.h"

namespace afxres_detail {

std::recursive_mutex& GlobalLock(int nLockType) {
  static std::recursive_mutex* locks = new std::recursive_mutex[CRIT_MAX];  // never destroyed
  if (nLockType < 0 || nLockType >= CRIT_MAX) AfxThrowInvalidArgException();
  return locks[nLockType];
}

AFX_MODULE_STATE& State() {
  static AFX_MODULE_STATE state{};
  return state;
}

// Handles are read outside the chain lock as well; keep their access atomic.
HINSTANCE LoadHandle(HINSTANCE& slot) { return std::atomic_ref<HINSTANCE>(slot).load(); }
void StoreHandle(HINSTANCE& slot, HINSTANCE value) { std::atomic_ref<HINSTANCE>(slot).store(value); }

class ChainLock {
 public:
  ChainLock() { AfxLockGlobals(CRIT_DYNLINKLIST); }
  ~ChainLock() { AfxUnlockGlobals(CRIT_DYNLINKLIST); }
  ChainLock(const ChainLock&) = delete;
  ChainLock& operator=(const ChainLock&) = delete;
};

bool HasString(HINSTANCE h, UINT nID) {
  std::u16string text;
  return h && brask::FindStringResource(h, nID, &text) && !text.empty();
}

// Walks the chain, non-system entries first, for the first resource handle
// that satisfies found.
template <class Found>
HINSTANCE FindInChain(Found found) {
  ChainLock lock;
  for (int pass = 0; pass < 2; ++pass) {
    for (CDynLinkLibrary* p = State().m_pFirstDLL; p; p = p->m_pNextDLL) {
      if ((p->m_bSystem != 0) != (pass == 1)) continue;
      if (p->m_hResource && found(p->m_hResource)) return p->m_hResource;
    }
  }
  return nullptr;
}

// The loader CString::LoadString uses: the string through the chain, any length.
int LoadChainString(UINT nID, CString& out) {
  HINSTANCE h = AfxFindStringResourceHandle(nID);
  std::u16string text;
  if (!h || !brask::FindStringResource(h, nID, &text) || text.empty()) return 0;
  std::string mb = brask::Utf16ToMultiByte(932, text);
  out = CString(mb.data(), static_cast<int>(mb.size()));
  return 1;
}

// CString::LoadString goes through the chain once this library is loaded.
const bool g_loaderInstalled = (AfxSetStringLoader(&LoadChainString), true);

}  // namespace afxres_detail

void AfxLockGlobals(int nLockType) { afxres_detail::GlobalLock(nLockType).lock(); }
void AfxUnlockGlobals(int nLockType) { afxres_detail::GlobalLock(nLockType).unlock(); }

AFX_MODULE_STATE* AfxGetModuleState() { return &afxres_detail::State(); }

HINSTANCE AfxGetInstanceHandle() {
  AFX_MODULE_STATE& s = afxres_detail::State();
  HINSTANCE h = afxres_detail::LoadHandle(s.m_hCurrentInstanceHandle);
  if (!h) {
    h = GetModuleHandleA(nullptr);
    afxres_detail::StoreHandle(s.m_hCurrentInstanceHandle, h);
  }
  return h;
}

HINSTANCE AfxGetResourceHandle() {
  HINSTANCE h = afxres_detail::LoadHandle(afxres_detail::State().m_hCurrentResourceHandle);
  return h ? h : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
  afxres_detail::StoreHandle(afxres_detail::State().m_hCurrentResourceHandle, hInstResource);
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
  HINSTANCE current = AfxGetResourceHandle();
  if (FindResourceA(current, lpszName, lpszType)) return current;
  HINSTANCE h = afxres_detail::FindInChain([&](HINSTANCE r) { return FindResourceA(r, lpszName, lpszType) != nullptr; });
  return h ? h : current;
}

HINSTANCE AfxFindStringResourceHandle(UINT nID) {
  HINSTANCE current = AfxGetResourceHandle();
  if (afxres_detail::HasString(current, nID)) return current;
  return afxres_detail::FindInChain([&](HINSTANCE r) { return afxres_detail::HasString(r, nID); });
}

int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf) {
  if (!lpszBuf || nMaxBuf == 0) return 0;
  lpszBuf[0] = '\0';
  HINSTANCE h = AfxFindStringResourceHandle(nID);
  if (!h) return 0;
  return LoadStringA(h, nID, lpszBuf, nMaxBuf > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(nMaxBuf));
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  if (state.bInitialized) return TRUE;
  if (!hModule) return FALSE;
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL /*bAll*/) {
  if (!state.bInitialized) return;
  {
    afxres_detail::ChainLock lock;
    // Each destructor unlinks its entry; start over after every deletion.
    for (;;) {
      CDynLinkLibrary* p = afxres_detail::State().m_pFirstDLL;
      while (p && p->m_hModule != state.hModule) p = p->m_pNextDLL;
      if (!p) break;
      delete p;
    }
  }
  state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem), m_pNextDLL(nullptr) {
  Join();
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE), m_pNextDLL(nullptr) {
  Join();
}

void CDynLinkLibrary::Join() {
  afxres_detail::ChainLock lock;
  AFX_MODULE_STATE& s = afxres_detail::State();
  m_pNextDLL = s.m_pFirstDLL;
  s.m_pFirstDLL = this;
}

CDynLinkLibrary::~CDynLinkLibrary() {
  afxres_detail::ChainLock lock;
  for (CDynLinkLibrary** link = &afxres_detail::State().m_pFirstDLL; *link; link = &(*link)->m_pNextDLL) {
    if (*link == this) {
      *link = m_pNextDLL;
      break;
    }
  }
  m_pNextDLL = nullptr;
}

CDynLinkLibrary* AfxFindDynLinkLibrary(HMODULE hModule) {
  afxres_detail::ChainLock lock;
  for (CDynLinkLibrary* p = afxres_detail::State().m_pFirstDLL; p; p = p->m_pNextDLL)
    if (p->m_hModule == hModule) return p;
  return nullptr;
}

BOOL AfxMoveResourceChainHead(HMODULE hModule) {
  afxres_detail::ChainLock lock;
  CDynLinkLibrary** head = &afxres_detail::State().m_pFirstDLL;
  for (CDynLinkLibrary** link = head; *link; link = &(*link)->m_pNextDLL) {
    CDynLinkLibrary* p = *link;
    if (p->m_hModule != hModule) continue;
    if (link != head) {
      *link = p->m_pNextDLL;
      p->m_pNextDLL = *head;
      *head = p;
    }
    return TRUE;
  }
  return FALSE;
}
