// The about box: the product's name and version.
#pragma once

class QWidget;

class CAboutDlg {
 public:
  explicit CAboutDlg(QWidget* pParent = nullptr) : m_pParent(pParent) {}
  // Shows the box until the user closes it; IDOK.
  int DoModal();

 private:
  QWidget* m_pParent;
};
