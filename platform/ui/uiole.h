// Program lifetime under automation and the class factories of automation
// servers: the count of automation locks, the user-control flag, and the
// factory classes that publish creatable classes by class id and ProgID.
#pragma once

#include "ole/oledisp.h"
#include "ui/uiframe.h"

// Locks taken by automation objects that keep the program alive. When the
// last one goes while the user does not have control, the program is asked
// to end (AfxOleOnReleaseAllObjects).
void AfxOleLockApp();
void AfxOleUnlockApp();
// No automation lock is held.
BOOL AfxOleCanExitApp();
LONG AfxOleGetLockCount();
// Sets the count without ending the program (Quit sets it to 0).
void AfxOleSetLockCount(LONG nCount);
// Whether the user has control of the program (TRUE unless automation started it).
void AfxOleSetUserCtrl(BOOL bUserCtrl);
BOOL AfxOleGetUserCtrl();
// Closes the main window (WM_CLOSE posted); nothing without one.
void AfxOleOnReleaseAllObjects();

// A class object of a creatable class. Register enters the ProgID for the
// class id in this process's table; the object is made by OnCreateObject.
class COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)
 public:
  COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCSTR lpszProgID);
  ~COleObjectFactory() override;

  REFCLSID GetClassID() const { return m_clsid; }
  virtual BOOL Register();
  virtual BOOL IsRegistered() const { return m_dwRegister != 0; }
  void Revoke();
  virtual BOOL Unregister() { return TRUE; }
  // A new object of the class (through OnCreateObject), with its one reference.
  CCmdTarget* CreateInstance();

 protected:
  virtual CCmdTarget* OnCreateObject();

  CLSID m_clsid;
  CRuntimeClass* m_pRuntimeClass;
  BOOL m_bMultiInstance;
  CString m_strProgID;
  DWORD m_dwRegister = 0;
};

// The class object of a document kind: each object made is a new document of the template.
class COleTemplateServer : public COleObjectFactory {
  DECLARE_DYNAMIC(COleTemplateServer)
 public:
  COleTemplateServer();
  void ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

 protected:
  // The new document is made by the template; the object answered is the
  // document when it is a command target, else null.
  CCmdTarget* OnCreateObject() override;

  CDocTemplate* m_pDocTemplate = nullptr;
};

// The application object of a module that serves ActiveX controls: the
// module's application class derives from it beside its CWinApp base.
class COleControlModule {
 public:
  virtual ~COleControlModule() = default;
};
// Whether the current application object is a control module's.
BOOL AfxOleIsControlModule();

// The ActiveX controls of this process by their windows, so that automation
// finds the control that holds a frame. A control enters its window while it lives.
void AfxOleRegisterControl(HWND hWnd, CCmdTarget* pControl);
void AfxOleRevokeControl(HWND hWnd);
// A window placed inside a control's window (its frame) names that window
// as its parent, so that automation finds the control from it; a null parent
// removes the entry, as does revoking the control.
void AfxOleSetParentWindow(HWND hWndChild, HWND hWndParent);
// The parent entered for the window; null when none.
HWND AfxOleGetParentWindow(HWND hWndChild);
// The control whose window that is; null for any other window.
CCmdTarget* AfxOleControlFromHandle(HWND hWnd);
