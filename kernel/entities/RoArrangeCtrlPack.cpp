// Attribute records of definitions, packing of the definition store, the
// change of the unit in which definitions are stored, and the undo record
// that clears segment maps.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "base/RoTimePrint.h"
#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoHatching.h"
#include "entities/RoParamOpCtrl.h"
#include "entities/roArrangeUtil.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

IMPLEMENT_SERIAL(CRoUndoClearSegmap, CRoUndoRec, 1)

using namespace roArrangeUtil;

namespace RoArrangeCtrlPack_detail {

bool IsPackDefinition(CRoDtbRecord* r) {
  const char* name = r->IsNodeType() ? r->GetDtNode() : nullptr;
  return CRoArrangeProc::GetArrangeExAttr(r) != nullptr && name != nullptr && name[0] != 0;
}

// Writes a record and draws it when it got a number above 0.
int WriteAttrRecord(CRoDtbCtrl* set, int no, const std::vector<uint8_t>& data) {
  if (set == nullptr) return 0;
  const int a = set->WriteAttr(no, data.data(), static_cast<DWORD>(data.size()));
  if (a > 0) set->DrawElem(no, static_cast<DWORD>(a), 1);
  return a >= 0 ? 1 : 0;
}

std::vector<uint8_t> AttrBytes(int nAttrNo, const void* pData, DWORD dwSize) {
  std::vector<uint8_t> data(4 + dwSize);
  const auto n = static_cast<uint32_t>(nAttrNo);
  std::memcpy(data.data(), &n, 4);
  if (dwSize != 0) std::memcpy(data.data() + 4, pData, dwSize);
  return data;
}

struct AttrFind {
  uint32_t number;
  std::vector<uint8_t> value;
  bool found;
};

int FindAttrFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR l) {
  auto* f = reinterpret_cast<AttrFind*>(l);
  DWORD size = 0;
  const auto* data = static_cast<const uint8_t*>(pRec->GetDtAttr(&size));
  if (data == nullptr || size < 4) return 0;
  uint32_t n = 0;
  std::memcpy(&n, data, 4);
  if (n != f->number) return 0;
  f->value.assign(data + 4, data + size);
  f->found = true;
  return -100;
}

bool FindAttrValue(const CRoDtbRecord& node, int nAttrNo, std::vector<uint8_t>* pOut) {
  if (!node.IsNodeType()) return false;
  AttrFind f{static_cast<uint32_t>(nAttrNo), {}, false};
  node.LoopAttrLink(0, FindAttrFunc, reinterpret_cast<LONG_PTR>(&f));
  if (f.found) *pOut = f.value;
  return f.found;
}

CString TextOf(const std::vector<uint8_t>& v) {
  size_t n = v.size();
  if (n > 0 && v[n - 1] == 0) --n;
  return CString(reinterpret_cast<const char*>(v.data()), static_cast<int>(n));
}

}  // namespace RoArrangeCtrlPack_detail

using namespace RoArrangeCtrlPack_detail;

// ---------------------------------------------------------------------------
// Attribute records

int CRoArrangeCtrl::WriteAttrString(int nDtbNo, int nAttrNo, const char* lpszText) {
  if (lpszText == nullptr) lpszText = "";
  return WriteAttrRecord(GetDtbCtrl(), nDtbNo,
                         AttrBytes(nAttrNo, lpszText, static_cast<DWORD>(std::strlen(lpszText) + 1)));
}

int CRoArrangeCtrl::WriteAttrData(int nDtbNo, int nAttrNo, const void* pData, DWORD dwSize) {
  if (pData == nullptr && dwSize != 0) return 0;
  return WriteAttrRecord(GetDtbCtrl(), nDtbNo, AttrBytes(nAttrNo, pData, dwSize));
}

int CRoArrangeCtrl::ReadAttrString(DWORD dwElemNo, int nAttrNo, CString* pText) const {
  CRoDtbCtrl* set = GetDtbCtrl();
  CRoDtbRecord def;
  std::vector<uint8_t> v;
  if (set == nullptr || GetDtb() == nullptr || set->Read(GetDtbNo(), dwElemNo, &def) < 0) return 0;
  if (!FindAttrValue(def, nAttrNo, &v)) return 0;
  if (pText != nullptr) *pText = TextOf(v);
  return 1;
}

int CRoArrangeCtrl::ReadAttrString(int nDtbNo, DWORD dwElemNo, int nAttrNo, CString* pText) const {
  CRoDtbCtrl* set = GetDtbCtrl();
  CRoDtbRecord rec;
  std::vector<uint8_t> v;
  if (set == nullptr || set->Read(nDtbNo, dwElemNo, &rec) < 0) return 0;
  if (FindAttrValue(rec, nAttrNo, &v)) {
    if (pText != nullptr) *pText = TextOf(v);
    return 1;
  }
  const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&rec);
  return e != nullptr && e->Link != 0 ? ReadAttrString(e->Link, nAttrNo, pText) : 0;
}

int CRoArrangeCtrl::ReadAttrData(DWORD dwElemNo, int nAttrNo, void* pBuffer) const {
  CRoDtbCtrl* set = GetDtbCtrl();
  CRoDtbRecord def;
  std::vector<uint8_t> v;
  if (set == nullptr || GetDtb() == nullptr || set->Read(GetDtbNo(), dwElemNo, &def) < 0) return 0;
  if (!FindAttrValue(def, nAttrNo, &v)) return -1;
  if (pBuffer != nullptr && !v.empty()) std::memcpy(pBuffer, v.data(), v.size());
  return static_cast<int>(v.size());
}

int CRoArrangeCtrl::AddAttrStrings(CRoFigInt* pFigInt, int nDtbNo) {
  static const char* const kKeys[] = {"Name", "Number", "Designer", "Note[1]", "Note[2]", "Note[3]", "Note[4]",
                                      "Note[5]"};
  if (pFigInt == nullptr) return 1;
  for (int i = 0; i < 8; ++i) {
    const char* value = pFigInt->GetFigInfoString(kKeys[i]);
    if (value != nullptr && value[0] != 0) WriteAttrString(nDtbNo, i + 1, value);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Packing

int CRoArrangeCtrl::Pack() {
  CRoDtbCtrl* set = GetDtbCtrl();
  if (GetFig() == nullptr || set == nullptr || GetDtb() == nullptr) return 1;
  // Open child drawings still refer to the definitions by their numbers.
  if (GetFig()->GetChildCount() > 0) return 0;
  const CRoTimePrint timer("CRoArrangeCtrl::PackDtb");
  const int own = GetDtbNo();
  std::vector<std::string> names;
  std::vector<_ArrangeDtbPackInfo> table;
  std::vector<DWORD> linked;
  const int shown = set->IsDisplay(own);
  if (shown) set->StopDisplay(own);
  ArrForStore(set, own, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, [&](CRoDtbRecord* r) {
    if (!IsPackDefinition(r)) {
      ArrTrace("CRoArrangeCtrl::Pack() Warning ! → ArrangeDTB TopLevelに異常なデータが存在する\n");
      return 0;
    }
    const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(r);
    if (e->Link != 0) {
      ArrTrace("CRoArrangeCtrl::Pack() Warning ! → ArrangeDTB TopLevelにリンクが付いている pExAttr->Link=%d  ",
            static_cast<int>(e->Link));
      linked.push_back(r->GetElemNo());
    }
    names.emplace_back(r->GetDtNode());
    table.push_back(_ArrangeDtbPackInfo{nullptr, 0, 0, r->GetElemNo(), 0});
    return 0;
  });
  for (DWORD a : linked) {
    CRoDtbRecord rec;
    if (set->Read(own, a, &rec) < 0) continue;
    CRoArrangeProc::GetArrangeExAttr(&rec)->Link = 0;
    set->UpdateRecord(rec, 1, 0);
  }
  if (shown) set->StartDisplay(own);
  for (size_t i = 0; i < table.size(); ++i) table[i].name = names[i].c_str();
  auto lookup = [&](DWORD oldNo) -> _ArrangeDtbPackInfo* {
    auto it = std::lower_bound(table.begin(), table.end(), oldNo,
                               [](const _ArrangeDtbPackInfo& p, DWORD n) { return p.oldNo < n; });
    return it != table.end() && it->oldNo == oldNo ? &*it : nullptr;
  };
  ArrForEveryRecord(set, [&](CRoDtbRecord* r) {
    // A rebuilt parametric part is built again from the source its
    // controller names, which nothing shows: the source stays.
    if (CRoParamOpCtrl::HasSubExAttr(r)) {
      CRoParamOpCtrl ctrl;
      if (ctrl.GetRecordSubExAttr(r) && !ctrl.GetName().IsEmpty())
        for (_ArrangeDtbPackInfo& p : table)
          if (std::strcmp(p.name, ctrl.GetName().GetString()) == 0) ++p.count;
    }
    const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(r);
    const char* name = r->IsNodeType() ? r->GetDtNode() : nullptr;
    if (e == nullptr || e->Link == 0 || name == nullptr || name[0] == 0) {
      // A pattern hatching uses its definition by the id in its block, also
      // when it has no placed-part child that names it.
      _HatchInfo info;
      if (r->IsNodeTypeHat() && CRoHatching::GetInfo(r, 0, &info)) {
        const uint32_t kind = info.Param().Kind, id = info.Param().Pattern.PatternId;
        if (_ArrangeDtbPackInfo* p = (kind == 2 || kind == 4) && id != 0 ? lookup(id) : nullptr) ++p->count;
      }
      return 0;
    }
    if (_ArrangeDtbPackInfo* p = lookup(e->Link); p != nullptr && std::strcmp(p->name, name) == 0) ++p->count;
    return 0;
  });
  std::vector<_ArrangeDtbPackInfo> kept;
  int deleted = 0;
  for (const _ArrangeDtbPackInfo& p : table) {
    if (p.count < 1) {
      set->Delete(own, p.oldNo);
      ++deleted;
    } else {
      kept.push_back(p);
    }
  }
  if (deleted == 0) return 1;
  set->Pack(own, nullptr);
  table = kept;
  {
    CRoUndoDisable off(GetFig());
    // The surviving definitions keep their order; irregular top-level
    // records (left in place) take no entry's number.
    size_t i = 0;
    ArrForStore(set, own, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, [&](CRoDtbRecord* r) {
      if (!IsPackDefinition(r) || i >= table.size()) return 0;
      table[i++].newNo = r->GetElemNo();
      return 0;
    });
  }
  std::vector<std::pair<int, DWORD>> moved;
  ArrForEveryRecord(set, [&](CRoDtbRecord* r) {
    const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(r);
    const char* name = r->IsNodeType() ? r->GetDtNode() : nullptr;
    if (e == nullptr || e->Link == 0 || name == nullptr) return 0;
    const _ArrangeDtbPackInfo* p = lookup(e->Link);
    if (p != nullptr && p->newNo != 0 && p->newNo != e->Link && std::strcmp(p->name, name) == 0)
      moved.emplace_back(r->GetDtb()->GetDtbNo(), r->GetElemNo());
    return 0;
  });
  // Pattern hatchings keep their pattern id in their block as well as in
  // their placed-part child (relinked above with the other placed parts).
  std::vector<std::pair<int, DWORD>> hatchings;
  ArrForEveryRecord(set, [&](CRoDtbRecord* r) {
    _HatchInfo info;
    if (!r->IsNodeTypeHat() || !CRoHatching::GetInfo(r, 0, &info)) return 0;
    const uint32_t kind = info.Param().Kind, id = info.Param().Pattern.PatternId;
    const _ArrangeDtbPackInfo* p = (kind == 2 || kind == 4) && id != 0 ? lookup(id) : nullptr;
    if (p != nullptr && p->newNo != 0 && p->newNo != id) hatchings.emplace_back(r->GetDtb()->GetDtbNo(), r->GetElemNo());
    return 0;
  });
  for (const auto& m : moved) {
    CRoDtbRecord rec;
    if (set->Read(m.first, m.second, &rec) < 0) continue;
    _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&rec);
    e->Link = lookup(e->Link)->newNo;
    const int on = set->IsDisplay(m.first);
    if (on) set->StopDisplay(m.first);
    set->UpdateRecord(rec, 1, 1);
    if (on) set->StartDisplay(m.first);
  }
  for (const auto& h : hatchings) {
    CRoDtbRecord rec;
    if (set->Read(h.first, h.second, &rec) < 0) continue;
    _HatchInfo info;
    if (!CRoHatching::GetInfo(&rec, 0, &info)) continue;
    const _ArrangeDtbPackInfo* p = lookup(info.Param().Pattern.PatternId);
    if (p == nullptr) continue;
    info.Param().Pattern.PatternId = p->newNo;
    const int on = set->IsDisplay(h.first);
    if (on) set->StopDisplay(h.first);
    set->UpdateRecord(rec, 1, 1);
    if (on) set->StartDisplay(h.first);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Change of unit

namespace RoArrangeCtrlPack_detail {

struct UnitContext {
  double unit;
  int dtbNo;
  CRoDtbCtrl* set;
  double factor;  // the child zoom's factor and centre
  DPoint centre;
};

DPoint DefinitionZoom(const _ArrangeExAttr* e) {
  return (e->Cond & SMBCOND_UNIT) ? e->Zoom : DPoint{1.0, 1.0};
}

}  // namespace RoArrangeCtrlPack_detail

int CRoArrangeCtrl::SetUnitRecordChildZoom(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* c = reinterpret_cast<UnitContext*>(lParam);
  CRoDtbRecord rec(*pRec);
  const DPoint f{c->factor, c->factor};
  if (rec.MoveZoom(&c->centre, &f, 3)) c->set->UpdateRecord(rec, 1, 0);
  return 0;
}

int CRoArrangeCtrl::SetUnitRecord(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* c = reinterpret_cast<UnitContext*>(lParam);
  _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(pRec);
  if (e == nullptr) return 0;
  if (e->Link != 0) {
    if (pRec->GetDtbNo() == c->dtbNo) return 0;  // nested in a definition
    CRoDtbRecord def;
    if (c->set->Read(c->dtbNo, e->Link, &def) < 0) return 0;
    const _ArrangeExAttr* de = CRoArrangeProc::GetArrangeExAttr(&def);
    const double defUnit = de != nullptr && (de->Cond & SMBCOND_UNIT) ? de->Zoom.x : 1.0;
    CRoFig* fig = pRec->GetFig();
    const double figUnit = fig != nullptr && fig->GetFigInt() != nullptr ? fig->GetFigInt()->GetUnit() : 1.0;
    if (EQSCALE(figUnit, defUnit) || defUnit == 0) return 0;
    CRoDtbRecord rec(*pRec);
    _ArrangeExAttr* re = CRoArrangeProc::GetArrangeExAttr(&rec);
    re->Zoom.x *= figUnit / defUnit;
    re->Zoom.y *= figUnit / defUnit;
    c->set->UpdateRecord(rec, 1, 0);
    return 0;
  }
  const DPoint zoom = DefinitionZoom(e);
  if (EQSCALE(c->unit, zoom.x) || c->unit == 0) return 0;
  UnitContext child = *c;
  child.factor = zoom.x / c->unit;
  // The content is zoomed about the definition's origin.
  child.centre = e->Pos;
  CRoDtbRecord def(*pRec);
  def.LoopChildLink(DTBREC_LOOP_CHILD, SetUnitRecordChildZoom, reinterpret_cast<LONG_PTR>(&child));
  return 0;
}

int CRoArrangeCtrl::SetUnitRecordTerm(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  const double unit = *reinterpret_cast<const double*>(lParam);
  CRoDtbRecord rec(*pRec);
  _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&rec);
  if (e == nullptr || e->Link != 0) return 0;
  const DPoint zoom = DefinitionZoom(e);
  if (EQSCALE(unit, zoom.x)) return 0;
  e->Zoom = DPoint{unit, unit};
  e->Cond |= SMBCOND_UNIT;
  if (CRoDtbCtrl* set = rec.GetDtbCtrl()) set->UpdateRecord(rec, 1, 0);
  return 0;
}

int CRoArrangeCtrl::SetUnitRecordAll(double dUnit) {
  CRoDtbCtrl* set = GetDtbCtrl();
  if (set == nullptr || GetDtb() == nullptr || dUnit <= 0) return 0;
  const int own = GetDtbNo();
  UnitContext c{dUnit, own, set, 1.0, DPoint{0.0, 0.0}};
  if (set->LoopRead(own, DTBCTRL_LOOP_FULL, SetUnitRecord, reinterpret_cast<LONG_PTR>(&c), 1) < 0) return 0;
  double unit = dUnit;
  if (set->LoopRead(own, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, SetUnitRecordTerm, reinterpret_cast<LONG_PTR>(&unit),
                    1) < 0)
    return 0;
  return 1;
}

// ---------------------------------------------------------------------------
// The undo record that clears segment maps

CRoUndoClearSegmap::CRoUndoClearSegmap() {
  SetStatus(3);
  SetDtbNo(-1);
}

CRoUndoClearSegmap::CRoUndoClearSegmap(CRoFig* pFig, int nDtbNo, DWORD dwElemNo)
    : CRoUndoRec(pFig), m_dwElemNo(dwElemNo) {
  SetStatus(3);
  SetDtbNo(nDtbNo);
}

void CRoUndoClearSegmap::Serialize(CArchive& ar) {
  CRoUndoRec::Serialize(ar);
  if (ar.IsStoring())
    ar << m_dwElemNo;
  else
    ar >> m_dwElemNo;
}

int CRoUndoClearSegmap::DoRedo() {
  CRoDtbCtrl* set = GetDtbCtrl();
  if (set == nullptr) return 0;
  set->ClearSegmap(GetDtbNo(), m_dwElemNo);
  return 1;
}

// ---------------------------------------------------------------------------
// The drawing's unit change: definitions stored without a unit of their own
// take the old unit first, so that after the change they are drawn (and
// resolved) at the same size as the drawing's zoomed records.

namespace RoArrangeCtrlPack_detail {

int StampDefinitionUnit(CRoFig* pFig, double dOldUnit) {
  CRoDtbCtrl* set = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  const int no = ArrDtbNo(pFig);
  if (set == nullptr || no < 0 || dOldUnit <= 0) return 0;
  std::vector<DWORD> defs;
  ArrForStore(set, no, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, [&](CRoDtbRecord* r) {
    const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(r);
    if (e != nullptr && e->Link == 0 && !(e->Cond & SMBCOND_UNIT)) defs.push_back(r->GetElemNo());
    return 0;
  });
  for (DWORD a : defs) {
    CRoDtbRecord rec;
    if (set->Read(no, a, &rec) < 0) continue;
    _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&rec);
    e->Zoom = DPoint{dOldUnit, dOldUnit};
    e->Cond |= SMBCOND_UNIT;
    set->UpdateRecord(rec, 1, 0);
  }
  return static_cast<int>(defs.size());
}

const int kUnitHookSet = (CRoFigInt::SetArrangeUnitHook(&StampDefinitionUnit), 0);

}  // namespace RoArrangeCtrlPack_detail
