#include "base/roFileType.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winhandle.h"

namespace roFileType_detail {

constexpr int kDefaultHeadSize = 2048;
constexpr int kDescBufferSize = 1024;

// Bounded view on the head buffer: bytes beyond it read as 0 and never match.
struct Head {
  unsigned char* p;
  size_t size;
  unsigned char At(size_t off) const { return off < size ? p[off] : 0; }
  bool Match(size_t off, const char* s, size_t len) const {
    return off <= size && len <= size - off && std::memcmp(p + off, s, len) == 0;
  }
  bool Match(size_t off, const char* s) const { return Match(off, s, std::strlen(s)); }
  // The text of a header field: from off up to its first zero byte or its
  // length. The field is cut by a zero byte at its end position in the buffer.
  std::string Field(size_t off, size_t len) {
    std::string out;
    if (off >= size) return out;
    const size_t end = off + len < size ? off + len : size;
    if (off + len < size) p[off + len] = 0;
    for (size_t i = off; i < end && p[i] != 0; ++i) out.push_back(static_cast<char>(p[i]));
    return out;
  }
};

// Copies at most n bytes of src (up to its first zero) into dst and ends it
// with a zero byte; a double-byte character that does not fit is left out.
// dst must hold n + 1 bytes.
void CopyBounded(char* dst, const char* src, size_t srcLen, size_t n) {
  size_t i = 0;
  while (i < srcLen && i < n && src[i] != 0) {
    const unsigned char c = static_cast<unsigned char>(src[i]);
    if (brask::IsCp932Lead(c)) {
      if (i + 1 >= n || i + 1 >= srcLen || src[i + 1] == 0) break;
      dst[i] = src[i];
      dst[i + 1] = src[i + 1];
      i += 2;
      continue;
    }
    dst[i] = src[i];
    ++i;
  }
  dst[i] = 0;
}

bool IsText(const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = p[i];
    if (c < 0x20) {
      if (c == '\t' || c == '\r' || c == '\n') continue;
      if (c == 0x1A && i + 1 == n) continue;
      return false;
    }
    if (c == 0x7F || c >= 0xFD) return false;
    if (brask::IsCp932Lead(c)) {
      if (i + 1 >= n) return false;
      const unsigned char t = p[i + 1];
      if (t < 0x40 || t > 0xFC || t == 0x7F) return false;
      ++i;
    }
  }
  return true;
}

bool IsCrLf(unsigned char c) { return c == '\r' || c == '\n'; }

bool IsDxf(const Head& h) {
  const unsigned char c0 = h.At(0);
  if (c0 != '0' && c0 != ' ') return false;
  size_t p = 0;
  while (p < 16 && h.At(p) == ' ') ++p;
  if (h.At(p) != '0') return false;
  ++p;
  while (h.At(p) == ' ' && p < h.size) ++p;
  if (!IsCrLf(h.At(p))) return false;
  ++p;
  if (IsCrLf(h.At(p))) ++p;
  if (h.At(p) == '\n') ++p;
  return h.Match(p, "SECTION") && IsCrLf(h.At(p + 7));
}

bool ZerosOrSpaces(const Head& h, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    const unsigned char c = h.At(i);
    if (c != '0' && c != ' ') return false;
  }
  return true;
}

bool IsIges(const Head& h) {
  if (h.At(72) != 'S' || h.At(79) != '1' || !ZerosOrSpaces(h, 73, 79)) return false;
  size_t p = 80;
  if (IsCrLf(h.At(80))) {
    p = 81;
    if (h.At(81) == '\n') p = 82;
  }
  const unsigned char s = h.At(p + 72);
  const unsigned char e = h.At(p + 79);
  if (!((s == 'S' && e == '2') || (s == 'G' && e == '1'))) return false;
  return ZerosOrSpaces(h, p + 73, p + 79);
}

bool ExtIs(const char* ext, const char* want) { return ::strcasecmp(ext, want) == 0; }

const char kSxfFeature[] =
    "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),";
const char kSxfAp202[] = "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),";
static_assert(sizeof(kSxfFeature) - 1 == 72 && sizeof(kSxfAp202) - 1 == 70);

struct NcRow {
  int code;
  int hits;
  const char* words[18];
};

// Description of a text head: the head with CR and LF as spaces.
void TextDescription(char* description, int descriptionSize, const unsigned char* head, size_t nRead) {
  if (description == nullptr || descriptionSize <= 1) return;
  CopyBounded(description, reinterpret_cast<const char*>(head), nRead, static_cast<size_t>(descriptionSize - 1));
  for (char* q = description; *q; ++q)
    if (*q == '\r' || *q == '\n') *q = ' ';
}

// Result of the NC-word count over the text head (per call: never shared).
int CountNcWords(const unsigned char* head, size_t nRead) {
  NcRow rows[] = {
      {23, 0, {"G90", "G91", "G0", "G1", "G2", "G3", "G00", "G01", "G02", "G03", "G40", "G41", "M98", "M99", "M30",
               "N", "X", "Y"}},
      {-1, 0, {}},
  };
  std::vector<char> text(reinterpret_cast<const char*>(head), reinterpret_cast<const char*>(head) + nRead);
  text.push_back(0);
  const int nLines = roBreakToNull(text.data(), "\n");
  const char* line = text.data();
  const char* const end = text.data() + text.size();
  for (int l = 0; l < nLines && line < end; ++l) {
    for (NcRow* r = rows; r->code >= 0; ++r)
      for (const char* w : r->words)
        if (w != nullptr && _mbsstr(reinterpret_cast<const unsigned char*>(line),
                                    reinterpret_cast<const unsigned char*>(w)) != nullptr)
          ++r->hits;
    line += std::strlen(line) + 1;
  }
  const NcRow* best = nullptr;
  for (const NcRow* r = rows; r->code >= 0; ++r)
    if (best == nullptr || r->hits > best->hits) best = r;
  return best != nullptr && best->hits >= 2 ? best->code : 21;
}

// The code of a head, or the codes that carry a description with it in desc.
int Classify(Head& h, size_t nRead, const char* ext, char* desc, char* description, int descriptionSize) {
  enum { kNone = -100 };
  int kind = kNone;
  if (h.Match(4, "TORBA NEK SX V4.0"))
    kind = 1;
  else if (h.Match(4, "Pluvaneth"))
    kind = 0;
  else if (h.Match(4, "TORBANEK JX"))
    kind = 2;
  else if (h.Match(4, "TORBANEK FX"))
    kind = 3;
  else if (h.Match(4, "Brask"))
    kind = 32;

  if (h.size > 96 && h.At(0) == 0 && h.At(32) == 1 && h.At(64) == 2 && h.At(96) == 3) return 25;

  auto three = [&](size_t a, size_t b, size_t c, size_t len) {
    const std::string f1 = h.Field(a, len), f2 = h.Field(b, len), f3 = h.Field(c, len);
    std::snprintf(desc, kDescBufferSize, "%s,%s,%s", f1.c_str(), f2.c_str(), f3.c_str());
  };
  if (kind == 1 && (h.Match(0, "KPZT") || h.Match(92, "...gorst..."))) kind = 0;
  if (kind == 0 || kind == 1) {
    const unsigned char b = h.At(25);
    if (b == 6) return 25;
    if (b == 4 || b == 5 || b == 20 || b == 21 || b == 26) {
      three(106, 148, 190, 41);
      return kind;
    }
    kind = kNone;
  }
  if (kind == 2) {
    three(144, 186, 228, 41);
    return 2;
  }
  if (kind == 3) {
    three(576, 624, 672, 47);
    return 3;
  }
  if (kind == 32) {
    const std::string f1 = h.Field(104, 63), f2 = h.Field(168, 41), f3 = h.Field(210, 41), f4 = h.Field(252, 41);
    std::snprintf(desc, kDescBufferSize, "%s,%s,%s,%s", f1.c_str(), f2.c_str(), f3.c_str(), f4.c_str());
    return 32;
  }

  if (h.Match(0, "Melcott gorst Backup V2")) {
    const std::string text = h.Field(24, 283 - 24);
    std::snprintf(desc, kDescBufferSize, "%s", text.c_str());
    return 24;
  }
  if (h.Match(0, "MZ")) {
    if (ExtIs(ext, ".EXE")) return 11;
    if (ExtIs(ext, ".DLL")) return 9;
    if (ExtIs(ext, ".SYS")) return 12;
    if (ExtIs(ext, ".VXD")) return 13;
  }
  if (h.Match(0, "?_") && ExtIs(ext, ".HLP")) return 8;
  if (h.At(0) == 'L' && h.At(1) == 0x01 && h.size > 1 && ExtIs(ext, ".OBJ")) return 14;
  if (h.Match(0, "!<arch>") && ExtIs(ext, ".LIB")) return 14;
  if (h.Match(2, "-lh") && ExtIs(ext, ".LZH")) return 19;
  if (h.Match(0, "BM") && ExtIs(ext, ".BMP")) return 16;
  if (h.Match(0, "\0\0\1", 3) && ExtIs(ext, ".ICO")) return 17;
  if (h.Match(0, "\0\0\2", 3) && ExtIs(ext, ".CUR")) return 18;
  if (h.Match(0, "SZDD\x88\xF0\x27\x33", 8)) return 20;
  if (h.Match(0, "Vetch-Macro")) return 28;
  const bool ac = h.Match(0, "AC");
  if (ac) {
    bool digits = true;
    for (size_t i = 2; i < 6; ++i) digits = digits && h.At(i) >= '0' && h.At(i) <= '9';
    if (digits) return 30;
  } else if (IsDxf(h)) {
    return 4;
  }
  if (h.Match(0, "(DWF V0")) return 35;
  if (IsIges(h)) return 29;
  if (h.Match(0, "jw_cad(c)data")) return 31;
  const bool feature = h.Match(0, kSxfFeature, sizeof(kSxfFeature) - 1);
  if (feature || h.Match(0, kSxfAp202, sizeof(kSxfAp202) - 1)) {
    if (description != nullptr && descriptionSize > 1) {
      CopyBounded(description, reinterpret_cast<const char*>(h.p), h.size, static_cast<size_t>(descriptionSize - 1));
      if (char* endsec = std::strstr(description, "ENDSEC;")) endsec[7] = 0;
    }
    return feature ? 33 : 34;
  }
  static const struct {
    const char* ext;
    int code;
  } kByExt[] = {{".DXF", 4},  {".EXF", 7},  {".BMI", 5},  {".PCS", 6},  {".BAT", 10},
                {".TXT", 21}, {".PTP", 23}, {".CMD", 26}, {".MAC", 27}, {".IGS", 29}};
  for (const auto& e : kByExt)
    if (ExtIs(ext, e.ext)) return e.code;
  if (!IsText(h.p, nRead)) return 22;
  TextDescription(description, descriptionSize, h.p, nRead);
  return CountNcWords(h.p, nRead);
}

// Copies at most n bytes of src into dst without splitting a character.
void CopyPart(char* dst, size_t dstSize, const char* src, size_t len) {
  if (dst != nullptr) CopyBounded(dst, src, len, dstSize - 1);
}

}  // namespace roFileType_detail

int roGetFileTypeEx(const char* path, HANDLE file, char* description, int descriptionSize, void* head,
                    int headSize) {
  using namespace roFileType_detail;
  const bool hasHandle = file != nullptr && file != INVALID_HANDLE_VALUE;
  if ((path == nullptr || *path == 0) && !hasHandle) return -1;
  if (description != nullptr && descriptionSize > 0) std::memset(description, 0, static_cast<size_t>(descriptionSize));
  std::vector<unsigned char> own;
  Head h{};
  if (head == nullptr) {
    own.assign(kDefaultHeadSize, 0);
    h = Head{own.data(), own.size()};
  } else {
    h = Head{static_cast<unsigned char*>(head), headSize > 0 ? static_cast<size_t>(headSize) : 0};
    if (h.size > 0) std::memset(h.p, 0, h.size);
  }
  char desc[kDescBufferSize] = {};
  char ext[256] = {};
  if (path != nullptr && *path != 0) roSplitPath(path, nullptr, nullptr, nullptr, ext);

  HANDLE hRead = file;
  if (!hasHandle) {
    hRead = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hRead == INVALID_HANDLE_VALUE) return -1;
  }
  size_t nRead = 0;
  while (nRead < h.size) {
    DWORD got = 0;
    if (!ReadFile(hRead, h.p + nRead, static_cast<DWORD>(h.size - nRead), &got, nullptr) || got == 0) break;
    nRead += got;
  }
  if (!hasHandle) CloseHandle(hRead);

  const int code = Classify(h, nRead, ext, desc, description, descriptionSize);
  switch (code) {
    case 0: case 1: case 2: case 3: case 24: case 25: case 32:
      if (description != nullptr && descriptionSize > 1)
        CopyBounded(description, desc, sizeof desc, static_cast<size_t>(descriptionSize - 1));
      break;
    default: break;
  }
  return code;
}

int roGetFileType(const char* path, HANDLE file, char* description, int descriptionSize) {
  return roGetFileTypeEx(path, file, description, descriptionSize, nullptr, 0);
}

int roSplitPath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  using namespace roFileType_detail;
  if (path == nullptr) return 0;
  const size_t len = std::strlen(path);
  size_t p = 0;
  if (len >= 2 && path[1] == ':' && !brask::IsCp932Lead(static_cast<unsigned char>(path[0]))) p = 2;
  CopyPart(drive, 3, path, p);
  // Last separator and last dot, stepping over double-byte characters.
  size_t dirEnd = p;
  size_t dot = std::string::npos;
  for (size_t i = p; i < len;) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (brask::IsCp932Lead(c) && i + 1 < len) {
      i += 2;
      continue;
    }
    if (c == '\\' || c == '/') {
      dirEnd = i + 1;
      dot = std::string::npos;
    } else if (c == '.') {
      dot = i;
    }
    ++i;
  }
  CopyPart(dir, 256, path + p, dirEnd - p);
  const size_t nameEnd = dot == std::string::npos ? len : dot;
  CopyPart(fname, 256, path + dirEnd, nameEnd - dirEnd);
  CopyPart(ext, 256, path + nameEnd, len - nameEnd);
  return 1;
}

int roBreakToNull(char* text, const char* breakCharacters) {
  if (text == nullptr || breakCharacters == nullptr) return 0;
  int pieces = 1;
  unsigned char* p = reinterpret_cast<unsigned char*>(text);
  const unsigned char* set = reinterpret_cast<const unsigned char*>(breakCharacters);
  if (*set == 0) return 1;
  while (*p != 0) {
    unsigned char* hit = _mbspbrk(p, set);
    if (hit == nullptr) break;
    const size_t n = _mbclen(hit);
    *hit = 0;
    ++pieces;
    p = hit + n;
  }
  return pieces;
}
