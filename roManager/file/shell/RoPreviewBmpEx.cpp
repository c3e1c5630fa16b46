#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>
#include <QUrl>

#include "file/shell/RoPreviewBmpEx.h"

#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/RoTempFile.h"
#include "base/roDValue.h"
#include "base/roFileType.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigThumbnail.h"
#include "figure/RoFileInfoCache.h"
#include "ui/uiframe.h"
#include "ui/uiqt.h"
#include "win/codepage.h"
#include "win/winfile.h"

IMPLEMENT_DYNAMIC(CRoPreviewBmpEx, CObject)

namespace {

constexpr int kNativeDrawing = 32;
constexpr int kMaxSide = 4096;
const char* const kFigInfoTexts[9] = {nullptr,   "Name",    "Number",  "Designer", "Note[1]",
                                      "Note[2]", "Note[3]", "Note[4]", "Note[5]"};

bool SlotOn(SIZE size) { return size.cx > 0 && size.cy > 0 && size.cx <= kMaxSide && size.cy <= kMaxSide; }

// A bitmap of the slot's size holding the image fitted and centred on white.
HBITMAP BitmapOfImage(const QImage& image, SIZE slot) {
  if (image.isNull()) return nullptr;
  QImage canvas(int(slot.cx), int(slot.cy), QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    const QImage fitted = image.width() > slot.cx || image.height() > slot.cy
                              ? image.scaled(int(slot.cx), int(slot.cy), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : image;
    QPainter painter(&canvas);
    painter.drawImage((canvas.width() - fitted.width()) / 2, (canvas.height() - fitted.height()) / 2, fitted);
  }
  HBITMAP bitmap = roPreviewSection(int(slot.cx), int(slot.cy), 32);
  if (bitmap == nullptr) return nullptr;
  DIBSECTION ds{};
  if (GetObjectA(bitmap, sizeof ds, &ds) == 0 || ds.dsBm.bmBits == nullptr) {
    DeleteObject(bitmap);
    return nullptr;
  }
  // Bottom-up rows.
  auto* out = static_cast<BYTE*>(ds.dsBm.bmBits);
  const int stride = ds.dsBm.bmWidthBytes;
  for (int y = 0; y < canvas.height(); ++y)
    std::memcpy(out + size_t(canvas.height() - 1 - y) * size_t(stride), canvas.constScanLine(y),
                size_t(canvas.width()) * 4);
  return bitmap;
}

// The desktop's cached thumbnail of a file, when it is current; else the file
// read as an image; a null image when neither works.
QImage OtherFileImage(const char* lpszPath, SIZE slot) {
  const QString path = brask::ui::QtString(lpszPath);
  const QFileInfo file(path);
  if (!file.isFile()) return QImage();
  const QByteArray uri = QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded();
  const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png";
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (cache.isEmpty()) cache = qEnvironmentVariable("HOME") + "/.cache";
  const QString mtime = QString::number(file.lastModified().toSecsSinceEpoch());
  const bool large = slot.cx > 128 || slot.cy > 128;
  for (const char* folder : {large ? "large" : "normal", large ? "normal" : "large"}) {
    QImageReader reader(cache + "/thumbnails/" + folder + "/" + name, "png");
    if (!reader.canRead()) continue;
    if (reader.text("Thumb::URI").toUtf8() != uri || reader.text("Thumb::MTime") != mtime) continue;
    QImage image = reader.read();
    if (!image.isNull()) return image;
  }
  QImageReader reader(path);
  if (!reader.canRead()) return QImage();
  const QSize full = reader.size();
  if (full.isValid() && (full.width() > slot.cx || full.height() > slot.cy))
    reader.setScaledSize(full.scaled(int(slot.cx), int(slot.cy), Qt::KeepAspectRatio));
  return reader.read();
}

// Stands the catalog on the path's entry, replacing one older than the file;
// false when there is none and none could be added.
bool CurrentEntry(CRoFileInfoCache& cache, const char* lpszPath) {
  if (cache.FindFileEntry(lpszPath) > 0) {
    if (cache.IsUpdated(1) != 1) return true;
    cache.DeleteFileEntry();
  }
  return cache.AddFileEntry(lpszPath) > 0;
}

void PutText(std::vector<BYTE>& block, size_t& at, const char* text) {
  const size_t n = text != nullptr ? std::strlen(text) : 0;
  if (n == 0) {
    block[at++] = ' ';
  } else {
    std::memcpy(block.data() + at, text, n);
    at += n;
  }
  block[at++] = 1;
}

}  // namespace

// ---- the state the worker shares with its owner

struct CRoPreviewBmpEx::Core {
  std::mutex lock;
  std::vector<BmpBitsEx*> bits;
  std::vector<std::unique_ptr<BmpBitsEx[]>> blocks;
  int blockUsed = BLOCK_RECORDS;
  std::unordered_map<std::string, int> map;
  // Every record is in the map (records added while adding a whole folder are not).
  bool mapComplete = true;
  int rangeStart = -1;
  int rangeEnd = -2;
  bool rangeChanged = false;
  std::atomic<bool> goOn{false};
  std::atomic<bool> stopping{false};
  bool abandoned = false;
  SIZE size[2]{};
  int cacheMode = 0;
  int shellImage = 1;
  int fd = -1;
  uint64_t scratchEnd = 0;
  std::string tempFile;  // OS name of the scratch file
  CRoPreviewReport report;
  bool threaded = false;
  HWND parent = nullptr;  // the window last given to Create

  ~Core() {
    if (fd >= 0) ::close(fd);
    if (!tempFile.empty()) ::unlink(tempFile.c_str());
  }

  BmpBitsEx* Record(int i) { return i >= 0 && i < int(bits.size()) ? bits[i] : nullptr; }
  // Reports run outside the lock: a sent report may call back into the maker.
  void Report(int code, int index) {
    CRoPreviewReport to;
    {
      std::lock_guard<std::mutex> guard(lock);
      if (abandoned) return;
      to = report;
    }
    if (threaded)
      to.Post(code, index);
    else
      to.Send(code, index);
  }
  bool OpenScratch();
  // A failed write leaves the slot without an image, never with an older one.
  int WriteBitmap(int slot, int index, HBITMAP bitmap);
  void ClearSlot(int slot, int index);
  int WriteBlock(int slot, int index, HBITMAP bitmap);
  HBITMAP ReadBitmap(int slot, int index);
  int FindPath(const char* path) const;
  int LoadCacheImages();
  // 1 when the drawing was drawn into every enabled slot.
  int DrawImage(const char* path, CRoConverter* conv, CRoSyncUI* sync, HDC dc, HBITMAP* sections);
};

bool CRoPreviewBmpEx::Core::OpenScratch() {
  std::lock_guard<std::mutex> guard(lock);
  if (fd >= 0) return true;
  CString folder = roGetTempPath();
  if (folder.IsEmpty()) folder = "/tmp/";
  std::string name = brask::OsPath(folder.GetString()) + "ThumbNailXXXXXX.tmp";
  const int f = ::mkstemps(name.data(), 4);
  if (f < 0) return false;
  ::fcntl(f, F_SETFD, FD_CLOEXEC);
  fd = f;
  tempFile = name;
  scratchEnd = 0;
  return true;
}

void CRoPreviewBmpEx::Core::ClearSlot(int slot, int index) {
  std::lock_guard<std::mutex> guard(lock);
  if (BmpBitsEx* r = Record(index)) {
    r->nOffset[slot] = 0;
    r->nLength[slot] = 0;
  }
}

int CRoPreviewBmpEx::Core::WriteBitmap(int slot, int index, HBITMAP bitmap) {
  const int result = WriteBlock(slot, index, bitmap);
  if (result != 0) ClearSlot(slot, index);
  return result;
}

int CRoPreviewBmpEx::Core::WriteBlock(int slot, int index, HBITMAP bitmap) {
  if (fd < 0) return -1;
  BITMAP bm{};
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0) return -7;
  const int bpp = bm.bmBitsPixel == 16 ? 16 : 24;
  BITMAPINFO info{};
  BITMAPINFOHEADER& h = info.bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = bm.bmWidth;
  h.biHeight = bm.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = WORD(bpp);
  h.biCompression = BI_RGB;
  const uint32_t stride = (uint32_t(bm.bmWidth) * uint32_t(bpp) + 31) / 32 * 4;
  h.biSizeImage = stride * uint32_t(bm.bmHeight);
  std::vector<BYTE> block(14 + sizeof(BITMAPINFOHEADER) + h.biSizeImage);
  if (GetDIBits(nullptr, bitmap, 0, UINT(bm.bmHeight), block.data() + 14 + sizeof(BITMAPINFOHEADER), &info,
                DIB_RGB_COLORS) == 0)
    return -7;
  h.biBitCount = WORD(bpp);
  h.biCompression = BI_RGB;
  h.biSizeImage = stride * uint32_t(bm.bmHeight);
  const uint32_t total = uint32_t(block.size());
  const uint32_t pixels = 14 + sizeof(BITMAPINFOHEADER);
  block[0] = 'B';
  block[1] = 'M';
  std::memcpy(&block[2], &total, 4);
  std::memcpy(&block[10], &pixels, 4);
  std::memcpy(&block[14], &h, sizeof h);
  // The place is taken under the lock: the worker and the adding of embedded
  // thumbnails may write at the same time.
  uint64_t at = 0;
  {
    std::lock_guard<std::mutex> guard(lock);
    at = scratchEnd;
    if (at + total > 0x7FFFFFFF) return -1;
    scratchEnd = at + total;
  }
  if (::pwrite(fd, block.data(), total, off_t(at)) != ssize_t(total)) return -1;
  std::lock_guard<std::mutex> guard(lock);
  if (BmpBitsEx* r = Record(index)) {
    r->nOffset[slot] = int32_t(at);
    r->nLength[slot] = total;
  }
  return 0;
}

HBITMAP CRoPreviewBmpEx::Core::ReadBitmap(int slot, int index) {
  if (slot < 0 || slot > 1 || fd < 0) return nullptr;
  uint32_t offset = 0, length = 0;
  {
    std::lock_guard<std::mutex> guard(lock);
    BmpBitsEx* r = Record(index);
    if (r == nullptr) return nullptr;
    offset = uint32_t(r->nOffset[slot]);
    length = r->nLength[slot];
  }
  if (length <= 14 || length > (64u << 20)) return nullptr;
  std::vector<BYTE> block(length);
  if (::pread(fd, block.data(), length, off_t(offset)) != ssize_t(length)) return nullptr;
  if (block[0] != 'B' || block[1] != 'M' || length < 14 + sizeof(BITMAPINFOHEADER)) return nullptr;
  uint32_t pixelsAt = 0, headerSize = 0;
  std::memcpy(&pixelsAt, &block[10], 4);
  std::memcpy(&headerSize, &block[14], 4);
  if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > 124 || 14 + uint64_t(headerSize) > length) return nullptr;
  BITMAPINFOHEADER h{};
  std::memcpy(&h, &block[14], sizeof h);
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight > kMaxSide || h.biHeight < -kMaxSide)
    return nullptr;
  uint32_t colours = bpp <= 8 ? (1u << bpp) : 0;
  if (bpp <= 8 && h.biClrUsed != 0 && h.biClrUsed < colours) colours = h.biClrUsed;
  if (h.biCompression == 3) colours += 3;
  const uint32_t rows = uint32_t(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  const uint32_t stride = (uint32_t(h.biWidth) * uint32_t(bpp) + 31) / 32 * 4;
  const uint64_t image = uint64_t(stride) * rows;
  const uint64_t tableAt = 14 + uint64_t(headerSize);
  if (tableAt + 4ull * colours > length || pixelsAt < tableAt || pixelsAt + image > length) return nullptr;
  std::vector<BYTE> header(sizeof(BITMAPINFOHEADER) + 4 * (colours + 1));
  std::memcpy(header.data(), &h, sizeof h);
  reinterpret_cast<BITMAPINFOHEADER*>(header.data())->biSize = sizeof(BITMAPINFOHEADER);
  std::memcpy(header.data() + sizeof h, &block[tableAt], 4 * colours);
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(header.data()), DIB_RGB_COLORS, &pixels,
                                    nullptr, 0);
  if (bitmap == nullptr || pixels == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  std::memcpy(pixels, &block[pixelsAt], size_t(image));
  return bitmap;
}

int CRoPreviewBmpEx::Core::FindPath(const char* path) const {
  if (path == nullptr) return -1;
  if (mapComplete) {
    const auto it = map.find(std::string(path));
    if (it == map.end()) return -1;
    if (it->second >= 0 && it->second < int(bits.size()) && std::strcmp(bits[it->second]->szPath, path) == 0)
      return it->second;
  }
  for (size_t i = 0; i < bits.size(); ++i)
    if (std::strcmp(bits[i]->szPath, path) == 0) return int(i);
  return -1;
}

int CRoPreviewBmpEx::Core::DrawImage(const char* path, CRoConverter* conv, CRoSyncUI* sync, HDC dc,
                                     HBITMAP* sections) {
  CRoFig* fig = roLoadPreviewFig(path, conv, sync);
  if (fig == nullptr) return 0;
  {
    CRoFileInfoCache cache;
    if (cache.Open(1, 0) == 0) {
      std::vector<BYTE> info = BuildFigInfo(fig);
      if (CurrentEntry(cache, path)) cache.AddInfoEntry("FigInfo", long(info.size()), info.data(), 1);
      cache.Close();
    }
  }
  int result = 0;
  for (int slot = 0; slot < 2; ++slot) {
    if (sections[slot] == nullptr) continue;
    const RECT rc{0, 0, size[slot].cx, size[slot].cy};
    HGDIOBJ old = SelectObject(dc, sections[slot]);
    PatBlt(dc, 0, 0, rc.right, rc.bottom, WHITENESS);
    result = fig->Preview(dc, &rc, 1, sync);
    GdiFlush();
    SelectObject(dc, old);
    if (result == 0 && sync != nullptr && sync->IsAbort()) break;
  }
  delete fig;
  return result;
}

int CRoPreviewBmpEx::Core::LoadCacheImages() {
  if (!OpenScratch()) return 0;
  int count = 0;
  for (int kind = 0; kind < (shellImage ? 2 : 1); ++kind) {
    CRoFileInfoCache cache;
    if (cache.Open(1, kind) != 0) continue;
    for (int rc = cache.FindFileEntry(""); rc > 0; rc = cache.FindFileEntry(nullptr)) {
      const CString entry = cache.GetSeekedFileName();
      int index = -1;
      bool pending = false;
      {
        std::lock_guard<std::mutex> guard(lock);
        const auto it = map.find(std::string(entry));
        if (it != map.end() && it->second < int(bits.size())) {
          index = it->second;
          pending = std::strcmp(bits[index]->szPath, entry) == 0 && (bits[index]->wFlags & BMPEX_DONE) == 0;
        }
      }
      if (index < 0) continue;
      if (cache.IsUpdated(1) == 1) {
        cache.DeleteFileEntry();
        continue;
      }
      if (!pending) continue;
      HBITMAP got[2]{};
      bool all = true;
      for (int slot = 0; slot < 2; ++slot) {
        if (!SlotOn(size[slot])) continue;
        if (cache.FindInfoEntry(InfoName(size[slot])) <= 0) {
          all = false;
        } else if (cache.ReadInfo(&got[slot]) == 0 && got[slot] != nullptr) {
          cache.UpdateAccessTime(nullptr);
        } else {
          // A damaged image is dropped; the worker makes it again.
          cache.DeleteInfoEntry();
          all = false;
        }
      }
      if (all && (got[0] != nullptr || got[1] != nullptr)) {
        bool written = true;
        for (int slot = 0; slot < 2; ++slot)
          if (got[slot] != nullptr && WriteBitmap(slot, index, got[slot]) != 0) written = false;
        if (written) {
          {
            std::lock_guard<std::mutex> guard(lock);
            bits[index]->wFlags |= BMPEX_DONE;
          }
          ++count;
          if (threaded) Report(CODE_READY, index);
        }
      }
      for (HBITMAP b : got)
        if (b != nullptr) DeleteObject(b);
    }
    cache.Close();
  }
  return count;
}

// ---- the owner

CRoPreviewBmpEx::CRoPreviewBmpEx() : m_core(std::make_shared<Core>()) {}

CRoPreviewBmpEx::~CRoPreviewBmpEx() {
  if (!StopWorker()) Abandon();
  RemoveAllBmpBits();
}

void CRoPreviewBmpEx::SetReceiver(QObject* pReceiver, CRoPreviewReport::Handler fn) {
  std::lock_guard<std::mutex> guard(m_core->lock);
  m_core->report.Set(pReceiver, std::move(fn));
}

void CRoPreviewBmpEx::SetImageSize(int nSlot, SIZE size) {
  if (nSlot < 0 || nSlot > 1) return;
  std::lock_guard<std::mutex> guard(m_core->lock);
  m_core->size[nSlot] = size;
}

SIZE CRoPreviewBmpEx::GetImageSize(int nSlot) const {
  if (nSlot < 0 || nSlot > 1) return SIZE{0, 0};
  std::lock_guard<std::mutex> guard(m_core->lock);
  return m_core->size[nSlot];
}

CString CRoPreviewBmpEx::InfoName(SIZE size) {
  CString name;
  name.Format("RoPreviewBmp::%dx%d", int(size.cx), int(size.cy));
  return name;
}

CString CRoPreviewBmpEx::MatchAltExt(const char* lpszPath, const char* lpszRules, const char* lpszDefExt) {
  if (lpszPath == nullptr || lpszRules == nullptr) return CString();
  const char* slash = ::strrchr(lpszPath, '/');
  const char* back = ::strrchr(lpszPath, '\\');
  const char* name = std::max(slash, back) != nullptr ? std::max(slash, back) + 1 : lpszPath;
  const char* dot = ::strrchr(name, '.');
  if (dot == nullptr) return CString();
  const std::string ext = dot + 1;
  const std::string rules = lpszRules;
  size_t at = 0;
  while (at <= rules.size()) {
    size_t bar = rules.find('|', at);
    if (bar == std::string::npos) bar = rules.size();
    const std::string entry = rules.substr(at, bar - at);
    at = bar + 1;
    const size_t eq = entry.find('=');
    std::string target = eq == std::string::npos ? "*" : entry.substr(eq + 1);
    if (target == "*") target = lpszDefExt != nullptr ? lpszDefExt : "";
    const std::string list = entry.substr(0, eq);
    size_t from = 0;
    bool match = false;
    while (from <= list.size() && !match) {
      size_t sep = list.find_first_of(";,", from);
      if (sep == std::string::npos) sep = list.size();
      const std::string one = list.substr(from, sep - from);
      match = !one.empty() && ::strcasecmp(one.c_str(), ext.c_str()) == 0;
      from = sep + 1;
    }
    if (match && !target.empty() && target.size() <= 3) return CString(target.c_str());
  }
  return CString();
}

int CRoPreviewBmpEx::AddPath(int nFlags, const char* lpszPath, int nItemData) {
  if (lpszPath == nullptr || std::strlen(lpszPath) >= 260) return -1;
  Core& core = *m_core;
  if (!m_bAdding) {
    const int found = FindPath(lpszPath);
    if (found >= 0) {
      if ((nFlags & 1) == 0) return -1;
      std::lock_guard<std::mutex> guard(core.lock);
      core.bits[found]->wFlags &= WORD(~BMPEX_DONE);
      return found;
    }
  }
  BmpBitsEx rec{};
  ::strncpy(rec.szPath, lpszPath, sizeof rec.szPath - 1);
  rec.nItemData = nItemData;
  const bool native = roGetFileType(lpszPath, nullptr, nullptr, 0) == kNativeDrawing;
  int bDrawing = 0;
  if (!native) roPreviewConverter(lpszPath, &bDrawing);
  if (!native && !bDrawing && !m_strAltExt.IsEmpty()) {
    const CString target = MatchAltExt(lpszPath, m_strAltExt, m_strDefExt);
    if (!target.IsEmpty()) ::strncpy(rec.szExt, target, sizeof rec.szExt - 1);
  }
  int index = 0;
  {
    std::lock_guard<std::mutex> guard(core.lock);
    if (core.blockUsed >= BLOCK_RECORDS) {
      core.blocks.push_back(std::make_unique<BmpBitsEx[]>(BLOCK_RECORDS));
      core.blockUsed = 0;
    }
    BmpBitsEx* slot = &core.blocks.back()[core.blockUsed++];
    *slot = rec;
    core.bits.push_back(slot);
    index = int(core.bits.size()) - 1;
    if (!m_bAdding)
      core.map[std::string(lpszPath)] = index;
    else
      core.mapComplete = false;
  }
  if (!m_bAdding && native) {
    CRoFigThumbnail thumb;
    if (thumb.OpenForFileRead(lpszPath) && core.OpenScratch()) {
      bool all = true;
      for (int slot = 0; slot < 2; ++slot) {
        const SIZE size = GetImageSize(slot);
        if (!SlotOn(size)) continue;
        int used = 0;
        HBITMAP bitmap = thumb.GetThumbNailBitmap(int(size.cx), int(size.cy), GetSysColor(COLOR_WINDOW), &used, 0);
        if (bitmap == nullptr || core.WriteBitmap(slot, index, bitmap) != 0) all = false;
        if (bitmap != nullptr) DeleteObject(bitmap);
      }
      if (all) {
        std::lock_guard<std::mutex> guard(core.lock);
        core.bits[index]->wFlags |= BMPEX_DONE;
      }
    }
  }
  return index;
}

CString CRoPreviewBmpEx::GetPath(int nIndex) const {
  std::lock_guard<std::mutex> guard(m_core->lock);
  BmpBitsEx* r = m_core->Record(nIndex);
  return r != nullptr ? CString(r->szPath) : CString();
}

int CRoPreviewBmpEx::GetCount() const {
  std::lock_guard<std::mutex> guard(m_core->lock);
  return int(m_core->bits.size());
}

bool CRoPreviewBmpEx::GetRecord(int nIndex, BmpBitsEx* pOut) const {
  std::lock_guard<std::mutex> guard(m_core->lock);
  BmpBitsEx* r = m_core->Record(nIndex);
  if (r == nullptr || pOut == nullptr) return false;
  *pOut = *r;
  return true;
}

int CRoPreviewBmpEx::FindPath(const char* lpszPath) const {
  if (m_bAdding) return -1;
  std::lock_guard<std::mutex> guard(m_core->lock);
  return m_core->FindPath(lpszPath);
}

void CRoPreviewBmpEx::SetAdding(int bAdding) {
  m_bAdding = bAdding;
  if (bAdding) return;
  // The records added meanwhile enter the map; the first of equal paths wins.
  std::lock_guard<std::mutex> guard(m_core->lock);
  if (m_core->mapComplete) return;
  for (size_t i = 0; i < m_core->bits.size(); ++i)
    m_core->map.emplace(std::string(m_core->bits[i]->szPath), int(i));
  m_core->mapComplete = true;
}

int CRoPreviewBmpEx::ReplacePath(int nIndex, const char* lpszPath) {
  if (lpszPath == nullptr || std::strlen(lpszPath) >= 260) return -1;
  std::lock_guard<std::mutex> guard(m_core->lock);
  BmpBitsEx* r = m_core->Record(nIndex);
  if (r == nullptr) return -1;
  const auto it = m_core->map.find(std::string(r->szPath));
  if (it != m_core->map.end() && it->second == nIndex) m_core->map.erase(it);
  std::memset(r->szPath, 0, sizeof r->szPath);
  ::strncpy(r->szPath, lpszPath, sizeof r->szPath - 1);
  if (m_core->mapComplete) m_core->map[std::string(lpszPath)] = nIndex;
  return nIndex;
}

int CRoPreviewBmpEx::FindItemData(int nValue) const {
  std::lock_guard<std::mutex> guard(m_core->lock);
  for (size_t i = 0; i < m_core->bits.size(); ++i)
    if (m_core->bits[i]->nItemData == nValue) return int(i);
  return -1;
}

CString CRoPreviewBmpEx::GetTempFile() const {
  std::lock_guard<std::mutex> guard(m_core->lock);
  return CString(brask::ApiPath(m_core->tempFile).c_str());
}

int CRoPreviewBmpEx::IsRunning() const { return m_worker.IsRunning() ? 1 : 0; }

bool CRoPreviewBmpEx::StopWorker() {
  if (!m_worker.IsRunning()) return m_worker.Wait(m_dwStopWait);
  m_core->stopping = true;
  m_core->goOn = false;
  if (!m_worker.Wait(m_dwStopWait)) return false;
  m_core->stopping = false;
  return true;
}

void CRoPreviewBmpEx::Abandon() {
  auto fresh = std::make_shared<Core>();
  {
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->abandoned = true;
    fresh->size[0] = m_core->size[0];
    fresh->size[1] = m_core->size[1];
    fresh->report = m_core->report;
  }
  m_worker.Detach();
  m_core = std::move(fresh);
}

int CRoPreviewBmpEx::ExitThread(int bClear) {
  if (!StopWorker()) return 0;
  if (bClear) RemoveAllBmpBits();
  return 1;
}

void CRoPreviewBmpEx::RemoveAllBmpBits() {
  if (m_worker.IsRunning()) return;
  Core& core = *m_core;
  {
    std::lock_guard<std::mutex> guard(core.lock);
    core.bits.clear();
    core.blocks.clear();
    core.blockUsed = BLOCK_RECORDS;
    core.map.clear();
    core.mapComplete = true;
  }
  std::lock_guard<std::mutex> guard(core.lock);
  if (core.fd >= 0 && ::ftruncate(core.fd, 0) == 0) core.scratchEnd = 0;
}

void CRoPreviewBmpEx::SetRange(int nEnd, int nStart) {
  std::lock_guard<std::mutex> guard(m_core->lock);
  if (nStart >= -8) m_core->rangeStart = nStart;
  if (nEnd >= -8) m_core->rangeEnd = nEnd;
  m_core->rangeChanged = true;
}

void CRoPreviewBmpEx::RunRange(int nEnd, HWND hWnd, int nStart) {
  m_bCacheMode = 1;
  Core& core = *m_core;
  int start = 0, end = 0;
  {
    std::lock_guard<std::mutex> guard(core.lock);
    core.cacheMode = 1;
    if (nStart >= -8) core.rangeStart = nStart;
    if (nEnd >= -8) core.rangeEnd = nEnd;
    start = core.rangeStart;
    end = core.rangeEnd;
    if (start < 0) {
      start = 0;
      end = int(core.bits.size()) - 1;
    }
    end = std::min(end, int(core.bits.size()) - 1);
  }
  bool pending = false;
  for (int i = start; i <= end; ++i) {
    BmpBitsEx rec{};
    if (!GetRecord(i, &rec)) break;
    if ((rec.wFlags & BMPEX_DONE) != 0) {
      CRoPreviewReport to;
      {
        std::lock_guard<std::mutex> guard(core.lock);
        to = core.report;
      }
      to.Send(CODE_READY, i);
    } else {
      pending = true;
    }
  }
  if (pending && !m_worker.IsRunning()) {
    const RECT none{0, 0, 0, 0};
    Create(hWnd, &none);
  }
}

HBITMAP CRoPreviewBmpEx::GetBitmap(const char* lpszPath, int nSlot) {
  if (lpszPath == nullptr) return nullptr;
  int index = -1;
  {
    // Through the map: the list asks for every item it paints.
    std::lock_guard<std::mutex> guard(m_core->lock);
    index = m_core->FindPath(lpszPath);
  }
  return index < 0 ? nullptr : ReadBitmap(nSlot, index);
}

HBITMAP CRoPreviewBmpEx::ReadBitmap(int nSlot, int nIndex) { return m_core->ReadBitmap(nSlot, nIndex); }

int CRoPreviewBmpEx::LoadCacheImages() {
  if (m_worker.IsRunning()) return 0;
  m_core->shellImage = m_bShellImage;
  return m_core->LoadCacheImages();
}

void CRoPreviewBmpEx::DeleteCacheImages() {
  Core& core = *m_core;
  for (int kind = 0; kind < (m_bShellImage ? 2 : 1); ++kind) {
    CRoFileInfoCache cache;
    if (cache.Open(1, kind) != 0) continue;
    for (int rc = cache.FindFileEntry(""); rc > 0; rc = cache.FindFileEntry(nullptr)) {
      const CString entry = cache.GetSeekedFileName();
      std::lock_guard<std::mutex> guard(core.lock);
      const auto it = core.map.find(std::string(entry));
      if (it != core.map.end() && it->second < int(core.bits.size()) &&
          std::strcmp(core.bits[it->second]->szPath, entry) == 0)
        cache.DeleteFileEntry();
    }
    cache.Close();
  }
}

int CRoPreviewBmpEx::Create(HWND hWnd, const RECT* pRect) {
  (void)pRect;  // kept by the original interface; the slots give the sizes
  if (GetCount() == 0) return 0;
  if (!StopWorker()) return 0;
  Core& core = *m_core;
  if (hWnd != nullptr) {
    std::lock_guard<std::mutex> guard(core.lock);
    core.parent = hWnd;
  }
  core.cacheMode = m_bCacheMode;
  core.shellImage = m_bShellImage;
  core.OpenScratch();
  core.stopping = false;
  core.goOn = true;
  if (hWnd == nullptr) {
    core.threaded = false;
    Worker(core, false);
    return 1;
  }
  core.threaded = true;
  std::shared_ptr<Core> keep = m_core;
  if (!m_worker.Start([keep] { Worker(*keep, true); })) {
    core.goOn = false;
    return 0;
  }
  return 1;
}

// The worker's progress object: a stop request ends drawing early; converters
// get the window that receives the image reports as their parent.
class PreviewExSyncUI : public PreviewSyncUI {
 public:
  PreviewExSyncUI(HWND hParent, CRoPreviewBmpEx::Core* pOwner)
      : PreviewSyncUI(&pOwner->goOn), m_parent(hParent), m_pOwner(pOwner) {}
  ~PreviewExSyncUI() override = default;
  CWnd* GetParentWindow() override { return m_parent.GetSafeHwnd() != nullptr ? &m_parent : nullptr; }

 private:
  CWnd m_parent;
  CRoPreviewBmpEx::Core* m_pOwner;
};

void CRoPreviewBmpEx::Worker(Core& core, bool bThread) {
  HWND parent = nullptr;
  {
    std::lock_guard<std::mutex> guard(core.lock);
    parent = core.parent;
  }
  PreviewExSyncUI sync(parent, &core);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP sections[2]{};
  SIZE size[2];
  {
    std::lock_guard<std::mutex> guard(core.lock);
    size[0] = core.size[0];
    size[1] = core.size[1];
  }
  for (int slot = 0; slot < 2; ++slot)
    if (dc != nullptr && SlotOn(size[slot])) sections[slot] = roPreviewSection(int(size[slot].cx), int(size[slot].cy), 16);
  if (dc != nullptr && (sections[0] != nullptr || sections[1] != nullptr)) {
    int start = 0, end = 0;
    {
      std::lock_guard<std::mutex> guard(core.lock);
      start = core.rangeStart;
      end = core.rangeEnd;
      if (start < 0) {
        start = 0;
        end = int(core.bits.size()) - 1;
      }
    }
    // The first range counts as a new one: ready images are taken first.
    bool renewed = true;
    for (int i = start;; ++i) {
      BmpBitsEx rec{};
      int cacheMode = 0;
      {
        std::lock_guard<std::mutex> guard(core.lock);
        cacheMode = core.cacheMode;
        if (core.rangeChanged) {
          start = core.rangeStart;
          end = core.rangeEnd;
          if (start < 0) {
            start = 0;
            end = int(core.bits.size()) - 1;
          }
          i = start;
          core.rangeChanged = false;
          renewed = true;
        }
        const int count = int(core.bits.size());
        if ((end >= 0 && i > end) || (end < 0 && i >= count) || i >= count) {
          i = -1;
          for (int k = 0; k < count && i < 0; ++k)
            if ((core.bits[k]->wFlags & BMPEX_DONE) == 0) i = k;
          if (i < 0) break;
          end = count - 1;
        }
        rec = *core.bits[i];
      }
      if (renewed && cacheMode) core.LoadCacheImages();
      renewed = false;
      {
        std::lock_guard<std::mutex> guard(core.lock);
        if ((core.bits[i]->wFlags & BMPEX_DONE) != 0) continue;
      }
      CString path = rec.szPath;
      if (rec.szExt[0] != 0) {
        const int dot = path.ReverseFind('.');
        if (dot >= 0) path = path.Left(dot + 1) + rec.szExt;
      }
      int bDrawing = 0;
      CRoConverter* conv = roPreviewConverter(path, &bDrawing);
      if (bThread && !core.goOn) break;
      core.Report(CODE_MAKING, i);
      HBITMAP images[2]{};
      HBITMAP owned[2]{};
      int made = 0;
      if (bDrawing) {
        // The target extension only chooses the reader: the file read, and
        // its catalog entries, are the file's own.
        made = core.DrawImage(rec.szPath, conv, &sync, dc, sections);
        if (made) {
          images[0] = sections[0];
          images[1] = sections[1];
        }
      } else if (core.shellImage) {
        for (int slot = 0; slot < 2; ++slot) {
          if (sections[slot] == nullptr) continue;
          owned[slot] = BitmapOfImage(OtherFileImage(rec.szPath, size[slot]), size[slot]);
          images[slot] = owned[slot];
          if (owned[slot] != nullptr) made = 1;
        }
      }
      if (bThread && !core.goOn) {
        for (HBITMAP b : owned)
          if (b != nullptr) DeleteObject(b);
        break;
      }
      if (made) {
        CRoFileInfoCache cache;
        if (cache.Open(1, bDrawing ? 0 : 1) == 0) {
          if (CurrentEntry(cache, rec.szPath)) {
            for (int slot = 0; slot < 2; ++slot)
              if (images[slot] != nullptr) cache.AddInfoEntry(InfoName(size[slot]), images[slot]);
            if (cache.FindInfoEntry("PreviewBmpAttr") > 0) cache.DeleteInfoEntry();
          }
          cache.Close();
        }
      }
      // A file that gave no image keeps none: it never shows as a blank
      // image, nor as the image it had before it was made again.
      for (int slot = 0; slot < 2; ++slot) {
        if (images[slot] != nullptr)
          core.WriteBitmap(slot, i, images[slot]);
        else
          core.ClearSlot(slot, i);
      }
      for (HBITMAP b : owned)
        if (b != nullptr) DeleteObject(b);
      if (bThread && !core.goOn) break;
      {
        std::lock_guard<std::mutex> guard(core.lock);
        core.bits[i]->wFlags |= BMPEX_DONE;
      }
      if (made)
        core.Report(CODE_READY, i);
      else if (!bThread || !core.stopping)
        core.Report(CODE_NO_IMAGE, i);
    }
    core.goOn = false;
    core.Report(CODE_RUN_ENDED, 0);
  }
  for (HBITMAP b : sections)
    if (b != nullptr) DeleteObject(b);
  if (dc != nullptr) DeleteDC(dc);
  core.Report(CODE_WORKER_ENDED, 0);
}

// ---- "FigInfo"

std::vector<BYTE> CRoPreviewBmpEx::BuildFigInfo(CRoFig* pFig) {
  const char* texts[9]{};
  CRoFigInt* fi = pFig != nullptr ? pFig->GetFigInt() : nullptr;
  if (fi != nullptr) {
    texts[0] = fi->GetTemplateName();
    for (int k = 1; k < 9; ++k) texts[k] = fi->GetFigInfoString(kFigInfoTexts[k]);
  }
  size_t lengths = 0;
  for (const char* t : texts) lengths += t != nullptr ? std::strlen(t) : 0;
  std::vector<BYTE> block(lengths + 103, 0);
  std::memcpy(block.data(), "Fig", 4);
  const int32_t version = FIGINFO_VERSION;
  std::memcpy(&block[4], &version, 4);
  if (fi != nullptr) {
    DRect area{};
    fi->GetArea(&area);
    DPoint origin{};
    fi->GetOrgPoint(&origin, -1);
    int num = 0, den = 0;
    const double scale = fi->GetFigScale(&num, &den);
    std::memcpy(&block[8], &area, 32);
    std::memcpy(&block[40], &origin, 16);
    std::memcpy(&block[56], &num, 4);
    std::memcpy(&block[60], &den, 4);
    std::memcpy(&block[64], &scale, 8);
  }
  int32_t records = 0;
  if (pFig != nullptr && pFig->GetDtbCtrl() != nullptr) {
    const int no = pFig->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME);
    if (no >= 0) records = pFig->GetDtbCtrl()->GetRecordCount(no);
  }
  std::memcpy(&block[80], &records, 4);
  size_t at = FIGINFO_FIXED;
  for (const char* t : texts) PutText(block, at, t);
  return block;
}

int CRoPreviewBmpEx::ReadFigInfo(const BYTE* pData, size_t nSize, RoFigInfo* pOut) {
  if (pData == nullptr || nSize < size_t(FIGINFO_FIXED)) return FIGINFO_SHORT;
  if (std::memcmp(pData, "Fig", 4) != 0) return FIGINFO_TAG;
  int32_t version = 0;
  std::memcpy(&version, pData + 4, 4);
  if (version != FIGINFO_VERSION) return FIGINFO_VERSION_BAD;
  RoFigInfo info{};
  std::memcpy(info.area, pData + 8, 32);
  std::memcpy(info.origin, pData + 40, 16);
  std::memcpy(&info.scaleNumerator, pData + 56, 4);
  std::memcpy(&info.scaleDenominator, pData + 60, 4);
  std::memcpy(&info.scale, pData + 64, 8);
  std::memcpy(&info.records, pData + 80, 4);
  size_t at = FIGINFO_FIXED;
  for (int k = 0; k < 9; ++k) {
    const void* end = at < nSize ? std::memchr(pData + at, 1, nSize - at) : nullptr;
    if (end == nullptr) return FIGINFO_TEXTS;
    const size_t n = size_t(static_cast<const BYTE*>(end) - (pData + at));
    // A text holds no zero byte; an empty one was stored as a single space.
    if (std::memchr(pData + at, 0, n) != nullptr) return FIGINFO_TEXTS;
    const std::string text(reinterpret_cast<const char*>(pData + at), n);
    info.texts[k] = text == " " ? "" : text.c_str();
    at += n + 1;
  }
  if (pOut != nullptr) *pOut = info;
  return 0;
}

int CRoPreviewBmpEx::ReadCatalogFigInfo(const char* lpszPath, RoFigInfo* pOut) {
  if (lpszPath == nullptr) return -1;
  CRoFileInfoCache cache;
  if (cache.Open(0, 0) != 0) return -2;
  int result = -3;
  if (cache.FindFileEntry(lpszPath) > 0 && cache.IsUpdated(1) == 0 && cache.FindInfoEntry("FigInfo") > 0) {
    int size = 0;
    if (cache.ReadInfo(&size, nullptr) == 0 && size > 0 && size < (1 << 20)) {
      std::vector<BYTE> data(static_cast<size_t>(size), 0);
      if (cache.ReadInfo(&size, data.data()) == 0) result = ReadFigInfo(data.data(), size_t(size), pOut);
    }
  }
  cache.Close();
  return result;
}
