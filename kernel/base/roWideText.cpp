#include "base/roWideText.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/RoLocaleHelper.h"
#include "win/codepage.h"

namespace roWideText_detail {

constexpr int kEscapeLength = 7;
constexpr int kMinBuffer = 8192;

bool IsPrivateUse(unsigned c) { return c >= 0xE000 && c <= 0xF8FF; }

size_t WideLength(const WCHAR* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Code pages whose bytes stand for the characters of the same number.
bool BytesAreCharacters(int codePage) { return codePage <= 0 || codePage == 1258; }

int ResolveCodePage(int codePage) {
  if (codePage > 0) return codePage;
  if (codePage == -3) return CRoLocaleHelper::GetDefaultCP();
  return CRoLocaleHelper::GetCP(CRoLocaleHelper::GetCurrentLCID());
}

// Bytes of one character in the drawing string: its code-page bytes, or the
// escape when the code page cannot hold it.
int EncodeOne(char16_t c, int codePage, char (&out)[8]) {
  bool escape = IsPrivateUse(c);
  if (!escape && BytesAreCharacters(codePage)) {
    escape = c >= 0x80;
  } else if (!escape) {
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(static_cast<UINT>(codePage), 0, &c, 1, out, sizeof out, nullptr, &usedDefault);
    if (n > 0 && !usedDefault) return n;
    escape = true;
  }
  if (escape) {
    std::snprintf(out, sizeof out, "\\U+%04lX", static_cast<unsigned long>(c));
    return kEscapeLength;
  }
  out[0] = static_cast<char>(c);
  return 1;
}

}  // namespace roWideText_detail

int roSetFigStringW(char* buf, const WCHAR* text, int size, int count, int codePage) {
  using namespace roWideText_detail;
  if (buf == nullptr) return 0;
  if (size > 0) std::memset(buf, 0, static_cast<size_t>(size));
  buf[0] = '\0';
  if (text == nullptr || text[0] == 0 || count == 0) return 0;
  size_t length = WideLength(text);
  if (count < 0 || static_cast<size_t>(count) > length) count = static_cast<int>(std::min<size_t>(length, INT_MAX));
  size_t written = 0;
  for (int i = 0; i < count; ++i) {
    char bytes[8];
    int n = EncodeOne(text[i], codePage, bytes);
    if (size > 0 && written + static_cast<size_t>(n) > static_cast<size_t>(size)) break;
    std::memcpy(buf + written, bytes, static_cast<size_t>(n));
    written += static_cast<size_t>(n);
  }
  buf[written] = '\0';
  return static_cast<int>(std::min<size_t>(written + 1, INT_MAX));
}

int roGetFigStringW(WCHAR* buf, const char* text, int capacity, int count, int codePage, DWORD flags) {
  using namespace roWideText_detail;
  if (buf == nullptr) return 0;
  if (capacity > 0) std::fill(buf, buf + capacity + 1, char16_t(0));
  buf[0] = 0;
  // Without a capacity nothing is converted (every caller passes one).
  if (text == nullptr || capacity <= 0) return 0;
  size_t n = count < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(count));
  if (n == 0) return 0;
  n = std::min<size_t>(n, INT_MAX);

  std::u16string wide;
  bool converted = false;
  if (!BytesAreCharacters(codePage)) {
    int need = MultiByteToWideChar(static_cast<UINT>(codePage), 0, text, static_cast<int>(n), nullptr, 0);
    if (need > 0) {
      wide.resize(static_cast<size_t>(need));
      converted = MultiByteToWideChar(static_cast<UINT>(codePage), 0, text, static_cast<int>(n), wide.data(), need) ==
                  need;
    }
  }
  if (!converted) {
    // Code page 1258, none known, or one the converter lacks: each byte is
    // the character of the same number.
    wide.resize(n);
    for (size_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  }
  size_t produced = std::min(wide.size(), static_cast<size_t>(capacity));
  // Never keep half of a surrogate pair at the cut.
  if (produced < wide.size() && produced > 0 && wide[produced - 1] >= 0xD800 && wide[produced - 1] <= 0xDBFF)
    --produced;
  std::copy(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(produced), buf);
  buf[produced] = 0;
  roDecodeUPlusString(buf, flags);
  return static_cast<int>(produced);
}

int roDecodeUPlusString(WCHAR* text, DWORD flags) {
  using namespace roWideText_detail;
  if (text == nullptr) return 0;
  size_t length = WideLength(text);
  size_t i = 0;
  while (i < length) {
    if (text[i] != u'\\' || i + 2 >= length || text[i + 1] != u'U' || text[i + 2] != u'+') {
      ++i;
      continue;
    }
    // Four characters read as strtol with base 16 would read them.
    char digits[5] = {};
    bool four = i + kEscapeLength <= length;
    for (size_t k = 0; four && k < 4; ++k) {
      char16_t c = text[i + 3 + k];
      digits[k] = c < 0x80 ? static_cast<char>(c) : '\x01';
    }
    char* end = digits;
    long value = four ? std::strtol(digits, &end, 16) : 0;
    if (!four || end != digits + 4) {
      i += 3;
      continue;
    }
    char16_t c = static_cast<char16_t>(static_cast<unsigned long>(value) & 0xFFFFu);
    if ((flags & RO_UPLUS_KEEP_PRIVATE) != 0 && IsPrivateUse(c)) {
      i += kEscapeLength;
      continue;
    }
    text[i] = c;
    std::memmove(text + i + 1, text + i + kEscapeLength, (length - i - kEscapeLength + 1) * sizeof(WCHAR));
    length -= kEscapeLength - 1;
    ++i;
  }
  return static_cast<int>(std::min<size_t>(length, INT_MAX));
}

RoWideString roToWideString(const char* text, int codePage, DWORD flags) {
  using namespace roWideText_detail;
  if (text == nullptr || text[0] == '\0') return RoWideString();
  size_t length = std::strlen(text);
  size_t capacity = std::max<size_t>(length * 4, kMinBuffer);
  if (capacity >= INT_MAX) capacity = INT_MAX - 1;
  std::vector<WCHAR> buf(capacity + 1);
  roGetFigStringW(buf.data(), text, static_cast<int>(capacity), -1, ResolveCodePage(codePage), flags);
  return RoWideString(buf.data());
}

RoWideString roToWideString(const WCHAR* text, int, DWORD flags) {
  if (text == nullptr || text[0] == 0) return RoWideString();
  RoWideString copy(text);
  int length = roDecodeUPlusString(copy.data(), flags);
  copy.resize(static_cast<size_t>(length));
  return copy;
}

CString roToMBCSString(const WCHAR* text, int codePage, DWORD) {
  using namespace roWideText_detail;
  if (text == nullptr || text[0] == 0) return CString();
  // Room for an escape per character, so that no text is ever cut.
  size_t size = std::max<size_t>(roWideText_detail::WideLength(text) * kEscapeLength, kMinBuffer);
  if (size >= INT_MAX) size = INT_MAX - 1;
  std::vector<char> buf(size + 1);
  roSetFigStringW(buf.data(), text, static_cast<int>(size), -1, ResolveCodePage(codePage));
  return CString(buf.data());
}
