#include "roSettingsUtil.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "RoSettingsHost.h"
#include "RoUserProperty.h"
#include "gdi/winicon.h"
#include "win/codepage.h"
#include "win/winfile.h"

void roDlgDtoStr(double value, CString* text) {
  if (text == nullptr) return;
  const CRoUserProperty* user = roGetUserProperty();
  int decimals = user->GetDialogFigure();
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  int keep = user->IsDialogDispFigure() ? user->GetDialogDispFigure() : 0;
  if (keep > decimals) keep = decimals;
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s(buf);
  const size_t dot = s.find('.');
  if (dot != std::string::npos) {
    size_t end = s.size();
    while (end > dot + 1 + static_cast<size_t>(keep) && s[end - 1] == '0') --end;
    if (end == dot + 1) end = dot;
    s.resize(end);
  }
  if (s == "-0") s = "0";
  *text = s.c_str();
}

int roDlgStrToD(const char* text, double* value) {
  if (text == nullptr || value == nullptr) return 0;
  std::string t(text);
  const size_t first = t.find_first_not_of(" \t");
  const size_t last = t.find_last_not_of(" \t");
  if (first == std::string::npos) return 0;
  t = t.substr(first, last - first + 1);
  // Plain decimal notation only (no hexadecimal, infinities or NaN).
  if (t.find_first_not_of("0123456789+-.eE") != std::string::npos) return 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return 0;
  *value = v;
  return 1;
}

int roGetDlgItemDouble(HWND dialog, int id, double* value) {
  CString text;
  if (!RoSettingsHost::Get().GetDlgItemText(dialog, id, &text)) return 0;
  return roDlgStrToD(text, value);
}

COLORREF* roGetCustomColorTbl(COLORREF color) {
  static COLORREF table[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                               0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  const COLORREF plain[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
  const COLORREF c = color & 0xFFFFFF;
  bool add = color == c;
  for (COLORREF p : plain) add = add && c != p;
  for (COLORREF t : table) add = add && t != c;
  if (add) {
    for (COLORREF& t : table)
      if (t == 0xFFFFFF) {
        t = c;
        break;
      }
  }
  return table;
}

int roGetLongPathName(const char* path, char* out, unsigned size) {
  if (path == nullptr || out == nullptr || size == 0) return 0;
  char buf[MAX_PATH * 4] = {};
  const DWORD n = GetLongPathNameA(path, buf, sizeof buf);
  if (n == 0 || n >= sizeof buf || n + 1 > size) return 0;
  std::memcpy(out, buf, n + 1);
  return static_cast<int>(n);
}

namespace {

// The value of key in the "[Desktop Entry]" group.
std::string DesktopValue(const std::string& file, const char* key) {
  std::ifstream in(file);
  std::string line;
  bool inGroup = false;
  const std::string prefix = std::string(key) + "=";
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    if (inGroup && line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
  }
  return std::string();
}

std::string UnescapeUrl(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      r.push_back(static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16)));
      i += 2;
    } else {
      r.push_back(s[i]);
    }
  }
  return r;
}

}  // namespace

int roGetShortcutTarget(const char* path, CString* target) {
  if (path == nullptr || *path == '\0' || target == nullptr) return 0;
  namespace fs = std::filesystem;
  const std::string os = brask::OsPath(path);
  std::error_code ec;
  std::string result;
  if (fs::is_symlink(os, ec)) {
    fs::path t = fs::read_symlink(os, ec);
    if (ec) return 0;
    if (t.is_relative()) t = fs::path(os).parent_path() / t;
    result = t.lexically_normal().string();
  } else {
    std::string ext = fs::path(os).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".desktop" || !fs::is_regular_file(os, ec)) return 0;
    const std::string type = DesktopValue(os, "Type");
    if (type == "Link") {
      const std::string url = DesktopValue(os, "URL");
      if (url.compare(0, 7, "file://") != 0) return 0;
      result = UnescapeUrl(url.substr(7));
    } else if (type == "Application") {
      const std::string exec = DesktopValue(os, "Exec");
      result = exec.substr(0, exec.find(' '));
    } else {
      return 0;
    }
    if (result.empty()) return 0;
  }
  *target = brask::ApiPath(result).c_str();
  return 1;
}

HCURSOR roCreateColorCursor(HICON base, COLORREF color, DWORD value) {
  brask::IconImage image;
  if (!brask::GetIconImage(base, &image)) return nullptr;
  for (size_t i = 0; i < image.colors.size(); ++i)
    if (!image.mask[i] && image.colors[i] == (value & 0xFFFFFF)) image.colors[i] = color & 0xFFFFFF;
  image.isIcon = FALSE;
  return brask::CreateIconFromImage(image);
}

HCURSOR roCreateTextCursor(HICON base, const char* text, DWORD flags, int x, int y, COLORREF textColor,
                           COLORREF backColor) {
  if (base == nullptr || text == nullptr) return nullptr;
  return RoSettingsHost::Get().CreateTextCursor(base, text, flags, x, y, textColor, backColor);
}

int roGetVirtualArea(RECT* rect) {
  if (rect == nullptr) return 0;
  *rect = RECT{0, 0, 0, 0};
  return RoSettingsHost::Get().GetVirtualArea(rect);
}
