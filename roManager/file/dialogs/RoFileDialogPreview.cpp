#include "file/dialogs/RoFileDialogPreview.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/RoNumString.h"
#include "base/roFileType.h"
#include "command/RoManagerModule.h"
#include "settings/RoSystemEnv.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace {

enum : UINT {
  IDS_AREA = 19016,
  IDS_TIMES = 19017,
  IDS_SCALE = 19018,
  IDS_FIG_SUMMARY = 19019,
  IDS_REMARK = 19020,
  IDS_OLD_SUMMARY = 19021,
};

constexpr size_t kHeadBytes = 2048;
constexpr size_t kInfoBytes = 1024;

struct Field {
  size_t at, size;
};
constexpr Field kTemplate{104, 64};
constexpr Field kName{168, 42};
constexpr Field kNumber{210, 42};
constexpr Field kAuthor{252, 42};
constexpr size_t kRemarks = 294;
constexpr size_t kTextSize = 42;

double DoubleAt(const BYTE* p, size_t at) {
  double v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

int IntAt(const BYTE* p, size_t at) {
  int32_t v;
  std::memcpy(&v, p + at, sizeof v);
  return int(v);
}

// The text of a field up to its first zero byte; a double-byte character cut
// by the field's end is left out.
CString TextAt(const BYTE* p, Field f) {
  const char* s = reinterpret_cast<const char*>(p + f.at);
  size_t n = 0;
  while (n < f.size && s[n] != 0) {
    const int len = brask::MbCharLen(s + n, s + f.size);
    if (len == 1 && n + 1 == f.size && brask::IsCp932Lead(BYTE(s[n]))) break;
    n += size_t(len);
  }
  return CString(s, int(n));
}

CString Number(double v, int precision, int minDecimals) {
  CRoNumString s(precision, minDecimals, 0);
  s = v;
  return CString(s);
}

}  // namespace

int roFigHeadSummary(const void* pHead, size_t nSize, CString* pText) {
  if (pHead == nullptr || nSize < kFigHeadSummarySize) return FIGHEAD_SHORT;
  const BYTE* p = static_cast<const BYTE*>(pHead);
  const double width = DoubleAt(p, 48) - DoubleAt(p, 32);
  const double height = DoubleAt(p, 56) - DoubleAt(p, 40);
  const double scale = DoubleAt(p, 88);
  if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(scale)) return FIGHEAD_NUMBER;

  CString tmpl = TextAt(p, kTemplate);
  tmpl += roManagerString(IDS_AREA);
  tmpl += Number(width, 3, -1);
  tmpl += roManagerString(IDS_TIMES);
  tmpl += Number(height, 3, -1);
  if (const tagUnitInfo* unit = CRoSystemEnv::GetUnitInfo(DoubleAt(p, 96))) {
    tmpl += " ";
    tmpl += CString(unit->Name, int(strnlen(unit->Name, sizeof unit->Name)));
  }
  tmpl += roManagerString(IDS_SCALE);
  CString ratio;
  ratio.Format("%d / %d ( ", IntAt(p, 80), IntAt(p, 84));
  tmpl += ratio + Number(scale, 6, 1) + " )";

  CString text;
  text.Format(roManagerString(IDS_FIG_SUMMARY), tmpl.GetString(), TextAt(p, kName).GetString(),
              TextAt(p, kNumber).GetString(), TextAt(p, kAuthor).GetString());
  for (int i = 1; i <= 5; ++i) {
    CString remark;
    remark.Format(roManagerString(IDS_REMARK), i,
                  TextAt(p, Field{kRemarks + kTextSize * size_t(i - 1), kTextSize}).GetString());
    text += remark;
  }
  *pText = text;
  return FIGHEAD_OK;
}

CString roFileDialogSummary(const char* lpszPath, int nType, const char* lpszInfo, const void* pHead, size_t nSize) {
  const CString path(lpszPath != nullptr ? lpszPath : "");
  const CString info(lpszInfo != nullptr ? lpszInfo : "");
  switch (nType) {
    case 0:
    case 1: {
      // "name,number,author"
      CString name, number, author;
      const int first = info.Find(',');
      if (first >= 0) {
        name = info.Left(first);
        const int second = info.Find(',', first + 1);
        number = second >= 0 ? info.Mid(first + 1, second - first - 1) : info.Mid(first + 1);
        if (second >= 0) author = info.Mid(second + 1);
      }
      CString text;
      text.Format(roManagerString(IDS_OLD_SUMMARY), name.GetString(), number.GetString(), author.GetString());
      return text;
    }
    case 4:
      return CString();
    case 22:
    case -1:
      return path;
    case 32: {
      CString text;
      if (roFigHeadSummary(pHead, nSize, &text) == FIGHEAD_OK) return text;
      // A damaged header shows what the detection read, as other types do.
      break;
    }
    default:
      break;
  }
  return info.IsEmpty() ? path : info;
}

CString roFileDialogSummaryOf(const char* lpszPath, int* pType) {
  char info[kInfoBytes] = {};
  BYTE head[kHeadBytes] = {};
  const int type = roGetFileTypeEx(lpszPath, nullptr, info, int(sizeof info), head, int(sizeof head));
  if (pType != nullptr) *pType = type;
  // The head is zero beyond the file's end: only the bytes the file has count.
  size_t size = 0;
  struct stat st {};
  if (type != -1 && lpszPath != nullptr && ::stat(brask::OsPath(lpszPath).c_str(), &st) == 0 && st.st_size > 0)
    size = std::min(kHeadBytes, size_t(st.st_size));
  return roFileDialogSummary(lpszPath, type, info, head, size);
}
