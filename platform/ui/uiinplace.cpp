// The in-place editors' decisions, context menu and notifications; the
// widgets are in uiinplaceqt.cpp.
#include "ui/uiinplace.h"

#include <map>
#include <utility>

namespace brask::ui {

namespace {

WORD EndKey(InplaceEnd how) {
  switch (how) {
    case InplaceEnd::Return: return VK_RETURN;
    case InplaceEnd::Escape: return VK_ESCAPE;
    case InplaceEnd::Tab: return VK_TAB;
    case InplaceEnd::Up: return VK_UP;
    case InplaceEnd::Down: return VK_DOWN;
    case InplaceEnd::FocusLoss:
    case InplaceEnd::Choice: return 0;
  }
  return 0;
}

}  // namespace

InplaceEndDecision DecideInplaceEnd(InplaceEnd how, const CString& text, const CString& initial, bool changedChoice,
                                    bool reportUnchanged, PFNINPLACECHECK check) {
  InplaceEndDecision d;
  d.key = EndKey(how);
  if (how == InplaceEnd::Escape) {
    d.withText = false;
    return d;
  }
  // A chosen entry is not typed input; everything else passes the check.
  if (check != nullptr && how != InplaceEnd::Choice) {
    int start = -1, end = -1;
    if (check(text, 0, &start, &end) == 0) {
      if (how == InplaceEnd::FocusLoss) {
        // The input cannot stay open: it is dropped rather than set unchecked.
        d.withText = false;
        return d;
      }
      d.closes = false;
      d.report = false;
      d.errorStart = start < 0 ? 0 : start;
      d.errorEnd = end < d.errorStart ? text.GetLength() : end;
      return d;
    }
  }
  const bool changed = changedChoice || text != initial;
  d.withText = changed || reportUnchanged;
  return d;
}

void AppendInplaceEditMenu(HMENU hMenu, bool readOnly, bool canUndo, bool hasSelection, bool canPaste) {
  auto flags = [](bool on) { return MF_STRING | (on ? MF_ENABLED : MF_GRAYED); };
  ::AppendMenuA(hMenu, flags(canUndo && !readOnly), ID_INPLACE_UNDO, "元に戻す(&U)");
  ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(hMenu, flags(hasSelection && !readOnly), ID_INPLACE_CUT, "切り取り(&T)");
  ::AppendMenuA(hMenu, flags(hasSelection), ID_INPLACE_COPY, "コピー(&C)");
  ::AppendMenuA(hMenu, flags(canPaste && !readOnly), ID_INPLACE_PASTE, "貼り付け(&P)");
  ::AppendMenuA(hMenu, flags(hasSelection && !readOnly), ID_INPLACE_CLEAR, "削除(&D)");
  ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(hMenu, MF_STRING, ID_INPLACE_SELECTALL, "すべて選択(&A)");
}

}  // namespace brask::ui

namespace {

// The open editors by notify window and control id (user-interface thread only).
std::map<std::pair<HWND, UINT>, CRoInplaceCtrl*>& OpenEditors() {
  static std::map<std::pair<HWND, UINT>, CRoInplaceCtrl*> editors;
  return editors;
}

}  // namespace

CRoInplaceCtrl::CRoInplaceCtrl(int iItem, int iSubItem) : m_iItem(iItem), m_iSubItem(iSubItem) {}

CRoInplaceCtrl::~CRoInplaceCtrl() {
  auto it = OpenEditors().find({m_hNotify, m_nID});
  if (it != OpenEditors().end() && it->second == this) OpenEditors().erase(it);
  if (m_bOwnHandle && m_hWnd != nullptr) brask::ui::Current().DestroyPopupWindow(m_hWnd);
}

CRoInplaceCtrl* CRoInplaceCtrl::FromID(HWND hNotify, UINT nID) {
  auto it = OpenEditors().find({hNotify, nID});
  return it == OpenEditors().end() ? nullptr : it->second;
}

BOOL CRoInplaceCtrl::EndEdit(brask::ui::InplaceEnd how) {
  if (m_bEnded) return TRUE;
  const CString text = GetWindowText();
  const int chosen = GetChosenIndex();
  const brask::ui::InplaceEndDecision d =
      brask::ui::DecideInplaceEnd(how, text, m_strInitial, IsChoiceChanged(), m_bReportUnchanged, m_pfnCheck);
  if (!d.closes) {
    SetSel(d.errorStart, d.errorEnd);
    return FALSE;
  }
  m_bEnded = true;
  // Out of the table first: the owner may open the next editor under the same id.
  auto it = OpenEditors().find({m_hNotify, m_nID});
  if (it != OpenEditors().end() && it->second == this) OpenEditors().erase(it);
  Close();
  if (d.report && m_hNotify != nullptr) {
    CString sent = text;
    NMLVDISPINFOA info{};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = m_nID;
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = m_iItem;
    info.item.iSubItem = m_iSubItem;
    info.item.pszText = d.withText ? sent.GetBuffer() : nullptr;
    info.item.cchTextMax = d.withText ? sent.GetLength() : 0;
    info.item.lParam = MAKELPARAM(d.key, chosen < 0 ? 0xFFFF : chosen);
    ::SendMessageA(m_hNotify, WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(&info));
    if (d.withText) sent.ReleaseBuffer();
  }
  delete this;
  return TRUE;
}

void CRoInplaceCtrl::NotifyMenu(UINT code, HMENU hMenu, UINT nCommand) {
  if (m_hNotify == nullptr) return;
  NMINPLACEMENU nm{};
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = m_nID;
  nm.hdr.code = code;
  nm.iItem = m_iItem;
  nm.iSubItem = m_iSubItem;
  nm.hMenu = hMenu;
  nm.nCommand = nCommand;
  nm.pEditor = this;
  ::SendMessageA(m_hNotify, WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(&nm));
}

void CRoInplaceCtrl::ShowContextMenu(int x, int y) {
  if (m_bEnded) return;
  HMENU hMenu = ::CreatePopupMenu();
  AppendOwnMenu(hMenu);
  NotifyMenu(IPN_INITMENU, hMenu, 0);
  const UINT id =
      static_cast<UINT>(::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0,
                                         m_hWnd != nullptr ? m_hWnd : m_hNotify, nullptr));
  ::DestroyMenu(hMenu);
  if (id == 0 || m_bEnded) return;
  // The owner's command may end this editor: nothing of it is touched afterwards.
  if (!OnOwnCommand(id)) NotifyMenu(IPN_MENUCOMMAND, nullptr, id);
}

void CRoInplaceCtrl::Enroll(HWND hNotify, UINT nID) {
  m_hNotify = hNotify;
  m_nID = nID;
  // An editor left open under the same id ends first, as a loss of focus would end it.
  if (CRoInplaceCtrl* old = FromID(hNotify, nID); old != nullptr && old != this) {
    old->EndEdit(brask::ui::InplaceEnd::FocusLoss);
  }
  OpenEditors()[{hNotify, nID}] = this;
}
