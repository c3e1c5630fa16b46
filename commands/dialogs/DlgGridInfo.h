// CDlgGridInfo: the modal dialog "グリッドの設定" that edits a copy of a
// drawing's grid settings: the kind (lattice, isometric, circular) with its
// spacings and angle, the base point (typed, or picked afterwards in the
// drawing), the separator lines and the display style. The data and the
// rules live here without Qt; DoModal shows them as a Qt dialog whose
// controls are named after their ids.
#pragma once

#include "afx/afxstr.h"
#include "figure/roFigCtrl.h"

class CRoFig;

class CDlgGridInfo {
 public:
  enum { IDD = 10327 };
  // Control ids.
  enum : int {
    idLattice = 8513,
    idIsometric = 8514,
    idCircular = 8515,
    idSpacingX = 8516,
    idSpacingY = 8517,
    idAngle = 8518,
    idCircSpacing = 8519,
    idBaseAngle = 8520,
    idAngleSpacing = 8521,
    idBaseCheck = 8286,
    idBaseX = 8527,
    idBaseY = 8528,
    idSeparatorCheck = 8526,
    idSeparator1 = 8530,
    idSeparator2 = 8531,
    idSpin1 = 8736,
    idSpin2 = 8737,
    idPoints = 8522,
    idLines = 8523,
    idPointStyle = 8524,
    idLineStyle = 8525,
  };
  // Grid kinds and flags of the record.
  enum { kindLattice = 0, kindIsometric = 1, kindCircular = 2 };
  enum : uint16_t { flagLines = 0x1, flagSeparators = 0x2, flagPickBase = 0x4 };
  static constexpr int kPointStyles = 16;

  // Which controls are enabled for the present state.
  struct Enables {
    bool lattice = false;   // X spacing, Y spacing, angle
    bool circular = false;  // circumferential spacing, base angle, angle spacing
    bool base = false;      // base x and y
    bool pointStyle = false;
    bool lineStyle = false;
    bool separator1 = false;  // with its up-down
    bool separator2 = false;
  };

  CDlgGridInfo() = default;
  CDlgGridInfo(CRoFig* pFig, tagDtGrid* pGrid) : m_pFig(pFig), m_pGrid(pGrid) {}

  // IDOK when confirmed (the record then holds the values), else IDCANCEL
  // (also at once without a running QApplication or without a record).
  int DoModal();

  // Fills the fields from the record and the user's display style.
  void OnInitDialog();
  // Stores the fields into the record; 0 (the dialog stays open) when the
  // first or the second spacing is zero, and then *pRefused names its field.
  int OnOK(int* pRefused = nullptr);
  Enables GetEnables() const;
  // The separator edit's text after an up-down change (the button's delta is
  // subtracted); the text unchanged when the result leaves 0..255.
  static CString StepSeparator(const CString& text, int delta);
  // Entries of the line-style list: the drawing's line styles, or 256.
  int GetLineStyleCount() const;
  // The line style that entry nItem of the list shows: the style number of
  // that entry of the drawing's line-style table, or nItem without one.
  int GetLineStyleNo(int nItem) const;

  // The controls' values, in the dialog's order.
  int m_bBaseCoord = 0;  // checked: the base point is typed
  int m_bSeparator = 0;
  int m_nLineStyle = -1;
  int m_nPointStyle = -1;
  CString m_strAngleSpacing;
  CString m_strBaseAngle;
  CString m_strBaseX;
  CString m_strBaseY;
  CString m_strCircSpacing;
  CString m_strSpacingX;
  CString m_strSpacingY;
  CString m_strAngle;
  int m_nSeparator1 = 5;
  int m_nSeparator2 = 5;
  CRoFig* m_pFig = nullptr;
  tagDtGrid* m_pGrid = nullptr;
  // The radio groups: the grid kind and shown as lines.
  int m_nKind = kindLattice;
  int m_bLines = 0;
};
