// The serial arc-length dimension: a chain of arc-length dimensions along one
// measured arc on one dimension arc, one per pair of neighbouring value
// points, optionally closed; and the procedure of its node records.
#pragma once

#include <vector>

#include "dimension/RoDimASerial.h"
#include "dimension/RoDimArcLen.h"
#include "dimension/RoDimension.h"
#include "elements/DtElem.h"

class CRoDimALSerial : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimALSerial)

 public:
  CRoDimALSerial();
  explicit CRoDimALSerial(CRoFig* pFig);
  CRoDimALSerial(const CRoDimALSerial& other);
  CRoDimALSerial& operator=(const CRoDimALSerial& other);
  ~CRoDimALSerial() override;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) override;
  int Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) override;
  int Delete(CRoDtbCtrl* pCtrl, int bRemoveChildren) override;
  int GetDimensionCount() override;
  CRoDimension* FindDimension(int i) override;
  using CRoDimension::FindArcMark;
  using CRoDimension::FindDimensionLine;
  using CRoDimension::FindDimEntity;
  using CRoDimension::FindExtLine;
  int AfterReadProc() override;

  // State.
  int IsClosed() const { return m_bClosed; }
  int IsCW() const { return m_bCW; }
  int GetType() const { return m_nType; }
  DPoint GetDrawPoint() const { return m_draw; }
  const DtArc* GetOrgArc() const { return m_pOrg; }
  const DtArc* GetDimArc() const { return m_pDimArc; }
  void SetOrgArc(const DtArc& arc);
  void SetDimArc(const DtArc& arc);

  // Value points.
  int AddElem(const DPoint& p);
  int AddElem(const DtLine& l);
  int AddElem(const DtArc& a);
  int AddElem(const DtElement& e);
  DtElement GetElem(int i) const;
  int GetElemCount() const { return static_cast<int>(m_elems.size()); }
  int SetElem(int i, const DtElement& e);
  void RemoveElem(int i);
  void RemoveAllElem();
  int SortElem(std::vector<DtElement>& elems) const;
  static int IsEqualElem(const DtElement& a, const DtElement& b) { return CRoDimASerial::IsEqualElem(a, b); }

  // Spans.
  CRoDimEntity* FindDimEntity(int i, unsigned long dwMask);
  CRoDimEntity* FindDimensionLine(int i) { return FindDimEntity(i, DIMATTR_DIMLINE); }
  CRoDimEntity* FindExtLine(int i, int bSecond);
  CRoDimEntity* FindArcMark(int i) { return FindDimEntity(i, DIMATTR_ARCMARK); }
  int CheckPointPosition(const DtElement& e, int* pWhere);
  int CheckPointPosition(const DPoint& p, int* pWhere);
  int CheckPointPosition(const DtLine& l, int* pWhere);
  int FindDimension(const DPoint& p, POSITION& first, POSITION& second);

  // Construction.
  int MakeDimension(int nMode, const DPoint& draw, const DPoint* pScale);
  int MakeDimension(int nMode, const DPoint& draw, int nLineMode, const DPoint* pScale);
  int AddDimension(const DtElement& e);
  int AddDimension(const DPoint& p);
  int AddDimension(const DtLine& l);
  int OptimizeExtLine();
  int OptimizeDimLine();

  // Editing.
  int StretchDimension(POSITION pos, const DtElement& e, int bStart, int bRotate, int bKeepClosed);
  int StretchDimension(POSITION pos, const DPoint& p, int bStart, int bRotate, int bKeepClosed);
  int StretchDimension(POSITION pos, const DtLine& l, int bStart, int bRotate, int bKeepClosed);
  int DeleteDimension(POSITION pos);
  int ModifyDimension(const DimInfo& info, int bKeepTips);
  int ModifyDimension(const DPoint& q);

 protected:
  int AddElemAndSort(const DtElement& e, int bSort);
  int SetFirst(POSITION pos);

 private:
  void CopyOwn(const CRoDimALSerial& other);
  void FreeArcs();
  double ElemAngle(const DtElement& e) const;
  double StartAngle(const DtElement& e) const;
  bool IsWholeCircle() const;
  static bool IsSpan(const CRoDimEntity* p);
  static bool IsLiveSpan(const CRoDimEntity* p);
  DtArc SpanArc(double start, double end) const;
  int BuildSpan(CRoDimArcLen* span, const DtArc& arc, int nMode, POSITION pos);
  // Both forms of MakeDimension up to the tidying: the spans built; 0 on failure.
  int MakeSpans(int nMode, const DPoint& draw, const DPoint* pScale);
  void TakeFromSpan(CRoDimArcLen* span, bool withMode);
  int OrderSpans();
  void RepairJoints();
  void RefreshSettings();
  void SettleFirst();
  int Finish();
  int StretchSpan(POSITION pos, const DtElement& e, int bStart, int bRotate, int bKeepClosed);
  int MoveSpans(const DPoint& q);
  int StretchOther(CRoDimArcLen* C, CRoDimEntity* D, const DtArc& O, const DtArc& N, int bStart, int bRotate,
                   int bKeepClosed, int f);

  int m_bClosed = 0;
  int m_bCW = 0;
  DPoint m_draw{0, 0};
  DtArc* m_pOrg = nullptr;
  DtArc* m_pDimArc = nullptr;
  std::vector<DtElement> m_elems;
  int m_nType = 1;
};

class CRoDimALSerialProc : public CRoDimASerialProc {
  DECLARE_DYNCREATE(CRoDimALSerialProc)

 public:
  CRoDimALSerialProc() = default;
  ~CRoDimALSerialProc() override = default;

  const char* GetName(CRoDtbRecord* pRec) const override;
  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
};
