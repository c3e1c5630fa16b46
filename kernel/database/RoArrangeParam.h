// Placement transform: maps the coordinates of a placed part's definition
// into those of the drawing, accumulating the placements of parts nested in
// parts. Record stores keep one per store and store its first 84 bytes; it is
// also the drawing-condition block of searches and views.
// Its initialisation from a drawing's tables is defined with the figure, in
// kernel/figure/RoArrangeParamInit.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/roDValue.h"

class CRoFig;
class CRoDtb;
class CStringList;

// Option bits of a placement (placement records and transforms).
constexpr uint32_t SMBCOND_CHARZOOM = 0x0001;      // character sizes follow the zoom
constexpr uint32_t SMBCOND_RESOLVECHILD = 0x0080;  // resolving expands only the children
constexpr uint32_t SMBCOND_PAPERSIZE = 0x0100;     // paper units: no layer scale
constexpr uint32_t SMBCOND_STYLE = 0x0200;         // the part has its own pen and colour
constexpr uint32_t SMBCOND_UNIT = 0x0400;          // units are compared
constexpr uint32_t SMBCOND_ARRANGEAREA = 0x0800;   // a clipping frame follows the record
constexpr uint32_t SMBCOND_ZOOMFREE = 0x1000;      // zoom independent of the enclosing part
constexpr uint32_t SMBCOND_ANGLEFREE = 0x2000;     // angle independent of the enclosing part
constexpr uint32_t SMBCOND_ACTIVELAYER = 0x4000;   // records take the placement's layer

#pragma pack(push, 1)
struct ArrangeParam {
  uint32_t Cond;          // 0: SMBCOND_* bits; bits 28 and 31 belong to the placement stack
  uint16_t LayNo;         // 4: layer the content takes, 0xFFFF none
  uint8_t Level;          // 6: nesting depth
  uint8_t pad7;           // 7
  DPoint Pos;             // 8: drawing position of the part's base point
  DPoint Base;            // 24: the part's base point after rotation
  double Angle;           // 40: degrees
  DPoint Zoom;            // 48
  double Unit;            // 64: drawing unit mapped from
  int32_t PenNo;          // 72: -1 none
  int32_t ColorNo;        // 76: -1 none
  uint32_t ChildOnly;     // 80: nonzero: resolving expands only the children
  uint8_t reserved[76];   // 84-159: written 0, ignored on read
};
#pragma pack(pop)

static_assert(sizeof(ArrangeParam) == 160);
static_assert(offsetof(ArrangeParam, Pos) == 8);
static_assert(offsetof(ArrangeParam, Zoom) == 48);
static_assert(offsetof(ArrangeParam, PenNo) == 72);
static_assert(offsetof(ArrangeParam, ChildOnly) == 80);
static_assert(offsetof(ArrangeParam, reserved) == 84);

constexpr size_t ARRANGE_PARAM_STORED_SIZE = 84;

class CRoArrangeParam : public ArrangeParam {
 public:
  CRoArrangeParam() { SetIdentity(); }
  CRoArrangeParam(const ArrangeParam& p) : ArrangeParam(p) {}  // NOLINT(google-explicit-constructor)
  explicit CRoArrangeParam(const ArrangeParam* p) : ArrangeParam(*p) {}
  CRoArrangeParam(const CRoArrangeParam&) = default;
  CRoArrangeParam& operator=(const CRoArrangeParam&) = default;
  CRoArrangeParam& operator=(const ArrangeParam& p) {
    ArrangeParam::operator=(p);
    return *this;
  }
  virtual ~CRoArrangeParam() = default;

  // The default transform: all zero but layer 0xFFFF, zoom (1, 1), unit 1,
  // pen and colour -1.
  void SetIdentity();
  static void SetIdentity(ArrangeParam* p);

  // The default transform with the drawing's unit; a store's own transform
  // (when not the default) replaces it whole. Unless paper-sized, a layer
  // scale other than 1 divides the position and base point per axis.
  // Defined beside the figure, whose unit it reads.
  void Init(CRoFig* pFig, CRoDtb* pDtb, const DPoint* pLayerScale);

  // Equal when the options, layer, pen, colour, offsets Pos - Base, zooms
  // and angles (modulo 360) agree; units only under SMBCOND_UNIT.
  int operator==(const ArrangeParam& other) const;
  int operator!=(const ArrangeParam& other) const { return *this == other ? 0 : 1; }
  // 1 when the transform places anything (differs from the default).
  int IsValid() const;
  // 1 when the transform moves any point.
  int IsTranslate() const;
  // Maps p from definition to drawing coordinates (bInverse 0) or back.
  void Translate(DPoint* p, const DPoint* pLayerScale, int bInverse) const;
};

// The procedure names whose records a resolve places as they stand instead of
// exploding them. A placement holds no pointer (it is read back from files):
// the list travels beside every placement of one resolve, on its thread,
// while an object of this class lives.
class CRoArrangeNames {
 public:
  explicit CRoArrangeNames(const CStringList* pNames);
  ~CRoArrangeNames();
  CRoArrangeNames(const CRoArrangeNames&) = delete;
  CRoArrangeNames& operator=(const CRoArrangeNames&) = delete;
  // The list of the innermost resolve, or null.
  static const CStringList* Current();

 private:
  const CStringList* m_pPrevious;
};
