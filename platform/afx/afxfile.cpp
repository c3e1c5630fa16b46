#include "afx/afxfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "win/winfile.h"

namespace afxfile_detail {

// Range locks stay below the bytes that carry the sharing locks.
constexpr ULONGLONG kMaxLockEnd = 0x7FFFFFFF00000000ULL;

inline int FdOf(HANDLE h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)); }
inline HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)); }

CString FullPath(LPCTSTR lpszFileName) {
  if (lpszFileName == nullptr || *lpszFileName == '\0') return CString();
  std::vector<char> buf(1024);
  for (;;) {
    const DWORD n = GetFullPathNameA(lpszFileName, static_cast<DWORD>(buf.size()), buf.data(), nullptr);
    if (n == 0) return CString(lpszFileName);
    if (n < buf.size()) return CString(buf.data(), static_cast<int>(n));
    buf.resize(n + 1);
  }
}

// The part after the last separator.
CString NamePart(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

// The name without its extension.
CString TitlePart(const CString& name) {
  const int dot = name.ReverseFind('.');
  return dot > 0 ? name.Left(dot) : name;
}

BYTE AttributesOf(const struct stat& st, const CString& name) {
  BYTE a = 0;
  if (S_ISDIR(st.st_mode)) a |= CFile::directory;
  if (!(st.st_mode & S_IWUSR)) a |= CFile::readOnly;
  if (!name.IsEmpty() && name[0] == '.' && name != "." && name != "..") a |= CFile::hidden;
  if (!S_ISDIR(st.st_mode)) a |= CFile::archive;
  return a;
}

void FillStatus(const struct stat& st, const CString& fullPath, CFileStatus& rStatus) {
  rStatus.m_ctime = CTime(static_cast<time_t>(st.st_ctim.tv_sec));
  rStatus.m_mtime = CTime(static_cast<time_t>(st.st_mtim.tv_sec));
  rStatus.m_atime = CTime(static_cast<time_t>(st.st_atim.tv_sec));
  rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
  rStatus.m_attribute = AttributesOf(st, NamePart(fullPath));
  rStatus.m_padding = 0;
  std::strncpy(rStatus.m_szFullName, fullPath.GetString(), MAX_PATH - 1);
  rStatus.m_szFullName[MAX_PATH - 1] = '\0';
}

// Cause for errno, telling a missing folder (bad path) from a missing file.
int CauseForErrno(int err, const std::string& osPath) {
  if (err == ENOENT) {
    const size_t slash = osPath.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
      struct stat st;
      const std::string dir = osPath.substr(0, slash);
      if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return CFileException::badPath;
    }
  }
  return CFileException::ErrnoToException(err);
}

void FillError(CFileException* pError, int cause, int err, const CString& name) {
  if (pError == nullptr) return;
  pError->m_cause = cause;
  pError->m_lOsError = err;
  pError->m_strFileName = name;
}

bool RangeLock(int fd, short type, ULONGLONG pos, ULONGLONG count) {
  if (count == 0) return true;
  if (pos >= kMaxLockEnd) return false;
  if (count > kMaxLockEnd - pos) count = kMaxLockEnd - pos;
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(pos);
  fl.l_len = static_cast<off_t>(count);
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

}  // namespace afxfile_detail

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CFileFind, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

// ---------------------------------------------------------------------------
// CFile

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE), m_nShareFd(-1) {}

CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE), m_nShareFd(-1) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE), m_nShareFd(-1) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  } else if (m_nShareFd >= 0) {
    ::close(m_nShareFd);
  }
}

int CFile::GetFd() const { return afxfile_detail::FdOf(m_hFile); }

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  using namespace afxfile_detail;
  if (m_hFile != hFileNull) Abort();
  if (lpszFileName == nullptr || *lpszFileName == '\0') {
    FillError(pError, CFileException::badPath, ENOENT, CString(lpszFileName));
    return FALSE;
  }
  m_strFileName = FullPath(lpszFileName);
  const std::string osPath = brask::OsPath(m_strFileName.GetString());

  const UINT nAccess = nOpenFlags & 3;
  const bool bRead = nAccess == modeRead || nAccess == modeReadWrite;
  const bool bWrite = nAccess == modeWrite || nAccess == modeReadWrite;
  int oflags = O_CLOEXEC | (nAccess == modeReadWrite ? O_RDWR : nAccess == modeWrite ? O_WRONLY : O_RDONLY);
  if (nOpenFlags & modeCreate) oflags |= O_CREAT;
  if (nOpenFlags & osWriteThrough) oflags |= O_DSYNC;

  struct stat st;
  const bool bExisted = ::stat(osPath.c_str(), &st) == 0;
  if (bExisted && S_ISDIR(st.st_mode)) {
    FillError(pError, CFileException::accessDenied, EISDIR, m_strFileName);
    m_strFileName.Empty();
    return FALSE;
  }
  // A pipe or a device opens without waiting for its other end; reads then
  // behave as usual.
  int fd = ::open(osPath.c_str(), oflags | O_NONBLOCK, 0666);
  if (fd < 0) {
    const int err = errno;
    FillError(pError, CauseForErrno(err, osPath), err, m_strFileName);
    m_strFileName.Empty();
    return FALSE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  // Sharing: compatibility mode is exclusive, as on Windows.
  DWORD share = 0;
  switch (nOpenFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;
  }
  const DWORD access = (bRead ? GENERIC_READ : 0u) | (bWrite ? GENERIC_WRITE : 0u);
  int lockFd = fd;
  int shareFd = -1;
  if (!bRead) {
    shareFd = ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC);
    lockFd = shareFd;
  }
  if (lockFd >= 0 && !brask::AcquireShareLocks(lockFd, access, share)) {
    if (shareFd >= 0) ::close(shareFd);
    ::close(fd);
    if (!bExisted) ::unlink(osPath.c_str());
    FillError(pError, CFileException::sharingViolation, EBUSY, m_strFileName);
    m_strFileName.Empty();
    return FALSE;
  }

  if ((nOpenFlags & modeCreate) && !(nOpenFlags & modeNoTruncate) && bExisted) {
    const int rc = bWrite ? ::ftruncate(fd, 0) : ::truncate(osPath.c_str(), 0);
    if (rc != 0) {
      const int err = errno;
      if (shareFd >= 0) ::close(shareFd);
      ::close(fd);
      FillError(pError, CFileException::ErrnoToException(err), err, m_strFileName);
      m_strFileName.Empty();
      return FALSE;
    }
  }
  if (nOpenFlags & osRandomAccess) ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  if (nOpenFlags & osSequentialScan) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

  m_hFile = HandleOf(fd);
  m_nShareFd = shareFd;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  BYTE* p = static_cast<BYTE*>(lpBuf);
  UINT nDone = 0;
  while (nDone < nCount) {
    const ssize_t n = ::read(GetFd(), p + nDone, nCount - nDone);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowErrno(errno, m_strFileName);
    }
    if (n == 0) break;
    nDone += static_cast<UINT>(n);
  }
  return nDone;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  const BYTE* p = static_cast<const BYTE*>(lpBuf);
  UINT nDone = 0;
  while (nDone < nCount) {
    const ssize_t n = ::write(GetFd(), p + nDone, nCount - nDone);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowErrno(errno, m_strFileName);
    }
    if (n == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    nDone += static_cast<UINT>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  int whence = SEEK_SET;
  switch (nFrom) {
    case begin: whence = SEEK_SET; break;
    case current: whence = SEEK_CUR; break;
    case end: whence = SEEK_END; break;
    default: AfxThrowInvalidArgException();
  }
  const off_t pos = ::lseek(GetFd(), static_cast<off_t>(lOff), whence);
  if (pos < 0) CFileException::ThrowErrno(errno, m_strFileName);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const {
  const off_t pos = ::lseek(GetFd(), 0, SEEK_CUR);
  if (pos < 0) CFileException::ThrowErrno(errno, m_strFileName);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  if (::fstat(GetFd(), &st) != 0) CFileException::ThrowErrno(errno, m_strFileName);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > static_cast<ULONGLONG>(INT64_MAX)) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  if (::ftruncate(GetFd(), static_cast<off_t>(dwNewLen)) != 0) CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  const int fd = GetFd();
  const int accmode = fd >= 0 ? (::fcntl(fd, F_GETFL) & O_ACCMODE) : -1;
  if (accmode < 0) CFileException::ThrowErrno(EBADF, m_strFileName);
  // A read-only descriptor can only hold a shared lock (it still keeps writers out).
  const short type = accmode == O_RDONLY ? F_RDLCK : F_WRLCK;
  if (!afxfile_detail::RangeLock(fd, type, dwPos, dwCount))
    AfxThrowFileException(CFileException::lockViolation, errno, m_strFileName);
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  if (!afxfile_detail::RangeLock(GetFd(), F_UNLCK, dwPos, dwCount))
    AfxThrowFileException(CFileException::lockViolation, errno, m_strFileName);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (::fsync(GetFd()) != 0 && errno != EINVAL && errno != EROFS) CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Close() {
  int err = 0;
  if (m_hFile != hFileNull) {
    if (::close(GetFd()) != 0 && errno != EINTR) err = errno;
  }
  if (m_nShareFd >= 0) ::close(m_nShareFd);
  m_hFile = hFileNull;
  m_nShareFd = -1;
  m_bCloseOnDelete = FALSE;
  const CString name = m_strFileName;
  m_strFileName.Empty();
  if (err != 0) CFileException::ThrowErrno(err, name);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) ::close(GetFd());
  if (m_nShareFd >= 0) ::close(m_nShareFd);
  m_hFile = hFileNull;
  m_nShareFd = -1;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CFile* CFile::Duplicate() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  const int fd = ::fcntl(GetFd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) CFileException::ThrowErrno(errno, m_strFileName);
  int shareFd = -1;
  if (m_nShareFd >= 0) {
    shareFd = ::fcntl(m_nShareFd, F_DUPFD_CLOEXEC, 0);
    if (shareFd < 0) {
      const int err = errno;
      ::close(fd);
      CFileException::ThrowErrno(err, m_strFileName);
    }
  }
  CFile* pFile = new CFile(afxfile_detail::HandleOf(fd));
  pFile->m_nShareFd = shareFd;
  pFile->m_bCloseOnDelete = TRUE;
  pFile->m_strFileName = m_strFileName;
  return pFile;
}

CString CFile::GetFileName() const { return afxfile_detail::NamePart(m_strFileName); }

CString CFile::GetFileTitle() const { return afxfile_detail::TitlePart(GetFileName()); }

CString CFile::GetFilePath() const { return m_strFileName; }

void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = afxfile_detail::FullPath(lpszNewName); }

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  std::memset(&rStatus, 0, sizeof(rStatus));
  struct stat st;
  if (m_hFile == hFileNull || ::fstat(GetFd(), &st) != 0) return FALSE;
  afxfile_detail::FillStatus(st, m_strFileName, rStatus);
  return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  if (lpszFileName == nullptr || *lpszFileName == '\0') return FALSE;
  const CString full = afxfile_detail::FullPath(lpszFileName);
  struct stat st;
  if (::stat(brask::OsPath(full.GetString()).c_str(), &st) != 0) return FALSE;
  afxfile_detail::FillStatus(st, full, rStatus);
  return TRUE;
}

void CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status) {
  const CString full = afxfile_detail::FullPath(lpszFileName);
  const std::string osPath = brask::OsPath(full.GetString());
  struct stat st;
  if (::stat(osPath.c_str(), &st) != 0) CFileException::ThrowErrno(errno, full);
  if (status.m_mtime.GetTime() != 0 || status.m_atime.GetTime() != 0) {
    struct timespec times[2];
    times[0].tv_sec = status.m_atime.GetTime();
    times[0].tv_nsec = status.m_atime.GetTime() != 0 ? 0 : UTIME_OMIT;
    times[1].tv_sec = status.m_mtime.GetTime();
    times[1].tv_nsec = status.m_mtime.GetTime() != 0 ? 0 : UTIME_OMIT;
    if (::utimensat(AT_FDCWD, osPath.c_str(), times, 0) != 0) CFileException::ThrowErrno(errno, full);
  }
  const bool bReadOnly = (status.m_attribute & CFile::readOnly) != 0;
  const bool bIsReadOnly = !(st.st_mode & S_IWUSR);
  if (bReadOnly != bIsReadOnly) {
    mode_t mode = st.st_mode & 07777;
    mode = bReadOnly ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    if (::chmod(osPath.c_str(), mode) != 0) CFileException::ThrowErrno(errno, full);
  }
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (lpszOldName == nullptr || lpszNewName == nullptr) AfxThrowInvalidArgException();
  const std::string from = brask::OsPath(lpszOldName);
  const std::string to = brask::OsPath(lpszNewName);
  // Never replaces an existing file.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
      err = EEXIST;
    } else if (::rename(from.c_str(), to.c_str()) == 0) {
      return;
    } else {
      err = errno;
    }
  }
  AfxThrowFileException(afxfile_detail::CauseForErrno(err, from), err, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
  if (lpszFileName == nullptr) AfxThrowInvalidArgException();
  const std::string osPath = brask::OsPath(lpszFileName);
  if (::unlink(osPath.c_str()) != 0) {
    const int err = errno;
    AfxThrowFileException(afxfile_detail::CauseForErrno(err, osPath), err, lpszFileName);
  }
}

// ---------------------------------------------------------------------------
// CMemFile

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes),
      m_nPosition(0),
      m_nBufferSize(0),
      m_nFileSize(0),
      m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr), m_bAutoDelete(FALSE) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  if (m_lpBuffer != nullptr) CMemFile::Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  if (lpBuffer == nullptr && nBufferSize != 0) AfxThrowInvalidArgException();
  m_nPosition = 0;
  m_lpBuffer = lpBuffer;
  m_nBufferSize = nBufferSize;
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_nGrowBytes = nGrowBytes;
  m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
  BYTE* lpBuffer = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nFileSize = 0;
  m_nBufferSize = 0;
  m_nPosition = 0;
  return lpBuffer;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) {
  if (nBytes == 0) {
    Free(lpMem);
    return nullptr;
  }
  return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
}

BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes) {
  if (nBytes != 0) std::memcpy(lpMemTarget, lpMemSource, nBytes);
  return lpMemTarget;
}

void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

void CMemFile::GrowFile(SIZE_T dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  // A fixed buffer cannot grow.
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  const SIZE_T nSteps = (dwNewLen - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
  if (nSteps > (SIZE_MAX - m_nBufferSize) / m_nGrowBytes) AfxThrowMemoryException();
  const SIZE_T nNewBufferSize = m_nBufferSize + nSteps * m_nGrowBytes;
  BYTE* lpNew = m_lpBuffer == nullptr ? Alloc(nNewBufferSize) : Realloc(m_lpBuffer, nNewBufferSize);
  if (lpNew == nullptr) AfxThrowMemoryException();
  m_lpBuffer = lpNew;
  m_nBufferSize = nNewBufferSize;
}

void CMemFile::ZeroGap(SIZE_T from, SIZE_T to) {
  // Bytes between the old end and a later write or a longer length read as 0.
  if (from < to) std::memset(m_lpBuffer + from, 0, to - from);
}

ULONGLONG CMemFile::GetLength() const { return m_nFileSize; }

ULONGLONG CMemFile::GetPosition() const { return m_nPosition; }

BOOL CMemFile::GetStatus(CFileStatus& rStatus) const {
  std::memset(&rStatus, 0, sizeof(rStatus));
  rStatus.m_ctime = rStatus.m_mtime = rStatus.m_atime = CTime(static_cast<time_t>(0));
  rStatus.m_size = m_nFileSize;
  rStatus.m_attribute = CFile::normal;
  rStatus.m_szFullName[0] = '\0';
  return TRUE;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = 0;
  switch (nFrom) {
    case begin: base = 0; break;
    case current: base = static_cast<LONGLONG>(m_nPosition); break;
    case end: base = static_cast<LONGLONG>(m_nFileSize); break;
    default: AfxThrowInvalidArgException();
  }
  LONGLONG lNewPos = 0;
  if (__builtin_add_overflow(base, lOff, &lNewPos) || lNewPos < 0)
    AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  m_nPosition = static_cast<SIZE_T>(lNewPos);
  return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > SIZE_MAX) AfxThrowMemoryException();
  const SIZE_T nNewLen = static_cast<SIZE_T>(dwNewLen);
  if (nNewLen > m_nBufferSize) GrowFile(nNewLen);
  if (nNewLen > m_nFileSize) ZeroGap(m_nFileSize, nNewLen);
  if (nNewLen < m_nPosition) m_nPosition = nNewLen;
  m_nFileSize = nNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  if (m_nPosition >= m_nFileSize) return 0;
  const SIZE_T nAvail = m_nFileSize - m_nPosition;
  const UINT nRead = nCount < nAvail ? nCount : static_cast<UINT>(nAvail);
  Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, nRead);
  m_nPosition += nRead;
  return nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  if (m_nPosition > SIZE_MAX - nCount) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  const SIZE_T nEnd = m_nPosition + nCount;
  if (nEnd > m_nBufferSize) GrowFile(nEnd);
  ZeroGap(m_nFileSize, m_nPosition);
  Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
  m_nPosition = nEnd;
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

void CMemFile::Abort() { Close(); }

void CMemFile::Flush() {}

void CMemFile::Close() {
  m_nGrowBytes = 0;
  m_nPosition = 0;
  m_nBufferSize = 0;
  m_nFileSize = 0;
  if (m_lpBuffer != nullptr && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = nullptr;
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

CFile* CMemFile::Duplicate() const { AfxThrowNotSupportedException(); }

// ---------------------------------------------------------------------------
// CStdioFile

CStdioFile::CStdioFile() : m_pStream(nullptr), m_bText(TRUE) {}

CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream), m_bText(FALSE) {
  if (pOpenStream == nullptr) AfxThrowInvalidArgException();
  m_hFile = afxfile_detail::HandleOf(::fileno(pOpenStream));
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(nullptr), m_bText(TRUE) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() {
  if (m_pStream != nullptr && m_bCloseOnDelete) {
    try {
      CStdioFile::Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_pStream != nullptr) Abort();
  m_bText = (nOpenFlags & typeBinary) ? FALSE : TRUE;
  if (!CFile::Open(lpszFileName, nOpenFlags & ~static_cast<UINT>(typeText | typeBinary), pError)) return FALSE;
  // Stream mode as the class library picks it: "a" appends, "w" after the
  // file was emptied by the open, "r" reads.
  char szMode[4] = {};
  int n = 0;
  const UINT nAccess = nOpenFlags & 3;
  if (nAccess == modeRead) {
    szMode[n++] = 'r';
  } else if (nOpenFlags & modeCreate) {
    szMode[n++] = (nOpenFlags & modeNoTruncate) ? 'a' : 'w';
  } else {
    szMode[n++] = 'a';
  }
  if (nAccess == modeReadWrite) szMode[n++] = '+';
  m_pStream = ::fdopen(GetFd(), szMode);
  if (m_pStream == nullptr) {
    const int err = errno;
    const CString name = m_strFileName;
    CFile::Abort();
    if (pError != nullptr) {
      pError->m_cause = CFileException::ErrnoToException(err);
      pError->m_lOsError = err;
      pError->m_strFileName = name;
    }
    return FALSE;
  }
  return TRUE;
}

void CStdioFile::ThrowStreamError() const {
  const int err = errno != 0 ? errno : EIO;
  CFileException::ThrowErrno(err, m_strFileName);
}

int CStdioFile::GetCharTranslated() {
  int c = std::getc(m_pStream);
  if (c == '\r' && m_bText) {
    const int next = std::getc(m_pStream);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, m_pStream);
  }
  return c;
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (lpsz == nullptr) AfxThrowInvalidArgException();
  if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == nullptr || nMax == 0) AfxThrowInvalidArgException();
  if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  UINT n = 0;
  while (n + 1 < nMax) {
    const int c = GetCharTranslated();
    if (c == EOF) break;
    lpsz[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  lpsz[n] = '\0';
  if (std::ferror(m_pStream)) {
    std::clearerr(m_pStream);
    ThrowStreamError();
  }
  return n == 0 ? nullptr : lpsz;
}

BOOL CStdioFile::ReadString(CString& rString) {
  if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  std::string line;
  bool bAny = false;
  for (;;) {
    const int c = GetCharTranslated();
    if (c == EOF) break;
    bAny = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (std::ferror(m_pStream)) {
    std::clearerr(m_pStream);
    ThrowStreamError();
  }
  rString = CString(line.data(), static_cast<int>(line.size()));
  return bAny ? TRUE : FALSE;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  UINT nRead = 0;
  if (m_bText) {
    char* p = static_cast<char*>(lpBuf);
    while (nRead < nCount) {
      const int c = GetCharTranslated();
      if (c == EOF) break;
      p[nRead++] = static_cast<char>(c);
    }
  } else {
    nRead = static_cast<UINT>(std::fread(lpBuf, 1, nCount, m_pStream));
  }
  if (std::ferror(m_pStream)) {
    std::clearerr(m_pStream);
    ThrowStreamError();
  }
  return nRead;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  const char* p = static_cast<const char*>(lpBuf);
  if (m_bText) {
    // Runs without a line feed go out whole; each "\n" becomes "\r\n".
    UINT start = 0;
    for (UINT i = 0; i <= nCount; ++i) {
      if (i == nCount || p[i] == '\n') {
        if (i > start && std::fwrite(p + start, 1, i - start, m_pStream) != i - start) ThrowStreamError();
        if (i < nCount && std::fwrite("\r\n", 1, 2, m_pStream) != 2) ThrowStreamError();
        start = i + 1;
      }
    }
  } else if (std::fwrite(p, 1, nCount, m_pStream) != nCount) {
    ThrowStreamError();
  }
}

ULONGLONG CStdioFile::GetPosition() const {
  if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  const off_t pos = ::ftello(m_pStream);
  if (pos < 0) CFileException::ThrowErrno(errno, m_strFileName);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CStdioFile::GetLength() const {
  if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  if (std::fflush(m_pStream) != 0) CFileException::ThrowErrno(errno, m_strFileName);
  return CFile::GetLength();
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  int whence = SEEK_SET;
  switch (nFrom) {
    case begin: whence = SEEK_SET; break;
    case current: whence = SEEK_CUR; break;
    case end: whence = SEEK_END; break;
    default: AfxThrowInvalidArgException();
  }
  if (::fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0) CFileException::ThrowErrno(errno, m_strFileName);
  return GetPosition();
}

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
  if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  if (std::fflush(m_pStream) != 0) CFileException::ThrowErrno(errno, m_strFileName);
  CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush() {
  if (m_pStream != nullptr && std::fflush(m_pStream) != 0) CFileException::ThrowErrno(errno, m_strFileName);
}

void CStdioFile::Close() {
  int err = 0;
  if (m_pStream != nullptr) {
    // The stream owns the descriptor: keep CFile from closing it again.
    if (std::fclose(m_pStream) != 0) err = errno;
    m_pStream = nullptr;
  }
  m_hFile = hFileNull;
  const CString name = m_strFileName;
  CFile::Close();
  if (err != 0) CFileException::ThrowErrno(err, name);
}

void CStdioFile::Abort() {
  if (m_pStream != nullptr && m_bCloseOnDelete) std::fclose(m_pStream);
  m_pStream = nullptr;
  m_hFile = hFileNull;
  CFile::Abort();
}

CFile* CStdioFile::Duplicate() const { AfxThrowNotSupportedException(); }

void CStdioFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

void CStdioFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

// ---------------------------------------------------------------------------
// CFileFind

CFileFind::CFileFind()
    : m_pFoundInfo(nullptr), m_pNextInfo(nullptr), m_hContext(nullptr), m_chDirSeparator('/') {}

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
  delete m_pFoundInfo;
  m_pFoundInfo = nullptr;
  delete m_pNextInfo;
  m_pNextInfo = nullptr;
  if (m_hContext != nullptr) {
    if (m_hContext != INVALID_HANDLE_VALUE) CloseContext();
    m_hContext = nullptr;
  }
}

void CFileFind::CloseContext() { ::FindClose(m_hContext); }

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD) {
  Close();
  if (pstrName == nullptr) pstrName = "*.*";
  m_pNextInfo = new WIN32_FIND_DATAA{};
  m_hContext = ::FindFirstFileA(pstrName, m_pNextInfo);
  if (m_hContext == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    Close();
    SetLastError(err);
    return FALSE;
  }
  const CString full = afxfile_detail::FullPath(pstrName);
  const int slash = full.ReverseFind('/');
  m_strRoot = slash < 0 ? CString() : (slash == 0 ? CString("/") : full.Left(slash));
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (m_hContext == nullptr || m_pNextInfo == nullptr) return FALSE;
  if (m_pFoundInfo == nullptr) m_pFoundInfo = new WIN32_FIND_DATAA{};
  std::swap(m_pFoundInfo, m_pNextInfo);
  return ::FindNextFileA(m_hContext, m_pNextInfo);
}

ULONGLONG CFileFind::GetLength() const {
  if (m_pFoundInfo == nullptr) return 0;
  return (static_cast<ULONGLONG>(m_pFoundInfo->nFileSizeHigh) << 32) | m_pFoundInfo->nFileSizeLow;
}

CString CFileFind::GetFileName() const { return m_pFoundInfo ? CString(m_pFoundInfo->cFileName) : CString(); }

CString CFileFind::GetFilePath() const {
  CString result = m_strRoot;
  if (result.IsEmpty() || result[result.GetLength() - 1] != m_chDirSeparator) result += m_chDirSeparator;
  result += GetFileName();
  return result;
}

CString CFileFind::GetFileTitle() const { return afxfile_detail::TitlePart(GetFileName()); }

CString CFileFind::GetFileURL() const { return m_pFoundInfo ? CString("file://") + GetFilePath() : CString(); }

CString CFileFind::GetRoot() const { return m_strRoot; }

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const {
  if (m_pFoundInfo == nullptr || pTimeStamp == nullptr) return FALSE;
  *pTimeStamp = m_pFoundInfo->ftLastWriteTime;
  return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const {
  if (m_pFoundInfo == nullptr || pTimeStamp == nullptr) return FALSE;
  *pTimeStamp = m_pFoundInfo->ftLastAccessTime;
  return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const {
  if (m_pFoundInfo == nullptr || pTimeStamp == nullptr) return FALSE;
  *pTimeStamp = m_pFoundInfo->ftCreationTime;
  return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const {
  if (m_pFoundInfo == nullptr) return FALSE;
  refTime = CTime(m_pFoundInfo->ftLastWriteTime);
  return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const {
  if (m_pFoundInfo == nullptr) return FALSE;
  refTime = CTime(m_pFoundInfo->ftLastAccessTime);
  return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const {
  if (m_pFoundInfo == nullptr) return FALSE;
  refTime = CTime(m_pFoundInfo->ftCreationTime);
  return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const {
  return m_pFoundInfo != nullptr && (m_pFoundInfo->dwFileAttributes & dwMask) != 0;
}

BOOL CFileFind::IsDots() const {
  if (m_pFoundInfo == nullptr) return FALSE;
  const char* name = m_pFoundInfo->cFileName;
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

BOOL CFileFind::IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
BOOL CFileFind::IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
BOOL CFileFind::IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
BOOL CFileFind::IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
BOOL CFileFind::IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
BOOL CFileFind::IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
BOOL CFileFind::IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
