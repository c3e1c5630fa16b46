#include "MarkupBox.h"

#include "command/RoCommandManager.h"
#include "file/dialogs/RoFileBrowser.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"

namespace {
constexpr char kSection[] = "Markup";
}  // namespace

CMarkupBox::CMarkupBox(CRoFileBrowser& browser, const char* lpszText, const char* lpszValue)
    : m_browser(browser), m_lpszValue(lpszValue) {
  CRoCommandManager* manager = roGetCommandManager();
  if (manager == nullptr || manager->GetApp("マークアップ") == nullptr) return;
  int value = 1;
  CRoRegistry reg;
  if (reg.Open(roGetRegistryRoot() + kSection)) reg.Read(m_lpszValue, value);
  m_bShown = m_browser.SetAdditionalCheckBox(0, 1, lpszText, value) != 0;
}

void CMarkupBox::Keep() {
  if (!m_bShown) return;
  const int value = m_browser.GetAdditionalCheckBoxValue(0);
  CRoRegistry reg;
  if (value >= 0 && reg.Create(roGetRegistryRoot() + kSection)) reg.Write(m_lpszValue, value);
}
