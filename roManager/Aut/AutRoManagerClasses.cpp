// The manager's creatable wrapper classes under their script names, entered
// in the wrapper registry once when the manager library loads.
#include "AutRoCommandManager.h"
#include "automation/AutRoCollection.h"

namespace {

struct ManagerAutClass {
  const char* name;
  CRuntimeClass* (*cls)();
};

#define AUT_MANAGER_CLASS(name) {"Aut" #name, &CAut##name::GetThisClass}

// Seam: the wrapper classes not built yet join this table: "AutComFileDialog",
// "AutRoArchive", "AutRoFileBrowser", "AutRoPaperInfo", "AutRoPlotterDevice",
// "AutRoPlotterInfo", "AutRoPointKey", "AutRoPointMode", "AutRoPrinterInfo", "AutRoSupport",
// "AutRoSvSchLoop", "AutRoVirtualFile".
const ManagerAutClass kMerrowAutClasses[] = {
    AUT_MANAGER_CLASS(RoMenu),
};

#undef AUT_MANAGER_CLASS

__attribute__((constructor)) void RegisterManagerAutClasses() {
  for (const ManagerAutClass& c : kMerrowAutClasses) CAutRoCollection::AddAutRuntime(c.cls(), c.name);
}

}  // namespace
