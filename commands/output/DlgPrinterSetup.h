// DlgPrinterSetup: the modal dialog "プリンタの設定" that edits one printer
// settings record in place: printer and paper, scale mode, scale, margins,
// offsets, line-width factor and the print options. In print mode it also
// offers the preview and area-selection buttons, whose command ids it returns.
#pragma once

#include <cstdint>
#include <functional>

#include "afx/afxstr.h"

class CRoFig;
class CWnd;
class QPrinter;
class QWidget;
struct PrinterInfo;

class DlgPrinterSetup {
 public:
  enum { IDD = 603 };
  // Control ids.
  enum : int {
    idDevice = 1041,
    idPaperName = 1060,
    idPaperSelect = 8969,
    idAutoOrientation = 8970,
    idScaleVisible = 1042,  // the four scale modes follow in order
    idNoMarginCalc = 1059,
    idScale = 1046,
    idScalePenWidth = 1057,
    idScaleLinePitch = 1058,
    idWidthCheck = 9400,
    idWidth = 9401,
    idMarginLeft = 1062,
    idMarginTop = 1063,
    idMarginRight = 1064,
    idMarginBottom = 1065,
    idOffsetX = 1066,
    idOffsetY = 1067,
    idFrame = 1047,
    idOrigin = 1048,
    idPoints = 1051,
    idGrid = 1049,
    idBanding = 1061,
    idTitle = 1068,
    idAuxLines = 1052,
    idColor = 1050,
    idPrintLayers = 1053,
    idLayerPages = 1055,
    idBkReverse = 1056,
    idPreview = 8875,
    idArea = 8876,
  };

  // The system's dialogs that the printer and paper buttons open.
  enum SystemDialog : int {
    kPrinterDialog = 0,  // printer and print settings
    kPrinterSetupDialog = 1,  // the printer only (set-up mode)
    kPaperDialog = 2,  // the paper of the printer
  };
  // Shows the system dialog `kind` on a printer prepared from the current
  // blocks; the user's choice is left in the printer. Answers QDialog::Accepted
  // when the user chose. Qt's own print dialogs unless replaced (tests answer
  // here without a window).
  using SystemDialogFunc = std::function<int(int kind, QPrinter& printer, QWidget* parent)>;
  static SystemDialogFunc s_systemDialog;

  DlgPrinterSetup(int setupOnly, PrinterInfo* record, CWnd* parent, CRoFig* fig, int previewCommand, int areaCommand);
  DlgPrinterSetup(const DlgPrinterSetup&) = delete;
  DlgPrinterSetup& operator=(const DlgPrinterSetup&) = delete;

  // IDOK, IDCANCEL, or the preview or area-selection command id; 0 without a
  // record, IDCANCEL without a running QApplication.
  int DoModal();
  void SetHelpID(UINT id) { m_nHelpID = id; }
  UINT GetHelpID() const { return m_nHelpID; }

  int m_bSetup = 0;
  PrinterInfo* m_pInfo = nullptr;
  CWnd* m_pParent = nullptr;
  CRoFig* m_pFig = nullptr;
  int m_nPreviewCommand = 0;
  int m_nAreaCommand = 0;
  int m_nLastScaleMode = -1;
  int16_t m_nWidthScale = 1;
  int m_bNoPaper = 0;
  int m_bAutoOrientation = 0;
  UINT m_nHelpID = 0;
};
