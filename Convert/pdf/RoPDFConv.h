// CRoPDFConv: the PDF converter plug-in. It writes a drawing as PDF, one page
// per area given through "SetArea" (else one page of the drawing's area), each
// page the view control's drawing of that area as vector graphics; its options are named
// parameters, its settings a small dialog. It reads no PDF.
#pragma once

#include <vector>

#include "figure/RoConverter.h"
#include "base/roDValue.h"

class CRoPDFConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoPDFConv)

 public:
  // Device pixels per PDF point of a page's DC: pages are drawn as vector
  // graphics on a 576-dpi grid.
  static constexpr int kPixelsPerPoint = 8;
  // A page's DC stays below this many pixels; a larger area gets a coarser grid.
  static constexpr double kMaxPagePixels = double(1 << 25);

  CRoPDFConv();
  ~CRoPDFConv() override;

  const char* GetComment() override { return "PDF"; }
  const char* GetExtType() override { return ".pdf"; }
  int IsPropertyEnable() const override { return 1; }
  // Modes: 112 the settings, 16 before a file output, 32 a mail (the user
  // also picks the open drawings, read back through "GetFigNo:"). Nonzero on OK.
  int DoProperty(CWnd* pParent, int nMode) override;
  _tagROAUT_PARAM* GetAutParamMap() override;
  // "SetArea": an empty value clears the areas, an array of four doubles
  // (minimum x, minimum y, maximum x, maximum y) adds one. "DoHelp": no help
  // viewer exists here; the page name is taken and nothing is shown.
  int SetProperty(const char* lpszName, const VARIANT& value) override;
  // "GetFigNo:-1": how many drawings the mail dialog chose; "GetFigNo:<i>":
  // the figure number of the i-th.
  int GetProperty(const char* lpszName, VARIANT& value) const override;
  int IsLoadEnable(const char*, int) const override { return 0; }
  int IsSaveEnable(const char* lpszPath, int bLenient) const override;
  // Written to a temporary file beside the target and renamed over it only
  // when complete: a failed write leaves an existing file as it was.
  int DoSave(const char* lpszPath, CRoFig* pFig, CRoSyncUI* pSync, const char* lpszSecondPath) override;

  const std::vector<DRect>& GetAreas() const { return m_areas; }
  // The figure numbers the mail dialog chose.
  void SetMailFigs(const std::vector<int>& numbers) { m_mailFigs = numbers; }
  const std::vector<int>& GetMailFigs() const { return m_mailFigs; }
  // The page size in PDF points of an area (1 drawing unit = 1 mm) and the
  // pixel size of the device it is drawn on.
  static void PageSize(const DRect& area, int* pointsX, int* pointsY, int* pixelsX, int* pixelsY);

  // Options (named parameters).
  int m_nFileMenuMode = 0;
  int m_bFileNoDialog = 0;
  int m_bBindFigFile = 0;
  int m_bBindLinkedFile = 0;
  int m_bEmbedFigFile = 0;
  CString m_strTargetFolder;
  int m_nOverWrite = 0;
  int m_bFileBrowse = 0;
  int m_nFolderSpecify = 0;
  int m_bShellLaunch = 0;
  int m_nEmbedFailed = 0;
  int m_nEntityCount = 0;
  int m_bAbort = 0;
  int m_nOutPDFVersion = 0;  // 0: PDF 1.4, 1: PDF 1.6

 private:
  int Write(const char* lpszPath, CRoFig* pFig, CRoSyncUI* pSync);

  std::vector<DRect> m_areas;
  std::vector<int> m_mailFigs;
};
