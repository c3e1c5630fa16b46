#include "RoCommandManager.h"

#include <algorithm>
#include <cfenv>
#include <cstring>

#include "RoApp.h"
#include "RoCommand.h"
#include "RoCommandRuntime.h"
#include "RoCrossCursor.h"
#include "RoRoutingHooks.h"
#include "figure/RoFigManager.h"
#include "settings/RoUserProperty.h"
#include "RoManagerModule.h"
#include "RoCommandGuard.h"

IMPLEMENT_DYNAMIC(CRoCommandManager, CObject)

namespace {

CRoCommandManager*& ManagerSlot() {
  static CRoCommandManager* manager = nullptr;
  return manager;
}

std::string UpperKey(LPCSTR s) {
  std::string k(s ? s : "");
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return k;
}

bool EqualNoCase(LPCSTR a, LPCSTR b) {
  if (!a || !b) return false;
  return CString(a).CompareNoCase(b) == 0;
}

}  // namespace

using ro_command::Guarded;

CRoCommandManager* roGetCommandManager() {
  CRoCommandManager*& m = ManagerSlot();
  if (!m) m = new CRoCommandManager;
  return m;
}

void roDeleteCommandManager() {
  CRoCommandManager*& m = ManagerSlot();
  CRoCommandManager* old = m;
  m = nullptr;
  delete old;
}

CRoCommand* roGetActiveCommand(int bCadOnly) {
  CRoCommand* cmd = roGetCommandManager()->GetActiveCommand();
  if (!cmd || !bCadOnly) return cmd;
  return roIsCadCommand(cmd) ? cmd : nullptr;
}

CString roCommandFixedMapRegistryPath() { return CRoUserProperty::GetRegistryPath("FixedMap"); }

CRoCommandManager::CRoCommandManager() : m_pCrossCursor(new CRoCrossCursor) {}

CRoCommandManager::~CRoCommandManager() {
  Guarded([&] { TerminateAll(); });
  DropCursor();
  delete m_pPopupText;
  delete m_pCrossCursor;
  for (CRoCommand* c : m_ended) delete c;
  m_ended.clear();
  for (CRoCommand* c : m_endedInCall) delete c;
  m_endedInCall.clear();
  std::vector<CRoGroup*> owned;
  owned.swap(m_ownedGroups);
  for (CRoGroup* g : owned) {
    RemoveGroup(g);
    g->m_lpszName = nullptr;  // already unlisted
    delete g;
  }
}

// ---- registration and binding ----

void CRoCommandManager::AddRuntime(CRoCommandRuntime* pRuntime) { m_runtimes.push_back(pRuntime); }

int CRoCommandManager::AddGroup(CRoGroup* pGroup) {
  if (pGroup->m_lpszName && pGroup->m_lpszParent) {
    for (CRoGroup* g : m_groups)
      if (g->m_lpszName && g->m_lpszParent && std::strcmp(g->m_lpszName, pGroup->m_lpszName) == 0 &&
          std::strcmp(g->m_lpszParent, pGroup->m_lpszParent) == 0)
        return 0;
  }
  m_groups.push_back(pGroup);
  return 1;
}

void CRoCommandManager::RemoveGroup(CRoGroup* pGroup) { std::erase(m_groups, pGroup); }

void CRoCommandManager::AddApp(CRoApp* pApp) { m_apps.push_back(pApp); }

void CRoCommandManager::AddPluginRuntime(CRoPluginRuntime* pRuntime) { m_plugins.push_back(pRuntime); }

int CRoCommandManager::InitCommandGroup(int nStart, HINSTANCE hModule, CRoApp* pApp, HINSTANCE hResource) {
  int bound = 0;
  for (size_t i = std::max(nStart, 0); i < m_groups.size(); ++i) {
    CRoGroup* g = m_groups[i];
    if (g->m_hModule) continue;
    g->m_hModule = hModule;
    g->m_hResource = hResource;
    g->m_pApp = pApp;
    ++bound;
  }
  return bound;
}

int CRoCommandManager::InitCommand(int nStart, HINSTANCE hModule, CRoApp* pApp, HINSTANCE hResource) {
  int bound = 0;
  for (size_t i = std::max(nStart, 0); i < m_runtimes.size(); ++i) {
    CRoCommandRuntime* r = m_runtimes[i];
    if (r->m_hModule) continue;
    r->m_hModule = hModule;
    r->m_hResource = hResource;
    r->m_pApp = pApp;
    if (r->m_nID <= 0 && r->GetClassNameA()) {
      r->m_nID = GetCmdID(r->GetClassNameA());
      m_byID.clear();
    }
    ++bound;
  }
  return bound;
}

void CRoCommandManager::BindApp(CRoApp* pApp, HINSTANCE hModule, HINSTANCE hResource) {
  if (!pApp) return;
  pApp->m_hModule = hModule;
  pApp->m_hResource = hResource;
  pApp->m_nID = GetAppID(pApp->GetRuntimeClass()->m_lpszClassName);
}

// ---- lookups ----

CRoCommandRuntime* CRoCommandManager::GetRuntime(int nID) {
  auto it = m_byID.find(nID);
  if (it != m_byID.end()) return it->second;
  for (CRoCommandRuntime* r : m_runtimes)
    if (r->m_nID == nID) {
      m_byID[nID] = r;
      return r;
    }
  return nullptr;
}

CRoCommandRuntime* CRoCommandManager::GetRuntime(LPCSTR lpszName) {
  if (!lpszName || !*lpszName) return nullptr;
  std::string key = UpperKey(lpszName);
  auto it = m_byName.find(key);
  if (it != m_byName.end()) return it->second;
  for (CRoCommandRuntime* r : m_runtimes)
    if (EqualNoCase(r->GetClassNameA(), lpszName)) {
      m_byName[key] = r;
      return r;
    }
  if (std::strstr(lpszName, "::")) return FindByPath(lpszName);
  return nullptr;
}

CRoCommandRuntime* CRoCommandManager::FindByPath(LPCSTR lpszName) {
  CString name(lpszName);
  int first = name.Find("::");
  if (first < 0) return nullptr;
  CString appPart = name.Left(first);
  CString rest = name.Mid(first + 2);
  int second = rest.Find("::");
  if (second < 0) return nullptr;
  CString groupPart = rest.Left(second);
  CString cmdPart = rest.Mid(second + 2);
  appPart.Trim();
  groupPart.Trim();
  cmdPart.Trim();
  if (cmdPart.IsEmpty()) return nullptr;
  for (CRoCommandRuntime* r : m_runtimes) {
    CRoApp* app = r->GetApp();
    if (!app) continue;
    bool appMatch = appPart.IsEmpty() ? app->GetID() == m_nActiveApp : EqualNoCase(app->GetString(0), appPart);
    if (!appMatch) continue;
    if (!EqualNoCase(r->GetString(1), cmdPart)) continue;
    if (!groupPart.IsEmpty()) {
      CRoGroup* g = r->GetGroup();
      if (!g || !EqualNoCase(g->GetString(0), groupPart)) continue;
    }
    return r;
  }
  return nullptr;
}

int CRoCommandManager::GetRuntime(CRoApp* pApp, CRoGroup* pGroup, CObArray& arResult, DWORD dwMask, int bServers) {
  arResult.RemoveAll();
  if (!pApp) return 0;
  for (CRoCommandRuntime* r : m_runtimes) {
    if (r->GetApp() != pApp) continue;
    if (pGroup && !EqualNoCase(r->GetGroupName(), pGroup->GetName())) continue;
    if (dwMask && !(r->GetAttrib() & dwMask)) continue;
    if (r->GetMenuID() == ROID_SERVER && !bServers) continue;
    arResult.Add(r);
  }
  return static_cast<int>(arResult.GetSize());
}

int CRoCommandManager::GetRuntime(CRoApp* pApp, CRoGroup* pGroup, CUIntArray& arResult, DWORD dwMask, int bServers) {
  CObArray runtimes;
  GetRuntime(pApp, pGroup, runtimes, dwMask, bServers);
  arResult.RemoveAll();
  for (INT_PTR i = 0; i < runtimes.GetSize(); ++i)
    arResult.Add(static_cast<UINT>(static_cast<CRoCommandRuntime*>(runtimes[i])->GetMenuID()));
  return static_cast<int>(arResult.GetSize());
}

CRoGroup* CRoCommandManager::GetGroup(CRoApp* pApp, LPCSTR lpszName) {
  if (!pApp || !lpszName) return nullptr;
  for (CRoGroup* g : m_groups)
    if (g->GetApp() == pApp && EqualNoCase(g->GetName(), lpszName)) return g;
  return nullptr;
}

int CRoCommandManager::GetGroup(CRoApp* pApp, CObArray& arResult, CRoGroup* pParent, DWORD dwMask) {
  arResult.RemoveAll();
  if (!pApp) return 0;
  const bool every = pParent == reinterpret_cast<CRoGroup*>(-1);
  for (CRoGroup* g : m_groups) {
    if (g->GetApp() != pApp) continue;
    if (!every && g->GetParent() != pParent) continue;
    if (dwMask && !(g->GetAttrib() & dwMask)) continue;
    arResult.Add(g);
  }
  return static_cast<int>(arResult.GetSize());
}

CRoApp* CRoCommandManager::GetApp(int nID) {
  for (CRoApp* a : m_apps)
    if (a->GetID() == nID) return a;
  return nullptr;
}

CRoApp* CRoCommandManager::GetApp(CRuntimeClass* pClass) {
  if (!pClass) return nullptr;
  for (CRoApp* a : m_apps)
    if (a->IsKindOf(pClass)) return a;
  return nullptr;
}

int CRoCommandManager::GetApp(CObArray& arResult) {
  arResult.RemoveAll();
  for (CRoApp* a : m_apps) arResult.Add(a);
  return static_cast<int>(arResult.GetSize());
}

CRoApp* CRoCommandManager::GetApp(LPCSTR lpszName) {
  if (!lpszName) return nullptr;
  CString name(lpszName);
  if (name == "マーカー") name = "CRoMarkerApp";
  for (CRoApp* a : m_apps)
    if (std::strcmp(a->GetString(0), name) == 0 || std::strcmp(a->GetRuntimeClass()->m_lpszClassName, name) == 0)
      return a;
  return nullptr;
}

CRoApp* CRoCommandManager::GetActiveApp() {
  CRoApp* active = GetApp(m_nActiveApp);
  if (active && (active->GetAttrib() & ROAPP_ACTIVATABLE)) return active;
  for (CRoApp* a : m_apps)
    if ((a->GetAttrib() & (ROAPP_ACTIVATABLE | ROAPP_RESIDENT)) == (ROAPP_ACTIVATABLE | ROAPP_RESIDENT)) return a;
  for (CRoApp* a : m_apps)
    if (a->GetAttrib() & ROAPP_ACTIVATABLE) return a;
  return nullptr;
}

int CRoCommandManager::GetPluginRuntimeArray(CRuntimeClass* pBase, CObArray& arResult, DWORD dwMask) {
  arResult.RemoveAll();
  if (!dwMask) return 0;
  std::vector<CRoPluginRuntime*> found;
  for (CRoPluginRuntime* p : m_plugins) {
    CRuntimeClass* cls = p->GetRuntime();
    if (!cls || (pBase && !cls->IsDerivedFrom(pBase))) continue;
    if (!(p->GetAttrib() & dwMask)) continue;
    found.push_back(p);
  }
  std::sort(found.begin(), found.end(), [](CRoPluginRuntime* a, CRoPluginRuntime* b) {
    if (a->GetOrder() != b->GetOrder()) return a->GetOrder() < b->GetOrder();
    return std::less<const void*>()(a, b);
  });
  for (CRoPluginRuntime* p : found) arResult.Add(p);
  return static_cast<int>(arResult.GetSize());
}

int CRoCommandManager::ReplaceCommandProj(CRuntimeClass* pCommandBase, CRuntimeClass* pProjClass, int) {
  for (CRoCommandRuntime* r : m_runtimes) {
    CRuntimeClass* cls = r->GetCommandRuntime();
    if (pCommandBase && (!cls || !cls->IsDerivedFrom(pCommandBase))) continue;
    r->m_pProjClass = pProjClass;
  }
  return 0;
}

int CRoCommandManager::RemoveApp(CRoApp* pApp) {
  auto it = std::find(m_apps.begin(), m_apps.end(), pApp);
  if (it == m_apps.end()) return 0;
  m_apps.erase(it);
  return 1;
}

int CRoCommandManager::RemoveCommand(CRoCommandRuntime* pRuntime) {
  auto it = std::find(m_runtimes.begin(), m_runtimes.end(), pRuntime);
  if (it == m_runtimes.end()) return 0;
  m_runtimes.erase(it);
  std::erase_if(m_byName, [&](const auto& e) { return e.second == pRuntime; });
  std::erase_if(m_byID, [&](const auto& e) { return e.second == pRuntime; });
  return 1;
}

int CRoCommandManager::RemoveCommand(LPCSTR lpszClassName) {
  if (!lpszClassName) return 0;
  for (CRoCommandRuntime* r : m_runtimes)
    if (EqualNoCase(r->GetClassNameA(), lpszClassName)) return RemoveCommand(r);
  return 0;
}

void CRoCommandManager::SortLists() {
  std::stable_sort(m_apps.begin(), m_apps.end(), [](CRoApp* a, CRoApp* b) {
    if (a->GetOrder() != b->GetOrder()) return a->GetOrder() < b->GetOrder();
    bool ra = (a->GetAttrib() & ROAPP_RESIDENT) != 0, rb = (b->GetAttrib() & ROAPP_RESIDENT) != 0;
    if (ra != rb) return ra;
    return CString(a->GetString(1)).CompareNoCase(b->GetString(1)) < 0;
  });
  std::stable_sort(m_groups.begin(), m_groups.end(), [](CRoGroup* a, CRoGroup* b) {
    return CString(a->GetName() ? a->GetName() : "").CompareNoCase(b->GetName() ? b->GetName() : "") < 0;
  });
  std::stable_sort(m_runtimes.begin(), m_runtimes.end(), [](CRoCommandRuntime* a, CRoCommandRuntime* b) {
    if (a->GetGroupName() && b->GetGroupName()) {
      int c = CString(a->GetGroupName()).CompareNoCase(b->GetGroupName());
      if (c != 0) return c < 0;
    }
    if (a->GetResID() != b->GetResID()) return a->GetResID() < b->GetResID();
    if (a->GetMenuLevel() != b->GetMenuLevel()) return a->GetMenuLevel() < b->GetMenuLevel();
    return CString(a->GetString(1)).CompareNoCase(b->GetString(1)) < 0;
  });
}

// ---- applications and frames ----

int CRoCommandManager::ChangeApp(int nID, int bForce) {
  CRoApp* found = GetApp(nID);
  if (found) m_nActiveApp = nID;
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) {
    if (a == found) continue;
    int state = (found && (a->GetAttrib() & ROAPP_RESIDENT)) ? 1 : 0;
    if (state != a->IsActive() || bForce) a->OnActivate(state);
  }
  if (found && (!found->IsActive() || bForce)) found->OnActivate(1);
  for (CRoApp* a : apps) a->OnChangedApp(found);
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetActiveFrame(0))) frame->RecalcLayout(TRUE);
  return 1;
}

int CRoCommandManager::OnInitInstance() {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnInitInstance();
  return 1;
}

int CRoCommandManager::OnExitInstance() {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnExitInstance();
  return 1;
}

int CRoCommandManager::AddFrame(CFrameWnd* pFrame) {
  std::erase(m_frames, pFrame);
  m_frames.push_back(pFrame);
  return 1;
}

int CRoCommandManager::RemoveFrame(CFrameWnd* pFrame) {
  auto it = std::find(m_frames.begin(), m_frames.end(), pFrame);
  if (it == m_frames.end()) return 0;
  m_frames.erase(it);
  return 1;
}

int CRoCommandManager::IsFrame(CFrameWnd* pFrame) const {
  return std::find(m_frames.begin(), m_frames.end(), pFrame) != m_frames.end();
}

CWnd* CRoCommandManager::GetActiveFrame(int bExact) {
  CWnd* wnd = nullptr;
  for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
    if (::IsWindow((*it)->m_hWnd)) {
      wnd = *it;
      break;
    }
  if (!wnd) wnd = AfxGetMainWnd();
  if (!wnd || bExact) return wnd;
  return wnd->GetTopLevelFrame();
}

CView* CRoCommandManager::GetActiveView() {
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetActiveFrame(0));
  if (!frame) return nullptr;
  if (auto* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, frame)) {
    CFrameWnd* child = mdi->MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
  }
  return frame->GetActiveView();
}

int CRoCommandManager::IsBusy() {
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  auto* main = DYNAMIC_DOWNCAST(CFrameWnd, app->m_pMainWnd);
  if (main && main->IsWindowEnabled() && app->m_nWaitCursorCount <= 0 && app->GetBusyCount() <= 0) return 0;
  return 1;
}

int CRoCommandManager::EnableAccelerator(int bEnable) {
  int previous = m_bAccelerator;
  m_bAccelerator = bEnable;
  return previous;
}

int CRoCommandManager::IsEnableCommand(int nID) {
  CRoCommandRuntime* r = GetRuntime(nID);
  if (!r) {
    auto it = m_enableStates.find(nID);
    return it == m_enableStates.end() ? 0 : it->second;
  }
  if (roGetFigManager()->GetCount() <= 0) return 0;
  if (!GetActiveApp() || !r->IsEnable()) return 0;
  if (auto* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd())) {
    CFrameWnd* child = mdi->MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    CDocument* doc = view ? view->GetDocument() : nullptr;
    if (!doc || !roGetFigManager()->GetFig(doc)) return 0;
  }
  return r->GetApp() ? r->GetApp()->IsActive() : 0;
}

int CRoCommandManager::IsEnableCommand(LPCSTR lpszName) {
  CRoCommandRuntime* r = GetRuntime(lpszName);
  if (!r) return 0;
  if (roGetFigManager()->GetCount() <= 0) return 0;
  if (!GetActiveApp() || !r->IsEnable()) return 0;
  return r->GetApp() ? r->GetApp()->IsActive() : 0;
}

int CRoCommandManager::SetEnableCommand(int nID, int nState) {
  if (CRoCommandRuntime* r = GetRuntime(nID))
    r->m_bEnable = nState;
  else
    m_enableStates[nID] = nState;
  return 1;
}

int CRoCommandManager::SetEnableCommand(LPCSTR lpszName, int nState) {
  CRoCommandRuntime* r = GetRuntime(lpszName);
  if (!r) return 0;
  r->m_bEnable = nState;
  return 1;
}
