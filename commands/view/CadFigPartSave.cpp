#include "view/CadFigPartSave.h"

#include <algorithm>
#include <memory>

#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "dialogs/DlgFileProperty.h"
#include "figure/RoConvItem.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoProcCtrl.h"
#include "figure/RoUserLog.h"
#include "figure/RoUserLogCtrl.h"
#include "file/dialogs/RoFileTerm.h"
#include "output/CadOutputFile.h"
#include "property/RoProperties.h"
#include "settings/RoMultiFolder.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "view/CadWaitCursor.h"

IMPLEMENT_DYNCREATE(CCadFigPartSave, CCadViewCommand)

namespace CadFigPartSave_detail {

// String ids of the command's resources.
enum : UINT { idsBasePoint = 12316, idsSaving = 12702 };

// The selection server's operation, processing type and search level.
constexpr DWORD kGroupOperation = 0x143;
constexpr DWORD kGroupProcType = 0x10000;
// The stores emptied before the copy: work, hidden and unrecognisable ones too.
constexpr DWORD kEveryStore = DTBCTRL_DTB_NORECOG | DTBCTRL_DTB_WORK | DTBCTRL_DTB_HIDDEN;
// The saved area reaches this share of the selection's larger side beyond it.
constexpr double kAreaMargin = 0.05;
// User options: the properties sheet before the save, and starting in the first data folder.
constexpr DWORD kOptPropertySheet = 3;
constexpr DWORD kOptDataFolder = 1;
// The title attributes that the saved part leaves empty.
constexpr const char* kTitleKeys[] = {"Name", "Number", "Designer", "Note[1]",
                                      "Note[2]", "Note[3]", "Note[4]", "Note[5]"};

CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash);
}

}  // namespace CadFigPartSave_detail

using namespace CadFigPartSave_detail;

CCadFigPartSave::CCadFigPartSave() = default;
CCadFigPartSave::~CCadFigPartSave() { m_selection.Close(); }

CString CCadFigPartSave::Text(UINT nID) {
  CString s;
  CRoCommandResource::LoadStringA(this, nID, s);
  return s;
}

int CCadFigPartSave::DtbFunc(CRoDtb* pDtb, LONG_PTR) {
  pDtb->RemoveAll();
  return 0;
}

void CCadFigPartSave::OnUpdateUIStatic(CRoCommandRuntime*, CCmdUI* pCmdUI) {
  CRoFigManager* manager = roPeekFigManager();
  pCmdUI->Enable(manager != nullptr && manager->GetActive() != nullptr);
}

int CCadFigPartSave::OnRun() {
  m_mask.SetBitAllOn(1);
  m_nCutResult = 0;
  m_selection.Close();
  InitOperation(0);
  return 1;
}

int CCadFigPartSave::InitOperation(int nIndex) {
  TermOperation();
  const int index = SetOpIndex(nIndex);
  switch (index) {
    case 0: StartSelection(); break;
    case 1:
      SetOperation(1, 0, 0);
      SetStatusString(Text(idsBasePoint));
      break;
    case 2: Save(); break;
    default: break;
  }
  return index;
}

void CCadFigPartSave::StartSelection() {
  Reset();
  m_groupParam = CadsvGroupParam{};
  m_groupParam.roGroupDtb = &m_selection;
  m_groupParam.Operation = kGroupOperation;
  m_groupParam.ProcType = kGroupProcType;
  m_groupParam.SchLevel = 0;
  m_groupParam.CutResult = &m_nCutResult;
  m_groupParam.ElemFilter = &m_mask;
  LaunchServer(idGroup, "CCadsvGroup", m_groupToken.get());
}

void CCadFigPartSave::TakeBasePoint() {
  m_basePoint = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, -1, -2);
}

bool CCadFigPartSave::ChooseFile(const CRoMultiFolder& folders, const CString& start, FileChoice* pChoice) {
  return roChooseFigSaveFile(folders, start, "", static_cast<UINT>(GetMenuID() & ~ROCMD_KEEPALIVE_BIT), pChoice);
}

void CCadFigPartSave::ReduceCopy(CRoFig* pCopy) {
  CRoDtbCtrl* set = pCopy->GetDtbCtrl();
  set->DtbLoop(kEveryStore, DtbFunc, 0);
  const int active = set->GetActiveDtbNo(), arrange = set->GetArrangeDtb();
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no))
    if (no != active && no != arrange) set->Destroy(no);
  if (CRoExtraDataCtrl* extra = pCopy->GetExtraDataCtrl()) extra->Remove(-1);

  CRoProcCtrl proc;
  proc.SetData(m_selection, m_nCutResult == 0 ? 1 : 0);
  const DPoint zero{0, 0};
  proc.SetPrll(&zero, &zero);
  proc.Copy(pCopy, set->GetPtr(active), 1);

  CRoFigInt* fi = pCopy->GetFigInt();
  for (const char* key : kTitleKeys) fi->SetFigInfoString(key, "");
  CRoUserLog fresh;
  FileAccessLog log{};
  fresh.GetAccessLog(&log);
  fi->SetAccessLog(0, &log);
  if (CRoUserLogCtrl* history = pCopy->GetUserLogCtrl()) history->Remove(-1);

  CRoElemMask all;
  all.SetBitAllOn(1);
  DRect r{};
  if (set->GetMaxRect(active, &r, 0, 1, &all, nullptr)) {
    const double margin = std::max(r.maxX - r.minX, r.maxY - r.minY) * kAreaMargin;
    const DRect area{r.minX - margin, r.minY - margin, r.maxX + margin, r.maxY + margin};
    fi->SetArea(&area, 1);
  }
  if (CRoExtraDataCtrl* extra = pCopy->GetExtraDataCtrl()) {
    const int ole = extra->GetIndex("OLEContainer");
    if (ole >= 0) extra->Remove(ole);
  }
  fi->SetOrgPoint(&m_basePoint, -1);
}

void CCadFigPartSave::Save() {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr) {
    DoExit();
    return;
  }
  CString figPath;
  {
    CRoCommandResource resource(this);
    figPath = fig->GetPathName();
  }
  std::unique_ptr<CRoFig> copy;
  auto makeCopy = [&] {
    copy.reset(static_cast<CRoFig*>(RUNTIME_CLASS(CRoFig)->CreateObject()));
    *copy = *fig;
  };
  CRoUserProperty* user = roGetUserProperty();
  if (user->GetOptions(kOptPropertySheet) != 0) {
    makeCopy();
    // The user edits the copy's properties first; cancelling ends the command.
    int page = 1;
    if (roDlgFileProperty(copy.get(), GetMenuID(), &page) != IDOK) {
      DoExit();
      return;
    }
  }
  CRoSystemEnv* env = roGetSystemEnv();
  CRoMultiFolder folders;
  if (env != nullptr) folders = env->GetFileFolders();
  CString start = FolderOf(figPath);
  if (user->GetOptions(kOptDataFolder) != 0 && env != nullptr && env->m_dataFolder.GetCount() > 0)
    env->m_dataFolder.GetFolder(0, nullptr, &start);
  if (start.IsEmpty() && folders.GetCount() == 0 && env != nullptr) start = env->GetSystemFolder();

  FileChoice choice;
  if (ChooseFile(folders, start, &choice)) {
    CadWaitCursor wait;
    SetStatusString(Text(idsSaving));
    if (!copy) makeCopy();
    ReduceCopy(copy.get());
    const bool version = choice.pItem != nullptr && choice.pItem->SetWriteVersion() != 0;
    try {
      CRoFileTerm term;
      term.DoSave(choice.path, copy.get(), choice.pConverter, 1);
    } catch (...) {
      if (version) choice.pItem->RestoreWriteVersion();
      throw;
    }
    if (version) choice.pItem->RestoreWriteVersion();
  }
  SetStatusString("");
  DoExit();
}

int CCadFigPartSave::OnServerEvent(ServerEvent event, long lValue) {
  (void)lValue;
  const int id = GetServerID();
  if (id == idGroup && (event == eventOperationFixed || event == eventOperationRestart)) {
    GetNavi()->Reset();
    if (event == eventOperationFixed) {
      InitOperation(1);
    } else {
      m_selection.Close();
      InitOperation(0);
    }
    return 1;
  }
  PropertyServerEvent(event, id);
  return 1;
}

int CCadFigPartSave::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventInputCoord:
      if (GetOpIndex() == 1) {
        TakeBasePoint();
        InitOperation(2);
      }
      break;
    case eventOperationFixed:
      if (GetOpIndex() == 1) {
        GetNavi()->Reset();
        TakeBasePoint();
        InitOperation(2);
      }
      break;
    case eventCloseFigure:
      KeepActiveStyle();
      if (roGetFigManager()->GetCount() == 1) DoExit();
      break;
    case eventOperationRestart:
      GetNavi()->Reset();
      m_selection.Close();
      InitOperation(0);
      break;
    case eventChangedFigure:
      m_selection.Close();
      InitOperation(0);
      break;
    case eventChangedLayer:
      GetNavi()->Reset();
      m_selection.Close();
      InitOperation(0);
      break;
    case eventOperationBack:
      GetNavi()->Reset();
      StepBack();
      break;
    default: CommonCadEvent(event, lValue); break;
  }
  return 1;
}

int CCadFigPartSave::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  if (event != PE_UPDATEVALUE) {
    CommonPropertyEvent(event, pEvent);
    return 1;
  }
  GetProperties()->OnPropertyEventUpdateValue(pEvent);
  GetProperties()->OnPropertyEventUpdateInitOperation(pEvent);
  return 1;
}

int CCadFigPartSave::Sleep(DWORD dwLevel) {
  if (dwLevel >= 3) m_selection.Sleep();
  return CCadCommand::Sleep(dwLevel);
}

int CCadFigPartSave::Resume(DWORD dwLevel) {
  const int level = CCadCommand::Resume(dwLevel);
  if (level < 3) m_selection.Resume();
  return level;
}
