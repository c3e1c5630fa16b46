// The values of the drawing property sheet's pages. Literals here are code
// page 932.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "database/RoDtbCtrl.h"
#include "dialogs/DlgFileProperty.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFigUndoRec.h"
#include "figure/RoUserLog.h"
#include "figure/RoUserLogCtrl.h"
#include "settings/RoSystemEnv.h"
#include "ui/uifiletype.h"
#include "ui/uiframe.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace DlgFileProperty_detail {

// "1,234,567".
CString Grouped(uint64_t n) {
  char digits[32];
  snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(n));
  const size_t len = strlen(digits);
  CString out;
  for (size_t i = 0; i < len; ++i) {
    if (i > 0 && (len - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

CString FormatLocal(int year, int month, int day, int weekday, int hour, int minute, int second, int bWithTime) {
  static const char* const kWeekdays[7] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};
  CString s;
  if (year == 0) return s;
  s.Format("%d年 %d月 %d日 %s ", year, month, day, kWeekdays[weekday >= 0 && weekday < 7 ? weekday : 0]);
  if (bWithTime) {
    s += hour < 12 ? "午前 " : "午後 ";
    CString t;
    t.Format("%02d:%02d:%02d", hour > 12 ? hour - 12 : hour, minute, second);
    s += t;
  }
  return s;
}

// The number with at most maxDecimals decimals, trailing zeros removed down
// to minDecimals.
CString Decimals(double v, int maxDecimals, int minDecimals) {
  CString s;
  s.Format("%.*f", maxDecimals, v);
  const int dot = s.Find('.');
  if (dot < 0) return s;
  int end = s.GetLength();
  while (end > dot + 1 + minDecimals && s[end - 1] == '0') --end;
  if (end == dot + 1) --end;
  return s.Left(end);
}

}  // namespace DlgFileProperty_detail

using namespace DlgFileProperty_detail;

// ---- File page

CString CPropFile::FormatSize(uint64_t size) {
  CString s;
  s.Format("%lluKB (", static_cast<unsigned long long>(size / 1024));
  return s + Grouped(size) + "ﾊﾞｲﾄ)";
}

CString CPropFile::FormatTime(int64_t time, int bWithTime) {
  const time_t t = static_cast<time_t>(time);
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) return CString();
  return FormatLocal(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday, local.tm_hour,
                     local.tm_min, local.tm_sec, bWithTime);
}

CString CPropFile::TypeText(const CString& path, bool exists) const {
  // The desktop's name of the extension's type, else the file-type name of the
  // drawing's document template, else the desktop's name of the file itself.
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  const int dot = path.ReverseFind('.');
  std::string type = dot > slash ? brask::ui::FileTypeNameDescription(brask::Cp932ToUtf8(path.Mid(dot).GetString())) : "";
  if (!type.empty()) return CString(brask::Utf8ToCp932(type).c_str());
  CDocument* doc = m_pFig != nullptr ? roGetFigManager()->GetDocument(m_pFig) : nullptr;
  CDocTemplate* docTemplate = doc != nullptr ? doc->GetDocTemplate() : nullptr;
  CString name;
  if (docTemplate != nullptr && docTemplate->GetDocString(name, CDocTemplate::regFileTypeName) && !name.IsEmpty())
    return name;
  type = exists ? brask::ui::FileTypeDescription(brask::OsPath(path.GetString())) : "";
  return CString(brask::Utf8ToCp932(type).c_str());
}

void CPropFile::OnInitDialog() {
  if (m_pFig == nullptr || m_pFig->GetFigInt() == nullptr) return;
  CRoFigInt* fi = m_pFig->GetFigInt();
  const CString path = fi->GetFigName();
  const int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  m_strName = path.Mid(cut + 1);
  m_strFolder = cut >= 0 ? path.Left(cut) : CString();
  CFileStatus status{};
  m_bExists = !path.IsEmpty() && CFile::GetStatus(path, status) ? 1 : 0;
  if (m_bExists) {
    m_nAttributes = status.m_attribute;
    m_strCreated = FormatTime(status.m_ctime.GetTime(), 1);
    m_strModified = FormatTime(status.m_mtime.GetTime(), 1);
    m_strAccessed = FormatTime(status.m_atime.GetTime(), 0);
    m_strSize = FormatSize(status.m_size);
  }
  m_strType = TypeText(path, m_bExists != 0);
  m_strTemplate = fi->GetTemplateName();
  FileAccessLog printed{};
  if (fi->GetAccessLog(3, &printed) && printed.time.wMonth != 0) {
    const SYSTEMTIME& t = printed.time;
    m_strPrinted = FormatLocal(t.wYear, t.wMonth, t.wDay, t.wDayOfWeek, t.wHour, t.wMinute, t.wSecond, 1);
  }
}

// ---- Drawing page

const char* const CPropFileFig::kKeys[kTitles] = {"Name",    "Number",  "Designer", "Note[1]",
                                                  "Note[2]", "Note[3]", "Note[4]",  "Note[5]"};
const int CPropFileFig::kIds[kTitles] = {idFigName, idNumber, idDesigner, idNote1, idNote2, idNote3, idNote4, idNote5};

void CPropFileFig::OnInitDialog() {
  if (m_pFig == nullptr || m_pFig->GetFigInt() == nullptr) return;
  CRoFigInt* fi = m_pFig->GetFigInt();
  const CRoSystemEnv* env = roGetSystemEnv();
  for (int i = 0; i < 5; ++i) {
    CString suffix;
    suffix.Format(" (&%d) :", i + 1);
    m_strNoteLabels[i] = (env != nullptr ? env->GetNoteLabel(i) : CString()) + suffix;
  }
  for (int i = 0; i < kTitles; ++i) m_strTitles[i] = fi->ToUIString(fi->GetFigInfoString(kKeys[i]), -2, 0);

  FigInfo info{};
  fi->GetFigInfo(&info);
  m_strScale.Format("%d / %d ( ", info.scaleNumerator, info.scaleDenominator);
  m_strScale += Decimals(info.scale, 6, 1) + " )";
  m_strArea = Decimals(info.area.maxX - info.area.minX, 3, 0) + " × " + Decimals(info.area.maxY - info.area.minY, 3, 0);
  if (const tagUnitInfo* unit = CRoSystemEnv::GetUnitInfo(fi->GetUnit())) m_strArea += CString(" ") + unit->Name;

  DRect area{};
  fi->GetArea(&area);
  const double factor = fi->GetFigScale() * fi->GetUnit();
  const DPoint paper{(area.maxX - area.minX) * factor, (area.maxY - area.minY) * factor};
  const char* name = (fi->GetStatus() & 0x20) == 0 && env != nullptr ? env->GetPaperName(&paper) : nullptr;
  m_strPaper = name != nullptr ? name : "任意";

  CRoDtbCtrl* dtb = m_pFig->GetDtbCtrl();
  m_nCount = dtb != nullptr ? dtb->GetRecordCount(dtb->GetActiveDtbNo()) : 0;
}

void CPropFileFig::OnOK() {
  if (m_pFig == nullptr || m_pFig->GetFigInt() == nullptr) return;
  CRoFigInt* fi = m_pFig->GetFigInt();
  // Every field goes back as shown, under one undo record of the tables.
  CRoUndoFigCtrlRec step(m_pFig);
  for (int i = 0; i < kTitles; ++i) fi->SetFigInfoString(kKeys[i], fi->ToRecString(m_strTitles[i], -2, -3, 0));
}

// ---- History page

CPropFileUpdateHistry::~CPropFileUpdateHistry() {
  for (Row& r : m_rows) delete r.entry;
}

void CPropFileUpdateHistry::OnInitDialog() {
  for (Row& r : m_rows) delete r.entry;
  m_rows.clear();
  CRoUserLogCtrl* logs = m_pFig != nullptr ? m_pFig->GetUserLogCtrl() : nullptr;
  if (logs == nullptr) return;
  for (int i = 0; i < logs->GetCount(); ++i) {
    const CRoUserLog* entry = logs->GetAt(i);
    if (entry == nullptr) continue;
    Row row{CString(), CString(), entry->GetComment(), new CRoUserLog(*entry)};
    try {
      row.date = entry->GetDateString(1, 1);
    } catch (CException* e) {
      // A damaged date shows empty; the entry stays.
      e->Delete();
    }
    FileAccessLog log{};
    entry->GetAccessLog(&log);
    log.user[sizeof log.user - 1] = '\0';
    row.user = log.user;
    m_rows.push_back(row);
  }
}

void CPropFileUpdateHistry::OnOK() {
  CRoUserLogCtrl* logs = m_pFig != nullptr ? m_pFig->GetUserLogCtrl() : nullptr;
  if (logs == nullptr) return;
  CRoUserLogCtrl rebuilt(m_pFig);
  for (const Row& r : m_rows) rebuilt.Add(*r.entry);
  logs->Update(rebuilt);
  logs->SetModifiedFlag(1);
}
