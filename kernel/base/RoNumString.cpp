#include "base/RoNumString.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/roCalBase.h"
#include "win/codepage.h"

namespace RoNumString_detail {

constexpr double kPi = 3.141592653589793;
constexpr double kCompareTolerance = 1e-8;

// Evaluator state of the thread's last read.
thread_local int t_errCode = 0;
thread_local int t_errIndex = -1;
thread_local int t_opCount = 0;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(unsigned char c) { return IsDigit(c) || IsAlpha(c); }

enum class Fn { Abs, Acos, Asin, Atan, Atan2, Cos, Hypot, Pai, Sin, Sqrt, Tan, Floor, Ceil, Min, Max, Mod, Range };

struct FnEntry {
  const char* name;
  int args;
  Fn fn;
};

constexpr FnEntry kFunctions[] = {
    {"abs", 1, Fn::Abs},     {"acos", 1, Fn::Acos}, {"asin", 1, Fn::Asin}, {"atan", 1, Fn::Atan},
    {"atan2", 2, Fn::Atan2}, {"cos", 1, Fn::Cos},   {"hypot", 2, Fn::Hypot}, {"pai", 0, Fn::Pai},
    {"sin", 1, Fn::Sin},     {"sqrt", 1, Fn::Sqrt}, {"tan", 1, Fn::Tan},   {"floor", 1, Fn::Floor},
    {"ceil", 1, Fn::Ceil},   {"min", 2, Fn::Min},   {"max", 2, Fn::Max},   {"mod", 2, Fn::Mod},
    {"range", 3, Fn::Range},
};

double Apply(Fn fn, const double* a) {
  switch (fn) {
    case Fn::Abs: return std::fabs(a[0]);
    case Fn::Acos: return acosd(a[0]);
    case Fn::Asin: return asind(a[0]);
    case Fn::Atan: return std::atan(a[0]) * 180.0 / kPi;
    case Fn::Atan2: return atan2d(a[0], a[1]);
    case Fn::Cos: return std::cos(a[0] * kPi / 180.0);
    case Fn::Hypot: return std::sqrt(a[0] * a[0] + a[1] * a[1]);
    case Fn::Pai: return kPi;
    case Fn::Sin: return std::sin(a[0] * kPi / 180.0);
    case Fn::Sqrt: return std::sqrt(a[0]);
    case Fn::Tan: {
      double r = a[0] * kPi / 180.0;
      return ZERO(std::cos(r)) ? 0.0 : std::tan(r);
    }
    case Fn::Floor: return std::floor(a[0]);
    case Fn::Ceil: return std::ceil(a[0]);
    case Fn::Min: return a[1] <= a[0] ? a[1] : a[0];
    case Fn::Max: return a[1] >= a[0] ? a[1] : a[0];
    case Fn::Mod: return std::fmod(a[0], a[1]);
    case Fn::Range: return a[0] < a[1] ? a[1] : (a[0] <= a[2] ? a[0] : a[2]);
  }
  return 0.0;
}

// Recursive-descent evaluation of one item on its private copy. Once an
// error is set every level returns 0 without reading further.
class Evaluator {
 public:
  explicit Evaluator(const std::string& text) : s_(text.c_str()) {}

  double Item() {
    double cond = Logical();
    if (t_errCode) return 0.0;
    SkipSpaces();
    if (s_[pos_] != '?') return cond;
    ++pos_;
    double a = Logical();
    if (t_errCode) return 0.0;
    SkipSpaces();
    if (s_[pos_] != ':') return Fail(RO_NUMSTRING_ERR_SYNTAX);
    ++pos_;
    double b = Logical();
    if (t_errCode) return 0.0;
    return cond != 0.0 ? a : b;
  }

  void SkipSpaces() {
    while (s_[pos_] == ' ') ++pos_;
  }
  size_t Pos() const { return pos_; }
  size_t ErrorPos() const { return errPos_; }
  double Fail(int code) {
    if (!t_errCode) t_errCode = code;
    return 0.0;
  }
  double FailAt(int code, size_t at) {
    if (!t_errCode) {
      t_errCode = code;
      errPos_ = at;
    }
    return 0.0;
  }

 private:
  double Logical() {
    double v = Compare();
    while (!t_errCode) {
      SkipSpaces();
      bool isAnd = s_[pos_] == '&' && s_[pos_ + 1] == '&';
      bool isOr = s_[pos_] == '|' && s_[pos_ + 1] == '|';
      if (!isAnd && !isOr) break;
      pos_ += 2;
      double r = Compare();
      if (t_errCode) break;
      v = isAnd ? (v != 0.0 && r != 0.0) : (v != 0.0 || r != 0.0);
    }
    return t_errCode ? 0.0 : v;
  }

  enum class Cmp { Ge, Ne, Gt, Le, Lt, Eq };

  bool ReadCompareOp(Cmp* op) {
    static constexpr struct {
      const char* text;
      Cmp op;
    } kOps[] = {{">=", Cmp::Ge}, {"><", Cmp::Ne}, {">", Cmp::Gt}, {"<=", Cmp::Le}, {"<>", Cmp::Ne},
                {"<", Cmp::Lt},  {"==", Cmp::Eq}, {"=", Cmp::Eq}, {"!=", Cmp::Ne}};
    for (const auto& o : kOps) {
      size_t n = std::strlen(o.text);
      if (std::strncmp(s_ + pos_, o.text, n) == 0) {
        pos_ += n;
        *op = o.op;
        return true;
      }
    }
    return false;
  }

  double Compare() {
    double v = Sum();
    while (!t_errCode) {
      SkipSpaces();
      Cmp op;
      if (!ReadCompareOp(&op)) break;
      double r = Sum();
      if (t_errCode) break;
      double d = v - r;
      bool result = false;
      switch (op) {
        case Cmp::Eq: result = std::fabs(d) <= kCompareTolerance; break;
        case Cmp::Ne: result = std::fabs(d) > kCompareTolerance; break;
        case Cmp::Gt: result = v > r; break;
        case Cmp::Lt: result = v < r; break;
        case Cmp::Ge: result = d + kCompareTolerance >= 0.0; break;
        case Cmp::Le: result = d - kCompareTolerance <= 0.0; break;
      }
      v = result ? 1.0 : 0.0;
    }
    return t_errCode ? 0.0 : v;
  }

  double Sum() {
    double v = Product();
    while (!t_errCode) {
      SkipSpaces();
      char op = s_[pos_];
      if (op != '+' && op != '-') break;
      ++pos_;
      double r = Product();
      if (t_errCode) break;
      v = op == '+' ? v + r : v - r;
      ++t_opCount;
    }
    return t_errCode ? 0.0 : v;
  }

  double Product() {
    double v = Factor();
    while (!t_errCode) {
      SkipSpaces();
      char op = s_[pos_];
      if (op != '*' && op != '/') break;
      ++pos_;
      double r = Factor();
      if (t_errCode) break;
      v = op == '*' ? v * r : (r == 0.0 ? 0.0 : v / r);
      ++t_opCount;
    }
    return t_errCode ? 0.0 : v;
  }

  struct DepthGuard {
    explicit DepthGuard(int& d) : depth(++d) {}
    ~DepthGuard() { --depth; }
    int& depth;
  };

  double Factor() {
    if (t_errCode) return 0.0;
    SkipSpaces();
    DepthGuard guard(depth_);
    if (depth_ > RO_NUMSTRING_MAX_DEPTH) return FailAt(RO_NUMSTRING_ERR_SYNTAX, pos_);
    unsigned char c = static_cast<unsigned char>(s_[pos_]);
    if (brask::IsCp932Lead(c)) return FailAt(RO_NUMSTRING_ERR_SYNTAX, pos_);
    if (IsDigit(c) || c == '.') return Number();
    if (c == '(') {
      size_t open = pos_++;
      double v = Item();
      if (t_errCode) return 0.0;
      SkipSpaces();
      if (s_[pos_] != ')') return FailAt(RO_NUMSTRING_ERR_SYNTAX, open);
      ++pos_;
      return v;
    }
    if (c == '-') {
      ++pos_;
      double v = Factor();
      return t_errCode ? 0.0 : -v;
    }
    if (c == '+') {
      ++pos_;
      return Factor();
    }
    if (IsAlpha(c)) return Name();
    return FailAt(RO_NUMSTRING_ERR_SYNTAX, pos_);
  }

  double Number() {
    size_t start = pos_;
    double v;
    char* end = nullptr;
    if (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X') {
      pos_ += 2;
      long h = std::strtol(s_ + pos_, &end, 16);
      // A 32-bit long saturates.
      if (h > INT32_MAX) h = INT32_MAX;
      if (h < INT32_MIN) h = INT32_MIN;
      pos_ = static_cast<size_t>(end - s_);
      return static_cast<double>(h);
    }
    v = std::strtod(s_ + start, &end);
    // A lone "." reads nothing; a literal beyond the double range is no number.
    if (end == s_ + start || !std::isfinite(v)) return FailAt(RO_NUMSTRING_ERR_SYNTAX, start);
    pos_ = static_cast<size_t>(end - s_);
    unsigned char mark = static_cast<unsigned char>(s_[pos_]);
    if ((mark == ':' || mark == 0xDF) && IsDigit(static_cast<unsigned char>(s_[pos_ + 1]))) {
      char* minutesEnd = nullptr;
      double minutes = std::strtod(s_ + pos_ + 1, &minutesEnd);
      if (*minutesEnd != '\'') return v;
      double angle = v + minutes / 60.0;
      const char* after = minutesEnd + 1;
      if (IsDigit(static_cast<unsigned char>(*after))) {
        char* secondsEnd = nullptr;
        double seconds = std::strtod(after, &secondsEnd);
        if (*secondsEnd != '"') return Fail(RO_NUMSTRING_ERR_SYNTAX);
        angle += seconds / 3600.0;
        after = secondsEnd + 1;
      }
      if (!std::isfinite(angle)) return FailAt(RO_NUMSTRING_ERR_SYNTAX, start);
      pos_ = static_cast<size_t>(after - s_);
      return angle;
    }
    return v;
  }

  double Name() {
    size_t start = pos_;
    errPos_ = start;
    while (IsAlnum(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    if (brask::IsCp932Lead(static_cast<unsigned char>(s_[pos_]))) return FailAt(RO_NUMSTRING_ERR_SYNTAX, pos_);
    char key[9] = {};
    for (size_t i = 0; i < 8 && start + i < pos_; ++i) {
      char ch = s_[start + i];
      key[i] = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    const FnEntry* entry = nullptr;
    for (const FnEntry& f : kFunctions)
      if (std::strcmp(f.name, key) == 0) entry = &f;
    if (entry == nullptr) return FailAt(RO_NUMSTRING_ERR_NAME, start);
    ++t_opCount;
    double args[3] = {};
    if (entry->args > 0) {
      SkipSpaces();
      if (s_[pos_] != '(') return FailAt(RO_NUMSTRING_ERR_SYNTAX, pos_);
      ++pos_;
      for (int i = 0; i < entry->args; ++i) {
        if (i > 0) {
          SkipSpaces();
          if (s_[pos_] != ',') return FailAt(RO_NUMSTRING_ERR_SYNTAX, pos_);
          ++pos_;
        }
        args[i] = Item();
        if (t_errCode) return 0.0;
      }
      SkipSpaces();
      if (s_[pos_] != ')') return FailAt(RO_NUMSTRING_ERR_SYNTAX, pos_);
      ++pos_;
    }
    return Apply(entry->fn, args);
  }

  const char* s_;
  size_t pos_ = 0;
  size_t errPos_ = 0;
  int depth_ = 0;
};

enum class ItemResult { value, empty, error };

// Evaluates one item of length n. consumed receives the characters read,
// trailing spaces included. On an error the error index is relative to item.
ItemResult EvaluateItem(const char* item, size_t n, double* value, size_t* consumed) {
  t_errCode = 0;
  t_errIndex = -1;
  t_opCount = 0;
  *value = 0.0;
  *consumed = 0;
  if (n == 0) return ItemResult::empty;
  std::string copy(item, n);
  for (char& ch : copy)
    if (ch == '\t') ch = ' ';
  Evaluator e(copy);
  double v = e.Item();
  // Overflow in the arithmetic (or a root of a negative) gives no number.
  if (!t_errCode && !std::isfinite(v)) e.Fail(RO_NUMSTRING_ERR_SYNTAX);
  if (t_errCode) {
    t_errIndex = static_cast<int>(e.ErrorPos());
    return ItemResult::error;
  }
  e.SkipSpaces();
  *value = v;
  *consumed = e.Pos();
  return ItemResult::value;
}

void ResetState() {
  t_errCode = 0;
  t_errIndex = -1;
  t_opCount = 0;
}

size_t ItemEnd(const std::string& text, size_t at, const char* separators) {
  if (separators == nullptr || separators[0] == '\0') return std::string::npos;
  return text.find_first_of(separators, at);
}

int TruncateToInt(double v) {
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}

std::string Print(const char* format, int precision, double value, bool withPrecision) {
  int n = withPrecision ? std::snprintf(nullptr, 0, format, precision, value) : std::snprintf(nullptr, 0, format, value);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n) + 1, '\0');
  if (withPrecision)
    std::snprintf(out.data(), out.size(), format, precision, value);
  else
    std::snprintf(out.data(), out.size(), format, value);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace RoNumString_detail

CRoNumString::CRoNumString(int precision, int minDecimals, int intWidth)
    : m_nIntWidth(intWidth), m_nPrecision(precision), m_nMinDecimals(minDecimals) {}
CRoNumString::CRoNumString(const CString& text) : CString(text) {}
CRoNumString::CRoNumString(const char* text) : CString(text) {}
CRoNumString::CRoNumString(const char* text, int length) : CString(text, length) {}
CRoNumString::CRoNumString(char ch, int repeat) : CString(ch, repeat) {}
CRoNumString::CRoNumString(LPCWSTR text) : CString(text) {}
CRoNumString::CRoNumString(const unsigned char* text) : CString(text) {}

void CRoNumString::Construct() {
  m_nIntWidth = 0;
  m_nPrecision = 3;
  m_nMinDecimals = -1;
}

CRoNumString CRoNumString::operator=(const CRoNumString& other) {
  if (this != &other) {
    CString::operator=(static_cast<const CString&>(other));
    m_nIntWidth = other.m_nIntWidth;
    m_nPrecision = other.m_nPrecision;
    m_nMinDecimals = other.m_nMinDecimals;
  }
  return *this;
}

CString CRoNumString::operator=(const CString& text) {
  CString::operator=(text);
  return *this;
}

CString CRoNumString::operator=(const char* text) {
  CString::operator=(text);
  return *this;
}

CString CRoNumString::operator=(int value) {
  SetNum(value);
  return *this;
}

CString CRoNumString::operator=(double value) {
  SetNum(value);
  return *this;
}

CString CRoNumString::operator=(float value) {
  SetNum(static_cast<double>(value));
  return *this;
}

void CRoNumString::SetDoubleFormat(int precision, int minDecimals) {
  m_nPrecision = precision;
  m_nMinDecimals = minDecimals;
}

void CRoNumString::SetDoubleFormat(int precision, int minDecimals, int intWidth) {
  SetDoubleFormat(precision, minDecimals);
  m_nIntWidth = intWidth;
}

void CRoNumString::GetDoubleFormat(int* precision, int* minDecimals) const {
  if (precision) *precision = m_nPrecision;
  if (minDecimals) *minDecimals = m_nMinDecimals;
}

void CRoNumString::GetDoubleFormat(int* precision, int* minDecimals, int* intWidth) const {
  GetDoubleFormat(precision, minDecimals);
  if (intWidth) *intWidth = m_nIntWidth;
}

int CRoNumString::GetNum(int* values, int count, const char* separators) const {
  using namespace RoNumString_detail;
  ResetState();
  if (values == nullptr || count <= 0 || IsEmpty()) return 0;
  const std::string text(View());
  size_t at = 0;
  int n = 0;
  for (;;) {
    size_t end = ItemEnd(text, at, separators);
    size_t itemEnd = end == std::string::npos ? text.size() : end;
    double v;
    size_t consumed;
    ItemResult r = EvaluateItem(text.data() + at, itemEnd - at, &v, &consumed);
    if (r == ItemResult::error) {
      t_errIndex += static_cast<int>(at);
      return 0;
    }
    if (r == ItemResult::value) {
      values[n++] = TruncateToInt(v);
      if (n == count) break;
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return n;
}

int CRoNumString::GetNum(double* values, int count, const char* separators) const {
  using namespace RoNumString_detail;
  ResetState();
  if (values == nullptr || count <= 0 || IsEmpty()) return 0;
  const std::string text(View());
  const bool several = separators != nullptr && separators[0] != '\0';
  size_t at = 0;
  int n = 0;
  for (;;) {
    size_t end = ItemEnd(text, at, separators);
    size_t itemEnd = end == std::string::npos ? text.size() : end;
    size_t offset = at;
    for (;;) {
      double v;
      size_t consumed;
      ItemResult r = EvaluateItem(text.data() + offset, itemEnd - offset, &v, &consumed);
      if (r == ItemResult::error) {
        t_errIndex += static_cast<int>(offset);
        return 0;
      }
      if (r == ItemResult::empty) break;
      values[n++] = v;
      if (n == count) return n;
      offset += consumed;
      if (!several || offset >= itemEnd || consumed == 0) break;
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return n;
}

int CRoNumString::GetInt() const {
  int v = 0;
  return GetNum(&v, 1, nullptr) == 1 ? v : 0;
}

double CRoNumString::GetDouble() const {
  double v = 0.0;
  return GetNum(&v, 1, nullptr) == 1 ? v : 0.0;
}

int CRoNumString::Compute(const char* separators, int* operationCount) {
  using namespace RoNumString_detail;
  ResetState();
  if (IsEmpty()) return 0;
  const std::string text(View());
  CString result;
  int total = 0;
  int n = 0;
  size_t at = 0;
  for (;;) {
    size_t end = ItemEnd(text, at, separators);
    size_t itemEnd = end == std::string::npos ? text.size() : end;
    if (at > 0) result += text[at - 1];
    size_t start = at;
    if (start < itemEnd && text[start] == ' ') {
      result += ' ';
      ++start;
    }
    double v;
    size_t consumed;
    ItemResult r = EvaluateItem(text.data() + start, itemEnd - start, &v, &consumed);
    total += t_opCount;
    if (r == ItemResult::error) {
      t_errIndex += static_cast<int>(start);
      if (operationCount) *operationCount = total;
      return 0;
    }
    if (r == ItemResult::value) {
      CString formatted;
      DoubleToString(v, formatted);
      result += formatted;
      ++n;
    }
    // A separator at the very end is dropped.
    if (end == std::string::npos || end + 1 == text.size()) break;
    at = end + 1;
  }
  CString::operator=(result);
  if (operationCount) *operationCount = total;
  return n;
}

int CRoNumString::GetErrorIndex(int* length) const {
  using namespace RoNumString_detail;
  if (t_errIndex < 0) return -1;
  if (length) {
    const std::string_view text = View();
    size_t i = std::min(static_cast<size_t>(t_errIndex), text.size());
    auto at = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    int n = 0;
    if (brask::IsCp932Lead(static_cast<BYTE>(at(i))) && i + 1 < text.size()) {
      while (i + 1 < text.size() && brask::IsCp932Lead(static_cast<BYTE>(at(i)))) {
        i += 2;
        ++n;
      }
    } else if (IsAlnum(static_cast<unsigned char>(at(i)))) {
      while (i < text.size() && IsAlnum(static_cast<unsigned char>(at(i)))) {
        ++i;
        ++n;
      }
    } else {
      while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(at(i));
        if (IsAlnum(c) || c == ' ' || c == ',') break;
        i += brask::MbCharLen(text.data() + i, text.data() + text.size());
        ++n;
      }
    }
    *length = n;
  }
  return t_errIndex;
}

int CRoNumString::GetErrorCode() { return RoNumString_detail::t_errCode; }

void CRoNumString::SetNum(const int* values, int count, unsigned char separator) {
  Empty();
  if (values == nullptr) return;
  for (int i = 0; i < count; ++i) {
    if (i > 0) AppendFormat("%c ", separator);
    AppendFormat("%d", values[i]);
  }
}

void CRoNumString::SetNum(int value) { SetNum(&value, 1, ','); }

void CRoNumString::SetNum(const double* values, int count, unsigned char separator) {
  Empty();
  if (values == nullptr) return;
  for (int i = 0; i < count; ++i) {
    if (i > 0) AppendFormat("%c ", separator);
    CString one;
    DoubleToString(values[i], one);
    Append(one);
  }
}

void CRoNumString::SetNum(double value) { SetNum(&value, 1, ','); }

void CRoNumString::DoubleToString(double value, CString& text) const {
  using namespace RoNumString_detail;
  std::string s;
  const int p = m_nPrecision;
  if (p >= 1) {
    value += value >= 0.0 ? 1e-10 : -1e-10;
    if (value < 0.0 && -value < 5.0 / std::pow(10.0, p + 1.0)) value = 0.0;
    s = Print("%.*f", p, value, true);
  } else {
    s = Print("%f", 0, value, false);
  }
  size_t dot = s.find('.');
  if (dot != std::string::npos) {
    while (static_cast<long long>(s.size() - dot - 1) > m_nMinDecimals && s.back() == '0') s.pop_back();
    if (m_nMinDecimals < 0 && s.size() == dot + 1) s.pop_back();
  }
  size_t intPart = dot == std::string::npos ? s.size() : dot;
  if (m_nIntWidth > 0 && static_cast<size_t>(m_nIntWidth) > intPart)
    s.insert(0, static_cast<size_t>(m_nIntWidth) - intPart, ' ');
  text.SetString(s.c_str(), static_cast<int>(s.size()));
}

double CRoNumString::DoubleRounds(double value, int decimals) {
  if (decimals > 9 || decimals < -9) return value;
  double whole;
  double fraction = std::modf(std::fabs(value) + 1e-12, &whole);
  double f = std::pow(10.0, std::abs(decimals));
  double x;
  if (decimals >= 0) {
    double k = std::trunc(fraction * f + 0.5);
    x = whole + (k + 1e-12) / f;
  } else {
    x = f * std::trunc(whole / f + 0.5);
  }
  if (std::fabs(x) < 1e-10) return 0.0;
  return value < 0.0 ? -x : x;
}

void CRoNumString::DoubleToString60(double degrees, CString& text) {
  double r = DoubleRounds(degrees, 8);
  double d = std::trunc(r);
  double fraction = std::fabs(r - d) * 60.0;
  int m = static_cast<int>(fraction);
  double secs = (fraction - m) * 60.0;
  int s = static_cast<int>(secs);
  double t = secs - s;
  if (t >= 0.995) {
    if (++s == 60) {
      s = 0;
      if (++m == 60) {
        m = 0;
        d += r < 0.0 ? -1.0 : 1.0;
      }
    }
  }
  text.Format("%s%.0f:%d'%d\"", r < 0.0 ? "-" : "", std::fabs(d), m, s);
}
