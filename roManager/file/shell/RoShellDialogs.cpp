#include "file/shell/RoShellDialogs.h"

#include <algorithm>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/RoWinUtil.h"
#include "base/roShellFileType.h"
#include "command/RoManagerModule.h"
#include "gdi/winicon.h"
#include "ui/uiwnd.h"
#include "win/wintime.h"

namespace {

enum : UINT {
  IDS_FOLDER_TOO_LONG = 10048,
  IDS_GENERAL = 12020,
  IDS_UNKNOWN = 12024,
  IDS_FOLDER = 12025,
  IDS_TIME_FULL = 12026,
  IDS_TIME_DAY = 12027,
  IDS_SUNDAY = 12040,
  IDS_BYTES = 12050,
  IDS_KB = 12051,
};

const char kSearchTag[] = "ShellFileSearch";
constexpr DWORD kSearchVersion = 1;
// Longest name the new-folder dialog lets through (with its end).
constexpr int kMaxPath = 260;
// A stored page block is read in pieces, so a damaged length meets the end
// of the file before it asks for a large buffer.
constexpr UINT kReadPiece = 65536;

}  // namespace

bool CDlgShellFileRename::CheckOK(HWND hOwner) const {
  if (m_nMode != MODE_NEW_FOLDER) return true;
  const int total = m_strOldName.GetLength() + m_strNewName.GetLength();
  if (total < kMaxPath) return true;
  CString text;
  text.Format(roManagerString(IDS_FOLDER_TOO_LONG), total - (kMaxPath - 1));
  MessageBoxA(hOwner, text, "", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
  return false;
}

CString roShellGroupDigits(uint64_t n) {
  // Digits from the right, a "," before every further group of three.
  char text[32];
  int len = 0;
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) text[len++] = ',';
    text[len++] = char('0' + n % 10);
    n /= 10;
    ++digits;
  } while (n != 0);
  std::reverse(text, text + len);
  return CString(text, len);
}

CString roShellSizeText(uint64_t bytes) {
  uint64_t n = bytes;
  int steps = 0;
  while (n > 1024 && steps < 4) {
    n = (n + 1023) / 1024;
    ++steps;
  }
  if (steps == 0) return roShellGroupDigits(n) + roManagerString(IDS_BYTES);
  return roShellGroupDigits(n) + roManagerString(IDS_KB + UINT(steps) - 1) + roShellGroupDigits(bytes) +
         roManagerString(IDS_BYTES) + ")";
}

IMPLEMENT_DYNCREATE(CDlgShellFilePropStdPage, CRoShellFilePropPageBase)

CDlgShellFilePropStdPage::CDlgShellFilePropStdPage() : CRoShellFilePropPageBase("IDD_SHELL_FILEPROP_STD") {}

CDlgShellFilePropStdPage::~CDlgShellFilePropStdPage() {
  if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
}

const char* CDlgShellFilePropStdPage::GetLabel() {
  m_strLabel = roManagerString(IDS_GENERAL);
  return m_strLabel;
}

void CDlgShellFilePropStdPage::OnSelectFile(const char* path) {
  m_strPath = path != nullptr ? path : "";
  if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
  m_hIcon = nullptr;
  m_strSize.Empty();
  m_strCreated.Empty();
  m_strModified.Empty();
  m_strAccessed.Empty();

  // An archive member is named after the last "|"; a file after the last separator.
  int cut = m_strPath.ReverseFind('|');
  if (cut < 0) cut = std::max(m_strPath.ReverseFind('/'), m_strPath.ReverseFind('\\'));
  m_strName = cut >= 0 ? m_strPath.Mid(cut + 1) : m_strPath;
  m_strLocation = cut >= 0 ? m_strPath.Left(cut) : CString();
  if (m_strLocation.IsEmpty() && cut == 0) m_strLocation = "/";
  if (m_strLocation.GetLength() == 2 && m_strLocation[1] == ':') m_strLocation += "\\";

  const int dot = m_strName.ReverseFind('.');
  CString typeName, program;
  HICON icon =
      dot >= 0 ? roGetShellFileTypes(m_strName.Mid(dot), nullptr, &typeName, &program, nullptr, nullptr) : nullptr;
  if (dot >= 0 && (icon != nullptr || !typeName.IsEmpty())) {
    m_strType = typeName;
    const int slash = program.ReverseFind('/');
    m_strProgram = slash >= 0 ? program.Mid(slash + 1) : program;
    m_hIcon = icon;
  } else {
    m_strType = roManagerString(IDS_UNKNOWN);
    m_strProgram.Empty();
  }

  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(m_strPath, GetFileExInfoStandard, &data)) return;
  const uint64_t size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  m_strSize = roShellSizeText(size);
  FillTimes(data);
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) m_strType = roManagerString(IDS_FOLDER);
}

void CDlgShellFilePropStdPage::FillTimes(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  auto format = [](const FILETIME& ft, bool withTime) {
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st)) return CString();
    const CString day = roManagerString(IDS_SUNDAY + st.wDayOfWeek % 7);
    CString text;
    if (withTime)
      text.Format(roManagerString(IDS_TIME_FULL), st.wYear, st.wMonth, st.wDay, day.GetString(), st.wHour, st.wMinute,
                  st.wSecond);
    else
      text.Format(roManagerString(IDS_TIME_DAY), st.wYear, st.wMonth, st.wDay, day.GetString());
    return text;
  };
  m_strCreated = format(data.ftCreationTime, true);
  m_strModified = format(data.ftLastWriteTime, true);
  m_strAccessed = format(data.ftLastAccessTime, false);
}

CDlgFileSearchSheet::CDlgFileSearchSheet(const char* lpszCaption)
    : m_strCaption(lpszCaption != nullptr ? lpszCaption : "") {}

int CDlgFileSearchSheet::OnCommand(UINT nID, const CString& editText, int nActivePage) {
  if (nID == IDOK || nID == 7) {
    m_strName = editText;
    return 0;
  }
  if (nID == 9 && nActivePage >= 0 && nActivePage < GetPageCount()) {
    CPropertyPage* p = m_pages[size_t(nActivePage)];
    if (p != nullptr && p->IsKindOf(RUNTIME_CLASS(CRoShellFileSearchPageBase)))
      return static_cast<CRoShellFileSearchPageBase*>(p)->DoHelp() != 0 ? 1 : 0;
  }
  return 0;
}

void CDlgFileSearchSheet::ResetContents() {
  for (CPropertyPage* p : m_pages)
    if (p != nullptr && p->IsKindOf(RUNTIME_CLASS(CRoShellFileSearchPageBase)))
      static_cast<CRoShellFileSearchPageBase*>(p)->ResetContents();
}

namespace {

CString ClassNameOf(const CPropertyPage* p) {
  const CRuntimeClass* cls = p != nullptr ? p->GetRuntimeClass() : nullptr;
  return CString(cls != nullptr && cls->m_lpszClassName != nullptr ? cls->m_lpszClassName : "");
}

std::vector<BYTE> PageBytes(CPropertyPage* p) {
  CMemFile mem(1024);
  {
    CArchive ar(&mem, CArchive::store, 4096);
    if (p != nullptr) p->Serialize(ar);
    ar.Close();
  }
  std::vector<BYTE> bytes(size_t(mem.GetLength()));
  mem.SeekToBegin();
  if (!bytes.empty()) mem.Read(bytes.data(), UINT(bytes.size()));
  return bytes;
}

void LoadPage(CPropertyPage* p, std::vector<BYTE>& bytes) {
  CMemFile mem(bytes.data(), UINT(bytes.size()));
  try {
    CArchive ar(&mem, CArchive::load, 4096);
    p->Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    // A damaged block leaves the page as it was.
    e->Delete();
  }
}

}  // namespace

void CDlgFileSearchSheet::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSearchVersion;
    ar << CString(kSearchTag);
    ar << DWORD(m_pages.size());
    for (CPropertyPage* p : m_pages) {
      const std::vector<BYTE> bytes = PageBytes(p);
      ar << DWORD(bytes.size());
      ar << ClassNameOf(p);
      if (!bytes.empty()) ar.Write(bytes.data(), UINT(bytes.size()));
    }
    return;
  }
  DWORD version = 0;
  ar >> version;
  if (version != kSearchVersion) return;
  CString tag;
  DWORD count = 0;
  ar >> tag >> count;
  for (DWORD n = 0; n < count; ++n) {
    DWORD length = 0;
    CString name;
    ar >> length >> name;
    std::vector<BYTE> bytes;
    for (DWORD left = length; left > 0;) {
      const UINT piece = std::min<DWORD>(left, kReadPiece);
      bytes.resize(bytes.size() + piece);
      ar.EnsureRead(bytes.data() + bytes.size() - piece, piece);
      left -= piece;
    }
    if (length == 0) continue;
    auto page = std::find_if(m_pages.begin(), m_pages.end(),
                             [&](CPropertyPage* p) { return p != nullptr && ClassNameOf(p) == name; });
    if (page != m_pages.end()) LoadPage(*page, bytes);
  }
}
