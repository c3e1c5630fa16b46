// The application base of the viewer: start-up of the modules and managers,
// fixed command ids, plug-in loading, the working-folder check, the document
// template, the main frame with its accelerator table, the open routine,
// recent files and folders, idle processing and exit in order. The main
// program's application object (CPellisBase) derives from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "base/RoPathString.h"
#include "ui/uiframe.h"

namespace dravelin {
class CProgramAutomation;
}
class CBraskRecentFileList;
class CMenu;
class CMainFrame;
class CViewerEXEDoc;
class CRoFig;
class CRoFigManagerHost;
class RoSettingsHost;
namespace brask::ui {
class QtWindowSystem;
}

class CViewerOcxBase : public CWinApp {
  DECLARE_DYNAMIC(CViewerOcxBase)
 public:
  CViewerOcxBase();
  ~CViewerOcxBase() override;
  CViewerOcxBase(const CViewerOcxBase&) = delete;
  CViewerOcxBase& operator=(const CViewerOcxBase&) = delete;

  // Runs the start-up steps in order; FALSE when one fails (the program ends).
  virtual BOOL InitInstance();
  // Runs the exit steps in order (once).
  virtual int ExitInstance();

  // ---- start-up steps, in this order
  // The window system and the event routing into the command manager.
  virtual int InitWindowSystem();
  // _roKernel_InitInstance, _roManager_InitInstance, _roOle_InitInstance.
  virtual int InitModules();
  // Figure manager, system settings, user settings, command manager ("FixedMap").
  virtual int InitSettings();
  virtual int PinCommandIds();
  // Converters of "Convert/", applications of "App/", plug-ins of "Plugin/".
  virtual int LoadPlugins();
  // The view options of the user settings: the placement stack's use and its hatching mode.
  void ReadViewOptions();
  // Drops the thumbnail catalogs' entries of files gone or written since, then condenses them.
  void CleanThumbnailCatalogs();
  // The working folder and the first block of a record store; messages in boxes. 1 when usable.
  virtual int CheckWorkFolder(int bFlag);
  virtual int InstallDocTemplate();
  // The main frame with its accelerator table; the applications hear of it.
  virtual int CreateMainFrame();
  // Every application's OnInitInstance.
  virtual int InitApplications();

  // ---- exit steps, in this order
  virtual void ExitCommands();
  virtual void ExitApplications();
  virtual void ExitCommandManager();
  virtual void ExitUserSettings();
  virtual void ExitSystemSettings();
  virtual void ExitFigManager();

  // ---- opening
  // Opens each name; returns how many documents opened. The last opened one is
  // kept. A link opens its target; an archive shows its members to choose from.
  int OpenFiles(const CStringArray& names, CWnd* pParent);
  // File > Open: the file browser (in lpszFolder when given) and its choice
  // goes to OpenFiles; the number opened.
  int OnFileOpen(LPCSTR lpszFolder = nullptr);
  // Before a menu opens: its recent-file and recent-folder items are filled
  // from the recent list.
  void UpdateRecentMenus(CMenu* pMenu) const;
  // A recent-file item opens its file (one that opens nothing leaves the
  // list), a recent-folder item the file browser in its folder. FALSE for
  // any other id.
  // The state of a recent item: enabled while it has an entry. FALSE for any other id.
  BOOL OnUpdateRecent(CCmdUI* pCmdUI) const;
  BOOL OnRecentCommand(UINT nID, const std::function<int(LPCSTR)>& open,
                       const std::function<int(LPCSTR)>& browse);
  // The open routine of one path: the document opened or already open, or
  // null (a file that does not load is reported in a box and leaves no window).
  // An archive member ("archive|member") or a web address is resolved into a
  // local copy first and opens read-only under the name given.
  virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName);
  // The members chosen from the archive's member dialog; 0 when cancelled.
  virtual int ChooseArchiveMembers(LPCSTR lpszArchive, CStringArray& members);
  CDocument* GetLastOpenDocument() const { return m_pLastOpenDoc; }

 protected:
  // Loads the drawing the path names into a new document; a URL or an
  // archive member is read from its local copy under the name given.
  CDocument* OpenLoadedDocument(LPCSTR lpszPath);
  // A document with a window for a loaded figure (the document takes it over);
  // null when it cannot be made (the figure is deleted).
  CDocument* ShowFigDocument(CRoFig* pFig, LPCSTR lpszPath);
  // Takes back the hooks and hosts the start-up installed in the kernel and the managers.
  void ReleaseHosts();
  static void InstallHostHooks();

 public:

  // ---- the main window and its messages
  CMainFrame* GetMainFrame() const { return m_pMainFrame; }
  brask::ui::QtWindowSystem* GetWindowSystem() const { return m_pWindowSystem; }
  // A command id chosen in the main frame: nonzero when handled.
  virtual BOOL OnCommand(UINT nID);
  virtual void OnAppAbout();
  // The toolbar customisation of 44959.
  virtual void OnCustomize();
  // Idle processing: ended commands deleted, then the applications' and the
  // active command's; a missing stroke font reported once.
  BOOL OnIdle(LONG lCount) override;
  // When the kernel could not map its stroke font: says once, in the main
  // frame's status bar and on standard error, which file it looked for.
  // Nonzero when it reported now.
  int ReportMissingStrokeFont();
  // The accelerator table of the main frame: "Default.kmf" of the system
  // folder when it loads, else the own table followed by the commands' keys.
  HACCEL BuildAcceleratorTable();
  // The main frame closed.
  void OnMainFrameClosed();

  CBraskRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
  CDocTemplate* GetViewerDocTemplate() const { return m_pDocTemplate; }

  // The program's full path, its folder (closing separator, where the
  // plug-in folders are), the last opened path, and 1 while the open routine runs.
  CRoPathString m_strModulePath;
  CString m_strModuleFolder;
  CRoPathString m_strLastOpenPath;
  int32_t m_bOpening = 0;
  // The filter chosen in the last file open, for the next one.
  int m_nOpenFilter = 0;

 protected:
  // The window system the program installs; tests give their own.
  virtual brask::ui::QtWindowSystem* CreateWindowSystem();
  void DispatchPosted(const MSG& msg);
  int ReportLoadFailure(LPCSTR lpszPathName, const CString& reason);

  CMainFrame* m_pMainFrame = nullptr;
  brask::ui::QtWindowSystem* m_pWindowSystem = nullptr;
  brask::ui::WindowSystem* m_pPreviousSystem = nullptr;
  std::unique_ptr<CBraskRecentFileList> m_pRecentFileList;
  std::unique_ptr<CRoFigManagerHost> m_pFigHost;
  std::unique_ptr<RoSettingsHost> m_pSettingsHost;
  CDocTemplate* m_pDocTemplate = nullptr;
  CDocument* m_pLastOpenDoc = nullptr;
  bool m_bStarted = false;
  bool m_bExited = false;
  bool m_bFontReported = false;
  std::shared_ptr<void> m_pIdleHook;
};

// The main program's application: the command line and the run of the
// program. Its application base is CViewerOcxBase.
class CPellisBase : public CViewerOcxBase {
  DECLARE_DYNAMIC(CPellisBase)
 public:
  CPellisBase();
  ~CPellisBase() override;
  // The names on the command line ("/"-switches are passed over); the
  // program's own switches "Regserver" and "InitUser" are seen without
  // regard to case.
  void ParseCommandLine(int argc, char** argv);
  const CStringArray& GetCommandLineFiles() const { return m_files; }
  // The names that code page 932 cannot hold (OS form); refused when the program starts.
  const std::vector<std::string>& GetRefusedNames() const { return m_refused; }
  // Started as an automation server ("--automation" or "/Automation").
  bool IsAutomation() const { return m_bAutomation; }
  // Starts the program, registers its automation application object and
  // publishes it. With "Regserver" it registers the program as the
  // automation server and answers FALSE: the program ends at once, without a
  // window, with the exit code ExitCode gives.
  BOOL InitInstance() override;
  // The program's exit code when InitInstance answered FALSE: 0 after the
  // registration, else 1.
  int ExitCode() const { return m_bRegistered ? 0 : 1; }
  // Withdraws and revokes the automation application object, then ends the program.
  int ExitInstance() override;

 private:
  CStringArray m_files;
  std::vector<std::string> m_refused;
  bool m_bRegServer = false;
  bool m_bRegistered = false;
  bool m_bAutomation = false;
  std::unique_ptr<dravelin::CProgramAutomation> m_pAutomation;
};
