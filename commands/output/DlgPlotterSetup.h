// DlgPlotterSetup: the modal dialog that edits the plot settings of a
// CRoPlotterInfo (paper, scale mode and scale, offset, options) and shows the
// active plotter device with its output path. The fields and rules live here
// without Qt; DoModal shows them as a Qt dialog whose controls are named after
// their ids.
#pragma once

#include <vector>

#include "afx/afxstr.h"
#include "settings/RoSettingsTypes.h"

class CRoFig;
class CRoPlotterInfo;

class DlgPlotterSetup {
 public:
  enum { IDD = 10360 };
  // Control ids.
  enum : int {
    idDevice = 8636,
    idOutPath = 8646,
    idPaper = 8644,
    idPaperSize = 8645,
    idModeVisible = 8676,
    idModeFit = 8677,
    idModeScale = 8678,
    idModeFigPaper = 8679,
    idScale = 8637,
    idOffsetX = 8642,
    idOffsetY = 8643,
    idOrigin = 8638,
    idPoints = 8639,
    idAuxLines = 8640,
    idPrinting = 8641,
  };
  // Strings.
  enum : unsigned {
    idsNoDevice = 12358,
    idsTimes = 14588,
    idsOutTitle = 14699,
    idsOutButton = 14700,
    idsSetupTitle = 14701,
    idsRefused = 14712,
  };

  DlgPlotterSetup() = default;

  // 1 (OK) after the plot settings were written, 2 when cancelled or when no
  // device could be set up; 2 at once without a running QApplication or
  // without plotter settings.
  int DoModal();

  // Fills the fields from the plotter settings; 0 when there is no device,
  // after the message and the device dialog (the dialog then ends with 2).
  int OnInitDialog();
  // Writes the fields into the plot settings (ranges applied); 0 and nothing
  // written when no paper row is selected.
  int OnOK();
  // The device button: runs the device dialog; 1 when it was confirmed and
  // the device fields were renewed.
  int OnDeviceButton();
  // The size label of the selected paper row; empty without a selection.
  CString PaperSizeText() const;
  // The size label in scale mode 3: the drawing's area times its scale and
  // unit; empty without a drawing.
  CString DrawingSizeText() const;
  // The mode of a scale-mode radio id (8676..8679), -1 for another id.
  static int ModeOfRadio(int id);

  // What the caller sets.
  CRoPlotterInfo* m_pInfo = nullptr;
  CRoFig* m_pFig = nullptr;
  int m_nMode = 0;  // 0 setup, other values output
  unsigned m_nHelpID = 0;

  // The fields.
  CString m_strDevice;
  CString m_strOutPath;
  std::vector<tagPaperInfo> m_papers;
  int m_nPaper = -1;
  int m_nScaleMode = 0;  // the checked radio: 0..3, -1 for none
  CString m_strScale;
  CString m_strOffsetX;
  CString m_strOffsetY;
  int m_bOption[4] = {};

 private:
  void ShowDevice();
};
