// The command servers' registration table.
#include "command/RoCadsvRegister.h"

#include <memory>
#include <vector>

#include "command/RoCadCommandServer.h"
#include "command/RoCadsvGroup.h"
#include "command/RoCadsvMes.h"
#include "command/RoCadsvRef.h"
#include "command/RoCadsvSchLoop.h"
#include "command/RoCadsvYesNo.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoManagerModule.h"

namespace {

struct Row {
  const char* name;
  CRuntimeClass* cls;
};

// The table's order is fixed.
const std::vector<Row>& Table() {
  static const std::vector<Row> rows = {
      {"CCadsvGroup", RUNTIME_CLASS(CCadsvGroup)},
      {"CCadsvMesAngle", RUNTIME_CLASS(CCadsvMesAngle)},
      {"CCadsvRefAngle", RUNTIME_CLASS(CCadsvRefAngle)},
      {"CCadsvMesDistLine", RUNTIME_CLASS(CCadsvMesDistLine)},
      {"CCadsvMesDist", RUNTIME_CLASS(CCadsvMesDist)},
      {"CCadsvMesLength", RUNTIME_CLASS(CCadsvMesLength)},
      {"CCadsvRefLength", RUNTIME_CLASS(CCadsvRefLength)},
      {"CCadsvMesRad", RUNTIME_CLASS(CCadsvMesRad)},
      {"CCadsvRefRad", RUNTIME_CLASS(CCadsvRefRad)},
      {"CCadsvMesDia", RUNTIME_CLASS(CCadsvMesDia)},
      {"CCadsvRefDia", RUNTIME_CLASS(CCadsvRefDia)},
      {"CCadsvRefMode", RUNTIME_CLASS(CCadsvRefMode)},
      {"CCadsvRefModeEx", RUNTIME_CLASS(CCadsvRefModeEx)},
      {"CCadsvRefText", RUNTIME_CLASS(CCadsvRefText)},
      {"CCadsvSchLoop", RUNTIME_CLASS(CCadsvSchLoop)},
      {"CCadsvYesNo", RUNTIME_CLASS(CCadsvYesNo)},
      {"CNaviNext", RUNTIME_CLASS(CNaviNext)},
      {"CNaviYesNo", RUNTIME_CLASS(CNaviYesNo)},
  };
  return rows;
}

// The records live until the library unloads.
std::vector<std::unique_ptr<CRoCommandRuntime>>& Records() {
  static std::vector<std::unique_ptr<CRoCommandRuntime>> records;
  return records;
}

}  // namespace

const char* const* roCadServerClassNames() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> out;
    for (const Row& r : Table()) out.push_back(r.name);
    out.push_back(nullptr);
    return out;
  }();
  return names.data();
}

int roAddCadServerRuntimes() {
  CRoCommandManager* manager = roGetCommandManager();
  const int start = manager->GetRuntimeCount();
  int added = 0;
  if (Records().empty()) {
    // Each record appends itself to the manager as it is built.
    for (const Row& r : Table()) {
      if (r.cls == nullptr) continue;
      Records().push_back(std::make_unique<CRoCommandRuntime>(r.cls, nullptr, kCadServerCommandID, 0, 0u, -1, 0u, 0u,
                                                              nullptr, nullptr));
      ++added;
    }
  } else {
    for (const auto& rec : Records()) {
      if (manager->GetRuntime(rec->GetClassNameA()) == rec.get()) continue;
      manager->AddRuntime(rec.get());
      ++added;
    }
  }
  manager->InitCommand(start, MerrowDLL.hModule, nullptr, nullptr);
  return added;
}
