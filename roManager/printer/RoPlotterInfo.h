// The user's plotter devices and plot settings: their stored records, the
// presets, load and save under the user settings, the scale and output path
// of a plot, and the plot itself (HP-GL into a temporary file, then one copy
// to the destination file or one raw write to the spooler).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/roDValue.h"
#include "settings/RoSettingsTypes.h"

class CRoFig;
class CRoRecHpgl;
class CRoSyncUI;

#pragma pack(push, 1)
// One line-type entry of a device, per line-style base number.
struct PlotterLineType {
  int32_t specified;
  int32_t type;
  double pitch;  // mm
  uint8_t reserved[32];
};

// One pen entry of a device, per drawing pen.
struct PlotterPen {
  int32_t pen;
  int32_t speed;
  int32_t force;
  uint8_t reserved[32];
};

// One plotter device as stored ("Item%d"). Texts are zero-terminated code
// page 932; the doubles lie unaligned and are read and written by value.
struct PlotterDevice {
  char name[256];
  char printer[260];
  char folder[260];
  int32_t org;
  double step;
  double arcLimit;
  double segAngle;
  double margin[4];  // left, top, right, bottom
  uint32_t options;
  char start[256];
  char end[256];
  uint8_t reserved1[32];
  PlotterLineType lineType[7];
  PlotterPen pen[16];
  uint8_t reserved2[32];
};

// The plot settings as stored ("Param").
struct PlotterParam {
  int32_t active;
  int32_t scaleMode;
  double scale;
  double offsetX;
  double offsetY;
  uint32_t options;
  tagPaperInfo paper;
  uint8_t reserved[32];
};
#pragma pack(pop)

static_assert(sizeof(PlotterLineType) == 48);
static_assert(sizeof(PlotterPen) == 44);
static_assert(sizeof(PlotterDevice) == 2456);
static_assert(offsetof(PlotterDevice, org) == 776);
static_assert(offsetof(PlotterDevice, step) == 780);
static_assert(offsetof(PlotterDevice, options) == 836);
static_assert(offsetof(PlotterDevice, start) == 840);
static_assert(offsetof(PlotterDevice, end) == 1096);
static_assert(offsetof(PlotterDevice, lineType) == 1384);
static_assert(offsetof(PlotterDevice, pen) == 1720);
static_assert(offsetof(PlotterDevice, reserved2) == 2424);
static_assert(sizeof(PlotterParam) == 132);
static_assert(offsetof(PlotterParam, options) == 32);
static_assert(offsetof(PlotterParam, paper) == 36);
static_assert(offsetof(PlotterParam, reserved) == 100);

// Device option bits.
constexpr uint32_t PLOTDEV_FILE = 0x01;
constexpr uint32_t PLOTDEV_CHORD = 0x10;
constexpr uint32_t PLOTDEV_PENSORT = 0x20;
constexpr uint32_t PLOTDEV_POLYGON = 0x40;
// Plot-setting option bits.
constexpr uint32_t PLOTOPT_ORIGIN = 0x01;
constexpr uint32_t PLOTOPT_POINTS = 0x02;
constexpr uint32_t PLOTOPT_AUXLINES = 0x04;
constexpr uint32_t PLOTOPT_PRINTING = 0x08;

class CRoPlotterInfo : public CObject {
  DECLARE_DYNCREATE(CRoPlotterInfo)

 public:
  // Load and Save: what to read or write.
  enum : unsigned { LOAD_PARAM = 1, LOAD_DEVICES = 2 };
  // The kind under which a settings block is passed by token.
  static constexpr const char* kParamTokenKind = "PlotterParam";

  CRoPlotterInfo();
  CRoPlotterInfo(const CRoPlotterInfo& other);
  CRoPlotterInfo& operator=(const CRoPlotterInfo& other);
  ~CRoPlotterInfo() override;

  int InitDevice(PlotterDevice* out, int type) const;
  int Load(const char* name, unsigned int what);
  int Save(const char* name, unsigned int what);

  int GetDevice(int index, PlotterDevice* out) const;
  int SetDevice(int index, const PlotterDevice* device);
  int AddDevice(const PlotterDevice* device);
  int RemoveDevice(int index);
  int SetActiveDevice(int index);
  int GetActiveDevice() const;
  int GetDeviceCount() const { return int(m_devices.size()); }

  int GetScaleMode() const { return m_param.scaleMode; }
  void SetScaleMode(int mode) { m_param.scaleMode = mode; }
  double GetScale() const { return m_param.scale; }
  void SetScale(double scale) { m_param.scale = scale; }
  DPoint GetOffset() const { return DPoint{m_param.offsetX, m_param.offsetY}; }
  void SetOffset(const DPoint* offset);
  int GetPaper(tagPaperInfo* paper) const;
  void SetPaper(const tagPaperInfo* paper);
  unsigned int GetOption() const { return m_param.options; }
  void SetOption(unsigned int options) { m_param.options = options; }
  const PlotterParam& GetParam() const { return m_param; }
  void SetParam(const PlotterParam& param) { m_param = param; }

  double GetCalcScale(CRoFig* fig, const DRect* area, int) const;
  // What a plot of the drawing puts on the sheet: the sheet, the part of the
  // drawing (in its coordinates times its unit) and the millimetres per unit
  // of that part, by the scale mode. The preview shows the same.
  struct PlotLayout {
    tagPaperInfo paper;
    DRect area;
    double scale;
  };
  int GetPlotLayout(CRoFig* fig, const DRect* area, const PlotterDevice& device, PlotLayout* out) const;
  static CString GetOutPath(CRoFig* fig, const PlotterDevice* device);
  // The folder that relative output folders are taken from: the system
  // folder, else the program's folder in the user's data folder.
  static CString GetFolderBase();
  int IsReqireFileName(const PlotterDevice* device) const;
  int PlotOut(CRoFig* fig, int withDialog, const PlotterDevice* device, const char* outPath) const;
  int PlotOutEx(CRoFig* fig, int withDialog, const DRect* area, const PlotterDevice* device,
                const char* outPath) const;
  int DoPlotUI(CRoFig* fig, const DRect* area, const PlotterDevice* device, const char* outPath) const;
  int DoPlot(CRoFig* fig, const DRect* area, const PlotterDevice* device, const char* outPath,
             CRoSyncUI* progress) const;

  // The stored forms, byte for byte. A block of another size or with
  // values no plot can use is refused (0) and the target is left alone.
  static std::string DeviceBytes(const PlotterDevice& device);
  static int DeviceFromBytes(const void* data, size_t size, PlotterDevice* out);
  static std::string ParamBytes(const PlotterParam& param);
  static int ParamFromBytes(const void* data, size_t size, PlotterParam* out);
  static void DefaultParam(PlotterParam* out);
  // The stored device blocks the last Load refused as damaged; Save keeps
  // their bytes under "Refused%d".
  int GetRefusedCount() const { return int(m_refused.size()); }

  // A template text put into a 256-byte device field: at most 255 bytes,
  // never ending inside a placeholder or a double-byte character. The bytes
  // copied.
  static int CopyCommand(char (&field)[256], const char* text);

  // A settings block handed to another command by a token instead of its
  // address; the holder releases the token when the block goes away.
  static long RegisterParamToken(PlotterParam* param);
  static PlotterParam* LookupParamToken(long token);
  static void ReleaseParamToken(long token);

 private:
  void Construct();
  int ActiveIndex() const;
  // The steps of DoPlot: the working copy the plot reads (hatchings as lines,
  // unit 1, parts resolved), the writer set up from the device and settings,
  // the plot written to a temporary file, and that file taken to its
  // destination (0 and a message id on failure).
  static std::unique_ptr<CRoFig> PlotCopy(CRoFig* fig);
  void SetUpPlot(CRoRecHpgl& hpgl, CRoFig* fig, const DRect* area, const PlotterDevice& dev) const;
  int WritePlot(CRoRecHpgl& hpgl, CRoFig* fig, const CString& temp) const;
  int DeliverPlot(CRoFig* fig, const PlotterDevice& dev, const char* outPath, const CString& temp,
                  UINT* message) const;

  // GetActiveDevice repairs an index out of range also on a const object.
  mutable PlotterParam m_param;
  std::vector<PlotterDevice> m_devices;
  std::vector<std::string> m_refused;
};
