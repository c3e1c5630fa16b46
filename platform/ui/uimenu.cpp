#include "ui/uimenu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "gdi/wingdi.h"
#include "ui/uiframe.h"
#include "ui/uiimagelist.h"
#include "win/winhandle.h"

namespace {

struct MenuObject : brask::KernelObject {
  struct Item {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
    HMENU popup = nullptr;
  };
  std::vector<Item> items;
};

struct AccelObject : brask::KernelObject {
  std::vector<ACCEL> entries;
};

std::shared_ptr<MenuObject> Menu(HMENU h) { return brask::LookupHandleAs<MenuObject>(reinterpret_cast<HANDLE>(h)); }

// Lasting CMenu objects handed out by FromHandle.
std::map<HMENU, std::unique_ptr<CMenu>>& Wrappers() {
  // Never destroyed: the handle table may be gone when the process ends.
  static auto* wrappers = new std::map<HMENU, std::unique_ptr<CMenu>>;
  return *wrappers;
}

HMENU NewMenu() { return reinterpret_cast<HMENU>(brask::RegisterHandle(std::make_shared<MenuObject>())); }

// Index of the item meant by uPosition and uFlags; -1 when none.
int Find(const MenuObject& m, UINT uPosition, UINT uFlags) {
  if (uFlags & MF_BYPOSITION) return uPosition < m.items.size() ? static_cast<int>(uPosition) : -1;
  for (size_t i = 0; i < m.items.size(); ++i)
    if (!(m.items[i].flags & (MF_POPUP | MF_SEPARATOR)) && m.items[i].id == uPosition) return static_cast<int>(i);
  return -1;
}

MenuObject::Item MakeItem(UINT uFlags, UINT_PTR id, LPCSTR text) {
  MenuObject::Item item;
  item.flags = uFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MFT_RADIOCHECK | MF_POPUP | MF_SEPARATOR);
  if (uFlags & MF_POPUP)
    item.popup = reinterpret_cast<HMENU>(id);
  else if (!(uFlags & MF_SEPARATOR))
    item.id = id;
  if (text && !(uFlags & MF_SEPARATOR)) item.text = text;
  return item;
}

bool RemoveItem(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroyPopup) {
  auto m = Menu(hMenu);
  if (!m) return false;
  int i = Find(*m, uPosition, uFlags);
  if (i < 0) return false;
  HMENU popup = m->items[static_cast<size_t>(i)].popup;
  m->items.erase(m->items.begin() + i);
  if (popup && destroyPopup) DestroyMenu(popup);
  return true;
}

}  // namespace

HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel) {
  if (!paccel || cAccel <= 0) return nullptr;
  auto table = std::make_shared<AccelObject>();
  table->entries.assign(paccel, paccel + cAccel);
  return reinterpret_cast<HACCEL>(brask::RegisterHandle(table));
}

int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
  auto table = brask::LookupHandleAs<AccelObject>(reinterpret_cast<HANDLE>(hAccelSrc));
  if (!table) return 0;
  int n = static_cast<int>(table->entries.size());
  if (!lpAccelDst) return n;
  int copied = std::min(n, std::max(cAccelEntries, 0));
  std::memcpy(lpAccelDst, table->entries.data(), sizeof(ACCEL) * static_cast<size_t>(copied));
  return copied;
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
  if (!brask::LookupHandleAs<AccelObject>(reinterpret_cast<HANDLE>(hAccel))) return FALSE;
  return brask::ReleaseHandle(reinterpret_cast<HANDLE>(hAccel));
}

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }
BOOL IsMenu(HMENU hMenu) { return Menu(hMenu) != nullptr; }

BOOL DestroyMenu(HMENU hMenu) {
  auto m = Menu(hMenu);
  if (!m) return FALSE;
  brask::ReleaseHandle(reinterpret_cast<HANDLE>(hMenu));
  for (const auto& item : m->items)
    if (item.popup) DestroyMenu(item.popup);
  auto& wrappers = Wrappers();
  auto it = wrappers.find(hMenu);
  if (it != wrappers.end()) {
    it->second->m_hMenu = nullptr;
    wrappers.erase(it);
  }
  return TRUE;
}

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  return InsertMenuA(hMenu, 0xFFFFFFFFu, uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  auto m = Menu(hMenu);
  if (!m) return FALSE;
  if ((uFlags & MF_POPUP) && !Menu(reinterpret_cast<HMENU>(uIDNewItem))) return FALSE;
  size_t at = m->items.size();
  if (uFlags & MF_BYPOSITION) {
    if (uPosition < m->items.size()) at = uPosition;
  } else {
    int i = Find(*m, uPosition, uFlags);
    if (i >= 0) at = static_cast<size_t>(i);
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(uFlags, uIDNewItem, lpNewItem));
  return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return RemoveItem(hMenu, uPosition, uFlags, true); }
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return RemoveItem(hMenu, uPosition, uFlags, false); }

int GetMenuItemCount(HMENU hMenu) {
  auto m = Menu(hMenu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
  auto m = Menu(hMenu);
  if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return 0xFFFFFFFFu;
  const auto& item = m->items[static_cast<size_t>(nPos)];
  return item.popup ? 0xFFFFFFFFu : static_cast<UINT>(item.id);
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  auto m = Menu(hMenu);
  if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return nullptr;
  return m->items[static_cast<size_t>(nPos)].popup;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  auto m = Menu(hMenu);
  if (!m) return 0xFFFFFFFFu;
  int i = Find(*m, uId, uFlags);
  if (i < 0) return 0xFFFFFFFFu;
  const auto& item = m->items[static_cast<size_t>(i)];
  UINT state = item.flags;
  if (item.popup) state |= static_cast<UINT>(GetMenuItemCount(item.popup)) << 8;
  return state;
}

int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
  auto m = Menu(hMenu);
  if (!m) return 0;
  int i = Find(*m, uIDItem, flags);
  if (i < 0) return 0;
  const std::string& text = m->items[static_cast<size_t>(i)].text;
  if (!lpString || cchMax <= 0) return static_cast<int>(text.size());
  size_t n = std::min(text.size(), static_cast<size_t>(cchMax - 1));
  std::memcpy(lpString, text.data(), n);
  lpString[n] = '\0';
  return static_cast<int>(n);
}

UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  auto m = Menu(hMenu);
  if (!m) return 0xFFFFFFFFu;
  int i = Find(*m, uIDEnableItem, uEnable);
  if (i < 0) return 0xFFFFFFFFu;
  auto& item = m->items[static_cast<size_t>(i)];
  UINT previous = item.flags & (MF_GRAYED | MF_DISABLED);
  item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  auto m = Menu(hMenu);
  if (!m) return 0xFFFFFFFFu;
  int i = Find(*m, uIDCheckItem, uCheck);
  if (i < 0) return 0xFFFFFFFFu;
  auto& item = m->items[static_cast<size_t>(i)];
  DWORD previous = item.flags & MF_CHECKED;
  item.flags = (item.flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return previous;
}

namespace {

// An update of one item of a menu model.
class MenuItemCmdUI : public CCmdUI {
 public:
  MenuItemCmdUI(std::shared_ptr<MenuObject> menu, size_t index) : menu_(std::move(menu)), index_(index) {
    m_nID = static_cast<UINT>(menu_->items[index_].id);
    m_nIndex = static_cast<UINT>(index_);
  }
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    if (MenuObject::Item* item = Item()) item->flags = bOn ? item->flags & ~(MF_GRAYED | MF_DISABLED) : item->flags | MF_GRAYED;
  }
  void SetCheck(int nCheck) override {
    CCmdUI::SetCheck(nCheck);
    if (MenuObject::Item* item = Item()) item->flags = nCheck ? item->flags | MF_CHECKED : item->flags & ~MF_CHECKED;
  }
  void SetText(LPCSTR lpszText) override {
    CCmdUI::SetText(lpszText);
    if (MenuObject::Item* item = Item()) item->text = lpszText ? lpszText : "";
  }

 private:
  // The item, unless the update changed the menu under it.
  MenuObject::Item* Item() {
    if (index_ >= menu_->items.size() || menu_->items[index_].id != m_nID) return nullptr;
    return &menu_->items[index_];
  }
  std::shared_ptr<MenuObject> menu_;
  size_t index_;
};

struct CommandImages {
  std::unique_ptr<CImageList> list;
  std::map<UINT, int> index;
};
CommandImages& Images() {
  static auto* images = new CommandImages;  // never destroyed: used until the process ends
  return *images;
}

}  // namespace

void UpdateMenuItems(HMENU hMenu, const std::function<void(CCmdUI*)>& update) {
  auto m = Menu(hMenu);
  if (!m || !update) return;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuObject::Item& item = m->items[i];
    if (item.popup) {
      UpdateMenuItems(item.popup, update);
    } else if (!(item.flags & MF_SEPARATOR) && item.id != 0) {
      MenuItemCmdUI ui(m, i);
      update(&ui);
    }
  }
}

CString AccelKeyName(BYTE fVirt, WORD key) {
  CString name;
  if (fVirt & FCONTROL) name += "Ctrl+";
  if (fVirt & FSHIFT) name += "Shift+";
  if (fVirt & FALT) name += "Alt+";
  if (!(fVirt & FVIRTKEY)) {
    static const struct {
      WORD key;
      const char* name;
    } mouse[] = {{2, "右ボタン"},     {4, "中ボタン"}, {58, "ホイール前"}, {59, "ホイール後"},
                 {60, "中ボタン ダブルクリック"}, {61, "右ボタン ダブルクリック"}};
    for (const auto& m : mouse)
      if (m.key == key) return name + m.name;
    CString character;
    if (key > 0x20 && key < 0x7F) character.Format("%c", static_cast<char>(key));
    else character.Format("0x%02X", static_cast<unsigned>(key));
    return name + character;
  }
  static const struct {
    WORD key;
    const char* name;
  } named[] = {{0x08, "BackSpace"}, {0x09, "Tab"},  {0x0D, "Enter"},  {0x1B, "Esc"},  {0x20, "Space"},
               {0x21, "PageUp"},    {0x22, "PageDown"}, {0x23, "End"}, {0x24, "Home"}, {0x25, "Left"},
               {0x26, "Up"},        {0x27, "Right"}, {0x28, "Down"},  {0x2D, "Insert"}, {0x2E, "Delete"}};
  for (const auto& n : named)
    if (n.key == key) return name + n.name;
  CString rest;
  if (key >= 0x70 && key <= 0x87)
    rest.Format("F%d", key - 0x70 + 1);
  else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    rest.Format("%c", static_cast<char>(key));
  else
    rest.Format("0x%02X", static_cast<unsigned>(key));
  return name + rest;
}

namespace {
std::map<UINT, CString>& CommandKeys() {
  static auto* keys = new std::map<UINT, CString>;  // never destroyed: used until the process ends
  return *keys;
}
}  // namespace

void SetMenuCommandKeys(HACCEL hAccel) {
  std::map<UINT, CString>& keys = CommandKeys();
  keys.clear();
  auto table = brask::LookupHandleAs<AccelObject>(reinterpret_cast<HANDLE>(hAccel));
  if (!table) return;
  // A key launches the first command it names: later entries of the same key show nothing.
  std::vector<std::pair<BYTE, WORD>> taken;
  for (const ACCEL& a : table->entries) {
    const std::pair<BYTE, WORD> key(static_cast<BYTE>(a.fVirt & (FVIRTKEY | FSHIFT | FCONTROL | FALT)), a.key);
    if (std::find(taken.begin(), taken.end(), key) != taken.end()) continue;
    taken.push_back(key);
    keys.emplace(a.cmd, AccelKeyName(a.fVirt, a.key));
  }
}

CString GetMenuCommandKey(UINT nID) {
  const std::map<UINT, CString>& keys = CommandKeys();
  auto it = keys.find(nID);
  return it == keys.end() ? CString() : it->second;
}

void SetMenuCommandImages(HBITMAP hStrip, const UINT* pIDs, int nCount) {
  CommandImages& images = Images();
  images.list.reset();
  images.index.clear();
  BITMAP info{};
  if (!hStrip || !pIDs || nCount <= 0 || !::GetObjectA(hStrip, sizeof info, &info)) return;
  constexpr int kWidth = 16, kHeight = 15;
  auto list = std::make_unique<CImageList>();
  if (!list->Create(kWidth, kHeight, ILC_COLOR24 | ILC_MASK, nCount, 0)) return;
  if (list->Add(hStrip, RGB(192, 192, 192)) < 0) return;
  const int cells = std::min(nCount, list->GetImageCount());
  for (int i = 0; i < cells; ++i) images.index.emplace(pIDs[i], i);
  images.list = std::move(list);
}

int GetMenuCommandImage(UINT nID, CImageList** ppList) {
  CommandImages& images = Images();
  auto it = images.index.find(nID);
  if (ppList) *ppList = images.list.get();
  return it == images.index.end() || !images.list ? -1 : it->second;
}

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::Attach(HMENU hMenu) {
  if (!hMenu || m_hMenu) return FALSE;
  m_hMenu = hMenu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::DestroyMenu() {
  HMENU h = Detach();
  return h ? ::DestroyMenu(h) : FALSE;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  int n = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  n = ::GetMenuStringA(m_hMenu, nIDItem, buf.data(), n + 1, nFlags);
  rString = CString(buf.data(), n);
  return n;
}

CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu || !IsMenu(hMenu)) return nullptr;
  auto& wrappers = Wrappers();
  auto& slot = wrappers[hMenu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = hMenu;
  }
  return slot.get();
}
