// Include Qt headers before platform ones.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "ui/uiclipboard.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "win/codepage.h"
#include "win/winerror.h"
#include "win/winglobal.h"

namespace brask::ui {
namespace {

struct Store {
  std::mutex lock;
  std::vector<std::string> paths;
  bool cut = false;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  std::string emf, wmf;
  std::string text;
  bool hasText = false;
};

Store& Local() {
  static Store store;
  return store;
}

// The header of 32-bit pixels, top row first.
BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return bmi;
}

bool QtClipboard() { return QGuiApplication::instance() != nullptr && QGuiApplication::clipboard() != nullptr; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::string FileUrl(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += char(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

std::string FilePathOfUrl(const std::string& url) {
  std::string rest;
  if (url.rfind("file:///", 0) == 0)
    rest = url.substr(7);
  else if (url.rfind("file://localhost/", 0) == 0)
    rest = url.substr(16);
  else
    return std::string();
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size()) {
      const int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
      if (hi < 0 || lo < 0) return std::string();
      path += char(hi * 16 + lo);
      i += 2;
    } else if (rest[i] == '%') {
      return std::string();
    } else {
      path += rest[i];
    }
  }
  // A NUL inside a name cannot name a file.
  return path.find('\0') == std::string::npos ? path : std::string();
}

void SetClipboardFiles(const std::vector<std::string>& paths, bool cut) {
  if (QtClipboard()) {
    auto* data = new QMimeData;
    std::string uris, gnome = cut ? "cut" : "copy";
    for (const std::string& p : paths) {
      uris += FileUrl(p) + "\r\n";
      gnome += "\n" + FileUrl(p);
    }
    data->setData("text/uri-list", QByteArray::fromStdString(uris));
    data->setData("x-special/gnome-copied-files", QByteArray::fromStdString(gnome));
    QGuiApplication::clipboard()->setMimeData(data);
    return;
  }
  std::lock_guard<std::mutex> guard(Local().lock);
  Local().paths = paths;
  Local().cut = cut;
  Local().width = Local().height = 0;
  Local().pixels.clear();
  Local().text.clear();
  Local().hasText = false;
}

std::vector<std::string> GetClipboardFiles(bool* cut) {
  if (cut != nullptr) *cut = false;
  if (QtClipboard()) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) return {};
    std::vector<std::string> paths;
    if (data->hasFormat("x-special/gnome-copied-files")) {
      const std::vector<std::string> lines = Lines(data->data("x-special/gnome-copied-files").toStdString());
      if (!lines.empty() && cut != nullptr) *cut = lines[0] == "cut";
    }
    for (const std::string& line : Lines(data->data("text/uri-list").toStdString())) {
      if (line[0] == '#') continue;
      const std::string path = FilePathOfUrl(line);
      if (!path.empty()) paths.push_back(path);
    }
    return paths;
  }
  std::lock_guard<std::mutex> guard(Local().lock);
  if (cut != nullptr) *cut = Local().cut;
  return Local().paths;
}

void ClearClipboardFiles() {
  if (QtClipboard()) {
    QGuiApplication::clipboard()->clear();
    return;
  }
  std::lock_guard<std::mutex> guard(Local().lock);
  Local().paths.clear();
  Local().cut = false;
}

void SetClipboardImage(int width, int height, const uint32_t* pixels) {
  const bool empty = width < 1 || height < 1 || pixels == nullptr;
  if (QtClipboard()) {
    if (empty) {
      QGuiApplication::clipboard()->clear();
      return;
    }
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
      std::memcpy(image.scanLine(y), pixels + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
    QGuiApplication::clipboard()->setImage(image);
    return;
  }
  std::lock_guard<std::mutex> guard(Local().lock);
  Local().paths.clear();
  Local().cut = false;
  Local().width = empty ? 0 : width;
  Local().height = empty ? 0 : height;
  Local().pixels.assign(pixels, empty ? pixels : pixels + static_cast<size_t>(width) * height);
  Local().text.clear();
  Local().hasText = false;
}

namespace {

HBITMAP Section(int width, int height, void** bits) {
  const BITMAPINFO bmi = TopDown32(width, height);
  return CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

HBITMAP GetClipboardBitmap() {
  if (QtClipboard()) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasImage()) return nullptr;
    const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || image.width() < 1 || image.height() < 1) return nullptr;
    void* bits = nullptr;
    HBITMAP bm = Section(image.width(), image.height(), &bits);
    if (bm == nullptr || bits == nullptr) return bm;
    const size_t row = static_cast<size_t>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
      std::memcpy(static_cast<char*>(bits) + row * y, image.constScanLine(y), row);
    return bm;
  }
  std::lock_guard<std::mutex> guard(Local().lock);
  const Store& store = Local();
  if (store.width < 1 || store.height < 1) return nullptr;
  void* bits = nullptr;
  HBITMAP bm = Section(store.width, store.height, &bits);
  if (bm != nullptr && bits != nullptr) std::memcpy(bits, store.pixels.data(), store.pixels.size() * 4);
  return bm;
}

namespace {

bool IsEmfType(const char* mimeType) { return std::strcmp(mimeType, "image/x-emf") == 0; }

std::string MetafileBytes(const char* mimeType) {
  if (QtClipboard()) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasFormat(mimeType)) return {};
    const QByteArray bytes = data->data(mimeType);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  std::lock_guard<std::mutex> guard(Local().lock);
  return IsEmfType(mimeType) ? Local().emf : Local().wmf;
}

}  // namespace

void SetClipboardMetafile(const char* mimeType, const std::string& bytes) {
  if (mimeType == nullptr || (!IsEmfType(mimeType) && std::strcmp(mimeType, "image/x-wmf") != 0)) return;
  if (QtClipboard()) {
    if (bytes.empty()) {
      QGuiApplication::clipboard()->clear();
      return;
    }
    auto* data = new QMimeData;
    data->setData(mimeType, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    return;
  }
  std::lock_guard<std::mutex> guard(Local().lock);
  (IsEmfType(mimeType) ? Local().emf : Local().wmf) = bytes;
}

HENHMETAFILE GetClipboardEnhMetaFile() {
  const std::string bytes = MetafileBytes("image/x-emf");
  if (bytes.empty() || bytes.size() > UINT32_MAX) return nullptr;
  return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
}

HMETAFILE GetClipboardMetaFile() {
  const std::string bytes = MetafileBytes("image/x-wmf");
  if (bytes.empty() || bytes.size() > UINT32_MAX) return nullptr;
  return SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
}

}  // namespace brask::ui

// ---- The Win32 text calls

namespace {

struct Opener {
  std::mutex lock;
  bool open = false;
  std::thread::id thread;
  HGLOBAL block = nullptr;  // the block handed out or taken in, owned here
  // Bitmaps and metafiles taken in since the clipboard was emptied, by format.
  std::vector<std::pair<UINT, HANDLE>> objects;
};

Opener& Clip() {
  static Opener o;
  return o;
}

bool HeldHere() { return Clip().open && Clip().thread == std::this_thread::get_id(); }

void DropBlock() {
  if (Clip().block != nullptr) GlobalFree(Clip().block);
  Clip().block = nullptr;
}

void DeleteClipObject(UINT format, HANDLE h) {
  if (format == CF_BITMAP)
    DeleteObject(static_cast<HGDIOBJ>(h));
  else
    DeleteEnhMetaFile(static_cast<HENHMETAFILE>(h));
}

// Drops the objects of one format, or of all for 0.
void DropObjects(UINT format) {
  std::erase_if(Clip().objects, [format](const std::pair<UINT, HANDLE>& o) {
    if (format != 0 && o.first != format) return false;
    DeleteClipObject(o.first, o.second);
    return true;
  });
}

// A bitmap as opaque 32-bit top-down pixels; false when the handle is no bitmap.
bool BitmapPixels(HBITMAP bm, int* width, int* height, std::vector<uint32_t>* pixels) {
  BITMAP info{};
  if (bm == nullptr || GetObjectType(bm) != OBJ_BITMAP || GetObjectA(bm, sizeof info, &info) == 0) return false;
  if (info.bmWidth < 1 || info.bmHeight < 1) return false;
  BITMAPINFO bmi = brask::ui::TopDown32(info.bmWidth, info.bmHeight);
  pixels->assign(static_cast<size_t>(info.bmWidth) * info.bmHeight, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bm, 0, UINT(info.bmHeight), pixels->data(), &bmi, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines != info.bmHeight) return false;
  for (uint32_t& p : *pixels) p |= 0xFF000000u;  // a bitmap carries no alpha
  *width = info.bmWidth;
  *height = info.bmHeight;
  return true;
}

// What the system clipboard holds, to be placed again beside a new format.
QMimeData* KeptMimeData() {
  auto* data = new QMimeData;
  const QMimeData* old = QGuiApplication::clipboard()->mimeData();
  if (old == nullptr) return data;
  if (old->hasImage()) data->setImageData(old->imageData());
  if (old->hasText()) data->setText(old->text());
  for (const char* type : {"image/x-emf", "image/x-wmf"})
    if (old->hasFormat(type)) data->setData(type, old->data(type));
  return data;
}

// CF_BITMAP and CF_ENHMETAFILE, with the clipboard's lock held.
HANDLE SetClipboardObject(UINT uFormat, HANDLE h) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  std::string emf;
  if (uFormat == CF_BITMAP) {
    if (!BitmapPixels(static_cast<HBITMAP>(h), &width, &height, &pixels)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  } else {
    const UINT size = h != nullptr ? GetEnhMetaFileBits(static_cast<HENHMETAFILE>(h), 0, nullptr) : 0;
    if (size == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    emf.resize(size);
    GetEnhMetaFileBits(static_cast<HENHMETAFILE>(h), size, reinterpret_cast<BYTE*>(emf.data()));
  }
  if (std::none_of(Clip().objects.begin(), Clip().objects.end(),
                   [h](const std::pair<UINT, HANDLE>& o) { return o.second == h; })) {
    DropObjects(uFormat);
    Clip().objects.emplace_back(uFormat, h);
  }
  if (brask::ui::QtClipboard()) {
    QMimeData* data = KeptMimeData();
    if (uFormat == CF_BITMAP) {
      QImage image(width, height, QImage::Format_ARGB32);
      for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
      data->setImageData(image);
    } else {
      data->setData("image/x-emf", QByteArray(emf.data(), static_cast<qsizetype>(emf.size())));
    }
    QGuiApplication::clipboard()->setMimeData(data);
    return h;
  }
  std::lock_guard<std::mutex> store(brask::ui::Local().lock);
  brask::ui::Store& s = brask::ui::Local();
  if (uFormat == CF_BITMAP) {
    s.width = width;
    s.height = height;
    s.pixels = std::move(pixels);
  } else {
    s.emf = std::move(emf);
  }
  return h;
}

HGLOBAL TextBlock(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block == nullptr) return nullptr;
  auto* p = static_cast<char*>(GlobalLock(block));
  std::memcpy(p, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  return block;
}

}  // namespace

BOOL OpenClipboard(HWND hWndNewOwner) {
  (void)hWndNewOwner;
  std::lock_guard<std::mutex> guard(Clip().lock);
  if (Clip().open && Clip().thread != std::this_thread::get_id()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  Clip().open = true;
  Clip().thread = std::this_thread::get_id();
  return TRUE;
}

BOOL CloseClipboard() {
  std::lock_guard<std::mutex> guard(Clip().lock);
  if (!HeldHere()) return FALSE;
  Clip().open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  std::lock_guard<std::mutex> guard(Clip().lock);
  if (!HeldHere()) return FALSE;
  DropBlock();
  DropObjects(0);
  if (brask::ui::QtClipboard()) {
    QGuiApplication::clipboard()->clear();
    return TRUE;
  }
  std::lock_guard<std::mutex> store(brask::ui::Local().lock);
  brask::ui::Store& s = brask::ui::Local();
  s.paths.clear();
  s.cut = false;
  s.width = s.height = 0;
  s.pixels.clear();
  s.emf.clear();
  s.wmf.clear();
  s.text.clear();
  s.hasText = false;
  return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  std::lock_guard<std::mutex> guard(Clip().lock);
  if (HeldHere() && (uFormat == CF_BITMAP || uFormat == CF_ENHMETAFILE)) return SetClipboardObject(uFormat, hMem);
  if (!HeldHere() || uFormat != CF_TEXT || hMem == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const SIZE_T size = GlobalSize(hMem);
  const auto* p = static_cast<const char*>(GlobalLock(hMem));
  if (p == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The text ends at its NUL, which must lie inside the block.
  const void* nul = std::memchr(p, 0, size);
  const std::string text = nul != nullptr ? std::string(p, static_cast<const char*>(nul)) : std::string();
  GlobalUnlock(hMem);
  if (nul == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (Clip().block != hMem) DropBlock();
  Clip().block = hMem;
  if (brask::ui::QtClipboard()) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(brask::Cp932ToUtf8(text)));
    return hMem;
  }
  std::lock_guard<std::mutex> store(brask::ui::Local().lock);
  brask::ui::Local().text = text;
  brask::ui::Local().hasText = true;
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  std::lock_guard<std::mutex> guard(Clip().lock);
  if (!HeldHere() || uFormat != CF_TEXT) return nullptr;
  std::string text;
  if (brask::ui::QtClipboard()) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) return nullptr;
    text = brask::Utf8ToCp932(QGuiApplication::clipboard()->text().toStdString());
  } else {
    std::lock_guard<std::mutex> store(brask::ui::Local().lock);
    if (!brask::ui::Local().hasText) return nullptr;
    text = brask::ui::Local().text;
  }
  DropBlock();
  Clip().block = TextBlock(text);
  return Clip().block;
}
