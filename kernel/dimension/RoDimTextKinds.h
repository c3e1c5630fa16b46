// Texts of dimension symbols (a text with a base point that follows every
// transform) and the value text of arc-length dimensions (shown with a small
// arc over it), with their record procedures.
#pragma once

#include <cstdint>

#include "dimension/RoDimText.h"

struct ArrangeParam;

#pragma pack(push, 1)
struct DimMarkTextAttr {
  DimTextAttr Text;
  uint32_t Version;  // 20
  double BaseX, BaseY;
  int32_t ID;

  DPoint GetBase() const { return DPoint{BaseX, BaseY}; }
  void SetBase(const DPoint& p) {
    BaseX = p.x;
    BaseY = p.y;
  }
};
#pragma pack(pop)
static_assert(sizeof(DimMarkTextAttr) == 80);

class CRoDimMarkText : public CRoDimText {
  DECLARE_DYNCREATE(CRoDimMarkText)

 public:
  CRoDimMarkText();
  explicit CRoDimMarkText(CRoFig* pFig);
  CRoDimMarkText(const CRoDimMarkText& other);
  CRoDimMarkText& operator=(const CRoDimMarkText& other);
  ~CRoDimMarkText() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  void SetID(int id) { m_nID = id; }
  int GetID() const { return m_nID; }
  void SetBasePoint(const DPoint& p) { m_base = p; }
  DPoint GetBasePoint() const { return m_base; }
  int GetMarkTextAttr(DimMarkTextAttr* pOut);
  int SetMarkTextAttr(const DimMarkTextAttr& attr);

 private:
  int32_t m_nID = 0;
  DPoint m_base{0, 0};
};

class CRoDimMarkTextProc : public CRoDimTextProc {
  DECLARE_DYNCREATE(CRoDimMarkTextProc)

 public:
  CRoDimMarkTextProc() = default;
  ~CRoDimMarkTextProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int TranslateRecord(CRoDtbRecord* pRec) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  using CRoDimTextProc::MirrRecord;
  using CRoDimTextProc::RoteRecord;
  using CRoDimTextProc::ZoomRecord;

  virtual int GetExAttr(CRoDtbRecord* pRec, DimMarkTextAttr* pOut);
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimMarkTextAttr* pAttr);
  using CRoDimTextProc::GetExAttr;
  using CRoDimTextProc::SetExAttr;

 private:
  // The block for a transform: 1 with a valid block.
  int ReadForTransform(CRoDtbRecord* pRec, DimMarkTextAttr* pAttr);
};

class CRoDimArcText : public CRoDimText {
  DECLARE_DYNCREATE(CRoDimArcText)

 public:
  CRoDimArcText();
  explicit CRoDimArcText(CRoFig* pFig);
  CRoDimArcText(const CRoDimArcText& other);
  CRoDimArcText& operator=(const CRoDimArcText& other);
  ~CRoDimArcText() override = default;

  CRoDimEntity* Clone() override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Draw(CRoViewCtrl* pView) override;
};

class CRoDimArcTextProc : public CRoDimTextProc {
  DECLARE_DYNCREATE(CRoDimArcTextProc)

 public:
  CRoDimArcTextProc() = default;
  ~CRoDimArcTextProc() override = default;

  int Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) override;
  int DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;

  // The arc record of a text record's symbol; 1 when the text's box could be
  // measured (pOut then holds the arc), else 0.
  static int GetArcText(const CRoDtbRecord& text, CRoDtbRecord* pOut, const ArrangeParam* pParam);
};
