// Hatching and curve fuzz target: the first byte chooses what the rest is.
// Even: a hatching information block (current or older layout) carried by a
// hatching node; it is read, its loops walked, tested, transformed, drawn
// into nothing and written again. Odd: a curve attribute of a curve record;
// it is read, its NURBS block looked up, its polyline regenerated and the
// curve turned into Bezier points. Damaged blocks must end in refusals,
// never in a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/RoDPointArray.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoElemLoopArray.h"
#include "entities/RoCurveRec.h"
#include "entities/RoHatching.h"

namespace fuzz_hatchinfo_detail {

void Hatching(const uint8_t* data, size_t size) {
  CRoDtbRecord rec;
  rec.SetDtNode("BaseModule::Hatching::Line");
  if (!rec.SetEntityProc("CRoHatchingProc", data, static_cast<DWORD>(size))) return;
  CRoHatching h;
  if (!h.Attach(&rec, 1)) return;
  CRoElemLoopArray loops;
  h.GetLoopArray(loops);
  const DPoint p{1, 1};
  h.PtInArea(&p, 1);
  CDPointArray pts;
  h.GetCrossPoint(&p, 30, &pts);
  const DtLine seg{{-1, -1}, {5, 7}};
  int inside = 0;
  h.GetCrossPoint(&seg, &pts, &inside);
  DPoint near;
  double d = 0;
  const DPoint dist{10, 10};
  h.PtDistLoop(&p, &dist, &near, &d);
  std::vector<uint8_t> again = h.CreateInfo();
  const DPoint f{2, 0.5};
  h.Zoom(&p, &f);
  h.Rotate(&p, 33);
  _HatchInfo check;
  CRoHatching::ParseInfo(again.data(), again.size(), &check);
}

void Curve(const uint8_t* data, size_t size) {
  CRoCurveRec rec;
  if (!rec.SetEntityProc("CRoCurveProc", data, static_cast<DWORD>(size))) return;
  rec.GetNurbsAttr();
  rec.CanConvertToControlPoints();
  rec.MakePolyline();
  DPoint* out = nullptr;
  if (rec.MakeBezeir3(&out, nullptr) > 0) std::free(out);
  CRoHatching h;
  h.AddLoop(&rec);
  // The attribute alone, as a caller that has checked its NURBS block gives it.
  if (rec.GetCurveType() != 2 || rec.GetNurbsAttr() != nullptr) {
    CRoHatching direct;
    direct.AddLoopCurve(rec.GetCurveAttr());
  }
}

}  // namespace fuzz_hatchinfo_detail

int FuzzHatchInfo(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] % 2 == 0)
    fuzz_hatchinfo_detail::Hatching(data + 1, size - 1);
  else
    fuzz_hatchinfo_detail::Curve(data + 1, size - 1);
  return 0;
}

#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzHatchInfo(data, size); }
#endif
