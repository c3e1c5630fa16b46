// The loop search of a drawing: traces a closed boundary through the
// drawing's elements, picked one by one or followed automatically, and fixes
// each finished loop as a node "BaseModule::SchLoop" with the pieces as its
// children in the fixed-loop store. The trace lives in a CRoSchLoopDtb; the
// neighbours of an element are found with a borrowed hit search; the area
// search from a click point is an embedded CRoSchArea.
// Element finding is in RoSchLoopFind.cpp, the fixed loops' queries in
// RoSchLoopFixed.cpp, the area and outline searches in RoSchLoopArea.cpp.
#pragma once

#include <cstdint>

#include "afx/afxcoll.h"
#include "base/roDValue.h"
#include "database/RoFigBase.h"
#include "database/RoWorkDtb.h"
#include "search/RoSchArea.h"
#include "search/RoSchLoopDtb.h"
#include "win/wintypes.h"

class CDPointArray;
class CDtPolyLine;
class CRoSyncUI;
class CRoDtb;
class CRoElemMask;
class CRoDtbRecord;
class CRoElemArray;
class CRoLoop;
class CRoSch;
struct DtbRecord;
struct LinAttr;

// The 56 bytes of the "BaseModule::SchLoopNode" attribute.
struct SchLoopNodeInfo {
  int32_t dir;
  uint32_t flags;  // 0x40000 closed, 0x80000 fixed across the start
  DRect rect;
  double length;
  double area;
};
static_assert(sizeof(SchLoopNodeInfo) == 56, "SchLoopNodeInfo is 56 bytes");

class CRoSchLoop : public CRoFigObject {
  DECLARE_DYNCREATE(CRoSchLoop)

 public:
  static constexpr const char* kNodeName = "BaseModule::SchLoop";
  static constexpr const char* kNodeAttrName = "BaseModule::SchLoopNode";
  static constexpr uint32_t kNodeClosed = 0x40000;
  static constexpr uint32_t kNodeJoinStart = 0x80000;

  CRoSchLoop();
  ~CRoSchLoop() override;
  CRoSchLoop(const CRoSchLoop&) = delete;
  CRoSchLoop& operator=(const CRoSchLoop&) = delete;

  void Serialize(CArchive&) override {}
  void SetFig(CRoFig* pFig) override;
  int FigClose(CRoFig* pFig) override;

  // Lifecycle and settings.
  int SetSch(CRoSch* pSch);
  CRoSch* GetSch() const { return m_pSch; }
  int Reset();
  int Init(CRoSch* pSch, unsigned long condition, double errDist);
  int Sleep(unsigned long);
  int Resume(unsigned long);
  static int SchElemEntryCheckFunc(CRoSch* pSch, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec);
  void SetErrDist(double d) { m_loopDtb.SetErrDist(d); }
  double GetErrDist() const { return m_loopDtb.GetErrDist(); }
  int IsZERO(double v) const { return m_loopDtb.IsZERO(v); }
  void SetCondition(unsigned long c) { m_loopDtb.SetCondition(c); }
  unsigned long GetCondition() const { return m_loopDtb.GetCondition(); }
  int GetLastElem(CRoDtbRecord* pOut) const { return m_loopDtb.GetLastElem(pOut); }
  void SetJointCloseRect(int on) { m_jointRect = on; }
  CRoSchLoopDtb* GetSchLoopDtb() { return &m_loopDtb; }
  CRoWorkDtb* GetFixedDtb() { return &m_fixedDtb; }
  CRoSchArea* GetSchArea() { return &m_area; }

  // Node records of fixed loops.
  int NodeBegin(unsigned long* pAddress, int dir, unsigned long flags, const DRect* rect, double length, double area,
                int option);
  int NodeEnd();
  unsigned long WriteDtbFix(int layNo, const CRoLoop& loop, const LinAttr* pAttr, int option);
  unsigned long WriteDtbFix(int layNo, CRoElemArray& elems, const LinAttr* pAttr, int value);
  int IsClosed(int index);

  // Interactive operations.
  int StartPointAdd(int layNo, const DPoint* p) { return m_loopDtb.StartPointAdd(layNo, p); }
  int PassPointAdd(int layNo, const DPoint* p) { return m_loopDtb.PassPointAdd(layNo, p); }
  int EndPointAdd(int layNo, const DPoint* p) { return m_loopDtb.EndPointAdd(layNo, p); }
  int ElemAdd(const DPoint* p, CRoDtbRecord* rec, int linkValue, int autoFlag);
  int OperationGo();
  int OperationFindForward(int linkValue);
  int OperationBack(int count) { return m_loopDtb.ElemBack(count, 1); }
  int OperationFixed(int mode, int close, int kind) { return OperationFixed2(mode, close, kind, nullptr); }
  int OperationFixed2(int mode, int close, int kind, int* pAddress);
  int IsEnableMenuFixed(int, int lineRule);
  int IsEnableMenuBack();
  int IsEnableMenuEndPoint();

  // Element finding.
  int LoopSchElem(const CRoDtbRecord& rec);
  int LoopSchElemCheckCrossRec(const CRoDtbRecord& rec);
  // The one element going on from rec's end: 1 (in pOut), 0 none, -1 more
  // than one, -2 rec is crossed by another element (a blocked trace).
  int LoopElemFindEx(const CRoDtbRecord& rec, CRoDtbRecord* pOut);
  int LoopElemFind(const CRoDtbRecord& rec, CRoDtbRecord* pOut) { return LoopElemFindEx(rec, pOut) == 1 ? 1 : 0; }
  int LoopElemFindForward(CRoDtbRecord* pOut);
  int LoopElemFindReverseConnect(const CRoDtbRecord& picked, CDWordArray* pList);

  // Area and outline searches.
  int AreaSch(CRoFig* pFig, int dtbNo, int layNo, const DPoint* pt);
  int AreaSch2(CRoFig* pFig, int dtbNo, int layNo, const DPoint* pt, int kind);
  // The outlines of the targets of dtbNo, fixed as loops: 2 when any was
  // fixed. With a progress, the targets done are stepped and a stop asked
  // for ends the search with kStoppedSearch, the fixed loops as before it.
  static constexpr int kStoppedSearch = -6;
  int OutLineSch(CRoFig* pFig, int dtbNo, int layNo, int kind, int rectFallback, CRoSyncUI* pProgress = nullptr);
  int AreaGo();
  int JointCloseRect();

  // Inside tests and crossing points against a fixed loop.
  struct SortByPolyLineInfo {
    DPoint point;
    double position;
  };
  static int GetElemMidPoint(const CRoDtbRecord& rec, DPoint* p);
  static int CheckLoopInSide(const CRoDtbRecord& node, const DPoint* p);
  static int CheckLoopInSide(const CRoDtbRecord& node, const CRoDtbRecord& elem);
  static int InSideRecFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);
  static int GetCrossPoint(const CRoDtbRecord& node, const CRoDtbRecord& elem, CDPointArray* pts);
  static int GetCrossPointFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);
  static int SortCrossPointArray(const CRoDtbRecord& elem, CDPointArray* pts);
  static int SortByPolyLine(const CDtPolyLine& poly, CDPointArray* pts, SortByPolyLineInfo* work);
  static int LoopInsideSch(CRoWorkDtb* pOut, const CRoDtbRecord& node, int mode, int dtbNo, CRoElemMask* pMask);
  static int LoopInsideSchFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);

  // Deleting and exchanging the drawing's elements inside a loop.
  static int DeleteLoopInside(CRoDtbRecord* node, int mode, int dtbNo, const CRoElemMask* mask);
  static int EchgLoopInside(CRoDtbRecord* node, int mode, int dtbNo, const CRoElemMask* mask, int pen, int color,
                            int lineStyle);
  static int DeleteLoopInside(CRoWorkDtb* store, int mode, int dtbNo, const CRoElemMask* mask);
  static int EchgLoopInside(CRoWorkDtb* store, int mode, int dtbNo, const CRoElemMask* mask, int pen, int color,
                            int lineStyle);
  // kStoppedSearch when the progress asked to stop (the store partly thinned).
  int DeleteCurLoopInside(int mode, int dtbNo, const CRoElemMask* mask, CRoSyncUI* pProgress = nullptr,
                          int progressBase = 0);
  static int DeleteLoopInsideFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);
  static int EchgLoopInsideFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);
  static int DeleteLoopAllInsideFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);
  static int EchgLoopAllInsideFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);
  static int DeleteCurLoopInsideFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);

  // Fixed loops.
  int GetDtbNoFixedLoop() const;
  int GetDtbNoCurLoop() const;
  int GetCountFixedLoop();
  int GetNodeFixedLoop(int index, CRoDtbRecord* pRec);
  int FindFixedLoop(const DRect* rect, double length, double area, CRoDtbRecord* pOut);
  // 1 when the record carries the loop-node attribute with its data (name
  // compared over 32 characters); each non-null output gets its field.
  static int GetNodeInfoEx(const CRoDtbRecord* rec, int* dir, unsigned long* flags, DRect* rect, double* length,
                           double* area);
  static int GetNodeInfoEx(const CRoDtbRecord* rec, int* dir, unsigned long* flags, DRect* rect, double* length) {
    return GetNodeInfoEx(rec, dir, flags, rect, length, nullptr);
  }
  static int GetNodeInfo(const CRoDtbRecord* rec, int* dir, int* closed, DRect* rect, double* length);
  static int ResetLoopMaxRect(CRoWorkDtb* pStore);
  static int GetLoopNodeLayNo(const CRoDtbRecord& node);
  static int GetCountFixedLoopFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);
  static int GetNodeFixedLoopFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);
  static int FindFixedLoopFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);
  static int ResetLoopMaxRectFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);
  static int LoopInsideSchFunc2(DWORD, CRoDtbRecord* pRec, LONG_PTR lData);

 private:
  // The drawing record a piece was cut from (through the trace's base link
  // when the piece is one of the trace's records).
  bool SourceOf(const CRoDtbRecord& rec, bool viaLink, int* pDtbNo, int* pElemNo) const;
  bool SkipCandidate(const CRoDtbRecord& rec, int ownDtb, int ownElem, const SchElem& hit, CRoDtbRecord* pOut);
  bool CurEndsAtFirstPoint();
  void CopyPieces(int kind, bool closed);

  CRoSch* m_pSch = nullptr;
  CRoWorkDtb m_fixedDtb;
  CRoSchLoopDtb m_loopDtb;
  int m_jointRect = 0;
  CRoSchArea m_area;
};
