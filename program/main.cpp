// Dravelin: the main program. Runs the start-up sequence of the modules and
// reports each step, then opens the drawing named on the command line or the
// default drawing installed beside the program and reports what it holds; the
// window, documents and plug-in loading come later.
#include <cstdio>
#include <string>

#include "OleInit.h"
#include "ManagerInit.h"
#include "base/KernelInit.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "win/winfile.h"
#include "win/winmodule.h"

namespace {

struct InitStep {
  const char* name;
  int (*fn)();
};

constexpr const char* kDefaultDrawing = "sample.zpw";

// The default drawing beside the program (code page 932 form); empty when
// the program's own path is unknown.
std::string DefaultDrawingPath() {
  char self[4096];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof(self));
  if (n == 0 || n >= sizeof(self)) return std::string();
  const std::string path(self, n);
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + kDefaultDrawing;
}

int CountRecord(DWORD, CRoDtb*, DWORD, const DtbRecord*, LONG_PTR lData) {
  ++*reinterpret_cast<int*>(lData);
  return 0;
}

// Opens the drawing read-only and prints one line about it; 0, or 1 when the
// drawing cannot be read.
int ReportDrawing(const std::string& apiPath) {
  const std::string shown = brask::OsPath(apiPath);
  CRoFig fig;
  if (apiPath.empty() || fig.Load(apiPath.c_str(), 0, 1) != 1) {
    std::fprintf(stderr, "Dravelin drawing: cannot load %s\n", shown.empty() ? "(no path)" : shown.c_str());
    return 1;
  }
  const CRoLayerCtrl* layers = fig.GetLayerCtrl();
  const CRoDtbCtrl* stores = fig.GetDtbCtrl();
  CRoDtb* dtb = stores != nullptr ? stores->GetPtr(DTBCTRL_STANDARD_NAME) : nullptr;
  int records = 0;
  if (dtb != nullptr) dtb->LoopPtr(0, 0xFFFF, &CountRecord, reinterpret_cast<LONG_PTR>(&records));
  std::printf("Dravelin drawing: %s layers %d records %d\n", shown.c_str(),
              layers != nullptr ? layers->GetCount() : 0, records);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The module initialisers, in the order the libraries depend on each other.
  // The docking toolkit's initialiser has no counterpart: the platform's user
  // interface layer takes its place.
  const InitStep steps[] = {
      {"_roKernel_InitInstance", &_roKernel_InitInstance},
      {"_roManager_InitInstance", &_roManager_InitInstance},
      {"_roOle_InitInstance", &_roOle_InitInstance},
  };
  int failed = 0;
  for (const InitStep& s : steps) {
    const int rc = s.fn();
    std::printf("Dravelin start-up: %s -> %d\n", s.name, rc);
    if (rc != 0) ++failed;
  }
  std::printf("Dravelin start-up %s\n", failed ? "failed" : "complete");
  if (failed) return 1;

  // The drawing named on the command line (an OS path), else the default one.
  const std::string drawing = argc > 1 ? brask::ApiPath(argv[1]) : DefaultDrawingPath();
  return ReportDrawing(drawing);
}
