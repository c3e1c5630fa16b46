#include "file/archive/RoZipExpand.h"

#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include "base/KernelInit.h"
#include "base/roZLibBind.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winmodule.h"

void roDosDateTime(time_t t, WORD* date, WORD* time) {
  struct tm tm = {};
  if (t == 0 || ::localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) {
    *date = 0x21;  // 1980-01-01
    *time = 0;
    return;
  }
  *date = static_cast<WORD>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = static_cast<WORD>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

time_t roDosTimeToUnix(WORD date, WORD time) {
  if (date == 0) return 0;
  struct tm tm = {};
  tm.tm_year = ((date >> 9) & 0x7F) + 80;
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = (time >> 11) & 0x1F;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  tm.tm_isdst = -1;
  const time_t t = ::mktime(&tm);
  return t == static_cast<time_t>(-1) ? 0 : t;
}

namespace {

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool ReadAt(int fd, int64_t at, void* buf, size_t n) {
  if (at < 0) return false;
  size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(at + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

uint32_t Crc32(uint32_t crc, const unsigned char* p, size_t n) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::mutex g_zlibMutex;
std::string& ZlibOverride() {
  static std::string* path = new std::string;
  return *path;
}

// The zlib library, bound for one member and freed afterwards.
class ZlibBinding {
 public:
  using InitProc = int (*)(z_streamp, int, const char*, int);
  using StreamProc = int (*)(z_streamp, int);
  using EndProc = int (*)(z_streamp);
  using DictionaryProc = int (*)(z_streamp, const Bytef*, uInt);

  ZlibBinding() {
    std::string path;
    {
      std::lock_guard<std::mutex> lock(g_zlibMutex);
      path = ZlibOverride();
    }
    if (path.empty()) {
      char buf[4096];
      path = roZLibLibraryPath(_roKernel_GetModuleHandle(), buf, sizeof buf);
    }
    m_module = LoadLibraryA(path.c_str());
    if (m_module == nullptr) return;
    init = reinterpret_cast<InitProc>(GetProcAddress(m_module, "inflateInit2_"));
    inflate = reinterpret_cast<StreamProc>(GetProcAddress(m_module, "inflate"));
    end = reinterpret_cast<EndProc>(GetProcAddress(m_module, "inflateEnd"));
    reset = reinterpret_cast<EndProc>(GetProcAddress(m_module, "inflateReset"));
    dictionary = reinterpret_cast<DictionaryProc>(GetProcAddress(m_module, "inflateSetDictionary"));
  }
  ~ZlibBinding() {
    if (m_module != nullptr) FreeLibrary(m_module);
  }
  ZlibBinding(const ZlibBinding&) = delete;
  ZlibBinding& operator=(const ZlibBinding&) = delete;
  bool Usable() const { return init != nullptr && inflate != nullptr && end != nullptr; }

  InitProc init = nullptr;
  StreamProc inflate = nullptr;
  EndProc end = nullptr;
  EndProc reset = nullptr;                 // cabinet blocks only
  DictionaryProc dictionary = nullptr;     // cabinet blocks only

 private:
  HMODULE m_module = nullptr;
};

// The cabinet library (libmspack), bound for one member and freed
// afterwards: it expands the Quantum and LZX folders. Only the parts of its
// interface used here are declared.
namespace mspack {
struct File {
  File* next;
  char* filename;
  unsigned int length;
  int attribs;
  char time_h, time_m, time_s;
  char date_d, date_m;
  int date_y;
  void* folder;
  unsigned int offset;
};
struct Cabinet {
  Cabinet* next;
  const char* filename;
  off_t base_offset;
  unsigned int length;
  Cabinet *prevcab, *nextcab;
  char *prevname, *nextname, *previnfo, *nextinfo;
  File* files;
  void* folders;
  unsigned short set_id, set_index, header_resv;
  int flags;
};
struct Decompressor {
  Cabinet* (*open)(Decompressor* self, const char* filename);
  void (*close)(Decompressor* self, Cabinet* cab);
  Cabinet* (*search)(Decompressor* self, const char* filename);
  int (*append)(Decompressor* self, Cabinet* cab, Cabinet* nextcab);
  int (*prepend)(Decompressor* self, Cabinet* cab, Cabinet* prevcab);
  int (*extract)(Decompressor* self, File* file, const char* filename);
  int (*set_param)(Decompressor* self, int param, int value);
  int (*last_error)(Decompressor* self);
};
}  // namespace mspack

std::string& MspackOverride() {
  static std::string* path = new std::string("libmspack.so.0");
  return *path;
}

class MspackBinding {
 public:
  MspackBinding() {
    std::string path;
    {
      std::lock_guard<std::mutex> lock(g_zlibMutex);
      path = MspackOverride();
    }
    m_module = LoadLibraryA(path.c_str());
    if (m_module == nullptr) return;
    m_create = reinterpret_cast<Create>(GetProcAddress(m_module, "mspack_create_cab_decompressor"));
    m_destroy = reinterpret_cast<Destroy>(GetProcAddress(m_module, "mspack_destroy_cab_decompressor"));
    if (m_create != nullptr && m_destroy != nullptr) cab = m_create(nullptr);
  }
  ~MspackBinding() {
    if (cab != nullptr) m_destroy(cab);
    if (m_module != nullptr) FreeLibrary(m_module);
  }
  MspackBinding(const MspackBinding&) = delete;
  MspackBinding& operator=(const MspackBinding&) = delete;

  mspack::Decompressor* cab = nullptr;

 private:
  using Create = mspack::Decompressor* (*)(void*);
  using Destroy = void (*)(mspack::Decompressor*);
  HMODULE m_module = nullptr;
  Create m_create = nullptr;
  Destroy m_destroy = nullptr;
};

constexpr uint32_t kEndSignature = 0x06054B50, kCentralSignature = 0x02014B50, kLocalSignature = 0x04034B50;
constexpr size_t kBlock = 8192;
constexpr int64_t kSearchLimit = 0x4000000;

// The position of the end record; -1 when none is found.
int64_t FindEndRecord(int fd, int64_t size) {
  unsigned char sig[4];
  if (size >= 22 && ReadAt(fd, size - 22, sig, 4) && Le32(sig) == kEndSignature) return size - 22;
  std::vector<unsigned char> block(kBlock);
  int64_t end = size, read = 0;
  while (end > 0 && read < kSearchLimit) {
    const int64_t start = std::max<int64_t>(0, end - static_cast<int64_t>(kBlock));
    const size_t n = static_cast<size_t>(end - start);
    if (!ReadAt(fd, start, block.data(), n)) return -1;
    read += static_cast<int64_t>(n);
    for (size_t i = 0; i + 4 <= n; ++i)
      if (Le32(&block[i]) == kEndSignature) return start + static_cast<int64_t>(i);
    if (start <= 4) break;
    end = start + 4;  // a signature across two blocks is still seen
  }
  return -1;
}

// One member being written to its target under the limits of an extraction.
class MemberOutput {
 public:
  MemberOutput(roarc::Budget* budget, const roarc::ProgressFn* progress, const std::string& out, uint64_t archiveSize,
               uint64_t declared, int* limitCode)
      : m_out(out), m_declared(declared), m_limitCode(limitCode), m_progress(progress) {
    const size_t slash = out.rfind('/');
    if (budget == nullptr)
      m_own = std::make_unique<roarc::Budget>(slash == std::string::npos ? std::string(".") : out.substr(0, slash + 1),
                                              archiveSize);
    m_budget = budget != nullptr ? budget : m_own.get();
  }
  ~MemberOutput() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_kept && m_created) ::unlink(m_writtenTo.c_str());
  }
  MemberOutput(const MemberOutput&) = delete;
  MemberOutput& operator=(const MemberOutput&) = delete;

  // Whether the limits admit the declared size (the code set when not).
  bool Admitted() {
    *m_limitCode = m_budget->Admit(m_declared);
    return *m_limitCode == roarc::kOk;
  }
  // Creates the target anew; false when it cannot be. With bReplaceAtKeep the
  // data go to a scratch file beside it, which replaces the target only once
  // complete: a member that fails leaves an existing target as it was.
  bool Create(bool bReplaceAtKeep = false) {
    if (bReplaceAtKeep) {
      // A short name of its own: the target's name may already be as long as names go.
      const size_t slash = m_out.rfind('/');
      std::string scratch = (slash == std::string::npos ? std::string() : m_out.substr(0, slash + 1)) + ".part-XXXXXX";
      m_fd = ::mkostemp(scratch.data(), O_CLOEXEC);
      if (m_fd >= 0) m_writtenTo = scratch;
    } else {
      ::unlink(m_out.c_str());
      m_fd = ::open(m_out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      m_writtenTo = m_out;
    }
    m_created = m_fd >= 0;
    if (m_created) m_budget->StartMember();
    return m_created;
  }
  // Writes n more bytes after archiveRead bytes of the archive were read; false
  // when the member outgrows its declared size, a limit or the disk stops it,
  // or the user does.
  bool Put(const unsigned char* p, size_t n, uint64_t archiveRead) {
    m_written += n;
    if (m_written > m_declared) {  // longer than it says
      *m_limitCode = roarc::kErrTooLarge;
      return false;
    }
    *m_limitCode = m_budget->Wrote(n, archiveRead);
    if (*m_limitCode != roarc::kOk) return false;
    m_crc = Crc32(m_crc, p, n);
    for (size_t off = 0; off < n;) {
      const ssize_t w = ::write(m_fd, p + off, n - off);
      if (w <= 0) {
        if (errno == ENOSPC || errno == EDQUOT) *m_limitCode = roarc::kErrDiskSpace;
        return false;
      }
      off += static_cast<size_t>(w);
    }
    if (m_progress != nullptr && *m_progress && !(*m_progress)(m_budget->Written())) {
      *m_limitCode = roarc::kErrUserCancel;
      return false;
    }
    return true;
  }
  uint64_t Written() const { return m_written; }
  uint32_t Crc() const { return m_crc; }
  // Gives the file the member's time (and, for a read-only member, no write
  // permission) and keeps it; false when it cannot be closed.
  bool Keep(WORD date, WORD time, bool readOnly) {
    const time_t t = roDosTimeToUnix(date, time);
    if (t != 0) {
      const struct timespec times[2] = {{t, 0}, {t, 0}};
      ::futimens(m_fd, times);
    }
    if (readOnly) ::fchmod(m_fd, 0400);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) return false;
    if (m_writtenTo != m_out && ::rename(m_writtenTo.c_str(), m_out.c_str()) != 0) return false;
    m_kept = true;
    m_budget->Finished(m_written);
    return true;
  }

 private:
  std::string m_out;
  std::string m_writtenTo;  // the target, or the scratch file that replaces it
  uint64_t m_declared;
  int* m_limitCode;
  const roarc::ProgressFn* m_progress;
  std::unique_ptr<roarc::Budget> m_own;
  roarc::Budget* m_budget;
  int m_fd = -1;
  bool m_created = false;
  bool m_kept = false;
  uint64_t m_written = 0;
  uint32_t m_crc = 0;
};

}  // namespace

// ---- CRoArcReader ----

int CRoArcReader::FindIndex(const char* name) const {
  if (name == nullptr) return -1;
  // The member of that exact name; else one named so in other case.
  for (size_t i = 0; i < m_members.size(); ++i)
    if (m_members[i].name == name) return static_cast<int>(i);
  for (size_t i = 0; i < m_members.size(); ++i)
    if (::_mbsicmp(reinterpret_cast<const unsigned char*>(m_members[i].name.c_str()),
                   reinterpret_cast<const unsigned char*>(name)) == 0)
      return static_cast<int>(i);
  return -1;
}

std::string CRoArcReader::TargetOf(int index, const char* target) const {
  std::string out = brask::OsPath(target);
  struct stat st = {};
  if (!out.empty() && (out.back() == '/' || (::stat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))) {
    if (out.back() != '/') out += '/';
    const std::string& name = m_members[static_cast<size_t>(index)].name;
    const size_t slash = name.rfind('/');
    out += brask::OsPath(slash == std::string::npos ? name : name.substr(slash + 1));
  }
  return out;
}

// ---- CRoZipExpand ----

CRoZipExpand::~CRoZipExpand() { Close(); }

void CRoZipExpand::SetZlibLibrary(const char* path) {
  std::lock_guard<std::mutex> lock(g_zlibMutex);
  ZlibOverride() = path != nullptr ? path : "";
}

int CRoZipExpand::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_path.clear();
  m_members.clear();
  m_base = m_endRecord = m_directory = 0;
  return 0;
}

int CRoZipExpand::Open(const char* path) {
  Close();
  if (path == nullptr) return -1;
  m_fd = ::open(brask::OsPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe must not hold it
  struct stat st = {};
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return -1;
  }
  m_path = path;
  m_endRecord = FindEndRecord(m_fd, st.st_size);
  if (m_endRecord < 0) {
    Close();
    return -10;
  }
  unsigned char end[18];
  if (!ReadAt(m_fd, m_endRecord + 4, end, sizeof end)) {
    Close();
    return -11;
  }
  const unsigned total = Le16(end + 6);
  if (total < 1 || total > 10000) {
    Close();
    return -12;
  }
  m_directory = m_endRecord - static_cast<int64_t>(Le32(end + 8));
  // Data in front of the archive (a self-extractor) moves every stated offset.
  m_base = m_directory - static_cast<int64_t>(Le32(end + 12));
  int64_t at = m_directory;
  while (m_members.size() < total) {
    unsigned char central[46];
    if (!ReadAt(m_fd, at, central, sizeof central) || Le32(central) != kCentralSignature) break;
    const uint16_t centralName = Le16(central + 28), centralExtra = Le16(central + 30), comment = Le16(central + 32);
    const uint32_t localOffset = Le32(central + 42);
    unsigned char local[30];
    // A record that cannot be read ends the table; one without the local signature is skipped.
    if (!ReadAt(m_fd, m_base + localOffset, local, sizeof local)) break;
    if (Le32(local) == kLocalSignature) {
      RoArcMember m;
      m.version = Le16(local + 4);
      m.flags = Le16(local + 6);
      m.method = Le16(local + 8);
      m.time = Le16(local + 10);
      m.date = Le16(local + 12);
      m.crc = Le32(local + 14);
      m.packed = Le32(local + 18);
      m.size = Le32(local + 22);
      m.nameLength = Le16(local + 26);
      m.extraLength = Le16(local + 28);
      m.madeBy = Le16(central + 4);
      m.internalAttributes = Le16(central + 36);
      m.attributes = Le32(central + 38);
      m.localOffset = localOffset;
      // Sizes that follow the data in a descriptor are in the central record.
      if ((m.flags & 8) != 0 && m.packed == 0 && m.size == 0) {
        m.crc = Le32(central + 16);
        m.packed = Le32(central + 20);
        m.size = Le32(central + 24);
      }
      std::string name(m.nameLength, '\0');
      if (m.nameLength > 0 && !ReadAt(m_fd, m_base + localOffset + 30, name.data(), name.size())) break;
      if (m.nameLength > 0) {
        m.name = roarc::MemberName(name, (m.flags & 0x800) != 0);
        m.index = m_members.size();
        m_members.push_back(m);
      }
    }
    at += 46 + static_cast<int64_t>(centralName) + centralExtra + comment;
  }
  return 0;
}

int CRoZipExpand::Extract(int index, const char* target) {
  m_limitCode = roarc::kOk;
  if (index < 0 || index >= GetCount() || target == nullptr || *target == '\0' || m_fd < 0) return -1;
  const RoArcMember& m = m_members[static_cast<size_t>(index)];
  const int64_t data = m_base + m.localOffset + 30 + m.nameLength + m.extraLength;
  struct stat st = {};
  if (data < 0 || ::fstat(m_fd, &st) != 0 || data > st.st_size) return -2;
  MemberOutput output(m_budget, m_progress, TargetOf(index, target), static_cast<uint64_t>(st.st_size), m.size,
                      &m_limitCode);
  if (!output.Admitted()) return -8;

  std::unique_ptr<ZlibBinding> zlib;
  z_stream z = {};
  if (m.method != 0) {
    zlib = std::make_unique<ZlibBinding>();
    if (!zlib->Usable()) return -1 - 1000;
    const int r = zlib->init(&z, -15, "1.1.4", static_cast<int>(sizeof z));
    if (r < 0) return r - 1000;
  }
  if (!output.Create(true)) {
    if (zlib) zlib->end(&z);
    return -8;
  }
  int result = 0;
  uint64_t left = m.packed;
  int64_t at = data;
  bool ended = m.method == 0;
  std::vector<unsigned char> in(65536), outBuf(65536);
  auto fill = [&]() {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, in.size()));
    if (!ReadAt(m_fd, at, in.data(), n)) return size_t(0);
    at += static_cast<int64_t>(n);
    left -= n;
    return n;
  };
  const auto read = [&] { return static_cast<uint64_t>(at - data); };
  if (m.method == 0) {
    while (result == 0 && left > 0) {
      const size_t n = fill();
      if (n == 0)
        result = -3;
      else if (!output.Put(in.data(), n, read()))
        result = -8;
    }
  } else {
    bool full = false;  // the last call filled the output: more may be waiting
    while (result == 0 && !ended && (left > 0 || z.avail_in > 0 || full)) {
      if (z.avail_in == 0 && left > 0) {
        const size_t n = fill();
        if (n == 0) {
          result = -3;
          break;
        }
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(n);
      }
      z.next_out = outBuf.data();
      z.avail_out = static_cast<uInt>(outBuf.size());
      const int r = zlib->inflate(&z, Z_NO_FLUSH);
      const size_t produced = outBuf.size() - z.avail_out;
      full = z.avail_out == 0;
      if (r == Z_BUF_ERROR && produced == 0) break;  // no progress: the data ran out
      if (r != Z_OK && r != Z_STREAM_END) {
        result = r - 1000;
        break;
      }
      if (produced > 0 && !output.Put(outBuf.data(), produced, read())) result = -8;
      ended = r == Z_STREAM_END;
    }
  }
  // Data that end before the stream does are damaged.
  if (result == 0 && !ended) result = Z_BUF_ERROR - 1000;
  if (zlib) zlib->end(&z);
  if (result == 0 && (output.Written() != m.size || output.Crc() != m.crc)) result = -3;
  if (result == 0 && !output.Keep(m.date, m.time, false)) result = -8;
  return result;
}

// ---- CRoCabExpand ----

namespace {

// The cabinet format's own checksum of a data block.
uint32_t CabChecksum(const unsigned char* p, size_t n, uint32_t seed) {
  uint32_t sum = seed;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) sum ^= Le32(p + i);
  uint32_t tail = 0;
  switch (n - i) {
    case 3: tail |= static_cast<uint32_t>(p[i++]) << 16; [[fallthrough]];
    case 2: tail |= static_cast<uint32_t>(p[i++]) << 8; [[fallthrough]];
    case 1: tail |= p[i]; break;
    default: break;
  }
  return sum ^ tail;
}

// The text up to its terminating zero at the position; false when none comes within 256 bytes.
bool ReadZeroEnded(int fd, int64_t at, std::string* out) {
  char buf[256];
  size_t got = 0;
  while (got < sizeof buf) {
    const ssize_t r = ::pread(fd, buf + got, sizeof buf - got, static_cast<off_t>(at + got));
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  const void* zero = std::memchr(buf, 0, got);
  if (zero == nullptr) return false;
  out->assign(buf, static_cast<size_t>(static_cast<const char*>(zero) - buf));
  return true;
}

// Error numbers of the cabinet interface.
constexpr int kCabNextCabinet = 1, kCabCorrupt = 4, kCabBadCompression = 6, kCabDecompressor = 7, kCabTarget = 8,
              kCabAbort = 11;
constexpr size_t kCabBlock = 32768;

}  // namespace

CRoCabExpand::~CRoCabExpand() { Close(); }

void CRoCabExpand::SetCabinetLibrary(const char* path) {
  std::lock_guard<std::mutex> lock(g_zlibMutex);
  MspackOverride() = path != nullptr && *path != '\0' ? path : "libmspack.so.0";
}

// Quantum and LZX members: the library expands the member into a private
// file, whose bytes then go to the target under the same limits.
static int ExtractThroughLibrary(const std::string& path, int index, const RoArcMember& m, MemberOutput& output,
                                 const int& limitCode) {
  MspackBinding library;
  if (library.cab == nullptr) return kCabBadCompression + 1000;
  // The library keeps the name and opens the file again to extract.
  const std::string osPath = brask::OsPath(path.c_str());
  mspack::Cabinet* cabinet = library.cab->open(library.cab, osPath.c_str());
  if (cabinet == nullptr) return kCabCorrupt + 1000;
  mspack::File* file = cabinet->files;
  for (int i = 0; file != nullptr && i < index; ++i) file = file->next;
  int result = 0;
  const char* tmp = std::getenv("TMPDIR");
  std::string scratch = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/cabmember-XXXXXX";
  const int fd = ::mkstemp(scratch.data());
  if (file == nullptr || file->length != m.size) {
    result = kCabCorrupt + 1000;
  } else if (fd < 0) {
    result = kCabTarget + 1000;
  } else if (library.cab->extract(library.cab, file, scratch.c_str()) != 0) {
    result = kCabCorrupt + 1000;
  } else {
    std::vector<unsigned char> block(kCabBlock);
    uint64_t done = 0;
    for (ssize_t n; result == 0 && (n = ::read(fd, block.data(), block.size())) > 0;) {
      done += static_cast<uint64_t>(n);
      if (!output.Put(block.data(), static_cast<size_t>(n), done))
        result = (limitCode != roarc::kOk ? kCabAbort : kCabTarget) + 1000;
    }
  }
  library.cab->close(library.cab, cabinet);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(scratch.c_str());
  }
  if (result == 0 && output.Written() != m.size) result = kCabCorrupt + 1000;
  if (result == 0 && !output.Keep(m.date, m.time, (m.attributes & 0x01) != 0)) result = kCabTarget + 1000;
  return result;
}

void CRoCabExpand::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_path.clear();
  m_members.clear();
  m_folders.clear();
  m_dataReserve = 0;
}

int CRoCabExpand::Open(const char* path) {
  Close();
  if (path == nullptr) return -1;
  m_fd = ::open(brask::OsPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe must not hold it
  struct stat st = {};
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return -2;
  }
  unsigned char head[36];
  if (!ReadAt(m_fd, 0, head, sizeof head) || std::memcmp(head, "MSCF", 4) != 0 || head[25] != 1) {
    Close();
    return -3;
  }
  const uint32_t filesAt = Le32(head + 16);
  const uint16_t folders = Le16(head + 26), files = Le16(head + 28), flags = Le16(head + 30);
  int64_t at = sizeof head;
  uint8_t folderReserve = 0;
  if (flags & 4) {  // reserved areas
    unsigned char reserve[4];
    if (!ReadAt(m_fd, at, reserve, sizeof reserve)) {
      Close();
      return -3;
    }
    folderReserve = reserve[2];
    m_dataReserve = reserve[3];
    at += 4 + Le16(reserve);
  }
  for (const uint16_t chained : {uint16_t(1), uint16_t(2)}) {  // names of the previous and next cabinets
    if ((flags & chained) == 0) continue;
    for (int k = 0; k < 2; ++k) {
      std::string name;
      if (!ReadZeroEnded(m_fd, at, &name)) {
        Close();
        return -3;
      }
      at += static_cast<int64_t>(name.size()) + 1;
    }
  }
  for (uint16_t i = 0; i < folders; ++i, at += 8 + folderReserve) {
    unsigned char f[8];
    if (!ReadAt(m_fd, at, f, sizeof f)) {
      Close();
      return -3;
    }
    m_folders.push_back({Le32(f), Le16(f + 4), Le16(f + 6)});
  }
  // A damaged file table ends the list; the members before it stay.
  at = filesAt;
  for (uint16_t i = 0; i < files; ++i) {
    unsigned char f[16];
    std::string name;
    if (!ReadAt(m_fd, at, f, sizeof f) || !ReadZeroEnded(m_fd, at + 16, &name)) break;
    at += 16 + static_cast<int64_t>(name.size()) + 1;
    if (name.empty()) continue;
    RoArcMember m;
    m.size = Le32(f);
    m.localOffset = Le32(f + 4);
    m.folder = Le16(f + 8);
    m.date = Le16(f + 10);
    m.time = Le16(f + 12);
    m.attributes = Le16(f + 14);
    m.name = roarc::MemberName(name, (m.attributes & 0x80) != 0);
    m.index = m_members.size();
    m_members.push_back(m);
  }
  m_path = path;
  return 0;
}

int CRoCabExpand::Extract(int index, const char* target) {
  m_limitCode = roarc::kOk;
  if (index < 0 || index >= GetCount() || target == nullptr || *target == '\0' || m_fd < 0) return -1;
  const RoArcMember& m = m_members[static_cast<size_t>(index)];
  struct stat st = {};
  ::fstat(m_fd, &st);
  MemberOutput output(m_budget, m_progress, TargetOf(index, target), static_cast<uint64_t>(st.st_size), m.size,
                      &m_limitCode);
  if (!output.Admitted()) return kCabAbort + 1000;
  if (!output.Create()) return -2;
  // Continued from or into another cabinet of a set: that cabinet is not at hand.
  if (m.folder >= 0xFFFD) return kCabNextCabinet + 1000;
  if (m.folder >= m_folders.size()) return kCabCorrupt + 1000;
  const Folder& folder = m_folders[m.folder];
  const int type = folder.type & 0x0F;
  if (type == 2 || type == 3) return ExtractThroughLibrary(m_path, index, m, output, m_limitCode);
  if (type != 0 && type != 1) return kCabBadCompression + 1000;
  std::unique_ptr<ZlibBinding> zlib;
  z_stream z = {};
  if (type == 1) {
    zlib = std::make_unique<ZlibBinding>();
    if (!zlib->Usable() || zlib->reset == nullptr || zlib->dictionary == nullptr ||
        zlib->init(&z, -15, "1.1.4", static_cast<int>(sizeof z)) != Z_OK)
      return kCabDecompressor + 1000;
  }
  // The folder's blocks are expanded from its start up to the member's end;
  // deflated blocks see the 32 KiB before them.
  const uint64_t from = m.localOffset, to = from + m.size;
  uint64_t folderAt = 0;
  int64_t at = folder.start;
  std::vector<unsigned char> in(65536), block(kCabBlock), history;
  int result = 0;
  for (uint16_t b = 0; result == 0 && b < folder.blocks && folderAt < to; ++b) {
    unsigned char head[8];
    if (!ReadAt(m_fd, at, head, sizeof head)) {
      result = kCabCorrupt + 1000;
      break;
    }
    const uint32_t sum = Le32(head);
    const uint16_t packed = Le16(head + 4), size = Le16(head + 6);
    at += 8 + m_dataReserve;
    if (size > kCabBlock || !ReadAt(m_fd, at, in.data(), packed) ||
        (sum != 0 && CabChecksum(head + 4, 4, CabChecksum(in.data(), packed, 0)) != sum)) {
      result = kCabCorrupt + 1000;
      break;
    }
    at += packed;
    if (type == 0) {
      if (packed != size) {
        result = kCabCorrupt + 1000;
        break;
      }
      std::memcpy(block.data(), in.data(), size);
    } else {
      // "CK", then a deflate stream that ends with the block.
      zlib->reset(&z);
      if (!history.empty()) zlib->dictionary(&z, history.data(), static_cast<uInt>(history.size()));
      z.next_in = in.data() + 2;
      z.avail_in = packed >= 2 ? packed - 2u : 0u;
      z.next_out = block.data();
      z.avail_out = size;
      if (packed < 2 || in[0] != 'C' || in[1] != 'K' || zlib->inflate(&z, Z_FINISH) != Z_STREAM_END ||
          z.avail_out != 0) {
        result = kCabCorrupt + 1000;
        break;
      }
      history.insert(history.end(), block.data(), block.data() + size);
      if (history.size() > kCabBlock) history.erase(history.begin(), history.end() - kCabBlock);
    }
    // The part of the block inside the member.
    const uint64_t begin = std::max(from, folderAt), end = std::min(to, folderAt + size);
    if (begin < end &&
        !output.Put(block.data() + (begin - folderAt), static_cast<size_t>(end - begin),
                    static_cast<uint64_t>(at - folder.start)))
      result = (m_limitCode != roarc::kOk ? kCabAbort : kCabTarget) + 1000;
    folderAt += size;
  }
  if (zlib) zlib->end(&z);
  if (result == 0 && output.Written() != m.size) result = kCabCorrupt + 1000;
  if (result == 0 && !output.Keep(m.date, m.time, (m.attributes & 0x01) != 0)) result = kCabTarget + 1000;
  return result;
}
