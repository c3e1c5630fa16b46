// Linear dimension: the distance between two measured points or lines along
// a direction, drawn as two extension lines, a dimension line with tips, a
// text and optionally a leader and extensions of the dimension line; and the
// procedure of its node records.
#pragma once

#include <cstdint>

#include "dimension/RoDimension.h"
#include "dimension/RoDimensionProc.h"
#include "elements/DtElem.h"

class CRoDimParamText;
class CRoDimLSerial;

#pragma pack(push, 1)
struct DimLineAttr {
  uint32_t DimAttr;
  uint32_t Reserved;
  uint32_t Version;  // 10, or 11 with a leader
  uint32_t Kind1;    // 0 point, 1 line
  double Elem1[4];
  uint32_t Kind2;
  double Elem2[4];
  double PosX;
  double PosY;
  double DimAngle;
  double ExtAngle;
};
#pragma pack(pop)
static_assert(sizeof(DimLineAttr) == 116);

constexpr uint32_t DIMLINE_VERSION = 10;
constexpr uint32_t DIMLINE_VERSION_LEADER = 11;

class CRoDimLine : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimLine)

 public:
  CRoDimLine();
  explicit CRoDimLine(CRoFig* pFig);
  CRoDimLine(const CRoDimLine& other);
  CRoDimLine& operator=(const CRoDimLine& other);
  ~CRoDimLine() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Move(double dx, double dy) override;
  int Rotate(const DPoint& center, double dDegrees) override;
  int Mirror(const DPoint& p1, const DPoint& p2) override;
  int Zoom(const DPoint& center, double sx, double sy) override;
  using CRoDimension::Zoom;
  int Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) override;
  int AfterReadProc() override;

  // Construction: 1 built, 0 rejected.
  int MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& pos, double angle, const DPoint* pScale,
                    CRoDimParamText* pText = nullptr);
  int MakeDimension(const DPoint& p, const DtLine& line, const DPoint& pos, double angle, const DPoint* pScale,
                    CRoDimParamText* pText = nullptr);
  int MakeDimension(const DtLine& line, const DPoint& p, const DPoint& pos, double angle, const DPoint* pScale,
                    CRoDimParamText* pText = nullptr);
  int MakeDimension(const DtLine& line, const DPoint& pos, double angle, const DPoint* pScale,
                    CRoDimParamText* pText = nullptr);
  int MakeDimension(const DtLine& l1, const DtLine& l2, const DPoint& pos, double angle, const DPoint* pScale,
                    CRoDimParamText* pText = nullptr);
  int MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& pos, double angle, const DPoint* pScale,
                    CRoDimParamText* pText = nullptr);

  // Text placement and queries.
  int SetNarrowFlag(const DPoint* pScale);
  int UpdateTextPosition();
  int SetExtDimLine(unsigned long dwSides, unsigned long dwTextSide, double* pLen1, double* pLen2);
  int CheckPointPosition(const DPoint& p, int* pWhere);
  int OptimizeDimLine();

  // Edits: 1 done, 0 refused (nothing changed).
  int StretchDimension(const DtElement& elem, int nSide);
  int StretchDimension(const DPoint& p, int nSide);
  int StretchDimension(const DtLine& line, int nSide);
  int ModifyDimension(const DPoint& p, const DPoint* pOffset);
  int AddLeader(const DPoint& p1, const DPoint& p2, int nMode);
  int AddLeader(const DPoint& p, int nMode) { return AddLeader(p, p, nMode); }
  int RemoveLeader();

  DPoint GetBasePoint(int i);
  DtElement GetBaseElem(int i);
  int GetDimLineAttr(DimLineAttr* pOut);

  const DPoint& GetPosition() const { return m_pos; }
  void SetPosition(const DPoint& p) { m_pos = p; }
  double GetDimAngle() const { return m_dDimAngle; }
  void SetDimAngle(double d) { m_dDimAngle = d; }
  double GetExtAngle() const { return m_dExtAngle; }
  void SetExtAngle(double d) { m_dExtAngle = d; }
  const DtElement& GetElem(int i) const { return i == 0 ? m_elem1 : m_elem2; }
  void SetElem(int i, const DtElement& e) { (i == 0 ? m_elem1 : m_elem2) = e; }

  static void DisableNarrowProc(int bDisable);
  static int IsDisableNarrowProc();
  static unsigned long m_dwStaticFlags;

 protected:
  int SetDimLineAttr(const DimLineAttr& attr);
  int MakeDimension(CRoDimParamText* pText);
  int SortElem(double angle);
  void Defaults();
  void CopyOwn(const CRoDimLine& other);
  // The first part carrying all bits of dwMask that is valid (not invalid, not delete-next).
  CRoDimEntity* FindValid(unsigned long dwMask);
  void TakeStoredFrom(const CRoDimLine& other);

  DPoint m_pos{0.0, 0.0};
  double m_dDimAngle = 0.0;
  double m_dExtAngle = 90.0;
  DtElement m_elem1{};
  DtElement m_elem2{};
};

class CRoDimLineProc : public CRoDimensionProc {
  DECLARE_DYNCREATE(CRoDimLineProc)

 public:
  CRoDimLineProc() = default;
  ~CRoDimLineProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int DtbDelete(CRoDtbRecord* pRec) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  int GetZoomScale(CRoDtbRecord* pRec, DPoint* pScale) override;
  const void* GetExAttr(CRoDtbRecord* pRec) override;
  int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) override;

  virtual int GetExAttr(CRoDtbRecord* pRec, DimLineAttr* pOut);
  virtual int DeleteNode(CRoDimLSerial* pSerial, unsigned long dwElemNo, unsigned long* pUnused);
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimLineAttr* pAttr);
  using CRoDimEntityProc::SetExAttr;

 private:
  // Reads the block for a change; 1 when it may be changed.
  int ReadForChange(CRoDtbRecord* pRec, DimLineAttr* pAttr);
};

// The point of a point element, the start of a line element.
DPoint roDimElemFirstPoint(const DtElement& e);
DtElement roDimPointElem(const DPoint& p);
DtElement roDimLineElem(const DtLine& l);
