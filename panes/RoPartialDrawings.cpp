// The partial drawings of a drawing: made from its part definitions, listed,
// activated, closed, hidden and shown again, and written back into their
// definitions.
#include "RoPartialDrawings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "RoPellis.h"
#include "base/roCharWidth.h"
#include "base/roStrHelper.h"
#include "command/RoCommandManager.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoProcCtrl.h"
#include "figure/RoTip.h"
#include "settings/RoUserProperty.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"
#include "win/wintime.h"

namespace pellis_partial {

namespace {

constexpr const char* kFigurePrefix = "BaseModule::Figure::";
constexpr DWORD kCondHiddenStore = kCondNoRecog | kCondWork | kCondHidden;
constexpr DWORD kDisplayBits = kCondNoRecog | kCondHidden;
// The title attributes of a part, by attribute number 1 to 8.
constexpr const char* kTitleNames[] = {"Name", "Number", "Designer", "Note[1]",
                                       "Note[2]", "Note[3]", "Note[4]", "Note[5]"};

CRoDtbCtrl* SetOf(CRoFig* fig) { return fig != nullptr ? fig->GetDtbCtrl() : nullptr; }

// Undo switched off for a scope, history cleared; the former switch comes back on every way out.
class UndoOff {
 public:
  explicit UndoOff(CRoFig* fig) : m_pUndo(fig->GetUndoCtrl()) {
    if (m_pUndo == nullptr) return;
    m_pUndo->Reset();
    m_bWas = m_pUndo->IsEnable();
    m_pUndo->Enable(0);
  }
  ~UndoOff() {
    if (m_pUndo != nullptr) m_pUndo->Enable(m_bWas);
  }
  UndoOff(const UndoOff&) = delete;
  UndoOff& operator=(const UndoOff&) = delete;

 private:
  CRoUndoCtrl* m_pUndo;
  int m_bWas = 0;
};

struct FindNodeData {
  CString name;
  _ArrangeExAttr found;
  bool has = false;
};

int FindNodeFunc(DWORD, CRoDtbRecord* rec, LONG_PTR l) {
  auto* d = reinterpret_cast<FindNodeData*>(l);
  if (!rec->IsNodeTypeFig() && !rec->IsNodeTypeSym()) return 0;
  const char* name = rec->GetDtNode();
  const _ArrangeExAttr* attr = CRoArrangeProc::GetArrangeExAttr(rec);
  if (name == nullptr || attr == nullptr || d->name != name) return 0;
  d->found = *attr;
  d->has = true;
  return -999;
}

// Copies the definition with everything under it into the store, unmoved,
// and releases the copy's node.
void CopyDefinition(CRoFig* fig, int arrNo, DWORD def, int store, int layer) {
  CRoDtbCtrl* set = SetOf(fig);
  set->StopDisplay(store);
  CRoProcCtrl copy;
  const int address = static_cast<int>(def);
  if (copy.SetData(fig, set->GetPtr(arrNo), &address, 1, 0)) {
    const DPoint origin{0, 0};
    copy.SetPrll(&origin, &origin);
    if (layer >= 0) copy.SetEchgLayer(layer, layer);
    copy.Copy(fig, set->GetPtr(store), 1);
  }
  CRoDtbRecord first;
  if (set->Read(store, 1, &first) >= 0) first.LinkRelease(1);
  set->StartDisplay(store);
}

}  // namespace

int IsPartialName(const char* name) {
  return name != nullptr && std::strncmp(name, kStorePrefix, std::strlen(kStorePrefix)) == 0 ? 1 : 0;
}

CString GetTabCaption(CRoFig* fig, int no) {
  CRoDtb* dtb = SetOf(fig) != nullptr ? SetOf(fig)->GetPtr(no) : nullptr;
  if (dtb == nullptr) return CString();
  const char* name = dtb->GetName();
  if (std::strcmp(name, DTBCTRL_STANDARD_NAME) == 0) {
    const char* title = fig->GetFigInt() != nullptr ? fig->GetFigInt()->GetFigInfoString("Name") : nullptr;
    return title != nullptr && *title != 0 ? CString(title) : CString("用紙");
  }
  if (!IsPartialName(name)) return CString();
  const char* node = name + std::strlen(kStorePrefix);
  int kind = CRoDtbRecord::IsNodeTypeFig(node);
  if (kind <= 0) kind = CRoDtbRecord::IsNodeTypeSym(node);
  if (kind <= 0) return CString();
  std::string caption(node + kind);
  // "[#a]_b" shows as b, every "&" doubled (a double-byte character's trail byte is never one).
  std::vector<char> number(caption.size() + 1), rest(caption.size() + 1);
  if (roSscanf(caption.c_str(), "[#%s]_%s", number.data(), rest.data()) == 2) {
    std::string doubled;
    for (size_t i = 0; rest[i] != 0; ++i) {
      if (_ismbblead(static_cast<unsigned char>(rest[i])) && rest[i + 1] != 0) {
        doubled += rest[i];
        doubled += rest[++i];
        continue;
      }
      doubled += rest[i];
      if (rest[i] == '&') doubled += '&';
    }
    caption = doubled;
  }
  if (caption == "DXF_Model_Space") caption = "モデル";
  return CString(caption.c_str());
}

int GetStoreArea(CRoFig* fig, int no, DRect* out) {
  CRoDtbCtrl* set = SetOf(fig);
  if (set == nullptr || set->GetPtr(no) == nullptr) return 0;
  // What the drawing shows counts, records of condition 2 aside.
  CRoElemMask mask = *fig->GetFigInt()->GetElemMask();
  mask.SetConditionOFF(0x2, 0);
  for (int mode : {1, 0}) {
    DRect box{1, 1, -1, -1};
    if (!set->GetMaxRect(no, &box, 0, mode, &mask, nullptr) || box.minX > box.maxX) continue;
    const double dx = (box.maxX - box.minX) * 0.01, dy = (box.maxY - box.minY) * 0.01;
    *out = DRect{box.minX - dx, box.minY - dy, box.maxX + dx, box.maxY + dy};
    return 1;
  }
  return 0;
}

void ApplyStoreScale(CRoFig* fig, int no) {
  CRoDtbCtrl* set = SetOf(fig);
  CRoDtb* standard = set != nullptr ? set->GetPtr(DTBCTRL_STANDARD_NAME) : nullptr;
  CRoDtb* dtb = set != nullptr ? set->GetPtr(no) : nullptr;
  CRoFigInt* info = fig->GetFigInt();
  if (standard == nullptr || dtb == nullptr || info == nullptr) return;
  DWORD size = 0;
  const void* saved = standard->GetAttr(kSaveOrgSize, &size);
  if (saved == nullptr || size < sizeof(SaveOrgSize)) return;
  SaveOrgSize org;
  std::memcpy(&org, saved, sizeof org);
  double s = 1;
  if (dtb == standard) {
    s = org.scale;
    info->SetFigScale(org.numerator, org.denominator, 0, nullptr);
  } else {
    DWORD locSize = 0;
    const void* loc = dtb->GetAttr(kNodeLocateData, &locSize);
    if (loc != nullptr && locSize >= sizeof(_ArrangeExAttr)) {
      _ArrangeExAttr attr;
      std::memcpy(&attr, loc, sizeof attr);
      s = std::max(attr.Zoom.x, attr.Zoom.y);
      int n = 0, d = 0;
      if (s > 0 && FindFraction(s, &n, &d)) info->SetFigScale(n, d, 0, nullptr);
    }
  }
  if (!(s > 0)) return;
  CRoTipInfoCtrl* tips = fig->GetTipInfoCtrl();
  if (tips == nullptr) return;
  if (org.tipSize != 0) tips->SetTipSize(org.tipSize / s, 0);
  if (org.tipWidth != 0 && org.tipHeight != 0) {
    const DSize arrow{org.tipWidth / s, org.tipHeight / s};
    tips->SetTipSize(&arrow, 0);
  }
}

void SetStoreActiveLook(CRoFig* fig, int no, int active) {
  CRoDtb* dtb = SetOf(fig) != nullptr ? SetOf(fig)->GetPtr(no) : nullptr;
  if (dtb == nullptr) return;
  const DWORD cond = dtb->GetCondition() & ~kDisplayBits;
  dtb->SetCondition(active ? cond : cond | kCondNoRecog);
  dtb->SetColorNo(active ? -1 : kInactiveColor);
}

void SetStoreTabLook(CRoFig* fig, int no, int selected) {
  CRoDtbCtrl* set = SetOf(fig);
  CRoDtb* dtb = set != nullptr ? set->GetPtr(no) : nullptr;
  if (dtb == nullptr) return;
  if (!selected) {
    dtb->SetCondition(dtb->GetCondition() | kDisplayBits);
    dtb->SetColorNo(kInactiveColor);
    return;
  }
  if (set->GetRecordCount(no) > 0) dtb->SetCondition(dtb->GetCondition() & ~kDisplayBits);
  dtb->SetColorNo(-1);
}

}  // namespace pellis_partial

using namespace pellis_partial;

int CRoPellis::GetPartialDrawings(CRoFig* pFig, std::vector<int>* pOut) {
  if (pOut != nullptr) pOut->clear();
  CRoDtbCtrl* set = SetOf(pFig);
  const int standard = set != nullptr ? set->FindName(DTBCTRL_STANDARD_NAME) : -1;
  if (standard < 0) return -1;
  std::vector<int> list{standard};
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no)) {
    const CRoDtb* dtb = set->GetPtr(no);
    if (no == standard || dtb == nullptr || (dtb->GetCondition() & kCondWork) != 0) continue;
    if (IsPartialName(dtb->GetName())) list.push_back(no);
  }
  if (pOut != nullptr) *pOut = list;
  return static_cast<int>(list.size());
}

int CRoPellis::MakePartialDrawing(CRoFig* pFig, DWORD dwDef) {
  CRoDtbCtrl* set = SetOf(pFig);
  const int arrNo = set != nullptr ? set->GetArrangeDtb() : -1;
  CRoDtbRecord def;
  if (arrNo < 0 || set->Read(arrNo, dwDef, &def) < 0) return -1;
  const char* node = def.GetDtNode();
  if (node == nullptr || *node == 0 || !def.IsNodeTypeFig()) return -1;
  if (set->FindName(node) > 0) return -1;
  CString reserved;
  reserved.Format("%s%s[#P]_", "BaseModule::", "Figure::");
  if (std::strncmp(node, reserved, reserved.GetLength()) == 0) return -1;
  const _ArrangeExAttr* own = CRoArrangeProc::GetArrangeExAttr(&def);
  if (own == nullptr || own->Link != 0) return -1;

  CString name = CString(kStorePrefix) + node;
  for (int n = 1; set->FindName(name) >= 0; ++n) name.Format("%s%s (%d)", kStorePrefix, node, n);
  const int store = set->Create(name);
  CRoDtb* dtb = store >= 0 ? set->GetPtr(store) : nullptr;
  if (dtb == nullptr) return -1;
  CRoArrangeCtrl arrange(pFig);
  for (int i = 0; i < 8; ++i) {
    CString text;
    if (!arrange.ReadAttrString(static_cast<DWORD>(0), i + 1, &text)) continue;
    const CString key = CString(kFigurePrefix) + kTitleNames[i];
    dtb->SetAttr(key, text.GetString(), static_cast<DWORD>(text.GetLength() + 1));
  }
  FindNodeData found;
  found.name = node;
  const int standard = set->FindName(DTBCTRL_STANDARD_NAME);
  set->LoopRead(standard, DTBCTRL_LOOP_FULL, FindNodeFunc, reinterpret_cast<LONG_PTR>(&found));
  if (found.has) dtb->SetAttr(kNodeLocateData, &found.found, sizeof found.found);
  CopyDefinition(pFig, arrNo, dwDef, store, -1);
  return store;
}

int CRoPellis::CreatePartialDrawings(CRoFig* pFig) {
  CRoDtbCtrl* set = SetOf(pFig);
  const int standard = set != nullptr ? set->FindName(DTBCTRL_STANDARD_NAME) : -1;
  const int arrNo = set != nullptr ? set->GetArrangeDtb() : -1;
  if (standard < 0 || arrNo < 0) return 0;
  {
    UndoOff undo(pFig);
    const int shown = set->IsDisplay(standard) > 0;
    set->StopDisplay(standard);
    CRoUserProperty* user = roGetUserProperty();
    if (user != nullptr && user->GetOptions(RO_OPT_PART_DTB) != 0) {
      std::vector<DWORD> defs;
      set->LoopRead(arrNo, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
        reinterpret_cast<std::vector<DWORD>*>(l)->push_back(r->GetElemNo());
        return 0;
      }, reinterpret_cast<LONG_PTR>(&defs));
      for (DWORD def : defs) MakePartialDrawing(pFig, def);
    }
    SaveOrgSize org{};
    if (CRoFigInt* info = pFig->GetFigInt()) {
      int n = 1, d = 1;
      org.scale = info->GetFigScale(&n, &d);
      org.numerator = n;
      org.denominator = d;
    }
    if (CRoTipInfoCtrl* tips = pFig->GetTipInfoCtrl()) {
      DSize arrow{0, 0};
      tips->GetTipSize(&arrow);
      org.tipSize = tips->GetTipSize() * org.scale;
      org.tipWidth = arrow.cx * org.scale;
      org.tipHeight = arrow.cy * org.scale;
    }
    set->GetPtr(standard)->SetAttr(kSaveOrgSize, &org, sizeof org);
    if (shown) set->StartDisplay(standard);
  }
  pFig->SetModifiedCount(0);
  return 1;
}

int CRoPellis::ActivatePartialDrawing(CRoFig* pFig, int nDtbNo, int bWithTabs) {
  std::vector<int> list;
  if (GetPartialDrawings(pFig, &list) < 0) return 0;
  CRoDtbCtrl* set = SetOf(pFig);
  if (nDtbNo == -1) nDtbNo = set->GetActiveDtbNo();
  // A store outside the list (a work store, a hidden or closed partial
  // drawing, no store at all) is refused before anything changes.
  if (std::find(list.begin(), list.end(), nDtbNo) == list.end()) return 0;
  const int standard = list.front();
  const CString arrangeSave = CString(kFigurePrefix) + "ArrangeSave";
  for (int no : list) {
    CRoDtb* dtb = set->GetPtr(no);
    DWORD size = 0;
    const void* params = dtb->GetAttr(arrangeSave, &size);
    if (params != nullptr && size >= sizeof(ArrangeParam)) {
      // The fields end at byte 84; the rest of the saved block is ignored.
      ArrangeParam p{};
      std::memcpy(&p, params, ARRANGE_PARAM_STORED_SIZE);
      dtb->SetArrangeParam(&p);
      dtb->RemoveAttr(arrangeSave);
    }
    SetStoreActiveLook(pFig, no, no == nDtbNo || nDtbNo == standard);
  }
  set->SetActiveDtbNo(nDtbNo);
  if (bWithTabs) SelectTabInActiveBar(pFig, nDtbNo);
  if (CRoViewCtrl* views = pFig->GetViewCtrl()) views->Redraw(-1, 1, 1);
  CRoFigManager* manager = roPeekFigManager();
  CDocument* doc = manager != nullptr ? manager->GetDocument(pFig) : nullptr;
  if (doc != nullptr && bWithTabs)
    roGetCommandManager()->OnChangedDocument(doc);
  else
    RefreshFirstBar(pFig);
  return 1;
}

int CRoPellis::ClosePartialDrawing(int nDtbNo, CRoFig* pFig) {
  CRoDtbCtrl* set = SetOf(pFig);
  if (set == nullptr) return 0;
  if (nDtbNo == -1) nDtbNo = set->GetActiveDtbNo();
  CRoDtb* dtb = set->GetPtr(nDtbNo);
  if (dtb == nullptr || !IsPartialName(dtb->GetName())) return 0;
  ForgetOverviewStore(pFig, nDtbNo);
  DeleteTabInBars(pFig, nDtbNo);
  if (set->GetActiveDtbNo() == nDtbNo) set->SetActiveDtbNo(set->FindName(DTBCTRL_STANDARD_NAME));
  return set->Destroy(nDtbNo) ? 1 : 0;
}

int CRoPellis::ShowPartialDrawing(int nDtbNo, CRoFig* pFig, int bHide) {
  CRoDtbCtrl* set = SetOf(pFig);
  if (set == nullptr) return 0;
  if (nDtbNo == -1 && bHide) nDtbNo = set->GetActiveDtbNo();
  CRoDtb* dtb = set->GetPtr(nDtbNo);
  if (dtb == nullptr || !IsPartialName(dtb->GetName())) return 0;
  if (bHide) {
    dtb->SetCondition(kCondHiddenStore);
    DeleteTabInBars(pFig, nDtbNo);
  } else {
    dtb->SetCondition(dtb->GetCondition() & ~kCondHiddenStore);
    AddTabInBars(pFig, nDtbNo);
  }
  return 1;
}

int CRoPellis::UpdateFrameBars(CRoFig* pFig) { return RefillBars(pFig); }

int CRoPellis::WriteBackPartialDrawing(CRoFig* pFig, int nDtbNo) {
  CRoDtbCtrl* set = SetOf(pFig);
  CRoDtb* dtb = set != nullptr ? set->GetPtr(nDtbNo) : nullptr;
  if (dtb == nullptr || !IsPartialName(dtb->GetName())) return 0;
  const CString node = dtb->GetName() + std::strlen(kStorePrefix);
  CRoArrangeCtrl arrange(pFig);
  const DWORD old = arrange.Find(node);
  CRoDtbRecord def;
  if (old == 0 || set->Read(arrange.GetArrangeDtbNo(), old, &def) < 0) return 0;
  const _ArrangeExAttr* found = CRoArrangeProc::GetArrangeExAttr(&def);
  if (found == nullptr) return 0;
  _ArrangeExAttr attr = *found;
  GetLocalTime(&attr.Time);
  const DWORD part = arrange.Add(pFig, nDtbNo, def.IsNodeTypeFig() ? -1 : 0xFFFF, node, def.GetCondition(), &attr,
                                 nullptr);
  if (part == 0) return 0;
  return arrange.Replace(old, part) ? 1 : 0;
}
