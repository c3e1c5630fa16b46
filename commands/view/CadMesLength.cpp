#include "view/CadMesLength.h"

#include "command/RoNavi.h"
#include "elements/RoElem.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "settings/RoUserProperty.h"
#include "view/CadMesStrings.h"
#include "view/RoElemArrayPattern.h"
#include "win/winres.h"

IMPLEMENT_DYNCREATE(CCadMesLength, CCadMesLoopCommand)

using namespace mes_text;

namespace CadMesLength_detail {

// The loop search condition handed to the server as it is.
constexpr DWORD kLoopCondition = 0x137;

}  // namespace CadMesLength_detail

using namespace CadMesLength_detail;

CCadMesLength::CCadMesLength() : CCadMesLoopCommand(SharedRows{rowUnit, rowOperator, rowTotal, rowCopy}) {}

int CCadMesLength::OnRun() {
  PrepareLoopSearch();
  m_loopParam.OpMode = roGetUserProperty()->InitLoopMode(m_loopParam.OpMode);

  CRoProperties* props = GetProperties();
  {
    CRoCommandResource resource(this);
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, PCS_READONLY | PCS_ADDCHK, TextId(idsLength), nullptr));
    props->SetItemCheck(rowLength, 1, 3);
    AddUnitRow();
    props->Add(new CRoPropertyItemEx(PIT_STRING, PCS_READONLY | PCS_ADDCHK, TextId(idsShape), nullptr));
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, TextId(idsTotalGroup), nullptr));
    AddOperatorRow();
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, PCS_READONLY | PCS_ADDCHK, TextId(idsLengthTotal), nullptr));
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, TextId(idsOptions), nullptr));
    auto* recog = new CRoPropertyItemList(1, 0, TextId(idsRecognition), nullptr);
    recog->AddListItem(Text(idsChain), 0);
    recog->AddListItem(Text(idsSingle), 0);
    props->Add(recog);
    AddCopyRow(idsLengthCopyComment);
  }
  BeginRows({rowLength});
  m_chains.RemoveAll();
  InitOperation(0);
  return 1;
}

int CCadMesLength::InitOperation(int nIndex) {
  TermOperation();
  const int index = SetOpIndex(nIndex);
  return index == 1 ? StartSingle() : StartChain();
}

int CCadMesLength::OtherOperation(int nIndex) {
  m_picked.Clear();
  m_chains.RemoveAll();
  int recognition = 0;
  GetProperties()->GetValue(rowRecognition, &recognition);
  const int other = nIndex == 0 ? 1 : 0;
  return recognition == other ? other : -1;
}

int CCadMesLength::StartChain() {
  if (const int other = OtherOperation(0); other >= 0) return InitOperation(other);
  LaunchLoopSearch(idSchLoop, kLoopCondition);
  return GetOpIndex();
}

int CCadMesLength::StartSingle() {
  if (const int other = OtherOperation(1); other >= 0) return InitOperation(other);
  m_schLoop.Reset();
  EraseHighlight();
  m_mesParam = CadsvMesParam{};
  m_mesParam.Result = &m_dLength;
  m_mesParam.Record1 = &m_picked;
  LaunchServer(idMesLength, "CCadsvMesLength", m_mesToken.get());
  return GetOpIndex();
}

void CCadMesLength::ChainFixed() {
  EraseHighlight();
  m_dLength = 0.0;
  CRoDtbRecord node;
  int nodes = 0;
  while (m_schLoop.GetNodeFixedLoop(-1, &node)) {
    ++nodes;
    double length = 0.0;
    CRoSchLoop::GetNodeInfo(&node, nullptr, nullptr, nullptr, &length);
    if (length >= 0) m_dLength += length;
    auto* chain = new CRoElemArray;
    m_chains.Add(chain);
    ChainOfNode(node, chain);
  }
  if (nodes > 0) HighlightLoops();
  ReportLength();
}

void CCadMesLength::ReportLength() {
  CRoProperties* props = GetProperties();
  CRoElem elem;
  if (m_picked.GetElem(&elem)) {
    auto* chain = new CRoElemArray;
    chain->AddElem(elem, 0);
    m_chains.Add(chain);
  }
  m_dLength = ToDisplay(m_dLength);
  props->SetValue(rowLength, m_dLength, 1);
  CopyValue(m_dLength);

  const CString unit = UnitName();
  CString line;
  if (props->GetItemCheck(rowLength)) line.Format(Text(idsLengthLine), Num(m_dLength).GetString(), unit.GetString());

  AddToTotal(m_dLength);
  if (props->GetItemCheck(rowTotal)) line += Text(idsLengthTotalLine) + Num(m_dTotal) + " " + unit;

  CString shape;
  if (m_chains.GetCount() > 0) {
    shape = CRoElemArrayPattern::GetShapeString(*m_chains.GetDt(0), ToDisplay(1.0));
    props->SetValue(rowShape, shape.GetString(), 1);
  } else {
    props->DeleteValue(rowShape, 1);
  }
  if (props->GetItemCheck(rowShape)) line.AppendFormat(Text(idsShapeLine), shape.GetString());

  OutputResult(line);
  props->Modify();
  InitOperation(-1);
}

int CCadMesLength::OnServerEvent(ServerEvent event, long lValue) {
  const int id = GetServerID();
  const bool backOrRestart = event == eventOperationBack || event == eventOperationRestart;
  if ((id == idSchLoop || id == idMesLength) && (event == eventOperationFixed || backOrRestart)) {
    GetNavi()->Reset();
    if (event != eventOperationFixed)
      InitOperation(id == idSchLoop ? 0 : 1);
    else if (id == idSchLoop)
      ChainFixed();
    else
      ReportLength();
    return 1;
  }
  return CCadMesCommand::OnServerEvent(event, lValue);
}
