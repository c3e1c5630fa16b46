#include "command/RoCadCommand.h"
#include "command/RoNavi.h"
#include "figure/RoFig.h"
#include "ui/uiwnd.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CCadCommandProj, CRoCommandProj)

CCadCommand* CCadCommandProj::Cad() const {
  return CCadCommand::IsCadCommand(m_pCommand) ? static_cast<CCadCommand*>(m_pCommand) : nullptr;
}

CCadCommandProj* CCadCommandProj::ServerProj() const {
  CRoCommand* server = m_pCommand != nullptr ? m_pCommand->GetCommandServer() : nullptr;
  CRoCommandProj* proj = server != nullptr ? server->GetCommandProj() : nullptr;
  if (proj == nullptr || proj == this || !proj->IsKindOf(RUNTIME_CLASS(CCadCommandProj))) return nullptr;
  return static_cast<CCadCommandProj*>(proj);
}

int CCadCommandProj::OnNaviDisp(int nView, SchPoint* pPoint, int bShow, int nFlag) {
  CCadCommand* cad = Cad();
  if (cad == nullptr) return 0;
  if (!cad->IsCmdServerRanning()) return cad->OnNaviDisp(nView, pPoint, bShow, nFlag);
  CCadCommandProj* s = ServerProj();
  return s != nullptr ? s->OnNaviDisp(nView, pPoint, bShow, nFlag) : 0;
}

int CCadCommandProj::OnNaviGetTipText(CRoRubber* pRubber, CString* pText) {
  CCadCommand* cad = Cad();
  if (cad == nullptr) return 0;
  if (!cad->IsCmdServerRanning()) return cad->OnNaviGetTipText(pRubber, pText);
  CCadCommandProj* s = ServerProj();
  return s != nullptr ? s->OnNaviGetTipText(pRubber, pText) : 0;
}

int CCadCommandProj::OnNaviGetTipText(double dAngle, double dDistance, CString* pText) {
  CCadCommand* cad = Cad();
  if (cad == nullptr) return 0;
  if (!cad->IsCmdServerRanning()) return cad->OnNaviGetTipText(dAngle, dDistance, pText);
  CCadCommandProj* s = ServerProj();
  return s != nullptr ? s->OnNaviGetTipText(dAngle, dDistance, pText) : 0;
}

int CCadCommandProj::OnNaviGetTipText(SchPoint* pPoint, CString* pText) {
  CCadCommand* cad = Cad();
  if (cad == nullptr) return 0;
  if (!cad->IsCmdServerRanning()) return cad->OnNaviGetTipText(pPoint, pText);
  CCadCommandProj* s = ServerProj();
  return s != nullptr ? s->OnNaviGetTipText(pPoint, pText) : 0;
}

int CCadCommandProj::OnTimer(CWnd* pWnd, UINT_PTR nIDEvent) {
  const CRoCommandManager::CommandCall call;
  CCadCommand* cad = Cad();
  const bool naviTimer = nIDEvent == NAVI_TIMER_LOCK || nIDEvent == NAVI_TIMER_UNLOCK;
  if (cad != nullptr && cad->IsCmdServerRanning()) {
    if (CCadCommandProj* s = ServerProj()) return s->OnTimer(pWnd, nIDEvent);
  }
  if (cad != nullptr && !cad->IsCmdServerRanning() && naviTimer && pWnd != nullptr) {
    HWND hWnd = pWnd->GetSafeHwnd();
    CRoFig* fig = cad->GetCadFig();
    if (fig == nullptr) {
      // A lock timer of a command that has lost its drawing: nothing to lock
      // or search any more, so the timer must not keep firing.
      ::KillTimer(hWnd, nIDEvent);
      return 1;
    }
    if (fig->GetViewCtrl()->GetNo(hWnd) >= 0) {
      if (nIDEvent == NAVI_TIMER_LOCK) {
        cad->m_pNavi->StartLock();
        ::KillTimer(hWnd, nIDEvent);
      } else {
        const int ended = cad->NavigationEndLock();
        ::KillTimer(hWnd, nIDEvent);
        if (ended) {
          POINT cursor{0, 0};
          RECT rc{};
          ::GetCursorPos(&cursor);
          ::GetWindowRect(hWnd, &rc);
          UINT flags = 0;
          if (::GetKeyState(VK_LBUTTON) & 0x8000) flags |= MK_LBUTTON;
          if (::GetKeyState(VK_RBUTTON) & 0x8000) flags |= MK_RBUTTON;
          if (::GetKeyState(VK_SHIFT) & 0x8000) flags |= MK_SHIFT;
          if (::GetKeyState(VK_CONTROL) & 0x8000) flags |= MK_CONTROL;
          if (::GetKeyState(VK_MBUTTON) & 0x8000) flags |= MK_MBUTTON;
          OnMouseMove(pWnd, flags, CPoint(cursor.x - rc.left, cursor.y - rc.top));
        }
      }
    }
  }
  return CRoCommandProj::OnTimer(pWnd, nIDEvent);
}
