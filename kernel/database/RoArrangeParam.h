// Placement of a placed part, also the drawing-condition block of searches
// and views. Record stores keep one per store and store its first 84 bytes.
//
// Seam: the placed-part subsystem owns this type and CRoArrangeParam; only the
// layout, the identity placement and the comparison that record stores need
// are here until it lands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/roDValue.h"

class CRoFig;
class CRoDtb;

#pragma pack(push, 1)
struct ArrangeParam {
  uint32_t flags;       // 0x1 scale characters, 0x80 inside hatching, 0x100 layer units,
                        // 0x200 pen/colour overrides, 0x4000 layer below replaces the records' own
  uint16_t layer;       // 4
  uint8_t byte6;        // 6
  uint8_t pad7;         // 7
  DPoint point1;        // 8
  DPoint point2;        // 24
  double angle;         // 40, degrees
  double zoomX;         // 48
  double zoomY;         // 56
  double scale;         // 64
  int32_t pen;          // 72, -1 none
  int32_t color;        // 76, -1 none
  uint32_t nodeNames;   // 80: node-name list slot; stored bytes mean nothing to a reader
  uint8_t reserved[76]; // 84-159
};
#pragma pack(pop)

static_assert(sizeof(ArrangeParam) == 160);
static_assert(offsetof(ArrangeParam, point1) == 8);
static_assert(offsetof(ArrangeParam, zoomX) == 48);
static_assert(offsetof(ArrangeParam, pen) == 72);
static_assert(offsetof(ArrangeParam, nodeNames) == 80);

constexpr size_t ARRANGE_PARAM_STORED_SIZE = 84;

class CRoArrangeParam : public ArrangeParam {
 public:
  CRoArrangeParam() { SetIdentity(); }
  explicit CRoArrangeParam(const ArrangeParam& p) : ArrangeParam(p) {}

  // The identity placement: all zero but layer 0xFFFF, zooms and scale 1.0,
  // pen and colour -1.
  void SetIdentity();
  static void SetIdentity(ArrangeParam* p);

  // Seam: the drawing's placement of a store; with null arguments, and until
  // placed parts land for every store, the identity placement.
  void Init(CRoFig* pFig, CRoDtb* pDtb, const DPoint* pBase);

  // Nonzero when the two placements are equal (the first 80 bytes compare).
  int operator==(const ArrangeParam& other) const;
  // 1 when the placement differs from the identity placement.
  int IsValid() const;
};
