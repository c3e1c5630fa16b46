// The user settings as an automation object: display, search, navigation,
// dialog, command-panel, colour and point-mode settings of the process-wide
// user settings. Properties work on the settings in memory; Save writes them
// out. Values the drawing code must see at once are passed on as they are set.
#pragma once

#include "automation/AutRoCollection.h"

class CRoUserProperty;

#define AUT_USER_PROP(T, Prop) \
  T Get##Prop();               \
  void Set##Prop(T v);

class CAutRoUserProperty : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoUserProperty)
  DECLARE_DISPATCH_MAP()

 public:
  // Binds to the process-wide user settings, creating them when needed.
  CAutRoUserProperty();
  ~CAutRoUserProperty() override;

  CRoUserProperty* pGetData() { return m_pProp; }

  BSTR GetTypeName();
  AUT_USER_PROP(BOOL, bSaveEnd)
  AUT_USER_PROP(BOOL, bUserColor)
  AUT_USER_PROP(BOOL, bMonoChrome)
  AUT_USER_PROP(BOOL, bAttrBarCombo)
  AUT_USER_PROP(BOOL, bApplySet)
  AUT_USER_PROP(LONG, nTipDots)
  AUT_USER_PROP(LONG, nPointDots)
  AUT_USER_PROP(LONG, nCharMinDots)
  AUT_USER_PROP(double, dZoomAve)
  AUT_USER_PROP(double, dMoveAve)
  AUT_USER_PROP(BOOL, bDispMiniElem)
  AUT_USER_PROP(BOOL, bDispAttrPaperSize)
  AUT_USER_PROP(LONG, nOrgStyle)
  AUT_USER_PROP(BOOL, bLayerPreviewOrgArea)
  AUT_USER_PROP(LONG, nDialogFigure)
  AUT_USER_PROP(LONG, nDialogDispFigure)
  AUT_USER_PROP(BOOL, bDialogDispFigure)
  AUT_USER_PROP(LONG, nSearchLimitDots)
  AUT_USER_PROP(LONG, nSearchCount)
  AUT_USER_PROP(LONG, nSearchMarkerDots)
  AUT_USER_PROP(BOOL, bNavigation)
  AUT_USER_PROP(BOOL, bNavigationTooltip)
  AUT_USER_PROP(BOOL, bNavigationTooltipDetail)
  LONG GetnPointModeCount();
  AUT_USER_PROP(LONG, nPointModeIndex)
  AUT_USER_PROP(LONG, nHistoryMax)
  AUT_USER_PROP(BOOL, bCmdPropExitSave)
  IDispatch* GetColorInfo();
  AUT_USER_PROP(BOOL, bDisplayPenWidth)
  AUT_USER_PROP(BOOL, bDispBkReverse)
  AUT_USER_PROP(BOOL, bDetailPenWidth)
  AUT_USER_PROP(LONG, nCmdPropControl)
  AUT_USER_PROP(LONG, nCmdBoxControl)
  AUT_USER_PROP(BOOL, bImportMode)
  AUT_USER_PROP(BOOL, bExportMode)
  AUT_USER_PROP(BOOL, bDispSpaceRect)
  AUT_USER_PROP(BOOL, bDisplayLinePitch)
  BSTR mStringRecToInp(const char* lpRecStr);
  BSTR mStringInpToRec(const char* lpInputStr);
  VARIANT mGetLayerPreviewMatrix();
  void mSetLayerPreviewMatrix(LONG xNum, LONG yNum);
  VARIANT mGetLayerPreviewCellSize();
  void mSetLayerPreviewCellSize(LONG xSize, LONG ySize);
  BSTR mGetPointModeName(LONG nIndex);
  IDispatch* mGetColorInfo();
  BOOL mSetColorInfo(IDispatch* dspColorInfo);
  IDispatch* mGetPointMode(LONG nIndex);
  BOOL mSetPointMode(LONG nIndex, IDispatch* dspPointMode);
  LONG mAddPointMode(IDispatch* dspPointMode);
  BOOL mDelPointMode(LONG nIndex);
  IDispatch* mGetPrinterInfo();
  BOOL mSetPrinterInfo(IDispatch* dspPrinter);
  IDispatch* mGetPlotterInfo();
  BOOL mSetPlotterInfo(IDispatch* dspPlotter);
  BSTR mGetRegistryPath(const char* pszAdd);
  BOOL mLoad(const char* pPath);
  BOOL mSave(const char* pPath);
  LONG GetnNavigationMarker(LONG nIndex);
  void SetnNavigationMarker(LONG nIndex, LONG v);
  LONG GetnUserColor(LONG iKind);
  void SetnUserColor(LONG iKind, LONG v);
  AUT_USER_PROP(BOOL, bGroupPart)
  AUT_USER_PROP(BOOL, bGroupSingleRect)
  AUT_USER_PROP(BOOL, bGroupXor)
  AUT_USER_PROP(BOOL, bSchLoopManual)
  AUT_USER_PROP(BOOL, bSchLoopTipContinue)
  AUT_USER_PROP(BOOL, bDispFrame)
  AUT_USER_PROP(LONG, nInpPointStyle)
  AUT_USER_PROP(LONG, nCurPointStyle)
  AUT_USER_PROP(BOOL, bNavigationPointNameAll)
  AUT_USER_PROP(LONG, nNavigationRelation)
  AUT_USER_PROP(double, dAutoAngle)
  AUT_USER_PROP(BOOL, bRect1Cross)
  AUT_USER_PROP(LONG, nCursorType)

 private:
  CRoUserProperty* m_pProp = nullptr;
  DWORD m_bApplySet = 0;
};

#undef AUT_USER_PROP
