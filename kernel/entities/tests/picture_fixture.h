// Helpers for the picture_*_test.cpp tests: picture information blocks built
// byte by byte from the stored layout, records that carry them, and a
// drawing with its stores.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/tests/hatch_fixture.h"
#include "figure/RoFig.h"

namespace picture_fixture {

using hatch_fixture::Bytes;
using hatch_fixture::V;

// A picture information block of n bytes (88 or 108): format, layer,
// position, size, angle and anchors at their stored offsets.
inline std::vector<uint8_t> InfoBlock(size_t n, uint32_t version, uint32_t format, DPoint pos, double w, double h,
                                      double angle = 0, uint16_t hA = 0, uint16_t vA = 0) {
  Bytes x(n);
  x.Put<uint32_t>(0, version);
  x.Put<uint32_t>(8, format);
  x.Put<uint32_t>(12, 7);  // stale layer: reading takes the record's
  x.Put(16, pos);
  x.Put(32, w);
  x.Put(40, h);
  x.Put(48, angle);
  x.Put<uint16_t>(64, hA);
  x.Put<uint16_t>(66, vA);
  x.Put<uint32_t>(80, 0x00112233);
  x.Put<uint32_t>(84, 0x00445566);
  x.b.resize(n);
  return x.b;
}

// A picture node record (not stored) carrying the block.
inline void PictureRecord(CRoDtbRecord& rec, const std::vector<uint8_t>& block, int layer = 2,
                          const char* node = "BaseModule::Picture::PNG") {
  rec.Clear();
  rec.SetDtNode(node);
  rec.SetLayNo(layer);
  rec.SetCondition(0x83E00000);
  rec.SetEntityProc("CRoPictureProc", block.data(), static_cast<DWORD>(block.size()));
}

struct Sheet {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
};

}  // namespace picture_fixture
