// What the radial, leader, balloon, cumulative, tolerance, finish and welding
// dimension kinds share: the common head of their attribute blocks, moving it
// between a dimension and a block, and the procedure base that reads, writes,
// upgrades, names and zooms such blocks by the kind's version rules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/roLinAttr.h"
#include "database/roDtbRecord.h"
#include "dimension/RoDimension.h"
#include "dimension/RoDimensionProc.h"
#include "figure/roFigCtrl.h"

#pragma pack(push, 1)
// Offsets 0-83 of every kind block but those of the cumulative part, the cumulative leader and the tip arrow.
struct DimKindHead {
  uint32_t DimAttr;  // bit 16: no parent; bit 27: the block's data is invalid
  uint32_t Reserved;
  uint32_t Version;
  ChrInfo CharInfo;
  uint16_t CharStyle;
  int16_t Fpunder;
  LinAttr LineAttr;
  uint32_t Attr;
};
struct DimRadiusAttr : DimKindHead {
  int16_t DigitsZero;
};
struct DimDiameterAttr : DimRadiusAttr {};
struct DimSRAttr : DimRadiusAttr {};
struct DimLeaderAttr : DimKindHead {
  double Ballrad;
  int16_t DigitsZero;
};
#pragma pack(pop)
static_assert(sizeof(DimKindHead) == 84);
static_assert(sizeof(DimRadiusAttr) == 86);
static_assert(sizeof(DimDiameterAttr) == 86);
static_assert(sizeof(DimSRAttr) == 86);
static_assert(sizeof(DimLeaderAttr) == 94);

constexpr uint32_t DIMKIND_VERSION = 30;
// Which older double-precision versions a kind reads: none, 1, 2 and 10, or 10 alone.
constexpr int DIMKIND_OLD_NONE = 0;
constexpr int DIMKIND_OLD_1_2_10 = 1;
constexpr int DIMKIND_OLD_10 = 2;
// Condition bits a node kind sets on its record when writing its block.
constexpr DWORD DIMKIND_COND_NODE = 0x20400000;

// How a kind's block is versioned and where its own settings fields lie.
struct DimKindLayout {
  unsigned long size;      // bytes of the current block
  uint32_t current;        // current version
  uint32_t current2;       // a second current version, 0 for none
  int readsOld;            // older double-precision versions converted on reading: DIMKIND_OLD_*
  uint32_t floatMax;       // upgrade: versions up to this are the single-precision form
  unsigned long floatMin;  // upgrade: the single-precision form's least length
  size_t digitsAt;         // offset of DigitsZero (84, or 92 with Ballrad at 84)
};

namespace dimkind {

// Fills the head (and DigitsZero, Ballrad where the layout has them) of a zeroed block from the dimension:
// word 0 from its attribute word and whether it has a parent; the current version and the settings when the
// dimension has settings, else version 0 and zeros (a block that no longer reads). 1 when it had settings.
int FillHead(CRoDimension& dim, const DimKindLayout& layout, uint8_t* block);
// The settings a block gives the dimension: the current settings (zero without any) overwritten by the
// block's head fields, DigitsZero and Ballrad. Always 1.
int HeadSettings(CRoDimension& dim, const DimKindLayout& layout, const uint8_t* block, DimInfo* pOut);
// Takes word 0 of the block as the attribute word and marks the dimension modified.
void TakeAttrWord(CRoDimension& dim, const uint8_t* block);

// Reads the kind's block of a record through its procedure (as the dimension ensured it) and hands it to
// take; 0 when there is no procedure, the record is not the procedure's or its block cannot be read.
template <class Proc, class Attr, class Take>
int ReadKindBlock(CRoDimEntityProc* pEnsured, CRoDtbRecord* pRec, Take take) {
  auto* proc = static_cast<Proc*>(pEnsured);
  if (proc == nullptr || !proc->IsOwnRecord(pRec)) return 0;
  Attr a;
  if (!proc->GetExAttr(pRec, &a)) return 0;
  return take(a);
}

// Writes the block that give fills under the procedure's name and marks the record as a kind's node that
// names its procedure; 0 when there is no procedure or the block cannot be set.
template <class Attr, class Give>
int WriteKindBlock(CRoDimEntityProc* pEnsured, CRoDtbRecord* pRec, const char* pszProcName, Give give) {
  if (pEnsured == nullptr) return 0;
  pRec->ConditionON(DIMKIND_COND_NODE);
  Attr a;
  give(&a);
  const int r = pRec->SetExAttr(pszProcName, &a, sizeof a);
  if (r != 0) pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

// 1 when a node record's name begins with "BaseModule::Dimension::" and the kind name (so a cumulative
// part's node, "SRPart", passes the cumulative kind's test, "SR").
int IsKindNode(const CRoDtbRecord& rec, const char* pszKind);
// The older eight-byte line and character attributes (8-bit colour numbers) in their current form.
LinAttr OldLinAttr(const uint8_t* p);
ChrAttr OldChrAttr(const uint8_t* p);

}  // namespace dimkind

// The procedure base of the kinds: block access by the kind's version rules, the upgrade of
// single-precision blocks, the display name, the zoom of the kind's character settings and the node hit
// test. A kind derives from it and gives its layout.
class CRoDimKindProc : public CRoDimensionProc {
  DECLARE_DYNAMIC(CRoDimKindProc)

 public:
  CRoDimKindProc() = default;
  ~CRoDimKindProc() override = default;

  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int TranslateRecord(CRoDtbRecord* pRec) override;
  const char* GetName(CRoDtbRecord* pRec) const override;
  int GetZoomScale(CRoDtbRecord* pRec, DPoint* pScale) override;
  const void* GetExAttr(CRoDtbRecord* pRec) override;
  int GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) override;
  using CRoDimEntityProc::SetExAttr;

  virtual const DimKindLayout& KindLayout() const = 0;

  // The typed read: a zeroed block of the layout's size filled from the record; current versions are
  // copied, versions 1, 2 and 10 converted (version 10 then). 1 when usable (a block marked invalid counts,
  // with only word 0 filled); else 0 with the stored version (0 or above the current ones) or 0.
  int ReadKindAttr(CRoDtbRecord* pRec, void* pOut) const;
  // The typed write: an old block is replaced by the current form, a current one overwritten in place, any
  // other marks the record invalid. 0 when the record holds no block of this procedure.
  int WriteKindAttr(CRoDtbRecord* pRec, const void* pAttr);

  // The node hit test of the radial, tolerance, finish and welding kinds: every node counts as a whole
  // dimension in a search of dimension parts.
  int NodeDistCheckPoint(CRoDtbRecord* pRec, CRoSch* pSch, double* pDist, int* pHit);

 protected:
  // The string id of the kind's name for a readable block.
  virtual unsigned KindNameId(const uint8_t* block) const = 0;
  // Converts a block of versions 1, 2 or 10 (at least the layout's size) into the zeroed current form.
  virtual void ConvertOld(const uint8_t* p, uint32_t version, uint8_t* out) const;
  // Converts a single-precision block of at least floatMin bytes into the zeroed current form.
  virtual void ConvertFloat(const uint8_t* p, unsigned long size, uint8_t* out) const;
  // Scales the kind's settings of a block after an accepted zoom with character sizes; 1 when the block
  // is to be stored. The default keeps it.
  virtual int ZoomKindAttr(uint8_t* block, const DPoint& scale) const;
  // Scales the head's character settings and clears the character style: the radial, leader, balloon
  // and cumulative kinds.
  static void ZoomHeadChars(uint8_t* block, const DPoint& scale);
  int IsCurrentVersion(uint32_t v) const;
};
