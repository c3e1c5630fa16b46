// The application object at the top of the automation object model, its
// class factory and the variant that keeps its own running-object cookie.
// Hosts derive their application object from CAutApplication and register
// the class (and their document object's class) with the factory, so that
// every object of the model that makes one makes the host's class.
#pragma once

#include <vector>

#include "DunmoreModule.h"
#include "automation/AutRoCollection.h"
#include "ui/uiole.h"

class CDocument;
class CDocTemplate;

class CAutApplication : public CCmdTarget {
  DECLARE_DYNCREATE(CAutApplication)
  DECLARE_DISPATCH_MAP()
 public:
  CAutApplication();
  ~CAutApplication() override;
  CAutApplication(const CAutApplication&) = delete;
  CAutApplication& operator=(const CAutApplication&) = delete;
  void OnFinalRelease() override;
  BOOL GetDispatchIID(IID* pIID) override;

  // ---- dispatch members (IAutApplication, DISPIDs 1 to 24)
  IDispatch* GetApplication();
  BSTR GetFullName();
  BSTR GetName();
  IDispatch* GetParent();
  BOOL GetVisible();
  void SetVisible(BOOL bVisible);
  IDispatch* GetActiveDocument();
  BSTR GetObjTypeName();
  IDispatch* GetRoCalc();
  IDispatch* GetRoSupport();
  IDispatch* GetRoSystemEnv();
  IDispatch* GetRoCommandManager();
  IDispatch* GetRoUserProperty();
  IDispatch* GetRoFigManager();
  void Quit();
  void DisplayMaximize(const VARIANT& maximize);
  void Activate();
  void DisplayForeground();
  void DisplayMinimize(const VARIANT& minimize);
  LONG RunCommand(const VARIANT& vtCommand);
  IDispatch* GetCommandManager();
  LONG GetVersionNo();
  LONG SendMessage(LONG uMessage, LONG wParam, LONG lParam);
  void PostMessage(LONG uMessage, LONG wParam, LONG lParam);
  VARIANT GetDocuments(const VARIANT& Item);

  // ---- class operations for hosts
  // A new object of the registered application class, with its one reference.
  static CAutApplication* CreateApplication();
  static CAutApplication* GetActiveApplication() { return m_pActiveObject; }
  // Registers app as the running application (it gives the table its
  // creation reference), or with null revokes and releases the registered one.
  static BOOL UpdateRunningObjectTable(CAutApplication* app, const GUID& clsid);
  virtual BOOL RegisterActiveObject(const GUID& clsid);
  virtual BOOL RevokeActiveObject();
  virtual DWORD GetCookie() { return m_dwCookie; }

  // The members of IAutApplication in DISPID order, for the maps of the
  // hosts' derived classes that keep the same DISPIDs.
  static std::vector<brask::DispEntry> ApplicationEntries();

 protected:
  // The type name answered by ObjTypeName and the default value.
  virtual const char* GetTypeNameText() const { return "AutApplication"; }
  // Steps of the running-object table on a cookie of the caller's.
  BOOL RegisterActiveObject(const GUID& clsid, DWORD* pdwCookie);
  BOOL RevokeActiveObject(DWORD* pdwCookie);
  // Gives back the construction lock; no effect when already given back.
  void UnlockApp();

  static CAutApplication* m_pActiveObject;

 private:
  DWORD m_dwCookie = 0;
  bool m_bLocked = false;
};

// An application object with a running-object cookie of its own; its final
// release keeps the program locked once more.
class CAutRegisterApplication : public CAutApplication {
  DECLARE_DYNCREATE(CAutRegisterApplication)
  DECLARE_DISPATCH_MAP()
 public:
  CAutRegisterApplication() = default;
  void OnFinalRelease() override;
  BOOL RegisterActiveObject(const GUID& clsid) override;
  BOOL RevokeActiveObject() override;
  DWORD GetCookie() override { return m_dwCookie; }

 private:
  DWORD m_dwCookie = 0;
};

class CAutApplicationFactory : public COleObjectFactory {
  DECLARE_DYNAMIC(CAutApplicationFactory)
 public:
  CAutApplicationFactory();
  void ConnectApplication(const GUID& clsid);
  static void SetApplicationRuntime(CRuntimeClass* pClass) { m_pRuntimeAutApplication = pClass; }
  static void SetDocumentRuntime(CRuntimeClass* pClass) { m_pRuntimeAutDocument = pClass; }
  BOOL Register() override;
  BOOL IsRegistered() const override;
  // The string resource holds the ProgID, short and long type names separated by "\n".
  void UpdateRegistry(const GUID& clsid, UINT nIDResource);
  // Publishes the program as the local automation server: a D-Bus activation
  // file that starts it with "--automation". A failure is shown in a message box.
  void UpdateRegistry(const GUID& clsid, LPCSTR lpszProgID, LPCSTR lpszShortName, LPCSTR lpszLongName);
  // Removes the activation file; failures are ignored.
  BOOL Unregister() override;

  // The activation file's OS path: $XDG_DATA_HOME (else ~/.local/share)
  // "/dbus-1/services/org.brask.Dravelin.service".
  static CString GetServiceFilePath();

  static CRuntimeClass* m_pRuntimeAutApplication;
  static CRuntimeClass* m_pRuntimeAutDocument;

 protected:
  CCmdTarget* OnCreateObject() override;
};

namespace brask::dunmore {

// A read-only property whose one VARIANT argument may be left out.
template <auto Get>
brask::DispEntry OptionalItemProperty(const char* name) {
  brask::DispEntry e = brask::DispProperty<Get, nullptr>(name, VT_VARIANT, VTS(VT_VARIANT));
  e.nOptional = 1;
  return e;
}

// What the application objects share.
BSTR ModuleFullName(bool bLongForm);
BSTR ApplicationName();
IDispatch* NewRoCalc();
IDispatch* NewRoSupport();
IDispatch* NewRoSystemEnv();
IDispatch* NewRoCommandManager();
IDispatch* NewRoUserProperty();
IDispatch* NewRoFigManager();
LONG VersionNumber();
// The documents collection of the first template, or the document named by Item.
VARIANT DocumentsOf(const VARIANT& Item);
// A new application object of the registered class entered in the live map;
// null when it cannot be made.
IDispatch* NewApplication();

// The first document template of the current application; null without one.
CDocTemplate* FirstTemplate();
// The item argument with a reference to a VARIANT replaced by the one it refers to.
VARIANT ItemArgument(const VARIANT& item);
// An omitted argument: empty or error.
bool IsOmitted(const VARIANT& v);
// A temporary collection asked with an item argument: without one the
// collection itself; else the element find(collection) names, handed out by
// make(element), or empty when none. The collection goes when it is not the answer.
template <class Collection, class Find, class Make>
VARIANT CollectionOrElement(Collection* coll, const VARIANT& item, Find find, Make make) {
  if (coll == nullptr) Throw503();
  VARIANT result;
  VariantInit(&result);
  if (IsOmitted(item)) {
    result.vt = VT_DISPATCH;
    result.pdispVal = brask::aut::HandOutOr503(coll);
    return result;
  }
  decltype(find(coll)) found = nullptr;
  try {
    found = find(coll);
  } catch (...) {
    coll->ExternalRelease();
    throw;
  }
  coll->ExternalRelease();
  if (found != nullptr) {
    result.vt = VT_DISPATCH;
    result.pdispVal = make(found);
  }
  return result;
}

// Sends WM_SYSCOMMAND with command (SC_MAXIMIZE, SC_MINIMIZE), or SC_RESTORE
// when the argument converts to FALSE.
void SendSysCommand(HWND hWnd, const VARIANT& arg, UINT command);
// Closes a document as the host does; nothing without a host. A document
// the host kept open raises a dispatch error.
void CloseDocument(CDocument* pDoc);
// Makes sure the documents may close before any does, or raises a dispatch
// error. A drawing still in use (its holders did not let go; the host says
// why) stops the close. Unmodified documents pass. With the user in control,
// each modified one is offered for saving (yes saves, no discards its
// changes, cancel stops); without, a modified one stops the close.
void ConfirmClose(const std::vector<CDocument*>& docs);

}  // namespace brask::dunmore
