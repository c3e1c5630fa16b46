// Printer and plotter settings as automation objects: a printer settings
// record (CAutRoPrinterInfo), a paper row (CAutRoPaperInfo), a plotter device
// (CAutRoPlotterDevice) and a whole set of plotter settings with its devices
// (CAutRoPlotterInfo), which loads, saves and plots.
//
// The three record objects work on a record bound elsewhere when they have
// one, else on their own copy. Values a stored record could not be read back
// with (texts without room for their ending, numbers out of range) are
// refused, so that what a script saves loads again.
#pragma once

#include "automation/AutRoBinding.h"
#include "printer/RoPlotterInfo.h"
#include "printer/RoPrinterInfo.h"
#include "settings/RoSettingsTypes.h"

class CAutRoPrinterInfo : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoPrinterInfo, PrinterInfo)
  BSTR GetszDeviceName();
  void SetszDeviceName(const char* text);
  LONG GetiOrientation();
  void SetiOrientation(LONG v);
  LONG GetiPaperSize();
  void SetiPaperSize(LONG v);
  LONG GetiScaleMode();
  void SetiScaleMode(LONG v);
  LONG GetuDrawOption();
  void SetuDrawOption(LONG v);
  LONG GethDevMode();
  void SethDevMode(LONG v);
  LONG GethDevNames();
  void SethDevNames(LONG v);
  double GetdScale(LONG nIndex);
  void SetdScale(LONG nIndex, double v);
  double GetdMargin(LONG nIndex);
  void SetdMargin(LONG nIndex, double v);
};

class CAutRoPaperInfo : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoPaperInfo, tagPaperInfo)
  BSTR GetName();
  void SetName(const char* text);
  IDispatch* GetSize();
};

class CAutRoPlotterDevice : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoPlotterDevice, PlotterDevice)
  BSTR GetName();
  void SetName(const char* text);
  BSTR GetDeviceName();
  void SetDeviceName(const char* text);
  BSTR GetOutFolder();
  void SetOutFolder(const char* text);
  LONG GetOrgPos();
  void SetOrgPos(LONG v);
  double GetdStep();
  void SetdStep(double v);
  double GetdLimitArc();
  void SetdLimitArc(double v);
  double GetdLinePitch();
  void SetdLinePitch(double v);
  LONG GetuOption();
  void SetuOption(LONG v);
  BSTR GetszInitCmd();
  void SetszInitCmd(const char* text);
  BSTR GetszExitCmd();
  void SetszExitCmd(const char* text);
  VARIANT mGetStyle(LONG nIndex);
  BOOL mSetStyle(LONG nIndex, LONG bEnable, LONG nPattern, double dLength);
  VARIANT mGetPen(LONG nIndex);
  BOOL mSetPen(LONG nIndex, LONG nOutPen, LONG nSpeed, LONG nPress);
  double GetdMargin(LONG nIndex);
  void SetdMargin(LONG nIndex, double v);
};

class CAutRoPlotterInfo : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoPlotterInfo)
  DECLARE_DISPATCH_MAP()

 public:
  // The plotter settings' defaults with the three preset devices.
  CAutRoPlotterInfo();
  ~CAutRoPlotterInfo() override;

  // The settings as the plotter code sees them, with the offset and paper
  // that views of this object may have changed.
  CRoPlotterInfo* pGetData();
  // CRoPlotterInfo::Load into this object (path null: the user settings).
  int Load(const char* pPath, unsigned int uMap);

  BSTR GetTypeName();
  LONG GetActiveDevice();
  void SetActiveDevice(LONG v);
  LONG GetScaleMode();
  void SetScaleMode(LONG v);
  double GetdScale();
  void SetdScale(double v);
  IDispatch* GetdOffset();
  LONG GetuOption();
  void SetuOption(LONG v);
  IDispatch* GetPaper();
  LONG mGetDeviceCount();
  IDispatch* mGetDevice(LONG nIndex);
  BOOL mSetDevice(LONG nIndex, IDispatch* dspPlotterDevice);
  LONG mAddDevice(IDispatch* dspPlotterDevice);
  BOOL mRemoveDevice(LONG nIndex);
  LONG mGetActiveDevice();
  BOOL mSetActiveDevice(LONG nIndex);
  BOOL mPlotOut(IDispatch* dspFig, LONG bErrorMsg);
  BOOL mInitDevice(IDispatch* dspPlotterDevice, LONG nType);
  BOOL mLoad(const char* strPath, LONG uMap);
  BOOL mSave(const char* strPath, LONG uMap);

 private:
  // Copies the plotter settings' offset and paper into the members views bind to.
  void Pull();

  CRoPlotterInfo m_info;
  // The offset and paper in effect: the settings keep them unaligned, so the
  // views handed out bind to these and pGetData copies them back.
  DPoint m_offset{};
  tagPaperInfo m_paper{};
};
