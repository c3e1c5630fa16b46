// Routing of window events to the applications and the active command, the
// accelerators with the mouse and wheel pseudo-keys, and the update of menu
// and toolbar items by id range.
#include "RoApp.h"
#include "RoCommand.h"
#include "RoCommandGuard.h"
#include "RoCommandManager.h"
#include "RoCommandRuntime.h"
#include "RoCrossCursor.h"

using ro_command::Guarded;

namespace {

// Pseudo-keys of mouse messages in accelerator tables.
constexpr WORD kKeyRButton = 2;
constexpr WORD kKeyMButton = 4;
constexpr WORD kKeyWheelUp = 58;
constexpr WORD kKeyWheelDown = 59;
constexpr WORD kKeyMButtonDbl = 60;
constexpr WORD kKeyRButtonDbl = 61;

bool Down(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

bool IsMousePseudoKey(WORD key) {
  return key == kKeyRButton || key == kKeyMButton || (key >= kKeyWheelUp && key <= kKeyRButtonDbl);
}

}  // namespace

int CRoCommandManager::PreTranslateMessage(MSG* pMsg, int bUseAccelerator) {
  if (!pMsg) return 1;
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps)
    if (!a->PreTranslateMessage(pMsg)) return 0;
  if (CRoCommandProj* proj = GetActiveCommandProj())
    if (!proj->PreTranslateMessage(pMsg)) return 0;
  if (!bUseAccelerator) return 1;
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetActiveFrame(0));
  HACCEL table = frame ? frame->GetDefaultAccelerator() : nullptr;
  if (!table) return 1;

  WORD key = 0;
  BYTE flags = 0;
  switch (pMsg->message) {
    case WM_KEYDOWN:
      key = static_cast<WORD>(pMsg->wParam);
      flags = FVIRTKEY;
      break;
    case WM_CHAR:
      key = static_cast<WORD>(pMsg->wParam);
      // Characters that share a code with a mouse pseudo-key (";" is the wheel turning back) match nothing.
      if (IsMousePseudoKey(key)) return 1;
      break;
    case WM_RBUTTONDOWN:
      key = kKeyRButton;
      break;
    case WM_RBUTTONDBLCLK:
      key = kKeyRButtonDbl;
      break;
    case WM_MBUTTONDOWN:
      key = kKeyMButton;
      break;
    case WM_MBUTTONDBLCLK:
      key = kKeyMButtonDbl;
      break;
    case WM_MOUSEWHEEL:
      key = GET_WHEEL_DELTA_WPARAM(pMsg->wParam) > 0 ? kKeyWheelUp : kKeyWheelDown;
      break;
    case WM_RBUTTONUP:
      if (m_bSwallowRButtonUp) {
        m_bSwallowRButtonUp = false;
        return 0;
      }
      return 1;
    default:
      return 1;
  }
  if (Down(VK_SHIFT)) flags |= FSHIFT;
  if (Down(VK_CONTROL)) flags |= FCONTROL;
  if (Down(VK_MENU)) flags |= FALT;

  int count = CopyAcceleratorTableA(table, nullptr, 0);
  std::vector<ACCEL> entries(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0) CopyAcceleratorTableA(table, entries.data(), count);
  for (const ACCEL& a : entries) {
    if ((a.fVirt & (FVIRTKEY | FSHIFT | FCONTROL | FALT)) != flags || a.key != key) continue;
    CWnd* target = GetActiveFrame(1);
    ::PostMessageA(target ? target->m_hWnd : nullptr, WM_COMMAND, a.cmd, 0);
    if (key == kKeyRButton || key == kKeyMButton || key == kKeyRButtonDbl) m_bSwallowRButtonUp = true;
    return 0;
  }
  return 1;
}

void CRoCommandManager::OnUpdateUI(CCmdUI* pCmdUI) {
  if (!pCmdUI) return;
  int id = static_cast<int>(pCmdUI->m_nID);
  if (id >= ROID_APP_FIRST && id <= ROID_APP_LAST) {
    CRoApp* app = GetApp(id);
    CRoApp* active = GetActiveApp();
    pCmdUI->SetCheck(app && app == active ? 1 : 0);
    pCmdUI->Enable(app && active);
  } else if (id >= ROID_COMMAND_FIRST && id <= ROID_COMMAND_LAST) {
    if (CRoCommandRuntime* r = GetRuntime(id)) {
      r->OnUpdateUI(pCmdUI);
    } else {
      pCmdUI->Enable(FALSE);
      pCmdUI->SetCheck(0);
    }
  } else if (id >= 47000 && id <= 47999) {
    if (CRoCommandProj* proj = GetActiveCommandProj()) proj->OnUpdateUISubMenu(pCmdUI);
  } else if (id >= 48000 && id <= 48999) {
    for (CRoApp* a : m_apps)
      if (a->IsSubMenuRange(static_cast<UINT>(id))) {
        a->OnUpdateUISubMenu(pCmdUI);
        break;
      }
  } else {
    auto it = m_enableStates.find(id);
    if (it != m_enableStates.end()) pCmdUI->Enable(it->second != 0);
  }
}

void CRoCommandManager::OnHelp(UINT nID) {
  int id = static_cast<int>(nID);
  if (CRoApp* app = (id >= ROID_APP_FIRST && id <= ROID_APP_LAST) ? GetApp(id) : nullptr) {
    app->OnHelp(0);
    return;
  }
  if (CRoCommandRuntime* r = (id >= ROID_COMMAND_FIRST && id <= ROID_COMMAND_LAST) ? GetRuntime(id) : nullptr) {
    r->OnHelp();
    return;
  }
  for (CRoApp* a : m_apps)
    if (a->GetAttrib() & 0x10) {
      a->OnHelp(nID & 0xFFFF);
      return;
    }
}

int CRoCommandManager::OnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps)
    if (a->IsActive() && !a->OnKeyDown(pWnd, nChar, nRepCnt, nFlags)) return 0;
  CRoCommandProj* proj = GetActiveCommandProj();
  return proj ? (proj->OnKeyDown(pWnd, nChar, nRepCnt, nFlags) ? 1 : 0) : 1;
}

int CRoCommandManager::OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps)
    if (a->IsActive() && !a->OnChar(pWnd, nChar, nRepCnt, nFlags)) return 0;
  CRoCommandProj* proj = GetActiveCommandProj();
  return proj ? (proj->OnChar(pWnd, nChar, nRepCnt, nFlags) ? 1 : 0) : 1;
}

int CRoCommandManager::OnKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps)
    if (a->IsActive() && !a->OnKeyUp(pWnd, nChar, nRepCnt, nFlags)) return 0;
  CRoCommandProj* proj = GetActiveCommandProj();
  return proj ? (proj->OnKeyUp(pWnd, nChar, nRepCnt, nFlags) ? 1 : 0) : 1;
}

int CRoCommandManager::OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) {
  m_pCrossCursor->Erase();
  int result = 1;
  if (CRoCommandProj* proj = GetActiveCommandProj()) {
    CRoCommand* cmd = proj->GetCommand();
    if (!Guarded([&] { result = proj->OnLButtonDown(pWnd, nFlags, pt); })) {
      OnTrapFatal(cmd, "OnLButtonDown");
      result = 0;
    }
  }
  if (pWnd && !m_pCrossCursor->IsDraw(pWnd)) m_pCrossCursor->Draw(nullptr, pWnd, &pt);
  if (pWnd) ::PostMessageA(pWnd->m_hWnd, WM_SETCURSOR, 0, 0);
  return result;
}

int CRoCommandManager::OnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) {
  m_pCrossCursor->Erase();
  int result = 1;
  if (CRoCommandProj* proj = GetActiveCommandProj()) {
    CRoCommand* cmd = proj->GetCommand();
    if (!Guarded([&] { result = proj->OnLButtonUp(pWnd, nFlags, pt); })) {
      OnTrapFatal(cmd, "OnLButtonUp");
      result = 0;
    }
  }
  if (pWnd && !m_pCrossCursor->IsDraw(pWnd)) m_pCrossCursor->Draw(nullptr, pWnd, &pt);
  if (pWnd) ::PostMessageA(pWnd->m_hWnd, WM_SETCURSOR, 0, 0);
  return result;
}

int CRoCommandManager::OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) {
  m_pCrossCursor->Erase();
  CRoCommandProj* proj = GetActiveCommandProj();
  int result = proj ? proj->OnMouseMove(pWnd, nFlags, pt) : 1;
  if (pWnd && !m_pCrossCursor->IsDraw(pWnd)) m_pCrossCursor->Draw(nullptr, pWnd, &pt);
  return result;
}

int CRoCommandManager::OnIdle(long lCount) {
  std::vector<CRoApp*> apps = m_apps;
  for (CRoApp* a : apps) a->OnIdle(lCount);
  if (CRoCommandProj* proj = GetActiveCommandProj()) proj->OnIdle(lCount);
  return 1;
}
