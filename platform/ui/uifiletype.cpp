// Include Qt headers before platform ones.
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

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

}  // namespace

std::string FileTypeDescription(const std::string& osPath) {
  const QMimeType type = TypeOf(osPath);
  if (!type.isValid() || type.isDefault()) return std::string();
  return type.comment().toStdString();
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
