// The application object of the embeddable control: its window operations
// aim at the frame the command manager holds as active, and it creates any
// registered automation object by its script name.
#pragma once

#include "automation/AutRoCollection.h"

class CWnd;

class COcxApplication : public CCmdTarget {
  DECLARE_DYNCREATE(COcxApplication)
  DECLARE_DISPATCH_MAP()
 public:
  COcxApplication() { EnableAutomation(); }
  ~COcxApplication() override { CAutRoCollection::Remove(this); }
  void OnFinalRelease() override;
  BOOL GetDispatchIID(IID* pIID) override;

  BSTR rGetObjTypeName();
  BSTR rGetFullName();
  BSTR rGetName();
  IDispatch* rGetRoSupport();
  IDispatch* rGetRoCommandManager();
  IDispatch* rGetRoCalc();
  IDispatch* rGetRoSystemEnv();
  IDispatch* rGetRoUserProperty();
  IDispatch* rGetRoFigManager();
  IDispatch* mGetActiveControl();
  LONG mGetVersionNo();
  LONG mSendMessage(LONG uMessage, LONG wParam, LONG lParam);
  void mPostMessage(LONG uMessage, LONG wParam, LONG lParam);
  VARIANT GetDocuments(const VARIANT& Item);
  IDispatch* mCreateElement(const char* lpszName);

 private:
  // The command manager's active frame; null when none.
  static CWnd* ActiveFrame();
};
