// The main program's automation objects: its application object and its
// document object over the automation library's bases, and the program's
// registration of them at start-up and exit.
#pragma once

#include "AutApplication.h"
#include "AutDocument.h"

extern const GUID IID_IViewerAutApplication;
extern const GUID CLSID_ViewerAutApplication;
extern const GUID IID_IViewerAutDocument;

class CViewerAutApplication : public CAutApplication {
  DECLARE_DYNCREATE(CViewerAutApplication)
  DECLARE_DISPATCH_MAP()
 public:
  CViewerAutApplication() = default;
  BOOL GetDispatchIID(IID* pIID) override;

 protected:
  const char* GetTypeNameText() const override { return "ViewerAutApplication"; }
};

class CViewerAutDocument : public CAutDocument {
  DECLARE_DYNCREATE(CViewerAutDocument)
  DECLARE_DISPATCH_MAP()
 public:
  CViewerAutDocument() = default;
  BOOL GetDispatchIID(IID* pIID) override;

  BSTR GetObjTypeName();
  // The program's own routines behind PrintDirect, Save, SaveAs and PlotDirect.
  void PrintDirect();
  BOOL Save();
  BOOL SaveAs(const char* lpszFileType, const VARIANT& fileName);
  void PlotDirect();
};

namespace dravelin {

// Registers the program's automation classes with the factory and its
// application object in the running-object table; 1 when registered.
int StartAutomation();
// Revokes the registered application object.
void EndAutomation();
// Publishes the program as the local automation server.
void RegisterAutomationServer();

}  // namespace dravelin
