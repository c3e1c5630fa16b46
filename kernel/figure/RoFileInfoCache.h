// The thumbnail catalogs: "FigThumb.db" (drawings) and "OtherThumb.db" (other
// files) in the kernel's temporary folder, shared by every process. A catalog
// is a chain of file entries, each with a chain of named information entries
// whose data may be compressed. Entries are appended, never grown in place; a
// replaced entry is marked deleted and Condense rewrites the file without them.
//
// Locking: a writable open is exclusive between processes and between the
// objects of one process (the file's sharing mode); an open that meets another
// opener waits for it. Inside a process, writes also run one at a time under
// the catalog lock, and readers wait while a write is under way.
//
// Entries holding bitmaps are written and read in kernel/view/RoFileInfoCacheBitmap.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "afx/afxstr.h"
#include "gdi/wingdi.h"
#include "win/wintypes.h"

#pragma pack(push, 1)
struct _THUMBCAT_FILE_HEADER {
  char signature[12];  // "FigTumbNail"
  uint32_t version;    // 100
  uint32_t firstLink;
  uint32_t lastLink;
  uint32_t deletedBytes;
  uint32_t endOfData;  // where the next record goes (48 in a new file)
  int64_t condensed;   // seconds since 1970
  uint8_t zero[8];
};
struct _THUMBCAT_LINK {
  char tag[4];  // "Fil" or "Del"
  uint32_t self;
  uint32_t length;  // 48 + the path length padded to 16
  uint32_t next;
  uint32_t firstInfo;
  uint32_t lastInfo;
  uint32_t pathLength;  // with its zero
  FILETIME stamp;       // UTC
  uint8_t zero[12];
};
struct _THUMBINFO_LINK {
  char tag[4];  // "Inf" or "Del"
  uint32_t self;
  uint32_t length;  // 32 + name length padded to 16 + stored length padded to 16
  uint32_t next;
  uint32_t nameLength;  // with its zero
  uint32_t stored;
  uint32_t uncompressed;
  uint32_t flags;  // INFO_*
};
#pragma pack(pop)
static_assert(sizeof(_THUMBCAT_FILE_HEADER) == 48, "catalog header is 48 bytes");
static_assert(sizeof(_THUMBCAT_LINK) == 48, "file link is 48 bytes");
static_assert(sizeof(_THUMBINFO_LINK) == 32, "information link is 32 bytes");

class CRoFileInfoCache {
 public:
  enum : uint32_t { INFO_COMPRESSED = 0x1, INFO_PACKED_DIB = 0x10 };
  enum : uint32_t { CATALOG_VERSION = 100, CONDENSE_BUDGET = 10485760 };
  // How long an open refused for sharing tries again before it gives up (a
  // caller without the catalog goes on without thumbnails), and how long a
  // writer waits for the catalog lock.
  static constexpr DWORD OPEN_WAIT_MS = 1000;
  static constexpr DWORD LOCK_WAIT_MS = 30000;

  CRoFileInfoCache();
  ~CRoFileInfoCache();
  CRoFileInfoCache(const CRoFileInfoCache&) = delete;
  CRoFileInfoCache& operator=(const CRoFileInfoCache&) = delete;

  // 0; -1 when already open; -2 when it cannot be opened.
  int Open(int bWritable, int nKind);
  int Close();
  int IsOpened() const { return m_hFile != nullptr ? 1 : 0; }
  int IsReadOnly() const { return m_bWritable ? 0 : 1; }
  HANDLE GetFileHandle() const { return m_hFile; }

  // Null: the next entry; "": the first; "\1name": deleted ones too; else live ones.
  int FindFileEntry(const char* lpszName);
  int FindFirstFileA(CString& strName);
  int FindNextFileA(CString& strName);
  const CString& GetSeekedFileName() const { return m_strFoundFile; }
  const CString& GetSeekedInfoName() const { return m_strFoundInfo; }
  int IsUpdated(int nMissing);
  int UpdateAccessTime(FILETIME* pTime);
  int AddFileEntry(const char* lpszPath);
  int DeleteFileEntry();

  int FindInfoEntry(const char* lpszName);
  int FindFirstInfo(CString& strName);
  int FindNextInfo(CString& strName);
  int AddInfoEntry(const char* lpszName, long nSize, unsigned char* pData, int bCompress);
  int AddInfoEntry(const char* lpszName, HBITMAP hBitmap);
  int ReadInfo(int* pSize, void* pData);
  int ReadInfo(HBITMAP* pBitmap);
  int DeleteInfoEntry();

  int Condense(int nKind) { return RemoveOldEntrys(nKind, 0, CONDENSE_BUDGET); }
  int RemoveOldEntrys(int nKind, DWORD dwMinimum, DWORD dwBudget);

  _THUMBCAT_FILE_HEADER* pGetFileHeader() { return &m_header; }
  _THUMBCAT_LINK* pGetFileLink() { return &m_fileLink; }
  _THUMBINFO_LINK* pGetInfoLink() { return &m_infoLink; }

  static int SetCatalogFile(const char* lpszPath);
  static const CString& GetCatalogFile() { return m_strCatalogFile; }
  // Deletes both catalogs; -1 when no folder can be found, else 0.
  static int DeleteCatalogFile();
  // The catalog path of a kind; empty when no folder can be found.
  static CString CatalogPath(int nKind);

  // Process-wide zlib binding of the catalogs.
  typedef int (*ZCompressProc)(unsigned char*, unsigned long*, const unsigned char*, unsigned long);
  static HMODULE m_hInstZlib;
  static ZCompressProc zLib_compress;
  static ZCompressProc zLib_uncompress;
  static int m_bzLib_Loaded;
  static CString m_strCatalogFile;

 protected:
  int AddInfoEntryFlags(const char* lpszName, long nSize, const unsigned char* pData, uint32_t dwFlags);
  // Positioned file access; TRUE when all bytes moved.
  bool ReadAt(uint32_t pos, void* buf, uint32_t n);
  bool WriteAt(uint32_t pos, const void* buf, uint32_t n);
  bool WriteHeader();
  void RefreshSize();
  // Where the next record goes: the header's end of data, never past the file's end.
  uint64_t AppendPosition() const;
  void ResetCurrentFile();
  // Walks of the chains (deleted entries included when bAll).
  int SeekFile(uint32_t start, const char* lpszName, bool bSearching);
  int SeekInfo(uint32_t start, const char* lpszName, bool bSearching);
  int OpenLast();

  int m_nKind = -1;
  int m_nLastKind = 0;
  int m_bLastWritable = 0;
  uint32_t m_dwFileSize = 0;
  int m_bWritable = 0;
  HANDLE m_hFile = nullptr;
  CString m_strPath;
  CString m_strFoundFile;
  CString m_strFoundInfo;
  _THUMBCAT_FILE_HEADER m_header{};
  _THUMBCAT_LINK m_fileLink{};
  _THUMBINFO_LINK m_infoLink{};
  uint32_t m_dwNextFile = 0;
  uint32_t m_dwNextInfo = 0;
  // Links met by the current walks: a chain that comes back ends there.
  std::unordered_set<uint32_t> m_seenFiles;
  std::unordered_set<uint32_t> m_seenInfos;
};
