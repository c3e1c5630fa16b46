#include "RoCommandRuntime.h"

#include <cstring>

#include "RoApp.h"
#include "RoCommandManager.h"
#include "gdi/wingdi.h"
#include "win/winres.h"

IMPLEMENT_DYNAMIC(CRoCommandRuntime, CObject)
IMPLEMENT_DYNAMIC(CRoGroup, CObject)

CString CRoPluginRuntime::m_strPluginFolder;

namespace {

void LoadText(CString& text, int nResID, HINSTANCE hResource, HINSTANCE hModule) {
  if (text.IsEmpty() && nResID > 0) CRoLocalResource::LoadString(hResource, hModule, static_cast<UINT>(nResID), text);
}

}  // namespace

CRoCommandRuntime::CRoCommandRuntime() = default;

CRoCommandRuntime::CRoCommandRuntime(CRuntimeClass* pCommandClass, LPCSTR lpszGroup, int nID, int nLevel,
                                     UINT nAttrib, int nResID, DWORD dwAccel, DWORD dwVersion,
                                     RO_UPDATEUI_CALLBACK pfnUpdate, RO_HELP_CALLBACK pfnHelp)
    : m_lpszGroup(lpszGroup),
      m_nID(nID),
      m_nLevel(nLevel),
      m_nAttrib(nAttrib),
      m_nResID(nResID),
      m_dwVersion(dwVersion),
      m_dwAccel(dwAccel),
      m_pCommandClass(pCommandClass),
      m_pfnUpdate(pfnUpdate),
      m_pfnHelp(pfnHelp) {
  roGetCommandManager()->AddRuntime(this);
}

CRoCommandRuntime::CRoCommandRuntime(CRuntimeClass* pCommandClass, LPCSTR lpszGroup, int nID, int nLevel,
                                     UINT nAttrib, LPCSTR lpszText, DWORD dwAccel, DWORD dwVersion,
                                     RO_UPDATEUI_CALLBACK pfnUpdate, RO_HELP_CALLBACK pfnHelp)
    : CRoCommandRuntime(pCommandClass, lpszGroup, nID, nLevel, nAttrib, -1, dwAccel, dwVersion, pfnUpdate, pfnHelp) {
  m_strText = lpszText;
}

CRoCommandRuntime::~CRoCommandRuntime() {
  if (m_hBitmap) ::DeleteObject(m_hBitmap);
}

HBITMAP CRoCommandRuntime::GetBitmap() {
  if (m_nResID <= 0) return nullptr;
  if (m_hBitmap) return roCommandCopyBitmap(m_hBitmap);
  return roCommandLoadBitmap(m_hResource, m_hModule, m_nResID, LR_DEFAULTCOLOR);
}

HBITMAP roCommandCopyBitmap(HBITMAP hBitmap) {
  BITMAP info{};
  if (!hBitmap || ::GetObjectA(hBitmap, sizeof info, &info) == 0) return nullptr;
  HBITMAP copy = ::CreateCompatibleBitmap(nullptr, info.bmWidth, info.bmHeight);
  if (!copy) return nullptr;
  HDC src = ::CreateCompatibleDC(nullptr), dst = ::CreateCompatibleDC(nullptr);
  HGDIOBJ oldSrc = ::SelectObject(src, hBitmap), oldDst = ::SelectObject(dst, copy);
  ::BitBlt(dst, 0, 0, info.bmWidth, info.bmHeight, src, 0, 0, SRCCOPY);
  ::SelectObject(src, oldSrc);
  ::SelectObject(dst, oldDst);
  ::DeleteDC(src);
  ::DeleteDC(dst);
  return copy;
}

HBITMAP roCommandLoadBitmap(HINSTANCE hResource, HINSTANCE hModule, int nResID, UINT fuLoad) {
  if (nResID <= 0) return nullptr;
  return static_cast<HBITMAP>(CRoLocalResource::LoadImage(hResource, hModule, MAKEINTRESOURCE(nResID), IMAGE_BITMAP,
                                                          0, 0, fuLoad));
}

CRoGroup* CRoCommandRuntime::GetGroup() const {
  return m_lpszGroup ? roGetCommandManager()->GetGroup(m_pApp, m_lpszGroup) : nullptr;
}

LPCSTR CRoCommandRuntime::GetString(UINT nIndex) {
  LoadText(m_strText, m_nResID, m_hResource, m_hModule);
  if (nIndex == 2) nIndex = 1;
  LPCSTR p = m_strText;
  for (UINT i = 0; i < nIndex; ++i) {
    LPCSTR lf = std::strchr(p, '\n');
    if (!lf) {
      m_strBuffer.Empty();
      return m_strBuffer;
    }
    p = lf + 1;
  }
  LPCSTR end = std::strchr(p, '\n');
  m_strBuffer = end ? CString(p, static_cast<int>(end - p)) : CString(p);
  return m_strBuffer;
}

LPCSTR CRoCommandRuntime::GetMenuText() {
  LPCSTR name = GetString(1);
  return *name ? name : GetString(0);
}

void CRoCommandRuntime::OnUpdateUI(CCmdUI* pCmdUI) {
  if (!m_bEnable)
    pCmdUI->Enable(FALSE);
  else if (m_pfnUpdate)
    m_pfnUpdate(this, pCmdUI);
}

void CRoCommandRuntime::OnHelp() {
  if (m_pfnHelp) m_pfnHelp(this);
}

CRoGroup::CRoGroup() = default;

CRoGroup::CRoGroup(LPCSTR lpszName, int nResID, UINT nFlags, LPCSTR lpszParent)
    : m_lpszName(lpszName), m_lpszParent(lpszParent), m_nResID(nResID), m_nFlags(nFlags) {
  roGetCommandManager()->AddGroup(this);
}

CRoGroup::CRoGroup(LPCSTR lpszName, LPCSTR lpszText, UINT nFlags, LPCSTR lpszParent)
    : m_lpszName(lpszName), m_lpszParent(lpszParent), m_nResID(-1), m_nFlags(nFlags), m_strText(lpszText) {
  roGetCommandManager()->AddGroup(this);
}

CRoGroup::~CRoGroup() {
  if (m_lpszName) roGetCommandManager()->RemoveGroup(this);
}

CRoGroup* CRoGroup::GetParent() const {
  return m_lpszParent ? roGetCommandManager()->GetGroup(m_pApp, m_lpszParent) : nullptr;
}

HBITMAP CRoGroup::GetBitmap() { return roCommandLoadBitmap(m_hResource, m_hModule, m_nResID, LR_LOADMAP3DCOLORS); }

LPCSTR CRoGroup::GetString(UINT nIndex) {
  LoadText(m_strText, m_nResID, m_hResource, m_hModule);
  LPCSTR p = m_strText;
  LPCSTR lf = std::strchr(p, '\n');
  if (lf && nIndex != 0) p = lf + 1;
  // Cut before the next line feed, unless that line feed is the first character.
  LPCSTR end = (*p == '\n') ? nullptr : std::strchr(p, '\n');
  m_strBuffer = end ? CString(p, static_cast<int>(end - p)) : CString(p);
  return m_strBuffer;
}

CRoPluginRuntime::CRoPluginRuntime(CRuntimeClass* pClass, DWORD dwAttrib, int nResID, int nOrder)
    : m_nResID(nResID), m_nOrder(nOrder), m_dwAttrib(dwAttrib), m_pClass(pClass) {
  roGetCommandManager()->AddPluginRuntime(this);
}

CObject* CRoPluginRuntime::CreateObject() {
  if (!m_pClass) return nullptr;
  CRoPluginResource scope(this);
  return m_pClass->CreateObject();
}

CRoPluginResource::CRoPluginResource(CRoPluginRuntime* pRuntime) {
  if (pRuntime) Attach(pRuntime->GetResourceHandle(), pRuntime->GetInstance());
}

CRoPluginResource::CRoPluginResource(const CRoPluginResource& other) : CRoLocalResource() {
  Attach(other.GetLocalResource(), other.GetModule());
}

CRoPluginResource& CRoPluginResource::operator=(const CRoPluginResource& other) {
  if (this != &other) {
    Detach();
    Attach(other.GetLocalResource(), other.GetModule());
  }
  return *this;
}
