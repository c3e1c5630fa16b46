// CRoPrmArgEntitySubProc: the sub-procedure of a record that shows a placed
// parametric part. It keeps the part's base point in its 40-byte data block
// in step with moves and detaches itself on any other transformation.
#pragma once

#include <cstdint>

#include "database/RoEntityProc.h"

#pragma pack(push, 1)
struct PrmArgSubProcData {
  uint32_t reserved0;
  uint32_t valid;  // 1; any other value counts as missing
  uint8_t reserved[16];
  double baseX;
  double baseY;
};
#pragma pack(pop)
static_assert(sizeof(PrmArgSubProcData) == 40);

class CRoPrmArgEntitySubProc : public CRoSubEntityProc {
  DECLARE_DYNCREATE(CRoPrmArgEntitySubProc)

 public:
  CRoPrmArgEntitySubProc() = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                 unsigned long dwFlags) override;
  virtual int DeleteSubEntityProc(CRoDtbRecord* pRec);

  // The record's block: 1 and a copy when it is valid, else 0 with the
  // buffer zeroed except its first word.
  static int ReadData(const CRoDtbRecord* pRec, PrmArgSubProcData* pData);
  // Attaches the sub-procedure with the block (valid set when it was 0);
  // the record's result.
  static int WriteData(CRoDtbRecord* pRec, PrmArgSubProcData* pData);
};
