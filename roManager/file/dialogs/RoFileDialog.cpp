#include "file/dialogs/RoFileDialog.h"
#include "file/dialogs/RoPreviewBmp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "base/RoPathString.h"
#include "command/RoManagerModule.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "file/archive/AspDownLoadDlg.h"
#include "file/archive/RoArchive.h"
#include "file/archive/RoDlgArcExtract.h"
#include "file/dialogs/RoDlgPreview.h"
#include "file/dialogs/RoFileDialogPreview.h"
#include "gdi/winownerdraw.h"
#include "settings/RoUserProperty.h"
#include "settings/roSettingsUtil.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winres.h"
#include "win/winfile.h"

namespace {

enum : UINT { IDS_PATH_TOO_LONG = 18208, IDS_FOLDER_TOO_LONG = 18207, IDS_NO_PREVIEW = 19011, IDS_MAKING = 18007 };
enum : UINT { IDB_PREVIEW_OFF = 7014, IDB_PREVIEW_ON = 7015 };

// Paths longer than this are refused when saving.
constexpr int kMaxPath = 260;

int KnownExtOption() {
  const CRoUserProperty* prop = roGetUserProperty();
  return prop != nullptr && prop->GetOptions(RO_OPT_KNOWN_EXT) ? 1 : 0;
}

CString WithSlash(CString folder) {
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += '/';
  return folder;
}

// Percent escapes of an address's path decoded.
CString Unescape(const CString& s) {
  CString out;
  for (int i = 0; i < s.GetLength(); ++i) {
    if (s[i] == '%' && i + 2 < s.GetLength() && std::isxdigit(BYTE(s[i + 1])) && std::isxdigit(BYTE(s[i + 2]))) {
      char hex[3] = {s[i + 1], s[i + 2], 0};
      out += static_cast<char>(std::strtol(hex, nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

enum class Service { kFile, kHttp, kOther };

// The service and the object path (for http(s) the path with its query).
Service ParseAddress(const CString& url, CString& object) {
  const int scheme = url.Find("://");
  if (scheme < 0) {
    object = url;
    return Service::kFile;
  }
  CString name = url.Left(scheme);
  name.MakeLower();
  const CString rest = url.Mid(scheme + 3);
  if (name == "file") {
    // "file:///path" or "file://localhost/path".
    const int slash = rest.Find('/');
    object = slash >= 0 ? Unescape(rest.Mid(slash)) : CString();
    return Service::kFile;
  }
  if (name == "http" || name == "https") {
    const int slash = rest.Find('/');
    object = slash >= 0 ? rest.Mid(slash) : CString("/");
    return Service::kHttp;
  }
  return Service::kOther;
}

// The next name to try after the target exists: "plan.dxf" -> "plan[1].dxf"
// -> "plan[2].dxf"; the number is looked for in the file name only. Empty
// when the number would pass 256.
CString NextFreeName(const CString& target) {
  const int nameAt = target.ReverseFind('/') + 1;
  const CString name = target.Mid(nameAt);
  int o = name.ReverseFind('['), c = name.ReverseFind(']');
  int n = 0;
  if (o > 0 && c >= o && o + 1 < name.GetLength() && std::isdigit(BYTE(name[o + 1]))) {
    // Read no further than past the last number tried, so a long run of digits cannot overflow.
    for (int i = o + 1; i < name.GetLength() && std::isdigit(BYTE(name[i])) && n <= 256; ++i)
      n = n * 10 + (name[i] - '0');
  } else {
    o = c = 0;
  }
  if (n + 1 > 256) return CString();
  CString tag;
  tag.Format("[%d]", n + 1);
  const int k = name.ReverseFind('.');
  const bool hasExt = k > 0 && c < k;
  const CString base = hasExt ? name.Left(k) : name;
  const CString ext = hasExt ? name.Mid(k) : CString();
  const CString next = o == 0 ? base + tag + ext : base.Left(o) + tag + base.Mid(c + 1) + ext;
  return target.Left(nameAt) + next;
}

// Creates the target exclusively under the first free name and gives its
// path; empty when no number up to 256 is free. A name that cannot be
// created for another reason is given back unreserved (*pReserved false).
CString ReserveFreeName(CString target, bool* pReserved) {
  *pReserved = false;
  for (;;) {
    const std::string os = brask::OsPath(target.GetString());
    const int fd = ::open(os.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      ::close(fd);
      *pReserved = true;
      return target;
    }
    if (errno != EEXIST) return target;
    target = NextFreeName(target);
    if (target.IsEmpty()) return CString();
  }
}

bool CopyInto(const CString& from, const CString& to) {
  FILE* in = std::fopen(brask::OsPath(from.GetString()).c_str(), "rb");
  if (in == nullptr) return false;
  FILE* out = std::fopen(brask::OsPath(to.GetString()).c_str(), "wb");
  bool ok = out != nullptr;
  char buf[65536];
  size_t n;
  while (ok && (n = std::fread(buf, 1, sizeof(buf), in)) > 0) ok = std::fwrite(buf, 1, n, out) == n;
  ok = ok && !std::ferror(in);
  std::fclose(in);
  if (out != nullptr && std::fclose(out) != 0) ok = false;
  return ok;
}

// The file's size and last write time; zeros when it is gone.
std::pair<long long, long long> FileStamp(const CString& path) {
  struct stat st {};
  if (::stat(brask::OsPath(path.GetString()).c_str(), &st) != 0) return {0, 0};
  return {static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

void SetPreviewStateTo(int nState) {
  if (CRoUserProperty* prop = roGetUserProperty()) prop->SetFileDialogPreview(DWORD(nState != 0 ? 1 : 0));
}

}  // namespace

CRoFileDialog::CRoFileDialog(int bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                             const char* lpszFilter, CWnd* pParentWnd)
    : CRoClassicFileDialog(CRoFileTypeFilter::STYLE_CUSTOM, bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags,
                           lpszFilter, pParentWnd) {
  // The write test takes the place of the overwrite prompt.
  if (!m_bOpenFileDialog && m_strDefExt.IsEmpty()) m_dwFlags &= ~OFN_OVERWRITEPROMPT;
}

CRoFileDialog::~CRoFileDialog() {
  m_preview.ExitThread(0);
  m_preview.RemoveAllBmpBits();
  DeletePlaceholders();
  for (HBITMAP h : m_hToggle)
    if (h != nullptr) DeleteObject(h);
}

int CRoFileDialog::DoModal() {
  if (!m_bOpenFileDialog && m_strDefExt.IsEmpty()) m_dwFlags &= ~OFN_OVERWRITEPROMPT;
  m_arPaths.RemoveAll();
  return RunWindow();
}

void CRoFileDialog::NavigateTo(const char* lpszFolder) {
  if (m_pWnd == nullptr) return;
  const CString name = m_pWnd->GetFileNameText();
  m_pWnd->SetFolder(lpszFolder);
  m_pWnd->SetFileNameText(name);
}

void CRoFileDialog::OnInitDone() {
  m_preview.SetColorMode(0);
  m_preview.SetCacheMode(m_nCacheMode = 1);
  DeletePlaceholders();
  if (m_pWnd->HasPreviewPane()) {
    CRect rc = m_pWnd->GetPreviewPictureRect();
    // The others are made when first shown: each costs a text drawn into a bitmap.
    m_hPlaceholder[0] = roIMGCreateOPT(0, roManagerString(IDS_NO_PREVIEW), &rc);
  }
  CString d = m_strInitialDir;
  m_strPendingName.Empty();
  if (!d.IsEmpty() && d[d.GetLength() - 1] != '/') {
    CRoPathString path(d);
    if (!path.IsFolderExist()) m_strPendingName = path.GetFname(1);
    d = path.GetDir(1);
  }
  const auto entries = FolderEntries();
  std::vector<CString> items;
  for (const auto& [name, folder] : entries) items.push_back(name);
  if (!d.IsEmpty()) items.push_back(d);
  m_pWnd->SetFolderItems(items);
  m_bFolderCombo = !items.empty();
  if (!items.empty()) {
    if (d.IsEmpty()) d = entries.front().second;
    m_pWnd->SelectFolderItem(0);
    const CString held = m_pWnd->GetFileNameText();
    if (CRoPathString(d).IsExist()) m_pWnd->SetFolder(d);
    m_pWnd->SetFileNameText(m_strPendingName.IsEmpty() ? held : m_strPendingName);
  } else {
    m_pWnd->EnableFolderCombo(false);
  }
  if (m_hToggle[0] == nullptr) m_hToggle[0] = LoadBitmapA(MerrowDLL.hModule, MAKEINTRESOURCEA(IDB_PREVIEW_OFF));
  if (m_hToggle[1] == nullptr) m_hToggle[1] = LoadBitmapA(MerrowDLL.hModule, MAKEINTRESOURCEA(IDB_PREVIEW_ON));
  m_pWnd->SetPreviewSwitch(GetPreviewState() != 0, m_hToggle[GetPreviewState() != 0 ? 1 : 0]);
  m_nPreviewHeight = m_pWnd->GetPreviewAreaHeight();
  OnTypeChange();
  // A shown pane is the window's own; a hidden one is hidden and the frame shrinks.
  SwitchPreview(GetPreviewState() ? (1 | PREVIEW_KEEP) : 1);
  if (!Settings(0)) m_pWnd->CenterFrame();
}

int CRoFileDialog::GetPreviewState() {
  const CRoUserProperty* prop = roGetUserProperty();
  return prop != nullptr && prop->GetFileDialogPreview() != 0 ? 1 : 0;
}

void CRoFileDialog::SwitchPreview(int nState) {
  if (m_pWnd == nullptr || !m_pWnd->HasPreviewPane()) return;
  const bool keep = (nState & PREVIEW_KEEP) != 0;
  const bool shown = keep ? (nState & ~PREVIEW_KEEP) != 0 : nState == 0;
  m_pWnd->SetPreviewSwitch(shown, m_hToggle[shown ? 1 : 0]);
  m_pWnd->ShowPreviewPane(shown);
  if (shown)
    StartPreviews();
  else
    m_preview.ExitThread(0);
  if (!keep && !m_pWnd->GetFrameRect().IsRectEmpty()) m_pWnd->ResizeFrameBy(shown ? m_nPreviewHeight : -m_nPreviewHeight);
  SetPreviewStateTo(shown ? 1 : 0);
}

void CRoFileDialog::OnBtnImgctrl() { SwitchPreview(GetPreviewState()); }

void CRoFileDialog::StartPreviews() {
  if (m_pWnd == nullptr || m_pWnd->GetReceiver() == nullptr) return;
  const CRect rc = m_pWnd->GetPreviewPictureRect();
  // The maker reports on the window's thread; the report shows the picture.
  m_preview.Create(rc, m_pWnd->GetReceiver(), [this](int, int) { OnFileNameChange(); });
}

HBITMAP CRoFileDialog::MakePlaceholder(int nPlaceholder) {
  if (nPlaceholder < 0 || nPlaceholder > 2 || m_pWnd == nullptr || !m_pWnd->HasPreviewPane()) return nullptr;
  HBITMAP& h = m_hPlaceholder[nPlaceholder];
  if (h == nullptr) {
    CRect rc = m_pWnd->GetPreviewPictureRect();
    h = roIMGCreateOPT(0, nPlaceholder == 0 ? roManagerString(IDS_NO_PREVIEW).GetString()
                           : nPlaceholder == 1 ? roManagerString(IDS_MAKING).GetString()
                                               : "???",
                       &rc);
  }
  return h;
}

void CRoFileDialog::ShowPicture(int nPlaceholder) {
  if (m_pWnd != nullptr) m_pWnd->SetPreviewPicture(MakePlaceholder(nPlaceholder));
}

void CRoFileDialog::DeletePlaceholders() {
  for (HBITMAP& h : m_hPlaceholder) {
    if (h != nullptr) DeleteObject(h);
    h = nullptr;
  }
}

bool CRoFileDialog::ChangedSinceQueued(const CString& path) const {
  const auto at = m_queued.find(path);
  return at != m_queued.end() && at->second != FileStamp(path);
}

HBITMAP CRoFileDialog::roIMGCreateOPT(UINT nFlags, const char* lpszText, RECT* pRect) {
  if (pRect == nullptr) return nullptr;
  const int cx = pRect->right - pRect->left, cy = pRect->bottom - pRect->top;
  if (cx <= 0 || cy <= 0) return nullptr;
  HDC hDC = CreateCompatibleDC(nullptr);
  if (hDC == nullptr) return nullptr;
  HBITMAP hBitmap = nullptr;
  if (nFlags & 1) {
    hBitmap = roPreviewSection(cx, cy, 16);
  } else {
    hBitmap = CreateBitmap(cx, cy, 1, 1, nullptr);
  }
  if (hBitmap == nullptr) {
    DeleteDC(hDC);
    return nullptr;
  }
  HGDIOBJ oldBitmap = SelectObject(hDC, hBitmap);
  PatBlt(hDC, 0, 0, cx, cy, WHITENESS);
  if (lpszText != nullptr && *lpszText != '\0') {
    // The status bar's font, the line ended with "..." when too long.
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT hFont = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)
                      ? CreateFontIndirectA(&metrics.lfStatusFont)
                      : nullptr;
    HGDIOBJ oldFont = hFont != nullptr ? SelectObject(hDC, hFont) : nullptr;
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, RGB(0, 0, 0));
    RECT rc{0, 0, cx, cy};
    DrawTextA(hDC, lpszText, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (hFont != nullptr) {
      SelectObject(hDC, oldFont);
      DeleteObject(hFont);
    }
  }
  GdiFlush();
  SelectObject(hDC, oldBitmap);
  DeleteDC(hDC);
  return hBitmap;
}

void CRoFileDialog::OnSelchangeCmbFigdir() {
  if (m_pWnd == nullptr) return;
  const int k = m_pWnd->GetFolderSelection();
  if (k < 0) return;
  const auto entries = FolderEntries();
  const CString target = k < int(entries.size()) ? entries[size_t(k)].second : m_strInitialDir;
  if (CRoPathString(target).IsExist()) NavigateTo(target);
}

void CRoFileDialog::OnFolderChange() {
  if (m_pWnd == nullptr || !m_bFolderCombo) return;
  CString folder = WithSlash(m_pWnd->GetFolderPath());
  // The whole path stays within the longest path the system takes.
  m_pWnd->SetFileNameLimit(std::max(6, kMaxPath - folder.GetLength()));
  folder.MakeLower();
  const auto entries = FolderEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    CString path = WithSlash(entries[i].second);
    path.MakeLower();
    if (path == folder) {
      m_pWnd->SelectFolderItem(int(i));
      return;
    }
  }
  CString initial = WithSlash(m_strInitialDir);
  initial.MakeLower();
  m_pWnd->SelectFolderItem(!initial.IsEmpty() && initial == folder ? int(entries.size()) : -1);
}

CString CRoFileDialog::GetCurrentPath() const {
  if (m_pWnd == nullptr) return CString();
  CString name = m_pWnd->GetFileNameText();
  if ((m_dwFlags & OFN_ALLOWMULTISELECT) && name.Find("\" \"") >= 0) {
    // The first of several quoted names.
    const int close = name.Find('"', name.Find('"') + 1);
    name = name.Left(close + 1);
    name.Remove('"');
  }
  name.Trim();
  if (name.IsEmpty()) return CString();
  return name[0] == '/' ? name : WithSlash(m_pWnd->GetFolderPath()) + name;
}

void CRoFileDialog::OnFileNameChange() {
  if (m_pWnd == nullptr) return;
  m_preview.ExitThread(0);
  const bool pane = m_pWnd->HasPreviewPane() != 0;
  if (pane && m_hPlaceholder[0] != nullptr) {
    ShowPicture(0);
    m_pWnd->SetPreviewText("");
  }
  const CString path = GetCurrentPath();
  const CString name = path.Mid(path.ReverseFind('/') + 1);
  const int dot = name.ReverseFind('.');
  m_types.SetConvByExt(dot >= 0 ? m_types.GetConverter(name.Mid(dot)) : nullptr);
  m_types.OnSelectConverter();
  if (path.IsEmpty() || !pane) return;
  int type = -1;
  m_pWnd->SetPreviewText(roFileDialogSummaryOf(path, &type));
  if (type == -1) return;
  BmpBits* entry = m_preview.GetBmpBits(path);
  if (entry != nullptr && (entry->wFlags & CRoPreviewBmp::BMP_DONE) != 0 && ChangedSinceQueued(path)) {
    // A file written since its picture was made is made again; the other
    // pictures come back from the thumbnail catalog.
    m_preview.ExitThread(1);
    m_queued.clear();
    entry = nullptr;
  }
  if (entry != nullptr && (entry->wFlags & CRoPreviewBmp::BMP_DONE) != 0) {
    BITMAP bm{};
    if (entry->pBits != nullptr && MakePlaceholder(2) != nullptr &&
        GetObjectA(m_hPlaceholder[2], sizeof bm, &bm) != 0) {
      // Never more than the canvas holds.
      const DWORD canvas = DWORD(bm.bmWidthBytes) * DWORD(bm.bmHeight) * DWORD(bm.bmPlanes);
      SetBitmapBits(m_hPlaceholder[2], std::min(canvas, entry->dwSize), entry->pBits);
      ShowPicture(2);
    }
    return;
  }
  if (MakePlaceholder(1) != nullptr) {
    ShowPicture(1);
    m_pWnd->SetPreviewText("");
  }
  if (m_preview.AddPath(path) >= 0 || m_queued.count(path) == 0) m_queued[path] = FileStamp(path);
  if (GetPreviewState()) StartPreviews();
}

void CRoFileDialog::OnBtnPreview() {
  if (m_pWnd == nullptr) return;
  const CString folder = WithSlash(m_pWnd->GetFolderPath());
  CString typed = m_pWnd->GetFileNameText();
  if (typed.GetLength() >= kMaxPath) typed.Empty();
  const auto& entries = m_types.GetEntries();
  const int index = GetFilterIndex() - 1;
  const CString pattern = index >= 0 && index < int(entries.size()) ? entries[size_t(index)].second : CString();
  CRoPreviewDialog dlg;
  dlg.GetPreviews().SetColorMode(m_preview.GetColorMode());
  dlg.GetPreviews().SetCacheMode(m_nCacheMode);
  if (!dlg.SetFolder(folder, pattern)) return;
  const int shown = GetPreviewState();
  if (shown) m_preview.ExitThread(0);
  dlg.m_strSelect = typed;
  if (dlg.DoModal() == IDOK) {
    m_pWnd->SetFileNameText(dlg.m_strSelect);
    m_pWnd->PressOk();
  } else if (shown) {
    StartPreviews();
  }
}

void CRoFileDialog::OnTypeChange() {
  if (m_pWnd == nullptr) return;
  m_types.SetFilterIndex(m_pWnd->GetFilterIndex());
  m_types.SetConvByType(m_types.GetConverter(static_cast<int*>(nullptr)));
  m_types.SetConvByExt(nullptr);
  m_types.OnSelectConverter();
  if (m_bOpenFileDialog) return;
  const CString name = m_pWnd->GetFileNameText();
  if (name.IsEmpty()) return;
  const int p = m_types.FindExtPos(name);
  const CString ext = p > 0 ? name.Mid(p) : CString();
  const CString typeExt = GetTypeExt(GetFilterIndex() - 1);
  if (typeExt.IsEmpty()) return;
  CString next;
  if (KnownExtOption()) {
    next = p > 0 ? name.Left(p) : name;
  } else {
    if (ext == ".") return;
    const int dot = name.ReverseFind('.');
    next = dot > 0 ? name.Left(dot) : name;
  }
  // A name that already has the type's extension keeps its own case.
  if (next.IsEmpty() || (next + "." + typeExt).CompareNoCase(name) == 0) return;
  m_pWnd->SetFileNameText(next + "." + typeExt);
}

int CRoFileDialog::CheckSaveName(std::vector<CString>& paths) {
  if (paths.empty()) return 1;
  CString& path = paths[0];
  const int nameAt = path.ReverseFind('/') + 1;
  CString name = path.Mid(nameAt);
  if (m_strDefExt.IsEmpty()) {
    const int option = KnownExtOption();
    const int p = m_types.FindExtPos(name);
    const CString typeExt = GetTypeExt(GetFilterIndex() - 1);
    if ((option || p < 1) && !typeExt.IsEmpty()) {
      name = (option && p > 0 ? name.Left(p) : name) + "." + typeExt;
      path = path.Left(nameAt) + name;
      if (m_pWnd != nullptr) m_pWnd->SetFileNameText(name);
    } else if (!option && p > 0 && name.Mid(p) == ".") {
      name = name.Left(p);
      path = path.Left(nameAt) + name;
    }
  }
  const int n = path.GetLength(), f = name.GetLength();
  if (n >= kMaxPath) {
    CString text;
    if (n - f < 254)
      text.Format(roManagerString(IDS_PATH_TOO_LONG), n - 259);
    else
      text.Format(roManagerString(IDS_FOLDER_TOO_LONG), n - f - 253);
    MessageBoxA(m_pWnd != nullptr ? m_pWnd->GetSafeHwnd() : nullptr, text, m_strTitle,
                MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
    return 1;
  }
  // With a default extension only an asked-for overwrite prompt runs the test.
  if (!m_strDefExt.IsEmpty() && !(m_dwFlags & OFN_OVERWRITEPROMPT)) return 0;
  return CreateTest(path) ? 0 : 1;
}

int CRoFileDialog::ExpandArchives(const std::vector<CString>& paths) {
  m_arPaths.RemoveAll();
  for (const CString& path : paths) {
    const bool plain = CRoFig::IsKindFig(path, nullptr) == 1 ||
                       roGetFigManager()->FindConverter(CRoFigManager::CONV_LOAD, path) != nullptr ||
                       CRoArchive::CheckArchiveType(path) <= 0;
    if (plain) {
      m_arPaths.Add(path);
      continue;
    }
    CRoDlgArcExtract dlg;
    dlg.SetArchiveFile(path);
    if (dlg.DoModal() != IDOK) {
      m_arPaths.RemoveAll();
      return 1;
    }
    for (int i = 0; i < dlg.GetSelectedCount(); ++i) m_arPaths.Add(path + "|" + dlg.GetSelectedPath(i));
  }
  return 0;
}

int CRoFileDialog::OnFileNameOK(std::vector<CString>& paths) {
  int keep = 0;
  if (!m_bOpenFileDialog)
    keep = CheckSaveName(paths);
  else if (m_bArchive)
    keep = ExpandArchives(paths);
  if (keep) return keep;
  m_preview.ExitThread(1);
  m_queued.clear();
  return 0;
}

void CRoFileDialog::OnDestroy() {
  // The worker reports to the window, which goes now.
  m_preview.ExitThread(0);
  CRoClassicFileDialog::OnDestroy();
}

CString CRoFileDialog::GetDropFolder() const {
  if (m_pWnd != nullptr) return WithSlash(m_pWnd->GetFolderPath());
  return WithSlash(m_strDropFolder);
}

int CRoFileDialog::DoDownload(const char* lpszURL) {
  CString url(lpszURL != nullptr ? lpszURL : "");
  url.Trim();
  CString object;
  const Service service = ParseAddress(url, object);
  if (service == Service::kOther || object.IsEmpty()) return 0;
  const CString folder = GetDropFolder();
  if (folder.IsEmpty()) return 0;
  CString name = object.Mid(object.ReverseFind('/') + 1);
  name.Replace('?', '_');
  name.Replace('&', '_');
  if (name.IsEmpty()) return 0;
  // The free name is taken by creating the file, so no other drop or program
  // can take it between the test and the copy.
  bool reserved = false;
  const CString target = ReserveFreeName(folder + name, &reserved);
  if (target.IsEmpty()) return 0;
  if (service == Service::kHttp) {
    CAspDownLoadDlg dlg;
    dlg.SetURL(url);
    dlg.m_bCopy = 1;
    dlg.m_strLocalPath = target;
    dlg.m_bAlwaysReload = 0;
    const int dot = target.ReverseFind('.');
    dlg.m_strExt = dot > target.ReverseFind('/') ? target.Mid(dot + 1) : CString();
    dlg.DoModal();
    if (dlg.m_nResult != 0) {
      CString message = dlg.m_strMessage;
      if (!CAspDownLoadDlg::m_strAspErrorDescription.IsEmpty()) message = CAspDownLoadDlg::m_strAspErrorDescription;
      if (!message.IsEmpty()) {
        CWnd* main = AfxGetMainWnd();
        const CWinApp* app = AfxGetApp();
        MessageBoxA(main != nullptr ? main->GetSafeHwnd() : nullptr, message,
                    app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "",
                    MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
      }
      // The reserved name is given back.
      if (reserved) ::unlink(brask::OsPath(target.GetString()).c_str());
    }
    return 1;
  }
  // A copy that failed, or a name that could not be created, is not reported
  // and leaves no empty file behind.
  if (reserved && !CopyInto(object, target)) ::unlink(brask::OsPath(target.GetString()).c_str());
  return 1;
}

int CRoFileDialog::OnDrop(const char* lpszText) {
  if (lpszText == nullptr || *lpszText == '\0') return 0;
  return DoDownload(lpszText);
}

void CRoFileDialog::OnDropFiles(const CStringArray& files) {
  for (INT_PTR i = 0; i < files.GetSize(); ++i) {
    CString path = files[i];
    // A link stands for its target: a shortcut, or the desktop's link of a
    // file or a program.
    const CString ext = path.Mid(std::max(path.ReverseFind('.'), path.ReverseFind('/') + 1));
    if (ext.CompareNoCase(".lnk") == 0 || ext.CompareNoCase(".desktop") == 0) {
      CString target;
      if (roGetShortcutTarget(path, &target)) path = target;
    }
    DoDownload(path);
  }
}
