#include "RoApp.h"

#include <vector>

#include "figure/RoFigManager.h"
#include "gdi/winicon.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "RoCommandManager.h"
#include "RoCommandRuntime.h"

IMPLEMENT_DYNAMIC(CRoApp, CObject)

namespace {
CRoAppToolBarHelper*& ToolBarHelper() {
  static CRoAppToolBarHelper* helper = nullptr;
  return helper;
}
CRoAppDocumentHelper*& DocumentHelper() {
  static CRoAppDocumentHelper* helper = nullptr;
  return helper;
}
constexpr int kSubMenuFirst = 48000;
constexpr int kSubMenuEnd = 49000;
}  // namespace

CRoApp::CRoApp() = default;

CRoApp::CRoApp(int nResID, UINT nFlags, int nOrder) : m_nResID(nResID), m_nFlags(nFlags), m_nOrder(nOrder) {
  m_bRegistered = true;
  roGetCommandManager()->AddApp(this);
}

CRoApp::CRoApp(LPCSTR lpszText, UINT nFlags, int nOrder)
    : m_nResID(-1), m_nFlags(nFlags), m_strText(lpszText), m_nOrder(nOrder) {
  m_bRegistered = true;
  roGetCommandManager()->AddApp(this);
}

CRoApp::~CRoApp() {
  if (m_hBitmap) ::DeleteObject(m_hBitmap);
  if (m_bRegistered) roGetCommandManager()->RemoveApp(this);
}

HBITMAP CRoApp::GetBitmap() {
  if (m_nResID <= 0) return nullptr;
  if (m_hBitmap) return roCommandCopyBitmap(m_hBitmap);
  return roCommandLoadBitmap(m_hResource, m_hModule, m_nResID, LR_DEFAULTCOLOR);
}

HICON CRoApp::GetIcon() {
  HBITMAP bitmap = GetBitmap();
  if (!bitmap) return nullptr;
  BITMAP info{};
  ::GetObjectA(bitmap, sizeof info, &info);
  brask::IconImage image;
  image.width = info.bmWidth;
  image.height = info.bmHeight;
  if (image.width > 0 && image.height > 0) {
    // The pixels top-down as 32-bit colours.
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = image.width;
    bmi.bmiHeader.biHeight = -image.height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    std::vector<RGBQUAD> pixels(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    if (::GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(image.height), pixels.data(), &bmi, DIB_RGB_COLORS) > 0) {
      const RGBQUAD key = pixels[0];
      for (const RGBQUAD& q : pixels) {
        const bool through = q.rgbRed == key.rgbRed && q.rgbGreen == key.rgbGreen && q.rgbBlue == key.rgbBlue;
        image.mask.push_back(through ? 1 : 0);
        image.colors.push_back(through ? RGB(0, 0, 0) : RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
      }
    }
  }
  ::DeleteObject(bitmap);
  return image.colors.empty() ? nullptr : brask::CreateIconFromImage(image);
}

void CRoApp::OnActivate(int nState) {
  if (CRoAppToolBarHelper* helper = ToolBarHelper()) {
    CWnd* frame = roGetCommandManager()->GetActiveFrame(0);
    helper->OnActivate(this, DYNAMIC_DOWNCAST(CFrameWnd, frame), nState);
  }
  m_bActive = nState;
}

void CRoApp::OnCreateFrame(CFrameWnd* pFrame, CWnd* pWnd) {
  if (CRoAppToolBarHelper* helper = ToolBarHelper()) helper->OnCreateFrame(this, pFrame, pWnd, 0);
}

void CRoApp::OnDestroyFrame(CFrameWnd* pFrame) {
  if (CRoAppToolBarHelper* helper = ToolBarHelper()) helper->OnDestroyFrame(this, pFrame);
}

void CRoApp::OnResetControlBars(CFrameWnd* pFrame, int nMode) {
  if (CRoAppToolBarHelper* helper = ToolBarHelper()) helper->OnResetControlBars(this, pFrame, nMode);
}

LPCSTR CRoApp::GetString(UINT nIndex) {
  if (m_strText.IsEmpty() && m_nResID > 0)
    CRoLocalResource::LoadString(m_hResource, m_hModule, static_cast<UINT>(m_nResID), m_strText);
  LPCSTR p = m_strText;
  for (UINT i = 0; i < nIndex; ++i) {
    LPCSTR lf = std::strchr(p, '\n');
    if (!lf) break;
    p = lf + 1;
  }
  LPCSTR end = std::strchr(p, '\n');
  m_strBuffer = end ? CString(p, static_cast<int>(end - p)) : CString(p);
  return m_strBuffer;
}

int CRoApp::GetGroupArray(CObArray& arGroups, DWORD dwMask) {
  return roGetCommandManager()->GetGroup(this, arGroups, reinterpret_cast<CRoGroup*>(-1), dwMask);
}

int CRoApp::GetGroupArray(CObArray& arGroups, CRoGroup* pParent, DWORD dwMask) {
  return roGetCommandManager()->GetGroup(this, arGroups, pParent, dwMask);
}

int CRoApp::GetCommandArray(CUIntArray& arIDs, CRoGroup* pGroup, DWORD dwMask) {
  return roGetCommandManager()->GetRuntime(this, pGroup, arIDs, dwMask, 0);
}

int CRoApp::GetCommandArray(CObArray& arRuntimes, CRoGroup* pGroup, DWORD dwMask) {
  return roGetCommandManager()->GetRuntime(this, pGroup, arRuntimes, dwMask, 0);
}

int CRoApp::GetBarID(LPCSTR lpszName) { return roGetCommandManager()->GetBarID(lpszName); }

CFrameWnd* CRoApp::GetActiveFrame(int bExact) {
  return DYNAMIC_DOWNCAST(CFrameWnd, roGetCommandManager()->GetActiveFrame(bExact));
}

namespace {

bool MenuEmpty(CMenu* pMenu) { return pMenu->GetMenuItemCount() == 0; }

void InsertItem(CMenu* pMenu, int& nPos, UINT flags, UINT_PTR id, LPCSTR text) {
  pMenu->InsertMenu(static_cast<UINT>(nPos), flags | MF_BYPOSITION, id, text);
  ++nPos;
}

}  // namespace

int CRoApp::OnAppendMenu(CMenu* pMenu, int& nPos) {
  CMenu popup;
  popup.CreatePopupMenu();
  int pos = 0;
  OnAppendPopupMenu(&popup, pos);
  if (popup.GetMenuItemCount() == 0) return 0;
  int before = static_cast<int>(pMenu->GetMenuItemCount());
  InsertItem(pMenu, nPos, MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), GetString(1));
  return static_cast<int>(pMenu->GetMenuItemCount()) - before;
}

int CRoApp::OnAppendPopupMenu(CMenu* pMenu, int& nPos) {
  int before = static_cast<int>(pMenu->GetMenuItemCount());
  CObArray runtimes;
  roGetCommandManager()->GetRuntime(this, nullptr, runtimes, ROCMD_MENU1, 0);
  for (INT_PTR i = 0; i < runtimes.GetSize(); ++i) {
    auto* r = static_cast<CRoCommandRuntime*>(runtimes[i]);
    if (r->GetGroupName() && r->GetGroup()) continue;  // belongs to a listed group
    if (r->GetAttrib() & ROCMD_HIDDEN) continue;
    if ((r->GetAttrib() & ROCMD_SEPARATOR1) && !MenuEmpty(pMenu)) InsertItem(pMenu, nPos, MF_SEPARATOR, 0, nullptr);
    InsertItem(pMenu, nPos, MF_STRING, static_cast<UINT_PTR>(r->GetMenuID()), r->GetMenuText());
  }
  AppendGroupMenu(pMenu, nPos, nullptr, 0);
  return static_cast<int>(pMenu->GetMenuItemCount()) - before;
}

int CRoApp::AppendGroupMenu(CMenu* pMenu, int& nPos, CRoGroup* pGroup, int nKind) {
  static const DWORD masks[4][3] = {{0x1, 0x10, 0x100}, {0x2, 0x20, 0x200}, {0x4, 0x20, 0x200}, {0x7, 0x30, 0x300}};
  const DWORD* m = masks[(nKind >= 0 && nKind <= 2) ? nKind : 3];
  const DWORD cmdMask = m[0], sepMask = m[1], inPlaceMask = m[2];
  int before = static_cast<int>(pMenu->GetMenuItemCount());
  CRoCommandManager* mgr = roGetCommandManager();
  if (pGroup) {
    CObArray runtimes;
    if (mgr->GetRuntime(this, pGroup, runtimes, cmdMask, 0) > 0) {
      if ((pGroup->GetAttrib() & sepMask) && !MenuEmpty(pMenu)) InsertItem(pMenu, nPos, MF_SEPARATOR, 0, nullptr);
      for (INT_PTR i = 0; i < runtimes.GetSize(); ++i) {
        auto* r = static_cast<CRoCommandRuntime*>(runtimes[i]);
        if (r->GetAttrib() & ROCMD_HIDDEN) continue;
        if ((r->GetAttrib() & sepMask) && !MenuEmpty(pMenu)) InsertItem(pMenu, nPos, MF_SEPARATOR, 0, nullptr);
        InsertItem(pMenu, nPos, MF_STRING, static_cast<UINT_PTR>(r->GetMenuID()), r->GetMenuText());
      }
    }
  }
  CObArray children;
  mgr->GetGroup(this, children, pGroup, cmdMask);
  for (INT_PTR i = 0; i < children.GetSize(); ++i) {
    auto* child = static_cast<CRoGroup*>(children[i]);
    if (child->GetAttrib() & inPlaceMask) {
      AppendGroupMenu(pMenu, nPos, child, 0);
      continue;
    }
    CMenu popup;
    popup.CreatePopupMenu();
    int pos = 0;
    AppendGroupMenu(&popup, pos, child, 0);
    if (popup.GetMenuItemCount() == 0) continue;
    if (child->GetAttrib() & sepMask) InsertItem(pMenu, nPos, MF_SEPARATOR, 0, nullptr);
    InsertItem(pMenu, nPos, MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), child->GetString(1));
  }
  return static_cast<int>(pMenu->GetMenuItemCount()) - before;
}

int CRoApp::GetSubMenuReserveCount(int* pFirst, int* pLast) const {
  if (pFirst) *pFirst = m_nSubMenuFirst;
  if (pLast) *pLast = m_nSubMenuLast;
  return m_nSubMenuFirst < 0 ? 0 : m_nSubMenuLast - m_nSubMenuFirst + 1;
}

int CRoApp::SetSubMenuReserveCount(int nCount) {
  if (nCount <= 0) {
    m_nSubMenuFirst = m_nSubMenuLast = -1;
    return 1;
  }
  int size = GetSubMenuReserveCount(nullptr, nullptr);
  if (nCount < size) {
    m_nSubMenuLast = m_nSubMenuFirst + nCount - 1;
    return 1;
  }
  CObArray apps;
  roGetCommandManager()->GetApp(apps);
  std::vector<std::pair<int, int>> ranges;
  for (INT_PTR i = 0; i < apps.GetSize(); ++i) {
    auto* app = static_cast<CRoApp*>(apps[i]);
    if (app != this && app->m_nSubMenuFirst >= 0) ranges.emplace_back(app->m_nSubMenuFirst, app->m_nSubMenuLast);
  }
  std::sort(ranges.begin(), ranges.end());
  int start = kSubMenuFirst;
  for (const auto& r : ranges) {
    if (r.first > start + nCount) break;
    start = std::max(start, r.second + 1);
  }
  // A gap before a range must exceed the count; after the last range the end must stay below 49000.
  bool beforeRange = false;
  for (const auto& r : ranges)
    if (r.first >= start) {
      beforeRange = true;
      break;
    }
  if (!beforeRange && start + nCount >= kSubMenuEnd) return 0;
  m_nSubMenuFirst = start;
  m_nSubMenuLast = start + nCount - 1;
  return 1;
}

int CRoApp::SetToolBarHelper(CRoAppToolBarHelper* pHelper) {
  CRoAppToolBarHelper*& helper = ToolBarHelper();
  if (helper && helper != pHelper) return 0;
  helper = pHelper;
  return 1;
}

CRoAppToolBarHelper* CRoApp::GetToolBarHelper() { return ToolBarHelper(); }

int CRoApp::SetDocumentHelper(CRoAppDocumentHelper* pHelper) {
  CRoAppDocumentHelper*& helper = DocumentHelper();
  if (helper && helper != pHelper) return 0;
  helper = pHelper;
  return 1;
}

CRoAppDocumentHelper* CRoApp::GetDocumentHelper() { return DocumentHelper(); }

int CRoAppDocumentHelper::DivideFigPerDtb(CRoFig* pFig, CObArray& arResult) {
  CRoFigManager* manager = roPeekFigManager();
  return manager ? manager->DivideFigPerDtb(pFig, arResult) : 0;
}

CRoAppResource::CRoAppResource(CRoApp* pApp) {
  if (pApp) Attach(pApp->GetResourceHandle(), pApp->GetInstance());
}

CRoAppResource::CRoAppResource(const CRoAppResource& other) : CRoLocalResource() {
  Attach(other.GetLocalResource(), other.GetModule());
}

CRoAppResource& CRoAppResource::operator=(const CRoAppResource& other) {
  if (this != &other) {
    Detach();
    Attach(other.GetLocalResource(), other.GetModule());
  }
  return *this;
}

int CRoAppResource::LoadStringA(CRoApp* pApp, UINT nID, CString& str) {
  if (!pApp) return 0;
  return CRoLocalResource::LoadString(pApp->GetResourceHandle(), pApp->GetInstance(), nID, str);
}

int CRoAppResource::LoadStringA(CRoApp* pApp, UINT nID, LPSTR lpszBuffer, int nBufferMax) {
  if (!pApp) return 0;
  return CRoLocalResource::LoadString(pApp->GetResourceHandle(), pApp->GetInstance(), nID, lpszBuffer, nBufferMax);
}
