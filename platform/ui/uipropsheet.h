// Property pages as the class library has them: a window object with its
// page record (flags, title, dialog template). The sheet that shows pages
// builds their widgets; a page here keeps only what callers set and read.
#pragma once

#include "afx/afxstr.h"
#include "ui/uiframe.h"

// Page record flags.
#define PSP_DLGINDIRECT 0x00000001u
#define PSP_USETITLE 0x00000008u
#define PSP_HASHELP 0x00000020u

typedef struct _PROPSHEETPAGEA {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  UINT nIDTemplate;    // 0 when the template is named
  LPCSTR pszTemplate;  // the template's name, or null
  LPCSTR pszTitle;     // used with PSP_USETITLE
} PROPSHEETPAGEA, *LPPROPSHEETPAGEA;

class CDataExchange;

class CPropertyPage : public CWnd {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  // Every page starts with the help flag set, as the class library does.
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption = 0);
  CPropertyPage(const CPropertyPage&) = delete;
  CPropertyPage& operator=(const CPropertyPage&) = delete;

  virtual void DoDataExchange(CDataExchange*) {}
  virtual BOOL OnSetActive() { return TRUE; }
  virtual BOOL OnKillActive() { return TRUE; }
  // The sheet's OK and Cancel, told to every page in tab order.
  virtual void OnOK() {}
  virtual void OnCancel() {}

  UINT GetTemplateID() const { return m_psp.nIDTemplate; }
  const CString& GetTemplateName() const { return m_strTemplate; }
  // Sets the title the page record points at (with PSP_USETITLE).
  void SetPageTitle(LPCSTR lpszTitle);

  PROPSHEETPAGEA m_psp;

 private:
  CString m_strTemplate;
  CString m_strTitle;
};
