#include "printer/RoPrinterInfo.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>

#include "base/roCalBase.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/winspool.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"

namespace {

// Printer drivers may leave the floating-point unit in another state.
void FpReset() {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetenv(FE_DFL_ENV);
}

// A global block locked for the scope.
class Locked {
 public:
  explicit Locked(HGLOBAL h) : h_(h), p_(h ? GlobalLock(h) : nullptr), size_(p_ ? GlobalSize(h) : 0) {}
  ~Locked() {
    if (p_) GlobalUnlock(h_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  void* get() const { return p_; }
  size_t size() const { return size_; }

 private:
  HGLOBAL h_;
  void* p_;
  size_t size_;
};

// The three names of a DEVNAMES block; false when the block is missing or damaged.
struct NameBlock {
  std::string driver, device, port;
};

bool ReadString(const Locked& block, size_t offset, std::string* out) {
  const char* p = static_cast<const char*>(block.get());
  if (offset >= block.size()) return false;
  const void* end = std::memchr(p + offset, 0, block.size() - offset);
  if (!end) return false;
  out->assign(p + offset, static_cast<const char*>(end));
  return true;
}

bool ReadDevNames(HGLOBAL h, NameBlock* names) {
  Locked block(h);
  if (!block.get() || block.size() < sizeof(DEVNAMES)) return false;
  DEVNAMES dn;
  std::memcpy(&dn, block.get(), sizeof dn);
  return ReadString(block, dn.wDriverOffset, &names->driver) && ReadString(block, dn.wDeviceOffset, &names->device) &&
         ReadString(block, dn.wOutputOffset, &names->port);
}

// A copy of the DEVMODE block (at most its known part); false when missing or short.
bool ReadDevMode(HGLOBAL h, DEVMODEA* dm) {
  Locked block(h);
  if (!block.get() || block.size() < offsetof(DEVMODEA, dmFormName)) return false;
  std::memset(dm, 0, sizeof *dm);
  std::memcpy(dm, block.get(), std::min(block.size(), sizeof *dm));
  return true;
}

HGLOBAL MakeDevNames(const std::string& driver, const std::string& device, const std::string& port, WORD isDefault) {
  const size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3;
  if (size > 0xFFFF) return nullptr;
  HGLOBAL h = GlobalAlloc(GHND, size);
  if (!h) return nullptr;
  char* p = static_cast<char*>(GlobalLock(h));
  DEVNAMES dn;
  dn.wDriverOffset = static_cast<WORD>(sizeof(DEVNAMES));
  dn.wDeviceOffset = static_cast<WORD>(dn.wDriverOffset + driver.size() + 1);
  dn.wOutputOffset = static_cast<WORD>(dn.wDeviceOffset + device.size() + 1);
  dn.wDefault = isDefault;
  std::memcpy(p, &dn, sizeof dn);
  std::memcpy(p + dn.wDriverOffset, driver.c_str(), driver.size() + 1);
  std::memcpy(p + dn.wDeviceOffset, device.c_str(), device.size() + 1);
  std::memcpy(p + dn.wOutputOffset, port.c_str(), port.size() + 1);
  GlobalUnlock(h);
  return h;
}

void FreeBlock(HGLOBAL h) {
  if (!h) return;
  while (GlobalFlags(h) & GMEM_LOCKCOUNT) {
    if (!GlobalUnlock(h)) break;
  }
  GlobalFree(h);
}

// New DEVNAMES and DEVMODE blocks for a printer. *orientation and *paper (the
// orientation proper and the paper code; negative: unknown) are taken from the
// driver when unknown, else written into the new device mode.
bool MakeHandles(const char* printer, int* orientation, int* paper, WORD isDefault, HGLOBAL* hNames, HGLOBAL* hMode) {
  *hNames = *hMode = nullptr;
  FpReset();
  HANDLE hp = nullptr;
  std::string name(printer);
  if (!OpenPrinterA(name.data(), &hp, nullptr)) {
    FpReset();
    return false;
  }
  bool ok = false;
  DWORD need = 0;
  GetPrinterA(hp, 2, nullptr, 0, &need);
  if (need >= sizeof(PRINTER_INFO_2A)) {
    std::vector<BYTE> buffer(need, 0);
    if (GetPrinterA(hp, 2, buffer.data(), need, &need)) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
      const LONG dmSize = DocumentPropertiesA(nullptr, hp, name.data(), nullptr, nullptr, 0);
      if (dmSize > 0) {
        HGLOBAL mode = GlobalAlloc(GHND, std::max<size_t>(size_t(dmSize), sizeof(DEVMODEA)));
        if (mode) {
          auto* dm = static_cast<DEVMODEA*>(GlobalLock(mode));
          ok = DocumentPropertiesA(nullptr, hp, name.data(), dm, nullptr, DM_OUT_BUFFER) > 0;
          if (ok) {
            if (*orientation < 0) *orientation = dm->dmOrientation;
            if (*paper < 0) *paper = dm->dmPaperSize;
            if (dm->dmOrientation != *orientation || dm->dmPaperSize != *paper) {
              dm->dmOrientation = static_cast<short>(*orientation);
              dm->dmPaperSize = static_cast<short>(*paper);
              dm->dmFields = DM_PAPERSIZE | DM_ORIENTATION;
              DocumentPropertiesA(nullptr, hp, name.data(), dm, dm, DM_IN_BUFFER | DM_OUT_BUFFER);
            }
          }
          GlobalUnlock(mode);
          if (ok) {
            *hMode = mode;
            *hNames = MakeDevNames(info->pDriverName ? info->pDriverName : "", info->pPrinterName ? info->pPrinterName : "",
                                   info->pPortName ? info->pPortName : "", isDefault);
          } else {
            GlobalFree(mode);
          }
        }
      }
    }
  }
  ClosePrinter(hp);
  FpReset();
  if (*hNames && *hMode) return true;
  FreeBlock(*hNames);
  FreeBlock(*hMode);
  *hNames = *hMode = nullptr;
  return false;
}

int Mm(double pixels, int dpi) { return int(std::floor(pixels / dpi * 25.4 + 0.5)); }

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

// ---------------------------------------------------------------- the record

CRoPrinterInfo::CRoPrinterInfo() {
  std::memset(static_cast<PrinterInfo*>(this), 0, sizeof(PrinterInfo));
  iOrientation = -1;
  iPaperSize = -1;
  iScaleMode = ScaleFitPaper;
  dScale[0] = dScale[1] = 1.0;
  uDrawOption = kBkReverse;
}

CRoPrinterInfo::CRoPrinterInfo(const CRoPrinterInfo& other) : PrinterInfo() { *this = other; }

CRoPrinterInfo::CRoPrinterInfo(const PrinterInfo& other) : PrinterInfo() { *this = other; }

CRoPrinterInfo& CRoPrinterInfo::operator=(const CRoPrinterInfo& other) {
  return *this = static_cast<const PrinterInfo&>(other);
}

CRoPrinterInfo& CRoPrinterInfo::operator=(const PrinterInfo& other) {
  if (&other != static_cast<const PrinterInfo*>(this))
    std::memmove(static_cast<PrinterInfo*>(this), &other, sizeof(PrinterInfo));
  return *this;
}

CRoPrinterInfo::~CRoPrinterInfo() = default;

CRoPrinterInfo CRoPrinterInfo::FromBytes(const void* data, size_t size) {
  CRoPrinterInfo r;
  if (!data || size != sizeof(PrinterInfo)) return r;
  PrinterInfo p;
  std::memcpy(&p, data, sizeof p);
  const bool sound =
      std::memchr(p.szDeviceName, 0, sizeof p.szDeviceName) != nullptr &&
      (p.iOrientation == -1 || p.iOrientation == 1 || p.iOrientation == 2 || p.iOrientation == 4 ||
       p.iOrientation == 5 || p.iOrientation == 6) &&
      p.iPaperSize >= -1 && p.iPaperSize <= 0x7FFF && p.iScaleMode >= 0 && p.iScaleMode <= 3 && Finite(p.dScale[0]) &&
      Finite(p.dScale[1]) && Finite(p.dOffset[0]) && Finite(p.dOffset[1]) && Finite(p.dMargin[0]) &&
      Finite(p.dMargin[1]) && Finite(p.dMargin[2]) && Finite(p.dMargin[3]) && p.dMargin[0] >= 0 && p.dMargin[1] >= 0 &&
      p.dMargin[2] >= 0 && p.dMargin[3] >= 0 && p.nPrintWidthScale >= 0;
  if (!sound) return r;
  r = p;
  // Stored handle values name nothing in this process.
  r.hDevNames = r.hDevMode = 0;
  return r;
}

int CRoPrinterInfo::GetOrientationProper() const {
  if (iOrientation == -1) return 0;
  return iOrientation & ~kAutoOrientation;
}

void CRoPrinterInfo::FreeHandles() {
  FreeBlock(DevNames());
  FreeBlock(DevMode());
  hDevNames = hDevMode = 0;
}

// ---------------------------------------------------------------- handle pairs

HDC CRoPrinterInfo::GetDC(HGLOBAL hNames, HGLOBAL hMode) {
  NameBlock names;
  DEVMODEA dm;
  if (!ReadDevNames(hNames, &names) || !ReadDevMode(hMode, &dm)) return nullptr;
  return CreateDCA(names.driver.c_str(), names.device.c_str(), names.port.c_str(), &dm);
}

HDC CRoPrinterInfo::GetIC(HGLOBAL hNames, HGLOBAL hMode) {
  NameBlock names;
  if (!ReadDevNames(hNames, &names)) return nullptr;
  DEVMODEA dm;
  const bool hasMode = ReadDevMode(hMode, &dm);
  return CreateICA(names.driver.c_str(), names.device.c_str(), names.port.c_str(), hasMode ? &dm : nullptr);
}

int CRoPrinterInfo::GetMargin(HDC hdc, DRect* margins) {
  if (!hdc || !margins) return 0;
  const int pw = GetDeviceCaps(hdc, PHYSICALWIDTH), ph = GetDeviceCaps(hdc, PHYSICALHEIGHT);
  const int dx = GetDeviceCaps(hdc, LOGPIXELSX), dy = GetDeviceCaps(hdc, LOGPIXELSY);
  const int ox = GetDeviceCaps(hdc, PHYSICALOFFSETX), oy = GetDeviceCaps(hdc, PHYSICALOFFSETY);
  const int hr = GetDeviceCaps(hdc, HORZRES), vr = GetDeviceCaps(hdc, VERTRES);
  if (dx <= 0 || dy <= 0) return 0;
  margins->minX = Mm(ox, dx);
  margins->minY = Mm(ph - oy - vr, dy);
  margins->maxX = Mm(pw - ox - hr, dx);
  margins->maxY = Mm(oy, dy);
  return 1;
}

int CRoPrinterInfo::GetPaperList(HGLOBAL hNames, HGLOBAL hMode, PaperList* list) {
  list->codes.clear();
  list->sizes.clear();
  list->names.clear();
  NameBlock names;
  if (!ReadDevNames(hNames, &names)) return 0;
  DEVMODEA dm;
  const DEVMODEA* pdm = ReadDevMode(hMode, &dm) ? &dm : nullptr;
  FpReset();
  const char* dev = names.device.c_str();
  const char* port = names.port.c_str();
  int n = DeviceCapabilitiesA(dev, port, DC_PAPERS, nullptr, pdm);
  if (n > 0) {
    std::vector<WORD> codes(static_cast<size_t>(n));
    n = std::min(n, DeviceCapabilitiesA(dev, port, DC_PAPERS, reinterpret_cast<LPSTR>(codes.data()), pdm));
    for (int i = 0; i < n; ++i) list->codes.push_back(codes[size_t(i)]);
  }
  int ns = DeviceCapabilitiesA(dev, port, DC_PAPERSIZE, nullptr, pdm);
  if (ns > 0) {
    std::vector<POINT> sizes(static_cast<size_t>(ns));
    ns = std::min(ns, DeviceCapabilitiesA(dev, port, DC_PAPERSIZE, reinterpret_cast<LPSTR>(sizes.data()), pdm));
    for (int i = 0; i < ns; ++i) list->sizes.push_back({sizes[size_t(i)].x * 0.1, sizes[size_t(i)].y * 0.1});
  }
  int nn = DeviceCapabilitiesA(dev, port, DC_PAPERNAMES, nullptr, pdm);
  if (nn > 0) {
    std::vector<char> text(size_t(nn) * 64 + 1, 0);
    nn = std::min(nn, DeviceCapabilitiesA(dev, port, DC_PAPERNAMES, text.data(), pdm));
    for (int i = 0; i < nn; ++i) {
      char one[65] = {};
      std::memcpy(one, text.data() + size_t(i) * 64, 64);
      list->names.push_back(CString(one));
    }
  }
  FpReset();
  return n;
}

int CRoPrinterInfo::GetPaper(CString& name, HGLOBAL hNames, HGLOBAL hMode) {
  name.Empty();
  DEVMODEA dm;
  if (!ReadDevMode(hMode, &dm)) return 0;
  PaperList list;
  GetPaperList(hNames, hMode, &list);
  for (size_t i = 0; i < list.codes.size(); ++i)
    if (list.codes[i] == dm.dmPaperSize) {
      if (i < list.names.size()) name = list.names[i];
      break;
    }
  return 1;
}

int CRoPrinterInfo::GetPaper(CStringArray& names, HGLOBAL hNames, HGLOBAL hMode) {
  names.RemoveAll();
  PaperList list;
  GetPaperList(hNames, hMode, &list);
  for (const CString& n : list.names) names.Add(n);
  return list.names.empty() ? 0 : int(list.names.size());
}

int CRoPrinterInfo::FindPaper(const PaperList& list, const DSize* size, double tolerance, int* paperSize,
                              int* orientation, CString* name, DSize* paper) {
  if (!size) return 0;
  const double small = std::min(size->cx, size->cy), large = std::max(size->cx, size->cy);
  const double shortSmall = small * tolerance, shortLarge = large * tolerance;
  int taken = -1;
  double takenDx = 0, takenDy = 0;
  for (size_t i = 0; i < list.sizes.size(); ++i) {
    const double dx = list.sizes[i].cx - small, dy = list.sizes[i].cy - large;
    if (ZERO(dx) && ZERO(dy)) {
      taken = int(i);
      break;
    }
    if ((dx < 0 || dy < 0) && (std::fabs(dx) > shortSmall || std::fabs(dy) > shortLarge)) continue;
    if (taken < 0 || (dx < takenDx && dy < takenDy)) {
      taken = int(i);
      takenDx = dx;
      takenDy = dy;
    }
  }
  if (taken < 0 || size_t(taken) >= list.codes.size()) return 0;
  const int orient = size->cy > size->cx ? 1 : 2;
  if (paperSize) *paperSize = list.codes[size_t(taken)];
  if (orientation) *orientation = orient;
  if (name && size_t(taken) < list.names.size()) *name = list.names[size_t(taken)];
  if (paper) {
    const DSize& s = list.sizes[size_t(taken)];
    *paper = orient == 1 ? s : DSize{s.cy, s.cx};
  }
  return 1;
}

int CRoPrinterInfo::FindPaperInfo(HGLOBAL hNames, HGLOBAL hMode, const DSize* size, double tolerance, int* paperSize,
                                  int* orientation, CString* name, DSize* paper) {
  PaperList list;
  GetPaperList(hNames, hMode, &list);
  return FindPaper(list, size, tolerance, paperSize, orientation, name, paper);
}

int CRoPrinterInfo::FindPaperInfo(HGLOBAL hNames, HGLOBAL hMode, CRoFig* fig, int* paperSize, int* orientation,
                                  CString* name, DSize* paper) {
  if (!fig || !fig->GetFigInt()) return 0;
  CRoFigInt* fi = fig->GetFigInt();
  DRect area;
  fi->GetArea(&area);
  const double s = fi->GetFigScale() * fi->GetUnit();
  const DSize size{(area.maxX - area.minX) * s, (area.maxY - area.minY) * s};
  return FindPaperInfo(hNames, hMode, &size, 0.025, paperSize, orientation, name, paper);
}

int CRoPrinterInfo::SetPaperInfo(HGLOBAL hNames, HGLOBAL hMode, int paperSize, int orientation) {
  NameBlock names;
  if (!ReadDevNames(hNames, &names)) return 0;
  Locked mode(hMode);
  if (!mode.get() || mode.size() < sizeof(DEVMODEA)) return 0;
  FpReset();
  HANDLE hp = nullptr;
  if (!OpenPrinterA(names.device.data(), &hp, nullptr)) {
    FpReset();
    return 0;
  }
  auto* dm = static_cast<DEVMODEA*>(mode.get());
  dm->dmOrientation = static_cast<short>(orientation);
  dm->dmPaperSize = static_cast<short>(paperSize);
  dm->dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
  DocumentPropertiesA(nullptr, hp, names.device.data(), dm, dm, DM_IN_BUFFER | DM_OUT_BUFFER);
  ClosePrinter(hp);
  FpReset();
  return 1;
}

int CRoPrinterInfo::GetPaperInfo(HGLOBAL hNames, HGLOBAL hMode, int* paperSize, int* orientation, CString* name,
                                 DSize* paper) {
  NameBlock names;
  DEVMODEA dm;
  if (!ReadDevNames(hNames, &names) || !ReadDevMode(hMode, &dm)) return 0;
  if (paperSize) *paperSize = dm.dmPaperSize;
  if (orientation) *orientation = dm.dmOrientation;
  if (name || paper) {
    PaperList list;
    GetPaperList(hNames, hMode, &list);
    for (size_t i = 0; i < list.codes.size(); ++i) {
      if (list.codes[i] != dm.dmPaperSize) continue;
      if (name && i < list.names.size()) *name = list.names[i];
      if (paper && i < list.sizes.size())
        *paper = dm.dmOrientation == 2 ? DSize{list.sizes[i].cy, list.sizes[i].cx} : list.sizes[i];
      break;
    }
  }
  return 1;
}

int CRoPrinterInfo::GetDeviceName(HGLOBAL hNames, HGLOBAL, CString& name) {
  NameBlock names;
  if (!ReadDevNames(hNames, &names)) return 0;
  name = names.device.c_str();
  return 1;
}

int CRoPrinterInfo::GetOrientation(const DRect* area) {
  if (!area) return 1;
  return (area->maxX - area->minX) > (area->maxY - area->minY) ? 2 : 1;
}

// ---------------------------------------------------------------- members

int CRoPrinterInfo::Rebuild() {
  FreeHandles();
  int orientation = GetOrientationProper() > 0 ? GetOrientationProper() : -1;
  int paper = iPaperSize;
  HGLOBAL names = nullptr, mode = nullptr;
  if (!MakeHandles(szDeviceName, &orientation, &paper, 0, &names, &mode)) return 0;
  iOrientation = IsAutoOrientation() ? (orientation | kAutoOrientation) : orientation;
  iPaperSize = paper;
  hDevNames = FromHandle(names);
  hDevMode = FromHandle(mode);
  return IsValid();
}

int CRoPrinterInfo::GetDefaults() {
  std::string name;
  for (int attempt = 0; attempt < 2 && name.empty(); ++attempt) {
    char buffer[512] = {};
    DWORD size = sizeof buffer;
    FpReset();
    if (GetDefaultPrinterA(buffer, &size)) name = buffer;
  }
  if (name.empty()) return 0;
  int orientation = -1, paper = -1;
  HGLOBAL names = nullptr, mode = nullptr;
  if (!MakeHandles(name.c_str(), &orientation, &paper, 1, &names, &mode)) return 0;
  FpReset();
  FreeHandles();
  // At most 259 bytes, never half a double-byte character.
  size_t n = 0;
  while (n < name.size() && n < sizeof szDeviceName - 1) {
    const size_t step = IsDBCSLeadByteEx(932, static_cast<BYTE>(name[n])) ? 2 : 1;
    if (n + step > sizeof szDeviceName - 1 || n + step > name.size()) break;
    n += step;
  }
  std::memset(szDeviceName, 0, sizeof szDeviceName);
  std::memcpy(szDeviceName, name.data(), n);
  iOrientation = IsAutoOrientation() ? (orientation | kAutoOrientation) : orientation;
  iPaperSize = paper;
  hDevNames = FromHandle(names);
  hDevMode = FromHandle(mode);
  return 1;
}

DRect CRoPrinterInfo::CombineMargins(const DRect& printer, PaperMargin mode) const {
  DRect m = printer;
  if (mode == MarginMax) {
    if (dMargin[0] > m.minX) m.minX = dMargin[0];
    if (dMargin[1] > m.maxY) m.maxY = dMargin[1];
    if (dMargin[2] > m.maxX) m.maxX = dMargin[2];
    if (dMargin[3] > m.minY) m.minY = dMargin[3];
  }
  return m;
}

int CRoPrinterInfo::GetMargin(DRect* margins, PaperMargin mode) const {
  if (!margins || mode == MarginNone) return 0;
  HDC ic = GetIC();
  if (!ic) return 0;
  DRect printer;
  const int ok = GetMargin(ic, &printer);
  DeleteDC(ic);
  if (!ok) return 0;
  *margins = CombineMargins(printer, mode);
  return 1;
}

int CRoPrinterInfo::MarginCorrect() {
  DRect m;
  if (!GetMargin(&m, MarginMax)) return 0;
  dMargin[0] = float(m.minX);
  dMargin[1] = float(m.maxY);
  dMargin[2] = float(m.maxX);
  dMargin[3] = float(m.minY);
  return 1;
}

int CRoPrinterInfo::GetPaper(DRect* paper, PaperMargin mode) const {
  if (!paper) return 0;
  HDC ic = GetIC();
  if (!ic) return 0;
  const int dx = GetDeviceCaps(ic, LOGPIXELSX), dy = GetDeviceCaps(ic, LOGPIXELSY);
  const int pw = GetDeviceCaps(ic, PHYSICALWIDTH), ph = GetDeviceCaps(ic, PHYSICALHEIGHT);
  DeleteDC(ic);
  if (dx <= 0 || dy <= 0) return 0;
  *paper = {0, 0, double(pw) / dx * 25.4, double(ph) / dy * 25.4};
  DRect m;
  if (GetMargin(&m, mode)) {
    paper->minX += m.minX;
    paper->minY += m.minY;
    paper->maxX -= m.maxX;
    paper->maxY -= m.maxY;
  }
  return 1;
}

int CRoPrinterInfo::GetPaper(DSize* paper, PaperMargin mode) const {
  DRect r;
  if (!paper || !GetPaper(&r, mode)) return 0;
  *paper = {r.maxX - r.minX, r.maxY - r.minY};
  return 1;
}

int CRoPrinterInfo::GetPaper(RECT* paper, PaperMargin mode) const {
  DRect r;
  if (!paper || !GetPaper(&r, mode)) return 0;
  HDC ic = GetIC();
  if (!ic) return 0;
  const int dx = GetDeviceCaps(ic, LOGPIXELSX), dy = GetDeviceCaps(ic, LOGPIXELSY);
  DeleteDC(ic);
  paper->left = int32_t(r.minX * dx / 25.4);
  paper->right = int32_t(r.maxX * dx / 25.4);
  paper->top = int32_t(r.maxY * dy / 25.4);
  paper->bottom = int32_t(r.minY * dy / 25.4);
  return 1;
}

int CRoPrinterInfo::GetPaper(SIZE* paper, PaperMargin mode) const {
  RECT r;
  if (!paper || !GetPaper(&r, mode)) return 0;
  // The top is the larger value: the height is given positive.
  paper->cx = r.right - r.left;
  paper->cy = r.top - r.bottom;
  return 1;
}

int CRoPrinterInfo::GetPaper(CString& name) const {
  if (!IsValid()) {
    name.Empty();
    return 0;
  }
  return GetPaper(name, DevNames(), DevMode());
}

int CRoPrinterInfo::GetPaper(CStringArray& names) const {
  if (!IsValid()) {
    names.RemoveAll();
    return 0;
  }
  return GetPaper(names, DevNames(), DevMode());
}

double CRoPrinterInfo::CalcFitScale(DSize area, DSize paper) const {
  const double w = std::ceil(paper.cx), h = std::ceil(paper.cy);
  // An area without width or height is fitted by its other side alone.
  const bool hasW = area.cx > 0, hasH = area.cy > 0;
  if (!hasW && !hasH) return 1.0;
  if (!hasW) return h / area.cy;
  if (!hasH) return w / area.cx;
  return std::min(w / area.cx, h / area.cy);
}

double CRoPrinterInfo::GetCalcScale(CRoFig* fig, const DRect* area, int mode) const {
  if (!IsValid() || !fig || !fig->GetFigInt()) return 0;
  if (mode < 0) mode = iScaleMode;
  CRoFigInt* fi = fig->GetFigInt();
  const double s = fi->GetFigScale() * fi->GetUnit();
  switch (mode) {
    case ScaleVisibleArea: {
      CRoViewCtrl* vc = fig->GetViewCtrl();
      DRect shown;
      if (!vc || !vc->GetView(vc->GetActive()) || !vc->GetArea(vc->GetActive(), nullptr, &shown, nullptr, 0)) return 0;
      DSize paper;
      if (!GetPaper(&paper, MarginMax)) return 1;
      return CalcFitScale({(shown.maxX - shown.minX) * s, (shown.maxY - shown.minY) * s}, paper);
    }
    case ScaleFitPaper: {
      DRect r;
      if (area)
        r = *area;
      else
        fi->GetArea(&r);
      const bool whole = (uDrawOption & kNoMargin) != 0;
      DSize paper;
      if (!GetPaper(&paper, whole ? MarginNone : MarginMax)) return 1;
      if (!whole) {
        const double d = std::max(roCalErrDistGet(), 0.001 * std::max(r.maxX - r.minX, r.maxY - r.minY));
        r = {r.minX - d, r.minY - d, r.maxX + d, r.maxY + d};
      }
      return CalcFitScale({(r.maxX - r.minX) * s, (r.maxY - r.minY) * s}, paper);
    }
    case ScaleGiven: return dScale[0] > 0.00001 && dScale[0] < 100000 ? dScale[0] : 1.0;
    default: return 1.0;
  }
}
