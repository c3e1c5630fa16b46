// Cumulative dimension: several measured points marked with their distance
// from one origin along one dimension line. Each value is a part of its own
// (leader, arrow and text); the dimension keeps the points in order along the
// line, grows by one value at a time and lays its values out again when the
// line or a neighbour moves.
#pragma once

#include <cstdint>

#include "base/RoDPointArray.h"
#include "dimension/RoDimKind.h"
#include "dimension/RoDimSRLeader.h"

class CRoDimText;

#pragma pack(push, 1)
struct DimSRPartAttr {
  uint32_t DimAttr;  // bit 16: no parent
  uint32_t Reserved;
  uint32_t Version;  // 10; 0 when the part reaches no settings
};
#pragma pack(pop)
static_assert(sizeof(DimSRPartAttr) == 12);

constexpr uint32_t DIMSRPART_VERSION = 10;
constexpr DWORD DIMSRPART_COND = 0x23400000;
// A part, and the origin among them.
constexpr unsigned long DIMSR_PART = 0x1000;
constexpr unsigned long DIMSR_ORIGIN = 0x100000;
// The attribute word of a new cumulative dimension, and the mark of one stored by an older version.
constexpr unsigned long DIMSR_ATTR = 0x4000;
constexpr uint32_t DIMSR_OLDSTYLE = 0x10000000;

class CRoDimSRPart : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimSRPart)

 public:
  // The layout request of a value: bNoMove forbids moving the text; pRef, when given and moving is allowed,
  // replaces the neighbour's draw point in the crowding test.
  struct MakeDimParam {
    int bNoMove = 0;
    const DPoint* pRef = nullptr;
  };

  CRoDimSRPart();
  explicit CRoDimSRPart(CRoFig* pFig);
  CRoDimSRPart(const CRoDimSRPart& other);
  CRoDimSRPart& operator=(const CRoDimSRPart& other);
  ~CRoDimSRPart() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) override;
  int AfterReadProc() override;
  int Move(double dx, double dy) override;
  int Rotate(const DPoint& center, double dDegrees) override;
  int Mirror(const DPoint& p1, const DPoint& p2) override;
  int Zoom(const DPoint& center, double sx, double sy) override;
  using CRoDimension::Zoom;

  int GetSRPartAttr(DimSRPartAttr* pOut) const;

  void SetDimAngle(double angle, int bNormalize);
  double GetDimAngle() const { return m_dDimAngle; }
  double GetExtAngle() const { return m_dExtAngle; }
  void SetExtAngle(double a) { m_dExtAngle = a; }
  uint32_t GetUnderline() const { return m_nUnderline; }
  void SetUnderline(uint32_t n) { m_nUnderline = n; }
  const DPoint& GetBasePoint() const { return m_base; }
  const DPoint& GetSpecPoint() const { return m_spec; }
  const DPoint& GetDrawPoint() const { return m_draw; }

  // The origin part; 1 or 0.
  int MakeDimension(const DPoint& base, const DPoint& draw, const DPoint* pScale);
  // A value part; 1 or 0.
  int MakeDimension(const DPoint& target, const DPoint& draw, const DPoint& previous, const DPoint* pScale,
                    MakeDimParam* pParam);
  // Re-layout after a neighbour changed: 0 failed, 1 changed, 2 only the arrow changed, 3 nothing changed.
  int MoveDrawPoint(const DPoint& draw, const DPoint& previous, DPoint* pRef, unsigned long dwMode);
  // Moving by hand: slide along the dimension line or move the dimension line through point; 0, 1 or 2.
  int MoveDrawPoint(const DPoint& point, int bSlide, DPoint* pRef);
  int MoveSpecPoint(const DPoint& point, int bOffsetPoint);

  CRoDimSRLeader* GetEntLeader();
  CRoDimEntity* GetEntText();
  CRoDimEntity* GetEntArrow();

  // dst takes src's polyline and construction block, with its own attribute word or src's.
  static void CopyLeader(CRoDimSRLeader* dst, const CRoDimSRLeader* src, bool bKeepFlags);

 protected:
  friend class CRoDimSR;
  int SetSRPartAttr(const DimSRPartAttr& attr);
  int ChangeLeader(int bAdd);

 private:
  void Defaults();
  void CopyOwn(const CRoDimSRPart& other);
  // The members again from the leader's construction points; 0 without a usable leader.
  int TakeLeaderPoints();
  double Clearance(const DimInfo& di) const;
  DPoint Offset(double len, double dir) const;
  double TextDepth(CRoDimText* pText, const DimInfo& di, double dir);
  // The text of a new part: made a child with the string and placed.
  CRoDimText* NewText(const DPoint& at, double angle, unsigned char hbase, const DPoint& value, const char* prefix);
  int MergeLayout(CRoDimSRPart& tmp);
  int SlideByHand(const DPoint& point, DPoint* pRef, const DimInfo& di);
  int MoveLineByHand(const DPoint& point, const DimInfo& di);

  DPoint m_base{0.0, 0.0};
  DPoint m_spec{0.0, 0.0};
  DPoint m_draw{0.0, 0.0};
  double m_dDimAngle = 0.0;
  double m_dExtAngle = 90.0;
  uint32_t m_nUnderline = 0;
  double m_dExtension = 0.0;
  double m_dOffset = 0.0;
};

class CRoDimSR : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimSR)

 public:
  CRoDimSR();
  explicit CRoDimSR(CRoFig* pFig);
  CRoDimSR(const CRoDimSR& other);
  CRoDimSR& operator=(const CRoDimSR& other);
  ~CRoDimSR() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) override;
  int AfterReadProc() override;
  int Move(double dx, double dy) override;
  int Rotate(const DPoint& center, double dDegrees) override;
  int Mirror(const DPoint& p1, const DPoint& p2) override;
  int Zoom(const DPoint& center, double sx, double sy) override;
  using CRoDimension::Zoom;

  int GetSRAttr(DimSRAttr* pOut);

  void SetDimAngle(double angle, int bNormalize);
  double GetDimAngle() const { return m_dDimAngle; }
  double GetExtAngle() const { return m_dExtAngle; }
  void SetExtAngle(double a) { m_dExtAngle = a; }
  uint32_t GetUnderline() const { return m_nUnderline; }
  void SetUnderline(uint32_t n) { m_nUnderline = n; }
  const DPoint& GetBasePoint() const { return m_base; }
  const DPoint& GetDrawPoint() const { return m_draw; }
  DPoint GetPoint(int i) const { return m_points.GetAt(i); }
  int GetPoint(CDPointArray* pOut) const;
  int GetPointCount() const { return static_cast<int>(m_points.GetSize()); }
  void RemoveAllPoint() { m_points.RemoveAll(); }

  int MakeDimension(const DPoint& base, const DPoint& draw, const DPoint* pScale);
  int MakeDimension(const CDPointArray& points, const DPoint& draw, const DPoint* pScale);
  int AddDimension(const DPoint& point);
  int MoveDrawPoint(const DPoint& point);
  int CheckDrawPoint(const DPoint& point, DPoint* pOut) const;
  int MoveSpecPoint(const DPoint& point, int bOffsetPoint);
  int ModifyDimension(const DimInfo& info, int bApplyAttr);

 protected:
  int SetSRAttr(const DimSRAttr& attr);
  int AfterReadProc2();

 private:
  void Defaults();
  CRoDimSRPart* NewPart();
  CRoDimSRPart* OriginPart(bool bLast);
  // Orders the valid parts along the points and moves them to the head of the children; 0 when a point
  // has no part.
  int OrderParts(bool bOldStyle);
  // Takes the settings a stored origin part gives: its lengths, its leader's line and its text's format.
  void TakeOriginSettings(CRoDimSRPart* pOrigin, CRoDimSRLeader* pLeader, bool bOldStyle);
  // Lays the parts after pos out again from previous on (forward or backward); 0 on a failure.
  int RelayFrom(POSITION pos, bool bForward, DPoint previous, const DPoint* pRef, bool bFirstTips);
  int MergeFrom(CRoDimSR& tmp, const DimInfo& info, int bApplyAttr);
  void RefreshFromParts();

  DPoint m_base{0.0, 0.0};
  DPoint m_draw{0.0, 0.0};
  double m_dDimAngle = 0.0;
  double m_dExtAngle = 90.0;
  uint32_t m_nUnderline = 0;
  CDPointArray m_points;
};

class CRoDimSRPartProc : public CRoDimensionProc {
  DECLARE_DYNCREATE(CRoDimSRPartProc)

 public:
  CRoDimSRPartProc() = default;
  ~CRoDimSRPartProc() override = default;

  int DtbDelete(CRoDtbRecord* pRec) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  int GetZoomScale(CRoDtbRecord* pRec, DPoint* pScale) override;
  const void* GetExAttr(CRoDtbRecord* pRec) override;
  int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) override;
  using CRoDimEntityProc::SetExAttr;

  virtual int GetExAttr(CRoDtbRecord* pRec, DimSRPartAttr* pOut) const;
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimSRPartAttr* pAttr);

  static int DtbDeleteFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);
  static int DtbDeleteFunc2(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);

 private:
  // Reads the cumulative dimension of node nNode, rebuilds it with its own settings and writes it back.
  static void RebuildParent(CRoDtbCtrl* pCtrl, int nDtbNo, DWORD dwNode);
};

class CRoDimSRProc : public CRoDimKindProc {
  DECLARE_DYNCREATE(CRoDimSRProc)

 public:
  CRoDimSRProc() = default;
  ~CRoDimSRProc() override = default;

  int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                     int* pHit) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  const DimKindLayout& KindLayout() const override;

  virtual int GetExAttr(CRoDtbRecord* pRec, DimSRAttr* pAttr) const { return ReadKindAttr(pRec, pAttr); }
  using CRoDimKindProc::GetExAttr;
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimSRAttr* pAttr) { return WriteKindAttr(pRec, pAttr); }
  using CRoDimKindProc::SetExAttr;

 protected:
  unsigned KindNameId(const uint8_t*) const override { return 5107; }
  int ZoomKindAttr(uint8_t* block, const DPoint& scale) const override;
  // A version-10 block reads as its current form, version 30.
  void ConvertOld(const uint8_t* p, uint32_t version, uint8_t* out) const override;
};
