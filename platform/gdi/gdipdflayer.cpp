// The searchable text layer appended to the PDF files Qt writes. The file's
// cross-reference table, catalogue, page tree and page objects are read with a
// small object reader; the update adds the fonts and one content stream per
// page with text and gives those pages new objects that draw that stream first
// (from the page's initial graphics state) and name the fonts.
#include "gdi/gdipdflayer.h"

#include <QtCore/QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace brask::gdi {

namespace {

// ---- objects

struct Value {
  // A dictionary entry. A std::pair of Value inside Value does not compile
  // with clang: the pair's constructor constraints need Value's destructor
  // while Value is still incomplete.
  struct Entry;
  enum Kind { Null, Scalar, Name, Array, Dict, Ref } kind = Null;
  std::string text;  // scalars as written (numbers, strings, booleans); names without '/'
  std::vector<Value> items;
  std::vector<Entry> entries;
  long num = 0, gen = 0;

  const Value* Get(std::string_view key) const;
  void Set(const std::string& key, Value v);
  static Value Reference(long n, long g = 0);
  static Value Raw(std::string text);
};

struct Value::Entry {
  Entry(std::string key, Value value) : first(std::move(key)), second(std::move(value)) {}
  std::string first;
  Value second;
};

const Value* Value::Get(std::string_view key) const {
  for (const auto& e : entries)
    if (e.first == key) return &e.second;
  return nullptr;
}

void Value::Set(const std::string& key, Value v) {
  for (auto& e : entries)
    if (e.first == key) {
      e.second = std::move(v);
      return;
    }
  entries.emplace_back(key, std::move(v));
}

Value Value::Reference(long n, long g) {
  Value v;
  v.kind = Ref;
  v.num = n;
  v.gen = g;
  return v;
}

Value Value::Raw(std::string text) {
  Value v;
  v.kind = Scalar;
  v.text = std::move(text);
  return v;
}

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool IsDelimiter(char c) { return std::strchr("()<>[]{}/%", c) != nullptr; }

class Reader {
 public:
  explicit Reader(std::string_view s, size_t at = 0) : s_(s), at_(at) {}
  size_t At() const { return at_; }

  void SkipSpace() {
    while (at_ < s_.size()) {
      if (IsSpace(s_[at_])) {
        ++at_;
      } else if (s_[at_] == '%') {
        while (at_ < s_.size() && s_[at_] != '\n' && s_[at_] != '\r') ++at_;
      } else {
        break;
      }
    }
  }
  // A bare word (number, keyword); empty at a delimiter or the end.
  std::string_view Word() {
    SkipSpace();
    const size_t start = at_;
    while (at_ < s_.size() && !IsSpace(s_[at_]) && !IsDelimiter(s_[at_])) ++at_;
    return s_.substr(start, at_ - start);
  }
  bool Keyword(std::string_view word) {
    const size_t keep = at_;
    if (Word() == word) return true;
    at_ = keep;
    return false;
  }
  static std::optional<long> Integer(std::string_view w) {
    long v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return v;
  }

  std::optional<Value> Parse(int depth = 0) {
    if (depth > 64) return std::nullopt;
    SkipSpace();
    if (at_ >= s_.size()) return std::nullopt;
    const char c = s_[at_];
    Value v;
    if (c == '/') {
      const size_t start = ++at_;
      while (at_ < s_.size() && !IsSpace(s_[at_]) && !IsDelimiter(s_[at_])) ++at_;
      v.kind = Value::Name;
      v.text = std::string(s_.substr(start, at_ - start));
      return v;
    }
    if (c == '<' && at_ + 1 < s_.size() && s_[at_ + 1] == '<') {
      at_ += 2;
      v.kind = Value::Dict;
      for (;;) {
        SkipSpace();
        if (at_ + 1 < s_.size() && s_[at_] == '>' && s_[at_ + 1] == '>') {
          at_ += 2;
          return v;
        }
        auto key = Parse(depth + 1);
        if (!key || key->kind != Value::Name) return std::nullopt;
        auto value = Parse(depth + 1);
        if (!value) return std::nullopt;
        v.entries.emplace_back(key->text, std::move(*value));
      }
    }
    if (c == '[') {
      ++at_;
      v.kind = Value::Array;
      for (;;) {
        SkipSpace();
        if (at_ < s_.size() && s_[at_] == ']') {
          ++at_;
          return v;
        }
        auto item = Parse(depth + 1);
        if (!item) return std::nullopt;
        v.items.push_back(std::move(*item));
      }
    }
    if (c == '<') {
      const size_t end = s_.find('>', at_);
      if (end == std::string_view::npos) return std::nullopt;
      v = Value::Raw(std::string(s_.substr(at_, end + 1 - at_)));
      at_ = end + 1;
      return v;
    }
    if (c == '(') {
      const size_t start = at_++;
      int open = 1;
      while (at_ < s_.size() && open > 0) {
        if (s_[at_] == '\\') {
          at_ += 2;
          continue;
        }
        open += s_[at_] == '(' ? 1 : s_[at_] == ')' ? -1 : 0;
        ++at_;
      }
      if (open > 0) return std::nullopt;
      return Value::Raw(std::string(s_.substr(start, at_ - start)));
    }
    const std::string_view word = Word();
    if (word.empty()) return std::nullopt;
    if (word == "null") return v;
    // "n g R" is a reference.
    if (auto n = Integer(word)) {
      const size_t keep = at_;
      auto g = Integer(Word());
      if (g && Keyword("R")) return Value::Reference(*n, *g);
      at_ = keep;
    }
    return Value::Raw(std::string(word));
  }

 private:
  std::string_view s_;
  size_t at_;
};

void Write(std::string& out, const Value& v) {
  switch (v.kind) {
    case Value::Null: out += "null"; break;
    case Value::Scalar: out += v.text; break;
    case Value::Name: out += '/' + v.text; break;
    case Value::Ref: out += std::to_string(v.num) + ' ' + std::to_string(v.gen) + " R"; break;
    case Value::Array:
      out += '[';
      for (size_t i = 0; i < v.items.size(); ++i) {
        if (i) out += ' ';
        Write(out, v.items[i]);
      }
      out += ']';
      break;
    case Value::Dict:
      out += "<<";
      for (const auto& [key, value] : v.entries) {
        out += " /" + key + ' ';
        Write(out, value);
      }
      out += " >>";
      break;
  }
}

// ---- the file

class PdfFile {
 public:
  explicit PdfFile(int fd) : fd_(fd) {}

  bool Open() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < 32) return false;
    size_ = size_t(st.st_size);
    const size_t tailSize = std::min<size_t>(size_, 4096);
    const std::string tail = ReadAt(size_ - tailSize, tailSize);
    const size_t at = tail.rfind("startxref");
    if (at == std::string::npos) return false;
    Reader r(tail, at + 9);
    auto offset = Reader::Integer(r.Word());
    if (!offset || *offset <= 0 || size_t(*offset) >= size_) return false;
    lastXref_ = size_t(*offset);
    // The newest section first; older ones through /Prev (bounded).
    std::optional<size_t> section = lastXref_;
    for (int n = 0; section && n < 64; ++n) {
      auto prev = ReadSection(*section, n == 0);
      if (!prev) return false;
      section = *prev;
    }
    return trailer_.Get("Root") != nullptr;
  }

  size_t Size() const { return size_; }
  size_t LastXref() const { return lastXref_; }
  const Value& Trailer() const { return trailer_; }
  long NextNumber() const {
    const Value* size = trailer_.Get("Size");
    const auto n = size && size->kind == Value::Scalar ? Reader::Integer(size->text) : std::nullopt;
    long next = n ? *n : 0;
    for (const auto& [num, where] : offsets_) next = std::max(next, num + 1);
    return next;
  }
  long Generation(long num) const {
    auto it = offsets_.find(num);
    return it == offsets_.end() ? 0 : it->second.second;
  }

  // The object of a number; a reference is followed (bounded) to its value.
  std::optional<Value> Object(long num) {
    auto it = offsets_.find(num);
    if (it == offsets_.end() || it->second.first >= size_) return std::nullopt;
    for (size_t chunk = 4096;; chunk *= 4) {
      const size_t at = it->second.first;
      const std::string text = ReadAt(at, std::min(chunk, size_ - at));
      Reader r(text);
      if (!Reader::Integer(r.Word()) || !Reader::Integer(r.Word()) || !r.Keyword("obj")) return std::nullopt;
      if (auto v = r.Parse()) return v;
      if (at + chunk >= size_ || chunk >= (size_t(1) << 26)) return std::nullopt;
    }
  }
  std::optional<Value> Resolve(const Value& v, int depth = 0) {
    if (v.kind != Value::Ref) return v;
    if (depth > 8) return std::nullopt;
    auto o = Object(v.num);
    return o ? Resolve(*o, depth + 1) : std::nullopt;
  }

  // The page objects in order (numbers), through the page tree.
  bool Pages(const Value& node, std::vector<long>* out, int depth = 0) {
    if (depth > 32 || out->size() > 1000000) return false;
    const Value* kids = node.Get("Kids");
    if (!kids) return false;
    auto list = Resolve(*kids);
    if (!list || list->kind != Value::Array) return false;
    for (const Value& kid : list->items) {
      if (kid.kind != Value::Ref) return false;
      auto child = Object(kid.num);
      if (!child || child->kind != Value::Dict) return false;
      const Value* type = child->Get("Type");
      if (type && type->kind == Value::Name && type->text == "Pages") {
        if (!Pages(*child, out, depth + 1)) return false;
      } else {
        out->push_back(kid.num);
      }
    }
    return true;
  }

 private:
  std::string ReadAt(size_t at, size_t n) const {
    std::string s(n, '\0');
    size_t got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd_, s.data() + got, n - got, off_t(at + got));
      if (r <= 0) break;
      got += size_t(r);
    }
    s.resize(got);
    return s;
  }

  // Reads the table section at `at`; the offset of the one before it, or
  // nullopt (wrapped) on failure. Entries already known (newer) are kept.
  std::optional<std::optional<size_t>> ReadSection(size_t at, bool newest) {
    std::string text;
    for (size_t chunk = 1 << 16;; chunk *= 4) {
      text = ReadAt(at, std::min(chunk, size_ - at));
      if (text.find("trailer") != std::string::npos || at + chunk >= size_ || chunk >= (size_t(1) << 28)) break;
    }
    Reader r(text);
    if (!r.Keyword("xref")) return std::nullopt;
    for (;;) {
      if (r.Keyword("trailer")) break;
      auto first = Reader::Integer(r.Word());
      auto count = Reader::Integer(r.Word());
      if (!first || !count || *first < 0 || *count < 0 || *count > 10000000) return std::nullopt;
      for (long i = 0; i < *count; ++i) {
        auto offset = Reader::Integer(r.Word());
        auto gen = Reader::Integer(r.Word());
        const std::string_view kind = r.Word();
        if (!offset || !gen || (kind != "n" && kind != "f")) return std::nullopt;
        if (kind == "n" && *offset > 0) offsets_.try_emplace(*first + i, size_t(*offset), *gen);
      }
    }
    auto trailer = r.Parse();
    if (!trailer || trailer->kind != Value::Dict) return std::nullopt;
    if (newest) trailer_ = *trailer;
    const Value* prev = trailer->Get("Prev");
    if (!prev) return std::optional<size_t>();
    auto p = prev->kind == Value::Scalar ? Reader::Integer(prev->text) : std::nullopt;
    if (!p || *p <= 0 || size_t(*p) >= size_ || size_t(*p) == at) return std::nullopt;
    return std::optional<size_t>(size_t(*p));
  }

  int fd_;
  size_t size_ = 0;
  size_t lastXref_ = 0;
  Value trailer_;
  std::map<long, std::pair<size_t, long>> offsets_;  // number -> offset, generation
};

// ---- writing

// A number as PDF writes it: a point, at most four decimals, no exponent.
std::string Num(double v) {
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, -3.0e7, 3.0e7);
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
  if (ec != std::errc()) return "0";
  std::string s(buf, end);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s.empty() || s == "-0") s = "0";
  return s;
}

std::string Hex(unsigned v, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s(size_t(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[size_t(i)] = kDigits[v & 0xF];
  return s;
}

// A number with leading zeros, as the cross-reference table has it.
std::string Padded(size_t v, size_t digits) {
  std::string s = std::to_string(v);
  return s.size() < digits ? std::string(digits - s.size(), '0') + s : s;
}

// The glyph name that tells readers (and PostScript converters) the character.
std::string GlyphName(char32_t c) { return c <= 0xFFFF ? "uni" + Hex(c, 4) : "u" + Hex(c, c <= 0xFFFFF ? 5 : 6); }

bool Usable(char32_t c) { return c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The characters of the document, 255 to a font in the order they come.
struct Fonts {
  static constexpr int kPerFont = 255;
  std::map<char32_t, int> index;  // character -> font * 256 + code
  std::vector<std::vector<char32_t>> fonts;

  int Code(char32_t c) {
    auto it = index.find(c);
    if (it != index.end()) return it->second;
    if (fonts.empty() || int(fonts.back().size()) == kPerFont) fonts.emplace_back();
    fonts.back().push_back(c);
    const int code = int(fonts.size() - 1) * 256 + int(fonts.back().size());
    index[c] = code;
    return code;
  }
};

std::string FontName(size_t font) { return "BxTL" + std::to_string(font); }

// The page's content: each run inside its clip, each character a blank glyph
// stretched over its cell.
std::string PageContent(const LayerPage& page, double height, double userUnit, Fonts& fonts) {
  const double s = page.dpi > 0 ? 72.0 / page.dpi / userUnit : 0;
  auto px = [&](double x) { return x * s; };
  auto py = [&](double y) { return height - y * s; };
  std::string out;
  for (const LayerRun& run : page.runs) {
    std::string text;
    int font = -1;
    for (const LayerChar& ch : run.chars) {
      if (!Usable(ch.c)) continue;
      const double a = ch.bx * s, b = -ch.by * s, c = ch.ux * s, d = -ch.uy * s;
      const double det = a * d - b * c;
      if (!std::isfinite(det) || std::fabs(det) < 1e-12) continue;
      const int code = fonts.Code(ch.c);
      if (code / 256 != font) {
        font = code / 256;
        text += '/' + FontName(size_t(font)) + " 1 Tf\n";
      }
      text += Num(a) + ' ' + Num(b) + ' ' + Num(c) + ' ' + Num(d) + ' ' + Num(px(ch.x)) + ' ' + Num(py(ch.y)) + " Tm <" +
              Hex(unsigned(code % 256), 2) + "> Tj\n";
    }
    if (text.empty()) continue;
    out += "q\n";
    if (run.clipped) {
      for (const auto& q : run.clip)
        out += Num(px(q[0])) + ' ' + Num(py(q[1])) + " m " + Num(px(q[2])) + ' ' + Num(py(q[3])) + " l " +
               Num(px(q[4])) + ' ' + Num(py(q[5])) + " l " + Num(px(q[6])) + ' ' + Num(py(q[7])) + " l h\n";
      out += "W n\n";
    }
    out += "BT\n" + text + "ET\nQ\n";
  }
  return out;
}

std::string Stream(const std::string& dict, const std::string& data, bool compress) {
  if (compress && data.size() > 64) {
    // qCompress puts the length before zlib's own stream.
    const QByteArray z = qCompress(reinterpret_cast<const uchar*>(data.data()), qsizetype(data.size()), 6);
    if (z.size() > 4) {
      const std::string body(z.constData() + 4, size_t(z.size() - 4));
      return "<<" + dict + " /Filter /FlateDecode /Length " + std::to_string(body.size()) + " >>\nstream\n" + body +
             "\nendstream";
    }
  }
  return "<<" + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

std::string ToUnicode(const std::vector<char32_t>& chars) {
  std::string s =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  for (size_t i = 0; i < chars.size(); i += 100) {
    const size_t n = std::min<size_t>(100, chars.size() - i);
    s += std::to_string(n) + " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) {
      const char32_t c = chars[k];
      std::string utf16 = c <= 0xFFFF ? Hex(c, 4)
                                      : Hex(0xD800 + ((c - 0x10000) >> 10), 4) + Hex(0xDC00 + ((c - 0x10000) & 0x3FF), 4);
      s += '<' + Hex(unsigned(k + 1), 2) + "> <" + utf16 + ">\n";
    }
    s += "endbfchar\n";
  }
  return s + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

double NumberOf(const Value* v, double fallback) {
  if (!v || v->kind != Value::Scalar) return fallback;
  double d = fallback;
  auto [end, ec] = std::from_chars(v->text.data(), v->text.data() + v->text.size(), d);
  return ec == std::errc() ? d : fallback;
}

}  // namespace

bool HasText(const TextLayer& layer) {
  for (const LayerPage& page : layer)
    for (const LayerRun& run : page.runs)
      if (!run.chars.empty()) return true;
  return false;
}

bool AppendTextLayer(const std::string& utf8Path, const TextLayer& layer) {
  if (!HasText(layer)) return true;
  const int fd = ::open(utf8Path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  PdfFile file(fd);
  if (!file.Open()) return false;
  auto root = file.Resolve(*file.Trailer().Get("Root"));
  if (!root || root->kind != Value::Dict || !root->Get("Pages")) return false;
  auto tree = file.Resolve(*root->Get("Pages"));
  std::vector<long> pages;
  if (!tree || tree->kind != Value::Dict || !file.Pages(*tree, &pages)) return false;

  long next = file.NextNumber();
  const long blank = next++;  // the one glyph procedure every character shares
  Fonts fonts;
  // The page objects written anew, and the new objects: number -> text.
  std::map<long, std::string> objects;
  std::vector<std::pair<long, Value>> changedPages;
  for (size_t i = 0; i < layer.size() && i < pages.size(); ++i) {
    auto page = file.Object(pages[i]);
    if (!page || page->kind != Value::Dict) return false;
    const Value* box = page->Get("MediaBox");
    auto media = box ? file.Resolve(*box) : std::nullopt;
    if (!media || media->kind != Value::Array || media->items.size() != 4) return false;
    const double x0 = NumberOf(&media->items[0], 0), y0 = NumberOf(&media->items[1], 0);
    const double width = NumberOf(&media->items[2], 0) - x0, height = NumberOf(&media->items[3], 0) - y0;
    const double userUnit = NumberOf(page->Get("UserUnit"), 1.0);
    if (!(width > 0) || !(height > 0) || !(userUnit > 0)) return false;
    std::string content = PageContent(layer[i], height, userUnit, fonts);
    if (content.empty()) continue;
    if (x0 != 0 || y0 != 0) content = "1 0 0 1 " + Num(x0) + ' ' + Num(y0) + " cm\n" + content;
    content = "q\n" + content + "Q\n";
    const long stream = next++;
    objects[stream] = Stream("", content, true);
    // Its stream first, then what the page drew.
    Value contents;
    contents.kind = Value::Array;
    contents.items.push_back(Value::Reference(stream));
    if (const Value* old = page->Get("Contents")) {
      if (old->kind == Value::Array)
        contents.items.insert(contents.items.end(), old->items.begin(), old->items.end());
      else
        contents.items.push_back(*old);
    }
    page->Set("Contents", contents);
    changedPages.emplace_back(pages[i], std::move(*page));
  }
  if (changedPages.empty()) return true;
  // The fonts, then each changed page with its resources naming them.
  std::vector<long> fontObjects;
  for (size_t f = 0; f < fonts.fonts.size(); ++f) {
    const std::vector<char32_t>& chars = fonts.fonts[f];
    const long font = next++, cmap = next++;
    fontObjects.push_back(font);
    std::string procs, names, widths;
    for (char32_t c : chars) {
      procs += " /" + GlyphName(c) + ' ' + std::to_string(blank) + " 0 R";
      names += " /" + GlyphName(c);
      widths += " 1000";
    }
    objects[font] = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0]"
                    " /CharProcs <<" + procs + " >> /Encoding << /Type /Encoding /Differences [1" + names +
                    "] >> /FirstChar 1 /LastChar " + std::to_string(chars.size()) + " /Widths [" + widths.substr(1) +
                    "] /ToUnicode " + std::to_string(cmap) + " 0 R /Resources << >> >>";
    objects[cmap] = Stream("", ToUnicode(chars), true);
  }
  // A glyph that declares its box (d1): PostScript converters keep its width.
  objects[blank] = Stream("", "1000 0 0 0 1000 1000 d1\n", false);
  for (auto& [number, page] : changedPages) {
    Value resources;
    resources.kind = Value::Dict;
    if (const Value* old = page.Get("Resources")) {
      auto r = file.Resolve(*old);
      if (!r || r->kind != Value::Dict) return false;
      resources = *r;
    }
    Value fontDict;
    fontDict.kind = Value::Dict;
    if (const Value* old = resources.Get("Font")) {
      auto f = file.Resolve(*old);
      if (!f || f->kind != Value::Dict) return false;
      fontDict = *f;
    }
    for (size_t f = 0; f < fontObjects.size(); ++f) fontDict.Set(FontName(f), Value::Reference(fontObjects[f]));
    resources.Set("Font", fontDict);
    page.Set("Resources", resources);
    std::string text;
    Write(text, page);
    objects[number] = text;
  }

  // The update: the objects, their table, the trailer.
  std::string update = "\n";
  std::map<long, size_t> at;
  for (const auto& [number, text] : objects) {
    at[number] = file.Size() + update.size();
    update += std::to_string(number) + ' ' + std::to_string(number < file.NextNumber() ? file.Generation(number) : 0) +
              " obj\n" + text + "\nendobj\n";
  }
  const size_t xref = file.Size() + update.size();
  update += "xref\n";
  for (auto it = at.begin(); it != at.end();) {
    auto end = it;
    long last = it->first;
    while (std::next(end) != at.end() && std::next(end)->first == last + 1) last = (++end)->first;
    ++end;
    update += std::to_string(it->first) + ' ' + std::to_string(last - it->first + 1) + '\n';
    for (; it != end; ++it) {
      const long gen = it->first < file.NextNumber() ? file.Generation(it->first) : 0;
      update += Padded(it->second, 10) + ' ' + Padded(size_t(gen), 5) + " n \n";
    }
  }
  Value trailer;
  trailer.kind = Value::Dict;
  trailer.Set("Size", Value::Raw(std::to_string(next)));
  for (const char* key : {"Root", "Info", "ID"})
    if (const Value* v = file.Trailer().Get(key)) trailer.Set(key, *v);
  trailer.Set("Prev", Value::Raw(std::to_string(file.LastXref())));
  update += "trailer\n";
  Write(update, trailer);
  update += "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

  size_t written = 0;
  while (written < update.size()) {
    const ssize_t n = ::pwrite(fd, update.data() + written, update.size() - written, off_t(file.Size() + written));
    if (n <= 0) break;
    written += size_t(n);
  }
  if (written != update.size() || ::fsync(fd) != 0) {
    // The file as it was.
    if (::ftruncate(fd, off_t(file.Size())) != 0) return false;
    return false;
  }
  return true;
}

}  // namespace brask::gdi
