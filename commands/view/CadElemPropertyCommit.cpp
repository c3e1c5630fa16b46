// CCadElemProperty: the commit, the reset, a changed drawing, and the answers
// to the property panel and to the command servers.
#include <algorithm>
#include <cstring>
#include <vector>

#include "command/RoCommandManager.h"
#include "database/RoDtbCtrl.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoHatching.h"
#include "entities/RoHatchInfo.h"
#include "figure/RoFig.h"
#include "figure/RoProcCtrl.h"
#include "geometry/DtPolyLine.h"
#include "property/RoProperties.h"
#include "search/RoDrag.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"
#include "view/CadElemProperty.h"
#include "view/CadPropertyServer.h"
#include "view/RoRubber.h"

namespace CadElemPropertyCommit_detail {

// The word that names an element type in the repair message; null for none.
LPCSTR TypeWord(int etype) {
  switch (etype) {
    case 1: return "点タイプ";
    case 2: return "線タイプ";
    case 4: return "円タイプ";
    case 8: return "文字タイプ";
    case 16: return "楕円タイプ";
    case 32: return "ポリラインタイプ";
    default: return nullptr;
  }
}

}  // namespace CadElemPropertyCommit_detail

using namespace CadElemPropertyCommit_detail;

int CCadElemProperty::FixElement() {
  CRoFig* fig = m_edit.GetFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  if (set == nullptr) return 0;
  CRoDtbRecord copy(m_edit);
  // The part's parameters as the rows left them.
  if (m_paramRows.GetCountItem() > 0) m_param.SetRecordSubExAttr(&copy);
  // Nothing to write when neither a row nor a flow changed the record.
  if (!TakePanel(&copy) && !m_bEdited) return 0;

  CString text;
  if (copy.GetDtCharString(&text) && text.IsEmpty()) {
    Info("文字要素の文字数を0にする事はできません。\n");
    return 0;
  }
  CDtPolyLine poly;
  if (copy.IsPolyLineType() && copy.GetDtPolyLine(&poly)) {
    poly.Normalize();
    copy.SetDtPolyLine(poly);
  }
  if (copy.Repair()) {
    CString message;
    if (LPCSTR word = TypeWord(copy.GetEtype()))
      message.Format("要素を%sに最適化しました。\n", word);
    else
      message = "要素を最適化しました。\n";
    Info(message);
  }
  if (!copy.Normalize()) {
    Info("要素のパラメータが間違っています。\n");
    return 0;
  }
  const int loopShown = m_loop.GetHide(-1) == 0 ? 1 : 0;
  _HatchInfo hatch;
  if (loopShown && CRoHatching::GetInfo(&copy, 0, &hatch) && m_nLoopIndex >= 0 &&
      m_nLoopIndex < hatch.LoopCount() && hatch.Loops != nullptr)
    m_loop.GetValue(&hatch.Loops[m_nLoopIndex]);

  CString newName;
  int renamed = 0;
  if (CRoArrangeProc::GetArrangeExAttr(&copy) != nullptr && copy.GetDtNode(&newName) && !newName.IsEmpty()) {
    renamed = newName.Compare(m_strNodeName) != 0 ? 1 : 0;
    if (renamed && CRoArrangeCtrl(fig).Find(newName) != 0) {
      Info("新しい名前は既に使用されています。\n");
      return 0;
    }
  }
  ResetFeedback();
  ClearMarkers();
  m_copy.Close();
  // A refused update writes nothing; the edit record keeps the work.
  if (!PreUpdate(&copy)) return 0;

  set->StartUndoBlock(GetCommandName());
  if (m_bParamEdited && m_param.GetCount() > 0) RebuildParametricPart(copy);
  if (renamed) {
    const char* names[2] = {m_strNodeName.GetString(), newName.GetString()};
    set->DtbLoopRead(0x301, 0x400, &CCadElemProperty::FindArrangeFunc, reinterpret_cast<LONG_PTR>(names));
  }
  set->Update(copy);
  set->EndUndoBlock(nullptr);

  if (loopShown || m_edit.IsNodeTypePic() > 0) RedrawViews(fig);
  RemoveServer();
  ResetOperation();
  return 1;
}

int CCadElemProperty::RebuildParametricPart(CRoDtbRecord& part) {
  if (IsParametricGroup(part)) return RebuildParametricGroup(part);
  CRoFig* fig = part.GetFig();
  _ArrangeExAttr* placed = CRoArrangeProc::GetArrangeExAttr(&part);
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  if (placed == nullptr || set == nullptr) return 0;
  CRoArrangeCtrl parts(fig);
  const int store = parts.GetArrangeDtbNo();
  // The source: the definition the controller names, else the one shown.
  DWORD source = m_param.GetName().IsEmpty() ? 0 : parts.Find(m_param.GetName());
  if (source == 0) source = placed->Link;
  CRoDtbRecord def;
  if (store < 0 || source == 0 || set->Read(store, source, &def) < 0) return 0;
  const _ArrangeExAttr* own = CRoArrangeProc::GetArrangeExAttr(&def);
  CString sourceName;
  if (own == nullptr || !def.GetDtNode(&sourceName) || sourceName.IsEmpty()) return 0;
  const int from = set->CreateWork(DTB_COLOR_HIDDEN, DTB_STORE_NORECOG, nullptr);
  const int to = from >= 0 ? set->CreateWork(DTB_COLOR_HIDDEN, DTB_STORE_NORECOG, nullptr) : -1;
  DWORD built = 0;
  CRoArrangeParam identity;
  if (to >= 0 && def.ResolveChildElem(set, from, &identity, 1) &&
      m_param.DoParamProc(fig, set->GetPtr(from), fig, set->GetPtr(to))) {
    CString name;
    for (int k = 1; name.IsEmpty() || parts.Find(name) != 0; ++k) name.Format("%s (%d)", sourceName.GetString(), k);
    // The build moved the base point to the origin; the definition keeps the
    // source's coordinates, so the part stays where it was placed.
    _ArrangeExAttr made = *own;
    const DPoint base = m_param.GetBasePoint();
    made.Pos = DPoint{-base.x, -base.y};
    built = parts.Add(fig, to, def.GetLayNo() == 0xFFFF ? -1 : def.GetLayNo(), name, 0, &made, nullptr);
  }
  if (to >= 0) set->Destroy(to);
  if (from >= 0) set->Destroy(from);
  if (built == 0) return 0;
  placed->Link = built;
  m_param.GetName() = sourceName;
  m_param.SetRecordSubExAttr(&part);
  return 1;
}

int CCadElemProperty::IsParametricGroup(const CRoDtbRecord& record) {
  const char* name = record.IsNodeType() ? record.GetDtNode() : nullptr;
  return name != nullptr && std::strncmp(name, PRM_GROUP_NODE_NAME, std::strlen(PRM_GROUP_NODE_NAME)) == 0 ? 1 : 0;
}

int CCadElemProperty::RebuildParametricGroup(CRoDtbRecord& group) {
  CRoFig* fig = group.GetFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  CRoDtb* dtb = group.GetDtb();
  CString groupName;
  if (set == nullptr || dtb == nullptr || !group.GetDtNode(&groupName)) return 0;
  const int no = dtb->GetDtbNo();
  CRoArrangeCtrl parts(fig);
  const int store = parts.GetArrangeDtbNo();
  if (store < 0) return 0;
  const int from = set->CreateWork(DTB_COLOR_HIDDEN, DTB_STORE_NORECOG, nullptr);
  const int to = from >= 0 ? set->CreateWork(DTB_COLOR_HIDDEN, DTB_STORE_NORECOG, nullptr) : -1;
  const auto done = [&](int result) {
    if (to >= 0) set->Destroy(to);
    if (from >= 0) set->Destroy(from);
    return result;
  };
  if (to < 0) return done(0);
  CRoArrangeParam identity;
  // The source: the definition the controller names; at the first rebuild
  // the group's own marked records, kept as a definition, since a build
  // leaves no marks on what it makes.
  DWORD source = m_param.GetName().IsEmpty() ? 0 : parts.Find(m_param.GetName());
  CString sourceName = m_param.GetName();
  if (source == 0) {
    if (!group.ResolveChildElem(set, from, &identity, 1)) return done(0);
    sourceName = groupName;
    for (int k = 1; parts.Find(sourceName) != 0; ++k) sourceName.Format("%s (%d)", groupName.GetString(), k);
    _ArrangeExAttr kept{};
    kept.Zoom = DPoint{1, 1};
    source = parts.Add(fig, from, -1, sourceName, 0, &kept, nullptr);
    set->RemoveAll(from);
  }
  CRoDtbRecord def;
  if (source == 0 || set->Read(store, source, &def) < 0 || !def.ResolveChildElem(set, from, &identity, 1) ||
      !m_param.DoParamProc(fig, set->GetPtr(from), fig, set->GetPtr(to)))
    return done(0);
  // The built records take the group's place, back at the base point the
  // build moved to the origin.
  CRoDtbRecord current;
  if (set->Read(no, group.GetElemNo(), &current) < 0) return done(0);
  std::vector<DWORD> children;
  current.LoopChildLink(
      0,
      [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
        reinterpret_cast<std::vector<DWORD>*>(l)->push_back(r->GetElemNo());
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&children));
  for (DWORD child : children) set->Delete(no, child);
  const int depth = set->NodeBegin(no, group.GetElemNo());
  if (depth < 1) return done(0);
  {
    CRoProcCtrl copy;
    copy.SetData(fig, set->GetPtr(to));
    const DPoint origin{0, 0}, base = m_param.GetBasePoint();
    copy.SetPrll(&origin, &base);
    copy.Copy(fig, dtb, 1);
  }
  set->NodeEnd(no, depth);
  if (set->Read(no, group.GetElemNo(), &current) < 0) return done(0);
  // The commit writes the edit record over the group: it takes the new children.
  group.GetDtbRecordPtr()->kind.node.child = current.GetDtbRecordPtr()->kind.node.child;
  group.GetDtbRecordPtr()->kind.node.attribute = current.GetDtbRecordPtr()->kind.node.attribute;
  m_param.GetName() = sourceName;
  m_param.SetRecordSubExAttr(&group);
  return done(1);
}

int CCadElemProperty::FindArrangeFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lNames) {
  const auto* names = reinterpret_cast<const char* const*>(lNames);
  if (pRec == nullptr || names == nullptr || !pRec->IsNodeType() || CRoArrangeProc::GetArrangeExAttr(pRec) == nullptr)
    return 0;
  const char* name = pRec->GetDtNode();
  if (name == nullptr || std::strcmp(name, names[0]) != 0) return 0;
  if (pRec->SetDtNode(names[1]) && pRec->GetFig() != nullptr) pRec->GetFig()->GetDtbCtrl()->Update(*pRec);
  return 0;
}

int CCadElemProperty::ResetOperation() {
  RedrawViews(m_edit.GetFig());
  Reset();
  InitOperation(modePick);
  return 1;
}

int CCadElemProperty::OnChangedFigure() {
  m_record.SetFig(GetCadFig());
  m_loop.SetFig(GetCadFig());
  Reset();
  InitOperation(modePick);
  return 1;
}

int CCadElemProperty::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  CRoProperties* props = GetProperties();
  switch (event) {
    case PE_UPDATEVALUE: {
      props->OnPropertyEventUpdateValue(pEvent);
      const int index = pEvent != nullptr ? pEvent->index : -1;
      const auto inside = [index](const CRoPropertyBlock& block) {
        return index >= block.GetFirstItem() && index < block.GetFirstItem() + block.GetCountItem();
      };
      if (inside(m_paramRows)) {
        m_bEdited = 1;  // the row's own callback wrote the parameter
        m_bParamEdited = 1;
        break;
      }
      if (inside(m_record) && OnUpdateRecordValue(pEvent->item)) break;
      if (inside(m_loop) && m_edit.GetEtype() != 0 && OnUpdateHatchingLoopValue()) break;
      props->OnPropertyEventUpdateInitOperation(pEvent);
      break;
    }
    case PE_CLICKCHECK: props->OnPropertyEventClickCheck(pEvent); break;
    case PE_CLICKBUTTON:
      props->OnPropertyEventClickButton(pEvent);
      if (pEvent != nullptr && pEvent->index == rowApply) {
        if (CView* view = roGetCommandManager()->GetActiveView()) ::SetFocus(view->GetSafeHwnd());
        FixElement();
      }
      break;
    case PE_OWNERDRAW: props->OnPropertyEventOwnerDraw(pEvent); break;
    case PE_BEGINEDIT: props->OnPropertyEventBeginEdit(pEvent); break;
    default: break;
  }
  return 1;
}

int CCadElemProperty::OnUpdateRecordValue(CRoPropertyItem* pItem) {
  if (pItem != nullptr) {
    const int type = pItem->GetType();
    if (type != PCT_EDIT && type != PCT_LIST && type != PCT_ONOFF) return 1;
  }
  if (m_edit.GetEtype() == 0 || !TakePanel(&m_edit) || !WriteEditCopy(m_edit)) return 0;
  m_bEdited = 1;
  const int mode = GetOpIndex();
  if (m_bSymbolArea && (mode == 32 || mode == 33)) {
    CRoDtbRecord shown;
    const _ArrangeExAttr* own = CRoArrangeProc::GetArrangeExAttr(&m_edit);
    if (own != nullptr && m_symbolCopy.Read(1, &shown, nullptr, nullptr, nullptr, nullptr) >= 0) {
      _ArrangeExAttr* attr = CRoArrangeProc::GetArrangeExAttr(&shown);
      if (attr != nullptr) {
        // Only the bytes both records hold are copied.
        std::memcpy(attr, own, std::min(ArrangeAttrSize(&m_edit), ArrangeAttrSize(&shown)));
        attr->Cond &= ~0x800u;
        m_symbolCopy.Update(shown, nullptr, nullptr, nullptr);
      }
    }
  }
  const int choose = ChooseModeOf(m_edit);
  InitOperation(choose >= 0 ? choose : -1);
  return 1;
}

int CCadElemProperty::OnUpdateHatchingLoopValue() {
  TakePanel(&m_edit);
  _HatchInfo hatch;
  if (!CRoHatching::GetInfo(&m_edit, 1, &hatch) || hatch.Loops == nullptr || m_nLoopIndex < 0 ||
      m_nLoopIndex >= hatch.LoopCount())
    return 0;
  if (!m_loop.GetValue(&hatch.Loops[m_nLoopIndex])) return 0;
  if (!WriteEditCopy(m_edit)) return 0;
  m_bEdited = 1;
  // The record's rows show every loop's frame: refilled, so that the commit
  // does not take the old frame back from them.
  const DPoint origin = LayerOrigin();
  m_record.SetValue(m_edit, &origin);
  InitOperation(-1);
  return 1;
}

int CCadElemProperty::OnServerEvent(ServerEvent event, long lValue) {
  (void)lValue;
  const int id = GetServerID();
  if (id == idYesNo) {
    if (event == eventOperationYes || event == eventOperationNo) {
      InitOperation(modeHatchChoose);
      return 1;
    }
    if (event == eventOperationCancel) return ResetOperation();
  }
  roPropertyServerExit(this, event, id, modePick);
  return 1;
}
