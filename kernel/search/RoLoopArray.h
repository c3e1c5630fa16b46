// CRoLoopArray: an owning, ordered set of loops (outer boundaries, their
// holes, pieces of binds and offsets) that keeps the nesting indices of its
// loops consistent, and nests, binds, sews, offsets, subtracts and writes them.
// Entries may be null during some operations.
#pragma once

#include "geometry/DtArcLineArray.h"
#include "search/RoLoop.h"

class CRoElemLoopArray;
class CRoFig;
class CRoSyncUI;

class CRoLoopArray : public CDtArcLineArray {
  DECLARE_DYNCREATE(CRoLoopArray)

 public:
  CRoLoopArray() = default;
  CRoLoopArray(const CRoLoopArray& src);
  ~CRoLoopArray() override;

  void Serialize(CArchive&) override {}
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // Makes a new empty loop, appends it and returns it.
  CRoLoop* Create() override;

  // ---- container
  int GetCount() const { return GetSize(); }
  CRoLoop* GetDt(int i) const { return static_cast<CRoLoop*>(GetAt(i)); }
  CRoLoop* operator[](int i) const { return GetDt(i); }
  // Puts the pointer in without destroying what was there.
  void SetDt(int i, CRoLoop* loop);
  int AddDt(CRoLoop* loop) { return Add(loop); }
  int AddDt(const CRoLoop& loop);
  void InsertDt(int index, CRoLoop* loop);
  CRoLoopArray& operator=(const CRoLoopArray& src);
  int Find(const CRoLoop* loop) const;
  int FindLoop(const CRoLoop& loop) const;
  // i < 0 destroys every loop; a larger i than the last does nothing.
  void Remove(int i);
  void RemoveAll();
  void RemoveNULL();
  // Removes a loop with its holes, climbing to an enclosing loop that would
  // be left without holes.
  void RemoveEx(int i);
  void Normalize(int i);
  void NormalizeAll();
  int Append(const CRoLoopArray& src);
  int Append(const CRoElemLoopArray& src);

  // ---- queries
  double GetDistance(const DPoint* p, DtLine* nearest, int* index) const;
  int IsOnLine(const DPoint* p) const;
  int IsInSide(const DPoint* p) const { return CDtArcLineArray::IsInSide(p); }
  int GetMaxRect(DRect* rect);
  int GetOutLineCount() const;

  // ---- upkeep
  void ResetInfo(unsigned long mask);
  void SetLoopConditionON(unsigned long outer, unsigned long hole, unsigned long undetermined);
  void SetLoopConditionOFF(unsigned long outer, unsigned long hole, unsigned long undetermined);
  void DebugDraw(int, int, int, int, int) const {}

  // ---- ordering and grouping
  void SortOrder();
  int SortInLoop(const DPoint* p, int option);
  static int FindIndexLoopArray(CRoLoopArray* set, const DPoint* p);
  int SortArrayLocalSearch(int grouped, CRoSyncUI* progress);
  int GetOutLineLoop(CRoLoopArray* dest, int index);

  // ---- nesting
  void CheckPosition(int removeInconsistent, int keepStart);
  void CheckPositionAlone();
  void CheckDir(int recompute, int keepStart);
  int AllIncludeLoop(int check);

  // ---- binding and sewing
  static int LoopBind(CRoLoop* a, CRoLoop* b, CRoLoopArray* out);
  static int LoopBind2(CRoLoop* a, CRoLoop* b, CRoLoopArray* out);
  static int LoopBind2_Div(CRoLoop* loop, CRoLoop* other, int keepOutside, CRoLoopArray* out);
  static int LoopBind2_ElemCross(const DtLine* line, CRoLoop* loop, CDPointArray* points);
  static int LoopBind2_ElemCross(const DtArc* arc, CRoLoop* loop, CDPointArray* points);
  static int LoopBind2_CheckClose(CRoLoop* piece);
  int AddBindLoop(CRoLoopArray* result, int i, int j);
  int CrossLoopBind(const CRoLoopArray* src, double dist, CRoLoop* a, int& ia, CRoLoop* b, int& ib);
  int CrossLoopBind(const CRoLoopArray* src, double dist);
  void LoopSew(int turnToFit);

  // ---- offset
  int Offset(CRoLoopArray* out, double dist, int side, int mode) const;
  int SelfCrossDivide2(CDtArcLine* chain, int d, const CRoLoop* src, double dist, int side);
  int SelfCrossDivide2_Extend(const CDtArcLine* chain, int d, const CRoLoop* src, double dist, int side);
  static int SelfCrossDivide2CheckDir(CRoLoopArray* pieces, int d, int side);
  static int FindBindElem_Extend(const CRoLoop* loop, const CDtLine& line, int k);
  static int FindBindElem_Extend(const CRoLoop* loop, const CDtArc& arc, const DPoint* p, const DPoint* q, int k);

  // ---- boundary subtraction
  int DeleteXor(const CRoLoopArray& first, const CRoLoopArray& second);
  CRoLoop* FindDeleteTargetLoop(const DPoint* p, int* index, int skip, int start);
  static int FindNextPoint(CRoLoop* a, CRoLoop* b, int startElem, double dist, int* vertex, DPoint* point);

  // ---- writing into a drawing
  // The store's record count before writing when a record was written, else 0.
  static int LoopWrite(CDtArcLine* chain, CRoFig* fig, int dtbNo, int joinArcs);
  static int LoopWrite(CDtArcLine* chain, CRoFig* fig, int dtbNo, unsigned long groupNo, int joinArcs);
  // 1 when any loop wrote records.
  int Write(CRoFig* fig, int dtbNo, unsigned long groupNo, int joinArcs);

 private:
  void Swap(int a, int b);
  // Nulls the entry without destroying the loop; the loop.
  CRoLoop* Detach(int i);
  void RemoveAtShift(int r);
};
