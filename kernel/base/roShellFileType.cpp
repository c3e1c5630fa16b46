#include "base/roShellFileType.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/roStrHelper.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winreg.h"

namespace roShellFileType_detail {

constexpr DWORD kExtValueSize = 520;
constexpr LONG kCurVerSize = 260;
const char* const kVerbs[3] = {"open", "print", "printto"};
const char* const kDdeExec[3] = {"[open(\"%1\")]", "[print(\"%1\")]", "[printto(\"%1\",\"%2\",\"%3\",\"%4\")]"};

// The default value of a key of the classes root; false when it has none.
bool ReadValue(const CString& key, LONG size, CString* out) {
  std::vector<char> buf(size_t(size) + 1, 0);
  LONG n = size;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key, buf.data(), &n) != ERROR_SUCCESS) return false;
  *out = buf.data();
  return true;
}

bool WriteValue(const CString& key, const CString& value) {
  return RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, DWORD(value.GetLength())) == ERROR_SUCCESS;
}

// The program of a command line: the quoted text, or up to the first
// delimiter behind the first "."; trailing spaces removed.
CString ProgramOf(const CString& command) {
  const char* text = command;
  CString program;
  if (*text == '"') {
    const char* end = std::strchr(text + 1, '"');
    program = end ? CString(text + 1, int(end - text - 1)) : CString(text + 1);
  } else if (*text == '/') {
    // A POSIX path: "/" separates folders, the program ends at the first blank.
    int length = 0;
    const char* at = roStrToken(" ,\"%", text, &length, 0);
    program = CString(text, int(at - text));
  } else {
    const char* dot = std::strchr(text, '.');
    const char* from = dot ? dot : text;
    int length = 0;
    const char* at = roStrToken(" /,\"%", from, &length, 0);
    program = at ? CString(text, int(at - text)) : CString(text);
  }
  program.TrimRight(' ');
  return program;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

// $XDG_DATA_HOME or ~/.local/share; $XDG_CONFIG_HOME or ~/.config (OS paths).
// Empty when neither names an absolute folder: nothing is written then.
std::string UserFolder(const char* variable, const char* underHome) {
  const std::string d = Env(variable);
  if (!d.empty() && d[0] == '/') return d;
  const std::string home = Env("HOME");
  return !home.empty() && home[0] == '/' && home != "/" ? home + underHome : std::string();
}
std::string DataHome() { return UserFolder("XDG_DATA_HOME", "/.local/share"); }
std::string ConfigHome() { return UserFolder("XDG_CONFIG_HOME", "/.config"); }

// Only letters, digits and ".+-" stay in a freedesktop name.
std::string Sanitized(const char* id) {
  std::string out;
  for (const char* p = id; *p; ++p) {
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
    out += keep ? c : '-';
  }
  return out;
}

std::string XmlEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A desktop entry value: line breaks and backslashes escaped.
std::string EntryValue(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// The Windows command line as a desktop entry's Exec: the file argument
// ("%1", quoted or not) becomes the field code %f, added when missing.
std::string ExecLine(const std::string& command) {
  std::string out = command;
  bool placed = false;
  for (const char* arg : {"\"%1\"", "%1"}) {
    for (size_t at; (at = out.find(arg)) != std::string::npos;) {
      out.replace(at, std::strlen(arg), "%f");
      placed = true;
    }
  }
  out = EntryValue(out);
  // A per cent sign that is no field code is written doubled.
  std::string escaped;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '%' && !(i + 1 < out.size() && out[i + 1] == 'f')) escaped += '%';
    escaped += out[i];
  }
  return placed ? escaped : escaped + " %f";
}

// Writes a file through a temporary beside it; unchanged content is left alone.
bool WriteWhole(const std::string& path, const std::string& content) {
  if (path.empty() || path[0] != '/') return false;
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::stringstream old;
    old << in.rdbuf();
    if (old.str() == content) return true;
  }
  const size_t slash = path.rfind('/');
  std::string dir = path.substr(0, slash);
  // Folders are made one level at a time under the user's own folder.
  for (size_t at = 1; (at = dir.find('/', at)) != std::string::npos || at == std::string::npos;) {
    const std::string part = at == std::string::npos ? dir : dir.substr(0, at);
    CreateDirectoryA(brask::ApiPath(part).c_str(), nullptr);
    if (at == std::string::npos) break;
    ++at;
  }
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << content;
    if (!out.flush()) return false;
  }
  return MoveFileExA(brask::ApiPath(temp).c_str(), brask::ApiPath(path).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Sets (value non-empty) or removes the key of a section of an ini-style file.
bool SetIniKey(const std::string& path, const std::string& section, const std::string& key, const std::string& value) {
  std::vector<std::string> lines = ReadLines(path);
  const std::string head = "[" + section + "]";
  size_t begin = lines.size(), end = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == head) {
      begin = i;
      end = lines.size();
      for (size_t j = i + 1; j < lines.size(); ++j)
        if (!lines[j].empty() && lines[j][0] == '[') {
          end = j;
          break;
        }
      break;
    }
  }
  if (begin == lines.size()) {
    if (value.empty()) return true;
    if (!lines.empty() && !lines.back().empty()) lines.push_back("");
    lines.push_back(head);
    lines.push_back(key + "=" + value);
    return WriteWhole(path, Joined(lines));
  }
  for (size_t i = begin + 1; i < end; ++i) {
    if (lines[i].compare(0, key.size() + 1, key + "=") == 0) {
      if (value.empty()) lines.erase(lines.begin() + long(i));
      else lines[i] = key + "=" + value;
      return WriteWhole(path, Joined(lines));
    }
  }
  if (value.empty()) return true;
  size_t at = end;
  while (at > begin + 1 && lines[at - 1].empty()) --at;
  lines.insert(lines.begin() + long(at), key + "=" + value);
  return WriteWhole(path, Joined(lines));
}

std::string IniKey(const std::string& path, const std::string& section, const std::string& key) {
  bool inside = false;
  for (const std::string& line : ReadLines(path)) {
    if (!line.empty() && line[0] == '[') inside = line == "[" + section + "]";
    else if (inside && line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  }
  return std::string();
}

std::string PackagePath(const char* typeId) { return DataHome() + "/mime/packages/" + Sanitized(typeId) + ".xml"; }
std::string DesktopPath(const char* typeId) { return DataHome() + "/applications/" + Sanitized(typeId) + ".desktop"; }
std::string MimeOf(const char* typeId) { return "application/x-" + Sanitized(typeId); }

// The MIME type whose glob in the user's packages matches "*" + extension.
std::string MimeOfExtension(const std::string& extension) {
  const std::string dir = DataHome() + "/mime/packages/";
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(brask::ApiPath(dir + "*.xml").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string want = "*" + extension;
  for (char& c : want) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::string result;
  do {
    std::ifstream in(dir + brask::OsPath(found.cFileName));
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (text.find("<glob pattern=\"" + XmlEscaped(want) + "\"") == std::string::npos) continue;
    const size_t t = text.find("<mime-type type=\"");
    if (t == std::string::npos) continue;
    const size_t start = t + 17;
    result = text.substr(start, text.find('"', start) - start);
  } while (result.empty() && FindNextFileA(h, &found));
  FindClose(h);
  return result;
}

// The desktop's registration of an extension: its MIME type and, when the
// user's default application of that type is known, the application's entry
// with its name, program and icon file (code page 932).
struct DesktopType {
  CString mime;
  std::string entry;
  CString name, program, icon;
};

bool DesktopTypeOf(const char* extension, DesktopType* out) {
  const std::string mime = MimeOfExtension(brask::Cp932ToUtf8(extension));
  if (mime.empty()) return false;
  out->mime = brask::Utf8ToCp932(mime).c_str();
  const std::string desktop = IniKey(ConfigHome() + "/mimeapps.list", "Default Applications", mime);
  if (desktop.empty() || desktop.find('/') != std::string::npos) return true;
  out->entry = DataHome() + "/applications/" + desktop;
  out->name = brask::Utf8ToCp932(IniKey(out->entry, "Desktop Entry", "Name")).c_str();
  out->program = ProgramOf(brask::Utf8ToCp932(IniKey(out->entry, "Desktop Entry", "Exec")).c_str());
  const std::string icon = IniKey(out->entry, "Desktop Entry", "Icon");
  if (!icon.empty()) out->icon = brask::ApiPath(icon).c_str();
  return true;
}

}  // namespace roShellFileType_detail

namespace shelld = roShellFileType_detail;

CString roShellMimeType(const char* lpszTypeId) { return CString(shelld::MimeOf(lpszTypeId ? lpszTypeId : "").c_str()); }

CString roShellDesktopFile(const char* lpszTypeId) {
  return CString((shelld::Sanitized(lpszTypeId ? lpszTypeId : "") + ".desktop").c_str());
}

extern "C" int roRegisterShellFileTypes(const char* lpszCommand, const char* lpszTypeId, const char* lpszTypeName,
                                        const char* lpszExtension, const char* lpszIconFile, int nIconIndex) {
  using namespace roShellFileType_detail;
  if (lpszCommand == nullptr || lpszTypeId == nullptr || *lpszTypeId == 0 || lpszExtension == nullptr ||
      *lpszExtension == 0)
    return 0;
  const CString typeId = lpszTypeId;
  const CString typeName = lpszTypeName ? lpszTypeName : "";
  if (!WriteValue(typeId, typeName)) return 0;
  CString key, value;
  key.Format("%s\\DefaultIcon", lpszTypeId);
  value.Format(",%d", nIconIndex);
  if (!WriteValue(key, CString(lpszIconFile ? lpszIconFile : "") + value)) return 0;
  for (int i = 0; i < 3; ++i) {
    key.Format("%s\\shell\\%s\\%s", lpszTypeId, kVerbs[i], "ddeexec");
    if (!WriteValue(key, kDdeExec[i])) return 0;
  }
  const CString command = CString(lpszCommand) + " /dde";
  for (int i = 0; i < 3; ++i) {
    key.Format("%s\\shell\\%s\\%s", lpszTypeId, kVerbs[i], "command");
    if (!WriteValue(key, command)) return 0;
  }
  CString owner;
  const bool other = ReadValue(lpszExtension, kExtValueSize, &owner) && !owner.IsEmpty() && owner != typeId;
  if (!other && !WriteValue(lpszExtension, typeId)) return 0;

  // The desktop's form of the same registration, inside the user's own folders only.
  if (DataHome().empty() || ConfigHome().empty()) return 0;
  const std::string mime = MimeOf(lpszTypeId);
  const std::string name = brask::Cp932ToUtf8(std::string(typeName));
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + XmlEscaped(mime) + "\">\n"
      "    <comment>" + XmlEscaped(name) + "</comment>\n";
  if (!other) xml += "    <glob pattern=\"*" + XmlEscaped(brask::Cp932ToUtf8(lpszExtension)) + "\"/>\n";
  xml += "  </mime-type>\n</mime-info>\n";
  if (!WriteWhole(PackagePath(lpszTypeId), xml)) return 0;
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + EntryValue(name) +
                      "\nExec=" + ExecLine(brask::Cp932ToUtf8(command.GetString())) + "\nMimeType=" + mime + ";\n";
  if (lpszIconFile != nullptr && *lpszIconFile != 0)
    entry += "Icon=" + EntryValue(brask::OsPath(lpszIconFile)) + "\n";
  entry += "Terminal=false\nNoDisplay=true\n";
  if (!WriteWhole(DesktopPath(lpszTypeId), entry)) return 0;
  if (!other && !SetIniKey(ConfigHome() + "/mimeapps.list", "Default Applications", mime,
                           Sanitized(lpszTypeId) + ".desktop"))
    return 0;
  return 1;
}

extern "C" int roUnregisterShellFileTypes(const char* lpszTypeId, const char* lpszExtension) {
  using namespace roShellFileType_detail;
  if (lpszTypeId == nullptr || *lpszTypeId == 0) return 0;
  int ok = 1;
  CString owner;
  if (lpszExtension != nullptr && *lpszExtension != 0 && ReadValue(lpszExtension, kExtValueSize, &owner) &&
      owner == lpszTypeId && RegDeleteTreeA(HKEY_CLASSES_ROOT, lpszExtension) != ERROR_SUCCESS)
    ok = 0;
  const LSTATUS r = RegDeleteTreeA(HKEY_CLASSES_ROOT, lpszTypeId);
  if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) ok = 0;
  for (const std::string& path : {PackagePath(lpszTypeId), DesktopPath(lpszTypeId)}) {
    if (!DeleteFileA(brask::ApiPath(path).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND &&
        GetLastError() != ERROR_PATH_NOT_FOUND)
      ok = 0;
  }
  const std::string list = ConfigHome() + "/mimeapps.list";
  if (IniKey(list, "Default Applications", MimeOf(lpszTypeId)) == Sanitized(lpszTypeId) + ".desktop" &&
      !SetIniKey(list, "Default Applications", MimeOf(lpszTypeId), std::string()))
    ok = 0;
  return ok;
}

HICON roGetShellFileTypes(const char* lpszExtension, CString* pTypeId, CString* pTypeName, CString* pProgram,
                          CString* pIconFile, int* pIconIndex) {
  using namespace roShellFileType_detail;
  for (CString* s : {pTypeId, pTypeName, pProgram, pIconFile})
    if (s) s->Empty();
  if (pIconIndex) *pIconIndex = -1;
  if (lpszExtension == nullptr || *lpszExtension == 0) return nullptr;
  CString typeId;
  if (!ReadValue(lpszExtension, kExtValueSize, &typeId) || typeId.IsEmpty()) {
    // Not in the classes root: the desktop's own registration of the extension.
    DesktopType desk;
    if (!DesktopTypeOf(lpszExtension, &desk)) return nullptr;
    if (pTypeId) *pTypeId = desk.mime;
    if (desk.entry.empty()) return nullptr;
    if (pTypeName) *pTypeName = desk.name;
    if (pProgram) *pProgram = desk.program;
    if (desk.icon.IsEmpty()) return nullptr;
    if (pIconFile) *pIconFile = desk.icon;
    if (pIconIndex) *pIconIndex = 0;
    return ExtractIconA(nullptr, desk.icon, 0);
  }
  if (pTypeId) *pTypeId = typeId;
  if (pTypeName) ReadValue(typeId, kExtValueSize, pTypeName);
  CString command;
  if (pProgram) {
    CString id = typeId;
    for (int pass = 0; pass < 2; ++pass) {
      CString key;
      key.Format("%s\\shell\\open\\command", static_cast<const char*>(id));
      command.Empty();
      ReadValue(key, kExtValueSize, &command);
      *pProgram = ProgramOf(command);
      if (!pProgram->IsEmpty() || pass == 1) break;
      CString curVer;
      if (!ReadValue(id + "\\CurVer", kCurVerSize, &curVer) || curVer.IsEmpty()) break;
      id = curVer;
    }
  }
  CString icon;
  ReadValue(typeId + "\\DefaultIcon", kExtValueSize, &icon);
  if (!icon.IsEmpty()) {
    const int comma = icon.Find(',', 1);
    if (comma < 0) return nullptr;
    CString file = icon.Left(comma);
    file.TrimRight(' ');
    const int index = std::atoi(static_cast<const char*>(icon) + comma + 1);
    if (pIconFile) *pIconFile = file;
    if (pIconIndex) *pIconIndex = index;
    if (HICON h = ExtractIconA(nullptr, file, UINT(index < 0 ? 0 : index))) return h;
  }
  // The desktop's icon and name of a file of that extension, as the shell
  // answers for a type that has an open command.
  DesktopType desk;
  if (command.IsEmpty() || !DesktopTypeOf(lpszExtension, &desk) || desk.entry.empty()) return nullptr;
  if (pTypeName && pTypeName->IsEmpty()) *pTypeName = desk.name;
  return desk.icon.IsEmpty() ? nullptr : ExtractIconA(nullptr, desk.icon, 0);
}
