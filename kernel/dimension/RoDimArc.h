// The angular dimension: the angle between two legs that meet at a vertex,
// shown as a dimension arc centred on the vertex with two extension lines,
// arrows and the angle text; and the procedure of its node records.
#pragma once

#include <cstdint>
#include <cstring>

#include "dimension/RoDimEntityProc.h"
#include "dimension/RoDimension.h"
#include "dimension/RoDimensionProc.h"
#include "elements/DtElem.h"
#include "geometry/DtPoint.h"

class CRoDimASerial;

#pragma pack(push, 1)
struct DimArcAttr {
  uint32_t DimAttr;
  uint32_t Reserved;
  uint32_t Version;  // 11, or 10 without reference flags
  uint32_t Kind1;    // 0 point, 1 line
  double Elem1[4];   // a line as start, end; a point as x, y, 0, 0
  uint32_t Kind2;
  double Elem2[4];
  double Vertex[2];
  uint32_t RefFlags;  // version 11 only
};
#pragma pack(pop)
static_assert(sizeof(DimArcAttr) == 104);

constexpr uint32_t DIMARC_VERSION = 11;
constexpr uint32_t DIMARC_VERSION_NOREF = 10;
constexpr uint32_t DIMARC_VERSION_OLD = 1;
constexpr unsigned long DIMARC_SIZE_NOREF = 100;

class CRoDimArc : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimArc)

 public:
  CRoDimArc();
  explicit CRoDimArc(CRoFig* pFig);
  CRoDimArc(const CRoDimArc& other);
  CRoDimArc& operator=(const CRoDimArc& other);
  ~CRoDimArc() override;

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
  CDtPoint GetCenter() const;
  void SetPointCenter(const DPoint& p) { m_vertex = p; }
  CDtPoint GetDrawPoint() const;
  int IsCW() const { return m_bCW; }
  void SetCircle(const DPoint& center, double dRadius, int bCW);
  const DtElement& GetElem(int nSide) const { return nSide == 0 ? m_elem1 : m_elem2; }
  // Replaces a leg's element (side 0 the first) and marks the dimension modified.
  void SetElem(int nSide, const DtElement& e) {
    (nSide == 0 ? m_elem1 : m_elem2) = e;
    m_bModified = 1;
  }
  unsigned long GetRefFlags() const { return m_dwRef; }
  static double GetInteriorAngle(const DtArc& arc);
  DPoint GetBasePoint(int nSide) const;
  DtElement GetBaseElem(int nSide) const;
  DPoint GetThroughPoint(int nSide) const;
  int GetDimArcAttr(DimArcAttr* pOut) const;

  static void DisableNarrowProc(int bDisable);
  static int IsDisableNarrowProc();
  static unsigned long m_dwStaticFlags;

  // Construction from legs, a vertex and a draw point.
  int MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& vertex, const DPoint& draw, const DPoint* pScale);
  int MakeDimension(const DPoint& p1, const DtLine& l2, const DPoint& vertex, const DPoint& draw, const DPoint* pScale);
  int MakeDimension(const DtLine& l1, const DPoint& p2, const DPoint& vertex, const DPoint& draw, const DPoint* pScale);
  int MakeDimension(const DtLine& l1, const DtLine& l2, const DPoint& draw, const DPoint* pScale);
  int MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& vertex, const DPoint& draw,
                    const DPoint* pScale);
  int MakeDimension(int nMode, const DtLine& line, const DPoint& draw, const DPoint* pScale);
  int GetForm() const;
  int CheckPointPosition(const DtElement& e, int* pPos) const;
  int CheckPointPosition(const DPoint& p, int* pPos) const;
  int CheckPointPosition(const DtLine& l, int* pPos) const;

  // Text placement and the extension arcs beyond the extension lines.
  int UpdateTextPosition();
  int OptimizeDimLine();
  int SetNarrowFlag(const DPoint* pScale);
  int SetExtDimLine(unsigned long dwKeep, unsigned long dwTextSide, const double* pAngle1, const double* pAngle2);

  // Editing.
  int StretchDimension(const DtElement& e, int nSide);
  int StretchDimension(const DPoint& p, int nSide);
  int StretchDimension(const DtLine& l, int nSide);
  int ModifyDimension(const DPoint& q, const double* pRatio);

 protected:
  int SetDimArcAttr(const DimArcAttr& a);
  int MakeDimension();

 private:
  void CopyOwn(const CRoDimArc& other);
  void FreeCircle();
  // The direction of a leg: a line's own, a point's from the vertex.
  double ElemAngle(const DtElement& e) const;
  // The first part with the role bits, live or not; null without one.
  CRoDimEntity* FirstWith(unsigned long dwMask) const;
  // The first live part with the role bits.
  CRoDimEntity* FirstLiveWith(unsigned long dwMask) const;
  int ReferenceOrder(int nMode, const DtLine& line);
  int CheckTwoLines(const DtLine& l1, const DtLine& l2);
  int MakeExtLines(const DtArc& arc, const DimInfo& info, const DPoint& scale);
  int MakeExtLineOf(const DtElement& e, unsigned long dwSide, const DtArc& arc, const DimInfo& info,
                    const DPoint& scale, CRoDimEntity** ppOut);
  int ExtArcSide(int bSecond, unsigned long dwKeep, unsigned long dwTextSide, const double* pAngle, CRoDimEntity* pMain,
                 const DtArc& arc, double dDefault, double dDefaultLen, const DimInfo& info);
  int StretchFromTemp(CRoDimArc& tmp, int nSide);
  int ModifyParts(const DtArc& arc, double k, double s);

  DPoint m_draw{0, 0};
  DPoint m_vertex{0, 0};
  double* m_pCircle = nullptr;
  int m_bCW = 0;
  DtElement m_elem1{};
  DtElement m_elem2{};
  unsigned long m_dwRef = 0;
};

class CRoDimArcProc : public CRoDimensionProc {
  DECLARE_DYNCREATE(CRoDimArcProc)

 public:
  CRoDimArcProc() = default;
  ~CRoDimArcProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int DtbDelete(CRoDtbRecord* pRec) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  int GetZoomScale(CRoDtbRecord* pRec, DPoint* pScale) override;
  const void* GetExAttr(CRoDtbRecord* pRec) override;
  int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) override;

  // Typed block access: 1 when the block is usable (a block marked invalid
  // counts, with only its word filled).
  virtual int GetExAttr(CRoDtbRecord* pRec, DimArcAttr* pOut);
  virtual int DeleteNode(CRoDimASerial* pSerial, unsigned long dwElemNo, unsigned long* pOut);
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimArcAttr* pAttr);
  using CRoDimEntityProc::SetExAttr;

 private:
  // Reads the block of a record about to be transformed; 0 when the
  // construction data is not to be touched (an unreadable block is marked).
  int ReadForTransform(CRoDtbRecord* pRec, DimArcAttr* pAttr);
};

// Applies a point transform to a block's vertex and both legs.
template <class F>
void roDimArcAttrEachPoint(DimArcAttr* a, F&& f) {
  // The block is packed: its doubles are copied, never addressed.
  auto pt = [&](double* xy) {
    DPoint p;
    std::memcpy(&p, xy, sizeof p);
    f(&p);
    std::memcpy(xy, &p, sizeof p);
  };
  pt(a->Vertex);
  pt(a->Elem1);
  if (a->Kind1 != 0) pt(a->Elem1 + 2);
  pt(a->Elem2);
  if (a->Kind2 != 0) pt(a->Elem2 + 2);
}
