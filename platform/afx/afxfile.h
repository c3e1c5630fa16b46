// Files of the class library: CFile (a POSIX descriptor), CMemFile (memory),
// CStdioFile (buffered text and binary streams), CFileFind and CFileStatus.
//
// Names are code page 932; they convert to UTF-8 only at the OS edge. Sharing
// modes are advisory locks between our own processes (and between separate
// opens in one process). Failures throw CFileException* unless a function
// returns a result instead (Open, GetStatus).
#pragma once

#include <cstdio>

#include "afx/afxexcept.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "afx/afxtime.h"
#include "win/wintypes.h"

struct _WIN32_FIND_DATAA;

struct CFileStatus {
  CTime m_ctime;          // creation (here: last status change)
  CTime m_mtime;          // last modification
  CTime m_atime;          // last access
  ULONGLONG m_size;       // bytes
  BYTE m_attribute;       // CFile::Attribute bits
  BYTE m_padding;
  TCHAR m_szFullName[MAX_PATH];  // absolute path
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags {
    modeRead = 0x00000,
    modeWrite = 0x00001,
    modeReadWrite = 0x00002,
    shareCompat = 0x00000,
    shareExclusive = 0x00010,
    shareDenyWrite = 0x00020,
    shareDenyRead = 0x00030,
    shareDenyNone = 0x00040,
    modeNoInherit = 0x00080,
    modeCreate = 0x01000,
    modeNoTruncate = 0x02000,
    typeText = 0x04000,
    typeBinary = 0x08000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum Attribute {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20,
  };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

  // The handle of a closed file (the descriptor -1).
  static const HANDLE hFileNull;

  CFile();
  // Takes an open descriptor (carried in the handle) without owning its close.
  explicit CFile(HANDLE hFile);
  // Opens or throws the CFileException* that Open would have filled.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // The POSIX descriptor in a handle slot; hFileNull when closed.
  HANDLE m_hFile;
  operator HANDLE() const { return m_hFile; }
  // The descriptor as an int (-1 when closed).
  int GetFd() const;

  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

  virtual ULONGLONG GetPosition() const;
  virtual BOOL GetStatus(CFileStatus& rStatus) const;
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual CString GetFilePath() const;
  virtual void SetFilePath(LPCTSTR lpszNewName);

  // Rename fails when the new name exists already.
  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
  static void Remove(LPCTSTR lpszFileName);
  // FALSE when nothing is found under the name.
  static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
  // Applies the modification and access times (when nonzero) and the read-only attribute.
  static void SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);

  ULONGLONG SeekToEnd() { return Seek(0, CFile::end); }
  void SeekToBegin() { Seek(0, CFile::begin); }

  virtual CFile* Duplicate() const;
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetLength() const;
  // Bytes read; fewer than nCount only at the end of the file.
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  // Exclusive advisory lock on a byte range; lockViolation when another open holds it.
  virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
  virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
  // Closes without reporting errors.
  virtual void Abort();
  // Writes the file's data to the disk.
  virtual void Flush();
  virtual void Close();

 protected:
  BOOL m_bCloseOnDelete;
  CString m_strFileName;  // full path
  // Descriptor that carries the sharing locks when m_hFile cannot (write-only opens); -1 otherwise.
  int m_nShareFd;
};

// A file in memory. The buffer grows by the grow step through the overridable
// Alloc / Realloc / Memcpy / Free / GrowFile, so a subclass can supply its own
// storage. A buffer given to Attach with grow step 0 is a fixed-size file.
class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  // The file uses lpBuffer (not freed by the file). With a grow step of 0 the
  // file is the buffer's bytes and cannot grow; otherwise it starts empty and
  // grows by reallocating the buffer (which must then come from malloc).
  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Gives the buffer to the caller and empties the file.
  BYTE* Detach();
  // Whether Close frees the buffer.
  void SetAutoDelete(BOOL bAutoDelete = TRUE) { m_bAutoDelete = bAutoDelete; }

  ULONGLONG GetLength() const override;
  ULONGLONG GetPosition() const override;
  BOOL GetStatus(CFileStatus& rStatus) const override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  void SetLength(ULONGLONG dwNewLen) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void Abort() override;
  void Flush() override;
  void Close() override;
  // Not supported by a memory file.
  void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
  void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
  CFile* Duplicate() const override;

 protected:
  virtual BYTE* Alloc(SIZE_T nBytes);
  virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
  virtual BYTE* Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes);
  virtual void Free(BYTE* lpMem);
  // Makes the buffer hold at least dwNewLen bytes (CMemoryException* when it cannot).
  virtual void GrowFile(SIZE_T dwNewLen);

  UINT m_nGrowBytes;
  SIZE_T m_nPosition;
  SIZE_T m_nBufferSize;
  SIZE_T m_nFileSize;
  BYTE* m_lpBuffer;
  BOOL m_bAutoDelete;

 private:
  void ZeroGap(SIZE_T from, SIZE_T to);
};

// A buffered stream. Text mode (the default; typeBinary turns it off) writes
// "\n" as "\r\n" and reads "\r\n" as "\n", as on Windows.
class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile();
  // Takes an open stream (not closed by the destructor).
  explicit CStdioFile(FILE* pOpenStream);
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CStdioFile() override;

  FILE* m_pStream;

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  virtual void WriteString(LPCTSTR lpsz);
  // Up to nMax - 1 bytes or through the line end (kept, as "\n" in text mode);
  // null at the end of the file.
  virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  // One line without its line end; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);

  ULONGLONG GetPosition() const override;
  ULONGLONG GetLength() const override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  void SetLength(ULONGLONG dwNewLen) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void Abort() override;
  void Flush() override;
  void Close() override;
  CFile* Duplicate() const override;
  void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
  void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;

 private:
  int GetCharTranslated();
  void ThrowStreamError() const;
  BOOL m_bText;
};

// Lists the entries of one folder that match a pattern ("*" and "?", no case
// distinction; "." and ".." are listed as on Windows).
//   BOOL more = find.FindFile("dir/*.zpw");
//   while (more) { more = find.FindNextFile(); ... find.GetFilePath() ... }
class CFileFind : public CObject {
  DECLARE_DYNAMIC(CFileFind)
 public:
  CFileFind();
  ~CFileFind() override;
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;

  // Starts a listing (null: "*.*" in the current folder); FALSE when nothing matches.
  virtual BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
  // Moves to the next entry; FALSE when that entry is the last one.
  virtual BOOL FindNextFile();
  void Close();

  ULONGLONG GetLength() const;
  virtual CString GetFileName() const;
  virtual CString GetFilePath() const;
  virtual CString GetFileTitle() const;
  virtual CString GetFileURL() const;
  // The folder searched (absolute, without a final separator).
  virtual CString GetRoot() const;

  virtual BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
  virtual BOOL GetLastAccessTime(FILETIME* pTimeStamp) const;
  virtual BOOL GetCreationTime(FILETIME* pTimeStamp) const;
  virtual BOOL GetLastWriteTime(CTime& refTime) const;
  virtual BOOL GetLastAccessTime(CTime& refTime) const;
  virtual BOOL GetCreationTime(CTime& refTime) const;

  // Nonzero when the current entry has any attribute bit of dwMask
  // (FILE_ATTRIBUTE_* values).
  virtual BOOL MatchesMask(DWORD dwMask) const;
  virtual BOOL IsDots() const;
  BOOL IsReadOnly() const;
  BOOL IsDirectory() const;
  BOOL IsCompressed() const { return FALSE; }
  BOOL IsSystem() const;
  BOOL IsHidden() const;
  BOOL IsTemporary() const;
  BOOL IsNormal() const;
  BOOL IsArchived() const;

 protected:
  virtual void CloseContext();

  _WIN32_FIND_DATAA* m_pFoundInfo;
  _WIN32_FIND_DATAA* m_pNextInfo;
  HANDLE m_hContext;
  CString m_strRoot;
  char m_chDirSeparator;
};
