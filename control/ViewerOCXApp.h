// The control module's application object: the viewer's application base
// started inside a host without a main program of its own, its document
// template (control document, drawing window, view), the ProgIDs, the module
// functions the control and its event bridge use, the registration of the
// control and its property page, and opening drawings into documents.
#pragma once

#include "ViewerOcxBase.h"
#include "afx/afxstr.h"
#include "ui/uiole.h"
#include "win/wintypes.h"

class CBraskViewCtrl;
class COcxMainFrame;
class CRoFig;
class CViewerDoc;

// The control's document template: the document class with the classes of
// the drawing window and the view that show its documents.
class COcxDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(COcxDocTemplate)
 public:
  COcxDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
      : CDocTemplate(pDocClass), m_nIDResource(nIDResource), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}
  UINT m_nIDResource;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
};

class CViewerOCXApp : public CViewerOcxBase, public COleControlModule {
  DECLARE_DYNAMIC(CViewerOCXApp)
 public:
  CViewerOCXApp();
  ~CViewerOCXApp() override;
  CViewerOCXApp(const CViewerOCXApp&) = delete;
  CViewerOCXApp& operator=(const CViewerOCXApp&) = delete;

  // The module's start-up: the application base without a main frame of its
  // own, the ProgIDs, the control's document template. FALSE when the base fails.
  BOOL InitInstance() override;
  // The module's exit: it writes no settings and ends no commands; it only
  // releases what the module installed.
  int ExitInstance() override;

  // Idle processing: the base's, then the documents' titles and the frame's status panes.
  BOOL OnIdle(LONG lCount) override;

  // ---- opening drawings
  // The open document of the path, or the first document made for the loaded
  // drawing (one per record store of a split drawing); null when nothing
  // opened. Without a path a new empty drawing.
  CDocument* OpenDocumentFile(LPCSTR lpszPathName) override;
  // A document (with its window when there is a main window) for the figure;
  // null when none. The figure passes to the call: it belongs to the new
  // document, or is deleted. A figure that has a document already stays
  // with it, and the new document gets an empty drawing.
  CViewerDoc* CreateDocumentForFig(CRoFig* pFig);
  // A new empty drawing, named after the template when one is given; null when none.
  CViewerDoc* CreateEmptyDocument(LPCSTR lpszTemplateName);

  // ---- the main window: the frame of the control window in use
  COcxMainFrame* GetOcxMainFrame() const;
  // Makes the frame the module's main window (null: none).
  void SetMainFrame(COcxMainFrame* pFrame);
  // The applications' OnInitInstance, run once, by the first control window.
  int InitApplicationsOnce();
  COcxDocTemplate* GetOcxDocTemplate() const;

  // ---- the workspace: which parts of a frame's bar layout a save or load covers
  enum : DWORD {
    kWorkspaceBarLayout = 0x1,  // where the bars sit: sides, floating places, sizes, tabs
    kWorkspaceBarsShown = 0x4,  // which bars (the status bar too) are shown
  };
  // The module sets the options at start-up; every other bit is kept and has no effect.
  static constexpr DWORD kWorkspaceStartOptions = 0x8000;
  DWORD GetWorkspaceOptions() const { return m_dwWorkspaceOptions; }
  void SetWorkspaceOptions(DWORD dwOptions) { m_dwWorkspaceOptions = dwOptions; }
  // Writes the frame's bars under the profile's workspace section, or reads
  // them back, for the parts the options name. A load finds what an earlier
  // save left for the parts it covers; FALSE when stored bytes are damaged.
  BOOL SaveWorkspaceState(COcxMainFrame* pFrame);
  BOOL LoadWorkspaceState(COcxMainFrame* pFrame);

  // The ProgIDs of the control class and of its property page.
  static CString GetControlProgID();
  static CString GetPropPageProgID();

  // Start-up steps the module changes.
  int InitWindowSystem() override;
  int LoadPlugins() override;
  int InstallDocTemplate() override;
  int CreateMainFrame() override;
  int InitApplications() override;

 protected:
  // The module's path and folder become the control file's.
  void UseControlFileFolder();

 private:
  int m_bApplicationsStarted = 0;
  DWORD m_dwWorkspaceOptions = kWorkspaceStartOptions;
};

// The module's application object; null before the module started.
CViewerOCXApp* GetOcxApp();
// Starts the module once (the first control does); the application object or null when it failed.
CViewerOCXApp* StartOcxModule();
// Ends the module (the host unloads the control).
void EndOcxModule();

// The control whose frame the command manager serves; null otherwise.
CBraskViewCtrl* GetActiveViewCtrl();

// The module's message filter: called with every message of the module's
// windows before anything else; a non-zero answer ends the message there.
typedef LRESULT (*OCXMESSAGEFILTER)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
int SetOcxMessageFilter(OCXMESSAGEFILTER pfnFilter);
OCXMESSAGEFILTER GetOcxMessageFilter();

// The control's property page: it shows no property.
class CBraskViewPropPage : public CObject {
  DECLARE_DYNCREATE(CBraskViewPropPage)
 public:
  CBraskViewPropPage() = default;
  // The dialog template and the caption string of the page.
  static constexpr UINT IDD = 200;
  static constexpr UINT IDS_CAPTION = 200;
  // The page's caption ("全般").
  static CString GetCaption();
  // The data exchange: it exchanges no property.
  void DoDataExchange(BOOL bSaveAndValidate) { (void)bSaveAndValidate; }
};

// Registration of the control's type library and property page with the
// registry stand-in, and their removal.
#ifndef SELFREG_E_TYPELIB
#define SELFREG_E_TYPELIB ((HRESULT)0x80040200L)
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)
#endif
extern "C" HRESULT DllRegisterServer();
extern "C" HRESULT DllUnregisterServer();
