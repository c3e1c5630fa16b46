// rescomp: compiles a library's resource scripts (res/*.rc, UTF-8) into a C++
// source holding the library's resource table (see platform/win/resformat.h).
//
//   rescomp <module-name> <output.cpp> <depfile> <input.rc>...
//
// Script syntax (a subset of the Windows resource-script form):
//
//   // comment        /* comment */
//   STRINGTABLE [flags] { 5010 "度"  5011, "a\tb" "joined" }     (BEGIN/END also work)
//   <name|id> BITMAP [flags] "file.bmp"     packed DIB (the file header is dropped)
//   <name|id> RCDATA [flags] "file"         raw bytes
//   <name|id> CURSOR [flags] "file.cur"     a cursor group and one cursor per image
//   <name|id> ICON [flags] "file.ico"       an icon group and one icon per image
//   <name|id> <number|NAME> [flags] "file"  raw bytes under a user type
//
// String escapes: \n \t \r \0 \" \\ and "" for a quote. Strings are stored as
// UTF-16 in blocks of 16 (block id/16+1, entry id%16, each entry a 16-bit count
// then the characters), the layout the string loader walks. A cursor or icon
// file becomes, as in the Windows form, one image resource per image of the
// file (numbered from 1 in the module, a cursor's image led by its hot spot)
// and a group resource under the name that lists them. Menus, dialogs and
// accelerators are recognised and refused until they are needed.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kRtCursor = 1;
constexpr uint16_t kRtBitmap = 2;
constexpr uint16_t kRtIcon = 3;
constexpr uint16_t kRtString = 6;
constexpr uint16_t kRtGroupCursor = 12;
constexpr uint16_t kRtGroupIcon = 14;
constexpr uint16_t kRtRcData = 10;
constexpr uint16_t kRtHtml = 23;

struct Error {
  std::string message;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  std::ostringstream os;
  os << file << ":" << line << ": error: " << what;
  throw Error{os.str()};
}

enum class Tok { End, Ident, Number, String, LBrace, RBrace, Comma };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // identifier (as written), decoded string bytes (UTF-8)
  uint32_t number = 0;
  int line = 0;
};

class Lexer {
 public:
  Lexer(std::string file, std::string src) : file_(std::move(file)), src_(std::move(src)) {
    if (src_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
  }

  Token Peek() {
    if (!peeked_) {
      peek_ = Lex();
      peeked_ = true;
    }
    return peek_;
  }

  Token Next() {
    if (peeked_) {
      peeked_ = false;
      return peek_;
    }
    return Lex();
  }

  const std::string& file() const { return file_; }

 private:
  Token Lex() {
    SkipSpace();
    Token t;
    t.line = line_;
    if (pos_ >= src_.size()) return t;
    char c = src_[pos_];
    if (c == '{') { ++pos_; t.kind = Tok::LBrace; return t; }
    if (c == '}') { ++pos_; t.kind = Tok::RBrace; return t; }
    if (c == ',') { ++pos_; t.kind = Tok::Comma; return t; }
    if (c == '"') { t.kind = Tok::String; t.text = ReadString(); return t; }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      t.kind = Tok::Number;
      t.number = ReadNumber();
      return t;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t b = pos_;
      while (pos_ < src_.size() && (std::isalnum(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '_')) ++pos_;
      t.kind = Tok::Ident;
      t.text = src_.substr(b, pos_ - b);
      return t;
    }
    if (c == '#') Fail(file_, line_, "preprocessor directives are not supported");
    Fail(file_, line_, std::string("unexpected character '") + c + "'");
  }

  void SkipSpace() {
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      if (c == '\n') { ++line_; ++pos_; continue; }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') { ++pos_; continue; }
      if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
        while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
        continue;
      }
      if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
        int start = line_;
        pos_ += 2;
        while (pos_ + 1 < src_.size() && !(src_[pos_] == '*' && src_[pos_ + 1] == '/')) {
          if (src_[pos_] == '\n') ++line_;
          ++pos_;
        }
        if (pos_ + 1 >= src_.size()) Fail(file_, start, "unterminated comment");
        pos_ += 2;
        continue;
      }
      break;
    }
  }

  uint32_t ReadNumber() {
    size_t b = pos_;
    int base = 10;
    if (src_[pos_] == '0' && pos_ + 1 < src_.size() && (src_[pos_ + 1] == 'x' || src_[pos_ + 1] == 'X')) {
      base = 16;
      pos_ += 2;
    }
    size_t digits = pos_;
    uint64_t v = 0;
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      v = v * base + d;
      if (v > 0xFFFFFFFFu) Fail(file_, line_, "number too large");
      ++pos_;
    }
    if (pos_ == digits) Fail(file_, line_, "bad number");
    // rc accepts an L suffix on numbers.
    if (pos_ < src_.size() && (src_[pos_] == 'L' || src_[pos_] == 'l')) ++pos_;
    if (pos_ < src_.size() && (std::isalnum(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '_'))
      Fail(file_, line_, "bad number '" + src_.substr(b, pos_ - b + 1) + "'");
    return static_cast<uint32_t>(v);
  }

  std::string ReadString() {
    int start = line_;
    ++pos_;  // opening quote
    std::string out;
    for (;;) {
      if (pos_ >= src_.size() || src_[pos_] == '\n') Fail(file_, start, "unterminated string");
      char c = src_[pos_++];
      if (c == '"') {
        if (pos_ < src_.size() && src_[pos_] == '"') {  // "" is a quote
          out += '"';
          ++pos_;
          continue;
        }
        return out;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= src_.size()) Fail(file_, start, "unterminated string");
      char e = src_[pos_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '0': out += '\0'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        default: Fail(file_, line_, std::string("unknown escape '\\") + e + "'");
      }
    }
  }

  std::string file_;
  std::string src_;
  size_t pos_ = 0;
  int line_ = 1;
  Token peek_;
  bool peeked_ = false;
};

// UTF-8 to UTF-16; refuses malformed input (overlong forms, surrogates, truncation).
bool Utf8ToUtf16(const std::string& s, std::u16string& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int n;
    if (c < 0x80) { cp = c; n = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 3; }
    else return false;
    if (i + n >= s.size()) return false;  // truncated sequence
    for (int k = 1; k <= n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += n + 1;
  }
  return true;
}

struct Resource {
  uint16_t typeId = 0;
  std::string typeName;
  uint16_t nameId = 0;
  std::string name;
  std::vector<unsigned char> data;
  std::string origin;  // file:line, for duplicate reports

  std::string Key() const {
    std::string k = typeId ? "#" + std::to_string(typeId) : typeName;
    k += '\x01';
    k += nameId ? "#" + std::to_string(nameId) : name;
    return k;
  }
};

struct Compiler {
  std::map<uint32_t, std::u16string> strings;
  std::map<uint32_t, std::string> stringOrigin;
  std::vector<Resource> resources;
  std::set<std::string> dependencies;
  uint16_t nextCursorId = 0, nextIconId = 0;  // the images of cursor and icon groups

  static bool IsMemoryFlag(const std::string& id) {
    static const char* const kFlags[] = {"DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE",
                                         "FIXED",       "PURE",    "IMPURE"};
    for (const char* f : kFlags)
      if (id == f) return true;
    return false;
  }

  static std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }

  static std::string DirOf(const std::string& path) {
    size_t p = path.find_last_of('/');
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
  }

  void ParseStringTable(Lexer& lx) {
    Token t = lx.Next();
    while (t.kind == Tok::Ident && IsMemoryFlag(t.text)) t = lx.Next();
    bool braces = t.kind == Tok::LBrace;
    if (!braces && !(t.kind == Tok::Ident && t.text == "BEGIN"))
      Fail(lx.file(), t.line, "expected '{' or BEGIN after STRINGTABLE");
    for (;;) {
      t = lx.Next();
      if (braces && t.kind == Tok::RBrace) return;
      if (!braces && t.kind == Tok::Ident && t.text == "END") return;
      if (t.kind == Tok::End) Fail(lx.file(), t.line, "STRINGTABLE is not closed");
      if (t.kind != Tok::Number) Fail(lx.file(), t.line, "expected a string id");
      if (t.number > 0xFFFF) Fail(lx.file(), t.line, "string id above 65535");
      uint32_t id = t.number;
      Token s = lx.Next();
      if (s.kind == Tok::Comma) s = lx.Next();
      if (s.kind != Tok::String) Fail(lx.file(), s.line, "expected a string after id " + std::to_string(id));
      std::string text = s.text;
      while (lx.Peek().kind == Tok::String) text += lx.Next().text;  // adjacent literals join
      std::u16string wide;
      if (!Utf8ToUtf16(text, wide)) Fail(lx.file(), t.line, "string " + std::to_string(id) + " is not valid UTF-8");
      if (wide.size() > 0xFFFF) Fail(lx.file(), t.line, "string " + std::to_string(id) + " is too long");
      auto found = stringOrigin.find(id);
      if (found != stringOrigin.end())
        Fail(lx.file(), t.line, "string id " + std::to_string(id) + " already defined at " + found->second);
      strings[id] = wide;
      stringOrigin[id] = lx.file() + ":" + std::to_string(t.line);
    }
  }

  void ParseFileResource(Lexer& lx, const Token& nameTok, const Token& typeTok) {
    Resource r;
    bool split = false;  // a cursor or icon file, made into its images and their group
    if (nameTok.kind == Tok::Number) {
      if (nameTok.number == 0 || nameTok.number > 0xFFFF) Fail(lx.file(), nameTok.line, "resource id must be 1 to 65535");
      r.nameId = static_cast<uint16_t>(nameTok.number);
    } else {
      r.name = Upper(nameTok.text);
    }
    if (typeTok.kind == Tok::Number) {
      if (typeTok.number == 0 || typeTok.number > 0xFFFF) Fail(lx.file(), typeTok.line, "resource type must be 1 to 65535");
      r.typeId = static_cast<uint16_t>(typeTok.number);
    } else {
      static const char* const kLater[] = {"MENU",        "MENUEX",  "DIALOG",      "DIALOGEX", "ACCELERATORS",
                                           "VERSIONINFO", "TOOLBAR", "STRINGTABLE", "FONT",     "MESSAGETABLE"};
      std::string type = Upper(typeTok.text);
      for (const char* k : kLater)
        if (type == k) Fail(lx.file(), typeTok.line, "resource kind " + type + " is not supported yet");
      if (type == "BITMAP") r.typeId = kRtBitmap;
      else if (type == "CURSOR") r.typeId = kRtGroupCursor, split = true;
      else if (type == "ICON") r.typeId = kRtGroupIcon, split = true;
      else if (type == "RCDATA") r.typeId = kRtRcData;
      else if (type == "HTML") r.typeId = kRtHtml;
      else r.typeName = type;
    }
    Token t = lx.Next();
    while (t.kind == Tok::Ident && IsMemoryFlag(t.text)) t = lx.Next();
    if (t.kind != Tok::String) Fail(lx.file(), t.line, "expected a file name in quotes");
    std::string path = t.text;
    if (path.empty() || path[0] != '/') path = DirOf(lx.file()) + path;
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(lx.file(), t.line, "cannot read '" + path + "'");
    r.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    dependencies.insert(path);
    if (r.typeId == kRtBitmap) {
      // A bitmap resource is the packed DIB: the 14-byte file header is dropped.
      if (r.data.size() < 14 + 12 || r.data[0] != 'B' || r.data[1] != 'M')
        Fail(lx.file(), t.line, "'" + path + "' is not a BMP file");
      r.data.erase(r.data.begin(), r.data.begin() + 14);
    }
    if (r.data.size() > 0xFFFFFFFFu) Fail(lx.file(), t.line, "'" + path + "' is too large");
    r.origin = lx.file() + ":" + std::to_string(nameTok.line);
    for (const Resource& o : resources)
      if (o.Key() == r.Key()) Fail(lx.file(), nameTok.line, "resource already defined at " + o.origin);
    if (split) SplitImageFile(lx.file(), t.line, path, r);
    resources.push_back(std::move(r));
  }

  static uint16_t Word(const std::vector<unsigned char>& d, size_t at) {
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
  }
  static uint32_t Dword(const std::vector<unsigned char>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
  }
  static void PutWord(std::vector<unsigned char>& d, uint32_t v) {
    d.push_back(static_cast<unsigned char>(v & 0xFF));
    d.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
  }
  static void PutDword(std::vector<unsigned char>& d, uint32_t v) {
    PutWord(d, v & 0xFFFF);
    PutWord(d, v >> 16);
  }

  // A .cur or .ico file (a directory of 16-byte entries, then the images) made
  // into image resources and the group that lists them, which replaces the
  // file's bytes in r. Each image must be a DIB (its 40-byte header first).
  void SplitImageFile(const std::string& file, int line, const std::string& path, Resource& r) {
    const bool cursor = r.typeId == kRtGroupCursor;
    const std::vector<unsigned char> d = std::move(r.data);
    const std::string what = "'" + path + "' is not " + (cursor ? "a cursor file" : "an icon file");
    if (d.size() < 6 || Word(d, 0) != 0 || Word(d, 2) != (cursor ? 2 : 1)) Fail(file, line, what);
    const size_t count = Word(d, 4);
    if (count == 0 || d.size() < 6 + count * 16) Fail(file, line, what);
    r.data.clear();
    PutWord(r.data, 0);
    PutWord(r.data, cursor ? 2 : 1);
    PutWord(r.data, static_cast<uint32_t>(count));
    uint16_t& next = cursor ? nextCursorId : nextIconId;
    for (size_t i = 0; i < count; ++i) {
      const size_t e = 6 + i * 16;
      const uint32_t size = Dword(d, e + 8), offset = Dword(d, e + 12);
      if (size < 40 || offset > d.size() || size > d.size() - offset || Dword(d, offset) != 40)
        Fail(file, line, "'" + path + "': image " + std::to_string(i + 1) + " is damaged");
      const uint32_t width = Dword(d, offset + 4), height = Dword(d, offset + 8);
      const uint16_t planes = Word(d, offset + 12), bits = Word(d, offset + 14);
      if (next == 0xFFFF) Fail(file, line, "too many images");
      Resource image;
      image.typeId = cursor ? kRtCursor : kRtIcon;
      image.nameId = ++next;
      image.origin = r.origin;
      if (cursor) {
        // The hot spot, from the directory entry, leads the image.
        PutWord(image.data, Word(d, e + 4));
        PutWord(image.data, Word(d, e + 6));
      }
      image.data.insert(image.data.end(), d.begin() + static_cast<std::ptrdiff_t>(offset),
                        d.begin() + static_cast<std::ptrdiff_t>(offset + size));
      if (cursor) {
        PutWord(r.data, width);
        PutWord(r.data, height);
      } else {
        r.data.push_back(d[e]);
        r.data.push_back(d[e + 1]);
        r.data.push_back(d[e + 2]);
        r.data.push_back(0);
      }
      PutWord(r.data, planes);
      PutWord(r.data, bits);
      PutDword(r.data, static_cast<uint32_t>(image.data.size()));
      PutWord(r.data, image.nameId);
      resources.push_back(std::move(image));
    }
  }

  void ParseFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error{file + ": error: cannot read"};
    std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dependencies.insert(file);
    Lexer lx(file, src);
    for (;;) {
      Token t = lx.Next();
      if (t.kind == Tok::End) break;
      if (t.kind == Tok::Ident && t.text == "STRINGTABLE") {
        ParseStringTable(lx);
        continue;
      }
      if (t.kind != Tok::Ident && t.kind != Tok::Number) Fail(file, t.line, "expected a resource statement");
      Token type = lx.Next();
      if (type.kind != Tok::Ident && type.kind != Tok::Number) Fail(file, type.line, "expected a resource type");
      ParseFileResource(lx, t, type);
    }
  }

  // String blocks: block id/16+1, 16 counted entries of UTF-16 LE.
  void BuildStringBlocks() {
    std::map<uint32_t, std::vector<const std::u16string*>> blocks;
    static const std::u16string kEmpty;
    for (const auto& [id, text] : strings) {
      auto& b = blocks[id / 16 + 1];
      if (b.empty()) b.assign(16, &kEmpty);
      b[id % 16] = &text;
    }
    for (const auto& [block, entries] : blocks) {
      Resource r;
      r.typeId = kRtString;
      r.nameId = static_cast<uint16_t>(block);
      for (const std::u16string* e : entries) {
        uint16_t n = static_cast<uint16_t>(e->size());
        r.data.push_back(static_cast<unsigned char>(n & 0xFF));
        r.data.push_back(static_cast<unsigned char>(n >> 8));
        for (char16_t ch : *e) {
          r.data.push_back(static_cast<unsigned char>(ch & 0xFF));
          r.data.push_back(static_cast<unsigned char>(ch >> 8));
        }
      }
      resources.push_back(std::move(r));
    }
  }

};

std::string CIdentifier(const std::string& module) {
  std::string s;
  for (char c : module) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return s;
}

// A narrow literal: the compiler turns UTF-8 source into the execution code page.
std::string Literal(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Generate(const std::string& module, const std::vector<std::string>& inputs, Compiler& c) {
  std::sort(c.resources.begin(), c.resources.end(), [](const Resource& a, const Resource& b) {
    if (a.typeId != b.typeId) return a.typeId < b.typeId;
    if (a.typeName != b.typeName) return a.typeName < b.typeName;
    if (a.nameId != b.nameId) return a.nameId < b.nameId;
    return a.name < b.name;
  });
  std::string ns = "brask_rescomp_" + CIdentifier(module);
  std::ostringstream os;
  os << "// Resource table of " << module << ", generated by rescomp from";
  for (const auto& in : inputs) os << " " << in.substr(in.find_last_of('/') + 1);
  os << ". Do not edit.\n";
  os << "#include \"win/resformat.h\"\n\nnamespace " << ns << " {\n";
  for (size_t i = 0; i < c.resources.size(); ++i) {
    const auto& d = c.resources[i].data;
    os << "alignas(8) const unsigned char kData" << i << "[" << std::max<size_t>(d.size(), 1) << "] = {";
    for (size_t k = 0; k < d.size(); ++k) {
      if (k % 24 == 0) os << "\n ";
      os << " " << static_cast<unsigned>(d[k]) << ",";
    }
    os << "};\n";
  }
  os << "const brask::ResourceEntry kEntries[" << std::max<size_t>(c.resources.size(), 1) << "] = {\n";
  for (size_t i = 0; i < c.resources.size(); ++i) {
    const Resource& r = c.resources[i];
    os << "  {" << r.typeId << ", " << r.nameId << ", " << r.data.size() << "u, "
       << (r.typeId ? "nullptr" : Literal(r.typeName)) << ", " << (r.nameId ? "nullptr" : Literal(r.name))
       << ", kData" << i << "},\n";
  }
  if (c.resources.empty()) os << "  {0, 0, 0u, nullptr, nullptr, nullptr},\n";
  os << "};\n}  // namespace " << ns << "\n\n";
  os << "extern \"C\" __attribute__((visibility(\"default\"), used)) const brask::ResourceTable BraskResourceTable = {\n"
     << "    brask::kResourceTableMagic, brask::kResourceTableVersion, " << c.resources.size() << "u, "
     << Literal(module) << ", " << ns << "::kEntries};\n";
  return os.str();
}

std::string DepEscape(const std::string& p) {
  std::string out;
  for (char c : p) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

bool WriteIfChanged(const std::string& path, const std::string& content) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == content) return true;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: rescomp <module-name> <output.cpp> <depfile> <input.rc>...\n";
    return 2;
  }
  std::string module = argv[1], output = argv[2], depfile = argv[3];
  std::vector<std::string> inputs(argv + 4, argv + argc);
  Compiler c;
  try {
    for (const auto& in : inputs) c.ParseFile(in);
    c.BuildStringBlocks();
  } catch (const Error& e) {
    std::cerr << e.message << "\n";
    return 1;
  }
  if (!WriteIfChanged(output, Generate(module, inputs, c))) {
    std::cerr << output << ": error: cannot write\n";
    return 1;
  }
  std::string dep = DepEscape(output) + ":";
  for (const auto& d : c.dependencies) dep += " " + DepEscape(d);
  dep += "\n";
  std::ofstream df(depfile, std::ios::binary | std::ios::trunc);
  df << dep;
  if (!df.flush()) {
    std::cerr << depfile << ": error: cannot write\n";
    return 1;
  }
  return 0;
}
