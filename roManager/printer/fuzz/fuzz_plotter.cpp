// Plotter fuzz target: the bytes are read as a stored plotter device, as a
// plot-settings block (both directly and from the registry, where another
// program or a damaged disk may have written them) and as a command
// template. Damaged blocks must be refused or load as defaults, and a device
// that loads must plot its templates without a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzScratch.h"
#include "afx/afxfile.h"
#include "printer/RoHpgl.h"
#include "printer/RoPlotterInfo.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"

namespace fuzz_plotter_detail {

// The device's templates and geometry through a writer into memory.
void PlotWith(const PlotterDevice& d) {
  CRoHpgl h;
  h.SetOrg(d.org);
  h.SetStep(d.step);
  h.SetPaper("A4", 297, 210);
  h.SetPaperMargin(d.margin[0], d.margin[1], d.margin[2], d.margin[3]);
  h.SetArcLimit(d.arcLimit);
  h.SetLinePitch(d.segAngle);
  h.EnableArcPitch(d.options & PLOTDEV_CHORD);
  h.EnablePathMode(d.options & PLOTDEV_POLYGON);
  h.SetCommand(0, d.start);
  h.SetCommand(1, d.end);
  CMemFile file;
  h.Begin(&file);
  for (int i = 0; i < 7; ++i) h.PlotStyle(d.lineType[i].type, d.lineType[i].pitch);
  h.PlotPen(d.pen[0].pen, d.pen[0].speed, d.pen[0].force);
  h.PlotArc(100, 100, 50, 10, 370, 1);
  h.PlotMark(7, 100, 100, 1);
  h.End();
}

}  // namespace fuzz_plotter_detail

int FuzzPlotter(const uint8_t* data, size_t size) {
  using namespace fuzz_plotter_detail;
  PlotterDevice device;
  if (size >= sizeof device && CRoPlotterInfo::DeviceFromBytes(data, sizeof device, &device)) PlotWith(device);
  PlotterParam param;
  CRoPlotterInfo::ParamFromBytes(data, size, &param);
  if (size >= sizeof param) CRoPlotterInfo::ParamFromBytes(data, sizeof param, &param);

  // The same bytes as registry values.
  const CString key = CRoUserProperty::GetRegistryPath("PlotterInfo");
  {
    CRoRegistry reg;
    if (reg.Create(key)) {
      reg.Write("Version", DWORD(1));
      reg.Write("Param", data, DWORD(size < sizeof param ? size : sizeof param));
      reg.Write("Count", DWORD(2));
      reg.Write("Item0", data, DWORD(size < sizeof device ? size : sizeof device));
      if (size > sizeof device) reg.Write("Item1", data + 1, DWORD(sizeof device));
    }
  }
  CRoPlotterInfo info;
  info.Load(nullptr, 3);
  for (int i = 0; i < info.GetDeviceCount(); ++i)
    if (info.GetDevice(i, &device)) PlotWith(device);
  CRoRegistry::DeleteKey(HKEY_CURRENT_USER, key);

  // The bytes as a template, translated and cut into a device field.
  const std::string text(reinterpret_cast<const char*>(data), size);
  CRoHpgl h;
  CString out;
  h.TranslateString(text.c_str(), out);
  char field[256];
  CRoPlotterInfo::CopyCommand(field, text.c_str());
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the printer tests, which
// replay the corpus, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registry = brask_fuzz::UseScratchRegistry();
  (void)registry;
  return FuzzPlotter(data, size);
}
#endif
