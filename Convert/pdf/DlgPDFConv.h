// The settings dialog of the PDF converter: PDF version, where the file goes
// and what happens to an existing one, what a mail carries; in mail mode also
// the open drawings to send.
#pragma once

#include <QtWidgets/QDialog>

class CRoPDFConv;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

class DlgPDFConv : public QDialog {
 public:
  // Modes as CRoPDFConv::DoProperty takes them.
  DlgPDFConv(CRoPDFConv* pConv, int nMode, QWidget* parent = nullptr);
  void accept() override;

 private:
  CRoPDFConv* m_pConv;
  int m_nMode;
  QComboBox* m_version = nullptr;
  QComboBox* m_overwrite = nullptr;
  QButtonGroup* m_folder = nullptr;
  QLineEdit* m_target = nullptr;
  QCheckBox* m_noDialog = nullptr;
  QCheckBox* m_browse = nullptr;
  QCheckBox* m_launch = nullptr;
  QCheckBox* m_bindFig = nullptr;
  QCheckBox* m_bindLinked = nullptr;
  QCheckBox* m_embedFig = nullptr;
  QListWidget* m_figs = nullptr;
};
