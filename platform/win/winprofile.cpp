#include "win/winprofile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win/winfile.h"
#include "win/winreg.h"

namespace winprofile_detail {

struct Ini {
  std::vector<std::string> lines;
  std::string eol = "\r\n";
};

std::string OsFile(LPCSTR name) {
  std::string p = brask::OsPath(name);
  if (p.find('/') == std::string::npos) p = brask::RegistryFolder() + "/" + p;
  return p;
}

bool Load(const std::string& path, Ini* ini) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  char buf[65536];
  ssize_t r;
  while ((r = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, (size_t)r);
  ::close(fd);
  size_t nl = text.find('\n');
  ini->eol = (nl != std::string::npos && nl > 0 && text[nl - 1] == '\r') || nl == std::string::npos ? "\r\n" : "\n";
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string line = text.substr(i, j - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ini->lines.push_back(line);
    i = j + 1;
  }
  return true;
}

bool Save(const std::string& path, const Ini& ini) {
  std::string text;
  for (const auto& l : ini.lines) text += l + ini.eol;
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) ::mkdir(path.substr(0, slash).c_str(), 0700);
  std::string tmp = path + ".XXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    brask::SetLastErrorFromErrno();
    return false;
  }
  struct stat st;
  ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644);
  size_t off = 0;
  bool ok = true;
  while (ok && off < text.size()) {
    ssize_t w = ::write(fd, text.data() + off, text.size() - off);
    if (w < 0 && errno == EINTR) continue;
    ok = w >= 0;
    if (ok) off += (size_t)w;
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(name.data(), path.c_str()) == 0;
  if (!ok) {
    brask::SetLastErrorFromErrno();
    ::unlink(name.data());
  }
  return ok;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// The section name of a header line; false for other lines.
bool Header(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  *name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

bool KeyLine(const std::string& line, std::string* key, std::string* value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  *key = Trim(t.substr(0, eq));
  *value = eq == std::string::npos ? std::string() : Trim(t.substr(eq + 1));
  if (value->size() >= 2 && ((value->front() == '"' && value->back() == '"') ||
                             (value->front() == '\'' && value->back() == '\'')))
    *value = value->substr(1, value->size() - 2);
  return true;
}

// Lines [begin, end) of the section's body; begin is the header's index + 1. False when absent.
bool FindSection(const Ini& ini, const std::string& section, size_t* begin, size_t* end) {
  std::string name;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    if (Header(ini.lines[i], &name) && strcasecmp(name.c_str(), section.c_str()) == 0) {
      size_t j = i + 1;
      while (j < ini.lines.size() && !Header(ini.lines[j], &name)) ++j;
      *begin = i + 1;
      *end = j;
      return true;
    }
  }
  return false;
}

DWORD CopyString(const std::string& s, LPSTR buf, DWORD size) {
  if (!buf || size == 0) return 0;
  size_t n = s.size() < size - 1 ? s.size() : size - 1;
  std::memcpy(buf, s.data(), n);
  buf[n] = '\0';
  return (DWORD)n;
}

// A list of NUL-terminated items ending in a second NUL, cut to the buffer.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buf, DWORD size) {
  if (!buf || size == 0) return 0;
  if (size == 1) {
    buf[0] = '\0';
    return 0;
  }
  std::string all;
  for (const auto& i : items) all += i + '\0';
  if (all.size() + 1 <= size) {
    std::memcpy(buf, all.data(), all.size());
    buf[all.size()] = '\0';
    if (all.empty()) buf[1 < size ? 1 : 0] = '\0';
    return (DWORD)all.size();
  }
  std::memcpy(buf, all.data(), size - 2);
  buf[size - 2] = '\0';
  buf[size - 1] = '\0';
  return size - 2;
}

std::string WinIni() { return brask::ApiPath(brask::RegistryFolder() + "/win.ini"); }

}  // namespace winprofile_detail

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, DWORD size, LPCSTR file) {
  using namespace winprofile_detail;
  if (!file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Ini ini;
  bool loaded = Load(OsFile(file), &ini);
  if (!section) {
    std::vector<std::string> names;
    std::string n;
    for (const auto& l : ini.lines)
      if (Header(l, &n)) names.push_back(n);
    return CopyList(names, buf, size);
  }
  size_t b = 0, e = 0;
  bool found = loaded && FindSection(ini, section, &b, &e);
  if (!key) {
    std::vector<std::string> keys;
    std::string k, v;
    for (size_t i = b; found && i < e; ++i)
      if (KeyLine(ini.lines[i], &k, &v)) keys.push_back(k);
    return CopyList(keys, buf, size);
  }
  std::string k, v;
  for (size_t i = b; found && i < e; ++i)
    if (KeyLine(ini.lines[i], &k, &v) && strcasecmp(k.c_str(), key) == 0) return CopyString(v, buf, size);
  std::string d = def ? def : "";
  while (!d.empty() && d.back() == ' ') d.pop_back();
  SetLastError(ERROR_FILE_NOT_FOUND);
  return CopyString(d, buf, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT def, LPCSTR file) {
  char buf[64];
  if (!section || !key) return (UINT)def;
  DWORD n = GetPrivateProfileStringA(section, key, "\x01", buf, sizeof buf, file);
  if (n == 1 && buf[0] == '\x01') return (UINT)def;
  return (UINT)std::strtol(buf, nullptr, 10);
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buf, DWORD size, LPCSTR file) {
  using namespace winprofile_detail;
  if (!section || !file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Ini ini;
  std::vector<std::string> lines;
  size_t b, e;
  if (Load(OsFile(file), &ini) && FindSection(ini, section, &b, &e)) {
    for (size_t i = b; i < e; ++i) {
      std::string t = Trim(ini.lines[i]);
      if (!t.empty()) lines.push_back(t);
    }
  }
  return CopyList(lines, buf, size);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  using namespace winprofile_detail;
  if (!section || !file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = OsFile(file);
  Ini ini;
  Load(path, &ini);
  size_t b, e;
  bool found = FindSection(ini, section, &b, &e);
  if (!key) {
    if (!found) return TRUE;
    ini.lines.erase(ini.lines.begin() + (long)(b - 1), ini.lines.begin() + (long)e);
    return Save(path, ini) ? TRUE : FALSE;
  }
  if (!found) {
    if (!value) return TRUE;
    ini.lines.push_back(std::string("[") + section + "]");
    b = e = ini.lines.size();
  }
  std::string k, v;
  for (size_t i = b; i < e; ++i) {
    if (KeyLine(ini.lines[i], &k, &v) && strcasecmp(k.c_str(), key) == 0) {
      if (value)
        ini.lines[i] = k + "=" + value;
      else
        ini.lines.erase(ini.lines.begin() + (long)i);
      return Save(path, ini) ? TRUE : FALSE;
    }
  }
  if (!value) return TRUE;
  // New keys go after the section's last non-empty line.
  size_t at = e;
  while (at > b && Trim(ini.lines[at - 1]).empty()) --at;
  ini.lines.insert(ini.lines.begin() + (long)at, std::string(key) + "=" + value);
  return Save(path, ini) ? TRUE : FALSE;
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR list, LPCSTR file) {
  using namespace winprofile_detail;
  if (!section || !file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = OsFile(file);
  Ini ini;
  Load(path, &ini);
  std::vector<std::string> body;
  for (const char* p = list; p && *p; p += std::strlen(p) + 1) body.emplace_back(p);
  size_t b, e;
  bool found = FindSection(ini, section, &b, &e);
  if (body.empty()) {
    if (!found) return TRUE;
    ini.lines.erase(ini.lines.begin() + (long)(b - 1), ini.lines.begin() + (long)e);
  } else if (found) {
    ini.lines.erase(ini.lines.begin() + (long)b, ini.lines.begin() + (long)e);
    ini.lines.insert(ini.lines.begin() + (long)b, body.begin(), body.end());
  } else {
    ini.lines.push_back(std::string("[") + section + "]");
    ini.lines.insert(ini.lines.end(), body.begin(), body.end());
  }
  return Save(path, ini) ? TRUE : FALSE;
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, DWORD size) {
  return GetPrivateProfileStringA(section, key, def, buf, size, winprofile_detail::WinIni().c_str());
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT def) {
  return GetPrivateProfileIntA(section, key, def, winprofile_detail::WinIni().c_str());
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileStringA(section, key, value, winprofile_detail::WinIni().c_str());
}
