// Curve records: polyline records that keep the spline, Bezier or NURBS curve
// they were made from as their "CRoCurveProc" attribute. CRoCurveRec reads and
// writes that attribute and regenerates the polyline; CRoCurveProc keeps the
// curve points in step with the polyline when the record is edited.
#pragma once

#include <cstddef>
#include <cstdint>

#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"

class CRoCurveRec : public CRoDtbRecord {
 public:
#pragma pack(push, 1)
  // The curve attribute: a head, n points and, for NURBS, the NRBS block.
  struct tDTPOLYLINE_EXCURVEATTR {
    uint32_t Version;  // 100
    uint32_t PointCount;
    uint32_t CurveType;  // 0 spline, 1 Bezier, 2 NURBS
    uint32_t Flags;      // 0x1 closed, 0x2 Bezier layout with doubled room
    double Step;
    DPoint Points[1];
  };
  struct tDTPOLYLINE_NURBSATTR {
    uint32_t Size;
    char Sign[4];    // "NRBS"
    uint32_t Flags;  // 0x10 pass points, 0x20 end tangents, 0x40 weights
    uint32_t Reserved;
    uint32_t Order;
    uint32_t KnotCount;
    DPoint StartTangent;
    DPoint EndTangent;
    double Knots[1];
  };
#pragma pack(pop)

  static constexpr uint32_t kVersion = 100;
  static constexpr DWORD kHeadSize = 24;
  static constexpr DWORD kNurbsHeadSize = 56;
  static constexpr uint32_t kNurbsPass = 0x10;
  static constexpr uint32_t kNurbsTangents = 0x20;
  static constexpr uint32_t kNurbsWeights = 0x40;

  CRoCurveRec();
  // Works on the caller's record data (not copied, no store or address).
  explicit CRoCurveRec(DtbRecord* pRec);
  CRoCurveRec(const CRoCurveRec& other);
  ~CRoCurveRec() override = default;
  CRoCurveRec& operator=(const CRoCurveRec& other) = default;

  void InitCurveRec();
  int IsCurveRec() const;
  tDTPOLYLINE_EXCURVEATTR* GetCurveAttr() const;
  // The NURBS block of the attribute (the record's own when null). A block
  // whose size, knots or weights reach beyond the attribute is damage: null.
  tDTPOLYLINE_NURBSATTR* GetNurbsAttr(const tDTPOLYLINE_EXCURVEATTR* pAttr = nullptr) const;
  // Replaces the attribute: its size, -1 for n below 1 or short memory, -2
  // when the record refuses it.
  int SetCurveAttr(int n, const DPoint* pPoints, int nType, uint32_t dwFlags, double dStep,
                   const tDTPOLYLINE_NURBSATTR* pNurbs);
  int GetCurveType() const;
  // Points of the regenerated polyline; -2 no attribute, -3 fewer than 2
  // curve points, -1 the generation failed.
  int MakePolyline();
  // Cubic Bezier control points (malloc'd, freed by the caller); -1 when the
  // curve cannot be converted.
  int MakeBezeir3(DPoint** ppOut, double** ppWeights, const tDTPOLYLINE_EXCURVEATTR* pAttr = nullptr) const;
  int CanConvertToControlPoints() const;

  // The weights of a block with the weight bit, checked against the
  // attribute; null otherwise.
  const double* GetNurbsWeights(const tDTPOLYLINE_EXCURVEATTR* pAttr, const tDTPOLYLINE_NURBSATTR* pNurbs) const;
  // Size of the attribute bytes behind pAttr (0 when it is not the record's).
  DWORD GetCurveAttrSize(const tDTPOLYLINE_EXCURVEATTR* pAttr) const;
  // Checks a NURBS block of an attribute of the given size; null when its
  // counts reach beyond it.
  static const tDTPOLYLINE_NURBSATTR* CheckNurbs(const void* pAttr, DWORD dwSize);
};

class CRoCurveProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CRoCurveProc)

 public:
  CRoCurveProc() = default;
  ~CRoCurveProc() override = default;

  static int GetControlPoint(CRoDtbRecord* pRec, int* pCount, DPoint** ppPoints);
  static int GetKnotNotArray(CRoDtbRecord* pRec, int* pCount, double** ppKnots);

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                 unsigned long dwMode) override;
  const char* GetName(CRoDtbRecord* pRec) const override;
  int CanParm(CRoDtbRecord*) override { return 1; }
  int IsValid(CRoDtbRecord* pRec) override;
  int Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) override;
};
