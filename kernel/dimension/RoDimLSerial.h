// Serial linear dimension: distances measured one after the other along one
// direction between ordered value elements (points or lines), each span a
// linear dimension sharing its extension lines with its neighbours; and the
// procedure of its node records.
#pragma once

#include <cstdint>
#include <vector>

#include "dimension/RoDimLine.h"
#include "dimension/RoDimensionProc.h"
#include "elements/DtElem.h"

#pragma pack(push, 1)
// The settings in compact form; the character and line attributes are kept as
// bytes because the block is packed.
struct DimLSerialAttr {
  uint32_t DimAttr;
  uint32_t Reserved;
  uint32_t Version;  // 30; 1, 2 and 10 older; 0 without settings
  uint8_t CharInfo[56];
  uint16_t Word68;
  int16_t Fpunder;
  uint8_t LineAttr[8];
  uint32_t Attr;
  double TextGapL;
  double ELExtension;
  double ELOffset;
  double DLExtension;
  double DLOffset;
  uint32_t PartCount;
  int16_t DigitsZero;
};
#pragma pack(pop)
static_assert(sizeof(DimLSerialAttr) == 130);

constexpr uint32_t DIMLSERIAL_VERSION = 30;
constexpr uint32_t DIMLSERIAL_HEAD_SIZE = 12;

class CRoDimLSerial : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimLSerial)

 public:
  CRoDimLSerial();
  explicit CRoDimLSerial(CRoFig* pFig);
  CRoDimLSerial(const CRoDimLSerial& other);
  CRoDimLSerial& operator=(const CRoDimLSerial& other);
  ~CRoDimLSerial() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) override;
  int Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) override;
  int AfterReadProc() override;
  int GetDimensionCount() override;
  CRoDimension* FindDimension(int i) override;
  using CRoDimension::FindDimensionLine;
  using CRoDimension::FindDimEntity;
  using CRoDimension::FindDimText;
  using CRoDimension::FindExtDimensionLine;
  using CRoDimension::FindExtLine;

  // Parts of the i-th live span.
  CRoDimEntity* FindDimEntity(int i, unsigned long dwMask);
  CRoDimEntity* FindDimText(int i) { return FindDimEntity(i, DIMATTR_TEXT); }
  CRoDimEntity* FindDimensionLine(int i) { return FindDimEntity(i, DIMATTR_DIMLINE); }
  CRoDimEntity* FindExtLine(int i, int nSide);
  CRoDimEntity* FindExtDimensionLine(int i, int nSide);
  int CheckPointPosition(const DPoint& p, int* pWhere);
  int FindDimension(const DPoint& p, POSITION& first, POSITION& second);

  // Value elements.
  int AddElem(const DPoint& p);
  int AddElem(const DtLine& l);
  int AddElem(const DtElement& e);
  int AddElemAndSort(const DtElement& e, int bSort);
  DtElement GetElem(int i) const;
  int SortElem(std::vector<DtElement>& elems);
  static int SortElem(std::vector<DtElement>& elems, double dAngle, double dExtAngle, const DPoint* pScale);
  int GetElemCount() const { return static_cast<int>(m_elems.size()); }
  int SetElem(int i, const DtElement& e);
  void RemoveElem(int i);
  void RemoveAllElem() { m_elems.clear(); }
  DPoint GetDrawPoint() const { return m_pos; }
  double GetDimAngle() const { return m_dDimAngle; }
  double GetExtAngle() const { return m_dExtAngle; }
  void SetExtAngle(double d) { m_dExtAngle = d; }
  static int IsEqualElem(const DtElement& a, const DtElement& b);

  int GetLSerialAttr(DimLSerialAttr* pOut);

  // Construction.
  int MakeDimension(const DPoint& pos, double angle, double oblique, int nMode, const DPoint* pScale);
  int MakeDimension(const DPoint& pos, double angle, const DPoint* pScale);
  int MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& pos, double angle, const DPoint* pScale,
                    CRoDimParamText* pText);
  int MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& pos, double angle, const DPoint* pScale,
                    CRoDimParamText* pText);
  int AddDimension(const DtElement& e, CRoDimParamText* pText);
  int AddDimension(const DPoint& p, CRoDimParamText* pText);
  int AddDimension(const DtLine& l, CRoDimParamText* pText);
  int OptimizeExtLine();
  int OptimizeDimLine();

  // Edits: 1 done, 0 refused; a refusal part-way leaves the dimension as it was.
  int StretchDimension(POSITION at, const DtElement& e, int nSide, int bShift);
  int StretchDimension(POSITION at, const DPoint& p, int nSide, int bShift);
  int StretchDimension(POSITION at, const DtLine& l, int nSide, int bShift);
  int ModifyDimension(const DPoint& p);
  int ModifyDimension(const DimInfo& info, int bArrows);
  int AddLeader(POSITION at, const DPoint& p1, const DPoint& p2, int nMode);
  int AddLeader(POSITION at, const DPoint& p, int nMode) { return AddLeader(at, p, p, nMode); }
  int RemoveLeader(POSITION at);
  static void LineToPoint(CRoDimLSerial* pDim);

  // One-sided-arrow form (bit 0x400): one span from a measured element to the
  // position point, an arrow at the measured end only, the text showing the
  // distance from a reference line to the measured element.
  int MakeDimSArrow(const DtLine& ref, const DtElement& measured, const DPoint& pos, double angle,
                    const DPoint* pScale, CRoDimParamText* pText);
  // Mode bit 0: 0 the measured element follows p, 1 the position point; bit 2
  // lets p beyond an end of the span choose the end.
  int StretchDimSArrow(const DPoint& p, int nMode);
  // The index (0 or 1) of the measured value element and its point; -1 when not in the form.
  int GetMesPointIndex(DPoint* pPoint) const;
  int UpdateTextPosSArrow();

 protected:
  int SetLSerialAttr(const DimLSerialAttr& attr);
  // A new span for elements a and b appended (or placed at pos) and built; null when it cannot be built.
  CRoDimLine* AddSpan(const DtElement& a, const DtElement& b, CRoDimParamText* pText);
  CRoDimLine* LiveSpan(CRoDimEntity* p) const;
  // The value elements again from the live spans, in order.
  void RebuildElemsFromSpans();
  // The stretch itself; it may stop part-way, so it runs on a copy first.
  int StretchSpans(POSITION at, const DtElement& e, int nSide, int bShift);
  void Defaults();
  // The single live span of the one-sided form; null otherwise.
  CRoDimLine* SArrowSpan() const;
  // The reference line of a rebuild of the one-sided form: through the measured point offset by the text's value.
  DtLine SArrowReference(const CRoDimParamText& text, int m, const DPoint& measured) const;
  // Takes over T's construction and parts; the old parts are marked to go.
  void TakeOver(CRoDimLSerial& T);

  DPoint m_pos{0.0, 0.0};
  double m_dDimAngle = 0.0;
  double m_dExtAngle = 90.0;
  std::vector<DtElement> m_elems;
};

class CRoDimLSerialProc : public CRoDimensionProc {
  DECLARE_DYNCREATE(CRoDimLSerialProc)

 public:
  CRoDimLSerialProc() = default;
  ~CRoDimLSerialProc() override = default;

  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int TranslateRecord(CRoDtbRecord* pRec) override;
  const char* GetName(CRoDtbRecord* pRec) const override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  int GetZoomScale(CRoDtbRecord* pRec, DPoint* pScale) override;
  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  const void* GetExAttr(CRoDtbRecord* pRec) override;
  int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) override;

  virtual int GetExAttr(CRoDtbRecord* pRec, DimLSerialAttr* pOut) const;
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimLSerialAttr* pAttr);
  using CRoDimEntityProc::SetExAttr;
};
