#include "ui/uipropsheet.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CWnd)

CPropertyPage::CPropertyPage() : m_psp{sizeof(PROPSHEETPAGEA), PSP_HASHELP, nullptr, 0, nullptr, nullptr} {}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage() {
  m_psp.nIDTemplate = nIDTemplate;
  (void)nIDCaption;
}

CPropertyPage::CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption) : CPropertyPage() {
  m_strTemplate = lpszTemplateName != nullptr ? lpszTemplateName : "";
  m_psp.pszTemplate = m_strTemplate;
  (void)nIDCaption;
}

void CPropertyPage::SetPageTitle(LPCSTR lpszTitle) {
  m_strTitle = lpszTitle != nullptr ? lpszTitle : "";
  m_psp.pszTitle = m_strTitle;
  m_psp.dwFlags |= PSP_USETITLE;
}
