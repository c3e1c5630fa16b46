#include "RoViewInput.h"

#include "RoCommandManager.h"
#include "RoCommandRuntime.h"
#include "gdi/wingdi.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

namespace {

// The steering commands the menu offers while a command runs, in this order.
constexpr const char* kSteering[] = {"CCadEventOperationFixed", "CCadEventOperationBack", "CCadEventOperationRestart",
                                     "CCadEventOperationCancel"};

bool IsSeparator(HMENU hMenu, int nPos) {
  return GetSubMenu(hMenu, nPos) == nullptr && (GetMenuState(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION) & MF_SEPARATOR);
}

// No separator leads, ends or follows another.
void TidySeparators(HMENU hMenu) {
  for (int i = GetMenuItemCount(hMenu) - 1; i >= 0; --i) {
    const int n = GetMenuItemCount(hMenu);
    if (IsSeparator(hMenu, i) && (i == 0 || i == n - 1 || IsSeparator(hMenu, i - 1)))
      DeleteMenu(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
  }
}

}  // namespace

int CRoViewInput::OnSetCursor(CWnd* pView, UINT nHitTest, UINT message, BOOL bActiveDrawing) {
  if (bActiveDrawing && roGetCommandManager()->OnSetCursor(pView, nHitTest, message) == 0) return 1;
  ::SetCursor(nullptr);
  return 0;
}

CString CRoViewInput::CharBytes(LPCWSTR pText, int nLength) {
  CString bytes;
  for (int i = 0; pText != nullptr && i < nLength;) {
    // A surrogate pair is one character.
    const int units = (pText[i] >= 0xD800 && pText[i] <= 0xDBFF && i + 1 < nLength) ? 2 : 1;
    char out[8] = {};
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(932, 0, pText + i, units, out, sizeof out, nullptr, &lost);
    if (n > 0 && !lost) bytes += CString(out, n);
    i += units;
  }
  return bytes;
}

int CRoViewInput::OnKeyPress(CWnd* pView, UINT nVirtKey, LPCWSTR pText, int nLength, UINT nRepCnt, UINT nFlags) {
  CRoCommandManager* manager = roGetCommandManager();
  int goesOn = 1;
  if (nVirtKey != 0 && !manager->OnKeyDown(pView, nVirtKey, nRepCnt, nFlags)) goesOn = 0;
  const CString bytes = CharBytes(pText, nLength);
  for (int i = 0; i < bytes.GetLength(); ++i)
    if (!manager->OnChar(pView, static_cast<BYTE>(bytes[i]), nRepCnt, nFlags)) goesOn = 0;
  return goesOn;
}

int CRoViewInput::OnContextMenu(CWnd* pView, CPoint ptScreen) {
  if (pView == nullptr) return 0;
  if (ptScreen.x == -1 && ptScreen.y == -1) {
    RECT rc{};
    ::GetClientRect(pView->m_hWnd, &rc);
    POINT middle{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(pView->m_hWnd, &middle);
    ptScreen = CPoint(middle.x, middle.y);
  }
  if (!roGetCommandManager()->OnContextMenu(pView, pView, ptScreen)) return 0;
  HMENU menu = BuildContextMenu();
  if (menu == nullptr) return 0;
  ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x - 4, ptScreen.y - 4, 0, pView->m_hWnd, nullptr);
  ::DestroyMenu(menu);
  return 1;
}

HMENU CRoViewInput::BuildContextMenu() {
  CRoCommandManager* manager = roGetCommandManager();
  CMenu menu;
  menu.CreatePopupMenu();
  int pos = 0;
  if (manager->GetActiveCommand() != nullptr) {
    for (const char* name : kSteering) {
      CRoCommandRuntime* runtime = manager->GetRuntime(name);
      if (runtime == nullptr || runtime->GetMenuID() <= 0) continue;
      menu.InsertMenu(static_cast<UINT>(pos++), MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(runtime->GetMenuID()),
                      runtime->GetMenuText());
    }
    manager->OnAppendContextMenu(&menu, pos);
  } else {
    manager->OnAppendHistoryMenu(&menu, pos, kHistoryItems);
    menu.AppendMenu(MF_SEPARATOR);
    manager->OnAppendCustomizeMenu(&menu);
  }
  TidySeparators(menu);
  if (menu.GetMenuItemCount() == 0) return nullptr;
  UpdateMenuItems(menu, [manager](CCmdUI* pCmdUI) { manager->OnUpdateUI(pCmdUI); });
  return menu.Detach();
}

int CRoViewInput::OnMenuCommand(UINT nID) {
  CRoCommandManager* manager = roGetCommandManager();
  if (nID >= ROID_COMMAND_FIRST && nID <= ROID_COMMAND_LAST) return manager->Launch(static_cast<int>(nID), 0) != 0;
  if (nID >= ROID_APP_FIRST && nID <= ROID_APP_LAST)
    return manager->GetApp(static_cast<int>(nID)) != nullptr && manager->ChangeApp(static_cast<int>(nID), 0) != 0;
  if ((nID >= 47000 && nID <= 48999) || (nID >= 57872 && nID <= 57887)) {
    manager->OnSelectSubMenu(nID);
    return 1;
  }
  return 0;
}
