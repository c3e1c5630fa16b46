// The arc-length dimension: the length of an arc or a whole circle, shown on a
// dimension arc beside it with two extension lines and an arc text; and the
// procedure of its node records.
#pragma once

#include <cstdint>

#include "dimension/RoDimEntityProc.h"
#include "dimension/RoDimension.h"
#include "dimension/RoDimensionProc.h"
#include "elements/DtElem.h"
#include "geometry/DtArc.h"
#include "geometry/DtPoint.h"

#pragma pack(push, 1)
struct DimArcLenAttr {
  uint32_t DimAttr;
  uint32_t Reserved;
  uint32_t Version;  // 10, or 11 for a whole circle
  double CenterX;
  double CenterY;
  double Radius;
  double Start;
  double End;
  uint16_t Flags;
  uint32_t Mode;  // 1 parallel, 2 radial, 3 whole circle
};
#pragma pack(pop)
static_assert(sizeof(DimArcLenAttr) == 58);

constexpr uint32_t DIMARCLEN_VERSION = 10;
constexpr uint32_t DIMARCLEN_VERSION_CIRCLE = 11;

// The points at an arc's start and end angles, whole circles included.
inline void roArcLenEnds(const DtArc& a, DPoint* pStart, DPoint* pEnd) {
  const CDtArc c(a);
  *pStart = c.GetPoint(a.start);
  *pEnd = c.GetPoint(a.end);
}

class CRoDimArcLen : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimArcLen)

 public:
  CRoDimArcLen();
  explicit CRoDimArcLen(CRoFig* pFig);
  CRoDimArcLen(const CRoDimArcLen& other);
  CRoDimArcLen& operator=(const CRoDimArcLen& other);
  ~CRoDimArcLen() override;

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

  // Accessors.
  CDtPoint GetDrawPoint() const { return CDtPoint(m_draw); }
  CDtArc GetOrgArc() const { return CDtArc(m_org); }
  const DtArc* GetDimArc() const { return m_pDimArc; }
  int IsCW() const { return m_bCW; }
  int GetType() const { return m_nType; }

  // Construction.
  void SetDimArc(const DtArc& arc);
  int MakeDimension(int nMode, const DtArc& arc, const DPoint& pick, const DPoint* pScale);
  int UpdateTextPosition();
  int OptimizeDimLine();
  int CheckPointPosition(const DtElement& e, int* pWhere) const;
  int CheckPointPosition(const DPoint& p, int* pWhere) const;
  // Extension pieces of the dimension line; angles in degrees.
  int SetExtDimLine(unsigned long dwMake, unsigned long dwText, const double* pAngle1, const double* pAngle2);

  // Editing.
  int StretchDimension(const DtElement& e, int nSide);
  int StretchDimension(const DPoint& p, int nSide);
  int ModifyDimension(const DPoint& pos, const double* pRatio);

  // Stored block.
  int GetDimArcLenAttr(DimArcLenAttr* pOut) const;

 protected:
  int SetDimArcLenAttr(const DimArcLenAttr& a);

 private:
  void CopyOwn(const CRoDimArcLen& other);
  void FreeDimArc();
  // The first part holding all of dwMask that has no delete-next mark (nValid 2), or that is also valid (3).
  CRoDimEntity* FirstWith(unsigned long dwMask, int nValid = 2) const;
  // Drops the parts of an earlier construction: stored ones are marked delete-next, others deleted.
  void DropParts();
  void ConvertOldText(CRoDimEntity* mark, CRoDimEntity* text);
  int MakeExtLineOf(int bSecond, const DPoint& base, const DtLine* pChord, DtArc* pD, const DimInfo& info,
                    const DPoint& scale);
  int ExtPieceSide(int bSecond, unsigned long dwMake, unsigned long dwText, const double* pAngle, CRoDimEntity* pMain,
                   const DtArc& D, double dDefault, const DimInfo& info);
  int ModifyParallel(const DtArc& D, const DPoint& pos);
  int ModifyRadial(const DtArc& D, const DPoint& pos, double k);

  DPoint m_draw{0, 0};
  DtArc m_org{};
  DtArc* m_pDimArc = nullptr;
  int m_bCW = 0;
  int m_nType = 1;
};

class CRoDimArcLenProc : public CRoDimensionProc {
  DECLARE_DYNCREATE(CRoDimArcLenProc)

 public:
  CRoDimArcLenProc() = default;
  ~CRoDimArcLenProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  int GetZoomScale(CRoDtbRecord* pRec, DPoint* pScale) override;
  const void* GetExAttr(CRoDtbRecord* pRec) override;
  int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) override;

  // Typed block access: 1 when the block is usable (a block marked invalid
  // counts, with only its word filled).
  virtual int GetExAttr(CRoDtbRecord* pRec, DimArcLenAttr* pOut);
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimArcLenAttr* pAttr);
  using CRoDimEntityProc::SetExAttr;

 private:
  // Reads the block of a record about to be transformed; 0 when the measured
  // arc is not to be touched (an unreadable block is marked).
  int ReadForTransform(CRoDtbRecord* pRec, DimArcLenAttr* pAttr);
};
