#include "figure/RoFigExtent.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/roCalTangent.h"
#include "database/ElemMask.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbCtrlParts.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "database/RoElemMask.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"

namespace {

// What a store's fit extent depends on when its records are plain shapes.
struct ExtentKey {
  const CRoFig* fig = nullptr;
  int store = -1;
  const CRoDtb* dtb = nullptr;
  uint64_t changes = 0;
  uint64_t tables = 0;
  int activeLayer = -1;
  ElemMask init{}, current{};

  bool operator==(const ExtentKey& o) const {
    return fig == o.fig && store == o.store && dtb == o.dtb && changes == o.changes && tables == o.tables &&
           activeLayer == o.activeLayer && std::memcmp(&init, &o.init, sizeof init) == 0 &&
           std::memcmp(&current, &o.current, sizeof current) == 0;
  }
};

// False when the extent may depend on more than the key holds: a store that
// shows other stores' records, or a mask with a test function of its own.
bool MakeKey(CRoFig* pFig, int nStore, ExtentKey* pKey) {
  CRoDtbCtrl* set = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  CRoDtb* dtb = set != nullptr ? set->GetPtr(nStore) : nullptr;
  if (dtb == nullptr || dtb->GetRuntimeClass() != RUNTIME_CLASS(CRoDtb)) return false;
  ExtentKey k;
  k.fig = pFig;
  k.store = nStore;
  k.dtb = dtb;
  k.changes = dtb->GetChangeCount();
  k.tables = pFig->GetContentStamp();
  if (k.tables == 0) return false;
  k.activeLayer = pFig->GetLayerCtrl() != nullptr ? pFig->GetLayerCtrl()->GetActive() : -1;
  if (CRoElemMask* mask = pFig->GetFigInt() != nullptr ? pFig->GetFigInt()->GetElemMask() : nullptr) {
    LONG_PTR param = 0;
    if (mask->GetElemMaskTestFunc(&param) != nullptr) return false;
    mask->GetInitMask(&k.init);
    mask->GetElemMask(&k.current);
  }
  *pKey = k;
  return true;
}

struct KnownExtent {
  ExtentKey key;
  int found = 0;
  DRect rect{};
};

// The last measured extents, the newest first.
std::vector<KnownExtent>& KnownExtents() {
  static std::vector<KnownExtent> known;
  return known;
}

const KnownExtent* FindKnown(const ExtentKey& key) {
  for (const KnownExtent& k : KnownExtents())
    if (k.key == key) return &k;
  return nullptr;
}

void Remember(const ExtentKey& key, int found, const DRect& rect) {
  constexpr size_t kKept = 16;
  auto& known = KnownExtents();
  known.erase(std::remove_if(known.begin(), known.end(),
                             [&](const KnownExtent& k) { return k.key.fig == key.fig && k.key.store == key.store; }),
              known.end());
  known.insert(known.begin(), KnownExtent{key, found, rect});
  if (known.size() > kKept) known.resize(kKept);
}

// The walk of CRoDtbCtrl::GetMaxRect at level 1 with layer scales, which
// also asks pStop before each record and tells whether every record is a
// plain shape.
struct Walk {
  DRect* rect;
  CRoElemMask* mask;
  const CRoDtbCtrlParts* parts;
  int (*stop)(LONG_PTR);
  LONG_PTR stopData;
  bool plain;
};

bool PlainRecord(CRoDtbRecord* pRec) {
  switch (pRec->GetEtype()) {
    case DTB_ETYPE_POINT:
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_ELLIPSE:
    case DTB_ETYPE_POLYLINE:
      return pRec->GetSiEntityProc(0) == nullptr;
    default:
      return false;
  }
}

constexpr int kLevel = 1, kLayerScales = 1;

int WalkRecord(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* w = reinterpret_cast<Walk*>(lData);
  if (w->stop != nullptr && w->stop(w->stopData) != 0) return -1;
  if (w->plain && !PlainRecord(pRec)) w->plain = false;
  if (w->parts != nullptr && w->parts->IsLayerBelowLevel(pRec->GetLayNo(), kLevel) != 0) return 0;
  DRect r{1.0, 1.0, -1.0, -1.0};
  if (pRec->GetMaxRect(&r, kLevel, kLayerScales, w->mask, nullptr) == 0) return 0;
  const DPoint corners[2] = {{r.minX, r.minY}, {r.maxX, r.maxY}};
  for (const DPoint& c : corners) roComPmnx(w->rect, &c);
  return 0;
}

}  // namespace

int roFitExtent(CRoFig* pFig, int nStore, DRect* pRect, int (*pStop)(LONG_PTR), LONG_PTR lStop) {
  if (pFig == nullptr || pFig->GetDtbCtrl() == nullptr || pRect == nullptr) return 0;
  ExtentKey key;
  const bool keyed = MakeKey(pFig, nStore, &key);
  if (keyed) {
    if (const KnownExtent* k = FindKnown(key)) {
      if (k->found) *pRect = k->rect;
      return k->found;
    }
  }
  CRoDtbCtrl* set = pFig->GetDtbCtrl();
  DRect rect{100.0, 1.0, -100.0, -1.0};
  CRoDtbCtrlParts* parts = set->GetParts();
  Walk walk{&rect, parts != nullptr ? parts->GetDrawElemMask() : nullptr, parts, pStop, lStop, true};
  if (set->LoopRead(nStore, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, &WalkRecord, reinterpret_cast<LONG_PTR>(&walk)) < 0)
    return pStop != nullptr && pStop(lStop) != 0 ? -1 : 0;
  const bool plain = walk.plain;
  const int found = CRoDtbCtrl::MaxRectFound(rect) && rect.maxX >= rect.minX ? 1 : 0;
  ExtentKey after;
  if (keyed && plain && MakeKey(pFig, nStore, &after) && after == key) Remember(key, found, rect);
  if (found) *pRect = rect;
  return found;
}

bool roFitExtentKnown(CRoFig* pFig, int nStore) {
  ExtentKey key;
  return MakeKey(pFig, nStore, &key) && FindKnown(key) != nullptr;
}
