// Printers over the print system: queues and their papers from QPrinterInfo,
// pages painted as vector graphics onto a QPrinter in PDF form (lines, text as
// text, pictures as images); a job for a queue is written to a temporary PDF
// and handed to the spooler (libcups) at EndDoc, so that an aborted job never
// reaches it.
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <cups/cups.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/gdiinternal.h"
#include "gdi/gdipainter.h"
#include "gdi/gdipdflayer.h"
#include "gdi/winspool.h"
#include "win/codepage.h"
#include "win/winerror.h"
#include "win/winfile.h"

namespace gdiprinter_detail {

constexpr int kDefaultDpi = 300;
// A page's pixel buffer stays below this; a larger paper gets a coarser resolution.
constexpr int64_t kMaxPagePixels = int64_t(1) << 26;

QString FromCp932(const char* s) {
  return s ? QString::fromStdString(brask::Cp932ToUtf8(s)) : QString();
}
std::string ToCp932(const QString& s) { return brask::Utf8ToCp932(s.toStdString()); }

// Copies into a fixed field, zero-terminated, never splitting a double-byte character.
void CopyName(char* dst, size_t size, const std::string& s) {
  size_t n = 0;
  while (n < s.size() && n + 1 < size) {
    const unsigned char c = static_cast<unsigned char>(s[n]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (lead && (n + 2 >= size || n + 1 >= s.size())) break;
    n += lead ? 2 : 1;
  }
  std::memcpy(dst, s.data(), n);
  dst[n] = 0;
}

// Queues are known only inside a GUI application (Qt's print support needs it).
bool HasPrintSystem() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

bool FindQueue(const char* name, QPrinterInfo* out) {
  if (!name || !*name || !HasPrintSystem()) return false;
  QPrinterInfo info = QPrinterInfo::printerInfo(FromCp932(name));
  if (info.isNull()) return false;
  if (out) *out = info;
  return true;
}

// The queue's device URI from the spooler, or empty.
std::string DeviceUri(const QPrinterInfo& info) {
  std::string uri;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests(&dests);
  const std::string name = info.printerName().toStdString();
  if (cups_dest_t* d = cupsGetDest(name.c_str(), nullptr, n, dests)) {
    if (const char* v = cupsGetOption("device-uri", d->num_options, d->options)) uri = v;
  }
  cupsFreeDests(n, dests);
  return uri;
}

std::string PortOf(const QPrinterInfo& info) {
  const std::string uri = DeviceUri(info);
  if (uri.rfind("file:", 0) == 0) return "FILE:";
  return uri;
}

struct Paper {
  int code = 0;
  QPageSize size;
};

std::vector<Paper> PapersOf(const QPrinterInfo& info) {
  std::vector<Paper> papers;
  for (const QPageSize& s : info.supportedPageSizes())
    if (s.isValid()) papers.push_back({s.windowsId(), s});
  return papers;
}

QPageSize PageSizeOf(const QPrinterInfo& info, int code) {
  for (const Paper& p : PapersOf(info))
    if (p.code == code) return p.size;
  QPageSize s(QPageSize::id(code));
  return s.isValid() ? s : QPageSize(QPageSize::A4);
}

// The queue's own settings.
void DefaultMode(const QPrinterInfo& info, DEVMODEA* dm) {
  std::memset(dm, 0, sizeof *dm);
  CopyName(reinterpret_cast<char*>(dm->dmDeviceName), CCHDEVICENAME, ToCp932(info.printerName()));
  dm->dmSpecVersion = DM_SPECVERSION;
  dm->dmSize = sizeof(DEVMODEA);
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  QPageSize def = info.defaultPageSize();
  if (!def.isValid() || def.windowsId() == 0) {
    const auto papers = PapersOf(info);
    def = papers.empty() ? QPageSize(QPageSize::A4) : papers.front().size;
  }
  dm->dmPaperSize = static_cast<short>(def.windowsId());
  dm->dmScale = 100;
  dm->dmCopies = 1;
  dm->dmPrintQuality = kDefaultDpi;
  dm->dmYResolution = kDefaultDpi;
  dm->dmColor = DMCOLOR_COLOR;
  CopyName(reinterpret_cast<char*>(dm->dmFormName), CCHFORMNAME, ToCp932(def.name()));
}

// The fields of `in` that the queue accepts, merged into `dm`.
void MergeMode(const QPrinterInfo& info, const DEVMODEA& in, DEVMODEA* dm) {
  if ((in.dmFields & DM_ORIENTATION) &&
      (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE))
    dm->dmOrientation = in.dmOrientation;
  if (in.dmFields & DM_PAPERSIZE) {
    for (const Paper& p : PapersOf(info))
      if (p.code == in.dmPaperSize && p.code != 0) {
        dm->dmPaperSize = in.dmPaperSize;
        CopyName(reinterpret_cast<char*>(dm->dmFormName), CCHFORMNAME, ToCp932(p.size.name()));
      }
  }
  if ((in.dmFields & DM_PRINTQUALITY) && in.dmPrintQuality > 0 && in.dmPrintQuality <= 4800) {
    dm->dmPrintQuality = in.dmPrintQuality;
    dm->dmYResolution = in.dmPrintQuality;
  }
  if ((in.dmFields & DM_YRESOLUTION) && in.dmYResolution > 0 && in.dmYResolution <= 4800)
    dm->dmYResolution = in.dmYResolution;
  if ((in.dmFields & DM_COLOR) && (in.dmColor == DMCOLOR_COLOR || in.dmColor == DMCOLOR_MONOCHROME))
    dm->dmColor = in.dmColor;
  if ((in.dmFields & DM_COPIES) && in.dmCopies >= 1) dm->dmCopies = in.dmCopies;
}

// A device mode from a caller: only its first 156 bytes are read, and only when
// it says it has them.
bool ReadMode(const DEVMODEA* in, DEVMODEA* out) {
  if (!in) return false;
  if (in->dmSize < offsetof(DEVMODEA, dmFormName)) return false;
  std::memset(out, 0, sizeof *out);
  std::memcpy(out, in, std::min<size_t>(in->dmSize, sizeof *out));
  return true;
}

// Page geometry of a queue with settings.
struct Geometry {
  QPageSize size;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  int dpi = kDefaultDpi;
  brask::GdiDeviceInfo info;
  int physWidth = 1, physHeight = 1, offsetX = 0, offsetY = 0;
};

Geometry GeometryOf(const QPrinterInfo& queue, const DEVMODEA* pdm) {
  DEVMODEA dm;
  DefaultMode(queue, &dm);
  DEVMODEA in;
  if (ReadMode(pdm, &in)) MergeMode(queue, in, &dm);
  Geometry g;
  g.size = PageSizeOf(queue, dm.dmPaperSize);
  g.orientation = dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
  QSizeF mm = g.size.size(QPageSize::Millimeter);
  if (g.orientation == QPageLayout::Landscape) mm.transpose();
  double dpi = dm.dmPrintQuality > 0 ? dm.dmPrintQuality : kDefaultDpi;
  const double px = mm.width() * dpi / 25.4 * mm.height() * dpi / 25.4;
  if (px > double(kMaxPagePixels)) dpi = std::max(1.0, std::floor(dpi * std::sqrt(double(kMaxPagePixels) / px)));
  g.dpi = int(dpi);
  // The queue's unprintable margins.
  QPrinter probe(queue, QPrinter::ScreenResolution);
  probe.setPageSize(g.size);
  probe.setPageOrientation(g.orientation);
  QPageLayout layout = probe.pageLayout();
  layout.setMargins(layout.minimumMargins());
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
  auto toPx = [&](double v) { return int(std::lround(v * g.dpi / 25.4)); };
  brask::GdiDeviceInfo& i = g.info;
  i.technology = DT_RASPRINTER;
  g.physWidth = std::max(1, int(std::lround(mm.width() * g.dpi / 25.4)));
  g.physHeight = std::max(1, int(std::lround(mm.height() * g.dpi / 25.4)));
  g.offsetX = std::max(0, toPx(m.left()));
  g.offsetY = std::max(0, toPx(m.top()));
  i.width = std::max(1, g.physWidth - g.offsetX - std::max(0, toPx(m.right())));
  i.height = std::max(1, g.physHeight - g.offsetY - std::max(0, toPx(m.bottom())));
  i.dpiX = i.dpiY = g.dpi;
  i.bitsPixel = dm.dmColor == DMCOLOR_MONOCHROME ? 1 : 24;
  if (i.bitsPixel == 1) i.bitsPixel = 24;  // drawing stays in colour; the driver greys
  return g;
}

// ---- printer handles
struct Spooler {
  std::mutex mutex;
  std::map<uintptr_t, std::string> printers;  // handle -> queue name (code page 932)
  uintptr_t next = 0x51000;
  struct Job {
    Geometry geometry;
    std::string queue;
    ABORTPROC abort = nullptr;
    std::unique_ptr<QPrinter> printer;
    std::shared_ptr<brask::gdi::PainterOutput> output;  // painting while the document is open
    std::string pdfPath;   // the file the pages go to
    bool spool = false;    // handed to the queue at EndDoc (pdfPath is then a temp file)
    QString title;
    bool inPage = false;
    int pages = 0;
    bool Painting() const { return output && output->Painter().isActive(); }
    // A job that goes with its DC before EndDoc or AbortDoc leaves no file.
    ~Job() {
      if (Painting()) {
        printer->abort();
        output->Painter().end();
      }
      output.reset();
      printer.reset();
      if (!pdfPath.empty()) ::unlink(pdfPath.c_str());
    }
  };
  // The jobs of the printer DCs; each DC owns its job.
  std::map<HDC, std::weak_ptr<Job>> jobs;
};

Spooler& GetSpooler() {
  static Spooler* s = new Spooler;
  return *s;
}

std::shared_ptr<Spooler::Job> JobOf(HDC hdc) {
  auto& s = GetSpooler();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.jobs.find(hdc);
  if (it == s.jobs.end()) return nullptr;
  std::shared_ptr<Spooler::Job> job = it->second.lock();
  if (!job || !brask::gdi::LookupDC(hdc)) {
    // The DC was deleted: its job went with it.
    s.jobs.erase(it);
    return nullptr;
  }
  return job;
}

// The DC draws on its pixels again.
void Detach(HDC hdc) {
  if (auto dc = brask::gdi::LookupDC(hdc)) dc->vector.reset();
}

// Ends the painting and drops the output; the temp file or the partial PDF is removed.
void Discard(HDC hdc, Spooler::Job& job) {
  if (job.Painting()) {
    job.printer->abort();
    job.output->Painter().end();
  }
  Detach(hdc);
  job.output.reset();
  job.printer.reset();
  if (!job.pdfPath.empty()) ::unlink(job.pdfPath.c_str());
  job.pdfPath.clear();
  job.inPage = false;
}

// The spooler's message for the last job it refused on this thread (code page 932).
std::string& SpoolerMessage() {
  thread_local std::string message;
  return message;
}

// FALSE when the application's abort procedure asks to stop.
bool GoOn(HDC hdc, const Spooler::Job& job) { return !job.abort || job.abort(hdc, 0); }

HDC NewPrinterDC(LPCSTR pszDevice, const DEVMODEA* pdm, bool info) {
  QPrinterInfo queue;
  if (!FindQueue(pszDevice, &queue)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  Geometry g = GeometryOf(queue, pdm);
  HDC hdc = info ? brask::gdi::CreateInfoDC(g.info) : brask::CreateDeviceDC(g.info);
  if (!hdc) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto job = std::make_shared<Spooler::Job>();
  job->geometry = g;
  job->queue = pszDevice;
  if (auto dc = brask::gdi::LookupDC(hdc)) {
    dc->physWidth = g.physWidth;
    dc->physHeight = g.physHeight;
    dc->offsetX = g.offsetX;
    dc->offsetY = g.offsetY;
    if (!info) dc->owned = job;
  }
  auto& s = GetSpooler();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Entries of deleted DCs go.
  for (auto it = s.jobs.begin(); it != s.jobs.end();)
    it = it->second.expired() || !brask::gdi::LookupDC(it->first) ? s.jobs.erase(it) : std::next(it);
  if (!info) s.jobs[hdc] = job;
  return hdc;
}

}  // namespace gdiprinter_detail

using namespace gdiprinter_detail;

BOOL OpenPrinterA(LPSTR pPrinterName, HANDLE* phPrinter, void*) {
  if (!phPrinter) return FALSE;
  *phPrinter = nullptr;
  if (!FindQueue(pPrinterName, nullptr)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  auto& s = GetSpooler();
  std::lock_guard<std::mutex> lock(s.mutex);
  const uintptr_t h = s.next++;
  s.printers[h] = pPrinterName;
  *phPrinter = reinterpret_cast<HANDLE>(h);
  return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter) {
  auto& s = GetSpooler();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.printers.erase(reinterpret_cast<uintptr_t>(hPrinter)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

namespace gdiprinter_detail {
bool QueueOfHandle(HANDLE h, std::string* name) {
  auto& s = GetSpooler();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.printers.find(reinterpret_cast<uintptr_t>(h));
  if (it == s.printers.end()) return false;
  *name = it->second;
  return true;
}
}  // namespace gdiprinter_detail

BOOL GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  std::string name;
  QPrinterInfo queue;
  if (!QueueOfHandle(hPrinter, &name) || !FindQueue(name.c_str(), &queue)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (Level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  const std::string port = PortOf(queue);
  std::string driver = ToCp932(queue.makeAndModel());
  if (driver.empty()) driver = "CUPS";
  const std::string comment = ToCp932(queue.description());
  const std::string location = ToCp932(queue.location());
  const std::string strings[] = {name, port, driver, comment, location, "RAW"};
  size_t need = sizeof(PRINTER_INFO_2A) + sizeof(DEVMODEA);
  for (const auto& str : strings) need += str.size() + 1;
  if (pcbNeeded) *pcbNeeded = static_cast<DWORD>(need);
  if (!pPrinter || cbBuf < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(pPrinter, 0, need);
  auto* info = reinterpret_cast<PRINTER_INFO_2A*>(pPrinter);
  auto* dm = reinterpret_cast<DEVMODEA*>(pPrinter + sizeof(PRINTER_INFO_2A));
  DefaultMode(queue, dm);
  char* p = reinterpret_cast<char*>(dm + 1);
  LPSTR* fields[] = {&info->pPrinterName, &info->pPortName, &info->pDriverName, &info->pComment, &info->pLocation,
                    &info->pDatatype};
  for (size_t i = 0; i < 6; ++i) {
    std::memcpy(p, strings[i].c_str(), strings[i].size() + 1);
    *fields[i] = p;
    p += strings[i].size() + 1;
  }
  info->pDevMode = dm;
  info->Priority = info->DefaultPriority = 1;
  return TRUE;
}

LONG DocumentPropertiesA(HWND, HANDLE hPrinter, LPSTR pDeviceName, LPDEVMODEA pDevModeOutput,
                         LPDEVMODEA pDevModeInput, DWORD fMode) {
  std::string name;
  if (!QueueOfHandle(hPrinter, &name)) {
    if (!pDeviceName) return -1;
    name = pDeviceName;
  }
  QPrinterInfo queue;
  if (!FindQueue(name.c_str(), &queue)) return -1;
  if (fMode == 0) return sizeof(DEVMODEA);
  if (!(fMode & DM_OUT_BUFFER)) return 1;
  if (!pDevModeOutput) return -1;
  DEVMODEA dm;
  DefaultMode(queue, &dm);
  DEVMODEA in;
  if ((fMode & DM_IN_BUFFER) && ReadMode(pDevModeInput, &in)) MergeMode(queue, in, &dm);
  std::memcpy(pDevModeOutput, &dm, sizeof dm);
  return 1;
}

int DeviceCapabilitiesA(LPCSTR pDevice, LPCSTR, WORD fwCapability, LPSTR pOutput, const DEVMODEA*) {
  QPrinterInfo queue;
  if (!FindQueue(pDevice, &queue)) return -1;
  const auto papers = PapersOf(queue);
  const int n = static_cast<int>(papers.size());
  if (!pOutput) return fwCapability == DC_PAPERS || fwCapability == DC_PAPERSIZE || fwCapability == DC_PAPERNAMES ? n : -1;
  for (int i = 0; i < n; ++i) {
    switch (fwCapability) {
      case DC_PAPERS: {
        const WORD code = static_cast<WORD>(papers[size_t(i)].code);
        std::memcpy(pOutput + i * 2, &code, 2);
        break;
      }
      case DC_PAPERSIZE: {
        const QSizeF mm = papers[size_t(i)].size.size(QPageSize::Millimeter);
        POINT pt{int32_t(std::lround(mm.width() * 10)), int32_t(std::lround(mm.height() * 10))};
        std::memcpy(pOutput + i * sizeof(POINT), &pt, sizeof pt);
        break;
      }
      case DC_PAPERNAMES: CopyName(pOutput + i * 64, 64, ToCp932(papers[size_t(i)].size.name())); break;
      default: return -1;
    }
  }
  return n;
}

BOOL GetDefaultPrinterA(LPSTR pszBuffer, LPDWORD pcchBuffer) {
  if (!pcchBuffer) return FALSE;
  const std::string name = HasPrintSystem() ? ToCp932(QPrinterInfo::defaultPrinterName()) : std::string();
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!pszBuffer || *pcchBuffer < name.size() + 1) {
    *pcchBuffer = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(pszBuffer, name.c_str(), name.size() + 1);
  *pcchBuffer = static_cast<DWORD>(name.size() + 1);
  return TRUE;
}

HDC CreateDCA(LPCSTR, LPCSTR pszDevice, LPCSTR, const DEVMODEA* pdm) { return NewPrinterDC(pszDevice, pdm, false); }

HDC CreateICA(LPCSTR, LPCSTR pszDevice, LPCSTR, const DEVMODEA* pdm) { return NewPrinterDC(pszDevice, pdm, true); }

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  auto job = JobOf(hdc);
  if (!job) return SP_ERROR;
  job->abort = proc;
  return 1;
}

int StartDocA(HDC hdc, const DOCINFOA* lpdi) {
  auto job = JobOf(hdc);
  if (!job || job->output || !lpdi) return SP_ERROR;
  QPrinterInfo queue;
  if (!FindQueue(job->queue.c_str(), &queue)) return SP_ERROR;
  SpoolerMessage().clear();
  job->title = FromCp932(lpdi->lpszDocName);
  job->spool = !(lpdi->lpszOutput && *lpdi->lpszOutput);
  if (job->spool) {
    // The job's pages go to a private temp file first.
    const char* tmp = ::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/PRN-XXXXXX.pdf";
    int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return SP_ERROR;
    }
    ::close(fd);
    job->pdfPath = path;
  } else {
    job->pdfPath = brask::OsPath(lpdi->lpszOutput);
  }
  const Geometry& g = job->geometry;
  job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrinter& pr = *job->printer;
  pr.setOutputFormat(QPrinter::PdfFormat);
  pr.setOutputFileName(QString::fromStdString(job->pdfPath));
  pr.setResolution(g.dpi);
  pr.setFullPage(true);
  pr.setPageLayout(QPageLayout(g.size, g.orientation, QMarginsF(0, 0, 0, 0)));
  pr.setDocName(job->title);
  pr.setCreator(QStringLiteral("brask"));
  job->output = std::make_shared<brask::gdi::PainterOutput>(
      brask::gdi::PainterOutput::Options{.hairline = true, .text = true});
  QPainter& painter = job->output->Painter();
  if (!painter.begin(&pr)) {
    SetLastError(ERROR_WRITE_FAULT);
    Discard(hdc, *job);
    return SP_ERROR;
  }
  // Device coordinates start at the printable area's corner; pictures keep their exact pixels.
  painter.translate(g.offsetX, g.offsetY);
  painter.setRenderHint(QPainter::LosslessImageRendering);
  job->output->SetBounds(QRect(0, 0, g.info.width, g.info.height));
  if (auto dc = brask::gdi::LookupDC(hdc)) dc->vector = job->output;
  job->pages = 0;
  static int jobs = 0;
  return ++jobs;
}

int StartPage(HDC hdc) {
  auto job = JobOf(hdc);
  auto dc = brask::gdi::LookupDC(hdc);
  if (!job || !dc || !job->Painting() || job->inPage) return SP_ERROR;
  if (!GoOn(hdc, *job)) {
    Discard(hdc, *job);
    return SP_APPABORT;
  }
  if (job->pages > 0 && !job->printer->newPage()) return SP_ERROR;
  job->output->NewPage();
  dc->Blank();
  job->inPage = true;
  return 1;
}

int EndPage(HDC hdc) {
  auto job = JobOf(hdc);
  auto dc = brask::gdi::LookupDC(hdc);
  if (!job || !dc || !job->Painting() || !job->inPage) return SP_ERROR;
  if (!GoOn(hdc, *job)) {
    Discard(hdc, *job);
    return SP_APPABORT;
  }
  job->inPage = false;
  ++job->pages;
  return 1;
}

int EndDoc(HDC hdc) {
  auto job = JobOf(hdc);
  if (!job || !job->Painting()) return SP_ERROR;
  if (job->inPage) EndPage(hdc);
  if (!job->Painting()) return SP_ERROR;
  bool ok = job->output->Painter().end() && job->printer->printerState() != QPrinter::Error;
  Detach(hdc);
  const brask::gdi::TextLayer text = job->output->TakeTextLayer();
  job->output.reset();
  job->printer.reset();
  // The searchable text goes in once Qt's file is whole.
  ok = ok && brask::gdi::AppendTextLayer(job->pdfPath, text);
  int result = ok ? 1 : SP_ERROR;
  if (!ok) SetLastError(ERROR_WRITE_FAULT);
  if (job->spool) {
    if (ok) {
      const std::string queue = FromCp932(job->queue.c_str()).toStdString();
      const std::string title = job->title.toStdString();
      if (cupsPrintFile(queue.c_str(), job->pdfPath.c_str(), title.c_str(), 0, nullptr) <= 0) {
        // The spooler's reason is kept for the caller to show.
        SpoolerMessage() = brask::Utf8ToCp932(cupsLastErrorString() ? cupsLastErrorString() : "");
        SetLastError(ERROR_PRINT_JOB_REFUSED);
        result = SP_ERROR;
      }
    }
    ::unlink(job->pdfPath.c_str());
  } else if (!ok) {
    ::unlink(job->pdfPath.c_str());
  }
  job->pdfPath.clear();
  return result;
}

int AbortDoc(HDC hdc) {
  auto job = JobOf(hdc);
  if (!job) return SP_ERROR;
  Discard(hdc, *job);
  return 1;
}

namespace brask {
BOOL IsPrinterDC(HDC hdc) { return JobOf(hdc) != nullptr ? TRUE : FALSE; }
std::string LastSpoolerMessage() { return SpoolerMessage(); }
}  // namespace brask
