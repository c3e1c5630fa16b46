#include "view/CmdSblArgInfo.h"

#include <cstring>

#include "command/RoNavi.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtbCtrl.h"
#include "database/RoElemMask.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoParamOpCtrl.h"
#include "entities/RoParamPropItem.h"
#include "figure/RoFig.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "view/CadMesStrings.h"
#include "win/winres.h"

IMPLEMENT_DYNCREATE(CCmdSblArgInfo, CCadMesCommand)

using namespace mes_text;

namespace CmdSblArgInfo_detail {

// A node name without its kind prefix ("BaseModule::Symbol::", "BaseModule::Figure::").
CString DefinitionName(const CString& node) {
  const char* prefix = "BaseModule::";
  if (std::strncmp(node.GetString(), prefix, std::strlen(prefix)) != 0) return node;
  const int kind = node.Find("::", static_cast<int>(std::strlen(prefix)));
  return kind < 0 ? node : node.Mid(kind + 2);
}

// The value of a parameter: the chosen entry of a list, else its text.
CString ValueText(const CRoParamPropItem& item) {
  if (item.m_choices.GetCount() > 0 && (item.m_nType == PRMITEM_INT || item.m_nType == PRMITEM_CHAR)) {
    POSITION pos = item.m_choices.FindIndex(item.m_nValue);
    if (pos != nullptr) return item.m_choices.GetAt(pos);
  }
  return item.m_strValue;
}

}  // namespace CmdSblArgInfo_detail

using namespace CmdSblArgInfo_detail;

CCmdSblArgInfo::CCmdSblArgInfo() : CCadMesCommand(SharedRows{}) { m_bStoreRows = false; }

int CCmdSblArgInfo::ReadPart(const CRoDtbRecord& placement, CString* pName, std::vector<Argument>* pArguments) {
  CRoFig* fig = placement.GetFig();
  if (fig == nullptr || !(placement.IsNodeTypeSym() || placement.IsNodeTypeFig())) return 0;
  CRoDtbRecord record(placement);
  const _ArrangeExAttr* settings = CRoArrangeProc::GetArrangeExAttr(&record);
  if (settings == nullptr) return 0;
  CString node;
  CRoArrangeCtrl arrange(fig);
  CRoDtbRecord definition;
  if (arrange.GetDtbNo() >= 0 && fig->GetDtbCtrl()->Read(arrange.GetDtbNo(), settings->Link, &definition) >= 0)
    definition.GetDtNode(&node);
  if (node.IsEmpty()) placement.GetDtNode(&node);
  *pName = DefinitionName(node);
  pArguments->clear();
  CRoParamOpCtrl parameters;
  if (parameters.GetSubExAttrArgData(&record)) {
    const CRoParamPropArray& items = parameters.GetArrangeItems();
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
      if (items[i] != nullptr && items[i]->IsInputItem())
        pArguments->emplace_back(items[i]->m_strTitle, ValueText(*items[i]));
  }
  return 1;
}

int CCmdSblArgInfo::OnRun() {
  CRoNavi* navi = GetNavi();
  CRoElemMask pick = navi->GetElemMask();
  pick.SetBitAllOn(1);
  navi->SetElemMask(pick);
  PrepareHighlight(&m_highlight);
  CRoProperties* props = GetProperties();
  {
    CRoCommandResource resource(this);
    props->Add(new CRoPropertyItemEx(PIT_STRING, PCS_READONLY, TextId(idsDefinition), nullptr));
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, TextId(idsArguments), nullptr));
  }
  OutputStart();
  props->Modify();
  InitOperation(0);
  return 1;
}

int CCmdSblArgInfo::InitOperation(int nIndex) {
  TermOperation();
  SetOpIndex(nIndex < 0 ? GetOpIndex() : 0);
  // Any kind, parts and other nodes picked whole.
  SetOperation(opElement | opRestart, static_cast<int>(kPickKinds), kPickLevel);
  SetStatusString(Text(idsPartPrompt));
  return GetOpIndex();
}

void CCmdSblArgInfo::RemoveArgumentRows() {
  CRoProperties* props = GetProperties();
  if (props->GetCount() > rowFirstArgument) props->Remove(rowFirstArgument, props->GetCount() - rowFirstArgument);
}

void CCmdSblArgInfo::ForgetResult() {
  m_highlight.Close();
  RemoveArgumentRows();
  GetProperties()->DeleteValue(rowName, 1);
  GetProperties()->Modify();
}

void CCmdSblArgInfo::Show(const CRoDtbRecord& placement, const CString& name, const std::vector<Argument>& arguments) {
  Highlight(&m_highlight, placement);
  CRoProperties* props = GetProperties();
  RemoveArgumentRows();
  props->SetValue(rowName, name.GetString(), 1);
  CString line;
  line.Format(Text(idsDefinitionLine), name.GetString());
  for (const Argument& a : arguments) {
    const int row = props->Add(new CRoPropertyItemEx(PIT_STRING, PCS_READONLY, a.first.GetString(), nullptr));
    props->SetValue(row, a.second.GetString(), 0);
    line += "\n";
    line.AppendFormat(Text(idsArgumentLine), a.first.GetString(), a.second.GetString());
  }
  if (arguments.empty()) line += "\n" + Text(idsNoArguments);
  props->Modify();
  OutputResult(line);
}

int CCmdSblArgInfo::OnCadEvent(CadEvent event, long lValue) {
  if (event != eventInputElement) return CCadMesCommand::OnCadEvent(event, lValue);
  CRoDtbRecord record;
  CString name;
  std::vector<Argument> arguments;
  if (ReadPicked(&record) && ReadPart(record, &name, &arguments))
    Show(record, name, arguments);
  else
    Refuse(idsNotPart);
  return 1;
}

int CCmdSblArgInfo::Terminate() {
  const int result = CCadMesCommand::Terminate();
  m_highlight.Close();
  return result;
}
