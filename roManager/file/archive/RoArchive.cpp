#include "file/archive/RoArchive.h"

#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "base/RoTempFile.h"
#include "base/roStrHelper.h"
#include "file/archive/RoDlgArcPassword.h"
#include "file/archive/RoZipExpand.h"
#include "command/RoManagerModule.h"
#include "file/dialogs/RoDlgProgress.h"
#include "win/codepage.h"
#include "win/winhandle.h"
#include "win/winprofile.h"
#include "ui/uiwnd.h"
#include "win/winreg.h"

IMPLEMENT_DYNAMIC(CRoArchive, CObject)

CRoArchive* CRoArchive::m_pActiveObject = nullptr;

namespace {

int g_libraryMask = -1;  // -1: the kinds that libarchive reads

int LibraryMask() { return g_libraryMask >= 0 ? g_libraryMask : roarc::SupportedFormats(); }

bool HasLibrary(int kind) { return kind >= 1 && kind <= 5 && (LibraryMask() & (1 << kind)) != 0; }

// A non-null handle per library kind; the value 1 stands for the readers.
HMODULE LibraryHandle(int kind) {
  static int tokens[6];
  return reinterpret_cast<HMODULE>(&tokens[kind]);
}

// Lower case of the single-byte letters; a double-byte character's trail
// byte, which may lie in "A" to "Z", is left alone.
std::string Lower(std::string s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (IsDBCSLeadByteEx(932, c) && i + 1 < s.size())
      ++i;
    else if (c >= 'A' && c <= 'Z')
      s[i] = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// A ZIP member made on Unix whose mode names a device, FIFO, socket or link
// is never written, not even as a plain file.
bool SpecialKind(const RoArcMember& m) {
  const unsigned kind = (m.attributes >> 16) & S_IFMT;
  return (m.madeBy >> 8) == 3 && kind != 0 && kind != S_IFREG && kind != S_IFDIR;
}

std::string BaseName(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// "\" to "/" outside double-byte characters.
std::string Slashes(const char* text) {
  std::string s = text ? text : "";
  for (size_t i = 0; i < s.size();) {
    const int len = brask::MbCharLen(s.data() + i, s.data() + s.size());
    if (len == 1 && s[i] == '\\') s[i] = '/';
    i += static_cast<size_t>(len);
  }
  return s;
}

bool IsAll(const std::string& pattern) { return pattern.empty() || pattern == "*.*" || pattern == "*"; }

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The member name matches a request: the same name, without regard to case
// unless a member has exactly the requested name (names that differ by case
// are two members), or a wildcard over the whole name.
bool Requested(const std::string& name, const std::vector<std::string>& requests,
               const std::set<std::string>& exact) {
  if (requests.empty()) return true;
  for (const std::string& r : requests) {
    if (IsAll(r) || r == name) return true;
    if (exact.count(r) == 0 && ::_mbsicmp(reinterpret_cast<const unsigned char*>(r.c_str()),
                                          reinterpret_cast<const unsigned char*>(name.c_str())) == 0)
      return true;
    if (HasWildcard(r) && roStrCompWildcard(Lower(r).c_str(), Lower(name).c_str()) == 0) return true;
  }
  return false;
}

std::string PasswordFile() { return brask::RegistryFolder() + "/ArchivePassword"; }

}  // namespace

// ---------------------------------------------------------------------------
// Remembered password

CString roReadArchivePassword() {
  const int fd = ::open(PasswordFile().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return CString();
  char buf[260] = {};
  const ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  return n > 0 ? CString(buf, static_cast<int>(n)) : CString();
}

int roWriteArchivePassword(const char* password) {
  const std::string path = PasswordFile();
  roarc::MakeFolders(brask::RegistryFolder());
  const std::string tmp = path + ".tmp";
  ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  const size_t len = password ? std::strlen(password) : 0;
  const bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, password ? password : "", len) == static_cast<ssize_t>(len);
  if (::close(fd) != 0 || !ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Construction and kinds

CRoArchive::CRoArchive() { m_pActiveObject = this; }

CRoArchive::~CRoArchive() {
  CloseArchive();
  m_pZip.reset();
  m_pCab.reset();
  RemoveTemporaryFiles(1);
  if (m_nWorkLock >= 0) ::close(m_nWorkLock);
  if (m_pActiveObject == this) m_pActiveObject = nullptr;
}

CRoArchive* CRoArchive::GetActiveObject() { return m_pActiveObject; }

void CRoArchive::SetLibraryMask(int mask) { g_libraryMask = mask < 0 ? -1 : mask & 0x3E; }
int CRoArchive::GetLibraryMask() { return LibraryMask(); }

int CRoArchive::RemoveAbandonedFolders(const char* folder) {
  std::string f = roarc::ToFs(folder != nullptr ? folder : roGetTempPath().GetString());
  if (f.empty()) return 0;
  if (f.back() != '/') f += '/';
  return roarc::RemoveAbandonedWorkFolders(f);
}

HMODULE CRoArchive::CanHandle(const char* path) {
  if (path == nullptr) return nullptr;
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return nullptr;
  struct {
    const char* ext;
    int kind;
    int fallback;
  } const table[] = {{".lzh", 1, 0}, {".zip", 2, 3}, {".7z", 3, 0}, {".cab", 4, 0}, {".rar", 5, 0}};
  for (const auto& t : table) {
    if (::strcasecmp(dot, t.ext) != 0) continue;
    if (HasLibrary(t.kind)) return LibraryHandle(t.kind);
    if (t.fallback && HasLibrary(t.fallback)) return LibraryHandle(t.fallback);
    if (t.kind == 2 || t.kind == 4) return reinterpret_cast<HMODULE>(1);
    return nullptr;
  }
  return nullptr;
}

const char* CRoArchive::CanHandle() {
  static std::string text;
  text.clear();
  const char* exts[] = {nullptr, ".lzh", ".zip", ".7z", ".cab", ".rar"};
  for (int kind = 1; kind <= 5; ++kind) {
    if (!HasLibrary(kind)) continue;
    if (!text.empty()) text += ';';
    text += exts[kind];
  }
  for (const char* ext : {".zip", ".cab"}) {
    if (text.find(ext) != std::string::npos) continue;
    if (!text.empty()) text += ';';
    text += ext;
  }
  return text.c_str();
}

int CRoArchive::CheckArchiveType(const char* path) {
  if (path == nullptr) return -1;
  const int kind = roarc::SniffFormat(path);
  if (kind != 0) return kind;
  // Ask each library present.
  return roarc::Probe(path, LibraryMask());
}

// ---------------------------------------------------------------------------
// Open, close, find

int CRoArchive::OpenArchive(HWND hOwner, const char* path, DWORD mode) {
  if (m_nKind != 0) CloseArchive();
  if (path == nullptr) return 0;
  if (!m_strExtractFolder.IsEmpty() && m_strPath != path) RemoveTemporaryFiles(0);
  m_hOwner = hOwner;
  m_strPath = path;
  m_nKind = 0;
  m_bEncrypted = 0;
  m_dwMode = mode == 0 ? 0x800000 : mode;
  if (m_strExtractFolder.IsEmpty()) SetExtractFolder(roGetTempPath());
  if (!m_bPasswordLoaded) {
    m_bRememberPassword = GetProfileIntA("Archive", "SavePassword", 0) != 0;
    if (m_bRememberPassword) {
      m_strPassword.Empty();
      const CString remembered = roReadArchivePassword();
      if (!remembered.IsEmpty()) m_strPassword = remembered;
    }
    m_bPasswordLoaded = 1;
  }
  int kind = CheckArchiveType(path);
  if (kind == 2 && !HasLibrary(2)) kind = HasLibrary(3) ? 3 : 6;
  if (kind == 4 && !HasLibrary(4)) kind = 7;
  if (kind <= 0 || (kind <= 5 && !HasLibrary(kind))) return 0;
  if (kind == 6) {
    if (!m_pZip) m_pZip = std::make_unique<CRoZipExpand>();
    if (m_pZip->Open(path) != 0) return 0;
  } else if (kind == 7) {
    if (!m_pCab) m_pCab = std::make_unique<CRoCabExpand>();
    if (m_pCab->Open(path) != 0) return 0;
  } else {
    // The 7z library reads ZIP archives as well.
    m_nFormat = kind == 3 && roarc::Probe(path, 1 << roarc::kFormatZip) ? roarc::kFormatZip : kind;
    // The members are listed at the first find; opening reads up to the first file.
    roarc::Entry first;
    bool found = false;
    if (roarc::FirstFile(path, m_nFormat, &first, &found) != roarc::kOk) return 0;
    if (found && first.encrypted && (kind == 2 || kind == 3)) m_bEncrypted = 1;
  }
  m_nKind = kind;
  m_nFindPos = -1;
  return 1;
}

int CRoArchive::CloseArchive() {
  const int wasLibrary = m_nKind >= 1 && m_nKind <= 5;
  if (m_pZip) m_pZip->Close();
  if (m_pCab) m_pCab->Close();
  m_entries.clear();
  m_bListed = 0;
  m_nKind = 0;
  return wasLibrary;
}

void CRoArchive::FillInfo(const roarc::Entry& e, _tagINDIVIDUALINFO* info) const {
  std::memset(info, 0, sizeof *info);
  info->dwOriginalSize = static_cast<DWORD>(e.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : e.size);
  info->dwCompressedSize = static_cast<DWORD>(e.packed > 0xFFFFFFFFu ? 0xFFFFFFFFu : e.packed);
  if (e.size != 0 && e.packed != 0) info->wRatio = static_cast<WORD>((e.packed * 1000 + e.size / 2) / e.size);
  roDosDateTime(e.mtime, &info->wDate, &info->wTime);
  std::strncpy(info->szFileName, e.name.c_str(), sizeof info->szFileName - 1);
  std::strcpy(info->szAttribute, e.encrypted ? "A---G" : "A----");
  static const char* const modes[] = {"", "LHA", "ZIP", "7Z", "CAB", "RAR"};
  std::strcpy(info->szMode, modes[m_nKind >= 1 && m_nKind <= 5 ? m_nKind : 0]);
}

void CRoArchive::ListEntries() {
  if (m_bListed) return;
  // A damaged archive keeps the members listed before the damage.
  roarc::List(m_strPath.GetString(), m_nFormat, &m_entries);
  m_bListed = 1;
}

int CRoArchive::FindFile(const char* wildcard, _tagINDIVIDUALINFO* info) {
  if (m_nKind == 0) return -9;
  if (wildcard != nullptr) {
    m_strFindPattern = Lower(wildcard).c_str();
    m_nFindPos = -1;
  }
  const std::string pattern = m_strFindPattern.GetString();
  auto matches = [&](const std::string& name) {
    if (name.empty() || name.back() == '/') return false;
    return IsAll(pattern) || roStrCompWildcard(pattern.c_str(), Lower(BaseName(name)).c_str()) == 0;
  };
  if (m_nKind == 6 || m_nKind == 7) {
    CRoArcReader* reader = m_nKind == 6 ? static_cast<CRoArcReader*>(m_pZip.get()) : m_pCab.get();
    for (int i = m_nFindPos + 1; i < reader->GetCount(); ++i) {
      const RoArcMember& m = reader->GetMember(i);
      if (m_nKind == 6 && m.method != 0 && m.method != 8) continue;
      if (!matches(m.name)) continue;
      if (info) {
        std::memset(info, 0, sizeof *info);
        std::strncpy(info->szFileName, m.name.c_str(), sizeof info->szFileName - 1);
        info->dwOriginalSize = m.size;
        info->wDate = m.date;
        info->wTime = m.time;
        if (m_nKind == 6) {
          info->dwCompressedSize = m.packed;
          if (m.size != 0)
            info->wRatio = static_cast<WORD>((static_cast<uint64_t>(m.packed) * 1000 + m.size / 2) / m.size);
          const char attr[7] = {(m.attributes & 0x20) ? 'A' : '-',
                                (m.attributes & 0x04) ? 'S' : '-',
                                (m.attributes & 0x02) ? 'H' : '-',
                                (m.attributes & 0x01) ? 'R' : 'W',
                                (m.flags & 1) ? 'G' : '-',
                                ' ',
                                '\0'};
          std::memcpy(info->szAttribute, attr, sizeof attr);
        }
      }
      m_nFindPos = i;
      return 0;
    }
    m_nFindPos = reader->GetCount();
    return -1;
  }
  ListEntries();
  for (int i = m_nFindPos + 1; i < static_cast<int>(m_entries.size()); ++i) {
    const roarc::Entry& e = m_entries[static_cast<size_t>(i)];
    if ((m_bSkipFolders && e.folder) || !matches(e.name)) continue;
    if (info) FillInfo(e, info);
    m_nFindPos = i;
    return 0;
  }
  m_nFindPos = static_cast<int>(m_entries.size());
  return -1;
}

// ---------------------------------------------------------------------------
// Folders

int CRoArchive::SetExtractFolder(const char* folder) {
  std::string f = folder ? folder : "";
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  struct stat st = {};
  if (f.empty() || ::stat(roarc::ToFs(f).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  const CString next = (f + "/").c_str();
  if (next != m_strExtractFolder) {
    // What was extracted so far stays where it is; the next extraction goes below the new folder.
    if (!m_strWorkFolder.IsEmpty()) m_retiredFolders.emplace_back(m_strWorkFolder, m_nWorkLock);
    m_strWorkFolder.Empty();
    m_nWorkLock = -1;
    m_strExtractFolder = next;
  }
  return 1;
}

int CRoArchive::EnsureWorkFolder() {
  if (m_strExtractFolder.IsEmpty() && !SetExtractFolder(roGetTempPath())) return 0;
  struct stat st = {};
  if (!m_strWorkFolder.IsEmpty() && ::stat(roarc::ToFs(m_strWorkFolder.GetString()).c_str(), &st) == 0) return 1;
  // A folder of this object alone: no other object or process shares it.
  // What killed runs left in the extraction folder goes first, once a process.
  static std::set<std::string>* swept = new std::set<std::string>;
  const std::string parent = roarc::ToFs(m_strExtractFolder.GetString());
  if (swept->insert(parent).second) roarc::RemoveAbandonedWorkFolders(parent);
  if (m_nWorkLock >= 0) ::close(m_nWorkLock);
  const std::string work = roarc::MakeWorkFolder(parent, &m_nWorkLock);
  if (work.empty()) return 0;
  m_strWorkFolder = roarc::FromFs(work).c_str();
  return 1;
}

const char* CRoArchive::GetExtractFolder(int which) {
  if (which) return m_strExtractFolder;
  EnsureWorkFolder();
  return m_strWorkFolder;
}

int CRoArchive::MakeTargetFolder(const char* relative, char* output) {
  if (m_strWorkFolder.IsEmpty()) return 0;
  std::string joined;
  const std::string rel = Slashes(relative);
  if (!rel.empty() && !roarc::NormalRelativeName(roarc::ToFs(rel), &joined)) return 0;
  joined = roarc::FromFs(joined);
  std::string path = roarc::ToFs(m_strWorkFolder.GetString());
  size_t start = 0;
  const std::string fsJoined = roarc::ToFs(joined) + "/";
  for (size_t slash; !joined.empty() && (slash = fsJoined.find('/', start)) != std::string::npos; start = slash + 1) {
    path += fsJoined.substr(start, slash - start) + "/";
    struct stat st = {};
    if (::lstat(path.c_str(), &st) == 0 ? !S_ISDIR(st.st_mode) : ::mkdir(path.c_str(), 0700) != 0) return 0;
  }
  if (output) std::strcpy(output, joined.empty() ? "" : (joined + "/").c_str());
  return 1;
}

int CRoArchive::RemoveTemporaryFiles(int all) {
  if (all) {
    for (auto& [folder, lock] : m_retiredFolders) {
      roarc::RemoveTree(roarc::ToFs(folder.GetString()));
      if (lock >= 0) ::close(lock);
    }
    m_retiredFolders.clear();
  }
  struct stat st = {};
  if (m_strWorkFolder.IsEmpty()) return -1;
  const std::string work = roarc::ToFs(m_strWorkFolder.GetString());
  if (::stat(work.c_str(), &st) != 0) return -1;
  if (all) {
    roarc::RemoveTree(work);
    m_strWorkFolder.Empty();
    if (m_nWorkLock >= 0) ::close(m_nWorkLock);
    m_nWorkLock = -1;
    return 0;
  }
  for (INT_PTR i = 0; i < m_extracted.GetSize(); ++i) ::unlink(roarc::ToFs(m_extracted[i].GetString()).c_str());
  m_extracted.RemoveAll();
  roarc::RemoveEmptyFolders(work);
  return 0;
}

const char* CRoArchive::QueryTempFilePath(const char* member) {
  struct stat st = {};
  if (member == nullptr || m_strWorkFolder.IsEmpty() ||
      ::stat(roarc::ToFs(m_strWorkFolder.GetString()).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return nullptr;
  const CString wanted = m_strWorkFolder + Slashes(member).c_str();
  for (INT_PTR i = 0; i < m_extracted.GetSize(); ++i)
    if (m_extracted[i] == wanted) return m_extracted[i];
  return nullptr;
}

int CRoArchive::SetPassword(const char* password) {
  m_strPassword = password ? password : "";
  return 1;
}

int CRoArchive::DlgPassword(HWND) {
  CDlgArcPassword dlg;
  dlg.m_strArchive = m_strPath;
  dlg.m_strPassword = m_strPassword;
  dlg.m_bRemember = m_bRememberPassword;
  if (dlg.DoModal() != IDOK) return 0;
  m_strPassword = dlg.m_strPassword;
  if ((dlg.m_bRemember != 0) != (m_bRememberPassword != 0)) {
    m_bRememberPassword = dlg.m_bRemember != 0;
    WriteProfileStringA("Archive", "SavePassword", m_bRememberPassword ? "1" : "0");
  }
  return 1;
}

int CRoArchive::SavePassword() {
  if (m_bRememberPassword) roWriteArchivePassword(m_strPassword);
  return 1;
}

// ---------------------------------------------------------------------------
// Extraction

int CRoArchive::ExtractFile(const char* member, CStringArray* results, int limit) {
  CStringArray members;
  if (member != nullptr && *member != '\0') members.Add(member);
  return ExtractFile(members, results, limit);
}

namespace {

// The data of an extraction run under the progress window.
struct ExtractionJob {
  const std::function<int(const roarc::ProgressFn&)>* work;
  uint64_t declared;
  std::function<void(uint64_t)> step;  // tells the archive object
  int code;
};

constexpr const char* kExtractionJobKind = "CRoArchive extraction";

int ExtractionProc(CRoSyncUI* sync, long data) {
  auto* job = brask::LookupTokenAs<ExtractionJob>(data, kExtractionJobKind);
  if (job == nullptr) return 0;
  sync->ShowProgress(nullptr, 100);
  int shown = -1;
  const roarc::ProgressFn progress = [job, sync, &shown](uint64_t written) {
    const int percent =
        job->declared > 0 ? static_cast<int>(std::min<uint64_t>(written * 100 / job->declared, 100)) : 0;
    if (percent != shown) sync->StepProgress(shown = percent);
    job->step(written);
    return sync->IsAbort() == 0;
  };
  job->code = (*job->work)(progress);
  return 1;
}

}  // namespace

int CRoArchive::RunExtraction(uint64_t declared, const std::function<int(const roarc::ProgressFn&)>& work) {
  const roarc::Limits& limits = roarc::ProcessLimits();
  struct stat st = {};
  const uint64_t archiveSize =
      ::stat(roarc::ToFs(m_strPath.GetString()).c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  if (declared < limits.progressFrom && archiveSize < limits.progressFrom) return work(roarc::ProgressFn());
  // On a worker, while the window keeps the program answering and offers to stop.
  CRoDlgProgress dialog(nullptr);
  ExtractionJob job{&work, declared, {}, roarc::kNothing};
  job.step = [this, &dialog](uint64_t written) { OnExtractProgress(&dialog, written); };
  const brask::ScopedToken token(&job, kExtractionJobKind);
  dialog.DoModal(roManagerString(19176), ExtractionProc, token.get(), 1);
  return job.code;
}

int CRoArchive::ExtractByReader(CStringArray& members, std::vector<std::string>* produced) {
  CRoArcReader* reader = m_nKind == 6 ? static_cast<CRoArcReader*>(m_pZip.get()) : m_pCab.get();
  std::vector<int> indices;
  int code = 0;
  if (members.GetSize() == 0) {
    for (int i = 0; i < reader->GetCount(); ++i)
      if (reader->GetMember(i).name.back() != '/') indices.push_back(i);
  }
  for (INT_PTR k = 0; k < members.GetSize(); ++k) {
    const int i = reader->FindIndex(Slashes(members[k]).c_str());
    if (i < 0)
      code = roarc::kErrNotFound;
    else
      indices.push_back(i);
  }
  uint64_t declared = 0;
  for (const int i : indices) declared += reader->GetMember(i).size;
  const int ran = RunExtraction(declared, [&](const roarc::ProgressFn& progress) {
    struct stat st = {};
    const std::string archivePath = roarc::ToFs(m_strPath.GetString());
    roarc::Budget budget(roarc::ToFs(m_strWorkFolder.GetString()),
                         ::stat(archivePath.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0);
    reader->SetBudget(&budget, &progress);
    int stop = roarc::kOk;
    for (const int i : indices) {
      const RoArcMember& m = reader->GetMember(i);
      if (m_nKind == 6 && (m.flags & 1)) {
        code = roarc::kErrPassword;
        continue;
      }
      // A name leading out, or a kind that is no file, is refused before any folder is made for it.
      if (!roarc::SafeRelativeName(roarc::ToFs(m.name), nullptr) || (m_nKind == 6 && SpecialKind(m))) {
        code = roarc::kErrUnsafeName;
        continue;
      }
      const size_t slash = m.name.rfind('/');
      char folder[1040] = {};
      if (slash != std::string::npos && !MakeTargetFolder(m.name.substr(0, slash).c_str(), folder)) {
        code = roarc::kErrMakeDir;
        continue;
      }
      std::string rel = std::string(folder) + BaseName(m.name);
      std::string safe;
      if (!roarc::SafeRelativeName(roarc::ToFs(rel), &safe) || BaseName(m.name) == "..") {
        code = roarc::kErrUnsafeName;
        continue;
      }
      const CString target = m_strWorkFolder + roarc::FromFs(safe).c_str();
      const int r = m_nKind == 6 ? m_pZip->Extract(i, target) : m_pCab->Extract(i, target);
      if (r == 0) {
        produced->push_back(safe);
        continue;
      }
      // A limit names its own cause; a stop or a full disk ends the run.
      const int limit = reader->GetLimitCode();
      code = limit != roarc::kOk ? limit : roarc::kErrExtract;
      if (limit == roarc::kErrUserCancel || limit == roarc::kErrDiskSpace) {
        stop = limit;
        break;
      }
    }
    reader->SetBudget(nullptr, nullptr);
    return stop != roarc::kOk ? stop : code;
  });
  return ran;
}

int CRoArchive::ExtractByLibrary(CStringArray& members, std::vector<std::string>* produced) {
  std::vector<std::string> requests;
  for (INT_PTR k = 0; k < members.GetSize(); ++k) requests.push_back(Slashes(members[k]));
  const int format = m_nFormat;
  const bool passwords = m_nKind == 2 || m_nKind == 3;
  int code = m_bEncrypted && passwords && m_strPassword.IsEmpty() ? roarc::kErrPassword : -1;
  bool fromDialog = false;
  ListEntries();
  // libarchive reads a ZIP member's FIFO mode as a plain file: the central
  // directory tells which members are of such kinds.
  std::set<std::string> special;
  if (format == roarc::kFormatZip) {
    CRoZipExpand zip;
    if (zip.Open(m_strPath.GetString()) == 0)
      for (int i = 0; i < zip.GetCount(); ++i)
        if (SpecialKind(zip.GetMember(i))) special.insert(zip.GetMember(i).name);
  }
  // Requests that name a member exactly match that member only.
  std::set<std::string> exact;
  for (const roarc::Entry& e : m_entries)
    if (std::find(requests.begin(), requests.end(), e.name) != requests.end()) exact.insert(e.name);
  bool refused = false;
  uint64_t declared = 0;
  for (const roarc::Entry& e : m_entries)
    if (!e.folder && Requested(e.name, requests, exact)) declared += e.size;
  for (int retry = 0;;) {
    if (code == roarc::kErrPassword && passwords) {
      // A set password gets a second run before the dialog is shown.
      if (!(retry == 1 && !m_strPassword.IsEmpty())) {
        if (!DlgPassword(m_hOwner) || m_strPassword.IsEmpty()) break;
        fromDialog = true;
      }
    } else if (code == roarc::kErrPassword) {
      break;
    }
    ++retry;
    std::vector<bool> matched(requests.size(), false);
    roarc::ExtractResult r;
    code = RunExtraction(declared, [&](const roarc::ProgressFn& progress) {
      r = roarc::Extract(
          m_strPath.GetString(), format, roarc::ToFs(m_strWorkFolder.GetString()),
          [&](size_t, const roarc::Entry& e) {
            if (!Requested(e.name, requests, exact)) return std::string();
            if (special.count(e.name) != 0) {
              refused = true;
              return std::string();
            }
            for (size_t k = 0; k < requests.size(); ++k)
              if (Requested(e.name, {requests[k]}, exact)) matched[k] = true;
            return roarc::ToFs(e.name);
          },
          passwords ? std::string(m_strPassword.GetString()) : std::string(), progress);
      // Encrypted 7z members, which libarchive cannot decrypt, go through the 7-Zip program.
      if (format == roarc::kFormat7z && r.code == roarc::kErrNoDecrypt) {
        std::vector<roarc::Entry> locked;
        for (const roarc::Entry& e : m_entries)
          if (!e.folder && e.encrypted && Requested(e.name, requests, exact) && special.count(e.name) == 0) locked.push_back(e);
        const roarc::ExtractResult s = roarc::ExtractWithSevenZip(
            m_strPath.GetString(), roarc::ToFs(m_strWorkFolder.GetString()), locked, m_strPassword.GetString(), progress);
        r.produced.insert(r.produced.end(), s.produced.begin(), s.produced.end());
        r.code = s.code;
      }
      return r.code;
    });
    if (code == roarc::kOk)
      for (size_t k = 0; k < requests.size(); ++k)
        if (!matched[k]) code = roarc::kErrNotFound;
    if (refused && (code == roarc::kOk || code == roarc::kErrNotFound)) code = roarc::kErrUnsafeName;
    *produced = r.produced;
    if (code == roarc::kErrPassword) {
      m_bEncrypted = 1;
      if (!passwords || (m_nTryLimit > 0 && retry >= m_nTryLimit)) break;
      continue;
    }
    if (fromDialog && r.code == roarc::kOk) SavePassword();
    break;
  }
  return code;
}

int CRoArchive::ExtractFile(CStringArray& members, CStringArray* results, int limit) {
  if (m_nKind == 0) return -1;
  if (results) results->RemoveAll();
  if (!EnsureWorkFolder()) return roarc::kErrMakeDir;
  std::vector<std::string> produced;
  m_nTryLimit = limit;
  const int code =
      (m_nKind == 6 || m_nKind == 7) ? ExtractByReader(members, &produced) : ExtractByLibrary(members, &produced);
  int count = 0;
  for (const std::string& rel : produced) {
    const CString full = m_strWorkFolder + roarc::FromFs(rel).c_str();
    struct stat st = {};
    if (::stat(roarc::ToFs(full.GetString()).c_str(), &st) != 0) continue;
    ++count;
    if (results) results->Add(full);
    bool listed = false;
    for (INT_PTR i = 0; i < m_extracted.GetSize() && !listed; ++i) listed = m_extracted[i] == full;
    if (!listed) m_extracted.Add(full);
  }
  // A warning comes back when nothing was extracted.
  if (code >= 0 && code <= 0x7FFF && count > 0) return 0;
  return code == 0 ? -1 : code;
}
