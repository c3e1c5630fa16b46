#include "file/archive/RoArcEngine.h"

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <ftw.h>
#include <locale.h>
#include <strings.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winmodule.h"

namespace roarc {

namespace {

// The libarchive entry points used here, bound by name.
#define ROARC_ENTRY_POINTS(X) \
  X(archive_entry_filetype) \
  X(archive_entry_hardlink) \
  X(archive_entry_is_encrypted) \
  X(archive_entry_mtime) \
  X(archive_entry_mtime_is_set) \
  X(archive_entry_pathname) \
  X(archive_entry_pathname_utf8) \
  X(archive_entry_size) \
  X(archive_entry_size_is_set) \
  X(archive_entry_symlink) \
  X(archive_error_string) \
  X(archive_filter_bytes) \
  X(archive_format) \
  X(archive_read_add_passphrase) \
  X(archive_read_data) \
  X(archive_read_free) \
  X(archive_read_new) \
  X(archive_read_next_header) \
  X(archive_read_open_filename) \
  X(archive_read_set_format_option) \
  X(archive_read_support_format_7zip) \
  X(archive_read_support_format_cab) \
  X(archive_read_support_format_lha) \
  X(archive_read_support_format_rar) \
  X(archive_read_support_format_rar5) \
  X(archive_read_support_format_zip_seekable) \
  X(archive_read_support_format_zip_streamable)

struct Api {
#define ROARC_MEMBER(name) decltype(&::name) name = nullptr;
  ROARC_ENTRY_POINTS(ROARC_MEMBER)
#undef ROARC_MEMBER
  HMODULE module = nullptr;
};

std::mutex g_bindMutex;
const Api* g_api = nullptr;
bool g_bound = false;

// Every binding made stays (a reader made through an earlier one may still run).
const Api* Keep(std::unique_ptr<Api> api) {
  static std::vector<std::unique_ptr<Api>>* kept = new std::vector<std::unique_ptr<Api>>;
  if (!api) return nullptr;
  kept->push_back(std::move(api));
  return kept->back().get();
}

// Binds every entry point from the library; null when any is missing.
std::unique_ptr<Api> Bind(const char* name) {
  HMODULE module = LoadLibraryA(name);
  if (module == nullptr) return nullptr;
  auto api = std::make_unique<Api>();
  api->module = module;
  bool all = true;
#define ROARC_BIND(entry)                                                                             \
  api->entry = reinterpret_cast<decltype(&::entry)>(reinterpret_cast<void*>(GetProcAddress(module, #entry))); \
  all = all && api->entry != nullptr;
  ROARC_ENTRY_POINTS(ROARC_BIND)
#undef ROARC_BIND
  if (!all) {
    FreeLibrary(module);
    return nullptr;
  }
  return api;
}

// The bound library; null when it is absent.
const Api* Lib() {
  std::lock_guard<std::mutex> lock(g_bindMutex);
  if (!g_bound) {
    g_bound = true;
    for (const char* name : {"libarchive.so.13", "libarchive.so"})
      if ((g_api = Keep(Bind(name))) != nullptr) break;
  }
  return g_api;
}

}  // namespace

bool LibraryLoaded() { return Lib() != nullptr; }

int SupportedFormats() {
  const Api* L = Lib();
  if (L == nullptr) return 0;
  // Asked once for each binding.
  static std::mutex lock;
  static const Api* askedOf = nullptr;
  static int asked = 0;
  std::lock_guard<std::mutex> guard(lock);
  if (askedOf == L) return asked;
  archive* a = L->archive_read_new();
  if (a == nullptr) return 0;
  int mask = 0;
  const auto add = [&mask](int kind, bool read) { mask |= read ? 1 << kind : 0; };
  add(kFormatLha, L->archive_read_support_format_lha(a) == ARCHIVE_OK);
  add(kFormatZip, L->archive_read_support_format_zip_seekable(a) == ARCHIVE_OK);
  add(kFormat7z, L->archive_read_support_format_7zip(a) == ARCHIVE_OK);
  add(kFormatCab, L->archive_read_support_format_cab(a) == ARCHIVE_OK);
  add(kFormatRar, L->archive_read_support_format_rar(a) == ARCHIVE_OK ||
                      L->archive_read_support_format_rar5(a) == ARCHIVE_OK);
  L->archive_read_free(a);
  askedOf = L;
  asked = mask;
  return mask;
}

bool BindLibrary(const char* name) {
  std::lock_guard<std::mutex> lock(g_bindMutex);
  g_bound = true;
  g_api = name != nullptr ? Keep(Bind(name)) : nullptr;
  return g_api != nullptr;
}

namespace {

// libarchive converts names into the thread's locale: UTF-8 for the scope of
// a call, whatever the process runs under.
class Utf8Locale {
 public:
  Utf8Locale() {
    m_loc = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (m_loc != static_cast<locale_t>(0)) m_old = ::uselocale(m_loc);
  }
  ~Utf8Locale() {
    if (m_loc == static_cast<locale_t>(0)) return;
    ::uselocale(m_old);
    ::freelocale(m_loc);
  }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

 private:
  locale_t m_loc = static_cast<locale_t>(0);
  locale_t m_old = static_cast<locale_t>(0);
};

// An open reader with the library that made it.
class Reader {
 public:
  Reader() = default;
  Reader(const Api* api, archive* a) : m_api(api), m_a(a) {}
  ~Reader() {
    if (m_a != nullptr) m_api->archive_read_free(m_a);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  Reader(Reader&& other) noexcept : m_api(other.m_api), m_a(other.m_a) { other.m_a = nullptr; }
  explicit operator bool() const { return m_a != nullptr; }
  archive* get() const { return m_a; }
  const Api& api() const { return *m_api; }

 private:
  const Api* m_api = nullptr;
  archive* m_a = nullptr;
};

Reader OpenReader(const std::string& pathFs, int format, const std::string& password, bool streamable = false) {
  const Api* L = Lib();
  if (L == nullptr) return Reader();
  archive* raw = L->archive_read_new();
  if (raw == nullptr) return Reader();
  Reader a(L, raw);
  switch (format) {
    case kFormatLha:
      // LHA names carry no mark; the format is Japanese Windows' own.
      L->archive_read_support_format_lha(raw);
      L->archive_read_set_format_option(raw, "lha", "hdrcharset", "CP932");
      break;
    case kFormatZip:
      // The streaming reader starts at the first member without reading the
      // central directory; the seeking one also finds data in front.
      if (streamable)
        L->archive_read_support_format_zip_streamable(raw);
      else
        L->archive_read_support_format_zip_seekable(raw);
      break;
    case kFormat7z: L->archive_read_support_format_7zip(raw); break;
    case kFormatCab: L->archive_read_support_format_cab(raw); break;
    case kFormatRar:
      L->archive_read_support_format_rar(raw);
      L->archive_read_support_format_rar5(raw);
      break;
    default: return Reader();
  }
  if (!password.empty()) L->archive_read_add_passphrase(raw, password.c_str());
  if (L->archive_read_open_filename(raw, pathFs.c_str(), 65536) != ARCHIVE_OK) return Reader();
  return a;
}

bool Contains(const char* text, const char* word) { return text != nullptr && ::strcasestr(text, word) != nullptr; }

// The code of a libarchive failure by its message.
int CodeOf(const Reader& a, bool encrypted) {
  const char* msg = a.api().archive_error_string(a.get());
  if (Contains(msg, "passphrase") || Contains(msg, "password")) return kErrPassword;
  if (Contains(msg, "encrypt") || Contains(msg, "decrypt")) return kErrNoDecrypt;
  const bool zip = (a.api().archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
  if (encrypted) return zip ? kErrPassword : kErrNoDecrypt;
  if (Contains(msg, "crc") || Contains(msg, "checksum")) return kErrCrc;
  return kErrBroken;
}

bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The member name in UTF-8. Names marked as Unicode come converted; unmarked
// names are taken as UTF-8 when they read as such (archives made on Linux or
// macOS), else as code page 932 (Japanese Windows).
std::string EntryNameUtf8(const Api& L, archive_entry* e) {
  const char* raw = L.archive_entry_pathname(e);
  if (raw == nullptr) raw = L.archive_entry_pathname_utf8(e);
  std::string name = raw ? raw : "";
  if (!IsUtf8(name)) name = brask::Cp932ToUtf8(name);
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

Entry MakeEntry(const Api& L, archive_entry* e) {
  const std::string nameUtf8 = EntryNameUtf8(L, e);
  Entry r;
  r.name = brask::ApiPath(nameUtf8);
  const mode_t type = L.archive_entry_filetype(e);
  r.folder = type == AE_IFDIR || (!nameUtf8.empty() && nameUtf8.back() == '/');
  r.regular = !r.folder && (type == AE_IFREG || type == 0) && L.archive_entry_hardlink(e) == nullptr &&
              L.archive_entry_symlink(e) == nullptr;
  r.hasSize = L.archive_entry_size_is_set(e) != 0;
  r.size = r.hasSize && L.archive_entry_size(e) > 0 ? static_cast<uint64_t>(L.archive_entry_size(e)) : 0;
  r.mtime = L.archive_entry_mtime_is_set(e) ? L.archive_entry_mtime(e) : 0;
  r.encrypted = L.archive_entry_is_encrypted(e) != 0;
  return r;
}

// Opens each folder of rel below dirfd (made 0700 when missing), never
// following a link; the descriptor of the last folder, -1 on failure.
int OpenFolders(int base, const std::string& rel, std::string* leaf) {
  int dir = ::dup(base);
  size_t start = 0;
  for (size_t slash; dir >= 0 && (slash = rel.find('/', start)) != std::string::npos; start = slash + 1) {
    const std::string part = rel.substr(start, slash - start);
    ::mkdirat(dir, part.c_str(), 0700);
    const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    dir = next;
  }
  *leaf = rel.substr(start);
  return dir;
}

// Streams the current member into rel below base. kOk or a code; a member
// that fails leaves no file behind.
int WriteMember(const Reader& a, const Entry& entry, int base, const std::string& rel, Budget* budget,
                const ProgressFn& progress) {
  const int admitted = budget->Admit(entry.hasSize ? entry.size : 0);
  if (admitted != kOk) return admitted;
  std::string leaf;
  const int dir = OpenFolders(base, rel, &leaf);
  if (dir < 0) return kErrMakeDir;
  ::unlinkat(dir, leaf.c_str(), 0);
  const int fd = ::openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    ::close(dir);
    return kErrCannotWrite;
  }
  int code = kOk;
  uint64_t written = 0;
  budget->StartMember();
  std::unique_ptr<char[]> buf(new char[65536]);
  for (;;) {
    const la_ssize_t n = a.api().archive_read_data(a.get(), buf.get(), 65536);
    if (n == 0) break;
    if (n < 0) {
      code = CodeOf(a, entry.encrypted);
      break;
    }
    written += static_cast<uint64_t>(n);
    // More than the header said: a lie, and maybe a bomb.
    if (entry.hasSize && entry.size > 0 && written > entry.size) {
      code = kErrTooLarge;
      break;
    }
    const int64_t read = a.api().archive_filter_bytes(a.get(), -1);
    code = budget->Wrote(static_cast<uint64_t>(n), read > 0 ? static_cast<uint64_t>(read) : 0);
    if (code != kOk) break;
    for (la_ssize_t off = 0; off < n;) {
      const ssize_t w = ::write(fd, buf.get() + off, static_cast<size_t>(n - off));
      if (w <= 0) {
        code = errno == ENOSPC || errno == EDQUOT ? kErrDiskSpace : kErrCannotWrite;
        break;
      }
      off += w;
    }
    if (code != kOk) break;
    if (progress && !progress(budget->Written())) {
      code = kErrUserCancel;
      break;
    }
  }
  if (code == kOk && entry.mtime != 0) {
    const struct timespec times[2] = {{entry.mtime, 0}, {entry.mtime, 0}};
    ::futimens(fd, times);
  }
  if (::close(fd) != 0 && code == kOk) code = kErrCannotWrite;
  if (code != kOk) ::unlinkat(dir, leaf.c_str(), 0);
  ::close(dir);
  if (code == kOk) budget->Finished(written);
  return code;
}

uint64_t FileSize(const std::string& pathFs) {
  struct stat st = {};
  return ::stat(pathFs.c_str(), &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

}  // namespace

Limits& ProcessLimits() {
  static Limits limits;
  return limits;
}

Budget::Budget(const std::string& folderFs, uint64_t archiveSize) : m_archive(archiveSize) {
  struct statvfs vfs = {};
  const Limits& limits = ProcessLimits();
  uint64_t free = UINT64_MAX;
  if (::statvfs(folderFs.c_str(), &vfs) == 0) free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  m_room = free > limits.spareSpace ? free - limits.spareSpace : 0;
}

int Budget::Admit(uint64_t declared) const {
  const Limits& limits = ProcessLimits();
  if (declared > limits.maxMemberSize || m_total + declared > limits.maxTotalSize) return kErrTooLarge;
  if (m_total + declared > limits.ratioFloor && m_total + declared > limits.maxRatio * std::max<uint64_t>(m_archive, 1))
    return kErrTooLarge;
  if (m_total + declared > m_room) return kErrDiskSpace;
  return kOk;
}

int Budget::Wrote(uint64_t n, uint64_t archiveRead) {
  const Limits& limits = ProcessLimits();
  m_member += n;
  const uint64_t all = m_total + m_member;
  if (m_member > limits.maxMemberSize || all > limits.maxTotalSize) return kErrTooLarge;
  // Against the archive read so far, else against the whole archive.
  const uint64_t source = std::max<uint64_t>(archiveRead != 0 ? archiveRead : m_archive, 1);
  if (all > limits.ratioFloor && all > limits.maxRatio * source) return kErrTooLarge;
  if (all > m_room) return kErrDiskSpace;
  return kOk;
}

namespace {
int RemoveOne(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_DP)
    ::rmdir(path);
  else
    ::unlink(path);
  return 0;
}
int RemoveIfEmpty(const char* path, const struct stat*, int type, struct FTW* ftw) {
  if (type == FTW_DP && ftw->level > 0) ::rmdir(path);
  return 0;
}
}  // namespace

void RemoveTree(const std::string& pathFs) { ::nftw(pathFs.c_str(), RemoveOne, 32, FTW_DEPTH | FTW_PHYS); }
void RemoveEmptyFolders(const std::string& pathFs) { ::nftw(pathFs.c_str(), RemoveIfEmpty, 32, FTW_DEPTH | FTW_PHYS); }
bool MakeFolders(const std::string& pathFs) {
  for (size_t s = pathFs.find('/', 1);; s = pathFs.find('/', s + 1)) {
    ::mkdir(pathFs.substr(0, s).c_str(), 0700);
    if (s == std::string::npos) break;
  }
  struct stat st = {};
  return ::stat(pathFs.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
constexpr char kWorkPrefix[] = "Arch-";
// A folder this young may still be on its way to being locked.
constexpr time_t kSettleSeconds = 10;
}  // namespace

std::string MakeWorkFolder(const std::string& parentFs, int* lock) {
  *lock = -1;
  std::string tmpl = parentFs + kWorkPrefix + "XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) return {};
  // Held while this process lives; a folder nobody holds was left behind.
  const int fd = ::open(tmpl.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (fd >= 0) ::close(fd);
    ::rmdir(tmpl.c_str());
    return {};
  }
  *lock = fd;
  return tmpl + "/";
}

int RemoveAbandonedWorkFolders(const std::string& parentFs) {
  DIR* dir = ::opendir(parentFs.empty() ? "." : parentFs.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir))
    if (std::strncmp(e->d_name, kWorkPrefix, sizeof kWorkPrefix - 1) == 0) names.push_back(e->d_name);
  ::closedir(dir);
  int removed = 0;
  const time_t now = ::time(nullptr);
  for (const std::string& name : names) {
    const std::string path = parentFs + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st = {};
    const bool settled = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && st.st_mtime + kSettleSeconds < now;
    if (settled && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      RemoveTree(path);
      ++removed;
    }
    ::close(fd);
  }
  return removed;
}

std::string MemberName(const std::string& stored, bool markedUtf8) {
  std::string utf8 = markedUtf8 || IsUtf8(stored) ? stored : brask::Cp932ToUtf8(stored);
  for (char& c : utf8)
    if (c == '\\') c = '/';
  return brask::ApiPath(utf8);
}

std::string ToFs(const std::string& cp932) { return brask::OsPath(cp932); }
std::string FromFs(const std::string& utf8) { return brask::ApiPath(utf8); }

int SniffFormat(const std::string& pathCp932) {
  // A pipe or a device is no archive; it is opened without waiting and refused.
  // A folder cannot be opened as a file.
  const int fd = ::open(ToFs(pathCp932).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat st = {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? 0 : -1;
  }
  unsigned char b[64] = {};
  const ssize_t n = ::read(fd, b, sizeof b);
  ::close(fd);
  if (n <= 0) return -1;
  if (b[2] == '-' && b[3] == 'l' && b[4] == 'h' && b[6] == '-') return kFormatLha;
  if (b[0] == 'P' && b[1] == 'K') return kFormatZip;
  if (b[0] == '7' && b[1] == 'z') return kFormat7z;
  if (std::memcmp(b, "MSCF", 4) == 0) return kFormatCab;
  if (std::memcmp(b, "Rar!", 4) == 0) return kFormatRar;
  return 0;
}

bool SafeRelativeName(const std::string& name, std::string* out) {
  std::string joined;
  if (!NormalRelativeName(name, &joined) || joined.empty()) return false;
  if (out) *out = joined;
  return true;
}

bool NormalRelativeName(const std::string& name, std::string* out) {
  if (name.size() >= 1024 || (!name.empty() && (name[0] == '/' || name[0] == '\\'))) return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  std::string joined;
  size_t start = 0;
  // Backslashes separate only outside double-byte characters.
  std::string norm;
  for (size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      if (c < 0x20) return false;
      norm += c == '\\' ? '/' : static_cast<char>(c);
      ++i;
    } else {
      norm += name[i++];
    }
  }
  norm += '/';
  for (size_t slash; (slash = norm.find('/', start)) != std::string::npos; start = slash + 1) {
    const std::string part = norm.substr(start, slash - start);
    if (part.empty() || part == ".") continue;
    if (part.find(':') != std::string::npos) return false;
    // ".." takes back the part before it and never climbs above the folder.
    if (part == "..") {
      const size_t cut = joined.rfind('/');
      joined.erase(cut == std::string::npos ? 0 : cut);
      continue;
    }
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  if (out) *out = joined;
  return true;
}

int Probe(const std::string& pathCp932, int allowed) {
  Utf8Locale utf8;
  for (int format = kFormatLha; format <= kFormatRar; ++format) {
    if (!(allowed & (1 << format))) continue;
    Reader a = OpenReader(ToFs(pathCp932), format, {});
    archive_entry* e = nullptr;
    if (a && a.api().archive_read_next_header(a.get(), &e) >= ARCHIVE_WARN) return format;
  }
  return 0;
}

int FirstFile(const std::string& pathCp932, int format, Entry* first, bool* found) {
  Utf8Locale utf8;
  *found = false;
  int code = kErrNotArchive;
  for (const bool streamable : {true, false}) {
    if (streamable && format != kFormatZip) continue;
    Reader a = OpenReader(ToFs(pathCp932), format, {}, streamable);
    if (!a) continue;
    archive_entry* e = nullptr;
    for (;;) {
      const int r = a.api().archive_read_next_header(a.get(), &e);
      if (r == ARCHIVE_EOF) return kOk;
      if (r < ARCHIVE_WARN) {
        code = CodeOf(a, false);
        break;
      }
      const Entry entry = MakeEntry(a.api(), e);
      if (entry.folder) continue;
      *first = entry;
      *found = true;
      return kOk;
    }
  }
  return code;
}

int List(const std::string& pathCp932, int format, std::vector<Entry>* entries, const std::string& password) {
  Utf8Locale utf8;
  entries->clear();
  Reader a = OpenReader(ToFs(pathCp932), format, password);
  if (!a) return kErrNotArchive;
  archive_entry* e = nullptr;
  for (;;) {
    const int r = a.api().archive_read_next_header(a.get(), &e);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN) return entries->empty() ? CodeOf(a, false) : kErrBroken;
    if (entries->size() >= ProcessLimits().maxEntries) return kErrTooMany;
    entries->push_back(MakeEntry(a.api(), e));
  }
  return kOk;
}

ExtractResult Extract(const std::string& pathCp932, int format, const std::string& folderUtf8, const TargetFn& target,
                      const std::string& password, const ProgressFn& progress, Budget* shared) {
  Utf8Locale utf8;
  ExtractResult res;
  const std::string pathFs = ToFs(pathCp932);
  Reader a = OpenReader(pathFs, format, password);
  if (!a) {
    res.code = kErrNotArchive;
    return res;
  }
  const int base = ::open(folderUtf8.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) {
    res.code = kErrMakeDir;
    return res;
  }
  Budget own(folderUtf8, FileSize(pathFs));
  Budget& budget = shared != nullptr ? *shared : own;
  archive_entry* e = nullptr;
  for (size_t index = 0;; ++index) {
    const int r = a.api().archive_read_next_header(a.get(), &e);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN || index >= ProcessLimits().maxEntries) {
      if (res.code == kOk) res.code = r < ARCHIVE_WARN ? CodeOf(a, false) : kErrTooMany;
      break;
    }
    const Entry entry = MakeEntry(a.api(), e);
    if (entry.folder) continue;
    const std::string rel = target(index, entry);
    if (rel.empty()) continue;
    int code = kOk;
    std::string safe;
    if (!entry.regular || !SafeRelativeName(rel, &safe)) {
      code = kErrUnsafeName;
    } else if (entry.encrypted && format != kFormatZip) {
      // libarchive decrypts ZIP members only; never the raw encrypted bytes.
      code = kErrNoDecrypt;
    } else if (entry.encrypted && password.empty()) {
      code = kErrPassword;
    } else {
      code = WriteMember(a, entry, base, safe, &budget, progress);
    }
    if (code == kOk) {
      res.produced.push_back(safe);
      res.producedIndex.push_back(index);
    } else if (res.code == kOk) {
      res.code = code;
    }
    // A stream that broke cannot go on to the next member; a stop or a full
    // disk ends the extraction.
    if (code == kErrBroken || code == kErrCrc || code == kErrUserCancel || code == kErrDiskSpace) break;
  }
  ::close(base);
  return res;
}

namespace {

// The 7-Zip program on the search path; empty without one.
std::string SevenZipProgram() {
  const char* env = ::getenv("PATH");
  const std::string path = env != nullptr ? env : "";
  for (size_t start = 0; start < path.size();) {
    size_t colon = path.find(':', start);
    if (colon == std::string::npos) colon = path.size();
    const std::string dir = path.substr(start, colon - start);
    start = colon + 1;
    if (dir.empty()) continue;
    const std::string candidate = dir + "/7zz";
    struct stat st = {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// Runs the program (no shell) with the text on its standard input and files
// of at most fileLimit bytes; its exit status, -2 when goOn stopped it, -3
// when a file grew past the limit, -1 when it could not run. Its error output
// goes to *errors.
int RunProgram(const std::vector<std::string>& args, const std::string& input, uint64_t fileLimit,
               const std::function<bool()>& goOn, std::string* errors) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int in[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return -1;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return -1;
  }
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = ::fork();
  if (pid == 0) {
    struct rlimit limit = {fileLimit, fileLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::dup2(in[0], 0);
    ::dup2(null, 1);
    ::dup2(err[1], 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(err[1]);
  if (null >= 0) ::close(null);
  if (pid < 0) {
    ::close(in[1]);
    ::close(err[0]);
    return -1;
  }
  // The text is short: the pipe takes it whole.
  [[maybe_unused]] const ssize_t wrote = ::write(in[1], input.data(), input.size());
  ::close(in[1]);
  int status = 0;
  bool stopped = false;
  for (;;) {
    struct pollfd pfd = {err[0], POLLIN, 0};
    if (::poll(&pfd, 1, 50) > 0) {
      char buf[4096];
      const ssize_t n = ::read(err[0], buf, sizeof buf);
      if (n > 0 && errors->size() < 65536) errors->append(buf, static_cast<size_t>(n));
      if (n > 0) continue;
    }
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (!stopped && goOn && !goOn()) {
      stopped = true;
      ::kill(pid, SIGKILL);
    }
  }
  ::close(err[0]);
  if (stopped) return -2;
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGXFSZ ? -3 : -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The regular files below the folder, as paths relative to it; links and
// other kinds are left out.
void RegularFilesBelow(const std::string& folder, const std::string& rel, std::vector<std::string>* out) {
  DIR* dir = ::opendir((folder + "/" + rel).c_str());
  if (dir == nullptr) return;
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    const std::string child = rel.empty() ? name : rel + "/" + name;
    struct stat st = {};
    if (::lstat((folder + "/" + child).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      RegularFilesBelow(folder, child, out);
    else if (S_ISREG(st.st_mode))
      out->push_back(child);
  }
  ::closedir(dir);
}

}  // namespace

ExtractResult ExtractWithSevenZip(const std::string& pathCp932, const std::string& folderUtf8,
                                  const std::vector<Entry>& members, const std::string& password,
                                  const ProgressFn& progress, Budget* shared) {
  ExtractResult res;
  const std::string program = SevenZipProgram();
  if (program.empty()) {
    res.code = kErrNoDecrypt;
    return res;
  }
  if (password.empty()) {
    res.code = kErrPassword;
    return res;
  }
  const std::string pathFs = ToFs(pathCp932);
  Budget own(folderUtf8, FileSize(pathFs));
  Budget& budget = shared != nullptr ? *shared : own;
  // What the listing declares is held to the limits before anything is written.
  for (const Entry& m : members) {
    const int admitted = budget.Admit(m.size);
    if (admitted != kOk) {
      res.code = admitted;
      return res;
    }
  }
  std::string staging = folderUtf8 + "/.7zXXXXXX";
  if (::mkdtemp(staging.data()) == nullptr) {
    res.code = kErrMakeDir;
    return res;
  }
  // Names as they stand (no wildcards); the password on the standard input.
  std::vector<std::string> args = {program, "x", "-bd", "-y", "-spd", "-bso0", "-bsp0", "-o" + staging, "--", pathFs};
  for (const Entry& m : members) args.push_back(ToFs(m.name));
  std::string errors;
  const Limits& limits = ProcessLimits();
  const int status = RunProgram(args, password + "\n", limits.maxMemberSize + 1,
                                [&] { return !progress || progress(budget.Written()); }, &errors);
  if (status != 0) {
    res.code = status == -2                                      ? kErrUserCancel
               : status == -3                                    ? kErrTooLarge
               : errors.find("Wrong password") != std::string::npos ? kErrPassword
               : errors.find("CRC Failed") != std::string::npos  ? kErrCrc
                                                                 : kErrExtract;
    RemoveTree(staging);
    return res;
  }
  // Each file goes into place under the name the other readers give it.
  std::vector<std::string> files;
  RegularFilesBelow(staging, "", &files);
  const int base = ::open(folderUtf8.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& rel : files) {
    std::string safe;
    struct stat st = {};
    const std::string from = staging + "/" + rel;
    if (base < 0 || !SafeRelativeName(rel, &safe) || ::lstat(from.c_str(), &st) != 0) {
      if (res.code == kOk) res.code = base < 0 ? kErrMakeDir : kErrUnsafeName;
      continue;
    }
    const int admitted = budget.Admit(static_cast<uint64_t>(st.st_size));
    if (admitted != kOk) {
      if (res.code == kOk) res.code = admitted;
      continue;
    }
    std::string leaf;
    const int dir = OpenFolders(base, safe, &leaf);
    if (dir < 0 || ::renameat(AT_FDCWD, from.c_str(), dir, leaf.c_str()) != 0) {
      if (res.code == kOk) res.code = dir < 0 ? kErrMakeDir : kErrCannotWrite;
      if (dir >= 0) ::close(dir);
      continue;
    }
    ::close(dir);
    budget.Finished(static_cast<uint64_t>(st.st_size));
    res.produced.push_back(safe);
  }
  if (base >= 0) ::close(base);
  RemoveTree(staging);
  return res;
}

}  // namespace roarc
