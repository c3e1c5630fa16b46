#include "view/CadDrawLayerStatus.h"

#include <map>
#include <string>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "view/RoViewCtrl.h"
#include "win/winfile.h"

IMPLEMENT_DYNAMIC(CCadDrawLayerStatusSave, CRoCommand)
IMPLEMENT_DYNAMIC(CCadDrawLayerStatusApply, CRoCommand)
IMPLEMENT_DYNCREATE(CCadDrawLayerStatusSave1, CCadDrawLayerStatusSave)
IMPLEMENT_DYNCREATE(CCadDrawLayerStatusSave2, CCadDrawLayerStatusSave)
IMPLEMENT_DYNCREATE(CCadDrawLayerStatusSave3, CCadDrawLayerStatusSave)
IMPLEMENT_DYNCREATE(CCadDrawLayerStatusApply1, CCadDrawLayerStatusApply)
IMPLEMENT_DYNCREATE(CCadDrawLayerStatusApply2, CCadDrawLayerStatusApply)
IMPLEMENT_DYNCREATE(CCadDrawLayerStatusApply3, CCadDrawLayerStatusApply)
IMPLEMENT_DYNCREATE(CCadDrawLayerStatusApplyLoadDocument, CRoCommand)

namespace {

constexpr DWORD kVersion = 1;
constexpr const char* kKey = "DrawLayerStatus";
// Paths are absolute: no drawing's slots can take this name.
constexpr const char* kApplyOnLoad = "ApplyLoadDocument";

void Status(const CString& text) { roGetCommandManager()->OnOutputStatusString(text, 0); }

bool ValidSlot(int nSlot) { return nSlot >= 1 && nSlot <= kLayerStatusSlots; }

}  // namespace

// ---- Stored slots

void CRoDrawLayerStatus::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<UINT>(kVersion) << path << last;
    for (int s = 0; s < kLayerStatusSlots; ++s) {
      ar << (held[s] ? static_cast<int>(slots[s].size()) : -1);
      if (!held[s]) continue;
      for (const CadLayerState& layer : slots[s]) ar << layer.name << layer.condition << layer.print;
    }
    return;
  }
  UINT version = 0;
  ar >> version;
  if (version != kVersion) AfxThrowArchiveException(CArchiveException::badSchema, kKey);
  ar >> path >> last;
  if (last < 0 || last > kLayerStatusSlots) AfxThrowArchiveException(CArchiveException::badIndex, kKey);
  for (int s = 0; s < kLayerStatusSlots; ++s) {
    int count = 0;
    ar >> count;
    if (count < -1) AfxThrowArchiveException(CArchiveException::badIndex, kKey);
    held[s] = count >= 0;
    slots[s].clear();
    // Each entry is read before the next is made: a damaged count ends at the data's end.
    for (int i = 0; i < count; ++i) {
      CadLayerState layer;
      ar >> layer.name >> layer.condition >> layer.print;
      slots[s].push_back(layer);
    }
  }
}

CString CRoDrawLayerStatus::RegistryPath() { return CRoUserProperty::GetRegistryPath(kKey); }

bool CRoDrawLayerStatus::Read(const CString& path, CRoDrawLayerStatus* pOut) {
  *pOut = CRoDrawLayerStatus();
  pOut->path = path;
  CRoRegistry reg;
  CRoDrawLayerStatus kept;
  if (path.IsEmpty() || !reg.Open(RegistryPath()) || !reg.Read(path, kept)) return false;
  // Value names ignore case: a drawing whose path differs in case has slots of its own.
  if (kept.path != path) return false;
  *pOut = kept;
  return true;
}

bool CRoDrawLayerStatus::Write() const {
  CRoRegistry reg;
  return !path.IsEmpty() && reg.Create(RegistryPath()) &&
         reg.Write(path, const_cast<CRoDrawLayerStatus&>(*this)) != 0;
}

CString CRoDrawLayerStatus::PathOf(const CRoFig* pFig) {
  const CString path = pFig != nullptr ? pFig->GetPathName() : CString();
  if (path.IsEmpty() || path[0] == '/') return path;
  char full[4096];
  const DWORD n = ::GetFullPathNameA(path, sizeof full, full, nullptr);
  return n > 0 && n < sizeof full ? CString(full) : path;
}

bool CRoDrawLayerStatus::IsApplyOnLoad() {
  CRoRegistry reg;
  int on = 0;
  return reg.Open(RegistryPath()) && reg.Read(kApplyOnLoad, on) && on != 0;
}

bool CRoDrawLayerStatus::SetApplyOnLoad(bool on) {
  CRoRegistry reg;
  return reg.Create(RegistryPath()) && reg.Write(kApplyOnLoad, on ? 1 : 0);
}

// ---- Saving and applying

bool roSaveLayerStatus(CRoFig* pFig, int nSlot) {
  CRoLayerCtrl* layers = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  const CString path = CRoDrawLayerStatus::PathOf(pFig);
  if (layers == nullptr || !ValidSlot(nSlot) || path.IsEmpty()) return false;
  CRoDrawLayerStatus status;
  CRoDrawLayerStatus::Read(path, &status);
  std::vector<CadLayerState>& slot = status.slots[static_cast<size_t>(nSlot - 1)];
  slot.clear();
  for (int i = 0; i < layers->GetCount(); ++i)
    if (const CRoLayer* layer = layers->GetAt(i))
      slot.push_back(CadLayerState{layer->GetName(), layer->GetCondition(), layer->IsPrint() ? 1 : 0});
  status.held[static_cast<size_t>(nSlot - 1)] = true;
  status.last = nSlot;
  return status.Write();
}

bool roHasLayerStatus(const CRoFig* pFig, int nSlot) {
  CRoDrawLayerStatus status;
  return ValidSlot(nSlot) && CRoDrawLayerStatus::Read(CRoDrawLayerStatus::PathOf(pFig), &status) &&
         status.held[static_cast<size_t>(nSlot - 1)];
}

int roApplyLayerStatus(CRoFig* pFig, int nSlot) {
  CRoLayerCtrl* layers = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  CRoDrawLayerStatus status;
  if (layers == nullptr || !CRoDrawLayerStatus::Read(CRoDrawLayerStatus::PathOf(pFig), &status)) return -1;
  if (nSlot == 0) nSlot = status.last;
  if (!ValidSlot(nSlot) || !status.held[static_cast<size_t>(nSlot - 1)]) return -1;
  // Names match in order: the k-th layer of a name kept takes the k-th layer of that name now.
  std::map<std::string, std::vector<CRoLayer*>> byName;
  for (int i = 0; i < layers->GetCount(); ++i)
    if (CRoLayer* layer = layers->GetAt(i)) byName[layer->GetName().GetString()].push_back(layer);
  std::map<std::string, size_t> taken;
  int matched = 0;
  for (const CadLayerState& kept : status.slots[static_cast<size_t>(nSlot - 1)]) {
    const std::string name = kept.name.GetString();
    auto it = byName.find(name);
    const size_t k = taken[name]++;
    if (it == byName.end() || k >= it->second.size()) continue;
    if (kept.condition < 0 || kept.condition > 2) continue;
    CRoLayer* layer = it->second[k];
    layer->SetCondition(kept.condition);
    layer->SetPrint(kept.print != 0);
    ++matched;
  }
  if (CRoViewCtrl* views = pFig->GetViewCtrl()) {
    views->ResetImage(-1);
    views->Redraw(-1, 1, 1);
  }
  CRoCommandManager* manager = roGetCommandManager();
  // The layer pane and the layer bar show the states again; running commands start over.
  manager->OnNotifyUIControl(2, 0, 0);
  manager->OnCadEvent(eventChangedLayer, 0, 0);
  return matched;
}

void roLayerStatusOnLoadDocument(CDocument* pDoc, LPCSTR lpszPath) {
  CRoFigManager* manager = roPeekFigManager();
  if (manager == nullptr || pDoc == nullptr || !CRoDrawLayerStatus::IsApplyOnLoad()) return;
  // A document is told of its loading before its views exist: its drawing is found by its path then.
  CRoFig* fig = manager->GetFig(pDoc);
  if (fig == nullptr && lpszPath != nullptr && *lpszPath != '\0') fig = manager->GetFig(lpszPath);
  if (fig != nullptr) roApplyLayerStatus(fig, 0);
}

// ---- Commands

int CCadDrawLayerStatusSave::OnRun() {
  CRoFig* fig = roGetFigActive();
  CString text;
  if (fig != nullptr && CRoDrawLayerStatus::PathOf(fig).IsEmpty()) {
    text = "保存されていない図面のレイヤ状態は保存できません。";
  } else if (!roSaveLayerStatus(fig, m_nSlot)) {
    text = "レイヤ状態を保存できませんでした。";
  } else {
    text.Format("レイヤ状態%dを保存しました。", m_nSlot);
  }
  Status(text);
  return 0;
}

int CCadDrawLayerStatusApply::OnRun() {
  const int matched = roApplyLayerStatus(roGetFigActive(), m_nSlot);
  CString text;
  if (matched < 0) {
    text.Format("レイヤ状態%dは保存されていません。", m_nSlot);
  } else if (matched == 0) {
    text = "保存したレイヤと同じ名前のレイヤがありません。";
  } else {
    text.Format("レイヤ状態%dを適用しました。", m_nSlot);
  }
  Status(text);
  return 0;
}

void CCadDrawLayerStatusApply::UpdateSlot(int nSlot, CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  CRoCommandManager* manager = roGetCommandManager();
  const int id = pRuntime->GetMenuID();
  pCmdUI->SetCheck(manager->IsRunningCommand(id) ? 1 : 0);
  pCmdUI->Enable(manager->IsEnableCommand(id) && roHasLayerStatus(roGetFigActive(), nSlot) ? TRUE : FALSE);
}

int CCadDrawLayerStatusApplyLoadDocument::OnRun() {
  const bool on = !CRoDrawLayerStatus::IsApplyOnLoad();
  if (!CRoDrawLayerStatus::SetApplyOnLoad(on)) {
    Status("設定を保存できませんでした。");
    return 0;
  }
  Status(on ? "図面を開くとき、最後に保存したレイヤ状態を適用します。"
            : "図面を開くとき、レイヤ状態を適用しません。");
  return 0;
}

void CCadDrawLayerStatusApplyLoadDocument::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  // A switch of the settings: usable with no drawing open.
  pCmdUI->SetCheck(CRoDrawLayerStatus::IsApplyOnLoad() ? 1 : 0);
  pCmdUI->Enable(TRUE);
}
