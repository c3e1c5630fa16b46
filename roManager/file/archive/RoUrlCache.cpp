#include "file/archive/RoUrlCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kIndexHead = "BraskUrlCache 1";

// Holds the cache's lock file for its lifetime.
class IndexLock {
 public:
  explicit IndexLock(const std::string& folder) {
    m_fd = ::open((folder + "/index.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
  }
  ~IndexLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  IndexLock(const IndexLock&) = delete;
  IndexLock& operator=(const IndexLock&) = delete;

 private:
  int m_fd = -1;
};

// Keys and headers are stored with "%", tab and line breaks escaped.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

bool Unescape(const std::string& s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      *out += s[i];
      continue;
    }
    if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
      return false;
    *out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
    i += 2;
  }
  return true;
}

bool ParseInt(const std::string& s, int64_t* v) {
  if (s.empty() || s.size() > 20) return false;
  char* end = nullptr;
  errno = 0;
  long long n = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end == nullptr || *end != 0) return false;
  *v = n;
  return true;
}

// A file name the cache made: no separators, no dot files.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name[0] == '.') return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == 0) return false;
  return true;
}

}  // namespace

CRoUrlCache::CRoUrlCache(std::string folder) : m_folder(std::move(folder)) {
  std::error_code ec;
  std::filesystem::create_directories(m_folder, ec);
  ::chmod(m_folder.c_str(), 0700);
}

std::string CRoUrlCache::DefaultFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && *xdg) return std::string(xdg) + "/Brask/UrlCache";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && *home ? home : "/tmp") + "/.cache/Brask/UrlCache";
}

std::string CRoUrlCache::MakeKey(const std::string& url) {
  std::string key = url;
  for (char& c : key)
    if (c == '?' || c == '&' || c == '.') c = '_';
  return key;
}

std::vector<CRoUrlCache::Entry> CRoUrlCache::ParseIndex(const std::string& text) {
  std::vector<Entry> out;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kIndexHead) return out;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    size_t pos = 0;
    for (;;) {
      size_t tab = line.find('\t', pos);
      f.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
      if (tab == std::string::npos) break;
      pos = tab + 1;
    }
    Entry e;
    // Lines of six fields come from indexes written before access, hits and headers were kept.
    if ((f.size() != 6 && f.size() != 9) || !Unescape(f[0], &e.key) || e.key.empty() || !PlainName(f[1])) continue;
    e.file = f[1];
    if (!ParseInt(f[2], &e.length) || !ParseInt(f[3], &e.expires) || !ParseInt(f[4], &e.lastModified) ||
        !ParseInt(f[5], &e.modified))
      continue;
    if (f.size() == 9 && (!ParseInt(f[6], &e.accessed) || !ParseInt(f[7], &e.hits) || !Unescape(f[8], &e.headers)))
      continue;
    out.push_back(std::move(e));
  }
  return out;
}

std::string CRoUrlCache::FormatIndex(const std::vector<Entry>& entries) {
  std::string out = std::string(kIndexHead) + "\n";
  for (const auto& e : entries) {
    out += Escape(e.key) + "\t" + e.file + "\t" + std::to_string(e.length) + "\t" + std::to_string(e.expires) + "\t" +
           std::to_string(e.lastModified) + "\t" + std::to_string(e.modified) + "\t" + std::to_string(e.accessed) +
           "\t" + std::to_string(e.hits) + "\t" + Escape(e.headers) + "\n";
  }
  return out;
}

std::vector<CRoUrlCache::Entry> CRoUrlCache::ReadIndex() const {
  std::ifstream in(m_folder + "/index", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return ParseIndex(text.str());
}

bool CRoUrlCache::WriteIndex(const std::vector<Entry>& entries) const {
  std::string tmp = m_folder + "/index.XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  const std::string text = FormatIndex(entries);
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(tmp.c_str(), (m_folder + "/index").c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

bool CRoUrlCache::Lookup(const std::string& key, Entry* out) const {
  IndexLock lock(m_folder);
  for (const auto& e : ReadIndex()) {
    if (e.key == key) {
      if (out != nullptr) *out = e;
      return true;
    }
  }
  return false;
}

void CRoUrlCache::Remove(const std::string& key) {
  IndexLock lock(m_folder);
  auto entries = ReadIndex();
  std::vector<Entry> keep;
  for (auto& e : entries) {
    if (e.key == key)
      ::unlink(PathOf(e).c_str());
    else
      keep.push_back(std::move(e));
  }
  if (keep.size() != entries.size()) WriteIndex(keep);
}

std::string CRoUrlCache::CreateFile(const std::string& ext) const {
  std::string clean;
  for (char c : ext)
    if (std::isalnum(static_cast<unsigned char>(c)) && clean.size() < 16) clean += c;
  std::string suffix = clean.empty() ? std::string() : "." + clean;
  std::string path = m_folder + "/dl_XXXXXX" + suffix;
  int fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

bool CRoUrlCache::Commit(const Entry& e) {
  if (!PlainName(e.file) || e.key.empty()) return false;
  IndexLock lock(m_folder);
  auto entries = ReadIndex();
  std::vector<Entry> keep;
  for (auto& old : entries) {
    if (old.key != e.key) {
      keep.push_back(std::move(old));
    } else if (old.file != e.file) {
      ::unlink(PathOf(old).c_str());
    }
  }
  keep.push_back(e);
  return WriteIndex(keep);
}
