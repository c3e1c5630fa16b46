// CRoLoop: one boundary of an area, an arc-line chain with the information
// the area algorithms keep beside it: extent, length, direction, nesting,
// source, state bits and the crossings collected against other loops.
#pragma once

#include "afx/afxtempl.h"
#include "base/roDValue.h"
#include "elements/RoLoopCrossInfo.h"
#include "geometry/DtArcLine.h"
#include "win/wintypes.h"

class CDPointArray;
class CRoDtbRecord;
class CRoElemArray;

class CRoLoop : public CDtArcLine {
  DECLARE_DYNCREATE(CRoLoop)

 public:
  // Bits of the loop flags.
  static constexpr unsigned long kFixOutLoop = 0x1;
  static constexpr unsigned long kNoDistCheck = 0x2;
  static constexpr unsigned long kNoCrossLoopBind = 0x4;
  static constexpr unsigned long kDivide = 0x10;
  static constexpr unsigned long kBindInc = 0x20;
  static constexpr unsigned long kBindSame = 0x40;
  static constexpr unsigned long kFromOpen = 0x80;     // offset from an open chain
  static constexpr unsigned long kBoundOuter = 0x100;  // bound from two outer boundaries
  // Condition bits read by the set operations.
  static constexpr unsigned long kCondKeep = 0x1;
  static constexpr unsigned long kCondNoSew = 0x2;

  CRoLoop();
  CRoLoop(const CRoLoop& src);
  explicit CRoLoop(const CRoDtbRecord& rec);
  explicit CRoLoop(const CRoElemArray& chain);
  ~CRoLoop() override;

  CRoLoop& operator=(const CRoLoop& src);
  CRoLoop& operator=(const CDtArcLine& src);
  CRoLoop& operator=(const CRoElemArray& chain);
  // Equal extents and lengths within the tolerance; the vertices are not compared.
  int operator==(const CRoLoop& other) const;
  int operator!=(const CRoLoop& other) const { return !(*this == other); }
  CRoLoop& operator+=(const DPoint& d);
  CRoLoop& operator-=(const DPoint& d);
  CRoLoop& operator*=(double f);
  CRoLoop& operator/=(double f);

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  int FindCrossElem(const DtEllipse* ellipse, int start, DPoint* points, int* count) const override;
  int FindCrossElem(const DtArc* arc, int start, DPoint* points, int* count) const override;
  int FindCrossElem(const DtLine* line, int start, DPoint* points, int* count) const override;

  // ---- fields
  void GetMaxRect(DRect* rect) const { *rect = m_maxRect; }
  // Null when the extent is empty.
  const DRect* GetMaxRect() const { return IsEmptyRect(m_maxRect) ? nullptr : &m_maxRect; }
  void SetMaxRect(const DRect* rect) { m_maxRect = *rect; }
  // -1 empty extent, 1 the point lies outside, 0 inside or on the border.
  int CheckMaxRect(const DPoint* p) const;
  int IsOutSideMaxRect(const DRect* rect) const;
  void SetLength(double length) { m_dLength = length; }
  double GetLength() const { return m_dLength; }
  int GetDir() const { return m_nDir; }
  void SetDir(int dir) { m_nDir = dir; }
  unsigned long GetCondition() const { return m_dwCondition; }
  void SetCondition(unsigned long c) { m_dwCondition = c; }
  void ConditionON(unsigned long c) { m_dwCondition |= c; }
  void ConditionOFF(unsigned long c) { m_dwCondition &= ~c; }
  int GetInclude() const { return m_nInclude; }
  void SetInclude(int i) { m_nInclude = i; }
  int GetIncludeCount() const { return m_nIncludeCount; }
  void SetIncludeCount(int n) { m_nIncludeCount = n; }
  int GetSrcIndex() const { return m_nSrcIndex; }
  void SetSrcIndex(int i) { m_nSrcIndex = i; }
  unsigned long GetLoopFlags() const { return m_dwLoopFlags; }
  void SetLoopFlags(unsigned long f) { m_dwLoopFlags = f; }
  void LoopFlagsON(unsigned long f) { m_dwLoopFlags |= f; }
  void LoopFlagsOFF(unsigned long f) { m_dwLoopFlags &= ~f; }
  int IsFixOutLoop() const { return (m_dwLoopFlags & kFixOutLoop) ? 1 : 0; }
  int IsNoDistCheck() const { return (m_dwLoopFlags & kNoDistCheck) ? 1 : 0; }
  int IsNoCrossLoopBind() const { return (m_dwLoopFlags & kNoCrossLoopBind) ? 1 : 0; }
  int IsDivide() const { return (m_dwLoopFlags & kDivide) ? 1 : 0; }
  int IsBindInc() const { return (m_dwLoopFlags & kBindInc) ? 1 : 0; }
  int IsBindSame() const { return (m_dwLoopFlags & kBindSame) ? 1 : 0; }
  int IsOutLoop() const { return (m_nDir < 0 || m_nInclude < 0) ? 1 : 0; }
  int IsInLoop() const { return (m_nDir > 0 || m_nInclude > 0) ? 1 : 0; }

  // ---- building and upkeep
  // Builds the loop from a node record and its children; 1, or 0 for a
  // record without store, not a node, or a failed walk.
  int CreateLoop(const CRoDtbRecord& rec);
  static int CreateLoopFunc(DWORD flags, CRoDtbRecord* rec, LONG_PTR data);
  // Bit 0 recomputes the extent, bit 1 the length.
  void ResetInfo(unsigned long mask);
  void Turn();
  void Reset();

  // ---- crossings
  int GetCrossPoint(const DPoint* p, double angle, CDPointArray* points) const;
  int GetCrossPoint(const CRoLoop& other, CDPointArray* points) const;
  int GetCrossPoint(CDPointArray* points) const;
  int AddCrossInfo(CRoLoop* other, int noForOther, int noForThis);
  void DelCrossInfo(int i);
  int GetCrossInfoCount() const { return static_cast<int>(m_crossInfo.GetSize()); }
  const LoopCrossInfo& GetCrossInfo(int i) const { return m_crossInfo[i]; }
  void AppendCrossInfo(const LoopCrossInfo& info) { m_crossInfo.Add(info); }
  void SortCrossInfoLength();
  void SortCrossInfoX();
  static int LoopCrossInfoCompareLength(const void* a, const void* b);
  static int LoopCrossInfoCompareX(const void* a, const void* b);

  // ---- position tests
  int IsInSide(const DPoint* p) const;
  // Mode 0: a boundary point is outside, 1 inside, 2 gives 2.
  int IsInSide(const DPoint* p, int mode) const;
  int IsInSide(const CRoLoop& other) const;
  // 1 inside, 0 outside, 2 crossing or wholly on this boundary.
  int IsInSide2(const CRoLoop& other) const;
  int IsCross(const CRoLoop& other) const;
  void DebugDraw(int, int, int, int) const {}

  static int IsEmptyRect(const DRect& r) { return r.maxX < r.minX ? 1 : 0; }

 private:
  void CopyInfo(const CRoLoop& src);
  int CrossFilter(const DRect& elemRect) const;

  DRect m_maxRect;
  double m_dLength;
  int m_nDir;
  unsigned long m_dwCondition;
  int m_nInclude;
  int m_nIncludeCount;
  int m_nSrcIndex;
  unsigned long m_dwLoopFlags;
  CLoopCrossInfoList m_crossInfo;
};
