// Leader of one value of a cumulative dimension: the extension line from the
// measured point to the dimension line, bent to the value's moved text when
// the text had to make room, with the construction points and the setting
// lengths that let the value be rebuilt and keep room for its text when the
// drawing is zoomed.
#pragma once

#include <cstdint>
#include <cstring>

#include "dimension/RoDimEntity.h"
#include "dimension/RoDimEntityProc.h"

#pragma pack(push, 1)
struct DimSRLeaderAttr {
  uint32_t DimAttr;  // bit 16: no parent; bit 27: invalid, nothing after the version is meaningful
  uint32_t Reserved;
  uint32_t Version;  // 20
  uint32_t Underline;
  int32_t Side;  // +1 positive side of the origin, -1 negative side, 0 the origin's own leader
  // Points as x, y pairs: the block is packed, so they are not aligned for DPoint.
  double Target[2];
  double ExtEnd[2];
  double Draw[2];
  double Base[2];
  double CharWidth;
  double Extension;
  double Offset;
};
#pragma pack(pop)
static_assert(sizeof(DimSRLeaderAttr) == 108);

namespace dimsrleader {
inline DPoint Get(const void* xy) {
  DPoint p;
  std::memcpy(&p, xy, sizeof p);
  return p;
}
inline void Put(void* xy, const DPoint& p) { std::memcpy(xy, &p, sizeof p); }
}  // namespace dimsrleader

constexpr uint32_t DIMSRLEADER_VERSION = 20;
// The older layout: the same first 84 bytes, then the three lengths as floats.
constexpr uint32_t DIMSRLEADER_OLD_MAX = 10;
constexpr unsigned long DIMSRLEADER_OLD_SIZE = 96;
// Condition bits of a cumulative leader record.
constexpr DWORD DIMSRLEADER_COND = 0x23500000;

class CRoDimSRLeader : public CRoDimEntity {
  DECLARE_DYNCREATE(CRoDimSRLeader)

 public:
  CRoDimSRLeader();
  explicit CRoDimSRLeader(CRoFig* pFig);
  CRoDimSRLeader(const CRoDimSRLeader& other);
  CRoDimSRLeader& operator=(const CRoDimSRLeader& other);
  ~CRoDimSRLeader() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int GetSRLeaderAttr(DimSRLeaderAttr* pOut) const;
  // 0 and nothing kept when the width is zero; else the absolute values are kept.
  int SetSRLeaderInfo(double width, double offset, double extension);
  int SetAttrPoints(int side, const DPoint& target, const DPoint& extEnd, const DPoint& base, const DPoint& draw);

  uint32_t GetUnderline() const { return m_nUnderline; }
  void SetUnderline(uint32_t n) { m_nUnderline = n; }
  int GetSide() const { return m_nSide; }
  const DPoint& GetTargetPoint() const { return m_target; }
  const DPoint& GetExtEndPoint() const { return m_extEnd; }
  const DPoint& GetDrawPoint() const { return m_draw; }
  const DPoint& GetBasePoint() const { return m_base; }
  double GetCharWidth() const { return m_dCharWidth; }
  double GetExtension() const { return m_dExtension; }
  double GetOffset() const { return m_dOffset; }

 protected:
  friend class CRoDimSRPart;
  friend class CRoDimSR;
  int SetSRLeaderAttr(const DimSRLeaderAttr& attr);

 private:
  void Defaults();
  void CopyOwn(const CRoDimSRLeader& other);

  uint32_t m_nUnderline = 0;
  int m_nSide = 0;
  DPoint m_target{0.0, 0.0};
  DPoint m_extEnd{0.0, 0.0};
  DPoint m_draw{0.0, 0.0};
  DPoint m_base{0.0, 0.0};
  double m_dCharWidth = 0.0;
  double m_dExtension = 0.0;
  double m_dOffset = 0.0;
};

class CRoDimSRLeaderProc : public CRoDimEntityProc {
  DECLARE_DYNCREATE(CRoDimSRLeaderProc)

 public:
  CRoDimSRLeaderProc() = default;
  ~CRoDimSRLeaderProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int SetLineAttrRecord(CRoDtbRecord* pRec, const LinAttr* pAttr) override;
  int TranslateRecord(CRoDtbRecord* pRec) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;
  const void* GetExAttr(CRoDtbRecord* pRec) override;
  int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) override;
  using CRoDimEntityProc::SetExAttr;

  // Typed block access: 1 when *pOut is usable (a block marked invalid counts).
  virtual int GetExAttr(CRoDtbRecord* pRec, DimSRLeaderAttr* pOut);
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimSRLeaderAttr* pAttr);

 private:
  // Reads the block for a change of its points: 1 when they may be changed. An unreadable block marks the
  // record invalid.
  int ReadForChange(CRoDtbRecord* pRec, DimSRLeaderAttr* pAttr);
  // Zoom keeping the texts' size: the extension line keeps room for the value's text. 0 when the record
  // has no figure or polyline to work on.
  int ZoomKeepingText(CRoDtbRecord* pRec, const DPoint& base, const DPoint& scale, DimSRLeaderAttr* pAttr);
};
