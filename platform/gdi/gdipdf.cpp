// PDF documents painted page by page through DCs whose primitives go to a
// QPdfWriter as vector graphics.
#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/gdiinternal.h"
#include "gdi/gdipainter.h"
#include "gdi/gdipdflayer.h"
#include "gdi/winpdf.h"
#include "win/winerror.h"

namespace gdipdf_detail {


struct Document {
  std::unique_ptr<QFile> file;
  std::unique_ptr<QPdfWriter> writer;
  std::shared_ptr<brask::gdi::PainterOutput> output =
      std::make_shared<brask::gdi::PainterOutput>(brask::gdi::PainterOutput::Options{.hairline = true, .text = true});
  HDC page = nullptr;
  int pages = 0;
  // The writer's device units: the first page's resolution, so that a page's
  // whole pixels go out as whole numbers (later pages are scaled onto them).
  int writerDpi = 0;
  bool failed = false;
};

struct Documents {
  std::mutex mutex;
  std::map<uintptr_t, std::shared_ptr<Document>> open;
  uintptr_t next = 0x5D000;
};

Documents& All() {
  static Documents* d = new Documents;
  return *d;
}

std::shared_ptr<Document> Find(HANDLE h) {
  auto& all = All();
  std::lock_guard<std::mutex> lock(all.mutex);
  auto it = all.open.find(reinterpret_cast<uintptr_t>(h));
  return it == all.open.end() ? nullptr : it->second;
}

QString FromUtf8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

}  // namespace gdipdf_detail

namespace brask {

using namespace gdipdf_detail;

HANDLE PdfOpen(const char* utf8Path, const PdfDocumentInfo& info) {
  if (!utf8Path || !*utf8Path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto doc = std::make_shared<Document>();
  doc->file = std::make_unique<QFile>(QString::fromUtf8(utf8Path));
  if (!doc->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  doc->writer = std::make_unique<QPdfWriter>(doc->file.get());
  doc->writer->setPdfVersion(info.version16 ? QPagedPaintDevice::PdfVersion_1_6 : QPagedPaintDevice::PdfVersion_1_4);
  doc->writer->setTitle(FromUtf8(info.title));
  doc->writer->setCreator(FromUtf8(info.creator));
  if (info.attachName && info.attachBytes)
    doc->writer->addFileAttachment(FromUtf8(info.attachName),
                                   QByteArray(static_cast<const char*>(info.attachBytes), qsizetype(info.attachSize)),
                                   QStringLiteral("application/octet-stream"));
  auto& all = All();
  std::lock_guard<std::mutex> lock(all.mutex);
  const uintptr_t h = all.next++;
  all.open[h] = doc;
  return reinterpret_cast<HANDLE>(h);
}

HDC PdfStartPage(HANDLE h, double widthPt, double heightPt, int dpi) {
  auto doc = Find(h);
  if (!doc || doc->page || doc->failed || !(widthPt > 0) || !(heightPt > 0) || dpi < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  GdiDeviceInfo info;
  info.width = std::max(1, int(std::lround(widthPt * dpi / 72.0)));
  info.height = std::max(1, int(std::lround(heightPt * dpi / 72.0)));
  info.dpiX = info.dpiY = dpi;
  info.bitsPixel = 24;
  const QPageLayout layout(QPageSize(QSizeF(widthPt, heightPt), QPageSize::Point, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  QPainter& painter = doc->output->Painter();
  if (doc->pages == 0) {
    doc->writerDpi = dpi;
    doc->writer->setResolution(dpi);
  }
  bool ok = doc->writer->setPageLayout(layout);
  if (ok) ok = doc->pages == 0 ? painter.begin(doc->writer.get()) : doc->writer->newPage();
  HDC hdc = ok ? CreateDeviceDC(info) : nullptr;
  auto dc = hdc ? gdi::LookupDC(hdc) : nullptr;
  if (!dc) {
    if (hdc) DeleteDC(hdc);
    doc->failed = true;
    SetLastError(ERROR_WRITE_FAULT);
    return nullptr;
  }
  painter.resetTransform();
  if (dpi != doc->writerDpi) painter.scale(double(doc->writerDpi) / dpi, double(doc->writerDpi) / dpi);
  painter.setRenderHint(QPainter::LosslessImageRendering);  // pictures keep their exact pixels
  doc->output->SetBounds(QRect(0, 0, info.width, info.height));
  doc->output->NewPage();
  dc->vector = doc->output;
  doc->page = hdc;
  ++doc->pages;
  return hdc;
}

BOOL PdfEndPage(HANDLE h, HDC page) {
  auto doc = Find(h);
  if (!doc || !page || doc->page != page) return FALSE;
  if (auto dc = gdi::LookupDC(page)) dc->vector.reset();
  DeleteDC(page);
  doc->page = nullptr;
  return TRUE;
}

BOOL PdfClose(HANDLE h) {
  std::shared_ptr<Document> doc;
  {
    auto& all = All();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.open.find(reinterpret_cast<uintptr_t>(h));
    if (it == all.open.end()) return FALSE;
    doc = it->second;
    all.open.erase(it);
  }
  if (doc->page) PdfEndPage(h, doc->page);
  QPainter& painter = doc->output->Painter();
  bool ok = !doc->failed && (!painter.isActive() || painter.end());
  doc->writer.reset();
  ok = ok && doc->file->error() == QFileDevice::NoError && doc->file->flush();
  doc->file->close();
  ok = ok && doc->file->error() == QFileDevice::NoError;
  // The searchable text goes in once Qt's file is whole.
  if (ok) ok = gdi::AppendTextLayer(doc->file->fileName().toStdString(), doc->output->TakeTextLayer());
  return ok ? TRUE : FALSE;
}

BOOL DrawsCurves(HDC hdc) {
  auto dc = gdi::LookupDC(hdc);
  return dc && dc->vector && dc->vector->Curves() ? TRUE : FALSE;
}

BOOL TextLabel(HDC hdc, const POINT corners[4], const char16_t* text, int count, const double* starts) {
  auto dc = gdi::LookupDC(hdc);
  if (!dc || !dc->vector || !corners || !text || count <= 0 || dc->pathState == 1) return FALSE;
  double cell[8];
  for (int k = 0; k < 4; ++k) dc->ToDevice(corners[k].x, corners[k].y, &cell[2 * k], &cell[2 * k + 1]);
  std::u32string wide;
  std::vector<double> at;
  for (int i = 0; i < count; ++i) {
    if (starts) at.push_back(std::isfinite(starts[i]) ? starts[i] : -1.0);
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
    wide.push_back(c);
  }
  dc->vector->Label(*dc, cell, wide, at);
  return TRUE;
}

}  // namespace brask
