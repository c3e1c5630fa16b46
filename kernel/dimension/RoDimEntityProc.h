// Entity procedure of dimension part records: keeps a part's block consistent
// while the database moves, zooms, stretches, writes or explodes its record,
// reaches the parent dimension's record and procedure and makes the
// in-memory part for a record.
#pragma once

#include "afx/afxstr.h"
#include "database/RoArrangeParam.h"
#include "database/RoEntityProc.h"

class CRoDimEntity;

class CRoDimEntityProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CRoDimEntityProc)

 public:
  CRoDimEntityProc() = default;
  ~CRoDimEntityProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                 unsigned long dwFlags) override;
  int Extend(CRoDtbRecord* pRec, const DPoint* p1, const DPoint* p2) override;
  int ChangeEasyNode(CRoDtbRecord* pRec) override;
  int DtbWrite(CRoDtbRecord* pRec) override;
  int DtbUpdate(CRoDtbRecord* pRec) override;
  int AskModifyType(CRoDtbRecord* pRec, int nType) override;
  int Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) override;
  int DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist,
                    int* pHit) override;

  // The in-memory part of the record; null when it cannot be made.
  virtual CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec);
  // 0 when the part's dimension cannot take the scale; 1 without parent.
  virtual int GetZoomScale(CRoDtbRecord* pRec, DPoint* pScale);
  // Drops the procedure name of a record that names one without its block; 0.
  virtual int ReadExAttr(CRoDtbRecord* pRec);
  // ReadExAttr for a record whose ex-attribute is empty.
  void RepairExAttr(CRoDtbRecord* pRec);
  // The record's block when it belongs to this procedure, else null.
  virtual const void* GetExAttr(CRoDtbRecord* pRec);
  // Copies the record's block into pOut, at most dwOutSize bytes; 1 when the
  // record belongs to this procedure and its block fits, else 0.
  virtual int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize);
  virtual int SetExAttr(CRoDtbRecord* pRec, const void* pData, unsigned long dwSize);
  virtual int SetInvalidAttr(CRoDtbRecord* pRec, int bInvalid);

  // The record's block, or a copy of it into pOut, read as it stands: no
  // condition bit is set on the record.
  const void* PlainExAttr(CRoDtbRecord* pRec);
  int PlainExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize);

  // The stored size of the record's block, 0 when it is not this procedure's.
  unsigned long GetExAttrSize(CRoDtbRecord* pRec);
  unsigned long GetDimAttr(CRoDtbRecord* pRec);
  int GetParentRecord(CRoDtbRecord* pRec, CRoDtbRecord* pOut);
  CString GetParentNodeName(CRoDtbRecord* pRec);
  CRoDimEntityProc* GetParentProc(CRoDtbRecord* pRec, CRoDtbRecord* pOut);

  // The ex-attribute name: the class name of this procedure.
  const char* GetProcName() const { return GetRuntimeClass()->m_lpszClassName; }
  // 1 when the record names this procedure.
  int IsOwnRecord(const CRoDtbRecord* pRec) const;

  // The layer's scale of a figure; a zero component counts as 1.
  static DPoint SafeLayerScale(CRoFig* pFig, int nLayNo);
  // A placement applied to a record of layer recLayer: the layer the record
  // ends on, that layer's scale, and the placement with its point in that
  // scale when the placement has no layer of its own.
  struct LayerPlacement {
    int layer;
    DPoint scale;
    ArrangeParam param;
    // A record without a layer that takes the placement's layer takes the
    // placement's point and base in that layer's scale.
    void TakeLayerUnits(int recLayer) {
      if (recLayer != 0xFFFF || layer == 0xFFFF) return;
      param.Pos.x /= scale.x;
      param.Pos.y /= scale.y;
      param.Base.x /= scale.x;
      param.Base.y /= scale.y;
    }
  };
  static LayerPlacement PlaceOnLayer(CRoFig* pFig, int recLayer, const ArrangeParam& ap);
  // The registered dimension procedure a record names; null for none.
  static CRoDimEntityProc* GetRecordProc(const CRoDtbRecord* pRec);
};
