#include "view/CadMesLength.h"

#include "view/CadCommandEvents.h"

#include <cstring>

#include "base/roCalBase.h"
#include "command/RoNavi.h"
#include "elements/RoElem.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "settings/RoUserProperty.h"
#include "settings/roSettingsUtil.h"
#include "ui/uiclipboard.h"
#include "view/RoElemArrayPattern.h"
#include "win/winglobal.h"
#include "win/winres.h"

IMPLEMENT_DYNCREATE(CCadMesLength, CCadCommand)

namespace CadMesLength_detail {

// String ids of the command's resources.
enum : UINT {
  idsStart = 12089,
  idsEnd = 12094,
  idsCopyComment = 12755,
  idsOptions = 14012,
  idsOff = 14022,
  idsOn = 14023,
  idsLength = 14037,
  idsRecognition = 14157,
  idsSingle = 14169,
  idsShape = 14224,
  idsChain = 14316,
  idsUnit = 14739,
  idsTotalGroup = 14800,
  idsOperator = 14801,
  idsShapeLine = 14833,
  idsTotal = 14992,
  idsLengthLine = 14993,
  idsTotalLine = 14994,
  idsCopy = 15357,
};

// The loop search condition handed to the server as it is.
constexpr DWORD kLoopCondition = 0x137;

LPCSTR Id(UINT nID) { return MAKEINTRESOURCEA(nID); }


}  // namespace CadMesLength_detail

using namespace CadMesLength_detail;

const CCadMesLength::Unit* CCadMesLength::GetUnitTable() {
  // The inch, foot, yard and mile are the exact 25.4 mm based values.
  static const Unit units[kUnitCount + 1] = {
      {1.0, 14839},        {10.0, 14840},           {1000.0, 14841},         {1000000.0, 14842},
      {25.4, 14843},       {304.8, 14844},          {914.4, 14845},          {1609344.0, 14846},
      {303.0303030303, 14847}, {1818.1818181818, 14848}, {3927267.0148843, 14849}, {0.0, 0},
  };
  return units;
}

CCadMesLength::CCadMesLength() = default;
CCadMesLength::~CCadMesLength() { m_schLoop.SetFig(nullptr); }

CString CCadMesLength::Text(UINT nID) {
  CString s;
  CRoCommandResource::LoadStringA(this, nID, s);
  return s;
}

CString CCadMesLength::Num(double value) {
  CString s;
  roDlgDtoStr(value, &s);
  return s;
}

int CCadMesLength::OnRun() {
  CRoNavi* navi = GetNavi();
  CRoElemMask pick = navi->GetElemMask();
  pick.SetBitAllOn(1);
  pick.SetEtypeOFF(0x9, 1);  // points and characters
  pick.SetNodeSymOFF(1);
  pick.SetNodeHatOFF(1);
  pick.SetNodePicOFF(1);
  pick.SetNodeFigOFF(1);
  navi->SetElemMask(pick);

  m_mask.SetBitAllOn(1);
  m_mask.SetEtypeOFF(0x9, 1);
  m_mask.SetNodeDimOFF(0);
  m_mask.SetNodeSymOFF(1);
  m_mask.SetNodeHatOFF(1);
  m_mask.SetNodePicOFF(1);
  m_mask.SetNodeFigOFF(1);
  m_mask.SetEtcStyleOFF(4, 0);

  m_loopParam.OpMode = roGetUserProperty()->InitLoopMode(m_loopParam.OpMode);

  m_highlight.SetOrder(4);
  m_highlight.SetColorNo(0x50002);
  m_highlight.SetCondition(1);

  CRoProperties* props = GetProperties();
  {
    CRoCommandResource resource(this);
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, PCS_READONLY | PCS_ADDCHK, Id(idsLength), nullptr));
    props->SetItemCheck(rowLength, 1, 3);
    auto* unit = new CRoPropertyItemList(0, PCS_ADDCHK, Id(idsUnit), nullptr);
    CRoFig* fig = GetCadFig();
    const double drawingUnit = fig != nullptr ? fig->GetFigInt()->GetUnit() : 1.0;
    const Unit* units = GetUnitTable();
    int preselect = 0;
    for (int i = 0; units[i].scale != 0; ++i) {
      unit->AddListItem(Text(units[i].nameID), 0);
      if (preselect == 0 && EQSCALE(units[i].scale, drawingUnit)) preselect = i;
    }
    unit->SetValue(preselect);
    props->Add(unit);
    props->Add(new CRoPropertyItemEx(PIT_STRING, PCS_READONLY | PCS_ADDCHK, Id(idsShape), nullptr));
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, Id(idsTotalGroup), nullptr));
    auto* op = new CRoPropertyItemList(1, 0, Id(idsOperator), nullptr);
    op->AddListItem("+", 0);
    op->AddListItem("-", 0);
    props->Add(op);
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, PCS_READONLY | PCS_ADDCHK, Id(idsTotal), nullptr));
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, Id(idsOptions), nullptr));
    auto* recog = new CRoPropertyItemList(1, 0, Id(idsRecognition), nullptr);
    recog->AddListItem(Text(idsChain), 0);
    recog->AddListItem(Text(idsSingle), 0);
    props->Add(recog);
    auto* copy = new CRoPropertyItemList(1, 0, Id(idsCopy), Id(idsCopyComment));
    copy->AddListItem(Text(idsOff), 0);
    copy->AddListItem(Text(idsOn), 0);
    props->Add(copy);
  }
  CString start;
  start.Format(Text(idsStart), GetCommandName());
  OutputInfoString(start, 1);

  props->Load(1, nullptr);
  props->DeleteValue(rowLength, 1);
  props->SetValue(rowOperator, 0, 1);
  props->DeleteValue(rowTotal, 1);

  props->Modify();
  props->LockItemCheck(-1, 1, 1);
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
  m_schLoop.Reset();
  CRoFig* fig = GetCadFig();
  if (fig != nullptr) m_schLoop.SetErrDist(fig->GetFigInt()->GetErrorDist());
  m_loopParam.ElemFilter = &m_mask;
  m_loopParam.SchLoop = &m_schLoop;
  for (const char*& msg : m_loopParam.Msg) msg = nullptr;
  m_loopParam.Operation = 0;
  m_loopParam.Condition = kLoopCondition;
  m_highlight.Draw(-1);
  LaunchServer(idSchLoop, "CCadsvSchLoop", m_loopToken.get());
  return GetOpIndex();
}

int CCadMesLength::StartSingle() {
  if (const int other = OtherOperation(1); other >= 0) return InitOperation(other);
  m_schLoop.Reset();
  m_highlight.Close();
  m_mesParam = CadsvMesParam{};
  m_mesParam.Result = &m_dLength;
  m_mesParam.Record1 = &m_picked;
  LaunchServer(idMesLength, "CCadsvMesLength", m_mesToken.get());
  return GetOpIndex();
}

void CCadMesLength::ChainFixed() {
  m_highlight.Close();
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
    node.GetChildElem(chain, 1, nullptr, reinterpret_cast<LinAttr*>(-1));
    chain->Bind(1);
  }
  if (nodes > 0 && node.GetFig() != nullptr) {
    m_highlight.Open(node.GetFig());
    if (node.GetDtbNo() >= 0) m_highlight.Add(*m_schLoop.GetFixedDtb());
  }
  ReportLength();
}

int CCadMesLength::UnitIndex() const {
  int index = 0;
  GetProperties()->GetValue(rowUnit, &index);
  return index >= 0 && index < kUnitCount ? index : 0;
}

double CCadMesLength::ToDisplay(double value) const {
  CRoFig* fig = GetCadFig();
  const double drawingUnit = fig != nullptr ? fig->GetFigInt()->GetUnit() : 1.0;
  return value * drawingUnit / GetUnitTable()[UnitIndex()].scale;
}

CString CCadMesLength::UnitName() const {
  CString name;
  if (GetProperties()->GetItemCheck(rowUnit)) GetProperties()->GetData(rowUnit)->GetListString(UnitIndex(), &name);
  return name;
}

void CCadMesLength::CopyText(const CString& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  const size_t size = static_cast<size_t>(text.GetLength()) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block != nullptr) {
    std::memcpy(GlobalLock(block), text.GetString(), size);
    GlobalUnlock(block);
    if (SetClipboardData(CF_TEXT, block) == nullptr) GlobalFree(block);
  }
  CloseClipboard();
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
  int copy = 0;
  props->GetValue(rowCopy, &copy);
  if (copy == 1) CopyText(Num(m_dLength));

  const CString unit = UnitName();
  CString line;
  if (props->GetItemCheck(rowLength)) line.Format(Text(idsLengthLine), Num(m_dLength).GetString(), unit.GetString());

  if (props->IsEmptyValue(rowTotal)) m_dTotal = 0.0;
  int op = 0;
  props->GetValue(rowOperator, &op);
  m_dTotal = op == 1 ? m_dTotal - m_dLength : m_dTotal + m_dLength;
  props->SetValue(rowTotal, m_dTotal, 1);
  props->Update(rowTotal);
  if (props->GetItemCheck(rowTotal)) line += Text(idsTotalLine) + Num(m_dTotal) + " " + unit;

  CString shape;
  if (m_chains.GetCount() > 0) {
    shape = CRoElemArrayPattern::GetShapeString(*m_chains.GetDt(0), ToDisplay(1.0));
    props->SetValue(rowShape, shape.GetString(), 1);
  } else {
    props->DeleteValue(rowShape, 1);
  }
  if (props->GetItemCheck(rowShape)) line.AppendFormat(Text(idsShapeLine), shape.GetString());

  if (!line.IsEmpty()) OutputInfoString(line + "\n", 0);
  props->Modify();
  InitOperation(-1);
}

void CCadMesLength::Restart() {
  GetProperties()->LockItemCheck(-1, 1, 1);
  m_chains.RemoveAll();
  InitOperation(0);
}

void CCadMesLength::UnitChanged() {
  CRoProperties* props = GetProperties();
  props->DeleteValue(rowLength, 1);
  props->DeleteValue(rowTotal, 1);
  m_dTotal = 0.0;
  m_highlight.Close();
  Restart();
}

int CCadMesLength::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventOperationRestart:
      GetNavi()->Reset();
      Restart();
      break;
    case eventCloseFigure:
      KeepActiveStyle();
      m_highlight.FigClose(FigOfEvent(lValue));
      break;
    case eventChangedFigure:
      m_highlight.Close();
      Restart();
      break;
    case eventOperationBack:
      GetNavi()->Reset();
      StepBack();
      break;
    case eventChangedLayer:
      GetNavi()->Reset();
      InitOperation(0);
      break;
    case eventPreChangeFigure: MoveCurLayerStyle(FigOfEvent(lValue)); break;
    case eventOperationCancel:
      GetNavi()->Reset();
      if (CanDoExit()) DoExit();
      break;
    default: break;
  }
  return 1;
}

int CCadMesLength::OnServerEvent(ServerEvent event, long lValue) {
  (void)lValue;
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
  roPropertyServerExit(this, event, id, 0);
  return 1;
}

int CCadMesLength::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  CRoProperties* props = GetProperties();
  switch (event) {
    case PE_UPDATEVALUE:
      props->OnPropertyEventUpdateValue(pEvent);
      if (pEvent != nullptr && pEvent->index == rowUnit)
        UnitChanged();
      else
        props->OnPropertyEventUpdateInitOperation(pEvent);
      break;
    default: roPassPropertyEvent(props, event, pEvent); break;
  }
  return 1;
}

int CCadMesLength::Terminate() {
  GetProperties()->Save(nullptr);
  CString end;
  end.Format(Text(idsEnd), GetCommandName());
  OutputInfoString(end, 1);
  const int result = CCadCommand::Terminate();
  m_schLoop.SetFig(nullptr);
  m_highlight.Close();
  return result;
}

int CCadMesLength::Sleep(DWORD dwLevel) {
  if (dwLevel >= 3) {
    m_schLoop.Sleep(0);
    m_highlight.Sleep();
  }
  return CCadCommand::Sleep(dwLevel);
}

int CCadMesLength::Resume(DWORD dwLevel) {
  const int level = CCadCommand::Resume(dwLevel);
  if (level < 3) {
    m_highlight.Resume();
    m_schLoop.Resume(0);
  }
  return level;
}
