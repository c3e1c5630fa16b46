#include "printer/RoPlotterInfo.h"

#include <fcntl.h>
#include <fenv.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/RoPathString.h"
#include "base/roCalBase.h"
#include "command/RoManagerModule.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "file/dialogs/RoBrowseForFolder.h"
#include "file/dialogs/RoDlgProgress.h"
#include "printer/RoPrinterConfig.h"
#include "printer/RoRecHpgl.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "gdi/winspool.h"
#include "ui/uiwnd.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winhandle.h"

IMPLEMENT_DYNCREATE(CRoPlotterInfo, CObject)

namespace RoPlotterInfo_detail {

enum : UINT {
  IDS_UNTITLED_NO = 18066,  // "無題%d"
  IDS_HGL_FILTER = 18067,
  IDS_FILE_WRITE = 18068,
  IDS_PRINTER_WRITE = 18069,
  IDS_TEMP_READ = 18070,
  IDS_TEMP_WRITE = 18071,
  IDS_TEMP_CREATE = 18072,
  IDS_PLOTTING = 18073,
  IDS_UNTITLED = 19178,
};

const char* const kRegistryName = "PlotterInfo";
const char* const kStartHpgl = "IN;{CRLF}IP{XMIN},{YMIN},{XMAX},{YMAX};{CRLF}SC;{CRLF}";
const char* const kEndHpgl = "PU;PA0,0;SP0;PG;{CRLF}";

void CopyText(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  std::strncpy(field, text, size - 1);
}

bool Terminated(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

bool Finite(double v) { return std::isfinite(v); }

// The floating-point unit back to its defaults around calls into the spooler.
struct FpReset {
  FpReset() { fesetenv(FE_DFL_ENV); }
  ~FpReset() { fesetenv(FE_DFL_ENV); }
};

// Plot output is written through a buffer; a failed write throws the file
// exception as the plain file does.
class BufferedFile : public CFile {
 public:
  void Write(const void* data, UINT count) override {
    const char* p = static_cast<const char*>(data);
    if (m_buffer.size() + count > kLimit) FlushBuffer();
    if (count >= kLimit) {
      CFile::Write(p, count);
      return;
    }
    m_buffer.append(p, count);
  }
  void Flush() override {
    FlushBuffer();
    CFile::Flush();
  }
  void Close() override {
    FlushBuffer();
    CFile::Close();
  }
  void Abort() override {
    m_buffer.clear();
    CFile::Abort();
  }
  ~BufferedFile() override {
    if (m_hFile != hFileNull) Abort();
  }

 private:
  static constexpr size_t kLimit = 1 << 16;
  void FlushBuffer() {
    if (m_buffer.empty()) return;
    std::string pending;
    pending.swap(m_buffer);
    CFile::Write(pending.data(), UINT(pending.size()));
  }
  std::string m_buffer;
};

// Where a plot on the progress window's worker leaves its message for the
// interface thread.
thread_local UINT* t_pMessageSink = nullptr;

struct PlotJob {
  const CRoPlotterInfo* info;
  CRoFig* fig;
  const DRect* area;
  const PlotterDevice* device;
  const char* outPath;
  UINT message = 0;
};

// The path's file name without its extension; a trail byte 0x5C is no separator.
CString DrawingTitle(CRoFig* fig) {
  const CString& path = fig->GetPathName();
  const int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  CString name = cut >= 0 ? path.Mid(cut + 1) : path;
  const int dot = name.ReverseFind('.');
  if (dot > 0) name = name.Left(dot);
  return name;
}

// The figure's view area (mode 0) or whole area, in drawing units.
DRect FigureArea(CRoFig* fig, int activeView) {
  DRect area{0, 0, 0, 0};
  if (activeView && fig->GetViewCtrl()) {
    CRoViewCtrl* vc = fig->GetViewCtrl();
    if (vc->GetArea(vc->GetActive(), nullptr, &area, nullptr, 0)) return area;
  }
  if (fig->GetFigInt()) fig->GetFigInt()->GetArea(&area);
  return area;
}

DRect Times(const DRect& r, double k) { return DRect{r.minX * k, r.minY * k, r.maxX * k, r.maxY * k}; }

// Copies the private work file over the destination, which keeps its own
// permissions or, when new, gets those the user's umask gives.
bool CopyOut(const CString& temp, const CString& dest) {
  const std::string os = brask::OsPath(dest.GetString());
  struct stat st{};
  const bool existed = ::stat(os.c_str(), &st) == 0;
  mode_t mode = st.st_mode & 07777;
  if (!existed) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (!CopyFileA(temp, dest, FALSE)) return false;
  ::chmod(os.c_str(), mode);
  return true;
}

}  // namespace RoPlotterInfo_detail

using namespace RoPlotterInfo_detail;

// ---- construction ----

CRoPlotterInfo::CRoPlotterInfo() { Construct(); }

CRoPlotterInfo::CRoPlotterInfo(const CRoPlotterInfo& other)
    : CObject(), m_param(other.m_param), m_devices(other.m_devices), m_refused(other.m_refused) {}

CRoPlotterInfo& CRoPlotterInfo::operator=(const CRoPlotterInfo& other) {
  if (this != &other) {
    m_param = other.m_param;
    m_devices = other.m_devices;
    m_refused = other.m_refused;
  }
  return *this;
}

CRoPlotterInfo::~CRoPlotterInfo() = default;

void CRoPlotterInfo::DefaultParam(PlotterParam* out) {
  std::memset(out, 0, sizeof *out);
  out->active = 0;
  out->scaleMode = 1;
  out->scale = 1.0;
  tagPaperInfo paper{};
  CopyText(paper.Name, sizeof paper.Name, "A3");
  paper.Width = 420.0;
  paper.Height = 297.0;
  std::memcpy(&out->paper, &paper, sizeof paper);
}

void CRoPlotterInfo::Construct() {
  DefaultParam(&m_param);
  m_devices.clear();
  PlotterDevice d;
  for (int type = 0; InitDevice(&d, type); ++type) AddDevice(&d);
}

int CRoPlotterInfo::InitDevice(PlotterDevice* out, int type) const {
  if (!out) return 0;
  std::memset(out, 0, sizeof *out);
  static const char* const names[3] = {"HP-GL Plotter", "HP-GL2 Plotter", "EP-GL Printer"};
  if (type < 0 || type > 2) return 0;
  CopyText(out->name, sizeof out->name, names[type]);
  CopyText(out->folder, sizeof out->folder, "Data/");
  out->org = 0;
  out->step = 0.025;
  out->arcLimit = 0.0;
  out->segAngle = 5.0;
  out->options = PLOTDEV_FILE;
  CString start;
  if (type == 0) start = kStartHpgl;
  if (type == 1) start = CString(kStartHpgl) + "{ESC}-1BBPIN PS{XSIZE},{YSIZE};";
  if (type == 2)
    start = CString("{ESC}{H01}@EJL {CRLF}@EJL SE LA=EP-GL {CRLF}@EJL SET PS={PAPER} {CRLF}@EJL EN LA=EP-GL {CRLF}") +
            kStartHpgl;
  CopyCommand(out->start, start.GetString());
  CopyCommand(out->end, kEndHpgl);
  static const PlotterLineType types[7] = {{1, 0, 0.0, {}},  {1, 2, 5.0, {}},  {1, 2, 2.5, {}}, {1, 5, 10.0, {}},
                                           {1, 6, 10.0, {}}, {1, 6, 8.0, {}}, {1, 1, 2.5, {}}};
  std::memcpy(out->lineType, types, sizeof types);
  for (int i = 0; i < 16; ++i) {
    PlotterPen pen{};
    pen.pen = i % 8 + 1;
    std::memcpy(&out->pen[i], &pen, sizeof pen);
  }
  return 1;
}

// ---- stored forms ----

std::string CRoPlotterInfo::DeviceBytes(const PlotterDevice& device) {
  return std::string(reinterpret_cast<const char*>(&device), sizeof device);
}

int CRoPlotterInfo::DeviceFromBytes(const void* data, size_t size, PlotterDevice* out) {
  if (!data || !out || size != sizeof(PlotterDevice)) return 0;
  PlotterDevice d;
  std::memcpy(&d, data, sizeof d);
  if (!Terminated(d.name, sizeof d.name) || !Terminated(d.printer, sizeof d.printer) ||
      !Terminated(d.folder, sizeof d.folder) || !Terminated(d.start, sizeof d.start) ||
      !Terminated(d.end, sizeof d.end))
    return 0;
  const double numbers[] = {d.step, d.arcLimit, d.segAngle, d.margin[0], d.margin[1], d.margin[2], d.margin[3]};
  for (double v : numbers)
    if (!Finite(v)) return 0;
  for (const PlotterLineType& t : d.lineType)
    if (!Finite(t.pitch)) return 0;
  std::memcpy(out, &d, sizeof d);
  return 1;
}

std::string CRoPlotterInfo::ParamBytes(const PlotterParam& param) {
  return std::string(reinterpret_cast<const char*>(&param), sizeof param);
}

int CRoPlotterInfo::ParamFromBytes(const void* data, size_t size, PlotterParam* out) {
  if (!data || !out || size != sizeof(PlotterParam)) return 0;
  PlotterParam p;
  std::memcpy(&p, data, sizeof p);
  tagPaperInfo paper;
  std::memcpy(&paper, &p.paper, sizeof paper);
  if (!Terminated(paper.Name, sizeof paper.Name)) return 0;
  const double numbers[] = {p.scale, p.offsetX, p.offsetY, paper.Width, paper.Height};
  for (double v : numbers)
    if (!Finite(v)) return 0;
  std::memcpy(out, &p, sizeof p);
  return 1;
}

int CRoPlotterInfo::Load(const char* name, unsigned int what) {
  if (name) {
    Construct();
    return 1;
  }
  CRoRegistry reg;
  if (!reg.Open(CRoUserProperty::GetRegistryPath(kRegistryName))) return 0;
  DWORD version = 0;
  if (!reg.Read("Version", version) || version != 1) return 0;
  if (what & LOAD_PARAM) {
    DWORD type = 0;
    std::string bytes;
    PlotterParam p;
    // A block that is missing, of another size or unusable leaves the settings as they were.
    if (reg.QueryValue("Param", &type, &bytes) && type == REG_BINARY &&
        ParamFromBytes(bytes.data(), bytes.size(), &p))
      m_param = p;
  }
  if (what & LOAD_DEVICES) {
    m_devices.clear();
    m_refused.clear();
    DWORD count = 0;
    reg.Read("Count", count);
    for (DWORD i = 0; i < count; ++i) {
      CString item;
      item.Format("Item%u", unsigned(i));
      DWORD type = 0;
      std::string bytes;
      if (!reg.QueryValue(item, &type, &bytes)) break;
      // A damaged block is set aside, not replaced: the devices after it
      // still load and Save keeps its bytes.
      PlotterDevice d;
      if (type != REG_BINARY || !DeviceFromBytes(bytes.data(), bytes.size(), &d)) {
        m_refused.push_back(bytes);
        continue;
      }
      m_devices.push_back(d);
    }
    if (m_devices.empty()) {
      PlotterDevice d;
      for (int t = 0; InitDevice(&d, t); ++t) AddDevice(&d);
      m_param.active = 0;
    }
  }
  return 1;
}

int CRoPlotterInfo::Save(const char* name, unsigned int what) {
  if (name) return 1;
  CRoRegistry reg;
  if (!reg.Create(CRoUserProperty::GetRegistryPath(kRegistryName))) return 0;
  int ok = reg.Write("Version", DWORD(1));
  if (what & LOAD_PARAM) ok &= reg.Write("Param", &m_param, DWORD(sizeof m_param));
  if (what & LOAD_DEVICES) {
    ok &= reg.Write("Count", DWORD(m_devices.size()));
    for (size_t i = 0; i < m_devices.size(); ++i) {
      CString item;
      item.Format("Item%u", unsigned(i));
      ok &= reg.Write(item, &m_devices[i], DWORD(sizeof(PlotterDevice)));
    }
    for (size_t i = 0; i < m_refused.size(); ++i) {
      CString item;
      item.Format("Refused%u", unsigned(i));
      ok &= reg.Write(item, m_refused[i].data(), DWORD(m_refused[i].size()));
    }
  }
  return ok ? 1 : 0;
}

// ---- devices and settings ----

int CRoPlotterInfo::GetDevice(int index, PlotterDevice* out) const {
  if (!out || index < 0 || index >= GetDeviceCount()) return 0;
  *out = m_devices[size_t(index)];
  return 1;
}

int CRoPlotterInfo::SetDevice(int index, const PlotterDevice* device) {
  if (!device || index < 0 || index >= GetDeviceCount()) return 0;
  m_devices[size_t(index)] = *device;
  return 1;
}

int CRoPlotterInfo::AddDevice(const PlotterDevice* device) {
  if (!device) return -1;
  m_devices.push_back(*device);
  return GetDeviceCount() - 1;
}

int CRoPlotterInfo::RemoveDevice(int index) {
  if (index < 0) {
    m_devices.clear();
    return 1;
  }
  if (index >= GetDeviceCount()) return 0;
  m_devices.erase(m_devices.begin() + index);
  return 1;
}

int CRoPlotterInfo::SetActiveDevice(int index) {
  if (index < 0 || index >= GetDeviceCount()) return 0;
  m_param.active = index;
  return 1;
}

int CRoPlotterInfo::ActiveIndex() const {
  const int n = GetDeviceCount();
  int a = m_param.active;
  if (a < 0 || a >= n) a = n > 0 ? 0 : -1;
  m_param.active = a;
  return a;
}

int CRoPlotterInfo::GetActiveDevice() const { return ActiveIndex(); }

void CRoPlotterInfo::SetOffset(const DPoint* offset) {
  if (!offset) return;
  m_param.offsetX = offset->x;
  m_param.offsetY = offset->y;
}

int CRoPlotterInfo::GetPaper(tagPaperInfo* paper) const {
  if (paper) std::memcpy(paper, &m_param.paper, sizeof *paper);
  return 1;
}

void CRoPlotterInfo::SetPaper(const tagPaperInfo* paper) {
  if (paper) std::memcpy(&m_param.paper, paper, sizeof *paper);
}

// ---- templates and tokens ----

int CRoPlotterInfo::CopyCommand(char (&field)[256], const char* text) {
  std::memset(field, 0, sizeof field);
  if (!text) return 0;
  const size_t len = std::strlen(text);
  size_t cut = std::min<size_t>(len, 255);
  if (cut < len) {
    // Back to the start of a double-byte character that the cut would split.
    size_t i = 0;
    while (i < cut) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
      const size_t width = lead ? 2 : 1;
      if (i + width > cut) break;
      i += width;
    }
    cut = i;
    // Back to the start of a placeholder that the cut would split.
    const char* open = static_cast<const char*>(memrchr(text, '{', cut));
    if (open) {
      const size_t at = size_t(open - text);
      if (!std::memchr(open, '}', cut - at)) cut = at;
    }
  }
  std::memcpy(field, text, cut);
  return int(cut);
}

long CRoPlotterInfo::RegisterParamToken(PlotterParam* param) {
  return param ? brask::RegisterToken(param, kParamTokenKind) : 0;
}

PlotterParam* CRoPlotterInfo::LookupParamToken(long token) {
  return brask::LookupTokenAs<PlotterParam>(token, kParamTokenKind);
}

void CRoPlotterInfo::ReleaseParamToken(long token) { brask::ReleaseToken(token); }

// ---- scale and destination ----

double CRoPlotterInfo::GetCalcScale(CRoFig* fig, const DRect*, int) const {
  if (m_param.scaleMode == 2) return m_param.scale;
  if (!fig || !fig->GetFigInt()) return m_param.scale;
  PlotterDevice dev{};
  const int a = ActiveIndex();
  if (a >= 0) dev = m_devices[size_t(a)];
  tagPaperInfo paper;
  GetPaper(&paper);
  const double W = paper.Width - (m_param.offsetX + dev.margin[0] + dev.margin[2]);
  const double H = paper.Height - (m_param.offsetY + dev.margin[1] + dev.margin[3]);
  const double k = fig->GetFigInt()->GetFigScale() * fig->GetFigInt()->GetUnit();
  const DRect r = Times(FigureArea(fig, m_param.scaleMode == 0), k);
  const double w = r.maxX - r.minX, h = r.maxY - r.minY;
  if (!(w > 0) || !(h > 0) || !(W > 0) || !(H > 0)) return m_param.scale;
  return h / H < w / W ? W / w : H / h;
}

CString CRoPlotterInfo::GetOutPath(CRoFig* fig, const PlotterDevice* device) {
  if (!device) return CString();
  if (!(device->options & PLOTDEV_FILE)) return CString(device->printer);
  // Stored folders may use either separator; a trail byte 0x5C stays.
  std::string folder(device->folder);
  for (size_t i = 0; i < folder.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(folder[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))
      ++i;
    else if (c == '\\')
      folder[i] = '/';
  }
  CRoPathString path(folder.c_str());
  path.FolderString();
  if (fig) {
    CString title = DrawingTitle(fig);
    if (title.IsEmpty()) {
      const int no = fig->GetFigInt() ? fig->GetFigInt()->GetFigNo() : 0;
      title.Format(roManagerString(IDS_UNTITLED_NO), no + 1);
    }
    path = CRoPathString(CString(path) + title + ".HGL");
  }
  path.CnvFullPath(GetFolderBase());
  return CString(path);
}

CString CRoPlotterInfo::GetFolderBase() {
  const CRoSystemEnv* env = roGetSystemEnv();
  if (env && *env->GetSystemFolder()) return CString(env->GetSystemFolder());
  return CRoSystemEnv::GetUserDataFolder();
}

int CRoPlotterInfo::GetPlotLayout(CRoFig* fig, const DRect* given, const PlotterDevice& dev, PlotLayout* out) const {
  if (!fig || !fig->GetFigInt() || !out) return 0;
  const CRoFigInt* fi = fig->GetFigInt();
  const double unit = fi->GetUnit();
  const double figScale = fi->GetFigScale();
  GetPaper(&out->paper);
  DRect whole;
  fi->GetArea(&whole);
  const DRect area = Times(given ? *given : whole, unit);
  double scale = 0;
  bool fitted = true;
  switch (m_param.scaleMode) {
    case 0: out->area = Times(FigureArea(fig, 1), unit); break;
    case 2:
      out->area = area;
      scale = figScale * m_param.scale;
      fitted = false;
      break;
    case 3: {
      out->area = area;
      const DRect all = Times(whole, unit);
      const DPoint size{(all.maxX - all.minX) * figScale, (all.maxY - all.minY) * figScale};
      const CRoSystemEnv* env = roGetSystemEnv();
      const tagPaperInfo* known = env ? env->GetPaperInfo(&size) : nullptr;
      CopyText(out->paper.Name, sizeof out->paper.Name, known ? known->Name : "AnySize");
      out->paper.Width = size.x;
      out->paper.Height = size.y;
      scale = figScale;
      fitted = false;
      break;
    }
    default: out->area = area; break;
  }
  if (fitted) {
    const double aw = out->area.maxX - out->area.minX, ah = out->area.maxY - out->area.minY;
    const double W = out->paper.Width - dev.margin[0] - dev.margin[2] - m_param.offsetX;
    const double H = out->paper.Height - dev.margin[3] - dev.margin[1] - m_param.offsetY;
    if (aw > 0 && ah > 0 && W > 0 && H > 0) scale = ah / H >= aw / W ? H / ah : W / aw;
  }
  out->scale = scale;
  return 1;
}

int CRoPlotterInfo::IsReqireFileName(const PlotterDevice* device) const {
  // Every system this runs on is 64-bit, so only the port counts: a queue
  // whose device is a file has the port "FILE:".
  if (!device || (device->options & PLOTDEV_FILE)) return 0;
  FpReset fp;
  std::string name(device->printer);
  HANDLE printer = nullptr;
  if (!OpenPrinterA(name.data(), &printer, nullptr)) return 0;
  DWORD need = 0;
  GetPrinterA(printer, 2, nullptr, 0, &need);
  std::vector<BYTE> buffer(need);
  int result = 0;
  if (need >= sizeof(PRINTER_INFO_2A) && GetPrinterA(printer, 2, buffer.data(), need, &need)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    result = info->pPortName && strcasecmp(info->pPortName, "FILE:") == 0 ? 1 : 0;
  }
  ClosePrinter(printer);
  return result;
}

// ---- plotting ----

int CRoPlotterInfo::PlotOut(CRoFig* fig, int withDialog, const PlotterDevice* device, const char* outPath) const {
  return PlotOutEx(fig, withDialog, nullptr, device, outPath);
}

int CRoPlotterInfo::PlotOutEx(CRoFig* fig, int withDialog, const DRect* area, const PlotterDevice* device,
                              const char* outPath) const {
  PlotterDevice active;
  const bool own = device == nullptr;
  if (own) {
    const int a = ActiveIndex();
    if (a < 0) return 0;
    active = m_devices[size_t(a)];
    device = &active;
  }
  CString chosen;
  if (!(device->options & PLOTDEV_FILE) && (!outPath || !*outPath) && IsReqireFileName(device)) {
    PlotterDevice asFile = *device;
    asFile.options |= PLOTDEV_FILE;
    const CString proposed = GetOutPath(fig, &asFile);
    std::string folder(proposed.GetString()), file;
    const size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos) {
      file = folder.substr(slash + 1);
      folder.resize(slash + 1);
    }
    // The filter's extension is the one a name typed without one gets: the
    // dialog would append a default extension that is not an extension.
    CRoCommonFileDialog dlg(0, "HGL", file.c_str(), 0x00000004u | 0x00000008u, roManagerString(IDS_HGL_FILTER));
    dlg.m_strInitialDir = folder.c_str();
    dlg.m_bNewDialog = 1;
    if (dlg.DoModal() != 1) return 0;
    chosen = dlg.GetPathName();
    outPath = chosen.GetString();
    if (own) active.options |= PLOTDEV_FILE;
  }
  return withDialog ? DoPlotUI(fig, area, device, outPath) : DoPlot(fig, area, device, outPath, nullptr);
}

int CRoPlotterInfo::DoPlotUI(CRoFig* fig, const DRect* area, const PlotterDevice* device,
                             const char* outPath) const {
  if (!fig) return 0;
  PlotJob job{this, fig, area, device, outPath};
  auto work = [](CRoSyncUI* sync, long data) -> int {
    PlotJob* j = reinterpret_cast<PlotJob*>(data);
    t_pMessageSink = &j->message;
    const int r = j->info->DoPlot(j->fig, j->area, j->device, j->outPath, sync);
    t_pMessageSink = nullptr;
    return r;
  };
  CRoDlgProgress dlg(nullptr);
  const int result = dlg.DoModal(roManagerString(IDS_PLOTTING), work, reinterpret_cast<long>(&job), 1);
  // The worker's message is shown here, on the interface thread.
  if (job.message) MessageBoxA(nullptr, roManagerString(job.message), nullptr, MB_OK | MB_ICONHAND);
  return result;
}

std::unique_ptr<CRoFig> CRoPlotterInfo::PlotCopy(CRoFig* fig) {
  std::unique_ptr<CRoFig> dup(fig->Duplicate(~0x40u));
  if (!dup || !dup->GetFigInt() || !dup->GetDtbCtrl()) return nullptr;
  if (!CRoConverter::TranslateHatching(dup->GetDtbCtrl(), -1, 1)) return nullptr;
  CRoFigInt* di = dup->GetFigInt();
  if (!EQSCALE(di->GetUnit(), 1.0)) {
    CRoUndoDisable noUndo(dup.get());
    DRect a;
    di->GetArea(&a);
    const DRect scaled = Times(a, di->GetUnit());
    di->SetArea(&scaled, 0);
    di->SetUnit(1.0, 1, nullptr);
  }
  if (!CRoConverter::Resolve(dup.get(), nullptr)) return nullptr;
  dup->GetDtbCtrl()->UpdateUnionToGroup(dup->GetDtbCtrl()->GetActiveDtbNo());
  return dup;
}

void CRoPlotterInfo::SetUpPlot(CRoRecHpgl& hpgl, CRoFig* fig, const DRect* area, const PlotterDevice& dev) const {
  for (int i = 0; i < 16; ++i) hpgl.SetPenInfo(i, dev.pen[i].pen, dev.pen[i].speed, dev.pen[i].force);
  for (int i = 0; i < 7; ++i) {
    const PlotterLineType t = dev.lineType[i];
    if (t.specified) hpgl.SetStyleInfo(i, t.type, t.pitch);
  }
  hpgl.EnablePenSort((dev.options & PLOTDEV_PENSORT) ? 1 : 0);
  hpgl.SetOrg(dev.org);
  if (dev.step >= 0.0001) hpgl.SetStep(dev.step);
  hpgl.SetOffset(m_param.offsetX, m_param.offsetY);

  PlotLayout layout;
  GetPlotLayout(fig, area, dev, &layout);
  const tagPaperInfo& paper = layout.paper;
  // In scale mode 3 the settings keep the paper the plot used.
  if (m_param.scaleMode == 3) std::memcpy(&m_param.paper, &paper, sizeof paper);
  if (paper.Width >= 0.001 && paper.Height >= 0.001) hpgl.SetPaper(paper.Name, paper.Width, paper.Height);
  hpgl.SetPaperMargin(dev.margin[0], dev.margin[1], dev.margin[2], dev.margin[3]);
  hpgl.SetArea(&layout.area);
  if (layout.scale >= 0.0001) hpgl.SetScale(layout.scale);
  hpgl.SetArcLimit(dev.arcLimit);
  hpgl.SetLinePitch(dev.segAngle);
  hpgl.EnableArcPitch((dev.options & PLOTDEV_CHORD) ? 1 : 0);
  hpgl.EnablePathMode((dev.options & PLOTDEV_POLYGON) ? 1 : 0);
  hpgl.SetCommand(0, dev.start);
  hpgl.SetCommand(1, dev.end);

  CRoElemMask mask(*fig->GetFigInt()->GetElemMask());
  if (!(m_param.options & PLOTOPT_POINTS)) mask.SetEtypeOFF(DTB_ETYPE_POINT, 0);
  if (!(m_param.options & PLOTOPT_AUXLINES)) {
    ElemMask words;
    mask.GetElemMask(&words);
    roHideAuxLineStyles(fig, &words);
    mask.SetElemMask(&words);
  }
  hpgl.SetDrawMask(&mask);
}

int CRoPlotterInfo::WritePlot(CRoRecHpgl& hpgl, CRoFig* fig, const CString& temp) const {
  BufferedFile file;
  if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite)) return -1;
  int written = hpgl.Begin(&file);
  if (written && (m_param.options & PLOTOPT_ORIGIN)) {
    const CRoFigInt* si = fig->GetFigInt();
    DPoint org{0, 0};
    si->GetOrgPoint(&org, -1);
    const double k = si->GetUnit();
    int pen = 0, speed = 0, force = 0;
    hpgl.GetPenInfo(0, &pen, &speed, &force);
    const CRoUserProperty* prop = roGetUserProperty();
    written =
        hpgl.PlotPen(pen, speed, force) && hpgl.PlotMark(prop ? prop->GetOrgStyle() : 7, org.x * k, org.y * k, 1.0);
  }
  if (written) written = hpgl.Plot(-1, -1) && hpgl.End();
  try {
    file.Close();
  } catch (CException* e) {
    e->Delete();
    written = 0;
  }
  return written ? 1 : 0;
}

int CRoPlotterInfo::DeliverPlot(CRoFig* fig, const PlotterDevice& dev, const char* outPath, const CString& temp,
                                UINT* message) const {
  int result = 0;
  if (dev.options & PLOTDEV_FILE) {
    const CString dest = outPath && *outPath ? CString(outPath) : GetOutPath(fig, &dev);
    // The device's folder is made the first time it is written to.
    if (!outPath || !*outPath) {
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(brask::OsPath(dest.GetString())).parent_path(), ec);
    }
    result = CopyOut(temp, dest) ? 1 : 0;
    if (!result) *message = IDS_FILE_WRITE;
  } else if (outPath && *outPath) {
    // A queue has no way to redirect its output: the raw bytes the spooler
    // would have put into the chosen file are copied there directly.
    result = CopyOut(temp, outPath) ? 1 : 0;
    if (!result) *message = IDS_PRINTER_WRITE;
  } else {
    const int fd = ::open(brask::OsPath(temp.GetString()).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st{};
    void* map = MAP_FAILED;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0)
      map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (fd >= 0) ::close(fd);
    if (map == MAP_FAILED) {
      *message = IDS_TEMP_READ;
    } else {
      result = brask::SpoolRaw(dev.printer, fig->GetPathName(), map, size_t(st.st_size));
      ::munmap(map, size_t(st.st_size));
      if (!result) *message = IDS_PRINTER_WRITE;
    }
  }
  return result;
}

int CRoPlotterInfo::DoPlot(CRoFig* fig, const DRect* area, const PlotterDevice* device, const char* outPath,
                           CRoSyncUI* progress) const {
  if (!fig || !fig->GetFigInt()) return 0;
  PlotterDevice dev;
  if (device) {
    dev = *device;
  } else {
    const int a = ActiveIndex();
    if (a < 0) return 0;
    dev = m_devices[size_t(a)];
  }
  if (progress) {
    const CString title = DrawingTitle(fig);
    progress->ShowProgress(title.IsEmpty() ? roManagerString(IDS_UNTITLED).GetString() : title.GetString(), -1);
  }
  std::unique_ptr<CRoFig> dup = PlotCopy(fig);
  if (!dup) return 0;
  if (progress && progress->IsAbort()) return 0;

  CRoRecHpgl hpgl(dup.get());
  SetUpPlot(hpgl, fig, area, dev);
  const int printing = (m_param.options & PLOTOPT_PRINTING) ? 1 : 0;
  // The plot reads the working copy's layers: both tables follow the setting.
  struct PrintingMode {
    CRoLayerCtrl* a;
    CRoLayerCtrl* b;
    ~PrintingMode() {
      if (a) a->SetPrinting(0);
      if (b) b->SetPrinting(0);
    }
  } printingMode{fig->GetLayerCtrl(), dup->GetLayerCtrl()};
  if (printingMode.a) printingMode.a->SetPrinting(printing);
  if (printingMode.b) printingMode.b->SetPrinting(printing);
  if (progress && progress->IsAbort()) return 0;

  UINT message = 0;
  int result = 0;
  const CRoSystemEnv* env = roGetSystemEnv();
  const CString temp = env ? env->GetTempFilePath("PLT") : CString();
  struct TempFile {
    CString path;
    ~TempFile() {
      if (!path.IsEmpty()) DeleteFileA(path);
    }
  } tempFile{temp};
  const int written = temp.IsEmpty() ? -1 : WritePlot(hpgl, fig, temp);
  if (written < 0) {
    message = IDS_TEMP_CREATE;
  } else {
    if (progress && progress->IsAbort()) return 0;
    if (!written)
      message = IDS_TEMP_WRITE;
    else
      result = DeliverPlot(fig, dev, outPath, temp, &message);
  }
  if (progress) {
    if (progress->IsAbort()) return 0;
    if (!result && message) {
      if (t_pMessageSink)
        *t_pMessageSink = message;
      else
        MessageBoxA(nullptr, roManagerString(message), nullptr, MB_OK | MB_ICONHAND);
    }
  }
  return result;
}
