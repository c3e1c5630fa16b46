#include "base/roCharWidth.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "win/codepage.h"

namespace roCharWidth_detail {

// Full-width forms of 0x20..0x7E (0x60 and the space: the full-width space).
constexpr unsigned short kAsciiFull[0x5F] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,  // 20-27
    0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,  // 28-2F
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,  // 30-37
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148,  // 38-3F
    0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266,  // 40-47
    0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,  // 48-4F
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,  // 50-57
    0x8277, 0x8278, 0x8279, 0x816D, 0x818F, 0x816E, 0x814F, 0x8151,  // 58-5F
    0x8140, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,  // 60-67
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F,  // 68-6F
    0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297,  // 70-77
    0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,          // 78-7E
};

// Full-width forms of the half-width punctuation and katakana 0xA1..0xDF.
constexpr unsigned short kKanaFull[0x3F] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340,          // A1-A7 。「」、・ヲァ
    0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362,  // A8-AF ィゥェォャュョッ
    0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C,  // B0-B7 ーアイウエオカキ
    0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C,  // B8-BF クケコサシスセソ
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B,  // C0-C7 タチツテトナニヌ
    0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D,  // C8-CF ネノハヒフヘホマ
    0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,  // D0-D7 ミムメモヤユヨラ
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,  // D8-DF リルレロワン゛゜
};

constexpr unsigned char kVoiced = 0xDE;
constexpr unsigned char kSemiVoiced = 0xDF;

// The ka, sa, ta rows (0xB6..0xC4) and the ha row (0xCA..0xCE) take the voiced mark.
inline bool TakesVoiced(unsigned b) { return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE) || b == 0xB3; }
inline bool TakesSemiVoiced(unsigned b) { return b >= 0xCA && b <= 0xCE; }
inline unsigned VoicedOf(unsigned b) { return b == 0xB3 ? 0x8394u : kKanaFull[b - 0xA1] + 1u; }
inline unsigned SemiVoicedOf(unsigned b) { return kKanaFull[b - 0xA1] + 2u; }

// Classes of single-byte characters as the C library's default locale sees
// them (the process locale is never switched): ASCII punctuation, controls,
// letters, digits; every other byte is class 8.
unsigned SingleClass(unsigned b) {
  if (b < 0x20 || b == 0x7F) return 0;  // control: never converted
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return ROCHAR_ALPHA;
  if (b >= '0' && b <= '9') return ROCHAR_DIGIT;
  if (b > 0x20 && b < 0x7F) return ROCHAR_SYMBOL;
  return ROCHAR_KANA;
}

// Full-width form by the run time's single-to-double rule: printable ASCII
// and the half-width katakana have one, other bytes none (0).
unsigned ByteToFull(unsigned b) {
  if (b == 0x60) return 0x814D;  // full-width grave accent
  if (b >= 0x20 && b <= 0x7E) return kAsciiFull[b - 0x20];
  if (b >= 0xA1 && b <= 0xDF) return kKanaFull[b - 0xA1];
  return 0;
}

struct HalfForm {
  unsigned byte;   // 0: none
  unsigned mark;   // 0, 0xDE or 0xDF
  unsigned klass;  // class of the double-byte character
};

// The half-width form of a double-byte code (the inverse of the tables).
HalfForm FullToHalf(unsigned code) {
  HalfForm h{0, 0, 0};
  if (code >= 0x829F && code <= 0x82F1) return h;  // hiragana: never
  unsigned klass = ROCHAR_SYMBOL;
  if (code >= 0x824F && code <= 0x8258) klass = ROCHAR_DIGIT;
  else if (code >= 0x8260 && code <= 0x829A) klass = ROCHAR_ALPHA;
  else if (code >= 0x8340 && code <= 0x8396) klass = ROCHAR_KANA;
  if (code == 0x8140) return HalfForm{0x20, 0, ROCHAR_SYMBOL};
  static const unsigned short extra[][2] = {{0x815F, '\\'}, {0x814D, '`'}, {0xFA57, '"'}, {0xFA56, '\''}};
  for (const auto& e : extra)
    if (code == e[0]) return HalfForm{e[1], 0, klass};
  for (unsigned b = 0x21; b <= 0x7E; ++b)
    if (b != 0x60 && kAsciiFull[b - 0x20] == code) return HalfForm{b, 0, klass};
  for (unsigned b = 0xA1; b <= 0xDF; ++b) {
    if (kKanaFull[b - 0xA1] == code) return HalfForm{b, 0, klass};
    if (TakesVoiced(b) && VoicedOf(b) == code) return HalfForm{b, kVoiced, klass};
    if (TakesSemiVoiced(b) && SemiVoicedOf(b) == code) return HalfForm{b, kSemiVoiced, klass};
  }
  return h;
}

struct UnitRow {
  const char* name;
  double factor;
  UINT displayId;
};

constexpr UnitRow kUnits[6] = {
    {"mm", 1.0, 5001},           {"cm", 10.0, 5002},         {"m", 1000.0, 5003},
    {"in", 25.39998628, 5004},   {"ft", 304.79983536, 5005}, {nullptr, 0.0, 0},
};

const char* DisplayName(const UnitRow& row) {
  return row.displayId ? CRoLocalResource::ToString(HalcorDLL, row.displayId) : nullptr;
}

bool FractionSearch(double value, double t, int* numerator, int* denominator) {
  if (!(value >= t)) return false;  // zero, negative and NaN fail
  long long ln = 0, ld = 1, hn = 1, hd = 0, n = 1, d = 1;
  for (int step = 0; step < 1000000; ++step) {
    double c = static_cast<double>(n) / static_cast<double>(d);
    if (std::fabs(1.0 - c / value) < t) {
      if (n > 2147483647LL || d > 2147483647LL) return false;
      *numerator = static_cast<int>(n);
      *denominator = static_cast<int>(d);
      return true;
    }
    if (c < value) ln = n, ld = d;
    else hn = n, hd = d;
    n = ln + hn;
    d = ld + hd;
  }
  return false;
}

}  // namespace roCharWidth_detail

int roHanToZen(int c, char* high, char* low) {
  using namespace roCharWidth_detail;
  if (c == 256) return 0;
  unsigned code = 0x8140;
  if (c >= 0x21 && c <= 0x7E) code = kAsciiFull[c - 0x20];
  else if (c >= 0xA1 && c <= 0xDF) code = kKanaFull[c - 0xA1];
  if (high) *high = static_cast<char>(code >> 8);
  if (low) *low = static_cast<char>(code & 0xFF);
  return static_cast<int>(code);
}

int roStrHanCharGet(const char* s, unsigned long classes, char out[3]) {
  using namespace roCharWidth_detail;
  out[0] = 0;
  if (s == nullptr || !brask::IsCp932Lead(static_cast<BYTE>(s[0])) || !brask::IsCp932Trail(static_cast<BYTE>(s[1])))
    return 0;
  unsigned code = static_cast<unsigned>(static_cast<BYTE>(s[0])) << 8 | static_cast<BYTE>(s[1]);
  HalfForm h = FullToHalf(code);
  if (h.byte == 0 || !(classes & h.klass)) return 0;
  out[0] = static_cast<char>(h.byte);
  out[1] = static_cast<char>(h.mark);
  out[2] = 0;
  return 1;
}

int roStrZenCharGet(const char* s, unsigned long classes, char out[3]) {
  using namespace roCharWidth_detail;
  out[0] = 0;
  if (s == nullptr || s[0] == 0) return 0;
  unsigned b = static_cast<BYTE>(s[0]);
  unsigned klass = SingleClass(b);
  if (klass == 0 || !(classes & klass)) return 0;
  if (klass == ROCHAR_KANA) {
    unsigned next = static_cast<BYTE>(s[1]);
    unsigned composed = 0;
    if (next == kVoiced && TakesVoiced(b)) composed = VoicedOf(b);
    else if (next == kSemiVoiced && TakesSemiVoiced(b)) composed = SemiVoicedOf(b);
    if (composed) {
      out[0] = static_cast<char>(composed >> 8);
      out[1] = static_cast<char>(composed & 0xFF);
      out[2] = 0;
      return 2;
    }
  }
  unsigned full = ByteToFull(b);
  if (full == 0) return 0;
  out[0] = static_cast<char>(full >> 8);
  out[1] = static_cast<char>(full & 0xFF);
  out[2] = 0;
  return 1;
}

int roStrHanToZen(CString& text, int toFull, unsigned long classes) {
  if (classes == 0 || text.IsEmpty()) return 0;
  std::string_view in = text.View();
  std::string result;
  result.reserve(in.size() * 2);
  int count = 0;
  for (size_t i = 0; i < in.size();) {
    BYTE b = static_cast<BYTE>(in[i]);
    if (brask::IsCp932Lead(b)) {
      if (i + 1 >= in.size() || !brask::IsCp932Trail(static_cast<BYTE>(in[i + 1]))) {
        ++i;  // a lead byte without its trail byte is dropped
        continue;
      }
      char half[3];
      if (!toFull && roStrHanCharGet(in.data() + i, classes, half)) {
        result += half;
        ++count;
      } else {
        result.append(in.data() + i, 2);
      }
      i += 2;
      continue;
    }
    char full[3];
    // The byte after the last one is the terminating zero of the string.
    int used = toFull ? roStrZenCharGet(in.data() + i, classes, full) : 0;
    if (used) {
      result.append(full, 2);
      ++count;
      i += static_cast<size_t>(used);
    } else {
      result += static_cast<char>(b);
      ++i;
    }
  }
  text.SetString(result.c_str(), static_cast<int>(result.size()));
  return count;
}

int roStrHiraToKata(CString& text, int toKata) {
  std::string s(text.View());
  int count = 0;
  for (size_t i = 0; i < s.size();) {
    BYTE b = static_cast<BYTE>(s[i]);
    if (brask::IsCp932Lead(b) && i + 1 < s.size() && brask::IsCp932Trail(static_cast<BYTE>(s[i + 1]))) {
      unsigned c = static_cast<unsigned>(b) << 8 | static_cast<BYTE>(s[i + 1]);
      unsigned r = toKata ? _mbctokata(c) : _mbctohira(c);
      if (r != c) {
        s[i] = static_cast<char>(r >> 8);
        s[i + 1] = static_cast<char>(r & 0xFF);
        ++count;
      }
      i += 2;
    } else {
      ++i;
    }
  }
  if (count) text.SetString(s.c_str(), static_cast<int>(s.size()));
  return count;
}

int roGetUnit(int index, double* factor, const char** name, const char** displayName) {
  using namespace roCharWidth_detail;
  const UnitRow& row = (index >= 0 && index < 5) ? kUnits[index] : kUnits[5];
  if (factor) *factor = row.factor;
  if (name) *name = row.name;
  if (displayName) *displayName = DisplayName(row);
  return row.name ? 1 : 0;
}

int roGetUnitName(double factor, const char** name, const char** displayName) {
  using namespace roCharWidth_detail;
  for (int i = 0; kUnits[i].name; ++i) {
    double f = kUnits[i].factor;
    bool match = (factor != 0.0 && f != 0.0) ? std::fabs(1.0 - factor / f) < 1e-6 : factor == f;
    if (match) {
      if (name) *name = kUnits[i].name;
      if (displayName) *displayName = DisplayName(kUnits[i]);
      return 1;
    }
  }
  if (name) *name = nullptr;
  if (displayName) *displayName = nullptr;
  return 0;
}

int roFindUnit(const char* name, double* factor, const char** displayName) {
  using namespace roCharWidth_detail;
  for (int i = 0; name && kUnits[i].name; ++i) {
    if (_mbsicmp(reinterpret_cast<const unsigned char*>(name),
                 reinterpret_cast<const unsigned char*>(kUnits[i].name)) == 0) {
      if (factor) *factor = kUnits[i].factor;
      if (displayName) *displayName = DisplayName(kUnits[i]);
      return 1;
    }
  }
  if (factor) *factor = 0.0;
  if (displayName) *displayName = nullptr;
  return -1;
}

int FindFraction(double value, int* numerator, int* denominator) {
  int n = 0, d = 0;
  for (double t : {1e-12, 1e-8, 1e-4}) {
    if (roCharWidth_detail::FractionSearch(value, t, &n, &d)) {
      if (numerator) *numerator = n;
      if (denominator) *denominator = d;
      return 1;
    }
  }
  return 0;
}
