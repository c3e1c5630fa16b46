// Automation objects of the command framework and the window system: the
// command manager (launching, ending, enabling and looking up commands), a
// menu item's update request, menus, and windows.
#pragma once

#include "automation/AutRoCollection.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"
#include "ui/uiwnd.h"

class CRoCommandManager;

namespace brask::aut {
// Window messages sent or posted through automation (a window object, the
// application objects, a view object) follow one rule: a message whose
// parameters are plain numbers is passed on (null, paint, close, system
// command, command, keys, mouse); any other may carry an address and is
// refused with a dispatch error.
bool IsPlainWindowMessage(UINT uMessage);
// Raises the dispatch error for a message that is not plain.
void CheckWindowMessage(UINT uMessage);
}  // namespace brask::aut

class CAutRoCommandManager : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoCommandManager)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoCommandManager() { EnableAutomation(); }
  explicit CAutRoCommandManager(CRoCommandManager* pManager);
  ~CAutRoCommandManager() override;

  CRoCommandManager* pGetData() const { return m_pManager; }

  // The command id of the command launched by script files.
  static constexpr int kScriptCommandID = 44958;
  // The token kind of the script file's path (a CString) that a launched
  // script command receives as its launch parameter while it launches.
  static constexpr const char* kScriptPathTokenKind = "ScriptPath";

  BSTR GetTypeName();
  IDispatch* GetroFigManager();
  LONG mGetActiveCommandID();
  LONG mGetCommandIDFromName(const char* strCommandName);
  BSTR mGetCommandNameFromID(LONG nCommandID);
  BOOL mLaunchCommand(LONG nCommandID);
  void mRedrawUI(LONG nType);
  void mSetStatusString(const char* lpStatusString);
  void mOutputInfoString(const char* strMessage, LONG nMode);
  IDispatch* mGetSubApp(const char* strAppName);
  BOOL mLaunchScriptCommand(const char* strScriptFile, const VARIANT& strArgument);
  LONG mLaunchCommandEx(const VARIANT& vtCommand, const VARIANT& vtArg, const VARIANT& vtOption);
  BOOL mIsEnableCommand(LONG nCommandID);
  BOOL mSetEnableCommand(LONG nCommandID, BOOL bEnable);
  BOOL mTerminateCommand(LONG nCommandID);
  BOOL mIsBusy();
  BOOL mChangeSubApp(const char* strAppName, BOOL bForceCall);
  BOOL mRemoveCommand(const char* strCommandName);
  LONG mGetCommandIDFromMenuString(const char* strMenuString);
  BSTR mGetMenuStringFromID(LONG nCommandID);
  BOOL mSendCommandParam(const char* strName, const VARIANT& vtArg);

 private:
  void ClosePopupMenus();
  CRoCommandManager* m_pManager = nullptr;
};

// A menu item's update request. The CCmdUI lives only while the update runs:
// whoever hands the wrapper out detaches it when the update ends, and a
// detached wrapper answers as one without a CCmdUI.
class CAutRoCmdUI : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoCmdUI)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoCmdUI() { EnableAutomation(); }
  explicit CAutRoCmdUI(CCmdUI* pCmdUI);
  ~CAutRoCmdUI() override;

  CCmdUI* pGetData() const { return m_pCmdUI; }
  void Detach() { m_pCmdUI = nullptr; }

  BSTR GetTypeName();
  LONG mGetMenuID();
  void mSetCheck(LONG nCheck);
  void mEnable(BOOL bEnable);

 private:
  CCmdUI* m_pCmdUI = nullptr;
};

// Hands out a CAutRoCmdUI for one update request and detaches it when the
// request ends, whatever the script kept.
class CAutRoCmdUIScope {
 public:
  explicit CAutRoCmdUIScope(CCmdUI* pCmdUI);
  ~CAutRoCmdUIScope();
  CAutRoCmdUIScope(const CAutRoCmdUIScope&) = delete;
  CAutRoCmdUIScope& operator=(const CAutRoCmdUIScope&) = delete;
  // The wrapper's interface with a reference for the receiver; null when it
  // could not be made.
  IDispatch* HandOut();

 private:
  CAutRoCmdUI* m_pWrapper = nullptr;
};

class CAutRoMenu : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoMenu)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoMenu() { EnableAutomation(); }
  explicit CAutRoMenu(HMENU hMenu);
  ~CAutRoMenu() override;

  HMENU GetSafeHmenu() const { return m_hMenu; }
  BOOL IsOwner() const { return m_bOwner; }

  BSTR GetTypeName();
  LONG mGetMenuItemCount();
  LONG mGetMenuItemID(LONG nPosition);
  BSTR mGetMenuItemString(LONG nPosition);
  BOOL mRemoveMenu(LONG nPosition);
  BOOL mInsertMenu(LONG nPosition, LONG MenuID, const char* String);
  BOOL mCreateMenu();
  BOOL mCreatePopupMenu();
  BOOL mInsertPopupMenu(LONG nPosition, IDispatch* dspPopupMenu, const char* String);
  LONG mGetHandle();
  IDispatch* mGetSubMenu(LONG nPos);

 private:
  BOOL Create(HMENU (*make)());
  HMENU m_hMenu = nullptr;
  BOOL m_bOwner = FALSE;
};

class CAutRoWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoWnd)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoWnd() { EnableAutomation(); }
  explicit CAutRoWnd(HWND hWnd);
  ~CAutRoWnd() override;

  HWND GetSafeHwnd() const { return m_hWnd; }

  BSTR GetCaption();
  void SetCaption(const char* text);
  BSTR GetTypeName();
  BOOL mMoveWindow(LONG x, LONG y, LONG cx, LONG cy);
  BOOL mShowWindow(const char* strStatus);
  LONG mSendMessage(LONG uMessage, LONG wParam, LONG lParam);
  void mPostMessage(LONG uMessage, LONG wParam, LONG lParam);
  IDispatch* mGetMenu();

 private:
  HWND m_hWnd = nullptr;
};
