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

 private:
  HMODULE m_module = nullptr;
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

}  // namespace

// ---- CRoArcReader ----

int CRoArcReader::FindIndex(const char* name) const {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < m_members.size(); ++i)
    if (::strcasecmp(m_members[i].name.c_str(), name) == 0) return static_cast<int>(i);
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
  m_fd = ::open(brask::OsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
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
    if (ReadAt(m_fd, m_base + localOffset, local, sizeof local) && Le32(local) == kLocalSignature) {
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
      if (m.nameLength > 0 && ReadAt(m_fd, m_base + localOffset + 30, name.data(), name.size())) {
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
  const std::string out = TargetOf(index, target);
  const int64_t data = m_base + m.localOffset + 30 + m.nameLength + m.extraLength;
  struct stat st = {};
  if (data < 0 || ::fstat(m_fd, &st) != 0 || data > st.st_size) return -2;
  const size_t slash = out.rfind('/');
  roarc::Budget own(slash == std::string::npos ? std::string(".") : out.substr(0, slash + 1),
                    static_cast<uint64_t>(st.st_size));
  roarc::Budget& budget = m_budget != nullptr ? *m_budget : own;
  m_limitCode = budget.Admit(m.size);
  if (m_limitCode != roarc::kOk) return -8;

  std::unique_ptr<ZlibBinding> zlib;
  z_stream z = {};
  if (m.method != 0) {
    zlib = std::make_unique<ZlibBinding>();
    if (!zlib->Usable()) return -1 - 1000;
    const int r = zlib->init(&z, -15, "1.1.4", static_cast<int>(sizeof z));
    if (r < 0) return r - 1000;
  }
  ::unlink(out.c_str());
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (zlib) zlib->end(&z);
    return -8;
  }
  int result = 0;
  uint64_t left = m.packed, written = 0;
  int64_t at = data;
  uint32_t crc = 0;
  bool ended = m.method == 0;
  std::vector<unsigned char> in(65536), outBuf(65536);
  budget.StartMember();
  auto put = [&](const unsigned char* p, size_t n) {
    written += n;
    if (written > m.size) {  // longer than it says
      m_limitCode = roarc::kErrTooLarge;
      return false;
    }
    const int64_t read = at - data;
    m_limitCode = budget.Wrote(n, static_cast<uint64_t>(read > 0 ? read : 0));
    if (m_limitCode != roarc::kOk) return false;
    crc = Crc32(crc, p, n);
    for (size_t off = 0; off < n;) {
      const ssize_t w = ::write(fd, p + off, n - off);
      if (w <= 0) {
        if (errno == ENOSPC || errno == EDQUOT) m_limitCode = roarc::kErrDiskSpace;
        return false;
      }
      off += static_cast<size_t>(w);
    }
    if (m_progress != nullptr && *m_progress && !(*m_progress)(budget.Written())) {
      m_limitCode = roarc::kErrUserCancel;
      return false;
    }
    return true;
  };
  auto fill = [&]() {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, in.size()));
    if (!ReadAt(m_fd, at, in.data(), n)) return size_t(0);
    at += static_cast<int64_t>(n);
    left -= n;
    return n;
  };
  if (m.method == 0) {
    while (result == 0 && left > 0) {
      const size_t n = fill();
      if (n == 0)
        result = -3;
      else if (!put(in.data(), n))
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
      if (produced > 0 && !put(outBuf.data(), produced)) result = -8;
      ended = r == Z_STREAM_END;
    }
  }
  // Data that end before the stream does are damaged.
  if (result == 0 && !ended) result = Z_BUF_ERROR - 1000;
  if (zlib) zlib->end(&z);
  if (result == 0 && (written != m.size || crc != m.crc)) result = -3;
  if (result == 0) {
    const time_t t = roDosTimeToUnix(m.date, m.time);
    if (t != 0) {
      const struct timespec times[2] = {{t, 0}, {t, 0}};
      ::futimens(fd, times);
    }
  }
  if (::close(fd) != 0 && result == 0) result = -8;
  if (result != 0) {
    ::unlink(out.c_str());
    return result;
  }
  budget.Finished(written);
  return 0;
}

// ---- CRoCabExpand ----

int CRoCabExpand::Open(const char* path) {
  Close();
  if (!roarc::LibraryLoaded()) return -1;
  struct stat st = {};
  if (path == nullptr || ::stat(brask::OsPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -2;
  std::vector<roarc::Entry> entries;
  if (roarc::List(path, roarc::kFormatCab, &entries) != roarc::kOk) return -3;
  for (size_t i = 0; i < entries.size(); ++i) {
    const roarc::Entry& e = entries[i];
    if (e.name.empty() || e.folder) continue;
    RoArcMember m;
    m.name = e.name;
    m.flags = e.encrypted ? 1 : 0;
    roDosDateTime(e.mtime, &m.date, &m.time);
    m.size = static_cast<DWORD>(e.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : e.size);
    m.index = i;
    m_members.push_back(m);
  }
  m_path = path;
  return 0;
}

void CRoCabExpand::Close() {
  m_path.clear();
  m_members.clear();
}

int CRoCabExpand::Extract(int index, const char* target) {
  m_limitCode = roarc::kOk;
  if (index < 0 || index >= GetCount() || target == nullptr || *target == '\0') return -1;
  const std::string out = TargetOf(index, target);
  const size_t slash = out.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : out.substr(0, slash));
  const std::string leaf = slash == std::string::npos ? out : out.substr(slash + 1);
  // The target is made first: one that cannot be created fails before any decompression.
  ::unlink(out.c_str());
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -2;
  ::close(fd);
  ::unlink(out.c_str());
  const size_t wanted = m_members[static_cast<size_t>(index)].index;
  const roarc::ExtractResult r = roarc::Extract(
      m_path, roarc::kFormatCab, folder, [&](size_t i, const roarc::Entry&) { return i == wanted ? leaf : std::string(); },
      {}, m_progress != nullptr ? *m_progress : roarc::ProgressFn(), m_budget);
  if (r.code == roarc::kOk && !r.produced.empty()) return 0;
  switch (r.code) {
    case roarc::kErrTooLarge:
    case roarc::kErrDiskSpace:
    case roarc::kErrUserCancel: m_limitCode = r.code; return 1011;
    case roarc::kErrCannotWrite:
    case roarc::kErrMakeDir: return 1008;
    case roarc::kErrNoDecrypt: return 1006;
    default: return 1004;
  }
}
