#include "file/archive/RoZipExpand.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>
#include <sys/stat.h>

#include <ctime>

#include "file/archive/RoArcEngine.h"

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

int CRoArcReader::Close() {
  m_path.clear();
  m_members.clear();
  return 0;
}

int CRoArcReader::FindIndex(const char* name) const {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < m_members.size(); ++i)
    if (::strcasecmp(m_members[i].name.c_str(), name) == 0) return static_cast<int>(i);
  return -1;
}

int CRoArcReader::ReadTable(const char* path, int format) {
  Close();
  std::vector<roarc::Entry> entries;
  const int code = roarc::List(path, format, &entries);
  if (code != roarc::kOk) return code;
  for (size_t i = 0; i < entries.size(); ++i) {
    const roarc::Entry& e = entries[i];
    if (e.name.empty()) continue;
    RoArcMember m;
    m.name = e.name;
    m.flags = e.encrypted ? 1 : 0;
    m.method = e.folder ? 0 : 8;
    roDosDateTime(e.mtime, &m.date, &m.time);
    m.attributes = e.folder ? 0x10 : 0x20;
    m.size = static_cast<DWORD>(e.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : e.size);
    m.packed = static_cast<DWORD>(e.packed > 0xFFFFFFFFu ? 0xFFFFFFFFu : e.packed);
    m.index = i;
    m_members.push_back(m);
  }
  m_path = path;
  return roarc::kOk;
}

int CRoArcReader::ExtractTo(int index, const char* target, int format, int* engineCode) {
  *engineCode = roarc::kOk;
  if (index < 0 || index >= GetCount() || target == nullptr || *target == '\0') return -1;
  std::string out = roarc::ToFs(target);
  struct stat st = {};
  if (out.back() == '/' || (::stat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
    if (out.back() != '/') out += '/';
    const std::string& name = m_members[static_cast<size_t>(index)].name;
    const size_t slash = name.rfind('/');
    out += roarc::ToFs(slash == std::string::npos ? name : name.substr(slash + 1));
  }
  const size_t slash = out.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : out.substr(0, slash));
  const std::string leaf = slash == std::string::npos ? out : out.substr(slash + 1);
  const size_t wanted = m_members[static_cast<size_t>(index)].index;
  const roarc::ExtractResult r = roarc::Extract(
      m_path, format, folder, [&](size_t i, const roarc::Entry&) { return i == wanted ? leaf : std::string(); });
  *engineCode = r.code;
  return r.code == roarc::kOk && !r.produced.empty() ? 0 : 1;
}

int CRoZipExpand::Open(const char* path) {
  Close();
  if (path == nullptr) return -1;
  struct stat st = {};
  if (::stat(roarc::ToFs(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  // The end record: its entry count must be 1 to 10000.
  const int fd = ::open(roarc::ToFs(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const off_t tail = st.st_size < 65557 ? st.st_size : 65557;
  std::string buf(static_cast<size_t>(tail), '\0');
  const ssize_t n = ::pread(fd, buf.data(), buf.size(), st.st_size - tail);
  ::close(fd);
  const size_t end = n == tail ? buf.rfind(std::string("PK\x05\x06", 4)) : std::string::npos;
  if (end == std::string::npos) return -10;
  if (end + 22 > buf.size()) return -11;
  const unsigned total = static_cast<unsigned char>(buf[end + 10]) | static_cast<unsigned char>(buf[end + 11]) << 8;
  if (total < 1 || total > 10000) return -12;
  const int code = ReadTable(path, roarc::kFormatZip);
  if (code != roarc::kOk) {
    Close();
    return -11;
  }
  if (m_members.empty() || m_members.size() > 10000) {
    Close();
    return -12;
  }
  return 0;
}

int CRoZipExpand::Extract(int index, const char* target) {
  int code = 0;
  const int r = ExtractTo(index, target, roarc::kFormatZip, &code);
  if (r <= 0) return r;
  if (code == roarc::kErrNotArchive) return -2;
  if (code == roarc::kErrCannotWrite || code == roarc::kErrMakeDir) return -8;
  return -3;
}

int CRoCabExpand::Open(const char* path) {
  Close();
  if (path == nullptr) return -2;
  struct stat st = {};
  if (::stat(roarc::ToFs(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -2;
  const int code = ReadTable(path, roarc::kFormatCab);
  if (code != roarc::kOk) {
    Close();
    return -3;
  }
  return 0;
}

int CRoCabExpand::Extract(int index, const char* target) {
  int code = 0;
  const int r = ExtractTo(index, target, roarc::kFormatCab, &code);
  if (r <= 0) return r;
  if (code == roarc::kErrCannotWrite || code == roarc::kErrMakeDir) return -2;
  return 1004;
}
