// Include Qt headers before platform ones.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "ui/uiclipboard.h"

#include <cctype>
#include <mutex>
#include <sstream>

namespace brask::ui {
namespace {

struct Store {
  std::mutex lock;
  std::vector<std::string> paths;
  bool cut = false;
};

Store& Local() {
  static Store store;
  return store;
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

}  // namespace brask::ui
