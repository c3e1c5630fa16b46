#include "view/CadMesCommand.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/roCalBase.h"
#include "command/RoCommandManager.h"
#include "command/RoNavi.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoElemMask.h"
#include "database/RoWorkDtb.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "search/RoSchLoop.h"
#include "search/RoSchNearIndex.h"
#include "settings/roSettingsUtil.h"
#include "ui/uiclipboard.h"
#include "view/CadCommandEvents.h"
#include "view/CadMesStrings.h"
#include "win/winglobal.h"
#include "win/winres.h"

IMPLEMENT_DYNAMIC(CCadMesCommand, CCadCommand)
IMPLEMENT_DYNAMIC(CCadMesLoopCommand, CCadMesCommand)

using namespace mes_text;

namespace CadMesCommand_detail {

struct ChildChain {
  CRoElemArray* chain;
  DPoint* firstMiddle;
  bool first;
};

// Appends an element below a loop node to the chain.
int AddChildElem(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<ChildChain*>(lData);
  CRoElem e;
  if (!pRec->GetElem(&e)) return 0;
  ctx->chain->AddElem(e, 0);
  if (ctx->first && ctx->firstMiddle != nullptr) ctx->first = !CRoSchLoop::GetElemMidPoint(*pRec, ctx->firstMiddle);
  return 0;
}

}  // namespace CadMesCommand_detail

using namespace CadMesCommand_detail;

const CCadMesCommand::Unit* CCadMesCommand::GetUnitTable() {
  // The inch, foot, yard and mile follow the inch inch drawings carry, so their lengths read whole.
  static const Unit units[kUnitCount + 1] = {
      {1.0, 14839},
      {10.0, 14840},
      {1000.0, 14841},
      {1000000.0, 14842},
      {25.39998628, 14843},
      {304.79983536, 14844},
      {914.39950608, 14845},
      {1609343.1307008, 14846},
      {303.0303030303, 14847},
      {1818.1818181818, 14848},
      {3927267.0148843, 14849},
      {0.0, 0},
  };
  return units;
}

// ---- Rows

void CCadMesCommand::AddUnitRow() {
  auto* unit = new CRoPropertyItemList(0, PCS_ADDCHK, TextId(idsUnit), nullptr);
  CRoFig* fig = GetCadFig();
  const double drawingUnit = fig != nullptr ? fig->GetFigInt()->GetUnit() : 1.0;
  int preselect = 0;
  for (int i = 0; GetUnitTable()[i].scale != 0; ++i) {
    unit->AddListItem(Text(GetUnitTable()[i].nameID), 0);
    if (preselect == 0 && EQSCALE(GetUnitTable()[i].scale, drawingUnit)) preselect = i;
  }
  unit->SetValue(preselect);
  m_rows.unit = GetProperties()->Add(unit);
}

void CCadMesCommand::AddOperatorRow() {
  auto* op = new CRoPropertyItemList(1, 0, TextId(idsOperator), nullptr);
  op->AddListItem("+", 0);
  op->AddListItem("-", 0);
  m_rows.op = GetProperties()->Add(op);
}

void CCadMesCommand::AddCopyRow(UINT nCommentID) {
  auto* copy = new CRoPropertyItemList(1, 0, TextId(idsCopy), TextId(nCommentID));
  copy->AddListItem(Text(idsOff), 0);
  copy->AddListItem(Text(idsOn), 0);
  m_rows.copy = GetProperties()->Add(copy);
}

void CCadMesCommand::OutputStart() {
  CString start;
  start.Format(Text(idsStart), GetCommandName());
  OutputInfoString(start, 1);
}

void CCadMesCommand::BeginRows(std::initializer_list<int> results) {
  m_resultRows.assign(results);
  OutputStart();
  CRoProperties* props = GetProperties();
  if (m_bStoreRows) props->Load(1, nullptr);
  for (int row : m_resultRows) props->DeleteValue(row, 1);
  if (m_rows.op >= 0) props->SetValue(m_rows.op, 0, 1);
  if (m_rows.total >= 0) props->DeleteValue(m_rows.total, 1);
  props->Modify();
  props->LockItemCheck(-1, 1, 1);
}

// ---- Values and texts

CString CCadMesCommand::Text(UINT nID) {
  CString s;
  CRoCommandResource::LoadStringA(this, nID, s);
  return s;
}

CString CCadMesCommand::Num(double value) {
  CString s;
  roDlgDtoStr(value, &s);
  return s;
}

void CCadMesCommand::CopyText(const CString& text) {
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

int CCadMesCommand::UnitIndex() const {
  int index = 0;
  if (m_rows.unit >= 0) GetProperties()->GetValue(m_rows.unit, &index);
  return index >= 0 && index < kUnitCount ? index : 0;
}

double CCadMesCommand::ToDisplay(double value, int power) const {
  CRoFig* fig = GetCadFig();
  const double drawingUnit = fig != nullptr ? fig->GetFigInt()->GetUnit() : 1.0;
  const double factor = drawingUnit / GetUnitTable()[UnitIndex()].scale;
  for (int i = 0; i < power; ++i) value *= factor;
  return value;
}

CString CCadMesCommand::UnitName() const {
  CString name;
  if (m_rows.unit >= 0 && GetProperties()->GetItemCheck(m_rows.unit))
    GetProperties()->GetData(m_rows.unit)->GetListString(UnitIndex(), &name);
  return name;
}

double CCadMesCommand::AddToTotal(double value) {
  CRoProperties* props = GetProperties();
  if (props->IsEmptyValue(m_rows.total)) m_dTotal = 0.0;
  int op = 0;
  props->GetValue(m_rows.op, &op);
  m_dTotal = op == 1 ? m_dTotal - value : m_dTotal + value;
  props->SetValue(m_rows.total, m_dTotal, 1);
  props->Update(m_rows.total);
  return m_dTotal;
}

void CCadMesCommand::CopyValue(double value) {
  int copy = 0;
  if (m_rows.copy >= 0) GetProperties()->GetValue(m_rows.copy, &copy);
  if (copy == 1) CopyText(Num(value));
}

void CCadMesCommand::OutputResult(const CString& line) {
  if (!line.IsEmpty()) OutputInfoString(line + "\n", 0);
}

void CCadMesCommand::Refuse(UINT nID) { roGetCommandManager()->OnOutputStatusString(Text(nID), 0); }

int CCadMesCommand::ReadPicked(CRoDtbRecord* pRecord) {
  CRoFig* fig = GetCadFig();
  CRoNavi* navi = GetNavi();
  const DWORD elem = navi->GetNaviElemNo();
  if (fig == nullptr || elem == 0) return 0;
  const int dtb = navi->GetSchPoint(nullptr);
  return fig->GetDtbCtrl()->Read(dtb, elem, pRecord) >= 0 ? 1 : 0;
}

void CCadMesCommand::PrepareHighlight(CRoWorkDtb* pStore) {
  pStore->SetOrder(4);
  pStore->SetColorNo(0x50002);
  pStore->SetCondition(1);
}

void CCadMesCommand::Highlight(CRoWorkDtb* pStore, const CRoDtbRecord& record) {
  pStore->Close();
  if (pStore->Open(GetCadFig()) < 0) return;
  CRoDtbRecord copy(record);
  pStore->Write(copy, record.GetDtbNo(), static_cast<int>(record.GetElemNo()), 0);
  pStore->Draw(-1);
}

// ---- Steering

void CCadMesCommand::Restart() {
  GetProperties()->LockItemCheck(-1, 1, 1);
  ForgetResult();
  InitOperation(0);
}

void CCadMesCommand::UnitChanged() {
  CRoProperties* props = GetProperties();
  for (int row : m_resultRows) props->DeleteValue(row, 1);
  if (m_rows.total >= 0) props->DeleteValue(m_rows.total, 1);
  m_dTotal = 0.0;
  CloseHighlight();
  Restart();
}

int CCadMesCommand::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventOperationRestart:
      GetNavi()->Reset();
      Restart();
      break;
    case eventCloseFigure:
      KeepActiveStyle();
      CloseFigure(FigOfEvent(lValue));
      break;
    case eventChangedFigure:
      CloseHighlight();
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

int CCadMesCommand::ServerStartsOver() {
  GetNavi()->Reset();
  InitOperation(0);
  return 1;
}

int CCadMesCommand::OnServerEvent(ServerEvent event, long lValue) {
  (void)lValue;
  roPropertyServerExit(this, event, GetServerID(), 0);
  return 1;
}

int CCadMesCommand::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  CRoProperties* props = GetProperties();
  switch (event) {
    case PE_UPDATEVALUE:
      props->OnPropertyEventUpdateValue(pEvent);
      if (pEvent != nullptr && m_rows.unit >= 0 && pEvent->index == m_rows.unit)
        UnitChanged();
      else
        props->OnPropertyEventUpdateInitOperation(pEvent);
      break;
    default: roPassPropertyEvent(props, event, pEvent); break;
  }
  return 1;
}

int CCadMesCommand::Terminate() {
  if (m_bStoreRows) GetProperties()->Save(nullptr);
  CString end;
  end.Format(Text(idsEnd), GetCommandName());
  OutputInfoString(end, 1);
  return CCadCommand::Terminate();
}

// ---- Loop searches

CCadMesLoopCommand::~CCadMesLoopCommand() { m_schLoop.SetFig(nullptr); }

void CCadMesLoopCommand::PrepareLoopSearch() {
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

  PrepareHighlight(&m_highlight);
}

void CCadMesLoopCommand::LaunchLoopSearch(int nServerID, DWORD dwCondition) {
  m_schLoop.Reset();
  if (CRoFig* fig = GetCadFig()) m_schLoop.SetErrDist(fig->GetFigInt()->GetErrorDist());
  m_loopParam.ElemFilter = &m_mask;
  m_loopParam.SchLoop = &m_schLoop;
  for (const char*& msg : m_loopParam.Msg) msg = nullptr;
  m_loopParam.Operation = 0;
  m_loopParam.Condition = dwCondition;
  m_highlight.Draw(-1);
  LaunchServer(nServerID, "CCadsvSchLoop", m_loopToken.get());
}

void CCadMesLoopCommand::HighlightLoops() {
  CRoDtbRecord node, last;
  while (m_schLoop.GetNodeFixedLoop(-1, &node)) last = node;
  if (last.GetFig() == nullptr) return;
  m_highlight.Open(last.GetFig());
  if (last.GetDtbNo() >= 0) m_highlight.Add(*m_schLoop.GetFixedDtb());
}

void CCadMesLoopCommand::HighlightChains() {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr || m_chains.GetCount() == 0 || m_highlight.Open(fig) < 0) return;
  const int layer = fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : 0;
  const auto* ownAttr = reinterpret_cast<const LinAttr*>(-1);
  for (int i = 0; i < m_chains.GetCount(); ++i)
    if (const CRoElemArray* chain = m_chains.GetDt(i)) m_highlight.Write(layer, *chain, ownAttr, -1, 0, 1);
  m_highlight.Draw(-1);
}

void CCadMesLoopCommand::ChainOfNode(const CRoDtbRecord& node, CRoElemArray* pChain, DPoint* pFirstMiddle) {
  ChildChain ctx{pChain, pFirstMiddle, true};
  node.LoopChildLink(DTBREC_LOOP_CHILD, AddChildElem, reinterpret_cast<LONG_PTR>(&ctx));
  pChain->Bind(1);
}

void CCadMesLoopCommand::EraseHighlight() {
  CRoFig* fig = m_highlight.GetFig();
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  DRect box{1, 1, -1, -1};
  if (views != nullptr && m_highlight.GetDtbTemp() != nullptr) {
    const CRoArrangeParam neutral;
    for (int slot = 1; slot <= m_highlight.GetRecordCount(); ++slot) {
      CRoDtbRecord rec;
      DWORD local = 0;
      const int r = m_highlight.Read(slot, &rec, &local, nullptr, nullptr, nullptr);
      DRect b{1, 1, -1, -1};
      if (r < 0 || (r & 1) != 0 || local == 0 || rec.GetMaxRect(&b, 0, 0, nullptr, &neutral) <= 0) continue;
      if (box.maxX < box.minX) {
        box = b;
      } else {
        box = DRect{std::min(box.minX, b.minX), std::min(box.minY, b.minY), std::max(box.maxX, b.maxX),
                    std::max(box.maxY, b.maxY)};
      }
    }
  }
  m_highlight.Close();
  if (box.maxX < box.minX) return;
  // The highlight is drawn wider than its records: a few pixels round them.
  double margin = 0;
  for (int i = 0; i < views->GetCount(); ++i)
    if (const CRoView* v = views->GetAt(i)) margin = std::max(margin, std::fabs(views->Translate(v->GetNo(), 4, 0)));
  box = DRect{box.minX - margin, box.minY - margin, box.maxX + margin, box.maxY + margin};
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  DtbLayerScales scales;
  CRoSchNearIndex::LayerScales(fig, &scales);
  std::vector<DWORD> near;
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no)) {
    CRoDtb* dtb = set->GetPtr(no);
    if (dtb == nullptr || !set->IsDisplay(no)) continue;
    CRoSchNearIndex::TopRecordsNear(dtb, box, scales, &near);
    for (const DWORD address : near) set->DrawElem(no, address, 0);
  }
}

int CCadMesLoopCommand::Terminate() {
  const int result = CCadMesCommand::Terminate();
  m_schLoop.SetFig(nullptr);
  EraseHighlight();
  return result;
}

int CCadMesLoopCommand::Sleep(DWORD dwLevel) {
  if (dwLevel >= 3) {
    m_schLoop.Sleep(0);
    m_highlight.Sleep();
  }
  return CCadCommand::Sleep(dwLevel);
}

int CCadMesLoopCommand::Resume(DWORD dwLevel) {
  const int level = CCadCommand::Resume(dwLevel);
  if (level < 3) {
    m_highlight.Resume();
    m_schLoop.Resume(0);
  }
  return level;
}
