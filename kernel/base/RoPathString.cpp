#include "base/RoPathString.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "win/codepage.h"
#include "win/winerror.h"
#include "win/winfile.h"
#include "win/winmap.h"
#include "win/wintime.h"
#include "win/winversion.h"

namespace RoPathString_detail {

typedef const unsigned char* PCUB;

inline bool IsSep(char c) { return c == '\\' || c == '/'; }

// Byte length of the character at p (1 or 2), never beyond the terminating zero.
inline int CharLen(const char* p) {
  return (brask::IsCp932Lead(static_cast<BYTE>(p[0])) && p[1] != 0) ? 2 : 1;
}

// The separator a composed path uses: "/" for a text written with "/" only
// (POSIX paths), else "\" as in stored Windows paths.
char SepFor(const char* text) {
  bool slash = false;
  for (const char* p = text; p && *p; p += CharLen(p)) {
    if (*p == '\\') return '\\';
    if (*p == '/') slash = true;
  }
  return slash ? '/' : '\\';
}

// Position of the last separator character (multibyte-aware), or -1.
int LastSep(const char* s, int len) {
  int last = -1;
  for (int i = 0; i < len; i += CharLen(s + i))
    if (IsSep(s[i])) last = i;
  return last;
}

// True when the text ends with a separator character (not a trail byte).
bool EndsWithSep(const char* s) {
  int len = static_cast<int>(std::strlen(s));
  int last = LastSep(s, len);
  return last >= 0 && last == len - 1;
}

// A text is usable as a path when it holds no embedded zero and does not end
// with a lead byte that has no trail byte.
bool IsWellFormed(const CString& s) {
  std::string_view v = s.View();
  if (v.find('\0') != std::string_view::npos) return false;
  for (size_t i = 0; i < v.size();) {
    if (brask::IsCp932Lead(static_cast<BYTE>(v[i]))) {
      if (i + 1 >= v.size()) return false;
      i += 2;
    } else {
      ++i;
    }
  }
  return true;
}

struct Parts {
  std::string drive, dir, fname, ext;
};

// The C library's split rules with "\" and "/" as separators. False (parts
// empty) when a part does not fit its buffer or the text is malformed.
bool Split(const char* path, Parts& out) {
  out = Parts();
  if (path == nullptr) return true;
  size_t len = std::strlen(path);
  // A lead byte without its trail byte at the end makes the text malformed.
  for (size_t i = 0; i < len;) {
    if (brask::IsCp932Lead(static_cast<BYTE>(path[i]))) {
      if (i + 1 >= len) return false;
      i += 2;
    } else {
      ++i;
    }
  }
  const char* p = path;
  if (len >= 2 && path[1] == ':' && !brask::IsCp932Lead(static_cast<BYTE>(path[0]))) {
    out.drive.assign(path, 2);
    p += 2;
  }
  int rest = static_cast<int>(std::strlen(p));
  int lastSep = LastSep(p, rest);
  const char* name = p;
  if (lastSep >= 0) {
    out.dir.assign(p, lastSep + 1);
    name = p + lastSep + 1;
  }
  const char* dot = nullptr;
  for (const char* q = name; *q; q += CharLen(q))
    if (*q == '.') dot = q;
  if (dot) {
    out.fname.assign(name, dot - name);
    out.ext.assign(dot);
  } else {
    out.fname.assign(name);
  }
  if (out.drive.size() >= ROPATH_MAX_DRIVE || out.dir.size() >= ROPATH_MAX_DIR ||
      out.fname.size() >= ROPATH_MAX_FNAME || out.ext.size() >= ROPATH_MAX_EXT) {
    out = Parts();
    return false;
  }
  return true;
}

bool SplitText(const CString& s, Parts& out) {
  if (!IsWellFormed(s)) {
    out = Parts();
    return false;
  }
  return Split(s.GetString(), out);
}

// The C library's compose rules; false when a part or the result does not fit.
bool Compose(const char* drive, const char* dir, const char* fname, const char* ext, std::string& out) {
  out.clear();
  auto len = [](const char* s) { return s ? std::strlen(s) : 0; };
  if (len(drive) >= ROPATH_MAX_DRIVE || len(dir) >= ROPATH_MAX_DIR || len(fname) >= ROPATH_MAX_FNAME ||
      len(ext) >= ROPATH_MAX_EXT)
    return false;
  if (drive && *drive) {
    out += drive;
    if (out.back() != ':') out += ':';
  }
  if (dir && *dir) {
    out += dir;
    if (!EndsWithSep(dir)) out += SepFor(dir);
  }
  if (fname) out += fname;
  if (ext && *ext) {
    if (*ext != '.') out += '.';
    out += ext;
  }
  if (out.size() >= ROPATH_MAX_PATH) {
    out.clear();
    return false;
  }
  return true;
}

// Case-insensitive comparison of n bytes where "\" and "/" are the same character.
bool PathPrefixEqual(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n;) {
    if (a[i] == 0 || b[i] == 0) return false;
    int la = CharLen(a + i);
    if (la == 2) {
      if (i + 1 >= n || a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      i += 2;
      continue;
    }
    char ca = a[i], cb = b[i];
    if (IsSep(ca) && IsSep(cb)) {
      ++i;
      continue;
    }
    if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 32);
    if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 32);
    if (ca != cb) return false;
    ++i;
  }
  return true;
}

// Copies at most ROPATH_MAX_PATH - 1 bytes of s, never half a character.
std::string BoundedCopy(const char* s) {
  std::string r;
  for (const char* p = s; p && *p;) {
    int n = CharLen(p);
    if (r.size() + n > ROPATH_MAX_PATH - 1) break;
    r.append(p, n);
    p += n;
  }
  return r;
}

// Restores the error mode on every path out of a file-system query.
struct ErrorModeGuard {
  UINT saved;
  ErrorModeGuard() : saved(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
  ~ErrorModeGuard() { SetErrorMode(saved); }
};

int CountFilesProc(const char*, _WIN32_FIND_DATAA* fd, long param) {
  if (!(fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++*reinterpret_cast<int*>(param);
  return 0;
}

int CountFoldersProc(const char*, _WIN32_FIND_DATAA* fd, long param) {
  if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ++*reinterpret_cast<int*>(param);
  return 0;
}

int DeleteFilesProc(const char* path, _WIN32_FIND_DATAA* fd, long param) {
  if (!(fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && DeleteFileA(path)) ++*reinterpret_cast<int*>(param);
  return 0;
}

bool IsDots(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

struct FindFileFilter {
  CStringArray* names;
  int readOnly, hidden, system;
};

int CollectNamesProc(CFileFind& finder, long param) {
  FindFileFilter* f = reinterpret_cast<FindFileFilter*>(param);
  if (!f->readOnly && finder.IsReadOnly()) return 0;
  if (!f->hidden && finder.IsHidden()) return 0;
  if (!f->system && finder.IsSystem()) return 0;
  f->names->Add(finder.GetFileName());
  return 0;
}

RoUncConnectionSource g_uncSource = nullptr;

// Value of a run of ASCII digits compared without overflow: fewer significant
// digits is smaller, else the first differing digit decides.
int CompareDigitValues(const char* a, int la, const char* b, int lb) {
  while (la > 0 && *a == '0') ++a, --la;
  while (lb > 0 && *b == '0') ++b, --lb;
  if (la != lb) return la < lb ? -1 : 1;
  for (int i = 0; i < la; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

int SignOf(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The import-library check on a mapped image of size n.
unsigned long CheckImage(const unsigned char* b, size_t n) {
  auto has = [n](uint64_t off, uint64_t len) { return off <= n && len <= n - off; };
  if (!has(0, 0x40) || b[0] != 'M' || b[1] != 'Z') return 1;
  uint32_t pe = Le32(b + 0x3C);
  if (pe == 0 || !has(pe, 24)) return 1;
  uint16_t machine = Le16(b + pe + 4);
  uint16_t sections = Le16(b + pe + 6);
  uint16_t optSize = Le16(b + pe + 20);
  uint64_t opt = static_cast<uint64_t>(pe) + 24;
  if (machine != 0x14C || !has(opt, 2) || Le16(b + opt) != 0x10B) return 30;
  if (optSize < 112 || !has(opt, 112)) return 28;
  uint32_t dirCount = Le32(b + opt + 92);
  uint32_t importRva = Le32(b + opt + 104);
  if (dirCount < 2 || importRva == 0) return 28;
  uint64_t secTable = opt + optSize;
  auto toOffset = [&](uint32_t rva, uint64_t* off) {
    for (uint32_t i = 0; i < sections; ++i) {
      uint64_t s = secTable + 40ull * i;
      if (!has(s, 40)) return false;
      uint32_t vsize = Le32(b + s + 8), va = Le32(b + s + 12), raw = Le32(b + s + 16), ptr = Le32(b + s + 20);
      uint32_t span = vsize > raw ? vsize : raw;
      if (rva >= va && rva - va < span) {
        *off = static_cast<uint64_t>(ptr) + (rva - va);
        return true;
      }
    }
    return false;
  };
  uint64_t desc = 0;
  if (!toOffset(importRva, &desc)) return 28;
  for (; has(desc, 20); desc += 20) {
    if (Le32(b + desc + 16) == 0) break;
    uint64_t nameOff = 0;
    if (!toOffset(Le32(b + desc + 12), &nameOff) || !has(nameOff, 8)) continue;
    const unsigned char* s = b + nameOff;
    size_t avail = n - nameOff;
    if (!((s[0] | 0x20) == 'm' && (s[1] | 0x20) == 'f' && (s[2] | 0x20) == 'c')) continue;
    size_t i = 3;
    unsigned long version = 0;
    while (i < avail && i < 16 && s[i] >= '0' && s[i] <= '9') version = version * 10 + (s[i++] - '0');
    if (i == 3) continue;
    unsigned long result = 0;
    if (i < avail && (s[i] | 0x20) == 'u') {
      result += 4;
      ++i;
    }
    if (i < avail && (s[i] | 0x20) == 'd') {
      result += 8;
      ++i;
    }
    if (i >= avail || s[i] != '.') continue;
    if (version != 100) result += 16;
    return result;
  }
  return 28;
}

}  // namespace RoPathString_detail

// ---------------------------------------------------------------------------
// Construction, assignment, comparison

CString CRoPathString::operator=(const CString& s) {
  CString::operator=(s);
  return *this;
}

CString CRoPathString::operator=(const char* psz) {
  CString::operator=(psz);
  return *this;
}

CRoPathString& CRoPathString::operator=(const CRoPathString& other) {
  CString::operator=(static_cast<const CString&>(other));
  return *this;
}

// Names of the file system differ by case.
bool CRoPathString::operator==(const CString& s) const { return std::strcmp(GetString(), s.GetString()) == 0; }

bool CRoPathString::operator==(const char* psz) const { return std::strcmp(GetString(), psz ? psz : "") == 0; }

// ---------------------------------------------------------------------------
// Parts

CString CRoPathString::GetDrive() const {
  RoPathString_detail::Parts p;
  RoPathString_detail::SplitText(*this, p);
  return CString(p.drive.c_str());
}

int CRoPathString::MakePath(const char* drive, const char* dir, const char* fname, const char* ext) {
  std::string s;
  if (!RoPathString_detail::Compose(drive, dir, fname, ext, s)) return 0;
  SetString(s.c_str());
  return 1;
}

void CRoPathString::SetDrive(const char* drive) {
  RoPathString_detail::Parts p;
  if (!RoPathString_detail::SplitText(*this, p)) return;
  MakePath(drive, p.dir.c_str(), p.fname.c_str(), p.ext.c_str());
}

CString CRoPathString::GetDir(int withDrive) const {
  RoPathString_detail::Parts p;
  RoPathString_detail::SplitText(*this, p);
  return CString(((withDrive ? p.drive : std::string()) + p.dir).c_str());
}

void CRoPathString::SetDir(const char* dir, int withDrive) {
  RoPathString_detail::Parts p;
  if (!RoPathString_detail::SplitText(*this, p)) return;
  MakePath(withDrive ? nullptr : p.drive.c_str(), dir, p.fname.c_str(), p.ext.c_str());
}

CString CRoPathString::GetFname(int withExt) const {
  RoPathString_detail::Parts p;
  RoPathString_detail::SplitText(*this, p);
  std::string name = p.fname;
  // An archive member named as archive|member.
  for (size_t i = 0; i < name.size(); i += RoPathString_detail::CharLen(name.c_str() + i)) {
    if (name[i] == '|') {
      name.erase(0, i + 1);
      break;
    }
  }
  if (withExt) name += p.ext;
  return CString(name.c_str());
}

void CRoPathString::SetFname(const char* name, int withExt) {
  RoPathString_detail::Parts p;
  if (!RoPathString_detail::SplitText(*this, p)) return;
  MakePath(p.drive.c_str(), p.dir.c_str(), name, withExt ? nullptr : p.ext.c_str());
}

CString CRoPathString::GetExt() const {
  RoPathString_detail::Parts p;
  RoPathString_detail::SplitText(*this, p);
  return CString(p.ext.c_str());
}

void CRoPathString::SetExt(const char* ext) {
  RoPathString_detail::Parts p;
  if (!RoPathString_detail::SplitText(*this, p)) return;
  MakePath(p.drive.c_str(), p.dir.c_str(), p.fname.c_str(), ext);
}

int CRoPathString::IsDriveEmpty() const { return GetDrive().IsEmpty() ? 1 : 0; }
int CRoPathString::IsDirEmpty() const { return GetDir(0).IsEmpty() ? 1 : 0; }
int CRoPathString::IsFnameEmpty() const { return GetFname(0).IsEmpty() ? 1 : 0; }
int CRoPathString::IsExtEmpty() const { return GetExt().IsEmpty() ? 1 : 0; }

// ---------------------------------------------------------------------------
// What the path names

int CRoPathString::GetFileType() const {
  if (IsEmpty() || !RoPathString_detail::IsWellFormed(*this)) return 0;
  RoPathString_detail::ErrorModeGuard guard;
  DWORD attr = GetFileAttributesA(GetString());
  if (attr == INVALID_FILE_ATTRIBUTES) return 0;
  return (attr & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 2;
}

int CRoPathString::IsExist() const { return GetFileType() != 0 ? 1 : 0; }
int CRoPathString::IsFileExist() const { return GetFileType() == 2 ? 1 : 0; }
int CRoPathString::IsFolderExist() const { return GetFileType() == 1 ? 1 : 0; }

namespace RoPathString_detail {

struct MediaSource {
  std::string mountTable = "/proc/self/mounts";
  std::string sysRoot = "/sys";
};

MediaSource& Media() {
  static MediaSource source;
  return source;
}

}  // namespace RoPathString_detail

void brask::SetRemovableMediaSource(const std::string& mountTableFile, const std::string& sysRoot) {
  RoPathString_detail::MediaSource& m = RoPathString_detail::Media();
  m.mountTable = mountTableFile.empty() ? "/proc/self/mounts" : mountTableFile;
  m.sysRoot = sysRoot.empty() ? "/sys" : sysRoot;
}

// The drive of a path is the mount it lies on.
int CRoPathString::IsRemovable() const {
  if (IsEmpty()) return 0;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(brask::OsPath(GetString()), ec);
  if (ec) return 0;
  p = std::filesystem::weakly_canonical(p, ec);
  if (ec) return 0;
  const RoPathString_detail::MediaSource media = RoPathString_detail::Media();
  std::ifstream in(media.mountTable);
  std::stringstream table;
  table << in.rdbuf();
  return brask::IsRemovableMount(p.string(), table.str(), media.sysRoot) ? 1 : 0;
}

int CRoPathString::IsReadOnly() const {
  if (IsEmpty() || !RoPathString_detail::IsWellFormed(*this)) return 0;
  RoPathString_detail::ErrorModeGuard guard;
  DWORD attr = GetFileAttributesA(GetString());
  if (attr == INVALID_FILE_ATTRIBUTES) return 0;
  if (attr & FILE_ATTRIBUTE_READONLY) return 1;
  HANDLE h = CreateFileA(GetString(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(h);
  return 0;
}

int CRoPathString::IsRootFolder() const {
  using RoPathString_detail::CharLen;
  using RoPathString_detail::IsSep;
  const char* s = GetString();
  int len = GetLength();
  if (len == 0) return 0;
  const char* rest = nullptr;
  if (std::strncmp(s, "::{", 3) == 0) return 0;  // shell-namespace names are never roots
  if (len >= 3 && s[1] == ':' && IsSep(s[2])) {
    rest = s + 3;
  } else if (IsSep(s[0]) && IsSep(s[1])) {
    // \\server\share\ : behind the separator that follows the share name.
    const char* p = s + 2;
    int seps = 0;
    while (*p && seps < 2) {
      if (IsSep(*p)) ++seps;
      p += CharLen(p);
    }
    if (seps < 2) return 0;
    rest = p;
  } else if (IsSep(s[0])) {
    rest = s + 1;  // POSIX root
  } else {
    return 0;
  }
  for (const char* p = rest; *p; p += CharLen(p))
    if (IsSep(*p)) return 0;
  return 1;
}

int CRoPathString::IsFolderString() const {
  if (!RoPathString_detail::IsWellFormed(*this)) return 0;
  return RoPathString_detail::EndsWithSep(GetString()) ? 1 : 0;
}

void CRoPathString::FolderString() {
  if (!RoPathString_detail::IsWellFormed(*this)) return;
  if (RoPathString_detail::LastSep(GetString(), GetLength()) < 0 || IsFolderString()) return;
  if (GetLength() + 1 >= ROPATH_MAX_PATH) return;
  AppendChar(RoPathString_detail::SepFor(GetString()));
}

void CRoPathString::FileString() {
  if (IsFolderString()) Delete(GetLength() - 1, 1);
}

int CRoPathString::GetStatus(CFileStatus& status) const {
  if (GetFileType() == 0) return 0;
  CFile file(GetString(), CFile::modeRead | CFile::shareDenyNone);
  return file.GetStatus(status) ? 1 : 0;
}

int CRoPathString::GetSystemTime(int which, SYSTEMTIME* time, int local) const {
  if (time) std::memset(time, 0, sizeof(*time));
  if (time == nullptr || IsEmpty() || !RoPathString_detail::IsWellFormed(*this)) return 0;
  WIN32_FILE_ATTRIBUTE_DATA data;
  {
    RoPathString_detail::ErrorModeGuard guard;
    if (!GetFileAttributesExA(GetString(), GetFileExInfoStandard, &data)) return 0;
  }
  FILETIME ft;
  switch (which) {
    case 0: ft = data.ftCreationTime; break;
    case 1: ft = data.ftLastWriteTime; break;
    case 2: ft = data.ftLastAccessTime; break;
    default: return 0;
  }
  if (local) {
    FILETIME lt;
    if (!FileTimeToLocalFileTime(&ft, &lt)) return 0;
    ft = lt;
  }
  return FileTimeToSystemTime(&ft, time) ? 1 : 0;
}

int CRoPathString::GetVersionInfo(tagVS_FIXEDFILEINFO* info) const {
  if (info == nullptr || IsEmpty() || !RoPathString_detail::IsWellFormed(*this)) return 0;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(GetString(), &handle);
  if (size == 0) return 0;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoA(GetString(), handle, size, block.data())) return 0;
  LPVOID fixed = nullptr;
  UINT len = 0;
  if (!VerQueryValueA(block.data(), "\\", &fixed, &len) || fixed == nullptr || len < sizeof(VS_FIXEDFILEINFO))
    return 0;
  std::memcpy(info, fixed, sizeof(VS_FIXEDFILEINFO));
  return 1;
}

// ---------------------------------------------------------------------------
// Names

const char* CRoPathString::GetDisableChar() { return "\\\"*?/:<>|"; }

const char* CRoPathString::FindDisableChar(const char* text) {
  if (text == nullptr) return nullptr;
  for (const char* p = text; *p; p += RoPathString_detail::CharLen(p))
    if (RoPathString_detail::CharLen(p) == 1 && std::strchr(GetDisableChar(), *p)) return p;
  return nullptr;
}

const char* CRoPathString::FindDisableCharPath(const char* path) {
  using RoPathString_detail::CharLen;
  if (path == nullptr) return nullptr;
  const char* p = path;
  if (p[0] && p[1] == ':' && CharLen(p) == 1) p += 2;
  int rest = static_cast<int>(std::strlen(p));
  int lastSep = RoPathString_detail::LastSep(p, rest);
  const char* name = lastSep >= 0 ? p + lastSep + 1 : p;
  // In the folder "\" and "/" separate; every other character of the set counts.
  for (const char* q = p; q < name; q += CharLen(q))
    if (CharLen(q) == 1 && !RoPathString_detail::IsSep(*q) && std::strchr(GetDisableChar(), *q)) return q;
  return FindDisableChar(name);
}

// ---------------------------------------------------------------------------
// Relative and absolute paths

int CRoPathString::IncPath(const char* path) {
  RoPathString_detail::Parts p;
  if (path == nullptr || !RoPathString_detail::Split(path, p)) return 0;
  if (!p.drive.empty()) return 0;
  return (p.dir.empty() || !RoPathString_detail::IsSep(p.dir[0])) ? 1 : 0;
}

int CRoPathString::GetIncPath(const char* path, const char* base, CString* out) {
  if (base == nullptr || *base == 0) return 0;
  std::string b = RoPathString_detail::BoundedCopy(base);
  if (!RoPathString_detail::EndsWithSep(b.c_str())) b += RoPathString_detail::SepFor(b.c_str());
  const char* src = path ? path : "";
  size_t n = b.size();
  if (std::strlen(src) >= n && RoPathString_detail::PathPrefixEqual(src, b.c_str(), n)) {
    if (out) *out = src + n;
    return 1;
  }
  if (out) *out = src;
  return 0;
}

CString CRoPathString::GetIncPath(const char* base) const {
  CString out;
  GetIncPath(GetString(), base, &out);
  return out;
}

int CRoPathString::GetFullPath(const char* relative, const char* base, CString* out) {
  using RoPathString_detail::IsSep;
  if (base == nullptr || *base == 0) return 0;
  std::string b = RoPathString_detail::BoundedCopy(base);
  if (!RoPathString_detail::EndsWithSep(b.c_str())) b += RoPathString_detail::SepFor(b.c_str());
  const char* r = relative ? relative : "";
  for (;;) {
    if (r[0] == '.' && IsSep(r[1])) {
      r += 2;
    } else if (r[0] == '.' && r[1] == '.' && IsSep(r[2])) {
      r += 3;
      if (b.size() <= 1) return 0;
      b.pop_back();  // the final separator
      int last = RoPathString_detail::LastSep(b.c_str(), static_cast<int>(b.size()));
      if (last < 0) return 0;
      // The POSIX root keeps its "/".
      b.erase(last == 0 ? 1 : static_cast<size_t>(last));
    } else {
      break;
    }
  }
  std::string composed;
  if (!RoPathString_detail::Compose(nullptr, b.c_str(), r, nullptr, composed)) return 0;
  if (out) *out = composed.c_str();
  return 1;
}

int CRoPathString::CnvFullPath(const char* base) {
  if (!IsIncPath()) return 1;
  CString out;
  int r = GetFullPath(GetString(), base, &out);
  if (r) SetString(out);
  return r;
}

// ---------------------------------------------------------------------------
// Walking folders

int CRoPathString::EnumFiles(const char* pattern, int recurse, RoEnumFilesProc callback, long param) {
  RoPathString_detail::Parts parts;
  if (pattern == nullptr || *pattern == 0 || !RoPathString_detail::Split(pattern, parts)) return 0;
  std::string folder = parts.drive + parts.dir;
  RoPathString_detail::ErrorModeGuard guard;
  int r = 0;
  WIN32_FIND_DATAA fd;
  if (recurse) {
    std::string all;
    if (!RoPathString_detail::Compose(parts.drive.c_str(), parts.dir.c_str(), "*", ".*", all)) return 0;
    HANDLE h = FindFirstFileA(all.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_NOT_READY ? -1 : 0;
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || RoPathString_detail::IsDots(fd.cFileName)) continue;
      std::string subDir = parts.dir + fd.cFileName;
      std::string sub;
      // A sub-folder whose pattern does not fit the path buffer is not walked;
      // this also ends walks through looping links.
      if (!RoPathString_detail::Compose(parts.drive.c_str(), subDir.c_str(), parts.fname.c_str(),
                                        parts.ext.c_str(), sub))
        continue;
      int s = EnumFiles(sub.c_str(), recurse, callback, param);
      if (callback) {
        if (s != 0) {
          FindClose(h);
          return s;
        }
      } else if (s < 0) {
        FindClose(h);
        return s;
      } else {
        r += s;
      }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  std::string self = RoPathString_detail::BoundedCopy(pattern);
  if (RoPathString_detail::EndsWithSep(self.c_str())) self.pop_back();
  HANDLE h = FindFirstFileA(self.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_NOT_READY ? -1 : r;
  do {
    if (RoPathString_detail::IsDots(fd.cFileName)) continue;
    if (callback) {
      std::string full = folder + fd.cFileName;
      if (full.size() >= ROPATH_MAX_PATH) continue;
      int s = callback(full.c_str(), &fd, param);
      if (s != 0) {
        FindClose(h);
        return s;
      }
    } else {
      ++r;
    }
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return r;
}

int CRoPathString::FileExistCount(int recurse) const {
  int count = 0;
  EnumFiles(GetString(), recurse, RoPathString_detail::CountFilesProc, reinterpret_cast<long>(&count));
  return count;
}

int CRoPathString::SubFolderExistCount() const {
  CRoPathString p(*this);
  p.FolderString();
  if (!p.IsFolderString()) p += RoPathString_detail::SepFor(p.GetString());
  p += "*.*";
  int count = 0;
  EnumFiles(p.GetString(), 0, RoPathString_detail::CountFoldersProc, reinterpret_cast<long>(&count));
  return count;
}

int CRoPathString::FileDelete(int recurse) const {
  int count = 0;
  EnumFiles(GetString(), recurse, RoPathString_detail::DeleteFilesProc, reinterpret_cast<long>(&count));
  return count;
}

int CRoPathString::FolderDelete(int recurse) const {
  int count = 0;
  EnumFiles(GetString(), recurse, FolderDeleteFunc, reinterpret_cast<long>(&count));
  return count;
}

int CRoPathString::FolderDeleteFunc(const char* path, _WIN32_FIND_DATAA* findData, long param) {
  if (!(findData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  std::string inner = std::string(path) + RoPathString_detail::SepFor(path) + "*.*";
  if (inner.size() >= ROPATH_MAX_PATH) return 0;
  int deleted = 0;
  EnumFiles(inner.c_str(), 0, RoPathString_detail::DeleteFilesProc, reinterpret_cast<long>(&deleted));
  if (RemoveDirectoryA(path)) ++*reinterpret_cast<int*>(param);
  return 0;
}

int CRoPathString::FindFile(const char* pattern, int folders, RoFindFileProc callback, long param) {
  CFileFind finder;
  BOOL more = finder.FindFile(pattern);
  while (more) {
    more = finder.FindNextFile();
    if (finder.IsDots() || (finder.IsDirectory() ? 1 : 0) != (folders ? 1 : 0)) continue;
    int r = callback ? callback(finder, param) : 0;
    if (r != 0) return r;
  }
  return 0;
}

int CRoPathString::FindFile(const char* name, int folders, CStringArray* names, int readOnly, int hidden,
                            int system) const {
  if (names == nullptr) return 0;
  names->RemoveAll();
  CRoPathString pattern(*this);
  RoPathString_detail::Parts p;
  if (!RoPathString_detail::SplitText(pattern, p)) return 0;
  if (!pattern.MakePath(p.drive.c_str(), p.dir.c_str(), name, nullptr)) return 0;
  RoPathString_detail::FindFileFilter filter{names, readOnly, hidden, system};
  FindFile(pattern.GetString(), folders, RoPathString_detail::CollectNamesProc, reinterpret_cast<long>(&filter));
  return static_cast<int>(names->GetSize());
}

// ---------------------------------------------------------------------------
// Folders

int CRoPathString::CreateDirectoryA(_SECURITY_ATTRIBUTES* attributes) const {
  if (IsEmpty() || !RoPathString_detail::IsWellFormed(*this)) return 0;
  CRoPathString dir(*this);
  dir.FileString();
  return ::CreateDirectoryA(dir.GetString(), attributes) ? 1 : 0;
}

int CRoPathString::CreateDirectoryExA(_SECURITY_ATTRIBUTES* attributes, int withParents) {
  if (GetLength() < 4 || IsRootFolder() || !RoPathString_detail::IsWellFormed(*this)) return 0;
  bool hadSep = IsFolderString() != 0;
  if (hadSep) FileString();
  if (withParents) {
    CRoPathString parent(GetDir(1));
    if (!parent.IsEmpty() && !parent.IsFolderExist() && parent.GetLength() < GetLength())
      parent.CreateDirectoryExA(attributes, withParents);
  }
  int r = ::CreateDirectoryA(GetString(), attributes) ? 1 : 0;
  if (hadSep) AppendChar(RoPathString_detail::SepFor(GetString()));
  return r;
}

// ---------------------------------------------------------------------------
// Network paths

void RoSetUncConnectionSource(RoUncConnectionSource source) { RoPathString_detail::g_uncSource = source; }

namespace RoPathString_detail {

// A field of the mount table with its octal escapes ("\040" for a space) decoded.
std::string MountField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// "server" and "share/sub" as the UNC name "\\server\share\sub".
std::string UncName(const std::string& server, const std::string& share) {
  std::string out = "\\\\" + server;
  for (size_t i = 0; i < share.size();) {
    while (i < share.size() && share[i] == '/') ++i;
    const size_t end = std::min(share.find('/', i), share.size());
    if (end > i) out += "\\" + share.substr(i, end - i);
    i = end;
  }
  return out;
}

// The mount table's network shares, read for each table built.
int MountTableSource(int index, CString& localName, CString& remoteName) {
  static thread_local std::vector<brask::NetworkMount> rows;
  if (index == 0) {
    std::ifstream in("/proc/self/mounts");
    std::stringstream text;
    text << in.rdbuf();
    rows = brask::NetworkMounts(text.str());
  }
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) return 0;
  localName = brask::ApiPath(rows[static_cast<size_t>(index)].localName).c_str();
  remoteName = brask::Utf8ToCp932(rows[static_cast<size_t>(index)].remoteName).c_str();
  return 1;
}

// Whether a name that matched the beginning of path ends there at a whole
// component: a drive ("Z:") or a name ending in a separator always does.
bool EndsAtComponent(const char* name, size_t n, const char* path) {
  if (n == 0 || name[n - 1] == ':' || IsSep(name[n - 1])) return true;
  return path[n] == 0 || IsSep(path[n]);
}

}  // namespace RoPathString_detail

std::vector<brask::NetworkMount> brask::NetworkMounts(const std::string& mountTable) {
  std::vector<NetworkMount> out;
  std::istringstream lines(mountTable);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    if (!(fields >> device >> mountPoint >> type)) continue;
    device = RoPathString_detail::MountField(device);
    mountPoint = RoPathString_detail::MountField(mountPoint);
    if (mountPoint.empty() || mountPoint[0] != '/') continue;
    std::string remote;
    if (type == "cifs" || type == "smb3" || type == "smbfs") {
      // "//server/share"
      if (device.size() < 3 || device[0] != '/' || device[1] != '/') continue;
      const size_t slash = device.find('/', 2);
      if (slash == std::string::npos || slash == 2 || slash + 1 >= device.size()) continue;
      remote = RoPathString_detail::UncName(device.substr(2, slash - 2), device.substr(slash + 1));
    } else if (type == "nfs" || type == "nfs4") {
      // "server:/export"
      const size_t colon = device.find(':');
      if (colon == std::string::npos || colon == 0 || colon + 1 >= device.size()) continue;
      remote = RoPathString_detail::UncName(device.substr(0, colon), device.substr(colon + 1));
    } else {
      continue;
    }
    if (remote.find('\\', 2) == std::string::npos) continue;  // no share named
    out.push_back(NetworkMount{mountPoint, remote});
  }
  return out;
}

bool brask::IsRemovableMount(const std::string& osPath, const std::string& mountTable, const std::string& sysRoot) {
  namespace fs = std::filesystem;
  // The mount whose point is the longest that holds the path.
  std::string device;
  size_t best = 0;
  std::istringstream lines(mountTable);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string dev, point;
    if (!(fields >> dev >> point)) continue;
    point = RoPathString_detail::MountField(point);
    while (point.size() > 1 && point.back() == '/') point.pop_back();
    if (point.empty() || point[0] != '/') continue;
    const bool holds = point == "/" || osPath == point ||
                       (osPath.compare(0, point.size(), point) == 0 && osPath.size() > point.size() &&
                        osPath[point.size()] == '/');
    if (holds && point.size() >= best) {
      best = point.size();
      device = RoPathString_detail::MountField(dev);
    }
  }
  if (device.compare(0, 5, "/dev/") != 0) return false;
  std::error_code ec;
  const fs::path real = fs::canonical(device, ec);  // names under /dev/disk are links
  const std::string name = (ec ? fs::path(device) : real).filename().string();
  fs::path block = fs::canonical(fs::path(sysRoot) / "class" / "block" / name, ec);
  if (ec) return false;
  if (fs::exists(block / "partition", ec)) block = block.parent_path();
  auto firstLine = [](const fs::path& file) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return text;
  };
  if (firstLine(block / "removable") == "1") return true;
  if (block.string().find("/usb") != std::string::npos) return true;
  return name.compare(0, 6, "mmcblk") == 0 && firstLine(block / "device" / "type") == "SD";
}

CRoUNC::CRoUNC() : m_pLocalName(nullptr), m_pRemoteName(nullptr), m_nCount(0) {
  m_pLocalName = new (std::nothrow) char[kRows][kRowBytes];
  m_pRemoteName = new (std::nothrow) char[kRows][kRowBytes];
  if (m_pLocalName == nullptr || m_pRemoteName == nullptr) return;
  RoUncConnectionSource source = RoPathString_detail::g_uncSource;
  if (source == nullptr) source = RoPathString_detail::MountTableSource;
  for (int i = 0; m_nCount < kRows; ++i) {
    CString local, remote;
    if (!source(i, local, remote)) break;
    // A name that does not fit its row is not taken.
    if (local.IsEmpty() || remote.IsEmpty() || local.GetLength() >= kRowBytes || remote.GetLength() >= kRowBytes)
      continue;
    std::memcpy(m_pLocalName[m_nCount], local.GetString(), local.GetLength() + 1);
    std::memcpy(m_pRemoteName[m_nCount], remote.GetString(), remote.GetLength() + 1);
    ++m_nCount;
  }
}

CRoUNC::~CRoUNC() {
  delete[] m_pLocalName;
  delete[] m_pRemoteName;
}

int CRoUNC::FindLocal(const char* path) const {
  if (path == nullptr) return -1;
  for (DWORD i = 0; i < m_nCount; ++i) {
    size_t n = std::strlen(m_pLocalName[i]);
    if (std::strlen(path) >= n && RoPathString_detail::PathPrefixEqual(path, m_pLocalName[i], n) &&
        RoPathString_detail::EndsAtComponent(m_pLocalName[i], n, path))
      return static_cast<int>(i);
  }
  return -1;
}

int CRoUNC::FindRemote(const char* path) const {
  if (path == nullptr) return -1;
  for (DWORD i = 0; i < m_nCount; ++i) {
    size_t n = std::strlen(m_pRemoteName[i]);
    if (std::strlen(path) >= n && RoPathString_detail::PathPrefixEqual(path, m_pRemoteName[i], n) &&
        RoPathString_detail::EndsAtComponent(m_pRemoteName[i], n, path))
      return static_cast<int>(i);
  }
  return -1;
}

int CRoPathString::IsUncPath() const { return (GetLength() >= 2 && GetAt(0) == '\\' && GetAt(1) == '\\') ? 1 : 0; }

int CRoPathString::SetUncPath(const char* path) {
  const char* src = path ? path : "";
  if (src[0] == '\\' && src[1] == '\\') {
    SetString(src);
    return 1;
  }
  CRoUNC unc;
  if (*src == 0) return 0;
  int row = unc.FindLocal(src);
  if (row < 0) return 0;
  std::string r = std::string(unc.m_pRemoteName[row]) + (src + std::strlen(unc.m_pLocalName[row]));
  if (r.size() >= ROPATH_MAX_PATH) return 0;
  SetString(r.c_str());
  return 1;
}

int CRoPathString::SetLocalPath(const char* path) {
  const char* src = path ? path : "";
  if (!(src[0] == '\\' && src[1] == '\\')) {
    SetString(src);
    return 1;
  }
  CRoUNC unc;
  int row = unc.FindRemote(src);
  if (row < 0) return 0;
  std::string r = std::string(unc.m_pLocalName[row]) + (src + std::strlen(unc.m_pRemoteName[row]));
  if (r.size() >= ROPATH_MAX_PATH) return 0;
  SetString(r.c_str());
  return 1;
}

namespace {

// A local name made absolute, "." and ".." removed, "/" separators and no
// final one, an archive member in its "|" form; network names, drive letters
// and addresses stay as given.
std::string ComparablePath(const char* path) {
  const std::string given = path ? path : "";
  const bool local = !given.empty() && !(given[0] == '\\' && given.size() > 1 && given[1] == '\\') &&
                     !(given.size() > 1 && given[1] == ':' && std::isalpha(static_cast<unsigned char>(given[0]))) &&
                     given.find("://") == std::string::npos;
  if (!local) return given;
  std::vector<char> full(given.size() + 4096);
  const DWORD n = ::GetFullPathNameA(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n == 0 || n >= full.size()) return given;
  std::string out(full.data(), n);
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  // "archive/member" after an existing file is the member "archive|member".
  if (out.find('|') == std::string::npos && ::GetFileAttributesA(out.c_str()) == INVALID_FILE_ATTRIBUTES) {
    for (size_t s = out.find('/', 1); s != std::string::npos; s = out.find('/', s + 1)) {
      const DWORD attributes = ::GetFileAttributesA(out.substr(0, s).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) break;
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        out[s] = '|';
        break;
      }
    }
  }
  return out;
}

}  // namespace

int CRoPathString::CompareUNC(const char* a, const char* b) {
  const std::string na = ComparablePath(a), nb = ComparablePath(b);
  if (na == nb) return 1;
  CRoPathString pa, pb;
  if (!pa.SetUncPath(na.c_str()) || !pb.SetUncPath(nb.c_str())) return 0;
  return (pa == pb.GetString()) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Natural order

int CRoPathString::SortFileToken(const char* s, int digits) {
  int chars = 0;
  return static_cast<int>(SortFileToken(s, digits, &chars) - s);
}

const char* CRoPathString::SortFileToken(const char* s, int digits, int* length) {
  int n = 0;
  const char* p = s;
  while (*p) {
    bool digit = *p >= '0' && *p <= '9';
    if (digits ? !digit : digit) break;
    p += RoPathString_detail::CharLen(p);
    ++n;
  }
  if (length) *length = n;
  return p;
}

int CRoPathString::SortFileCompEx(const char* a, const char* b, int digits) {
  const unsigned char* ua = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* ub = reinterpret_cast<const unsigned char*>(b);
  if (*a == 0 || *b == 0) return static_cast<signed char>(*a) - static_cast<signed char>(*b);
  int la = 0, lb = 0;
  const char* ra = SortFileToken(a, digits, &la);
  const char* rb = SortFileToken(b, digits, &lb);
  if (digits && la > 0 && lb > 0) {
    int v = RoPathString_detail::CompareDigitValues(a, la, b, lb);
    if (v != 0) return v;
    int r = SortFileCompEx(ra, rb, 0);
    if (r != 0) return r;
    int n = la < lb ? la : lb;
    r = _mbsnicmp(ua, ub, static_cast<size_t>(n));
    if (r != 0) return r;
    // The rests in text mode were compared above and agreed.
  } else {
    int n = (la > 0 && lb > 0) ? (la < lb ? la : lb) : (la > 0 ? la : lb);
    if (n > 0) {
      int r = _mbsnicmp(ua, ub, static_cast<size_t>(n));
      if (r != 0) return r;
    }
    int r = SortFileCompEx(ra, rb, digits ? 0 : 1);
    if (r != 0) return r;
  }
  return _mbsicmp(ua, ub);
}

int CRoPathString::SortFileCompare(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
  return SortFileCompEx(a, b, 0);
}

int CRoPathString::GetMinFileName(const CStringArray& names, CString* out) {
  if (names.GetSize() == 0) return -1;
  int best = 0;
  for (int i = 1; i < static_cast<int>(names.GetSize()); ++i)
    if (SortFileCompare(names[i].GetString(), names[best].GetString()) < 0) best = i;
  if (out) *out = names[best];
  return best;
}

void CRoPathString::SortFileName(CStringArray* names) {
  if (names == nullptr) return;
  CStringArray work;
  work.Append(*names);
  names->RemoveAll();
  CString min;
  for (int i; (i = GetMinFileName(work, &min)) >= 0;) {
    names->Add(min);
    work.RemoveAt(i);
  }
}

void CRoPathString::SortFileName(CStringList* names) {
  if (names == nullptr) return;
  CStringArray work;
  for (POSITION pos = names->GetHeadPosition(); pos;) work.Add(names->GetNext(pos));
  names->RemoveAll();
  CString min;
  for (int i; (i = GetMinFileName(work, &min)) >= 0;) {
    names->AddTail(min);
    work.RemoveAt(i);
  }
}

// ---------------------------------------------------------------------------
// Display and library checks

void CRoPathString::AbbreviateName(char* path, int maxLength, int atLeastName) {
  using RoPathString_detail::CharLen;
  using RoPathString_detail::IsSep;
  if (path == nullptr) return;
  int len = static_cast<int>(std::strlen(path));
  // The file name: behind the last "\", "/" or ":".
  const char* name = path;
  for (const char* p = path; *p; p += CharLen(p))
    if (IsSep(*p) || *p == ':') name = p + CharLen(p);
  int nameLen = static_cast<int>(std::strlen(name));
  if (len <= maxLength) return;
  if (maxLength < nameLen) {
    if (atLeastName)
      std::memmove(path, name, nameLen + 1);
    else
      path[0] = 0;
    return;
  }
  const char* cur = path + (len >= 2 ? 2 : len);
  const char* url = std::strstr(path, "://");
  if (url) cur = url + 1;
  auto toSep = [](const char* p) {
    while (*p && !IsSep(*p)) p += CharLen(p);
    return p;
  };
  if (IsSep(path[0]) && path[0] == path[1]) cur = toSep(cur);
  if (len - nameLen > 3 && *cur) cur = toSep(cur + CharLen(cur));
  int volLen = static_cast<int>(cur - path);
  if (*cur == 0 || maxLength < volLen + nameLen + 5) {
    std::memmove(path, name, nameLen + 1);
    return;
  }
  const char* marker = *cur == '/' ? "/..." : "\\...";
  while (*cur && volLen + 4 + static_cast<int>(std::strlen(cur)) > maxLength) {
    cur += CharLen(cur);
    cur = toSep(cur);
  }
  std::string tail(cur);
  std::string r = std::string(path, volLen) + marker + tail;
  std::memcpy(path, r.c_str(), r.size() + 1);  // never longer than the original
}

unsigned long CRoPathString::CheckMFCEnviron(const char* file) {
  if (file == nullptr || *file == 0) return 1;
  HANDLE h = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  DWORD high = 0;
  DWORD low = GetFileSize(h, &high);
  unsigned long result = 1;
  if (high == 0 && low != 0 && low != INVALID_FILE_SIZE) {
    HANDLE map = CreateFileMappingA(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (map) {
      const void* view = MapViewOfFile(map, FILE_MAP_READ, 0, 0, 0);
      if (view) {
        result = RoPathString_detail::CheckImage(static_cast<const unsigned char*>(view), low);
        UnmapViewOfFile(view);
      }
      CloseHandle(map);
    }
  }
  CloseHandle(h);
  return result;
}

// ---------------------------------------------------------------------------

namespace brask {

int LocateStoredPath(const char* stored, const char* besideFile, CString* out) {
  if (stored == nullptr || *stored == 0) return 0;
  CRoPathString path(stored);
  if (path.IsFileExist()) {
    if (out) *out = path;
    return 1;
  }
  CRoPathString folder(path.GetDir(1));
  if (!folder.IsEmpty() && folder.IsFolderExist()) return 0;
  if (besideFile == nullptr || *besideFile == 0) return 0;
  CRoPathString beside(besideFile);
  CString name = path.GetFname(1);
  if (name.IsEmpty()) return 0;
  beside.SetFname(name, 1);
  if (beside == besideFile || !beside.IsFileExist()) return 0;
  if (out) *out = beside;
  return 1;
}

}  // namespace brask
