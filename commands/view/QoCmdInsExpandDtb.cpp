// Opening a placed symbol or part as a partial drawing.
#include "view/QoCmdInsExpandDtb.h"


#include <cstring>

#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoNavi.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoProcCtrl.h"
#include "property/RoProperties.h"
#include "database/RoElemMask.h"
#include "ui/uiframe.h"
#include "ui/uisingledoc.h"
#include "view/CadWaitCursor.h"
#include "win/winhandle.h"

IMPLEMENT_DYNCREATE(CQoCmdInsExpandDtb, CCadViewCommand)

namespace {

constexpr const char* kStorePrefix = "Pellis::";
constexpr const char* kFigurePrefix = "BaseModule::Figure::";
constexpr const char* kPrompt = "シンボル/部分図を指定して下さい。";
constexpr DWORD kCondProc = 0x80000000u;
constexpr DWORD kCondNode = 0x40;
// The title attributes of a part, by attribute number 1 to 8.
constexpr const char* kTitleNames[] = {"Name", "Number", "Designer", "Note[1]",
                                       "Note[2]", "Note[3]", "Note[4]", "Note[5]"};

// Undo is switched back to its former state on every way out.
class UndoRestore {
 public:
  explicit UndoRestore(CRoUndoCtrl* undo) : m_pUndo(undo), m_bWas(undo != nullptr ? undo->IsEnable() : 0) {}
  ~UndoRestore() { Restore(); }
  void Restore() {
    if (m_pUndo != nullptr) m_pUndo->Enable(m_bWas);
    m_pUndo = nullptr;
  }
  UndoRestore(const UndoRestore&) = delete;
  UndoRestore& operator=(const UndoRestore&) = delete;

 private:
  CRoUndoCtrl* m_pUndo;
  int m_bWas;
};

// Asks the application plug-in to show the store with its tabs.
void ShowStore(CRoFig* fig, int store) {
  int pair[2] = {fig->GetNo(), store};
  brask::ScopedToken token(pair, "int[2]");
  roGetCommandManager()->OnNotifyUIControl(102, 101, token.get());
}

}  // namespace

CQoCmdInsExpandDtb::CQoCmdInsExpandDtb() = default;
CQoCmdInsExpandDtb::~CQoCmdInsExpandDtb() = default;

void CQoCmdInsExpandDtb::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  CRoCommandManager* mgr = roGetCommandManager();
  pCmdUI->SetCheck(mgr->IsRunningCommand(pRuntime->GetMenuID()) ? 1 : 0);
  CRoFigManager* figs = roPeekFigManager();
  // A host that shows one document at a time has no room for partial drawings.
  CWinApp* app = AfxGetApp();
  const CDocTemplate* first = app != nullptr ? app->GetDocTemplate(0) : nullptr;
  const bool single = first != nullptr && first->IsKindOf(RUNTIME_CLASS(CSingleDocTemplate));
  const bool enable = mgr->IsEnableCommand(pRuntime->GetMenuID()) != 0 && !single && figs != nullptr &&
                      figs->GetActive() != nullptr;
  pCmdUI->Enable(enable);
}

int CQoCmdInsExpandDtb::SchElemEntryCheckFunc(CRoSch* pSch, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec) {
  (void)pSch, (void)pDtb, (void)dwElemNo;
  if (pRec == nullptr || (pRec->etype & DTB_ETYPE_NODE) == 0) return 0;
  if ((pRec->condition & kCondProc) == 0 || (pRec->condition & kCondNode) == 0) return 0;
  const CRoDtbRecord rec(*pRec);
  const int kind = rec.GetNodeType();
  return kind == DTBREC_NODE_SYMBOL || kind == DTBREC_NODE_FIGURE ? 1 : 0;
}

int CQoCmdInsExpandDtb::OnRun() {
  CCadCommand::OnRun();
  CRoNavi* navi = GetNavi();
  CRoElemMask mask = navi->GetElemMask();
  mask.SetBitAllOn(1);
  navi->SetElemMask(mask);
  SetAttrStyle(0x1f0);
  GetProperties()->LockItemCheck(-1, 1, 1);
  InitOperation(0);
  return 1;
}

int CQoCmdInsExpandDtb::Sleep(DWORD dwLevel) { return CCadCommand::Sleep(dwLevel); }
int CQoCmdInsExpandDtb::Resume(DWORD dwLevel) { return CCadCommand::Resume(dwLevel); }

int CQoCmdInsExpandDtb::InitOperation(int nIndex) {
  TermOperation();
  const int index = SetOpIndex(nIndex);
  if (index == 0) {
    // The rubber band, drag and navigation follow the command's drawing, which a change of drawing replaced.
    Reset();
    SetOperation(2, static_cast<int>(0x80000000u), 0x20000);
    GetNavi()->SetSchElemEntryCheckFunc(&SchElemEntryCheckFunc);
    SetStatusString(kPrompt);
  }
  return index;
}

void CQoCmdInsExpandDtb::OnInputElement() {
  CRoFig* fig = GetCadFig();
  CRoNavi* navi = GetNavi();
  if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return;
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  const DWORD elem = navi->GetNaviElemNo();
  SchPoint point{};
  navi->GetSchPoint(&point);
  const int store = elem != 0 && point.elem1.pDtb != nullptr ? point.elem1.pDtb->GetDtbNo() : -1;
  CRoDtbRecord placement;
  if (store < 0 || set->Read(store, elem, &placement) < 0) return;
  const _ArrangeExAttr* attr = CRoArrangeProc::GetArrangeExAttr(&placement);
  if (attr == nullptr) return;
  CRoArrangeCtrl arrange(fig);
  CRoDtbRecord definition;
  if (set->Read(arrange.GetArrangeDtbNo(), attr->Link, &definition) < 0) return;
  {
    CadWaitCursor wait;
    OpenDefinition(fig, &placement, &definition);
  }
  DoExit();
}

int CQoCmdInsExpandDtb::OpenDefinition(CRoFig* pFig, CRoDtbRecord* pPlacement, CRoDtbRecord* pDefinition) {
  CRoDtbCtrl* set = pFig->GetDtbCtrl();
  const int arrNo = set->GetArrangeDtb();
  const char* node = pDefinition->GetDtNode();
  if (arrNo < 0 || node == nullptr || *node == 0) return 0;
  if (!pDefinition->IsNodeTypeFig() && !pDefinition->IsNodeTypeSym()) return 0;
  if (set->FindName(node) > 0) return 0;

  CRoUndoCtrl* undo = pFig->GetUndoCtrl();
  if (undo != nullptr) undo->Reset();
  UndoRestore restore(undo);
  if (undo != nullptr) undo->Enable(0);
  const _ArrangeExAttr* own = CRoArrangeProc::GetArrangeExAttr(pDefinition);
  if (own == nullptr || own->Link != 0 || set->GetPtr(arrNo) == nullptr) return 0;

  const CString name = CString(kStorePrefix) + node;
  if (const int existing = set->FindName(name); existing >= 0) {
    ShowStore(pFig, existing);
    return 0;
  }
  const int store = set->Create(name);
  CRoDtb* dtb = store >= 0 ? set->GetPtr(store) : nullptr;
  if (dtb == nullptr) return 0;

  CRoArrangeCtrl arrange(pFig);
  for (int i = 0; i < 8; ++i) {
    CString text;
    if (!arrange.ReadAttrString(own->Link, i + 1, &text)) continue;
    const CString key = CString(kFigurePrefix) + kTitleNames[i];
    dtb->SetAttr(key, text.GetString(), static_cast<DWORD>(text.GetLength() + 1));
  }
  if (const _ArrangeExAttr* placed = CRoArrangeProc::GetArrangeExAttr(pPlacement))
    dtb->SetAttr("Pellis::NodeLocateData", placed, sizeof *placed);

  set->StopDisplay(store);
  CRoProcCtrl copy;
  const int address = static_cast<int>(pDefinition->GetElemNo());
  copy.SetData(pFig, set->GetPtr(arrNo), &address, 1, 0);
  const DPoint origin{0, 0};
  copy.SetPrll(&origin, &origin);
  if (pPlacement->IsNodeTypeSym()) copy.SetEchgLayer(pPlacement->GetLayNo(), pPlacement->GetLayNo());
  copy.Copy(pFig, dtb, 1);
  CRoDtbRecord first;
  if (set->Read(store, 1, &first) < 0) {
    // Nothing was copied: the empty store goes, so that the drawing keeps no
    // partial drawing that a later pick would only show.
    set->Destroy(store);
    return 0;
  }
  first.LinkRelease(1);
  set->StartDisplay(store);
  // The plug-in shows the store with undo as the user had it.
  restore.Restore();
  ShowStore(pFig, store);
  return 1;
}

int CQoCmdInsExpandDtb::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventInputElement:
      if (GetOpIndex() == 0) OnInputElement();
      break;
    case eventOperationRestart:
      GetNavi()->Reset();
      GetProperties()->LockItemCheck(-1, 1, 1);
      InitOperation(0);
      break;
    case eventOperationBack:
      GetNavi()->Reset();
      StepBack();
      break;
    case eventChangedLayer:
      GetNavi()->Reset();
      InitOperation(0);
      break;
    case eventChangedFigure: InitOperation(0); break;
    default: CommonCadEvent(event, lValue); break;
  }
  return 1;
}

int CQoCmdInsExpandDtb::OnServerEvent(ServerEvent event, long lValue) {
  (void)lValue;
  PropertyServerEvent(event, GetServerID());
  return 1;
}

int CQoCmdInsExpandDtb::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  CRoProperties* props = GetProperties();
  if (event == PE_UPDATEVALUE) {
    props->OnPropertyEventUpdateValue(pEvent);
    props->OnPropertyEventUpdateInitOperation(pEvent);
  } else {
    CommonPropertyEvent(event, pEvent);
  }
  return 1;
}
