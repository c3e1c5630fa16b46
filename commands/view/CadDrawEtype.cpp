#include "view/CadDrawEtype.h"

#include "command/RoCommandManager.h"
#include "command/RoNavi.h"
#include "database/RoElemMask.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CCadDrawEtype, CCadViewCommand)

namespace {

// The element kinds in the order the display-mask box lists them.
const struct {
  const char* name;
  DWORD bit;
} kKinds[] = {{"点", 1}, {"線", 2}, {"円", 4}, {"文字", 8}, {"楕円", 16}, {"ポリライン", 32}};

constexpr int kHidden = 0, kShown = 1;

}  // namespace

CRoElemMask* CCadDrawEtype::Mask() const {
  CRoFig* fig = GetCadFig();
  return fig != nullptr && fig->GetFigInt() != nullptr ? fig->GetFigInt()->GetElemMask() : nullptr;
}

int CCadDrawEtype::GetRow(DWORD bit) const {
  for (size_t i = 0; i < m_rowBits.size(); ++i)
    if (m_rowBits[i] == bit) return static_cast<int>(i);
  return -1;
}

int CCadDrawEtype::OnRun() {
  if (Mask() == nullptr) return 0;
  Fill();
  SetStatusString("表示する要素の種類を選択して下さい。");
  return 1;
}

void CCadDrawEtype::Fill() {
  CRoProperties* props = GetProperties();
  props->Remove(0, props->GetCount());
  m_rowBits.clear();
  const CRoElemMask* mask = Mask();
  if (mask == nullptr) return;
  for (const auto& kind : kKinds) {
    if (mask->TestEtype(kind.bit, 1) == 0) continue;
    auto* row = new CRoPropertyItemList(1, 0, kind.name, nullptr);
    row->AddListItem("非表示", kHidden);
    row->AddListItem("表示", kShown);
    row->SetValue(mask->TestEtype(kind.bit, 0) != 0 ? kShown : kHidden);
    props->Add(row);
    m_rowBits.push_back(kind.bit);
  }
  props->Modify();
}

void CCadDrawEtype::Apply() {
  CRoElemMask* mask = Mask();
  if (mask == nullptr) return;
  DWORD shown = mask->GetEtype(0);
  for (size_t i = 0; i < m_rowBits.size(); ++i) {
    int value = kHidden;
    GetProperties()->GetValue(static_cast<int>(i), &value);
    shown = value == kShown ? (shown | m_rowBits[i]) : (shown & ~m_rowBits[i]);
  }
  if (shown == mask->GetEtype(0)) return;
  mask->SetEtype(shown, 0);
  CRoViewCtrl* views = GetCadFig()->GetViewCtrl();
  if (views != nullptr) {
    views->ResetImage(-2);
    views->Redraw(-2, 0, 1);
  }
  // The display-mask box shows the mask again.
  roGetCommandManager()->OnNotifyUIControl(9, 0, 0);
}

int CCadDrawEtype::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventChangedFigure: Fill(); break;
    case eventOperationRestart:
    case eventChangedLayer: GetNavi()->Reset(); break;
    default: CommonCadEvent(event, lValue); break;
  }
  return 1;
}

int CCadDrawEtype::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  if (event != PE_UPDATEVALUE) {
    CommonPropertyEvent(event, pEvent);
    return 1;
  }
  GetProperties()->OnPropertyEventUpdateValue(pEvent);
  Apply();
  return 1;
}
