// Title keywords of drawing texts ("%M%", "%TODAY%" ...) replaced with the
// drawing's values.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "base/RoPathString.h"
#include "base/roCalBase.h"
#include "base/roCharWidth.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoUserLog.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"

namespace RoViewCtrlKeyword_detail {

struct KeywordRow {
  const char* text;  // as stored: without the opening "%"
  int length;
  UINT stringId;
};

const KeywordRow kKeywords[32] = {
    {"M%", 2, 5120},     {"U%", 2, 5121},     {"D%", 2, 5122},    {"R1%", 3, 5123},   {"R2%", 3, 5124},
    {"R3%", 3, 5125},    {"R4%", 3, 5126},    {"R5%", 3, 5127},   {"F%", 2, 5128},    {"CY%", 3, 5129},
    {"CM%", 3, 5130},    {"CD%", 3, 5131},    {"UY%", 3, 5132},   {"UM%", 3, 5133},   {"UD%", 3, 5134},
    {"NY%", 3, 5135},    {"NM%", 3, 5136},    {"ND%", 3, 5137},   {"NT%", 3, 5138},   {"TODAY%", 6, 5139},
    {"CDATE%", 6, 5140}, {"UDATE%", 6, 5141}, {"SN%", 3, 5142},   {"SD%", 3, 5143},   {"UNIT%", 5, 5144},
    {"CL%", 3, 5145},    {"CS%", 3, 5146},    {"EL%", 3, 5147},   {"ES%", 3, 5148},   {"FN%", 3, 5159},
    {"FD%", 3, 5160},    {"", 0, 0},
};
constexpr UINT kLongDateId = 5161;

// What one call reads of the drawing, once.
struct DrawingValues {
  bool read = false;
  SYSTEMTIME created{};
  SYSTEMTIME updated{};
  int scaleNumerator = 0;
  int scaleDenominator = 0;
  bool nowRead = false;
  SYSTEMTIME now{};
};

CString Number(int v) {
  CString s;
  s.Format("%d", v);
  return s;
}

CString ShortDate(const SYSTEMTIME& t) {
  CString s;
  s.Format("%d/%02d/%02d", int(t.wYear), int(t.wMonth), int(t.wDay));
  return s;
}

CString LongDate(const SYSTEMTIME& t) {
  CString format(CRoLocalResource::ToString(HalcorDLL, kLongDateId));
  if (format.IsEmpty()) format = "%d年%d月%d日";
  CString s;
  s.Format(format.GetString(), int(t.wYear), int(t.wMonth), int(t.wDay));
  return s;
}

// The C library's representation ("%X" time, "%x" date) of a local time.
CString LocalTimeText(const SYSTEMTIME& t, const char* format) {
  std::tm tm{};
  tm.tm_year = int(t.wYear) - 1900;
  tm.tm_mon = int(t.wMonth) - 1;
  tm.tm_mday = int(t.wDay);
  tm.tm_hour = int(t.wHour);
  tm.tm_min = int(t.wMinute);
  tm.tm_sec = int(t.wSecond);
  tm.tm_wday = int(t.wDayOfWeek);
  tm.tm_isdst = -1;
  char buf[128];
  const size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return CString(buf, int(n));
}

// The value of a keyword row; empty when the drawing has none.
CString Value(int row, CRoFig* fig, double unit, DrawingValues& v) {
  CRoFigInt* fi = fig->GetFigInt();
  if (!v.read && fi != nullptr) {
    FileAccessLog log{};
    if (fi->GetAccessLog(0, &log)) v.created = log.time;
    log = FileAccessLog{};
    if (fi->GetAccessLog(1, &log)) v.updated = log.time;
    fi->GetFigScale(&v.scaleNumerator, &v.scaleDenominator);
    v.read = true;
  }
  if ((row >= 15 && row <= 19) && !v.nowRead) {
    FileAccessLog log{};
    CRoUserLog().GetAccessLog(&log);
    v.now = log.time;
    v.nowRead = true;
  }
  static const char* const kInfoKeys[3] = {"Name", "Number", "Designer"};
  switch (row) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: {
      if (fi == nullptr) return CString();
      CString key;
      if (row < 3) key = kInfoKeys[row];
      else key.Format("Note[%d]", row - 2);
      const char* text = fi->GetFigInfoString(key.GetString());
      return CString(text != nullptr ? text : "");
    }
    case 8:
    case 29:
    case 30: {
      const CString& path = fig->GetPathName();
      if (path.IsEmpty()) return CString();
      const CRoPathString p(path);
      return row == 30 ? p.GetDir(1) : p.GetFname(row == 8 ? 1 : 0);
    }
    case 9:
      return v.created.wYear ? Number(v.created.wYear) : CString();
    case 10:
      return v.created.wMonth ? Number(v.created.wMonth) : CString();
    case 11:
      return v.created.wDay ? Number(v.created.wDay) : CString();
    case 12:
      return v.updated.wYear ? Number(v.updated.wYear) : CString();
    case 13:
      return v.updated.wMonth ? Number(v.updated.wMonth) : CString();
    case 14:
      return v.updated.wDay ? Number(v.updated.wDay) : CString();
    case 15:
      return Number(v.now.wYear);
    case 16:
      return Number(v.now.wMonth);
    case 17:
      return Number(v.now.wDay);
    case 18:
      return LocalTimeText(v.now, "%X");
    case 19:
      return LocalTimeText(v.now, "%x");
    case 20:
      return v.created.wYear ? ShortDate(v.created) : CString();
    case 21:
      return v.updated.wYear ? ShortDate(v.updated) : CString();
    case 22:
      return Number(v.scaleNumerator);
    case 23:
      return Number(v.scaleDenominator);
    case 24: {
      if (unit == -100.0) {
        CString s;
        s.Format("%%%s", kKeywords[row].text);
        return s;
      }
      if (EQSCALE(unit, 0.0) && fi != nullptr) unit = fi->GetUnit();
      const char* name = nullptr;
      roGetUnitName(unit, &name, nullptr);
      return CString(name != nullptr ? name : "");
    }
    case 25:
    case 26: {
      const SYSTEMTIME& t = v.created;
      if (!t.wYear || !t.wMonth || !t.wDay) return CString();
      return row == 25 ? LongDate(t) : ShortDate(t);
    }
    case 27:
    case 28: {
      const SYSTEMTIME& t = v.updated;
      if (!t.wYear || !t.wMonth || !t.wDay) return CString();
      return row == 27 ? LongDate(t) : ShortDate(t);
    }
    default:
      return CString();
  }
}

}  // namespace RoViewCtrlKeyword_detail

RoReplaceKeywordFunc CRoViewCtrl::m_pReplaceFunc = nullptr;

int CRoViewCtrl::ReplaceKeyword(const char* source, CString* result, CRoFig* fig, int keep, double unit) {
  using namespace RoViewCtrlKeyword_detail;
  if (m_pReplaceFunc != nullptr && m_pReplaceFunc != &CRoViewCtrl::ReplaceKeyword)
    return m_pReplaceFunc(source, result, fig, keep, unit);
  if (result == nullptr) return 0;
  if (source == nullptr) {
    result->Empty();
    return 0;
  }
  if (fig == nullptr) {
    *result = source;
    return 0;
  }
  result->Empty();
  int count = 0;
  DrawingValues values;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(source);
  for (;;) {
    const unsigned char* pct = _mbschr(p, '%');
    if (pct == nullptr) break;
    result->Append(reinterpret_cast<const char*>(p), int(pct - p));
    const unsigned char* after = pct + 1;
    int row = -1;
    for (int i = 0; kKeywords[i].length > 0; ++i) {
      if (std::strncmp(reinterpret_cast<const char*>(after), kKeywords[i].text, size_t(kKeywords[i].length)) == 0) {
        row = i;
        break;
      }
    }
    if (row < 0) {
      *result += '%';
      p = after;
      continue;
    }
    const CString value = Value(row, fig, unit, values);
    if (value.IsEmpty()) {
      if (keep == 1) {
        *result += '%';
        *result += kKeywords[row].text;
      }
    } else {
      *result += value;
    }
    ++count;
    p = after + kKeywords[row].length;
  }
  *result += reinterpret_cast<const char*>(p);
  return count;
}

int CRoViewCtrl::GetKeyword(int index, const char** keyword, const char** description) {
  using namespace RoViewCtrlKeyword_detail;
  if (index < 0 || index > 31) return -1;
  const KeywordRow& row = kKeywords[index];
  if (keyword != nullptr) *keyword = row.text;
  if (description != nullptr) *description = row.stringId ? CRoLocalResource::ToString(HalcorDLL, row.stringId) : "";
  return row.length;
}
