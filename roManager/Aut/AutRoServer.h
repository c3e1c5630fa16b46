// Parameter objects of the command servers that scripts run: the group pick
// ("CCadsvGroup"), the loop search ("CCadsvSchLoop") and the yes/no question
// ("CCadsvYesNo"). Each holds the server's parameter block and everything the
// block points at; a script sets it up, starts the server with it and reads
// the results from it afterwards.
#pragma once

#include <vector>

#include "afx/afxstr.h"
#include "automation/AutRoCollection.h"
#include "command/RoCadsvGroup.h"
#include "command/RoCadsvSchLoop.h"
#include "command/RoCadsvYesNo.h"
#include "database/RoWorkDtb.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "database/RoElemMask.h"
#include "search/RoSch.h"
#include "search/RoSchLoop.h"

class CRoCommand;
class CRoFig;

class CAutRoSvGroup : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoSvGroup)
  DECLARE_DISPATCH_MAP()

 public:
  static constexpr int kMsgCount = 3;

  CAutRoSvGroup();
  ~CAutRoSvGroup() override;

  CadsvGroupParam& rGetGroupParam() { return m_param; }
  CRoWorkDtb& rGetGroupDtb() { return m_dtb; }
  CRoElemMask& rGetGroupMask() { return m_mask; }

  BSTR GetTypeName();
  IDispatch* GetroElemMask();
  LONG GetOperation() { return LONG(m_param.Operation); }
  void SetOperation(LONG v) { m_param.Operation = DWORD(v); }
  LONG GetProcType() { return LONG(m_param.ProcType); }
  void SetProcType(LONG v) { m_param.ProcType = DWORD(v); }
  LONG GetSchLevel() { return LONG(m_param.SchLevel); }
  void SetSchLevel(LONG v) { m_param.SchLevel = DWORD(v); }
  BOOL GetbCutEnable();
  void SetbCutEnable(BOOL v);
  BOOL GetbCutResult();
  IDispatch* GetroGroupDtb();
  BSTR GetMsg(LONG id);
  void SetMsg(LONG id, const char* text);

 private:
  CadsvGroupParam m_param;
  CRoWorkDtb m_dtb;
  CRoElemMask m_mask;
  int m_nCutResult = 1;
  CString m_msg[kMsgCount];
};

class CAutRoSvSchLoop : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoSvSchLoop)
  DECLARE_DISPATCH_MAP()

 public:
  static constexpr int kMsgCount = 6;

  CAutRoSvSchLoop();
  ~CAutRoSvSchLoop() override;

  CadsvSchLoopParam& rGetSchLoopParam() { return m_param; }
  CRoElemMask& rGetSchLoopMask() { return m_mask; }
  CRoSchLoop& rGetSchLoop() { return m_loop; }

  BSTR GetTypeName();
  IDispatch* GetroElemMask();
  LONG GetOperation() { return LONG(m_param.Operation); }
  void SetOperation(LONG v) { m_param.Operation = DWORD(v); }
  LONG GetCondition() { return LONG(m_param.Condition); }
  void SetCondition(LONG v) { m_param.Condition = DWORD(v); }
  double GetErrDist() { return m_loop.GetErrDist(); }
  void SetErrDist(double v) { m_loop.SetErrDist(v); }
  LONG GetOpMode() { return LONG(m_param.OpMode); }
  void SetOpMode(LONG v) { m_param.OpMode = DWORD(v); }
  BOOL mReset();
  BOOL mIsClosed(LONG nLoopIdx);
  LONG mGetDtbNoFixedLoop();
  LONG mGetCountFixedLoop();
  IDispatch* mGetNodeFixedLoop(LONG nLoopIdx);
  VARIANT mGetNodeInfo(IDispatch* NodeRec);
  IDispatch* mGetLoopDtbFixed();
  BSTR GetMsg(LONG id);
  void SetMsg(LONG id, const char* text);
  BOOL mAreaSch(IDispatch* dspFig, LONG nDtbNo, LONG nLayNo, IDispatch* dspPoint, BOOL bDisplay);
  BOOL mSortFixedLoop(LONG nMode);
  LONG mOffsetFixedLoop(LONG nLoopIdx, double dOffset, LONG nDir, LONG nOptions);
  IDispatch* mGetOffsetData(LONG nOffsetIndex);

  // The fixed-loop index at a position: in sorted order while loops are
  // sorted, else the position itself; -1 for a position outside them.
  int FixedIndexAt(LONG nLoopIdx) const;
  // The number of sorted loops.
  int SortFixedLoop();

 private:
  // The contour of the sorted loop at a position; null outside them.
  const CRoElemArray* SortedAt(LONG nLoopIdx) const;
  int SearchRest(CRoFig* pFig, int nDtbNo, int nLayNo, IDispatch* dspPoint);
  // Searches the elements of the layer along or inside the shape, copies the
  // records found (with bSkipFixed those no fixed loop holds) into a
  // temporary store and hands it to then; false when none were copied.
  template <class Shape, class Then>
  bool SearchAndCopy(CRoFig* pFig, int nLayNo, Shape* pShape, bool bSkipFixed, Then then);

  CadsvSchLoopParam m_param;
  CRoSchLoop m_loop;
  CRoElemMask m_mask;
  CRoSch m_sch;
  CString m_msg[kMsgCount];
  CRoElemLoopArray m_sorted;
  std::vector<DWORD> m_sortedElemNo;  // the node's element number of each sorted loop
  std::vector<int> m_order;           // positions: the sorted loops, outlines each followed by its holes
  CRoElemArray m_offset;
};

class CAutRoSvYesNo : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoSvYesNo)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoSvYesNo();
  ~CAutRoSvYesNo() override;

  CadsvYesNoParam& rGetParam() { return m_param; }

  BSTR GetTypeName();
  BSTR GetMsg();
  void SetMsg(const char* text);
  BSTR GetReturnCode();
  void SetReturnCode(const char* text);

 private:
  CadsvYesNoParam m_param;
  CString m_msg;
  CString m_returnCode;
};

// Starting a server from a parameter object. The server reads the object's
// block through a token and writes its results into the object, so the
// object is held (a reference and the token) while the server runs, whatever
// the script releases meanwhile.
namespace brask::aut {
// Starts the server that the parameter object belongs to under the
// launcher, as server nServerID; CRoCommand::LaunchServer's answer, 0 for
// anything that is no parameter object or no launcher.
int LaunchSvCommand(CRoCommand* pLauncher, int nServerID, IDispatch* dspParam);
// Lets go of the parameter objects whose servers under the launcher no
// longer run; the launcher calls it when a server reports its end.
void ReleaseEndedSvCommands(CRoCommand* pLauncher);
// Lets go of every parameter object held for the launcher; called when the
// launcher ends.
void ReleaseSvCommands(CRoCommand* pLauncher);
// The number of parameter objects held, for tests.
size_t HeldSvCommandCount();
}  // namespace brask::aut
