// The header side of an open drawing: the header block with drawing area,
// scale, titles, access logs, current attributes, dimension settings, grid,
// colours and display settings, and beside it the display mask, the error
// distance, the display factor and the extra info records.
#pragma once

#include "afx/afxstr.h"
#include "base/roWideText.h"
#include "database/RoElemMask.h"
#include "database/RoFigBase.h"
#include "figure/roFigCtrl.h"
#include "win/wintypes.h"

class CArchive;
class CRoGdiTables;
class CRoFigIntExDataRecCtrl;
class CRoDtbRecord;

// Status flags of the header block.
constexpr uint32_t FIGSTATUS_PENCOLOR = 0x01;  // pen-and-colour relation in use
constexpr uint32_t FIGSTATUS_ORDER1 = 0x02;
constexpr uint32_t FIGSTATUS_ORDER2 = 0x04;
constexpr uint32_t FIGSTATUS_SLANT = 0x10;

// Flag of UpdateGdi: let the line style table prepare the surface's patterns.
constexpr DWORD FIGINT_GDI_LINESTYLE = 0x100;

// Size of the display mask's stored block inside DrawInfo.
constexpr size_t FIGINT_MASK_SIZE = 148;
static_assert(FIGINT_MASK_SIZE == sizeof(ElemMask));

class CRoFigInt : public CRoFigEntity {
  DECLARE_DYNCREATE(CRoFigInt)

 public:
  CRoFigInt();
  explicit CRoFigInt(CRoFig* pFig);
  CRoFigInt(const CRoFigInt& other);
  CRoFigInt& operator=(const CRoFigInt& other);
  ~CRoFigInt() override;

  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  void Dump(CDumpContext& dc) const override { (void)dc; }

  // Fills the defaults of a new drawing.
  void Default();

  // Header block.
  void GetFigCtrl(FigCtrl* pCtrl) const;
  int SetFigCtrl(const FigCtrl* pCtrl);
  DWORD GetVersion(int bData) const;

  // File information.
  void GetFigInfo(FigInfo* pInfo) const;
  int SetFigInfo(const FigInfo* pInfo);
  void GetArea(DRect* pArea) const;
  int SetArea(const DRect* pArea, int bReset);
  // The template name and the title strings are terminated here also when
  // their fixed fields are full; each stays valid until the next call.
  const char* GetTemplateName() const;
  void SetTemplateName(const char* lpszName);
  const char* GetFigInfoString(const char* lpszKey) const;
  int SetFigInfoString(const char* lpszKey, const char* lpszText);
  // The file-type code of the file at the path (roGetFileTypeEx): 32 for a
  // native drawing, -1 when the file cannot be opened.
  static int GetFileType(const char* lpszPath);
  int GetAccessLog(int nIndex, FileAccessLog* pLog) const;
  int SetAccessLog(int nIndex, const FileAccessLog* pLog);

  // Segment maps: which of the 4 x 4 cells of the drawing area an element
  // on a layer occupies (bit column + 4 x row); 0 when any part of it lies
  // outside the area. A negative layer maps without layer scale.
  WORD GetSegmap(const DPoint* p, int nLayer) const;
  WORD GetSegmap(const DtLine* p, int nLayer) const;
  WORD GetSegmap(const DRect* p, int nLayer) const;
  WORD GetSegmap(const DtArc* p, int nLayer) const;
  WORD GetSegmap(const DtEllipse* p, int nLayer) const;
  WORD GetSegmap(const DtPolyLine* p, int nLayer) const;
  // The text laid out as the views show it; defined in kernel/view/RoFigIntSegmapText.cpp.
  WORD GetSegmap(const DtbRecChar* p, const char* lpszText, int nLayer) const;

  // Current attributes (mode 0) and those of the dimension settings (mode 1).
  int GetAttr(PntAttr* pAttr) const;
  int GetAttr(LinAttr* pAttr, int nMode = 0) const;
  int GetAttr(ChrAttr* pAttr, int nMode = 0) const;
  int GetChrInfo(ChrInfo* pInfo, int nMode = 0) const;
  int GetDimInfo(DimInfo* pInfo) const;
  int SetAttr(const PntAttr* pAttr);
  int SetAttr(const LinAttr* pAttr, int nMode = 0);
  int SetAttr(const ChrAttr* pAttr, int nMode = 0);
  int SetChrInfo(const ChrInfo* pInfo, int nMode = 0);
  int SetDimInfo(const DimInfo* pInfo);

  // Colours.
  void GetColorInfo(ColorInfo* pInfo) const;
  int SetColorInfo(const ColorInfo* pInfo);
  void GetSaveColorInfo(ColorInfo* pInfo) const;
  int SetSaveColorInfo(const ColorInfo* pInfo);
  COLORREF GetColorPalette(int nIndex) const;
  int GetPenColor(int nPen) const;
  int GetSystemColor(int nValue) const;
  int UpdateGdi(CRoGdiTables* pGdi, const ColorInfo* pInfo, DWORD dwFlags);
  int PenAndColorRelationUpdate();

  // Display settings and grid.
  void GetDrawInfo(DrawInfo* pInfo) const;
  int SetDrawInfo(const DrawInfo* pInfo);
  // The display flag word (DRAWINFO_*) alone; the display mask stays as it is.
  DWORD GetDrawFlags() const { return m_ctrl.drawInfo.flags; }
  void SetDrawFlags(DWORD dwFlags) { m_ctrl.drawInfo.flags = dwFlags; }
  void GetGridInfo(tagDtGrid* pGrid) const;
  int SetGridInfo(const tagDtGrid* pGrid);
  // The display mask: both sets with their node and procedure lists. The
  // stored header holds only the words of its current set.
  CRoElemMask* GetElemMask() { return &m_elemMask; }
  const CRoElemMask* GetElemMask() const { return &m_elemMask; }
  // The words of the display mask's current set (FIGINT_MASK_SIZE bytes).
  const BYTE* GetDrawMask() const { return reinterpret_cast<const BYTE*>(static_cast<const ElemMask*>(m_elemMask)); }
  // Sets the words of the current set; the initial set and the lists stay.
  void SetDrawMask(const BYTE* pBlock);
  // Lets everything through: both sets open, every node kind admitted.
  void OpenDrawMask();

  // Status words.
  DWORD GetStatus() const { return m_ctrl.status; }
  DWORD SetStatus(DWORD dwStatus);
  int IsUsedPenAndColor() const { return (m_ctrl.status & FIGSTATUS_PENCOLOR) != 0; }
  void SetUsedPenAndColor(int bOn);
  int GetDrawOrder() const;
  int SetDrawOrder(int nOrder);
  DWORD GetMakerUsedFlag() const { return m_ctrl.makerUsed; }
  void SetMakerUsedFlag(DWORD dwFlags) { m_ctrl.makerUsed = dwFlags; }
  int MakerUsed(int nKind) const;
  static const char* GetMakerName(int nKind);

  // Predicates.
  static int IsPen(int n) { return n >= 0 && n < 16; }
  static int IsMStyle(int n) { return n >= 0 && n < 16; }
  static int IsColor(int n) { return n >= 0 && n < 257; }
  static int IsPStyle(int n) { return n >= 0 && n < 6; }
  static int IsFStyle(int n) { return n >= 0 && n < 7; }
  int IsLStyle(int n) const;
  int IsLTip(int n) const;

  // Error distance.
  int GetErrorDistCol() const { return m_ctrl.errorDigits; }
  int SetErrorDistCol(int nDigits);
  double GetErrorDist() const { return m_dErrorDist; }

  // Scale, unit, slant and points.
  int GetOrgPoint(DPoint* pPoint, int nLayer) const;
  int SetOrgPoint(const DPoint* pPoint, int nLayer);
  int GetFixedPoint(DPoint* pPoint, int nLayer) const;
  int SetFixedPoint(const DPoint* pPoint, int nLayer);
  double GetFigScale(int* pNumerator = nullptr, int* pDenominator = nullptr) const;
  double GetUnit() const { return m_ctrl.info.unit; }
  int SetSlant(double dAngle, const DPoint* pBase);
  int GetSlant(double* pAngle, DPoint* pBase) const;
  int IsSlant() const;

  double GetDisplayFactor() const { return m_dDisplayFactor; }
  void SetDisplayFactor(double d) { m_dDisplayFactor = d; }
  int GetLineStyleListIndex(int nIndex) const;
  int SetLineStyleListIndex(int nIndex, int nValue);

  // Locale and text.
  LCID GetLCID() const { return m_ctrl.lcid; }
  // The live header block (the layer table and the file writer use it).
  FigCtrl* GetFigCtrlBlock() { return &m_ctrl; }
  const FigCtrl& GetFigCtrlBlock() const { return m_ctrl; }
  // The header's data version (offset 23): the version of the writer.
  DWORD GetDataVersion() const { return m_ctrl.dataVersion; }
  int SetLCID(LCID lcid, int bConvert);
  int GetCP() const;
  int GetTextCodePage(int nFontNo) const;
  RoWideString ToWideString(const char* lpszText, int nCodePage = 0, DWORD dwFlags = 0) const;
  CString ToMBCSString(const WCHAR* lpszText, int nCodePage = 0, DWORD dwFlags = 0) const;
  CString ToUIString(const char* lpszText, int nCodePage = 0, DWORD dwFlags = 0) const;
  CString ToRecString(const char* lpszText, int nTargetCP = 0, int nSourceCP = -1, DWORD dwFlags = 0) const;

  // Figure-wide changes: the plain operations and their undoable forms,
  // each one undo step.
  int SetFigScale(int nNumerator, int nDenominator, int bZoom, const DPoint* pBase);
  int UpdateFigScale(int nNumerator, int nDenominator, const DPoint* pBase, int bZoom);
  int ScaleElemAttr(double dFactor);
  // Called before the unit changes with zooming: the placed parts' definitions
  // take the unit in which they are stored (set by the placed-part code).
  typedef int (*ArrangeUnitHook)(CRoFig* pFig, double dOldUnit);
  static void SetArrangeUnitHook(ArrangeUnitHook pHook);
  int SetUnit(double dUnit, int bZoom, const DPoint* pBase);
  int UpdateUnit(double dUnit, int bZoom, const DPoint* pBase);
  int UpdateSlant(double dAngle, const DPoint* pBase, int bRedraw);
  // Resets the area of every view of the figure and redraws them; defined
  // beside the views in kernel/view/RoUndoViews.cpp.
  void ResetViews(int bRedraw);
  int ModifyTipAttr(int bCheckOnly);
  int UpdateArea(const DRect* pArea);
  int UpdateGridInfo(const tagDtGrid* pGrid);
  int UpdateDimInfo(const DimInfo* pInfo);
  int UpdateSaveColorInfo(const ColorInfo* pInfo);

  // Extra info records.
  CRoFigIntExDataRecCtrl* GetExtraData() const { return m_pExData; }
  int SaveExtraData();
  int LoadExtraData();

 protected:
  PntAttr* RefPntAttr() { return &m_ctrl.pntAttr; }
  LinAttr* RefLinAttr() { return &m_ctrl.linAttr; }
  ChrInfo* RefChrInfo() { return &m_ctrl.chrInfo; }
  DimInfo* RefDimInfo() { return &m_ctrl.dimInfo; }
  ColorInfo* RefColorInfo() { return &m_ctrl.colors; }
  DrawInfo* RefDrawInfo() { return &m_ctrl.drawInfo; }

 private:
  // Zooms (or turns) every record of every store but the arrangement store
  // and the work stores about the base point, through the editing control.
  int ZoomStores(double dFactor, const DPoint& base);
  int RoteStores(const char* lpszStore, const DPoint& center, double dAngle);
  void CopyFrom(const CRoFigInt& other);
  void DefaultTables();
  // The layer's x and y scale; 1 for no layer or no layer table.
  void GetLayerScale(int nLayer, double* pX, double* pY) const;
  // Code page of an argument: above 0 itself, -3 the user interface's, -4
  // the thread locale's, else the drawing's.
  int ResolveCP(int nCodePage) const;
  static int UICodePage();
  // Converts text from one code page to another through wide form.
  static CString Recode(const char* lpszText, int nFrom, int nTo);

  FigCtrl m_ctrl;
  CRoElemMask m_elemMask;
  DPoint m_fixedPoint;
  ColorInfo m_saveColors;
  double m_dErrorDist = 1e-5;
  double m_dDisplayFactor = 1.0;
  int m_nLineStyleListIndex[2] = {0, 0};
  CRoFigIntExDataRecCtrl* m_pExData = nullptr;
  // Terminated copies of the header's fixed text fields.
  mutable char m_szTemplateName[65] = {};
  mutable char m_szTitle[8][43] = {};
};
