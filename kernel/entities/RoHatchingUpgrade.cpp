// Upgrading hatching blocks of the older layout (339-byte header, packed
// cells) into the current information block.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoHatching.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

namespace RoHatchingUpgrade_detail {

constexpr DWORD kFirstCurrentVersion = 0x1360000;
constexpr size_t kOldHead = 339;
constexpr uint32_t kCurrentMark = 0x0002FFFF;
constexpr size_t kOldSetSize = 31;

template <typename T>
T Get(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

_HatchAttr FromPacked(const uint8_t* p) {
  _HatchAttr a;
  std::memset(&a, 0, sizeof a);
  a.Pen = p[0];
  a.ColorNo = p[1];
  a.LineStyle = p[2];
  return a;
}

size_t OldCellSize(int32_t type, bool packed) {
  if (!packed) return 68;
  switch (type) {
    case 1: return 36;
    case 2: return 46;
    case 4: return 62;
    default: return 68;
  }
}

struct OldCell {
  int32_t type;
  const uint8_t* data;
  size_t size;
};

// The old block's loops as cells; false when a count or a cell reaches
// beyond the block.
bool ReadOldLoops(const uint8_t* b, size_t size, std::vector<std::vector<OldCell>>* pLoops) {
  const int32_t loops = Get<int32_t>(b + 295);
  if (loops < 0 || kOldHead + 4ull * static_cast<uint64_t>(loops) > size) return false;
  const bool packed = Get<uint32_t>(b + 307) == 0;
  size_t at = kOldHead + 4ull * loops;
  for (int32_t i = 0; i < loops; ++i) {
    const int32_t count = Get<int32_t>(b + kOldHead + 4ull * i);
    if (count < 0) return false;
    std::vector<OldCell> cells;
    for (int32_t k = 0; k < count; ++k) {
      if (at + 4 > size) return false;
      const int32_t type = Get<int32_t>(b + at);
      const size_t cell = OldCellSize(type, packed);
      if (at + cell > size) return false;
      cells.push_back({type, b + at + 4, cell - 4});
      at += cell;
    }
    pLoops->push_back(std::move(cells));
  }
  return true;
}

// Reads the attribute child (in the current layout, as the older reader
// stored it) and the pattern id of a placed-part child.
bool ReadChildren(CRoDtbRecord* pRec, _HatchParam* p, bool* pAttrRead) {
  *pAttrRead = false;
  CRoFig* fig = pRec->GetFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  if (set == nullptr || !pRec->IsNodeType()) return true;
  _HatchInfoHead head;
  std::memset(&head, 0, sizeof head);
  head.Param = *p;
  _HatchInfo info;
  info.Head = &head;
  bool found = false;
  DWORD next = pRec->GetLinkChild();
  for (int guard = 0; next != 0 && guard < 1 << 20; ++guard) {
    CRoDtbRecord child;
    if (set->Read(pRec->GetDtbNo(), next, &child) < 0) break;
    next = child.GetLinkNext();
    if (!*pAttrRead && CRoHatching::ReadAttr(&child, &info)) {
      *pAttrRead = true;
      continue;
    }
    if ((p->Kind == 2 && !found) || p->Kind == 4) {
      if (const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&child)) {
        if (e->Link == 0) return false;
        head.Param.Pattern.PatternId = e->Link;
        found = true;
      }
    }
  }
  *p = head.Param;
  return true;
}

}  // namespace RoHatchingUpgrade_detail

using namespace RoHatchingUpgrade_detail;

int CRoHatching::TranslateRecord(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 0;
  if (CRoFig* fig = pRec->GetFig())
    if (fig->GetFigInt() != nullptr && fig->GetFigInt()->GetDataVersion() >= kFirstCurrentVersion) return 1;
  DtbRecord* r = pRec->GetDtbRecordPtr();
  char name[DTB_EXATTR_NAME_SIZE + 1] = {};
  std::memcpy(name, r->exAttrName, DTB_EXATTR_NAME_SIZE);
  if (std::strcmp(name, GetEntityClassName()) != 0) return 0;
  // A block of the current layout needs nothing: read as an older one it
  // would be taken apart wrongly.
  if (r->exAttr.data != nullptr && r->exAttr.length >= 4 && Get<uint32_t>(r->exAttr.data) == kCurrentMark) return 1;
  if (r->exAttr.data == nullptr || r->exAttr.length < kOldHead) return 0;
  const std::vector<uint8_t> old(r->exAttr.data, r->exAttr.data + r->exAttr.length);
  const uint8_t* b = old.data();
  std::vector<std::vector<OldCell>> loops;
  if (!ReadOldLoops(b, old.size(), &loops)) return 0;

  _HatchParam oldParam;
  std::memcpy(&oldParam, b, sizeof oldParam);
  bool attrRead = false;
  _HatchParam read = oldParam;
  if (!ReadChildren(pRec, &read, &attrRead)) return 0;

  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = oldParam.Kind;
  p.LayNo = r->layer;
  const uint8_t* part = b + 51;
  switch (p.Kind) {
    case 0:
    case 5:
    case 1:
    case 2:
    case 4: {
      const size_t used = p.Kind == 1 ? 131 : (p.Kind == 2 || p.Kind == 4) ? 119 : 47;
      std::memcpy(p.Bytes, part, used);
      _HatchAttr a = FromPacked(part + 4);
      // An attribute child read in the current layout keeps its line style.
      if (attrRead) std::memcpy(&a, read.Bytes + 4, sizeof a);
      std::memcpy(p.Bytes + 4, &a, sizeof a);
      if (p.Kind == 2 || p.Kind == 4) p.Pattern.PatternId = read.Pattern.PatternId;
      break;
    }
    case 3: {
      p.Sxf.Option = Get<uint32_t>(part);
      p.Sxf.Base = Get<DPoint>(part + 4);
      p.Sxf.Count = std::clamp(Get<int32_t>(part + 20), 0, 4);
      for (int i = 0; i < p.Sxf.Count; ++i) {
        const uint8_t* s = part + 24 + kOldSetSize * i;
        _HatchSxfAttr& set = p.Sxf.Set[i];
        set.Attr = attrRead ? read.Sxf.Set[i].Attr : FromPacked(s);
        set.Pitch = Get<double>(s + 7);
        set.Angle = Get<double>(s + 15);
        // The older set keeps an offset angle; the offset is its direction.
        const double a = Get<double>(s + 23) * M_PI / 180.0;
        set.Offset = DPoint{std::cos(a), std::sin(a)};
      }
      break;
    }
    default: break;
  }

  CRoHatching h;
  h.SetParam(&p);
  for (const std::vector<OldCell>& cells : loops) {
    // Segments, arcs and ellipses; cells of other types are passed over.
    for (const OldCell& c : cells) {
      if (c.type != 1 && c.type != 2 && c.type != 4) continue;
      DtElement e;
      std::memset(&e, 0, sizeof e);
      e.kind = c.type;
      std::memcpy(e.body.bytes, c.data, std::min<size_t>(c.size, 64));
      h.AddLoop(&e, 1);
    }
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  }
  const _HatchAttr outline = FromPacked(b + 12);
  h.SetLoopAttr(-1, &outline, Get<uint32_t>(b + 4) & 1);
  const std::vector<uint8_t> block = h.CreateInfo();
  if (block.empty()) return 0;
  if (pRec->SetExAttr(GetEntityClassName(), block.data(), static_cast<DWORD>(block.size())))
    pRec->ConditionON(DTB_COND_PROCEDURE);
  return 1;
}
