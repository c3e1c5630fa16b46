#include <QWidget>

#include <map>

#include "afx/afxobject.h"
#include "file/shell/RoShellPageWindow.h"
#include "ui/uipropsheet.h"

namespace {

struct Entry {
  RoShellPageWindowMaker maker = nullptr;
  RoShellPageWindowRefresher refresher = nullptr;
};

std::map<CRuntimeClass*, Entry>& Registry() {
  static std::map<CRuntimeClass*, Entry> registry;
  return registry;
}

const Entry* Find(CPropertyPage* page) {
  if (page == nullptr) return nullptr;
  for (CRuntimeClass* c = page->GetRuntimeClass(); c != nullptr; c = c->GetBaseClass()) {
    auto it = Registry().find(c);
    if (it != Registry().end()) return &it->second;
  }
  return nullptr;
}

}  // namespace

void roShellRegisterPageWindow(CRuntimeClass* pClass, RoShellPageWindowMaker maker,
                               RoShellPageWindowRefresher refresher) {
  if (pClass != nullptr) Registry()[pClass] = Entry{maker, refresher};
}

QWidget* roShellCreatePageWindow(CPropertyPage* page, QWidget* parent) {
  const Entry* entry = Find(page);
  if (entry == nullptr || entry->maker == nullptr) return new QWidget(parent);
  return entry->maker(page, parent);
}

void roShellRefreshPageWindow(CPropertyPage* page, QWidget* window) {
  const Entry* entry = Find(page);
  if (entry != nullptr && entry->refresher != nullptr && window != nullptr) entry->refresher(page, window);
}
