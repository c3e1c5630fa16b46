// Surface finish marks: the V symbol standing on a line or an arc (open, closed by a bar or holding an
// inscribed circle, optionally with an extension line carrying texts, or a row of triangles), the older wave
// mark, the leader form, and the procedure of their node records.
#pragma once

#include <cstdint>

#include "afx/afxstr.h"
#include "dimension/RoDimKind.h"
#include "elements/DtElem.h"

class CRoDimMarkText;

#pragma pack(push, 1)
struct DimFinishAttr : DimKindHead {
  int16_t DigitsZero;
  double FinishSize;
  int32_t Type;  // new style: (variant - 1) + 2 * shape; old style: minus the style
  int32_t Count;
};
#pragma pack(pop)
static_assert(sizeof(DimFinishAttr) == 102);

// Flags of a finish mark.
constexpr uint32_t DIMFINISH_CORNER_CIRCLE = 0x1;  // a circle where the long leg meets the extension line

class CRoDimFinish : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimFinish)

 public:
  CRoDimFinish();
  explicit CRoDimFinish(CRoFig* pFig);
  CRoDimFinish(const CRoDimFinish& other);
  CRoDimFinish& operator=(const CRoDimFinish& other);
  ~CRoDimFinish() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) override;
  int AfterReadProc() override;

  // The edge the mark sits on: 1, or 0 with the element cleared for another kind or a degenerate edge.
  int SetElem(const DtLine& line);
  int SetElem(const DtArc& arc);
  int SetElem(const DtElement& elem);
  const DtElement& GetElem() const { return m_elem; }
  // A point on the side where the next make puts the mark; the make uses it once.
  void SetPointDrawOrg(const DPoint& p);
  int HasPointDrawOrg() const { return m_bDrawOrg; }

  // New style: shape 0 open V, 1 closed by a bar, 2 with an inscribed circle; a nonzero bWithLine adds the
  // extension line; the count (1 to 99) of a closed V with the line makes a row of triangles.
  void SetType(int nShape, int bWithLine, int nCount);
  // Old style 0 wave mark, 1 row of nCount triangles.
  void SetOldType(int nStyle, int nCount);
  int GetOldType() const { return m_nOldType; }
  int GetShape() const { return m_nShape; }
  int GetCount() const { return m_nCount; }
  int GetVariant() const { return m_nVariant; }
  uint32_t GetFlags() const { return m_dwFlags; }
  void SetFlags(uint32_t dw) { m_dwFlags = dw; }

  // Texts: upper and lower roughness, cut-off, comment and the three further texts (n 3 to 5).
  void SetRoughUpper(const char* s) { m_strRoughUpper = s; }
  void SetRoughLower(const char* s) { m_strRoughLower = s; }
  void SetCutOff(const char* s) { m_strCutOff = s; }
  void SetComment(const char* s) { m_strComment = s; }
  void SetExtraText(int n, const char* s);
  const CString& GetRoughUpper() const { return m_strRoughUpper; }
  const CString& GetRoughLower() const { return m_strRoughLower; }
  const CString& GetCutOff() const { return m_strCutOff; }
  const CString& GetComment() const { return m_strComment; }
  CString GetExtraText(int n) const;

  DPoint GetBasePoint() const { return m_base; }
  DPoint GetDirPoint() const { return m_dirPoint; }

  // The base direction in degrees, [0, 360), of a mark placed at the point on the element, and its foot.
  double GetFinishAngle(const DPoint& point, const DtElement& elem, DPoint* pFoot) const;
  // Builds the mark at the point on its element; pScale gives the x and y scale factors.
  int MakeDimension(const DPoint& point, const DPoint* pScale);
  // The leader form: a lead line p1, p2 along whose horizontal the mark stands above p3.
  int MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& p3, const DPoint* pScale);
  // Rebuilds the mark with new settings; 0 leaves it untouched.
  int ModifyDimension(const DimInfo& info);

  int GetFinishAttr(DimFinishAttr* pAttr);

 protected:
  int SetFinishAttr(const DimFinishAttr& attr);
  int MakeDimOldType(const DPoint& point);

 private:
  void Defaults();
  void CopyOwn(const CRoDimFinish& other);
  // The scale factors of a make, either one that is not positive taken as 1.
  void TakeScale(const DPoint* pScale);
  // The roughness text: the upper one, or both joined by the vector font's line break.
  CString RoughText() const;
  // Appends a mark part (line, full circle or arc); 0 when it cannot be appended.
  int AddMarkLine(const DPoint& a, const DPoint& b);
  int AddMarkArc(const DtArc& arc);
  // Appends a text part; null for an empty text or when it cannot be appended.
  CRoDimMarkText* AddText(int nId, const CString& text, const DPoint& at, unsigned char hb, unsigned char vb,
                          double angle);
  double TextWidth(CRoDimMarkText* pText);
  // The texts of a new-style make; W is raised to the widest text.
  int MakeTexts(const DimInfo& di, double A, double A2, const DPoint pts[6], double* pW);

  DPoint m_base{0.0, 0.0};
  int m_bDrawOrg = 0;
  DPoint m_drawOrg{0.0, 0.0};
  CString m_strRoughUpper;
  CString m_strRoughLower;
  CString m_strCutOff;
  CString m_strComment;
  int m_nOldType = 0;
  int m_nShape = 0;
  int m_nCount = 1;
  int m_nVariant = 1;
  DtElement m_elem{};
  DPoint m_dirPoint{0.0, 0.0};
  CString m_strText[3];
  uint32_t m_dwFlags = 0;
};

class CRoDimFinishProc : public CRoDimKindProc {
  DECLARE_DYNCREATE(CRoDimFinishProc)

 public:
  CRoDimFinishProc() = default;
  ~CRoDimFinishProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  const DimKindLayout& KindLayout() const override;

  virtual int GetExAttr(CRoDtbRecord* pRec, DimFinishAttr* pAttr) const { return ReadKindAttr(pRec, pAttr); }
  using CRoDimKindProc::GetExAttr;
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimFinishAttr* pAttr) { return WriteKindAttr(pRec, pAttr); }
  using CRoDimKindProc::SetExAttr;

 protected:
  unsigned KindNameId(const uint8_t*) const override { return 5109; }
  void ConvertOld(const uint8_t* p, uint32_t version, uint8_t* out) const override;
  void ConvertFloat(const uint8_t* p, unsigned long size, uint8_t* out) const override;

 private:
  // After a transform of the geometry: an unreadable block marks the record invalid.
  void CheckAttr(CRoDtbRecord* pRec);
};
