#include "OcxRegistryImport.h"

#include <cstring>
#include <fstream>

#include "win/codepage.h"
#include "win/wincodec.h"
#include "win/winfile.h"
#include "win/winregmem.h"

namespace ostrel {

namespace {

constexpr char kUserSoftware[] = "[HKEY_CURRENT_USER\\Software";

// ASCII letters fold; a double-byte character must match byte for byte.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Whether text begins with prefix, without regard to the case of ASCII letters.
bool BeginsNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  const char* p = prefix.data();
  const char* end = p + prefix.size();
  const char* t = text.data();
  while (p < end) {
    const int n = brask::MbCharLen(p, end);
    if (n == 2) {
      if (p[0] != t[0] || p[1] != t[1]) return false;
    } else if (FoldAscii(*p) != FoldAscii(*t)) {
      return false;
    }
    p += n;
    t += n;
  }
  return true;
}

// The position of the first single-byte c at or after from; npos when none.
size_t FindSingle(const std::string& s, char c, size_t from) {
  const char* begin = s.data();
  const char* end = begin + s.size();
  for (const char* p = begin + from; p < end;) {
    const int n = brask::MbCharLen(p, end);
    if (n == 1 && *p == c) return size_t(p - begin);
    p += n;
  }
  return std::string::npos;
}

// A company or key name: no control character, no bracket, no empty part.
bool SafeKeyName(const char* name) {
  if (name == nullptr || *name == 0) return false;
  const std::string s(name);
  const char* end = s.data() + s.size();
  bool partEmpty = true;
  for (const char* p = s.data(); p < end;) {
    const int n = brask::MbCharLen(p, end);
    if (n == 1) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c == 0x7F || c == '[' || c == ']') return false;
      if (c == '\\') {
        if (partEmpty) return false;
        partEmpty = true;
        p += n;
        continue;
      }
    }
    partEmpty = false;
    p += n;
  }
  return !partEmpty;
}

// The file's text in code page 932: UTF-16LE after a byte-order mark, else as it stands.
std::string FileText(const char* data, size_t size) {
  if (size >= 2 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xFE) {
    std::u16string u;
    u.reserve((size - 2) / 2);
    for (size_t k = 2; k + 1 < size; k += 2)
      u.push_back(char16_t(static_cast<unsigned char>(data[k]) | (static_cast<unsigned char>(data[k + 1]) << 8)));
    return brask::Utf16ToMultiByte(932, u);
  }
  return std::string(data, size);
}

}  // namespace

int ReRootRegistryText(const char* data, size_t size, const char* company, const char* key, std::string* out) {
  out->clear();
  if (!SafeKeyName(company) || !SafeKeyName(key)) return kRegBadKey;
  const std::string text = data != nullptr ? FileText(data, size) : std::string();
  const std::string prefix(kUserSoftware);
  const std::string newRoot = prefix + "\\" + company + "\\" + key;
  std::string result = "REGEDIT4\n\n";
  bool haveRoot = false;
  bool skipping = false;
  std::string root;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= kRegLineBuffer) return kRegLongLine;
    if (line.empty() || line[0] != '[') {
      if (haveRoot && !skipping) result += line + "\n";
      continue;
    }
    const size_t first = FindSingle(line, '\\', 0);
    const size_t second = first == std::string::npos ? first : FindSingle(line, '\\', first + 1);
    if (second == std::string::npos) {
      // Neither this section nor its values belong to any key of ours.
      skipping = true;
      continue;
    }
    if (second != prefix.size() || !BeginsNoCase(line, prefix)) return kRegForeignRoot;
    const std::string rest = line.substr(second + 1);
    if (!haveRoot) {
      root = rest.substr(0, FindSingle(rest, ']', 0));
      haveRoot = true;
    }
    if (!BeginsNoCase(rest, root) || rest.size() == root.size() ||
        (rest[root.size()] != ']' && rest[root.size()] != '\\'))
      return kRegOtherRoot;
    skipping = false;
    result += newRoot + rest.substr(root.size()) + "\n";
  }
  *out = std::move(result);
  return kRegReRooted;
}

int ImportRegistryFile(const char* fileName, const char* company, const char* key) {
  if (fileName == nullptr || *fileName == 0) return kRegUnreadable;
  std::ifstream in(brask::OsPath(fileName), std::ios::binary);
  if (!in) return kRegUnreadable;
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  if (length <= 0 || size_t(length) > kRegFileLimit) return kRegUnreadable;
  in.seekg(0, std::ios::beg);
  std::string bytes(size_t(length), '\0');
  if (!in.read(bytes.data(), length)) return kRegUnreadable;
  std::string text;
  const int result = ReRootRegistryText(bytes.data(), bytes.size(), company, key, &text);
  if (result != kRegReRooted) return result;
  return brask::RegImportBytes(text) == ERROR_SUCCESS ? kRegReRooted : kRegNotImported;
}

bool DecodeOcxFileName(const char* name, std::string* out) {
  out->clear();
  if (name == nullptr) return true;
  if (std::strncmp(name, "?=", 2) != 0) {
    *out = name;
    return true;
  }
  const char* text = name + 2;
  const size_t length = std::strlen(text);
  if (length % 4 != 0) return false;
  size_t padding = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                          c == '/';
    if (c == '=' && i + 2 >= length) {
      ++padding;
    } else if (!alphabet || padding != 0) {
      return false;
    }
  }
  if (length / 4 * 3 - padding + 1 > kOcxNameBuffer) return false;
  const std::string decoded = brask::Base64DecodeGroups(text, length);
  *out = decoded.substr(0, decoded.find('\0'));
  return true;
}

}  // namespace ostrel
