// Graphic marks of dimension symbols (a record with a base point and a
// direction point that follow it), the arc mark of arc-length dimensions,
// and their record procedures.
#pragma once

#include <cstdint>

#include "dimension/RoDimEntity.h"
#include "dimension/RoDimEntityProc.h"

#pragma pack(push, 1)
struct DimMarkEntAttr {
  uint32_t DimAttr;
  uint32_t Reserved;
  uint32_t Version;  // 10
  double BaseX, BaseY;
  double DirX, DirY;

  DPoint GetBase() const { return DPoint{BaseX, BaseY}; }
  DPoint GetDir() const { return DPoint{DirX, DirY}; }
  void SetBase(const DPoint& p) {
    BaseX = p.x;
    BaseY = p.y;
  }
  void SetDir(const DPoint& p) {
    DirX = p.x;
    DirY = p.y;
  }
};
#pragma pack(pop)
static_assert(sizeof(DimMarkEntAttr) == 44);

constexpr uint32_t DIMMARK_VERSION = 10;
constexpr unsigned long DIMATTR_MARK = 0x200;

class CRoDimMarkEnt : public CRoDimEntity {
  DECLARE_DYNCREATE(CRoDimMarkEnt)

 public:
  CRoDimMarkEnt();
  explicit CRoDimMarkEnt(CRoFig* pFig);
  CRoDimMarkEnt(const CRoDimMarkEnt& other);
  CRoDimMarkEnt& operator=(const CRoDimMarkEnt& other);
  ~CRoDimMarkEnt() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  void SetAttrPoints(const DPoint& base, const DPoint& dir) {
    m_base = base;
    m_dir = dir;
  }
  void SetBasePoint(const DPoint& p) { m_base = p; }
  void SetDirPoint(const DPoint& p) { m_dir = p; }
  DPoint GetBasePoint() const { return m_base; }
  DPoint GetDirPoint() const { return m_dir; }
  int GetMarkEntAttr(DimMarkEntAttr* pOut);
  int SetMarkEntAttr(const DimMarkEntAttr& attr);

 protected:
  // The transfer of the block through a procedure of the given class.
  int GetFromRec(CRuntimeClass* pProcClass);
  int SetToRec(CRuntimeClass* pProcClass);

  DPoint m_base{0, 0};
  DPoint m_dir{0, 0};
};

class CRoDimMarkEntProc : public CRoDimEntityProc {
  DECLARE_DYNCREATE(CRoDimMarkEntProc)

 public:
  CRoDimMarkEntProc() = default;
  ~CRoDimMarkEntProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;

  virtual int GetExAttr(CRoDtbRecord* pRec, DimMarkEntAttr* pOut);
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimMarkEntAttr* pAttr);
  using CRoDimEntityProc::GetExAttr;
  using CRoDimEntityProc::SetExAttr;

 protected:
  // Reads the block for a transform: 1 with a valid block; 0 when it is
  // unreadable (then marked invalid) or invalid.
  int ReadForTransform(CRoDtbRecord* pRec, DimMarkEntAttr* pAttr);
  // Zooms the mark's points; with bMoveWhole the record is moved by its base's shift instead of zoomed.
  int ZoomMark(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags, bool bMoveWhole);
};

class CRoDimArcMarkEnt : public CRoDimMarkEnt {
  DECLARE_DYNCREATE(CRoDimArcMarkEnt)

 public:
  CRoDimArcMarkEnt();
  explicit CRoDimArcMarkEnt(CRoFig* pFig);
  CRoDimArcMarkEnt(const CRoDimArcMarkEnt& other);
  ~CRoDimArcMarkEnt() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;
};

class CRoDimArcMarkEntProc : public CRoDimMarkEntProc {
  DECLARE_DYNCREATE(CRoDimArcMarkEntProc)

 public:
  CRoDimArcMarkEntProc() = default;
  ~CRoDimArcMarkEntProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
};
