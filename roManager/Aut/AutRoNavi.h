// Automation objects of the snap navigation: the navigation of a drawing
// command (target, element mask, snap point, input points, local point
// mode), one snap key and a named point mode of eight keys.
#pragma once

#include "automation/AutRoBinding.h"
#include "settings/RoSettingsTypes.h"

class CCadCommand;
class CRoCommand;
class CRoNavi;

class CAutRoPointKey : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoPointKey, PointKey)
  BOOL GetbRefElem();
  void SetbRefElem(BOOL v);
  LONG GetSchMode();
  void SetSchMode(LONG v);
  LONG GetOption();
  void SetOption(LONG v);
};

// A point mode: its own copy, bound to an outside record, or looked up in
// its owner on every access (an entry of the user settings, the local point
// mode of a navigation); once a looked-up record is gone it works on its copy.
class CAutRoPointMode : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoPointMode, PointMode)
  BSTR GetName();
  void SetName(const char* pszName);
  BOOL mSetPointKey(LONG nIndex, IDispatch* dspPointKey);
  IDispatch* mGetPointKey(LONG nIndex);
};

// The navigation of a command. Neither the navigation nor the command is
// owned: while the command runs the members reach them, and once it has
// ended they answer as without a navigation.
class CAutRoNavi : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoNavi)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoNavi() { EnableAutomation(); }
  CAutRoNavi(CRoNavi* pNavi, CCadCommand* pCommand);
  ~CAutRoNavi() override;

  // The navigation while it can be reached, else null.
  CRoNavi* pGetData() const;
  // The command while it runs, else null.
  CCadCommand* GetCommand() const;

  BSTR GetTypeName();
  IDispatch* GetroElemMask();
  void mSetTarget(LONG Target, LONG ProcType, LONG SchLevel);
  void mSetElemMask(IDispatch* dspElemMask);
  IDispatch* mGetSchPoint();
  IDispatch* mGetPoint(LONG nMode, LONG nLayerNo);
  IDispatch* mGetLocalPointMode();
  BOOL mSetLocalPointMode(IDispatch* dspPointMode);

 private:
  CRoNavi* m_pNavi = nullptr;
  CCadCommand* m_pCommand = nullptr;
};

namespace brask::aut {
// The operation word that a script's navigation target stands for.
int NaviOperationWord(LONG nTarget);
// Whether the command is running, on its own or as a server of a running command.
bool IsRunningCommand(const CRoCommand* pCommand);
}  // namespace brask::aut
