// Welding symbols: a weld mark of one of seventeen unit shapes standing on a reference line, with an
// optional lead line whose horizontal end is that reference line; and the procedure of their node records.
#pragma once

#include <cstdint>

#include "afx/afxtempl.h"
#include "base/RoDValueClass.h"
#include "dimension/RoDimKind.h"
#include "elements/DtElem.h"

class CDtPolyLine;

#pragma pack(push, 1)
struct DimWeldAttr : DimKindHead {
  int16_t DigitsZero;
  double WeldSize;  // the settings' weld size, or their finish-mark size when it is zero
  uint32_t WeldType;
  double WeldExtension;
  uint8_t Reserved2[22];
};
#pragma pack(pop)
static_assert(sizeof(DimWeldAttr) == 128);

// The stored version without the weld extension, read and kept as it is.
constexpr uint32_t DIMWELD_VERSION_NOEXT = 20;
constexpr int DIMWELD_TYPES = 17;
// Size, current version 30, no second, no double-precision older forms, single-precision forms up to
// version 10 of at least 70 bytes, DigitsZero at 84.
inline constexpr DimKindLayout DIMWELD_LAYOUT{128, 30, 0, 0, 10, 70, 84};

using CDtElementArray = CArray<DtElement, const DtElement&>;

class CRoDimWelding : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimWelding)

 public:
  CRoDimWelding();
  explicit CRoDimWelding(CRoFig* pFig);
  CRoDimWelding(const CRoDimWelding& other);
  CRoDimWelding& operator=(const CRoDimWelding& other);
  ~CRoDimWelding() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) override;
  int AfterReadProc() override;
  int Move(double dx, double dy) override { return CRoDimension::Move(dx, dy); }
  int Rotate(const DPoint& c, double d) override { return CRoDimension::Rotate(c, d); }
  int Mirror(const DPoint& p1, const DPoint& p2) override { return CRoDimension::Mirror(p1, p2); }
  int Zoom(const DPoint& c, double sx, double sy) override { return CRoDimension::Zoom(c, sx, sy); }
  using CRoDimension::Zoom;

  // Stores a type of 0 to 16 (1); any other is refused (0).
  int SetType(int nType);
  int GetType() const { return m_nType; }
  DPoint GetAnchor() const { return m_anchor; }
  DPoint GetSecondPoint() const { return m_second; }

  // The mark alone at the anchor.
  int MakeDimension(int nType, const DPoint& anchor, const DPoint* pScale);
  // A lead line through the lead points whose horizontal reference line runs toward the point and carries
  // the mark; without lead points the mark alone at the point.
  int MakeDimension(int nType, CDtPolyLine& lead, const DPoint& point, const DPoint* pScale);
  // Rebuilds the symbol with new settings; the old parts are deleted at the next update.
  int ModifyDimension(const DimInfo& info);
  // Appends the type's unit shape scaled by the size and placed at the anchor; the number of elements in
  // the list, 0 for a type outside 0 to 16.
  int MakeWeldMarkElem(int nType, const CDSize& size, const DPoint& anchor, CDtElementArray& out, const DPoint* pScale);

  int GetWeldAttr(DimWeldAttr* pAttr);

  // How far a type's shape reaches right and left of its anchor, in mark sizes; 0 for an unknown type.
  static int WeldReach(int nType, double* pRight, double* pLeft);

 protected:
  int SetWeldAttr(const DimWeldAttr& attr);
  // The mark size of the settings: the weld size, else the finish-mark size.
  double MarkSize(const DimInfo& di) const;
  void NormalizeScale(const DPoint* pScale);
  // The settings refreshed from a mark text's character record and digits.
  void SettingsFromMarkText(CRoDimEntity* pText);

  DPoint m_anchor{0.0, 0.0};
  int m_nType = 0;
  DPoint m_second{0.0, 0.0};
};

class CRoDimWeldingProc : public CRoDimKindProc {
  DECLARE_DYNCREATE(CRoDimWeldingProc)

 public:
  CRoDimWeldingProc() = default;
  ~CRoDimWeldingProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  const char* GetName(CRoDtbRecord* pRec) const override;
  const DimKindLayout& KindLayout() const override;

  // Current blocks are copied; a version-20 block is read with a weld extension of 0 and keeps its version.
  virtual int GetExAttr(CRoDtbRecord* pRec, DimWeldAttr* pAttr) const;
  using CRoDimKindProc::GetExAttr;
  // A stored version-20 block is replaced by the input in the current version.
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimWeldAttr* pAttr);
  using CRoDimKindProc::SetExAttr;

 protected:
  unsigned KindNameId(const uint8_t*) const override { return 5108; }
  void ConvertFloat(const uint8_t* p, unsigned long size, uint8_t* out) const override;
  // After an accepted or refused zoom, the record's transforms read its block or mark it invalid.
  int CheckTransformed(CRoDtbRecord* pRec);
};
