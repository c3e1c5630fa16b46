// The manager's creatable wrapper classes under their script names, in
// registration order; the table ends with an empty row.
#include "AutRoManagerClasses.h"

#include "AutRoCommandManager.h"
#include "AutRoNavi.h"
#include "AutRoServer.h"
#include "automation/AutRoCollection.h"

#define AUT_MANAGER_CLASS(name) {"Aut" #name, &CAut##name::GetThisClass}

// Seam: the wrapper classes not built yet join this table in their places of the order:
// "AutComFileDialog", "AutRoArchive", "AutRoFileBrowser", "AutRoPaperInfo",
// "AutRoPlotterDevice", "AutRoPlotterInfo", "AutRoPrinterInfo", "AutRoSupport", "AutRoVirtualFile".
static const AutRoClassName kMerrowAutClasses[] = {
    AUT_MANAGER_CLASS(RoMenu),
    AUT_MANAGER_CLASS(RoPointKey),
    AUT_MANAGER_CLASS(RoPointMode),
    AUT_MANAGER_CLASS(RoSvSchLoop),
    {nullptr, nullptr},
};

void roAddManagerAutRuntimes() {
  for (const AutRoClassName* row = kMerrowAutClasses; row->name != nullptr; ++row)
    CAutRoCollection::AddAutRuntime(row->cls(), row->name);
}
