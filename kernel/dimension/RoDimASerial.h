// The serial angular dimension: a chain of angular dimensions around one
// vertex on one dimension arc, one per pair of neighbouring rays, optionally
// closed into a circle; and the procedure of its node records.
#pragma once

#include <cstdint>
#include <vector>

#include "dimension/RoDimArc.h"
#include "dimension/RoDimEntityProc.h"
#include "dimension/RoDimension.h"
#include "dimension/RoDimensionProc.h"
#include "elements/DtElem.h"

#pragma pack(push, 1)
struct DimASerialAttr {
  uint32_t DimAttr;
  uint32_t Reserved;
  uint32_t Version;  // 30; 0 without settings
  double Chr[6];     // height, width, spacing, slope, slant, line spacing
  uint8_t ChrAttrBytes[8];
  uint16_t StyleNo;  // the settings word after the character settings
  uint16_t Fpunder;
  uint8_t LinAttrBytes[8];
  uint32_t Attr;
  double TextGapL;
  double ELExtension;
  double ELOffset;
  double DLExtension;
  double DLOffset;
  uint32_t Count;
  uint16_t DigitsZero;
};
#pragma pack(pop)
static_assert(sizeof(DimASerialAttr) == 130);

constexpr uint32_t DIMASERIAL_VERSION = 30;
constexpr unsigned long DIMASERIAL_HEAD = 12;

class CRoDimASerial : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimASerial)

 public:
  CRoDimASerial();
  explicit CRoDimASerial(CRoFig* pFig);
  CRoDimASerial(const CRoDimASerial& other);
  CRoDimASerial& operator=(const CRoDimASerial& other);
  ~CRoDimASerial() override;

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
  using CRoDimension::FindDimEntity;
  using CRoDimension::FindExtLine;
  int AfterReadProc() override;

  // Vertex, flags, draw point.
  void SetPointCenter(const DPoint& p);
  int GetPointCenter(DPoint* pOut) const;
  int IsCW() const { return m_bCW; }
  void SetCWFlag(int b) { m_bCW = b; }
  int IsCircle() const { return m_bCircle; }
  DPoint GetDrawPoint() const { return m_draw; }

  // Elements: the rays in angular order.
  int AddElem(const DPoint& p);
  int AddElem(const DtLine& l);
  int AddElem(const DtElement& e);
  int AddElemAndSort(const DtElement& e, int bSort);
  DtElement GetElem(int i) const;
  int GetElemCount() const { return static_cast<int>(m_elems.size()); }
  int SetElem(int i, const DtElement& e);
  void RemoveElem(int i);
  void RemoveAllElem();
  int SortElem(std::vector<DtElement>& elems) const;
  static int IsEqualElem(const DtElement& a, const DtElement& b);
  int CheckPointPosition(const DtElement& e, int* pPos);
  int CheckPointPosition(const DPoint& p, int* pPos);
  int CheckPointPosition(const DtLine& l, int* pPos);

  // Children.
  int FindDimension(const DPoint& p, POSITION& first, POSITION& second);
  CRoDimEntity* FindDimEntity(int i, unsigned long dwMask);
  CRoDimEntity* FindDimensionLine(int i) { return FindDimEntity(i, DIMATTR_DIMLINE); }
  CRoDimEntity* FindDimText(int i) { return FindDimEntity(i, DIMATTR_TEXT); }
  CRoDimEntity* FindExtLine(int i, int nSide);
  CRoDimEntity* FindExtDimensionLine(int i, int nSide);

  int GetASerialAttr(DimASerialAttr* pOut);
  int SetASerialAttr(const DimASerialAttr& a);

  // Construction and editing.
  int MakeDimension(const DPoint& draw, const DPoint* pScale);
  int MakeDimension(const DPoint& draw, int nMode, const DPoint* pScale);
  int MakeDimension(int nRef, const DPoint& draw, const DPoint* pScale);
  int AddDimension(const DPoint& p);
  int AddDimension(const DtLine& l);
  int AddDimension(const DtElement& e);
  int StretchDimension(POSITION pos, const DtElement& e, int nSide, int bKeepAngles, int bKeepCircle);
  int StretchDimension(POSITION pos, const DPoint& p, int nSide, int bKeepAngles, int bKeepCircle);
  int StretchDimension(POSITION pos, const DtLine& l, int nSide, int bKeepAngles, int bKeepCircle);
  int DeleteDimension(POSITION pos);
  int ModifyDimension(const DPoint& q);
  int ModifyDimension(const DimInfo* pInfo, int bKeepArrows);
  int OptimizeExtLine();
  int OptimizeDimLine();

 protected:
  friend class CRoDimArcProc;
  int SetFirst(POSITION pos);

 private:
  void CopyOwn(const CRoDimASerial& other);
  double ElemAngle(const DtElement& e) const;
  static int IsAngular(const CRoDimEntity* p);
  static int IsLiveAngular(const CRoDimEntity* p);
  CRoDimArc* NewChild(POSITION* pPos, int bHead);
  int BuildChild(CRoDimArc* pChild, POSITION pos, int p, int q, int bCircle, const DPoint* pScale);
  int RemoveChild(POSITION pos);
  void AddElemsUnique(const std::vector<DtElement>& elems);
  void RebuildOrder(std::vector<CRoDimArc*>& order);
  void ReconcileSharedRays();
  void TakeSettingsFromChild();
  void Renumber();
  int FinishEdit();
  int OptimizeSpan(CRoDimArc* S, bool first, bool last, int jointTip, int st, int et, bool* pJointBefore,
                   POSITION next);

  int m_bCircle = 0;
  int m_bCW = 0;
  DPoint m_draw{0, 0};
  DPoint* m_pVertex = nullptr;
  std::vector<DtElement> m_elems;
};

class CRoDimASerialProc : public CRoDimensionProc {
  DECLARE_DYNCREATE(CRoDimASerialProc)

 public:
  CRoDimASerialProc() = default;
  ~CRoDimASerialProc() override = default;

  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int TranslateRecord(CRoDtbRecord* pRec) override;
  const char* GetName(CRoDtbRecord* pRec) const override;
  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  int DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                    int* pHit) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  int GetZoomScale(CRoDtbRecord* pRec, DPoint* pScale) override;
  const void* GetExAttr(CRoDtbRecord* pRec) override;
  int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) override;

  virtual int GetExAttr(CRoDtbRecord* pRec, DimASerialAttr* pOut) const;
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimASerialAttr* pAttr);
  using CRoDimEntityProc::SetExAttr;
};
