// Registry files: export and import of the REGEDIT4 and version 5.00 text forms.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "win/codepage.h"
#include "win/winreg.h"
#include "win/winregmem.h"

namespace winregfile_detail {

const char* const kHeader4 = "REGEDIT4";
const char* const kHeader5 = "Windows Registry Editor Version 5.00";

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

struct RootName {
  const char* name;
  HKEY key;
};
const RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}, {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_USERS", HKEY_USERS},
    {"HKCR", HKEY_CLASSES_ROOT}, {"HKCU", HKEY_CURRENT_USER}, {"HKLM", HKEY_LOCAL_MACHINE}, {"HKU", HKEY_USERS},
};

// Quotes a code page 932 text, escaping single-byte "\" and '"'.
std::string Quote(const std::string& s) {
  std::string r = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = (unsigned char)s[i];
    if (IsLead(c) && i + 1 < s.size()) {
      r += s[i];
      r += s[++i];
      continue;
    }
    if (c == '\\' || c == '"') r += '\\';
    r += s[i];
  }
  return r + "\"";
}

std::string U16Bytes(const std::u16string& u) {
  std::string r;
  for (char16_t c : u) {
    r += (char)(c & 0xFF);
    r += (char)(c >> 8);
  }
  return r;
}

void AppendHex(std::string* line, std::string* out, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    char b[4];
    std::snprintf(b, sizeof b, "%02x", (unsigned char)bytes[i]);
    *line += b;
    if (i + 1 < bytes.size()) {
      *line += ',';
      if (line->size() > 76) {
        *out += *line + "\\\r\n";
        *line = "  ";
      }
    }
  }
}

bool PlainString(const std::string& data) {
  if (data.empty() || data.back() != '\0') return false;
  for (size_t i = 0; i + 1 < data.size(); ++i)
    if (data[i] == '\0' || data[i] == '\r' || data[i] == '\n') return false;
  return true;
}

std::string ValueLine(const std::string& name, DWORD type, const std::string& data, bool v5) {
  std::string line = name.empty() ? "@=" : Quote(name) + "=";
  std::string out;
  if (type == REG_SZ && PlainString(data)) return line + Quote(data.substr(0, data.size() - 1)) + "\r\n";
  if (type == REG_DWORD && data.size() == 4) {
    DWORD v = (DWORD)(unsigned char)data[0] | (DWORD)(unsigned char)data[1] << 8 |
              (DWORD)(unsigned char)data[2] << 16 | (DWORD)(unsigned char)data[3] << 24;
    char b[20];
    std::snprintf(b, sizeof b, "dword:%08x", (unsigned)v);
    return line + b + "\r\n";
  }
  std::string bytes = data;
  if (type == REG_BINARY) {
    line += "hex:";
  } else {
    char b[20];
    std::snprintf(b, sizeof b, "hex(%x):", (unsigned)type);
    line += b;
    if (v5 && (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ))
      bytes = U16Bytes(brask::MultiByteToUtf16(932, data));
  }
  AppendHex(&line, &out, bytes);
  return out + line + "\r\n";
}

LSTATUS ExportKey(HKEY h, const std::string& fullName, bool v5, std::string* out) {
  *out += "[" + fullName + "]\r\n";
  DWORD nValues = 0, maxName = 0, maxData = 0, nKeys = 0, maxKey = 0;
  LSTATUS e = RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &nKeys, &maxKey, nullptr, &nValues, &maxName, &maxData,
                               nullptr, nullptr);
  if (e != ERROR_SUCCESS) return e;
  std::vector<char> name(maxName + 1);
  std::string data(maxData, '\0');
  for (DWORD i = 0;; ++i) {
    DWORD cch = (DWORD)name.size(), cb = (DWORD)data.size(), type = 0;
    e = RegEnumValueA(h, i, name.data(), &cch, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &cb);
    if (e == ERROR_NO_MORE_ITEMS) break;
    if (e != ERROR_SUCCESS) return e;
    *out += ValueLine(std::string(name.data(), cch), type, data.substr(0, cb), v5);
  }
  *out += "\r\n";
  std::vector<char> key(maxKey + 1);
  for (DWORD i = 0;; ++i) {
    DWORD cch = (DWORD)key.size();
    e = RegEnumKeyExA(h, i, key.data(), &cch, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_NO_MORE_ITEMS) break;
    if (e != ERROR_SUCCESS) return e;
    std::string sub(key.data(), cch);
    HKEY child;
    e = RegOpenKeyExA(h, sub.c_str(), 0, KEY_READ, &child);
    if (e != ERROR_SUCCESS) return e;
    e = ExportKey(child, fullName + "\\" + sub, v5, out);
    RegCloseKey(child);
    if (e != ERROR_SUCCESS) return e;
  }
  return ERROR_SUCCESS;
}

// Writes the file under a temporary name beside it, then renames it over the target.
LSTATUS WriteWhole(const std::string& osPath, const std::string& bytes) {
  std::string tmpl = osPath + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return (LSTATUS)brask::ErrnoToWin32(errno);
  size_t off = 0;
  while (off < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      int err = errno;
      ::close(fd);
      ::unlink(name.data());
      return (LSTATUS)brask::ErrnoToWin32(err);
    }
    off += (size_t)w;
  }
  ::fchmod(fd, 0644);
  if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(name.data(), osPath.c_str()) != 0) {
    int err = errno;
    ::unlink(name.data());
    return (LSTATUS)brask::ErrnoToWin32(err);
  }
  return ERROR_SUCCESS;
}

enum OpKind { kCreateKey, kDeleteKey, kSetValue, kDeleteValue };
struct Op {
  OpKind kind;
  HKEY root;
  std::string path;
  std::string name;
  DWORD type = 0;
  std::string data;
};

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// Reads a quoted text at s[*i] (the opening quote); false when unterminated.
bool ParseQuoted(const std::string& s, size_t* i, std::string* out) {
  if (*i >= s.size() || s[*i] != '"') return false;
  out->clear();
  for (size_t p = *i + 1; p < s.size(); ++p) {
    unsigned char c = (unsigned char)s[p];
    if (IsLead(c) && p + 1 < s.size()) {
      *out += s[p];
      *out += s[++p];
      continue;
    }
    if (c == '\\' && p + 1 < s.size()) {
      char n = s[++p];
      if (n != '\\' && n != '"') *out += '\\';
      *out += n;
      continue;
    }
    if (c == '"') {
      *i = p + 1;
      return true;
    }
    *out += s[p];
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexBytes(const std::string& s, std::string* out) {
  out->clear();
  size_t i = 0;
  auto skipWs = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  };
  skipWs();
  if (i == s.size()) return true;
  for (;;) {
    skipWs();
    int v = 0, n = 0;
    while (i < s.size() && HexDigit(s[i]) >= 0 && n < 2) {
      v = v * 16 + HexDigit(s[i++]);
      ++n;
    }
    if (n == 0) return false;
    out->push_back((char)v);
    skipWs();
    if (i == s.size()) return true;
    if (s[i] != ',') return false;
    ++i;
    skipWs();
    if (i == s.size()) return true;  // a trailing comma
  }
}

bool ParseValue(const std::string& line, bool v5, Op* op) {
  size_t i = 0;
  if (line[0] == '@') {
    op->name.clear();
    i = 1;
  } else if (!ParseQuoted(line, &i, &op->name)) {
    return false;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size() || line[i] != '=') return false;
  ++i;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::string rest = line.substr(i);
  if (rest == "-") {
    op->kind = kDeleteValue;
    return true;
  }
  op->kind = kSetValue;
  if (!rest.empty() && rest[0] == '"') {
    size_t j = 0;
    std::string text;
    if (!ParseQuoted(rest, &j, &text) || !Trim(rest.substr(j)).empty()) return false;
    op->type = REG_SZ;
    op->data = text + '\0';
    return true;
  }
  if (rest.compare(0, 6, "dword:") == 0) {
    std::string hex = Trim(rest.substr(6));
    if (hex.empty() || hex.size() > 8) return false;
    DWORD v = 0;
    for (char c : hex) {
      if (HexDigit(c) < 0) return false;
      v = v * 16 + (DWORD)HexDigit(c);
    }
    op->type = REG_DWORD;
    op->data.assign(reinterpret_cast<const char*>(&v), 4);
    return true;
  }
  if (rest.compare(0, 3, "hex") != 0) return false;
  size_t j = 3;
  op->type = REG_BINARY;
  if (j < rest.size() && rest[j] == '(') {
    size_t close = rest.find(')', j);
    if (close == std::string::npos || close == j + 1) return false;
    DWORD t = 0;
    for (size_t k = j + 1; k < close; ++k) {
      if (HexDigit(rest[k]) < 0 || close - j > 9) return false;
      t = t * 16 + (DWORD)HexDigit(rest[k]);
    }
    op->type = t;
    j = close + 1;
  }
  if (j >= rest.size() || rest[j] != ':') return false;
  if (!ParseHexBytes(rest.substr(j + 1), &op->data)) return false;
  if (v5 && (op->type == REG_SZ || op->type == REG_EXPAND_SZ || op->type == REG_MULTI_SZ)) {
    if (op->data.size() % 2 != 0) return false;
    std::u16string u;
    for (size_t k = 0; k < op->data.size(); k += 2)
      u.push_back((char16_t)((unsigned char)op->data[k] | ((unsigned char)op->data[k + 1] << 8)));
    op->data = brask::Utf16ToMultiByte(932, u);
  }
  return true;
}

bool ParseSection(const std::string& line, Op* op) {
  size_t close = line.rfind(']');
  if (close == std::string::npos) return false;
  std::string body = line.substr(1, close - 1);
  op->kind = kCreateKey;
  if (!body.empty() && body[0] == '-') {
    op->kind = kDeleteKey;
    body.erase(0, 1);
  }
  size_t slash = body.find('\\');
  std::string root = body.substr(0, slash);
  op->path = slash == std::string::npos ? std::string() : body.substr(slash + 1);
  for (const auto& r : kRoots) {
    if (strcasecmp(root.c_str(), r.name) == 0) {
      op->root = r.key;
      return true;
    }
  }
  return false;
}

LSTATUS Apply(const Op& op) {
  if (op.kind == kDeleteKey) {
    if (op.path.empty()) return ERROR_ACCESS_DENIED;
    LSTATUS e = RegDeleteTreeA(op.root, op.path.c_str());
    return e == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : e;
  }
  HKEY h;
  LSTATUS e = RegCreateKeyExA(op.root, op.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  if (e != ERROR_SUCCESS) return e;
  if (op.kind == kSetValue) {
    e = RegSetValueExA(h, op.name.c_str(), 0, op.type, reinterpret_cast<const BYTE*>(op.data.data()),
                       (DWORD)op.data.size());
  } else if (op.kind == kDeleteValue) {
    e = RegDeleteValueA(h, op.name.c_str());
    if (e == ERROR_FILE_NOT_FOUND) e = ERROR_SUCCESS;
  }
  RegCloseKey(h);
  return e;
}

}  // namespace winregfile_detail

namespace brask {

LSTATUS RegExportKey(HKEY hKey, LPCSTR subKey, LPCSTR fileName, RegFileFormat format) {
  using namespace winregfile_detail;
  if (!fileName || (format != kRegEdit4 && format != kRegEdit5)) return ERROR_INVALID_PARAMETER;
  HKEY h;
  LSTATUS e = RegOpenKeyExA(hKey, subKey ? subKey : "", 0, KEY_READ, &h);
  if (e != ERROR_SUCCESS) return e;
  std::string fullName;
  e = RegKeyFullName(h, &fullName);
  bool v5 = format == kRegEdit5;
  std::string text = std::string(v5 ? kHeader5 : kHeader4) + "\r\n\r\n";
  if (e == ERROR_SUCCESS) e = ExportKey(h, fullName, v5, &text);
  RegCloseKey(h);
  if (e != ERROR_SUCCESS) return e;
  std::string bytes = v5 ? "\xFF\xFE" + U16Bytes(MultiByteToUtf16(932, text)) : text;
  return WriteWhole(OsPath(fileName), bytes);
}

LSTATUS RegImportFile(LPCSTR fileName) {
  using namespace winregfile_detail;
  if (!fileName) return ERROR_INVALID_PARAMETER;
  std::string raw;
  {
    int fd = ::open(OsPath(fileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return (LSTATUS)(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrnoToWin32(errno));
    char buf[65536];
    ssize_t r;
    while ((r = ::read(fd, buf, sizeof buf)) > 0) raw.append(buf, (size_t)r);
    ::close(fd);
    if (r < 0) return ERROR_READ_FAULT;
  }
  return RegImportBytes(raw);
}

LSTATUS RegImportBytes(const std::string& raw) {
  using namespace winregfile_detail;
  std::string text;
  if (raw.size() >= 2 && (unsigned char)raw[0] == 0xFF && (unsigned char)raw[1] == 0xFE) {
    std::u16string u;
    for (size_t k = 2; k + 1 < raw.size(); k += 2)
      u.push_back((char16_t)((unsigned char)raw[k] | ((unsigned char)raw[k + 1] << 8)));
    text = Utf16ToMultiByte(932, u);
  } else if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text = Utf8ToCp932(std::string_view(raw).substr(3));
  } else {
    text = raw;
  }
  std::vector<std::string> lines;
  {
    size_t i = 0;
    while (i <= text.size()) {
      size_t j = text.find('\n', i);
      if (j == std::string::npos) j = text.size();
      lines.push_back(text.substr(i, j - i));
      i = j + 1;
    }
  }
  size_t li = 0;
  while (li < lines.size() && Trim(lines[li]).empty()) ++li;
  if (li == lines.size()) return ERROR_BADDB;
  std::string header = Trim(lines[li++]);
  bool v5;
  if (header == kHeader5)
    v5 = true;
  else if (header == kHeader4)
    v5 = false;
  else
    return ERROR_BADDB;

  std::vector<Op> ops;
  bool inSection = false, sectionDeleted = false;
  Op section;
  for (; li < lines.size(); ++li) {
    std::string line = Trim(lines[li]);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (!ParseSection(line, &section)) return ERROR_INVALID_DATA;
      ops.push_back(section);
      inSection = true;
      sectionDeleted = section.kind == kDeleteKey;
      continue;
    }
    // Hex data continues on following lines after a final "\".
    while (line.size() > 1 && line.back() == '\\' && line.find("=hex") != std::string::npos &&
           li + 1 < lines.size()) {
      line.pop_back();
      line += Trim(lines[++li]);
    }
    if (!inSection || sectionDeleted) return ERROR_INVALID_DATA;
    Op op;
    op.root = section.root;
    op.path = section.path;
    if (!ParseValue(line, v5, &op)) return ERROR_INVALID_DATA;
    ops.push_back(op);
  }
  for (const Op& op : ops) {
    LSTATUS e = Apply(op);
    if (e != ERROR_SUCCESS) return e;
  }
  return ERROR_SUCCESS;
}

}  // namespace brask
