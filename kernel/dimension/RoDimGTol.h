// Geometric tolerance frames (a symbol cell, a tolerance cell and up to three datum cells), datum boxes and
// datum target circles, their leaders and datum triangles, and the procedure of their node records.
#pragma once

#include <cstdint>

#include "base/RoDValueClass.h"
#include "dimension/RoDimKind.h"
#include "elements/DtElem.h"

#pragma pack(push, 1)
struct DimGTolAttr : DimKindHead {
  int16_t DigitsZero;
  int32_t Type;
};
#pragma pack(pop)
static_assert(sizeof(DimGTolAttr) == 90);

constexpr int GTOL_TYPE_DATUM = 14;
constexpr int GTOL_TYPE_TARGET = 15;
// Condition bits of every part of a frame.
constexpr DWORD GTOL_COND_PART = 0x23500000;

class CRoDimMarkEnt;
class CRoDimMarkText;

class CRoDimGTolerance : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimGTolerance)

 public:
  CRoDimGTolerance();
  explicit CRoDimGTolerance(CRoFig* pFig);
  CRoDimGTolerance(const CRoDimGTolerance& other);
  CRoDimGTolerance& operator=(const CRoDimGTolerance& other);
  ~CRoDimGTolerance() override;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Move(double dx, double dy) override { return CRoDimension::Move(dx, dy); }
  int Rotate(const DPoint& c, double d) override { return CRoDimension::Rotate(c, d); }
  int Mirror(const DPoint& p1, const DPoint& p2) override { return CRoDimension::Mirror(p1, p2); }
  int Zoom(const DPoint& c, double sx, double sy) override { return CRoDimension::Zoom(c, sx, sy); }
  using CRoDimension::Zoom;
  int Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) override;
  int AfterReadProc() override;

  int SetType(int nType);
  int SetTolerance(const char* pszText);
  int SetDatum(const char* d1, const char* d2, const char* d3);

  // The symbol alone, its first cell's left middle (a datum target's centre) at the point.
  int MakeDimension(int nType, const DPoint& point, const DPoint* pScale);
  // The symbol centred on the point with a straight leader from the start point.
  int MakeDimension(int nType, const DPoint& start, const DPoint& point, const DPoint* pScale);
  // A leader from the start point to the bend, then horizontally to the symbol's side at the point's x.
  int MakeDimension(int nType, const DPoint& start, const DPoint& bend, const DPoint& point, const DPoint* pScale);
  // Rebuilds the frame with new settings in its place; the old parts are marked for deletion.
  int ModifyDimension(const DimInfo& info);
  int MakeTolElem(int nType, const DRect& cell, CArray<DtElement, DtElement>& out, const DPoint* pScale);

  int GetGTolAttr(DimGTolAttr* pOut);

  int GetType() const { return m_nType; }
  const CString& GetTolerance() const { return m_tolerance; }
  const CStringArray& GetDatums() const { return m_datums; }
  DPoint GetBasePoint() const { return m_base; }
  DPoint GetDirPoint() const { return m_dir; }
  const CDRect* GetFrameRect() const { return m_pFrame; }

  // Set by the caller before a datum with a leader is made.
  double m_dTriangleAngle = 0.0;
  int m_bTriangle = 0;

 protected:
  int SetGTolAttr(const DimGTolAttr& in);
  int DivString(const CString& text, CStringArray* pOut);
  using CRoDimension::GetTextRect;
  int GetTextRect(const char* pszText, DRect* pOut) const;
  int MakeDatum(const DPoint& point);
  int MakeDatumTarget(const DPoint& point);
  int MakeTriangleMark(const DPoint& base, double angle, double size, CArray<DtElement, DtElement>& out);

 private:
  void Defaults();
  void CopyOwn(const CRoDimGTolerance& other);
  void ClearFrame();
  void TakeScale(const DPoint* pScale);
  // Cell height before scaling, from the settings' character size.
  static double CellSize(const DimInfo& di);
  // Appends a mark part with the frame's condition bits and attribute points (tips 0 unless bKeepTips).
  int AddMark(CRoDimMarkEnt* pMark, bool bKeepTips = false);
  int AddMarkLine(const DPoint& a, const DPoint& b);
  int AddText(const DPoint& at, const CString& s, unsigned char vbase, int nID, const DimInfo& di);
  // Lays out the pieces of a string cell by cell from *pX, identifiers from nFirstID.
  int LayPieces(const CString& text, int nFirstID, double y, double W, double* pX, const DimInfo& di);
  // The datum triangle of a leader form: moves the first leg's end onto the surface normal, checks room,
  // fills the triangle's elements and the leader's start. 0 when it does not fit.
  int PrepareTriangle(const DimInfo& di, const DPoint& S, DPoint* pQ, DPoint* pL0, CArray<DtElement, DtElement>& tri);
  int AddLeader(const DPoint* pts, int n, const CArray<DtElement, DtElement>& tri, bool bTriangle, const DimInfo& di);

  DPoint m_base{0.0, 0.0};
  int m_nType = 0;
  CString m_tolerance;
  CStringArray m_datums;
  DPoint m_dir{0.0, 0.0};
  CDRect* m_pFrame = nullptr;
};

class CRoDimGToleranceProc : public CRoDimKindProc {
  DECLARE_DYNCREATE(CRoDimGToleranceProc)

 public:
  CRoDimGToleranceProc() = default;
  ~CRoDimGToleranceProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  using CRoDimKindProc::MirrRecord;
  using CRoDimKindProc::RoteRecord;
  const char* GetName(CRoDtbRecord* pRec) const override;
  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  const DimKindLayout& KindLayout() const override;

  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;

  // Of the older versions only 10 is read; blocks of versions 1 and 2 are refused.
  virtual int GetExAttr(CRoDtbRecord* pRec, DimGTolAttr* pAttr) const;
  using CRoDimKindProc::GetExAttr;
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimGTolAttr* pAttr);
  using CRoDimKindProc::SetExAttr;

 protected:
  unsigned KindNameId(const uint8_t* block) const override;
  void ConvertOld(const uint8_t* p, uint32_t version, uint8_t* out) const override;
  void ConvertFloat(const uint8_t* p, unsigned long size, uint8_t* out) const override;
};
