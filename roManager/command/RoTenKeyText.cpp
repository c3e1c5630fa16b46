#include "command/RoTenKeyText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "base/RoNumString.h"
#include "win/codepage.h"

namespace {

// The text as characters: one or two bytes each.
std::vector<std::string> Split(const CString& text) {
  std::vector<std::string> out;
  const char* p = text.GetString();
  const char* end = p + text.GetLength();
  while (p < end) {
    const int n = brask::MbCharLen(p, end);
    out.emplace_back(p, static_cast<size_t>(n));
    p += n;
  }
  return out;
}

CString Join(const std::vector<std::string>& chars, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to && i < chars.size(); ++i) s += chars[i];
  return CString(s.c_str());
}

bool IsSingle(const std::string& c, char ch) { return c.size() == 1 && c[0] == ch; }
bool IsOneOf(const std::string& c, const char* set) {
  return c.size() == 1 && c[0] != '\0' && std::strchr(set, c[0]) != nullptr;
}
bool IsAlpha(const std::string& c) { return c.size() == 1 && std::isalpha(static_cast<unsigned char>(c[0])); }
bool IsDigit(const std::string& c) { return c.size() == 1 && std::isdigit(static_cast<unsigned char>(c[0])); }
bool IsNumberChar(const std::string& c) { return IsAlpha(c) || IsDigit(c) || IsSingle(c, '.'); }

// Character offsets of the commas outside parentheses.
std::vector<size_t> TopLevelCommas(const std::vector<std::string>& chars) {
  std::vector<size_t> commas;
  int depth = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (IsSingle(chars[i], '('))
      ++depth;
    else if (IsSingle(chars[i], ')'))
      depth = std::max(0, depth - 1);
    else if (IsSingle(chars[i], ',') && depth == 0)
      commas.push_back(i);
  }
  return commas;
}

struct Part {
  size_t from, to;  // characters
};

std::vector<Part> Parts(const std::vector<std::string>& chars) {
  std::vector<Part> parts;
  size_t from = 0;
  for (size_t comma : TopLevelCommas(chars)) {
    parts.push_back({from, comma});
    from = comma + 1;
  }
  parts.push_back({from, chars.size()});
  return parts;
}

bool IsBlank(const CString& s) {
  for (int i = 0; i < s.GetLength(); ++i)
    if (s[i] != ' ') return false;
  return true;
}

int CharCount(const CString& text);

// One number out of the part; false with the fault's byte offset and its
// length in characters.
bool ReadNumber(const CString& part, int digits, int decimals, double* value, int* errAt, int* errLen) {
  CRoNumString num(digits, decimals);
  num = part;
  if (num.GetNum(value, 1, nullptr) == 1) return true;
  int len = 0;
  const int at = num.GetErrorIndex(&len);
  *errAt = at >= 0 ? at : 0;
  *errLen = at >= 0 ? std::max(len, 1) : CharCount(part);
  return false;
}

CString Format(double value, int digits, int decimals) {
  CRoNumString num(digits, decimals);
  num.SetNum(value);
  return num;
}

int CharCount(const CString& text) { return static_cast<int>(Split(text).size()); }

}  // namespace

int roTenKeyCharCount(const CString& text) { return CharCount(text); }

int roTenKeyByteOffset(const CString& text, int chars) {
  const char* p = text.GetString();
  const char* end = p + text.GetLength();
  int bytes = 0;
  for (int i = 0; i < chars && p + bytes < end; ++i) bytes += brask::MbCharLen(p + bytes, end);
  return bytes;
}

int roTenKeyCharOffset(const CString& text, int bytes) {
  const char* p = text.GetString();
  const char* end = p + text.GetLength();
  int at = 0, chars = 0;
  while (at < bytes && p + at < end) {
    at += brask::MbCharLen(p + at, end);
    ++chars;
  }
  return chars;
}

int roTenKeySplitExpression(const CString& text, CString& head, CString& tail, int skipSpaces, BOOL* pComma) {
  const std::vector<std::string> chars = Split(text);
  const std::vector<size_t> commas = TopLevelCommas(chars);
  size_t from = 0;
  head.Empty();
  if (!commas.empty()) {
    head = Join(chars, 0, commas.back());
    from = commas.back() + 1;
  }
  if (pComma != nullptr) *pComma = commas.empty() ? FALSE : TRUE;
  if (skipSpaces)
    while (from < chars.size() && IsSingle(chars[from], ' ')) ++from;
  tail = Join(chars, from, chars.size());
  return static_cast<int>(from);
}

int roTenKeyEvaluate(RoTenKeyEdit& edit, int digits, int decimals) {
  const std::vector<std::string> chars = Split(edit.text);
  CString result;
  bool first = true;
  for (const Part& part : Parts(chars)) {
    const CString text = Join(chars, part.from, part.to);
    CString value;
    if (!IsBlank(text)) {
      double v = 0.0;
      int errAt = 0, errLen = 0;
      if (!ReadNumber(text, digits, decimals, &v, &errAt, &errLen)) {
        // The fault's offset is in bytes, its length in characters.
        edit.start = static_cast<int>(part.from) + roTenKeyCharOffset(text, errAt);
        edit.end = std::min(edit.start + errLen, static_cast<int>(part.to));
        return 0;
      }
      value = Format(v, digits, decimals);
    }
    if (!first) result += ", ";
    result += value;
    first = false;
  }
  edit.text = result;
  edit.start = edit.end = roTenKeyCharCount(result);
  return 1;
}

int roTenKeyPlusMinus(RoTenKeyEdit& edit) {
  std::vector<std::string> chars = Split(edit.text);
  const size_t caret = std::min(static_cast<size_t>(std::max(edit.end, 0)), chars.size());
  // The last number that starts before the caret: its sign and whether it
  // opens its term.
  bool found = false, inNumber = false, firstInTerm = false;
  long sign = -1, pending = -1;
  size_t start = 0;
  int numbersInTerm = 0;
  for (size_t i = 0; i < caret; ++i) {
    const std::string& c = chars[i];
    if (IsNumberChar(c)) {
      if (!inNumber) {
        found = inNumber = true;
        start = i;
        sign = pending;
        firstInTerm = numbersInTerm++ == 0;
        pending = -1;
      }
      continue;
    }
    inNumber = false;
    if (IsOneOf(c, "+-"))
      pending = static_cast<long>(i);
    else if (IsOneOf(c, "()*,/")) {
      numbersInTerm = 0;
      pending = -1;
    } else if (!IsSingle(c, ' ')) {
      pending = -1;
    }
  }
  if (!found) return 0;
  int caretMove = 0;
  if (sign < 0) {
    chars.insert(chars.begin() + static_cast<long>(start), "-");
    caretMove = 1;
  } else if (firstInTerm) {
    chars.erase(chars.begin() + sign);
    caretMove = -1;
  } else {
    chars[static_cast<size_t>(sign)] = IsSingle(chars[static_cast<size_t>(sign)], '+') ? "-" : "+";
  }
  edit.text = Join(chars, 0, chars.size());
  edit.start = edit.end = static_cast<int>(caret) + caretMove;
  return 1;
}

int roTenKeyParentheses(RoTenKeyEdit& edit) {
  CString head, tail;
  BOOL comma = FALSE;
  const int from = roTenKeySplitExpression(edit.text, head, tail, 1, &comma);
  const int caret = edit.end;
  const int tailLength = roTenKeyCharCount(tail);
  // The caret may stand in the spaces that were dropped.
  const int partStart = roTenKeyCharCount(head) + (comma ? 1 : 0);
  if (caret < partStart || caret > from + tailLength) return 0;
  const int at = std::max(caret - from, 0);
  const std::vector<std::string> part = Split(tail);
  auto before = [&](int k) { return at - k >= 0 ? part[static_cast<size_t>(at - k)] : std::string(); };
  const std::string prev = before(1);
  const char* insert;
  if (at == 0 || IsOneOf(prev, "*+,-/:"))
    insert = "(";
  else if (IsAlpha(prev))
    insert = (at >= 3 && before(3) + before(2) + prev == "PAI") ? ")" : "(";
  else if (IsDigit(prev) || IsOneOf(prev, ".)"))
    insert = ")";
  else
    insert = at == tailLength ? ")" : "(";
  CString changed = Join(part, 0, static_cast<size_t>(at)) + insert + Join(part, static_cast<size_t>(at), part.size());
  CString text = comma ? head + ", " : CString();
  const int offset = roTenKeyCharCount(text);
  edit.text = text + changed;
  edit.start = edit.end = offset + at + 1;
  return 1;
}

int roTenKeyDegrees(RoTenKeyEdit& edit, int digits, int decimals) {
  const std::vector<std::string> chars = Split(edit.text);
  const std::vector<Part> parts = Parts(chars);
  const size_t caret = static_cast<size_t>(std::max(edit.end, 0));
  size_t index = 0;
  while (index + 1 < parts.size() && caret > parts[index].to) ++index;
  const CString text = Join(chars, parts[index].from, parts[index].to);
  double v = 0.0;
  int errAt = 0, errLen = 0;
  if (IsBlank(text) || !ReadNumber(text, digits, decimals, &v, &errAt, &errLen)) return 0;
  CString converted;
  if (text.Find(':') >= 0 || text.Find('\xDF') >= 0)
    converted = Format(v, digits, decimals);
  else
    CRoNumString::DoubleToString60(v, converted);
  CString result;
  int caretAfter = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += ",";
    result += i == index ? converted : Join(chars, parts[i].from, parts[i].to);
    if (i == index) caretAfter = roTenKeyCharCount(result);
  }
  edit.text = result;
  edit.start = edit.end = caretAfter;
  return 1;
}

void roTenKeyTrimSigns(CStringArray& signs, CStringArray& captions) {
  constexpr int kGroup = 5, kAll = 15;
  while (signs.GetSize() < kAll) signs.Add("");
  while (captions.GetSize() < signs.GetSize()) captions.Add("");
  while (signs.GetSize() > kAll) signs.RemoveAt(signs.GetSize() - 1);
  while (captions.GetSize() > signs.GetSize()) captions.RemoveAt(captions.GetSize() - 1);
  auto empty = [&](int group) {
    for (int i = group * kGroup; i < (group + 1) * kGroup && i < signs.GetSize(); ++i)
      if (!signs[i].IsEmpty()) return false;
    return true;
  };
  auto remove = [&](int at, int count) {
    at = std::max(0, std::min(at, static_cast<int>(signs.GetSize()) - count));
    count = std::min(count, static_cast<int>(signs.GetSize()));
    signs.RemoveAt(at, count);
    captions.RemoveAt(at, count);
  };
  if (empty(2)) remove(static_cast<int>(signs.GetSize()) - kGroup, kGroup);
  if (empty(1)) remove(signs.GetSize() >= 11 ? kGroup : static_cast<int>(signs.GetSize()) - kGroup, kGroup);
  if (empty(0)) remove(0, signs.GetSize() >= 6 ? kGroup : static_cast<int>(signs.GetSize()));
}

int roTenKeySide(int align) {
  switch (align) {
    case 0xE81B: return 0x8000;
    case 0xE81C:
    case 0xE81F: return 0x1000;
    case 0xE81D: return 0x4000;
    case 0xE81E: return 0x2000;
    default: break;
  }
  const int bits = align & 0xF000;
  return (bits == 0x1000 || bits == 0x2000 || bits == 0x4000 || bits == 0x8000) ? bits : 0x1000;
}

CRect roTenKeyPlace(const CRect& pad, const CRect& reference, int side, int editMid, const CRect& work) {
  const int w = pad.Width(), h = pad.Height();
  auto corner = [&](int s) {
    switch (s) {
      case 0x8000: return CPoint(reference.left, reference.bottom);
      case 0x2000: return CPoint(reference.left, reference.top - h - 1);
      case 0x4000: return CPoint(reference.left - w, reference.top);
      default: return CPoint(reference.right, reference.top);
    }
  };
  auto at = [&](int s) {
    CPoint p = corner(s);
    if (s == 0x1000 || s == 0x4000) p.y = (reference.top + reference.bottom) / 2 - editMid;
    return CRect(p.x, p.y, p.x + w, p.y + h);
  };
  auto outside = [&](const CRect& r, int s) {
    if (s == 0x1000) return r.right > work.right;
    if (s == 0x4000) return r.left < work.left;
    if (s == 0x8000) return r.bottom > work.bottom;
    return r.top < work.top;
  };
  static const int kOpposite[] = {0x4000, 0x8000, 0x1000, 0x2000};  // of right, above, left, below
  auto opposite = [&](int s) { return kOpposite[s == 0x1000 ? 0 : s == 0x2000 ? 1 : s == 0x4000 ? 2 : 3]; };
  CRect r = at(side);
  if (outside(r, side)) {
    const CRect other = at(opposite(side));
    if (!outside(other, opposite(side))) r = other;
  }
  // Whatever still leaves the work area is pushed back inside.
  if (r.right > work.right) r.OffsetRect(work.right - r.right, 0);
  if (r.left < work.left) r.OffsetRect(work.left - r.left, 0);
  if (r.bottom > work.bottom) r.OffsetRect(0, work.bottom - r.bottom);
  if (r.top < work.top) r.OffsetRect(0, work.top - r.top);
  return r;
}
