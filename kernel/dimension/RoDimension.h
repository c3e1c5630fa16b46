// A whole dimension in memory: its node record and the ordered list of its
// parts, read from and written back to a store as one tree.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxtempl.h"
#include "dimension/RoDimEntity.h"

class CDPointArray;

class CRoDimension : public CRoDimEntity {
  DECLARE_DYNCREATE(CRoDimension)

 public:
  CRoDimension();
  explicit CRoDimension(CRoFig* pFig);
  CRoDimension(const CRoDimension& other);
  CRoDimension& operator=(const CRoDimension& other);
  ~CRoDimension() override;

  void SetModifiedFlag(int bModified, int bRecurse) override;
  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;
  int GetDimInfo(DimInfo* pInfo) override;
  int GetLayNo() override;
  int GetTextRect(DRect* pRect, double* pAngle, CRoFontStyleCtrl* pFonts) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Draw(CRoViewCtrl* pView) override;
  int Move(double dx, double dy) override;
  int Rotate(const DPoint& center, double dDegrees) override;
  int Mirror(const DPoint& p1, const DPoint& p2) override;
  int Zoom(const DPoint& center, double sx, double sy) override;
  using CRoDimEntity::Zoom;
  int Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) override;
  int Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) override;
  int Update(CRoDtbCtrl* pCtrl) override;
  int Delete(CRoDtbCtrl* pCtrl, int bByRecord) override;

  virtual DimInfo* GetDimInfo();
  virtual int GetDimensionCount();
  virtual CRoDimension* FindDimension(int i);
  virtual CRoDimEntity* FindDimEntity(unsigned long dwMask);
  virtual CRoDimEntity* FindDimensionLine() { return FindDimEntity(DIMATTR_DIMLINE); }
  virtual CRoDimEntity* FindExtLine(int nSide);
  virtual CRoDimEntity* FindExtDimensionLine(int nSide);
  virtual CRoDimEntity* FindDimText() { return FindDimEntity(DIMATTR_TEXT); }
  virtual CRoDimEntity* FindLeader() { return FindDimEntity(DIMATTR_LEADER); }
  virtual CRoDimEntity* FindBalloon() { return FindDimEntity(DIMATTR_BALLOON); }
  virtual CRoDimEntity* FindArcMark() { return FindDimEntity(DIMATTR_ARCMARK); }
  virtual CRoDimEntity* FindLeader2() { return FindDimEntity(DIMATTR_LEADER2); }
  virtual CRoDimEntity* FindLeader3() { return FindDimEntity(DIMATTR_LEADER3); }
  virtual int ReadChild();
  virtual int AfterReadProc();
  virtual int SetScaleTipAll(double dScale, int nMode);

  // Children.
  POSITION GetEntHeadPosition() const { return m_list.GetHeadPosition(); }
  POSITION GetEntTailPosition() const { return m_list.GetTailPosition(); }
  POSITION GetEntNextPosition(POSITION pos) const;
  POSITION GetEntPrevPosition(POSITION pos) const;
  POSITION GetEntNextPosition(CRoDimEntity* pEnt) const;
  POSITION GetEntPrevPosition(CRoDimEntity* pEnt) const;
  CRoDimEntity* GetEntNext(POSITION& pos) { return m_list.GetNext(pos); }
  CRoDimEntity* GetEntPrev(POSITION& pos) { return m_list.GetPrev(pos); }
  CRoDimEntity* GetEntAt(POSITION pos) { return m_list.GetAt(pos); }
  CRoDimEntity* GetEntHead() const { return m_list.IsEmpty() ? nullptr : m_list.GetHead(); }
  CRoDimEntity* GetEntTail() const { return m_list.IsEmpty() ? nullptr : m_list.GetTail(); }
  int GetEntCount() const { return static_cast<int>(m_list.GetCount()); }
  POSITION AddEntHead(CRoDimEntity* pEnt, int bApply);
  POSITION AddEntTail(CRoDimEntity* pEnt, int bApply);
  POSITION InsertEntBefore(POSITION pos, CRoDimEntity* pEnt, int bApply);
  POSITION InsertEntAfter(POSITION pos, CRoDimEntity* pEnt, int bApply);
  // Makes the part of a record through the procedure it names.
  CRoDimEntity* AddEntTail(CRoDtbRecord& rec, int bApply);
  POSITION FindEnt(CRoDimEntity* pEnt, POSITION start = nullptr) const { return m_list.Find(pEnt, start); }
  POSITION FindEntIndex(int i) const { return m_list.FindIndex(i); }
  POSITION FindEntNo(unsigned long dwElemNo) const;
  // Filtered iteration: all bits of dwMask set, validity mask nValid (1
  // invalid, 2 delete-next, 4 hidden excluded).
  POSITION GetEntHeadPosition(unsigned long dwMask, int nValid) const;
  POSITION GetEntTailPosition(unsigned long dwMask, int nValid) const;
  CRoDimEntity* GetEntNext(POSITION& pos, unsigned long dwMask, int nValid);
  CRoDimEntity* GetEntPrev(POSITION& pos, unsigned long dwMask, int nValid);
  CRoDimEntity* GetEntHead(unsigned long dwMask, int nValid);
  CRoDimEntity* GetEntTail(unsigned long dwMask, int nValid);
  POSITION FindEnt(unsigned long dwMask, POSITION start, int nValid) const;

  // Settings and values.
  void SetDimInfo(const DimInfo* pInfo);
  int DimValueToString(double dValue, CString* pOut);
  DPoint* GetScale() { return &m_scale; }
  void SetScale(const DPoint& s) { m_scale = s; }
  unsigned long GetKindWord() const { return m_dwKind; }
  void SetKindWord(unsigned long dw) { m_dwKind = dw; }

 protected:
  void RemoveAllEnt();
  // 1 when the part matches the attribute mask and the validity mask.
  static int Matches(const CRoDimEntity* pEnt, unsigned long dwMask, int nValid);
  void NameNode(const char* pszKind);
  int ReadBack(CRoDtbCtrl* pCtrl, int nDtbNo);
  void TakeNewLink(CRoDtbCtrl* pCtrl, int nDtbNo, DWORD dwLast, POSITION from);
  static int ReadChildProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);
  // 1 when rec is the node of pDim or of one of its parents: links that lead
  // back up (a damaged file) would nest the dimension without end.
  static int IsAncestorNode(const CRoDimension* pDim, const CRoDtbRecord& rec);

  unsigned long m_dwKind = 0;
  DimInfo* m_pDimInfo = nullptr;
  DPoint m_scale{1.0, 1.0};
  CTypedPtrList<CPtrList, CRoDimEntity*> m_list;
};

// The outermost dimension node that holds the record (the record itself when
// it is one); 0 when it lies in no dimension or cannot be read.
unsigned long roGetTopLevelDimNode(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo);
// The points ordered along the direction angle + offset, duplicates dropped;
// 0 for an empty input.
int roSortPoint(double dAngle, double dOffset, const CDPointArray* pIn, CDPointArray* pOut);
