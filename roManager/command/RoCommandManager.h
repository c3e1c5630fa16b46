// The command manager: the one process-wide object through which every
// application, command group, command and plug-in class is found and through
// which every command runs. It binds registrations to their libraries, hands
// out persistent ids, starts, stacks, puts to sleep, resumes and ends
// commands, keeps the launch history and reports exceptions thrown inside
// commands.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxgeom.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"

class CRoApp;
class CRoCommand;
class CRoCommandProj;
class CRoFig;
struct TouchParam;
typedef int DrawOrder;
class CRoCommandRuntime;
class CRoGroup;
class CRoPluginRuntime;
class CStdioFile;
class CRoCrossCursor;
class CRoPopupText;

// Id ranges.
#define ROID_COMMAND_FIRST 40000
#define ROID_COMMAND_LAST 44999
#define ROID_SERVER 45000
#define ROID_APP_FIRST 46000
#define ROID_APP_LAST 46999
#define ROID_BAR_FIRST 59424
#define ROID_BAR_LAST 59647

#define RO_HISTORY_SIZE 50
// The kind of token (win/winhandle.h) that carries the DWORD answering the notification codes 6 and 7.
#define RO_NOTIFY_ANSWER_TOKEN "CRoCommandManager::NotifyAnswer"

// The value of an entry of the id maps.
struct FixedID {
  int32_t nID;
  int32_t nCount;
};
static_assert(sizeof(FixedID) == 8);

class CRoCommandManager : public CObject {
  DECLARE_DYNAMIC(CRoCommandManager)
 public:
  CRoCommandManager();
  ~CRoCommandManager() override;
  CRoCommandManager(const CRoCommandManager&) = delete;
  CRoCommandManager& operator=(const CRoCommandManager&) = delete;

  // Registration, called by the record constructors and destructors.
  void AddRuntime(CRoCommandRuntime* pRuntime);
  // 0 when a group with the same name and the same parent is listed.
  int AddGroup(CRoGroup* pGroup);
  void RemoveGroup(CRoGroup* pGroup);
  void AddApp(CRoApp* pApp);
  void AddPluginRuntime(CRoPluginRuntime* pRuntime);

  // Binding: the list entries from nStart on whose module is still empty.
  int InitCommandGroup(int nStart, HINSTANCE hModule, CRoApp* pApp, HINSTANCE hResource);
  int InitCommand(int nStart, HINSTANCE hModule, CRoApp* pApp, HINSTANCE hResource);
  // Binds an application to its library and gives it its fixed id.
  void BindApp(CRoApp* pApp, HINSTANCE hModule, HINSTANCE hResource);
  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
  int GetRuntimeCount() const { return static_cast<int>(m_runtimes.size()); }
  int GetAppCount() const { return static_cast<int>(m_apps.size()); }
  const std::vector<CRoApp*>& GetApps() const { return m_apps; }
  int GetPluginRuntimeCount() const { return static_cast<int>(m_plugins.size()); }

  // Lookups.
  CRoCommandRuntime* GetRuntime(int nID);
  // By class name (case ignored) or by "application::group::command".
  CRoCommandRuntime* GetRuntime(LPCSTR lpszName);
  int GetRuntime(CRoApp* pApp, CRoGroup* pGroup, CObArray& arResult, DWORD dwMask, int bServers);
  int GetRuntime(CRoApp* pApp, CRoGroup* pGroup, CUIntArray& arResult, DWORD dwMask, int bServers);
  CRoGroup* GetGroup(CRoApp* pApp, LPCSTR lpszName);
  // pParent null: groups without parent; (CRoGroup*)-1: every group.
  int GetGroup(CRoApp* pApp, CObArray& arResult, CRoGroup* pParent, DWORD dwMask);
  CRoApp* GetApp(int nID);
  CRoApp* GetApp(CRuntimeClass* pClass);
  int GetApp(CObArray& arResult);
  CRoApp* GetApp(LPCSTR lpszName);
  CRoApp* GetActiveApp();
  int GetActiveAppID() const { return m_nActiveApp; }
  int GetPluginRuntimeArray(CRuntimeClass* pBase, CObArray& arResult, DWORD dwMask);
  int ReplaceCommandProj(CRuntimeClass* pCommandBase, CRuntimeClass* pProjClass, int nUnused);
  int RemoveApp(CRoApp* pApp);
  int RemoveCommand(CRoCommandRuntime* pRuntime);
  int RemoveCommand(LPCSTR lpszClassName);
  // Sorts applications, groups and runtimes after a folder of libraries was loaded.
  void SortLists();

  // Applications and frames.
  int ChangeApp(int nID, int bForce);
  int OnInitInstance();
  int OnExitInstance();
  int AddFrame(CFrameWnd* pFrame);
  int SetActiveFrame(CFrameWnd* pFrame) { return AddFrame(pFrame); }
  int RemoveFrame(CFrameWnd* pFrame);
  int IsFrame(CFrameWnd* pFrame) const;
  CWnd* GetActiveFrame(int bExact);
  CView* GetActiveView();
  int IsBusy();
  CRoCrossCursor* GetCrossCursor() const { return m_pCrossCursor; }
  int EnableAccelerator(int bEnable);
  int IsEnableAccelerator() const { return m_bAccelerator; }
  int IsEnableCommand(int nID);
  int IsEnableCommand(LPCSTR lpszName);
  int SetEnableCommand(int nID, int nState);
  int SetEnableCommand(LPCSTR lpszName, int nState);

  // Creating and launching.
  CRoCommand* CreateCommand(CRoCommandRuntime* pRuntime);
  CRoCommand* CreateCommand(LPCSTR lpszName);
  CRoCommand* CreateCommand(int nID);
  int Launch(CRoCommand* pCommand, long lArg);
  int Launch(int nID, long lArg);
  int Launch(LPCSTR lpszName, long lArg, int nID);

  // Ending.
  int Terminate(CRoCommand* pCommand, int bResume);
  int Terminate(int nID, int bResume);
  void ExitCommand(CRoCommand* pCommand);
  int TerminateAll();
  void RemoveZombis();
  int GetEndedCount() const { return static_cast<int>(m_ended.size()); }
  // Marks a call into a command through its projection. A command ended
  // while such a call runs (a host ending it from an event the command
  // fired) is deleted only once the outermost call has returned.
  class CommandCall {
   public:
    CommandCall();
    ~CommandCall();
    CommandCall(const CommandCall&) = delete;
    CommandCall& operator=(const CommandCall&) = delete;

   private:
    CRoCommandManager* m_pManager;
  };

  // Sleeping.
  int Sleep(DWORD dwLevel);
  int Resume(DWORD dwLevel);

  // Queries.
  CRoCommand* GetActiveCommand() const { return m_running.empty() ? nullptr : m_running.back(); }
  CRoCommandProj* GetActiveCommandProj() const;
  CRoCommand* GetPreActive(CRoCommand* pCommand);
  // Iterates from the oldest; a position of (POSITION)-1 starts.
  CRoCommand* GetRunningCommand(POSITION& pos);
  int GetRunningCommand(CObArray& arResult, LPCSTR lpszClassName);
  int IsRunningCommand(int nID);
  int IsRunningCommand(LPCSTR lpszName);

  // Notifications of the applications.
  void OnLaunchCmd(CRoCommand* pCommand);
  void OnTerminateCmd(CRoCommand* pCommand);
  void OnNotifyUIControl(int nKind, int nCode, long lValue);
  void OnOutputStatusString(LPCSTR lpszText, int nMode);
  void OnOutputInfoString(LPCSTR lpszText, long lMode);

  // Documents.
  CDocument* GetCurrentDocument() const { return m_pCurrentDoc; }
  int OnPreChangeDocument(CDocument* pDoc);
  int OnChangedDocument(CDocument* pDoc);
  int OnCloseDocument(CDocument* pDoc);

  // Menus and accelerators built from the registrations.
  // The images of the commands and applications that have one, in 16 x 15 slots
  // from the left, with their ids; null without registrations. The caller owns it.
  HBITMAP GetCommandImage(CUIntArray* pIDs);
  // One entry per registered command with a key; null when none. The caller owns it.
  HACCEL GetCommandAccel();
  int OnAppendMenu(CMenu* pMenu, int& nPos);
  int OnAppendPopupMenu(CMenu* pMenu, int& nPos);
  int OnAppendContextMenu(CMenu* pMenu, int& nPos);
  int OnAppendHistoryMenu(CMenu* pMenu, int& nPos, int nMax);
  int OnAppendCustomizeMenu(CMenu* pMenu);

  // Key files (".kmf") and menu files (".tmf"): one section each call.
  HACCEL LoadCommandAccel(LPCSTR lpszPath, LPCSTR lpszSection, CString* pError);
  int SaveCommandAccel(LPCSTR lpszPath, LPCSTR lpszSection, HACCEL hAccel, CString* pError);
  HMENU LoadCommandMenu(LPCSTR lpszPath, LPCSTR lpszSection, CString* pError);
  static int LoadSubMenu(CStdioFile* pFile, CMenu* pMenu);
  int SaveCommandMenu(LPCSTR lpszPath, LPCSTR lpszSection, HMENU hMenu, CString* pError);

  // Application, command and plug-in libraries of a folder, accepted by the
  // version keys of their version records. Refused libraries get a report line.
  int LoadApp(LPCSTR lpszFolder, CString* pReport);
  int LoadCommand(LPCSTR lpszFolder, CRoApp* pApp, CString* pReport);
  int LoadPlugin(LPCSTR lpszFolder);

  // Routing of window events.
  // Applications, then the active command, then the active frame's accelerators.
  int PreTranslateMessage(MSG* pMsg, int bUseAccelerator);
  void OnUpdateUI(CCmdUI* pCmdUI);
  void OnHelp(UINT nID);
  int OnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int OnKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt);
  int OnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt);
  int OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt);
  int OnIdle(long lCount);
  int OnLButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt);
  int OnMButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt);
  int OnMButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt);
  int OnMButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt);
  int OnRButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt);
  int OnRButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt);
  int OnRButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt);
  int OnMouseOver(CWnd* pWnd, UINT nFlags, CPoint pt);
  int OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  int OnContextMenu(CWnd* pWnd, CWnd* pFocus, CPoint pt);
  int OnTimer(CWnd* pWnd, UINT_PTR nIDEvent);
  // Applications in order until one answers nonzero; that answer, else 0.
  int OnNotify(CWnd* pWnd, UINT nID, long lParam, LRESULT* pResult);
  int OnSize(CWnd* pWnd, UINT nType, int cx, int cy);
  int OnWM_USER(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);
  int OnTouchEvent(CWnd* pWnd, TouchParam* pParam);
  void OnSelectSubMenu(UINT nID);
  // The tip of a menu or toolbar item: the command's tip text into the notification.
  int OnToolTipText(CFrameWnd* pFrame, UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  // 0 when the cursor was set (or the command took the message), 1 when the window's own is left.
  int OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  // The cursor composed from the active command's wishes and the user settings.
  HCURSOR GetCursor();
  // A drawing-command event; with bBroadcast every running drawing command receives it.
  int OnCadEvent(int nEvent, long lValue, int bBroadcast);
  // The name a drawing-command event is reported under; null for others.
  static LPCSTR GetCadEventName(int nEvent);

  // Drawing and printing phases: applications, then the commands awake below
  // level 3 (begin phases), or the commands first (end phases).
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order);
  void OnBeginDrawing(CWnd* pWnd, CDC* pDC);
  void OnEndDrawing(CWnd* pWnd, CDC* pDC);
  void OnBeginDrawingFigure(CWnd* pWnd, CDC* pDC);
  void OnEndDrawingFigure(CWnd* pWnd, CDC* pDC);
  void OnPrint(CWnd* pWnd, CDC* pDC, DrawOrder order);
  void OnBeginPrinting(CWnd* pWnd, CDC* pDC);
  void OnEndPrinting(CWnd* pWnd, CDC* pDC);
  void OnBeginPrintingFigure(CRoFig* pFig, CDC* pDC);
  void OnBeginPrintingFigure(CWnd* pWnd, CDC* pDC);
  void OnEndPrintingFigure(CRoFig* pFig, CDC* pDC);
  void OnEndPrintingFigure(CWnd* pWnd, CDC* pDC);

  // Notifications forwarded to every application.
  int OnCreateFrame(CFrameWnd* pFrame, CWnd* pWnd);
  int OnDestroyFrame(CFrameWnd* pFrame);
  int OnResetControlBars(CFrameWnd* pFrame, int nMode);
  int OnCreateViewFrame(CFrameWnd* pFrame, CWnd* pWnd);
  int OnDestroyViewFrame(CFrameWnd* pFrame);
  int OnChangedApp(CRoApp* pApp);
  int OnCreateView(CWnd* pWnd);
  int OnDestroyView(CWnd* pWnd);
  int OnUpdateView(CWnd* pWnd, CWnd* pSender, long lHint, CObject* pHint);
  int OnActivateView(int bActivate, CWnd* pActivateView, CWnd* pDeactiveView);
  int OnPreSaveDocument(CDocument* pDoc);
  int OnSaveDocument(CDocument* pDoc, LPCSTR lpszPath);
  int OnNewDocument(CDocument* pDoc);
  int DeleteContents(CDocument* pDoc);
  int OnLoadDocument(CDocument* pDoc, LPCSTR lpszPath);
  // The union of the extents the applications give; 0 when none gave one.
  int CalcFittingRect(CDocument* pDoc, double& dMinX, double& dMinY, double& dMaxX, double& dMaxY);
  int LoadAppData(CDocument* pDoc, LPCSTR lpszPath, int nMode);

  // The warning box for an exception thrown inside a command's handler.
  int OnTrapFatal(CRoCommand* pCommand, LPCSTR lpszHandler);

  // Launch history.
  void AddLaunchHistory(int nID);
  int GetMenuID_History(int nIndex) const;
  int GetLaunchCount_History(int nIndex) const;
  int GetMenuID_FinalLaunch();

  // Fixed ids.
  int GetCmdID(LPCSTR lpszClassName) { return GetFixedID(m_cmdIDs, lpszClassName, ROID_COMMAND_FIRST, ROID_COMMAND_LAST); }
  int SetCmdID(LPCSTR lpszClassName, int nID);
  int GetAppID(LPCSTR lpszClassName) { return GetFixedID(m_cmdIDs, lpszClassName, ROID_APP_FIRST, ROID_APP_LAST); }
  int SetAppID(LPCSTR lpszClassName, int nID);
  int IsCmdID(LPCSTR lpszClassName) const;
  int IsAppID(LPCSTR lpszClassName) const { return IsCmdID(lpszClassName); }
  int IsBarID(LPCSTR lpszName) const;
  // With a null name, the first control-bar id the active frame does not use.
  int GetBarID(LPCSTR lpszName);
  int SetBarID(LPCSTR lpszName, int nID);
  // Read and write "FixedMap".
  int InitInstance();
  int ExitInstance();

  // The registered message that asks a frame which bar ids it uses: wParam
  // 1000, lParam a token (kind kTokenKindBarIdTable) of a table of 64 DWORDs,
  // one bit per id 0xE800 + i that the frame marks.
  static UINT GetInquireToolbarInfoMessage();
  static constexpr const char* kTokenKindBarIdTable = "BarIdTable";

 protected:
  using FixedMap = std::map<std::string, FixedID>;
  int GetFixedID(FixedMap& map, LPCSTR lpszName, int nFirst, int nLast);
  int SetFixedID(FixedMap& map, LPCSTR lpszName, int nID);
  void ModifyFixedID(FixedMap& map, int nMode);

 private:
  struct HistoryEntry {
    int nID;
    int nCount;
  };
  int SwitchTo(CRoCommand* pCommand);
  bool IsRunning(CRoCommand* pCommand) const;
  void Unlist(CRoCommand* pCommand);
  CRoCommandRuntime* FindByPath(LPCSTR lpszName);
  void IdleUpdate();
  static bool ReadMap(const std::vector<BYTE>& bytes, FixedMap& map);
  static std::vector<BYTE> WriteMap(const FixedMap& map);

  int m_nActiveApp = -1;
  CDocument* m_pCurrentDoc = nullptr;
  std::vector<CRoCommand*> m_running;
  std::vector<CRoCommand*> m_ended;
  // Calls into commands under way, and the commands ended during them.
  int m_nCommandCalls = 0;
  std::vector<CRoCommand*> m_endedInCall;
  // Deletes an ended command, or keeps it until the calls into commands return.
  void DeleteEnded(CRoCommand* pCommand);
  std::vector<CRoCommandRuntime*> m_runtimes;
  std::vector<CRoGroup*> m_groups;
  std::vector<CRoApp*> m_apps;
  std::vector<CFrameWnd*> m_frames;
  std::vector<CRoPluginRuntime*> m_plugins;
  std::vector<CRoGroup*> m_ownedGroups;
  CStringArray m_ownedGroupNames;
  std::map<std::string, CRoCommandRuntime*> m_byName;  // upper-cased class name
  std::map<int, CRoCommandRuntime*> m_byID;
  FixedMap m_cmdIDs;
  FixedMap m_barIDs;
  CRoPopupText* m_pPopupText = nullptr;  // made only where the system needs it
  CRoCrossCursor* m_pCrossCursor = nullptr;
  int m_bAccelerator = 1;
  bool m_bSwallowRButtonUp = false;  // an accelerator took the right or middle button
  HistoryEntry m_history[RO_HISTORY_SIZE] = {};
  std::map<int, int> m_enableStates;
  // The composed cursor and what it was built from.
  struct CursorCache {
    HCURSOR hBase = nullptr;
    CString strText;
    int nTextMode = 0;
    DWORD dwColor = 0xFFFFFFFFu;
    HCURSOR hComposed = nullptr;
  } m_cursor;
  void DropCursor();
};

// 0 when a version key's value fits the loading library's own version.
int roCommandVersionJudge(const int plugin[4], const int own[4]);
// Four version numbers as the refusal report shows them ("4.72", "5.13.1").
CString roCommandVersionText(const int version[4]);

// The manager, created on first use.
CRoCommandManager* roGetCommandManager();
// The active command; with a nonzero flag only when it is a drawing command.
CRoCommand* roGetActiveCommand(int bCadOnly);
// Deletes the manager (the library's unload).
void roDeleteCommandManager();
// Told after the applications whenever a document has been loaded: command
// libraries without an application of their own hear of it here. At most
// eight; adding one that is there already adds nothing. 1 when added.
typedef void (*RO_LOADDOCUMENT_HOOK)(CDocument* pDoc, LPCSTR lpszPath);
int roAddLoadDocumentHook(RO_LOADDOCUMENT_HOOK pfnHook);
void roRemoveLoadDocumentHook(RO_LOADDOCUMENT_HOOK pfnHook);
// The registry path of "FixedMap" below HKEY_CURRENT_USER (below the user settings' key).
CString roCommandFixedMapRegistryPath();
// A menu text as a name or a title: without its mnemonic ("(&C)" or a lone
// "&"; "&&" stays one "&") and without a closing "...".
CString roPlainMenuText(LPCSTR lpszText);
