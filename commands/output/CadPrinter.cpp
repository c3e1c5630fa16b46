#include "output/CadPrinter.h"

#include "base/roStrHelper.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "figure/RoFigManager.h"
#include "output/CadPreview.h"
#include "output/DlgPrinterSetup.h"
#include "printer/RoPrinterInfo.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"

IMPLEMENT_DYNCREATE(CCadPrinterSetup, CRoCommand)
IMPLEMENT_DYNCREATE(CCadPrinterOut, CCadCommand)
IMPLEMENT_DYNCREATE(CCadPrinterDirect, CCadCommand)

namespace CadPrinter_detail {

constexpr UINT idsInstallPrinter = 12340;

// Frees the record's blocks (its own copies).
void FreeBlocks(CRoPrinterInfo& info) {
  roGlobalFree(info.DevNames());
  roGlobalFree(info.DevMode());
  info.hDevNames = info.hDevMode = 0;
}

// The drawing a print command was started on, when it is still open; null
// (with the reason shown) when it was closed meanwhile, so that nothing is
// printed from it.
CRoFig* OpenDrawing(CRoFig* fig) {
  CRoFigManager* figs = roGetFigManager();
  if (fig != nullptr && (figs == nullptr || figs->GetIndex(fig) >= 0)) return fig;
  ::MessageBoxA(nullptr, "図面が閉じられたため、印刷できませんでした。", "印刷", MB_OK | MB_ICONWARNING);
  return nullptr;
}

// Where the job went, in the command's information output.
void ReportPrinted(CRoCommand* command, const CRoPrinterInfo& info, CRoFig* fig) {
  CString device, text;
  CRoPrinterInfo::GetDeviceName(info.DevNames(), info.DevMode(), device);
  text.Format("[%s] をプリンタ [%s] へ送りました。\r\n", CRoPrinterInfo::DocumentName(fig).GetString(),
              device.GetString());
  command->OutputInfoString(text, 0);
}

}  // namespace CadPrinter_detail

using namespace CadPrinter_detail;

int roTakeUserPrinter(CRoPrinterInfo* pInfo) {
  if (CRoUserProperty* user = roGetUserProperty()) user->GetPrinterInfo(pInfo);
  if (pInfo->IsValid() || pInfo->GetDefaults()) return 1;
  CString text;
  text.LoadString(idsInstallPrinter);
  ::MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

// ---- CCadPrinterSetup

int CCadPrinterSetup::OnRun() {
  CRoCommandResource resource(this);
  CRoPrinterInfo info;
  if (!roTakeUserPrinter(&info)) return 0;
  DlgPrinterSetup dlg(1, &info, nullptr, nullptr, 0, 0);
  dlg.SetHelpID(static_cast<UINT>(GetMenuID()));
  if (dlg.DoModal() == IDOK) {
    if (CRoUserProperty* user = roGetUserProperty()) {
      user->SetPrinterInfo(&info);
      user->Save(nullptr, 1, 0);
    }
  }
  return 0;
}

// ---- CCadPrinterOut

int CCadPrinterOut::OnRun() {
  // The dialog runs from the message loop, once the command is running.
  CWnd* main = AfxGetMainWnd();
  ::PostMessageA(main ? main->m_hWnd : nullptr, WM_COMMAND, static_cast<WPARAM>(idPrint), 0);
  return 1;
}

void CCadPrinterOut::OnSelectSubMenu(UINT nID) {
  if (nID != idPrint) {
    CCadCommand::OnSelectSubMenu(nID);
    return;
  }
  CRoCommandResource resource(this);
  CRoPrinterInfo info;
  if (!roTakeUserPrinter(&info)) {
    DoExit();
    return;
  }
  CRoCommandManager* manager = roGetCommandManager();
  CRoCommandRuntime* preview = manager->GetRuntime("CCadPrinterPreview");
  const int p = preview != nullptr ? preview->GetMenuID() : -1;
  // Copies: nothing done here changes the user's stored device mode.
  info.hDevNames = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(info.DevNames()));
  info.hDevMode = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(info.DevMode()));

  DlgPrinterSetup dlg(0, &info, nullptr, GetCadFig(), p, p + 1);
  dlg.SetHelpID(static_cast<UINT>(GetMenuID()));
  int result = dlg.DoModal();
  if (result == IDOK && info.iScaleMode == CRoPrinterInfo::ScaleGiven) result = p + 1;
  if (p > 0 && (result == p || result == p + 1)) {
    // The preview takes the record with its copied blocks.
    CRoCommand* command = manager->CreateCommand(p);
    if (auto* preview = DYNAMIC_DOWNCAST(CCadPrinterPreview, command)) {
      preview->TakePrinterInfo(info, result == p + 1);
      // The preview takes this command's place: it is gone once launched.
      manager->Launch(preview, 0);
      return;
    } else {
      delete command;
    }
  } else if (result == IDOK) {
    if (CRoFig* fig = OpenDrawing(GetCadFig())) {
      if (info.DoPrintUI(fig, nullptr, 0))
        ReportPrinted(this, info, fig);
      else
        CRoPrinterInfo::ReportPrintFailure(nullptr);
    }
  }
  FreeBlocks(info);
  DoExit();
}

// ---- CCadPrinterDirect

int CCadPrinterDirect::OnRun() {
  CRoCommandResource resource(this);
  CRoPrinterInfo info;
  if (!roTakeUserPrinter(&info)) return 0;
  // Printing works on copies: the user's shared device mode stays as stored.
  info.hDevNames = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(info.DevNames()));
  info.hDevMode = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(info.DevMode()));
  if (info.DoPrintUI(GetCadFig(), nullptr, 0))
    ReportPrinted(this, info, GetCadFig());
  else
    CRoPrinterInfo::ReportPrintFailure(nullptr);
  FreeBlocks(info);
  return 0;
}
