// Include Qt headers before platform ones.
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStandardPaths>
#include <QString>
#include <QXmlStreamReader>

#include "ui/uifiletype.h"

#include <map>
#include <mutex>
#include <vector>

namespace brask::ui {
namespace {

QMimeType TypeOf(const std::string& osPath) {
  static QMimeDatabase db;
  const QString path = QString::fromStdString(osPath);
  QFileInfo info(path);
  if (info.isDir()) return db.mimeTypeForName("inode/directory");
  // Names decide for missing files; existing ones may be looked into.
  return info.exists() ? db.mimeTypeForFile(info) : db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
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

// The type's Japanese description from its file in the shared MIME database,
// whatever the process's locale; "" when the database has none.
QString JapaneseComment(const QString& typeName) {
  const QStringList files =
      QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime/") + typeName + ".xml");
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("comment") &&
          xml.attributes().value(QLatin1String("xml:lang")) == QLatin1String("ja"))
        return xml.readElementText().trimmed();
    }
  }
  return QString();
}

struct CommentCache {
  std::mutex lock;
  std::map<QString, std::string> texts;
};

std::string DescriptionOf(const QMimeType& type) {
  if (!type.isValid() || type.isDefault()) return std::string();
  // Every shown text is Japanese: the database's Japanese text comes first.
  static CommentCache cache;
  {
    std::lock_guard<std::mutex> guard(cache.lock);
    auto it = cache.texts.find(type.name());
    if (it != cache.texts.end()) return it->second;
  }
  QString text = JapaneseComment(type.name());
  if (text.isEmpty()) text = type.comment();
  std::lock_guard<std::mutex> guard(cache.lock);
  return cache.texts.emplace(type.name(), text.toStdString()).first->second;
}

}  // namespace

std::string FileTypeDescription(const std::string& osPath) { return DescriptionOf(TypeOf(osPath)); }

std::string FileTypeNameDescription(const std::string& name) {
  static QMimeDatabase db;
  QString file = QString::fromStdString(name);
  if (file.startsWith('.')) file.prepend('x');
  return DescriptionOf(db.mimeTypeForFile(file, QMimeDatabase::MatchExtension));
}

namespace {

int IconIndexOf(const QMimeType& type) {
  std::string name = type.isValid() ? type.iconName().toStdString() : std::string();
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

}  // namespace

int FileIconIndex(const std::string& osPath) { return IconIndexOf(TypeOf(osPath)); }

int FileTypeIconIndex(const std::string& name) {
  static QMimeDatabase db;
  // A bare extension is matched as the name of a file with that extension.
  QString file = QString::fromStdString(name);
  if (file.startsWith('.')) file.prepend('x');
  return IconIndexOf(db.mimeTypeForFile(file, QMimeDatabase::MatchExtension));
}

std::string FileIconName(int index) {
  IconTable& t = Icons();
  std::lock_guard<std::mutex> guard(t.lock);
  return index >= 0 && index < int(t.names.size()) ? t.names[size_t(index)] : std::string();
}

}  // namespace brask::ui
