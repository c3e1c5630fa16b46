// CDlgMakeImage: edits an image item's conditions (format, pixel size given
// directly or through a paper size and resolution, background, monochrome,
// pen widths, output folder). CDlgConvParm: edits a conversion item's
// conditions (format, output folder, overwrite choice). The fields and their
// rules live here without Qt; DoModal shows them as a Qt dialog whose
// controls are named after their ids.
#pragma once

#include "afx/afxstr.h"
#include "figure/RoConvItem.h"
#include "win/wintypes.h"

class CDlgMakeImage {
 public:
  enum : int {
    idFormat = 8800,
    idPaper = 8754,
    idMono = 8801,
    idUnitPixel = 8795,
    idUnitMm = 8796,
    idUnitCm = 8797,
    idUnitInch = 8798,
    idLandscape = 8755,
    idPortrait = 8756,
    idPenNone = 8802,
    idPenYes = 8803,
    idPenScreen = 8813,
    idFolderSame = 8809,
    idFolderGiven = 8810,
    idFolder = 8811,
    idBrowse = 8812,
    idDpi = 8799,
    idWidth = 8804,
    idHeight = 8805,
    idColor = 8806,
    idPixelWidth = 8807,
    idPixelHeight = 8808,
  };

  CDlgMakeImage() = default;

  int DoModal();

  // The rules of the fields, run on the members as the controls change them.
  void OnInit();
  void Recompute(int nID);
  void OnSizeEdited(int nID);
  void OnDpiEdited();
  void OnFormatChanged(int nFormat);

  int m_nFormat = 0;
  int m_nPaper = 5;
  int m_bMono = 0;
  int m_nUnit = 0;         // 0 pixel, 1 mm, 2 cm, 3 inch
  int m_nOrientation = 0;  // 0 landscape, 1 portrait
  int m_nPenWidthMode = 0;
  int m_nFolderMode = 0;
  CString m_strFolder;
  CString m_strDpi = "127";
  CString m_strWidth = "2100";
  CString m_strHeight = "1485";
  int m_nPixelWidth = 2100;
  int m_nPixelHeight = 1485;
  int m_nDpi = 127;
  COLORREF m_clrBack = 0xFFFFFF;
  CString m_strKeptDpi = "127";
  int m_nPrevFormat = 0;
  // Which edits are enabled (paper preset or free size).
  int m_bSizeEnabled = 0;
  int m_bOrientationEnabled = 1;
};

class CDlgConvParm {
 public:
  enum : int {
    idFormat = 8800,
    idFolder = 8811,
    idBrowse = 8812,
    idFolderSame = 8809,
    idFolderGiven = 8810,
    idOverwriteGroup = 8759,
    idAsk = 8760,
    idRefuse = 8761,
    idOverwrite = 8762,
  };

  CDlgConvParm() = default;
  int DoModal();
  // The format descriptions of the filter: leading count + converter count of them.
  int GetDescriptions(CStringArray& out) const;

  int m_nFormat = 0;
  CString m_strFolder;
  int m_nFolderMode = 0;
  int m_nOverwrite = -1;
  int m_bOverwriteEnabled = 0;
  CRoConvItemCtrl m_convList;
  int m_nLeading = 0;
  CString m_strFilter;
};
