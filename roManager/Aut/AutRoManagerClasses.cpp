// The manager's creatable wrapper classes under their script names, in
// registration order; the table ends with an empty row.
#include "AutRoManagerClasses.h"

#include "AutRoCommandManager.h"
#include "AutRoFile.h"
#include "AutRoNavi.h"
#include "AutRoPrinterInfo.h"
#include "AutRoServer.h"
#include "AutRoSupport.h"
#include "automation/AutRoCollection.h"

#define AUT_MANAGER_CLASS(name) {"Aut" #name, &CAut##name::GetThisClass}

static const AutRoClassName kMerrowAutClasses[] = {
    AUT_MANAGER_CLASS(ComFileDialog),
    AUT_MANAGER_CLASS(RoArchive),
    AUT_MANAGER_CLASS(RoFileBrowser),
    AUT_MANAGER_CLASS(RoMenu),
    AUT_MANAGER_CLASS(RoPaperInfo),
    AUT_MANAGER_CLASS(RoPlotterDevice),
    AUT_MANAGER_CLASS(RoPlotterInfo),
    AUT_MANAGER_CLASS(RoPointKey),
    AUT_MANAGER_CLASS(RoPointMode),
    AUT_MANAGER_CLASS(RoPrinterInfo),
    AUT_MANAGER_CLASS(RoSupport),
    AUT_MANAGER_CLASS(RoSvSchLoop),
    AUT_MANAGER_CLASS(RoVirtualFile),
    {nullptr, nullptr},
};

void roAddManagerAutRuntimes() {
  for (const AutRoClassName* row = kMerrowAutClasses; row->name != nullptr; ++row)
    CAutRoCollection::AddAutRuntime(row->cls(), row->name);
}
