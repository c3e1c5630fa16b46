#include "output/CadMultiOutput.h"

#include "command/RoApp.h"
#include "output/DlgOutputFig.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"

IMPLEMENT_DYNCREATE(CCadMultiPrint, CRoCommand)
IMPLEMENT_DYNCREATE(CCadMultiPlot, CCadMultiPrint)
IMPLEMENT_DYNCREATE(CCadMultiImage, CCadMultiPrint)
IMPLEMENT_DYNCREATE(CCadMultiConvert, CCadMultiPrint)

void CCadMultiPrint::RunDialog(int nMode, int& bSimpleList) {
  CDlgOutputFig dlg(nMode);
  dlg.m_bSimpleList = bSimpleList;
  dlg.DoModal();
  bSimpleList = dlg.m_bDetails ? 0 : 1;
}

int CCadMultiPrint::OnRun() {
  CRoCommandResource resource(this);
  CRoApp* app = GetApp();
  const CString key = CRoUserProperty::GetCommandRegistryPath(
      app != nullptr ? app->GetRuntimeClass()->m_lpszClassName : nullptr, GetRuntimeClass()->m_lpszClassName,
      "DlgOutputFig");
  int simple = 0;
  {
    CRoRegistry reg;
    if (reg.Open(key)) reg.Read("DefSimpleList", simple);
  }
  RunDialog(GetOutputMode(), simple);
  CRoRegistry reg;
  if (reg.Create(key)) reg.Write("DefSimpleList", simple ? 1 : 0);
  return 0;
}
