// Extension line part: the line from a measured point or line to the
// dimension line, a gap short of the object and an overshoot beyond the
// dimension line, with the construction data that lets its procedure rebuild
// it at paper size after the drawing is zoomed or stretched.
#pragma once

#include <cstdint>

#include "dimension/RoDimEntity.h"
#include "dimension/RoDimEntityProc.h"
#include "elements/DtElem.h"

#pragma pack(push, 1)
struct DimExtLineAttr {
  uint32_t DimAttr;
  uint32_t Reserved;
  uint32_t Version;   // 20
  uint32_t BaseKind;  // 0 point, 1 line
  double Base[4];     // the base line, or the base point in the first two
  double FootX;
  double FootY;
  double ELExtension;  // overshoot beyond the dimension line, paper units
  double ELOffset;     // gap from the object, paper units
};
#pragma pack(pop)
static_assert(sizeof(DimExtLineAttr) == 80);

constexpr uint32_t DIMEXTLINE_VERSION = 20;
// The older layout of the same size, read as version 10.
constexpr uint32_t DIMEXTLINE_VERSION_V2 = 2;
// The float layout of the oldest drawings: the distances as two floats at 64.
constexpr uint32_t DIMEXTLINE_FLOAT_SIZE = 72;

class CRoDimExtLine : public CRoDimEntity {
  DECLARE_DYNCREATE(CRoDimExtLine)

 public:
  CRoDimExtLine();
  explicit CRoDimExtLine(CRoFig* pFig);
  CRoDimExtLine(const CRoDimExtLine& other);
  CRoDimExtLine& operator=(const CRoDimExtLine& other);
  ~CRoDimExtLine() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;
  void ApplyDimInfo() override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  void SetDimAngle(double d) { m_dDimAngle = d; }
  double GetDimAngle() const { return m_dDimAngle; }
  void SetExtAngle(double d) { m_dExtAngle = d; }
  double GetExtAngle() const { return m_dExtAngle; }

  // Builds the line; 1 built, 0 when the dimension line and the base cannot meet.
  int MakeExtLine(const DPoint& base, const DtLine& dimLine, double gap, double ext, const DPoint* pScale);
  int MakeExtLine(const DtLine& base, const DtLine& dimLine, double gap, double ext, const DPoint* pScale);
  int MakeExtLine(const DPoint& base, const DtArc& dimArc, double gap, double ext, const DPoint* pScale);
  int MakeExtLine(const DtLine& base, const DtArc& dimArc, double gap, double ext, const DPoint* pScale);
  int MakeExtLine(const DtLine& dimLine, double gap, double ext, const DPoint* pScale);
  int MakeExtLine(const DtArc& dimArc, double gap, double ext, const DPoint* pScale);

  DPoint GetBasePoint() const;
  DtElement GetBaseElem() const;
  int GetBaseKind() const { return m_nBaseKind; }
  const DPoint& GetFootPoint() const { return m_foot; }
  const DPoint& GetBasePointField() const { return m_base; }
  const DtLine& GetBaseLine() const { return m_baseLine; }
  void SetBasePoint(const DPoint& p) {
    m_nBaseKind = 0;
    m_base = p;
  }
  void SetFootPoint(const DPoint& p) { m_foot = p; }
  void SetBaseLine(const DtLine& l) {
    m_nBaseKind = 1;
    m_baseLine = l;
  }

  int GetExtLineAttr(DimExtLineAttr* pOut);
  int SetExtLineAttr(const DimExtLineAttr& attr);

  // The drawing vector of a paper distance d along angle a under scale (sx, sy).
  static DPoint ScaledVector(double a, double d, const DPoint* pScale);

 private:
  void Defaults();
  void CopyOwn(const CRoDimExtLine& other);
  void ClearBothSides();
  int Store(const DtLine& r);

  int m_nBaseKind = 0;
  DPoint m_base{0.0, 0.0};
  DtLine m_baseLine{};
  DPoint m_foot{0.0, 0.0};
  double m_dDimAngle = 0.0;
  double m_dExtAngle = 90.0;
};

class CRoDimExtLineProc : public CRoDimEntityProc {
  DECLARE_DYNCREATE(CRoDimExtLineProc)

 public:
  CRoDimExtLineProc() = default;
  ~CRoDimExtLineProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                 unsigned long dwFlags) override;
  int Extend(CRoDtbRecord* pRec, const DPoint* p1, const DPoint* p2) override;
  int SetLineAttrRecord(CRoDtbRecord* pRec, const LinAttr* pAttr) override;
  int DtbDelete(CRoDtbRecord* pRec) override;
  int TranslateRecord(CRoDtbRecord* pRec) override;
  int Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  const void* GetExAttr(CRoDtbRecord* pRec) override;
  int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) override;

  // Typed block access: 1 when *pOut is usable.
  virtual int GetExAttr(CRoDtbRecord* pRec, DimExtLineAttr* pOut);
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimExtLineAttr* pAttr);
  using CRoDimEntityProc::SetExAttr;

  // A copy of the hidden twin of a second-side extension line; null for none.
  // The caller deletes it.
  CRoDtbRecord* FindInvisibleExtLine(CRoDtbRecord* pRec);

 private:
  // The vertex of the angular dimension the line belongs to; false for none.
  bool AngularVertex(CRoDtbRecord* pRec, DPoint* pVertex);
  // Reads the block; 1 when it holds construction data. An unreadable block
  // marks the record invalid.
  int ReadConstruction(CRoDtbRecord* pRec, DimExtLineAttr* pAttr);
  void UpdateTwin(CRoDtbRecord* pRec, const DimExtLineAttr& a, const DtLine& line);
};
