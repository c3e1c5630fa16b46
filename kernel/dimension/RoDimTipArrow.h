// The dimension part that carries arrow heads and end marks: a line, arc,
// ellipse or polyline whose tips get a direction, a scale and an optional
// fixed size per end; and the procedure of its records.
#pragma once

#include <cstdint>

#include "dimension/RoDimEntity.h"
#include "dimension/RoDimEntityProc.h"

struct MarkData;

#pragma pack(push, 1)
struct DimTipArrowAttr {
  uint32_t DimAttr;
  uint32_t Reserved;
  uint32_t Version;  // 20
  int32_t DirectS;
  int32_t DirectE;
  double ScaleS;
  double ScaleE;
  uint32_t SizeFlags;  // bit 0 start fixed, bit 1 end fixed, bit 10 from the settings
  double SizeS;
  double SizeE;
};
#pragma pack(pop)
static_assert(sizeof(DimTipArrowAttr) == 56);

constexpr uint32_t DIMTIP_VERSION = 20;
constexpr uint32_t DIMTIP_VERSION_OLD = 10;

class CRoDimTipArrow : public CRoDimEntity {
  DECLARE_DYNCREATE(CRoDimTipArrow)

 public:
  CRoDimTipArrow();
  explicit CRoDimTipArrow(CRoFig* pFig);
  CRoDimTipArrow(const CRoDimTipArrow& other);
  CRoDimTipArrow& operator=(const CRoDimTipArrow& other);
  ~CRoDimTipArrow() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Draw(CRoViewCtrl* pView) override;

  virtual void SetScaleTip(double dStart, double dEnd, int bResetSize);
  virtual void SetScaleTips(double dScale, int bResetSize);
  virtual void SetScaleTipe(double dScale, int bResetSize);
  virtual void SetSizeTip(double dStart, double dEnd, int bKeepFixed);
  virtual void SetSizeTips(double dSize, int bKeepFixed);
  virtual void SetSizeTipe(double dSize, int bKeepFixed);
  virtual int SetScaleTipAll(double dFactor, int nMode);

  void SetDirectTip(int nStart, int nEnd);
  void SetDirectTips(int n);
  void SetDirectTipe(int n);
  int GetDirectTips() const { return m_nDirectS; }
  int GetDirectTipe() const { return m_nDirectE; }
  void AddDimAttrDIM();
  void AddDimAttrEXTDLINE();
  double GetScaleTips() const;
  double GetScaleTipe() const;
  unsigned int GetSizeFlags() const { return m_uSizeFlags; }
  double GetSizeS() const { return m_dSizeS; }
  double GetSizeE() const { return m_dSizeE; }
  int GetTipArrowAttr(DimTipArrowAttr* pOut);
  int SetTipArrowAttr(const DimTipArrowAttr& attr);

  // The process-wide default arrow scale of new tip arrows.
  static void SetDefArrowScale(double d);
  static double GetDefArrowScale();
  static unsigned long m_dwStaticFlags;
  static double m_dDefSize;

 protected:
  void Defaults();
  void CopyOwn(const CRoDimTipArrow& other);
  // The base size of an end's tip; 0 when it has none or none can be had.
  double BaseSize(int bEnd) const;
  double EffectiveScale(int bEnd) const;
  void SetScaleEnd(int bEnd, double dScale, int bResetSize);
  void SetSizeEnd(int bEnd, double dSize, int bKeepFixed);

  int m_nDirectS = 1;
  int m_nDirectE = 1;
  double m_dScaleS = 1.0;
  double m_dScaleE = 1.0;
  unsigned int m_uSizeFlags = 0;
  double m_dSizeS = 0.0;
  double m_dSizeE = 0.0;
};

class CRoDimTipArrowProc : public CRoDimEntityProc {
  DECLARE_DYNCREATE(CRoDimTipArrowProc)

 public:
  CRoDimTipArrowProc() = default;
  ~CRoDimTipArrowProc() override = default;

  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int TranslateRecord(CRoDtbRecord* pRec) override;
  int Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) override;
  int DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  const void* GetExAttr(CRoDtbRecord* pRec) override;
  int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) override;

  // Typed block access: 1 when the block is usable.
  virtual int GetExAttr(CRoDtbRecord* pRec, DimTipArrowAttr* pOut);
  virtual int SetDirect(CRoDtbRecord* pRec, int nStart, int nEnd);
  virtual int SetScale(CRoDtbRecord* pRec, double dStart, double dEnd);
  virtual int SetSize(CRoDtbRecord* pRec, double dStart, double dEnd);
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimTipArrowAttr* pAttr);
  using CRoDimEntityProc::SetExAttr;

  static void ScaleToSize(CRoDtbRecord* pRec, DimTipArrowAttr* pAttr);
  static void SizeToScale(CRoDtbRecord* pRec, DimTipArrowAttr* pAttr);
  // The shapes of one tip at (x, y) along angle, its sizes times scale.
  static int GetTipData(CRoFig* pFig, int nTip, int nReverse, double x, double y, double dAngle, double dScale,
                        MarkData* pOut);
  // The registered tip arrow procedure.
  static CRoDimTipArrowProc* GetTipArrowProc();
  // The base size of a tip of a figure's tip table; 0 without one.
  static double TipBaseSize(CRoFig* pFig, int nTip);
  // A stored block of version 10 or below (nSize bytes) in the current layout, version 20: older blocks end
  // after the scales, their fields where the current ones lie; one too short for them holds only the
  // invalid word. 1 when the older fields were taken.
  static int UpgradeOlderBlock(const uint8_t* p, unsigned long nSize, DimTipArrowAttr* pOut);

 protected:
  int ReadForEdit(CRoDtbRecord* pRec, DimTipArrowAttr* pAttr);
  // Writes the shapes of one tip as plain records (line style nStyle).
  int WriteShapes(CRoDtbRecord* pRec, const MarkData& mark, const DPoint& at, const DPoint& layerScale, int bZoomFlag,
                  CRoDtbCtrl* pDst, int nDstNo, int nStyle = 0);
  // Resolution hooks: the line style of a tip's shapes (dwSizeFlags as the
  // record's block held them) and a last change of the plain line before it is
  // written (the end tip's shapes, where, at the layer scale).
  virtual int ResolvedTipStyle(CRoDtbRecord* pRec, int nEnd, uint32_t dwSizeFlags) {
    (void)pRec, (void)nEnd, (void)dwSizeFlags;
    return 0;
  }
  virtual void TrimResolvedLine(CRoDtbRecord* pPlain, int nEndTip, const MarkData& endMark, const DPoint& endAt,
                                const DPoint& layerScale) {
    (void)pPlain, (void)nEndTip, (void)endMark, (void)endAt, (void)layerScale;
  }
};
