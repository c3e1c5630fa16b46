// The extra check box the control's file dialogs offer while the application
// "マークアップ" is loaded: whether the drawing's markups are loaded or saved
// with it. Its state is kept in the profile section "Markup".
#pragma once

class CRoFileBrowser;

class CMarkupBox {
 public:
  // Adds the box with its text when the markup application is loaded; its
  // state comes from the value (default 1).
  CMarkupBox(CRoFileBrowser& browser, const char* lpszText, const char* lpszValue);
  // After the dialog: the box's state is written back.
  void Keep();

 private:
  CRoFileBrowser& m_browser;
  const char* m_lpszValue;
  bool m_bShown = false;
};
