// The native drawing file: the header block, then the eight tables in their
// fixed order under the drawing's code page; loading and the safe save.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/RoLocaleHelper.h"
#include "base/RoPathString.h"
#include "base/RoTempFile.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoCharStyle.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "figure/RoUserLog.h"
#include "figure/RoUserLogCtrl.h"
#include "figure/RoVersionModify.h"
#include "figure/roFigCtrl.h"
#include "win/winfile.h"
#include "win/winlocale.h"
#include "win/wintime.h"

namespace RoFigFile_detail {

constexpr const char* kThumbnailName = "FigTumbNail";
constexpr ULONGLONG kThumbnailOffset = 2542;

// Puts the drawing's locale and code page in force on this thread for the
// tables and restores the previous ones when it ends (also on exceptions).
class DrawingCodePage {
 public:
  explicit DrawingCodePage(const CRoFigInt* pFigInt) {
    int cp = pFigInt != nullptr ? CRoLocaleHelper::GetCP(pFigInt->GetLCID()) : 0;
    if (cp < 1) cp = CRoLocaleHelper::GetCP(CRoLocaleHelper::GetCurrentLCID());
    if (cp < 1) cp = CRoLocaleHelper::GetCP(GetThreadLocale());
    if (cp < 1) return;
    m_locale.emplace(CRoLocaleHelper::GetLCID(cp));
    m_codePage.emplace(cp);
  }
  ~DrawingCodePage() {
    m_codePage.reset();
    m_locale.reset();
  }

 private:
  std::optional<CRoLocaleHelper> m_locale;
  std::optional<CRoLocaleHelper> m_codePage;
};

// A log whose year is 0 is empty.
bool LogEmpty(const CRoFigInt* fi, int index) {
  FileAccessLog log{};
  return fi->GetAccessLog(index, &log) == 0 || log.time.wYear == 0;
}

// Sets only the time of a log from a file time (converted to local time).
void SetLogTime(CRoFigInt* fi, int index, const FILETIME& ft) {
  FileAccessLog log{};
  fi->GetAccessLog(index, &log);
  FILETIME local{};
  SYSTEMTIME st{};
  if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st)) return;
  log.time = st;
  fi->SetAccessLog(index, &log);
}

CString FullPath(const char* path) {
  char buf[MAX_PATH * 4] = {};
  const DWORD n = GetFullPathNameA(path, sizeof(buf), buf, nullptr);
  if (n == 0 || n >= sizeof(buf)) return CString();
  return CString(buf);
}

// Copies the file from over the file to in place, so the target keeps its
// permissions and links: 1, or 0 when either cannot be opened or a write fails.
int CopyOver(const char* from, const char* to) {
  CFile in, out;
  if (!in.Open(from, CFile::modeRead | CFile::shareDenyWrite)) return 0;
  if (!out.Open(to, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return 0;
  try {
    std::vector<char> buffer(1 << 16);
    for (UINT n; (n = in.Read(buffer.data(), static_cast<UINT>(buffer.size()))) > 0;) out.Write(buffer.data(), n);
    out.Flush();
    out.Close();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  return 1;
}

}  // namespace RoFigFile_detail

int CRoFig::m_bSaveBackup = 0;

// ---------------------------------------------------------------------------
// Stored form

void CRoFig::Serialize(CArchive& ar) {
  using namespace RoFigFile_detail;
  const auto path = reinterpret_cast<LONG_PTR>(m_lpszStreamPath);
  if (ar.IsStoring()) {
    NotifyFigEvent(EVENT_SAVE_BEGIN, 0, path);
    NotifyFigEvent(EVENT_SAVE, path, 0);
    if (m_pFigInt != nullptr) m_pFigInt->SaveExtraData();
    if (m_pLayerCtrl != nullptr) m_pLayerCtrl->SaveExtraData();
    ar.Flush();
    std::optional<ULONGLONG> headerPos;
    if (CFile* file = ar.GetFile()) headerPos = file->GetPosition();
    if (m_pFigInt == nullptr) AfxThrowArchiveException(CArchiveException::genericException, "CRoFig");
    m_pFigInt->Serialize(ar);
    {
      DrawingCodePage codePage(m_pFigInt);
      SerializeTables(ar);
      NotifyFigEvent(EVENT_SAVE_BEGIN | 2, 0, path);
    }
    if (!headerPos || m_pExtraDataCtrl == nullptr) return;
    const CRoExtraData* thumb = m_pExtraDataCtrl->GetData(kThumbnailName);
    if (thumb == nullptr || thumb->GetArchiveSeek() == 0) return;
    ar.Flush();
    CFile* file = ar.GetFile();
    const ULONGLONG back = file->GetPosition();
    if (file->Seek(static_cast<LONGLONG>(*headerPos + kThumbnailOffset), CFile::begin) ==
        *headerPos + kThumbnailOffset) {
      const DWORD low = static_cast<DWORD>(thumb->GetArchiveSeek());
      BYTE bytes[4] = {BYTE(low), BYTE(low >> 8), BYTE(low >> 16), BYTE(low >> 24)};
      file->Write(bytes, sizeof(bytes));
    }
    file->Seek(static_cast<LONGLONG>(back), CFile::begin);
    return;
  }

  NotifyFigEvent(EVENT_LOAD_BEGIN, 0, path);
  if (m_pFigInt == nullptr) AfxThrowArchiveException(CArchiveException::genericException, "CRoFig");
  m_pFigInt->Serialize(ar);
  DrawingCodePage codePage(m_pFigInt);
  SerializeTables(ar);
  CRoVersionModify::Translate(this);
  m_pFigInt->LoadExtraData();
  if (m_pLayerCtrl != nullptr) m_pLayerCtrl->LoadExtraData();
  {
    const CString saved = m_strPathName;
    if (m_lpszStreamPath != nullptr) m_strPathName = m_lpszStreamPath;
    NotifyFigEvent(EVENT_LOAD, path, 0);
    m_strPathName = saved;
  }
  NotifyFigEvent(EVENT_LOAD_BEGIN | 2, 0, path);
}

void CRoFig::SerializeTables(CArchive& ar) {
  // A missing part would shift every later table: the drawing cannot be
  // written or read without all of them.
  CObject* tables[] = {m_pUserLogCtrl, m_pLineStyleCtrl, m_pFontStyleCtrl, m_pCharStyleCtrl,
                       m_pLayerCtrl,   m_pDtbCtrl,       m_pTipInfoCtrl,   m_pExtraDataCtrl};
  for (CObject* table : tables)
    if (table == nullptr) AfxThrowArchiveException(CArchiveException::genericException, "CRoFig");
  for (CObject* table : tables) table->Serialize(ar);
}

uint64_t CRoFig::GetContentStamp() const {
  using namespace RoFigFile_detail;
  if (m_pFigInt == nullptr) return 0;
  CMemFile memory;
  try {
    CArchive ar(&memory, CArchive::store);
    FigCtrl ctrl{};
    m_pFigInt->GetFigCtrl(&ctrl);
    // Who saved it when is no change of the drawing: saving writes it.
    std::memset(ctrl.info.access, 0, sizeof ctrl.info.access);
    roFigCtrlWrite(ar, &ctrl);
    DrawingCodePage codePage(m_pFigInt);
    CObject* tables[] = {m_pUserLogCtrl, m_pLineStyleCtrl, m_pFontStyleCtrl, m_pCharStyleCtrl, m_pLayerCtrl,
                         m_pTipInfoCtrl};
    for (CObject* table : tables)
      if (table != nullptr) table->Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  // FNV-1a over the bytes.
  const ULONGLONG length = memory.GetLength();
  BYTE* bytes = memory.Detach();
  uint64_t hash = 0xcbf29ce484222325ull;
  for (ULONGLONG i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  free(bytes);
  return hash == 0 ? 1 : hash;
}

int CRoFig::SerializeFile(CFile& file, UINT mode) {
  try {
    CArchive ar(&file, mode, 4096);
    try {
      Serialize(ar);
      ar.Close();
    } catch (...) {
      ar.Abort();
      throw;
    }
    if (mode == CArchive::store) file.Flush();
  } catch (CException* e) {
    e->Delete();
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Load and save

int CRoFig::Load(const char* lpszPath, int bLock, int bReadOnly) {
  using namespace RoFigFile_detail;
  // A path beginning 0x01 0xFE once carried a file object in its bytes; such
  // a string is refused, an open file is loaded by the overload below.
  const char* given = lpszPath != nullptr ? lpszPath : m_strPathName.GetString();
  if (IsOpenFileForm(given)) {
    SetPathName(nullptr);
    return 0;
  }
  // No path at all names no file: the figure keeps its own.
  const CString path = *given != 0 ? FullPath(given) : CString();
  if (path.IsEmpty()) return 0;
  if (bReadOnly) bLock = 0;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
    SetPathName(nullptr);
    return 0;
  }
  const CString streamPath = lpszPath != nullptr ? CString(lpszPath) : path;  // may be our own path name
  const int result = LoadFrom(file, streamPath);
  file.Close();

  if (result) {
    if (m_pFigInt != nullptr) {
      WIN32_FILE_ATTRIBUTE_DATA data{};
      if (GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
        if (LogEmpty(m_pFigInt, 0)) {
          SetLogTime(m_pFigInt, 0, data.ftCreationTime);
          SetLogTime(m_pFigInt, 1, data.ftLastWriteTime);
        }
        if (LogEmpty(m_pFigInt, 1)) SetLogTime(m_pFigInt, 1, data.ftLastWriteTime);
      }
    }
    FinishLoad(path, bLock, bReadOnly);
  } else {
    SetPathName(nullptr);
  }
  return result;
}

int CRoFig::Load(CFile& file, const char* lpszPath, int bLock, int bReadOnly) {
  const CString path = lpszPath != nullptr ? CString(lpszPath) : CString();
  if (path.IsEmpty() || IsOpenFileForm(path)) {
    SetPathName(nullptr);
    return 0;
  }
  if (bReadOnly) bLock = 0;
  int result = 0;
  try {
    file.SeekToBegin();
    result = LoadFrom(file, path);
  } catch (CException* e) {
    e->Delete();
  }
  // The access logs keep what the drawing holds: the file handed over may
  // be a copy whose times say nothing of the drawing.
  if (result)
    FinishLoad(path, bLock, bReadOnly);
  else
    SetPathName(nullptr);
  return result;
}

int CRoFig::IsOpenFileForm(const char* lpszPath) {
  return lpszPath != nullptr && BYTE(lpszPath[0]) == 0x01 && BYTE(lpszPath[1]) == 0xFE ? 1 : 0;
}

int CRoFig::LoadFrom(CFile& file, const CString& streamPath) {
  m_lpszStreamPath = streamPath.GetString();
  const int savedType = m_nStreamType;
  if (m_nStreamType == STREAM_NONE) m_nStreamType = STREAM_READ;
  const int result = SerializeFile(file, CArchive::load);
  m_lpszStreamPath = nullptr;
  m_nStreamType = savedType;
  return result;
}

void CRoFig::FinishLoad(const CString& path, int bLock, int bReadOnly) {
  if (m_pLayerCtrl != nullptr) m_pLayerCtrl->Modify(-1);
  SetPathName(path);
  // The state is settled before the lock: a figure that was read-only would
  // refuse the lock it asks for now.
  SetReadOnly(bReadOnly);
  SetLock(bLock);
}

int CRoFig::Save(const char* lpszPath, int bSetPath, const char* lpszStreamPath) {
  using namespace RoFigFile_detail;
  const CString target = lpszPath != nullptr ? CString(lpszPath) : m_strPathName;
  if (target.IsEmpty()) return 0;
  const int wasLocked = IsLocked();
  // The own file under any spelling of its path: its lock is let go for the
  // write and taken on the new file afterwards.
  const CString fullTarget = FullPath(target);
  if (target == m_strPathName || (!fullTarget.IsEmpty() && fullTarget == FullPath(m_strPathName))) {
    SetLock(0);
    if (m_nReadOnly != RO_WRITABLE) {
      if (wasLocked) SetLock(1);
      return 0;
    }
  }
  const DWORD attrs = GetFileAttributesA(target);
  if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) {
    if (wasLocked) SetLock(1);
    return 0;
  }

  if (m_pFigInt != nullptr) {
    FileAccessLog now{};
    GetLocalTime(&now.time);
    roUserLogUserName(now.user);
    if (LogEmpty(m_pFigInt, 0)) m_pFigInt->SetAccessLog(0, &now);
    m_pFigInt->SetAccessLog(1, &now);
  }

  // A file that someone holds (another figure's lock) is not written over.
  if (attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
    CFile probe;
    if (!probe.Open(target, CFile::modeWrite | CFile::shareExclusive)) {
      if (wasLocked) SetLock(1);
      return 0;
    }
  }

  // The drawing goes to a new file beside the target, which replaces the
  // target only once it is complete and flushed: a failed or interrupted save
  // leaves the previous drawing whole.
  char temp[MAX_PATH * 4] = {};
  CString folder = CRoPathString(target).GetDir(1);
  if (folder.IsEmpty()) folder = "./";
  int result = GetTempFileNameA(folder, "~zp", 0, temp) != 0 ? 1 : 0;
  // A folder that takes no new file still lets an existing drawing be saved:
  // the new file is made in the temporary folder and copied over the target
  // once it is complete.
  const bool inPlace = !result && attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY) &&
                       GetTempFileNameA(roGetTempPath(), "~zp", 0, temp) != 0;
  if (inPlace) result = 1;
  CFile file;
  if (result && !file.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) {
    DeleteFileA(temp);
    result = 0;
  }
  if (!result) {
    if (wasLocked) SetLock(1);
    return 0;
  }

  m_lpszStreamPath = lpszStreamPath;
  const int savedType = m_nStreamType;
  if (m_nStreamType == STREAM_NONE) m_nStreamType = STREAM_WRITE;
  result = SerializeFile(file, CArchive::store);
  m_lpszStreamPath = nullptr;
  try {
    file.Close();
  } catch (CException* e) {
    e->Delete();
    result = 0;
  }

  if (result) {
    const std::filesystem::path osTarget = brask::OsPath(target.GetString());
    const std::filesystem::path osTemp = brask::OsPath(temp);
    std::error_code ec;
    const bool existed = std::filesystem::exists(osTarget, ec);
    if (existed) {
      // The new file keeps the permissions of the one it replaces.
      const auto perms = std::filesystem::status(osTarget, ec).permissions();
      if (!ec) std::filesystem::permissions(osTemp, perms, ec);
      if (m_bSaveBackup) {
        CRoPathString backup(target);
        backup.SetExt(".bak");
        const std::filesystem::path osBackup = brask::OsPath(backup.GetString());
        std::filesystem::remove(osBackup, ec);
        std::filesystem::create_hard_link(osTarget, osBackup, ec);
        if (ec) std::filesystem::copy_file(osTarget, osBackup, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) result = 0;
      }
    } else {
      // A new file is made as the user makes files (0666 less the umask),
      // not with the private work file's 0600.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      std::filesystem::permissions(osTemp, std::filesystem::perms(0666 & ~mask), ec);
    }
    if (result && inPlace) result = CopyOver(temp, target);
    else if (result && !MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING)) result = 0;
  }
  if (!result || inPlace) DeleteFileA(temp);

  if (wasLocked) SetLock(1);
  if (result && bSetPath) SetPathName(target);
  m_nStreamType = savedType;
  return result;
}
