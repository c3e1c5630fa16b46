// The five pages of the plotter device dialog. Each builds its widget (named
// after the control ids) in Create, fills it from a device record in
// LoadDevice and writes it back into the record in SaveDevice.
// This header includes Qt: only files compiled as Qt code include it.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "afx/afxstr.h"
#include "printer/RoPlotterInfo.h"
#include "ui/uieditlist.h"
#include "ui/uipropsheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class PropPlotterDevicePage : public CPropertyPage {
 public:
  using CPropertyPage::CPropertyPage;
  virtual QWidget* Create() = 0;
  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void LoadDevice(const PlotterDevice& device) = 0;
  virtual void SaveDevice(PlotterDevice& device) = 0;
  QWidget* GetWidget() const { return m_pWidget; }

 protected:
  QWidget* m_pWidget = nullptr;
};

// "全般": destination, folder, origin, step and paper margins.
class PropPlotterDevice1 : public PropPlotterDevicePage {
 public:
  enum { IDD = 10362 };
  enum : int {
    idDest = 8647,
    idFolderLabel = 8664,
    idFolder = 8658,
    idBrowse = 8662,
    idOrgLowerLeft = 8648,
    idOrgCenter = 8649,
    idStep = 8650,
    idMarginLeft = 8651,
    idMarginTop = 8679,
    idMarginRight = 8680,
    idMarginBottom = 8654,
  };
  PropPlotterDevice1() : PropPlotterDevicePage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void LoadDevice(const PlotterDevice& device) override;
  void SaveDevice(PlotterDevice& device) override;
  // The folder controls follow the destination: enabled only for a file.
  void UpdateFolder();
  void OnBrowse();

  // The names of the spooler's printers (code page 932); tests replace it.
  static std::function<std::vector<CString>()>& EnumPrinters();

 private:
  QComboBox* m_pDest = nullptr;
  QLabel* m_pFolderLabel = nullptr;
  QLineEdit* m_pFolder = nullptr;
  QPushButton* m_pBrowse = nullptr;
  QRadioButton* m_pOrg[2] = {};
  QComboBox* m_pStep = nullptr;
  QLineEdit* m_pMargin[4] = {};
};

// "ペン": plotter pen, speed and force of the 16 pen entries.
class PropPlotterDevice2 : public PropPlotterDevicePage {
 public:
  enum { IDD = 10363 };
  enum : int { idPens = 8671 };
  class CPenListBox : public CBCGPEditListBox {
   public:
    BOOL OnAfterRenameItem(int row, int col, LPCSTR text) override;
  };
  PropPlotterDevice2() : PropPlotterDevicePage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void LoadDevice(const PlotterDevice& device) override;
  void SaveDevice(PlotterDevice& device) override;

 private:
  CPenListBox* m_pList = nullptr;
};

// "線ピッチ": the pitch of the dashed line types.
class PropPlotterDevice3 : public PropPlotterDevicePage {
 public:
  enum { IDD = 10364 };
  struct Row {
    int base;
    int check;
    int edit;
    const char* text;  // UTF-8
  };
  static const Row kRows[5];
  PropPlotterDevice3() : PropPlotterDevicePage(IDD) {}
  QWidget* Create() override;
  void LoadDevice(const PlotterDevice& device) override;
  void SaveDevice(PlotterDevice& device) override;
  void UpdateEdits();

 private:
  QCheckBox* m_pCheck[5] = {};
  QLineEdit* m_pEdit[5] = {};
};

// "コマンド": the start and end command templates.
class PropPlotterDevice4 : public PropPlotterDevicePage {
 public:
  enum { IDD = 10365 };
  enum : int { idStart = 8674, idEnd = 8675 };
  PropPlotterDevice4() : PropPlotterDevicePage(IDD) {}
  QWidget* Create() override;
  void LoadDevice(const PlotterDevice& device) override;
  void SaveDevice(PlotterDevice& device) override;

 private:
  QPlainTextEdit* m_pEdit[2] = {};
};

// "オプション": arc limit, segment angle and output options.
class PropPlotterDevice5 : public PropPlotterDevicePage {
 public:
  enum { IDD = 10366 };
  enum : int { idArcLimit = 8672, idSegAngle = 8673, idChord = 8652, idPolygon = 8659, idPenSort = 8656 };
  PropPlotterDevice5() : PropPlotterDevicePage(IDD) {}
  QWidget* Create() override;
  void LoadDevice(const PlotterDevice& device) override;
  void SaveDevice(PlotterDevice& device) override;

 private:
  QLineEdit* m_pArcLimit = nullptr;
  QLineEdit* m_pSegAngle = nullptr;
  QCheckBox* m_pChord = nullptr;
  QCheckBox* m_pPolygon = nullptr;
  QCheckBox* m_pPenSort = nullptr;
};
