#include "file/archive/RoArcEngine.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <ftw.h>
#include <locale.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "win/codepage.h"

namespace roarc {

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

struct ReaderDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

Reader OpenReader(const std::string& pathFs, int format, const std::string& password, bool streamable = false) {
  Reader a(archive_read_new());
  if (!a) return a;
  switch (format) {
    case kFormatLha:
      // LHA names carry no mark; the format is Japanese Windows' own.
      archive_read_support_format_lha(a.get());
      archive_read_set_format_option(a.get(), "lha", "hdrcharset", "CP932");
      break;
    case kFormatZip:
      // The streaming reader starts at the first member without reading the
      // central directory; the seeking one also finds data in front.
      if (streamable)
        archive_read_support_format_zip_streamable(a.get());
      else
        archive_read_support_format_zip_seekable(a.get());
      break;
    case kFormat7z: archive_read_support_format_7zip(a.get()); break;
    case kFormatCab: archive_read_support_format_cab(a.get()); break;
    case kFormatRar:
      archive_read_support_format_rar(a.get());
      archive_read_support_format_rar5(a.get());
      break;
    default: return nullptr;
  }
  if (!password.empty()) archive_read_add_passphrase(a.get(), password.c_str());
  if (archive_read_open_filename(a.get(), pathFs.c_str(), 65536) != ARCHIVE_OK) return nullptr;
  return a;
}

bool Contains(const char* text, const char* word) { return text != nullptr && ::strcasestr(text, word) != nullptr; }

// The code of a libarchive failure by its message.
int CodeOf(archive* a, bool encrypted) {
  const char* msg = archive_error_string(a);
  if (Contains(msg, "passphrase") || Contains(msg, "password")) return kErrPassword;
  if (Contains(msg, "encrypt") || Contains(msg, "decrypt")) return kErrNoDecrypt;
  if (encrypted && (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_ZIP) return kErrNoDecrypt;
  if (encrypted) return kErrPassword;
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
std::string EntryNameUtf8(archive_entry* e) {
  const char* raw = archive_entry_pathname(e);
  if (raw == nullptr) raw = archive_entry_pathname_utf8(e);
  std::string name = raw ? raw : "";
  if (!IsUtf8(name)) name = brask::Cp932ToUtf8(name);
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

Entry MakeEntry(archive_entry* e, const std::string& nameUtf8) {
  Entry r;
  bool ascii = true;
  for (const char c : nameUtf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  r.name = ascii ? nameUtf8 : brask::Utf8ToCp932(nameUtf8);
  const mode_t type = archive_entry_filetype(e);
  r.folder = type == AE_IFDIR || (!nameUtf8.empty() && nameUtf8.back() == '/');
  r.regular = !r.folder && (type == AE_IFREG || type == 0) && archive_entry_hardlink(e) == nullptr &&
              archive_entry_symlink(e) == nullptr;
  r.hasSize = archive_entry_size_is_set(e) != 0;
  r.size = r.hasSize && archive_entry_size(e) > 0 ? static_cast<uint64_t>(archive_entry_size(e)) : 0;
  r.mtime = archive_entry_mtime_is_set(e) ? archive_entry_mtime(e) : 0;
  r.encrypted = archive_entry_is_encrypted(e) != 0;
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
int WriteMember(archive* a, const Entry& entry, int base, const std::string& rel) {
  const Limits& limits = ProcessLimits();
  if (entry.hasSize && entry.size > limits.maxMemberSize) return kErrTooLarge;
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
  std::unique_ptr<char[]> buf(new char[65536]);
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buf.get(), 65536);
    if (n == 0) break;
    if (n < 0) {
      code = CodeOf(a, entry.encrypted);
      break;
    }
    written += static_cast<uint64_t>(n);
    // More than the header said, or more than allowed: a bomb or a lie.
    if (written > limits.maxMemberSize || (entry.hasSize && entry.size > 0 && written > entry.size)) {
      code = kErrTooLarge;
      break;
    }
    for (la_ssize_t off = 0; off < n;) {
      const ssize_t w = ::write(fd, buf.get() + off, static_cast<size_t>(n - off));
      if (w <= 0) {
        code = kErrCannotWrite;
        break;
      }
      off += w;
    }
    if (code != kOk) break;
  }
  if (code == kOk && entry.mtime != 0) {
    const struct timespec times[2] = {{entry.mtime, 0}, {entry.mtime, 0}};
    ::futimens(fd, times);
  }
  if (::close(fd) != 0 && code == kOk) code = kErrCannotWrite;
  if (code != kOk) ::unlinkat(dir, leaf.c_str(), 0);
  ::close(dir);
  return code;
}

}  // namespace

Limits& ProcessLimits() {
  static Limits limits;
  return limits;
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
bool IsAscii(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

std::string ToFs(const std::string& cp932) { return IsAscii(cp932) ? cp932 : brask::Cp932ToUtf8(cp932); }
std::string FromFs(const std::string& utf8) { return IsAscii(utf8) ? utf8 : brask::Utf8ToCp932(utf8); }

int SniffFormat(const std::string& pathCp932) {
  const int fd = ::open(ToFs(pathCp932).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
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
  if (name.empty() || name.size() >= 1024 || name[0] == '/' || name[0] == '\\') return false;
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
    if (part == ".." || part.find(':') != std::string::npos) return false;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  if (joined.empty()) return false;
  if (out) *out = joined;
  return true;
}

int Probe(const std::string& pathCp932, int allowed) {
  Utf8Locale utf8;
  for (int format = kFormatLha; format <= kFormatRar; ++format) {
    if (!(allowed & (1 << format))) continue;
    Reader a = OpenReader(ToFs(pathCp932), format, {});
    archive_entry* e = nullptr;
    if (a && archive_read_next_header(a.get(), &e) >= ARCHIVE_WARN) return format;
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
      const int r = archive_read_next_header(a.get(), &e);
      if (r == ARCHIVE_EOF) return kOk;
      if (r < ARCHIVE_WARN) {
        code = CodeOf(a.get(), false);
        break;
      }
      const Entry entry = MakeEntry(e, EntryNameUtf8(e));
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
    const int r = archive_read_next_header(a.get(), &e);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN) return entries->empty() ? CodeOf(a.get(), false) : kErrBroken;
    if (entries->size() >= ProcessLimits().maxEntries) return kErrTooMany;
    entries->push_back(MakeEntry(e, EntryNameUtf8(e)));
  }
  return kOk;
}

ExtractResult Extract(const std::string& pathCp932, int format, const std::string& folderUtf8, const TargetFn& target,
                      const std::string& password) {
  Utf8Locale utf8;
  ExtractResult res;
  Reader a = OpenReader(ToFs(pathCp932), format, password);
  if (!a) {
    res.code = kErrNotArchive;
    return res;
  }
  const int base = ::open(folderUtf8.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) {
    res.code = kErrMakeDir;
    return res;
  }
  uint64_t total = 0;
  archive_entry* e = nullptr;
  for (size_t index = 0;; ++index) {
    const int r = archive_read_next_header(a.get(), &e);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN || index >= ProcessLimits().maxEntries) {
      if (res.code == kOk) res.code = r < ARCHIVE_WARN ? CodeOf(a.get(), false) : kErrTooMany;
      break;
    }
    const Entry entry = MakeEntry(e, EntryNameUtf8(e));
    if (entry.folder) continue;
    const std::string rel = target(index, entry);
    if (rel.empty()) continue;
    int code = kOk;
    std::string safe;
    if (!entry.regular || !SafeRelativeName(rel, &safe)) {
      code = kErrUnsafeName;
    } else if (entry.hasSize && total + entry.size > ProcessLimits().maxTotalSize) {
      code = kErrTooLarge;
    } else if (entry.encrypted && format != kFormatZip) {
      // libarchive decrypts ZIP members only; never the raw encrypted bytes.
      code = kErrNoDecrypt;
    } else if (entry.encrypted && password.empty()) {
      code = kErrPassword;
    } else {
      code = WriteMember(a.get(), entry, base, safe);
    }
    if (code == kOk) {
      total += entry.size;
      res.produced.push_back(safe);
      res.producedIndex.push_back(index);
    } else if (res.code == kOk) {
      res.code = code;
    }
    // A stream that broke cannot go on to the next member.
    if (code == kErrBroken || code == kErrCrc) break;
  }
  ::close(base);
  return res;
}

}  // namespace roarc
