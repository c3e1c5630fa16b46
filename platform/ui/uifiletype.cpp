// Include Qt headers before platform ones.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStandardPaths>
#include <QString>
#include <QXmlStreamReader>

#include "ui/uifiletype.h"

#include <algorithm>
#include <cctype>
#include <fnmatch.h>
#include <map>
#include <mutex>
#include <vector>

#include "gdi/wingdi.h"
#include "ui/uiimagelist.h"

namespace brask::ui {
namespace {

struct Registered {
  std::mutex lock;
  std::vector<FileTypeInfo> types;
};

Registered& Types() {
  static Registered r;
  return r;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The program's own type whose pattern matches the file's name, if any.
bool OwnTypeOf(const std::string& osPath, FileTypeInfo* out) {
  const size_t slash = osPath.rfind('/');
  const std::string name = Lower(slash == std::string::npos ? osPath : osPath.substr(slash + 1));
  if (name.empty()) return false;
  Registered& r = Types();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const FileTypeInfo& type : r.types)
    for (const std::string& pattern : type.patterns)
      if (::fnmatch(Lower(pattern).c_str(), name.c_str(), FNM_PERIOD) == 0) {
        *out = type;
        return true;
      }
  return false;
}

bool IsFolder(const std::string& osPath) { return QFileInfo(QString::fromStdString(osPath)).isDir(); }

QMimeType TypeOf(const std::string& osPath) {
  static QMimeDatabase db;
  const QString path = QString::fromStdString(osPath);
  QFileInfo info(path);
  if (info.isDir()) return db.mimeTypeForName("inode/directory");
  // Names decide for missing files; existing ones may be looked into.
  return info.exists() ? db.mimeTypeForFile(info) : db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
}

// The Japanese comment of a type in the desktop's database ("<type>.xml"
// beside the compiled cache), "" when it has none; remembered per type.
std::string JapaneseComment(const QString& mimeName) {
  static std::mutex lock;
  static std::map<QString, std::string> known;
  {
    std::lock_guard<std::mutex> guard(lock);
    auto it = known.find(mimeName);
    if (it != known.end()) return it->second;
  }
  std::string found;
  for (const QString& file :
       QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "mime/" + mimeName + ".xml")) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) continue;
    QXmlStreamReader xml(&in);
    while (found.empty() && !xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"comment" &&
          xml.attributes().value("xml:lang") == u"ja")
        found = xml.readElementText().toStdString();
    }
    if (!found.empty()) break;
  }
  std::lock_guard<std::mutex> guard(lock);
  known.emplace(mimeName, found);
  return found;
}

struct IconTable {
  std::mutex lock;
  std::vector<std::string> names;
  std::map<std::string, int> index;
};

IconTable& Icons() {
  static IconTable table;
  return table;
}

int IconIndexOfName(std::string name) {
  if (name.empty()) name = "application-octet-stream";
  IconTable& t = Icons();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.index.find(name);
  if (it != t.index.end()) return it->second;
  const int at = int(t.names.size());
  t.names.push_back(name);
  t.index.emplace(name, at);
  return at;
}

int IconIndexOf(const QMimeType& type) { return IconIndexOfName(type.isValid() ? type.iconName().toStdString() : ""); }

constexpr COLORREF kMaskColour = RGB(255, 0, 255);

// Adds the icons of the table that the list does not hold yet.
void FillSystemList(HIMAGELIST list, int have, int size) {
  int want = 0;
  {
    IconTable& t = Icons();
    std::lock_guard<std::mutex> guard(t.lock);
    want = int(t.names.size());
  }
  for (int i = have; i < want; ++i) {
    QImage cell(size, size, QImage::Format_RGB32);
    cell.fill(QColor(255, 0, 255));
    if (QGuiApplication::instance() != nullptr) {
      const QIcon icon = QIcon::fromTheme(QString::fromStdString(FileIconName(i)));
      if (!icon.isNull()) {
        // Opaque pixels only: half-transparent edges are drawn on the mask colour's complement.
        QImage drawn = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < std::min(size, drawn.height()); ++y)
          for (int x = 0; x < std::min(size, drawn.width()); ++x) {
            const QRgb p = drawn.pixel(x, y);
            if (qAlpha(p) >= 128) cell.setPixel(x, y, qRgb(qRed(p), qGreen(p), qBlue(p)));
          }
      }
    }
    HBITMAP bitmap = CreateBitmap(size, size, 1, 32, cell.constBits());
    if (bitmap == nullptr) return;
    const int added = ImageList_AddMasked(list, bitmap, kMaskColour);
    DeleteObject(bitmap);
    if (added < 0) return;
  }
}

void FillSmall(HIMAGELIST list, int have) { FillSystemList(list, have, 16); }
void FillLarge(HIMAGELIST list, int have) { FillSystemList(list, have, 32); }

}  // namespace

void RegisterFileType(const FileTypeInfo& type) {
  if (type.mimeName.empty()) return;
  Registered& r = Types();
  std::lock_guard<std::mutex> guard(r.lock);
  for (FileTypeInfo& t : r.types)
    if (t.mimeName == type.mimeName) {
      t = type;
      return;
    }
  r.types.push_back(type);
}

void UnregisterFileType(const std::string& mimeName) {
  Registered& r = Types();
  std::lock_guard<std::mutex> guard(r.lock);
  r.types.erase(std::remove_if(r.types.begin(), r.types.end(),
                               [&](const FileTypeInfo& t) { return t.mimeName == mimeName; }),
                r.types.end());
}

std::string FileTypeMimeName(const std::string& osPath) {
  FileTypeInfo own;
  if (!IsFolder(osPath) && OwnTypeOf(osPath, &own)) return own.mimeName;
  const QMimeType type = TypeOf(osPath);
  return type.isValid() && !type.isDefault() ? type.name().toStdString() : std::string();
}

// The type's Japanese text; "" for unknown types and types the desktop
// names in no Japanese.
std::string JapaneseDescription(const QMimeType& type) {
  return type.isValid() && !type.isDefault() ? JapaneseComment(type.name()) : std::string();
}

std::string FileTypeDescription(const std::string& osPath) {
  FileTypeInfo own;
  if (!IsFolder(osPath) && OwnTypeOf(osPath, &own)) return own.description;
  return JapaneseDescription(TypeOf(osPath));
}

std::string FileTypeNameDescription(const std::string& name) {
  static QMimeDatabase db;
  QString file = QString::fromStdString(name);
  if (file.startsWith('.')) file.prepend('x');
  FileTypeInfo own;
  if (OwnTypeOf(file.toStdString(), &own)) return own.description;
  return JapaneseDescription(db.mimeTypeForFile(file, QMimeDatabase::MatchExtension));
}

int FileIconIndex(const std::string& osPath) {
  FileTypeInfo own;
  if (!IsFolder(osPath) && OwnTypeOf(osPath, &own)) return IconIndexOfName(own.iconName);
  return IconIndexOf(TypeOf(osPath));
}

int FileTypeIconIndex(const std::string& name) {
  static QMimeDatabase db;
  // A bare extension is matched as the name of a file with that extension.
  QString file = QString::fromStdString(name);
  if (file.startsWith('.')) file.prepend('x');
  FileTypeInfo own;
  if (OwnTypeOf(file.toStdString(), &own)) return IconIndexOfName(own.iconName);
  return IconIndexOf(db.mimeTypeForFile(file, QMimeDatabase::MatchExtension));
}

std::string FileIconName(int index) {
  IconTable& t = Icons();
  std::lock_guard<std::mutex> guard(t.lock);
  return index >= 0 && index < int(t.names.size()) ? t.names[size_t(index)] : std::string();
}

HIMAGELIST SystemImageList(bool large) {
  static HIMAGELIST small = ImageList_CreateShared(16, 16, &FillSmall);
  static HIMAGELIST big = ImageList_CreateShared(32, 32, &FillLarge);
  return large ? big : small;
}

}  // namespace brask::ui
